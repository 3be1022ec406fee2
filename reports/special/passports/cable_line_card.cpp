// The passport card of a cable line of 0.4 to 10 kV: cover, card (the
// line's data, consumer types, owners and maintainers, the cable and muff
// tables side by side) and the works.

#include <array>
#include <map>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/ado_components.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace passportcard {

QString ConsumerTypesSql(const TSQLDialect& D, int32_t LineID) {
  return QStringLiteral("SELECT distinct COT.Description as Descr\rFROM ") + D.SQLFuncSchema +
         QStringLiteral("Дерево_объекта(") + QString::number(LineID) +
         QStringLiteral(", 5) д \rINNER JOIN Потребитель п\r  INNER JOIN ConsumingObjectConsumers COC\r"
                        "    INNER JOIN ConsumingObjects CO\r"
                        "      INNER JOIN ConsumingObjectTypes COT ON COT.TypeID = CO.TypeID\r"
                        "    ON CO.ID = COC.ConsumingObjectID\r  ON COC.ConsumerID = п.Код_потребителя\r"
                        "ON п.Код_потребителя=д.id\rWHERE д.ObjType = %1")
             .arg(ObjectKindNumber(potConsumer));
}

QString PartiesListSql(const TSQLDialect& D, const char* Function, int32_t LineID) {
  return QStringLiteral("select ") + D.SQLFuncSchema + QString::fromUtf8(Function) + u'(' + QString::number(LineID) +
         QStringLiteral(") as Name");
}

namespace {

// The rows of one kind in the line's tree, in the tree's order, with
// their dictionary texts joined in one statement.
QString TreeRowsSql(const TSQLDialect& D, int32_t LineID, const char* Columns, const char* Joins,
                    PowerObjectTypesConstants Type) {
  return QStringLiteral("select д.id as ID, д.Name as Name, ") + QString::fromUtf8(Columns) + QStringLiteral("\rfrom ") +
         D.SQLFuncSchema + QStringLiteral("Дерево_объекта(") + QString::number(LineID) +
         QStringLiteral(",100) д inner join\rОбъект on д.id = объект.код_объекта\r") + QString::fromUtf8(Joins) +
         QStringLiteral("where объект.код_типа_объекта = ") + QString::number(ObjectKindNumber(Type)) +
         QStringLiteral("\rorder by д.Lev, объект.Порядковый_номер, д.id");
}

}  // namespace

QString CablesSql(const TSQLDialect& D, int32_t LineID) {
  return TreeRowsSql(D, LineID, "Спр.Описание as Model, Усл.Описание as Layout, к.Длина as Length",
                     "left join Отрезок_кабеля к on к.Код_отрезка_кабеля = д.id\r"
                     "left join Справочник_кабелей Спр on Спр.Код_типа_кабеля = к.Код_типа_кабеля\r"
                     "left join Спр_условий_прокладки Усл on Усл.Код_условий_прокладки = к.Код_условий_прокладки\r",
                     potCableSegment);
}

QString MuffsSql(const TSQLDialect& D, int32_t LineID) {
  return TreeRowsSql(D, LineID, "Тип.Описание as Type, Размер.Описание as Model, м.Длина as Length",
                     "left join Муфта м on м.Код_муфты = д.id\r"
                     "left join Справочник_типов_муфт Тип on Тип.Код_типа_муфты = м.Код_типа_муфты\r"
                     "left join Справочник_типоразмеров_муфт Размер on Размер.Код_типоразмера_муфты = "
                     "м.Код_типоразмера_муфты\r",
                     potCableMuff);
}

}  // namespace passportcard

namespace {

constexpr int32_t kFirstTableRow = 18;

bool IsLine(IPowerObject* Object) { return ComPtr<IPowerObject>(Object).As<IPowerLine>() != nullptr; }

struct TTableRow {
  QString Name, Type, Model;
  double Length = 0;
};

std::vector<TTableRow> ReadTable(const QString& Sql) {
  std::vector<TTableRow> rows;
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next())
    rows.push_back({q.FieldByName(QStringLiteral("Name")).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString(),
                    q.FieldByName(QStringLiteral("Length")).AsFloat()});
  return rows;
}

// The named cell's row and column; (0, 0) when the template lacks the name.
std::pair<int32_t, int32_t> Named(IWorkSheet* Sheet, const char* Name) {
  int32_t row = 0, column = 0;
  GetRangePosition(FindNamedRange(Sheet, QString::fromUtf8(Name)).get(), row, column);
  return {row, column};
}

