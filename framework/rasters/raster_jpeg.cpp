/*
 * Decodes, inspects and encodes JPEG data in memory, moving one row at a time between libjpeg and
 * the caller's buffer. The three entry points share one error scheme: a fatal libjpeg error jumps
 * back into the function that began the work, which destroys the libjpeg object and reports
 * failure. Warnings only set a flag, and just the decoder looks at it. Nothing is shared between
 * calls, as each has its own error record on the stack.
 */
#include "framework/rasters/raster_jpeg.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

namespace tavex {
namespace {

// Manager must stay the first member: libjpeg hands back only a pointer to it, and the callbacks
// cast that pointer to the whole record.
struct TJpegError {
  jpeg_error_mgr Manager;
  std::jmp_buf Jump;
  bool Warned = false;
};

// libjpeg requires error_exit not to return, and the default one ends the process.
[[noreturn]] void JpegErrorExit(j_common_ptr Info) { std::longjmp(reinterpret_cast<TJpegError*>(Info->err)->Jump, 1); }

// Level -1 is a warning of damaged data; trace messages are ignored.
void JpegMessage(j_common_ptr Info, int Level) {
  if (Level < 0) reinterpret_cast<TJpegError*>(Info->err)->Warned = true;
}

// The default would print the message to stderr.
void JpegOutput(j_common_ptr) {}

void SetUpErrors(TJpegError& Error) {
  jpeg_std_error(&Error.Manager);
  Error.Manager.error_exit = JpegErrorExit;
  Error.Manager.emit_message = JpegMessage;
  Error.Manager.output_message = JpegOutput;
}

J_COLOR_SPACE ColorSpace(TJpegPixels Pixels) {
  switch (Pixels) {
    case TJpegPixels::Grey: return JCS_GRAYSCALE;
    case TJpegPixels::Bgr: return JCS_EXT_BGR;
    default: return JCS_EXT_BGRX;
  }
}

int Components(TJpegPixels Pixels) { return Pixels == TJpegPixels::Grey ? 1 : Pixels == TJpegPixels::Bgr ? 3 : 4; }

}  // namespace

bool DecodeJpeg(const QByteArray& Bytes, TJpegPixels Pixels, int32_t MaxWidth, int32_t MaxHeight, uint8_t* Buffer,
                int64_t Stride, int32_t& Width, int32_t& Height, bool AcceptDamage) {
  Width = Height = 0;
  if (Bytes.size() < 4) return false;
  jpeg_decompress_struct info;
  TJpegError error;
  SetUpErrors(error);
  info.err = &error.Manager;
  jpeg_create_decompress(&info);
  // setjmp gives 0 at first and 1 when JpegErrorExit jumps here, so the block runs only after a
  // fatal error.
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(Bytes.constData()), static_cast<unsigned long>(Bytes.size()));
  // The stride test keeps a row from running over the next: Bgr at 100 pixels needs a Stride of at
  // least 300. Other colour spaces, such as CMYK, are refused.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || int64_t(info.image_width) > MaxWidth ||
      int64_t(info.image_height) > MaxHeight || int64_t(info.image_width) * Components(Pixels) > Stride ||
      (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
       info.jpeg_color_space != JCS_RGB)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to come between the header, which sets a default output space, and the start of decoding,
  // which fixes it.
  info.out_color_space = ColorSpace(Pixels);
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = Buffer + int64_t(info.output_scanline) * Stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  Width = int32_t(info.output_width);
  Height = int32_t(info.output_height);
  jpeg_destroy_decompress(&info);
  // A damaged picture gives false only here, so Buffer is already written and Width and Height are
  // set; the earlier failures leave both sizes 0.
  return AcceptDamage || !error.Warned;
}

bool ReadJpegHeader(const QByteArray& Bytes, int32_t& Width, int32_t& Height, bool& Grey) {
  Width = Height = 0;
  Grey = false;
  if (Bytes.size() < 4) return false;
  jpeg_decompress_struct info;
  TJpegError error;
  SetUpErrors(error);
  info.err = &error.Manager;
  jpeg_create_decompress(&info);
  if (setjmp(error.Jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(Bytes.constData()), static_cast<unsigned long>(Bytes.size()));
  const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  Width = int32_t(info.image_width);
  Height = int32_t(info.image_height);
  Grey = info.jpeg_color_space == JCS_GRAYSCALE;
  // The size and colour are copied out before this, as destroying the object ends its use; no
  // pixel has been decoded.
  jpeg_destroy_decompress(&info);
  return ok && Width > 0 && Height > 0;
}

QByteArray EncodeJpeg(const uint8_t* Buffer, int64_t Stride, int32_t Width, int32_t Height, TJpegPixels Pixels,
                      int Quality) {
  if (Width <= 0 || Height <= 0 || Width > 65500 || Height > 65500) return QByteArray();
  jpeg_compress_struct info;
  TJpegError error;
  SetUpErrors(error);
  info.err = &error.Manager;
  jpeg_create_compress(&info);
  // libjpeg grows the target itself and hands it over only when finished,
  // so a jump back leaves it alone (the sizes were checked above, which is
  // what libjpeg would refuse).
  struct {
    unsigned char* Data = nullptr;
    unsigned long Size = 0;
  } target;
  jpeg_mem_dest(&info, &target.Data, &target.Size);
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&info);
    return QByteArray();
  }
  info.image_width = JDIMENSION(Width);
  info.image_height = JDIMENSION(Height);
  info.input_components = Components(Pixels);
  info.in_color_space = ColorSpace(Pixels);
  // The defaults depend on in_color_space, so it is set before, and they would overwrite the
  // quality, so that comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(Quality, 0, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(Buffer + int64_t(info.next_scanline) * Stride);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // QByteArray copies the data, so the block libjpeg allocated with malloc can be freed next;
  // destroying the compressor does not free it.
  QByteArray bytes(reinterpret_cast<const char*>(target.Data), qsizetype(target.Size));
  std::free(target.Data);
  return bytes;
}

}  // namespace tavex
