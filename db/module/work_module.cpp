/*
 * Builds the data module's connections, queries and tables and does the work around connecting.
 * The events run from BeforeConnect through WillConnect, where the host may refuse, to
 * ConnectComplete, which offers a retry on failure and on success sets up the main connection:
 * session settings, schema check, dialect, literal check, date format, transaction manager. The
 * set-up steps share FConnectionQuery, so they must run one after another, and the text the schema
 * check leaves in FWritesRefused reaches the manager at the end. Other code finds the module
 * through the global DBWorkModule.
 */
#include "db/module/work_module.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/identifiers.h"
#include "db/module/work_module_host.h"
#include "db/schema/schema.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "platform/system/environment.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// Null until a module is constructed and again after that module is destroyed, so users test it
// first: RewriteObjectTableIdents returns its text unchanged without it, and TryConnectDatabase
// returns false.
TDBWorkModule* DBWorkModule = nullptr;

namespace {

bool gInteractiveMode = false;
// When set, it is called in place of the dialog that lists the rows left by an update. It receives
// no text; the lines have gone to the log by then.
std::function<void()> gRowsLeftWindow;

// The connection-failure dialog's answers.
constexpr int kRetry = IDBWorkModuleHost::kRetry;
constexpr int kSetUp = IDBWorkModuleHost::kSetUp;

// Both connections get the same handlers, and ADOConnectionConnectComplete tells them apart by
// address. The lambdas keep a reference to the module, which must therefore stay where it is while
// the connections can raise events; the module owns both.
void BindConnectionEvents(TDBWorkModule& module, TADOConnection& c) {
  c.BeforeConnect = [&module](TADOConnection& s) { module.ADOConnectionBeforeConnect(s); };
  c.OnWillConnect = [&module](TADOConnection& s, QString& cs, QString& u, QString& p, TConnectOption& o,
                              TEventStatus& st) { module.ADOConnectionWillConnect(s, cs, u, p, o, st); };
  c.OnConnectComplete = [&module](TADOConnection& s, const TADOError* e, TEventStatus& st) {
    module.ADOConnectionConnectComplete(s, e, st);
  };
}

// What an update leaves for the user to mend (objects without their
// kind's row, rows whose references dangle, owners closed in a circle), as
// the tool prints it: logged line by line and shown in a window whose text
// can be selected and copied.
// Reading the rows also validates the keys mended since.
void ReportRowsLeftByTheUpdate(QSqlDatabase& Db) {
  QStringList lines;
  try {
    lines << KindlessObjectsText(ObjectsWithoutKindRows(Db));
    lines << DanglingReferencesText(DanglingReferences(Db));
    int circles = 0;
    const QList<TOwnerCycle> cycles = ObjectsInOwnerCycles(Db, kDanglingExamples, &circles);
    lines << OwnerCyclesText(cycles, circles);
  } catch (const Exception& e) {
    // Caught here because the caller's own handler would report a failed reading as a failed
    // update, although the schema files have been applied. Lines gathered before the failure are
    // dropped.
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось проверить строки после обновления: %1")
                   .arg(e.Message()),
               lpMain);
    return;
  }
  if (lines.isEmpty()) return;
  for (const QString& line : lines) LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: ") + line, lpMain);
  if (gRowsLeftWindow) {
    gRowsLeftWindow();
    return;
  }
  QDialog dialog(QApplication::activeWindow());
  dialog.setObjectName(QStringLiteral("SchemaUpdateRowsForm"));
  dialog.setWindowTitle(QStringLiteral("Обновление базы данных"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("База данных обновлена. В ней остались строки, которые прежняя версия "
                                          "программы записала без нужных им записей; они сохранены как есть. Список "
                                          "можно выделить и скопировать, он записан и в журнал."),
                           &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* text = new QPlainTextEdit(&dialog);
  text->setObjectName(QStringLiteral("RowsText"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setPlainText(lines.join(u'\n'));
  layout->addWidget(text);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog.resize(720, 360);
  ui::ShowModal(dialog);
}

}  // namespace

void SetRowsLeftByTheUpdateWindow(std::function<void()> Window) { gRowsLeftWindow = std::move(Window); }

// Off until SetInteractiveMode turns it on. While it is off, a failed connection is logged without
// the retry dialog, and a fall to clear text is logged without the warning window.
bool InteractiveMode() { return gInteractiveMode; }
void SetInteractiveMode(bool Value) { gInteractiveMode = Value; }

// The connections come first because the components take a pointer to the main one. The generic
// set-up of all queries precedes the special treatment of the four fixed ones, which undoes part
// of it. Nothing is connected here.
TDBWorkModule::TDBWorkModule()
    : FADOConnection(std::make_unique<TADOConnection>(QStringLiteral("ADOConnection"))),
      FADOConnection1(std::make_unique<TADOConnection>(QStringLiteral("ADOConnection1"))) {
  for (TADOConnection* c : {FADOConnection.get(), FADOConnection1.get()}) {
    c->SetProvider(QStringLiteral("SQLOLEDB.1"));
    c->SetCursorLocation(clUseServer);
    c->SetLoginPrompt(false);
    BindConnectionEvents(*this, *c);
  }
  // Only the second connection is put into read mode. No component created below is attached to
  // it; they use the main one.
  FADOConnection1->SetMode(cmRead);

// The unique_ptr member owns the query and FQueries holds a plain pointer for lookup by name. With
// ParamCheck off, assigning SQL does not build a parameter list from the text, so a colon in it is
// not taken for a parameter.
#define TAVEX_MAKE_QUERY(Name)                                                        \
  F##Name = std::make_unique<TADOQuery>(QStringLiteral(#Name));                       \
  F##Name->SetConnection(FADOConnection.get());                                       \
  F##Name->SetParamCheck(false);                                                      \
  F##Name->BeforeOpen = [this](TCustomADODataSet& ds) { ShortenQueryIdent(ds); };     \
  FQueries.insert(QStringLiteral(#Name), F##Name.get());
  TAVEX_DBWORKMODULE_QUERIES(TAVEX_MAKE_QUERY)
#undef TAVEX_MAKE_QUERY

  // The four queries with a fixed text check their parameter and keep the text as it is.
  struct TFixed {
    TADOQuery* Query;
    const char* SQL;
    bool Connected;
  };
  // The last column says whether the query stays on the main connection. Only the cable layout
  // query does; the other three need a connection set before they are opened.
  const TFixed fixed[] = {
      {FCableLayoutTypeQuery.get(),
       "SELECT Описание FROM Спр_условий_прокладки WHERE Код_условий_прокладки=:LayoutTypeID", true},
      {FGrounderMaterialQuery.get(),
       "SELECT Описание FROM Спр_материалов_заземлителей WHERE Код_материала_заземлителя=:GrounderMaterialTypeID", false},
      {FWireMaterialQuery.get(),
       "SELECT Описание FROM Спр_материалов_проводов WHERE Код_материала_провода=:WireMaterialTypeID", false},
      {FPipeMaterialQuery.get(),
       "SELECT Описание FROM Спр_материалов_труб WHERE Код_материала_трубы=:PipeMaterialTypeID", false},
  };
  for (const TFixed& f : fixed) {
    f.Query->BeforeOpen = nullptr;
    // Must precede SetSQL: the parameter list is built as the text is assigned, and Items(0) below
    // relies on the one parameter each of these texts contains.
    f.Query->SetParamCheck(true);
    f.Query->SetSQL(QString::fromUtf8(f.SQL));
    f.Query->Parameters().Items(0).SetDataType(ftInteger);
    f.Query->SetPrepared(true);
    if (!f.Connected) f.Query->SetConnection(nullptr);
  }

// The parentheses round Flags matter because & binds tighter than |. Without them dcfShorten |
// dcfPessimistic & dcfNoConnection would be 1 | (8 & 2) = 1, and DictEditTable would be left
// without a connection; with them it is 9 & 2 = 0.
#define TAVEX_MAKE_TABLE(Name, Table, Flags)                                                    \
  F##Name = std::make_unique<TADOTable>(QStringLiteral(#Name));                                 \
  F##Name->SetTableName(QString::fromUtf8(Table));                                               \
  if (!((Flags) & dcfNoConnection)) F##Name->SetConnection(FADOConnection.get());               \
  if ((Flags) & dcfShorten)                                                                     \
    F##Name->BeforeOpen = [this](TCustomADODataSet& ds) { ShortenTableIdent(ds); };             \
  if ((Flags) & dcfStatic) F##Name->SetCursorType(ctStatic);                                    \
  if ((Flags) & dcfPessimistic) F##Name->SetLockType(ltPessimistic);                            \
  FTables.insert(QStringLiteral(#Name), F##Name.get());
  TAVEX_DBWORKMODULE_TABLES(TAVEX_MAKE_TABLE)
#undef TAVEX_MAKE_TABLE
  FLimitTable->BeforePost = [this](TCustomADODataSet& ds) { LimitTableBeforePost(ds); };

  // The first module built becomes the global one; a further module does not displace it.
  if (!DBWorkModule) DBWorkModule = this;
}

TDBWorkModule::~TDBWorkModule() {
  // DataModuleDestroy: the manager goes first (it rolls back what is open).
  FNestedTransactionManager.reset();
  // Compared first, so that destroying a further module does not clear the pointer to the one
  // still in use.
  if (DBWorkModule == this) DBWorkModule = nullptr;
}

QStringList TDBWorkModule::ComponentNames() const {
  QStringList names{QStringLiteral("ADOConnection"), QStringLiteral("ADOConnection1")};
// The dots swallow a table row's database name and flags, so one macro serves both lists and no
// KindOf expression is evaluated for a mere name.
#define TAVEX_NAME(Name, ...) names << QStringLiteral(#Name);
  TAVEX_DBWORKMODULE_QUERIES(TAVEX_NAME)
  TAVEX_DBWORKMODULE_TABLES(TAVEX_NAME)
#undef TAVEX_NAME
  return names;
}

QString ClearTextLinkText() {
  return QStringLiteral("Соединение с базой данных больше не шифруется: сервер принял подключение без TLS, хотя "
                        "прежнее было зашифровано. Данные и пароль передаются открыто; чтобы не подключаться без "
                        "шифрования, задайте в настройках подключения режим шифрования require или verify-full.");
}

void TDBWorkModule::ADOConnectionBeforeConnect(TADOConnection&) { OldVersion = false; }

// Runs before the login is sent, for either connection. A refusal by the host sets esCancel, which
// stops the attempt, and returns before the link is examined.
void TDBWorkModule::ADOConnectionWillConnect(TADOConnection&, QString& ConnectionString, QString&, QString&,
                                             TConnectOption&, TEventStatus& EventStatus) {
  LogMessage(QStringLiteral("DBWorkModule.WillConnect"), lpMain);
  if (FHost && !FHost->MayConnect(ConnectionString)) {
    LogMessage(QStringLiteral("DBWorkModule.WillConnect: подключение к серверу, заданному проектом, пользователь ещё "
                              "не разрешил"),
               lpMain);
    EventStatus = esCancel;
    return;
  }
  // Before the login goes out: afterwards it is too late to say so.
  const QString unprotected = UnprotectedLinkText(ConnectionString);
  if (!unprotected.isEmpty()) LogMessage(QStringLiteral("DBWorkModule.WillConnect: ") + unprotected, lpMain);
}

// Called after success, with Error null, and after failure. A failure of the second connection is
// only logged.
void TDBWorkModule::ADOConnectionConnectComplete(TADOConnection& Connection, const TADOError* Error,
                                                 TEventStatus&) {
  const bool main = &Connection == FADOConnection.get();
  if (Error) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete, Ошибка %1: %2").arg(Error->Number).arg(Error->Description),
               lpMain);
    if (main && InteractiveMode()) {
      const TADOError error = *Error;  // the record lives in the failing open
      bool retry = true;
      // Each round asks once. kRetry opens again, kSetUp shows the set-up form unless it is
      // already showing and then leaves the loop, and any other answer leaves at once. Without a
      // host the answer is kDontConnect, so the loop ends after one round.
      while (retry && !FADOConnection->Connected()) {
        const int answer = FHost ? FHost->ShowConnectionFailed(error) : IDBWorkModuleHost::kDontConnect;
        if (answer == kSetUp) {
          if (FHost && !FHost->SetupFormShowing()) FHost->ShowSetupForm();
          retry = false;
        } else if (answer != kRetry) {
          retry = false;
        }
        if (retry) {
          try {
            // Open raises this same event again from inside the loop, so a second failure shows
            // its dialog in the nested call. If the nested attempt throws, this outer call has
            // nothing left to ask.
            FADOConnection->Open();
          } catch (...) {
            return;  // the nested attempt reported its own outcome
          }
        }
      }
    }
  }
  // The set-up belongs to the main connection: the refresh thread's
  // connection must not rewrite the dialect or replace the manager.
  if (!main || !FADOConnection->Connected()) return;
  if (FADOConnection->FellToClearText()) {
    const QString text = ClearTextLinkText();
    LogMessage(text, lpMain);
    if (InteractiveMode()) ui::MessageDlg(text, ui::mtWarning, ui::mbOKOnly);
  }
  SetUpMainConnection();
}

// Runs after a connection of the main one, a reconnection included, so each step must bear being
// repeated. The order counts: the schema check fills FWritesRefused before the manager takes it,
// and the server type is read before the date format is chosen by it.
void TDBWorkModule::SetUpMainConnection() {
  // The program's statements outside the window's wait never wait for ever
  // on a lock another session holds.
  if (FADOConnection->ServerKind() == TServerKind::PostgreSQL) {
    try {
      FADOConnection->Execute(QStringLiteral("SET SESSION lock_timeout = %1").arg(kProgramLockTimeoutMs));
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось задать lock_timeout: %1").arg(e.Message()),
                 lpMain);
    }
    // The program and its user name the session: another user's program,
    // told that this one holds rows it waits for, says whose they are. The
    // name is bound, never spliced into the statement.
    QSqlQuery name(FADOConnection->Database());
    // The final false makes the setting last for the session and not just for the current
    // transaction.
    name.prepare(QStringLiteral("SELECT pg_catalog.set_config('application_name', ?, false)"));
    // The cut to 63 characters applies to the whole name. The prefix takes 12 of them, which
    // leaves 51 for the computer, the backslash and the user; a longer pair loses its end.
    name.addBindValue(QStringLiteral("TavexPower: %1\\%2").arg(ComputerName(), UserName()).left(63));
    if (!name.exec())
      LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось задать application_name: %1")
                     .arg(name.lastError().text()),
                 lpMain);
  }
  CheckSchemaVersion();
  if (FHost) FHost->LoadObjectTypeSettings();

  QStringList modules;
  try {
    FConnectionQuery->Close();
    FConnectionQuery->SetSQL(QStringLiteral("select Module from Настройки"));
    // The query is shared by the readers below, each of which closes it before giving it another
    // text.
    FConnectionQuery->Open();
    for (FConnectionQuery->First(); !FConnectionQuery->Eof(); FConnectionQuery->Next())
      modules << FConnectionQuery->Fields(0).AsString();
  } catch (const std::exception&) {
    // an older database without the column: no modules
  }
  // Called even when the reading failed, so that the host's list is replaced on each connection
  // and does not keep modules of an earlier database.
  if (FHost) FHost->ModulesList(modules);

  ReadServerType();
  FConnectionQuery->Close();
  CheckTextLiterals();

  // Steps that fail do not stop the rest of the set-up: the system expects
  // the dictionary metadata and a transaction manager after every completed
  // connection. The first failure is raised once the set-up is done.
  std::exception_ptr failure;
  try {
    const QString type = ServerType();
    if (type == kOracle)
      FADOConnection->Execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT='YYYY-MM-DD HH24:MI:SS'"));
    else if (type == kMSSQLServer)
      FADOConnection->Execute(QStringLiteral("SET DATEFORMAT YMD"));
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось установить формат даты сеанса: %1").arg(e.Message()),
               lpMain);
    failure = std::current_exception();
  }
  try {
    ReadModuleDatabaseVersion();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось прочитать версию БД: %1").arg(e.Message()), lpMain);
    // Keeps the earlier failure. If the date format and the version both fail, both are logged,
    // but the date format's exception is the one raised at the end.
    if (!failure) failure = std::current_exception();
  }
  if (FHost) FHost->InitDictInfo();
  // A connection made again under an open level (a save that reconnects a
  // lost session) must not free the manager that level stands on: the
  // manager starts afresh in place, and the level finds itself ended.
  if (FNestedTransactionManager)
    FNestedTransactionManager->Restart();
  else
    FNestedTransactionManager = std::make_unique<TNestedTransactionManager>(*FADOConnection);
  // Passed on after a restart too, and also when empty, so the manager gets the outcome of this
  // connection's check and not of the previous one.
  FNestedTransactionManager->SetWritesRefused(FWritesRefused);
  if (failure) std::rethrow_exception(failure);
}

// Leaves FWritesRefused empty unless the database's schema is newer than the program's. No outcome
// stops the set-up: an unreadable or unknown state is logged, a newer schema makes the session
// read-only, an older one leads to the offer of an update.
void TDBWorkModule::CheckSchemaVersion() {
  FWritesRefused.clear();
  // The schema history is that of the PostgreSQL schema files.
  if (FADOConnection->ServerKind() != TServerKind::PostgreSQL) return;
  QSqlDatabase db = FADOConnection->Database();
  TSchemaState state;
  try {
    state = ReadSchemaState(db);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: не удалось прочитать версию схемы БД: %1").arg(e.Message()),
               lpMain);
    return;
  }
  if (state.Kind == TSchemaState::skEmpty) return;  // not the system's database: nothing to compare
  if (state.Kind == TSchemaState::skUnknown) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: ") + SchemaUnknownText(state), lpMain);
    return;
  }
  for (const QString& file : state.Changed)
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: файл схемы %1 изменён после того, как база данных его "
                              "приняла; повторно он не выполняется")
                   .arg(file),
               lpMain);
  if (state.Newer()) {
    // The session refuses every write at the server; the levels of the
    // transaction manager refuse with this text before any is tried.
    FWritesRefused = SchemaNewerText(state);
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: ") + FWritesRefused, lpMain);
    // If the server does not take this statement, the failure is only logged; FWritesRefused is
    // already filled, so the manager still receives the refusal.
    try {
      FADOConnection->Execute(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: %1").arg(e.Message()), lpMain);
    }
    ui::ShowError(FWritesRefused);
    return;
  }
  if (!state.Older() || FSchemaUpdateOffered) return;
  // Set before the question is put, so the update is offered once in the module's life: after a
  // No, a cancel or a failure, a reconnection does not ask again.
  FSchemaUpdateOffered = true;
  QStringList names;
  for (const TSchemaFile& file : state.Pending) names << file.Name;
  const QString versions = QStringLiteral("Схема базы данных устарела: версия %1, программе нужна версия %2.")
                               .arg(state.Version)
                               .arg(state.ProgramVersion);
  LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: ") + versions, lpMain);
  if (ui::MessageDlg(versions + QStringLiteral("\nОбновить базу данных сейчас? Будут выполнены файлы схемы: ") +
                         names.join(QStringLiteral(", ")),
                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) {
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: обновление схемы БД отложено"), lpMain);
    return;
  }
  try {
    // In the window's wait: the window draws meanwhile, and the wait's
    // "Отмена" stops the update (the files before the running one stay).
    QElapsedTimer clock;
    clock.start();
    QPointer<QProgressDialog> wait;
    // Deletes the wait window on every way out of the block, an exception included. It refers to
    // the QPointer itself and so sees a window created later; after the explicit delete below the
    // pointer is null, and deleting null does nothing.
    struct TWaitFormGone {
      QPointer<QProgressDialog>& Form;
      ~TWaitFormGone() { delete Form.data(); }
    } gone{wait};
    // The callback is the update's pulse: true lets it go on, false asks it to stop.
    const int applied = UpdateDatabaseSchemaWaiting(db, [&] {
      // An update that ends within 300 ms shows no wait window.
      if (!wait && clock.elapsed() >= 300) {
        wait = new QProgressDialog(QStringLiteral("Обновляется база данных..."), QStringLiteral("Отмена"), 0, 0,
                                   QApplication::activeWindow());
        wait->setObjectName(QStringLiteral("SchemaUpdateWaitForm"));
        wait->setWindowTitle(QStringLiteral("Обновление базы данных"));
        wait->setWindowModality(Qt::ApplicationModal);
        wait->setAutoReset(false);
        wait->setAutoClose(false);
        wait->setMinimumDuration(0);
        wait->show();
      }
      // Until the window is visible, user input is held back, so a click cannot start other work
      // in the middle of the update. Once it is up, input must pass or its cancel button would be
      // dead; being modal to the application, it keeps the other windows blocked.
      QCoreApplication::processEvents(wait && wait->isVisible() ? QEventLoop::AllEvents
                                                                : QEventLoop::ExcludeUserInputEvents);
      return !(wait && wait->wasCanceled());
    });
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: схема БД обновлена до версии %1 (файлов: %2)")
                   .arg(state.ProgramVersion)
                   .arg(applied),
               lpMain);
    // The wait is over before the list is shown.
    delete wait.data();
    ReportRowsLeftByTheUpdate(db);
  } catch (const Exception& e) {
    // Files applied before the failing one stay, so the version is read again for the message. If
    // that fails too, the version read before the update is shown.
    int version = state.Version;
    try {
      version = ReadSchemaState(db).Version;
    } catch (const Exception&) {
    }
    const QString text = QStringLiteral("Не удалось обновить базу данных: %1\nБаза данных осталась в версии %2.")
                             .arg(e.Message())
                             .arg(version);
    LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: ") + text, lpMain);
    ui::ShowError(text);
  }
}

