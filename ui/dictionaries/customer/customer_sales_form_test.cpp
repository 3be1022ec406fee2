// The sales database conversion window reading a Firebird fixture made by
// isql-fb.

#include "ui/dictionaries/customer/customer_sales_form.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

#include "platform/ui/scripted_answers.h"
#include "testing/firebird_fixture.h"
#include "ui/dictionaries/customer/test_support_sales.h"
#include "ui/dictionaries/customer/customer_matching.h"

namespace tavex {
namespace {

// Each row is a case for the filters. Town 3 has no street. Object 1003 has another kind, 1004
// belongs to an organisation with a closing date and 1005 has a closing date itself, so a plain
// load is left with 1000, 1001 and 1002. The readings of meter 500 are inserted with the later
// date first, so their order after loading shows that they were sorted.
const char* kSalesScript = R"(
INSERT INTO TOWN VALUES (1, 'Город', 'г');
INSERT INTO TOWN VALUES (2, 'Село', 'с');
INSERT INTO TOWN VALUES (3, 'Пустой', 'г');
INSERT INTO STREET VALUES (10, 1, 'Ленина', 'ул');
INSERT INTO STREET VALUES (11, 1, 'Мира', 'пр');
INSERT INTO STREET VALUES (20, 2, 'Лесная', 'ул');
INSERT INTO ORG VALUES (100, 'ООО Свет', 10, '1', NULL, '12-А', '2020-01-02', '123', 'Петров', NULL);
INSERT INTO ORG VALUES (101, 'ИП Иванов', 20, '5', '2', NULL, NULL, NULL, NULL, NULL);
INSERT INTO ORG VALUES (102, 'Закрытая', 10, '1', NULL, '7', '2019-01-01', NULL, NULL, '2020-01-01');
INSERT INTO ORG_OBJECT VALUES (1000, 100, 'Цех', 10, '5''А', NULL, NULL, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1001, 100, 'Склад', 11, '7', NULL, 1000, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1002, 101, 'Дом', 20, '3', '4', NULL, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1003, 101, 'Другой', 20, '3', NULL, NULL, 2, NULL);
INSERT INTO ORG_OBJECT VALUES (1004, 102, 'Икс', 10, '1', NULL, NULL, 1, NULL);
INSERT INTO ORG_OBJECT VALUES (1005, 100, 'Закрыт', 10, '9', NULL, NULL, 1, '2021-01-01');
INSERT INTO T_COUNTER VALUES (1, 'СО-2', 5, 1, 16, 2.0, '1', 0);
INSERT INTO COUNTERS VALUES (500, 1000, 1, 'Счётчик', 'N1', '2020-05-01', NULL, 1.5, '2020-01-01', NULL, 10, NULL,
  NULL, 5, NULL, 'П1', 0, 1);
INSERT INTO COUNTERS VALUES (501, 1001, 1, 'Второй', 'N2', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, NULL);
INSERT INTO POTREB VALUES (500, '2021-02-01', 20);
INSERT INTO POTREB VALUES (500, '2021-01-01', 10);
)";

class CustomerSalesFormTest : public ::testing::Test {
 protected:
  // The settings root moves to a temporary folder before a form is made, so a test does not depend
  // on the settings of whoever runs it.
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRegistry.path()));
  }
  // The variable belongs to the whole test process, so the earlier value goes back for the tests
  // that follow.
  void TearDown() override { qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry); }
  static QStringList Texts(const QComboBox* Combo) {
    QStringList t;
    for (int i = 0; i < Combo->count(); ++i) t << Combo->itemText(i);
    return t;
  }
  // The keys are joined in the order of Items, so one comparison checks both which objects were
  // selected and how they are sorted.
  static QString Objects(const TOstreliOrgObjectConvertFrm& Form) {
    QStringList ids;
    for (const TOtherGridItem& i : Form.Items()) ids << QString::number(i.ObjID);
    return ids.join(u',');
  }
  QTemporaryDir FRegistry;
  QByteArray FOldRegistry;
};

