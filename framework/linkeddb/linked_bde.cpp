/*
 * Keeps the settings of BDE connections, tables, queries and stored procedures editable and
 * storable, while an attempt to connect or to set up a dataset ends in an exception. A connection
 * object holds its alias, driver and name=value parameters in a database component, and the
 * dataset classes share a common base that carries two flags. Settings travel three ways:
 * GetProperties builds property rows and SetProperty takes an edited row back, SaveTo and LoadFrom
 * use named stream entries, and LoadFromOldStream reads a positional binary layout. Each of these
 * calls its parent class as well, and in the loaders the parent must come first. Row ids come from
 * one table made at run time and shared by all the classes here.
 */
#include "framework/linkeddb/linked_bde.h"

#include <atomic>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/file_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// Indexes into the id table of BdePropertyId, not property ids themselves. bpidLast is the table
// size, so a new entry must stand before it.
enum {
  bpidGroup, bpidAlias, bpidDirectory, bpidDriver, bpidAllParams, bpidParamGroup, bpidParam,
  bpidDatasetGroup, bpidAutoRefresh, bpidCachedUpdates,
  bpidTableGroup, bpidTableName, bpidExclusive, bpidReadOnly,
  bpidQueryGroup, bpidQuerySQL, bpidRequestLive, bpidProcGroup, bpidProcName, bpidLast
};

// The first call draws one id from NewPropertyId for each enum entry, and later calls only look
// them up. The ids are therefore fixed for the run of the process but not known at compile time,
// which is why the SetProperty methods compare with if chains rather than a switch. Index must be
// below bpidLast, as nothing checks it.
int32_t BdePropertyId(int Index) {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < bpidLast; ++i) v.push_back(NewPropertyId());
    return v;
  }();
  return ids[size_t(Index)];
}

// The internal database names of the process: the first connection gets 1.
std::atomic<int> gBDEDatabaseNumber{0};

