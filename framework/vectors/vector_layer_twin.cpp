/*
 * Answers script calls on a vector layer by turning interface arguments into the program's own
 * objects, asking the layer, and wrapping the results as twins again. Calls on TCVectorLayer fetch
 * the layer anew through Layer(), which may be null, and fall back to a neutral result without it.
 * Figures, windows and shapes arrive as IUnknown and are recognised by casts: an unrecognised
 * figure ends a call quietly, while a bad list index throws EListError. Sets of figures leave
 * through FigureListCom as snapshots, so later changes to the layer neither add nor remove items.
 * Verb and clipboard calls go on to the layer's VectorGui.
 */
#include "framework/vectors/vector_layer_twin.h"

#include "framework/compositions/composition_page.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_automation.h"
#include "framework/figures/figure_sets.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/linkeddb/linkeddb_com.h"
#include "framework/mapwindow/container.h"
#include "framework/projections/projection_automation.h"
#include "framework/shapes/clip_region_automation.h"
#include "framework/shapes/shape_automation.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/layer_dataset_twin.h"
#include "framework/vectors/vector_edit_window.h"
#include "framework/vectors/vector_layer.h"
#include "framework/vectors/vector_layer_gui.h"
#include "platform/system/exception.h"

namespace tavex {

namespace {

// With Count 3 the indices 0 to 2 pass while -1 and 3 throw; with Count 0 every index throws.
// Callers run this before indexing, because the vector's operator[] does no check of its own.
void CheckListIndex(int32_t Index, size_t Count) {
  if (Index < 0 || size_t(Index) >= Count)
    throw EListError(QStringLiteral("Индекс списка вне границ (%1)").arg(Index));
}

// A null figure becomes an empty pointer, so a lookup that finds nothing can be passed straight
// through.
ComPtr<IFigure> FigureTwin(TFigure* Figure) { return Figure ? Figure->Com() : ComPtr<IFigure>(); }

// The window behind a vector window's automation object; a plain map
// window's, or anything else, is no window.
TCustomContainer* VectorWindowOfIntf(IUnknown* Intf) {
  // A dynamic_cast of null or of a foreign object gives null, so the chain needs no checks between
  // its steps.
  auto* twin = dynamic_cast<ICompositionContainerTwin*>(Intf);
  ICompositionContainer* window = twin ? twin->CompositionContainer() : nullptr;
  // The edit window cast serves only as a test here. The result is the same object seen as a
  // TCustomContainer, the form handed to the layer's hot link calls; EditWindowOf casts back for
  // verbs and the clipboard.
  return dynamic_cast<IVectorEditWindow*>(window) ? dynamic_cast<TCustomContainer*>(window) : nullptr;
}

IVectorEditWindow* EditWindowOf(TCustomContainer* Window) { return dynamic_cast<IVectorEditWindow*>(Window); }

}  // namespace

// ---------------------------------------------------------------------------
// Figure collections

void TCFigureCollection::SetFigures(const TFigureArray& List) {
  SetReadOnly(true);
  FFigures.clear();
  FFigures.reserve(List.size());
  // A null figure keeps its place as an empty pointer, so positions in FFigures match those in
  // List and Count includes it.
  for (TFigure* figure : List) FFigures.push_back(FigureTwin(figure));
  // The base list gets one empty slot per figure, three for three figures. Count and GetItem read
  // FFigures instead, so the two lists agree in length but only FFigures carries the figures.
  this->List().assign(List.size(), ComPtr<IUnknown>());
}

ComPtr<TCFigureCollection> TCFigureCollection::CreateFromList(const TFigureArray& List) {
  ComPtr<TCFigureCollection> c = MakeComObject<TCFigureCollection>();
  c->SetFigures(List);
  return c;
}

ComPtr<TCFigureCollection> TCFigureCollection::CreateFromPack(const TFigurePack& Pack) {
  // The pack is copied to an array in its own order, so both factories fill the collection through
  // SetFigures.
  TFigureArray list;
  list.reserve(size_t(Pack.Count()));
  for (int32_t i = 0; i < Pack.Count(); ++i) list.push_back(Pack.GetFigure(i));
  return CreateFromList(list);
}

void TCFigureCollection::GetItem(int32_t Index, ComPtr<IDispatch>& Item) {
  CheckListIndex(Index, FFigures.size());
  // A slot left by a null figure answers an empty item, not an error. A filled slot hands out the
  // stored twin itself, so repeated reads give the same object.
  Item = FFigures[size_t(Index)] ? ComPtr<IDispatch>(static_cast<IDispatch*>(FFigures[size_t(Index)].get()))
                                 : ComPtr<IDispatch>();
}

ComPtr<ICollection> FigureListCom(const TFigureArray& List) {
  ComPtr<TCFigureCollection> c = TCFigureCollection::CreateFromList(List);
  return ComPtr<ICollection>(static_cast<ICollection*>(c.get()));
}

ComPtr<ICollection> FigurePackCom(const TFigurePack& Pack) {
  ComPtr<TCFigureCollection> c = TCFigureCollection::CreateFromPack(Pack);
  return ComPtr<ICollection>(static_cast<ICollection*>(c.get()));
}

// ---------------------------------------------------------------------------
// The layer's side

ComPtr<ICompositionLayer> TVectorLayer::GetCom() {
  // While Com() reports a twin it is reused, so repeated requests answer one object. A new twin is
  // not stored here; the next request finds it through Com().
  if (TCCompositionLayer* twin = Com()) return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(twin));
  ComPtr<TCVectorLayer> twin = MakeComObject<TCVectorLayer>(this);
  return ComPtr<ICompositionLayer>(static_cast<ICompositionLayer*>(twin.get()));
}

