// The address text conversion window and its automatic matching on the test
// database, driven offscreen.

#include "ui/dictionaries/addresses/addresses_convert_form.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "controls/trees/tree_edit.h"
#include "db/types/type_library.h"
#include "ui/dictionaries/addresses/address_services.h"
#include "ui/dictionaries/dict_edit_form.h"
#include "objects/rows/test_support.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace {

// Fixture that puts a small, fixed set of localities and streets in the test database before each
// test. Tests add their own address rows through Address, load them into the conversion window,
// and compare either the window's items through Fields or the stored rows through SQL.
class AddressesConvertTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // This extra table refers to base addresses directly, without an extra part. It is created
    // once for the suite, and its rows are listed for clearing together with the regular tables.
    objtest::Exec("CREATE TABLE Адреса_проверки (Код serial PRIMARY KEY, AddressID integer)");
  }
  // Rows that hold an id are listed before the rows they point to: LegalEntities before Addresses,
  // Streets before Localities, and both before their type tables.
  std::vector<const char*> ClearedTables() const override {
    return {"Адреса_проверки", "LegalEntities", "Addresses", "AddressExtraParts", "AddressBaseParts", "Streets",
            "Localities", "StreetTypes", "LocalityTypes"};
  }
  void SetUp() override {
    TObjectsTest::SetUp();
    Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr, Level) VALUES (1, 'Район', 'р-н', 2), (2, 'Поселок', 'п', 4), "
         "(3, 'Село', 'с', 4)");
    // Two localities share the name and type "Заречный": 11 lies under district 10, while 13
    // belongs to another subject and has no parent. Matching below 10 therefore has exactly one
    // right answer, 11. Locality 12 is a second child of 10 for the cases that need a different
    // place.
    Exec("INSERT INTO Localities (LocalityID, SubjectCode, RegionCode, TownCode, SettlementCode, Name, TypeID, "
         "ParentLocalityID) VALUES (10, 50, 1, 0, 0, 'Истринский', 1, NULL), (11, 50, 1, 0, 2, 'Заречный', 2, 10), "
         "(12, 50, 1, 0, 3, 'Луговое', 3, 10), (13, 51, 1, 0, 2, 'Заречный', 2, NULL)");
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул')");
    // Street "Лесная" exists in both namesake localities (100 in 11, 102 in 13), so a wrong
    // locality would also show up as a wrong street id. Only street 100 starts with a synonym.
    Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID, Synonyms) VALUES (100, 11, 'Лесная', 1, 'Лесн'), "
         "(101, 12, 'Полевая', 1, NULL), (102, 13, 'Лесная', 1, NULL)");
  }
  // A base address with its note, and with a target row: in "LegalEntities"
  // (with an extra part) or in the base-only test table.
  static int Address(const QString& Note, bool Full, const QString& Entrance = QString()) {
    const int id = Scalar(QStringLiteral("INSERT INTO AddressBaseParts (Note) VALUES ('%1') RETURNING AddressID").arg(Note));
    if (Full) {
      // Flat is stored as NULL but Entrance as an empty string when the argument is omitted. The
      // saving test relies on that difference to see that neither value turns into the other.
      const int extra = Scalar(
          QStringLiteral("INSERT INTO AddressExtraParts (Entrance, Flat) VALUES ('%1', NULL) RETURNING ExtraPartID").arg(Entrance));
      Exec(QStringLiteral("INSERT INTO Addresses (AddressID, ExtraPartID) VALUES (%1, %2)").arg(id).arg(extra));
      Exec(QStringLiteral("INSERT INTO LegalEntities (IsIndividual, AddressID) VALUES (false, %1)").arg(id));
    } else {
      Exec(QStringLiteral("INSERT INTO Адреса_проверки (AddressID) VALUES (%1)").arg(id));
    }
    return id;
  }
  // Joins the parsed parts into one string so that a whole row is compared at once. An id of 0
  // stands for an unresolved locality or street. Entrance and Note are left out, so tests that
  // care about them check them separately.
  static QString Fields(const TGridItem& i) {
    return QStringList{QString::number(i.LocalityID), i.LocalityString, QString::number(i.StreetID), i.StreetStr,
                       i.EstateTypeStr, i.Estate, i.Fraction, i.Housing, i.Building, i.Flat, i.tmp}
        .join(u'|');
  }
  // A target names the referring table, its address field, the address table in parentheses and a
  // caption in braces. With AddressBaseParts in the parentheses only the base part is written;
  // with Addresses the extra part is handled too.
  const QString FBase = QStringLiteral("Адреса_проверки.AddressID(AddressBaseParts){Проверка}");
  const QString FFull = QStringLiteral("LegalEntities.AddressID(Addresses){Юр. или физлицо - Адрес}");
};

