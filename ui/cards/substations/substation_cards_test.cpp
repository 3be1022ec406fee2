// The switchgear, busbar section and station cards with the bus and
// insulator dialogs, offscreen, on the test database; the dialogs answered
// by handlers that drive their controls with QTest.

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <QClipboard>

#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "objects/typelib/cells_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/cells/bus_dialog.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/cells/cell_frm.h"
#include "controls/inspector/property_tree.h"
#include "objects/typelib/substations_interfaces.h"
#include "ui/cards/fittings/insulator_dialog.h"
#include "ui/cards/lines/portal_frm.h"
#include "ui/cards/cells/section_frm.h"
#include "ui/cards/substations/substation_frm.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/testing/fixture_network.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::TypeText;

// Base of the tests below: on top of the card window fixture it sets a Russian default locale and
// can make the server refuse writes to a table. A test usually queues its answers first, opens a
// card through Open, OpenNew or OpenStored, drives the controls, and then checks the widgets and
// the database rows separately, since a card may show what was never stored.
class SubstationCardsTest : public cards_test::TCardWindowTest {
 protected:
  void SetUp() override {
    TCardWindowTest::SetUp();
    // The tests type and expect a decimal comma, as in "12,5", while the database gives the same
    // length back as 12.5.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  }
  void TearDown() override {
    // The default locale belongs to the whole process, so it is put back to C here rather than
    // left for tests of other fixtures.
    QLocale::setDefault(QLocale::c());
    // The triggers go before the rows: after Refuse("Шина", "DELETE") the cleanup below would
    // itself be refused. IF EXISTS covers the tests that never called Refuse. Only these two
    // tables are listed, so a test refusing writes on another table has to add it here.
    for (const char* t : {"Шина", "Изолятор"})
      Exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse ON %1").arg(QString::fromUtf8(t)));
    Exec(QStringLiteral("DELETE FROM Шина"));
    TCardWindowTest::TearDown();
  }
  // The server refuses every write of that kind on the table from now on.
  void Refuse(const char* Table, const char* Operation) {
    // OR REPLACE because the function outlives the test: teardown drops the triggers only. The
    // raised text is what the tests look for in the message the user gets.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                        "'запрещено'; END $$ LANGUAGE plpgsql"));
    // The trigger fires before each row, so the write is aborted with nothing changed, and a
    // statement that touches no row still passes. The name is fixed and PostgreSQL wants it unique
    // within a table, so one table can be refused one kind of write per test. The table name is
    // Cyrillic and needs fromUtf8; the operation is a plain SQL keyword.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION refuse()")
             .arg(QString::fromLatin1(Operation), QString::fromUtf8(Table)));
  }
  static QStringList Texts(QTreeWidget* List, int Column) {
    QStringList texts;
    for (int i = 0; i < List->topLevelItemCount(); ++i) texts << List->topLevelItem(i)->text(Column);
    return texts;
  }
};

// The insulator dialog answered with a suspended "ПС-70Е" of that many
// strings and disks.
void AnswerSuspendedInsulator(ui::ScriptedAnswers& Answers, const QString& Strings, const QString& Disks) {
  // The texts are captured by value: the handler runs when the dialog opens, after this function
  // has returned, and references to the parameters would dangle.
  Answers.AnswerDialog([Strings, Disks](QDialog& Dialog) {
    auto& form = dynamic_cast<TInsulatorFrm&>(Dialog);
    // The kind comes first because the list of types stays empty until a kind is chosen.
    EXPECT_TRUE(PickByKeys(form.KindEdit(), QStringLiteral("Подвесной изолятор")));
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПС-70Е")));
    // QuantityEdit takes the strings and QuantityEdit2 the disks, so "3" and "12" are listed as
    // 3x12; swapped they would read 12x3.
    for (auto [name, text] : {std::pair{"QuantityEdit", Strings}, std::pair{"QuantityEdit2", Disks}}) {
      auto* edit = Dialog.findChild<QWidget*>(QString::fromLatin1(name));
      edit->setFocus();
      // Selecting everything makes the typed number replace the one already in the field instead
      // of joining it.
      QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
      TypeText(edit, text);
    }
    return int(ui::mrOk);
  });
}

