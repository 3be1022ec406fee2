// Insulation packs, insulators and fittings against the test database.
#include <gtest/gtest.h>

#include <functional>

#include <QSqlQuery>

#include "objects/fittings/power_fittings.h"
#include "db/module/test_support.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "objects/rows/test_support.h"
#include "platform/automation/factory.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

class FittingsAreaTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    for (const char* sql : {
             "INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание, Назначение) VALUES "
             "(11, 'Зажим натяжной', 'Натяжная'), (12, 'Зажим поддерживающий', 'Поддерживающая'), "
             "(13, 'Серьга', 'Сцепная'), (14, 'Соединитель', 'Соединительная'), (15, 'Зажим контактный', "
             "'Контактная'), (16, 'Разрядник', 'Защитная'), (17, 'Прочее', 'Иная')",
             "INSERT INTO Справочник_назначений_арматуры (Код_назначения_арматуры, Описание) VALUES (1, "
             "'Натяжная'), (3, 'Сцепная')",
             "INSERT INTO Справочник_подвесных_изоляторов (Код_подвесного_изолятора, Описание) VALUES (5, "
             "'ПС-70')",
             "INSERT INTO Справочник_крепления_проводов (Код_крепления_провода, Описание) VALUES (2, 'Вязка')",
         })
      Exec(QString::fromUtf8(sql));
  }
  std::vector<const char*> ClearedTables() const override { return {"Изолятор", "Арматура"}; }
  void SetUp() override {
    TObjectsTest::SetUp();
    ObjectRowsWithKeys({40, 41});
    Pack = MakeComObject<TPowerInsulationPack>();
    Pack->SetOwnerID(40);
  }

  ComPtr<TPowerInsulationPack> Pack;
};

const QString InsulatorExample = QStringLiteral("2;[1;5;3;A;1;4;0;0;0;0;0][2;7;0;;1;1;2;0;0;0;-1];");
const QString ArmatureExample = QStringLiteral("2;[12;4;1][15;2;3];");

TEST_F(FittingsAreaTest, TextFormsRoundTripAndEmptyTextDeletesAll) {
  dbtest::AddDictionaryRows("Справочник_опорных_изоляторов", {7});
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  Pack->SetInsulatorsString(InsulatorExample);
  EXPECT_EQ(Pack->InsulatorsString(), InsulatorExample);
  // The type sits in the kind's column only; no damper gives NULL count.
  EXPECT_EQ(Rows("SELECT Код_объекта, Код_подвесного_изолятора, Код_опорного_изолятора, "
                 "Код_проходного_изолятора, Код_подставного_изолятора, Колич_демпферов, Фаза, "
                 "Для_крепления_троса FROM Изолятор ORDER BY Код_изолятора"),
            "40,5,N,N,N,N,A,false|40,N,7,N,N,N,N,true");
  ASSERT_EQ(Pack->InsulatorCount(), 2);
  ComPtr<IPowerInsulator> first = Pack->Insulators(0);
  EXPECT_EQ(first->InsulatorTypeString(), "ПС-70");
  EXPECT_EQ(Pack->Insulators(1)->WireFasteningString(), "Вязка");
  EXPECT_EQ(first->Quantity(), 0);

  Pack->SetArmatureString(ArmatureExample);
  EXPECT_EQ(Pack->ArmatureString(), ArmatureExample);
  EXPECT_EQ(Pack->Armatures(0)->ArmaturePurposeString(), "Натяжная");
  EXPECT_EQ(Pack->Armatures(0)->ArmatureType().Description, "Зажим поддерживающий");

  Pack->SetInsulatorsString("0;;");
  EXPECT_EQ(Pack->InsulatorsString(), "0;;");
  Pack->SetArmatureString("0;;");
  EXPECT_EQ(Pack->ArmatureString(), "0;;");
  EXPECT_EQ(Rows("SELECT count(*) FROM Изолятор"), "0");
  EXPECT_EQ(Rows("SELECT count(*) FROM Арматура"), "0");
}

