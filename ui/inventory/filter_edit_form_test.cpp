// The filter dialog and the filter list of the equipment page, driven as a
// user drives them (the dialog answered through the scripted answers).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include "platform/ui/scripted_answers.h"
#include "ui/inventory/filter_edit_form.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {
namespace {

// The third entry is the reference: it is missing from the selector, so "Число полюсов" stands in
// row 2 there but at position 3 here. It also brings in the second table of the window's list.
const QList<TPropertyDescription> kDialogCatalogue{
    {"Наименование объекта", "Объект", "Наименование", PropertyDataTypeVarchar, {}, {}},
    {"Номинальный ток, А", "Справочник_масляных_выключателей", "Inom", PropertyDataTypeFloat, {}, {}},
    {"Марка", "Масляный_выключатель", "Код_типа_выключателя", PropertyDataTypeIntFK, "Справочник_масляных_выключателей",
     "Код_типа_выключателя"},
    {"Число полюсов", "Коммутатор", "Полюсов", PropertyDataTypeInt, {}, {}},
};

// Fills the dialog: attribute, operator and values; the OK state before OK.
ui::ScriptedAnswers::TDialogHandler Fill(const char* Prop, const char* Op, const char* Value, const char* Value2,
                                         bool* OkEnabledBefore = nullptr) {
  // The handler runs later, when the dialog opens, and captures copies of the pointers: the
  // strings must be literals or live as long, and OkEnabledBefore must still exist then. A dialog
  // of another class makes the cast throw.
  return [=](QDialog& Dialog) {
    auto& form = dynamic_cast<TInventFilterEditForm&>(Dialog);
    // The attribute is set before the operator, because choosing it replaces the operator list.
    form.FilterNameSelector()->setCurrentIndex(form.FilterNameSelector()->findText(QString::fromUtf8(Prop)));
    form.FilterOpSelector()->setCurrentIndex(form.FilterOpSelector()->findText(QString::fromUtf8(Op)));
    // Read between the operator and the values, to show the state of OK while the values are still
    // missing.
    if (OkEnabledBefore) *OkEnabledBefore = form.OKButton()->isEnabled();
    form.FilterValueCombo()->setEditText(QString::fromUtf8(Value));
    form.FilterValue2Combo()->setEditText(QString::fromUtf8(Value2));
    // An incomplete filter is answered with Cancel, as a user could not press a disabled OK; the
    // window then gets no filter.
    return form.OKButton()->isEnabled() ? ui::mrOk : ui::mrCancel;
  };
}

TEST(FilterEditForm, OperatorsValuesAndTheGuardedOK) {
  TInventFilterEditForm form(kDialogCatalogue);
  EXPECT_EQ(form.windowTitle(), "Расширенный фильтр");
  EXPECT_EQ(form.FilterNameSelector()->count(), 3);  // no reference attribute
  EXPECT_FALSE(form.OKButton()->isEnabled());
  EXPECT_FALSE(form.FilterOpSelector()->isEnabled());
  form.FilterNameSelector()->setCurrentIndex(form.FilterNameSelector()->findText("Наименование объекта"));
  EXPECT_EQ(form.FilterOpSelector()->count(), 6);
  EXPECT_EQ(form.FilterOpSelector()->currentText(), "Равно");
  EXPECT_FALSE(form.OKButton()->isEnabled());  // no value yet
  // This operator takes no value, so the filter is complete with the field empty.
  form.FilterOpSelector()->setCurrentIndex(form.FilterOpSelector()->findText("Не задано"));
  EXPECT_FALSE(form.FilterValueCombo()->isEnabled());
  EXPECT_TRUE(form.OKButton()->isEnabled());
  form.FilterNameSelector()->setCurrentIndex(form.FilterNameSelector()->findText("Число полюсов"));
  EXPECT_EQ(form.FilterOpSelector()->count(), 10);
  form.FilterOpSelector()->setCurrentIndex(form.FilterOpSelector()->findText("В диапазоне (>=, <=)"));
  EXPECT_TRUE(form.FilterValue2Combo()->isEnabled());
  // The first value alone is enough for OK, although the range opens both fields.
  form.FilterValueCombo()->setEditText("2");
  EXPECT_TRUE(form.OKButton()->isEnabled());
  EXPECT_EQ(form.Filter().FOpName, "В диапазоне (>=, <=)");
  // The catalogue position, not the selector's row, which is 2.
  EXPECT_EQ(form.Filter().FPropIndex, 3);
  // The dialog has no accessor for this button, so it is found by its object name. A click works
  // because choosing an attribute enabled it.
  form.findChild<QPushButton*>("FilterClearButton")->click();
  EXPECT_EQ(form.Filter().FPropIndex, -1);
  EXPECT_FALSE(form.OKButton()->isEnabled());
}

TEST(FilterEditForm, TheWindowAddsEditsAndDeletesFilters) {
  ui::ScriptedAnswers answers;
  TInventoryForm window(nullptr);
  window.SetCatalogue(kDialogCatalogue);
  EXPECT_EQ(window.EqTables().size(), 2);  // the first table and the referenced one
  // Starts as true, so that the false expected below also proves that the handler ran.
  bool okBefore = true;
  // The answer is set before the click, since the dialog opens and closes inside the click. The
  // comma typed here is expected back as a point in the list and in the stored value.
  answers.AnswerDialog(Fill("Номинальный ток, А", "Равно", "1,5", "", &okBefore));
  window.EqFilterAddButtonClick();
  EXPECT_FALSE(okBefore);
  answers.AnswerDialog(Fill("Наименование объекта", "Содержит", "O'Brien", ""));
  window.EqFilterAddButtonClick();
  answers.AnswerDialog(Fill("Число полюсов", "Больше", "2", ""));
  window.EqFilterAddButtonClick();
  auto* box = window.findChild<QListWidget*>("EqFiltersBox");
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->item(0)->text(), " [Номинальный ток, А] Равно 1.5");
  EXPECT_EQ(box->item(1)->text(), "AND [Наименование объекта] Содержит O'Brien");
  EXPECT_EQ(window.Filters()[0].FValue, "1.5");

  // Editing shows the filter and stores the change back.
  box->item(2)->setSelected(true);
  QString shown;
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TInventFilterEditForm&>(Dialog);
    shown = form.FilterNameSelector()->currentText() + "|" + form.FilterOpSelector()->currentText() + "|" +
            form.FilterValueCombo()->currentText();
    // Only the value is changed; the attribute and the operator stay as SetFilter put them.
    form.FilterValueCombo()->setEditText("4");
    return ui::mrOk;
  });
  window.EqFilterEditButtonClick();
  EXPECT_EQ(shown, "Число полюсов|Больше|2");
  EXPECT_EQ(window.Filters()[2].FValue, "4");

  // Two lines apart go; the one between stays.
  box->clearSelection();
  box->item(0)->setSelected(true);
  box->item(2)->setSelected(true);
  window.EqFilterDeleteButtonClick();
  ASSERT_EQ(window.Filters().size(), 1);
  EXPECT_EQ(window.Filters()[0].FOpName, "Содержит");
  // The remaining filter is now the first, so its line has lost the leading AND.
  EXPECT_EQ(box->item(0)->text(), " [Наименование объекта] Содержит O'Brien");
  EXPECT_TRUE(answers.Problems().isEmpty());
}

}  // namespace
}  // namespace tavex
