// The window over the rows an earlier version left without the records
// they need: on a database holding such rows as the update leaves them (the
// key NOT VALID for them), each row is named, its object opened, moved
// under a line and deleted through the program's own paths, a row of a gone
// object deleted, and the row leaves the list once the database no longer
// holds it. Objects whose owners close a circle are listed and moved out
// of it; rows of present objects are named by them; an action reads again
// only the rows it acted on.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include <QLabel>
#include <QPlainTextEdit>
#include <QMap>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTreeWidget>

#include "db/module/work_module.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/connection.h"
#include "platform/registry/registry.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "plugin/core/test_support_services.h"
#include "testing/catalogue_fixture.h"
#include "testing/several_users.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/catalogue/dangling_rows_form.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/select_object_type_form.h"

namespace tavex {
namespace {

// Two users mend one circle of an earlier version at once, round after
// round ("pairs": the circles' two objects, "net": the owner to move to):
// the first moves its object out of the circle; the second moves the other
// one out too, or deletes it ("second": "move" or "delete").
TAVEX_USER_CLIENT(MendOneCircleAtOnce) {
  const int net = Client.Argument(QStringLiteral("net")).toInt();
  const bool deletes = Client.Index() == 1 && Client.Argument(QStringLiteral("second")) == QStringLiteral("delete");
  for (const QString& pair : Client.Argument(QStringLiteral("pairs")).split(u';')) {
    const int id = pair.split(u',').value(Client.Index()).toInt();
    ComPtr<IPowerObject> object = Client.Info().ObjectByID(id);
    if (!deletes) object->SetOwnerID(net);
    Client.Barrier();
    Client.Outcome([&] {
      if (deletes) {
        Client.Info().DeleteObject(id, true);
        return QStringLiteral("deleted");
      }
      if (object->OwnerID() != net) throw Exception(QStringLiteral("владелец не установлен"));
      object->Post();
      return QStringLiteral("moved");
    });
    Client.Barrier();
  }
}

class DanglingRowsFormTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    if (HasFatalFailure()) return;
    Exec(QStringLiteral("DELETE FROM Неисправность"));
    BuildNetwork();
    // What an earlier version let users store: two supports under a line
    // deleted since, and a defect of an object deleted since.
    LeaveDangling(QStringLiteral("объект"), QStringLiteral("код_объекта_владельца"), [] {
      Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, "
                          "Порядковый_номер, Наименование) VALUES (9001, 31, 9999, 5, 'Опора-сирота'), "
                          "(9002, 31, 9999, 6, 'Опора-сирота 2')"));
      Exec(QStringLiteral("INSERT INTO Опора (Код_опоры) VALUES (9001), (9002)"));
    });
    LeaveDangling(QStringLiteral("неисправность"), QStringLiteral("код_объекта"), [] {
      Exec(QStringLiteral("INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (9101, 8888)"));
    });
    UseServices([] { InstallCatalogueServices(); }, [] { UninstallCatalogueServices(); });
  }

  // Stores rows breaking the key of Table.Column with the key dropped, then
  // puts the key back NOT VALID, as the update leaves it.
  static void LeaveDangling(const QString& Table, const QString& Column, const std::function<void()>& Store) {
    const QString key = Text(QStringLiteral(
        "SELECT conname || '|' || pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_attribute a ON "
        "a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND c.conrelid = '%1'::regclass "
        "AND a.attname = '%2'")
                                 .arg(Table, Column));
    ASSERT_TRUE(key.contains(u'|')) << Table.toStdString() << "." << Column.toStdString();
    const QString name = key.section(u'|', 0, 0), definition = key.section(u'|', 1);
    Exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(Table, name));
    Store();
    Exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" %3 NOT VALID").arg(Table, name, definition));
  }

  // A row of the line's owner history naming a former owner (7777) that is
  // gone.
  void LeaveHistoryOfTheLineWithAGoneFormerOwner() {
    LeaveDangling(QStringLiteral("история_изменения_владельца"), QStringLiteral("код_бывшего_владельца"), [&] {
      Exec(QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта, Дата_изменения, Код_бывшего_владельца) "
                          "VALUES (%1, now(), 7777)")
               .arg(Line));
    });
  }
  static QTreeWidgetItem* RowOf(TDanglingRowsForm& Form, const QString& Key) {
    for (int i = 0; i < Form.RowCount(); ++i)
      if (Form.Rows()->topLevelItem(i)->text(2) == Key) return Form.Rows()->topLevelItem(i);
    return nullptr;
  }
  static QStringList Keys(TDanglingRowsForm& Form) {
    QStringList keys;
    for (int i = 0; i < Form.RowCount(); ++i) keys << Form.Rows()->topLevelItem(i)->text(2);
    return keys;
  }
  // "Открыть..." on the current row: the object the catalogue window opened
  // on (0: none), closed by the user.
  static int OpenedInCatalogue(TDanglingRowsForm& Form) {
    ui::ScriptedAnswers answers;
    int opened = 0;
    answers.AnswerDialog([&](QDialog& d) {
      if (auto* catalogue = dynamic_cast<TObjectDataForm*>(&d); catalogue && !catalogue->RootObjects().isEmpty())
        opened = catalogue->RootObjects().first()->ID();
      return ui::mrCancel;
    });
    Form.OpenButton()->click();
    return opened;
  }
  // Answers the object selector with the fixture network.
  static ui::ScriptedAnswers::TDialogHandler ChooseTheNet() {
    return [](QDialog& d) {
      auto& f = dynamic_cast<TSelectObjectTypeForm&>(d);
      const auto nets = f.TreeView()->findItems(QStringLiteral("Сеть"), Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_FALSE(nets.isEmpty());
      if (nets.isEmpty()) return ui::mrCancel;
      f.TreeView()->setCurrentItem(nets.first());
      return ui::mrOk;
    };
  }
  // Answers the object selector with the line of the fixture network.
  static ui::ScriptedAnswers::TDialogHandler ChooseTheLine() {
    return [](QDialog& d) {
      auto& f = dynamic_cast<TSelectObjectTypeForm&>(d);
      const auto nets = f.TreeView()->findItems(QStringLiteral("Сеть"), Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_FALSE(nets.isEmpty());
      if (nets.isEmpty()) return ui::mrCancel;
      f.ExpandNode(nets.first());
      const auto lines = f.TreeView()->findItems(QStringLiteral("ВЛ-1"), Qt::MatchExactly | Qt::MatchRecursive);
      EXPECT_FALSE(lines.isEmpty());
      if (lines.isEmpty()) return ui::mrCancel;
      f.TreeView()->setCurrentItem(lines.first());
      return ui::mrOk;
    };
  }

  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(DanglingRowsFormTest, EachRowIsNamedAndItsObjectIsOpenedMovedAndDeletedThere) {
  // A sub-work, under a work deleted since, of an object below the second
  // orphan: it leaves with the orphan's delete, a row of another key and
  // another object.
  Row(31, 9002, QStringLiteral("Опора под сиротой"), 1);
  const int below = Scalar(QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_объекта_владельца = 9002"));
  LeaveDangling(QStringLiteral("работа"), QStringLiteral("код_работы_владельца"), [&] {
    Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (9302, %1, 9998)")
             .arg(below));
  });
  const QString work = QString::number(below);
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  EXPECT_EQ(Keys(form), (QStringList{"9101", "9001", "9002", work}));
  QTreeWidgetItem* orphan = RowOf(form, QStringLiteral("9001"));
  ASSERT_TRUE(orphan);
  EXPECT_EQ(orphan->text(0), QStringLiteral("Опора"));
  EXPECT_EQ(orphan->text(1), QStringLiteral("Опора-сирота"));
  EXPECT_EQ(orphan->text(3), QStringLiteral("его владелец (код 9999) удалён"));
  const QString text = form.Text()->toPlainText();
  EXPECT_TRUE(form.Text()->isReadOnly());
  EXPECT_TRUE(text.contains(QStringLiteral("  опора «Опора-сирота» (код 9001): его владелец (код 9999) удалён")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("строка таблицы «Неисправность» (код 9101): в поле «Код_объекта» код 8888")))
      << text.toStdString();

  // A defect of an object that is gone: listed, nothing to open or move,
  // the row itself deleted (below).
  form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("9101")));
  EXPECT_EQ(form.Rows()->currentItem()->text(0), QStringLiteral("Строка таблицы «Неисправность»"));
  EXPECT_EQ(form.Rows()->currentItem()->text(3),
            QStringLiteral("объекта (код 8888), к которому относится строка, в базе данных нет"));
  EXPECT_FALSE(form.OpenButton()->isEnabled());
  EXPECT_FALSE(form.MoveButton()->isEnabled());
  EXPECT_TRUE(form.DeleteButton()->isEnabled());

  // "Открыть...": the catalogue window on the object.
  form.Rows()->setCurrentItem(orphan);
  ASSERT_TRUE(form.OpenButton()->isEnabled());
  EXPECT_EQ(OpenedInCatalogue(form), 9001);
  EXPECT_EQ(form.RowCount(), 4) << "opened and closed, nothing mended";
  ui::ScriptedAnswers answers;

  // "Переместить...": under the line the user picks, as the card moves it.
  orphan = RowOf(form, QStringLiteral("9001"));
  ASSERT_TRUE(orphan);
  form.Rows()->setCurrentItem(orphan);
  ASSERT_TRUE(form.MoveButton()->isEnabled());
  answers.AnswerDialog(ChooseTheLine()).Answer(ui::mrYes);
  form.MoveButton()->click();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("«Опора-сирота» (код 9001) в «ВЛ-1»"))) << answers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = 9001")), Line);
  // The history names no former owner: that one is gone.
  EXPECT_EQ(Text(QStringLiteral("SELECT coalesce(Код_бывшего_владельца, -1)::text FROM История_изменения_владельца "
                                "WHERE Код_объекта = 9001")),
            "-1");
  EXPECT_EQ(Keys(form), (QStringList{"9101", "9002", work}));

  // "Удалить": the program's delete, with its question; "no" keeps the row.
  form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("9002")));
  ASSERT_TRUE(form.DeleteButton()->isEnabled());
  bool confirm = false;
  int asked = 0;
  Dictionaries->OnConfirmDeletion = [&](IUnknown*) {
    ++asked;
    return confirm;
  };
  form.DeleteButton()->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Keys(form), (QStringList{"9101", "9002", work}));
  confirm = true;
  form.DeleteButton()->click();
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = 9002")), 0);
  EXPECT_EQ(Keys(form), QStringList{"9101"});
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  // The hint speaks of the selected row; with the list empty it is gone.
  auto* hint = form.findChild<QLabel*>(QStringLiteral("HintLabel"));
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->isHidden());
  // The defect of a gone object: deleted here after a question, "no" keeping it.
  form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("9101")));
  answers.Answer(ui::mrNo).Answer(ui::mrYes);
  form.DeleteButton()->click();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Удалить строку таблицы «Неисправность» (код 9101)?")))
      << answers.LastText().toStdString();
  EXPECT_EQ(Keys(form), QStringList{"9101"});
  form.DeleteButton()->click();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_неисправности = 9101")), 0);
  EXPECT_EQ(form.RowCount(), 0);
  EXPECT_TRUE(hint->isHidden());
  ASSERT_TRUE(form.Reread());
  EXPECT_EQ(form.RowCount(), 0);
  // The owner's key holds every row now, and the reading validated it.
  EXPECT_EQ(Text(QStringLiteral("SELECT convalidated::text FROM pg_constraint c JOIN pg_attribute a ON a.attrelid = "
                                "c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND c.conrelid = "
                                "'объект'::regclass AND a.attname = 'код_объекта_владельца'")),
            "true");
}

