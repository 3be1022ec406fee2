// The dataset calculator over real queries on the test PostgreSQL server.
#include "core/calculator/dataset_calculator.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QSqlQuery>

#include "core/progress/progress.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "testing/pg_fixture.h"

#include "testing/printers.h"

namespace tavex {
namespace {

// The table is created once for the suite and only read by the tests, while each test gets its own
// connection, query and calculator. The members are destroyed in reverse order, so the calculator
// goes before the query it borrows.
class DatasetCalculatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE Участок (Код serial PRIMARY KEY, Length int, Длина float, Name varchar(20), "
                       "Flag boolean, D date, T time, Big bigint, Stamp timestamp)"));
    // The rows cover the edge cases: Big in the first row exceeds 32 bits, and the third row is
    // NULL from Flag onwards. Length sums to 6 and averages 2, numbers many expectations below
    // build on.
    ASSERT_TRUE(q.exec("INSERT INTO Участок (Length, Длина, Name, Flag, D, T, Big, Stamp) VALUES "
                       "(1, 0.5, 'один', true, '2003-02-01', '12:30:00', 10000000000, '2003-02-01 06:00:00'), "
                       "(2, 1.5, 'два', false, '2004-03-02', '01:02:03', 1, NULL), "
                       "(3, 2.5, 'три', NULL, NULL, NULL, NULL, NULL)"));
  }
  // The default locale and the progress state are shared by the whole process, so they are reset
  // both before and after a test.
  void SetUp() override {
    ResetProgress();
    QLocale::setDefault(QLocale::c());
    Connection.SetConnectionString(testing::AdoConnectionString());
    Connection.Open();
    Open("SELECT * FROM Участок ORDER BY Код");
    Calc.SetDataset(&Query);
  }
  void TearDown() override {
    ResetProgress();
    QLocale::setDefault(QLocale::c());
  }
  // The query is closed before its text changes, so a test can swap the records under a calculator
  // that already points to Query.
  void Open(const QString& sql) {
    Query.Close();
    Query.SetConnection(&Connection);
    Query.SetSQL(sql);
    Query.Open();
  }
  // Failures come back as text too: the message with its position in brackets. Expectations can
  // therefore compare values and errors alike.
  QString Run(const QString& expression) {
    Calc.SetExpression(expression);
    Calc.Calculate();
    return Calc.ResultAsString();
  }

  TADOConnection Connection;
  TADOQuery Query;
  TDatasetCalculator Calc;
};

// Covers names in either case, surrounding spaces, formats, inner expressions and errors. For
// "Длина" * 10 - Length the rows give 4, 13 and 22, so MAX is 22. The error positions are the
// length of the expression plus one, such as 15 for the 14 characters of "#COUNT(Length)".
TEST_F(DatasetCalculatorTest, AggregatesOverTheRecords) {
  struct TCase {
    const char* Expression;
    const char* Shown;
  } cases[] = {
      {"#SUM(Length)", "6"},
      {"  #sum(Length)  ", "6"},
      {"#MIN(Length)", "1"},
      {"#MAX(Length)", "3"},
      {"#AVG(Length)", "2"},
      {"#AVG(Length)%.1f", "2.0"},
      {"#SUM(Length)%5.2f м", " 6.00 м"},
      {"#SUM(Length)%s шт.", "6 шт."},
      {"#SUM(Length)%d", "6"},  // fits neither a number nor a text: the number alone
      {"#SUM(Length) итого", " итого"},
      {"#SUM(Длина)", "4.5"},
      {"#SUM(Length*2)", "12"},
      {"#MAX(\"Длина\" * 10 - Length)", "22"},
      {"#SUM(LENGTH(Name))", "10"},
      {"#SUM(STR(Length))", "6"},
      {"#AVG(Length / 3)", "0.66666666"},
      {"#MIN(Big)", "0"},  // NULL reads as 0
      {"#MAX(Big)", "10000000000"},
      {"#COUNT(Length)", "Функция агрегации \"COUNT\"не поддерживается (позиция 15)"},
      {"#SUM Length", "Ожидалось выражение агрегации атрибута (позиция 12)"},
      {"#SUM(Length", "Не хватает закрывающей скобки (позиция 12)"},
      {"#SUM(Name*1)", "Несовместимые типы (позиция 13)"},
      {"#SUM(Missing)", "Несовместимые типы (позиция 14)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(Run(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Shown));
  }
  // The failing cases ran in the same loop, so this also shows that an aggregate stopped by an
  // error closes its progress.
  EXPECT_EQ(ProgressState().Level, 0);
}

// Under a Russian locale the comma must appear in the formatted and the plain result, and must be
// accepted in texts. '1,5' is a constant, so the three records add up to 4,5.
TEST_F(DatasetCalculatorTest, ResultKindAndLocaleSeparator) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  EXPECT_EQ(Run("#AVG(Length)%.1f"), "2,0");
  EXPECT_EQ(Calc.ResultKind(), rkReport);
  EXPECT_EQ(Run("#SUM(Длина)"), "4,5");
  // A text result of the inner expression is read in the locale's form.
  EXPECT_EQ(Run("#SUM('1,5')"), "4,5");
}

