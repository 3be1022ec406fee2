// The overhead line passport: a line chosen and checked (overhead, its
// topology computed), then the template's three sheets taken by position
// and filled at the places the template names: the characteristics on the
// first, each broken down by the line's sections and branches below its
// cell. A missing name or a failed write marks the passport as failed: the
// rest of that sheet and the later sheets are skipped, the user is told.

#include <QDir>
#include <QTemporaryFile>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <unordered_map>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/special/overhead_line_passport.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace olp {

namespace {

// Given to SetHorizontalAlignment for the label cells that FirstBreakdown and CopyBreakdownLabels
// lay over several columns; the value cells keep the alignment they have.
constexpr int32_t kAlignLeft = -4131;
// Separates the clauses of the statements. They are plain strings joined in order, so the CR is
// also the blank between two words: without it "FROM Пролет" and "WHERE" would run together.
const QChar CR = u'\r';

// Written directly before the name of a database function, with nothing added in between, so the
// value has to bring its own separator.
QString S() { return SQLDialect()->SQLFuncSchema; }
// The dialect's null-replacing function, called as N()(column, default). With F() as the default,
// a flag that was left empty compares as false instead of dropping out of the condition as
// unknown.
QString N() { return SQLDialect()->SQLIsNull; }
QString T() { return SQLDialect()->SQLTrue; }
QString F() { return SQLDialect()->SQLFalse; }
QString Id(int32_t ID) { return QString::number(ID); }
// The objects of a type below an object.
QString TreeObjects(PowerObjectTypesConstants Type, int32_t ID) {
  // The text ends inside the WHERE clause with no closing bracket. OwnedBy relies on that to
  // append one more AND condition on the alias д; the other callers close the bracket themselves.
  return QStringLiteral("SELECT д.id FROM ") + S() + QStringLiteral("Дерево_объекта(") + Id(ID) +
         QStringLiteral(", 100) д WHERE д.ObjType = ") + QString::number(ObjectKindNumber(Type));
}
// The column names an object of the line (the line is its nearest line of
// a class). Taken from the line's own tree, so the owner walk runs over
// the line's objects, not over every object of the kind in the database.
QString OwnedBy(const QString& Column, int32_t ID) {
  // The kind of object is read from the column's name, and a table prefix does no harm:
  // "Пролет_линии.Код_пролета" contains "пролета" and gives spans. A name with none of the three
  // words is taken as a support, so a column of another kind needs a branch of its own here.
  const PowerObjectTypesConstants type = Column.contains(QStringLiteral("пролета"))  ? potAirSpan
                                         : Column.contains(QStringLiteral("отрезка")) ? potAirLinePiece
                                         : Column.contains(QStringLiteral("троса"))   ? potRopeSegment
                                                                                      : potSupport;
  // The tree also holds the objects of the line's branches. The GetOwnerLine test drops them,
  // leaving those whose nearest line is this one.
  return Column + QStringLiteral(" IN (") + TreeObjects(type, ID) + QStringLiteral(" AND ") + S() +
         QStringLiteral("GetOwnerLine(д.id) = ") + Id(ID) + u')';
}

// The rows of a statement, closed after reading.
template <class Row>
void ForEachRow(const QString& Sql, Row&& Each) {
  // The query object lives as long as this call, so Each has to copy what it wants to keep. Each
  // gets the query standing on a row and must not move it; a return inside Each skips just that
  // row.
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next()) Each(q);
}

// Item turns one row into its text. A statement without rows gives an empty string, which Rope
// uses to tell that the line has no ropes.
QString Joined(const QString& Sql, const std::function<QString(TADOQuery&)>& Item) {
  QStringList items;
  ForEachRow(Sql, [&](TADOQuery& q) { items << Item(q); });
  return items.join(QStringLiteral("; "));
}

// Zero stands for "no date" and leaves the cell empty. The year is passed on as an integer, so
// that WriteCell stores a number and neither a text nor a date.
TVariant YearOf(double Date) { return Date == 0 ? TVariant() : TVariant(int32_t(DateTimeToQDate(Date).year())); }

}  // namespace

// ---- statements ----

// The supports of the line: its own and those at the ends of its spans.
QString LineSupportsSubquery(int32_t Line) {
  // The same span condition serves both halves below, one for each end of a span. UNION without
  // ALL removes repeats: a support shared by two neighbouring spans, or both owned by the line and
  // standing at a span's end, comes out once. The text has no brackets of its own; callers put it
  // into IN (...).
  const QString spans = OwnedBy(QStringLiteral("Код_пролета"), Line);
  return QStringLiteral("SELECT Код_опоры FROM Опора WHERE ") + OwnedBy(QStringLiteral("Код_опоры"), Line) + CR +
         QStringLiteral("UNION SELECT Код_опоры_1 FROM Пролет WHERE ") + spans + CR +
         QStringLiteral("UNION SELECT Код_опоры_2 FROM Пролет WHERE ") + spans;
}


// Finds the lines whose topology is not computed, by their spans with no support at either end. A
// span with one end known does not count. The owner test of OwnedBy is left out on purpose of the
// result: spans of branches below the line are searched too, and the owner of each is returned.
QString TopologyStatement(int32_t Line) {
  return QStringLiteral("SELECT DISTINCT ") + S() + QStringLiteral("GetOwnerLine(Код_пролета) as LineID") + CR +
         QStringLiteral("FROM Пролет") + CR + QStringLiteral("WHERE Код_пролета IN (") + TreeObjects(potAirSpan, Line) +
         QStringLiteral(") AND Код_опоры_1 IS NULL AND Код_опоры_2 IS NULL");
}

// Yields a date, not a year; the caller passes it through YearOf. MAX without GROUP BY gives one
// row even when the line has no finished work of this class, and its value is then null, so the
// reader has to test for null and not for a missing row.
QString OperationYearStatement(int32_t Line) {
  return QStringLiteral("SELECT MAX(Дата_окончания_по_факту) AS Дата_окончания FROM Работа S, Справочник_видов_работ Dict") +
         CR + QStringLiteral("WHERE S.Код_вида_работы = Dict.Код_вида_работы AND Класс_работы = 2") + CR +
         QStringLiteral("AND Код_объекта = ") + Id(Line);
}

// The same date for the objects directly owned by the line, in one statement for all of them.
// GROUP BY leaves out a child without such works, so the reader meets a missing ID as well as a
// null date.
QString ChildOperationYearsStatement(int32_t Line) {
  return QStringLiteral("SELECT S.Код_объекта AS ID, MAX(Дата_окончания_по_факту) AS Дата_окончания FROM Работа S, "
                        "Справочник_видов_работ Dict, Объект Obj") +
         CR + QStringLiteral("WHERE S.Код_вида_работы = Dict.Код_вида_работы AND Класс_работы = 2") + CR +
         QStringLiteral("AND Obj.Код_объекта = S.Код_объекта AND Obj.Код_объекта_владельца = ") + Id(Line) + CR +
         QStringLiteral("GROUP BY S.Код_объекта");
}

// The supports of a line or branch (GetOwnerLine) or of a section (owned
// directly, or through its spans), with their type.
QString SupportTypesStatement(int32_t ID, bool Section) {
  // DISTINCT matters because CountSupportTypes counts rows: the join to the spans below repeats a
  // support once per span that touches it, and the repeats have to collapse into one.
  const QString head = QStringLiteral("SELECT DISTINCT Код_опоры, ") + S() +
                       QStringLiteral("GetSupportType(Назначение, Является_анкерной, Является_транспозиционной) as Type") +
                       CR + QStringLiteral("FROM Опора") + CR;
  // The spans hang on a LEFT JOIN, so a support owned by the section is kept even when no span
  // touches it. The inner join to Объект_пролет is nested between LEFT JOIN and its ON, so it is
  // resolved first and cannot drop supports from the result.
  if (Section)
    return head + QStringLiteral("INNER JOIN Объект Объект_опора") + CR +
           QStringLiteral("  ON Код_опоры = Объект_опора.Код_объекта") + CR +
           QStringLiteral("INNER JOIN Справочник_видов_опор Справочник") + CR +
           QStringLiteral("  ON Справочник.Код_вида_опоры = Опора.Код_вида_опоры") + CR + QStringLiteral("LEFT JOIN Пролет") +
           CR + QStringLiteral("    INNER JOIN Объект Объект_пролет ON Код_пролета = Объект_пролет.Код_объекта") + CR +
           QStringLiteral("  ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры") + CR +
           QStringLiteral("WHERE Объект_опора.Код_объекта_владельца = ") + Id(ID) +
           QStringLiteral(" OR Объект_пролет.Код_объекта_владельца = ") + Id(ID);
  // For a line or a branch, membership is tested with IN and not joined, so no span can multiply
  // the rows here.
  return head +
         QStringLiteral("INNER JOIN Справочник_видов_опор Справочник ON Справочник.Код_вида_опоры = Опора.Код_вида_опоры") +
         CR + QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(ID) + u')';
}

// The column has to be named ID: CarrierTextOf wraps this text as a derived table and selects ID
// from it. That is also why it has no ORDER BY, which some databases refuse inside a derived
// table.
QString SupportIDsStatement(int32_t ID, bool Section) {
  // The same membership rule as in SupportTypesStatement: owned by the section itself, or standing
  // at the end of a span that the section owns. The two have to change together, or the support
  // counts and the fastening counts of a section would describe different supports.
  if (Section)
    return QStringLiteral("SELECT DISTINCT Код_опоры as ID") + CR + QStringLiteral("FROM Опора") + CR +
           QStringLiteral("INNER JOIN Объект Объект_опора") + CR + QStringLiteral("  ON Код_опоры = Объект_опора.Код_объекта") +
           CR + QStringLiteral("LEFT JOIN Пролет") + CR +
           QStringLiteral("  INNER JOIN Объект Объект_пролет ON Код_пролета = Объект_пролет.Код_объекта") + CR +
           QStringLiteral("ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры") + CR +
           QStringLiteral("WHERE Объект_опора.Код_объекта_владельца = ") + Id(ID) +
           QStringLiteral(" OR Объект_пролет.Код_объекта_владельца = ") + Id(ID);
  return QStringLiteral("SELECT DISTINCT Код_опоры as ID FROM Опора") + CR + QStringLiteral("WHERE Код_опоры IN (") +
         LineSupportsSubquery(ID) + u')';
}

// The supports at either end of the crossing spans.
QString CrossingSupportsStatement(int32_t ID, bool Section) {
  // An empty flag counts as "not a crossing", since the null is replaced by false before the
  // comparison.
  const QString crossing = N() + QStringLiteral("(Является_переходным, ") + F() + QStringLiteral(") = ") + T();
  // Here the spans are joined with an INNER JOIN, unlike in SupportIDsStatement: a support
  // qualifies through a crossing span alone, and being owned by the section is not enough.
  if (Section)
    return QStringLiteral("SELECT DISTINCT Код_опоры as ID") + CR + QStringLiteral("FROM Опора") + CR +
           QStringLiteral("INNER JOIN Пролет") + CR +
           QStringLiteral("  INNER JOIN Объект ON Код_пролета = Код_объекта AND Код_объекта_владельца = ") + Id(ID) + CR +
           QStringLiteral("  ON (Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры) AND ") + crossing;
  return QStringLiteral("SELECT DISTINCT Код_опоры as ID FROM Опора") + CR + QStringLiteral("INNER JOIN Пролет ON ") +
         OwnedBy(QStringLiteral("Код_пролета"), ID) + CR +
         QStringLiteral(" AND (Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры) AND ") + crossing;
}

// Gives one row per wire type with the summed length of its pieces, in the fields D and Length
// that GradeText reads. The inner join to the dictionary leaves out pieces without a known wire
// type, so the lengths shown can add up to less than the line's.
QString WireModelStatement(int32_t ID, bool Section) {
  const QString head = QStringLiteral("SELECT SUM(Длина) as Length, Отрезок_ВЛЭП.Код_типа_провода, Описание as D") + CR +
                       QStringLiteral("FROM Отрезок_ВЛЭП") + CR;
  const QString dictionary =
      QStringLiteral("INNER JOIN Справочник_проводов Справочник ON Отрезок_ВЛЭП.Код_типа_провода = Справочник.Код_типа_провода");
  // Описание depends on the type code, yet it has to be in the grouping as well, because SQL
  // allows a selected column outside an aggregate only if the rows are grouped by it.
  const QString group = QStringLiteral("GROUP BY Отрезок_ВЛЭП.Код_типа_провода, Описание");
  if (Section)
    // The pieces hang below the section's spans: the section is no line of
    // a class, so GetOwnerLine never names it.
    return head + QStringLiteral("INNER JOIN Объект ON Код_объекта = Код_отрезка AND Код_отрезка IN (") +
           TreeObjects(potAirLinePiece, ID) + u')' + CR + dictionary + CR + group;
  // The WHERE has to stand between the joins and the grouping, so the head, the dictionary join
  // and the group are kept as separate pieces that both variants put together in their own order.
  return head + dictionary + CR + QStringLiteral("WHERE ") + OwnedBy(QStringLiteral("Код_отрезка"), ID) + CR + group;
}

