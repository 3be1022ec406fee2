#include "plugin/map/switch_states.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/log/log.h"
#include "core/text/lists.h"
#include "db/module/work_module.h"
#include "db/types/type_codes.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "plugin/core/refresh_thread.h"
#include "plugin/map/feature_links.h"

namespace tavex {
namespace {

// The lists of the process. The generations count rebuilds, so that a
// reading pass that copied the links of an older list drops its results.
struct TStateReadPlan;

struct TSwitchStateLists {
  std::vector<TCommutatorRecord> CommDescr;
  std::vector<TMeasureDeviceRecord> MDevDescr;
  uint64_t CommGeneration = 0;
  uint64_t MDevGeneration = 0;
  // What the passes over each list ask of the server, kept while the list
  // stays the same (made by the first pass after a rebuild).
  std::shared_ptr<const TStateReadPlan> CommPlan;
  std::shared_ptr<const TStateReadPlan> MDevPlan;
  // Last redraws (user-interface thread only).
  TDateTime LastCommutatorRedraw = 0;
  TDateTime LastMeasurerRedraw = 0;
};

std::function<void()>& StateReadHook() {
  static std::function<void()> hook;
  return hook;
}

TSwitchStateLists& SwitchLists() {
  static TSwitchStateLists lists;
  return lists;
}

TPowerInfoSystem& RequireSwitchInfo(IPowerInfoSystem* InfoSystem) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  if (!info) throw Exception(QStringLiteral("Состояния коммутаторов: нет информационной системы"));
  return *info;
}

QString StateFailureText(const Exception& e, const char* Procedure) {
  return QStringLiteral("Исключение %1 (%2) в процедуре TPowerInfoSystem.%3)")
      .arg(QString::fromLatin1(e.ClassName()), e.Message(), QString::fromLatin1(Procedure));
}

void LogStateFailure(const Exception& e, const char* Procedure) { LogMessage(StateFailureText(e, Procedure)); }

// ---- Filling ----

// The figures of the active map's kind-5 layers whose feature setting
// passes Wanted, each with its link text (figures without one are left out).
void CollectStateFigures(IPowerInfoSystem* InfoSystem, const std::function<bool(IFeatureSetting*)>& Wanted,
                    const std::function<void(const ComPtr<host::IFeature>&, const QString&)>& Add) {
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  if (!settings || !map) return;
  for (int32_t l = 0, ln = settings->LayerCount(); l < ln; ++l) {
    ComPtr<ILayerSetting> layerSetting = settings->LayerSettings(l);
    if (!layerSetting) continue;
    ComPtr<host::ILayer> layer = map->LayerBySeqID(layerSetting->SeqID());
    if (!layer || layer->Kind() != 5) continue;
    ComPtr<host::IFeatureLayer> features = layer.As<host::IFeatureLayer>();
    if (!features) continue;
    for (int32_t f = 0, fn = layerSetting->FeaturesCount(); f < fn; ++f) {
      ComPtr<IFeatureSetting> featureSetting = layerSetting->FeatureSettings(f);
      if (!featureSetting || !Wanted(featureSetting.get())) continue;
      const int32_t defID = featureSetting->DefID();
      for (int32_t i = 0, n = features->FeatureCount(defID); i < n; ++i) {
        try {
          ComPtr<host::IFeature> figure = features->Features(defID, i);
          if (!figure) continue;
          const QString link = GetFeatureLink(figure.get());
          if (!link.isEmpty()) Add(figure, link);
        } catch (const Exception&) {
          // A figure the host cannot describe is left out.
        }
      }
    }
  }
}

bool HoldsStateSwitchCode(IFeatureSetting* Setting) {
  return std::any_of(kStateListSwitchCodes.begin(), kStateListSwitchCodes.end(), [&](PowerObjectTypesConstants code) {
    return Setting->SupportsObjectType(ObjectKindNumber(code));
  });
}

// ---- Reading ----

// One link to look up, with the position of its record.
struct TStateLinkRef {
  size_t Index;
  QString Link;
};

TADOConnection& StateReadConnection(TPowerInfoSystem& Info) {
  if (TADOConnection* own = RefreshThreadConnection()) return *own;
  if (!Info.DBWorkModule()) throw Exception(QStringLiteral("Нет модуля подключения к БД"));
  return *Info.DBWorkModule()->ADOConnection();
}

// A link read as a decimal key: plain digits directly, anything else as the
// run-time library reads it (EConvertError for a text that is no number).
int32_t StateLinkKey(const QString& Link) {
  if (Link.size() > 0 && Link.size() <= 9) {
    int32_t value = 0;
    bool digits = true;
    for (QChar c : Link) {
      if (c < u'0' || c > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + (c.unicode() - u'0');
    }
    if (digits) return value;
  }
  return StrToInt(Link);
}

// What one kind of state reads: Columns (the value's columns, ColumnCount
// of them) of the rows of Table, whose key is Key, with Joins for the
// columns' other tables. A row is reached by its key, or through the object
// whose GUID a link names.
struct TStateStatements {
  QString Columns;
  int ColumnCount;
  QString Table;
  QString Key;
  QString Joins;
};

// The selects: each gives the key, the GUID (NULL when read by key) and the
// value's columns, so they run as one statement. The rows' select reads the
// whole table; the other two end with the key or GUID column, for a
// condition: an IN list, or "= ANY" of an array.
QString StateRowsSelect(const TStateStatements& S) {
  return QStringLiteral("SELECT ") + S.Key + QStringLiteral(", NULL, ") + S.Columns + QStringLiteral(" FROM ") + S.Table +
         u' ' + S.Joins;
}
QString StateByIDSelect(const TStateStatements& S) { return StateRowsSelect(S) + QStringLiteral(" WHERE ") + S.Key; }
QString StateByGUIDSelect(const TStateStatements& S) {
  return QStringLiteral("SELECT ") + S.Key + QStringLiteral(", Объект.GUID, ") + S.Columns +
         QStringLiteral(" FROM Объект INNER JOIN ") + S.Table + QStringLiteral(" ON ") + S.Key +
         QStringLiteral(" = Объект.Код_объекта ") + S.Joins + QStringLiteral(" WHERE Объект.GUID");
}
// A PostgreSQL array of keys as a constant: digits and commas only.
QString StateKeyArray(const std::vector<int32_t>& Keys) {
  QString text;
  text.reserve(qsizetype(Keys.size()) * 8 + 24);
  text += QStringLiteral("'{");
  char digits[12];
  for (size_t i = 0; i < Keys.size(); ++i) {
    if (i) text += u',';
    // Keys are positive: their digits written backwards, then appended.
    int n = 0;
    for (uint32_t k = uint32_t(Keys[i]); k; k /= 10) digits[n++] = char('0' + k % 10);
    while (n) text += QLatin1Char(digits[--n]);
  }
  text += QStringLiteral("}'::integer[]");
  return text;
}

// A PostgreSQL array of texts as a constant: each element quoted for the
// array, the whole an escaped string, so no text is ever read as SQL. A
// text holding NUL matches no server text and is left out.
QString StateTextArray(const QStringList& Texts) {
  QString array = QStringLiteral("{");
  bool first = true;
  for (const QString& t : Texts) {
    if (t.contains(QChar(0))) continue;
    if (!first) array += u',';
    first = false;
    QString element = t;
    element.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    array += u'"' + element + u'"';
  }
  array += u'}';
  array.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("''"));
  return QStringLiteral("E'") + array + QStringLiteral("'::text[]");
}

// Runs one statement and hands every row to Row. The statement is kept by
// the session: a pass over an unchanged list sends the same text, which the
// server then neither parses nor plans again (the arrays of thousands of
// constants cost more to plan than to run). The query is not forward-only:
// Qt's PostgreSQL driver then fetches row by row, a result per row, where
// otherwise the rows come in one result.
// Row gets the cells in place where the driver allows (else null).
using TStateRow = std::function<void(const QSqlQuery&, const TPgResultRows*)>;

void ForStateRows(TADOConnection& Connection, const QString& Text, const TStateRow& Row) {
  if (!Connection.Connected()) Connection.Open();
  Connection.NotifyStatement(Text);
  QSqlQuery query(Connection.Database());
  struct TGiveBack {
    TADOConnection& Connection;
    QSqlQuery& Query;
    ~TGiveBack() { Connection.ReturnPrepared(Query); }
  } giveBack{Connection, query};
  for (int attempt = 0;; ++attempt) {
    Connection.TakePrepared(Text, query);
    if (query.exec()) break;
    // A kept statement whose tables changed is prepared again once.
    const QSqlError error = query.lastError();
    if (attempt == 0 && TADOConnection::SchemaChangedError(error) && !Connection.InTransaction()) {
      Connection.ReturnPrepared(query);  // not kept: it failed
      Connection.DropPreparedStatements();
      continue;
    }
    throw Connection.StatementError(error);
  }
  std::optional<TPgResultRows> rows;
  while (query.next()) {
    if (!rows) rows.emplace(query);
    Row(query, rows->Valid() ? &*rows : nullptr);
  }
}

// The other servers: an IN list of parameters per batch of items.
void ForStateBatches(TADOConnection& Connection, const QString& Prefix, const QStringList& Items, bool Texts,
                     const TStateRow& Row) {
  for (qsizetype from = 0; from < Items.size(); from += kStateReadBatch) {
    const qsizetype to = std::min<qsizetype>(Items.size(), from + kStateReadBatch);
    if (!Connection.Connected()) Connection.Open();
    QStringList marks;
    QVariantList values;
    for (qsizetype i = from; i < to; ++i) {
      marks << QStringLiteral("?");
      values << (Texts ? QVariant(Items[i]) : QVariant(Items[i].toInt()));
    }
    const QString text = Prefix + QStringLiteral(" IN (") + marks.join(u',') + u')';
    Connection.NotifyStatement(text);
    QSqlQuery query(Connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(text)) throw Connection.StatementError(query.lastError());
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    if (!query.exec()) throw Connection.StatementError(query.lastError());
    while (query.next()) Row(query, nullptr);
  }
}

// What the passes over one list ask of the server, worked out by the first
// pass after the list was built and kept while it stays the same: the
// refresh thread reads the same links every second, so they are parsed, and
// the statement written, once.
struct TStateReadPlan {
  uint64_t Generation = 0;
  std::vector<TStateLinkRef> Links;
  // Per link: above 0 its key (read directly), 0 read through its GUID, -1
  // a link that is no number (its record stays as it was).
  std::vector<int32_t> Keys;
  std::vector<size_t> Slots;  // per key link: its key's place in Ids
  // The distinct keys read: the links' (the first LinkIds), then those of
  // GUID links found by an earlier pass (see GuidKeys).
  std::vector<int32_t> Ids;
  size_t LinkIds = 0;
  std::unordered_map<int32_t, size_t> IdSlot;
  QStringList Guids;  // the distinct GUID links
  QSet<QString> GuidSet;
  // Per GUID link: the key of its object found by an earlier pass, 0 when
  // none. Such a GUID is read by that key, and the GUID that object holds
  // now along with it: the GUID is unique, so an object that still holds it
  // is its object, and one that no longer does sends the link back to the
  // look-up by GUID. That look-up compares texts in the database's
  // collation, which on a large table costs many times the read by key.
  std::vector<int32_t> GuidKeys;
  // PostgreSQL: the links name at least half of the table's rows, which is
  // then read whole (a row whose key no link names is passed over) rather
  // than tested row by row against thousands of keys.
  bool WholeTable = false;
  QStringList Failures;  // the links that are no number, logged by every pass
  // PostgreSQL: the keys and the GUIDs in one statement, each set as one
  // array constant ("" when there is nothing to read).
  QString ArrayStatement;
};

// The PostgreSQL statement of Plan: the rows of the keys (the links' and
// the found GUIDs'), the rows of the GUIDs not found yet through their
// objects, and the GUIDs the found objects hold now. Those last rows carry
// the key negated (keys are positive) and no value.
void WriteStateArrayStatement(TStateReadPlan& Plan, const TStateStatements& Statements) {
  for (size_t i = Plan.LinkIds; i < Plan.Ids.size(); ++i) Plan.IdSlot.erase(Plan.Ids[i]);
  Plan.Ids.resize(Plan.LinkIds);
  std::vector<int32_t> found;
  QStringList unknown;
  for (qsizetype i = 0; i < Plan.Guids.size(); ++i) {
    const int32_t key = Plan.GuidKeys[size_t(i)];
    if (key <= 0) {
      unknown << Plan.Guids[i];
      continue;
    }
    found.push_back(key);
    if (Plan.IdSlot.emplace(key, Plan.Ids.size()).second) Plan.Ids.push_back(key);
  }
  QString& text = Plan.ArrayStatement;
  text.clear();
  const auto part = [&](const QString& Part) {
    if (!text.isEmpty()) text += QStringLiteral(" UNION ALL ");
    text += Part;
  };
  // The value's columns come first: the empty columns of the GUID rows
  // take their types.
  if (Plan.WholeTable)
    part(StateRowsSelect(Statements));
  else if (!Plan.Ids.empty())
    part(StateByIDSelect(Statements) + QStringLiteral(" = ANY(") + StateKeyArray(Plan.Ids) + u')');
  if (!unknown.isEmpty())
    part(StateByGUIDSelect(Statements) + QStringLiteral(" = ANY(") + StateTextArray(unknown) + u')');
  if (!found.empty()) {
    QString nulls;
    for (int c = 0; c < Statements.ColumnCount; ++c) nulls += QStringLiteral(", NULL");
    part(QStringLiteral("SELECT -Объект.Код_объекта, Объект.GUID") + nulls +
         QStringLiteral(" FROM Объект WHERE Объект.Код_объекта = ANY(") + StateKeyArray(found) + u')');
  }
}

std::shared_ptr<TStateReadPlan> MakeStateReadPlan(std::vector<TStateLinkRef> Links, uint64_t Generation,
                                                  const TStateStatements& Statements, const char* Procedure) {
  auto plan = std::make_shared<TStateReadPlan>();
  plan->Generation = Generation;
  plan->Links = std::move(Links);
  const size_t n = plan->Links.size();
  plan->Keys.assign(n, 0);
  plan->Slots.assign(n, 0);
  plan->Ids.reserve(n);
  plan->IdSlot.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const QString& link = plan->Links[i].Link;
    try {
      const int32_t id = link.startsWith(u'{') ? 0 : StateLinkKey(link);
      plan->Keys[i] = id;
      if (id > 0) {
        auto slot = plan->IdSlot.emplace(id, plan->Ids.size());
        if (slot.second) plan->Ids.push_back(id);
        plan->Slots[i] = slot.first->second;
      } else if (!plan->GuidSet.contains(link)) {
        plan->GuidSet.insert(link);
        plan->Guids << link;
      }
    } catch (const Exception& e) {
      plan->Failures << StateFailureText(e, Procedure);
      plan->Keys[i] = -1;
    }
  }
  plan->LinkIds = plan->Ids.size();
  plan->GuidKeys.assign(size_t(plan->Guids.size()), 0);
  WriteStateArrayStatement(*plan, Statements);
  return plan;
}

