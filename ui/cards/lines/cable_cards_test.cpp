// The muff and cable cards, offscreen, on the test database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/inspector/property_tree.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/lines/cable_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::PickNode;

// Expected figures such as 101, 103 or 310 come from the test database, whose objects are reached
// through Network, not from the code of the cards.
class CableCardsTest : public cards_test::TCardWindowTest {
 protected:
  void TearDown() override {
    // One test changes the process-wide default locale; putting C back in TearDown also covers a
    // test that stopped half way.
    QLocale::setDefault(QLocale::c());
    TCardWindowTest::TearDown();
  }
  // Hides the Rows of the base fixture, which runs a query, so tests that want that one call
  // TCardWindowTest::Rows by its full name. Columns 2, 5 and 7 are left out because they hold
  // dates, whose text depends on the locale. A cell without an item reads as an empty string.
  static QStringList Rows(QTableWidget* Grid) {
    QStringList rows;
    for (int r = 0; r < Grid->rowCount(); ++r) {
      QStringList cells;
      for (int c : {0, 1, 3, 4, 6}) cells << (Grid->item(r, c) ? Grid->item(r, c)->text() : QString());
      rows << cells.join(QLatin1Char('|'));
    }
    return rows;
  }
  double Value(TTableCard* Card, const char* Name) {
    return dynamic_cast<TCustomFloatEdit*>(Card->Control(QString::fromLatin1(Name)))->Value();
  }
};

TEST_F(CableCardsTest, ACablesGridSharesTheMuffBetweenTwoSegmentsAndIsRebuiltOnReload) {
  auto* card = dynamic_cast<TCableFrm*>(OpenStored(potCable));
  ASSERT_TRUE(card);
  // The middle muff closes row 1 and opens row 2, so СС-10 stands at the end of the one and the
  // start of the other. The first muff has no size description and shows <не задано>.
  EXPECT_EQ(Rows(card->SegmentsGrid()), (QStringList{"1|<не задано>|ААШв-10-3х120|101|СС-10",
                                                     "2|СС-10|ААШв-10-3х120|103|СС-10"}));
  EXPECT_EQ(dynamic_cast<TCustomIntegerEdit*>(card->Control(QStringLiteral("MuffsCountEdit")))->Value(), 3);
  // S2 and M3 gone: one row after a reload.
  for (int k : {3, 4})
    Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1")
             .arg(Network.CableParts[k]));
  // The objects were deleted by a query, not through the card, so this shows that a reload reads
  // the children anew, and that doing so is no edit.
  card->ReloadFrame();
  EXPECT_EQ(Rows(card->SegmentsGrid()), QStringList{"1|<не задано>|ААШв-10-3х120|101|СС-10"});
  EXPECT_FALSE(card->Modified());
}

TEST_F(CableCardsTest, AZeroDateIsToldByItsValueInEveryLocale) {
  // The two locales write dates differently, so a zero date recognised by one fixed formatted text
  // would be missed in at least one of them.
  for (QLocale locale : {QLocale(QLocale::Russian, QLocale::Russia), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(locale);
    EXPECT_EQ(CableGridDate(0), QStringLiteral("<не задано>")) << locale.name().toStdString();
    // Day 45000 counted from 30 December 1899 is 15 March 2023.
    EXPECT_EQ(CableGridDate(45000), locale.toString(QDate(2023, 3, 15), QLocale::ShortFormat));
  }
}

TEST_F(CableCardsTest, ASegmentsPickedGradeProposesItsCurrentAndAReopenShowsTheStoredOne) {
  ui::ScriptedAnswers answers;
  const int32_t segment = Network.value(potCableSegment);
  TTableCard* card = OpenStored(potCableSegment);
  ASSERT_TRUE(card);
  // The stored 0 is shown as it is: loading must not propose a current, only a pick may.
  EXPECT_DOUBLE_EQ(Value(card, "ImaxEdit"), 0);
  // Not 0.4 kV: no phase set.
  EXPECT_FALSE(card->Control(QStringLiteral("PhasesEdit"))->isEnabled());
  ASSERT_TRUE(PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit"))),
                       QStringLiteral("ААШв-10-3х185")));
  EXPECT_DOUBLE_EQ(Value(card, "ImaxEdit"), 310);
  EXPECT_TRUE(card->Modified());
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("ААШв-10-3х185"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // 300 differs from the 310 that the grade proposes, so the reopened card tells whether the
  // stored current survives a load.
  Exec(QStringLiteral("UPDATE Отрезок_кабеля SET Imax = 300 WHERE Код_отрезка_кабеля = %1").arg(segment));
  card = OpenStored(potCableSegment);
  EXPECT_DOUBLE_EQ(Value(card, "ImaxEdit"), 300);
  EXPECT_EQ(Column("Отрезок_кабеля", "Код_отрезка_кабеля", segment, "COALESCE(Фазы, 0)"), QStringLiteral("0"));
}

TEST_F(CableCardsTest, AMuffsUnchosenPartsAreStoredAs0) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenNew(potCableMuff, Network.value(potCable));
  ASSERT_TRUE(card);
  TypeName(card, QStringLiteral("М9"));
  ASSERT_TRUE(PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit"))), QStringLiteral("Концевая")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The 2 is the key of the picked type Концевая. The four parts left alone must come out as 0,
  // and COALESCE lets a NULL pass as 0 as well.
  EXPECT_EQ(TCardWindowTest::Rows(QStringLiteral("SELECT Код_типа_муфты, COALESCE(Код_типоразмера_муфты, 0), "
                                                 "COALESCE(Код_типа_оболочки, 0), COALESCE(Код_типа_массы, 0), "
                                                 "COALESCE(Код_типа_соединения, 0) FROM Муфта WHERE Код_муфты = %1")
                                      .arg(Object->Id())),
            QStringLiteral("2,0,0,0,0"));
}

TEST_F(CableCardsTest, AMuffWhoseOwnerNamesNoObjectIsRefused) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TTableCard* card = OpenStored(potCableMuff);
  // Replaces the object chooser and returns an id that no object has, so a choice is made but
  // leads to no line.
  Catalogue->OnSelectObjectByTypes = [](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return 999999;
  };
  dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("ParentLineEditBox")))->PressButton();
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать линию, которой принадлежит муфта"));
}

