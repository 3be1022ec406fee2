// Renderer data files lie beside layer files and come from anywhere. The
// input is the whole file, read into two kinds: three figures drawn by the
// base renderer and a renderer keeping 4 bytes per figure, and two figures
// drawn by a renderer keeping 2 bytes. Every count and record size must be
// checked against the bytes that are there; a failure is the reader's own
// error, and nothing is written beyond a figure's block.

#include <QBuffer>
#include <vector>

#include "framework/vectors/renderer_data_file.h"
#include "framework/vectors/renderers.h"
#include "platform/system/exception.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

constexpr TGUID kId = "{5B1E2D3C-4A6F-4B7E-9C8D-0A1B2C3D4E5F}"_guid;

class TFuzzDataRenderer : public TRenderer {
  TAVEX_RENDERER_CLASS()

 public:
  TFuzzDataRenderer(TRenderers* AOwner, int32_t Bytes) : TRenderer(AOwner) { SetDataSize(Bytes); }
};

const TRendererClassDesc TFuzzDataRenderer::ClassInfo{
    "TFuzzDataRenderer", &TRenderer::ClassInfo,
    [](TRenderers* O) -> TRenderer* { return new TFuzzDataRenderer(O, 4); }, &TRenderer::Description,
    &TRenderer::NewImageIndex, &TRenderer::SupportedLayers};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRenderers First(nullptr, 0, 5), Second(nullptr, 1, 3);
  First.InsertReady(0, std::make_unique<TRenderer>(&First));
  First.InsertReady(1, std::make_unique<TFuzzDataRenderer>(&First, 4));
  Second.InsertReady(0, std::make_unique<TFuzzDataRenderer>(&Second, 2));
  const TFigureArray ThreeFigures(3, nullptr), TwoFigures(2, nullptr);
  std::vector<TRenderersDataKind> Kinds(2);
  Kinds[0].Figures = &ThreeFigures;
  Kinds[0].Renderers = {First.Items(0), First.Items(1)};
  Kinds[1].Figures = &TwoFigures;
  Kinds[1].Renderers = {Second.Items(0)};

  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  try {
    // Bytes after the last kind are left unread (a copy padded by some tool
    // still gives its records); what was read must write back the same, below.
    ReadRenderersData(buffer, TRenderersDataStamp{kId, 0, 10}, Kinds);
  } catch (const Exception&) {
    // A damaged file is the reader's own error.
  }
  TAVEX_FUZZ_CHECK(buffer.pos() <= qint64(size));

  // What was read is written and read back the same.
  QByteArray again;
  QBuffer out(&again);
  out.open(QIODevice::WriteOnly);
  WriteRenderersData(out, TRenderersDataStamp{kId, 0, 10}, Kinds);
  out.close();
  out.open(QIODevice::ReadOnly);
  TAVEX_FUZZ_CHECK(ReadRenderersData(out, TRenderersDataStamp{kId, 0, 10}, Kinds));
  TAVEX_FUZZ_CHECK(out.atEnd());
  return 0;
}
