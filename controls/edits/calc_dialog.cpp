/*
 * Runs a modal calculator whose expression is typed, entered with pad keys or taken from a list of
 * functions and fields, and hands back a number or nothing. The two calls at the end load the
 * stored history, show the form with the start value and save the history again whatever the
 * answer. Inside the form an edit marks the last evaluation as stale, Calculate refreshes it, and
 * accept() lets the form close only on a result of the required kind. Changes of the text made
 * while the history is refilled are flagged so that they do not count as edits.
 */
#include "controls/edits/calc_dialog.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/calculator/dataset_calculator.h"
#include "core/product/product.h"
#include "platform/data/dataset.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// Each row holds the caption shown, the text inserted and the description. A $ marks where the
// caret goes and is taken out on insertion; a text without one leaves the caret behind it. The
// order matters: FillList() skips the first four rows when no dataset is open. It also reads
// exactly 45 rows, so its bound must change together with the table.
const TCalcFunctionEntry CalcFunctionEntries[45] = {
    {"#Avg(X)", "#Avg($)", "Среднее арифметическое всех значений поля"},
    {"#Max(X)", "#Max($)", "Максимальное из всех значений поля"},
    {"#Min(X)", "#Min($)", "Минимальное из всех значений поля"},
    {"#Sum(X)", "#Sum($)", "Сумма всех значений поля"},
    {"Pi", "Pi", "Число Пи"},
    {"Abs(X)", "Abs($)", "Модуль числа"},
    {"ArcCos(X)", "ArcCos($)", "Арккосинус аргумента"},
    {"ArcSin(X)", "ArcSin($)", "Арксинус аргумента"},
    {"ArcTan(X)", "ArcTan($)", "Арктангенс аргумента"},
    {"Ceil(X)", "Ceil($)", "Округление вверх"},
    {"Chr(S)", "Chr($)", "Символ с заданным кодом"},
    {"Cos(X)", "Cos($)", "Косинус аргумента"},
    {"Fix(X)", "Fix($)", "Дробная часть числа"},
    {"Floor(X)", "Floor($)", "Округление вниз"},
    {"If(,,)", "If($, , )", "Значение по условию"},
    {"IsNull(X)", "IsNull($)", "Нет значения"},
    {"Left(S,N)", "Left($, 1)", "Выделение подстроки слева"},
    {"Length(S)", "Length($)", "Длина строки"},
    {"Ln(X)", "Ln($)", "Натуральный логарифм"},
    {"LoCase(S)", "LoCase($)", "Перевод в нижний регистр"},
    {"Log10(X)", "Log10($)", "Логарифм по основанию 10"},
    {"Log2(X)", "Log2($)", "Логарифм по основанию 2"},
    {"Middle(S,N1,N2)", "Middle($, 1, 1)", "Выделение подстроки"},
    {"Min(...)", "Min($, )", "Минимум из набора значений"},
    {"Max(...)", "Max($, )", "Максимум из набора значений"},
    {"MaxInt", "MaxInt", "Максимальное целое"},
    {"MaxReal", "MaxReal", "Максимальное вещественное"},
    {"Pos(S1,S2[,N])", "Pos($, '', 1)", "Позиция вхождения строки"},
    {"Right(S,N)", "Right($, 1)", "Выделение подстроки справа"},
    {"Round(X)", "Round($)", "Округление до ближайшего"},
    {"Sign(X)", "Sign($)", "Знак числа (-1,0,1)"},
    {"Sin(X)", "Sin($)", "Синус аргумента"},
    {"Sqr(X)", "Sqr($)", "Квадрат аргумента"},
    {"Sqrt(X)", "Sqrt($)", "Корень квадратный"},
    {"Str(X)", "Str($)", "Значение в строку"},
    {"String(S,N)", "String($, 1)", "Размножение строки N раз"},
    {"Tan(X)", "Tan($)", "Тангенс аргумента"},
    {"Today", "Today", "Сегодняшняя дата"},
    {"Trim(S)", "Trim($)", "Удаление крайних пробелов"},
    {"TrimLeft(S)", "TrimLeft($)", "Удаление начальных пробелов"},
    {"TrimRight(S)", "TrimRight($)", "Удаление конечных пробелов"},
    {"Trunc(X)", "Trunc($)", "Округление к нулю"},
    {"UpCase(S)", "UpCase($)", "Перевод в верхний регистр"},
    {"Val(S)", "Val($)", "Строка в значение"},
    {"WordCase(S)", "WordCase($)", "Регистр как в именах"},
};

