#include "reports/kinds/report_kinds.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_reports.h"

namespace tavex {

void InstallPassportCardServices() {
  RegisterSpecialReport(rkCableLinePassportCard, &GenerateCableLinePassportCard);
  RegisterSpecialReport(rkSubstationPassportCard, &GenerateTPPassportCard);
}

void UninstallPassportCardServices() {
  UnregisterReportGenerator(rkCableLinePassportCard);
  UnregisterReportGenerator(rkSubstationPassportCard);
}

}  // namespace tavex
