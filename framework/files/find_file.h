#pragma once
// The search for a file that a document expects and cannot find: the window
// "Отсутствует файл" lists every match that a worker thread finds, first
// where the file is most likely to be, then on every disk, and lets the user
// choose one, browse for the file or give up. Folders where missing files
// were found are remembered for the process's life and searched first.
//
// Mount points stand in for drive letters: the folder path below the
// expected file's mount point is tried on every other local mount before
// whole disks are walked. Names match without regard to case.

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "framework/files/mount_table.h"
#include "platform/system/exception.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;

namespace tavex {

class TStorage;

// The search was given up.
TAVEX_EXCEPTION(EFileFindException, Exception);

// The full name of an existing file: the given one (in the disk's letter
// case) when it exists, else the one the user finds or picks;
// EFileFindException when the user gives up.
QString FindMissingFile(const QString& FileName, const QString& DefaultExt, const QString& Filter,
                        const QString& TitleSearch, const QString& TitleOpen);
// "Требуемый файл \"%s\" не найден", or "Требуемое имя файла не задано" for
// an empty name.
[[noreturn]] void RaiseFileNotFound(const QString& Name);
// Folders where missing files were found, most recent first, at most 10,
// each with its trailing "/". User-interface thread only.
QStringList& RememberedFolders();
// "Найден 21 файл", "Найдено 2 файла", "Найдено 11 файлов".
QString FoundCountText(int Count);

// The worker: walks the folders and reports what it finds. It touches no
// window; the form takes its reports from the queue on its own thread.
class TSearchThread {
 public:
  struct TReport {
    enum TKind { Folder, Found, Finished } Kind = Folder;
    QString Path;           // the folder searched, or the match's full name
    double SizeKb = 0;      // bytes / 1024
    QDateTime Time;         // last write, UTC
  };

  // StartFilePath ends in "/" (or "\" for a Windows name); FileName may
  // hold wildcards. The folders and the mount table are copies.
  TSearchThread(const QString& StartFilePath, const QString& FileName, const QStringList& Remembered,
                TMountTable Mounts);
  // Stops and joins.
  ~TSearchThread();
  TSearchThread(const TSearchThread&) = delete;
  TSearchThread& operator=(const TSearchThread&) = delete;

  void Start();
  // A paused search waits between folders until resumed or stopped.
  void Pause();
  void Resume();
  void Stop();
  // Stops and waits for the worker to end.
  void Join();
  bool Paused() const;
  bool Running() const { return FRunning.load(); }
  // The reports queued since the last call, oldest first.
  std::deque<TReport> TakeReports();

 private:
  void Execute();
  // False once told to stop; waits while paused.
  bool Proceed();
  void Report(TReport report);
  void SearchFolderFiles(const QString& Folder);
  void SearchTree(const QString& Folder, int Depth);
  bool IsFolderSearched(const QString& Folder) const;
  void SearchMountsOfKind(TDriveKind Kind);
  // Folder made of a mount and the start folder's path below its mount,
  // each part matched to the disk's case; empty when it does not exist.
  QString SameFolderOn(const TMountPoint& Mount) const;

  QString FStartFolder;   // absolute, Linux form, with "/"
  QString FFileName;
  QStringList FRemembered;
  TMountTable FMounts;
  QString FStartMount;    // mount point of the start folder; empty when none holds it
  QString FRelative;      // start folder below its mount, "/" form, no leading or trailing "/"

  std::thread FThread;
  mutable std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop = false;
  bool FPaused = false;
  std::deque<TReport> FReports;
  std::atomic<bool> FRunning{false};
};

class TFindFileForm : public QDialog {
 public:
  TFindFileForm(QWidget* Parent, const QString& Name, const QString& DefaultExt, const QString& Filter,
                const QString& TitleSearch, const QString& TitleOpen);
  ~TFindFileForm() override;

  // The chosen full name once the form closed with OK.
  const QString& FoundFileName() const { return FFoundFileName; }
  QTreeWidget* SearchedFilesLView() const { return FList; }
  QPushButton* ChooseBtn() const { return FChooseBtn; }
  QPushButton* StopBtn() const { return FStopBtn; }
  QPushButton* MyselfBtn() const { return FMyselfBtn; }
  QStatusBar* StatusBar() const { return FStatusBar; }
  QLabel* MessageLabel() const { return FMessage; }
  // True once the worker has ended (or was told to stop) and every report
  // was shown.
  bool SearchDone() const { return FSearchDone; }
  TSearchThread* SearchThread() const { return FThread.get(); }

  void ChooseBtnClick();
  void MyselfBtnClick();
  void StopBtnClick();

  void done(int r) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void TakeReports();
  void AddFoundFile(const TSearchThread::TReport& report);
  void ShowSearchFolder(const QString& Folder);
  void ShowFoundCount();
  void StopSearch();
  void UpdateChoose();

  QString FFoundFileName;
  QString FStartFilePath;
  QString FName;
  QString FDefaultExt, FFilter, FTitleSearch, FTitleOpen;
  QString FCurPath;
  std::unique_ptr<TSearchThread> FThread;
  bool FStopped = false;
  bool FSearchDone = false;
  QTimer* FTimer = nullptr;
  QLabel* FMessage = nullptr;
  QProgressBar* FAnimation = nullptr;
  QTreeWidget* FList = nullptr;
  QPushButton* FMyselfBtn = nullptr;
  QPushButton* FChooseBtn = nullptr;
  QPushButton* FStopBtn = nullptr;
  QPushButton* FCancelBtn = nullptr;
  QStatusBar* FStatusBar = nullptr;
  TStorage* FStorage = nullptr;
};

}  // namespace tavex