// The class is never picked here: it comes from the owning switchgear, and the stored row must
// carry it. The lists of a section hang on its stored row, so their actions stay off until the
// save.
TEST_F(SubstationCardsTest, ANewSectionTakesItsSwitchgearsClassAndIsStoredWithIt) {
  ui::ScriptedAnswers answers;
  auto* card = dynamic_cast<TSectionFrm*>(OpenNew(potSection, Network.value(potDispatchDevice)));
  ASSERT_TRUE(card);
  auto* unom = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("UnomEdit")));
  // Checked before anything is typed, so the 8 can only be the preset taken from the owner.
  EXPECT_EQ(GetComboValueID(unom), 8);
  // The classes in the order of their values.
  EXPECT_EQ(unom->itemText(1), QStringLiteral("0.1"));
  EXPECT_FALSE(card->DefencesButton()->isEnabled());
  EXPECT_FALSE(card->BusesPage()->AddAction()->isEnabled());
  TypeName(card, QStringLiteral("3 СШ 10 кВ"));
  Save(card);
  // On failure the last message the card showed is printed, which usually names the reason the
  // save was refused.
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Column("Секция", "Код_секции", Object->Id(), "Код_класса_напряжения"), QStringLiteral("8"));
  // Stored now: its lists and relay protection open.
  EXPECT_TRUE(card->DefencesButton()->isEnabled());
  EXPECT_TRUE(card->BusesPage()->AddAction()->isEnabled());
}

// Created directly under the substation, the section has no switchgear to take a class from, so
// the field stays empty and the save is refused.
TEST_F(SubstationCardsTest, ASectionWithoutAClassIsRefused) {
  ui::ScriptedAnswers answers;
  // The answer is queued before the save because the refusal is a modal message that needs its
  // reply ready when it appears.
  answers.Answer(ui::mrOk);
  TTableCard* card = OpenNew(potSection, Network.value(potSubStation));
  TypeName(card, QStringLiteral("СШ без класса"));
  Save(card);
  // The trailing space belongs to the message and the comparison is exact.
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать Unom "));
  EXPECT_FALSE(Window->Saved());
}

// A required type whose dictionary is empty: the refusal names the
// dictionary and the button beside the field that fills it; a dictionary
// that holds entries, none for this object, is told so.
TEST_F(SubstationCardsTest, ARequiredTypeFromAnEmptyDictionaryIsRefusedNamingTheDictionaryAndItsButton) {
  // The dictionary and the stations' references to it are copied aside first, because the next two
  // statements wipe both.
  Exec(QStringLiteral("CREATE TABLE kept_station_types AS SELECT * FROM Справочник_типов_подстанций"));
  Exec(QStringLiteral("CREATE TABLE kept_station_refs AS SELECT Код_подстанции, Код_типа_подстанции FROM Подстанция"));
  // The references are cleared before the entries are deleted, so that no station points at a type
  // that is gone.
  Exec(QStringLiteral("UPDATE Подстанция SET Код_типа_подстанции = NULL"));
  Exec(QStringLiteral("DELETE FROM Справочник_типов_подстанций"));
  {
    // The block ends this set of answers before the second one is created further down, so the two
    // never overlap.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    TTableCard* card = OpenNew(potSubStation, Network.value(potPowerNet));
    ASSERT_TRUE(card);
    TypeName(card, QStringLiteral("ПС новая"));
    Save(card);
    // With an empty dictionary the required text ends in a full stop instead of its usual space,
    // and two lines follow: which dictionary is empty and which button fills it.
    // ANewSubstationShowsNoDateNorCurrentAndNeedsAType checks the short form, given when there are
    // types to choose from.
    EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип подстанции.\nСправочник \"Типы подстанций\" пуст.\n"
                                                 "Заполните его кнопкой \"...\" рядом с полем \"Тип подстанции\"."));
    EXPECT_FALSE(Window->Saved());
  }
  // Restored in the opposite order: the types first, so that the references put back by the next
  // statement have entries to point at.
  Exec(QStringLiteral("INSERT INTO Справочник_типов_подстанций SELECT * FROM kept_station_types"));
  // Matches each station to its own saved row by key; a station that had no type gets its NULL
  // back.
  Exec(QStringLiteral("UPDATE Подстанция p SET Код_типа_подстанции = k.Код_типа_подстанции FROM kept_station_refs k "
                      "WHERE k.Код_подстанции = p.Код_подстанции"));
  // These are ordinary tables, not temporary ones; left behind, they would make CREATE TABLE fail
  // on the next run.
  Exec(QStringLiteral("DROP TABLE kept_station_types"));
  Exec(QStringLiteral("DROP TABLE kept_station_refs"));

  // Kinds of supports only for other classes than the 0.4 kV line's.
  ComPtr<IPowerObject> line = Cards->AddObject(ObjectKindNumber(potLine0_4));
  line->SetName(QStringLiteral("ВЛ-0,4 без видов опор"));
  line->SetOwnerID(Network.value(potPowerNet));
  // The line is stored first because the support is opened under its id.
  line->Post();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TTableCard* support = OpenNew(potSupport, line->Id());
  ASSERT_TRUE(support);
  TypeName(support, QStringLiteral("1"));
  Save(support);
  // Only the part about the dictionary is compared. It differs from the empty case above: the
  // dictionary has entries, but none suits a support of this line.
  EXPECT_TRUE(answers.LastText().contains(
      QStringLiteral("В справочнике \"Виды опор\" нет записей, подходящих этому объекту.\n"
                     "Заполните его кнопкой \"...\" рядом с полем \"Тип опоры\".")))
      << answers.LastText().toStdString();
  EXPECT_FALSE(Window->Saved());
}

