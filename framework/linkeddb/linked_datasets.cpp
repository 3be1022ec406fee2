/*
 * Gives a dataset item the machinery to build, open and track live ADO dataset components, and to
 * store and edit the settings those components get. Open connects the database, has the engine's
 * subclass make a component, configures it, opens it and hands ownership to the caller. The item
 * keeps only raw pointers in FDatasets, and a free notification takes a pointer out when its
 * component goes. Failures inside Open mostly become a null result plus FStatus and FErrorText,
 * which StatusString turns into text for the inspector. The save and load methods follow the
 * answers of SupportSQL and SupportFilter, so a class must answer them the same way when writing
 * and reading.
 */
#include "framework/linkeddb/linked_datasets.h"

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
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// Positions in the id table of DatasetPropertyId, not property ids themselves. dpidLast must stay
// at the end because it is the table's size: here it is 10, so the valid positions are 0 to 9.
enum {
  dpidGroup, dpidCount, dpidStatus, dpidDetailOnly, dpidRememberSize, dpidRememberStyle, dpidFilter, dpidFiltered,
  dpidCaseInsens, dpidNoPartComp, dpidLast
};

// The table is filled on the first call and kept for the process, so GetProperties and SetProperty
// see the same id for the same row. Index is not checked against the range.
int32_t DatasetPropertyId(int Index) {
  static const std::vector<int32_t> ids = [] {
    std::vector<int32_t> v;
    for (int i = 0; i < dpidLast; ++i) v.push_back(NewPropertyId());
    return v;
  }();
  return ids[size_t(Index)];
}

// Limits how often Open may re-enter on one item, for example when preparing its dataset opens the
// same item again. The depths seen on entry run 0, 1, 2; a fourth nested call sees 3 and returns
// null, which ends the recursion.
constexpr uint8_t kMaxOpenDepth = 3;

// Counts the nesting of Open for the rest of a call.
struct TDepthGuard {
  uint8_t& Depth;
  explicit TDepthGuard(uint8_t& ADepth) : Depth(ADepth) { ++Depth; }
  // Runs on every exit, exceptions included, so a failed open does not use up one of the levels
  // for good.
  ~TDepthGuard() { --Depth; }
};

}  // namespace

// Copies display, editing and validation settings but neither the field's name nor its data type.
// Null on either side does nothing. The blob type is copied only from a blob source.
void CopyFieldProperties(TField* Dest, const TField* Source) {
  if (!Dest || !Source) return;
  Dest->SetAlignment(Source->Alignment());
  Dest->SetDefaultExpression(Source->DefaultExpression());
  Dest->SetDisplayLabel(Source->DisplayLabel());
  Dest->SetDisplayWidth(Source->DisplayWidth());
  Dest->SetDisplayFormat(Source->DisplayFormat());
  Dest->SetEditFormat(Source->EditFormat());
  Dest->SetEditMask(Source->EditMask());
  Dest->SetMinValue(Source->MinValue());
  Dest->SetMaxValue(Source->MaxValue());
  Dest->SetReadOnly(Source->ReadOnly());
  Dest->SetRequired(Source->Required());
  Dest->SetVisible(Source->Visible());
  Dest->SetSize(Source->Size());
  if (Source->IsBlob()) Dest->SetBlobType(Source->BlobType());
}

TLinkedDatasetBase::TLinkedDatasetBase(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                                       const TLinkedDatabaseItemClass& AClass)
    : TLinkedDataset(ALinkedDatabase, AParent, AClass), FBrowserItems(std::make_unique<TBrowserItems>()) {}

void TLinkedDatasetBase::ApplyBrowserItems(TCustomADODataSet& ADataset) { ApplyToDataset(*FBrowserItems, &ADataset); }

void TLinkedDatasetBase::SetBrowserItems(const TBrowserItems* Value) { FBrowserItems->Assign(Value); }

// Supplies the ids of the owning document and database that both browser item loaders take as
// defaults. Without a database both stay zero; without a document only the interface id does.
void TLinkedDatasetBase::BrowserItemDefaults(TGUID& InterfaceID, int32_t& DatabaseID) const {
  InterfaceID = TGUID();
  DatabaseID = 0;
  if (TLinkedDatabase* db = LinkedDatabase()) {
    DatabaseID = db->Id();
    if (db->DatabaseInterface()) InterfaceID = db->DatabaseInterface()->Id();
  }
}

