// A layer dataset over 1e5 polyline figures with attribute fields of the layer
// (N, V, Name): SortRecords by two keys against reading the same keys through
// the dataset and a std::stable_sort of the records (both answer a checksum
// of the order, the keys being unique together), and a three-comparison
// filter against SQLite running the same WHERE over an in-memory table of the
// same values (both answer the count and the sum of the record ids).
#include <QGuiApplication>
#include <algorithm>
#include <memory>
#include <numeric>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "bench_gui_main.h"
#include "bench_pairs.h"
#include "framework/compositions/composition_page.h"
#include "framework/vectors/figure_fields.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"

namespace tavex {
namespace {

using bench::Pair;

// AND binds tighter than OR in both engines, so a row passes on N and V together or on the name
// alone. Row 7 (433, 33103.5, n7) passes both ways; row 0 (0, 0.5, n0) passes neither. The text
// has to stay valid for both parsers.
const char* const kFilter = "N > 100 AND V < 40000.5 OR Name = 'n7'";

// 7919 shares no factor with 1000, so each value from 0 to 999 returns every 1000 rows and the
// first key has many ties for the second to settle.
qlonglong N(int i) { return (qlonglong(i) * 7919) % 1000; }
// Widened before the product, which passes 32 bits at 1e5 rows. The multiplier shares no factor
// with 100000, so V does not repeat within that many rows and no two rows tie on both keys.
double V(int i) { return double((qlonglong(i) * 104729) % 100000) + 0.5; }
QString Name(int i) { return QStringLiteral("n%1").arg(i % 97); }

// The attribute table of the figures, as a layer keeps it.
struct TColumns {
  // Parallel arrays: position i in each belongs to the figure whose Index() is i, so they must
  // grow together.
  std::vector<qlonglong> N;
  std::vector<double> V;
  std::vector<QString> Name;
  std::vector<int> Id;
};

class TAttrLayer : public TShapeFileLayer {
 public:
  using TShapeFileLayer::TShapeFileLayer;
  TColumns Columns;
  // The base class adds its fields first. The four added here are answered by
  // GetStandardFieldValue by their position after StandardFigureFieldCount, so a change of order
  // must be made in both places.
  void CreateDatasetFields(TLayerDataset& D, int32_t K) override {
    TVectorLayer::CreateDatasetFields(D, K);
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("N"), ftInteger, 0));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("V"), ftFloat, 0));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Name"), ftString, 10));
    D.AddLayerField(std::make_unique<TField>(D, 0, QStringLiteral("Id"), ftInteger, 0));
  }
  // Returns whether the layer knows the field. A null Value only asks that question, and for the
  // added fields the figure is then not touched.
  bool GetStandardFieldValue(int32_t Field, TFigure* F, QVariant* Value) override {
    if (Field < StandardFigureFieldCount) return TVectorLayer::GetStandardFieldValue(Field, F, Value);
    if (Field >= StandardFigureFieldCount + 4) return false;
    if (!Value) return true;
    // Not range-checked: the columns must hold an entry for every figure before a dataset reads
    // them.
    const size_t i = size_t(F->Index());
    switch (Field - StandardFigureFieldCount) {
      case 0: *Value = Columns.N[i]; break;
      case 1: *Value = Columns.V[i]; break;
      case 2: *Value = Columns.Name[i]; break;
      default: *Value = Columns.Id[i]; break;
    }
    return true;
  }
};

struct TData {
  std::unique_ptr<TVectorComposition> Composition;
  TAttrLayer* Layer = nullptr;
  sqlite3* Db = nullptr;
  int Count = 0;
};

// Built once, on the first call, and shared by every case. The same N, V and Name functions fill
// the layer's columns and the SQLite table, so both engines see equal values.
TData& Data() {
  static TData D = [] {
    TData D;
    StartRenderers();
    D.Count = bench::Size(100000, 2000);
    D.Composition = std::make_unique<TVectorComposition>();
    D.Layer = NewLayer<TAttrLayer>(D.Composition->ActivePage(), D.Composition->ActivePage()->Layers());
    auto File = TShapeFile::CreateInMemory(3, false);
    // Figures are appended in row order, which ties a figure's index to its row in the columns and
    // to Id in the table. Figure i is a segment from x = i to i + 0.5.
    for (int i = 0; i < D.Count; ++i)
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))->SetAllPoints(TModelPointDynArray{{double(i), 0}, {i + 0.5, 0}});
    D.Layer->SetShapeFile(std::move(File));
    for (int i = 0; i < D.Count; ++i) {
      D.Layer->Columns.N.push_back(N(i));
      D.Layer->Columns.V.push_back(V(i));
      D.Layer->Columns.Name.push_back(Name(i));
      D.Layer->Columns.Id.push_back(i);
    }
    sqlite3_open(":memory:", &D.Db);
    // BEGIN puts all the inserts into one transaction; without it each would be committed on its
    // own.
    sqlite3_exec(D.Db, "CREATE TABLE t (Id INTEGER, N INTEGER, V REAL, Name TEXT); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(D.Db, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &S, nullptr);
    for (int i = 0; i < D.Count; ++i) {
      const QByteArray Text = Name(i).toUtf8();
      sqlite3_bind_int(S, 1, i);
      sqlite3_bind_int64(S, 2, N(i));
      sqlite3_bind_double(S, 3, V(i));
      // SQLite takes its own copy, since the binding outlives Text, which dies at the end of the
      // pass.
      sqlite3_bind_text(S, 4, Text.constData(), int(Text.size()), SQLITE_TRANSIENT);
      sqlite3_step(S);
      // A statement that has been stepped must be reset before it accepts new bindings.
      sqlite3_reset(S);
    }
    sqlite3_finalize(S);
    sqlite3_exec(D.Db, "COMMIT", nullptr, nullptr, nullptr);
    return D;
  }();
  return D;
}