TVectorLayer* VectorLayerOfIntf(IUnknown* Intf) {
  auto* twin = dynamic_cast<TCVectorLayer*>(Intf);
  // Null also comes from a vector twin whose layer is gone, so it does not prove that Intf was
  // something else.
  return twin ? twin->Layer() : nullptr;
}

// ---------------------------------------------------------------------------
// TCVectorLayer

TCVectorLayer::TCVectorLayer(TVectorLayer* AVectorLayer) : TCCompositionLayer(AVectorLayer) {}

// The unchecked downcast holds because the constructor takes nothing but a TVectorLayer; a null
// composition layer stays null through it.
TVectorLayer* TCVectorLayer::Layer() const { return static_cast<TVectorLayer*>(CompositionLayer()); }

bool TCVectorLayer::HotLinkSupported() { return Layer() && Layer()->HotLinkSupported(); }

void TCVectorLayer::HotLinkAction(IUnknown* Container, IUnknown* Figure, const QString& AttrValue) {
  TFigure* figure = FigureOfIntf(Figure);
  // Layer and figure are required, the window is not: an unrecognised Container reaches the layer
  // as null.
  if (Layer() && figure) Layer()->HotLinkAction(VectorWindowOfIntf(Container), figure, AttrValue);
}

bool TCVectorLayer::HotLinkExists(IUnknown* Container, IModelPoint* Pos) {
  if (!Layer()) return false;
  TModelPoint p = IntfToModelPoint(Pos);
  return Layer()->HotLinkExists(VectorWindowOfIntf(Container), p);
}

ComPtr<IHotLink> TCVectorLayer::HotLink(int32_t DefID) {
  THotLink* link = Layer() ? Layer()->GetHotLink(DefID) : nullptr;
  return link ? link->Com() : ComPtr<IHotLink>();
}

ComPtr<IFigure> TCVectorLayer::FigureAtPoint(IModelPoint* Pos, double Delta) {
  if (!Layer()) return {};
  TModelPoint p = IntfToModelPoint(Pos);
  return FigureTwin(Layer()->GetFigureAtPoint(p, Delta, nullptr, nullptr));
}

// A point that hits nothing gives an empty collection, while a missing layer gives nil. Callers
// that read Count must allow for the nil.
ComPtr<ICollection> TCVectorLayer::FiguresAtPoint(IModelPoint* Pos, double Delta) {
  if (!Layer()) return {};
  TModelPoint p = IntfToModelPoint(Pos);
  TFigureArray figures;
  Layer()->GetFiguresAtPoint(p, Delta, figures, nullptr, nullptr);
  return FigureListCom(figures);
}

ComPtr<ICollection> TCVectorLayer::FiguresAtRect(IModelRect* Rect, bool Inside) {
  if (!Layer()) return {};
  const TModelRect r = IntfToModelRect(Rect);
  TFigureArray figures;
  if (Inside)
    Layer()->GetFiguresInsideRect(r, figures);
  else
    Layer()->GetFiguresAtRect(r, figures);
  return FigureListCom(figures);
}

ComPtr<ICollection> TCVectorLayer::FiguresInPolygon(IUnknown* Polygon, bool OnlyInside) {
  auto* shape = dynamic_cast<TShapePolygon*>(ShapeOfIntf(Polygon));
  if (!Layer() || !shape) return {};
  TFigureArray figures;
  Layer()->GetFiguresInPolygon(shape, figures, OnlyInside);
  return FigureListCom(figures);
}

