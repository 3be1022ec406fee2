// The relay-protection reports' scope, settings map and technical passport
// on the test database, read back through openpyxl.
#include "reports/standard/defence/defence_reports.h"

#include <QDialog>
#include <QFile>
#include <QRegularExpression>
#include <QSpinBox>

#include "objects/typelib/interfaces.h"
#include "objects/typelib/substations_interfaces.h"
#include "plugin/tree/power_tree.h"
#include "reports/standard/defence/test_support_defence.h"

namespace tavex {
namespace {

// Adds substation 2, "ПС-1", below object 1, the net "Сеть" that the tests rely on. Tests add
// further objects from id 3 on and devices from id 10 on.
class DefenceReports : public defencetest::TDefenceTest {
 protected:
  void SetUp() override {
    TDefenceTest::SetUp();
    Object(2, potSubStation, 1, "ПС-1");
  }
  // Compares the range as exact text, so "A4:I4" is found only if precisely that block was merged,
  // not a larger one around it.
  static bool Merged(const QJsonObject& Sheet, const char* Range) {
    return Sheet["merges"].toArray().contains(QString::fromUtf8(Range));
  }
};

// Object 1 as the current object must give the same filter as a scope filled by hand with UseNet
// and NetID 1, and no question may reach the user.
TEST_F(DefenceReports, ACurrentNetIsTheScopeWithoutADialog) {
  TDefenceReportState& state = DefenceReportState();
  state.CurrentObject = FInfo->ObjectByID(1);
  state.InfoSystem = FInfo;
  DefenceReportScope scope;
  ASSERT_TRUE(ResolveDefenceReportScope(scope));
  // Resolving moves the net from the state into the scope. If it stayed the current object,
  // PrepareStationReport would build no filter for it.
  EXPECT_FALSE(state.CurrentObject) << "the report covers the net's substations";
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  DefenceReportScope dialog;
  dialog.UseNet = true;
  dialog.NetID = 1;
  dialog.NetName = QStringLiteral("Сеть");
  QString filter, suffix, expected, expectedSuffix;
  BuildSubstationScopeFilter(scope, filter, suffix);
  BuildSubstationScopeFilter(dialog, expected, expectedSuffix);
  EXPECT_EQ(filter, expected);
  EXPECT_EQ(suffix, QStringLiteral(" в сети \"Сеть\""));
}

// The two parts of the suffix are joined by " и" when both are in use. With users alone the comma
// moves to the users' part and the conjunction goes.
TEST_F(DefenceReports, TitleSuffixOfOwnersAndUsers) {
  DefenceReportScope scope;
  scope.UseOwners = scope.UseUsers = true;
  scope.OwnerIDs = {3};
  scope.UserIDs = {4, 5};
  scope.OwnersText = QStringLiteral("ПЭС");
  scope.UsersText = QStringLiteral("РЭС");
  QString filter, suffix;
  BuildSubstationScopeFilter(scope, filter, suffix);
  EXPECT_EQ(suffix, QStringLiteral(", принадлежащих \"ПЭС\" и обслуживаемых \"РЭС\""));
  EXPECT_TRUE(filter.contains(QStringLiteral("HasInUsers(Obj.Код_объекта,'4,5')")));
  scope.UseOwners = false;
  BuildSubstationScopeFilter(scope, filter, suffix);
  EXPECT_EQ(suffix, QStringLiteral(", обслуживаемых \"РЭС\""));
  DefenceReportState().InfoSystem = FInfo;
  QSqlQuery q(testing::Database());
  // The filter is appended directly to a finished WHERE condition, so it has to bring its own
  // leading AND. Executing it shows that the database accepts the text, which comparing strings
  // could not.
  EXPECT_TRUE(q.exec(QStringLiteral("SELECT Код_объекта FROM Объект Obj WHERE Код_типа_объекта = 11") + filter))
      << q.lastError().text().toStdString();
}

// An id list selects a substation when it or an object it belongs to is
// listed; the list is parsed before anything runs.
TEST_F(DefenceReports, AnIdListSelectsSubstationsAndTheirOwnersSubtrees) {
  Object(3, potPowerNet, 0, "Другая сеть");
  Object(4, potSubStation, 3, "ПС-2");
  Object(5, potSubStation, 3, "ПС-3");
  TDefenceReportState& state = DefenceReportState();
  state.InfoSystem = FInfo;
  // Id 1 is the net and brings in ПС-1 below it; id 5 is a substation listed itself. ПС-2 has
  // neither its own id nor that of its net 3 in the list and has to stay out.
  state.ObjectIDList = {1, 5};
  DefenceReportScope scope;
  ASSERT_TRUE(ResolveDefenceReportScope(scope));
  EXPECT_TRUE(FAnswers.Questions().isEmpty());
  QString filter, suffix;
  BuildSubstationScopeFilter(scope, filter, suffix);
  // A scope given by ids adds nothing to the title.
  EXPECT_TRUE(suffix.isEmpty());
  QStringList names;
  for (const auto& s : ListScopeSubstations(filter)) names << s->Name();
  names.sort();
  EXPECT_EQ(names, QStringList({QStringLiteral("ПС-1"), QStringLiteral("ПС-3")}));
  // The parse error comes before the generator is called, which is why no workbook exists
  // afterwards.
  EXPECT_THROW(RunDefenceReport(FApp.get(), FInfo.get(), rkRelaySettingsMaps, QStringLiteral("(1) OR (1=1)"), nullptr),
               EReportScopeError);
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

// Nets without substations go at any depth; an ownerless substation comes
// under "Не в сетях"; one whose owner is no net under a node named after
// that owner; a sub-net listed after its substations keeps them.
TEST_F(DefenceReports, NetTree) {
  // Nets 3, 4 and 5 hold no substation, with 5 nested in 4, so removing 5 must lead to removing 4
  // as well. Sub-net 20 has a higher id than its substation 9.
  Object(3, potPowerNet, 1, "Пустая подсеть");
  Object(4, potPowerNet, 0, "Пустая сеть");
  Object(5, potPowerNet, 4, "Пустая подсеть 2");
  Object(6, potSubStation, 0, "ПС без сети");
  Object(7, potStorage, 0, "Склад");
  Object(8, potSubStation, 7, "ПС на складе");
  Object(20, potPowerNet, 1, "Подсеть");
  Object(9, potSubStation, 20, "ПС в подсети");
  DefenceReportState().InfoSystem = FInfo;
  TPowerTree tree(3);
  BuildNetSubstationTree(QString(), tree);
  EXPECT_TRUE(tree.CheckInvariants().isEmpty());
  QStringList top;
  for (int i = 0; i < tree.ItemCount(); ++i) top << tree.Items(i)->Name;
  // Sorted because the order of the siblings is not what this test checks. Net 4 is covered here
  // too: it would show up as a further top node.
  top.sort();
  EXPECT_EQ(top, QStringList({QStringLiteral("Не в сетях"), QStringLiteral("Сеть"), QStringLiteral("Склад")}));
  // The node for substations without an owner has the id -1, which no object in this test has, and
  // the type of a net.
  TPowerTreeNode* none = tree.NodeByID(-1);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->TypeID, potPowerNet);
  ASSERT_EQ(none->ItemCount(), 1);
  EXPECT_EQ(none->Items(0)->Name, QStringLiteral("ПС без сети"));
  // Object 7 is a storage, yet its node carries the net type, so the levels above the substations
  // consist of nets only.
  EXPECT_EQ(tree.NodeByID(7)->TypeID, potPowerNet) << "an owner that is no net stands as one";
  TPowerTreeNode* net = tree.NodeByID(1);
  QStringList below;
  for (int i = 0; i < net->ItemCount(); ++i) below << net->Items(i)->Name;
  below.sort();
  EXPECT_EQ(below, QStringList({QStringLiteral("ПС-1"), QStringLiteral("Подсеть")}));
  // The substation must hang on the very node of net 20, not on a second node made for the same
  // owner.
  EXPECT_EQ(tree.NodeByID(9)->Parent, tree.NodeByID(20));
  EXPECT_FALSE(tree.NodeByID(3));
  EXPECT_FALSE(tree.NodeByID(5));
}

TEST(DefenceNames, DecorateSheetNamesAndDepth) {
  struct Case {
    const char* Name;
    const char* Text;
    int Start, Length;
  };
  // The cases are the ohm sign alone, a complete run, a run without its closing marker and plain
  // text. In "U$_0" the marker is still removed from the text, but start and length stay 0.
  for (const Case& c : {Case{"R$o", "RОм", 0, 0}, Case{"I$_ср$~, А", "Iср, А", 2, 2}, Case{"U$_0", "U0", 0, 0},
                        Case{"t", "t", 0, 0}}) {
    const TDecoratedName d = DecorateName(QString::fromUtf8(c.Name));
    EXPECT_EQ(d.Text, QString::fromUtf8(c.Text));
    EXPECT_EQ(d.Start, c.Start) << c.Name;
    EXPECT_EQ(d.Length, c.Length) << c.Name;
  }
  // The two names have 44 characters and differ only in the last one, so their first 31 are equal.
  // The second name therefore collides with the first and becomes 27 characters of the base plus "
  // (2)".
  const QString longName = QStringLiteral("Подстанция 110/35/10 кВ \"Северная-Главная\" 1");
  const QString first = DefenceSheetName(longName, {});
  EXPECT_EQ(first.size(), 31);
  const QString second = DefenceSheetName(QStringLiteral("Подстанция 110/35/10 кВ \"Северная-Главная\" 2"), {first});
  EXPECT_EQ(second.size(), 31);
  EXPECT_TRUE(second.endsWith(QStringLiteral(" (2)")));
  EXPECT_EQ(DefenceSheetName(QStringLiteral("a:b[c]*?\\/"), {}), QStringLiteral("a_b_c_____"));
  // 10 and 13 lie below 2, 11 below 10 and 12 below 11. The longest path 10, 11, 12 gives 3; the
  // branch with 13 gives only 1.
  EXPECT_EQ(TreeDepth({10, 11, 12, 13}, {2, 10, 11, 2}, 2), 3);
  EXPECT_EQ(TreeDepth({}, {}, 2), 0);
}

// A scope without devices leaves the pattern sheet with the message.
TEST_F(DefenceReports, SettingsMapWithoutDevices) {
  // The report runs on the net, whose only substation has no devices. Screen updating and alerts
  // must be on again after this early way out too.
  Run(rkRelaySettingsMaps, 1);
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(Text(sheets[0].toObject(), "A2"), QStringLiteral("Ни в одной подстанции из списка УРЗА не установлены!"));
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->DisplayAlerts());
}

// Devices nested three deep: three name columns, the ratios in column 9.
TEST_F(DefenceReports, SettingsMapOfNestedDevices) {
  Object(3, potVacuumSwitch, 2, "В-10");
  DeviceType(1, "МТЗ", 0);
  // Device 10 hangs on the breaker, 11 on 10 and 12 on 11, which makes the depth 3. Device 10 is
  // stored explicitly as not compound although it has a sub-device.
  Device(10, 3, "Комплект", 1, QStringLiteral("Является_сложным"), QStringLiteral("false"));
  Device(11, 10, "Защита", 1);
  Device(12, 11, "Ступень", 1, QStringLiteral("Описание_ТТ"), QStringLiteral("'ТТ 200/5'"));
  Run(rkRelaySettingsMaps, 2);
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject s = sheets[0].toObject();
  EXPECT_EQ(s["name"].toString(), QStringLiteral("ПС-1"));
  EXPECT_EQ(Text(s, "A4"), QStringLiteral("ПС-1"));
  // The title spans the whole table: one name column per level of depth plus six further columns,
  // so 3 + 6 = 9 and the last one is I. At depth 1 the last column is G.
  EXPECT_TRUE(Merged(s, "A4:I4"));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("Наименование"));
  EXPECT_TRUE(Merged(s, "A5:C5"));
  EXPECT_EQ(Text(s, "D5"), QStringLiteral("Уставки"));
  EXPECT_EQ(Text(s, "I5"), QStringLiteral("Ктт; Ктн"));
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("В-10"));
  // A sub-device starts on the row of its parent, one column to the right. With a single child per
  // level the whole chain fits on row 7.
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("Комплект"));
  EXPECT_EQ(Text(s, "B7"), QStringLiteral("Защита"));
  EXPECT_EQ(Text(s, "C7"), QStringLiteral("Ступень"));
  EXPECT_EQ(Text(s, "I7"), QStringLiteral("ТТ 200/5"));
}

