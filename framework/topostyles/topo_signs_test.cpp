#include "framework/topostyles/topo_signs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtEndian>

#include "core/product/product.h"
#include "framework/fonts/exfont_manager.h"
#include "platform/registry/registry.h"

using namespace tavex;

namespace {

// Group 0 "Дерево" has two signs and three scales, group 1 "Столб" one
// sign and two scales.
HExFont TsgFont(const QString& Description) {
  TExFont* Font = ExFontManager::AddNew();
  Font->FCaps.ExFontType = ExFontTypeSymbols;
  Font->FCaps.Flag = 1;
  Font->FCaps.Description = Description;
  auto Tree = std::make_unique<TExFontItem>(Font->Handle);
  Tree->Description = QStringLiteral("Дерево");
  Tree->AddNew(ExFontTypeSymbols, QStringLiteral("Хвойное"), 0);
  Tree->AddNew(ExFontTypeSymbols, QStringLiteral("Лиственное"), 1);
  Tree->AddNewScale(ExFontTypeSymbols, 2000);
  Tree->AddNewScale(ExFontTypeSymbols, 5000);
  Font->Items.push_back(std::move(Tree));
  auto Post = std::make_unique<TExFontItem>(Font->Handle);
  Post->Description = QStringLiteral("Столб");
  Post->AddNew(ExFontTypeSymbols, QStringLiteral("Бетонный"), 0);
  Post->AddNewScale(ExFontTypeSymbols, 2000);
  Font->Items.push_back(std::move(Post));
  return Font->Handle;
}

QByteArray TsgCodes(std::initializer_list<int32_t> Codes) {
  QByteArray B;
  for (int32_t C : Codes) {
    char Le[4];
    qToLittleEndian(C, Le);
    B.append(Le, 4);
  }
  return B;
}

}  // namespace

class TopoSignsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FOld = qgetenv("TAVEX_REGISTRY_ROOT");
    ASSERT_TRUE(FRoots.isValid());
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FRoots.path()));
    ExFontManager::Clear();
    FFont = TsgFont(QStringLiteral("TavexSoft Topographic Symbols"));
  }
  void TearDown() override {
    FreeTopographicSigns();
    ExFontManager::Clear();
    qputenv("TAVEX_REGISTRY_ROOT", FOld);
  }
  void StoreLastUsed(const QByteArray& Value) {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(CurrentProduct::RegistryBranch() + QStringLiteral("\\LastUsedSigns"), true));
    Reg.WriteBinaryData(QStringLiteral("Symbols"), Value);
  }
  QTemporaryDir FRoots;
  QByteArray FOld;
  HExFont FFont = ExFontNone;
};

TEST_F(TopoSignsTest, FindsTheFontByEitherNameAndNamesItsSigns) {
  TTopographicSymbols Symbols;
  EXPECT_EQ(Symbols.ExFont(), FFont);
  EXPECT_EQ(Symbols.Groups(), (QStringList{QStringLiteral("Дерево"), QStringLiteral("Столб")}));
  QString Description;
  ASSERT_TRUE(Symbols.GetSignDescription(MakeTopoSignCode(0, 1), Description));
  EXPECT_EQ(Description, QStringLiteral("Дерево: Лиственное"));
  EXPECT_FALSE(Symbols.GetSignDescription(TopoSignNone, Description));
  EXPECT_EQ(Symbols.GetSignStateName(MakeTopoSignCode(1, 0)), QStringLiteral("Бетонный"));
  EXPECT_EQ(Symbols.GetItemNames(0), (QStringList{QStringLiteral("Хвойное"), QStringLiteral("Лиственное")}));

  // The second name stands in when the first is not registered; with
  // neither there is nothing to name.
  ExFontManager::Clear();
  const HExFont Old = TsgFont(QStringLiteral("Dazevovaruze Vedado"));
  TTopographicSymbols Second;
  EXPECT_EQ(Second.ExFont(), Old);
  TTopographicLines Lines;
  EXPECT_EQ(Lines.ExFont(), ExFontNone);
  EXPECT_EQ(Lines.GroupCount(), 0);
  EXPECT_TRUE(Lines.Groups().isEmpty());
}

TEST_F(TopoSignsTest, ScaleIndexByBaseScaleAndTheItemsScales) {
  TTopographicSymbols Symbols;
  const TTopoSignCode Tree = MakeTopoSignCode(0, 0), Post = MakeTopoSignCode(1, 0);
  struct Case {
    TTopoSignCode Sign;
    double BaseScale;
    int Index;
  } Cases[] = {{Tree, 1000, 2}, {Tree, 1000.5, 1}, {Tree, 4999, 1}, {Tree, 5000, 0}, {Post, 1000, 0}, {Post, 2000, 1}};
  for (const Case& C : Cases) EXPECT_EQ(Symbols.GetScaleIndex(C.Sign, C.BaseScale), C.Index) << C.BaseScale;
}

