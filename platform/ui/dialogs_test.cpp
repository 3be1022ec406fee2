/*
 * The tests put a ScriptedAnswers in place of the UI service by creating it on the stack, queue
 * answers, call the functions under test and then read back the recorded questions, launches and
 * problems. An answer must be queued before the call that uses it, since the modal calls return
 * only when the question is closed. Two of the message box tests leave the Qt service in place
 * instead, and a zero timer acts on the real window from inside its modal loop.
 */
#include "platform/ui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "platform/ui/launcher.h"
#include "platform/ui/scripted_answers.h"

namespace tavex::ui {
namespace {

// A small form as the system's dialogs are: OK refuses an empty name with an
// error box and keeps the dialog open.
class TNameForm : public QDialog {
 public:
  TNameForm() {
    setObjectName(QStringLiteral("NameForm"));
    setWindowTitle(QStringLiteral("Имя объекта"));
    auto* layout = new QVBoxLayout(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("NameEdit"));
    layout->addWidget(Edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // accept() is virtual, so this connection reaches the override below and the OK button cannot
    // get past the name check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  }
  void accept() override {
    // Returning without QDialog::accept() is what keeps the form open: no result is set and the
    // modal loop goes on.
    if (Edit->text().isEmpty()) {
      ShowError(QStringLiteral("Необходимо указать имя"));
      Edit->setFocus();
      return;
    }
    // Only Yes closes the form. After No or Cancel it stays open with the typed name.
    if (MessageDlg(QStringLiteral("Записать изменения?"), mtConfirmation, mbYesNoCancel) == mrYes) QDialog::accept();
  }
  QLineEdit* Edit;
};

// The callback runs while ShowModal has the form open. Its click on OK calls accept() directly, so
// the error box is asked and answered before click() returns. The mrOk it returns leads to
// accept() a second time, now with a name, and that asks for the confirmation.
TEST(ScriptedAnswersTest, DrivesARealDialogAndAnswersItsMessageBoxes) {
  ScriptedAnswers answers;
  TNameForm form;
  bool wasVisible = false;
  answers.AnswerDialog([&](QDialog& d) {
    wasVisible = d.isVisible();
    // The user presses OK with an empty name, reads the error, types a name.
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    // The error box is already answered here, so a visible form proves that the empty name was
    // refused.
    EXPECT_TRUE(d.isVisible());
    d.findChild<QLineEdit*>(QStringLiteral("NameEdit"))->setText(QStringLiteral("ТП-1"));
    return mrOk;
  });
  // The two box answers are taken in the order the form asks: first the error, then the
  // confirmation.
  answers.Answer(mrOk);   // the error box
  answers.Answer(mrYes);  // "Записать изменения?"

  EXPECT_EQ(ShowModal(form), mrOk);
  EXPECT_TRUE(wasVisible);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.Edit->text(), QStringLiteral("ТП-1"));

  // The form is recorded ahead of the boxes it opens, which gives the order dialog, error,
  // confirmation. ASSERT stops the test here if the count is wrong, because the lines below index
  // the list.
  ASSERT_EQ(answers.Questions().size(), 3);
  const TQuestion& dialog = answers.Questions()[0];
  EXPECT_EQ(dialog.Kind, TQuestionKind::ModalDialog);
  EXPECT_EQ(dialog.Caption, QStringLiteral("Имя объекта"));
  EXPECT_EQ(dialog.ObjectName, QStringLiteral("NameForm"));
  const TQuestion& error = answers.Questions()[1];
  EXPECT_EQ(error.Text, QStringLiteral("Необходимо указать имя"));
  EXPECT_EQ(error.Type, mtError);
  EXPECT_EQ(error.Buttons, mbOKOnly);
  EXPECT_EQ(error.Caption, QStringLiteral("Ошибка"));
  const TQuestion& confirm = answers.Questions()[2];
  EXPECT_EQ(confirm.Text, QStringLiteral("Записать изменения?"));
  EXPECT_EQ(confirm.Buttons, mbYesNoCancel);
  EXPECT_EQ(ButtonList(confirm.Buttons), (QList<TMsgDlgBtn>{mbYes, mbNo, mbCancel}));
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
}

TEST(ScriptedAnswersTest, DialogResultsFollowTheButtonsAndValidation) {
  ScriptedAnswers answers;
  TNameForm form;
  answers.AnswerDialog(mrCancel);
  EXPECT_EQ(ShowModal(form), mrCancel);  // rejected dialogs give mrCancel, not 0

  // OK on an empty name is refused by the form itself: the dialog ends with
  // Cancel after the error box.
  answers.AnswerDialog(mrOk).Answer(mrOk);
  EXPECT_EQ(ShowModal(form), mrCancel);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать имя"));

  // The form has no Yes button, and the name is still empty. The result comes back without
  // accept() being run, otherwise an unanswered error box would show up in Problems().
  answers.AnswerDialog(mrYes);
  EXPECT_EQ(ShowModal(form), mrYes);
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(ScriptedAnswersTest, ReportsUnansweredQuestionsAndAnswersNotOffered) {
  ScriptedAnswers answers;
  // Nothing queued: the cancelling answer of each set.
  EXPECT_EQ(MessageDlg("a", mtConfirmation, mbYesNoCancel), mrCancel);
  // A set without Cancel falls back to No, and a lone OK to OK. Each unanswered question adds one
  // problem, so three calls give three.
  EXPECT_EQ(MessageDlg("b", mtConfirmation, mbYesNo), mrNo);
  EXPECT_EQ(MessageBox("c", "Заголовок", MB_OK), mrOk);
  EXPECT_EQ(answers.Problems().size(), 3);

  // mrAll is not in mbYesNo. It is still returned to the caller, but noted as the fourth problem.
  answers.Answer(mrAll);
  EXPECT_EQ(MessageDlg("d", mtConfirmation, mbYesNo), mrAll);
  EXPECT_EQ(answers.Problems().size(), 4);
  EXPECT_TRUE(answers.Problems().last().contains("not a button"));

  // A file answer waiting while a message box is asked stays queued.
  answers.AnswerFile("/tmp/x");
  MessageDlg("e", mtInformation, mbOKOnly);
  // The box did not use up the file path, so the next file question gets it.
  EXPECT_EQ(answers.PendingAnswers(), 1);
  EXPECT_EQ(OpenFileName({}), QStringLiteral("/tmp/x"));
}

// The inner block ends first, so services are restored in the reverse order of their installation.
TEST(ScriptedAnswersTest, RestoresThePreviousServiceWhenItEnds) {
  TUiService* before = &UiService();
  {
    ScriptedAnswers outer;
    EXPECT_EQ(&UiService(), &outer);
    {
      ScriptedAnswers inner;
      EXPECT_EQ(&UiService(), &inner);
    }
    EXPECT_EQ(&UiService(), &outer);
  }
  EXPECT_EQ(&UiService(), before);
  EXPECT_EQ(&UiService(), &QtUiService());
}

// The low bits of the flags choose the buttons and the icon bits the type: MB_YESNO |
// MB_ICONQUESTION is 0x04 | 0x20 = 0x24 and gives mbYesNo with mtConfirmation. Without an icon bit
// the type is mtCustom.
TEST(MessageBoxTest, WindowsFlagsGiveTheButtonSetsAndIcons) {
  struct Case {
    uint32_t Flags;
    TMsgDlgButtons Buttons;
    TMsgDlgType Type;
    int Answer;
  };
  const Case cases[] = {
      {MB_OK, mbOKOnly, mtCustom, 1},
      {MB_OKCANCEL | MB_ICONWARNING, mbOKCancel, mtWarning, 2},
      {MB_YESNO | MB_ICONQUESTION, mbYesNo, mtConfirmation, 6},
      {MB_YESNOCANCEL | MB_ICONQUESTION, mbYesNoCancel, mtConfirmation, 7},
      {MB_RETRYCANCEL | MB_ICONERROR, mbRetryCancel, mtError, 4},
      {MB_ABORTRETRYIGNORE | MB_ICONINFORMATION, mbAbortRetryIgnore, mtInformation, 5},
  };
  ScriptedAnswers answers;
  for (const Case& c : cases) {
    // Each answer is a button of its own case, which is why Problems() must be empty after the
    // loop.
    answers.Answer(c.Answer);
    EXPECT_EQ(MessageBox("text", "caption", c.Flags), c.Answer);
    EXPECT_EQ(answers.Questions().last().Buttons, c.Buttons) << c.Flags;
    EXPECT_EQ(answers.Questions().last().Type, c.Type) << c.Flags;
    EXPECT_EQ(answers.Questions().last().Caption, QStringLiteral("caption"));
  }
  EXPECT_TRUE(answers.Problems().isEmpty());
}

TEST(MessageBoxTest, TheQtBoxMapsItsButtonsToModalResults) {
  // The real box under the offscreen platform: press "Нет", then Escape.
  auto press = [](const QString& caption) {
    // The timer is set before the box exists and fires once the box runs its event loop. The
    // caption is captured by value because press() has returned by then.
    QTimer::singleShot(0, [caption] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons())
        if (b->text() == caption) b->click();
      // A matching button has already closed the box, so this runs only when no caption matched
      // and stands for Escape.
      if (box->isVisible()) box->reject();
    });
  };
  // ButtonCaption supplies the text the box itself shows, so the test does not repeat the wording.
  press(ButtonCaption(mbNo));
  EXPECT_EQ(MessageDlg("Удалить?", mtConfirmation, mbYesNoCancel), mrNo);
  press(ButtonCaption(mbYesToAll));
  EXPECT_EQ(MessageDlg("Обновить?", mtConfirmation, mbYesNoYesToAll), mrYesToAll);
  press(QStringLiteral("no such button"));  // closed without a button
  EXPECT_EQ(MessageDlg("Удалить?", mtConfirmation, mbYesNoCancel), mrCancel);
}

// A question comes up over the window the user works in, and over a window
// of ours kept on top of the others (a journal left open), whatever window
// the form was made for: else the window manager keeps it under that window
// while its modality blocks the window over it. Once shown it is the active
// window.
TEST(MessageBoxTest, AQuestionComesUpOverTheActiveWindowAndOverOnesKeptOnTop) {
  QWidget main;
  main.setWindowTitle(QStringLiteral("Главное окно"));
  main.resize(400, 300);
  main.show();
  SetMainForm(&main);
  // A child on the stack must be declared after its parent: it is destroyed first and leaves the
  // parent's child list, so main does not delete it.
  QDialog journal(&main);
  journal.setWindowTitle(QStringLiteral("Журнал"));
  journal.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  journal.show();
  // Activation arrives as an event some time after the request. The loop handles events for up to
  // 200 rounds with a limit of 10 ms each and then checks once more, so a window that never
  // becomes active gives a failed test and not a hang.
  auto waitFor = [](const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  };
  journal.activateWindow();
  // The rest depends on which window is active, so the test stops if the journal did not get
  // there.
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &journal; }));

  struct TSeen {
    QWindow* Parent = nullptr;
    bool OnTop = false, Active = false;
  };
  // What the question's window is when it shows, then closed.
  auto look = [&](TSeen& seen) {
    // seen is captured by reference. It has to outlive the timer, which holds because the modal
    // call that follows look() runs the timer before it returns.
    QTimer::singleShot(0, [&seen, waitFor] {
      QWidget* question = QApplication::activeModalWidget();
      ASSERT_NE(question, nullptr);
      // windowHandle() is null until the native window has been created, hence the check.
      seen.Parent = question->windowHandle() ? question->windowHandle()->transientParent() : nullptr;
      seen.OnTop = question->windowFlags() & Qt::WindowStaysOnTopHint;
      seen.Active = waitFor([question] { return QApplication::activeWindow() == question; });
      // Rejecting ends the modal loop, so the call under test can return.
      if (auto* dialog = qobject_cast<QDialog*>(question)) dialog->reject();
    });
  };
  // A form made for the main window, asked while the journal is the active window.
  {
    // The form's widget parent is main, yet the transient parent expected below is the journal,
    // because that is the active window when the form is shown.
    QDialog form(&main);
    TSeen seen;
    look(seen);
    EXPECT_EQ(ShowModal(form), mrCancel);
    EXPECT_EQ(seen.Parent, journal.windowHandle());
    EXPECT_TRUE(seen.OnTop);
    EXPECT_TRUE(seen.Active);
    // Shown again once the journal is closed, it is an ordinary window again.
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  }
  // A message box asked while the main window is active: over the main
  // window, and over the journal still open.
  main.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &main; }));
  {
    TSeen seen;
    look(seen);
    MessageDlg(QStringLiteral("Соединение разорвано"), mtWarning, mbOKOnly);
    // The two values have different sources: the parent follows the active window, while the
    // on-top flag follows the journal, which is open but not active.
    EXPECT_EQ(seen.Parent, main.windowHandle());
    EXPECT_TRUE(seen.OnTop) << "under the journal kept on top";
    EXPECT_TRUE(seen.Active);
  }
  journal.close();
  // main is a local object, so the global pointer to it is cleared before it goes out of scope.
  SetMainForm(nullptr);
}

