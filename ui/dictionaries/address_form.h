#pragma once
// "Адрес": the card of one address of the object model, its base part and,
// where there is one, its extra part. The window writes the edits into the
// address objects it is given and stores nothing: the caller posts the
// object that owns the address. In query mode the address is a search
// pattern: no locality is required and deleting asks nothing.

#include <QDialog>
#include <cstdint>

class QLineEdit;
class QPushButton;

namespace tavex {

class IAddress;
class IBaseAddress;
class IExtraAddress;
class TComboEdit;
class TComplexEdit;
class TTreeEdit;

class TAddressFrm : public QDialog {
 public:
  explicit TAddressFrm(QWidget* Parent = nullptr);

  IBaseAddress* Address = nullptr;
  IExtraAddress* ExtraAddress = nullptr;
  bool Deleted = false;
  bool QueryForm = false;

  void Init();
  void SetAddressAttribs();
  bool Modified() const { return FModified; }
  void Set_Modified(bool Value);
  void LocalityEditChange();
  void FormEditChange() { Set_Modified(true); }
  void ClearButtonClick();
  void DeleteButtonClick();

  TTreeEdit* LocalityEdit() const { return FLocalityEdit; }
  TComboEdit* StreetEdit() const { return FStreetEdit; }
  TComboEdit* EstateTypeEdit() const { return FEstateTypeEdit; }
  TComplexEdit* EstateEdit() const { return FEstateEdit; }
  TComplexEdit* FractionEdit() const { return FFractionEdit; }
  TComplexEdit* HousingEdit() const { return FHousingEdit; }
  TComplexEdit* BuildingEdit() const { return FBuildingEdit; }
  TComplexEdit* FlatEdit() const { return FFlatEdit; }
  TComplexEdit* EntranceEdit() const { return FEntranceEdit; }
  QLineEdit* NoteEdit() const { return FNoteEdit; }
  QPushButton* OkButton() const { return FOkButton; }
  QPushButton* CancelButton() const { return FCancelButton; }
  QPushButton* DeleteButton() const { return FDeleteButton; }
  QPushButton* ClearButton() const { return FClearButton; }

  // Closing with anything but OK after an edit asks first (FormCloseQuery).
  void done(int Result) override;

 private:
  bool FModified = false;
  TTreeEdit* FLocalityEdit;
  TComboEdit* FStreetEdit;
  TComboEdit* FEstateTypeEdit;
  TComplexEdit* FEstateEdit;
  TComplexEdit* FFractionEdit;
  TComplexEdit* FHousingEdit;
  TComplexEdit* FBuildingEdit;
  TComplexEdit* FFlatEdit;
  TComplexEdit* FEntranceEdit;
  QLineEdit* FNoteEdit;
  QWidget* FFlatPanel;
  QWidget* FEntrancePanel;
  QPushButton* FOkButton;
  QPushButton* FCancelButton;
  QPushButton* FDeleteButton;
  QPushButton* FClearButton;
};

// True on OK; a nil address (or, with the extra part, an address without
// one) shows nothing and gives false.
bool EditAddress(IBaseAddress* Address, bool QueryForm);
bool EditAddressWithExtra(IAddress* Address, bool QueryForm);

// The cards' form over stored addresses: the address (and extra part) of
// the ids is edited and stored. The ids kept (0 when deleted or none), -1
// when cancelled.
int32_t EditStoredAddress(int32_t AddressID);
int32_t EditStoredAddressWithExtra(int32_t AddressID, int32_t ExtraPartID, int32_t& NewExtraPartID);

}  // namespace tavex
