// The settings map (kind 80): one sheet per substation, copied from the
// template's pattern sheet, with the devices of each object as blocks.
#include <QFileInfo>
#include <algorithm>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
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

// Fills a workbook with the relay settings of the chosen substations. BuildSettingsMapReport
// measures how deeply the devices of a substation are nested, and that depth sets the number of
// name columns, so the value columns start at Depth + 1 and end at Depth + 6. WriteStationSheet
// then lists the devices and hands each relay device to WriteDefenceBlock, which calls itself for
// the devices inside it. TSettingsMapSheet is the state they share: Row is the last row in use,
// and each step has to leave it there for the next insert.
constexpr auto kDefence = potDefence;

void SetText(IWorkSheet* Sheet, int32_t Row, int32_t Column, const QString& Text, bool Wrap = false) {
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(TVariant(Text));
  if (Wrap) cell->SetWrapText(true);
}

// Start counts from 1, and a zero Start or Length means there is nothing to lower. For the text
// t1(с) with Start 2 and Length 1, the digit becomes the subscript.
void SetDecorated(IWorkSheet* Sheet, int32_t Row, int32_t Column, const TDecoratedName& Name) {
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(TVariant(Name.Text));
  if (Name.Start > 0 && Name.Length > 0) cell->Characters(Name.Start, Name.Length)->Font()->SetSubscript(true);
}

// The model is the row below the title on the same sheet. It keeps its place because
// WriteStationSheet starts inserting further down.
void TemplateHeight(const TSettingsMapSheet& M, int32_t Row) {
  const double height = M.Sheet->Rows()->Item(M.TitleRow + 1)->RowHeight();
  M.Sheet->Rows()->Item(Row)->SetRowHeight(height);
}

// The merge has to come first, because the fitting works on the merged area, which the
// spreadsheet's own row AutoFit does not take into account.
void MergeFitted(IWorkSheet* Sheet, int32_t FirstRow, int32_t FirstCol, int32_t LastRow, int32_t LastCol, bool Centre) {
  MergeAndAlignRange(Sheet, FirstRow, FirstCol, LastRow, LastCol, Centre, 0);
  AutoFitRowsEx(Sheet, FirstRow, FirstCol, LastRow, LastCol);
}

// A group is represented by its first transformer, or by its own name if it holds none. Equipment
// of another kind gives an empty string. Ratings of 600 and 5 come out as the type description
// followed by "; 600/5".
QString TransformerText(IPowerEquipment* Equipment, bool Current) {
  ComPtr<IPowerObject> object(static_cast<IPowerObject*>(Equipment));
  const PowerObjectTypesConstants type = object->ObjectTypeID();
  const PowerObjectTypesConstants single = Current ? potCurrentTransformer : potVoltageTransformer;
  const PowerObjectTypesConstants group = Current ? potCurrentTransGroup : potVoltageTransGroup;
  if (type == group) {
    // The children are refreshed before they are counted, so the count and the first child come
    // from the same state.
    object->RefreshChildren();
    if (object->ChildrenCount(single) == 0) return object->Name();
    object = object->Children(single, 0);
  } else if (type != single) {
    return QString();
  }
  if (Current) {
    const CurrentTransTypeRecord r = object.As<IPowerCurrentTransformer>()->CurrentTransType();
    return r.Description + QStringLiteral("; ") + GeneralNumber(r.Inom_primary) + u'/' + GeneralNumber(r.Inom_secondary);
  }
  const VoltageTransTypeRecord r = object.As<IPowerVoltageTransformer>()->VoltageTransType();
  return r.Description + QStringLiteral("; ") + GeneralNumber(r.Unom_primary) + u'/' +
         GeneralNumber(r.Unom_main_secondary);
}

