#include "plugin/map/switch_states.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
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
struct TSwitchStateLists {
  std::vector<TCommutatorRecord> CommDescr;
  std::vector<TMeasureDeviceRecord> MDevDescr;
  uint64_t CommGeneration = 0;
  uint64_t MDevGeneration = 0;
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

void LogStateFailure(const Exception& e, const char* Procedure) {
  LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре TPowerInfoSystem.%3)")
                 .arg(QString::fromLatin1(e.ClassName()), e.Message(), QString::fromLatin1(Procedure)));
}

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
  return std::any_of(kStateListSwitchCodes.begin(), kStateListSwitchCodes.end(),
                     [&](int32_t code) { return Setting->SupportsObjectType(code); });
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

// What one kind of state reads: Columns (the value's columns) of the rows of
// Table, whose key is Key, with Joins for the columns' other tables. A row
// is reached by its key, or through the object whose GUID a link names.
struct TStateStatements {
  QString Columns;
  QString Table;
  QString Key;
  QString Joins;
};

// The two selects: both give the key, the GUID (NULL when read by key) and
// the value's columns, so they run as one statement. With Array (a
// PostgreSQL array constant) the rows are those joined to its elements;
// without, the select ends with the key or GUID column, for a condition.
// A join to the unnested array is planned as one hash join, where "= ANY"
// of thousands of constants has the planner weigh every one.
QString StateByIDSelect(const TStateStatements& S, const QString& Array = QString()) {
  const QString head = QStringLiteral("SELECT ") + S.Key + QStringLiteral(", NULL, ") + S.Columns;
  if (!Array.isEmpty())
    return head + QStringLiteral(" FROM unnest(") + Array + QStringLiteral(") AS Ключи(id) INNER JOIN ") + S.Table +
           QStringLiteral(" ON ") + S.Key + QStringLiteral(" = Ключи.id ") + S.Joins;
  return head + QStringLiteral(" FROM ") + S.Table + u' ' + S.Joins + QStringLiteral(" WHERE ") + S.Key;
}
QString StateByGUIDSelect(const TStateStatements& S, const QString& Array = QString()) {
  const QString head = QStringLiteral("SELECT ") + S.Key + QStringLiteral(", Объект.GUID, ") + S.Columns;
  const QString join = QStringLiteral(" INNER JOIN ") + S.Table + QStringLiteral(" ON ") + S.Key +
                       QStringLiteral(" = Объект.Код_объекта ") + S.Joins;
  if (!Array.isEmpty())
    return head + QStringLiteral(" FROM unnest(") + Array +
           QStringLiteral(") AS Ссылки(guid) INNER JOIN Объект ON Объект.GUID = Ссылки.guid") + join;
  return head + QStringLiteral(" FROM Объект") + join + QStringLiteral(" WHERE Объект.GUID");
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

// Runs one statement and hands every row to Row. The rows are read once
// each: the driver's whole result in one piece, no per-row fetch from the
// server.
void ForStateRows(TADOConnection& Connection, const QString& Text, const std::function<void(const QSqlQuery&)>& Row) {
  if (!Connection.Connected()) Connection.Open();
  Connection.NotifyStatement(Text);
  QSqlQuery query(Connection.Database());
  if (!query.exec(Text)) throw Connection.StatementError(query.lastError());
  while (query.next()) Row(query);
}

// The other servers: an IN list of parameters per batch of items.
void ForStateBatches(TADOConnection& Connection, const QString& Prefix, const QStringList& Items, bool Texts,
                     const std::function<void(const QSqlQuery&)>& Row) {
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
    while (query.next()) Row(query);
  }
}

