// The dictionary-bound fields against the test database, with the widgets
// made under the offscreen platform.
#include "plugin/dictionaries/combos/dict_combos.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidgetItemIterator>

#include "controls/edits/text_edits.h"
#include "controls/trees/ex_tree_view.h"
#include "controls/trees/tree_edit.h"
#include "controls/trees/tree_selectors.h"
#include "core/widgets/combo_edit.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/dictionaries/dict_rows.h"
#include "db/module/test_support.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "plugin/core/power_services.h"
#include "platform/data/connection.h"
#include "testing/cpu_time.h"
#include "testing/pg_fixture.h"
#include "testing/schema_database.h"
#include "plugin/core/test_support_services.h"

namespace tavex {
namespace {

// Fixture for tests that share one database: each test starts connected, with nine tables emptied
// and three roof types (keys 1 to 3) stored, and may change global state that TearDown puts back.
class DictCombosTest : public ::testing::Test {
 protected:
  // Runs once, before any SetUp, because SetUp connects to the suite's database by name; the
  // returned handle itself is not needed.
  static void SetUpTestSuite() {
    QSqlDatabase db = testing::SchemaDatabase();
  }
  void SetUp() override {
    FOldRegistry = qgetenv("TAVEX_REGISTRY_ROOT");
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.path()));
    FModule.SetHost(&DictInfoHost());
    // The connection string has to be in place before TryConnectDatabase; if that assertion fails,
    // gtest skips the test body but still runs TearDown.
    FModule.ADOConnection()->SetConnectionString(dbtest::ConnectionString(testing::SuiteDatabaseName()));
    ASSERT_TRUE(TryConnectDatabase());
    // TearDown clears this list, so the count also shows that connecting fills it again for each
    // test.
    ASSERT_EQ(DictInfoList().size(), 166u);
    // Rows outlive a test, so they are removed here. Rows that name others by key go before the
    // rows they name: streets before localities, localities before their types.
    for (const char* t : {"Справочник_типов_кровель", "Справочник_видов_работ", "Справочник_типов_окон",
                          "Тип_УРЗА_тип_реле", "Справочник_типов_реле", "Streets", "Localities", "LocalityTypes",
                          "StreetTypes"})
      Exec(QStringLiteral("DELETE FROM %1").arg(QString::fromUtf8(t)));
    Exec("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES "
         "(1, 'Шифер'), (2, 'Черепица'), (3, 'Металл')");
  }
  void TearDown() override {
    // The handler a test installs captures that test's locals by reference, and those no longer
    // exist here.
    Dictionaries->OnEditDictionary = nullptr;
    DictInfoList().clear();
    // The server type is shared by the whole process, so it is put back for whatever runs next.
    SetServerType(kMSSQLServer);
    qputenv("TAVEX_REGISTRY_ROOT", FOldRegistry);
  }
  static void Exec(const QString& sql) {
    QSqlQuery q(testing::Database());
    // A fatal assertion returns from Exec only; the calling test goes on after a failed statement,
    // with the failure recorded.
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }
  static QStringList Items(const QComboBox& c) {
    QStringList r;
    // Gives "text=key", for example "Металл=3". An item without item data also reads as key 0.
    for (int i = 0; i < c.count(); ++i) r << c.itemText(i) + "=" + QString::number(c.itemData(i).toInt());
    return r;
  }
  // The tree as indented lines "text[key]".
  static std::string Dump(QTreeWidget* tree) {
    QStringList r;
    // The iterator visits a parent before its children, so the order and two spaces per level are
    // enough to show the shape. A node without a key gets no brackets, which tells a group from a
    // value.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
      const QVariant data = (*it)->data(0, kNodeDataRole);
      r << QString(depth * 2, ' ') + (*it)->text(0) + (data.isValid() ? "[" + data.toString() + "]" : QString());
    }
    return r.join('|').toStdString();
  }

  QTemporaryDir FDir;
  QByteArray FOldRegistry;
  TDBWorkModule FModule;

 protected:
  // The dictionaries' windows, answered by the tests.
  testing::TScopedDictionaryWindows Dictionaries;
};

