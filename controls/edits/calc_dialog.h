#pragma once
// The calculator dialog of the numeric fields ("Калькулятор"): an expression
// typed or put together from the button pad and the list of functions,
// constants and (with a dataset) fields, evaluated by the dataset calculator;
// the expressions evaluated are kept, newest first, in the registry. A
// cancelled dialog gives no value; the caller then simply changes nothing.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;

namespace tavex {

class TDatasetCalculator;

enum TRequiredKind { reqNone, reqInteger, reqFloat };

// An entry of the function list: in Text, "$" marks where the caret goes.
struct TCalcFunctionEntry {
  const char* Caption;
  const char* Text;
  const char* Description;
};
// The four aggregates (offered with a dataset only), then the functions and
// constants from "Pi" on.
extern const TCalcFunctionEntry CalcFunctionEntries[45];
inline constexpr int CalcHistoryLimit = 30;

// The history key used when the caller gives none.
QString DefaultCalculatorRegistryKey();
// "History" below Key: "Count", then "Item 0" ... (newest first). Registry
// failures are ignored.
void LoadCalcHistory(const QString& Key, QStringList& Items);
void SaveCalcHistory(const QString& Key, const QStringList& Items);

class TVisualCalcForm : public QDialog {
 public:
  explicit TVisualCalcForm(QWidget* Parent = nullptr);
  ~TVisualCalcForm() override;

  // The evaluator; a caller may give it a dataset before the dialog shows.
  TDatasetCalculator& Calculator() { return *FCalculator; }
  bool OkAllwaysEnabled = false;
  TRequiredKind RequiredKind = reqNone;

  QComboBox* EditExpression;  // its list is the history
  QLineEdit* EditResult;
  QTreeWidget* ListView;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
  QPushButton* ButtonCalc;
  QStatusBar* StatusBar;

  // Replaces the selection of the expression by Text (without its "$"),
  // puts the caret where "$" was, and with a "(" in Text the former
  // selection goes in at the caret.
  void InsertExpressionText(const QString& Text);
  // Evaluates; true when the result is of the kind required.
  bool ButtonCalcClick();
  // The history as it stands (newest first).
  QStringList History() const;
  void SetHistory(const QStringList& Items);
  // Whether the last evaluation gave an integer or a real number.
  bool ResultIsReal() const { return FResultReal; }

  // Accepting evaluates an expression not yet evaluated; a result that is
  // not of the required kind keeps the dialog open.
  void accept() override;

 protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void FillList();
  void ExpressionChanged();
  std::unique_ptr<TDatasetCalculator> FCalculator;
  bool FEvaluated = false;
  bool FGood = false;
  bool FResultReal = false;
  bool FFilling = false;
};

std::optional<double> VisualCalcFloat(const QString& RegistryKey, double Value);
std::optional<int32_t> VisualCalcInteger(int32_t Value, const QString& RegistryKey);

}  // namespace tavex
