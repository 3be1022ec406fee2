// Every card as the smallest window the program lets it have: each caption
// whole, indices drawn rather than shown as mark-up, every field wide enough
// for a name or a date.

#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

#include "testing/readable_widgets.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {
namespace {

TEST(CardFacesReadableTest, EveryCardReadsWholeAtItsSmallestSize) {
  QSet<QString> seen;
  for (PowerObjectTypesConstants code : RegisteredCardTypeCodes()) {
    // One look per card class: the codes of a class share its face.
    if (seen.contains(CardKindOf(code)->ClassName)) continue;
    seen.insert(CardKindOf(code)->ClassName);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    std::unique_ptr<TDataFrameForm> card = CardKindOf(code)->Create(&window);
    ASSERT_TRUE(card) << ObjectKindNumber(code);
    layout->addWidget(card.get());
    window.show();
    window.resize(window.minimumSizeHint());
    QApplication::processEvents();
    const QStringList faults = testing::UnreadableParts(&window);
    EXPECT_TRUE(faults.isEmpty()) << card->ClassName().toStdString() << " (" << ObjectKindNumber(code) << "):\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
  }
}

}  // namespace
}  // namespace tavex