// Two substations moved under each other by an earlier version, with a
// section below: listed (no root reaches them) and moved out of the circle
// under the net, which mends the whole circle. A relay row of a device and
// a sub-work of a line, both present, are named by their objects (ten
// devices would be ten named rows), the dictionary by its caption, and
// offer the object's card, not its deletion. An action reads again only
// its rows: a row stored meanwhile appears only with "Обновить".
TEST_F(DanglingRowsFormTest, CirclesAndRowsOfPresentObjectsAreNamedAndMendedThere) {
  const int a = Row(11, Net, QStringLiteral("ПС-А"), 7), b = Row(11, a, QStringLiteral("ПС-Б"), 1);
  Row(54, b, QStringLiteral("Секция Б"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(b).arg(a));
  const int device = Row(89, Section, QStringLiteral("МТЗ-1"), 1);
  Exec(QStringLiteral("INSERT INTO УРЗА (Код_УРЗА) VALUES (%1) ON CONFLICT DO NOTHING").arg(device));
  LeaveDangling(QStringLiteral("урза_типы_допреле"), QStringLiteral("код_типа_допреле"), [&] {
    Exec(QStringLiteral("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) VALUES (%1, 4242, 1)")
             .arg(device));
  });
  LeaveDangling(QStringLiteral("работа"), QStringLiteral("код_работы_владельца"), [&] {
    Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (9301, %1, 9999)")
             .arg(Line));
  });
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  QTreeWidgetItem* relay = RowOf(form, QString::number(device));
  ASSERT_TRUE(relay) << Keys(form).join(u',').toStdString();
  EXPECT_EQ(relay->text(1), QStringLiteral("МТЗ-1"));
  EXPECT_EQ(relay->text(3), QStringLiteral("записи (код 4242) в справочнике «Типы реле» нет"));
  form.Rows()->setCurrentItem(relay);
  EXPECT_TRUE(form.OpenButton()->isEnabled());
  EXPECT_FALSE(form.MoveButton()->isEnabled());
  EXPECT_FALSE(form.DeleteButton()->isEnabled());
  auto* hint = form.findChild<QLabel*>(QStringLiteral("HintLabel"));
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->text().contains(QStringLiteral("«МТЗ-1»"))) << hint->text().toStdString();
  QTreeWidgetItem* work = RowOf(form, QString::number(Line));
  ASSERT_TRUE(work);
  EXPECT_EQ(work->text(1), QStringLiteral("ВЛ-1"));
  EXPECT_EQ(work->text(3), QStringLiteral("записи-владельца (код 9999) в базе данных нет"));
  EXPECT_TRUE(form.Text()->toPlainText().contains(QStringLiteral("«ВЛ-1» (код %1), строка таблицы «Работа» (код 9301)").arg(Line)))
      << form.Text()->toPlainText().toStdString();

  QTreeWidgetItem* circle = RowOf(form, QString::number(a));
  ASSERT_TRUE(circle);
  ASSERT_TRUE(RowOf(form, QString::number(b)));
  EXPECT_EQ(circle->text(1), QStringLiteral("ПС-А"));
  EXPECT_TRUE(circle->text(3).contains(QStringLiteral("«ПС-А» (код %1) → ").arg(a))) << circle->text(3).toStdString();
  EXPECT_TRUE(circle->text(3).contains(QStringLiteral("под кругом ещё 1 объект"))) << circle->text(3).toStdString();
  EXPECT_TRUE(form.Text()->toPlainText().contains(QStringLiteral("владельцы замкнуты в круг")));
  form.Rows()->setCurrentItem(circle);
  EXPECT_TRUE(form.MoveButton()->isEnabled());
  EXPECT_TRUE(form.OpenButton()->isEnabled());
  EXPECT_FALSE(form.DeleteButton()->isEnabled()) << "a circle's delete would walk round it";
  // Opened in the catalogue, though no tree from the root holds it.
  EXPECT_EQ(OpenedInCatalogue(form), a);
  EXPECT_TRUE(RowOf(form, QString::number(a)));

  // Stored meanwhile: not read by an action, only by "Обновить".
  LeaveDangling(QStringLiteral("неисправность"), QStringLiteral("код_объекта"), [] {
    Exec(QStringLiteral("INSERT INTO Неисправность (Код_неисправности, Код_объекта) VALUES (9102, 8888)"));
  });
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ChooseTheNet()).Answer(ui::mrYes);
  form.MoveButton()->click();
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(a)), Net);
  EXPECT_FALSE(RowOf(form, QString::number(a)));
  EXPECT_FALSE(RowOf(form, QString::number(b))) << "the whole circle is mended";
  EXPECT_TRUE(RowOf(form, QString::number(device)));
  EXPECT_FALSE(RowOf(form, QStringLiteral("9102")));
  EXPECT_FALSE(form.Text()->toPlainText().contains(QStringLiteral("замкнуты в круг")));
  form.findChild<QPushButton*>(QStringLiteral("RefreshButton"))->click();
  EXPECT_TRUE(RowOf(form, QStringLiteral("9102")));
}

