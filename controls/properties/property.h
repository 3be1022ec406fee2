#pragma once
// TProperty: one row of a property list. The object that fills the list
// picks the row's four ids, caption and display settings; the concrete kinds
// (text, numbers, combos, points, colours ...) derive from it and override
// its virtual operations. No widgets here: the inspector paints the rows and
// creates their editors.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <Qt>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "controls/properties/actions.h"
#include "controls/properties/draw_types.h"
#include "controls/properties/font_styles.h"
#include "controls/properties/property_ids.h"
#include "core/colours/colours.h"

class QPainter;
class QWidget;

namespace tavex {

class TProperty;
class TProperties;
class TRootProperties;
// The tree node of a row; defined by the inspector, opaque to the model.
class TPropertyNode;

// The class reference of the rows: its name, base and virtual constructor.
struct TPropertyClassInfo {
  const char* Name;
  const TPropertyClassInfo* Parent;
  TProperty* (*Create)(TProperties* Owner);  // nil for abstract kinds
  bool InheritsFrom(const TPropertyClassInfo* Other) const {
    for (auto* c = this; c; c = c->Parent)
      if (c == Other) return true;
    return false;
  }
};
using TPropertyClass = const TPropertyClassInfo*;

// Inside every kind's class: its class reference and the virtual ClassType.
#define TAVEX_PROPERTY_CLASS_INFO(Name, Base, Creator)                                        \
 public:                                                                                      \
  static ::tavex::TPropertyClass StaticClass() {                                              \
    static const ::tavex::TPropertyClassInfo info{#Name, Base::StaticClass(), Creator};       \
    return &info;                                                                             \
  }                                                                                           \
  ::tavex::TPropertyClass ClassType() const override { return StaticClass(); }
#define TAVEX_PROPERTY_CLASS(Name, Base) \
  TAVEX_PROPERTY_CLASS_INFO(Name, Base, [](::tavex::TProperties* o) -> ::tavex::TProperty* { return new Name(o); })
#define TAVEX_PROPERTY_ABSTRACT_CLASS(Name, Base) TAVEX_PROPERTY_CLASS_INFO(Name, Base, nullptr)

enum TPropertyState { psNormal, psReadOnly, psDisabled, psDisabledValue };
enum TPropertyExpanding {
  peExpandedDefault, peCollapsedDefault, peExpanded, peCollapsed, peExpandedLocal, peCollapsedLocal
};
enum TPropertyLabelStyle {
  plsNormal, plsMain, plsMainSelected, plsMain2, plsMain2Bold, plsMain2Selected, plsMain2BoldSelected, plsMain3,
  plsMain3Selected, plsMain4, plsMain4Selected, plsInvalid, plsInvalidSelected, plsNotRecommended,
  plsNotRecommendedSelected
};
enum TPropertyMouseHitTest { phtOnLabel, phtOnRight, phtOnIcon, phtOnStateIcon };

// The label style colours (0x00BBGGRR) and whether the style makes the caption bold.
TColor PropertyLabelStyleColor(TPropertyLabelStyle Style);
bool PropertyLabelStyleBold(TPropertyLabelStyle Style);

using TPropertyExpandedEvent = std::function<void(TProperty* Prop, bool Expanded)>;
using TPropertyExpandEvent = std::function<void(TProperty* Prop, const ComPtr<IContainer>& Container)>;
using TPropertyNamePaintEvent =
    std::function<void(TProperty* Prop, QPainter* Canvas, const QRect& Rect, TCustomDrawState State)>;
using TPropertyMouseEvent = std::function<void(TProperty* Prop, TPropertyMouseHitTest HitTest, bool MouseDown,
                                               Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int32_t X,
                                               int32_t Y)>;
using TPropertyGetCursorEvent =
    std::function<void(TProperty* Prop, TPropertyMouseHitTest HitTest, int32_t X, int32_t Y, int32_t& Cursor)>;
using TPropertyNameEditedEvent = std::function<void(TProperty* Prop, const QString& PropertyName)>;

// What TProperty::Changed hands the tree instead of a row pointer: the ids
// from the top-level row down to the changed row, and the root list's
// generation. The tree finds the row again when the message arrives and
// drops the notice when a row of the list was freed meanwhile.
struct TPropertyChangeNotice {
  QList<TPropertyIds> Path;
  uint32_t Generation = 0;
  bool StateClicked = false;
};

// True when both handlers are empty or both run the same code.
template <class F>
bool SameHandlerCode(const std::function<F>& A, const std::function<F>& B) {
  if (!A || !B) return !A && !B;
  return A.target_type() == B.target_type();
}

class TProperty {
 public:
  explicit TProperty(TProperties* AParent);
  virtual ~TProperty();
  // Owners refill lists of thousands of rows on every edit: freed rows are
  // kept by size (per thread) for the next ones, so a refill neither walks
  // the heap's bins nor hands pages back only to fault them in again.
  static void* operator new(size_t Size);
  static void operator delete(void* Block, size_t Size) noexcept;
  TProperty(const TProperty&) = delete;
  TProperty& operator=(const TProperty&) = delete;

  static TPropertyClass StaticClass();
  virtual TPropertyClass ClassType() const { return StaticClass(); }
  bool InheritsFrom(TPropertyClass Class) const { return ClassType()->InheritsFrom(Class); }

  // --- virtual operations of the inspector; painting is done by the tree's painter ---
  virtual bool HasItemImage(const QRect& Rect, int32_t Index);
  virtual int32_t GetItemImageWidth();
  virtual void DrawItemImage(int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect);
  virtual void DrawItemText(const QStringList& Items, int32_t Index, bool Transparent, const QRect& Rect,
                            QPainter* Canvas);
  virtual bool HasValueArea() { return true; }
  virtual void GetDrawOptions(TTreeDrawOptions& Options) { (void)Options; }
  virtual void AdjustFocusRect(QPainter* Canvas, QRect& FocusRect);
  virtual bool DrawsSelectedValue() { return false; }
  virtual void DrawValueCell(QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                             TCustomDrawState State);
  virtual void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State);
  virtual void ValueClick(int32_t MouseDownX, int32_t MouseUpX) {
    (void)MouseDownX;
    (void)MouseUpX;
  }
  // Key is a Qt key code; set it to 0 when used.
  virtual void ValueKeyDown(int32_t& Key, Qt::KeyboardModifiers Shift) {
    (void)Key;
    (void)Shift;
  }
  // The kinds' editors come from the widget side (TPropertyWidgets); the row
  // keeps the one it shows in Editor, which clears itself when it goes.
  virtual void ShowEditor(QWidget* Parent, const QRect& Rect, bool Focus);
  virtual void HideEditor();
  QObject* Editor() const { return FEditor.data(); }
  void SetEditor(QObject* Value) { FEditor = Value; }
  virtual bool Compound(TProperty* Source);
  virtual void GetRowNumberRange(int32_t& MinRowNumber, int32_t& MaxRowNumber);
  virtual void Assign(const TProperty* Source);
  virtual QString AsString() const { return QString(); }
  virtual int32_t AsInteger() const;
  virtual double AsDouble() const;
  virtual bool AsBoolean() const;

  // --- actions ---
  TPropertyButton* AddButton(const QString& Caption, TButtonClickEvent OnClick, bool Enabled = true,
                             const TPropertyButtonClass& ButtonClass = nullptr);
  TPropertyButton* AddButton(int32_t ImageIndex, TButtonClickEvent OnClick, bool Enabled = true,
                             const TPropertyButtonClass& ButtonClass = nullptr);
  TPropertyButton* AddButton(const QString& Caption, int32_t ImageIndex, TButtonClickEvent OnClick,
                             bool Enabled = true, const TPropertyButtonClass& ButtonClass = nullptr);
  TPropertyMenu* AddMenu(bool Enabled = true);
  TPropertyIcon* AddIcon(int32_t ImageIndex, const QString& Hint);
  int32_t ActionCount() const { return int32_t(FActions.size()); }
  // Raises "Недопустимый номер кнопки в свойстве" out of range.
  TPropertyAction* GetAction(int32_t Index) const;
  void ClearActions() { FActions.clear(); }

  void ApplyStyle(TPropertyLabelStyle Style);
  // Repaints the row's node, when it has one.
  void Invalidate();
  // Makes this row the tree's current row, when the list is shown in a tree.
  void Select();
  void ResetCollapsed();
  // Reports an edit by the user to the list's tree (asynchronously there).
  void Changed(bool StateClicked);
  TPropertyChangeNotice ChangeNotice(bool StateClicked) const;

  void SetExpanding(TPropertyExpanding AExpanding, const TPropertyExpandEvent& ExpandHandler = nullptr,
                    const ComPtr<IContainer>& Container = nullptr);
  void SetExpandedDefault(bool Flag, const TPropertyExpandEvent& ExpandHandler = nullptr,
                          const ComPtr<IContainer>& Container = nullptr);
  void SetExpanded(bool Flag, const TPropertyExpandEvent& ExpandHandler, const ComPtr<IContainer>& Container);
  void SetExpandedLocal(bool Flag, const TPropertyExpandEvent& ExpandHandler = nullptr,
                        const ComPtr<IContainer>& Container = nullptr);

  // --- painting helpers of the kinds and the tree; defined with the inspector's painter ---
  void DrawComboItem(const QStringList& Items, int32_t Index, bool Transparent, TOwnerDrawState State,
                     const QRect& Rect, QPainter* Canvas);
  void DrawValueText(const QString& Text, QPainter* Canvas, const QRect& Rect, TCustomDrawState State);
  int32_t GetActionsWidth(QPainter* Canvas, QWidget* Tree);
  void DrawActions(QPainter* Canvas, QRect& Rect, QWidget* Tree, bool NotPressedElsewhere, int32_t PressedIndex,
                   int32_t MouseX, TCustomDrawState State);

  // Separator items end in #1 (a line follows them in a drop-down list).
  static bool IsSeparatorItem(const QStringList& Items, int32_t Index);
  static bool SameIds(const TProperty* A, const TProperty* B);

  // --- properties ---
  TPropertyNode* Node() const { return FNode; }
  void SetNode(TPropertyNode* Value) { FNode = Value; }
  const QString& Hint() const { return FHint; }
  void SetHint(const QString& Value) { FHint = Value; }
  const QString& Name() const { return FName; }
  void SetName(const QString& Value);
  uint8_t NameOffset() const { return FNameOffset; }
  void SetNameOffset(uint8_t Value) { FNameOffset = Value; }
  const QString& InfoExtra() const { return FInfoExtra; }
  void SetInfoExtra(const QString& Value) { FInfoExtra = Value; }
  const QString& EditExtra() const { return FEditExtra; }
  void SetEditExtra(const QString& Value) { FEditExtra = Value; }
  QString HelpSignature() const { return FHelpSignature.isEmpty() ? FName : FHelpSignature; }
  void SetHelpSignature(const QString& Value);
  int32_t ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int32_t Value);
  int32_t StateIndex() const { return FStateIndex; }
  void SetStateIndex(int32_t Value);
  TPropertyIds Ids() const { return FIds; }
  int32_t Id() const { return FIds.Id; }
  int32_t Id2() const { return FIds.Id2; }
  int32_t Id3() const { return FIds.Id3; }
  int32_t Id4() const { return FIds.Id4; }
  void SetIds(const TPropertyIds& Value);
  void SetId(int32_t Value) { SetIds({Value, FIds.Id2, FIds.Id3, FIds.Id4}); }
  void SetId2(int32_t Value) { SetIds({FIds.Id, Value, FIds.Id3, FIds.Id4}); }
  void SetId3(int32_t Value) { SetIds({FIds.Id, FIds.Id2, Value, FIds.Id4}); }
  void SetId4(int32_t Value) { SetIds({FIds.Id, FIds.Id2, FIds.Id3, Value}); }
  int32_t AdjustPoint() const { return FAdjustPoint; }
  void SetAdjustPoint(int32_t Value) { FAdjustPoint = Value; }
  TPropertyState State() const { return FState; }
  void SetState(TPropertyState Value) { FState = Value; }
  bool ReadOnly() const { return FState != psNormal; }
  void SetReadOnly(bool Value) { FState = Value ? psReadOnly : psNormal; }
  bool Disabled() const { return FState == psDisabled; }
  void SetDisabled(bool Value) { FState = Value ? psDisabled : psNormal; }
  bool DisabledElseReadOnly() const { return Disabled(); }
  void SetDisabledElseReadOnly(bool Value) { FState = Value ? psDisabled : psReadOnly; }
  int32_t RowNumber() const { return FRowNumber; }
  void SetRowNumber(int32_t Value);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TFontStyles NameStyle() const { return FNameStyle; }
  void SetNameStyle(TFontStyles Value);
  // Position in the owner list, -1 without owner.
  int32_t Index() const;
  TProperties* SubProperties();
  bool HasSubProperties() const;
  TProperties* SubPropertiesOrNull() const { return FSubProperties.get(); }
  TPropertyExpanding Expanding() const { return FExpanding; }
  void SetExpandingMode(TPropertyExpanding Value) { FExpanding = Value; }
  bool ExpandedDefault() const { return FDisableCollapse || FExpanding == peExpandedDefault; }
  void SetExpandedDefaultMode(bool Value) {
    FExpanding = (!FDisableCollapse && !Value) ? peCollapsedDefault : peExpandedDefault;
  }
  bool Expanded() const;
  void SetExpandedMode(bool Value) { FExpanding = (!FDisableCollapse && !Value) ? peCollapsed : peExpanded; }
  bool ExpandedLocal() const { return FDisableCollapse || FExpanding == peExpandedLocal; }
  void SetExpandedLocalMode(bool Value) {
    FExpanding = (!FDisableCollapse && !Value) ? peCollapsedLocal : peExpandedLocal;
  }
  bool DisableCollapse() const { return FDisableCollapse; }
  void SetDisableCollapse(bool Value);
  bool NoGridLines() const { return FNoGridLines; }
  void SetNoGridLines(bool Value);
  bool ShortBackground() const { return FShortBackground; }
  void SetShortBackground(bool Value) { FShortBackground = Value; }
  TProperties* Owner() const { return FOwner; }
  // The owner list's owner row, or nil.
  TProperty* Parent() const;
  // The root list of the hierarchy, when it is a TRootProperties.
  TRootProperties* Root() const;

