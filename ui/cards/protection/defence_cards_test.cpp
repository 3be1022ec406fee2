// The relay protection card, offscreen, on the test database: the kind of
// protected object and its chooser, the subtype and type lists, the main
// relay's count rule, and what a save stores.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSplitter>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/inspector/property_tree.h"
#include "controls/properties/flag_kinds.h"
#include "core/help/html_help.h"
#include "core/text/number_text.h"
#include "plugin/grid/rich_grid.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/card_grid_page.h"
#include "ui/cards/protection/defence_frm.h"
#include "ui/cards/protection/defence_param_choice.h"
#include "ui/cards/testing/cards_test_support.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;

// Shared helpers for the tests of the protection device card. They find controls by name, script
// the object chooser, read stored rows back with SQL and work the grid cells through their real
// editors. The fields offered, excluded and title hold what the chooser was last asked, so a test
// reads them right after the press that opened it.
class DefenceCardTest : public cards_test::TCardWindowTest {
 protected:
  QComboBox* Combo(TTableCard* Card, const char* Name) {
    return dynamic_cast<QComboBox*>(Card->Control(QString::fromLatin1(Name)));
  }
  TComplexEdit* ObjectEdit(TTableCard* Card) {
    return dynamic_cast<TComplexEdit*>(Card->Control(QStringLiteral("ObjectEdit")));
  }
  int Count(TTableCard* Card) {
    // The count is read through the card's field, so the tests see the value the card works with
    // and do not depend on the kind of widget.
    return TCardFields::ControlValue(*Card->Field(QStringLiteral("MainRelayCountEdit"))).toInt();
  }
  // A stored device of the fixture type protecting Protected with that class.
  ComPtr<IPowerObject> Device(int32_t Protected, int32_t Class) {
    // Each call creates a separate device, posted before it is returned, so that a test can load
    // it by its id like any stored one. Type id 1 is the type the cards show as "МТЗ".
    ComPtr<IPowerObject> d = Cards->AddObject(ObjectKindNumber(potDefence));
    d->SetName(QStringLiteral("ЗН"));
    d->SetOwnerID(Network.value(potSubStation));
    auto* p = dynamic_cast<IPowerDefence*>(d.get());
    p->SetDefenceTypeID(1);
    p->SetProtectedObjectID(Protected);
    p->SetDefenceClassID(Class);
    d->Post();
    return d;
  }
  // The object chooser answers Result and keeps what it was offered.
  void ScriptChooser(int32_t Result) {
    // Result is captured by value because the callback runs long after this helper has returned.
    Catalogue->OnSelectObjectByTypes = [this, Result](const QList<int32_t>& Types, const QString& Caption,
                                                      const QList<int32_t>& Exclude, IPowerObject*) {
      offered = Types;
      title = Caption;
      excluded = Exclude;
      return Result;
    };
  }
  // A listed object's text: its top owner's name, " - ", its name.
  QString RowText(int32_t Id) {
    ComPtr<IPowerObject> stored = Load(Id);
    const QString top = stored->GetTopOwnerName();
    return top.isEmpty() ? stored->Name() : top + QStringLiteral(" - ") + stored->Name();
  }
  QString Row(int32_t Device, const char* Columns) {
    // concat_ws leaves out NULL columns together with their separator: 2, NULL, NULL would read
    // "2" and not "2//". A test that expects an empty column therefore wraps it in COALESCE, as
    // the one for a new device does.
    return Text(QStringLiteral("SELECT concat_ws('/', %1) FROM УРЗА WHERE Код_УРЗА = %2")
                    .arg(QString::fromUtf8(Columns))
                    .arg(Device));
  }
  // Starts the edit of a cell; the editor the grid was lent.
  QWidget* EditCell(TCardGridPage* Page, int Row, int Column) {
    // The cell has to be current before StartEdit, which works on the selected row and column. A
    // column that cannot be edited yields a null editor, and the trip time test relies on this for
    // the number column.
    TRichGrid* grid = Page->Grid();
    grid->SetRow(Row);
    grid->SetColumn(Column);
    grid->StartEdit();
    return grid->Editor();
  }
  // Types into a cell's editor (empty: clears it) and ends the edit.
  void TypeCell(TCardGridPage* Page, int Row, int Column, const QString& Value) {
    auto* edit = dynamic_cast<QLineEdit*>(EditCell(Page, Row, Column));
    // A failed ASSERT leaves only this helper; the calling test goes on and then fails at its own
    // checks.
    ASSERT_TRUE(edit);
    // Selecting everything first makes the typed text replace the old value, and lets a single
    // Delete clear the cell.
    edit->selectAll();
    if (Value.isEmpty())
      QTest::keyClick(edit, Qt::Key_Delete);
    else
      cards_test::TypeText(edit, Value);
    // Passing true keeps the typed value; the tests pass false where they only look at which
    // editor a cell gets.
    Page->Grid()->StopEdit(true);
  }
  // Picks an item of the list editor of a cell and ends the edit.
  void PickCell(TDefenceForm* Card, TCardGridPage* Page, int Row, int Column, const QString& Item) {
    // List cells borrow one editor that belongs to the card, so it is compared by identity before
    // its button is pressed.
    ASSERT_EQ(EditCell(Page, Row, Column), Card->ComplexEditDefault());
    TComplexEdit* edit = Card->ComplexEditDefault();
    edit->PressButton();
    auto* list = dynamic_cast<TPopupListBox*>(edit->CurrentPopupControl());
    ASSERT_TRUE(list);
    // Exactly one match is required, so a missing or doubled list entry fails here and not later
    // as a wrong stored id.
    const QList<QListWidgetItem*> found = list->findItems(Item, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.first());
    // Enter on the open list both takes the item and ends the edit.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(Page->Grid()->IsEditing());
    EXPECT_FALSE(edit->DroppedDown());
  }
  QStringList Column(TCardGridPage* Page, int Column) {
    QStringList texts;
    for (int r = 0; r < Page->Count(); ++r) texts << Page->Value(r, Column);
    return texts;
  }
  // Expected cell texts are built with a formatter of 15 digits, so the tests do not spell out a
  // decimal separator that depends on the locale.
  static QString Number(double Value) { return FloatToStrInf(15, Value); }
  QList<int32_t> offered, excluded;
  QString title;
};

