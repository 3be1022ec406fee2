// Supports, rope segments, muffs and portals against the test database.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <future>
#include <thread>

#include "objects/lines/lines_test_support.h"
#include "db/module/test_support.h"
#include "objects/rows/rows.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

// Checks supports, rope segments, muffs and portals from both sides: a test changes an object
// through its interface or its named properties, saves it with Post, and compares the raw table
// rows or a freshly loaded copy. The catalogue rows are inserted once for the suite, and the
// expected texts and numbers in the tests come from them. Two tests put a second database session
// next to the save to check that a stale card is refused. The rest cover what a save writes or
// leaves alone, which puts mark an object as modified, and what happens to unknown ids, unreadable
// text and absent rows.
class SupportsTest : public lines_test::TLinesDatabaseTest {
 protected:
  // Hides the base's static function of the same name, so the test framework runs this one alone;
  // the base's set-up has to be called by hand, and before the inserts.
  static void SetUpTestSuite() {
    TLinesDatabaseTest::SetUpTestSuite();
    // The foundation kind 2 goes in ahead of support kind 1, which refers to it. Voltage class
    // code 8 in the support kinds is what UnomID is later expected to return as uClass10.
    for (const char* sql : {
             "INSERT INTO Справочник_фундаментов_опор (Код_типа_фундамента, Описание) VALUES (2, 'Ригельный')",
             // 1: one circuit, a drawing; 2: two circuits, no drawing; 3: capital "Угловая".
             "INSERT INTO Справочник_видов_опор (Код_вида_опоры, Описание, Назначение, Количество_цепей, Высота, "
             "Код_типа_фундамента, Код_класса_напряжения, Чертеж_опоры) VALUES "
             "(1, 'П10-3', 'Промежуточная угловая', 1, 12.5, 2, 8, '\\x89504e470d0a1a0a00ff'::bytea), "
             "(2, 'ПД10', 'Промежуточная', 2, 10, NULL, 8, NULL), "
             "(3, 'УА10', 'Угловая анкерная', 1, 11, NULL, 8, NULL)",
             "INSERT INTO Справочник_марок_тросов (Код_марки_троса, Описание, Сечение) VALUES (4, 'ТК-35', 35), "
             "(5, 'ТК-50', 50)",
             "INSERT INTO Справочник_крепления_тросов (Код_крепления_троса, Описание) VALUES (1, 'Глухое')",
             "INSERT INTO Справочник_анкерных_плит (Код_вида_плиты, Наименование, Масса) VALUES (7, 'П-3и', 90)",
             "INSERT INTO Справочник_типов_муфт (Код_типа_муфты, Описание) VALUES (2, 'Соединительная')",
             "INSERT INTO Справочник_типоразмеров_муфт (Код_типоразмера_муфты, Описание) VALUES (3, 'СТп-10')",
         })
      Exec(QString::fromUtf8(sql));
  }

  ComPtr<IPowerSupport> Support(const ComPtr<IPowerObject>& o) { return o.As<IPowerSupport>(); }
  // Reads one column straight from the support's row, past the object layer. A NULL comes back as
  // the text "<null>" and a boolean as "true", which is what the callers compare with.
  QString SupportColumn(const char* column, int id) {
    return Text(QString("SELECT %1 FROM Опора WHERE Код_опоры = %2").arg(QString::fromUtf8(column)).arg(id));
  }
};

// ---- Supports ----

