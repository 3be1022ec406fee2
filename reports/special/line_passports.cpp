// The line passports on the first sheet of their templates: a 0.4 kV line
// with its child lines and their branches, a 6-10 kV line with its branches
// and their sub-branches, and a cable line with its segments and muffs.
// They walk the object model: each support, piece, segment and muff is
// loaded once, and each dictionary key is looked up once per run.

#include <map>
#include <type_traits>

#include "db/types/type_library.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/typelib/switching_interfaces.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/titles.h"
#include "reports/special/keyed_tally.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace {

// Used both as the chooser's filter and, in the 6-10 kV passport, to sort the children: the object
// is a line if it answers to the line interface, whatever its type code.
bool IsLine(IPowerObject* Object) { return ComPtr<IPowerObject>(Object).As<IPowerLine>() != nullptr; }

// One dictionary column by key, each key read once.
class TDictionaryTexts {
 public:
  TDictionaryTexts(const char* Table, const char* Key, const char* Column) : FTable(Table), FKey(Key), FColumn(Column) {}
  // The reference points into the map. Map nodes stay put when others are inserted, so it holds as
  // long as this object lives. An empty text is stored like any other, so a key without a
  // dictionary row is not looked up again.
  const QString& Of(int32_t ID) {
    auto it = FTexts.find(ID);
    if (it == FTexts.end()) it = FTexts.emplace(ID, passport::Lookup(FTable, FKey, FColumn, ID)).first;
    return it->second;
  }

 private:
  // The pointers are kept without copying the strings, so the caller must pass strings that
  // outlive the object, as string literals do.
  const char *FTable, *FKey, *FColumn;
  std::map<int32_t, QString> FTexts;
};

// The support classes the line passports count: post material (compared
// exactly, as the dictionary writes it), concrete stubs (stub material 2),
// struts, neither, and at least one grounding loop.
struct TSupportCensus {
  // The counters overlap: a wooden support with concrete stubs and a strut raises Wood,
  // WoodOnStubs and WoodWithStruts together. Sums of these fields therefore need not equal
  // Supports. StubSum counts stubs, the others count supports.
  int32_t Supports = 0, Wood = 0, WoodOnStubs = 0, Concrete = 0, ConcreteWithStruts = 0, Metal = 0, StubSum = 0,
          Grounded = 0, PlainWood = 0, WoodWithStruts = 0, PlainWoodGrounded = 0, WoodOnStubsGrounded = 0,
          WoodWithStrutsGrounded = 0;
  void Add(IPowerObject* Support, const QString& Material);
};

void TSupportCensus::Add(IPowerObject* Object, const QString& Material) {
  ComPtr<IPowerSupport> support = ComPtr<IPowerObject>(Object).As<IPowerSupport>();
  if (!support) return;
  ++Supports;
  // The comparison is case-sensitive, so a post material written "Дерево" is not wood. Such a
  // support still counts in Supports, StubSum and Grounded, which ignore the material.
  const bool wood = Material == QStringLiteral("дерево");
  const bool concrete = Material == QStringLiteral("железобетон");
  const bool onStubs = support->StubMaterial() == 2;
  const bool struts = support->KneeCount() > 0;
  // Stubs of any material rule out a plain support. A wooden post without struts on stubs of
  // another material than 2 thus raises Wood but neither PlainWood nor WoodOnStubs.
  const bool plain = !struts && support->StubCount() == 0;
  const bool grounded = Object->ChildrenCount(potGroundingMat) > 0;
  // Adds the number of stubs and not one per support: a wooden post with two concrete stubs and a
  // "Дерево" post with one give 3.
  if (onStubs) StubSum += support->StubCount();
  // The flag adds 0 or 1, so a support with several grounding loops counts once.
  Grounded += grounded;
  Metal += Material == QStringLiteral("металл");
  if (concrete) {
    ++Concrete;
    ConcreteWithStruts += struts;
  }
  if (wood) {
    ++Wood;
    WoodOnStubs += onStubs;
    WoodWithStruts += struts;
    PlainWood += plain;
    PlainWoodGrounded += plain && grounded;
    WoodOnStubsGrounded += onStubs && grounded;
    WoodWithStrutsGrounded += struts && grounded;
  }
}

