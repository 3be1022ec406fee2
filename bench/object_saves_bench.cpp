// The saves a user makes all day, through the object model on the project's
// own PostgreSQL cluster, each against the bare statements that store the
// same change (Qt's PostgreSQL driver, one transaction per object, the audit
// row where the save writes one): a new object, a rename, a card's move to
// another net, the catalogue's move to the trash can (the first of a net's
// children each time, so its siblings close up), a new and a changed fitting
// of an object, a subtree deleted from the trash can. The saves' checks
// (versions, locks) are what the object model adds; the ratio shows what
// they cost. Last, one statement over many objects' kind rows, with the
// triggers that raise the objects' versions and without.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench_database.h"
#include "bench_info_system.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"

namespace {

using tavex::bench::Pair;
using tavex::bench::RunSql;
using tavex::bench::TimedAfter;

// Objects an iteration.
int Count() { return tavex::bench::Size(200, 5); }

constexpr int kNetA = 1, kTrash = 2, kNetB = 3, kFittingOwner = 4, kDeleted = 5, kNetC = 6;
constexpr int kSectionType = 54, kArmatureType = 11;
// The keys of the objects a case saves again: kFirst + k.
constexpr int kFirst = 1000;

QSqlDatabase Db() { return tavex::testing::Database(); }

void Exec(QSqlQuery& Query) {
  if (!Query.exec()) throw std::runtime_error(Query.lastError().text().toStdString());
}

long long Value(const QString& Sql) {
  QSqlQuery q(tavex::bench::SchemaDatabase());
  if (!q.exec(Sql) || !q.next()) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
  return q.value(0).toLongLong();
}

// Two nets, a trash can and the object the fittings belong to, of the
// benchmark's own small set of types.
void Fill() {
  tavex::bench::UseBenchObjectTypes();
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 1000, 'Сеть А'), "
         "(2, 13, 'Корзина'), (3, 1000, 'Сеть Б')");
  RunSql("INSERT INTO Сеть VALUES (1, 0), (3, 0)");
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, Порядковый_номер) "
         "VALUES (4, 54, 3, 'Секция с арматурой', 1)");
  RunSql("INSERT INTO Секция (Код_секции) VALUES (4)");
  // The nets show their children directly, without type folders: a
  // close-up then renumbers the net's non-folder kinds together.
  RunSql("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, Представлять_папкой) "
         "VALUES (1000, 11, false), (1000, 54, false), (1000, 55, false), (1000, 13, false), (13, 54, false), "
         "(13, 11, false)");
  RunSql("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание, Назначение) VALUES "
         "(11, 'Зажим натяжной', 'Натяжная')");
  // A network of some size beside them (a substation's sections, a net of
  // 20,000), its statistics taken, so the server plans as it does for a
  // user's database, not for a table of a few rows.
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (%1, 1000, 'Сеть В')")
             .arg(kNetC));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер) SELECT 2000000 + k, 54, %1, 'Секция сети ' || k, k FROM generate_series(1, %2) k")
             .arg(kNetC)
             .arg(Count() * 100));
  RunSql(QString("INSERT INTO Секция (Код_секции) SELECT 2000000 + k FROM generate_series(1, %1) k").arg(Count() * 100));
  RunSql("ANALYZE");
  RunSql("SELECT setval(pg_get_serial_sequence('Объект', 'код_объекта'), 10000000)");
}

tavex::TPowerInfoSystem& Info() {
  static tavex::ComPtr<tavex::TPowerInfoSystem> info = [] {
    tavex::bench::SchemaDatabase();
    Fill();
    tavex::ComPtr<tavex::TPowerInfoSystem> i = tavex::bench::ConnectedInfoSystem();
    // TAVEX_BENCH_STATEMENTS=1: every statement the object model sends, to
    // see what a save costs (with --smoke, a few saves a case).
    if (qEnvironmentVariableIsSet("TAVEX_BENCH_STATEMENTS"))
      tavex::DBWorkModule->ADOConnection()->OnStatement = [](const QString& Sql) {
        std::fprintf(stderr, "SQL %s\n", Sql.simplified().toUtf8().constData());
      };
    return i;
  }();
  return *info;
}

