/*
 * Works out which two supports each span of an overhead line lies between and stores them.
 * LoadSpans reads the spans, TSpanChoiceForm asks for the first one and the tolerance, and
 * AddSources feeds the map's figures into a graph whose nodes are read as supports and whose ribs
 * are read as spans. Figures and database objects are matched by comparing a figure's link text
 * with an object's GUID. CalculateLineTopology finishes its checks and the whole walk in memory
 * before WriteSpanEnds runs, so a refusal stops before any support is written. In the working data
 * 0 means no support or no span, and -1 means no node.
 */
#include "ui/cards/lines/line_topology.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "controls/edits/numeric_edits.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/automation/guid.h"
#include "platform/data/errors.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "plugin/map/feature_links.h"
#include "ui/cards/base/card_face.h"

namespace tavex {

namespace {

// Appended to the reason of a refusal, hence the line break it starts with.
const QString kCannot = QStringLiteral("\nНевозможно просчитать топологию. ");

void Refuse(const QString& Text) { ui::MessageDlg(Text, ui::mtError, ui::mbOKOnly); }

// The new supports of one span; 0 means none and is written as NULL. A span may occur once in a
// list, because WriteSpanEnds compares the number of rows updated with the number of entries.
struct TSpanEnds {
  int32_t Id;
  int32_t Support1;
  int32_t Support2;
};

// What a span's save writes when only its supports changed, for a batch of
// spans at a time: the supports in its row and the audit row of its object.
// A span gone meanwhile fails the batch, as its save would.
void WriteSpanEnds(const std::vector<TSpanEnds>& Spans, size_t BatchSize = 500) {
  // The cast gives the NULL a type. In PostgreSQL a CASE whose branches are all bare NULLs
  // resolves to text, which an integer column does not accept.
  auto key = [](int32_t Id) { return Id > 0 ? QString::number(Id) : QStringLiteral("CAST(NULL AS INTEGER)"); };
  // An empty list would otherwise produce "IN ()", which is not valid SQL. This happens when a
  // recalculation changes nothing.
  if (Spans.empty()) return;
  {
    // The spans' objects first, by depth then key as every writer of many
    // objects takes them: a span's card saving meanwhile holds its object
    // and then writes its row, so writing the rows first would wait for the
    // card while holding the row the card waits for.
    QStringList all;
    for (const TSpanEnds& span : Spans) all << QString::number(span.Id);
    LockObjectRowsOf(QStringLiteral("SELECT Код_объекта FROM Objects WHERE Код_объекта IN (") +
                     all.join(QLatin1Char(',')) + QLatin1Char(')'));
  }
  // With 1200 spans and the default size the batches are 0-499, 500-999 and 1000-1199. The objects
  // of all batches are already locked above, before the first row is written.
  for (size_t from = 0; from < Spans.size(); from += BatchSize) {
    const size_t to = std::min(Spans.size(), from + BatchSize);
    QStringList ids;
    QString first, second;
    // Builds one CASE branch per span for each column, so a single UPDATE gives every row its own
    // values: span 7 between supports 3 and 4 adds " WHEN 7 THEN 3" to the first and " WHEN 7 THEN
    // 4" to the second.
    for (size_t i = from; i < to; ++i) {
      const QString id = QString::number(Spans[i].Id);
      ids << id;
      first += QStringLiteral(" WHEN ") + id + QStringLiteral(" THEN ") + key(Spans[i].Support1);
      second += QStringLiteral(" WHEN ") + id + QStringLiteral(" THEN ") + key(Spans[i].Support2);
    }
    const QString list = ids.join(QLatin1Char(','));
    const int written = ExecRows(QStringLiteral("UPDATE Пролет SET Код_опоры_1 = CASE Код_пролета") + first +
                                 QStringLiteral(" END,\rКод_опоры_2 = CASE Код_пролета") + second +
                                 QStringLiteral(" END\rWHERE Код_пролета IN (") + list + QLatin1Char(')'));
    if (written != int(to - from))
      throw EDatabaseError(QStringLiteral("Пролеты линии не найдены: их удалили, пока топология сохранялась"));
    WriteAuditRows(QStringLiteral("Объект"),
                   QStringLiteral("SELECT Код_объекта AS id FROM Objects WHERE Код_объекта IN (") + list +
                       QLatin1Char(')'));
  }
}

// The spans the statement's condition selects, read in one statement: what
// the calculation needs of each (name, GUID, supports, owner's type). A span
// without its row counts as absent, as its load would make it.
QList<TLineSpan> LoadSpans(const QString& Condition) {
  // The order by object key fixes the order of the choices in the dialog. An owner is optional
  // (LEFT JOIN): a span without one gets potUnknown. NULL supports are read as 0, the same value
  // the walk uses for a node without a support, so the two compare equal.
  QList<TLineSpan> spans;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT o.Код_объекта, o.Наименование, o.GUID, p.Код_опоры_1, p.Код_опоры_2, "
                             "w.Код_типа_объекта\rFROM Объект o\rJOIN Пролет p ON p.Код_пролета = o.Код_объекта\r"
                             "LEFT JOIN Объект w ON w.Код_объекта = o.Код_объекта_владельца\rWHERE ") +
                  Condition +
                  QStringLiteral("\rAND o.Код_типа_объекта = %1\rORDER BY o.Код_объекта").arg(ObjectKindNumber(potAirSpan)));
  for (; !q.Eof(); q.Next()) {
    TLineSpan span;
    span.Id = q.Fields(0).AsInteger();
    span.Name = q.Fields(1).AsString();
    // The GUID as the object model gives it.
    const QString guid = q.Fields(2).AsString();
    TGUID parsed;
    // The GUID is later compared as text with the links of figures, so one that parses is put into
    // the form GUIDToString gives. Text that does not parse is kept as it is.
    span.GUID = guid.isEmpty() ? GUIDToString(TGUID()) : TryStringToGUID(guid, parsed) ? GUIDToString(parsed) : guid;
    span.Support1 = q.Fields(3).IsNull() ? 0 : q.Fields(3).AsInteger();
    span.Support2 = q.Fields(4).IsNull() ? 0 : q.Fields(4).AsInteger();
    span.OwnerType = q.Fields(5).IsNull() ? potUnknown : RowObjectKind(q.Fields(5).AsInteger());
    spans << span;
  }
  return spans;
}

