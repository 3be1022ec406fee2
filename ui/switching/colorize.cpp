/*
 * Paints the map by a graph of its figures, in which the nodes and ribs carry integer marks. A
 * colouring builds or traces that graph, lets the dialog settle the working colour table, and then
 * paints the items of the graph's parts, nodes before ribs. In the feeder colourings the mark is
 * itself the table entry and the label, while the voltage colouring first translates it into a
 * class. A figure takes a colour or a label depending on the kind of its layer, so both travel
 * together down to the single item. The table is read only after the dialog has returned, and
 * local guards redraw the map when their scope ends.
 */
#include "ui/switching/colorize.h"

#include <QSet>
#include <QStringList>
#include <vector>

#include "db/module/work_module.h"
#include "db/types/type_codes.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/map/feature_links.h"
#include "plugin/map/map_tools.h"
#include "ui/switching/colour_paint_form.h"
#include "ui/switching/colour_tables.h"
#include "ui/switching/graph_support.h"
#include "ui/switching/network_graph.h"

namespace tavex {

namespace {


// Negative labels fall back as well: with a table of 3 entries, label 2 gives entry 2, while 3 and
// -1 both give entry 0. An empty table gives colour 0.
TColor Entry(const TColorTable& table, int32_t label) {
  if (label >= 0 && size_t(label) < table.size()) return table[size_t(label)];
  return table.empty() ? 0 : table[0];  // a label past the table: the colour of entry 0
}

int32_t LayerKindOf(host::ILayer* layer) { return layer ? layer->Kind() : -1; }

// Every item of a part with the entry and label of its mark.
void PaintPart(host::IGraphPart* part, TColor colour, int32_t label) {
  for (int32_t k = 0, n = part->ItemCount(); k < n; ++k) PaintGraphItem(part->Items(k).get(), colour, label);
}

void RedrawContainer(host::IMapEditor* editor) {
  if (ComPtr<host::IMapContainer> container = editor->MapContainer()) container->Redraw();
}

// A colouring shows the whole net's state: a figure left selected (by a find
// or a click long before) would be drawn in the selection's red over it.
void DropSelection(host::IMapEditor* editor) {
  if (ComPtr<host::IMapContainer> container = editor->MapContainer()) container->ResetSelection();
}

// Every configured figure back to entry 0 (drawing layers, per figure type)
// or label 0 (attribute layers, all their figures).
void ResetConfiguredLayers(IPowerInfoSystem* info, host::IMapEditor* editor, TColor colour) {
  // Runs over the map's settings, not over its layers: a layer without settings is left alone, and
  // so is a configured layer that the map does not have.
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  ComPtr<host::IMap> map = editor->Map();
  if (!settings || !map) return;
  for (int32_t l = 0, nl = settings->LayerCount(); l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    ComPtr<host::ILayer> any = map->LayerBySeqID(ls->SeqID());
    ComPtr<host::IFeatureLayer> layer = any ? any.As<host::IFeatureLayer>() : nullptr;
    if (!layer) continue;
    if (layer->Kind() == 5) {
      // Only the figure types listed in the layer's settings are reset here; figures of other
      // types on the same layer keep their colours.
      for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
        const int32_t def = ls->FeatureSettings(f)->DefID();
        for (int32_t k = 0, nk = layer->FeatureCount(def); k < nk; ++k)
          if (ComPtr<IDispatch> item = layer->Features(def, k)->DrawingItem()) PaintDrawingItem(item.get(), colour);
      }
    } else if (layer->Kind() == kAttributeLayerKind) {
      ComPtr<host::IShapeFile> records = layer->ShapeFile();
      if (!records) continue;
      records->Open(-1);
      for (records->First(); !records->Eof(); records->Next()) {
        ComPtr<host::IFeature> feature = records->Feature();
        ComPtr<host::IField> field = feature ? feature->FieldByName(QStringLiteral("_COLOR")) : nullptr;
        if (!field) continue;
        feature->Edit();
        field->SetValue(TVariant(int32_t(0)));
        feature->Post();
      }
    }
  }
}

// The marks as labels: every node, then every rib, skipping marks below 0.
void PaintByMarks(host::IGraph* graph, const TColorTable& table) {
  // A part with a negative mark keeps whatever colour it had. In ColorizeFeeders that is the entry
  // 0 just given by ResetConfiguredLayers, if its layer is configured.
  for (int32_t i = 0, n = graph->NodeCount(); i < n; ++i) {
    const int32_t m = graph->NodeMark(i);
    if (m >= 0) PaintPart(graph->Nodes(i).get(), Entry(table, m), m);
  }
  for (int32_t i = 0, n = graph->RibCount(); i < n; ++i) {
    const int32_t m = graph->RibMark(i);
    if (m >= 0) PaintPart(graph->Ribs(i).get(), Entry(table, m), m);
  }
}

// The colour list entries of the transformer symbols from the voltage
// classes of the parts at their vertices.
void PaintTransformerSymbols(IPowerInfoSystem* info, host::IMapEditor* editor, host::IGraph* graph,
                             const std::vector<int32_t>& unoms, const TColorTable& table) {
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  ComPtr<host::IMap> map = editor->Map();
  ComPtr<host::IMapContainer> container = editor->MapContainer();
  if (!settings || !map || !container) return;
  // The joining tolerance is set in screen pixels, so its length in map units follows the current
  // scale of the view.
  const double distance = container->ScreenToMapDistance(kJoinPixels);
  // The voltage class at one vertex of a symbol, found through the graph node there. With unoms
  // {0, 4, 7}, a node marked 2 gives class 7 and one marked 3 gives 0. A vertex the figure lacks
  // gives 0, and a point with no node is treated as mark 0.
  auto classAt = [&](host::IFeature* feature, int32_t vertex) {
    if (vertex >= feature->VertexCount()) return 0;
    ComPtr<host::IModelPoint> p = feature->Vertices(vertex);
    ComPtr<host::IGraphPart> part = graph->NodeAtPoint(p->X(), p->Y(), distance);
    const int32_t mark = part ? part->Mark() : 0;
    return mark >= 0 && size_t(mark) < unoms.size() ? unoms[size_t(mark)] : 0;
  };
  for (int32_t l = 0, nl = settings->LayerCount(); l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    ComPtr<host::ILayer> any = map->LayerBySeqID(ls->SeqID());
    ComPtr<host::IFeatureLayer> layer = any ? any.As<host::IFeatureLayer>() : nullptr;
    if (!layer || layer->Kind() != 5) continue;  // symbols are drawing items
    for (int32_t f = 0, nf = ls->FeaturesCount(); f < nf; ++f) {
      ComPtr<IFeatureSetting> fs = ls->FeatureSettings(f);
      std::vector<std::pair<int32_t, int32_t>> entries;  // (list entry, vertex)
      // A symbol joins parts of different classes, so each vertex colours its own list entry. With
      // two windings, vertex 0 goes to entry 1 and vertex 1 to entry 3, leaving entry 2 alone; the
      // other kinds use entries 1 to 3 for vertices 0 to 2. The two-winding test comes first and
      // wins for a type that supports both.
      if (fs->SupportsObjectType(ObjectKindNumber(potTransformer2W)))
        entries = {{1, 0}, {3, 1}};
      else if (fs->SupportsObjectType(ObjectKindNumber(potTransformer3W)) ||
               fs->SupportsObjectType(ObjectKindNumber(potTransformerSW)) ||
               fs->SupportsObjectType(ObjectKindNumber(potAutoTransformer)))
        entries = {{1, 0}, {2, 1}, {3, 2}};
      else
        continue;
      for (int32_t k = 0, nk = layer->FeatureCount(fs->DefID()); k < nk; ++k) {
        ComPtr<host::IFeature> feature = layer->Features(fs->DefID(), k);
        ComPtr<IDispatch> item = feature->DrawingItem();
        ComPtr<host::IItemDisplay> display = item ? ComPtr<IUnknown>(item).As<host::IItemDisplay>() : nullptr;
        if (!display) continue;
        for (auto [entry, vertex] : entries) {
          const int32_t c = classAt(feature.get(), vertex);
          // Class 0 is painted only while ColorUnconnectedUnom() is set, so a terminal of unknown
          // class can keep its former colour.
          if (c > 0 || (c == 0 && ColorUnconnectedUnom())) display->SetColorList(entry, Entry(table, c));
        }
      }
    }
  }
}

// The tracing under the hourglass, then the feeder dialog over what it
// traced: false when nothing was traced or the dialog was cancelled.
template <class Trace>
bool TraceAndAsk(IPowerInfoSystem* info, host::IMapEditor* editor, bool showDialog, ComPtr<host::IGraph>& graph,
                 TFeederNames& names, bool& updateConsumers, Trace&& trace) {
  {
    // The inner block ends the hourglass before the dialog opens. The trace takes no arguments: it
    // fills the caller's own graph and names, which must be the same objects that are passed here
    // by reference.
    ui::THourglass hourglass;
    trace();
  }
  return graph && ShowFeederColorDialog(info, editor, graph.get(), names, showDialog, updateConsumers);
}

}  // namespace

