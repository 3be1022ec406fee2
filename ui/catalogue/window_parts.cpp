/*
 * Builds the closing row that catalogue dialogs share; the stretch added before the button keeps
 * it at the right edge.
 */
#include "ui/catalogue/window_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace tavex {

QPushButton* AddCloseRow(QDialog& Dialog, QBoxLayout& Layout) {
  auto* close = new QPushButton(QStringLiteral("Закрыть"), &Dialog);
  close->setObjectName(QStringLiteral("CloseButton"));
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(close);
  Layout.addLayout(row);
  // reject() ends in the virtual done(), so a dialog overriding that can still stay open.
  QObject::connect(close, &QPushButton::clicked, &Dialog, [&Dialog] { Dialog.reject(); });
  return close;
}

}  // namespace tavex
