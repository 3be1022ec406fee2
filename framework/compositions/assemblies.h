#pragma once
// Assemblies: named snapshots of how a page looks (the map window's view,
// the current layer, the arrangement of the layer tree and, per layer, its
// visibility, legend state, transparency, clip region, projection settings
// and two opaque blocks a layer kind fills with its own data). The user
// remembers an assembly, applies it later, and can ask whether applying it
// would change anything. Layers are referred to by their sequence numbers
// only, so an assembly survives the deletion of layers and a save and load.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/containers/object.h"
#include "core/geometry/records.h"

namespace tavex {

class IAssembly;
class IAssemblyLayerState;
class TAssembly;
class TCAssembly;
class TCAssemblyLayerState;
class TClipRegion;
class TCompositionLayer;
class TCompositionPage;
class TLayeredComposition;
class TProjection;
class TPropertyStream;
template <class T>
class ComPtr;

enum TAssemblyParameter : uint8_t {
  apView,
  apCurrentLayer,
  apLayerTree,
  apVisible,
  apClosed,
  apTransparency,
  apClipRegion,
  apProjection,
  apRenderers,
  apData
};

// A set of assembly parameters in 16 bits, parameter p at bit 1 << p.
class TAssemblyParameters {
 public:
  static constexpr uint16_t kAllBits = 0x03FF;

  constexpr TAssemblyParameters() = default;
  constexpr TAssemblyParameters(std::initializer_list<TAssemblyParameter> Items) {
    for (TAssemblyParameter p : Items) FBits = uint16_t(FBits | (1u << p));
  }
  static constexpr TAssemblyParameters FromBits(uint32_t Bits) {
    TAssemblyParameters s;
    s.FBits = uint16_t(Bits);
    return s;
  }
  static constexpr TAssemblyParameters All() { return FromBits(kAllBits); }
  constexpr uint16_t Bits() const { return FBits; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr bool Contains(TAssemblyParameter p) const { return (FBits >> p) & 1u; }
  friend constexpr bool operator==(TAssemblyParameters, TAssemblyParameters) = default;

 private:
  uint16_t FBits = 0;
};

// A pair of the stored tree arrangement: the sequence number of a layer's
// folder and the layer's own.
struct TAssemblyTreeItem {
  int32_t ParentSeqID = 0;
  int32_t LayerSeqID = 0;
  friend bool operator==(const TAssemblyTreeItem&, const TAssemblyTreeItem&) = default;
};

class TAssemblyLayerState : public TObject {
 public:
  explicit TAssemblyLayerState(TAssembly* AAssembly);
  // Clears the twin's link and frees the clip region and the projection.
  ~TAssemblyLayerState() override;
  TAssemblyLayerState(const TAssemblyLayerState&) = delete;
  TAssemblyLayerState& operator=(const TAssemblyLayerState&) = delete;

  TAssemblyLayerState* it() { return this; }

  // What the layer looks like now, as far as the assembly's parameters ask.
  void Remember(TCompositionLayer* Layer);
  // Puts back what the parameters cover (through the layer's setters).
  void Apply(TCompositionLayer* Layer);
  // Whether Apply would change the layer; False for nil.
  bool WillChange(TCompositionLayer* Layer);

  void SaveTo(TPropertyStream* Stream);
  void LoadFrom(TPropertyStream* Stream);

  TAssembly* Assembly() const { return FAssembly; }
  int32_t LayerSeqId() const { return FLayerSeqId; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }
  bool LegendExpanded() const { return FLegendExpanded; }
  void SetLegendExpanded(bool Value) { FLegendExpanded = Value; }
  uint8_t Transparency() const { return FTransparency; }
  void SetTransparency(uint8_t Value) { FTransparency = Value; }
  bool Projected() const { return FProjected; }
  void SetProjected(bool Value) { FProjected = Value; }
  bool IndividualProjection() const { return FIndividualProjection; }
  void SetIndividualProjection(bool Value) { FIndividualProjection = Value; }
  // Nil when not remembered or empty.
  TClipRegion* ClipRegion() const { return FClipRegion.get(); }
  TProjection* Projection() const { return FProjection.get(); }
  const QByteArray& Renderers() const { return FRenderers; }
  const QByteArray& Data() const { return FData; }

