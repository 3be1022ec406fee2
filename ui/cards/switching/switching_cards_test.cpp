// The switching apparatus cards, the switching dialog and the telemetry
// page, offscreen, on the test database; dialogs answered by handlers that
// drive their controls with QTest.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "core/widgets/combo_edit.h"
#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "db/dialect/dialect.h"
#include "objects/typelib/switching_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/type_tree.h"
#include "ui/cards/cells/busbar_pages.h"
#include "ui/cards/card_services.h"
#include "ui/cards/switching/disconnector_frm.h"
#include "ui/cards/protection/object_defences.h"
#include "ui/cards/switching/switch_frm.h"
#include "ui/cards/switching/switch_reason_dialog.h"
#include "ui/cards/switching/switch_telemetry_page.h"
#include "ui/cards/switching/switching_pages.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::Retype;
using cards_test::TypeText;

// Helpers shared by the tests below: clicks, the rows of a combo, the count of archived switchings
// and a scripted answer to the reason dialog.
class SwitchingCardsTest : public cards_test::TCardWindowTest {
 protected:
  // Undoes the schema changes of the refused link and the failed code check, in case an ASSERT
  // left either test before its own cleanup. The IF EXISTS forms make this harmless after tests
  // that changed nothing.
  void TearDown() override {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse ON УРЗА_Коммутаторы"));
    Exec(QStringLiteral("ALTER TABLE IF EXISTS Коды_телеметрии_скрыты RENAME TO Коды_телеметрии"));
    TCardWindowTest::TearDown();
  }
  // A click on a radio button's indicator (its middle may lie past its text).
  static void Click(QAbstractButton* Button) {
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2));
  }
  // Includes row 0, so the lists compared below begin with "<не задано>".
  static QStringList Items(QComboBox* Combo) {
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i) items << Combo->itemText(i);
    return items;
  }
  int ArchiveRows(int32_t Id) {
    return Scalar(QStringLiteral("SELECT count(*) FROM Архив_коммутаций WHERE Код_коммутатора = %1").arg(Id));
  }
  // The switching dialog answered with that reason (none: OK refused first).
  static void AnswerReason(ui::ScriptedAnswers& Answers, const QString& Reason, QStringList* Offered = nullptr) {
    // Reason is copied into the handler, but Offered is a plain pointer: the list must live until
    // the dialog has been answered. The checks inside are EXPECT because a fatal assertion cannot
    // be used in a function that returns a value.
    Answers.AnswerDialog([Reason, Offered](QDialog& Dialog) {
      // The cast to a reference throws if some other dialog opens in place of the expected one.
      auto& form = dynamic_cast<TSwitchReasonForm&>(Dialog);
      if (Offered) *Offered = Items(form.ReasonEdit());
      EXPECT_TRUE(PickByKeys(form.ReasonEdit(), Reason));
      QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
      return Dialog.result();
    });
  }
};

// --- switching