// A move the user cancels in the chooser, or refuses to confirm, writes nothing.
TEST_F(DanglingRowsFormTest, AMoveCancelledOrNotConfirmedLeavesTheRow) {
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  ui::ScriptedAnswers answers;
  answers.AnswerDialog(ui::mrCancel).AnswerDialog(ChooseTheLine()).Answer(ui::mrNo);
  for (int i = 0; i < 2; ++i) {
    form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("9001")));
    form.MoveButton()->click();
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = 9001")), 9999);
  EXPECT_EQ(Keys(form), (QStringList{"9101", "9001", "9002"}));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// The command reads the rows again each time and shows the same window;
// with nothing left it says so. The program's update opens the window too.
TEST_F(DanglingRowsFormTest, TheCommandReadsTheRowsAgainAndSaysWhenNoneIsLeft) {
  ui::ScriptedAnswers answers;
  QStringList shown;
  answers.AnswerDialog([&](QDialog& d) {
    auto* form = dynamic_cast<TDanglingRowsForm*>(&d);
    EXPECT_TRUE(form);
    if (form) shown = Keys(*form);
    return ui::mrCancel;
  });
  CatalogueWindows().ShowRowsLeftByTheUpdate();
  EXPECT_EQ(shown, (QStringList{"9101", "9001", "9002"}));

  Exec(QStringLiteral("DELETE FROM Неисправность WHERE Код_неисправности = 9101"));
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта IN (9001, 9002)"));
  answers.Answer(ui::mrOk);
  CatalogueWindows().ShowRowsLeftByTheUpdate();
  EXPECT_EQ(answers.LastText(), QStringLiteral("Строк без нужных записей в базе данных нет."));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// Circles of one object owning itself, of two with a deep subtree and a
// row of a present object below, and of three: each named once, by the
// update's text and by the window. A move of a circle's object under an
// object of its own circle or of its subtree is refused in the user's words
// and writes nothing; one out of the circle mends it and nothing else.
TEST_F(DanglingRowsFormTest, CirclesOfOneTwoAndThreeAreNamedOnceAndAMoveIntoThemIsRefused) {
  const int self = Row(11, Net, QStringLiteral("ПС-сама"), 7);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %1").arg(self));
  const int a = Row(11, Net, QStringLiteral("ПС-А"), 8), b = Row(11, a, QStringLiteral("ПС-Б"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(b).arg(a));
  int deep = b;
  for (int i = 0; i < 30; ++i) deep = Row(31, deep, QStringLiteral("Опора %1").arg(i), 1);
  LeaveDangling(QStringLiteral("работа"), QStringLiteral("код_работы_владельца"), [&] {
    Exec(QStringLiteral("INSERT INTO Работа (Код_работы, Код_объекта, Код_работы_владельца) VALUES (9303, %1, 9999)")
             .arg(deep));
  });
  const int x = Row(11, Net, QStringLiteral("ПС-X"), 9), y = Row(11, x, QStringLiteral("ПС-Y"), 1),
            z = Row(11, y, QStringLiteral("ПС-Z"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(z).arg(x));

  QSqlDatabase db = DBWorkModule->ADOConnection()->Database();
  const QList<TOwnerCycle> cycles = ObjectsInOwnerCycles(db);
  ASSERT_EQ(cycles.size(), 3) << OwnerCyclesText(cycles).join(u'\n').toStdString();
  QMap<int, int> sizes, under;
  for (const TOwnerCycle& c : cycles) {
    sizes[c.Objects.first().ID] = int(c.Objects.size());
    under[c.Objects.first().ID] = c.Under;
  }
  EXPECT_EQ(sizes, (QMap<int, int>{{self, 1}, {a, 2}, {x, 3}}));
  EXPECT_EQ(under.value(a), 30);
  EXPECT_EQ(under.value(self), 0);
  const QStringList text = OwnerCyclesText(cycles);
  EXPECT_EQ(text.size(), 4) << "a line a circle and one of advice";
  EXPECT_TRUE(text.contains(QStringLiteral("объекты, чьи владельцы замкнуты в круг (каждый во владении следующего): "
                                           "подстанция «ПС-сама» (код %1) → подстанция «ПС-сама» (код %1)")
                                .arg(self)))
      << text.join(u'\n').toStdString();
  // Fewer circles than there are: the text says how many more.
  int count = 0;
  const QList<TOwnerCycle> first = ObjectsInOwnerCycles(db, 2, &count);
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(count, 3);
  // The first by their smallest keys, though a smaller key hangs below the last.
  const int low = Scalar(QStringLiteral("SELECT min(Код_объекта) - 1 FROM Объект"));
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                      "VALUES (%1, 31, %2, 'Опора под кругом X')")
           .arg(low)
           .arg(z));
  const QList<TOwnerCycle> firstTwo = ObjectsInOwnerCycles(db, 2);
  ASSERT_EQ(firstTwo.size(), 2);
  EXPECT_EQ(firstTwo[0].Objects.first().ID, self);
  EXPECT_EQ(firstTwo[1].Objects.first().ID, a);
  Exec(QStringLiteral("DELETE FROM Объект WHERE Код_объекта = %1").arg(low));
  EXPECT_TRUE(OwnerCyclesText(first, count).contains(QStringLiteral("и ещё 1 круг")))
      << OwnerCyclesText(first, count).join(u'\n').toStdString();

  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  for (const int id : {self, a, b, x, y, z}) EXPECT_TRUE(RowOf(form, QString::number(id))) << id;
  // The sub-work below the circle: named by its present object, opened there.
  QTreeWidgetItem* work = RowOf(form, QString::number(deep));
  ASSERT_TRUE(work);
  form.Rows()->setCurrentItem(work);
  EXPECT_TRUE(form.OpenButton()->isEnabled());
  EXPECT_FALSE(form.DeleteButton()->isEnabled());

  // Under its own circle or its own subtree: refused, in the user's words.
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  ui::ScriptedAnswers answers;
  for (const auto& [moved, owner] : std::vector<std::pair<int, int>>{{b, deep}, {a, deep}, {x, y}, {y, z}}) {
    ComPtr<IPowerObject> object = pis->ObjectByID(moved);
    ASSERT_TRUE(object);
    const int before = object->OwnerID();
    answers.Answer(ui::mrOk);
    object->SetOwnerID(owner);
    EXPECT_EQ(object->OwnerID(), before) << moved << " under " << owner;
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("являющийся его потомком")))
        << moved << " under " << owner << ": " << answers.LastText().toStdString();
  }
  EXPECT_EQ(ObjectsInOwnerCycles(db).size(), 3);

  // Out of the circle of three: it alone is mended.
  answers.AnswerDialog(ChooseTheNet()).Answer(ui::mrYes);
  form.Rows()->setCurrentItem(RowOf(form, QString::number(y)));
  form.MoveButton()->click();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(y)), Net);
  for (const int id : {x, y, z}) EXPECT_FALSE(RowOf(form, QString::number(id))) << id;
  for (const int id : {self, a, b}) EXPECT_TRUE(RowOf(form, QString::number(id))) << id;
  EXPECT_EQ(ObjectsInOwnerCycles(db).size(), 2);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// Rows of a gone object in a table without a key of its own (the owner