namespace {

// What a list entry inserts, carried by its drag.
constexpr const char* kEntryMime = "application/x-tavex-calc-entry";
constexpr int kInsertRole = Qt::UserRole + 1;

// A list whose drags carry the insertion text in a format of their own, which the form's event
// filter checks before taking a drop.
class TEntryList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  QMimeData* mimeData(const QList<QTreeWidgetItem*>& Items) const override {
    auto* Data = new QMimeData;
    if (!Items.isEmpty()) Data->setData(kEntryMime, Items.first()->data(0, kInsertRole).toString().toUtf8());
    return Data;
  }
  QStringList mimeTypes() const override { return {QString::fromLatin1(kEntryMime)}; }
};

}  // namespace

QString DefaultCalculatorRegistryKey() { return CurrentProduct::RegistryBranch() + QStringLiteral("\\Calculator"); }

void LoadCalcHistory(const QString& Key, QStringList& Items) {
  Items.clear();
  try {
    TRegistry Reg;
    if (!Reg.OpenKeyReadOnly(Key + QStringLiteral("\\History"))) return;
    // A count that is not a number reads as 0 and gives no history; the limit of 1000 bounds the
    // loop when the stored count is too large.
    const int Count = Reg.ReadString(QStringLiteral("Count")).toInt();
    for (int i = 0; i < Count && i < 1000; ++i) {
      const QString S = Reg.ReadString(QStringLiteral("Item %1").arg(i));
      if (!S.isEmpty()) Items << S;
    }
  } catch (const std::exception&) {
    // A history that cannot be read starts empty.
  }
}

void SaveCalcHistory(const QString& Key, const QStringList& Items) {
  try {
    TRegistry Reg;
    // Deleting first removes entries beyond the new count: when five items shrink to three, Item 3
    // and Item 4 would otherwise stay behind.
    Reg.DeleteKey(Key + QStringLiteral("\\History"));
    if (!Reg.OpenKey(Key + QStringLiteral("\\History"), true)) return;
    Reg.WriteString(QStringLiteral("Count"), QString::number(Items.size()));
    for (int i = 0; i < Items.size(); ++i) Reg.WriteString(QStringLiteral("Item %1").arg(i), Items[i]);
  } catch (const std::exception&) {
    // A history that cannot be written does not spoil the calculation.
  }
}

