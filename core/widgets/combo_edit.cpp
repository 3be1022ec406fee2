#include "core/widgets/combo_edit.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>
#include <typeinfo>

namespace tavex {

const QString DefaultNoneText = QStringLiteral("(нет)");

TColor EnabledBackgroundColor(bool Enabled) { return Enabled ? clWindow : clBtnFace; }
TColor EnabledTextColor(bool Enabled) { return Enabled ? clWindowText : clGrayText; }

namespace {

void SetEnabledPalette(QWidget* w) {
  QPalette pal = w->palette();
  const bool enabled = w->isEnabled();
  const QColor back = ToQColor(EnabledBackgroundColor(enabled));
  const QColor text = ToQColor(EnabledTextColor(enabled));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    pal.setColor(g, QPalette::Base, back);
    pal.setColor(g, QPalette::Button, back);
    pal.setColor(g, QPalette::Text, text);
    pal.setColor(g, QPalette::ButtonText, text);
    pal.setColor(g, QPalette::PlaceholderText, ToQColor(clGrayText));
  }
  w->setPalette(pal);
}

}  // namespace

TCustomComboEdit::TCustomComboEdit(QWidget* Parent) : QComboBox(Parent), FNoneText(DefaultNoneText) {
  setEditable(true);
  SetupEditor();
  ApplyEnabledColors();
  // Any change of the text or of the chosen item ends the none state.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    EndNone();
    if (FAutoHint) UpdateHint();
  });
  connect(this, &QComboBox::editTextChanged, this, [this] {
    EndNone();
    if (FAutoHint) UpdateHint();
  });
}

void TCustomComboEdit::SetupEditor() {
  if (QLineEdit* edit = lineEdit()) edit->setPlaceholderText(FNone ? FNoneText : QString());
}

void TCustomComboEdit::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  const QString text = currentText();
  setEditable(Value == csDropDown || Value == csSimple);
  if (isEditable()) setEditText(text);
  SetupEditor();
  update();
}

void TCustomComboEdit::SetAutoDroppedWidth(bool Value) {
  FAutoDroppedWidth = Value;
  if (Value) FDroppedWidth = 0;
}

void TCustomComboEdit::SetDroppedWidth(int Value) {
  FDroppedWidth = qMax(0, Value);
  if (FDroppedWidth > 0) FAutoDroppedWidth = false;
}

void TCustomComboEdit::SetAutoHint(bool Value) {
  if (FAutoHint == Value) return;
  FAutoHint = Value;
  if (Value)
    UpdateHint();
  else
    setToolTip(QString());
}

void TCustomComboEdit::SetAutoHintFormat(const QString& Value) {
  FAutoHintFormat = Value;
  if (FAutoHint) UpdateHint();
}

void TCustomComboEdit::SetAutoHintSimple(const QString& Value) {
  FAutoHintSimple = Value;
  if (FAutoHint) UpdateHint();
}

bool TCustomComboEdit::None() {
  if (FNone && currentIndex() >= 0) FNone = false;
  return FNone;
}

void TCustomComboEdit::SetNone(bool Value) {
  if (Value) {
    FSettingNone = true;
    setCurrentIndex(-1);
    if (isEditable()) setEditText(QString());
    FSettingNone = false;
  }
  FNone = Value;
  SetupEditor();
  update();
}

void TCustomComboEdit::SetNoneText(const QString& Value) {
  FNoneText = Value;
  SetupEditor();
  update();
}

void TCustomComboEdit::EndNone() {
  if (FSettingNone || !FNone) return;
  FNone = false;
  SetupEditor();
  update();
}

int TCustomComboEdit::AdjustDropDown() {
  int width = FDroppedWidth;
  if (FAutoDroppedWidth && (FStyle == csDropDown || FStyle == csDropDownList)) {
    const QFontMetrics fm(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i) widest = qMax(widest, fm.horizontalAdvance(itemText(i)));
    width = widest + 7;
    if (count() > maxVisibleItems()) width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  }
  if (width < 5) width = this->width();
  FLastDroppedWidth = width;
  return width;
}

void TCustomComboEdit::showPopup() {
  view()->setMinimumWidth(AdjustDropDown());
  QComboBox::showPopup();
}

void TCustomComboEdit::UpdateHint() {
  if (!FAutoHint) return;
  QString hint;
  const bool listStyle = FStyle == csDropDown || FStyle == csDropDownList;
  QString s = currentText();
  if (s.isEmpty() && currentIndex() >= 0) s = itemText(currentIndex());
  if (!isEnabled() || !listStyle || s.isEmpty()) {
    hint = FAutoHintSimple;
  } else {
    const int room = width() + (FStyle == csDropDown ? 1 : 0) -
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 7;
    if (room >= QFontMetrics(font()).horizontalAdvance(s))
      hint = FAutoHintSimple;
    else if (!FAutoHintFormat.isEmpty())
      hint = QString(FAutoHintFormat).replace(QLatin1String("%s"), s);
    else if (!FAutoHintSimple.isEmpty())
      hint = FAutoHintSimple + QStringLiteral("\r(") + s + QStringLiteral(")");
    else
      hint = s;
  }
  if (hint != toolTip()) {
    QToolTip::hideText();
    setToolTip(hint);
  }
}

void TCustomComboEdit::ApplyEnabledColors() {
  SetEnabledPalette(this);
  if (QLineEdit* edit = lineEdit()) {
    SetEnabledPalette(edit);
    edit->deselect();
  }
}

void TCustomComboEdit::paintEvent(QPaintEvent* e) {
  QComboBox::paintEvent(e);
  // The drop-down list style shows the placeholder itself; the editable
  // style shows it as the inner edit's placeholder.
  if (!FNone || isEditable() || currentIndex() >= 0) return;
  QPainter p(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const QRect area = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  p.setFont(font());
  p.setPen(ToQColor(clGrayText));
  p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FNoneText);
}

void TCustomComboEdit::changeEvent(QEvent* e) {
  QComboBox::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) {
    ApplyEnabledColors();
    if (FAutoHint) UpdateHint();
  } else if (e->type() == QEvent::FontChange && FAutoHint) {
    UpdateHint();
  }
}

void TCustomComboEdit::resizeEvent(QResizeEvent* e) {
  QComboBox::resizeEvent(e);
  if (FAutoHint) UpdateHint();
}

void TCustomComboEdit::focusInEvent(QFocusEvent* e) {
  QComboBox::focusInEvent(e);
  update();
}

void TCustomComboEdit::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  update();
}

TComboEditEx::TComboEditEx(QWidget* Parent) : QComboBox(Parent) { SetEnabledPalette(this); }

void TComboEditEx::changeEvent(QEvent* e) {
  QComboBox::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) SetEnabledPalette(this);
}

TAutoSizeComboBox::TAutoSizeComboBox(QWidget* Parent) : QComboBox(Parent) { setEditable(false); }

void TAutoSizeComboBox::SetNoneText(const QString& Value) {
  FNoneText = Value;
  RebuildList();
}

void TAutoSizeComboBox::RebuildList() {
  if (FNoRebuild || typeid(*this) == typeid(TAutoSizeComboBox)) return;
  const QString text = currentText();
  {
    const QSignalBlocker blocker(this);
    clear();
    FillList();
    if (!FNoneText.isEmpty()) insertItem(0, FNoneText);
  }
  if (isEditable()) setEditText(text);
}

}  // namespace tavex