// history): the list shows each, and the delete of one takes every row of
// that object the key names; its question says how many. A row of a present
// object naming the same gone key stays.
TEST_F(DanglingRowsFormTest, TheDeleteOfAGoneObjectsRowsSaysHowManyItTakesAndKeepsPresentOnes) {
  LeaveDangling(QStringLiteral("история_изменения_владельца"), QStringLiteral("код_объекта"), [] {
    Exec(QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта, Дата_изменения) VALUES "
                        "(7777, now()), (7777, now() - interval '1 day'), (7777, now() - interval '2 day')"));
  });
  LeaveHistoryOfTheLineWithAGoneFormerOwner();
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  EXPECT_EQ(Keys(form).count(QStringLiteral("7777")), 3) << Keys(form).join(u',').toStdString();
  form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("7777")));
  ASSERT_TRUE(form.DeleteButton()->isEnabled());
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  form.DeleteButton()->click();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("3 строки"))) << answers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = 7777")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1").arg(Line)), 1);
  EXPECT_EQ(Keys(form).count(QStringLiteral("7777")), 0);
  EXPECT_TRUE(RowOf(form, QString::number(Line)));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// A span whose support is gone, a support whose line is gone, and a support
// whose kind was deleted from its dictionary: the row is the present
// object's own, and what it lacks is named by the field its card shows for
// that column ("Опора 1", "Размещение в дереве", "Тип опоры"), the
// dictionary by its caption. A column the card does not show (a support's
// second line) keeps its name as the schema spells it, and so does every
// key's heading in the text.
TEST_F(DanglingRowsFormTest, ARowsFieldIsNamedByTheCaptionItsCardShowsForIt) {
  const int span = Row(42, Line, QStringLiteral("Пролёт 1"), 3);
  Exec(QStringLiteral("INSERT INTO Пролет (Код_пролета) VALUES (%1) ON CONFLICT DO NOTHING").arg(span));
  LeaveDangling(QStringLiteral("пролет"), QStringLiteral("код_опоры_1"), [&] {
    Exec(QStringLiteral("UPDATE Пролет SET Код_опоры_1 = 7777 WHERE Код_пролета = %1").arg(span));
  });
  const struct {
    const char* Column;
    const char* Missing;
    const char* Expected;
  } supports[] = {
      {"код_линии_1", "7771", "в поле «Размещение в дереве» объект (код 7771), которого в базе данных нет"},
      {"код_вида_опоры", "4343", "в поле «Тип опоры» запись (код 4343), которой в справочнике «Виды опор» нет"},
      {"код_линии_2", "7772", "в поле «Код_линии_2» объект (код 7772), которого в базе данных нет"},
  };
  QMap<QString, int> support;
  int number = 10;
  for (const auto& c : supports) {
    const QString column = QString::fromUtf8(c.Column);
    const int id = Row(31, Line, QStringLiteral("Опора %1").arg(column), number++);
    support[column] = id;
    Exec(QStringLiteral("INSERT INTO Опора (Код_опоры) VALUES (%1) ON CONFLICT DO NOTHING").arg(id));
    LeaveDangling(QStringLiteral("опора"), column, [&] {
      Exec(QStringLiteral("UPDATE Опора SET %1 = %2 WHERE Код_опоры = %3")
               .arg(column, QString::fromUtf8(c.Missing))
               .arg(id));
    });
  }
  // The support card the captions are read from is built unshown: the
  // page the user last had open on it stays stored.
  TRegIniFile(CardFormsKey()).WriteString(QStringLiteral("TSupportFrm"), QStringLiteral("ActivePageIndex"),
                                          QStringLiteral("2"));
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  EXPECT_EQ(TRegIniFile(CardFormsKey()).ReadString(QStringLiteral("TSupportFrm"), QStringLiteral("ActivePageIndex"),
                                                   QString()),
            QStringLiteral("2"));
  QTreeWidgetItem* row = RowOf(form, QString::number(span));
  ASSERT_TRUE(row) << Keys(form).join(u',').toStdString();
  EXPECT_EQ(row->text(1), QStringLiteral("Пролёт 1"));
  EXPECT_EQ(row->text(3), QStringLiteral("в поле «Опора 1» объект (код 7777), которого в базе данных нет"));
  EXPECT_TRUE(row->toolTip(3).contains(QStringLiteral("в поле «Опора 1» код 7777, такой строки в таблице «Объект» нет")))
      << row->toolTip(3).toStdString();
  const QString text = form.Text()->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("«Пролёт 1» (код %1): в поле «Опора 1» код 7777").arg(span)))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("строк таблицы «Пролет», чьё поле «Код_опоры_1» ссылается")))
      << text.toStdString();
  form.Rows()->setCurrentItem(row);
  EXPECT_TRUE(form.OpenButton()->isEnabled());
  for (const auto& c : supports) {
    QTreeWidgetItem* item = RowOf(form, QString::number(support.value(QString::fromUtf8(c.Column))));
    ASSERT_TRUE(item) << c.Column << ": " << Keys(form).join(u',').toStdString();
    EXPECT_EQ(item->text(0), QStringLiteral("Опора"));
    EXPECT_EQ(item->text(3), QString::fromUtf8(c.Expected)) << c.Column;
  }
  EXPECT_TRUE(text.contains(QStringLiteral("в поле «Код_линии_2» код 7772, такой строки в таблице «Объект» нет")))
      << text.toStdString();
}

