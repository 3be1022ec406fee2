// The maintenance periodicity of relay protection (kind 83) and the
// volumes of completed works (kind 86).
#include <QLocale>
#include <QStringList>

#include "core/text/lists.h"
#include "core/text/windings.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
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

namespace {

void CentredTop(IWorkSheet* Sheet, int32_t Row, int32_t Column, const TVariant& Value) {
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(Value);
  cell->SetHorizontalAlignment(xlCenter);
  cell->SetVerticalAlignment(xlTop);
}

// A cycle item: the work letter, "-" for a year without work.
void WriteCycle(IWorkSheet* Sheet, int32_t Row, int32_t FirstColumn, const QString& Plan) {
  QStringList items;
  SplitToStrings(Plan, items, u',', false);
  for (qsizetype i = 0; i < items.size(); ++i)
    CentredTop(Sheet, Row, FirstColumn + static_cast<int32_t>(i),
               TVariant(items[i] == QStringLiteral("NULL") ? QStringLiteral("-") : items[i]));
}

}  // namespace

// Writes one row per maintenance group: number, description, cycle length, then the first and the
// usual cycle side by side. The merged headings and the number row come after the data, because
// their width depends on the longest cycle found.
void BuildMaintenancePeriodicityReport(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  QString path;
  // Checked before a workbook is opened, so a failed check leaves nothing to undo.
  if (!CheckReportTemplate(state.InfoSystem.get(), QStringLiteral("УРЗА - периодичность ТО.xls"), path)) return;
  ui::THourglass hourglass;
  if (!App) return;
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkSheet> sheet = App->Workbooks()->Open(path)->Worksheets()->Item(1);
  IWorkSheet* s = sheet.get();
  int32_t t = 1;
  GetRangeRow(FindNamedRange(s, QStringLiteral("Title")).get(), t);
  // The positions below are offsets from the title row, so a value under 1 is replaced by the
  // first row.
  if (t < 1) t = 1;
  // Starts on the number row. Each insertion advances it before the cells are written, so the
  // first group stands at t + 5.
  int32_t row = t + 4, number = 0, width = 0;
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(QStringLiteral("SELECT * FROM Спр_групп_ТО_УРЗА"));
    for (q.First(); !q.Eof(); q.Next()) {
      InsertSheetRows(s, row, 1);
      CentredTop(s, row, 1, TVariant(++number));
      QString description = q.FieldByName(QStringLiteral("Описание")).AsString();
      // A cell breaks lines at a single line feed; the carriage return would stay in the text.
      description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (description.trimmed().isEmpty()) description = q.FieldByName(QStringLiteral("Наименование")).AsString();
      ComPtr<IRange> text = SheetCell(s, row, 2);
      text->SetValue(TVariant(description));
      text->SetWrapText(true);
      const TField& lengthField = q.FieldByName(QStringLiteral("Длина_цикла"));
      // A null length counts as 0, so such a group asks for just one column, the one with Н.
      const int32_t length = lengthField.IsNull() ? 0 : lengthField.AsInteger();
      CentredTop(s, row, 3, TVariant(length));
      // One column for Н plus two cycles. A length of 8 gives 17 columns, 4 to 20: Н in 4, the
      // first cycle in 5 to 12 and the usual one in 13 to 20.
      width = std::max(width, 2 * length + 1);
      CentredTop(s, row, 4, TVariant(QStringLiteral("Н")));
      WriteCycle(s, row, 5, q.FieldByName(QStringLiteral("Первый_цикл")).AsString());
      WriteCycle(s, row, 5 + length, q.FieldByName(QStringLiteral("Обычный_цикл")).AsString());
      // Fitted after the wrapped description is in place, as that text decides the row height.
      s->Rows()->Item(row)->AutoFit();
    }
  }
  // With no groups width is 0, and the lower limit of 4 keeps the range from ending left of its
  // first column.
  MergeAndAlignRange(s, t + 3, 4, t + 3, std::max(width + 3, 4), true, 0);
  MergeAndAlignRange(s, t, 1, t, width + 3, true, 0);
  MergeAndAlignRange(s, t + 1, 1, t + 1, width + 3, true, 0);
  // Numbers the columns from 0, under Н, up to width - 1; for a longest cycle of 8 that is 0 to
  // 16.
  for (int32_t i = 0; i < width; ++i) {
    SheetCell(s, t + 4, 4 + i)->SetValue(TVariant(i));
    s->Columns()->Item(4 + i)->AutoFit();
  }
  SetBlockBorders(s, t + 3, 1, row, width + 3, 2, false);
  s->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  // Dismissed as the last step, so an exception before this point still leaves through the active
  // guard.
  guard.Dismiss();
}