// Follows one bus through the dialog, the list and the table, then checks that a deletion the
// server refuses leaves the list and the table in agreement.
TEST_F(SubstationCardsTest, ACableBusAddedThroughTheDialogIsListedAndARefusedDeleteKeepsItsRow) {
  auto* card = dynamic_cast<TSectionFrm*>(Open(Load(Network.value(potSection))));
  ASSERT_TRUE(card);
  // The buses are on the third page of the section card, the insulators on the fourth.
  card->PageControl()->setCurrentIndex(2);
  TBusesPage* page = card->BusesPage();
  EXPECT_EQ(page->List()->topLevelItemCount(), 0);

  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    auto& form = dynamic_cast<TBusForm&>(Dialog);
    auto* name = Dialog.findChild<QWidget*>(QStringLiteral("NameEdit"));
    name->setFocus();
    TypeText(name, QStringLiteral("Ввод 1"));
    // The brand field opens only when the bus type says which dictionary it reads; for a cable the
    // label turns to cable brands and the cross-section field is closed.
    EXPECT_FALSE(form.ModelEdit()->isEnabled());
    EXPECT_TRUE(PickByKeys(form.BusTypeEdit(), QStringLiteral("Кабельная")));
    EXPECT_TRUE(form.ModelEdit()->isEnabled());
    EXPECT_EQ(form.ModelLabel()->text(), QStringLiteral("Марка кабеля:"));
    EXPECT_FALSE(Dialog.findChild<QWidget*>(QStringLiteral("SectionEdit"))->isEnabled());
    EXPECT_TRUE(PickByKeys(form.ModelEdit(), QStringLiteral("ААБл-3х120")));
    auto* length = Dialog.findChild<QWidget*>(QStringLiteral("LengthEdit"));
    length->setFocus();
    // Typed with the comma of the Russian locale set in SetUp; with another locale this text might
    // not be read as 12.5.
    TypeText(length, QStringLiteral("12,5"));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
    return int(ui::mrOk);
  });
  // The handler above runs inside this call, so the dialog is already closed and the bus listed
  // when it returns.
  page->AddAction()->trigger();
  ASSERT_EQ(page->List()->topLevelItemCount(), 1);
  EXPECT_EQ(page->List()->topLevelItem(0)->text(0), QStringLiteral("Ввод 1"));
  EXPECT_EQ(page->List()->topLevelItem(0)->text(1), QStringLiteral("кабель, ААБл-3х120, 12,5 м"));
  // Rows joins the columns with commas and writes N for NULL: bus type 2, cable type 1, no wire
  // type, length 12.5. The wire column has to stay empty for a cable.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Наименование, Код_типа_шины, Код_типа_кабеля, Код_типа_провода, Длина FROM "
                                "Шина WHERE Код_объекта = %1")
                     .arg(Network.value(potSection))),
            QStringLiteral("Ввод 1,2,1,N,12.5"));
  // The dialog stores the bus itself, so the card has nothing of its own to save.
  EXPECT_FALSE(card->Modified());

  // Set up only now and for DELETE alone, so the insertion above went through.
  Refuse("Шина", "DELETE");
  answers.Answer(ui::mrOk);
  // The delete action works on the current row, which has to be chosen first.
  page->List()->setCurrentItem(page->List()->topLevelItem(0));
  page->DeleteAction()->trigger();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("запрещено"))) << answers.LastText().toStdString();
  // The row may leave the list only after the server has accepted the deletion; otherwise the list
  // would hide a bus that is still stored.
  EXPECT_EQ(page->List()->topLevelItemCount(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Шина WHERE Код_объекта = %1").arg(Network.value(potSection))), 1);
}

// The second column of the insulator list joins the two quantities as strings x disks.
TEST_F(SubstationCardsTest, AnInsulatorOfThreeStringsOfTwelveReads3x12) {
  auto* card = dynamic_cast<TSectionFrm*>(Open(Load(Network.value(potSection))));
  card->PageControl()->setCurrentIndex(3);
  ui::ScriptedAnswers answers;
  AnswerSuspendedInsulator(answers, QStringLiteral("3"), QStringLiteral("12"));
  card->InsulPage()->AddAction()->trigger();
  ASSERT_EQ(card->InsulPage()->List()->topLevelItemCount(), 1);
  EXPECT_EQ(card->InsulPage()->List()->topLevelItem(0)->text(0), QStringLiteral("ПС-70Е"));
  EXPECT_EQ(card->InsulPage()->List()->topLevelItem(0)->text(1), QStringLiteral("3x12"));
}

// The insulator dialog over a new insulator of the section's set.
class InsulatorDialogTest : public SubstationCardsTest {
 protected:
  // Returns an insulator that is not stored yet: the table stays empty until the dialog posts it.
  // The pack is kept in a member so that it remains referenced after the local section object is
  // released at the end of this method.
  ComPtr<IPowerInsulator> NewInsulator() {
    ComPtr<IPowerObject> object = Load(Network.value(potSection));
    Pack = dynamic_cast<IPowerSection*>(object.get())->Insulators();
    return Pack->AddInsulator();
  }
  // Counts the whole table, not just this section's set, so an expected 0 also relies on no other
  // insulator being stored.
  int Stored() { return Scalar(QStringLiteral("SELECT count(*) FROM Изолятор")); }
  ComPtr<IPowerInsulationPack> Pack;
};

// Confirms too early twice, without a kind and then without a type, and checks that the dialog
// stays open each time and stores only the final choice.
TEST_F(InsulatorDialogTest, ANewInsulatorIsNotConfirmedBeforeKindAndType) {
  ComPtr<IPowerInsulator> insulator = NewInsulator();
  ui::ScriptedAnswers answers;
  QStringList asked, types;
  // Capturing by reference works here because the handler runs inside EditInsulator, while the
  // locals of the test still exist.
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TInsulatorFrm&>(Dialog);
    EXPECT_EQ(form.KindEdit()->currentIndex(), -1);
    EXPECT_EQ(form.TypeEdit()->count(), 0);
    // accept() is called directly, as the confirm button would do, with neither kind nor type
    // chosen.
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(PickByKeys(form.KindEdit(), QStringLiteral("Опорный изолятор")));
    // The texts are collected now, as choosing another kind below replaces the list.
    for (int i = 0; i < form.TypeEdit()->count(); ++i) types << form.TypeEdit()->itemText(i);
    // Another kind replaces the list.
    EXPECT_TRUE(PickByKeys(form.KindEdit(), QStringLiteral("Подвесной изолятор")));
    // A type of the former kind must not survive the switch, or a support type could be stored
    // with a suspended insulator.
    EXPECT_EQ(form.TypeEdit()->findText(QStringLiteral("ИО-10-3,75")), -1);
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПС-120Б")));
    return int(ui::mrOk);
  });
  // One reply for each refused accept(). They are queued after the dialog handler but before
  // EditInsulator, so they are ready when the messages appear.
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_TRUE(EditInsulator(insulator.get()));
  EXPECT_EQ(answers.Questions().size(), 3);
  // Index 1 is the refusal over the missing type; the refusal over the missing kind came before
  // it.
  EXPECT_EQ(answers.Questions().value(1).Text, QStringLiteral("Необходимо указать тип изолятора"));
  EXPECT_EQ(types, (QStringList{kDictNoneText, "ИО-10-3,75"}));
  // Suspended type 2, no support type, and a quantity of 1 that nobody typed: the dialog's own
  // starting value.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Код_подвесного_изолятора, Код_опорного_изолятора, Количество FROM Изолятор")),
            QStringLiteral("2,N,1"));
}

