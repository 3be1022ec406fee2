#include "core/calculator/calculator.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>
#include <vector>
#include <stdexcept>

#include "platform/system/exception.h"

#include "testing/cpu_time.h"
#include "testing/printers.h"

namespace tavex {
namespace {

// A calculator whose owner knows A = 2, B = 3, ABC = 'xyz', S = 'text' and
// N (a value of kind rkNone).
class TTestCalculator : public TCalculator {
 public:
  TTestCalculator() {
    OnGetVariableValue = [](TCalculator*, const QString& name, TExpResult& r) {
      if (name == "A") r.Kind = rkInteger, r.ValueInt = 2;
      else if (name == "B") r.Kind = rkInteger, r.ValueInt = 3;
      else if (name == "ABC") r.Kind = rkString, r.ValueStr = "xyz";
      else if (name == "S") r.Kind = rkString, r.ValueStr = "text";
      else if (name == "N") r.Kind = rkNone;
    };
  }
};

struct TCase {
  const char* Text;
  TResultKind Kind;
  const char* Shown;  // ResultAsString
};

QString Shown(TCalculator& calc, const char* text) {
  calc.SetExpression(QString::fromUtf8(text));
  calc.Calculate();
  return calc.ResultAsString();
}

// Whole evaluations (first set, then the second on an error).
TEST(CalculatorTest, ExpressionTable) {
  const TCase cases[] = {
      {"2+3*4", rkInteger, "14"},
      {"2^3^2", rkInteger, "64"},
      {"-2^2", rkInteger, "-4"},
      {"-2+3", rkInteger, "1"},
      {"7/2", rkReal, "3.5"},
      {"7 DIV 2", rkInteger, "3"},
      {"-7 MOD 2", rkInteger, "-1"},
      {"2^(-1)", rkInteger, "0"},
      {"2^-1", rkError, "Ошибка в выражении (позиция 4)"},
      {"2^0.5", rkReal, "1.41421356"},
      {"2^40", rkReal, "1099511627776"},
      {"1,5+1", rkReal, "2.5"},
      {"MIN(3; 1,5)", rkReal, "1.5"},
      {"MIN(3, 1)", rkInteger, "1"},
      {"MIN(3, 1.0)", rkInteger, "1"},
      {"MAX('b', 'a')", rkString, "b"},
      {"1.5E3", rkReal, "1500"},
      {"1.5e-3", rkReal, "0.0015"},
      {".5 * 2", rkReal, "1"},
      {"5 * 0.0", rkReal, "0"},
      {"'abc' = 'ABC'", rkBoolean, "False"},
      {"'abc' < 'abd'", rkBoolean, "True"},
      {"TRUE > FALSE", rkBoolean, "True"},
      {"1 < 1.5", rkBoolean, "True"},
      {"2 <> 2.0", rkBoolean, "False"},
      {"1 < 2 = TRUE", rkBoolean, "True"},
      {"TRUE XOR TRUE OR FALSE", rkBoolean, "False"},
      {"6 AND 3", rkInteger, "2"},
      {"6 OR 3", rkInteger, "7"},
      {"6 XOR 3", rkInteger, "5"},
      {"1 SHL 4", rkInteger, "16"},
      {"(-1) SHR 28", rkInteger, "15"},
      {"NOT (NOT TRUE)", rkBoolean, "True"},
      {"NOT 0", rkInteger, "-1"},
      {"MAXINT + 1", rkInteger, "-2147483648"},
      {"65536 * 65536", rkInteger, "0"},
      {"PI", rkReal, "3.14159265"},
      {"1/3", rkReal, "0.33333333"},
      {"'a' + 'b'", rkString, "ab"},
      {"a * B", rkInteger, "6"},
      {"\"abc\"", rkString, "xyz"},
      {"[T].A", rkError, "Ожидалась открывающая скобка (позиция 6)"},
      // Dates and times.
      {"01.02.03", rkDate, "01.02.2003"},
      {"1.2.75", rkDate, "01.02.1975"},
      {"1.2.1812", rkDate, "01.02.1812"},
      {"12:30:00", rkTime, "12:30:00"},
      {"01.02.03 < 02.02.03", rkBoolean, "True"},
      {"12:30:00 = 12:30:00", rkBoolean, "True"},
      {"MAX(01.02.03, 01.01.04)", rkDate, "01.01.2004"},
      {"STR(01.02.03)", rkString, "01.02.2003"},
      {"STR(9:05:00)", rkString, "9:05:00"},
      // Errors, with the position where reading stopped.
      {"", rkError, "Ошибка в выражении (позиция 1)"},
      {"12:30", rkError, "Недопустимый символ \":\" (позиция 4)"},
      {"1E5", rkError, "Ошибка в вещественном числе (позиция 4)"},
      {"TRUE AND 1", rkError, "Несовместимые типы (позиция 11)"},
      {"TRUE + FALSE", rkError, "Недопустимая операция над логическими операндами (позиция 13)"},
      {"TRUE * FALSE", rkError, "Недопустимая операция над логическими операндами (позиция 13)"},
      {"5 / 0.0", rkError, "Деление на ноль (позиция 8)"},
      {"5 DIV 0", rkError, "Деление на ноль (позиция 8)"},
      {"5 MOD 0", rkError, "Деление на ноль (позиция 8)"},
      {"2 * -3", rkError, "Ошибка в выражении (позиция 6)"},
      {"NOT NOT TRUE", rkError, "Ошибка в выражении (позиция 8)"},
      {"A LIKE B", rkError, "Недопустимые знаки после конца выражения (позиция 7)"},
      {"1 + 2 3", rkError, "Недопустимые знаки после конца выражения (позиция 8)"},
      {"F()", rkError, "Закрывающая скобка не найдена (позиция 4)"},
      {"(1 + 2", rkError, "Закрывающая скобка не найдена (позиция 7)"},
      {"XYZ", rkError, "Ожидалась открывающая скобка (позиция 4)"},
      {"FOO(1)", rkError,
       "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции (позиция 7)"},
      {"'abc", rkError, "Закрывающая кавычка не найдена (позиция 5)"},
      {"2147483648", rkError, "Целая константа не должна превышать 2147483647 (позиция 11)"},
      {"[T.A", rkError, "Ожидается символ \"]\" (позиция 5)"},
      {"[T]].A", rkError, "Неожиданный символ \"]\" (позиция 7)"},
      {"[T]A", rkError, "Ожидается символ \".\" (позиция 5)"},
      {"1 # 2", rkError, "Недопустимый символ \"#\" (позиция 4)"},
      {"'a' * 2", rkError, "Несовместимые типы (позиция 8)"},
      {"'a' + 2", rkError, "Несовместимые типы (позиция 8)"},
      {"'a' = 1", rkError, "Несовместимые типы (позиция 8)"},
      {"01.02.03 = 12:00:00", rkError, "Несовместимые типы (позиция 20)"},
      {"'a' - 'b'", rkError, "Недопустимая операция над строками (позиция 10)"},
      {"-'a'", rkError, "Унарные плюс/минус допустимы только для целых и вещественных операндов (позиция 5)"},
      {"1.5 OR 1", rkError, "Недопустимая операция над вещественными числами (позиция 9)"},
      {"1.5 DIV 'x'", rkError, "Недопустимая операция над вещественными числами (позиция 12)"},
      {"01.01.20 + 1", rkError, "Недопустимая операция над датами (позиция 13)"},
      {"12:00:00 * 2", rkError, "Недопустимая операция над временем (позиция 13)"},
      {"'a' ^ 2", rkError, "Возведение в степень определено только для чисел (позиция 8)"},
      {"NOT 'a'", rkError, "Неприменимая операция (позиция 8)"},
      {"31.02.2020", rkError, "Недопустимый символ \".\" (позиция 4)"},
      {"25:00:00", rkError, "Недопустимый символ \":\" (позиция 4)"},
      {"MAXREAL * 10", rkError, "Переполнение при операции с плавающей точкой (позиция 13)"},
      {"(-8) ^ 0.5", rkError, "Недопустимая операция с плавающей точкой (позиция 11)"},
      // An error inside parentheses keeps its own message.
      {"(TRUE AND 1) + 1", rkError, "Несовместимые типы (позиция 13)"},
      {"IF(1 / 0, 1, 2)", rkError, "Деление на ноль (позиция 10)"},
      // A value of kind rkNone passes through the operators.
      {"N + 1", rkNone, "Выражение не вычислено"},
      {"N ^ 2", rkError, "Возведение в степень определено только для чисел (позиция 6)"},
  };
  TTestCalculator calc;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Shown(calc, c.Text), QString::fromUtf8(c.Shown));
    EXPECT_EQ(calc.ResultKind(), c.Kind);
  }
}