// The delete of a gone object's row while another user's transaction
// gives the row a present object: the delete waits for it and then takes
// nothing, and the row, mended, leaves the list.
TEST_F(DanglingRowsFormTest, ADeleteCrossingAnotherUsersMendTakesNothing) {
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  form.Rows()->setCurrentItem(RowOf(form, QStringLiteral("9101")));
  ASSERT_TRUE(form.DeleteButton()->isEnabled());
  const QString main = DBWorkModule->ADOConnection()->Database().connectionName();
  std::promise<void> held;
  std::atomic<bool> waited{false};
  std::thread other([&] {
    {
      QSqlDatabase db = QSqlDatabase::cloneDatabase(main, QStringLiteral("other_user"));
      if (db.open() && db.transaction()) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("UPDATE Неисправность SET Код_объекта = %1 WHERE Код_неисправности = 9101").arg(Line));
        held.set_value();
        // Until the delete waits for this row.
        for (int i = 0; i < 200 && !waited; ++i) {
          QSqlQuery w(db);
          w.exec(QStringLiteral("SELECT count(*) FROM pg_locks WHERE NOT granted"));
          waited = w.next() && w.value(0).toInt() > 0;
          if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        db.commit();
      } else {
        held.set_value();
      }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_user"));
  });
  held.get_future().wait();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  form.DeleteButton()->click();
  other.join();
  EXPECT_TRUE(waited) << "the delete waited for the other user's row";
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Неисправность WHERE Код_неисправности = 9101")), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта FROM Неисправность WHERE Код_неисправности = 9101")), Line);
  EXPECT_FALSE(RowOf(form, QStringLiteral("9101")));
}

