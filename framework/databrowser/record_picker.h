#pragma once
// The record picker: a linked dataset shown in a data browser inside a modal
// window; the chosen record's key values come back.

#include <QDialog>
#include <QVariant>
#include <memory>

#include "framework/linkeddb/browser_items.h"

class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;

namespace tavex {

class TBrowser;
class TCustomADODataSet;
class TDataSource;
class TLinkedDatasetBase;

class TLinkedDatasetForm : public QDialog {
 public:
  explicit TLinkedDatasetForm(QWidget* Parent = nullptr);
  ~TLinkedDatasetForm() override;

  TBrowser* Browser;
  QToolButton* StyleButton;
  QToolButton* BindButton;
  QComboBox* ComboBoxIndex;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
  QPushButton* ButtonClose;
  // The style menu: ten radio entries whose data is the style number.
  QMenu* StyleMenu;

  TDataSource& DataSource() const { return *FDataSource; }
  // The dataset shown; the form owns it.
  void SetDataset(TLinkedDatasetBase* Linked, std::unique_ptr<TCustomADODataSet> Dataset);
  TCustomADODataSet* Dataset() const { return FDataset.get(); }
  void SetStyle(int32_t Style);
  bool CanModifyIndex = false;
  // The index last applied.
  QString TmpIndex;
  // ComboBoxIndex's list: the linked dataset's indexes of the open dataset
  // (a text not among them is cleared).
  void FillIndexes();
  // A choice in ComboBoxIndex: switched at once when CanModifyIndex, else
  // after asking when the record has unsaved changes; refused or failed,
  // the text returns to TmpIndex.
  void IndexChosen(const QString& Text);

 private:
  TLinkedDatasetBase* FLinked = nullptr;
  std::unique_ptr<TCustomADODataSet> FDataset;
  std::unique_ptr<TDataSource> FDataSource;
};

// Shows Dataset for picking a record. KeyFields names one field or several
// (";"); Value holds the key to start on (one value, or a list of one per
// key field) and receives the picked record's key (one value or a list in
// KeyFields order); on cancel it is made unassigned and false comes back.
bool SelectLinkedDatasetRecord(TLinkedDatasetBase* Dataset, const QString& KeyFields, QVariant& Value,
                               bool MultiSelect, TBrowserStyle Style);

}  // namespace tavex