TEST(FileDialogTest, AnswersAndRecordsFileAndFolderQuestions) {
  ScriptedAnswers answers;
  // The answers are used in call order: one file, two files, an empty path for a cancelled save,
  // and a folder. Folder questions take theirs from AnswerFile too.
  answers.AnswerFile("/data/a.xml").AnswerFiles({"/d/1", "/d/2"}).AnswerFile("").AnswerFile("/data");
  TFileDialogOptions o;
  o.Caption = QStringLiteral("Открыть");
  o.Directory = QStringLiteral("/data");
  o.Filter = VclFilter(QStringLiteral("Файлы XML (*.xml)|*.xml|Все файлы|*.*"));
  EXPECT_EQ(OpenFileName(o), QStringLiteral("/data/a.xml"));
  EXPECT_EQ(OpenFileNames(o), (QStringList{"/d/1", "/d/2"}));
  EXPECT_EQ(SaveFileName(o), QString());  // cancelled
  EXPECT_EQ(SelectDirectory(QStringLiteral("Папка"), QStringLiteral("/")), QStringLiteral("/data"));

  ASSERT_EQ(answers.Questions().size(), 4);
  // The first caption already contains its mask, so the mask is not added a second time, and *.*
  // has become the Qt form *.
  EXPECT_EQ(answers.Questions()[0].Filter, QStringLiteral("Файлы XML (*.xml);;Все файлы (*)"));
  EXPECT_EQ(answers.Questions()[0].Directory, QStringLiteral("/data"));
  EXPECT_EQ(answers.Questions()[2].Kind, TQuestionKind::SaveFile);
  EXPECT_EQ(answers.Questions()[3].Kind, TQuestionKind::Folder);
  EXPECT_EQ(answers.Questions()[3].Caption, QStringLiteral("Папка"));
}