TEST_F(SwitchingCardsTest, SwitchingABreakerOffAsksTheReasonAndWritesOneArchiveRow) {
  const int32_t id = Network.value(potOilSwitch);
  auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potOilSwitch));
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->Switching().StateButton(true)->isChecked());
  card->PageControl()->setCurrentIndex(1);
  Click(card->Switching().StateButton(false));
  // The click on the state only marks the card. The reason is asked during Save, which is why the
  // answers are set up after the click.
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  ui::ScriptedAnswers answers;
  QStringList offered;
  // Captures locals by reference, which holds because the handler runs inside Save, while they are
  // still in scope.
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TSwitchReasonForm&>(Dialog);
    offered = Items(form.ReasonEdit());
    EXPECT_EQ(form.NewStateEdit()->currentText(), QStringLiteral("Отключен"));
    // OK without a reason keeps the dialog open.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    // result() stays 0 until the dialog is accepted, so 0 here shows that OK was refused.
    EXPECT_EQ(Dialog.result(), 0);
    EXPECT_TRUE(PickByKeys(form.ReasonEdit(), QStringLiteral("Плановое отключение")));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    return Dialog.result();
  });
  // Meant for the message box which the refused OK opens from within the dialog handler.
  answers.Answer(ui::mrOk);
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The schema's manual reason is offered; telemetry's never is.
  EXPECT_EQ(offered, (QStringList{"<не задано>", "Аварийное отключение", "Оперативное отключение",
                                  "Плановое отключение"}));
  QStringList asked;
  for (const ui::TQuestion& q : answers.Questions()) asked << q.Text;
  EXPECT_TRUE(asked.contains(QStringLiteral("Необходимо указать причину переключения "))) << asked.join('|').toStdString();
  // OK was pressed twice, but only the accepted press may leave a row.
  EXPECT_EQ(ArchiveRows(id), 1);
  // The three joined values are the reason's code, the new state and whether a user was recorded:
  // "1,false,true" is reason 1, switched off, by a known user.
  EXPECT_EQ(Text(QStringLiteral("SELECT Код_типа_коммутации || ',' || Новое_состояние || ',' || "
                                "(Пользователь IS NOT NULL) FROM Архив_коммутаций WHERE Код_коммутатора = %1")
                     .arg(id)),
            QStringLiteral("1,false,true"));
  // Loads the device anew, so the state comes from the database and not from the card's object.
  // The temporary pointer lives to the end of the full expression, long enough for the cast.
  EXPECT_FALSE(dynamic_cast<IPowerCommutator*>(Load(id).get())->State());
  // The list of switchings is refreshed by its button before it is read; its columns are the
  // moment, the new state and the reason.
  card->PageControl()->setCurrentIndex(3);
  QTest::mouseClick(card->findChild<QWidget*>(QStringLiteral("RefreshCommutButton")), Qt::LeftButton);
  ASSERT_EQ(card->Switching().SwView()->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = card->Switching().SwView()->topLevelItem(0);
  EXPECT_EQ(row->text(1), QStringLiteral("Отключен"));
  EXPECT_EQ(row->text(2), QStringLiteral("Плановое отключение"));
  // The moment with its seconds, the state and the reason read whole in their columns.
  for (int c = 0; c < 3; ++c)
    EXPECT_GE(card->Switching().SwView()->columnWidth(c),
              card->Switching().SwView()->fontMetrics().horizontalAdvance(row->text(c)))
        << row->text(c).toStdString();
}

// Cancel in the reason dialog drops the switching alone. The save itself still succeeds: the new
// name is stored, the device stays on and no archive row appears.
TEST_F(SwitchingCardsTest, ACancelledSwitchingKeepsTheStateAndTheOtherEditsAreSaved) {
  const int32_t id = Network.value(potDisconnector);
  auto* card = dynamic_cast<TDisconnectorFrm*>(OpenStored(potDisconnector));
  ASSERT_TRUE(card);
  Click(card->Switching().StateButton(false));
  Retype(card->NameEdit(), QStringLiteral("QS2"));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrCancel);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  EXPECT_EQ(ArchiveRows(id), 0);
  EXPECT_EQ(Column("Объект", "Код_объекта", id, "Наименование"), QStringLiteral("QS2"));
  EXPECT_TRUE(dynamic_cast<IPowerCommutator*>(Load(id).get())->State());

  // The normal position alone opens no dialog.
  card->ReloadFrame();
  // The cancelled dialog above may already be among the questions, so the count before and after
  // is compared instead of expecting none.
  const qsizetype asked = answers.Questions().size();
  Click(card->Switching().NormalButton(true));
  Save(card);
  EXPECT_EQ(answers.Questions().size(), asked);
  EXPECT_TRUE(dynamic_cast<IPowerCommutator*>(Load(id).get())->NormalState());
}