// The first set and the second set, each alone.
TEST(CalculatorTest, SeparatorSets) {
  struct TSetCase {
    const char* Text;
    const char* First;
    const char* Second;
  };
  const TSetCase cases[] = {
      {"1,5+1", "Недопустимые знаки после конца выражения (позиция 3)", "2.5"},
      {"MIN(3; 1,5)", "Недопустимый символ \";\" (позиция 7)", "1.5"},
      {"MIN(3, 1)", "1", "Закрывающая скобка не найдена (позиция 9)"},
      {"12:30:00", "12:30:00", "Недопустимый символ \":\" (позиция 4)"},
      {"12%30%00", "Недопустимый символ \"%\" (позиция 4)", "12:30:00"},
      {"01,02,03", "Недопустимые знаки после конца выражения (позиция 4)", "01.02.2003"},
      {"12:30", "Ошибка в вещественном числе (позиция 6)", "Недопустимый символ \":\" (позиция 4)"},
      {"1E5", "Ошибка в вещественном числе (позиция 4)", "Ошибка в вещественном числе (позиция 4)"},
      {"IF(TRUE; 'a'; 'b')", "Недопустимый символ \";\" (позиция 9)", "a"},
      {"31.02.2020", "Недопустимая дата (позиция 11)", "Недопустимый символ \".\" (позиция 4)"},
      {"25:00:00", "Недопустимое время (позиция 9)", "Недопустимый символ \":\" (позиция 4)"},
      {"5 / 0.0", "Деление на ноль (позиция 8)", "Недопустимый символ \".\" (позиция 7)"},
      {"2 + 3", "5", "5"},
  };
  TTestCalculator calc;
  for (const TSetCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TParsedExpression parsed(QString::fromUtf8(c.Text), false);
    TExpResult r;
    parsed.EvaluateWith(0, calc, r);
    EXPECT_EQ(ExpResultToString(r), QString::fromUtf8(c.First));
    EXPECT_EQ(calc.FloatDelimiter(), QChar('.'));
    parsed.EvaluateWith(1, calc, r);
    EXPECT_EQ(ExpResultToString(r), QString::fromUtf8(c.Second));
    EXPECT_EQ(calc.ArgumentDelimiter(), QChar(';'));
  }
}

