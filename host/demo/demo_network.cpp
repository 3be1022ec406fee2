#include "host/demo/demo_network.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

#include "db/module/work_module.h"
#include "host/demo/demo_dictionaries.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/exception.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "plugin/core/power_info_system.h"
#include "ui/cards/card_dictionary_needs.h"

namespace tavex {

const std::vector<TDemoObject>& DemoNetworkObjects() {
  static const std::vector<TDemoObject> objects = {
      {"{D3E40000-0000-4000-8000-000000000001}", potPowerNet, "Районные электрические сети", nullptr},
      {"{D3E40000-0000-4000-8000-000000000002}", potSubStation, "ПС 35/10 кВ \"Северная\"",
       "{D3E40000-0000-4000-8000-000000000001}", 0, "Справочник_типов_подстанций=ПС 35/10 кВ"},
      // The bus its transformer takes 35 kV from.
      {"{D3E40000-0000-4000-8000-00000000001C}", potSection, "Секция шин 35 кВ №1",
       "{D3E40000-0000-4000-8000-000000000002}", 35},
      {"{D3E40000-0000-4000-8000-000000000003}", potSection, "Секция шин 10 кВ №1",
       "{D3E40000-0000-4000-8000-000000000002}", 10},
      {"{D3E40000-0000-4000-8000-000000000004}", potCell, "Ячейка 10 кВ Ф-1", "{D3E40000-0000-4000-8000-000000000003}"},
      {"{D3E40000-0000-4000-8000-000000000005}", potCell, "Ячейка 10 кВ Ф-2", "{D3E40000-0000-4000-8000-000000000003}"},
      {"{D3E40000-0000-4000-8000-000000000006}", potVacuumSwitch, "В-1", "{D3E40000-0000-4000-8000-000000000004}"},
      // Ф-2's open point is a disconnector: switched from the map without
      // the reason dialog, beside В-1, which asks it.
      {"{D3E40000-0000-4000-8000-000000000007}", potDisconnector, "Р-2", "{D3E40000-0000-4000-8000-000000000005}", 0,
       "Справочник_разъединителей=РВ-10/400 УХЛ2"},
      // Transformers stand straight under their substation, as the catalogue
      // adds them.
      {"{D3E40000-0000-4000-8000-000000000008}", potTransformer2W, "Т-1 ТМН-6300/35",
       "{D3E40000-0000-4000-8000-000000000002}", 0, "Справочник_двухобм_тр=ТМН-6300/35"},
      {"{D3E40000-0000-4000-8000-000000000009}", potSubStation, "ТП 10/0,4 кВ №15",
       "{D3E40000-0000-4000-8000-000000000001}", 0, "Справочник_типов_подстанций=ЗТП 10/0,4 кВ"},
      // The bus the cable from Ф-2 comes in at.
      {"{D3E40000-0000-4000-8000-00000000001F}", potSection, "Секция шин 10 кВ ТП-15",
       "{D3E40000-0000-4000-8000-000000000009}", 10},
      {"{D3E40000-0000-4000-8000-00000000000A}", potSection, "Секция шин 0,4 кВ",
       "{D3E40000-0000-4000-8000-000000000009}", 0.4},
      {"{D3E40000-0000-4000-8000-00000000000B}", potCell, "Ячейка 0,4 кВ №1", "{D3E40000-0000-4000-8000-00000000000A}"},
      {"{D3E40000-0000-4000-8000-00000000000C}", potKnifeSwitch, "Рубильник QS-1",
       "{D3E40000-0000-4000-8000-00000000000B}"},
      {"{D3E40000-0000-4000-8000-00000000000D}", potTransformer2W, "Т-1 ТМ-400/10",
       "{D3E40000-0000-4000-8000-000000000009}", 0, "Справочник_двухобм_тр=ТМ-400/10"},
      {"{D3E40000-0000-4000-8000-00000000000E}", potLine10, "ВЛ-10 кВ Ф-1", "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-00000000000F}", potSupport, "Опора №1", "{D3E40000-0000-4000-8000-00000000000E}"},
      {"{D3E40000-0000-4000-8000-000000000010}", potSupport, "Опора №2", "{D3E40000-0000-4000-8000-00000000000E}"},
      {"{D3E40000-0000-4000-8000-000000000011}", potAirSpan, "Пролёт 1-2", "{D3E40000-0000-4000-8000-00000000000E}", 0,
       nullptr, 0, "{D3E40000-0000-4000-8000-00000000000F}", "{D3E40000-0000-4000-8000-000000000010}"},
      // The wire a line is strung with, as long as the demo map's figures
      // of the line say (its main run, branch and way to its switch).
      {"{D3E40000-0000-4000-8000-00000000001D}", potAirLinePiece, "Отрезок ВЛЭП АС-70/11",
       "{D3E40000-0000-4000-8000-00000000000E}", 0, "Справочник_проводов=АС-70/11", 374},
      {"{D3E40000-0000-4000-8000-000000000012}", potLine10, "ВЛ-10 кВ Ф-2", "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-000000000013}", potSupport, "Опора №1 Ф-2", "{D3E40000-0000-4000-8000-000000000012}"},
      // Ф-2's map figure is its overhead run and its cable together.
      {"{D3E40000-0000-4000-8000-00000000001E}", potAirLinePiece, "Отрезок ВЛЭП АС-50/8",
       "{D3E40000-0000-4000-8000-000000000012}", 0, "Справочник_проводов=АС-50/8", 240},
      {"{D3E40000-0000-4000-8000-000000000014}", potCableLine, "КЛ-10 кВ Ф-2, ввод в ТП-15",
       "{D3E40000-0000-4000-8000-000000000012}"},
      {"{D3E40000-0000-4000-8000-000000000015}", potCableSegment, "Участок кабеля АСБ-10 3х120",
       "{D3E40000-0000-4000-8000-000000000014}", 0, "Справочник_кабелей=АСБ-10 3х120", 40},
      {"{D3E40000-0000-4000-8000-000000000016}", potConsumer, "ООО \"Хлебозавод\"",
       "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-000000000017}", potMeter, "Счётчик Меркурий 230 №0457",
       "{D3E40000-0000-4000-8000-000000000016}", 0, "Справочник_измерительных_приборов=Меркурий 230"},
      {"{D3E40000-0000-4000-8000-000000000018}", potConsumer, "ИП Смирнов А. В.", "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-000000000019}", potMeter, "Счётчик СЕ-101 №1182", "{D3E40000-0000-4000-8000-000000000018}",
       0, "Справочник_измерительных_приборов=СЕ-101"},
      // The source the feeders are coloured by: drawn at the bus of the
      // substation's 10 kV section.
      {"{D3E40000-0000-4000-8000-00000000001A}", potPowerStation, "Источник питания ПС \"Северная\"",
       "{D3E40000-0000-4000-8000-000000000001}"},
      // Deleting from the catalogue moves objects here.
      {"{D3E40000-0000-4000-8000-00000000001B}", potTrashCan, "Корзина", nullptr},
  };
  return objects;
}

namespace {
const char kDemoSwitchOn[] = "{D3E40000-0000-4000-8000-000000000006}";

// A net carries the voltage classes of its lines: the catalogue lists a
// net's lines only under the classes it carries.
void CarryLineClasses(IPowerObject* Object, std::initializer_list<PowerObjectTypesConstants> LineTypes) {
  if (ComPtr<IPowerNet> net = ComPtr<IPowerObject>(Object).As<IPowerNet>())
    for (PowerObjectTypesConstants line : LineTypes) net->SetUnoms(LineTypeToVoltageClass(line), true);
}

// What the object's card requires of the dictionaries: their typical
// entries, the one the object names (Entry, "Table=Text") or else the first
// the card offers chosen. The demo's objects save from their cards as they
// are. An entry named that no field of the card took is a fault of the list.
void ChooseDictionaryEntries(TADOConnection* Connection, const ComPtr<IPowerObject>& Object,
                             const char* Entry = nullptr) {
  const QString entry = Entry ? QString::fromUtf8(Entry) : QString();
  const QString table = entry.section(u'=', 0, 0), text = entry.section(u'=', 1);
  bool taken = entry.isEmpty();
  const QList<TCardDictionaryNeed> unmet = FillRequiredDictionaryFields(
      Object, [Connection](const TCardDictionaryNeed& Need) { AddDemoDictionaryEntries(Connection, Need); }, nullptr,
      [&](const TCardDictionaryNeed& Need) {
        if (entry.isEmpty() || Need.Table.compare(table, Qt::CaseInsensitive) != 0) return QString();
        taken = true;
        return text;
      });
  if (!unmet.isEmpty())
    throw Exception(QStringLiteral("Демонстрационная сеть: для объекта \"%1\" нет записи справочника \"%2\" (%3), "
                                   "которую требует поле \"%4\"")
                        .arg(Object->Name(), unmet.front().Dictionary, unmet.front().Table, unmet.front().Field));
  if (!taken)
    throw Exception(QStringLiteral("Демонстрационная сеть: карточка объекта \"%1\" не требует записи справочника %2")
                        .arg(Object->Name(), table));
}

// Every demo dictionary still empty takes its typical entries.
void FillEmptyDemoDictionaries(TADOConnection* Connection) {
  for (const QString& table : DemoDictionaryTables()) {
    TCardDictionaryNeed need;
    need.Table = table;
    AddDemoDictionaryEntries(Connection, need, true);
  }
}

// The key of the laying condition "В земле"; 0 when there is none.
int32_t GroundLayingID(TADOConnection* Connection) {
  TADOQuery q;
  q.SetConnection(Connection);
  q.SetSQL(QStringLiteral("SELECT min(Код_условий_прокладки) FROM Спр_условий_прокладки WHERE Описание = 'В земле'"));
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
}

// The demo's cable pieces an earlier version laid nowhere are laid in the
// ground, which their lines' current needs (once the condition is there).
void LayDemoCablesInTheGround(TADOConnection* Connection) {
  if (const int32_t ground = GroundLayingID(Connection); ground > 0)
    Connection->Execute(QStringLiteral("UPDATE Отрезок_кабеля s SET Код_условий_прокладки = %1 FROM Объект o WHERE "
                                       "o.Код_объекта = s.Код_отрезка_кабеля AND o.GUID LIKE '{D3E40000-%' AND "
                                       "s.Код_условий_прокладки IS NULL")
                            .arg(ground));
}

// A wire piece's or cable segment's length and a cable's laying; a span's supports.
void SetDemoMeasures(TADOConnection* Connection, const TDemoObject& Demo, const ComPtr<IPowerObject>& Object,
                     const QHash<QString, int32_t>& Ids) {
  if (Demo.Length > 0) {
    if (ComPtr<IPowerAirLinePiece> piece = Object.As<IPowerAirLinePiece>()) piece->SetLength(Demo.Length);
    if (ComPtr<IPowerCableSegment> segment = Object.As<IPowerCableSegment>()) {
      segment->SetLength(Demo.Length);
      // Laid in the ground, so that the line's current is its cable's too.
      segment->SetLayoutTypeID(GroundLayingID(Connection));
    }
  }
  if (ComPtr<IPowerAirSpan> span = Object.As<IPowerAirSpan>()) {
    if (Demo.From) span->SetSupport1ID(Ids.value(QString::fromLatin1(Demo.From)));
    if (Demo.To) span->SetSupport2ID(Ids.value(QString::fromLatin1(Demo.To)));
  }
}
}  // namespace

const std::vector<TDemoTelemetryCode>& DemoTelemetryCodes() {
  static const std::vector<TDemoTelemetryCode> codes = {{"{D3E40000-0000-4000-8000-000000000006}", 1},
                                                        {"{D3E40000-0000-4000-8000-000000000007}", 2},
                                                        {"{D3E40000-0000-4000-8000-00000000000C}", 3}};
  return codes;
}

namespace {
// The ids of the demo's objects already stored, by GUID: one query.
QHash<QString, int32_t> StoredDemoIds(TADOConnection* connection) {
  QHash<QString, int32_t> ids;
  TADOQuery query;
  query.SetConnection(connection);
  query.SetSQL(QStringLiteral("SELECT GUID, Код_объекта FROM Объект WHERE GUID LIKE '{D3E40000-%'"));
  query.Open();
  for (; !query.Eof(); query.Next()) ids.insert(query.FieldByName(QStringLiteral("GUID")).AsString(),
                                                query.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
  return ids;
}
}  // namespace

int CreateDemoNetwork(IPowerInfoSystem* Info) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(Info);
  if (!info || !info->DBWorkModule() || !info->DBWorkModule()->ADOConnection()->Connected())
    throw Exception(QStringLiteral("Демонстрационная сеть: нет подключения к базе данных"));
  TADOConnection* connection = info->DBWorkModule()->ADOConnection();
  // Dictionaries no demo card requires (the defect types and work kinds,
  // the cables' laying conditions) get their typical entries too while
  // empty: a new user's first defect or work has a type to take.
  FillEmptyDemoDictionaries(connection);
  QHash<QString, int32_t> ids = StoredDemoIds(connection);
  int made = 0;
  for (const TDemoObject& o : DemoNetworkObjects()) {
    const QString key = QString::fromLatin1(o.Key);
    if (ids.contains(key)) continue;
    ComPtr<IPowerObject> object = Info->AddObject(ObjectKindNumber(o.Type));
    object->SetName(QString::fromUtf8(o.Name));
    if (o.Owner) object->SetOwnerID(ids.value(QString::fromLatin1(o.Owner)));
    // The net's substation takes 35 kV: its card ticks that class too.
    CarryLineClasses(object.get(), {potLine35, potLine10, potLine0_4});
    if (o.KV > 0) object->SetUnomID(KVToVoltageClass(o.KV));
    // The switches stand as the demo map draws them: В-1 on, the others off.
    if (key == QLatin1String(kDemoSwitchOn))
      if (ComPtr<IPowerCommutator> commutator = object.As<IPowerCommutator>()) {
        commutator->SetState(true);
        commutator->SetNormalState(true);
      }
    // The switches' telemetry codes, which fdst-demo-server --ids 1,2,3 turns.
    for (const TDemoTelemetryCode& code : DemoTelemetryCodes())
      if (key == QLatin1String(code.Key))
        if (ComPtr<ITelemetryObject> telemetry = object.As<ITelemetryObject>()) telemetry->SetFDSTID(code.Code);
    SetDemoMeasures(connection, o, object, ids);
    ChooseDictionaryEntries(connection, object, o.Entry);
    object->Post();
    // The map links a fixed GUID; the object got a new one when it was saved
    // (and its telemetry code row a copy of it).
    connection->Execute(QStringLiteral("UPDATE Объект SET GUID = '%1' WHERE Код_объекта = %2").arg(key).arg(object->Id()));
    connection->Execute(
        QStringLiteral("UPDATE Коды_телеметрии SET GUID = '%1' WHERE Код_телеобъекта = %2").arg(key).arg(object->Id()));
    ids.insert(key, object->Id());
    ++made;
  }
  return made;
}

QString LargeDemoLineGUID(int Line) {
  return QStringLiteral("{D3E50000-0000-4000-8000-%1}").arg(Line, 12, 16, QChar(u'0')).toUpper();
}

QString LargeDemoSupportGUID(int Line, int Support) {
  return QStringLiteral("{D3E60000-%1-4000-8000-%2}")
      .arg(Line, 4, 16, QChar(u'0'))
      .arg(Support, 12, 16, QChar(u'0'))
      .toUpper();
}

namespace {

// The columns of a table after its first (the object's id), in order.
QStringList ColumnsAfterId(TADOConnection* connection, const QString& table) {
  TADOQuery query;
  query.SetConnection(connection);
  query.SetSQL(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_name = '%1' "
                              "ORDER BY ordinal_position")
                   .arg(table.toLower()));
  query.Open();
  QStringList columns;
  for (; !query.Eof(); query.Next()) columns << query.FieldByName(QStringLiteral("column_name")).AsString();
  if (columns.isEmpty()) throw Exception(QStringLiteral("Демонстрационная сеть: нет таблицы %1").arg(table));
  return columns;
}

// Copies the kind row of Template to every object of the type whose GUID
// has Prefix; Overrides give other values for some columns.
void CopyKindRows(TADOConnection* connection, const QString& table, PowerObjectTypesConstants type,
                  const QString& prefix, int32_t templateId, const QHash<QString, QString>& overrides) {
  const QStringList columns = ColumnsAfterId(connection, table);
  QStringList values{QStringLiteral("o.Код_объекта")};
  for (int i = 1; i < columns.size(); ++i)
    values << overrides.value(columns[i], QStringLiteral("t.") + columns[i]);
  connection->Execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM Объект o, %1 t WHERE t.%4 = %5 AND "
                                     "o.Код_типа_объекта = %6 AND o.GUID LIKE '%7%' AND o.Код_объекта <> %5")
                          .arg(table, columns.join(u','), values.join(u','), columns[0])
                          .arg(templateId)
                          .arg(ObjectKindNumber(type))
                          .arg(prefix));
}

}  // namespace

