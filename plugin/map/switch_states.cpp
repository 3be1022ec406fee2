#include "plugin/map/switch_states.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <mutex>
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

// The condition on the key column for a batch of keys (Texts: the items are
// texts), with its values to bind. PostgreSQL takes the batch as one array
// parameter, which it reads far faster than a long IN list; the other
// servers get an IN list of parameters.
QString StateBatchCondition(const TADOConnection& Connection, const QStringList& Items, bool Texts,
                            QVariantList& Values) {
  if (Connection.ServerKind() == TServerKind::PostgreSQL) {
    QStringList elements;
    elements.reserve(Items.size());
    for (QString item : Items) {
      if (Texts) {
        item.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        item = u'"' + item + u'"';
      }
      elements << item;
    }
    Values << QVariant(u'{' + elements.join(u',') + u'}');
    return Texts ? QStringLiteral(" = ANY(?::text[])") : QStringLiteral(" = ANY(?::integer[])");
  }
  QStringList marks;
  marks.reserve(Items.size());
  for (const QString& item : Items) {
    marks << QStringLiteral("?");
    Values << (Texts ? QVariant(item) : QVariant(item.toInt()));
  }
  return QStringLiteral(" IN (") + marks.join(u',') + u')';
}

// Runs Prefix and the condition for every batch of items; Row is called for
// each row. A failing batch fails the whole pass: a map showing some states
// new and others silently old would mislead.
void ForStateBatches(TADOConnection& Connection, const QString& Prefix, const QStringList& Items, bool Texts,
                     const std::function<void(const QSqlQuery&)>& Row) {
  for (qsizetype from = 0; from < Items.size(); from += kStateReadBatch) {
    const qsizetype to = std::min<qsizetype>(Items.size(), from + kStateReadBatch);
    // The pass reads thousands of rows once each, forward only: straight
    // through the connection's session rather than a buffered dataset.
    if (!Connection.Connected()) Connection.Open();
    QVariantList values;
    const QString text = Prefix + StateBatchCondition(Connection, Items.mid(from, to - from), Texts, values);
    // Prepared for this batch alone: planned with the array's values in
    // hand, the server hashes them; a statement kept across batches would be
    // planned generically after a few and search the array row by row.
    QSqlQuery query(Connection.Database());
    query.setForwardOnly(true);
    if (!query.prepare(text)) throw Connection.StatementError(query.lastError());
    for (int i = 0; i < values.size(); ++i) query.bindValue(i, values[i]);
    if (!query.exec()) throw Connection.StatementError(query.lastError());
    while (query.next()) Row(query);
  }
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

// The statements of one kind of state: both select the key (the row's id,
// or the object's GUID) followed by the value's columns, and end with the
// key column the condition is on.
struct TStateStatements {
  QString ByID;
  QString ByGUID;
};

// Resolves each link to a value: a link of decimal digits reads the row
// with that key; one that finds no row, or starts with "{", goes through
// the object of that GUID. Links that resolve to nothing are left out.
// One statement per batch of keys and one per batch of GUIDs.
template <class TValue>
std::vector<std::pair<size_t, TValue>> ReadStateValues(TADOConnection& Connection,
                                                       const std::vector<TStateLinkRef>& Links,
                                                       const TStateStatements& Statements, const char* Procedure,
                                                       const std::function<TValue(const QSqlQuery&)>& Value) {
  // The key of each link: above 0 read directly, 0 through its GUID, -1
  // for a link that is no number (the record stays as it was).
  std::vector<int32_t> keys(Links.size(), 0);
  QStringList ids;
  std::unordered_set<int32_t> asked;
  asked.reserve(Links.size());
  for (size_t i = 0; i < Links.size(); ++i) {
    const QString& link = Links[i].Link;
    try {
      const int32_t id = link.startsWith(u'{') ? 0 : StateLinkKey(link);
      keys[i] = id;
      if (id > 0 && asked.insert(id).second) ids << QString::number(id);
    } catch (const Exception& e) {
      LogStateFailure(e, Procedure);
      keys[i] = -1;
    }
  }
  std::unordered_map<int32_t, TValue> byID;
  byID.reserve(ids.size());
  ForStateBatches(Connection, Statements.ByID, ids, false,
                  [&](const QSqlQuery& q) { byID.emplace(VariantAsInteger(q.value(0)), Value(q)); });

  QStringList guids;
  QSet<QString> wanted;
  for (size_t i = 0; i < Links.size(); ++i) {
    if (keys[i] < 0 || (keys[i] > 0 && byID.count(keys[i]))) continue;
    if (!wanted.contains(Links[i].Link)) {
      wanted.insert(Links[i].Link);
      guids << Links[i].Link;
    }
  }
  QHash<QString, TValue> byGUID;
  ForStateBatches(Connection, Statements.ByGUID, guids, true, [&](const QSqlQuery& q) {
    const QString guid = VariantAsString(q.value(0));
    if (!byGUID.contains(guid)) byGUID.insert(guid, Value(q));
  });

  std::vector<std::pair<size_t, TValue>> values;
  values.reserve(Links.size());
  for (size_t i = 0; i < Links.size(); ++i) {
    if (keys[i] < 0) continue;
    if (keys[i] > 0) {
      auto row = byID.find(keys[i]);
      if (row != byID.end()) {
        values.emplace_back(Links[i].Index, row->second);
        continue;
      }
    }
    if (guids.isEmpty()) continue;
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
    const TStateStatements statements{
        QStringLiteral("SELECT Код_коммутатора, Состояние FROM Коммутатор WHERE Код_коммутатора"),
        QStringLiteral("SELECT Объект.GUID, Коммутатор.Состояние FROM Объект INNER JOIN Коммутатор ON "
                       "Коммутатор.Код_коммутатора = Объект.Код_объекта WHERE Объект.GUID")};
    states = ReadStateValues<bool>(StateReadConnection(info), links, statements, "ReadCommutatorStates",
                                   [](const QSqlQuery& q) { return VariantAsBoolean(q.value(1)); });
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
    const QString values = QStringLiteral(
        "Измерительный_прибор.Последнее_значение as Значение, "
        "Справочник_измеряемых_характеристик.Единица_измерения as Единица_измерения \r\n");
    const QString join = QStringLiteral(
        "INNER JOIN Справочник_измеряемых_характеристик ON Измерительный_прибор.Код_измеряемой_характеристики = "
        "Справочник_измеряемых_характеристик.Код_измеряемой_характеристики \r\n");
    const TStateStatements statements{
        QStringLiteral("SELECT Измерительный_прибор.Код_прибора, ") + values +
            QStringLiteral("FROM Измерительный_прибор \r\n") + join +
            QStringLiteral("WHERE Измерительный_прибор.Код_прибора"),
        QStringLiteral("SELECT Объект.GUID, ") + values +
            QStringLiteral("FROM Объект INNER JOIN Измерительный_прибор ON Измерительный_прибор.Код_прибора = "
                           "Объект.Код_объекта \r\n") +
            join + QStringLiteral("WHERE Объект.GUID")};
    texts = ReadStateValues<QString>(StateReadConnection(info), links, statements, "ReadMeasurersStates",
                                     [](const QSqlQuery& q) {
                                       return VariantAsString(q.value(1)) + u' ' + VariantAsString(q.value(2));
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
  if (PowerServices().UpdateStatusText) PowerServices().UpdateStatusText(InfoSystem);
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
    const TPowerServices& services = PowerServices();
    if (info.AutoUpdateFeeders() && services.ColorizeFeeders) {
      services.ColorizeFeeders(InfoSystem, editor.get(), false);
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

void InstallSwitchStateServices() {
  TPowerServices& services = PowerServices();
  services.FillCommutatorList = &FillCommutatorList;
  services.FillMeasurerList = &FillMeasurerList;
  services.FreeCommutatorList = &FreeCommutatorList;
  services.FreeMeasurerList = &FreeMeasurerList;
  services.ReadCommutatorStates = &ReadCommutatorStates;
  services.ReadMeasurersStates = &ReadMeasurersStates;
  services.RefreshCommutators = &RefreshCommutators;
  services.RefreshMeasurers = &RefreshMeasurers;
}

void UninstallSwitchStateServices() {
  TPowerServices& services = PowerServices();
  services.FillCommutatorList = nullptr;
  services.FillMeasurerList = nullptr;
  services.FreeCommutatorList = nullptr;
  services.FreeMeasurerList = nullptr;
  services.ReadCommutatorStates = nullptr;
  services.ReadMeasurersStates = nullptr;
  services.RefreshCommutators = nullptr;
  services.RefreshMeasurers = nullptr;
}

}  // namespace tavex
