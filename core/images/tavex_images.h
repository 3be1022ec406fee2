#pragma once
// The shared small pictures of the application. Every form's image list of
// class TTavexSmallImages shares one store, the project's own picture library,
// so all forms show the same picture for the same fixed index. The library
// answers any index: a picture it has no drawing for is generated, so an
// index that no one has drawn yet still shows something distinguishable.
// Pictures added at run time are registered under a text identifier and get
// the same index in every list.

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/colours/colours.h"
#include "platform/ui/image_list.h"

class QIcon;
class QPainter;

namespace tavex {


// The picture library: what the plug-in's callers rely on of the maker's
// image library, with pictures of the project's own.
class TTavexImageLibrary {
 public:
  static TTavexImageLibrary& Instance();

  // Pictures of the fixed indices (0 .. StandardImageCount - 1); run-time
  // pictures are registered after them.
  static constexpr int StandardImageCount = 4096;

  // Always true here: the library is part of the module.
  bool Loaded() const { return true; }
  // The shared store of 16 by 16 pictures; each call counts a user.
  std::shared_ptr<ui::TImageStore> SmallImagesHandle();
  void ReleaseImageListHandle();
  int HandleUsers() const { return FUsers; }

  int FindCustomImage(const QString& id) const;
  // The index under which a new picture with this identifier is to be stored:
  // the existing one for a known identifier, a new one otherwise (always new
  // for an empty identifier).
  int RegisterCustomImageIndex(const QString& id);
  int CustomImageCount() const { return int(FCustomIds.size()); }

  // The picture the library draws for a fixed index (also past the table).
  static QImage StandardImage(int index);
  // True for an index whose picture is the generated tile: no drawing and
  // no theme picture stands for it.
  static bool IsGeneratedImage(int index);

 private:
  TTavexImageLibrary();
  std::shared_ptr<ui::TImageStore> FStore;
  std::vector<QString> FCustomIds;
  int FUsers = 0;
};

// The shared image list base: adopts the library's store instead of holding
// pictures of its own.
class TTavexCustomImages : public ui::TImageList {
 public:
  ~TTavexCustomImages() override;

  int CustomImageCount() const;
  int FindCustomImage(const QString& id) const;
  // Registers a picture under an identifier: the found index when the
  // identifier is known, else the registered new index; -1 when it could not
  // be stored.
  int AddCustomImage(const QString& id, const QImage& bitmap, TColor maskColor);
  int AddCustomIcon(const QString& id, const QIcon& icon);
  // A picture of the module's resources (Qt resource path or file): the found
  // index for a known identifier, else stored at the end; -1 when missing.
  int AddCustomResource(const QString& id, const QString& resourceName, TColor maskColor);
  // A picture of any size, drawn scaled into 16 by 16 on fuchsia first.
  int AddCustomPicture(const QString& id, const QImage& picture, TColor maskColor);

  // An index outside the list appends, one inside replaces; a bitmap is
  // masked with the mask colour (a system colour or clNone means fuchsia).
  bool SetCustomImage(int imageIndex, const QImage& bitmap, TColor maskColor);
  bool SetCustomIcon(int imageIndex, const QIcon& icon);
  bool ReplaceCustomResource(int imageIndex, const QString& resourceName, TColor maskColor);
  bool ReplaceCustomPicture(int imageIndex, const QImage& picture, TColor maskColor);

 protected:
  TTavexCustomImages();
  // The loading step of each kind of list.
  virtual void LoadImages() = 0;
  bool FAdopted = false;
};

class TTavexStandardImages : public TTavexCustomImages {
 protected:
  TTavexStandardImages() = default;
};

class TTavexSmallImages : public TTavexStandardImages {
 public:
  TTavexSmallImages();

 protected:
  void LoadImages() override;
};

// The shared TTavexSmallImages object of the module.
TTavexSmallImages& GetTavexSmallImages();

// An ordinary image list filled from a PNG strip of the module's resources.
class TStandardImageList : public ui::TImageList {
 public:
  using ui::TImageList::TImageList;
  // May paint on the cell (canvas) before it is added; Handled = true keeps
  // the cell out of the list.
  using TReadImageCallback =
      std::function<void(TStandardImageList& list, int imageIndex, QPainter& canvas, bool& handled)>;
  // The strip is a Qt resource path (":/...") or a file. With a callback the
  // strip is cut into cells, row by row from the top, columns from the left
  // (a partial cell at the right or bottom is ignored); without one into rows
  // that the list cuts into pictures. Fuchsia is transparent. False when the
  // strip cannot be read.
  bool ReadFromPngResource(const QString& resourceName, const TReadImageCallback& callback = {});
};

}  // namespace tavex