// The ratios of the device's transformers into its own row (a row step)
// or, with the common transformers, into the object's shared cell.
void WriteRatio(TSettingsMapSheet& M, IPowerDefence* D, const std::function<void()>& Step) {
  QString text;
  for (int32_t i = 0, n = D->CurrentTransCount(); i < n; ++i) {
    if (!text.isEmpty()) text += u'\n';
    if (ComPtr<IPowerEquipment> t = D->CurrentTrans(i)) text += TransformerText(t.get(), true);
  }
  for (int32_t i = 0, n = D->VoltageTransCount(); i < n; ++i) {
    if (!text.isEmpty()) text += u'\n';
    if (ComPtr<IPowerEquipment> t = D->VoltageTrans(i)) text += TransformerText(t.get(), false);
  }
  QString desc = D->CurrentTransDesc();
  // A line break inside a cell is a single line feed, so the pairs from the stored text are
  // reduced to match the separators used above.
  desc.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (!desc.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + desc;
  // Leaves before Step, so a device without transformers does not take or insert a row.
  if (text.isEmpty()) return;
  // Devices with common transformers write to one cell in the object's first device row, so a
  // later device replaces the text of an earlier one. M.Row is not moved in this branch.
  if (D->UseCommonTrans()) {
    SetText(M.Sheet, M.ObjectFirstRow, M.Depth + 6, text);
    TemplateHeight(M, M.ObjectFirstRow);
  } else {
    Step();
    SetText(M.Sheet, M.Row, M.Depth + 6, text);
    TemplateHeight(M, M.Row);
  }
}

// A disabled side is left out. With 1200 on the primary side and 5 on the secondary, the result is
// "1200/5". With the primary side disabled it is "5", and with both disabled the word for a
// withdrawn setting.
QString SettingValue(IPowerDefence* D, int32_t I) {
  const bool prim = D->PrimSettingDisables(TVariant(I));
  const bool sec = D->SecSettingDisables(TVariant(I));
  const QString p = GeneralNumber(D->SettingPrimValues(TVariant(I)));
  const QString s = GeneralNumber(D->SettingSecValues(TVariant(I)));
  if (prim && sec) return QStringLiteral("выведено");
  if (prim) return s;
  if (sec) return p;
  return p + u'/' + s;
}

}  // namespace

