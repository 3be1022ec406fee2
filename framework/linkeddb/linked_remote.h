#pragma once
// Application-server engines of linked databases (DCOM, OLEnterprise,
// sockets, web) and the engine registry of every linked-database class.
// The multi-tier transports do not exist here: the classes stay because
// documents name them, every key, row and older block is read, shown and
// written back unchanged, and connecting fails at once, without network
// traffic, with a clear error in the status. Reading a document applies all
// of a database's keys and then makes one attempt.

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "framework/linkeddb/linked_database.h"

namespace tavex {

// The connection component of an application server: its settings.
class TRemoteServerConnection : public TCustomConnection {
 public:
  explicit TRemoteServerConnection(const QString& ATransport) : FTransport(ATransport) {}
  bool Connected() const override { return false; }
  // Raises: the transport does not exist here.
  void SetConnected(bool Value) override;
  bool LoginPrompt() const override { return FLoginPrompt; }
  void SetLoginPrompt(bool Value) override { FLoginPrompt = Value; }
  const QString& Transport() const { return FTransport; }

  QHash<QString, QString> Strings;  // by key
  int32_t Port = 0;

 private:
  QString FTransport;
  bool FLoginPrompt = false;
};

class TLinkedRemoteDatabase : public TLinkedDatabase {
 public:
  TLinkedRemoteDatabase(TDatabaseInterface* ADatabaseInterface, const TLinkedDatabaseClass& AClass);
  static const TLinkedDatabaseClass& StaticClass();
  TRemoteServerConnection& RemoteServer() const { return *static_cast<TRemoteServerConnection*>(Connection()); }
  // The providers of the server: none without a transport.
  QStringList GetProviderNames() const { return {}; }
};

// One setting of a concrete engine: its key, row caption and kind.
struct TRemoteSetting {
  enum TKind { skText, skComputer, skPort, skPassword };
  QString Key;
  QString Caption;
  TKind Kind = skText;
  QString BrowseTitle;
  int Row = 0;  // position among the rows, which may differ from the keys'
};

class TLinkedDispatchDatabase : public TLinkedRemoteDatabase {
 public:
  TLinkedDispatchDatabase(TDatabaseInterface* ADatabaseInterface, const TLinkedDatabaseClass& AClass);
  static const TLinkedDatabaseClass& StaticClass();

  const QString& ServerName() const { return Setting(QStringLiteral("ServerName")); }
  // Kept as given; the connection stays as it is.
  void SetServerName(const QString& Value) { RemoteServer().Strings[QStringLiteral("ServerName")] = Value; }
  const QString& ServerGuid() const { return Setting(QStringLiteral("ServerGuid")); }
  void SetServerGuid(const QString& Value) { RemoteServer().Strings[QStringLiteral("ServerGuid")] = Value; }
  // No registered servers here.
  QStringList GetServerItems() const { return {}; }

  // The engine's own settings, in key order, and their rows' group.
  virtual const std::vector<TRemoteSetting>& Settings() const = 0;
  virtual QString GroupCaption() const = 0;
  const QString& Setting(const QString& Key) const;
  // Closes, applies, then one connection attempt (none while reading).
  void SetSetting(const QString& Key, const QString& Value);
  int32_t Port() const { return RemoteServer().Port; }
  void SetPort(int32_t Value);

  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void LoadFromOldStream(QIODevice& Stream) override;

 private:
  template <class F>
  void Apply(F Change);
  bool FLoading = false;
};

class TLinkedDCOMDatabase : public TLinkedDispatchDatabase {
 public:
  explicit TLinkedDCOMDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }
  const std::vector<TRemoteSetting>& Settings() const override;
  QString GroupCaption() const override { return QStringLiteral("DCOM"); }
};

class TLinkedOLEnterpriseDatabase : public TLinkedDispatchDatabase {
 public:
  explicit TLinkedOLEnterpriseDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }
  const std::vector<TRemoteSetting>& Settings() const override;
  QString GroupCaption() const override { return QStringLiteral("OLEnterprise"); }
};

class TLinkedSocketDatabase : public TLinkedDispatchDatabase {
 public:
  explicit TLinkedSocketDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }
  const std::vector<TRemoteSetting>& Settings() const override;
  QString GroupCaption() const override { return QStringLiteral("Socket"); }
};

class TLinkedWebDatabase : public TLinkedDispatchDatabase {
 public:
  explicit TLinkedWebDatabase(TDatabaseInterface* ADatabaseInterface);
  static const TLinkedDatabaseClass& StaticClass();
  const TLinkedDatabaseClass& ClassRec() const override { return StaticClass(); }
  const std::vector<TRemoteSetting>& Settings() const override;
  QString GroupCaption() const override { return QStringLiteral("Web"); }
};

// Every engine and the dataset classes each accepts, in the order documents
// and lists expect (BDE, ADO, RDS, the application servers); once.
void RegisterLinkedDatabaseEngines();

}  // namespace tavex
