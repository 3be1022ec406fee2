// The overhead line passport card: seven sheets of the template taken by
// position: the title, the agreement, the line's segments, a block of wire
// and support figures per segment, the supports of segments of type 1 with
// the cables and wires that leave them, the dischargers per support and
// the works of the line and its parts.

#include <QElapsedTimer>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/catalogue_records.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/special/overhead_line_passport.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace olp {

// One row for each segment and each line of LineType in the line's tree, sorted by level first, so
// deeper objects follow all the shallower ones. The date is the earliest actual start among the
// object's works, NULL when it has none.
QString CardSegmentsStatement(int32_t Line, PowerObjectTypesConstants LineType) {
  const QString p = SQLDialect()->SQLFuncSchema;
  return QStringLiteral("SELECT \rtree.id as ObjectID,\rtree.ObjType as ObjectType,\rtree.Name as ObjectName,\r"
                        "tree.Lev as Level,\r") +
         p + QStringLiteral("GetOwnersList(obj.Код_объекта) as OwnerName,\r") + p +
         QStringLiteral("GetUsersList(obj.Код_Объекта) as MaintainerName,\robj.Инвентарный_номер as ObjectInvNo,\r"
                        "(SELECT MIN(Дата_начала_по_факту) FROM Работа WHERE Работа.Код_объекта = tree.id) as CreationDate,\r") +
         p + QStringLiteral("GetAddressFullView(Line.AddressID) as SegmentAddress\rFROM ") + p +
         QStringLiteral("Дерево_объекта(%1, 8) tree\r").arg(Line) +
         QStringLiteral("INNER JOIN Объект obj ON obj.Код_объекта=tree.id\rINNER JOIN Линия line ON line.Код_линии=tree.id\r") +
         QStringLiteral("WHERE ObjType=%1 or ObjType=%2\rORDER BY tree.Lev, obj.Порядковый_номер, tree.id")
             .arg(ObjectKindNumber(potLineSegment))
             .arg(ObjectKindNumber(LineType));
}

// Purpose is a ready SQL condition joined with "and", so one with an "or" at its top level needs
// its own brackets. A support counts for the segment through either of its two line columns. The
// result has one row per material.
QString CardSupportCountStatement(int32_t Segment, const QString& Purpose) {
  return QStringLiteral("select материал,count(*) cnt from опора, справочник_видов_опор сп, линия \r"
                        "where  опора.код_вида_опоры = сп.код_вида_опоры and  ") +
         Purpose + QStringLiteral(" \rand код_линии = %1 and (код_линии = опора.код_линии_1 or код_линии = опора.код_линии_2) ")
                       .arg(Segment) +
         QStringLiteral("\rgroup by материал");
}

// Counts the dischargers whose owner of the support kind is this support, one row per type
// description; types that share a description are counted together.
QString CardDischargerStatement(int32_t Support) {
  return QStringLiteral("select описание, count(*) cnt \rfrom справочник_типов_разрядников сп, разрядник р \r"
                        "where сп.код_типа_разрядника = р.код_типа_разрядника \rand %1 = ")
             .arg(Support) +
         SQLDialect()->SQLFuncSchema +
         QStringLiteral("GetObjectParentObjectID(код_разрядника,%1)\rgroup by Описание").arg(ObjectKindNumber(potSupport));
}

// One row per type 3 line that names the support in either line column. The inner joins drop a
// line without an owner organization, number included. The order by line keeps the row order
// steady between runs.
QString CardOwnerStatement(int32_t Support) {
  return QStringLiteral("select орг.наименование владелец, инвентарный_номер номер \r"
                        "from линия л inner join объект об on л.код_линии = об.код_объекта \r"
                        "inner join Организация орг on код_организации = ") +
         SQLDialect()->SQLFuncSchema +
         QStringLiteral("GetOwnerOrgID(код_линии) \rinner join Опора о on (о.код_линии_1 = код_линии)or(о.код_линии_2 = код_линии) \r"
                        "where код_опоры = %1 and л.код_типа_участка = 3\rorder by код_линии")
             .arg(Support);
}

