// The quick information window over objects stored through the object model.
#include "plugin/setup/quick_info_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>

#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/object_type_settings.h"
#include "host/model/application.h"
#include "objects/typelib/transformers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "plugin/core/test_support.h"
#include "testing/pg_fixture.h"
#include "testing/plugin_fixture.h"
#include "testing/schema_database.h"

namespace tavex {
namespace {

// Gives the tests an emptied object table and four known object types, so the texts they expect
// don't depend on what the database held before.
class QuickInfoTest : public testing::TPluginTest {
 protected:
  void SetUp() override {
    SetLogDirectFileName(FSettings.Path(QStringLiteral("test.log")));
    TPluginTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the SQL below would still run.
    if (HasFatalFailure()) return;
    Exec(QStringLiteral("DELETE FROM Объект"));
    Exec(QStringLiteral("DELETE FROM Справочник_типов_объектов"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_объектов (Код_типа_объекта, Описание) VALUES "
                        "(8, 'ЛЭП'), (11, 'Подстанция'), (61, 'Трансформатор'), (1000, 'Сеть')"));
    // Comes after the insert, so that the loaded settings are read from the four rows above.
    LoadObjectTypeSettings();
  }
  // ASSERT_TRUE leaves just this function: a failed statement marks the test as failed, but the
  // caller goes on.
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << q.lastError().text().toStdString();
  }
  // Returns the object before it is posted, so a test can set more properties first and must call
  // Post itself. An Owner of 0 leaves the owner unset.
  ComPtr<IPowerObject> Stored(int32_t Type, const QString& Name, int32_t Owner = 0) {
    ComPtr<IPowerObject> object = FInfo->AddObject(Type);
    object->SetName(Name);
    if (Owner) object->SetOwnerID(Owner);
    return object;
  }
};

TEST_F(QuickInfoTest, SubstationShowsItsTransformerPowers) {
  ComPtr<IPowerObject> substation = Stored(11, QStringLiteral("ТП-1"));
  substation->Post();
  // The rated powers go in as 0.4 and 0.63 and are shown times 1000, hence "400 + 630" below.
  for (double snom : {0.4, 0.63}) {
    ComPtr<IPowerObject> t = Stored(61, QStringLiteral("Т"), substation->Id());
    t.As<IPowerTransformer>()->SetSnom(snom);
    t->Post();
  }
  TQuickInfoForm form;
  form.Fill(FInfo.get(), FInfo->ObjectByID(substation->Id()).get());
  EXPECT_EQ(form.Label3->text(), QStringLiteral("Трансформаторы:"));
  EXPECT_EQ(form.ModelLabel->text(), QStringLiteral("400 + 630"));
  EXPECT_FALSE(form.ModelLabel->isHidden());
  EXPECT_EQ(form.Label4->y(), 84);

  ComPtr<IPowerObject> empty = Stored(11, QStringLiteral("ТП-2"));
  empty->Post();
  TQuickInfoForm bare;
  bare.Fill(FInfo.get(), FInfo->ObjectByID(empty->Id()).get());
  EXPECT_TRUE(bare.ModelLabel->isHidden());
  // With no transformers the model row is hidden and the owner row moves up from 84 to 62.
  EXPECT_EQ(bare.OwnerLabel->y(), 62);
}

TEST_F(QuickInfoTest, LineShowsVoltageAndParent) {
  ComPtr<IPowerObject> net = Stored(1000, QStringLiteral("Сеть города"));
  net->Post();
  ComPtr<IPowerObject> line = Stored(8, QStringLiteral("Фидер 5"), net->Id());
  // This 8 is the identifier of a voltage, not a value in kV; the label is expected to show 10 kV
  // for it.
  line->SetUnomID(8);
  line->Post();
  TQuickInfoForm form;
  form.Fill(FInfo.get(), FInfo->ObjectByID(line->Id()).get());
  EXPECT_TRUE(form.TypeLabel->text().endsWith(QStringLiteral(" 10 кВ"))) << form.TypeLabel->text().toStdString();
  // Said once, whether or not the type's own name holds it ("ВЛ 10 кВ").
  EXPECT_EQ(form.TypeLabel->text().count(QStringLiteral("10 кВ")), 1) << form.TypeLabel->text().toStdString();
  EXPECT_EQ(form.NameLabel->text(), QStringLiteral("Фидер 5 (Сеть города)"));
  EXPECT_EQ(form.Label4->y(), 62);

  // Shown modally and closed.
  ui::ScriptedAnswers answers;
  // Has to be scripted before the call below, which returns only once the modal window is closed.
  answers.AnswerDialog(ui::mrCancel);
  ShowQuickInfo(FInfo.get(), line.get());
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.Questions()[0].ObjectName, QStringLiteral("QuickInfoForm"));
}

}  // namespace
}  // namespace tavex
