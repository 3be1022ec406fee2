// Several users at once: N clients of the object model, each a process of
// its own started as the plug-in starts (testing/several_users.h), on the
// project's own PostgreSQL cluster with fsync on, each making a fixed number
// of rounds of the saves users make all day: a card of an object other
// clients keep open too, renamed (a refusal as changed by another user is an
// expected answer, counted), a card's move of one of its own net's sections
// to the shared net, the catalogue's move of another to the shared trash
// can, a new section in its own net, a new fitting of an object the
// clients share and a change of that fitting. The peer makes the same saves
// as bare statements (Qt's driver, one transaction a save, the audit row
// where the save writes one, the owners' rows locked in key order as a
// careful writer does). A fixed amount of work, not a fixed time, so the
// whole processes compare; afterwards every answer is in, what was told
// saved is stored, and the tree's invariants hold.
//
//   several_clients_bench              the pairs, N = 1, 8, 16
//   several_clients_bench --load=8     the tavex side once at N = 8, its
//                                      saves a second printed (--bare: the
//                                      peer's), for timing the whole process
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_database.h"
#include "bench_pairs.h"
#include "db/module/work_module.h"
#include "db/types/object_type_settings.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/simple_power_object.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/connection.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/telemetry_thread.h"
#include "testing/child_process.h"
#include "testing/pg_fixture.h"
#include "testing/several_users.h"
#include "testing/tree_invariants.h"

namespace {

using tavex::bench::RunSql;
using tavex::testing::TUserOutcome;

// Rounds each client makes; a round is kSteps saves.
int Rounds() { return tavex::bench::Size(150, 2); }
constexpr int kSteps = 6;
enum TStep { Rename, CardMove, TrashMove, NewObject, NewFitting, ChangedFitting };

constexpr int kTrash = 2, kNetB = 3, kSharedNet = 6, kNetC = 7;
constexpr int kSectionType = 54, kArmatureType = 11;
// Client i's own net, and its sections (2 * Rounds(): the first half moved
// by cards, the second to the trash can).
constexpr int kOwnNet = 100;
constexpr int kOwnFirst = 1000000, kOwnStride = 10000;
// The sections every client renames (a few, so clients meet on them), and
// the objects whose fittings they share.
constexpr int kSharedFirst = 500, kShared = 4;
constexpr int kFittingOwnerFirst = 600, kFittingOwners = 2;

int OwnSection(int Client, int K) { return kOwnFirst + Client * kOwnStride + K; }
int SharedSection(int Client, int Round) { return kSharedFirst + (Client + Round) % kShared; }
int FittingOwner(int Client) { return kFittingOwnerFirst + Client % kFittingOwners; }

long long Value(const QString& Sql) {
  QSqlQuery q(tavex::bench::SchemaDatabase());
  if (!q.exec(Sql) || !q.next()) throw std::runtime_error((Sql + ": " + q.lastError().text()).toStdString());
  return q.value(0).toLongLong();
}

// The types, the fittings' dictionary and a net of some size with its
// statistics taken (so the server plans as for a user's database), once.
void Fill() {
  static const bool filled = [] {
    tavex::bench::UseBenchObjectTypes();
    RunSql("INSERT INTO Характеристики_типов_объектов (Код_типа_объекта, Код_типа_подобъекта, Представлять_папкой) "
           "VALUES (1000, 11, false), (1000, 54, false), (1000, 55, false), (1000, 13, false), (13, 54, false), "
           "(13, 11, false)");
    RunSql("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание, Назначение) VALUES "
           "(11, 'Зажим натяжной', 'Натяжная')");
    const int big = tavex::bench::Size(20000, 500);
    RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (%1, 1000, 'Сеть В')")
               .arg(kNetC));
    RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                   "Порядковый_номер) SELECT 2000000 + k, 54, %1, 'Секция сети ' || k, k FROM generate_series(1, %2) k")
               .arg(kNetC)
               .arg(big));
    RunSql(QString("INSERT INTO Секция (Код_секции) SELECT 2000000 + k FROM generate_series(1, %1) k").arg(big));
    RunSql("ANALYZE Объект, Секция");
    return true;
  }();
  (void)filled;
}