TEST_F(DictCombosTest, ComboReadsNoneUntilPickedAndSelectsStoredKeys) {
  TComboEdit combo;
  QSignalSpy changes(&combo, &QComboBox::activated);
  // A non-editable QComboBox moves its index by itself when the first item is added, so this spy
  // catches a fill that lets that signal out.
  QSignalSpy moves(&combo, &QComboBox::currentIndexChanged);
  // The filter leaves out the tiles; no order, so the combo sorts.
  FillComboByDict(&combo, pdRoofType, "Код_типа_кровли <> 2");
  EXPECT_EQ(moves.count(), 0) << "filling tells no one";
  EXPECT_EQ(FieldTag(&combo), pdRoofType);
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "Металл=3", "Шифер=1"}));
  // Key 0 is read both when nothing is selected and when the none item is; the index of -1 and
  // None() below tell the two apart.
  EXPECT_EQ(GetComboValueID(&combo), 0);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_TRUE(combo.None());
  EXPECT_EQ(changes.count(), 0) << "filling is not a change";

  // The none item is now really selected: the key still reads 0, but the text shows and one change
  // is sent.
  EXPECT_TRUE(SelectComboValue(&combo, 0));
  EXPECT_EQ(combo.currentText(), "<не задано>");
  EXPECT_EQ(GetComboValueID(&combo), 0);
  EXPECT_EQ(changes.count(), 1);

  // The stored key the filter left out comes from the table with its text,
  // in its sorted place.
  EXPECT_TRUE(SelectComboValue(&combo, 2));
  EXPECT_EQ(combo.currentText(), "Черепица");
  EXPECT_EQ(GetComboValueID(&combo), 2);
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "Металл=3", "Черепица=2", "Шифер=1"}));
  // The row is inserted between two items and then selected, yet the count goes only from 1 to 2.
  EXPECT_EQ(changes.count(), 2) << "the change event fires once";

  // A key that is gone adds nothing.
  EXPECT_FALSE(SelectComboValue(&combo, 77));
  EXPECT_EQ(combo.count(), 4);
  EXPECT_EQ(GetComboValueID(&combo), 2);
  EXPECT_FALSE(SelectComboValue(&combo, 78, QString(), true));

  // A text is looked for in the list only, case and all.
  EXPECT_TRUE(SelectComboValue(&combo, 999, "Шифер"));
  EXPECT_EQ(GetComboValueID(&combo), 1);
  EXPECT_FALSE(SelectComboValue(&combo, 3, "шифер"));
  EXPECT_EQ(GetComboValueID(&combo), 1);
  EXPECT_EQ(combo.count(), 4);
}

TEST_F(DictCombosTest, ComboWithoutDictionaryShowsNotInList) {
  TComboEdit combo;
  combo.addItem("Один", 1);
  EXPECT_TRUE(SelectComboValue(&combo, 1));
  // No filler ran, so the Tag is 0 and there is no table to look in. The placeholder item carries
  // the unknown key 5, so reading the field gives back the stored value instead of losing it.
  EXPECT_TRUE(SelectComboValue(&combo, 5));
  EXPECT_EQ(combo.currentText(), "<не из списка>");
  EXPECT_EQ(GetComboValueID(&combo), 5);
  // Key 0 on a TComboEdit without a none item: the none state.
  EXPECT_FALSE(SelectComboValue(&combo, 0));
  EXPECT_TRUE(combo.None());
  EXPECT_EQ(GetComboValueID(&combo), 0);

  // Other combos get "<не из списка>" for key 0 too, and no change call.
  TComboEditEx ex;
  QSignalSpy exChanges(&ex, &QComboBox::activated);
  QComboBox plain;
  QSignalSpy plainChanges(&plain, &QComboBox::activated);
  // With no none item, key 0 is treated like any other key missing from the list. The extended
  // combo announces the selection once; the plain one stays silent.
  EXPECT_TRUE(SelectComboValue(&ex, 0));
  EXPECT_EQ(ex.currentText(), "<не из списка>");
  EXPECT_EQ(exChanges.count(), 1);
  EXPECT_TRUE(SelectComboValue(&plain, 0));
  EXPECT_EQ(plain.currentText(), "<не из списка>");
  EXPECT_EQ(plainChanges.count(), 0);
}

