// The relay-protection annual report (kind 82): four sheets whose columns
// the template defines (heading cells list the device or relay types a
// column counts), one row per substation, grouped by net with subtotals.
#include <QStringList>
#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "core/text/lists.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "plugin/spreadsheet/titles.h"
#include "plugin/tree/power_tree.h"
#include "reports/standard/defence/defence_reports.h"
#include "reports/standard/defence/net_blocks.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// Builds a workbook of up to four sheets that count relay-protection devices per substation.
// BuildAnnualReport checks the template, settles the scope and then handles each sheet with its
// own TAnnualSheet: ReadTemplate learns the columns from the headings, WriteScopeRows calls back
// into WriteSubstationCounts for the substation rows, and borders and title follow. The SQL
// builders select the devices of one substation, and a vector indexed by column collects their
// counts. The heading must be read before rows are written, because the type lists and block
// limits decide where a device is counted.
bool VarArrayContainsText(const QString& Text, const TVariant& Array) {
  // A single value is compared as text, so the number 7 matches "7". Empty and Null match nothing,
  // not even an empty Text.
  if (!Array.IsArray()) return !Array.IsEmpty() && !Array.IsNull() && Array.ToString() == Text;
  // The call to itself for each element lets an array of rows be searched like a flat list.
  for (int i = Array.ArrayLowBound(); i <= Array.ArrayHighBound(); ++i)
    if (VarArrayContainsText(Text, Array.GetElement(i))) return true;
  return false;
}

