#pragma once
// IDBWorkModuleHost: what the information system lends the data module when
// the main connection completes or fails. The data module sits below the
// information system, so it calls up through this one interface; every
// member's default is what a module without a host does.

#include <QString>
#include <QStringList>

namespace tavex {

struct TADOError;

class IDBWorkModuleHost {
 public:
  // The answers of the connection-failure dialog.
  static constexpr int kDontConnect = 2;  // "Не подключаться"
  static constexpr int kRetry = 4;        // "Повторить попытку"
  static constexpr int kSetUp = 6;        // "Настроить подключение"

  virtual ~IDBWorkModuleHost() = default;

  // The connect-time steps, in the order the module takes them.
  virtual void LoadObjectTypeSettings() {}
  virtual void ModulesList(const QStringList& /*Modules*/) {}
  virtual void ModuleDatabaseVersion(const QString& /*Version*/) {}
  virtual void InitDictInfo() {}

  // Asked before each login of the module's connections: false keeps the
  // login from going out (the open fails as cancelled). Asks the user
  // nothing, since a dataset may open the connection anywhere.
  virtual bool MayConnect(const QString& /*ConnectionString*/) { return true; }
  // Asked by TryConnectDatabase, the program's own connect, before it opens
  // the main connection: may ask the user, and makes MayConnect true for
  // the string when the answer lets it go.
  virtual bool AskToConnect(const QString& /*ConnectionString*/) { return true; }

  // The connection-failure dialog (interactive mode only).
  virtual int ShowConnectionFailed(const TADOError& /*Error*/) { return kDontConnect; }
  virtual void ShowSetupForm() {}
  virtual bool SetupFormShowing() { return false; }
};

}  // namespace tavex