// An insulator without a type reads back as a support insulator of type 0;
// written again (a copy, an import) it stays without a type, not a key 0
// the catalogue does not hold.
TEST_F(FittingsAreaTest, AnInsulatorWithoutATypeIsWrittenBackWithoutOne) {
  Exec(QStringLiteral("INSERT INTO Изолятор (Код_объекта, Количество_гирлянд) VALUES (40, 2)"));
  const QString text = Pack->InsulatorsString();
  EXPECT_EQ(text, "1;[4;0;0;;2;0;0;0;0;0;0];");
  Pack->SetInsulatorsString(text);
  EXPECT_EQ(Rows("SELECT Код_подвесного_изолятора, Код_опорного_изолятора, Код_проходного_изолятора, "
                 "Код_подставного_изолятора, Количество_гирлянд FROM Изолятор"),
            "N,N,N,N,2");
  EXPECT_EQ(Pack->InsulatorsString(), text);
}

// The text forms' table names the columns of their items' keys: every
// column named is one of the item table's, and every key field is inside
// the layout.
TEST_F(FittingsAreaTest, TheTextFormsNameTheirItemsKeyColumns) {
  for (const TFittingsTextForm& form : kFittingsTextForms) {
    SCOPED_TRACE(form.Property);
    for (int k = 0; k < form.KeyCount; ++k) {
      EXPECT_LT(form.Keys[k].Field, form.Fields);
      QStringList columns;
      if (form.Keys[k].Column)
        columns << QString::fromUtf8(form.Keys[k].Column);
      else
        for (int kind = 1; kind <= 4; ++kind) columns << FittingsTextKeyColumn(form.Keys[k], {QString::number(kind)});
      for (const QString& c : columns)
        EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE lower(table_name) = "
                                      "lower('%1') AND lower(column_name) = lower('%2')")
                           .arg(QString::fromUtf8(form.Table), c)),
                  "1")
            << c.toStdString();
    }
  }
  EXPECT_TRUE(FittingsTextKeyColumn(kFittingsTextForms[0].Keys[0], {QStringLiteral("9")}).isEmpty());
}

TEST_F(FittingsAreaTest, MalformedTextFailsAndKeepsTheStoredRows) {
  dbtest::AddDictionaryRows("Справочник_опорных_изоляторов", {7});
  dbtest::AddDictionaryRows("Справочник_узлов_крепления_изоляторов", {3});
  Pack->SetInsulatorsString(InsulatorExample);
  Pack->SetArmatureString(ArmatureExample);
  for (const char* bad : {"3;[1;5;3;A;1;4;0;0;0;0;0][2;7;0;;1;1;2;0;0;0;-1];", "1;[1;x;3;A;1;4;0;0;0;0;0];",
                          "1;[1;5;3;A;1;4;0;0;0;0;0;", "1;[1;5;3;A;1;4;0;0;0;0];", "", "1;[1;5;3;A;1;4;0;0;0;0;ja];"})
    EXPECT_THROW(Pack->SetInsulatorsString(QString::fromUtf8(bad)), EFittingsTextError) << bad;
  for (const char* bad : {"2;[12;4;1];", "1;[12;4];", "1;[12;4;z];", "1;[12;4;1]", "x;"})
    EXPECT_THROW(Pack->SetArmatureString(QString::fromUtf8(bad)), EFittingsTextError) << bad;
  EXPECT_EQ(Pack->InsulatorsString(), InsulatorExample);
  EXPECT_EQ(Pack->ArmatureString(), ArmatureExample);
}

TEST_F(FittingsAreaTest, RefusedSaveFailsTheCallAndLeavesNoRow) {
  Pack->SetArmatureString(ArmatureExample);
  // A text column too long for the phase: the server refuses the row.
  const QString longPhase(300, u'Ф');
  ComPtr<IPowerInsulator> n = Pack->AddInsulator();
  n->SetPhase(longPhase);
  EXPECT_ANY_THROW(n->Post());
  EXPECT_EQ(n->Id(), -1);
  EXPECT_EQ(Rows("SELECT count(*) FROM Изолятор"), "0");
  // The same inside a text replacement: the old fittings stay.
  EXPECT_ANY_THROW(Pack->SetInsulatorsString(QStringLiteral("1;[1;5;3;%1;1;4;0;0;0;0;0];").arg(longPhase)));
  EXPECT_EQ(Rows("SELECT count(*) FROM Изолятор"), "0");
  EXPECT_EQ(Pack->ArmatureString(), ArmatureExample);
}