// The comment memo as a field: an edit undone with Ctrl+Z leaves nothing to
// save, one kept marks the card, and after a save the saved text is the one
// an undo comes back to.
TEST_F(SwitchingCardsTest, ACommentMemoEditUndoneLeavesNothingToSave) {
  auto* card = dynamic_cast<TDisconnectorFrm*>(OpenStored(potDisconnector));
  ASSERT_TRUE(card);
  auto* memo = card->findChild<QPlainTextEdit*>(QStringLiteral("CommentEdit"));
  ASSERT_TRUE(memo);
  ASSERT_FALSE(card->Modified());
  memo->setFocus();
  QTest::keyClicks(memo, QStringLiteral("abc"));
  EXPECT_TRUE(card->Modified());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  while (memo->document()->isUndoAvailable()) QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  // Undoing back to the loaded text has to clear the mark and the save button, not merely restore
  // the words.
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(card->SaveButton()->isEnabled());

  // A name edited and the memo undone: the name still marks the card.
  Retype(card->NameEdit(), QStringLiteral("QS7"));
  // Two fields are edited and only the memo is taken back. Its return to the saved text must not
  // clear the mark that the name has set.
  QTest::keyClicks(memo, QStringLiteral("d"));
  while (memo->document()->isUndoAvailable()) QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(card->Modified());

  QTest::keyClicks(memo, QStringLiteral("kept"));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  EXPECT_FALSE(card->Modified());
  // The save has moved the point of comparison to the text ending in "kept". Backspace is an edit
  // and not an undo, yet it brings that text back, which must be enough to clear the mark.
  QTest::keyClicks(memo, QStringLiteral("!"));
  EXPECT_TRUE(card->Modified());
  QTest::keyClick(memo, Qt::Key_Backspace);
  EXPECT_FALSE(card->Modified());
}

// The state chosen for a device that is not stored yet is its starting state, not a switching: no
// reason is asked and nothing is archived.
TEST_F(SwitchingCardsTest, ANewDeviceTakesItsInitialStateWithoutArchiveRowAndGetsItsButtonsAfterSaving) {
  auto* card = dynamic_cast<TDisconnectorFrm*>(OpenNew(potDisconnector, Network.value(potSection)));
  ASSERT_TRUE(card);
  // Before the first save the device cannot be given relay protection links; the same button is
  // checked again after saving.
  EXPECT_FALSE(card->Switching().Defences()->AddAction()->isEnabled());
  TypeName(card, QStringLiteral("QS9"));
  auto* type = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  ASSERT_TRUE(cards_test::PickNode(type, QStringLiteral("РВ-10/400 УХЛ1")));
  Click(card->Switching().StateButton(true));
  // No answer is prepared. The scripted answers are here to record questions, and the save must
  // raise none.
  ui::ScriptedAnswers answers;
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_TRUE(answers.Questions().isEmpty());
  EXPECT_EQ(ArchiveRows(Object->Id()), 0);
  EXPECT_TRUE(dynamic_cast<IPowerCommutator*>(Load(Object->Id()).get())->State());
  EXPECT_TRUE(card->Switching().Defences()->AddAction()->isEnabled());
  EXPECT_TRUE(card->InsulPage()->AddAction()->isEnabled());
}

// Goes through the installed card services instead of calling ShowSwitchReason directly, so it
// also covers the entry that other callers use. The dialog does not post the device; the test
// does.
TEST_F(SwitchingCardsTest, TheServiceEntrySwitchesThroughTheDialog) {
  InstallCardServices();
  ComPtr<IPowerObject> breaker = Load(Network.value(potVacuumSwitch));
  auto* device = dynamic_cast<IPowerCommutator*>(breaker.get());
  ui::ScriptedAnswers answers;
  AnswerReason(answers, QStringLiteral("Аварийное отключение"));
  ASSERT_TRUE(CardWindows().ShowSwitchReasonForm(device));
  breaker->Post();
  EXPECT_EQ(ArchiveRows(breaker->Id()), 1);
  EXPECT_FALSE(dynamic_cast<IPowerCommutator*>(Load(breaker->Id()).get())->State());
  // Cancel switches nothing.
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(CardWindows().ShowSwitchReasonForm(device));
  EXPECT_EQ(ArchiveRows(breaker->Id()), 1);
  UninstallCardServices();
}