// Counts the table's rows once for a new plan, on PostgreSQL, to choose
// between reading it whole and testing its rows against the keys.
void ChooseWholeTable(TADOConnection& Connection, TStateReadPlan& Plan, const TStateStatements& Statements) {
  if (!Connection.Connected()) Connection.Open();
  if (Connection.ServerKind() != TServerKind::PostgreSQL || Plan.Ids.empty()) return;
  int64_t rows = -1;
  ForStateRows(Connection, QStringLiteral("SELECT count(*) FROM ") + Statements.Table,
               [&rows](const QSqlQuery& q, const TPgResultRows*) { rows = q.value(0).toLongLong(); });
  Plan.WholeTable = rows >= 0 && int64_t(Plan.LinkIds) * 2 >= rows;
  if (Plan.WholeTable) WriteStateArrayStatement(Plan, Statements);
}

// A row's value; Cells, when given, holds the row's cells as the server wrote them.
template <class TValue>
using TStateValue = std::function<TValue(const QSqlQuery&, const TPgResultRows* Cells)>;

// Resolves each link of Plan to a value: a link of decimal digits reads the
// row with that key; one that finds no row, or starts with "{", goes through
// the object of that GUID. Links that resolve to nothing are left out. On
// PostgreSQL the keys and the GUIDs are read in one statement (a digit link
// without a row, or a GUID whose object no longer holds it, costs a second
// one); the value's columns start at column 2. GuidKeys gets, per GUID of
// Plan, the key of its object (0 when none was found).
template <class TValue>
std::vector<std::pair<size_t, TValue>> ReadStateValues(TADOConnection& Connection, const TStateReadPlan& Plan,
                                                       const TStateStatements& Statements,
                                                       const TStateValue<TValue>& Value,
                                                       std::vector<int32_t>& GuidKeys) {
  // Values by key (in the order of Ids) and by GUID, with the GUID's key.
  std::vector<std::optional<TValue>> byID(Plan.Ids.size());
  QHash<QString, std::pair<int32_t, TValue>> byGUID;
  QHash<int32_t, QString> heldGUIDs;  // by the found objects, by key
  const auto take = [&](const QSqlQuery& q, const TPgResultRows* Cells) {
    const int row = q.at();
    // The key column is the table's integer key: never NULL.
    const int32_t key = Cells ? Cells->Integer(row, 0) : q.value(0).toInt();
    if (key < 0) {
      if (!(Cells ? Cells->IsNull(row, 1) : q.isNull(1)))
        heldGUIDs.insert(-key, Cells ? Cells->String(row, 1) : VariantAsString(q.value(1)));
    } else if (Cells ? Cells->IsNull(row, 1) : q.isNull(1)) {
      auto slot = Plan.IdSlot.find(key);
      if (slot != Plan.IdSlot.end() && !byID[slot->second]) byID[slot->second] = Value(q, Cells);
    } else {
      const QString text = Cells ? Cells->String(row, 1) : VariantAsString(q.value(1));
      if (!byGUID.contains(text)) byGUID.insert(text, {key, Value(q, Cells)});
    }
  };
  // The server's kind is known once the session is open.
  if (!Connection.Connected()) Connection.Open();
  const bool arrays = Connection.ServerKind() == TServerKind::PostgreSQL;
  const auto readGUIDs = [&](const QStringList& Texts) {
    if (Texts.isEmpty()) return;
    if (arrays)
      ForStateRows(Connection, StateByGUIDSelect(Statements) + QStringLiteral(" = ANY(") + StateTextArray(Texts) + u')',
                   take);
    else
      ForStateBatches(Connection, StateByGUIDSelect(Statements), Texts, true, take);
  };
  if (arrays) {
    if (!Plan.ArrayStatement.isEmpty()) ForStateRows(Connection, Plan.ArrayStatement, take);
  } else {
    QStringList idTexts;
    for (int32_t id : Plan.Ids) idTexts << QString::number(id);
    if (!idTexts.isEmpty()) ForStateBatches(Connection, StateByIDSelect(Statements), idTexts, false, take);
    readGUIDs(Plan.Guids);
  }
  // Digit links whose key has no row go through the GUID as well, and so
  // do GUIDs read by a key whose object holds them no longer.
  QStringList missed;
  QSet<QString> missedSet;
  for (qsizetype i = 0; i < Plan.Guids.size(); ++i) {
    const int32_t key = Plan.GuidKeys[size_t(i)];
    if (key <= 0) continue;
    auto held = heldGUIDs.constFind(key);
    auto slot = Plan.IdSlot.find(key);
    if (held != heldGUIDs.constEnd() && *held == Plan.Guids[i] && slot != Plan.IdSlot.end() && byID[slot->second])
      byGUID.insert(Plan.Guids[i], {key, *byID[slot->second]});
    else
      missed << Plan.Guids[i];
  }
  for (size_t i = 0; i < Plan.Links.size(); ++i) {
    const QString& link = Plan.Links[i].Link;
    if (Plan.Keys[i] > 0 && !byID[Plan.Slots[i]] && !Plan.GuidSet.contains(link) && !missedSet.contains(link)) {
      missedSet.insert(link);
      missed << link;
    }
  }
  readGUIDs(missed);

  std::vector<std::pair<size_t, TValue>> values;
  values.reserve(Plan.Links.size());
  for (size_t i = 0; i < Plan.Links.size(); ++i) {
    if (Plan.Keys[i] < 0) continue;
    if (Plan.Keys[i] > 0) {
      const std::optional<TValue>& row = byID[Plan.Slots[i]];
      if (row) {
        values.emplace_back(Plan.Links[i].Index, *row);
        continue;
      }
    }
    if (byGUID.isEmpty()) continue;
    auto object = byGUID.constFind(Plan.Links[i].Link);
    if (object != byGUID.constEnd()) values.emplace_back(Plan.Links[i].Index, object->second);
  }
  // Only the arrays' statement reads GUIDs by key.
  GuidKeys = Plan.GuidKeys;
  if (arrays)
    for (qsizetype i = 0; i < Plan.Guids.size(); ++i) {
      auto object = byGUID.constFind(Plan.Guids[i]);
      GuidKeys[size_t(i)] = object != byGUID.constEnd() ? object->first : 0;
    }
  return values;
}

