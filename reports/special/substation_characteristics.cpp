// The substation characteristics report: per net (nested) its substations,
// each a block of its power transformers, own-needs transformers and
// arc-suppression reactors by rated power, with total formulas per
// substation and per net.

#include <QDate>
#include <map>
#include <set>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/spreadsheet/office_units.h"
#include "platform/system/datetime.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "plugin/tree/power_tree.h"
#include "reports/special/net_tree.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace characteristics {

// The column layout runs in pairs: 3 and 4 hold count and power of power transformers, 5 and 6 of
// own-needs transformers, 7 and 8 of reactors, while 9 holds the substation's units. The odd/even
// test in the total formulas rests on this order.
constexpr int32_t kColumns = 9;
constexpr int32_t kNetFill = 50, kTotalFill = 35;

// Count and rated power of one group of apparatus.
struct TPowerCount {
  int32_t Count = 0;
  double Power = 0;
};
// Each entry stands for one rated power, so two transformers of 16 make a single entry with Count
// 2 and Power 16. An entry's index is also its row offset inside the substation's block.
struct TSubstationApparatus {
  std::vector<TPowerCount> Power, OwnNeeds, Reactors;
};

// The apparatus of all the report's substations, in two statements.
std::map<int32_t, TSubstationApparatus> ReadApparatus(const QList<int32_t>& Substations) {
  std::map<int32_t, TSubstationApparatus> result;
  // With no ids the statement would end in an empty IN list, which is not valid SQL.
  if (Substations.isEmpty()) return result;
  const auto d = SQLDialect();
  const QString ids = IdListText(Substations);
  TReportQuery query(DBWorkModule->ReportsQuery2());
  // A transformer whose own-needs flag is null counts as a power transformer. Grouping by
  // substation, flag and Snom gives one row per block line, and the ordering puts the smaller
  // ratings first.
  TADOQuery& t = query.Open(
      QStringLiteral("SELECT T.SubID, T.Own, count(T.ID) AS Cnt, T.Snom FROM (SELECT ") + d->SQLFuncSchema +
      QStringLiteral("GetObjectSubstationID(Код_трансформатора) AS SubID,\rCASE WHEN ") + d->SQLIsNull +
      QStringLiteral("(Собственных_нужд, ") + d->SQLFalse + QStringLiteral(") = ") + d->SQLTrue +
      QStringLiteral(" THEN 1 ELSE 0 END AS Own, Код_трансформатора AS ID, Snom FROM Трансформатор) T\r"
                     "WHERE T.SubID in (") +
      ids + QStringLiteral(")\rGROUP BY T.SubID, T.Own, T.Snom ORDER BY T.SubID, T.Snom"));
  for (t.First(); !t.Eof(); t.Next()) {
    TSubstationApparatus& a = result[t.Fields(0).AsInteger()];
    (t.Fields(1).AsInteger() ? a.OwnNeeds : a.Power).push_back({t.Fields(2).AsInteger(), t.Fields(3).AsFloat()});
  }
  // A reactor's power comes from its type's catalogue row, so the inner join leaves out a reactor
  // without a matching type. The transformer rows have been read out by now, since both statements
  // go through the same query object.
  TADOQuery& r = query.Open(
      QStringLiteral("SELECT T.SubID, count(T.ID) AS Cnt, T.Snom FROM (SELECT ") + d->SQLFuncSchema +
      QStringLiteral("GetObjectSubstationID(Tab1.Код_реактора) AS SubID, Tab1.Код_реактора AS ID, Tab2.Snom AS Snom\r"
                     "FROM Реактор_заземляющий_дугогосящий Tab1\r"
                     "INNER JOIN Справочник_заземляющих_дугогосящих_реакторов Tab2 ON "
                     "Tab1.Код_типа_реактора = Tab2.Код_типа_реактора) T\rWHERE T.SubID in (") +
      ids + QStringLiteral(")\rGROUP BY T.SubID, T.Snom ORDER BY T.SubID, T.Snom"));
  for (r.First(); !r.Eof(); r.Next())
    result[r.Fields(0).AsInteger()].Reactors.push_back({r.Fields(1).AsInteger(), r.Fields(2).AsFloat()});
  return result;
}

// Walks the tree depth first, so substations in nested nets are gathered along with the direct
// ones and their apparatus can be read in one go.
void CollectSubstations(const TPowerTreeNode* Node, QList<int32_t>& Ids) {
  if (Node->TypeID == potSubStation) Ids << Node->ID;
  for (int i = 0; i < Node->ItemCount(); ++i) CollectSubstations(Node->Items(i), Ids);
}

