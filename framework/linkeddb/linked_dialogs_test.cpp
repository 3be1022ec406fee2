#include "framework/linkeddb/linked_dialogs.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "platform/system/exception.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

QListWidget* List(QDialog& d) { return d.findChild<QListWidget*>(QStringLiteral("ListView")); }
QTabBar* Tabs(QDialog& d) { return d.findChild<QTabBar*>(QStringLiteral("TabControl")); }

TEST(DatabaseItemSelect, OnlyDescriptionsWithNamesGetTabs) {
  const QStringList none, tables{QStringLiteral("Опоры"), QStringLiteral("Линии"), QStringLiteral("Подстанции")};
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    EXPECT_EQ(Tabs(d)->count(), 1);
    EXPECT_EQ(Tabs(d)->tabText(0), QStringLiteral("Таблицы"));
    QListWidget* list = List(d);
    EXPECT_EQ(list->count(), 3);
    EXPECT_FALSE(list->item(0)->icon().isNull()) << "entries carry the tab's image";
    auto* help = d.findChild<QPushButton*>(QStringLiteral("HelpLink"));
    EXPECT_NE(help, nullptr);
    if (help) EXPECT_EQ(help->property("HelpTopic").toString(), QStringLiteral("Chapter18-3.htm#pic-18-10"));
    list->item(2)->setSelected(true);
    list->item(0)->setSelected(true);
    return ui::mrOk;
  });
  int32_t chosen = -1;
  QStringList selected{QStringLiteral("old")};
  ASSERT_TRUE(SelectDatabaseItems({NewDatabaseItems(QStringLiteral("A"), 1, none),
                                   NewDatabaseItems(QStringLiteral("B"), 2, none),
                                   NewDatabaseItems(QStringLiteral("Таблицы"), 345, tables),
                                   NewDatabaseItems(QStringLiteral("D"), 4, none)},
                                  chosen, selected));
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(selected, (QStringList{QStringLiteral("Опоры"), QStringLiteral("Подстанции")})) << "in list order";

  try {
    SelectDatabaseItems({NewDatabaseItems(QStringLiteral("A"), 1, none)}, chosen, selected);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("В базе данных нет доступных элементов"));
  }
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(DatabaseItemSelect, TabsDoubleClickAndEmptyConfirm) {
  const QStringList tables{QStringLiteral("T1"), QStringLiteral("T2")}, procs{QStringLiteral("P1")};
  ui::ScriptedAnswers answers;
  // Switching tabs replaces the list and drops the former selection; a
  // double click selects and confirms.
  answers.AnswerDialog([](QDialog& d) {
    List(d)->item(1)->setSelected(true);
    Tabs(d)->setCurrentIndex(1);
    EXPECT_EQ(List(d)->count(), 1);
    EXPECT_TRUE(List(d)->selectedItems().isEmpty());
    QListWidgetItem* item = List(d)->item(0);
    item->setSelected(true);
    emit List(d)->itemDoubleClicked(item);
    EXPECT_FALSE(d.isVisible()) << "closed by the double click";
    return ui::mrCancel;
  });
  int32_t chosen = -1;
  QStringList selected;
  ASSERT_TRUE(SelectDatabaseItems({NewDatabaseItems(QStringLiteral("Таблицы"), 1, tables),
                                   NewDatabaseItems(QStringLiteral("Процедуры"), 2, procs)},
                                  chosen, selected));
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(selected, QStringList{QStringLiteral("P1")});
  // Confirming with nothing selected: true and nothing chosen.
  answers.AnswerDialog(ui::mrOk);
  selected = QStringList{QStringLiteral("old")};
  ASSERT_TRUE(SelectDatabaseItems({NewDatabaseItems(QStringLiteral("Таблицы"), 1, tables)}, chosen, selected));
  EXPECT_TRUE(selected.isEmpty());
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(SelectDatabaseItems({NewDatabaseItems(QStringLiteral("Таблицы"), 1, tables)}, chosen, selected));
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(DatabaseLogin, CancelKeepsTheUserName) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    auto* database = d.findChild<QLineEdit*>(QStringLiteral("EditDatabase"));
    EXPECT_EQ(database->text(), QStringLiteral("Сеть"));
    EXPECT_FALSE(database->isEnabled());
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->echoMode(), QLineEdit::Password);
    d.findChild<QLineEdit*>(QStringLiteral("EditUserName"))->setText(QStringLiteral("other"));
    return ui::mrCancel;
  });
  QString user = QStringLiteral("ivanov"), password = QStringLiteral("keep");
  EXPECT_FALSE(DatabaseLoginDialog(QStringLiteral("Сеть"), user, password));
  EXPECT_EQ(user, QStringLiteral("ivanov"));
  EXPECT_EQ(password, QStringLiteral("keep"));
  answers.AnswerDialog([](QDialog& d) {
    EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->text().isEmpty());
    d.findChild<QLineEdit*>(QStringLiteral("EditUserName"))->setText(QStringLiteral("petrov"));
    d.findChild<QLineEdit*>(QStringLiteral("EditPassword"))->setText(QStringLiteral("s3"));
    return ui::mrOk;
  });
  EXPECT_TRUE(DatabaseLoginDialog(QStringLiteral("Сеть"), user, password));
  EXPECT_EQ(user, QStringLiteral("petrov"));
  EXPECT_EQ(password, QStringLiteral("s3"));
}

}  // namespace
}  // namespace tavex
