// The card fields engine on real controls and the test database's
// dictionary rows: what it shows, what it marks, what it writes and when it
// refuses. The values live in a plain record the fields read and write.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/panels/group_panels.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/card_fields.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Written logs a field's label whenever its Set runs, so a test can tell both what was stored and
// that no other field was written.
struct TRecord {
  QString Name = QStringLiteral("Опора 7");
  bool Flag = true;
  int32_t Count = 3;
  double Length = 0;  // optional: shown empty
  int32_t Roof = 2;
  QStringList Written;
};

// Puts real controls in a window and runs the engine over Rec: a test edits the controls, calls
// Post and looks at Rec, Marks and Shown. Fields is declared after Window and so destroyed before
// it, while the child controls its fields point to still exist.
class CardFieldsTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function; without this line the
    // statements below would run on a database that was not set up.
    if (HasFatalFailure()) return;
    // Replacing the rows makes the keys known: Roof 2 shows as Черепица, and 4 stays free for the
    // dictionary button's test to insert.
    Exec(QStringLiteral("DELETE FROM Справочник_типов_кровель"));
    Exec(QStringLiteral("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES "
                        "(1, 'Шифер'), (2, 'Черепица'), (3, 'Металл')"));
    Window.resize(400, 300);
    Name = new TComplexEdit(&Window);
    Flag = new QCheckBox(QStringLiteral("Флаг"), &Window);
    Count = new TIntegerEdit(&Window);
    Length = new TFloatEdit(&Window);
    Roof = new QComboBox(&Window);
    RoofButton = new QToolButton(&Window);
    Filter = new TComplexEdit(&Window);
    int y = 0;
    // Tops 30 apart with a height of 24 keep the controls from overlapping. The seventh ends at
    // 204, above the date edits that a later test puts at 220 and 250.
    for (QWidget* w : std::initializer_list<QWidget*>{Name, Flag, Count, Length, Roof, RoofButton, Filter})
      w->setGeometry(0, (y++) * 30, 200, 24);

    Fields.OnModified = [this] { ++Marks; };
    Fields.ShowPage = [this](int Page) { Shown = Page; };
    auto add = [&](const char* Label, TCardControlKind Kind, QWidget* Control, auto Get, auto Set,
                   bool Optional = false) {
      TCardField f;
      f.Kind = Kind;
      f.Control = Control;
      f.Optional = Optional;
      // Get and Set are captured by value because add's parameters end with the call. Rec is
      // reached through this, so a record assigned later is what the next Reload reads.
      f.Get = [this, Get](IPowerObject*) -> QVariant { return Get(Rec); };
      f.Set = [this, Set, Label](IPowerObject*, const QVariant& v) {
        Set(Rec, v);
        Rec.Written << QString::fromLatin1(Label);
      };
      Fields.Add(f);
    };
    // Filled in by hand, as add has no parameter for a required message or a page. Add takes its
    // own copy, so a change to name after that call would not reach the field.
    TCardField name;
    name.Kind = cckText;
    name.Control = Name;
    name.Get = [this](IPowerObject*) -> QVariant { return Rec.Name; };
    name.Set = [this](IPowerObject*, const QVariant& v) {
      Rec.Name = v.toString();
      Rec.Written << QStringLiteral("Name");
    };
    // The trailing space belongs to the message: the refusal test compares the shown text exactly.
    name.RequiredMessage = QStringLiteral("Необходимо указать наименование ");
    name.Page = 1;
    Fields.Add(name);
    add("Flag", cckCheck, Flag, [](TRecord& r) { return QVariant(r.Flag); }, [](TRecord& r, const QVariant& v) { r.Flag = v.toBool(); });
    add("Count", cckInteger, Count, [](TRecord& r) { return QVariant(r.Count); },
        [](TRecord& r, const QVariant& v) { r.Count = v.toInt(); });
    add("Length", cckFloat, Length, [](TRecord& r) { return QVariant(r.Length); },
        [](TRecord& r, const QVariant& v) { r.Length = v.toDouble(); }, true);
    TCardField roof;
    roof.Kind = cckCombo;
    roof.Control = Roof;
    roof.Get = [this](IPowerObject*) -> QVariant { return Rec.Roof; };
    roof.Set = [this](IPowerObject*, const QVariant& v) {
      Rec.Roof = v.toInt();
      Rec.Written << QStringLiteral("Roof");
    };
    // The button's test expects its editor handler to receive this number.
    roof.Source.Dictionary = 7;
    roof.Source.Table = QStringLiteral("Справочник_типов_кровель");
    roof.Source.Key = QStringLiteral("Код_типа_кровли");
    roof.Source.Texts = QStringLiteral("Описание");
    roof.DictButton = RoofButton;
    roof.DictName = QStringLiteral("типов кровель");
    roof.RequiredMessage = QStringLiteral("Необходимо указать тип кровли");
    roof.Page = 2;
    Fields.Add(roof);
    TCardField filter;
    filter.Kind = cckText;
    filter.Control = Filter;
    // The field has no Get or Set, so there is no value to load or store for it.
    filter.FilterOnly = true;
    Fields.Add(filter);
    Window.show();
    Window.activateWindow();
    // A control reports focus only in an active window, which the refusal tests rely on. A fatal
    // failure here also keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  }

 public:
  // Public because the cases below reach the controls through a CardFieldsTest&: a test's class
  // derives from the fixture, and protected access through a reference to the base would not
  // compile.
  QWidget Window;
  TComplexEdit* Name;
  QCheckBox* Flag;
  TIntegerEdit* Count;
  TFloatEdit* Length;
  QComboBox* Roof;
  QToolButton* RoofButton;
  TComplexEdit* Filter;
  TCardFields Fields;
  TRecord Rec;
  int Marks = 0;
  int Shown = -1;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(CardFieldsTest, ReloadShowsTheValuesWithoutMarking) {
  // The fields' functions ignore their object and use Rec, so null can stand for it.
  Fields.Reload(nullptr);
  EXPECT_EQ(Name->Text(), QStringLiteral("Опора 7"));
  EXPECT_TRUE(Flag->isChecked());
  EXPECT_EQ(Count->Value(), 3);
  // Length is 0 and optional, so it must show as empty and not as a zero.
  EXPECT_TRUE(Length->None());
  EXPECT_EQ(Roof->currentText(), QStringLiteral("Черепица"));
  // Row 0 stands for no choice, so the dictionary's entries begin at index 1.
  EXPECT_EQ(Roof->itemText(0), QStringLiteral("<не задано>"));
  EXPECT_EQ(RoofButton->toolTip(), QStringLiteral("Редактор справочника\nтипов кровель"));
  EXPECT_EQ(Marks, 0);
  // An unchanged post writes nothing.
  EXPECT_TRUE(Fields.Post(nullptr));
  // This also covers the empty Length: an empty optional control counts as 0, which equals the
  // loaded value and is no change.
  EXPECT_TRUE(Rec.Written.isEmpty()) << Rec.Written.join(' ').toStdString();
}

