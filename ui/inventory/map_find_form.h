#pragma once
// "Поиск на карте": a network object found by its name, inventory number or
// note among the objects of a chosen type, and flashed on a chosen map of
// the host project, which becomes the map the plug-in works on.

#include <QDialog>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace tavex {

class IPowerInfoSystem;
class TStorage;
namespace host {
class IProject;
class IProjectMap;
}  // namespace host

// One entry of the type selector: its caption, the codes it stands for and
// its condition on "Объект".
struct TMapFindType {
  const char* Caption;
  QList<PowerObjectTypesConstants> Codes;
  QString Filter;
};
const QList<TMapFindType>& MapFindTypes();

class TMapFindForm : public QDialog {
  Q_OBJECT

 public:
  TMapFindForm(IPowerInfoSystem* PIS, QWidget* Parent = nullptr);
  ~TMapFindForm() override;

  QComboBox* MapSelectorEdit() const { return FMapSelector; }
  QComboBox* TypeSelector() const { return FTypeSelector; }
  QComboBox* NameEdit() const { return FNameEdit; }
  QLabel* Label3() const { return FLabel3; }
  QToolButton* PrevButton() const { return FPrevButton; }
  QToolButton* NextButton() const { return FNextButton; }
  QPushButton* FindButton() const { return FFindButton; }
  int SeekType() const;
  void SetSeekType(int Index);

  // Lists the maps of the project depth first through its folders and
  // selects Preselect's entry (none when it is not among them).
  void FillMaps(host::IProject* Project, host::IProjectMap* Preselect);
  // Selects the type entry of the code (else the one chosen last) and reads
  // its candidates; then the entry of the object, when listed.
  void SelectType(PowerObjectTypesConstants ObjectType);
  void SelectObject(int32_t ObjectID);

  void TypeSelectorChange();
  void SeekTypeSelectorClick();
  // The entries of the seek mode whose text matches the typed pattern.
  void NameEditChange(const QString& Text);
  void NameEditSelect();
  void PrevButtonClick();
  void NextButtonClick();
  void FindButtonClick();
  // Opens the chosen map and flashes the object on it.
  void Find(int32_t ObjID, bool SilentMode);
  // Moves the dialog off Found (screen pixels), beside it where there is room.
  void KeepClearOf(const QRect& Found);
  // The window the map is shown in: the plug-in's main form, else the owner.
  QWidget* HostWindow() const;

  bool CheckInView = true;

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

 private:
  struct TCandidate {
    QString Text;
    int32_t ID;
  };
  void SetEntries(const QList<TCandidate>& Entries);
  void UpdateButtons();
  // The entry "Найти" acts on: the one chosen, or the one the typed name picks.
  int ChosenEntry() const;
  host::IProjectMap* ChosenMap() const;

  IPowerInfoSystem* FPIS;
  QComboBox* FMapSelector = nullptr;
  QComboBox* FTypeSelector = nullptr;
  QButtonGroup* FSeekTypeSelector = nullptr;
  QLabel* FLabel3 = nullptr;
  QComboBox* FNameEdit = nullptr;
  QToolButton* FPrevButton = nullptr;
  QToolButton* FNextButton = nullptr;
  QPushButton* FFindButton = nullptr;
  TStorage* FStorage = nullptr;
  // The candidates of the three seek modes: names, inventory numbers, notes.
  QList<TCandidate> FNameEditItems[3];
  std::vector<ComPtr<host::IProjectMap>> FMaps;
};

// The dialog on Map (none: the active map), pre-set to the type and the
// object (0: none); without ShowDialog the object is only looked for
// silently. The result is always false.
bool ShowMapFind(IPowerInfoSystem* PIS, host::IProjectMap* Map, PowerObjectTypesConstants ObjectType, int32_t ObjectID,
                 bool CheckInView, bool ShowDialog);

}  // namespace tavex
