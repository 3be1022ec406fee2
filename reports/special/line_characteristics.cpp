// The line characteristics report: per line class a class row and per
// line a block of labelled rows (inventory data, parameters, year, length,
// wire or cable grades and, for overhead lines, ropes, insulators and
// supports by type).

#include <QLocale>
#include <algorithm>
#include <QDate>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/line_reports.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/settings/report_settings.h"
#include "reports/standard/settings/report_settings_more.h"
#include "reports/standard/settings/scope_conditions.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

QString LineClassText(PowerObjectTypesConstants LineType) {
  // A decimal comma whatever the locale: "0,4 кВ", "1150 кВ".
  const double kv = LineKindKV(LineType);
  // QString::number uses a point in any locale, so a single replacement is enough. A kind without
  // a positive voltage gives an empty text.
  return kv > 0 ? QString::number(kv).replace(u'.', u',') + QStringLiteral(" кВ") : QString();
}

// Writes one cell and styles it. Fill 1 or 2 selects a background, Font 1 is italic and 2 is bold,
// and 0 leaves either alone. MergeColumn is the last column of the merged range and not a width:
// Column 2 with MergeColumn 4 joins columns 2 to 4, and 0 merges nothing.
void WriteLineReportCell(IWorkSheet* Sheet, int32_t Row, int32_t Column, const TVariant& Value, int32_t Fill,
                         int32_t Font, int32_t MergeColumn) {
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  // Texts stay texts: one apostrophe, put here and nowhere else.
  if (Value.IsString())
    cell->SetText(u'\'' + Value.ToString());
  else
    cell->SetValue(Value);
  if (MergeColumn > 0) MergeRange(Sheet, Row, Column, Row, MergeColumn);
  if (Font == 1) cell->Font()->SetItalic(true);
  if (Font == 2) cell->Font()->SetBold(true);
  if (Fill == 1) cell->Interior()->SetColorIndex(35);
  if (Fill == 2) cell->Interior()->SetColorIndex(34);
}

// Leaves the search for the owning line to a database function, so the same test works for
// supports, spans, segments and ropes; Column only has to hold the id of such a part.
QString LineOwnerCondition(const QString& Column, int32_t Line) {
  return SQLDialect()->SQLFuncSchema + QStringLiteral("GetOwnerLine(") + Column + QStringLiteral(") = ") +
         QString::number(Line);
}

// Sums the lengths per grade: segments of 60 and 40 with the same grade come back as one row of
// 100. Type must be the key's name in both the segment table and the dictionary. GradeList reads
// the result by the aliases Length and D, so these must stay.
QString LineGradeStatement(const QString& Table, const QString& Type, const QString& Dictionary, const QString& Key,
                           int32_t Line) {
  return QStringLiteral("SELECT SUM(Длина) as Length, %1.%2, Описание as D\rFROM %1\rINNER JOIN %3 Справочник ON %1.%2 = "
                        "Справочник.%2\rWHERE ")
             .arg(Table, Type, Dictionary) +
         LineOwnerCondition(Key, Line) + QStringLiteral("\rGROUP BY %1.%2, Описание").arg(Table, Type);
}

// Gives the year in which the latest work of class 2 on the line was actually finished, or nothing
// if there is no such date.
std::optional<int32_t> LineServiceYear(int32_t Line) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(QStringLiteral("SELECT MAX(Дата_окончания_по_факту) AS Дата_окончания FROM Работа S, "
                                           "Справочник_видов_работ Dict\rWHERE S.Код_вида_работы = Dict.Код_вида_работы "
                                           "AND Класс_работы = 2\rAND Код_объекта = ") +
                            QString::number(Line));
  TField& date = q.FieldByName(QStringLiteral("Дата_окончания"));
  // MAX without grouping returns a row even when no work matches, so it is the NULL test that
  // detects a line without a date.
  if (q.Eof() || date.IsNull()) return std::nullopt;
  return DateTimeToQDate(date.AsDateTime()).year();
}

namespace lines {

// "D (100 м); E (50 м)" of a grade statement.
QString GradeList(const QString& Sql) {
  // Keeps the order in which the database returns the grades. A line without segments gives an
  // empty text, and its label then stands beside an empty cell.
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  QStringList items;
  for (q.First(); !q.Eof(); q.Next())
    items << q.FieldByName(QStringLiteral("D")).AsString() + QStringLiteral(" (") +
                 GeneralNumber(q.FieldByName(QStringLiteral("Length")).AsFloat()) + QStringLiteral(" м)");
  return items.join(QStringLiteral("; "));
}

}  // namespace lines

