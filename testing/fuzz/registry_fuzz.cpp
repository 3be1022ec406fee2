// Registry files are plain files any program (or a crash) may have written.

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/registry/registry.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

QString gFile;

void Quiet(const QString&) {}

// Every key and value below the open key.
void ReadAll(TRegistry& reg, int depth) {
  for (const QString& name : reg.GetValueNames()) {
    reg.GetDataSize(name);
    try {
      switch (reg.GetDataType(name)) {
        case rdString:
        case rdExpandString: reg.ReadString(name); break;
        case rdInteger: reg.ReadInteger(name); break;
        case rdBinary: reg.ReadBinaryData(name); break;
        default: break;
      }
    } catch (const ERegistryException&) {
    }
  }
  if (depth > 32) return;
  const QString path = reg.CurrentPath();
  for (const QString& key : reg.GetKeyNames()) {
    if (!reg.OpenKeyReadOnly(key)) continue;
    ReadAll(reg, depth + 1);
    reg.OpenKeyReadOnly(QStringLiteral("\\") + path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is a tmpfs: a disk file system flushes a file
  // rewritten in place, which would make every input wait for the disk.
  static QTemporaryDir folder(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/tavex-fuzz-registry-XXXXXX")
                                                        : QDir::tempPath() + QStringLiteral("/tavex-fuzz-registry-XXXXXX"));
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(folder.path()));
  SetRegistryReportHandler(Quiet);
  gFile = RegistryFileName(HKEY_CURRENT_USER);
  QDir().mkpath(QFileInfo(gFile).absolutePath());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static long long generation = 0;
  {
    QFile f(gFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(fuzz::Bytes(data, size)) < 0) std::abort();
  }
  // The registry reads a file again when its time stamp changes; two inputs
  // written within one clock tick must not look alike.
  const timespec times[2] = {{++generation, 0}, {generation, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(gFile).constData(), times, 0);

  TRegistry reg(HKEY_CURRENT_USER);
  if (reg.OpenKeyReadOnly(QStringLiteral("\\"))) ReadAll(reg, 0);
  // A write on top of what was read (a corrupt file is kept aside).
  if (generation % 8 == 0) {
    try {
      if (reg.OpenKey(QStringLiteral("\\Software\\Fuzz"), true)) reg.WriteInteger(QStringLiteral("Run"), 1);
    } catch (const ERegistryException&) {
    }
  }
  // The registry keeps the tree of its file read last for the whole process
  // (no leak: one tree, replaced at the next change of the file). Left
  // alone, each input's tree would be freed only in the next input, so
  // libFuzzer would see more allocations than frees in every input and,
  // after a thousand such inputs that leaked nothing, stop looking for
  // leaks. With the file gone, the tree read now is freed now.
  QFile::remove(gFile);
  reg.KeyExists(QStringLiteral("\\"));
  return 0;
}
