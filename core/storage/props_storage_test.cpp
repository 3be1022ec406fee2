#include "core/storage/props_storage.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QObject>
#include <map>

namespace tavex {

// An object with one property of each kind the storage knows.
class TSample : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Visible MEMBER Visible)
  Q_PROPERTY(int Tag MEMBER Tag)
  Q_PROPERTY(double Ratio MEMBER Ratio)
  Q_PROPERTY(float Scale MEMBER Scale)
  Q_PROPERTY(QChar Letter MEMBER Letter)
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(TAlign Align MEMBER Align)
  Q_PROPERTY(TStyles Style READ GetStyle WRITE SetStyle)
  Q_PROPERTY(qint64 Big MEMBER Big)
  Q_PROPERTY(TSample* Child MEMBER Child)

 public:
  enum TAlign { alNone, alTop, alBottom };
  Q_ENUM(TAlign)
  enum TStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };
  Q_DECLARE_FLAGS(TStyles, TStyle)
  Q_FLAG(TStyles)

  bool Visible = false;
  int Tag = 0;
  double Ratio = 0;
  float Scale = 0;
  QChar Letter = u'x';
  QString Caption;
  TAlign Align = alNone;
  TStyles Style;
  TStyles GetStyle() const { return Style; }
  void SetStyle(TStyles value) { Style = value; }
  qint64 Big = 0;
  TSample* Child = nullptr;
};

