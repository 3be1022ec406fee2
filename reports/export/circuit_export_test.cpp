/*
 * Drives the field writer, the export pass, the number text, the result message and the run guard
 * against a host layer built in memory. CalculationLayer makes the layer and Linked fills it with
 * features whose starting values act as markers, so a test can tell a written feature from an
 * untouched one. The pass tests plug in TWriterLog, which writes, skips or throws according to the
 * link text. That lets them check how RunExportPass counts, reports progress and stops, without a
 * database.
 */
#include "reports/export/circuit_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/model/features.h"
#include "platform/system/exception.h"

namespace tavex {
namespace {

using host::TFieldDef;
using host::TGeometryType;
using host::THostFeature;
using host::THostLayer;

// The definition id given to each feature here. The pass test also asks for id 99, which has no
// features.
constexpr int32_t kDef = 3;

// A calculation layer with the fields "R", "Name", "InsCount", "WithParams"
// and "Kept", which no writer knows.
ComPtr<THostLayer> CalculationLayer() {
  auto layer = MakeComObject<THostLayer>(QStringLiteral("Линии 10 кВ"), 1, 7);
  layer->AddFieldDef(TFieldDef{QStringLiteral("R"), 2});
  layer->AddFieldDef(TFieldDef{QStringLiteral("Name"), 1});
  layer->AddFieldDef(TFieldDef{QStringLiteral("InsCount"), 3});
  layer->AddFieldDef(TFieldDef{QStringLiteral("WithParams"), 4});
  layer->AddFieldDef(TFieldDef{QStringLiteral("Kept"), 2});
  return layer;
}

ComPtr<THostFeature> Linked(THostLayer* layer, const QString& link) {
  // An empty link clears the link flag as well, which makes a feature that the pass must not hand
  // to the writer. R starts at 9 and Kept at 5, so a later 9 proves that R was not written.
  auto f = layer->AddFeature(kDef, TGeometryType::Polyline, {QPointF(0, 0), QPointF(1, 1)});
  f->SetLinkObject(!link.isEmpty(), link);
  f->SetValueOf(QStringLiteral("R"), 9.0);
  f->SetValueOf(QStringLiteral("Kept"), 5.0);
  return f;
}

TEST(CircuitExport, WritesKnownFieldsAndSkipsAbsentOrUndefinedOnes) {
  auto layer = CalculationLayer();
  auto f = Linked(layer.get(), QStringLiteral("{A}"));
  // Saved after the setup, so that the Modified check at the end speaks of WriteExportFields and
  // not of the SetValueOf calls made by Linked.
  layer->Save();
  const TExportFields fields = {
      {QStringLiteral("R"), TVariant(std::numeric_limits<double>::infinity())},
      {QStringLiteral("X"), TVariant(2.5)},  // the layer has no "X"
      {QStringLiteral("Name"), TVariant(QStringLiteral("Л-1(отрезок 2)"))},
      {QStringLiteral("InsCount"), TVariant(int32_t{1})},
      {QStringLiteral("WithParams"), TVariant(true)},
  };
  // Five fields go in and three of them are checked as written below, so the result 1 is not the
  // number of written fields.
  EXPECT_EQ(WriteExportFields(f.get(), fields), 1);
  EXPECT_DOUBLE_EQ(f->ValueOf(QStringLiteral("R")).ToDouble(), 9.0);  // not overwritten by infinity
  EXPECT_EQ(f->ValueOf(QStringLiteral("Name")).ToString(), QStringLiteral("Л-1(отрезок 2)"));
  EXPECT_EQ(f->ValueOf(QStringLiteral("InsCount")).ToInteger(), 1);
  // A true WordBool is -1 in COM, not 1.
  EXPECT_EQ(f->ValueOf(QStringLiteral("WithParams")).ToWordBool(), -1);
  EXPECT_DOUBLE_EQ(f->ValueOf(QStringLiteral("Kept")).ToDouble(), 5.0);
  EXPECT_TRUE(f->ValueOf(QStringLiteral("X")).IsEmpty());
  EXPECT_TRUE(layer->Modified());
}

// A writer over the layer's features: "{raise}" fails every time, "{gone}"
// names no object, the rest get R = 1.
struct TWriterLog {
  // Raised before the link is looked at, so calls that throw or skip are counted too.
  int Calls = 0;
  TExportWriter Writer() {
    // The writer holds a pointer to this log, which must outlive it.
    return [this](host::IFeature* feature, const QString& link) {
      ++Calls;
      if (link == QStringLiteral("{raise}")) throw Exception(QStringLiteral("нет связи с объектом"));
      if (link == QStringLiteral("{gone}")) return TExportStep::Skipped;
      WriteExportFields(feature, {{QStringLiteral("R"), TVariant(1.0)}});
      return TExportStep::Written;
    };
  }
};

TEST(CircuitExport, PassCountsFailedFeaturesAndMovesPastThem) {
  auto layer = CalculationLayer();
  Linked(layer.get(), QString());
  auto failing = Linked(layer.get(), QStringLiteral("{raise}"));
  Linked(layer.get(), QStringLiteral("{gone}"));
  auto a = Linked(layer.get(), QStringLiteral("{A}"));
  auto b = Linked(layer.get(), QStringLiteral("{B}"));
  // started begins at -1, so that a begin callback that never ran differs from one that reported
  // 0.
  int started = -1, steps = 0, finished = 0;
  QString caption;
  TExportProgress progress{[&](const QString& c, int max) { caption = c, started = max; }, [&] { ++steps; },
                           [&] { ++finished; }};
  TWriterLog log;
  const TExportPassResult r =
      RunExportPass(layer.get(), kDef, QStringLiteral("Экспорт"), log.Writer(), [] { return true; }, progress);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(r.Failed, 1);
  EXPECT_FALSE(r.Stopped);
  // Five features less the unlinked one. A failed feature is not tried again, even though the
  // connection is reported as alive.
  EXPECT_EQ(log.Calls, 4);  // the unlinked feature never reaches the writer; the failing one once
  // The maximum is the count of all features of the definition, linked or not, while the steps
  // below equal the two written ones.
  EXPECT_EQ(started, 5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_DOUBLE_EQ(a->ValueOf(QStringLiteral("R")).ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(b->ValueOf(QStringLiteral("R")).ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(failing->ValueOf(QStringLiteral("R")).ToDouble(), 9.0);
  EXPECT_EQ(layer->FeatureCount(99), 0);
  EXPECT_EQ(RunExportPass(layer.get(), 99, QString(), log.Writer(), [] { return true; }).Count, 0);
}

TEST(CircuitExport, LostConnectionStopsThePass) {
  auto layer = CalculationLayer();
  auto before = Linked(layer.get(), QStringLiteral("{A}"));
  Linked(layer.get(), QStringLiteral("{raise}"));
  auto after = Linked(layer.get(), QStringLiteral("{B}"));
  TWriterLog log;
  const TExportPassResult r =
      RunExportPass(layer.get(), kDef, QString(), log.Writer(), [] { return false; });
  EXPECT_TRUE(r.Stopped);
  EXPECT_EQ(r.Count, 1);
  EXPECT_DOUBLE_EQ(before->ValueOf(QStringLiteral("R")).ToDouble(), 1.0);
  EXPECT_DOUBLE_EQ(after->ValueOf(QStringLiteral("R")).ToDouble(), 9.0);
}

TEST(CircuitExport, NumbersReadBackInTheShortestForm) {
  struct {
    double Value;
    QChar Separator;
    const char* Text;
  } cases[] = {
      {10 * 0.95 / 0.4, u',', "23,75"},
      {0.1, u',', "0,1"},
      {0.3, u'.', "0.3"},
      {1.0 / 3, u'.', "0.333333333333333"},
      {1e-20, u',', "1E-20"},
      {1e20, u',', "1E+20"},
      {-200, u',', "-200"},
      {std::nan(""), u',', ""},
  };
  // The cases cover rounding to 15 significant digits (1/3 gives fifteen threes), exponents, the
  // choice of separator, and NaN, which gives an empty text.
  for (const auto& c : cases)
    EXPECT_EQ(ExportNumberText(c.Value, c.Separator), QString::fromUtf8(c.Text)) << c.Text;
}

TEST(CircuitExport, ResultMessage) {
  TExportTotals totals;
  totals.Ticked[ekLines] = true;
  // A ticked kind with a zero count is not enough for a result list.
  EXPECT_EQ(ExportResultText(totals), QStringLiteral("Данные ни одного объекта не были экспортированы!"));
  totals.Ticked[ekTransformers] = totals.Ticked[ekSwitches] = true;
  // One counted kind brings up the list, and then each ticked kind gets a line, even at zero.
  totals.Counts[ekLines] = 3;
  totals.Counts[ekMotors] = 4;  // not ticked: no line of its own
  EXPECT_EQ(ExportResultText(totals),
            QStringLiteral("Результаты экспорта:\r\nЛиний = 3\r\nТрансформаторов = 0\r\nВыключателей = 0"));
  totals.Failed = 2;
  totals.Stopped = true;
  EXPECT_EQ(ExportResultText(totals),
            QStringLiteral("Результаты экспорта:\r\nЛиний = 3\r\nТрансформаторов = 0\r\nВыключателей = 0"
                           "\r\nНе экспортировано из-за ошибок = 2"
                           "\r\nЭкспорт остановлен: потеряно соединение с базой данных."));
}

TEST(CircuitExport, OneRunAtATime) {
  {
    TExportRunGuard first;
    ASSERT_TRUE(first.Acquired());
    TExportRunGuard second;
    // The refused guard is destroyed before the first one, at the end of the block. Once both are
    // gone, a new guard can be acquired again.
    EXPECT_FALSE(second.Acquired());
  }
  EXPECT_TRUE(TExportRunGuard().Acquired());
}

}  // namespace
}  // namespace tavex