// The caller has already inserted the first row of the block and left M.Row on it. A device
// without inner devices writes its values side by side in several columns, each starting again at
// startRow. A device with inner devices lets them fill the rows and then merges its name down
// beside them. On return M.Row is the last row of the block.
void WriteDefenceBlock(TSettingsMapSheet& M, IPowerDefence* D, int32_t Level) {
  IWorkSheet* sheet = M.Sheet;
  const int32_t startRow = M.Row;
  int32_t maxRow = M.Row;
  // A row of the block that exists already is reused, else one is inserted.
  auto step = [&] {
    if (M.Row < maxRow)
      ++M.Row;
    else
      InsertSheetRows(sheet, M.Row, 1);
  };
  D->RefreshChildren();
  SetText(sheet, startRow, Level + 1, D->Name(), true);
  const int32_t children = D->ChildrenCount(kDefence);
  if (children == 0) {
    // One row back, so that the first step lands on startRow itself, which already exists.
    M.Row = startRow - 1;
    for (int32_t i = 0, n = D->SettingCount(); i < n; ++i) {
      step();
      SetDecorated(sheet, M.Row, M.Depth + 1, DecorateName(D->SettingNames(TVariant(i))));
      SetText(sheet, M.Row, M.Depth + 2, SettingValue(D, i));
    }
    maxRow = std::max(maxRow, M.Row);
    QString notes;
    const int32_t switches = D->CommutatorCount();
    // The times go on below the settings, in the same two columns, so M.Row is not set back here.
    for (int32_t i = 0, n = D->SettingTimeCount(); i < n; ++i) {
      if (!D->SettingTimeDisables(i)) {
        step();
        SetDecorated(sheet, M.Row, M.Depth + 1, {QStringLiteral("t%1(с)").arg(i + 1), 2, 1});
        SheetCell(sheet, M.Row, M.Depth + 2)->SetValue(TVariant(D->SettingTimes(i)));
      }
      // Switching devices are matched to times by index. The note is added even when the time is
      // disabled and has no row.
      if (i < switches)
        if (ComPtr<IPowerCommutator> s = D->Commutators(i)) {
          if (!notes.isEmpty()) notes += u'\n';
          notes += QStringLiteral("t%1 - ").arg(i + 1) + s->Name();
        }
    }
    maxRow = std::max(maxRow, M.Row);
    M.Row = startRow - 1;
    for (int32_t i = 0, n = D->AdditionalParamCount(); i < n; ++i) {
      // Skipped before the step, so an unused parameter leaves no empty row.
      if (!D->AdditionalParamUses(TVariant(i))) continue;
      step();
      const DefenceParamDescRecord desc = D->AdditionalParamDescs(TVariant(i));
      const bool disabled = D->AdditionalParamDisables(TVariant(i));
      const QString value = VarToStr(D->AdditionalParams(TVariant(i)));
      // A parameter marked as value only drops its name, but a disabled one keeps it, since the
      // word for withdrawn says nothing without the name.
      if (desc.OnlyValue && !disabled) {
        SetText(sheet, M.Row, M.Depth + 3, value);
      } else {
        TDecoratedName name = DecorateName(desc.ParamName);
        // The suffix goes on the end, so the subscript position found by DecorateName still points
        // at the same letters.
        name.Text += QStringLiteral(" - ") + (disabled ? QStringLiteral("выведен") : value);
        SetDecorated(sheet, M.Row, M.Depth + 3, name);
      }
    }
    maxRow = std::max(maxRow, M.Row);
    M.Row = startRow - 1;
    step();
    QString comment = D->Comment();
    // Carriage returns are removed so that the line feeds alone break the lines in the cell.
    comment.remove(u'\r');
    ComPtr<IRange> notesCell = SheetCell(sheet, startRow, M.Depth + 4);
    notesCell->SetValue(TVariant(comment + u'\n' + notes));
    notesCell->SetVerticalAlignment(xlCenter);
    notesCell->SetWrapText(true);
    TemplateHeight(M, startRow);
    maxRow = std::max(maxRow, M.Row);
    M.Row = startRow - 1;
    step();
    QString relays = D->MainRelayTypeString();
    // The count is added only for more than one main relay, so three of them add " - 3 шт." to the
    // type. Additional relays follow on lines of their own.
    if (D->MainRelayCount() > 1) relays += QStringLiteral(" - %1 шт.").arg(D->MainRelayCount());
    for (int32_t i = 0, n = D->AdditionalRelayCount(); i < n; ++i) relays += u'\n' + D->AdditionalRelayTypeStrings(i);
    SetText(sheet, startRow, M.Depth + 5, relays);
    TemplateHeight(M, startRow);
    maxRow = std::max(maxRow, M.Row);
    M.Row = startRow - 1;
    WriteRatio(M, D, step);
    maxRow = std::max(maxRow, M.Row);
    // The name spans the remaining name columns and all rows of the block
    // in one merge (two overlapping merges would undo each other).
    MergeAndAlignRange(sheet, startRow, Level + 1, maxRow, std::max(Level + 1, M.Depth), true, 0);
    MergeFitted(sheet, startRow, M.Depth + 4, maxRow, M.Depth + 4, false);
    MergeFitted(sheet, startRow, M.Depth + 5, maxRow, M.Depth + 5, false);
    // With common transformers the merge starts at the object's first device row and grows with
    // each such device. This works because DeviceListSql puts those devices first within an
    // object, so no device with a ratio cell of its own lies in between.
    MergeFitted(sheet, D->UseCommonTrans() ? M.ObjectFirstRow : startRow, M.Depth + 6, maxRow, M.Depth + 6, false);
    // WriteRatio may leave M.Row above startRow, so the end of the block is restored here. Without
    // this the next device would be inserted into the middle of this one.
    M.Row = std::max(M.Row, maxRow);
    return;
  }
  ComPtr<IPowerDefence> first;
  for (int32_t i = 0; i < children; ++i) {
    // The first inner device shares the parent's first row, and only the later ones need a row of
    // their own.
    if (i > 0) InsertSheetRows(sheet, M.Row, 1);
    ComPtr<IPowerDefence> child = D->Children(kDefence, i).As<IPowerDefence>();
    if (!child) throw Exception(QStringLiteral("Устройство \"%1\" содержит объект, не являющийся УРЗА").arg(D->Name()));
    if (i == 0) first = child;
    WriteDefenceBlock(M, child.get(), Level + 1);
  }
  // A compound device has transformers of its own besides those of its inner devices. maxRow is
  // set to the end of the inner blocks first, so the step back to startRow reuses their rows
  // instead of inserting one.
  if (D->IsCompound()) {
    maxRow = M.Row;
    M.Row = startRow - 1;
    WriteRatio(M, D, step);
    M.Row = std::max(M.Row, maxRow);
    if (children == 1 && first->DefenceTypeID() == D->DefenceTypeID()) {
      // Parent and its one child of the same type show one name; the
      // child's name cell may span the name columns to the right.
      const int32_t last = first->ChildrenCount(kDefence) == 0 ? std::max(Level + 2, M.Depth) : Level + 2;
      MergeFitted(sheet, startRow, Level + 1, M.Row, last, true);
      return;
    }
  }
  // A block of one row has nothing to merge downwards.
  if (M.Row > startRow) MergeFitted(sheet, startRow, Level + 1, M.Row, Level + 1, true);
}