int CreateLargeDemoNetwork(IPowerInfoSystem* Info, int Lines, int SupportsPerLine) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(Info);
  if (!info || !info->DBWorkModule() || !info->DBWorkModule()->ADOConnection()->Connected())
    throw Exception(QStringLiteral("Демонстрационная сеть: нет подключения к базе данных"));
  if (Lines < 1 || SupportsPerLine < 1) throw Exception(QStringLiteral("Демонстрационная сеть: пустой размер"));
  TADOConnection* connection = info->DBWorkModule()->ADOConnection();
  connection->Execute(QStringLiteral("DELETE FROM Объект WHERE GUID LIKE '{D3E5%' OR GUID LIKE '{D3E6%'"));
  auto save = [&](PowerObjectTypesConstants type, const QString& name, int32_t owner, const QString& guid) {
    ComPtr<IPowerObject> object = Info->AddObject(ObjectKindNumber(type));
    object->SetName(name);
    if (owner) object->SetOwnerID(owner);
    CarryLineClasses(object.get(), {potLine10});
    ChooseDictionaryEntries(connection, object);
    object->Post();
    connection->Execute(QStringLiteral("UPDATE Объект SET GUID = '%1' WHERE Код_объекта = %2").arg(guid).arg(object->Id()));
    return object->Id();
  };
  const int32_t net = save(potPowerNet, QStringLiteral("Большая демонстрационная сеть"), 0, LargeDemoLineGUID(0));
  const int32_t line = save(potLine10, QStringLiteral("ВЛ-10 кВ Л-1"), net, LargeDemoLineGUID(1));
  const int32_t support = save(potSupport, QStringLiteral("Опора 1-1"), line, LargeDemoSupportGUID(1, 1));

  connection->BeginTrans();
  try {
    connection->Execute(
        QStringLiteral("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование, GUID) "
                       "SELECT %1, %2, 'ВЛ-10 кВ Л-' || g, '{D3E50000-0000-4000-8000-' || lpad(upper(to_hex(g)), 12, '0') "
                       "|| '}' FROM generate_series(2, %3) g")
            .arg(ObjectKindNumber(potLine10))
            .arg(net)
            .arg(Lines));
    CopyKindRows(connection, QStringLiteral("Линия"), potLine10, QStringLiteral("{D3E50000-"), line, {});
    connection->Execute(
        QStringLiteral("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Наименование, GUID) "
                       "SELECT %1, l.Код_объекта, 'Опора ' || i || '-' || j, '{D3E60000-' || lpad(upper(to_hex(i)), 4, "
                       "'0') || '-4000-8000-' || lpad(upper(to_hex(j)), 12, '0') || '}' "
                       "FROM generate_series(1, %2) i CROSS JOIN generate_series(1, %3) j JOIN Объект l ON l.GUID = "
                       "'{D3E50000-0000-4000-8000-' || lpad(upper(to_hex(i)), 12, '0') || '}' WHERE i > 1 OR j > 1")
            .arg(ObjectKindNumber(potSupport))
            .arg(Lines)
            .arg(SupportsPerLine));
    // A support's first line is its owner.
    CopyKindRows(connection, QStringLiteral("Опора"), potSupport, QStringLiteral("{D3E60000-"), support,
                 {{QStringLiteral("код_линии_1"), QStringLiteral("o.Код_объекта_владельца")}});
    connection->CommitTrans();
  } catch (...) {
    connection->RollbackTrans();
    throw;
  }
  connection->Execute(QStringLiteral("ANALYZE Объект"));
  return 1 + Lines + Lines * SupportsPerLine;
}

