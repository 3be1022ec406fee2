// The daily load graph window: the count of intervals, dragging a bar, the
// text form, Cancel, a graph longer than the window shows, and the picture
// grabbed offscreen.
#include "ui/inventory/daily_graph_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QSpinBox>

#include "objects/typelib/consumers_interfaces.h"
#include "testing/inventory_fixture.h"

namespace tavex {
namespace {

// Gives every test a fresh consumer of 10 kW nominal power with 24 hourly intervals, on top of the
// database fixture.
class DailyGraphTest : public inventorytest::TInventoryDBTest {
 protected:
  void SetUp() override {
    TInventoryDBTest::SetUp();
    FConsumer = FInfo->AddObject(1001).As<IPowerConsumer>();
    ASSERT_TRUE(FConsumer);
    FConsumer->SetPnom(10);
    FConsumer->SetDailyGraphQuantsCount(24);
    // Interval i holds i + 1, so a value tells which interval it came from: 24 belongs to index
    // 23.
    for (int i = 0; i < 24; ++i) FConsumer->SetDailyGraphQuantsP(i, i + 1);
  }
  void TearDown() override {
    // The consumer came from FInfo, so it is released before the base fixture is torn down.
    FConsumer.reset();
    TInventoryDBTest::TearDown();
  }
  // A form on the consumer as ShowDailyGraph fills it.
  std::unique_ptr<TDailyGraphForm> Form() {
    auto form = std::make_unique<TDailyGraphForm>(FConsumer.get());
    // The count goes first, because SetQuantP writes by index and does not lengthen the lists.
    form->IntervalEdit()->setValue(24);
    for (int i = 0; i < 24; ++i) form->SetQuantP(i, FConsumer->DailyGraphQuantsP(i));
    form->Image()->resize(424, 317);
    return form;
  }

