#pragma once
// TPowerLineFrm: the card of a power line (type codes 1 to 10, 15 to 18) or
// a line segment (30): name, dispatch line, segment type and branch support
// (segments), rated voltage, comment, document, balance value, address,
// design values and the integral values recomputed at every load. The
// voltage field is shown while the line has no class, and the placement
// when the save asks for it, so a refusal always focuses a field in view.

#include "db/types/type_library.h"
#include "ui/cards/base/table_card.h"

class QPushButton;

namespace tavex {

// Whether the line belongs to the dispatch line (the server's BelongsToObj).
bool LineBelongsTo(int32_t LineID, int32_t DispatchLineID);
// The image of the dispatch line's button: its type's image when the line
// belongs to it, else image 198.
int32_t DispatchLineImage(int32_t LineID, int32_t DispatchLineID, PowerObjectTypesConstants DispatchLineType);

class TPowerLineFrm : public TTableCard {
 public:
  explicit TPowerLineFrm(QWidget* Owner);
  void InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool Enabled) override;
  void ReloadExtraData() override;
  bool PostFrame() override;
  void SaveButtonClick(QObject* Sender) override;

  void RecomputeParamsBtnClick();
  QPushButton* TopologyBtn() const { return FTopology; }
  QPushButton* DefencesButton() const { return FDefences; }
  QPushButton* GetFromSchemeButton() const { return FFromScheme; }
  // The image index the dispatch line's button shows (-1 before any).
  int32_t DispatchImage() const { return FDispatchImage; }

 protected:
  void AfterLoad() override;

 private:
  bool Segment() const;
  void UpdateButtons();
  QPushButton* FTopology;
  QPushButton* FDefences;
  QPushButton* FFromScheme;
  int32_t FDispatchImage = -1;
};

}  // namespace tavex