// The line's ropes (a section's own) grouped by a dictionary key.
QString RopeStatement(const QString& Select, const QString& Dictionary, const QString& Key, int32_t ID, bool Section) {
  // Select is an aggregate with its alias, and Key has to exist under the same name in Трос and in
  // the dictionary. With Код_марки_троса as the key, the join becomes "Трос.Код_марки_троса =
  // Справочник.Код_марки_троса", and the same column is grouped by.
  const QString head = QStringLiteral("SELECT ") + Select + QStringLiteral(", Трос.") + Key + QStringLiteral(", Описание as D") +
                       CR + QStringLiteral("FROM Трос") + CR + QStringLiteral("INNER JOIN ") + Dictionary +
                       QStringLiteral(" Справочник ON Трос.") + Key + QStringLiteral(" = Справочник.") + Key + CR;
  const QString group = QStringLiteral("GROUP BY Трос.") + Key + QStringLiteral(", Описание");
  // A section's ropes are matched by their direct owner. OwnedBy would not do here: it asks for
  // the nearest line of a class, and a section is not one.
  if (Section)
    return head + QStringLiteral("INNER JOIN Объект ON Код_объекта = Код_троса AND Код_объекта_владельца = ") + Id(ID) +
           CR + group;
  return head + QStringLiteral("WHERE ") + OwnedBy(QStringLiteral("Код_троса"), ID) + CR + group;
}

QString RopeModelStatement(int32_t ID, bool Section) {
  // The alias Length is what GradeText looks for, so this statement is read through GradeText.
  return RopeStatement(QStringLiteral("SUM(Длина) as Length"), QStringLiteral("Справочник_марок_тросов"),
                       QStringLiteral("Код_марки_троса"), ID, Section);
}

QString RopeFasteningStatement(int32_t ID, bool Section) {
  // Counts the ropes under each kind of fastening instead of adding up lengths; the alias Count is
  // the field that FasteningText reads.
  return RopeStatement(QStringLiteral("Count(*) as Count"), QStringLiteral("Справочник_крепления_тросов"),
                       QStringLiteral("Код_крепления_троса"), ID, Section);
}

QString StayRopeStatement(int32_t ID, bool Section) {
  // The inner join on the stay rope's brand drops supports without stays. DISTINCT then reduces
  // the rest to one row per name, since the passport lists the kinds in use and not their number.
  if (Section)
    return QStringLiteral("SELECT DISTINCT Описание as D") + CR + QStringLiteral("FROM Опора") + CR +
           QStringLiteral("INNER JOIN Объект Объект_опора ON Объект_опора.Код_объекта = Код_опоры") + CR +
           QStringLiteral("INNER JOIN Справочник_марок_тросов ON Код_марки_троса_оттяжек = Код_марки_троса") + CR +
           QStringLiteral("LEFT JOIN Пролет") + CR +
           QStringLiteral("  INNER JOIN Объект Объект_пролет ON Объект_пролет.Код_объекта = Код_пролета") + CR +
           QStringLiteral("  ON Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры") + CR +
           QStringLiteral("WHERE Объект_опора.Код_объекта_владельца = ") + Id(ID) +
           QStringLiteral(" OR Объект_пролет.Код_объекта_владельца = ") + Id(ID);
  // The supports of a line or branch come from the shared subquery, so they include supports that
  // another object owns but at which one of its spans ends.
  return QStringLiteral("SELECT DISTINCT Описание as D") + CR + QStringLiteral("FROM Опора") + CR +
         QStringLiteral("INNER JOIN Справочник_марок_тросов ON Код_марки_троса_оттяжек = Код_марки_троса") + CR +
         QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(ID) + u')';
}

QString BranchSupportStatement(int32_t Line, int32_t Branch) {
  // Looks for the support where a branch leaves the line: it is at an end of one of the branch's
  // spans and either belongs to the line or is at an end of one of the line's spans. The second
  // case catches a tap support owned by the branch. Several spans can repeat a support;
  // BranchTable takes the first name it gets.
  return QStringLiteral("SELECT Код_опоры, Наименование as Name") + CR + QStringLiteral("FROM Опора") + CR +
         QStringLiteral("INNER JOIN Объект ON Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Пролет Пролет_ответвления ON ") +
         OwnedBy(QStringLiteral("Пролет_ответвления.Код_пролета"), Branch) +
         QStringLiteral(" AND (Пролет_ответвления.Код_опоры_1 = Код_опоры OR Пролет_ответвления.Код_опоры_2 = Код_опоры)") +
         CR +
         QStringLiteral("LEFT JOIN Пролет Пролет_линии ON Пролет_линии.Код_опоры_1 = Код_опоры OR Пролет_линии.Код_опоры_2 "
                        "= Код_опоры") +
         CR + QStringLiteral("WHERE ") + OwnedBy(QStringLiteral("Код_опоры"), Line) + QStringLiteral(" OR ") +
         OwnedBy(QStringLiteral("Пролет_линии.Код_пролета"), Line);
}

QString SupportsTableStatement(int32_t Line) {
  // The order of the columns is part of the contract: GroupedTable copies the fields by position,
  // and FillEquipment reads D as 3, Subtype as 4 and W as 5. A new column belongs at the end. The
  // sort by Type and Subtype is needed too, as GroupedTable joins just neighbouring rows into a
  // group.
  return QStringLiteral("SELECT Distinct Код_опоры, Наименование as Num, Опора.Код_вида_опоры as Type, Описание as D, ") +
         S() + QStringLiteral("GetSupportType(Назначение, Является_анкерной, Является_транспозиционной) as Subtype, "
                              "Справочник.Масса as W") +
         CR + QStringLiteral("FROM Опора") + CR + QStringLiteral("INNER JOIN Объект ON Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Справочник_видов_опор Справочник ON Опора.Код_вида_опоры = Справочник.Код_вида_опоры") +
         CR + QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(Line) + u')' + CR +
         QStringLiteral("ORDER BY Type, Subtype, Код_опоры");
}

QString BasisStatement(int32_t Line) {
  // Read by position as well: Num is 1, D is 3 and C is 4. Sorting by the foundation type keeps a
  // group's rows together. Supports whose kind names no foundation are dropped by the inner join.
  return QStringLiteral("SELECT Distinct Код_опоры, Наименование as Num, Справочник.Код_типа_фундамента as Type, "
                        "Фундамент.Описание as D, Опора.Количество_фундаментных_стоек as C") +
         CR + QStringLiteral("FROM Опора") + CR + QStringLiteral("INNER JOIN Объект ON Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Справочник_видов_опор Справочник ON Опора.Код_вида_опоры = Справочник.Код_вида_опоры") +
         CR +
         QStringLiteral("INNER JOIN Справочник_фундаментов_опор Фундамент ON Справочник.Код_типа_фундамента = "
                        "Фундамент.Код_типа_фундамента") +
         CR + QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(Line) + u')' + CR +
         QStringLiteral("ORDER BY Справочник.Код_типа_фундамента, Код_опоры");
}

// One row per fitting of the line's supports, spans and ropes, whichever
// way it belongs to the line, with the quantities summed.
QString FittingsStatement(int32_t Line) {
  // Start of each of the four parts of the UNION below: fittings on the line's own supports, on
  // supports at the ends of its spans, on its spans and on its ropes.
  const QString fitting = QStringLiteral("SELECT Арматура.Код_арматуры FROM Арматура ");
  // The quantities are summed over Арматура itself, and the UNION is used just as a membership
  // test. A fitting with quantity 3 on a support between two spans is found several times inside
  // the brackets but still adds 3, whereas joining the spans at this level would add it once per
  // span.
  return QStringLiteral("SELECT Код_назначения_арматуры as Kod, Арматура.Код_типа_арматуры as Type, Описание as D, "
                        "SUM(Количество) as C") +
         CR + QStringLiteral("FROM Арматура") + CR +
         QStringLiteral("INNER JOIN Справочник_типов_арматуры Справочник ON Арматура.Код_типа_арматуры = "
                        "Справочник.Код_типа_арматуры") +
         CR + QStringLiteral("WHERE Арматура.Код_арматуры IN (") + CR + fitting +
         QStringLiteral("INNER JOIN Опора ON Код_объекта = Код_опоры WHERE ") + OwnedBy(QStringLiteral("Код_опоры"), Line) +
         CR + QStringLiteral("UNION ") + fitting + QStringLiteral("INNER JOIN Опора ON Код_объекта = Код_опоры ") +
         QStringLiteral("INNER JOIN Пролет ON Пролет.Код_опоры_1 = Код_опоры OR Пролет.Код_опоры_2 = Код_опоры WHERE ") +
         OwnedBy(QStringLiteral("Код_пролета"), Line) + CR + QStringLiteral("UNION ") + fitting +
         QStringLiteral("INNER JOIN Пролет ON Код_объекта = Код_пролета WHERE ") + OwnedBy(QStringLiteral("Код_пролета"), Line) +
         CR + QStringLiteral("UNION ") + fitting + QStringLiteral("INNER JOIN Трос ON Код_объекта = Код_троса WHERE ") +
         OwnedBy(QStringLiteral("Код_троса"), Line) + u')' + CR +
         QStringLiteral("GROUP BY Арматура.Код_типа_арматуры, Описание, Код_назначения_арматуры") + CR +
         QStringLiteral("ORDER BY Kod, Type");
}

QString ChainSpansStatement(int32_t Line) {
  // The order matters to SupportChain, where a later span can replace a link made by an earlier
  // one. Sorting by the span's code makes the chain the same from run to run.
  return QStringLiteral("SELECT Distinct Код_пролета as ID, Код_опоры_1 as Supp1, Код_опоры_2 as Supp2") + CR +
         QStringLiteral("FROM Пролет WHERE ") + OwnedBy(QStringLiteral("Код_пролета"), Line) + CR +
         QStringLiteral("ORDER BY Код_пролета");
}

// The dampers of each support of the line by type, each insulator row
// counted once.
QString DamperPlacementStatement(int32_t Line) {
  // Gives one row per support and damper type. The sort by type is relied on by Dampers, which
  // notices a new type by comparing it with the last one seen.
  return QStringLiteral("SELECT Код_опоры as SuppID, Наименование as SuppName, Изолятор.Код_типа_демпфера as TypeID, "
                        "Описание as D, SUM(Колич_демпферов) as C") +
         CR + QStringLiteral("FROM Опора") + CR + QStringLiteral("INNER JOIN Объект On Код_опоры = Объект.Код_Объекта") + CR +
         QStringLiteral("INNER JOIN Изолятор ON Изолятор.Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Справочник_демпферов Справочник ON Изолятор.Код_типа_демпфера = "
                        "Справочник.Код_типа_демпфера") +
         CR + QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(Line) + u')' + CR +
         QStringLiteral("GROUP BY Код_опоры, Объект.Наименование, Изолятор.Код_типа_демпфера, Описание") + CR +
         QStringLiteral("ORDER BY Изолятор.Код_типа_демпфера");
}

QString InsulatorsStatement(int32_t Line) {
  // Ends with "= ", so that each WHEN below can add the truth value it wants. An insulator whose
  // rope flag is empty is treated as a wire insulator.
  const QString rope = N() + QStringLiteral("(Для_крепления_троса, ") + F() + QStringLiteral(") = ");
  const QString like = u' ' + SQLDialect()->SQLLikeNoCase + u' ';
  // Builds one WHEN of the column D. An insulator row has a key column for each of three
  // dictionaries; the first key that is filled decides which dictionary the description is taken
  // from. With none filled, the CASE has no ELSE and D is null.
  auto kind = [](const char* Table, const char* Key) {
    const QString t = QString::fromUtf8(Table), k = QString::fromUtf8(Key);
    return QStringLiteral("  when ") + k + QStringLiteral(" IS NOT NULL then") + CR + QStringLiteral("    (select Описание from ") +
           t + QStringLiteral(" where Изолятор.") + k + QStringLiteral(" = ") + t + u'.' + k + u')' + CR;
  };
  // TypeID is the number of the template's block: 3 for rope fastenings, 1 and 2 by the word found
  // in the wire fastening's description, 0 for the rest, which Insulators skips. The rope test
  // comes first, so a rope insulator lands in 3 whatever its fastening is called. Total is strings
  // times pieces: 3 strings of 7 give C = 7 and Total = 21.
  return QStringLiteral("SELECT Distinct Изолятор.Код_изолятора as ID,") + CR + QStringLiteral("(case") + CR +
         QStringLiteral("  when ") + rope + T() + QStringLiteral(" then 3") + CR + QStringLiteral("  when ") + rope + F() +
         QStringLiteral(" AND Описание") + like + QStringLiteral("'%поддерж%' then 1") + CR + QStringLiteral("  when ") + rope +
         F() + QStringLiteral(" AND Описание") + like + QStringLiteral("'%натяж%' then 2") + CR + QStringLiteral("  else 0") +
         CR + QStringLiteral("end) as TypeID,") + CR + QStringLiteral("(case") + CR +
         kind("Справочник_подвесных_изоляторов", "Код_подвесного_изолятора") +
         kind("Справочник_опорных_изоляторов", "Код_опорного_изолятора") +
         kind("Справочник_проходных_изоляторов", "Код_проходного_изолятора") + QStringLiteral("end) as D,") + CR +
         QStringLiteral("Количество_в_гирлянде as C, Количество_гирлянд*Количество_в_гирлянде as Total") + CR +
         QStringLiteral("FROM Изолятор") + CR + QStringLiteral("INNER JOIN Опора ON Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Справочник_крепления_проводов Справочник ON Справочник.Код_крепления_провода = "
                        "Изолятор.Код_крепления_провода") +
         CR + QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(Line) + u')' + CR +
         QStringLiteral("ORDER BY TypeID, ID");
}

