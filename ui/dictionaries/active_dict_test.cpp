// The open dictionary model on the test database.
#include "ui/dictionaries/active_dict.h"

#include <gtest/gtest.h>

#include <QSet>
#include <algorithm>

#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "db/dictionaries/dict_info.h"
#include "db/types/type_library.h"
#include "objects/rows/test_support.h"
#include "testing/printers.h"
#include "ui/dictionaries/dict_tree.h"

namespace tavex {
namespace {

// Adds one table of known shape to the shared test database, so that the results of Fill can be
// compared exactly, and builds its metadata record by hand.
class ActiveDictTest : public objtest::TObjectsTest {
 protected:
  static void SetUpTestSuite() {
    TObjectsTest::SetUpTestSuite();
    // The columns cover the cases Fill tells apart: a key, a description, a hidden flag, a
    // required text, a lookup, a default, and one column for each further kind of value. There is
    // no version column.
    objtest::Exec(
        "CREATE TABLE Справочник_тестовый (Код_записи serial PRIMARY KEY, Описание varchar(100), HIDDEN boolean, "
        "Длина_пролета double precision, Примечание varchar(100) NOT NULL, Код_класса_напряжения integer, "
        "Число_фаз integer DEFAULT 3, Новое_поле text, Дата_ввода timestamp, Цена numeric(10,2), Чертеж bytea)");
    // The first row spells the table name in another case and must still match. The last belongs
    // to a table whose name is one letter longer and must not: its caption "Чужое" would show that
    // names are compared too loosely.
    objtest::Exec(
        "INSERT INTO Характеристики_полей (Имя_таблицы, Имя_поля, Обозначение, Единица_измерения, Описание, "
        "Descriptive) VALUES ('справочник_ТЕСТОВЫЙ', 'Длина_пролета', 'Длина', 'м', 'Длина пролета', true), "
        "('Справочник_тестовый', 'Описание', 'Наименование', NULL, NULL, false), "
        "('Справочник_тестовыйX', 'Примечание', 'Чужое', NULL, NULL, false)");
  }
  static TDictInfo TestInfo() {
    TDictInfo info;
    info.pdType = PowerDictionaryConstants(9999);
    info.DSName = QStringLiteral("Справочник_тестовый");
    info.KeyField = QStringLiteral("Код_записи");
    // Two description columns: "Описание" becomes the description, while "Примечание" must still
    // appear as an ordinary item.
    info.DescField = QStringLiteral("Описание;Примечание");
    return info;
  }
  static QStringList Captions(const TActiveDict& D) {
    QStringList r;
    for (int i = 0; i < D.Count(); ++i) r << D.GetDictItem(i).Descr;
    return r;
  }
};

TEST_F(ActiveDictTest, FillTakesCaptionsTypesAndLookupsFromTheCatalogue) {
  TActiveDict dict;
  const TDictInfo info = TestInfo();
  dict.Fill(&info);
  EXPECT_EQ(dict.TableName, "Справочник_тестовый");
  EXPECT_EQ(dict.KeyFieldName.toLower(), "код_записи");
  EXPECT_EQ(dict.DescrFieldName.toLower(), "описание");
  EXPECT_EQ(dict.DescrFieldDisplayValue, "Наименование");
  EXPECT_EQ(dict.HiddenFlagFieldName.toLower(), "hidden");
  // Catalogue order; no item for the key, the description or the flag.
  EXPECT_EQ(Captions(dict), (QStringList{"Длина, м [Длина пролета]", "Примечание", "Класс напряжения", "число фаз",
                                         "новое поле", "дата ввода", "цена", "чертеж"}));
  // The key, the description and the flag come before or around this column in the table but give
  // no items, so the length has index 0.
  const TActiveDictItem& length = dict.GetDictItem(0);
  EXPECT_EQ(length.SimpleDescr, "Длина пролета");
  EXPECT_EQ(length.DataType, ftFloat);
  EXPECT_TRUE(length.Descriptive);
  ASSERT_EQ(dict.Descriptives.size(), 2u);  // the length, and the voltage class of the "<any>" row
  // The upper-case name checks that lookups ignore case for Cyrillic letters too.
  const TActiveDictItem* note = dict.GetDictItemByName("ПРИМЕЧАНИЕ");
  ASSERT_TRUE(note);
  EXPECT_TRUE(note->FieldRequired);
  EXPECT_EQ(note->DataType, ftString);
  EXPECT_EQ(note->MaxLength, 100);
  const TActiveDictItem* voltage = dict.GetDictItemByName("Код_класса_напряжения");
  ASSERT_TRUE(voltage);
  // The fixture adds no characteristics for this column, so the lookup table comes from the
  // "<any>" row, and its key from the query for the primary key.
  EXPECT_EQ(voltage->SourceTable, "Справочник_классов_напряжения");
  EXPECT_EQ(voltage->SourceKeyField.toLower(), "код_класса_напряжения");
  EXPECT_EQ(dict.GetDictItemByName("Число_фаз")->Defaults, "3");
  EXPECT_EQ(dict.GetDictItemByName("Новое_поле")->DataType, ftMemo);
  EXPECT_EQ(dict.GetDictItemByName("Дата_ввода")->DataType, ftDateTime);
  EXPECT_EQ(dict.GetDictItemByName("Цена")->DataType, ftFloat);
  EXPECT_EQ(dict.GetDictItemByName("Чертеж")->DataType, ftBlob);
  EXPECT_EQ(dict.GetDictItemIDByName("нет_такого"), -1);
}

TEST_F(ActiveDictTest, AnOrganisationReadsItsLegalEntityRowAsPartOfTheRecord) {
  Clear({"Организация", "LegalEntities"});
  // Both rows carry the number 40, which is what the join in SetCurRecord matches on. AddressID
  // exists to prove that the second table's columns are read.
  Exec("INSERT INTO LegalEntities (LegalEntityID, IsIndividual, AddressID) VALUES (40, false, 7)");
  Exec("INSERT INTO Организация (Код_организации, Наименование, Реквизиты) VALUES (40, 'Свет', 'р/с 1')");
  TActiveDict dict;
  dict.Fill(&GetDictInfoByID(pdOrganization));
  EXPECT_TRUE(dict.GetDictItemByName("AddressID"));
  // The link columns are dropped from the items, while AddressID from the same table stays.
  EXPECT_FALSE(dict.GetDictItemByName("LegalEntityID"));
  EXPECT_FALSE(dict.GetDictItemByName("IsIndividual"));
  EXPECT_FALSE(dict.GetDictItemByName("LegalIntityID"));
  ASSERT_TRUE(dict.SetCurRecord(40));
  EXPECT_EQ(dict.DescrFieldValue, "Свет");
  EXPECT_EQ(dict.GetDictItemValue("AddressID").toInt(), 7);
  EXPECT_EQ(dict.GetDictItemValue("Реквизиты").toString(), "р/с 1");
  // The current key is not read again.
  Exec("UPDATE Организация SET Наименование = 'Тьма' WHERE Код_организации = 40");
  EXPECT_TRUE(dict.SetCurRecord(40));
  EXPECT_EQ(dict.DescrFieldValue, "Свет");
  // A failed read must also clear the previous record, hence the check that AddressID no longer
  // holds the 7 of organisation 40.
  EXPECT_FALSE(dict.SetCurRecord(41));
  EXPECT_TRUE(dict.GetDictItemByName("AddressID")->IsNull);
}

TEST_F(ActiveDictTest, TheEditorTreeNamesEachDictionaryOnceAndTheMetadataKnowsThemAll) {
  QSet<int> seen;
  // Problems are collected and not asserted one at a time, so a single run names all the entries
  // concerned.
  QStringList problems;
  QList<int> special, readOnly;
  for (const TDictTreeEntry& e : kDictTree) {
    if (seen.contains(e.Type)) problems << QStringLiteral("twice: %1").arg(e.Type);
    seen.insert(e.Type);
    const TDictInfo& info = GetDictInfoByID(e.Type);
    if (info.pdType != e.Type) problems << QStringLiteral("no metadata: %1 %2").arg(e.Type).arg(QString::fromUtf8(e.Caption));
    if (info.SpecialProcessing) special << e.Type;
    if (info.ReadOnly) readOnly << e.Type;
  }
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
  // Sorted because the entries are gathered in tree order, and the expected lists should not
  // depend on how the tree is arranged.
  std::sort(special.begin(), special.end());
  std::sort(readOnly.begin(), readOnly.end());
  // Both lists are pinned: a tree entry whose metadata gains or loses one of these flags has to be
  // changed here as well.
  EXPECT_EQ(special, (QList<int>{9, 10, 12, 20, 93, 102, 110, 124, 140}));
  EXPECT_EQ(readOnly, (QList<int>{38, 45, 46, 78, 80, 81, 103, 109, 151}));
  // The subgroup "Муфты" stands among the leaves of "Линии": one run of
  // rows with a leaf of "Линии" on either side, wherever rows are added.
  EXPECT_EQ(kDictTree.front().Type, pdLegalForm);
  auto group = [](const TDictTreeEntry& e) { return QString::fromUtf8(e.Group); };
  const auto first = std::find_if(kDictTree.begin(), kDictTree.end(),
                                  [&](const TDictTreeEntry& e) { return group(e) == "Линии/Муфты"; });
  // Must be an ASSERT: the element before first is read further down, which is valid only if first
  // is neither the beginning nor the end.
  ASSERT_TRUE(first != kDictTree.begin() && first != kDictTree.end());
  const auto after = std::find_if(first, kDictTree.end(),
                                  [&](const TDictTreeEntry& e) { return group(e) != "Линии/Муфты"; });
  ASSERT_TRUE(after != kDictTree.end());
  EXPECT_EQ(group(*(first - 1)), "Линии");
  EXPECT_EQ(group(*after), "Линии");
  // No later entry may belong to the subgroup, which together with the neighbours checked above
  // makes it a single unbroken run.
  EXPECT_TRUE(std::none_of(after, kDictTree.end(), [&](const TDictTreeEntry& e) { return group(e) == "Линии/Муфты"; }));
}

// Runs Fill over the whole tree, so a column type that DictColumnType doesn't know shows up here
// as table and column name.
TEST_F(ActiveDictTest, EveryDictionaryOfTheTreeOpensWithoutAColumnOfUnknownType) {
  QStringList unknown;
  for (const TDictTreeEntry& entry : kDictTree) {
    const TDictInfo& info = GetDictInfoByID(entry.Type);
    TActiveDict dict;
    dict.Fill(&info);
    // A table the database lacks opens with no error: its description
    // column is then not found.
    if (!info.DescField.isEmpty() && dict.DescrFieldName.isEmpty())
      unknown << info.DSName + QStringLiteral(" (no description column)");
    for (int i = 0; i < dict.Count(); ++i)
      if (dict.GetDictItem(i).DataType == ftUnknown)
        unknown << info.DSName + QLatin1Char('.') + dict.GetDictItem(i).FieldName;
    // Tables with a key of two columns are edited on their own pages.
    if (dict.KeyFieldName.isEmpty() && !info.KeyField.contains(u',') && !info.KeyField.contains(u';'))
      unknown << info.DSName + QStringLiteral(" (no key)");
  }
  EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'\n').toStdString();
}

TEST_F(ActiveDictTest, FiltersSurviveSaveAndFillAndUnknownColumnsAreIgnored) {
  // A reference to the shared metadata record and not a copy, so what SaveDictInfo writes can be
  // read through info.
  TDictInfo& info = *FindDictInfo(pdRoofType);
  info.DescriptionFilter = QString();
  TActiveDict dict;
  dict.Fill(&info);
  dict.DescrFieldFilterString = "шиф";
  dict.SaveDictInfo();
  EXPECT_EQ(info.DescriptionFilter, dict.DescrFieldName + ":шиф");
  // Adds a line for an unknown column, a line with no colon and an empty end; Fill has to skip all
  // three and keep the valid filter in front of them.
  info.DescriptionFilter += "\nнет_такого:x\nбез двоеточия\n";
  TActiveDict again;
  again.Fill(&info);
  EXPECT_EQ(again.DescrFieldFilterString, "шиф");

  TDictInfo test = TestInfo();
  // Three rules in one text: names match in any case, only the first colon separates, and of two
  // lines for one column the later counts, so the empty filter gives way to "12,5".
  test.DescriptionFilter = "ОПИСАНИЕ:a:b\nДлина_пролета:\nдлина_пролета:12,5";
  TActiveDict withItems;
  withItems.Fill(&test);
  EXPECT_EQ(withItems.DescrFieldFilterString, "a:b");
  EXPECT_EQ(withItems.GetDictItemByName("Длина_пролета")->FilterString, "12,5");
  // Writing the filters back uses the column names from the catalogue, not the spelling of the
  // text that was parsed, and puts the description first.
  EXPECT_EQ(withItems.DescriptionFilterText(), withItems.DescrFieldName + ":a:b\n" +
                                                   withItems.GetDictItem(0).FieldName + ":12,5");
}

TEST_F(ActiveDictTest, TheFilterRowsCarryTheDescriptionAndEachDescriptiveColumn) {
  TActiveDict dict;
  TDictInfo info = TestInfo();
  info.DescriptionFilter = "описание:шиф";
  dict.Fill(&info);
  TProperties rows(nullptr);
  dict.GetFilterProperties(rows);
  // Three rows are the description and the two descriptive columns, the length and the voltage
  // class.
  ASSERT_EQ(rows.Count(), 3);
  EXPECT_EQ(rows[0]->Name(), "Наименование");
  EXPECT_EQ(rows[0]->AsString(), "шиф");
  EXPECT_EQ(rows[0]->Id2(), -1);
  EXPECT_EQ(rows[1]->Name(), "Длина пролета");
  EXPECT_EQ(rows[2]->Id2(), 1);
  static_cast<TPropertyText*>(rows[1])->SetText("12");
  // Row 1 has Id2 0, one less than its place in the list because the description comes first, so
  // the text must reach Descriptives[0].
  dict.SetProperty(rows[1]);
  static_cast<TPropertyText*>(rows[0])->SetText("");
  // An empty text is a valid change: it removes the filter "шиф" that Fill had read.
  dict.SetProperty(rows[0]);
  EXPECT_EQ(dict.DescrFieldFilterString, "");
  EXPECT_EQ(dict.Descriptives[0]->FilterString, "12");
}

}  // namespace
}  // namespace tavex
