// The shape editing form's clipboard block: whatever another program put on
// the clipboard under the form's format.

#include "framework/figures/figure_base.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectorwindow/shape_edit_block.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArray Bytes = fuzz::Bytes(data, size);
  const std::vector<TModelPointDynMatrix> Shapes = ReadShapeEditBlock(Bytes);
  if (Shapes.empty()) return 0;
  // A block read whole writes back to the bytes it was read from.
  std::vector<const TModelPointDynMatrix*> Refs;
  for (const TModelPointDynMatrix& Shape : Shapes) Refs.push_back(&Shape);
  TAVEX_FUZZ_CHECK(Bytes.startsWith(WriteShapeEditBlock(Refs)));
  // Pasted as the form pastes: each shape into the file, then the figures
  // into the layer's tree.
  std::unique_ptr<TShapeFile> File = TShapeFile::CreateInMemory(3, false);
  TFiguresRectTree Tree;
  for (const TModelPointDynMatrix& Shape : Shapes) {
    auto* M = static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr));
    M->SetAllPoints(Shape);
    Tree.Insert(static_cast<TFigure*>(M));
  }
  (void)Tree.BoundsRect();
  return 0;
}