// Resolves each link to a value: a link of decimal digits reads the row
// with that key; one that finds no row, or starts with "{", goes through
// the object of that GUID. Links that resolve to nothing are left out.
// On PostgreSQL the keys and the GUIDs are read in one statement, each set
// as one array (a digit link without a row costs a second one); the value's
// columns start at column 2.
template <class TValue>
std::vector<std::pair<size_t, TValue>> ReadStateValues(TADOConnection& Connection,
                                                       const std::vector<TStateLinkRef>& Links,
                                                       const TStateStatements& Statements, const char* Procedure,
                                                       const std::function<TValue(const QSqlQuery&)>& Value) {
  // The key of each link: above 0 read directly, 0 through its GUID, -1
  // for a link that is no number (the record stays as it was).
  std::vector<int32_t> keys(Links.size(), 0);
  std::vector<int32_t> ids;
  ids.reserve(Links.size());
  QStringList guids;
  std::unordered_map<int32_t, size_t> idSlot;  // key -> its place in ids
  idSlot.reserve(Links.size());
  QSet<QString> wanted;
  for (size_t i = 0; i < Links.size(); ++i) {
    const QString& link = Links[i].Link;
    try {
      const int32_t id = link.startsWith(u'{') ? 0 : StateLinkKey(link);
      keys[i] = id;
      if (id > 0) {
        if (idSlot.emplace(id, ids.size()).second) ids.push_back(id);
      } else if (!wanted.contains(link)) {
        wanted.insert(link);
        guids << link;
      }
    } catch (const Exception& e) {
      LogStateFailure(e, Procedure);
      keys[i] = -1;
    }
  }
  // Values by key (in the order of ids) and by GUID.
  std::vector<std::optional<TValue>> byID(ids.size());
  QHash<QString, TValue> byGUID;
  const auto take = [&](const QSqlQuery& q) {
    const QVariant guid = q.value(1);
    if (guid.isNull()) {
      auto slot = idSlot.find(VariantAsInteger(q.value(0)));
      if (slot != idSlot.end() && !byID[slot->second]) byID[slot->second] = Value(q);
    } else {
      const QString text = VariantAsString(guid);
      if (!byGUID.contains(text)) byGUID.insert(text, Value(q));
    }
  };
  // The server's kind is known once the session is open.
  if (!Connection.Connected()) Connection.Open();
  const bool arrays = Connection.ServerKind() == TServerKind::PostgreSQL;
  const auto readGUIDs = [&](const QStringList& Texts) {
    if (Texts.isEmpty()) return;
    if (arrays) ForStateRows(Connection, StateByGUIDSelect(Statements, StateTextArray(Texts)), take);
    else ForStateBatches(Connection, StateByGUIDSelect(Statements), Texts, true, take);
  };
  if (arrays) {
    QString text;
    if (!ids.empty()) text = StateByIDSelect(Statements, StateKeyArray(ids));
    if (!guids.isEmpty()) {
      if (!text.isEmpty()) text += QStringLiteral(" UNION ALL ");
      text += StateByGUIDSelect(Statements, StateTextArray(guids));
    }
    if (!text.isEmpty()) ForStateRows(Connection, text, take);
  } else {
    QStringList idTexts;
    for (int32_t id : ids) idTexts << QString::number(id);
    if (!idTexts.isEmpty()) ForStateBatches(Connection, StateByIDSelect(Statements), idTexts, false, take);
    readGUIDs(guids);
  }
  // Digit links whose key has no row go through the GUID as well.
  QStringList missed;
  for (size_t i = 0; i < Links.size(); ++i)
    if (keys[i] > 0 && !byID[idSlot[keys[i]]] && !wanted.contains(Links[i].Link)) {
      wanted.insert(Links[i].Link);
      missed << Links[i].Link;
    }
  readGUIDs(missed);

  std::vector<std::pair<size_t, TValue>> values;
  values.reserve(Links.size());
  for (size_t i = 0; i < Links.size(); ++i) {
    if (keys[i] < 0) continue;
    if (keys[i] > 0) {
      const std::optional<TValue>& row = byID[idSlot[keys[i]]];
      if (row) {
        values.emplace_back(Links[i].Index, *row);
        continue;
      }
    }
    if (byGUID.isEmpty()) continue;
    auto object = byGUID.constFind(Links[i].Link);
    if (object != byGUID.constEnd()) values.emplace_back(Links[i].Index, object.value());
  }
  return values;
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
      InfoSystem, [](IFeatureSetting* s) { return s->SupportsObjectType(potMeter); },
      [&](const ComPtr<host::IFeature>& figure, const QString& link) {
        lists.MDevDescr.push_back({figure, link, QString(), true});
      });
}

