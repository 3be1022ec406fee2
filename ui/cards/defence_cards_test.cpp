// The relay protection card, offscreen, on the test database: the kind of
// protected object and its chooser, the subtype and type lists, the main
// relay's count rule, and what a save stores.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/edits/text_edits.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/item_list_page.h"
#include "ui/cards/defence_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;

// The helpers find controls by the names given in the card's row table, so a row renamed there
// must be renamed here too. A control of another widget class comes back as null from the cast.
class DefenceCardTest : public cards_test::TCardWindowTest {
 protected:
  QComboBox* Combo(TTableCard* Card, const char* Name) {
    return dynamic_cast<QComboBox*>(Card->Control(QString::fromLatin1(Name)));
  }
  TComplexEdit* ObjectEdit(TTableCard* Card) {
    return dynamic_cast<TComplexEdit*>(Card->Control(QStringLiteral("ObjectEdit")));
  }
  // Read through the card's field rather than the widget, so the test doesn't depend on which
  // editor class shows an integer.
  int Count(TTableCard* Card) {
    return TCardFields::ControlValue(*Card->Field(QStringLiteral("MainRelayCountEdit"))).toInt();
  }
  // A stored device of the fixture type protecting Protected with that class.
  ComPtr<IPowerObject> Device(int32_t Protected, int32_t Class) {
    ComPtr<IPowerObject> d = Cards->AddObject(potDefence);
    d->SetName(QStringLiteral("ЗН"));
    d->SetOwnerID(Network.value(potSubStation));
    auto* p = dynamic_cast<IPowerDefence*>(d.get());
    // The type row of the card is required, so a device without a type could not be saved again by
    // the test that opens it.
    p->SetDefenceTypeID(1);
    p->SetProtectedObjectID(Protected);
    p->SetDefenceClassID(Class);
    d->Post();
    return d;
  }
  // The object chooser answers Result and keeps what it was offered.
  void ScriptChooser(int32_t Result) {
    // Replaces the application-wide chooser service. The answer -1 stands for a cancelled choice;
    // any other number is taken as the id of the chosen object.
    PowerServices().SelectObjectByTypes = [this, Result](const QList<int32_t>& Types, const QString& Caption,
                                                         const QList<int32_t>&, IPowerObject*) {
      offered = Types;
      title = Caption;
      return Result;
    };
  }
  // concat_ws leaves out NULL arguments together with their separator: type 2, class NULL and
  // count 0 would read "2/0". Columns that may be NULL therefore need a COALESCE to keep their
  // place.
  QString Row(int32_t Device, const char* Columns) {
    return Text(QStringLiteral("SELECT concat_ws('/', %1) FROM УРЗА WHERE Код_УРЗА = %2")
                    .arg(QString::fromUtf8(Columns))
                    .arg(Device));
  }
  QList<int32_t> offered;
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
  // Loading fills the combos and lists by program, and none of that may count as a user's edit.
  EXPECT_FALSE(card->Modified());

  ASSERT_TRUE(PickByKeys(Combo(card, "ObjectTypeEdit"), QStringLiteral("Секция, система шин")));
  ScriptChooser(Network.value(potSection));
  ObjectEdit(card)->PressButton();
  // The second kind is item 1 of the combo, and item 1 of the choosers carries group 2001.
  EXPECT_EQ(offered, (QList<int32_t>{-1, 2001}));
  EXPECT_EQ(title, QStringLiteral("Выбор защищаемой секции"));
  EXPECT_EQ(ObjectEdit(card)->Text(), Load(Network.value(potSection))->Name());
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // The class is the item number counted from one, so item 1 is stored as 2.
  EXPECT_EQ(Row(Network.value(potDefence), "Код_защищаемого_объекта, Код_класса_УРЗА"),
            QStringLiteral("%1/2").arg(Network.value(potSection)));
}

