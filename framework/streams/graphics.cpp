/*
 * Loads and saves bitmap and JPEG pictures through memory. A load first empties the graphic, reads
 * the rest of the stream into a byte array, and compares the size the header claims with the
 * limits and the amount of data before decoding; the image is stored only after decoding succeeds.
 * A save encodes the picture completely before anything goes to the target stream. JPEG errors
 * come back from libjpeg by a long jump and leave as EInvalidGraphic.
 */
#include "framework/streams/graphics.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QIODevice>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "core/coding/bmp_header.h"
#include "platform/automation/stream.h"

namespace tavex {
namespace {

QByteArray ReadGraphicBytes(QIODevice& Stream) {
  const QByteArray bytes = Stream.readAll();
  return bytes;
}

[[noreturn]] void RaiseInvalidGraphic(const QString& Kind) {
  throw EInvalidGraphic(QStringLiteral("Неверный формат изображения (%1)").arg(Kind));
}

// The 64-bit product matters: 65535 × 65535 does not fit a signed 32-bit integer. The limit of
// 2^26 pixels still admits 8192 × 8192.
bool GraphicTooLarge(int64_t Width, int64_t Height) {
  return Width <= 0 || Height <= 0 || Width * Height > MaxGraphicPixels;
}

// Compressed pictures hold at most this many pixels per byte of data: more
// is a damaged header, which must not make the reader allocate the picture.
constexpr int64_t kMaxPixelsPerByte = 256;

// Whether the bytes can hold the picture their BMP header claims: all rows
// for uncompressed data, a plausible ratio for run-length coding.
bool BmpHeaderFits(const QByteArray& Bytes) {
  TBmpHeader header;
  if (!ReadBmpHeader(Bytes, header)) return false;
  const int64_t width = header.Width, height = header.Height;
  const int bits = header.Bits;
  // An offset beyond the data would make the remaining length below negative.
  if (GraphicTooLarge(width, height) || bits <= 0 || bits > 32 || header.DataOffset > Bytes.size()) return false;
  const int64_t data = Bytes.size() - header.DataOffset;
  switch (header.Compression) {
    case 0:  // plain rows
    case 3:  // rows with bit fields
      // BMP rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, rounded up to
      // 16 bytes, so 3 rows need 48 bytes.
      return ((width * bits + 31) / 32) * 4 * height <= data;
    case 1:  // run-length coded, 8 and 4 bits
    case 2: return width * height <= kMaxPixelsPerByte * std::max<int64_t>(data, 1);
    default: return false;
  }
}

// libjpeg reports errors through a callback that must not return: it jumps
// back to the call, which then raises.
struct TJpegError {
  // Must stay the first member: JpegErrorExit turns the library's pointer to Manager back into a
  // pointer to the whole record.
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
};

// Replaces libjpeg's own handler, which would end the process.
void JpegErrorExit(j_common_ptr Info) {
  auto* error = reinterpret_cast<TJpegError*>(Info->err);
  std::longjmp(error->Jump, 1);
}

// Warnings are neither printed nor counted, and decoding goes on after them.
void JpegSilent(j_common_ptr, int) {}

}  // namespace

void TBitmapImage::SaveToStream(QIODevice& Stream) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  // A null image skips the writer, so zero bytes are saved.
  if (!FImage.isNull() && !writer.write(FImage))
    throw EInvalidGraphic(QStringLiteral("Невозможно записать изображение (%1)").arg(writer.errorString()));
  WriteBuffer(Stream, bytes.constData(), bytes.size());
}

void TBitmapImage::LoadFromStream(QIODevice& Stream) {
  FImage = QImage();
  QByteArray bytes = ReadGraphicBytes(Stream);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  if (!BmpHeaderFits(bytes)) RaiseInvalidGraphic(ClassName());
  QImageReader reader(&buffer, "BMP");
  // Keeps Qt from trying its other formats when the data is not a bitmap.
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid() || GraphicTooLarge(size.width(), size.height())) RaiseInvalidGraphic(ClassName());
  QImage image;
  if (!reader.read(&image)) RaiseInvalidGraphic(ClassName());
  FImage = image;
}

void TJPEGImage::SaveToStream(QIODevice& Stream) const {
  if (FImage.isNull()) return;
  // Three bytes a pixel without alpha, matching the three JCS_RGB components declared below.
  const QImage rgb = FImage.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    std::free(out);
    throw EInvalidGraphic(QStringLiteral("Невозможно записать изображение (TJPEGImage)"));
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, FQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Flushes the encoder and sets the final out and outSize, so neither may be used earlier.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(outSize));
  // The library allocated out with malloc. It is released before the stream is written, so an
  // exception from there does not leak it.
  std::free(out);
  WriteBuffer(Stream, bytes.constData(), bytes.size());
}

void TJPEGImage::LoadFromStream(QIODevice& Stream) {
  FImage = QImage();
  const QByteArray bytes = ReadGraphicBytes(Stream);
  if (bytes.isEmpty()) RaiseInvalidGraphic(ClassName());
  jpeg_decompress_struct info{};
  TJpegError error{};
  info.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JpegErrorExit;
  error.Manager.emit_message = JpegSilent;
  // Declared before setjmp so that a jump back finds them in a known state.
  QImage* volatile image = nullptr;
  // Reached by errors in any libjpeg call below and by the failed allocation. The pointer is
  // volatile because it changes after setjmp; while it is still null, the delete does nothing.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    delete image;
    RaiseInvalidGraphic(ClassName());
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || GraphicTooLarge(info.image_width, info.image_height) ||
      int64_t(info.image_width) * info.image_height > kMaxPixelsPerByte * bytes.size()) {
    // This throw does not pass through the jump branch, so the decoder has to be destroyed here.
    jpeg_destroy_decompress(&info);
    RaiseInvalidGraphic(ClassName());
  }
  const bool gray = info.num_components == 1;
  // libjpeg has no conversion from CMYK to RGB, so such a file ends in the error jump.
  info.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_start_decompress(&info);
  image = new QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                     gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
  if (image->isNull()) longjmp(error.Jump, 1);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  // QImage shares its pixels by reference count, so they survive the delete.
  FImage = *image;
  delete image;
}

void TMetafile::SaveToStream(QIODevice&) const {}

void TMetafile::LoadFromStream(QIODevice&) { RaiseInvalidGraphic(ClassName()); }

}  // namespace tavex
