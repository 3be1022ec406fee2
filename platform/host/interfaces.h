#pragma once
// The host GIS application as the plug-in sees it: abstract automation
// interfaces with their identifiers. The host (tavexgis, or any other host)
// implements them; the plug-in only calls them.
//
// How the plug-in reaches the host: the host calls the exported entry
// TavexSoftPluginInit (plugin_entry.h) with its application object as an
// IUnknown*. The plug-in asks that object for IApplication
// (`ComPtr<IUnknown>(app).As<host::IApplication>()`); every other host
// object (projects, maps, editors, layers, features, actions, menus,
// toolbars, properties) is reached from there. Event subscriptions hand
// the plug-in's sink to Advise and get a 32-bit cookie back, which Unadvise
// takes again; a cookie the host does not know (0 included) is ignored.
//
// Members throw (EHostError or another tavex::Exception) instead of
// returning result codes. Object results may be empty where the comment
// says so. Interfaces derive virtually from IDispatch, so one host object
// has one IUnknown and the late-bound "Caption" of a map item works too.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/automation/dispatch.h"

class QPainter;
class QWidget;

namespace tavex::host {

// A failed host call (unknown index, an action on a deleted object, ...).
TAVEX_EXCEPTION(EHostError, Exception);

class IApplicationEvents;
class IProjectEvents;
class IProjectMapEvents;
class IActionEvents;

class IApplication;
class IProject;
class IProjectMap;
class IMap;
class IMapEditor;
class IMapContainer;
class ILayer;
class IFeature;
class IModelPoint;
class IModelRect;
class IDBInterfaces;
class ICustomSubMode;
class IGraph;

// Named values of an application, a project or a map item. Values are
// variants; reading a missing name gives an empty variant.
class IPropertyCollection : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F001-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t Count() = 0;
  virtual QString Name(int32_t index) = 0;
  virtual bool Exists(const QString& name) = 0;
  virtual TVariant Value(const QString& name) = 0;
  virtual TVariant ValueAt(int32_t index) = 0;
  // Adds the property when it is missing.
  virtual void SetValue(const QString& name, const TVariant& value) = 0;
  // Deleting a missing name does nothing.
  virtual void Delete(const QString& name) = 0;
  virtual void DeleteAt(int32_t index) = 0;
};

// A point in model coordinates; its members in slot order.
#define TAVEX_IMODELPOINT_MEMBERS(M)    \
  M(GET, 0, 1, double, X, ())           \
  M(GET, 1, 2, double, Y, ())           \
  M(PUT, 2, 1, void, X, (double value)) \
  M(PUT, 3, 2, void, Y, (double value))

class IModelPoint : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77704007-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IModelPoint, TAVEX_IMODELPOINT_MEMBERS)
};

// Model coordinates grow upwards: Bottom <= Top.
class IModelRect : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7770400D-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual double Left() = 0;
  virtual double Top() = 0;
  virtual double Right() = 0;
  virtual double Bottom() = 0;
  virtual void SetRect(double left, double top, double right, double bottom) = 0;
  virtual bool Contains(double x, double y) = 0;
};

// A screen position (toolbar positions).
class IPoint : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00E-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t X() = 0;
  virtual int32_t Y() = 0;
};

// Model <-> flat (projected map) coordinates.
class ICoordinateTransformator : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F003-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual ComPtr<IModelPoint> ModelToFlat(IModelPoint* point) = 0;
  virtual ComPtr<IModelPoint> FlatToModel(IModelPoint* point) = 0;
};

// One attribute field of a feature's record or of a shape file's current record.
class IField : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F006-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  // Host field type code (0 integer, 1 colour, 2 text, 14 link text, ...).
  virtual int32_t FieldType() = 0;
  virtual TVariant Value() = 0;
  virtual void SetValue(const TVariant& value) = 0;
  virtual QString Text() = 0;
  virtual void SetText(const QString& text) = 0;
};