class TCharacteristicsReport {
 public:
  TCharacteristicsReport(TSpecialReportFrame& Frame, std::map<int32_t, TSubstationApparatus> Apparatus)
      : F(Frame), FApparatus(std::move(Apparatus)) {}

  // Writes a caption row, then the children, then a total row, calling itself for nested nets.
  // F.Row is the cursor shared with WriteSubstation and stands on the last written row between
  // calls.
  void WriteNet(TPowerTreeNode* Node);
  // The block of one substation; "Q" + its total row joins References.
  void WriteSubstation(IPowerSubStation* Substation, QString& References);
  void FinalFormatting();

 private:
  IWorkSheet* Sheet() const { return F.Sheet.get(); }
  ComPtr<IRange> Cell(int32_t Row, int32_t Column) const { return SheetCell(Sheet(), Row, Column); }
  ComPtr<IRange> Block(int32_t Row1, int32_t Col1, int32_t Row2, int32_t Col2) const {
    return Sheet()->Range()->Item(TVariant::Dispatch(Cell(Row1, Col1).get()), TVariant::Dispatch(Cell(Row2, Col2).get()));
  }

  TSpecialReportFrame& F;
  std::map<int32_t, TSubstationApparatus> FApparatus;
  // Filled by WriteSubstation and used in FinalFormatting, where the merging waits until the
  // column widths are known.
  std::vector<std::pair<int32_t, int32_t>> FBlocks;  // first detail row, total row
};

void TCharacteristicsReport::WriteSubstation(IPowerSubStation* Substation, QString& References) {
  // The subscript adds an empty record for a substation that has no apparatus, so it still gets a
  // block.
  const TSubstationApparatus& a = FApparatus[Substation->Id()];
  // The longest list sets the height, and the 1 keeps a detail row for the name and description
  // when the three lists are empty.
  const size_t n = std::max<size_t>({a.Power.size(), a.OwnNeeds.size(), a.Reactors.size(), 1});
  // Taken before the insertion because InsertSheetRows moves F.Row on to the last inserted row.
  // With F.Row at 9 and two detail rows, r is 10 and the total row t is 12.
  const int32_t r = F.Row + 1;
  InsertSheetRows(Sheet(), F.Row, int32_t(n) + 1);
  const int32_t t = F.Row;
  FBlocks.emplace_back(r, t);

  ComPtr<IRange> detail = Block(r, 1, t - 1, kColumns);
  detail->SetHorizontalAlignment(xlCenter);
  detail->SetVerticalAlignment(xlCenter);
  Cell(r, 1)->SetValue(TVariant(Substation->Name()));
  const TOleDate created = Substation->GetCreationDate();
  // A date that was not recorded leaves the year blank after its label instead of showing the year
  // of the zero date.
  const QString year = created.Value > 0 ? QString::number(DateTimeToQDate(created.Value).year()) : QString();
  QString comment = Substation->Comment();
  // A line break inside a cell is a single line feed, so the carriage returns are dropped.
  comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Cell(r, 2)->SetValue(TVariant(QStringLiteral("Вид оперативного обслуживания: ") + Substation->OnlineService() +
                                QStringLiteral("\nГод ввода в эксплуатацию: ") + year +
                                QStringLiteral("\nКласс напряжения подстанции: ") +
                                GeneralNumber(VoltageClassToKV(Substation->UnomID())) + u'\n' + comment));
  // Count goes into the given column and scaled power into the next one. Transformer ratings are
  // multiplied by 1000, so 16 is shown as 16000, while a reactor's 480 stays as it is.
  auto list = [&](const std::vector<TPowerCount>& Items, int32_t Column, double Scale) {
    for (size_t i = 0; i < Items.size(); ++i) {
      Cell(r + int32_t(i), Column)->SetValue(TVariant(Items[i].Count));
      Cell(r + int32_t(i), Column + 1)->SetValue(TVariant(Items[i].Power * Scale));
    }
  };
  list(a.Power, 3, 1000);
  list(a.OwnNeeds, 5, 1000);
  list(a.Reactors, 7, 1);
  Cell(r, 9)->SetValue(TVariant(Substation->CalculateUnits()));

  Cell(t, 2)->SetValue(TVariant(QStringLiteral("Итого по подстанции:")));
  ComPtr<IRange> total = Block(t, 1, t, kColumns);
  total->SetHorizontalAlignment(xlCenter);
  total->Font()->SetBold(true);
  // Odd columns are plain sums. Even columns multiply each power by the count to its left, so
  // counts 1 and 1 with powers 6300 and 10000 give 16300, and count 2 with 16000 gives 32000. A
  // zero sum shows as empty text.
  for (int32_t c = 3; c <= kColumns; ++c) {
    const QString B = R1C1RangeRef(r, c, t - 1, c);
    if (c % 2 == 0) {
      const QString A = R1C1RangeRef(r, c - 1, t - 1, c - 1);
      Cell(t, c)->SetFormula(QStringLiteral("=IF(OR(SUM(%1)=0;SUM(%2)=0);\"\";SUMPRODUCT(%1;%2))").arg(A, B));
    } else {
      Cell(t, c)->SetFormula(QStringLiteral("=IF(SUM(%1)<>0;SUM(%1);\"\")").arg(B));
    }
  }
  // The letter Q stands in for a column that is not known yet; WriteNet replaces it for each
  // column it totals. Two substations with totals in rows 6 and 8 give "Q6,Q8".
  if (!References.isEmpty()) References += u',';
  References += u'Q' + QString::number(t);
}