namespace {

struct MemoryItems {
  std::map<QString, QString> Items;
  void Attach(TPropsStorage& s) {
    s.OnWriteString = [this](const QString& section, const QString& item, const QString& value) {
      Items[section + "/" + item] = value;
    };
    s.OnReadString = [this](const QString& section, const QString& item, const QString& def) {
      auto it = Items.find(section + "/" + item);
      return it == Items.end() ? def : it->second;
    };
  }
};

class PropsStorageTest : public ::testing::Test {
 protected:
  void SetUp() override { Saved = QLocale(); }
  void TearDown() override { QLocale::setDefault(Saved); }
  QLocale Saved;
};

TEST_F(PropsStorageTest, EachKindAsTextAndBack) {
  QLocale::setDefault(QLocale::c());
  TSample a;
  a.Visible = true;
  a.Tag = -12;
  a.Ratio = 2.25;
  a.Scale = 0.5f;
  a.Letter = u'Ж';
  a.Caption = "  Опора  ";
  a.Align = TSample::alBottom;
  a.Style = TSample::TStyles(TSample::fsBold) | TSample::fsUnderline;
  a.Big = 1;

  MemoryItems items;
  TPropsStorage store;
  items.Attach(store);
  store.SetAObject(&a);
  store.SetPrefix("A_");
  store.SetSection("S");
  store.StoreProperties({"Visible", "Tag", "Ratio", "Scale", "Letter", "Caption", "Align", "Style", "Big", "Nope"});
  EXPECT_EQ(items.Items["S/A_Visible"], "True");
  EXPECT_EQ(items.Items["S/A_Tag"], "-12");
  EXPECT_EQ(items.Items["S/A_Ratio"], "2.25");
  EXPECT_EQ(items.Items["S/A_Scale"], "0.5");
  EXPECT_EQ(items.Items["S/A_Letter"], "Ж");
  EXPECT_EQ(items.Items["S/A_Caption"], "Опора");  // trimmed
  EXPECT_EQ(items.Items["S/A_Align"], "alBottom");
  EXPECT_EQ(items.Items["S/A_Style"], "[fsBold,fsUnderline]");
  EXPECT_EQ(items.Items.count("S/A_Big"), 0u);  // 64-bit integers are not kept
  EXPECT_EQ(items.Items.size(), 8u);

  // Loading: letter case of identifiers does not matter; a set gets exactly
  // the members named.
  items.Items["S/A_Visible"] = "true";
  items.Items["S/A_Align"] = "ALTOP";
  items.Items["S/A_Style"] = "[ fsItalic , fsBold, unknown ]";
  items.Items["S/A_Tag"] = "много";
  TSample b;
  b.Tag = 5;
  store.SetAObject(&b);
  store.LoadProperties({"Visible", "Tag", "Ratio", "Scale", "Letter", "Caption", "Align", "Style"});
  EXPECT_TRUE(b.Visible);
  EXPECT_EQ(b.Tag, 0);  // not a number: 0
  EXPECT_DOUBLE_EQ(b.Ratio, 2.25);
  EXPECT_FLOAT_EQ(b.Scale, 0.5f);
  EXPECT_EQ(b.Letter, QChar(u'Ж'));
  EXPECT_EQ(b.Caption, "Опора");
  EXPECT_EQ(b.Align, TSample::alTop);
  EXPECT_EQ(b.Style, TSample::TStyles(TSample::fsItalic) | TSample::fsBold);
}

TEST_F(PropsStorageTest, BadOrMissingTextsLeaveTheValue) {
  MemoryItems items;
  TPropsStorage store;
  items.Attach(store);
  TSample s;
  s.Ratio = 7.5;
  s.Letter = u'q';
  s.Align = TSample::alTop;
  s.Caption = "keep";
  store.SetAObject(&s);
  store.LoadProperties({"Ratio", "Letter", "Align", "Caption"});  // nothing stored
  EXPECT_DOUBLE_EQ(s.Ratio, 7.5);
  EXPECT_EQ(s.Caption, "keep");

  items.Items["/Align"] = "alLeft";  // no such identifier
  items.Items["/Letter"] = "";
  items.Items["/Visible"] = "yes";
  store.LoadProperties({"Align", "Letter", "Visible"});
  EXPECT_EQ(s.Align, TSample::alTop);
  EXPECT_EQ(s.Letter, QChar(u'q'));
  EXPECT_FALSE(s.Visible);
}

TEST_F(PropsStorageTest, FloatsUseTheUsersSeparator) {
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  MemoryItems items;
  TPropsStorage store;
  items.Attach(store);
  TSample s;
  s.Ratio = 1.5;
  store.SetAObject(&s);
  store.StoreProperties({"Ratio"});
  EXPECT_EQ(items.Items["/Ratio"], "1,5");

  QLocale::setDefault(QLocale::c());
  TSample other;
  other.Ratio = 9;
  store.SetAObject(&other);
  store.LoadProperties({"Ratio"});
  EXPECT_DOUBLE_EQ(other.Ratio, 9);  // "1,5" is no number here
}

TEST_F(PropsStorageTest, ReferencedObjectsAreKeptWithAPrefixAndCyclesEnd) {
  QLocale::setDefault(QLocale::c());
  MemoryItems items;
  TPropsStorage store;
  items.Attach(store);
  TSample parent, child;
  parent.Child = &child;
  child.Child = &parent;  // a cycle must not recurse for ever
  child.Tag = 33;
  store.SetAObject(&parent);
  store.SetPrefix("Grid_");
  store.StoreProperties({"Child"});
  EXPECT_EQ(items.Items["/Grid_ChildTag"], "33");
  EXPECT_EQ(items.Items["/Grid_ChildChildTag"], "0");

  items.Items["/Grid_ChildTag"] = "44";
  store.LoadProperties({"Child"});
  EXPECT_EQ(child.Tag, 44);
}

TEST(StoredPropsTest, BindDropsUnknownComponentsAndRenameFollowsNewNames) {
  QObject form;
  auto* page = new TSample;
  page->setParent(&form);
  page->setObjectName("PageControl1");
  TStoredProps list{{"PageControl1.Tag", nullptr}, {"Gone.Tag", nullptr}, {"NoPoint", nullptr},
                    {" PageControl1 . Caption ", nullptr}, {".Tag", nullptr}};
  ResolveStoredProps(list, &form, TResolveMode::Bind);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Object, page);
  page->setObjectName("Pages");
  ResolveStoredProps(list, &form, TResolveMode::Rename);
  EXPECT_EQ(list[0].Text, "Pages.Tag");
  EXPECT_EQ(list[1].Text, "Pages.Caption");

  MemoryItems items;
  TPropsStorage store;
  items.Attach(store);
  store.SetSection("TMainForm");
  page->Tag = 3;
  store.StoreObjectsProps(&form, list);
  EXPECT_EQ(items.Items["TMainForm/Pages_Tag"], "3");
  delete page;
  store.StoreObjectsProps(&form, list);  // the component is gone: its entries too
  EXPECT_TRUE(list.empty());
}

TEST(PropInfoListTest, SortedFindContainsIntersect) {
  TSample s;
  TPropInfoList list(&s);
  ASSERT_GT(list.Count(), 5);
  for (int i = 1; i < list.Count(); ++i) EXPECT_LT(qstrcmp(list.Items(i - 1).name(), list.Items(i).name()), 0);
  ASSERT_NE(list.Find("Tag"), nullptr);
  EXPECT_EQ(list.Find("tag"), nullptr);
  EXPECT_TRUE(list.Contains(*list.Find("Caption")));

  QObject plain;
  TPropInfoList objectOnly(&plain);
  list.Intersect(objectOnly);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_STREQ(list.Items(0).name(), "objectName");
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace tavex

#include "props_storage_test.moc"
