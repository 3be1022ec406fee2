/*
 * Two families of widgets meet here. Panels derive from TGroupPanel, whose paint routine asks
 * virtual methods for the caption's place and for any late layout. Button controls derive from
 * TCustomAutoButtonControl, which sizes itself around a Qt button handed over by the derived
 * constructor. TCheckPanel combines them by owning a TAutoCheckBox and passing caption, style and
 * state on to it. Clicks are reported through std::function callbacks, not through signals.
 */
#pragma once
// Small containers and buttons of the forms: a group panel with a formatted
// caption and its own frame, a check panel whose caption is a check box,
// check boxes and radio buttons that paint their formatted caption and size
// themselves to it, and a box showing one picture of an image list.

#include <QCheckBox>
#include <QRadioButton>
#include <QWidget>
#include <functional>

#include "controls/properties/property_types.h"
#include "core/formatted/formatted_text.h"

namespace tavex {

namespace ui {
class TImageList;
}

using TPanelClickEvent = std::function<void(QObject* Sender)>;

// Base panel: a derived class can move the caption through CaptionRect, and the frame follows,
// since FrameRect is computed from it unless a top margin is set.
class TGroupPanel : public QWidget {
 public:
  explicit TGroupPanel(QWidget* Parent = nullptr);

  QString Caption() const { return FCaption; }
  virtual void SetCaption(const QString& Value);
  TTextLabelStyle Style() const { return FStyle; }
  virtual void SetStyle(TTextLabelStyle Value);
  int TopIndexOffset() const { return FTopIndexOffset; }
  void SetTopIndexOffset(int Value) { FTopIndexOffset = Value; }
  int BottomIndexOffset() const { return FBottomIndexOffset; }
  void SetBottomIndexOffset(int Value) { FBottomIndexOffset = Value; }
  int TopMargin() const { return FTopMargin; }
  // Where the caption is drawn and where the frame runs.
  virtual QRect CaptionRect() const;
  QRect FrameRect() const;

 protected:
  void paintEvent(QPaintEvent* E) override;
  void changeEvent(QEvent* E) override;
  // Called first in paintEvent, before the caption and frame rectangles are read, so an override
  // may still change the layout.
  virtual void BeforePaint() {}

  // Height of the frame's top line when positive; 0 means it is derived from the middle of the
  // caption.
  int FTopMargin = 0;
  // The look used at the last layout; TCheckPanel compares it before painting.
  bool FLastThemes = false;
  TTextLabelStyle FStyle = tlsFormattedEndEllipsis;
  int FTopIndexOffset = 2;
  int FBottomIndexOffset = 2;

 private:
  // Private and written only by the base SetCaption, so it stays empty in a TCheckPanel.
  QString FCaption;
};

// Abstract base of the check box and the radio button. It is usable only after Init has supplied
// the inner button, as most accessors go straight to it.
class TCustomAutoButtonControl : public QWidget {
 public:
  explicit TCustomAutoButtonControl(QWidget* Parent = nullptr);

  QString Caption() const { return FCaption; }
  QString Text() const { return FCaption; }
  void SetCaption(const QString& Value);
  TTextLabelStyle Style() const { return FStyle; }
  void SetStyle(TTextLabelStyle Value);
  int TopIndexOffset() const { return FTopIndexOffset; }
  void SetTopIndexOffset(int Value) { FTopIndexOffset = Value; }
  int BottomIndexOffset() const { return FBottomIndexOffset; }
  void SetBottomIndexOffset(int Value) { FBottomIndexOffset = Value; }
  bool HeaderMode() const { return FHeaderMode; }
  void SetHeaderMode(bool Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  int DeltaWidth() const { return FDeltaWidth; }
  void SetDeltaWidth(int Value);
  // True for a grayed box as well, since Qt counts the partial state as checked; GetState tells
  // the two apart.
  bool Checked() const { return FCheckBox->isChecked(); }
  virtual void SetChecked(bool Value);
  virtual TCheckBoxState GetState() const { return Checked() ? cbChecked : cbUnchecked; }
  bool TabStop() const { return FCheckBox->focusPolicy() != Qt::NoFocus; }
  // The tab stop belongs to the inner button; the outer control takes no focus policy of its own.
  void SetTabStop(bool Value) { FCheckBox->setFocusPolicy(Value ? Qt::StrongFocus : Qt::NoFocus); }
  // The control or its inner button has the focus.
  bool Focused() const { return hasFocus() || FCheckBox->hasFocus(); }
  QAbstractButton* Button() const { return FCheckBox; }
  // Left edge of the caption.
  int TextOffset() const;
  // The rectangle of the caption as painted, and the focus frame around it.
  QRect TextRect() const;
  QRect FocusRect() const;
  // Clicks of the inner button (Sender = this control).
  void SetOnClick(TPanelClickEvent Value) { FOnClick = std::move(Value); }
  // Public because TCheckPanel calls it after changing the font. Does nothing before Init or while
  // any control is being sized.
  void Resize();

 protected:
  void Init(QAbstractButton* Button);
  void paintEvent(QPaintEvent* E) override;
  void mousePressEvent(QMouseEvent* E) override;
  void changeEvent(QEvent* E) override;
  void resizeEvent(QResizeEvent* E) override;
  // What a press on the caption does: a check box moves to its next state, a radio button only
  // ever becomes checked.
  virtual void PressInner() = 0;
  void RaiseClick();

  // Holds a check box or a radio button, depending on the derived class. Owned through the Qt
  // parent relation.
  QAbstractButton* FCheckBox = nullptr;
  // Extra pixels added to the automatic width, only when there is a caption.
  int FDeltaWidth = 0;
  TTextLabelStyle FStyle = tlsFormattedEndEllipsis;
  bool FHeaderMode = false;
  int FTopIndexOffset = 2;
  int FBottomIndexOffset = 2;
  TPanelClickEvent FOnClick;
  // While true, the size comes from the caption and a resize from outside is undone.
  bool FAutoSize = true;
  // Mutes RaiseClick; set for the duration of SetCheckedSilently.
  bool FClicksDisabled = false;
  // The look for which Resize last computed the layout; a mismatch at paint time triggers a new
  // one.
  bool FSizedThemed = false;

 private:
  QString FCaption;
};

// Exists to repaint the outer control on focus changes, because that is where the focus frame is
// drawn.
class TInternalCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
};

class TInternalRadioButton : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  void focusInEvent(QFocusEvent* E) override;
  void focusOutEvent(QFocusEvent* E) override;
};