// Uses one insulator for two dialogs: the first is cancelled and must leave it untouched, the
// second has its post refused by the server and must stay open with the choice kept.
TEST_F(InsulatorDialogTest, CancelPostsNothingAndARefusedPostKeepsTheDialogOpen) {
  ComPtr<IPowerInsulator> insulator = NewInsulator();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    auto& form = dynamic_cast<TInsulatorFrm&>(Dialog);
    EXPECT_TRUE(PickByKeys(form.KindEdit(), QStringLiteral("Подвесной изолятор")));
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПС-70Е")));
    return int(ui::mrCancel);
  });
  EXPECT_FALSE(EditInsulator(insulator.get()));
  // The kind picked in the dialog has not reached the object either: 0 is still "no kind".
  EXPECT_EQ(insulator->InsulatorKind(), 0);
  EXPECT_EQ(Stored(), 0);

  Refuse("Изолятор", "INSERT");
  // Noted inside the handler, because the dialog is gone once EditInsulator returns.
  bool openAfterRefusal = false;
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TInsulatorFrm&>(Dialog);
    EXPECT_TRUE(PickByKeys(form.KindEdit(), QStringLiteral("Подвесной изолятор")));
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПС-70Е")));
    // The real button is pressed so that the dialog tries to post and runs into the trigger;
    // returning mrOk from the handler would not show whether it stays open.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    openAfterRefusal = form.isVisible() && form.TypeEdit()->currentText() == QStringLiteral("ПС-70Е");
    return int(ui::mrCancel);
  });
  answers.Answer(ui::mrOk);
  // The refused post followed by a cancel counts as a cancel, so the caller learns that nothing
  // was stored.
  EXPECT_FALSE(EditInsulator(insulator.get()));
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("запрещено"))) << answers.LastText().toStdString();
  EXPECT_EQ(Stored(), 0);
}