TEST_F(DefenceCardTest, ALineDeviceLoadsItsKindAndASectionChosenIsStoredWithClassTwo) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  EXPECT_EQ(Combo(card, "ObjectTypeEdit")->currentText(), QStringLiteral("Линия электропередач"));
  EXPECT_EQ(ObjectEdit(card)->Text(), Load(Network.value(potLine110))->Name());
  EXPECT_TRUE(ObjectEdit(card)->isEnabled());
  EXPECT_EQ(Combo(card, "TypeEdit")->currentText(), QStringLiteral("МТЗ"));
  EXPECT_EQ(Combo(card, "MainRelayEdit")->currentText(), QStringLiteral("РТ-40"));
  EXPECT_EQ(Count(card), 2);
  // Loading fills many controls, and none of that may count as an edit by the user.
  EXPECT_FALSE(card->Modified());

  // The kind is changed before the chooser opens, because it decides which object types are
  // offered and what the caption says.
  ASSERT_TRUE(PickByKeys(Combo(card, "ObjectTypeEdit"), QStringLiteral("Секция, система шин")));
  ScriptChooser(Network.value(potSection));
  ObjectEdit(card)->PressButton();
  EXPECT_EQ(offered, (QList<int32_t>{-1, 2001}));
  EXPECT_EQ(title, QStringLiteral("Выбор защищаемой секции"));
  EXPECT_EQ(ObjectEdit(card)->Text(), Load(Network.value(potSection))->Name());
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // Choosing a section must replace both the protected object and the class, so the stored pair is
  // the section's id and 2.
  EXPECT_EQ(Row(Network.value(potDefence), "Код_защищаемого_объекта, Код_класса_УРЗА"),
            QStringLiteral("%1/2").arg(Network.value(potSection)));
}

TEST_F(DefenceCardTest, TheSubtypeOnlyNarrowsTheTypesAndAnotherTypeKeepsOnlyAnAllowedRelay) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Автоматика")));
  // The device's type is not automation, but stays shown and chosen.
  EXPECT_EQ(Combo(card, "TypeEdit")->currentText(), QStringLiteral("МТЗ"));
  EXPECT_GE(Combo(card, "TypeEdit")->findText(QStringLiteral("АПВ")), 0);
  // findText returns -1 for a text that is not in the list, so a negative index means that the
  // subtype has filtered the type out.
  EXPECT_LT(Combo(card, "TypeEdit")->findText(QStringLiteral("ДЗЛ")), 0);
  EXPECT_FALSE(card->Modified());

  // "ДЗЛ" was filtered out under "Автоматика", so the subtype has to go back before that type can
  // be picked.
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Защита")));
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  EXPECT_TRUE(card->Modified());
  // РТ-40 is not a relay of ДЗЛ: no relay, none counted.
  EXPECT_EQ(GetComboValueID(Combo(card, "MainRelayEdit")), 0);
  EXPECT_EQ(Count(card), 0);
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("РП-23")));
  // Picking a relay where there was none raises the count from 0 to 1.
  EXPECT_EQ(Count(card), 1);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The stored row reads as type 2, main relay 2 and one main relay.
  EXPECT_EQ(Row(Network.value(potDefence), "Код_типа_УРЗА, Код_типа_основного_реле, Количество_основных_реле"),
            QStringLiteral("2/2/1"));
}

