#pragma once
// The registry as files: two roots (HKEY_CURRENT_USER in
// $XDG_CONFIG_HOME/TavexSoft/, HKEY_LOCAL_MACHINE in /etc/xdg/TavexSoft/),
// each one JSON file "registry.json" holding a tree of keys with typed
// values (string, integer, binary). TAVEX_REGISTRY_ROOT, when set, moves
// both roots into that folder (sub-folders HKCU and HKLM).
//
// Every write is one transaction: take the root's file lock, re-read the
// file, change it, write a temporary file and rename it over the old one.
// Two processes writing at once therefore lose nothing, and a reader never
// sees half a file. A file that does not parse is reported (once per
// version of the file), read as empty, and kept as "registry.json.corrupt"
// when the next write replaces it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(ERegistryException, Exception);

enum HKEY : uint32_t { HKEY_CURRENT_USER = 0x80000001u, HKEY_LOCAL_MACHINE = 0x80000002u };
enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Where problems with the registry files are reported (the execution log
// installs itself here); by default they go to Qt's warning output.
using TRegistryReportHandler = void (*)(const QString& message);
void SetRegistryReportHandler(TRegistryReportHandler handler);

// The file that holds a root.
QString RegistryFileName(HKEY root);

// Keys by backslash path: a path that starts with "\" is taken from the
// root, any other from the open key. Names of keys and values ignore letter
// case and keep the case they were created with.
class TRegistry {
 public:
  explicit TRegistry(HKEY root = HKEY_CURRENT_USER);

  HKEY RootKey() const { return FRoot; }
  void SetRootKey(HKEY root);
  // The path of the open key, without a leading backslash; empty at the root.
  const QString& CurrentPath() const { return FCurrentPath; }

  // False when the key is missing and may not be created (or cannot be).
  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  // Raises ERegistryException when the key cannot be created.
  bool CreateKey(const QString& key);
  // Deletes the key with all its sub-keys; false when it did not exist or
  // cannot be written.
  bool DeleteKey(const QString& key);
  bool KeyExists(const QString& key) const;

  // Values of the open key.
  bool ValueExists(const QString& name) const;
  bool DeleteValue(const QString& name);
  QStringList GetValueNames() const;
  QStringList GetKeyNames() const;
  bool HasSubKeys() const;
  TRegDataType GetDataType(const QString& name) const;
  // Bytes of the value (text as UTF-16 with its terminating zero), -1 when missing.
  int GetDataSize(const QString& name) const;

  // A missing string value reads as ""; a value of another kind raises.
  QString ReadString(const QString& name) const;
  // A missing or non-integer value raises ERegistryException.
  int32_t ReadInteger(const QString& name) const;
  bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
  QByteArray ReadBinaryData(const QString& name) const;

  // Writes raise ERegistryException when the file cannot be written or the
  // key was opened read-only.
  void WriteString(const QString& name, const QString& value);
  void WriteExpandString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int32_t value);
  void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }
  void WriteBinaryData(const QString& name, const QByteArray& value);

 private:
  QString Resolve(const QString& key) const;
  void WriteValue(const QString& name, int type, const QString& text, int32_t integer, const QByteArray& binary);

  HKEY FRoot;
  QString FCurrentPath;
  bool FOpen = false;
  bool FReadOnly = false;
};

// Ini-style access below one key: a section is a sub-key, integers and
// Booleans are written as text ("1"/"0" for Booleans).
class TRegIniFile {
 public:
  explicit TRegIniFile(const QString& key, HKEY root = HKEY_CURRENT_USER);

  const QString& FileName() const { return FKey; }
  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  int32_t ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const;
  void WriteInteger(const QString& section, const QString& ident, int32_t value);
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  void WriteBool(const QString& section, const QString& ident, bool value);
  // Empty when the value is missing.
  QByteArray ReadBinaryData(const QString& section, const QString& ident) const;
  void WriteBinaryData(const QString& section, const QString& ident, const QByteArray& value);

  QStringList ReadSection(const QString& section) const;
  QStringList ReadSections() const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);

 private:
  QString SectionPath(const QString& section) const;
  HKEY FRoot;
  QString FKey;
};

}  // namespace tavex
