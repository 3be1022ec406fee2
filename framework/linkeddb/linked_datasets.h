#pragma once
// What every dataset item does with the dataset components it opens: each
// Open makes a new component for the caller, sets it up from the item
// (filter, engine settings), opens it through the database's connection and
// keeps it in the item's list until the caller frees it, so the item can
// close and reopen its components when the connection changes. Open never
// raises for connection or dataset errors: it gives nil and leaves the
// reason in Status.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/linkeddb/linked_database.h"
#include "platform/automation/guid.h"
#include "platform/data/dataset.h"

namespace tavex {

class TBrowserItems;
class TDataSource;

enum TLinkedDatasetStatus { ldsActive, ldsInactive, ldsDatabaseError, ldsDatasetError };
enum TSupportFilter { fsNone, fsFilter, fsFull };

// Copies a field's display and editing settings (not its name or value).
void CopyFieldProperties(TField* Dest, const TField* Source);

class TLinkedDatasetBase : public TLinkedDataset, private IFreeNotification {
 public:
  TLinkedDatasetBase(TLinkedDatabase* ALinkedDatabase, TLinkedDatabaseFolder* AParent,
                     const TLinkedDatabaseItemClass& AClass);
  ~TLinkedDatasetBase() override;

  // --- What engines override
  virtual bool SupportSQL() const { return false; }
  virtual TSupportFilter SupportFilter() const { return fsNone; }
  virtual bool SupportIndexes() const { return false; }
  virtual void SetupDataset(TCustomADODataSet& ADataset);
  virtual void GetDatasetIndexes(TCustomADODataSet& ADataset, QStringList& AIndexes) { (void)ADataset, (void)AIndexes; }
  virtual void SetDatasetIndex(TCustomADODataSet& ADataset, const QString& AIndexFields) {
    (void)ADataset, (void)AIndexFields;
  }
  virtual QString GetCurrentDatasetIndex(TCustomADODataSet& ADataset) { (void)ADataset; return QString(); }
  virtual void PrepareDataset(TCustomADODataSet& ADataset) { (void)ADataset; }
  // Raises "К набору данных не может быть подключен главный набор данных".
  virtual void SetupDetail(TCustomADODataSet& ADataset, TDataSource* AMasterSource, const QString& AMasterFields,
                           const QString& AIndexFieldNames);
  // The component class of the engine (the dataset class); nil when none
  // is set.
  virtual std::unique_ptr<TCustomADODataSet> NewDatasetComponent() { return nullptr; }
  // Browser-item steps of Open: the lookup and calculated fields of the
  // browser items, lookups found through the document's list of documents.
  virtual void CreateVirtualFields(TCustomADODataSet& ADataset);
  // Gives the fields the settings of the browser items.
  virtual void ApplyBrowserItems(TCustomADODataSet& ADataset);

  // --- Opening
  // A new open component owned by the caller, or nil (see Status).
  std::unique_ptr<TCustomADODataSet> Open(bool ApplyBrowserItems = true);
  std::unique_ptr<TCustomADODataSet> OpenDetail(TDataSource* AMasterSource, const QString& AMasterFields,
                                                const QString& AIndexFieldNames, bool ApplyBrowserItems = true);
  // The sorted field names, each once; false when nothing opened.
  bool GetFieldNames(QStringList& AFieldNames);
  int32_t DatasetCount() const override { return int32_t(FDatasets.size()); }
  TCustomADODataSet* Datasets(int32_t Index) const;
  void ReopenDatasets() override { OpenDatasets(); }
  void OpenDatasets();
  void CloseDatasets();
  // After a post: an auto-increment field still null means the row came
  // back without its key; reading the rows again shows it.
  void DatasetAfterPost(TDataSet& DataSet);
  // "Проверить": opens once and reports.
  void CheckButtonClick();

  TLinkedDatasetStatus Status() const { return FStatus; }
  QString StatusString() const;
  const QString& ErrorText() const { return FErrorText; }

  // --- Stored settings
  TBrowserItems& BrowserItems() const { return *FBrowserItems; }
  // A copy of Value's items (nil empties them).
  void SetBrowserItems(const TBrowserItems* Value);
  bool DetailOnly() const { return FDetailOnly; }
  void SetDetailOnly(bool Value) { FDetailOnly = Value; }
  const QString& Filter() const { return FFilter; }
  void SetFilter(const QString& Value) { FFilter = Value; }
  bool Filtered() const { return FFiltered; }
  void SetFiltered(bool Value) { FFiltered = Value; }
  bool FilterCaseInsens() const { return FFilterCaseInsens; }
  void SetFilterCaseInsens(bool Value) { FFilterCaseInsens = Value; }
  bool FilterNoPartComp() const { return FFilterNoPartComp; }
  void SetFilterNoPartComp(bool Value) { FFilterNoPartComp = Value; }
  const QString& IndexName() const { return FIndexName; }
  void SetIndexName(const QString& Value) { FIndexName = Value; }
  bool RememberSize() const { return FRememberSize; }
  void SetRememberSize(bool Value) { FRememberSize = Value; }
  QPoint BrowserSize() const { return FBrowserSize; }
  void SetBrowserSize(QPoint Value) { FBrowserSize = Value; }
  bool RememberStyle() const { return FRememberStyle; }
  void SetRememberStyle(bool Value) { FRememberStyle = Value; }
  int32_t BrowserStyle() const { return FBrowserStyle; }
  void SetBrowserStyle(int32_t Value) { FBrowserStyle = Value; }
  const QString& SQL() const { return SQLText(); }
  void SetSQL(const QString& Value) { SetSQLText(Value); }

  void LoadFromOldStream(QIODevice& Stream) override;
  void SaveTo(TPropertyStream& Stream) override;
  void LoadFrom(TPropertyStream& Stream) override;
  void GetProperties(TProperties& Properties) override;
  void SetProperty(TProperty& Prop) override;

 protected:
  // The id of the "Набор данных" group, which engines' rows join.
  static int32_t DatasetGroupId();
  // Stores the text without the engine's reaction (older records).
  void StoreSQL(const QString& Value) { TLinkedDataset::SetSQLText(Value); }

 private:
  void FreeNotification(TFreeNotifier* Component) override;
  std::unique_ptr<TCustomADODataSet> CreateDataset();

  // The document's and the database's ids, the defaults of links read.
  void BrowserItemDefaults(TGUID& InterfaceID, int32_t& DatabaseID) const;

  std::unique_ptr<TBrowserItems> FBrowserItems;
  TLinkedDatasetStatus FStatus = ldsActive;
  QString FErrorText;
  bool FDetailOnly = false;
  QString FFilter;
  bool FFiltered = false;
  bool FFilterCaseInsens = false;
  bool FFilterNoPartComp = false;
  QString FIndexName;
  bool FRememberSize = false;
  QPoint FBrowserSize;
  bool FRememberStyle = false;
  int32_t FBrowserStyle = 0;
  std::vector<TCustomADODataSet*> FDatasets;  // not owned: the callers' components
  uint8_t FOpenDepth = 0;
};

}  // namespace tavex