// Dropping the notification matters because a component destroyed later would otherwise call
// FreeNotification on an item that no longer exists.
TLinkedDatasetBase::~TLinkedDatasetBase() {
  // The components outlive the item: they only stop telling it.
  for (TCustomADODataSet* d : FDatasets) d->RemoveFreeNotification(this);
}

int32_t TLinkedDatasetBase::DatasetGroupId() { return DatasetPropertyId(dpidGroup); }

// Forgets a component that is going away. The list entries are converted up to TFreeNotifier for
// the comparison, so Component is never cast down. An unknown component is ignored.
void TLinkedDatasetBase::FreeNotification(TFreeNotifier* Component) {
  auto it = std::find_if(FDatasets.begin(), FDatasets.end(),
                         [&](TCustomADODataSet* d) { return static_cast<TFreeNotifier*>(d) == Component; });
  if (it != FDatasets.end()) FDatasets.erase(it);
}

TCustomADODataSet* TLinkedDatasetBase::Datasets(int32_t Index) const {
  if (Index < 0 || Index >= int32_t(FDatasets.size())) ThrowListIndexError(Index);
  return FDatasets[size_t(Index)];
}

void TLinkedDatasetBase::SetupDataset(TCustomADODataSet& ADataset) {
  ADataset.SetFilter(FFilter);
  ADataset.SetFiltered(FFiltered);
  // Only engines that keep the two options decide them; the others leave
  // the component's own way of comparing.
  if (SupportFilter() == fsFull)
    ADataset.SetFilterOptions((FFilterCaseInsens ? foCaseInsensitive : 0) | (FFilterNoPartComp ? foNoPartialCompare : 0));
}

void TLinkedDatasetBase::CreateVirtualFields(TCustomADODataSet& ADataset) {
  TDatabaseInterface* document = LinkedDatabase() ? LinkedDatabase()->DatabaseInterface() : nullptr;
  // The qualifier is needed: inside this method the plain name would find the member function and
  // hide the free function of the same name.
  tavex::CreateVirtualFields(*FBrowserItems, &ADataset, document ? document->Interfaces() : nullptr);
}

// The default for engines without master-detail support. OpenDetail catches this exception and
// returns null, so an engine that supports details must override the method.
void TLinkedDatasetBase::SetupDetail(TCustomADODataSet&, TDataSource*, const QString&, const QString&) {
  throw Exception(QStringLiteral("К набору данных не может быть подключен главный набор данных"));
}

// The caller owns the result; FDatasets only observes it. The free notification is what keeps that
// list free of dead pointers, so a component entered in the list must also be subscribed.
std::unique_ptr<TCustomADODataSet> TLinkedDatasetBase::CreateDataset() {
  std::unique_ptr<TCustomADODataSet> d = NewDatasetComponent();
  if (!d) throw Exception(QStringLiteral("Свойство DatasetClass не задано"));
  FDatasets.push_back(d.get());
  d->AddFreeNotification(this);
  return d;
}

std::unique_ptr<TCustomADODataSet> TLinkedDatasetBase::Open(bool ApplyBrowserItemsToo) {
  // Asked before anything else, so a missing class is a programming error
  // that reaches the caller.
  {
    // This component is made only for the test and destroyed at the end of the block. The check
    // stands outside the try below, where the exception would be turned into a status.
    std::unique_ptr<TCustomADODataSet> probe = NewDatasetComponent();
    if (!probe) throw Exception(QStringLiteral("Свойство DatasetClass не задано"));
  }
  if (FOpenDepth >= kMaxOpenDepth) return nullptr;
  TDepthGuard guard(FOpenDepth);
  TLinkedDatabase* db = LinkedDatabase();
  db->SetConnected(true);
  // A failed connection is read from the database's status. FErrorText is not set here, since
  // StatusString takes the text from the database in this case.
  if (db->Status() != ldsConnected) {
    FStatus = ldsDatabaseError;
    return nullptr;
  }
  // Declared outside the try so the component still exists while the handler stores the message;
  // it is destroyed when the handler returns null.
  std::unique_ptr<TCustomADODataSet> d;
  try {
    d = CreateDataset();
    // Filter, virtual fields and the post handler are all put in place while the component is
    // still closed; browser items are applied only once it is active.
    SetupDataset(*d);
    CreateVirtualFields(*d);
    d->AfterPost = [this](TDataSet& ds) { DatasetAfterPost(ds); };
    d->Open();
    // An open that ends without an exception but leaves the dataset inactive is raised here, so it
    // takes the same error path as the rest.
    if (!d->Active()) throw Exception(QStringLiteral("Ошибка подключения"));
    if (ApplyBrowserItemsToo) ApplyBrowserItems(*d);
    FStatus = ldsActive;
    return d;
  } catch (const Exception& e) {
    FStatus = ldsDatasetError;
    FErrorText = e.Message();
    return nullptr;
  }
}