// Returns the position of the first entry whose key matches without regard to case, or -1. An
// entry with no '=' counts as a bare key: in the list "PATH=C:\Data", "Shared" the name "shared"
// gives 1.
int ParamIndex(const QStringList& Params, const QString& Name) {
  for (int i = 0; i < Params.size(); ++i) {
    const qsizetype eq = Params[i].indexOf(QLatin1Char('='));
    const QString key = eq < 0 ? Params[i] : Params[i].left(eq);
    if (key.compare(Name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Splits at the first '=' only, so "OPT=a=b" yields "a=b". A missing entry, a bare key and an
// entry with nothing after '=' all give an empty string, and callers cannot tell them apart.
QString ParamValue(const QStringList& Params, const QString& Name) {
  const int i = ParamIndex(Params, Name);
  if (i < 0) return QString();
  const qsizetype eq = Params[i].indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : Params[i].mid(eq + 1);
}

// As a name=value list does it: an empty value removes the entry.
void SetParamValue(QStringList& Params, const QString& Name, const QString& Value) {
  // Only the first match is replaced or removed; later duplicates of the key stay in the list.
  const int i = ParamIndex(Params, Name);
  if (Value.isEmpty()) {
    if (i >= 0) Params.removeAt(i);
  } else if (i >= 0) {
    // The whole entry is rewritten, so the key takes the spelling of Name: setting PATH to
    // "D:\New" turns "path=C:\Data" into "PATH=D:\New". The position in the list does not change.
    Params[i] = Name + QLatin1Char('=') + Value;
  } else {
    Params << Name + QLatin1Char('=') + Value;
  }
}

// Each call builds a fresh, empty parameter set that the caller owns. Queries pass true and stored
// procedures pass false.
std::unique_ptr<TLinkedParams> NewBDEParams(bool Query) {
  return std::make_unique<TLinkedParams>(Query, std::make_unique<TParameters>(), TLinkedParamsList::BDE);
}

}  // namespace

// Disconnecting is accepted silently, since there is never a connection to drop, while connecting
// throws. The message carries the internal DatabaseName, which AdjustErrorMessage can swap for the
// name the user knows.
void TBDEDatabaseComponent::SetConnected(bool Value) {
  if (!Value) return;
  throw Exception(QStringLiteral("Borland Database Engine (BDE) недоступен: база данных %1 не может быть подключена")
                      .arg(DatabaseName));
}

// ---------------------------------------------------------------- database

TLinkedBDEDatabase::TLinkedBDEDatabase(TDatabaseInterface* ADatabaseInterface)
    : TLinkedDatabase(ADatabaseInterface, StaticClass()) {
  auto component = std::make_unique<TBDEDatabaseComponent>();
  // The atomic pre-increment gives each connection its own number even when several are created at
  // once: the first is _BDE_DATABASE_NO_1_, the next _BDE_DATABASE_NO_2_. The name has to be set
  // before the move below, which leaves the local pointer null.
  component->DatabaseName = QStringLiteral("_BDE_DATABASE_NO_%1_").arg(++gBDEDatabaseNumber);
  SetConnection(std::move(component));
}

// The record is a function-local static, so it is built on first use and the parent and query
// records it points to are obtained through their own functions, whatever the initialization order
// of other source files. Its address stays the same for the whole run. The lambda at the end is
// the factory that creates a connection for a given interface.
const TLinkedDatabaseClass& TLinkedBDEDatabase::StaticClass() {
  static const TLinkedDatabaseClass rec{QStringLiteral("TLinkedBDEDatabase"),
                                        &TLinkedDatabase::StaticClass(),
                                        1519,
                                        QStringLiteral("BDE"),
                                        QStringLiteral("BDE-соединение"),
                                        false,
                                        true,
                                        &TLinkedBDEQuery::StaticClass(),
                                        [](TDatabaseInterface* d) -> TLinkedDatabase* { return new TLinkedBDEDatabase(d); }};
  return rec;
}

// Runs a settings change with the datasets closed. The connected state is read before closing,
// because it decides whether they are opened again afterwards. If Change throws, the reopening
// step is skipped.
template <class F>
void TLinkedBDEDatabase::Reapply(F Change) {
  const bool wasConnected = Connected();
  CloseDatasets();
  Change();
  if (wasConnected) OpenDatasets();
}

void TLinkedBDEDatabase::SetAliasName(const QString& Value) {
  // An unchanged value returns early, so writing back the same alias does not close and reopen the
  // datasets.
  if (Value == AliasName()) return;
  Reapply([&] { Database().AliasName = Value; });
}

void TLinkedBDEDatabase::SetDriverName(const QString& Value) {
  if (Value == DriverName()) return;
  Reapply([&] { Database().DriverName = Value; });
}

// The directory has no field of its own: it is whatever the PATH entry of Params holds, so
// replacing Params also changes the result here.
QString TLinkedBDEDatabase::Directory() const { return ParamValue(Database().Params, QStringLiteral("PATH")); }

void TLinkedBDEDatabase::SetDirectory(const QString& Value) {
  // This also matters while loading: with no stored directory, an empty value meets an empty PATH
  // and the generated DatabaseName from the constructor survives.
  if (Value == Directory()) return;
  Reapply([&] {
    // A local database is addressed by its folder.
    Database().DatabaseName = Value;
    // An empty Value removes the PATH entry instead of leaving "PATH=" behind.
    SetParamValue(Database().Params, QStringLiteral("PATH"), Value);
  });
}

// Unlike the single-value setters, this has no check for equality, so each call closes the
// datasets and, if connected, reopens them.
void TLinkedBDEDatabase::SetParams(const QStringList& Value) {
  Reapply([&] { Database().Params = Value; });
}

void TLinkedBDEDatabase::GetStoredProcNames(bool IncludeSysProces, QStringList& List) {
  (void)IncludeSysProces;
  // Comes before the clear, so a failed connection leaves the caller's list untouched. When it
  // does return, the list ends up empty.
  NeedConnected();
  List.clear();
}

void TLinkedBDEDatabase::AdjustErrorMessage(QString& Msg) {
  const QString internal = Database().DatabaseName;
  // The check for an empty name is needed because QString::replace with an empty search text would
  // insert the connection's name around each character. DatabaseName can be empty after
  // SetDirectory has been given an empty value.
  if (!internal.isEmpty()) Msg.replace(internal, Name(), Qt::CaseSensitive);
}

// A failed connection is shown to the user in a message box and does not propagate. The result is
// false either way, as no items are added.
bool TLinkedBDEDatabase::InsertItems(TLinkedDatabaseFolder* ParentFolder) {
  (void)ParentFolder;
  try {
    NeedConnected();
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
  }
  return false;
}

void TLinkedBDEDatabase::GetProperties(TProperties& Properties) {
  TLinkedDatabase::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("BDE"), {BdePropertyId(bpidGroup)})->SubProperties();
  // No session to list aliases or drivers: the drop-downs stay empty.
  rows->AddTextComboUser(QStringLiteral("Альяс"), AliasName(), [](TProperty*, QStringList& Items) { Items.clear(); },
                         {BdePropertyId(bpidAlias)});
  rows->AddFolder(QStringLiteral("Каталог локальной базы"), Directory(), QString(),
                  QStringLiteral("Выберите каталог локальной базы"), {BdePropertyId(bpidDirectory)});
  rows->AddTextComboUser(QStringLiteral("Драйвер"), DriverName(), [](TProperty*, QStringList& Items) { Items.clear(); },
                         {BdePropertyId(bpidDriver)});
  rows->AddText(QStringLiteral("Все параметры"), AllParams(), {BdePropertyId(bpidAllParams)});
  // Without parameters the second group is left out altogether.
  if (Params().isEmpty()) return;
  TProperties* params = Properties.AddMain(QStringLiteral("Параметры"), {BdePropertyId(bpidParamGroup)})->SubProperties();
  // One row per entry: "USER NAME=guest" becomes a row titled "USER NAME" with the value "guest",
  // and a bare key gets an empty value. All rows share the bpidParam id and differ in the index i.
  // The title matters beyond display, because SetProperty uses it as the key.
  for (int i = 0; i < Params().size(); ++i) {
    const QString& line = Params()[i];
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    params->AddText(eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1),
                    {BdePropertyId(bpidParam), i});
  }
}

// Handles the rows made by GetProperties and passes other ids to the parent. An edited parameter
// row is found by its name rather than its index, and clearing its value deletes the entry from
// the list.
void TLinkedBDEDatabase::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == BdePropertyId(bpidAlias)) SetAliasName(Prop.AsString());
  else if (id == BdePropertyId(bpidDirectory)) SetDirectory(Prop.AsString());
  else if (id == BdePropertyId(bpidDriver)) SetDriverName(Prop.AsString());
  else if (id == BdePropertyId(bpidAllParams)) SetAllParams(Prop.AsString());
  else if (id == BdePropertyId(bpidParam)) SetParamValue(Database().Params, Prop.Name(), Prop.AsString());
  else TLinkedDatabase::SetProperty(Prop);
}