TEST_F(DictCombosTest, ComboOfTableJoinsDescriptionColumnsAndKeepsOrder) {
  // The spaces around "Осмотр" and the NULL group are deliberate: parts are trimmed and joined
  // with ", ", and a NULL part stays as an empty one, giving ", Замена".
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Группа_работ) VALUES "
       "(1, ' Осмотр ', 'Осмотры'), (2, 'Ремонт', 'Ремонты'), (3, 'Замена', NULL)");
  QComboBox combo;
  // Only the table name is passed, yet the Tag becomes pdWorkType, because the dictionary is found
  // by its table. The given order also turns sorting off, so the keys run 3, 2, 1.
  FillCombo(&combo, "Справочник_видов_работ", "Код_вида_работы", "Группа_работ;Описание", QString(),
            "Код_вида_работы DESC");
  EXPECT_FALSE(ComboSorted(&combo));
  EXPECT_EQ(FieldTag(&combo), pdWorkType);
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", ", Замена=3", "Ремонты, Ремонт=2", "Осмотры, Осмотр=1"}));
  EXPECT_EQ(GetComboValueID(&combo), 0);

  // A table no dictionary names keeps the combo's Tag.
  Exec("CREATE TABLE IF NOT EXISTS Тестовый_список (Код integer, Описание varchar(50))");
  Exec("DELETE FROM Тестовый_список");
  Exec("INSERT INTO Тестовый_список VALUES (1, 'б'), (2, 'А'), (3, 'в')");
  // The previous fill left pdWorkType in the Tag. It is reset first because a table outside the
  // dictionaries does not overwrite it.
  SetFieldTag(&combo, 0);
  FillCombo(&combo, "Тестовый_список", "Код", "Описание", "Код > 1");
  EXPECT_EQ(FieldTag(&combo), 0);
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "А=2", "в=3"}));
}

TEST_F(DictCombosTest, FailuresAreLoggedAndRaised) {
  dbtest::TLogCapture log;
  TComboEdit combo;
  // The error is logged with the procedure and table name, and still reaches the caller as an
  // exception.
  EXPECT_THROW(FillCombo(&combo, "Нет_такой_таблицы", "Код", "Описание"), Exception);
  EXPECT_TRUE(log.Text().contains("в процедуре FillCombo(ComboEdit, Нет_такой_таблицы)")) << log.Text().toStdString();
  QTreeWidget tree;
  EXPECT_THROW(FillTree(&tree, "Нет_такой_таблицы", "Код", "Описание"), Exception);
  EXPECT_TRUE(log.Text().contains("FillCombo: Ошибка - не удалось определить наличие колонки \"Скрытое\" в справочнике "
                                  "Нет_такой_таблицы. Необходимо обновить базу \\\\"));
  EXPECT_TRUE(log.Text().contains("в процедуре FillTree(TreeView, Нет_такой_таблицы)"));
  // Unknown numbers fill nothing.
  combo.clear();
  combo.addItem("x", 1);
  // The unknown number is turned down before the field is emptied, so the old item survives.
  FillComboByDict(&combo, 9999);
  EXPECT_EQ(combo.count(), 1);
}

