#include "reports/user/user_report.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/connection/connection_settings.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "db/types/type_library.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/dataset.h"
#include "platform/data/pg_rows.h"
#include "platform/data/sql_scan.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "reports/user/range_picker.h"
#include "ui/inventory/inventory_form.h"

namespace tavex {

namespace {

TAVEX_EXCEPTION(EUserQueryError, Exception);

QIcon ImageIcon(int32_t Image) { return QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(Image))); }

// Whether code follows a ";" outside literals and comments.
bool HasSecondStatement(const QString& SQL) {
  bool separated = false, second = false;
  ScanSQLCode(SQL, [&](qsizetype i) -> qsizetype {
    const QChar c = SQL.at(i);
    if (c == u';')
      separated = true;
    else if (separated && !c.isSpace())
      second = true;
    return 0;
  });
  return second;
}

// The statement's first word, outside comments ("" when none).
QString FirstWord(const QString& SQL) {
  QString word;
  ScanSQLCode(SQL, [&](qsizetype i) -> qsizetype {
    if (SQL.at(i).isSpace()) return 0;
    qsizetype end = i;
    while (end < SQL.size() && SQL.at(end).isLetter()) ++end;
    word = SQL.mid(i, end - i);
    return SQL.size() - i;  // nothing further is looked at
  });
  return word;
}

const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");
const QString kUserSQLSection = QStringLiteral("UserSQL");

// The cursor the rows of a run are read through.
const QString kRowsCursor = QStringLiteral("tavex_user_rows");

}  // namespace

// The query of the reports: on PostgreSQL it opens on the columns and rows
// the session read through the waiting path, not by running its text.
class TUserRowsQuery : public TADOQuery {
 public:
  using TADOQuery::TADOQuery;
  void OpenWith(const QList<TResultColumn>& Columns, std::vector<QList<QVariant>> Rows) {
    Close();
    FColumns = &Columns;
    FRows = &Rows;
    struct TForget {
      TUserRowsQuery& Query;
      ~TForget() {
        Query.FColumns = nullptr;
        Query.FRows = nullptr;
      }
    } forget{*this};
    Open();
  }

 protected:
  void InternalOpen() override {
    if (!FColumns) return TADOQuery::InternalOpen();
    std::vector<TFieldDef> defs;
    defs.reserve(FColumns->size());
    for (const TResultColumn& c : *FColumns) defs.push_back(FieldDefOf(c));
    SetFieldDefs(defs);
    for (QList<QVariant>& row : *FRows) AddRow(std::move(row));
  }

 private:
  const QList<TResultColumn>* FColumns = nullptr;
  std::vector<QList<QVariant>>* FRows = nullptr;
};

const QString kReadOnlyPasswordFile = QStringLiteral("TavexPower.reportpass");

TUserQueryLimits TUserQueryLimits::FromSettings() {
  const TRegIniFile ini(kSettingsKey);
  TUserQueryLimits l;
  l.TimeoutSeconds = std::max(0, ini.ReadInteger(kUserSQLSection, QStringLiteral("Timeout"), l.TimeoutSeconds));
  l.RowLimit = std::max(0, ini.ReadInteger(kUserSQLSection, QStringLiteral("RowLimit"), l.RowLimit));
  l.SizeLimitMB = std::max(0, ini.ReadInteger(kUserSQLSection, QStringLiteral("SizeLimitMB"), l.SizeLimitMB));
  l.ReadOnlyLogin = ini.ReadString(kUserSQLSection, QStringLiteral("ReadOnlyLogin"), QString());
  l.ReportDSN = ini.ReadString(kUserSQLSection, QStringLiteral("ReportDSN"), QString());
  const bool kept = ReadPrivatePassword(kReadOnlyPasswordFile, l.ReadOnlyPassword);
  if (ini.ValueExists(kUserSQLSection, QStringLiteral("ReadOnlyPassword"))) {
    // Written into the settings: it replaces the kept one and leaves them.
    const QString written = ini.ReadString(kUserSQLSection, QStringLiteral("ReadOnlyPassword"), QString());
    try {
      StorePrivatePassword(kReadOnlyPasswordFile, written);
      TRegIniFile(kSettingsKey).DeleteKey(kUserSQLSection, QStringLiteral("ReadOnlyPassword"));
      l.ReadOnlyPassword = written;
    } catch (const Exception& e) {
      LogMessage(e.Message(), lpMain);
      if (!kept) l.ReadOnlyPassword = written;
    }
  }
  return l;
}

