// Captions with mark-up come from the database, project files and users.

#include <QFont>
#include <QImage>
#include <QPainter>

#include "core/formatted/formatted_text.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::StartGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Captions are short; measuring and drawing a long one shows nothing new.
  if (size > 2048) return 0;
  const QString text = fuzz::Text(data, size);
  FormattedTextToPlain(text);
  HighlightSubstring(text, QStringLiteral("A"));

  QFont font(QStringLiteral("DejaVu Sans"), 9);
  const QRect rect(0, 0, 120, 40);
  FormattedTextExtent(text, tlsFormatted, font, 2, 2, true, taLeftJustify, rect);
  FormattedTextExtent(text, tlsSimplePathEllipsis, font, 2, 2, false, taCenter, rect);
  QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  DrawFormattedTextEx(painter, text, tlsFormattedEndEllipsis, false, 2, 2, true, true, taRightJustify, rect);
  GPDrawFormattedText(painter, font, Qt::black, 3, 1, false, false, false, taCenter, rect, text);
  return 0;
}
