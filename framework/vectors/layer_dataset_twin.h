#pragma once
// A layer dataset as scripts and the host see it (ILayerDataset): the
// dataset members of IDataset, then the layer dataset's own. A twin a
// script makes owns a closed dataset of its own; the twin of an existing
// dataset only links to it and answers neutral values once it is gone.

#include "framework/scripting/data_wrappers.h"
#include "framework/linkeddb/browser_items_com.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class IBrowserItems;
class IFigure;
class TLayerDataset;

// Slots follow IDataset's; a put by reference arrives as the put and keeps
// its slot empty. Filter and Filtered are IDataset's members, which serve
// the layer dataset as they are, so their slots stay empty here.
#define TAVEX_ILAYERDATASET_MEMBERS(M)                                                                  \
  M(GET, 42, 37, ComPtr<IFigure>, AloneFigure, ())                                                      \
  M(PUT, 43, 37, void, AloneFigure, (IUnknown * Value))                                                 \
  M(GET, 45, 38, ComPtr<IFigure>, Figure, ())                                                           \
  M(PUT, 46, 38, void, Figure, (IUnknown * Value))                                                      \
  M(GET, 48, 39, int32_t, MainFieldCount, ())                                                           \
  M(GET, 49, 40, int32_t, VirtualFieldOffset, ())                                                       \
  M(GET, 50, 41, bool, FieldLinked, (int32_t Index))                                                    \
  M(GET, 51, 42, int32_t, FieldLinkStatus, (int32_t Index))                                             \
  M(METHOD, 52, 43, bool, SelectNone, ())                                                               \
  M(METHOD, 53, 44, bool, SelectAll, ())                                                                \
  M(METHOD, 54, 45, bool, SelectInvert, ())                                                             \
  M(METHOD, 55, 46, void, SortRecords,                                                                  \
    (const QString& Field1, const QString& Field2, const QString& Field3, bool Ascending1, bool Ascending2, \
     bool Ascending3))                                                                                  \
  M(METHOD, 56, 47, void, ExcludeSelected, ())                                                          \
  M(METHOD, 57, 48, void, ExcludeNonSelected, ())                                                       \
  M(GET, 58, 49, ComPtr<IDispatch>, Layer, ())                                                          \
  M(PUT, 59, 49, void, Layer, (IUnknown * Value))                                                       \
  M(GET, 61, 50, int32_t, DefId, ())                                                                    \
  M(PUT, 62, 50, void, DefId, (int32_t Value))                                                          \
  M(GET, 63, 51, bool, NoLinks, ())                                                                     \
  M(PUT, 64, 51, void, NoLinks, (bool Value))                                                           \
  M(GET, 65, 52, int32_t, Mode, ())                                                                     \
  M(PUT, 66, 52, void, Mode, (int32_t Value))                                                           \
  M(GET, 67, 53, ComPtr<IBrowserItems>, BrowserItems, ())                                               \
  M(GET, 68, 54, ComPtr<IBrowserItems>, MainBrowserItems, ())                                           \
  M(PUT, 69, 53, void, BrowserItems, (IUnknown * Value))

class ILayerDataset : public virtual IDataset {
 public:
  static constexpr TGUID IID = "{60040035-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ILayerDataset, TAVEX_ILAYERDATASET_MEMBERS)
};
inline constexpr TGUID CLASS_LayerDataset = "{60040036-170B-11D7-A13A-0050BF5A903A}"_guid;

class TCLayerDataset : public TCDataset, public virtual ILayerDataset {
 public:
  // Made by the class factory: Initialize gives it a closed dataset of its own.
  TCLayerDataset() = default;
  explicit TCLayerDataset(TLayerDataset* ADataset);
  void Initialize() override;
  // Nil once detached.
  TLayerDataset* LayerDataset() const;

  TAVEX_ILAYERDATASET_MEMBERS(TAVEX_LINKEDDB_OVERRIDE_)
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The dataset's twin: the live one, else a new one (owning the dataset
// when asked). Another kind of wrapper of the dataset: EInvalidCast.
ComPtr<ILayerDataset> LayerDatasetCom(TLayerDataset* Dataset, bool OwnComponent = false);
// The script-made class of layer datasets, registered once.
void RegisterLayerDatasetClass();

}  // namespace tavex