// A directory is written twice, once under its own name and once as the PATH entry within Params.
// LoadFrom relies on the separate entry to restore DatabaseName.
void TLinkedBDEDatabase::SaveTo(TPropertyStream& Stream) {
  TLinkedDatabase::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("AliasName"), AliasName(), QString());
  Stream.WriteString(QStringLiteral("Directory"), Directory(), QString());
  Stream.WriteString(QStringLiteral("DriverName"), DriverName(), QString());
  Stream.WriteStrings(QStringLiteral("Params"), &Database().Params);
}

void TLinkedBDEDatabase::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatabase::LoadFrom(Stream);
  SetAliasName(Stream.ReadString(QStringLiteral("AliasName"), QString()));
  // Restores DatabaseName as well as PATH; assigning Params further down would bring back only
  // PATH.
  SetDirectory(Stream.ReadString(QStringLiteral("Directory"), QString()));
  SetDriverName(Stream.ReadString(QStringLiteral("DriverName"), QString()));
  QStringList params;
  // Replaces the whole list, including the PATH that SetDirectory has just written. If the entry
  // cannot be read, the list built so far stays.
  if (Stream.ReadStrings(QStringLiteral("Params"), &params)) Database().Params = params;
}

// The old layout has no entry names, so the reads must keep this exact order: version, parent
// data, alias, directory, driver, parameters. A read moved or left out would shift all that
// follow. SetParams goes last because it replaces the list that SetDirectory has already changed.
void TLinkedBDEDatabase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedDatabase::LoadFromOldStream(Stream);
  SetAliasName(StreamReadString(Stream));
  SetDirectory(StreamReadString(Stream));
  SetDriverName(StreamReadString(Stream));
  QStringList params;
  StreamReadStrings(Stream, &params);
  SetParams(params);
}