// Lists the insulators on the line's supports, one row each. A support between two spans matches
// the join twice, so its 3 insulators would come as 6 rows without DISTINCT. The insulator's own
// id is selected too, because otherwise DISTINCT would also merge different insulators of the same
// type. A support counts if the line owns it or owns a span that ends at it.
QString LineInsulatorStatement(int32_t Line) {
  QString sql = QStringLiteral("SELECT Distinct Изолятор.Код_изолятора as ID,\r(case\r");
  // Only these three kinds are looked up here; an insulator with none of the three keys gets NULL
  // for its type.
  for (const auto& [one, many] : std::vector<std::pair<QString, QString>>{
           {"подвесного", "подвесных"}, {"опорного", "опорных"}, {"проходного", "проходных"}})
    sql += QStringLiteral("  when Код_%1_изолятора IS NOT NULL then\r    (select Описание from Справочник_%2_изоляторов "
                          "where Изолятор.Код_%1_изолятора = Справочник_%2_изоляторов.Код_%1_изолятора)\r")
               .arg(one, many);
  return sql + QStringLiteral("end) as D\rFROM Изолятор\rINNER JOIN Опора ON Код_объекта = Код_опоры\r"
                              "INNER JOIN Справочник_крепления_проводов Справочник ON Справочник.Код_крепления_провода = "
                              "Изолятор.Код_крепления_провода\rLEFT JOIN Пролет ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = "
                              "Код_опоры\rWHERE ") +
         LineOwnerCondition(QStringLiteral("Код_опоры"), Line) + QStringLiteral(" OR ") +
         LineOwnerCondition(QStringLiteral("Код_пролета"), Line) + QStringLiteral("\rORDER BY D");
}

namespace lines {

// Writes the block of rows for one line. It keeps no position of its own but moves the frame's row
// cursor, which the caller compares afterwards to see whether anything was written. The frame is
// held by reference and must outlive this object.
class TLineReport {
 public:
  explicit TLineReport(TSpecialReportFrame& Frame) : F(Frame) {}
  void WriteLine(int32_t LineID);