// "key:value; " for each key in first-seen order.
template <class V>
QString SummaryText(const TKeyedTally<V>& Tally) {
  // An empty tally gives an empty string, and the last entry keeps its "; " as well. Pieces of 100
  // and 50 of АС-35 with 30 of А-50 between them read "АС-35:150; А-50:30; ".
  QString text;
  for (const auto& [key, value] : Tally.Items()) {
    // The branch is taken at compile time: summed lengths go through GeneralNumber, integer counts
    // through QString::number.
    if constexpr (std::is_floating_point_v<V>)
      text += key + u':' + GeneralNumber(value) + QStringLiteral("; ");
    else
      text += key + u':' + QString::number(value) + QStringLiteral("; ");
  }
  return text;
}
// A branch's supports counted, with their insulators, dischargers and
// disconnectors summed by type; each support is loaded once.
struct TBranchSupports {
  TSupportCensus Census;
  // Case-sensitive keys keep types such as "АС-35" and "ас-35" as separate entries. Dischargers
  // and Disconnectors stay empty unless CountSupports is called with WithEquipment.
  TKeyedTally<> Insulators{Qt::CaseSensitive}, Dischargers{Qt::CaseSensitive}, Disconnectors{Qt::CaseSensitive};
};

// Adds one entry to the tally per child of the given type, under its model text; a child without
// the equipment interface is skipped.
void CountEquipment(IPowerObject* Support, PowerObjectTypesConstants Type, TKeyedTally<>& Tally) {
  for (const auto& e : passport::Children(Support, Type, false))
    if (ComPtr<IPowerEquipment> equipment = e.As<IPowerEquipment>()) Tally.Add(equipment->ModelString());
}

// One pass over the supports fills the census and the tallies together, so a caller needing
// several figures should keep the result and not call again. PostMaterials comes from the caller
// so that its looked-up keys serve the following lines too.
TBranchSupports CountSupports(IPowerObject* Line, TDictionaryTexts& PostMaterials, bool WithEquipment) {
  TBranchSupports result;
  for (const auto& s : passport::Children(Line, potSupport)) {
    ComPtr<IPowerSupport> support = s.As<IPowerSupport>();
    if (!support) continue;
    // The material is reached through the support's post type. A post type without a dictionary
    // row matches none of the three materials, so its support shows up only in the counters that
    // ignore the material.
    result.Census.Add(s.get(), PostMaterials.Of(support->SupportType().PostTypeID));
    if (ComPtr<IPowerInsulationPack> pack = support->Insulators()) {
      // The pack is refreshed before its count is taken, because the loop's bound and the indexed
      // reads below must refer to the same list.
      pack->RefreshInsulators();
      const int32_t n = pack->InsulatorCount();
      for (int32_t j = 0; j < n; ++j)
        if (ComPtr<IPowerInsulator> insulator = pack->Insulators(j)) result.Insulators.Add(insulator->InsulatorTypeString());
    }
    if (WithEquipment) {
      CountEquipment(s.get(), potDischarger, result.Dischargers);
      CountEquipment(s.get(), potDisconnector, result.Disconnectors);
    }
  }
  return result;
}

// "type:length; " over the line's overhead line pieces.
QString WireSummary(IPowerObject* Line) {
  // Lengths are summed per wire description in the order the pieces come, with letter case telling
  // types apart. A line without pieces gives an empty text.
  TKeyedTally<double> wires(Qt::CaseSensitive);
  for (const auto& p : passport::Children(Line, potAirLinePiece, false))
    if (ComPtr<IPowerAirLinePiece> piece = p.As<IPowerAirLinePiece>()) wires.Add(piece->WireTypeDesc(), piece->Length());
  return SummaryText(wires);
}

QString Pieces(int32_t N) { return QString::number(N) + QStringLiteral(" шт"); }
QString Metres(double Length) { return GeneralNumber(Length) + QStringLiteral(" м"); }

