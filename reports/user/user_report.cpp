#include "reports/user/user_report.h"

#include <QCheckBox>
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
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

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

// The report connection: the main one's server and database, as the
// read-only report role for PostgreSQL (no password: the local cluster
// knows the account, elsewhere libpq's password file answers). Other
// servers keep the main connection's login.
QString ReportConnectionString(const QString& Main) {
  if (ADOConnectionStringValue(Main, QStringLiteral("Provider")).compare(QLatin1String("PostgreSQL.1"),
                                                                          Qt::CaseInsensitive) != 0)
    return Main;
  QList<QPair<QString, QString>> items;
  for (const TConnectionStringItem& item : ParseADOConnectionString(RemoveConnectionStringPassword(Main)))
    if (item.Key.compare(QLatin1String("User ID"), Qt::CaseInsensitive) != 0) items.append({item.Key, item.Value});
  items.append({QStringLiteral("User ID"), kReportRoleName});
  return BuildADOConnectionString(items);
}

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
      FQuery(std::make_unique<TADOQuery>(QStringLiteral("ReportsQuery"))) {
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

bool TUserReportSession::Open(const QString& SQL) {
  if (HasSecondStatement(SQL)) throw EUserQueryError(QStringLiteral("Запрос должен состоять из одной инструкции SQL"));
  if (!FConnection->Connected()) {
    const TADOConnection* main = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
    if (!main || main->ConnectionString().isEmpty())
      throw EUserQueryError(QStringLiteral("Нет подключения к базе данных"));
    FConnection->SetConnectionString(ReportConnectionString(main->ConnectionString()));
    FConnection->SetConnectionTimeout(main->ConnectionTimeout());
    FConnection->SetCommandTimeout(main->CommandTimeout());
    FConnection->SetCursorLocation(main->CursorLocation());
    FConnection->SetLoginPrompt(false);
    FConnection->SetMode(cmRead);
    FConnection->Open();
  }
  FConnection->BeginTrans();
  try {
    // The server parses the text first, as one statement or not at all:
    // what runs next is that statement, whatever the scan above made of it.
    // The object table's names are rewritten before, so the text checked is
    // the text run.
    const QString text = RewriteObjectTableIdents(SQL);
    const auto shape = FConnection->CheckOneStatement(text);
    if (shape == TADOConnection::TStatementShape::NoRows) {
      FConnection->ExecuteCheckedStatement();
      return false;
    }
    FQuery->SetSQL(text);
    FQuery->Open();
    return true;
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

bool TUserReportForm::OpenQuery() {
  bool rows = false;
  try {
    rows = FSession.Open(SQLMemo->toPlainText());
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Ошибка в запросе: ") + e.Message(), lpMain);
    ui::ShowError(e.Message());
    return false;
  }
  if (!rows) {
    // It ran, and there is nothing to show: said so, not called a failure.
    FSession.Close();
    ui::ShowMessage(QStringLiteral("Запрос выполнен. Он не возвращает записей."));
  }
  return rows;
}

void TUserReportForm::TestButtonClick() {
  if (!OpenQuery()) return;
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
  if (!OpenQuery()) return;
  const TSessionAction action{FSession};
  TADOQuery& query = FSession.ReportsQuery();
  MaskFields(query);
  if (ShowInWindow->isChecked()) ShowUserReportResults(QueryNameEdit->text(), query);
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
  CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
  CloseButton->setObjectName(QStringLiteral("CloseButton"));
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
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

void ShowUserReportResults(const QString& Caption, TDataSet& Query) {
  TUserResultsForm form(ui::MainForm());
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
