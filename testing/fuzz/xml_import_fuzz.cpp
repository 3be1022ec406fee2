// An exchange document comes from another database: the import a user runs
// on it matches its objects by GUID and owner against the database, asks
// where they differ, makes or updates the objects, sets their fields from
// the texts and writes them. The importer decides and writes object by
// object, so the target runs it whole against a database of the project's
// test cluster (started once, a small network written into it), each input
// inside a transaction of its own that is rolled back afterwards.
//
// The input is the document, optionally followed by "\n--\n" and answers:
// the first byte picks the object selected in the tree (none, or one of the
// network's), each further byte one of the buttons a question offers, in
// the order the questions come (Yes, OK or the first button when the bytes
// run out).
//
// What every input must keep: the import ends committed, refused with the
// importer's own message, or cancelled with its own message, never both; a
// refused or cancelled import, or a document of another root, writes
// nothing; a committed one keeps every object that was there (same GUID,
// same type), makes only objects the document names, each of its element's
// type and owned by an object that exists, and leaves no GUID on two objects.

#include <QDir>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <set>

#include "db/module/work_module.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_library.h"
#include "host/model/application.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/ui/ui_service.h"
#include "plugin/core/power_info_system.h"
#include "testing/fuzz/fuzz_support.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/xml_exchange.h"

using namespace tavex;

namespace {

const QString kRefusedText = QStringLiteral("Не удалось произвести импорт из XML: ");
const QString kCancelledText = QStringLiteral("Импорт из XML прерван");

// The network every input meets, under fixed GUIDs the seeds name.
struct TFixtureObject {
  PowerObjectTypesConstants Type;
  const char* GUID;
  const char* Name;
  int Owner;  // index in the list, -1 for none
};
const TFixtureObject kNetwork[] = {
    {potPowerNet, "{F0000000-0000-0000-0000-000000000001}", "Сеть", -1},
    {potSubStation, "{F0000000-0000-0000-0000-000000000002}", "ПС 1", 0},
    {potCell, "{F0000000-0000-0000-0000-000000000003}", "Ячейка 1", 1},
    {potCell, "{F0000000-0000-0000-0000-000000000004}", "Ячейка 2", 1},
    {potLine10, "{F0000000-0000-0000-0000-000000000005}", "ВЛ 1", 0},
    {potSupport, "{F0000000-0000-0000-0000-000000000006}", "Опора 1", 4},
};

struct TState {
  QTemporaryDir Home;
  ComPtr<host::THostApplication> App;
  ComPtr<TPowerInfoSystem> Info;
  QList<int32_t> Ids;  // of kNetwork
};
TState* gState = nullptr;

// The questions of one import answered from the input's bytes.
class TAnswers final : public ui::TUiService {
 public:
  explicit TAnswers(QByteArray Bytes) : FBytes(std::move(Bytes)), FPrevious(ui::SetUiService(this)) {}
  ~TAnswers() override { ui::SetUiService(FPrevious); }

  int MessageBox(const ui::TQuestion& Question) override {
    ++Asked;
    if (Question.Type == ui::mtError && Question.Text.startsWith(kRefusedText)) ++Refused;
    if (Question.Type == ui::mtInformation && Question.Text.startsWith(kCancelledText)) ++Cancelled;
    const QList<ui::TMsgDlgBtn> buttons = ui::ButtonList(Question.Buttons);
    TAVEX_FUZZ_CHECK(!buttons.isEmpty());
    const int pick = FNext < FBytes.size() ? uint8_t(FBytes[FNext++]) % buttons.size() : 0;
    return ui::ButtonResult(buttons[pick]);
  }
  // The import opens no window but its message boxes.
  int ExecModal(QDialog&, const ui::TQuestion&) override {
    ++Unexpected;
    return ui::mrCancel;
  }
  QStringList FileDialog(ui::TQuestionKind, const ui::TFileDialogOptions&) override {
    ++Unexpected;
    return {};
  }
  QAction* PopupMenu(QMenu&, const QPoint&) override {
    ++Unexpected;
    return nullptr;
  }
  void SetBusyCursor(bool) override {}
  void ProcessEvents() override {}
  bool StartDetached(const QString&, const QStringList&) override {
    ++Unexpected;
    return false;
  }
  QString FindExecutable(const QString&) override { return QString(); }