// The nets, the shared objects and Clients' own sections as they were, no
// fittings, no audit rows (outside the time).
void Reset(int Clients) {
  Fill();
  RunSql(QString("DELETE FROM Объект WHERE Код_объекта <> %1 AND Код_объекта_владельца IS DISTINCT FROM %1").arg(kNetC));
  RunSql("DELETE FROM Арматура");
  RunSql("DELETE FROM Архив_изменений");
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) VALUES (%1, 13, 'Корзина'), "
                 "(%2, 1000, 'Сеть Б'), (%3, 1000, 'Сеть общая')")
             .arg(kTrash)
             .arg(kNetB)
             .arg(kSharedNet));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование) SELECT %1 + i, 1000, "
                 "'Сеть клиента ' || i FROM generate_series(0, %2) i")
             .arg(kOwnNet)
             .arg(Clients - 1));
  RunSql(QString("INSERT INTO Сеть SELECT Код_объекта, 0 FROM Объект WHERE Код_типа_объекта = 1000 AND Код_объекта <> %1")
             .arg(kNetC));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер, GUID) SELECT k, 54, %1, 'Общая ' || k, k - %2 + 1, "
                 "'{' || upper(gen_random_uuid()::text) || '}' FROM generate_series(%2, %3) k "
                 "UNION ALL SELECT k, 54, %1, 'С арматурой ' || k, k - %4 + %5 + 1, "
                 "'{' || upper(gen_random_uuid()::text) || '}' FROM generate_series(%4, %6) k")
             .arg(kSharedNet)
             .arg(kSharedFirst)
             .arg(kSharedFirst + kShared - 1)
             .arg(kFittingOwnerFirst)
             .arg(kShared)
             .arg(kFittingOwnerFirst + kFittingOwners - 1));
  RunSql(QString("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Код_объекта_владельца, Наименование, "
                 "Порядковый_номер, GUID) SELECT %1 + i * %2 + k, 54, %3 + i, 'Секция ' || i || '-' || k, k + 1, "
                 "'{' || upper(gen_random_uuid()::text) || '}' FROM generate_series(0, %4) i, generate_series(0, %5) k")
             .arg(kOwnFirst)
             .arg(kOwnStride)
             .arg(kOwnNet)
             .arg(Clients - 1)
             .arg(2 * Rounds() - 1));
  RunSql(QString("INSERT INTO Секция (Код_секции) SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = 54 AND "
                 "Код_объекта_владельца <> %1")
             .arg(kNetC));
  RunSql("SELECT setval(pg_get_serial_sequence('Объект', 'код_объекта'), 10000000)");
}

// ---- the clients ----