QString RopeSupportsStatement(int32_t Line) {
  // A support is listed if one of the line's ropes ends there. DISTINCT is needed because a
  // support between two rope segments matches both.
  return QStringLiteral("SELECT Distinct Код_объекта, Наименование as Name") + CR + QStringLiteral("FROM Объект") + CR +
         QStringLiteral("INNER JOIN Опора") + CR + QStringLiteral("  ON Код_объекта = Код_опоры") + CR +
         QStringLiteral("INNER JOIN Трос") + CR + QStringLiteral("  ON ") + OwnedBy(QStringLiteral("Код_троса"), Line) +
         QStringLiteral(" AND (Код_опоры_1 = Код_опоры OR Код_опоры_2 = Код_опоры)") + CR +
         QStringLiteral("ORDER BY Код_объекта");
}

QString DischargersStatement(int32_t Line) {
  // Gives one row per support and discharger type. The outer joins keep a support that has no
  // discharger, and HAVING then removes it unless it has a spark gap or a resistance to show. The
  // grounding subquery is limited to one object, so it does not multiply the rows, and MIN merely
  // satisfies the grouping. The sort keeps a support's rows together, which Dischargers needs to
  // see where the next support begins.
  return QStringLiteral("SELECT Объект_опора.Код_объекта as SuppID, Объект_опора.Наименование as SuppName,") + CR +
         QStringLiteral("  Справочник.Описание as DischargerType,") + CR +
         QStringLiteral("  COUNT(Distinct Объект_разрядник.Код_объекта) as DischargerCount,") + CR +
         QStringLiteral("  MIN(Величина_искрового_промежутка) as GapValue, MIN(Количество_искровых_промежутков) as GapCount,") +
         CR + QStringLiteral("  MIN(Расчетное_сопротивление) as Resist") + CR + QStringLiteral("FROM Объект Объект_опора") +
         CR + QStringLiteral("INNER JOIN Опора") + CR + QStringLiteral("ON Код_опоры = Объект_опора.Код_объекта") + CR +
         QStringLiteral("LEFT JOIN Объект Объект_разрядник") + CR +
         QStringLiteral("  INNER JOIN Разрядник ON Объект_разрядник.Код_объекта = Код_разрядника") + CR +
         QStringLiteral("    INNER JOIN Справочник_типов_разрядников Справочник ON Разрядник.Код_типа_разрядника = "
                        "Справочник.Код_типа_разрядника") +
         CR + QStringLiteral("ON Объект_разрядник.Код_объекта_владельца = Код_опоры") + CR +
         QStringLiteral("LEFT JOIN Контур_заземления ON Код_контура IN") + CR + QStringLiteral("  (  SELECT ") +
         SQLDialect()->SQLFirstRowHead + QStringLiteral(" Объект_контур.Код_объекта") + CR +
         QStringLiteral("     FROM Объект Объект_контур") + CR +
         QStringLiteral("     WHERE Объект_контур.Код_объекта_владельца = Код_опоры AND Объект_контур.Код_типа_объекта = ") +
         QString::number(ObjectKindNumber(potGroundingMat)) + u' ' +
         SQLDialect()->SQLFirstRowTail + SQLDialect()->SQLAndFirstRow + CR + QStringLiteral("  )") + CR +
         QStringLiteral("WHERE Код_опоры IN (") + LineSupportsSubquery(Line) + u')' + CR +
         QStringLiteral("GROUP BY Объект_опора.Код_объекта, Объект_опора.Наименование, Справочник.Описание") + CR +
         QStringLiteral("HAVING Справочник.Описание IS NOT NULL OR ") + N() +
         QStringLiteral("(MIN(Количество_искровых_промежутков), 0)>0 OR MIN(Расчетное_сопротивление) IS NOT NULL") + CR +
         QStringLiteral("ORDER BY SuppID");
}

QString TransitionsStatement(int32_t Line) {
  // Both ends are outer joins, so a crossing span is listed even when one of its supports is not
  // set; the name and the anchor flag of that end are then null. The support's own row is joined
  // inside each outer join and therefore cannot remove the span.
  return QStringLiteral("SELECT Distinct Код_пролета, Объект_пролет.Наименование as Name, Препятствие as Trans,") + CR +
         QStringLiteral("ОбъектОпора_1.Наименование as Supp1, ОбъектОпора_2.Наименование as Supp2, Габариты as Size1,") + CR +
         QStringLiteral("Опора1.Является_анкерной as IsAn1, Опора2.Является_анкерной as IsAn2") + CR +
         QStringLiteral("FROM Пролет") + CR + QStringLiteral("INNER JOIN Объект Объект_пролет") + CR +
         QStringLiteral("  ON Объект_пролет.Код_объекта = Код_пролета") + CR + QStringLiteral("LEFT JOIN Объект ОбъектОпора_1") +
         CR + QStringLiteral("  INNER JOIN Опора Опора1 ON Опора1.Код_опоры = ОбъектОпора_1.Код_объекта") + CR +
         QStringLiteral("  ON Код_опоры_1 = ОбъектОпора_1.Код_объекта") + CR + QStringLiteral("LEFT JOIN Объект ОбъектОпора_2") +
         CR + QStringLiteral("  INNER JOIN Опора Опора2 ON Опора2.Код_опоры = ОбъектОпора_2.Код_объекта") + CR +
         QStringLiteral("  ON Код_опоры_2 = ОбъектОпора_2.Код_объекта") + CR + QStringLiteral("WHERE ") +
         OwnedBy(QStringLiteral("Код_пролета"), Line) + CR + QStringLiteral("AND ") + N() +
         QStringLiteral("(Является_переходным, ") + F() + QStringLiteral(") = ") + T() + CR + QStringLiteral("ORDER BY Код_пролета");
}

// The objects of a group of sheet 3: the line itself, its supports, its
// spans.
QString GroupObjects(int32_t Group, int32_t Line) {
  // Returns the right-hand side of a condition, operator included, to be put after "Код_объекта ".
  // The numbers 0, 1 and 2 match the order of the names "Line", "Support" and "Span" in
  // FillDefectsAndWorks; whatever is not 0 or 1 is taken as spans.
  if (Group == 0) return QStringLiteral("= ") + Id(Line);
  if (Group == 1) return QStringLiteral("IN (") + LineSupportsSubquery(Line) + u')';
  return QStringLiteral("IN (SELECT Код_пролета FROM Пролет WHERE ") + OwnedBy(QStringLiteral("Код_пролета"), Line) + u')';
}

QString DefectsStatement(int32_t Group, int32_t Line) {
  // The sort gives the order of the numbers on the sheet: by the date of detection, with the
  // defect's code settling equal dates so that the numbering is stable.
  return QStringLiteral("SELECT Distinct Код_неисправности as ID, Дата_обнаружения as BData, Описание as D, "
                        "Количественная_оценка as Count, Единица_измерения as Unit,") +
         CR + QStringLiteral("  Исправить_до as Deadline, Дата_устранения as EData") + CR +
         QStringLiteral("FROM Неисправность") + CR + QStringLiteral("INNER JOIN Справочник_типов_неисправностей Справочник") + CR +
         QStringLiteral("  ON Справочник.Код_типа_неисправности = Неисправность.Код_типа_неисправности") + CR +
         QStringLiteral("WHERE Неисправность.Код_объекта ") + GroupObjects(Group, Line) + CR +
         QStringLiteral("ORDER BY BData, ID");
}

QString WorksStatement(int32_t Group, int32_t Line) {
  // Gives one row per operation, with the work's own fields repeated on each. A work without
  // operations still yields one row, with OpD null. WorkID in the sort keeps the rows of one work
  // together even if another work began on the same date; the reader starts a new work at each
  // change of WorkID.
  return QStringLiteral("SELECT Distinct Работа.Код_работы as WorkID, Дата_начала_по_факту as BData, СпрРабот.Описание as "
                        "WorkD, Дата_окончания_по_факту as EData,") +
         CR + QStringLiteral("  СпрОпераций.Описание as OpD, Трудозатраты as ManHour, Операция.Код_операции as OpID") + CR +
         QStringLiteral("FROM Работа") + CR + QStringLiteral("INNER JOIN Справочник_видов_работ СпрРабот") + CR +
         QStringLiteral("  ON Работа.Код_вида_работы = СпрРабот.Код_вида_работы") + CR + QStringLiteral("LEFT JOIN Операция") +
         CR + QStringLiteral("  INNER JOIN Справочник_операций СпрОпераций") + CR +
         QStringLiteral("    ON Операция.Код_типа_операции = СпрОпераций.Код_типа_операции") + CR +
         QStringLiteral("  ON Операция.Код_работы = Работа.Код_работы") + CR + QStringLiteral("WHERE Код_объекта ") +
         GroupObjects(Group, Line) + CR + QStringLiteral("ORDER BY BData, WorkID, OpID");
}

// Puts the supports in the order in which one walks along the line. Each support is an item of a
// doubly linked list held in a vector, with links as indexes and -1 for none. The spans 1-2, 3-4,
// 2-3 first make two pieces, and the third span joins them into 1, 2, 3, 4. Dampers uses the
// positions to find neighbouring supports.
std::vector<int32_t> SupportChain(const std::vector<std::array<int32_t, 2>>& Spans) {
  struct TItem {
    int32_t Support, Previous, Next;
  };
  std::vector<TItem> items;
  // Finds a support's item from its code, so that each span is placed without searching the list.
  std::unordered_map<int32_t, int32_t> index;
  auto add = [&](int32_t Support, int32_t Previous, int32_t Next) {
    items.push_back({Support, Previous, Next});
    index[Support] = int32_t(items.size()) - 1;
    return int32_t(items.size()) - 1;
  };
  for (const auto& [a, b] : Spans) {
    const auto ia = index.find(a), ib = index.find(b);
    // Both supports are already there, so the span ties two pieces together, or closes a ring.
    // Links these items had on those sides are replaced: at a fork the span that comes last
    // decides the way.
    if (ia != index.end() && ib != index.end()) {
      items[size_t(ia->second)].Next = ib->second;
      items[size_t(ib->second)].Previous = ia->second;
    } else if (ia != index.end()) {
      const int32_t i1 = ia->second;
      // add can make the vector reallocate. Since C++17 the right side of an assignment is
      // evaluated before the left, so the element is looked up after the growth; a reference taken
      // beforehand would dangle. After the spans 1-2 and 2-4, the item of 2 points on to 4.
      items[size_t(i1)].Next = add(b, i1, -1);
    } else if (ib != index.end()) {
      const int32_t i2 = ib->second;
      // The mirror case: the new support goes in front of a known one. Spans 2-3 and then 1-2 give
      // 1, 2, 3, although 1 was added last.
      items[size_t(i2)].Previous = add(a, -1, i2);
    } else {
      // Neither support is known yet, so the span begins a piece of its own, which a later span
      // may attach to another.
      const int32_t first = add(a, -1, -1);
      items[size_t(first)].Next = add(b, first, -1);
    }
  }
  std::vector<int32_t> chain;
  int32_t start = -1;
  // The search runs from the end, so with several separate pieces the one whose head was added
  // last is walked: spans 1-2 and 5-6 give 5, 6. If every item has a predecessor, as in a closed
  // ring, start stays -1 and the chain is empty; an empty list of spans ends the same way.
  for (int32_t i = int32_t(items.size()) - 1; i >= 0 && start < 0; --i)
    if (items[size_t(i)].Previous == -1) start = i;
  // A reversed or repeated span can close the "next" links into a ring:
  // the walk stops at a support it has met.
  std::vector<bool> walked(items.size(), false);
  for (int32_t i = start; i >= 0 && !walked[size_t(i)]; i = items[size_t(i)].Next) {
    walked[size_t(i)] = true;
    chain.push_back(items[size_t(i)].Support);
  }
  return chain;
}

// ---- texts ----