// One reading pass over a list: its links copied out under Lock (or its
// kept plan taken), the server read without the lock, and the values handed
// to Store under the lock unless the list was rebuilt meanwhile.
template <class TValue, class TRecord>
void ReadStateList(TPowerInfoSystem& Info, std::recursive_mutex& Lock, std::vector<TRecord>& Records,
                   const uint64_t& ListGeneration, std::shared_ptr<const TStateReadPlan>& KeptPlan,
                   const TStateStatements& Statements, const char* Procedure,
                   const TStateValue<TValue>& Value,
                   const std::function<void(TRecord&, const TValue&)>& Store) {
  std::shared_ptr<const TStateReadPlan> plan;
  std::vector<TStateLinkRef> links;
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(Lock);
    generation = ListGeneration;
    if (KeptPlan && KeptPlan->Generation == generation) {
      plan = KeptPlan;
    } else {
      for (size_t i = Records.size(); i-- > 0;)
        if (!Records[i].LinkStr.isEmpty()) links.push_back({i, Records[i].LinkStr});
      if (links.empty()) return;
    }
  }
  std::shared_ptr<TStateReadPlan> made;
  if (!plan) plan = made = MakeStateReadPlan(std::move(links), generation, Statements, Procedure);
  for (const QString& failure : plan->Failures) LogMessage(failure);
  std::vector<std::pair<size_t, TValue>> values;
  std::vector<int32_t> guidKeys;
  try {
    TADOConnection& connection = StateReadConnection(Info);
    if (made) ChooseWholeTable(connection, *made, Statements);
    values = ReadStateValues<TValue>(connection, *plan, Statements, Value, guidKeys);
  } catch (const Exception& e) {
    LogStateFailure(e, Procedure);
    return;
  }
  if (guidKeys != plan->GuidKeys) {
    // The next pass reads the GUIDs found by their objects' keys.
    auto next = std::make_shared<TStateReadPlan>(*plan);
    next->GuidKeys = std::move(guidKeys);
    WriteStateArrayStatement(*next, Statements);
    plan = std::move(next);
  }
  if (StateReadHook()) StateReadHook()();
  std::lock_guard<std::recursive_mutex> lock(Lock);
  if (generation != ListGeneration) return;
  KeptPlan = plan;
  for (const auto& [index, value] : values) Store(Records[index], value);
}

}  // namespace