// Sections sections kFirst.. under net A numbered 1.., nothing else under
// the nets but the fittings' owner, the trash can empty.
void ResetSectionsOf(int Sections) {
  Info();
  RunSql("DELETE FROM Объект WHERE Код_объекта_владельца IN (1, 2, 3) AND Код_объекта <> 4");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер, GUID) SELECT %1 + k, 54, 1, 'Секция ' || k, k + 1, "
                 "'{' || upper(gen_random_uuid()::text) || '}' FROM generate_series(0, %2) AS k")
             .arg(kFirst)
             .arg(Sections - 1));
  RunSql(QString("INSERT INTO Секция (Код_секции) SELECT %1 + k FROM generate_series(0, %2) AS k")
             .arg(kFirst)
             .arg(Sections - 1));
}
void ResetSections() { ResetSectionsOf(Count()); }

// What both sides of a case leave: the sections' owners, numbers and names.
long long SectionsAnswer() {
  return Value("SELECT coalesce(sum(Код_объекта_владельца * 100000 + Порядковый_номер * 10 + length(Наименование)), "
               "0) + count(*) FROM Объект WHERE Код_типа_объекта = 54 AND Код_объекта_владельца <> 6 AND Код_объекта <> 4");
}

template <class F>
void InTransaction(F&& Body) {
  QSqlDatabase db = Db();
  if (!db.transaction()) throw std::runtime_error("begin");
  Body();
  if (!db.commit()) throw std::runtime_error("commit");
}

