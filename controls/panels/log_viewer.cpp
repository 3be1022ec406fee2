/*
 * Turns a text log into a tree and shows it beside the log's text. ReadLogLines yields cleaned
 * lines, TLogJournal::Build walks them once and makes nodes that hold line ranges, and
 * TLogForm::Load mirrors the nodes as tree items. The node index ties the two together: the item
 * stores it, and FItems leads from it back to the item. Selecting an item puts a line range into
 * the memo, and searching works on that memo text, so a search over all sessions moves the tree
 * selection first.
 */
#include "controls/panels/log_viewer.h"

#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/panels/group_panels.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/regex/regex.h"
#include "platform/automation/stream.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// ASCII digits only, unlike QChar::isDigit, because D subtracts '0' and gives a wrong value for
// digits of other scripts.
bool Digit(QChar C) { return C >= QLatin1Char('0') && C <= QLatin1Char('9'); }
int D(QChar C) { return C.unicode() - '0'; }

}  // namespace

// --- TLogJournal ------------------------------------------------------------------

TLogJournal::TLogJournal(const QString& SessionStart, const QString& SessionEnd, const QString& ProcBegin,
                         const QString& ProcEnd)
    : FSessionStart(SessionStart), FSessionEnd(SessionEnd), FProcBegin(ProcBegin), FProcEnd(ProcEnd) {
  // One look at most lines: only a line matching one of the patterns is
  // asked about each of them.
  QStringList Any;
  // An empty pattern is left out because an empty alternative would match each line. The (?:...)
  // keeps a '|' inside one pattern from splitting its neighbours.
  for (const QString& P : {SessionStart, SessionEnd, ProcBegin, ProcEnd})
    if (!P.isEmpty()) Any << QStringLiteral("(?:%1)").arg(P);
  // With four empty patterns this stays empty, and Build then makes only months and days.
  FAny = Any.join(QLatin1Char('|'));
}

// The numbers are stored before the final range check, so they count only when the result is true.
// StampLength runs up to the seconds, 18 with a one-digit hour and 19 with two; milliseconds after
// it are not looked at.
bool TLogJournal::LeadingStamp(const QString& L, int& Day, int& Month, int& Year, int& StampLength) {
  // dd.mm.yyyy h:nn:ss or dd.mm.yyyy hh:nn:ss
  if (L.size() < 18) return false;
  // The size check above covers these fixed positions: 10 characters of date, a space and the 7 of
  // "8:02:00" make 18.
  for (int I : {0, 1, 3, 4, 6, 7, 8, 9})
    if (!Digit(L[I])) return false;
  if (L[2] != QLatin1Char('.') || L[5] != QLatin1Char('.') || L[10] != QLatin1Char(' ')) return false;
  int P = 11, Hour = 0;
  if (!Digit(L[P])) return false;
  Hour = D(L[P++]);
  if (P < L.size() && Digit(L[P])) Hour = Hour * 10 + D(L[P++]);
  if (P + 6 > L.size() || L[P] != QLatin1Char(':') || !Digit(L[P + 1]) || !Digit(L[P + 2]) ||
      L[P + 3] != QLatin1Char(':') || !Digit(L[P + 4]) || !Digit(L[P + 5]))
    return false;
  const int Minute = D(L[P + 1]) * 10 + D(L[P + 2]), Second = D(L[P + 4]) * 10 + D(L[P + 5]);
  Day = D(L[0]) * 10 + D(L[1]);
  Month = D(L[3]) * 10 + D(L[4]);
  Year = D(L[6]) * 1000 + D(L[7]) * 100 + D(L[8]) * 10 + D(L[9]);
  StampLength = P + 6;
  return QDate::isValid(Year, Month, Day) && Hour < 24 && Minute < 60 && Second < 60;
}

// Nodes refer to each other by index, since growing FNodes may move them in memory. Each node is
// linked either into its parent or into the roots, so a walk from the roots reaches it. Front has
// an effect only without a parent.
int TLogJournal::Add(const QString& Text, int Level, int First, int Parent, bool Front) {
  TLogNode N;
  N.Text = Text;
  N.Level = Level;
  N.First = First;
  N.Parent = Parent;
  FNodes.append(N);
  const int Index = int(FNodes.size()) - 1;
  if (Parent >= 0) FNodes[Parent].Children.append(Index);
  else if (Front) FRoots.prepend(Index);
  else FRoots.append(Index);
  return Index;
}