// The supports among the figures' links, by link text: one query per
// chunk of links, not one per figure.
QHash<QString, int32_t> SupportsByLink(const QStringList& Links) {
  // Links without a support are simply missing from the result. The keys are the GUIDs as stored,
  // and callers look them up by exact text.
  QHash<QString, int32_t> supports;
  constexpr int kChunk = 500;
  for (int from = 0; from < Links.size(); from += kChunk) {
    QStringList names;
    QList<TSQLParameter> parameters;
    for (int i = from; i < std::min<int>(from + kChunk, Links.size()); ++i) {
      // Parameter names restart with each chunk: link 500 is L0 of the second query.
      names << QStringLiteral(":L%1").arg(i - from);
      parameters.append({QStringLiteral("L%1").arg(i - from), Links[i]});
    }
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Код_объекта, GUID FROM Объект WHERE Код_типа_объекта = %1 AND GUID IN (")
                     .arg(ObjectKindNumber(potSupport)) +
                 names.join(QLatin1Char(',')) + QLatin1Char(')'),
             parameters);
    for (; !q.Eof(); q.Next()) supports.insert(q.Fields(1).AsString(), q.Fields(0).AsInteger());
  }
  return supports;
}

// Adds the layers of the active settings that carry Type as graph sources
// of that kind, restricted to the figure types set up for it.
void AddSources(IMapSettings* Settings, host::IGraph* Graph, PowerObjectTypesConstants Type, int32_t Kind) {
  for (int32_t i = 0; i < Settings->LayerCount(); ++i) {
    ComPtr<ILayerSetting> layer = Settings->LayerSettings(i);
    // Both the layer and the figure type must accept the object type. A layer that accepts it but
    // has no such figure type adds no source.
    if (!layer || !layer->SupportsObjectType(ObjectKindNumber(Type))) continue;
    std::vector<int32_t> defs;
    for (int32_t f = 0; f < layer->FeaturesCount(); ++f) {
      ComPtr<IFeatureSetting> feature = layer->FeatureSettings(f);
      if (feature && feature->SupportsObjectType(ObjectKindNumber(Type))) defs.push_back(feature->DefID());
    }
    if (defs.empty()) continue;
    Graph->AddSource(layer->SeqID(), Kind)->RestrictDefIDs(defs);
  }
}