struct TAudit {
  QSqlQuery Query{Db()};
  TAudit() {
    Query.prepare("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                  "VALUES (localtimestamp, 'bench', ?, ?)");
  }
  void Write(const QString& Table, int ID) {
    Query.addBindValue(Table);
    Query.addBindValue(ID);
    Exec(Query);
  }
};

// ---- a new object ----

long long TavexNew() {
  for (int k = 0; k < Count(); ++k) {
    tavex::ComPtr<tavex::IPowerObject> o = Info().AddObject(kSectionType);
    o->SetName(QStringLiteral("Новая %1").arg(k));
    o->SetOwnerID(kNetB);
    o->Post();
  }
  return SectionsAnswer();
}

long long PeerNew() {
  QSqlQuery object(Db()), kind(Db());
  TAudit audit;
  object.prepare("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, GUID) "
                 "VALUES (54, ?, ?, ?, '{' || upper(gen_random_uuid()::text) || '}') RETURNING Код_объекта");
  kind.prepare("INSERT INTO Секция (Код_секции) VALUES (?)");
  for (int k = 0; k < Count(); ++k)
    InTransaction([&] {
      object.addBindValue(kNetB);
      object.addBindValue(k + 2);
      object.addBindValue(QStringLiteral("Новая %1").arg(k));
      Exec(object);
      object.next();
      const int id = object.value(0).toInt();
      kind.addBindValue(id);
      Exec(kind);
      audit.Write(QStringLiteral("Объект"), id);
    });
  return SectionsAnswer();
}

// ---- a card's rename and move ----

std::vector<tavex::ComPtr<tavex::IPowerObject>>& Loaded() {
  static std::vector<tavex::ComPtr<tavex::IPowerObject>> objects;
  return objects;
}

// The sections reset and loaded as cards (outside the time).
void LoadSections() {
  ResetSections();
  Loaded().clear();
  for (int k = 0; k < Count(); ++k) Loaded().push_back(Info().ObjectByID(kFirst + k));
}

long long TavexRename() {
  int k = 0;
  for (auto& o : Loaded()) {
    o->SetName(QStringLiteral("Переименована %1").arg(k++));
    o->Post();
  }
  return SectionsAnswer();
}

long long PeerRename() {
  QSqlQuery q(Db());
  TAudit audit;
  q.prepare("UPDATE Объект SET Наименование = ? WHERE Код_объекта = ?");
  for (int k = 0; k < Count(); ++k)
    InTransaction([&] {
      q.addBindValue(QStringLiteral("Переименована %1").arg(k));
      q.addBindValue(kFirst + k);
      Exec(q);
      audit.Write(QStringLiteral("Объект"), kFirst + k);
    });
  return SectionsAnswer();
}

// To the other net, the last of its children, the first of net A each
// time: its siblings there close up.
long long TavexCardMove() {
  for (auto& o : Loaded()) {
    o->SetOwnerID(kNetB);
    o->Post();
  }
  return SectionsAnswer();
}

// The bare statements of a move of each section from net A to To (numbered
// from FirstNumber there), its old siblings closing up, the audit row.
void BareMoves(int To, int FirstNumber) {
  QSqlQuery move(Db()), close(Db());
  TAudit audit;
  move.prepare("UPDATE Объект SET Код_объекта_владельца = ?, Порядковый_номер = ? WHERE Код_объекта = ?");
  close.prepare("UPDATE Объект SET Порядковый_номер = Порядковый_номер - 1 WHERE Код_объекта_владельца = ? AND "
                "Порядковый_номер > ? AND Код_типа_объекта IN (11, 54, 55, 13)");
  for (int k = 0; k < Count(); ++k)
    InTransaction([&] {
      move.addBindValue(To);
      move.addBindValue(FirstNumber + k);
      move.addBindValue(kFirst + k);
      Exec(move);
      close.addBindValue(kNetA);
      close.addBindValue(1);
      Exec(close);
      audit.Write(QStringLiteral("Объект"), kFirst + k);
    });
}

long long PeerCardMove() {
  BareMoves(kNetB, 2);
  return SectionsAnswer();
}

// ---- the catalogue's move to the trash can ----

std::vector<tavex::TSimplePowerObject>& Light() {
  static std::vector<tavex::TSimplePowerObject> objects;
  return objects;
}

// Twice Count() sections, the first half moved: the rest show the close-up.
void LoadLight() {
  ResetSectionsOf(2 * Count());
  Light().clear();
  for (int k = 0; k < Count(); ++k) {
    Light().emplace_back(kFirst + k);
    Light().back().SetInfoSystem(tavex::ComPtr<tavex::IPowerInfoSystem>(&Info()));
  }
}

// The sections left in the net, and how many went to the trash can (the
// numbers they take there are the trash can's own business).
long long TrashAnswer() {
  return Value("SELECT coalesce(sum(Порядковый_номер * 10 + length(Наименование)), 0) * 1000 + count(*) FROM Объект "
               "WHERE Код_типа_объекта = 54 AND Код_объекта_владельца = 1") +
         Value("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = 2");
}

// The first child of the net each time: every sibling after it closes up.
long long TavexTrashMove() {
  for (int k = 0; k < Count(); ++k) {
    Light()[k].SetOwnerID(kTrash);
    Light()[k].Post();
  }
  return TrashAnswer();
}

long long PeerTrashMove() {
  BareMoves(kTrash, 0);
  return TrashAnswer();
}

// ---- fittings ----

long long FittingsAnswer() {
  return Value("SELECT coalesce(sum(Количество * 10 + Код_типа_арматуры), 0) + count(*) FROM Арматура");
}

void ClearFittings() { RunSql("DELETE FROM Арматура"); }

tavex::ComPtr<tavex::TPowerInsulationPack>& Pack() {
  static tavex::ComPtr<tavex::TPowerInsulationPack> pack;
  return pack;
}

long long TavexNewFittings() {
  for (int k = 0; k < Count(); ++k) {
    tavex::ComPtr<tavex::IPowerArmature> a = Pack()->AddArmature();
    a->SetArmatureTypeID(kArmatureType);
    a->SetQuantity(k + 1);
    a->Post();
  }
  return FittingsAnswer();
}

void PrepareNewFittings() {
  Info();
  ClearFittings();
  Pack() = tavex::MakeComObject<tavex::TPowerInsulationPack>();
  Pack()->SetOwnerID(kFittingOwner);
  Pack()->RefreshArmature(0);
}

long long PeerNewFittings() {
  QSqlQuery q(Db());
  q.prepare("INSERT INTO Арматура (Код_типа_арматуры, Количество, Код_линии, Код_объекта) VALUES (?, ?, 0, ?) "
            "RETURNING Код_арматуры");
  for (int k = 0; k < Count(); ++k)
    InTransaction([&] {
      q.addBindValue(kArmatureType);
      q.addBindValue(k + 1);
      q.addBindValue(kFittingOwner);
      Exec(q);
      q.next();
    });
  return FittingsAnswer();
}

// Count() fittings stored, the pack's list read (outside the time).
void PrepareChangedFittings() {
  Info();
  ClearFittings();
  RunSql(QString("INSERT INTO Арматура (Код_арматуры, Код_типа_арматуры, Количество, Код_линии, Код_объекта) "
                 "SELECT %1 + k, %2, 1, 0, %3 FROM generate_series(0, %4) AS k")
             .arg(kFirst)
             .arg(kArmatureType)
             .arg(kFittingOwner)
             .arg(Count() - 1));
  Pack() = tavex::MakeComObject<tavex::TPowerInsulationPack>();
  Pack()->SetOwnerID(kFittingOwner);
  Pack()->RefreshArmature(0);
  if (Pack()->ArmatureCount() != Count()) throw std::runtime_error("fittings not read");
}

long long TavexChangedFittings() {
  for (int k = 0; k < Count(); ++k) {
    tavex::ComPtr<tavex::IPowerArmature> a = Pack()->Armatures(k);
    a->SetQuantity(a->Quantity() + 2);
    a->Post();
  }
  return FittingsAnswer();
}

long long PeerChangedFittings() {
  QSqlQuery read(Db()), q(Db());
  read.prepare("SELECT Код_арматуры, Количество FROM Арматура WHERE Код_объекта = ? ORDER BY Код_арматуры");
  read.addBindValue(kFittingOwner);
  Exec(read);
  std::vector<std::pair<int, int>> rows;
  while (read.next()) rows.emplace_back(read.value(0).toInt(), read.value(1).toInt());
  q.prepare("UPDATE Арматура SET Количество = ? WHERE Код_арматуры = ?");
  for (int k = 0; k < int(rows.size()); ++k)
    InTransaction([&] {
      q.addBindValue(rows[k].second + 2);
      q.addBindValue(rows[k].first);
      Exec(q);
    });
  return FittingsAnswer();
}

// ---- a subtree deleted from the trash can ----

// A substation in the trash can with Count() sections of a cell each.
void FillSubtree() {
  Info();
  RunSql(QString("DELETE FROM Объект WHERE Код_объекта = %1").arg(kDeleted));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер) VALUES (%1, 11, %2, 'ПС удалённая', 1)")
             .arg(kDeleted)
             .arg(kTrash));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT 5000000 + k, 54, %1, 'Секция ' || k FROM generate_series(1, %2) AS k")
             .arg(kDeleted)
             .arg(Count()));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT 6000000 + k, 55, 5000000 + k, 'Ячейка ' || k FROM generate_series(1, %1) AS k")
             .arg(Count()));
}

