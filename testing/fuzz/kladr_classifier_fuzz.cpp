// The address classifier is three dBase files a user points the import at
// (SOCRBASE.DBF, KLADR.DBF, STREET.DBF, delivered from outside): a damaged
// set is refused with the classifier's own error before anything is
// written, and a set it takes can be walked the way the import window and
// the import walk it. The input holds the three files one after another,
// separated by "\n--\n".

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/files/dbase/dbf_table.h"
#include "testing/fuzz/fuzz_support.h"
#include "ui/dictionaries/addresses/kladr_classifier.h"

using namespace tavex;

namespace {

QTemporaryDir* gFolder = nullptr;

// Nodes visited in one input at most: a classifier of a million localities
// is real, but walking it whole is not what the target is for.
constexpr int kNodeBudget = 4096;

void Walk(const TKladrClassifier& Classifier, const TKladrNode* Parent, int& Budget) {
  for (const TKladrNode& node : Classifier.Children(Parent)) {
    if (--Budget < 0) return;
    TAVEX_FUZZ_CHECK(node.Level == (Parent ? Parent->Level + 1 : 1));
    TAVEX_FUZZ_CHECK(node.Level >= 1 && node.Level <= 4);
    if (!node.Unspecified) {
      TAVEX_FUZZ_CHECK(node.Code.size() == 13);
      SplitLocalityCode(node.Code);
      const std::vector<TKladrStreet> streets = Classifier.Streets(node.Code);
      TAVEX_FUZZ_CHECK(streets.size() == Classifier.StreetCount(node.Code));
      for (const TKladrStreet& street : streets) TAVEX_FUZZ_CHECK(street.Code.left(11) == node.Code.left(11));
    }
    Walk(Classifier, &node, Budget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is a tmpfs: three files are written per input.
  gFolder = new QTemporaryDir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/tavex-fuzz-kladr-XXXXXX")
                                                         : QDir::tempPath() + QStringLiteral("/tavex-fuzz-kladr-XXXXXX"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  QByteArray files[3];
  qsizetype from = 0;
  for (int i = 0; i < 3; ++i) {
    const qsizetype at = i < 2 ? bytes.indexOf("\n--\n", from) : -1;
    files[i] = bytes.mid(from, at < 0 ? -1 : at - from);
    if (at < 0) break;
    from = at + 4;
  }
  const char* names[3] = {"SOCRBASE.DBF", "KLADR.DBF", "STREET.DBF"};
  for (int i = 0; i < 3; ++i) {
    QFile f(gFolder->filePath(QLatin1String(names[i])));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(files[i]) != files[i].size()) std::abort();
  }
  try {
    const TKladrClassifier classifier(gFolder->path());
    for (const TKladrKind& kind : classifier.Kinds()) TAVEX_FUZZ_CHECK(kind.Level >= 1 && kind.Level <= 5);
    int budget = kNodeBudget;
    Walk(classifier, nullptr, budget);
  } catch (const Exception&) {
  }
  return 0;
}
