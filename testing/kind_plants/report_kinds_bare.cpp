// A report kind is no number: each line marked "error" must not compile.
#include <map>
#include <set>

#include "reports/kinds/report_kinds.h"
#include "reports/special/special_frame.h"

namespace tavex {

void Plant(spreadsheet::IApplication* App, TReportKindCode Kind) {
  TSpecialReportFrame frame(App, 100);  // error
  const std::map<TReportKindCode, int> byKind{{100, 1}};  // error
  const std::set<TReportKindCode> kinds{62, 65};  // error
  if (Kind == 61) return;  // error
  RegisterReportGenerator(62, nullptr);  // error
  TReportRun run;
  run.Kind = 30;  // error
  const int32_t code = Kind;  // error
  switch (Kind) {
    case 70: break;  // error
    default: break;
  }
  const TReportKindCode stored = ReportKindFromCode(100);  // error
  (void)byKind, (void)kinds, (void)code, (void)frame, (void)stored;
}

}  // namespace tavex