ComPtr<ICollection> TCVectorLayer::FiguresAtPolyline(IUnknown* Polyline) {
  // The interface may be a figure's own twin: ShapeOfIntf finds the shape behind it, and the cast
  // then keeps only polylines.
  auto* shape = dynamic_cast<TShapePolyline*>(ShapeOfIntf(Polyline));
  if (!Layer() || !shape) return {};
  TFigureArray figures;
  Layer()->GetFiguresAtPolyline(shape, figures);
  return FigureListCom(figures);
}

int32_t TCVectorLayer::FigureVerbCount(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  // The companion is looked up only when both layer and figure exist, so the single test of gui
  // covers all three. FigureVerb and ExecuteFigureVerb use the same condition.
  TVectorLayerGui* gui = Layer() && figure ? Layer()->VectorGui() : nullptr;
  return gui ? gui->GetFigureVerbCount(figure) : 0;
}

ComPtr<IMenuVerb> TCVectorLayer::FigureVerb(IUnknown* Figure, IUnknown* Container, int32_t VerbIndex,
                                            IModelPoint* Pos) {
  TFigure* figure = FigureOfIntf(Figure);
  TVectorLayerGui* gui = Layer() && figure ? Layer()->VectorGui() : nullptr;
  if (!gui) return {};
  TModelPoint p = IntfToModelPoint(Pos);
  // The window is optional here too: anything but a vector window arrives at the companion as
  // null, and it must cope with that.
  return CreateMenuVerbIntf(gui->GetFigureVerb(EditWindowOf(VectorWindowOfIntf(Container)), figure, VerbIndex, p));
}

void TCVectorLayer::ExecuteFigureVerb(IUnknown* Figure, IUnknown* Container, int32_t VerbIndex, IModelPoint* Pos) {
  TFigure* figure = FigureOfIntf(Figure);
  TVectorLayerGui* gui = Layer() && figure ? Layer()->VectorGui() : nullptr;
  if (!gui) return;
  TModelPoint p = IntfToModelPoint(Pos);
  gui->ExecuteFigureVerb(EditWindowOf(VectorWindowOfIntf(Container)), figure, VerbIndex, p);
}

QString TCVectorLayer::FigureDescription(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  return Layer() && figure ? Layer()->GetFigureDescription(figure) : QString();
}

QString TCVectorLayer::FigureName(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  return Layer() && figure ? Layer()->GetFigureName(figure) : QString();
}

namespace {

// Null stands for a missing layer, a missing companion or a companion without a clipboard, so the
// callers need one test only.
IVectorLayerClipboard* ClipboardOf(TVectorLayer* Layer) {
  TVectorLayerGui* gui = Layer ? Layer->VectorGui() : nullptr;
  return gui ? gui->Clipboard() : nullptr;
}

}  // namespace

bool TCVectorLayer::CanPaste() {
  IVectorLayerClipboard* clipboard = ClipboardOf(Layer());
  return clipboard && clipboard->CanPaste();
}

void TCVectorLayer::CopyToClipboard() {
  if (IVectorLayerClipboard* clipboard = ClipboardOf(Layer())) clipboard->CopyToClipboard();
}

bool TCVectorLayer::PasteFromClipboard() {
  IVectorLayerClipboard* clipboard = ClipboardOf(Layer());
  // The && order matters: a clipboard can only have been reached through an existing layer, which
  // is why Layer() is used here without a test of its own.
  return clipboard && clipboard->PasteFromClipboard(EditWindowOf(Layer()->FirstWindow()));
}

bool TCVectorLayer::SnapAllFigures() { return Layer() && Layer()->SnapAllFigures(); }

bool TCVectorLayer::SnapFigure(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  return Layer() && figure && Layer()->SnapFigure(figure);
}

int32_t TCVectorLayer::SnapPointCount(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  return Layer() && figure ? Layer()->GetSnapPointCount(figure) : 0;
}

ComPtr<IModelPoint> TCVectorLayer::SnapPoint(IUnknown* Figure, int32_t Index) {
  TFigure* figure = FigureOfIntf(Figure);
  if (!Layer() || !figure) return {};
  // The bound is asked for this very figure, since the number of snap points can differ between
  // figures. With 4 points the indices 0 to 3 pass.
  CheckListIndex(Index, size_t(Layer()->GetSnapPointCount(figure)));
  return ModelPointToIntf(Layer()->GetSnapPoint(figure, Index));
}

int32_t TCVectorLayer::SnapSegmentCount(IUnknown* Figure) {
  TFigure* figure = FigureOfIntf(Figure);
  return Layer() && figure ? Layer()->GetSnapSegmentCount(figure) : 0;
}

