// The named forms of every plant here compile, with the same flags and
// includes: the bare forms fail for their numbers, not for a lost header.
#include <map>
#include <set>

#include "db/types/type_codes.h"
#include "reports/kinds/report_kinds.h"
#include "reports/special/special_frame.h"
#include "ui/dictionaries/dict_edit_form.h"

namespace tavex {

void Plant(spreadsheet::IApplication* App, TReportKindCode Kind, TDictEditForm& Form) {
  TSpecialReportFrame frame(App, rkSubstationPassport);
  const std::map<TReportKindCode, int> byKind{{rkSubstationPassport, 1}};
  const std::set<TReportKindCode> kinds{rkAnnualPowerTransformers, rkAnnualSwitchingDevices};
  if (Kind == rkSubstationTransformers) return;
  RegisterReportGenerator(rkAnnualPowerTransformers, nullptr);
  TReportRun run;
  run.Kind = rkInventoryPowerTransformers;
  const int32_t code = ReportKindNumber(Kind);
  const TReportKindCode stored = ReportKindFromCode(code);
  switch (Kind) {
    case rkLineCharacteristics: break;
    default: break;
  }
  const auto codes = ChooserGroupCodes(cgSwitchingApparatus);
  const TChooserTypes types = cgSwitchingApparatus;
  const TPassportChoice substation{potSubStation, "", "", nullptr};
  const TPassportChoice lines{cgLines0_4To10, "", "", nullptr};
  const TChooserGroup row{cgVoltageTransformers, {}};
  const std::optional<TChooserGroupCode> group = ChooserGroupFromNumber(2003);
  Form.DictEditState = TDictEditState::Editing;
  if (Form.DictEditState == TDictEditState::Adding) return;
  (void)byKind, (void)kinds, (void)stored, (void)codes, (void)types, (void)substation, (void)lines, (void)row,
      (void)group, (void)frame;
}

}  // namespace tavex