// Without records nothing is accumulated, yet the outcome is a report showing 0 and not an error,
// for AVG as well.
TEST_F(DatasetCalculatorTest, EmptyQuery) {
  Open("SELECT * FROM Участок WHERE Код < 0");
  for (const char* e : {"#SUM(Length)", "#MIN(Length)", "#MAX(Length*2)", "#AVG(Length)"}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(Run(e), "0");
    EXPECT_EQ(Calc.ResultKind(), rkReport);
  }
}

// Takes only the records whose Length is listed.
class TSelectingCalculator : public TDatasetCalculator {
 public:
  // Values of Length, not record numbers.
  QList<int> Accepted;

 protected:
  // Looks at the dataset's current record, which the aggregate has moved before asking.
  bool AcceptRecord() override { return Accepted.contains(Dataset()->FieldByName("Length").AsInteger()); }
};

TEST_F(DatasetCalculatorTest, AcceptRecordChoosesTheRecords) {
  TSelectingCalculator calc;
  calc.SetDataset(&Query);
  auto run = [&](const char* e) {
    calc.SetExpression(e);
    calc.Calculate();
    return calc.ResultAsString();
  };
  calc.Accepted = {2, 3};
  // The record with Length 1 is skipped, so the minimum must come from the first accepted record
  // and not the first visited one.
  EXPECT_EQ(run("#MIN(Length)"), "2");
  // The average divides by accepted records: (20 + 30) / 2 is 25, whereas dividing by all three
  // would give less.
  EXPECT_EQ(run("#AVG(Length*10)"), "25");
  calc.Accepted = {3};
  EXPECT_EQ(run("#MIN(Length)"), "3");
  EXPECT_EQ(run("#AVG(Length)"), "3");
  // Rejecting every record behaves like an empty query.
  calc.Accepted = {};
  EXPECT_EQ(run("#AVG(Length)"), "0");
  EXPECT_EQ(run("#MAX(Length)"), "0");
}

// Checks the result kind as well as the text, since each field type maps to its own kind: Big is a
// real and Stamp a date without its time. PI isn't a field and is still resolved by the base
// calculator. The Cyrillic name works only in double quotes.
TEST_F(DatasetCalculatorTest, FieldsAreVariablesOfTheCurrentRecord) {
  struct TCase {
    const char* Expression;
    TResultKind Kind;
    const char* Shown;
  } first[] = {
      {"Length + 1", rkInteger, "2"},
      {"length * \"Длина\"", rkReal, "0.5"},
      {"Name + '!'", rkString, "один!"},
      {"Flag", rkBoolean, "True"},
      {"D", rkDate, "01.02.2003"},
      {"D = 01.02.03", rkBoolean, "True"},
      {"T", rkTime, "12:30:00"},
      {"Big", rkReal, "10000000000"},
      {"Stamp", rkDate, "01.02.2003"},
      {"Код", rkError, "Недопустимый символ \"К\" (позиция 2)"},
      {"\"Код\"", rkInteger, "1"},
      {"PI > 3", rkBoolean, "True"},
  };
  // The plain evaluation doesn't move the dataset, so the test has to choose the record itself.
  Query.First();
  for (const TCase& c : first) {
    SCOPED_TRACE(c.Expression);
    EXPECT_EQ(Run(QString::fromUtf8(c.Expression)), QString::fromUtf8(c.Shown));
    EXPECT_EQ(Calc.ResultKind(), c.Kind);
  }
  // NULLs read as 0, False, an empty text and date 0.
  Query.Last();
  EXPECT_EQ(Run("ISNULL(Name)"), "False");
  EXPECT_EQ(Run("Flag"), "False");
  EXPECT_EQ(Run("Big"), "0");
  EXPECT_EQ(Run("D"), "30.12.1899");
}

