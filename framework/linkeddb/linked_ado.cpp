/*
 * Lets a document open its own database through ADO and present that database, its tables,
 * queries, stored procedures and commands as items with editable properties. A database object
 * owns one connection, and each dataset item builds a component in NewDatasetComponent and
 * configures it in SetupDataset, base class first and derived class after. Property edits arrive
 * by property id in SetProperty, and an id that a class does not know goes on to its base. Each
 * class reads both a keyed property stream and an older sequential binary stream, whose read order
 * is the format itself. The password lives in the database object, apart from the connection
 * string that gets saved. The RDS database and the client dataset can be stored and edited, but
 * opening them throws.
 */
#include "framework/linkeddb/linked_ado.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/combo_kinds.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/browser_datasets.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_dialogs.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/data/ado_components.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// Indexes into the id table of AdoPropertyId, not the ids themselves. apidLast is the size of that
// table, so a new entry goes before it. The streams use text keys, so the order here does not
// affect saved documents.
enum {
  apidADOGroup, apidADOConnectionString, apidADOWrites, apidADOParamGroup, apidADOSegment,
  apidRDSGroup, apidRDSComputer, apidRDSServer, apidRDSTimeout,
  apidCacheSize, apidClientCursor, apidLockType, apidMaxRecords,
  apidCommandGroup, apidCommandText, apidCommandType, apidCommandTimeout,
  apidTableGroup, apidTableName, apidTableDirect, apidTableReadOnly,
  apidQueryGroup, apidQuerySQL, apidProcGroup, apidProcName,
  apidClientGroup, apidClientProvider, apidClientCommand, apidLast
};

// Turns an enum index into a property id allocated at run time. The whole table is filled on the
// first call, in enum order, and then stays fixed, so GetProperties and SetProperty compare equal
// ids. The subscript is unchecked: Index must be at least 0 and below apidLast.
int32_t AdoPropertyId(int Index) {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < apidLast; ++i) v.push_back(NewPropertyId());
    return v;
  }();
  return ids[size_t(Index)];
}

// Accepts both spellings of the key in any case and with blanks around it, so " PWD " counts as a
// password key. SetProperty uses it to recognise the masked row.
bool IsPasswordKey(const QString& Key) {
  const QString k = Key.trimmed();
  return k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
         k.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
}

// Drops the owner prefix for display names: "dbo.Orders" gives "Orders" and "a.b.c" gives "b.c". A
// name without a dot comes back whole.
QString AfterFirstDot(const QString& S) {
  const qsizetype dot = S.indexOf(QLatin1Char('.'));
  return dot < 0 ? S : S.mid(dot + 1);
}


// Copies the holder's parameters into a component's list by name.
void CopyParameters(const TLinkedParams& From, TParameters& Into) {
  TParameters* source = From.Parameters();
  // A holder without a list leaves the component's parameters as they are.
  if (!source) return;
  for (int i = 0; i < source->Count(); ++i) {
    const TParameter& p = source->Items(i);
    // Matching by name updates a parameter that the component already has instead of adding a
    // second one. The size is passed only when the parameter has to be created; type, direction
    // and value are set in both cases.
    TParameter* q = Into.FindParam(p.Name());
    if (!q) q = &Into.CreateParameter(p.Name(), p.DataType(), p.Direction(), p.Size(), p.Value());
    q->SetDataType(p.DataType());
    q->SetDirection(p.Direction());
    q->SetValue(p.Value());
  }
}

}  // namespace

// ---------------------------------------------------------------- segments

QList<TConnectionStringSegment> ConnectionStringSegments(const QString& Text) {
  // Splits the text into caption and value pairs for the property rows. Empty parts in the middle
  // are kept, so "A=1;;B=2" gives three segments with B at index 2, the same index that
  // ReplaceConnectionStringSegment expects. Blank text gives no segments.
  QList<TConnectionStringSegment> result;
  if (Text.trimmed().isEmpty()) return result;
  QStringList parts = Text.split(QLatin1Char(';'));
  // A closing semicolon leaves one empty part at the end, which would show as a blank row. Only
  // that one is dropped: "A=1;" gives one segment.
  if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
  for (const QString& part : parts) {
    // The first equals sign divides the part, so a value may hold more of them: "X=a=b" has the
    // caption "X" and the value "a=b". Without one, the whole part is the caption. Neither side is
    // trimmed.
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    result.append(eq < 0 ? TConnectionStringSegment{part, QString()}
                         : TConnectionStringSegment{part.left(eq), part.mid(eq + 1)});
  }
  return result;
}

// Rewrites one segment and leaves the rest of the text as it was, a closing semicolon included.
// For "A=1;B=2;", index 1 and the value "5", the parts are "A=1", "B=2" and an empty one, and the
// result is "A=1;B=5;". A segment without an equals sign gains one.
QString ReplaceConnectionStringSegment(const QString& Text, int Index, const QString& NewValue) {
  QStringList parts = Text.split(QLatin1Char(';'));
  if (Index < 0 || Index >= parts.size()) ThrowListIndexError(Index);
  const QString& part = parts[Index];
  const qsizetype eq = part.indexOf(QLatin1Char('='));
  parts[Index] = (eq < 0 ? part : part.left(eq)) + QLatin1Char('=') + NewValue;
  return parts.join(QLatin1Char(';'));
}

// ---------------------------------------------------------------- ADO connection

