// The program's own writers of an object's items (its documents, its
// couplings, its works, defects and measures), run while a card of the
// object is open in the same program: the version the server raises for
// them is the user's own edit, so the card's save afterwards is not refused
// as another user's change. Another session's write of the same rows still
// refuses it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "db/module/test_support.h"
#include "db/transactions/transaction_level.h"
#include "objects/fittings/power_fittings.h"
#include "objects/model/power_object.h"
#include "objects/model/test_support.h"
#include "objects/rows/rows.h"
#include "objects/works/power_work.h"
#include "testing/other_session.h"

namespace tavex {
namespace {

class OwnItemWritersTest : public objtest::TKindsTest<objtest::TKindInfoSystem> {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Класс_работы, Код_типа_объекта) VALUES "
         "(1, 'Осмотр', 3, 31)");
    Exec("INSERT INTO Справочник_типов_измерений (Код_типа_измерения, Описание) VALUES (5, 'Сопротивление')");
    Exec("INSERT INTO Справочник_типов_неисправностей (Код_типа_неисправности, Описание, Единица_измерения) "
         "VALUES (1, 'Трещина', 'мм')");
  }
  std::vector<const char*> ClearedTables() const override {
    return {"Арматура", "Работа", "Архив_изменений", "Неисправность", "Измерение", "Значения_измерений", "Документы_объекта",
            "Связи", "Объект"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Dir.isValid());
    Info = MakeComObject<objtest::TKindInfoSystem>();
    X = ObjectRow(potSupport, 0, QStringLiteral("Опора 1"));
    Y = ObjectRow(potSupport, 0, QStringLiteral("Опора 2"));
  }
  QString File() {
    const QString path = Dir.filePath(QStringLiteral("схема.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("схема");
    return path;
  }
  // The card of X (and of Y) read, Writer run on Object (a copy of X as the
  // catalogue's command or the card's own menu has it), then the cards
  // saved with a rename: the name each save wrote, or the refusal's words.
  QString SaveCardsAround(const std::function<void(IPowerObject& Object)>& Writer, bool CardIsObject = false) {
    ComPtr<IPowerObject> card = Info->ObjectByID(X);
    ComPtr<IPowerObject> other = Info->ObjectByID(Y);
    ComPtr<IPowerObject> object = CardIsObject ? card : Info->ObjectByID(X);
    Writer(*object);
    QString result;
    for (const ComPtr<IPowerObject>& c : {card, other}) {
      c->SetName(c->Name() + QStringLiteral(" (карточка)"));
      try {
        c->Post();
        result += Text(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(c->Id()));
      } catch (const EPowerObjectChanged& e) {
        result += QStringLiteral("refused: ") + e.Message();
      }
      result += u'|';
    }
    return result;
  }

  QTemporaryDir Dir;
  int X = 0, Y = 0;
};

TEST_F(OwnItemWritersTest, TheProgramsOwnItemWritesLeaveItsOpenCardsSaveable) {
  dbtest::AddDictionaryRows("Спр_типов_значений_измерений", {1});
  const QString saved = QStringLiteral("Опора 1 (карточка)|Опора 2 (карточка)|");
  struct TCase {
    const char* Name;
    std::function<void(IPowerObject&)> Writer;
    bool CardIsObject;
  };
  const TCase cases[] = {
      {"a document added from the card's menu",
       [&](IPowerObject& o) {
         ComPtr<IPowerDocument> doc = o.Documents()->AddDocument();
         ASSERT_TRUE(doc->LoadFromFile(File()));
         doc->Post();
       },
       true},
      {"a document deleted",
       [&](IPowerObject& o) {
         o.Documents()->DeleteDocument(Scalar("SELECT max(Код_документа) FROM Документы_объекта"));
       },
       true},
      {"a coupling added from the card", [&](IPowerObject& o) { o.AddElectricCoupl(Y); }, true},
      {"a coupling deleted",
       [&](IPowerObject& o) { o.DeleteElectricCoupl(Y); },
       false},
      {"a work saved",
       [&](IPowerObject& o) {
         ComPtr<IPowerWork> work = o.AddWork();
         work->SetWorkTypeID(1);
         work->Post();
       },
       false},
      {"a defect saved",
       [&](IPowerObject& o) {
         ComPtr<IPowerDefect> defect = o.AddDefect();
         defect->SetDefectTypeID(1);
         defect->Post();
       },
       false},
      {"a measure saved",
       [&](IPowerObject& o) {
         ComPtr<IPowerMeasure> measure = o.AddMeasure();
         measure->SetMeasureTypeID(5);
         measure->Post();
       },
       false},
      {"a defect deleted",
       [&](IPowerObject& o) {
         o.RefreshDefects();
         ASSERT_TRUE(o.DeleteDefect(Scalar("SELECT max(Код_неисправности) FROM Неисправность")));
       },
       false},
  };
  // The names back, written by the test's own session before the cards are
  // read: no one's change in between.
  const auto names = [&] {
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора ' || CASE WHEN Код_объекта = %1 THEN 1 ELSE 2 END "
                        "WHERE Код_объекта IN (%1, %2)")
             .arg(X)
             .arg(Y));
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    names();
    EXPECT_EQ(SaveCardsAround(c.Writer, c.CardIsObject), saved);
  }
  // Another session's document in between still refuses the card.
  names();
  const QString other = SaveCardsAround([&](IPowerObject&) {
    Exec(QStringLiteral("INSERT INTO Документы_объекта (Код_объекта, Наименование, Документ) VALUES (%1, 'чужой', 'x')")
             .arg(X));
  });
  EXPECT_TRUE(other.startsWith(QStringLiteral("refused: "))) << other.toStdString();
  EXPECT_TRUE(other.endsWith(QStringLiteral("|Опора 2 (карточка)|"))) << other.toStdString();
}

