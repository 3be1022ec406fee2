#pragma once
// What every switching apparatus card carries: the position groups
// ("Текущее положение", and on some cards "Нормальное положение") with the
// rule that turns a changed position of a stored device into a recorded
// switching through the switching dialog, the page "Коммутации" (the
// switchings since a moment the user chooses) and the page "УРЗА".

#include <QObject>
#include <cstdint>
#include <functional>

class QGridLayout;
class QGroupBox;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace tavex {

class IPowerCommutator;
class IPowerObject;
class TDefencesPage;
class TTableCard;
class TTimeEdit;

// The voltage class of the object's owner, 0 without an owner.
int32_t OwnerUnomIDOf(IPowerObject* Object);

class TSwitchingParts {
 public:
  // Puts the groups at the end of Grid (the normal position only when
  // asked), fills HistoryPage and DefencesPage (each with a vertical
  // layout); the history shows the user under "Источник" when asked. The
  // device is the card's object as IPowerCommutator.
  TSwitchingParts(TTableCard* Card, QGridLayout* Grid, bool WithNormal, QWidget* HistoryPage, bool WithSource,
                  QWidget* DefencesPage);

  QGroupBox* StateGroup() const { return FStateGroup; }
  QGroupBox* NormalStateGroup() const { return FNormalGroup; }
  QRadioButton* StateButton(bool On) const;
  QRadioButton* NormalButton(bool On) const;
  TTimeEdit* HistoryStartEdit() const { return FHistoryStart; }
  QTreeWidget* SwView() const { return FSwView; }
  TDefencesPage* Defences() const { return FDefences; }

  // The groups from the device; the add button of "УРЗА" by whether it is stored.
  void Load();
  // The position rule: a stored device shown in another position is
  // switched through the switching dialog (a cancelled dialog keeps its
  // position); a new one, or one shown as it is, takes the position as its
  // state. Then the normal position. Writes only what changed.
  void Post();
  void UpdateDefenceButtons();
  void RefreshHistory();

 private:
  IPowerCommutator* Device() const;
  TTableCard* FCard;
  QGroupBox* FStateGroup;
  QGroupBox* FNormalGroup = nullptr;
  QRadioButton* FState[2];
  QRadioButton* FNormal[2] = {nullptr, nullptr};
  TTimeEdit* FHistoryStart;
  QToolButton* FRefreshHistory;
  QTreeWidget* FSwView;
  TDefencesPage* FDefences;
  bool FWithSource;
};

}  // namespace tavex
