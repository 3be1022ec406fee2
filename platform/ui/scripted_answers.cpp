/*
 * Answers a window's questions from a queue filled beforehand and keeps a record of them. The
 * constructor puts the object in place of the current service and the destructor puts the former
 * one back, so nested objects must go in reverse order of creation. Message boxes, dialogs, file
 * dialogs and menus pass through Take, which records the question and hands out the front answer
 * if its kind fits; otherwise the caller falls back to a cancelling result. Misfits gather in
 * FProblems. Busy cursor changes are passed on to the Qt service, while launches are only
 * recorded.
 */
#include "platform/ui/scripted_answers.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QtDebug>
#include <exception>

namespace tavex::ui {

namespace {

// Names a question in the problem messages. The open and save kinds share the default branch.
QString Describe(const TQuestion& q) {
  switch (q.Kind) {
    case TQuestionKind::MessageBox: return QStringLiteral("message box \"%1\"").arg(q.Text);
    case TQuestionKind::ModalDialog: return QStringLiteral("dialog %1 \"%2\"").arg(q.DialogClass, q.Caption);
    case TQuestionKind::Folder: return QStringLiteral("folder dialog \"%1\"").arg(q.Caption);
    case TQuestionKind::PopupMenu: return QStringLiteral("popup menu \"%1\"").arg(q.Items.join(QLatin1Char(',')));
    default: return QStringLiteral("file dialog \"%1\"").arg(q.Caption);
  }
}

// Closes a dialog still open after the handler, as the user would with the
// result's button.
void CloseWith(QDialog& dialog, int result) {
  // The handler may have pressed a button itself; the result that button set must stand.
  if (!dialog.isVisible()) return;
  if (result == mrOk) {
    dialog.accept();
    // An accept() that refuses leaves the dialog open, and exec() in ExecModal would go on waiting
    // without this.
    if (dialog.isVisible()) dialog.done(mrCancel);
  } else if (result == mrCancel) {
    dialog.reject();
    if (dialog.isVisible()) dialog.done(mrCancel);
  } else {
    dialog.done(result);
  }
}

// What the user sees of a menu, sub-menus as "Title/Item".
void ListItems(const QMenu& menu, const QString& prefix, QStringList& items) {
  for (QAction* a : menu.actions()) {
    if (!a->isVisible()) continue;
    if (a->isSeparator()) {
      items << prefix + QLatin1Char('-');
      continue;
    }
    const QString text = a->text().remove(QLatin1Char('&'));
    items << prefix + (a->isEnabled() ? text : QLatin1Char('[') + text + QLatin1Char(']')) +
                 (a->menu() ? QStringLiteral("/") : QString());
    // The prefix takes the bare title, without brackets. A disabled sub-menu File is listed as
    // "[File]/", but its item Open as "File/Open", the form FindItem looks for.
    if (a->menu()) ListItems(*a->menu(), prefix + text + QLatin1Char('/'), items);
  }
}

// Goes down one menu level for each part of the path: "File/Open" finds File here, then looks for
// Open in its sub-menu. The first visible item with the text decides, and later ones of the same
// text are not tried. Disabled items are found too; PopupMenu turns them down.
QAction* FindItem(const QMenu& menu, const QStringList& path) {
  if (path.isEmpty()) return nullptr;
  for (QAction* a : menu.actions()) {
    if (!a->isVisible() || a->isSeparator() || a->text().remove(QLatin1Char('&')) != path.first()) continue;
    if (path.size() == 1) return a;
    return a->menu() ? FindItem(*a->menu(), path.mid(1)) : nullptr;
  }
  return nullptr;
}

}  // namespace

ScriptedAnswers::ScriptedAnswers() { FPrevious = SetUiService(this); }

ScriptedAnswers::~ScriptedAnswers() {
  // Qt keeps override cursors on a stack, so those still on would outlast this object. Each needs
  // its own call.
  for (int i = 0; i < FBusyDepth; ++i) QtUiService().SetBusyCursor(false);
  SetUiService(FPrevious);
  if (!FAnswers.empty() || !FProblems.isEmpty()) {
    for (const QString& p : Problems()) qWarning("ScriptedAnswers: %s", qUtf8Printable(p));
  }
}

ScriptedAnswers& ScriptedAnswers::Answer(int modalResult) {
  FAnswers.push_back({TAnswerKind::Message, modalResult, {}, {}, {}});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::Answer(int modalResult, std::function<void()> meanwhile) {
  TAnswer answer{TAnswerKind::Message, modalResult, {}, {}, std::move(meanwhile)};
  FAnswers.push_back(std::move(answer));
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerDialog(int modalResult) {
  FAnswers.push_back({TAnswerKind::Dialog, modalResult, {}, {}, {}});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerDialog(TDialogHandler handler) {
  // mrNone is only a filler: ExecModal takes the handler's return value as the result.
  FAnswers.push_back({TAnswerKind::Dialog, mrNone, std::move(handler), {}, {}});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerFile(const QString& path) {
  FAnswers.push_back({TAnswerKind::Files, mrNone, {}, path.isEmpty() ? QStringList() : QStringList{path}, {}});
  return *this;
}

ScriptedAnswers& ScriptedAnswers::AnswerMenu(const QString& path) {
  // The menu path travels in Files as a single element; an empty list means the menu is dismissed.
  FAnswers.push_back({TAnswerKind::Menu, mrNone, {}, path.isEmpty() ? QStringList() : QStringList{path}, {}});
  return *this;
}

QAction* ScriptedAnswers::PopupMenu(QMenu& menu, const QPoint& globalPos) {
  (void)globalPos;
  TQuestion q;
  q.Kind = TQuestionKind::PopupMenu;
  q.Caption = menu.title();
  ListItems(menu, QString(), q.Items);
  TAnswer answer;
  if (!Take(TAnswerKind::Menu, q, answer) || answer.Files.isEmpty()) return nullptr;
  QAction* item = FindItem(menu, answer.Files.first().split(QLatin1Char('/')));
  // An item that opens a sub-menu is no final choice, so it is reported like a missing or disabled
  // one.
  if (!item || !item->isEnabled() || item->menu()) {
    FProblems << QStringLiteral("no enabled item \"%1\" in the %2").arg(answer.Files.first(), Describe(q));
    return nullptr;
  }
  item->trigger();
  return item;
}

ScriptedAnswers& ScriptedAnswers::AnswerFiles(const QStringList& paths) {
  FAnswers.push_back({TAnswerKind::Files, mrNone, {}, paths, {}});
  return *this;
}

QStringList ScriptedAnswers::Problems() const {
  // The count of leftover answers goes into a copy, so asking repeatedly does not pile up entries
  // in FProblems.
  QStringList all = FProblems;
  if (!FAnswers.empty()) all << QStringLiteral("%1 answer(s) never asked for").arg(FAnswers.size());
  return all;
}

void ScriptedAnswers::SetProgramMissing(const QString& program, bool missing) {
  if (missing)
    FMissing.insert(program);
  else
    FMissing.erase(program);
}

bool ScriptedAnswers::Take(TAnswerKind kind, const TQuestion& question, TAnswer& answer) {
  FQuestions.append(question);
  // An answer of another kind stays at the front and may still fit a later question. With a
  // message answer queued before a dialog answer, a dialog coming first is reported and cancelled,
  // and the next message box still gets its answer.
  if (FAnswers.empty() || FAnswers.front().Kind != kind) {
    FProblems << QStringLiteral("no answer for the %1").arg(Describe(question));
    return false;
  }
  answer = std::move(FAnswers.front());
  FAnswers.pop_front();
  return true;
}

int ScriptedAnswers::MessageBox(const TQuestion& question) {
  TAnswer answer;
  if (!Take(TAnswerKind::Message, question, answer)) return EscapeResult(question.Buttons);
  // The answer has left the queue by now, so questions asked from inside this call take the ones
  // after it.
  if (answer.Meanwhile) answer.Meanwhile();
  bool offered = false;
  for (TMsgDlgBtn b : ButtonList(question.Buttons)) offered = offered || ButtonResult(b) == answer.Result;
  // A wrong answer is reported but still returned: mrOk (1) for a Yes/No box, which offers 6 and
  // 7, reaches the caller as 1.
  if (!offered)
    FProblems << QStringLiteral("answer %1 is not a button of the %2").arg(answer.Result).arg(Describe(question));
  return answer.Result;
}

int ScriptedAnswers::ExecModal(QDialog& dialog, const TQuestion& question) {
  TAnswer answer;
  const bool answered = Take(TAnswerKind::Dialog, question, answer);
  std::exception_ptr failure;
  QPointer<QDialog> guard(&dialog);
  // The dialog runs its own modal loop; the answer acts from inside it, as the
  // user would.
  QTimer::singleShot(0, &dialog, [&, guard] {
    if (!guard) return;
    // Without a fitting answer the dialog still opens and is cancelled from inside, so exec()
    // comes back.
    int result = answered ? answer.Result : mrCancel;
    if (answered && answer.Handler) {
      // An exception must not pass through Qt's event loop. It is kept here, the dialog is
      // cancelled, and the exception is thrown again once exec() has returned.
      try {
        result = answer.Handler(dialog);
      } catch (...) {
        failure = std::current_exception();
        result = mrCancel;
      }
    }
    // Checked again because the handler may have destroyed the dialog.
    if (guard) CloseWith(dialog, result);
  });
  const int result = dialog.exec();
  if (failure) std::rethrow_exception(failure);
  return result;
}

QStringList ScriptedAnswers::FileDialog(TQuestionKind kind, const TFileDialogOptions& options) {
  TQuestion q;
  q.Kind = kind;
  q.Caption = options.Caption;
  q.Directory = options.Directory;
  q.Filter = options.Filter;
  q.Text = options.FileName;
  TAnswer answer;
  if (!Take(TAnswerKind::Files, q, answer)) return {};
  // The names come back just as queued: no default suffix is added and no overwrite question is
  // asked.
  return answer.Files;
}

void ScriptedAnswers::SetBusyCursor(bool busy) {
  if (busy) {
    ++FBusyDepth;
    ++FBusyCount;
    QtUiService().SetBusyCursor(true);
  } else if (FBusyDepth > 0) {
    --FBusyDepth;
    QtUiService().SetBusyCursor(false);
  }
}

void ScriptedAnswers::ProcessEvents() { QCoreApplication::processEvents(); }

bool ScriptedAnswers::StartDetached(const QString& program, const QStringList& arguments) {
  // Recorded even when FLaunchResult makes the start report failure.
  FLaunches.append({program, arguments});
  return FLaunchResult;
}

QString ScriptedAnswers::FindExecutable(const QString& program) {
  if (FMissing.count(program)) return QString();
  // The disk is not looked at, so the result does not depend on what the machine has installed.
  return QStringLiteral("/usr/bin/") + program;
}

}  // namespace tavex::ui