// ---------------------------------------------------------------- datasets

TLinkedBDEDataset::TLinkedBDEDataset(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                                     const TLinkedDatabaseItemClass& AClass)
    : TLinkedDatasetBase(ALinkedDatabase, AParent, AClass) {}

// The null in the last place, where the table, query and procedure records have a factory, means
// this class is not created by itself. It serves as the parent record of those three.
const TLinkedDatabaseItemClass& TLinkedBDEDataset::StaticClass() {
  static const TLinkedDatabaseItemClass rec{QStringLiteral("TLinkedBDEDataset"), &TLinkedDataset::StaticClass(), 427,
                                            QStringLiteral("Набор данных"), nullptr};
  return rec;
}

// The component stands in for the BDE's: the database refuses to connect
// before it is ever used.
std::unique_ptr<TCustomADODataSet> TLinkedBDEDataset::NewDatasetComponent() {
  return std::make_unique<TADOQuery>(Name());
}

// Never returns normally. The parent's setup runs first, then the type check picks the message: a
// dataset placed under another kind of connection is told that it needs a BDE one, otherwise the
// engine is reported as unavailable.
void TLinkedBDEDataset::SetupDataset(TCustomADODataSet& ADataset) {
  TLinkedDatasetBase::SetupDataset(ADataset);
  if (!dynamic_cast<TLinkedBDEDatabase*>(LinkedDatabase()))
    throw Exception(QStringLiteral("Неверное приведение типа класса: набор данных \"%1\" требует BDE-соединения").arg(Name()));
  throw Exception(QStringLiteral("Borland Database Engine (BDE) недоступен"));
}

void TLinkedBDEDataset::GetProperties(TProperties& Properties) {
  TLinkedDatasetBase::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("BDE"), {BdePropertyId(bpidDatasetGroup)})->SubProperties();
  rows->AddBoolean(QStringLiteral("Автоматическое обновление"), FAutoRefresh, {BdePropertyId(bpidAutoRefresh)});
  rows->AddBoolean(QStringLiteral("Кэширование при редактировании"), FCachedUpdates, {BdePropertyId(bpidCachedUpdates)});
}

void TLinkedBDEDataset::SetProperty(TProperty& Prop) {
  if (Prop.Id() == BdePropertyId(bpidAutoRefresh)) FAutoRefresh = Prop.AsBoolean();
  else if (Prop.Id() == BdePropertyId(bpidCachedUpdates)) FCachedUpdates = Prop.AsBoolean();
  else TLinkedDatasetBase::SetProperty(Prop);
}

