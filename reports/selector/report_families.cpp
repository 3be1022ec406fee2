/*
 * Holds the one TReportFamilies instance, built empty on first call.
 */
#include "reports/selector/report_families.h"

namespace tavex {

TReportFamilies& ReportFamilies() {
  static TReportFamilies families;
  return families;
}

}  // namespace tavex
