/*
 * Collects the air line pieces and cable segments below a line and turns them into the text fields
 * of a whole-line export. ReadLineInsertions fills one list from two queries over the object tree,
 * wires first and cables second, and both the parameter text and the listing are built from it, so
 * their entries keep the same order. GroupedModelsText does not use the list: it lets the database
 * sum the lengths per model. AddLineInsertions ties the steps together and appends the results to
 * the caller's fields.
 */
#include "reports/export/line_insertions.h"

#include <cmath>

#include "db/dialect/dialect.h"
#include "db/services/cable_imax.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/lines_interfaces.h"
#include "reports/export/line_export.h"

namespace tavex {

namespace {

// Goes directly in front of the tree function's name in the queries, so the dialect's text must
// already contain any separator it needs.
QString TreeSchema() { return SQLDialect()->SQLFuncSchema; }

// A null column counts as 0. This happens for a piece without a parameter row, which the LEFT JOIN
// keeps with null values.
double InsertionNumber(const TField& F) { return F.IsNull() ? 0.0 : F.AsFloat(); }
QString FieldText(const TField& F) { return F.IsNull() ? QString() : F.AsString(); }

// The columns wires and cables share: id, model, length, per-km values.
TInsertion CommonColumns(const TADOQuery& Q) {
  // Works for both queries because they give these columns the same aliases; an alias renamed in
  // one query must be renamed here and in the other. Lengths are stored in metres, so 1500 becomes
  // 1.5.
  TInsertion i;
  i.ObjectID = Q.FieldByName(QStringLiteral("Код_объекта")).AsInteger();
  i.Description = FieldText(Q.FieldByName(QStringLiteral("Описание")));
  i.LengthKm = InsertionNumber(Q.FieldByName(QStringLiteral("Длина"))) / 1000;
  i.R0 = InsertionNumber(Q.FieldByName(QStringLiteral("R0")));
  i.X0 = InsertionNumber(Q.FieldByName(QStringLiteral("X0")));
  i.B0 = InsertionNumber(Q.FieldByName(QStringLiteral("B0")));
  i.G0 = InsertionNumber(Q.FieldByName(QStringLiteral("G0")));
  return i;
}

}  // namespace

// UnomID serves only the limit calculation for cables. The INNER JOINs drop a piece or segment
// without a catalogue type, while a missing wire parameter row or laying condition still leaves an
// entry.
std::vector<TInsertion> ReadLineInsertions(int32_t LineID, int32_t UnomID, TCableImaxCalculator& Imax) {
  std::vector<TInsertion> list;
  const QList<TSQLParameter> line{{QStringLiteral("LineID"), LineID}};
  TRowsQuery q;
  {
    // The inner block ends this guard before the same query object is opened again for the cables.
    TQueryGuard close{q};
    // The call to arg applies only to the last literal, since it binds tighter than +. A %1 placed
    // in the first part would stay unfilled.
    OpenRows(q,
             QStringLiteral("SELECT д.id as Код_объекта, Отрезок_ВЛЭП.Длина as Длина,\rСправочник_проводов.Описание as "
                            "Описание, Спр_параметров.Imax as Imax, Спр_параметров.R0 as R0,\rСпр_параметров.X0 as "
                            "X0, Спр_параметров.B0 as B0, Спр_параметров.G0 as G0 \rFROM ") +
                 TreeSchema() +
                 QStringLiteral("Дерево_объекта(:LineID, 8) д\rINNER JOIN Объект ON д.ParentID = Объект.Код_объекта\r"
                                "INNER JOIN Отрезок_ВЛЭП ON д.id = Отрезок_ВЛЭП.Код_отрезка\r"
                                "INNER JOIN Справочник_проводов ON "
                                "Отрезок_ВЛЭП.Код_типа_провода=Справочник_проводов.Код_типа_провода \r"
                                "LEFT JOIN Спр_парам_проводов Спр_параметров ON "
                                "Спр_параметров.Код_параметра_провода = Отрезок_ВЛЭП.Код_параметра_провода\r"
                                "WHERE д.ObjType = %1")
                     .arg(ObjectKindNumber(potAirLinePiece)),
             line);
    for (q.First(); !q.Eof(); q.Next()) {
      TInsertion i = CommonColumns(q);
      i.Imax = InsertionNumber(q.FieldByName(QStringLiteral("Imax")));
      // Code 1 is what CableLayingCode gives for "По воздуху". The winter limit and the parallel
      // count are not set for wires and keep the defaults of TInsertion.
      i.LayingCode = 1;
      i.WireFlag = 1;
      list.push_back(i);
    }
  }
  // Cable segments keep their length, currents and laying in their own
  // table, "Отрезок_кабеля".
  TQueryGuard close{q};
  // The prefixes separate the two sources of limits: kImax and kImaxW belong to the segment, sImax
  // and sImaxW to its cable type. The loop below chooses between them.
  OpenRows(q,
           QStringLiteral("SELECT д.id as Код_объекта, Отрезок_кабеля.Длина as Длина, Справочник_кабелей.Описание as Описание, "
                          "Справочник_кабелей.R0 as R0, Справочник_кабелей.X0 as X0, Справочник_кабелей.G0 as G0, "
                          "Справочник_кабелей.B0 as B0, Отрезок_кабеля.Imax as kImax, Отрезок_кабеля.Количество_параллельных as Количество_параллельных, "
                          "Справочник_кабелей.Imax as sImax, Отрезок_кабеля.ImaxW as kImaxW, Справочник_кабелей.ImaxW as "
                          "sImaxW, Спр_условий_прокладки.Описание as УсловияПрокладки,Справочник_кабелей.Материал as "
                          "Материал, Справочник_кабелей.Сечение as Сечение FROM ") +
               TreeSchema() +
               QStringLiteral("Дерево_объекта(:LineID, 8) д INNER JOIN Объект ON Объект.Код_объекта = д.ParentID "
                              "INNER JOIN Отрезок_кабеля ON д.id=Отрезок_кабеля.Код_отрезка_кабеля INNER JOIN Справочник_кабелей ON "
                              "Отрезок_кабеля.Код_типа_кабеля=Справочник_кабелей.Код_типа_кабеля LEFT JOIN "
                              "Спр_условий_прокладки ON "
                              "Отрезок_кабеля.Код_условий_прокладки=Спр_условий_прокладки.Код_условий_прокладки WHERE "
                              "д.ObjType=%1")
                   .arg(ObjectKindNumber(potCableSegment)),
           line);
  for (q.First(); !q.Eof(); q.Next()) {
    TInsertion i = CommonColumns(q);
    const int32_t parallel = q.FieldByName(QStringLiteral("Количество_параллельных")).IsNull()
                                 ? 0
                                 : q.FieldByName(QStringLiteral("Количество_параллельных")).AsInteger();
    const QString laying = FieldText(q.FieldByName(QStringLiteral("УсловияПрокладки")));
    TCableImax computed;
    // A failed calculation must not end the export of the whole line. The result is cleared, so
    // the choice below moves on to the cable type's limits.
    try {
      computed = Imax.Get(UnomID, parallel, laying, FieldText(q.FieldByName(QStringLiteral("Материал"))),
                          InsertionNumber(q.FieldByName(QStringLiteral("Сечение"))));
    } catch (const std::exception&) {
      computed = {};
    }
    const double own = InsertionNumber(q.FieldByName(QStringLiteral("kImax")));
    const double ownW = InsertionNumber(q.FieldByName(QStringLiteral("kImaxW")));
    // The first source with a value wins: the segment's own limit, then the computed one, then the
    // cable type's. An own 180 is kept; an own 0 with a computed 164 gives 164; with both at 0 the
    // catalogue's 999 is used. The 1e-6 treats a stored value next to zero as unset.
    i.Imax = std::fabs(own) > 1e-6 ? own : computed.Imax > 0 ? computed.Imax : InsertionNumber(q.FieldByName(QStringLiteral("sImax")));
    // Chosen separately from the normal limit, so the two can come from different sources.
    i.ImaxW = std::fabs(ownW) > 1e-6   ? ownW
              : computed.ImaxW > 0 ? computed.ImaxW
                                   : InsertionNumber(q.FieldByName(QStringLiteral("sImaxW")));
    i.LayingCode = CableLayingCode(laying);
    i.WireFlag = 0;
    i.ParallelCount = parallel;
    list.push_back(i);
  }
  return list;
}

// Writes column by column, not entry by entry: ids 7 and 8 with models A and B and lengths 1.5 and
// 2 begin as "7;8;A;B;1.5;2;". With n entries, entry i has its value of column c at position c * n
// + i, so a reader needs the entry count as well. An empty list gives an empty text.
QString InsertionParameterText(const std::vector<TInsertion>& List) {
  QString text;
  auto column = [&](auto Value) {
    for (const TInsertion& i : List) text += Value(i) + u';';
  };
  auto number = [](double v) { return ExportNumberText(v); };
  // The order of these calls is the format. It must stay the same as in the value lists of
  // PieceFields and SegmentFields, including B0 ahead of G0.
  column([](const TInsertion& i) { return QString::number(i.ObjectID); });
  column([](const TInsertion& i) { return i.Description; });
  column([&](const TInsertion& i) { return number(i.LengthKm); });
  column([&](const TInsertion& i) { return number(i.Imax); });
  column([&](const TInsertion& i) { return number(i.R0); });
  column([&](const TInsertion& i) { return number(i.X0); });
  column([&](const TInsertion& i) { return number(i.B0); });
  column([&](const TInsertion& i) { return number(i.G0); });
  column([](const TInsertion& i) { return QString::number(i.LayingCode); });
  column([](const TInsertion& i) { return QString::number(i.WireFlag); });
  column([&](const TInsertion& i) { return number(i.ImaxW); });
  column([](const TInsertion& i) { return QString::number(i.ParallelCount); });
  return text;
}

QString InsertionListingText(const std::vector<TInsertion>& List) {
  QStringList lines;
  for (const TInsertion& i : List)
    lines << i.Description + QStringLiteral(" - ") + ExportNumberText(i.LengthKm * 1000) + QStringLiteral(" м");
  return lines.join(QStringLiteral("\r\n"));
}

// Groups by the description text, so different catalogue entries with the same description fall
// into one line. Lengths stay in metres as stored: 2000, 500 and 250 of one model give 2750. No
// order is requested, so the lines come as the database returns them.
QString GroupedModelsText(int32_t LineID) {
  TRowsQuery q;
  TQueryGuard close{q};
  // Each of the two literals is filled separately, so both need the same pair of arguments: %1 for
  // pieces and %2 for cable segments. The CASE in GROUP BY must repeat the one behind Model,
  // because a selected expression has to be grouped or aggregated.
  OpenRows(q,
           QStringLiteral("SELECT\r(sum(CASE\rWHEN д.ObjType = %1 THEN Отрезок_ВЛЭП.Длина\rWHEN д.ObjType = %2 THEN "
                          "Отрезок_кабеля.Длина\rEND)) AS Length,\r(CASE\rWHEN д.ObjType = %1 THEN "
                          "Справочник_проводов.Описание\rWHEN д.ObjType = %2 THEN Справочник_кабелей.Описание\rEND) "
                          "AS Model\rFROM ")
                   .arg(ObjectKindNumber(potAirLinePiece))
                   .arg(ObjectKindNumber(potCableSegment)) +
               TreeSchema() +
               QStringLiteral("Дерево_объекта(:LineID, 8) д\rLEFT JOIN Отрезок_ВЛЭП ON д.id = Отрезок_ВЛЭП.Код_отрезка\r"
                              "LEFT JOIN Справочник_проводов ON "
                              "Отрезок_ВЛЭП.Код_типа_провода=Справочник_проводов.Код_типа_провода \r"
                              "LEFT JOIN Отрезок_кабеля ON д.id = Отрезок_кабеля.Код_отрезка_кабеля\r"
                              "LEFT JOIN Справочник_кабелей ON Отрезок_кабеля.Код_типа_кабеля=Справочник_кабелей.Код_типа_кабеля\r"
                              "WHERE д.ObjType = %1 or д.ObjType = %2\rGROUP BY CASE\r"
                              "WHEN д.ObjType = %1 THEN Справочник_проводов.Описание\r"
                              "WHEN д.ObjType = %2 THEN Справочник_кабелей.Описание\rEND")
                   .arg(ObjectKindNumber(potAirLinePiece))
                   .arg(ObjectKindNumber(potCableSegment)),
           {{QStringLiteral("LineID"), LineID}});
  QStringList lines;
  for (q.First(); !q.Eof(); q.Next()) {
    const TField& model = q.FieldByName(QStringLiteral("Model"));
    const TField& length = q.FieldByName(QStringLiteral("Length"));
    // The LEFT JOINs keep objects without a catalogue type, which form a group with a null model,
    // and a sum over nothing but null lengths is null. Neither makes a usable line.
    if (model.IsNull() || length.IsNull()) continue;
    lines << model.AsString() + QStringLiteral(" - ") + ExportNumberText(length.AsFloat()) + QStringLiteral(" м");
  }
  return lines.join(QStringLiteral("\r\n"));
}

// The count and both texts come from the same list, which the column layout depends on: "InsCount"
// is the n needed to find a value in "InsParameters".
void AddLineInsertions(host::IFeature* Feature, IPowerLine* Line, TCableImaxCalculator& Imax, TExportFields& Fields) {
  const std::vector<TInsertion> list = ReadLineInsertions(Line->Id(), Line->UnomID(), Imax);
  Fields.push_back({QStringLiteral("InsCount"), TVariant(static_cast<int32_t>(list.size()))});
  Fields.push_back({QStringLiteral("InsParameters"), TVariant(InsertionParameterText(list))});
  Fields.push_back({QStringLiteral("Type"), TVariant(InsertionListingText(list))});
  // Asked first, because this text costs another query and is of use only to a layer with the
  // field.
  if (Feature->FieldByName(QStringLiteral("GroupedModels")))
    Fields.push_back({QStringLiteral("GroupedModels"), TVariant(GroupedModelsText(Line->Id()))});
}

}  // namespace tavex