TEST_F(DefenceCardTest, ANewDeviceTakesItsTypesNameAndNeedsAType) {
  ui::ScriptedAnswers answers;
  // The answer is queued beforehand because the refused save opens a modal message, which would
  // otherwise wait for the user.
  answers.Answer(ui::mrOk);
  auto* card = dynamic_cast<TDefenceForm*>(OpenNew(potDefence));
  ASSERT_TRUE(card);
  // No kind: no object to choose.
  EXPECT_EQ(Combo(card, "ObjectTypeEdit")->currentIndex(), -1);
  EXPECT_FALSE(ObjectEdit(card)->isEnabled());
  TypeName(card, QStringLiteral("УРОВ"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип УРЗА"));
  EXPECT_FALSE(Window->Saved());

  // The typed name is emptied so that the type picked next can supply its own name, "ДЗЛ".
  cards_test::Retype(card->NameEdit(), QString());
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  EXPECT_EQ(TCardFields::ControlValue(*card->Field(QStringLiteral("NameEdit"))).toString(), QStringLiteral("ДЗЛ"));
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("РП-23")));
  EXPECT_EQ(Count(card), 1);
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("<не задано>")));
  // Going back to no relay takes the count from 1 to 0 again, so a count never stands without a
  // relay.
  EXPECT_EQ(Count(card), 0);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  EXPECT_EQ(Row(Object->Id(), "Код_типа_УРЗА, COALESCE(Код_класса_УРЗА, 0), COALESCE(Количество_основных_реле, 0)"),
            QStringLiteral("2/0/0"));
}

TEST_F(DefenceCardTest, AVoltageTransformerDeviceKeepsItsStoredKindAndBothKindsChooseTransformers) {
  const int32_t vt = Network.value(potVoltageTransformer);
  struct TCase {
    int32_t Class;
    const char* Kind;
  };
  // The protected object is the same transformer each time and only the stored class differs.
  // Classes 5 and 4 show their own kind, while a device stored with class 0 is shown under the
  // general substation kind.
  for (const TCase& c : {TCase{5, "Общеподстанционные устройства"}, TCase{4, "Трансформатор напряжения"},
                         TCase{0, "Общеподстанционные устройства"}}) {
    SCOPED_TRACE(c.Class);
    ComPtr<IPowerObject> device = Device(vt, c.Class);
    auto* card = dynamic_cast<TDefenceForm*>(Open(Load(device->Id())));
    ASSERT_TRUE(card);
    EXPECT_EQ(Combo(card, "ObjectTypeEdit")->currentText(), QString::fromUtf8(c.Kind));
    // The answer -1 means that nothing was chosen: the press records what is offered but must
    // leave the card unmodified.
    ScriptChooser(-1);
    ObjectEdit(card)->PressButton();
    EXPECT_EQ(offered, (QList<int32_t>{-1, 2004}));
    EXPECT_EQ(title, QStringLiteral("Выбор защищаемого ТН"));
    EXPECT_FALSE(card->Modified());
    // Any edit stores the kind shown.
    ui::ScriptedAnswers answers;
    QWidget* box = card->Control(QStringLiteral("IsCompoundBox"));
    // The click lands 6 pixels from the left edge, on the check mark. The default target is the
    // middle of the widget, which in a wide box can lie beyond the mark and its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(card->Modified());
    Save(card);
    EXPECT_EQ(answers.LastText(), QString());
    ASSERT_TRUE(Window->Saved());
    // Class 4 stays 4 and class 5 stays 5, while the device stored with 0 now gets 5, the kind it
    // was shown with.
    EXPECT_EQ(Row(device->Id(), "Код_класса_УРЗА"), QString::number(c.Class == 4 ? 4 : 5));
  }
}