TEST_F(TopoSignsTest, LastUsedMovesDropsAndPersists) {
  {
    TTopographicSymbols Symbols;
    for (int i = 0; i < 3; ++i) Symbols.AddLastUsed(MakeTopoSignCode(i, 0));
    Symbols.AddLastUsed(MakeTopoSignCode(0, 0));  // third in the list: moved to the front
    EXPECT_EQ(Symbols.LastUsed(), (QList<TTopoSignCode>{MakeTopoSignCode(0, 0), MakeTopoSignCode(2, 0),
                                                        MakeTopoSignCode(1, 0)}));
    Symbols.AddLastUsed(TopoSignNone);
    EXPECT_EQ(Symbols.LastUsed().size(), 3);
    for (int i = 10; i < 18; ++i) Symbols.AddLastUsed(MakeTopoSignCode(i, 0));
    ASSERT_EQ(Symbols.LastUsed().size(), 10);
    EXPECT_EQ(Symbols.LastUsed().front(), MakeTopoSignCode(17, 0));
    EXPECT_EQ(Symbols.LastUsed().back(), MakeTopoSignCode(2, 0));  // the oldest, (1, 0), is gone
  }
  TTopographicSymbols Again;
  EXPECT_EQ(Again.LastUsed().size(), 10);
  EXPECT_EQ(Again.LastUsed().front(), MakeTopoSignCode(17, 0));
}

TEST_F(TopoSignsTest, LastUsedValueLengths) {
  struct Case {
    int Bytes;
    int Codes;
  } Cases[] = {{46, 10}, {6, 1}, {3, 0}, {0, 0}};
  for (const Case& C : Cases) {
    QByteArray Value = TsgCodes({int32_t(0x80000004), 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}).left(C.Bytes);
    StoreLastUsed(Value);
    TTopographicSymbols Symbols;
    ASSERT_EQ(Symbols.LastUsed().size(), C.Codes) << C.Bytes;
    if (C.Codes) EXPECT_EQ(Symbols.LastUsed().front(), MakeTopoSignCode(0, 1));
  }
}

TEST_F(TopoSignsTest, TreeViewSelectsTheLastUsedNode) {
  StoreLastUsed(TsgCodes({MakeTopoSignCode(0, 1), MakeTopoSignCode(5, 0)}));  // (5, 0) cannot be named
  TTopographicSymbols Symbols;
  QTreeWidget Tree;
  Symbols.BuildTreeView(&Tree, MakeTopoSignCode(0, 1), true);
  ASSERT_EQ(Tree.topLevelItemCount(), 4);  // none, one last used, two groups
  EXPECT_EQ(Tree.topLevelItem(0)->text(0), QStringLiteral("(нет)"));
  EXPECT_EQ(Tree.topLevelItem(0)->data(0, Qt::UserRole + 1).toInt(), 16);
  EXPECT_EQ(Tree.topLevelItem(1)->text(0), QStringLiteral("Дерево: Лиственное"));
  EXPECT_EQ(Tree.currentItem(), Tree.topLevelItem(1));
  QTreeWidgetItem* Group = Tree.topLevelItem(2);
  EXPECT_EQ(Group->data(0, Qt::UserRole).toInt(), -1);
  EXPECT_EQ(Group->data(0, Qt::UserRole + 1).toInt(), 476);
  ASSERT_EQ(Group->childCount(), 2);
  EXPECT_EQ(Group->child(1)->data(0, Qt::UserRole).toInt(), MakeTopoSignCode(0, 1));
  EXPECT_EQ(Group->child(1)->data(0, Qt::UserRole + 1).toInt(), 36);
  EXPECT_FALSE(Group->isExpanded());

  Symbols.BuildTreeView(&Tree, MakeTopoSignCode(1, 0), false);
  ASSERT_EQ(Tree.topLevelItemCount(), 3);
  EXPECT_EQ(Tree.currentItem(), Tree.topLevelItem(2)->child(0));
  Symbols.BuildTreeView(&Tree, TopoSignNone, true);
  EXPECT_EQ(Tree.currentItem(), Tree.topLevelItem(0));
}

TEST_F(TopoSignsTest, ExportIsWindows1251Text) {
  TTopographicSymbols Symbols;
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("signs.txt"));
  Symbols.ExportToTextFile(Path);
  QProcess Iconv;
  Iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1251"), QStringLiteral("-t"),
                                        QStringLiteral("UTF-8"), Path});
  ASSERT_TRUE(Iconv.waitForFinished());
  ASSERT_EQ(Iconv.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(Iconv.readAllStandardOutput()),
            QStringLiteral("Группа Дерево (№0)\r\n  80000000 Хвойное\r\n  80000004 Лиственное\r\n"
                           "Группа Столб (№1)\r\n  80010000 Бетонный\r\n"));
  EXPECT_THROW(Symbols.ExportToTextFile(Dir.filePath(QStringLiteral("missing/signs.txt"))), Exception);
}

