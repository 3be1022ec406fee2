// Saving dictionary records on the test database.
#include "ui/dictionaries/dict_record_post.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include "db/dictionaries/dict_info.h"
#include "db/types/type_library.h"
#include "framework/rasters/raster.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "ui/dictionaries/active_dict.h"

namespace tavex {
namespace {

// Fixture for saving through PostDictRecord. The suite adds one drawings table; each test then
// fills a TActiveDict, builds an edit by item name and compares what the tables hold afterwards.
class DictRecordPostTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // Created once for the suite. The columns cover the cases the tests need: a required text
    // without a default, a required Boolean, nullable integers and a picture with its file type
    // beside it.
    objtest::Exec(
        "CREATE TABLE Справочник_чертежей (Код_записи serial PRIMARY KEY, Описание varchar(100), Скрытое boolean, "
        "Примечание varchar(100) NOT NULL, Готов boolean NOT NULL DEFAULT false, Код_класса_напряжения integer, "
        "Число_фаз integer DEFAULT 3, Чертеж bytea, Тип_файла_чертежа varchar(20))");
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    // The tests compare whole tables and counts, so rows left by an earlier test would break them.
    Clear({"Справочник_чертежей", "Организация", "Individuals", "LegalEntities"});
  }
  void TearDown() override {
    // Dropped here too, because a failed ASSERT leaves the test before its own DROP, and the
    // trigger would then refuse each later audit row.
    Exec("DROP TRIGGER IF EXISTS аудит_отказ ON Архив_изменений");
    TObjectsTest::TearDown();
  }
  static TDictInfo DrawingsInfo() {
    TDictInfo info;
    info.pdType = PowerDictionaryConstants(9998);
    info.DSName = QStringLiteral("Справочник_чертежей");
    info.KeyField = QStringLiteral("Код_записи");
    info.DescField = QStringLiteral("Описание");
    return info;
  }
  // A record edit with every row null but those given.
  static TDictRecordEdit Edit(const TActiveDict& Dict, const QString& Caption) {
    TDictRecordEdit e;
    e.Caption = Caption;
    // One row per dictionary item, so an item's ID is also its index in Rows.
    e.Rows.resize(size_t(Dict.Count()));
    return e;
  }
  // Name must be one of Dict's items: the ID found is used as an index without a check.
  static TDictRowValue& Row(TDictRecordEdit& E, const TActiveDict& Dict, const char* Name) {
    return E.Rows[size_t(Dict.GetDictItemIDByName(QString::fromUtf8(Name)))];
  }
  // Marks the row as touched as well as giving its value. An empty QVariant therefore still
  // differs from a row left alone, which the picture test relies on.
  static void Set(TDictRecordEdit& E, const TActiveDict& Dict, const char* Name, const QVariant& Value) {
    TDictRowValue& r = Row(E, Dict, Name);
    r.Null = false;
    r.Value = Value;
  }
};

// Follows one organisation through an insert and an update, then adds an individual. In both
// dictionaries the party's key is the LegalEntityID of its LegalEntities row.
TEST_F(DictRecordPostTest, ANewOrganisationWritesItsLegalEntityFirstWithTheSameKeyAndOneAuditRow) {
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdOrganization));
  TDictRecordEdit e = Edit(dict, "ООО \"Свет\"");
  e.Adding = true;
  Set(e, dict, "Реквизиты", "р/с 1");
  // No answer is prepared: neither save of the organisation may ask anything, which the check of
  // Questions below confirms.
  ui::ScriptedAnswers answers;
  int failed = 0;
  ASSERT_TRUE(PostDictRecord(dict, e, failed)) << answers.LastText().toStdString();
  const int key = dict.KeyFieldValue;
  ASSERT_GT(key, 0);
  // Rows gives a row's columns joined by commas, so key 5 would read "5,false".
  EXPECT_EQ(Rows(QString("SELECT LegalEntityID, IsIndividual FROM LegalEntities")), QString("%1,false").arg(key));
  EXPECT_EQ(Rows(QString("SELECT Код_организации, Наименование, Реквизиты FROM Организация")),
            QString("%1,ООО \"Свет\",р/с 1").arg(key));
  EXPECT_EQ(AuditCount("Организация", key), 1);

  // Saving it again updates both rows under the same key.
  ASSERT_TRUE(dict.SetCurRecord(key));
  TDictRecordEdit again = Edit(dict, "АО \"Свет\"");
  Set(again, dict, "Реквизиты", "р/с 2");
  ASSERT_TRUE(PostDictRecord(dict, again, failed));
  EXPECT_EQ(dict.KeyFieldValue, key);
  // Still one row: the second save found the existing legal entity by the key and did not add
  // another.
  EXPECT_EQ(Rows("SELECT count(*) FROM LegalEntities"), "1");
  EXPECT_EQ(Rows("SELECT Код_организации, Наименование, Реквизиты FROM Организация"),
            QString("%1,АО \"Свет\",р/с 2").arg(key));
  EXPECT_TRUE(answers.Questions().isEmpty());

  // An individual is a legal entity marked as such.
  TActiveDict persons;
  persons.Fill(&GetDictInfoByID(pdIndividual));
  TDictRecordEdit person = Edit(persons, "Иванов");
  ASSERT_TRUE(PostDictRecord(persons, person, failed));
  EXPECT_EQ(Text(QString("SELECT IsIndividual FROM LegalEntities WHERE LegalEntityID = %1").arg(persons.KeyFieldValue)),
            "true");
  EXPECT_EQ(Text(QString("SELECT Name FROM Individuals WHERE IndividualID = %1").arg(persons.KeyFieldValue)), "Иванов");
}