TEST(HourglassTest, NestsAndIsBalanced) {
  ScriptedAnswers answers;
  {
    THourglass outer;
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      THourglass inner;
      EXPECT_EQ(answers.BusyDepth(), 2);
    }
    EXPECT_EQ(answers.BusyDepth(), 1);
  }
  EXPECT_EQ(answers.BusyDepth(), 0);
  // BusyCount is the total number of hourglasses started and does not fall when they end, unlike
  // BusyDepth.
  EXPECT_EQ(answers.BusyCount(), 2);
  // Qt keeps override cursors on a stack. A null pointer means it is empty, so each hourglass took
  // back the cursor it had set.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(LauncherTest, WebLinksOnlyForHttpHttpsAndMailtoAsOneArgument) {
  struct Case {
    const char* Url;
    bool Allowed;
  };
  // The refused cases fail for different reasons: a scheme that is not allowed, no scheme, no
  // host, a blank in the text, a missing mail address, or one that starts with a dash.
  const Case cases[] = {
      {"http://example.org/a?b=1&c=2", true},
      {"https://example.org/path#frag", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"mailto:support@tavexsoft.ru", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"http://", false},
      {"--help", false},
      {"http://example.org/a b", false},
      {"https://example.org/;rm -rf ~", false},
      {"mailto:-oProxyCommand=x@y.z", false},
      {"mailto:", false},
      {"", false},
  };
  ScriptedAnswers answers;
  for (const Case& c : cases) {
    // Comparing with the count before the call also proves that a refused URL starts nothing.
    const int before = answers.Launches().size();
    EXPECT_EQ(OpenWebUrl(QString::fromUtf8(c.Url)), c.Allowed) << c.Url;
    EXPECT_EQ(answers.Launches().size(), before + (c.Allowed ? 1 : 0)) << c.Url;
  }
  const TLaunch& first = answers.Launches().first();
  EXPECT_TRUE(first.Program.endsWith("/xdg-open"));
  EXPECT_EQ(first.Arguments, QStringList{"http://example.org/a?b=1&c=2"});

  answers.SetProgramMissing("xdg-open");
  EXPECT_FALSE(CanOpenUrls());
  EXPECT_FALSE(OpenWebUrl("https://example.org"));
}

