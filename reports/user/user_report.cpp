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
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "platform/data/connection.h"
#include "platform/data/connection_string.h"
#include "platform/data/dataset.h"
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

const QString kSettingsKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings");
const QString kUserSQLSection = QStringLiteral("UserSQL");

// The cursor the rows of a run are read through.
const QString kRowsCursor = QStringLiteral("tavex_user_rows");

}  // namespace

TUserQueryLimits TUserQueryLimits::FromSettings() {
  const TRegIniFile ini(kSettingsKey);
  TUserQueryLimits l;
  l.TimeoutSeconds = std::max(0, ini.ReadInteger(kUserSQLSection, QStringLiteral("Timeout"), l.TimeoutSeconds));
  l.RowLimit = std::max(0, ini.ReadInteger(kUserSQLSection, QStringLiteral("RowLimit"), l.RowLimit));
  l.ReadOnlyLogin = ini.ReadString(kUserSQLSection, QStringLiteral("ReadOnlyLogin"), QString());
  l.ReadOnlyPassword = ini.ReadString(kUserSQLSection, QStringLiteral("ReadOnlyPassword"), QString());
  return l;
}

// PostgreSQL: the main connection's server and database as the read-only
// report role (no password: the local cluster knows the account, elsewhere
// libpq's password file answers). Other servers have no role of the
// system's, and a scan of the text on this side cannot know every quoting
// of theirs: the text runs only as a login that cannot write, which the
// administrator names in the settings, and whatever the main string says
// of the login (its own, the account's) is dropped.
QString ReportConnectionString(const QString& Main, const TUserQueryLimits& Limits) {
  const bool postgres = ADOConnectionStringValue(Main, QStringLiteral("Provider"))
                            .compare(QLatin1String("PostgreSQL.1"), Qt::CaseInsensitive) == 0;
  if (!postgres) {
    if (Limits.ReadOnlyLogin.isEmpty())
      throw EUserQueryError(QStringLiteral(
          "Запрос не выполнен: на этом сервере базы данных запросы пользователя выполняются только под учётной "
          "записью, которой разрешено лишь чтение, а она не задана в настройках (раздел UserSQL, параметры "
          "ReadOnlyLogin и ReadOnlyPassword)."));
    const QString extended = ADOConnectionStringValue(Main, QStringLiteral("Extended Properties"));
    static const QRegularExpression ownLogin(QStringLiteral("(^|;)\\s*(UID|PWD|Trusted_Connection)\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    if (ownLogin.match(extended).hasMatch())
      throw EUserQueryError(QStringLiteral(
          "Запрос не выполнен: строка подключения ODBC сама задаёт учётную запись, поэтому учётная запись только "
          "для чтения из настроек (раздел UserSQL) к ней не применяется."));
  }
  static const QStringList kLogin{QStringLiteral("User ID"), QStringLiteral("Password"),
                                  QStringLiteral("Integrated Security"), QStringLiteral("Persist Security Info")};
  QList<QPair<QString, QString>> items;
  for (const TConnectionStringItem& item : ParseADOConnectionString(Main))
    if (!kLogin.contains(item.Key, Qt::CaseInsensitive)) items.append({item.Key, item.Value});
  if (postgres) {
    items.append({QStringLiteral("User ID"), kReportRoleName});
  } else {
    items.append({QStringLiteral("User ID"), Limits.ReadOnlyLogin});
    items.append({QStringLiteral("Password"), Limits.ReadOnlyPassword});
  }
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

TUserReportSession::TUserReportSession()
    : FConnection(std::make_unique<TADOConnection>(QStringLiteral("UserReportConnection"))),
      FQuery(std::make_unique<TADOQuery>(QStringLiteral("ReportsQuery"))),
      FLimits(TUserQueryLimits::FromSettings()) {
  FQuery->SetConnection(FConnection.get());
  // The user's text is sent as it stands: a ":" in it is no parameter.
  FQuery->SetParamCheck(false);
}

TUserReportSession::~TUserReportSession() {
  Close();
  try {
    FConnection->Close();
  } catch (...) {
  }
}

void TUserReportSession::Cancel() {
  FCancelled = true;
  FConnection->CancelStatement();
}

bool TUserReportSession::Open(const QString& SQL, TAction Action) {
  if (HasSecondStatement(SQL)) throw EUserQueryError(QStringLiteral("Запрос должен состоять из одной инструкции SQL"));
  if (!FConnection->Connected()) {
    const TADOConnection* main = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
    if (!main || main->ConnectionString().isEmpty())
      throw EUserQueryError(QStringLiteral("Нет подключения к базе данных"));
    FConnection->SetConnectionString(ReportConnectionString(main->ConnectionString(), FLimits));
    FConnection->SetConnectionTimeout(main->ConnectionTimeout());
    FConnection->SetCommandTimeout(FLimits.TimeoutSeconds > 0 ? FLimits.TimeoutSeconds : main->CommandTimeout());
    FConnection->SetCursorLocation(main->CursorLocation());
    FConnection->SetLoginPrompt(false);
    FConnection->SetMode(cmRead);
    FConnection->Open();
  }
  FTruncated = false;
  FCancelled = false;
  FUsed = true;
  FConnection->BeginTrans();
  try {
    const bool postgres = FConnection->ServerKind() == TServerKind::PostgreSQL;
    // Every statement of the action, the reading of the rows too, stops at
    // the time limit; the setting ends with the transaction.
    if (postgres && FLimits.TimeoutSeconds > 0)
      FConnection->Execute(
          QStringLiteral("SET LOCAL statement_timeout = %1").arg(qint64(FLimits.TimeoutSeconds) * 1000));
    // The server parses the text first, as one statement or not at all:
    // what runs next is that statement, whatever the scan above made of it.
    // The object table's names are rewritten before, so the text checked is
    // the text run.
    const QString text = RewriteObjectTableIdents(SQL);
    const auto shape = FConnection->CheckOneStatement(text);
    if (shape == TADOConnection::TStatementShape::NoRows) {
      if (Action == TAction::Run) FConnection->ExecuteWaiting(text, OnWait);
      return false;
    }
    // A query is read through a cursor: declaring it only plans the query,
    // moving over it runs the query while the window stays alive and the
    // user may stop it, and only the rows up to the limit come across.
    // Texts a cursor cannot take (SHOW, EXPLAIN) give a few rows and run
    // as they are.
    bool cursor = false;
    if (postgres) {
      FConnection->Execute(QStringLiteral("SAVEPOINT tavex_user_cursor"));
      try {
        FConnection->CheckOneStatement(QStringLiteral("DECLARE %1 SCROLL CURSOR FOR ").arg(kRowsCursor) + text);
        cursor = true;
      } catch (const EADOException& e) {
        if (e.Error().SQLState != QLatin1String("42601")) throw;
        FConnection->Execute(QStringLiteral("ROLLBACK TO SAVEPOINT tavex_user_cursor"));
      }
    }
    if (!cursor) {
      FQuery->SetSQL(text);
      FQuery->Open();
      return true;
    }
    FConnection->ExecuteCheckedStatement();
    if (Action == TAction::Check) {
      // Names and kinds of the fields, without a row: the plan is not run.
      FQuery->SetSQL(QStringLiteral("FETCH FORWARD 0 FROM %1").arg(kRowsCursor));
    } else if (FLimits.RowLimit > 0) {
      const int moved = FConnection->ExecuteWaiting(
          QStringLiteral("MOVE FORWARD %1 IN %2").arg(qint64(FLimits.RowLimit) + 1).arg(kRowsCursor), OnWait);
      FTruncated = moved > FLimits.RowLimit;
      FConnection->Execute(QStringLiteral("MOVE ABSOLUTE 0 IN %1").arg(kRowsCursor));
      FQuery->SetSQL(QStringLiteral("FETCH FORWARD %1 FROM %2").arg(FLimits.RowLimit).arg(kRowsCursor));
    } else {
      FConnection->ExecuteWaiting(QStringLiteral("MOVE FORWARD ALL IN %1").arg(kRowsCursor), OnWait);
      FConnection->Execute(QStringLiteral("MOVE ABSOLUTE 0 IN %1").arg(kRowsCursor));
      FQuery->SetSQL(QStringLiteral("FETCH FORWARD ALL FROM %1").arg(kRowsCursor));
    }
    FQuery->Open();
    return true;
  } catch (const EADOException& e) {
    Close();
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
  SQLMemo->setPlainText(QStringLiteral("SELECT * FROM Объект \n  WHERE Код_типа_объекта = 11"));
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
  const bool truncated = FSession.Truncated();
  const int limit = FSession.Limits().RowLimit;
  // The grid says it itself; other outputs are preceded by the word.
  if (truncated && !ShowInWindow->isChecked()) ui::ShowMessage(RowLimitText(limit));
  if (ShowInWindow->isChecked()) ShowUserReportResults(QueryNameEdit->text(), query, truncated, limit);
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

void ShowUserReportResults(const QString& Caption, TDataSet& Query, bool Truncated, int RowLimit) {
  TUserResultsForm form(ui::MainForm());
  if (Truncated) {
    form.LimitLabel->setText(RowLimitText(RowLimit));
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