TEST_F(CableCardsTest, ACableLinesLayoutsAreOrderedByKeyAndItsValuesRecomputed) {
  TTableCard* card = OpenStored(potCableLine);
  ASSERT_TRUE(card);
  auto* layout = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("LayoutComboBox")));
  // By name В земле would come before В канале, so this order tells sorting by key from sorting by
  // text.
  EXPECT_EQ(layout->itemText(1), QStringLiteral("В канале"));
  EXPECT_EQ(layout->itemText(2), QStringLiteral("В земле"));
  EXPECT_EQ(dynamic_cast<TCustomIntegerEdit*>(card->Control(QStringLiteral("CablesCountEdit")))->Value(), 1);
  // AfterLoad recomputes and rewrites the shown values, which must not count as an edit.
  EXPECT_FALSE(card->Modified());
}

TEST_F(CableCardsTest, APieceOfAnotherClassTakesOneExecutionAndStoresNoPhases) {
  ui::ScriptedAnswers answers;
  const int32_t piece = Network.value(potAirLinePiece);
  TTableCard* card = OpenStored(potAirLinePiece);
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->PageControl()->isTabVisible(1));
  auto* execution = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("WireParamEdit")));
  EXPECT_TRUE(execution->isVisible());
  EXPECT_EQ(execution->currentText(), QStringLiteral("1 в фазе"));
  // Going there and back changes the execution three times; the count below shows that each change
  // replaces the execution group in the properties instead of adding another.
  ASSERT_TRUE(PickByKeys(execution, QStringLiteral("2 в фазе (Uгабарит. 10 кВ)")));
  ASSERT_TRUE(PickByKeys(execution, QStringLiteral("1 в фазе")));
  ASSERT_TRUE(PickByKeys(execution, QStringLiteral("2 в фазе (Uгабарит. 10 кВ)")));
  int groups = 0;
  TTreeProperties* props = card->PropList()->Properties();
  for (int i = 0; i < props->Count(); ++i) groups += props->GetItem(i)->Name().startsWith(QStringLiteral("Исполнение: "));
  EXPECT_EQ(groups, 1);
  EXPECT_TRUE(card->Modified());
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(TCardWindowTest::Rows(QStringLiteral("SELECT Код_параметра_провода, COALESCE(Фазы, 0) FROM Отрезок_ВЛЭП "
                                                 "WHERE Код_отрезка = %1")
                                      .arg(piece)),
            QStringLiteral("2,0"));
  // A grade without executions cannot be saved.
  answers.Answer(ui::mrOk);
  ASSERT_TRUE(PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("ModelEdit"))), QStringLiteral("СИП-3")));
  // The list is refilled for the new grade, and the one entry left is no execution, so the save is
  // refused.
  EXPECT_EQ(execution->count(), 1);
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо выбрать исполнение провода "));
}

TEST_F(CableCardsTest, ALowVoltagePieceHasItsPhasePage) {
  // A line under a net of 0.4 kV only (a line here takes its net's class).
  ComPtr<IPowerObject> net = Cards->AddObject(ObjectKindNumber(potPowerNet));
  net->SetName(QStringLiteral("Сеть 0,4"));
  // Class 10 is 0.4 kV, the value for which the card shows the phase page.
  dynamic_cast<IPowerNet*>(net.get())->SetUnoms(10, true);
  net->Post();
  ComPtr<IPowerObject> line = Cards->AddObject(ObjectKindNumber(potLine0_4));
  line->SetName(QStringLiteral("ВЛ-0,4"));
  line->SetOwnerID(net->Id());
  line->Post();
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenNew(potAirLinePiece, line->Id());
  // The rest holds only for this class, so the test stops here if the piece did not take it from
  // its line.
  ASSERT_EQ(Object->UnomID(), 10);
  EXPECT_TRUE(card->PageControl()->isTabVisible(1));
  EXPECT_FALSE(card->Control(QStringLiteral("WireParamEdit"))->isVisible());
  card->PageControl()->setCurrentIndex(1);
  auto* phases = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("PhasesEdit")));
  ASSERT_TRUE(PickByKeys(phases, QStringLiteral("AC")));
  // Collected in a map and compared at once, so a failure prints the state of all five boxes. With
  // AC only the boxes of A and C are open; B, the neutral and WireParamEdit1 stay closed.
  std::map<std::string, bool> enabled;
  for (const char* name : {"WireParamAEdit", "WireParamBEdit", "WireParamCEdit", "WireParamNEdit", "WireParamEdit1"})
    enabled[name] = card->Control(QString::fromLatin1(name))->isEnabled();
  EXPECT_EQ(enabled, (std::map<std::string, bool>{{"WireParamAEdit", true},
                                                  {"WireParamBEdit", false},
                                                  {"WireParamCEdit", true},
                                                  {"WireParamNEdit", false},
                                                  {"WireParamEdit1", false}}));
  // Without a phase set WireParamEdit1 opens instead, and the box of phase A closes.
  ASSERT_TRUE(PickByKeys(phases, kDictNoneText));
  EXPECT_TRUE(card->Control(QStringLiteral("WireParamEdit1"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("WireParamAEdit"))->isEnabled());
}

}  // namespace
}  // namespace tavex