TEST_F(FittingsAreaTest, ItemsLoadEditAndDelete) {
  dbtest::AddDictionaryRows("Справочник_проходных_изоляторов", {9});
  // All four type columns NULL: a support insulator without type.
  Exec("INSERT INTO Изолятор (Код_объекта, Количество, Колич_демпферов) VALUES (40, 3, 2)");
  Pack->RefreshInsulators();
  ASSERT_EQ(Pack->InsulatorCount(), 1);
  ComPtr<IPowerInsulator> n = Pack->Insulators(0);
  EXPECT_EQ(n->InsulatorKind(), 4);
  EXPECT_EQ(n->InsulatorTypeID(), 0);
  EXPECT_EQ(n->Quantity(), 3);
  EXPECT_FALSE(n->IsForRope());
  n->SetInsulatorKind(3);
  n->SetInsulatorTypeID(9);
  n->Post();
  EXPECT_EQ(Rows("SELECT Код_проходного_изолятора, Код_подставного_изолятора, Количество FROM Изолятор"), "9,N,3");
  n->SetInsulatorKind(1);
  EXPECT_EQ(n->InsulatorTypeID(), 0);

  EXPECT_THROW(Pack->Insulators(1), EObjectListIndexError);
  EXPECT_THROW(Pack->DeleteInsulator(-1), EObjectListIndexError);
  Pack->DeleteInsulator(0);
  EXPECT_EQ(Pack->InsulatorCount(), 0);
  EXPECT_EQ(Rows("SELECT count(*) FROM Изолятор"), "0");

  // A row deleted behind the pack's back stays in the list.
  Pack->SetArmatureString(ArmatureExample);
  Pack->RefreshArmature(0);
  Exec("DELETE FROM Арматура");
  Pack->DeleteArmature(1);
  EXPECT_EQ(Pack->ArmatureCount(), 2);

  // A gone row loads as id 0.
  ComPtr<TPowerArmature> gone = MakeComObject<TPowerArmature>();
  gone->SetID(12345);
  gone->Refresh();
  EXPECT_EQ(gone->Id(), 0);
}

// Two users edit one insulator and one fitting, each a column of its own:
// the second save writes only what it changed and keeps the first one's
// change. An item of an object deleted meanwhile is refused and stored
// nowhere.
TEST_F(FittingsAreaTest, ASaveWritesOnlyTheColumnsItChangedAndNoItemOfAGoneObject) {
  Exec("INSERT INTO Изолятор (Код_объекта, Количество, Фаза) VALUES (40, 3, 'A')");
  Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
  Pack->RefreshInsulators();
  Pack->RefreshArmature(0);
  ComPtr<TPowerInsulationPack> other = MakeComObject<TPowerInsulationPack>();
  other->SetOwnerID(40);
  other->RefreshInsulators();
  other->RefreshArmature(0);
  ComPtr<IPowerInsulator> first = Pack->Insulators(0), second = other->Insulators(0);
  ComPtr<IPowerArmature> firstArmature = Pack->Armatures(0), secondArmature = other->Armatures(0);
  first->SetQuantity(5);
  first->Post();
  firstArmature->SetQuantity(4);
  firstArmature->Post();
  second->SetPhase(QStringLiteral("B"));
  second->Post();
  secondArmature->SetArmaturePurposeID(3);
  secondArmature->Post();
  EXPECT_EQ(Rows("SELECT Количество, Фаза FROM Изолятор"), "5,B");
  EXPECT_EQ(Rows("SELECT Количество, Код_назначения_арматуры FROM Арматура"), "4,3");

  ComPtr<TPowerInsulationPack> gone = MakeComObject<TPowerInsulationPack>();
  gone->SetOwnerID(41);
  ComPtr<IPowerInsulator> orphan = gone->AddInsulator();
  Exec("DELETE FROM Объект WHERE Код_объекта = 41");
  try {
    orphan->Post();
    ADD_FAILURE() << "stored for a deleted object";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Объект (код 41) удалён другим пользователем: изолятор не записан");
  }
  EXPECT_EQ(Rows("SELECT count(*) FROM Изолятор WHERE Код_объекта = 41"), "0");
}

