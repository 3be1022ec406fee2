// The card base, offscreen: its layout in the registry, its modified state
// and its hooks, on small cards made for the test.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTest>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/inspector/property_tree.h"
#include "core/log/log.h"
#include "core/widgets/combo_edit.h"
#include "platform/registry/registry.h"
#include "plugin/core/test_support.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/data_frame_form.h"

namespace tavex {
namespace {

const QString kSection = QStringLiteral("TLayoutTestFrm");

// A host window with a data panel; every object is its root.
class TTestHost : public ICardHost {
 public:
  TTestHost() : Panel(&Window), Designed(&Window) { Window.setGeometry(10, 20, 600, 400); }
  QWidget* HostWindow() override { return &Window; }
  QWidget* DataPanel() override { return &Panel; }
  QCheckBox* IsDesignedBox() override { return &Designed; }
  bool FirstTime() const override { return First; }
  void SetFirstTime(bool Value) override { First = Value; }
  int32_t FindRootObject(int32_t) const override { return 0; }
  void OnPostButton(QObject*) override { ++Posts; }
  void OnChangeName(TDataFrameForm*) override {}
  void OnCancelButton() override {}
  void SetDataFrameConstraints() override {}
  void RefreshTreeButtonClick() override {}
  void ObjectMoved(IPowerObject*) override {}

  QWidget Window;
  QWidget Panel;
  QCheckBox Designed;
  bool First = true;
  int Posts = 0;
};

// Two page controls, a property tree, a list of three columns, a save
// button and an anchor panel.
class TLayoutTestFrm : public TDataFrameForm {
 public:
  explicit TLayoutTestFrm(QWidget* Owner) : TDataFrameForm(kSection, Owner) {
    auto* layout = new QVBoxLayout(this);
    for (const char* name : {"PageControl1", "PageControl2"}) {
      auto* pages = new QTabWidget(this);
      pages->setObjectName(QLatin1String(name));
      for (int i = 0; i < 3; ++i) pages->addTab(new QWidget, QString::number(i));
      layout->addWidget(pages);
      Pages.append(pages);
    }
    Tree = new TPropertyTree(this);
    Tree->setObjectName(QStringLiteral("PropertyTree1"));
    // A value column of its own width (otherwise it is the rest of the tree).
    Tree->SetShowExtraArea(true);
    layout->addWidget(Tree);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("ListView1"));
    List->setColumnCount(3);
    List->header()->setStretchLastSection(false);
    layout->addWidget(List);
    auto* save = new QPushButton(QStringLiteral("Записать"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    layout->addWidget(save);
    auto* anchor = new QWidget(this);
    anchor->setObjectName(QStringLiteral("AnchorPanel"));
    anchor->setMinimumSize(332, 280);
    layout->addWidget(anchor);
  }
  QList<QTabWidget*> Pages;
  TPropertyTree* Tree;
  QTreeWidget* List;
};

class DataFrameFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogDirectFileName(Settings.Path(QStringLiteral("test.log")));
    SetLogPrecision(lpDetails);
  }
  static QString Stored(const QString& Name) {
    return TRegIniFile(CardFormsKey()).ReadString(kSection, Name, QStringLiteral("<none>"));
  }
  static void Store(const QString& Name, const QString& Value) {
    TRegIniFile(CardFormsKey()).WriteString(kSection, Name, Value);
  }
  std::unique_ptr<TLayoutTestFrm> Open() {
    auto card = std::make_unique<TLayoutTestFrm>(&Host.Panel);
    card->InitFrame(&Host, {}, true);
    return card;
  }
  testing::TPrivateSettings Settings;
  TTestHost Host;
};

TEST_F(DataFrameFormTest, LayoutRoundTripsThroughTheRegistry) {
  {
    auto card = Open();
    card->Pages[0]->setCurrentIndex(1);
    card->Pages[1]->setCurrentIndex(2);
    card->Tree->SetParamWidth(140);
    card->List->setColumnWidth(0, 50);
    card->List->setColumnWidth(1, 120);
    card->List->setColumnWidth(2, 80);
  }
  // One value for both page controls: the last one written wins.
  EXPECT_EQ(Stored(QStringLiteral("ActivePageIndex")), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("PropertyTree1")), QStringLiteral("140"));
  EXPECT_EQ(Stored(QStringLiteral("ListView1")), QStringLiteral("50,120,80"));
  // The host window's placement is kept for a root object only.
  EXPECT_EQ(Stored(QStringLiteral("NormLeft")), QStringLiteral("<none>"));

  auto card = Open();
  EXPECT_EQ(card->Pages[0]->currentIndex(), 2);
  EXPECT_EQ(card->Pages[1]->currentIndex(), 2);
  EXPECT_EQ(card->Tree->ParamWidth(), 140);
  EXPECT_EQ(card->List->columnWidth(0), 50);
  EXPECT_EQ(card->List->columnWidth(1), 120);
  EXPECT_EQ(card->List->columnWidth(2), 80);
  EXPECT_EQ(card->FrameConstraints().MinWidth, 332);
  EXPECT_EQ(card->FrameConstraints().MinHeight, 280);
}

// A card built only to be looked at (its fields' captions read, never
// shown for an object) read no layout: it leaves the user's stored one as
// it was when it goes.
TEST_F(DataFrameFormTest, ACardNeverShownLeavesTheStoredLayout) {
  Store(QStringLiteral("ActivePageIndex"), QStringLiteral("2"));
  Store(QStringLiteral("PropertyTree1"), QStringLiteral("140"));
  Store(QStringLiteral("ListView1"), QStringLiteral("50,120,80"));
  { TLayoutTestFrm card(nullptr); }
  EXPECT_EQ(Stored(QStringLiteral("ActivePageIndex")), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("PropertyTree1")), QStringLiteral("140"));
  EXPECT_EQ(Stored(QStringLiteral("ListView1")), QStringLiteral("50,120,80"));
}

