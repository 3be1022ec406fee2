#pragma once
// TMeasuresForm, "Измерения": the measurements of one object for a chosen
// measurement type and period as an editable grid, one row per measurement
// and one column per value type; a row is saved when the user leaves it.

#include <QDialog>
#include <cstdint>

#include "platform/automation/unknown.h"
#include "platform/system/datetime.h"

class QComboBox;
class QToolButton;

namespace tavex {

class IPowerObject;
class TCustomDateTimeEdit;
class TFloatEdit;
class TRichGrid;

class TMeasuresForm : public QDialog {
 public:
  explicit TMeasuresForm(const ComPtr<IPowerObject>& Object, QWidget* Parent = nullptr);

  QComboBox* TypeEdit() const { return FTypeEdit; }
  QComboBox* PeriodEdit() const { return FPeriodEdit; }
  TRichGrid* MeasuresGrid() const { return FGrid; }
  bool Modified() const { return FModified; }

  // The start of a period item (0 a day, 1 a week, 2 a month, 3 a year,
  // 4 unlimited) counted back from Now; 0 for no choice.
  static TDateTime PeriodStart(int Period, TDateTime Now);

  void TypeEditChange();
  void RefreshButtonClick();
  // The grid's edit steps: starting an edit of a cell (false: not
  // editable), its end with the editor's text, and moving to a cell
  // (false: the row may not be left).
  bool StartEdit(int Row, int Column);
  void StopEdit(int Row, int Column, const QString& Text);
  bool SelectCell(int Row, int Column);
  bool CheckNeedSave();
  bool CheckModified();
  void DeleteButtonClick();

 protected:
  void done(int Result) override;

 private:
  ComPtr<IPowerObject> FObj;
  bool FModified = false;
  int FModifiedRow = -1;
  QComboBox* FTypeEdit;
  QComboBox* FPeriodEdit;
  TRichGrid* FGrid;
  QToolButton* FDeleteButton;
  TCustomDateTimeEdit* FTimeEdit;
  TFloatEdit* FFloatEdit;
};

// The window for the object, modal; not shown when its type has no
// measurement types.
void ShowMeasures(const ComPtr<IPowerObject>& Object);

}  // namespace tavex