// The linked database's connection: the ADO connection with the login and
// the password that is not in its string.
class TADOLinkedConnection : public TCustomConnection {
 public:
  // Starts with the login prompt on and in read mode; SetWritesAllowed is what changes the mode
  // later. The handler set below captures this object, which is sound because the connection
  // holding the handler is its member.
  explicit TADOLinkedConnection(TLinkedADODatabase& AOwner) : FOwner(AOwner) {
    FConnection.SetLoginPrompt(true);
    FConnection.SetMode(cmRead);
    // The document names the server: the account's passwords go only to
    // the very server they are kept for.
    FConnection.SetAccountPasswords(false);
    // The refusal tells the user that the connection is read-only and names the property that
    // permits writing. The caption quoted in it is the one GetProperties gives to the writes row,
    // so the two texts have to change together.
    FConnection.SetWriteRefusal(QStringLiteral(
        "Документ подключается к своей базе данных только для чтения, и инструкция, которая изменяет данные, не "
        "выполнена. Документ указывает сервер и роль сам, а роль может иметь права программы на все её таблицы, "
        "поэтому запись для документа разрешает только пользователь: свойство «Разрешить запись» базы данных "
        "документа"));
    // Hands over the credentials at the moment of connecting, so the password does not have to
    // stand in the connection string, which is saved. The user name is replaced only after a login
    // made by SetConnected. The password is read from the owner each time, so a changed one
    // applies at the next open, and an empty one leaves the argument alone.
    FConnection.OnWillConnect = [this](TADOConnection&, QString&, QString& UserID, QString& Password,
                                       TConnectOption&, TEventStatus&) {
      if (FHaveLogin) UserID = FLoginUser;
      if (!FOwner.FPassword.isEmpty()) Password = FOwner.FPassword;
    };
  }
  TADOConnection& Connection() { return FConnection; }
  bool Connected() const override { return FConnection.Connected(); }
  // Closing returns at once, and opening an open connection does nothing. Otherwise a login, if
  // prompting is on, comes before the open, and an exception from either reaches the caller.
  void SetConnected(bool Value) override {
    if (!Value) {
      FConnection.Close();
      return;
    }
    if (FConnection.Connected()) return;
    // Counted before the login and the open, so an attempt that fails or is cancelled counts too,
    // while a call on an open connection does not.
    ++FOwner.FConnectAttempts;
    // Forgets the earlier login, so that with prompting turned off its user name does not override
    // the one in the connection string.
    FHaveLogin = false;
    if (FConnection.LoginPrompt()) {
      // The name in the string is offered as the starting value, and the password starts empty. If
      // Login throws, the fields below stay unset, the owner keeps its former password and the
      // connection is not opened.
      QString user = ADOConnectionStringValue(FConnection.ConnectionString(), QStringLiteral("User ID"));
      QString password;
      FOwner.Login(user, password);
      FLoginUser = user;
      FHaveLogin = true;
      // Stored on the owner because the connect handler reads it there. It replaces the password
      // held before, even when the answer is empty.
      FOwner.FPassword = password;
    }
    FConnection.Open();
  }
  bool LoginPrompt() const override { return FConnection.LoginPrompt(); }
  void SetLoginPrompt(bool Value) override { FConnection.SetLoginPrompt(Value); }

 private:
  // The database that owns this object through SetConnection. It holds the password and the
  // attempt counter, and it runs the login.
  TLinkedADODatabase& FOwner;
  TADOConnection FConnection;
  // True once a login has succeeded for the current attempt; FLoginUser has meaning only while it
  // is.
  bool FHaveLogin = false;
  QString FLoginUser;
};

// Keeps a plain pointer to the ADO connection and then gives the wrapper to the base class. Moving
// the unique_ptr does not move the object, so the pointer stays valid for as long as the base
// holds that wrapper.
TLinkedADODatabase::TLinkedADODatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDatabase(ADatabaseInterface, StaticClass()) {
  auto connection = std::make_unique<TADOLinkedConnection>(*this);
  FADOConnection = &connection->Connection();
  SetConnection(std::move(connection));
}

TLinkedADODatabase::~TLinkedADODatabase() = default;

// The record is a local static, so it and the records it points to are built on first use,
// whatever the initialisation order of the source files. The last member is the factory, which
// returns a bare pointer made with new.
const TLinkedDatabaseClass& TLinkedADODatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedADODatabase"),
                                        &TLinkedDatabase::StaticClass(),
                                        1520,
                                        QStringLiteral("ADO"),
                                        QStringLiteral("ADO-соединение"),
                                        false,
                                        true,
                                        &TLinkedADOQuery::StaticClass(),
                                        [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedADODatabase(d); }};
  return rec;
}

QString TLinkedADODatabase::ConnectionString() const { return FADOConnection->ConnectionString(); }

// Takes the password out of the text and stores the two apart, without closing or opening
// anything. The load methods call it directly for that reason, while SetConnectionString wraps it
// with a close and a reopen. "Server=S;Password=abc" leaves "abc" in FPassword.
void TLinkedADODatabase::StoreConnectionString(const QString& Value) {
  QString text = Value;
  // The test is for the key, not for a value. Text without a password key keeps the password held
  // so far, while a key with an empty value clears it.
  if (ADOConnectionStringHasKey(text, QStringLiteral("Password")) || ADOConnectionStringHasKey(text, QStringLiteral("Pwd"))) {
    QString password = ADOConnectionStringValue(text, QStringLiteral("Password"));
    // The short key counts only when the long one is missing or empty.
    if (password.isEmpty()) password = ADOConnectionStringValue(text, QStringLiteral("Pwd"));
    FPassword = password;
    text = RemoveConnectionStringPassword(text);
  }
  // Only the stripped text reaches the connection, so ConnectionString, and with it SaveTo and the
  // property rows, works without the password.
  FADOConnection->SetConnectionString(text);
}

// Datasets are closed before the string changes and opened after it. If storing throws, they stay
// closed. The reopen is requested even for an empty string, unlike in SetWritesAllowed and the
// load methods.
void TLinkedADODatabase::SetConnectionString(const QString& Value) {
  CloseDatasets();
  StoreConnectionString(Value);
  OpenDatasets();
}

