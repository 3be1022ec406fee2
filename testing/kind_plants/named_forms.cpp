// The named forms of every plant here compile, with the same flags and
// includes: the bare forms fail for their numbers, not for a lost header.
#include <QSqlQuery>
#include <map>
#include <set>

#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/voltage_classes.h"
#include "objects/model/simple_power_object.h"
#include "objects/typelib/feature_setting_kinds.h"
#include "plugin/core/map_settings.h"
#include "plugin/core/power_object_factory.h"
#include "reports/kinds/report_kinds.h"
#include "reports/special/special_frame.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "ui/switching/graph_support.h"

namespace tavex {

// Pairs the bare plants for report kinds, chooser groups, the dictionary editor's state and object
// kinds with the same uses written by name. Only compiling matters, so null pointers and unused
// results are fine. A line added to a bare plant needs its named twin here, or its failure could
// come from a missing header or a changed signature rather than from the number.
void Plant(spreadsheet::IApplication* App, TReportKindCode Kind, TDictEditForm& Form) {
  TSpecialReportFrame frame(App, rkSubstationPassport);
  const std::map<TReportKindCode, int> byKind{{rkSubstationPassport, 1}};
  const std::set<TReportKindCode> kinds{rkAnnualPowerTransformers, rkAnnualSwitchingDevices};
  if (Kind == rkSubstationTransformers) return;
  RegisterReportGenerator(rkAnnualPowerTransformers, nullptr);
  TReportRun run;
  run.Kind = rkInventoryPowerTransformers;
  // A kind becomes a number only through the named call, and the way back yields an optional,
  // since a number may match no kind. The bare plants take the plain kind from such a call and
  // must fail.
  const int32_t code = ReportKindNumber(Kind);
  const std::optional<TReportKindCode> stored = ReportKindFromCode(code);
  const std::optional<PowerObjectTypesConstants> known = StoredObjectKind(code);
  switch (Kind) {
    case rkLineCharacteristics: break;
    default: break;
  }
  const auto codes = ChooserGroupCodes(cgSwitchingApparatus);
  const TChooserTypes types = cgSwitchingApparatus;
  // The first field takes an object kind here and a chooser group on the next line; the bare plant
  // puts 11 and 2008 there.
  const TPassportChoice substation{potSubStation, "", "", nullptr};
  const TPassportChoice lines{cgLines0_4To10, "", "", nullptr};
  const TChooserGroup row{cgVoltageTransformers, {}};
  // A plain 2003 is accepted here because this call is the conversion from a number;
  // ChooserGroupCodes(2003) must not compile.
  const std::optional<TChooserGroupCode> group = ChooserGroupFromNumber(2003);
  Form.DictEditState = TDictEditState::Editing;
  if (Form.DictEditState == TDictEditState::Adding) return;
  const bool line = IsLineObjectType(potLine10);
  const double kv = LineKindKV(ObjectKindFromCode(10));
  const TObjectKind* kind = FindObjectKind(potTransformer2W);
  const ComPtr<IPowerObject> made = CreatePowerObject(nullptr, potSupport);
  const TSimplePowerObject node(0, potSupport, 0, 0, QString(), TGUID());
  const std::array<PowerObjectTypesConstants, 2> pair{potTransformer2W, potTransformer3W};
  const TKindApart apart{potTrashCan, "the trash can"};
  const int32_t number = ObjectKindNumber(potSupport);
  (void)byKind, (void)kinds, (void)stored, (void)codes, (void)types, (void)substation, (void)lines, (void)row,
      (void)group, (void)known, (void)frame, (void)line, (void)kv, (void)kind, (void)pair, (void)apart, (void)number;
}

// The counterpart of the plant that compares, switches on, stores and prints kinds.
void PlantObjectKinds(PowerObjectTypesConstants Kind, const TSimplePowerObject& Object, QSqlQuery& Query) {
  if (Kind == potTransformer2W || Object.ObjectTypeID() == potTransformer2W) return;
  if (IsLineObjectType(Kind)) return;
  switch (Kind) {
    case potLine10: break;
    default: break;
  }
  const std::map<PowerObjectTypesConstants, QString> names{{potTransformer2W, QStringLiteral("x")}};
  const std::set<PowerObjectTypesConstants> kinds{potLine10, potLine6};
  // Printing, like binding below, takes the number from ObjectKindNumber first; passing Kind
  // itself must not compile.
  const QString text = QString::number(ObjectKindNumber(Kind));
  Query.bindValue(QStringLiteral(":t"), ObjectKindNumber(Kind));
  (void)names, (void)kinds, (void)text;
}

// Covers the any-line pseudo type, which has its own type and its own number call, apart from the
// object kinds.
void PlantAnyLine(TFeatureSetting& Setting, TSettingCache& Cache, host::ISourceItem* Item) {
  const TPseudoObjectType any = kAnyLineObjectType;
  const int32_t stored = PseudoTypeNumber(kAnyLineObjectType);
  const bool held = Setting.SupportsAnyLine() || Setting.SupportsCode(stored) || Cache.SupportsAnyLine(Item);
  const bool holds = FeatureSettingHolds(Setting, 0, kAnyLineObjectType);
  const TChooserTypes lines = cgLines;
  const std::optional<PowerObjectTypesConstants> ofClass = VoltageClassToLineType(uClass10);
  // The optional is tested before it is dereferenced, so a voltage class without a line kind gives
  // false.
  const bool line = ofClass && IsLineObjectType(*ofClass);
  (void)any, (void)held, (void)holds, (void)lines, (void)line;
}

}  // namespace tavex