// A figure of a map layer.
class IFeature : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711085-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The figure type (feature definition) within its layer.
  virtual int32_t DefID() = 0;
  virtual ComPtr<ILayer> Layer() = 0;
  virtual ComPtr<IModelRect> Bounds() = 0;
  // Field by name, letter case ignored; empty when the record has none.
  virtual ComPtr<IField> FieldByName(const QString& name) = 0;
  // Record editing: Edit, change fields, Post.
  virtual void Edit() = 0;
  virtual void Post() = 0;
  virtual bool Selected() = 0;
  virtual void SetSelected(bool value) = 0;
  // The figure's own link object: HasLink tells whether it has one; Link
  // gives its text and throws EHostError when there is none.
  virtual bool HasLink() = 0;
  virtual QString Link() = 0;
  // False once the figure is deleted from its layer.
  virtual bool Valid() = 0;
  // The figure's vertices in model coordinates (a point has one).
  virtual int32_t VertexCount() = 0;
  virtual ComPtr<IModelPoint> Vertices(int32_t index) = 0;
  // The figure's drawing item in a layer of drawing items (kind 5): it
  // answers some of the item interfaces below; empty in other layers.
  virtual ComPtr<IDispatch> DrawingItem() = 0;
  // The state of the record's data: 2 while an edit is pending (Edit
  // called, Post not yet), 1 otherwise.
  virtual int32_t RecordState() = 0;
  // The marked flag: the view shows a marked figure until it drops its marks.
  virtual bool Marked() = 0;
  virtual void SetMarked(bool value) = 0;
};

// The interfaces of drawing items. Which of them an item answers depends on
// the item; a colour is a TColor ($00BBGGRR).
#define TAVEX_HOST_ITEM_COLOR(Name, Guid)                 \
  class Name : public virtual IDispatch {                 \
   public:                                                \
    static constexpr TGUID IID = Guid;                    \
    virtual int32_t Color() = 0;                          \
    virtual void SetColor(int32_t value) = 0;             \
  };
// Items with a list of four colours, entries 0 to 3.
#define TAVEX_HOST_ITEM_COLOR_LIST(Name, Guid)            \
  class Name : public virtual IDispatch {                 \
   public:                                                \
    static constexpr TGUID IID = Guid;                    \
    virtual int32_t ColorList(int32_t index) = 0;         \
    virtual void SetColorList(int32_t index, int32_t value) = 0; \
  };
TAVEX_HOST_ITEM_COLOR(IItemColor, "{7771401D-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR(IItemFillColor, "{7771408D-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR(IItemLineColor, "{77714021-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR(IItemSymbolColor, "{77714029-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR(IItemTextColor, "{7771402D-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR(IItemFrameColor, "{77714031-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR_LIST(IItemColorList, "{7771401F-170B-11D7-A13A-0050BF5A903A}"_guid)
TAVEX_HOST_ITEM_COLOR_LIST(IItemPartColors, "{77714023-170B-11D7-A13A-0050BF5A903A}"_guid)
#undef TAVEX_HOST_ITEM_COLOR
#undef TAVEX_HOST_ITEM_COLOR_LIST

// The display object of a switching symbol: its colour list, its state
// number (0 off, 1 on, 2 unknown, 3 error) and its text.
class IItemDisplay : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77714017-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t ColorList(int32_t index) = 0;
  virtual void SetColorList(int32_t index, int32_t value) = 0;
  virtual int32_t State() = 0;
  virtual void SetState(int32_t value) = 0;
  virtual QString Text() = 0;
  virtual void SetText(const QString& value) = 0;
};

// An item that measures its distance from a model point.
class IItemDistance : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{C5E0B6A1-2F4D-4C7B-9E31-7A5D2B8E4F10}"_guid;
  virtual double Distance(IModelPoint* point) = 0;
};

// An item that shows a text.
class IItemText : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77714087-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Text() = 0;
  virtual void SetText(const QString& value) = 0;
};

// A thematic renderer of an attribute layer: classes of a field's values,
// each with its legend text and the first colour of its style.
class IRenderer : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F014-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual void SetName(const QString& value) = 0;
  virtual int32_t Kind() = 0;
  virtual bool Active() = 0;
  virtual void SetActive(bool value) = 0;
  // Removes every class.
  virtual void Clear() = 0;
  virtual int32_t ClassCount() = 0;
  // Makes the classes 0 to count - 1, empty.
  virtual void SetClassCount(int32_t count) = 0;
  virtual QString ClassValue(int32_t index) = 0;
  virtual void SetClassValue(int32_t index, const QString& value) = 0;
  virtual QString ClassLegend(int32_t index) = 0;
  virtual void SetClassLegend(int32_t index, const QString& value) = 0;
  virtual int32_t ClassColor(int32_t index) = 0;
  virtual void SetClassColor(int32_t index, int32_t value) = 0;
  virtual QString FieldName() = 0;
  virtual void SetFieldName(const QString& value) = 0;
  // Takes the classes into use.
  virtual void Apply() = 0;
};

// The attribute table of a shape layer: a cursor over its records.
class IShapeFile : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F007-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t FieldCount() = 0;
  virtual QString FieldName(int32_t index) = 0;
  // Letter case ignored; empty when absent. Refers to the current record.
  virtual ComPtr<IField> FieldByName(const QString& name) = 0;
  // Fails (EHostError) when a field of that name exists in any letter case.
  virtual void AddField(const QString& name, int32_t fieldType, int32_t width, int32_t decimals) = 0;
  // Restricts the records to one figure type (-1: all) and goes to the first.
  virtual void Open(int32_t defID) = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() = 0;
  // Makes the first record whose field equals the value current.
  virtual bool Locate(const QString& fieldName, const TVariant& value, bool caseInsensitive, bool partialKey) = 0;
  virtual bool GoToFeature(IFeature* feature) = 0;
  // The figure of the current record; empty at Eof.
  virtual ComPtr<IFeature> Feature() = 0;
  virtual void Edit() = 0;
  virtual void Post() = 0;
  // The shape type code of the shapefile standard: 1 point, 3 polyline,
  // 5 polygon, and the same plus 10 (with Z) or plus 20 (with M).
  virtual int32_t ShapeType() = 0;
};

// Any map layer ("active layer" role): its kind and sequence number.
class ILayer : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711037-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  // Host layer kind: 2 shape file layer, 3 and 5 the other feature layers.
  virtual int32_t Kind() = 0;
  // The layer's sequence number within its map.
  virtual int32_t SeqID() = 0;
  virtual bool Visible() = 0;
};

