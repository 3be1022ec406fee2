#include "reports/kinds/report_kinds.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_reports.h"

namespace tavex {

void InstallPassportCardServices() {
  RegisterSpecialReport(76, &GenerateCableLinePassportCard);
  RegisterSpecialReport(102, &GenerateTPPassportCard);
}

void UninstallPassportCardServices() {
  UnregisterReportGenerator(rkCableLinePassportCard);
  UnregisterReportGenerator(rkSubstationPassportCard);
}

}  // namespace tavex