namespace {

// Carries the sheet, the period and the row position into the callback that writes a substation.
// TableRow stays at the template's table, while Row moves down with each insertion.
struct TVolumesSheet {
  IWorkSheet* Sheet = nullptr;
  int32_t TableRow = 0;
  int32_t Row = 0;
  QDate From, To;

  // Counts the accepted works of one substation by work type; a null acceptance flag counts as not
  // accepted. For 1 to 31 March the bounds are >= 1 March and < 1 April, so a work finished on 31
  // March at 15:00 is included.
  QString Sql(int32_t StationID) const {
    const auto d = SQLDialect();
    // Both bounds are whole days: from the start of the first day to before
    // the start of the day after the last.
    return QStringLiteral("SELECT\r  Работа.Код_вида_работы as WorkTypeID,\r  Count(*) as Cnt\rFROM Работа\r"
                          "INNER JOIN Объект ON Объект.Код_объекта = Работа.Код_объекта\r"
                          "WHERE (Объект.Код_типа_объекта = %1 OR Объект.Код_типа_объекта = %2)\r  AND ")
               .arg(ObjectKindNumber(potDefence))
               .arg(ObjectKindNumber(potAdditionalEquipment)) +
           d->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) = ") +
           QString::number(StationID) + QStringLiteral("\r  AND Работа.Дата_окончания_по_факту >=") +
           SQLDateLiteral(QDateToDateTime(From)) + QStringLiteral("\r  AND Работа.Дата_окончания_по_факту <") +
           SQLDateLiteral(QDateToDateTime(To.addDays(1))) + QStringLiteral("\r  AND ") + d->SQLIsNull +
           QStringLiteral("(Работа.Является_принятой,") + d->SQLFalse + QStringLiteral(") = ") + d->SQLTrue +
           QStringLiteral("\rGROUP BY Работа.Код_вида_работы");
  }

  // Adds one row below the running row and fills it from the grouped query. Row is shared with the
  // net blocks, so their headings and totals follow on from here.
  void WriteSubstationWorkCounts(IPowerSubStation* Station) {
    InsertSheetRows(Sheet, Row, 1);
    SheetCell(Sheet, Row, 1)->SetValue(TVariant(Station->Name()));
    QStringList letters;
    // The letters come from the heading row of the template, so the headings decide which column a
    // work type is counted in.
    for (int32_t c = 2; c <= 8; ++c) letters << SheetCell(Sheet, TableRow - 1, c)->Text();
    int32_t counts[7] = {};
    {
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(Sql(Station->Id()));
      for (q.First(); !q.Eof(); q.Next()) {
        // Types with the same letter add up in one column. A type without a letter, or with one
        // that no heading shows, is left out.
        const QString letter = GetServiceWorkTypeAbbr(q.FieldByName(QStringLiteral("WorkTypeID")).AsInteger());
        for (int i = 0; i < 7; ++i)
          if (!letter.isEmpty() && letters[i].compare(letter, Qt::CaseInsensitive) == 0) {
            counts[i] += q.FieldByName(QStringLiteral("Cnt")).AsInteger();
            break;
          }
      }
    }
    // Zero counts stay blank; the SUBTOTAL formulas of the net totals are unaffected by empty
    // cells.
    for (int i = 0; i < 7; ++i)
      if (counts[i] != 0) SheetCell(Sheet, Row, 2 + i)->SetValue(TVariant(counts[i]));
  }
};

}  // namespace

