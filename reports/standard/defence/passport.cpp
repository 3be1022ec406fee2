// The technical passport (kind 81): per substation the devices counted by
// object, voltage class, class and type, as a control-break listing whose
// outer groups are merged over the rows of their group.
#include <QSet>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Outermost first: owner object, voltage class, device class, compound device type, device type.
// The order must agree with the ORDER BY of PassportSql, or one group would be split into several.
constexpr int kLevels = 5;

// Selects the devices of a substation whose owner is not itself a device; the parts of a compound
// device arrive through the LEFT JOIN. The device ids in the column list keep two devices of the
// same type apart under DISTINCT.
QString PassportSql(int32_t StationID) {
  const auto d = SQLDialect();
  // A null flag counts as not compound. The part columns are then NULL, so rows repeated by the
  // join become equal and DISTINCT leaves one.
  const QString caseHead = QStringLiteral("  (case ") + d->SQLIsNull + QStringLiteral("(УРЗА.Является_сложным, ") +
                           d->SQLFalse + QStringLiteral(")\r    when ") + d->SQLTrue;
  const QString caseTail = QStringLiteral("\r    when ") + d->SQLFalse + QStringLiteral(" then NULL\r");
  return QStringLiteral("SELECT DISTINCT\r  Объект_владелец.Код_объекта as ObjectID,\r"
                        "  Объект_владелец.Наименование as ObjectName,\r  ") +
         d->SQLIsNull +
         QStringLiteral("(УРЗА.Код_класса_напряжения, -2) as UnomID,\r"
                        "  Справочник_УРЗА.Подтип as ClassID,\r"
                        "  Объект_УРЗА.Код_объекта as DefenceID,\r"
                        "  Справочник_УРЗА.Код_типа_УРЗА as DefenceTypeID,\r"
                        "  Справочник_УРЗА.Описание as DefenceTypeName,\r"
                        "  УРЗА.Является_сложным as IsCompound,\r") +
         caseHead + QStringLiteral(" then Справочник_подУРЗА.Код_типа_УРЗА") + caseTail +
         QStringLiteral("  end) as SubDefenceTypeID,\r") + caseHead +
         QStringLiteral(" then Справочник_подУРЗА.Описание") + caseTail +
         QStringLiteral("  end) as SubDefenceTypeName,\r") + caseHead +
         QStringLiteral(" then Подобъект_УРЗА.Код_объекта") + caseTail +
         QStringLiteral("  end) as SubDefenceID\r"
                        "FROM УРЗА\r"
                        "INNER JOIN Объект Объект_УРЗА ON Объект_УРЗА.Код_объекта = УРЗА.Код_УРЗА\r"
                        "INNER JOIN Объект Объект_владелец ON Объект_владелец.Код_объекта = "
                        "Объект_УРЗА.Код_объекта_владельца\r"
                        "INNER JOIN Справочник_типов_УРЗА Справочник_УРЗА ON Справочник_УРЗА.Код_типа_УРЗА = "
                        "УРЗА.Код_типа_УРЗА\r"
                        "LEFT JOIN Объект Подобъект_УРЗА\r"
                        "  INNER JOIN УРЗА подУРЗА\r"
                        "    INNER JOIN Справочник_типов_УРЗА Справочник_подУРЗА ON Справочник_подУРЗА.Код_типа_УРЗА = "
                        "подУРЗА.Код_типа_УРЗА\r"
                        "  ON подУРЗА.Код_УРЗА = Подобъект_УРЗА.Код_объекта\r"
                        "ON Подобъект_УРЗА.Код_объекта_владельца = УРЗА.Код_УРЗА\r"
                        "WHERE ") +
         d->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Объект_УРЗА.Код_объекта) = ") +
         QString::number(StationID) +
         QStringLiteral("\r  AND Объект_УРЗА.Код_типа_объекта = %1\r  AND Объект_владелец.Код_типа_объекта <> %1\r"
                        "ORDER BY\r  ObjectID,\r  UnomID,\r  ClassID,\r  DefenceTypeID,\r  SubDefenceTypeID")
             .arg(ObjectKindNumber(potDefence));
}

