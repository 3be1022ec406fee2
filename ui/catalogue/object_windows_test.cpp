// The catalogue's side windows on the test database: electric couplings,
// the extra information of an object and the rebind question.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <QAction>

#include "controls/trees/ex_tree_view.h"
#include "controls/edits/numeric_edits.h"
#include "controls/trees/ex_tree_view.h"
#include "objects/model/simple_power_object.h"
#include "ui/cards/base/data_frame_form.h"
#include "platform/ui/scripted_answers.h"
#include "ui/catalogue/catalogue_services.h"
#include "ui/catalogue/electric_coupls_form.h"
#include "ui/catalogue/extra_info_form.h"
#include "ui/catalogue/rebind_confirmation_form.h"
#include "ui/catalogue/select_object_type_form.h"
#include "ui/catalogue/test_support.h"
#include "testing/catalogue_fixture.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Drives the side windows through their widgets and handlers, then checks both what they show and
// what the database holds. Each test starts from the small network that SetUp builds. A window
// that would wait for a user takes its answer from a ScriptedAnswers queue, so answers are queued
// before the call that opens the window, in the order the windows appear. The static helpers look
// up tree items by their text, script a choice in the object selector and count the stored
// couplings.
class ObjectWindowsTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    // A fatal assertion leaves only the function it stands in, so a failed base SetUp still
    // returns here. Without this check the network would be built on a fixture that is not ready.
    if (HasFatalFailure()) return;
    BuildNetwork();
  }
  // Looks at every depth but sees only items already in the tree, so branches filled on expanding
  // must be opened first. The match is exact; of several equal texts the first is returned, and
  // null if there is none.
  static QTreeWidgetItem* Find(QTreeWidget* Tree, const QString& Text) {
    const auto found = Tree->findItems(Text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  static QStringList Texts(QTreeWidget* Tree) {
    QStringList texts;
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) texts << Tree->topLevelItem(i)->text(0);
    return texts;
  }
  // Answers the object selector with the named object (the tree opened down
  // to it from the net).
  static ui::ScriptedAnswers::TDialogHandler Choose(const QString& Name) {
    // The name is captured by value because the handler runs later, when the selector opens, and
    // by then the caller's temporary string is gone.
    return [Name](QDialog& d) {
      auto& f = dynamic_cast<TSelectObjectTypeForm&>(d);
      QTreeWidgetItem* net = Find(f.TreeView(), QStringLiteral("Сеть"));
      f.ExpandNode(net);
      // Opens the second level, the net's folders, so that the objects in them are there for the
      // lookup by name.
      for (int i = 0; i < net->childCount(); ++i) f.ExpandNode(net->child(i));
      QTreeWidgetItem* item = Find(f.TreeView(), Name);
      // An ASSERT cannot stand here: it returns without a value, while this lambda must return a
      // dialog result.
      EXPECT_NE(item, nullptr) << Name.toStdString();
      f.TreeView()->setCurrentItem(item);
      return ui::mrOk;
    };
  }
  static int Couplings() { return Scalar(QStringLiteral("SELECT count(*) FROM Связи")); }
};