// Both ways of having no open dataset are tried: a closed one that is still set, and none at all.
// Either way the text goes to the plain evaluation, which rejects the "#".
TEST_F(DatasetCalculatorTest, WithoutAnOpenDatasetTheHashIsAnInvalidCharacter) {
  const QString invalid = QString::fromUtf8("Недопустимый символ \"#\" (позиция 2)");
  Query.Close();
  EXPECT_EQ(Run("#SUM(Length)"), invalid);
  Calc.SetDataset(nullptr);
  EXPECT_EQ(Run("#SUM(Length)"), invalid);
  EXPECT_EQ(Calc.Dataset(), nullptr);
}

// A field named alone is read directly, so its conversion error leaves Calculate as an exception.
// The same field inside an expression, as in "#SUM(Name*1)", ends in an error result instead. The
// progress level must be back at 0 after the unwinding.
TEST_F(DatasetCalculatorTest, NamedTextFieldRaisesTheConversionError) {
  EXPECT_THROW(Run("#SUM(Name)"), EDatabaseError);
  EXPECT_EQ(ProgressState().Level, 0);
}

TEST_F(DatasetCalculatorTest, AggregateReportsProgressPerRecord) {
  // The hooks capture this local list by reference, so they may only be called while the test body
  // is running.
  QStringList log;
  ProgressHooks().OnBegin = [&](int max, const QString& text, bool) { log << QString("%1 %2").arg(max).arg(text); };
  ProgressHooks().OnPosition = [&](int p) { log << QString::number(p); };
  ProgressHooks().OnEnd = [&] { log << "end"; };
  Run("#SUM(Length)");
  // Step 3 div 150 = 0: every record's update is passed on.
  EXPECT_EQ(log, (QStringList{"3 Выполнение запроса...", "0", "1", "2", "end"}));
}

// Fields computed by a descendant read as empty texts with NoCalcFields.
class TCalcFieldsCalculator : public TDatasetCalculator {
 protected:
  // PostgreSQL folds unquoted names to lower case, so the column created as Length is reported as
  // "length".
  bool IsCalculatedField(const TField& field) const override { return field.FieldName() == "length"; }
};

// With the flag off the first record gives 1 * 2. With it on, Length reads as an empty text that
// can't be multiplied, both in the plain evaluation and inside an aggregate. The positions are
// again the length plus one: 11 and 17.
TEST_F(DatasetCalculatorTest, NoCalcFieldsReadsCalculatedFieldsAsEmptyText) {
  TCalcFieldsCalculator calc;
  calc.SetDataset(&Query);
  Query.First();
  calc.SetExpression("Length * 2");
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), "2");
  calc.SetNoCalcFields(true);
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), QString::fromUtf8("Несовместимые типы (позиция 11)"));
  calc.SetExpression("#SUM(Length * 2)");
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), QString::fromUtf8("Несовместимые типы (позиция 17)"));
}

// Calls the formatter directly, without a database. This test has no fixture, so it sets the
// locale itself; the point and the comma in the expected texts depend on it.
TEST(FormatOneArgumentTest, Forms) {
  QLocale::setDefault(QLocale::c());
  QString r;
  EXPECT_TRUE(FormatOneArgument("%.2f", 3.14159, r));
  EXPECT_EQ(r, "3.14");
  EXPECT_TRUE(FormatOneArgument("%-6.1f|", 2.0, r));
  EXPECT_EQ(r, "2.0   |");
  EXPECT_TRUE(FormatOneArgument("%.0n", 1234567.0, r));
  EXPECT_EQ(r, "1,234,567");
  // Precision 3 means three significant digits for "e", hence two after the point.
  EXPECT_TRUE(FormatOneArgument("%.3e", 1234.5, r));
  EXPECT_EQ(r, "1.23E+003");
  // "%%" gives a literal percent sign and doesn't use up the argument, and index 0 is accepted.
  EXPECT_TRUE(FormatOneArgument("100%%: %0:.1f", 5.0, r));
  EXPECT_EQ(r, "100%: 5.0");
  // Refused in turn: a second specifier, a number for "%s", a text for "%f" and, at the end, a
  // lone percent sign.
  EXPECT_FALSE(FormatOneArgument("%f %f", 1.0, r));
  EXPECT_FALSE(FormatOneArgument("%s", 1.0, r));
  EXPECT_FALSE(FormatOneArgument("%f", QString("x"), r));
  // For a text the precision is the greatest number of characters kept.
  EXPECT_TRUE(FormatOneArgument("%.2s", QString("abc"), r));
  EXPECT_EQ(r, "ab");
  EXPECT_FALSE(FormatOneArgument("%", 1.0, r));
}

}  // namespace
}  // namespace tavex