TEST(CalculatorTest, Functions) {
  const TCase cases[] = {
      {"ABS(-5)", rkInteger, "5"},
      {"ABS(-2.5)", rkReal, "2.5"},
      {"SQR(3)", rkInteger, "9"},
      {"SQR(1.5)", rkReal, "2.25"},
      {"SIGN(-0.5)", rkInteger, "-1"},
      {"TRUNC(-2.7)", rkInteger, "-2"},
      {"CEIL(2.1)", rkInteger, "3"},
      {"FLOOR(-2.1)", rkInteger, "-3"},
      {"ROUND(2.5)", rkInteger, "2"},
      {"ROUND(3.5)", rkInteger, "4"},
      {"ROUND(7)", rkInteger, "7"},
      {"FIX(2.75)", rkReal, "0.75"},
      {"FIX(2)", rkReal, "0"},
      {"SQRT(16)", rkReal, "4"},
      {"COS(0)", rkReal, "1"},
      {"LOG10(1000)", rkReal, "3"},
      {"LOG2(8)", rkReal, "3"},
      {"LENGTH('abc')", rkInteger, "3"},
      {"TRIM('  a b ')", rkString, "a b"},
      {"TRIMLEFT('  a ')", rkString, "a "},
      {"TRIMRIGHT('  a ')", rkString, "  a"},
      {"LEFT('abcdef', 2)", rkString, "ab"},
      {"LEFT('abc', -1)", rkString, ""},
      {"RIGHT('abcdef', 2)", rkString, "ef"},
      {"RIGHT('abc', 5)", rkString, "abc"},
      {"MIDDLE('abcdef', 2, 3)", rkString, "bcd"},
      {"IF(1, 'y', 'n')", rkString, "y"},
      {"IF('', 'y', 'n')", rkString, "n"},
      {"IF(0.0, 1, 2)", rkInteger, "2"},
      {"STRING('ab', 3)", rkString, "ababab"},
      {"STRING('ab', 0)", rkString, "ab"},
      {"POS('c', 'abcabc')", rkInteger, "3"},
      {"POS('c', 'abcabc', 4)", rkInteger, "6"},
      {"POS('x', 'abc')", rkInteger, "0"},
      {"UPCASE('abв')", rkString, "ABВ"},
      {"LOCASE('ABВ')", rkString, "abв"},
      {"CHR(65)", rkString, "A"},
      {"WORDCASE('hello wORLD-x1y пример')", rkString, "Hello World-X1y Пример"},
      {"STR(TRUE)", rkString, "True"},
      {"STR(42)", rkString, "42"},
      {"STR(2.5)", rkString, "2.5"},
      {"STR(1/3, 5)", rkString, "0.333"},
      {"VAL('42')", rkInteger, "42"},
      {"VAL('1.5e2')", rkReal, "150"},
      {"VAL('true')", rkBoolean, "True"},
      {"VAL('01.02.2003')", rkDate, "01.02.2003"},
      {"VAL('1:02:03')", rkTime, "1:02:03"},
      {"VAL(7)", rkInteger, "7"},
      {"ISNULL('')", rkBoolean, "True"},
      {"ISNULL(N)", rkBoolean, "True"},
      {"ISNULL(0)", rkBoolean, "False"},
      {"MIN(2, 'a')", rkError,
       "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции (позиция 12)"},
      {"ABS('x')", rkError,
       "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции (позиция 9)"},
      {"VAL('abc')", rkError,
       "Неизвестный идентификатор или недопустимый тип аргумента при вызове функции (позиция 11)"},
      {"SQRT(-1)", rkError, "Недопустимая операция с плавающей точкой (позиция 9)"},
      {"ROUND(1E10 * 1.0)", rkError, "Ошибка в вещественном числе (позиция 11)"},
      {"ROUND(10000000000.0)", rkError, "Целочисленное переполнение (позиция 21)"},
      {"STRING('abcd', 2000000000)", rkError, "Слишком длинная строка (позиция 27)"},
  };
  TTestCalculator calc;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(Shown(calc, c.Text), QString::fromUtf8(c.Shown));
    EXPECT_EQ(calc.ResultKind(), c.Kind);
  }
}