void TLinkedBDEDataset::SaveTo(TPropertyStream& Stream) {
  TLinkedDatasetBase::SaveTo(Stream);
  Stream.WriteBoolean(QStringLiteral("AutoRefresh"), FAutoRefresh, false);
  Stream.WriteBoolean(QStringLiteral("CachedUpdates"), FCachedUpdates, false);
}

// Entry names and defaults must match those in SaveTo, so that a flag missing from the stream
// comes back as the value it had when written.
void TLinkedBDEDataset::LoadFrom(TPropertyStream& Stream) {
  TLinkedDatasetBase::LoadFrom(Stream);
  FAutoRefresh = Stream.ReadBoolean(QStringLiteral("AutoRefresh"), false);
  FCachedUpdates = Stream.ReadBoolean(QStringLiteral("CachedUpdates"), false);
}

void TLinkedBDEDataset::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  // The class name is spelled out because this level runs as part of loading a table, query or
  // procedure. Each level has its own version number: a table stream holds the table's version,
  // then this one, the parent data, the two flags and finally the table's fields.
  StreamReadVersion(Stream, version, 1, QStringLiteral("TLinkedBDEDataset"));
  TLinkedDatasetBase::LoadFromOldStream(Stream);
  FAutoRefresh = StreamReadBoolean(Stream);
  FCachedUpdates = StreamReadBoolean(Stream);
}

TLinkedBDETable::TLinkedBDETable(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedBDEDataset(ALinkedDatabase, AParent, StaticClass()) {}

const TLinkedDatabaseItemClass& TLinkedBDETable::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedBDETable"), &TLinkedBDEDataset::StaticClass(), 427, QStringLiteral("Таблица"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedBDETable(d, p); }};
  return rec;
}

void TLinkedBDETable::SetupDetail(TCustomADODataSet&, TDataSource*, const QString&, const QString&) {
  // Never reached: the component is never opened here.
  throw Exception(QStringLiteral("Borland Database Engine (BDE) недоступен"));
}

void TLinkedBDETable::GetProperties(TProperties& Properties) {
  TLinkedBDEDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Таблица"), {BdePropertyId(bpidTableGroup)})->SubProperties();
  // The names are fetched when the callback runs, not when the row is built. It captures this, so
  // the table object must outlive the rows. Under a connection of another type the cast gives null
  // and the list stays empty.
  rows->AddTextComboUser(
      QStringLiteral("Имя таблицы"), FTableName,
      [this](TProperty*, QStringList& Items) {
        Items.clear();
        if (auto* db = dynamic_cast<TLinkedBDEDatabase*>(LinkedDatabase())) db->GetTableNames(true, Items);
      },
      {BdePropertyId(bpidTableName)});
  rows->AddBoolean(QStringLiteral("Монопольный доступ"), FExclusive, {BdePropertyId(bpidExclusive)});
  rows->AddBoolean(QStringLiteral("Запрет на запись"), FReadOnly, {BdePropertyId(bpidReadOnly)});
}

void TLinkedBDETable::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == BdePropertyId(bpidTableName)) FTableName = Prop.AsString();
  else if (id == BdePropertyId(bpidExclusive)) FExclusive = Prop.AsBoolean();
  else if (id == BdePropertyId(bpidReadOnly)) FReadOnly = Prop.AsBoolean();
  else TLinkedBDEDataset::SetProperty(Prop);
}

void TLinkedBDETable::SaveTo(TPropertyStream& Stream) {
  TLinkedBDEDataset::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("TableName"), FTableName, QString());
  Stream.WriteBoolean(QStringLiteral("Exclusive"), FExclusive, false);
  Stream.WriteBoolean(QStringLiteral("ReadOnly"), FReadOnly, false);
}

void TLinkedBDETable::LoadFrom(TPropertyStream& Stream) {
  TLinkedBDEDataset::LoadFrom(Stream);
  FTableName = Stream.ReadString(QStringLiteral("TableName"), QString());
  FExclusive = Stream.ReadBoolean(QStringLiteral("Exclusive"), false);
  FReadOnly = Stream.ReadBoolean(QStringLiteral("ReadOnly"), false);
}