// Stores a bus with both a wire and a cable brand and switches its type in the dialog to see which
// brand is offered and what the row holds afterwards.
TEST_F(SubstationCardsTest, ABusOfAWireOrCableBrandWritesOnlyItsBrand) {
  ComPtr<IPowerObject> section = Load(Network.value(potSection));
  ComPtr<IPowerBuses> buses = dynamic_cast<IPowerSection*>(section.get())->Buses();
  ComPtr<IPowerBus> bus = buses->AddBus();
  bus->SetBusTypeID(6);
  // Both brands are set on purpose, so that a column cleared or overwritten by the dialog would
  // show in the final row.
  bus->SetWireTypeID(1);
  bus->SetCableTypeID(2);
  bus->Post();
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    auto& form = dynamic_cast<TBusForm&>(Dialog);
    EXPECT_FALSE(form.ModelEdit()->isEnabled());
    EXPECT_TRUE(PickByKeys(form.BusTypeEdit(), QStringLiteral("Гибкая")));
    EXPECT_EQ(form.ModelLabel()->text(), QStringLiteral("Марка провода:"));
    // Nobody picked this brand: it is the stored wire type 1, shown as soon as the bus type is one
    // that uses wire.
    EXPECT_EQ(form.ModelEdit()->currentText(), QStringLiteral("АС-70/11"));
    EXPECT_TRUE(PickByKeys(form.BusTypeEdit(), QStringLiteral("Шинопровод")));
    EXPECT_FALSE(form.ModelEdit()->isEnabled());
    return int(ui::mrOk);
  });
  // The last type picked, the bus duct, has no brand field, so only the type changes: 6 becomes 5
  // while wire 1 and cable 2 stay.
  EXPECT_TRUE(EditBus(bus.get()));
  // A bus duct keeps both stored brands.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Код_типа_шины, Код_типа_провода, Код_типа_кабеля FROM Шина WHERE Код_шины = %1")
                     .arg(bus->Id())),
            QStringLiteral("5,1,2"));
  answers.AnswerDialog([](QDialog&) { return int(ui::mrCancel); });
  EXPECT_FALSE(EditBus(bus.get()));
}

// Shows the order of the checks: with both values missing the type is asked for first, and the
// class only once the type is given. Hence two saves and two queued replies.
TEST_F(SubstationCardsTest, ASwitchgearWithoutClassIsRefusedAfterTheTypeCheck) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  TTableCard* card = OpenNew(potDispatchDevice, Network.value(potSubStation));
  TypeName(card, QStringLiteral("КРУН"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип "));
  ASSERT_TRUE(PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit"))), QStringLiteral("КРУН-6")));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать класс напряжения "));
  EXPECT_FALSE(Window->Saved());
}

// The chosen net goes into the object at once, not at the save, so Cancel has to restore the
// object as well as the text in the field.
TEST_F(SubstationCardsTest, AStationsChosenNetIsInTheObjectAndCancelRestoresTheStoredOne) {
  // A second net to move to.
  ComPtr<IPowerObject> other = Cards->AddObject(ObjectKindNumber(potPowerNet));
  other->SetName(QStringLiteral("Соседняя сеть"));
  other->Post();
  const int32_t station = Network.value(potHydroStation);
  TTableCard* card = Open(Load(station));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->ClassName(), QStringLiteral("TPowerStationFrm"));
  auto* net = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("NetEdit")));
  EXPECT_EQ(net->text(), QStringLiteral("Районная сеть"));
  // Stands for the window where the user picks an object: the id returned is the choice. It runs
  // inside PressButton below, while other is still alive.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString& Caption, const QList<int32_t>&,
                                         IPowerObject*) {
    EXPECT_EQ(Caption, QStringLiteral("Выбор сети"));
    return other->Id();
  };
  net->PressButton();
  EXPECT_EQ(net->text(), QStringLiteral("Соседняя сеть"));
  // The object already has the new owner although nothing is saved; the next line checks that the
  // card knows it has something to save.
  EXPECT_EQ(card->DataObj()->OwnerID(), other->Id());
  EXPECT_TRUE(card->Modified());
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  // Both the owner and the shown name are checked, since restoring one of them would leave the
  // card showing a net the object does not have.
  EXPECT_EQ(card->DataObj()->OwnerID(), Network.value(potPowerNet));
  EXPECT_EQ(net->text(), QStringLiteral("Районная сеть"));
  EXPECT_FALSE(card->Modified());
}