void TDBWorkModule::ReadServerType() {
  bool read = false;
  QString type;
  // The first text picks the row by Module. If it throws, as on a table without that column, the
  // second one reads the table without the condition.
  for (const char* sql : {"SELECT Тип_сервера FROM Настройки where Module = 'database'",
                          "SELECT Тип_сервера FROM Настройки"}) {
    try {
      FConnectionQuery->Close();
      FConnectionQuery->SetSQL(QString::fromUtf8(sql));
      FConnectionQuery->Open();
      // A table without the row tells nothing either.
      if (FConnectionQuery->IsEmpty()) break;
      type = FConnectionQuery->Fields(0).AsString();
      read = true;
      break;
    } catch (const std::exception&) {
    }
  }
  // When nothing could be read, the dialect for kMSSQLServer is assigned, so SQL can still be
  // built.
  if (read) {
    SetServerType(type);
    AssignSQLDialect(type);
  } else {
    LogMessage(QStringLiteral("Не удалось прочитать настройки БД (ошибка при отрытии таблицы \"Настройки\"). "
                              "Установлены настройки для MSSQLServer"),
               lpMain);
    AssignSQLDialect(kMSSQLServer);
  }
}

void TDBWorkModule::CheckTextLiterals() {
  // With standard_conforming_strings off, PostgreSQL reads a backslash in a
  // quoted text as an escape, and a text rendered as a literal could change
  // its statement. Values are parameters anyway; literal texts are refused.
  bool standard = true;
  if (FADOConnection->ServerKind() == TServerKind::PostgreSQL) {
    try {
      FConnectionQuery->Close();
      FConnectionQuery->SetSQL(QStringLiteral("SHOW standard_conforming_strings"));
      FConnectionQuery->Open();
      // Only the answer "on" counts. An empty result, another value or a failed statement leaves
      // literal texts refused, since a wrong yes could let a backslash change a statement.
      standard = !FConnectionQuery->IsEmpty() &&
                 FConnectionQuery->Fields(0).AsString().compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
    } catch (const std::exception&) {
      standard = false;
    }
    FConnectionQuery->Close();
    if (!standard)
      LogMessage(QStringLiteral("DBWorkModule.ConnectComplete: в сеансе выключен standard_conforming_strings; "
                                "тексты в запросах передаются только параметрами"),
                 lpMain);
  }
  // Set on each connection, so a refusal from one session does not outlast it. For a server other
  // than PostgreSQL the value is true.
  SetTextLiteralsAllowed(standard);
}