TEST_F(DefenceCardTest, TransformersAreListedOnceStoredOnSaveAndCancelShowsTheDevicesAgain) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(2);
  const int32_t ct = Network.value(potCurrentTransformer);
  const int32_t vt = Network.value(potVoltageTransformer);
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption,
                                         const QList<int32_t>& Exclude, IPowerObject*) {
    offered = Types;
    title = Caption;
    excluded = Exclude;
    // One callback serves both grids and tells them apart by the offered types: a request
    // containing 2005 gets the current transformer, any other the voltage transformer.
    return Types.contains(2005) ? ct : vt;
  };
  card->CurrentTransGrid()->AddClick();
  EXPECT_EQ(offered, (QList<int32_t>{-1, 2005}));
  EXPECT_EQ(title, QStringLiteral("Выбор ТТ"));
  EXPECT_TRUE(excluded.isEmpty());
  card->CurrentTransGrid()->AddClick();
  // The chooser is told what is listed already.
  EXPECT_EQ(excluded, QList<int32_t>{ct});
  card->VoltageTransGrid()->AddClick();
  EXPECT_EQ(title, QStringLiteral("Выбор ТН"));
  // The scripted chooser ignores the exclusion list and returns the same transformer twice, so two
  // rows appear. Leaving out listed objects is thus up to the chooser, which gets their ids, and
  // not to the page.
  ASSERT_EQ(card->CurrentTransGrid()->Count(), 2);
  EXPECT_EQ(card->CurrentTransGrid()->Value(0, 0), RowText(ct));
  EXPECT_TRUE(card->Modified());

  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  // The device has no stored transformers at this point, so showing its own data again means two
  // empty grids.
  EXPECT_EQ(card->CurrentTransGrid()->Count(), 0);
  EXPECT_EQ(card->VoltageTransGrid()->Count(), 0);

  card->CurrentTransGrid()->AddClick();
  card->VoltageTransGrid()->AddClick();
  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t device = Network.value(potDefence);
  // string_agg joins the ids of all rows, so a result equal to one id also proves that there is
  // exactly one row.
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_ТТ::text, ',') FROM УРЗА_ТТ WHERE Код_УРЗА = %1").arg(device)),
            QString::number(ct));
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_ТН::text, ',') FROM УРЗА_ТН WHERE Код_УРЗА = %1").arg(device)),
            QString::number(vt));

  // DeleteClick works on the current row, so the row is selected first.
  card->CurrentTransGrid()->Grid()->SetRow(0);
  card->CurrentTransGrid()->DeleteClick();
  Save(card);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА_ТТ WHERE Код_УРЗА = %1").arg(device)), 0);
}


TEST_F(DefenceCardTest, TripTimesWithTheirActuatorsAreStoredAndReadBack) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TCardGridPage* times = card->CommutatorGrid();
  for (int i = 0; i < 3; ++i) times->AddClick();
  EXPECT_EQ(Column(times, 0), (QStringList{"1", "2", "3"}));
  EXPECT_TRUE(card->Modified());
  // The number column is not edited; times take either separator.
  EXPECT_EQ(EditCell(times, 0, 0), nullptr);
  TypeCell(times, 0, 1, QStringLiteral("1,5"));
  TypeCell(times, 2, 1, QStringLiteral("2.25"));
  // The middle row keeps an empty time, which has to hold its place in the list through saving and
  // loading.
  EXPECT_EQ(Column(times, 1), (QStringList{Number(1.5), QString(), Number(2.25)}));

  const int32_t breaker = Network.value(potSwitch);
  ScriptChooser(breaker);
  // The actuator column uses the card's shared editor, whose button opens the object chooser.
  ASSERT_EQ(EditCell(times, 1, 2), card->ComplexEditDefault());
  card->ComplexEditDefault()->PressButton();
  times->Grid()->StopEdit(true);
  EXPECT_EQ(offered, (QList<int32_t>{-1, 2003}));
  EXPECT_EQ(title, QStringLiteral("Выбор исполнительного механизма"));
  const QString breakerText = RowText(breaker);
  EXPECT_EQ(times->Value(1, 2), breakerText);
  // The chooser of another row is told the actuator is listed already.
  EditCell(times, 2, 2);
  card->ComplexEditDefault()->PressButton();
  EXPECT_TRUE(excluded.contains(breaker));
  // This edit is dropped, so the third row stays without an actuator although the chooser answered
  // with the breaker.
  times->Grid()->StopEdit(false);

  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t device = Network.value(potDefence);
  const QString sep = LocaleDecimalSeparator();
  // The times are stored as one text, joined by semicolons, with NULL for an empty one and the
  // decimal separator of the locale. With a comma the three rows give "1,5;NULL;2,25".
  EXPECT_EQ(Row(device, "Время"), QStringLiteral("1") + sep + QStringLiteral("5;NULL;2") + sep + QStringLiteral("25"));
  // The link to the breaker stores the position of its time counted from 0, so the second row is
  // written as 1 although the grid numbers it 2.
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_коммутатора || '/' || Номер_значения_времени, ',') "
                                "FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1")
                     .arg(device)),
            QStringLiteral("%1/1").arg(breaker));

  card = dynamic_cast<TDefenceForm*>(Open(Load(device)));
  ASSERT_TRUE(card);
  times = card->CommutatorGrid();
  EXPECT_EQ(Column(times, 1), (QStringList{Number(1.5), QString(), Number(2.25)}));
  EXPECT_EQ(Column(times, 2), (QStringList{QString(), breakerText, QString()}));
  // Ids runs parallel to the rows and holds 0 where a row has no actuator.
  EXPECT_EQ(times->Ids(), (QList<int32_t>{0, breaker, 0}));
  EXPECT_EQ(times->Grid()->RowCount(), 3);

  // Deleting renumbers; the emptied actuator is stored as none.
  card->PageControl()->setCurrentIndex(3);
  times->Grid()->SetRow(0);
  times->DeleteClick();
  EXPECT_EQ(Column(times, 0), (QStringList{"1", "2"}));
  Save(card);
  // With the first row gone the empty time leads the text, and the breaker's link, checked next,
  // moves from position 1 to 0.
  EXPECT_EQ(Row(device, "Время"), QStringLiteral("NULL;2") + sep + QStringLiteral("25"));
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_коммутатора || '/' || Номер_значения_времени, ',') "
                                "FROM УРЗА_Коммутаторы WHERE Код_УРЗА = %1")
                     .arg(device)),
            QStringLiteral("%1/0").arg(breaker));
}