TEST_F(DefenceCardTest, TheSubtypeOnlyNarrowsTheTypesAndAnotherTypeKeepsOnlyAnAllowedRelay) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Автоматика")));
  // The device's type is not automation, but stays shown and chosen.
  EXPECT_EQ(Combo(card, "TypeEdit")->currentText(), QStringLiteral("МТЗ"));
  // findText gives -1 for a text that isn't in the list, so these two lines check that one type is
  // offered and the other is filtered out.
  EXPECT_GE(Combo(card, "TypeEdit")->findText(QStringLiteral("АПВ")), 0);
  EXPECT_LT(Combo(card, "TypeEdit")->findText(QStringLiteral("ДЗЛ")), 0);
  // The subtype is only a filter and isn't stored, so changing it must leave the card unmarked.
  EXPECT_FALSE(card->Modified());

  // The filter has to go back to this subtype first, since ДЗЛ was not in the list under the other
  // one.
  ASSERT_TRUE(PickByKeys(Combo(card, "SubTypeEdit"), QStringLiteral("Защита")));
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  EXPECT_TRUE(card->Modified());
  // РТ-40 is not a relay of ДЗЛ: no relay, none counted.
  EXPECT_EQ(GetComboValueID(Combo(card, "MainRelayEdit")), 0);
  // The count falls from 2 to 0 because changing the type also reruns the relay's count rule.
  EXPECT_EQ(Count(card), 0);
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("РП-23")));
  EXPECT_EQ(Count(card), 1);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  EXPECT_EQ(Row(Network.value(potDefence), "Код_типа_УРЗА, Код_типа_основного_реле, Количество_основных_реле"),
            QStringLiteral("2/2/1"));
}

TEST_F(DefenceCardTest, ANewDeviceTakesItsTypesNameAndNeedsAType) {
  ui::ScriptedAnswers answers;
  // Prepared for the message that refuses the first save below.
  answers.Answer(ui::mrOk);
  auto* card = dynamic_cast<TDefenceForm*>(OpenNew(potDefence));
  ASSERT_TRUE(card);
  // No kind: no object to choose.
  EXPECT_EQ(Combo(card, "ObjectTypeEdit")->currentIndex(), -1);
  EXPECT_FALSE(ObjectEdit(card)->isEnabled());
  // The name is required as well; with one typed in, the missing type is what the save reports.
  TypeName(card, QStringLiteral("УРОВ"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип УРЗА"));
  EXPECT_FALSE(Window->Saved());

  // Only an empty name is replaced by the type's text, so the typed one has to go before a type is
  // picked.
  cards_test::Retype(card->NameEdit(), QString());
  ASSERT_TRUE(PickByKeys(Combo(card, "TypeEdit"), QStringLiteral("ДЗЛ")));
  EXPECT_EQ(TCardFields::ControlValue(*card->Field(QStringLiteral("NameEdit"))).toString(), QStringLiteral("ДЗЛ"));
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("РП-23")));
  EXPECT_EQ(Count(card), 1);
  ASSERT_TRUE(PickByKeys(Combo(card, "MainRelayEdit"), QStringLiteral("<не задано>")));
  EXPECT_EQ(Count(card), 0);
  Save(card);
  ASSERT_TRUE(Window->Saved());
  // With no kind selected the combo's index is -1, and -1 + 1 stores class 0. The count is 0
  // because the relay was taken back.
  EXPECT_EQ(Row(Object->Id(), "Код_типа_УРЗА, COALESCE(Код_класса_УРЗА, 0), COALESCE(Количество_основных_реле, 0)"),
            QStringLiteral("2/0/0"));
}

TEST_F(DefenceCardTest, AVoltageTransformerDeviceKeepsItsStoredKindAndBothKindsChooseTransformers) {
  const int32_t vt = Network.value(potVoltageTransformer);
  struct TCase {
    int32_t Class;
    const char* Kind;
  };
  // Class 0 covers a device whose kind was never stored: its transformer shows as the fifth kind,
  // just as for class 5. Only a stored 4 keeps the fourth.
  for (const TCase& c : {TCase{5, "Общеподстанционные устройства"}, TCase{4, "Трансформатор напряжения"},
                         TCase{0, "Общеподстанционные устройства"}}) {
    SCOPED_TRACE(c.Class);
    ComPtr<IPowerObject> device = Device(vt, c.Class);
    auto* card = dynamic_cast<TDefenceForm*>(Open(Load(device->Id())));
    ASSERT_TRUE(card);
    EXPECT_EQ(Combo(card, "ObjectTypeEdit")->currentText(), QString::fromUtf8(c.Kind));
    // A cancelled choice must leave both the object and the card's mark alone, which is checked
    // below.
    ScriptChooser(-1);
    ObjectEdit(card)->PressButton();
    EXPECT_EQ(offered, (QList<int32_t>{-1, 2004}));
    EXPECT_EQ(title, QStringLiteral("Выбор защищаемого ТН"));
    EXPECT_FALSE(card->Modified());
    // Any edit stores the kind shown.
    ui::ScriptedAnswers answers;
    QWidget* box = card->Control(QStringLiteral("IsCompoundBox"));
    // The click goes near the left edge, where a check box draws its indicator, because the widget
    // may be wider than its text.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    EXPECT_TRUE(card->Modified());
    Save(card);
    EXPECT_EQ(answers.LastText(), QString());
    ASSERT_TRUE(Window->Saved());
    // For class 0 the save writes 5, the kind that was on screen, although the combo itself was
    // never touched.
    EXPECT_EQ(Row(device->Id(), "Код_класса_УРЗА"), QString::number(c.Class == 4 ? 4 : 5));
  }
}