 private:
  IWorkSheet* Sheet() const { return F.Sheet.get(); }
  // Adds a row and moves the cursor onto it, so it has to come before the cells of that row;
  // without it they would overwrite the row above.
  void Row() { InsertSheetRows(Sheet(), F.Row, 1); }
  void Cell(int32_t Column, const TVariant& Value, int32_t Fill = 0, int32_t Font = 0, int32_t Merge = 0) {
    WriteLineReportCell(Sheet(), F.Row, Column, Value, Fill, Font, Merge);
  }
  // Merge is the last column the label covers, so the value belongs in the next one: a label
  // merged to 4 has its value in column 5.
  void Label(const QString& Text, int32_t Merge) { Cell(2, TVariant(Text), 0, 2, Merge); }
  TSpecialReportFrame& F;
};

// Writes the block from top to bottom, a Row() call ahead of the cells of each row. Cables stop
// after their grades; overhead lines go on with ropes, insulators and supports.
void TLineReport::WriteLine(int32_t LineID) {
  ComPtr<IPowerObject> object = SpecialReportContext().PIS->ObjectByID(LineID);
  ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr;
  // An id that gives no line leaves before the first Row(), so the cursor stays put and the caller
  // can still tell that the class is empty.
  if (!line) return;
  // Has to come before the parameters are read further down, so that they are taken after the
  // recomputation.
  line->RecomputeParams();
  const int32_t id = line->Id();
  Row();
  Cell(1, TVariant(line->Name()), 1, 2, 14);
  Row();
  Label(QStringLiteral("Инвентарный номер:"), 4);
  Cell(5, TVariant(line->InventoryNumber()));
  Row();
  Label(QStringLiteral("Альтернативное наименование:"), 5);
  Cell(6, TVariant(line->AlternativeName()));
  for (const auto& [label, value] : std::vector<std::pair<const char*, double>>{
           {"R:", line->R()}, {"X:", line->X()}, {"g:", line->g()}, {"b:", line->b()}}) {
    Row();
    Label(QString::fromUtf8(label), 2);
    Cell(3, TVariant(value));
  }
  Row();
  Label(QStringLiteral("Год ввода в эксплуатацию:"), 4);
  // Without a known year the label stays and the cell beside it is left blank.
  if (const auto year = LineServiceYear(id)) Cell(5, TVariant(*year));
  Row();
  Label(QStringLiteral("Протяженность по трассе:"), 4);
  // Written as text because of the unit, so this cell cannot be summed as a number.
  Cell(5, TVariant(GeneralNumber(line->Length()) + QStringLiteral(" км")));
  const int32_t type = line->LineType();
  // Only these two line types count as overhead; any other type is reported as a cable.
  const bool overhead = type == plAirLine || type == plAirMajor;
  Row();
  Label(overhead ? QStringLiteral("Марки провода:") : QStringLiteral("Марки кабеля:"), 3);
  // Cables: the grades of the line's cable segments (this schema keeps the
  // type and the length there).
  Cell(4, TVariant(overhead ? GradeList(LineGradeStatement(QStringLiteral("Отрезок_ВЛЭП"), QStringLiteral("Код_типа_провода"),
                                                       QStringLiteral("Справочник_проводов"),
                                                       QStringLiteral("Код_отрезка"), id))
                            : GradeList(LineGradeStatement(QStringLiteral("Отрезок_кабеля"), QStringLiteral("Код_типа_кабеля"),
                                                       QStringLiteral("Справочник_кабелей"),
                                                       QStringLiteral("Код_отрезка_кабеля"), id))));
  if (!overhead) return;
  Row();
  Label(QStringLiteral("Марки троса:"), 3);
  Cell(4, TVariant(GradeList(LineGradeStatement(QStringLiteral("Трос"), QStringLiteral("Код_марки_троса"),
                                            QStringLiteral("Справочник_марок_тросов"), QStringLiteral("Код_троса"), id))));
  Row();
  Label(QStringLiteral("Изоляторы:"), 3);
  {
    // The statement gives one row per insulator, so adding 1 for each row counts them: ИОР-10,
    // ИОР-10, ПС-70 become "ИОР-10 (2 шт.); ПС-70 (1 шт.)". Types that differ only in letter case
    // stay apart, and the order is that of the query.
    TKeyedTally<> runs(Qt::CaseSensitive);
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(LineInsulatorStatement(id));
    for (q.First(); !q.Eof(); q.Next()) runs.Add(q.FieldByName(QStringLiteral("D")).AsString());
    QStringList items;
    for (const auto& [d, n] : runs.Items()) items << d + QStringLiteral(" (%1 шт.)").arg(n);
    Cell(4, TVariant(items.join(QStringLiteral("; "))));
  }
  // Seven places, so that the type codes 1 to 6 serve as indexes directly; place 0 is not used.
  int32_t supports = 0, byType[7] = {};
  {
    TReportQuery query(DBWorkModule->ReportsQuery());
    // The join with the spans can meet a support twice, once from either side, and DISTINCT keeps
    // it to a single count. The left join also keeps supports that have no span yet.
    TADOQuery& q = query.Open(
        QStringLiteral("SELECT DISTINCT Код_опоры, ") + SQLDialect()->SQLFuncSchema +
        QStringLiteral("GetSupportType(Назначение, Является_анкерной, Является_транспозиционной) as Type\rFROM Опора\r"
                       "INNER JOIN Справочник_видов_опор Справочник ON Справочник.Код_вида_опоры = Опора.Код_вида_опоры\r"
                       "LEFT JOIN Пролет ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры\rWHERE ") +
        LineOwnerCondition(QStringLiteral("Код_опоры"), id) + QStringLiteral(" OR ") + LineOwnerCondition(QStringLiteral("Код_пролета"), id));
    for (q.First(); !q.Eof(); q.Next()) {
      ++supports;
      const int32_t t = q.FieldByName(QStringLiteral("Type")).AsInteger();
      // A type outside 1 to 6 still counts in the total but in no single line, so the six numbers
      // may add up to less than the total.
      if (t >= 1 && t <= 6) ++byType[t];
    }
  }
  Row();
  Label(QStringLiteral("Количество опор:"), 3);
  Cell(4, TVariant(supports));
  Row();
  Cell(2, TVariant(QStringLiteral("      в том числе;")), 0, 1, 4);
  // The order must follow the codes returned by GetSupportType: code 1 takes the first label, code
  // 6 the last.
  static const char* const labels[] = {"промежуточных:",   "промежуточно-угловых:", "анкерных:",
                                       "анкерно-угловых:", "транспозиционных:",     "специальных:"};
  for (int t = 1; t <= 6; ++t) {
    Row();
    Cell(3, TVariant(QString::fromUtf8(labels[t - 1])), 0, 0, 5);
    Cell(6, TVariant(byType[t]));
  }
}

}  // namespace lines