QByteArray LargeDemoMapItem(int Lines, int SupportsPerLine) {
  // Lines side by side in rows of 32, 1000 map units long, supports evenly along.
  QJsonArray features;
  for (int i = 1; i <= Lines; ++i) {
    const double x0 = ((i - 1) % 32) * 1100.0, y = ((i - 1) / 32) * 60.0;
    features.append(QJsonObject{{"defId", 5},
                                {"geometry", "polyline"},
                                {"points", QJsonArray{QJsonArray{x0, y}, QJsonArray{x0 + 1000, y}}},
                                {"values", QJsonObject{{"_Link", LargeDemoLineGUID(i)},
                                                       {"_Text", QStringLiteral("ВЛ-10 кВ Л-%1").arg(i)}}}});
    for (int j = 1; j <= SupportsPerLine; ++j)
      features.append(QJsonObject{
          {"defId", 7},
          {"geometry", "point"},
          {"points", QJsonArray{QJsonArray{x0 + 1000.0 * (j - 1) / std::max(1, SupportsPerLine - 1), y}}},
          {"values", QJsonObject{{"_Link", LargeDemoSupportGUID(i, j)}}}});
  }
  const QJsonArray fields{QJsonObject{{"name", "_Link"}, {"type", 14}, {"width", 40}},
                          QJsonObject{{"name", "_COLOR"}, {"type", 1}, {"width", 10}},
                          QJsonObject{{"name", "_Text"}, {"type", 2}, {"width", 60}}};
  const QJsonArray defFields{QJsonObject{{"name", "_Link"}, {"type", 14}, {"caption", QStringLiteral("Связь")}},
                             QJsonObject{{"name", "_COLOR"}, {"type", 1}, {"caption", QStringLiteral("Цвет")}},
                             QJsonObject{{"name", "_Text"}, {"type", 2}, {"caption", QStringLiteral("Подпись")}}};
  const QJsonObject layer{{"name", "Линии и опоры"}, {"kind", 5},          {"seqId", 1},
                          {"active", true},          {"fields", fields}, {"defFields", defFields},
                          {"features", features}};
  const QJsonArray properties{
      QJsonObject{{"name", "UseOrvistaPower"}, {"value", true}},
      QJsonObject{{"name", "OVPower_MapModes"},
                  {"value", QStringLiteral("Краткая информация;Ввод данных;Коммутация;Связывание;Отвязывание;"
                                           "Выделение графа;Выделение неописанных;")}},
      QJsonObject{{"name", "OVPower_MapOperativeMode"}, {"value", 2}},
      QJsonObject{{"name", "OVPower_Layers_1"}, {"value", "5[8,];7[31,];"}}};
  const QJsonObject map{{"type", "map"},
                        {"caption", QStringLiteral("Большая сеть (%1 объектов)").arg(1 + Lines + Lines * SupportsPerLine)},
                        {"open", true},
                        {"properties", properties},
                        {"layers", QJsonArray{layer}}};
  return QJsonDocument(map).toJson(QJsonDocument::Compact);
}

