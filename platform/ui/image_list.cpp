/*
 * Keeps pictures of one size by index, cuts and pads what is added to that size, and draws them.
 * TImageList does the fitting and leaves the storage to a TImageStore, either a plain one of its
 * own or one it shares with other lists, so a change made through one list shows in the others on
 * the same store.
 */
#include "platform/ui/image_list.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace tavex::ui {

QImage TPlainImageStore::Image(int index) const {
  if (index < 0 || index >= Count()) return QImage();
  return FImages[size_t(index)];
}

int TPlainImageStore::Set(int index, const QImage& image) {
  if (index < 0) return -1;
  // An index past the end does not leave a gap: Set(9, ...) on three pictures stores at 3 and
  // returns 3.
  if (index >= Count()) {
    FImages.push_back(image);
    return Count() - 1;
  }
  FImages[size_t(index)] = image;
  return index;
}

bool TPlainImageStore::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  // Later pictures move down by one, so indexes kept elsewhere for them no longer fit.
  FImages.erase(FImages.begin() + index);
  return true;
}

QImage MaskedImage(const QImage& image, QRgb maskColor) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is left out of the comparison, so a half-transparent pixel of the mask colour is cleared
  // too.
  const QRgb key = maskColor & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key && qAlpha(line[x]) != 0) line[x] = 0;
  }
  return out;
}

TImageList::TImageList(int width, int height)
    : FWidth(width), FHeight(height), FStore(std::make_shared<TPlainImageStore>()) {}

TImageList::~TImageList() = default;

void TImageList::SetSize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  FWidth = width;
  FHeight = height;
  // Pictures of the old size are useless to the list, but a shared store still serves other lists.
  if (!FShared) FStore->Clear();
}

int TImageList::Count() const { return FStore->Count(); }

QImage TImageList::Image(int index) const { return FStore->Image(index); }

QPixmap TImageList::Pixmap(int index) const {
  const QImage image = Image(index);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon TImageList::Icon(int index) const {
  const QPixmap pixmap = Pixmap(index);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QImage TImageList::Fit(const QImage& image) const {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  if (out.width() != FWidth || out.height() != FHeight)
    out = out.copy(0, 0, FWidth, FHeight);  // pads with transparent pixels
  return out;
}

int TImageList::Add(const QImage& image) {
  if (image.isNull() || FWidth <= 0 || FHeight <= 0) return -1;
  // The division drops a remainder: 70 pixels in a list of width 16 give 4 pictures and the last 6
  // pixels are lost. A narrower image gives one picture, padded by Fit.
  const int pieces = image.width() > FWidth ? image.width() / FWidth : 1;
  int first = -1;
  for (int i = 0; i < pieces; ++i) {
    // Count() is read anew in each round, so every piece goes to the end.
    const int index = FStore->Set(Count(), Fit(image.copy(i * FWidth, 0, FWidth, FHeight)));
    if (first < 0) first = index;
  }
  return first;
}

int TImageList::AddMasked(const QImage& image, QRgb maskColor) { return Add(MaskedImage(image, maskColor)); }

bool TImageList::Replace(int index, const QImage& image) {
  if (index < 0 || index >= Count() || image.isNull()) return false;
  // A store may refuse with -1, which the comparison turns into false.
  return FStore->Set(index, Fit(image)) == index;
}

bool TImageList::ReplaceMasked(int index, const QImage& image, QRgb maskColor) {
  return Replace(index, MaskedImage(image, maskColor));
}

bool TImageList::Delete(int index) { return FStore->Remove(index); }

void TImageList::Clear() { FStore->Clear(); }

void TImageList::Draw(QPainter& painter, int x, int y, int index, bool enabled) const {
  const QImage image = Image(index);
  if (image.isNull()) return;
  if (enabled) {
    painter.drawImage(x, y, image);
    return;
  }
  QPixmap pixmap = QPixmap::fromImage(image);
  if (QApplication::style()) {
    QStyleOption option;
    pixmap = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
  }
  painter.drawPixmap(x, y, pixmap);
}

void TImageList::ShareImages(std::shared_ptr<TImageStore> store) {
  if (!store) {
    // A null store ends the sharing with a new, empty store; the earlier pictures are not copied
    // back.
    FStore = std::make_shared<TPlainImageStore>();
    FShared = false;
    return;
  }
  FStore = std::move(store);
  FShared = true;
}

}  // namespace tavex::ui