// TAVEX_BENCH_STATEMENTS=1: each client counts the statements the object
// model sends for each kind of save, and the time it takes, and tells them
// at its end (--load prints client 0's), to compare what a save costs
// between builds; =2 also each statement's form with its count and the time
// up to the next one (the statement's own wait, mostly) a save.
int StatementsOf[kSteps] = {};
qint64 NanosecondsOf[kSteps] = {};
int CountedStep = -1;
QElapsedTimer StepClock;
// Each statement form of a step: how many, and their time.
std::map<std::pair<int, QString>, std::pair<int, qint64>> Forms;
std::pair<int, QString> LastForm;
QElapsedTimer FormClock;
bool EachForm() { return qEnvironmentVariableIntValue("TAVEX_BENCH_STATEMENTS") > 1; }
void EndForm() {
  if (LastForm.first >= 0 && FormClock.isValid()) Forms[LastForm].second += FormClock.nsecsElapsed();
  LastForm.first = -1;
}
void CountStatements() {
  if (!qEnvironmentVariableIsSet("TAVEX_BENCH_STATEMENTS")) return;
  LastForm.first = -1;
  tavex::DBWorkModule->ADOConnection()->OnStatement = [](const QString& Sql) {
    if (CountedStep < 0) return;
    ++StatementsOf[CountedStep];
    if (!EachForm()) return;
    EndForm();
    LastForm = {CountedStep, Sql.simplified().left(150)};
    ++Forms[LastForm].first;
    FormClock.start();
  };
}
// The step the next statements belong to (-1: none); the time since the
// last call goes to the step before.
void Counting(int Step) {
  if (CountedStep >= 0 && StepClock.isValid()) NanosecondsOf[CountedStep] += StepClock.nsecsElapsed();
  EndForm();
  CountedStep = Step;
  StepClock.start();
}
// The bare statements go past the object model's connection: only their time.
void TellStatements(bool Bare) {
  if (!qEnvironmentVariableIsSet("TAVEX_BENCH_STATEMENTS")) return;
  static const char* const names[kSteps] = {"rename", "card move", "trash move", "new object", "new fitting",
                                            "changed fitting"};
  if (!Bare) {
    std::fprintf(stderr, "statements a save:");
    for (int k = 0; k < kSteps; ++k) std::fprintf(stderr, " %s %.2f", names[k], double(StatementsOf[k]) / Rounds());
    std::fprintf(stderr, "\n");
  }
  std::fprintf(stderr, "statements ms a save:");
  for (int k = 0; k < kSteps; ++k) std::fprintf(stderr, " %s %.2f", names[k], NanosecondsOf[k] * 1e-6 / Rounds());
  std::fprintf(stderr, "\n");
  for (const auto& [form, counted] : Forms)
    std::fprintf(stderr, "statements %s: %.2f a save, %.3f ms a save: %s\n", names[form.first],
                 double(counted.first) / Rounds(), counted.second * 1e-6 / Rounds(), form.second.toUtf8().constData());
}

void TavexClient(tavex::testing::TUserClient& Client) {
  using namespace tavex;
  const int me = Client.Index(), rounds = Rounds();
  ComPtr<TPowerInsulationPack> pack = MakeComObject<TPowerInsulationPack>();
  pack->SetOwnerID(FittingOwner(me));
  pack->RefreshArmature(0);
  ComPtr<IPowerObject> card = Client.Info().ObjectByID(SharedSection(me, 0));
  ComPtr<IPowerArmature> fitting;
  Client.Barrier();
  for (int r = 0; r < rounds; ++r) {
    // The card open since the round before: others may have saved it since.
    Counting(Rename);
    Client.Outcome([&] {
      card->SetName(QStringLiteral("Общая %1 от %2").arg(r).arg(me));
      card->Post();
      return QString();
    });
    // Opening the next card is no save.
    Counting(-1);
    card = Client.Info().ObjectByID(SharedSection(me, r + 1));
    Counting(CardMove);
    Client.Outcome([&] {
      ComPtr<IPowerObject> o = Client.Info().ObjectByID(OwnSection(me, r));
      o->SetOwnerID(kNetB);
      o->Post();
      return QString();
    });
    Counting(TrashMove);
    Client.Outcome([&] {
      TSimplePowerObject o(OwnSection(me, rounds + r));
      o.SetInfoSystem(ComPtr<IPowerInfoSystem>(&Client.Info()));
      o.SetOwnerID(kTrash);
      o.Post();
      return QString();
    });
    Counting(NewObject);
    Client.Outcome([&] {
      ComPtr<IPowerObject> o = Client.Info().AddObject(kSectionType);
      o->SetName(QStringLiteral("Новая %1-%2").arg(me).arg(r));
      o->SetOwnerID(kOwnNet + me);
      o->Post();
      return QString();
    });
    bool added = false;
    Counting(NewFitting);
    Client.Outcome([&] {
      ComPtr<IPowerArmature> a = pack->AddArmature();
      a->SetArmatureTypeID(kArmatureType);
      a->SetQuantity(1);
      a->Post();
      fitting = a;
      added = true;
      return QString();
    });
    Counting(ChangedFitting);
    if (added || fitting)
      Client.Outcome([&] {
        fitting->SetQuantity(fitting->Quantity() + 1);
        fitting->Post();
        return QString();
      });
    else
      Client.Refused(QStringLiteral("no fitting stored to change"));
  }
  Counting(-1);
}

