#pragma once
// The dialog "Расширенный фильтр": one attribute filter of the equipment
// page: the attribute, its operator and the values the operator needs. OK
// is enabled only for a filter that can be applied.

#include <QDialog>
#include <QList>

#include "ui/inventory/inventory_filters.h"

class QComboBox;
class QPushButton;

namespace tavex {

class TInventFilterEditForm : public QDialog {
  Q_OBJECT

 public:
  TInventFilterEditForm(const QList<TPropertyDescription>& Catalogue, QWidget* Parent = nullptr);

  TFilterEntry Filter() const { return FFilter; }
  // Fills the controls from the entry (before editing it).
  void SetFilter(const TFilterEntry& Value);

  QComboBox* FilterNameSelector() const { return FFilterNameSelector; }
  QComboBox* FilterOpSelector() const { return FFilterOpSelector; }
  QComboBox* FilterValueCombo() const { return FFilterValueCombo; }
  QComboBox* FilterValue2Combo() const { return FFilterValue2Combo; }
  QPushButton* OKButton() const { return FOKButton; }

  // The distinct values of the chosen attribute, into a value field.
  void FillValues(QComboBox* Combo);

 private:
  void FilterNameSelectorChange();
  void FilterOpSelectorChange();
  void FilterClearButtonClick();
  void UpdateFilterFromControls();

  const QList<TPropertyDescription>& FCatalogue;
  TFilterEntry FFilter;
  bool FFilterNoChange = false;
  QComboBox* FFilterNameSelector = nullptr;
  QComboBox* FFilterOpSelector = nullptr;
  QComboBox* FFilterValueCombo = nullptr;
  QComboBox* FFilterValue2Combo = nullptr;
  QPushButton* FFilterClearButton = nullptr;
  QPushButton* FOKButton = nullptr;
};

}  // namespace tavex