namespace {

// Once the workbook is open, every way out switches alerts and screen
// updating on again and shows the workbook.
class TAlertsGuard {
 public:
  explicit TAlertsGuard(IApplication* App) : FApp(App) {}
  // The destructor may run while another exception is on its way, and a second one leaving it
  // would end the program, so failures here are swallowed.
  ~TAlertsGuard() {
    try {
      FApp->SetScreenUpdating(true);
      FApp->SetDisplayAlerts(true);
      FApp->SetVisible(true);
    } catch (...) {
      // The failure that brought us here is what the caller reports.
    }
  }
  // A copy would restore the application's state early, when the first of the two objects goes
  // away.
  TAlertsGuard(const TAlertsGuard&) = delete;
  TAlertsGuard& operator=(const TAlertsGuard&) = delete;

 private:
  IApplication* FApp;
};

// The sort carries the layout. Class puts devices owned by the substation itself after those of
// its inner objects, ObjectID keeps an object's devices together, and CommonTrans puts devices
// with common transformers first. Additional equipment is taken only if its catalogue entry is
// marked for the settings map. Devices inside other devices are excluded here, because
// WriteDefenceBlock reaches them through their parents.
QString DeviceListSql(int32_t StationID) {
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString t = SQLDialect()->SQLTrue;
  const QString id = QString::number(StationID);
  return QStringLiteral("SELECT Объект_УРЗА.Код_объекта DefenceID,\r"
                        "  Объект_УРЗА.Код_типа_объекта DefenceType,\r"
                        "  Объект_УРЗА.Наименование DefenceName,\r"
                        "  (case Объект_владелец.Код_типа_объекта\r"
                        "    when %1 then 1\r"
                        "    else 0\r"
                        "  end) as Class,\r"
                        "  (case УРЗА.Использовать_общие_Тр\r"
                        "    when ")
             .arg(ObjectKindNumber(potSubStation)) +
         t +
         QStringLiteral(" then 0\r"
                        "    else 1\r"
                        "  end) as CommonTrans,\r"
                        "  Объект_владелец.Код_объекта ObjectID,\r"
                        "  Объект_владелец.Наименование as ObjectName,\r"
                        "  Объект_владелец.Код_типа_объекта as ObjectTypeID\r"
                        "FROM Объект Объект_УРЗА\r"
                        "INNER JOIN Объект Объект_владелец ON Объект_владелец.Код_объекта = "
                        "Объект_УРЗА.Код_объекта_владельца\r"
                        "LEFT JOIN УРЗА ON УРЗА.Код_УРЗА = Объект_УРЗА.Код_объекта\r"
                        "LEFT JOIN Доп_оборудование\r"
                        "  INNER JOIN Спр_допоборудования ON Спр_допоборудования.Код_типа_допоборудования = "
                        "Доп_оборудование.Код_типа_допоборудования\r"
                        "  ON Доп_оборудование.Код_допоборудования = Объект_УРЗА.Код_объекта\r"
                        "WHERE ") +
         p + QStringLiteral("GetObjectSubstationID(Объект_УРЗА.Код_объекта) = ") + id +
         QStringLiteral("\r  AND\r    (   Объект_УРЗА.Код_типа_объекта = %1\r      OR\r"
                        "    (Объект_УРЗА.Код_типа_объекта = %2 AND Спр_допоборудования.Включать_в_Карту_уставок = ")
             .arg(ObjectKindNumber(potDefence))
             .arg(ObjectKindNumber(potAdditionalEquipment)) +
         t +
         QStringLiteral("))\r  AND Объект_владелец.Код_типа_объекта <> %1\r"
                        "ORDER BY\r  Class,\r  ObjectID,\r  CommonTrans,\r  DefenceType DESC,\r  DefenceID")
             .arg(ObjectKindNumber(potDefence));
}

// Gives pairs of device and parent for TreeDepth. A device owned by anything other than a relay
// device hangs directly on the substation. In substation 3, device 12 in a cell gives the pair 12
// and 3, and device 15 inside it gives 15 and 12.
QString DeviceTreeSql(int32_t StationID) {
  const QString id = QString::number(StationID);
  return QStringLiteral("select Объект.Код_объекта as ID,\r(case Владелец.Код_типа_объекта\r  when %1 then "
                        "Владелец.Код_объекта\r  else ")
             .arg(ObjectKindNumber(potDefence)) +
         id +
         QStringLiteral("\rend) as ParentID\rfrom Объект\r"
                        "INNER JOIN Объект Владелец ON Владелец.Код_объекта = Объект.Код_объекта_владельца\rwhere ") +
         SQLDialect()->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Объект.Код_объекта) = ") + id +
         QStringLiteral("\rAND Объект.Код_типа_объекта = ") + QString::number(ObjectKindNumber(potDefence));
}