// The same saves as bare statements on the client's own connection.
class TBareClient {
 public:
  explicit TBareClient(int Me) : FMe(Me) {}

  void Run(tavex::testing::TUserClient& Client) {
    const int rounds = Rounds();
    Client.Barrier();
    int fitting = 0;
    for (int r = 0; r < rounds; ++r) {
      Step(Client, Rename, [&] {
        Exec("UPDATE Объект SET Наименование = ? WHERE Код_объекта = ?",
             {QStringLiteral("Общая %1 от %2").arg(r).arg(FMe), SharedSection(FMe, r)});
        Audit(SharedSection(FMe, r));
      });
      Step(Client, CardMove, [&] { Move(OwnSection(FMe, r), kNetB); });
      Step(Client, TrashMove, [&] { Move(OwnSection(FMe, rounds + r), kTrash); });
      Step(Client, NewObject, [&] {
        const int own = kOwnNet + FMe;
        LockOwners(own, own);
        QSqlQuery q = Exec(
            "INSERT INTO Объект (Код_типа_объекта, Код_объекта_владельца, Порядковый_номер, Наименование, GUID) "
            "VALUES (54, ?, (SELECT coalesce(max(Порядковый_номер), 0) + 1 FROM Объект WHERE "
            "Код_объекта_владельца = ?), ?, '{' || upper(gen_random_uuid()::text) || '}') RETURNING Код_объекта",
            {own, own, QStringLiteral("Новая %1-%2").arg(FMe).arg(r)});
        q.next();
        const int id = q.value(0).toInt();
        Exec("INSERT INTO Секция (Код_секции) VALUES (?)", {id});
        Audit(id);
      });
      Step(Client, NewFitting, [&] {
        QSqlQuery q = Exec("INSERT INTO Арматура (Код_типа_арматуры, Количество, Код_линии, Код_объекта) "
                           "VALUES (?, 1, 0, ?) RETURNING Код_арматуры",
                           {kArmatureType, FittingOwner(FMe)});
        q.next();
        fitting = q.value(0).toInt();
      });
      Step(Client, ChangedFitting,
           [&] { Exec("UPDATE Арматура SET Количество = Количество + 1 WHERE Код_арматуры = ?", {fitting}); });
    }
    Counting(-1);
  }

 private:
  static QSqlDatabase Db() { return tavex::DBWorkModule->ADOConnection()->Database(); }

  QSqlQuery Exec(const char* Sql, const QVariantList& Values) {
    QSqlQuery q(Db());
    q.prepare(QString::fromUtf8(Sql));
    for (const QVariant& v : Values) q.addBindValue(v);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    return q;
  }
  void Audit(int Id) {
    Exec("INSERT INTO Архив_изменений (Дата, Пользователь, Таблица, Код_записи) VALUES (localtimestamp, 'bench', "
         "'Объект', ?)",
         {Id});
  }
  // Both owners' rows, in key order: a move and a new object number their
  // children under them.
  void LockOwners(int A, int B) {
    Exec("SELECT Код_объекта FROM Объект WHERE Код_объекта IN (?, ?) ORDER BY Код_объекта FOR UPDATE", {A, B});
  }
  // To the end of To's children; its old siblings after it close up.
  void Move(int Id, int To) {
    const int from = kOwnNet + FMe;
    LockOwners(from, To);
    QSqlQuery q = Exec("SELECT Порядковый_номер FROM Объект WHERE Код_объекта = ? FOR UPDATE", {Id});
    if (!q.next()) throw std::runtime_error("no object to move");
    const int number = q.value(0).toInt();
    Exec("UPDATE Объект SET Код_объекта_владельца = ?, Порядковый_номер = (SELECT coalesce(max(Порядковый_номер), 0) "
         "+ 1 FROM Объект WHERE Код_объекта_владельца = ?) WHERE Код_объекта = ?",
         {To, To, Id});
    Exec("UPDATE Объект SET Порядковый_номер = Порядковый_номер - 1 WHERE Код_объекта_владельца = ? AND "
         "Порядковый_номер > ? AND Код_типа_объекта IN (11, 54, 55, 13)",
         {from, number});
    Audit(Id);
  }
  template <class F>
  void Step(tavex::testing::TUserClient& Client, TStep Kind, F&& Body) {
    Counting(Kind);
    QSqlDatabase db = Db();
    try {
      if (!db.transaction()) throw std::runtime_error(db.lastError().text().toStdString());
      Body();
      if (!db.commit()) throw std::runtime_error(db.lastError().text().toStdString());
      Client.Saved();
    } catch (const std::exception& e) {
      db.rollback();
      Client.Error(QString::fromUtf8(e.what()));
    }
  }

