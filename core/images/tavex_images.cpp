/*
 * Serves small images by index from one store shared across the program. A picture put into the
 * store wins; otherwise the control pictures, a few desktop icons and the theme pictures are asked
 * in turn, and a generated tile fills what is left. Custom pictures are registered by id and get
 * indices from StandardImageCount upwards, and the custom image lists write them into their own
 * store, which for the small images list is the shared one. That list adopts the store when it is
 * built and gives back its use count when destroyed. At the end, a separate list type cuts a strip
 * resource into cells.
 */
#include "core/images/tavex_images.h"

#include "core/images/control_pictures.h"
#include "core/images/theme_pictures.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <map>

namespace tavex {

namespace {

constexpr int kSize = 16;

// The library's store: drawn pictures where someone put one, generated ones
// everywhere else, so no index is ever empty.
class TLibraryImageStore final : public ui::TImageStore {
 public:
  int Count() const override {
    // The map is ordered, so its last key is the highest index set. The count covers gaps as well:
    // one picture at StandardImageCount + 2 makes it StandardImageCount + 3.
    const int last = FImages.empty() ? -1 : FImages.rbegin()->first;
    return std::max(TTavexImageLibrary::StandardImageCount, last + 1);
  }
  QImage Image(int index) const override {
    if (index < 0) return QImage();
    const auto it = FImages.find(index);
    return it != FImages.end() ? it->second : TTavexImageLibrary::StandardImage(index);
  }
  int Set(int index, const QImage& image) override {
    if (index < 0 || image.isNull()) return -1;
    FImages[index] = image;
    return index;
  }
  // Removing a picture uncovers the standard one for that index, and may lower the count if it was
  // the last.
  bool Remove(int index) override { return FImages.erase(index) > 0; }
  void Clear() override { FImages.clear(); }