// Two users change the same column of one fitting: the second is refused
// and the first one's value stays; one who writes what the other already
// wrote, or changes a column that is NULL, is not refused.
TEST_F(FittingsAreaTest, TheSecondOfTwoUsersChangingOneColumnIsRefused) {
  Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
  Pack->RefreshArmature(0);
  ComPtr<TPowerInsulationPack> other = MakeComObject<TPowerInsulationPack>();
  other->SetOwnerID(40);
  other->RefreshArmature(0);
  ComPtr<IPowerArmature> first = Pack->Armatures(0), second = other->Armatures(0);
  first->SetQuantity(4);
  first->Post();
  second->SetQuantity(6);
  try {
    second->Post();
    ADD_FAILURE() << "the second save wrote over the first";
  } catch (const EPowerObjectChanged& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Арматура изменена в базе данных другим пользователем"))
        << e.what();
  }
  EXPECT_EQ(Rows("SELECT Количество FROM Арматура"), "4");

  ComPtr<TPowerInsulationPack> third = MakeComObject<TPowerInsulationPack>();
  third->SetOwnerID(40);
  third->RefreshArmature(0);
  ComPtr<IPowerArmature> same = Pack->Armatures(0), late = third->Armatures(0);
  same->SetQuantity(9);
  same->SetArmaturePurposeID(3);
  same->Post();
  late->SetQuantity(9);
  late->Post();
  EXPECT_EQ(Rows("SELECT Количество, Код_назначения_арматуры FROM Арматура"), "9,3");
}

// A card lists a support's fittings: the list is one statement however
// many rows, each catalogue entry read once; an item handed out after its
// own save shows what it saved, and one another user changed after the list
// was read is refused, not written over.
TEST_F(FittingsAreaTest, AListIsReadInOneStatementAndItsItemsCompareWhatItRead) {
  Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) "
       "SELECT 40, 11 + k % 2, k FROM generate_series(1, 12) k");
  Exec("INSERT INTO Изолятор (Код_объекта, Код_подвесного_изолятора, Количество) "
       "SELECT 40, 5, k FROM generate_series(1, 8) k");
  QStringList sent;
  DBWorkModule->ADOConnection()->OnStatement = [&sent](const QString& s) { sent << s; };
  Pack->RefreshArmature(0);
  Pack->RefreshInsulators();
  QStringList shown;
  for (int32_t i = 0; i < Pack->ArmatureCount(); ++i)
    shown << QStringLiteral("%1:%2").arg(Pack->Armatures(i)->ArmatureType().Description).arg(Pack->Armatures(i)->Quantity());
  int32_t insulators = 0;
  for (int32_t i = 0; i < Pack->InsulatorCount(); ++i) insulators += Pack->Insulators(i)->Quantity();
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  EXPECT_EQ(shown.size(), 12);
  EXPECT_EQ(shown.first(), "Зажим поддерживающий:1");
  EXPECT_EQ(shown[1], "Зажим натяжной:2");
  EXPECT_EQ(insulators, 36);
  // The two lists, the two armature types, the insulators' one damper and
  // one ring entry (none): not a statement a row.
  EXPECT_EQ(sent.size(), 6) << sent.join(QStringLiteral("\n")).toStdString();

  ComPtr<IPowerArmature> third = Pack->Armatures(2);
  third->SetQuantity(30);
  third->Post();
  EXPECT_EQ(Pack->Armatures(2)->Quantity(), 30);
  ComPtr<IPowerInsulator> first = Pack->Insulators(0);
  first->SetDiskCount(6);
  first->Post();
  EXPECT_EQ(Pack->Insulators(0)->DiskCount(), 6);

  Exec("UPDATE Арматура SET Количество = 50 WHERE Количество = 4");
  ComPtr<IPowerArmature> fourth = Pack->Armatures(3);
  EXPECT_EQ(fourth->Quantity(), 4);
  fourth->SetQuantity(40);
  EXPECT_THROW(fourth->Post(), EPowerObjectChanged);
  EXPECT_EQ(Rows("SELECT string_agg(Количество::text, ',' ORDER BY Код_арматуры) FROM Арматура WHERE Количество >= 30"),
            "30,50");
}

