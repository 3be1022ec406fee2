#pragma once
// The framework's data grid: a QTableView over the dataset of a TDataSource,
// with columns that select by a title click, show pick-list captions for
// stored values, look their text up in another dataset, show check boxes and
// glyphs for blobs, and edit in place with drop-down lists.
//
// The grid never moves its dataset to paint: cells read the rows through
// RowValue, and only the edited row is the dataset's current row. The
// datasets have no change notices, so whoever changes the dataset behind the
// grid's back calls DataChanged (and LookupDataChanged for a lookup source).

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "controls/properties/property_types.h"  // TCheckBoxState
#include "framework/linkeddb/browser_items.h"    // TDropDownAlign

namespace tavex {

class TDataSet;
class TDataSource;
class TField;
class TCustomDBXGrid;
class TDBXGridModel;
class TDBXGridInplaceEdit;
class TDBXGridFocusLink;

enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

// The glyphs of the grid, 18 x 13, in their fixed order.
enum TDBXGridGlyph {
  gBlob, gMemo, gPict, gOle, gBlobEmpty, gMemoEmpty, gPictEmpty, gOleEmpty, gChecked, gUnchecked, gGrayed
};
// The list shared by every grid, drawn on first use.
const std::vector<QPixmap>& DBXGridGlyphs();
// 0 binary, 1 memo, 2 picture, 3 OLE, -1 for a field without a glyph.
int FieldGlyphKind(const TField* Field);

class TColumn {
 public:
  explicit TColumn(TCustomDBXGrid& Grid);
  ~TColumn();
  TColumn(const TColumn&) = delete;
  TColumn& operator=(const TColumn&) = delete;

  TCustomDBXGrid& Grid() const { return FGrid; }
  int Index() const;

  // --- What every grid column has.
  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& Value);
  // The field of the grid's dataset named FieldName; nothing when absent.
  TField* Field() const;
  // The title: its own caption, else the field's display name.
  QString TitleCaption() const;
  void SetTitleCaption(const QString& Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  TColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TColumnButtonStyle Value) { FButtonStyle = Value; }
  // The captions of the drop-down list.
  const QStringList& PickList() const { return FPickList; }
  void SetPickList(const QStringList& Value);
  int DropDownRows() const { return FDropDownRows; }
  void SetDropDownRows(int Value) { FDropDownRows = Value; }
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Value);
  QFont Font() const;
  void SetFont(const QFont& Value);

  // --- What this grid's columns add.
  // The stored values, one per PickList entry; made empty on first read.
  QStringList& PickValues();
  bool HasPickValues() const { return FPickValues != nullptr; }
  // Nothing frees the list; a list is copied.
  void SetPickValues(const QStringList* Value);
  bool Selected() const;
  void SetSelected(bool Value);
  TDataSource* LookupDataSource() const { return FLookupDataSource; }
  void SetLookupDataSource(TDataSource* Value);
  const QString& KeyField() const { return FKeyField; }
  void SetKeyField(const QString& Value);
  const QString& ListField() const { return FListField; }
  void SetListField(const QString& Value);
  TDropDownAlign DropDownAlign() const { return FDropDownAlign; }
  void SetDropDownAlign(TDropDownAlign Value);
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int Value);
  const QString& ValueChecked() const { return FValueChecked; }
  void SetValueChecked(const QString& Value) { FValueChecked = Value; }
  const QString& ValueUnchecked() const { return FValueUnchecked; }
  void SetValueUnchecked(const QString& Value) { FValueUnchecked = Value; }
  // Copies the properties above (PickValues excepted) and the common ones.
  void Assign(const TColumn& Source);

  // The active dataset of LookupDataSource, else nothing.
  TDataSet* LookupDataSet() const;
  // The check state of a value of the column's field (null: grayed).
  TCheckBoxState CheckStateOf(const QVariant& Value) const;
  // Whether the cell shows a check box: a Boolean field or check texts.
  bool IsCheckColumn() const;
  // The caption PickList gives a stored text, when both lists are of one
  // size; Found tells whether that rule applied.
  QString PickCaption(const QString& Stored, bool& Applies) const;
  // The ListField texts (", "-joined) of the lookup row whose KeyField holds
  // Key; DisplayText picks display texts, else string values. Cached per key:
  // a painted cell costs no locate. The lookup dataset keeps its position.
  QString LookupText(const QVariant& Key, bool DisplayText = true) const;
  // Forgets the cached lookup texts (the lookup dataset changed).
  void LookupDataChanged() const;

 private:
  friend class TCustomDBXGrid;
  void Changed();
  TCustomDBXGrid& FGrid;
  QString FFieldName;
  QString FTitleCaption;
  int FWidth = 64;
  Qt::Alignment FAlignment = Qt::AlignLeft;
  bool FReadOnly = false;
  TColumnButtonStyle FButtonStyle = cbsAuto;
  QStringList FPickList;
  int FDropDownRows = 7;
  QColor FColor;
  std::unique_ptr<QFont> FFont;
  std::unique_ptr<QStringList> FPickValues;
  TDataSource* FLookupDataSource = nullptr;
  QString FKeyField;
  QString FListField;
  TDropDownAlign FDropDownAlign = daLeft;
  int FDropDownWidth = 0;
  QString FValueChecked;
  QString FValueUnchecked;
  // The cache of lookup texts with what it was read from: it is dropped when
  // the lookup dataset, its row count or the field names change.
  struct TLookupCache {
    const TDataSet* DataSet = nullptr;
    int RecordCount = -1;
    QString Fields;
    QHash<QString, QString> Display;
    QHash<QString, QString> Values;
  };
  mutable TLookupCache FLookupCache;
};