TEST_F(DictCombosTest, TreeOfWorkGroups) {
  // Rows 1 and 2 agree in both columns and become one node with the first row's key, so key 2 has
  // no node of its own. Row 5 has no description and shows as "?" under its group.
  Exec("INSERT INTO Справочник_видов_работ (Код_вида_работы, Описание, Группа_работ) VALUES "
       "(1, 'Осмотр', 'Осмотры'), (2, 'Осмотр', 'Осмотры'), (3, 'Ремонт опор', 'Ремонты'), "
       "(4, 'Замена', 'Ремонты'), (5, NULL, 'Ремонты'), (6, 'Обход', 'Осмотры')");
  // With three columns the passed order "K" gives way to ordering by the column aliases: nodes are
  // made from consecutive equal rows, so the rows of a group must stand together. In the
  // one-column example below, the passed order is used as it is.
  EXPECT_EQ(BuildTreeSelect("T", "K", "Скрытое", {"A", "B", "C"}, "K > 0", "K"),
            "SELECT K, Скрытое, A AS Expr0 , B AS Expr1 , C AS Expr2 FROM T WHERE K > 0 ORDER BY Expr0 , Expr1 , Expr2");
  EXPECT_EQ(BuildTreeSelect("T", "K", "", {"A"}, "", "K DESC"), "SELECT K, A AS Expr0 FROM T ORDER BY K DESC");

  TTreeEdit edit;
  FillTreeComboByDict(&edit, pdWorkType);
  EXPECT_EQ(FieldTag(&edit), pdWorkType);
  // An empty description reads "?"; the server puts it last.
  EXPECT_EQ(Dump(edit.TreeView()), "Осмотры|  Обход[6]|  Осмотр[1]|Ремонты|  Замена[4]|  Ремонт опор[3]|  ?[5]");
  QTreeWidgetItem* group = edit.TreeView()->topLevelItem(0);
  EXPECT_EQ(NodeImageIndex(group), kDictGroupImage);
  EXPECT_EQ(NodeImageIndex(group->child(0)), kDictValueImage);
  // The selected image equals the normal one, so a value's picture does not change when it is
  // selected.
  EXPECT_EQ(NodeSelectedIndex(group->child(0)), kDictValueImage);

  int changes = 0;
  edit.OnChange = [&](TCustomComplexEdit*) { ++changes; };
  // Key 4 sits on the second level, under "Ремонты", so the search has to go below the top-level
  // nodes.
  EXPECT_TRUE(SelectTreeComboValue(&edit, 4));
  EXPECT_EQ(edit.Text(), "Замена");
  EXPECT_EQ(GetTreeComboValueID(&edit), 4);
  EXPECT_EQ(changes, 1);
  // Key 0 with a text searches by the text, and the node found supplies the key 6.
  EXPECT_TRUE(SelectTreeComboValue(&edit, 0, "Обход"));
  EXPECT_EQ(GetTreeComboValueID(&edit), 6);

  // After a refill nothing is chosen; key 0 without a match clears the edit.
  FillTreeCombo(&edit, "Справочник_видов_работ", "Код_вида_работы", "Описание", "Код_вида_работы < 3",
                "Код_вида_работы");
  EXPECT_EQ(Dump(edit.TreeView()), "Осмотр[1]") << "one level: equal successive rows are one node too";
  EXPECT_FALSE(SelectTreeComboValue(&edit, 0));
  EXPECT_EQ(edit.Text(), "");
  EXPECT_EQ(edit.TreeView()->currentItem(), nullptr);
  EXPECT_EQ(GetTreeComboValueID(&edit), 0);
  // A stored key that is not in the tree shows as "<не из списка>".
  EXPECT_FALSE(SelectTreeComboValue(&edit, 42));
  EXPECT_EQ(edit.Text(), "<не из списка>");
  EXPECT_EQ(GetTreeComboValueID(&edit), 42);
}

TEST_F(DictCombosTest, HiddenOnlyColumnHidesInCombosAndTreesButNotInDictionaryLists) {
  // The column is looked for under the name Hidden as well as "Скрытое". IF NOT EXISTS covers a
  // column that an interrupted run left behind.
  Exec("ALTER TABLE Справочник_типов_окон ADD COLUMN IF NOT EXISTS Hidden boolean");
  // The three rows cover false, true and NULL; NULL counts as visible, so only key 2 is left out
  // of combos and trees.
  Exec("INSERT INTO Справочник_типов_окон (Код_типа_окон, Описание, Hidden) VALUES "
       "(1, 'Деревянное', false), (2, 'Старое', true), (3, 'Пластиковое', NULL)");
  TComboEdit combo;
  FillComboByDict(&combo, pdWindowType);
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "Деревянное=1", "Пластиковое=3"}));
  QTreeWidget tree;
  FillTree(&tree, "Справочник_типов_окон", "Код_типа_окон", "Описание");
  EXPECT_EQ(Dump(&tree), "Деревянное[1]|Пластиковое[3]");

  TComplexEdit edit;
  FillComplexEditByDict(&edit, pdWindowType, QString(), "Описание");
  EXPECT_EQ(edit.ComboItems(), (QStringList{"<не задано>", "Деревянное", "Пластиковое", "Старое"}));
  // The keys run parallel to the items, with the none item's 0 first. "Старое" is last by
  // description and has key 2, hence 0, 1, 3, 2.
  EXPECT_EQ(ComplexEditItemKeys(&edit), (QList<int32_t>{0, 1, 3, 2}));
  TStringObjects list;
  FillStringList(list, pdWindowType, QString(), QString());
  // All three rows are listed, the hidden one included, and no none item is added.
  EXPECT_EQ(list.size(), 3);
  // SetUp deletes rows but not columns, so the column has to go before another test uses this
  // table.
  Exec("ALTER TABLE Справочник_типов_окон DROP COLUMN Hidden");
}