namespace {

// "АС-70 (150 м); ..." over the rows' D and Length.
QString GradeText(const QString& Sql) {
  return Joined(Sql, [](TADOQuery& q) {
    return q.FieldByName(QStringLiteral("D")).AsString() + QStringLiteral(" (") +
           GeneralNumber(q.FieldByName(QStringLiteral("Length")).AsFloat()) + QStringLiteral(" м)");
  });
}

// Companion of GradeText for counted rows: two rows with the counts 3 and 1 give "D (3 шт.); D (1
// шт.)", with each row's own D.
QString FasteningText(const QString& Sql) {
  return Joined(Sql, [](TADOQuery& q) {
    return q.FieldByName(QStringLiteral("D")).AsString() + QStringLiteral(" (") +
           QString::number(q.FieldByName(QStringLiteral("Count")).AsInteger()) + QStringLiteral(" шт.)");
  });
}

}  // namespace

// Kinds with a count of zero are left out, and each kind present ends with "; ", the last one too:
// 4, 0, 1 gives "одинарных - 4 шт.; тройных - 1 шт.; ". Three zeros give an empty text and so an
// empty cell.
QString CarrierText(int32_t Singles, int32_t Doubles, int32_t Triples) {
  QString text;
  if (Singles >= 1) text += QStringLiteral("одинарных - %1 шт.; ").arg(Singles);
  if (Doubles >= 1) text += QStringLiteral("двойных - %1 шт.; ").arg(Doubles);
  if (Triples >= 1) text += QStringLiteral("тройных - %1 шт.; ").arg(Triples);
  return text;
}

// ---- the passport ----

namespace {

// A section or a branch of the line. The pointer keeps the object alive while the sheets are
// filled; the ID is kept beside it because the statements are built from the ID alone.
struct TPart {
  ComPtr<IPowerLine> Line;
  int32_t ID;
};

// Where FirstBreakdown put a block of part labels: the caption's row, the last label's row and the
// last column the labels cover. Header 0 means that no block was written. The rows are plain
// numbers and do not follow the sheet, so they hold as long as rows are inserted or removed below
// the block. This is why the characteristics are filled from the top down.
struct TAnchor {
  int32_t Header = 0, Last = 0, LastLabelColumn = 0;
};

// A characteristic's values: for the line, and for a section or a branch.
struct TBreakdown {
  // The template's name for the cell that takes the line's own value; the breakdown is placed
  // relative to that cell.
  const char* Name;
  std::function<TVariant(IPowerLine* Line)> LineValue;
  // Section tells the statements which ownership rule to use: sections are matched by direct
  // ownership or tree, branches in the same way as the line itself.
  std::function<TVariant(const TPart& Part, bool Section)> PartValue;
  bool Merged = false;     // written merged up to column 14
  int32_t FirstColumn = 2;  // of the copied label block
};

// A characteristic broken down as a small table per section and branch:
// the template's rows First..Last (labels from SrcColumn) copied under each
// part's label row from Column on, the part's values down the copy.
struct TTableBreakdown {
  // Filled by position in braces, so the order of the fields matters. The rows are sheet rows of
  // the line's own table, which is above the place of the copies. LastColumn is the last label
  // column in the source; the width of the copy is worked out from it and SrcColumn.
  int32_t First, SrcColumn, Last;
  bool LabelsOnly;  // copied without a header row of their own
  int32_t Column, LastColumn;
  bool Merged;
};

// Fills one workbook for one line, through a single call of Run. Inserting and deleting rows
// shifts everything below, so the steps keep no row numbers for later cells: each looks up its
// named cell just before writing, as the spreadsheet moves names along with their rows. The
// anchors are the exception, and they depend on the top-down order.
class TOverheadLinePassport {
 public:
  // The frame is kept by reference and has to outlive the passport; the line is held by a counted
  // pointer.
  TOverheadLinePassport(TSpecialReportFrame& Frame, IPowerLine* Line) : FFrame(Frame), FLine(Line) {}

  void Run();
  bool Failed() const { return FFailed; }

 private:
  IWorkSheet* Sheet() const { return FSheet.get(); }

  // Sheet routines: a failure marks the passport.
  bool LocateNamedCell(const QString& Name, int32_t& Row, int32_t& Column);
  bool WriteNamedValue(const QString& Name, const TVariant& Value, bool Italic = false);
  void WriteCell(int32_t Row, int32_t Column, const TVariant& Value, int32_t Style = 0);
  void WriteMergedCell(int32_t Row, int32_t Column, const TVariant& Value, int32_t LastColumn);
  void InsertRowBelow(int32_t& Row);
  void InsertRowsBelow(int32_t& Row, int32_t Count);
  double MeasureTextWidth(const QString& Text);
  // Column and Row are both input and output: they come in as the corner of the copy and go out as
  // the place of the first value.
  void CopyBreakdownLabels(int32_t First, int32_t SrcColumn, int32_t Last, bool LabelsOnly, int32_t& Column,
                           int32_t& Row, int32_t LastColumn);
  void DeleteRows(int32_t Row, int32_t Count);
  bool TakeSheet(int32_t Position);

  // Sheet 1.
  void FillCharacteristics();
  void FirstBreakdown(int32_t Row, int32_t Column, const TBreakdown& Item);
  void LaterBreakdown(int32_t Row, const TBreakdown& Item);
  void Breakdown(const TBreakdown& Item);
  void TableBreakdown(int32_t Row, const TTableBreakdown& Table,
                      const std::function<std::pair<TVariant, std::vector<TVariant>>(const TPart&, bool)>& Values);
  void SupportCounts();
  void SupportImages();
  void Wires();
  void Carriers();
  void BranchTable();
  void SpanLengths();

  // Sheet 2.
  void FillEquipment();
  int32_t GroupedTable(const char* Name, const QString& Sql, const std::function<QString(TADOQuery&)>& Key,
                       const std::function<void(int32_t Row, const std::vector<QStringList>& Group)>& Write);
  bool Fittings();
  bool Dampers();
  void Insulators();
  void Rope();
  void Dischargers();
  void Transitions();

  // Sheet 3.
  void FillDefectsAndWorks();