QString ClassText(int32_t Class) {
  switch (Class) {
    case 0: return QStringLiteral("Защиты");
    case 1: return QStringLiteral("Автоматика");
    case 2: return QStringLiteral("Прочие");
    default: return QString();
  }
}

// The groups of one substation's listing.
class TPassportGroups {
 public:
  // Must be created after the station's heading row is inserted, because the groups start at Row +
  // 1. The key -1 means that no row was read yet, and a missing voltage class arrives as -2, so
  // the two do not clash.
  explicit TPassportGroups(IWorkSheet* Sheet, int32_t& Row) : FSheet(Sheet), FRow(Row) {
    for (int l = 0; l < kLevels; ++l) {
      PrevKey[l] = -1;
      GroupStartRow[l] = Row + 1;
      GroupCount[l] = -1;
    }
  }
  int32_t GroupKey[kLevels] = {};
  int32_t PrevKey[kLevels];
  QString GroupText[kLevels];
  // Ids of the compound devices in the open group. A device with three parts gives three rows but
  // is counted once.
  QSet<int32_t> CompoundDevices;

  // Called with the new keys in GroupKey and the previous row still in PrevKey and GroupText. It
  // finds the outermost changed level and closes the groups from the innermost up to that one. If
  // only the device type changed, level 4 alone is written; if the owner object changed, all five
  // are.
  void CloseGroups(int L) {
    for (int l = L + 1; l < kLevels; ++l) GroupCount[l] = 0;
    // The count lags one row behind, hence the start at -1. For types A, A, B it goes 0, 1, 2; the
    // change to B writes A with 2 and resets to 0, and Finish raises it to 1 for B.
    ++GroupCount[L];
    int i = 0;
    while (i <= L && !(PrevKey[i] != -1 && PrevKey[i] != GroupKey[i])) ++i;
    if (i > L) return;
    // One sheet row per innermost group, inserted on the first of the nested calls only; the outer
    // levels merge down to it.
    if (L == kLevels - 1) InsertSheetRows(FSheet, FRow, 1);
    WriteLevel(L);
    GroupCount[L] = 0;
    GroupStartRow[L] = FRow + 1;
    // The outer level is closed after the inner one, on the same sheet row.
    if (i < L) CloseGroups(L - 1);
  }

  // The groups still open after the last row, into one more row.
  void Finish() {
    // The station had no devices, so it keeps just its heading.
    if (PrevKey[0] == -1) return;
    InsertSheetRows(FSheet, FRow, 1);
    // Adds the last row read, which no later call of CloseGroups has counted.
    for (int l = 0; l < kLevels; ++l) ++GroupCount[l];
    for (int l = 0; l < kLevels; ++l) WriteLevel(l);
  }

 private:
  // The value goes into the first row of the group, since merging keeps the top left cell.
  void Cell(int32_t Column, const TVariant& Value, int32_t FirstRow) {
    SheetCell(FSheet, FirstRow, Column)->SetValue(Value);
    MergeAndAlignRange(FSheet, FirstRow, Column, FRow, Column, true, 0);
  }
  void WriteLevel(int L) {
    if (L < 3) {
      Cell(L + 1, TVariant(GroupText[L]), GroupStartRow[L]);
    } else if (L == 3) {
      // The text is empty for devices that are not compound; columns 4 and 5 then stay blank.
      if (GroupText[3].isEmpty()) return;
      Cell(4, TVariant(GroupText[3]), GroupStartRow[3]);
      Cell(5, TVariant(static_cast<int32_t>(CompoundDevices.size())), GroupStartRow[3]);
      CompoundDevices.clear();
    } else {
      // Empty for a compound device without parts, which still gets its row through the outer
      // levels.
      if (GroupText[4].isEmpty()) return;
      Cell(6, TVariant(GroupText[4]), GroupStartRow[4]);
      Cell(7, TVariant(GroupCount[4]), GroupStartRow[4]);
    }
  }

  IWorkSheet* FSheet;
  int32_t& FRow;
  int32_t GroupStartRow[kLevels];
  int32_t GroupCount[kLevels];
};

