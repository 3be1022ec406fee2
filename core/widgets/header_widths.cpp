/*
 * Fits header sections to their captions, once on demand or continuously through a keeper object
 * attached to a tree view. The keeper loads stored widths when it is created, then waits for model
 * or header signals and does one deferred fit per burst of them. Resizes made while a mouse button
 * is down on the header become user widths, which override the fit and are written out on release.
 * Captions are the keys throughout, so columns sharing a caption share a width.
 */
#include "core/widgets/header_widths.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

#include "platform/registry/registry.h"

namespace tavex {

int SectionCaptionWidth(const QHeaderView* Header, int Section) {
  const QString text = Header->model() ? Header->model()->headerData(Section, Header->orientation()).toString() : QString();
  if (text.isEmpty()) return 0;
  const int margin = Header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Header);
  // A caption 50 pixels wide with a header margin of 4 needs 50 + 8 + 8 = 66.
  return QFontMetrics(Header->font()).horizontalAdvance(text) + 2 * margin + 8;
}

void WidenSectionsToCaptions(QHeaderView* Header) {
  if (!Header) return;
  for (int i = 0; i < Header->count(); ++i) {
    // A stretching section is sized by the header itself, so a width set here would not last.
    if (Header->isSectionHidden(i) || Header->sectionResizeMode(i) == QHeaderView::Stretch) continue;
    const int need = SectionCaptionWidth(Header, i);
    if (Header->sectionSize(i) < need) Header->resizeSection(i, need);
  }
}

namespace {

// Belongs to the view as a child object, so it is deleted with the view and needs no other owner.
class TColumnKeeper : public QObject {
 public:
  TColumnKeeper(QTreeView* View, const QString& Key, const QString& Section, int MaxWidth)
      : QObject(View), FView(View), FKey(Key), FSection(Section), FMaxWidth(MaxWidth) {
    setObjectName(QStringLiteral("ColumnKeeper"));
    const TRegIniFile ini(FKey);
    for (const QString& caption : ini.ReadSection(FSection)) {
      const int width = ini.ReadInteger(FSection, caption, 0);
      // Zero or negative values count as not stored, and the column is fitted as usual.
      if (width > 0) FUser.insert(caption, width);
    }
    QHeaderView* header = View->header();
    // Mouse events of a scroll area arrive at its viewport, not at the header. The filter sees
    // them first, so FPressed is already set when the header starts resizing.
    header->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int Section, int, int Size) {
      // The signal also comes for resizes made by code. Only those during a press and outside Fit
      // are the user's; a drag sends many, and the last size wins.
      if (FFitting || !FPressed) return;
      const QString caption = Caption(Section);
      if (caption.isEmpty()) return;
      FUser.insert(caption, Size);
      FChanged.insert(caption);
    });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { Schedule(); });
    Watch();
    Schedule();
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        FPressed = true;
        break;
      case QEvent::MouseButtonRelease:
        FPressed = false;
        Store();
        break;
      default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  QString Caption(int Section) const {
    QAbstractItemModel* model = FView->model();
    return model ? model->headerData(Section, Qt::Horizontal).toString() : QString();
  }

  // Every fill of the list (rows added, the model reset, new captions)
  // fits the columns once the fill is over.
  void Watch() {
    QAbstractItemModel* model = FView->model();
    if (!model || model == FWatched) return;
    if (FWatched) disconnect(FWatched, nullptr, this, nullptr);
    FWatched = model;
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Schedule(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { Schedule(); });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this] { Schedule(); });
  }

  void Schedule() {
    if (FScheduled) return;
    FScheduled = true;
    // A zero timer fires once control is back in the event loop, so a thousand inserted rows lead
    // to one fit. With this as context, the call lapses if the keeper is gone.
    QTimer::singleShot(0, this, [this] { Fit(); });
  }

  void Fit() {
    // Cleared first, so that a change arriving during the fit can schedule another one.
    FScheduled = false;
    Watch();
    QHeaderView* header = FView->header();
    // resizeSection emits sectionResized at once; the flag keeps these widths from being recorded
    // as the user's if a button happens to be down.
    FFitting = true;
    for (int c = 0; c < header->count(); ++c) {
      if (header->isSectionHidden(c) || header->sectionResizeMode(c) == QHeaderView::Stretch) continue;
      const QString caption = Caption(c);
      const auto user = FUser.constFind(caption);
      if (user != FUser.constEnd()) {
        // A user's width is taken as it is, even above FMaxWidth.
        header->resizeSection(c, *user);
        continue;
      }
      // sizeHintForColumn is protected in QTreeView but public in its base, hence the cast; the
      // virtual call still reaches the tree's version. A caption of 80 and content of 900 give 600
      // under the default limit.
      const int need = std::max(SectionCaptionWidth(header, c), static_cast<const QAbstractItemView*>(FView)->sizeHintForColumn(c));
      header->resizeSection(c, std::min(need, FMaxWidth));
    }
    FFitting = false;
  }

  void Store() {
    if (FChanged.isEmpty()) return;
    try {
      TRegIniFile ini(FKey);
      for (const QString& caption : FChanged) ini.WriteInteger(FSection, caption, FUser.value(caption));
    } catch (...) {
      // Widths that cannot be stored are kept for this session only.
    }
    // Also reached after a failed write, so a width is tried again only when the user resizes that
    // column once more.
    FChanged.clear();
  }

  QTreeView* FView;
  QString FKey, FSection;
  int FMaxWidth;
  QPointer<QAbstractItemModel> FWatched;
  QHash<QString, int> FUser;
  QSet<QString> FChanged;
  bool FPressed = false, FFitting = false, FScheduled = false;
};

}  // namespace

void KeepColumnWidths(QTreeView* View, const QString& Key, const QString& Section, const QString& Name,
                      int MaxWidth) {
  if (!View) return;
  new TColumnKeeper(View, Key, Section + QLatin1Char('\\') + Name, MaxWidth);
}

}  // namespace tavex