TEST_F(DictCombosTest, ComplexEditAndTreeSelector) {
  TComplexEdit edit;
  FillComplexEditByDict(&edit, pdRoofType, "Код_типа_кровли > 1", "Описание");
  // The Tag has two meanings over time: after a fill it is the dictionary number, and after a pick
  // it is the chosen key, as the checks below show.
  EXPECT_EQ(GetEditTag(&edit), pdRoofType);
  EXPECT_EQ(edit.ComboItems(), (QStringList{"<не задано>", "Металл", "Черепица"}));
  // A pick (in code or from the list) leaves the key in Tag.
  EXPECT_TRUE(SelectComplexEditItemByID(&edit, 2));
  EXPECT_EQ(edit.Text(), "Черепица");
  EXPECT_EQ(GetEditTag(&edit), 2);
  // The filter left key 1 out. The failed selection leaves the Tag at 2.
  EXPECT_FALSE(SelectComplexEditItemByID(&edit, 1));
  EXPECT_EQ(GetEditTag(&edit), 2);
  // The index counts the none item as 0, so index 1 is "Металл" with key 3.
  TCustomEventHandlers::ComplexEditComboSelected(&edit, 1);
  EXPECT_EQ(edit.Text(), "Металл");
  EXPECT_EQ(GetEditTag(&edit), 3);

  TTreeSelector selector;
  FillTree(selector.TreeView(), "Справочник_типов_кровель", "Код_типа_кровли", "Описание", QString(), "Описание");
  EXPECT_EQ(GetTreeSelectorValueID(&selector), 0);
  // Ordered by description, the nodes are "Металл" 0, "Черепица" 1, "Шифер" 2, so key 1 is found
  // at index 2.
  SelectTreeSelectorValue(&selector, 1);
  EXPECT_EQ(selector.ItemIndex(), 2);
  EXPECT_EQ(GetTreeSelectorValueID(&selector), 1);
  // A tree selector has no placeholder: an unknown key clears the selection and reads back as 0.
  SelectTreeSelectorValue(&selector, 55);
  EXPECT_EQ(selector.ItemIndex(), -1);
  EXPECT_EQ(GetTreeSelectorValueID(&selector), 0);
}

