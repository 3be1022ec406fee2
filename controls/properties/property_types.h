/*
 * Defines the plain enumerations and the small range structure that property kinds exchange with
 * their editors and selectors. Nothing here has behaviour, but several enumerations are laid out
 * so that a value can be computed from its position, so the order of their members matters.
 */
#pragma once
// Value types of the property kinds that the editors and selectors share.

#include <cstdint>

namespace tavex {

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A three by three grid stored from the bottom row up, each row running right, centre, left;
// ptpCenter is therefore 4, the middle value.
enum TPointTextPlacement : uint8_t {
  ptpRightBottom, ptpBottom, ptpLeftBottom, ptpRight, ptpCenter, ptpLeft, ptpRightTop, ptpTop, ptpLeftTop
};
// Three groups of four, each in the order copy, left, centre, right. ltpCenterRight is 7: 7 / 4 =
// 1 is the centre group and 7 % 4 = 3 is right.
enum TLineTextPlacement : uint8_t {
  ltpTopCopy, ltpTopLeft, ltpTopCenter, ltpTopRight, ltpCenterCopy, ltpCenterLeft, ltpCenterCenter, ltpCenterRight,
  ltpBottomCopy, ltpBottomLeft, ltpBottomCenter, ltpBottomRight
};
// Placement values of a merged row whose objects differ.
constexpr uint8_t UndefinedPlacement = 255;

enum TLineStyle : uint8_t {
  lsClear, lsDash, lsDot, lsDashDot, lsDashDotDot, lsSolid1, lsSolid2, lsSolid3, lsSolid4, lsSolid5, lsSolid6,
  lsSolid7, lsSolid8, lsSolid9, lsSolid10
};
// One more than the last style, lsSolid10, which is 14; it has to follow any change to TLineStyle.
constexpr int32_t LineStyleCount = 15;

enum TTextLocation : uint8_t { tlAuto, tlLeftUp, tlRightUp, tlCenterUp, tlLeftDown, tlRightDown, tlCenterDown };
using TPatternStyle = uint8_t;  // 0..65, the brush selector's pattern index

// Each srCtrl value is the matching srSimple value plus 6, for example srSimple10 is 2 and
// srCtrl10 is 8.
enum TScaleRow {
  srCustom, srSimple1, srSimple10, srSimple100, srSimple1000, srSimple10000, srSimple100000, srCtrl1, srCtrl10,
  srCtrl100, srCtrl1000, srCtrl10000, srCtrl100000
};
struct TScaleRange {
  double MinScale = 0;
  double MaxScale = 0;
};

enum TDateTimeStyle { dtDateTime, dtTime, dtDate };
enum TTimeViewStyle { dtHourMin, dtHourMinSec, dtHourMinSecMil };

enum TAngleOrigin { aoTopCW, aoRightCCW };
enum TAngleRange {
  arUnlimited, ar0_90, ar0_180, ar0_360, ar30_30, ar45_45, ar60_60, ar90_90, ar45_90, ar180_180, ar89_89, ar1_270,
  ar1_179
};
enum TAnglePrecision { apDegreesMinutesSeconds, apDegreesMinutes, apDegrees };

enum TFilenameStyle { fnsOpen, fnsOpenPicture, fnsSave, fnsSavePicture };
// Options of the file dialog, one bit per option.
using TOpenOptions = uint32_t;
// The underlying type is uint32_t, so joining options with | gives a value that fits TOpenOptions
// without a cast.
enum TOpenOption : uint32_t {
  ofReadOnly = 1u << 0, ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2, ofNoChangeDir = 1u << 3,
  ofShowHelp = 1u << 4, ofNoValidate = 1u << 5, ofAllowMultiSelect = 1u << 6, ofExtensionDifferent = 1u << 7,
  ofPathMustExist = 1u << 8, ofFileMustExist = 1u << 9, ofCreatePrompt = 1u << 10, ofShareAware = 1u << 11,
  ofNoReadOnlyReturn = 1u << 12, ofNoTestFileCreate = 1u << 13, ofNoNetworkButton = 1u << 14,
  ofNoLongNames = 1u << 15, ofOldStyleDialog = 1u << 16, ofNoDereferenceLinks = 1u << 17,
  ofEnableIncludeNotify = 1u << 18, ofEnableSizing = 1u << 19, ofDontAddToRecent = 1u << 20,
  ofForceShowHidden = 1u << 21
};

}  // namespace tavex
