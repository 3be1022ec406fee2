// The passport card of 10(6)/0.4 kV substations: one workbook a substation
// from the card's template, filled on its five sheets.

#include <QFile>
#include <map>
#include <optional>

#include "core/log/log.h"
#include "core/regex/regex.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "db/types/voltage_classes.h"
#include "objects/parties/addresses.h"
#include "objects/typelib/apparatus_interfaces.h"
#include "objects/typelib/buildings_interfaces.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/spreadsheet/interfaces.h"
#include "plugin/spreadsheet/formatting.h"
#include "reports/special/passports/passport_cards.h"
#include "reports/special/special_frame.h"
#include "reports/special/special_reports.h"
#include "reports/standard/scope/report_scope.h"
#include "reports/standard/summary/summary_reports.h"

namespace tavex {

using namespace spreadsheet;

namespace passportcard {

// ScopeConditionAnd's text goes straight in front of ORDER BY with no separator added here, so
// whatever it returns has to leave ORDER BY as a word of its own. Equal names are ordered by id,
// which keeps the order of the workbooks stable between runs.
QString SubstationsSql(const TReportScope& Scope) {
  return QStringLiteral("SELECT Obj.Код_объекта FROM Объект Obj WHERE Obj.Код_типа_объекта = ") +
         QString::number(ObjectKindNumber(potSubStation)) + u'\r' +
         ScopeConditionAnd(Scope, QStringLiteral("Obj.Код_объекта")) +
         QStringLiteral("ORDER BY Obj.Наименование, Obj.Код_объекта");
}

// The power transformers of the substation's card (not the linear regulators).
constexpr PowerObjectTypesConstants kCardTransformerKinds[] = {potTransformer2W, potTransformer3W, potTransformerSW,
                                                               potAutoTransformer};

// Returns ids in the order the card lists them: by name, then by id. The kind filter comes from
// kCardTransformerKinds, so a new kind of transformer is added there and not in the SQL.
QString TransformersSql(const TSQLDialect& D, int32_t SubstationID) {
  QStringList kinds;
  for (const PowerObjectTypesConstants kind : kCardTransformerKinds) kinds << QString::number(ObjectKindNumber(kind));
  return QStringLiteral("SELECT Код_объекта FROM Объект\rWHERE ") + D.SQLFuncSchema +
         QStringLiteral("GetObjectSubStationID(Код_объекта) = ") + QString::number(SubstationID) +
         QStringLiteral("\rAND Код_типа_объекта IN (%1)\rORDER BY Наименование, Код_объекта").arg(kinds.join(u','));
}

// One row for each group of a cell, or a single row with null group fields for a cell without
// groups, because the groups are left-joined. The voltage class comes from the cell's owner: РУ
// for a dispatch device, Секция for either kind of section, null for other owners. UnomID must
// stay first in ORDER BY, since Equipment starts a new block whenever the class changes between
// neighbouring rows.
QString CellsSql(const TSQLDialect& D, int32_t SubstationID) {
  const QString id = QString::number(SubstationID);
  return QStringLiteral(
             "SELECT\r(CASE\r  WHEN Владелец.Код_типа_объекта = %1\r"
             "    THEN (SELECT Код_класса_напряжения FROM РУ WHERE РУ.Код_РУ = Владелец.Код_объекта)\r"
             "  WHEN Владелец.Код_типа_объекта = %2 or Владелец.Код_типа_объекта = %3\r"
             "    THEN (SELECT Код_класса_напряжения FROM Секция WHERE Секция.Код_секции = Владелец.Код_объекта)\r"
             "END) AS UnomID,\rОбъектЯчейка.Код_объекта as CellID,\r"
             "ОбъектГруппа.Код_объекта as GroupID, ОбъектГруппа.Наименование as GroupName,\r"
             "Спр.Описание as Type, СпрНазн.Описание as CellPurpose, \r"
             "Ячейка.Номер_ячейки as CellNo, Группа.Номер as GroupNo\r"
             "FROM Ячейка\r"
             "INNER JOIN Объект ОбъектЯчейка ON ОбъектЯчейка.Код_объекта = Ячейка.Код_ячейки\r"
             "INNER JOIN Объект Владелец ON Владелец.Код_объекта = ОбъектЯчейка.Код_объекта_владельца\r"
             "INNER JOIN Справочник_типов_ячеек Спр ON Спр.Код_типа_ячейки = Ячейка.Код_типа_ячейки\r"
             "LEFT JOIN  Справочник_назначений_ячеек СпрНазн ON СпрНазн.Код_назначения_ячейки = "
             "Ячейка.Код_назначения_ячейки\r"
             "LEFT JOIN  Объект ОбъектГруппа ON (ОбъектГруппа.Код_объекта_владельца=Ячейка.Код_ячейки and "
             "ОбъектГруппа.Код_типа_объекта=%4)\r"
             "LEFT JOIN  Группа_ячейки Группа ON ОбъектГруппа.Код_объекта=Группа.Код_группы\r"
             "WHERE ")
             .arg(ObjectKindNumber(potDispatchDevice))
             .arg(ObjectKindNumber(potHangingSection))
             .arg(ObjectKindNumber(potSection))
             .arg(ObjectKindNumber(potCellGroup)) +
         D.SQLFuncSchema + QStringLiteral("GetObjectSubstationID(Код_ячейки) = ") + id +
         QStringLiteral("\rORDER BY UnomID, ОбъектЯчейка.Порядковый_номер, ОбъектЯчейка.Код_объекта");
}

// Equipment reads the three columns by position (owner, type, model), so their order in SELECT
// must not change. The class text is upper-cased before the LIKE, so the pattern has to stay in
// capitals.
QString EquipmentSql(const TSQLDialect& D, const QList<int32_t>& Owners) {
  return QStringLiteral("SELECT Объект.Код_объекта_владельца as OwnerID, Спр.Описание as ObjectType, ") +
         D.SQLFuncSchema +
         QStringLiteral("GetObjectModelString(Объект.Код_объекта) as ObjectModel\rFROM Объект\r"
                        "INNER JOIN Справочник_типов_объектов Спр ON Спр.Код_типа_объекта = Объект.Код_типа_объекта\r"
                        "WHERE Объект.Код_объекта_владельца in ") +
         ObjectListText(Owners) + QStringLiteral("\r  AND Upper(Спр.Класс_объекта) ") + D.SQLLikeNoCase +
         QStringLiteral(" '%ОБОРУДОВАНИЕ%'\rORDER BY Объект.Код_объекта_владельца, Объект.Порядковый_номер, "
                        "Объект.Код_объекта");
}

// A load tied to several consuming objects returns a row for each of them. The technical
// conditions add no further rows: the subquery picks the smallest application id that has a
// TCSpecs record, so of applications 12 and 15, both with specs, only 12 is joined. Each arg()
// call applies just to the literal in front of it, which is why %1 stands for the cell, the cell
// group and the consumer kind in turn.
QString LoadsSql(const TSQLDialect& D, int32_t SubstationID) {
  const QString f = D.SQLFuncSchema;
  return QStringLiteral("SELECT д.id as LoadID, д.Name as LoadName, coc.ConsumingObjectID as CObjID,\r"
                        "co.Name as COName, co.Category as Category, co.AddressID as COExtraAddressID, "
                        "B.AddressID as BuildingAddressID, B.BuildingID as BuildingID,\r"
                        "(SELECT Номер_ячейки FROM Ячейка WHERE Код_ячейки = ") +
         f + QStringLiteral("GetObjectParentObjectID(д.id, %1)) as CellNo,\r"
                            "(SELECT Номер FROM Группа_ячейки WHERE Код_группы = ")
                 .arg(ObjectKindNumber(potCell)) +
         f + QStringLiteral("GetObjectParentObjectID(д.id, %1)) as GroupNo,\r"
                            "app.TCApplicationID as TCApplicationID, app.Pmax as Pmax, tcs.SpecNumber as ConditionsNumber\r"
                            "FROM ")
                 .arg(ObjectKindNumber(potCellGroup)) +
         f + QStringLiteral("Дерево_объекта(") + QString::number(SubstationID) +
         QStringLiteral(", 14) д\r"
                        "LEFT JOIN ConsumingObjectConsumers coc on coc.ConsumerID = д.id\r"
                        "LEFT JOIN ConsumingObjects co on co.ID = coc.ConsumingObjectID\r"
                        "LEFT JOIN Buildings B on B.BuildingID = co.BuildingID\r"
                        "LEFT JOIN (TCApplications app INNER JOIN TCSpecs tcs on tcs.SpecID = app.TCApplicationID)\r"
                        "  on app.TCApplicationID = (SELECT min(a.TCApplicationID) FROM TCApplications a\r"
                        "    INNER JOIN TCSpecs s on s.SpecID = a.TCApplicationID WHERE a.ConsumingObjectID = "
                        "coc.ConsumingObjectID)\r"
                        "WHERE д.ObjType = %1\r"
                        "ORDER BY д.Name, д.id, coc.ConsumingObjectID")
             .arg(ObjectKindNumber(potConsumer));
}

// Rows come by load and then by ascending date. Loads depends on this: it overwrites what it has
// already read, so the latest measurement is the one left.
QString MeasurementsSql(const TSQLDialect& D, int32_t SubstationID) {
  return QStringLiteral(
             "SELECT Измерение.Код_объекта as LoadID, Измерение.Дата_измерения as Дата, Значения.Значение as "
             "Значение, Спр.Наименование as Наименование\r"
             "FROM Измерение \r"
             "INNER JOIN Значения_измерений Значения ON Измерение.Код_измерения = Значения.Код_измерения \r"
             "INNER JOIN Спр_типов_значений_измерений Спр ON Значения.Код_типа_значения = Спр.Код_типа_значения \r"
             "WHERE Измерение.Код_объекта in (SELECT д.id FROM ") +
         D.SQLFuncSchema + QStringLiteral("Дерево_объекта(") + QString::number(SubstationID) +
         QStringLiteral(", 14) д WHERE д.ObjType = %1)\r"
                        "ORDER BY Измерение.Код_объекта, Измерение.Дата_измерения, Измерение.Код_измерения, "
                        "Значения.Код_типа_значения")
             .arg(ObjectKindNumber(potConsumer));
}

// Works reads the columns by position: description, planned end, actual end. A work that is either
// approved or accepted is enough to be listed.
QString WorksSql(const TSQLDialect& D, int32_t SubstationID) {
  return QStringLiteral("SELECT Спр.Описание, Дата_окончания_по_графику, Дата_окончания_по_факту FROM Работа\r"
                        "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = Работа.Код_вида_работы\r"
                        "WHERE Код_объекта = ") +
         QString::number(SubstationID) + QStringLiteral("\rAND (Является_утвержденной = ") + D.SQLTrue +
         QStringLiteral(" OR Является_принятой = ") + D.SQLTrue + QStringLiteral(")\rORDER BY Код_работы");
}

// Turns the name of a measured value into its column on sheet 4, or 0 when it is not one of the
// currents, which Loads takes as a sign to skip the value. "I A" gives 12 and "I 0" gives 15.
int32_t PhaseColumn(const QString& Name) {
  // The classes hold both Latin and Cyrillic letters that look alike, so a name typed in either
  // alphabet is recognised. Keep both when editing, as they can't be told apart by eye.
  static const std::pair<const char*, int32_t> patterns[] = {
      {"I\\s*[aAаА]", 12}, {"I\\s*[bBвВ]", 13}, {"I\\s*[cCсС]", 14}, {"I\\s*0", 15}};
  int32_t column = 0;
  // There is no break, so if a name matches several patterns the last one in the table decides.
  for (const auto& [pattern, c] : patterns)
    if (RegExIsMatch(QString::fromUtf8(pattern), Name)) column = c;
  return column;
}

}  // namespace passportcard

namespace {

constexpr const char* kReportName = "Паспортная карта ТП";

// The card's opening and closing log lines and the application's third
// switch: off once attached, on again on every way out, after the closing
// line (the frame then switches screen updating on and shows the
// application).
class TCardRun {
 public:
  TCardRun() { LogMessage(Line(QStringLiteral(">>>")), lpMain); }
  ~TCardRun() {
    LogMessage(Line(QStringLiteral("<<<")), lpMain);
    // Still null when the run ended before Attach, for instance at a cancelled scope dialog or a
    // missing template. Then only the closing line is logged.
    if (FApplication) {
      // An exception leaving a destructor would end the program, and during unwinding it would
      // hide the first failure, so it is swallowed here.
      try {
        FApplication->SetDisplayAlerts(true);
      } catch (...) {
        // On the way out after a failure: that failure is what is reported.
      }
    }
  }
  // A copy would log the closing line a second time and switch the alerts back on too early.
  TCardRun(const TCardRun&) = delete;
  TCardRun& operator=(const TCardRun&) = delete;
  void Attach(IApplication* Application) {
    // The pointer is not owned, so the application must outlive this object. It is stored before
    // the switch, so the destructor restores the alerts even if switching them off throws.
    FApplication = Application;
    FApplication->SetDisplayAlerts(false);
  }