void SetNamedValue(IWorkSheet* Sheet, const char* Name, const TVariant& Value) {
  const auto [row, column] = Named(Sheet, Name);
  if (row > 0) SheetCell(Sheet, row, column)->SetValue(Value);
}
void SetNamedText(IWorkSheet* Sheet, const char* Name, const QString& Text) {
  const auto [row, column] = Named(Sheet, Name);
  if (row > 0) SheetCell(Sheet, row, column)->SetText(Text);
}

// The owners' or maintainers' names, one trailing ";" taken off.
QString PartiesText(const char* Function, int32_t LineID) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(passportcard::PartiesListSql(*SQLDialect(), Function, LineID));
  QString text;
  for (q.First(); !q.Eof(); q.Next()) {
    text = q.FieldByName(QStringLiteral("Name")).AsString();
    if (text.endsWith(u';')) text.chop(1);
  }
  return text;
}

QString ConsumerTypeText(int32_t LineID) {
  try {
    TADOQuery query(QStringLiteral("ConsumerTypesQuery"));
    query.SetConnection(DBWorkModule->ADOConnection());
    query.SetSQL(passportcard::ConsumerTypesSql(*SQLDialect(), LineID));
    query.Open();
    QString text;
    query.First();
    if (!query.Eof()) {
      text = query.FieldByName(QStringLiteral("Descr")).AsString();
      query.Next();
      if (!query.Eof()) text = QStringLiteral("Разные типы потребителей");
    }
    query.Close();
    return text;
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("Не удалось найти типы потребителей: %1").arg(QString::fromUtf8(e.what())), lpMain);
    return QString();
  }
}

// A table of the card from its first named cell: the rows written, the
// block below cleared of lines, thin lines around and inside the rows.
// Cables: number and model as text, layout and length as values; muffs:
// all values, the count "1 шт".
void WriteTable(IWorkSheet* Sheet, const std::array<std::pair<int32_t, int32_t>, 4>& Columns,
                const std::vector<TTableRow>& Rows, size_t Height, bool Cables) {
  const auto [r1, c1] = Columns[0];
  if (r1 <= 0) return;
  int32_t row = r1 - 1;
  for (const TTableRow& item : Rows) {
    ++row;
    auto cell = [&](size_t k) { return SheetCell(Sheet, row, Columns[k].second); };
    if (Cables) {
      cell(0)->SetText(item.Name);
      cell(1)->SetText(item.Type);
      cell(2)->SetValue(TVariant(item.Model));
      cell(3)->SetValue(TVariant(GeneralNumber(item.Length) + QStringLiteral(" м")));
    } else {
      cell(0)->SetValue(TVariant(item.Name));
      cell(1)->SetValue(TVariant(item.Type));
      cell(2)->SetValue(TVariant(item.Model));
      cell(3)->SetValue(TVariant(QStringLiteral("1 шт")));
    }
  }
  Sheet->Range()
      ->Item(TVariant::Dispatch(SheetCell(Sheet, r1, c1).get()),
             TVariant::Dispatch(SheetCell(Sheet, r1 + int32_t(Height), c1 + 4).get()))
      ->SetLineStyle(-4142);
  if (!Rows.empty()) {
    SetRangeInnerBorders(Sheet, c1, r1, 4, int32_t(Rows.size()), 2);
    SetRangeOuterBorders(Sheet, c1, r1, 4, int32_t(Rows.size()), 2);
  }
}

}  // namespace