// An empty organisation name is what marks an object without an owner; the passports then print
// "бесхозная" in place of a blank cell.
QString OwnerOrNone(int32_t ObjectID) {
  const QString name = passport::OwnerOrganisation(ObjectID);
  return name.isEmpty() ? QStringLiteral("бесхозная") : name;
}

// The cell writers of a passport sheet: a value, and a text the sheet
// keeps as typed (after an apostrophe).
struct TCells {
  // A borrowed pointer: the frame holds the sheet, so a TCells must not be used after its frame is
  // gone.
  IWorkSheet* Sheet;
  void Put(int32_t Row, int32_t Column, const TVariant& Value) const { SheetCell(Sheet, Row, Column)->SetValue(Value); }
  void Put(int32_t Row, int32_t Column, const QString& Value) const { Put(Row, Column, TVariant(Value)); }
  // For numbers that must stay text: without the apostrophe an inventory number such as "0400"
  // could be taken for a number and lose its leading zero.
  void Text(int32_t Row, int32_t Column, const QString& Value) const {
    SheetCell(Sheet, Row, Column)->SetText(u'\'' + Value);
  }
  void Date(int32_t Row, int32_t Column, double Value) const { PutDateCell(SheetCell(Sheet, Row, Column).get(), Value); }
};

// The closing step of the three passports, to be called once the cells are filled: fitting works
// on the contents present at that moment, and Finish comes last.
void FitAndTitle(TSpecialReportFrame& Frame, const QString& Title, int32_t TitleRow) {
  IWorkSheet* sheet = Frame.Sheet.get();
  // Columns go before rows, since the height a wrapped text needs depends on the final column
  // width.
  for (int32_t c = 1; c <= 4; ++c) sheet->Columns()->Item(c)->AutoFit();
  sheet->Rows()->AutoFit();
  WriteTitleRow(sheet, Title, TitleRow, 1, 4);
  Frame.Finish();
}

// Loaded, its children listed and its integral parameters computed.
ComPtr<IPowerLine> LoadedLine(const ComPtr<IPowerObject>& Object) {
  // The order matters: the children must be listed before the parameters are computed from the
  // loaded line, and callers read Length() only afterwards. An object that is no line is still
  // refreshed, but the result is null.
  Object->Refresh();
  Object->RefreshChildren();
  ComPtr<IPowerLine> line = Object.As<IPowerLine>();
  if (line) line->RecomputeParams();
  return line;
}

// The rows of a block's branches below Row, four a branch (name and number,
// inventory number, the Third text, length): a later block's table starts
// as a copy of the template's rows First..Last, each further branch as a
// copy of the five rows above. Row ends on the last branch's length row.
void WriteBranchRows(const TCells& Cells, int32_t V, const std::vector<ComPtr<IPowerObject>>& Branches,
                     bool CopyTable, int32_t First, int32_t Last, QString (*Third)(IPowerObject*), int32_t& Row) {
  // Row enters as the heading row of the branch table and is shared with the caller. Without
  // branches the loop does not run: no table is copied and Row stays as it came.
  IWorkSheet* sheet = Cells.Sheet;
  for (size_t j = 0; j < Branches.size(); ++j) {
    ComPtr<IPowerLine> branch = LoadedLine(Branches[j]);
    if (!branch) continue;
    if (CopyTable && j == 0) {
      // CopyRowBlock places the copy from the row below the one given, hence the step back and
      // forth. With Row at 67, rows 36 to 41 are copied to 67 and on, the heading lands on 67 and
      // the first branch on 68.
      --Row;
      CopyRowBlock(sheet, First, Last, 2, Row);
      ++Row;
      SetBlockBorders(sheet, Row, 1, Row + 4, 4, 1, false);
    }
    const int32_t m = ++Row;
    Cells.Put(m, V, branch->Name());
    Cells.Put(m, 1, TVariant(int32_t(j + 1)));
    Cells.Text(m + 1, V, branch->InventoryNumber());
    // Called after LoadedLine, so a function that walks the branch's children finds them listed.
    // An empty result is written too and clears what a copied row may hold.
    Cells.Put(m + 2, V, Third(Branches[j].get()));
    Cells.Put(m + 3, V, Metres(branch->Length()));
    // The next block goes below the last branch's rows.
    Row = m + 3;
    if (j + 1 < Branches.size()) {
      // Five rows are copied though four are filled; the fifth is the gap. From m = 68 the copy
      // starts at 73, which is the m of the next turn.
      Row = m + 4;
      CopyRowBlock(sheet, m, m + 4, 2, Row);
      SetBlockBorders(sheet, m + 4, 1, m + 8, 4, 1, false);
    }
  }
}

}  // namespace