  TSpecialReportFrame& FFrame;
  ComPtr<IPowerLine> FLine;
  // The sheet being filled. TakeSheet replaces it, and every routine that writes goes through it,
  // so TakeSheet has to succeed first.
  ComPtr<IWorkSheet> FSheet;
  // Collected by Run before a sheet is touched and not changed afterwards. The copied label blocks
  // have one row per part in this order, so values are written in the same order.
  std::vector<TPart> FSections, FBranches;
  // Width of the widest label of each list in column-width units, measured by Run and used once,
  // when FirstBreakdown decides how many columns the labels need.
  double FSectionWidth = 0, FBranchWidth = 0;
  TAnchor FSectionAnchor, FBranchAnchor;
  // Once set it stays set. Run tests it between the sheets, and the caller reads it through Failed
  // at the end.
  bool FFailed = false;
};

// Turns a missing name into a flag and a false result, not an exception. The caller then skips its
// own item while the rest of the current sheet goes on; the following sheets are not started. Row
// and Column must not be used after a false result.
bool TOverheadLinePassport::LocateNamedCell(const QString& Name, int32_t& Row, int32_t& Column) {
  try {
    ComPtr<IRange> range = FindNamedRange(Sheet(), Name);
    if (!range) throw Exception(QStringLiteral("В шаблоне нет имени \"%1\"").arg(Name));
    Row = range->Row();
    Column = range->Column();
    return true;
  } catch (const std::exception&) {
    FFailed = true;
    return false;
  }
}

// The form for a single value without a breakdown. An error while writing is caught here, so it
// costs this one value and the sheet's remaining steps still run, whereas an error from a bare
// WriteCell leaves the sheet's fill routine.
bool TOverheadLinePassport::WriteNamedValue(const QString& Name, const TVariant& Value, bool Italic) {
  int32_t row = 0, column = 0;
  if (!LocateNamedCell(Name, row, column)) return false;
  try {
    WriteCell(row, column, Value, Italic ? 1 : 0);
    return true;
  } catch (const std::exception&) {
    FFailed = true;
    return false;
  }
}

// Chooses how a value is stored by its type. Style is 0 to leave the font as the template has it,
// 1 for italic and 2 for bold. Errors are not caught here.
void TOverheadLinePassport::WriteCell(int32_t Row, int32_t Column, const TVariant& Value, int32_t Style) {
  ComPtr<IRange> cell = SheetCell(Sheet(), Row, Column);
  if (Value.IsString()) {
    // The leading apostrophe makes the spreadsheet keep the entry as text. Without it a support
    // named "1-2" could turn into a date, "007" into 7, and a text beginning with "=" into a
    // formula.
    cell->SetText(u'\'' + Value.ToString());
  } else {
    // An empty variant comes this way too and leaves the cell blank. A date needs its format set
    // explicitly, or it might be shown as a bare number.
    cell->SetValue(Value);
    if (Value.VarType() == varDate) cell->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
  }
  if (Style == 1) cell->Font()->SetItalic(true);
  if (Style == 2) cell->Font()->SetBold(true);
}

void TOverheadLinePassport::WriteMergedCell(int32_t Row, int32_t Column, const TVariant& Value, int32_t LastColumn) {
  // The value goes into the leftmost cell before merging, which is the cell whose content a merged
  // range keeps. LastColumn is inclusive.
  WriteCell(Row, Column, Value);
  MergeRange(Sheet(), Row, Column, Row, LastColumn);
}

// Row goes by reference to InsertSheetRows. The callers write to Row straight after the call, so
// they count on it naming the new row. An error is shown to the user here and not passed on, so
// filling continues.
void TOverheadLinePassport::InsertRowBelow(int32_t& Row) {
  try {
    InsertSheetRows(Sheet(), Row, 1);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

void TOverheadLinePassport::InsertRowsBelow(int32_t& Row, int32_t Count) {
  try {
    InsertSheetRows(Sheet(), Row, Count);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

double TOverheadLinePassport::MeasureTextWidth(const QString& Text) {
  // The office's own column fit on a scratch cell far right of the table.
  ComPtr<IRange> scratch = SheetCell(Sheet(), 1, 256);
  scratch->SetValue(TVariant(Text));
  ComPtr<IRange> column = Sheet()->Columns()->Item(256);
  column->AutoFit();
  // The width has to be read before the cell is cleared, and the cell is cleared so that no stray
  // text stays on the passport.
  const double width = column->ColumnWidth();
  scratch->SetValue(TVariant());
  return width;
}

void TOverheadLinePassport::CopyBreakdownLabels(int32_t First, int32_t SrcColumn, int32_t Last, bool LabelsOnly,
                                                int32_t& Column, int32_t& Row, int32_t LastColumn) {
  // The copy takes n + 1 rows, First and Last included. They are inserted above the place where
  // writing starts, and the source rows must lie higher still, or the insertion would shift them
  // and the wrong labels would be copied.
  const int32_t n = Last - First;
  InsertSheetRowsAt(Sheet(), Row - 1, n + 1);
  // With a header row, the header is in SrcColumn and the labels one column to its right; without
  // one, the labels are in SrcColumn themselves. k is that shift, and also the number of header
  // rows.
  const int32_t k = LabelsOnly ? 0 : 1;
  // The copy is as wide as the source. From Column 3 with the source columns 1 to 4, right is 6
  // and the values go to column 7.
  const int32_t right = Column + LastColumn - SrcColumn;
  // This cell is the header, or the first label if there is no header; the loop then brings over
  // the other rows.
  SheetCell(Sheet(), Row, Column)->SetValue(SheetCell(Sheet(), First, SrcColumn)->Value());
  for (int32_t i = 1; i <= n; ++i)
    SheetCell(Sheet(), Row + i, Column + k)->SetValue(SheetCell(Sheet(), First + i, SrcColumn + k)->Value());
  // The header is laid over the whole width and set in italics, as FirstBreakdown does with its
  // caption. Values alone are copied, not formats, so this has to be done anew.
  if (!LabelsOnly) {
    MergeRange(Sheet(), Row, Column, Row, right);
    SheetCell(Sheet(), Row, Column)->Font()->SetItalic(true);
    SheetCell(Sheet(), Row, Column)->SetHorizontalAlignment(kAlignLeft);
  }
  for (int32_t r = Row + k; r <= Row + n; ++r) {
    // Merging is left out when the label has a single column, as there is nothing to join.
    if (right > Column + k) MergeRange(Sheet(), r, Column + k, r, right);
    SheetCell(Sheet(), r, Column + k)->SetHorizontalAlignment(kAlignLeft);
  }
  // Hands the caller the place of the first value: the column right of the labels, and the row
  // below the header if there is one.
  Column = right + 1;
  if (!LabelsOnly) ++Row;
}

void TOverheadLinePassport::DeleteRows(int32_t Row, int32_t Count) {
  // The row number stays the same in each pass, because deleting a row moves the next one up into
  // its place.
  for (int32_t i = 0; i < Count; ++i) Sheet()->Rows()->Item(Row)->Delete();
}

bool TOverheadLinePassport::TakeSheet(int32_t Position) {
  try {
    // Sheets are taken by their place in the book, counted from 1, so the template may name them
    // freely but must keep their order.
    FSheet = FFrame.Book->Worksheets()->Item(Position);
    if (!FSheet) throw Exception(QStringLiteral("В шаблоне нет листа %1").arg(Position));
    FSheet->Activate();
    return true;
  } catch (const std::exception&) {
    FFailed = true;
    return false;
  }
}

// ---- sheet 1 ----

// The first breakdown writes the label blocks and fixes their anchors.
void TOverheadLinePassport::FirstBreakdown(int32_t Row, int32_t Column, const TBreakdown& Item) {
  // The row and the value column are shared by both blocks: the branches go on below the last
  // section row, and their width is measured in the column that the sections' values took.
  int32_t row = Row;
  int32_t valueColumn = Column;
  // Writes a caption and one row per part. An empty list writes nothing and leaves its anchor at
  // Header 0.
  auto block = [&](const std::vector<TPart>& Parts, double Widest, const char* Header, bool Section, TAnchor& Anchor) {
    if (Parts.empty()) return;
    InsertRowsBelow(row, 2);
    WriteCell(row, 2, TVariant(QString::fromUtf8(Header)), 1);
    Anchor.Header = row;
    const double width = SheetCell(Sheet(), row, valueColumn)->ColumnWidth();
    // The labels begin in column 3, so a text that needs n columns takes 3 to n + 2 and the value
    // goes to n + 3. A widest label of 34 over columns of 10 needs 4 columns: labels in 3 to 6,
    // values in 7. A hidden column has width 0 and is counted as 1, which avoids a division by
    // zero.
    const int32_t V = int32_t(std::ceil(Widest / (width > 0 ? width : 1))) + 2 + 1;
    for (const TPart& part : Parts) {
      InsertRowBelow(row);
      // The same text, colon included, that Run measured for the width.
      WriteCell(row, 3, TVariant(part.Line->Name() + u':'));
      WriteCell(row, V, Item.PartValue(part, Section));
    }
    // Each label over the columns up to its value, row by row.
    for (int32_t r = Anchor.Header + 1; r <= row; ++r) {
      // Done after the rows are all in place. With V = 4 the label has column 3 to itself and is
      // not merged.
      if (V - 1 > 3) MergeRange(Sheet(), r, 3, r, V - 1);
      SheetCell(Sheet(), r, 3)->SetHorizontalAlignment(kAlignLeft);
    }
    // The later breakdowns copy exactly these rows and columns. Rows written from here on lie
    // below the section block, so its anchor is not disturbed by the branch block.
    Anchor.Last = row;
    Anchor.LastLabelColumn = V - 1;
    valueColumn = V;
  };
  // Sections come before branches here and in the later breakdowns, since both use the same
  // running row.
  block(FSections, FSectionWidth, "по участкам;", true, FSectionAnchor);
  block(FBranches, FBranchWidth, "по ответвлениям;", false, FBranchAnchor);
}

// Repeats the label blocks of the first breakdown under another characteristic and fills in that
// one's values. With the cell in row 20 and two parts, the caption is copied to row 22 and the
// labels to 23 and 24, where the values go as well.
void TOverheadLinePassport::LaterBreakdown(int32_t Row, const TBreakdown& Item) {
  int32_t row = Row + 1;
  auto block = [&](const std::vector<TPart>& Parts, const TAnchor& Anchor, bool Section) {
    if (Parts.empty()) return;
    int32_t column = Item.FirstColumn;
    ++row;
    // The caption is in column 2 and the names in column 3, which is the "header and labels" form
    // of the copy. Afterwards row is on the first part and column is right of the labels.
    CopyBreakdownLabels(Anchor.Header, 2, Anchor.Last, false, column, row, Anchor.LastLabelColumn);
    for (const TPart& part : Parts) {
      const TVariant value = Item.PartValue(part, Section);
      if (Item.Merged)
        WriteMergedCell(row, column, value, 14);
      else
        WriteCell(row, column, value);
      ++row;
    }
    // The loop ends one row past the last part. The step back is needed so that the row inserted
    // next, which sets the block off from what follows, comes directly below the values.
    --row;
    InsertRowBelow(row);
  };
  block(FSections, FSectionAnchor, true);
  block(FBranches, FBranchAnchor, false);
}

// Writes the line's own value, then the values by sections and branches. A line with neither is
// finished after the first step.
void TOverheadLinePassport::Breakdown(const TBreakdown& Item) {
  const QString name = QString::fromUtf8(Item.Name);
  int32_t row = 0, column = 0;
  // If the name is missing, the anchors stay unset as well, so the next characteristic that is
  // found becomes the one to write the label blocks.
  if (!LocateNamedCell(name, row, column)) return;
  const TVariant value = Item.LineValue(FLine.get());
  if (Item.Merged)
    WriteMergedCell(row, column, value, 14);
  else
    WriteCell(row, column, value);
  if (FSections.empty() && FBranches.empty()) return;
  // No block has been written yet, so this characteristic writes the labels itself. One filled
  // header is enough to go the other way, as the line may have sections without branches or the
  // reverse.
  if (FSectionAnchor.Header == 0 && FBranchAnchor.Header == 0)
    FirstBreakdown(row, column, Item);
  else
    LaterBreakdown(row, Item);
}

void TOverheadLinePassport::TableBreakdown(
    int32_t Row, const TTableBreakdown& Table,
    const std::function<std::pair<TVariant, std::vector<TVariant>>(const TPart&, bool)>& Values) {
  // First the part labels are copied as one block, then a small table is inserted under each of
  // them, which pushes the following labels down. For three values without a header and a label in
  // row 30, the table takes rows 31 to 33 and row ends at 34, the next part's label.
  int32_t row = Row;
  auto block = [&](const std::vector<TPart>& Parts, const TAnchor& Anchor, bool Section) {
    if (Parts.empty()) return;
    int32_t column = 2;
    ++row;
    CopyBreakdownLabels(Anchor.Header, 2, Anchor.Last, false, column, row, Anchor.LastLabelColumn);
    const int32_t partColumn = column;
    for (const TPart& part : Parts) {
      // The first of the pair is a total to write beside the part's name; an empty one leaves that
      // cell alone. The second has the values for the rows of the small table.
      const auto [total, values] = Values(part, Section);
      if (!total.IsEmpty()) WriteCell(row, partColumn, total);
      ++row;
      // Taken afresh for each part, because CopyBreakdownLabels moves it to the value column.
      int32_t tableColumn = Table.Column;
      CopyBreakdownLabels(Table.First, Table.SrcColumn, Table.Last, Table.LabelsOnly, tableColumn, row, Table.LastColumn);
      for (size_t i = 0; i < values.size(); ++i) {
        if (Table.Merged)
          WriteMergedCell(row + int32_t(i), tableColumn, values[i], 14);
        else
          WriteCell(row + int32_t(i), tableColumn, values[i]);
      }
      // Reaches the next part's label only if there are as many values as copied labels. A row
      // added to the template's table therefore needs a value added to the callback too.
      row += int32_t(values.size());
    }
    --row;
    InsertRowBelow(row);
  };
  block(FSections, FSectionAnchor, true);
  block(FBranches, FBranchAnchor, false);
}

// Each row is counted in the total, including one whose type is outside 1 to 6, so the six counts
// may add up to less than the total.
std::array<int32_t, 7> CountSupportTypes(const QString& Sql) {
  std::array<int32_t, 7> counts{};  // [0] the total, [1..6] by type
  ForEachRow(Sql, [&](TADOQuery& q) {
    ++counts[0];
    const int32_t type = q.FieldByName(QStringLiteral("Type")).AsInteger();
    if (type >= 1 && type <= 6) ++counts[size_t(type)];
  });
  return counts;
}

void TOverheadLinePassport::SupportCounts() {
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("SupportCount"), r, c)) return;
  const auto counts = CountSupportTypes(SupportTypesStatement(FLine->Id(), false));
  WriteCell(r, c, TVariant(counts[0]));
  // The counts go to rows r + 2 to r + 7, one column right of the total. Row r + 1 is the header
  // of that list.
  for (int32_t t = 1; t <= 6; ++t) WriteCell(r + 1 + t, c + 1, TVariant(counts[size_t(t)]));
  if (FSections.empty() && FBranches.empty()) return;
  // Rows r + 1 to r + 7 of columns 1 to 4 are the model for each part: a header and six labels,
  // copied from column 3 on. The six values match the six labels, and the total goes beside the
  // part's name.
  TableBreakdown(r + 8, {r + 1, 1, r + 7, false, 3, 4, false}, [](const TPart& Part, bool Section) {
    const auto n = CountSupportTypes(SupportTypesStatement(Part.ID, Section));
    std::vector<TVariant> values;
    for (int32_t t = 1; t <= 6; ++t) values.emplace_back(n[size_t(t)]);
    return std::make_pair(TVariant(n[0]), values);
  });
}

void TOverheadLinePassport::SupportImages() {
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("SupportImages"), r, c)) return;
  // Kinds of support that were already dealt with. The rows come sorted by the support's code, so
  // the first support of a kind stands for all of that kind.
  QList<int32_t> types;
  IPowerInfoSystem* info = FFrame.Info();
  // One support of each kind is loaded and asked for its drawing.
  ForEachRow(QStringLiteral("SELECT Код_опоры as ID, Код_вида_опоры as Kind FROM Опора WHERE Код_опоры IN (") +
                 LineSupportsSubquery(FLine->Id()) + QStringLiteral(")") + CR + QStringLiteral("ORDER BY Код_опоры"),
             [&](TADOQuery& q) {
    const int32_t kind = q.FieldByName(QStringLiteral("Kind")).AsInteger();
    if (types.contains(kind)) return;
    // Noted before the object is loaded, so a kind whose first support cannot be loaded is not
    // tried again with the next one.
    types << kind;
    ComPtr<IPowerObject> object = info->ObjectByID(q.FieldByName(QStringLiteral("ID")).AsInteger());
    ComPtr<IPowerSupport> support = object ? object.As<IPowerSupport>() : nullptr;
    if (!support) return;
    // The file exists just to provide a unique name. It is opened to be created and closed again
    // so that SaveDrawing can write to it by name; the object removes it when the row is done.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/SupportImageXXXXXX.tmp"));
    if (file.open()) {
      file.close();
      if (support->SaveDrawing(file.fileName())) WriteCell(r + 7, c, TVariant(support->SupportType().Description));
    }
  });
}

void TOverheadLinePassport::Wires() {
  double wireSpace = 0, strutSpace = 0;
  // Stays at 1 if no piece of the line has wire parameters: the MAX over no rows is null and is
  // not taken over. The passport then describes a line with single wires.
  int32_t wires = 1;
  ForEachRow(QStringLiteral("SELECT MAX(Расстояние_между_проводами) as WireSpace, MAX(Расстояние_между_распорками) as "
                            "StrutSpace") +
                 CR + QStringLiteral("FROM Пролет WHERE ") + OwnedBy(QStringLiteral("Код_пролета"), FLine->Id()),
             [&](TADOQuery& q) {
               wireSpace = q.FieldByName(QStringLiteral("WireSpace")).AsFloat();
               strutSpace = q.FieldByName(QStringLiteral("StrutSpace")).AsFloat();
             });
  ForEachRow(QStringLiteral("SELECT MAX(Количество_проводов) as WireCount") + CR + QStringLiteral("FROM Отрезок_ВЛЭП") + CR +
                 QStringLiteral("INNER JOIN Спр_парам_проводов Спр ON Спр.Код_параметра_провода = "
                                "Отрезок_ВЛЭП.Код_параметра_провода") +
                 CR + QStringLiteral("WHERE ") + OwnedBy(QStringLiteral("Код_отрезка"), FLine->Id()),
             [&](TADOQuery& q) {
               if (!q.FieldByName(QStringLiteral("WireCount")).IsNull())
                 wires = q.FieldByName(QStringLiteral("WireCount")).AsInteger();
             });
  WriteNamedValue(QStringLiteral("WireCount"), TVariant(wires));
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("WireSpace"), r, c)) return;
  // One wire per phase: no split-phase spacings.
  if (wires == 1) {
    // The return after the deletion is essential: the rows of the spacings are gone, and looking
    // up a name that was in them would mark the passport as failed.
    DeleteRows(r, 4);
    return;
  }
  WriteNamedValue(QStringLiteral("WireSpace"), TVariant(wireSpace));
  WriteNamedValue(QStringLiteral("StrutSpace"), TVariant(strutSpace));
}

