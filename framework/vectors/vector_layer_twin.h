#pragma once
// A vector layer as scripts see it: IVectorLayer, the members of
// ICompositionLayer followed by the layer's own, implemented by TCVectorLayer,
// which the layer makes on the first request of its Com. Figure sets leave
// as read-only figure collections.
//
// A figure collection holds the figures' own twins, not the figures: a
// figure freed while a script still holds the collection unlinks its twin,
// and that item then answers neutral values instead of reaching freed memory.

#include <QString>
#include <cstdint>
#include <vector>

#include "framework/compositions/layer_twins.h"
#include "framework/scripting/collections.h"
#include "framework/vectors/renderers.h"

namespace tavex {

class IBrowserItems;
class IDatasetLinks;
class IFigure;
class IHotLink;
class ILayerDataset;
class IMenuVerb;
class IModelPoint;
class IModelRect;
class TFigurePack;
class TVectorLayer;

// Read-only: additions and removals are refused; Invert and item writes act
// on the base list only, so the figures answered stay in their order.
class TCFigureCollection : public TCCollection {
 public:
  static ComPtr<TCFigureCollection> CreateFromList(const TFigureArray& List);
  static ComPtr<TCFigureCollection> CreateFromPack(const TFigurePack& Pack);

  int32_t Count() override { return int32_t(FFigures.size()); }

 protected:
  void GetItem(int32_t Index, ComPtr<IDispatch>& Item) override;

