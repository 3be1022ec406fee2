// Triangulation files (.trn) come from other installations: every count,
// index and grid size is checked before it is trusted, and a damaged body
// leaves an empty model behind its error.

#include <QBuffer>

#include "framework/triangulation/triangulation.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes = fuzz::Bytes(data, size);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  TTriangulation model;
  model.SetUseProgress(false);
  // As a model made from a stream reads it: no undo snapshot of the load.
  TUndoManager::Lock(model.UndoManager());
  try {
    model.LoadFromStream(buffer);
  } catch (const Exception&) {
    TAVEX_FUZZ_CHECK(model.Sources()->Count() == 0 && model.Nodes()->Count() == 0 &&
                     model.Triangles()->Count() == 0 && !model.Built());
    return 0;
  }
  // What was read writes and reads back to the same bytes.
  QBuffer first;
  first.open(QIODevice::ReadWrite);
  model.SaveToStream(first);
  first.seek(0);
  TTriangulation again;
  again.SetUseProgress(false);
  TUndoManager::Lock(again.UndoManager());
  again.LoadFromStream(first);
  QBuffer second;
  second.open(QIODevice::ReadWrite);
  again.SaveToStream(second);
  TAVEX_FUZZ_CHECK(first.data() == second.data());
  return 0;
}
