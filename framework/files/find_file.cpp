/*
 * Finds a replacement for a missing file by running a worker thread beside a modal window.
 * FindMissingFile returns at once when the name exists; otherwise it opens the form, whose first
 * show event starts the worker. The worker goes from the likeliest folders to whole disks and puts
 * reports in a queue guarded by one mutex, while a timer in the form drains that queue and fills
 * the list. One condition variable serves both pausing and the wait for queue space, so a change
 * that could end either wait has to wake it. Closing the form joins the worker before the result
 * is read.
 */
#include "framework/files/find_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/storage/storage.h"
#include "framework/files/file_names.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// The limit is tested after a row is added, so the list ends with 1001 rows when the search is cut
// off.
constexpr int kMaxFound = 1000;
constexpr int kMaxRemembered = 10;
// The worker waits when the window has this many reports still to show, so
// the search goes at the pace of the window.
constexpr size_t kMaxQueued = 2000;
// Deeper folder trees are not walked (a loop of bind mounts, say).
constexpr int kMaxDepth = 256;

// The root "/" stays as it is, so joining a name never gives "//name"; an empty string becomes
// "/".
QString WithSlash(const QString& folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Splits "folder/name" (either delimiter) into the folder with its
// delimiter and the name.
void SplitName(const QString& full, QString& folder, QString& name) {
  // Without a delimiter both searches give -1, so the folder is empty and the name is the whole
  // string. For "/a/b.txt" d is 2, giving "/a/" and "b.txt"; folder + name always restores the
  // input.
  const qsizetype d = std::max(full.lastIndexOf(QLatin1Char('/')), full.lastIndexOf(QLatin1Char('\\')));
  folder = full.left(d + 1);
  name = full.mid(d + 1);
}

QByteArray Encode(const QString& path) { return QFile::encodeName(path); }

struct TEntry {
  QString Name;
  bool Directory = false;
  bool Link = false;
};

// Reads the whole listing and closes the handle before returning, so a recursive walk holds no
// open directory per level. A folder that cannot be opened looks the same as an empty one.
std::vector<TEntry> ReadFolder(const QString& folder) {
  std::vector<TEntry> entries;
  DIR* dir = ::opendir(Encode(folder).constData());
  if (!dir) return entries;
  while (const dirent* e = ::readdir(dir)) {
    const QString name = QFile::decodeName(e->d_name);
    if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
    TEntry entry;
    entry.Name = name;
    if (e->d_type == DT_DIR) {
      entry.Directory = true;
    } else if (e->d_type == DT_LNK) {
      entry.Link = true;
    } else if (e->d_type == DT_UNKNOWN) {
      // Some file systems leave the type out of the directory entry. lstat is used rather than
      // stat so that a link is seen as a link and not as its target; if it fails, both flags stay
      // false.
      struct stat st {};
      if (::lstat(Encode(WithSlash(folder) + name).constData(), &st) == 0) {
        entry.Directory = S_ISDIR(st.st_mode);
        entry.Link = S_ISLNK(st.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // One order on every file system, so a search runs the same each time.
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
  return entries;
}

// An existing folder below Base along the parts of Relative, each matched
// without regard to case; empty when a part is missing.
QString MatchFolder(const QString& Base, const QString& Relative) {
  QString folder = Base;
  for (const QString& part : Relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    // The exact spelling is tried first, which saves listing the folder and wins over a neighbour
    // that differs only in case. stat follows links, so a linked folder is accepted as a part.
    const QString exact = WithSlash(folder) + part;
    struct stat st {};
    if (::stat(Encode(exact).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
      folder = exact;
      continue;
    }
    // ReadFolder sorts by character code, so with both "MAPS" and "Maps" on disk and "maps"
    // wanted, "MAPS" is taken. A plain file of that name is passed over.
    QString found;
    for (const TEntry& e : ReadFolder(folder)) {
      if (e.Name.compare(part, Qt::CaseInsensitive) != 0) continue;
      struct stat s2 {};
      if (::stat(Encode(WithSlash(folder) + e.Name).constData(), &s2) == 0 && S_ISDIR(s2.st_mode)) {
        found = e.Name;
        break;
      }
    }
    if (found.isEmpty()) return QString();
    folder = WithSlash(folder) + found;
  }
  // An empty Relative skips the loop and yields Base itself.
  return WithSlash(folder);
}

// Expects a path with a leading "/" that lies on the mount. "/mnt/d/maps" on "/mnt/d" drops 6 + 1
// characters and leaves "maps"; the root mount is its own delimiter, so only one character goes. A
// path equal to its mount gives an empty string.
QString BelowMount(const QString& path, const QString& mount) {
  if (mount == QLatin1String("/")) return path.mid(1);
  return path.mid(mount.size() + 1);
}

QString Trimmed(const QString& s) {
  QString r = s;
  while (r.startsWith(QLatin1Char('/'))) r.remove(0, 1);
  while (r.endsWith(QLatin1Char('/'))) r.chop(1);
  return r;
}

}  // namespace

// Handed out by reference: FindMissingFile edits the list in place, and the worker gets a copy
// instead.
QStringList& RememberedFolders() {
  static QStringList folders;
  return folders;
}

void RaiseFileNotFound(const QString& Name) {
  if (Name.isEmpty()) throw EFileFindException(QStringLiteral("Требуемое имя файла не задано"));
  throw EFileFindException(QStringLiteral("Требуемый файл \"%1\" не найден").arg(Name));
}

// 11 to 14 are taken out before the last digit is looked at, because 12 would otherwise get the
// form for 2, while 22 rightly does.
QString FoundCountText(int Count) {
  if (Count >= 11 && Count <= 14) return QStringLiteral("Найдено %1 файлов").arg(Count);
  switch (Count % 10) {
    case 1:
      return QStringLiteral("Найден %1 файл").arg(Count);
    case 2:
    case 3:
    case 4:
      return QStringLiteral("Найдено %1 файла").arg(Count);
    default:
      return QStringLiteral("Найдено %1 файлов").arg(Count);
  }
}

// ---------------------------------------------------------------------------
// TSearchThread

TSearchThread::TSearchThread(const QString& StartFilePath, const QString& FileName, const QStringList& Remembered,
                             TMountTable Mounts)
    : FFileName(FileName), FRemembered(Remembered), FMounts(std::move(Mounts)) {
  // Leaves the start folder and mount empty for a Windows name, which makes Execute skip the
  // expected place and the start disk and rely on FRelative alone.
  QString start = StartFilePath;
  if (IsWindowsAbsoluteName(start)) {
    // "C:\Maps\Town\": the drive is no folder here; the path below it is
    // tried on every mount.
    start.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Finds where the path below the drive or share begins. "C:/Maps/Town/" is cut at 2, leaving
    // "Maps/Town". In "//srv/share/maps/" the delimiter after the server is at 5 and the one after
    // the share at 11, leaving "maps"; with nothing after the share the result is -1 and FRelative
    // is empty.
    const qsizetype root = start.startsWith(QLatin1String("//")) ? start.indexOf(QLatin1Char('/'), start.indexOf(QLatin1Char('/'), 2) + 1)
                                                                  : 2;
    FRelative = Trimmed(root < 0 ? QString() : start.mid(root));
  } else {
    FStartFolder = WithSlash(start);
    // Has to ask FMounts, since the parameter was already moved from in the initializer list.
    if (const TMountPoint* point = FMounts.PointOf(FStartFolder)) {
      FStartMount = point->Path;
      // Trimming and putting one "/" back gives the form BelowMount expects: "/mnt/d/Maps/" on
      // "/mnt/d" becomes "/mnt/d/Maps" and then "Maps".
      FRelative = Trimmed(BelowMount(Trimmed(FStartFolder).prepend(QLatin1Char('/')), FStartMount));
    } else {
      FRelative = Trimmed(FStartFolder);
    }
  }
}

// A std::thread destroyed while joinable ends the program, and the worker uses this object's
// members until it returns.
TSearchThread::~TSearchThread() { Join(); }

void TSearchThread::Start() {
  if (FThread.joinable()) return;
  // Set before the thread exists, so Running() is true as soon as Start returns and the worker's
  // own reset at its end cannot be overwritten.
  FRunning = true;
  FThread = std::thread([this] { Execute(); });
}

// Needs no wake-up: a working thread meets the flag at its next Proceed.
void TSearchThread::Pause() {
  std::lock_guard<std::mutex> guard(FMutex);
  FPaused = true;
}

void TSearchThread::Resume() {
  {
    // The flag changes under the mutex so that a worker between testing its condition and falling
    // asleep cannot miss the wake-up.
    std::lock_guard<std::mutex> guard(FMutex);
    FPaused = false;
  }
  FWake.notify_all();
}

void TSearchThread::Stop() {
  {
    std::lock_guard<std::mutex> guard(FMutex);
    // Nothing clears this flag again, so one object serves one search.
    FStop = true;
  }
  FWake.notify_all();
}

void TSearchThread::Join() {
  // Stopping comes first because the worker may be paused or waiting for room in the queue, and
  // the thread that joins is the one that would have emptied it. Repeated calls do no harm: after
  // the first join the thread is no longer joinable.
  Stop();
  if (FThread.joinable()) FThread.join();
}

bool TSearchThread::Paused() const {
  std::lock_guard<std::mutex> guard(FMutex);
  return FPaused;
}

std::deque<TSearchThread::TReport> TSearchThread::TakeReports() {
  std::deque<TReport> reports;
  {
    std::lock_guard<std::mutex> guard(FMutex);
    // Swapping keeps the lock short, so the worker is not held up while the window shows the
    // batch. The queue is now empty, and the wake-up below releases a worker waiting in Report.
    reports.swap(FReports);
  }
  FWake.notify_all();
  return reports;
}

bool TSearchThread::Proceed() {
  std::unique_lock<std::mutex> lock(FMutex);
  // Stop outranks pause: with both flags set the wait ends and the result is false, so a paused
  // search can be closed.
  FWake.wait(lock, [this] { return FStop || !FPaused; });
  return !FStop;
}

void TSearchThread::Report(TReport report) {
  std::unique_lock<std::mutex> lock(FMutex);
  // A pause is not considered here, so a match made just before it still reaches the window.
  FWake.wait(lock, [this] { return FStop || FReports.size() < kMaxQueued; });
  // Stopping also ends the wait on a full queue; late matches are dropped, but the closing report
  // is still queued.
  if (FStop && report.Kind != TReport::Finished) return;
  FReports.push_back(std::move(report));
}

void TSearchThread::SearchFolderFiles(const QString& Folder) {
  if (Folder.isEmpty() || !Proceed()) return;
  // The converted pattern is anchored at both ends, so "F*.QQQ" matches "f01.qqq" but not
  // "big.qqq".
  const QRegularExpression pattern(
      QRegularExpression::wildcardToRegularExpression(FFileName),
      QRegularExpression::CaseInsensitiveOption);
  for (const TEntry& e : ReadFolder(Folder)) {
    if (!Proceed()) return;
    if (!pattern.match(e.Name).hasMatch()) continue;
    const QString full = WithSlash(Folder) + e.Name;
    struct stat st {};
    // Runs only for names that match, which spares a disk access for the others. Links are
    // followed, so a link to a file is listed with its target's size and time, while broken links
    // and folders drop out.
    if (::stat(Encode(full).constData(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    TReport r;
    r.Kind = TReport::Found;
    r.Path = full;
    r.SizeKb = double(st.st_size) / 1024.0;
    r.Time = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC);
    Report(std::move(r));
  }
}

bool TSearchThread::IsFolderSearched(const QString& Folder) const {
  {
    std::lock_guard<std::mutex> guard(FMutex);
    // After a stop the folder counts as searched, so SearchTree does not begin on its files.
    if (FStop) return true;
  }
  const QString folder = WithSlash(Folder);
  // An exact text match, which works because remembered folders carry their trailing "/" as well.
  if (FRemembered.contains(folder)) return true;
  // The start folder's path was searched on every disk already.
  if (const TMountPoint* point = FMounts.PointOf(folder)) {
    const QString below = Trimmed(BelowMount(Trimmed(folder).prepend(QLatin1Char('/')), point->Path));
    // With FRelative "Maps/Town", "/mnt/d/maps/town/" is cut to "maps/town" and counts as
    // searched, so a match there is not listed a second time when the local disk is walked.
    if (below.compare(FRelative, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Walks depth first, a folder's own files before its subfolders. The mount's root has depth 0.
void TSearchThread::SearchTree(const QString& Folder, int Depth) {
  if (!Proceed() || Depth > kMaxDepth) return;
  Report({TReport::Folder, Folder, 0, {}});
  // Only the folder's own files are skipped; the walk still goes below it, because the earlier
  // steps did not look into subfolders.
  if (!IsFolderSearched(Folder)) SearchFolderFiles(WithSlash(Folder));
  for (const TEntry& e : ReadFolder(Folder)) {
    if (!Proceed()) return;
    // A link to a parent folder would lead the walk round in a circle.
    if (!e.Directory || e.Link) continue;
    const QString sub = WithSlash(Folder) + e.Name;
    // Other mounts are disks of their own (or the kernel's, never searched).
    if (FMounts.IsMountPoint(sub)) continue;
    SearchTree(sub, Depth + 1);
  }
}

QString TSearchThread::SameFolderOn(const TMountPoint& Mount) const { return MatchFolder(Mount.Path, FRelative); }

void TSearchThread::SearchMountsOfKind(TDriveKind Kind) {
  for (const TMountPoint& m : FMounts.Points()) {
    if (!Proceed()) return;
    // The start mount is left out because Execute walks it on its own, ahead of the other disks.
    if (m.Kind == Kind && m.Path != FStartMount) SearchTree(m.Path, 0);
  }
}

void TSearchThread::Execute() {
  // 1. The expected place, 2. the remembered folders.
  if (!FStartFolder.isEmpty()) SearchFolderFiles(FStartFolder);
  for (const QString& folder : FRemembered)
    if (folder != FStartFolder) SearchFolderFiles(folder);
  // 3. The same folder path on every other local disk.
  for (const TMountPoint& m : FMounts.Points()) {
    // The start mount's copy of this folder is the start folder itself, searched in step 1.
    if (m.Kind != TDriveKind::Fixed || m.Path == FStartMount) continue;
    const QString folder = SameFolderOn(m);
    if (folder.isEmpty() || FRemembered.contains(folder)) continue;
    Report({TReport::Folder, folder, 0, {}});
    SearchFolderFiles(folder);
  }
  // 4. The whole start disk, 5. every other local disk.
  if (!FStartMount.isEmpty()) SearchTree(FStartMount, 0);
  SearchMountsOfKind(TDriveKind::Fixed);
  // 6. The same folder path on network shares.
  for (const TMountPoint& m : FMounts.Points()) {
    if (m.Kind != TDriveKind::Network || m.Path == FStartMount) continue;
    const QString folder = SameFolderOn(m);
    if (folder.isEmpty()) continue;
    Report({TReport::Folder, folder, 0, {}});
    SearchFolderFiles(folder);
  }
  // 7. Whole network shares, optical discs and memory disks.
  SearchMountsOfKind(TDriveKind::Network);
  SearchMountsOfKind(TDriveKind::CdRom);
  SearchMountsOfKind(TDriveKind::Ram);
  // Goes in last, so the window has taken the matches queued before it by the time it shows the
  // total.
  Report({TReport::Finished, QString(), 0, {}});
  FRunning = false;
}

// ---------------------------------------------------------------------------
// TFindFileForm

TFindFileForm::TFindFileForm(QWidget* Parent, const QString& Name, const QString& DefaultExt, const QString& Filter,
                             const QString& TitleSearch, const QString& TitleOpen)
    : QDialog(Parent), FDefaultExt(DefaultExt), FFilter(Filter), FTitleSearch(TitleSearch), FTitleOpen(TitleOpen) {
  setObjectName(QStringLiteral("FindFileForm"));
  setWindowTitle(QStringLiteral("Отсутствует файл"));
  setMinimumSize(340, 227);
  SplitName(Name, FStartFilePath, FName);
  // Seeds the name that the browse dialog proposes until a file is chosen.
  FFoundFileName = FName;

  FMessage = new QLabel(this);
  FMessage->setObjectName(QStringLiteral("MessageLabel"));
  FMessage->setWordWrap(true);
  FMessage->setText(QStringLiteral("Программе требуется файл \"%1\".\rЧтобы найти его самостоятельно, нажмите кнопку "
                                   "\"Обзор...\".\rДля прекращения поиска нажмите кнопку \"Отмена\".")
                        .arg(Name)
                        .replace(QLatin1Char('\r'), QLatin1Char('\n')));
  // A busy bar stands in for the system's folder-search animation.
  FAnimation = new QProgressBar(this);
  FAnimation->setObjectName(QStringLiteral("Animate"));
  // An empty range makes QProgressBar show a moving busy indicator instead of a percentage.
  FAnimation->setRange(0, 0);
  FAnimation->setTextVisible(false);
  FAnimation->setMaximumHeight(12);

  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("SearchedFilesLView"));
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FList->setHeaderLabels({QStringLiteral("Имя        "), QStringLiteral("Путь        "), QStringLiteral("Размер    "),
                          QStringLiteral("Тип        "), QStringLiteral("Модифицирован  ")});
  FList->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  // Starting widths, used further down for columns that have no positive stored width.
  const int widths[] = {110, 140, 59, 85, 101};

  FMyselfBtn = new QPushButton(QStringLiteral("Обзор..."), this);
  FMyselfBtn->setObjectName(QStringLiteral("MyselfBtn"));
  FChooseBtn = new QPushButton(QStringLiteral("Выбрать"), this);
  FChooseBtn->setObjectName(QStringLiteral("ChooseBtn"));
  FChooseBtn->setDefault(true);
  // Stays off until a row is current, so Enter cannot accept an empty list.
  FChooseBtn->setEnabled(false);
  FStopBtn = new QPushButton(QStringLiteral("Остановить"), this);
  FStopBtn->setObjectName(QStringLiteral("StopBtn"));
  FCancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  FStatusBar = new QStatusBar(this);
  FStatusBar->setObjectName(QStringLiteral("StatusBar"));
  FStatusBar->setSizeGripEnabled(false);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FMyselfBtn);
  buttons->addWidget(FChooseBtn);
  buttons->addWidget(FStopBtn);
  buttons->addWidget(FCancelBtn);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(FAnimation);
  left->addWidget(FMessage);
  left->addWidget(FList, 1);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 1);
  body->addLayout(buttons);
  auto* main = new QVBoxLayout(this);
  main->addLayout(body, 1);
  main->addWidget(FStatusBar);
  resize(560, 300);

  connect(FChooseBtn, &QPushButton::clicked, this, [this] { ChooseBtnClick(); });
  connect(FMyselfBtn, &QPushButton::clicked, this, [this] { MyselfBtnClick(); });
  connect(FStopBtn, &QPushButton::clicked, this, [this] { StopBtnClick(); });
  connect(FCancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseBtnClick(); });
  connect(FList, &QTreeWidget::currentItemChanged, this, [this] { UpdateChoose(); });

  FStorage = new TStorage(this);
  FStorage->SetSection(QStringLiteral("TFindFileForm"));
  FStorage->SetOptions(soPosition);
  for (int i = 0; i < 5; ++i) {
    // A missing value reads as -2 and, like a stored 0, falls back to the default; a column saved
    // at width 0 therefore comes back visible.
    const int stored = FStorage->ReadInteger(QStringLiteral("LView_Width%1").arg(i), -2);
    FList->setColumnWidth(i, stored > 0 ? stored : widths[i]);
  }

  // Only created here and started by the first show event. It is given the remembered folders and
  // mounts as they are now, so later changes to the shared list do not reach a running search.
  FThread = std::make_unique<TSearchThread>(FStartFilePath, FName, RememberedFolders(), TMountTable::System());
  FTimer = new QTimer(this);
  // Polling every 15 ms brings the reports to the window's own thread, where widgets may be
  // changed.
  FTimer->setInterval(15);
  connect(FTimer, &QTimer::timeout, this, [this] { TakeReports(); });
}

TFindFileForm::~TFindFileForm() { StopSearch(); }

void TFindFileForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Show events can come more than once. The flags keep a finished or stopped search from starting
  // over.
  if (!FThread->Running() && !FSearchDone && !FStopped) {
    FThread->Start();
    FTimer->start();
  }
}

void TFindFileForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFindFileForm::StopSearch() {
  // Set before joining, because this can be called from within the TakeReports loop, which must
  // then drop the rest of its batch. The call blocks until the worker has left its current disk
  // operation.
  FStopped = true;
  if (FThread) FThread->Join();
  if (FTimer) FTimer->stop();
}

// Accepting, rejecting and closing the dialog lead here, so the worker has ended before the modal
// call returns.
void TFindFileForm::done(int r) {
  StopSearch();
  try {
    for (int i = 0; i < 5; ++i) FStorage->WriteInteger(QStringLiteral("LView_Width%1").arg(i), FList->columnWidth(i));
  } catch (const Exception&) {
    // Column widths are a convenience; a registry that cannot be written loses them.
  }
  QDialog::done(r);
}

void TFindFileForm::TakeReports() {
  // The batch is a local copy, so the queue is not locked while rows are added, and the worker can
  // go on filling it.
  for (const TSearchThread::TReport& r : FThread->TakeReports()) {
    // AddFoundFile may have stopped the search at the limit; without this check the remaining
    // matches would still be added.
    if (FStopped) break;
    switch (r.Kind) {
      case TSearchThread::TReport::Folder:
        ShowSearchFolder(r.Path);
        break;
      case TSearchThread::TReport::Found:
        AddFoundFile(r);
        break;
      case TSearchThread::TReport::Finished:
        ShowFoundCount();
        FSearchDone = true;
        FTimer->stop();
        break;
    }
  }
}

void TFindFileForm::AddFoundFile(const TSearchThread::TReport& report) {
  QString folder, name;
  SplitName(report.Path, folder, name);
  // Entries that name the folder itself or its parent are no files to choose.
  if (name == QLatin1String(".") || name == QLatin1String("..")) return;
  const QString suffix = QFileInfo(name).suffix();
  QString type;
  static const QMimeDatabase mimes;
  // Decides by the name alone and does not open the file, which keeps the window responsive on
  // slow disks.
  const QMimeType mime = mimes.mimeTypeForFile(report.Path, QMimeDatabase::MatchExtension);
  // A type unknown to the database is named after its suffix: "f01.qqq" becomes "QQQ File", and a
  // name ending in a bare dot becomes "File".
  if (!mime.isDefault() && !mime.comment().isEmpty()) type = mime.comment();
  else if (name.endsWith(QLatin1Char('.')) && suffix.isEmpty()) type = QStringLiteral("File");
  else type = suffix.toUpper() + QStringLiteral(" File");
  const QDateTime& t = report.Time;
  // Only a file of exactly 0 bytes has a blank size; 1 byte shows as 0 and 3000 bytes, 2.93 before
  // rounding, as 3. The time is printed in UTC as reported, for example "05.03.2024 07:05".
  auto* item = new QTreeWidgetItem(
      FList, {name, folder, report.SizeKb == 0 ? QString() : QStringLiteral("%1Кб").arg(qRound64(report.SizeKb)), type,
              QString::asprintf("%02d.%02d.%d %02d:%02d", t.date().day(), t.date().month(), t.date().year(),
                                t.time().hour(), t.time().minute())});
  item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
  // The first match is selected and the button focused, so the likeliest file can be taken with
  // one key press.
  if (FList->topLevelItemCount() == 1) {
    FList->setCurrentItem(item);
    item->setSelected(true);
    FChooseBtn->setEnabled(true);
    FChooseBtn->setFocus();
  }
  if (FList->topLevelItemCount() > kMaxFound) {
    StopSearch();
    // Must be set here: the timer is stopped and the rest of the batch dropped, so the Finished
    // report will not be handled.
    FSearchDone = true;
    ui::MessageDlg(QStringLiteral("Обнаружено более %1 файлов. Поиск прекращен").arg(kMaxFound), ui::mtInformation,
                   ui::mbOKOnly);
    ShowFoundCount();
  }
}

void TFindFileForm::ShowSearchFolder(const QString& Folder) {
  // Kept even while paused, so that StopBtnClick can show the folder again on resuming. Reports
  // queued before the pause may still arrive and must not replace the paused message.
  FCurPath = Folder;
  if (!FThread->Paused()) FStatusBar->showMessage(QStringLiteral("Поиск в %1...").arg(Folder));
}

void TFindFileForm::ShowFoundCount() {
  FAnimation->setVisible(false);
  FStopBtn->setEnabled(false);
  FStatusBar->showMessage(FoundCountText(FList->topLevelItemCount()));
}

void TFindFileForm::UpdateChoose() { FChooseBtn->setEnabled(FList->currentItem() != nullptr); }

void TFindFileForm::ChooseBtnClick() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!item) return;
  // Column 1 holds the folder with its delimiter, so plain joining gives the full name.
  FFoundFileName = item->text(1) + item->text(0);
  accept();
}

void TFindFileForm::MyselfBtnClick() {
  // A search the user had already paused must stay paused after browsing.
  const bool wasPaused = FThread->Paused();
  FThread->Pause();
  QString chosen;
  try {
    ui::TFileDialogOptions options;
    options.Caption = FFoundFileName.isEmpty() ? FTitleOpen : FTitleSearch;
    options.FileName = FFoundFileName;
    options.Filter = ui::VclFilter(FFilter);
    // The dialog is given the suffix without its dot: ".dat" becomes "dat".
    options.DefaultSuffix = FDefaultExt.startsWith(QLatin1Char('.')) ? FDefaultExt.mid(1) : FDefaultExt;
    chosen = ui::OpenFileName(options);
  } catch (...) {
    // Without this an error in the dialog would leave the worker paused behind an open window.
    if (!wasPaused) FThread->Resume();
    throw;
  }
  if (!wasPaused) FThread->Resume();
  // Cancelling the dialog leaves the window open and the search where it was.
  if (chosen.isEmpty()) return;
  FFoundFileName = ExpandFileNameCase(chosen);
  accept();
}

void TFindFileForm::StopBtnClick() {
  if (FThread->Paused()) {
    FThread->Resume();
    FStopBtn->setText(QStringLiteral("Остановить"));
    FStatusBar->showMessage(QStringLiteral("Поиск в %1...").arg(FCurPath));
  } else {
    FThread->Pause();
    FStopBtn->setText(QStringLiteral("Продолжить"));
    FStatusBar->showMessage(QStringLiteral("Поиск приостановлен"));
  }
}

// ---------------------------------------------------------------------------

QString FindMissingFile(const QString& FileName, const QString& DefaultExt, const QString& Filter,
                        const QString& TitleSearch, const QString& TitleOpen) {
  // With no name there is nothing to search for, so the user is asked directly; a file picked this
  // way is not remembered.
  if (FileName.isEmpty()) {
    ui::TFileDialogOptions options;
    options.Caption = TitleOpen;
    options.Filter = ui::VclFilter(Filter);
    options.DefaultSuffix = DefaultExt.startsWith(QLatin1Char('.')) ? DefaultExt.mid(1) : DefaultExt;
    const QString chosen = ui::OpenFileName(options);
    if (chosen.isEmpty()) RaiseFileNotFound(QString());
    return ExpandFileNameCase(chosen);
  }
  const QString name = ExpandFileNameCase(FileName);
  // A pattern stands for many files, so it goes to the window even when matches exist in the
  // expected folder.
  if (!HasWildcards(name) && QFileInfo(name).isFile()) return name;

  // A local object, so its destructor ends the worker also when the code below throws.
  TFindFileForm form(ui::MainForm(), name, DefaultExt, Filter, TitleSearch, TitleOpen);
  ui::SetFormPosition(&form, ui::poOwnerFormCenter);
  // The error carries the name as the caller gave it, not the expanded one.
  if (ui::ShowModal(form) != ui::mrOk) RaiseFileNotFound(FileName);
  const QString result = ExpandFileNameCase(form.FoundFileName());
  QString folder, file;
  SplitName(result, folder, file);
  QStringList& remembered = RememberedFolders();
  // Removing first moves a known folder to the front instead of listing it twice. An eleventh
  // folder pushes out the one used longest ago.
  remembered.removeAll(folder);
  remembered.prepend(folder);
  while (remembered.size() > kMaxRemembered) remembered.removeLast();
  return result;
}

}  // namespace tavex