// Climbs from a procedure, level 3 or deeper, to its session; a month or day skips the loop and
// yields -1.
int TLogJournal::SessionOf(int Node) const {
  while (Node >= 0 && FNodes[Node].Level > 2) Node = FNodes[Node].Parent;
  return Node >= 0 && FNodes[Node].Level == 2 ? Node : -1;
}

// Insertion is the node that takes the next procedure: the session or its innermost open
// procedure, and -1 outside a session. While a session is open no month or day is begun, so one
// running from 23:50 to 00:10 stays whole under its first day. Month nodes keep Last at -1.
void TLogJournal::Build(const QStringList& Lines) {
  FLines = Lines;
  FNodes.clear();
  FRoots.clear();
  const QLocale Locale;
  int Month = -1, Day = -1, Session = -1, Insertion = -1;
  auto EndChain = [this](int From, int Upto, int Line) {
    // Ends From and every node above it up to and including Upto.
    for (int N = From; N >= 0; N = FNodes[N].Parent) {
      FNodes[N].Last = Line;
      if (N == Upto) break;
    }
  };
  for (int I = 0; I < FLines.size(); ++I) {
    const QString& L = FLines[I];
    int Dd = 0, Mm = 0, Yy = 0, StampLength = 0;
    // A line without a stamp makes no node, yet it falls into the ranges of the nodes open around
    // it, since those are closed by line number.
    if (!LeadingStamp(L, Dd, Mm, Yy, StampLength)) continue;
    const QDate Date(Yy, Mm, Dd);
    const QString MonthText = QStringLiteral("%1, %2").arg(Yy).arg(Locale.standaloneMonthName(Mm, QLocale::LongFormat));
    const QString DayText =
        QStringLiteral("%1 - %2").arg(Dd, 2, 10, QLatin1Char('0')).arg(Locale.dayName(Date.dayOfWeek(), QLocale::LongFormat));
    // The compared text includes the year, so the same month of two years gives two nodes. The old
    // day ends on the line before, which takes in unstamped lines after its last stamped one.
    if ((Month < 0 || FNodes[Month].Text != MonthText) && Session < 0) {
      Month = Add(MonthText, 0, I, -1, true);
      if (Day >= 0) FNodes[Day].Last = I - 1;
      Day = -1;
    }
    // Only the month's latest day is compared, so outside a session a stamp that steps back to an
    // earlier day begins another node for it.
    if (Month >= 0 && !FNodes[Month].Children.isEmpty() && FNodes[FNodes[Month].Children.last()].Text == DayText) {
      Day = FNodes[Month].Children.last();
    } else if (Session < 0 && Month >= 0) {
      if (Day >= 0) FNodes[Day].Last = I - 1;
      Day = Add(DayText, 1, I, Month);
    }
    if (FAny.isEmpty() || !RegExIsMatch(FAny, L)) continue;
    if (!FSessionStart.isEmpty() && Day >= 0 && RegExIsMatch(FSessionStart, L)) {
      if (Session >= 0) EndChain(Insertion, Session, I - 1);
      Session = Add(L.left(StampLength), 2, I, Day);
      Insertion = Session;
    }
    if (!FProcBegin.isEmpty() && Insertion >= 0 && RegExIsMatch(FProcBegin, L)) {
      // The name is the text after the marker. Skipping the stamp first keeps the marker from
      // matching inside it: in "30.06.2024 23:55:00.000: >>>Расчет" 19 characters are skipped, .*?
      // takes ".000: " and the group holds "Расчет".
      const QString Name = RegExFirstGroup(QStringLiteral("^.{%1}.*?(?:%2)(.*)").arg(StampLength).arg(FProcBegin), L, 1);
      Insertion = Add(Name, FNodes[Insertion].Level + 1, I, Insertion);
    }
    // An end without a begin does not close the session.
    if (!FProcEnd.isEmpty() && Insertion >= 0 && FNodes[Insertion].Level > 2 && RegExIsMatch(FProcEnd, L)) {
      // The innermost open procedure is closed, whatever name the end line carries, and its parent
      // takes the next one.
      FNodes[Insertion].Last = I;
      Insertion = FNodes[Insertion].Parent;
    }
    // The end line itself belongs to the session, and procedures still open end with it.
    if (!FSessionEnd.isEmpty() && Session >= 0 && RegExIsMatch(FSessionEnd, L)) {
      EndChain(Insertion, Session, I);
      Session = -1;
      Insertion = -1;
    }
  }
  // Whatever is still open runs to the last line of the log.
  const int LastLine = int(FLines.size()) - 1;
  if (Day >= 0) FNodes[Day].Last = LastLine;
  if (Session >= 0) EndChain(Insertion, Session, LastLine);
}