// An item of a list saved writes only the columns it changed, and may be
// saved inside a level that is then rolled back: the list hands the item
// out next as the database keeps it, not as the saved copy holds it, so
// what the user sees is what is stored and the next save compares that.
TEST_F(FittingsAreaTest, AListHandsOutASavedItemAsTheDatabaseKeepsIt) {
  struct TCase {
    const char* Name;
    std::function<void()> Between;  // after the list is read, before the user's save
    bool Undone;                    // the user's save is inside a level rolled back after it
    const char* Shown;              // quantity and purpose the list hands out after the save
  };
  const TCase cases[] = {
      {"another user changed another column",
       [] { testing::AsOtherSession([](QSqlDatabase& Db) { EXPECT_TRUE(testing::RunAs(Db, "UPDATE Арматура SET Количество = 7")); }); },
       false, "7,3"},
      {"the item's other copy saved another column",
       [this] {
         ComPtr<IPowerArmature> copy = Pack->Armatures(0);
         copy->SetQuantity(7);
         copy->Post();
       },
       false, "7,3"},
      {"the save rolled back with the level around it", [] {}, true, "1,0"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM Арматура");
    Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
    Pack->RefreshArmature(0);
    ComPtr<IPowerArmature> mine = Pack->Armatures(0);
    c.Between();
    mine->SetArmaturePurposeID(3);
    {
      TTransactionLevel outer(ObjectsTransactions());
      mine->Post();
      if (!c.Undone) outer.Commit();
    }
    ComPtr<IPowerArmature> next = Pack->Armatures(0);
    EXPECT_EQ(QString("%1,%2").arg(next->Quantity()).arg(next->ArmaturePurposeID()), c.Shown);
    // The user changes what is shown: not refused, and written.
    next->SetQuantity(next->Quantity() + 10);
    EXPECT_NO_THROW(next->Post());
    EXPECT_EQ(Rows("SELECT Количество FROM Арматура"), QString::number(next->Quantity()));
  }

  // The same for an insulator.
  Exec("INSERT INTO Изолятор (Код_объекта, Количество, Фаза) VALUES (40, 3, 'A')");
  Pack->RefreshInsulators();
  ComPtr<IPowerInsulator> mine = Pack->Insulators(0);
  testing::AsOtherSession([](QSqlDatabase& Db) { EXPECT_TRUE(testing::RunAs(Db, "UPDATE Изолятор SET Количество = 8")); });
  mine->SetPhase("B");
  mine->Post();
  ComPtr<IPowerInsulator> next = Pack->Insulators(0);
  EXPECT_EQ(QString("%1,%2").arg(next->Quantity()).arg(next->Phase()), "8,B");
  next->SetQuantity(9);
  EXPECT_NO_THROW(next->Post());
  EXPECT_EQ(Rows("SELECT Количество, Фаза FROM Изолятор"), "9,B");
}

// An item's save that waits in vain for its object's row another session
// holds says so in the user's words, naming that session, as an object's
// save does; nothing is written and the save can be repeated.
TEST_F(FittingsAreaTest, AnItemSaveThatMeetsALockTimeoutSaysSoInTheUsersWords) {
  Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
  Pack->RefreshArmature(0);
  ComPtr<IPowerArmature> stored = Pack->Armatures(0);
  ComPtr<IPowerArmature> added = Pack->AddArmature();
  added->SetArmatureTypeID(12);
  stored->SetQuantity(5);
  testing::AsOtherSession([&](QSqlDatabase& Db) {
    QSqlQuery q(Db);
    ASSERT_TRUE(q.exec("SELECT pg_backend_pid()") && q.next());
    const QString pid = q.value(0).toString();
    ASSERT_TRUE(q.exec("BEGIN"));
    ASSERT_TRUE(q.exec("SELECT 1 FROM Объект WHERE Код_объекта = 40 FOR UPDATE"));
    DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = 200"));
    for (IPowerArmature* a : {stored.get(), added.get()}) {
      SCOPED_TRACE(a == added.get() ? "new" : "stored");
      try {
        a->Post();
        ADD_FAILURE() << "the save went through a held row";
      } catch (const ERowsLocked& e) {
        EXPECT_TRUE(e.Message().startsWith("Арматура не записана: те же объекты сейчас изменяет другой пользователь ("))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("сессия " + pid)) << e.Message().toStdString();
      } catch (const Exception& e) {
        ADD_FAILURE() << "told in the server's words: " << e.Message().toStdString();
      }
    }
    ASSERT_TRUE(q.exec("ROLLBACK"));
  });
  DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  EXPECT_LT(added->Id(), 1);
  EXPECT_EQ(ObjectsTransactions().Count(), 0);
  stored->Post();
  added->Post();
  EXPECT_EQ(Rows("SELECT string_agg(Количество::text, ',' ORDER BY Код_арматуры) FROM Арматура"), "5,0");
}