void FreeCommutatorList() {
  TSwitchStateLists& lists = SwitchLists();
  // Last to first, as the records were always freed.
  while (!lists.CommDescr.empty()) lists.CommDescr.pop_back();
  ++lists.CommGeneration;
}

void FreeMeasurerList() {
  TSwitchStateLists& lists = SwitchLists();
  while (!lists.MDevDescr.empty()) lists.MDevDescr.pop_back();
  ++lists.MDevGeneration;
}

void ReadCommutatorStates(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  TSwitchStateLists& lists = SwitchLists();
  std::vector<TStateLinkRef> links;
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(info.CommutatorsCS);
    generation = lists.CommGeneration;
    for (size_t i = lists.CommDescr.size(); i-- > 0;)
      if (!lists.CommDescr[i].LinkStr.isEmpty()) links.push_back({i, lists.CommDescr[i].LinkStr});
  }
  if (links.empty()) return;
  std::vector<std::pair<size_t, bool>> states;
  try {
    const TStateStatements statements{QStringLiteral("Коммутатор.Состояние"), QStringLiteral("Коммутатор"),
                                      QStringLiteral("Коммутатор.Код_коммутатора"), QString()};
    states = ReadStateValues<bool>(StateReadConnection(info), links, statements, "ReadCommutatorStates",
                                   [](const QSqlQuery& q) { return VariantAsBoolean(q.value(2)); });
  } catch (const Exception& e) {
    LogStateFailure(e, "ReadCommutatorStates");
    return;
  }
  if (StateReadHook()) StateReadHook()();
  std::lock_guard<std::recursive_mutex> lock(info.CommutatorsCS);
  if (generation != lists.CommGeneration) return;
  for (const auto& [index, on] : states) {
    TCommutatorRecord& record = lists.CommDescr[index];
    const TCommState state = on ? StateOn : StateOff;
    if (state != record.State) {
      record.State = state;
      record.Changed = true;
    }
  }
}

void ReadMeasurersStates(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem& info = RequireSwitchInfo(InfoSystem);
  TSwitchStateLists& lists = SwitchLists();
  std::vector<TStateLinkRef> links;
  uint64_t generation = 0;
  {
    std::lock_guard<std::recursive_mutex> lock(info.MeasureDevCS);
    generation = lists.MDevGeneration;
    for (size_t i = lists.MDevDescr.size(); i-- > 0;)
      if (!lists.MDevDescr[i].LinkStr.isEmpty()) links.push_back({i, lists.MDevDescr[i].LinkStr});
  }
  if (links.empty()) return;
  std::vector<std::pair<size_t, QString>> texts;
  try {
    const TStateStatements statements{
        QStringLiteral("Измерительный_прибор.Последнее_значение as Значение, "
                       "Справочник_измеряемых_характеристик.Единица_измерения as Единица_измерения"),
        QStringLiteral("Измерительный_прибор"), QStringLiteral("Измерительный_прибор.Код_прибора"),
        QStringLiteral("INNER JOIN Справочник_измеряемых_характеристик ON "
                       "Измерительный_прибор.Код_измеряемой_характеристики = "
                       "Справочник_измеряемых_характеристик.Код_измеряемой_характеристики")};
    texts = ReadStateValues<QString>(StateReadConnection(info), links, statements, "ReadMeasurersStates",
                                     [](const QSqlQuery& q) {
                                       return VariantAsString(q.value(2)) + u' ' + VariantAsString(q.value(3));
                                     });
  } catch (const Exception& e) {
    LogStateFailure(e, "ReadMeasurersStates");
    return;
  }
  if (StateReadHook()) StateReadHook()();
  std::lock_guard<std::recursive_mutex> lock(info.MeasureDevCS);
  if (generation != lists.MDevGeneration) return;
  for (const auto& [index, text] : texts) {
    TMeasureDeviceRecord& record = lists.MDevDescr[index];
    if (text != record.State) {
      record.State = text;
      record.Changed = true;
    }
  }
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