// Builds the text for display, with the mask standing for a password that is held separately. The
// mask goes at the end, so the real segments keep their indexes, and SetProperty relies on that to
// tell the masked row from the others.
QString TLinkedADODatabase::DisplayConnectionString() const {
  QString text = ConnectionString();
  if (FPassword.isEmpty()) return text;
  // Adds a separator only where one is needed: "A=1" and "A=1;" both continue with a single
  // semicolon, and an empty string starts with the password row.
  if (!text.isEmpty() && !text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
  return text + QStringLiteral("Password=") + LinkedPasswordMask;
}

// Offers the login to the interface's handler first and shows the dialog only if nothing handled
// it. Cancelling the dialog throws, which stops SetConnected before it opens the connection.
void TLinkedADODatabase::Login(QString& UserName, QString& Password) {
  bool handled = false;
  if (DatabaseInterface() && DatabaseInterface()->Interfaces())
    DatabaseInterface()->Interfaces()->DoLogin(Name(), UserName, Password, handled);
  if (!handled && !DatabaseLoginDialog(Name(), UserName, Password))
    throw EDatabaseError(QStringLiteral("Невозможно присоединиться к базе данных '%1'").arg(Name()));
}

// An unchanged value returns early, so the datasets are not reopened for nothing. The mode changes
// while the datasets are closed. Neither SaveTo nor the load methods of this class touch the
// permission, so it does not travel with the document.
void TLinkedADODatabase::SetWritesAllowed(bool Value) {
  if (Value == FWritesAllowed) return;
  CloseDatasets();
  FWritesAllowed = Value;
  FADOConnection->SetMode(Value ? cmUnknown : cmRead);
  // With a blank connection string there is nothing to connect to, and an attempt could only fail.
  if (!ConnectionString().trimmed().isEmpty()) OpenDatasets();
}

// The dialog works on copies of the text and the password. The password is stored first because
// SetConnectionString reopens the datasets and the connect handler needs it by then. A password
// key typed into the text still wins, since StoreConnectionString moves its value into FPassword.
void TLinkedADODatabase::EditConnectionString() {
  QString text = ConnectionString();
  QString password = FPassword;
  EditConnectionStringDialog(text, password);
  FPassword = password;
  // Applied in every case, so the connection is remade.
  SetConnectionString(text);
}

// Lets the user pick tables or procedures and makes one dataset item for each name. Returns false
// when the dialog is cancelled, nothing is chosen or connecting fails. Once names are chosen the
// result is true, even if a later item fails, and the items made before the failure stay in the
// folder.
bool TLinkedADODatabase::InsertItems(TLinkedDatabaseFolder* ParentFolder) {
  // Without a parent folder the items go to the root.
  TLinkedDatabaseFolder* folder = ParentFolder ? ParentFolder : Root();
  bool result = false;
  try {
    NeedConnected();
    QStringList tables, systemTables, procedures, chosen;
    // Each of the three lists is read under its own guard, so a server that refuses one of them
    // still offers the others.
    try {
      GetTableNames(*FADOConnection, tables, false);
    } catch (const Exception&) {
    }
    try {
      GetTableNames(*FADOConnection, systemTables, true);
    } catch (const Exception&) {
    }
    // Names already listed as ordinary tables are removed from the system list, so a table is
    // offered in one group only.
    for (const QString& t : tables) systemTables.removeAll(t);
    try {
      GetProcedureNames(*FADOConnection, procedures);
    } catch (const Exception&) {
    }
    int32_t position = 0;
    // The order of the groups matters: position tells which one the choice came from, with 0 for
    // tables, 1 for system tables and 2 for procedures. The loop below treats anything above 1 as
    // a procedure.
    if (!SelectDatabaseItems({NewDatabaseItems(QStringLiteral("Таблицы"), 427, tables),
                              NewDatabaseItems(QStringLiteral("Системные таблицы"), 427, systemTables),
                              NewDatabaseItems(QStringLiteral("Хранимые процедуры"), 428, procedures)},
                             position, chosen))
      return false;
    // Sorted so that the items are created in name order, whatever order the dialog returned.
    chosen.sort();
    result = !chosen.isEmpty();
    for (const QString& s : chosen) {
      TLinkedDatasetBase* made = nullptr;
      // The cast in each branch is sound because CreateItem receives the class record whose
      // factory makes exactly that type.
      if (position > 1) {
        auto* item = static_cast<TLinkedADOStoredProc*>(folder->CreateItem(TLinkedADOStoredProc::StaticClass()));
        item->SetName(CapitalizeName(AfterFirstDot(ProcedureNameWithoutGroup(s))));
        item->SetProcedureName(s);
        made = item;
      } else {
        auto* item = static_cast<TLinkedADOTable*>(folder->CreateItem(TLinkedADOTable::StaticClass()));
        // The item's name loses the prefix while the table name keeps it: for "dbo.Orders" the
        // item is named from "Orders" and the query goes to "dbo.Orders".
        item->SetName(CapitalizeName(AfterFirstDot(s)));
        item->SetTableName(s);
        made = item;
      }
      // The browser items take their defaults from a template dataset.
      std::unique_ptr<TCustomADODataSet> etalon = made->Open(false);
      // Without a template the item is kept and simply gets no defaults. The template is destroyed
      // at the end of each pass.
      if (etalon) MakeDefault(made->BrowserItems(), etalon.get());
    }
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    // Failures end here as a message and do not reach the caller; EAbort, caught above, ends the
    // insertion silently.
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
  }
  return result;
}

// Shows the connection string as one row and again as one row per segment. Segment rows share a
// property id and carry their index as the second id, which SetProperty reads back through Id2.
void TLinkedADODatabase::GetProperties(TProperties& Properties) {
  TLinkedDatabase::GetProperties(Properties);
  TProperties* rows =
      Properties.AddMain(QStringLiteral("Параметры ADO"), {AdoPropertyId(apidADOGroup)})->SubProperties();
  TPropertyText* text = rows->AddText(QStringLiteral("Параметры соединения"), DisplayConnectionString(),
                                      {AdoPropertyId(apidADOConnectionString)});
  // The row shows the masked text, which is not the real string, so it is changed through the
  // button and its dialog.
  text->SetReadOnly(true);
  // The handler keeps pointers to this database and to the row, so both must outlive the button.
  text->AddButton(QStringLiteral("Изменить..."), [this, text](const TPropertyButtonClickData&, bool& ForceChanged) {
    const QString before = ConnectionString();
    EditConnectionString();
    if (ConnectionString() != before) text->SetText(DisplayConnectionString());
    ForceChanged = true;
  });
  rows->AddBoolean(QStringLiteral("Разрешить запись"), FWritesAllowed, {AdoPropertyId(apidADOWrites)});
  // The rows come from the display string, so a held password appears as its mask. With no
  // segments the second group is not added at all.
  const QList<TConnectionStringSegment> segments = ConnectionStringSegments(DisplayConnectionString());
  if (segments.isEmpty()) return;
  TProperties* params =
      Properties.AddMain(QStringLiteral("Параметры"), {AdoPropertyId(apidADOParamGroup)})->SubProperties();
  for (int i = 0; i < segments.size(); ++i)
    params->AddText(segments[i].Caption, segments[i].Value, {AdoPropertyId(apidADOSegment), i});
}

void TLinkedADODatabase::SetProperty(TProperty& Prop) {
  if (Prop.Id() == AdoPropertyId(apidADOConnectionString)) {
    SetConnectionString(Prop.AsString());
  } else if (Prop.Id() == AdoPropertyId(apidADOWrites)) {
    SetWritesAllowed(Prop.AsBoolean());
  } else if (Prop.Id() == AdoPropertyId(apidADOSegment)) {
    const QList<TConnectionStringSegment> segments = ConnectionStringSegments(DisplayConnectionString());
    const int index = Prop.Id2();
    // Checked against the current segments before the connection is touched, because the row may
    // have been built from an earlier string.
    if (index < 0 || index >= segments.size()) ThrowListIndexError(index);
    SetConnected(false);
    try {
      // The masked row is the one past the end of the real string. With "Server=S;Database=D" and
      // a held password the display has three segments and the string two, so index 2 is the mask.
      // A password key at a lower index belongs to the string itself and is edited like any other
      // segment.
      if (IsPasswordKey(segments[index].Caption) && index >= ConnectionStringSegments(ConnectionString()).size()) {
        // The masked row: typing sets a new password, the mask keeps it.
        if (Prop.AsString() != LinkedPasswordMask) FPassword = Prop.AsString();
        OpenDatasets();
      } else {
        // The display index fits the real string too, since the mask is only ever added at the
        // end.
        SetConnectionString(ReplaceConnectionStringSegment(ConnectionString(), index, Prop.AsString()));
      }
    } catch (const Exception&) {
      // The status row shows the failure.
    }
  } else {
    TLinkedDatabase::SetProperty(Prop);
  }
}

// Writes the string without the password, which StoreConnectionString took out, and leaves out the
// write permission. The default given here equals the one LoadFrom uses, so an absent key reads
// back as the same value.
void TLinkedADODatabase::SaveTo(TPropertyStream& Stream) {
  TLinkedDatabase::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ConnectionString"), ConnectionString(), QString());
}

void TLinkedADODatabase::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatabase::LoadFrom(Stream);
  // Stores without opening, so the datasets are not opened twice. A document whose string still
  // holds a password gives it to FPassword here, and the next save writes the stripped string.
  StoreConnectionString(Stream.ReadString(QStringLiteral("ConnectionString"), QString()));
  // Every key is in; one attempt.
  if (!ConnectionString().trimmed().isEmpty()) OpenDatasets();
}