 private:
  static QString Line(const QString& Mark) {
    return Mark + QStringLiteral("Формирование отчёта \"") + QString::fromUtf8(kReportName) + u'"';
  }
  IApplication* FApplication = nullptr;
};

// A named range's row and column; the fallbacks when the name is missing.
std::pair<int32_t, int32_t> NamedPosition(IWorkSheet* Sheet, const char* Name, int32_t Row, int32_t Column) {
  // Row and Column are this function's own copies and already hold the fallbacks; GetRangePosition
  // overwrites them when the name exists.
  GetRangePosition(FindNamedRange(Sheet, QString::fromUtf8(Name)).get(), Row, Column);
  return {Row, Column};
}

void PutText(IWorkSheet* Sheet, int32_t Row, int32_t Column, const QString& Text) {
  SheetCell(Sheet, Row, Column)->SetText(Text);
}
void PutValue(IWorkSheet* Sheet, int32_t Row, int32_t Column, const TVariant& Value) {
  SheetCell(Sheet, Row, Column)->SetValue(Value);
}
// A date shown as one; nothing for 0.
void PutDate(IWorkSheet* Sheet, int32_t Row, int32_t Column, double Date) {
  // Zero is how LastWorkEnd reports that there is no such work, so the cell stays empty instead of
  // showing the spreadsheet's day zero.
  if (Date <= 0) return;
  ComPtr<IRange> cell = SheetCell(Sheet, Row, Column);
  cell->SetValue(TVariant::Date(Date));
  cell->SetNumberFormat(QStringLiteral("DD.MM.YYYY"));
}
// Class is the number of a work class, passed on as it is. The object's works should be refreshed
// beforehand, as Fill does for the substation and Transformers for each transformer.
double LastWorkEnd(IPowerObject* Object, int32_t Class) {
  ComPtr<IPowerWork> work = Object->GetLastWork(static_cast<WorkClassesConstants>(Class));
  return work ? work->EndDateReal().Value : 0.0;
}

// A row of a table: centred both ways, wrapped over its first 100 columns,
// its height fitted.
void FinishTableRow(IWorkSheet* Sheet, int32_t Row) {
  ComPtr<IRange> row = Sheet->Rows()->Item(Row);
  row->SetHorizontalAlignment(xlCenter);
  row->SetVerticalAlignment(xlCenter);
  SetRangeWrapText(Sheet, 1, Row, 100, 1, true);
  // Comes after the wrapping, because the fitted height depends on how many lines the wrapped text
  // takes.
  row->AutoFit();
}

// Null children are left out, so the list can be shorter than ChildrenCount. Callers test the
// list's own size, not the count.
std::vector<ComPtr<IPowerObject>> ChildrenOfType(IPowerObject* Object, PowerObjectTypesConstants Type) {
  std::vector<ComPtr<IPowerObject>> list;
  const int32_t n = Object->ChildrenCount(Type);
  for (int32_t i = 0; i < n; ++i)
    if (ComPtr<IPowerObject> child = Object->Children(Type, i)) list.push_back(child);
  return list;
}

// Fills one open workbook for one substation. The methods are meant to run in the order Fill calls
// them: Title leaves a row that General falls back on, and Buildings and Transformers count the
// rows they insert so that the tables below them on sheet 2 can still be found when a named range
// is missing. The book and the station are borrowed and must outlive the card.
class TTPCard {
 public:
  TTPCard(IWorkBook* Book, IPowerSubStation* Station) : FBook(Book), FStation(Station), FObject(Station) {}

