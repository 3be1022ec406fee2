#pragma once
// Per-user settings in the registry. A TStorageManager names the branch of an
// application ("Software\Company\Product\Version\[Plug-ins\Plugin\][Section\]");
// a TStorage, usually one per form, keeps under "<branch>Forms\<section>" the
// form's placement, its active control, listed published properties of its
// components, and any value code asks it to keep. Reads are layered: the
// user's value, else the machine-wide copy (same path under
// HKEY_LOCAL_MACHINE), else the caller's default.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/storage/props_storage.h"
#include "platform/system/exception.h"

class QWidget;

namespace tavex {

TAVEX_EXCEPTION(EStorageError, Exception);

class TStorageManager : public QObject {
 public:
  // Registers itself in the module-wide list under the first free name
  // "StorageManager1", "StorageManager2" ... among the owner's managers.
  explicit TStorageManager(QObject* owner = nullptr);
  ~TStorageManager() override;

  QString ManagerName() const { return FManagerName; }
  void SetManagerName(const QString& value);
  QString Company() const { return FCompany; }
  void SetCompany(const QString& value);
  QString Product() const { return FProduct; }
  void SetProduct(const QString& value);
  QString Version() const { return FVersion; }
  void SetVersion(const QString& value);
  QString Plugin() const { return FPlugin; }
  void SetPlugin(const QString& value);
  QString Section() const { return FSection; }
  void SetSection(const QString& value);
  bool StoreToLocalMachine() const { return FStoreToLocalMachine; }
  void SetStoreToLocalMachine(bool value) { FStoreToLocalMachine = value; }

  // "Software\Company\Product\[Version\][Plug-ins\Plugin\][Section\]".
  QString GetStorageManagerKey(bool withPluginAndSection) const;

  // The managers that exist, in order of creation.
  static const std::vector<TStorageManager*>& Managers();

 private:
  QString FManagerName;
  QString FCompany = QStringLiteral("Company");
  QString FProduct = QStringLiteral("Product");
  QString FVersion;
  QString FPlugin;
  QString FSection;
  bool FStoreToLocalMachine = false;
};

// The plug-in's manager: "TavexSoft", "Orvista(Power)", "3.0", so every form
// keeps its values under "Software\TavexSoft\Orvista(Power)\3.0\Forms\<form class>".
void ConfigurePowerStorageManager(TStorageManager& manager);

enum TStorageOption { soState = 1, soPosition = 2, soActiveControl = 4 };
using TStorageOptions = int;

// Where a form goes when no placement is stored: four reference areas of
// nine placements each.
enum TDefaultWindowPos {
  dwpMainFormCenter, dwpMainFormLeft, dwpMainFormLeftTop, dwpMainFormLeftBottom, dwpMainFormTop,
  dwpMainFormRight, dwpMainFormRightTop, dwpMainFormRightBottom, dwpMainFormBottom,
  dwpLastFormCenter, dwpLastFormLeft, dwpLastFormLeftTop, dwpLastFormLeftBottom, dwpLastFormTop,
  dwpLastFormRight, dwpLastFormRightTop, dwpLastFormRightBottom, dwpLastFormBottom,
  dwpDesktopCenter, dwpDesktopLeft, dwpDesktopLeftTop, dwpDesktopLeftBottom, dwpDesktopTop,
  dwpDesktopRight, dwpDesktopRightTop, dwpDesktopRightBottom, dwpDesktopBottom,
  dwpWorkAreaCenter, dwpWorkAreaLeft, dwpWorkAreaLeftTop, dwpWorkAreaLeftBottom, dwpWorkAreaTop,
  dwpWorkAreaRight, dwpWorkAreaRightTop, dwpWorkAreaRightBottom, dwpWorkAreaBottom,
};

// The rectangle a form of this size gets for a default position.
QRect DefaultWindowRect(TDefaultWindowPos position, const QSize& size, const QWidget* form = nullptr);

class TStorage : public QObject {
 public:
  // The owner is the form whose placement is kept (or any object, or none:
  // then only values are kept, in the section "TAbstractForm").
  explicit TStorage(QObject* owner = nullptr);
  ~TStorage() override;

