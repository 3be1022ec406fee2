#pragma once
// "Описание параметра УРЗА": the name of an additional parameter of a
// relay-protection type, the kind of its values, whether reports show its
// value only, and the possible values of an enumerated parameter.

#include <QDialog>

#include "objects/typelib/protection_interfaces.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavex {

class TDefenceParamDescForm : public QDialog {
 public:
  explicit TDefenceParamDescForm(QWidget* Parent = nullptr);

  QLineEdit* NameEdit() const { return FName; }
  QComboBox* ValueTypeEdit() const { return FValueType; }
  QCheckBox* OnlyValueBox() const { return FOnlyValue; }
  QListWidget* ValueList() const { return FValues; }
  QPushButton* AddValueButton() const { return FAdd; }
  QPushButton* DeleteValueButton() const { return FDelete; }

  void SetRecord(const DefenceParamDescRecord& Record);
  void ValueTypeEditChange();
  // The checks of closing with OK; each reports and keeps the window open.
  void done(int Result) override;

 private:
  QLineEdit* FName;
  QComboBox* FValueType;
  QCheckBox* FOnlyValue;
  QListWidget* FValues;
  QPushButton* FAdd;
  QPushButton* FDelete;
};

// The window's modal result (1 for OK); the record changes only on OK.
int EditDefenceParamDesc(DefenceParamDescRecord& Record);

}  // namespace tavex