// 3 settings, 2 enabled times of 3 and 5 used parameters: 5 rows with the
// notes, relays and ratios merged over them; disabled values and switches.
TEST_F(DefenceReports, SettingsMapDeviceBlock) {
  Object(3, potVacuumSwitch, 2, "В-10");
  Object(4, potVacuumSwitch, 2, "В-11");
  // The breakers need rows in the equipment and switch tables as well, as the device is linked to
  // them further down.
  Exec(QStringLiteral("INSERT INTO Оборудование (Код_оборудования) VALUES (3), (4)"));
  Exec(QStringLiteral("INSERT INTO Коммутатор (Код_коммутатора) VALUES (3), (4)"));
  DeviceType(1, "МТЗ", 0);
  Exec(QStringLiteral("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40')"));
  Exec(QStringLiteral("INSERT INTO Спр_уставок_УРЗА (Код_типа_уставки, Код_типа_УРЗА, Описание) VALUES "
                      "(1, 1, 'I$_ср$~'), (2, 1, 'U'), (3, 1, 'R, $o')"));
  // Parameters 2 and 3 are marked to show their value without the name, and parameter 4 has type
  // 1, with its value in the text column. Parameter 6 gets no value for the device and so must not
  // appear.
  Exec(QStringLiteral("INSERT INTO Спр_параметров_УРЗА (Код_типа_параметра, Код_типа_УРЗА, Описание, "
                      "Отображать_без_названия, Тип) VALUES (1, 1, 'P1', false, 0), (2, 1, 'P2', true, 0), "
                      "(3, 1, 'P3', true, 0), (4, 1, 'P4', false, 1), (5, 1, 'P5', false, 0), (6, 1, 'P6', false, 0)"));
  // The times are one text separated by semicolons, where NULL marks a disabled one. Relay type 1
  // with the count 2 yields "РТ-40 - 2 шт.".
  Device(10, 3, "МТЗ-1", 1,
         QStringLiteral("Время, Код_типа_основного_реле, Количество_основных_реле, Описание_ТТ"),
         QStringLiteral("'0.5;NULL;1.5', 1, 2, 'ТТ 300/5'"));
  // The three settings cover the forms of a value: both primary and secondary, neither, and
  // secondary only. They come out as "300/5", "выведено" and the plain number 2.5.
  Exec(QStringLiteral("INSERT INTO Уставки_УРЗА (Код_УРЗА, Код_типа_уставки, Значение_первич, Значение_вторич) VALUES "
                      "(10, 1, 300, 5), (10, 2, NULL, NULL), (10, 3, NULL, 2.5)"));
  Exec(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Значение_str, "
                      "Выведен) VALUES (10, 1, 1, NULL, false), (10, 2, 2, NULL, false), (10, 3, 3, NULL, true), "
                      "(10, 4, NULL, 'да', false), (10, 5, 5, NULL, true)"));
  // The number of the time value counts from 0: breaker 3 belongs to t1 and breaker 4 to t2.
  Exec(QStringLiteral("INSERT INTO УРЗА_Коммутаторы (Код_УРЗА, Код_коммутатора, Номер_значения_времени) VALUES "
                      "(10, 3, 0), (10, 4, 1)"));
  Run(rkRelaySettingsMaps, 2);
  const QJsonObject s = Sheets()[0].toObject();
  // Depth 1: name A, settings B and C, parameters D, notes E, relays F, ratios G.
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("В-10"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("МТЗ-1"));
  EXPECT_EQ(Text(s, "B7"), QStringLiteral("Iср"));
  EXPECT_EQ(Text(s, "C7"), QStringLiteral("300/5"));
  EXPECT_EQ(Text(s, "C8"), QStringLiteral("выведено"));
  EXPECT_EQ(Text(s, "B9"), QStringLiteral("R, Ом"));
  // The decimal separator follows the locale of the machine, so the expected text is adapted to
  // it.
  EXPECT_EQ(Text(s, "C9"), QStringLiteral("2,5").replace(u',', QLocale().decimalPoint()));
  EXPECT_EQ(Text(s, "B10"), QStringLiteral("t1(с)"));
  // The third time keeps its own number: it is t3 and not t2, although it is the second one
  // written.
  EXPECT_EQ(Text(s, "B11"), QStringLiteral("t3(с)")) << "the disabled second time adds no row";
  EXPECT_EQ(Text(s, "D7"), QStringLiteral("P1 - 1"));
  EXPECT_EQ(Text(s, "D8"), QStringLiteral("2"));
  EXPECT_EQ(Text(s, "D9"), QStringLiteral("P3 - выведен")) << "also when only the value is shown";
  EXPECT_EQ(Text(s, "D10"), QStringLiteral("P4 - да"));
  EXPECT_EQ(Text(s, "D11"), QStringLiteral("P5 - выведен"));
  // The block is as high as its longest column: 3 settings plus 2 times make 5 rows, and the 5
  // parameters also need 5.
  EXPECT_TRUE(Text(s, "A12").isEmpty()) << "five rows";
  // The note still names t2 with its breaker, even though that time is disabled and has no row of
  // its own.
  EXPECT_EQ(Text(s, "E7"), QStringLiteral("\nt1 - В-10\nt2 - В-11"));
  EXPECT_EQ(Text(s, "F7"), QStringLiteral("РТ-40 - 2 шт."));
  EXPECT_EQ(Text(s, "G7"), QStringLiteral("ТТ 300/5"));
  for (const char* range : {"A7:A11", "E7:E11", "F7:F11", "G7:G11"}) EXPECT_TRUE(Merged(s, range)) << range;
  // The subscript runs, as the office keeps them in its own format.
  const QString flat = FDir.filePath(QStringLiteral("map.fods"));
  // The flat format is a single XML text, so the character formatting inside a cell can be read
  // from it directly.
  FApp->Workbooks()->Item(1)->SaveCopyAs(flat);
  QFile file(flat);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(file.readAll());
  // The style name is generated, so the pattern accepts any; what counts is that the span covers
  // "ср" and leaves "I" outside.
  static const QRegularExpression subscript(QStringLiteral("<text:p>I<text:span text:style-name=\"[^\"]+\">ср</text:span></text:p>"));
  EXPECT_TRUE(xml.contains(subscript)) << "Iср with ср subscripted";
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<text:p>t<text:span text:style-name=\"[^\"]+\">1</text:span>\\(с\\)</text:p>"))));
}