// The old format has no keys, only values in a fixed order: the version of this class, then the
// data of the base, then the connection string. Changing the order of the reads would misread
// existing documents.
void TLinkedADODatabase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedDatabase::LoadFromOldStream(Stream);
  StoreConnectionString(StreamReadString(Stream));
  if (!ConnectionString().trimmed().isEmpty()) OpenDatasets();
}

// ---------------------------------------------------------------- RDS

void TRDSConnection::SetConnected(bool Value) {
  if (!Value) return;
  throw Exception(
      QStringLiteral("Удаленная служба данных (RDS) недоступна: подключение к серверу \"%1\" компьютера \"%2\" невозможно")
          .arg(ServerName, ComputerName));
}

TLinkedRDSDatabase::TLinkedRDSDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDatabase(ADatabaseInterface, StaticClass()) {
  SetConnection(std::make_unique<TRDSConnection>());
}

// Names the same query class as the ADO database. Such a query finds no ADO connection here,
// because DatabaseConnection returns null for this type, and its SetupDataset throws.
const TLinkedDatabaseClass& TLinkedRDSDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedRDSDatabase"),
                                        &TLinkedDatabase::StaticClass(),
                                        1521,
                                        QStringLiteral("RDS"),
                                        QStringLiteral("RDS-соединение"),
                                        false,
                                        false,
                                        &TLinkedADOQuery::StaticClass(),
                                        [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedRDSDatabase(d); }};
  return rec;
}

// Common path of the three setters: close the datasets, change one setting, open them again. While
// FLoading is set the reopening is left out, so loading three settings leads to one attempt at the
// end instead of three.
template <class F>
void TLinkedRDSDatabase::Apply(F Change) {
  CloseDatasets();
  Change();
  if (!FLoading) OpenDatasets();
}

void TLinkedRDSDatabase::SetComputerName(const QString& Value) {
  Apply([&] { RDSConnection().ComputerName = Value; });
}
void TLinkedRDSDatabase::SetServerName(const QString& Value) {
  Apply([&] { RDSConnection().ServerName = Value; });
}
void TLinkedRDSDatabase::SetInternetTimeout(int32_t Value) {
  Apply([&] { RDSConnection().InternetTimeout = Value; });
}

void TLinkedRDSDatabase::GetProperties(TProperties& Properties) {
  TLinkedDatabase::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("RDS"), {AdoPropertyId(apidRDSGroup)})->SubProperties();
  rows->AddComputer(QStringLiteral("Имя компьютера"), ComputerName(),
                    QStringLiteral("Выберите компьютер с базой данных"), {AdoPropertyId(apidRDSComputer)});
  rows->AddText(QStringLiteral("Имя сервера"), ServerName(), {AdoPropertyId(apidRDSServer)});
  rows->AddInteger(QStringLiteral("Интернет-таймаут"), InternetTimeout(), IntegerRange(0, 2147483647, 1),
                   {AdoPropertyId(apidRDSTimeout)});
}

void TLinkedRDSDatabase::SetProperty(TProperty& Prop) {
  if (Prop.Id() == AdoPropertyId(apidRDSComputer)) SetComputerName(Prop.AsString());
  else if (Prop.Id() == AdoPropertyId(apidRDSServer)) SetServerName(Prop.AsString());
  else if (Prop.Id() == AdoPropertyId(apidRDSTimeout)) SetInternetTimeout(Prop.AsInteger());
  else TLinkedDatabase::SetProperty(Prop);
}

void TLinkedRDSDatabase::SaveTo(TPropertyStream& Stream) {
  TLinkedDatabase::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ComputerName"), ComputerName(), QString());
  Stream.WriteString(QStringLiteral("ServerName"), ServerName(), QString());
  Stream.WriteInteger(QStringLiteral("InternetTimeout"), InternetTimeout(), 0);
}

// Goes through the ordinary setters with FLoading set and then opens the datasets once, when all
// the settings are in.
void TLinkedRDSDatabase::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatabase::LoadFrom(Stream);
  FLoading = true;
  try {
    SetComputerName(Stream.ReadString(QStringLiteral("ComputerName"), QString()));
    SetServerName(Stream.ReadString(QStringLiteral("ServerName"), QString()));
    SetInternetTimeout(Stream.ReadInteger(QStringLiteral("InternetTimeout"), 0));
  } catch (...) {
    // The flag has to be cleared on failure as well; left set, it would keep every later change
    // from reopening the datasets.
    FLoading = false;
    throw;
  }
  FLoading = false;
  OpenDatasets();
}

// Reads computer, server and timeout in the order the old format holds them, with the same single
// attempt at the end as in LoadFrom.
void TLinkedRDSDatabase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedDatabase::LoadFromOldStream(Stream);
  FLoading = true;
  try {
    SetComputerName(StreamReadString(Stream));
    SetServerName(StreamReadString(Stream));
    SetInternetTimeout(StreamReadInteger(Stream));
  } catch (...) {
    // Cleared before the exception goes on, for the same reason as in LoadFrom.
    FLoading = false;
    throw;
  }
  FLoading = false;
  OpenDatasets();
}

