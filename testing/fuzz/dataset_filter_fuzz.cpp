// Filter texts come from documents and scripts (a layer dataset's Filter,
// a linked dataset's stored filter).

#include "platform/data/dataset.h"
#include "platform/system/exception.h"
#include "testing/fuzz/fuzz_support.h"

using namespace tavex;

namespace {

constexpr int kRecords = 16;

QVariant Value(int Record, int Field) {
  switch (Field) {
    case 0: return Record % 5 - 2;
    case 1: return Record % 4 == 0 ? QVariant() : QVariant(QStringLiteral("t%1").arg(Record % 3));
    case 2: return Record * 0.5;
    default: return (qlonglong(1) << 53) + Record;
  }
}

const std::vector<TFieldDef>& Defs() {
  static const std::vector<TFieldDef> D{{QStringLiteral("N"), ftInteger, 0, 0},
                                        {QStringLiteral("S"), ftString, 10, 0},
                                        {QStringLiteral("V"), ftFloat, 0, 0},
                                        {QStringLiteral("B"), ftLargeint, 0, 0}};
  return D;
}

// The same values once in the row store and once as records of its own.
class TRows : public TDataSet {
 protected:
  void InternalOpen() override {
    SetFieldDefs(Defs());
    for (int r = 0; r < kRecords; ++r) AddRow({Value(r, 0), Value(r, 1), Value(r, 2), Value(r, 3)});
  }
};

class TRecords : public TDataSet {
 public:
  TRecords() { SetRecordMode(true); }

 protected:
  void InternalOpen() override {
    for (const TFieldDef& D : Defs()) AddDataField(std::make_unique<TField>(*this, 0, D.Name, D.DataType, D.Size));
  }
  int InternalRecordCount() const override { return kRecords; }
  QVariant InternalGetValue(int Record, int Field) const override { return Value(Record, Field); }
};

int Count(TDataSet& D, const QString& Filter) {
  try {
    D.SetFilter(Filter);
  } catch (const EDatabaseError&) {
    return -1;
  }
  int N = 0;
  for (D.First(); !D.Eof(); D.Next()) ++N;
  TAVEX_FUZZ_CHECK(N == D.RecordCount());
  return N;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A filter is one line of a form or a script.
  if (size > 8192) return 0;
  const QString Filter = fuzz::Text(data, size);
  TRows Rows;
  TRecords Records;
  for (TDataSet* D : {static_cast<TDataSet*>(&Rows), static_cast<TDataSet*>(&Records)}) {
    D->SetFiltered(true);
    try {
      D->Open();
    } catch (const EDatabaseError&) {
      // A filter naming no field fails when the rows are read.
    }
  }
  if (!Rows.Active() || !Records.Active()) {
    TAVEX_FUZZ_CHECK(Rows.Active() == Records.Active());
    return 0;
  }
  int A = 0, B = 0;
  try {
    A = Count(Rows, Filter);
  } catch (const EDatabaseError&) {
    A = -2;  // an unknown field
  }
  try {
    B = Count(Records, Filter);
  } catch (const EDatabaseError&) {
    B = -2;
  }
  // Both stores give the same records for every text.
  TAVEX_FUZZ_CHECK(A == B);
  TAVEX_FUZZ_CHECK(A <= kRecords);
  try {
    Rows.SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
    Count(Rows, Filter);
  } catch (const EDatabaseError&) {
  }
  return 0;
}
