/*
 * Builds a modal yes/no question whose lower panel, a list of two lines, opens and closes on
 * demand. The constructor creates three stacked parts and leaves the panel hidden; the texts are
 * put in afterwards, and that step ends in the layout step which fixes the height. The details
 * button flips one flag and runs the same layout step, so the flag alone decides the panel, the
 * height and the caption. ConfirmMoveObject runs these steps in order and narrows the modal result
 * to yes, no or cancel.
 */
#include "ui/cards/move_confirmation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/dialogs.h"

namespace tavex {

namespace {
QString DetailsShownText() { return QStringLiteral("Скрыть<<"); }
QString DetailsHiddenText() { return QStringLiteral("Подробно>>"); }
}  // namespace

TMoveObjectConfirmation::TMoveObjectConfirmation(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("MoveObjectConfirmation"));
  setWindowTitle(QStringLiteral("Подтверждение"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setSizeConstraint(QLayout::SetNoConstraint);

  FNotDetailed = new QWidget(this);
  FNotDetailed->setObjectName(QStringLiteral("pNotDetailed"));
  FNotDetailed->setFixedHeight(92);
  auto* top = new QVBoxLayout(FNotDetailed);
  FSimpleText = new QLabel(FNotDetailed);
  FSimpleText->setObjectName(QStringLiteral("lSimpleText"));
  // Plain text keeps an object name that contains markup characters from being rendered as rich
  // text.
  FSimpleText->setTextFormat(Qt::PlainText);
  FSimpleText->setWordWrap(true);
  top->addWidget(FSimpleText);
  layout->addWidget(FNotDetailed);

  FButtons = new QWidget(this);
  auto* row = new QHBoxLayout(FButtons);
  row->setContentsMargins(8, 0, 8, 0);
  FYes = new QPushButton(QStringLiteral("Да"), FButtons);
  FYes->setObjectName(QStringLiteral("bYes"));
  FNo = new QPushButton(QStringLiteral("Нет"), FButtons);
  FNo->setObjectName(QStringLiteral("bNo"));
  FDetails = new QPushButton(DetailsHiddenText(), FButtons);
  FDetails->setObjectName(QStringLiteral("bDetails"));
  row->addWidget(FYes);
  row->addWidget(FNo);
  row->addStretch();
  row->addWidget(FDetails);
  FButtons->setFixedHeight(FYes->sizeHint().height() + 8);
  layout->addWidget(FButtons);

  FDetailedPanel = new QWidget(this);
  FDetailedPanel->setObjectName(QStringLiteral("pDetailed"));
  FDetailedPanel->setFixedHeight(108);
  auto* bottom = new QVBoxLayout(FDetailedPanel);
  bottom->setContentsMargins(0, 0, 0, 0);
  FList = new QListWidget(FDetailedPanel);
  FList->setObjectName(QStringLiteral("ListBox1"));
  FList->setSelectionMode(QAbstractItemView::MultiSelection);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  bottom->addWidget(FList);
  layout->addWidget(FDetailedPanel);
  FDetailedPanel->hide();

  QObject::connect(FYes, &QPushButton::clicked, this, [this] { done(ui::mrYes); });
  QObject::connect(FNo, &QPushButton::clicked, this, [this] { done(ui::mrNo); });
  QObject::connect(FDetails, &QPushButton::clicked, this, [this] { bDetailsClick(); });
  setMinimumWidth(360);
}

void TMoveObjectConfirmation::SetTexts(const QString& Text, const QString& Line1, const QString& Line2) {
  FSimpleText->setText(Text);
  // Without the clear, a second call would append its two lines below the old ones.
  FList->clear();
  FList->addItem(Line1);
  FList->addItem(Line2);
  // The list scrolls horizontally to the end of the longest path by itself.
  LayOut();
}

void TMoveObjectConfirmation::bDetailsClick() {
  FDetailed = !FDetailed;
  LayOut();
}

void TMoveObjectConfirmation::LayOut() {
  FDetailedPanel->setVisible(FDetailed);
  // The panel's share follows FDetailed, not isVisible(), which is still false for every child
  // before the dialog is shown. Closed, the height is 92 plus the button row; open, it is 108
  // more.
  const int h = FNotDetailed->height() + (FDetailed ? FDetailedPanel->height() : 0) + FButtons->height();
  setFixedHeight(h);
  FDetails->setText(FDetailed ? DetailsShownText() : DetailsHiddenText());
}

int ConfirmMoveObject(const QString& Text, const QString& Line1, const QString& Line2) {
  TMoveObjectConfirmation dialog;
  dialog.SetTexts(Text, Line1, Line2);
  const int result = ui::ShowModal(dialog);
  // Escape or the window's close button rejects a QDialog with 0, which is neither answer and so
  // becomes mrCancel.
  return result == ui::mrYes || result == ui::mrNo ? result : ui::mrCancel;
}

}  // namespace tavex