  // --- The automation twin: made on first request by GetCom, which the
  // twin unit defines (layer_twins.cpp).
  ComPtr<IAssemblyLayerState> GetCom();
  TCAssemblyLayerState* ComObject() const { return FCom; }
  void SetComObject(TCAssemblyLayerState* Value) { FCom = Value; }
  // Set once by the twin unit: clears a twin's link when its state goes
  // first.
  static inline void (*UnlinkCom)(TCAssemblyLayerState* Com) = nullptr;

 private:
  TCAssemblyLayerState* FCom = nullptr;
  TAssembly* FAssembly;
  bool FVisible = false;
  bool FLegendExpanded = false;
  uint8_t FTransparency = 0;
  bool FProjected = false;
  bool FIndividualProjection = false;
  int32_t FLayerSeqId = 0;
  QByteArray FRenderers;
  QByteArray FData;
  std::unique_ptr<TClipRegion> FClipRegion;
  std::unique_ptr<TProjection> FProjection;
};

class TAssembly : public TObject {
 public:
  static constexpr int32_t kDefaultImageIndex = 2624;

  explicit TAssembly(TCompositionPage* APage);
  // Frees the layer states and clears the twin's link.
  ~TAssembly() override;
  TAssembly(const TAssembly&) = delete;
  TAssembly& operator=(const TAssembly&) = delete;

  TAssembly* it() { return this; }

  static QString DefaultCaption();

  // Takes the page's look now; an empty set means every parameter.
  void Remember(TAssemblyParameters AParameters);
  // Brings the page back to the remembered look (no undo block of its own).
  void Apply();
  // Whether Apply would change anything; False without a composition.
  bool WillChange(TLayeredComposition* Composition);

  void SaveTo(TPropertyStream* Stream);
  void LoadFrom(TPropertyStream* Stream);

  int32_t CurrentLayerId() const { return FCurrentLayerId; }
  const TFlatPoint& ViewCenter() const { return FViewCenter; }
  void SetViewCenter(const TFlatPoint& Value) { FViewCenter = Value; }
  double ViewScale() const { return FViewScale; }
  void SetViewScale(double Value) { FViewScale = Value; }
  double ScaleXY() const { return FScaleXY; }
  void SetScaleXY(double Value) { FScaleXY = Value; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& Value) { FDescription = Value; }
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value) { FImageIndex = Value; }
  TAssemblyParameters Parameters() const { return FParameters; }
  void SetParameters(TAssemblyParameters Value) { FParameters = Value; }
  // Position in the page's list; -1 when not listed.
  int32_t Index() const;
  int32_t LayerStateCount() const { return int32_t(FLayerStates.size()); }
  // Raises EListError for a bad index.
  TAssemblyLayerState* LayerStates(int32_t Index) const;
  TCompositionPage* Page() const { return FPage; }
  const std::vector<TAssemblyTreeItem>& LayerTree() const { return FLayerTree; }

  // --- The automation twin: made on first request by GetCom, which the
  // twin unit defines (layer_twins.cpp).
  ComPtr<IAssembly> GetCom();
  TCAssembly* ComObject() const { return FCom; }
  void SetComObject(TCAssembly* Value) { FCom = Value; }
  // Set once by the twin unit: clears a twin's link when its assembly goes
  // first.
  static inline void (*UnlinkCom)(TCAssembly* Com) = nullptr;

 private:
  // The tree moves of Apply and the tree test of WillChange: the folder
  // named by a stored pair (the root for the root's number), and the layer.
  TCompositionLayer* FindLayer(int32_t SeqID);

  TCAssembly* FCom = nullptr;
  TCompositionPage* FPage;
  TFlatPoint FViewCenter{0, 0};
  double FViewScale = 0;
  double FScaleXY = 0;
  QString FCaption;
  QString FDescription;
  int32_t FImageIndex = kDefaultImageIndex;
  TAssemblyParameters FParameters;
  std::vector<std::unique_ptr<TAssemblyLayerState>> FLayerStates;
  int32_t FCurrentLayerId = 0;
  std::vector<TAssemblyTreeItem> FLayerTree;
};

}  // namespace tavex