TEST_F(DefenceCardTest, AuxiliaryRelaysComeFromTheMainRelaysListAndCancelShowsTheDevicesAgain) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(1);
  TCardGridPage* relays = card->AdditionalRelayGrid();
  relays->AddClick();
  relays->AddClick();
  // A trip time is added on another page as well, so that the cancel below is seen to reset both
  // grids and not just the visible one.
  card->PageControl()->setCurrentIndex(3);
  card->CommutatorGrid()->AddClick();
  card->PageControl()->setCurrentIndex(1);
  PickCell(card, relays, 0, 1, QStringLiteral("РП-23"));
  EXPECT_EQ(Column(relays, 1), (QStringList{QStringLiteral("РП-23"), QString()}));
  // "РП-23" is relay type 2; the row not chosen yet has id 0.
  EXPECT_EQ(relays->Ids(), (QList<int32_t>{2, 0}));

  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  EXPECT_EQ(relays->Count(), 0);
  EXPECT_EQ(relays->Grid()->RowCount(), 0);
  EXPECT_EQ(card->CommutatorGrid()->Count(), 0);
  EXPECT_FALSE(card->Modified());

  // The first of the three rows is left without a relay on purpose.
  relays->AddClick();
  relays->AddClick();
  relays->AddClick();
  PickCell(card, relays, 1, 1, QStringLiteral("РТ-40"));
  PickCell(card, relays, 2, 1, QStringLiteral("РП-23"));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The row never chosen is not stored; the others keep their order.
  const int32_t device = Network.value(potDefence);
  // Order numbers are given to the stored rows only: grid rows 2 and 3 are saved as 1 and 2, so
  // the skipped row leaves no gap.
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_типа_допреле || '/' || Порядковый_номер, ',' ORDER BY "
                                "Порядковый_номер) FROM УРЗА_Типы_допреле WHERE Код_УРЗА = %1")
                     .arg(device)),
            QStringLiteral("1/1,2/2"));
  card = dynamic_cast<TDefenceForm*>(Open(Load(device)));
  ASSERT_TRUE(card);
  EXPECT_EQ(Column(card->AdditionalRelayGrid(), 1), (QStringList{QStringLiteral("РТ-40"), QStringLiteral("РП-23")}));
  EXPECT_EQ(Column(card->AdditionalRelayGrid(), 0), (QStringList{"1", "2"}));
}

