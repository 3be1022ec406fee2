// The column builders of the inventory reports on the test database.
#include "reports/standard/inventory/inventory_columns.h"

#include "objects/typelib/interfaces.h"
#include "reports/standard/inventory/test_support_inventory.h"

namespace tavex {
namespace {

using InventoryColumns = inventorytest::TInventoryTest;

// Heading mode and value mode give lists of one length for every kind,
// with the kind's own columns after the common (8), passport (7), power
// transformer (4) and switching (1) ones.
TEST_F(InventoryColumns, HeadingAndValueModesAgreeForEveryKind) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  // Each pair is a kind and the number of columns it adds itself; the loop works out the shared
  // part. A kind with 14 own columns that only IsPowerTransformerKind accepts has to give 15 + 4 +
  // 14 = 33 entries.
  const std::vector<std::pair<PowerObjectTypesConstants, int>> kinds{
      {potTransformer2W, 14},         {potTransformer3W, 19},      {potTransformerSW, 19},
      {potAutoTransformer, 19},       {potCurrentLimitReactor, 17}, {potShuntReactor, 7},
      {potEarthingReactor, 12},       {potCapacitorBank, 2},       {potLinearControl, 22},
      {potOilSwitch, 18},             {potVacuumSwitch, 21},       {potAirSwitch, 19},
      {potGasSwitch, 17},             {potLoadSwitch, 19},         {potDisconnector, 16},
      {potKnifeSwitch, 5},            {potContactor, 7},           {potSolenoidStarter, 4},
      {potElectromagneticSwitch, 17}, {potAutoSwitch, 17},         {potMeter, 36},
      {potCurrentTransformer, 32},    {potVoltageTransformer, 24}};
  int id = 100;
  for (const auto& [code, own] : kinds) {
    // Ids run from 101, clear of the net and the substation above. The apparatus all hang under
    // substation 2.
    Apparatus(++id, code, 2, "А");
    const int shared = 15 + (IsPowerTransformerKind(code) ? 4 : 0) + (IsCommutatorKind(code) ? 1 : 0);
    TInventoryList headings;
    // A null object selects heading mode: the builder appends captions and returns how many it
    // added. Both the return value and the list size are checked, since a builder could append one
    // number and report another.
    EXPECT_EQ(AddEquipmentColumns(code, headings, nullptr, FContext), shared + own) << ObjectKindNumber(code);
    EXPECT_EQ(headings.size(), shared + own) << ObjectKindNumber(code);
    ComPtr<IPowerObject> object = FInfo->ObjectByID(id);
    // The id is compared as well as the pointer, because the report itself treats an object with
    // Id 0 as not found. ASSERT ends the test here, before the object is used.
    ASSERT_TRUE(object && object->Id() == id) << ObjectKindNumber(code);
    TInventoryList values;
    EXPECT_EQ(AddEquipmentColumns(code, values, object.get(), FContext), shared + own) << ObjectKindNumber(code);
    EXPECT_EQ(values.size(), headings.size()) << ObjectKindNumber(code);
  }
}

// Works in heading mode only, so no objects are needed in the database. It fixes the captions that
// depend on the kind or line type, and the positions of some of them.
TEST_F(InventoryColumns, KindsChangeTheirHeadings) {
  TInventoryList oil, vacuum, split;
  AddSwitchColumns(oil, potOilSwitch, nullptr);
  AddSwitchColumns(vacuum, potVacuumSwitch, nullptr);
  AddThreeWindingTransformerColumns(split, potTransformerSW, nullptr);
  EXPECT_TRUE(oil.contains(QStringLiteral("Марка масла")));
  EXPECT_TRUE(oil.contains(QStringLiteral("Масса масла, кг")));
  EXPECT_FALSE(oil.contains(QStringLiteral("Масса, кг"))) << "the oil columns instead of the total mass";
  EXPECT_EQ(oil.indexOf(QStringLiteral("Марка масла")), 2);
  EXPECT_TRUE(vacuum.contains(QStringLiteral("Масса, кг")));
  // Counted from the end: exactly two columns follow the service life, whatever number the kind
  // puts before it.
  EXPECT_EQ(vacuum.indexOf(QStringLiteral("Срок службы, лет")), vacuum.size() - 3);
  EXPECT_EQ(split.mid(0, 3), QStringList({QStringLiteral("Uk ВН-НН1"), QStringLiteral("Uk ВН-НН2"),
                                           QStringLiteral("Uk НН1-НН2")}));
  TInventoryList air, cable, mixed;
  AddLineColumns(air, 1, nullptr);
  AddLineColumns(cable, 2, nullptr);
  AddLineColumns(mixed, 3, nullptr);
  // mid(9) drops the nine columns before the type's own and keeps all the rest, so an extra column
  // at the end would fail the comparison too.
  EXPECT_EQ(air.mid(9), QStringList({QStringLiteral("Колич.пролетов"), QStringLiteral("Колич.опор"),
                                      QStringLiteral("Марки проводов")}));
  EXPECT_EQ(cable.mid(9), QStringList({QStringLiteral("Колич.кабелей"), QStringLiteral("Колич.муфт"),
                                        QStringLiteral("Марки кабелей")}));
  // A mixed line is long enough for both sets: 9 + 3 for air + 3 for cable = 15.
  EXPECT_EQ(mixed.size(), 15);
}

// Place and address come from the apparatus's substation, the date of
// commissioning from its first work; outside a substation and without
// works they are empty. Object by object and read ahead alike.
TEST_F(InventoryColumns, SubstationAndDateOfCommissioning) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Exec(QStringLiteral("INSERT INTO AddressBaseParts (AddressID, Estate, Note) VALUES (7, '5', 'у леса')"));
  Exec(QStringLiteral("UPDATE Подстанция SET AddressID = 7 WHERE Код_подстанции = 2"));
  // The expected address is asked of the same database function, so the test does not depend on
  // how an address is formatted.
  QSqlQuery address(testing::Database());
  ASSERT_TRUE(address.exec(QStringLiteral("SELECT GetAddressFullView(7)")) && address.next());
  const QString addressText = address.value(0).toString();
  ASSERT_FALSE(addressText.isEmpty());
  Apparatus(3, potVacuumSwitch, 2, "В-1");
  // This one hangs directly under the net, so there is no substation above it, and it gets no work
  // rows either.
  Apparatus(4, potVacuumSwitch, 1, "В-2");
  // Two works for apparatus 3: the date has to come from the one of 2015, not from the later one.
  Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Дата_начала_по_факту) VALUES "
                      "(1, 3, '2015-03-02'), (2, 3, '2016-01-01')"));
  // The common columns go first and fill indexes 0 to 7, the passport ones 8 to 14. So [7] is the
  // last common column, and [9] and [10] are the second and third passport ones.
  auto row = [&](int Id, const TInventoryColumnContext& Context) {
    ComPtr<IPowerObject> object = FInfo->ObjectByID(Id);
    TInventoryList values;
    AddCommonColumns(values, object.get(), Context);
    AddEquipmentPassportColumns(values, object.get(), Context);
    return values;
  };
  TInventoryColumnContext ahead;
  // Only this context is filled beforehand; the loop sends the same two objects through it and
  // through the fixture's context and expects equal results.
  PrefetchInventoryFacts({3, 4}, ahead);
  for (const TInventoryColumnContext* context : {&FContext, &ahead}) {
    const QStringList inside = row(3, *context);
    EXPECT_EQ(inside[1], QStringLiteral("В-1"));
    EXPECT_TRUE(inside[7].contains(QStringLiteral("2015"))) << inside[7].toStdString();
    EXPECT_EQ(inside[9], QStringLiteral("ПС-1"));
    EXPECT_EQ(inside[10], addressText);
    const QStringList outside = row(4, *context);
    EXPECT_TRUE(outside[7].isEmpty()) << "no works, no date";
    EXPECT_TRUE(outside[9].isEmpty());
    EXPECT_TRUE(outside[10].isEmpty());
  }
}