// Runs automatic matching over one row per case, plus one unmarked row that must stay as loaded.
TEST_F(AddressesConvertTest, AutomaticMatchingReadsLocalityStreetAndNumbers) {
  struct TCase {
    const char* Note;
    const char* Expected;
  };
  // Expected strings follow the order of Fields. The number cases differ in how a suffix is read:
  // "5/1" gives house 5 with fraction 1, "7-а" gives house 7А, and "7-12" gives house 7 with flat
  // 12. A street that isn't found leaves the ids at 0 and its name in the last field.
  const std::vector<TCase> cases = {
      {"пос. Заречный, ул. Лесная, д. 5/1, корп. 2, кв. 15", "11|Заречный п|100|Лесная ул|дом|5|1|2||15|успешно подобрана"},
      {"пос. Заречный, ул. Лесная, уч. 12", "11|Заречный п|100|Лесная ул|участок|12|||||успешно подобрана"},
      {"пос. Заречный, ул. Лесная, д. 7-а", "11|Заречный п|100|Лесная ул|дом|7А|||||успешно подобрана"},
      {"пос. Заречный, ул. Лесная, д. 7-12", "11|Заречный п|100|Лесная ул|дом|7||||12|успешно подобрана"},
      {"пос. Заречный, ул. Лесн, д. 3, КВ. 3, стр. 4", "11|Заречный п|100|Лесная ул|дом|3|||4|3|успешно подобрана"},
      {"с. Луговое, Полевая ул., д. 1", "12|Луговое с|101|Полевая ул|дом|1|||||успешно подобрана"},
      // No street type word: the text up to the first comma, found in the
      // default locality.
      {"Лесная, 8", "11|Заречный п|100|Лесная ул|дом|8|||||успешно подобрана"},
      // A locality outside the base's reach is not taken; nor its street.
      {"ул. Садовая, д. 2", "0||0||дом||||||Садовая"},
  };
  // Rows are compared by index further down, so the window has to list the addresses in the order
  // they are inserted here.
  for (const TCase& c : cases) Address(QString::fromUtf8(c.Note), false);
  // The text would match just as well as the others, so an unchanged row proves that only marked
  // rows are processed.
  const int untouched = Address(QStringLiteral("пос. Заречный, ул. Лесная, д. 9"), false);
  TAddressesConvertFrm form;
  form.Load(FBase, false);
  ASSERT_EQ(form.Items().size(), cases.size() + 1);
  // Loading has already marked row 0, so a Shift selection up to the last case marks rows 0 to 7
  // and leaves row 8, the untouched address, out.
  form.ItemsGridSelectCell(int(cases.size()) - 1, true);
  // Base 10 limits the search to its own localities, which rules out the namesake 13. Default 11
  // serves texts that name no locality, such as "Лесная, 8".
  ASSERT_TRUE(SelectTreeComboValue(form.BaseLocality(), 10));
  ASSERT_TRUE(SelectTreeComboValue(form.DefaultLocality(), 11));
  form.SetAutoButtonClick();
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Fields(form.Items()[i]), QString::fromUtf8(cases[i].Expected)) << cases[i].Note;
  EXPECT_EQ(form.Items().back().AddressID, untouched);
  // The estate type "дом" is there even in a row that matching did not touch, so it comes from
  // loading and is no sign of a match.
  EXPECT_EQ(Fields(form.Items().back()), "0||0||дом||||||");
  EXPECT_EQ(form.ItemsGrid()->item(0, TAddressesConvertFrm::colStreet)->text(), "Лесная ул");
}

