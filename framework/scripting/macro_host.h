#pragma once
// The macro host. The VBA runtime it was made for does not exist on this
// system, so the host keeps its classes, members and messages and never
// starts: IsInstalled is false, Start fails with its message, and a project
// is never available, so its operations do nothing. Macro code that
// documents carry is never run; the bytes of a document's macro project are
// kept as they were read and written back unchanged, so a document keeps its
// macros across a save.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/automation/dispatch.h"
#include "platform/system/exception.h"

class QIODevice;

namespace tavex {

class TDepository;
class TVbaProject;

TAVEX_EXCEPTION(EVbaException, Exception);

struct TMiniBitmap {
  QString ProjectItemClass;
  QImage Bmp;
  uint32_t Mask = 0;  // RGB
  TMiniBitmap* it() { return this; }
};

class TVbaManager {
 public:
  TVbaManager() = default;
  TVbaManager(const TVbaManager&) = delete;
  TVbaManager& operator=(const TVbaManager&) = delete;
  ~TVbaManager();

  // Whether the runtime is installed: never here.
  static bool IsInstalled() { return false; }
  // Raises EVbaException "Невозможно запустить подсистему программирования: %s"
  // with the reason; the host stays not started.
  void Start(IDispatch* ApplicationObject);
  void Finish();
  bool Available() const { return FAvailable; }
  // Answers false: no component manager takes messages.
  bool MsgHook() const { return false; }
  // Answers true: nobody asks for more idle time.
  bool ProceedIdle() const { return true; }
  // AMask -1 takes the picture's top-left pixel as the background colour.
  void RegisterMiniBitmap(const QString& AProjectItemClass, const QImage& ABmp, int64_t AMask);
  const std::vector<TMiniBitmap>& MiniBitmaps() const { return FMiniBitmaps; }

  void ShowIDE() {}
  void HideIDE() {}
  bool VisibleIDE() const { return false; }
  void SetVisibleIDE(bool Value);
  // These need a started runtime.
  bool PropertiesVisible() const;
  void SetPropertiesVisible(bool Value);
  void ShowError(HRESULT hRes) const;
  void ShowSecurityDialog() const;
  // EVbaException "Подсистема VBA не запущена" when not started.
  void CheckStarted() const;

  QString AppTitle;
  QImage AppBitmap;
  int32_t AppBitmapMask = 0;
  TGUID AppLibraryID;
  QString ProjectFileFilter;

  int32_t ProjectCount() const { return int32_t(FProjects.size()); }
  TVbaProject* Projects(int32_t Index) const;

 private:
  friend class TVbaProject;
  bool FAvailable = false;
  std::vector<TMiniBitmap> FMiniBitmaps;
  std::vector<TVbaProject*> FProjects;
};

// The manager of the module.
TVbaManager& VbaManager();

class TVbaProject {
 public:
  // Registers itself with the manager.
  TVbaProject();
  TVbaProject(const TVbaProject&) = delete;
  TVbaProject& operator=(const TVbaProject&) = delete;
  ~TVbaProject();

  // Never: there is no runtime project.
  bool Available() const { return false; }
  // EVbaException "Проект VBA не доступен".
  void CheckAvailable() const;

  QString Name() const { return QString(); }
  void SetName(const QString&) {}
  QString DisplayName() const { return QString(); }
  void SetDisplayName(const QString&) {}
  bool Modified() const { return false; }
  void SetModified(bool) {}
  int32_t Mode() const { return 0; }
  bool EventsAllowed() const { return true; }

  // Operations on the runtime project: nothing without one. Macro code is
  // never run and no creation stamp is written.
  void ParseLine(const QString&) {}
  void ExecuteLine(const QString&) {}
  void ExecuteLines(const QStringList&) {}
  void Compile() {}
  void CreateMacro(const QString&, bool) {}
  void ExecuteMacro(const QString&, const TVariant&) {}
  void DebugMacro(const QString&, const TVariant&) {}
  void EditMacro(const QString&) {}
  void DeleteMacro(const QString&) {}
  void SetMacroInfo(const QString&) {}
  void Close() {}

  // Keeps the rest of the stream from its position as the project's bytes.
  // When they are a compound file holding a "Depository" stream, Depository
  // (if given) is read from it.
  void LoadFromStream(QIODevice* NewStream, bool OldFormat, TDepository* Depository);
  // Writes the kept bytes. With a Depository the stream "Depository" of the
  // project's compound file is replaced (a new compound file when nothing
  // was loaded); bytes that are no compound file are written unchanged and
  // the depository is not stored (logged).
  void SaveToStream(QIODevice* Stream, TDepository* Depository);
  // The project's bytes as they were loaded (or last saved).
  const QByteArray& StorageData() const { return FStorageData; }

  std::function<void(TVbaProject* Sender)> OnModified;
  std::function<void(TVbaProject* Sender)> OnSave;
  std::function<void(TVbaProject* Sender)> OnNameChanged;

 private:
  QByteArray FStorageData;
};

}  // namespace tavex