// One evaluation makes and reads so much text at most: a chain of '+' or of
// STRING calls is refused at the bound, with its position, instead of taking
// gigabytes or minutes a row; an expression under it computes, again and
// again (the bound is the evaluation's, not the calculator's).
TEST(CalculatorTest, TheTextOfOneEvaluationIsBounded) {
  const QString big = QStringLiteral("STRING('x', 67108864)");
  const QString half = QStringLiteral("STRING('x', 33554432)");
  QStringList terms;
  for (int i = 0; i < 1000; ++i) terms << QStringLiteral("LENGTH(%1)").arg(big);
  struct TCase {
    QString Text;
    const char* Error;  // empty: computes
  } cases[] = {
      {QStringLiteral("LENGTH(%1)").arg(big), ""},
      {QStringLiteral("%1 + %1 + %1").arg(big), "Выражение обрабатывает слишком много текста"},
      {terms.join(QStringLiteral(" + ")), "Выражение обрабатывает слишком много текста"},
      {QStringLiteral("LENGTH(UPCASE(%1) + LOCASE(%1))").arg(big), "Выражение обрабатывает слишком много текста"},
      // A case conversion is weighed by its work (eight a character),
      // refused before it runs: 32 Mi characters are past the bound.
      {QStringLiteral("LENGTH(UPCASE(%1))").arg(half), "Выражение обрабатывает слишком много текста"},
      {QStringLiteral("LENGTH(LOCASE(%1))").arg(half), "Выражение обрабатывает слишком много текста"},
      {QStringLiteral("LENGTH(WORDCASE(%1))").arg(half), "Выражение обрабатывает слишком много текста"},
      {QStringLiteral("LENGTH(UPCASE(STRING('x', 4194304)))"), ""},
      // A part of a long text is charged as long as the part.
      {QStringLiteral("LENGTH(LEFT(%1, 5) + RIGHT(%1, 5) + MIDDLE(%1, 9, 5) + TRIM(%1))")
           .arg(QStringLiteral("STRING('x', 16777216)")),
       ""},
  };
  TTestCalculator calc;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.left(80).toStdString());
    for (int run = 0; run < 2; ++run) {
      calc.SetExpression(c.Text);
      calc.Calculate();
      if (*c.Error) {
        EXPECT_EQ(calc.ResultKind(), rkError);
        EXPECT_TRUE(calc.ResultAsString().startsWith(QString::fromUtf8(c.Error))) << calc.ResultAsString().toStdString();
      } else {
        EXPECT_EQ(calc.ResultKind(), rkInteger) << calc.ResultAsString().toStdString();
      }
    }
  }
}

// Each text function at its bound, as the list beside the function table
// charges it: none takes more than the text it is charged. A needle ending
// in a repeated character (Qt's search compares it at every place), texts
// whose case forms are longer ('ß', 'İ': Qt inserts each) and STR asked for
// billions of digits once took hours, minutes and gigabytes. The work is
// inside Qt and the C++ library, where nothing is counted: this thread's
// processor time is the guard.
TEST(CalculatorTest, EachTextFunctionRunsAtItsBound) {
  const QString big = QStringLiteral("STRING('a', 67108864)");
  // A text made, read and made again within the bound.
  const QString most = QStringLiteral("STRING('a', 50331648)");
  struct TCase {
    QString Text;
    const char* Shown;
  } cases[] = {
      {QStringLiteral("LENGTH(%1)").arg(big), "67108864"},
      {QStringLiteral("LENGTH(TRIM(%1))").arg(most), "50331648"},
      {QStringLiteral("LENGTH(TRIMLEFT(%1) + TRIMRIGHT(STRING(' ', 33554432)))").arg(QStringLiteral("STRING(' ', 33554432)")),
       "0"},
      {QStringLiteral("LENGTH(LEFT(%1, 67108864))").arg(most), "50331648"},
      {QStringLiteral("LENGTH(RIGHT(%1, 67108864))").arg(most), "50331648"},
      {QStringLiteral("LENGTH(MIDDLE(%1, 1, 67108864))").arg(most), "50331648"},
      {QStringLiteral("LENGTH(STRING('ab', 33554432))"), "67108864"},
      {QStringLiteral("POS('b' + STRING('a', 16777216), %1)").arg(big), "0"},
      {QStringLiteral("POS(STRING('a', 300) + 'b', %1 + 'b')").arg(big), "67108565"},
      {QStringLiteral("POS('b' + STRING('a', 300), %1, 5)").arg(big), "0"},
      {QStringLiteral("LENGTH(UPCASE(STRING('ß', 4194304)))"), "8388608"},
      {QStringLiteral("LENGTH(LOCASE(STRING('İ', 4194304)))"), "8388608"},
      {QStringLiteral("LENGTH(WORDCASE(STRING('İ', 4194304)))"), "8388608"},
      {QStringLiteral("LENGTH(UPCASE(STRING('x', 20000000)))"), "20000000"},
      {QStringLiteral("STR(1.5, 2147483647)"), "1.5"},
      {QStringLiteral("LENGTH(STR(1.5, 100000000) + STR(0.000001, 100000000) + STR(-2.25, 100000000))"), "16"},
      {QStringLiteral("LENGTH(MAX(STRING('a', 33554432), STRING('b', 33554432)))"), "33554432"},
      {QStringLiteral("LENGTH(IF(1, %1, ''))").arg(most), "50331648"},
      {QStringLiteral("ISNULL(%1)").arg(big), "False"},
      {QStringLiteral("VAL(%1)").arg(QStringLiteral("STRING('7', 67108864)")), ""},
      {QStringLiteral("CHR(1025)"), "Ё"},
  };
  TTestCalculator calc;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text.left(100).toStdString());
    const double start = ThreadCpuSeconds();
    calc.SetExpression(c.Text);
    calc.Calculate();
    if (*c.Shown) EXPECT_EQ(calc.ResultAsString(), QString::fromUtf8(c.Shown));
    // Seconds at most in the Check build (the old search and conversions took
    // hours and minutes here).
    EXPECT_LT(ThreadCpuSeconds() - start, 20.0);
  }
}