  TPropertyExpandEvent OnExpand;
  TPropertyExpandedEvent OnExpanded;
  TPropertyMouseEvent OnMouse;
  TPropertyGetCursorEvent OnGetCursor;
  TPropertyNamePaintEvent OnNamePaint;
  TPropertyNameEditedEvent OnNameEdited;

 protected:
  // Asks the list's tree to repaint the row (the setters of the kinds call it).
  void ValueChanged() { Invalidate(); }

 private:
  friend class TProperties;
  TPropertyNode* FNode = nullptr;
  TProperties* FOwner;
  QString FHint;
  QString FName;
  uint8_t FNameOffset = 0;
  QString FEditExtra;
  QString FInfoExtra;
  QString FHelpSignature;
  int32_t FImageIndex = -1;
  int32_t FStateIndex = -1;
  TPropertyIds FIds;
  int32_t FAdjustPoint = -1;
  int32_t FRowNumber = 1;
  std::vector<std::unique_ptr<TPropertyAction>> FActions;
  std::unique_ptr<TProperties> FSubProperties;
  TPropertyState FState = psNormal;
  TPropertyExpanding FExpanding = peExpandedDefault;
  bool FDisableCollapse = false;
  bool FNoGridLines = false;
  bool FShortBackground = true;
  TFontStyles FNameStyle = 0;
  TColor FBackColor = clDefault;
  // Position in the owner list as last indexed (see TProperties).
  int32_t FListIndex = -1;
  // The next row of the owner list with the same ids (its index's chain).
  TProperty* FNextSameIds = nullptr;
  QPointer<QObject> FEditor;
};