// A fresh dataset of every figure in the layer's order.
std::unique_ptr<TLayerDataset> Open() {
  // Callers that sort get a new dataset each time, so no run starts from an order left by the one
  // before.
  auto D = std::make_unique<TLayerDataset>();
  D->SetLayer(Data().Layer);
  D->Open();
  return D;
}

int64_t OrderChecksum(const std::vector<int>& Ids) {
  int64_t Sum = 0;
  // Position times id, both from 1, so the order matters and figure 0 counts too: ids 0, 1 give 1
  // + 4 = 5, while 1, 0 give 2 + 2 = 4.
  for (size_t p = 0; p < Ids.size(); ++p) Sum += int64_t(p + 1) * (Ids[p] + 1);
  return Sum;
}

int64_t TavexSort() {
  auto D = Open();
  // N rises and V falls, the order that the comparator in PlainSort spells out; the two must
  // change together or the checksums part.
  D->SortRecords(QStringLiteral("N"), QStringLiteral("V"), QString(), false, true, false);
  std::vector<int> Ids;
  Ids.reserve(size_t(D->FigureCount()));
  for (int i = 0; i < D->FigureCount(); ++i) Ids.push_back(D->Figures(i)->Index());
  return OrderChecksum(Ids);
}

// The keys read once through the dataset, then sorted.
int64_t PlainSort() {
  auto D = Open();
  const int KN = D->FieldByName(QStringLiteral("N")).Index(), KV = D->FieldByName(QStringLiteral("V")).Index();
  const int Count = D->RecordCount();
  std::vector<std::pair<QVariant, QVariant>> Keys(static_cast<size_t>(Count));
  // RowValue counts rows from 1, while Figures below counts from 0. Reading the keys up front
  // costs two reads a row instead of reads in every comparison.
  for (int r = 0; r < Count; ++r) Keys[size_t(r)] = {D->RowValue(r + 1, KN), D->RowValue(r + 1, KV)};
  std::vector<int> Order(static_cast<size_t>(Count));
  std::iota(Order.begin(), Order.end(), 0);
  // Figures 7 and 1007 both have N = 433; with V 33103.5 and 62103.5, figure 1007 comes first.
  // Equal keys answer false, as the sort requires.
  std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
    const int C = CompareFieldValues(Keys[size_t(A)].first, Keys[size_t(B)].first, false);
    if (C != 0) return C < 0;
    return CompareFieldValues(Keys[size_t(A)].second, Keys[size_t(B)].second, false) > 0;
  });
  std::vector<int> Ids;
  Ids.reserve(Order.size());
  for (int r : Order) Ids.push_back(D->Figures(r)->Index());
  return OrderChecksum(Ids);
}

// The caller must have switched filtering on. The count and the ids are then read through the
// dataset, so the time covers fetching the passing rows as well as testing them.
std::string TavexFilter(TLayerDataset& D) {
  D.SetFilter(QString::fromLatin1(kFilter));
  const int Id = D.FieldByName(QStringLiteral("Id")).Index();
  int64_t Sum = 0;
  const int Count = D.RecordCount();
  for (int r = 1; r <= Count; ++r) Sum += D.RowValue(r, Id).toLongLong();
  return std::to_string(Count) + ":" + std::to_string(Sum);
}

std::string SqliteFilter() {
  sqlite3_stmt* S = nullptr;
  const std::string Sql = std::string("SELECT Id FROM t WHERE ") + kFilter;
  // Prepared on each call, so parsing the condition is timed along with the scan.
  sqlite3_prepare_v2(Data().Db, Sql.c_str(), -1, &S, nullptr);
  int64_t Count = 0, Sum = 0;
  while (sqlite3_step(S) == SQLITE_ROW) {
    ++Count;
    Sum += sqlite3_column_int64(S, 0);
  }
  sqlite3_finalize(S);
  return std::to_string(Count) + ":" + std::to_string(Sum);
}

void Register() {
  Pair<int64_t>(
      "sort_records_two_keys", "read_keys_stable_sort", [] { return TavexSort(); }, [] { return PlainSort(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexSort());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PlainSort());
      });
  Pair<std::string>(
      "filter_three_comparisons", "sqlite",
      [] {
        auto D = Open();
        D->SetFiltered(true);
        return TavexFilter(*D);
      },
      [] { return SqliteFilter(); },
      [](benchmark::State& State) {
        // Opened outside the loop, so the filter is timed on a standing dataset as SQLite is on a
        // standing table; the sort cases open theirs in every iteration, on both sides.
        auto D = Open();
        D->SetFiltered(true);
        for (auto _ : State) benchmark::DoNotOptimize(TavexFilter(*D));
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(SqliteFilter());
      });
}

}  // namespace
}  // namespace tavex

int main(int argc, char** argv) { return tavex::bench::RunGuiBenchmarks(argc, argv, tavex::Register); }