// A case conversion whose forms are longer ('ß' is "SS", 'ﬃ' "FFI", 'ΐ' and
// 'ŉ' longer again) grows its text an insertion at a time: at its bound it
// takes about what plain letters take at theirs, whatever of the text the
// bound lets it reach before it is refused. Each was once charged as plain
// letters and took five times as long; VAL of a long number, three.
TEST(CalculatorTest, CaseConversionsThatGrowAndValCostWhatPlainOnesDo) {
  TTestCalculator calc;
  const auto cpu = [&](const QString& text) {
    const double start = ThreadCpuSeconds();
    calc.SetExpression(text);
    calc.Calculate();
    return ThreadCpuSeconds() - start;
  };
  // Plain letters, as many as the bound admits (11 units a letter).
  const double plain = cpu(QStringLiteral("UPCASE(STRING('x', 24000000))"));
  ASSERT_EQ(calc.ResultKind(), rkString);
  struct TCase {
    const char* Text;
  } cases[] = {
      {"UPCASE(STRING('ﬃ', 20000000))"},
      {"UPCASE(STRING('ΐ', 20000000))"},
      {"UPCASE(STRING('ŉ', 21000000))"},
      {"UPCASE(STRING('ß', 21000000))"},
      {"LOCASE(STRING('İ', 21000000))"},
      {"WORDCASE(STRING('İ', 21000000))"},
      {"UPCASE(STRING('aﬃ', 10000000))"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_LT(cpu(QString::fromUtf8(c.Text)), 2.5 * plain + 0.2);
    // Refused in the user's words when the growth passes the bound.
    if (calc.ResultKind() == rkError) EXPECT_TRUE(calc.ErrorMessage().contains(QStringLiteral("слишком много текста")));
  }
  // VAL reads its text as each kind in turn: a number of many zeros before
  // its point, or of many digits after it, at most so much either.
  for (const char* text : {"VAL(STRING('0', 60000000) + '.5')", "VAL('0.' + STRING('1', 60000000))",
                           "VAL(STRING('1', 60000000) + '.5')", "VAL(STRING('7', 67108864))"}) {
    SCOPED_TRACE(text);
    EXPECT_LT(cpu(QString::fromUtf8(text)), 1.8 * plain + 0.1);
  }
  calc.SetExpression(QStringLiteral("VAL(STRING('0', 1000000) + '.5')"));
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), QStringLiteral("0.5"));
  // A short text grows as freely as before.
  calc.SetExpression(QStringLiteral("UPCASE('straße ﬃ')"));
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), QStringLiteral("STRASSE FFI"));
}

// The digits STR is asked for past what a double holds change nothing:
// they are never made, and the text is the one 390 digits give (which are
// all made, as before).
TEST(CalculatorTest, StrOfManyDigitsIsTheTextOfFewer) {
  for (const double x : {1.5, -2.25, 0.1, 1.0 / 3, 5e-324, -1e-300, 123456789012345.0, 1e20, 0.0})
    for (const int digits : {380, 400, 401, 1000, 100000}) {
      SCOPED_TRACE(digits);
      EXPECT_EQ(CalcFloatToStr(x, digits), CalcFloatToStr(x, 390)) << x;
    }
}

TEST(CalculatorTest, ResultKindsAndValues) {
  TCalculator calc;
  EXPECT_EQ(calc.ResultKind(), rkNone);
  EXPECT_EQ(calc.ResultAsString(), QString::fromUtf8("Выражение не вычислено"));
  EXPECT_FALSE(calc.Value().isValid());

  calc.SetExpression("01.02.03");
  calc.Calculate();
  EXPECT_EQ(calc.Value().toDateTime().date(), QDate(2003, 2, 1));
  EXPECT_DOUBLE_EQ(calc.DateValue(), QDateToDateTime(QDate(2003, 2, 1)));

  calc.SetExpression("6:00:00");
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkTime);
  EXPECT_DOUBLE_EQ(calc.TimeValue(), 0.25);

  calc.SetExpression("TODAY");
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkDate);
  EXPECT_EQ(DateTimeToQDate(calc.DateValue()), QDate::currentDate());

  calc.SetExpression("");
  calc.SetEmptyAsTrue(true);
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkBoolean);
  EXPECT_TRUE(calc.BooleanValue());
  EXPECT_EQ(calc.Value(), QVariant(true));

  calc.SetExpression("7/2");
  calc.Calculate();
  EXPECT_EQ(calc.Value(), QVariant(3.5));
}