// Singles, doubles and triples among the insulators of the supports that
// the statement lists (column ID), by the fastening's text: one statement,
// not a load of every support and insulator.
QString CarrierTextOf(const QString& Supports) {
  // Supports has to be a statement with a column ID and without ORDER BY, as it becomes a derived
  // table. The rows are insulator records, so one record counts once however many strings it
  // describes.
  int32_t singles = 0, doubles = 0, triples = 0;
  ForEachRow(QStringLiteral("SELECT Справочник.Описание as D FROM Изолятор") + CR +
                 QStringLiteral("INNER JOIN Справочник_крепления_проводов Справочник ON Справочник.Код_крепления_провода = "
                                "Изолятор.Код_крепления_провода") +
                 CR + QStringLiteral("WHERE Изолятор.Код_объекта IN (SELECT ID FROM (") + Supports +
                 QStringLiteral(") Опоры)"),
             [&](TADOQuery& q) {
               // Lower case makes the search independent of how the dictionary writes the words.
               // The first match decides, so a description is counted once at most; one with none
               // of the words is not counted.
               const QString text = q.Fields(0).AsString().toLower();
               if (text.contains(QStringLiteral("одно")))
                 ++singles;
               else if (text.contains(QStringLiteral("двух")))
                 ++doubles;
               else if (text.contains(QStringLiteral("трех")) || text.contains(QStringLiteral("трёх")))
                 ++triples;
             });
  return CarrierText(singles, doubles, triples);
}

void TOverheadLinePassport::Carriers() {
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("CarrierType"), r, c)) return;
  // Row r takes all supports and row r + 1 the supports of crossing spans, which are thus counted
  // in both.
  WriteCell(r, c, TVariant(CarrierTextOf(SupportIDsStatement(FLine->Id(), false))));
  WriteCell(r + 1, c, TVariant(CarrierTextOf(CrossingSupportsStatement(FLine->Id(), false))));
  if (FSections.empty() && FBranches.empty()) return;
  // The two label rows serve as the model for the parts, without a header. They are copied from
  // column 4 and cover 4 and 5, so the values begin in column 6 and are merged up to 14. There is
  // no total, hence the empty variant.
  TableBreakdown(r + 2, {r, 2, r + 1, true, 4, 3, true}, [](const TPart& Part, bool Section) {
    return std::make_pair(TVariant(), std::vector<TVariant>{
                                          TVariant(CarrierTextOf(SupportIDsStatement(Part.ID, Section))),
                                          TVariant(CarrierTextOf(CrossingSupportsStatement(Part.ID, Section)))});
  });
}

void TOverheadLinePassport::BranchTable() {
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("Branches"), r, c)) return;
  // A line without branches loses the whole block, heading included, instead of showing an empty
  // table.
  if (FBranches.empty()) {
    DeleteRows(r, 4);
    return;
  }
  int32_t row = r + 2;
  for (const TPart& branch : FBranches) {
    InsertRowBelow(row);
    WriteMergedCell(row, 2, TVariant(branch.Line->Name()), 7);
    WriteMergedCell(row, 8, TVariant(branch.Line->Length()), 9);
    QString support;
    // A branch can match several rows, when more than one of its spans or the line's spans meet at
    // the support. The first name that is not empty is kept; if there is none, the cell stays
    // blank.
    ForEachRow(BranchSupportStatement(FLine->Id(), branch.ID), [&](TADOQuery& q) {
      if (support.isEmpty()) support = q.FieldByName(QStringLiteral("Name")).AsString();
    });
    WriteMergedCell(row, 10, TVariant(support), 14);
  }
  // Drawn after the loop, when the last row is known.
  SetBlockBorders(Sheet(), r + 2, 2, row, 14, 1, false);
}

void TOverheadLinePassport::SpanLengths() {
  int32_t r = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("SpanLength"), r, c)) return;
  WriteCell(r, c, TVariant(FLine->LengthWeight()));
  WriteCell(r + 1, c, TVariant(FLine->LengthWind()));
  WriteCell(r + 2, c, TVariant(FLine->LengthOverall()));
  if (FSections.empty() && FBranches.empty()) return;
  // The three rows just written are the model: labels from column 4, values in the column after
  // them. The parts' lengths come from objects that Run has recomputed, so Section is not needed
  // here.
  TableBreakdown(r + 3, {r, 2, r + 2, true, 4, 4, false}, [](const TPart& Part, bool) {
    return std::make_pair(TVariant(), std::vector<TVariant>{TVariant(Part.Line->LengthWeight()),
                                                            TVariant(Part.Line->LengthWind()),
                                                            TVariant(Part.Line->LengthOverall())});
  });
}

// ---- sheet 2 ----

// A table of groups of consecutive rows with equal keys under its header
// row; three rows go at h - 2 when no group was written. The rows' fields
// by name: Num, D, W, C.
int32_t TOverheadLinePassport::GroupedTable(const char* Name, const QString& Sql,
                                            const std::function<QString(TADOQuery&)>& Key,
                                            const std::function<void(int32_t, const std::vector<QStringList>&)>& Write) {
  int32_t h = 0, c = 0;
  if (!LocateNamedCell(QString::fromUtf8(Name), h, c)) return 0;
  // The rows are read completely before the sheet is changed. A new group begins when the key
  // differs from the previous row's, so the statement has to sort by the key: unsorted rows A, B,
  // A would give three groups.
  std::vector<std::pair<QString, std::vector<QStringList>>> groups;
  ForEachRow(Sql, [&](TADOQuery& q) {
    const QString key = Key(q);
    if (groups.empty() || groups.back().first != key) groups.emplace_back(key, std::vector<QStringList>{});
    QStringList fields;
    // The fields are copied as text in the statement's order, because the query is closed by the
    // time Write runs. Write finds them by position.
    for (int32_t i = 0; i < q.FieldCount(); ++i) fields << q.Fields(i).AsString();
    groups.back().second.push_back(fields);
  });
  int32_t row = h;
  for (const auto& group : groups) {
    // Each group takes one row below the previous one, so the table keeps the order of the
    // statement.
    InsertRowBelow(row);
    Write(row, group.second);
  }
  if (groups.empty())
    DeleteRows(h - 2, 3);
  else
    SetBlockBorders(Sheet(), h, c, row, 14, 1, false);
  return int32_t(groups.size());
}

QString SubtypeCaption(int32_t Subtype) {
  // The order follows the type numbers from 1, the same numbers that CountSupportTypes counts. The
  // range is tested first, since an index outside the array would read foreign memory.
  static const char* const captions[] = {"промежуточные", "промежуточно-угловые", "анкерные", "анкерно-угловые",
                                         "транспозиционные", "специальные"};
  return Subtype >= 1 && Subtype <= 6 ? QString::fromUtf8(captions[Subtype - 1]) : QStringLiteral("неизвестного подтипа");
}

// The second of a group's rows' fields, joined with "; ".
QString JoinedField(const std::vector<QStringList>& Group, int32_t Field) {
  QStringList items;
  // value gives an empty text for a field number out of range, where operator[] would not be
  // allowed.
  for (const QStringList& fields : Group) items << fields.value(Field);
  return items.join(QStringLiteral("; "));
}

bool TOverheadLinePassport::Fittings() {
  // Kod, Type, D, C by purpose code.
  std::map<int32_t, std::vector<std::pair<QString, QString>>> byPurpose;
  ForEachRow(FittingsStatement(FLine->Id()), [&](TADOQuery& q) {
    byPurpose[q.FieldByName(QStringLiteral("Kod")).AsInteger()].emplace_back(
        q.FieldByName(QStringLiteral("D")).AsString(), q.FieldByName(QStringLiteral("C")).AsString());
  });
  // Subtitles 1 and 2 under the first title, 3 to 8 under the second;
  // purpose 8 has no subtitle, 9 is listed under subtitle 8.
  const std::vector<std::pair<const char*, std::vector<std::pair<int32_t, int32_t>>>> groups{
      {"Title1", {{1, 1}, {2, 2}}}, {"Title2", {{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 9}}}};
  // Tells the caller whether a fitting was written at all, which decides about the heading shared
  // with the dampers.
  bool any = false;
  for (const auto& [title, subtitles] : groups) {
    bool written = false;
    for (const auto& [subtitle, purpose] : subtitles) {
      int32_t row = 0, c = 0;
      // Looked up in each pass, because the rows inserted or deleted for the previous subtitle
      // have moved this one.
      if (!LocateNamedCell(QStringLiteral("SubTitle%1").arg(subtitle), row, c)) continue;
      const auto it = byPurpose.find(purpose);
      // A subtitle with nothing below it is removed. Its purpose counts as absent even if the
      // fittings have other purposes.
      if (it == byPurpose.end()) {
        DeleteRows(row, 1);
        continue;
      }
      for (const auto& [d, count] : it->second) {
        InsertRowBelow(row);
        WriteMergedCell(row, 1, TVariant(d), 4);
        WriteMergedCell(row, 5, TVariant(count), 6);
      }
      written = true;
    }
    int32_t t = 0, c = 0;
    // The title is removed after its subtitles have been, and just if none of them had a row.
    if (!written && LocateNamedCell(QString::fromUtf8(title), t, c)) DeleteRows(t, 3);
    any = any || written;
  }
  return any;
}

bool TOverheadLinePassport::Dampers() {
  int32_t t = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("Title3"), t, c)) return false;
  std::vector<std::array<int32_t, 2>> spans;
  ForEachRow(ChainSpansStatement(FLine->Id()), [&](TADOQuery& q) {
    spans.push_back({q.FieldByName(QStringLiteral("Supp1")).AsInteger(), q.FieldByName(QStringLiteral("Supp2")).AsInteger()});
  });
  // The order along the line decides which supports are neighbours; their codes or names would not
  // tell. A support that the chain does not contain is not listed.
  const std::vector<int32_t> chain = SupportChain(spans);
  struct TPlacement {
    QString Name, D;
    int32_t C;
  };
  // Keyed by type and support, so that the walk along the chain can ask for each type whether a
  // support carries it.
  std::map<std::pair<int32_t, int32_t>, TPlacement> placements;  // (type, support)
  std::vector<int32_t> types;
  ForEachRow(DamperPlacementStatement(FLine->Id()), [&](TADOQuery& q) {
    const int32_t type = q.FieldByName(QStringLiteral("TypeID")).AsInteger();
    // Comparing with the last type is enough to avoid repeats, because the statement sorts by
    // type.
    if (types.empty() || types.back() != type) types.push_back(type);
    placements[{type, q.FieldByName(QStringLiteral("SuppID")).AsInteger()}] = {
        q.FieldByName(QStringLiteral("SuppName")).AsString(), q.FieldByName(QStringLiteral("D")).AsString(),
        q.FieldByName(QStringLiteral("C")).AsInteger()};
  });
  int32_t row = t + 1;
  bool written = false;
  for (int32_t type : types) {
    // Runs of supports at consecutive places of the chain.
    QString d, first, last;
    // The start value -2 keeps the first place, 0, from looking like a continuation of a run. The
    // flush this causes writes nothing, as count is still 0.
    int32_t sum = 0, previous = -2, count = 0;
    // Writes the run collected so far as one row and resets the counters. One support gives "A; ",
    // several give "A - C; " with the first and last name and the sum of their dampers.
    auto flush = [&] {
      if (count == 0) return;
      InsertRowBelow(row);
      WriteMergedCell(row, 1, TVariant(d), 4);
      WriteMergedCell(row, 5, TVariant(sum), 6);
      WriteMergedCell(row, 7, TVariant(first + (count > 1 ? QStringLiteral(" - ") + last : QString()) + QStringLiteral("; ")),
                      14);
      written = true;
      count = 0;
      sum = 0;
    };
    for (size_t i = 0; i < chain.size(); ++i) {
      const auto it = placements.find({type, chain[i]});
      if (it == placements.end()) continue;
      // A gap in the places ends a run. With dampers at the places 0, 1 and 3, the run of 0 and 1
      // is written when 3 is met, and 3 begins a new one.
      if (int32_t(i) != previous + 1) flush();
      if (count == 0) first = it->second.Name;
      d = it->second.D;
      last = it->second.Name;
      sum += it->second.C;
      ++count;
      previous = int32_t(i);
    }
    // The last run has no gap after it to trigger the flush, so it is written here, before the
    // variables of this type go away.
    flush();
  }
  if (!written) DeleteRows(t, 2);
  return written;
}