void TCVectorLayer::SnapSegment(IUnknown* Figure, int32_t Index, double& X1, double& Y1, double& X2, double& Y2) {
  TFigure* figure = FigureOfIntf(Figure);
  // Without a layer or figure the four out values stay as the caller left them. They are written
  // only after the index check, so an error never leaves half a segment.
  if (!Layer() || !figure) return;
  CheckListIndex(Index, size_t(Layer()->GetSnapSegmentCount(figure)));
  const TModelSegment s = Layer()->GetSnapSegment(figure, Index);
  X1 = s.A.X;
  Y1 = s.A.Y;
  X2 = s.B.X;
  Y2 = s.B.Y;
}

// Option is a bit number, not a mask: option 3 tests the mask 8.
bool TCVectorLayer::SnapOption(int Option) { return Layer() && (Layer()->FigureSnapOptions() & (1u << Option)); }

void TCVectorLayer::SetSnapOption(int Option, bool Value) {
  if (!Layer()) return;
  // Reads the whole set, changes one bit and writes the set back, so the other options survive.
  // With Option 3 and options 0101 in binary, true gives 1101; from 1101, false gives 0101 again.
  const TFigureSnapOptions bit = TFigureSnapOptions(1u << Option);
  const TFigureSnapOptions options = Layer()->FigureSnapOptions();
  Layer()->SetFigureSnapOptions(Value ? options | bit : options & ~bit);
}

bool TCVectorLayer::SnapAfterDraw() { return SnapOption(fsoSnapAfterDraw); }
void TCVectorLayer::SetSnapAfterDraw(bool Value) { SetSnapOption(fsoSnapAfterDraw, Value); }
bool TCVectorLayer::SnapAfterEdit() { return SnapOption(fsoSnapAfterEdit); }
void TCVectorLayer::SetSnapAfterEdit(bool Value) { SetSnapOption(fsoSnapAfterEdit, Value); }

int32_t TCVectorLayer::SnapLayerCount() { return Layer() ? int32_t(Layer()->SnapLayers().size()) : 0; }

ComPtr<ICompositionLayer> TCVectorLayer::SnapLayer(int32_t Index) {
  if (!Layer()) return {};
  const std::vector<int32_t>& ids = Layer()->SnapLayers();
  CheckListIndex(Index, ids.size());
  // The list holds sequence ids, not pointers, so the layer is looked up on the page at each call.
  // An id with no layer there, or a layer without a page, ends in the error below.
  TCompositionLayer* layer = Layer()->Page() ? Layer()->Page()->LayerBySeqID(ids[size_t(Index)]) : nullptr;
  if (!layer) throw EListError(QStringLiteral("Слой привязки %1 не найден").arg(ids[size_t(Index)]));
  return layer->GetCom();
}

void TCVectorLayer::AddSnapLayer(IUnknown* Layer) {
  // The parameter hides the method of the same name, hence this->Layer() for the twin's own layer.
  if (!this->Layer()) return;
  TCompositionLayer* layer = CompositionLayerOfIntf(Layer);
  if (!layer) throw EListError(QStringLiteral("Объект не является слоем"));
  // The id is appended without a search, so adding a layer twice makes two entries, and
  // DeleteSnapLayer takes away one at a time.
  this->Layer()->SnapLayers().push_back(layer->SeqID());
}

void TCVectorLayer::DeleteSnapLayer(int32_t Index) {
  if (!Layer()) return;
  std::vector<int32_t>& ids = Layer()->SnapLayers();
  CheckListIndex(Index, ids.size());
  // ids refers to the layer's own list, so the erase takes effect there. Later entries move down:
  // removing index 0 of {7, 9} leaves 9 at index 0.
  ids.erase(ids.begin() + Index);
}

ComPtr<IDatasetLinks> TCVectorLayer::DatasetLinks() {
  return Layer() ? ::tavex::Com(Layer()->DatasetLinks()) : nullptr;
}

ComPtr<IDatasetLinks> TCVectorLayer::DefIDDatasetLinks(int32_t DefID) {
  return Layer() ? ::tavex::Com(Layer()->GetDefIDDatasetLinks(DefID)) : nullptr;
}

ComPtr<IBrowserItems> TCVectorLayer::BrowserItems(int32_t DefID) {
  return Layer() ? ::tavex::Com(Layer()->GetDefIDBrowserItems(DefID)) : nullptr;
}