  int Asked = 0, Refused = 0, Cancelled = 0, Unexpected = 0;

 private:
  QByteArray FBytes;
  qsizetype FNext = 0;
  ui::TUiService* FPrevious;
};

// The objects' rows as the program's connection sees them, inside the
// transaction around the input, and the audit rows' count.
struct TRow {
  PowerObjectTypesConstants Type = potUnknown;
  int32_t Owner = 0;  // 0 for none
  QString GUID;
};
struct TSnapshot {
  QMap<int32_t, TRow> Rows;
  int32_t Audit = 0;
  QString Text;  // every column of the rows, to compare whole
};

TSnapshot Snapshot() {
  TSnapshot s;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_объекта, Код_типа_объекта, coalesce(Код_объекта_владельца, 0), "
                               "coalesce(GUID, ''), Объект::text FROM Объект ORDER BY Код_объекта"));
    for (; !q.Eof(); q.Next()) {
      TRow row{ObjectKindFromCode(q.Fields(1).AsInteger()), q.Fields(2).AsInteger(), q.Fields(3).AsString()};
      s.Rows.insert(q.Fields(0).AsInteger(), row);
      s.Text += q.Fields(4).AsString() + u'\n';
    }
  }
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT count(*) FROM Архив_изменений"));
  s.Audit = q.Fields(0).AsInteger();
  return s;
}

// GUID -> the types of the elements bearing it, at every level.
void Collect(const TExchangeObject& Object, QHash<QString, std::set<PowerObjectTypesConstants>>& Out) {
  Out[Object.GUID].insert(Object.TypeID);
  for (const TExchangeEntry& entry : Object.Entries)
    if (entry.Object) Collect(*entry.Object, Out);
}