// ---------------------------------------------------------------- ADO custom dataset

TLinkedADOCustomDataset::TLinkedADOCustomDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                                                 const TLinkedDatabaseItemClass& AClass)
    : TLinkedDatasetBase(ALinkedDatabase, AParent, AClass) {}

// The null factory marks a class that serves only as a base: items are created from the records of
// the derived classes.
const TLinkedDatabaseItemClass& TLinkedADOCustomDataset::StaticClass() {
  static const TLinkedDatabaseItemClass rec{QStringLiteral("TLinkedADOCustomDataset"), &TLinkedDataset::StaticClass(),
                                            427, QStringLiteral("Набор данных"), nullptr};
  return rec;
}

// Gives the shared connection of the database, which keeps ownership. The result is null when the
// item belongs to another kind of database, so callers test it before use.
TADOConnection* TLinkedADOCustomDataset::DatabaseConnection() const {
  auto* db = dynamic_cast<TLinkedADODatabase*>(LinkedDatabase());
  return db ? &db->ADOConnection() : nullptr;
}

// Sets what all ADO datasets have in common. Derived classes call it first and then add their own
// settings, which may replace these, as the table does with the lock type.
void TLinkedADOCustomDataset::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedDatasetBase::SetupDataset(ADataset);
  TADOConnection* connection = DatabaseConnection();
  if (!connection)
    throw Exception(QStringLiteral("Набор данных \"%1\" можно открыть только через ADO-соединение").arg(Name()));
  ADataset.SetConnection(connection);
  // The text comes from the database's description (a file, the user): it
  // is read while the window keeps drawing, and stops at the command's
  // time limit. Input waits, so nothing else starts on the session meanwhile.
  ADataset.OnWait = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
  // An unspecified lock type leaves the component's own setting. The cast passes the number
  // straight on, so the values of the two enums have to agree.
  if (FLockType != ltADOUnspecified) ADataset.SetLockType(TLockType(FLockType));
  ADataset.SetMaxRecords(FMaxRecords);
  // Kept on the component for whoever reads them; every row is read into
  // the dataset at open whatever they say (see TCustomADODataSet).
  ADataset.SetCacheSize(FCacheSize);
  ADataset.SetClientCursor(FClientCursor);
}

// Fills the list with the index names of the item's table. It is cleared first, so without a
// connection or a table name the caller gets an empty list and not the old one. The field lists
// are read only because the call returns both.
void TLinkedADOCustomDataset::GetDatasetIndexes(TCustomADODataSet& ADataset, QStringList& AIndexes) {
  AIndexes.clear();
  TADOConnection* connection = ADataset.Connection();
  const QString table = IndexedTableName();
  if (!connection || table.isEmpty()) return;
  QStringList fields;
  GetIndexDefs(*connection, table, AIndexes, fields);
}

// Accepts either an index name or a list of columns separated by semicolons, and orders the rows
// by it. If the index "IX_A" covers "Year; No", passing "IX_A" sets the sort "Year, No". A text
// that is no index name is taken as columns, and an empty one sets an empty sort.
void TLinkedADOCustomDataset::SetDatasetIndex(TCustomADODataSet& ADataset, const QString& AIndexFields) {
  QString columns = AIndexFields;
  TADOConnection* connection = ADataset.Connection();
  if (connection && !IndexedTableName().isEmpty() && !AIndexFields.isEmpty()) {
    QStringList names, fields;
    GetIndexDefs(*connection, IndexedTableName(), names, fields);
    const qsizetype at = names.indexOf(AIndexFields);
    // The two lists run in parallel: the fields at a position belong to the index named at that
    // position.
    if (at >= 0) columns = fields[at];
  }
  // The rows are ordered on the client: the dataset holds them all.
  QStringList order;
  // Empty parts are skipped and blanks trimmed, so "A; ;B" does yield a blank entry between the
  // two while "A;;B" does not.
  for (const QString& f : columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) order << f.trimmed();
  ADataset.SetSort(order.join(QStringLiteral(", ")));
}

void TLinkedADOCustomDataset::GetProperties(TProperties& Properties) {
  TLinkedDatasetBase::GetProperties(Properties);
  // The base class may already have added the dataset group. Its rows are then extended, and a new
  // group is made under the same id only when none is found.
  TProperty* group = Properties.Find(DatasetGroupId(), 0, 0, 0);
  TProperties* rows = group ? group->SubProperties()
                            : Properties.AddMain(QStringLiteral("Набор данных"), {DatasetGroupId()})->SubProperties();
  rows->AddInteger(QStringLiteral("Размер кэша"), FCacheSize, IntegerRange(1, 2147483647, 1), {AdoPropertyId(apidCacheSize)});
  rows->AddBoolean(QStringLiteral("Клиентский курсор"), FClientCursor, {AdoPropertyId(apidClientCursor)});
  // The position in the list is the value of the lock type, so the captions must follow the order
  // of the enum. Five captions match the range 0 to 4 used for clamping.
  rows->AddIntCombo(QStringLiteral("Тип блокировки"), int32_t(FLockType),
                    {QStringLiteral("Не задано"), QStringLiteral("Только чтение"), QStringLiteral("Пессимистичный"),
                     QStringLiteral("Оптимистичный"), QStringLiteral("Оптимистичный пакетный")},
                    {AdoPropertyId(apidLockType)});
  rows->AddInteger(QStringLiteral("Максимальное число записей"), FMaxRecords, IntegerRange(0, 2147483647, 1),
                   {AdoPropertyId(apidMaxRecords)});
}

// Most edits here only store a value, which reaches a component the next time SetupDataset runs.
// The lock type is clamped to the known range, so 9 becomes 4.
void TLinkedADOCustomDataset::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == AdoPropertyId(apidCacheSize)) SetCacheSize(Prop.AsInteger());
  else if (id == AdoPropertyId(apidClientCursor)) FClientCursor = Prop.AsBoolean();
  else if (id == AdoPropertyId(apidLockType)) FLockType = TADOLockType(std::clamp(Prop.AsInteger(), 0, 4));
  else if (id == AdoPropertyId(apidMaxRecords)) FMaxRecords = Prop.AsInteger();
  else TLinkedDatasetBase::SetProperty(Prop);
}

void TLinkedADOCustomDataset::SaveTo(TPropertyStream& Stream) {
  TLinkedDatasetBase::SaveTo(Stream);
  Stream.WriteInteger(QStringLiteral("CacheSize"), FCacheSize, 0);
  Stream.WriteBoolean(QStringLiteral("ClientCursor"), FClientCursor, false);
  Stream.WriteInteger(QStringLiteral("LockType"), int32_t(FLockType), 0);
  Stream.WriteInteger(QStringLiteral("MaxRecords"), FMaxRecords, 0);
}