TEST_F(DefenceCardTest, ParametersAndSettingsAreChosenEditedByTheirKindAndStored) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  TCardGridPage* params = card->ParamGrid();
  TCardGridPage* settings = card->SettingGrid();
  EXPECT_EQ(params->Count(), 0);
  // The list buttons depend on what the type offers, not on what the device has stored, so they
  // are enabled over empty grids.
  EXPECT_TRUE(card->MakeParamList()->isEnabled());
  EXPECT_TRUE(card->MakeSettingList()->isEnabled());

  ui::ScriptedAnswers answers;
  // The handler is queued before the click, because the click runs a modal dialog and returns only
  // when that is closed. It presses the dialog's own buttons and returns the dialog's own result,
  // so the real button code is exercised.
  answers.AnswerDialog([](QDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Выбор используемых параметров"));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SelectAll")), Qt::LeftButton);
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
    return Dialog.result();
  });
  QTest::mouseClick(card->MakeParamList(), Qt::LeftButton);
  EXPECT_EQ(Column(params, 0), (QStringList{QStringLiteral("Характеристика"), QStringLiteral("Коэффициент возврата"),
                                           QStringLiteral("Исполнение")}));
  EXPECT_TRUE(card->Modified());
  answers.AnswerDialog([](QDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Выбор используемых уставок"));
    EXPECT_TRUE(Dialog.findChild<QPlainTextEdit*>()->toPlainText().startsWith(QStringLiteral("Отметьте уставки, ")));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("SelectAll")), Qt::LeftButton);
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
    return Dialog.result();
  });
  QTest::mouseClick(card->MakeSettingList(), Qt::LeftButton);
  ASSERT_EQ(settings->Count(), 2);

  // A list, a number and a text each get their editor.
  PickCell(card, params, 0, 1, QStringLiteral("Зависимая"));
  // The editor is compared by identity and the edit dropped; TypeCell then starts a new one to
  // enter the value.
  ASSERT_EQ(EditCell(params, 1, 1), card->FloatEditDefault());
  params->Grid()->StopEdit(false);
  TypeCell(params, 1, 1, QStringLiteral("0,95"));
  ASSERT_EQ(EditCell(params, 2, 1), card->TextEditDefault());
  params->Grid()->StopEdit(false);
  TypeCell(params, 2, 1, QStringLiteral("Шкаф"));
  TypeCell(settings, 0, 1, QStringLiteral("600"));
  TypeCell(settings, 0, 2, QStringLiteral("5.5"));
  EXPECT_EQ(Column(params, 1), (QStringList{QStringLiteral("Зависимая"), Number(0.95), QStringLiteral("Шкаф")}));
  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t device = Network.value(potDefence);
  auto stored = [&](const char* Sql) { return Text(QString::fromUtf8(Sql).arg(device)); };
  // Each parameter becomes its type id, its value and the withdrawn flag. A parameter fills either
  // the number or the text column, and concat_ws skips the NULL one, so three parts remain, as in
  // "2/0.95/f".
  const char* kParams =
      "SELECT string_agg(concat_ws('/', Код_типа_параметра, Значение_float, Значение_str, Выведен), ',' ORDER BY "
      "Код_типа_параметра) FROM Параметры_УРЗА WHERE Код_УРЗА = %1";
  EXPECT_EQ(stored(kParams), QStringLiteral("1/Зависимая/f,2/0.95/f,3/Шкаф/f"));
  // The setting without values is not stored.
  EXPECT_EQ(stored("SELECT string_agg(concat_ws('/', Код_типа_уставки, Значение_первич, Значение_вторич), ',') "
                   "FROM Уставки_УРЗА WHERE Код_УРЗА = %1"),
            QStringLiteral("1/600/5.5"));

  card = dynamic_cast<TDefenceForm*>(Open(Load(device)));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  params = card->ParamGrid();
  settings = card->SettingGrid();
  EXPECT_EQ(Column(settings, 0), QStringList{QStringLiteral("Ток срабатывания")});
  EXPECT_EQ(Column(settings, 2), QStringList{Number(5.5)});
  // An emptied value stays used, withdrawn.
  TypeCell(params, 2, 1, QString());
  Save(card);
  // Emptying the cell keeps the stored text "Шкаф" and just turns the flag to t; the card opened
  // next shows such a value as an empty cell.
  EXPECT_EQ(stored(kParams), QStringLiteral("1/Зависимая/f,2/0.95/f,3/Шкаф/t"));
  card = dynamic_cast<TDefenceForm*>(Open(Load(device)));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  params = card->ParamGrid();
  EXPECT_EQ(Column(params, 1), (QStringList{QStringLiteral("Зависимая"), Number(0.95), QString()}));

  // Unchecking then cancelling, or clearing all, changes nothing; OK does.
  auto uncheck = [](QDialog& Dialog, const QString& Name) {
    // The rows of the dialog are found by their displayed name, so the check does not depend on
    // their order.
    TTreeProperties* rows = Dialog.findChild<TPropertyTree*>(QStringLiteral("ParamUsesPropList"))->Properties();
    for (int i = 0; i < rows->Count(); ++i)
      if ((*rows)[i]->Name() == Name) dynamic_cast<TPropertyBoolean*>((*rows)[i])->SetValue(false);
  };
  answers.AnswerDialog([&](QDialog& Dialog) {
    uncheck(Dialog, QStringLiteral("Исполнение"));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("ClearAll")), Qt::LeftButton);
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
    return Dialog.result();
  });
  QTest::mouseClick(card->MakeParamList(), Qt::LeftButton);
  // All three rows must remain, since Cancel discards both the unchecked box and the clearing.
  EXPECT_EQ(params->Count(), 3);
  answers.AnswerDialog([&](QDialog& Dialog) {
    uncheck(Dialog, QStringLiteral("Исполнение"));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
    return Dialog.result();
  });
  QTest::mouseClick(card->MakeParamList(), Qt::LeftButton);
  EXPECT_EQ(Column(params, 0), (QStringList{QStringLiteral("Характеристика"), QStringLiteral("Коэффициент возврата")}));

  // A type change writes the old type's values at once, without a save.
  TypeCell(params, 1, 1, QStringLiteral("0.8"));
  card->PageControl()->setCurrentIndex(0);
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  // The typed 0.8 is already in the table although nothing was saved, and parameter 3 is gone
  // because it was unchecked before the type changed.
  EXPECT_EQ(stored(kParams), QStringLiteral("1/Зависимая/f,2/0.8/f"));
  // The new type's settings are offered; the stored ones stay listed.
  EXPECT_TRUE(card->MakeSettingList()->isEnabled());
  EXPECT_EQ(Column(card->SettingGrid(), 0), QStringList{QStringLiteral("Ток срабатывания")});
}