TVisualCalcForm::TVisualCalcForm(QWidget* Parent)
    : QDialog(Parent), FCalculator(std::make_unique<TDatasetCalculator>()) {
  setWindowTitle(QStringLiteral("Калькулятор"));
  setObjectName(QStringLiteral("CalculatorDialog"));
  auto* Main = new QVBoxLayout(this);
  Main->addWidget(new QLabel(QStringLiteral("Выражение:"), this));
  EditExpression = new QComboBox(this);
  EditExpression->setObjectName(QStringLiteral("ExpressionEdit"));
  EditExpression->setEditable(true);
  // The combo box must not add entries by itself on Enter, since ButtonCalcClick() keeps the
  // history.
  EditExpression->setInsertPolicy(QComboBox::NoInsert);
  EditExpression->lineEdit()->setAcceptDrops(true);
  // The filter sees drag and drop events before the line edit, which would otherwise handle them
  // in its own way.
  EditExpression->lineEdit()->installEventFilter(this);
  Main->addWidget(EditExpression);

  auto* Pad = new QGridLayout;
  const char* Keys[] = {"7", "8", "9", "/", "div", "and", "<",  "4",   "5",   "6",   "*",  "mod", "or",  ">",
                        "1", "2", "3", "-", "^",   "xor", "<=", "0",   ".",   "+",   "shl", "shr", "not", ">=",
                        "<>"};
  int At = 0;
  for (const char* K : Keys) {
    const QString Text = QString::fromLatin1(K);
    // The comparison keys show their signs.
    QString Caption = Text;
    if (Text == QLatin1String("<=")) Caption = QStringLiteral("≤");
    else if (Text == QLatin1String(">=")) Caption = QStringLiteral("≥");
    else if (Text == QLatin1String("<>")) Caption = QStringLiteral("≠");
    auto* B = new QPushButton(Caption, this);
    B->setObjectName(QStringLiteral("PadButton_") + Text);
    // Without this a pad button could become the dialog's default and take Enter from Calculate or
    // OK.
    B->setAutoDefault(false);
    // Clicking a key leaves the focus and the selection in the expression, where
    // InsertExpressionText() reads them.
    B->setFocusPolicy(Qt::NoFocus);
    connect(B, &QPushButton::clicked, this, [this, Text] { InsertExpressionText(Text); });
    Pad->addWidget(B, At / 7, At % 7);
    ++At;
  }
  Main->addLayout(Pad);

  Main->addWidget(new QLabel(QStringLiteral("Значение:"), this));
  EditResult = new QLineEdit(this);
  EditResult->setObjectName(QStringLiteral("ResultEdit"));
  EditResult->setEnabled(false);
  Main->addWidget(EditResult);
  Main->addWidget(new QLabel(QStringLiteral("Доступные функции и константы:"), this));
  ListView = new TEntryList(this);
  ListView->setObjectName(QStringLiteral("FunctionList"));
  ListView->setColumnCount(2);
  ListView->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Описание")});
  ListView->setRootIsDecorated(false);
  ListView->setColumnWidth(0, 84);
  ListView->setColumnWidth(1, 170);
  ListView->header()->setSectionsClickable(false);
  ListView->setDragEnabled(true);
  ListView->setDragDropMode(QAbstractItemView::DragOnly);
  connect(ListView, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* Item) { InsertExpressionText(Item->data(0, kInsertRole).toString()); });
  Main->addWidget(ListView);

  auto* Buttons = new QHBoxLayout;
  ButtonCalc = new QPushButton(QStringLiteral("Вычислить"), this);
  ButtonCalc->setObjectName(QStringLiteral("ButtonCalc"));
  ButtonOk = new QPushButton(QStringLiteral("ОК"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  Buttons->addStretch();
  Buttons->addWidget(ButtonCalc);
  Buttons->addWidget(ButtonOk);
  Buttons->addWidget(ButtonCancel);
  Main->addLayout(Buttons);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusBar->showMessage(QStringLiteral("Выражение не вычислено"));
  Main->addWidget(StatusBar);

  ButtonOk->setEnabled(false);
  ButtonCalc->setDefault(true);
  connect(ButtonCalc, &QPushButton::clicked, this, [this] { ButtonCalcClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { accept(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(EditExpression, &QComboBox::editTextChanged, this, [this] { ExpressionChanged(); });
}

TVisualCalcForm::~TVisualCalcForm() = default;

void TVisualCalcForm::showEvent(QShowEvent* Event) {
  // Filled on each show and not in the constructor, so a dataset given to the calculator in
  // between is taken into account.
  FillList();
  QDialog::showEvent(Event);
}

void TVisualCalcForm::FillList() {
  ListView->clear();
  TDataSet* Dataset = FCalculator->Dataset();
  const bool WithDataset = Dataset && Dataset->Active();
  if (WithDataset)
    for (int i = 0; i < Dataset->FieldCount(); ++i) {
      const TField& F = Dataset->Fields(i);
      auto* Item = new QTreeWidgetItem(ListView, {F.FieldName(), QStringLiteral("Поле \"%1\"").arg(F.DisplayName())});
      Item->setData(0, kInsertRole, F.FieldName());
    }
  // The four # functions work over all values of a field and are offered only with an open
  // dataset.
  for (int i = WithDataset ? 0 : 4; i < 45; ++i) {
    const TCalcFunctionEntry& E = CalcFunctionEntries[i];
    auto* Item = new QTreeWidgetItem(ListView, {QString::fromUtf8(E.Caption), QString::fromUtf8(E.Description)});
    Item->setData(0, kInsertRole, QString::fromUtf8(E.Text));
  }
}

// Replaces the selection, or inserts at the caret. With b selected in a+b, Abs($) becomes Abs()
// with the caret mark at 4; the expression turns into a+Abs(), b goes in at 2 + 4 = 6, and the
// caret ends at 7, just before the closing bracket. A text without a bracket, such as a pad key,
// simply overwrites the selection.
void TVisualCalcForm::InsertExpressionText(const QString& Text) {
  QLineEdit* Edit = EditExpression->lineEdit();
  QString Insert = Text;
  const qsizetype Mark = Insert.indexOf(QLatin1Char('$'));
  if (Mark >= 0) Insert.remove(Mark, 1);
  const int Caret = int(Mark >= 0 ? Mark : Insert.size());
  const QString Selected = Edit->selectedText();
  const int Start = Edit->hasSelectedText() ? Edit->selectionStart() : Edit->cursorPosition();
  QString Expression = Edit->text();
  Expression.replace(Start, Selected.size(), Insert);
  int At = Start + Caret;
  // A selected sub-expression becomes the function's first argument.
  if (Insert.contains(QLatin1Char('('))) {
    Expression.insert(At, Selected);
    At += int(Selected.size());
  }
  // The change signal fires here and ExpressionChanged() marks the last result stale. Setting the
  // text also moves the caret, so the caret is placed afterwards.
  EditExpression->setEditText(Expression);
  Edit->deselect();
  Edit->setCursorPosition(At);
  Edit->setFocus();
}

// Evaluates the expression and returns whether the result has the required kind. A calculation
// error puts the caret at the error and returns early, before the history is touched; a valid
// result of the wrong kind also shows a message, but its expression is still remembered.
bool TVisualCalcForm::ButtonCalcClick() {
  const QString Expression = EditExpression->currentText();
  FCalculator->SetExpression(Expression);
  FCalculator->Calculate();
  // Set for failures as well, so accept() does not repeat a calculation whose outcome is already
  // on show.
  FEvaluated = true;
  QString Problem;
  const TResultKind Kind = FCalculator->ResultKind();
  if (Kind == rkError) {
    EditResult->setText(QStringLiteral("Ошибка"));
    StatusBar->showMessage(FCalculator->ErrorMessage());
    EditExpression->lineEdit()->deselect();
    EditExpression->lineEdit()->setCursorPosition(std::max(0, int(FCalculator->ErrorPosition())));
    EditExpression->setFocus();
    FGood = false;
    return false;
  }
  if (RequiredKind == reqInteger && Kind != rkInteger)
    Problem = QStringLiteral("Результат выражения должен быть целочисленным");
  else if (RequiredKind == reqFloat && Kind != rkInteger && Kind != rkReal)
    Problem = QStringLiteral("Результат выражения должен быть числовым");
  if (!Problem.isEmpty()) {
    EditResult->setText(QStringLiteral("Ошибка"));
    StatusBar->showMessage(Problem);
  } else {
    FResultReal = Kind == rkReal;
    EditResult->setText(FCalculator->ResultAsString());
    StatusBar->clearMessage();
    ButtonCalc->setDefault(false);
    ButtonOk->setDefault(true);
    ButtonOk->setEnabled(true);
  }
  // Every evaluated expression goes to the top of the history, once.
  if (!Expression.trimmed().isEmpty()) {
    QStringList Items = History();
    // Matching is by exact text. With a, b, c stored, evaluating b gives b, a, c; entries beyond
    // CalcHistoryLimit fall off the end.
    Items.removeAll(Expression);
    Items.prepend(Expression);
    SetHistory(Items.mid(0, CalcHistoryLimit));
  }
  EditExpression->setFocus();
  FGood = Problem.isEmpty();
  return FGood;
}

QStringList TVisualCalcForm::History() const {
  QStringList Items;
  for (int i = 0; i < EditExpression->count(); ++i) Items << EditExpression->itemText(i);
  return Items;
}

// Clearing and refilling the combo box overwrites its edit text, so text and caret are saved and
// put back. FFilling mutes ExpressionChanged() meanwhile; without it, recording an expression in
// ButtonCalcClick() would at once mark its own result stale.
void TVisualCalcForm::SetHistory(const QStringList& Items) {
  FFilling = true;
  const QString Text = EditExpression->currentText();
  const int Cursor = EditExpression->lineEdit()->cursorPosition();
  EditExpression->clear();
  EditExpression->addItems(Items);
  EditExpression->setEditText(Text);
  EditExpression->lineEdit()->setCursorPosition(Cursor);
  FFilling = false;
}

void TVisualCalcForm::ExpressionChanged() {
  if (FFilling) return;
  FEvaluated = false;
  StatusBar->clearMessage();
  ButtonOk->setDefault(false);
  ButtonCalc->setDefault(true);
  // With OkAllwaysEnabled set, OK stays usable on an unevaluated expression, and accept() then
  // does the evaluation.
  ButtonOk->setEnabled(OkAllwaysEnabled);
}

void TVisualCalcForm::accept() {
  // The text may have changed since the last evaluation, so it is computed now; RunCalcForm()
  // reads the result from the calculator after the form closes.
  if (!FEvaluated) FGood = ButtonCalcClick();
  // A result not of the required kind keeps the dialog open, its message shown.
  if (!FGood) return;
  QDialog::accept();
}

bool TVisualCalcForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EditExpression->lineEdit()) {
    QLineEdit* Edit = EditExpression->lineEdit();
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* E = static_cast<QDropEvent*>(Event);
        // Only entries of the list are taken; the caret follows the mouse.
        if (!E->mimeData()->hasFormat(kEntryMime)) {
          // Returning true as well keeps the event from the line edit, which would accept ordinary
          // text.
          E->ignore();
          return true;
        }
        Edit->setFocus();
        // InsertExpressionText() works on the selection first, so without this a drop would
        // replace or wrap selected text instead of going in at the mouse.
        Edit->deselect();
        Edit->setCursorPosition(Edit->cursorPositionAt(E->position().toPoint()));
        E->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* E = static_cast<QDropEvent*>(Event);
        if (!E->mimeData()->hasFormat(kEntryMime)) return true;
        InsertExpressionText(QString::fromUtf8(E->mimeData()->data(kEntryMime)));
        E->acceptProposedAction();
        return true;
      }
      default:
        break;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

namespace {

// Loads the history, runs the form and saves the history even after Cancel, so expressions tried
// in a cancelled session are kept. An empty Key means the default one. Selecting the whole start
// text lets the first typed character replace it.
std::optional<double> RunCalcForm(const QString& Key, const QString& Start, TRequiredKind Kind) {
  const QString K = Key.isEmpty() ? DefaultCalculatorRegistryKey() : Key;
  QStringList History;
  LoadCalcHistory(K, History);
  TVisualCalcForm Form;
  Form.RequiredKind = Kind;
  Form.SetHistory(History);
  Form.EditExpression->setEditText(Start);
  Form.EditExpression->lineEdit()->selectAll();
  const int Result = ui::ShowModal(Form);
  SaveCalcHistory(K, Form.History());
  if (Result != ui::mrOk) return std::nullopt;
  const TDatasetCalculator& C = Form.Calculator();
  // For reqInteger and reqFloat, the kinds passed below, accept() admits only integer and real
  // results, so 0.0 is a mere fallback.
  return C.ResultKind() == rkReal ? C.RealValue() : C.ResultKind() == rkInteger ? double(C.IntegerValue()) : 0.0;
}

}  // namespace

// A start value of 1,5 in a comma locale is rewritten to 1.5 before it goes into the expression.
std::optional<double> VisualCalcFloat(const QString& RegistryKey, double Value) {
  // The expression is written with a point whatever the user's locale.
  return RunCalcForm(RegistryKey, CalcFloatToStr(Value, 10).replace(QLocale().decimalPoint(), QStringLiteral(".")),
                     reqFloat);
}

std::optional<int32_t> VisualCalcInteger(int32_t Value, const QString& RegistryKey) {
  const std::optional<double> R = RunCalcForm(RegistryKey, QString::number(Value), reqInteger);
  if (!R) return std::nullopt;
  return int32_t(*R);
}

}  // namespace tavex