void FillCommutatorList(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  std::lock_guard<std::recursive_mutex> lock(info.CommutatorsCS);
  TSwitchStateLists& lists = SwitchLists();
  FreeCommutatorList();
  CollectStateFigures(InfoSystem, HoldsStateSwitchCode, [&](const ComPtr<host::IFeature>& figure, const QString& link) {
    lists.CommDescr.push_back({figure, link, StateUnknown, true});
  });
}

void FillMeasurerList(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  std::lock_guard<std::recursive_mutex> lock(info.MeasureDevCS);
  TSwitchStateLists& lists = SwitchLists();
  FreeMeasurerList();
  CollectStateFigures(
      InfoSystem, [](IFeatureSetting* s) { return s->SupportsObjectType(ObjectKindNumber(potMeter)); },
      [&](const ComPtr<host::IFeature>& figure, const QString& link) {
        lists.MDevDescr.push_back({figure, link, QString(), true});
      });
}

void FreeCommutatorList() {
  TSwitchStateLists& lists = SwitchLists();
  // Last to first, as the records were always freed.
  while (!lists.CommDescr.empty()) lists.CommDescr.pop_back();
  lists.CommPlan.reset();
  ++lists.CommGeneration;
}

void FreeMeasurerList() {
  TSwitchStateLists& lists = SwitchLists();
  while (!lists.MDevDescr.empty()) lists.MDevDescr.pop_back();
  lists.MDevPlan.reset();
  ++lists.MDevGeneration;
}