TEST_F(CardFieldsTest, EveryWrittenFieldMarksOnAUsersEditAndOnlyChangedFieldsAreWritten) {
  struct Case {
    const char* Edit;
    std::function<void(CardFieldsTest&)> Do;
    const char* Written;
  } cases[] = {
      {"typed name", [](CardFieldsTest& t) { QTest::keyClicks(t.Name, QStringLiteral("a")); }, "Name"},
      {"clicked box", [](CardFieldsTest& t) { QTest::mouseClick(t.Flag, Qt::LeftButton, {}, QPoint(6, 12)); },
       "Flag"},
      {"typed count",
       [](CardFieldsTest& t) {
         t.Count->setFocus();
         // Selecting the loaded 3 makes the typed 9 replace it instead of joining it.
         t.Count->selectAll();
         QTest::keyClicks(t.Count, QStringLiteral("9"));
         QTest::keyClick(t.Count, Qt::Key_Return);
       },
       "Count"},
      {"picked roof",
       [](CardFieldsTest& t) {
         t.Roof->setCurrentIndex(3);
         // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the
         // signal is sent by hand to act as a pick from the list.
         emit t.Roof->activated(3);
       },
       "Roof"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Edit);
    // The record is reset before the reload, so an edit or a log entry of one case cannot show up
    // in the next.
    Rec = TRecord();
    Fields.Reload(nullptr);
    Marks = 0;
    c.Do(*this);
    // Only the fact of marking is checked, as one edit may signal more than once.
    EXPECT_GT(Marks, 0);
    ASSERT_TRUE(Fields.Post(nullptr));
    // Comparing the whole log with one label shows that the edited field was written and the
    // others were not.
    EXPECT_EQ(Rec.Written.join(' '), QString::fromLatin1(c.Written));
  }
  // A filter control never marks.
  Fields.Reload(nullptr);
  Marks = 0;
  QTest::keyClicks(Filter, QStringLiteral("x"));
  EXPECT_EQ(Marks, 0);
}