// Opens the dataset without a master first, so connection and dataset errors are handled and
// recorded by Open. It is then closed, linked to the master and opened again. Null means either
// stage failed.
std::unique_ptr<TCustomADODataSet> TLinkedDatasetBase::OpenDetail(TDataSource* AMasterSource,
                                                                  const QString& AMasterFields,
                                                                  const QString& AIndexFieldNames,
                                                                  bool ApplyBrowserItemsToo) {
  std::unique_ptr<TCustomADODataSet> d = Open(ApplyBrowserItemsToo);
  if (!d) return nullptr;
  try {
    d->Close();
    SetupDetail(*d, AMasterSource, AMasterFields, AIndexFieldNames);
    d->Open();
    return d;
  } catch (const Exception&) {
    return nullptr;
  }
}

// Opens a temporary dataset without browser items and destroys it on return. The list is cleared
// first, so it is empty whenever the result is false. Names "b", "a", "b" come back as "a", "b".
// As a side effect, Open updates the item's status.
bool TLinkedDatasetBase::GetFieldNames(QStringList& AFieldNames) {
  AFieldNames.clear();
  try {
    std::unique_ptr<TCustomADODataSet> d = Open(false);
    if (!d) return false;
    QStringList names = d->FieldNames();
    names.sort();
    names.removeDuplicates();
    AFieldNames = names;
    return true;
  } catch (const Exception&) {
    return false;
  }
}

void TLinkedDatasetBase::OpenDatasets() {
  // Walks a copy, because FDatasets can change during the loop if a component is freed and
  // FreeNotification erases it. One failure does not stop the others; the last error text is the
  // one kept.
  for (TCustomADODataSet* d : std::vector<TCustomADODataSet*>(FDatasets)) {
    try {
      d->Open();
    } catch (const Exception& e) {
      FStatus = ldsDatasetError;
      FErrorText = e.Message();
    }
  }
}

void TLinkedDatasetBase::CloseDatasets() {
  for (TCustomADODataSet* d : std::vector<TCustomADODataSet*>(FDatasets)) d->Close();
}

// After a post, an auto-increment field that is still null means the generated value has not
// reached the client. Requerying fetches it, and the cursor then goes to the last record. The
// first such field is enough, hence the return. Open installs this handler, so a component taken
// straight from CreateDataset lacks it.
void TLinkedDatasetBase::DatasetAfterPost(TDataSet& DataSet) {
  for (int i = 0; i < DataSet.FieldCount(); ++i) {
    TField& f = DataSet.Fields(i);
    if (f.DataType() == ftAutoInc && f.IsNull()) {
      DataSet.Requery();
      DataSet.Last();
      return;
    }
  }
}

void TLinkedDatasetBase::CheckButtonClick() {
  std::unique_ptr<TCustomADODataSet> d = Open(true);
  if (d) {
    // The test dataset is released before the modal message, so it does not stay open while the
    // user reads it.
    d.reset();
    ui::MessageDlg(QStringLiteral("Подключение успешно выполнено"), ui::mtInformation, ui::mbOKOnly);
  } else {
    ui::MessageDlg(StatusString(), ui::mtError, ui::mbOKOnly);
  }
}

QString TLinkedDatasetBase::StatusString() const {
  switch (FStatus) {
    case ldsActive: return QStringLiteral("Подключен");
    case ldsInactive: return QStringLiteral("Отключен");
    case ldsDatabaseError:
      return QStringLiteral("Ошибка подключения БД: %1").arg(LinkedDatabase() ? LinkedDatabase()->ErrorText() : QString());
    default: return QStringLiteral("Ошибка подключения: %1").arg(FErrorText);
  }
}

// ---------------------------------------------------------------- storage