 private:
  std::map<int, QImage> FImages;
};

QRgb MaskRgb(TColor color) {
  // System colours (negative) and clNone mask with fuchsia.
  if (color < 0 || color > 0xFFFFFF) color = clFuchsia;
  // The red part sits in the low byte of a TColor, so 0x0000FF becomes pure red here.
  return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Stretches the picture to the whole cell without keeping its proportions. Fuchsia shows wherever
// the picture is transparent, ready for a fuchsia mask.
QImage ScaledOnFuchsia(const QImage& picture) {
  QImage cell(kSize, kSize, QImage::Format_ARGB32);
  cell.fill(qRgb(255, 0, 255));
  QPainter p(&cell);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(QRect(0, 0, kSize, kSize), picture);
  return cell;
}

QImage FromStyle(QStyle::StandardPixmap which) {
  // Widget styles need a QApplication. Without one the result is null and the caller moves on to
  // its next source.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QImage();
  return QApplication::style()->standardIcon(which).pixmap(kSize, kSize).toImage().convertToFormat(
      QImage::Format_ARGB32);
}

}  // namespace

TTavexImageLibrary::TTavexImageLibrary() : FStore(std::make_shared<TLibraryImageStore>()) {}

TTavexImageLibrary& TTavexImageLibrary::Instance() {
  // Created on first use, so other statics may call this during their own construction.
  static TTavexImageLibrary library;
  return library;
}

std::shared_ptr<ui::TImageStore> TTavexImageLibrary::SmallImagesHandle() {
  // FUsers merely counts the lists that took the store; the shared pointer is what keeps it alive.
  ++FUsers;
  return FStore;
}

void TTavexImageLibrary::ReleaseImageListHandle() {
  if (FUsers > 0) --FUsers;
}

int TTavexImageLibrary::FindCustomImage(const QString& id) const {
  // An empty id never matches, so each registration with an empty id takes a new index.
  if (id.isEmpty()) return -1;
  for (size_t i = 0; i < FCustomIds.size(); ++i)
    if (FCustomIds[i] == id) return StandardImageCount + int(i);
  return -1;
}

int TTavexImageLibrary::RegisterCustomImageIndex(const QString& id) {
  const int found = FindCustomImage(id);
  if (found >= 0) return found;
  FCustomIds.push_back(id);
  return StandardImageCount + int(FCustomIds.size()) - 1;
}

namespace {

// The picture drawn or taken for an index; a null image for an index that
// gets the generated tile.
QImage DrawnImage(int index) {
  if (index < 0) return QImage();
  // Control pictures come first, so their indices never reach the desktop or theme sources.
  if (QImage control = ControlPicture(index); !control.isNull()) return control;
  // The few pictures whose meaning the windows name take the desktop's own.
  switch (index) {
    case 206: {
      const QImage i = FromStyle(QStyle::SP_MessageBoxInformation);
      if (!i.isNull()) return i;
      // Without a desktop icon the index still gets its chance with the theme picture below.
      break;
    }
    case 3068: {
      const QImage i = FromStyle(QStyle::SP_ComputerIcon);
      if (!i.isNull()) return i;
      break;
    }
    case 3069: {
      const QImage i = FromStyle(QStyle::SP_DirIcon);
      if (!i.isNull()) return i;
      break;
    }
    default:
      break;
  }
  return ThemePicture(index);
}

}  // namespace

// Looks at the built-in sources alone; a picture put into the store for this index does not change
// the answer.
bool TTavexImageLibrary::IsGeneratedImage(int index) { return index >= 0 && DrawnImage(index).isNull(); }

QImage TTavexImageLibrary::StandardImage(int index) {
  if (index < 0) return QImage();
  if (QImage drawn = DrawnImage(index); !drawn.isNull()) return drawn;
  // Any other index: a rounded tile with a colour and a dot pattern of its
  // own, so neighbouring indices look different.
  QImage image(kSize, kSize, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The hue moves by 47 degrees per index, so neighbours differ clearly. Index 400 gets hue 18800
  // % 360 = 80, saturation 185 and value 170.
  const QColor fill = QColor::fromHsv((index * 47) % 360, 150 + (index % 3) * 35, 200 - (index / 360 % 3) * 30);
  QPainterPath tile;
  tile.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
  p.fillPath(tile, fill);
  p.setPen(QPen(fill.darker(160), 1));
  p.drawPath(tile);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The low four bits appear as white dots in a 2 x 2 grid. Index 5 sets bits 0 and 2, the two
  // dots of the left column.
  for (int bit = 0; bit < 4; ++bit)
    if (index & (1 << bit)) p.fillRect(4 + (bit % 2) * 5, 4 + (bit / 2) * 5, 3, 3, Qt::white);
  return image;
}

// ---------------------------------------------------------------------------

TTavexCustomImages::TTavexCustomImages() : ui::TImageList(kSize, kSize) {}

TTavexCustomImages::~TTavexCustomImages() {
  // Gives back the count only if this list took the shared store.
  if (FAdopted) TTavexImageLibrary::Instance().ReleaseImageListHandle();
}

int TTavexCustomImages::CustomImageCount() const { return TTavexImageLibrary::Instance().CustomImageCount(); }

int TTavexCustomImages::FindCustomImage(const QString& id) const {
  return TTavexImageLibrary::Instance().FindCustomImage(id);
}

int TTavexCustomImages::AddCustomImage(const QString& id, const QImage& bitmap, TColor maskColor) {
  int index = FindCustomImage(id);
  // The first picture under an id stays: a later call gets the old index and its bitmap is
  // ignored.
  if (!id.isEmpty() && index >= 0) return index;
  // Tested before the id is registered, so a null bitmap uses up no index.
  if (bitmap.isNull()) return -1;
  index = TTavexImageLibrary::Instance().RegisterCustomImageIndex(id);
  return SetCustomImage(index, bitmap, maskColor) ? index : -1;
}

int TTavexCustomImages::AddCustomIcon(const QString& id, const QIcon& icon) {
  if (icon.isNull()) return -1;
  return AddCustomImage(id, icon.pixmap(Width(), Height()).toImage(), clNone);
}

int TTavexCustomImages::AddCustomResource(const QString& id, const QString& resourceName, TColor maskColor) {
  const int found = FindCustomImage(id);
  if (!id.isEmpty() && found >= 0) return found;
  const QImage image(resourceName);
  if (image.isNull()) return -1;
  // The default fast scaling copies existing pixels without blending, so the mask colour stays
  // exact.
  return AddCustomImage(id, image.scaled(Width(), Height()), maskColor);
}

int TTavexCustomImages::AddCustomPicture(const QString& id, const QImage& picture, TColor maskColor) {
  const int found = FindCustomImage(id);
  if (!id.isEmpty() && found >= 0) return found;
  if (picture.isNull()) return -1;
  return AddCustomImage(id, ScaledOnFuchsia(picture), maskColor);
}

bool TTavexCustomImages::SetCustomImage(int imageIndex, const QImage& bitmap, TColor maskColor) {
  if (bitmap.isNull()) return false;
  const QImage masked = ui::MaskedImage(bitmap, MaskRgb(maskColor));
  // A bitmap of another size is cropped or padded from the top left, not scaled: in a 16 x 16 list
  // a 32 x 32 bitmap keeps its upper left quarter.
  const QImage cell = masked.width() == Width() && masked.height() == Height()
                          ? masked
                          : masked.copy(0, 0, Width(), Height());
  // An index outside the list adds a picture: -1 becomes Count(), while an index beyond the end is
  // kept and leaves a gap. The result says whether it was stored, not where.
  if (imageIndex < 0 || imageIndex >= Count()) return Store()->Set(std::max(imageIndex, Count()), cell) >= 0;
  return Store()->Set(imageIndex, cell) == imageIndex;
}

bool TTavexCustomImages::SetCustomIcon(int imageIndex, const QIcon& icon) {
  if (icon.isNull()) return false;
  // An icon keeps its own transparency: no mask colour.
  const QImage image = icon.pixmap(Width(), Height()).toImage().convertToFormat(QImage::Format_ARGB32);
  if (imageIndex < 0 || imageIndex >= Count()) return Store()->Set(std::max(imageIndex, Count()), image) >= 0;
  return Store()->Set(imageIndex, image) == imageIndex;
}

bool TTavexCustomImages::ReplaceCustomResource(int imageIndex, const QString& resourceName, TColor maskColor) {
  const QImage image(resourceName);
  // A resource that does not load leaves the present picture in place.
  if (image.isNull()) return false;
  return SetCustomImage(imageIndex, image.scaled(Width(), Height()), maskColor);
}

bool TTavexCustomImages::ReplaceCustomPicture(int imageIndex, const QImage& picture, TColor maskColor) {
  if (picture.isNull()) return false;
  return SetCustomImage(imageIndex, ScaledOnFuchsia(picture), maskColor);
}

TTavexSmallImages::TTavexSmallImages() { LoadImages(); }

void TTavexSmallImages::LoadImages() {
  SetSize(kSize, kSize);
  ShareImages(TTavexImageLibrary::Instance().SmallImagesHandle());
  // Tells the destructor that there is a use count to give back.
  FAdopted = true;
}

TTavexSmallImages& GetTavexSmallImages() {
  // The constructor calls Instance(), so the library is complete before this list is and is
  // destroyed after it. The list's destructor can therefore still reach the library at exit.
  static TTavexSmallImages images;
  return images;
}

// ---------------------------------------------------------------------------

bool TStandardImageList::ReadFromPngResource(const QString& resourceName, const TReadImageCallback& callback) {
  QImage strip(resourceName);
  // The size test also guards the divisions below against zero.
  if (strip.isNull() || Width() <= 0 || Height() <= 0) return false;
  strip = strip.convertToFormat(QImage::Format_ARGB32);
  const QRgb fuchsia = qRgb(255, 0, 255);
  // Whole rows only: a strip 40 pixels high with 16 pixel cells has 2 rows, and the last 8 lines
  // are ignored.
  const int rows = strip.height() / Height();
  if (!callback) {
    // Without a callback a full row is passed on at once instead of cell by cell.
    for (int row = 0; row < rows; ++row) AddMasked(strip.copy(0, row * Height(), strip.width(), Height()), fuchsia);
    return true;
  }
  const int columns = strip.width() / Width();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      QImage cell(Width(), Height(), QImage::Format_ARGB32);
      cell.fill(Qt::transparent);
      bool handled = false;
      {
        // The inner block ends the painter before the cell is handed to AddMasked.
        QPainter canvas(&cell);
        // Shifting the whole strip brings the wanted cell to the origin: for 16 pixel cells,
        // column 2 of row 1 is drawn at (-32, -16).
        canvas.drawImage(-column * Width(), -row * Height(), strip);
        // Cells are numbered along the rows: with 5 columns, column 2 of row 1 is number 7.
        callback(*this, row * columns + column, canvas, handled);
      }
      // A callback that sets handled keeps the cell out of the list, so it has to add its own
      // image if one is wanted.
      if (!handled) AddMasked(cell, fuchsia);
    }
  }
  return true;
}

}  // namespace tavex
