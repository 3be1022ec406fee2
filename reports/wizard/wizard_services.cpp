/*
 * Connects the wizard to the rest of the program through replaceable function entries: installing
 * fills them, uninstalling empties the same ones. Callers reach the form, the query step, the
 * workbook and the field chooser through these entries, so installation has to come before the
 * wizard is used.
 */
#include "reports/wizard/wizard_services.h"

#include "reports/selector/report_families.h"
#include "reports/standard/inventory/inventory_tuning.h"
#include "reports/wizard/wizard_form.h"
#include "reports/wizard/wizard_query.h"
#include "reports/wizard/wizard_workbook.h"

namespace tavex {

void InstallReportWizardServices() {
  ReportFamilies().ShowReportWizard = &wizard::ShowReportWizard;
  wizard::BuildWizardQueryEntry() = &wizard::BuildWizardQuery;
  wizard::WizardWorkbookEntry() = [](wizard::TReportWizardForm& W) { wizard::WriteWizardWorkbook(W); };
  // "Список полей..." is the inventory reports' field chooser, in the wizard's list types.
  wizard::SelectReportFieldsEntry() = [](const QStringList& Tabs, QList<bool>& Include,
                                         QList<QList<QPair<QString, int>>>& Fields) {
    // The chooser works on standard vectors, so the lists are copied into them and its changes
    // copied back after the call.
    std::vector<bool> include(Include.begin(), Include.end());
    std::vector<TChoiceFields> fields;
    for (const auto& tab : Fields) {
      TChoiceFields f;
      for (const auto& [name, mark] : tab) f.emplace_back(name, mark);
      fields.push_back(std::move(f));
    }
    const int result = SelectReportFields(Tabs, include, fields);
    // Both bounds are checked, so a chooser that returns fewer items leaves the rest of the
    // caller's marks as they were. Names are not copied back.
    for (qsizetype i = 0; i < Include.size() && size_t(i) < include.size(); ++i) Include[i] = include[size_t(i)];
    for (qsizetype i = 0; i < Fields.size() && size_t(i) < fields.size(); ++i)
      for (qsizetype j = 0; j < Fields[i].size() && size_t(j) < fields[size_t(i)].size(); ++j)
        Fields[i][j].second = fields[size_t(i)][size_t(j)].second;
    return result;
  };
}

void UninstallReportWizardServices() {
  // An empty entry is how a caller can tell that nothing is installed.
  ReportFamilies().ShowReportWizard = nullptr;
  wizard::BuildWizardQueryEntry() = nullptr;
  wizard::WizardWorkbookEntry() = nullptr;
  wizard::SelectReportFieldsEntry() = nullptr;
}

}  // namespace tavex