// An item's save inside a level of a longer transaction raises the object's
// version; the level rolled back undoes the raise and frees the object's
// row. The raise is then no longer the program's own: another user's
// rename after it still refuses the card, and a raise later in the same
// transaction is the one that counts for a card read in between.
TEST_F(OwnItemWritersTest, AnItemSaveUndoneWithItsLevelIsNoLongerTheProgramsOwnRaise) {
  ComPtr<IPowerObject> card = Info->ObjectByID(X);
  ComPtr<IPowerObject> object = Info->ObjectByID(X);
  const auto work = [&] {
    ComPtr<IPowerWork> w = object->AddWork();
    w->SetWorkTypeID(1);
    w->Post();
  };
  {
    TTransactionLevel outer(ObjectsTransactions());
    {
      TTransactionLevel inner(ObjectsTransactions());
      work();
      inner.Rollback();
    }
    outer.Commit();
  }
  EXPECT_EQ(Text("SELECT count(*) FROM Работа"), "0");
  Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора 1 (чужая)' WHERE Код_объекта = %1").arg(X));
  card->SetName(QStringLiteral("Опора 1 (карточка)"));
  EXPECT_THROW(card->Post(), EPowerObjectChanged);
  EXPECT_EQ(Text(QStringLiteral("SELECT Наименование FROM Объект WHERE Код_объекта = %1").arg(X)), "Опора 1 (чужая)");

  // The same transaction raises again after another user's change: the
  // card read after that change stays saveable.
  ComPtr<IPowerObject> late;
  {
    TTransactionLevel outer(ObjectsTransactions());
    {
      TTransactionLevel inner(ObjectsTransactions());
      work();
      inner.Rollback();
    }
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора 1 (ещё чужая)' WHERE Код_объекта = %1").arg(X));
    late = Info->ObjectByID(X);
    work();
    outer.Commit();
  }
  EXPECT_EQ(Text("SELECT count(*) FROM Работа"), "1");
  late->SetName(QStringLiteral("Опора 1 (поздняя карточка)"));
  try {
    late->Post();
  } catch (const EPowerObjectChanged& e) {
    ADD_FAILURE() << "the program's own work refused its card: " << e.what();
  }
}

// The object's fittings saved, changed and deleted from its card: the
// program's own edits, so the card stays saveable; another session's
// fitting in between still refuses it.
TEST_F(OwnItemWritersTest, TheProgramsOwnFittingWritesLeaveItsOpenCardSaveable) {
  Exec("INSERT INTO Справочник_типов_арматуры (Код_типа_арматуры, Описание) VALUES (11, 'Зажим') "
       "ON CONFLICT DO NOTHING");
  const auto pack = [&] {
    ComPtr<TPowerInsulationPack> p = MakeComObject<TPowerInsulationPack>();
    p->SetOwnerID(X);
    p->RefreshArmature(0);
    return p;
  };
  const QString saved = QStringLiteral("Опора 1 (карточка)|Опора 2 (карточка)|");
  const std::pair<const char*, std::function<void(IPowerObject&)>> cases[] = {
      {"an armature added",
       [&](IPowerObject&) {
         ComPtr<IPowerArmature> a = pack()->AddArmature();
         a->SetArmatureTypeID(11);
         a->SetQuantity(2);
         a->Post();
       }},
      {"an armature changed",
       [&](IPowerObject&) {
         ComPtr<IPowerArmature> a = pack()->Armatures(0);
         a->SetQuantity(a->Quantity() + 1);
         a->Post();
       }},
      {"an armature deleted", [&](IPowerObject&) { pack()->DeleteArmature(0); }},
  };
  for (const auto& [name, writer] : cases) {
    SCOPED_TRACE(name);
    Exec(QStringLiteral("UPDATE Объект SET Наименование = 'Опора ' || CASE WHEN Код_объекта = %1 THEN 1 ELSE 2 END "
                        "WHERE Код_объекта IN (%1, %2)")
             .arg(X)
             .arg(Y));
    EXPECT_EQ(SaveCardsAround(writer), saved);
    EXPECT_EQ(Text("SELECT count(*) FROM Арматура"), name == cases[2].first ? "0" : "1");
  }
  const QString other = SaveCardsAround([&](IPowerObject&) {
    Exec(QStringLiteral("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество) VALUES (%1, 11, 1)").arg(X));
  });
  EXPECT_TRUE(other.startsWith(QStringLiteral("refused: "))) << other.toStdString();
  // A fitting's save that waited for another user's card save of the object
  // raises after it: the other user's change still refuses the open card.
  const QString held = SaveCardsAround([&](IPowerObject&) {
    testing::THoldingSession card(
        {QStringLiteral("UPDATE Объект SET Примечание = 'чужое' WHERE Код_объекта = %1").arg(X)}, {});
    ASSERT_EQ(card.Held(), QString());
    ComPtr<IPowerArmature> a = pack()->AddArmature();
    a->SetArmatureTypeID(11);
    a->Post();
    EXPECT_EQ(card.Finish(), QString());
    EXPECT_TRUE(card.Waited());
  });
  EXPECT_TRUE(held.startsWith(QStringLiteral("refused: "))) << held.toStdString();
}

}  // namespace
}  // namespace tavex