// The first link that is not empty among the figures of a graph part. An absent part, or one whose
// figures carry no link, gives an empty string.
QString FirstLink(host::IGraphPart* Part) {
  for (int32_t i = 0; Part && i < Part->ItemCount(); ++i)
    if (ComPtr<host::ISourceItem> item = Part->Items(i))
      if (ComPtr<host::IFeature> feature = item->Feature()) {
        const QString link = GetFeatureLink(feature.get());
        if (!link.isEmpty()) return link;
      }
  return QString();
}

// Keeps empty links too; the caller drops them before it queries the supports.
QStringList AllLinks(host::IGraphPart* Part) {
  QStringList links;
  for (int32_t i = 0; Part && i < Part->ItemCount(); ++i)
    if (ComPtr<host::ISourceItem> item = Part->Items(i))
      if (ComPtr<host::IFeature> feature = item->Feature()) links << GetFeatureLink(feature.get());
  return links;
}

}  // namespace

// The thresholds are tested from the highest down, so the first match decides: 110 kV fails 220,
// passes 35 and gives 2 m, while 0.4 kV falls through to 0.5 m.
double DefaultTopologyTolerance(PowerObjectTypesConstants LineType) {
  // By the line's voltage, so every line kind has one; no line, no tolerance.
  const double kv = LineKindKV(LineType);
  if (kv >= 220) return 4;
  if (kv >= 35) return 2;
  if (kv >= 3) return 1;
  return kv > 0 ? 0.5 : 0;
}

// The factor multiplies a length in metres: 2 m on a map with code 3 are 200 units. Other codes,
// including the 0 passed when the map has no properties, count as metres.
double MapUnitsPerMetre(int32_t UnitCode) {
  switch (UnitCode) {
    case 2:
      return 1000;
    case 3:
      return 100;
    case 5:
      return 0.001;
    default:
      return 1;
  }
}

TSpanChoiceForm::TSpanChoiceForm(const QList<TLineSpan>& Spans, double Tolerance, QWidget* Parent)
    : QDialog(Parent), FSpans(Spans) {
  setObjectName(QStringLiteral("SpanChoiceForm"));
  setWindowTitle(QStringLiteral("Параметры расчета топологии ВЛ"));
  setMinimumSize(317, 144);
  setMaximumSize(327, 154);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  FSpanEdit = new QComboBox(this);
  FSpanEdit->setObjectName(QStringLiteral("SpanEdit"));
  // This entry takes position 0, so a span's position in the box is its index in FSpans plus one.
  // SpanIndex depends on that shift.
  FSpanEdit->addItem(QStringLiteral("<не задано>"));
  for (const TLineSpan& span : Spans) FSpanEdit->addItem(span.Name);
  AddFormRow(grid, QStringLiteral("Выберите первый пролет ВЛ:"), FSpanEdit);
  FDelta = new TFloatEdit(this);
  FDelta->setObjectName(QStringLiteral("GraphDeltaEdit"));
  FDelta->SetValue(Tolerance);
  AddFormRow(grid, QStringLiteral("Точность соединения элементов, м:"), FDelta);
  layout->addLayout(grid);
  FSublines = new QCheckBox(QStringLiteral("Рассчитать топологию для ответвлений"), this);
  FSublines->setObjectName(QStringLiteral("IncludeSublinesCheck"));
  layout->addWidget(FSublines);
  AddDialogButtons(this, layout, QStringLiteral("ОК"));
  // The icon of the first span's owner's type.
  if (!Spans.isEmpty() && ObjectKindNumber(Spans.first().OwnerType) > 0)
    setWindowIcon(
        QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(GetObjectTypeImageIndex(Spans.first().OwnerType)))));
  // The window's state and position are kept between showings.
  auto* storage = new TStorage(this);
  storage->SetSection(QStringLiteral("TSpanChoiceForm"));
}