// The three table fields follow the complete dataset part, in the order read here.
void TLinkedBDETable::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedBDEDataset::LoadFromOldStream(Stream);
  FTableName = StreamReadString(Stream);
  FExclusive = StreamReadBoolean(Stream);
  FReadOnly = StreamReadBoolean(Stream);
}

// FParams is set from construction on and is only ever replaced by another new set; the methods
// below use it without a null check.
TLinkedBDEQuery::TLinkedBDEQuery(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedBDEDataset(ALinkedDatabase, AParent, StaticClass()), FParams(NewBDEParams(true)) {}

const TLinkedDatabaseItemClass& TLinkedBDEQuery::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedBDEQuery"), &TLinkedBDEDataset::StaticClass(), 428, QStringLiteral("Запрос"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedBDEQuery(d, p); }};
  return rec;
}

// Rebuilds the parameters from the names found in the text. Names From and To, for instance, give
// two input parameters of unknown type, size 0 and no value. Types and values entered earlier are
// lost, even for names that remain in the new text. The set is completed in a local variable, so
// an exception while parsing leaves the old parameters and text in place.
void TLinkedBDEQuery::SetSQLText(const QString& Text) {
  std::unique_ptr<TLinkedParams> params = NewBDEParams(true);
  for (const QString& name : ParseSQLParameterNames(Text))
    params->Parameters()->CreateParameter(name, ftUnknown, pdInput, 0, QVariant());
  FParams = std::move(params);
  TLinkedBDEDataset::SetSQLText(Text);
}

void TLinkedBDEQuery::GetProperties(TProperties& Properties) {
  TLinkedBDEDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Запрос SQL"), {BdePropertyId(bpidQueryGroup)})->SubProperties();
  rows->AddMemo(QStringLiteral("Текст запроса"), SQLText(), 5, {BdePropertyId(bpidQuerySQL)});
  rows->AddBoolean(QStringLiteral("Желательно редактирование"), FRequestLive, {BdePropertyId(bpidRequestLive)});
  // The parameters receive the top-level Properties, not the rows of the SQL group, so they are
  // added beside that group.
  FParams->GetProperties(Properties);
}

// Ids are offered first to the query's own rows, then to the parameters, whose result tells
// whether they took the property, and last to the parent class.
void TLinkedBDEQuery::SetProperty(TProperty& Prop) {
  if (Prop.Id() == BdePropertyId(bpidQuerySQL)) SetSQLText(Prop.AsString());
  else if (Prop.Id() == BdePropertyId(bpidRequestLive)) FRequestLive = Prop.AsBoolean();
  else if (!FParams->SetProperty(Prop)) TLinkedBDEDataset::SetProperty(Prop);
}

void TLinkedBDEQuery::SaveTo(TPropertyStream& Stream) {
  TLinkedBDEDataset::SaveTo(Stream);
  Stream.WriteBoolean(QStringLiteral("RequestLive"), FRequestLive, false);
  FParams->SaveTo(Stream);
}

void TLinkedBDEQuery::LoadFrom(TPropertyStream& Stream) {
  TLinkedBDEDataset::LoadFrom(Stream);
  FRequestLive = Stream.ReadBoolean(QStringLiteral("RequestLive"), false);
  // Must stay last: SetSQLText replaces FParams, so parameters read before the text is set would
  // be thrown away.
  FParams->LoadFrom(Stream);
}

void TLinkedBDEQuery::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedBDEDataset::LoadFromOldStream(Stream);
  FRequestLive = StreamReadBoolean(Stream);
  FParams->LoadFromOldStream(Stream);
}

TLinkedBDEStoredProc::TLinkedBDEStoredProc(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent)
    : TLinkedBDEDataset(ALinkedDatabase, AParent, StaticClass()), FParams(NewBDEParams(false)) {}