// A circle's object opened and deleted in the catalogue (its delete takes
// the whole circle with it): the circle leaves the list, and no "Переместить..."
// is offered on objects that are gone.
TEST_F(DanglingRowsFormTest, ACircleDeletedInTheCatalogueLeavesTheList) {
  const int a = Row(11, Net, QStringLiteral("ПС-А"), 7), b = Row(11, a, QStringLiteral("ПС-Б"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(b).arg(a));
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  form.Rows()->setCurrentItem(RowOf(form, QString::number(a)));
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([&](QDialog&) {
    // The user deletes it there.
    CatalogueInfoSystem()->DeleteObject(a, true);
    return ui::mrCancel;
  });
  form.OpenButton()->click();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта IN (%1, %2)").arg(a).arg(b)), 0);
  EXPECT_FALSE(RowOf(form, QString::number(a)));
  EXPECT_FALSE(RowOf(form, QString::number(b)));
  EXPECT_FALSE(form.Text()->toPlainText().contains(QStringLiteral("замкнуты в круг")));

  // A circle's support deleted for a row of its own (its line gone): the
  // circle goes with it, and leaves the list too.
  const int c = Row(31, Line, QStringLiteral("Опора-В"), 8), d = Row(31, c, QStringLiteral("Опора-Г"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(d).arg(c));
  LeaveDangling(QStringLiteral("опора"), QStringLiteral("код_линии_1"), [&] {
    Exec(QStringLiteral("UPDATE Опора SET Код_линии_1 = 7777 WHERE Код_опоры = %1").arg(c));
  });
  ASSERT_TRUE(form.Reread());
  QTreeWidgetItem* own = RowOf(form, QString::number(c));
  ASSERT_TRUE(own);
  ASSERT_TRUE(own->data(0, Qt::UserRole + 2).toInt() >= 0) << "the row of its own, listed before its circle";
  form.Rows()->setCurrentItem(own);
  ASSERT_TRUE(form.DeleteButton()->isEnabled());
  Dictionaries->OnConfirmDeletion = [](IUnknown*) { return true; };
  form.DeleteButton()->click();
  Dictionaries->OnConfirmDeletion = nullptr;
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта IN (%1, %2)").arg(c).arg(d)), 0);
  EXPECT_FALSE(RowOf(form, QString::number(c)));
  EXPECT_FALSE(RowOf(form, QString::number(d)));
}

// A present object's owner history naming a former owner deleted since: no
// card shows or edits that row, so the window must offer its own way (the
// schema deletes such rows with the former owner).
// Deleted there, it takes that row alone and leaves the object.
TEST_F(DanglingRowsFormTest, AHistoryRowWithAGoneFormerOwnerCanBeMendedThere) {
  LeaveHistoryOfTheLineWithAGoneFormerOwner();
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  QTreeWidgetItem* row = RowOf(form, QString::number(Line));
  ASSERT_TRUE(row);
  form.Rows()->setCurrentItem(row);
  auto* hint = form.findChild<QLabel*>(QStringLiteral("HintLabel"));
  ASSERT_TRUE(hint);
  EXPECT_FALSE(hint->text().contains(QStringLiteral("в его карточке"))) << hint->text().toStdString();
  ASSERT_TRUE(form.DeleteButton()->isEnabled());
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrYes);
  form.DeleteButton()->click();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("7777"))) << answers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM История_изменения_владельца WHERE Код_бывшего_владельца = 7777")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(Line)), 1);
  EXPECT_FALSE(RowOf(form, QString::number(Line)));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// Two nets of an earlier version, moved under each other, whose schema had
