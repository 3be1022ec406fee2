#pragma once
// "Конвертация строковых адресов": the free-text addresses of one kind of
// record turned into structured ones, row by row, for the marked rows at
// once, or by automatic matching; streets and street synonyms missing from
// the classifier are added on the way. Everything is written on "Записать",
// inside the caller's transaction level.

#include <QDialog>
#include <vector>

#include "ui/dictionaries/addresses/address_matching.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavex {

class TTreeEdit;

class TAddressesConvertFrm : public QDialog {
 public:
  enum TColumn { colNote, colLocality, colStreet, colEstateType, colEstate, colFraction, colHousing, colBuilding,
                 colEntrance, colFlat, colTmp, colCount };

  explicit TAddressesConvertFrm(QWidget* Parent = nullptr);
  ~TAddressesConvertFrm() override;

  // Loads the target's rows and shows the window modally; true when the
  // user saved.
  bool Show(const QString& Target, bool OnlyUnconverted);
  // Loading alone (Show without the modal loop).
  void Load(const QString& Target, bool OnlyUnconverted);

  std::vector<TGridItem>& Items() { return FItems; }
  QTableWidget* ItemsGrid() const { return FGrid; }
  QString GetItemsValue(int Row, int Column) const;
  int32_t GetItemsID(int Row, int Column) const;
  void SetItemsValue(int Row, int Column, const QString& Text, int32_t ID);
  void ItemsGridSelectCell(int Row, bool Shift);

  // "Для выделенных строк".
  TTreeEdit* GroupLocality() const { return FGroupLocality; }
  QComboBox* GroupStreet() const { return FGroupStreet; }
  QCheckBox* GroupCheck(int Column) const;
  QWidget* GroupEditor(int Column) const;
  void SetButtonClick();
  void ClearButtonClick();
  // "Подобрать автоматически".
  TTreeEdit* BaseLocality() const { return FBaseLocality; }
  TTreeEdit* DefaultLocality() const { return FDefaultLocality; }
  void SetAutoButtonClick();
  // "Добавить синоним для названия улицы или улицу".
  QLineEdit* SynonymText() const { return FSynonymText; }
  QComboBox* SynonymStreetType() const { return FSynonymType; }
  TTreeEdit* SynonymLocality() const { return FSynonymLocality; }
  QComboBox* SynonymStreet() const { return FSynonymStreet; }
  QPushButton* SynonymButton() const { return FSynonymButton; }
  void CopyFromCurrentRowClick();
  void SynonymButtonClick();
  // "Записать": writes the rows with a locality and closes with OK.
  void SaveButtonClick();
  // "Отмена" and Escape: closes once the user agrees to lose the changes.
  void reject() override;

 private:
  void RefreshRow(int Row);
  void SetRowLocality(TGridItem& Item, int32_t ID, const QString& Text);
  void SynonymStateChanged();
  void Save();

  std::vector<TGridItem> FItems;
  int FSelectedRow = -1;
  QString FTargetTableName, FIDAddressField, FAddressTableName;
  TStreetCache FStreets;
  QTableWidget* FGrid = nullptr;
  QLabel* FTargetLabel = nullptr;
  QLabel* FCountLabel = nullptr;
  QCheckBox* FOnlyUnconvertedBox = nullptr;
  TTreeEdit* FGroupLocality = nullptr;
  QComboBox* FGroupStreet = nullptr;
  QComboBox* FGroupType = nullptr;
  QLineEdit* FGroupEdits[colCount] = {};
  QCheckBox* FGroupChecks[colCount] = {};
  TTreeEdit* FBaseLocality = nullptr;
  TTreeEdit* FDefaultLocality = nullptr;
  QLineEdit* FSynonymText = nullptr;
  QComboBox* FSynonymType = nullptr;
  TTreeEdit* FSynonymLocality = nullptr;
  QComboBox* FSynonymStreet = nullptr;
  QPushButton* FSynonymButton = nullptr;
};

}  // namespace tavex