void TLinkedDatasetBase::SaveTo(TPropertyStream& Stream) {
  TLinkedDataset::SaveTo(Stream);
  // The last argument of these writes is the default, and it matches the one LoadFrom passes for
  // the same key. Change both together, or a value equal to the default may read back differently.
  Stream.WriteBoolean(QStringLiteral("DetailOnly"), FDetailOnly, false);
  if (SupportSQL()) Stream.WriteString(QStringLiteral("SQL"), SQLText(), QString());
  const TSupportFilter filter = SupportFilter();
  if (filter != fsNone) {
    Stream.WriteString(QStringLiteral("Filter"), FFilter, QString());
    Stream.WriteBoolean(QStringLiteral("Filtered"), FFiltered, false);
  }
  if (filter == fsFull) {
    Stream.WriteBoolean(QStringLiteral("FilterCaseInsens"), FFilterCaseInsens, false);
    Stream.WriteBoolean(QStringLiteral("FilterNoPartComp"), FFilterNoPartComp, false);
  }
  Stream.WriteString(QStringLiteral("IndexName"), FIndexName, QString());
  Stream.WriteBoolean(QStringLiteral("RememberSize"), FRememberSize, false);
  Stream.WritePoint(QStringLiteral("BrowserSize"), TPoint{FBrowserSize.x(), FBrowserSize.y()});
  Stream.WriteBoolean(QStringLiteral("RememberStyle"), FRememberStyle, false);
  Stream.WriteInteger(QStringLiteral("BrowserStyle"), FBrowserStyle, 0);
  // The directory is written when there are items or calculated fields; either alone is enough.
  if (FBrowserItems->Count() > 0 || FBrowserItems->CalcFields().Count() > 0) {
    Stream.CreateDir(QStringLiteral("BrowserItems"));
    try {
      FBrowserItems->SaveTo(Stream);
    } catch (...) {
      // Leaves the directory before passing the exception on, so the stream is back at the level
      // where the caller had it.
      Stream.Close();
      throw;
    }
    Stream.Close();
  }
}

void TLinkedDatasetBase::LoadFrom(TPropertyStream& Stream) {
  TLinkedDataset::LoadFrom(Stream);
  FDetailOnly = Stream.ReadBoolean(QStringLiteral("DetailOnly"), false);
  if (SupportSQL()) SetSQL(Stream.ReadString(QStringLiteral("SQL"), QString()));
  const TSupportFilter filter = SupportFilter();
  if (filter != fsNone) {
    FFilter = Stream.ReadString(QStringLiteral("Filter"), QString());
    FFiltered = Stream.ReadBoolean(QStringLiteral("Filtered"), false);
  }
  if (filter == fsFull) {
    FFilterCaseInsens = Stream.ReadBoolean(QStringLiteral("FilterCaseInsens"), false);
    FFilterNoPartComp = Stream.ReadBoolean(QStringLiteral("FilterNoPartComp"), false);
  }
  FIndexName = Stream.ReadString(QStringLiteral("IndexName"), QString());
  FRememberSize = Stream.ReadBoolean(QStringLiteral("RememberSize"), false);
  const TPoint size = Stream.ReadPoint(QStringLiteral("BrowserSize"));
  FBrowserSize = QPoint(size.X, size.Y);
  FRememberStyle = Stream.ReadBoolean(QStringLiteral("RememberStyle"), false);
  FBrowserStyle = Stream.ReadInteger(QStringLiteral("BrowserStyle"), 0);
  if (Stream.OpenDir(QStringLiteral("BrowserItems"))) {
    TGUID interfaceID;
    int32_t databaseID = 0;
    BrowserItemDefaults(interfaceID, databaseID);
    InPropertyDir(Stream, [&] {
      FBrowserItems->LoadFrom(Stream, interfaceID, databaseID);
    });
  }
}

