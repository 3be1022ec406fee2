#pragma once
// "Смена типа объекта": the new type of a breaker (with its model) or of a
// line (with whether the lines and segments below it change too), asked
// when the inventory converts objects.

#include <QDialog>
#include <cstdint>

#include "db/types/type_library.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace tavex {

class TTreeEdit;

class TChangeObjectTypeSettings : public QDialog {
  Q_OBJECT

 public:
  enum class TMode { Switch, Line };
  TChangeObjectTypeSettings(TMode Mode, QWidget* Parent = nullptr);

  QComboBox* ComboEditExObjectType() const { return FCombo; }
  TTreeEdit* TypeEdit() const { return FTypeEdit; }
  QCheckBox* CheckBoxBoolOption() const { return FOption; }
  QPushButton* OKButton() const { return FOKButton; }

  PowerObjectTypesConstants ChosenType() const;
  int32_t ChosenModel() const;

  void SwitchTypeComboChange();
  void TypeEditChange();

 private:
  TMode FMode;
  QComboBox* FCombo = nullptr;
  QLabel* FTypeLabel = nullptr;
  TTreeEdit* FTypeEdit = nullptr;
  QPushButton* FTypeButton = nullptr;
  QCheckBox* FOption = nullptr;
  QPushButton* FOKButton = nullptr;
};

// The breaker dialog: true on OK with the type and the model id.
bool SelectSwitchType(QWidget* Owner, PowerObjectTypesConstants& TypeCode, int32_t& SwitchModelID);
// The line dialog: true on OK with the type and whether the change cascades.
bool SelectLineType(QWidget* Owner, PowerObjectTypesConstants& TypeCode, bool& Cascade);

}  // namespace tavex