// no table of nets: the objects load without their kind's row. The window
// names them and moves them out as any other.
TEST_F(DanglingRowsFormTest, ACircleOfNetsWithoutTheirKindsRowIsMovedOut) {
  const int a = Row(1000, 0, QStringLiteral("Сеть А"), 2), b = Row(1000, a, QStringLiteral("Сеть Б"), 1);
  Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(b).arg(a));
  Exec(QStringLiteral("DELETE FROM Сеть WHERE Код_сети IN (%1, %2)").arg(a).arg(b));
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  ASSERT_TRUE(RowOf(form, QString::number(a)));
  form.Rows()->setCurrentItem(RowOf(form, QString::number(a)));
  ASSERT_TRUE(form.MoveButton()->isEnabled());
  ui::ScriptedAnswers answers;
  // Opened: it cannot be, and that is what the user is told.
  answers.Answer(ui::mrOk);
  form.OpenButton()->click();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("без данных своего вида"))) << answers.LastText().toStdString();
  form.Rows()->setCurrentItem(RowOf(form, QString::number(a)));
  answers.AnswerDialog(ChooseTheNet()).Answer(ui::mrYes);
  form.MoveButton()->click();
  EXPECT_FALSE(answers.LastText().contains(QStringLiteral("уже нет"))) << answers.LastText().toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(a)), Net);
  EXPECT_FALSE(RowOf(form, QString::number(a)));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

// A table an earlier version made with a key of another type (fixed-length
// text) and a name in capitals: its dangling row is found again by its key
// after an action, and its delete takes it; the name the server folded is
// the one shown.
TEST_F(DanglingRowsFormTest, ARowKeyedByFixedLengthTextIsFoundAgainAndDeleted) {
  Exec(QStringLiteral("CREATE TABLE Старые_Записи (Шифр char(6) PRIMARY KEY, Код_объекта integer)"));
  Exec(QStringLiteral("INSERT INTO Старые_Записи VALUES ('АБ-12', 6666), ('АБ-13', %1)").arg(Line));
  Exec(QStringLiteral("ALTER TABLE Старые_Записи ADD FOREIGN KEY (Код_объекта) REFERENCES Объект (Код_объекта) NOT VALID"));
  struct TDrop {
    ~TDrop() { Exec(QStringLiteral("DROP TABLE Старые_Записи")); }
  } drop;
  QSqlDatabase db = DBWorkModule->ADOConnection()->Database();
  const QList<TDanglingReferences> all = DanglingReferences(db);
  const auto entry = std::find_if(all.begin(), all.end(),
                                  [](const TDanglingReferences& r) { return r.Table == QStringLiteral("старые_записи"); });
  ASSERT_NE(entry, all.end());
  ASSERT_EQ(entry->Rows.size(), 1);
  EXPECT_EQ(DanglingRowsLeft(db, *entry, entry->Rows).size(), 1) << "still dangling";
  EXPECT_EQ(DeleteDanglingRows(db, *entry, entry->Rows.first()), 1);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Старые_Записи")), 1);
  EXPECT_TRUE(DanglingRowsLeft(db, *entry, entry->Rows).isEmpty());
}