void ReadCommutatorStates(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  TSwitchStateLists& lists = SwitchLists();
  const TStateStatements statements{QStringLiteral("Коммутатор.Состояние"), 1, QStringLiteral("Коммутатор"),
                                    QStringLiteral("Коммутатор.Код_коммутатора"), QString()};
  ReadStateList<bool, TCommutatorRecord>(
      info, info.CommutatorsCS, lists.CommDescr, lists.CommGeneration, lists.CommPlan, statements,
      "ReadCommutatorStates",
      [](const QSqlQuery& q, const TPgResultRows* Cells) {
        return Cells ? Cells->Boolean(q.at(), 2) : VariantAsBoolean(q.value(2));
      },
      [](TCommutatorRecord& Record, const bool& On) {
        const TCommState state = On ? StateOn : StateOff;
        if (state != Record.State) {
          Record.State = state;
          Record.Changed = true;
        }
      });
}

void ReadMeasurersStates(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  TSwitchStateLists& lists = SwitchLists();
  const TStateStatements statements{
      QStringLiteral("Измерительный_прибор.Последнее_значение as Значение, "
                     "Справочник_измеряемых_характеристик.Единица_измерения as Единица_измерения"),
      2, QStringLiteral("Измерительный_прибор"), QStringLiteral("Измерительный_прибор.Код_прибора"),
      QStringLiteral("INNER JOIN Справочник_измеряемых_характеристик ON "
                     "Измерительный_прибор.Код_измеряемой_характеристики = "
                     "Справочник_измеряемых_характеристик.Код_измеряемой_характеристики")};
  ReadStateList<QString, TMeasureDeviceRecord>(
      info, info.MeasureDevCS, lists.MDevDescr, lists.MDevGeneration, lists.MDevPlan, statements,
      "ReadMeasurersStates",
      [](const QSqlQuery& q, const TPgResultRows*) {
        // A meter that has read nothing shows nothing: a unit alone reads as a value.
        const QString value = q.value(2).isNull() ? QString() : VariantAsString(q.value(2)).trimmed();
        if (value.isEmpty()) return QString();
        const QString unit = VariantAsString(q.value(3)).trimmed();
        return unit.isEmpty() ? value : value + u' ' + unit;
      },
      [](TMeasureDeviceRecord& Record, const QString& Text) {
        if (Text != Record.State) {
          Record.State = Text;
          Record.Changed = true;
        }
      });
}