long long SubtreeAnswer() { return Value("SELECT count(*) FROM Объект"); }

long long TavexDelete() {
  if (!Info().DeleteObject(kDeleted, true)) throw std::runtime_error("not deleted");
  return SubtreeAnswer();
}

long long PeerDelete() {
  QSqlQuery q(Db());
  TAudit audit;
  q.prepare("DELETE FROM Объект WHERE Код_объекта IN (SELECT id FROM Дерево_объекта(?, 999))");
  InTransaction([&] {
    q.addBindValue(kDeleted);
    Exec(q);
    audit.Write(QStringLiteral("Объект - удаление!"), kDeleted);
  });
  return SubtreeAnswer();
}

// ---- one statement over many kind rows ----

// Every section of net C (Count() * 100) in one UPDATE, as a bulk writer
// (an update of the database, a script) writes them: through the triggers
// that raise each object's version, against the same statement with them
// switched off. The set-up raises nothing (a transaction of its own).
long long BulkAnswer() {
  return Value("SELECT sum(Inom)::bigint FROM Секция WHERE Код_секции > 2000000 AND Код_секции < 3000000");
}
void PrepareBulk() {
  Info();
  RunSql("UPDATE Секция SET Inom = 0 WHERE Код_секции > 2000000 AND Код_секции < 3000000");
}
long long Bulk(bool Triggers) {
  InTransaction([&] {
    if (!Triggers) RunSql("ALTER TABLE Секция DISABLE TRIGGER USER");
    RunSql("UPDATE Секция SET Inom = Inom + 1 WHERE Код_секции > 2000000 AND Код_секции < 3000000");
    if (!Triggers) RunSql("ALTER TABLE Секция ENABLE TRIGGER USER");
  });
  return BulkAnswer();
}
long long TavexBulk() { return Bulk(true); }
long long PeerBulk() { return Bulk(false); }

// ---- one-row writes in a session that wrote many rows before ----

// A session of its own, opened once (Name: its connection's name).
QSqlDatabase Session(const QString& Name) {
  if (QSqlDatabase::contains(Name)) return QSqlDatabase::database(Name);
  QSqlDatabase d = QSqlDatabase::cloneDatabase(Db(), Name);
  if (!d.open()) throw std::runtime_error(d.lastError().text().toStdString());
  return d;
}