// A breaker with neither a model nor a class of its own stands at the
// voltage of the switchgear it is in, through a cell and a section without
// a class; where nothing above has one, the voltage is left empty, never 0.
TEST_F(InventoryColumns, ABreakerWithoutAClassTakesItsSwitchgearsVoltage) {
  // The chain is net 1, substation 2, switchgear 3, section 4, cell 5, breakers 6 and 7. Only the
  // switchgear has a voltage class, so the search has to climb three levels from a breaker.
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potSubStation, 1, "ПС-1");
  Object(3, potDispatchDevice, 2, "РУ-35");
  Exec(QStringLiteral("INSERT INTO РУ (Код_РУ, Код_класса_напряжения) VALUES (3, 7)"));
  Object(4, potSection, 3, "Секция");
  Exec(QStringLiteral("INSERT INTO Секция (Код_секции) VALUES (4)"));
  Object(5, potCell, 4, "Ячейка");
  Exec(QStringLiteral("INSERT INTO Ячейка (Код_ячейки) VALUES (5)"));
  Apparatus(6, potVacuumSwitch, 5, "В-1");
  Apparatus(7, potVacuumSwitch, 5, "В-2");
  // Breaker 8 stands directly in a second substation that has no class, so its search ends without
  // a result.
  Object(9, potSubStation, 1, "ПС-2");
  Apparatus(8, potVacuumSwitch, 9, "В-3");
  TInventoryList headings;
  AddCommonColumns(headings, nullptr, FContext);
  // The column is found by its caption, so the test holds if the common columns are reordered.
  // ASSERT_GE stops it when the caption is missing and indexOf gives -1.
  const qsizetype unom = headings.indexOf(QStringLiteral("Uном"));
  ASSERT_GE(unom, 0);
  // A context of its own, so that the classes checked at the end can only come from this loop.
  TInventoryColumnContext context;
  for (const auto& [id, text] : std::vector<std::pair<int, QString>>{
           {6, QStringLiteral("35")}, {7, QStringLiteral("35")}, {8, QString()}}) {
    SCOPED_TRACE(id);
    ComPtr<IPowerObject> breaker = FInfo->ObjectByID(id);
    ASSERT_TRUE(breaker && breaker->Id() == id);
    TInventoryList values;
    AddCommonColumns(values, breaker.get(), context);
    EXPECT_EQ(values.value(unom), text);
    // Text and number are checked apart: a cell without a voltage must have no number at all,
    // because WriteRow puts any number it finds into the sheet, 0 included.
    EXPECT_EQ(values.Number(unom), text.isEmpty() ? std::optional<double>() : std::optional<double>(35));
  }
  // The run keeps the classes of the switchgear parts it asked.
  EXPECT_EQ(context.OwnerClasses.value(3), 7);
  // The cell has no class of its own; what is kept for it is the one found above it, 7.
  EXPECT_EQ(context.OwnerClasses.value(5), 7);
}