void BuildCompletedWorksVolumeReport(IApplication* App) {
  TDefenceReportState& state = DefenceReportState();
  // Three slots: heading row, total row and the mark for nets with substations.
  TPowerTree tree(3);
  QString path;
  if (!CheckReportTemplate(state.InfoSystem.get(), QStringLiteral("УРЗА - объемы выполненных работ.xls"), path))
    return;
  DefenceReportScope scope;
  TDefenceReportValues values;
  if (!AskDefenceReportSettings(rkRelayWorkVolumes, scope, values)) return;
  // Built after the settings are answered, because the filter needs the scope. With a current
  // object the tree stays empty, and WriteScopeRows does not read it.
  if (!state.CurrentObject) BuildNetSubstationTree(BuildNetTreeScopeFilter(scope), tree);
  ui::THourglass hourglass;
  if (!App) return;
  TReportWorkbookGuard guard(App);
  App->SetScreenUpdating(false);
  ComPtr<IWorkBook> book = App->Workbooks()->Open(path);
  if (!book || book->Worksheets()->Count() < 1) return;
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  TVolumesSheet v;
  v.Sheet = sheet.get();
  v.From = values.PeriodStart;
  v.To = values.PeriodEnd;
  int32_t column = 1;
  GetRangePosition(FindNamedRange(v.Sheet, QStringLiteral("Table")).get(), v.TableRow, column);
  v.Row = v.TableRow;
  TNetBlockLayout layout;
  layout.Sheet = v.Sheet;
  // Points at the counter that WriteSubstationWorkCounts advances. With two separate counters,
  // headings and totals would land on the wrong rows.
  layout.Row = &v.Row;
  layout.NameColumn = 1;
  // Columns 2 to 8 match the seven counters in WriteSubstationWorkCounts; the two must change
  // together.
  layout.FirstCount = 2;
  layout.LastColumn = 8;
  // The callback holds v by reference, so v must outlive the call of WriteScopeRows.
  layout.WriteSubstation = [&v](IPowerSubStation* Station) { v.WriteSubstationWorkCounts(Station); };
  WriteScopeRows(layout, tree);
  QString title = DefenceScopeTitle(scope, QStringLiteral("Объемы работ по УРЗА"));
  const QLocale locale = QLocale();
  title += QStringLiteral("\n[c ") + locale.toString(v.From, QLocale::ShortFormat) + QStringLiteral(" по ") +
           locale.toString(v.To, QLocale::ShortFormat) + u']';
  v.Sheet->Range()
      ->Item(TVariant::Dispatch(SheetCell(v.Sheet, 1, 2).get()), TVariant::Dispatch(SheetCell(v.Sheet, 100, 8).get()))
      ->SetHorizontalAlignment(xlCenter);
  int32_t titleRow = 1;
  GetRangePosition(FindNamedRange(v.Sheet, QStringLiteral("Title")).get(), titleRow, column);
  // Fitted before the title is written, so the new title text has no part in the width of the name
  // column.
  v.Sheet->Columns()->Item(1)->AutoFit();
  // Row is now the last written row, which closes the frame; it starts two rows above the table to
  // take in the headings.
  SetBlockBorders(v.Sheet, v.TableRow - 2, 1, v.Row, 8, 3, true);
  WriteTitleRow(v.Sheet, title, titleRow, 1, 8);
  v.Sheet->Activate();
  App->SetScreenUpdating(true);
  App->SetVisible(true);
  guard.Dismiss();
}

}  // namespace tavex