TEST_F(DictCombosTest, FixedListsAndSmallQueries) {
  QComboBox combo;
  FillPhasesCombo(&combo);
  // The none item plus the 15 non-empty subsets of four phases.
  ASSERT_EQ(combo.count(), 16);
  EXPECT_EQ(Items(combo).mid(0, 3), (QStringList{"<не задано>=0", "ABCN=15", "ABC=14"}));
  // Each phase set's key is its bits: A 8, B 4, C 2, N 1.
  for (int i = 1; i < combo.count(); ++i) {
    int bits = 0;
    // For example "ABC" gives 8 + 4 + 2 = 14. Any character other than A, B or C counts as N.
    for (QChar c : combo.itemText(i)) bits |= c == 'A' ? 8 : c == 'B' ? 4 : c == 'C' ? 2 : 1;
    EXPECT_EQ(combo.itemData(i).toInt(), bits) << combo.itemText(i).toStdString();
  }
  FillHouseKindCombo(&combo);
  // This list has no none item: key 0 is a real value, "дом", so a reader cannot take 0 as unset
  // here.
  EXPECT_EQ(Items(combo), (QStringList{"дом=0", "владение=1", "участок=2"}));

  TComboEditEx windings;
  struct Case {
    bool Auto, Single;
    QStringList Items;
    QList<int> Images;
  };
  // The two flags choose one of four separate lists. The same combo is filled again each time, so
  // items left from the previous case would show up in the comparison.
  for (const Case& c : {Case{false, false,
                             {"<не задано>=0", "звезда=2", "звезда с нейтралью=3", "треугольник=5", "зигзаг=8",
                              "зигзаг с нейтралью=9"},
                             {-1, 2487, 2488, 2489, 2490, 2491}},
                        Case{false, true, {"<не задано>=0", "прямая однофазная=11"}, {-1, 2494}},
                        Case{true, false, {"<не задано>=0", "звезда авто=10", "звезда с нейтралью авто=7"},
                             {-1, 2492, 2493}},
                        Case{true, true, {"<не задано>=0", "прямая однофазная авто=12"}, {-1, 2495}}}) {
    FillWindingSchemeCombo(&windings, c.Auto, c.Single);
    EXPECT_EQ(Items(windings), c.Items);
    QList<int> images;
    // The none item must store -1 as its image explicitly, since a missing role would read as 0.
    for (int i = 0; i < windings.count(); ++i) images << windings.itemData(i, kComboImageRole).toInt();
    EXPECT_EQ(images, c.Images);
    EXPECT_EQ(GetComboValueID(&windings), 0);
  }

  Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул.'), (2, 'проспект', 'пр-т')");
  dbtest::AddDictionaryRows("Localities", {7, 8});
  Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID) VALUES (1, 7, 'Мира', 2), (2, 7, 'Ленина', 1), "
       "(3, 8, 'Садовая', 1)");
  // Only streets of locality 7 are taken, ordered by name, with the type's abbreviation after the
  // name. The first item has key 0 but an empty text instead of the usual none text.
  FillStreetsCombo(&combo, 7);
  EXPECT_EQ(Items(combo), (QStringList{"=0", "Ленина ул.=2", "Мира пр-т=1"}));

  Exec("INSERT INTO Справочник_типов_реле (Код_типа_реле, Описание) VALUES (1, 'РТ-40'), (2, 'РП-23'), (3, 'РВ-01')");
  // Each pair is a defence type and a relay type, so 10 gives relays 1 and 3, while 2 belongs to
  // 11.
  Exec("INSERT INTO Тип_УРЗА_тип_реле VALUES (10, 1), (10, 3), (11, 2)");
  FillRelayTypesCombo(&combo, 10);
  EXPECT_EQ(combo.itemText(0), "<не задано>");
  QStringList relays = Items(combo).mid(1);
  // The order of the relay items is not part of what is checked, so they are sorted before
  // comparing.
  relays.sort();
  EXPECT_EQ(relays, (QStringList{"РВ-01=3", "РТ-40=1"}));
  // The module's shared query must be left closed once the fillers are done.
  EXPECT_FALSE(FModule.ObjectsQuery()->Active());
}