// The audit row belongs to the same transaction as the data: when it is refused, the legal entity
// and the organisation must both disappear.
TEST_F(DictRecordPostTest, AFailingAuditRowLeavesNothingWrittenAndReportsFailure) {
  // TearDown drops the trigger but not this function, so OR REPLACE lets the test run again on a
  // database that already has it.
  Exec("CREATE OR REPLACE FUNCTION аудит_отказ() RETURNS trigger LANGUAGE plpgsql AS $$ "
       "BEGIN RAISE EXCEPTION 'аудит отклонён'; END $$");
  Exec("CREATE TRIGGER аудит_отказ BEFORE INSERT ON Архив_изменений FOR EACH ROW EXECUTE FUNCTION аудит_отказ()");
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdOrganization));
  TDictRecordEdit e = Edit(dict, "Свет");
  e.Adding = true;
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  int failed = 0;
  EXPECT_FALSE(PostDictRecord(dict, e, failed));
  EXPECT_EQ(answers.LastText(), "Не удалось добавить новую запись!");
  // The key must stay 0 after a failure, since the retry below passes the same dictionary and edit
  // and has to insert a new record.
  EXPECT_EQ(dict.KeyFieldValue, 0);
  EXPECT_EQ(Rows("SELECT count(*) FROM LegalEntities"), "0");
  EXPECT_EQ(Rows("SELECT count(*) FROM Организация"), "0");
  Exec("DROP TRIGGER аудит_отказ ON Архив_изменений");
  // The connection is usable again: the retry writes.
  EXPECT_TRUE(PostDictRecord(dict, e, failed));
  EXPECT_EQ(Rows("SELECT count(*) FROM Организация"), "1");
}