  bool Active() const { return FActive; }
  void SetActive(bool value) { FActive = value; }
  bool Plugin() const { return FPlugin; }
  void SetPlugin(bool value) { FPlugin = value; }
  QString ManagerName() const { return FManagerName; }
  // Kept only when a manager of that name exists now; else empty.
  void SetManagerName(const QString& value);
  TStorageOptions Options() const { return FOptions; }
  void SetOptions(TStorageOptions value) { FOptions = value; }
  TStoredProps& StoredProps() { return FStoredProps; }
  // "Component.Property" entries.
  void SetStoredProps(const QStringList& entries);
  TDefaultWindowPos DefaultWindowPos() const { return FDefaultWindowPos; }
  void SetDefaultWindowPos(TDefaultWindowPos value) { FDefaultWindowPos = value; }

  std::function<void(TStorage* sender)> OnSave;
  std::function<void(TStorage* sender)> OnRestore;
  std::function<void(TStorage* sender, bool& proceed)> OnSaveFilter;
  std::function<void(TStorage* sender, bool& proceed)> OnRestoreFilter;
  std::function<void(TStorage* sender, QRect& windowPos)> OnGetDefaultWindowPos;
  std::function<void(TStorage* sender, Qt::WindowState& windowState)> OnGetDefaultWindowState;

  QString RegistryPath() const { return FRegistryPath; }
  void SetRegistryPath(const QString& value) { FRegistryPath = value; }
  QString DefaultRegistryPath() const;
  QString UsedRegistryPath() const;
  // The storage's own section: Section when set, else the owning form's class
  // name, else "TAbstractForm".
  QString Section() const { return FSection; }
  void SetSection(const QString& value) { FSection = value; }
  QString OwnSection() const;

  TStorageManager* GetStorageManager() const;
  QWidget* Form() const;

  void SaveFormPlacement();
  void RestoreFormPlacement();
  // Stored properties, then OnSave / OnRestore (each may be vetoed by its
  // filter).
  virtual void Save();
  virtual void Restore();

  QString ReadString(const QString& name, const QString& defaultValue) const;
  int32_t ReadInteger(const QString& name, int32_t defaultValue) const;
  double ReadDouble(const QString& name, double defaultValue) const;
  bool ReadBoolean(const QString& name, bool defaultValue) const;
  // Bytes read into the buffer (0 for a missing value); raises
  // ERegistryException for a value larger than the buffer or not binary.
  int ReadBinary(const QString& name, void* buffer, int size) const;
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int32_t value);
  void WriteDouble(const QString& name, double value);
  void WriteBoolean(const QString& name, bool value);
  void WriteBinary(const QString& name, const void* buffer, int size);

  QString ReadSectionString(const QString& section, const QString& name, const QString& defaultValue) const;
  int32_t ReadSectionInteger(const QString& section, const QString& name, int32_t defaultValue) const;
  double ReadSectionDouble(const QString& section, const QString& name, double defaultValue) const;
  bool ReadSectionBoolean(const QString& section, const QString& name, bool defaultValue) const;
  int ReadSectionBinary(const QString& section, const QString& name, void* buffer, int size) const;
  void WriteSectionString(const QString& section, const QString& name, const QString& value);
  void WriteSectionInteger(const QString& section, const QString& name, int32_t value);
  void WriteSectionDouble(const QString& section, const QString& name, double value);
  void WriteSectionBoolean(const QString& section, const QString& name, bool value);
  void WriteSectionBinary(const QString& section, const QString& name, const void* buffer, int size);

  void EraseSection(const QString& section);
  // Value names of the user's section, else of the machine-wide one.
  void ReadSection(const QString& section, QStringList& values) const;

  // Whether the placement was saved since the last restore.
  bool Saved() const { return FSaved; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool StoreToLocalMachine() const;
  void WriteText(const QString& section, const QString& name, const QString& value);
  bool RestorePosition(QWidget* form);

  bool FActive = true;
  bool FPlugin = true;
  QString FManagerName;
  TStorageOptions FOptions = soState | soPosition;
  TStoredProps FStoredProps;
  TDefaultWindowPos FDefaultWindowPos = dwpMainFormCenter;
  QString FRegistryPath;
  QString FSection;
  QPointer<QObject> FOwner;
  // Nothing to save until a placement was restored: a form that was never
  // shown must not overwrite what is stored.
  bool FSaved = true;
};

// Doubles as the registry keeps them: 23 characters, " 1.50000000000000E+0000".
QString FormatStorageDouble(double value);

}  // namespace tavex
