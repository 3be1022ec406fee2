// The network card in the program's card window (the network catalogue),
// offscreen, on the test database: what it shows, what a user's edits save,
// what it refuses.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "controls/edits/text_edits.h"
#include "objects/model/object_services.h"
#include "platform/ui/scripted_answers.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/cards/lines/net_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

class NetCardTest : public cards_test::TCardsTest {
 protected:
  void TearDown() override {
    Window.reset();
    UninstallCatalogueServices();
    TCardsTest::TearDown();
  }
  // The card window on the stored object, shown and active.
  TNetFrm* Open(int Id) {
    Window = std::make_unique<cards_test::TCardWindow>();
    EXPECT_TRUE(Window->OpenOn(*Cards, Load(Id)));
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    return dynamic_cast<TNetFrm*>(Window->Card());
  }
  std::unique_ptr<cards_test::TCardWindow> Window;
};

// A click on a check box's indicator (its centre may lie beyond the text).
void Click(QCheckBox* Box) { QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2)); }

constexpr int kClass110 = 6, kClass35 = 7, kClass150 = 12;

TEST_F(NetCardTest, GroupBoxesFollowTheirClasses) {
  const int net = NetRow((1 << kClass110) | (1 << kClass35));
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->GroupBox(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(card->GroupBox(1)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(card->GroupBox(2)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(card->ClassBox(kClass150)->isChecked());
  EXPECT_FALSE(card->Modified());

  Click(card->GroupBox(2));
  for (int unom : {8, 9, 10, 11}) EXPECT_TRUE(card->ClassBox(unom)->isChecked()) << unom;
  EXPECT_EQ(card->GroupBox(2)->checkState(), Qt::Checked);
  EXPECT_TRUE(card->ClassBox(kClass110)->isChecked());
  EXPECT_FALSE(card->ClassBox(kClass150)->isChecked());
  EXPECT_TRUE(card->Modified());

  // A click on the grayed box checks its whole group.
  Click(card->GroupBox(1));
  EXPECT_TRUE(card->ClassBox(kClass150)->isChecked());
  EXPECT_EQ(card->GroupBox(1)->checkState(), Qt::Checked);
  // A class box clicked by the user marks the card and regrays its group.
  card->SetModified(false);
  Click(card->ClassBox(kClass35));
  EXPECT_EQ(card->GroupBox(1)->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(card->Modified());
}

TEST_F(NetCardTest, ChosenMainNetTypedNameAndCtrlSAreStored) {
  const int main = NetRow(0);
  Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Энергосистема' WHERE Код_объекта = %1").arg(main));
  const int net = NetRow(1 << kClass35);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);

  QList<int32_t> asked;
  QString caption;
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>&,
                                         IPowerObject*) {
    asked = Types;
    caption = Caption;
    return main;
  };
  card->NetEdit()->PressButton();
  EXPECT_EQ(asked, (QList<int32_t>{-1, ObjectKindNumber(potPowerNet)}));
  EXPECT_EQ(caption, QStringLiteral("Выбор сети"));
  EXPECT_EQ(card->NetEdit()->Text(), QStringLiteral("Энергосистема"));
  EXPECT_EQ(ObjectTag(card->NetEdit()), main);

  auto* name = dynamic_cast<TCustomComplexEdit*>(card->NameEdit());
  ASSERT_TRUE(name);
  name->setFocus();
  name->selectAll();
  cards_test::TypeText(name, QStringLiteral("Сеть района"));
  EXPECT_TRUE(card->Modified());
  Click(card->ClassBox(8));
  QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);

  EXPECT_FALSE(card->Modified());
  EXPECT_TRUE(Window->Saved());
  EXPECT_EQ(Column("Объект", "Код_объекта", net, "Наименование"), QStringLiteral("Сеть района"));
  EXPECT_EQ(Column("Объект", "Код_объекта", net, "Код_объекта_владельца").toInt(), main);
  EXPECT_EQ(Column("Сеть", "Код_сети", net, "Классы_напряжения").toInt(), (1 << kClass35) | (1 << 8));
}

TEST_F(NetCardTest, AnEmptyNameIsRefusedAndNothingIsWritten) {
  const int net = NetRow(1 << kClass35);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  auto* name = dynamic_cast<TCustomComplexEdit*>(card->NameEdit());
  name->setFocus();
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Delete);
  Click(card->ClassBox(8));
  ASSERT_TRUE(card->Modified());

  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  RecordStatements();
  card->SaveButton()->click();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование "));
  EXPECT_TRUE(Writes().isEmpty()) << Writes().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(card->Modified());
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(Column("Объект", "Код_объекта", net, "Наименование"), QStringLiteral("Сеть"));
  EXPECT_EQ(Column("Сеть", "Код_сети", net, "Классы_напряжения").toInt(), 1 << kClass35);
  // Nothing reached the object either.
  EXPECT_FALSE(card->DataObj()->Modified());
}

