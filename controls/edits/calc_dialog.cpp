#include "controls/edits/calc_dialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "core/calculator/calculator.h"
#include "core/product/product.h"
#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

constexpr int CalcHistorySize = 20;

QStringList LoadCalcHistory(const QString& Key) {
  QStringList Result;
  TRegistry Reg;
  if (!Reg.OpenKeyReadOnly(Key)) return Result;
  for (int I = 0; I < CalcHistorySize; ++I) {
    const QString S = Reg.ReadString(QStringLiteral("Expression%1").arg(I));
    if (S.isEmpty()) break;
    Result << S;
  }
  return Result;
}

void SaveCalcHistory(const QString& Key, QStringList History) {
  try {
    TRegistry Reg;
    if (!Reg.OpenKey(Key, true)) return;
    for (int I = 0; I < CalcHistorySize; ++I)
      Reg.WriteString(QStringLiteral("Expression%1").arg(I), History.value(I));
  } catch (const std::exception&) {
    // A history that cannot be written does not spoil the calculation.
  }
}

// The dialog refuses OK while the expression gives no usable number, with
// the calculator's own message.
class TCalcForm : public QDialog {
 public:
  TCalcForm(const QString& Expression, const QStringList& History, bool IntegerResult)
      : FIntegerResult(IntegerResult) {
    setWindowTitle(QStringLiteral("Калькулятор"));
    setObjectName(QStringLiteral("CalculatorDialog"));
    auto* L = new QVBoxLayout(this);
    FExpression = new QComboBox(this);
    FExpression->setObjectName(QStringLiteral("ExpressionEdit"));
    FExpression->setEditable(true);
    FExpression->addItems(History);
    FExpression->setEditText(Expression);
    FExpression->lineEdit()->selectAll();
    L->addWidget(new QLabel(QStringLiteral("Выражение:"), this));
    L->addWidget(FExpression);
    auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    L->addWidget(Buttons);
    QObject::connect(Buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(Buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
  }

  void accept() override {
    TCalculator C;
    C.SetExpression(FExpression->currentText());
    C.Calculate();
    QString Problem;
    switch (C.ResultKind()) {
      case rkInteger: FResult = C.IntegerValue(); break;
      case rkReal: FResult = C.RealValue(); break;
      case rkError: Problem = C.ErrorMessage(); break;
      default: Problem = QStringLiteral("Результат выражения не является числом"); break;
    }
    if (Problem.isEmpty() && FIntegerResult &&
        (!std::isfinite(FResult) || FResult != std::trunc(FResult) || std::fabs(FResult) > 2147483647.0))
      Problem = QStringLiteral("Результат выражения не является целым числом");
    if (!Problem.isEmpty()) {
      ui::MessageDlg(Problem, ui::mtError, ui::mbOKOnly);
      return;
    }
    QDialog::accept();
  }

  QString ExpressionText() const { return FExpression->currentText(); }
  double Result() const { return FResult; }

 private:
  QComboBox* FExpression;
  bool FIntegerResult;
  double FResult = 0;
};

std::optional<double> RunCalcForm(const QString& Key, const QString& Start, bool IntegerResult) {
  const QString K = Key.isEmpty() ? DefaultCalculatorRegistryKey() : Key;
  QStringList History = LoadCalcHistory(K);
  TCalcForm Form(Start, History, IntegerResult);
  if (ui::ShowModal(Form) != ui::mrOk) return std::nullopt;
  const QString E = Form.ExpressionText().trimmed();
  if (!E.isEmpty()) {
    History.removeAll(E);
    History.prepend(E);
    SaveCalcHistory(K, History.mid(0, CalcHistorySize));
  }
  return Form.Result();
}

}  // namespace

QString DefaultCalculatorRegistryKey() { return CurrentProduct::RegistryBranch() + QStringLiteral("\\Calculator"); }

std::optional<double> VisualCalcFloat(const QString& RegistryKey, double Value) {
  return RunCalcForm(RegistryKey, CalcFloatToStr(Value, 10), false);
}

std::optional<int32_t> VisualCalcInteger(int32_t Value, const QString& RegistryKey) {
  const std::optional<double> R = RunCalcForm(RegistryKey, QString::number(Value), true);
  if (!R) return std::nullopt;
  return int32_t(*R);
}

}  // namespace tavex