// The list's own writes (a delete from the card's page, the whole list as
// text) met by the same held row: undone and told in the user's words, the
// list and its rows as they were.
TEST_F(FittingsAreaTest, AListWriteThatMeetsALockTimeoutSaysSoInTheUsersWords) {
  Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
  Exec("INSERT INTO Изолятор (Код_объекта, Код_подвесного_изолятора, Количество) VALUES (40, 5, 1)");
  Pack->RefreshArmature(0);
  Pack->RefreshInsulators();
  const struct {
    const char* Name;
    const char* Words;
    std::function<void()> Write;
  } cases[] = {
      {"fitting deleted", "Арматура не удалена", [&] { Pack->DeleteArmature(0); }},
      {"insulator deleted", "Изолятор не удалён", [&] { Pack->DeleteInsulator(0); }},
      {"fittings as text", "Арматура не записана", [&] { Pack->SetArmatureString(ArmatureExample); }},
      {"insulators as text", "Изоляторы не записаны", [&] { Pack->SetInsulatorsString("0;;"); }},
  };
  testing::AsOtherSession([&](QSqlDatabase& Db) {
    QSqlQuery q(Db);
    ASSERT_TRUE(q.exec("BEGIN"));
    ASSERT_TRUE(q.exec("SELECT 1 FROM Объект WHERE Код_объекта = 40 FOR UPDATE"));
    DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = 200"));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      try {
        c.Write();
        ADD_FAILURE() << "the write went through a held row";
      } catch (const ERowsLocked& e) {
        EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.Words) +
                                           ": те же объекты сейчас изменяет другой пользователь ("))
            << e.Message().toStdString();
      } catch (const Exception& e) {
        ADD_FAILURE() << "told in the server's words: " << e.Message().toStdString();
      }
      EXPECT_EQ(ObjectsTransactions().Count(), 0);
    }
    ASSERT_TRUE(q.exec("ROLLBACK"));
  });
  DBWorkModule->ADOConnection()->Execute(QStringLiteral("SET lock_timeout = %1").arg(kProgramLockTimeoutMs));
  EXPECT_EQ(Pack->ArmatureCount(), 1);
  EXPECT_EQ(Pack->InsulatorCount(), 1);
  EXPECT_EQ(Rows("SELECT (SELECT count(*) FROM Арматура) || ',' || (SELECT count(*) FROM Изолятор)"), "1,1");
  Pack->DeleteArmature(0);
  EXPECT_EQ(Pack->ArmatureCount(), 0);
}

TEST_F(FittingsAreaTest, RefreshArmatureFiltersOnTheCatalogueText) {
  Pack->SetArmatureString("7;[11;1;0][12;1;0][13;1;0][14;1;0][15;1;0][16;1;0][17;1;0];");
  Pack->RefreshArmature(0);
  EXPECT_EQ(Pack->ArmatureCount(), 7);
  for (int purpose = 1; purpose <= 7; ++purpose) {
    Pack->RefreshArmature(purpose);
    ASSERT_EQ(Pack->ArmatureCount(), 1) << purpose;
    EXPECT_EQ(Pack->Armatures(0)->ArmatureTypeID(), 10 + purpose) << purpose;
  }
  Pack->RefreshArmature(8);
  EXPECT_EQ(Pack->ArmatureCount(), 7);
  // Another owner's rows are not listed.
  Pack->SetOwnerID(41);
  Pack->RefreshArmature(0);
  EXPECT_EQ(Pack->ArmatureCount(), 0);
}