TEST_F(SwitchingCardsTest, SwitchingOnManuallyIsArchivedUnderAManualReasonNeverTelemetrys) {
  ComPtr<IPowerObject> breaker = Load(Network.value(potGasSwitch));
  auto* device = dynamic_cast<IPowerCommutator*>(breaker.get());
  // Puts the breaker off directly, without the dialog, so that the dialog then offers the reasons
  // for switching on.
  device->SetState(false);
  breaker->Post();
  ui::ScriptedAnswers answers;
  QStringList offered;
  AnswerReason(answers, QStringLiteral("Оперативное включение"), &offered);
  ASSERT_TRUE(ShowSwitchReason(device));
  breaker->Post();
  // The complete list is compared, so a telemetry reason slipping into it would fail the test even
  // though the right one is chosen.
  EXPECT_EQ(offered, (QStringList{"<не задано>", "Оперативное включение", "Плановое включение"}));
  // Reads only the latest row, so a row that the preparation above might have written does not
  // count.
  EXPECT_EQ(Text(QStringLiteral("SELECT d.Описание || ',' || a.Новое_состояние FROM Архив_коммутаций a JOIN "
                                "Справочник_типов_коммутаций d USING (Код_типа_коммутации) WHERE a.Код_коммутатора = "
                                "%1 ORDER BY a.Дата DESC LIMIT 1")
                     .arg(breaker->Id())),
            QStringLiteral("Оперативное включение,true"));
}

TEST_F(SwitchingCardsTest, TheReasonIsAnActiveFieldWithTheFocusAndOKWithoutItSaysWhatIsMissing) {
  ComPtr<IPowerObject> breaker = Load(Network.value(potVacuumSwitch));
  auto* device = dynamic_cast<IPowerCommutator*>(breaker.get());
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& Dialog) {
    auto& form = dynamic_cast<TSwitchReasonForm&>(Dialog);
    // ReasonEdit returns a plain QComboBox, while None(), which tells the grey placeholder from a
    // chosen row, belongs to TCustomComboEdit.
    auto* reason = qobject_cast<TCustomComboEdit*>(form.ReasonEdit());
    EXPECT_TRUE(reason && reason->isEnabled());
    EXPECT_EQ(Dialog.focusWidget(), reason);
    EXPECT_NE(reason->focusPolicy() & Qt::TabFocus, 0);
    // Its "<не задано>" row is shown as a chosen row, not as the grey none
    // placeholder that made the list look like the disabled position below.
    EXPECT_EQ(reason->currentText(), QStringLiteral("<не задано>"));
    EXPECT_FALSE(reason->None());
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    EXPECT_EQ(Dialog.result(), 0);
    // accept puts the focus back on the list after the message, so the user can choose at once.
    EXPECT_EQ(Dialog.focusWidget(), reason);
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    return Dialog.result();
  });
  // Answers the message about the missing reason; the handler above deals with the dialog alone.
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(ShowSwitchReason(device));
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать причину переключения "));
  // The dialog was left through Cancel after a refused OK. Neither step may reach Switch, so there
  // is no archive row and the device is still on.
  EXPECT_EQ(ArchiveRows(breaker->Id()), 0);
  EXPECT_TRUE(device->State());
}

// --- relay protection

TEST_F(SwitchingCardsTest, ALinkTheServerRefusesIsShownAndAddsNoRow) {
  // The protection to be linked must exist before the page can add it; it is stored under the same
  // section as an ordinary object.
  ComPtr<IPowerObject> defence = Cards->AddObject(ObjectKindNumber(potDefence));
  defence->SetName(QStringLiteral("МТЗ"));
  defence->SetOwnerID(Network.value(potSection));
  defence->Post();
  auto* card = dynamic_cast<TKnifeSwitchFrm*>(OpenStored(potKnifeSwitch));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TDefencesPage* page = card->Switching().Defences();
  // Takes the place of the object picker and returns the protection's ID. It refers to the local
  // defence, which outlives both triggers of the action.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    return defence->Id();
  };
  // A trigger that raises on insert makes the server refuse a link which the card itself has
  // accepted. The message must carry the server's own text, "запрещено".
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                      "'запрещено'; END $$ LANGUAGE plpgsql"));
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON УРЗА_Коммутаторы FOR EACH ROW EXECUTE FUNCTION refuse()"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  page->AddAction()->trigger();
  EXPECT_EQ(page->List()->topLevelItemCount(), 0);
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("запрещено"))) << answers.LastText().toStdString();
  Exec(QStringLiteral("DROP TRIGGER refuse ON УРЗА_Коммутаторы"));
  // The same action succeeds once the trigger is gone. This shows that the refusal came from the
  // server and left the page usable.
  page->AddAction()->trigger();
  ASSERT_EQ(page->List()->topLevelItemCount(), 1);
  EXPECT_EQ(page->List()->topLevelItem(0)->text(0), QStringLiteral("МТЗ"));
}