void TLinkedADOCustomDataset::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatasetBase::LoadFrom(Stream);
  SetCacheSize(Stream.ReadInteger(QStringLiteral("CacheSize"), 0));
  FClientCursor = Stream.ReadBoolean(QStringLiteral("ClientCursor"), false);
  // The number comes from the document, so it is clamped before the cast; otherwise an unknown
  // value could reach the component as a lock type.
  FLockType = TADOLockType(std::clamp(Stream.ReadInteger(QStringLiteral("LockType"), 0), 0, 4));
  FMaxRecords = Stream.ReadInteger(QStringLiteral("MaxRecords"), 0);
}

void TLinkedADOCustomDataset::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  // Each level of the old format has its own version. The class name is written out here because
  // the class record passed to the constructor is that of the derived class, which reads its own
  // version before calling this method.
  StreamReadVersion(Stream, version, 1, QStringLiteral("TLinkedADOCustomDataset"));
  TLinkedDatasetBase::LoadFromOldStream(Stream);
  SetCacheSize(StreamReadInteger(Stream));
  FClientCursor = StreamReadBoolean(Stream);
  // Only the low byte holds the value. A stored 0x0102 becomes 2, and 0xFF becomes 255 and is then
  // clamped to 4.
  FLockType = TADOLockType(std::clamp(int(StreamReadInteger(Stream) & 0xFF), 0, 4));
  FMaxRecords = StreamReadInteger(Stream);
}

// ---------------------------------------------------------------- command dataset

TLinkedADODataset::TLinkedADODataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedADOCustomDataset(ALinkedDatabase, AParent, StaticClass()),
      FParams(std::make_unique<TLinkedParams>(false, nullptr)) {}

const TLinkedDatabaseItemClass& TLinkedADODataset::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedADODataset"), &TLinkedADOCustomDataset::StaticClass(), 403, QStringLiteral("Набор данных"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedADODataset(d, p); }};
  return rec;
}

// The type made here must be the one SetupDataset casts to, since that static_cast is not checked
// at run time. The same pairing holds in the other dataset classes.
std::unique_ptr<TCustomADODataSet> TLinkedADODataset::NewDatasetComponent() {
  return std::make_unique<TADODataSet>(Name());
}

void TLinkedADODataset::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedADOCustomDataset::SetupDataset(ADataset);
  auto& d = static_cast<TADODataSet&>(ADataset);
  d.SetCommandType(FCommandType);
  d.SetCommandText(FCommandText);
  // Zero means not set and leaves the component's own time limit in force.
  if (FCommandTimeout > 0) d.SetCommandTimeout(FCommandTimeout);
}

void TLinkedADODataset::GetProperties(TProperties& Properties) {
  TLinkedADOCustomDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Команда"), {AdoPropertyId(apidCommandGroup)})->SubProperties();
  rows->AddText(QStringLiteral("Текст команды"), FCommandText, {AdoPropertyId(apidCommandText)});
  // As with the lock type, the position is the enum value: six captions for the range 0 to 5, to
  // which SetProperty and both load methods clamp.
  rows->AddIntCombo(QStringLiteral("Тип команды"), int32_t(FCommandType),
                    {QStringLiteral("Неопределен"), QStringLiteral("Текст"), QStringLiteral("Таблица"),
                     QStringLiteral("Хранимая процедура"), QStringLiteral("Файл"), QStringLiteral("Таблица напрямую")},
                    {AdoPropertyId(apidCommandType)});
  rows->AddInteger(QStringLiteral("Таймаут выполнения"), FCommandTimeout, IntegerRange(0, 2147483647, 1),
                   {AdoPropertyId(apidCommandTimeout)});
}

// The item's own ids come first, then the parameters, whose SetProperty returns false for a row
// that is not theirs, and the base class gets what is left.
void TLinkedADODataset::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == AdoPropertyId(apidCommandText)) FCommandText = Prop.AsString();
  else if (id == AdoPropertyId(apidCommandType)) FCommandType = TCommandType(std::clamp(Prop.AsInteger(), 0, 5));
  else if (id == AdoPropertyId(apidCommandTimeout)) FCommandTimeout = Prop.AsInteger();
  else if (!FParams->SetProperty(Prop)) TLinkedADOCustomDataset::SetProperty(Prop);
}

void TLinkedADODataset::SaveTo(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("CommandText"), FCommandText, QString());
  Stream.WriteInteger(QStringLiteral("CommandTimeout"), FCommandTimeout, 0);
  Stream.WriteInteger(QStringLiteral("CommandType"), int32_t(FCommandType), 0);
}

void TLinkedADODataset::LoadFrom(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::LoadFrom(Stream);
  FCommandText = Stream.ReadString(QStringLiteral("CommandText"), QString());
  FCommandTimeout = Stream.ReadInteger(QStringLiteral("CommandTimeout"), 0);
  FCommandType = TCommandType(std::clamp(Stream.ReadInteger(QStringLiteral("CommandType"), 0), 0, 5));
}

// Reads the version, the data of the base, the three command settings and finally the parameters,
// as they lie in the stream. The command type keeps only its low byte before clamping.
void TLinkedADODataset::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedADOCustomDataset::LoadFromOldStream(Stream);
  FCommandText = StreamReadString(Stream);
  FCommandTimeout = StreamReadInteger(Stream);
  FCommandType = TCommandType(std::clamp(int(StreamReadInteger(Stream) & 0xFF), 0, 5));
  FParams->LoadFromOldStream(Stream);
}

// ---------------------------------------------------------------- table

TLinkedADOTable::TLinkedADOTable(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedADOCustomDataset(ALinkedDatabase, AParent, StaticClass()) {}

const TLinkedDatabaseItemClass& TLinkedADOTable::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedADOTable"), &TLinkedADOCustomDataset::StaticClass(), 427, QStringLiteral("Таблица"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedADOTable(d, p); }};
  return rec;
}

// A detail table rather than a plain dataset, because SetupDetail sets the master link on it.
std::unique_ptr<TCustomADODataSet> TLinkedADOTable::NewDatasetComponent() {
  return std::make_unique<TADODetailTable>(Name());
}