TEST_F(FittingsAreaTest, ItemGenericPropertiesByIndexAndName) {
  Pack->SetArmatureString(ArmatureExample);
  Pack->RefreshArmature(0);
  ComPtr<IPowerArmature> a = Pack->Armatures(0);
  TPowerArmature& arm = dynamic_cast<TPowerArmature&>(*a);
  EXPECT_EQ(arm.Get_PropertyCount(), 6);
  EXPECT_EQ(arm.Get_Properties(TVariant("Код_типа_арматуры")).ToInteger(), 12);
  EXPECT_EQ(arm.Get_Properties(TVariant("Назначение_арматуры")).ToString(), "Натяжная");
  // The line lies above the count: not found by name, reached by index.
  arm.Set_Properties(TVariant(int32_t(6)), TVariant(int32_t(77)));
  EXPECT_EQ(a->LineID(), 77);
  EXPECT_EQ(arm.Get_Properties(TVariant("Код_линии")).VarType(), varByte);
  EXPECT_EQ(arm.Get_Properties(TVariant(int32_t(6))).ToInteger(), 77);
  // Index 3 has no source; the read-only id is not written.
  EXPECT_EQ(arm.Get_Properties(TVariant(int32_t(3))).ToInteger(), 1);
  arm.Set_Properties(TVariant(int32_t(0)), TVariant(int32_t(999)));
  EXPECT_NE(a->Id(), 999);
  EXPECT_EQ(arm.Get_Properties(TVariant(1.5)).VarType(), varByte);

  ComPtr<IPowerInsulator> n = Pack->AddInsulator();
  TPowerInsulator& ins = dynamic_cast<TPowerInsulator&>(*n);
  EXPECT_EQ(ins.Get_PropertyCount(), 14);
  ins.Set_Properties(TVariant("Вид_изолятора"), TVariant(int32_t(1)));
  ins.Set_Properties(TVariant("Код_типа_изолятора"), TVariant("5"));
  ins.Set_Properties(TVariant("Фаза"), TVariant("B"));
  ins.Set_Properties(TVariant("Для_крепления_троса"), TVariant(true));
  ins.Set_Properties(TVariant(int32_t(13)), TVariant(int32_t(6)));
  EXPECT_EQ(n->InsulatorTypeID(), 5);
  EXPECT_EQ(ins.Get_Properties(TVariant("Фаза")).ToString(), "B");
  EXPECT_TRUE(ins.Get_Properties(TVariant(int32_t(12))).ToBoolean());
  EXPECT_EQ(ins.Get_Properties(TVariant("Количество")).ToInteger(), 6);
  EXPECT_EQ(ins.Get_PropertyNames(7), "Код_крепления_провода");
}

TEST_F(FittingsAreaTest, LateBoundClientsReachThePackAndItsItems) {
  IDispatch* d = static_cast<IPowerInsulationPack*>(Pack.get());
  OleSetProperty(d, QStringLiteral("ArmatureString"), TVariant(ArmatureExample));
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("ArmatureString")).ToString(), ArmatureExample);
  OleCallMethod(d, QStringLiteral("RefreshArmature"), {TVariant(int32_t(2))});
  EXPECT_EQ(OleGetProperty(d, QStringLiteral("ArmatureCount")).ToInteger(), 1);
  ComPtr<IPowerArmature> a = Pack->Armatures(0);
  IDispatch* ad = static_cast<IPowerArmature*>(a.get());
  // The catalogue record crosses as the array of its fields.
  const TVariant rec = OleGetProperty(ad, QStringLiteral("ArmatureType"));
  EXPECT_EQ(rec.GetElement(rec.ArrayLowBound()).ToString(), "Зажим поддерживающий");
  OleSetProperty(ad, QStringLiteral("LineID"), TVariant(int32_t(5)));
  EXPECT_EQ(OleGetProperty(ad, QStringLiteral("LineID")).ToInteger(), 5);
  EXPECT_THROW(OleGetProperty(d, QStringLiteral("Insulators"), {TVariant(int32_t(0))}), EOleException);
}

// Answers the owner of a pack.
class TFittingsInfoSystem : public TInfoSystemStub {
 public:
  ComPtr<IPowerObject> ObjectByID(int32_t ObjectID) override {
    if (ObjectID != 40) return {};
    ComPtr<TPowerObject> o = MakeComObject<TPowerObject>();
    o->SetID(ObjectID);
    return ComPtr<IPowerObject>(o.get());
  }
};

TEST_F(FittingsAreaTest, OwnerObjectComesFromTheInformationSystem) {
  EXPECT_FALSE(Pack->OwnerObject());
  ComPtr<TFittingsInfoSystem> info = MakeComObject<TFittingsInfoSystem>();
  Pack->SetInfoSystem(ComPtr<IPowerInfoSystem>(info.get()));
  ASSERT_TRUE(Pack->OwnerObject());
  EXPECT_EQ(Pack->OwnerObject()->Id(), 40);
  EXPECT_EQ(Pack->AddArmature()->OwnerPack()->OwnerID(), 40);
  Pack->SetOwnerID(41);
  EXPECT_FALSE(Pack->OwnerObject());
}