// What the widget side (the inspector) lends the widget-free kinds: their
// in-place editors and the value cells drawn with the control library.
class TPropertyWidgets {
 public:
  virtual ~TPropertyWidgets() = default;
  // Makes (or reloads) and places Row's editor; kinds without one are left alone.
  virtual void ShowEditor(TProperty* Row, QWidget* Parent, const QRect& Rect, bool Focus) = 0;
  // Hides Row's editor, parts it from the row and frees it.
  virtual void HideEditor(TProperty* Row) = 0;
  // Paints Row's value cell; false leaves it to the kind's own painting.
  virtual bool DrawValueCell(TProperty* Row, QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                             TCustomDrawState State) = 0;
  // Paints the picture of a drop-down item of Row (the small images).
  virtual void DrawItemImage(TProperty* Row, int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) {
    (void)Row, (void)Index, (void)Canvas, (void)Enabled, (void)Rect;
  }
};
void SetPropertyWidgets(TPropertyWidgets* Widgets);
TPropertyWidgets* PropertyWidgets();

// A caption-only row: headings and groups.
class TPropertyLabel : public TProperty {
  TAVEX_PROPERTY_CLASS(TPropertyLabel, TProperty)
 public:
  using TProperty::TProperty;
  bool HasValueArea() override { return false; }
  void DrawValue(QPainter* Canvas, const QRect& Rect, TCustomDrawState State) override;
};

}  // namespace tavex