// --- telemetry

TEST_F(SwitchingCardsTest, ATakenTelemetryCodeAsksForANewOneAndYesNoCancelDoWhatTheySay) {
  const int32_t other = Network.value(potGasSwitch);
  // Gives code 12 to another object directly in the table, so that the breaker's card meets a
  // taken code.
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (%1, 12)").arg(other));
  const int32_t id = Network.value(potOilSwitch);
  auto codeOf = [&](int32_t Id) {
    return Text(QStringLiteral("SELECT Код_ММО FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(Id));
  };
  // Yes has to come last. It stores a code for the breaker, while the checks for Cancel and No
  // expect that it has none; on a further round the box would also open ticked, and the click
  // would untick it.
  for (int answer : {ui::mrCancel, ui::mrNo, ui::mrYes}) {
    auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potOilSwitch));
    ASSERT_TRUE(card);
    TSwitchTelemetryPage* page = card->TelemetryPage();
    card->PageControl()->setCurrentIndex(5);
    Click(page->UseTelemetryBox());
    // Ticking the box may propose a code of its own, so the taken one is typed over it afterwards.
    Retype(page->FDSTEdit(), QStringLiteral("12"));
    ui::ScriptedAnswers answers;
    answers.Answer(answer);
    Save(card);
    ASSERT_FALSE(answers.Questions().isEmpty()) << answer;
    EXPECT_EQ(answers.Questions().first().Text,
              QStringLiteral("Код ММО, равный 12 уже используется в системе.\nЗадать автоматически новый код?"));
    EXPECT_EQ(Window->Saved(), answer == ui::mrYes) << answer;
    // Check brings the telemetry page to the front before asking, and it must still be there after
    // any of the three answers.
    EXPECT_EQ(card->PageControl()->currentIndex(), 5);
    if (answer == ui::mrNo) EXPECT_TRUE(page->FDSTEdit()->hasFocus());
    if (answer != ui::mrYes) EXPECT_EQ(codeOf(id), QStringLiteral("<none>")) << answer;
  }
  // 12 is taken, so the automatic code is 13. The other object keeps its own.
  EXPECT_EQ(codeOf(id), QStringLiteral("13"));
  EXPECT_EQ(codeOf(other), QStringLiteral("12"));
}

