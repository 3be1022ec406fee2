// What a user of the network inventory waits for every day, on the project's
// own PostgreSQL cluster, each against Qt's PostgreSQL driver doing the same
// database work by hand:
// - the children of a node read as light objects (the catalogue's read),
//   and the catalogue window opened on a net of them with the net expanded
//   (its first screen), against one SELECT of the same rows;
// - object saves with their audit rows against the same INSERTs through
//   bound queries, one transaction per object;
// - deleting a subtree from the trash can against one DELETE of the same
//   rows.
#include <QApplication>
#include <QTreeWidgetItem>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <memory>
#include <stdexcept>

#include "bench_database.h"
#include "bench_info_system.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/pg_fixture.h"
#include "controls/trees/ex_tree_view.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"

namespace {

using tavex::bench::Pair;
using tavex::bench::RunSql;
using tavex::bench::Timed;
using tavex::bench::TimedAfter;

int Children() { return tavex::bench::Size(100000, 200); }
int Saves() { return tavex::bench::Size(1000, 20); }
int Subtree() { return tavex::bench::Size(10000, 100); }

constexpr int kNet = 1, kTrash = 2, kSaveNet = 3, kDeleted = 4;

void Exec(QSqlQuery& Query) {
  if (!Query.exec()) throw std::runtime_error(Query.lastError().text().toStdString());
}

// A net owning Children() objects of four kinds, a trash can, a net for the
// saves.
void Fill() {
  tavex::bench::UseBenchObjectTypes(QStringLiteral("(31, 'Опора', 'Опоры', 'Опора')"));
  RunSql("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (1, 1000, 'Сеть'), "
         "(2, 13, 'Корзина'), (3, 1000, 'Сеть записей')");
  RunSql("INSERT INTO Сеть VALUES (1, 0), (3, 0)");
  // The net shows its children directly, without type folders.
  RunSql("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, Представлять_папкой) "
         "VALUES (1000, 11, false), (1000, 54, false), (1000, 55, false), (1000, 31, false), (1000, 13, false)");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер, GUID) SELECT 100 + k, (ARRAY[11, 54, 55, 31])[1 + k % 4], 1, 'Объект ' || k, k, "
                 "'{' || upper(gen_random_uuid()::text) || '}' FROM generate_series(1, %1) AS k")
             .arg(Children()));
  RunSql("SELECT setval(pg_get_serial_sequence('Объект', 'код_объекта'), 10000000)");
  RunSql("ANALYZE Объект");
}

// A subtree of Subtree() objects in the trash can: a substation with
// sections, each with cells.
void FillSubtree() {
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "VALUES (%1, 11, %2, 'ПС удалённая')")
             .arg(kDeleted)
             .arg(kTrash));
  const int sections = Subtree() / 10;
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT 5000000 + k, 54, %1, 'Секция ' || k FROM generate_series(1, %2) AS k")
             .arg(kDeleted)
             .arg(sections));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование) "
                 "SELECT 6000000 + k, 55, 5000000 + 1 + k % %1, 'Ячейка ' || k FROM generate_series(1, %2) AS k")
             .arg(sections)
             .arg(Subtree() - sections - 1));
}

int ObjectCount() {
  QSqlQuery q(tavex::bench::SchemaDatabase());
  if (!q.exec("SELECT count(*) FROM Объект") || !q.next()) throw std::runtime_error("count");
  return q.value(0).toInt();
}

tavex::TPowerInfoSystem& Info() {
  static tavex::ComPtr<tavex::TPowerInfoSystem> info = [] {
    Fill();
    tavex::ComPtr<tavex::TPowerInfoSystem> i = tavex::bench::ConnectedInfoSystem();
    return i;
  }();
  return *info;
}

// ---- children ----

// The count and the sum of the ids and names' lengths: both sides read the same rows.
long long TavexChildren() {
  Info();
  tavex::TSimplePowerObject net(kNet);
  net.SetInfoSystem(tavex::ComPtr<tavex::IPowerInfoSystem>(&Info()));
  net.RefreshChildren();
  long long sum = 0;
  for (int i = 0; i < net.ChildrenCount(); ++i) sum += net.Child(i)->ID() + net.Child(i)->Name().size();
  return sum + net.ChildrenCount();
}

// The children's read in a fixed number of statements, whatever their
// number: a statement per child makes the answer the negated count of them.
long long TavexChildrenInFewStatements() {
  Info();
  int statements = 0;
  tavex::DBWorkModule->ADOConnection()->OnStatement = [&statements](const QString&) { ++statements; };
  const long long answer = TavexChildren();
  tavex::DBWorkModule->ADOConnection()->OnStatement = nullptr;
  return statements > 10 ? -statements : answer;
}

long long PeerChildren() {
  Info();
  QSqlQuery q(tavex::testing::Database());
  q.setForwardOnly(true);
  q.prepare("SELECT Код_объекта, Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, GUID, "
            "В_проекте FROM Объект WHERE Код_объекта_владельца = ?");
  q.addBindValue(kNet);
  Exec(q);
  long long sum = 0, rows = 0;
  while (q.next()) {
    sum += q.value(0).toInt() + q.value(4).toString().size();
    q.value(1), q.value(2), q.value(3), q.value(5), q.value(6);
    ++rows;
  }
  return sum + rows;
}