void TLinkedADOTable::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedADOCustomDataset::SetupDataset(ADataset);
  auto& table = static_cast<TADODetailTable&>(ADataset);
  // Runs after the base class has applied the item's lock type, so the read-only flag overrides
  // it.
  if (FReadOnly) table.SetLockType(ltReadOnly);
  // The name reaches the statement only as a checked name.
  table.SetTableName(FTableName);
}

// Links this table to a master dataset: the source supplies the current master row, and the two
// field lists say which columns correspond. The component must come from NewDatasetComponent of
// this class, since the cast is unchecked.
void TLinkedADOTable::SetupDetail(TCustomADODataSet& ADataset, TDataSource* AMasterSource,
                                  const QString& AMasterFields, const QString& AIndexFieldNames) {
  auto& table = static_cast<TADODetailTable&>(ADataset);
  table.SetMasterSource(AMasterSource);
  table.SetMasterFields(AMasterFields);
  table.SetIndexFieldNames(AIndexFieldNames);
}

void TLinkedADOTable::GetProperties(TProperties& Properties) {
  TLinkedADOCustomDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Таблица"), {AdoPropertyId(apidTableGroup)})->SubProperties();
  // The table names are fetched only when the row asks for its list, not when the properties are
  // built. A failed listing is swallowed, so the name can still be typed by hand, and a database
  // of another kind gives an empty list.
  rows->AddTextComboUser(
      QStringLiteral("Имя таблицы"), FTableName,
      [this](TProperty*, QStringList& Items) {
        Items.clear();
        if (TADOConnection* c = DatabaseConnection()) {
          try {
            GetTableNames(*c, Items, false);
          } catch (const Exception&) {
          }
        }
      },
      {AdoPropertyId(apidTableName)});
  rows->AddBoolean(QStringLiteral("Прямой доступ"), FTableDirect, {AdoPropertyId(apidTableDirect)});
  rows->AddBoolean(QStringLiteral("Запрет на запись"), FReadOnly, {AdoPropertyId(apidTableReadOnly)});
}

void TLinkedADOTable::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == AdoPropertyId(apidTableName)) FTableName = Prop.AsString();
  else if (id == AdoPropertyId(apidTableDirect)) FTableDirect = Prop.AsBoolean();
  else if (id == AdoPropertyId(apidTableReadOnly)) FReadOnly = Prop.AsBoolean();
  else TLinkedADOCustomDataset::SetProperty(Prop);
}

void TLinkedADOTable::SaveTo(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::SaveTo(Stream);
  Stream.WriteBoolean(QStringLiteral("ReadOnly"), FReadOnly, false);
  Stream.WriteBoolean(QStringLiteral("TableDirect"), FTableDirect, false);
  Stream.WriteString(QStringLiteral("TableName"), FTableName, QString());
}

void TLinkedADOTable::LoadFrom(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::LoadFrom(Stream);
  FReadOnly = Stream.ReadBoolean(QStringLiteral("ReadOnly"), false);
  FTableDirect = Stream.ReadBoolean(QStringLiteral("TableDirect"), false);
  FTableName = Stream.ReadString(QStringLiteral("TableName"), QString());
}

// The order is read-only flag, direct flag, name, after the data of the base class.
void TLinkedADOTable::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedADOCustomDataset::LoadFromOldStream(Stream);
  FReadOnly = StreamReadBoolean(Stream);
  FTableDirect = StreamReadBoolean(Stream);
  FTableName = StreamReadString(Stream);
}

// ---------------------------------------------------------------- query

TLinkedADOQuery::TLinkedADOQuery(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedADOCustomDataset(ALinkedDatabase, AParent, StaticClass()),
      FParams(std::make_unique<TLinkedParams>(true, std::make_unique<TParameters>())) {}

const TLinkedDatabaseItemClass& TLinkedADOQuery::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedADOQuery"), &TLinkedADOCustomDataset::StaticClass(), 428, QStringLiteral("Запрос"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedADOQuery(d, p); }};
  return rec;
}

// Builds a new parameter list from the names found in the text, each an input of unknown type with
// no value. Values entered earlier are lost, even when the same text is set again. The holder
// itself is replaced, so a pointer to the former one must not be kept across this call.
void TLinkedADOQuery::SetSQLText(const QString& Text) {
  auto list = std::make_unique<TParameters>();
  for (const QString& name : ParseSQLParameterNames(Text)) list->CreateParameter(name, ftUnknown, pdInput, 0, QVariant());
  FParams = std::make_unique<TLinkedParams>(true, std::move(list));
  TLinkedADOCustomDataset::SetSQLText(Text);
}

std::unique_ptr<TCustomADODataSet> TLinkedADOQuery::NewDatasetComponent() {
  return std::make_unique<TADOQuery>(Name());
}

void TLinkedADOQuery::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedADOCustomDataset::SetupDataset(ADataset);
  auto& query = static_cast<TADOQuery&>(ADataset);
  // The text goes in before the parameters. CopyParameters then fills those the component already
  // has under the same name and adds the others.
  query.SetSQL(SQLText());
  // Values travel as bound parameters, never in the text.
  CopyParameters(*FParams, query.Parameters());
}

void TLinkedADOQuery::GetProperties(TProperties& Properties) {
  TLinkedADOCustomDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Запрос"), {AdoPropertyId(apidQueryGroup)})->SubProperties();
  rows->AddMemo(QStringLiteral("Текст запроса"), SQLText(), 5, {AdoPropertyId(apidQuerySQL)});
  FParams->GetProperties(Properties);
}

void TLinkedADOQuery::SetProperty(TProperty& Prop) {
  if (Prop.Id() == AdoPropertyId(apidQuerySQL)) SetSQLText(Prop.AsString());
  else if (!FParams->SetProperty(Prop)) TLinkedADOCustomDataset::SetProperty(Prop);
}

void TLinkedADOQuery::SaveTo(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::SaveTo(Stream);
  FParams->SaveTo(Stream);
}

// The parameters are read last: SetSQLText replaces FParams, so values read before the text is set
// would be dropped.
void TLinkedADOQuery::LoadFrom(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::LoadFrom(Stream);
  FParams->LoadFrom(Stream);
}

void TLinkedADOQuery::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedADOCustomDataset::LoadFromOldStream(Stream);
  FParams->LoadFromOldStream(Stream);
}

// ---------------------------------------------------------------- stored procedure

TLinkedADOStoredProc::TLinkedADOStoredProc(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedADOCustomDataset(ALinkedDatabase, AParent, StaticClass()),
      FParams(std::make_unique<TLinkedParams>(false, std::make_unique<TParameters>())) {}

const TLinkedDatabaseItemClass& TLinkedADOStoredProc::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedADOStoredProc"), &TLinkedADOCustomDataset::StaticClass(), 404,
      QStringLiteral("Хранимая процедура"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedADOStoredProc(d, p); }};
  return rec;
}

