#include "plugin/spreadsheet/application.h"

#include "core/log/log.h"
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

}  // namespace

void PrepareWorkbookDelivery() {
  // Settings\ReportFolder: where workbooks go that the office cannot show;
  // empty keeps the connector's default.
  const TRegIniFile ini(PowerSettingsKey());
  spreadsheet::SetWorkbookFolder(ini.ReadString(QStringLiteral("Settings"), QStringLiteral("ReportFolder"), QString()));
  spreadsheet::SetWorkbookSavedHandler(&TellWorkbookSaved);
  // An office that will not start or dies under a report is in the log.
  spreadsheet::SetOfficeFailureHandler([](const QString& text) { LogMessage(text, lpMain); });
}

bool IsConnectorRegistered() {
  return Registered(spreadsheet::kMSOApplicationClass) || Registered(spreadsheet::kOOApplicationClass);
}

bool CanUseExcel() { return false; }

bool CanUseCalc() { return Registered(spreadsheet::kOOApplicationClass) && spreadsheet::CalcRunnable(); }

ComPtr<spreadsheet::IApplication> CreateExcelConnector() { return Create(spreadsheet::CLSID_MSOApplication); }

ComPtr<spreadsheet::IApplication> CreateCalcConnector() { return Create(spreadsheet::CLSID_OOApplication); }

void GetSpreadsheetApplication(IPowerInfoSystem* InfoSystem, ComPtr<spreadsheet::IApplication>& Application) {
  Application = nullptr;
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
