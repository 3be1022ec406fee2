#pragma once
// The log viewer "Журнал работы": a text log shown as a tree of months,
// days, program sessions and nested procedures beside a text pane, with a
// find box. The log's lines start with a time stamp "dd.mm.yyyy h:nn:ss";
// lines without a valid leading stamp are shown but do not shape the tree.

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TAutoRadioButton;
class TGroupPanel;

struct TLogNode {
  QString Text;
  int Level = 0;   // 0 month, 1 day, 2 session, 3 and deeper procedures
  int First = 0;   // the node's first line
  int Last = -1;   // its last line, -1 when not kept
  int Parent = -1;
  QList<int> Children;
};

// The tree of a log's lines.
class TLogJournal {
 public:
  TLogJournal(const QString& SessionStart, const QString& SessionEnd, const QString& ProcBegin,
              const QString& ProcEnd);
  void Build(const QStringList& Lines);
  const QStringList& Lines() const { return FLines; }
  const QList<TLogNode>& Nodes() const { return FNodes; }
  // The months, newest first.
  const QList<int>& Roots() const { return FRoots; }
  // The node's session (itself for a session), -1 above sessions.
  int SessionOf(int Node) const;

  // Day, month and year of a leading stamp; false when the line has none or
  // its date or time is not real.
  static bool LeadingStamp(const QString& Line, int& Day, int& Month, int& Year, int& StampLength);

 private:
  int Add(const QString& Text, int Level, int First, int Parent, bool Front = false);
  QString FSessionStart, FSessionEnd, FProcBegin, FProcEnd, FAny;
  QStringList FLines;
  QList<TLogNode> FNodes;
  QList<int> FRoots;
};

class TLogForm : public QDialog {
 public:
  explicit TLogForm(QWidget* Parent = nullptr);
  void Load(TLogJournal&& Journal);

  QTreeWidget* TreeView;
  QPlainTextEdit* Memo;
  QLineEdit* FindEdit;
  QPushButton* SearchButton;
  TGroupPanel* SearchPanel;
  TAutoRadioButton* AllRadio;
  TAutoRadioButton* CurrentRadio;
  QPushButton* OKButton;

  const TLogJournal& Journal() const { return FJournal; }
  // The tree item of a node.
  QTreeWidgetItem* Item(int Node) const { return FItems.value(Node); }
  int NodeOf(QTreeWidgetItem* Item) const;
  // The next occurrence of Text after the start of the selection; true when
  // the selection moved.
  bool FindInMemo(const QString& Text);
  // The search of the find box; ByUser asks to start again when nothing
  // more is found.
  void Search(bool ByUser = true);
  bool SearchOnce(const QString& Text);

 private:
  void TreeViewChange();
  void ShowLines(int First, int Last);
  TLogJournal FJournal;
  QList<QTreeWidgetItem*> FItems;
  int FShownFirst = -1, FShownLast = -1;
};

// Shows the log file modally; true when closed with "Закрыть". The four
// patterns are regular expressions matched anywhere in a line, ignoring case.
bool ShowLogJournal(const QString& FileName, const QString& SessionStart, const QString& SessionEnd,
                    const QString& ProcBegin, const QString& ProcEnd);
// The lines of a log file, read once, a folded line's count in Russian
// ("(повторено 3 раза)"); EFOpenError when the file cannot be read.
QStringList ReadLogLines(const QString& FileName);
// "(повторено N раз)" with the word agreeing with N.
QString RepeatCountText(int Count);

}  // namespace tavex