// A card open on a support, and another user's writer of the support's
// rows alone (its kind row; an item row) holding its transaction while the
// card saves: the card waits for it, then finds the version the server
// raised with those rows, and is refused with nothing written.
TEST_F(SupportsTest, ACardSavedAcrossAWriterOfOnlyItsKindRowOrAnItemRowIsRefused) {
  ComPtr<IPowerObject> o = New(potSupport);
  o->SetName(QStringLiteral("Опора"));
  o->Post();
  const int id = o->Id();
  // Neither statement touches Объект, where the name being saved is kept, so a refusal shows that
  // the version also moves with the kind row and the item rows.
  for (const char* write : {"UPDATE Опора SET Габарит_по_высоте = 9 WHERE Код_опоры = %1",
                            "INSERT INTO Арматура (Код_объекта, Количество) VALUES (%1, 2)"}) {
    SCOPED_TRACE(write);
    // Loaded anew in each pass and before the other session writes: the card must hold the version
    // that was current until that write. A card kept from the first pass would be stale already
    // and prove nothing about the second statement.
    ComPtr<IPowerObject> card = Load(id);
    std::promise<void> held;
    std::future<void> heldNow = held.get_future();
    // Needs a thread of its own, because Post below blocks until this transaction ends, while the
    // transaction ends only after Post is seen waiting.
    std::thread other([&] {
      testing::AsOtherSession([&](QSqlDatabase& Db) {
        EXPECT_TRUE(testing::RunAs(Db, QStringLiteral("BEGIN")));
        EXPECT_TRUE(testing::RunAs(Db, QString::fromUtf8(write).arg(id)));
        // Signalled after the write and before the commit, so the save cannot start until the row
        // is changed and the transaction still open.
        held.set_value();
        // Held until the card's save waits for this transaction.
        testing::UntilAnotherWaits(Db);
        EXPECT_TRUE(testing::RunAs(Db, QStringLiteral("COMMIT")));
      });
    });
    heldNow.wait();
    card->SetName(QStringLiteral("из карточки"));
    EXPECT_THROW(card->Post(), EPowerObjectChanged);
    // Joined only after the save: the other thread commits once it sees the save waiting, so a
    // join placed before Post would wait for a save that had not begun.
    other.join();
    EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "Опора");
  }
  // The 9 was committed in the first pass; neither refused card has put its own older value back
  // over it.
  EXPECT_EQ(Text(QString("SELECT Габарит_по_высоте FROM Опора WHERE Код_опоры = %1").arg(id)), "9");
  // Read again, the card saves.
  ComPtr<IPowerObject> card = Load(id);
  card->SetName(QStringLiteral("из карточки"));
  card->Post();
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "из карточки");
}