TEST_F(InventoryColumns, ACurrentTransformerWithTwoWindingsLeavesTheOthersEmpty) {
  Object(1, potPowerNet, 0, "Сеть");
  Exec(QStringLiteral("INSERT INTO Справочник_классов_точности_тр_тока (Код_класса_точности_тр_тока, Описание) "
                      "VALUES (1, '0,5'), (2, '10P')"));
  // The type has two windings but also carries an accuracy class and a load for the third. Those
  // must not show, so the count decides and not whether a field is filled.
  Exec(QStringLiteral("INSERT INTO Справочник_трансформаторов_тока (Код_типа_трансформатора, Описание, "
                      "Колич_втор_обм, Код_класса_точности_1_обм, Код_класса_точности_2_обм, "
                      "Код_класса_точности_3_обм, Нагрузка_1_обм, Нагрузка_3_обм) "
                      "VALUES (1, 'ТЛК-10', 2, 1, 2, 1, 10, 30)"));
  Apparatus(3, potCurrentTransformer, 1, "ТТ-1");
  Exec(QStringLiteral("UPDATE Трансформатор_тока SET Код_типа_трансформатора = 1 WHERE Код_трансформатора_тока = 3"));
  ComPtr<IPowerObject> object = FInfo->ObjectByID(3);
  TInventoryList headings, values;
  AddCurrentTransformerColumns(headings, nullptr);
  AddCurrentTransformerColumns(values, object.get());
  ASSERT_EQ(values.size(), 32);
  // Looks up a value by its caption; this relies on headings and values having the same order.
  auto at = [&](const char* Heading) { return values[headings.indexOf(QString::fromUtf8(Heading))]; };
  EXPECT_EQ(at("Колич.втор.обм."), QStringLiteral("2"));
  EXPECT_EQ(at("Класс точности втор.обм.№1"), QStringLiteral("0,5"));
  EXPECT_EQ(at("Класс точности втор.обм.№2"), QStringLiteral("10P"));
  EXPECT_EQ(at("Нагрузка ном.втор.обм.№1"), QStringLiteral("10"));
  // The columns for windings 3 to 5 exist whatever the count is; only their entries are empty.
  for (int n = 3; n <= 5; ++n) {
    for (const QString& h : {QStringLiteral("Класс точности втор.обм.№%1"), QStringLiteral("Нагрузка ном.втор.обм.№%1"),
                             QStringLiteral("Предел.кратн.втор.обм.№%1 для защиты")})
      EXPECT_TRUE(values[headings.indexOf(h.arg(n))].isEmpty()) << h.arg(n).toStdString();
  }
}