  void Title() {
    IWorkSheet* sheet = Sheet(1);
    const auto [row, column] = NamedPosition(sheet, "NameCell", 18, 3);
    // General uses this row as its fallback when the name AgreementNo is missing.
    FLastRow = row;
    ComPtr<IRange> cell = SheetCell(sheet, row, column);
    // The caption already in the template is kept and the name is added after a space: "ТП" and
    // "101" give "ТП 101". The result replaces the cell, so running it twice on one workbook would
    // add the name twice.
    const TVariant old = cell->Value();
    cell->SetValue(TVariant((old.IsEmpty() || old.IsNull() ? QString() : old.ToString()) + u' ' + FObject->Name()));
  }

  void General() {
    IWorkSheet* sheet = Sheet(2);
    LogMessage(QStringLiteral("Номер и дата договора"), lpDetails);
    int32_t agreement = FLastRow;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("AgreementNo")).get(), agreement);
    PutText(sheet, agreement, 8, FObject->DocumentNo());
    PutDate(sheet, agreement, 12, FObject->DocumentDate().Value);

    LogMessage(QStringLiteral("Общие характеристики"), lpDetails);
    // The table is addressed by offsets from its title row R. With the fallback of 7 the inventory
    // number goes to row 8 and the characteristics to row 11, so the template's layout and these
    // offsets have to change together.
    int32_t R = 7;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("CommonTable")).get(), R);
    // The leading apostrophe makes the spreadsheet keep the entry as text; without it a number
    // such as 00123 would lose its zeros.
    PutText(sheet, R + 1, 7, u'\'' + FObject->InventoryNumber());
    PutText(sheet, R + 4, 2, FObject->Name());
    PutValue(sheet, R + 4, 4, TVariant(VoltageClassToKV(FObject->UnomID())));
    ComPtr<IBaseAddress> address = FStation->Address();
    // Address, owners and users may each be null, and the cell is then written as an empty text.
    PutText(sheet, R + 4, 5, address ? address->FullView() : QString());
    PutDate(sheet, R + 4, 7, LastWorkEnd(FObject, 2));
    PutText(sheet, R + 4, 8, FStation->StationTypeDesc());
    ComPtr<IPowerObjectOwnerSet> owners = FObject->Owners();
    PutText(sheet, R + 4, 9, owners ? owners->StringList() : QString());
    ComPtr<IPowerObjectUserSet> users = FObject->Users();
    PutText(sheet, R + 4, 13, users ? users->StringList() : QString());
    ComPtr<IRange> row = sheet->Rows()->Item(R);
    row->SetHorizontalAlignment(xlCenter);
    row->SetVerticalAlignment(xlCenter);
    sheet->Rows()->Item(R + 4)->AutoFit();
  }

  // One row per building, starting in the row the template already has. With no buildings that row
  // is left as it is, without borders. A building without a construction record still takes a row.
  void Buildings() {
    IWorkSheet* sheet = Sheet(2);
    LogMessage(QStringLiteral("Характеристики строительной части"), lpDetails);
    int32_t B = 13;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("BuildingTable")).get(), B);
    // Data starts five rows below the title and the door headers stand in the row just above it.
    // With the fallback of 13 these are rows 18 and 17.
    int32_t r = B + 5;
    static const int32_t kDoorColumns[] = {9, 11, 13, 14};
    bool headerWritten[4] = {false, false, false, false};
    const std::vector<ComPtr<IPowerObject>> buildings = ChildrenOfType(FObject, potPowerConstruction);
    for (size_t j = 0; j < buildings.size(); ++j) {
      // The first building uses the template's own row, so n buildings insert n - 1 rows. The loop
      // relies on InsertSheetRows moving r to the new row, as nothing else advances it. FInserted
      // must grow with every insertion, or the fallback rows of the tables below would be too high
      // up.
      if (j > 0) {
        InsertSheetRows(sheet, r, 1);
        ++FInserted;
      }
      // There is one cell for this number above the table, so with several buildings the last
      // non-empty number stays.
      if (const QString inventory = buildings[j]->InventoryNumber(); !inventory.isEmpty())
        PutText(sheet, B + 1, 7, u'\'' + inventory);
      ComPtr<IPowerConstruction> building = buildings[j].As<IPowerConstruction>();
      ComPtr<IConstruction> c = building ? building->Construction() : nullptr;
      if (c) {
        MergeRange(sheet, r, 2, r, 3);
        PutValue(sheet, r, 2, TVariant(c->Length()));
        PutValue(sheet, r, 4, TVariant(c->Width()));
        PutValue(sheet, r, 5, TVariant(c->Height()));
        PutValue(sheet, r, 6, TVariant(c->WallMaterialString()));
        PutValue(sheet, r, 7, TVariant(c->BasisTypeString()));
        PutValue(sheet, r, 8, TVariant(c->RoofTypeString()));
        // The table has places for four doors; further doors are not shown, and the limit also
        // keeps k inside kDoorColumns and headerWritten.
        const int32_t doors = std::min(c->DoorCount(), 4);
        for (int32_t k = 0; k < doors; ++k) {
          ComPtr<IPowerDoor> door = c->Doors(k);
          if (!door) continue;
          const int32_t column = kDoorColumns[k];
          // The headers go once into the table's header row: a later
          // building's row above would be the previous building's values.
          if (!headerWritten[k]) {
            PutValue(sheet, B + 4, column, TVariant(door->DoorName() + QStringLiteral(",\nl/h, м.")));
            headerWritten[k] = true;
          }
          // A door 0.9 wide and 2.1 high is shown as "l=0.900," with "h=2.100" on the line below.
          PutValue(sheet, r, column,
                   TVariant(QString::asprintf("l=%.3f,\nh=%.3f", door->Width(), door->Height())));
        }
      }
      // Done for every building, with or without doors, so all rows have the same shape. Door
      // columns 9, 11 and 14 are the left cells of these pairs, and merging keeps the left cell's
      // value.
      MergeRange(sheet, r, 9, r, 10);
      MergeRange(sheet, r, 11, r, 12);
      MergeRange(sheet, r, 14, r, 15);
      FinishTableRow(sheet, r);
    }
    if (!buildings.empty()) SetBlockBorders(sheet, B + 5, 2, r, 15, 0, false);
  }

  void Transformers(IPowerInfoSystem* Info) {
    IWorkSheet* sheet = Sheet(2);
    LogMessage(QStringLiteral("Силовые трансформаторы"), lpDetails);
    // The fallback is the template's row moved down by what Buildings inserted: three buildings
    // insert two rows, which gives 23. A named range moves with the inserted rows by itself, so no
    // shift is added to it.
    int32_t T = 21 + FInserted;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("TransTable")).get(), T);
    int32_t t = T + 2;
    std::vector<int32_t> ids;
    {
      // The ids are read out in full inside this block, so the query object is gone before
      // ObjectByID and RefreshWorks start loading objects.
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(passportcard::TransformersSql(*SQLDialect(), FObject->Id()));
      for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.Fields(0).AsInteger());
    }
    for (size_t j = 0; j < ids.size(); ++j) {
      ComPtr<IPowerTransformer> tr = Info->ObjectByID(ids[j]).As<IPowerTransformer>();
      if (!tr) continue;
      // Must precede the two LastWorkEnd calls below, so that the dates come from freshly loaded
      // works.
      tr->RefreshWorks();
      if (j > 0) {
        InsertSheetRows(sheet, t, 1);
        // Grounding's fallback counts these rows too, on top of those from Buildings.
        ++FInserted;
      }
      PutText(sheet, t, 2, tr->Name());
      MergeAndAlignRange(sheet, t, 2, t, 3, true, 0);
      PutText(sheet, t, 4, tr->ModelString());
      PutText(sheet, t, 5, u'\'' + tr->InventoryNumber());
      MergeAndAlignRange(sheet, t, 5, t, 6, true, 0);
      // Snom is shown multiplied by a thousand, so 0.63 appears as 630.
      PutValue(sheet, t, 7, TVariant(tr->Snom() * 1000));
      PutValue(sheet, t, 8, TVariant(VoltageClassToKV(tr->UnomID())));
      PutText(sheet, t, 9, u'\'' + tr->FactoryNumber());
      MergeAndAlignRange(sheet, t, 9, t, 10, true, 0);
      PutDate(sheet, t, 11, tr->MadeDate().Value);
      MergeAndAlignRange(sheet, t, 11, t, 12, true, 0);
      PutDate(sheet, t, 13, LastWorkEnd(tr.get(), 2));
      PutDate(sheet, t, 14, LastWorkEnd(tr.get(), 9));
      MergeAndAlignRange(sheet, t, 14, t, 15, true, 0);
      FinishTableRow(sheet, t);
    }
    if (!ids.empty()) SetBlockBorders(sheet, T + 2, 2, t, 15, 0, false);
  }

  void Grounding() {
    IWorkSheet* sheet = Sheet(2);
    LogMessage(QStringLiteral("Контур заземления"), lpDetails);
    // With two buildings and three transformers one and two rows were inserted above, so the
    // fallback becomes 27.
    int32_t G = 24 + FInserted;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("GroundTable")).get(), G);
    int32_t g = G + 3;
    const std::vector<ComPtr<IPowerObject>> mats = ChildrenOfType(FObject, potGroundingMat);
    for (size_t j = 0; j < mats.size(); ++j) {
      ComPtr<IPowerGroundingMat> mat = mats[j].As<IPowerGroundingMat>();
      // Not added to FInserted: this is the last table filled on sheet 2, so no later fallback
      // depends on it.
      if (j > 0) InsertSheetRows(sheet, g, 1);
      MergeRange(sheet, g, 2, g, 3);
      if (mat) {
        PutValue(sheet, g, 2, TVariant(mat->GrounderMaterialTypeString()));
        // A zero or negative figure leaves the cell empty, so an unknown value does not read as a
        // measured 0. The wire length below is treated the same way.
        if (mat->GrounderSquare() > 0) PutValue(sheet, g, 4, TVariant(mat->GrounderSquare()));
        MergeRange(sheet, g, 5, g, 6);
        PutValue(sheet, g, 5, TVariant(mat->WireMaterialTypeString()));
        if (mat->WireLength() > 0) PutValue(sheet, g, 7, TVariant(mat->WireLength()));
      }
      sheet->Rows()->Item(g)->Font()->SetSize(14);
      FinishTableRow(sheet, g);
    }
    if (!mats.empty()) SetBlockBorders(sheet, G + 3, 2, g, 7, 0, false);
  }

  // Reads the cells first, then the equipment of all their owners with a second query, and only
  // then writes. The sheet gets one block per voltage class with a title, a header and the cells,
  // and each cell spreads over as many rows as it has pieces of equipment.
  void Equipment() {
    LogMessage(QStringLiteral("Спецификация оборудования"), lpDetails);
    IWorkSheet* sheet = Sheet(3);
    int32_t e = 2;
    GetRangeRow(FindNamedRange(sheet, QStringLiteral("EqTitleRow")).get(), e);
    struct TCellRow {
      int32_t Unom, Owner;
      QString Number, Type, Purpose;
    };
    std::vector<TCellRow> cells;
    {
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(passportcard::CellsSql(*SQLDialect(), FObject->Id()));
      for (q.First(); !q.Eof(); q.Next()) {
        TCellRow c;
        c.Unom = q.FieldByName(QStringLiteral("UnomID")).AsInteger();
        const TField& group = q.FieldByName(QStringLiteral("GroupID"));
        // Equipment hangs on the group where there is one and on the cell otherwise. A cell with
        // two groups therefore appears twice, each time with that group's equipment.
        c.Owner = !group.IsNull() && group.AsInteger() > 0 ? group.AsInteger()
                                                             : q.FieldByName(QStringLiteral("CellID")).AsInteger();
        const QString cellNo = q.FieldByName(QStringLiteral("CellNo")).AsString();
        // The 10 is compared with the voltage class id, not with kilovolts; VoltageClassToKV does
        // that conversion for the title. For this class cell 5 with group 2 is shown as "5, 2".
        // The header text and the way the number is written further down test the same id and must
        // change with it.
        c.Number = c.Unom == 10 ? cellNo + QStringLiteral(", ") + q.FieldByName(QStringLiteral("GroupNo")).AsString()
                                : cellNo;
        c.Type = q.FieldByName(QStringLiteral("Type")).AsString();
        c.Purpose = q.FieldByName(QStringLiteral("CellPurpose")).AsString();
        cells.push_back(c);
      }
    }
    // The equipment of every owner in one statement.
    std::map<int32_t, std::vector<std::pair<QString, QString>>> equipment;
    // Without cells there are no owners to list in the IN condition, so the second query is not
    // run at all.
    if (!cells.empty()) {
      QList<int32_t> owners;
      for (const TCellRow& c : cells)
        if (!owners.contains(c.Owner)) owners << c.Owner;
      TReportQuery query(DBWorkModule->ReportsQuery2());
      TADOQuery& q = query.Open(passportcard::EquipmentSql(*SQLDialect(), owners));
      for (q.First(); !q.Eof(); q.Next())
        equipment[q.Fields(0).AsInteger()].emplace_back(q.Fields(1).AsString(), q.Fields(2).AsString());
    }
    int32_t header = 0;
    bool any = false;
    // Empty until the first cell, so that cell opens a block whatever its class is, including 0.
    std::optional<int32_t> previous;
    for (const TCellRow& c : cells) {
      if (!previous || *previous != c.Unom) {
        // The finished block gets its borders before anything is inserted, while header and e
        // still mark its first and last row.
        if (any) SetBlockBorders(sheet, header, 2, e, 6, 1, false);
        // InsertSheetRows is relied on to move e down; no other statement here advances it. It is
        // called once for the title and again for the header row.
        InsertSheetRows(sheet, e, 2);
        ComPtr<IRange> title = SheetCell(sheet, e, 2);
        title->SetValue(TVariant(QStringLiteral("Спецификация оборудования РУ ") +
                                 GeneralNumber(VoltageClassToKV(c.Unom)) + QStringLiteral(" кВ")));
        title->Font()->SetSize(14);
        title->Font()->SetBold(true);
        MergeAndAlignRange(sheet, e, 2, e, 6, true, 0);
        InsertSheetRows(sheet, e, 2);
        PutValue(sheet, e, 2,
                 TVariant(c.Unom == 10 ? QStringLiteral("№ячейки, группы") : QStringLiteral("№ячейки")));
        PutValue(sheet, e, 3, TVariant(QStringLiteral("Тип ячейки")));
        PutValue(sheet, e, 4, TVariant(QStringLiteral("Назначение ячейки")));
        PutValue(sheet, e, 5, TVariant(QStringLiteral("Оборудование")));
        PutValue(sheet, e, 6, TVariant(QStringLiteral("Марка")));
        ComPtr<IRange> headerRow = sheet->Rows()->Item(e);
        headerRow->Font()->SetSize(14);
        headerRow->Font()->SetBold(true);
        headerRow->SetVerticalAlignment(xlCenter);
        SetRangeOuterBorders(sheet, 2, e, 5, 1, 2);
        header = e;
        previous = c.Unom;
        any = true;
      }
      InsertSheetRows(sheet, e, 1);
      ComPtr<IRange> row = sheet->Rows()->Item(e);
      // An inserted row takes its format from the row above by default, which for the first cell
      // of a block is the bold header.
      row->Font()->SetBold(false);
      row->SetHorizontalAlignment(-4131);
      if (c.Unom == 10)
        PutText(sheet, e, 2, c.Number);
      else
        PutValue(sheet, e, 2, TVariant(c.Number.toInt()));
      PutValue(sheet, e, 3, TVariant(c.Type));
      PutValue(sheet, e, 4, TVariant(c.Purpose));
      // Remembers the cell's first row, because e moves on with every further piece of equipment.
      // With f at 10 and three pieces e ends at 12, and columns 2 to 4 are merged over rows 10 to
      // 12.
      const int32_t f = e;
      const auto found = equipment.find(c.Owner);
      // A cell without equipment keeps its single row, with the last two columns empty.
      if (found != equipment.end()) {
        for (size_t n = 0; n < found->second.size(); ++n) {
          if (n > 0) {
            InsertSheetRows(sheet, e, 1);
            ComPtr<IRange> more = sheet->Rows()->Item(e);
            more->Font()->SetBold(false);
            more->SetHorizontalAlignment(xlCenter);
          }
          PutValue(sheet, e, 5, TVariant(found->second[n].first));
          PutValue(sheet, e, 6, TVariant(found->second[n].second));
        }
      }
      for (int32_t column : {2, 3, 4}) MergeAndAlignRange(sheet, f, column, e, column, true, 0);
      // Covers columns 2 to 6 from below the header to the current row and is redrawn after each
      // cell: header 8 and e 12 give four rows, 9 to 12.
      SetRangeOuterBorders(sheet, 2, header + 1, 5, e - header, 2);
      SetRangeInnerBorders(sheet, 2, header + 1, 5, e - header, 2);
    }
    if (any) SetBlockBorders(sheet, header, 2, e, 6, 1, false);
    // Fits columns 2 to 6 by their contents from row 1 to the last one written, so it has to come
    // after all blocks are filled.
    sheet->Range()
        ->Item(TVariant::Dispatch(SheetCell(sheet, 1, 2).get()), TVariant::Dispatch(SheetCell(sheet, e, 6).get()))
        ->Columns()
        ->AutoFit();
  }

  void Loads() {
    IWorkSheet* sheet = Sheet(4);
    int32_t l = 6;
    // A std::exception thrown in here is logged and not passed on, so Works still runs. Rows
    // written before the failure stay on the sheet. Fetching the sheet is outside the try, so a
    // template without sheet 4 still stops the report.
    try {
      struct TLoad {
        int32_t ID = 0;
        QString Name, CellNo, GroupNo, COName, Category, ConditionsNumber;
        bool HasObject = false, HasConditions = false;
        int32_t Base = 0, Extra = 0;
        // Kept as a variant and not as a number, so the value reaches the cell in the form the
        // database gave it.
        TVariant Pmax;
      };
      std::vector<TLoad> loads;
      {
        TReportQuery query(DBWorkModule->ReportsQuery());
        TADOQuery& q = query.Open(passportcard::LoadsSql(*SQLDialect(), FObject->Id()));
        for (q.First(); !q.Eof(); q.Next()) {
          TLoad load;
          load.ID = q.FieldByName(QStringLiteral("LoadID")).AsInteger();
          load.Name = q.FieldByName(QStringLiteral("LoadName")).AsString();
          // The consuming object counts only with its building, the
          // technical conditions only once they were issued.
          load.HasObject = !q.FieldByName(QStringLiteral("BuildingID")).IsNull();
          load.COName = q.FieldByName(QStringLiteral("COName")).AsString();
          load.Category = q.FieldByName(QStringLiteral("Category")).AsString();
          load.Base = q.FieldByName(QStringLiteral("BuildingAddressID")).AsInteger();
          load.Extra = q.FieldByName(QStringLiteral("COExtraAddressID")).AsInteger();
          if (const TField& cell = q.FieldByName(QStringLiteral("CellNo")); !cell.IsNull()) load.CellNo = cell.AsString();
          if (const TField& group = q.FieldByName(QStringLiteral("GroupNo")); !group.IsNull())
            load.GroupNo = group.AsString();
          if (!q.FieldByName(QStringLiteral("TCApplicationID")).IsNull()) {
            load.HasConditions = true;
            load.ConditionsNumber = q.FieldByName(QStringLiteral("ConditionsNumber")).AsString();
            load.Pmax = VariantFromQVariant(q.FieldByName(QStringLiteral("Pmax")).Value());
          }
          loads.push_back(std::move(load));
        }
      }
      // The measured currents of every load: by load, the phase columns and
      // the date of the last value that matched.
      struct TMeasured {
        double Date = 0;
        std::map<int32_t, double> Values;
      };
      std::map<int32_t, TMeasured> measured;
      // Has its own handler so that a failure in the measurements costs only the currents, while
      // the loads themselves are still listed.
      try {
        TReportQuery query(DBWorkModule->ReportsQuery2());
        TADOQuery& q = query.Open(passportcard::MeasurementsSql(*SQLDialect(), FObject->Id()));
        for (q.First(); !q.Eof(); q.Next()) {
          const int32_t column = passportcard::PhaseColumn(q.FieldByName(QStringLiteral("Наименование")).AsString());
          if (!column) continue;
          TMeasured& m = measured[q.FieldByName(QStringLiteral("LoadID")).AsInteger()];
          // Later rows replace earlier ones for the same phase. The phases may come from different
          // days: with phase A measured on 1 March and phase B on 5 March, both values are shown
          // beside the date 5 March.
          m.Values[column] = q.FieldByName(QStringLiteral("Значение")).AsFloat();
          m.Date = q.FieldByName(QStringLiteral("Дата")).AsDateTime();
        }
      } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Не удалось вывести в отчёт значения измерений: %1").arg(QString::fromUtf8(e.what())),
                   lpMain);
        // Drops what was read before the failure, so that the card shows no currents instead of a
        // part of them.
        measured.clear();
      }
      // Loads in one building often share an address, so the text is built once for each pair of
      // address ids and reused.
      std::map<std::pair<int32_t, int32_t>, QString> addresses;
      for (const TLoad& load : loads) {
        PutText(sheet, l, 7, load.Name);
        if (load.HasObject) {
          PutText(sheet, l, 4, load.COName);
          // fresh is true only when the pair was not in the map yet; for a known pair the stored
          // text is left untouched.
          auto [it, fresh] = addresses.try_emplace({load.Base, load.Extra});
          if (fresh) it->second = MakeAddress(load.Base, load.Extra)->FullView();
          PutText(sheet, l, 5, it->second);
          PutText(sheet, l, 6, load.Category);
        }
        if (!load.CellNo.isEmpty()) PutText(sheet, l, 2, u'\'' + load.CellNo);
        if (!load.GroupNo.isEmpty()) PutText(sheet, l, 3, u'\'' + load.GroupNo);
        if (load.HasConditions) {
          PutValue(sheet, l, 8, TVariant(load.ConditionsNumber));
          PutValue(sheet, l, 9, load.Pmax);
        }
        // Looked up by the load's id, so a load that takes several rows because of several
        // consuming objects shows the same currents in each.
        if (const auto m = measured.find(load.ID); m != measured.end()) {
          // The map's key is already the column number from PhaseColumn, so phases without a value
          // simply leave their cells alone.
          for (const auto& [column, value] : m->second.Values) PutValue(sheet, l, column, TVariant(value));
          PutDate(sheet, l, 11, m->second.Date);
        }
        ++l;
      }
      // l stands one past the last row, so l - 6 is the number of rows: nine loads leave it at 15.
      // The 14 columns from column 2 reach column 15, the last one PhaseColumn can give.
      FormatTableRange(sheet, 2, 6, 14, l - 6);
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Не удалось вывести в отчёт данные о потребителях: %1").arg(QString::fromUtf8(e.what())),
                 lpMain);
    }
  }

  // Returns the sheet so that Fill can hand it to the frame. The pointer is borrowed from FSheets
  // and lives no longer than the card unless the receiver takes its own reference.
  IWorkSheet* Works() {
    LogMessage(QStringLiteral("Работы"), lpDetails);
    IWorkSheet* sheet = Sheet(5);
    const auto [title, column] = NamedPosition(sheet, "WorkTitleRow", 3, 2);
    (void)column;
    int32_t w = title + 1;
    TReportQuery query(DBWorkModule->ReportsQuery());
    TADOQuery& q = query.Open(passportcard::WorksSql(*SQLDialect(), FObject->Id()));
    for (q.First(); !q.Eof(); q.Next()) {
      // Every work gets an inserted row, the first one too, unlike the tables on sheet 2. The row
      // at title + 1 therefore stays as the template has it.
      InsertSheetRows(sheet, w, 1);
      PutText(sheet, w, 2, q.Fields(0).AsString());
      // The null test comes before the conversion, so a work without a planned or actual end
      // leaves that cell empty.
      if (!q.Fields(1).IsNull()) PutDate(sheet, w, 4, q.Fields(1).AsDateTime());
      if (!q.Fields(2).IsNull()) PutDate(sheet, w, 5, q.Fields(2).AsDateTime());
      ComPtr<IRange> row = sheet->Rows()->Item(w);
      row->Font()->SetSize(14);
      row->Font()->SetBold(false);
      row->SetHorizontalAlignment(-4131);
      SetRangeWrapText(sheet, 1, w, 100, 1, true);
      row->AutoFit();
    }
    // The frame starts at row 3 and takes in the title and header rows: with the title in row 3
    // and three works w ends at 7, which gives five rows, 3 to 7.
    FormatTableRange(sheet, 2, 3, 7, w - 2);
    return sheet;
  }

 private:
  IWorkSheet* Sheet(int32_t N) {
    // The lookup creates an empty entry on first use and the next line fills it, so each sheet is
    // fetched from the workbook once. The map holds the reference that keeps the returned raw
    // pointer valid while the card exists.
    ComPtr<IWorkSheet>& sheet = FSheets[N];
    if (!sheet) sheet = FBook->Worksheets()->Item(N);
    // A template with too few sheets stops the report with a readable message instead of a null
    // pointer in the calling method.
    if (!sheet) throw Exception(QStringLiteral("В шаблоне нет листа %1").arg(N));
    return sheet.get();
  }

  IWorkBook* FBook;
  IPowerSubStation* FStation;
  // The same station as FStation seen through its base interface, which is what helpers such as
  // ChildrenOfType and LastWorkEnd take.
  IPowerObject* FObject;
  std::map<int32_t, ComPtr<IWorkSheet>> FSheets;
  int32_t FLastRow = 18;
  int32_t FInserted = 0;  // rows inserted on sheet 2 by the building and transformer tables
};