namespace {

// The map window to draw on: none without one or on a map the plug-in is
// not set up on.
ComPtr<host::IMapEditor> StateRedrawEditor() {
  ComPtr<host::IMapEditor> editor = CurrentMapEditor;
  if (!editor) return {};
  ComPtr<host::IActions> actions = editor->Actions();
  if (!actions || !actions->Find(QString::fromLatin1(kRefreshCommutatorsAction))) return {};
  return editor;
}

// True when the interval has not passed since Last; else Last := now.
bool StateRedrawTooSoon(TDateTime& Last, double Interval, bool Force) {
  const TDateTime now = Now();
  if (!Force && now < Last + Interval) return true;
  Last = now;
  return false;
}

void SetStateFigureField(host::IFeature* Figure, const QString& Name, const TVariant& Value) {
  if (!Figure) throw host::EHostError(QStringLiteral("Нет фигуры"));
  ComPtr<host::IField> field = Figure->FieldByName(Name);
  if (!field) throw host::EHostError(QStringLiteral("У фигуры нет поля %1").arg(Name));
  field->SetValue(Value);
}

void UpdateStateStatus(IPowerInfoSystem* InfoSystem) {
  if (IMapTools* tools = MapToolsOrNull()) tools->UpdateStatusText(InfoSystem);
}

bool ShowsSwitchStates(IPowerInfoSystem* InfoSystem) {
  const MapModesTypeConstants mode = InfoSystem->Get_MapViewMode();
  return mode == mmOperative || mode == mmUser;
}

}  // namespace