namespace {

// Whether an ODBC key names a login or the way to one: drivers spell it
// UID, User, Username, User ID, PWD, Password, Trusted_Connection,
// Authentication and more, so the words are looked for, not the spellings.
bool OdbcLoginKey(const QString& Key) {
  const QString k = OdbcKey(Key);
  if (k == QLatin1String("uid")) return true;
  static const char* const kWords[] = {"user", "pwd", "pass", "auth", "login", "logon", "trusted",
                                       "integratedsecurity", "token", "kerberos", "krb", "credential"};
  for (const char* word : kWords)
    if (k.contains(QLatin1String(word))) return true;
  return false;
}

// A value ReportOdbcText checked holds no brace.
QString OdbcValueText(const QString& Value) { return u'{' + Value + u'}'; }

[[noreturn]] void RefuseOdbc(const QString& Why) {
  throw EUserQueryError(QStringLiteral("Запрос не выполнен: ") + Why);
}

// The ODBC text of the user reports: the driver, server and database of
// the main one and nothing else, so no login or data source of its own
// rides along; the login is the settings'. A main text that names a login
// is refused, as is one without a driver (a data source, which may keep a
// login of its own).
QString ReportOdbcText(const QString& Odbc) {
  const auto items = ParseOdbcAttributes(Odbc);
  for (const auto& item : items)
    if (OdbcLoginKey(item.first))
      RefuseOdbc(QStringLiteral("строка подключения ODBC сама задаёт учётную запись (%1), поэтому учётная запись "
                                "только для чтения из настроек (раздел UserSQL) к ней не применяется.")
                     .arg(item.first));
  static const QStringList kKept{QStringLiteral("driver"),     QStringLiteral("server"),
                                 QStringLiteral("servername"), QStringLiteral("host"),
                                 QStringLiteral("hostname"),   QStringLiteral("port"),
                                 QStringLiteral("database"),   QStringLiteral("dbname")};
  QStringList kept;
  bool driver = false;
  for (const auto& item : items) {
    const QString k = OdbcKey(item.first);
    if (!kKept.contains(k)) continue;
    driver = driver || k == QLatin1String("driver");
    // Drivers differ on a "}" inside braces (FreeTDS ends the value at the
    // first, doubled or not): a value that could end early is refused.
    static const QRegularExpression special(QStringLiteral("[{}=;]"));
    if (item.second.contains(special))
      RefuseOdbc(QStringLiteral("значение параметра %1 строки подключения ODBC содержит один из знаков { } = ;, "
                                "которые драйвер может прочесть как новые параметры.")
                     .arg(item.first));
    kept << item.first + u'=' + OdbcValueText(item.second);
  }
  if (!driver)
    RefuseOdbc(QStringLiteral("строка подключения ODBC называет только источник данных, а он может хранить свою "
                              "учётную запись; для запросов пользователя задайте источник данных в настройках "
                              "(раздел UserSQL, параметр ReportDSN)."));
  return kept.join(u';');
}

}  // namespace

// PostgreSQL: the main connection's server and database as the read-only
// report role (no password: the local cluster knows the account, elsewhere
// libpq's password file answers). Other servers have no role of the
// system's, and a scan of the text on this side cannot know every quoting
// of theirs: the text runs only as a login that cannot write, which the
// administrator names in the settings, and whatever the main string says
// of the login (its own, the account's) is dropped; an ODBC string is
// built anew from its server's address alone.
QString ReportConnectionString(const QString& Main, const TUserQueryLimits& Limits) {
  const QString provider = ADOConnectionStringValue(Main, QStringLiteral("Provider"));
  const bool postgres = provider.compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) == 0;
  if (!postgres && Limits.ReadOnlyLogin.isEmpty())
    throw EUserQueryError(QStringLiteral(
        "Запрос не выполнен: на этом сервере базы данных запросы пользователя выполняются только под учётной "
        "записью, которой разрешено лишь чтение, а она не задана в настройках (раздел UserSQL, параметры "
        "ReadOnlyLogin и ReadOnlyPassword)."));
  const QList<QPair<QString, QString>> login{{QStringLiteral("User ID"), Limits.ReadOnlyLogin},
                                             {QStringLiteral("Password"), Limits.ReadOnlyPassword}};
  const bool firebird =
      provider.isEmpty() && ADOConnectionStringValue(Main, QStringLiteral("Driver"))
                                .startsWith(QLatin1String("Firebird/InterBase"), Qt::CaseInsensitive);
  if (firebird) {
    // Its driver's own string: the driver and database alone, the login the settings'.
    QList<QPair<QString, QString>> items;
    for (const TConnectionStringItem& item : ParseADOConnectionString(Main))
      if (OdbcKey(item.Key) == QLatin1String("driver") || OdbcKey(item.Key) == QLatin1String("dbname"))
        items.append({item.Key, item.Value});
    return BuildADOConnectionString(items + login);
  }
  // ODBC, the provider named or taken by default: the settings' data source
  // for the reports, or the main string's server.
  if (provider.isEmpty() || provider.compare(QLatin1String("MSDASQL.1"), Qt::CaseInsensitive) == 0 ||
      provider.compare(QLatin1String("MSDASQL"), Qt::CaseInsensitive) == 0) {
    QList<QPair<QString, QString>> items{{QStringLiteral("Provider"), QStringLiteral("MSDASQL.1")}};
    if (!Limits.ReportDSN.isEmpty())
      items.append({QStringLiteral("Data Source"), Limits.ReportDSN});
    else
      items.append({QStringLiteral("Extended Properties"),
                    ReportOdbcText(ADOConnectionStringValue(Main, QStringLiteral("Extended Properties")))});
    return BuildADOConnectionString(items + login);
  }
  static const QStringList kLogin{QStringLiteral("User ID"), QStringLiteral("Password"),
                                  QStringLiteral("Integrated Security"), QStringLiteral("Persist Security Info")};
  QList<QPair<QString, QString>> items;
  for (const TConnectionStringItem& item : ParseADOConnectionString(Main))
    if (!kLogin.contains(item.Key, Qt::CaseInsensitive)) items.append({item.Key, item.Value});
  if (postgres)
    items.append({QStringLiteral("User ID"), kReportRoleName});
  else
    items += login;
  return BuildADOConnectionString(items);
}