TEST_F(AddressesConvertTest, ShiftMarksARangeAndSetFillsTheMarkedRows) {
  for (int i = 0; i < 6; ++i) Address(QStringLiteral("адрес %1").arg(i), false);
  // Row 3 starts out in another locality, so the later check shows that filling moves a row that
  // already had one.
  Exec("UPDATE AddressBaseParts SET LocalityID = 12 WHERE Note = 'адрес 3'");
  TAddressesConvertFrm form;
  form.Load(FBase, false);
  auto marked = [&] {
    QString m;
    for (const TGridItem& i : form.Items()) m += i.Selected ? u'x' : u'.';
    return m;
  };
  EXPECT_EQ(marked(), "x.....");  // the first row is marked on loading
  form.ItemsGridSelectCell(2, false);
  // A plain click sets the fixed end of the range and Shift extends from it: 2 and then Shift 5
  // marks 2 to 5. Below, 4 and then Shift 2 marks 2 to 4, so a range may also run upwards.
  form.ItemsGridSelectCell(5, true);
  EXPECT_EQ(marked(), "..xxxx");
  form.ItemsGridSelectCell(4, false);
  EXPECT_EQ(marked(), "....x.");
  form.ItemsGridSelectCell(2, true);
  EXPECT_EQ(marked(), "..xxx.");

  // Only the street box: every marked row moves to the editor's locality
  // and takes the street.
  ASSERT_TRUE(SelectTreeComboValue(form.GroupLocality(), 11));
  form.GroupCheck(TAddressesConvertFrm::colStreet)->setChecked(true);
  // Street 100 belongs to locality 11, so the locality has to be chosen before this street can be
  // selected.
  ASSERT_TRUE(SelectComboValue(form.GroupStreet(), 100));
  form.GroupCheck(TAddressesConvertFrm::colEstate)->setChecked(true);
  static_cast<QLineEdit*>(form.GroupEditor(TAddressesConvertFrm::colEstate))->setText("7");
  form.SetButtonClick();
  EXPECT_EQ(Fields(form.Items()[3]), "11|Заречный п|100|Лесная ул|дом|7|||||");
  // Row 1 lies outside the marked range 2 to 4 and must keep its loaded state.
  EXPECT_EQ(Fields(form.Items()[1]), "0||0||дом||||||");
  form.ClearButtonClick();
  EXPECT_FALSE(form.GroupCheck(TAddressesConvertFrm::colStreet)->isChecked());
  EXPECT_FALSE(form.GroupStreet()->isEnabled());
  EXPECT_EQ(static_cast<QLineEdit*>(form.GroupEditor(TAddressesConvertFrm::colEstate))->text(), "");
}