// The leaves of a type tree, sorted.
QStringList Leaves(TTreeEdit* Tree) {
  QStringList leaves;
  // The iterator also visits collapsed branches. Nodes with children are groups and are skipped;
  // sorting then frees the comparisons from the order of the tree.
  for (QTreeWidgetItemIterator it(Tree->TreeView()); *it; ++it)
    if ((*it)->childCount() == 0) leaves << (*it)->text(0);
  leaves.sort();
  return leaves;
}

// The section has no class of its own, so the cell has to find the 6 kV of the switchgear above it
// and offer types of that class. The button beside the field then widens the list.
TEST_F(SubstationCardsTest, ACellOffersTheTypesOfItsClassAndTheButtonHigherOnes) {
  // A section of unknown class under a 6 kV switchgear.
  ComPtr<IPowerObject> gear = Cards->AddObject(ObjectKindNumber(potDispatchDevice));
  gear->SetName(QStringLiteral("КРУН-6"));
  gear->SetOwnerID(Network.value(potSubStation));
  // Class 9 is set on the switchgear alone; the section below is left without one, and the card
  // must still report 9.
  gear->SetUnomID(9);
  dynamic_cast<IPowerDispatchDevice*>(gear.get())->SetDispatchDeviceTypeID(2);
  // Each object is stored before its child is created, because the child refers to its id.
  gear->Post();
  ComPtr<IPowerObject> section = Cards->AddObject(ObjectKindNumber(potSection));
  section->SetName(QStringLiteral("СШ"));
  section->SetOwnerID(gear->Id());
  section->Post();
  ui::ScriptedAnswers answers;
  auto* card = dynamic_cast<TCellFrm*>(OpenNew(potCell, section->Id()));
  ASSERT_TRUE(card);
  EXPECT_EQ(card->UnomID(), 9);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  EXPECT_EQ(Leaves(tree), (QStringList{"КРУ-6-1", "Присоединение 6 кВ"}));
  EXPECT_EQ(tree->text(), QStringLiteral("Присоединение 6 кВ"));
  // With -1 returned for dictionary 72 the press still widens the list to types of 10 and 35 kV,
  // but the type already chosen stays, as the checks below show.
  Dictionaries->OnEditDictionary = [](int32_t Dict, int32_t) { return Dict == 72 ? -1 : 0; };
  QTest::mouseClick(card->findChild<QToolButton*>(QStringLiteral("CellTypeButton")), Qt::LeftButton);
  EXPECT_TRUE(Leaves(tree).contains(QStringLiteral("КРУ-35-2")));
  EXPECT_TRUE(Leaves(tree).contains(QStringLiteral("КРУ-10-1")));
  EXPECT_EQ(tree->text(), QStringLiteral("Присоединение 6 кВ"));
}

// The type is preset from the class of the section and is never picked, yet it has to reach the
// stored row and fill the property list.
TEST_F(SubstationCardsTest, ANewCellInA10kVSectionStartsAsAConnectionAndIsStoredSo) {
  ui::ScriptedAnswers answers;
  auto* card = dynamic_cast<TCellFrm*>(OpenNew(potCell, Network.value(potSection)));
  ASSERT_TRUE(card);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  EXPECT_EQ(tree->text(), QStringLiteral("Присоединение 10 кВ"));
  // The first row is a heading made from the type's name, so it tells which type the properties
  // belong to.
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("Ячейка: Присоединение 10 кВ"));
  EXPECT_EQ(card->PropList()->Properties()->Count(), 15);
  EXPECT_EQ(card->PropList()->Properties()->GetItem(10)->Name(), QStringLiteral("I$_nom_max присоедин.$~, А"));
  TypeName(card, QStringLiteral("Яч. 7"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // Type 2 is stored although the test only typed a name, so the preset is a real value and not
  // just text in the field.
  EXPECT_EQ(Column("Ячейка", "Код_ячейки", Object->Id(), "Код_типа_ячейки"), QStringLiteral("2"));
}

// Opening the card fills the tree and the properties without marking it as changed; picking
// another type does both: marks the card and replaces the rows.
TEST_F(SubstationCardsTest, ACellsTypeChangeReplacesTheRowsAndMarksTheCard) {
  TTableCard* card = OpenStored(potCell);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  EXPECT_EQ(tree->text(), QStringLiteral("КРУ-10-1"));
  EXPECT_FALSE(card->Modified());
  // A cell under a 10 kV section is offered other types than the 6 kV one above; "КСО" is in this
  // list and not in that one.
  EXPECT_EQ(Leaves(tree), (QStringList{"КРУ-10-1", "КСО", "Присоединение 10 кВ"}));
  ASSERT_TRUE(cards_test::PickNode(tree, QStringLiteral("КСО")));
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("Ячейка: КСО"));
  EXPECT_EQ(card->PropList()->Properties()->GetItem(1)->AsString(), QStringLiteral("стационарная"));
}