ComPtr<ILayerDataset> TCVectorLayer::CreateDataset(int32_t Mode, int32_t DefID, bool NoLinks) {
  if (!Layer()) return {};
  auto* dataset = new TLayerDataset();
  // The twin owns the dataset from here on, so an exception from the setters below frees both when
  // the local reference goes.
  ComPtr<ILayerDataset> twin = LayerDatasetCom(dataset, true);
  // The twin's own setters check the mode.
  twin->SetMode(Mode);
  twin->SetDefId(DefID);
  twin->SetNoLinks(NoLinks);
  dataset->SetLayer(Layer());
  // Only a failure of Open becomes nil. SetMode stays outside the try so that a bad mode reaches
  // the script as an error.
  try {
    dataset->Open();
  } catch (const Exception&) {
    // The twin, and with it the dataset, goes here.
    return {};
  }
  return twin;
}

ComPtr<IFigure> TCVectorLayer::DefIDFigure(int32_t Index, int32_t DefID) {
  // The script passes the index first, the layer wants the kind first, so the arguments change
  // places.
  return Layer() ? FigureTwin(Layer()->GetDefIDFigure(DefID, Index)) : ComPtr<IFigure>();
}

int32_t TCVectorLayer::DefIDFigureCount(int32_t DefID) { return Layer() ? Layer()->GetDefIDFigureCount(DefID) : 0; }

int32_t TCVectorLayer::DefIDCount() { return Layer() ? int32_t(Layer()->DefIDList().size()) : 0; }

int32_t TCVectorLayer::DefIDItem(int32_t Index) {
  // -1 can also be a genuine entry, as in a base vector layer whose only kind is -1. DefIDCount, 0
  // without a layer, tells the two cases apart.
  if (!Layer()) return -1;
  const std::vector<int32_t>& ids = Layer()->DefIDList();
  CheckListIndex(Index, ids.size());
  return ids[size_t(Index)];
}

bool FiguresOfCollection(IUnknown* Figures, TFigureArray& List) {
  // Cleared before the type test, so List is empty whenever the result is false.
  List.clear();
  auto* collection = dynamic_cast<ICollection*>(Figures);
  if (!collection) return false;
  const int32_t count = collection->Count();
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IDispatch> item = collection->Items(i);
    // Foreign objects and twins that lost their figure are skipped, so List can be shorter than
    // the collection and its indices need not match.
    if (TFigure* figure = FigureOfIntf(item.get())) List.push_back(figure);
  }
  return true;
}

bool TCVectorLayer::SelectFigures(IUnknown* Figures) {
  TFigureArray figures;
  // Something that is no collection leaves the selection alone, whereas an empty collection still
  // reaches the layer as an empty list.
  if (!Layer() || !FiguresOfCollection(Figures, figures)) return false;
  bool need = false;
  Layer()->SelectFigures(figures, &need);
  return need;
}

ComPtr<ICollection> TCVectorLayer::SelectedFigures() {
  if (!Layer()) return {};
  TFigureArray figures;
  Layer()->GetSelectedFigures(figures);
  return FigureListCom(figures);
}

ComPtr<ICollection> TCVectorLayer::AllFigures() {
  if (!Layer()) return {};
  // The local reference holds the list until FigureListCom has copied it into twins. A null list
  // answers an empty collection; nil is kept for a missing layer.
  TFigureListRef all = Layer()->GetAllFigures();
  return all ? FigureListCom(*all.get()) : FigureListCom({});
}

ComPtr<ICollection> TCVectorLayer::DefIDFigures(int32_t DefID) {
  if (!Layer()) return {};
  TFigureListRef list = Layer()->GetDefIDFigures(DefID);
  return list ? FigureListCom(*list.get()) : FigureListCom({});
}

void TCVectorLayer::FlashSelected(bool CheckInView, int32_t FlashNumber) {
  if (!Layer()) return;
  if (IVectorEditWindow* w = EditWindowOf(Layer()->FirstWindow())) w->FlashSelectedOf(Layer(), CheckInView, FlashNumber);
}

void TCVectorLayer::UnselectAll() {
  if (Layer()) Layer()->UnselectAll();
}

const TDispatchTable& TCVectorLayer::DispatchTable() const {
  // Both interfaces go into one table, so a script reaches the inherited layer members and the
  // vector ones through the same IDispatch.
  return InterfaceDispatchTable<TCVectorLayer, ICompositionLayer, IVectorLayer>();
}

bool TCVectorLayer::GetInterface(const TGUID& iid, void** obj) {
  // The cast selects the IVectorLayer part of the object. It is a virtual base and may lie at
  // another address than this, so a bare this stored through void** could point at the wrong part.
  if (iid == IVectorLayer::IID) {
    *obj = static_cast<IVectorLayer*>(this);
    return true;
  }
  return TCCompositionLayer::GetInterface(iid, obj);
}

}  // namespace tavex
