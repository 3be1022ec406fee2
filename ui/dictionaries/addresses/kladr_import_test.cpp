// The classifier import on the test database, with classifier files written
// by python3-dbf in CP866.

#include "ui/dictionaries/addresses/kladr_import.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "framework/files/dbase/test_support_dbf.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "ui/dictionaries/addresses/add_kladr_info_form.h"

namespace tavex {
namespace {

using Rows3 = QList<QStringList>;

// Gives each test its own temporary folder with a small classifier and empty address tables. The
// helpers rewrite the street file, snapshot the folder and drive the selection window.
class KladrImportTest : public objtest::TObjectsTest {
 protected:
  // The list runs from referring tables to the ones they refer to: streets name localities and
  // types, localities name types.
  std::vector<const char*> ClearedTables() const override {
    return {"Streets", "Localities", "StreetTypes", "LocalityTypes"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    TAVEX_REQUIRE_PYTHON_DBF();
    Write(QStringLiteral("SOCRBASE.DBF"), QStringLiteral("LEVEL C(5); SCNAME C(10); SOCRNAME C(29); KOD_T_ST C(3)"),
          {{"1", "обл", "Область", "101"}, {"2", "р-н", "Район", "201"}, {"3", "г", "Город", "301"},
           {"4", "п", "Поселок", "401"}, {"5", "ул", "Улица", "501"}, {"5", "пер", "Переулок", "502"}});
    // The last row ends in 51 and must not appear in the tree. "Дальний" has region 000, so it
    // lies directly in the subject and is reached through "<не указано>".
    Write(QStringLiteral("KLADR.DBF"), QStringLiteral("NAME C(40); SOCR C(10); CODE C(13)"),
          {{"Московская", "обл", "5000000000000"}, {"Истринский", "р-н", "5001000000000"},
           {"Истра", "г", "5001000100000"}, {"Заречный", "п", "5001000100200"}, {"Дальний", "г", "5000000200000"},
           {"Старый", "п", "5001000100251"}});
    // Two rows must stay out when the settlement alone is marked: "Старая" ends in 51, and
    // "Истринская" belongs to the town, whose own settlement part is 000.
    WriteStreets({{"Лесная", "ул", "50010001002000100"}, {"Садовый", "пер", "50010001002000200"},
                  {"Старая", "ул", "50010001002000351"}, {"Истринская", "ул", "50010001000000100"}});
  }
  // A failed ASSERT_TRUE leaves this helper, not the test that called it.
  void Write(const QString& Name, const QString& Fields, const Rows3& Rows) {
    const auto r = testing::WriteDbfWithPython(FDir.filePath(Name), Fields, Rows);
    ASSERT_TRUE(r.Ok()) << r.Failure();
  }
  // Replaces the street file from SetUp, which lets a test change the streets between two imports.
  void WriteStreets(const Rows3& Rows) {
    QFile::remove(FDir.filePath(QStringLiteral("STREET.DBF")));
    Write(QStringLiteral("STREET.DBF"), QStringLiteral("NAME C(40); SOCR C(10); CODE C(17)"), Rows);
  }
  // Names and contents are joined in name order, so comparing two snapshots reveals a changed,
  // added or removed file.
  QByteArray Files() const {
    QByteArray all;
    for (const QString& f : QDir(FDir.path()).entryList(QDir::Files, QDir::Name)) {
      QFile file(FDir.filePath(f));
      file.open(QIODevice::ReadOnly);
      all += f.toUtf8() + file.readAll();
    }
    return all;
  }
  // On a miss the failure is recorded and Parent is returned instead of null, so the calling test
  // can go on without a null dereference.
  static QTreeWidgetItem* Child(QTreeWidgetItem* Parent, const QString& Text) {
    for (int i = 0; i < Parent->childCount(); ++i)
      if (Parent->child(i)->text(0) == Text) return Parent->child(i);
    ADD_FAILURE() << "no node " << Text.toStdString() << " under " << Parent->text(0).toStdString();
    return Parent;
  }
  static QStringList Texts(QTreeWidgetItem* Parent) {
    QStringList t;
    for (int i = 0; i < Parent->childCount(); ++i) t << Parent->child(i)->text(0);
    return t;
  }
  // Opens the window, marks the settlement "Заречный п" and imports.
  void ImportSettlement() {
    const TKladrClassifier c(FDir.path());
    ImportKladrKinds(c);
    TAddKLADRInfoFrm form(c);
    QTreeWidget* tree = form.LocalitiesTreeView();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* subject = tree->topLevelItem(0);
    EXPECT_EQ(subject->text(0), QStringLiteral("Московская обл"));
    EXPECT_EQ(Texts(subject), QStringList{"-"});  // a placeholder until opened
    // Expanding replaces the placeholder with the real children; the lookups below depend on it.
    subject->setExpanded(true);
    EXPECT_EQ(Texts(subject), (QStringList{"<не указано>", "Истринский р-н"}));
    QTreeWidgetItem* unspecified = Child(subject, QStringLiteral("<не указано>"));
    unspecified->setExpanded(true);
    // The unspecified node stands in for a region, so its own children start with another "<не
    // указано>", followed by the town lying directly in the subject.
    EXPECT_EQ(Texts(unspecified), (QStringList{"<не указано>", "Дальний г"}));
    QTreeWidgetItem* region = Child(subject, QStringLiteral("Истринский р-н"));
    region->setExpanded(true);
    QTreeWidgetItem* town = Child(region, QStringLiteral("Истра г"));
    town->setExpanded(true);
    EXPECT_EQ(Texts(town), QStringList{"Заречный п"});  // actuality 51 is not shown
    // Nothing above the settlement is marked: the window itself has to add the subject, region and
    // town to the import.
    form.SetMarked(Child(town, QStringLiteral("Заречный п")), true);
    form.AddButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  QTemporaryDir FDir;
};

TEST_F(KladrImportTest, AMarkedSettlementBringsItsAncestorsAndItsCurrentStreets) {
  // Without write permission an ordinary user's attempt to open the file for writing would fail,
  // so the import has to manage with reading.
  QFile::setPermissions(FDir.filePath(QStringLiteral("STREET.DBF")), QFile::ReadOwner | QFile::ReadGroup);
  const QByteArray before = Files();
  ImportSettlement();
  EXPECT_EQ(Rows("SELECT TypeID, Abbr, Name, Level FROM LocalityTypes ORDER BY TypeID"),
            "101,обл,Область,1|201,р-н,Район,2|301,г,Город,3|401,п,Поселок,4");
  EXPECT_EQ(Rows("SELECT TypeID, Abbr, Level FROM StreetTypes ORDER BY TypeID"), "501,ул,5|502,пер,5");
  // The join shows each parent by name; the N in the first row is the subject's null parent.
  EXPECT_EQ(Rows("SELECT L.SubjectCode, L.RegionCode, L.TownCode, L.SettlementCode, L.Name, L.TypeID, P.Name "
                 "FROM Localities L LEFT JOIN Localities P ON P.LocalityID = L.ParentLocalityID ORDER BY L.LocalityID"),
            "50,0,0,0,Московская,101,N|50,10,0,0,Истринский,201,Московская|50,10,1,0,Истра,301,Истринский|"
            "50,10,1,2,Заречный,401,Истра");
  EXPECT_EQ(Rows("SELECT L.Name, S.StreetCode, S.Name, S.TypeID FROM Streets S JOIN Localities L ON L.LocalityID = "
                 "S.LocalityID ORDER BY S.StreetCode"),
            "Заречный,1,Лесная,501|Заречный,2,Садовый,502");
  EXPECT_EQ(Files(), before);  // the classifier files are read, never written
  // New types still get keys after the ones the classifier gave.
  EXPECT_GT(Scalar("INSERT INTO StreetTypes (Name) VALUES ('x') RETURNING TypeID"), 502);
}

// The four streets of the new file cover the cases: codes 1 and 2 come from the first import, code
// 3 is added by hand, and code 4 can be matched by name alone.
TEST_F(KladrImportTest, ASecondImportUpdatesInPlaceAndAsksPerStreetUntilYesToAll) {
  ImportSettlement();
  const QString keys = Rows("SELECT LocalityID, ParentLocalityID FROM Localities ORDER BY LocalityID");
  Exec("UPDATE Localities SET Name = 'Прежний' WHERE SettlementCode = 2");
  Exec("UPDATE Streets SET Name = 'Прежняя'");
  Exec("INSERT INTO Streets (LocalityID, StreetCode, Name, TypeID) SELECT LocalityID, 3, 'Прежняя-3', 501 FROM Localities "
       "WHERE SettlementCode = 2");
  // Has no code and differs from the classifier's "Полевая" in case, so it has to be found through
  // the lowered name and the type.
  Exec("INSERT INTO Streets (LocalityID, Name, TypeID) SELECT LocalityID, 'полевая', 501 FROM Localities WHERE SettlementCode = 2");
  WriteStreets({{"Лесная-1", "ул", "50010001002000100"}, {"Садовый-1", "пер", "50010001002000200"},
                {"Новая", "ул", "50010001002000300"}, {"Полевая", "ул", "50010001002000400"}});
  ui::ScriptedAnswers answers;
  // No answers code 1 and "Да для всех" answers code 2, which also settles code 3 silently. The
  // last Yes goes to the name match, whose "for all" flag is separate. Four streets thus raise
  // three questions.
  answers.Answer(ui::mrNo).Answer(ui::mrYesToAll).Answer(ui::mrYes);
  ImportSettlement();
  // Unchanged keys prove that the localities were updated in place and not added again.
  EXPECT_EQ(Rows("SELECT LocalityID, ParentLocalityID FROM Localities ORDER BY LocalityID"), keys);
  EXPECT_EQ(Text("SELECT Name FROM Localities WHERE SettlementCode = 2"), "Заречный");
  ASSERT_EQ(answers.Questions().size(), 3);
  EXPECT_TRUE(answers.Questions()[0].Text.startsWith("Элемент с кодом 0001 (50010001002000100 по КЛАДР) для п Заречный уже "
                                                     "существует в базе."));
  EXPECT_TRUE(answers.Questions()[2].Text.startsWith("В базе для п Заречный найден элемент с наименованием \"Полевая\""));
  // No for the first, "Да для всех" for the second and every one after it.
  EXPECT_EQ(Rows("SELECT StreetCode, Name FROM Streets ORDER BY StreetCode"), "1,Прежняя|2,Садовый-1|3,Новая|4,полевая");
}

TEST_F(KladrImportTest, ADamagedClassifierIsRefusedBeforeAnythingIsWritten) {
  // What labels a failure, Damage spoils the folder, and Message is a part of the expected text,
  // compared with contains.
  struct TCase {
    const char* What;
    std::function<void()> Damage;
    const char* Message;
  };
  const QString street = FDir.filePath(QStringLiteral("STREET.DBF"));
  const std::vector<TCase> cases = {
      {"missing STREET.DBF", [&] { QFile::remove(street); }, "Не все необходимые файлы базы КЛАДР найдены по указанному пути ("},
      {"street code of 16 digits", [&] { WriteStreets({{"Лесная", "ул", "5001000100200010"}}); }, "код \"5001000100200010\" не состоит из 17 цифр"},
      {"no CODE column",
       [&] {
         QFile::remove(street);
         Write(QStringLiteral("STREET.DBF"), QStringLiteral("NAME C(40); SOCR C(10)"), {{"Лесная", "ул"}});
       },
       "В таблице STREET.DBF нет поля CODE"},
      {"record count beyond the file",
       [&] {
         QFile f(street);
         f.open(QIODevice::ReadWrite);
         // The record count of a dBase header starts at byte 4, low byte first, so the four bytes
         // written next claim 16 records while the file holds one.
         f.seek(4);
         f.write("\x10\x00\x00\x00", 4);
       },
       "Число записей DBF-файла (16) больше, чем содержит файл"},
  };
  for (const TCase& c : cases) {
    // Restores a good street file before each case, so that one damage does not carry over into
    // the next.
    WriteStreets({{"Лесная", "ул", "50010001002000100"}});
    c.Damage();
    try {
      TAddKLADRInfoFrm::Show(FDir.path());
      ADD_FAILURE() << c.What << " was imported";
    } catch (const Exception& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.Message))) << c.What << ": " << e.what();
    }
    // ImportKladrKinds fills this table first, so a count of 0 shows that writing had not begun.
    EXPECT_EQ(Scalar("SELECT count(*) FROM LocalityTypes"), 0) << c.What;
  }
  try {
    TAddKLADRInfoFrm::Show(FDir.filePath(QStringLiteral("нет")));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Указанный путь к КЛАДР (") + FDir.filePath(QStringLiteral("нет")) + ") не существует");
  }
}

}  // namespace
}  // namespace tavex
