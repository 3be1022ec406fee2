/*
 * Implements the application-server engines from tables: each concrete class supplies its
 * Settings(), and the shared base shows, edits, saves and loads whatever the table lists. The
 * values live in the TRemoteServerConnection that each concrete constructor installs, strings by
 * key and the port in a field of its own. Changes to the table's settings run through Apply, which
 * closes the datasets, makes the change and reopens them, except that loading holds the reopening
 * back until all settings are in. RegisterLinkedDatabaseEngines enters these classes and the BDE,
 * ADO and RDS ones in the registry.
 */
#include "framework/linkeddb/linked_remote.h"

#include <algorithm>

#include "controls/properties/file_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_bde.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {
namespace {

// Kinds of row. All of an engine's own settings share rpidSetting and are told apart by the second
// id; rpidLast only gives the count and stays last.
enum { rpidServerGroup, rpidServerName, rpidServerGuid, rpidOwnGroup, rpidSetting, rpidLast };

// The ids are allocated once, on first use, and are shared by all the remote engines, so building
// and editing rows agree on them.
int32_t RemotePropertyId(int Index) {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < rpidLast; ++i) v.push_back(NewPropertyId());
    return v;
  }();
  return ids[size_t(Index)];
}

// Stands in for a stored password in the inspector and also marks "not edited": SetProperty
// ignores a password row that comes back with exactly this text.
const QString kMask = QStringLiteral("********");

// Fills the class record shared by the concrete engines: the parent is the dispatch class, and
// Make creates an instance. The names go through fromUtf8 because the full captions hold Cyrillic
// text.
TLinkedDatabaseClass ConcreteClass(const char* ClassName, int32_t Image, const char* Short, const char* Full,
                                   TLinkedDatabase* (*Make)(TDatabaseInterface*)) {
  return TLinkedDatabaseClass{QString::fromUtf8(ClassName), &TLinkedDispatchDatabase::StaticClass(), Image,
                              QString::fromUtf8(Short),     QString::fromUtf8(Full),
                              false,                        false,
                              nullptr,                      Make};
}

}  // namespace

// Disconnecting does nothing, as Connected() is false at all times. Connecting raises with the
// transport's name, for example "DCOM", in the message.
void TRemoteServerConnection::SetConnected(bool Value) {
  if (!Value) return;
  throw Exception(QStringLiteral("Соединение с сервером приложений (%1) недоступно в этой системе").arg(FTransport));
}

// ---------------------------------------------------------------- bases

TLinkedRemoteDatabase::TLinkedRemoteDatabase(TDatabaseInterface* ADatabaseInterface, const TLinkedDatabaseClass& AClass)
    : TLinkedDatabase(ADatabaseInterface, AClass) {}

// The record is a function-local static because other records point to it as their parent: its
// address must stay the same for the whole run. The last field, where concrete classes have their
// factory, is null.
const TLinkedDatabaseClass& TLinkedRemoteDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedRemoteDatabase"), &TLinkedDatabase::StaticClass(), 41,
                                        QStringLiteral("База данных"), QString(), false, false, nullptr, nullptr};
  return rec;
}

TLinkedDispatchDatabase::TLinkedDispatchDatabase(TDatabaseInterface* ADatabaseInterface,
                                                 const TLinkedDatabaseClass& AClass)
    : TLinkedRemoteDatabase(ADatabaseInterface, AClass) {}

const TLinkedDatabaseClass& TLinkedDispatchDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedDispatchDatabase"), &TLinkedRemoteDatabase::StaticClass(),
                                        41, QStringLiteral("База данных"), QString(), false, false, nullptr, nullptr};
  return rec;
}

// Looks up with constFind, so asking for a key that was never set does not add it to the hash;
// such a key yields one shared empty string. The result is a reference into the hash and should
// not be held across a change to Strings.
const QString& TLinkedDispatchDatabase::Setting(const QString& Key) const {
  static const QString empty;
  auto it = RemoteServer().Strings.constFind(Key);
  return it == RemoteServer().Strings.constEnd() ? empty : *it;
}

// The change is made while the datasets are closed, so none stays open on the old settings. While
// FLoading is set the reopening is left out, and the loader does it once at the end.
template <class F>
void TLinkedDispatchDatabase::Apply(F Change) {
  CloseDatasets();
  Change();
  if (!FLoading) OpenDatasets();
}

// Capturing by reference is enough here, since Apply runs the change before it returns.
void TLinkedDispatchDatabase::SetSetting(const QString& Key, const QString& Value) {
  Apply([&] { RemoteServer().Strings[Key] = Value; });
}