// The name field takes no more than its column holds; a text the server
// refuses as too long all the same is told naming the field, without the
// server's words and without echoing the whole value.
TEST_F(NetCardTest, ANameLongerThanItsColumnIsCutAtTheEditAndARefusalNamesTheField) {
  const int net = NetRow(1 << kClass35);
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  auto* name = dynamic_cast<TCustomComplexEdit*>(card->NameEdit());
  ASSERT_TRUE(name);
  EXPECT_EQ(name->maxLength(), 255);
  name->setFocus();
  name->selectAll();
  const QString typed(300, QChar(u'Я'));
  cards_test::TypeText(name, typed);
  EXPECT_EQ(name->text(), typed.left(255));

  // A field whose limit the card does not know: the server refuses the value.
  name->setMaxLength(32767);
  name->selectAll();
  cards_test::TypeText(name, typed);
  ASSERT_EQ(name->text().size(), 300);
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  card->SaveButton()->click();
  ASSERT_EQ(answers.Questions().size(), 1);
  const QString told = answers.LastText();
  EXPECT_EQ(told, QStringLiteral("Ошибка при записи объекта %1\u2026\n"
                                 "Значение поля \"Дисп. наименование\" длиннее 255 знаков: сократите его.")
                      .arg(typed.left(59)));
  EXPECT_LT(told.size(), 200);
  EXPECT_EQ(Column("Объект", "Код_объекта", net, "Наименование"), QStringLiteral("Сеть"));
  EXPECT_TRUE(card->Modified());
}

TEST_F(NetCardTest, AnUnchangedSaveWritesNothingAndCancelRestoresTheOwner) {
  const int main = NetRow(0);
  const int other = NetRow(0);
  const int net = ObjectRow(potPowerNet, main, "Сеть");
  Exec(QStringLiteral("INSERT INTO Сеть VALUES (%1, %2)").arg(net).arg(1 << kClass110));
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  RecordStatements();
  card->SaveButton()->setEnabled(true);
  card->SaveButton()->click();
  EXPECT_TRUE(Writes().isEmpty()) << Writes().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(AuditRows(), 0);

  // A main network chosen, then the card cancelled: the stored one is back.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return other;
  };
  card->NetEdit()->PressButton();
  EXPECT_EQ(card->DataObj()->OwnerID(), other);
  card->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
  EXPECT_EQ(card->DataObj()->OwnerID(), main);
  EXPECT_EQ(ObjectTag(card->NetEdit()), main);
  EXPECT_FALSE(card->Modified());
}

TEST_F(NetCardTest, AChosenIdThatNamesNoObjectIsShownAsNone) {
  const int main = NetRow(0);
  const int net = ObjectRow(potPowerNet, main, "Сеть");
  Exec(QStringLiteral("INSERT INTO Сеть VALUES (%1, 0)").arg(net));
  TNetFrm* card = Open(net);
  ASSERT_TRUE(card);
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return 987654;
  };
  card->NetEdit()->PressButton();
  EXPECT_EQ(ObjectTag(card->NetEdit()), -1);
  EXPECT_EQ(card->NetEdit()->Text(), QString());
  EXPECT_EQ(card->DataObj()->OwnerID(), main);
  // Nothing chosen: nothing changes.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return -1;
  };
  card->ReloadFrame();
  card->NetEdit()->PressButton();
  EXPECT_EQ(ObjectTag(card->NetEdit()), main);
  EXPECT_FALSE(card->Modified());
}

TEST_F(NetCardTest, TheOwnersVoltageClassComesFromTheOwnerOrItsOwner) {
  const int top = NetRow(1 << kClass35);
  const int middle = ObjectRow(potPowerNet, top, "Без классов");
  Exec(QStringLiteral("INSERT INTO Сеть VALUES (%1, 0)").arg(middle));
  const int lower = ObjectRow(potPowerNet, middle, "Нижняя");
  Exec(QStringLiteral("INSERT INTO Сеть VALUES (%1, %2)").arg(lower).arg(1 << 8));
  const int leaf = ObjectRow(potPowerNet, lower, "Лист");
  EXPECT_EQ(OwnerVoltageClass(Load(leaf).get()), 8);
  EXPECT_EQ(OwnerVoltageClass(Load(ObjectRow(potPowerNet, middle, "Под пустой")).get()), kClass35);
  EXPECT_EQ(OwnerVoltageClass(Load(top).get()), 0);
}

// ShowForm opens the card in the catalogue window, through the services
// table as the program does; the window's answer covers the object whether
// or not it was saved.
TEST_F(NetCardTest, ShowFormOpensTheCatalogueOnTheObjectAndReportsTheSave) {
  const int net = NetRow(1 << kClass35);
  ComPtr<IPowerObject> object = Load(net);
  SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(Cards.get()));
  UninstallCatalogueServices();
  try {
    object->ShowForm();
    ADD_FAILURE() << "no service, no card";
  } catch (const EPowerObjectServiceMissing& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("ShowDataForm"))) << e.Message().toStdString();
  }

  InstallCatalogueServices();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto* window = dynamic_cast<TObjectDataForm*>(&d);
    EXPECT_TRUE(window);
    auto* card = window ? dynamic_cast<TNetFrm*>(window->DataFrame()) : nullptr;
    EXPECT_TRUE(card);
    if (!card) return ui::mrCancel;
    auto* name = dynamic_cast<TCustomComplexEdit*>(card->NameEdit());
    EXPECT_TRUE(name);
    if (!name) return ui::mrCancel;
    name->setFocus();
    name->selectAll();
    cards_test::TypeText(name, QStringLiteral("Новая сеть"));
    card->SaveButton()->click();
    return ui::mrCancel;
  });
  EXPECT_TRUE(object->ShowForm());
  EXPECT_EQ(object->Name(), QStringLiteral("Новая сеть"));
  EXPECT_EQ(Column("Объект", "Код_объекта", net, "Наименование"), QStringLiteral("Новая сеть"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();

  // Closed without a save: the object stays as stored.
  Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Сеть' WHERE Код_объекта = %1").arg(net));
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_TRUE(object->ShowForm());
  EXPECT_EQ(object->Name(), QStringLiteral("Сеть"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace tavex