TEST_F(DictCombosTest, DictionaryButtonRefillsAndReselects) {
  TComboEdit combo;
  FillCombo(&combo, "Справочник_типов_кровель", "Код_типа_кровли", "Описание", QString(), "Описание DESC");
  ASSERT_TRUE(SelectComboValue(&combo, 1));
  QList<QPair<int, int>> calls;
  int answer = 4;
  // Stands in for the editor: it records the call, adds a fourth roof type as a user might, and
  // returns the current value of answer. The handler runs several times, so the insert has to
  // tolerate an existing row.
  Dictionaries->OnEditDictionary = [&](int32_t dict, int32_t record) {
    calls.append({dict, record});
    Exec("INSERT INTO Справочник_типов_кровель (Код_типа_кровли, Описание) VALUES (4, 'Ондулин') "
         "ON CONFLICT DO NOTHING");
    return answer;
  };
  // Description columns and an order but no filter: refilled without the
  // order (the combo sorts), the editor's key chosen.
  EditTableAndRefillCombo(&combo, pdRoofType, "Справочник_типов_кровель", "Код_типа_кровли", "Описание", QString(),
                          "Описание DESC");
  // The editor is opened on the key the field held, 1.
  EXPECT_EQ(calls, (QList<QPair<int, int>>{{pdRoofType, 1}}));
  EXPECT_TRUE(ComboSorted(&combo));
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "Металл=3", "Ондулин=4", "Черепица=2", "Шифер=1"}));
  EXPECT_EQ(GetComboValueID(&combo), 4);
  // Nothing chosen in the editor: the key the field had.
  answer = -1;
  EditTableAndRefillCombo(&combo, pdRoofType, "Справочник_типов_кровель", "Код_типа_кровли", "Описание",
                          "Код_типа_кровли > 2", "Описание DESC");
  EXPECT_FALSE(ComboSorted(&combo)) << "with a filter the order is kept";
  EXPECT_EQ(Items(combo), (QStringList{"<не задано>=0", "Ондулин=4", "Металл=3"}));
  // The editor returned -1, so the key from before the refill, 4, is selected again; the filter
  // keeps it in the list.
  EXPECT_EQ(GetComboValueID(&combo), 4);

  // By the field's Tag; nothing for a field without one.
  answer = 2;
  EditDictAndRefillCombo(&combo, QString(), QString());
  EXPECT_EQ(GetComboValueID(&combo), 2);
  QComboBox untagged;
  EditDictAndRefillCombo(&untagged);
  // Two table refills and one by Tag make three calls; the untagged combo never opened the editor.
  EXPECT_EQ(calls.size(), 3);

  TTreeEdit edit;
  FillTreeComboByDict(&edit, pdRoofType);
  answer = 3;
  EditDictAndRefillTreeCombo(&edit);
  EXPECT_EQ(GetTreeComboValueID(&edit), 3);
  EXPECT_EQ(edit.Text(), "Металл");
  EXPECT_EQ(calls.last(), (QPair<int, int>{pdRoofType, -1})) << "no key: nothing preselected";

  // The table form keeps the tree's levels and reselects the editor's key.
  answer = 4;
  EditTableAndRefillTreeCombo(&edit, pdRoofType, "Справочник_типов_кровель", "Код_типа_кровли", "Описание",
                              "Код_типа_кровли <> 1", "Описание");
  // The filter drops "Шифер", and the editor now receives key 3, chosen by the previous call.
  EXPECT_EQ(calls.last(), (QPair<int, int>{pdRoofType, 3}));
  EXPECT_EQ(Dump(edit.TreeView()), "Металл[3]|Ондулин[4]|Черепица[2]");
  EXPECT_EQ(GetTreeComboValueID(&edit), 4);

  Dictionaries->OnEditDictionary = nullptr;
  // With no handler installed the button raises an error instead of quietly doing nothing.
  EXPECT_THROW(EditDictAndRefillTreeCombo(&edit), EPowerServiceMissing);
}

// The classifier as a walk that asks the server for the children of each
// locality that has some: the form the one-statement load must equal.
void LoadLocalitiesPerNode(QTreeWidget* tree, QTreeWidgetItem* parent) {
  QSqlQuery q(testing::Database());
  // Top-level localities need IS NULL, since a comparison with = NULL matches no row.
  const QString condition = parent ? "= " + parent->data(0, kNodeDataRole).toString() : QString("IS NULL");
  EXPECT_TRUE(q.exec("SELECT LocalityID, L.Name as Name, LT.Abbr as Type,\r(select count(*) from Localities tmp "
                     "where tmp.ParentLocalityID = L.LocalityID) as ChildCount\rFROM Localities L\rinner join "
                     "LocalityTypes LT on LT.TypeID = L.TypeID\rWHERE ParentLocalityID " +
                     condition + "\rORDER BY Name, LocalityID"));
  // Children are loaded only after this level has been read through. Their place in the tree does
  // not depend on that, because each node hangs under its own parent.
  QList<QTreeWidgetItem*> withChildren;
  while (q.next()) {
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, q.value(1).toString() + " " + q.value(2).toString());
    node->setData(0, kNodeDataRole, q.value(0).toInt());
    // The count includes children without a type, which the inner join drops. In the test below,
    // locality 2 counts one child, 6, but asking for its children returns nothing.
    if (q.value(3).toInt() > 0) withChildren << node;
  }
  for (QTreeWidgetItem* n : withChildren) LoadLocalitiesPerNode(tree, n);
}

