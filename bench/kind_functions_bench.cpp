// The server functions keyed on kinds, which take their kinds from the
// families table, against the same functions as they were when they named
// the codes themselves (commit b5b8668d, installed here under a suffix), and
// against the bare query over the same rows: the row of the annual report
// on switching apparatus (over plain columns and over computed arguments)
// and the passports' model over 10^5 rows, the line
// and the net of 10^4 supports. The report's row and the model are written
// out of the table's rows, so they keep the speed of the written lists.
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <stdexcept>
#include <string>

#include "bench_database.h"
#include "bench_pairs.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;
using tavex::bench::RunSql;

int Rows() { return tavex::bench::Size(100000, 200); }
int Supports() { return tavex::bench::Size(10000, 100); }

// The functions of b5b8668d, word for word but for their names.
const char* const kBaseline[] = {
    R"sql(CREATE FUNCTION fn_ForReport65_b5b8668d(p_type integer, p_name varchar, p_unom integer, p_lowoil boolean)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_band integer;
  v_class integer;
BEGIN
  IF p_type = 77 AND p_name ILIKE 'ОД%' THEN
    RETURN 25;
  ELSIF p_type = 77 AND p_name ILIKE 'КЗ%' THEN
    RETURN 26;
  END IF;
  v_class := CASE WHEN p_unom BETWEEN 5 AND 7 THEN p_unom - 4 WHEN p_unom IN (8, 9) THEN 4 ELSE 0 END;
  IF v_class = 0 THEN
    RETURN 0;
  END IF;
  v_band := CASE
    WHEN p_type = 71 AND coalesce(p_lowoil, false) THEN 0
    WHEN p_type = 71 THEN 1
    WHEN p_type = 73 THEN 2
    WHEN p_type = 72 THEN 3
    WHEN p_type = 74 THEN 4
    WHEN p_type = 77 THEN 5
    ELSE -1 END;
  IF v_band < 0 THEN
    RETURN 0;
  END IF;
  RETURN v_band * 4 + v_class;
END $$)sql",
    R"sql(CREATE FUNCTION GetObjectModelString_b5b8668d(p_id integer)
RETURNS varchar
LANGUAGE plpgsql STABLE AS $$
DECLARE
  v_type integer;
  v_text varchar;