// Coupling count through the test: 1 stored directly, 2 after the line is added, still 2 after a
// cancelled choice and two refused additions, 0 after both are deleted.
TEST_F(ObjectWindowsTest, CouplingsAreListedAddedOnceAndRemovedInEitherDirection) {
  // Stored from the other side.
  Exec(QStringLiteral("INSERT INTO Связи (Код_объекта_1, Код_объекта_2, Код_типа_связи) VALUES (%1, %2, 2)")
           .arg(Section)
           .arg(Station1));
  ComPtr<IPowerObject> station = Info->ObjectByID(Station1);
  TElectricCouplsForm form(station);
  form.RefreshBtnClick();
  // The station is the second object of the stored row, yet the list shows the section: the far
  // end is listed whichever column holds it.
  EXPECT_EQ(Texts(form.ListView()), QStringList{QStringLiteral("Секция 1")});
  // Nothing is selected in the list yet, and both buttons need a selected coupling.
  EXPECT_FALSE(form.DeleteBtn()->isEnabled());
  EXPECT_FALSE(form.ObjBtn()->isEnabled());

  ui::ScriptedAnswers answers;
  // Two answers for two presses of Add: the first picks the line, the second cancels the selector.
  answers.AnswerDialog(Choose(QStringLiteral("ВЛ-1"))).AnswerDialog(ui::mrCancel);
  form.AddBtnClick();
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Код_объекта_1, Код_объекта_2, Код_типа_связи FROM Связи "
                                         "WHERE Код_объекта_2 = %1")
                              .arg(Line)),
            QStringLiteral("%1,%2,2").arg(Station1).arg(Line));
  form.AddBtnClick();  // cancelled
  // Neither call may add a row: the first repeats a coupling that exists, the second would couple
  // the station to itself.
  station->AddElectricCoupl(Line);
  station->AddElectricCoupl(Station1);
  EXPECT_EQ(Couplings(), 2);
  form.RefreshBtnClick();
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 2);

  // The information button opens the coupled object's catalogue window.
  InstallCatalogueServices();
  QString opened;
  answers.AnswerDialog([&](QDialog& d) {
    opened = d.windowTitle();
    return ui::mrCancel;
  });
  form.ListView()->setCurrentItem(Find(form.ListView(), QStringLiteral("ВЛ-1")));
  ASSERT_TRUE(form.ObjBtn()->isEnabled());
  form.ObjBtn()->click();
  UninstallCatalogueServices();
  EXPECT_TRUE(opened.contains(QStringLiteral("ВЛ-1"))) << opened.toStdString();

  // The two rows hold the station in opposite columns, (section, station) and (station, line), so
  // deleting both proves that removal ignores the direction.
  for (const char* name : {"Секция 1", "ВЛ-1"}) {
    form.ListView()->setCurrentItem(Find(form.ListView(), QString::fromUtf8(name)));
    form.DeleteBtnClick();
  }
  EXPECT_EQ(Couplings(), 0);
  EXPECT_EQ(form.ListView()->topLevelItemCount(), 0);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
}