TEST(CalculatorTest, NumberText) {
  EXPECT_EQ(CalcFloatToStr(3.14159, 15), "3.14159");
  EXPECT_EQ(CalcFloatToStr(2.71828, 3), "2.7");
  EXPECT_EQ(CalcFloatToStr(2.71828, 2), "2.7");
  EXPECT_EQ(CalcFloatToStr(5, 15), "5");
  EXPECT_EQ(CalcFloatToStr(1e-20, 15), "0");
  EXPECT_EQ(CalcFloatToStr(-1e-20, 15), "0");
  EXPECT_EQ(CalcFloatToStr(-123.456, 15), "-123.456");
  EXPECT_EQ(CalcFloatToStr(0.1 + 0.2, 15), "0.3");
  EXPECT_EQ(CalcFloatToStr(1e20, 10), "1E+20");
  EXPECT_EQ(CalcFloatToStr(std::nan(""), 10), "NaN");
  EXPECT_EQ(CalcFloatToStr(-HUGE_VAL, 10), "-INF");
}

TEST(CalculatorTest, HandlersAndFunctions) {
  TCalculator calc;
  QStringList asked;
  calc.OnGetVariableValue = [&](TCalculator* sender, const QString& name, TExpResult& r) {
    EXPECT_EQ(sender, &calc);
    EXPECT_EQ(r.Kind, rkError);
    asked << name;
    if (name == QString::fromUtf8("Длина")) r.Kind = rkReal, r.ValueReal = 12.5;
  };
  calc.OnGetFunctionValue = [&](TCalculator*, const QString& name, const TArgumentDynArray& args, TExpResult& r) {
    if (name == "TWICE" && args.size() == 1 && args[0].Kind == rkInteger) r.Kind = rkInteger, r.ValueInt = 2 * args[0].ValueInt;
    if (name == "BOOM") throw Exception(QString::fromUtf8("Сбой обработчика"));
    if (name == "CRASH") throw std::runtime_error("not ours");
  };
  // Cyrillic names are not identifiers; in double quotes they are names.
  calc.SetExpression(QString::fromUtf8("\"Длина\" * 2"));
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), "25");
  calc.SetExpression("twice(21) + Pi * 0");
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), "42");
  EXPECT_FALSE(asked.contains("PI"));  // the constants come first
  calc.SetExpression("1 + boom(1)");
  calc.Calculate();
  EXPECT_EQ(calc.ResultAsString(), QString::fromUtf8("Сбой обработчика (позиция 12)"));
  calc.SetExpression("crash(1)");
  EXPECT_THROW(calc.Calculate(), std::runtime_error);
}

// Parentheses and calls nested far deeper than anyone writes give an error,
// not a stack overflow; nesting within reason still reads.
TEST(CalculatorTest, DeepNestingIsAnError) {
  TTestCalculator calc;
  for (const QString& text : {QString(20000, u'(') + "1" + QString(20000, u')'),
                              QString("ABS(").repeated(10000) + "1" + QString(10000, u')')}) {
    calc.SetExpression(text);
    calc.Calculate();
    EXPECT_EQ(calc.ResultKind(), rkError);
    EXPECT_EQ(calc.ErrorMessage(), "Слишком глубокая вложенность скобок");
  }
  calc.SetExpression(QString(200, u'(') + "A" + QString(200, u')') + " + ABS(ABS(-1))");
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkInteger);
  EXPECT_EQ(calc.IntegerValue(), 3);
}

// Calculated fields and tariff conditions come from files: a text beyond the
// bound is refused before a tree is built for it; one at the bound still reads.
TEST(CalculatorTest, OverlongTextIsRefused) {
  TTestCalculator calc;
  const QString atBound = QString("1+").repeated(kMaxExpressionLength / 2 - 1) + "11";
  ASSERT_EQ(atBound.size(), kMaxExpressionLength);
  calc.SetExpression(atBound);
  EXPECT_TRUE(calc.SyntaxCheck());
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkInteger);
  EXPECT_EQ(calc.IntegerValue(), kMaxExpressionLength / 2 - 1 + 11);

  calc.SetExpression(QString("1+").repeated(5000000) + "1");
  EXPECT_FALSE(calc.SyntaxCheck());
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkError);
  EXPECT_EQ(calc.ErrorMessage(), "Выражение длиннее 65536 знаков");
}