class TCustomDBXGrid : public QTableView {
 public:
  explicit TCustomDBXGrid(QWidget* Parent = nullptr);
  ~TCustomDBXGrid() override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  // The active dataset of the data source, else nothing.
  TDataSet* DataSet() const;
  bool DataLinkActive() const { return DataSet() != nullptr; }

  // The columns; with none added, one is made for every visible field when
  // the dataset is bound (and removed again on the next binding).
  int ColumnCount() const { return int(FColumns.size()); }
  TColumn& Columns(int Index) const;
  TColumn& AddColumn();
  void ClearColumns();
  void RemoveColumn(int Index);
  TColumn* ItemByField(const TField* F) const;

  int SelectedColumnIndex() const { return FSelectedColumnIndex; }
  void SetSelectedColumnIndex(int Value);
  TColumn* SelectedColumn() const;
  void SetSelectedColumn(TColumn* Value);
  bool ColumnSelect() const { return FColumnSelect; }
  void SetColumnSelect(bool Value) { FColumnSelect = Value; }
  bool DisableDelete() const { return FDisableDelete; }
  void SetDisableDelete(bool Value) { FDisableDelete = Value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value) { FDefaultDrawing = Value; }

  // The column of the current cell; nothing without one.
  TColumn* CurrentColumn() const;
  // Whether the in-place editor may show for a column.
  bool CanEditColumn(const TColumn& Column) const;
  // Opens the list of the open in-place editor.
  void DropDown();
  TDBXGridInplaceEdit* InplaceEditor() const;
  // Sets the width of column ColumnIndex, or of all columns when negative,
  // from the titles and the data (the scan stops after 10 s).
  void CalculateColumnWidth(int ColumnIndex);
  // The dataset's rows or position changed outside the grid.
  void DataChanged();
  // A field asks for its control: the column showing it becomes current on
  // the current row and the grid takes the focus. False when no column shows
  // the field or the grid cannot take the focus.
  bool FocusField(const TField* Field);
  // A lookup dataset changed: every column forgets its lookup texts.
  void LookupDataChanged();
  // The text a cell shows, as painted (pick captions, lookup texts).
  QString CellText(int RecNo, int ColumnIndex) const;
  // Writes Value into the column's field of the current row and posts it;
  // an error is shown and the row left as it was. False when nothing was
  // written.
  bool WriteFieldValue(TColumn& Column, const QVariant& Value);

  // The record RecNo is painted selected when the handler says so.
  std::function<void(TCustomDBXGrid& Sender, int RecNo, bool& Selected)> OnGetRecordSelected;
  std::function<void(TCustomDBXGrid& Sender, bool Selected)> OnSetRecordSelected;
  std::function<void(TCustomDBXGrid& Sender, bool& Cleared)> OnClearSelection;
  std::function<void(TDBXGridInplaceEdit& Sender, bool Accept)> OnInplaceEditCloseUp;
  std::function<void(TDBXGridInplaceEdit& Sender)> OnInplaceEditDropDown;
  std::function<void(TColumn& Column)> OnTitleClick;
  std::function<void(TCustomDBXGrid& Sender)> OnEditButtonClick;
  std::function<void(TCustomDBXGrid& Sender)> OnDblClick;
  // A column's width changed by the user (not by the program).
  std::function<void(int Column, int Width)> OnColumnResized;
  // Replaces the platform's message box for an error while writing.
  std::function<void(const QString& Message)> OnWriteError;

  // For the model, the delegate and the editor.
  TDBXGridModel& Model() const { return *FModel; }
  void ColumnsChanged();
  void SetInplaceEditor(TDBXGridInplaceEdit* Editor);
  bool RecordSelected(int RecNo) const;
  QVariant RowValue(int RecNo, const TField& Field) const;

 protected:
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

 private:
  void TitleClicked(int Section);
  void BindColumns();
  TDataSource* FDataSource = nullptr;
  std::vector<std::unique_ptr<TColumn>> FColumns;
  bool FDefaultColumns = false;
  int FSelectedColumnIndex = -1;
  bool FColumnSelect = true;
  bool FDisableDelete = false;
  bool FReadOnly = false;
  bool FDefaultDrawing = true;
  bool FSyncing = false;
  TDBXGridModel* FModel;
  // Answers the fields' focus requests of the data source.
  std::unique_ptr<TDBXGridFocusLink> FFocusLink;
  QPointer<QLineEdit> FInplaceEdit;  // the open editor; cleared when Qt deletes it
};

class TDBXGrid : public TCustomDBXGrid {
 public:
  explicit TDBXGrid(QWidget* Parent = nullptr) : TCustomDBXGrid(Parent) {}
};

}  // namespace tavex