namespace {

// One action of the editor: the query closed and the transaction rolled
// back however it ends.
struct TSessionAction {
  TUserReportSession& Session;
  ~TSessionAction() { Session.Close(); }
};

}  // namespace

int32_t FieldTypeImage(int32_t DataType) {
  switch (DataType) {
    case ftUnknown: case ftString: case ftMemo: case ftWideString: case ftVariant: case ftGuid:
      return 1528;
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
      return 1529;
    case ftBoolean:
      return 1535;
    case ftFloat: case ftCurrency:
      return 1530;
    case ftDate: case ftTime: case ftDateTime:
      return 1531;
    default:
      return 1541;
  }
}

namespace {

// The server processes of this program's statements given up on after
// their cancel: the program's user waits for them to end before the next
// action, so stopping a report that way cannot fill the server's cores.
QList<int>& AbandonedBackends() {
  static QList<int> pids;
  return pids;
}

}  // namespace

void TUserReportSession::RefuseWhileAbandonedRuns() {
  QList<int>& pids = AbandonedBackends();
  if (pids.isEmpty()) return;
  QStringList listed;
  for (const int pid : pids) listed << QString::number(pid);
  const QString sql =
      QStringLiteral("SELECT pid FROM pg_stat_activity WHERE pid IN (%1)").arg(listed.join(QLatin1Char(',')));
  // Seen through another session than the one closed: the main one where it
  // is open, else the session of the reports opened anew.
  QList<TADOConnection*> probes;
  if (DBWorkModule && DBWorkModule->ADOConnection() && DBWorkModule->ADOConnection()->Connected())
    probes << DBWorkModule->ADOConnection();
  if (FConnection->Connected()) probes << FConnection.get();
  for (TADOConnection* probe : probes) {
    if (probe->ServerKind() != TServerKind::PostgreSQL) continue;
    QSqlQuery q(probe->Database());
    if (!q.exec(sql)) {
      LogMessage(QStringLiteral("Не удалось узнать, выполняется ли ещё остановленный запрос: ") + q.lastError().text());
      continue;
    }
    QList<int> running;
    while (q.next()) running << q.value(0).toInt();
    pids = running;
    if (running.isEmpty()) return;
    QStringList numbers;
    for (const int pid : running) numbers << QString::number(pid);
    throw EUserQueryError(QStringLiteral("Запрос не выполнен: прежний запрос, остановленный программой, всё ещё "
                                         "вычисляется на сервере (процесс сервера %1). Сервер не прерывает функцию, "
                                         "которая не проверяет отмену, даже когда соединение закрыто; новый запрос "
                                         "можно будет выполнить, когда сервер закончит прежний.")
                              .arg(numbers.join(QStringLiteral(", "))));
  }
  // Nothing could say: the next action is not held for ever.
  pids.clear();
}

TUserReportSession::TUserReportSession()
    : FConnection(std::make_unique<TADOConnection>(QStringLiteral("UserReportConnection"))),
      FQuery(std::make_unique<TUserRowsQuery>(QStringLiteral("ReportsQuery"))),
      FReader(std::make_unique<TPgRowReader>(*FConnection)),
      FLimits(TUserQueryLimits::FromSettings()) {
  FQuery->SetConnection(FConnection.get());
  // The user's text is sent as it stands: a ":" in it is no parameter.
  FQuery->SetParamCheck(false);
  // The role's own settings (its login may change them for every client of
  // the role: ALTER ROLE ... SET) lift no limit: each session, reopened
  // too, sets them itself. What an action sets ends with its rolled-back
  // transaction.
  FConnection->AfterConnect = [this](TADOConnection& Connection) {
    if (Connection.ServerKind() != TServerKind::PostgreSQL) return;
    const qint64 timeout = FLimits.TimeoutSeconds > 0 ? qint64(FLimits.TimeoutSeconds) * 1000 + kServerTimeoutMarginMs : 0;
    for (const QString& sql : {QStringLiteral("SET SESSION default_transaction_read_only = on"),
                               QStringLiteral("SET SESSION statement_timeout = %1").arg(timeout),
                               QStringLiteral("SET SESSION lock_timeout = 0"),
                               QStringLiteral("SET SESSION idle_in_transaction_session_timeout = 0")})
      Connection.Execute(sql);
  };
}

TUserReportSession::~TUserReportSession() {
  Close();
  try {
    FConnection->Close();
  } catch (...) {
  }
}

TADOQuery& TUserReportSession::ReportsQuery() { return *FQuery; }

void TUserReportSession::Cancel() {
  FCancelled = true;
  FConnection->CancelStatement();
}