void TDBWorkModule::ReadModuleDatabaseVersion() {
  // Closes the shared query on every exit, also when the second attempt below throws and the
  // exception goes on to SetUpMainConnection, which logs and keeps it.
  struct TClose {
    TADOQuery* Q;
    ~TClose() { Q->Close(); }
  } closer{FConnectionQuery.get()};
  try {
    FConnectionQuery->Close();
    FConnectionQuery->SetSQL(QStringLiteral("SELECT Версия_БД FROM Настройки WHERE Module = 'Power'"));
    FConnectionQuery->Open();
  } catch (const std::exception&) {
    FConnectionQuery->Close();
    FConnectionQuery->SetSQL(QStringLiteral("SELECT Версия_БД FROM Настройки"));
    FConnectionQuery->Open();
  }
  // An empty result is no error: the host is simply not told a version.
  if (!FConnectionQuery->IsEmpty() && FHost) FHost->ModuleDatabaseVersion(FConnectionQuery->Fields(0).AsString());
}

void TDBWorkModule::ShortenTableIdent(TCustomADODataSet& DataSet) {
  auto* table = dynamic_cast<TADOTable*>(&DataSet);
  if (!table) return;
  // An earlier open may have left the view's name here. Turning it back into Объект first lets the
  // current mode decide afresh: with the mode now off the table opens as Объект, with it on the
  // next line makes it ExistingObjects again.
  if (table->TableName() == QLatin1String("ExistingObjects")) table->SetTableName(QStringLiteral("Объект"));
  table->SetTableName(RewriteObjectTableIdents(table->TableName()));
}