// Two substations named alike beyond 31 characters get two valid sheets.
TEST_F(DefenceReports, SettingsMapSheetNames) {
  // Each substation needs a device here, because a scope without devices leaves just the sheet
  // with the message. The names are equal in their first 31 characters and contain slashes, which
  // a sheet name may not have.
  DeviceType(1, "МТЗ", 0);
  Object(3, potSubStation, 1, "Подстанция 110/35/10 кВ Северная-Главная 1");
  Object(4, potSubStation, 1, "Подстанция 110/35/10 кВ Северная-Главная 2");
  Device(10, 3, "МТЗ-1", 1);
  Device(11, 4, "МТЗ-2", 1);
  Run(rkRelaySettingsMaps, 1);
  const QJsonArray sheets = Sheets();
  ASSERT_EQ(sheets.size(), 2);
  const QString a = sheets[0].toObject()["name"].toString();
  const QString b = sheets[1].toObject()["name"].toString();
  EXPECT_NE(a, b);
  EXPECT_LE(a.size(), 31);
  EXPECT_LE(b.size(), 31);
  EXPECT_FALSE(a.contains(u'/'));
}

// Two simple devices of one type: one row with 2; a compound device with
// three sub-devices of two types: two rows under the merged compound type;
// no voltage class shows "?".
TEST_F(DefenceReports, TechnicalPassport) {
  Object(3, potVacuumSwitch, 2, "В-10");
  DeviceType(1, "МТЗ", 0);
  DeviceType(2, "Комплект КСЗ", 0);
  DeviceType(3, "ТО", 0);
  // Devices 10 and 11 agree in object, voltage class and type, so they are counted in one row.
  // Class 8 is shown as "10" in column B.
  Device(10, 3, "МТЗ-1", 1, QStringLiteral("Код_класса_напряжения"), QStringLiteral("8"));
  Device(11, 3, "МТЗ-2", 1, QStringLiteral("Код_класса_напряжения"), QStringLiteral("8"));
  Device(12, 3, "КСЗ", 2, QStringLiteral("Код_класса_напряжения, Является_сложным"), QStringLiteral("8, true"));
  Device(13, 12, "МТЗ", 1);
  Device(14, 12, "ТО-1", 3);
  Device(15, 12, "ТО-2", 3);
  // This device sits on the substation itself and has no voltage class. Column F shows its type
  // "МТЗ", not its own name "АПВ".
  Device(16, 2, "АПВ", 1);
  Run(rkRelayPassport, 2);
  const QJsonObject s = Sheets()[0].toObject();
  EXPECT_EQ(Text(s, "A1"), QStringLiteral("Технический паспорт УРЗА подстанции \"ПС-1\""));
  EXPECT_EQ(Text(s, "A5"), QStringLiteral("ПС-1"));
  EXPECT_TRUE(Merged(s, "A5:H5"));
  // The devices on the substation itself first (its id is lower), then
  // В-10: the simple devices (type 1) before the compound one (type 2).
  EXPECT_EQ(Text(s, "A6"), QStringLiteral("ПС-1"));
  EXPECT_EQ(Text(s, "B6"), QStringLiteral("?")) << "no voltage class";
  EXPECT_EQ(Text(s, "F6"), QStringLiteral("МТЗ"));
  EXPECT_EQ(Text(s, "G6"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "A7"), QStringLiteral("В-10"));
  EXPECT_EQ(Text(s, "B7"), QStringLiteral("10"));
  EXPECT_EQ(Text(s, "C7"), QStringLiteral("Защиты"));
  EXPECT_TRUE(Text(s, "D7").isEmpty());
  EXPECT_TRUE(Text(s, "E7").isEmpty());
  EXPECT_EQ(Text(s, "F7"), QStringLiteral("МТЗ"));
  EXPECT_EQ(Text(s, "G7"), QStringLiteral("2")) << "two simple devices of one type in one row";
  EXPECT_EQ(Text(s, "D8"), QStringLiteral("Комплект КСЗ"));
  EXPECT_EQ(Text(s, "E8"), QStringLiteral("1"));
  // The compound type and its count are written once and merged over the rows of its sub-devices:
  // one row for "МТЗ" with 1 and one for "ТО" with 2.
  EXPECT_TRUE(Merged(s, "D8:D9"));
  EXPECT_TRUE(Merged(s, "E8:E9"));
  EXPECT_EQ(Text(s, "F8"), QStringLiteral("МТЗ"));
  EXPECT_EQ(Text(s, "G8"), QStringLiteral("1"));
  EXPECT_EQ(Text(s, "F9"), QStringLiteral("ТО"));
  EXPECT_EQ(Text(s, "G9"), QStringLiteral("2"));
  // The object cell spans the simple and the compound rows together, as all of them belong to
  // В-10.
  EXPECT_TRUE(Merged(s, "A7:A9"));
  EXPECT_TRUE(Merged(s, "C7:C9"));
  EXPECT_TRUE(Text(s, "A10").isEmpty());
}

