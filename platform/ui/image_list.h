#pragma once
// An image list: pictures of one size addressed by index, as menus, tool bars,
// trees and lists use them. The pictures live in a store that several lists
// may share (the shared small pictures of the whole application).

#include <QImage>
#include <QRgb>
#include <memory>
#include <vector>

class QIcon;
class QPainter;
class QPixmap;

namespace tavex::ui {

// Where a list's pictures live. The plain store keeps what was added; other
// stores (the application's picture library) may make pictures on demand.
class TImageStore {
 public:
  virtual ~TImageStore() = default;
  virtual int Count() const = 0;
  // The picture at an index; a null image when the store has none there.
  virtual QImage Image(int index) const = 0;
  // Puts a picture at an index; an index at or past the end appends.
  // Returns the index used, -1 when refused.
  virtual int Set(int index, const QImage& image) = 0;
  virtual bool Remove(int index) = 0;
  virtual void Clear() = 0;
};

class TPlainImageStore final : public TImageStore {
 public:
  int Count() const override { return int(FImages.size()); }
  QImage Image(int index) const override;
  int Set(int index, const QImage& image) override;
  bool Remove(int index) override;
  void Clear() override { FImages.clear(); }

 private:
  std::vector<QImage> FImages;
};

class TImageList {
 public:
  explicit TImageList(int width = 16, int height = 16);
  virtual ~TImageList();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Changing the size empties a list of its own (a shared list keeps the
  // store).
  void SetSize(int width, int height);

  int Count() const;
  QImage Image(int index) const;
  QPixmap Pixmap(int index) const;
  QIcon Icon(int index) const;

  // Adds a picture; one wider than the list is cut into pictures of the
  // list's width, left to right. Pixels of the mask colour become
  // transparent. Returns the index of the first picture added, -1 when none.
  int Add(const QImage& image);
  int AddMasked(const QImage& image, QRgb maskColor);
  bool Replace(int index, const QImage& image);
  bool ReplaceMasked(int index, const QImage& image, QRgb maskColor);
  bool Delete(int index);
  void Clear();

  // Draws a picture with its top-left corner at (x, y); a disabled picture
  // is drawn greyed. Nothing for an index outside the list.
  void Draw(QPainter& painter, int x, int y, int index, bool enabled = true) const;

  // Shares another store's pictures (the list no longer keeps its own).
  void ShareImages(std::shared_ptr<TImageStore> store);
  bool ShareImagesFlag() const { return FShared; }
  const std::shared_ptr<TImageStore>& Store() const { return FStore; }

 private:
  QImage Fit(const QImage& image) const;

  int FWidth;
  int FHeight;
  bool FShared = false;
  std::shared_ptr<TImageStore> FStore;
};

// The picture with the mask colour made transparent, in ARGB32.
QImage MaskedImage(const QImage& image, QRgb maskColor);

}  // namespace tavex::ui