// An edit undone with Ctrl+Z leaves nothing to save: "Записать" is off
// again; a real change turns it on.
TEST_F(SubstationCardsTest, AnEditUndoneLeavesNothingToSave) {
  TTableCard* card = OpenStored(potCellGroup);
  ASSERT_FALSE(card->Modified());
  auto* name = dynamic_cast<QLineEdit*>(card->NameEdit());
  ASSERT_TRUE(name);
  // Kept to compare against, as the test returns to this text twice: by undo and by Cancel.
  const QString loaded = name->text();
  name->setFocus();
  QTest::keyClick(name, Qt::Key_End);
  QTest::keyClicks(name, QStringLiteral(" 2"));
  EXPECT_TRUE(card->Modified());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // Two undos for the two characters typed. If the field takes both back in one step, the second
  // finds nothing to undo and does no harm.
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(name, Qt::Key_Z, Qt::ControlModifier);
  // An assertion, because the checks of the button mean something only if the text really is the
  // loaded one again. The card must then compare values: a mark set at the first key press would
  // still be on.
  ASSERT_EQ(name->text(), loaded);
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  QTest::keyClicks(name, QStringLiteral("x"));
  EXPECT_TRUE(card->Modified());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // "Отмена" shows what is stored again: nothing is left to save.
  auto* cancel = card->findChild<QPushButton*>(QStringLiteral("CancelButton"));
  ASSERT_TRUE(cancel);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_EQ(name->text(), loaded);
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(card->SaveButton()->isEnabled());
}

// The address field takes no typing or paste and says that its button (or
// F4) opens the address window.
TEST_F(SubstationCardsTest, TheAddressFieldTakesNoTypingAndSaysItsButtonOpensTheAddress) {
  TTableCard* card = OpenStored(potCellGroup);
  auto* edit = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("AddressEdit")));
  ASSERT_TRUE(edit);
  const QString before = edit->text();
  edit->setFocus();
  QTest::keyClicks(edit, QStringLiteral("Lenina 1"));
  // Without text in the clipboard the paste below would change nothing in an editable field
  // either, and the check would prove nothing.
  QGuiApplication::clipboard()->setText(QStringLiteral("пр. Мира"));
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), before);
  EXPECT_FALSE(card->Modified());
  EXPECT_TRUE(edit->isReadOnly());
  // The hint has to name both the key and the window, as the user otherwise sees a field that
  // ignores typing for no visible reason.
  EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("F4"))) << edit->toolTip().toStdString();
  EXPECT_TRUE(edit->toolTip().contains(QStringLiteral("окно адреса"))) << edit->toolTip().toStdString();
  EXPECT_FALSE(edit->placeholderText().isEmpty());
}

TEST_F(SubstationCardsTest, ACellGroupNeedsANameAndACancelledAddressChangesNothing) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TTableCard* card = OpenStored(potCellGroup);
  // Stands for the address window closed without a choice, which must not mark the card.
  Dictionaries->OnEditAddress = [](int32_t) { return -1; };
  dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("AddressEdit")))->PressButton();
  EXPECT_FALSE(card->Modified());
  auto* name = dynamic_cast<TComplexEdit*>(card->NameEdit());
  name->setFocus();
  // Selecting all and deleting empties the name as a user would; the save then has to refuse it
  // and leave the stored name as it was.
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(name, Qt::Key_Delete);
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование "));
  EXPECT_EQ(Column("Объект", "Код_объекта", Network.value(potCellGroup), "Наименование"), QStringLiteral("Группа ячеек"));
  Dictionaries->OnEditAddress = nullptr;
}

// The same path as for the station above, on the substation card, whose net chooser is hooked in
// its constructor.
TEST_F(SubstationCardsTest, ASubstationsChosenNetIsInTheObjectAndCancelRestoresTheStoredOne) {
  ComPtr<IPowerObject> other = Cards->AddObject(ObjectKindNumber(potPowerNet));
  other->SetName(QStringLiteral("Соседняя сеть"));
  other->Post();
  TTableCard* card = OpenStored(potSubStation);
  ASSERT_TRUE(card);
  // InitFrame selects the first page each time an object is loaded.
  EXPECT_EQ(card->PageControl()->currentIndex(), 0);
  auto* net = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("NetEdit")));
  EXPECT_EQ(net->text(), QStringLiteral("Районная сеть"));
  EXPECT_EQ(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit")))->currentText(), QStringLiteral("ЗТП"));
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return other->Id();
  };
  net->PressButton();
  EXPECT_EQ(card->DataObj()->OwnerID(), other->Id());
  EXPECT_TRUE(card->Modified());
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  EXPECT_EQ(card->DataObj()->OwnerID(), Network.value(potPowerNet));
  EXPECT_EQ(net->text(), QStringLiteral("Районная сеть"));
}