TEST_F(DictCombosTest, LocalityTreeEqualsThePerNodeForm) {
  Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'город', 'г.'), (2, 'село', 'с.')");
  // 6 has no type (left out with its child 7); 8 hangs under a missing
  // locality; 9 and 10 point at each other.
  Exec("INSERT INTO Localities (LocalityID, Name, TypeID, ParentLocalityID) VALUES "
       "(1, 'Тверь', 1, NULL), (2, 'Бежецк', 1, NULL), (3, 'Медное', 2, 1), (4, 'Акулово', 2, 1), "
       "(5, 'Бор', 2, 3), (6, 'Без типа', NULL, 2), (7, 'Под безымянным', 2, 6), (8, 'Сирота', 2, 99), "
       "(9, 'Петля', 2, 10), (10, 'Петля', 2, 9), (11, 'Бежецк', 2, NULL)");
  TTreeEdit edit;
  // Of the 11 rows, 6 are reachable from a top-level locality. The pair 9 and 10 is never reached
  // from a root, so the cycle can neither appear nor cause endless loading.
  InitLocalitiesTreeEdit(&edit);
  QTreeWidget reference;
  (new QTreeWidgetItem(&reference, QStringList{"<не задано>"}))->setData(0, kNodeDataRole, 0);
  LoadLocalitiesPerNode(&reference, nullptr);
  EXPECT_EQ(Dump(edit.TreeView()), Dump(&reference));
  // The literal guards against both loaders being wrong in the same way. It also fixes ties: two
  // localities named "Бежецк" are ordered by key, 2 before 11.
  EXPECT_EQ(Dump(edit.TreeView()),
            "<не задано>[0]|Бежецк г.[2]|Бежецк с.[11]|Тверь г.[1]|  Акулово с.[4]|  Медное с.[3]|    Бор с.[5]");
  ASSERT_TRUE(edit.OnNodeSelecting);
  bool allow = false;
  // Node 3 is "Тверь г.", which has children. The flag starts as false, so the handler itself has
  // to allow the choice.
  edit.OnNodeSelecting(&edit, edit.TreeView()->topLevelItem(3), allow);
  EXPECT_TRUE(allow) << "groups are localities too";
}

TEST_F(DictCombosTest, LocalityTreeOfAHundredThousandLoadsInOneStatement) {
  Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'район', 'р-н'), (2, 'село', 'с.')");
  // 100 districts of 999 villages each, 100,000 localities in all.
  Exec("INSERT INTO Localities (LocalityID, Name, TypeID, ParentLocalityID) "
       "SELECT g, 'Район ' || g, 1, NULL FROM generate_series(1, 100) g");
  // The parent is 1 + g % 100, so 101 goes under 2 and 100000 under 1; the 99,900 villages spread
  // evenly over the 100 districts.
  Exec("INSERT INTO Localities (LocalityID, Name, TypeID, ParentLocalityID) "
       "SELECT g, 'Село ' || g, 2, 1 + g % 100 FROM generate_series(101, 100000) g");
  TTreeEdit edit;
  int statements = 0;
  // Installed after the inserts and just before the load, so only the load is counted. It captures
  // a local by reference and is removed as soon as the load ends.
  DBWorkModule->ADOConnection()->OnStatement = [&](const QString&) { ++statements; };
  // Processor time of this thread leaves out waiting for the server, so a slow database does not
  // affect the limit.
  const double cpuStart = ThreadCpuSeconds();
  InitLocalitiesTreeEdit(&edit);
  const double cpu = ThreadCpuSeconds() - cpuStart;
  DBWorkModule->ADOConnection()->OnStatement = nullptr;
  RecordProperty("locality_tree_cpu_ms", int(cpu * 1000));
  int nodes = 0;
  for (QTreeWidgetItemIterator it(edit.TreeView()); *it; ++it) ++nodes;
  // The 100,000 localities plus the none node; at the top level, 100 districts plus that node make
  // 101.
  EXPECT_EQ(nodes, 100001);
  EXPECT_EQ(edit.TreeView()->topLevelItemCount(), 101);
  // The whole classifier in one statement, not one per node.
  EXPECT_EQ(statements, 1);
  // Building the tree has no statement to count: the processor time of this
  // thread (about a second here, however busy the machine) catches a
  // quadratic build, which would take hours.
  EXPECT_LT(cpu, 30.0);
}

}  // namespace
}  // namespace tavex