// A fitting saved while another user holds its object's row (a card's save,
// a delete) waits for that user's commit and then writes against what the
// other user left: its own column over another column, a refusal over the
// same column, a deleted fitting or object refused in the user's words and
// nothing written or inserted.
TEST_F(FittingsAreaTest, AFittingSavedWhileAnotherUserHoldsItsObjectWaitsThenComparesWhatThatUserLeft) {
  const QString card = QStringLiteral("UPDATE Объект SET Наименование = 'чужое' WHERE Код_объекта = 40");
  struct TCase {
    const char* Name;
    QStringList Hold, Then;
    bool Insert;
    const char* Refused;  // the start of the refusal, or nullptr when saved
    const char* After;
  };
  const TCase cases[] = {
      {"another column changed", {card}, {"UPDATE Арматура SET Код_назначения_арматуры = 3"}, false, nullptr, "4,3"},
      {"the same column changed", {card}, {"UPDATE Арматура SET Количество = 7"}, false,
       "Арматура изменена в базе данных другим пользователем", "7,N"},
      {"the same value written", {card}, {"UPDATE Арматура SET Количество = 4"}, false, nullptr, "4,N"},
      {"the fitting deleted", {card}, {"DELETE FROM Арматура"}, false, "Арматура удалена другим пользователем", ""},
      {"the object deleted", {card}, {"DELETE FROM Объект WHERE Код_объекта = 40"}, false,
       "Объект (код 40) удалён другим пользователем: арматура не записана", ""},
      {"the object deleted under a new fitting", {"DELETE FROM Объект WHERE Код_объекта = 40"}, {}, true,
       "Объект (код 40) удалён другим пользователем: арматура не записана", ""},
      {"a new fitting under a renamed object", {card}, {}, true, nullptr, "1,N|4,N"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Exec("DELETE FROM Арматура");
    ObjectRowsWithKeys({40});
    Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
    ComPtr<TPowerInsulationPack> pack = MakeComObject<TPowerInsulationPack>();
    pack->SetOwnerID(40);
    pack->RefreshArmature(0);
    ComPtr<IPowerArmature> armature = c.Insert ? pack->AddArmature() : pack->Armatures(0);
    if (c.Insert) armature->SetArmatureTypeID(12);
    armature->SetQuantity(4);
    testing::THoldingSession other(c.Hold, c.Then);
    ASSERT_EQ(other.Held(), QString());
    QString refused;
    try {
      armature->Post();
    } catch (const Exception& e) {
      refused = e.Message();
    }
    EXPECT_EQ(other.Finish(), QString());
    EXPECT_TRUE(other.Waited());
    if (c.Refused)
      EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.Refused))) << refused.toStdString();
    else
      EXPECT_EQ(refused, QString());
    EXPECT_EQ(Rows("SELECT Количество, Код_назначения_арматуры FROM Арматура ORDER BY Код_арматуры"), c.After);
  }
  // A delete takes the object's row before the fitting's, as the saves do:
  // one under another user's hold of the object, who then writes the same
  // fitting, waits for that user and then deletes (no deadlock).
  for (const bool insulator : {false, true}) {
    SCOPED_TRACE(insulator ? "an insulator deleted" : "an armature deleted");
    Exec("DELETE FROM Арматура");
    Exec("DELETE FROM Изолятор");
    Exec("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (40, 11, 1)");
    Exec("INSERT INTO Изолятор (Код_объекта, Количество, Фаза) VALUES (40, 3, 'A')");
    ComPtr<TPowerInsulationPack> pack = MakeComObject<TPowerInsulationPack>();
    pack->SetOwnerID(40);
    pack->RefreshArmature(0);
    pack->RefreshInsulators();
    testing::THoldingSession other({card}, {insulator ? QStringLiteral("UPDATE Изолятор SET Количество = 7")
                                                      : QStringLiteral("UPDATE Арматура SET Количество = 7")});
    ASSERT_EQ(other.Held(), QString());
    try {
      if (insulator)
        pack->DeleteInsulator(0);
      else
        pack->DeleteArmature(0);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.Message().toStdString();
    }
    EXPECT_EQ(other.Finish(), QString());
    EXPECT_TRUE(other.Waited());
    EXPECT_EQ(Rows(insulator ? "SELECT count(*) FROM Изолятор" : "SELECT count(*) FROM Арматура"), "0");
  }
}

}  // namespace
}  // namespace tavex