// The order of the tests matters, because an item offering several of these interfaces is coloured
// through the first one only. An item with none of them stays as it is.
void PaintDrawingItem(IDispatch* Item, TColor Colour) {
  if (!Item) return;
  ComPtr<IUnknown> item(Item);
  if (auto i = item.As<host::IItemColor>()) {
    i->SetColor(Colour);
  } else if (auto f = item.As<host::IItemFillColor>()) {
    f->SetColor(Colour);
  } else if (auto d = item.As<host::IItemDisplay>()) {
    // Entries 0 to 3 all take the colour, including those that PaintTransformerSymbols sets per
    // terminal, so that function has to run after this one.
    for (int32_t k = 0; k < 4; ++k) d->SetColorList(k, Colour);
  } else if (auto l = item.As<host::IItemColorList>()) {
    l->SetColorList(0, Colour);
  }
}

// Only one of Colour and Label is used, depending on the layer's kind. Items without a feature,
// and those on layers of other kinds or on none, are left untouched.
void PaintGraphItem(host::ISourceItem* Item, TColor Colour, int32_t Label) {
  if (!Item) return;
  ComPtr<host::IFeature> feature = Item->Feature();
  if (!feature) return;
  const int32_t kind = LayerKindOf(Item->Layer().get());
  if (kind == 5) {
    // The item's own drawing item: a piece of a line cut at an open switch
    // takes the colour over that piece only.
    if (ComPtr<IDispatch> drawing = Item->DrawingItem()) PaintDrawingItem(drawing.get(), Colour);
  } else if (kind == kAttributeLayerKind) {
    ComPtr<host::IField> field = feature->FieldByName(QStringLiteral("_COLOR"));
    // Tested before Edit, so a record without the field is never put into editing.
    if (!field) return;
    feature->Edit();
    field->SetValue(TVariant(Label));
    feature->Post();
  }
}