void TOverheadLinePassport::Insulators() {
  std::map<int32_t, std::vector<std::array<TVariant, 3>>> groups;
  ForEachRow(InsulatorsStatement(FLine->Id()), [&](TADOQuery& q) {
    const int32_t type = q.FieldByName(QStringLiteral("TypeID")).AsInteger();
    // Type 0 is an insulator whose fastening fits none of the template's three blocks; it is left
    // out.
    if (type < 1 || type > 3) return;
    groups[type].push_back({TVariant(q.FieldByName(QStringLiteral("D")).AsString()),
                            q.FieldByName(QStringLiteral("C")).AsVariant(), q.FieldByName(QStringLiteral("Total")).AsVariant()});
  });
  bool written = false;
  for (int32_t i = 1; i <= 3; ++i) {
    int32_t g = 0, c = 0;
    if (!LocateNamedCell(QStringLiteral("Insul%1").arg(i), g, c)) continue;
    const auto it = groups.find(i);
    // An empty block is removed with its own heading rows; the other blocks are looked up by name
    // and so are not affected by the shift.
    if (it == groups.end()) {
      DeleteRows(g, 2);
      continue;
    }
    // The data begin below the two heading rows, g and g + 1.
    int32_t row = g + 1;
    for (const auto& values : it->second) {
      InsertRowBelow(row);
      WriteMergedCell(row, 1, values[0], 4);
      WriteMergedCell(row, 5, values[1], 8);
      WriteMergedCell(row, 9, values[2], 11);
    }
    written = true;
  }
  int32_t r = 0, c = 0;
  // The common heading goes when all three blocks are empty, after the blocks themselves are gone.
  if (!written && LocateNamedCell(QStringLiteral("Insulators"), r, c)) DeleteRows(r, 3);
}

void TOverheadLinePassport::Rope() {
  int32_t p = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("Rope"), p, c)) return;
  const QString names =
      Joined(RopeSupportsStatement(FLine->Id()), [](TADOQuery& q) { return q.FieldByName(QStringLiteral("Name")).AsString(); });
  // An empty text means that no support is at the end of a rope, and the whole rope block is
  // removed.
  if (names.isEmpty())
    DeleteRows(p, 8);
  else
    WriteCell(p + 2, 2, TVariant(names));
}

void TOverheadLinePassport::Dischargers() {
  int32_t h = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("Dischargers"), h, c)) return;
  int32_t row = h + 1;
  int32_t groupFirst = 0, support = 0;
  auto mergeGroup = [&] {
    if (groupFirst == 0 || row <= groupFirst) return;
    for (const auto& [from, to] : {std::pair{1, 3}, {8, 9}, {10, 11}, {12, 14}})
      MergeAndAlignRange(Sheet(), groupFirst, from, row, to, true, 0);
  };
  ForEachRow(DischargersStatement(FLine->Id()), [&](TADOQuery& q) {
    const int32_t id = q.FieldByName(QStringLiteral("SuppID")).AsInteger();
    InsertRowBelow(row);
    if (id != support) {
      mergeGroup();
      groupFirst = row;
      support = id;
      WriteMergedCell(row, 1, TVariant(q.FieldByName(QStringLiteral("SuppName")).AsString()), 3);
      // The gap's size and number are shown when there is at least one gap; otherwise both cells
      // are left blank, so that no zero appears.
      const bool gaps = q.FieldByName(QStringLiteral("GapCount")).AsInteger() >= 1;
      WriteMergedCell(row, 8, gaps ? q.FieldByName(QStringLiteral("GapValue")).AsVariant() : TVariant(), 9);
      WriteMergedCell(row, 10, gaps ? q.FieldByName(QStringLiteral("GapCount")).AsVariant() : TVariant(), 11);
      WriteMergedCell(row, 12, q.FieldByName(QStringLiteral("Resist")).AsVariant(), 14);
    }
    // A support can be listed for its gaps or its resistance alone. Its discharger type is then
    // null, and the count, which would be 0, is not written.
    const bool typed = !q.FieldByName(QStringLiteral("DischargerType")).IsNull();
    WriteMergedCell(row, 4, typed ? TVariant(q.FieldByName(QStringLiteral("DischargerType")).AsString()) : TVariant(), 6);
    if (typed) WriteCell(row, 7, q.FieldByName(QStringLiteral("DischargerCount")).AsVariant());
  });
  // Still 0 if no row came, since sheet rows count from 1; the heading is then removed.
  if (groupFirst == 0) {
    DeleteRows(h, 2);
  } else {
    mergeGroup();
    SetBlockBorders(Sheet(), h, 1, row, 14, 2, false);
  }
  int32_t p = 0;
  // This name is optional. Testing with FindNamedRange first matters, because LocateNamedCell
  // would mark the passport as failed for a template without it.
  if (FindNamedRange(Sheet(), QStringLiteral("Protection")) && LocateNamedCell(QStringLiteral("Protection"), p, c))
    DeleteRows(p, 1);
}

void TOverheadLinePassport::Transitions() {
  int32_t x = 0, c = 0;
  if (!LocateNamedCell(QStringLiteral("Transitions"), x, c)) return;
  // The data follow the heading, which takes the rows x to x + 3; the border at the end begins
  // with x + 2 and so includes the column captions.
  int32_t row = x + 3;
  bool written = false;
  ForEachRow(TransitionsStatement(FLine->Id()), [&](TADOQuery& q) {
    InsertRowBelow(row);
    WriteMergedCell(row, 1, TVariant(q.FieldByName(QStringLiteral("Name")).AsString()), 3);
    WriteMergedCell(row, 4, TVariant(q.FieldByName(QStringLiteral("Trans")).AsString()), 6);
    WriteMergedCell(row, 7, TVariant(q.FieldByName(QStringLiteral("Size1")).AsString()), 8);
    const QString s1 = q.FieldByName(QStringLiteral("Supp1")).AsString(), s2 = q.FieldByName(QStringLiteral("Supp2")).AsString();
    // The comma is put in when both names are known. With one support missing, joining the two
    // texts gives just the other name.
    WriteMergedCell(row, 9, TVariant(!s1.isEmpty() && !s2.isEmpty() ? s1 + QStringLiteral(", ") + s2 : s1 + s2), 12);
    // Adding the two flags gives 0, 1 or 2 anchor supports, which picks the wording below
    // whichever end the anchor is at.
    const int32_t anchors = int32_t(q.FieldByName(QStringLiteral("IsAn1")).AsBoolean()) +
                            int32_t(q.FieldByName(QStringLiteral("IsAn2")).AsBoolean());
    WriteMergedCell(row, 13,
                    TVariant(anchors == 2   ? QStringLiteral("на двух анкерных")
                             : anchors == 1 ? QStringLiteral("на одной анкерной")
                                            : QStringLiteral("на двух неанкерных")),
                    14);
    written = true;
  });
  if (written)
    SetBlockBorders(Sheet(), x + 2, c, row, 14, 2, false);
  else
    DeleteRows(x, 4);
}

void TOverheadLinePassport::FillEquipment() {
  const int32_t line = FLine->Id();
  GroupedTable(
      "Supports", SupportsTableStatement(line),
      [](TADOQuery& q) {
        // Type and subtype together make the key, in the order the statement sorts by. The
        // semicolon keeps the pairs apart: without it 1 and 12 would look the same as 11 and 2.
        return q.FieldByName(QStringLiteral("Type")).AsString() + u';' + q.FieldByName(QStringLiteral("Subtype")).AsString();
      },
      [&](int32_t Row, const std::vector<QStringList>& Group) {
        // Fields: Код_опоры, Num, Type, D, Subtype, W.
        WriteMergedCell(Row, 1, TVariant(SubtypeCaption(Group.front().value(4).toInt())), 4);
        WriteMergedCell(Row, 5, TVariant(Group.front().value(3)), 7);
        // An unknown weight stays blank; converting the empty text would print 0.
        WriteCell(Row, 8, Group.front().value(5).isEmpty() ? TVariant() : TVariant(Group.front().value(5).toDouble()));
        // The statement gives one row per support, so the size of the group is the number of
        // supports.
        WriteMergedCell(Row, 9, TVariant(int32_t(Group.size())), 10);
        WriteMergedCell(Row, 11, TVariant(JoinedField(Group, 1)), 14);
      });
  GroupedTable(
      "Basis", BasisStatement(line), [](TADOQuery& q) { return q.FieldByName(QStringLiteral("Type")).AsString(); },
      [&](int32_t Row, const std::vector<QStringList>& Group) {
        // Fields: Код_опоры, Num, Type, D, C.
        int32_t posts = 0;
        // The posts are summed over the supports of the group; an empty field converts to 0 and
        // adds nothing.
        for (const QStringList& f : Group) posts += f.value(4).toInt();
        WriteMergedCell(Row, 1, TVariant(Group.front().value(3)), 4);
        WriteMergedCell(Row, 5, TVariant(posts), 6);
        WriteMergedCell(Row, 7, TVariant(JoinedField(Group, 1)), 14);
      });
  // Both calls are made before the test and not inside it, because each also removes its own empty
  // headings. In a condition with && the second would be skipped whenever the first had written
  // something.
  const bool fittings = Fittings();
  const bool dampers = Dampers();
  int32_t a = 0, c = 0;
  if (!fittings && !dampers && LocateNamedCell(QStringLiteral("Armature"), a, c)) DeleteRows(a, 2);
  Insulators();
  Rope();
  Dischargers();
  Transitions();
}

// ---- sheet 3 ----

// The date part of a date-time field; empty for none.
TVariant DateOf(const TField& Field) {
  // The spreadsheet stores the time as the fraction of a day, so rounding down leaves the day:
  // 45000.75 becomes 45000. Null and zero both mean that no date was entered, and the callers put
  // a wording in place of the empty value.
  if (Field.IsNull() || Field.AsFloat() == 0) return TVariant();
  return TVariant::Date(std::floor(Field.AsFloat()));
}

void TOverheadLinePassport::FillDefectsAndWorks() {
  const int32_t line = FLine->Id();
  // The index is the Group number that GroupObjects understands, so the order must not change. The
  // works and operations tables use the same names with 1 and 2 added.
  static const char* const groups[] = {"Line", "Support", "Span"};
  int32_t lastDefect = 0;
  for (int32_t g = 0; g < 3; ++g) {
    int32_t row = 0, c = 0;
    if (!LocateNamedCell(QString::fromUtf8(groups[g]), row, c)) continue;
    // Restarts for each group, so the defects are numbered from 1 under each heading.
    int32_t n = 0;
    ForEachRow(DefectsStatement(g, line), [&](TADOQuery& q) {
      InsertRowBelow(row);
      WriteCell(row, 1, TVariant(++n));
      WriteMergedCell(row, 2, DateOf(q.FieldByName(QStringLiteral("BData"))), 3);
      WriteCell(row, 4, TVariant(q.FieldByName(QStringLiteral("D")).AsString()));
      // A defect type without a unit is not measurable, so its quantity is replaced by a wording
      // and not printed as a bare number.
      const TField& unit = q.FieldByName(QStringLiteral("Unit"));
      WriteMergedCell(row, 5,
                      TVariant(unit.IsNull() ? QStringLiteral("не оценивается")
                                             : GeneralNumber(q.FieldByName(QStringLiteral("Count")).AsFloat()) + u' ' +
                                                   unit.AsString()),
                      6);
      const TVariant deadline = DateOf(q.FieldByName(QStringLiteral("Deadline")));
      WriteMergedCell(row, 7, deadline.IsEmpty() ? TVariant(QStringLiteral("не установлен")) : deadline, 8);
      const TVariant removed = DateOf(q.FieldByName(QStringLiteral("EData")));
      WriteMergedCell(row, 9, removed.IsEmpty() ? TVariant(QStringLiteral("не устранена")) : removed, 10);
      for (int32_t column : {1, 4}) SheetCell(Sheet(), row, column)->SetVerticalAlignment(-4108);
      // Fits the height of the row after its texts are written, so that a long description is
      // visible in full.
      Sheet()->Rows()->Item(row)->AutoFit();
    });
    if (n == 0) {
      InsertRowBelow(row);
      WriteMergedCell(row, 1, TVariant(QStringLiteral("неисправностей не зафиксировано")), 10);
    }
    // Overwritten by each group. After the loop it is the last row of the last group found, where
    // the border ends.
    lastDefect = row;
  }
  int32_t d = 0, c = 0;
  // Optional like the other headings tested this way: a template without the name gets no border
  // and is not marked as failed.
  if (FindNamedRange(Sheet(), QStringLiteral("Defect")) && LocateNamedCell(QStringLiteral("Defect"), d, c))
    SetBlockBorders(Sheet(), d + 2, 1, lastDefect, 10, 1, false);

  int32_t lastWork = 0, lastOperation = 0;
  for (int32_t g = 0; g < 3; ++g) {
    const QString group = QString::fromUtf8(groups[g]);
    int32_t w = 0, o = 0;
    // Both tables of a group are needed, since the operations refer to the numbers of the works.
    // The rows are found anew for each group, after the shifts of the previous one.
    if (!LocateNamedCell(group + u'1', w, c) || !LocateNamedCell(group + u'2', o, c)) continue;
    // work is the WorkID of the previous row and shows where the next work begins; works and
    // operations are the running numbers within the group.
    int32_t works = 0, operations = 0, work = 0;
    ForEachRow(WorksStatement(g, line), [&](TADOQuery& q) {
      const int32_t id = q.FieldByName(QStringLiteral("WorkID")).AsInteger();
      // The work is written at the first of its rows; the following rows add just their
      // operations.
      if (id != work) {
        work = id;
        InsertRowBelow(w);
        // The operations table is lower on the same sheet, so o has to follow each row inserted
        // above it. Without this step the next operation would be written one row too high.
        ++o;  // the operations table moves down
        WriteCell(w, 1, TVariant(++works));
        WriteMergedCell(w, 2, DateOf(q.FieldByName(QStringLiteral("BData"))), 3);
        WriteCell(w, 4, TVariant(q.FieldByName(QStringLiteral("WorkD")).AsString()));
        const TVariant end = DateOf(q.FieldByName(QStringLiteral("EData")));
        WriteMergedCell(w, 5, end.IsEmpty() ? TVariant(QStringLiteral("не окончено")) : end, 6);
        for (int32_t column : {1, 4}) SheetCell(Sheet(), w, column)->SetVerticalAlignment(-4108);
        Sheet()->Rows()->Item(w)->AutoFit();
      }
      // The work had no operations and came as a single row from the outer join; the work itself
      // has been written already.
      if (q.FieldByName(QStringLiteral("OpD")).IsNull()) return;
      InsertRowBelow(o);
      WriteCell(o, 1, TVariant(++operations));
      // Refers to the number in the works table above. If work 2 has two operations, both rows
      // show 2 in this column.
      WriteMergedCell(o, 2, TVariant(works), 3);
      WriteCell(o, 4, TVariant(q.FieldByName(QStringLiteral("OpD")).AsString()));
      WriteMergedCell(o, 5, q.FieldByName(QStringLiteral("ManHour")).AsVariant(), 6);
      for (int32_t column : {1, 4}) SheetCell(Sheet(), o, column)->SetVerticalAlignment(-4108);
      Sheet()->Rows()->Item(o)->AutoFit();
    });
    if (works == 0) {
      InsertRowBelow(w);
      // The row with the wording is also inserted above the operations table and shifts it like
      // the others.
      ++o;
      WriteMergedCell(w, 1, TVariant(QStringLiteral("Работ не зафиксировано")), 10);
    }
    if (operations == 0) {
      InsertRowBelow(o);
      WriteMergedCell(o, 1, TVariant(QStringLiteral("Операций не зафиксировано")), 10);
    }
    // Valid when the loop is over, because the last group is the lowest in each table and no later
    // insertion moves it.
    lastWork = w;
    lastOperation = o;
  }
  int32_t e = 0, k = 0;
  if (FindNamedRange(Sheet(), QStringLiteral("Event")) && LocateNamedCell(QStringLiteral("Event"), e, c))
    SetBlockBorders(Sheet(), e + 2, 1, lastWork, 10, 1, false);
  if (FindNamedRange(Sheet(), QStringLiteral("Work")) && LocateNamedCell(QStringLiteral("Work"), k, c))
    SetBlockBorders(Sheet(), k + 2, 1, lastOperation, 10, 2, false);
}