TEST_F(SwitchingCardsTest, AFailedCodeCheckIsShownAndStoresNothing) {
  const int32_t id = Network.value(potOilSwitch);
  // Stored before the card is opened, so that Load finds the code 7 and ticks the box.
  Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО, GUID) VALUES (%1, 7, '')").arg(id));
  auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potOilSwitch));
  ASSERT_TRUE(card);
  TSwitchTelemetryPage* page = card->TelemetryPage();
  EXPECT_TRUE(page->UseTelemetryBox()->isChecked());
  EXPECT_EQ(page->FDSTEdit()->Value(), 7);
  // Load sets the code field, whose change callback would mark the card if FLoading did not hold
  // it back.
  EXPECT_FALSE(card->Modified());
  Retype(page->FDSTEdit(), QStringLiteral("9"));
  // With the table renamed, the query for a free code fails. This is done after the card has
  // opened, because loading needs the table too.
  Exec(QStringLiteral("ALTER TABLE Коды_телеметрии RENAME TO Коды_телеметрии_скрыты"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_FALSE(Window->Saved());
  ASSERT_EQ(answers.Questions().size(), 1);
  // The one message must be the query's error. The question about a taken code would mean that the
  // failure was read as an answer.
  EXPECT_FALSE(answers.Questions().first().Text.startsWith(QStringLiteral("Код ММО")));
  // The table gets its name back before the stored code is read: it must still be 7, not the 9
  // typed into the card.
  Exec(QStringLiteral("ALTER TABLE Коды_телеметрии_скрыты RENAME TO Коды_телеметрии"));
  EXPECT_EQ(Text(QStringLiteral("SELECT Код_ММО FROM Коды_телеметрии WHERE Код_телеобъекта = %1").arg(id)),
            QStringLiteral("7"));
}

TEST_F(SwitchingCardsTest, TheSignalKindFollowsTheExactStoredText) {
  // Any character more makes a text the user's.
  EXPECT_EQ(TelemetrySignalKind(QStringLiteral("On=1;Off=0;Unknown=;Error=")), 0);
  EXPECT_EQ(TelemetrySignalKind(QStringLiteral("On=1;Off=0;Unknown=;Error=;")), 2);
  EXPECT_EQ(TelemetrySignalKind(QStringLiteral("On=1;Off=2;Unknown=0;Error=3")), 1);
  EXPECT_EQ(TelemetrySignalKind(QString()), 2);
  const int32_t id = Network.value(potOilSwitch);
  // Values are listed in the order of the page's fields: on, off, unknown, error.
  struct TCase {
    QString Stored;
    int Kind;
    QStringList Values;
  } cases[] = {{QStringLiteral("On=1;Off=0;Unknown=;Error="), 0, {"1", "0", "", ""}},
               {QStringLiteral("On=1;Off=2;Unknown=0;Error=3"), 1, {"1", "2", "0", "3"}},
               {QStringLiteral("On=5;Off=;Unknown=;Error=6"), 2, {"5", "", "", "6"}}};
  for (const TCase& c : cases) {
    ComPtr<IPowerObject> breaker = Load(id);
    // The settings are kept with a telemetry code.
    dynamic_cast<ITelemetryObject*>(breaker.get())->SetFDSTID(40);
    dynamic_cast<ITelemetryObject*>(breaker.get())->SetTelemetrySettings(c.Stored);
    breaker->Post();
    // The card is opened again for each case, so the kind and the values come from a fresh Load
    // and not from the previous text.
    auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potOilSwitch));
    ASSERT_TRUE(card);
    TSwitchTelemetryPage* page = card->TelemetryPage();
    EXPECT_TRUE(page->SignalButton(c.Kind)->isChecked()) << c.Stored.toStdString();
    QStringList values;
    for (int p = 0; p < 4; ++p) values << page->ValueEdit(p)->text();
    EXPECT_EQ(values, c.Values) << c.Stored.toStdString();
  }
  // A missing key reads the same as a key with nothing after it: an empty value.
  EXPECT_EQ(TelemetrySettingValue(QStringLiteral("On=1;Off=0"), QStringLiteral("Unknown=")), QString());
}

// --- breaker, disconnector, knife switch

TEST_F(SwitchingCardsTest, AnAutomaticBreakerEditsItsReleasesAndNotItsCycles) {
  // One card class serves the different breaker kinds. A field that does not apply to a kind is
  // still present but disabled, so the test can fetch it and check its state.
  auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potAutoSwitch));
  ASSERT_TRUE(card);
  EXPECT_TRUE(card->Control(QStringLiteral("ReleaseOverloadEdit"))->isEnabled());
  EXPECT_TRUE(card->Control(QStringLiteral("ReleaseShortCircuitEdit"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("CycleCountEdit"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("OilEdit"))->isEnabled());
  EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("AnchorPanel"))->minimumHeight(), 435);
  EXPECT_GE(card->FrameConstraints().MinHeight, 435);  // more when its fields need it
}