// A layer of features.
class IFeatureLayer : public virtual ILayer {
 public:
  static constexpr TGUID IID = "{7771103D-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The edit switch; setting it may fail to take (read it back).
  virtual bool Editing() = 0;
  virtual void SetEditing(bool value) = 0;
  virtual bool Modified() = 0;
  virtual void Save() = 0;
  virtual int32_t FeatureCount(int32_t defID) = 0;
  virtual ComPtr<IFeature> Features(int32_t defID, int32_t index) = 0;
  virtual std::vector<ComPtr<IFeature>> FeaturesNear(IModelPoint* point, double tolerance) = 0;
  // The layer's distance from a model point to one of its figures.
  virtual double Distance(IFeature* feature, IModelPoint* point) = 0;
  virtual std::vector<ComPtr<IFeature>> FeaturesIn(IModelRect* rect) = 0;
  // The attribute table; empty for layers without one.
  virtual ComPtr<IShapeFile> ShapeFile() = 0;
  // Fields of the layer's figure definitions.
  virtual int32_t DefFieldCount() = 0;
  virtual QString DefFieldName(int32_t index) = 0;
  virtual void AddDefField(const QString& name, int32_t fieldType, const QString& caption) = 0;
  // The layer's Boolean state (its figures are shown and taken part).
  virtual bool State() = 0;
  // Draws the layer's figures anew (-1: all).
  virtual void Refresh(int32_t what) = 0;
  // The renderers of an attribute layer (none in other layers).
  virtual int32_t RendererCount() = 0;
  virtual ComPtr<IRenderer> Renderers(int32_t index) = 0;
  virtual ComPtr<IRenderer> AddRenderer(int32_t kind) = 0;
};

// A layer group: a layer that holds other layers (groups included), in map order.
class ILayerGroup : public virtual ILayer {
 public:
  static constexpr TGUID IID = "{77711039-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t LayerCount() = 0;
  virtual ComPtr<ILayer> Layers(int32_t index) = 0;
};