void TLinkedDispatchDatabase::SetPort(int32_t Value) {
  Apply([&] { RemoteServer().Port = Value; });
}

// Adds the inherited rows, then the server's name and GUID, then a group with the engine's own
// settings.
void TLinkedDispatchDatabase::GetProperties(TProperties& Properties) {
  TLinkedDatabase::GetProperties(Properties);
  TProperties* server =
      Properties.AddMain(QStringLiteral("Сервер"), {RemotePropertyId(rpidServerGroup)})->SubProperties();
  // The callback holds this object's pointer, so the database has to outlive the rows that may
  // call it.
  server->AddTextComboUser(
      QStringLiteral("Имя"), ServerName(), [this](TProperty*, QStringList& Items) { Items = GetServerItems(); },
      {RemotePropertyId(rpidServerName)});
  server->AddText(QStringLiteral("GUID"), ServerGuid(), {RemotePropertyId(rpidServerGuid)});
  TProperties* own = Properties.AddMain(GroupCaption(), {RemotePropertyId(rpidOwnGroup)})->SubProperties();
  // Sorts indexes instead of the table, because the table's order is needed for storage. For the
  // web engine the Row values 5, 3, 4, 0, 1, 2 give the order 3, 4, 5, 1, 2, 0, so URL is shown
  // first and Agent last. Settings with equal Row values would keep their table order.
  std::vector<int> order(Settings().size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Settings()[size_t(a)].Row < Settings()[size_t(b)].Row; });
  for (int i : order) {
    const TRemoteSetting& s = Settings()[size_t(i)];
    switch (s.Kind) {
      case TRemoteSetting::skComputer:
        // The second id is the index in Settings(), not the place on screen, so SetProperty can
        // use it directly.
        own->AddComputer(s.Caption, Setting(s.Key), s.BrowseTitle, {RemotePropertyId(rpidSetting), i});
        break;
      case TRemoteSetting::skPort:
        own->AddInteger(s.Caption, Port(), IntegerRange(0, 65535, 1), {RemotePropertyId(rpidSetting), i});
        break;
      case TRemoteSetting::skPassword:
        // Shown masked; the key keeps what the document held.
        own->AddText(s.Caption, Setting(s.Key).isEmpty() ? QString() : kMask, {RemotePropertyId(rpidSetting), i});
        break;
      default:
        own->AddText(s.Caption, Setting(s.Key), {RemotePropertyId(rpidSetting), i});
    }
  }
}

// The server's name and GUID are only stored, without touching the datasets; an engine setting
// closes and reopens them. Ids not known here go to the base class.
void TLinkedDispatchDatabase::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == RemotePropertyId(rpidServerName)) {
    SetServerName(Prop.AsString());
  } else if (id == RemotePropertyId(rpidServerGuid)) {
    SetServerGuid(Prop.AsString());
  } else if (id == RemotePropertyId(rpidSetting)) {
    const int index = Prop.Id2();
    if (index < 0 || index >= int(Settings().size())) ThrowListIndexError(index);
    const TRemoteSetting& s = Settings()[size_t(index)];
    // The port is tested first because it is kept as a number outside Strings. A password row that
    // still holds the mask is skipped; otherwise the eight asterisks would replace the stored
    // password.
    if (s.Kind == TRemoteSetting::skPort) SetPort(Prop.AsInteger());
    else if (s.Kind != TRemoteSetting::skPassword || Prop.AsString() != kMask) SetSetting(s.Key, Prop.AsString());
  } else {
    TLinkedDatabase::SetProperty(Prop);
  }
}

// Goes by keys in table order and writes the stored values, so the password is saved as held and
// not as its mask.
void TLinkedDispatchDatabase::SaveTo(TPropertyStream& Stream) {
  TLinkedDatabase::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ServerName"), ServerName(), QString());
  Stream.WriteString(QStringLiteral("ServerGuid"), ServerGuid(), QString());
  for (const TRemoteSetting& s : Settings()) {
    if (s.Kind == TRemoteSetting::skPort) Stream.WriteInteger(s.Key, Port(), 0);
    else Stream.WriteString(s.Key, Setting(s.Key), QString());
  }
}