const TLinkedDatabaseItemClass& TLinkedBDEStoredProc::StaticClass() {
  static const TLinkedDatabaseItemClass rec{
      QStringLiteral("TLinkedBDEStoredProc"), &TLinkedBDEDataset::StaticClass(), 404,
      QStringLiteral("Хранимая процедура"),
      [](TLinkedDatabase* d, TLinkedDatabaseFolder* p) -> TLinkedDatabaseItem* { return new TLinkedBDEStoredProc(d, p); }};
  return rec;
}

// Cuts a version suffix, so "GetOrders;1" is kept as "GetOrders". The search starts at the second
// character, which leaves a name beginning with ';' from being cut down to nothing.
void TLinkedBDEStoredProc::SetProcedureName(const QString& Value) {
  const qsizetype semicolon = Value.indexOf(QLatin1Char(';'), 1);
  const QString name = semicolon > 0 ? Value.left(semicolon) : Value;
  // A name that differs only in case counts as the same: "getorders" after "GetOrders" keeps both
  // the old spelling and the current parameters.
  if (name.compare(FProcedureName, Qt::CaseInsensitive) == 0) return;
  FProcedureName = name;
  // No server to describe the parameters: the list starts empty.
  FParams = NewBDEParams(false);
}

void TLinkedBDEStoredProc::GetProperties(TProperties& Properties) {
  TLinkedBDEDataset::GetProperties(Properties);
  TProperties* rows =
      Properties.AddMain(QStringLiteral("Хранимая процедура"), {BdePropertyId(bpidProcGroup)})->SubProperties();
  rows->AddTextComboUser(
      QStringLiteral("Имя процедуры"), FProcedureName,
      [this](TProperty*, QStringList& Items) {
        // Needed although GetStoredProcNames clears the list too, since that call may throw before
        // it gets so far.
        Items.clear();
        if (auto* db = dynamic_cast<TLinkedBDEDatabase*>(LinkedDatabase())) {
          // Failing to connect while the drop-down is being filled yields an empty list and no
          // error, so the name can still be typed by hand.
          try {
            db->GetStoredProcNames(true, Items);
          } catch (const Exception&) {
          }
        }
      },
      {BdePropertyId(bpidProcName)});
  FParams->GetProperties(Properties);
}

void TLinkedBDEStoredProc::SetProperty(TProperty& Prop) {
  // A changed name discards the parameter set, so values edited for the previous procedure do not
  // carry over to the new one.
  if (Prop.Id() == BdePropertyId(bpidProcName)) SetProcedureName(Prop.AsString());
  else if (!FParams->SetProperty(Prop)) TLinkedBDEDataset::SetProperty(Prop);
}

void TLinkedBDEStoredProc::SaveTo(TPropertyStream& Stream) {
  TLinkedBDEDataset::SaveTo(Stream);
  Stream.WriteString(QStringLiteral("ProcedureName"), FProcedureName, QString());
  FParams->SaveTo(Stream);
}

void TLinkedBDEStoredProc::LoadFrom(TPropertyStream& Stream) {
  TLinkedBDEDataset::LoadFrom(Stream);
  // The name has to come before the parameters, because SetProcedureName puts an empty set in
  // place of FParams when the name changes.
  SetProcedureName(Stream.ReadString(QStringLiteral("ProcedureName"), QString()));
  FParams->LoadFrom(Stream);
}

void TLinkedBDEStoredProc::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 1, ClassRec().ClassName);
  TLinkedBDEDataset::LoadFromOldStream(Stream);
  // Bypasses SetProcedureName, so a suffix such as ";1" is kept here and FParams is not replaced
  // before the next line fills it.
  FProcedureName = StreamReadString(Stream);  // as it stands
  FParams->LoadFromOldStream(Stream);
}

}  // namespace tavex