// A layer of the host's three-geometry kind: its figure types are points,
// lines and polygons, identified by 1, 2 and 3 times 2^28.
class IThreeGeometryLayer : public virtual ILayer {
 public:
  static constexpr TGUID IID = "{7771103F-170B-11D7-A13A-0050BF5A903A}"_guid;
};

class ILinkedDatabase;
class IDBInterface;

// The structure a database interface holds: groups of element kinds.
class IDBElementKind : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F013-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual int32_t ID() = 0;
};

class IDBGroup : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F012-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual int32_t KindCount() = 0;
  virtual ComPtr<IDBElementKind> Kinds(int32_t index) = 0;
};

class IDBStructure : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F011-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual int32_t GroupCount() = 0;
  virtual ComPtr<IDBGroup> Groups(int32_t index) = 0;
};

// A layer whose figures come from a linked database.
class ILinkedLayer : public virtual ILayer {
 public:
  static constexpr TGUID IID = "{7771104B-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual ComPtr<IDBInterface> DBInterface() = 0;
};

class ILinkedDatabase : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771301C-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  // The two Boolean options before the connection string, index 0 and 1.
  virtual bool Option(int32_t index) = 0;
  virtual void SetOption(int32_t index, bool value) = 0;
  virtual QString ConnectionString() = 0;
  virtual void SetConnectionString(const QString& value) = 0;
};

class IDBInterface : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F010-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual int32_t Count() = 0;
  virtual ComPtr<ILinkedDatabase> Items(int32_t index) = 0;
  virtual ComPtr<ILinkedDatabase> Add() = 0;
  // Empty when the interface holds no structure.
  virtual ComPtr<IDBStructure> Structure() = 0;
};

class IDBInterfaces : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00F-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t Count() = 0;
  virtual ComPtr<IDBInterface> Items(int32_t index) = 0;
  virtual ComPtr<IDBInterface> Add() = 0;
};

class ICustomSubMode : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F005-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual QString Caption() = 0;
  virtual int32_t ImageIndex() = 0;
  virtual void Delete() = 0;
};

// A tool mode of a map container, identified by its name ("OVPower_Data").
class ICustomMapMode : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F004-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual QString Hint() = 0;
  virtual void SetHint(const QString& value) = 0;
  virtual QString LongHint() = 0;
  virtual void SetLongHint(const QString& value) = 0;
  virtual int32_t Cursor() = 0;
  virtual void SetCursor(int32_t value) = 0;
  virtual int32_t ImageIndex() = 0;
  virtual void SetImageIndex(int32_t value) = 0;
  virtual int32_t KeyCode() = 0;
  virtual void SetKeyCode(int32_t value) = 0;
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual int32_t SubModeCount() = 0;
  virtual ComPtr<ICustomSubMode> SubModes(int32_t index) = 0;
  virtual ComPtr<ICustomSubMode> AddSubMode(const QString& caption, int32_t imageIndex, const QString& name) = 0;
  // Removes the mode from its map.
  virtual void Delete() = 0;
};

// The map document: layers and the container modes.
class IMap : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F002-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t LayerCount() = 0;
  virtual ComPtr<ILayer> Layers(int32_t index) = 0;
  // Empty when the map has no layer with that sequence number.
  virtual ComPtr<ILayer> LayerBySeqID(int32_t seqID) = 0;
  virtual int32_t ModeCount() = 0;
  virtual ComPtr<ICustomMapMode> Modes(int32_t index) = 0;
  virtual ComPtr<ICustomMapMode> AddMode(const QString& name) = 0;
  virtual ComPtr<ICoordinateTransformator> Transformator() = 0;
  // Display options by position (0..2).
  virtual int32_t DisplayOption(int32_t index) = 0;
  virtual void SetDisplayOption(int32_t index, int32_t value) = 0;
  virtual ComPtr<IMapContainer> MapContainer() = 0;
};