namespace {

// The columns after the key of Table's row Id that hold null.
QSet<QString> NullColumns(TADOConnection* connection, const QString& table, int32_t id) {
  const QStringList columns = ColumnsAfterId(connection, table);
  QStringList tests;
  for (int i = 1; i < columns.size(); ++i) tests << QStringLiteral("(%1 IS NULL)::int").arg(columns[i]);
  QSet<QString> nulls;
  if (tests.isEmpty()) return nulls;
  TADOQuery q;
  q.SetConnection(connection);
  q.SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(tests.join(u','), table, columns[0]).arg(id));
  q.Open();
  if (q.Eof()) return nulls;
  for (int i = 1; i < columns.size(); ++i)
    if (q.Fields(i - 1).AsInteger() == 1) nulls.insert(columns[i]);
  return nulls;
}

int32_t IdByGUID(TADOConnection* connection, const QString& guid) {
  TADOQuery q;
  q.SetConnection(connection);
  q.SetSQL(QStringLiteral("SELECT Код_объекта FROM Объект WHERE GUID = '%1'").arg(guid));
  q.Open();
  return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

// Gives a stored object the entries its card requires and lacks (each
// saved as it is chosen), typical entries only into empty dictionaries.
void MendDemoObject(IPowerInfoSystem* Info, TADOConnection* connection, int32_t id, TDemoUpdate& result) {
  ComPtr<IPowerObject> object = id > 0 ? Info->ObjectByID(id) : ComPtr<IPowerObject>();
  if (!object || object->Id() <= 0) return;
  try {
    int chosen = 0;
    const QList<TCardDictionaryNeed> unmet = FillRequiredDictionaryFields(
        object, [connection](const TCardDictionaryNeed& Need) { AddDemoDictionaryEntries(connection, Need, true); },
        &chosen);
    for (const TCardDictionaryNeed& need : unmet)
      result.Unmet << QStringLiteral("\"%1\": поле \"%2\" не заполнено: справочник \"%3\" уже заполнен, но в нем нет "
                                     "подходящей записи; добавьте ее кнопкой \"...\" рядом с полем в карточке объекта")
                          .arg(object->Name(), need.Field, need.Dictionary);
    if (chosen > 0) ++result.Saved;
  } catch (const std::exception& e) {
    result.Unmet << QStringLiteral("\"%1\": не записан: %2").arg(object->Name(), QString::fromUtf8(e.what()));
  }
}

}  // namespace