void ColorizeUnom(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  if (!InfoSystem || !Editor) return;
  ui::THourglass hourglass;
  ComPtr<host::IGraph> graph;
  BuildNetworkGraph(InfoSystem, Editor, true, true, graph);
  if (!graph) return;
  // The marks set here are component numbers, and they index the unoms filled next, so the
  // labelling has to come first.
  LabelComponents(graph.get());
  std::vector<int32_t> unoms;
  GetComponentUnoms(InfoSystem, graph.get(), unoms);
  // Declared before the dialog so that the map is redrawn on cancel too, though nothing has been
  // painted then.
  struct TRedraw {
    host::IMapEditor* Editor;
    ~TRedraw() { RedrawContainer(Editor); }
  } redraw{Editor};
  if (!ShowUnomColorDialog(InfoSystem, Editor)) return;
  DropSelection(Editor);
  const TColorTable table = WorkingColorTable();
  auto paint = [&](host::IGraphPart* part, int32_t mark) {
    // From component to class: with unoms {0, 3}, a part marked 1 has class 3 and is painted with
    // entry 3 and label 3. A mark outside the list counts as class 0.
    const int32_t c = mark >= 0 && size_t(mark) < unoms.size() ? unoms[size_t(mark)] : 0;
    if (c > 0 || ColorUnconnectedUnom()) PaintPart(part, Entry(table, c), c);
  };
  for (int32_t i = 0, n = graph->NodeCount(); i < n; ++i) paint(graph->Nodes(i).get(), graph->NodeMark(i));
  for (int32_t i = 0, n = graph->RibCount(); i < n; ++i) paint(graph->Ribs(i).get(), graph->RibMark(i));
  // Must come last: the symbols may themselves be items of the graph, and painting those parts
  // afterwards would put one colour over all their terminals.
  PaintTransformerSymbols(InfoSystem, Editor, graph.get(), unoms, table);
}

void ColorizeFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) {
  if (!InfoSystem || !Editor) return;
  TFeederNames names;
  ComPtr<host::IGraph> graph;
  bool updateConsumers = false;
  if (!TraceAndAsk(InfoSystem, Editor, ShowDialog, graph, names, updateConsumers, [&] {
        TraceSources(InfoSystem, Editor, false, graph, names);
      }))
    return;
  // Declared after the dialog, so a cancelled colouring returns without a redraw.
  struct TRedraw {
    host::IMapEditor* Editor;
    ~TRedraw() { RedrawContainer(Editor); }
  } redraw{Editor};
  const TColorTable table = WorkingColorTable();
  DropSelection(Editor);
  // The reset comes before the marks are painted. Figures that the graph does not reach, or no
  // longer reaches since the last colouring, thus end with entry 0 and not with an old feeder's
  // colour.
  ResetConfiguredLayers(InfoSystem, Editor, Entry(table, 0));
  PaintByMarks(graph.get(), table);
}