// Another user removes the support's kind row (as a change of its kind
// does) and holds the transaction while a card of it saves: the card is
// refused, and the kind row is not written again behind the other's back.
TEST_F(SupportsTest, ACardSavedAcrossAnotherUsersRemovalOfItsKindRowDoesNotWriteItAgain) {
  ComPtr<IPowerObject> o = New(potSupport);
  o->SetName(QStringLiteral("Опора"));
  o->Post();
  const int id = o->Id();
  ComPtr<IPowerObject> card = Load(id);
  testing::THoldingSession other({QStringLiteral("DELETE FROM Опора WHERE Код_опоры = %1").arg(id)}, {});
  ASSERT_EQ(other.Held(), "");
  card->SetName(QStringLiteral("из карточки"));
  // Changes the support's own data as well as the name, so the save has a reason to write the very
  // row that the other session is deleting.
  Support(card)->SetGapCount(3);
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(other.Finish(), "");
  // Confirms that the save really met the open transaction; without this the exception alone could
  // come from a save that ran after the delete was over.
  EXPECT_TRUE(other.Waited());
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Опора WHERE Код_опоры = %1").arg(id)), 0);
  EXPECT_EQ(Text(QString("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(id)), "Опора");
}

// Takes one support through kinds 1, 2 and 3. The second line can be set in memory under any of
// them, but whether a save writes it depends on the kind's number of circuits.
TEST_F(SupportsTest, SupportKindSetsTheGabaritAndDecidesTheSecondLine) {
  const int line1 = ObjectRow(potLine10, 0, "ВЛ-1");
  const int line2 = ObjectRow(potLine10, 0, "ВЛ-2");
  ComPtr<IPowerObject> o = New(potSupport);
  ComPtr<IPowerSupport> s = Support(o);
  s->SetSupportTypeID(1);
  EXPECT_EQ(s->VerticalGabarit(), 12.5);
  EXPECT_EQ(s->SupportType().Description, "П10-3");
  EXPECT_EQ(s->SupportBaseType().Description, "Ригельный");
  // Kind 1 has the purpose "Промежуточная угловая", which holds the lower-case word. Kind 3,
  // "Угловая анкерная", is used below to show that a capital letter does not match.
  EXPECT_TRUE(s->IsAngle());
  // The kind's class, whatever the owner.
  EXPECT_EQ(o->UnomID(), uClass10);
  s->SetLineID2(line2);
  EXPECT_EQ(s->LineName2(), "ВЛ-2");
  o->Post();
  const int id = o->Id();
  // A one-circuit kind does not write the second line.
  EXPECT_EQ(SupportColumn("Код_линии_2", id), "<null>");

  // Written behind the object's back, so that the next save under the one-circuit kind can show
  // that it leaves a stored second line in place instead of clearing it to NULL.
  Exec(QString("UPDATE Опора SET Код_линии_2 = %1 WHERE Код_опоры = %2").arg(line1).arg(id));
  ComPtr<IPowerObject> loaded = Load(id);
  EXPECT_EQ(Support(loaded)->LineName2(), "ВЛ-1");
  Support(loaded)->SetGapCount(2);
  loaded->Post();
  EXPECT_EQ(SupportColumn("Код_линии_2", id), QString::number(line1));

  // A two-circuit kind writes it.
  Support(loaded)->SetSupportTypeID(2);
  Support(loaded)->SetLineID2(line2);
  loaded->Post();
  EXPECT_EQ(SupportColumn("Код_линии_2", id), QString::number(line2));
  // The height of kind 2 has replaced the 12.5 taken from kind 1: choosing a kind overwrites the
  // vertical gabarit each time it changes.
  EXPECT_EQ(SupportColumn("Габарит_по_высоте", id), "10");
  EXPECT_FALSE(Support(loaded)->IsAngle());
  Support(loaded)->SetSupportTypeID(3);
  EXPECT_FALSE(Support(loaded)->IsAngle());

  // A put of the current value is no change.
  ComPtr<IPowerObject> again = Load(id);
  Support(again)->SetBasePostCount(Support(again)->BasePostCount());
  EXPECT_FALSE(again->Modified());
  // An id with no line behind it is accepted, and the name becomes a placeholder text; the setter
  // does not throw.
  Support(again)->SetLineID2(99999);
  EXPECT_EQ(Support(again)->LineName2(), "<не задано>");
}

TEST_F(SupportsTest, SupportUnderALineTakesItAsLineOneAndMovesWithIt) {
  const int line1 = ObjectRow(potLine10, 0, "ВЛ-1");
  const int line2 = ObjectRow(potLine10, 0, "ВЛ-2");
  ComPtr<IPowerObject> o = New(potSupport, line1);
  ComPtr<IPowerSupport> s = Support(o);
  EXPECT_EQ(s->LineID1(), line1);
  o->Post();
  const int id = o->Id();
  EXPECT_EQ(SupportColumn("Код_линии_1", id), QString::number(line1));

  // A stored support whose line 1 was lost takes its line again on save.
  Exec(QString("UPDATE Опора SET Код_линии_1 = NULL WHERE Код_опоры = %1").arg(id));
  ComPtr<IPowerObject> loaded = Load(id);
  // Loading reports the column as it stands, 0 for NULL, although the owner is a line. The repair
  // is made by the save, so it needs a change and a Post.
  EXPECT_EQ(Support(loaded)->LineID1(), 0);
  Support(loaded)->SetStubCount(1);
  loaded->Post();
  EXPECT_EQ(SupportColumn("Код_линии_1", id), QString::number(line1));

  // Another line 1 moves the support under it.
  Support(loaded)->SetLineID1(line2);
  EXPECT_EQ(loaded->OwnerID(), line2);
  EXPECT_EQ(Support(loaded)->LineName1(), "ВЛ-2");
  EXPECT_TRUE(loaded->Modified());
  loaded->Post();
  EXPECT_EQ(SupportColumn("Код_линии_1", id), QString::number(line2));
  EXPECT_EQ(Text(QString("SELECT Код_объекта_владельца FROM Объект WHERE Код_объекта = %1").arg(id)),
            QString::number(line2));
  // Exactly one history row names the first line as former owner, so the saves made before the
  // move added none.
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM История_изменения_владельца WHERE Код_объекта = %1 AND "
                          "Код_бывшего_владельца = %2")
                      .arg(id)
                      .arg(line1)),
            1);

  // The enclosing line of a class through the tree.
  EXPECT_EQ(Support(loaded)->GetParentLineID(uClass10), line2);
  ASSERT_TRUE(Support(loaded)->GetParentLineObject(uClass10));
  EXPECT_EQ(Support(loaded)->GetParentLineObject(uClass10)->Id(), line2);
  EXPECT_EQ(Support(loaded)->GetParentLineID(uClass35), -1);
  // A code no class has (0: none set) has no line kind, so no line.
  for (const int32_t none : {0, 16, -1}) {
    EXPECT_EQ(Support(loaded)->GetParentLineID(none), -1) << none;
    EXPECT_FALSE(Support(loaded)->GetParentLineObject(none)) << none;
  }

  // Line GUIDs as generic properties.
  const QString guid2 = Text(QString("SELECT GUID FROM Объект WHERE Код_объекта = %1").arg(line2));
  // The GUID properties are another view of the line ids: a read turns the id into the line's GUID
  // text, a line id of 0 gives the zero GUID, and a put finds the id from the text.
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("GUID_линии_1"))).ToString(), guid2);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("GUID_линии_2"))).ToString(),
            "{00000000-0000-0000-0000-000000000000}");
  loaded->SetProperties(TVariant(QStringLiteral("GUID_линии_2")), TVariant(guid2));
  EXPECT_EQ(Support(loaded)->LineID2(), line2);
  // A line 2 that is no line fails the read.
  Support(loaded)->SetLineID2(NetRow(1 << uClass10));
  // The setter took the net's id without complaint; the object is first required to be a line when
  // its GUID is read, which is why the exception appears here.
  EXPECT_THROW(loaded->Properties(TVariant(QStringLiteral("GUID_линии_2"))), EIntfCastError);
}