// Left-deep chains of every operator over operands of every kind, filling
// the longest text read: each is refused with its message (a chain that
// folds to a constant is computed), never a stack overflow in the passes
// that walk the tree. A chain of kMaxOperationDepth operators still reads.
TEST(CalculatorTest, LongChainsAreRefusedNotOverflowed) {
  TTestCalculator calc;
  const auto base = calc.OnGetVariableValue;
  calc.OnGetVariableValue = [base](TCalculator* c, const QString& name, TExpResult& r) {
    if (name == "R") r.Kind = rkReal, r.ValueReal = 0.5;
    else if (name == "T") r.Kind = rkBoolean, r.ValueBool = true;
    else base(c, name, r);
  };
  const char* operands[] = {"A", "R", "S", "T", "1/0", "(-A)", "ABS(A)", "NOT T"};
  const char* operators[] = {"+", "-",  "*",  "/",   "^",     "<",     ">",     "=",     "<>",
                             "<=", ">=", " AND ", " OR ", " XOR ", " DIV ", " MOD ", " SHL ", " SHR "};
  for (const char* operand : operands) {
    for (const char* op : operators) {
      const QString link = QString::fromUtf8(operand) + QString::fromUtf8(op);
      const QString text = link.repeated((kMaxExpressionLength - 8) / link.size()) + QString::fromUtf8(operand);
      SCOPED_TRACE((link + "...").toStdString());
      ASSERT_LE(text.size(), kMaxExpressionLength);
      calc.SetExpression(text);
      calc.Calculate();
      EXPECT_EQ(calc.ResultKind(), rkError);
      EXPECT_EQ(calc.ErrorMessage(), OperationsTooDeepMessage());
    }
  }
  for (const char* operand : {"A", "R", "S"}) {
    calc.SetExpression(QString::fromUtf8(operand) + QString("+%1").arg(operand).repeated(kMaxOperationDepth));
    calc.Calculate();
    EXPECT_NE(calc.ResultKind(), rkError) << operand << ": " << calc.ErrorMessage().toStdString();
    calc.SetExpression(QString::fromUtf8(operand) + QString("+%1").arg(operand).repeated(kMaxOperationDepth + 1));
    calc.Calculate();
    EXPECT_EQ(calc.ErrorMessage(), OperationsTooDeepMessage()) << operand;
  }
  // Parentheses around the longest chain add no operation to it.
  calc.SetExpression(QString(200, u'(') + "A" + QString("+A").repeated(kMaxOperationDepth) + QString(200, u')'));
  calc.Calculate();
  EXPECT_EQ(calc.ResultKind(), rkInteger);
  EXPECT_EQ(calc.IntegerValue(), 2 * (kMaxOperationDepth + 1));
}

TEST(CalculatorTest, SyntaxCheckReadsTokensOnly) {
  TCalculator calc;
  EXPECT_FALSE(calc.SyntaxCheck());
  calc.SetExpression("1 + $");
  EXPECT_FALSE(calc.SyntaxCheck());
  calc.SetExpression("1 +");
  EXPECT_TRUE(calc.SyntaxCheck());
  calc.SetExpression("'open");
  EXPECT_FALSE(calc.SyntaxCheck());
}

// One parsed text evaluated again sees new variable values.
TEST(CalculatorTest, ParsedOnceEvaluatedMany) {
  TCalculator calc;
  int x = 0;
  int lookups = 0;
  calc.OnGetVariableValue = [&](TCalculator*, const QString&, TExpResult& r) {
    ++lookups;
    r.Kind = rkInteger;
    r.ValueInt = x;
  };
  TParsedExpression parsed("X * X + 1", false);
  long sum = 0;
  for (x = 0; x < 100; ++x) {
    TExpResult r;
    parsed.Evaluate(calc, r);
    ASSERT_EQ(r.Kind, rkInteger);
    sum += r.ValueInt;
  }
  EXPECT_EQ(sum, 328350 + 100);
  EXPECT_EQ(lookups, 200);
}