  int FMe;
};

TAVEX_USER_CLIENT(LoadClient) {
  tavex::LoadObjectTypeSettings();
  tavex::SetAuditUserName(QStringLiteral("load %1").arg(Client.Index()));
  CountStatements();
  const bool bare = Client.Argument(QStringLiteral("side")) == QLatin1String("bare");
  if (bare)
    TBareClient(Client.Index()).Run(Client);
  else
    TavexClient(Client);
  TellStatements(bare);
}

// ---- the parent ----

struct TLoad {
  int Saved = 0, Refused = 0, Errors = 0, Lost = 0;
  double Seconds = 0;  // from the clients' start line to the last one's end
  QString Verdict;     // the same for both sides when all is well
  QString Statements;  // client 0's statement counts, when asked for
};

// Clients run the load on a fresh set of objects; the verdict says whether
// every answer came, what was told saved is stored, and the invariants hold.
TLoad RunLoad(int Clients, bool Bare) {
  Reset(Clients);
  tavex::testing::TSeveralUsers users(QStringLiteral("LoadClient"), Clients);
  users.Argument(QStringLiteral("side"), Bare ? QStringLiteral("bare") : QStringLiteral("tavex"));
  QElapsedTimer work;
  users.AtBarrier([&](int Number) {
    if (Number == 1) work.start();
  });
  const std::vector<TUserOutcome> out = users.Run();
  TLoad load;
  load.Seconds = work.isValid() ? work.nsecsElapsed() * 1e-9 : 0;
  for (const QString& line : users.Diagnostics(0).split(u'\n'))
    if (line.startsWith(QLatin1String("statements"))) load.Statements += (load.Statements.isEmpty() ? "" : "\n") + line;
  // Each client's outcomes come in its steps' order.
  int saved[kSteps] = {};
  QStringList problems;
  int index = 0, client = -1;
  for (const TUserOutcome& o : out) {
    if (o.Client != client) client = o.Client, index = 0;
    const int step = index++ % kSteps;
    switch (o.Kind) {
      case TUserOutcome::Saved:
        ++load.Saved;
        ++saved[step];
        break;
      case TUserOutcome::Refused:
        ++load.Refused;
        break;
      case TUserOutcome::Error:
        if (++load.Errors <= 3) problems << QStringLiteral("client %1: %2").arg(o.Client).arg(o.Message);
        break;
      case TUserOutcome::Lost:
        ++load.Lost;
        problems << QStringLiteral("client %1 lost: %2").arg(o.Client).arg(users.Diagnostics(o.Client).right(300));
        break;
    }
  }
  const int expected = Clients * Rounds() * kSteps;
  if (load.Saved + load.Refused != expected)
    problems << QStringLiteral("%1 of %2 answered").arg(load.Saved + load.Refused).arg(expected);
  auto stored = [&](const char* What, const QString& Sql, int Told) {
    const long long n = Value(Sql);
    if (n != Told) problems << QStringLiteral("%1: %2 stored, %3 told saved").arg(What).arg(n).arg(Told);
  };
  const QString own = QStringLiteral("Код_объекта BETWEEN %1 AND %2").arg(kOwnFirst).arg(kOwnFirst + Clients * kOwnStride);
  stored("moved by cards", QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1 AND ").arg(kNetB) + own,
         saved[CardMove]);
  stored("moved to the trash can", QStringLiteral("SELECT count(*) FROM Объект WHERE Код_объекта_владельца = %1 AND ").arg(kTrash) + own,
         saved[TrashMove]);
  stored("new objects", QStringLiteral("SELECT count(*) FROM Объект WHERE Наименование LIKE 'Новая %'"), saved[NewObject]);
  stored("new fittings", QStringLiteral("SELECT count(*) FROM Арматура"), saved[NewFitting]);
  problems << tavex::testing::BrokenTreeInvariants(tavex::bench::SchemaDatabase());
  load.Verdict = problems.isEmpty()
                     ? QStringLiteral("%1 answers, stored as told, invariants hold").arg(expected)
                     : problems.join(QStringLiteral("; "));
  return load;
}

