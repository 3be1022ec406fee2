// The class and table-chain tables of the inventory's equipment page,
// pinned, and the class and type fields of the window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "db/types/object_kinds.h"
#include "platform/ui/scripted_answers.h"
#include "ui/inventory/equipment_classes.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {
namespace {

// "Все виды" is every kind of apparatus but the cells, which are a class of
// their own (the last).
QList<PowerObjectTypesConstants> EveryKindButCells() {
  const QList<PowerObjectTypesConstants> cells = EquipmentClassObjectTypes(kEquipmentClassCount - 1);
  QList<PowerObjectTypesConstants> codes;
  for (const TObjectKind& kind : kObjectKinds)
    if (!cells.contains(kind.Code)) codes << kind.Code;
  std::ranges::sort(codes);
  return codes;
}

TEST(EquipmentClasses, ClassesAndTheirCodes) {
  const QList<PowerObjectTypesConstants> all = EquipmentClassObjectTypes(0);
  QList<PowerObjectTypesConstants> sorted = all;
  std::ranges::sort(sorted);
  EXPECT_EQ(sorted, EveryKindButCells());
  EXPECT_FALSE(all.contains(potCell));
  EXPECT_EQ(all.indexOf(potSwitch), all.indexOf(potLoadSwitch) + 1);
  EXPECT_TRUE(EquipmentClassObjectTypes(3).contains(potLoadSwitch));
  EXPECT_EQ(EquipmentClassObjectTypes(5), (QList<PowerObjectTypesConstants>{potKnifeSwitch, potContactor, potSolenoidStarter, potLoadSwitch}));
  EXPECT_EQ(EquipmentClassObjectTypes(13), (QList<PowerObjectTypesConstants>{potCell}));
  EXPECT_EQ(EquipmentClass(1).Caption, "Силовые трансформаторы");
  EXPECT_EQ(EquipmentClass(1).ImageIndex, 2431);
  EXPECT_EQ(EquipmentClass(0).ImageIndex, -1);
  // Every class draws from "Все виды", the cells aside; some types (the
  // additional equipment, relay protection, oil devices) are in it only.
  for (int c = 1; c < kEquipmentClassCount - 1; ++c)
    for (PowerObjectTypesConstants code : EquipmentClassObjectTypes(c))
      EXPECT_TRUE(all.contains(code)) << c << " " << ObjectKindNumber(code);
  try {
    EquipmentClassObjectTypes(14);
    ADD_FAILURE();
  } catch (const EEquipmentClassError& e) {
    EXPECT_EQ(e.Message(), "Недопустимый класс оборудования: 14");
  }
}

TEST(EquipmentClasses, TableChains) {
  // Every equipment type and the cell have a chain ending in "Объект" (the
  // line trap alone stands on its own table).
  for (PowerObjectTypesConstants code : EquipmentClassObjectTypes(0) + QList<PowerObjectTypesConstants>{potCell}) {
    const TEquipmentTables t = GetEquipmentTables(code);
    ASSERT_EQ(t.Tables.size() % 3, 0) << ObjectKindNumber(code);
    if (code != potRFFilter) EXPECT_EQ(t.Tables.mid(t.Tables.size() - 3), (QStringList{"Объект", "Object", "Код_объекта"}))
        << ObjectKindNumber(code);
  }
  EXPECT_EQ(GetEquipmentTables(potRFFilterGroup).Tables,
            (QStringList{"Оборудование", "Eqp", "Код_оборудования", "Объект", "Object", "Код_объекта"}));
  EXPECT_EQ(GetEquipmentTables(potTiristorSwitch).Tables.first(), "Коммутатор");
  EXPECT_TRUE(GetEquipmentTables(potTiristorSwitch).Dicts.isEmpty());
  EXPECT_EQ(GetEquipmentTables(potRFFilter).Tables,
            (QStringList{"Высокочастотный_заградитель", "RFFilter", "Код_заградителя"}));
  EXPECT_EQ(GetEquipmentTables(potTransformer2W).Tables,
            (QStringList{"Двухобмоточный_трансформатор", "Trans2W", "Код_трансформатора", "Трансформатор", "Trans",
                         "Код_трансформатора", "Оборудование", "Eqp", "Код_оборудования", "Объект", "Object",
                         "Код_объекта"}));
  EXPECT_EQ(GetEquipmentTables(potOilSwitch).Dicts, (QStringList{"Справочник_масляных_выключателей", "Код_типа_выключателя"}));
  for (int32_t code : {70, 83, 88, 1000}) {
    try {
      GetEquipmentTables(ObjectKindFromCode(code));
      ADD_FAILURE() << code;
    } catch (const EEquipmentClassError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Объекты данного типа не являются оборудованием: %1").arg(code));
    }
  }
}

TEST(EquipmentClasses, TheClassFieldRefillsTheTypeField) {
  TInventoryForm form(nullptr);
  auto* classes = form.findChild<QComboBox*>(QStringLiteral("EquipmentTypeBox"));
  auto* types = form.findChild<QComboBox*>(QStringLiteral("EqSubtypeEdit"));
  auto* add = form.findChild<QPushButton*>(QStringLiteral("EqFilterAddButton"));
  ASSERT_EQ(classes->count(), kEquipmentClassCount);
  EXPECT_EQ(classes->currentIndex(), -1);
  EXPECT_EQ(form.GetEquipmentClassObjectTypes(), EquipmentClassObjectTypes(0));
  classes->setCurrentIndex(5);
  QList<int32_t> codes;
  for (int i = 0; i < types->count(); ++i) codes << types->itemData(i).toInt();
  EXPECT_EQ(codes, (QList<int32_t>{78, 79, 80, 76}));
  EXPECT_EQ(types->currentIndex(), -1);
  EXPECT_FALSE(add->isEnabled());
  // Without a database the catalogue cannot be read: the error is shown.
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  types->setCurrentIndex(0);
  EXPECT_TRUE(add->isEnabled());
  EXPECT_EQ(answers.Questions().size(), 1);
  classes->setCurrentIndex(3);
  EXPECT_EQ(types->count(), 9);
  EXPECT_FALSE(add->isEnabled());
}

}  // namespace
}  // namespace tavex