// The drawing surface of a map window.
class IMapContainer : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711035-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The painter of the paint in progress; null outside a paint.
  virtual QPainter* DC() = 0;
  virtual ComPtr<ICoordinateTransformator> Transformator() = 0;
  // Empty when no mode is current; SetCurrentMode(nullptr) selects none.
  virtual ComPtr<ICustomMapMode> CurrentMode() = 0;
  virtual void SetCurrentMode(ICustomMapMode* mode) = 0;
  virtual void Redraw() = 0;
  virtual int32_t DisplayOption(int32_t index) = 0;
  virtual void SetDisplayOption(int32_t index, int32_t value) = 0;
  // Empty when no layer is active.
  virtual ComPtr<ILayer> ActiveLayer() = 0;
  // A screen distance in pixels as a model distance.
  virtual double ScreenToMapDistance(int32_t pixels) = 0;
  // Called before each tool works on the map.
  virtual void Prepare() = 0;
  // An area of the map by query code (3: the visible area); empty when none.
  virtual ComPtr<IModelRect> Area(int32_t code) = 0;
  virtual void FlashFeature(ILayer* layer, IFeature* feature) = 0;
  // Moves the view so that the model point is in its middle; the scale stays.
  virtual void CenterAt(double x, double y) = 0;
  // Switches the figure at the pixel; true when something changed.
  virtual bool SwitchFeatureAt(ILayer* layer, int32_t x, int32_t y, int32_t state, int32_t flag) = 0;
  // A new empty network graph over this container's map.
  virtual ComPtr<IGraph> NewGraph() = 0;
  // Before renderers change, the object the update after them takes; the
  // update shows the layers' new renderers.
  virtual ComPtr<IDispatch> RenderersObject() = 0;
  virtual void UpdateRenderers(int32_t what, IDispatch* object) = 0;
  // Clears the selection of every layer's figures.
  virtual void ResetSelection() = 0;
  // The model point of the user's last pointing on the map; empty before any.
  virtual ComPtr<IModelPoint> CurrentPoint() = 0;
  // Lets the user pan and zoom the map; returns when the user ends it.
  virtual void PanAndZoom() = 0;
  // Brings the figure into the view and shows it selected.
  virtual void ShowFeature(ILayer* layer, IFeature* feature) = 0;
  // Drops the marks of every figure of the view.
  virtual void DropMarks() = 0;
  // A prompt in the map window's status bar, and its removal.
  virtual void StatusMessage(const QString& text) = 0;
  virtual void StatusMessageClear() = 0;
  // Lets the user pick one point on the map with a click; empty when the
  // user cancels (Esc) or no window shows the map.
  virtual ComPtr<IModelPoint> PickPoint() = 0;
};

// --- The network graph facility ---
//
// A graph joins the features of chosen layers (its sources) into nodes and
// ribs. Each part (node or rib) lists its items, one per feature that formed
// it, and carries a mark, a signed integer that the callers' walks own. The
// parts are numbered from 0 (nodes and ribs apart); a node's ribs and
// neighbours are numbered from 0 too. Walks over large networks use the
// compact arrays of IGraph (or its index members), which make no
// reference-counted calls; the part objects are for the items and the
// searches.

class IGraphNode;
class IGraphRib;

// One feature of a graph part.
class ISourceItem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771E001-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual ComPtr<IFeature> Feature() = 0;
  virtual int32_t DefID() = 0;
  virtual ComPtr<ILayer> Layer() = 0;
  virtual int32_t LayerSeqID() = 0;
  // The drawing item of what the item stands for: the feature's own, or for
  // a piece of a line that the graph cut (at an open switch on the line) an
  // item that colours that piece only; null where the feature has none.
  virtual ComPtr<IDispatch> DrawingItem() = 0;
};

class IGraphPart : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771E002-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The part's number among the nodes or among the ribs.
  virtual int32_t Index() = 0;
  virtual bool IsNode() = 0;
  virtual int32_t Mark() = 0;
  virtual void SetMark(int32_t value) = 0;
  virtual int32_t ItemCount() = 0;
  virtual ComPtr<ISourceItem> Items(int32_t index) = 0;
};

class IGraphNode : public virtual IGraphPart {
 public:
  static constexpr TGUID IID = "{7771E003-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t RibCount() = 0;
  virtual ComPtr<IGraphRib> Ribs(int32_t index) = 0;
  // The node across the rib of the same index.
  virtual ComPtr<IGraphNode> Neighbours(int32_t index) = 0;
};

class IGraphRib : public virtual IGraphPart {
 public:
  static constexpr TGUID IID = "{7771E004-170B-11D7-A13A-0050BF5A903A}"_guid;
  // End 0 or 1.
  virtual ComPtr<IGraphNode> Nodes(int32_t end) = 0;
};