void Report(benchmark::State& State, const TLoad& Load) {
  State.counters["saves_per_s"] = Load.Seconds > 0 ? Load.Saved / Load.Seconds : 0;
  State.counters["refused"] = Load.Refused;
  if (Load.Errors + Load.Lost > 0 || !Load.Verdict.endsWith(QLatin1String("invariants hold")))
    State.SkipWithError(Load.Verdict.toStdString().c_str());
}

void Case(int Clients) {
  const auto answer = [Clients](bool Bare) { return RunLoad(Clients, Bare).Verdict.toStdString(); };
  const auto run = [Clients](bool Bare) {
    return [Clients, Bare](benchmark::State& State) {
      TLoad last;
      for (auto _ : State) last = RunLoad(Clients, Bare);
      Report(State, last);
    };
  };
  tavex::bench::Pair<std::string>(
      "several_clients_" + std::to_string(Clients), "qsql", [=] { return answer(false); },
      [=] { return answer(true); }, run(false), run(true));
}

// --load=N [--bare]: one run of one side, for timing the whole process.
int LoadOnce(int Clients, bool Bare) {
  const TLoad load = RunLoad(Clients, Bare);
  std::printf("%s clients %d: saved %d, refused %d, errors %d in %.3f s: %.1f saves/s; %s\n",
              Bare ? "qsql" : "tavex", Clients, load.Saved, load.Refused, load.Errors + load.Lost, load.Seconds,
              load.Seconds > 0 ? load.Saved / load.Seconds : 0.0, load.Verdict.toUtf8().constData());
  if (!load.Statements.isEmpty()) std::printf("%s\n", load.Statements.toUtf8().constData());
  return load.Errors + load.Lost == 0 && load.Verdict.endsWith(QLatin1String("invariants hold")) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A client: the same executable started again by the parent.
  if (const int child = tavex::testing::RunChildIfAsked(); child >= 0) return child;
  // Commits as a user's server makes them, on disk (the smoke keeps the
  // tests' fast server: it checks the answers, not the time).
  if (!tavex::bench::Smoke())
    qputenv("TAVEX_PG_START_OPTIONS", "-c fsync=on -c synchronous_commit=on -c full_page_writes=on");
  int once = 0;
  bool bare = false;
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--load=", 7) == 0)
      once = std::atoi(argv[i] + 7);
    else if (std::strcmp(argv[i], "--bare") == 0)
      bare = true;
    else
      rest.push_back(argv[i]);
  }
  int rc = 0;
  if (once > 0) {
    rc = LoadOnce(once, bare);
  } else {
    for (int clients : tavex::bench::Smoke() ? std::vector<int>{1, 2} : std::vector<int>{1, 8, 16}) Case(clients);
    int n = int(rest.size());
    rc = tavex::bench::RunBenchmarks(n, rest.data()) ? 0 : 1;
  }
  tavex::testing::ShutdownPostgres();
  return rc;
}
