// The meter card in the one-object card window, offscreen, on the test
// database: readings recorded with the stored correction and listed from the
// archive, the type's quantities and limits, and the refusals.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/inspector/property_tree.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/apparatus/meter_frm.h"
#include "ui/cards/switching/switch_telemetry_page.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::Retype;

// The helpers reach the controls by name or through the card's accessors, and Archive() reads the
// database directly, so a recorded reading is checked both in storage and on the card.
class MeterCardTest : public cards_test::TCardWindowTest {
 public:
  // Neither cast is checked at run time, so pass only a card opened for potMeter.
  static TMeterFrm* Meter(TTableCard* Card) { return static_cast<TMeterFrm*>(static_cast<TDataFrameForm*>(Card)); }
  static QComboBox* Combo(TTableCard* Card, const char* Name) {
    // Gives null when the control is missing or is not a combo box.
    return dynamic_cast<QComboBox*>(Card->Control(QString::fromLatin1(Name)));
  }
  // Reads the rows of the network's stored meter only, in order of the reading's code, which keeps
  // the expected text stable. Columns come joined by "," and rows by "|".
  QString Archive() {
    return Rows(QStringLiteral("SELECT Значение, Код_измеряемой_характеристики, Код_типа_прибора FROM "
                               "Архив_показаний_приборов WHERE Код_прибора = %1 ORDER BY Код_показания_прибора")
                    .arg(Network.value(potMeter)));
  }
  // On the box itself: a check box takes clicks on its mark and text only.
  static void Click(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
  }
  // Collects captions without values, unlike a "caption=value" list, so the limits are matched as
  // whole captions.
  static QStringList Typical(TTableCard* Card) {
    QStringList rows;
    TTreeProperties* props = Card->PropList()->Properties();
    for (int i = 0; i < props->Count(); ++i) rows << props->GetItem(i)->Name();
    return rows;
  }
};

// The stored correction turns the typed 10 into 15. The second click must give 15 again, which
// holds only because the field still shows 10 and the corrected value is not fed back into it.
TEST_F(MeterCardTest, TwoClicksOnFixStoreTheCorrectedValueTwiceAndTheArchiveListsThem) {
  ui::ScriptedAnswers answers;
  TMeterFrm* card = Meter(OpenStored(potMeter));
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->MakeMeasureButton()->isEnabled());
  Retype(card->ValueEdit(), QStringLiteral("10"));
  QTest::mouseClick(card->MakeMeasureButton(), Qt::LeftButton);
  QTest::mouseClick(card->MakeMeasureButton(), Qt::LeftButton);
  // Each row is value, quantity code and type code: 15, quantity 1, type 1.
  EXPECT_EQ(Archive(), QStringLiteral("15,1,1|15,1,1"));
  EXPECT_DOUBLE_EQ(card->ValueEdit()->Value(), 10) << "the field keeps what was typed";
  // A reading is no edit of the card.
  EXPECT_FALSE(card->Modified());

  // Pages are addressed by position, so a page inserted before this one shifts the index.
  card->PageControl()->setCurrentIndex(2);
  QTreeWidget* view = card->IndicationView();
  ASSERT_EQ(view->topLevelItemCount(), 2);
  EXPECT_EQ(view->topLevelItem(0)->text(1), QStringLiteral("15"));
  // The archive row holds codes, while the list shows the unit and the type's name resolved from
  // them.
  EXPECT_EQ(view->topLevelItem(0)->text(2), QStringLiteral("А"));
  EXPECT_EQ(view->topLevelItem(1)->text(3), QStringLiteral("ЦП8506"));
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
}