// A layer's features taking part in a graph, and how they join.
// Kinds: 0 and 9 features join the node they touch; 1 lines are ribs,
// points and areas are nodes; 2 as 1 where the condition holds, otherwise
// open; 4 joins every line end touching the feature into one node.
class IGraphSource : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771E005-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t LayerSeqID() = 0;
  virtual int32_t Kind() = 0;
  // "Field=value" with an integer value; empty: always true.
  virtual QString Condition() = 0;
  virtual void SetCondition(const QString& text) = 0;
  // The field the condition reads and the value taken where a feature has
  // none (empty or missing).
  virtual void SetFieldOperation(const QString& fieldName, int32_t defaultValue) = 0;
  // Only features of these DefIDs take part; all when never restricted.
  virtual void RestrictDefIDs(const std::vector<int32_t>& defIDs) = 0;
};

// The parts of a graph as compact arrays (CSR adjacency): node k's ribs and
// the nodes across them are entries NodeRibStart[k] .. NodeRibStart[k + 1] - 1
// of NodeRibs and NodeNeighbours, in the order of the index members; rib r's
// ends are RibNodes[2r] and RibNodes[2r + 1]. The marks are the graph's own:
// writing them is setting them. Valid until the graph is built, cut
// (KeepConnected) or restored again.
struct TGraphArrays {
  std::span<const int32_t> NodeRibStart;  // NodeCount + 1 entries
  std::span<const int32_t> NodeRibs;
  std::span<const int32_t> NodeNeighbours;
  std::span<const int32_t> RibNodes;
  std::span<int32_t> NodeMarks;
  std::span<int32_t> RibMarks;
};

class IGraph : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771E006-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The join distance in model units.
  virtual double Parameter() = 0;
  virtual void SetParameter(double value) = 0;
  // A new source of the layer with that sequence number. Fails (EHostError)
  // for a layer the map does not have or that holds no features.
  virtual ComPtr<IGraphSource> AddSource(int32_t layerSeqID, int32_t kind) = 0;
  // Joins the sources' features into parts anew; marks start at 0. The
  // arguments: the first source to use and the last (-1: up to the end).
  virtual void Build(int32_t firstSource, int32_t lastSource) = 0;
  virtual ComPtr<IApplication> Application() = 0;
  // The map container the graph was made in (its distance conversion gives
  // the searches' join distance); empty once the map is closed.
  virtual ComPtr<IMapContainer> MapContainer() = 0;

  // Index access.
  virtual int32_t NodeCount() = 0;
  virtual int32_t RibCount() = 0;
  virtual int32_t NodeRibCount(int32_t node) = 0;
  virtual int32_t NodeRib(int32_t node, int32_t k) = 0;
  virtual int32_t NodeNeighbour(int32_t node, int32_t k) = 0;
  virtual int32_t RibNode(int32_t rib, int32_t end) = 0;
  virtual int32_t NodeMark(int32_t node) = 0;
  virtual void SetNodeMark(int32_t node, int32_t value) = 0;
  virtual int32_t RibMark(int32_t rib) = 0;
  virtual void SetRibMark(int32_t rib, int32_t value) = 0;
  virtual ComPtr<IGraphNode> Nodes(int32_t index) = 0;
  virtual ComPtr<IGraphRib> Ribs(int32_t index) = 0;
  // The same parts at once, for the walks over large networks.
  virtual TGraphArrays Arrays() = 0;

  // The point searches: the first finds a node whose place or figures lie
  // within the distance of the point, the second a rib; empty when none.
  virtual ComPtr<IGraphPart> NodeAtPoint(double x, double y, double distance) = 0;
  virtual ComPtr<IGraphPart> RibAtPoint(double x, double y, double distance) = 0;
  // Keeps only the parts connected to the part; ribs join through their
  // ends, nodes through their ribs. With throughMarked false a part whose
  // mark equals stopMark is kept but not crossed.
  virtual void KeepConnected(IGraphPart* part, bool throughMarked, int32_t stopMark) = 0;
  // Brings back what KeepConnected left out.
  virtual void Restore() = 0;
  // Flashes the features of every part on the map (colour -1: the host's).
  virtual void Flash(int32_t color, int32_t times, int32_t pause, int32_t flags) = 0;

  // What a walk labelled: the flag and the highest label.
  virtual bool Labelled() = 0;
  virtual void SetLabelled(bool value) = 0;
  virtual int32_t LabelCount() = 0;
  virtual void SetLabelCount(int32_t value) = 0;
};

