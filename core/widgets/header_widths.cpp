#include "core/widgets/header_widths.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

namespace tavex {

int SectionCaptionWidth(const QHeaderView* Header, int Section) {
  const QString text = Header->model() ? Header->model()->headerData(Section, Header->orientation()).toString() : QString();
  if (text.isEmpty()) return 0;
  const int margin = Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
  return QFontMetrics(Header->font()).horizontalAdvance(text) + 2 * margin + 8;
}

void WidenSectionsToCaptions(QHeaderView* Header) {
  if (!Header) return;
  for (int i = 0; i < Header->count(); ++i) {
    if (Header->isSectionHidden(i) || Header->sectionResizeMode(i) == QHeaderView::Stretch) continue;
    const int need = SectionCaptionWidth(Header, i);
    if (Header->sectionSize(i) < need) Header->resizeSection(i, need);
  }
}

}  // namespace tavex