TEST(LauncherTest, DocumentsAndMail) {
  QTemporaryDir dir;
  // The name holds a semicolon, a blank and Cyrillic letters, so it arrives unchanged only if it
  // is passed as a single argument.
  const QString file = dir.filePath("отчёт; 1.txt");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  ScriptedAnswers answers;
  EXPECT_TRUE(OpenDocument(file));
  EXPECT_FALSE(OpenDocument(dir.filePath("missing.txt")));
  ASSERT_EQ(answers.Launches().size(), 1);
  EXPECT_EQ(answers.Launches()[0].Arguments, QStringList{file});

  TMailMessage mail;
  mail.To = {QStringLiteral("user@example.org")};
  mail.Subject = QStringLiteral("Журнал");
  // The text starts with a dash on purpose: it must stay the value that follows --body.
  mail.Body = QStringLiteral("-see attached");
  mail.Attachments = {file};
  EXPECT_TRUE(SendMail(mail));
  EXPECT_TRUE(answers.Launches().last().Program.endsWith("/xdg-email"));
  EXPECT_EQ(answers.Launches().last().Arguments,
            (QStringList{"--utf8", "--subject", "Журнал", "--body", "-see attached", "--attach", file,
                         "user@example.org"}));

  mail.To = {QStringLiteral("--help")};
  EXPECT_FALSE(SendMail(mail));
  mail.To = {QStringLiteral("user@example.org")};
  mail.Attachments = {dir.filePath("missing.txt")};
  EXPECT_FALSE(SendMail(mail));
  answers.SetProgramMissing("xdg-email");
  // With no attachments and a good address, the missing program is the only reason left to refuse.
  mail.Attachments.clear();
  EXPECT_FALSE(CanSendMail());
  EXPECT_FALSE(SendMail(mail));
  // One launch is from OpenDocument and one from the first SendMail. The refused calls added none.
  EXPECT_EQ(answers.Launches().size(), 2);
}

}  // namespace
}  // namespace tavex::ui