TEST_F(DefenceCardTest, ATypeWithoutParametersOrSettingsDisablesBothButtons) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenNew(potDefence));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->MakeParamList()->isEnabled());
  EXPECT_FALSE(card->MakeSettingList()->isEnabled());
  // The subtype is set first, because "АПВ" is listed under automation and "ДЗЛ", picked later,
  // under protection.
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Автоматика")));
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("АПВ")));
  EXPECT_FALSE(card->MakeParamList()->isEnabled());
  EXPECT_EQ(card->ParamGrid()->Count(), 0);
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Защита")));
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  // The buttons come back with the next type, so their state is worked out again on every type
  // change tried here.
  EXPECT_TRUE(card->MakeParamList()->isEnabled());
  EXPECT_TRUE(card->MakeSettingList()->isEnabled());
}

TEST_F(DefenceCardTest, BothTypeButtonsWriteTheTypedValuesBeforeTheDictionaryOpens) {
  const int32_t device = Network.value(potDefence);
  // The value is inserted before the card opens, so the card loads parameter 2 with 0.9 and each
  // typed value differs from what is stored.
  Exec(QStringLiteral("INSERT INTO Параметры_УРЗА (Код_УРЗА, Код_типа_параметра, Значение_float, Выведен) "
                      "VALUES (%1, 2, 0.9, false)")
           .arg(device));
  auto* card = dynamic_cast<TDefenceForm*>(Open(Load(device)));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(3);
  ASSERT_EQ(Column(card->ParamGrid(), 0), QStringList{QStringLiteral("Коэффициент возврата")});
  const QString value =
      QStringLiteral("SELECT Значение_float FROM Параметры_УРЗА WHERE Код_УРЗА = %1 AND Код_типа_параметра = 2");
  struct TCase {
    const char* Button;
    int Page;
    const char* Typed;
    const char* Stored;
  };
  // The values are typed with a comma, while the query returns them with a point. The second case
  // types another number, so the value left by the first cannot satisfy it.
  for (const TCase& c : {TCase{"DefenceTypeButton", 0, "0,85", "0.85"}, TCase{"RelayTypeButton", 1, "0,75", "0.75"}}) {
    SCOPED_TRACE(c.Button);
    TypeCell(card->ParamGrid(), 0, 1, QString::fromLatin1(c.Typed));
    QString seen;
    int32_t asked = 0, current = 0;
    Dictionaries->OnEditDictionary = [&](int32_t Dict, int32_t Current) {
      asked = Dict;
      current = Current;
      // The table is read at the moment the dictionary is asked to open. Finding the typed value
      // there proves that it was written before the call, which a check after the click could not
      // tell.
      seen = Text(value.arg(device));
      return -1;
    };
    card->PageControl()->setCurrentIndex(c.Page);
    QTest::mouseClick(card->findChild<QToolButton*>(QString::fromLatin1(c.Button)), Qt::LeftButton);
    EXPECT_EQ(asked, 110);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(seen, QString::fromLatin1(c.Stored));
    // Nothing chosen in the editor: the type stays, the grid shows the value.
    EXPECT_EQ(GetComboValueID(Combo(card, "TypeEdit")), 1);
    EXPECT_EQ(Column(card->ParamGrid(), 1), QStringList{Number(QString::fromLatin1(c.Stored).toDouble())});
    // The next case types into the parameter grid again, so its page has to be in front.
    card->PageControl()->setCurrentIndex(3);
  }
}

