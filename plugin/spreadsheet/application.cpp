#include "plugin/spreadsheet/application.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>
#include <algorithm>

#include "core/log/log.h"
#include "db/connection/connection_status.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "objects/typelib/interfaces.h"
#include "platform/automation/factory.h"
#include "platform/registry/registry.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/launcher.h"
#include "plugin/core/module_state.h"

namespace tavex {

namespace {

bool Registered(const char* className) {
  return ComClassManager().GetFactoryFromClassName(QString::fromLatin1(className)) != nullptr;
}

ComPtr<spreadsheet::IApplication> Create(const TGUID& classID) {
  ComPtr<spreadsheet::IApplication> app = CreateComObject(classID).As<spreadsheet::IApplication>();
  if (!app) throw EExportExcelException(QStringLiteral("Объект связи с электронной таблицей не поддерживает IApplication"));
  return app;
}

// A workbook the office could not show, saved for the user: logged, and
// with a display opened with the desktop's program and its file named.
void TellWorkbookSaved(const QString& file) {
  LogMessage(QStringLiteral("Книга отчета сохранена в файл ") + file, lpMain);
  qInfo("%s", qUtf8Printable(QStringLiteral("Книга отчета сохранена в файл ") + file));
  if (!spreadsheet::HaveDisplay()) return;
  // Told first: the desktop's program opens its window seconds later, and
  // would come up over a message shown meanwhile.
  ui::ShowMessage(QStringLiteral("Книга отчета сохранена в файл\n%1").arg(file));
  ui::OpenDocument(file);
}

// A cold start of the office takes up to a minute: a window says what the
// report waits for and how long it has waited. Only painting is let through
// meanwhile (no clicks, no keys): the report goes on once the office is up.
void ShowOfficeStarting(int Waited, int Limit) {
  static QPointer<QProgressDialog> shown;
  if (Waited < 0) {
    if (shown) {
      LogMessage(QStringLiteral("LibreOffice запущен для отчета"), lpMain);
      delete shown.data();
    }
    return;
  }
  if (!shown) {
    LogMessage(QStringLiteral("Запуск LibreOffice для отчета"), lpMain);
    shown = new QProgressDialog(ui::MainForm());
    shown->setObjectName(QStringLiteral("OfficeStartingForm"));
    shown->setWindowTitle(QStringLiteral("Отчет"));
    shown->setCancelButton(nullptr);
    shown->setWindowModality(Qt::ApplicationModal);
    shown->setMinimumDuration(0);
    shown->setAutoClose(false);
    shown->setAutoReset(false);
  }
  shown->setMaximum(std::max(Limit, 1));
  shown->setValue(std::clamp(Waited, 0, std::max(Limit, 1)));
  shown->setLabelText(QStringLiteral("Запуск LibreOffice Calc для отчета: %1 с (не более %2 с)…")
                          .arg(Waited / 1000)
                          .arg(Limit / 1000));
  if (!shown->isVisible()) shown->show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

void PrepareWorkbookDelivery() {
  // Settings\ReportFolder: where workbooks go that the office cannot show;
  // empty keeps the connector's default.
  const TRegIniFile ini(PowerSettingsKey());
  spreadsheet::SetWorkbookFolder(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("ReportFolder"), QString()));
  spreadsheet::SetWorkbookSavedHandler(&TellWorkbookSaved);
  // An office that will not start or dies under a report is in the log.
  spreadsheet::SetOfficeFailureHandler([](const QString& text) { LogMessage(text, lpMain); });
  spreadsheet::SetOfficeStartingHandler(&ShowOfficeStarting);
}

bool IsConnectorRegistered() {
  return Registered(spreadsheet::kMSOApplicationClass) || Registered(spreadsheet::kOOApplicationClass);
}

bool CanUseExcel() { return false; }

bool CanUseCalc() { return Registered(spreadsheet::kOOApplicationClass) && spreadsheet::CalcRunnable(); }

ComPtr<spreadsheet::IApplication> CreateExcelConnector() { return Create(spreadsheet::CLSID_MSOApplication); }

ComPtr<spreadsheet::IApplication> CreateCalcConnector() { return Create(spreadsheet::CLSID_OOApplication); }

bool ReportLinkLost(const QString& Report, QString* Reason) {
  TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
  if (!connection || connection->ConnectionString().isEmpty()) return false;
  const bool lost = connection->Connected() ? !connection->Ping() : !DisconnectedReason(connection).isEmpty();
  if (!lost) return false;
  if (Reason) *Reason = DisconnectedReason(connection);
  const QString what = Report.isEmpty() ? QStringLiteral("Отчет") : QStringLiteral("Отчет \"%1\"").arg(Report);
  ui::ShowError(QStringLiteral("%1 не сформирован: нет связи с базой данных %2.")
                    .arg(what, ConnectionDisplayName(*connection)));
  return true;
}

void GetSpreadsheetApplication(IPowerInfoSystem* InfoSystem, ComPtr<spreadsheet::IApplication>& Application) {
  Application = nullptr;
  // The office is started only for a report the database can feed: a lost
  // link is told at once, not after the office's start.
  if (ReportLinkLost(QString())) return;
  // The connector needs no .NET Framework here: that check of the original
  // has nothing to check.
  if (!IsConnectorRegistered())
    throw EExportExcelException(
        QStringLiteral("Невозможно выполнить экспорт. Пожалуйста, переустановите программный продукт"));
  try {
    const bool useCalc = InfoSystem && InfoSystem->UseOpenOffice();
    const bool chosenThere = useCalc ? CanUseCalc() : CanUseExcel();
    PrepareWorkbookDelivery();
    if (chosenThere) {
      Application = useCalc ? CreateCalcConnector() : CreateExcelConnector();
      return;
    }
    const bool otherThere = useCalc ? CanUseExcel() : CanUseCalc();
    if (!otherThere)
      throw EExportExcelException(QStringLiteral(
          "На вашем компьютере не обнаружены ни Microsoft Excel, ни OpenOffice.org Calc. Выполнить экспорт невозможно"));
    const QString question =
        useCalc ? QStringLiteral("В настройках системы выбран экспорт в OpenOffice.org Calc, но на вашем компьютере "
                                 "данная программа не обнаружена. Продолжить экспорт в Microsoft Office Excel?")
                : QStringLiteral("В настройках системы выбран экспорт в Microsoft Office Excel, но на вашем компьютере "
                                 "данная программа не обнаружена. Продолжить экспорт в OpenOffice.org Calc?");
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    Application = useCalc ? CreateExcelConnector() : CreateCalcConnector();
  } catch (const EExportExcelException& e) {
    LogMessage(QStringLiteral("Не удалось создать COM-объект: ") + e.Message(), lpMain);
    ui::MessageDlg(QStringLiteral("Не удалось создать ни Microsoft Office Excel, ни OpenOffice.org Calc"), ui::mtError,
                   ui::mbOKOnly);
    Application = nullptr;
  }
}

}  // namespace tavex