TEST_F(CustomerSalesFormTest, TheFiltersSelectTheSourcesObjectsAndTheirMeters) {
  TAVEX_REQUIRE_FIREBIRD();
  const QString file = testing::MakeFirebirdDatabase(QStringLiteral("sales"), QString::fromUtf8(testing::kSalesTables) + QString::fromUtf8(kSalesScript));
  TOstreliOrgObjectConvertFrm form;
  form.Connect(file);
  EXPECT_EQ(Texts(form.DistrTownEdit()), (QStringList{"(Любой)", "Город г", "Село с"}));
  EXPECT_EQ(Texts(form.DistrStreetEdit()), (QStringList{"(Любая)", "Ленина ул", "Лесная ул", "Мира пр"}));
  // Connecting fills the filters but loads no objects, so the count is still unknown and not 0.
  EXPECT_EQ(form.CountLabel()->text(), "? шт.");

  form.UpdateTable();
  EXPECT_EQ(Objects(form), "1000,1001,1002");  // newest contract first; closed and other kinds left out
  EXPECT_EQ(form.CountLabel()->text(), "3 шт.");
  EXPECT_EQ(form.RichGrid()->rowCount(), 3);
  // Column 6 holds the contract date: organisation 100 has '2020-01-02', shown day first.
  EXPECT_EQ(form.RichGrid()->item(0, 6)->text(), "02.01.2020");
  const TOtherGridItem& shop = form.Items()[0];
  EXPECT_EQ(shop.ObjEstate, "5'А");
  EXPECT_EQ(shop.ParentID, kNullInteger);  // a null PARENT_ID
  EXPECT_TRUE(shop.HaveSubitems);
  ASSERT_EQ(shop.Counters.size(), 1u);
  EXPECT_EQ(shop.Counters[0].Number, "N1");
  // A NULL stays distinct from a real zero: integers come back as kNullInteger, dates as NaN.
  EXPECT_EQ(shop.Counters[0].SntPokaz, kNullInteger);
  EXPECT_TRUE(std::isnan(shop.Counters[0].ProverkaDate));
  ASSERT_EQ(shop.Counters[0].Registrations.size(), 2u);
  // The script inserts February's 20 before January's 10; finding 10 first proves the order by
  // date.
  EXPECT_EQ(shop.Counters[0].Registrations[0].Value, 10);
  EXPECT_EQ(form.Items()[1].ParentID, 1000);
  EXPECT_TRUE(form.Items()[1].Counters[0].Registrations.empty());
  EXPECT_TRUE(form.Items()[2].Counters.empty());  // an object without meters
  // Organisation 101 has a NULL contract date, which prints as day zero of the date type.
  EXPECT_EQ(form.Items()[2].DateDogStr(), "30.12.1899");
  // The list holds the towns met in the loaded objects, so town 3 is absent.
  EXPECT_EQ(form.Towns(), (QStringList{"Город", "Село"}));
  EXPECT_EQ(form.Streets().size(), 3u);
  // Both meters are of type 1, which is listed once.
  ASSERT_EQ(form.CounterTypes().size(), 1u);
  EXPECT_EQ(form.CounterTypes()[0].Name, "СО-2");

  // A town: the objects whose organisation lies there.
  form.DistrTownEdit()->setCurrentIndex(2);
  // Index 2 is "Село с". Changing the town refills the streets at once, without a call from the
  // test.
  EXPECT_EQ(Texts(form.DistrStreetEdit()), (QStringList{"(Любая)", "Лесная ул"}));
  form.UpdateTable();
  EXPECT_EQ(Objects(form), "1002");
  // A street: the town has no effect, and the houses are that street's.
  form.DistrTownEdit()->setCurrentIndex(0);
  form.DistrStreetEdit()->setCurrentIndex(1);
  // Closed objects and organisations still list their houses.
  EXPECT_EQ(Texts(form.DistrNDomEdit()), (QStringList{"(Любой)", "1", "5'А", "9"}));
  // Index 2 is the house 5'А. Its apostrophe has to reach the query as part of the value, or the
  // statement would break.
  form.DistrNDomEdit()->setCurrentIndex(2);
  form.UpdateTable();
  EXPECT_EQ(Objects(form), "1000");
}

TEST_F(CustomerSalesFormTest, CancellingTheFileDialogConnectsToNothing) {
  ui::ScriptedAnswers answers;
  // An empty name stands for a cancelled dialog.
  answers.AnswerFile(QString());
  TOstreliOrgObjectConvertFrm form;
  form.Show();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_FALSE(form.isVisible());
  // A file that is no database: the error is shown, no window.
  answers.AnswerFile(FRegistry.filePath(QStringLiteral("missing.fdb"))).Answer(ui::mrOk);
  form.Show();
  EXPECT_TRUE(answers.LastText().startsWith("Ошибка соединения с базой Сбыт: ")) << answers.LastText().toStdString();
}

}  // namespace
}  // namespace tavex