std::function<void()> TUserReportSession::Waiter() {
  return [this] {
    // The session's own clock: whatever a statement sets on the server,
    // the action is stopped when its time is up.
    // A cancel that reached the server between two statements of the
    // action is sent again for the next (once for each).
    if (FDeadline.hasExpired()) FTimedOut = true;
    if (FTimedOut || FCancelled) FConnection->CancelStatement();
    if (OnWait) OnWait();
  };
}

void TUserReportSession::ReadRows(const QString& SQL, const QList<TResultColumn>& Described) {
  const qint64 budget = FLimits.SizeLimitMB > 0 ? qint64(FLimits.SizeLimitMB) << 20 : 0;
  // A row on the wire is its cells and at most this much besides (a
  // length for each of the server's 1,664 columns at most).
  constexpr qint64 kRowFrame = 7 + 4 * 1664;
  QList<TResultColumn> columns = Described;
  bool described = false;
  std::vector<QList<QVariant>> rows;
  qint64 bytes = 0;
  FReader->Read(SQL, Waiter(), [&](const TPgRow& r) {
    if (!described) {
      described = true;
      columns.clear();
      for (int c = 0; c < r.ColumnCount(); ++c) columns << r.Column(c);
    }
    if (!r.HasRow()) return true;
    // The row past the limit only says there were more.
    if (FLimits.RowLimit > 0 && qsizetype(rows.size()) >= FLimits.RowLimit) {
      FTruncation = TTruncation::Rows;
      return false;
    }
    qint64 size = 0;
    for (int c = 0; c < r.ColumnCount(); ++c) size += r.Length(c);
    if (budget > 0 && bytes + size > budget) {
      FTruncation = TTruncation::Size;
      return false;
    }
    bytes += size;
    QList<QVariant> row;
    row.reserve(r.ColumnCount());
    for (int c = 0; c < r.ColumnCount(); ++c) row << r.Value(c);
    rows.push_back(std::move(row));
    return true;
  }, [&](qint64 Arrived) {
    // The row under way is stopped as soon as it cannot fit, before libpq
    // holds it whole.
    if (budget <= 0 || bytes + Arrived <= budget + kRowFrame) return true;
    FTruncation = TTruncation::Size;
    return false;
  });
  FQuery->OpenWith(columns, std::move(rows));
}