class IAction : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F008-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual QString Hint() = 0;
  virtual void SetHint(const QString& value) = 0;
  virtual QString Category() = 0;
  virtual void SetCategory(const QString& value) = 0;
  virtual int32_t ImageIndex() = 0;
  virtual void SetImageIndex(int32_t value) = 0;
  virtual bool Checked() = 0;
  virtual void SetChecked(bool value) = 0;
  virtual int32_t GroupIndex() = 0;
  virtual void SetGroupIndex(int32_t value) = 0;
  virtual bool Enabled() = 0;
  virtual void SetEnabled(bool value) = 0;
  // Attaches a handler (its Update and Execute are called); returns the cookie.
  virtual uint32_t Advise(IActionEvents* handler) = 0;
  virtual void Unadvise(uint32_t cookie) = 0;
  // Asks the host to show the action's current state.
  virtual void Refresh() = 0;
  // Triggers the action as the user does (handlers' Execute).
  virtual void Execute() = 0;
};

class IActions : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F009-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t Count() = 0;
  virtual ComPtr<IAction> Items(int32_t index) = 0;
  // Empty when there is no action of that name.
  virtual ComPtr<IAction> Find(const QString& name) = 0;
  // A new action; fails when the name is taken.
  virtual ComPtr<IAction> Add(const QString& name) = 0;
};

// A menu or a menu item; a caption "-" is a separator.
class IMenuItem : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00A-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Name() = 0;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual int32_t Count() = 0;
  virtual ComPtr<IMenuItem> Items(int32_t index) = 0;
  virtual void DeleteItem(int32_t index) = 0;
  // Adds an item at the position (-1 or past the end: at the end).
  virtual ComPtr<IMenuItem> Add(const QString& name, int32_t position) = 0;
  virtual ComPtr<IMenuItem> FindOrAdd(const QString& name, int32_t position) = 0;
  virtual QString ActionName() = 0;
  virtual void SetActionName(const QString& value) = 0;
  virtual int32_t GroupIndex() = 0;
  virtual void SetGroupIndex(int32_t value) = 0;
  virtual bool Checked() = 0;
  virtual void SetChecked(bool value) = 0;
  // Removes the item from its parent.
  virtual void Delete() = 0;
};

// The menu bar of a map window.
class IMenus : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00B-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t Count() = 0;
  virtual ComPtr<IMenuItem> Items(int32_t index) = 0;
  // The top-level menu of that name, added at the position when missing.
  virtual ComPtr<IMenuItem> FindOrAdd(const QString& name, int32_t position) = 0;
};

// Toolbar button kinds.
enum TToolbarButtonKind : int32_t {
  tbkMapCommand = 0,    // a command of the map window, named by an action name
  tbkAppCommand = 1,    // an application command
  tbkSeparator = 4,
  tbkContainerMode = 5  // a container mode given by its name
};

class IToolbarButton : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00D-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual int32_t Kind() = 0;
  virtual QString Name() = 0;
  virtual QString Caption() = 0;
  // A grouped toggle button: both set.
  virtual bool Toggle() = 0;
  virtual void SetToggle(bool value) = 0;
  virtual bool Grouped() = 0;
  virtual void SetGrouped(bool value) = 0;
};

class IUserToolbar : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77705017-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Caption() = 0;
  virtual void SetCaption(const QString& value) = 0;
  virtual ComPtr<IPoint> Position() = 0;
  virtual void SetPosition(int32_t x, int32_t y) = 0;
  virtual bool Visible() = 0;
  virtual void SetVisible(bool value) = 0;
  virtual int32_t ButtonCount() = 0;
  virtual ComPtr<IToolbarButton> Buttons(int32_t index) = 0;
  virtual ComPtr<IToolbarButton> InsertButton(int32_t position, int32_t kind, const QString& name,
                                              const QString& caption, const QString& hint, int32_t imageIndex) = 0;
  virtual void DeleteButton(int32_t index) = 0;
  // Removes the toolbar from its map item.
  virtual void Delete() = 0;
};

