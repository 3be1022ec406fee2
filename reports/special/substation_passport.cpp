// The substation passport: general data, one block per building and per
// grounding loop, an equipment list per switchgear voltage and one
// block per power transformer, on the template's first sheet.

#include <algorithm>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

// Copies the values of columns 1 to LastColumn from rows First to Last into new rows below Row, to
// give the next block its labels. The source has to lie at or above Row, or the insertions would
// push it down during the copying. Rows 11 to 15 with Row at 15 are repeated in 16 to 20.
void CopyRowBlock(IWorkSheet* Sheet, int32_t First, int32_t Last, int32_t LastColumn, int32_t& Row) {
  for (int32_t k = 0; k <= Last - First; ++k) {
    InsertSheetRows(Sheet, Row, 1);
    for (int32_t c = 1; c <= LastColumn; ++c) {
      ComPtr<IRange> cell = SheetCell(Sheet, Row, c);
      cell->SetValue(SheetCell(Sheet, First + k, c)->Value());
      cell->SetHorizontalAlignment(-4108);
    }
  }
  // InsertSheetRows moved Row on with each insertion. Setting it back lets the caller write the
  // next block into the copied rows.
  Row -= Last - First + 1;
}

namespace passport {

// A null or empty catalogue value becomes empty text, so the passport shows a blank cell.
QString Lookup(const char* Table, const char* Key, const char* Column, int32_t ID) {
  TVariant v;
  GetFieldValueByID(QString::fromUtf8(Table), QString::fromUtf8(Key), QString::fromUtf8(Column), ID, v);
  return v.IsNull() || v.IsEmpty() ? QString() : v.ToString();
}

QString OwnerOrganisation(int32_t ObjectID) {
  return NameByFunction(QStringLiteral("Организация"), QStringLiteral("Код_организации"), "GetOwnerOrgID", ObjectID);
}

// Collects the children of one type and skips those that come back null, so the list can be used
// without null checks. Each child is refreshed before it is handed out, and Deep also refreshes
// its own children.
std::vector<ComPtr<IPowerObject>> Children(IPowerObject* Object, PowerObjectTypesConstants Type, bool Deep) {
  std::vector<ComPtr<IPowerObject>> list;
  const int32_t n = Object->ChildrenCount(Type);
  for (int32_t i = 0; i < n; ++i)
    if (ComPtr<IPowerObject> child = Object->Children(Type, i)) {
      child->Refresh();
      if (Deep) child->RefreshChildren();
      list.push_back(child);
    }
  return list;
}

}  // namespace passport

namespace {

using passport::Lookup;
using passport::OwnerOrganisation;

// The test that goes into the passport choice: an object qualifies by its interface, not by its
// type id.
bool IsSubstation(IPowerObject* Object) { return ComPtr<IPowerObject>(Object).As<IPowerSubStation>() != nullptr; }

// A class without a recorded voltage gives 0, which addVoltage later leaves out.
double VoltageOf(int32_t Class) {
  const TVariant v = passport::VoltageOfClass(Class);
  return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDouble();
}

QString TransformerPhrase(size_t N) {
  switch (N) {
    case 0: return QStringLiteral("без трансформаторов");
    case 1: return QStringLiteral("с одним трансформатором");
    case 2: return QStringLiteral("с двумя трансформаторами");
    case 3: return QStringLiteral("с тремя трансформаторами");
    case 4: return QStringLiteral("с четырмя трансформаторми");
    default: return QStringLiteral(" c ") + QString::number(N) + QStringLiteral(" трансформаторми");
  }
}

}  // namespace

namespace passport {

// The type's first word and its blank; a description without a blank is
// taken whole, with one blank before the phrase.
QString SubstationTypeText(const QString& Description, size_t Transformers) {
  // The first word keeps its trailing blank, so the phrase can be appended directly: "ТП закрытая"
  // with one transformer becomes "ТП с одним трансформатором". An empty description leaves the
  // phrase alone.
  const qsizetype blank = Description.indexOf(u' ');
  const QString word = Description.isEmpty() ? QString() : blank < 0 ? Description + u' ' : Description.left(blank + 1);
  return word + TransformerPhrase(Transformers);
}

}  // namespace passport