bool TUserReportSession::Open(const QString& SQL, TAction Action) {
  if (HasSecondStatement(SQL)) throw EUserQueryError(QStringLiteral("Запрос должен состоять из одной инструкции SQL"));
  // COPY moves its data past the query, to or from the program itself:
  // refused before the server sees it.
  if (FirstWord(SQL).compare(QLatin1String("copy"), Qt::CaseInsensitive) == 0)
    throw EUserQueryError(QStringLiteral("Инструкция COPY в запросах не выполняется: она передаёт данные в обход "
                                         "результата запроса. Получите записи инструкцией SELECT."));
  if (!FConnection->Connected()) {
    // The report's login goes where the main connection's went: never to a
    // server the main one has not reached (one the user did not let a
    // project reach, say).
    const TADOConnection* main = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
    if (!main || main->ConnectionString().isEmpty() || !main->Connected())
      throw EUserQueryError(QStringLiteral("Нет подключения к базе данных"));
    FConnection->SetConnectionString(ReportConnectionString(main->ConnectionString(), FLimits));
    FConnection->SetConnectionTimeout(main->ConnectionTimeout());
    FConnection->SetCommandTimeout(FLimits.TimeoutSeconds > 0 ? FLimits.TimeoutSeconds : main->CommandTimeout());
    FConnection->SetCursorLocation(main->CursorLocation());
    FConnection->SetLoginPrompt(false);
    FConnection->SetMode(cmRead);
    FConnection->Open();
  }
  RefuseWhileAbandonedRuns();
  // A notice, an error or a description past the size limit stops the
  // statement as a row would.
  FConnection->SetAnswerLimit(FLimits.SizeLimitMB > 0 ? (qint64(FLimits.SizeLimitMB) << 20) + (64 << 10) : 0);
  FTruncation = TTruncation::None;
  FCancelled = false;
  FTimedOut = false;
  FDeadline = FLimits.TimeoutSeconds > 0 ? QDeadlineTimer(qint64(FLimits.TimeoutSeconds) * 1000)
                                         : QDeadlineTimer(QDeadlineTimer::Forever);
  FUsed = true;
  FConnection->BeginTrans();
  try {
    const bool postgres = FConnection->ServerKind() == TServerKind::PostgreSQL;
    // The server stops every statement of the action too, a little after
    // the session would: for a wait that could not cancel (the window's
    // thread held). The setting ends with the transaction.
    if (postgres && FLimits.TimeoutSeconds > 0)
      FConnection->Execute(QStringLiteral("SET LOCAL statement_timeout = %1")
                               .arg(qint64(FLimits.TimeoutSeconds) * 1000 + kServerTimeoutMarginMs));
    // The server parses the text first, as one statement or not at all:
    // what runs next is that statement, whatever the scan above made of it.
    // The object table's names are rewritten before, so the text checked is
    // the text run.
    const QString text = RewriteObjectTableIdents(SQL);
    const auto shape = FConnection->CheckOneStatement(text, Waiter());
    if (shape == TADOConnection::TStatementShape::NoRows) {
      if (Action == TAction::Run) FConnection->ExecuteWaiting(text, Waiter());
      return false;
    }
    if (shape == TADOConnection::TStatementShape::Rows && Action == TAction::Check) {
      // The fields as the server describes them: nothing is run, not even
      // what an EXPLAIN ANALYZE would run.
      FQuery->OpenWith(FReader->CheckedColumns(Waiter()), {});
      return true;
    }
    // The fields stand even when the first row is stopped at the size limit.
    const QList<TResultColumn> described =
        postgres ? FReader->CheckedColumns(Waiter()) : QList<TResultColumn>();
    if (!postgres) {
      FQuery->SetSQL(text);
      FQuery->Open();
      return true;
    }
    // A query is read through a cursor: declaring it only plans the query,
    // one FETCH of the limit and one more row runs it, once, while the
    // window stays alive and the user may stop it. Texts a cursor cannot
    // take (SHOW, EXPLAIN) are read as they are, the same way.
    bool cursor = false;
    FConnection->Execute(QStringLiteral("SAVEPOINT tavex_user_cursor"));
    try {
      FConnection->CheckOneStatement(QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR ").arg(kRowsCursor) + text,
                                     Waiter());
      cursor = true;
    } catch (const EADOException& e) {
      if (e.Error().SQLState != QLatin1String("42601")) throw;
      FConnection->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT tavex_user_cursor"));
    }
    if (cursor) {
      // Declaring plans the query, which may compute much already.
      FConnection->ExecuteCheckedStatement(Waiter());
      ReadRows(FLimits.RowLimit > 0
                   ? QStringLiteral("FETCH FORWARD %1 FROM %2").arg(qint64(FLimits.RowLimit) + 1).arg(kRowsCursor)
                   : QStringLiteral("FETCH FORWARD ALL FROM %1").arg(kRowsCursor),
               described);
    } else {
      FConnection->CheckOneStatement(text, Waiter());
      ReadRows(QString(), described);
    }
    return true;
  } catch (const EADOException& e) {
    if (const int pid = FConnection->AbandonedBackend(); pid > 0 && !AbandonedBackends().contains(pid))
      AbandonedBackends() << pid;
    Close();
    if (e.Error().Number == kADOErrorSessionAbandoned || e.Error().Number == kADOErrorDataOverflow) {
      // The server went on with the statement after its cancel: its
      // session was closed, and the next action has a new one at once.
      bool reopened = false;
      try {
        FConnection->Open();
        reopened = true;
      } catch (...) {
      }
      const QString again = reopened ? QStringLiteral("закрыто и открыто заново")
                                     : QStringLiteral("закрыто; оно будет открыто заново при следующем запросе");
      if (e.Error().Number == kADOErrorDataOverflow)
        throw EUserQueryError(QStringLiteral("Запрос остановлен: сообщение сервера больше, чем умещается в %1 МБ "
                                             "(предел объёма данных задан в настройках, раздел UserSQL, параметр "
                                             "SizeLimitMB), поэтому соединение с базой данных %2.")
                                  .arg(FLimits.SizeLimitMB)
                                  .arg(again));
      throw EUserQueryError(
          QStringLiteral("Запрос остановлен: сервер не прервал его после %1, поэтому соединение с базой данных %2.")
              .arg(FCancelled    ? QStringLiteral("отмены")
                   : FTimedOut   ? QStringLiteral("истечения предела времени (%1 с, настройки, раздел UserSQL, "
                                                  "параметр Timeout)")
                                     .arg(FLimits.TimeoutSeconds)
                                 : QStringLiteral("ошибки"),
                   reopened ? QStringLiteral("закрыто и открыто заново")
                            : QStringLiteral("закрыто; оно будет открыто заново при следующем запросе")));
    }
    // The server's "canceling statement" says neither why nor in words the
    // user reads.
    if (e.Error().SQLState == QLatin1String("57014")) {
      if (FCancelled) throw EUserQueryError(QStringLiteral("Запрос отменён пользователем"));
      throw EUserQueryError(QStringLiteral("Запрос прерван: он выполнялся дольше %1 с (предел времени запроса "
                                           "задан в настройках, раздел UserSQL, параметр Timeout)")
                                .arg(FLimits.TimeoutSeconds));
    }
    throw;
  } catch (...) {
    Close();
    throw;
  }
}

QString TUserReportSession::TruncationText() const {
  switch (FTruncation) {
    case TTruncation::Rows:
      return RowLimitText(FLimits.RowLimit);
    case TTruncation::Size:
      return SizeLimitText(FQuery->Active() ? FQuery->RecordCount() : 0, FLimits.SizeLimitMB);
    default:
      return QString();
  }
}