// Compares names without the group part and without regard to case. Setting "DBO.Calc" over
// "dbo.Calc" therefore changes nothing and keeps the parameter values, and the old spelling stays.
void TLinkedADOStoredProc::SetProcedureName(const QString& Value) {
  const QString name = ProcedureNameWithoutGroup(Value);
  if (name.compare(FProcedureName, Qt::CaseInsensitive) == 0) return;
  FProcedureName = name;
  // The parameters belong to the former procedure, so a different name starts with an empty list.
  FParams = std::make_unique<TLinkedParams>(false, std::make_unique<TParameters>());
}

std::unique_ptr<TCustomADODataSet> TLinkedADOStoredProc::NewDatasetComponent() {
  return std::make_unique<TADOStoredProc>(Name());
}

void TLinkedADOStoredProc::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedADOCustomDataset::SetupDataset(ADataset);
  auto& proc = static_cast<TADOStoredProc&>(ADataset);
  proc.SetProcedureName(FProcedureName);
  // Cleared first so that the component ends up with the item's parameters alone, in the item's
  // order; otherwise any others it held would remain beside them.
  proc.Parameters().Clear();
  CopyParameters(*FParams, proc.Parameters());
}

void TLinkedADOStoredProc::GetProperties(TProperties& Properties) {
  TLinkedADOCustomDataset::GetProperties(Properties);
  TProperties* rows =
      Properties.AddMain(QStringLiteral("Хранимая процедура"), {AdoPropertyId(apidProcGroup)})->SubProperties();
  // Works like the table name row: names are fetched on request, and a failed listing leaves the
  // field open for typing.
  rows->AddTextComboUser(
      QStringLiteral("Имя процедуры"), FProcedureName,
      [this](TProperty*, QStringList& Items) {
        Items.clear();
        if (TADOConnection* c = DatabaseConnection()) {
          try {
            GetProcedureNames(*c, Items);
          } catch (const Exception&) {
          }
        }
      },
      {AdoPropertyId(apidProcName)});
  FParams->GetProperties(Properties);
}

void TLinkedADOStoredProc::SetProperty(TProperty& Prop) {
  if (Prop.Id() == AdoPropertyId(apidProcName)) SetProcedureName(Prop.AsString());
  else if (!FParams->SetProperty(Prop)) TLinkedADOCustomDataset::SetProperty(Prop);
}

void TLinkedADOStoredProc::SaveTo(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ProcedureName"), FProcedureName, QString());
  FParams->SaveTo(Stream);
}

void TLinkedADOStoredProc::LoadFrom(TPropertyStream& Stream) {
  TLinkedADOCustomDataset::LoadFrom(Stream);
  // The name must come before the parameters, because setting a new name discards the list and
  // would wipe values already loaded.
  SetProcedureName(Stream.ReadString(QStringLiteral("ProcedureName"), QString()));
  FParams->LoadFrom(Stream);
}

void TLinkedADOStoredProc::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedADOCustomDataset::LoadFromOldStream(Stream);
  // The same order as in LoadFrom, and for the same reason: the name first, then the parameters
  // that belong to it.
  SetProcedureName(StreamReadString(Stream));
  FParams->LoadFromOldStream(Stream);
}

// ---------------------------------------------------------------- client dataset

TLinkedClientDataset::TLinkedClientDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedDatasetBase(ALinkedDatabase, AParent, StaticClass()) {}

const TLinkedDatabaseItemClass& TLinkedClientDataset::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedClientDataset"), &TLinkedDataset::StaticClass(), 403, QStringLiteral("Набор данных"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedClientDataset(d, p); }};
  return rec;
}

std::unique_ptr<TCustomADODataSet> TLinkedClientDataset::NewDatasetComponent() {
  return std::make_unique<TADODataSet>(Name());
}

// Always throws, so a client dataset can be kept and edited in a document but not opened. The
// message depends on the database: one that is not remote, or a missing IsRemoteDatabase callback,
// is reported as the wrong kind of connection, and a remote one as an unavailable server.
void TLinkedClientDataset::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedDatasetBase::SetupDataset(ADataset);
  if (!IsRemoteDatabase || !IsRemoteDatabase(LinkedDatabase()))
    throw Exception(QStringLiteral("Неверное приведение типа класса: набор данных \"%1\" требует соединения с сервером приложений")
                        .arg(Name()));
  // The application servers' transports do not exist here; their engines
  // refuse to connect before a client dataset gets this far.
  throw Exception(QStringLiteral("Сервер приложений недоступен"));
}

void TLinkedClientDataset::GetProperties(TProperties& Properties) {
  TLinkedDatasetBase::GetProperties(Properties);
  TProperties* rows =
      Properties.AddMain(QStringLiteral("Клиентский набор"), {AdoPropertyId(apidClientGroup)})->SubProperties();
  // The list stays empty because there is no server to ask for providers, so the name is typed in.
  rows->AddTextComboUser(
      QStringLiteral("Провайдер"), FProviderName, [](TProperty*, QStringList& Items) { Items.clear(); },
      {AdoPropertyId(apidClientProvider)});
  rows->AddText(QStringLiteral("Команда"), FCommandText, {AdoPropertyId(apidClientCommand)});
}

void TLinkedClientDataset::SetProperty(TProperty& Prop) {
  if (Prop.Id() == AdoPropertyId(apidClientProvider)) FProviderName = Prop.AsString();
  else if (Prop.Id() == AdoPropertyId(apidClientCommand)) FCommandText = Prop.AsString();
  else TLinkedDatasetBase::SetProperty(Prop);
}

void TLinkedClientDataset::SaveTo(TPropertyStream& Stream) {
  TLinkedDatasetBase::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ProviderName"), FProviderName, QString());
  Stream.WriteString(QStringLiteral("CommandText"), FCommandText, QString());
}

// Restores both texts although they cannot be used to open anything here, so saving the document
// again keeps them.
void TLinkedClientDataset::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatasetBase::LoadFrom(Stream);
  FProviderName = Stream.ReadString(QStringLiteral("ProviderName"), QString());
  FCommandText = Stream.ReadString(QStringLiteral("CommandText"), QString());
}

// The provider name precedes the command text in the old format, after the version and the data of
// the base class.
void TLinkedClientDataset::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedDatasetBase::LoadFromOldStream(Stream);
  FProviderName = StreamReadString(Stream);
  FCommandText = StreamReadString(Stream);
}

}  // namespace tavex