// Count() sections of net C changed one a transaction, as saves change
// them, on Name's session. A trigger plans its statements once a session,
// for the rows of its first call: the one session's first was one
// statement over every section of the net (an import, an update of the
// database), the other's a single row.
long long OneRowWrites(const QString& Name) {
  QSqlDatabase d = Session(Name);
  QSqlQuery q(d);
  q.prepare("UPDATE Секция SET Inom = Inom + 1 WHERE Код_секции = ?");
  for (int k = 0; k < Count(); ++k) {
    if (!d.transaction()) throw std::runtime_error("begin");
    q.addBindValue(2000001 + k * 97 % (Count() * 100));
    Exec(q);
    if (!d.commit()) throw std::runtime_error("commit");
  }
  return BulkAnswer();
}
void FirstWriteOf(const QString& Name, const char* Sql) {
  static QStringList done;
  if (done.contains(Name)) return;
  QSqlDatabase d = Session(Name);
  QSqlQuery q(d);
  if (!d.transaction() || !q.exec(QString::fromUtf8(Sql)) || !d.rollback())
    throw std::runtime_error(q.lastError().text().toStdString());
  done << Name;
}
void AfterBulk() {
  PrepareBulk();
  FirstWriteOf("after_bulk", "UPDATE Секция SET Inom = Inom WHERE Код_секции > 2000000 AND Код_секции < 3000000");
}
void AfterOneRow() {
  PrepareBulk();
  FirstWriteOf("after_one_row", "UPDATE Секция SET Inom = Inom WHERE Код_секции = 2000001");
}
long long TavexAfterBulk() { return OneRowWrites("after_bulk"); }
long long PeerAfterOneRow() { return OneRowWrites("after_one_row"); }

// The tables the cases write, vacuumed after each set-up (outside the time):
// a case deletes and stores the same keys again on every iteration, and
// without it each look-up would walk the dead rows of every earlier
// iteration, which a user's database, vacuumed by the server, does not hold.
void Settle() {
  RunSql("VACUUM Объект, Секция, Ячейка, Арматура, Архив_изменений, История_изменения_владельца");
}

template <class Prepare>
void Case(const std::string& Name, Prepare Setup, long long (*Tavex)(), long long (*Peer)()) {
  Pair<long long>(
      Name + "_" + std::to_string(Count()), "qsql",
      [=] {
        Setup();
        return Tavex();
      },
      [=] {
        Setup();
        return Peer();
      },
      [=](benchmark::State& State) { TimedAfter(State, [=] { Setup(); Settle(); }, Tavex); },
      [=](benchmark::State& State) { TimedAfter(State, [=] { Setup(); Settle(); }, Peer); });
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Case("save_new_object", ResetSections, TavexNew, PeerNew);
  Case("save_rename", LoadSections, TavexRename, PeerRename);
  Case("save_card_move", LoadSections, TavexCardMove, PeerCardMove);
  Case("save_trash_move", LoadLight, TavexTrashMove, PeerTrashMove);
  Case("save_new_fitting", PrepareNewFittings, TavexNewFittings, PeerNewFittings);
  Case("save_changed_fitting", PrepareChangedFittings, TavexChangedFittings, PeerChangedFittings);
  Case("delete_subtree", FillSubtree, TavexDelete, PeerDelete);
  Pair<long long>(
      "bulk_kind_rows_" + std::to_string(Count() * 100), "no_triggers",
      [] {
        PrepareBulk();
        return TavexBulk();
      },
      [] {
        PrepareBulk();
        return PeerBulk();
      },
      [](benchmark::State& State) { TimedAfter(State, PrepareBulk, TavexBulk); },
      [](benchmark::State& State) { TimedAfter(State, PrepareBulk, PeerBulk); });
  Pair<long long>(
      "one_row_writes_after_a_bulk_one_" + std::to_string(Count()), "after_one_row",
      [] {
        AfterBulk();
        return TavexAfterBulk();
      },
      [] {
        AfterOneRow();
        return PeerAfterOneRow();
      },
      [](benchmark::State& State) { TimedAfter(State, AfterBulk, TavexAfterBulk); },
      [](benchmark::State& State) { TimedAfter(State, AfterOneRow, PeerAfterOneRow); });
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  Pack() = {};
  Loaded().clear();
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