// A key absent from the document reads as an empty string or 0 and replaces what the object held
// before.
void TLinkedDispatchDatabase::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatabase::LoadFrom(Stream);
  SetServerName(Stream.ReadString(QStringLiteral("ServerName"), QString()));
  SetServerGuid(Stream.ReadString(QStringLiteral("ServerGuid"), QString()));
  // Each setter below closes and would reopen the datasets. The flag drops the reopening, so the
  // web engine's six settings lead to one connection attempt instead of six, and none is made with
  // half of the settings.
  FLoading = true;
  try {
    for (const TRemoteSetting& s : Settings()) {
      if (s.Kind == TRemoteSetting::skPort) SetPort(Stream.ReadInteger(s.Key, 0));
      else SetSetting(s.Key, Stream.ReadString(s.Key, QString()));
    }
  } catch (...) {
    // Lowered on failure too; if it stayed set, later edits in the inspector would close the
    // datasets and not reopen them.
    FLoading = false;
    throw;
  }
  FLoading = false;
  // The single attempt, made when all settings are in place.
  OpenDatasets();
}

void TLinkedDispatchDatabase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  // The older block starts with two version headers under the same class name. Both have to be
  // consumed before the base class can read its own part.
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedDatabase::LoadFromOldStream(Stream);
  SetServerName(StreamReadString(Stream));
  SetServerGuid(StreamReadString(Stream));
  FLoading = true;
  try {
    // Values are stored without keys, so the order of Settings() is itself the format: reordering
    // a table, or adding to it, would put older values under the wrong settings.
    for (const TRemoteSetting& s : Settings()) {
      if (s.Kind == TRemoteSetting::skPort) SetPort(StreamReadInteger(Stream));
      else SetSetting(s.Key, StreamReadString(Stream));
    }
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  OpenDatasets();
}

// ---------------------------------------------------------------- concrete engines

TLinkedDCOMDatabase::TLinkedDCOMDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDispatchDatabase(ADatabaseInterface, StaticClass()) {
  // Has to be a TRemoteServerConnection, since RemoteServer() casts the connection to that type
  // without a check. The base gets StaticClass() as an argument because the virtual ClassRec()
  // does not reach this class while its bases are being constructed.
  SetConnection(std::make_unique<TRemoteServerConnection>(QStringLiteral("DCOM")));
}

const TLinkedDatabaseClass& TLinkedDCOMDatabase::StaticClass() {
  // The lambda captures nothing, so it converts to the plain function pointer that the record
  // stores.
  static const TLinkedDatabaseClass rec =
      ConcreteClass("TLinkedDCOMDatabase", 1523, "DCOM", "DCOM-соединение",
                    [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedDCOMDatabase(d); });
  return rec;
}

// Key texts are what documents store, so changing one would lose the value in existing documents;
// captions and Row affect only the display.
const std::vector<TRemoteSetting>& TLinkedDCOMDatabase::Settings() const {
  static const std::vector<TRemoteSetting> s{{QStringLiteral("ComputerName"), QStringLiteral("Имя компьютера"),
                                              TRemoteSetting::skComputer,
                                              QStringLiteral("Выберите компьютер с базой данных"), 0}};
  return s;
}

TLinkedOLEnterpriseDatabase::TLinkedOLEnterpriseDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDispatchDatabase(ADatabaseInterface, StaticClass()) {
  SetConnection(std::make_unique<TRemoteServerConnection>(QStringLiteral("OLEnterprise")));
}

const TLinkedDatabaseClass& TLinkedOLEnterpriseDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec =
      ConcreteClass("TLinkedOLEnterpriseDatabase", 1525, "OLEnt", "OLEnterprise-соединение",
                    [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedOLEnterpriseDatabase(d); });
  return rec;
}

const std::vector<TRemoteSetting>& TLinkedOLEnterpriseDatabase::Settings() const {
  static const std::vector<TRemoteSetting> s{
      {QStringLiteral("ComputerName"), QStringLiteral("Имя компьютера"), TRemoteSetting::skComputer,
       QStringLiteral("Выберите компьютер с базой данных"), 0},
      {QStringLiteral("BrokerName"), QStringLiteral("Имя брокера"), TRemoteSetting::skText, QString(), 1}};
  return s;
}

TLinkedSocketDatabase::TLinkedSocketDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDispatchDatabase(ADatabaseInterface, StaticClass()) {
  SetConnection(std::make_unique<TRemoteServerConnection>(QStringLiteral("Socket")));
}

const TLinkedDatabaseClass& TLinkedSocketDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec =
      ConcreteClass("TLinkedSocketDatabase", 1527, "Socket", "Socket-соединение",
                    [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedSocketDatabase(d); });
  return rec;
}