TEST_F(SupportsTest, SupportListsTheOtherLinesWhoseSpansEndThere) {
  const int line1 = ObjectRow(potLine10, 0, "ВЛ-1");
  const int line2 = ObjectRow(potLine10, 0, "ВЛ-2");
  const int line3 = ObjectRow(potLine10, 0, "ВЛ-3");
  ComPtr<IPowerObject> o = New(potSupport, line1);
  Support(o)->SetSupportTypeID(1);
  o->Post();
  const int id = o->Id();
  // Spans at the support: one of line 1, two of line 2, one of line 3, one
  // without a line.
  const int spanOwners[] = {line1, line2, line3, line2, 0};
  for (int owner : spanOwners) {
    // Only the first end of the span is set and the second stays NULL, so one end at the support
    // is enough for the span to count.
    const int span = ObjectRow(potAirSpan, owner);
    Exec(QString("INSERT INTO Пролет (Код_пролета, Код_опоры_1, Код_опоры_2) VALUES (%1, %2, NULL)")
             .arg(span)
             .arg(id));
  }
  ComPtr<IPowerSupport> s = Support(o);
  ASSERT_EQ(s->RefreshExtraLines(), 3);
  EXPECT_EQ(s->ExtralineIDs(0), line2);
  EXPECT_EQ(s->ExtralineIDs(1), line3);
  EXPECT_EQ(s->ExtralineIDs(2), line2);
  // Valid indexes run from 0 to the count less one, here 2; the next one throws and does not
  // return 0.
  EXPECT_THROW(s->ExtralineIDs(3), EObjectListIndexError);
  EXPECT_EQ(s->GetExtraLinesAsString(QStringLiteral("ВЛ-1")), "ВЛ-2;ВЛ-3;ВЛ-2");
  EXPECT_EQ(s->GetExtraLinesAsString(QString()), "ВЛ-1;ВЛ-2;ВЛ-3;ВЛ-2");

  ComPtr<IPowerObject> alone = New(potSupport, line1);
  Support(alone)->SetSupportTypeID(1);
  alone->Post();
  EXPECT_EQ(Support(alone)->RefreshExtraLines(), 0);
  EXPECT_EQ(Support(alone)->GetExtraLinesAsString(QString()), "");
}