BEGIN
  SELECT Код_типа_объекта INTO v_type FROM Объект WHERE Код_объекта = p_id;
  v_text := CASE
    WHEN v_type = 61 THEN (SELECT s.Описание FROM Двухобмоточный_трансформатор t
                           JOIN Справочник_двухобм_тр s ON s.Код_типа_трансформатора = t.Код_типа_трансформатора
                           WHERE t.Код_трансформатора = p_id)
    WHEN v_type = 71 THEN (SELECT s.Описание FROM Масляный_выключатель t
                           JOIN Справочник_масляных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 72 THEN (SELECT s.Описание FROM Вакуумный_выключатель t
                           JOIN Справочник_вакуумных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 73 THEN (SELECT s.Описание FROM Воздушный_выключатель t
                           JOIN Справочник_воздушных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 74 THEN (SELECT s.Описание FROM Элегазовый_выключатель t
                           JOIN Справочник_элегазовых_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 76 THEN (SELECT s.Описание FROM Выключатель_нагрузки t
                           JOIN Справочник_выключателей_нагрузки s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 77 THEN (SELECT s.Описание FROM Разъединитель t
                           JOIN Справочник_разъединителей s ON s.Код_типа_разъединителя = t.Код_типа_разъединителя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 81 THEN (SELECT s.Описание FROM Электромагнитный_выключатель t
                           JOIN Справочник_электромагнитных_выключателей s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
    WHEN v_type = 82 THEN (SELECT s.Описание FROM Автоматический_выключатель t
                           JOIN Спр_автоматических_выкл s ON s.Код_типа_выключателя = t.Код_типа_выключателя
                           WHERE t.Код_коммутатора = p_id)
  END;
  RETURN coalesce(v_text, '');
END $$)sql",
    R"sql(CREATE FUNCTION GetOwnerLine_b5b8668d(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT c.id FROM GetOwnerChain(p_id) c
          WHERE c.objtype BETWEEN 1 AND 10 OR c.objtype BETWEEN 15 AND 18
          ORDER BY c.lev LIMIT 1);
END $$)sql",
    R"sql(CREATE FUNCTION IsInNet_b5b8668d(p_id integer)
RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN GetObjectParentObjectID(p_id, 1000) IS NULL THEN 0 ELSE 1 END;
END $$)sql",
};

// The report's rows (kinds of every group and others, the disconnectors'
// separators and short-circuiters, every class); equipment of the kinds
// whose models the passports show, a third of it without a model, and a
// support and a switch-gear among it; a net of lines of pieces of supports.
void Fill() {
  for (const char* f : kBaseline) RunSql(QString::fromUtf8(f));
  const int n = Rows(), s = Supports();
  RunSql(QString("CREATE TABLE Bench_apparatus AS SELECT (ARRAY[71, 72, 73, 74, 77, 76, 61])[k % 7 + 1] AS ObjType, "
                 "(ARRAY['ВМП-10', 'ОД-110', 'КЗ-35', 'РДЗ-110', NULL])[k % 5 + 1]::varchar AS Name, "
                 "k % 11 AS UnomID, k % 3 = 0 AS IsLowOil FROM generate_series(1, %1) AS k")
             .arg(n));
  RunSql("INSERT INTO Справочник_двухобм_тр (Код_типа_трансформатора, Описание) VALUES (1, 'ТМ-630/10');"
         "INSERT INTO Справочник_вакуумных_выключателей (Код_типа_выключателя, Описание) VALUES (1, 'ВВ/TEL-10');"
         "INSERT INTO Справочник_разъединителей (Код_типа_разъединителя, Описание) VALUES (1, 'РДЗ-110')");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) "
                 "SELECT k, (ARRAY[61, 72, 77, 31, 50])[k % 5 + 1], 'О-' || k FROM generate_series(1, %1) AS k;"
                 "INSERT INTO Оборудование (Код_оборудования) SELECT k FROM generate_series(1, %1) k WHERE k % 5 < 3;"
                 "INSERT INTO Трансформатор (Код_трансформатора) SELECT k FROM generate_series(1, %1) k WHERE k % 5 = 0;"
                 "INSERT INTO Коммутатор (Код_коммутатора) SELECT k FROM generate_series(1, %1) k WHERE k % 5 IN (1, 2);"
                 "INSERT INTO Двухобмоточный_трансформатор (Код_трансформатора, Код_типа_трансформатора) "
                 "SELECT k, CASE WHEN k % 3 > 0 THEN 1 END FROM generate_series(1, %1) k WHERE k % 5 = 0;"
                 "INSERT INTO Вакуумный_выключатель (Код_коммутатора, Код_типа_выключателя) "
                 "SELECT k, CASE WHEN k % 3 > 0 THEN 1 END FROM generate_series(1, %1) k WHERE k % 5 = 1;"
                 "INSERT INTO Разъединитель (Код_коммутатора, Код_типа_разъединителя) "
                 "SELECT k, CASE WHEN k % 3 > 0 THEN 1 END FROM generate_series(1, %1) k WHERE k % 5 = 2")
             .arg(n));
  // Above the equipment's ids: the net, its lines (one per hundred
  // supports), their pieces (one per ten) and the supports.
  const int net = n + 1, lines = net + 1, pieces = lines + s / 100 + 1, supports = pieces + s / 10 + 1;
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "VALUES (%1, 1000, NULL, 'Сеть');"
                 "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT %2 + k, 8, %1, 'Л-' || k FROM generate_series(0, %5 / 100) k;"
                 "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT %3 + k, 45, %2 + k / 10, 'Отрезок ' || k FROM generate_series(0, %5 / 10) k;"
                 "INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT %4 + k, 31, %3 + k / 10, 'Оп-' || k FROM generate_series(0, %5 - 1) k")
             .arg(net)
             .arg(lines)
             .arg(pieces)
             .arg(supports)
             .arg(s));
  for (const char* table : {"Bench_apparatus", "Объект", "Двухобмоточный_трансформатор", "Вакуумный_выключатель",
                            "Разъединитель"})
    RunSql(QString("ANALYZE %1").arg(QString::fromUtf8(table)));
}