// --- Reading --------------------------------------------------------------------------

QString RepeatCountText(int Count) {
  // "раза" follows 2 to 4 unless the number ends in 12 to 14: 22 has Last 2 and LastTwo 22 and
  // takes "раза", while 12 and 111 take "раз".
  const int Last = Count % 10, LastTwo = Count % 100;
  const bool Few = Last >= 2 && Last <= 4 && (LastTwo < 12 || LastTwo > 14);
  return QStringLiteral("(повторено %1 %2)").arg(Count).arg(Few ? QStringLiteral("раза") : QStringLiteral("раз"));
}

QStringList ReadLogLines(const QString& FileName) {
  QFile F(FileName);
  if (!F.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Не удается открыть файл \"%1\". %2").arg(FileName, F.errorString()));
  // Read once: the running program may be appending meanwhile.
  const QString Text = QString::fromUtf8(F.readAll());
  QStringList Lines = Text.split(QLatin1Char('\n'));
  // A final line break leaves an empty piece that is no line. The same step makes an empty file
  // give an empty list.
  if (!Lines.isEmpty() && Lines.last().isEmpty()) Lines.removeLast();
  // The log's fold " (message repeat count = N)" ends a line; it is shown
  // in the user's words.
  static const QRegularExpression Fold(QStringLiteral(" \\(message repeat count = (\\d{1,9})\\)$"));
  for (QString& L : Lines) {
    // The carriage return goes first, or neither the bracket test nor the pattern's $ would meet
    // the end of the text.
    if (L.endsWith(QLatin1Char('\r'))) L.chop(1);
    if (!L.endsWith(QLatin1Char(')'))) continue;
    const QRegularExpressionMatch M = Fold.match(L);
    // Nine digits at most keep toInt from overflowing. The match includes the space before the
    // bracket, so one is put back.
    if (M.hasMatch()) L.replace(M.capturedStart(), M.capturedLength(), u' ' + RepeatCountText(M.captured(1).toInt()));
  }
  return Lines;
}

// --- TLogForm ---------------------------------------------------------------------------

