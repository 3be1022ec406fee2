#pragma once
// The settings dialogs of the reports: which net, owners and serving
// organisations a report covers. Their last choices are kept per user in
// Software\TavexSoft\TavexPower\Reports\Special, shared between the dialogs.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tavex {

class IPowerInfoSystem;

// The registry key and the names of the shared values.
QString ReportSettingsKey();

// The dialogs' body: the grid of fields above the buttons "ОК" and
// "Отмена"; the OK button.
QPushButton* LayOutSettingsDialog(QDialog* Form, QGridLayout* Grid);

// A read-only field with a button that picks its value.
class TPickEdit : public QWidget {
 public:
  TPickEdit(const QString& Name, QWidget* Parent);
  QLineEdit* Edit() const { return FEdit; }
  QToolButton* Button() const { return FButton; }
  QString text() const;
  void setText(const QString& Text);
  // The chosen object's id, as the form keeps it beside the text.
  int32_t Tag = 0;

 private:
  QLineEdit* FEdit;
  QToolButton* FButton;
};

// The net picker: the info system's chooser of nets. Cancel, or "none"
// while a net is chosen, keeps the field.
void PickNet(IPowerInfoSystem* InfoSystem, TPickEdit* NetEdit);

// The net, owners and users conditions shared by the dialogs.
class TReportConditions {
 public:
  TReportConditions(QDialog* Form, IPowerInfoSystem* InfoSystem, bool Pickers);
  QCheckBox* NeedNetBox;
  QCheckBox* NeedOwnerBox;
  QCheckBox* NeedAttendantBox;
  TPickEdit* NetEdit;
  TPickEdit* OwnersEdit;
  TPickEdit* UsersEdit;
  QString OwnerIDsList;
  QString UserIDsList;

  void Load();
  void Save() const;
  // Fields enabled by their boxes.
  void ApplyEnabling();
  // The first failed check: an error box, the focus on its field; false.
  bool Validate();
  // The net picker: the info system's chooser of nets.
  void PickNet();

 private:
  QDialog* FForm;
  IPowerInfoSystem* FInfo;
};

// Dialog 64: the three conditions only.
class TReportSettings64 : public QDialog {
 public:
  TReportSettings64(QWidget* Owner, IPowerInfoSystem* InfoSystem);
  ~TReportSettings64() override;
  TReportConditions& Conditions() { return *FConditions; }
  QPushButton* OkButton() const { return FOk; }
  void accept() override;

  // Filled on OK.
  bool UseNetFrm = false, UseOwnerFrm = false, UseAttendantFrm = false;
  int32_t NetIDFrm = 0;
  QString NetNameFrm, OwnerIDsListFrm, OwnersListFrm, UserIDsListFrm, UsersListFrm;

 private:
  std::unique_ptr<TReportConditions> FConditions;
  QPushButton* FOk;
};

}  // namespace tavex
