#pragma once
// The tuning dialog of the inventory reports ("Настройка отчета"): which
// object kinds a report shows, which columns of each and in which order,
// table or list form and the column heading each object in list form, the
// voltage classes of the lines report, and, for a report bound to no
// object, its net, owners or serving organisations. The choices are kept
// per user under Software\TavexSoft\TavexPower\Reports\Inventory. The same
// form serves the report wizard as a plain per-type field chooser.

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "db/types/type_library.h"
#include "reports/standard/scope/report_scope.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TReportSettings64;

QString InventoryTuningKey();

// A current object that is neither a net nor a substation: the report is
// about that one object.
bool IsInventoryObjectRun(IPowerObject* CurrentObject);

class TInventoryTuningFrm : public QDialog {
 public:
  struct TField {
    QString Text;
    int32_t Number;
  };
  struct TTab {
    QString Caption;
    std::vector<TField> All;
    std::vector<TField> Chosen;
    bool Include = true;
    int32_t TitlePosition = -1;
  };

  TInventoryTuningFrm(QWidget* Owner, IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject, bool Belonging,
                      bool LineClasses);
  ~TInventoryTuningFrm() override;

  QTabBar* TabControl;
  QCheckBox* IncludeInReportCheck;
  QPushButton *IncludeSelBtn, *ExcludeSelBtn, *IncludeAllBtn, *ExcludeAllBtn;
  QLabel *Label1, *Label2, *Label3;
  QListWidget *AllFieldsListBox, *IncludeFieldsListBox;
  QGroupBox* GroupBox;
  QRadioButton *TableOutputBtn, *ListOutputBtn;
  QComboBox* TitleFieldEdit;
  QPushButton *LineClassBtn, *BelongingBtn, *Ok, *Cancel;
  std::unique_ptr<TReportSettings64> OwnerSettings;

  std::vector<TTab> Tabs;
  uint8_t OutputForm = 0;
  QList<PowerObjectTypesConstants> LineClassList;

  // Shows the tabs' state: the first tab, its lists, the output form.
  void FormShow();
  void accept() override;
  void done(int Result) override;

 protected:
  void keyPressEvent(QKeyEvent* Event) override;

 private:
  void TabControlChanging();
  void TabControlChange();
  void RefreshTitleChooser();
  void Move(QListWidget* From, QListWidget* To, bool All);
  void IncludeInReportCheckClick();
  void OutputChanged();
  bool FormCloseQuery();
  void StoreLists();

  IPowerObject* FCurrentObject;
  int32_t FTab = -1;
  bool FShowing = false;
};

// The choices of a confirmed tuning.
struct TInventoryTuning {
  std::vector<bool> Included;
  std::vector<QList<int32_t>> Fields;
  std::vector<int32_t> TitleFields;
  uint8_t OutputForm = 0;
  QString LineClasses;  // "1,5," as the registry keeps it
  // Filled only when there is neither a current object nor an object list.
  TReportScope Scope;
};

// The tuning of one report: the kinds' captions (tab order) and their
// column lists; the results only on OK. Returns the modal result.
int ExecuteInventoryTuning(IPowerInfoSystem* InfoSystem, const QStringList& Kinds,
                           const std::vector<QStringList>& FieldLists, const QString& ObjectList,
                           IPowerObject* CurrentObject, bool LinesReport, TInventoryTuning& Result);

// The report wizard's field chooser: one tab per type; a field's mark is 1
// when it is chosen. On OK each chosen field's mark becomes its position
// among the chosen (from 0), every other -1; no registry access.
using TChoiceFields = std::vector<std::pair<QString, int32_t>>;
int ExecuteFieldChoice(const QStringList& TypeNames, std::vector<bool>& Include, std::vector<TChoiceFields>& Fields);
inline int SelectReportFields(const QStringList& TypeNames, std::vector<bool>& Include,
                              std::vector<TChoiceFields>& Fields) {
  return ExecuteFieldChoice(TypeNames, Include, Fields);
}

}  // namespace tavex