// One substation's workbook; false when the template did not open.
bool Fill(TSpecialReportFrame& Frame, IPowerSubStation* Station) {
  LogMessage(QStringLiteral("Формируем отчёт для ТП %1 (id=%2)").arg(Station->Name()).arg(Station->Id()), lpDetails);
  // Both refreshes come before any reading: LastWorkEnd depends on the works, and the building and
  // grounding tables on the children.
  Station->RefreshWorks();
  Station->RefreshChildren();
  if (!Frame.Open()) return false;
  TTPCard card(Frame.Book.get(), Station);
  card.Title();
  card.General();
  card.Buildings();
  card.Transformers(Frame.Info());
  card.Grounding();
  card.Equipment();
  card.Loads();
  // Assigned while card still holds the sheet; card releases its references when the function
  // returns.
  Frame.Sheet = card.Works();
  return true;
}

}  // namespace

// Settles which substations are wanted, checks the template, takes the application and then fills
// one workbook after another. A single selected substation is used directly; otherwise the ids
// come from an SQL query over the scope, which is an object list, a net or the answer to the
// dialog.
void GenerateTPPassportCard(IApplication* Application) {
  TSpecialReportFrame frame(Application, rkSubstationPassportCard);
  // Declared after frame and so destroyed before it: the alerts are restored while the frame still
  // holds the application.
  TCardRun run;
  TSpecialReportContext& c = SpecialReportContext();

  TReportScope scope;
  const bool net = c.CurrObj && c.CurrObj->ObjectTypeID() == potPowerNet;
  if (net) {
    scope.UseNet = true;
    scope.NetID = c.CurrObj->Id();
    scope.NetName = c.CurrObj->Name();
    // Cleared so that from here on a set CurrObj means one object chosen for the report. c refers
    // to the shared context, so the change remains after this function returns.
    c.CurrObj = nullptr;
  }
  if (!c.CurrObj) {
    // An object list decides over a current net.
    if (const QList<int32_t> ids = ParseIdList(c.ObjIDList); !ids.isEmpty()) {
      // Starts from a fresh scope, so the net recorded above no longer narrows the list.
      scope = TReportScope();
      scope.Objects = ids;
    } else if (!net && !frame.AskScope64(scope)) {
      return;
    }
  }
  // Checked before Busy, so a wrong template path ends the run before an application is asked for.
  if (!frame.CheckTemplate()) {
    LogMessage(QStringLiteral("Не удается найти шаблон \r\"") + frame.TemplateFile() +
                   QStringLiteral("\"!\rВозможно указан неверный путь к шаблонам."),
               lpMain);
    return;
  }
  frame.Busy();
  if (!frame.Application) return;
  run.Attach(frame.Application.get());
  LogMessage(QStringLiteral("Экземпляр Excel.Application получен и настроен"), lpDetails);

  std::vector<ComPtr<IPowerSubStation>> stations;
  if (c.CurrObj) {
    ComPtr<IPowerSubStation> station = c.CurrObj.As<IPowerSubStation>();
    // Thrown before the try block below, so the message is not logged here and goes straight to
    // the caller.
    if (!station) throw Exception(QStringLiteral("Объект \"%1\" не является подстанцией").arg(c.CurrObj->Name()));
    stations.push_back(station);
  } else {
    IPowerInfoSystem* info = frame.Info();
    std::vector<int32_t> ids;
    {
      TReportQuery query(DBWorkModule->ReportsQuery());
      TADOQuery& q = query.Open(passportcard::SubstationsSql(scope));
      for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.Fields(0).AsInteger());
    }
    // Ids that don't resolve to a substation are passed over without a message, whereas a directly
    // selected object of another kind is an error.
    for (int32_t id : ids)
      if (ComPtr<IPowerSubStation> station = info->ObjectByID(id).As<IPowerSubStation>()) stations.push_back(station);
  }

  try {
    // The first template that fails to open ends the whole run, as the remaining substations use
    // the same one. Finish is then not reached.
    for (const ComPtr<IPowerSubStation>& station : stations)
      if (!Fill(frame, station.get())) return;
  } catch (const Exception& e) {
    // Logged and then rethrown with a bare throw, which keeps the original exception type for the
    // caller. Workbooks already filled are not undone here.
    LogMessage(QStringLiteral("Ошибка %1(%2)").arg(e.Message(), QString::fromUtf8(e.ClassName())), lpMain);
    throw;
  }
  // Book is empty when no substation was found, and then there is nothing to finish.
  if (frame.Book) frame.Finish();
}


}  // namespace tavex
