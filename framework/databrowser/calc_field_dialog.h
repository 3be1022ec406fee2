#pragma once
// The dialog of one calculated field of a browser: its name, data type, size
// (for text only) and expression. The field changes only on OK.

#include <QDialog>

#include "platform/data/dataset.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavex {

class TCalcField;
class TIntegerEdit;

// The data types of the type list, by position.
constexpr TFieldType CalcFieldTypes[] = {ftString, ftInteger, ftSmallint, ftWord,     ftBoolean,  ftFloat,
                                         ftCurrency, ftBCD,   ftDate,     ftTime,     ftDateTime, ftVariant};

class TCalcFieldPropertiesForm : public QDialog {
 public:
  explicit TCalcFieldPropertiesForm(QWidget* Parent = nullptr);

  QLineEdit* EditFieldName;
  QComboBox* ComboDataType;
  QLabel* LabelSize;
  TIntegerEdit* EditSize;
  QLineEdit* EditExpression;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  void ComboDataTypeChange();
};

// True when the user confirmed; CalcField is written back only then.
bool EditCalcFieldProperties(TCalcField& CalcField);

}  // namespace tavex