 private:
  void SetFigures(const TFigureArray& List);
  std::vector<ComPtr<IFigure>> FFigures;
};

ComPtr<ICollection> FigureListCom(const TFigureArray& List);
ComPtr<ICollection> FigurePackCom(const TFigurePack& Pack);

// Own members after the 49 of ICompositionLayer.
#define TAVEX_IVECTORLAYER_MEMBERS(M)                                                                  \
  M(GET, 49, 101, bool, HotLinkSupported, ())                                                          \
  M(METHOD, 50, 102, void, HotLinkAction, (IUnknown * Container, IUnknown * Figure, const QString& AttrValue)) \
  M(METHOD, 51, 103, bool, HotLinkExists, (IUnknown * Container, IModelPoint * Pos))                   \
  M(METHOD, 52, 104, ComPtr<IHotLink>, HotLink, (int32_t DefID))                                       \
  M(METHOD, 53, 105, ComPtr<IFigure>, FigureAtPoint, (IModelPoint * Pos, double Delta))                \
  M(METHOD, 54, 106, ComPtr<ICollection>, FiguresAtPoint, (IModelPoint * Pos, double Delta))           \
  M(METHOD, 55, 107, ComPtr<ICollection>, FiguresAtRect, (IModelRect * Rect, bool Inside))             \
  M(METHOD, 56, 108, ComPtr<ICollection>, FiguresInPolygon, (IUnknown * Polygon, bool OnlyInside))     \
  M(METHOD, 57, 109, ComPtr<ICollection>, FiguresAtPolyline, (IUnknown * Polyline))                    \
  M(METHOD, 58, 110, int32_t, FigureVerbCount, (IUnknown * Figure))                                   \
  M(METHOD, 59, 111, ComPtr<IMenuVerb>, FigureVerb,                                                    \
    (IUnknown * Figure, IUnknown * Container, int32_t VerbIndex, IModelPoint * Pos))                   \
  M(METHOD, 60, 112, void, ExecuteFigureVerb,                                                          \
    (IUnknown * Figure, IUnknown * Container, int32_t VerbIndex, IModelPoint * Pos))                   \
  M(METHOD, 61, 113, QString, FigureDescription, (IUnknown * Figure))                                  \
  M(METHOD, 62, 114, QString, FigureName, (IUnknown * Figure))                                         \
  M(GET, 63, 115, bool, CanPaste, ())                                                                  \
  M(METHOD, 64, 116, void, CopyToClipboard, ())                                                        \
  M(METHOD, 65, 117, bool, PasteFromClipboard, ())                                                     \
  M(METHOD, 66, 118, bool, SnapAllFigures, ())                                                         \
  M(METHOD, 67, 119, bool, SnapFigure, (IUnknown * Figure))                                            \
  M(METHOD, 68, 120, int32_t, SnapPointCount, (IUnknown * Figure))                                     \
  M(METHOD, 69, 121, ComPtr<IModelPoint>, SnapPoint, (IUnknown * Figure, int32_t Index))               \
  M(METHOD, 70, 122, int32_t, SnapSegmentCount, (IUnknown * Figure))                                   \
  M(METHOD, 71, 123, void, SnapSegment,                                                                \
    (IUnknown * Figure, int32_t Index, double& X1, double& Y1, double& X2, double& Y2))                \
  M(GET, 72, 124, bool, SnapAfterDraw, ())                                                             \
  M(PUT, 73, 124, void, SnapAfterDraw, (bool Value))                                                   \
  M(GET, 74, 125, bool, SnapAfterEdit, ())                                                             \
  M(PUT, 75, 125, void, SnapAfterEdit, (bool Value))                                                   \
  M(GET, 76, 126, int32_t, SnapLayerCount, ())                                                         \
  M(METHOD, 77, 127, ComPtr<ICompositionLayer>, SnapLayer, (int32_t Index))                            \
  M(METHOD, 78, 128, void, AddSnapLayer, (IUnknown * Layer))                                           \
  M(METHOD, 79, 129, void, DeleteSnapLayer, (int32_t Index))                                           \
  M(GET, 80, 130, ComPtr<IDatasetLinks>, DatasetLinks, ())                                             \
  M(METHOD, 81, 131, ComPtr<IDatasetLinks>, DefIDDatasetLinks, (int32_t DefID))                        \
  M(METHOD, 82, 132, ComPtr<IBrowserItems>, BrowserItems, (int32_t DefID))                             \
  M(METHOD, 83, 133, ComPtr<ILayerDataset>, CreateDataset, (int32_t Mode, int32_t DefID, bool NoLinks)) \
  M(METHOD, 84, 136, ComPtr<IFigure>, DefIDFigure, (int32_t Index, int32_t DefID))                     \
  M(METHOD, 85, 137, int32_t, DefIDFigureCount, (int32_t DefID))                                       \
  M(GET, 86, 138, int32_t, DefIDCount, ())                                                             \
  M(METHOD, 87, 139, int32_t, DefIDItem, (int32_t Index))                                              \
  M(METHOD, 88, 140, bool, SelectFigures, (IUnknown * Figures))                                        \
  M(GET, 89, 141, ComPtr<ICollection>, SelectedFigures, ())                                            \
  M(GET, 90, 142, ComPtr<ICollection>, AllFigures, ())                                                 \
  M(METHOD, 91, 143, ComPtr<ICollection>, DefIDFigures, (int32_t DefID))                               \
  M(METHOD, 92, 144, void, FlashSelected, (bool CheckInView, int32_t FlashNumber))                     \
  M(METHOD, 93, 145, void, UnselectAll, ())

class IVectorLayer : public virtual ICompositionLayer {
 public:
  static constexpr TGUID IID = "{60040031-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IVectorLayer, TAVEX_IVECTORLAYER_MEMBERS)
};

// Figures given as interfaces count only when they are this system's figure
// twins; anything else is no figure, and a member then does nothing.
class TCVectorLayer : public TCCompositionLayer, public virtual IVectorLayer {
 public:
  explicit TCVectorLayer(TVectorLayer* AVectorLayer);

  // Nil once the layer is gone.
  TVectorLayer* Layer() const;