void WriteStationSheet(TSettingsMapSheet& M, IPowerSubStation* Station) {
  IWorkSheet* sheet = M.Sheet;
  const int32_t lastCol = M.Depth + 6;
  M.Row = M.TitleRow + 2;
  InsertSheetRows(sheet, M.Row, 1);
  // Read after the insert, which has moved M.Row to the new row. The borders at the end start one
  // row below it, at the headings.
  const int32_t blockTitleRow = M.Row;
  ComPtr<IRange> title = SheetCell(sheet, M.Row, 1);
  title->SetValue(TVariant(Station->Name()));
  title->Font()->SetSize(14);
  title->Font()->SetBold(true);
  MergeAndAlignRange(sheet, M.Row, 1, M.Row, lastCol, true, 0);
  InsertSheetRows(sheet, M.Row, 1);
  SetText(sheet, M.Row, 1, QStringLiteral("Наименование"));
  // With a single name column there is nothing to merge.
  if (M.Depth > 1) MergeAndAlignRange(sheet, M.Row, 1, M.Row, M.Depth, true, 0);
  SetText(sheet, M.Row, M.Depth + 1, QStringLiteral("Уставки"));
  MergeAndAlignRange(sheet, M.Row, M.Depth + 1, M.Row, M.Depth + 2, true, 0);
  SetText(sheet, M.Row, M.Depth + 3, QStringLiteral("Параметры"));
  SetText(sheet, M.Row, M.Depth + 4, QStringLiteral("Примечания"));
  SetText(sheet, M.Row, M.Depth + 5, QStringLiteral("Тип реле"));
  SetText(sheet, M.Row, M.Depth + 6, QStringLiteral("Ктт; Ктн"));
  // The heading cells are bold; a whole bold row would carry the format
  // into every column of the sheet.
  sheet->Range()
      ->Item(TVariant::Dispatch(SheetCell(sheet, M.Row, 1).get()), TVariant::Dispatch(SheetCell(sheet, M.Row, lastCol).get()))
      ->Font()
      ->SetBold(true);

  struct TEntry {
    int32_t DefenceID;
    PowerObjectTypesConstants DefenceType;
    int32_t ObjectID;
    PowerObjectTypesConstants ObjectTypeID;
    QString DefenceName, ObjectName;
  };
  std::vector<TEntry> entries;
  {
    // The rows are copied into entries and the query goes out of scope before any object is loaded
    // or drawn, so the drawing below never depends on an open dataset.
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(DeviceListSql(Station->Id()));
    for (q.First(); !q.Eof(); q.Next())
      entries.push_back({q.FieldByName(QStringLiteral("DefenceID")).AsInteger(),
                         RowObjectKind(q.FieldByName(QStringLiteral("DefenceType")).AsInteger()),
                         q.FieldByName(QStringLiteral("ObjectID")).AsInteger(),
                         RowObjectKind(q.FieldByName(QStringLiteral("ObjectTypeID")).AsInteger()),
                         q.FieldByName(QStringLiteral("DefenceName")).AsString(),
                         q.FieldByName(QStringLiteral("ObjectName")).AsString()});
  }
  IPowerInfoSystem* info = DefenceReportState().InfoSystem.get();
  int32_t previous = 0;
  for (const TEntry& e : entries) {
    if (e.ObjectID != previous) {
      InsertSheetRows(sheet, M.Row, 1);
      // The row after the object's heading, where its first device will go. WriteRatio and the
      // merge of the common ratio cell both rely on it.
      M.ObjectFirstRow = M.Row + 1;
      QString text = e.ObjectName;
      // Only a cell with a positive number gets the prefix, so cell 5 shows "Яч. № 5 " before its
      // name.
      if (e.ObjectTypeID == potCell)
        if (ComPtr<IPowerCell> cell = info->ObjectByID(e.ObjectID).As<IPowerCell>())
          if (cell->CellNumber() > 0) text = QStringLiteral("Яч. № %1 ").arg(cell->CellNumber()) + e.ObjectName;
      ComPtr<IRange> objectCell = SheetCell(sheet, M.Row, 1);
      objectCell->SetValue(TVariant(text));
      objectCell->Font()->SetSize(12);
      objectCell->Font()->SetBold(true);
      MergeAndAlignRange(sheet, M.Row, 1, M.Row, lastCol, true, 0);
      previous = e.ObjectID;
    }
    // This is the first row that WriteDefenceBlock expects to find ready.
    InsertSheetRows(sheet, M.Row, 1);
    if (e.DefenceType == potDefence) {
      ComPtr<IPowerDefence> device = info->ObjectByID(e.DefenceID).As<IPowerDefence>();
      if (!device) throw Exception(QStringLiteral("Объект %1 не является УРЗА").arg(e.DefenceID));
      WriteDefenceBlock(M, device.get(), 0);
    } else {
      // Additional equipment shows just its name, in one row across the name columns.
      SetText(sheet, M.Row, 1, e.DefenceName, true);
      MergeFitted(sheet, M.Row, 1, M.Row, std::max(1, M.Depth), true);
    }
  }
  SetBlockBorders(sheet, blockTitleRow + 1, 1, M.Row, lastCol, 1, false);
  // The name columns are left out and keep the width of the pattern, as their text wraps. Rows are
  // fitted after the columns, because the height of wrapped text depends on the width.
  for (int32_t c = M.Depth + 1; c <= lastCol; ++c) sheet->Columns()->Item(c)->AutoFit();
  sheet->Rows()->AutoFit();
}

}  // namespace