// Works on the whole text: SELECT * FROM Objects becomes SELECT * FROM Объект before the query
// opens. A text that needs no change is not assigned again.
void TDBWorkModule::ShortenQueryIdent(TCustomADODataSet& DataSet) {
  auto* query = dynamic_cast<TADOQuery*>(&DataSet);
  if (!query) return;
  const QString text = query->SQLText();
  const QString rewritten = RewriteObjectTableIdents(text);
  if (rewritten != text) query->SetSQL(rewritten);
}

// Checks the fields in the order listed and reports only the first empty one; the EAbort then
// keeps the record from being posted. A field the dataset does not have is passed over.
void TDBWorkModule::LimitTableBeforePost(TCustomADODataSet& DataSet) {
  static const struct {
    const char* Field;
    const char* Message;
  } checks[] = {
      {"Значение_min", "Необходимо указать минимальное значение диапазона! "},
      {"Код_величины_min", "Необходимо указать единицу измерения минимального значения диапазона! "},
      {"Значение_max", "Необходимо указать максимальное значение диапазона! "},
      {"Код_величины_max", "Необходимо указать единицу измерения максимального значения диапазона! "},
  };
  for (const auto& check : checks) {
    const TField* field = DataSet.FindField(QString::fromUtf8(check.Field));
    if (field && field->IsNull()) {
      ui::ShowError(QString::fromUtf8(check.Message));
      throw EAbort();
    }
  }
}