QString Climate(IPowerLine* Line) {
  return QStringLiteral("категория ") + QString::number(Line->WindConditions()) +
         QStringLiteral(" по ветру; категория ") + QString::number(Line->IceConditions()) +
         QStringLiteral(" по гололеду");
}

void TOverheadLinePassport::FillCharacteristics() {
  const int32_t lineID = FLine->Id();
  WriteNamedValue(QStringLiteral("Unom"), TVariant(FLine->UnomValue()));
  // The second name is added after a comma if there is one, so an empty one leaves no trailing
  // comma.
  const QString alternative = FLine->AlternativeName();
  WriteNamedValue(QStringLiteral("LineName"),
                  TVariant(alternative.isEmpty() ? FLine->Name() : FLine->Name() + QStringLiteral(", ") + alternative));

  // The children's years of putting into service, read once.
  std::map<int32_t, double> childYears;
  ForEachRow(ChildOperationYearsStatement(lineID), [&](TADOQuery& q) {
    if (!q.FieldByName(QStringLiteral("Дата_окончания")).IsNull())
      childYears[q.FieldByName(QStringLiteral("ID")).AsInteger()] = q.FieldByName(QStringLiteral("Дата_окончания")).AsFloat();
  });
  // Wraps a text as a variant. WriteCell recognises it as a string and stores it with the
  // apostrophe.
  auto text = [](const QString& Value) { return TVariant(Value); };
  // The first entry found in the template writes the label blocks that the others copy, so this
  // list has to come before the remaining breakdowns. The lists and calls below follow the sheet
  // from top to bottom to keep the anchors valid.
  const std::vector<TBreakdown> first{
      {"BuildYear", [](IPowerLine* L) { return YearOf(L->GetCreationDate().Value); },
       [](const TPart& P, bool) { return YearOf(P.Line->GetCreationDate().Value); }},
      {"OperationYear",
       [&](IPowerLine* L) {
         TVariant year;
         ForEachRow(OperationYearStatement(L->Id()), [&](TADOQuery& q) {
           if (!q.Fields(0).IsNull()) year = YearOf(q.Fields(0).AsFloat());
         });
         return year;
       },
       [&](const TPart& P, bool) {
         // A part without a recorded year stays blank; operator[] would have added a zero entry
         // for it.
         const auto it = childYears.find(P.ID);
         return it == childYears.end() ? TVariant() : YearOf(it->second);
       }},
  };
  for (const TBreakdown& item : first) Breakdown(item);
  WriteNamedValue(QStringLiteral("InventoryNumber"), TVariant(FLine->InventoryNumber()));
  // The last two values given for "Length" are Merged = false and FirstColumn = 3: its labels are
  // copied one column further right, and so its values move one column as well.
  const std::vector<TBreakdown> values{
      {"Cost", [](IPowerLine* L) { return TVariant(L->BalanceValue()); },
       [](const TPart& P, bool) { return TVariant(P.Line->BalanceValue()); }},
      {"Length", [](IPowerLine* L) { return TVariant(L->Length()); },
       [](const TPart& P, bool) { return TVariant(P.Line->Length()); }, false, 3},
  };
  for (const TBreakdown& item : values) Breakdown(item);
  SupportCounts();
  SupportImages();
  Wires();
  // The final true has the text merged up to column 14, as a list of wire types can be long; the
  // same holds for the ropes and the conditions.
  Breakdown({"WireModel", [&](IPowerLine* L) { return text(GradeText(WireModelStatement(L->Id(), false))); },
             [&](const TPart& P, bool Section) { return text(GradeText(WireModelStatement(P.ID, Section))); }, true});
  Carriers();
  const std::vector<TBreakdown> ropes{
      {"RopeModel", [&](IPowerLine* L) { return text(GradeText(RopeModelStatement(L->Id(), false))); },
       [&](const TPart& P, bool Section) { return text(GradeText(RopeModelStatement(P.ID, Section))); }, true},
      {"RopeFastening", [&](IPowerLine* L) { return text(FasteningText(RopeFasteningStatement(L->Id(), false))); },
       [&](const TPart& P, bool Section) { return text(FasteningText(RopeFasteningStatement(P.ID, Section))); }, true},
  };
  for (const TBreakdown& item : ropes) Breakdown(item);
  BranchTable();
  SpanLengths();
  // Shared by the line and its parts, which differ just in the ID and the ownership rule.
  auto stayRopes = [](int32_t ID, bool Section) {
    return TVariant(Joined(StayRopeStatement(ID, Section), [](TADOQuery& q) { return q.FieldByName(QStringLiteral("D")).AsString(); }));
  };
  const std::vector<TBreakdown> last{
      {"ClimaticConditions", [&](IPowerLine* L) { return text(Climate(L)); },
       [&](const TPart& P, bool) { return text(Climate(P.Line.get())); }, true},
      {"SpecialConditions", [&](IPowerLine* L) { return text(L->SpecialConditions()); },
       [&](const TPart& P, bool) { return text(P.Line->SpecialConditions()); }, true},
      {"StayRopeTypes", [&](IPowerLine* L) { return stayRopes(L->Id(), false); },
       [&](const TPart& P, bool Section) { return stayRopes(P.ID, Section); }, true},
  };
  for (const TBreakdown& item : last) Breakdown(item);
}

void TOverheadLinePassport::Run() {
  IPowerObject* line = FLine.get();
  // Branches are told from sections by type: a child of the line's own type is a branch, and a
  // child of type potLineSegment is a section. A child that does not offer IPowerLine is passed
  // over.
  const PowerObjectTypesConstants branchType = line->ObjectTypeID();
  for (const auto& child : passport::Children(line, potLineSegment))
    if (ComPtr<IPowerLine> section = child.As<IPowerLine>()) {
      // The lengths and other computed values of a part are read later from this object, so they
      // have to be recomputed before a sheet is filled.
      section->RecomputeParams();
      FSections.push_back({section, section->Id()});
    }
  for (const auto& child : passport::Children(line, branchType))
    if (ComPtr<IPowerLine> branch = child.As<IPowerLine>()) {
      branch->RecomputeParams();
      FBranches.push_back({branch, branch->Id()});
    }
  if (!TakeSheet(1)) return;
  // The label texts can be measured just after TakeSheet(1), since the measuring uses a cell of
  // that sheet. The colon belongs to the text, as it is written with it.
  auto widest = [&](const std::vector<TPart>& Parts) {
    double width = 0;
    for (const TPart& p : Parts) width = std::max(width, MeasureTextWidth(p.Line->Name() + u':'));
    return width;
  };
  FSectionWidth = widest(FSections);
  FBranchWidth = widest(FBranches);
  // An exception here ends this sheet at the point reached and sets the flag; what was already
  // written stays in the book.
  try {
    FillCharacteristics();
  } catch (const std::exception&) {
    FFailed = true;
  }
  // A flag set on the first sheet, even by a single missing name, keeps the second and third from
  // being filled. The order of the test matters: the second sheet is not activated after a
  // failure.
  if (FFailed || !TakeSheet(2)) return;
  try {
    FillEquipment();
  } catch (const std::exception&) {
    FFailed = true;
  }
  if (FFailed || !TakeSheet(3)) return;
  try {
    FillDefectsAndWorks();
  } catch (const std::exception&) {
    FFailed = true;
  }
}

}  // namespace

}  // namespace olp

ComPtr<IPowerLine> TakeOverheadLine(TSpecialReportFrame& Frame, const QString& Caption) {
  using namespace olp;
  TSpecialReportContext& context = SpecialReportContext();
  // A line chosen earlier is taken without asking. A fresh choice is stored in the context and so
  // remains the current object after this report.
  if (!context.CurrObj) {
    const int32_t id = Frame.Info()->SelectObjectID(cgLines, Caption);
    // The chooser returns -1 when nothing was picked; the report then ends without a message, as
    // it does for an object that is not a line.
    if (id == -1) return nullptr;
    context.CurrObj = Frame.Info()->ObjectByID(id);
  }
  if (!context.CurrObj) return nullptr;
  ComPtr<IPowerLine> line = context.CurrObj.As<IPowerLine>();
  if (!line) return nullptr;
  // The object may have been loaded long before, so it and its children are read again, and the
  // parameters are recomputed from the fresh data, in that order.
  line->Refresh();
  line->RefreshChildren();
  line->RecomputeParams();
  const int32_t type = int32_t(line->LineType());
  // These two line types are refused with a message; the other types go on.
  if (type == 2 || type == 4) {
    ui::ShowError(QStringLiteral("Выбранная линия не является воздушной или преимущественно воздушной.\r"
                                 "невозможно сгенерировать отчет!"));
    return nullptr;
  }
  QStringList names;
  // The statement searches the branches too, so a branch without topology also stops the report.
  // Its name is collected so that the user learns which lines to compute.
  ForEachRow(TopologyStatement(line->Id()), [&](TADOQuery& q) {
    ComPtr<IPowerObject> owner = Frame.Info()->ObjectByID(q.FieldByName(QStringLiteral("LineID")).AsInteger());
    if (owner && owner.As<IPowerLine>()) names << owner->Name();
  });
  if (!names.isEmpty()) {
    ui::ShowError(QStringLiteral("Не просчитана топология для следующих линий:\n") + names.join(u'\n') +
                  QStringLiteral(".\nНевозможно сгенерировать отчет!"));
    return nullptr;
  }
  return line;
}

void OverheadLinePassportReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkOverheadLinePassport);
  // The line is settled before the template is checked and the book opened, so a cancelled or
  // refused choice leaves no workbook behind.
  ComPtr<IPowerLine> line = TakeOverheadLine(frame, QStringLiteral("Выбор линии"));
  if (!line) return;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  // Declared after the frame and therefore destroyed before it, which the reference kept in the
  // passport requires.
  olp::TOverheadLinePassport passport(frame, line.get());
  passport.Run();
  // Makes the first sheet the frame's current one for Finish, whichever sheet the filling ended
  // on.
  frame.Sheet = frame.Book->Worksheets()->Item(1);
  // Called after a failed fill as well, so the user gets the partly filled book together with the
  // message that follows.
  frame.Finish();
  if (passport.Failed()) ui::ShowError(QStringLiteral("Произошли ошибки при заполнение шаблона отчета"));
}

}  // namespace tavex
