// The works overview of the information system: RefreshWorks over 10,000
// works in three levels (lists, tree, sub-works) against Qt's PostgreSQL
// driver reading the same rows with the overview's one SELECT. Sub-works are
// read in one recursive statement, so the overview stays within a small
// factor of the bare read instead of a query per work.
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <stdexcept>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;

using tavex::bench::RunSql;

int Works() { return tavex::bench::Size(10000, 60); }

// Two fifths top-level works, two fifths their sub-works, one fifth below
// those; a trash can and an object for them all.
void Fill() {
  const int n = Works(), top = n * 2 / 5, second = n * 2 / 5;
  RunSql("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы) VALUES (1, 'Осмотр', 3)");
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 1000, 'Сеть'), (2, 13, 'Корзина')");
  RunSql(QString("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Является_запланированной) "
              "SELECT k, 1, 1, k % 2 = 0 FROM generate_series(1, %1) AS k")
          .arg(top));
  RunSql(QString("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Код_работы_владельца, "
              "Является_утвержденной) SELECT k, 1, 1, k - %1, true FROM generate_series(%2, %3) AS k")
          .arg(top)
          .arg(top + 1)
          .arg(top + second));
  RunSql(QString("INSERT INTO Работа (Код_работы, Код_объекта, Код_вида_работы, Код_работы_владельца) "
              "SELECT k, 1, 1, k - %1 FROM generate_series(%2, %3) AS k")
          .arg(second)
          .arg(top + second + 1)
          .arg(n));
  RunSql("ANALYZE Работа");
}

tavex::TPowerInfoSystem& Info() {
  static tavex::ComPtr<tavex::TPowerInfoSystem> info = [] {
    Fill();
    auto i = tavex::MakeComObject<tavex::TPowerInfoSystem>();
    i->SetDBConnectionString(tavex::testing::AdoConnectionString());
    if (!tavex::TryConnectDatabase()) throw std::runtime_error("no connection");
    i->SetShowAcceptedWorks(true);
    return i;
  }();
  return *info;
}

int TavexRefresh() {
  Info().RefreshWorks();
  return Info().WorkCount(tavex::wsNone);
}

// The overview's own SELECT, every column of every row read once.
int PeerSelect() {
  Info();
  QSqlQuery q(tavex::testing::Database());
  q.setForwardOnly(true);
  if (!q.exec("SELECT Работа.*, Объект.Наименование as ObjName, Спр.Описание as WorkDesc, "
              "Спр.Код_типа_объекта as ObjTypeID, (SELECT COUNT(*) FROM Работа Подработа "
              "WHERE Подработа.Код_работы_владельца = Работа.Код_работы AND BelongsToObj(Подработа.Код_объекта, 2) = "
              "FALSE) as SubworkCount FROM Работа "
              "INNER JOIN Справочник_видов_работ Спр ON Спр.Код_вида_работы = Работа.Код_вида_работы "
              "INNER JOIN Объект ON Объект.Код_объекта = Работа.Код_объекта "
              "WHERE BelongsToObj(Работа.Код_объекта, 2) = FALSE ORDER BY Дата_окончания_по_факту, "
              "Дата_начала_по_факту, Дата_окончания_по_графику, Дата_начала_по_графику"))
    throw std::runtime_error(q.lastError().text().toStdString());
  int rows = 0;
  const int columns = q.record().count();
  while (q.next()) {
    for (int c = 0; c < columns; ++c) q.value(c);
    ++rows;
  }
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tavex::bench::Goal("refresh_works_" + std::to_string(Works()), 1.5);
  Pair<int>(
      "refresh_works_" + std::to_string(Works()), "qsql", [] { return TavexRefresh(); }, [] { return PeerSelect(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexRefresh());
      },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(PeerSelect());
      });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return 0;
}
