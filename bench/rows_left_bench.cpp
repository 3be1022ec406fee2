// The rows an earlier version left, on a database of 10^5 objects: after
// the user mends one object in the window, the window reads again only that
// object's rows (and its circle), against reading the whole list again
// (every key left NOT VALID, and the walk down from the roots that finds
// the circles), which is what each click cost before. Both sides answer
// how many of the object's rows are still listed.
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>
#include <string>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/schema/rows_left.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;
using tavex::bench::RunSql;

int Lines() { return tavex::bench::Size(100, 4); }
int SupportsPerLine() { return tavex::bench::Size(1000, 25); }
int Orphans() { return tavex::bench::Size(500, 10); }
// The window lists this many rows of a key, as it does in the program.
constexpr int kListed = 500;
// The objects acted on: an orphaned support and a net of the circle.
constexpr int kOrphan = 5000001;
constexpr int kCircleNet = 6000001;

// Stores rows breaking the key of Table.Column with the key dropped, then
// puts it back NOT VALID, as the update leaves it.
void LeaveDangling(const QString& Table, const QString& Column, const QString& Store) {
  QSqlQuery q(tavex::bench::SchemaDatabase());
  if (!q.exec(QString("SELECT conname, pg_get_constraintdef(c.oid) FROM pg_constraint c JOIN pg_attribute a ON "
                      "a.attrelid = c.conrelid AND a.attnum = c.conkey[1] WHERE c.contype = 'f' AND "
                      "c.conrelid = '%1'::regclass AND a.attname = '%2'")
                  .arg(Table, Column)) ||
      !q.next())
    throw std::runtime_error(("no key on " + Table + "." + Column).toStdString());
  const QString name = q.value(0).toString(), definition = q.value(1).toString();
  RunSql(QString("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(Table, name));
  RunSql(Store);
  RunSql(QString("ALTER TABLE %1 ADD CONSTRAINT \"%2\" %3 NOT VALID").arg(Table, name, definition));
}

// A net of lines of supports; supports under a line deleted since; relay
// protection devices missing a relay type; two nets owning each other,
// with a line of supports below them.
void Fill() {
  const int lines = Lines(), supports = SupportsPerLine();
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 1000, 'Сеть')");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер) SELECT 1000 + l, 8, 1, 'ВЛ ' || l, l FROM generate_series(1, %1) l")
             .arg(lines));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер) SELECT 100000 + l * %2 + s, 31, 1000 + l, 'Опора ' || s, s "
                 "FROM generate_series(1, %1) l, generate_series(1, %2) s")
             .arg(lines)
             .arg(supports));
  LeaveDangling("объект", "код_объекта_владельца",
                QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                        "SELECT 5000000 + k, 31, 4999999, 'Опора-сирота ' || k FROM generate_series(1, %1) k")
                    .arg(Orphans()));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT 7000000 + k, 89, 1001, 'МТЗ ' || k FROM generate_series(1, %1) k")
             .arg(Orphans()));
  RunSql(QString("INSERT INTO УРЗА (Код_УРЗА) SELECT 7000000 + k FROM generate_series(1, %1) k").arg(Orphans()));
  LeaveDangling("урза_типы_допреле", "код_типа_допреле",
                QString("INSERT INTO УРЗА_Типы_допреле (Код_УРЗА, Код_типа_допреле, Порядковый_номер) "
                        "SELECT 7000000 + k, 4242, 1 FROM generate_series(1, %1) k")
                    .arg(Orphans()));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) VALUES "
                 "(%1, 1000, NULL, 'Сеть А'), (%2, 1000, %1, 'Сеть Б'), (%3, 8, %2, 'ВЛ под кругом')")
             .arg(kCircleNet)
             .arg(kCircleNet + 1)
             .arg(kCircleNet + 2));
  RunSql(QString("UPDATE Объект SET Код_объекта_владельца = %1 WHERE Код_объекта = %2").arg(kCircleNet + 1).arg(kCircleNet));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT %1 + s, 31, %2, 'Опора ' || s FROM generate_series(1, %3) s")
             .arg(kCircleNet + 10)
             .arg(kCircleNet + 2)
             .arg(supports));
  RunSql("ANALYZE Объект");
  RunSql("ANALYZE УРЗА_Типы_допреле");
}

QSqlDatabase& Db() {
  static QSqlDatabase db = tavex::bench::SchemaDatabase();
  return db;
}

// The whole list as the window read it after every click: the object's rows in it.
int WholeList(int ObjectID) {
  int rows = 0;
  for (const tavex::TDanglingReferences& r : tavex::DanglingReferences(Db(), kListed))
    for (const tavex::TDanglingRow& row : r.Rows) rows += row.ObjectID == ObjectID;
  for (const tavex::TOwnerCycle& c : tavex::ObjectsInOwnerCycles(Db(), kListed))
    for (const tavex::TCycleObject& o : c.Objects) rows += o.ID == ObjectID;
  return rows;
}

// The list as the window holds it, read once before the clicks.
struct TListed {
  QList<tavex::TDanglingReferences> References;
  QList<tavex::TOwnerCycle> Cycles;
};
const TListed& Listed() {
  static const TListed listed{tavex::DanglingReferences(Db(), kListed), tavex::ObjectsInOwnerCycles(Db(), kListed)};
  return listed;
}

// What the window reads again after a click on the object: its rows of
// each key it has rows of, and whether its circle reaches a root now.
int ObjectRows(int ObjectID) {
  int rows = 0;
  for (const tavex::TDanglingReferences& r : Listed().References) {
    QList<tavex::TDanglingRow> mine;
    for (const tavex::TDanglingRow& row : r.Rows)
      if (row.ObjectID == ObjectID) mine << row;
    if (!mine.isEmpty()) rows += int(tavex::DanglingRowsLeft(Db(), r, mine).size());
  }
  for (const tavex::TOwnerCycle& c : Listed().Cycles)
    for (const tavex::TCycleObject& o : c.Objects)
      if (o.ID == ObjectID && !tavex::ObjectReachesARoot(Db(), ObjectID)) rows += 1;
  return rows;
}

void Case(const std::string& Name, int ObjectID) {
  Pair<int>(
      Name, "whole_list", [ObjectID] { return ObjectRows(ObjectID); }, [ObjectID] { return WholeList(ObjectID); },
      [ObjectID](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(ObjectRows(ObjectID));
      },
      [ObjectID](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(WholeList(ObjectID));
      });
  tavex::bench::Goal(Name, 0.05);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Fill();
  const std::string objects = std::to_string(Lines() * SupportsPerLine());
  Case("rows_left_after_a_move_" + objects, kOrphan);
  Case("rows_left_after_a_circle_move_" + objects, kCircleNet);
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