  bool HotLinkSupported() override;
  // Container: a vector window's automation object, else no window.
  void HotLinkAction(IUnknown* Container, IUnknown* Figure, const QString& AttrValue) override;
  bool HotLinkExists(IUnknown* Container, IModelPoint* Pos) override;
  ComPtr<IHotLink> HotLink(int32_t DefID) override;
  ComPtr<IFigure> FigureAtPoint(IModelPoint* Pos, double Delta) override;
  ComPtr<ICollection> FiguresAtPoint(IModelPoint* Pos, double Delta) override;
  ComPtr<ICollection> FiguresAtRect(IModelRect* Rect, bool Inside) override;
  // Nil unless Polygon is a polygon shape's twin.
  ComPtr<ICollection> FiguresInPolygon(IUnknown* Polygon, bool OnlyInside) override;
  // Nil unless Polyline is a polyline shape's twin.
  ComPtr<ICollection> FiguresAtPolyline(IUnknown* Polyline) override;
  // The verbs of the layer's companion; none without one.
  int32_t FigureVerbCount(IUnknown* Figure) override;
  ComPtr<IMenuVerb> FigureVerb(IUnknown* Figure, IUnknown* Container, int32_t VerbIndex, IModelPoint* Pos) override;
  void ExecuteFigureVerb(IUnknown* Figure, IUnknown* Container, int32_t VerbIndex, IModelPoint* Pos) override;
  QString FigureDescription(IUnknown* Figure) override;
  QString FigureName(IUnknown* Figure) override;
  // The clipboard of the layer's companion; False and nothing without one.
  bool CanPaste() override;
  void CopyToClipboard() override;
  // Pastes through the composition's first vector window, if any.
  bool PasteFromClipboard() override;
  bool SnapAllFigures() override;
  bool SnapFigure(IUnknown* Figure) override;
  int32_t SnapPointCount(IUnknown* Figure) override;
  ComPtr<IModelPoint> SnapPoint(IUnknown* Figure, int32_t Index) override;
  int32_t SnapSegmentCount(IUnknown* Figure) override;
  void SnapSegment(IUnknown* Figure, int32_t Index, double& X1, double& Y1, double& X2, double& Y2) override;
  bool SnapAfterDraw() override;
  void SetSnapAfterDraw(bool Value) override;
  bool SnapAfterEdit() override;
  void SetSnapAfterEdit(bool Value) override;
  int32_t SnapLayerCount() override;
  // Fails when the entry is out of range or its layer is gone.
  ComPtr<ICompositionLayer> SnapLayer(int32_t Index) override;
  // Fails for anything but a layer twin.
  void AddSnapLayer(IUnknown* Layer) override;
  void DeleteSnapLayer(int32_t Index) override;
  ComPtr<IDatasetLinks> DatasetLinks() override;
  ComPtr<IDatasetLinks> DefIDDatasetLinks(int32_t DefID) override;
  ComPtr<IBrowserItems> BrowserItems(int32_t DefID) override;
  // A new dataset of the layer, opened; nil when it does not open. The
  // dataset's twin owns it, so it goes with the script's last reference.
  ComPtr<ILayerDataset> CreateDataset(int32_t Mode, int32_t DefID, bool NoLinks) override;
  ComPtr<IFigure> DefIDFigure(int32_t Index, int32_t DefID) override;
  int32_t DefIDFigureCount(int32_t DefID) override;
  int32_t DefIDCount() override;
  // -1 without a layer; an index out of range fails.
  int32_t DefIDItem(int32_t Index) override;
  // The items that are figure twins; True when the selection changed.
  bool SelectFigures(IUnknown* Figures) override;
  ComPtr<ICollection> SelectedFigures() override;
  ComPtr<ICollection> AllFigures() override;
  ComPtr<ICollection> DefIDFigures(int32_t DefID) override;
  // The composition's first vector window flashes the selected figures.
  void FlashSelected(bool CheckInView, int32_t FlashNumber) override;
  void UnselectAll() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  bool SnapOption(int Option);
  void SetSnapOption(int Option, bool Value);
};

// The vector layer behind a vector layer twin; nil for anything else.
TVectorLayer* VectorLayerOfIntf(IUnknown* Intf);

// The items of a collection that are figure twins with a figure, in order;
// false when Figures is no collection.
bool FiguresOfCollection(IUnknown* Figures, TFigureArray& List);

}  // namespace tavex