void GenerateCableLinePassportCard(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkCableLinePassportCard);
  const TPassportChoice choice{cgLines0_4To10, "Выбор линии 0.4 - 10 кВ", "линия", &IsLine};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  // A cancelled chooser or an object list: no line, no workbook.
  if (!object) return;
  if (!frame.CheckTemplate()) return;
  frame.Busy();
  object->Refresh();
  ComPtr<IPowerLine> line = object.As<IPowerLine>();
  if (!frame.Application) return;
  frame.Application->SetVisible(false);
  if (!frame.Open()) return;
  const int32_t id = object->Id();

  // Cover.
  IWorkSheet* cover = frame.Sheet.get();
  ComPtr<IRange> title = SheetCell(cover, 18, 3);
  title->SetText(title->Text() + QStringLiteral("  ") + object->Name());
  AutoFitRowsEx(cover, 18, 3, 18, 7);

  // Card.
  ComPtr<IWorkSheet> card = frame.Book->Worksheets()->Item(2);
  IWorkSheet* sheet = card.get();
  int32_t agreement = 0;
  GetRangeRow(FindNamedRange(sheet, QStringLiteral("AgreementNo")).get(), agreement);
  if (agreement > 0) {
    SheetCell(sheet, agreement, 7)->SetText(object->DocumentNo());
    if (const double date = object->DocumentDate().Value; date != 0)
    {
      ComPtr<IRange> cell = SheetCell(sheet, agreement, 9);
      cell->SetValue(TVariant::Date(date));
      cell->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
    }
  }
  SetNamedValue(sheet, "LineName", TVariant(object->Name()));
  ComPtr<IAddress> address = line->Address();
  SetNamedValue(sheet, "LineAddress", TVariant(address ? address->FullView() : QString()));
  SetNamedText(sheet, "LineConsumerType", ConsumerTypeText(id));
  SetNamedValue(sheet, "LineInvNo", TVariant(u'\'' + object->InventoryNumber()));
  const double created = object->GetCreationDate().Value;
  if (const auto [row, column] = Named(sheet, "LineLaunchDate"); row > 0)
    PutDateCell(SheetCell(sheet, row, column).get(), created);
  SetNamedValue(sheet, "LineVoltageLevel", TVariant(GeneralNumber(line->UnomValue()) + QStringLiteral(" кВ")));
  line->RecomputeParams();
  SetNamedValue(sheet, "LineImax", TVariant(GeneralNumber(line->Imax())));
  SetNamedValue(sheet, "LineImaxW", TVariant(GeneralNumber(line->ImaxW())));
  const QString owners = PartiesText("GetOwnersList", id);
  SetNamedValue(sheet, "LineOwner", TVariant(owners.isEmpty() ? QStringLiteral("бесхозная") : owners));
  SetNamedText(sheet, "LineMaintainer", PartiesText("GetUsersList", id));

  const std::vector<TTableRow> cables = ReadTable(passportcard::CablesSql(*SQLDialect(), id));
  const std::vector<TTableRow> muffs = ReadTable(passportcard::MuffsSql(*SQLDialect(), id));
  // The tables' cells are found before rows go in above them: inserted at
  // the first row, they would push the names below the new rows and leave
  // those empty.
  const std::array<std::pair<int32_t, int32_t>, 4> cableColumns{
      Named(sheet, "CableNo"), Named(sheet, "CableModel"), Named(sheet, "CableLayout"), Named(sheet, "CableLength")};
  const std::array<std::pair<int32_t, int32_t>, 4> muffColumns{Named(sheet, "MuffNo"), Named(sheet, "MuffType"),
                                                               Named(sheet, "MuffModel"), Named(sheet, "MuffCount")};
  const size_t n = std::max(cables.size(), muffs.size());
  ComPtr<IRows> rows = sheet->Rows();
  for (size_t k = 1; k < n; ++k) {
    rows->Item(kFirstTableRow)->Insert();
    sheet->Range()
        ->Item(TVariant::Dispatch(SheetCell(sheet, kFirstTableRow, 2).get()),
               TVariant::Dispatch(SheetCell(sheet, kFirstTableRow, 10).get()))
        ->Borders()
        ->Item(9)
        ->SetLineStyle(-4142);
    // The template's spare rows below the tables balance the first ten.
    if (k <= 10) rows->Item(19 + int32_t(k))->Delete();
  }
  WriteTable(sheet, cableColumns, cables, n, true);
  WriteTable(sheet, muffColumns, muffs, n, false);
  double total = 0;
  for (const TTableRow& r : cables) total += r.Length;
  for (const TTableRow& r : muffs) total += r.Length;
  SetNamedValue(sheet, "LineLength", TVariant(GeneralNumber(total)));

  // Works.
  ComPtr<IWorkSheet> worksSheet = frame.Book->Worksheets()->Item(3);
  IWorkSheet* works = worksSheet.get();
  int32_t row = 4;
  try {
    object->RefreshWorks();
    std::map<int32_t, QString> kinds;
    const int32_t count = object->WorkCount(wsNone);
    for (int32_t i = 0; i < count; ++i) {
      ComPtr<IPowerWork> work = object->Works(wsNone, i);
      if (!work) continue;
      auto [kind, fresh] = kinds.try_emplace(work->WorkTypeID());
      if (fresh) {
        TVariant v;
        GetFieldValueByID(QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
                          QStringLiteral("Описание"), work->WorkTypeID(), v);
        kind->second = v.IsNull() || v.IsEmpty() ? QString() : v.ToString();
      }
      SheetCell(works, row, 2)->SetText(kind->second);
      PutDateCell(SheetCell(works, row, 4).get(), work->PlanningDate().Value);
      PutDateCell(SheetCell(works, row, 5).get(), work->StartDateReal().Value);
      works->Rows()->Item(row)->Font()->SetBold(false);
      ++row;
    }
  } catch (...) {
    FormatTableRange(works, 2, 3, 7, row - 3);
    throw;
  }
  FormatTableRange(works, 2, 3, 7, row - 3);
  works->Rows()->AutoFit();
  frame.Finish();
}

}  // namespace tavex