void Line04PassportReport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkLine04Passport);
  const TPassportChoice choice{potLine0_4, "Выбор ЛЭП 0.4 кВ", "линия", &IsLine};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  // Without a line there is nothing to write: no workbook.
  if (!object) return;
  // Choosing the line, checking the template and loading come before Open, so an early return
  // leaves no workbook behind.
  if (!frame.CheckTemplate()) return;
  ComPtr<IPowerLine> line = LoadedLine(object);
  const std::vector<ComPtr<IPowerObject>> children = passport::Children(object.get(), potLine0_4);
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const TCells cells{sheet};
  int32_t R = 1, C = 1;
  GetRangePosition(FindNamedRange(sheet, QStringLiteral("Title")).get(), R, C);
  // Cells are addressed relative to the range named Title, so the template may shift as a whole. A
  // title in A1 gives R = 1 and V = 3, the value column C.
  const int32_t V = C + 2;
  const QString title = QStringLiteral("Паспорт линии 0,4кВ: ") + object->Name();
  cells.Put(R, C, title);
  cells.Put(R + 2, V, object->Name());
  cells.Put(R + 3, V, GeneralNumber(line->UnomValue()) + QStringLiteral(" кВ"));
  cells.Text(R + 4, V, object->InventoryNumber());
  cells.Date(R + 5, V, object->GetCreationDate().Value);
  cells.Text(R + 6, V, GeneralNumber(line->Length()));
  cells.Text(R + 7, V, QString::number(children.size()));

  TDictionaryTexts materials("Справочник_видов_стоек", "Код_вида_стойки", "Материал_стойки");
  // An alias, not a copy: frame.Row follows the writing, and WriteBranchRows moves it on through
  // the same reference.
  int32_t& row = frame.Row;
  row = R + 8;
  for (size_t i = 0; i < children.size(); ++i) {
    // b is the heading row of the child's block, and the offsets below count from it. With the
    // title in row 1, row starts at 9, b is 10 and the child's name goes to row 11.
    const int32_t b = ++row;
    ComPtr<IPowerLine> child = LoadedLine(children[i]);
    if (!child) continue;
    const TBranchSupports supports = CountSupports(children[i].get(), materials, false);
    const TSupportCensus& n = supports.Census;
    cells.Put(b + 1, V, child->Name());
    ComPtr<IAddress> address = child->Address();
    cells.Put(b + 2, V, address ? address->FullView() : QString());
    cells.Put(b + 3, V, OwnerOrNone(child->Id()));
    cells.Text(b + 4, V, child->InventoryNumber());
    ComPtr<IPowerObjectUserSet> users = child->Users();
    cells.Put(b + 5, V, users ? users->StringList() : QString());
    cells.Put(b + 6, V, Metres(child->Length()));
    // Some counters stand in both groups. For b = 10 and V = 3, {9, n.Concrete} goes to C19 and
    // {-13, n.Concrete} to D23.
    const std::pair<int32_t, int32_t> counts[] = {
        {7, n.Wood},         {8, n.WoodOnStubs},         {9, n.Concrete},     {10, n.StubSum},
        {11, n.Grounded},    {-13, n.Concrete},          {-14, n.ConcreteWithStruts},
        {-15, n.Metal},      {-16, n.PlainWood},         {-17, n.WoodOnStubs}, {-18, n.WoodWithStruts},
        {-19, n.PlainWoodGrounded}, {-20, n.WoodOnStubsGrounded}, {-21, n.WoodWithStrutsGrounded}};
    // A negative offset: the second group, one column right.
    for (const auto& [offset, count] : counts)
      cells.Put(b + std::abs(offset), offset < 0 ? V + 1 : V, Pieces(count));
    // Written even when empty: the block may be a copy of the previous child's, whose text must
    // not remain.
    cells.Put(b + 12, V, SummaryText(supports.Insulators));
    cells.Put(b + 22, V, WireSummary(children[i].get()));
    cells.Put(b + 23, V, Metres(child->Length()));

    const std::vector<ComPtr<IPowerObject>> branches = passport::Children(children[i].get(), potLine0_4);
    cells.Text(b + 25, V, QString::number(branches.size()));
    // The heading row of the branch table, 36 for b = 10; WriteBranchRows puts the first branch on
    // the row below it.
    row = b + 26;
    // The branch rows: the third is left empty.
    WriteBranchRows(cells, V, branches, i > 0, R + 35, R + 40, [](IPowerObject*) { return QString(); }, row);
    if (i + 1 < children.size()) {
      // The next child line's block: this one's rows without its branch
      // table, with the template's merged cells made again.
      const int32_t r = row;
      // The copy starts at r + 1, which the next turn's ++row makes its b. With b = 10 and row =
      // 40, rows 10 to 35 go to 41 to 66, and the next child's name falls on row 42.
      CopyRowBlock(sheet, b, b + 25, 3, row);
      // Counted from the new block's heading at r + 1, this is offset 12, the insulators. The next
      // two merges cover offsets 13 to 21, the nine rows of the second group, and the last one
      // offset 22, the wires.
      MergeAndAlignRange(sheet, r + 13, 3, r + 13, 4, true, 0);
      MergeAndAlignRange(sheet, r + 14, 1, r + 22, 1, true, 0);
      MergeAndAlignRange(sheet, r + 14, 2, r + 22, 2, true, 0);
      MergeAndAlignRange(sheet, r + 23, 3, r + 23, 4, true, 0);
      SetBlockBorders(sheet, r + 1, 1, r + 26, 4, 1, false);
    }
  }
  FitAndTitle(frame, title, R);
}