// Two users mend the same circle at once: both move an object of it out,
// or one moves while the other deletes the other object. No circle is left,
// nothing is lost but what was deleted, and each user is told what became
// of the step in its words.
TEST_F(DanglingRowsFormTest, TwoUsersMendingOneCircleAtOnceLeaveNoCircle) {
  constexpr int kRounds = 3;
  for (const QString second : {QStringLiteral("move"), QStringLiteral("delete")}) {
    QStringList pairs;
    std::vector<std::pair<int, int>> circles;
    for (int i = 0; i < kRounds; ++i) {
      const int a = Row(11, Net, QStringLiteral("ПС-А %1").arg(i), 10 + i), b = Row(11, a, QStringLiteral("ПС-Б %1").arg(i), 1);
      Row(54, b, QStringLiteral("Секция %1").arg(i), 1);
      Exec(QStringLiteral("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(b).arg(a));
      circles.emplace_back(a, b);
      pairs << QStringLiteral("%1,%2").arg(a).arg(b);
    }
    testing::TSeveralUsers users(QStringLiteral("MendOneCircleAtOnce"), 2);
    users.Argument(QStringLiteral("pairs"), pairs.join(u';'));
    users.Argument(QStringLiteral("net"), QString::number(Net));
    users.Argument(QStringLiteral("second"), second);
    const std::vector<testing::TUserOutcome> out = users.Run();
    ASSERT_EQ(out.size(), size_t(2 * kRounds)) << testing::DescribeOutcomes(out);
    EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Lost), 0) << testing::DescribeOutcomes(out);
    // A move after the delete finds its object gone; one crossing it waits
    // on the delete, which the server resolves: told, nothing written.
    for (const testing::TUserOutcome& o : out)
      if (o.Kind != testing::TUserOutcome::Saved)
        EXPECT_TRUE(o.Message.contains(QStringLiteral("он удалён, сохранить его нельзя")) ||
                    o.Message.contains(QStringLiteral("Ничего не записано; повторите сохранение")))
            << o.Message.toStdString();
    QSqlDatabase db = DBWorkModule->ADOConnection()->Database();
    EXPECT_TRUE(ObjectsInOwnerCycles(db).isEmpty()) << second.toStdString();
    for (const auto& [a, b] : circles)
      for (const int id : {a, b})
        if (Scalar(QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)) > 0)
          EXPECT_TRUE(ObjectReachesARoot(db, id)) << second.toStdString() << " " << id;
    if (second == QStringLiteral("move"))
      EXPECT_EQ(testing::CountOutcomes(out, testing::TUserOutcome::Saved), 2 * kRounds) << testing::DescribeOutcomes(out);
  }
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

// Rows an earlier version kept of records deleted since, under the keys
// that now hold them: a switch's telemetry code and a defect's cause. Each
// is listed and can be deleted there, which frees the code.
TEST_F(DanglingRowsFormTest, ATelemetryCodeAndACauseOfGoneRecordsAreListedAndDeleted) {
  LeaveDangling(QStringLiteral("коды_телеметрии"), QStringLiteral("код_телеобъекта"), [] {
    Exec(QStringLiteral("INSERT INTO Коды_телеметрии (Код_телеобъекта, Код_ММО) VALUES (7781, 781)"));
  });
  LeaveDangling(QStringLiteral("причина_неисправности"), QStringLiteral("код_неисправности"), [] {
    Exec(QStringLiteral("INSERT INTO Причина_неисправности (Код_причины_неисправности, Код_неисправности, "
                        "Код_типа_причины) VALUES (7782, 7783, 1)"));
  });
  TDanglingRowsForm form;
  ASSERT_TRUE(form.Reread());
  for (const char* key : {"7781", "7782"}) {
    QTreeWidgetItem* row = RowOf(form, QString::fromUtf8(key));
    ASSERT_TRUE(row) << key << ": " << Keys(form).join(u',').toStdString();
    form.Rows()->setCurrentItem(row);
    ASSERT_TRUE(form.DeleteButton()->isEnabled()) << key << ": " << row->text(3).toStdString();
    // Not the advice for a dictionary's row: nothing but this window shows it.
    const auto* hint = form.findChild<QLabel*>(QStringLiteral("HintLabel"));
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->text().contains(QStringLiteral("удал"))) << hint->text().toStdString();
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    form.DeleteButton()->click();
    EXPECT_FALSE(RowOf(form, QString::fromUtf8(key))) << key;
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
  }
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Коды_телеметрии WHERE Код_ММО = 781")), 0);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Причина_неисправности WHERE Код_неисправности = 7783")), 0);
}

}  // namespace
}  // namespace tavex