// Reads the older binary record, which has no keys: each value is found only by its position. The
// order of reads, the version tests and the support tests must therefore match the record exactly,
// as one skipped read shifts everything after it.
void TLinkedDatasetBase::LoadFromOldStream(QIODevice& Stream) {
  int32_t version = 0;
  StreamReadVersion(Stream, version, 4, ClassRec().ClassName);
  TLinkedDatabaseItem::LoadFromOldStream(Stream);
  FDetailOnly = StreamReadBoolean(Stream);
  if (SupportSQL()) StoreSQL(StreamReadString(Stream));
  {
    TGUID interfaceID;
    int32_t databaseID = 0;
    BrowserItemDefaults(interfaceID, databaseID);
    FBrowserItems->LoadFromOldStream(Stream, interfaceID, databaseID);
  }
  // Records before version 3 hold an extra integer here. It is read and dropped only to reach the
  // filter fields.
  if (version < 3) StreamReadInteger(Stream);
  const TSupportFilter filter = SupportFilter();
  if (filter != fsNone) {
    FFilter = StreamReadString(Stream);
    FFiltered = StreamReadBoolean(Stream);
  }
  if (filter == fsFull) {
    FFilterCaseInsens = StreamReadBoolean(Stream);
    FFilterNoPartComp = StreamReadBoolean(Stream);
  }
  if (version >= 2) FIndexName = StreamReadString(Stream);
  // Version 4 is the newest accepted number, so equality is enough here; raising the limit above
  // means revisiting this test. Earlier records leave these fields as they were.
  if (version == 4) {
    FRememberSize = StreamReadBoolean(Stream);
    // Width and height go through locals because C++ does not fix the order in which function
    // arguments are evaluated, and the width comes first in the stream.
    const int32_t w = StreamReadInteger(Stream);
    const int32_t h = StreamReadInteger(Stream);
    FBrowserSize = QPoint(w, h);
    FRememberStyle = StreamReadBoolean(Stream);
    FBrowserStyle = StreamReadInteger(Stream);
  }
}

// ---------------------------------------------------------------- inspector

void TLinkedDatasetBase::GetProperties(TProperties& Properties) {
  TLinkedDataset::GetProperties(Properties);
  TProperties* rows = Properties.AddMain(QStringLiteral("Набор данных"), {DatasetPropertyId(dpidGroup)})->SubProperties();
  rows->AddInteger(QStringLiteral("Число подключений"), DatasetCount(), {DatasetPropertyId(dpidCount)})->SetReadOnly(true);
  TPropertyText* status = rows->AddText(QStringLiteral("Статус"), StatusString(), {DatasetPropertyId(dpidStatus)});
  status->SetReadOnly(true);
  // The handler captures this item, so the rows must not be used after the item is destroyed.
  status->AddButton(QStringLiteral("Проверить"), [this](const TPropertyButtonClickData&, bool&) { CheckButtonClick(); });
  rows->AddBoolean(QStringLiteral("Подчиненный набор"), FDetailOnly, {DatasetPropertyId(dpidDetailOnly)});
  rows->AddBoolean(QStringLiteral("Запоминать размер окна браузера"), FRememberSize, {DatasetPropertyId(dpidRememberSize)});
  rows->AddBoolean(QStringLiteral("Запоминать стиль браузера"), FRememberStyle, {DatasetPropertyId(dpidRememberStyle)});
  const TSupportFilter filter = SupportFilter();
  // The filter rows follow the same support levels as storage: none, text and switch, or those
  // plus the two comparison options.
  if (filter != fsNone) {
    rows->AddText(QStringLiteral("Фильтр"), FFilter, {DatasetPropertyId(dpidFilter)});
    rows->AddBoolean(QStringLiteral("Фильтр включен"), FFiltered, {DatasetPropertyId(dpidFiltered)});
  }
  if (filter == fsFull) {
    rows->AddBoolean(QStringLiteral("Фильтр нечувствителен к регистру"), FFilterCaseInsens,
                     {DatasetPropertyId(dpidCaseInsens)});
    rows->AddBoolean(QStringLiteral("Запретить частичные фильтры"), FFilterNoPartComp,
                     {DatasetPropertyId(dpidNoPartComp)});
  }
}

// Stores an edited row in its field. Ids not matched here go to the base class, including those of
// the read-only count and status rows. Already open datasets are not touched; SetupDataset applies
// filter changes at the next Open.
void TLinkedDatasetBase::SetProperty(TProperty& Prop) {
  const int32_t id = Prop.Id();
  if (id == DatasetPropertyId(dpidDetailOnly)) FDetailOnly = Prop.AsBoolean();
  else if (id == DatasetPropertyId(dpidRememberSize)) FRememberSize = Prop.AsBoolean();
  else if (id == DatasetPropertyId(dpidRememberStyle)) FRememberStyle = Prop.AsBoolean();
  else if (id == DatasetPropertyId(dpidFilter)) FFilter = Prop.AsString();
  else if (id == DatasetPropertyId(dpidFiltered)) FFiltered = Prop.AsBoolean();
  else if (id == DatasetPropertyId(dpidCaseInsens)) FFilterCaseInsens = Prop.AsBoolean();
  else if (id == DatasetPropertyId(dpidNoPartComp)) FFilterNoPartComp = Prop.AsBoolean();
  else TLinkedDataset::SetProperty(Prop);
}

}  // namespace tavex