TEST_F(ObjectWindowsTest, ExtraInformationShowsTheObjectAndItsOwnersAndWritesOnlyIntoTheObject) {
  const int net2 = Row(1000, 0, QStringLiteral("Сеть 2"), 2);
  // Without a GUID in the row the window must show its placeholder text.
  Exec(QStringLiteral("UPDATE Объект SET GUID = NULL WHERE Код_объекта = %1").arg(Station1));
  // A former owner no longer there, as a database an earlier version left
  // holds: written past the key.
  {
    // In PostgreSQL the replica role keeps ordinary triggers, foreign key checks among them, from
    // firing in this session. That lets the row with the absent owner 999999 in.
    QSqlQuery admin(testing::AdminDatabase());
    ASSERT_TRUE(admin.exec("SET session_replication_role = replica"));
    // EXPECT rather than ASSERT: if the insert fails, the test still goes on to the RESET below
    // and the session does not keep the replica role.
    EXPECT_TRUE(admin.exec(QStringLiteral("INSERT INTO История_изменения_владельца (Код_объекта, Дата_изменения, "
                                          "Код_бывшего_владельца) VALUES (%1, '2020-01-01', %2), (%1, '2021-03-03', "
                                          "999999), (%1, '2022-05-05 10:30:00', %3)")
                               .arg(Station1)
                               .arg(Station2)
                               .arg(Line)));
    ASSERT_TRUE(admin.exec("RESET session_replication_role"));
  }
  ComPtr<IPowerObject> station = Info->ObjectByID(Station1);
  {
    TExtraInfoForm form(station);
    EXPECT_EQ(form.GUIDLabel()->text(), QStringLiteral("{ Отсутствует }"));
    EXPECT_EQ(form.CreationLabel()->text(), QStringLiteral("не описана"));
    EXPECT_EQ(form.ParentObjectEdit()->text(), QStringLiteral("Сеть"));
    const QStringList lines = form.MemoHistory()->toPlainText().split(QLatin1Char('\n'));
    // One line for the present owner, one blank, then the former owners, newest first: the line
    // (2022), then ПС-2 (2020). Three history rows went in, but the 2021 one names an object that
    // does not exist and gives no line.
    ASSERT_EQ(lines.size(), 4) << form.MemoHistory()->toPlainText().toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("По состоянию на ")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(" \"ПС-1\" принадлежит \"Сеть\" (")));
    EXPECT_EQ(lines[1], QString());
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("До ")) && lines[2].contains(QStringLiteral("10:30:00 \"ПС-1\" "
                                                                                             "принадлежал \"ВЛ-1\"")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("До ")) && lines[3].contains(QStringLiteral("\"ПС-2\"")))
        << lines[3].toStdString();
  }

  ui::ScriptedAnswers answers;
  // The first handler is still running when its two owner button clicks open the selector, so the
  // nested windows take the second and third answers: pick Сеть 2, then cancel.
  answers
      .AnswerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TExtraInfoForm&>(d);
        f.BalanceValueEdit()->SetValue(1234.5);
        f.CommentEdit()->setText(QStringLiteral("Примечание"));
        f.AltNameEdit()->setText(QStringLiteral("Другое имя"));
        f.ParentObjectEditButtonClick();
        EXPECT_EQ(f.ParentObjectEdit()->text(), QStringLiteral("Сеть 2"));
        f.ParentObjectEditButtonClick();  // cancelled: the owner stays
        EXPECT_EQ(f.ParentObjectEdit()->text(), QStringLiteral("Сеть 2"));
        return ui::mrOk;
      })
      .AnswerDialog([](QDialog& d) {
        auto& f = dynamic_cast<TSelectObjectTypeForm&>(d);
        f.TreeView()->setCurrentItem(Find(f.TreeView(), QStringLiteral("Сеть 2")));
        return ui::mrOk;
      })
      .AnswerDialog(ui::mrCancel);
  ASSERT_TRUE(ShowExtraInfo(station));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(station->BalanceValue(), 1234.5);
  // The owner has changed in the object in memory, while the row read below still names the old
  // net.
  EXPECT_EQ(station->OwnerID(), net2);
  EXPECT_EQ(station->Comment(), QStringLiteral("Примечание"));
  EXPECT_EQ(station->AlternativeName(), QStringLiteral("Другое имя"));
  // Nothing is stored before the card saves the object.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(Station1)), Net);

  // The trash can: read-only, OK writes nothing.
  answers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TExtraInfoForm&>(d);
    EXPECT_TRUE(f.IsTrashCan());
    EXPECT_FALSE(f.BalanceValueEdit()->isEnabled());
    EXPECT_FALSE(f.CommentEdit()->isEnabled());
    return ui::mrOk;
  });
  // The result is false although the dialog was answered OK, so a caller does not take the trash
  // can for changed.
  EXPECT_FALSE(ShowExtraInfo(Info->ObjectByID(TrashCan)));
  // An empty object also gives false, and no answer is queued for a window here.
  EXPECT_FALSE(ShowExtraInfo({}));
}