void CheckCommitted(const TSnapshot& Before, const TSnapshot& After,
                    const QHash<QString, std::set<PowerObjectTypesConstants>>& Named) {
  for (auto it = Before.Rows.begin(); it != Before.Rows.end(); ++it) {
    TAVEX_FUZZ_CHECK(After.Rows.contains(it.key()));
    const TRow& now = After.Rows[it.key()];
    TAVEX_FUZZ_CHECK(now.Type == it->Type);
    TAVEX_FUZZ_CHECK(now.GUID == it->GUID);
  }
  QSet<QString> guids;
  for (auto it = After.Rows.begin(); it != After.Rows.end(); ++it) {
    if (!it->GUID.isEmpty()) {
      TAVEX_FUZZ_CHECK(!guids.contains(it->GUID));
      guids.insert(it->GUID);
    }
    if (it->Owner > 0) TAVEX_FUZZ_CHECK(After.Rows.contains(it->Owner));
    // The owners lead up to a net, never round: the tree stays a tree.
    int32_t up = it->Owner;
    for (int steps = 0; up > 0; ++steps) {
      TAVEX_FUZZ_CHECK(up != it.key() && steps <= After.Rows.size());
      up = After.Rows.value(up).Owner;
    }
    if (Before.Rows.contains(it.key())) continue;
    TAVEX_FUZZ_CHECK(Named.contains(it->GUID));
    TAVEX_FUZZ_CHECK(Named[it->GUID].contains(it->Type));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The settings, registry and data folder of the run are its own.
  gState = new TState;
  const QString home = gState->Home.path();
  for (const char* sub : {"config", "data", "cache", "registry", "tmp"}) QDir(home).mkpath(QString::fromLatin1(sub));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/config")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/data")));
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(home + QStringLiteral("/registry")));
  // The cluster's kept template stays in the user's cache, as for the tests.
  if (qEnvironmentVariableIsEmpty("TAVEX_PG_TEMPLATE_DIR"))
    qputenv("TAVEX_PG_TEMPLATE_DIR",
            QFile::encodeName(qEnvironmentVariable("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache")) +
                              QStringLiteral("/tavex")));
  qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/cache")));
  fuzz::StartGuiApplication(argc, argv);

  testing::SchemaDatabase();
  gState->App = MakeComObject<host::THostApplication>();
  gState->Info = MakeComObject<TPowerInfoSystem>();
  gState->Info->Init(TVariant(ComPtr<IDispatch>(static_cast<host::IApplication*>(gState->App.get()))), false);
  gState->Info->SetDBConnectionString(testing::AdoConnectionString());
  if (!TryConnectDatabase()) {
    std::fprintf(stderr, "xml_import: cannot connect to the test database\n");
    std::abort();
  }
  for (const TFixtureObject& o : kNetwork) {
    ComPtr<IPowerObject> object = gState->Info->AddObject(ObjectKindNumber(o.Type));
    TAVEX_FUZZ_CHECK(object);
    object->SetName(QString::fromUtf8(o.Name));
    if (o.Owner >= 0) object->SetOwnerID(gState->Ids[o.Owner]);
    object->Post();
    SetObjectGUID(object.get(), QString::fromLatin1(o.GUID));
    gState->Ids << object->Id();
  }
  // Before the statics go (Qt's connections among them): the system, then
  // the cluster, as the test main ends.
  std::atexit([] {
    gState->Info.reset();
    gState->App.reset();
    testing::ShutdownPostgres();
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input = fuzz::Bytes(data, size);
  const qsizetype split = input.indexOf("\n--\n");
  const QByteArray document = split < 0 ? input : input.left(split);
  QByteArray answers = split < 0 ? QByteArray() : input.mid(split + 4);
  IPowerObject* current = nullptr;
  ComPtr<IPowerObject> selected;
  if (!answers.isEmpty()) {
    const int pick = uint8_t(answers[0]) % (gState->Ids.size() + 1);
    answers.remove(0, 1);
    if (pick > 0) {
      selected = gState->Info->ObjectByID(gState->Ids[pick - 1]);
      current = selected.get();
    }
  }

  // What the import reads, read here too: a document the reader refuses
  // must be refused by the import.
  bool readable = true;
  bool exchangeRoot = false;
  QHash<QString, std::set<PowerObjectTypesConstants>> named;
  try {
    const TExchangeDocument parsed = ReadExchangeDocument(document);
    exchangeRoot = parsed.RootName == QStringView(kExchangeRootName);
    for (const auto& object : parsed.Objects) Collect(*object, named);
  } catch (const EXmlExchangeError&) {
    readable = false;
  }

  TTransactionLevel around(ObjectsTransactions());
  const TSnapshot before = Snapshot();
  TAnswers asked(answers);
  ImportObjectsFromXml(gState->Info.get(), document, current, nullptr);
  const TSnapshot after = Snapshot();

  TAVEX_FUZZ_CHECK(asked.Unexpected == 0);
  TAVEX_FUZZ_CHECK(asked.Refused + asked.Cancelled <= 1);
  if (!readable) TAVEX_FUZZ_CHECK(asked.Refused == 1);
  // A document of another root is no exchange document: ignored, unasked.
  if (readable && !exchangeRoot) TAVEX_FUZZ_CHECK(asked.Asked == 0);
  if (!readable || !exchangeRoot || asked.Refused || asked.Cancelled) {
    TAVEX_FUZZ_CHECK(after.Text == before.Text);
    TAVEX_FUZZ_CHECK(after.Audit == before.Audit);
  } else {
    CheckCommitted(before, after, named);
  }
  around.Rollback();
  // Whatever the import did, the rollback takes back: the next input meets
  // the same network.
  TAVEX_FUZZ_CHECK(Snapshot().Text == before.Text);
  return 0;
}