// Variables placed once by slot: the same results, errors and positions as
// the names looked up each time, over records of every kind a slot may give.
TEST(CalculatorTest, SlotsGiveWhatNamesGive) {
  struct TRecord {
    TExpResult X, Y;
  };
  auto value = [](TResultKind kind, double v) {
    TExpResult r;
    r.Kind = kind;
    r.ValueInt = int32_t(v);
    r.ValueReal = v;
    r.ValueBool = v != 0;
    r.ValueStr = QString::number(v);
    return r;
  };
  std::vector<TRecord> records;
  const double samples[] = {0, 1, -2.5, 7, 2147483647, 1e308};
  for (TResultKind kx : {rkInteger, rkReal, rkBoolean, rkString})
    for (TResultKind ky : {rkInteger, rkReal, rkBoolean})
      for (double x : samples)
        for (double y : {0.0, 3.0, -0.5})
          if ((kx != rkInteger || std::fabs(x) <= 2147483647) && (ky != rkInteger || y == int(y)))
            records.push_back({value(kx, x), value(ky, y)});
  const TRecord* current = nullptr;
  int placed = 0;
  // By name.
  TCalculator byName;
  byName.OnGetVariableValue = [&](TCalculator*, const QString& name, TExpResult& r) {
    if (name == "X") r = current->X;
    else if (name == "Y") r = current->Y;
  };
  // By slot.
  class TSlotCalculator : public TCalculator {
   public:
    const TRecord** Current = nullptr;
    int* Placed = nullptr;

   protected:
    int32_t VariableSlot(const QString& Name) override {
      ++*Placed;
      return Name == "X" ? 0 : Name == "Y" ? 1 : -1;
    }
    void GetSlotValue(int32_t Slot, TExpResult& Result) override {
      EXPECT_EQ(Result.Kind, rkError);
      Result = Slot == 0 ? (*Current)->X : (*Current)->Y;
    }
  } bySlot;
  bySlot.Current = &current;
  bySlot.Placed = &placed;

  const char* texts[] = {"X * 2 + Y / 3 - (X - Y) * 0.5", "X + Y", "X - Y", "X * Y", "X / Y", "X DIV Y",
                         "X MOD Y", "X AND Y", "X OR Y", "X XOR Y", "X SHL Y", "X ^ Y", "-X", "NOT X",
                         "X = Y", "X <> Y", "X < Y", "X >= Y", "X * (2 * 3 + 1) + 1 / 0", "2 * 3 + X",
                         "X", "5", "1.5 * 2 - X * X * X", "(X + 1) * (Y + 2) * (X - Y) / (Y + 1)", "X + Z",
                         "X + 'a'", "X + 1", "2 * X", "X / 0", "1.5 - X", "X * 1e308", "+X", "Y / 0.5",
                         // out of range on the way, in range (or not a number) at the end
                         "1 / (X * 1e308 * 10)", "X * 1e308 * 10 - X * 1e308 * 10", "-(X * 1e308) * 10 + 1"};
  for (const char* text : texts) {
    const TParsedExpression parsed(QString::fromUtf8(text), false);
    std::vector<TExpResult> expected(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
      current = &records[i];
      parsed.Evaluate(byName, expected[i]);
    }
    placed = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      const TRecord& record = records[i];
      current = &record;
      const TExpResult& a = expected[i];
      TExpResult b;
      parsed.Evaluate(bySlot, b);
      const std::string where = std::string(text) + " with " + ExpResultToString(record.X).toStdString() + ", " +
                                ExpResultToString(record.Y).toStdString();
      ASSERT_EQ(b.Kind, a.Kind) << where;
      ASSERT_EQ(ExpResultToString(b), ExpResultToString(a)) << where;
    }
    // Each name is placed once per parsed text and separator set, not per record.
    EXPECT_LE(placed, 6) << text;
  }
  // A new text places its names once for any number of evaluations.
  const TParsedExpression parsed("X + Y", false);
  TExpResult r;
  current = &records[0];
  placed = 0;
  parsed.Evaluate(bySlot, r);
  parsed.Evaluate(bySlot, r);
  EXPECT_EQ(placed, 2);
}

// A text of one operation on a slot, evaluated by two calculators that
// number their slots differently, through a reset, with a handler that
// fails, aborts or evaluates the same text again inside the read.
TEST(CalculatorTest, OneOperationOnASlotFollowsEachCalculator) {
  class TColumnCalculator : public TCalculator {
   public:
    int32_t First = 0;  // the slot of X
    double Value = 0;
    int Mode = 0;  // 1: raises an error, 2: aborts, 3: evaluates Nested first
    const TParsedExpression* Nested = nullptr;
    TExpResult NestedResult;
    void Reset() { ResetVariableSlots(); }

   protected:
    int32_t VariableSlot(const QString& Name) override { return Name == "X" ? First : -1; }
    void GetSlotValue(int32_t Slot, TExpResult& Result) override {
      ASSERT_EQ(Slot, First);
      if (Mode == 1) throw Exception(QString::fromUtf8("Нет значения"));
      if (Mode == 2) throw EAbort();
      if (Mode == 3) {
        Mode = 0;
        Nested->Evaluate(*this, NestedResult);
        Mode = 3;
      }
      Result.Kind = rkReal;
      Result.ValueReal = Value;
    }
  } one, two;
  one.First = 0;
  two.First = 5;
  const TParsedExpression parsed("X + 1", false);
  TExpResult r;
  for (int i = 0; i < 4; ++i) {
    TColumnCalculator& calc = i % 2 ? two : one;
    calc.Value = 10 * i;
    if (i == 2) calc.Reset();
    parsed.Evaluate(calc, r);
    ASSERT_EQ(r.Kind, rkReal) << i;
    EXPECT_EQ(r.ValueReal, 10 * i + 1) << i;
  }
  // The failing read is reported as the same failure of a name is.
  TCalculator byName;
  byName.OnGetVariableValue = [](TCalculator*, const QString&, TExpResult&) {
    throw Exception(QString::fromUtf8("Нет значения"));
  };
  TExpResult expected;
  parsed.Evaluate(byName, expected);
  EXPECT_EQ(expected.Kind, rkError);
  one.Mode = 1;
  parsed.Evaluate(one, r);
  EXPECT_EQ(ExpResultToString(r), ExpResultToString(expected));
  one.Mode = 2;
  EXPECT_THROW(parsed.Evaluate(one, r), EAbort);
  one.Mode = 3;
  one.Value = 4;
  one.Nested = &parsed;
  parsed.Evaluate(one, r);
  EXPECT_EQ(r.Kind, rkReal);
  EXPECT_EQ(r.ValueReal, 5);
  EXPECT_EQ(one.NestedResult.Kind, rkReal);
  EXPECT_EQ(one.NestedResult.ValueReal, 5);
  // After all that the inline way is taken again.
  one.Mode = 0;
  one.Value = -1;
  parsed.Evaluate(one, r);
  EXPECT_EQ(r.ValueReal, 0);
}

}  // namespace
}  // namespace tavex