TEST_F(ObjectWindowsTest, TheRebindQuestionAnswersTwoOneOrZero) {
  ui::ScriptedAnswers answers;
  const struct {
    const char* Step;
    int Code;
  } cases[] = {{"enter", 2}, {"erase", 1}, {"escape", 0}, {"close", 0}, {"cancel", 0}};
  for (const auto& c : cases) {
    const QString step = QString::fromLatin1(c.Step);
    answers.AnswerDialog([step](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Назначить объекту новое изображение"));
      // QDialog clicks its default button on Enter only if that button is visible, and turns a
      // close into a rejection only while the dialog is shown.
      d.show();
      if (step == QLatin1String("enter")) QTest::keyClick(&d, Qt::Key_Return);
      if (step == QLatin1String("escape")) QTest::keyClick(&d, Qt::Key_Escape);
      if (step == QLatin1String("close")) d.close();
      if (step == QLatin1String("erase")) d.findChild<QPushButton*>(QStringLiteral("OkAndDeleteButton"))->click();
      if (step == QLatin1String("cancel")) d.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
      // Hands back the result the dialog set itself, so the code checked below comes from its own
      // buttons and keys, not from the script.
      return d.result();
    });
    EXPECT_EQ(ConfirmObjectRebind(), c.Code) << c.Step;
  }
}

TEST_F(ObjectWindowsTest, TheSideCommandsOpenTheirWindowsForTheSelectedObject) {
  Exec(QStringLiteral("DELETE FROM Справочник_типов_измерений"));
  Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание, Код_типа_объекта) "
                      "VALUES (1, 'Нагрузка', 11)"));
  // Declared before the window, which receives its address, so it is destroyed after the window.
  TSimplePowerObject root(Station1);
  root.SetInfoSystem(ComPtr<IPowerInfoSystem>(Info.get()));
  TObjectDataForm window;
  window.MakeCard = [](PowerObjectTypesConstants, QWidget* Owner) -> std::unique_ptr<TDataFrameForm> {
    return std::make_unique<catalogue_test::TNameCard>(Owner);
  };
  window.Prepare({&root}, false, -1);
  window.show();
  window.ObjTreeView()->setCurrentItem(window.ObjTreeView()->topLevelItem(0));
  ASSERT_NE(window.DataFrame(), nullptr);

  ui::ScriptedAnswers answers;
  // Only the extra information is answered OK; the other two are cancelled and so give the card no
  // accepted change.
  const struct {
    const char* Action;
    const char* Window;
    int Answer;
  } cases[] = {{"MeasuresAction", "MeasuresForm", ui::mrCancel},
               {"DefectsAction", "DefectsForm", ui::mrCancel},
               {"ExtraInfoAction", "ExtraInfoForm", ui::mrOk}};
  for (const auto& c : cases) {
    answers.AnswerDialog(c.Answer);
    window.Action(QString::fromLatin1(c.Action))->trigger();
    // Fatal, because last() on an empty list is undefined.
    ASSERT_FALSE(answers.Questions().isEmpty()) << c.Action;
    EXPECT_EQ(answers.Questions().last().ObjectName, QString::fromLatin1(c.Window)) << c.Action;
  }
  // OK in the extra information marks the card modified.
  EXPECT_TRUE(window.DataFrame()->Modified());

  // Documents and reports go through the services the module lends: named when missing.
  answers.Answer(ui::mrOk);
  // Must run before the scoped services below are created: the message naming the missing service
  // appears only while none is lent.
  window.Action(QStringLiteral("ObjectDocumentsAction"))->trigger();
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("InventoryWindows"))) << answers.LastText().toStdString();
  int listed = 0, reported = 0;
  testing::TScopedInventoryWindows documents;
  documents->OnShowDocumentList = [&](IPowerDocumentSet* d) {
    auto* owner = d ? dynamic_cast<IPowerObject*>(d->Owner().get()) : nullptr;
    // Tells two failures apart: 0 means the service was not called, -1 that it was called without
    // a power object as the owner.
    listed = owner ? owner->Id() : -1;
  };
  testing::TScopedReportWindows reports;
  reports->OnShowObjectReports = [&](IPowerInfoSystem*, IPowerObject* o) { reported = o->Id(); };
  window.Action(QStringLiteral("ObjectDocumentsAction"))->trigger();
  window.Action(QStringLiteral("ObjectReportsAction"))->trigger();
  EXPECT_EQ(listed, Station1);
  EXPECT_EQ(reported, Station1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(QStringLiteral("; ")).toStdString();
}

}  // namespace
}  // namespace tavex
