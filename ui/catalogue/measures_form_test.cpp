// The measurements window on the test database: the empty choice, a new
// row saved when it is left, a row without date, decimal commas and the
// period of a month.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTemporaryDir>

#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/grid/rich_grid.h"
#include "testing/catalogue_fixture.h"
#include "ui/catalogue/defects_form.h"
#include "ui/catalogue/measures_form.h"

namespace tavex {
namespace {

// Leaves one measurement type with three values in the database, so the tests below can count on a
// date column and three value columns, numbered 0 to 3.
class MeasuresTest : public catalogue_test::TCatalogueTest {
 protected:
  void SetUp() override {
    TCatalogueTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it must be checked
    // here before any table is touched.
    if (HasFatalFailure()) return;
    // The rows that carry the key of another table go first, the types they point to last.
    for (const char* t : {"Значения_измерений", "Измерение", "Спр_типов_значений_измерений", "Справочник_типов_измерений"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание, Код_типа_объекта) "
                        "VALUES (1, 'Нагрузка', 11)"));
    Exec(QStringLiteral("INSERT INTO Спр_типов_значений_измерений (Код_типа_значения, Наименование, "
                        "Код_типа_измерения, Единица_измерения) VALUES (1, 'Фаза A', 1, 'А'), (2, 'Фаза B', 1, 'А'), "
                        "(3, 'Фаза C', 1, 'А')"));
    BuildNetwork();
  }
};

TEST_F(MeasuresTest, ANewRowIsStoredWhenLeftAndARowWithoutDateIsNot) {
  TMeasuresForm form(Info->ObjectByID(Station1));
  TRichGrid* grid = form.MeasuresGrid();
  if (GetComboValueID(form.TypeEdit()) <= 0) {
    // The empty choice comes first: no grid until a type is chosen.
    EXPECT_FALSE(grid->isEnabled());
    SelectComboValue(form.TypeEdit(), 1);
  }
  ASSERT_TRUE(grid->isEnabled());
  // One date column plus the three phases inserted by SetUp.
  EXPECT_EQ(grid->ColumnCount(), 4);
  ASSERT_EQ(grid->RowCount(), 1);

  // Values without a date: the row cannot be left.
  ASSERT_TRUE(form.StartEdit(0, 1));
  // Starting an edit in the last row appends an empty one, which gives the cursor a row 1 to move
  // to.
  EXPECT_EQ(grid->RowCount(), 2);
  form.StopEdit(0, 1, QStringLiteral("1,5"));
  // Row 0 now holds 1,5 but no date: leaving it is refused and nothing reaches the database.
  EXPECT_FALSE(form.SelectCell(1, 0));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Измерение")), 0);

  form.StopEdit(0, 0, QStringLiteral("01.03.2025 10:30:00"));
  form.StopEdit(0, 2, QStringLiteral("1.5"));
  form.StopEdit(0, 3, QStringLiteral("x"));
  EXPECT_TRUE(form.SelectCell(1, 0));
  EXPECT_FALSE(form.Modified());
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Измерение")), 1);
  // The comma in 1,5 and the point in 1.5 both give 1.5, while the unreadable x is stored as 0.
  EXPECT_EQ(objtest::Rows(QStringLiteral("SELECT Код_типа_значения, Значение FROM Значения_измерений ORDER BY 1")),
            QStringLiteral("1,1.5|2,1.5|3,0"));
  EXPECT_EQ(Text(QStringLiteral("SELECT to_char(Дата_измерения, 'YYYY-MM-DD HH24:MI') FROM Измерение")),
            QStringLiteral("2025-03-01 10:30"));
  // The row keeps its measurement: a later change updates it.
  form.StopEdit(0, 1, QStringLiteral("2"));
  EXPECT_TRUE(form.SelectCell(1, 0));
  // The count stays at 1, which shows that the second save did not insert another measurement.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Измерение")), 1);
  EXPECT_EQ(Text(QStringLiteral("SELECT Значение FROM Значения_измерений WHERE Код_типа_значения = 1")), "2");
}

TEST_F(MeasuresTest, AMonthBackFromTheEndOfMarchIsTheEndOfFebruary) {
  const TDateTime march31 = QDateTimeToDateTime(QDateTime(QDate(2025, 3, 31), QTime(12, 0)));
  // February 2025 has no 31st day, so the result falls back to its last day, the 28th.
  EXPECT_EQ(DateTimeToQDate(TMeasuresForm::PeriodStart(2, march31)), QDate(2025, 2, 28));
  // Period 1 goes back seven days: 31 minus 7 is 24.
  EXPECT_EQ(DateTimeToQDate(TMeasuresForm::PeriodStart(1, march31)), QDate(2025, 3, 24));
  EXPECT_EQ(TMeasuresForm::PeriodStart(4, march31), -657434);
}

}  // namespace
}  // namespace tavex

namespace tavex {
namespace {

TEST_F(MeasuresTest, TheDefectAndMeasurementWindowsAreGrabbed) {
  QTemporaryDir dir;
  ComPtr<IPowerObject> station = Info->ObjectByID(Station1);
  TMeasuresForm measures(station);
  // Without a chosen type the grid would be disabled in the picture.
  SelectComboValue(measures.TypeEdit(), 1);
  TDefectsForm defects(station);
  TDefectDetailsForm card(station, {});
  for (QDialog* w : std::initializer_list<QDialog*>{&measures, &defects, &card}) {
    w->show();
    const QString file = dir.filePath(w->objectName() + QStringLiteral(".png"));
    ASSERT_TRUE(w->grab().save(file));
    // Reading the file back proves that the picture was written whole and in the window's own
    // size.
    EXPECT_EQ(QImage(file).size(), w->size()) << w->objectName().toStdString();
  }
}

}  // namespace
}  // namespace tavex