// Walks one edit through the checks in their order, caption first and then the required rows, and
// then through two successful saves. Each refusal shows one box, so each needs its own prepared
// mrOk.
TEST_F(DictRecordPostTest, RequiredRowsAreCheckedInOrderAndNullsAreWritten) {
  TActiveDict dict;
  const TDictInfo info = DrawingsInfo();
  dict.Fill(&info);
  ui::ScriptedAnswers answers;
  int failed = 0;
  // No caption.
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostDictRecord(dict, Edit(dict, QString()), failed));
  // -1 stands for the caption, which is not one of Rows; otherwise failed holds the ID of the row
  // refused.
  EXPECT_EQ(failed, -1);
  EXPECT_EQ(answers.LastText(), "Следует указать \"Описание\"");
  // The required text never touched is reported by its short caption; the
  // required Boolean never blocks.
  TDictRecordEdit e = Edit(dict, "Чертеж 1");
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostDictRecord(dict, e, failed));
  EXPECT_EQ(failed, dict.GetDictItemIDByName("Примечание"));
  EXPECT_EQ(answers.LastText(), "Обязательному полю \"Примечание\" не присвоено значение!");
  Set(e, dict, "Примечание", "");
  answers.Answer(ui::mrOk);
  EXPECT_FALSE(PostDictRecord(dict, e, failed)) << "an empty text is no value";
  EXPECT_EQ(Rows("SELECT count(*) FROM Справочник_чертежей"), "0");
  // Untouched, the required check box writes False.
  Set(e, dict, "Примечание", "черновик");
  ASSERT_TRUE(PostDictRecord(dict, e, failed)) << answers.LastText().toStdString();
  EXPECT_EQ(Rows("SELECT Готов FROM Справочник_чертежей"), "false");
  Exec("DELETE FROM Справочник_чертежей");
  // The save left the new record's key here, and that row is now deleted. Back at 0, the
  // dictionary has no current record and the next save inserts again.
  dict.KeyFieldValue = 0;

  // A combo on "<не задано>" writes NULL; a cleared check box hides the row.
  Set(e, dict, "Примечание", "есть");
  Set(e, dict, "Готов", true);
  TDictRowValue& voltage = Row(e, dict, "Код_класса_напряжения");
  voltage.Null = false;
  voltage.ComboKey = 0;
  Set(e, dict, "Число_фаз", 3);
  e.Visible = false;
  ASSERT_TRUE(PostDictRecord(dict, e, failed)) << answers.LastText().toStdString();
  // Скрытое is the opposite of Visible, so false is stored as true. N is how a NULL prints: once
  // for the combo with key 0 and once for the picture never touched.
  EXPECT_EQ(Rows("SELECT Описание, Скрытое, Примечание, Готов, Код_класса_напряжения, Число_фаз, Чертеж FROM "
                 "Справочник_чертежей"),
            "Чертеж 1,true,есть,true,N,3,N");
}

// Saves a picture, reads it back through a second dictionary object and then empties it.
TEST_F(DictRecordPostTest, APictureIsStoredInTheRastersOwnFormAndEmptyingItWritesNull) {
  TActiveDict dict;
  const TDictInfo info = DrawingsInfo();
  dict.Fill(&info);
  QImage picture(5, 3, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  // One odd pixel in the last corner of the 5 by 3 image makes a flipped or cut copy compare
  // unequal, which a plain fill would not.
  picture.setPixel(4, 2, qRgb(250, 1, 2));
  {
    // The picture travels in dict.MS, not in the edit. The inner block ends the buffer before the
    // save reads those bytes.
    TRaster raster;
    raster.AssignImage(picture);
    QBuffer buffer(&dict.MS);
    buffer.open(QIODevice::WriteOnly);
    raster.SaveToStream(buffer);
  }
  TDictRecordEdit e = Edit(dict, "Опора П-10");
  Set(e, dict, "Примечание", "-");
  // Only marks the picture as touched; its bytes are the ones already in dict.MS.
  Set(e, dict, "Чертеж", QVariant());
  Set(e, dict, "Тип_файла_чертежа", ".bmp");
  int failed = 0;
  ui::ScriptedAnswers answers;
  ASSERT_TRUE(PostDictRecord(dict, e, failed)) << answers.LastText().toStdString();
  const int key = dict.KeyFieldValue;

  // A fresh dictionary, so the bytes compared come from the database and not from the memory they
  // were saved from.
  TActiveDict read;
  read.Fill(&info);
  ASSERT_TRUE(read.SetCurRecord(key));
  ASSERT_FALSE(read.MS.isEmpty());
  QBuffer stored(&read.MS);
  stored.open(QIODevice::ReadOnly);
  TRaster raster;
  raster.LoadFromStream(stored);
  ASSERT_TRUE(raster.IsOpen());
  // QImage's comparison also takes in the pixel format, so the bitmap is brought to that of the
  // source first.
  EXPECT_EQ(raster.MakeBitmap().convertToFormat(QImage::Format_RGB32), picture);

  // Emptied: both columns NULL.
  read.MS.clear();
  TDictRecordEdit cleared = Edit(read, "Опора П-10");
  // The required text has to be given again, as a new edit starts with null rows. The file type is
  // left untouched and must end as NULL with the picture.
  Set(cleared, read, "Примечание", "-");
  ASSERT_TRUE(PostDictRecord(read, cleared, failed));
  EXPECT_EQ(Rows(QString("SELECT Чертеж IS NULL, Тип_файла_чертежа FROM Справочник_чертежей WHERE Код_записи = %1")
                     .arg(key)),
            "true,N");
}

}  // namespace
}  // namespace tavex