TEST_F(DefenceCardTest, TheTransformersPageIsSplitAndItsGridsPaintTheTableAgainOnFocus) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(2);
  auto* splitter = card->PageControl()->widget(2)->findChild<QSplitter*>(QStringLiteral("TransSplitter"));
  ASSERT_TRUE(splitter);
  ASSERT_EQ(splitter->count(), 2);
  // The description and voltage transformers above, the flag and current
  // transformers below.
  QWidget* upper = splitter->widget(0);
  QWidget* lower = splitter->widget(1);
  EXPECT_TRUE(upper->isAncestorOf(card->Control(QStringLiteral("CurrentTransEdit"))));
  EXPECT_TRUE(upper->isAncestorOf(card->VoltageTransGrid()));
  EXPECT_TRUE(lower->isAncestorOf(card->Control(QStringLiteral("UseCommonTransBox"))));
  EXPECT_TRUE(lower->isAncestorOf(card->CurrentTransGrid()));
  // Neither part shrinks below 100 pixels, nor vanishes.
  Window->resize(500, 600);
  // The new window size reaches the splitter through events, which have to run before its sizes
  // are read.
  QCoreApplication::processEvents();
  const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
  // Both parts need at least 100 pixels, so the two attempts to squeeze one to nothing only mean
  // something when there are more than 200 to share.
  ASSERT_GT(total, 200);
  splitter->setSizes({0, total});
  EXPECT_GE(splitter->sizes().value(0), 100);
  splitter->setSizes({total, 0});
  EXPECT_GE(splitter->sizes().value(1), 100);

  // A table changed behind the grid's back is painted again when the grid
  // gets the focus.
  card->CurrentTransGrid()->AddRow({QStringLiteral("ТТ-1")}, 0);
  card->CurrentTransGrid()->Show();
  TRichGrid* grid = card->CurrentTransGrid()->Grid();
  // The focus is parked on the name field, so that giving it to the grid later is a real change of
  // focus.
  card->NameEdit()->setFocus();
  QCoreApplication::processEvents();
  card->CurrentTransGrid()->SetValue(0, 0, QStringLiteral("ТТ-2"));
  QStringList painted;
  // The wrapper calls the grid's own handler first and then records the text it delivered, so the
  // list holds just what was asked for while painting.
  auto texts = grid->OnGetCellText;
  grid->OnGetCellText = [&](TRichGrid* Grid, int Row, int Column, QString& Text) {
    texts(Grid, Row, Column, Text);
    painted << Text;
  };
  grid->setFocus();
  // Painting happens in the event loop, which has to run for a moment before the list is checked.
  QTest::qWait(50);
  EXPECT_TRUE(painted.contains(QStringLiteral("ТТ-2"))) << painted.join(',').toStdString();
}

TEST_F(DefenceCardTest, F1InTheCardWindowOpensTheHelp) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.filePath("TavexPower")));
  // An empty page is enough. The folder bears the name of the help file without its extension, so
  // "TavexPower.chm" goes with "TavexPower/index.htm"; the .chm file itself is not created.
  QFile index(dir.filePath("TavexPower/index.htm"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.close();
  SetApplicationHelpFile(dir.filePath("TavexPower.chm"));
  ui::ScriptedAnswers answers;
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->NameEdit()->setFocus();
  QTest::keyClick(card->NameEdit(), Qt::Key_F1);
  // The help file is a setting of the whole application, so it is reset before the assertions: a
  // failing ASSERT would leave the test early and pass the setting on to the next one.
  SetApplicationHelpFile(QString());
  EXPECT_TRUE(answers.Questions().isEmpty()) << answers.LastText().toStdString();
  // The launch is recorded by the scripted answers; one key press must give exactly one, with the
  // page in its first argument.
  ASSERT_EQ(answers.Launches().size(), 1);
  EXPECT_TRUE(answers.Launches().first().Arguments.value(0).contains(QStringLiteral("index.htm")))
      << answers.Launches().first().Arguments.join(' ').toStdString();
}

}  // namespace
}  // namespace tavex