class TAutoCheckBox : public TCustomAutoButtonControl {
 public:
  explicit TAutoCheckBox(QWidget* Parent = nullptr);
  bool AllowGrayed() const { return Box()->isTristate(); }
  void SetAllowGrayed(bool Value) { Box()->setTristate(Value); }
  TCheckBoxState State() const { return GetState(); }
  void SetState(TCheckBoxState Value);
  TCheckBoxState GetState() const override;
  void SetChecked(bool Value) override;
  // Writes Checked without raising a click (a form being loaded).
  void SetCheckedSilently(bool Value);
  // The cast holds because the constructor passes a TInternalCheckBox to Init.
  QCheckBox* Box() const { return static_cast<QCheckBox*>(FCheckBox); }

 protected:
  void PressInner() override;
};

// Radio buttons group by direct parent: those under different parents do not affect each other,
// and only a checked one is a tab stop.
class TAutoRadioButton : public TCustomAutoButtonControl {
 public:
  explicit TAutoRadioButton(QWidget* Parent = nullptr);
  void SetChecked(bool Value) override;

 protected:
  void PressInner() override;

 private:
  void CheckedChanged(bool Checked);
};

// The check box takes the place of the caption, so its geometry decides where the frame is
// interrupted, where its top line runs and where the contents begin.
class TCheckPanel : public TGroupPanel {
 public:
  explicit TCheckPanel(QWidget* Parent = nullptr);

  TAutoCheckBox* CheckBox() const { return FCheckBox; }
  void SetCaption(const QString& Value) override;
  void SetStyle(TTextLabelStyle Value) override;
  bool Checked() const { return FCheckBox->Checked(); }
  void SetChecked(bool Value);
  TCheckBoxState State() const { return FCheckBox->State(); }
  void SetState(TCheckBoxState Value) { FCheckBox->SetState(Value); }
  bool AllowGrayed() const { return FCheckBox->AllowGrayed(); }
  void SetAllowGrayed(bool Value) { FCheckBox->SetAllowGrayed(Value); }
  int DeltaWidth() const { return FDeltaWidth; }
  void SetDeltaWidth(int Value);
  // While loading, writing Checked raises no click.
  void SetLoading(bool Value) { FLoading = Value; }
  // Called with the panel, not the inner check box, as Sender.
  TPanelClickEvent OnClick;
  QRect CaptionRect() const override;
  // The area below the check box for the panel's children.
  QRect ClientRect() const;
  // To be called after anything that changes the check box's height, because the frame position
  // and the contents margin are computed from it.
  void UpdateCheckBox();

 protected:
  void BeforePaint() override;
  void changeEvent(QEvent* E) override;

 private:
  TAutoCheckBox* FCheckBox;
  int FDeltaWidth = 0;
  bool FLoading = false;
};

// Chooses which drawing routine paints the picture.
enum TDisableDrawMode { ddmGray, ddmFade };

class TImageListBox : public QWidget {
 public:
  explicit TImageListBox(QWidget* Parent = nullptr);

  ui::TImageList* Images() const { return FImages; }
  void SetImages(ui::TImageList* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  TDisableDrawMode DisableMode() const { return FDisableMode; }
  void SetDisableMode(TDisableDrawMode Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

 protected:
  void paintEvent(QPaintEvent* E) override;
  void changeEvent(QEvent* E) override;

 private:
  void AdjustToImages();
  // Not owned: the box never deletes the list, so the list must stay alive for as long as the box
  // may paint with it.
  ui::TImageList* FImages = nullptr;
  // -1 is the lowest value SetImageIndex stores.
  int FImageIndex = 0;
  bool FCenter = true;
  TDisableDrawMode FDisableMode = ddmGray;
  bool FAutoSize = true;
};

}  // namespace tavex