void BuildSettingsMapReport(IApplication* App) {
  QString filter, suffix, path;
  if (!PrepareStationReport(QStringLiteral("УРЗА - карта уставок.xls"), filter, suffix, path)) return;
  ui::THourglass hourglass;
  if (!App) return;
  // Created before the settings are switched off, so a failure to open the template also brings
  // them back.
  TAlertsGuard guard(App);
  // With alerts on, deleting the pattern sheet at the end would stop for a confirmation.
  App->SetDisplayAlerts(false);
  App->SetScreenUpdating(false);
  ComPtr<IWorkBook> book = App->Workbooks()->Open(path);
  ComPtr<IWorkSheets> sheets = book->Worksheets();
  ComPtr<IWorkSheet> pattern = sheets->Item(1);
  TSettingsMapSheet map;
  map.TitleRow = 1;
  GetRangeRow(FindNamedRange(pattern.get(), QStringLiteral("Title")).get(), map.TitleRow);
  // The lookup writes straight into TitleRow, so a result below 1 is put back to the first row.
  if (map.TitleRow < 1) map.TitleRow = 1;
  const std::vector<ComPtr<IPowerSubStation>> stations = ListScopeSubstations(filter);
  ComPtr<IWorkSheet> current = pattern;
  QStringList names;
  // Names already in the book are collected first and each new one is added below, since a
  // workbook cannot hold two sheets of the same name.
  for (int32_t i = 1, n = sheets->Count(); i <= n; ++i) names << sheets->Item(i)->Name();
  for (const ComPtr<IPowerSubStation>& station : stations) {
    QList<int32_t> ids, parents;
    {
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(DeviceTreeSql(station->Id()));
      for (q.First(); !q.Eof(); q.Next()) {
        ids << q.FieldByName(QStringLiteral("ID")).AsInteger();
        parents << q.FieldByName(QStringLiteral("ParentID")).AsInteger();
      }
    }
    map.Depth = TreeDepth(ids, parents, station->Id());
    // A substation without relay devices gets no sheet. The tree query counts no additional
    // equipment, so equipment alone does not earn one.
    if (map.Depth == 0) continue;
    // The first argument, the sheet to insert before, is left out and the second places the copy
    // after the previous one, so the sheets follow the order of the substations.
    pattern->Copy(TVariant::ParamNotFound(), TVariant::Dispatch(current.get()));
    // The copy is taken to be the last sheet, which holds for a template with one sheet. The count
    // test after the loop rests on the same condition.
    current = sheets->Item(sheets->Count());
    const QString name = DefenceSheetName(station->Name(), names);
    current->SetName(name);
    names << name;
    map.Sheet = current.get();
    WriteStationSheet(map, station.get());
  }
  // A single sheet means that no substation had a device. The pattern then stays and carries the
  // message, because a workbook has to keep at least one sheet.
  if (sheets->Count() == 1)
    SheetCell(pattern.get(), 2, 1)->SetValue(TVariant(QStringLiteral("Ни в одной подстанции из списка УРЗА не установлены!")));
  else
    pattern->Delete();
  sheets->Item(1)->Activate();
}

}  // namespace tavex
