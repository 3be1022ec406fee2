// The record property list of an ordinary dictionary, offscreen, on the test
// database.
#include "ui/dictionaries/dict_prop_list.h"

#include <gtest/gtest.h>

#include "controls/inspector/property_tree.h"
#include "controls/properties/combo_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/image_edit_form.h"

namespace tavex {
namespace {

// Each test gets a new fixture object, and with it a new dictionary, tree and list. The two tables
// outlive the tests, so SetUp clears and seeds them again before every one.
class DictPropListTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // The columns cover the cases the tests need: a required text without a default, a required
    // Boolean, a lookup key, a number with a default, a column that may stay NULL, and a picture
    // beside its file type. The lookup column has no foreign key, which lets a test delete an
    // entry still in use.
    objtest::Exec(
        "CREATE TABLE Справочник_узлов (Код_узла serial PRIMARY KEY, Описание varchar(100), "
        "Примечание varchar(100) NOT NULL, Готов boolean NOT NULL DEFAULT false, Код_класса_напряжения integer, "
        "Число_фаз integer DEFAULT 3, Длина double precision, Чертеж bytea, Тип_файла_чертежа varchar(20))");
    // The interval column stands between two integer columns, so a build that stops there can be
    // told from one that merely skips it.
    objtest::Exec("CREATE TABLE Справочник_странный (Код serial PRIMARY KEY, Описание varchar(10), Номер integer, "
                  "Интервал interval, Хвост integer)");
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    Clear({"Справочник_узлов", "Справочник_классов_напряжения"});
    // Keys, values and list positions all differ: key 7 shows 35 and sits at position 2. Mixing
    // any two of them up fails a test.
    Exec("INSERT INTO Справочник_классов_напряжения (Код_класса_напряжения, Значение) VALUES (6, 110), (7, 35)");
    FInfo.pdType = PowerDictionaryConstants(9997);
    FInfo.DSName = QStringLiteral("Справочник_узлов");
    FInfo.KeyField = QStringLiteral("Код_узла");
    FInfo.DescField = QStringLiteral("Описание");
    FDict.Fill(&FInfo);
    FTree.resize(400, 400);
  }
  int Item(const char* Name) const { return FDict.GetDictItemIDByName(QString::fromUtf8(Name)); }
  TProperty* Row(const char* Name) const { return FList.Row(Item(Name)); }
  // A user's edit of a text row.
  void Type(const char* Name, const QString& Text) {
    // Setting the text is only half of an edit. PropertyChanged clears the null mark, without
    // which the save would write NULL and ignore the text.
    TProperty* row = Row(Name);
    static_cast<TPropertyText*>(row)->SetText(Text);
    FList.PropertyChanged(row);
  }

  // The order of these members matters: FList keeps references to FDict and FTree, so both must be
  // built before it and destroyed after it.
  TDictInfo FInfo;
  TActiveDict FDict;
  TPropertyTree FTree;
  TDictPropList FList{FDict, FTree};
};

