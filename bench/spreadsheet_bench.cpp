// A report's rows into a workbook: 10,000 rows of 7 cells, each row inserted
// above a footer and filled one cell at a time through the connector, as the
// reports write, against the office's own bulk calls on the same office: one
// row insertion of the whole count and one block of values. Every connector
// call would cost a round trip to the office; held back and sent as blocks,
// the row by row writing stays within a small factor of the bulk calls.
#include <QCoreApplication>
#include <cstdio>
#include <stdexcept>

#include "bench_pairs.h"
#include "platform/automation/factory.h"
#include "platform/spreadsheet/calc_engine.h"
#include "platform/spreadsheet/calc_office.h"
#include "platform/spreadsheet/connector.h"
#include "platform/spreadsheet/interfaces.h"
#include "testing/office_fixture.h"

namespace {

using namespace tavex;
using namespace tavex::spreadsheet;
using tavex::bench::Pair;

constexpr int kColumns = 7;
int Rows() { return tavex::bench::Size(10000, 50); }

double CellNumber(int row, int col) { return row * 10 + col; }

// The office of the run: private, stopped at the end.
struct TOfficeRun {
  TOfficeRun() {
    tavex::testing::Office();
    RegisterConnectorClasses();
  }
  ~TOfficeRun() { tavex::testing::ShutdownOffice(); }
};

ComPtr<IApplication> Application() {
  static TOfficeRun run;
  // Kept past the end: the office's objects are not released at exit.
  static auto* app = new ComPtr<IApplication>(CreateComObject(CLSID_OOApplication).As<IApplication>());
  return *app;
}

// What a filled sheet holds: the footer's row and the last data row.
std::string Answer(ICalcSheet& sheet) {
  const int n = Rows();
  const auto last = sheet.Data({n + 1, 1, n + 2, kColumns});
  double sum = 0;
  for (const QVariant& v : last[0]) sum += v.toDouble();
  return "footer " + last[1][0].toString().toStdString() + " last row sum " + std::to_string(sum);
}

std::shared_ptr<ICalcSheet> NewSheet(std::shared_ptr<ICalcDocument>& doc) {
  doc = CalcOffice()->Create();
  std::shared_ptr<ICalcSheet> sheet = doc->Sheet(1);
  sheet->SetData({1, 1, 2, 1}, {{QStringLiteral("Заголовок")}, {QStringLiteral("Итого")}});
  return sheet;
}

std::string TavexFill() {
  ComPtr<IApplication> app = Application();
  ComPtr<IWorkBook> book = app->Workbooks()->Add();
  ComPtr<IWorkSheet> sheet = book->Worksheets()->Item(1);
  ComPtr<IRange> cells = sheet->Cells();
  cells->Item(TVariant(1), TVariant(1))->SetValue(TVariant("Заголовок"));
  cells->Item(TVariant(2), TVariant(1))->SetValue(TVariant("Итого"));
  ComPtr<IRows> rows = sheet->Rows();
  const int n = Rows();
  for (int r = 2; r < n + 2; ++r) {
    rows->Item(r)->Insert();
    for (int c = 1; c <= kColumns; ++c) cells->Item(TVariant(r), TVariant(c))->SetValue(TVariant(CellNumber(r, c)));
  }
  // Reading flushes what the connector held back.
  const TVariant footer = cells->Item(TVariant(n + 2), TVariant(1))->Value();
  const TVariant last = sheet->Range()
                            ->Item(TVariant::Dispatch(cells->Item(TVariant(n + 1), TVariant(1)).get()),
                                   TVariant::Dispatch(cells->Item(TVariant(n + 1), TVariant(kColumns)).get()))
                            ->Value()
                            .GetElement(0);
  double sum = 0;
  for (int i = last.ArrayLowBound(); i <= last.ArrayHighBound(); ++i) sum += last.GetElement(i).ToDouble();
  book->Close();
  return "footer " + footer.ToString().toStdString() + " last row sum " + std::to_string(sum);
}

std::string PeerFill() {
  Application();
  std::shared_ptr<ICalcDocument> doc;
  std::shared_ptr<ICalcSheet> sheet = NewSheet(doc);
  const int n = Rows();
  sheet->InsertRows(2, n);
  std::vector<std::vector<QVariant>> block(n, std::vector<QVariant>(kColumns));
  for (int i = 0; i < n; ++i)
    for (int c = 1; c <= kColumns; ++c) block[i][c - 1] = CellNumber(i + 2, c);
  sheet->SetData({2, 1, n + 1, kColumns}, block);
  const std::string answer = Answer(*sheet);
  doc->Close();
  return answer;
}

const bool registered = [] {
  Pair<std::string>(
      "spreadsheet_rows", "uno_block", TavexFill, PeerFill,
      [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(TavexFill());
      },
      [](benchmark::State& s) {
        for (auto _ : s) benchmark::DoNotOptimize(PeerFill());
      });
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  try {
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "spreadsheet_bench: %s\n", e.what());
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