void GenerateLine610Passport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkLine6To10Passport);
  const TPassportChoice choice{cgLines6To10, "Выбор линии 6-10 кВ", "линия", &IsLine};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  if (!object) return;
  if (!frame.CheckTemplate()) return;
  ComPtr<IPowerLine> line = LoadedLine(object);
  // Compared exactly when the branch type is chosen: 10 and 6 pick their own line type, while a
  // value such as 6.3 takes the children of line kind.
  const double unom = line->UnomValue();
  // Branches of the line's class; any other voltage takes every child
  // line (children of other kinds are no branches).
  const PowerObjectTypesConstants branchType = unom == 10 ? potLine10 : unom == 6 ? potLine6 : potUnknown;
  std::vector<ComPtr<IPowerObject>> branches;
  for (const auto& c : passport::Children(object.get(), branchType))
    if (IsLine(c.get())) branches.push_back(c);
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const TCells cells{sheet};
  int32_t R = 1, C = 0;
  GetRangePosition(FindNamedRange(sheet, QStringLiteral("Title")).get(), R, C);
  const int32_t V = C + 2;
  const QString title =
      QStringLiteral("Паспорт линии ") + GeneralNumber(unom) + QStringLiteral(" кВ: ") + object->Name();
  cells.Put(R, std::max(C, 1), title);
  cells.Put(R + 2, V, object->Name());
  cells.Put(R + 4, V, GeneralNumber(unom) + QStringLiteral(" кВ"));
  cells.Text(R + 5, V, object->InventoryNumber());
  cells.Date(R + 6, V, object->GetCreationDate().Value);
  cells.Text(R + 7, V, GeneralNumber(line->Length()));
  cells.Put(R + 8, V, OwnerOrNone(object->Id()));
  ComPtr<IPowerObjectOwnerSet> owners = object->Owners();
  cells.Put(R + 9, V, owners ? owners->StringList() : QString());

  TDictionaryTexts materials("Справочник_видов_стоек", "Код_вида_стойки", "Материал_стойки");
  int32_t& row = frame.Row;
  row = R + 10;
  for (size_t i = 0; i < branches.size(); ++i) {
    const int32_t b = ++row;
    // The list holds only objects that passed IsLine, and LoadedLine makes the same cast, so a
    // line is expected here without a test.
    ComPtr<IPowerLine> branch = LoadedLine(branches[i]);
    cells.Text(b + 1, 1, QString::number(i + 1));
    cells.Put(b + 1, V, branch->Name());
    const TBranchSupports supports = CountSupports(branches[i].get(), materials, true);
    const TSupportCensus& n = supports.Census;
    // Unlike the 0.4 kV passport, the first wood row leaves out wood on concrete stubs. The
    // difference cannot go below zero, as WoodOnStubs is raised only together with Wood.
    const std::pair<int32_t, int32_t> counts[] = {
        {2, n.Supports},      {4, n.Wood - n.WoodOnStubs}, {5, n.WoodOnStubs},  {6, n.Concrete},
        {7, n.StubSum},       {8, n.Grounded},             {-9, n.Concrete},    {-10, n.ConcreteWithStruts},
        {-11, n.Metal},       {-12, n.PlainWood},          {-13, n.WoodOnStubs}, {-14, n.WoodWithStruts},
        {-15, n.PlainWoodGrounded}, {-16, n.WoodOnStubsGrounded}, {-17, n.WoodWithStrutsGrounded}};
    // A negative offset: the second group, one column right.
    for (const auto& [offset, count] : counts)
      cells.Put(b + std::abs(offset), offset < 0 ? V + 1 : V, Pieces(count));
    cells.Put(b + 18, V, WireSummary(branches[i].get()));
    cells.Put(b + 19, V, Metres(branch->Length()));
    cells.Put(b + 20, V, SummaryText(supports.Insulators));
    // This and the next summary rely on CountSupports having been called with WithEquipment set.
    cells.Put(b + 21, V, SummaryText(supports.Dischargers));
    cells.Put(b + 22, V, SummaryText(supports.Disconnectors));
    // Sub-branches are 10 kV lines whatever the line's voltage.
    const std::vector<ComPtr<IPowerObject>> subs = passport::Children(branches[i].get(), potLine10);
    cells.Text(b + 23, V, QString::number(subs.size()));
    row = b + 24;
    // Steps over the template's own empty sub-branch rows. For b = 12, row goes from 36 to 40, the
    // same row one sub-branch would end on, so the next block starts at 41 either way.
    if (subs.empty() && i == 0) row += 4;
    // The sub-branch rows: the third holds the wires.
    WriteBranchRows(cells, V, subs, i > 0, R + 35, R + 39, &WireSummary, row);
    if (i + 1 < branches.size()) {
      // Only the rows up to the sub-branch count are copied; WriteBranchRows adds a table later if
      // the next branch has sub-branches. The values copied along are overwritten in the next
      // turn.
      CopyRowBlock(sheet, b, b + 23, 3, row);
      const int32_t n1 = row + 1;
      MergeAndAlignRange(sheet, n1 + 18, 3, n1 + 18, 4, true, 0);
      MergeAndAlignRange(sheet, n1 + 9, 1, n1 + 17, 1, true, 0);
      MergeAndAlignRange(sheet, n1 + 9, 2, n1 + 17, 2, true, 0);
      MergeAndAlignRange(sheet, n1 + 20, 3, n1 + 20, 4, true, 0);
      MergeAndAlignRange(sheet, n1 + 21, 3, n1 + 21, 4, true, 0);
      SetBlockBorders(sheet, n1, 1, n1 + 23, 4, 1, false);
    }
  }
  FitAndTitle(frame, title, R);
}

