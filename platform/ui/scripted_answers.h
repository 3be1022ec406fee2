#pragma once
// The test seam of the window services: while an object of this class lives,
// every message box, modal dialog, file dialog and program launch goes to it.
// It answers from a queue, in order, and records what was asked.
//
//   tavex::ui::ScriptedAnswers answers;
//   answers.Answer(tavex::ui::mrYes);                 // the next message box
//   answers.AnswerDialog([](QDialog& d) {             // the next modal dialog
//     d.findChild<QLineEdit*>("NameEdit")->setText("x");
//     return tavex::ui::mrOk;                         // closes it with OK (accept())
//   });
//   ... code under test ...
//   EXPECT_EQ(answers.Questions()[0].Text, "...");
//   EXPECT_TRUE(answers.Problems().isEmpty());
//
// A question with no matching answer gets the cancelling answer and is listed
// in Problems(), as is an answer the question did not offer.

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <set>

#include "platform/ui/ui_service.h"

namespace tavex::ui {

struct TLaunch {
  QString Program;
  QStringList Arguments;
};

class ScriptedAnswers final : public TUiService {
 public:
  // Runs on the dialog while it is shown modally; may change its controls or
  // press its buttons. A dialog still open afterwards is closed with the
  // result: mrOk through accept(), mrCancel through reject() (so the dialog's
  // own checks run), anything else through done(); if accept() refused, the
  // dialog is then closed with mrCancel.
  using TDialogHandler = std::function<int(QDialog& dialog)>;

  ScriptedAnswers();
  ~ScriptedAnswers() override;
  ScriptedAnswers(const ScriptedAnswers&) = delete;
  ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

  // Queue answers, in the order the questions come.
  ScriptedAnswers& Answer(int modalResult);                 // a message box
  // A message box, with what happens while it is up (another user's work
  // while this one thinks it over) run before the answer is given.
  ScriptedAnswers& Answer(int modalResult, std::function<void()> meanwhile);
  ScriptedAnswers& AnswerDialog(int modalResult);           // a modal dialog
  ScriptedAnswers& AnswerDialog(TDialogHandler handler);    // a modal dialog
  ScriptedAnswers& AnswerFile(const QString& path);         // open/save/folder; empty = cancel
  ScriptedAnswers& AnswerFiles(const QStringList& paths);   // multi-select open
  // A popup menu: the item's text, a sub-menu's item as "Sub/Item"; empty
  // dismisses the menu. The item is run as a click runs it.
  ScriptedAnswers& AnswerMenu(const QString& path);

  const QList<TQuestion>& Questions() const { return FQuestions; }
  // The last question's text (empty when none was asked).
  QString LastText() const { return FQuestions.isEmpty() ? QString() : FQuestions.last().Text; }
  int PendingAnswers() const { return int(FAnswers.size()); }
  // Unanswered questions and answers that did not fit; answers still queued
  // are added when asked for.
  QStringList Problems() const;

  // Launches: recorded instead of started. SetLaunchResult decides what the
  // start reports; SetProgramMissing hides a program from FindExecutable.
  const QList<TLaunch>& Launches() const { return FLaunches; }
  void SetLaunchResult(bool started) { FLaunchResult = started; }
  void SetProgramMissing(const QString& program, bool missing = true);

  // The hourglass: how deep it is now and how often it was turned on.
  int BusyDepth() const { return FBusyDepth; }
  int BusyCount() const { return FBusyCount; }

  // TUiService
  int MessageBox(const TQuestion& question) override;
  int ExecModal(QDialog& dialog, const TQuestion& question) override;
  QStringList FileDialog(TQuestionKind kind, const TFileDialogOptions& options) override;
  QAction* PopupMenu(QMenu& menu, const QPoint& globalPos) override;
  void SetBusyCursor(bool busy) override;
  void ProcessEvents() override;
  bool StartDetached(const QString& program, const QStringList& arguments) override;
  QString FindExecutable(const QString& program) override;

 private:
  enum class TAnswerKind { Message, Dialog, Files, Menu };
  struct TAnswer {
    TAnswerKind Kind;
    int Result = mrNone;
    TDialogHandler Handler;
    QStringList Files;
    std::function<void()> Meanwhile;
  };
  bool Take(TAnswerKind kind, const TQuestion& question, TAnswer& answer);

  TUiService* FPrevious = nullptr;
  std::deque<TAnswer> FAnswers;
  QList<TQuestion> FQuestions;
  QStringList FProblems;
  QList<TLaunch> FLaunches;
  bool FLaunchResult = true;
  std::set<QString> FMissing;
  int FBusyDepth = 0;
  int FBusyCount = 0;
};

}  // namespace tavex::ui