TEST_F(DictPropListTest, ANewRecordMarksRequiredRowsNullShowsDefaultsAndSaves) {
  ASSERT_TRUE(FList.FillPropCaptions());
  EXPECT_TRUE(FDict.PropListReady);
  ASSERT_EQ(FTree.Properties()->Count(), FDict.Count() + 1);
  EXPECT_EQ(FTree.Properties()->GetItem(0)->Id(), 1);
  auto* voltage = dynamic_cast<TPropertyIntCombo*>(Row("Код_класса_напряжения"));
  ASSERT_TRUE(voltage);
  EXPECT_EQ(voltage->Items(), (QStringList{"<не задано>", "110", "35"}));

  FDict.SetCurRecord(-1);
  FList.ShowRecordValues(true);
  EXPECT_EQ(Row("Примечание")->Id2(), -1) << "a required text starts as NULL";
  EXPECT_EQ(Row("Готов")->Id2(), -1) << "a Boolean is not marked, it keeps its creation mark";
  // The column default counts as a value, so 3 is saved without the user touching the row.
  EXPECT_EQ(Row("Число_фаз")->Id2(), 0);
  EXPECT_EQ(Row("Число_фаз")->AsInteger(), 3);
  EXPECT_FALSE(Row("Примечание")->ReadOnly());

  Type("Примечание", "узел А");
  // The value is a position in the list, where 0 is the unset entry. Position 2 is "35", so the
  // key saved must be 7.
  voltage->SetValue(2);
  FList.PropertyChanged(voltage);
  EXPECT_EQ(FList.ComboSelectedKey(Item("Код_класса_напряжения")), 7);
  EXPECT_EQ(FList.ComboTextOfKey(Item("Код_класса_напряжения"), 6), "110");
  int failed = 0;
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostDictRecord(FDict, FList.RecordEdit("Узел 1", true, true), failed)) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Описание, Примечание, Готов, Код_класса_напряжения, Число_фаз, Длина FROM Справочник_узлов"),
            "Узел 1,узел А,false,7,3,N");

  // Shown again: the stored values, the label row with the description.
  const int key = FDict.KeyFieldValue;
  // The key is kept in a local first, because this call leaves the record that was just saved.
  FDict.SetCurRecord(-1);
  ASSERT_TRUE(FDict.SetCurRecord(key));
  FList.ShowRecordValues(false);
  EXPECT_EQ(FTree.Properties()->GetItem(0)->Name(), "Узел 1");
  EXPECT_EQ(Row("Примечание")->AsString(), "узел А");
  EXPECT_EQ(Row("Код_класса_напряжения")->AsString(), "35");
  EXPECT_EQ(Row("Длина")->Id2(), -1);
  EXPECT_FALSE(FList.Modified);
  // A looked-up key that is gone shows no text.
  Exec("DELETE FROM Справочник_классов_напряжения WHERE Код_класса_напряжения = 7");
  // The entries are collected when the rows are built, so the build is repeated to notice the
  // deletion. The record itself still stores 7.
  FList.FillPropCaptions();
  FList.ShowRecordValues(false);
  EXPECT_EQ(Row("Код_класса_напряжения")->AsString(), "");
}

TEST_F(DictPropListTest, APictureChosenInTheEditorIsKeptAndEmptyingItMarksBothRowsNull) {
  ASSERT_TRUE(FList.FillPropCaptions());
  FDict.SetCurRecord(-1);
  FList.ShowRecordValues(true);
  ui::ScriptedAnswers answers;
  QString askedExt;
  // The answer is queued before the click, because the click opens the dialog and returns only
  // after it is closed.
  answers.AnswerDialog([](QDialog& d) {
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(Qt::green);
    dynamic_cast<TMyImageEditForm&>(d).SetPicture(picture);
    return ui::mrOk;
  });
  FList.ImageButtonClick(Item("Чертеж"));
  EXPECT_FALSE(FDict.MS.isEmpty());
  // Both marks must be cleared together: the save skips the value of any row still marked NULL,
  // whatever the dictionary's MS holds.
  EXPECT_EQ(Row("Чертеж")->Id2(), 0);
  EXPECT_EQ(Row("Тип_файла_чертежа")->Id2(), 0);
  EXPECT_EQ(Row("Тип_файла_чертежа")->AsString(), ".bmp");
  EXPECT_TRUE(FList.Modified);

  answers.AnswerDialog([](QDialog& d) {
    dynamic_cast<TMyImageEditForm&>(d).DeleteMenuClick();
    return ui::mrOk;
  });
  FList.ImageButtonClick(Item("Чертеж"));
  EXPECT_TRUE(FDict.MS.isEmpty());
  EXPECT_EQ(Row("Чертеж")->Id2(), -1);
  EXPECT_EQ(Row("Тип_файла_чертежа")->Id2(), -1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(DictPropListTest, AColumnOfAnUnknownTypeStopsTheBuildWithItsMessage) {
  TDictInfo odd;
  odd.pdType = PowerDictionaryConstants(9996);
  odd.DSName = QStringLiteral("Справочник_странный");
  odd.KeyField = QStringLiteral("Код");
  odd.DescField = QStringLiteral("Описание");
  TActiveDict dict;
  dict.Fill(&odd);
  TPropertyTree tree;
  TDictPropList list(dict, tree);
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(list.FillPropCaptions());
  EXPECT_EQ(answers.LastText(), "Поле нереализованного типа!!!");
  // The list counts as ready even after a stopped build, and the rows made before the stop remain
  // usable.
  EXPECT_TRUE(dict.PropListReady);
  EXPECT_TRUE(list.Row(0));
  EXPECT_FALSE(list.Row(2)) << "the items after it get no row";
}

}  // namespace
}  // namespace tavex