// A failure once the workbook is open leaves alerts and screen updating on.
TEST_F(DefenceReports, SettingsMapFailureSwitchesTheOfficeBackOn) {
  Object(3, potVacuumSwitch, 2, "В-10");
  // The error must come after the template was opened, or the test would prove nothing about
  // switching back. The count of one workbook below confirms that it does.
  EXPECT_THROW(Run(rkRelaySettingsMaps, 3), Exception) << "a breaker is no substation";
  ASSERT_EQ(FApp->Workbooks()->Count(), 1);
  EXPECT_TRUE(FApp->ScreenUpdating());
  EXPECT_TRUE(FApp->DisplayAlerts());
}

// The settings step of 84 to 86: a current net replaces the dialog's scope,
// the values come from the dialog; Cancel ends the report.
TEST_F(DefenceReports, SettingsStepOfTheSchedules) {
  TDefenceReportState& state = DefenceReportState();
  state.InfoSystem = FInfo;
  state.CurrentObject = FInfo->ObjectByID(1);
  // The handler works on the real dialog: it sets the year as a user would and closes it with OK.
  // No net is chosen in it, so UseNet and NetID 1 can only come from the current object.
  FAnswers.AnswerDialog([](QDialog& d) {
    d.findChild<QSpinBox*>()->setValue(2025);
    return ui::mrOk;
  });
  DefenceReportScope scope;
  TDefenceReportValues values;
  ASSERT_TRUE(AskDefenceReportSettings(rkAnnualRelayMaintenance, scope, values));
  EXPECT_TRUE(scope.UseNet);
  EXPECT_EQ(scope.NetID, 1);
  // The net has moved into the scope, so the state no longer holds a current object.
  EXPECT_FALSE(state.CurrentObject);
  EXPECT_EQ(values.Year, 2025);
  FAnswers.AnswerDialog(ui::mrCancel);
  // Cancel must be reported as false whatever the kind; the schedules were asked with the annual
  // kind, this call uses the work volumes.
  EXPECT_FALSE(AskDefenceReportSettings(rkRelayWorkVolumes, scope, values));
}

// The template is checked before anything is opened. The user gets the message, answered here with
// OK, and the office is left without a workbook.
TEST_F(DefenceReports, MissingTemplateLeavesTheOfficeAlone) {
  FInfo->SetTemplatePath(Templates());
  FAnswers.Answer(ui::mrOk);
  Run(rkRelayPassport, 2);
  EXPECT_TRUE(FAnswers.LastText().startsWith(QStringLiteral("Не удается найти шаблон ")));
  EXPECT_EQ(FApp->Workbooks()->Count(), 0);
}

}  // namespace
}  // namespace tavex