// Saves through both kinds of target and reads the tables back, comparing edited values, unedited
// ones and the number of extra parts.
TEST_F(AddressesConvertTest, SavingWritesOnlyRowsWithALocalityAndKeepsWhatWasNotEdited) {
  const int a = Address("первый", true, "3");
  const int b = Address("второй", true);
  const int c = Address("третий", false);
  {
    TAddressesConvertFrm form;
    form.Load(FFull, false);
    // The third address is referred to only by the base-only table, so this target lists two rows.
    ASSERT_EQ(form.Items().size(), 2u);
    EXPECT_EQ(form.Items()[0].Entrance, "3");
    // Locality and street need the shown text together with the id; plain text columns pass 0 as
    // the id.
    form.SetItemsValue(0, TAddressesConvertFrm::colLocality, "Заречный п", 11);
    form.SetItemsValue(0, TAddressesConvertFrm::colStreet, "Лесная ул", 100);
    form.SetItemsValue(0, TAddressesConvertFrm::colFlat, "15", 0);
    form.SetItemsValue(1, TAddressesConvertFrm::colNote, "изменён", 0);  // no locality: not written
    form.SaveButtonClick();
    EXPECT_EQ(form.result(), ui::mrOk);
  }
  // In the first row the entrance 3 was not edited and has to survive next to the new flat 15. The
  // second row still has its old note, an empty entrance and a NULL flat, since a row without a
  // locality is skipped.
  EXPECT_EQ(Rows(QStringLiteral("SELECT A.LocalityID, A.StreetID, A.Note, E.Entrance, E.Flat FROM AddressBaseParts A JOIN "
                                "Addresses D ON D.AddressID = A.AddressID JOIN AddressExtraParts E ON E.ExtraPartID = "
                                "D.ExtraPartID WHERE A.AddressID IN (%1, %2) ORDER BY A.AddressID")
                     .arg(a)
                     .arg(b)),
            "11,100,первый,3,15|N,N,второй,,N");
  const int extras = Scalar("SELECT count(*) FROM AddressExtraParts");
  {
    TAddressesConvertFrm form;
    // The third address has no locality yet, so it is still listed when only unconverted rows are
    // asked for.
    form.Load(FBase, true);
    ASSERT_EQ(form.Items().size(), 1u);
    form.SetItemsValue(0, TAddressesConvertFrm::colLocality, "Луговое с", 12);
    form.SetItemsValue(0, TAddressesConvertFrm::colFlat, "4", 0);
    form.SaveButtonClick();
  }
  EXPECT_EQ(Text(QStringLiteral("SELECT LocalityID FROM AddressBaseParts WHERE AddressID = %1").arg(c)), "12");
  EXPECT_EQ(Scalar("SELECT count(*) FROM AddressExtraParts"), extras);  // a base-only target writes no extra part
  // Cancel asks before closing.
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  TAddressesConvertFrm form;
  form.reject();
  EXPECT_EQ(answers.LastText(), "Выйти без сохранения результатов?");
}