class IUserToolbars : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771F00C-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual int32_t Count() = 0;
  virtual ComPtr<IUserToolbar> Items(int32_t index) = 0;
  virtual ComPtr<IUserToolbar> Add() = 0;
};

// A map window.
class IMapEditor : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711075-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual ComPtr<IMap> Map() = 0;
  virtual ComPtr<IMapContainer> MapContainer() = 0;
  virtual ComPtr<IProjectMap> ProjectMap() = 0;
  virtual ComPtr<IActions> Actions() = 0;
  virtual ComPtr<IMenus> Menus() = 0;
  virtual QString StatusText() = 0;
  virtual void SetStatusText(const QString& value) = 0;
  // Shows changes of the container modes.
  virtual void UpdateModes() = 0;
  // Lays the window's toolbars out again.
  virtual void UpdateLayout() = 0;
  // The host application; empty when the window has left it.
  virtual ComPtr<IApplication> Application() = 0;
};

// A folder of project items.
class IProjectFolder : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711019-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual QString Caption() = 0;
  virtual int32_t Count() = 0;
  // A project item: an IProjectFolder, an IProjectMap or something else.
  virtual ComPtr<IDispatch> Items(int32_t index) = 0;
};

// A map item of a project. "Caption" is also reachable late-bound.
class IProjectMap : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771101D-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual uint32_t Advise(IProjectMapEvents* sink) = 0;
  virtual void Unadvise(uint32_t cookie) = 0;
  virtual QString Caption() = 0;
  virtual ComPtr<IPropertyCollection> Properties() = 0;
  virtual ComPtr<IProject> Project() = 0;
  // The map window; empty while the map item is not open.
  virtual ComPtr<IMapEditor> Editor() = 0;
  virtual ComPtr<IUserToolbars> Toolbars() = 0;
  // The map document; empty while the map item is not open.
  virtual ComPtr<IMap> MapDocument() = 0;
};

class IProject : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{77711013-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual uint32_t Advise(IProjectEvents* sink) = 0;
  virtual void Unadvise(uint32_t cookie) = 0;
  virtual QString Caption() = 0;
  virtual int32_t Count() = 0;
  // A project item: an IProjectFolder, an IProjectMap or something else.
  virtual ComPtr<IDispatch> Items(int32_t index) = 0;
  virtual ComPtr<IPropertyCollection> Properties() = 0;
  virtual ComPtr<IApplication> Application() = 0;
  virtual ComPtr<IDBInterfaces> DBInterfaces() = 0;
};

class IApplication : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{7771108D-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual uint32_t Advise(IApplicationEvents* sink) = 0;
  virtual void Unadvise(uint32_t cookie) = 0;
  virtual int32_t ProjectCount() = 0;
  virtual ComPtr<IProject> Projects(int32_t index) = 0;
  // Each of these may be empty.
  virtual ComPtr<IProject> ActiveProject() = 0;
  virtual ComPtr<IMap> ActiveMap() = 0;
  virtual ComPtr<IMapContainer> ActiveMapContainer() = 0;
  virtual ComPtr<IMapEditor> ActiveMapEditor() = 0;
  virtual ComPtr<ILayer> ActiveLayer() = 0;
  virtual ComPtr<IPropertyCollection> Properties() = 0;
  // Lays the main window out again (-1: everything).
  virtual void RecalcLayout(int32_t what) = 0;
  // A message box of the host; the result is the button pressed.
  virtual int32_t MessageBox(const QString& text, const QString& caption, int32_t flags) = 0;
  // The host's progress indicator.
  virtual void ProgressStart(const QString& caption, int32_t total) = 0;
  virtual void ProgressStep() = 0;
  // Sets the position within the range.
  virtual void ProgressPosition(int32_t position) = 0;
  virtual void ProgressEnd() = 0;
  // The host's main window, parent of the plug-in's dialogs; null when headless.
  virtual QWidget* MainWindow() = 0;
};

}  // namespace tavex::host