void TUserReportSession::Close() noexcept {
  try {
    FQuery->Close();
  } catch (...) {
  }
  try {
    if (FConnection->InTransaction()) FConnection->RollbackTrans();
  } catch (...) {
  }
  if (!FUsed || !FConnection->Connected()) return;
  FUsed = false;
  // A rollback leaves what a statement may keep in the session beyond its
  // transaction: session locks (the schema updater's among them), prepared
  // statements, cursors, listening, temporary tables, cached plans. This
  // is DISCARD ALL but for its RESET ALL: that would also undo what Qt's
  // driver set after connecting (client encoding, date style, bytea
  // output), and settings a statement changes end with its rolled-back
  // transaction anyway. The next action starts clean, or on a new session.
  if (FConnection->ServerKind() != TServerKind::PostgreSQL) return;
  try {
    FConnection->DropPreparedStatements();
    FConnection->Execute(QStringLiteral("CLOSE ALL; UNLISTEN *; SELECT pg_catalog.pg_advisory_unlock_all(); "
                                        "DISCARD PLANS; DISCARD TEMP; DISCARD SEQUENCES; DEALLOCATE ALL"));
  } catch (...) {
    try {
      FConnection->Close();
    } catch (...) {
    }
  }
}

TUserReportForm::TUserReportForm(QWidget* Owner, IPowerInfoSystem* InfoSystem) : QDialog(Owner), FInfo(InfoSystem) {
  setObjectName(QStringLiteral("UserReportForm"));
  setWindowTitle(QStringLiteral("Новый запрос *"));
  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  ComboEdit1 = new QComboBox(this);
  named(ComboEdit1, "ComboEdit1");
  ComboEdit1->addItem(QStringLiteral("Язык запросов SQL"));
  ComboEdit1->setCurrentIndex(0);
  ComboEdit1->setEnabled(false);
  Label1 = new QLabel(QStringLiteral("Язык запроса:"), this);
  QueryNameEdit = new QLineEdit(QStringLiteral("Новый запрос"), this);
  named(QueryNameEdit, "QueryNameEdit");
  Label2 = new QLabel(QStringLiteral("Наименование:"), this);

  QueryGroup = new QGroupBox(QStringLiteral(" Текст запроса "), this);
  SQLMemo = new QPlainTextEdit(QueryGroup);
  named(SQLMemo, "SQLMemo");
  SQLMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  SQLMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SQLMemo->setPlainText(
      QStringLiteral("SELECT * FROM Объект \n  WHERE Код_типа_объекта = %1").arg(ObjectKindNumber(potSubStation)));
  TestButton = new QPushButton(QStringLiteral("Проверить"), QueryGroup);
  named(TestButton, "TestButton");
  SaveButton = new QPushButton(QStringLiteral("Сохранить"), QueryGroup);
  named(SaveButton, "SaveButton");
  SaveButton->setVisible(false);  // queries are not stored
  auto* queryLayout = new QGridLayout(QueryGroup);
  queryLayout->addWidget(SQLMemo, 0, 0, 1, 3);
  queryLayout->addWidget(TestButton, 1, 2);

  ResultsGroup = new QGroupBox(QStringLiteral(" Отображение результатов "), this);
  Label3 = new QLabel(QStringLiteral("Поля:"), ResultsGroup);
  FieldsView = new QTreeWidget(ResultsGroup);
  named(FieldsView, "FieldsView");
  FieldsView->setHeaderLabels({QStringLiteral("Имя поля"), QStringLiteral("Подпись")});
  FieldsView->setColumnWidth(0, 80);
  FieldsView->setRootIsDecorated(false);
  FieldsView->setEnabled(false);
  GetObjects = new QCheckBox(QStringLiteral("Считывать объекты из базы"), ResultsGroup);
  named(GetObjects, "GetObjects");
  Label4 = new QLabel(QStringLiteral("Идентифицировать по полю:"), ResultsGroup);
  named(Label4, "Label4");
  Label4->setEnabled(false);
  FieldIdEdit = new QComboBox(ResultsGroup);
  named(FieldIdEdit, "FieldIdEdit");
  FieldIdEdit->setEnabled(false);
  Label5 = new QLabel(QStringLiteral("= GUID"), ResultsGroup);
  ShowObjList = new QCheckBox(QStringLiteral("Выводить ведомость или паспорт"), ResultsGroup);
  named(ShowObjList, "ShowObjList");
  ShowObjList->setEnabled(false);
  ShowOnMap = new QCheckBox(QStringLiteral("Показать на карте"), ResultsGroup);
  named(ShowOnMap, "ShowOnMap");
  ShowOnMap->setEnabled(false);
  ShowOnMap->setVisible(false);  // no behaviour
  Export2Excel = new QCheckBox(QStringLiteral("Экспорт в Excel"), ResultsGroup);
  named(Export2Excel, "Export2Excel");
  SetupTemplateButton = new QPushButton(QStringLiteral("Шаблон..."), ResultsGroup);
  named(SetupTemplateButton, "SetupTemplateButton");
  SetupTemplateButton->setEnabled(false);
  SetupTemplateButton->setVisible(false);  // no behaviour
  ShowInWindow = new QCheckBox(QStringLiteral("Вывести результат в окне"), ResultsGroup);
  named(ShowInWindow, "ShowInWindow");
  ShowInWindow->setChecked(true);
  auto* results = new QGridLayout(ResultsGroup);
  results->addWidget(Label3, 0, 0);
  results->addWidget(FieldsView, 1, 0, 6, 1);
  results->addWidget(GetObjects, 1, 1, 1, 2);
  results->addWidget(Label4, 2, 1, 1, 2);
  results->addWidget(FieldIdEdit, 3, 1);
  results->addWidget(Label5, 3, 2);
  results->addWidget(ShowObjList, 4, 1, 1, 2);
  results->addWidget(Export2Excel, 5, 1, 1, 2);
  results->addWidget(ShowInWindow, 6, 1, 1, 2);

  RunButton = new QPushButton(QStringLiteral("Выполнить"), this);
  named(RunButton, "RunButton");
  CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
  named(CloseButton, "CloseButton");

  auto* top = new QGridLayout;
  top->addWidget(Label1, 0, 0);
  top->addWidget(ComboEdit1, 0, 1);
  top->addWidget(Label2, 1, 0);
  top->addWidget(QueryNameEdit, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(RunButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(QueryGroup, 1);
  layout->addWidget(ResultsGroup, 1);
  layout->addLayout(buttons);
  resize(520, 520);

  Storage = new TStorage(this);
  Storage->SetSection(QStringLiteral("TUserReportForm"));

  connect(TestButton, &QPushButton::clicked, this, [this] { TestButtonClick(); });
  connect(RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(); });
  connect(SQLMemo, &QPlainTextEdit::textChanged, this, [this] { FieldsView->setEnabled(false); });
  connect(GetObjects, &QCheckBox::clicked, this, [this] { GetObjectsClick(); });
  connect(ShowObjList, &QCheckBox::clicked, this, [this](bool on) {
    if (on) ShowInWindow->setChecked(false);
  });
  connect(ShowInWindow, &QCheckBox::clicked, this, [this](bool on) {
    if (on) ShowObjList->setChecked(false);
  });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

TUserReportForm::~TUserReportForm() = default;

bool TUserReportForm::OpenQuery(TUserReportSession::TAction Action) {
  if (FBusy) return false;
  FBusy = true;
  FStarted = QDateTime::currentMSecsSinceEpoch();
  struct TIdle {
    TUserReportForm& Form;
    ~TIdle() {
      Form.FBusy = false;
      if (Form.FWaitForm) Form.FWaitForm->hide();
    }
  } idle{*this};
  FSession.OnWait = [this] { Waiting(); };
  bool rows = false;
  try {
    rows = FSession.Open(SQLMemo->toPlainText(), Action);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Ошибка в запросе: ") + e.Message(), lpMain);
    ui::ShowError(e.Message());
    return false;
  }
  if (!rows) {
    // Nothing to show: said so, not called a failure.
    FSession.Close();
    ui::ShowMessage(Action == TUserReportSession::TAction::Run
                        ? QStringLiteral("Запрос выполнен. Он не возвращает записей.")
                        : QStringLiteral("Запрос проверен. Он не возвращает записей."));
  }
  return rows;
}

void TUserReportForm::Waiting() {
  // A moment's statement shows no window; a longer one shows the wait with
  // its "Отмена", which alone takes the user's input meanwhile.
  if (!FWaitForm && QDateTime::currentMSecsSinceEpoch() - FStarted >= 300) {
    FWaitForm = new QProgressDialog(QStringLiteral("Выполняется запрос..."), QStringLiteral("Отмена"), 0, 0, this);
    FWaitForm->setObjectName(QStringLiteral("QueryWaitForm"));
    FWaitForm->setWindowTitle(windowTitle());
    FWaitForm->setWindowModality(Qt::ApplicationModal);
    FWaitForm->setAutoReset(false);
    FWaitForm->setAutoClose(false);
    FWaitForm->setMinimumDuration(0);
    connect(FWaitForm, &QProgressDialog::canceled, this, [this] { FSession.Cancel(); });
  }
  if (FWaitForm && !FWaitForm->isVisible() && QDateTime::currentMSecsSinceEpoch() - FStarted >= 300) FWaitForm->show();
  const bool waitShown = FWaitForm && FWaitForm->isVisible();
  QCoreApplication::processEvents(waitShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TUserReportForm::reject() {
  // Not closed under a running statement: its "Отмена" stops it first.
  if (FBusy) return;
  QDialog::reject();
}

void TUserReportForm::TestButtonClick() {
  if (!OpenQuery(TUserReportSession::TAction::Check)) return;
  const TSessionAction action{FSession};
  TADOQuery& query = FSession.ReportsQuery();
  FieldsView->clear();
  for (int i = 0; i < query.FieldCount(); ++i) {
    const TField& field = query.Fields(i);
    auto* item = new QTreeWidgetItem(FieldsView);
    item->setText(0, field.FieldName());
    item->setIcon(0, ImageIcon(FieldTypeImage(field.DataType())));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Checked);
  }
  FieldsView->setEnabled(true);
}

void TUserReportForm::GetObjectsClick() {
  const bool on = GetObjects->isChecked();
  if (on)
    for (int i = 0; i < FieldsView->topLevelItemCount(); ++i) FieldIdEdit->addItem(FieldsView->topLevelItem(i)->text(0));
  for (QWidget* w : {static_cast<QWidget*>(FieldIdEdit), static_cast<QWidget*>(Label4),
                     static_cast<QWidget*>(ShowObjList), static_cast<QWidget*>(ShowOnMap)})
    w->setEnabled(on);
}

void TUserReportForm::MaskFields(TDataSet& DS) {
  for (int i = 0; i < FieldsView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = FieldsView->topLevelItem(i);
    TField* field = DS.FindField(item->text(0));
    if (!field) continue;
    field->SetVisible(item->checkState(0) == Qt::Checked);
    if (!item->text(1).isEmpty()) field->SetDisplayLabel(item->text(1));
  }
}

void TUserReportForm::RunButtonClick() {
  if (!OpenQuery(TUserReportSession::TAction::Run)) return;
  const TSessionAction action{FSession};
  TADOQuery& query = FSession.ReportsQuery();
  MaskFields(query);
  const QString limit = FSession.TruncationText();
  // The grid says it itself; other outputs are preceded by the word.
  if (!limit.isEmpty() && !ShowInWindow->isChecked()) ui::ShowMessage(limit);
  if (ShowInWindow->isChecked()) ShowUserReportResults(QueryNameEdit->text(), query, limit);
  if (GetObjects->isChecked() && ShowObjList->isChecked() && !FieldIdEdit->currentText().isEmpty())
    ShowQueryResultInInventory(FInfo, query, FieldIdEdit->currentText());
  if (Export2Excel->isChecked()) {
    query.First();
    ShowSpreadsheetRangePicker(FInfo, &query);
  }
}

TUserResultsForm::TUserResultsForm(QWidget* Owner) : QDialog(Owner) {
  setObjectName(QStringLiteral("UserResultsForm"));
  setWindowTitle(QStringLiteral("Новый запрос"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  ResultsGrid = new QTableWidget(this);
  ResultsGrid->setObjectName(QStringLiteral("ResultsGrid"));
  ResultsGrid->horizontalHeader()->setVisible(false);
  ResultsGrid->verticalHeader()->setVisible(false);
  ResultsGrid->verticalHeader()->setDefaultSectionSize(18);
  ResultsGrid->setShowGrid(true);
  LimitLabel = new QLabel(this);
  LimitLabel->setObjectName(QStringLiteral("LimitLabel"));
  LimitLabel->setWordWrap(true);
  LimitLabel->setVisible(false);
  CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LimitLabel, 1);
  buttons->addStretch(1);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ResultsGrid, 1);
  layout->addLayout(buttons);
  resize(600, 400);
}

int TUserResultsForm::ColWidths(int Column) const {
  return ResultsGrid->isColumnHidden(Column) ? -1 : ResultsGrid->columnWidth(Column);
}

QString RowLimitText(int RowLimit) {
  return QStringLiteral("Показаны первые %1 записей: запрос вернул больше (предел числа записей задан в "
                        "настройках, раздел UserSQL, параметр RowLimit).")
      .arg(RowLimit);
}

QString SizeLimitText(int Rows, int SizeLimitMB) {
  return QStringLiteral("Показаны первые %1 записей: запрос вернул больше, чем умещается в %2 МБ (предел объёма "
                        "данных задан в настройках, раздел UserSQL, параметр SizeLimitMB).")
      .arg(Rows)
      .arg(SizeLimitMB);
}

void ShowUserReportResults(const QString& Caption, TDataSet& Query, const QString& LimitText) {
  TUserResultsForm form(ui::MainForm());
  if (!LimitText.isEmpty()) {
    form.LimitLabel->setText(LimitText);
    form.LimitLabel->setVisible(true);
  }
  QTableWidget* grid = form.ResultsGrid;
  const int fields = Query.FieldCount();
  grid->setRowCount(Query.RecordCount() + 2);
  grid->setColumnCount(fields);
  const QFontMetrics metrics(grid->font());
  for (int c = 0; c < fields; ++c) {
    const TField& field = Query.Fields(c);
    auto* header = new QTableWidgetItem(field.DisplayName());
    header->setFlags(header->flags() & ~Qt::ItemIsEditable);
    header->setBackground(form.palette().button());
    grid->setItem(0, c, header);
    if (field.Visible())
      grid->setColumnWidth(c, metrics.horizontalAdvance(field.DisplayName()) + 10);
    else
      grid->setColumnHidden(c, true);
  }
  for (int row = 1; !Query.Eof() && row <= Query.RecordCount(); ++row, Query.Next())
    for (int c = 0; c < fields; ++c) grid->setItem(row, c, new QTableWidgetItem(Query.Fields(c).AsString()));
  form.setWindowTitle(Caption);
  ui::ShowModal(form);
}

bool ShowNewUserReport(IPowerInfoSystem* InfoSystem) {
  TUserReportForm form(ui::MainForm(), InfoSystem);
  return ui::ShowModal(form) == ui::mrOk;
}

}  // namespace tavex