void ColorizeSubstationFeeders(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, bool ShowDialog) {
  if (!InfoSystem || !Editor) return;
  TFeederNames names;
  ComPtr<host::IGraph> graph;
  bool updateConsumers = false;
  if (!TraceAndAsk(InfoSystem, Editor, ShowDialog, graph, names, updateConsumers,
                   [&] { TraceSubstationFeeders(InfoSystem, Editor, graph, names); }))
    return;
  // The consumers' links, each once, with the cell of the feeder that
  // reached it first.
  QList<TConsumerFeeder> consumers;
  // Holds the links already taken. A consumer drawn in the regions of marks 1 and 2 stays with
  // whichever node comes first in the graph's order, and the later one is skipped.
  QSet<QString> listed;
  {
    // This block makes the redraw happen before the consumers' window is opened below. In the
    // scope of the function the guard would run only after that call had returned.
    struct TRedraw {
      host::IMapEditor* Editor;
      ~TRedraw() { RedrawContainer(Editor); }
    } redraw{Editor};
    const TColorTable table = WorkingColorTable();
    DropSelection(Editor);
  ResetConfiguredLayers(InfoSystem, Editor, Entry(table, 0));
    TSettingCache settings(InfoSystem);
    for (int32_t i = 0, n = graph->NodeCount(); i < n; ++i) {
      const int32_t m = graph->NodeMark(i);
      if (m < 0) continue;
      ComPtr<host::IGraphNode> node = graph->Nodes(i);
      PaintPart(node.get(), Entry(table, m), m);
      // Marks count feeders from 1 and names from 0, so mark 1 belongs to names[0]. Mark 0 is the
      // unsupplied region: it is painted above but gives no consumers.
      if (m == 0 || size_t(m) > names.size()) continue;
      for (int32_t k = 0, nk = node->ItemCount(); k < nk; ++k) {
        ComPtr<host::ISourceItem> item = node->Items(k);
        bool consumer = false;
        try {
          consumer = settings.Supports(item.get(), potConsumer);
        } catch (const Exception&) {
          consumer = false;  // a setting that cannot be read counts as no consumer
        }
        if (!consumer) continue;
        const QString link = GetFeatureLink(item->Feature().get());
        if (link.isEmpty() || listed.contains(link)) continue;
        listed.insert(link);
        consumers.push_back({link, names[size_t(m) - 1].ObjectID});
      }
    }
    for (int32_t i = 0, n = graph->RibCount(); i < n; ++i) {
      const int32_t m = graph->RibMark(i);
      PaintPart(graph->Ribs(i).get(), Entry(table, m), m);
    }
    // Storing depends on the dialog's choice, but the list is collected and shown either way.
    if (updateConsumers) StoreConsumerSources(InfoSystem, consumers);
  }
  if (!consumers.isEmpty()) InventoryWindows().ShowConsumersInventory(InfoSystem, consumers);
}

void ColorizeUndescribed(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  SelectUndescribedOnMap(InfoSystem, Editor);
}

void StoreConsumerSources(IPowerInfoSystem* InfoSystem, const QList<TConsumerFeeder>& Consumers) {
  // The cells' GUIDs are read once each.
  QHash<int32_t, QString> cellGUIDs;
  for (const TConsumerFeeder& c : Consumers) {
    auto it = cellGUIDs.find(c.CellID);
    if (it == cellGUIDs.end()) {
      // A cell that cannot be found is cached with an empty GUID, so it is looked up once and its
      // consumers keep the source they have.
      ComPtr<IPowerObject> cell = InfoSystem->ObjectByID(c.CellID);
      it = cellGUIDs.insert(c.CellID, cell ? cell->GUID() : QString());
    }
    if (it->isEmpty()) continue;
    ComPtr<IPowerObject> object = InfoSystem->ObjectByGUID(c.Link);
    // A link that leads to no object, or to one that is not a consumer, is passed over and the
    // rest of the list still goes through.
    ComPtr<IPowerConsumer> consumer = object ? object.As<IPowerConsumer>() : nullptr;
    if (!consumer) continue;
    // The source is set through the consumer interface and saved through the object it was
    // obtained from, one Post for each consumer.
    consumer->SetSourceGUID(*it);
    object->Post();
  }
}

}  // namespace tavex
