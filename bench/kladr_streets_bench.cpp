// Indexing the address classifier's streets against shapelib: a STREET.DBF
// of 1e6 rows over 1000 localities (every tenth row out of date), indexed by
// locality code. Both sides must agree on the streets of date per locality.

#include <shapefil.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "bench_pairs.h"
#include "platform/system/oem_codec.h"
#include "ui/dictionaries/addresses/kladr_classifier.h"

namespace tavex {
namespace {

// One 32-byte column descriptor: the name from byte 0, zero-filled after it, the type at byte 11
// and the width in the single byte 16. The replace swaps equal lengths, so the array keeps its 32
// bytes; a name must end before byte 11 or the type overwrites it.
QByteArray Field(const char* Name, char Type, int Length) {
  QByteArray f(32, '\0');
  f.replace(0, int(strlen(Name)), Name);
  f[11] = Type;
  f[16] = char(Length);
  return f;
}

// A dBase III table of text fields, written whole.
void WriteTable(const QString& Path, const std::vector<std::pair<const char*, int>>& Fields,
                const std::function<QByteArray(int)>& Record, int Count) {
  // Starts at 1 for the deletion mark that precedes the fields of every row.
  int recordLength = 1;
  QByteArray header(32, '\0');
  QByteArray descriptors;
  for (const auto& [name, length] : Fields) {
    descriptors += Field(name, 'C', length);
    recordLength += length;
  }
  // Fixed part, 32 bytes per descriptor and the closing 0x0D. Three fields give 32 + 96 + 1 = 129,
  // which is where a reader finds the first row.
  const int headerLength = 32 + int(descriptors.size()) + 1;
  header[0] = 3;
  // The row count goes in low byte first: 1000000 is 0x000F4240, stored as 40 42 0F 00.
  for (int b = 0; b < 4; ++b) header[4 + b] = char((uint32_t(Count) >> (8 * b)) & 0xFF);
  header[8] = char(headerLength & 0xFF);
  header[9] = char(headerLength >> 8);
  header[10] = char(recordLength & 0xFF);
  header[11] = char(recordLength >> 8);
  header[29] = 0x26;
  QFile f(Path);
  f.open(QIODevice::WriteOnly);
  f.write(header + descriptors + '\x0D');
  QByteArray block;
  for (int i = 0; i < Count; ++i) {
    // A blank marks the row as not deleted. Record must return exactly the sum of the field
    // widths, or every later row shifts.
    block += ' ';
    block += Record(i);
    // Rows go out in pieces of about 1 MiB, so the whole table is never held in memory; the
    // remainder leaves with the end mark after the loop.
    if (block.size() > (1 << 20)) {
      f.write(block);
      block.clear();
    }
  }
  f.write(block + '\x1A');
}

// Pads or cuts to exactly Length bytes, which keeps the rows of equal size.
QByteArray Padded(const QByteArray& Text, int Length) { return Text.leftJustified(Length, ' ', true); }

// Eleven digits, distinct for each of the 1000 localities: 250 gives 50 003 000 051.
QByteArray LocalityCode(int L) { return QByteArray("50") + QByteArray::number(1 + L / 100).rightJustified(3, '0') + "000" +
                                        QByteArray::number(1 + L % 100).rightJustified(3, '0'); }

struct TInput {
  QTemporaryDir Dir;
  int Localities = 1000;
  explicit TInput(int N) {
    const std::vector<std::pair<const char*, int>> named = {{"NAME", 40}, {"SOCR", 10}, {"CODE", 17}};
    WriteTable(Dir.filePath(QStringLiteral("SOCRBASE.DBF")), {{"LEVEL", 5}, {"SCNAME", 10}, {"SOCRNAME", 29}, {"KOD_T_ST", 3}},
               [](int) { return Padded("5", 5) + Padded(StringToOem(u"ул"), 10) + Padded(StringToOem(u"Улица"), 29) + "501"; }, 1);
    WriteTable(Dir.filePath(QStringLiteral("KLADR.DBF")), named,
               [](int) { return Padded(StringToOem(u"Московская"), 40) + Padded(StringToOem(u"обл"), 10) + Padded("5000000000000", 17); }, 1);
    const int localities = Localities;
    WriteTable(Dir.filePath(QStringLiteral("STREET.DBF")), named,
               [localities](int i) {
                 // Locality, four-digit street number and a two-digit ending make 17 characters:
                 // row 1009 is locality 9, street 0001, ending 51. As 1000 is a multiple of ten,
                 // the rows ending in 51 all fall to localities whose index ends in 9.
                 const QByteArray code = LocalityCode(i % localities) + QByteArray::number(i / localities % 10000).rightJustified(4, '0') +
                                         (i % 10 == 9 ? "51" : "00");
                 return Padded(StringToOem(QStringLiteral("Улица %1").arg(i)), 40) + Padded(StringToOem(u"ул"), 10) + code;
               },
               N);
  }
  std::string Tavex() const {
    // Constructed anew on each call, so its construction is part of the time measured.
    const TKladrClassifier c(Dir.path());
    size_t total = 0, first = c.StreetCount(QString::fromLatin1(LocalityCode(0)));
    for (int l = 0; l < Localities; ++l) total += c.StreetCount(QString::fromLatin1(LocalityCode(l)));
    return std::to_string(total) + " " + std::to_string(first);
  }
  std::string Shapelib() const {
    DBFHandle dbf = DBFOpen(Dir.filePath(QStringLiteral("STREET.DBF")).toLocal8Bit().constData(), "rb");
    const int code = DBFGetFieldIndex(dbf, "CODE");
    QHash<QByteArray, std::vector<int32_t>> index;
    const int n = DBFGetRecordCount(dbf);
    for (int i = 0; i < n; ++i) {
      const char* c = DBFReadStringAttribute(dbf, i, code);
      // The length is tested first, so that bytes 15 and 16 exist. The key copies the first 11
      // characters, as the library's buffer is reused by the next read.
      if (std::strlen(c) == 17 && c[15] == '0' && c[16] == '0') index[QByteArray(c, 11)].push_back(i);
    }
    DBFClose(dbf);
    size_t total = 0;
    for (const auto& v : index) total += v.size();
    return std::to_string(total) + " " + std::to_string(index.value(LocalityCode(0)).size());
  }
};

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) {
  const int n = tavex::bench::Size(1000000, 2000);
  // The four callbacks copy get but share this one holder, so the tables are written once, on the
  // first call, and both sides read the same files.
  auto input = std::make_shared<std::unique_ptr<tavex::TInput>>();
  auto get = [input, n]() -> const tavex::TInput& {
    if (!*input) *input = std::make_unique<tavex::TInput>(n);
    return **input;
  };
  tavex::bench::Pair<std::string>(
      "kladr_street_index_1e6", "shapelib", [get] { return get().Tavex(); }, [get] { return get().Shapelib(); },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Tavex());
      },
      [get](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(get().Shapelib());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