// Returns the column's length in characters, or 0 when no limit is known: no connection, Oracle, a
// failed query, an unknown column or one without a length. A varchar(50) gives 50; a text column
// has NULL there, which toInt turns into 0.
int TextColumnLimit(const QString& Table, const QString& Column) {
  static QMutex lock;
  static QHash<QString, int> known;
  TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
  if (!connection || !connection->Connected() || connection->ServerKind() == TServerKind::Oracle) return 0;
  // Keyed by the database too: another database may have other limits.
  const QSqlDatabase database = connection->Database();
  // Names are lowered as in the query below, so Шина and шина share one entry. Host, port and
  // database come first, as in host:5432/base/шина.имя.
  const QString key = database.hostName() + u':' + QString::number(database.port()) + u'/' + database.databaseName() +
                      u'/' + Table.toLower() + u'.' + Column.toLower();
  {
    // Held only for the lookup and, further down, for the insert, not while the server is asked.
    // Two threads may thus ask for the same column at once; both store the same answer.
    QMutexLocker hold(&lock);
    const auto found = known.constFind(key);
    if (found != known.constEnd()) return *found;
  }
  int limit = 0;
  try {
    QSqlQuery q(connection->Database());
    q.prepare(QStringLiteral("SELECT character_maximum_length FROM information_schema.columns "
                             "WHERE lower(table_name) = lower(?) AND lower(column_name) = lower(?)"));
    q.addBindValue(Table);
    q.addBindValue(Column);
    if (!q.exec()) {
      // A lost session is noticed here as by any statement; the limit is
      // asked again next time.
      connection->StatementError(q.lastError());
      return 0;
    }
    if (q.next()) limit = q.value(0).toInt();
  } catch (const Exception&) {
    return 0;
  }
  QMutexLocker hold(&lock);
  // Only an answer from the server is kept, a 0 included; the failures above return before this,
  // so they are asked again.
  known.insert(key, limit);
  return limit;
}

// Turns every exception of the attempt into false, so callers need no handler. The host's question
// is put only when there is no connection yet; declining it returns false without an attempt.
bool TryConnectDatabase() {
  if (!DBWorkModule) return false;
  TADOConnection& connection = *DBWorkModule->ADOConnection();
  if (!connection.Connected() && DBWorkModule->Host() && !DBWorkModule->Host()->AskToConnect(connection.ConnectionString()))
    return false;
  try {
    DBWorkModule->ADOConnection()->SetConnected(true);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tavex