namespace {

// A protection of one of these counts in the transformers' block.
constexpr PowerObjectTypesConstants kPowerTransformerTypes[] = {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer};

QString CellText(IWorkSheet* Sheet, int32_t Row, int32_t Column) {
  return VarToStr(SheetCell(Sheet, Row, Column)->Value()).trimmed();
}

// Compares whole entries without regard to case, unlike the exact match of VarArrayContainsText.
bool ListMatches(const QStringList& List, const QString& Name) {
  for (const QString& entry : List)
    if (entry.compare(Name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Counts compound devices per type; a NULL flag is read as not compound. Grouping by the trimmed
// description merges types that differ just in outer spaces.
QString Sheet1Sql(int32_t Id) {
  const auto d = SQLDialect();
  return QStringLiteral("SELECT\rLTRIM(RTRIM(Справочник.Описание)) as Tp, Count(*) as Ct\rFROM УРЗА\r"
                        "INNER JOIN Справочник_типов_УРЗА Справочник ON Справочник.Код_типа_УРЗА = УРЗА.Код_типа_УРЗА\r"
                        "WHERE ") +
         d->SQLIsNull + QStringLiteral("(Является_сложным,") + d->SQLFalse + QStringLiteral(") = ") + d->SQLTrue +
         QStringLiteral("\rAND ") + d->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Код_УРЗА) = ") +
         QString::number(Id) + QStringLiteral("\rGROUP BY LTRIM(RTRIM(Справочник.Описание))");
}

// Filter shared by sheets 2 and 3. It starts with AND, so the caller must already have a WHERE
// condition, and it relies on the aliases from kDeviceJoins. It keeps devices that are not
// compound themselves and whose parent is either no device or a compound one; the parts of an
// ordinary device are thus left out.
QString CommonTail(int32_t Id) {
  const auto d = SQLDialect();
  return QStringLiteral(" AND ") + d->SQLIsNull + QStringLiteral("(УРЗА.Является_сложным, ") + d->SQLFalse +
         QStringLiteral(") = ") + d->SQLFalse + QStringLiteral(" AND ") + d->SQLFuncSchema +
         QStringLiteral("GetObjectSubstationID(УРЗА.Код_УРЗА) = ") + QString::number(Id) +
         QStringLiteral("\rAND (Родитель.Код_типа_объекта <> %1 OR (Родитель.Код_типа_объекта = %1 AND "
                        "НадУРЗА.Является_сложным = ")
             .arg(ObjectKindNumber(potDefence)) +
         d->SQLTrue + QStringLiteral("))");
}

// The inner joins drop a device without a type or an owner. The left joins keep one whose parent
// is not a device or that has no protected object.
const QString kDeviceJoins = QStringLiteral(
    "inner join Справочник_типов_УРЗА Спр on Спр.Код_типа_УРЗА = УРЗА.Код_типа_УРЗА\r"
    "inner join Объект Объект_УРЗА on Объект_УРЗА.Код_объекта = УРЗА.Код_УРЗА\r"
    "inner join Объект Родитель on Родитель.Код_объекта = Объект_УРЗА.Код_объекта_владельца\r"
    "left join УРЗА НадУРЗА on НадУРЗА.Код_УРЗА = Родитель.Код_объекта\r"
    "left join Объект Защищаемый on Защищаемый.Код_объекта = УРЗА.Код_защищаемого_объекта\r");

// Returns one row per device, not grouped counts, because the column depends on type, relay,
// voltage and protected object together.
QString Sheet2Sql(int32_t Id) {
  return QStringLiteral("SELECT\r  УРЗА.Код_УРЗА as DefenceID,\r  Объект_УРЗА.Наименование as DefenceName,\r"
                        "  Спр.Описание as DefenceType,\r  УРЗА.Код_класса_напряжения as UnomID,\r"
                        "  Защищаемый.Код_типа_объекта as ProtectedObjType,\r  Реле.Описание as RelayType\r"
                        "from УРЗА\r") +
         kDeviceJoins +
         QStringLiteral("left join Справочник_типов_реле Реле on Реле.Код_типа_реле = УРЗА.Код_типа_основного_реле\r"
                        "where Спр.Подтип = 0") +
         CommonTail(Id);
}

// The transformer is left-joined, so SN is NULL when the protected object is not a transformer.
QString Sheet3Sql(int32_t Id) {
  return QStringLiteral("SELECT\r  УРЗА.Код_УРЗА as DefenceID,\r  Объект_УРЗА.Наименование as DefenceName,\r"
                        "  Спр.Описание as DefenceType,\r  УРЗА.Код_класса_УРЗА as ClassID,\r"
                        "  УРЗА.Код_класса_напряжения as UnomID,\r  Защищаемый.Код_типа_объекта as ProtectedObjType,\r"
                        "  Трансформатор.Собственных_нужд as SN,\r  УРЗА.Время as DefenceTimes\rfrom УРЗА\r") +
         kDeviceJoins +
         QStringLiteral("left join Трансформатор on Трансформатор.Код_трансформатора = Защищаемый.Код_объекта\r"
                        "where Спр.Подтип = 1") +
         CommonTail(Id);
}

// Applies the same parent rule as CommonTail under its own aliases: a NULL Сложное_устройство row
// means that the owner is not a device.
QString Sheet4Sql(int32_t Id) {
  const auto d = SQLDialect();
  return QStringLiteral("SELECT\r  LTRIM(RTRIM(Справочник_УРЗА.Описание)) as Tp, Count(*) as Ct\rFROM УРЗА\r"
                        "INNER JOIN Объект Объект_УРЗА ON Объект_УРЗА.Код_объекта = УРЗА.Код_УРЗА\r"
                        "INNER JOIN Объект Объект_владелец ON Объект_владелец.Код_объекта = "
                        "Объект_УРЗА.Код_объекта_владельца\r"
                        "LEFT JOIN УРЗА Сложное_устройство ON Сложное_устройство.Код_УРЗА = "
                        "Объект_владелец.Код_объекта\r"
                        "INNER JOIN Справочник_типов_УРЗА Справочник_УРЗА ON Справочник_УРЗА.Код_типа_УРЗА = "
                        "УРЗА.Код_типа_УРЗА\rWHERE ") +
         d->SQLIsNull + QStringLiteral("(УРЗА.Является_сложным, ") + d->SQLFalse + QStringLiteral(") = ") +
         d->SQLFalse + QStringLiteral("\r  AND (Сложное_устройство.Код_УРЗА is NULL OR ") + d->SQLIsNull +
         QStringLiteral("(Сложное_устройство.Является_сложным, ") + d->SQLFalse + QStringLiteral(") = ") + d->SQLTrue +
         QStringLiteral(")\r  AND Подтип = 2\r  AND ") + d->SQLFuncSchema +
         QStringLiteral("GetObjectSubstationID(УРЗА.Код_УРЗА) = ") + QString::number(Id) +
         QStringLiteral("\rGROUP BY LTRIM(RTRIM(Справочник_УРЗА.Описание))");
}

// One sheet of the report as the template defines it.
struct TAnnualSheet {
  // Borrowed: the ComPtr in the loop of BuildAnnualReport must outlive this struct.
  IWorkSheet* Sheet = nullptr;
  int32_t SheetNo = 0;
  int32_t TableRow = 0;
  int32_t HeadRows = 0;
  // Starts at the last heading row. The block layout holds a pointer to it, and its final value is
  // the bottom edge of the borders.
  int32_t Row = 0;
  int32_t LastCol = 2;
  std::vector<QStringList> TypeLists;  // by column, 0 .. LastCol
  std::array<int32_t, 5> BlockStart{};  // entries 1 to 4
  // An array when the block spans several cells, a single value when it has one;
  // VarArrayContainsText accepts both.
  TVariant Block3Types;

  // TypeLists must already be sized to hold Last. A range with First above Last reads nothing.
  void ReadLists(int32_t ListRow, int32_t First, int32_t Last) {
    for (int32_t c = First; c <= Last; ++c) {
      QStringList list;
      SplitToStrings(VarToStr(SheetCell(Sheet, ListRow, c)->Value()), list, u',', true);
      TypeLists[c] = list;
    }
  }

  void ReadTemplate() {
    int32_t column = 1;
    TableRow = 1;
    GetRangePosition(FindNamedRange(Sheet, QStringLiteral("Table%1").arg(SheetNo)).get(), TableRow, column);
    // Heading heights indexed by sheet number; entry 0 is a filler.
    static const int32_t heads[5] = {0, 3, 4, 6, 3};
    HeadRows = heads[SheetNo];
    const int32_t lastRow = TableRow + HeadRows - 1;
    // Sheet 3 counts into fixed columns, so it starts from 17 whatever its heading says. From
    // there the last heading row is followed to its first blank cell.
    LastCol = SheetNo == 3 ? 17 : 2;
    while (!CellText(Sheet, lastRow, LastCol + 1).isEmpty()) ++LastCol;
    TypeLists.assign(LastCol + 2, QStringList());
    if (SheetNo == 1 || SheetNo == 4) ReadLists(TableRow + 1, 3, LastCol);
    if (SheetNo == 2) {
      // A block heading starts at its non-empty heading cell; the cells it
      // spans (merged) are empty, so the block ends before the next one.
      int32_t start = 3;
      for (int32_t l = 1; l <= 3; ++l) {
        int32_t end = start;
        while (end < LastCol && CellText(Sheet, TableRow, end + 1).isEmpty()) ++end;
        // The third block takes all remaining columns, even if more headings follow, since each of
        // its headings can name a device type.
        if (l == 3) end = std::max(end, LastCol);
        BlockStart[l] = start;
        // Columns counted without a relay list are skipped: two in block 1, one in block 2. With
        // headings at 3, 7 and 10 and LastCol 12, lists are read from 5 to 6, 8 to 9 and 10 to 12.
        const int32_t from = l == 1 ? start + 2 : l == 2 ? start + 1 : start;
        ReadLists(TableRow + 2, from, std::min(end, LastCol));
        if (l == 3)
          Block3Types = Sheet->Range()
                            ->Item(TVariant::Dispatch(SheetCell(Sheet, TableRow, start).get()),
                                   TVariant::Dispatch(SheetCell(Sheet, TableRow, std::max(start, end)).get()))
                            ->Value();
        start = end + 1;
      }
      BlockStart[4] = LastCol + 1;
    }
    Row = TableRow + HeadRows - 1;
  }

  // A name listed under several columns counts in each of them, and one listed nowhere is not
  // counted. The limits keep the index inside Counts.
  void AddByList(std::vector<int32_t>& Counts, int32_t From, int32_t To, const QString& Name, int32_t By) const {
    for (int32_t c = std::max(From, 3); c <= To && c <= LastCol; ++c)
      if (ListMatches(TypeLists[c], Name)) Counts[c] += By;
  }

  void WriteSubstationCounts(IPowerSubStation* Station) {
    InsertSheetRows(Sheet, Row, 1);
    SheetCell(Sheet, Row, 2)->SetValue(TVariant(Station->Name()));
    // Indexed directly by sheet column, so entries 0 to 2 stay unused.
    std::vector<int32_t> counts(LastCol + 1, 0);
    const int32_t id = Station->Id();
    TReportQuery query(DBWorkModule->ReportsQuery());
    auto text = [](TADOQuery& q, const char* Name) { return q.FieldByName(QString::fromUtf8(Name)).AsString(); };
    // NULL becomes 0, which matches none of the class or voltage codes tested below.
    auto number = [](TADOQuery& q, const char* Name) {
      const TField& f = q.FieldByName(QString::fromUtf8(Name));
      return f.IsNull() ? 0 : f.AsInteger();
    };
    if (SheetNo == 1 || SheetNo == 4) {
      TADOQuery& q = query.Open(SheetNo == 1 ? Sheet1Sql(id) : Sheet4Sql(id));
      // The rows are already grouped, so the count is added instead of 1; several types may share
      // a column.
      for (q.First(); !q.Eof(); q.Next()) AddByList(counts, 3, LastCol, text(q, "Tp"), number(q, "Ct"));
    } else if (SheetNo == 2) {
      TADOQuery& q = query.Open(Sheet2Sql(id));
      for (q.First(); !q.Eof(); q.Next()) {
        const QString type = text(q, "DefenceType");
        const QString relay = text(q, "RelayType");
        const PowerObjectTypesConstants protectedType = RowObjectKind(number(q, "ProtectedObjType"));
        // Tested first, so a type named in the third heading stays in that block even when it
        // protects a transformer.
        if (VarArrayContainsText(type, Block3Types)) {
          AddByList(counts, BlockStart[3], LastCol, relay, 1);
        } else if (std::ranges::find(kPowerTransformerTypes, protectedType) != std::end(kPowerTransformerTypes)) {
          // Lower-casing lets "ГАЗОВАЯ защита трансформатора" match. Gas protections are split by
          // relay; other transformer protections share the block's first column.
          if (type.toLower().contains(QStringLiteral("газовая")))
            AddByList(counts, BlockStart[2] + 1, BlockStart[3] - 1, relay, 1);
          else
            ++counts[BlockStart[2]];
        } else {
          // Codes 6 and 7 have a column each whatever the relay, 8 and 9 are split by relay, and
          // other codes are not counted.
          const int32_t unom = number(q, "UnomID");
          if (unom == 6) ++counts[BlockStart[1]];
          if (unom == 7) ++counts[BlockStart[1] + 1];
          if (unom == 8 || unom == 9) AddByList(counts, BlockStart[1] + 2, BlockStart[2] - 1, relay, 1);
        }
      }
    } else {
      TADOQuery& q = query.Open(Sheet3Sql(id));
      for (q.First(); !q.Eof(); q.Next()) {
        const QString type = text(q, "DefenceType");
        const int32_t cls = number(q, "ClassID");
        auto add = [&counts, this](int32_t Column) {
          if (Column <= LastCol) ++counts[Column];
        };
        if (type == QStringLiteral("АВР")) {
          if (cls == 1) add(5);
          // A NULL flag is treated as false, so the device goes to column 3.
          if (cls == 3) add(!q.FieldByName(QStringLiteral("SN")).IsNull() && q.FieldByName(QStringLiteral("SN")).AsBoolean() ? 6 : 3);
          if (cls == 4) add(4);
        } else if (type == QStringLiteral("АПВ")) {
          if (cls == 2) add(7);
          if (cls == 3) add(8);
          if (cls == 4) add(15);
          if (cls == 1) {
            QStringList times;
            SplitToStrings(text(q, "DefenceTimes"), times, u';', true);
            int32_t set = 0;
            // Just the exact text NULL marks an unset time.
            for (const QString& t : times) set += t != QStringLiteral("NULL") ? 1 : 0;
            const int32_t unom = number(q, "UnomID");
            // Each voltage group owns two columns, for one and for two set times. Code 7 with
            // "0.5;NULL" gives base 11 and one set time, hence column 11; two set times give 12.
            // No set time, or more than two, adds nothing.
            const int32_t base = unom == 8 || unom == 9 ? 9 : unom == 7 ? 11 : unom == 6 ? 13 : 0;
            if (base && (set == 1 || set == 2)) add(base + set - 1);
          }
        }
      }
    }
    // Zero counts are not written, which leaves those cells blank.
    for (int32_t c = 3; c <= LastCol; ++c)
      if (counts[c] > 0) SheetCell(Sheet, Row, c)->SetValue(TVariant(counts[c]));
  }
};

}  // namespace

void BuildAnnualReport(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  TPowerTree tree(3);
  QString path;
  if (!CheckReportTemplate(state.InfoSystem.get(), QStringLiteral("УРЗА - годовой отчет по УРЗА.xls"), path)) return;
  DefenceReportScope scope;
  if (!ResolveDefenceReportScope(scope)) return;
  // The tree is filled just when no current object fixes the scope; otherwise it is passed on as
  // constructed.
  if (!state.CurrentObject) BuildNetSubstationTree(BuildNetTreeScopeFilter(scope), tree);
  ui::THourglass hourglass;
  if (!App) return;
  // Every way out once the workbook is open shows it, also a template with
  // fewer than four sheets.
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkBook> book = App->Workbooks()->Open(path);
  if (!book) return;
  ComPtr<IWorkSheets> sheets = book->Worksheets();
  const int32_t sheetCount = sheets->Count();
  for (int32_t no = 1; no <= 4 && no <= sheetCount; ++no) {
    ComPtr<IWorkSheet> sheet = sheets->Item(no);
    TAnnualSheet s;
    s.Sheet = sheet.get();
    s.SheetNo = no;
    s.ReadTemplate();
    TNetBlockLayout layout;
    layout.Sheet = s.Sheet;
    // The layout points into s, and its callback captures s by reference, so s must stay in place
    // until WriteScopeRows returns.
    layout.Row = &s.Row;
    layout.NameColumn = 2;
    layout.FirstCount = 3;
    layout.LastColumn = s.LastCol;
    layout.WriteSubstation = [&s](IPowerSubStation* Station) { s.WriteSubstationCounts(Station); };
    WriteScopeRows(layout, tree);
    const QString title = DefenceScopeTitle(scope, QStringLiteral("Годовой отчет по УРЗА"));
    int32_t titleRow = 1, column = 1;
    GetRangePosition(FindNamedRange(s.Sheet, QStringLiteral("Title%1").arg(no)).get(), titleRow, column);
    s.Sheet->Columns()->Item(2)->AutoFit();
    // Must follow WriteScopeRows, because s.Row marks the end of the table only once the rows are
    // in.
    SetBlockBorders(s.Sheet, s.TableRow, 1, s.Row, s.LastCol, s.HeadRows, true);
    WriteTitleRow(s.Sheet, title, titleRow, 1, 9);
  }
  sheets->Item(1)->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  // The lines above have already shown the workbook, so the guard is released last; an earlier
  // return leaves that to the guard.
  guard.Dismiss();
}

}  // namespace tavex