TEST_F(DefenceCardTest, TransformersAreListedOnceStoredOnSaveAndCancelShowsTheDevicesAgain) {
  auto* card = dynamic_cast<TDefenceForm*>(OpenStored(potDefence));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(2);
  const int32_t ct = Network.value(potCurrentTransformer);
  const int32_t vt = Network.value(potVoltageTransformer);
  QList<int32_t> excluded;
  // One chooser serves both lists and tells them apart by group: 2005 gets the current
  // transformer, anything else the voltage transformer.
  PowerServices().SelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption,
                                            const QList<int32_t>& Exclude, IPowerObject*) {
    offered = Types;
    title = Caption;
    excluded = Exclude;
    return Types.contains(2005) ? ct : vt;
  };
  card->CurrentTransPage()->AddClick();
  EXPECT_EQ(offered, (QList<int32_t>{-1, 2005}));
  EXPECT_EQ(title, QStringLiteral("Выбор ТТ"));
  EXPECT_TRUE(excluded.isEmpty());
  // The card leaves it to the chooser to honour the exclusions. This scripted one answers the same
  // id again, so the list ends up with two rows.
  card->CurrentTransPage()->AddClick();
  // The chooser is told what is listed already.
  EXPECT_EQ(excluded, QList<int32_t>{ct});
  card->VoltageTransPage()->AddClick();
  EXPECT_EQ(title, QStringLiteral("Выбор ТН"));
  ASSERT_EQ(card->CurrentTransPage()->List()->topLevelItemCount(), 2);
  ComPtr<IPowerObject> stored = Load(ct);
  const QString top = stored->GetTopOwnerName();
  EXPECT_EQ(card->CurrentTransPage()->List()->topLevelItem(0)->text(0),
            top.isEmpty() ? stored->Name() : top + QStringLiteral(" - ") + stored->Name());
  EXPECT_TRUE(card->Modified());

  // Cancel loads the card again from the device, which has not been given the new ids yet, so both
  // lists return to empty.
  QTest::mouseClick(card->findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
  EXPECT_EQ(card->CurrentTransPage()->List()->topLevelItemCount(), 0);
  EXPECT_EQ(card->VoltageTransPage()->List()->topLevelItemCount(), 0);

  card->CurrentTransPage()->AddClick();
  card->VoltageTransPage()->AddClick();
  Save(card);
  ASSERT_TRUE(Window->Saved());
  const int32_t device = Network.value(potDefence);
  // A single id in the aggregate also shows that the rows dropped by the cancel were not written
  // along with the new one.
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_ТТ::text, ',') FROM УРЗА_ТТ WHERE Код_УРЗА = %1").arg(device)),
            QString::number(ct));
  EXPECT_EQ(Text(QStringLiteral("SELECT string_agg(Код_ТН::text, ',') FROM УРЗА_ТН WHERE Код_УРЗА = %1").arg(device)),
            QString::number(vt));

  // The delete works on the current row, so one has to be selected first.
  card->CurrentTransPage()->List()->setCurrentItem(card->CurrentTransPage()->List()->topLevelItem(0));
  card->CurrentTransPage()->DeleteClick();
  Save(card);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА_ТТ WHERE Код_УРЗА = %1").arg(device)), 0);
}

}  // namespace
}  // namespace tavex