void RefreshCommutators(IPowerInfoSystem* InfoSystem, bool ForceRefresh) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  ComPtr<host::IMapEditor> editor = StateRedrawEditor();
  if (!editor) return;
  TSwitchStateLists& lists = SwitchLists();
  if (StateRedrawTooSoon(lists.LastCommutatorRedraw, kCommutatorRedrawInterval, ForceRefresh)) return;
  const bool shown = ShowsSwitchStates(InfoSystem);
  bool written = false;
  {
    std::lock_guard<std::recursive_mutex> lock(info.CommutatorsCS);
    for (size_t i = lists.CommDescr.size(); i-- > 0;) {
      TCommutatorRecord& record = lists.CommDescr[i];
      if (!ForceRefresh && !record.Changed) continue;
      try {
        SetStateFigureField(record.pIFeature.get(), QStringLiteral("_State"), TVariant(shown && record.State == StateOn));
        record.Changed = false;
        written = true;
      } catch (const Exception& e) {
        LogStateFailure(e, "RefreshCommutators");
      }
    }
  }
  // The map is drawn again only when something changed on it.
  if (written) {
    IMapColouring* colouring = MapColouringOrNull();
    if (info.AutoUpdateFeeders() && colouring) {
      colouring->ColorizeFeeders(InfoSystem, editor.get(), false);
    } else if (ComPtr<host::IMapContainer> container = editor->MapContainer()) {
      container->Redraw();
    }
  }
  UpdateStateStatus(InfoSystem);
}

