#pragma once
// The transformer cards. TTransformerCard holds what they share: the type
// list limited to the owner's voltage class, the two rated-power fields
// that follow each other (where a card has them), the oil grade rows of the
// type data and the button "УРЗА..." (the voltage transformer card too). TTrans2WFrm: the two-winding transformer (type code
// 61: a type tree, the tap-changer scheme whose high-voltage tap ranges go
// into the object at once). TLinearControlFrm: the linear regulator (69: a
// flat type list, turn ratio, minimum and maximum idle values).

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

class QComboBox;
class QPushButton;

namespace tavex {

class TTransformerCard : public TTableCard {
 public:
  void SaveButtonClick(QObject* Sender) override;
  QPushButton* DefencesButton() const { return FDefences; }

 protected:
  TTransformerCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows);
  void AfterLoad() override;
  // The owner's class now, and the type list's filter for it.
  int32_t OwnerUnomID() const;
  static QString TypeFilter(int32_t OwnerUnomID);
  // The heading and rows of the oil grade chosen in "OilEdit", if any.
  void AddOilRows(TTypicalData& Data);
  // Puts the values into the fields of those names.
  void SetFields(std::initializer_list<std::pair<const char*, QVariant>> Values);
  QVariant FieldValue(const char* Name);
  int32_t FOwnerUnomID = 0;

 private:
  QPushButton* FDefences;
};

// A transformer whose type is a tree by series and power in kVA and which
// has a tap-changer scheme: a chosen scheme writes its tap ranges (high
// voltage, and medium voltage when asked) into the object at once.
class TTreeTransformerCard : public TTransformerCard {
 public:
  void ReloadExtraData() override;

 protected:
  TTreeTransformerCard(const QString& ClassName, QWidget* Owner, const TCardFace& Face, std::span<const TCardRow> Rows,
                       PowerObjectTypesConstants TypeCode, bool MediumRanges);
  void BeforeLoad() override;
  void AfterLoad() override;
  // Copies the values of the catalogue row picked into the fields.
  virtual void CopyType(int32_t TypeID) = 0;

 private:
  void TypePicked();
  void FillSchemes();
  void WriteSchemeRanges(int32_t SchemeID);
  PowerObjectTypesConstants FTypeCode;
  bool FMediumRanges;
};

class TTrans2WFrm : public TTreeTransformerCard {
 public:
  explicit TTrans2WFrm(QWidget* Owner);
  // A changed installation place moves the transformer first.
  bool PostFrame() override;
  QComboBox* PlacementEdit() const { return FPlacement; }

 protected:
  void AfterLoad() override;
  void CopyType(int32_t TypeID) override;
  void FillTypical(TTypicalData& Data) override;

 private:
  // The installation place as the last reload showed it.
  QString FFormerPlacement;
  QComboBox* FPlacement;
  bool FLoadingPlacement = false;
};

// The three-winding (62), split-winding (63) and autotransformer (64)
// cards: one card described by its kind.
struct TTrans3WKind;

class TTrans3WFrm : public TTreeTransformerCard {
 public:
  TTrans3WFrm(QWidget* Owner, PowerObjectTypesConstants TypeCode);

 protected:
  void CopyType(int32_t TypeID) override;
  void FillTypical(TTypicalData& Data) override;

 private:
  const TTrans3WKind& FKind;
};

class TLinearControlFrm : public TTransformerCard {
 public:
  explicit TLinearControlFrm(QWidget* Owner);
  void ReloadExtraData() override;

 protected:
  void BeforeLoad() override;
  void FillTypical(TTypicalData& Data) override;

 private:
  void TypePicked();
};

}  // namespace tavex
