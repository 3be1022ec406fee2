#include "framework/linkeddb/browser_datasets.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_ado.h"
#include "framework/linkeddb/linked_remote.h"
#include "testing/pg_fixture.h"

namespace tavex {
namespace {

QStringList Describe(const TBrowserItems& items) {
  QStringList out;
  for (int32_t i = 0; i < items.Count(); ++i) {
    const TBrowserItem* item = items.Items(i);
    out << (item->FieldView() == fvSeparator
                ? QStringLiteral("--") + item->DisplayName()
                : QStringLiteral("%1/%2/%3/%4").arg(item->FieldName(), item->DisplayName()).arg(int(item->FieldView())).arg(item->Visible()));
  }
  return out;
}

class BrowserDatasets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    QSqlQuery q(tavex::testing::Database());
    ASSERT_TRUE(q.exec("CREATE TABLE IF NOT EXISTS towers (CODE bigint PRIMARY KEY, name varchar(20), "
                       "photo bytea, height double precision)"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec("DELETE FROM towers"));
    ASSERT_TRUE(q.exec("INSERT INTO towers VALUES (1, 'north', NULL, 12.5)"));
  }
  void SetUp() override {
    if (DatabaseInterfaceFileType < 0) RegisterDatabaseInterfaceType();
    RegisterLinkedDatabaseEngines();
    FDb = static_cast<TLinkedADODatabase*>(FDoc.CreateDatabase(TLinkedADODatabase::StaticClass()));
    FDb->SetLoginPrompt(false);
    FDb->SetConnectionString(tavex::testing::AdoConnectionString());
    FTable = static_cast<TLinkedADOTable*>(FDb->Root()->CreateItem(TLinkedADOTable::StaticClass()));
    FTable->SetTableName(QStringLiteral("towers"));
  }
  TDatabaseInterface FDoc;
  TLinkedADODatabase* FDb = nullptr;
  TLinkedADOTable* FTable = nullptr;
};

TEST_F(BrowserDatasets, DefaultItemsFromTheFields) {
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(false);
  ASSERT_TRUE(d) << FTable->StatusString().toStdString();
  TBrowserItems items;
  MakeDefault(items, d.get());
  EXPECT_EQ(Describe(items), (QStringList{"--Основные атрибуты", QStringLiteral("code/Code/%1/1").arg(int(fvInteger)),
                                          QStringLiteral("name/Name/%1/1").arg(int(fvString)),
                                          QStringLiteral("photo/Photo/%1/1").arg(int(fvBinary)),
                                          QStringLiteral("height/Height/%1/1").arg(int(fvFloat))}));
  d->FieldByName(QStringLiteral("photo")).SetVisible(false);
  MakeDefault(items, d.get());
  ASSERT_EQ(items.Count(), 6);
  EXPECT_EQ(items.Items(4)->DisplayName(), QStringLiteral("Дополнительные атрибуты"));
  EXPECT_TRUE(items.Items(5)->Visible());
  MakeDefault(items, nullptr);
  EXPECT_EQ(items.Count(), 0);

  // Separators and items of fields that remain stay; new fields come last.
  items.AddSeparator(QStringLiteral("Своё"));
  items.Add()->SetFieldName(QStringLiteral("gone"));
  items.Add()->SetFieldName(QStringLiteral("NAME"));
  UpdateItemsByDataset(items, d.get());
  QStringList names;
  for (int32_t i = 0; i < items.Count(); ++i) names << items.Items(i)->FieldName();
  EXPECT_EQ(names, (QStringList{"", "NAME", "code", "photo", "height"}));
}

TEST_F(BrowserDatasets, OpeningAppliesTheFirstItemOfEachField) {
  TBrowserItems items;
  TBrowserItem* first = items.Add();
  first->SetFieldName(QStringLiteral("NAME"));
  first->SetDisplayName(QStringLiteral("Название"));
  first->SetReadOnly(true);
  TBrowserItem* second = items.Add();
  second->SetFieldName(QStringLiteral("name"));
  second->SetDisplayName(QStringLiteral("Другое"));
  second->SetVisible(false);
  FTable->SetBrowserItems(&items);
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(true);
  ASSERT_TRUE(d);
  TField& name = d->FieldByName(QStringLiteral("name"));
  EXPECT_EQ(name.DisplayLabel(), QStringLiteral("Название"));
  EXPECT_TRUE(name.ReadOnly());
  EXPECT_TRUE(name.Visible());
  EXPECT_EQ(d->FieldByName(QStringLiteral("height")).DisplayLabel(), QString());
}

TEST_F(BrowserDatasets, CurrentLinkIsTheFirstConditionThatHolds) {
  std::unique_ptr<TCustomADODataSet> d = FTable->Open(false);
  ASSERT_TRUE(d);
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  EXPECT_EQ(CheckCurrentLink(*item, d.get()), -1);
  for (const char* condition : {"HEIGHT > 100", "HEIGHT > 10", "NAME = 'north'"}) {
    TDatasetLinkVariant link;
    link.Condition = QString::fromUtf8(condition);
    item->MultiLinks().push_back(link);
  }
  EXPECT_EQ(CheckCurrentLink(*item, d.get()), 1);
  EXPECT_EQ(item->CurrentLinkIndex(), 1);
  EXPECT_EQ(CheckCurrentLink(*item, nullptr), -1);
}

TEST(BrowserValueLists, ListAndRadioExamples) {
  TBrowserItems items;
  TBrowserItem* item = items.Add();
  item->SetComboItems({"b", "a", "b"});
  QStringList list;
  GetRealListItems(*item, list);
  EXPECT_EQ(list, (QStringList{"a", "b"}));
  item->SetRadioItems({"A", "B"});
  item->SetRadioValues({"1", "2", "3"});
  QStringList captions, values;
  GetRealRadioStrings(*item, captions, values);
  EXPECT_EQ(captions, (QStringList{"A", "B", "3"}));
  EXPECT_EQ(values, (QStringList{"1", "2", "3"}));
}

}  // namespace
}  // namespace tavex
