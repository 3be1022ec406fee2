#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_reports.h"

namespace tavex {

void InstallPassportCardServices() {
  SetSpecialReportGenerator(76, &GenerateCableLinePassportCard);
  SetSpecialReportGenerator(102, &GenerateTPPassportCard);
}

void UninstallPassportCardServices() {
  SetSpecialReportGenerator(76, nullptr);
  SetSpecialReportGenerator(102, nullptr);
}

}  // namespace tavex