// The pieces of a kind (cable segments, wire pieces) of the type 3 lines
// through the support, by their dictionary's description: only the lines'
// own pieces are asked for their nearest segment.
QString CardPiecesStatement(int32_t Support, const QString& Table, const QString& Alias, const QString& Key,
                            const QString& Dictionary, const QString& TypeKey) {
  const QString p = SQLDialect()->SQLFuncSchema;
  // The IN condition narrows the pieces to the line's tree before the owner function is called in
  // the last condition, which decides. When two type 3 lines meet at the support, the pieces of
  // both are added up under one description.
  return QStringLiteral("select Описание, count(*) cnt, sum(длина) длина\r") + QStringLiteral("from опора о, ") + Table +
         u' ' + Alias + QStringLiteral(", ") + Dictionary + QStringLiteral(" сп, линия л\r") +
         QStringLiteral("where код_опоры = %1 and (").arg(Support) + Alias + u'.' + TypeKey + QStringLiteral(" = сп.") + TypeKey +
         QStringLiteral(") \rand ((о.код_линии_1 = л.код_линии)or(о.код_линии_2 = л.код_линии)) \r") +
         QStringLiteral("and л.код_типа_участка = 3  \rand ") + Key + QStringLiteral(" IN (SELECT д.id FROM ") + p +
         QStringLiteral("Дерево_объекта(л.код_линии, 100) д)\rand код_линии = ") + p + QStringLiteral("GetObjectParentObjectID(") +
         Key + QStringLiteral(",%1)  \rgroup by Описание").arg(ObjectKindNumber(potLineSegment));
}

// The cable segments hold the cable's kind and length.
QString CardCableStatement(int32_t Support) {
  return CardPiecesStatement(Support, QStringLiteral("отрезок_кабеля"), QStringLiteral("к"),
                             QStringLiteral("код_отрезка_кабеля"), QStringLiteral("справочник_кабелей"),
                             QStringLiteral("код_типа_кабеля"));
}

QString CardWireStatement(int32_t Support) {
  return CardPiecesStatement(Support, QStringLiteral("отрезок_влэп"), QStringLiteral("отр"), QStringLiteral("код_отрезка"),
                             QStringLiteral("справочник_проводов"), QStringLiteral("код_типа_провода"));
}

namespace {

// Runs a statement and hands each row to the callback while the query is still open. Callbacks
// must not start another ForEachCardRow, since each call takes its query from the same
// ReportsQuery(). An empty result means no call at all.
template <class Row>
void ForEachCardRow(const QString& Sql, Row&& Each) {
  TReportQuery query(DBWorkModule->ReportsQuery());
  TADOQuery& q = query.Open(Sql);
  for (q.First(); !q.Eof(); q.Next()) Each(q);
}

// Refreshes the object in place and returns the same pointer, so that the child and work counts
// asked for next come from fresh data. The object must not be null.
ComPtr<IPowerObject> Reloaded(const ComPtr<IPowerObject>& Object) {
  Object->Refresh();
  Object->RefreshChildren();
  Object->RefreshWorks();
  return Object;
}

// Children come back reloaded, so the caller can go straight on to their own children and works.
// Null children are left out, which means the list can be shorter than ChildrenCount.
std::vector<ComPtr<IPowerObject>> ChildrenOfType(IPowerObject* Object, PowerObjectTypesConstants Type) {
  std::vector<ComPtr<IPowerObject>> list;
  const int32_t n = Object->ChildrenCount(Type);
  for (int32_t i = 0; i < n; ++i)
    if (ComPtr<IPowerObject> child = Object->Children(Type, i)) list.push_back(Reloaded(child));
  return list;
}

// The block from (Row1, Col1) to (Row2, Col2) copied into rows inserted
// at DestRow, its top-left cell on (DestRow, DestCol).
void CopyBlockToInsertedRows(IWorkSheet* Sheet, int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2, int32_t DestRow,
                             int32_t DestCol) {
  if (Row2 < Row1) return;
  // Rows go in below DestRow - 1, so the first new row is DestRow itself. Copying rows 6 to 17 to
  // row 18 inserts 12 rows, and row 6 lands on 18, row 17 on 29.
  InsertSheetRowsAt(Sheet, DestRow - 1, Row2 - Row1 + 1);
  // Source rows at or below DestRow moved down with the insertion.
  const int32_t shift = Row1 >= DestRow ? Row2 - Row1 + 1 : 0;
  for (int32_t r = Row1; r <= Row2; ++r)
    for (int32_t c = Col1; c <= Col2; ++c)
      SheetCell(Sheet, DestRow + r - Row1, DestCol + c - Col1)->SetValue(SheetCell(Sheet, r + shift, c)->Value());
}

// Inserts a row at Row, pushing the present one down, and sets its font and alignment explicitly
// instead of relying on what the insertion gives it.
void PlainRow(IWorkSheet* Sheet, int32_t Row) {
  InsertSheetRowsAt(Sheet, Row - 1, 1);
  ComPtr<IRange> row = Sheet->Rows()->Item(Row);
  row->Font()->SetBold(false);
  row->Font()->SetSize(10);
  row->SetHorizontalAlignment(-4131);
}

// Object and Line are two interfaces of the same segment; Line is not null in the stored entries,
// as Count() skips the others. Supports are kept from the counting pass, so the writing pass walks
// the same list.
struct TSegment {
  ComPtr<IPowerObject> Object;
  ComPtr<IPowerLine> Line;
  std::vector<ComPtr<IPowerObject>> Supports;
};

// Fills the card in two passes. Count() collects the segments and branch lines and totals the
// works; Run() then grows sheets 4 to 7 to those totals while their blocks are still blank, and
// the Write methods fill them from the top, each moving its row cursor. The cursors are shared by
// all segments, so the writing order is the order on the sheets.
class TOverheadLineCard {
 public:
  TOverheadLineCard(TSpecialReportFrame& Frame, IPowerLine* Line) : FFrame(Frame), FLine(Line) {}
  void Run();