// Follows OpenEquipmentScheme through both its paths: without a scheme it tries, lets the user
// attach one and tries again; with one attached a single call is enough.
TEST_F(SubstationCardsTest, TheSchemeButtonOpensTheSchemeOrLetsTheUserAttachOne) {
  QStringList calls;
  bool attached = false;
  Inventory->OnSelectObjectDocument = [&](IPowerObject*, const QString& Name) {
    calls << QStringLiteral("Select ") + Name;
    // False until the documents window has been shown, so the first attempt fails and the one
    // after it succeeds.
    return attached;
  };
  Inventory->OnShowDocuments = [&](IPowerObject*, const QString& Name) {
    calls << QStringLiteral("Show ") + Name;
    attached = true;
  };
  TTableCard* card = OpenStored(potSubStation);
  auto* button = card->findChild<QToolButton*>(QStringLiteral("sbOpenEquipmentScheme"));
  QTest::mouseClick(button, Qt::LeftButton);
  // Select returns false, Show sets attached, and the second Select returns true: three calls for
  // one click.
  EXPECT_EQ(calls, (QStringList{"Select Схема расстановки оборудования", "Show Схема расстановки оборудования",
                                "Select Схема расстановки оборудования"}));
  calls.clear();
  QTest::mouseClick(button, Qt::LeftButton);
  // The scheme is attached by now, so the method returns after the first call and the documents
  // window stays closed.
  EXPECT_EQ(calls, QStringList{"Select Схема расстановки оборудования"});
  int plans = 0;
  Catalogue->OnShowDefenceServicePlan = [&](IPowerObject* Object) {
    // Adds 1 only for this substation, so a call with another object would leave the count at 0.
    plans += Object->Id() == Network.value(potSubStation);
  };
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("DefenceServicePlanButton")), Qt::LeftButton);
  EXPECT_EQ(plans, 1);
  EXPECT_FALSE(card->Modified());
  // Both handlers refer to calls and attached, locals of this test, and the inventory object is
  // used beyond this function.
  Inventory->OnSelectObjectDocument = nullptr;
  Inventory->OnShowDocuments = nullptr;
}

// A current that is not set shows as an empty field and is stored as 0. The type is required, so
// the first save is refused and the second goes through.
TEST_F(SubstationCardsTest, ANewSubstationShowsNoDateNorCurrentAndNeedsAType) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TTableCard* card = OpenNew(potSubStation, Network.value(potPowerNet));
  // Empty rather than "0", so the user can tell a current nobody entered.
  EXPECT_EQ(dynamic_cast<TCustomFloatEdit*>(card->Control(QStringLiteral("feInom")))->text(), QString());
  TypeName(card, QStringLiteral("ПС Южная"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип подстанции "));
  ASSERT_TRUE(PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit"))), QStringLiteral("КТП")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Rows(QStringLiteral("SELECT Код_типа_подстанции, Inom FROM Подстанция WHERE Код_подстанции = %1").arg(Object->Id())),
            QStringLiteral("2,0"));
}

// A portal may not be saved with 0 posts, and the type of the posts can be chosen only while there
// are some. Changing the count alone has to turn the save button on.
TEST_F(SubstationCardsTest, APortalNeedsItsPostsAndAPostCountAloneMarksTheCard) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  auto* card = dynamic_cast<TPortalForm*>(OpenStored(potPortal));
  ASSERT_TRUE(card);
  auto* count = card->Control(QStringLiteral("BasisCountEdit"));
  EXPECT_TRUE(card->Control(QStringLiteral("BasisTypeEdit"))->isEnabled());
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  count->setFocus();
  QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
  TypeText(count, QStringLiteral("0"));
  EXPECT_FALSE(card->Control(QStringLiteral("BasisTypeEdit"))->isEnabled());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // Still refused although the button is on: the button says that something changed, not that the
  // values are complete.
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать количество фундаментных стоек "));
  // The field still holds the 0; typing without selecting it would give "04" or "40".
  QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
  TypeText(count, QStringLiteral("4"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Column("Портал", "Код_портала", Network.value(potPortal), "Количество_фундаментных_стоек"),
            QStringLiteral("4"));
  // An insulator of 2 strings of 9.
  card->PageControl()->setCurrentIndex(1);
  // The reply is prepared before the action, since the dialog opens inside trigger().
  AnswerSuspendedInsulator(answers, QStringLiteral("2"), QStringLiteral("9"));
  card->InsulPage()->AddAction()->trigger();
  ASSERT_EQ(card->InsulPage()->List()->topLevelItemCount(), 1);
  EXPECT_EQ(card->InsulPage()->List()->topLevelItem(0)->text(1), QStringLiteral("2x9"));
}

}  // namespace
}  // namespace tavex