TEST_F(DataFrameFormTest, ColumnListsShorterLongerOrUnreadable) {
  struct Case {
    const char* Stored;
    int Widths[3];
  } cases[] = {
      {"70", {70, 33, 33}},             // only the first column
      {"61,62,63,64,65", {61, 62, 63}}, // the extra widths ignored
      {"", {33, 33, 33}},               // nothing changes
      {"12,x", {33, 33, 33}},           // not read, logged, the card opens
  };
  for (const Case& c : cases) {
    Store(QStringLiteral("ListView1"), QString::fromUtf8(c.Stored));
    TLayoutTestFrm card(&Host.Panel);
    for (int i = 0; i < 3; ++i) card.List->setColumnWidth(i, 33);
    ASSERT_NO_THROW(card.InitFrame(&Host, {}, true)) << c.Stored;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(card.List->columnWidth(i), c.Widths[i]) << c.Stored << " column " << i;
  }
}

TEST_F(DataFrameFormTest, PlacementIsReadOnceAndABadValueIsTakenAsMissing) {
  Store(QStringLiteral("NormLeft"), QStringLiteral("abc"));
  Store(QStringLiteral("NormTop"), QStringLiteral("30"));
  Store(QStringLiteral("NormWidth"), QStringLiteral("640"));
  Store(QStringLiteral("NormHeight"), QStringLiteral("480"));
  const QRect before = Host.Window.geometry();
  auto card = Open();
  EXPECT_EQ(Host.Window.x(), before.x());
  EXPECT_EQ(Host.Window.y(), 30);
  EXPECT_EQ(Host.Window.width(), 640);
  EXPECT_EQ(Host.Window.height(), 480);
  EXPECT_FALSE(Host.FirstTime());
  FlushLog();
  const QStringList log = testing::LogLines(Settings.Path(QStringLiteral("test.log")));
  EXPECT_EQ(log.filter(QStringLiteral("\"NormLeft\" = \"abc\"")).size(), 1) << log.join('\n').toStdString();

  // A second card in the same window does not move it again.
  Store(QStringLiteral("NormTop"), QStringLiteral("90"));
  card.reset();
  auto second = Open();
  EXPECT_EQ(Host.Window.y(), 30);
}

TEST_F(DataFrameFormTest, ExtendedCombosDropDownToTheirWidestItem) {
  TLayoutTestFrm card(&Host.Panel);
  auto* few = new TComboEditEx(&card);
  auto* many = new TComboEditEx(&card);
  for (QComboBox* c : {static_cast<QComboBox*>(few), static_cast<QComboBox*>(many)}) {
    c->resize(60, 24);
    c->setMaxVisibleItems(3);
  }
  const QString wide = QStringLiteral("Трансформатор тока наружной установки");
  few->addItems({QStringLiteral("a"), wide});
  many->addItems({QStringLiteral("a"), wide, QStringLiteral("b"), QStringLiteral("c")});
  const int scroll = many->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_EQ(ComboDroppedWidth(many), ComboDroppedWidth(few) + scroll);
  EXPECT_EQ(ComboDroppedWidth(few), QFontMetrics(few->font()).horizontalAdvance(wide) + 30);
  // Never narrower than the combo itself.
  few->resize(900, 24);
  EXPECT_EQ(ComboDroppedWidth(few), 900);

  // The card widens the list when the user opens it.
  card.InitFrame(&Host, {}, true);
  card.show();
  QTest::mousePress(many, Qt::LeftButton);
  EXPECT_EQ(many->view()->minimumWidth(), ComboDroppedWidth(many));
  many->hidePopup();
}

TEST_F(DataFrameFormTest, ModifiedStateAndTheSaveButton) {
  auto card = Open();
  auto* save = card->findChild<QPushButton*>(QStringLiteral("SaveButton"));
  ASSERT_EQ(card->SaveButton(), save);
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(save->isEnabled());
  card->SetModified(true);
  EXPECT_TRUE(save->isEnabled());
  // ReloadFrame clears the state but leaves the button as it was.
  card->ReloadFrame();
  EXPECT_FALSE(card->Modified());
  EXPECT_TRUE(save->isEnabled());
  // The button saves through the host, once, also after a second InitFrame.
  card->InitFrame(&Host, {}, true);
  save->setEnabled(true);
  save->click();
  EXPECT_EQ(Host.Posts, 1);
  card->ReloadExtraData();
  EXPECT_TRUE(card->Modified());
}

TEST_F(DataFrameFormTest, TheMemoCardShowsItsText) {
  TMemoFrm memo(&Host.Panel);
  memo.InitFrame(&Host, {}, true);
  memo.InfoMemo()->setPlainText(QStringLiteral("Здесь находятся объекты"));
  EXPECT_EQ(memo.findChild<QPlainTextEdit*>(QStringLiteral("InfoMemo")), memo.InfoMemo());
  EXPECT_EQ(memo.findChild<QGroupBox*>()->title(), QStringLiteral(" Сведения"));
  EXPECT_EQ(memo.ClassName(), QStringLiteral("TMemoFrm"));
  EXPECT_FALSE(memo.Modified());
  EXPECT_EQ(memo.FrameConstraints().MinWidth, 0);
}

}  // namespace
}  // namespace tavex