// Null becomes 0, which the texts below treat as no type.
int32_t KeyOf(TADOQuery& Q, const char* Name) {
  const TField& f = Q.FieldByName(QString::fromUtf8(Name));
  return f.IsNull() ? 0 : f.AsInteger();
}

}  // namespace

void BuildTechnicalPassportReport(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  QString filter, suffix, path;
  if (!PrepareStationReport(QStringLiteral("УРЗА - технический паспорт УРЗА.xls"), filter, suffix, path)) return;
  ui::THourglass hourglass;
  if (!App) return;
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkSheet> sheet = App->Workbooks()->Open(path)->Worksheets()->Item(1);
  int32_t titleRow = 1;
  GetRangeRow(FindNamedRange(sheet.get(), QStringLiteral("Title")).get(), titleRow);
  if (titleRow < 1) titleRow = 1;
  const ComPtr<IPowerObject> current = state.CurrentObject;
  const std::vector<ComPtr<IPowerSubStation>> stations = ListScopeSubstations(filter);
  int32_t row = titleRow + 3;
  for (const ComPtr<IPowerSubStation>& station : stations) {
    InsertSheetRows(sheet.get(), row, 1);
    ComPtr<IRange> name = SheetCell(sheet.get(), row, 1);
    name->SetValue(TVariant(station->Name()));
    name->Font()->SetSize(14);
    name->Font()->SetBold(true);
    MergeAndAlignRange(sheet.get(), row, 1, row, 8, true, 0);
    TPassportGroups groups(sheet.get(), row);
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(PassportSql(station->Id()));
    for (q.First(); !q.Eof(); q.Next()) {
      const TField& compoundField = q.FieldByName(QStringLiteral("IsCompound"));
      const bool compound = !compoundField.IsNull() && compoundField.AsBoolean();
      for (int l = 0; l < kLevels; ++l) groups.GroupKey[l] = KeyOf(q, DefenceGroupKeyFields[l]);
      // A simple device has no part type, so its own type moves to the innermost level. Type 17
      // gives keys 0 and 17 at levels 3 and 4, while a compound type 17 with a part of type 40
      // gives 17 and 40.
      if (!compound) {
        groups.GroupKey[4] = groups.GroupKey[3];
        groups.GroupKey[3] = 0;
      }
      // Must run before the keys and texts of this row are stored, as it writes the group that
      // ended with the previous row.
      groups.CloseGroups(kLevels - 1);
      // Added after closing, because closing a compound group empties the set; earlier, this
      // device would be counted in the previous group.
      if (compound) groups.CompoundDevices.insert(KeyOf(q, "DefenceID"));
      const int32_t unom = groups.GroupKey[1];
      const QString typeName = q.FieldByName(QStringLiteral("DefenceTypeName")).AsString();
      const QString texts[kLevels] = {
          q.FieldByName(QStringLiteral("ObjectName")).AsString(),
          unom < 1 ? QStringLiteral("?") : GeneralNumber(VoltageClassToKV(unom)),
          ClassText(groups.GroupKey[2]),
          groups.GroupKey[3] >= 1 ? typeName : QString(),
          groups.GroupKey[4] >= 1 ? (compound ? q.FieldByName(QStringLiteral("SubDefenceTypeName")).AsString() : typeName)
                                  : QString(),
      };
      // From here on this row is the previous one.
      for (int l = 0; l < kLevels; ++l) {
        groups.PrevKey[l] = groups.GroupKey[l];
        groups.GroupText[l] = texts[l];
      }
    }
    // Needed for each station, since a group is otherwise written only when a following row
    // differs.
    groups.Finish();
  }
  SetBlockBorders(sheet.get(), titleRow + 2, 1, row, 8, 2, false);
  sheet->Rows()->AutoFit();
  sheet->Columns()->AutoFit();
  const QString title = current ? QStringLiteral("Технический паспорт УРЗА подстанции \"") + current->Name() + u'"'
                                : QStringLiteral("Технический паспорт УРЗА подстанций") + suffix;
  // Written after the columns were fitted, so the long title does not affect their widths.
  WriteTitleRow(sheet.get(), title, titleRow, 1, 8);
  sheet->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  guard.Dismiss();
}

}  // namespace tavex
