/*
 * Turns GIF bytes into an indexed QImage and back through giflib, with QByteArrays in place of
 * files. Reading goes from signature to screen size, then record by record to the first image,
 * whose descriptor, data size and colour map are checked before pixels are allocated. Writing goes
 * the other way: palette, screen, optional transparency extension, image, rows, close. The
 * callbacks reach their buffer through giflib's UserData pointer, so that buffer must outlive the
 * handle. Failures come back as a null image or an empty array, not as exceptions.
 */
#include "framework/rasters/raster_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavex {
namespace {

struct TGifInput {
  const QByteArray* Bytes = nullptr;
  qsizetype Position = 0;
};

// Near the end this returns fewer bytes than asked, finally 0, which giflib takes as a failed
// read. Position is also what ReadGif uses to tell how much of the file is left.
int ReadInput(GifFileType* Gif, GifByteType* Buffer, int Size) {
  auto* in = static_cast<TGifInput*>(Gif->UserData);
  const qsizetype left = in->Bytes->size() - in->Position;
  const int count = int(std::min<qsizetype>(std::max(Size, 0), left));
  std::memcpy(Buffer, in->Bytes->constData() + in->Position, size_t(count));
  in->Position += count;
  return count;
}

int WriteOutput(GifFileType* Gif, const GifByteType* Buffer, int Size) {
  static_cast<QByteArray*>(Gif->UserData)->append(reinterpret_cast<const char*>(Buffer), Size);
  return Size;
}

// Closes the decoder on every way out.
struct TGifDecoder {
  GifFileType* Gif = nullptr;
  ~TGifDecoder() {
    if (Gif) DGifCloseFile(Gif, nullptr);
  }
};

}  // namespace

bool IsGif(const QByteArray& Bytes) { return Bytes.startsWith("GIF87a") || Bytes.startsWith("GIF89a"); }

QImage ReadGif(const QByteArray& Bytes, int32_t MaxWidth, int32_t MaxHeight, int64_t MaxPixels) {
  if (!IsGif(Bytes)) return QImage();
  TGifInput input{&Bytes, 0};
  int error = 0;
  TGifDecoder decoder;
  decoder.Gif = DGifOpen(&input, ReadInput, &error);
  GifFileType* gif = decoder.Gif;
  if (!gif) return QImage();
  // The area is computed in 64 bits because the product of two allowed sides can exceed an int.
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || gif->SWidth > MaxWidth || gif->SHeight > MaxHeight ||
      int64_t(gif->SWidth) * gif->SHeight > MaxPixels)
    return QImage();
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return QImage();
    if (record == TERMINATE_RECORD_TYPE) return QImage();  // no picture at all
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return QImage();
      while (block) {
        GraphicsControlBlock gcb;
        // giflib hands out blocks with their length in byte 0 and the data after it; a graphics
        // control block holds 4 data bytes. The index found here lasts until the image record that
        // follows.
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4 &&
            DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
          transparent = gcb.TransparentColor;
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return QImage();
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return QImage();
    const GifImageDesc& d = gif->Image;
    if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0 || d.Left + d.Width > gif->SWidth ||
        d.Top + d.Height > gif->SHeight)
      return QImage();
    // Each LZW code (3 bits at the least) stands for at most 4096 pixels: a
    // frame the rest of the file cannot code is refused before its picture
    // is made.
    const int64_t codes = int64_t(Bytes.size() - input.Position) * 8 / 3 + 1;
    // With 5 bytes left the bound is 5 * 8 / 3 + 1 = 14 codes, or 57344 pixels, so a 16384 x 16384
    // frame is turned away. The + 1 makes up for the rounded-down division.
    if (int64_t(d.Width) * d.Height > codes * 4096) return QImage();
    // A frame's own map takes precedence over the screen's.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || map->ColorCount > 256) return QImage();
    QImage image(gif->SWidth, gif->SHeight, QImage::Format_Indexed8);
    if (image.isNull()) return QImage();
    QList<QRgb> colours;
    for (int i = 0; i < map->ColorCount; ++i) {
      const GifColorType& c = map->Colors[i];
      colours << (i == transparent ? qRgba(c.Red, c.Green, c.Blue, 0) : qRgb(c.Red, c.Green, c.Blue));
    }
    image.setColorTable(colours);
    // An index outside the chosen map would have no colour table entry, so it falls back to 0.
    const int background = gif->SBackGroundColor < map->ColorCount ? gif->SBackGroundColor : 0;
    image.fill(uint(background));
    // Interlaced pictures come in four passes of rows.
    std::vector<int> rows;
    rows.reserve(size_t(d.Height));
    if (d.Interlace) {
      // For a height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9: each row
      // once, in the order the file stores them.
      const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = offsets[pass]; y < d.Height; y += steps[pass]) rows.push_back(y);
    } else {
      for (int y = 0; y < d.Height; ++y) rows.push_back(y);
    }
    std::vector<GifPixelType> line(size_t(d.Width));
    for (int y : rows) {
      if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return QImage();
      uchar* to = image.scanLine(d.Top + y) + d.Left;
      // An index beyond the colour map is the first colour.
      for (int x = 0; x < d.Width; ++x) to[x] = line[size_t(x)] < map->ColorCount ? line[size_t(x)] : 0;
    }
    return image;
  }
}

QByteArray WriteGif(const QImage& Image) {
  if (Image.isNull() || Image.width() > 65535 || Image.height() > 65535) return QByteArray();
  QImage image = Image;
  if (image.format() != QImage::Format_Indexed8) image = image.convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> table = image.colorTable();
  if (image.isNull() || table.isEmpty() || table.size() > 256) return QByteArray();
  // giflib accepts only power-of-two maps: 200 colours need 8 bits and give 256 entries, the spare
  // ones black.
  const int size = 1 << GifBitSize(int(table.size()));
  ColorMapObject* map = GifMakeMapObject(size, nullptr);
  if (!map) return QByteArray();
  int transparent = NO_TRANSPARENT_COLOR;
  for (int i = 0; i < size; ++i) {
    const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
    map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    // GIF has room for one transparent index, so the first entry with alpha 0 gets it; other
    // entries are written as opaque.
    if (i < table.size() && qAlpha(c) == 0 && transparent == NO_TRANSPARENT_COLOR) transparent = i;
  }
  QByteArray bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteOutput, &error);
  if (!gif) {
    GifFreeMapObject(map);
    return QByteArray();
  }
  bool ok = true;
  if (transparent != NO_TRANSPARENT_COLOR) {
    // The version goes out with the screen descriptor, so it has to be set before that. The
    // control extension must then precede the image it applies to.
    EGifSetGifVersion(gif, true);
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&gcb, extension);
    ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK &&
         EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
  } else {
    ok = EGifPutScreenDesc(gif, image.width(), image.height(), 8, 0, map) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, image.width(), image.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < image.height(); ++y)
    ok = EGifPutLine(gif, const_cast<GifPixelType*>(image.constScanLine(y)), image.width()) == GIF_OK;
  // Closing writes the trailer and frees the handle, so it runs even after a failed step, and the
  // bytes count as complete only once it succeeds. The map is still ours to free, as giflib keeps
  // its own copy.
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
  GifFreeMapObject(map);
  return ok ? bytes : QByteArray();
}

}  // namespace tavex