QSqlDatabase Db() {
  static const bool filled = [] {
    tavex::bench::SchemaDatabase();
    Fill();
    return true;
  }();
  (void)filled;
  return tavex::testing::Database();
}

std::string Text(const QString& Sql) {
  QSqlQuery q(Db());
  q.setForwardOnly(true);
  if (!q.exec(Sql) || !q.next()) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
  return q.value(0).toString().toStdString();
}

// The sum of a function over the report's rows, the equipment or the
// supports: one row back, so the server's work is what is timed.
QString Report(const QString& Function) {
  return QString("SELECT sum(%1(ObjType, Name, UnomID, IsLowOil)) FROM Bench_apparatus").arg(Function);
}
// The same rows with computed arguments, as a user's query or a view hands
// them (an array's element as the type, a CASE of concatenations as the
// name): PostgreSQL inlines no function that repeats such an argument.
QString ComputedReport(const QString& Function) {
  return QString("SELECT sum(%1((ARRAY[71, 72, 73, 74, 77, 76, 61])[UnomID % 7 + 1], "
                 "CASE WHEN IsLowOil THEN 'ОД-' || UnomID ELSE Name || '/' || UnomID || '-' || ObjType END, UnomID, IsLowOil)) "
                 "FROM Bench_apparatus")
      .arg(Function);
}
QString Models(const QString& Function) {
  return QString("SELECT sum(length(%1(Код_объекта))) FROM Объект WHERE Код_объекта <= %2").arg(Function).arg(Rows());
}
QString Walks(const QString& Function) {
  return QString("SELECT sum(%1(Код_объекта)) FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта > %2")
      .arg(Function)
      .arg(Rows());
}

void Case(const std::string& Name, QString (*Query)(const QString&), const QString& Function, const QString& Bare) {
  const QString tavex = Query(Function), baseline = Query(Function + "_b5b8668d");
  auto run = [](const QString& Sql) {
    return [Sql](benchmark::State& State) {
      for (auto _ : State) benchmark::DoNotOptimize(Text(Sql));
    };
  };
  Pair<std::string>(
      Name, "b5b8668d", [tavex] { return Text(tavex); }, [baseline] { return Text(baseline); }, run(tavex),
      run(baseline));
  // The bare query reads the same rows; both sides answer their count.
  const QString counted = QString(tavex).replace("SELECT sum(", "SELECT count(");
  Pair<std::string>(
      Name, "bare_query", [counted] { return Text(counted); }, [Bare] { return Text(Bare); }, run(tavex), run(Bare));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::string rows = std::to_string(Rows()), supports = std::to_string(Supports());
  Case("kind_report_row_" + rows, Report, "fn_ForReport65", "SELECT count(UnomID) FROM Bench_apparatus");
  Case("kind_report_row_computed_" + rows, ComputedReport, "fn_ForReport65", "SELECT count(UnomID) FROM Bench_apparatus");
  Case("kind_model_" + rows, Models, "GetObjectModelString",
       QString("SELECT count(Наименование) FROM Объект WHERE Код_объекта <= %1").arg(Rows()));
  Case("kind_owner_line_" + supports, Walks, "GetOwnerLine",
       QString("SELECT count(Код_объекта) FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта > %1").arg(Rows()));
  Case("kind_in_net_" + supports, Walks, "IsInNet",
       QString("SELECT count(Код_объекта) FROM Объект WHERE Код_типа_объекта = 31 AND Код_объекта > %1").arg(Rows()));
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
