#pragma once
// The editor dialogs of figure attributes: one attribute ("Внутренний
// параметр") and the list of an element's attributes ("Внутренние параметры
// элемента"). The list dialog works on copies and writes back only on OK,
// as one undoable change; its attribute buffer lives for the process, so a
// list copied in one element's dialog can be pasted in another's. Both are
// shown modally through platform/ui.

#include <QDialog>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavex {

class TFigureAttr;
class TFigureAttrs;
class TIntegerEdit;

// The type list: index and field type.
int32_t AttrTypeIndex(int32_t FieldType);
int32_t AttrTypeOfIndex(int32_t Index);
QString AttrTypeCaption(int32_t FieldType);

class TFigureAttrForm : public QDialog {
 public:
  explicit TFigureAttrForm(QWidget* Parent = nullptr);
  void LoadFrom(const TFigureAttr* Attr);
  // Sets the attribute from the controls inside one update (the setters
  // keep their rules).
  void SaveTo(TFigureAttr* Attr) const;

  QLineEdit* EditFieldName;
  QLineEdit* EditDisplayName;
  QComboBox* ComboBoxType;
  TIntegerEdit* EditSize;
  TIntegerEdit* EditPrecision;
  QLineEdit* EditDefaultValue;
  QCheckBox* CheckBoxVisible;
  QCheckBox* CheckBoxReadOnly;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void ComboBoxTypeChange();
};

class TFigureAttrsForm : public QDialog {
 public:
  explicit TFigureAttrsForm(QWidget* Parent = nullptr);
  ~TFigureAttrsForm() override;

  // Copies of Attrs' attributes become the working list.
  void LoadFrom(TFigureAttrs* Attrs);
  // Attrs cleared and refilled from the working list, as one update.
  void SaveTo(TFigureAttrs* Attrs) const;
  int32_t Count() const { return int32_t(FAttrs.size()); }
  TFigureAttr* Attr(int32_t Index) const { return FAttrs[size_t(Index)].get(); }
  // The row selected; -1 none.
  int32_t Selected() const;
  void Select(int32_t Index);
  void FillListView();
  void UpdateActions();

  QTreeWidget* ListView;
  QAction* AttrAdd;
  QAction* AttrEdit;
  QAction* AttrDelete;
  QAction* AttrUp;
  QAction* AttrDown;
  QAction* AttrCopy;
  QAction* AttrPaste;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

 private:
  void DoAdd();
  void DoEdit();
  void DoDelete();
  void DoMove(int32_t Delta);
  void DoCopy();
  void DoPaste();
  void ItemRenamed(QTreeWidgetItem* Item, int Column);

  std::vector<std::unique_ptr<TFigureAttr>> FAttrs;
  bool FFilling = false;
};

bool EditFigureAttr(TFigureAttr* Attr);
bool EditFigureAttrs(TFigureAttrs* Attrs);
// Makes the attributes' EditProperties open these dialogs.
void RegisterFigureAttrForms();
// Empties the attribute buffer (what the end of the process does).
void ClearFigureAttrBuffer();

}  // namespace tavex