void GenerateSubstationPassport(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationPassport);
  const TPassportChoice choice{potSubStation, "Выбор подстанции", "подстанция", &IsSubstation};
  ComPtr<IPowerObject> object = TakePassportObject(frame, choice);
  // Without a substation there is nothing to write: no workbook.
  if (!object) return;
  if (!frame.CheckTemplate()) return;
  // The object and its children are refreshed before the counting below, which works from the
  // object's child lists.
  object->Refresh();
  object->RefreshChildren();
  ComPtr<IPowerSubStation> station = object.As<IPowerSubStation>();

  // Gathering: sections, switchgears, their voltages, cells, transformers.
  std::vector<ComPtr<IPowerObject>> sections = passport::Children(object.get(), potSection), cells, transformers;
  for (auto& s : passport::Children(object.get(), potHangingSection)) sections.push_back(s);
  std::vector<ComPtr<IPowerObject>> gears = passport::Children(object.get(), potDispatchDevice);
  std::vector<double> voltages;
  // A holder without a recorded voltage adds no "0 кВ" equipment list.
  auto addVoltage = [&](double v) {
    if (v > 0 && std::find(voltages.begin(), voltages.end(), v) == voltages.end()) voltages.push_back(v);
  };
  for (const auto& d : gears) {
    for (PowerObjectTypesConstants type : {potSection, potHangingSection})
      for (auto& s : passport::Children(d.get(), type)) sections.push_back(s);
    addVoltage(VoltageOf(d->UnomID()));
  }
  for (const auto& s : sections)
    if (ComPtr<IPowerSection> section = s.As<IPowerSection>()) addVoltage(section->UnomValue());
  // Each voltage is in the list once, so sorting in descending order gives both the heading, such
  // as "110\10 кВ", and the order of the equipment lists.
  std::stable_sort(voltages.begin(), voltages.end(), std::greater<double>());
  // Runs parallel to cells: entry k is the voltage of the holder of cell k, so the two have to
  // grow together.
  std::vector<double> cellVoltage;
  for (const std::vector<ComPtr<IPowerObject>>* holders : {&sections, &gears})
    for (const auto& h : *holders) {
      const double v = VoltageOf(h->UnomID());
      for (auto& c : passport::Children(h.get(), potCell)) {
        cells.push_back(c);
        cellVoltage.push_back(v);
      }
    }
  // The catalogue adds a transformer straight under its substation; one
  // stored under a cell counts too.
  std::vector<IPowerObject*> holders{object.get()};
  for (const auto& c : cells) holders.push_back(c.get());
  for (IPowerObject* holder : holders)
    for (PowerObjectTypesConstants type : {potTransformer2W, potTransformer3W, potTransformerSW, potAutoTransformer})
      for (auto& t : passport::Children(holder, type))
        if (ComPtr<IPowerTransformer> tr = t.As<IPowerTransformer>(); tr && !tr->IsAuxilary()) transformers.push_back(t);

  // Everything has been gathered by now, so an error while reading the objects does not leave an
  // unfinished workbook open.
  if (!frame.Open()) return;
  IWorkSheet* sheet = frame.Sheet.get();
  int32_t R = 1, C = 1;
  // The cell named Title is the anchor: the general data sits at fixed row offsets from it, with
  // the values two columns to its right. Changing the template's rows means changing these offsets
  // as well.
  GetRangePosition(FindNamedRange(sheet, QStringLiteral("Title")).get(), R, C);
  int32_t V = C + 2;
  auto put = [&](int32_t Row, int32_t Column, const QString& Value) { SheetCell(sheet, Row, Column)->SetValue(TVariant(Value)); };
  // The leading apostrophe makes the sheet keep the value as text, so an inventory number such as
  // 00123 does not lose its zeros.
  auto text = [&](int32_t Row, int32_t Column, const QString& Value) { SheetCell(sheet, Row, Column)->SetText(u'\'' + Value); };

  put(R, C, QStringLiteral("Паспорт подстанции: ") + object->Name());
  text(R + 3, V, object->InventoryNumber());
  if (!voltages.empty()) {
    QStringList parts;
    for (double v : voltages) parts << GeneralNumber(v);
    put(R + 4, V, parts.join(u'\\') + QStringLiteral(" кВ"));
  }
  ComPtr<IBaseAddress> address = station->Address();
  // A substation may have no address object, and the cell is then filled with empty text.
  put(R + 5, V, address ? address->FullView() : QString());
  // A date never recorded leaves its cell empty.
  PutDateCell(SheetCell(sheet, R + 6, V).get(), object->GetCreationDate().Value);
  put(R + 7, V,
      passport::SubstationTypeText(
          Lookup("Справочник_типов_подстанций", "Код_типа_подстанции", "Описание", station->StationTypeID()),
          transformers.size()));
  put(R + 8, V, OwnerOrganisation(object->Id()));
  ComPtr<IPowerObjectUserSet> users = object->Users();
  put(R + 9, V, users ? users->StringList() : QString());

  // Buildings.
  int32_t& row = frame.Row;
  row = R + 12;
  const std::vector<ComPtr<IPowerObject>> buildings = passport::Children(object.get(), potPowerConstruction);
  for (size_t i = 0; i < buildings.size(); ++i) {
    ComPtr<IPowerConstruction> b = buildings[i].As<IPowerConstruction>();
    // Only the heading row is inserted. The rows h + 1 to h + 19 already hold labels, from the
    // template for the first building and from CopyRowBlock for the later ones.
    InsertSheetRows(sheet, row, 1);
    const int32_t h = row;
    MergeAndAlignRange(sheet, h, 1, h, 3, true, 0);
    SheetCell(sheet, h, 1)->Font()->SetBold(true);
    put(h, 1, QStringLiteral("Здание ТП: ") + buildings[i]->Name());
    SetBlockBorders(sheet, h, 1, h + 1, 1, 1, false);
    text(h + 1, 1, QString::number(i + 1));
    text(h + 1, V, buildings[i]->InventoryNumber());
    // Without a construction record the dimensions and materials stay blank, but the block keeps
    // its full height.
    if (ComPtr<IConstruction> record = b ? b->Construction() : nullptr) {
      text(h + 3, V, GeneralNumber(record->Length()));
      text(h + 4, V, GeneralNumber(record->Width()));
      text(h + 5, V, GeneralNumber(record->Height()));
      put(h + 7, V, Lookup("Справочник_стройматериалов", "Код_стройматериала", "Описание", record->WallMaterialID()));
      put(h + 8, V, Lookup("Справочник_типов_фундаментов", "Код_типа_фундамента", "Описание", record->BasisTypeID()));
      put(h + 9, V, Lookup("Справочник_типов_кровель", "Код_типа_кровли", "Описание", record->RoofTypeID()));
    }
    row = h + 19;
    SetBlockBorders(sheet, h, 1, h + 19, 3, 1, false);
    V = 3;
    // The labels are copied only when another building follows. Two columns are taken, so the
    // values in the third are not carried over to the next building.
    if (i + 1 < buildings.size()) CopyRowBlock(sheet, h + 1, h + 19, 2, row);
  }
  // Steps over the template's unused building rows. With R at 1 the cursor goes from 13 to 32; one
  // building would end at 33, the extra row being its inserted heading.
  if (buildings.empty()) row += 19;

  // Grounding loops.
  row += 3;
  const std::vector<ComPtr<IPowerObject>> loops = passport::Children(object.get(), potGroundingMat);
  for (size_t i = 0; i < loops.size(); ++i) {
    ComPtr<IPowerGroundingMat> mat = loops[i].As<IPowerGroundingMat>();
    // No heading is inserted here: the first loop fills the template's five rows n to n + 4, and
    // later ones fill copied rows.
    const int32_t n = ++row;
    put(n, V, loops[i]->Name());
    text(n, 1, QString::number(i + 1));
    if (mat)
      put(n + 2, V,
          Lookup("Справочник_типов_заземлителей", "Код_типа_заземлителя", "Описание", mat->GroundTypeID()) + u' ' +
              GeneralNumber(mat->StripSection()) + QStringLiteral(" мм2"));
    row = n + 4;
    SetBlockBorders(sheet, n - 1, 1, n + 4, 3, 1, false);
    V = 3;
    if (i + 1 < loops.size()) CopyRowBlock(sheet, n, n + 4, 2, row);
  }
  // Moves on by the same five rows that one loop would take, so the sections below are found at
  // the same distance either way.
  if (loops.empty()) row += 5;
  row += 7;

  // One equipment list per voltage, the highest first; a cell is listed
  // under the voltage of the section or switchgear that holds it.
  for (double v : voltages) {
    // The list has no prepared rows in the template: the heading and each cell's line are
    // inserted, which pushes the transformer section down and keeps the cursor right above it.
    InsertSheetRows(sheet, row, 1);
    const int32_t s = row;
    MergeAndAlignRange(sheet, s, 1, s, 4, true, 0);
    SheetCell(sheet, s, 1)->Font()->SetBold(true);
    put(s, 1, QStringLiteral("Спецификация  оборудования РУ ") + GeneralNumber(v) + QStringLiteral(" кВ"));
    // Numbers the cells within one voltage and also gives the height of the frame drawn around the
    // list. With no matching cell it stays 0 and the frame covers the heading only.
    int32_t m = 0;
    for (size_t k = 0; k < cells.size(); ++k) {
      // The values are compared exactly, so a cell is listed only if its holder's voltage is one
      // of those gathered. A cell whose holder has no voltage has 0 here and appears in no list.
      if (cellVoltage[k] != v) continue;
      ComPtr<IPowerCell> cell = cells[k].As<IPowerCell>();
      InsertSheetRows(sheet, row, 1);
      text(row, 1, QString::number(++m));
      put(row, 2, cells[k]->Name());
      if (cell) {
        put(row, 3, Lookup("Справочник_назначений_ячеек", "Код_назначения_ячейки", "Описание", cell->CellPurposeID()));
        put(row, 4, Lookup("Справочник_типов_ячеек", "Код_типа_ячейки", "Описание", cell->CellTypeID()));
      }
    }
    SetBlockBorders(sheet, s, 1, s + m, 4, 1, false);
  }

  // Power transformers, auxiliary ones left out.
  row += 4;
  for (size_t i = 0; i < transformers.size(); ++i) {
    ComPtr<IPowerTransformer> t = transformers[i].As<IPowerTransformer>();
    // The fields sit at r + 1 to r + 9 and the block ends at r + 10, which becomes the r of the
    // next transformer. With r at 80 the next fields start at 91, exactly where the copied labels
    // begin.
    const int32_t r = row;
    ComPtr<IPowerObjectOwnerSet> owners = t->Owners();
    put(r + 1, 3, t->Name());
    text(r + 2, 3, t->InventoryNumber());
    // The owner set may be null, and the cell then gets empty text.
    put(r + 3, 3, owners ? owners->StringList() : QString());
    put(r + 4, 3, t->ModelString());
    text(r + 5, 3, GeneralNumber(t->Snom()));
    text(r + 6, 3, GeneralNumber(VoltageOf(t->UnomID())));
    text(r + 7, 3, t->FactoryNumber());
    PutDateCell(SheetCell(sheet, r + 8, 3).get(), t->MadeDate().Value);
    PutDateCell(SheetCell(sheet, r + 9, 3).get(), t->GetCreationDate().Value);
    SetBlockBorders(sheet, r, 1, r + 9, 3, 1, false);
    row = r + 10;
    if (i + 1 < transformers.size()) CopyRowBlock(sheet, r + 1, r + 10, 2, row);
  }

  // Columns are fitted before rows, because the height of a wrapped row depends on the width of
  // its column.
  for (int32_t c = 1; c <= 4; ++c) sheet->Columns()->Item(c)->AutoFit();
  sheet->Rows()->AutoFit();
  frame.Finish();
}

}  // namespace tavex