TEST_F(AddressesConvertTest, AddingAStreetOrASynonym) {
  TAddressesConvertFrm form;
  form.Load(FBase, false);
  ASSERT_TRUE(SelectTreeComboValue(form.SynonymLocality(), 11));
  EXPECT_EQ(form.SynonymButton()->text(), "Добавить улицу");
  ASSERT_TRUE(SelectComboValue(form.SynonymStreetType(), 1));
  // The spaces and the small first letter are deliberate: the question shows the trimmed text, and
  // the duplicate check must still find "Лесная" regardless of case.
  form.SynonymText()->setText(" лесная ");
  {
    ui::ScriptedAnswers answers;
    // Two answers are needed, one for the confirmation and one for the message that refuses the
    // duplicate.
    answers.Answer(ui::mrYes).Answer(ui::mrOk);
    form.SynonymButtonClick();
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_EQ(answers.Questions()[0].Text, "Вы уверены, что хотите добавить улица \"лесная\" в населённый пункт \"Заречный п\"?");
    EXPECT_EQ(answers.LastText(), "В населенном пункте Заречный п уже существует улица \"Лесная ул\"(код 100)! Добавление отменено.");
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Streets WHERE LocalityID = 11"), 1);
  form.SynonymText()->setText("Новая");
  {
    ui::ScriptedAnswers answers;
    answers.Answer(ui::mrYes);
    form.SynonymButtonClick();
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM Streets WHERE LocalityID = 11 AND Name = 'Новая'"), 1);
  EXPECT_FALSE(form.SynonymButton()->isEnabled());

  // A synonym with a quote is stored once; the name itself and "%" change
  // nothing beyond themselves.
  ASSERT_TRUE(SelectComboValue(form.SynonymStreet(), 100));
  // QComboBox emits activated only for a choice made by the user, so the signal is raised by hand
  // after selecting in code.
  form.SynonymStreet()->activated(form.SynonymStreet()->currentIndex());
  EXPECT_EQ(form.SynonymButton()->text(), "Добавить синоним");
  EXPECT_FALSE(form.SynonymStreetType()->isEnabled());
  // Starting from "Лесн", the first "О'Хара" is appended, the repeated one and the street's own
  // name are skipped, and "50%" is appended, which gives "Лесн;О'Хара;50%".
  for (const char* s : {"О'Хара", "О'Хара", "Лесная", "50%"}) {
    form.SynonymText()->setText(QString::fromUtf8(s));
    form.SynonymButtonClick();
  }
  EXPECT_EQ(Text("SELECT Synonyms FROM Streets WHERE StreetID = 100"), "Лесн;О'Хара;50%");
}

// Opens the conversion from the dictionary editor's menu twice, first cancelled and then saved,
// and reads the address after each run.
TEST_F(AddressesConvertTest, TheEditorsAddressMenuConvertsInsideALevelThatLastsOnlyWhenSaved) {
  QTemporaryDir registry;
  const QByteArray oldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
  // Points the registry root at a temporary folder for this test; the previous value is put back
  // at the end.
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(registry.path()));
  InstallDictionaryAddressServices();
  const int a = Address("первый", true);
  {
    // The inner block destroys the editor before the address services are uninstalled.
    TDictEditForm form;
    ASSERT_TRUE(form.ChooseDictionary(form.GetNodeByType(pdStreetType)));
    EXPECT_TRUE(form.AddressButton()->isVisibleTo(&form));
    EXPECT_TRUE(form.OnlyUnconvertedCheck()->isVisibleTo(&form));
    const QList<QAction*> items = form.AddressMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), "Импорт из КЛАДР");
    ASSERT_TRUE(items[2]->menu());
    EXPECT_EQ(items[2]->menu()->actions().size(), 8);
    EXPECT_EQ(items[2]->menu()->actions()[1]->text(), "Юр. или физлицо - Адрес");

    // Builds the handler that plays the user in the modal window. Save is captured by value
    // because the returned lambda outlives this call.
    auto convert = [](bool Save) {
      return [Save](QDialog& d) {
        auto& f = dynamic_cast<TAddressesConvertFrm&>(d);
        EXPECT_EQ(f.Items().size(), 1u);
        // ASSERT macros can't be used in a lambda that returns a value, so an empty list is
        // guarded against here instead.
        if (!f.Items().empty()) f.SetItemsValue(0, TAddressesConvertFrm::colLocality, "Заречный п", 11);
        if (Save) f.SaveButtonClick();
        return Save ? int(ui::mrOk) : int(ui::mrCancel);
      };
    };
    {
      ui::ScriptedAnswers answers;
      // The cancelled run needs a second answer, because closing the window asks whether to drop
      // the changes.
      answers.AnswerDialog(convert(false)).Answer(ui::mrYes);
      form.AddressesConvertMenuClick(1);
      EXPECT_EQ(answers.LastText(), "Выйти без сохранения результатов?");
    }
    // The locality set in the cancelled window must not reach the database.
    EXPECT_EQ(Text(QStringLiteral("SELECT LocalityID FROM AddressBaseParts WHERE AddressID = %1").arg(a)), "<null>");
    {
      ui::ScriptedAnswers answers;
      answers.AnswerDialog(convert(true));
      form.AddressesConvertMenuClick(1);
    }
    EXPECT_EQ(Text(QStringLiteral("SELECT LocalityID FROM AddressBaseParts WHERE AddressID = %1").arg(a)), "11");
    form.reject();
  }
  UninstallDictionaryAddressServices();
  qputenv("TAVEX_REGISTRY_ROOT", oldRegistry);
}

}  // namespace
}  // namespace tavex