void RefreshMeasurers(IPowerInfoSystem* InfoSystem, bool ForceRefresh) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  ComPtr<host::IMapEditor> editor = StateRedrawEditor();
  if (!editor) return;
  TSwitchStateLists& lists = SwitchLists();
  if (StateRedrawTooSoon(lists.LastMeasurerRedraw, kMeasurerRedrawInterval, ForceRefresh)) return;
  const bool shown = ShowsSwitchStates(InfoSystem);
  bool written = false;
  {
    std::lock_guard<std::recursive_mutex> lock(info.MeasureDevCS);
    for (size_t i = lists.MDevDescr.size(); i-- > 0;) {
      TMeasureDeviceRecord& record = lists.MDevDescr[i];
      if (record.LinkStr.isEmpty() || (!ForceRefresh && !record.Changed)) continue;
      try {
        SetStateFigureField(record.pIFeature.get(), QStringLiteral("_Text"), TVariant(shown ? record.State : QString()));
        record.Changed = false;
        written = true;
      } catch (const Exception& e) {
        LogStateFailure(e, "RefreshMeasurers");
      }
    }
  }
  if (written)
    if (ComPtr<host::IMapContainer> container = editor->MapContainer()) container->Redraw();
  UpdateStateStatus(InfoSystem);
}

void SetStateReadHook(std::function<void()> Hook) { StateReadHook() = std::move(Hook); }

void ResetRedrawTimes() {
  SwitchLists().LastCommutatorRedraw = 0;
  SwitchLists().LastMeasurerRedraw = 0;
}

std::vector<TCommutatorRecord> CommutatorRecords(IPowerInfoSystem* InfoSystem) {
  std::lock_guard<std::recursive_mutex> lock(RequireSwitchInfo(InfoSystem).CommutatorsCS);
  return SwitchLists().CommDescr;
}

std::vector<TMeasureDeviceRecord> MeasurerRecords(IPowerInfoSystem* InfoSystem) {
  std::lock_guard<std::recursive_mutex> lock(RequireSwitchInfo(InfoSystem).MeasureDevCS);
  return SwitchLists().MDevDescr;
}

namespace {
class TSwitchStates : public ISwitchStates {
 public:
  void FillCommutatorList(IPowerInfoSystem* InfoSystem) override { tavex::FillCommutatorList(InfoSystem); }
  void FillMeasurerList(IPowerInfoSystem* InfoSystem) override { tavex::FillMeasurerList(InfoSystem); }
  void FreeCommutatorList() override { tavex::FreeCommutatorList(); }
  void FreeMeasurerList() override { tavex::FreeMeasurerList(); }
  void ReadCommutatorStates(IPowerInfoSystem* InfoSystem) override { tavex::ReadCommutatorStates(InfoSystem); }
  void ReadMeasurersStates(IPowerInfoSystem* InfoSystem) override { tavex::ReadMeasurersStates(InfoSystem); }
  void RefreshCommutators(IPowerInfoSystem* InfoSystem, bool ForceRefresh) override {
    tavex::RefreshCommutators(InfoSystem, ForceRefresh);
  }
  void RefreshMeasurers(IPowerInfoSystem* InfoSystem, bool ForceRefresh) override {
    tavex::RefreshMeasurers(InfoSystem, ForceRefresh);
  }
};
}  // namespace

void InstallSwitchStateServices() { SetSwitchStates(std::make_unique<TSwitchStates>()); }

void UninstallSwitchStateServices() { SetSwitchStates(nullptr); }

}  // namespace tavex
