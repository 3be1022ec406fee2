#pragma once
// Labels that show a caption in the formatted-text mark-up. TTextLabel may be
// transparent (its default); TStaticLabel always fills its background. Both
// size themselves to the caption (AutoSize) or, when the caption does not
// fit, show it whole as their hint (AutoHint).

#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/colours/colours.h"
#include "core/formatted/formatted_text.h"

namespace tavex {

class TCustomTextLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TCustomTextLabel(QWidget* Parent = nullptr);
  ~TCustomTextLabel() override;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool AutoHint() const { return FAutoHint; }
  void SetAutoHint(bool Value);
  TTextLabelStyle Style() const { return FStyle; }
  void SetStyle(TTextLabelStyle Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  QWidget* FocusControl() const { return FFocusControl; }
  void SetFocusControl(QWidget* Value) { FFocusControl = Value; }
  int TopIndexOffset() const { return FTopIndexOffset; }
  void SetTopIndexOffset(int Value);
  int BottomIndexOffset() const { return FBottomIndexOffset; }
  void SetBottomIndexOffset(int Value);
  // Background colour (the label's own, not the text colour, which is the
  // palette's window text).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

  std::function<void(QObject* Sender)> OnMouseEnter;
  std::function<void(QObject* Sender)> OnMouseLeave;

  // Measures the caption again and applies AutoSize and AutoHint.
  void AdjustBounds();

 protected:
  virtual bool IsTransparent() const = 0;
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void UpdateShortcut();
  void FocusTarget();

  QString FCaption;
  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  bool FAutoHint = true;
  TTextLabelStyle FStyle = tlsFormattedEndEllipsis;
  bool FShowAccelChar = true;
  QPointer<QWidget> FFocusControl;
  int FTopIndexOffset = 2;
  int FBottomIndexOffset = 2;
  TColor FColor = clBtnFace;
  int FShortcutId = 0;
  bool FAdjusting = false;
};

class TTextLabel : public TCustomTextLabel {
  Q_OBJECT

 public:
  explicit TTextLabel(QWidget* Parent = nullptr);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);

 protected:
  bool IsTransparent() const override { return FTransparent; }

 private:
  bool FTransparent = true;
};

class TStaticLabel : public TCustomTextLabel {
  Q_OBJECT

 public:
  explicit TStaticLabel(QWidget* Parent = nullptr);

 protected:
  bool IsTransparent() const override { return false; }
};

}  // namespace tavex
