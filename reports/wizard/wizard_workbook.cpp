/*
 * Builds the wizard's workbook, giving a worksheet to each checked object type and filling it with
 * the objects that the type's query returns. WriteWizardWorkbook prepares the application, the
 * book and enough sheets, then makes a TSheetRun for each sheet and passes it the accepted objects
 * one by one. The run writes an object either as one table row or as an indented card that can
 * descend into its parts. Row and Widest are shared by the whole descent. Merged titles and row
 * colours wait until the sheet's last object is written, because they need the final width.
 */
#include "reports/wizard/wizard_workbook.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <cmath>

#include "db/dialect/dialect.h"
#include "db/services/database_services.h"
#include "objects/typelib/interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/wizard/wizard_form.h"
#include "reports/wizard/wizard_query.h"

namespace tavex::wizard {

namespace {

using spreadsheet::IWorkSheet;

// A card title held back until the end, since it is merged across columns up to the sheet's final
// Widest.
struct TTitle {
  int32_t Row, Depth;
  QString Text;
};
// The row of a work's name, coloured at the end from Column to the final Widest.
struct TWorkRow {
  int32_t Row, Column;
};

// One sheet being written.
struct TSheetRun {
  // Not owned: the caller's ComPtr must outlive the run.
  IWorkSheet* Sheet;
  TParamList& List;
  bool Table;
  // Sections shown in the table form; cards go by Top and Part instead.
  bool Common, Technical;
  int32_t TitleRow = 1;
  // The last row written. InsertSheetRows moves it on, and while it equals TitleRow the sheet has
  // no content yet.
  int32_t Row = 1;
  // The rightmost column in use; 0 means no column was filled.
  int32_t Widest = 0;
  std::vector<TTitle> Titles{};

  // Colour 0 leaves the cell's fill as it is.
  void Put(int32_t Row_, int32_t Column, const TVariant& Value, int32_t Colour = 0) {
    ComPtr<spreadsheet::IRange> cell = SheetCell(Sheet, Row_, Column);
    cell->SetValue(Value);
    if (Colour) cell->Interior()->SetColorIndex(Colour);
  }
  // What a cell shows for a value. A pick-list entry stores an ID, which is looked up using the
  // first three ComboParam strings. A date loses its time of day (45322.5 becomes 45322), and a
  // zero date gives an empty cell.
  TVariant Text(const TParam& p) const {
    if (p.ParamValue.IsEmpty() || p.ParamValue.IsNull()) return TVariant();
    if (p.ParamType == ptSelectField && p.ComboParam.size() >= 3) {
      TVariant v;
      GetFieldValueByID(p.ComboParam[0], p.ComboParam[1], p.ComboParam[2], p.ParamValue.ToInteger(), v);
      return v;
    }
    // A date goes as one: the cell shows it in the Russian form.
    if (p.ParamType == ptDate) return p.ParamValue.ToDate() == 0 ? TVariant() : TVariant::Date(std::floor(p.ParamValue.ToDate()));
    return p.ParamValue;
  }
  // The checked entries of a section of the type, in list order.
  static std::vector<const TParam*> Checked(const TParamList& List, const QString& Title,
                                            PowerObjectTypesConstants Type) {
    // The pointers lead into List, so the list must not change while they are in use.
    std::vector<const TParam*> out;
    const int32_t at = List.IndexByNameAndType(Title, Type);
    if (at < 0) return out;
    // The title holds the number of entries that follow it: a title at 3 with the value 2 covers 4
    // and 5. The loop also stops at the end of the list if the count runs past it.
    const int32_t count = List.Items(at).ParamValue.IsEmpty() ? 0 : List.Items(at).ParamValue.ToInteger();
    for (int32_t i = at + 1; i <= at + count && i < List.Count(); ++i)
      if (List.Items(i).Checked) out.push_back(&List.Items(i));
    return out;
  }
  void WriteObject(IPowerObject* PO, int32_t Depth) { WriteObject(PO, List, Top, Depth); }

  // Which blocks an object gets: the top-level objects' boxes, or the parts'.
  struct TBlocks {
    bool Common, Technical, Works, Defects, Measures, Parts;
  };
  // In Part, the Parts flag comes from the recursion box. With it off, the descent ends at the
  // direct parts of a top-level object.
  TBlocks Top{}, Part{};
  std::vector<TWorkRow> WorkRows{};

