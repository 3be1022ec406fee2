#pragma once
// The layered composition of geographic data, with the corners of the map
// sheet grids of two coordinate systems; the searches for the layers,
// compositions and windows that show a given data client; the reaction of
// layers and windows to a data object whose modified state changed; and the
// dataset base over a layer's figures.

#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/geometry/records.h"
#include "framework/compositions/layered_composition.h"
#include "framework/figures/figure_base.h"

namespace tavex {

class ICompositionContainer;
class TCompositionLayer;
class TDataClient;

class TGeoComposition : public TLayeredComposition {
 public:
  // The top-left corners of the local and state sheet grids that hold
  // unless another system is chosen.
  static constexpr TModelPoint kDefaultLocalPlanetableTopLeft{-3000, 20000};
  static constexpr TModelPoint kDefaultStatePlanetableTopLeft{-12000, 26000};

  explicit TGeoComposition(QObject* AOwner = nullptr) : TLayeredComposition(AOwner) {}

  TGeoComposition* it() { return this; }

  // Settings of the component (not items of the document).
  bool OtherPlanetableSystem() const { return FOtherPlanetableSystem; }
  void SetOtherPlanetableSystem(bool Value) { FOtherPlanetableSystem = Value; }
  const TModelPoint& LocalPlanetableTopLeft() const { return FLocalPlanetableTopLeft; }
  void SetLocalPlanetableTopLeft(const TModelPoint& Value) { FLocalPlanetableTopLeft = Value; }
  const TModelPoint& StatePlanetableTopLeft() const { return FStatePlanetableTopLeft; }
  void SetStatePlanetableTopLeft(const TModelPoint& Value) { FStatePlanetableTopLeft = Value; }

  // The stored corners with OtherPlanetableSystem, the default ones without.
  TModelPoint UsedLocalPlanetableTopLeft() const;
  TModelPoint UsedStatePlanetableTopLeft() const;

 private:
  bool FOtherPlanetableSystem = false;
  TModelPoint FLocalPlanetableTopLeft = kDefaultLocalPlanetableTopLeft;
  TModelPoint FStatePlanetableTopLeft = kDefaultStatePlanetableTopLeft;
};

// --- Who shows a data client. Every live layered composition and every
// page of it is searched (CompositionList); a layer shows the client when
// its client of the client's type is that client.

// The layers, in composition, page and tree order (pre-order).
std::vector<TCompositionLayer*> FindDataClientLayers(TDataClient* Client);
// The compositions of those layers, each once.
std::vector<TLayeredComposition*> FindDataClientCompositions(TDataClient* Client);
// The windows that show those compositions, each once.
std::vector<ICompositionContainer*> FindDataClientContainers(TDataClient* Client);

// What the layers do after the modified state of Data changed: every
// layered window that shows a layer whose client holds Data, and whose
// current layer's client holds Data, refreshes its content; then every layer
// whose client holds Data runs its ClientDataChanged. The file manager's
// NotifyDataModifiedChanged reaches it once InstallCompositionDataHooks ran.
void NotifyLayersDataModifiedChanged(TObject* Data);

// Hands the file manager the two hooks of this area: the captions of the
// layers that show a client, and the reaction above to a changed data
// object. A second call does nothing; UninstallCompositionDataHooks removes
// them.
void InstallCompositionDataHooks();
void UninstallCompositionDataHooks();
// Registers InstallCompositionDataHooks as a start-up procedure, and its
// removal and the composition printer's release as shutdown procedures.
void RegisterGeoCompositionProcedures();

// The dataset base over the figures of a layer.
class TCustomLayerDataset : public TCustomFigureDataset {
 public:
  // The layer whose figures the dataset shows; nil here.
  virtual TCompositionLayer* CompositionLayer() { return nullptr; }
};

}  // namespace tavex
