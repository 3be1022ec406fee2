// Compound files arrive as documents from anywhere: the reader must refuse
// damage with a storage error, and whatever it accepts must be written back
// and read again as the same tree. A depot opened on the bytes lists its items.

#include <QBuffer>

#include "framework/depots/compound_file.h"
#include "framework/depots/storage_depot.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

void CheckSame(const TCompoundEntry& A, const TCompoundEntry& B, int Depth) {
  TAVEX_FUZZ_CHECK(A.IsStorage == B.IsStorage);
  TAVEX_FUZZ_CHECK(A.Data == B.Data);
  TAVEX_FUZZ_CHECK(A.Children.size() == B.Children.size());
  if (Depth > 64) return;
  for (size_t i = 0; i < A.Children.size(); ++i) {
    TAVEX_FUZZ_CHECK(A.Children[i]->Name == B.Children[i]->Name);
    CheckSame(*A.Children[i], *B.Children[i], Depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input itself, not a copy: inputs run to tens of megabytes.
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  std::unique_ptr<TCompoundEntry> root;
  try {
    root = ReadCompoundFile(bytes);
  } catch (const EStorageException&) {
    return 0;
  }
  const QByteArray written = WriteCompoundFile(*root);
  std::unique_ptr<TCompoundEntry> again = ReadCompoundFile(written);
  CheckSame(*root, *again, 0);

  try {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    std::unique_ptr<TStorageDepot> depot = OpenDepotFromStream(&buffer);
    TDepotDir* dir = depot->Root();
    QString name;
    TDepotItemType type;
    for (int32_t i = 0, n = dir->GetItemCount(); i < n; ++i) dir->GetItemInfo(i, name, type);
  } catch (const Exception&) {
  }
  return 0;
}

// What the process makes once on first use (Qt's per-thread data, the table
// of property stream formats) is made here, by one small file: libFuzzer runs
// again every input that ends with more allocations than frees, to look for
// leaks, and the first input would run twice.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TCompoundEntry root;
  root.IsStorage = true;
  auto item = std::make_shared<TCompoundEntry>();
  item->Name = QStringLiteral("Item");
  item->Data = QByteArray("data");
  root.Children.push_back(item);
  const QByteArray file = WriteCompoundFile(root);
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
  return 0;
}