  ComPtr<IPowerConsumer> FConsumer;
};

TEST_F(DailyGraphTest, TheCountKeepsValuesAndABarDraggedToTheTopIs200) {
  auto form = Form();
  EXPECT_EQ(form->PeriodEdit()->count(), 24);
  EXPECT_EQ(form->PeriodEdit()->itemText(23), "23:00:00");
  // Growing adds zero intervals at the end and leaves the first 24 alone; the values are not
  // spread over the finer grid.
  form->IntervalEdit()->setValue(48);
  ASSERT_EQ(form->DailyGraphQuantsCount(), 48);
  EXPECT_EQ(form->QuantP(23), 24);
  EXPECT_EQ(form->QuantP(24), 0);
  form->IntervalEdit()->setValue(24);
  EXPECT_EQ(form->QuantP(23), 24);

  // Bar 2 (value 3) is clicked at its top and dragged to the plot's top.
  const int b = 317 - TDailyGraphForm::kBottomOffset;
  // The plot keeps 30 pixels on the left and 5 at the top, so b = 300, ph = 295 and bw = 374 / 24,
  // about 15.58.
  const double ph = b - 5, bw = (424 - 30 - TDailyGraphForm::kRightOffset) / 24.0;
  const int x = int(30 + bw * 2.5);
  // The scale ends at 200, so the value 3 is 295 * 3 / 200 = 4.4 pixels high, and the press lands
  // at y = 296.
  form->ImageMouseDown(x, b - int(std::nearbyint(ph / (200 / 3.0))));
  EXPECT_EQ(form->BarIndex(), 2);
  EXPECT_EQ(form->PEdit()->value(), 3);
  EXPECT_EQ(form->ValEdit()->value(), 0.3);  // 3 % of 10 kW
  form->ImageMouseMove(x, 5);
  form->ImageMouseUp();
  EXPECT_EQ(form->QuantP(2), 200);
  // Here y = 300 - 147 = 153, far below the bar's top at y = 5. The move to y = 310 would pull P
  // down if a drag had begun.
  form->ImageMouseDown(x, b - int(ph) / 2);  // inside the bar, not at its top: no drag
  form->ImageMouseMove(x, b + 10);
  EXPECT_EQ(form->QuantP(2), 200);
  form->Wheel(120, false);
  EXPECT_EQ(form->QuantP(2), 200);  // the field's top
  // A large step is kPStep, so 200 becomes 190.
  form->Wheel(-120, true);
  EXPECT_EQ(form->QuantP(2), 190);
}

TEST_F(DailyGraphTest, TheTextForm) {
  auto form = Form();
  form->SetDailyGraphQuantsCount(3);
  form->SetQuantP(0, 50);
  form->SetQuantP(1, 75.5);
  form->SetQuantP(2, 100);
  for (int i = 0; i < 3; ++i) form->SetQuantQ(i, 0);
  const QString text = form->PutToString();
  EXPECT_EQ(text, "3;50:0;75.5:0;100:0;");
  form->GetFromString(QStringLiteral("2;1:1;2:2;"));
  ASSERT_EQ(form->DailyGraphQuantsCount(), 2);
  form->GetFromString(text);
  EXPECT_EQ(form->PutToString(), text);
  EXPECT_EQ(form->IntervalEdit()->value(), 3);
  // P may have a decimal comma, though PutToString writes a point.
  form->GetFromString(QStringLiteral("3;1,5:2;2:2;3:3;"));  // a comma reads too
  EXPECT_EQ(form->QuantP(0), 1.5);
  // In turn: a count above 1440, too few pairs, an unreadable count, and an unreadable P after a
  // good pair, which must not leave the first pair stored.
  for (const char* bad : {"2000;1:1;", "3;1:1;", "x;1:1;", "2;1:1;z:2;"}) {
    form->GetFromString(QString::fromUtf8(bad));
    EXPECT_EQ(form->PutToString(), "3;1.5:2;2:2;3:3;") << bad;
  }
  // With no semicolon at all the graph becomes empty, unlike "x;1:1;" above, which leaves it
  // unchanged.
  form->GetFromString(QStringLiteral("без счёта"));
  EXPECT_EQ(form->PutToString(), "0;");
}

TEST_F(DailyGraphTest, OkStoresCancelLeavesAndALongerGraphCannotBeConfirmed) {
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TDailyGraphForm&>(d);
    f.IntervalEdit()->setValue(2);
    return ui::mrCancel;
  });
  EXPECT_FALSE(ShowDailyGraph(FConsumer.get()));
  EXPECT_EQ(FConsumer->DailyGraphQuantsCount(), 24);
  EXPECT_EQ(FConsumer->DailyGraphQuantsP(23), 24);
  FAnswers.AnswerDialog([](QDialog& d) {
    auto& f = dynamic_cast<TDailyGraphForm&>(d);
    f.IntervalEdit()->setValue(2);
    f.SetQuantP(1, 55);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditDailyGraph(FConsumer.get()));
  ASSERT_EQ(FConsumer->DailyGraphQuantsCount(), 2);
  EXPECT_EQ(FConsumer->DailyGraphQuantsP(1), 55);

  FConsumer->SetDailyGraphQuantsCount(2000);
  FAnswers.Answer(ui::mrOk);
  FAnswers.AnswerDialog([](QDialog& d) {
    // 2000 intervals exceed kMaxQuants, so OK is disabled, and even a forced mrOk must not count
    // as confirmation.
    EXPECT_FALSE(dynamic_cast<TDailyGraphForm&>(d).OkButton()->isEnabled());
    return ui::mrOk;
  });
  EXPECT_FALSE(ShowDailyGraph(FConsumer.get()));
  EXPECT_EQ(FConsumer->DailyGraphQuantsCount(), 2000);
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join("; ").toStdString();
}

TEST_F(DailyGraphTest, ThePictureShowsTheSelectedBarAndTheHours) {
  auto form = Form();
  for (int i = 0; i < 24; ++i) form->SetQuantP(i, 50);
  form->PeriodEdit()->setCurrentIndex(5);
  // Called directly, so the test does not depend on which combo box signal leads to it.
  form->PeriodEditSelect();
  const int w = 424, h = 317;
  const QImage image = form->Picture(w, h);
  image.save(FSettings.Path(QStringLiteral("graph.png")));
  const int b = h - TDailyGraphForm::kBottomOffset;
  const double bw = (w - 30 - TDailyGraphForm::kRightOffset) / 24.0;
  // Samples the middle of a bar 2 pixels above the base line; at 50 percent a bar is about 74
  // pixels high, so the point is inside it.
  auto barColour = [&](int i) { return QColor(image.pixel(int(30 + bw * (i + 0.5)), b - 2)); };
  EXPECT_EQ(barColour(5), QColor(Qt::blue));
  for (int i : {0, 4, 6, 23}) EXPECT_EQ(barColour(i), QColor(166, 202, 240)) << i;
  // A label under every even hour: dark pixels in the band below the plot.
  for (int hour = 0; hour <= 24; hour += 2) {
    // The search starts 10 pixels left of the hour's position and covers 20 pixels, enough to meet
    // a label centred there.
    const int x = int(std::nearbyint(bw * hour)) + 20;
    bool ink = false;
    for (int dx = 0; dx < 20 && !ink; ++dx)
      for (int y = b + 3; y < h && !ink; ++y)
        if (x + dx < w) ink = QColor(image.pixel(x + dx, y)).lightness() < 100;
    EXPECT_TRUE(ink) << hour;
  }
}

}  // namespace
}  // namespace tavex