TLogForm::TLogForm(QWidget* Parent) : QDialog(Parent), FJournal(QString(), QString(), QString(), QString()) {
  // The journal built from empty patterns is only a placeholder; Load replaces it as a whole,
  // patterns included.
  setObjectName(QStringLiteral("LogForm"));
  setWindowTitle(QStringLiteral("Журнал работы"));
  setMinimumSize(600, 300);
  setWindowIcon(GetTavexSmallImages().Icon(5));
  resize(760, 480);
  auto* Split = new QSplitter(this);
  TreeView = new QTreeWidget(Split);
  TreeView->setObjectName(QStringLiteral("TreeView"));
  TreeView->header()->hide();
  Memo = new QPlainTextEdit(Split);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Split->setStretchFactor(1, 3);
  auto* FindLabel = new QLabel(QStringLiteral("Найти:"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  SearchButton = new QPushButton(QStringLiteral("Найти"), this);
  SearchButton->setObjectName(QStringLiteral("SearchButton"));
  SearchButton->setEnabled(false);
  SearchButton->setAutoDefault(false);
  SearchPanel = new TGroupPanel(this);
  SearchPanel->setMinimumSize(220, 44);
  AllRadio = new TAutoRadioButton(SearchPanel);
  AllRadio->SetCaption(QStringLiteral("По всем"));
  AllRadio->move(8, 18);
  CurrentRadio = new TAutoRadioButton(SearchPanel);
  CurrentRadio->SetCaption(QStringLiteral("По текущему"));
  CurrentRadio->move(100, 18);
  CurrentRadio->SetChecked(true);
  OKButton = new QPushButton(QStringLiteral("Закрыть"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  auto* Bottom = new QHBoxLayout;
  Bottom->addWidget(FindLabel);
  Bottom->addWidget(FindEdit, 1);
  Bottom->addWidget(SearchButton);
  Bottom->addWidget(SearchPanel);
  Bottom->addWidget(OKButton);
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(Split, 1);
  Main->addLayout(Bottom);
  QObject::connect(OKButton, &QPushButton::clicked, this, [this] { done(ui::mrOk); });
  QObject::connect(FindEdit, &QLineEdit::textChanged, this,
                   [this](const QString& T) { SearchButton->setEnabled(!T.isEmpty()); });
  QObject::connect(FindEdit, &QLineEdit::returnPressed, this, [this] { Search(true); });
  QObject::connect(SearchButton, &QPushButton::clicked, this, [this] { Search(true); });
  // This also fires when code changes the current item, and SearchOnce relies on that to fill the
  // memo.
  QObject::connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
}

// FJournal is replaced before the items are built, as Nodes refers into it. FItems is emptied
// along with the tree, because clear() deletes the items it points to.
void TLogForm::Load(TLogJournal&& Journal) {
  FJournal = std::move(Journal);
  TreeView->clear();
  FItems.clear();
  const QList<TLogNode>& Nodes = FJournal.Nodes();
  FItems.resize(Nodes.size());
  std::function<void(QTreeWidgetItem*, int)> AddItem = [&](QTreeWidgetItem* Parent, int Node) {
    auto* It = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(TreeView);
    It->setText(0, Nodes[Node].Text);
    It->setData(0, Qt::UserRole, Node);
    FItems[Node] = It;
    for (int C : Nodes[Node].Children) AddItem(It, C);
  };
  for (int R : FJournal.Roots()) AddItem(nullptr, R);
  Memo->clear();
  // Forgetting the shown range keeps ShowLines from taking an equal range of the new journal for
  // text already shown.
  FShownFirst = FShownLast = -1;
}

int TLogForm::NodeOf(QTreeWidgetItem* Item) const { return Item ? Item->data(0, Qt::UserRole).toInt() : -1; }

// Setting the text again would drop the memo's selection, so an unchanged range is left alone, as
// when moving between procedures of one session.
void TLogForm::ShowLines(int First, int Last) {
  if (First == FShownFirst && Last == FShownLast) return;
  FShownFirst = First;
  FShownLast = Last;
  const QStringList& Lines = FJournal.Lines();
  QStringList Part;
  for (int I = std::max(First, 0); I <= Last && I < Lines.size(); ++I) Part << Lines[I];
  Memo->setPlainText(Part.join(QLatin1Char('\n')));
}

// A missing item or a month leaves the memo as it was. A procedure shows its whole session with
// its own lines selected.
void TLogForm::TreeViewChange() {
  const int Node = NodeOf(TreeView->currentItem());
  if (Node < 0) return;
  const TLogNode& N = FJournal.Nodes()[Node];
  if (N.Level == 0) return;
  if (N.Level <= 2) {
    // Otherwise going from a procedure back to its session, which has the same range, would keep
    // the procedure's lines selected.
    FShownFirst = -1;  // a new selection shows the lines afresh
    ShowLines(N.First, N.Last);
    return;
  }
  const int S = FJournal.SessionOf(Node);
  if (S < 0) return;
  const TLogNode& Session = FJournal.Nodes()[S];
  ShowLines(Session.First, Session.Last);
  QTextDocument* Doc = Memo->document();
  const QTextBlock From = Doc->findBlockByNumber(N.First - Session.First);
  const QTextBlock To = Doc->findBlockByNumber((N.Last < 0 ? Session.Last : N.Last) - Session.First);
  QTextCursor C(Doc);
  C.setPosition(From.position());
  // The final line break belongs to the selection (none after the last line).
  C.setPosition(std::min(To.position() + To.length(), Doc->characterCount() - 1), QTextCursor::KeepAnchor);
  Memo->setTextCursor(C);
}

// Upper case on both sides makes the search ignore case. Without a selection it starts at the top,
// wherever the caret stands; with one it starts a character after its beginning, so a second hit
// in the same line is still found. Blocks are searched one by one, so a match cannot span lines.
bool TLogForm::FindInMemo(const QString& Text) {
  if (Text.isEmpty()) return false;
  QTextCursor Cur = Memo->textCursor();
  const int Start = Cur.hasSelection() ? Cur.selectionStart() + 1 : 0;
  const int OldStart = Cur.hasSelection() ? Cur.selectionStart() : -1;
  const QString Needle = Text.toUpper();
  QTextDocument* Doc = Memo->document();
  for (QTextBlock B = Doc->findBlock(Start); B.isValid(); B = B.next()) {
    const QString Line = B.text().toUpper();
    // Start lies inside the first block only; for later blocks the difference is negative and the
    // search begins at column 0.
    const int From = std::max(Start - B.position(), 0);
    const int At = Line.indexOf(Needle, From);
    if (At < 0) continue;
    QTextCursor C(Doc);
    C.setPosition(B.position() + At);
    C.setPosition(B.position() + At + int(Text.size()), QTextCursor::KeepAnchor);
    Memo->setTextCursor(C);
    return C.selectionStart() != OldStart;
  }
  return false;
}

namespace {

// The next node in tree order, collapsed ones included.
QTreeWidgetItem* NextItem(QTreeWidgetItem* I) {
  if (I->childCount() > 0) return I->child(0);
  QTreeWidget* Tree = I->treeWidget();
  // Without children, climb until the item or an ancestor has a following sibling; running out of
  // parents ends the tree.
  while (I) {
    QTreeWidgetItem* P = I->parent();
    const int Index = P ? P->indexOfChild(I) : Tree->indexOfTopLevelItem(I);
    const int Count = P ? P->childCount() : Tree->topLevelItemCount();
    if (Index + 1 < Count) return P ? P->child(Index + 1) : Tree->topLevelItem(Index + 1);
    I = P;
  }
  return nullptr;
}

}  // namespace

bool TLogForm::SearchOnce(const QString& Text) {
  if (!AllRadio->Checked()) return FindInMemo(Text);
  QTreeWidgetItem* It = TreeView->currentItem();
  if (It && FindInMemo(Text)) return true;
  for (It = It ? NextItem(It) : TreeView->topLevelItem(0); It; It = NextItem(It)) {
    // Only sessions are visited, as their procedures would show the same lines again. Lines
    // outside a session are therefore found only while their day is shown.
    if (FJournal.Nodes()[NodeOf(It)].Level != 2) continue;
    // TreeViewChange refills the memo before FindInMemo runs, and the fresh text has no selection,
    // so it is searched from the top. If nothing is found, the last session visited stays current.
    TreeView->setCurrentItem(It);
    if (FindInMemo(Text)) return true;
  }
  return false;
}

void TLogForm::Search(bool ByUser) {
  const QString Text = FindEdit->text();
  if (Text.isEmpty() || SearchOnce(Text) || !ByUser) return;
  if (ui::MessageDlg(QStringLiteral("Поиск завершен. Начать сначала?"), ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Either branch removes the point SearchOnce resumes from: the current item or the memo's
  // selection.
  if (AllRadio->Checked()) {
    TreeView->setCurrentItem(nullptr);
  } else {
    QTextCursor C = Memo->textCursor();
    C.setPosition(0);
    Memo->setTextCursor(C);
  }
  if (!SearchOnce(Text)) ui::MessageDlg(QStringLiteral("Не найдено"), ui::mtInformation, ui::mbOKOnly);
}

bool ShowLogJournal(const QString& FileName, const QString& SessionStart, const QString& SessionEnd,
                    const QString& ProcBegin, const QString& ProcEnd) {
  TLogJournal Journal(SessionStart, SessionEnd, ProcBegin, ProcEnd);
  {
    // The inner block ends the hourglass before the dialog opens, and also when ReadLogLines
    // throws.
    ui::THourglass Busy;
    // Lines and counts the log still holds back are shown too.
    FlushLog();
    Journal.Build(ReadLogLines(FileName));
  }
  TLogForm Form;
  Form.Load(std::move(Journal));
  return ui::ShowModal(Form) == ui::mrOk;
}

}  // namespace tavex