TEST_F(MeterCardTest, TheTypeShowsItsQuantitiesByNameAndUnitAndItsLimits) {
  ui::ScriptedAnswers answers;
  TTableCard* card = OpenStored(potMeter);
  ASSERT_TRUE(card);
  QComboBox* measurand = Combo(card, "MeasurandEdit");
  EXPECT_EQ(measurand->currentText(), QStringLiteral("Ток (А)"));
  // findText compares the whole text by default, so both the name and the unit in brackets have to
  // match.
  EXPECT_NE(measurand->findText(QStringLiteral("Напряжение (В)")), -1);
  const QStringList typical = Typical(card);
  EXPECT_EQ(typical.value(0), QStringLiteral("Измерительный прибор: ЦП8506"));
  EXPECT_TRUE(typical.contains(QStringLiteral("1) Предел 100 А"))) << typical.join('\n').toStdString();
  // A range prints a unit at each of its ends, and here the two differ.
  EXPECT_TRUE(typical.contains(QStringLiteral("2) Пределы 0 А - 5 В"))) << typical.join('\n').toStdString();
  EXPECT_TRUE(typical.contains(QStringLiteral("Частота"))) << typical.join('\n').toStdString();
  // Checked before the click below, so that the later change of the flag is due to the threshold
  // box.
  EXPECT_FALSE(card->Modified());
  // The thresholds follow their boxes and mark the card.
  EXPECT_FALSE(card->Control(QStringLiteral("LowBoundEdit"))->isEnabled());
  Click(dynamic_cast<QAbstractButton*>(card->Control(QStringLiteral("UseLowBoundBox"))));
  EXPECT_TRUE(card->Control(QStringLiteral("LowBoundEdit"))->isEnabled());
  EXPECT_TRUE(card->Modified());
}

TEST_F(MeterCardTest, ATypeWithoutQuantitiesRefusesTheSaveAndANewMeterRecordsNothing) {
  ui::ScriptedAnswers answers;
  TMeterFrm* card = Meter(OpenNew(potMeter));
  ASSERT_TRUE(card);
  // Recording is closed on an unsaved meter and opens after the successful save further down.
  EXPECT_FALSE(card->MakeMeasureButton()->isEnabled());
  TypeName(card, QStringLiteral("Вольтметр"));
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("Э-365")));
  // One item remains although the type offers no quantity; it does not count as a choice, as the
  // refused save shows.
  EXPECT_EQ(Combo(card, "MeasurandEdit")->count(), 1);
  answers.Answer(ui::mrOk);
  Save(card);
  // The type offers no quantity: the refusal says where to add one.
  EXPECT_EQ(answers.LastText(),
            QStringLiteral("Необходимо указать текущую измеряемую величину.\nВ справочнике \"Типы измеряемых "
                           "характеристик\" нет записей, подходящих этому объекту.\nЗаполните его кнопкой \"...\" "
                           "рядом с полем \"Измеряемая величина\"."));
  EXPECT_FALSE(Window->Saved());

  // The same card recovers from the refusal. The type has to be picked first, because the
  // quantities on offer depend on it.
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ЦП8506")));
  ASSERT_TRUE(PickByKeys(Combo(card, "MeasurandEdit"), QStringLiteral("Напряжение (В)")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_TRUE(card->MakeMeasureButton()->isEnabled());
  // Type 1 and quantity 2 are the codes behind the two picks; the row is read by the new object's
  // id and not the network meter's.
  EXPECT_EQ(Rows(QStringLiteral("SELECT Код_типа_прибора, Код_измеряемой_характеристики FROM Измерительный_прибор "
                                "WHERE Код_прибора = %1")
                     .arg(Object->Id())),
            QStringLiteral("1,2"));
}

TEST_F(MeterCardTest, TheTelemetryPageHasNoSignalKindsAndStoresTheCode) {
  ui::ScriptedAnswers answers;
  TMeterFrm* card = Meter(OpenStored(potMeter));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(4);
  // isHidden reports the widget's own hidden state, so the check does not pass merely because a
  // parent is not shown.
  EXPECT_TRUE(card->findChild<QWidget*>(QStringLiteral("SignalTypeBox"))->isHidden());
  // Telemetry is switched on before the code is typed, and the tick alone already marks the card.
  Click(card->TelemetryPage()->UseTelemetryBox());
  EXPECT_TRUE(card->Modified());
  Retype(card->TelemetryPage()->FDSTEdit(), QStringLiteral("7"));
  // This option is changed in the same session to show that one save stores both it and the
  // telemetry code.
  Click(card->findChild<QAbstractButton*>(QStringLiteral("SelfProgramBox")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  ComPtr<IPowerObject> stored = Load(Network.value(potMeter));
  // The reloaded object is queried through two interfaces, since the telemetry code and the option
  // belong to different ones.
  EXPECT_EQ(dynamic_cast<ITelemetryObject*>(stored.get())->FDSTID(), 7);
  EXPECT_TRUE(dynamic_cast<IPowerMeter*>(stored.get())->SelfProgram());
}

}  // namespace
}  // namespace tavex