TEST_F(CardFieldsTest, FrameworkCheckBoxesAndCheckPanelsLoadSilentlyAndMarkOnClicks) {
  TCardFields fields;
  int marks = 0, clicks = 0;
  fields.OnModified = [&] { ++marks; };
  // Opposite starting values let one click on each control test both directions: a goes from true
  // to false, b from false to true.
  bool a = true, b = false;
  auto* check = new TAutoCheckBox(&Window);
  auto* panel = new TCheckPanel(&Window);
  // These handlers count clicks to show that loading a value does not fire the control's own click
  // event.
  check->SetOnClick([&](QObject*) { ++clicks; });
  panel->OnClick = [&](QObject*) { ++clicks; };
  for (auto [control, value] : {std::pair<QWidget*, bool*>{check, &a}, {panel, &b}}) {
    TCardField f;
    f.Kind = cckCheck;
    f.Control = control;
    f.Get = [value](IPowerObject*) -> QVariant { return *value; };
    f.Set = [value](IPowerObject*, const QVariant& v) { *value = v.toBool(); };
    fields.Add(f);
  }
  fields.Reload(nullptr);
  EXPECT_TRUE(check->Checked());
  EXPECT_FALSE(panel->Checked());
  EXPECT_EQ(marks, 0);
  EXPECT_EQ(clicks, 0);
  check->Button()->click();
  panel->CheckBox()->Button()->click();
  EXPECT_EQ(marks, 2);
  ASSERT_TRUE(fields.Post(nullptr));
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
}

TEST_F(CardFieldsTest, TheFirstRefusalShowsItsPageAndNothingIsWritten) {
  Fields.Reload(nullptr);
  // Leaves a valid change pending, so the empty log after the refusal proves that the checks run
  // before the first write.
  QTest::keyClicks(Count, QStringLiteral("5"));
  Roof->setCurrentIndex(0);
  Name->SetText(QString());
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(Fields.Post(nullptr));
  // Name and Roof are both invalid here, but one question means that checking stopped at Name,
  // which was added first.
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать наименование "));
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Rec.Written.isEmpty());

  // With the name valid the check gets as far as Roof. Name and Count now both differ from the
  // loaded values and still must not be written.
  Name->SetText(QStringLiteral("Опора 8"));
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(Fields.Post(nullptr));
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать тип кровли"));
  EXPECT_EQ(Shown, 2);
  EXPECT_TRUE(Roof->hasFocus());
  EXPECT_TRUE(Rec.Written.isEmpty());
}