TEST_F(SwitchingCardsTest, UnderASixKilovoltOwnerTheTreeOffersSixAndTenKilovoltTypes) {
  ComPtr<IPowerObject> section = Load(Network.value(potHangingSection));
  // Class 9 is the 6 kV one and 8 the 10 kV one, as the offered types and the class list below
  // show. The higher voltage has the lower number here.
  section->SetUnomID(9);
  section->Post();
  ComPtr<IPowerObject> breaker = Load(Network.value(potOilSwitch));
  breaker->SetOwnerID(section->Id());
  dynamic_cast<IPowerSwitch*>(breaker.get())->SetSwitchModelID(2);  // ВМТ-35, outside
  breaker->Post();
  auto* card = dynamic_cast<TSwitchFrm*>(OpenStored(potOilSwitch));
  ASSERT_TRUE(card);
  auto* type = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  // A stored type outside the filter is shown as such instead of being dropped, and merely showing
  // it must not count as an edit.
  EXPECT_EQ(type->text(), QStringLiteral("<не из списка>"));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("ВМП-10")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("ВМГ-6")));
  EXPECT_FALSE(cards_test::TreeNode(type, QStringLiteral("ВМ-110")));
  auto* unom = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("ComboEditUnomID")));
  // The classes offered besides the stored one (a stored class outside is still shown).
  QList<int32_t> classes;
  // Starts at 1 to skip the row without a value, and leaves out the stored class, which is listed
  // even when the filter excludes it.
  for (int i = 1; i < unom->count(); ++i)
    if (unom->itemData(i).toInt() != GetComboValueID(unom)) classes << unom->itemData(i).toInt();
  // Sorted because the test is about which classes are offered, not about their order in the list.
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (QList<int32_t>{8, 9}));
  EXPECT_FALSE(card->Modified());
  // A picked type brings its times and class.
  ASSERT_TRUE(cards_test::PickNode(type, QStringLiteral("ВМГ-6")));
  card->PageControl()->setCurrentIndex(1);
  EXPECT_DOUBLE_EQ(dynamic_cast<TCustomFloatEdit*>(card->Control(QStringLiteral("TurnOnDelayEdit")))->Value(), 0.25);
  EXPECT_DOUBLE_EQ(dynamic_cast<TCustomFloatEdit*>(card->Control(QStringLiteral("TurnOffDelayEdit")))->Value(), 0.1);
  EXPECT_EQ(GetComboValueID(unom), 9);
  card->PageControl()->setCurrentIndex(0);
  // A voltage that is no number is refused, naming the field; a number is stored.
  Retype(card->Control(QStringLiteral("ceControlVoltage")), QStringLiteral("abc"));
  {
    // In a block of its own, so that the prepared answer serves the refused save alone and is gone
    // before the valid one.
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrOk);
    Save(card);
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("\"Оперативное напряжение, В\""))) << answers.LastText().toStdString();
    EXPECT_FALSE(Window->Saved());
  }
  Retype(card->Control(QStringLiteral("ceControlVoltage")), QStringLiteral("220"));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  ComPtr<IPowerObject> stored = Load(breaker->Id());
  EXPECT_EQ(dynamic_cast<IPowerCommonSwitch*>(stored.get())->ControlVoltage(), 220);
  // Model 3 is the picked ВМГ-6; the breaker started with model 2, which lay outside the filter.
  EXPECT_EQ(dynamic_cast<IPowerSwitch*>(stored.get())->SwitchModelID(), 3);
}

TEST_F(SwitchingCardsTest, ABreakerWithoutCatalogueNeedsAClassAndTakesItsOwnersWhenItHasNone) {
  auto* card = dynamic_cast<TSwitchFrm*>(OpenNew(potSwitch, Network.value(potSection)));
  ASSERT_TRUE(card);
  // This kind has no type catalogue, so the class cannot come from a type: the field is enabled
  // and starts with the owner's class, 8.
  EXPECT_FALSE(card->Control(QStringLiteral("TypeEdit"))->isEnabled());
  auto* unom = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("ComboEditUnomID")));
  EXPECT_TRUE(unom->isEnabled());
  EXPECT_EQ(GetComboValueID(unom), 8);
  // Row 0 is the one without a value. The name is filled in next, so the missing class is the one
  // thing left to refuse.
  unom->setCurrentIndex(0);
  TypeName(card, QStringLiteral("Q99"));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Save(card);
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать класс напряжения "));
}

// An entry just added to the dictionary has no rated voltage yet: it is
// offered under every class rather than shown as "<не из списка>".
TEST_F(SwitchingCardsTest, ADisconnectorTypeWithoutARatedVoltageIsOffered) {
  // A rated voltage of 0 would fail a plain comparison with the owner's class, so this row checks
  // that the filter lets such entries through.
  Exec(QStringLiteral("INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание, Unom, Inom) VALUES (90, 'РЛК-10/400 новый', 0, 400)"));
  auto* card = dynamic_cast<TDisconnectorFrm*>(OpenStored(potDisconnector));
  ASSERT_TRUE(card);
  auto* type = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РЛК-10/400 новый")));
  // The filter must still work for the others: a 6 kV type stays out although the entry without a
  // voltage is let in.
  EXPECT_FALSE(cards_test::TreeNode(type, QStringLiteral("РВО-6/400 У3")));
  // Closes the card before the dictionary row that its tree has loaded is deleted.
  Window.reset();
  Exec(QStringLiteral("DELETE FROM Справочник_разъединителей WHERE Описание = 'РЛК-10/400 новый'"));
}