void GenerateCableLinePassport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkCableLinePassport);
  const TPassportChoice choice{cgLines0_4To10, "Выбор линии 0.4 - 10 кВ", "линия", &IsLine};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  if (!object) return;
  if (!frame.CheckTemplate()) return;
  ComPtr<IPowerLine> line = LoadedLine(object);
  const std::vector<ComPtr<IPowerObject>> segments = passport::Children(object.get(), potCableSegment, false);
  const std::vector<ComPtr<IPowerObject>> muffs = passport::Children(object.get(), potCableMuff, false);
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  const TCells cells{sheet};
  int32_t R = 1, C = 0;
  GetRangePosition(FindNamedRange(sheet, QStringLiteral("Title")).get(), R, C);
  // This template keeps its values one column further right than the other two: a title in A1
  // gives V = 4, column D.
  const int32_t V = C + 3;
  cells.Put(R + 2, V, object->Name());
  cells.Put(R + 3, V, GeneralNumber(line->UnomValue()) + QStringLiteral(" кВ"));
  ComPtr<IAddress> address = line->Address();
  cells.Put(R + 4, V, address ? address->FullView() : QString());
  cells.Text(R + 5, V, object->InventoryNumber());
  cells.Date(R + 6, V, object->GetCreationDate().Value);
  cells.Put(R + 7, V, OwnerOrNone(object->Id()));
  ComPtr<IPowerObjectOwnerSet> owners = object->Owners();
  cells.Put(R + 8, V, owners ? owners->StringList() : QString());

  // Both dictionaries live for the whole run, so segments or muffs of the same type share one
  // lookup.
  TDictionaryTexts cables("Справочник_кабелей", "Код_типа_кабеля", "Описание");
  TDictionaryTexts muffTypes("Справочник_типов_муфт", "Код_типа_муфты", "Описание");
  int32_t& row = frame.Row;
  row = R + 10;
  for (size_t k = 0; k < segments.size(); ++k) {
    ComPtr<IPowerCableSegment> segment = segments[k].As<IPowerCableSegment>();
    if (!segment) continue;
    const int32_t s = ++row;
    cells.Put(s, V, Metres(segment->Length()));
    cells.Put(s + 1, V, cables.Of(segment->CableTypeID()));
    // Two rows are filled and a third is the gap, so segments starting at row 12 continue at 15,
    // then 18.
    row = s + 2;
    if (k + 1 < segments.size()) {
      CopyRowBlock(sheet, s, s + 2, 3, row);
      MergeAndAlignRange(sheet, s + 3, 2, s + 3, 3, true, 0);
      MergeAndAlignRange(sheet, s + 4, 2, s + 4, 3, true, 0);
      SetBlockBorders(sheet, s + 2, 1, s + 4, 4, 1, false);
    }
  }
  // Leaves a row between the segments and the muffs. Two segments end with row = 17, so the first
  // muff goes to 19; without segments row goes from 11 to 12 and the muff to 13.
  ++row;
  for (size_t j = 0; j < muffs.size(); ++j) {
    ComPtr<IPowerMuff> muff = muffs[j].As<IPowerMuff>();
    if (!muff) continue;
    const int32_t m = ++row;
    cells.Put(m, 1, TVariant(int32_t(j + 1)));
    cells.Put(m, 2, muff->Name());
    // A muff type without a dictionary row gives an empty text, and writing it clears the copied
    // cell.
    cells.Put(m, V, muffTypes.Of(muff->MuffTypeID()));
    cells.Date(m + 1, V, muff->GetCreationDate().Value);
    // A muff takes five rows, the last a gap: muffs starting at row 19 continue at 24 and 29.
    row = m + 4;
    if (j + 1 < muffs.size()) {
      CopyRowBlock(sheet, m, m + 4, 4, row);
      // The number and the name each span the four rows of the muff, and the copy's cells have to
      // be merged again.
      MergeAndAlignRange(sheet, m + 5, 1, m + 8, 1, true, 0);
      MergeAndAlignRange(sheet, m + 5, 2, m + 8, 2, true, 0);
      SetBlockBorders(sheet, m + 4, 1, m + 8, 4, 1, false);
    }
  }
  // The cable passport writes its title only here, while the other two also put it in before their
  // blocks.
  FitAndTitle(frame,
              QStringLiteral("Паспорт кабельной линии ") + GeneralNumber(line->UnomValue()) + QStringLiteral(" кВ: ") +
                  object->Name(),
              R);
}

}  // namespace tavex