int TSpanChoiceForm::SpanIndex() const {
  // Position 3 in the box is span 2; position 0 gives -1, and an empty selection (-1) gives -2,
  // which is also returned as -1.
  const int index = FSpanEdit->currentIndex() - 1;
  return index >= 0 && index < FSpans.size() ? index : -1;
}

// Returning without the base call keeps the dialog open, so the user can choose a span and press
// OK again.
void TSpanChoiceForm::accept() {
  if (SpanIndex() < 0) {
    Refuse(QStringLiteral("Необходимо указать пролет, являющийся первым в линии!"));
    return;
  }
  QDialog::accept();
}

void CalculateLineTopology(IPowerObject* Line) {
  auto* line = dynamic_cast<IPowerLine*>(Line);
  ComPtr<IPowerInfoSystem> info = Line ? Line->InfoSystem() : ComPtr<IPowerInfoSystem>();
  // Without a power line, its system or an open map editor nothing is done and no message is
  // shown.
  if (!line || !info || !CurrentMapEditor) return;
  line->RecomputeParams();
  ComPtr<IMapSettings> settings = info->ActiveMapSettings();
  if (!settings) return;
  // AddSources reads the layers from these settings, so they are refreshed from the map before the
  // graph is set up.
  settings->ReadSettingsFromMap();

  const auto dialect = SQLDialect();
  // When no dialect is available, the PostgreSQL one supplies the function prefix and the boolean
  // literal used in the conditions.
  const TSQLDialect d = dialect ? *dialect : DialectFor(kPostgreSQL);
  const QString lineId = QString::number(Line->Id());
  QList<TLineSpan> spans = LoadSpans(d.SQLFuncSchema + QStringLiteral("GetOwnerLine(o.Код_объекта) = ") + lineId);
  if (spans.isEmpty()) return Refuse(QStringLiteral("В линии отсутствуют пролеты!\n") + kCannot);

  // A copy, not a reference: the list may grow by the branches' spans below, and growing can move
  // its elements.
  TLineSpan first;
  double tolerance = 0;
  bool sublines = false;
  {
    TSpanChoiceForm form(spans, DefaultTopologyTolerance(Line->ObjectTypeID()));
    if (ui::ShowModal(form) != QDialog::Accepted) return;
    if (form.SpanIndex() < 0) return;
    first = spans[form.SpanIndex()];
    tolerance = form.GraphDeltaEdit()->Value();
    sublines = form.IncludeSublinesCheck()->isChecked();
  }
  // Added after the dialog, so the first span is chosen among the line's own spans, while the
  // branches' spans go through the same checks and the same walk.
  if (sublines)
    spans += LoadSpans(d.SQLFuncSchema + QStringLiteral("BelongsToObjEx(o.Код_объекта, ") + lineId +
                       QStringLiteral(", %1) = ").arg(ObjectKindNumber(potSubStation)) + d.SQLTrue);

  ComPtr<host::IProjectMap> projectMap = CurrentMapEditor->ProjectMap();
  ComPtr<host::IPropertyCollection> props = projectMap ? projectMap->Properties() : nullptr;
  const int32_t unit = props ? props->Value(QStringLiteral("CoordUnit")).ToInteger() : 0;
  ComPtr<host::IMapContainer> container = CurrentMapEditor->MapContainer();
  if (!container) return;
  ComPtr<host::IGraph> graph = container->NewGraph();
  // The user enters metres and the graph works in map units: 1 m on a map with unit code 2 becomes
  // 1000.
  graph->SetParameter(tolerance * MapUnitsPerMetre(unit));
  AddSources(settings.get(), graph.get(), potSupport, 0);
  AddSources(settings.get(), graph.get(), potAirSpan, 1);
  graph->Build(0, -1);

  // Node data: the support whose figure joins there.
  const int32_t nodes = graph->NodeCount(), ribs = graph->RibCount();
  std::vector<QStringList> nodeLinks(nodes);
  QStringList allLinks;
  for (int32_t n = 0; n < nodes; ++n) {
    nodeLinks[n] = AllLinks(graph->Nodes(n).get());
    allLinks += nodeLinks[n];
  }
  // Empty links are no GUIDs, and repeated ones would only lengthen the query.
  allLinks.removeAll(QString());
  allLinks.removeDuplicates();
  const QHash<QString, int32_t> supports = SupportsByLink(allLinks);
  // If several linked supports join at one node, the first in the order of its figures is taken. A
  // node without any keeps 0.
  std::vector<int32_t> nodeSupport(nodes, 0);
  for (int32_t n = 0; n < nodes; ++n)
    for (const QString& link : nodeLinks[n])
      if (supports.contains(link)) {
        nodeSupport[n] = supports.value(link);
        break;
      }

  // Each span's rib, found by the link of the figure it draws.
  QHash<QString, int32_t> ribOfLink;
  // When several ribs carry the same link, the one with the lowest number stands for the span.
  for (int32_t r = 0; r < ribs; ++r) {
    const QString link = FirstLink(graph->Ribs(r).get());
    if (!link.isEmpty() && !ribOfLink.contains(link)) ribOfLink.insert(link, r);
  }
  // All spans without a figure are collected, so the user sees the full list at once. Past this
  // check every span has a rib, and the later ribOfLink.value calls cannot fall back to rib 0 by
  // default.
  QStringList undrawn;
  for (const TLineSpan& span : spans)
    if (!ribOfLink.contains(span.GUID)) undrawn << span.Name;
  if (!undrawn.isEmpty())
    return Refuse(QStringLiteral("Выявлено отсутствие связи с изображением для следующих пролетов:\n") +
                  undrawn.join(QLatin1Char('\n')) + kCannot);

  // Connectivity from the first span of the list.
  const QString kBroken = QStringLiteral("Нарушена связность элементов линии! ") + kCannot;
  // Ribs are marked when pushed, so each enters the stack once and closed loops end. The flood
  // passes through any rib of the graph, also one that carries none of these spans. Reaching is
  // mutual, so it need not begin at the span the user chose.
  std::vector<char> reached(ribs, 0);
  {
    std::vector<int32_t> stack{ribOfLink.value(spans.first().GUID)};
    reached[stack.back()] = 1;
    while (!stack.empty()) {
      const int32_t r = stack.back();
      stack.pop_back();
      for (int end = 0; end < 2; ++end) {
        const int32_t n = graph->RibNode(r, end);
        if (n < 0) continue;
        for (int32_t k = 0; k < graph->NodeRibCount(n); ++k) {
          const int32_t next = graph->NodeRib(n, k);
          if (!reached[next]) {
            reached[next] = 1;
            stack.push_back(next);
          }
        }
      }
    }
  }
  // The span still to be walked on each rib. 0 marks both a rib that carries none of these spans
  // and one already dealt with, which is what liveRibs and the walk rely on.
  std::vector<int32_t> ribSpan(ribs, 0);
  for (const TLineSpan& span : spans) {
    const int32_t r = ribOfLink.value(span.GUID);
    if (!reached[r]) return Refuse(kBroken);
    ribSpan[r] = span.Id;
  }

  // The first span: one end must lead on, the other be free.
  const int32_t start = ribOfLink.value(first.GUID);
  // Cleared before the ends are examined; otherwise the chosen span would count itself as a
  // neighbour at both ends, and the walk would visit it again.
  ribSpan[start] = 0;
  auto liveRibs = [&](int32_t Node) {
    int count = 0;
    for (int32_t k = 0; k < graph->NodeRibCount(Node); ++k) count += ribSpan[graph->NodeRib(Node, k)] != 0;
    return count;
  };
  // Example: for the leftmost span of a straight row, the left node has no other live rib, so it
  // becomes free and the right node leads on. For a middle span both nodes have one; the second
  // end is taken as free, still has a neighbour, and the span is refused. A lone span passes, with
  // its first end free. If an end has no node, or both ends share one, free stays -1 and this
  // check is skipped.
  const int32_t end0 = graph->RibNode(start, 0), end1 = graph->RibNode(start, 1);
  int32_t onward = end0, free = -1;
  if (end0 >= 0 && end1 >= 0 && end1 != end0) {
    if (liveRibs(end0) >= 1) {
      free = end1;
    } else {
      free = end0;
      onward = end1;
    }
    if (liveRibs(free) >= 1) return Refuse(QStringLiteral("Выбранный пролет не может являться первым в линии!"));
  } else if (end0 < 0) {
    onward = end1;
  }

  // Asked after all checks, so the user confirms only a recalculation that can go ahead. A support
  // stored on a branch's span counts as well when branches are included.
  bool stored = false;
  for (const TLineSpan& span : spans)
    if (span.Support1 != 0 || span.Support2 != 0) stored = true;
  if (stored && ui::MessageDlg(QStringLiteral("Топология для выбранной линии будет пересчитана.\nПродолжить?"),
                               ui::mtWarning, ui::mbYesNo) != ui::mrYes)
    return;

  // The walk, with an explicit stack (a line may have thousands of spans),
  // decides every span's supports first; the spans whose supports change
  // are then written a batch at a time.
  QHash<int32_t, const TLineSpan*> byId;
  for (const TLineSpan& span : spans) byId.insert(span.Id, &span);
  std::vector<TSpanEnds> changed;
  // Order matters in the comparison: a span stored as 2-3 and walked from the other side becomes
  // 3-2 and is written. Spans whose supports stay the same get neither an update nor an audit row.
  auto store = [&](const TLineSpan& Span, int32_t Support1, int32_t Support2) {
    if (Span.Support1 != Support1 || Span.Support2 != Support2) changed.push_back({Span.Id, Support1, Support2});
  };
  {
    // Support 1 is at the free end and support 2 where the line goes on. With no free node found,
    // the stored first support is kept.
    store(first, free >= 0 ? nodeSupport[free] : first.Support1, onward >= 0 ? nodeSupport[onward] : 0);
    // A node and the position of the next of its ribs to try. Coming back to a frame resumes
    // there, which is how the branches at a node are taken one after another.
    struct TFrame {
      int32_t Node;
      int32_t Next;
    };
    std::vector<TFrame> stack;
    if (onward >= 0) stack.push_back({onward, 0});
    while (!stack.empty()) {
      TFrame& frame = stack.back();
      if (frame.Next >= graph->NodeRibCount(frame.Node)) {
        stack.pop_back();
        continue;
      }
      // The node is copied and the counter advanced before the push below, which may move the
      // stack's storage and leave the frame reference dangling.
      const int32_t n = frame.Node;
      const int32_t r = graph->NodeRib(n, frame.Next++);
      if (ribSpan[r] == 0) continue;
      const TLineSpan* span = byId.value(ribSpan[r]);
      // Clearing the rib makes the walk end even on a closed loop: when a node is entered again,
      // its used ribs are skipped.
      ribSpan[r] = 0;
      // The far end of the span, a node other than the one it was entered from. Entered at support
      // 6 and ending at support 10, a span is stored as 6-10. With no such node its stored second
      // support is kept and the walk does not go on from it.
      int32_t m = -1;
      for (int end = 0; end < 2 && m < 0; ++end)
        if (const int32_t e = graph->RibNode(r, end); e >= 0 && e != n) m = e;
      if (!span) continue;
      store(*span, nodeSupport[n], m >= 0 ? nodeSupport[m] : span->Support2);
      if (m >= 0) stack.push_back({m, 0});
    }
  }
  // One transaction level: a failure leaves every span as stored.
  {
    // An exception from the writing skips both the commit and the success message and goes on to
    // the caller. An empty list passes straight through, and success is still reported.
    TTransactionLevel level(ObjectsTransactions());
    WriteSpanEnds(changed);
    level.Commit();
  }
  ui::MessageDlg(QStringLiteral("Топология линии успешно просчитана."), ui::mtInformation, ui::mbOKOnly);
}

}  // namespace tavex