// Fills the scope with line kinds and a filter from the first source that applies: a net, another
// current object, an id list or the dialog. It returns false only when the dialog is not
// confirmed, and the caller must then stop.
bool TakeLineScope(TSpecialReportFrame& Frame, bool ClearNet, bool SingleLine, TLineScope& L) {
  TSpecialReportContext& context = SpecialReportContext();
  const QList<int32_t> list = ParseIdList(context.ObjIDList);
  if (context.CurrObj && context.CurrObj->ObjectTypeID() == potPowerNet) {
    // The line kinds of the net's voltage classes, each once (0.1 kV goes
    // with the 0.4 kV lines), from the highest voltage down.
    ComPtr<IPowerNet> net = context.CurrObj.As<IPowerNet>();
    // Looping over the line kinds and not over the voltage classes is what keeps a kind from
    // appearing twice: if the net has both 0.1 and 0.4 kV, their shared kind is added once.
    for (PowerObjectTypesConstants type : kLineKindsByVoltage)
      if (net && std::ranges::any_of(kVoltageClasses, [&](const TVoltageClassRow& row) {
            return row.LineType == type && net->Unoms(row.Class);
          }))
        L.Classes << type;
    Frame.ScopeFromContext(L.Scope, ClearNet);
  } else if (context.CurrObj) {
    // Any other current object is taken to be a line, and its kind becomes the only class. With
    // SingleLine the report is limited to that line; without it the scope stays open and takes in
    // the lines of the same kind.
    L.Classes << context.CurrObj->ObjectTypeID();
    if (SingleLine) L.Single = context.CurrObj->Id();
  } else if (!list.isEmpty()) {
    // The ids in the list may belong to any kind, so all kinds are tried, and the list itself
    // narrows each one.
    for (PowerObjectTypesConstants type : kLineKindsByVoltage) L.Classes << type;
    L.Scope.Objects = list;
  } else {
    TReportSettings70Frm dialog(ui::MainForm(), Frame.Info());
    if (ui::ShowModal(dialog) != ui::mrOk) return false;
    // The chosen kinds are kept by code; the report lists them by voltage.
    for (PowerObjectTypesConstants type : kLineKindsByVoltage)
      if (dialog.LineCheckList.contains(type)) L.Classes << type;
    ReadScopeConditions(dialog.Conditions(), L.Scope);
  }
  return true;
}

QList<int32_t> LineIDsOfClass(const TLineScope& L, PowerObjectTypesConstants Class) {
  // A single line is returned whatever Class is, which fits because TakeLineScope sets Single only
  // together with exactly one class.
  if (L.Single) return {L.Single};
  TReportQuery query(DBWorkModule->ReportsQuery());
  // The class test opens the WHERE clause and the scope's condition continues it; with an empty
  // condition all lines of the class are listed.
  TADOQuery& q = query.Open(QStringLiteral("SELECT Код_объекта FROM Объект \rWHERE Код_типа_объекта = ") +
                            QString::number(ObjectKindNumber(Class)) + u'\r' +
                            ScopeConditionAnd(L.Scope, L.Scope.Objects.isEmpty() ? QStringLiteral("Код_объекта")
                                                                                 : QStringLiteral("Объект.Код_объекта")) +
                            QStringLiteral("\rORDER BY Порядковый_номер, Наименование"));
  QList<int32_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0).AsInteger();
  return ids;
}

// A single line is named in quotes, a selection gets the bare base title, and any other scope is
// described by SpecialScopeTitle.
QString LineReportTitle(const TLineScope& L, const QString& Base, const QString& LineName) {
  if (L.Single) return Base + QStringLiteral(" \"") + LineName + u'"';
  if (!L.Scope.Objects.isEmpty()) return Base;
  return SpecialScopeTitle(L.Scope, Base);
}

// Asks for the scope first, so that cancelling leaves no sheet behind. Then, for each class, it
// writes a heading row and the blocks of its lines, and the title goes in last.
void GenerateLineCharacteristicsReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkLineCharacteristics);
  TLineScope scope;
  if (!TakeLineScope(frame, true, true, scope)) return;
  // Single is set only from the current object, so that object exists whenever its name is read
  // here.
  const QString lineName = scope.Single ? SpecialReportContext().CurrObj->Name() : QString();
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  InsertSheetRows(sheet, frame.Row, 1);
  lines::TLineReport report(frame);
  const QString base = QString::fromUtf8(frame.Kind().TitleBase);
  QString title;
  for (PowerObjectTypesConstants cls : scope.Classes) {
    InsertSheetRows(sheet, frame.Row, 1);
    WriteLineReportCell(sheet, frame.Row, 1, TVariant(LineClassText(cls)), 2, 0, 14);
    SheetCell(sheet, frame.Row, 1)->SetHorizontalAlignment(xlCenter);
    // Remembers where the class heading stands; the cursor moves past it as soon as one line
    // writes a row.
    const int32_t classRow = frame.Row;
    for (int32_t id : LineIDsOfClass(scope, cls)) report.WriteLine(id);
    // The cursor has not moved, so the class has no lines and its heading goes. Stepping back
    // matters as much as deleting: with an empty class in row 5, the cursor returns to 4 and the
    // next heading takes row 5 again, leaving no gap.
    if (frame.Row == classRow) {
      sheet->Rows()->Item(classRow)->Delete();
      --frame.Row;
    }
    title = LineReportTitle(scope, base, lineName);
  }
  WriteTitleRow(sheet, title, frame.TitleRow, 1, 14);
  frame.Finish();
}

}  // namespace tavex