TEST_F(TopoSignsTest, SignChooserFiltersInAnyLetterCase) {
  TTopographicSymbols Symbols;
  TProperties Rows(nullptr);
  int Painted = 0;
  Symbols.PrepareTree(&Rows, QStringLiteral("  лиСТ "),
                      [&](TPropertyCustom*, QPainter*, const QRect&, TCustomDrawState) { ++Painted; });
  ASSERT_EQ(Rows.Count(), 1);
  auto* Group = dynamic_cast<TPropertyLabelWithSub*>(Rows[0]);
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->Name(), QStringLiteral("Дерево"));
  EXPECT_EQ(Group->Id(), TopoCatalogueGroupId());
  EXPECT_EQ(Group->Id2(), 0);
  EXPECT_EQ(Group->ImageIndex(), 476);
  EXPECT_FALSE(Group->HasSubProperties());  // signs come on first expanding

  ExpandSignGroup(Group);
  TProperties* Signs = Group->SubProperties();
  ASSERT_EQ(Signs->Count(), 1);
  TProperty* Sign = (*Signs)[0];
  EXPECT_TRUE(Sign->Name().contains(QStringLiteral("Лист")));
  EXPECT_NE(Sign->Name(), QStringLiteral("Лиственное"));  // the match is marked
  EXPECT_EQ(Sign->Id(), TopoCatalogueSignId());
  EXPECT_EQ(Sign->Id2(), 0);
  EXPECT_EQ(Sign->Id3(), 1);
  EXPECT_EQ(Sign->Id4(), 0);
  ASSERT_EQ(Sign->SubProperties()->Count(), 1);
  TProperty* Preview = (*Sign->SubProperties())[0];
  EXPECT_EQ(Preview->Name(), QStringLiteral("Просмотр"));
  EXPECT_EQ(Preview->ImageIndex(), 135);
  EXPECT_EQ(Preview->Id4(), 1);

  TProperties All(nullptr);
  Symbols.PrepareTree(&All, QString(), nullptr);
  ASSERT_EQ(All.Count(), 2);
  ExpandSignGroup(All[0]);
  EXPECT_EQ(All[0]->SubProperties()->Count(), 2);
  EXPECT_EQ((*All[0]->SubProperties())[0]->Name(), QStringLiteral("Хвойное"));
  EXPECT_FALSE((*All[0]->SubProperties())[0]->HasSubProperties());
}

TEST_F(TopoSignsTest, DrawRecordsOfSymbolsAndLines) {
  TTopographicSymbols Symbols;
  TExDrawParams DR;
  DR.SignIndex = 77;
  const std::array<uint32_t, 4> Colors{1, 2, 3, 4};
  EXPECT_FALSE(Symbols.PrepareDrawRecord(TopoSignNone, 1.0f, Colors, DR, 1000, QStringLiteral("a")));
  EXPECT_EQ(DR.SignIndex, 77);
  ASSERT_TRUE(Symbols.PrepareDrawRecord(MakeTopoSignCode(0, 1), float(M_PI / 2), Colors, DR, 1000,
                                        QStringLiteral("a\x01" "b")));
  EXPECT_EQ(DR.SignIndex, 0);
  EXPECT_EQ(DR.StateIndex, 1);
  EXPECT_EQ(DR.ScaleIndex, 2);
  EXPECT_NEAR(DR.Rotation, 90.0, 1e-4);
  EXPECT_EQ(DR.Colors, Colors);
  EXPECT_EQ(DR.Strings, QStringLiteral("a\x01" "b"));

  TTopographicLines Lines;
  TExDrawParams L;
  L.Rotation = 12;
  EXPECT_FALSE(Lines.PrepareDrawRecord(TopoSignNone, Colors, L, 1000, QString()));
  EXPECT_EQ(L.SignIndex, -1);
  EXPECT_EQ(L.Colors, Colors);
  EXPECT_EQ(L.Rotation, 12);
}

TEST_F(TopoSignsTest, TheProcessCataloguesInstallTheirSets) {
  TTopographicSigns* Signs = TopographicSigns();
  EXPECT_EQ(TopographicSigns(), Signs);
  EXPECT_EQ(TopographicSignSet(ExFontTypeSymbols), Signs->Symbols());
  EXPECT_EQ(TopographicSignSet(ExFontTypeLines), Signs->Lines());
  EXPECT_EQ(TopographicSignSet(ExFontTypeFills), Signs->Fills());
  EXPECT_EQ(Signs->Symbols()->ExFont(), FFont);
  FreeTopographicSigns();
  EXPECT_EQ(TopographicSignSet(ExFontTypeSymbols), nullptr);
}
