/*
 * Drives the browser's editing dialogs without a user and checks what they write back. Each test
 * queues answers with ScriptedAnswers, then calls an Edit function; the queued lambda gets the
 * open dialog, works its controls and returns the button pressed. Nested dialogs take the next
 * answers in the queue, so the order of AnswerDialog calls must match the order in which dialogs
 * open. A recurring rule is that dialogs edit a copy: after Cancel the XML of the items must equal
 * the snapshot from ItemsXml. TLinkDocument and TLookupFixture supply datasets, and one test uses
 * a table on a test server.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QAction>

#include "controls/inspector/property_tree.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/databrowser/browser.h"
#include "framework/databrowser/browser_item_form.h"
#include "framework/databrowser/browser_items_form.h"
#include "framework/databrowser/browser_link_editors.h"
#include "framework/databrowser/calc_field_dialog.h"
#include "framework/databrowser/db_selectors.h"
#include "framework/linkeddb/browser_items_com.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/linkeddb/linked_remote.h"
#include "framework/linkeddb/linkeddb_test_engine.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace browser_editors_test {

// Turns a whole item list into bytes, so one comparison covers everything that is saved rather
// than a few chosen properties.
QByteArray ItemsXml(const TBrowserItems& items) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The stream lives in its own block so that it is destroyed, and has written all it holds,
    // before the bytes are returned.
    auto stream = OpenPropertyStreamOnStream(&buffer, QStringLiteral("Items"), false, &TPropertyStreamXML::Format);
    items.SaveTo(*stream);
  }
  return bytes;
}

// A document of the test engine with one database and three datasets.
struct TLinkDocument {
  TDatabaseInterfaces List;
  // These pointers refer to objects made through List and are not deleted one by one; they are
  // invalid once List is cleared.
  TDatabaseInterface* Doc = nullptr;
  TLinkedDatabase* Database = nullptr;
  TLinkedDataset* Orders = nullptr;
  TLinkedDataset* Lines = nullptr;
  TLinkedDataset* Goods = nullptr;
  TLinkDocument() {
    // Comes before CreateDatabase, which is given the test engine's class.
    testing::RegisterTestEngine();
    Doc = List.AddNew();
    Doc->SetName(QStringLiteral("Документ"));
    Database = Doc->CreateDatabase(testing::TTestDatabase::StaticClass());
    // The three datasets differ only in name, which is what the tests pick them by in the combo
    // boxes.
    auto add = [&](const QString& name) {
      auto* set = static_cast<TLinkedDataset*>(Database->Root()->CreateItem(testing::TTestDataset::StaticClass()));
      set->SetName(name);
      return set;
    };
    Orders = add(QStringLiteral("Заказы"));
    Lines = add(QStringLiteral("Строки"));
    Goods = add(QStringLiteral("Товары"));
  }
  ~TLinkDocument() { List.Clear(); }
};

// Picks an entry as a user would. setCurrentIndex does not emit activated, which Qt keeps for user
// choices, so the signal is sent by hand for handlers that listen to it.
void Choose(QComboBox* box, const QString& text) {
  const int index = box->findText(text);
  // A failed ASSERT leaves only this helper; the calling test goes on with the old choice.
  ASSERT_GE(index, 0) << text.toStdString();
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// ---------------------------------------------------------------- the link frame

TEST(BrowserLinkFrame, SubModeAndDatasetChoicesEnableTheirControls) {
  TLinkDocument d;
  TDatasetLinkVariant link;
  // The link is filled in completely so that the final Apply can show which parts survive a change
  // of the linked dataset.
  link.LinkDatasetID = d.Lines->ID();
  link.LinkField = QStringLiteral("ORDER_ID");
  link.LinkFilter = QStringLiteral("QTY > 0");
  link.InterDatasetID = d.Goods->ID();
  link.InterMasterField = QStringLiteral("A");
  link.InterDetailField = QStringLiteral("B");
  TBrowserLinkFrame frame;
  int changes = 0;
  // Connected before Setup, so that a change reported while the controls are being filled would be
  // counted.
  frame.OnChange = [&](QObject*) { ++changes; };
  frame.Setup(link, d.Doc, d.Database, &d.List);
  EXPECT_EQ(changes, 0) << "setting up is no edit";
  EXPECT_EQ(frame.ComboLinkDataset->currentText(), QStringLiteral("Строки"));
  EXPECT_EQ(frame.ComboLinkDataset->itemText(0), QStringLiteral("(Не задан)"));
  EXPECT_EQ(frame.EditFilter->text(), QStringLiteral("QTY > 0"));
  EXPECT_TRUE(frame.EditFilter->isEnabled());

  // A plain link has no dataset in between, so the intermediate controls go off; smManyToMany
  // turns the same set on again.
  frame.CheckSubMode(smLink);
  for (QWidget* w : std::initializer_list<QWidget*>{frame.ComboInterDataset, frame.LabelInterDataset,
                                                    frame.ComboInterMasterField, frame.ComboInterDetailField,
                                                    frame.LabelInterMasterField})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  frame.CheckSubMode(smManyToMany);
  for (QWidget* w : std::initializer_list<QWidget*>{frame.ComboInterDataset, frame.LabelInterDataset,
                                                    frame.ComboInterMasterField, frame.ComboInterDetailField,
                                                    frame.LabelInterMasterField})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

  // No linked dataset: the link field and the greyed filter are off.
  Choose(frame.ComboLinkDataset, QStringLiteral("(Не задан)"));
  EXPECT_FALSE(frame.EditFilter->isEnabled());
  EXPECT_FALSE(frame.ComboLinkField->isEnabled());
  // The disabled filter must also look disabled: its background differs from the style's standard
  // one.
  EXPECT_NE(frame.EditFilter->palette().color(QPalette::Base),
            frame.EditFilter->style()->standardPalette().color(QPalette::Base));
  EXPECT_GT(changes, 0);
  Choose(frame.ComboLinkDataset, QStringLiteral("Заказы"));
  EXPECT_TRUE(frame.EditFilter->isEnabled());

  TDatasetLinkVariant back;
  // Apply gets a fresh variant with only a condition. The frame has no control for it, so the text
  // must come through unchanged.
  back.Condition = QStringLiteral("kept");
  frame.Apply(back);
  EXPECT_EQ(back.Condition, QStringLiteral("kept"));
  EXPECT_EQ(back.LinkDatasetID, d.Orders->ID());
  // The filter outlives the spell without a linked dataset: choosing none disables the edit but
  // does not clear it.
  EXPECT_EQ(back.LinkFilter, QStringLiteral("QTY > 0"));
  EXPECT_EQ(back.InterDatasetID, d.Goods->ID());
  EXPECT_EQ(back.InterMasterField, QStringLiteral("A"));
  EXPECT_EQ(back.InterDetailField, QStringLiteral("B"));
  EXPECT_TRUE(back.LinkInterfaceID.IsNull()) << "an empty interface stays the current one";
}

TEST(BrowserLinkEditors, DefaultAndConditionalLinksChangeOnlyOnOk) {
  TLinkDocument d;
  ui::ScriptedAnswers answers;
  TDatasetLinkVariant link;
  link.LinkDatasetID = d.Orders->ID();
  // Queued before the call, because the dialog is modal and the editor does not return until it is
  // answered.
  answers.AnswerDialog([&](QDialog& dialog) {
    // A cast to a reference throws std::bad_cast if another kind of dialog opens, so the wrong
    // form cannot pass unnoticed.
    auto& form = dynamic_cast<TBrowserItemLinkForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Связь по умолчанию"));
    Choose(form.Frame->ComboLinkDataset, QStringLiteral("Товары"));
    return ui::mrCancel;
  });
  EXPECT_FALSE(EditDefaultLink(link, smLink, d.Doc, &d.List, d.Database));
  // The new choice was made in the dialog and then cancelled, so the link still names the first
  // dataset.
  EXPECT_EQ(link.LinkDatasetID, d.Orders->ID());

  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemConditionalLinkForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Условная связь"));
    // The condition box offers the two field names passed in the call below.
    EXPECT_EQ(form.ComboCondition->count(), 2);
    // Typed as free text, since a condition need not be one of the offered fields.
    form.ComboCondition->setEditText(QStringLiteral("KIND = 2"));
    Choose(form.Frame->ComboLinkDataset, QStringLiteral("Строки"));
    form.Frame->ComboLinkField->setEditText(QStringLiteral("ORDER_ID"));
    return ui::mrOk;
  });
  EXPECT_TRUE(EditConditionalLink(link, smDetails, {QStringLiteral("KIND"), QStringLiteral("NAME")}, &d.List,
                                  d.Database, d.Doc));
  EXPECT_EQ(link.Condition, QStringLiteral("KIND = 2"));
  EXPECT_EQ(link.LinkDatasetID, d.Lines->ID());
  EXPECT_EQ(link.LinkField, QStringLiteral("ORDER_ID"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST(BrowserLinkEditors, TheListOfLinksEditsCopies) {
  TLinkDocument d;
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  TDatasetLinkVariant only;
  only.Condition = QStringLiteral("A = 1");
  only.LinkDatasetID = d.Goods->ID();
  only.LinkField = QStringLiteral("GOOD_ID");
  // One existing link, so the first dialog has a row to delete and the second has something to add
  // to.
  item->MultiLinks().push_back(only);
  const QByteArray before = ItemsXml(items);

  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemLinksForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Множественные связи"));
    EXPECT_EQ(form.Grid->horizontalHeaderItem(1)->text(), QStringLiteral("Условие связи"));
    EXPECT_EQ(form.Grid->columnWidth(3), 191);
    EXPECT_EQ(form.Grid->rowCount(), 1);
    EXPECT_EQ(form.Grid->item(0, 0)->text(), QStringLiteral("1"));
    // The text cells start with a space, unlike the number in the first column.
    EXPECT_EQ(form.Grid->item(0, 2)->text(), QStringLiteral(" Товары"));
    EXPECT_TRUE(form.ButtonEdit->isEnabled());
    // Deleting the last link leaves one blank row, so the row count alone does not tell an empty
    // list from a single link; the disabled buttons do.
    form.ButtonDelete->click();
    EXPECT_EQ(form.Grid->rowCount(), 1) << "one empty row";
    EXPECT_EQ(form.Grid->item(0, 1)->text(), QString());
    EXPECT_FALSE(form.ButtonEdit->isEnabled());
    EXPECT_FALSE(form.ButtonDelete->isEnabled());
    return ui::mrCancel;
  });
  EXPECT_FALSE(EditBrowserItemLinks(*item, smLink, {}, &d.List, d.Database, d.Doc));
  // The deletion touched only the form's copy.
  EXPECT_EQ(ItemsXml(items), before);

  // Added through the conditional-link dialog, then confirmed.
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemLinksForm&>(dialog);
    // The click blocks while the nested dialog runs, so the row is already there on the next line.
    form.ButtonAdd->click();
    EXPECT_EQ(form.Grid->rowCount(), 2);
    EXPECT_EQ(form.Grid->item(1, 1)->text(), QStringLiteral(" B = 2"));
    return ui::mrOk;
  });
  // Second in the queue: it answers the dialog that the Add button opens inside the first one.
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemConditionalLinkForm&>(dialog);
    // A new link starts without a dataset, not with a copy of the existing one.
    EXPECT_EQ(form.Frame->ComboLinkDataset->currentText(), QStringLiteral("(Не задан)"));
    form.ComboCondition->setEditText(QStringLiteral("B = 2"));
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItemLinks(*item, smLink, {}, &d.List, d.Database, d.Doc));
  // An ASSERT, because the next line reads index 1 and must not run on a shorter list.
  ASSERT_EQ(item->MultiLinks().size(), 2u);
  EXPECT_EQ(item->MultiLinks()[1].Condition, QStringLiteral("B = 2"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- lookup parameters

struct TLookupFixture {
  TDatabaseInterfaces List;
  TLinkedDataset* Browsed = nullptr;
  TLinkedBDEStoredProc* Proc = nullptr;
  // Builds a table to browse and a procedure with the given number of inputs, which are named P1,
  // P2 and so on.
  TLookupFixture(int inputs) {
    RegisterLinkedDatabaseEngines();
    TDatabaseInterface* doc = List.AddNew();
    TLinkedDatabase* db = doc->CreateDatabase(TLinkedBDEDatabase::StaticClass());
    Browsed = static_cast<TLinkedDataset*>(db->Root()->CreateItem(TLinkedBDETable::StaticClass()));
    Browsed->SetName(QStringLiteral("Абоненты"));
    Proc = static_cast<TLinkedBDEStoredProc*>(db->Root()->CreateItem(TLinkedBDEStoredProc::StaticClass()));
    // The return value comes first on purpose: if it were not skipped it would take the first name
    // and shift all the others.
    Proc->Params().Merge(QStringLiteral("Result"), ftInteger, QVariant(), pdReturnValue);
    for (int i = 0; i < inputs; ++i) Proc->Params().Merge(QStringLiteral("P%1").arg(i + 1), ftInteger, QVariant(), pdInput);
  }
  ~TLookupFixture() { List.Clear(); }
};

// Collects the value in each parameter row and, on request, the row captions. The value sits in
// the first sub-property; a row without one adds a caption but no value.
QStringList ParamRows(TBrDictParams& form, QStringList* groups = nullptr) {
  QStringList values;
  TTreeProperties* rows = form.Tree->Properties();
  for (int32_t i = 0; i < rows->Count(); ++i) {
    if (groups) *groups << rows->GetItem(i)->Name();
    TProperties* sub = rows->GetItem(i)->SubPropertiesOrNull();
    if (sub && sub->Count() > 0) values << sub->GetItem(0)->AsString();
  }
  return values;
}

TEST(LookupParams, InputParametersTakeTheStoredFieldsInOrder) {
  ui::ScriptedAnswers answers;
  {
    TLookupFixture f(2);
    // The item has no owning list; EditLookupParams is given the browsed dataset directly.
    TBrowserItem item(nullptr);
    item.SetLookupDatasetID(f.Proc->ID());
    item.SetLookupParams(QStringLiteral("A;B"));
    answers.AnswerDialog([&](QDialog& dialog) {
      auto& form = dynamic_cast<TBrDictParams&>(dialog);
      EXPECT_EQ(form.windowTitle(), QStringLiteral("Параметры справочника \"Абоненты\""));
      QStringList groups;
      // Two names for two inputs pair off one to one, and the return value has no row of its own.
      EXPECT_EQ(ParamRows(form, &groups), (QStringList{"A", "B"}));
      EXPECT_EQ(groups, (QStringList{"Параметр P1", "Параметр P2"}));
      return ui::mrOk;
    });
    EXPECT_TRUE(EditLookupParams(item, f.Browsed));
    // Confirming without a change must give the same string back, names joined by a semicolon.
    EXPECT_EQ(item.LookupParams(), QStringLiteral("A;B"));
  }
  {
    TLookupFixture f(3);
    TBrowserItem item(nullptr);
    item.SetLookupDatasetID(f.Proc->ID());
    item.SetLookupParams(QStringLiteral("A"));
    answers.AnswerDialog([&](QDialog& dialog) {
      auto& form = dynamic_cast<TBrDictParams&>(dialog);
      // One stored name serves all three inputs. TBrowser::UpdateLookupParams hands out names by
      // the same rule, so the dialog shows what will be used.
      EXPECT_EQ(ParamRows(form), (QStringList{"A", "A", "A"}));
      auto* second = static_cast<TPropertyText*>(form.Tree->Properties()->GetItem(1)->SubPropertiesOrNull()->GetItem(0));
      // A real change before Cancel; without it the check for an unchanged string would prove
      // nothing.
      second->SetText(QStringLiteral("C"));
      return ui::mrCancel;
    });
    EXPECT_FALSE(EditLookupParams(item, f.Browsed));
    EXPECT_EQ(item.LookupParams(), QStringLiteral("A"));
    // A dataset without parameters: no dialog.
    item.SetLookupDatasetID(f.Browsed->ID());
    // No answer is queued for this call: it has to return false without opening a dialog.
    EXPECT_FALSE(EditLookupParams(item, f.Browsed));
  }
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- the item list

TBrowserItemsForm& ItemsForm(QDialog& dialog) { return dynamic_cast<TBrowserItemsForm&>(dialog); }

TEST(BrowserItemsForm, CancelLeavesTheListAndOkWritesIt) {
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  // Two separators with two fields and one field under them give the indents checked below.
  items.AddSeparator(QStringLiteral("Основные"));
  items.Add()->SetFieldName(QStringLiteral("A"));
  items.Add()->SetFieldName(QStringLiteral("B"));
  items.AddSeparator(QStringLiteral("Прочие"));
  items.Add()->SetFieldName(QStringLiteral("C"));
  const QByteArray before = ItemsXml(items);
  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Элементы просмотра \"Опоры\""));
    EXPECT_FALSE(form.BrowserMakeDefault->isEnabled()) << "no dataset to make defaults from";
    EXPECT_EQ(form.BrowserMakeDefault->text(), QStringLiteral("&Поля по умолчанию"));
    EXPECT_EQ(form.BrowserMakeDefault->toolTip(), QStringLiteral("Установить поля\nпо умолчанию"));
    EXPECT_EQ(form.ListItems->topLevelItemCount(), 5);
    QList<int> indents;
    for (int i = 0; i < 5; ++i) indents << form.ListItems->topLevelItem(i)->data(0, Qt::UserRole + 1).toInt();
    // Separators stand at level 0 and the fields after them at level 1.
    EXPECT_EQ(indents, (QList<int>{0, 1, 1, 0, 1}));
    // Unticking a row hides its item; deleting works on the copy.
    form.ListItems->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(form.BrowserItems().Items(1)->Visible());
    // The row is made both current and selected before the delete action is used.
    form.ListItems->setCurrentItem(form.ListItems->topLevelItem(4));
    form.ListItems->topLevelItem(4)->setSelected(true);
    EXPECT_TRUE(form.BrowserItemDelete->isEnabled());
    form.BrowserItemDelete->trigger();
    EXPECT_EQ(form.BrowserItems().Count(), 4);
    // Removing index 4 of five rows leaves indexes 0 to 3, so the selection steps back to the new
    // last row.
    EXPECT_EQ(form.SelectedItem(), 3) << "one less past the end";
    return ui::mrCancel;
  });
  // Without a dataset the form has no fields to build defaults from, which is why that action was
  // disabled above.
  EXPECT_FALSE(EditBrowserItems(QStringLiteral("Опоры"), items, nullptr, nullptr, nullptr));
  EXPECT_EQ(ItemsXml(items), before);

  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    // With an empty name the title is a fixed text instead of one with the name in quotes.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Главные элементы просмотра"));
    form.ListItems->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItems(QString(), items, nullptr, nullptr, nullptr));
  // Index 2 is field B, the row that was unticked; the list keeps its five items.
  EXPECT_FALSE(items.Items(2)->Visible());
  EXPECT_EQ(items.Count(), 5);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST(BrowserItemsForm, CalculatedFieldsAddRenameAndRemove) {
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    // Opens a nested dialog, so the expectations below run after it has been answered and closed.
    form.CalcFieldAdd->trigger();  // answered below: "TOTAL", a float
    EXPECT_EQ(form.BrowserItems().CalcFields().Count(), 1);
    // Adding a calculated field also adds an item that shows it.
    EXPECT_EQ(form.BrowserItems().Count(), 1);
    // The caption is made from the field name, with "TOTAL" becoming "Total".
    EXPECT_EQ(form.BrowserItems().Items(0)->DisplayName(), QStringLiteral("Total"));
    EXPECT_EQ(form.BrowserItems().Items(0)->FieldView(), fvFloat);
    // A second item for the same field shows that a rename reaches all items using it, not only
    // the one made with the field.
    form.BrowserItems().Add()->SetFieldName(QStringLiteral("TOTAL"));
    form.ListCalcFields->setCurrentItem(form.ListCalcFields->topLevelItem(0));
    form.CalcFieldEdit->trigger();  // renamed to SUM
    EXPECT_EQ(form.BrowserItems().Items(0)->FieldName(), QStringLiteral("SUM"));
    EXPECT_EQ(form.BrowserItems().Items(1)->FieldName(), QStringLiteral("SUM"));
    EXPECT_EQ(form.ListCalcFields->topLevelItem(0)->text(0), QStringLiteral("SUM"));
    form.CalcFieldRemove->trigger();
    EXPECT_EQ(form.BrowserItems().CalcFields().Count(), 0);
    EXPECT_EQ(form.BrowserItems().Count(), 2) << "the items stay";
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    auto& calc = dynamic_cast<TCalcFieldPropertiesForm&>(dialog);
    calc.EditFieldName->setText(QStringLiteral("TOTAL"));
    // The data type is picked by position; the first handler expects this one to yield a float
    // view.
    calc.ComboDataType->setCurrentIndex(5);
    calc.EditExpression->setText(QStringLiteral("A*B"));
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    dynamic_cast<TCalcFieldPropertiesForm&>(dialog).EditFieldName->setText(QStringLiteral("SUM"));
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItems(QString(), items, nullptr, nullptr, nullptr));
  EXPECT_EQ(items.Count(), 2);

  // From an empty name nothing is renamed.
  TBrowserItems unnamed;
  // Both the calculated field and the item have an empty name. A rename that simply matched names
  // would wrongly give the item the name X.
  unnamed.CalcFields().Add();
  unnamed.Add();
  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    form.ListCalcFields->setCurrentItem(form.ListCalcFields->topLevelItem(0));
    form.CalcFieldEdit->trigger();
    EXPECT_EQ(form.BrowserItems().Items(0)->FieldName(), QString());
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    dynamic_cast<TCalcFieldPropertiesForm&>(dialog).EditFieldName->setText(QStringLiteral("X"));
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItems(QString(), unnamed, nullptr, nullptr, nullptr));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

TEST(BrowserItemsForm, SeparatorsAndAddedItemsGoAwayOnCancel) {
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    // The form opens four dialogs in all: itself, two separator dialogs and an item dialog. The
    // answers below are queued in that order.
    form.BrowserItemSeparator->trigger();  // cancelled
    // A cancelled separator must not leave a half-made item in the list.
    EXPECT_EQ(form.BrowserItems().Count(), 0);
    form.BrowserItemSeparator->trigger();  // confirmed
    EXPECT_EQ(form.BrowserItems().Count(), 1);
    EXPECT_EQ(form.SelectedItem(), 0);
    form.BrowserItemAdd->trigger();  // cancelled
    // The same holds for an added item whose dialog is cancelled: the count stays at the one
    // separator.
    EXPECT_EQ(form.BrowserItems().Count(), 1);
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    auto& sep = dynamic_cast<TBrowserSeparatorForm&>(dialog);
    EXPECT_EQ(sep.windowTitle(), QStringLiteral("Свойства разделителя"));
    EXPECT_EQ(sep.EditText->text(), QStringLiteral("Разделитель"));
    return ui::mrCancel;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    auto& sep = dynamic_cast<TBrowserSeparatorForm&>(dialog);
    sep.EditText->setText(QStringLiteral("Адрес"));
    sep.CheckVisible->setChecked(false);
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {  // the item dialog
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Свойства элемента просмотра"));
    return ui::mrCancel;
  });
  EXPECT_TRUE(EditBrowserItems(QString(), items, nullptr, nullptr, nullptr));
  // The outer dialog was confirmed, so just the one confirmed separator is written back.
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items.Items(0)->FieldView(), fvSeparator);
  EXPECT_EQ(items.Items(0)->DisplayName(), QStringLiteral("Адрес"));
  // Visibility comes from the separator dialog's own check box.
  EXPECT_FALSE(items.Items(0)->Visible());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

// ---------------------------------------------------------------- the item dialog

TEST(BrowserItemForm, AnObsoleteComboOpensAsTextAndOkStoresIt) {
  ui::ScriptedAnswers answers;
  TBrowser browser;
  // The list belongs to a browser, so a confirmed edit can be reported through OnAfterEdit and
  // Modified.
  TBrowserItems items(&browser);
  TBrowserItem* item = items.Add();
  item->SetFieldView(fvComboBox_Obsolete);
  // Starts invisible to tell the item's own flag from the one the preview uses.
  item->SetVisible(false);
  int edits = 0;
  browser.OnAfterEdit = [&](QObject* sender, TBrowserItem* edited) {
    EXPECT_EQ(sender, &browser);
    EXPECT_EQ(edited, item);
    ++edits;
  };
  const QByteArray before = ItemsXml(items);
  EXPECT_FALSE(browser.Modified());
  answers.AnswerDialog([](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    // The obsolete view has no button of its own and is shown as plain text, the first choice.
    EXPECT_TRUE(form.RadioViews[0]->isChecked());
    EXPECT_EQ(form.PageControl->count(), 3);
    EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("Текст"));
    EXPECT_FALSE(form.CheckVisible->isChecked());
    // The form's copy is made visible for the example, while the check box keeps the item's real
    // flag. OK has to store the box and not the copy.
    EXPECT_TRUE(form.BrowserItem().Visible()) << "the preview shows it";
    form.EditDisplayName->setText(QStringLiteral("Изменено"));
    return ui::mrCancel;
  });
  EXPECT_FALSE(EditBrowserItemProperties(*item, nullptr, nullptr, nullptr));
  EXPECT_EQ(ItemsXml(items), before);
  // Cancel neither calls the handler nor marks the browser as modified.
  EXPECT_EQ(edits, 0);
  EXPECT_FALSE(browser.Modified());

  // Confirmed without touching a control, so the changes below come from OK alone.
  answers.AnswerDialog([](QDialog&) { return ui::mrOk; });
  EXPECT_TRUE(EditBrowserItemProperties(*item, nullptr, nullptr, nullptr));
  // The obsolete view is replaced for good by the one the form displayed.
  EXPECT_EQ(item->FieldView(), fvString);
  EXPECT_FALSE(item->Visible()) << "kept invisible: the box was not ticked";
  EXPECT_EQ(edits, 1);
  EXPECT_TRUE(browser.Modified());
}

TEST(BrowserItemForm, TheHorizontalScrollBarClearsWordWrapOnBothEditorPages) {
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetFieldView(fvMemo);
  item->SetMemoWordWrap(true);
  // Starts with only the vertical bar, so that adding the horizontal one gives ssBoth at the end.
  item->SetMemoScrollBars(ssVertical);
  answers.AnswerDialog([](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    EXPECT_TRUE(form.CheckMemoWordWrap->isEnabled());
    // The page for the other editor shows the same word-wrap setting, since both pages edit one
    // property.
    EXPECT_TRUE(form.CheckRtfWordWrap->isChecked());
    // Text that scrolls sideways is not wrapped, so this one box must clear and disable word wrap
    // on both pages.
    form.CheckMemoHorizontal->setChecked(true);
    for (QCheckBox* wrap : {form.CheckMemoWordWrap, form.CheckRtfWordWrap}) {
      EXPECT_FALSE(wrap->isChecked());
      EXPECT_FALSE(wrap->isEnabled());
    }
    EXPECT_TRUE(form.CheckRtfHorizontal->isChecked()) << "the twin follows";
    // The size controls follow the view: a check box has none.
    form.RadioViews[5]->setChecked(true);
    EXPECT_TRUE(form.EditControlWidth->isHidden());
    form.RadioViews[0]->setChecked(true);
    EXPECT_FALSE(form.EditControlWidth->isHidden());
    // A text view has a width but no height, and the label speaks of the width alone.
    EXPECT_TRUE(form.EditControlHeight->isHidden());
    EXPECT_EQ(form.LabelSize->text(), QStringLiteral("Ширина элемента ввода:"));
    // Goes back to the memo view before OK, after the visits to the check box and text views.
    form.RadioViews[7]->setChecked(true);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItemProperties(*item, nullptr, nullptr, nullptr));
  // The vertical bar set at the start and the horizontal one ticked in the dialog combine.
  EXPECT_EQ(item->MemoScrollBars(), ssBoth);
  EXPECT_FALSE(item->MemoWordWrap());
}

TEST(BrowserItemForm, TrueFalseLinksAndPagesGrabbed) {
  ui::ScriptedAnswers answers;
  TLinkDocument d;
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetFieldView(fvCheck);
  // The pages are also saved as pictures in the temporary directory, where they can be looked at
  // after a run.
  const QString shots = QDir::temp().filePath(QStringLiteral("tavex-item-form"));
  QDir().mkpath(shots);
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    form.ButtonTrueFalse->click();
    // The button fills in the same lists that TBrowser::AddColumn falls back on when an item has
    // none.
    EXPECT_EQ(form.BrowserItem().ValueChecked(), QStringLiteral("True;T;Yes;Y;Ok"));
    EXPECT_EQ(form.BrowserItem().ValueUnchecked(), QStringLiteral("False;F;No;N;None"));
    form.RadioViews[11]->setChecked(true);
    EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("Связь"));
    EXPECT_EQ(form.ButtonLinks->text(), QStringLiteral("Cвяз&и по условиям..."));
    EXPECT_EQ(form.ComboSubMode->itemText(7), QStringLiteral("Подчиненная подтаблица  (1:M)"));
    // The combo index is the enum value itself, so the entries must stay in the order of the enum.
    form.ComboSubMode->setCurrentIndex(int(smManyToMany));
    EXPECT_TRUE(form.LinkFrame->ComboInterDataset->isEnabled());
    Choose(form.LinkFrame->ComboLinkDataset, QStringLiteral("Товары"));
    // A choice in the link frame goes straight into the form's copy; the edited item gets it only
    // on OK.
    EXPECT_EQ(form.BrowserItem().DefaultLink().LinkDatasetID, d.Goods->ID()) << "written at once";
    for (int i = 0; i < form.PageControl->count(); ++i) {
      form.PageControl->setCurrentIndex(i);
      // There is one preview group, which is moved to whichever page is showing.
      EXPECT_EQ(form.GroupExample->parentWidget(), form.PageControl->widget(i)) << "the preview follows the page";
      form.grab().save(QDir(shots).filePath(QStringLiteral("page%1.png").arg(i)));
    }
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItemProperties(*item, nullptr, d.Orders, &d.List));
  EXPECT_EQ(item->SubMode(), smManyToMany);
  EXPECT_EQ(item->DefaultLink().LinkDatasetID, d.Goods->ID());
  EXPECT_EQ(item->ValueChecked(), QStringLiteral("True;T;Yes;Y;Ok"));
  // Pages are numbered from 0, so page2 is the link page.
  EXPECT_TRUE(QFile::exists(QDir(shots).filePath(QStringLiteral("page2.png"))));
}

}  // namespace browser_editors_test
}  // namespace tavex

namespace tavex {
namespace browser_editors_test {

TEST(BrowserItemForm, SourcesEnableTheirFieldsAndParameters) {
  ui::ScriptedAnswers answers;
  TLookupFixture f(2);
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetFieldView(fvLookupCombo);
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    EXPECT_EQ(form.PageControl->tabText(2), QStringLiteral("Справочник"));
    EXPECT_EQ(form.PageControl->tabText(3), QStringLiteral("Текст"));
    // Nothing is chosen yet, so there are neither parameters to edit nor fields to name.
    EXPECT_FALSE(form.ButtonLookupParams->isEnabled());
    EXPECT_FALSE(form.EditLookupKeyField->isEnabled());
    // A procedure with inputs enables the parameter button; the table chosen next turns it off
    // again.
    Choose(form.LookupDataset, f.Proc->Name());
    EXPECT_TRUE(form.ButtonLookupParams->isEnabled());
    EXPECT_TRUE(form.EditLookupKeyField->isEnabled());
    Choose(form.LookupDataset, QStringLiteral("Абоненты"));
    EXPECT_FALSE(form.ButtonLookupParams->isEnabled()) << "a table has no parameters";
    Choose(form.LookupDataset, f.Proc->Name());
    // With no dataset chosen the combo's entries are typed in by hand; a dataset swaps the memo
    // for the field box.
    EXPECT_TRUE(form.MemoComboItems->isEnabled());
    EXPECT_FALSE(form.ComboField->isEnabled());
    Choose(form.ComboDataset, QStringLiteral("Абоненты"));
    EXPECT_FALSE(form.MemoComboItems->isEnabled());
    EXPECT_TRUE(form.ComboField->isEnabled());
    // Going back to direct entry must undo the dataset choice, which the final check for ID 0
    // confirms.
    Choose(form.ComboDataset, QStringLiteral("(Прямое задание)"));
    EXPECT_TRUE(form.MemoComboItems->isEnabled());
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItemProperties(*item, nullptr, f.Browsed, &f.List));
  EXPECT_EQ(item->LookupDatasetID(), f.Proc->ID());
  EXPECT_EQ(item->ComboDatasetID(), 0);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace browser_editors_test
}  // namespace tavex

namespace tavex {
namespace browser_editors_test {

// Scripts reach the editors through the items' companions once they are registered.
TEST(BrowserItemEditorsForScripts, CompanionsOpenTheEditors) {
  // Other tests see the services as they were.
  struct TRestore {
    // A copy taken before registration. The destructor puts it back even if the test leaves early.
    TBrowserItemsComServices Saved = BrowserItemsComServices();
    ~TRestore() { BrowserItemsComServices() = Saved; }
  } restore;
  // Must follow the guard above, which would otherwise save the services already changed.
  RegisterBrowserItemEditors();
  ui::ScriptedAnswers answers;
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetFieldName(QStringLiteral("NAME"));
  ComPtr<IBrowserItem> com = Com(item);
  answers.AnswerDialog([](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    EXPECT_EQ(form.ComboFieldName->currentText(), QStringLiteral("NAME"));
    form.EditDisplayName->setText(QStringLiteral("Имя"));
    return ui::mrOk;
  });
  // Called by name through IDispatch, the way a script would, so the lookup of the method is
  // tested as well.
  OleCallMethod(static_cast<IDispatch*>(com.get()), QStringLiteral("EditProperties"));
  EXPECT_EQ(item->DisplayName(), QStringLiteral("Имя"));

  ComPtr<IBrowserItems> list = Com(&items);
  answers.AnswerDialog([](QDialog& dialog) {
    EXPECT_EQ(dynamic_cast<TBrowserItemsForm&>(dialog).BrowserItems().Count(), 1);
    return ui::mrCancel;
  });
  // A cancelled dialog reaches the script as false.
  EXPECT_FALSE(OleCallMethod(static_cast<IDispatch*>(list.get()), QStringLiteral("EditProperties")).ToBoolean());
  answers.AnswerDialog([](QDialog& dialog) {
    dynamic_cast<TCalcFieldPropertiesForm&>(dialog).EditFieldName->setText(QStringLiteral("SUM"));
    return ui::mrOk;
  });
  // The field starts without a name; the queued dialog gives it one.
  ComPtr<ICalcField> calc = Com(items.CalcFields().Add());
  EXPECT_TRUE(OleCallMethod(static_cast<IDispatch*>(calc.get()), QStringLiteral("EditProperties")).ToBoolean());
  EXPECT_EQ(items.CalcFields().Items(0)->FieldName(), QStringLiteral("SUM"));
  // The field dialog is reached too: items of no browser say so.
  QString added;
  try {
    // Expected to throw. If it returned normally, the message would stay empty and the comparison
    // below would fail.
    OleCallMethod(static_cast<IDispatch*>(list.get()), QStringLiteral("AddDialog"));
  } catch (const Exception& E) {
    added = E.Message();
  }
  EXPECT_EQ(added, QStringLiteral("Источник данных не подключен к TBrowser"));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace browser_editors_test
}  // namespace tavex

#include <QSqlQuery>

#include "platform/data/connection.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace browser_editors_test {

// The layout made from a dataset of the test server, and the item dialog
// offering that dataset's fields.
TEST(BrowserItemsFormOnServer, DefaultsComeFromTheDatasetAndItsFieldsAreOffered) {
  QSqlQuery q(tavex::testing::Database());
  // The column order differs from the alphabetical one, which lets the checks below tell the two
  // apart.
  ASSERT_TRUE(q.exec("CREATE TABLE editor_rows (name varchar(20), code int, note text)"));
  TADOConnection connection;
  connection.SetConnectionString(tavex::testing::AdoConnectionString());
  connection.Open();
  // Declared after the connection, so the table is destroyed first.
  TADOTable rows;
  rows.SetConnection(&connection);
  rows.SetTableName(QStringLiteral("editor_rows"));
  rows.Open();

  ui::ScriptedAnswers answers;
  TBrowserItems items;
  answers.AnswerDialog([&](QDialog& dialog) {
    TBrowserItemsForm& form = ItemsForm(dialog);
    EXPECT_TRUE(form.BrowserMakeDefault->isEnabled());
    form.BrowserMakeDefault->trigger();
    // One separator and three fields.
    EXPECT_EQ(form.BrowserItems().Count(), 4);
    EXPECT_EQ(form.ListItems->topLevelItem(0)->text(0), QStringLiteral("Основные атрибуты"));
    // Defaults keep the table's order: the separator is row 0, name is row 1 and code is row 2.
    EXPECT_EQ(form.ListItems->topLevelItem(2)->text(1), QStringLiteral("code"));
    form.BrowserItemAdd->trigger();
    EXPECT_EQ(form.BrowserItems().Count(), 5);
    // The added item goes to the end, index 4, and becomes the selected one.
    EXPECT_EQ(form.SelectedItem(), 4);
    return ui::mrOk;
  });
  answers.AnswerDialog([](QDialog& dialog) {
    auto& item = dynamic_cast<TBrowserItemForm&>(dialog);
    QStringList offered;
    for (int i = 0; i < item.ComboFieldName->count(); ++i) offered << item.ComboFieldName->itemText(i);
    // The offered fields are sorted by name, unlike the default rows, so index 1 below means
    // "name".
    EXPECT_EQ(offered, (QStringList{"code", "name", "note"}));
    item.ComboFieldName->setCurrentIndex(1);
    item.RadioViews[7]->setChecked(true);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItems(QStringLiteral("Строки"), items, &rows, nullptr, nullptr));
  ASSERT_EQ(items.Count(), 5);
  EXPECT_EQ(items.Items(4)->FieldName(), QStringLiteral("name"));
  // The view chosen with the radio button in the item dialog has come through both dialogs.
  EXPECT_EQ(items.Items(4)->FieldView(), fvMemo);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace browser_editors_test
}  // namespace tavex

namespace tavex {
namespace browser_editors_test {

TEST(BrowserItemForm, TheRadioPageShowsTheCurrentDocumentAndDatabaseAsNone) {
  ui::ScriptedAnswers answers;
  TLinkDocument d;
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetFieldView(fvRadioGroup);
  // The item names its own document and database explicitly, and the radio page treats that as not
  // set.
  item->SetRadioInterfaceID(d.Doc->Id());
  item->SetRadioDatabaseID(d.Database->Id());
  item->SetRadioDatasetID(d.Goods->ID());
  // The combo page gets the same document, to show that the two pages handle it differently.
  item->SetComboInterfaceID(d.Doc->Id());
  answers.AnswerDialog([&](QDialog& dialog) {
    auto& form = dynamic_cast<TBrowserItemForm&>(dialog);
    // Index -1 means no entry is chosen, although the item holds both IDs.
    EXPECT_EQ(form.RadioInterface->currentIndex(), -1);
    EXPECT_EQ(form.RadioDatabase->currentIndex(), -1);
    EXPECT_EQ(form.RadioDataset->currentText(), QStringLiteral("Товары"));
    EXPECT_TRUE(form.ComboInterface->currentText().endsWith(QStringLiteral(" (текущий интерфейс)")));
    // The radio entries come from a dataset here, so typing them by hand is off.
    EXPECT_FALSE(form.MemoRadioItems->isEnabled());
    Choose(form.RadioDataset, QStringLiteral("Строки"));
    return ui::mrOk;
  });
  EXPECT_TRUE(EditBrowserItemProperties(*item, nullptr, d.Orders, &d.List));
  // OK stores what the page showed: the explicit document and database become null and 0, while
  // the newly chosen dataset is kept.
  EXPECT_TRUE(item->RadioInterfaceID().IsNull());
  EXPECT_EQ(item->RadioDatabaseID(), 0);
  EXPECT_EQ(item->RadioDatasetID(), d.Lines->ID());
  // The combo page showed the document as the current one by name, so its ID is kept as it was.
  EXPECT_EQ(item->ComboInterfaceID(), d.Doc->Id());
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QLatin1Char('\n')).toStdString();
}

}  // namespace browser_editors_test
}  // namespace tavex
