// The telemetry members of the information system: starting, stopping and
// asking after the module's telemetry client thread, and the telemetry codes
// of "Коды_телеметрии" turned into objects and GUIDs.
#include "core/log/log.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"

namespace tavex {
namespace {

// The first row of "Коды_телеметрии" matching the condition, read by Read;
// false when there is none. A query of its own on the main connection.
template <class F>
bool ReadTelemetryCode(TDBWorkModule* Module, const QString& Condition, const QVariant& Value, F&& Read) {
  if (!Module) throw Exception(QStringLiteral("Нет модуля подключения к БД"));
  TADOQuery query;
  query.SetConnection(Module->ADOConnection());
  query.SetParamCheck(true);
  // The code is bound, never pasted into the text: a quote in it is data.
  query.SetSQL(QStringLiteral("SELECT * FROM Коды_телеметрии WHERE ") + Condition + QStringLiteral(" = :Code"));
  query.Parameters().ParamByName(QStringLiteral("Code")).SetValue(Value);
  query.Open();
  const bool found = !query.Eof();
  if (found) Read(query);
  query.Close();
  return found;
}

QString MMOColumn() { return QStringLiteral("Код_ММО"); }
QString ScadaColumn() { return QStringLiteral("Код_MicroSCADA"); }

}  // namespace

void TPowerInfoSystem::StartFDST() {
  // A client that never ran (made suspended at Init) or has ended holds the
  // address and port of its making: the one started now takes them as they
  // are set now.
  if (TelemetryThread && (TelemetryThread->Suspended() || TelemetryThread->Finished())) TelemetryThread.reset();
  if (!TelemetryThread) TelemetryThread = CreateTelemetryThread(false, this);
}

void TPowerInfoSystem::StopFDST() {
  if (!TelemetryThread) return;
  if (!TelemetryThread->Finished() && !TelemetryThread->Suspended()) {
    // The terminate request sets the thread's stop event; a thread that
    // does not end within a second stays asked to terminate.
    TelemetryThread->Terminate();
    TelemetryThread->WaitFor(1000);
  }
  // Freeing waits for the thread to end.
  std::unique_ptr<TTelemetryThread> thread = std::move(TelemetryThread);
  thread.reset();
}

bool TPowerInfoSystem::FDSTActive() {
  if (!TelemetryThread) return false;
  if (TelemetryThread->Finished()) {
    TelemetryThread.reset();
    return false;
  }
  return !TelemetryThread->Suspended() && TelemetryThread->State() == fdstListen;
}

ComPtr<ITelemetryObject> TPowerInfoSystem::TelemetryObjectByFDSTID(int32_t FDSTID) {
  int32_t id = 0;
  if (!ReadTelemetryCode(FDBWorkModule.get(), MMOColumn(), FDSTID,
                         [&](TADOQuery& q) { id = q.FieldByName(QStringLiteral("Код_телеобъекта")).AsInteger(); }))
    return {};
  ComPtr<IPowerObject> object = ObjectByID(id);
  return object ? object.As<ITelemetryObject>() : ComPtr<ITelemetryObject>();
}

ComPtr<ITelemetryObject> TPowerInfoSystem::TelemetryObjectByScadaID(const QString& ScadaID) {
  int32_t id = 0;
  if (!ReadTelemetryCode(FDBWorkModule.get(), ScadaColumn(), ScadaID,
                         [&](TADOQuery& q) { id = q.FieldByName(QStringLiteral("Код_телеобъекта")).AsInteger(); }))
    return {};
  ComPtr<IPowerObject> object = ObjectByID(id);
  return object ? object.As<ITelemetryObject>() : ComPtr<ITelemetryObject>();
}

QString TPowerInfoSystem::GuidByFDSTID(int32_t FDSTID) {
  QString guid;
  ReadTelemetryCode(FDBWorkModule.get(), MMOColumn(), FDSTID,
                    [&](TADOQuery& q) { guid = q.FieldByName(QStringLiteral("GUID")).AsString(); });
  return guid;
}

QString TPowerInfoSystem::GuidByScadaID(const QString& ScadaID) {
  QString guid;
  ReadTelemetryCode(FDBWorkModule.get(), ScadaColumn(), ScadaID,
                    [&](TADOQuery& q) { guid = q.FieldByName(QStringLiteral("GUID")).AsString(); });
  return guid;
}

}  // namespace tavex