void TCharacteristicsReport::WriteNet(TPowerTreeNode* Node) {
  InsertSheetRows(Sheet(), F.Row, 1);
  const int32_t header = F.Row;
  Node->Data[0] = TVariant(header);
  MergeRange(Sheet(), header, 1, header, kColumns);
  ComPtr<IRange> caption = Cell(header, 1);
  caption->SetValue(TVariant(Node->Name));
  caption->Interior()->SetColorIndex(kNetFill);
  caption->SetHorizontalAlignment(xlCenter);
  caption->Font()->SetSize(12);
  caption->Font()->SetBold(true);

  QString substations;
  QStringList nets;
  for (int i = 0; i < Node->ItemCount(); ++i) {
    TPowerTreeNode* child = Node->Items(i);
    if (child->TypeID == potSubStation) {
      // A node whose object is not found or is not a substation writes no rows and adds no
      // reference to the net's total.
      ComPtr<IPowerObject> object = SpecialReportContext().PIS->ObjectByID(child->ID);
      if (ComPtr<IPowerSubStation> s = object ? object.As<IPowerSubStation>() : nullptr)
        WriteSubstation(s.get(), substations);
    } else {
      WriteNet(child);
      nets << u'Q' + QString::number(child->Data[1].ToInteger());
    }
  }

  InsertSheetRows(Sheet(), F.Row, 1);
  const int32_t u = F.Row;
  // The parent net reads this total row from Data[1] once the recursive call has returned.
  Node->Data[1] = TVariant(u);
  MergeRange(Sheet(), u, 1, u, 2);
  ComPtr<IRange> label = Cell(u, 1);
  label->SetValue(TVariant(Node->ID == -1 ? QStringLiteral("Итого не в сетях :")
                                          : QStringLiteral("Итого в сети \"") + Node->Name + QStringLiteral("\":")));
  label->SetHorizontalAlignment(4152);
  label->Interior()->SetColorIndex(kTotalFill);
  // The net adds up the totals of its direct sub-nets and direct substations only. Deeper ones are
  // already inside the sub-nets' totals, so nothing is counted twice.
  if (!substations.isEmpty()) nets << substations;
  const QString references = nets.join(u',');
  // A net without children to add has no references, and a SUM without arguments would not be a
  // valid formula.
  if (!references.isEmpty())
    for (int32_t c = 3; c <= kColumns; ++c) {
      // For column C, "Q13,Q6,Q8" becomes "C13,C6,C8". SUM skips the empty text that a substation
      // without apparatus has in its total cell.
      const QString L = QString(references).replace(u'Q', ColumnLetters(c));
      ComPtr<IRange> cell = Cell(u, c);
      cell->SetFormula(QStringLiteral("=IF(SUM(%1) <> 0,SUM(%1),\"\")").arg(L));
      cell->SetHorizontalAlignment(xlCenter);
      cell->Interior()->SetColorIndex(kTotalFill);
    }
  ComPtr<IFont> font = Block(u, 1, u, kColumns)->Font();
  font->SetBold(true);
  font->SetSize(12);
  // The caption stays outside the group, so a collapsed net still shows its name and total. Nested
  // nets lie within their parent's rows and so get a deeper outline level.
  if (u - header > 1) F.GroupRows(header + 1, u - 1);
}