  // L and B are parameters rather than members because a part brings its own list and its own
  // choice of blocks, while the row, width and titles go on from the parent's.
  void WriteObject(IPowerObject* PO, TParamList& L, const TBlocks& B, int32_t Depth) {
    const PowerObjectTypesConstants type = PO->ObjectTypeID();
    if (Table) {
      // The first object also writes the heading row. One heading serves the whole sheet because
      // its objects come from a query for a single type.
      if (Row == TitleRow) {
        InsertSheetRows(Sheet, Row, 1);
        int32_t f = 1, cells = 0;
        for (auto [on, title] : {std::pair{Common, kCommonTitle}, std::pair{Technical, kTechnicalTitle}}) {
          if (!on) continue;
          int32_t n = 0;
          // f is the section's first column. With two common entries in columns 1 and 2, f becomes
          // 3, and a technical entry with OrderID 0 goes to column 3.
          for (const TParam* p : Checked(L, title, type)) Put(Row, Position(*p, n++) + f, TVariant(p->ParamName));
          f += n;
          cells += n;
        }
        Widest = std::max(Widest, cells);
      }
      InsertSheetRows(Sheet, Row, 1);
      int32_t f = 1;
      for (auto [on, title] : {std::pair{Common, kCommonTitle}, std::pair{Technical, kTechnicalTitle}}) {
        if (!on) continue;
        int32_t n = 0;
        // Uses the same sections and positions as the heading, so a value falls under its name; an
        // empty value still keeps its column.
        for (const TParam* p : Checked(L, title, type)) Put(Row, Position(*p, n++) + f, Text(*p));
        f += n;
      }
      // The table form ends here, without works, defects, measurements or parts.
      return;
    }
    InsertSheetRows(Sheet, Row, 1);
    Titles.push_back({Row, Depth, PO->ObjectTypeString() + QStringLiteral(" \"") + PO->Name() + u'"'});
    // Counts the title's own column, so that the width is known even if no block follows.
    Widest = std::max(Widest, Depth);
    for (auto [on, title, caption] :
         {std::tuple{B.Common, kCommonTitle, QStringLiteral("Общая информация:")},
          std::tuple{B.Technical, kTechnicalTitle, QStringLiteral("Технические параметры:")}}) {
      if (!on) continue;
      Widest = std::max(Widest, Depth + 2);
      InsertSheetRows(Sheet, Row, 1);
      Put(Row, Depth, TVariant(caption), 40);
      // Row moves on with each entry, so the caption's row is kept as the base for the positions.
      const int32_t h = Row;
      int32_t n = 0;
      for (const TParam* p : Checked(L, title, type)) {
        InsertSheetRows(Sheet, Row, 1);
        // OrderID 0 goes directly under the caption: with h = 10, OrderID 2 gives row 13.
        const int32_t at = h + Position(*p, n++) + 1;
        Put(at, Depth + 1, TVariant(p->ParamName), 36);
        Put(at, Depth + 2, Text(*p));
      }
    }
    if (B.Works) {
      PO->RefreshWorks();
      // Count and indexed access must ask for the same state, or i would run over a different set
      // of works. With none, the caption is left out too.
      const int32_t n = PO->WorkCount(wsAccepted);
      if (n > 0) {
        InsertSheetRows(Sheet, Row, 1);
        Put(Row, Depth, TVariant(QStringLiteral("Выполненные работы:")), 40);
        Put(Row, Depth + 1, TVariant(QString::number(n) + QStringLiteral(" шт.")));
        for (int32_t i = 0; i < n; ++i) {
          ComPtr<IPowerWork> work = PO->Works(wsAccepted, i);
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 1, TVariant(work->WorkType().Description));
          WorkRows.push_back({Row, Depth + 1});
          Widest = std::max(Widest, Depth + 2);
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 1, TVariant(QStringLiteral("Дата начала")), 36);
          PutDateCell(SheetCell(Sheet, Row, Depth + 2).get(), work->StartDateReal());
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 1, TVariant(QStringLiteral("Дата окончания")), 36);
          PutDateCell(SheetCell(Sheet, Row, Depth + 2).get(), work->EndDateReal());
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 1, TVariant(QStringLiteral("Исполнитель")), 36);
        }
      }
    }
    if (B.Defects) {
      PO->RefreshDefects();
      // The false here and in Defects below must match, so that the index fits the count.
      const int32_t n = PO->DefectCount(false);
      if (n > 0) {
        InsertSheetRows(Sheet, Row, 1);
        Put(Row, Depth + 2, TVariant(QStringLiteral("Неисправности:")), 40);
        Widest = std::max(Widest, Depth + 3);
        for (int32_t i = 0; i < n; ++i) {
          ComPtr<IPowerDefect> defect = PO->Defects(i, false);
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 2, TVariant(defect->DefectTypeString()));
          // Number and unit are joined into one string, so the cell holds text.
          Put(Row, Depth + 3, TVariant(QString::number(defect->Value()) + u' ' + defect->MeasureUnit()));
        }
      }
    }
    if (B.Measures) {
      PO->RefreshMeasures();
      const int32_t n = PO->MeasureCount();
      if (n > 0) {
        InsertSheetRows(Sheet, Row, 1);
        Put(Row, Depth + 2, TVariant(QStringLiteral("Измерения и оценки:")), 40);
        Widest = std::max(Widest, Depth + 3);
        for (int32_t i = 0; i < n; ++i) {
          InsertSheetRows(Sheet, Row, 1);
          Put(Row, Depth + 2, TVariant(PO->Measures(i)->MeasureTypeString()));
        }
      }
    }
    if (B.Parts) {
      PO->RefreshChildren();
      // The same potUnknown is passed to Children below, so that i runs over the set counted here.
      const int32_t n = PO->ChildrenCount(potUnknown);
      if (n > 0) {
        InsertSheetRows(Sheet, Row, 1);
        Put(Row, Depth, TVariant(QStringLiteral("Состав:")), 40);
        Put(Row, Depth + 1, TVariant(QString::number(n) + QStringLiteral(" шт.")));
        for (int32_t i = 0; i < n; ++i) {
          ComPtr<IPowerObject> child = PO->Children(potUnknown, i);
          // A missing child is skipped, though the number beside the caption still includes it.
          if (!child) continue;
          // A part's own list: its type's entries checked by default, read without a filter.
          TParamList parts;
          // The names come first, because the checks and values are put on the entries they
          // create.
          parts.FillNames({child->ObjectTypeID()});
          parts.SetDefaultCheck();
          parts.FillValues(child.get());
          // Part is passed on at each deeper level, one column further right. The local list stays
          // alive until the part and its own parts are written.
          WriteObject(child.get(), parts, Part, Depth + 1);
        }
      }
    }
  }
  // An entry's place in its section: its OrderID, its list position when it has none.
  static int32_t Position(const TParam& p, int32_t Index) { return p.OrderID >= 0 ? p.OrderID : Index; }
};

}  // namespace