TDemoUpdate UpdateDemoNetwork(IPowerInfoSystem* Info) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(Info);
  if (!info || !info->DBWorkModule() || !info->DBWorkModule()->ADOConnection()->Connected())
    throw Exception(QStringLiteral("Демонстрационная сеть: нет подключения к базе данных"));
  TADOConnection* connection = info->DBWorkModule()->ADOConnection();
  TDemoUpdate result;
  MendDemoRatingUnits(connection);
  MendDemoCableParameters(connection);
  LayDemoCablesInTheGround(connection);
  // Up to date while every dictionary the demo fills holds a row: the cards
  // are then not opened at every start.
  {
    QStringList empty;
    for (const QString& table : DemoDictionaryTables())
      empty << QStringLiteral("SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM %1)").arg(table);
    TADOQuery query;
    query.SetConnection(connection);
    query.SetSQL(empty.join(QStringLiteral(" UNION ALL ")));
    query.Open();
    if (query.Eof()) return result;
  }
  const QHash<QString, int32_t> ids = StoredDemoIds(connection);
  // Owners before what they own, as they were made.
  for (const TDemoObject& o : DemoNetworkObjects())
    if (const int32_t id = ids.value(QString::fromLatin1(o.Key)); id > 0 && o.Type != potTrashCan)
      MendDemoObject(Info, connection, id, result);

  // The larger network: its net, then the first line and support, whose
  // newly given values the copies take where theirs are null.
  MendDemoObject(Info, connection, IdByGUID(connection, LargeDemoLineGUID(0)), result);
  const struct {
    PowerObjectTypesConstants Type;
    const char* Table;
    QString Template;
    const char* Prefix;
  } copies[] = {{potLine10, "Линия", LargeDemoLineGUID(1), "{D3E50000-"},
                {potSupport, "Опора", LargeDemoSupportGUID(1, 1), "{D3E60000-"}};
  for (const auto& c : copies) {
    const int32_t id = IdByGUID(connection, c.Template);
    if (id <= 0) continue;
    const QString table = QString::fromUtf8(c.Table);
    const QSet<QString> before = NullColumns(connection, table, id);
    MendDemoObject(Info, connection, id, result);
    const QSet<QString> given = before - NullColumns(connection, table, id);
    if (given.isEmpty()) continue;
    const QString key = ColumnsAfterId(connection, table).front();
    QStringList sets;
    for (const QString& column : given) sets << QStringLiteral("%1 = COALESCE(t.%1, s.%1)").arg(column);
    connection->Execute(QStringLiteral("UPDATE %1 t SET %2 FROM %1 s, Объект o WHERE s.%3 = %4 AND o.Код_объекта = "
                                       "t.%3 AND o.Код_типа_объекта = %5 AND o.GUID LIKE '%6%' AND t.%3 <> %4")
                            .arg(table, sets.join(u','), key)
                            .arg(id)
                            .arg(ObjectKindNumber(c.Type))
                            .arg(QString::fromLatin1(c.Prefix)));
  }
  // A demo dictionary no stored demo object asked for (the wire grades of
  // pieces an earlier version did not make) gets its typical entries while
  // it is still empty, or the next start would mend the objects again.
  FillEmptyDemoDictionaries(connection);
  LayDemoCablesInTheGround(connection);
  return result;
}

}  // namespace tavex
