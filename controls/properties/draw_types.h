#pragma once
// The painting vocabulary the rows share with the tree that paints them:
// custom-draw and owner-draw states and the tree's draw options. The rows
// only declare their painting operations here; painting itself is done with
// QPainter by the inspector.

#include <cstdint>

namespace tavex {

// State of a tree node being painted.
using TCustomDrawState = uint32_t;
enum TCustomDrawStateFlag : uint32_t {
  cdsSelected = 0x0001,
  cdsGrayed = 0x0002,
  cdsDisabled = 0x0004,
  cdsChecked = 0x0008,  // the row holds the pressed mouse
  cdsFocused = 0x0010,
  cdsDefault = 0x0020,
  cdsHot = 0x0040,
  cdsMarked = 0x0080,
  cdsIndeterminate = 0x0100,
};

// State of a combo item being painted; selected, disabled and focused share
// their bits with TCustomDrawState.
using TOwnerDrawState = uint32_t;
enum TOwnerDrawStateFlag : uint32_t {
  odSelected = 0x0001,
  odGrayed = 0x0002,
  odDisabled = 0x0004,
  odChecked = 0x0008,
  odFocused = 0x0010,
  odDefault = 0x0020,
  odHotLight = 0x0040,
  odInactive = 0x0080,
  odNoAccel = 0x0100,
  odNoFocusRect = 0x0200,
  odReserved1 = 0x0400,
  odReserved2 = 0x0800,
  odComboBoxEdit = 0x1000,
};

// What the tree draws of a node; a row has the last word (GetDrawOptions).
using TTreeDrawOptions = uint32_t;
enum TTreeDrawOption : uint32_t {
  tdoDrawVertLines = 1u << 0,
  tdoDrawHorzLine = 1u << 1,
  tdoDrawStateImage = 1u << 2,
  tdoDrawImage = 1u << 3,
  tdoDrawText = 1u << 4,
  tdoDrawCustomArea = 1u << 5,
  tdoShortBackground = 1u << 6,
  tdoDelimitBackground = 1u << 7,
  tdoDisableCollapse = 1u << 8,
  tdoForceExpand = 1u << 9,
  tdoNoGridLines = 1u << 10,
  tdoDrawResizeLine = 1u << 11,
};
// The options of a row unless someone says otherwise.
constexpr TTreeDrawOptions DefaultTreeDrawOptions = 0x00BF;

// The check box or radio picture a tree shows in front of a node. Each
// normal state is odd and its greyed twin the next ordinal; 11..20 are the
// small pictures in the same order.
enum TTreeNodeState {
  tnsStandard,
  tnsCheckCheckedNormal, tnsCheckCheckedGrayed, tnsCheckUncheckedNormal, tnsCheckUncheckedGrayed,
  tnsCheckMixedNormal, tnsCheckMixedGrayed, tnsRadioCheckedNormal, tnsRadioCheckedGrayed,
  tnsRadioUncheckedNormal, tnsRadioUncheckedGrayed,
  tnsCheckCheckedNormalSmall, tnsCheckCheckedGrayedSmall, tnsCheckUncheckedNormalSmall,
  tnsCheckUncheckedGrayedSmall, tnsCheckMixedNormalSmall, tnsCheckMixedGrayedSmall, tnsRadioCheckedNormalSmall,
  tnsRadioCheckedGrayedSmall, tnsRadioUncheckedNormalSmall, tnsRadioUncheckedGrayedSmall
};

}  // namespace tavex
