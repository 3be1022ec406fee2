#pragma once
// Drop-down lists that pick, step by step, a database-interface document,
// one of its linked databases, one of that database's datasets and a field
// of that dataset. Each list hands its choice to the next one of the chain;
// a rebuild keeps the choice by its id.

#include <QPointer>
#include <functional>
#include <memory>

#include "core/widgets/combo_edit.h"
#include "platform/automation/guid.h"
#include "platform/data/dataset.h"

namespace tavex {

class TDatabaseInterface;
class TDatabaseInterfaces;
class TLinkedDatabase;
class TLinkedDataset;
class TDatabaseSelector;
class TDataSetSelector;
class TDataFieldSelector;

class TLinkedComponentSelector : public TAutoSizeComboBox {
 public:
  explicit TLinkedComponentSelector(QWidget* Parent = nullptr) : TAutoSizeComboBox(Parent) {}
  // The next selector of the chain; let go of when it is destroyed.
  QWidget* LinkComponent() const { return FLinkComponent.data(); }
  void SetLinkComponent(QWidget* Value) { FLinkComponent = Value; }

 private:
  QPointer<QWidget> FLinkComponent;
};

class TCustomDBSelector : public TLinkedComponentSelector {
 public:
  explicit TCustomDBSelector(QWidget* Parent = nullptr);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  // With nothing chosen, chooses the first real entry; OnChange is not
  // raised and the chain is not told.
  void DoAutoSelect();
  // The user's choice, after the chain was told.
  std::function<void(QObject* Sender)> OnChange;

 protected:
  // The entry's object (null for the none entry or nothing chosen).
  void* Selected() const;
  // Selects the entry whose object Matches; the none entry (or nothing)
  // when none does; then hands the choice down.
  void SelectWhere(const std::function<bool(void*)>& Matches);
  // Refills the entries, keeping the choice by its id.
  void Rebuild();
  // The id of an entry's object (GUID text, database or dataset id).
  virtual QVariant KeyOf(void* Object) const = 0;
  virtual void HandDown() = 0;
  void AddEntry(const QString& Text, void* Object);

 private:
  bool FAutoSelect = true;
};

class TInterfaceSelector : public TCustomDBSelector {
 public:
  explicit TInterfaceSelector(QWidget* Parent = nullptr) : TCustomDBSelector(Parent) {}
  TDatabaseInterfaces* Interfaces() const { return FInterfaces; }
  void SetInterfaces(TDatabaseInterfaces* Value);
  TDatabaseInterface* CurrentInterface() const { return FCurrentInterface; }
  void SetCurrentInterface(TDatabaseInterface* Value);
  TDatabaseSelector* DatabaseSelector() const;
  void SetDatabaseSelector(TDatabaseSelector* Value);
  TDatabaseInterface* DBInterface() const;
  void SetDBInterface(TDatabaseInterface* Value);
  TGUID InterfaceID() const;
  void SetInterfaceID(const TGUID& Value);

 protected:
  void FillList() override;
  QVariant KeyOf(void* Object) const override;
  void HandDown() override;

 private:
  TDatabaseInterfaces* FInterfaces = nullptr;
  TDatabaseInterface* FCurrentInterface = nullptr;
};

class TDatabaseSelector : public TCustomDBSelector {
 public:
  explicit TDatabaseSelector(QWidget* Parent = nullptr) : TCustomDBSelector(Parent) {}
  TDatabaseInterface* DBInterface() const { return FDBInterface; }
  void SetDBInterface(TDatabaseInterface* Value);
  TLinkedDatabase* CurrentDatabase() const { return FCurrentDatabase; }
  void SetCurrentDatabase(TLinkedDatabase* Value);
  TDataSetSelector* DatasetSelector() const;
  void SetDatasetSelector(TDataSetSelector* Value);
  TLinkedDatabase* Database() const;
  void SetDatabase(TLinkedDatabase* Value);
  int32_t DatabaseID() const;
  void SetDatabaseID(int32_t Value);

 protected:
  void FillList() override;
  QVariant KeyOf(void* Object) const override;
  void HandDown() override;

 private:
  TDatabaseInterface* FDBInterface = nullptr;
  TLinkedDatabase* FCurrentDatabase = nullptr;
};

class TDataSetSelector : public TCustomDBSelector {
 public:
  explicit TDataSetSelector(QWidget* Parent = nullptr) : TCustomDBSelector(Parent) {}
  TLinkedDatabase* Database() const { return FDatabase; }
  void SetDatabase(TLinkedDatabase* Value);
  TDataFieldSelector* DataFieldSelector() const;
  void SetDataFieldSelector(TDataFieldSelector* Value);
  TLinkedDataset* Dataset() const;
  void SetDataset(TLinkedDataset* Value);
  int32_t DatasetID() const;
  void SetDatasetID(int32_t Value);

 protected:
  void FillList() override;
  QVariant KeyOf(void* Object) const override;
  void HandDown() override;

 private:
  TLinkedDatabase* FDatabase = nullptr;
};

class TDataFieldSelector : public TAutoSizeComboBox {
 public:
  explicit TDataFieldSelector(QWidget* Parent = nullptr);
  // How a linked dataset is opened to list its fields: by default the linked
  // dataset's own Open without browser items. A dataset that does not open
  // leaves the list empty.
  static std::function<std::unique_ptr<TCustomADODataSet>(TLinkedDataset& Dataset)> DatasetOpener;

  TLinkedDataset* Dataset() const { return FDataset; }
  void SetDataset(TLinkedDataset* Value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value);
  bool AllowNonText() const { return FAllowNonText; }
  void SetAllowNonText(bool Value);
  // The text shown, which may be a name not in the list.
  QString FieldName() const { return currentText(); }
  void SetFieldName(const QString& Value);
  TFieldType FieldType() const;
  void DoAutoSelect();
  std::function<void(QObject* Sender, TField& Field, bool& Accept)> OnFieldFilterEvent;

 protected:
  void FillList() override;

 private:
  void Rebuild();
  TLinkedDataset* FDataset = nullptr;
  bool FAutoSelect = true;
  bool FAllowNonText = false;
};

}  // namespace tavex