// The catalogue window opened on the net, the net expanded: its nodes.
// Closing the window again is no part of its first screen: with a State,
// that is left out of the time.
int TavexFirstScreen(benchmark::State* State = nullptr) {
  Info();
  tavex::SetCatalogueInfoSystem(tavex::ComPtr<tavex::IPowerInfoSystem>(&Info()));
  tavex::TSimplePowerObject net(kNet);
  auto form = std::make_unique<tavex::TObjectDataForm>();
  form->Prepare({&net}, false, -1);
  QTreeWidgetItem* root = form->ObjTreeView()->topLevelItem(0);
  root->setExpanded(true);
  // The object nodes (a folder's data is a type code, the objects start at 101).
  int nodes = 0;
  for (int i = 0; i < root->childCount(); ++i) nodes += tavex::catalogue::NodeData(root->child(i)) > 100;
  if (State) State->PauseTiming();
  form.reset();
  tavex::SetCatalogueInfoSystem({});
  if (State) State->ResumeTiming();
  return nodes;
}

int PeerFirstScreen() {
  Info();
  QSqlQuery q(tavex::testing::Database());
  q.setForwardOnly(true);
  q.prepare("SELECT Код_объекта, Код_типа_объекта, Порядковый_номер, Наименование, GUID, В_проекте "
            "FROM Объект WHERE Код_объекта_владельца = ?");
  q.addBindValue(kNet);
  Exec(q);
  int rows = 0;
  while (q.next()) {
    q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5);
    ++rows;
  }
  return rows;
}

// ---- saves ----

int SavedCount() {
  QSqlQuery q(tavex::bench::SchemaDatabase());
  if (!q.exec(QString("SELECT count(*) FROM Объект o JOIN Секция s ON s.Код_секции = o.Код_объекта "
                      "WHERE o.Код_объекта_владельца = %1")
                  .arg(kSaveNet)) ||
      !q.next())
    throw std::runtime_error("count");
  return q.value(0).toInt();
}

void ClearSaves() { RunSql(QString("DELETE FROM Объект WHERE Код_объекта_владельца = %1").arg(kSaveNet)); }

int TavexSaves() {
  Info();
  ClearSaves();
  for (int k = 0; k < Saves(); ++k) {
    tavex::ComPtr<tavex::IPowerObject> o = Info().AddObject(tavex::ObjectKindNumber(tavex::potSection));
    o->SetName(QStringLiteral("Секция %1").arg(k));
    o->SetOwnerID(kSaveNet);
    o->Post();
  }
  return SavedCount();
}

int PeerSaves() {
  Info();
  ClearSaves();
  QSqlDatabase db = tavex::testing::Database();
  QSqlQuery object(db), kind(db), audit(db);
  object.prepare("INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, GUID) "
                 "VALUES (54, ?, ?, ?, ?) RETURNING Код_объекта");
  kind.prepare("INSERT INTO Секция (Код_секции) VALUES (?)");
  audit.prepare("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) "
                "VALUES (localtimestamp, ?, 'Объект', ?)");
  for (int k = 0; k < Saves(); ++k) {
    if (!db.transaction()) throw std::runtime_error("begin");
    object.addBindValue(kSaveNet);
    object.addBindValue(k + 1);
    object.addBindValue(QStringLiteral("Секция %1").arg(k));
    object.addBindValue(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(k, 12, 10, QLatin1Char('0')));
    Exec(object);
    object.next();
    const int id = object.value(0).toInt();
    kind.addBindValue(id);
    Exec(kind);
    audit.addBindValue(QStringLiteral("bench"));
    audit.addBindValue(id);
    Exec(audit);
    if (!db.commit()) throw std::runtime_error("commit");
  }
  return SavedCount();
}

// ---- deleting from the trash can ----

// The subtree is made before each run, outside the time.
int TavexDelete() {
  if (!Info().DeleteObject(kDeleted, true)) throw std::runtime_error("not deleted");
  return ObjectCount();
}

int PeerDelete() {
  QSqlQuery q(tavex::testing::Database());
  q.prepare("DELETE FROM Объект WHERE Код_объекта IN (SELECT id FROM Дерево_объекта(?, 999))");
  q.addBindValue(kDeleted);
  Exec(q);
  return ObjectCount();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  tavex::bench::Goal("children_" + std::to_string(Children()), 2.0);
  tavex::bench::Goal("catalogue_first_screen_" + std::to_string(Children()), 2.0);
  // The user waits for the first screen whatever the bare read takes.
  tavex::bench::TimeGoal("catalogue_first_screen_" + std::to_string(Children()), 200);
  Pair<long long>(
      "children_" + std::to_string(Children()), "qsql", [] { return TavexChildrenInFewStatements(); }, [] { return PeerChildren(); },
      [](benchmark::State& State) { Timed(State, TavexChildren); },
      [](benchmark::State& State) { Timed(State, PeerChildren); });
  Pair<int>(
      "catalogue_first_screen_" + std::to_string(Children()), "qsql", [] { return TavexFirstScreen(); },
      [] { return PeerFirstScreen(); },
      [](benchmark::State& State) {
        for (auto _ : State) benchmark::DoNotOptimize(TavexFirstScreen(&State));
      },
      [](benchmark::State& State) { Timed(State, PeerFirstScreen); });
  Pair<int>(
      "object_saves_" + std::to_string(Saves()), "qsql", [] { return TavexSaves(); }, [] { return PeerSaves(); },
      [](benchmark::State& State) { Timed(State, TavexSaves); },
      [](benchmark::State& State) { Timed(State, PeerSaves); });
  Pair<int>(
      "trash_delete_" + std::to_string(Subtree()), "qsql",
      [] {
        Info();
        FillSubtree();
        return TavexDelete();
      },
      [] {
        Info();
        FillSubtree();
        return PeerDelete();
      },
      [](benchmark::State& State) { TimedAfter(State, FillSubtree, TavexDelete); },
      [](benchmark::State& State) { TimedAfter(State, FillSubtree, PeerDelete); });
  const bool ran = tavex::bench::RunBenchmarks(argc, argv);
  tavex::TelemetryThread.reset();
  tavex::testing::ShutdownPostgres();
  return ran ? 0 : 1;
}
