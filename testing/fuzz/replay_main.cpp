// The main of a fuzz target in the normal build: feeds every file of the
// folders (or the files) named on the command line to LLVMFuzzerTestOneInput
// once, in name order, so the seed corpus and every input that once crashed
// run with the tests. A fault shows as a crash or a sanitizer report, as it
// would under libFuzzer.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS-FOLDER-OR-FILE...\n", argv[0]);
    return 2;
  }
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    const QString path = QFile::decodeName(argv[i]);
    const QFileInfo info(path);
    if (info.isDir()) {
      const QDir dir(path);
      for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) files << dir.filePath(name);
    } else if (info.isFile()) {
      files << path;
    } else {
      std::fprintf(stderr, "%s: no such file or folder\n", argv[i]);
      return 2;
    }
  }
  if (files.isEmpty()) {
    std::fprintf(stderr, "no inputs found\n");
    return 2;
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const QString& name : files) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "%s: cannot read\n", qUtf8Printable(name));
      return 2;
    }
    // A copy of exactly the input's size, so reading past it is caught.
    const QByteArray bytes = f.readAll();
    auto* data = new uint8_t[bytes.size() ? bytes.size() : 1];
    std::copy(bytes.begin(), bytes.end(), data);
    LLVMFuzzerTestOneInput(data, static_cast<size_t>(bytes.size()));
    delete[] data;
  }
  std::printf("%lld inputs ran\n", static_cast<long long>(files.size()));
  return 0;
}
