#pragma once
// Which spreadsheet program a report writes to: the connector's application
// for Microsoft Excel or for OpenOffice Calc, by the user's setting, with a
// question when the chosen one is missing. On this system the Excel class is
// registered but never exists, so the choice ends in Calc or in nothing.

#include "platform/automation/unknown.h"
#include "platform/system/exception.h"

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

// Every refusal of GetSpreadsheetApplication.
TAVEX_EXCEPTION(EExportExcelException, Exception);

// A factory of either connector class is in the class manager.
bool IsConnectorRegistered();
// Microsoft Excel ("Excel.Application") never exists here.
bool CanUseExcel();
// The Calc class is registered, and the office and the connector's UNO
// module are there to run.
bool CanUseCalc();
// The connector's application of either class, created by class identifier.
ComPtr<spreadsheet::IApplication> CreateExcelConnector();
ComPtr<spreadsheet::IApplication> CreateCalcConnector();

// Reads where a report's workbook is saved when the office cannot show it
// (the setting Settings\ReportFolder) and has each such file logged and,
// with a display, opened and named to the user. Done by
// GetSpreadsheetApplication, which also has the office's failures logged.
void PrepareWorkbookDelivery();

// Before the office is started for a report: whether the main connection
// has lost its server (an open session is pinged). When it has, the user is
// told that the report (Report, its caption; empty: "Отчет") is not made, and
// Reason, when given, gets the log's words. A database never set is no loss.
bool ReportLinkLost(const QString& Report, QString* Reason = nullptr);

// The application for a report; nil when the user declines, the link to the
// database is lost (ReportLinkLost has told the user), or neither
// program is there (the user has then been told). Raises
// EExportExcelException when no connector is registered; other failures of
// creation reach the caller.
void GetSpreadsheetApplication(IPowerInfoSystem* InfoSystem, ComPtr<spreadsheet::IApplication>& Application);

}  // namespace tavex
