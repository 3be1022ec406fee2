/*
 * Builds and runs two modal choosers: a folder tree below a root, and a list of host names with a
 * field for typing one. The dialog objects hold the caller's settings; Execute() builds a browser
 * window on the stack, shows it through ui::ShowModal and copies the result back only after OK. In
 * the folder window the tree selection decides the current path, the status line and whether OK is
 * allowed. In the computer window the text field holds the answer and the list merely fills it.
 */
#include "controls/edits/browse_dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSysInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTextStream>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

QString& HostsFile() {
  // One path for the whole process; SetHostsFile() writes through the returned reference, so a
  // change lasts until the next one.
  static QString path = QStringLiteral("/etc/hosts");
  return path;
}

void CentreOnScreen(QWidget* W) {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->geometry();
    // The window must have its final size by now: 360 wide on a screen 1920 wide gives x = 780.
    W->move(s.left() + (s.width() - W->width()) / 2, s.top() + (s.height() - W->height()) / 2);
  }
}

bool IsBelow(const QString& Path, const QString& Root) {
  if (Root.isEmpty()) return true;
  const QString p = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
  const QString r = QDir::cleanPath(QFileInfo(Root).absoluteFilePath());
  // The added slash keeps a neighbour out: /data2 starts with /data but not with /data/. The root
  // / already ends in a slash and gets no second one. Paths are compared as cleaned text, so links
  // are not resolved.
  return p == r || p.startsWith(r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/'));
}

}  // namespace

void SetHostsFile(const QString& Path) { HostsFile() = Path; }

QStringList KnownHostNames() {
  QSet<QString> names;
  const QString own = QSysInfo::machineHostName();
  if (!own.isEmpty()) names.insert(own);
  QFile file(HostsFile());
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&file);
    while (!in.atEnd()) {
      QString line = in.readLine();
      const int hash = int(line.indexOf(QLatin1Char('#')));
      if (hash >= 0) line.truncate(hash);
      // A line of an address, alpha, beta and a # note yields alpha and beta; a blank or pure
      // comment line has no fields and adds nothing.
      const QStringList fields = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
      // The address first, then its names.
      for (int i = 1; i < fields.size(); ++i) names.insert(fields[i]);
    }
  }
  QStringList result(names.begin(), names.end());
  std::sort(result.begin(), result.end(), [](const QString& A, const QString& B) {
    return QString::compare(A, B, Qt::CaseInsensitive) < 0;
  });
  return result;
}

// --- folders -------------------------------------------------------------------

TFolderBrowser::TFolderBrowser(const QString& Instruction, const QString& Root, TFolderDialogOptions Options,
                               const TFolderTestEvent& Test, QObject* Sender, QWidget* Parent)
    : QDialog(Parent), FTest(Test), FSender(Sender), FRoot(Root) {
  setObjectName(QStringLiteral("FolderDialog"));
  setWindowTitle(QStringLiteral("Обзор папок"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(Instruction, this);
  caption->setWordWrap(true);
  caption->setVisible(!Instruction.isEmpty());
  layout->addWidget(caption);
  FModel = new QFileSystemModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  const QString rootPath = Root.isEmpty() ? QDir::rootPath() : Root;
  FModel->setRootPath(rootPath);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("FolderTree"));
  FTree->setModel(FModel);
  for (int c = 1; c < FModel->columnCount(); ++c) FTree->hideColumn(c);
  FTree->header()->hide();
  FTree->setRootIndex(FModel->index(rootPath));
  layout->addWidget(FTree, 1);
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("StatusLine"));
  FStatus->setVisible(!(Options & fdoNoCurPath));
  layout->addWidget(FStatus);
  FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  FButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(FButtons);
  // setModel() gave the tree a new selection model, so this connection has to come after it.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SelectionChanged(); });
  resize(360, 420);
  if (Options & fdoScreenCenter) CentreOnScreen(this);
  // Nothing is selected yet: this sets the OK button for the empty path, and the owner's test is
  // already called here with an empty directory.
  SelectionChanged();
}

QPushButton* TFolderBrowser::OkButton() const { return FButtons->button(QDialogButtonBox::Ok); }