// Listed in storage order, where InterceptGuid precedes Port; the Row values 3 and 2 swap the two
// on screen.
const std::vector<TRemoteSetting>& TLinkedSocketDatabase::Settings() const {
  static const std::vector<TRemoteSetting> s{
      {QStringLiteral("Host"), QStringLiteral("Имя хоста"), TRemoteSetting::skComputer,
       QStringLiteral("Выберите имя компьютера с базой данных"), 0},
      {QStringLiteral("Address"), QStringLiteral("Адрес хоста"), TRemoteSetting::skText, QString(), 1},
      {QStringLiteral("InterceptGuid"), QStringLiteral("GUID монитора"), TRemoteSetting::skText, QString(), 3},
      {QStringLiteral("Port"), QStringLiteral("Номер порта"), TRemoteSetting::skPort, QString(), 2}};
  return s;
}

TLinkedWebDatabase::TLinkedWebDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDispatchDatabase(ADatabaseInterface, StaticClass()) {
  SetConnection(std::make_unique<TRemoteServerConnection>(QStringLiteral("Web")));
}

const TLinkedDatabaseClass& TLinkedWebDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec =
      ConcreteClass("TLinkedWebDatabase", 1526, "Web", "Web-соединение",
                    [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedWebDatabase(d); });
  return rec;
}

// Here storage and display differ most: Agent is stored first and shown last, while the address,
// user name and password lead the rows. Password is the one skPassword entry, so it alone is
// masked.
const std::vector<TRemoteSetting>& TLinkedWebDatabase::Settings() const {
  static const std::vector<TRemoteSetting> s{
      {QStringLiteral("Agent"), QStringLiteral("Агент"), TRemoteSetting::skText, QString(), 5},
      {QStringLiteral("Proxy"), QStringLiteral("Прокси"), TRemoteSetting::skText, QString(), 3},
      {QStringLiteral("ProxyByPass"), QStringLiteral("Пропускать прокси"), TRemoteSetting::skText, QString(), 4},
      {QStringLiteral("URL"), QStringLiteral("URL"), TRemoteSetting::skText, QString(), 0},
      {QStringLiteral("UserName"), QStringLiteral("Имя пользователя"), TRemoteSetting::skText, QString(), 1},
      {QStringLiteral("Password"), QStringLiteral("Пароль"), TRemoteSetting::skPassword, QString(), 2}};
  return s;
}

// ---------------------------------------------------------------- registry

void RegisterLinkedDatabaseEngines() {
  // The BDE class serves as the marker that the work is done, which makes a second call harmless;
  // it therefore has to remain among the classes registered here.
  if (FindLinkedDatabaseClass(TLinkedBDEDatabase::StaticClass().ClassName)) return;
  // Lets the client dataset recognise a remote database by its C++ type, which covers all four
  // application-server engines; a null pointer gives false.
  TLinkedClientDataset::IsRemoteDatabase = [](const TLinkedDatabase* d) {
    return dynamic_cast<const TLinkedRemoteDatabase*>(d) != nullptr;
  };
  RegisterLinkedDatabaseClass(&TLinkedBDEDatabase::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedBDEDatabase::StaticClass(), &TLinkedBDETable::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedBDEDatabase::StaticClass(), &TLinkedBDEQuery::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedBDEDatabase::StaticClass(), &TLinkedBDEStoredProc::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedADODatabase::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedADODatabase::StaticClass(), &TLinkedADODataset::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedADODatabase::StaticClass(), &TLinkedADOTable::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedADODatabase::StaticClass(), &TLinkedADOQuery::StaticClass());
  RegisterLinkedDatabaseItemClass(&TLinkedADODatabase::StaticClass(), &TLinkedADOStoredProc::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedRDSDatabase::StaticClass());
  // RDS takes just the general ADO dataset, not the table, query and procedure items that the ADO
  // engine also accepts.
  RegisterLinkedDatabaseItemClass(&TLinkedRDSDatabase::StaticClass(), &TLinkedADODataset::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedDCOMDatabase::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedSocketDatabase::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedWebDatabase::StaticClass());
  RegisterLinkedDatabaseClass(&TLinkedOLEnterpriseDatabase::StaticClass());
  // Entered once under the common base record, which the four engines' records reach through their
  // parent links, instead of once for each engine.
  RegisterLinkedDatabaseItemClass(&TLinkedRemoteDatabase::StaticClass(), &TLinkedClientDataset::StaticClass());
}

}  // namespace tavex