 private:
  IWorkSheet* SheetAt(int32_t Position) { return FSheets[size_t(Position)].get(); }
  void Segments();
  void Count();
  void WriteWorks(IPowerObject* Object);
  void WriteSegment(const TSegment& Segment);

  TSpecialReportFrame& FFrame;
  ComPtr<IPowerLine> FLine;
  // Indexed by sheet position from 1; slot 0 stays empty.
  ComPtr<IWorkSheet> FSheets[8];
  std::vector<TSegment> FSegments;  // the line's, then its branch lines'
  // The direct children of the line's own type; branches of branches are not collected.
  std::vector<ComPtr<IPowerObject>> FBranches;
  // Table sizes found by Count(): segments of type 1 for sheet 5, works for sheet 7.
  int32_t FTypeOne = 0, FWorks = 0;
  // The next row to write on sheets 4, 5, 6 and 7. The start values must match the first data rows
  // that Run() uses when it copies blocks and inserts rows.
  int32_t FB = 6, FP = 6, FD = 6, FW = 4;
};

void TOverheadLineCard::Segments() {
  IWorkSheet* sheet = SheetAt(3);
  static const char* const names[] = {"P3SegmentName", "P3SegmentAddress", "P3SegmentInvNo", "P3SegmentDate",
                                      "P3SegmentLength", "P3SegmentOwner", "P3SegmentMaintainer"};
  int32_t columns[7] = {}, r = 0;
  for (int32_t i = 0; i < 7; ++i) GetRangePosition(FindNamedRange(sheet, QString::fromUtf8(names[i])).get(), r, columns[i]);
  // r is still 0 when no named range gave a position, and there is then no row to write to.
  if (r < 1) return;
  const QString sql = CardSegmentsStatement(FLine->Id(), FLine->ObjectTypeID());
  LogMessage(sql);
  auto put = [&](int32_t Column, const TVariant& Value) {
    if (Column > 0) SheetCell(sheet, r, Column)->SetValue(Value);
  };
  ForEachCardRow(sql, [&](TADOQuery& q) {
    const int32_t level = q.FieldByName(QStringLiteral("Level")).AsInteger();
    // Four spaces of indent per level below the first: level 1 gets none, level 3 gets eight. The
    // max keeps a level of 0 from giving a negative length.
    put(columns[0], TVariant(QString(4 * std::max(level - 1, 0), u' ') + q.FieldByName(QStringLiteral("ObjectName")).AsString()));
    put(columns[1], TVariant(q.FieldByName(QStringLiteral("SegmentAddress")).AsString()));
    put(columns[2], TVariant(q.FieldByName(QStringLiteral("ObjectInvNo")).AsString()));
    const TField& date = q.FieldByName(QStringLiteral("CreationDate"));
    if (!date.IsNull() && columns[3] > 0) PutDateCell(SheetCell(sheet, r, columns[3]).get(), date.AsFloat());
    put(columns[5], TVariant(q.FieldByName(QStringLiteral("OwnerName")).AsString()));
    put(columns[6], TVariant(q.FieldByName(QStringLiteral("MaintainerName")).AsString()));
    ComPtr<IPowerObject> object = FFrame.Info()->ObjectByID(q.FieldByName(QStringLiteral("ObjectID")).AsInteger());
    // The length comes from the object, not from the statement, and is recomputed before it is
    // read. An object that is not found or is no power line leaves the cell as it was.
    if (ComPtr<IPowerLine> line = object ? object.As<IPowerLine>() : nullptr) {
      line->RecomputeParams();
      put(columns[4], TVariant(line->Length()));
    }
    ++r;
    // The spare row below the one just written is copied further down before it gets filled, so a
    // blank row is always ready. Starting at row 5, the first object fills 5 and copies 6 to 7;
    // the second fills 6 and copies 7 to 8.
    CopyBlockToInsertedRows(sheet, r, columns[0], r, columns[6] + 2, r + 1, columns[0]);
  });
  // Two unused rows remain after the last object, or the two template rows when there was none.
  // The lower one goes first, so that r still points at the other.
  sheet->Rows()->Item(r + 1)->Delete();
  sheet->Rows()->Item(r)->Delete();
}

// The segments of the line and of its branch lines, each with its
// supports, and the works of them all with the supports' dischargers.
void TOverheadLineCard::Count() {
  // What is counted here must match what WriteWorks() is later called for: the line, its branch
  // lines, segments, supports and dischargers. A new kind of object has to be added in both
  // places, or the works table gets the wrong number of rows.
  IPowerObject* line = FLine.get();
  line->RefreshWorks();
  FWorks += line->WorkCount(wsNone);
  auto segmentsOf = [&](IPowerObject* Owner) {
    for (const auto& s : ChildrenOfType(Owner, potLineSegment)) {
      TSegment segment{s, s.As<IPowerLine>(), {}};
      // Skipped before its works are added, because such a child never reaches WriteSegment().
      if (!segment.Line) continue;
      FTypeOne += segment.Line->SegmentTypeID() == 1;
      FWorks += s->WorkCount(wsNone);
      for (const auto& support : ChildrenOfType(s.get(), potSupport)) {
        FWorks += support->WorkCount(wsNone);
        for (const auto& d : ChildrenOfType(support.get(), potDischarger)) FWorks += d->WorkCount(wsNone);
        segment.Supports.push_back(support);
      }
      FSegments.push_back(std::move(segment));
    }
  };
  segmentsOf(line);
  for (const auto& b : ChildrenOfType(line, line->ObjectTypeID()))
    if (b.As<IPowerLine>()) {
      FWorks += b->WorkCount(wsNone);
      FBranches.push_back(b);
      segmentsOf(b.get());
    }
}

// Appends the object's works to sheet 7 from row FW on. FW moves only after a written work, so a
// null one leaves no gap between rows.
void TOverheadLineCard::WriteWorks(IPowerObject* Object) {
  IWorkSheet* sheet = SheetAt(7);
  const int32_t n = Object->WorkCount(wsNone);
  for (int32_t i = 0; i < n; ++i) {
    ComPtr<IPowerWork> work = Object->Works(wsNone, i);
    if (!work) continue;
    SheetCell(sheet, FW, 2)->SetValue(TVariant(Object->Name()));
    SheetCell(sheet, FW, 3)->SetValue(TVariant(work->WorkType().Description));
    // A date value of 0 means no date, and the cell is left empty instead of showing day zero.
    if (work->PlanningDate().Value != 0) SheetCell(sheet, FW, 5)->SetValue(TVariant::Date(work->PlanningDate().Value));
    if (work->StartDateReal().Value != 0) SheetCell(sheet, FW, 6)->SetValue(TVariant::Date(work->StartDateReal().Value));
    ++FW;
  }
}

// Writes one segment to sheets 4, 6 and 7, and to sheet 5 when it is of type 1. On entry FB, FP
// and FD stand on the segment's first row of their sheets; on exit they stand where the next
// segment begins, past any rows inserted here.
void TOverheadLineCard::WriteSegment(const TSegment& Segment) {
  IWorkSheet* s4 = SheetAt(4);
  IWorkSheet* s5 = SheetAt(5);
  IWorkSheet* s6 = SheetAt(6);
  const int32_t id = Segment.Object->Id();
  SheetCell(s4, FB, 2)->SetValue(TVariant(Segment.Object->Name()));
  SheetCell(s6, FD, 2)->SetValue(TVariant(Segment.Object->Name()));
  WriteWorks(Segment.Object.get());

  // Pieces beyond the block's twelve rows get rows of their own, so the
  // next segment's block stays whole.
  const std::vector<ComPtr<IPowerObject>> pieces = ChildrenOfType(Segment.Object.get(), potAirLinePiece);
  const int32_t extra = std::max(int32_t(pieces.size()) - 12, 0);
  // FB + 11 is the block's last row. With FB = 6 and 15 pieces, three rows go in below row 17 and
  // the pieces take rows 6 to 20.
  if (extra > 0) InsertSheetRowsAt(s4, FB + 11, extra);
  for (size_t k = 0; k < pieces.size(); ++k)
    if (ComPtr<IPowerAirLinePiece> piece = pieces[k].As<IPowerAirLinePiece>()) {
      SheetCell(s4, FB + int32_t(k), 3)->SetValue(TVariant(piece->WireTypeDesc()));
      SheetCell(s4, FB + int32_t(k), 4)->SetValue(TVariant(piece->Length()));
    }
  static const char* const purposes[] = {
      "назначение = 'промежуточная'", "назначение = 'угловая'", "назначение = 'концевая'",
      "(назначение <> 'промежуточная') and (назначение <> 'угловая') and (назначение <> 'концевая')"};
  // Each purpose owns three rows of the block, one per material: row FB + 3 * g + m. With FB = 6,
  // an angle support (g = 1) of reinforced concrete (m = 2) lands on row 11; the last pair, 3 and
  // 2, lands on FB + 11. Other materials give -1 and are not written.
  for (int32_t g = 0; g < 4; ++g)
    ForEachCardRow(CardSupportCountStatement(id, QString::fromUtf8(purposes[g])), [&](TADOQuery& q) {
      const QString material = q.FieldByName(QStringLiteral("материал")).AsString();
      const int32_t m = material == QStringLiteral("дерево")        ? 0
                        : material == QStringLiteral("металл")      ? 1
                        : material == QStringLiteral("железобетон") ? 2
                                                                    : -1;
      if (m >= 0) SheetCell(s4, FB + 3 * g + m, 7)->SetValue(TVariant(q.FieldByName(QStringLiteral("cnt")).AsString()));
    });

  int32_t mats = 0;
  for (size_t j = 0; j < Segment.Supports.size(); ++j) {
    IPowerObject* support = Segment.Supports[j].get();
    WriteWorks(support);
    mats += support->ChildrenCount(potGroundingMat);
    for (const auto& d : ChildrenOfType(support, potDischarger)) WriteWorks(d.get());
    // Counted anew for each support: its first discharger type uses the row already at hand and
    // only further types insert one. A support without dischargers still keeps a row, with these
    // columns unfilled.
    int32_t n = 0;
    ForEachCardRow(CardDischargerStatement(support->Id()), [&](TADOQuery& q) {
      if (++n > 1) {
        InsertSheetRowsAt(s6, FD, 1);
        MergeAndAlignRange(s6, FD, 2, FD + 1, 2, true, 0);
        ++FD;
      }
      SheetCell(s6, FD, 8)->SetValue(TVariant(support->Name()));
      SheetCell(s6, FD, 9)->SetValue(TVariant(q.FieldByName(QStringLiteral("описание")).AsString()));
      SheetCell(s6, FD, 10)->SetValue(TVariant(q.FieldByName(QStringLiteral("cnt")).AsInteger()));
    });
    // No row after the last support, since the next segment already has its own. Two supports with
    // two types and one type take rows 6, 7 and 8, leaving FD on 8.
    if (j + 1 < Segment.Supports.size()) {
      InsertSheetRowsAt(s6, FD, 1);
      MergeAndAlignRange(s6, FD, 2, FD + 1, 2, true, 0);
      ++FD;
    }
  }
  if (mats != 0) SheetCell(s4, FB, 10)->SetValue(TVariant(mats));

  if (Segment.Line->SegmentTypeID() == 1) {
    SheetCell(s5, FP, 2)->SetValue(TVariant(Segment.Object->Name()));
    const int32_t segmentFirst = FP;
    for (size_t j = 0; j < Segment.Supports.size(); ++j) {
      IPowerObject* support = Segment.Supports[j].get();
      // Each support its own row; several owning lines joined in columns 7
      // and 8.
      const int32_t first = FP;
      // Filled from the same rows, so the n-th number belongs to the n-th owner in the joined
      // texts.
      QStringList numbers, owners;
      ForEachCardRow(CardOwnerStatement(support->Id()), [&](TADOQuery& q) {
        numbers << q.FieldByName(QStringLiteral("номер")).AsString();
        owners << q.FieldByName(QStringLiteral("владелец")).AsString();
      });
      SheetCell(s5, FP, 3)->SetValue(TVariant(support->Name()));
      SheetCell(s5, FP, 7)->SetValue(TVariant(numbers.join(QStringLiteral("; "))));
      SheetCell(s5, FP, 8)->SetValue(TVariant(owners.join(QStringLiteral("; "))));
      // Shared by both statements, so wires continue below the cables. Two cable kinds and one
      // wire kind take three rows, the first being the support's own.
      int32_t n = 0;
      for (const QString& sql : {CardCableStatement(support->Id()), CardWireStatement(support->Id())})
        ForEachCardRow(sql, [&](TADOQuery& q) {
          if (++n > 1) {
            InsertSheetRowsAt(s5, FP, 1);
            ++FP;
          }
          SheetCell(s5, FP, 4)->SetValue(TVariant(q.FieldByName(QStringLiteral("описание")).AsString()));
          SheetCell(s5, FP, 5)->SetValue(TVariant(q.FieldByName(QStringLiteral("cnt")).AsInteger()));
          SheetCell(s5, FP, 6)->SetValue(TVariant(q.FieldByName(QStringLiteral("длина")).AsInteger()));
        });
      // Merged only now, when the number of rows the support needed is known.
      if (FP > first)
        for (int32_t c : {3, 7, 8}) MergeAndAlignRange(s5, first, c, FP, c, true, 0);
      if (j + 1 < Segment.Supports.size()) {
        InsertSheetRowsAt(s5, FP, 1);
        ++FP;
      }
    }
    // FP is on the segment's last row here, so the name spans all its supports; a single row needs
    // no merge.
    if (FP > segmentFirst) MergeAndAlignRange(s5, segmentFirst, 2, FP, 2, true, 0);
    // Inside the type 1 branch on purpose: other segments take no row on sheet 5 and must not move
    // its cursor.
    ++FP;
  }
  // The inserted rows count as part of the block: FB goes from 6 to 18 with up to 12 pieces, and
  // to 21 with 15.
  FB += 12 + extra;
  ++FD;
}

// The order matters: Count() gives the sizes, the sheets are grown by them, and only then are
// segments written, because the growing step copies the first block and expects it to be unfilled.
void TOverheadLineCard::Run() {
  ComPtr<IWorkSheets> sheets = FFrame.Book->Worksheets();
  for (int32_t i = 1; i <= 7 && i <= sheets->Count(); ++i) FSheets[i] = sheets->Item(i);
  // A template with fewer than seven sheets is refused here, before the first cell is changed.
  for (int32_t i = 1; i <= 7; ++i)
    if (!FSheets[i]) throw Exception(QStringLiteral("В шаблоне нет листа %1").arg(i));
  // Sheet 1: the title.
  if (ComPtr<IRange> title = FindNamedRange(SheetAt(1), QStringLiteral("LineTitle")))
    title->SetValue(TVariant(title->Value().ToString() + u' ' + FLine->Name()));
  // Sheet 2: the agreement.
  SheetAt(2)->Activate();
  int32_t agreement = 0;
  GetRangeRow(FindNamedRange(SheetAt(2), QStringLiteral("AgreementNo")).get(), agreement);
  if (agreement > 0) {
    // The leading apostrophe makes the spreadsheet keep the number as text, so that leading zeros
    // survive and nothing is read as a date.
    SheetCell(SheetAt(2), agreement, 9)->SetText(u'\'' + FLine->DocumentNo());
    if (FLine->DocumentDate().Value != 0)
      SheetCell(SheetAt(2), agreement, 11)->SetValue(TVariant::Date(FLine->DocumentDate().Value));
  }
  Segments();
  Count();
  const int32_t segments = int32_t(FSegments.size());
  // The source is the first block each time; every copy goes in at row 18 and pushes the earlier
  // ones down. Three segments give two copies and data rows 6 to 41, which is the 12 * segments +
  // 5 used for the borders.
  for (int32_t i = 1; i < segments; ++i) CopyBlockToInsertedRows(SheetAt(4), 6, 2, 17, 10, 18, 2);
  SetBlockBorders(SheetAt(4), 5, 2, 12 * segments + 5, 10, 1, false);
  for (int32_t i = 1; i < FTypeOne; ++i) PlainRow(SheetAt(5), 6);
  SetBlockBorders(SheetAt(5), 5, 2, 6 + FTypeOne - 1, 8, 1, false);
  for (int32_t i = 1; i < segments; ++i) CopyBlockToInsertedRows(SheetAt(6), 6, 2, 6, 10, 7, 2);
  SetBlockBorders(SheetAt(6), 5, 2, 6 + segments - 1, 10, 1, false);
  // The template already has one work row, so one fewer is inserted. Five works fill rows 4 to 8
  // under the heading in row 3.
  for (int32_t i = 1; i < FWorks; ++i) PlainRow(SheetAt(7), 4);
  SetBlockBorders(SheetAt(7), 3, 2, 4 + FWorks - 1, 9, 1, false);

  // The line's works and its segments, then each branch line's: the works
  // of the branch lines and their parts are written too, as they are
  // counted into the table.
  auto segmentsOf = [&](IPowerObject* Owner) {
    WriteWorks(Owner);
    // FSegments holds the segments of all the lines together; the owner id picks out those of this
    // line.
    for (const TSegment& segment : FSegments)
      if (segment.Object->OwnerID() == Owner->Id()) WriteSegment(segment);
  };
  segmentsOf(FLine.get());
  for (const auto& branch : FBranches) segmentsOf(branch.get());
  // Sheet 5 was first framed for one row per type 1 segment. Supports and their cables have added
  // rows since, so the frame is drawn again down to the last written row, FP - 1.
  if (FP > 6) SetBlockBorders(SheetAt(5), 5, 2, FP - 1, 8, 1, false);
  // Fitted last, as the row heights and column widths depend on the finished texts.
  for (int32_t i = 3; i <= 7; ++i) SheetAt(i)->Rows()->AutoFit();
  SheetAt(6)->Columns()->Item(9)->AutoFit();
  for (int32_t c : {2, 3}) SheetAt(7)->Columns()->Item(c)->AutoFit();
}

}  // namespace

}  // namespace olp

// Ends without a card when no line is taken, the template check fails or the report does not open.
// Run() needs the opened frame for its workbook, and Finish() is reached only when Run() did not
// throw.
void GenerateOverheadLinePassportCard(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkOverheadLinePassportCard);
  ComPtr<IPowerLine> line = TakeOverheadLine(frame, QStringLiteral("Выберите линию"));
  if (!line) return;
  if (!frame.CheckTemplate()) return;
  if (!frame.Open()) return;
  olp::TOverheadLineCard card(frame, line.get());
  card.Run();
  frame.Finish();
}

}  // namespace tavex