// A date typed that names no day is refused at the save by the field's
// caption, stays as typed, and nothing is written; a possible one (leap day,
// year's end) or an emptied optional field is written as it stands.
TEST_F(CardFieldsTest, AnImpossibleTypedDateIsRefusedByNameAndNotWritten) {
  TCardFields fields;
  fields.ShowPage = [this](int Page) { Shown = Page; };
  const TDateTime made = 43997;  // 15-06-2020
  TDateTime built = made, checked = made;
  QStringList written;
  auto* madeEdit = new TTimeEdit(&Window);
  auto* checkEdit = new TTimeEdit(&Window);
  madeEdit->setGeometry(0, 220, 120, 24);
  checkEdit->setGeometry(0, 250, 120, 24);
  madeEdit->show();
  checkEdit->show();
  auto add = [&](const char* Caption, TTimeEdit* Edit, TDateTime* Value, bool Optional, int Page) {
    TCardField f;
    f.Caption = QString::fromUtf8(Caption);
    f.Kind = cckDate;
    f.Control = Edit;
    f.Optional = Optional;
    f.Page = Page;
    f.Get = [Value](IPowerObject*) -> QVariant { return *Value; };
    f.Set = [Value, &written, Caption](IPowerObject*, const QVariant& v) {
      *Value = v.toDouble();
      written << QString::fromUtf8(Caption);
    };
    fields.Add(f);
  };
  // The captions end in a colon, which the expected refusals leave out.
  add("Дата изготовления:", madeEdit, &built, true, 3);
  add("Дата поверки:", checkEdit, &checked, false, 4);
  struct {
    TTimeEdit* Edit;
    const char* Typed;  // "" clears the field
    bool LeaveFirst;    // the field left (told there) before the save
    const char* Refusal;
    // The value expected after the save: a refused date leaves 43997, an accepted one gives its
    // day number (29-02-2024 is 1354 days later, so 45351), and a cleared optional field gives 0.
    TDateTime Stored;
  } cases[] = {
      {madeEdit, "31022025", false,
       "Неверная дата: 31-02-2025 в поле \"Дата изготовления\" не записана: в феврале 2025 года 28 дней.", made},
      {checkEdit, "31042023", true,
       "Неверная дата: 31-04-2023 в поле \"Дата поверки\" не записана: в апреле 2023 года 30 дней.", made},
      {madeEdit, "01132024", false,
       "Неверная дата: 01-13-2024 в поле \"Дата изготовления\" не записана: месяца 13 нет, их 12.", made},
      {madeEdit, "29022024", false, "", 45351},
      {checkEdit, "31122025", true, "", 46022},
      {madeEdit, "", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    built = checked = made;
    written.clear();
    Shown = -1;
    fields.Reload(nullptr);
    ui::ScriptedAnswers answers;
    c.Edit->setFocus(Qt::TabFocusReason);
    if (*c.Typed) {
      // Typing starts at the first position, so the digits go in as day, month and year over the
      // loaded date: 31022025 reads as 31-02-2025.
      c.Edit->setCursorPosition(0);
      QTest::keyClicks(c.Edit, c.Typed);
    } else {
      c.Edit->selectAll();
      QTest::keyClick(c.Edit, Qt::Key_Delete);
    }
    // Taken before the field is left or saved, to show that neither step alters what the user
    // typed.
    const QString typed = c.Edit->Text();
    if (*c.Refusal) answers.Answer(ui::mrOk);
    if (c.LeaveFirst) {
      Name->setFocus(Qt::TabFocusReason);
      // A refused date is told once on leaving the field and again at the save, so this case needs
      // a second answer.
      if (*c.Refusal) answers.Answer(ui::mrOk);
    }
    const bool saved = fields.Post(nullptr);
    EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join('\n').toStdString();
    EXPECT_EQ(c.Edit->Text(), typed);
    if (*c.Refusal) {
      EXPECT_FALSE(saved);
      ASSERT_FALSE(answers.Questions().isEmpty());
      EXPECT_EQ(answers.LastText(), QString::fromUtf8(c.Refusal));
      EXPECT_EQ(Shown, c.Edit == madeEdit ? 3 : 4);
      // Holds also when the focus had moved to Name: the refusal brings it back.
      EXPECT_TRUE(c.Edit->hasFocus());
      EXPECT_TRUE(written.isEmpty()) << written.join(' ').toStdString();
    } else {
      EXPECT_TRUE(saved);
      EXPECT_TRUE(answers.Questions().isEmpty());
      // The other date still equals its loaded value, so one entry is expected.
      EXPECT_EQ(written.size(), 1);
    }
    EXPECT_DOUBLE_EQ(c.Edit == madeEdit ? built : checked, c.Stored);
  }
}

TEST_F(CardFieldsTest, TheDictionaryButtonRefillsAndSelectsTheEditorsChoice) {
  Fields.Reload(nullptr);
  Marks = 0;
  // Starts at a value that is not the dictionary's number, so a handler that never ran fails the
  // check for 7.
  int asked = -1;
  Dictionaries->OnEditDictionary = [&](int32_t Dict, int32_t) {
    asked = Dict;
    // The row did not exist when the combo was loaded, so key 4 can be selected only if the list
    // is refilled after the editor returns.
    Exec(QStringLiteral("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES (4, 'Солома')"));
    return 4;
  };
  RoofButton->click();
  EXPECT_EQ(asked, 7);
  EXPECT_EQ(Roof->currentText(), QStringLiteral("Солома"));
  EXPECT_EQ(Marks, 1);
  ASSERT_TRUE(Fields.Post(nullptr));
  EXPECT_EQ(Rec.Roof, 4);

  // The editor closed without a choice: the old one stays, no mark.
  Dictionaries->OnEditDictionary = [&](int32_t, int32_t) { return -1; };
  Marks = 0;
  RoofButton->click();
  EXPECT_EQ(Roof->currentText(), QStringLiteral("Солома"));
  EXPECT_EQ(Marks, 0);
}

}  // namespace
}  // namespace tavex