void TCharacteristicsReport::FinalFormatting() {
  const int32_t title = F.TitleRow, last = F.Row;
  // The cursor starts at title + 2, so a smaller or equal distance means that no block was
  // written.
  if (last - title <= 2) return;
  Block(title, 1, last, kColumns)->SetVerticalAlignment(xlCenter);
  Sheet()->Columns()->AutoFit();
  double others = 0;
  for (int32_t c = 1; c <= kColumns; ++c)
    if (c != 2) others += Cell(1, c)->ColumnWidth();
  // The description column takes what the others leave of a total width of 130: if they use 80, it
  // gets 50. The upper limit of 255 is the widest column a sheet allows.
  Cell(1, 2)->SetColumnWidth(std::clamp(130 - others, 10.0, 255.0));
  for (const auto& [a, b] : FBlocks) {
    if (a > b - 1) continue;
    // The row is fitted before the merges, because AutoFit takes no account of merged cells. Its
    // height h is what the whole description needs at the column width just set.
    ComPtr<IRange> first = Sheet()->Rows()->Item(a);
    first->AutoFit();
    const double h = first->RowHeight();
    // The name spans the total row too, while the description and the units stop above it, where
    // the total row has its own label and sum.
    MergeRange(Sheet(), a, 1, b, 1);
    MergeRange(Sheet(), a, 2, b - 1, 2);
    MergeRange(Sheet(), a, 9, b - 1, 9);
    ComPtr<IRange> rows = Block(a, 1, b - 1, kColumns)->Rows();
    rows->AutoFit();
    const int32_t count = b - a;
    // The description's height is shared among the merged rows: for h of 60 over three rows, each
    // becomes at least 20, and a row that is already taller keeps its height.
    for (int32_t row = a; row < b; ++row) {
      ComPtr<IRange> line = Sheet()->Rows()->Item(row);
      if (line->RowHeight() < h / count) line->SetRowHeight(h / count);
    }
  }
  FormatTableRange(Sheet(), 1, title + 2, kColumns, last - title - 2);
  FormatTableRange(Sheet(), 1, last, kColumns, 1);
}

}  // namespace characteristics

using namespace characteristics;

void GenerateSubstationCharacteristicsReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationCharacteristics);
  if (!frame.CheckTemplate()) return;
  TSpecialReportContext& context = SpecialReportContext();

  TReportScope scope;
  ComPtr<IPowerSubStation> single;
  // A current object that is not a net has to be a substation. A net is left to ScopeFromContext,
  // and the dialog is asked only when the context gives no scope.
  if (context.CurrObj && context.CurrObj->ObjectTypeID() != potPowerNet) {
    single = context.CurrObj.As<IPowerSubStation>();
    if (!single) throw Exception(QStringLiteral("Отчет строится по сети или по подстанции"));
  } else if (!frame.ScopeFromContext(scope, true) && !frame.AskScope64(scope)) {
    return;
  }

  frame.Busy();
  std::unique_ptr<TPowerTree> tree;
  QList<int32_t> substations;
  if (single) {
    substations << single->Id();
  } else {
    tree = BuildNetTree(ReadNetTreeRows(scope), 2);
    for (int i = 0; i < tree->ItemCount(); ++i) CollectSubstations(tree->Items(i), substations);
  }
  // The data is read before the workbook is opened, so a failure while reading leaves no
  // half-filled sheet behind.
  TCharacteristicsReport report(frame, ReadApparatus(substations));

  if (!frame.Open()) return;
  frame.Row = frame.TitleRow + 2;
  const QString base = QString::fromUtf8(frame.Kind().TitleBase);
  QString title;
  if (single) {
    title = QStringLiteral("Характеристика подстанции \"") + single->Name() + u'"';
    // A single substation has no net total, so the references gathered here are not used.
    QString references;
    report.WriteSubstation(single.get(), references);
  } else {
    title = SpecialScopeTitle(scope, base);
    for (int i = 0; i < tree->ItemCount(); ++i) report.WriteNet(tree->Items(i));
  }
  report.FinalFormatting();
  // The title is written after the formatting, so its long text plays no part in fitting the
  // columns.
  WriteTitleRow(frame.Sheet.get(), title, frame.TitleRow, 1, characteristics::kColumns);
  frame.Finish();
}

}  // namespace tavex