bool TFolderBrowser::SelectFolder(const QString& Path) {
  if (Path.isEmpty() || !QFileInfo(Path).isDir() || !IsBelow(Path, FRoot)) return false;
  const QModelIndex index = FModel->index(QDir::cleanPath(QFileInfo(Path).absoluteFilePath()));
  if (!index.isValid()) return false;
  // A change of the current index runs SelectionChanged() at once, so Current() and CanAccept()
  // are up to date before the return.
  FTree->setCurrentIndex(index);
  FTree->scrollTo(index);
  return true;
}

// The path of the new selection goes to the status line; OK follows the
// acceptance test (a folder with a path is acceptable unless the owner says no).
void TFolderBrowser::SelectionChanged() {
  const QModelIndex index = FTree->currentIndex();
  FCurrent = index.isValid() ? FModel->filePath(index) : QString();
  FStatus->setText(QDir::toNativeSeparators(FCurrent));
  // The test gets this default by reference and may turn it either way; a test that leaves it
  // alone keeps the default.
  FCanAccept = !FCurrent.isEmpty();
  if (FTest) FTest(FSender, FCurrent, FCanAccept);
  OkButton()->setEnabled(FCanAccept);
}

void TFolderBrowser::accept() {
  if (!FCanAccept) return;  // a refused folder cannot be confirmed
  QDialog::accept();
}

bool TFolderDialog::Execute() {
  TFolderBrowser browser(Instruction, Root, Options, OnFolderTest, this, ui::MainForm());
  // The initial folder is selected when the browser opens.
  if (!Directory.isEmpty()) browser.SelectFolder(Directory);
  if (ui::ShowModal(browser) != ui::mrOk) return false;
  const QString chosen = browser.Current();
  // A test may have allowed the empty path, which still counts as no choice.
  if (chosen.isEmpty()) return false;
  // The last part of the path is the display name, data for /srv/data; the root / has no last part
  // and is used whole.
  FDisplayDirectory = QFileInfo(chosen).fileName().isEmpty() ? chosen : QFileInfo(chosen).fileName();
  Directory = QDir::toNativeSeparators(chosen);
  return true;
}

// --- computers -------------------------------------------------------------------

TComputerBrowser::TComputerBrowser(const QString& Instruction, const QString& Computer, QWidget* Parent)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("ComputerDialog"));
  setWindowTitle(QStringLiteral("Выбор компьютера"));
  auto* layout = new QVBoxLayout(this);
  auto* caption = new QLabel(Instruction, this);
  caption->setWordWrap(true);
  caption->setVisible(!Instruction.isEmpty());
  layout->addWidget(caption);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ComputerList"));
  FList->addItems(KnownHostNames());
  layout->addWidget(FList, 1);
  FEdit = new QLineEdit(Computer, this);
  FEdit->setObjectName(QStringLiteral("ComputerEdit"));
  layout->addWidget(FEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // A host picked in the list goes into the field (the list taking the focus picks nothing).
  connect(FList, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> picked = FList->selectedItems();
    if (!picked.isEmpty()) FEdit->setText(picked.first()->text());
  });
  // The first press of the double click has already selected the host and so filled the field that
  // accept() reads.
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // The fixed-string match ignores case. Since the list is already connected, selecting the match
  // writes the list's spelling into the field: a passed ALPHA becomes alpha.
  const QList<QListWidgetItem*> same = FList->findItems(Computer, Qt::MatchFixedString);
  if (!same.isEmpty()) FList->setCurrentItem(same.first());
  resize(320, 360);
}

void TComputerBrowser::accept() {
  // Two leading backslashes of the network form are not part of the name.
  QString name = FEdit->text().trimmed();
  while (name.startsWith(QLatin1Char('\\'))) name.remove(0, 1);
  // Blanks or backslashes alone leave no name, and the dialog stays open.
  if (name.isEmpty()) return;
  // Execute() reads the name back from this field, so the stripped form has to be stored here.
  FEdit->setText(name);
  QDialog::accept();
}

bool TComputerDialog::Execute() {
  TComputerBrowser browser(Instruction, Computer, ui::MainForm());
  if (ScreenCenter) CentreOnScreen(&browser);
  if (ui::ShowModal(browser) != ui::mrOk) return false;
  // The chosen computer is the result by its name.
  Computer = browser.NameEdit()->text();
  return true;
}

}  // namespace tavex
