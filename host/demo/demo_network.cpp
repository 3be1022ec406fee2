#include "host/demo/demo_network.h"

#include <QHash>

#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/exception.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "plugin/core/power_info_system.h"

namespace tavex {

const std::vector<TDemoObject>& DemoNetworkObjects() {
  static const std::vector<TDemoObject> objects = {
      {"{D3E40000-0000-4000-8000-000000000001}", potPowerNet, "Районные электрические сети", nullptr},
      {"{D3E40000-0000-4000-8000-000000000002}", potSubStation, "ПС 35/10 кВ \"Северная\"",
       "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-000000000003}", potSection, "Секция шин 10 кВ №1",
       "{D3E40000-0000-4000-8000-000000000002}"},
      {"{D3E40000-0000-4000-8000-000000000004}", potCell, "Ячейка 10 кВ Ф-1", "{D3E40000-0000-4000-8000-000000000003}"},
      {"{D3E40000-0000-4000-8000-000000000005}", potCell, "Ячейка 10 кВ Ф-2", "{D3E40000-0000-4000-8000-000000000003}"},
      {"{D3E40000-0000-4000-8000-000000000006}", potVacuumSwitch, "В-1", "{D3E40000-0000-4000-8000-000000000004}"},
      {"{D3E40000-0000-4000-8000-000000000007}", potOilSwitch, "Р-2", "{D3E40000-0000-4000-8000-000000000005}"},
      {"{D3E40000-0000-4000-8000-000000000008}", potTransformer2W, "Т-1 ТМН-6300/35",
       "{D3E40000-0000-4000-8000-000000000002}"},
      {"{D3E40000-0000-4000-8000-000000000009}", potSubStation, "ТП 10/0,4 кВ №15",
       "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-00000000000A}", potSection, "Секция шин 0,4 кВ",
       "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-00000000000B}", potCell, "Ячейка 0,4 кВ №1", "{D3E40000-0000-4000-8000-00000000000A}"},
      {"{D3E40000-0000-4000-8000-00000000000C}", potKnifeSwitch, "Рубильник QS-1",
       "{D3E40000-0000-4000-8000-00000000000B}"},
      {"{D3E40000-0000-4000-8000-00000000000D}", potTransformer2W, "Т-1 ТМ-400/10",
       "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-00000000000E}", potLine10, "ВЛ-10 кВ Ф-1", "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-00000000000F}", potSupport, "Опора №1", "{D3E40000-0000-4000-8000-00000000000E}"},
      {"{D3E40000-0000-4000-8000-000000000010}", potSupport, "Опора №2", "{D3E40000-0000-4000-8000-00000000000E}"},
      {"{D3E40000-0000-4000-8000-000000000011}", potAirSpan, "Пролёт 1-2", "{D3E40000-0000-4000-8000-00000000000E}"},
      {"{D3E40000-0000-4000-8000-000000000012}", potLine10, "ВЛ-10 кВ Ф-2", "{D3E40000-0000-4000-8000-000000000001}"},
      {"{D3E40000-0000-4000-8000-000000000013}", potSupport, "Опора №1 Ф-2", "{D3E40000-0000-4000-8000-000000000012}"},
      {"{D3E40000-0000-4000-8000-000000000014}", potCableLine, "КЛ-10 кВ Ф-2, ввод в ТП-15",
       "{D3E40000-0000-4000-8000-000000000012}"},
      {"{D3E40000-0000-4000-8000-000000000015}", potCableSegment, "Участок кабеля АСБ-10 3х120",
       "{D3E40000-0000-4000-8000-000000000014}"},
      {"{D3E40000-0000-4000-8000-000000000016}", potConsumer, "ООО \"Хлебозавод\"",
       "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-000000000017}", potMeter, "Счётчик Меркурий 230 №0457",
       "{D3E40000-0000-4000-8000-000000000016}"},
      {"{D3E40000-0000-4000-8000-000000000018}", potConsumer, "ИП Смирнов А. В.", "{D3E40000-0000-4000-8000-000000000009}"},
      {"{D3E40000-0000-4000-8000-000000000019}", potMeter, "Счётчик СЕ-101 №1182", "{D3E40000-0000-4000-8000-000000000018}"},
  };
  return objects;
}

int CreateDemoNetwork(IPowerInfoSystem* Info) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(Info);
  if (!info || !info->DBWorkModule() || !info->DBWorkModule()->ADOConnection()->Connected())
    throw Exception(QStringLiteral("Демонстрационная сеть: нет подключения к базе данных"));
  TADOConnection* connection = info->DBWorkModule()->ADOConnection();
  // The ids of the objects already stored, by GUID: one query.
  QHash<QString, int32_t> ids;
  {
    TADOQuery query;
    query.SetConnection(connection);
    query.SetSQL(QStringLiteral("SELECT GUID, Код_объекта FROM Объект WHERE GUID LIKE '{D3E40000-%'"));
    query.Open();
    for (; !query.Eof(); query.Next()) ids.insert(query.FieldByName(QStringLiteral("GUID")).AsString(),
                                                  query.FieldByName(QStringLiteral("Код_объекта")).AsInteger());
  }
  int made = 0;
  for (const TDemoObject& o : DemoNetworkObjects()) {
    const QString key = QString::fromLatin1(o.Key);
    if (ids.contains(key)) continue;
    ComPtr<IPowerObject> object = Info->AddObject(o.Type);
    object->SetName(QString::fromUtf8(o.Name));
    if (o.Owner) object->SetOwnerID(ids.value(QString::fromLatin1(o.Owner)));
    object->Post();
    // The map links a fixed GUID; the object got a new one when it was saved.
    connection->Execute(QStringLiteral("UPDATE Объект SET GUID = '%1' WHERE Код_объекта = %2").arg(key).arg(object->Id()));
    ids.insert(key, object->Id());
    ++made;
  }
  return made;
}

}  // namespace tavex