// Grades keep the order of their first appearance, each followed by "; ", and a repeated one is
// dropped. "АС-70" is part of the text "АС-70/11" but still a grade of its own, so a plain
// substring search would lose it.
TEST(InventoryGrades, WholeGradesAreComparedAndTheFormIsKept) {
  struct Case {
    QStringList Pieces;
    QString Expected;
  };
  const std::vector<Case> cases{
      {{QStringLiteral("АС-70/11"), QStringLiteral("АС-70")}, QStringLiteral("АС-70/11; АС-70; ")},
      {{QStringLiteral("АС-70"), QStringLiteral("АС-70")}, QStringLiteral("АС-70; ")},
      {{QStringLiteral("АС-95"), QStringLiteral("АС-70"), QStringLiteral("АС-95")}, QStringLiteral("АС-95; АС-70; ")},
      {{}, QString()},
  };
  for (const Case& c : cases) {
    QString grades;
    for (const QString& piece : c.Pieces) AppendGrade(grades, piece);
    EXPECT_EQ(grades, c.Expected);
  }
}

// A line of type 3 with pieces of "АС-70/11" and "АС-70" lists both.
TEST_F(InventoryColumns, AMostlyAirLineListsBothWireGrades) {
  Object(1, potPowerNet, 0, "Сеть");
  Object(2, potLine10, 1, "ВЛ-10");
  // The air pieces come to 1500 + 500 = 2000 against 300 of cable, which makes the line mostly
  // air, type 3.
  AirPiece(3, 2, "АС-70/11", 1500);
  AirPiece(4, 2, "АС-70", 500);
  CablePiece(5, 2, "ААБл-3х95", 300);
  ComPtr<IPowerObject> line = FInfo->ObjectByID(2);
  ComPtr<IPowerLine> typed = line.As<IPowerLine>();
  // The line type is derived from the pieces, so it has to be recomputed before it is read.
  typed->RecomputeParams();
  ASSERT_EQ(static_cast<int>(typed->LineType()), 3);
  TInventoryList headings, values;
  AddLineColumns(headings, 3, nullptr);
  AddLineColumns(values, 3, line.get());
  ASSERT_EQ(values.size(), headings.size());
  EXPECT_EQ(values[headings.indexOf(QStringLiteral("Марки проводов"))], QStringLiteral("АС-70/11; АС-70; "));
  EXPECT_EQ(values[headings.indexOf(QStringLiteral("Марки кабелей"))], QStringLiteral("ААБл-3х95; "));
  // A mixed line fills the cable columns too: one cable piece, so the count is 1.
  EXPECT_EQ(values[headings.indexOf(QStringLiteral("Колич.кабелей"))], QStringLiteral("1"));
}

}  // namespace
}  // namespace tavex
