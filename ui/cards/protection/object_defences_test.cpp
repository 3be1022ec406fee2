// The relay protection list of a protected object, offscreen, on the test
// database: devices bound and unbound at once, what the list shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QTreeWidget>

#include "objects/typelib/cells_interfaces.h"
#include "objects/typelib/protection_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/base/item_list_page.h"
#include "ui/cards/protection/object_defences.h"
#include "ui/cards/testing/cards_test_support.h"
#include "ui/cards/testing/fixture_network.h"

namespace tavex {
namespace {

// Prepares stored sections and devices under the fixture's substation and compares two views of a
// binding: the rows of the form and the value in the database table.
class ObjectDefencesTest : public cards_test::TCardWindowTest {
 protected:
  // Post comes last; the tests then use the object's id as the target of a binding.
  ComPtr<IPowerObject> Stored(PowerObjectTypesConstants Type, const QString& Name, int32_t Owner) {
    ComPtr<IPowerObject> o = Cards->AddObject(ObjectKindNumber(Type));
    o->SetName(Name);
    o->SetOwnerID(Owner);
    o->Post();
    return o;
  }
  // The owner is the substation for every device; only the protected object differs, so a binding
  // can move without the device changing its place.
  ComPtr<IPowerObject> Device(const QString& Name, int32_t Protected) {
    ComPtr<IPowerObject> d = Cards->AddObject(ObjectKindNumber(potDefence));
    d->SetName(Name);
    d->SetOwnerID(Network.value(potSubStation));
    dynamic_cast<IPowerDefence*>(d.get())->SetProtectedObjectID(Protected);
    d->Post();
    return d;
  }
  // Reads the table rather than the object, which proves that the change was stored. COALESCE
  // turns NULL into 0, so 0 stands for an unbound device.
  int ProtectedOf(int32_t Device) {
    return Scalar(QStringLiteral("SELECT COALESCE(Код_защищаемого_объекта, 0) FROM УРЗА WHERE Код_УРЗА = %1").arg(Device));
  }
  static QStringList Names(TObjectDefencesForm& Form) {
    QStringList names;
    QTreeWidget* list = Form.DefenceView()->List();
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    return names;
  }
};

// Starts with one device on each section, takes the second one over, cancels a choice, then
// unbinds the first.
TEST_F(ObjectDefencesTest, AddingBindsTheDeviceAtOnceAndRemovingUnbindsIt) {
  ComPtr<IPowerObject> section = Stored(potSection, QStringLiteral("1 СШ 10 кВ"), Network.value(potSubStation));
  ComPtr<IPowerObject> other = Stored(potSection, QStringLiteral("2 СШ 10 кВ"), Network.value(potSubStation));
  ComPtr<IPowerObject> own = Device(QStringLiteral("МТЗ-1"), section->Id());
  ComPtr<IPowerObject> foreign = Device(QStringLiteral("ЛЗШ"), other->Id());

  TObjectDefencesForm form(section.get(), dynamic_cast<IProtectedPowerObject*>(section.get()));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("УРЗА объекта 1 СШ 10 кВ"));
  EXPECT_EQ(Names(form), QStringList{"МТЗ-1"});
  // No row is current after the first fill, so the actions that need one are off.
  EXPECT_FALSE(form.DefenceView()->EditAction()->isEnabled());
  EXPECT_FALSE(form.DefenceView()->DeleteAction()->isEnabled());

  QString title;
  int32_t positioned = 0;
  // Stands in for the chooser window: it answers with the other section's device and keeps the
  // caption and the starting object for the checks after the trigger.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>&,
                                         IPowerObject* Positioning) {
    EXPECT_EQ(Types, (QList<int32_t>{-1, ObjectKindNumber(potDefence)}));
    title = Caption;
    positioned = Positioning ? Positioning->Id() : -1;
    return foreign->Id();
  };
  form.DefenceView()->AddAction()->trigger();
  EXPECT_EQ(title, QStringLiteral("Выбор УРЗА"));
  // The section's owner is the substation, hence the chooser starts there.
  EXPECT_EQ(positioned, Network.value(potSubStation));
  // The device of the other section moved here, stored at once.
  EXPECT_EQ(ProtectedOf(foreign->Id()), section->Id());
  EXPECT_EQ(Names(form), (QStringList{"МТЗ-1", "ЛЗШ"}));
  // A second form reads its own list, which shows that the device left the other section instead
  // of being bound twice.
  TObjectDefencesForm otherForm(other.get(), dynamic_cast<IProtectedPowerObject*>(other.get()));
  EXPECT_TRUE(Names(otherForm).isEmpty());

  // A cancelled chooser adds nothing.
  Catalogue->OnSelectObjectByTypes = [](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    // AddDefence stops at -1, before Add is called.
    return -1;
  };
  form.DefenceView()->AddAction()->trigger();
  EXPECT_EQ(Names(form).size(), 2);

  QTreeWidget* list = form.DefenceView()->List();
  // Row 0 is "МТЗ-1", the device held in own.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(form.DefenceView()->DeleteAction()->isEnabled());
  form.DefenceView()->DeleteAction()->trigger();
  EXPECT_EQ(Names(form), QStringList{"ЛЗШ"});
  EXPECT_EQ(ProtectedOf(own->Id()), 0);
  // Unbinding clears the link only; the device keeps its record.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM УРЗА WHERE Код_УРЗА = %1").arg(own->Id())), 1);
}

// Covers the three refusals of ShowObjectDefences: a kind that is not protected, a section without
// a stored id, and null.
TEST_F(ObjectDefencesTest, NothingOpensForAnUnprotectedOrUnsavedObject) {
  ui::ScriptedAnswers answers;
  ShowObjectDefences(Load(Network.value(potCapacitorBank)).get());
  ComPtr<IPowerObject> fresh = Cards->AddObject(ObjectKindNumber(potSection));
  ShowObjectDefences(fresh.get());
  ShowObjectDefences(nullptr);
  EXPECT_TRUE(answers.Questions().isEmpty());
}

TEST_F(ObjectDefencesTest, TheListOpensModallyOnAStoredSection) {
  ComPtr<IPowerObject> section = Stored(potSection, QStringLiteral("СШ"), Network.value(potSubStation));
  Device(QStringLiteral("ДЗШ"), section->Id());
  ui::ScriptedAnswers answers;
  QStringList shown;
  // The names are copied while the dialog is open, because the form is a local of
  // ShowObjectDefences and is gone when that returns.
  answers.AnswerDialog([&](QDialog& Dialog) {
    if (auto* form = dynamic_cast<TObjectDefencesForm*>(&Dialog)) shown = Names(*form);
    return int(ui::mrOk);
  });
  ShowObjectDefences(section.get());
  EXPECT_EQ(shown, QStringList{"ДЗШ"});
}

}  // namespace
}  // namespace tavex