// With a null Application it gets one itself, and returns without writing if there is none.
void WriteWizardWorkbook(TReportWizardForm& W, spreadsheet::IApplication* Application) {
  // Has to come before flag below, which reads the FilterValue of the section titles.
  W.ParamList.RefreshCheckCount();
  ComPtr<spreadsheet::IApplication> app(Application);
  if (!app) GetSpreadsheetApplication(W.PIS, app);
  if (!app) return;
  app->SetScreenUpdating(false);
  app->SetDisplayAlerts(false);
  // Turns the display back on at any exit from here, exceptions included, so the user is not left
  // with a hidden application. It swallows errors because an exception leaving a destructor would
  // end the program. Declared after app, it is destroyed first, while the pointer is still held.
  struct TShow {
    spreadsheet::IApplication* App;
    ~TShow() {
      try {
        App->SetScreenUpdating(true);
        App->SetDisplayAlerts(true);
        App->SetVisible(true);
      } catch (...) {
      }
    }
  } show{app.get()};
  const QString file = W.PIS->TemplatePath() + u'/' + W.WizardTemplateName;
  // Without a template name, or when the file is not there, the report starts from a new workbook.
  ComPtr<spreadsheet::IWorkBook> book =
      !W.WizardTemplateName.isEmpty() && QFileInfo(file).isFile() ? app->Workbooks()->Open(file) : app->Workbooks()->Add();
  ComPtr<spreadsheet::IWorkSheets> sheets = book->Worksheets();
  std::vector<int32_t> types;
  for (int32_t i = 0; i < W.ParamList.Count(); ++i)
    if (W.ParamList.Items(i).ParamType == ptObjectType) types.push_back(i);
  // Copies the last sheet until there is one for each type: five types and three sheets make two
  // copies. The first argument of Copy is left out, so the copy goes after the sheet.
  while (sheets->Count() < int32_t(types.size())) {
    ComPtr<IWorkSheet> last = sheets->Item(sheets->Count());
    last->Copy(TVariant::ParamNotFound(), TVariant::Dispatch(last.get()));
  }
  const bool table = W.StyleSelectGroup->isEnabled() && W.StyleButtons->checkedId() == 1;
  const TWizardConditions conditions = WizardConditions(W);
  const auto dialect = SQLDialect();
  // Read once before the loop, so that the sheets are narrowed by one and the same map selection.
  const QList<int32_t> selected = W.NeedSelectedBox->isChecked() ? SelectedMapObjectIDs(W.PIS) : QList<int32_t>();
  int32_t s = 1;
  for (int32_t index : types) {
    const TParam& entry = W.ParamList.Items(index);
    const PowerObjectTypesConstants type = entry.ObjType;
    ComPtr<IWorkSheet> sheet = sheets->Item(s);
    try {
      // Excel allows at most 31 characters in a sheet name.
      sheet->SetName(entry.ParamName.left(31));
    } catch (const Exception&) {
      // A name the program refuses keeps the sheet's own.
    }
    // s stays put after a deletion, since the next sheet moves into this place: with the second of
    // three types unchecked, the third type takes sheet 2.
    if (!entry.Checked) {
      sheet->Delete();
      continue;
    }
    ++s;
    // A section is shown if its box is ticked and its title exists for this type with a
    // FilterValue above zero.
    auto flag = [&W, type](QCheckBox* Box, const QString& Title) {
      const int32_t at = W.ParamList.IndexByNameAndType(Title, type);
      return Box->isChecked() && at >= 0 && !W.ParamList.Items(at).FilterValue.IsEmpty() &&
             W.ParamList.Items(at).FilterValue.ToInteger() > 0;
    };
    TSheetRun run{sheet.get(), W.ParamList, table, flag(W.CommonInfoBox, kCommonTitle), flag(W.TechInfoBox, kTechnicalTitle)};
    run.Top = {run.Common,
               run.Technical,
               W.WorksInfoBox->isChecked(),
               W.DefectInfoBox->isChecked(),
               W.MeasureInfoBox->isChecked(),
               W.PartsInfoBox->isChecked()};
    // Parts go by the boxes alone, as their types and lists are not known until the children are
    // read. The order must follow the fields of TBlocks.
    run.Part = {W.PartsCommonInfoBox->isChecked(), W.PartsTechInfoBox->isChecked(),
                W.PartsWorksInfoBox->isChecked(),  W.PartsDefectInfoBox->isChecked(),
                W.PartsMeasureInfoBox->isChecked(), W.RecursiveBox->isChecked()};
    GetRangeRow(FindNamedRange(sheet.get(), QStringLiteral("Title")).get(), run.TitleRow);
    // Sheet rows count from 1.
    if (run.TitleRow < 1) run.TitleRow = 1;
    SheetCell(sheet.get(), run.TitleRow, 1)->Clear();
    // Must equal TitleRow at the start: WriteObject recognises the first table row by it, and the
    // check after the loop recognises an empty sheet.
    run.Row = run.TitleRow;
    QList<int32_t> ids = RunWizardStatement(WizardTypeStatement(conditions, W.ParamList, type, false, *dialect));
    if (W.NeedSelectedBox->isChecked()) ids = KeepSelected(ids, selected);
    for (int32_t id : ids) {
      // Must come just before WriteObject for the same id, as both work on the one shared
      // W.ParamList.
      if (!AcceptWizardObject(W.PIS, W.ParamList, id)) continue;
      run.WriteObject(W.PIS->ObjectByID(id).get(), 1);
    }
    if (run.Row > run.TitleRow) {
      // Column widths are fitted before the merged titles are written, so a long title does not
      // stretch its first column.
      if (run.Widest > 0)
        sheet->Range()
            ->Item(TVariant::Dispatch(SheetCell(sheet.get(), run.TitleRow, 1).get()),
                   TVariant::Dispatch(SheetCell(sheet.get(), run.Row, run.Widest).get()))
            ->Columns()
            ->AutoFit();
      for (const TWorkRow& r : run.WorkRows)
        for (int32_t c = r.Column; c <= run.Widest; ++c) SheetCell(sheet.get(), r.Row, c)->Interior()->SetColorIndex(34);
      if (table && (run.Common || run.Technical) && run.Widest > 0)
        for (int32_t c = 1; c <= run.Widest; ++c) SheetCell(sheet.get(), run.TitleRow + 1, c)->Interior()->SetColorIndex(36);
      // The merge runs from the title's column to Widest: depth 2 and width 5 give four columns.
      // The table form records no titles, so nothing happens here for it.
      for (const TTitle& t : run.Titles)
        WriteMergedText(sheet.get(), t.Row, t.Depth, std::max(run.Widest - t.Depth + 1, 1), 10, true, t.Text, 35, false);
    } else {
      SheetCell(sheet.get(), run.TitleRow, 1)->SetValue(TVariant(QStringLiteral("Не существует элементов, удовлетворяющих запросу")));
    }
  }
  if (sheets->Count() > 0) sheets->Item(1)->Activate();
}

}  // namespace tavex::wizard