TEST_F(SwitchingCardsTest, ADisconnectorUnderTenKilovoltsOffersTypesAboveEightAndItsTreeTextIsTheServers) {
  auto* card = dynamic_cast<TDisconnectorFrm*>(OpenStored(potDisconnector));
  ASSERT_TRUE(card);
  auto* type = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("TypeEdit")));
  // The lower bound is 8 kV with no upper one: types for 10 and 35 kV are offered, the 6 kV type
  // is not.
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РВ-10/400 УХЛ1")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РНДЗ-35/1000 УХЛ1")));
  EXPECT_FALSE(cards_test::TreeNode(type, QStringLiteral("РВО-6/400 У3")));
  // Series, series with the voltage, then with "/" and the current.
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РВ-")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РВ-10")));
  EXPECT_TRUE(cards_test::TreeNode(type, QStringLiteral("РВ-10/400")));
  // Builds the text for SQL Server whichever server the test runs on. The columns are the levels
  // of the tree, separated by ";": the family up to the hyphen, then with Unom, then with "/" and
  // Inom, and last the full description. The family expression is put in for %F because it repeats
  // in three of them.
  EXPECT_EQ(TypeTreeColumns(DialectFor(kMSSQLServer), ttsHyphen,
                            {{QStringLiteral("Unom"), QString()}, {QStringLiteral("Inom"), QStringLiteral("'/'")}}),
            QStringLiteral("%F;%F+ LTRIM(Str(Unom));%F+ LTRIM(Str(Unom))+'/'+ LTRIM(Str(Inom));Описание")
                .replace(QStringLiteral("%F"),
                         SQLGradeFamily(DialectFor(kMSSQLServer), QStringLiteral("'-'"), QStringLiteral("Описание"))));
  // The operating conditions go into the object at once.
  auto* conditions = card->findChild<QPlainTextEdit*>(QStringLiteral("CommentEdit"));
  conditions->setFocus();
  TypeText(conditions, QStringLiteral("сырость"));
  // Read from the card's object with no Save in between; the save button must be enabled all the
  // same.
  EXPECT_EQ(card->DataObj()->Comment(), QStringLiteral("сырость"));
  EXPECT_TRUE(card->SaveButton()->isEnabled());
}

TEST_F(SwitchingCardsTest, AKnifeSwitchShowsAHiddenStoredTypeAndRefusesNone) {
  // IF NOT EXISTS because the column may already be in the table.
  Exec(QStringLiteral("ALTER TABLE Справочник_рубильников ADD COLUMN IF NOT EXISTS Скрытое boolean"));
  Exec(QStringLiteral("UPDATE Справочник_рубильников SET Скрытое = true WHERE Код_рубильника = 1"));
  auto* card = dynamic_cast<TKnifeSwitchFrm*>(OpenStored(potKnifeSwitch));
  ASSERT_TRUE(card);
  auto* type = dynamic_cast<QComboBox*>(card->Control(QStringLiteral("TypeEdit")));
  // A hidden type may be left out for new choices, but a knife switch that already has it must
  // still show its name.
  EXPECT_EQ(type->currentText(), QStringLiteral("РПС-2"));
  // Clears the flag before the next ASSERT, so a failure there does not leave the type hidden for
  // other tests. The added column stays.
  Exec(QStringLiteral("UPDATE Справочник_рубильников SET Скрытое = NULL"));
  ASSERT_TRUE(PickByKeys(type, QStringLiteral("<не задано>")));
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Save(card);
  // Without a catalogue type the card refuses the save, and the message names the field that is
  // missing.
  EXPECT_FALSE(Window->Saved());
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать марку "));
}

}  // namespace
}  // namespace tavex