namespace tavex::ui {
namespace {

// In the recorded items a submenu ends with a slash, its entries carry the path, a separator is a
// dash and a disabled item stands in brackets. The hidden F is left out and &D loses its mnemonic
// mark.
TEST(ScriptedAnswersTest, PopupMenusShowTheirItemsAndRunTheChosenOne) {
  QMenu menu;
  QMenu* sub = menu.addMenu(QStringLiteral("A"));
  QAction* b = sub->addAction(QStringLiteral("B"));
  QAction* c = sub->addAction(QStringLiteral("C"));
  menu.addSeparator();
  QAction* d = menu.addAction(QStringLiteral("&D"));
  menu.addAction(QStringLiteral("E"))->setEnabled(false);
  menu.addAction(QStringLiteral("F"))->setVisible(false);
  QStringList ran;
  for (QAction* a : {b, c, d}) QObject::connect(a, &QAction::triggered, [&ran, a] { ran << a->text(); });

  ScriptedAnswers answers;
  answers.AnswerMenu(QStringLiteral("A/C")).AnswerMenu(QString()).AnswerMenu(QStringLiteral("E"));
  EXPECT_EQ(UiService().PopupMenu(menu, QPoint(10, 10)), c);
  EXPECT_EQ(answers.Questions()[0].Kind, TQuestionKind::PopupMenu);
  EXPECT_EQ(answers.Questions()[0].Items, QStringList({"A/", "A/B", "A/C", "-", "D", "[E]"}));
  EXPECT_EQ(UiService().PopupMenu(menu, QPoint()), nullptr);  // dismissed
  EXPECT_EQ(UiService().PopupMenu(menu, QPoint()), nullptr);  // a disabled item cannot be chosen
  EXPECT_EQ(ran, QStringList({"C"}));
  // Dismissing the menu with an empty answer is not a problem; choosing the disabled E is.
  ASSERT_EQ(answers.Problems().size(), 1);
  EXPECT_TRUE(answers.Problems()[0].contains("\"E\""));
}

}  // namespace
}  // namespace tavex::ui