// The three ways to get no drawing are a support without a kind, a kind whose drawing is NULL and
// a path that cannot be opened. The first two must not leave an empty file behind.
TEST_F(SupportsTest, SupportDrawingIsWrittenAsStoredOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ComPtr<IPowerObject> o = New(potSupport);
  ComPtr<IPowerSupport> s = Support(o);
  const QString none = dir.filePath("none.png");
  EXPECT_FALSE(s->SaveDrawing(none));
  EXPECT_FALSE(QFile::exists(none));

  s->SetSupportTypeID(2);
  EXPECT_FALSE(s->SaveDrawing(none));
  EXPECT_FALSE(QFile::exists(none));

  s->SetSupportTypeID(1);
  const QString path = dir.filePath("drawing.png");
  ASSERT_TRUE(s->SaveDrawing(path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QSqlQuery q(testing::Database());
  ASSERT_TRUE(q.exec("SELECT Чертеж_опоры FROM Справочник_видов_опор WHERE Код_вида_опоры = 1") && q.next());
  // Compared with the column read back from the database, so the file has to match the stored
  // bytes exactly and in full length.
  EXPECT_EQ(file.readAll(), q.value(0).toByteArray());
  // A file that cannot be written is a false answer, not a failure.
  EXPECT_FALSE(s->SaveDrawing(dir.filePath("missing/folder/drawing.png")));
}

TEST_F(SupportsTest, SupportGenericPropertiesAndItsPack) {
  dbtest::AddDictionaryRows("Справочник_типов_арматуры", {12});
  dbtest::AddDictionaryRows("Справочник_назначений_арматуры", {1});
  ComPtr<IPowerObject> o = New(potSupport);
  // The base has 17 properties and a support adds 32, which makes 49. Own properties follow the
  // base's, so the last one, own index 31, is found at 17 + 31 = 48.
  EXPECT_EQ(o->PropertyCount(), 49);
  EXPECT_EQ(o->PropertyNames(17 + 31), "Код_вида_стойки");
  // A name shared with the base finds the base's property.
  o->SetName(QStringLiteral("Опора 7"));
  EXPECT_EQ(o->Properties(TVariant(QStringLiteral("Наименование"))).ToString(), "Опора 7");

  // Puts by name convert the value to the field's type: "2,5" with a decimal comma becomes 2.5,
  // and "True" and "4" become a boolean and an integer. Values already typed are taken as well.
  o->SetProperties(TVariant(QStringLiteral("Габарит_в_плане")), TVariant(QStringLiteral("2,5")));
  o->SetProperties(TVariant(QStringLiteral("Анкерная")), TVariant(QStringLiteral("True")));
  o->SetProperties(TVariant(QStringLiteral("Код_типа_анкерной_плиты")), TVariant(int32_t(7)));
  o->SetProperties(TVariant(QStringLiteral("Наличие_анкерной_плиты")), TVariant(true));
  o->SetProperties(TVariant(QStringLiteral("Количество_оттяжек")), TVariant(QStringLiteral("4")));
  ComPtr<IPowerSupport> s = Support(o);
  EXPECT_EQ(s->HorizontalGabarit(), 2.5);
  EXPECT_TRUE(s->IsAnchor());
  // Read through the class because the plate's record is not part of IPowerSupport. Unlike the
  // stay rope below, a plate id put by property loads its record at once.
  EXPECT_EQ(dynamic_cast<TPowerSupport*>(o.get())->AnchorPlateType().Name, "П-3и");
  EXPECT_EQ(o->Properties(TVariant(QStringLiteral("Анкерная"))).ToString(), "True");
  EXPECT_TRUE(o->Properties(TVariant(QStringLiteral("Наличие_анкерной_плиты"))).ToBoolean());

  // The stay rope by property changes the id only; its record follows on save.
  s->SetStayRopeTypeID(4);
  o->SetProperties(TVariant(QStringLiteral("Код_марки_троса_оттяжек")), TVariant(QStringLiteral("5")));
  // The id is 5 by now while the record is still that of rope 4, so id and description disagree
  // until the next save.
  EXPECT_EQ(o->Properties(TVariant(QStringLiteral("Тип_троса_оттяжек"))).ToString(), "ТК-35");

  // The pack hangs on the new support's id: it is saved first.
  o->SetProperties(TVariant(QStringLiteral("Арматура")), TVariant(QStringLiteral("1;[12;2;1];")));
  // Post has not been called here; the id comes from the save that putting the pack set off. That
  // save also stored the values put earlier, as the column checks below show.
  const int id = o->Id();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Text("SELECT Код_объекта FROM Арматура"), QString::number(id));
  // The same save reloaded the rope's record for id 5, so the description has caught up.
  EXPECT_EQ(o->Properties(TVariant(QStringLiteral("Тип_троса_оттяжек"))).ToString(), "ТК-50");
  EXPECT_EQ(SupportColumn("Код_типа_анкерной_плиты", id), "7");
  EXPECT_EQ(SupportColumn("Является_анкерной", id), "true");
  EXPECT_EQ(SupportColumn("Количество_оттяжек", id), "4");

  o->Post();
  EXPECT_FALSE(o->Modified());
  o->SetProperties(TVariant(QStringLiteral("Код_линии_1")), TVariant(int32_t(5)));
  EXPECT_TRUE(o->Modified());
  EXPECT_EQ(s->LineID1(), 0);
  // Clears the mark, so that the check after the failed conversion can tell that the put itself
  // changed nothing.
  o->Post();
  EXPECT_THROW(o->SetProperties(TVariant(QStringLiteral("Габарит_по_высоте")), TVariant(QStringLiteral("высоко"))),
               EConvertError);
  EXPECT_FALSE(o->Modified());
}

// An object row without its row in Опора loads as an object with id 0 and raises no error; the
// load does not remove the orphaned object row either.
TEST_F(SupportsTest, SupportWithoutItsRowLoadsAsAbsent) {
  const int id = ObjectRow(potSupport, 0);
  EXPECT_EQ(LoadAs(potSupport, id)->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
}

// ---- Rope segments ----

TEST_F(SupportsTest, RopeGradeByPropertyFollowsOnTheNextSave) {
  dbtest::AddDictionaryRows("Справочник_типов_арматуры", {12});
  dbtest::AddDictionaryRows("Справочник_назначений_арматуры", {3});
  ComPtr<IPowerObject> o = New(potRopeSegment);
  ComPtr<IPowerRope> r = o.As<IPowerRope>();
  // The setter loads the catalogue record at once, so Model answers before any save. The put by
  // property further down changes the id alone and leaves the old description until Post.
  r->SetRopeTypeID(4);
  EXPECT_EQ(r->Model(), "ТК-35");
  r->SetRopeFasteningID(1);
  EXPECT_EQ(r->RopeFasteningString(), "Глухое");
  r->SetLength(120.5);
  o->Post();
  const int id = o->Id();
  const QString row = QString("SELECT %1 FROM Трос WHERE Код_троса = %2");
  // Supports of 0 are NULL and read back as 0.
  EXPECT_EQ(Text(row.arg("Код_опоры_1").arg(id)), "<null>");

  ComPtr<IPowerObject> loaded = Load(id);
  loaded->SetProperties(TVariant(QStringLiteral("Код_марки_троса")), TVariant(QStringLiteral("5")));
  EXPECT_EQ(loaded.As<IPowerRope>()->RopeTypeID(), 5);
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Описание"))).ToString(), "ТК-35");
  loaded->Post();
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Описание"))).ToString(), "ТК-50");
  EXPECT_EQ(loaded->Properties(TVariant(QStringLiteral("Сечение"))).ToDouble(), 50.0);
  EXPECT_EQ(Text(row.arg("Код_марки_троса").arg(id)), "5");
  EXPECT_EQ(loaded.As<IPowerRope>()->Support1ID(), 0);
  EXPECT_EQ(loaded.As<IPowerRope>()->Length(), 120.5);

  // Text that is no number throws before the field or the modified mark is touched.
  EXPECT_THROW(loaded->SetProperties(TVariant(QStringLiteral("Длина")), TVariant(QStringLiteral("x"))), EConvertError);
  EXPECT_FALSE(loaded->Modified());
  // Fastening 9 is not in the catalogue; the setter still accepts it and the description is simply
  // empty.
  loaded.As<IPowerRope>()->SetRopeFasteningID(9);
  EXPECT_EQ(loaded.As<IPowerRope>()->RopeFasteningString(), "");

  ComPtr<IPowerObject> fresh = New(potRopeSegment);
  // As with a support, the fittings need an owner id, so putting them on a new rope segment saves
  // the segment first.
  fresh->SetProperties(TVariant(QStringLiteral("Арматура")), TVariant(QStringLiteral("1;[12;1;3];")));
  ASSERT_GT(fresh->Id(), 0);
  EXPECT_EQ(Text("SELECT Код_объекта FROM Арматура"), QString::number(fresh->Id()));
}

// ---- Muffs ----

TEST_F(SupportsTest, MuffPutsAlwaysMarkAndDescriptionsComeFromTheCatalogues) {
  dbtest::AddDictionaryRows("Справочник_типов_муфт", {77});
  ComPtr<IPowerObject> o = New(potCableMuff);
  ComPtr<IPowerMuff> m = o.As<IPowerMuff>();
  m->SetMuffTypeID(2);
  m->SetDimentionTypeID(3);
  m->SetThickness(4.5);
  o->Post();
  ComPtr<IPowerObject> loaded = Load(o->Id());
  ComPtr<IPowerMuff> l = loaded.As<IPowerMuff>();
  EXPECT_FALSE(loaded->Modified());
  EXPECT_EQ(l->MuffTypeDescription(), "Соединительная");
  EXPECT_EQ(l->DimentionTypeDescription(), "СТп-10");
  EXPECT_EQ(l->Thickness(), 4.5);
  // The type is already 2, yet the muff becomes modified. Supports and portals behave differently:
  // there a put of the current value leaves the object unmodified.
  l->SetMuffTypeID(2);
  EXPECT_TRUE(loaded->Modified());
  l->SetMuffTypeID(77);
  EXPECT_EQ(l->MuffTypeDescription(), "");
  // The decimal comma is read on input, and the column then holds 30.5.
  loaded->SetProperties(TVariant(QStringLiteral("Внутренний_диаметр")), TVariant(QStringLiteral("30,5")));
  loaded->Post();
  EXPECT_EQ(Text(QString("SELECT Внутренний_диаметр FROM Муфта WHERE Код_муфты = %1").arg(o->Id())), "30.5");
  EXPECT_EQ(Text(QString("SELECT Код_типа_муфты FROM Муфта WHERE Код_муфты = %1").arg(o->Id())), "77");
}

// ---- Portals ----

TEST_F(SupportsTest, PortalStoresTheClassOfTheMomentAndKeepsAStoredFoundation) {
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  dbtest::AddDictionaryRows("Справочник_подвесных_изоляторов", {5});
  dbtest::AddDictionaryRows("Справочник_фундаментов_опор", {4});
  // The portal has no class of its own to set; it takes the one of its owner, here a net of
  // uClass110, and the save stores it as code 6.
  const int owner = NetRow(1 << uClass110);
  ComPtr<IPowerObject> o = New(potPortal, owner);
  ComPtr<IPowerPortal> p = o.As<IPowerPortal>();
  p->SetBasisTypeID(4);
  p->SetVerticalGabarit(8);
  o->Post();
  const int id = o->Id();
  const QString row = QString("SELECT %1 FROM Портал WHERE Код_портала = %2");
  EXPECT_EQ(Text(row.arg("Код_класса_напряжения").arg(id)), "6");
  EXPECT_EQ(Text(row.arg("Код_типа_фундамента").arg(id)), "4");

  // Gives the row a class that differs from the owner's. Loading shows the stored 3 through
  // StoredUnomID, but the next save works the class out from the owner again and writes 6.
  Exec(QString("UPDATE Портал SET Код_класса_напряжения = 3 WHERE Код_портала = %1").arg(id));
  ComPtr<IPowerObject> loaded = Load(id);
  EXPECT_EQ(dynamic_cast<TPowerPortal*>(loaded.get())->StoredUnomID(), 3);
  // Foundation 0 means none chosen and does not clear the column: the stored 4 survives the save,
  // while the count of posts set beside it is written.
  loaded.As<IPowerPortal>()->SetBasisTypeID(0);
  loaded.As<IPowerPortal>()->SetBasisesCount(2);
  loaded->Post();
  EXPECT_EQ(Text(row.arg("Код_класса_напряжения").arg(id)), "6");
  EXPECT_EQ(Text(row.arg("Код_типа_фундамента").arg(id)), "4");
  EXPECT_EQ(Text(row.arg("Количество_фундаментных_стоек").arg(id)), "2");

  // A put of the current value is no change.
  ComPtr<IPowerObject> again = Load(id);
  again.As<IPowerPortal>()->SetVerticalGabarit(8);
  EXPECT_FALSE(again->Modified());

  // A new portal with foundation 0 leaves the column empty.
  ComPtr<IPowerObject> fresh = New(potPortal, owner);
  // The insulator text uses codes 5 and 3, seeded at the top of the test. Putting it on a new
  // portal saves the portal first, since the insulators are stored under its id.
  fresh->SetProperties(TVariant(QStringLiteral("Изоляторы")),
                       TVariant(QStringLiteral("1;[1;5;3;A;1;4;0;0;0;0;0];")));
  ASSERT_GT(fresh->Id(), 0);
  EXPECT_EQ(Text(row.arg("Код_типа_фундамента").arg(fresh->Id())), "<null>");
  EXPECT_EQ(Text("SELECT Код_объекта FROM Изолятор"), QString::number(fresh->Id()));
  // The pack must follow the id the portal received during that save; an owner id still at 0 would
  // detach later insulators from the portal.
  EXPECT_EQ(fresh.As<IPowerPortal>()->Insulators()->OwnerID(), fresh->Id());
}

// Absence is judged afresh on each load, and an object that loaded as absent can still be saved,
// but as a new object and not as a repair of the old row.
TEST_F(SupportsTest, PortalWithoutItsRowLoadsAsAbsentAndIsSavedAnew) {
  const int id = ObjectRow(potPortal, 0, "Портал ОРУ");
  // A row another session wrote after this one first looked is seen.
  ComPtr<IPowerObject> first = LoadAs(potPortal, id);
  EXPECT_EQ(first->Id(), 0);
  Exec(QString("INSERT INTO Портал (Код_портала, Габариты_в_плане) VALUES (%1, 6)").arg(id));
  // The first load found nothing, and that answer must not be remembered, or the row inserted
  // since would stay hidden.
  ComPtr<IPowerObject> seen = LoadAs(potPortal, id);
  EXPECT_EQ(seen->Id(), id);
  EXPECT_EQ(seen.As<IPowerPortal>()->HorizontalGabarit(), 6.0);

  Exec(QString("DELETE FROM Портал WHERE Код_портала = %1").arg(id));
  ComPtr<IPowerObject> absent = LoadAs(potPortal, id);
  EXPECT_EQ(absent->Id(), 0);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Объект WHERE Код_объекта = %1").arg(id)), 1);
  // With id 0 the save inserts both rows under a new id and leaves the old object row alone.
  absent->Post();
  EXPECT_GT(absent->Id(), 0);
  EXPECT_NE(absent->Id(), id);
  EXPECT_EQ(Scalar(QString("SELECT count(*) FROM Портал WHERE Код_портала = %1").arg(absent->Id())), 1);
  // Equal counts mean that no GUID occurs twice: the object saved anew did not carry over the GUID
  // of the row it was loaded from.
  EXPECT_EQ(Scalar("SELECT count(DISTINCT GUID) FROM Объект"), Scalar("SELECT count(*) FROM Объект"));
}

}  // namespace
}  // namespace tavex
