#pragma once
// TDefenceForm: the card of a relay protection and automation device (type
// code 89): its name, the kind of protected object and the object chosen
// for it, subtype and type, maintenance group, voltage class, stage, the
// main relay with its count, the device's state flags, its auxiliary
// relays, the transformers that feed it, its trip times with the switching
// devices they act on, and its settings and additional parameters.

#include <QList>
#include <functional>

class QPushButton;

#include "db/types/type_codes.h"
#include "ui/cards/base/table_card.h"

namespace tavex {

class IPowerDefence;
class TCardGridPage;
class TComplexEdit;
class TFloatEdit;
class TRichGrid;
class TTextEdit;

class TDefenceForm : public TTableCard {
 public:
  explicit TDefenceForm(QWidget* Owner);
  // The kind shown is stored also when only its object decided it.
  bool PostFrame() override;

  // The transformers that feed the device, written on save.
  TCardGridPage* VoltageTransGrid() const { return FVoltageTrans; }
  TCardGridPage* CurrentTransGrid() const { return FCurrentTrans; }
  // Trip times with their actuators, and the auxiliary relays.
  TCardGridPage* CommutatorGrid() const { return FCommutators; }
  TCardGridPage* AdditionalRelayGrid() const { return FRelays; }
  TCardGridPage* SettingGrid() const { return FSettings; }
  TCardGridPage* ParamGrid() const { return FParams; }
  QPushButton* MakeSettingList() const { return FMakeSettingList; }
  QPushButton* MakeParamList() const { return FMakeParamList; }
  // The in-place editors the grids borrow while a cell is edited.
  TFloatEdit* FloatEditDefault() const { return FFloatEdit; }
  TComplexEdit* ComplexEditDefault() const { return FComplexEdit; }
  TTextEdit* TextEditDefault() const { return FTextEdit; }

  // The parameter and setting grids from the device (Refresh) and into it
  // (Post, only after an edit); storing does not write the database.
  void RefreshAdditionalParams();
  void PostAdditionalParams();
  void RefreshSettings();
  void PostSettings();
  void MakeParamListClick();
  void MakeSettingListClick();
  void DefenceTypeButtonClick();
  void WriteParamsAndSettings();

 protected:
  void BeforeLoad() override;
  void AfterLoad() override;

 private:
  IPowerDefence* Defence() const;
  void ObjectKindChanged();
  void ChooseProtectedObject();
  void SubTypeChanged();
  void TypeChanged();
  void MainRelayChanged();
  void FillTypes(int Subtype);
  void CreateTransSheet();
  TCardGridPage* AddTransList(QWidget* Part, const QString& Name, const QString& Column, TChooserGroupCode Group,
                              const QString& Title, const QString& What);
  void StopChooserCell(TCardGridPage* Page, int Row, int Column, QString& Text);
  ComPtr<IPowerObject> ChooseObject(TChooserGroupCode Group, const QString& Title, const QList<int32_t>& Exclude);
  void CreateEditors();
  void CreateRelayGrid();
  void CreateSettingSheet();
  void LoadGrids();
  void PostGrids();
  // The editors over a cell: a number, a text, an object chosen by its
  // button, an item of a list; each starts with the cell's text (and id).
  QWidget* LendFloat(const QString& Text);
  QWidget* LendText(const QString& Text);
  QWidget* LendChooser(const QString& Text, int32_t Id, TChooserGroupCode Group, const QString& Title, QList<int32_t> Exclude);
  QWidget* LendList(const QString& Text, int32_t Id, const QStringList& Items, const QList<int32_t>& Ids);
  // The float editor's number in the shown form, empty when it is empty;
  // false for a text that is no number.
  bool FloatEditorText(QString& Text) const;
  void GridEdited();
  void CloseEditorList(bool Accept);
  TCardGridPage* FVoltageTrans = nullptr;
  TCardGridPage* FCurrentTrans = nullptr;
  TCardGridPage* FCommutators = nullptr;
  TCardGridPage* FRelays = nullptr;
  TCardGridPage* FSettings = nullptr;
  TCardGridPage* FParams = nullptr;
  QPushButton* FMakeSettingList = nullptr;
  QPushButton* FMakeParamList = nullptr;
  TFloatEdit* FFloatEdit = nullptr;
  TComplexEdit* FComplexEdit = nullptr;
  TTextEdit* FTextEdit = nullptr;
  int32_t FEditId = 0;
  QList<int32_t> FListIds;
  bool FParamModified = false;
  bool FSettingModified = false;
};

}  // namespace tavex
