#pragma once
// Combo boxes of the framework's input fields: TComboEdit with a "none" state
// (a grey placeholder while nothing is chosen), colours that follow the
// enabled state, a drop-down list sized to its items or to a fixed width and
// a hint with the full text when it does not fit; TComboEditEx with the same
// colours; TAutoSizeComboBox, the base of combo boxes that fill their own
// list and may put a none item first.

#include <QComboBox>
#include <QString>

#include "core/colours/colours.h"

namespace tavex {

// The none placeholder of combo edits.
extern const QString DefaultNoneText;  // "(нет)"

// Background and text colours of an input field by its enabled state.
TColor EnabledBackgroundColor(bool Enabled);
TColor EnabledTextColor(bool Enabled);

class TCustomComboEdit : public QComboBox {
  Q_OBJECT

 public:
  // The toolkit's styles: drop-down (editable), drop-down list, simple and
  // the owner-drawn ones (drawn by the list's item delegate).
  enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

  explicit TCustomComboEdit(QWidget* Parent = nullptr);

  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);

  // Follows Enabled; setting it does nothing.
  TColor Color() const { return EnabledBackgroundColor(isEnabled()); }
  void SetColor(TColor) {}

  bool AutoDroppedWidth() const { return FAutoDroppedWidth; }
  void SetAutoDroppedWidth(bool Value);
  int DroppedWidth() const { return FDroppedWidth; }
  void SetDroppedWidth(int Value);

  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  QString AutoHintFormat() const { return FAutoHintFormat; }
  void SetAutoHintFormat(const QString& Value);
  QString AutoHintSimple() const { return FAutoHintSimple; }
  void SetAutoHintSimple(const QString& Value);
  // Whether the form keeps the hint: only while AutoHint is off.
  bool StoredHint() const { return !FAutoHint; }

  // Reading drops the state when an item is selected.
  bool None();
  void SetNone(bool Value);
  QString NoneText() const { return FNoneText; }
  void SetNoneText(const QString& Value);
  bool StoredNoneText() const { return FNoneText != DefaultNoneText; }

  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int Value) { setMaxVisibleItems(Value); }

  // The width the drop-down list gets when it opens (below 5: the control's).
  int AdjustDropDown();
  // The width last given to the list.
  int LastDroppedWidth() const { return FLastDroppedWidth; }

  // Computes the automatic hint now.
  void UpdateHint();

  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ApplyEnabledColors();
  void EndNone();
  void SetupEditor();

  TComboBoxStyle FStyle = csDropDown;
  int FDroppedWidth = 0;
  bool FAutoDroppedWidth = false;
  bool FAutoHint = false;
  QString FAutoHintFormat;
  QString FAutoHintSimple;
  bool FNone = false;
  bool FSettingNone = false;
  QString FNoneText;
  int FLastDroppedWidth = 0;
};

class TComboEdit : public TCustomComboEdit {
  Q_OBJECT

 public:
  explicit TComboEdit(QWidget* Parent = nullptr) : TCustomComboEdit(Parent) {}
};

// The extended (image) combo box with the enabled colours.
class TComboEditEx : public QComboBox {
  Q_OBJECT

 public:
  explicit TComboEditEx(QWidget* Parent = nullptr);

 protected:
  void changeEvent(QEvent* e) override;
};

class TAutoSizeComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TAutoSizeComboBox(QWidget* Parent = nullptr);

  QString NoneText() const { return FNoneText; }
  void SetNoneText(const QString& Value);
  bool NoRebuild() const { return FNoRebuild; }
  void SetNoRebuild(bool Value) { FNoRebuild = Value; }

  // Refills the list through FillList and puts NoneText first; nothing for a
  // plain TAutoSizeComboBox or while NoRebuild is set.
  void RebuildList();

 protected:
  // Descendants add their items here.
  virtual void FillList() {}

 private:
  QString FNoneText;
  bool FNoRebuild = false;
};

}  // namespace tavex
