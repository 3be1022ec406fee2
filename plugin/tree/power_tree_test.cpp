#include "plugin/tree/power_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

#include "plugin/grid/rich_grid.h"
#include "plugin/tree/rich_grid_reflector.h"

namespace tavex {
namespace {

#define EXPECT_INVARIANTS(tree) EXPECT_EQ((tree).CheckInvariants(), QString())

// A tree of two branches:
//   A (1) ── B (2) ── D (4)
//         └─ C (3)
//   E (5)
struct TSample {
  TPowerTree Tree{1};
  TPowerTreeNode *A, *B, *C, *D, *E;
  TSample() {
    A = Tree.AddItem(potLine0_4, 1, "A", "");
    B = A->AddItem(potSupport, 2, "B", "");
    C = A->AddItem(potSupport, 3, "C", "Узел C");
    D = B->AddItem(potLineSegment, 4, "D", "");
    E = Tree.AddItem(potLine0_4, 5, "E", "");
  }
};

TEST(PowerTree, InsertsAndMovesKeepTheInvariants) {
  TSample s;
  EXPECT_INVARIANTS(s.Tree);
  EXPECT_EQ(s.Tree.NodeCount(), 5);
  EXPECT_EQ(s.Tree.ItemCount(), 2);
  EXPECT_EQ(s.C->Desc(), "Узел C");
  EXPECT_EQ(s.B->Desc(), "B");
  EXPECT_EQ(s.D->Parent, s.B);
  EXPECT_EQ(s.E->Index, 1);

  // Move D from B to E, then to the top level, then under C.
  s.E->AddItem(s.D);
  EXPECT_EQ(s.B->ItemCount(), 0);
  EXPECT_EQ(s.D->Parent, s.E);
  EXPECT_INVARIANTS(s.Tree);
  s.Tree.AddItem(s.D);
  EXPECT_EQ(s.D->Parent, nullptr);
  EXPECT_EQ(s.D->Index, 2);
  EXPECT_EQ(s.Tree.AddItem(s.D), s.D);  // already at the top: unchanged
  EXPECT_EQ(s.Tree.ItemCount(), 3);
  EXPECT_INVARIANTS(s.Tree);
  s.C->AddItem(s.D);
  EXPECT_EQ(s.Tree.ItemCount(), 2);
  s.C->AddItem(s.D);  // already a child: unchanged
  EXPECT_EQ(s.C->ItemCount(), 1);
  EXPECT_INVARIANTS(s.Tree);

  // A node placed under its own descendant would make a cycle.
  EXPECT_THROW(s.D->AddItem(s.A), ETreeError);
  EXPECT_THROW(s.A->AddItem(s.A), ETreeError);
  TPowerTree other;
  EXPECT_THROW(other.AddItem(s.A), ETreeError);
  EXPECT_INVARIANTS(s.Tree);

  // A node made by AddNode is in the list but not placed.
  TPowerTreeNode* loose = s.Tree.AddNode();
  EXPECT_EQ(loose->NodeIndex, 5);
  EXPECT_EQ(loose->ID, 0);
  EXPECT_EQ(loose->Data.size(), 1u);
  EXPECT_INVARIANTS(s.Tree);
}

TEST(PowerTree, DeleteNodeFreesTheWholeSubtree) {
  TSample s;
  s.D->AddItem(potCell, 6, "F", "");
  s.A->DeleteItem(1);  // C detached, still in the node list
  EXPECT_EQ(s.C->Parent, nullptr);
  EXPECT_EQ(s.C->Index, -1);
  EXPECT_INVARIANTS(s.Tree);

  s.Tree.DeleteNode(s.A);  // A, B, D and F go
  EXPECT_EQ(s.Tree.NodeCount(), 2);
  EXPECT_EQ(s.Tree.ItemCount(), 1);
  EXPECT_EQ(s.Tree.Items(0), s.E);
  EXPECT_EQ(s.E->Index, 0);
  EXPECT_EQ(s.Tree.NodeByID(4), nullptr);
  EXPECT_EQ(s.Tree.NodeByID(3), s.C);
  EXPECT_INVARIANTS(s.Tree);

  // A detached node can be placed again and deleted.
  s.E->AddItem(s.C);
  EXPECT_INVARIANTS(s.Tree);
  s.E->Clear();
  EXPECT_EQ(s.Tree.NodeCount(), 1);
  EXPECT_INVARIANTS(s.Tree);
  s.Tree.Clear();
  EXPECT_EQ(s.Tree.NodeCount(), 0);
  EXPECT_EQ(s.Tree.ItemCount(), 0);
}

TEST(PowerTree, DeleteItemRenumbersAndNodeByIdFindsTheFirst) {
  TPowerTree tree;
  tree.AddItem(potLine1150, 7, "first", "");
  TPowerTreeNode* second = tree.AddItem(potLine1150, 8, "second", "");
  tree.AddItem(potLine1150, 7, "third", "");
  EXPECT_EQ(tree.NodeByID(7)->Name, "first");
  EXPECT_EQ(tree.NodeByName("third")->ID, 7);
  EXPECT_EQ(tree.NodeByName("Third"), nullptr);
  tree.DeleteItem(0);
  EXPECT_EQ(second->Index, 0);
  EXPECT_EQ(tree.ItemCount(), 2);
  EXPECT_EQ(tree.NodeCount(), 3);
  EXPECT_INVARIANTS(tree);
}

TEST(PowerTree, WorkStatusesCollectWhatIsBelow) {
  TSample s;
  // Adding does not recompute.
  s.D->SetWorkStatus(wsPlanned);
  TPowerTreeNode* late = s.B->AddItem(nullptr);
  s.C->AddItem(nullptr)->SetWorkStatus(wsApproved);
  EXPECT_TRUE(s.B->WorkStatuses.test(wsPlanned));
  EXPECT_FALSE(s.B->WorkStatuses.test(wsNone));  // `late` not yet counted
  (void)late;

  s.D->SetWorkStatus(wsRunning);
  for (TPowerTreeNode* n : {s.B, s.A}) EXPECT_TRUE(n->WorkStatuses.test(wsRunning));
  EXPECT_TRUE(s.A->WorkStatuses.test(wsApproved));
  EXPECT_FALSE(s.D->WorkStatuses.test(wsRunning));  // the node's own status is not in its set
  EXPECT_FALSE(s.E->WorkStatuses.any());

  s.D->SetWorkStatus(wsNone);
  EXPECT_FALSE(s.A->WorkStatuses.test(wsRunning));
  EXPECT_TRUE(s.A->WorkStatuses.test(wsNone));  // 0 is a status too

  // Deleting a child recomputes its parent's set.
  s.C->Clear();
  EXPECT_FALSE(s.A->WorkStatuses.test(wsApproved));
  EXPECT_INVARIANTS(s.Tree);
}

TEST(PowerTree, PrintWritesTheTreeText) {
  TSample s;
  s.A->Data[0] = TVariant(12);
  s.B->Data[0] = TVariant(QStringLiteral("x"));
  const QString expected =
      "\rA [1] {10} (12)\r     B [2] {31} (x)\r          D [4] {30} ()\r     C [3] {31} ()\rE [5] {10} ()";
  QTemporaryDir dir;
  const QString file = dir.filePath("tree.txt");
  EXPECT_EQ(s.Tree.Print(file, "проверка", true), expected);
  s.Tree.Print(file, "", false);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], QString(58, '-'));
  EXPECT_EQ(lines[3], "проверка");
  EXPECT_EQ(lines[4], expected);
  EXPECT_EQ(lines[5], "");  // the appended block, without a comment
  EXPECT_EQ(lines[6], QString(58, '-'));
  EXPECT_EQ(lines[8], expected);
  EXPECT_THROW(s.Tree.Print(dir.filePath("no/such/dir.txt")), ETreeError);
}

// The printout goes to a name the user chose, so it keeps the save rule: a
// link another account planted in a shared folder, at a folder of the path
// or at the last name, is refused, rewriting or appending, and the user's
// file behind it stays as it was; the user's own link is followed.
TEST(PowerTree, PrintRefusesALinkOfAnotherAccountInASharedFolder) {
  TSample s;
  auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  for (const bool atFolder : {true, false}) {
    for (const bool rewrite : {true, false}) {
      SCOPED_TRACE(std::string(atFolder ? "at a folder" : "at the last name") + (rewrite ? ", rewrite" : ", append"));
      QTemporaryDir home, shared;
      const QString victim = home.filePath("tree.txt");
      {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("mine");
      }
      ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
      const QString link = shared.filePath(atFolder ? "work" : "tree.txt");
      ASSERT_TRUE(QFile::link(atFolder ? home.path() : victim, link));
      if (::lchown(QFile::encodeName(link).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a link to another account (needs root)";
      const QString name = atFolder ? link + "/tree.txt" : link;
      try {
        s.Tree.Print(name, "", rewrite);
        ADD_FAILURE() << "written through the planted link";
      } catch (const ETreeError& e) {
        EXPECT_TRUE(e.Message().contains("uid 65534") && e.Message().contains(link)) << e.what();
      }
      EXPECT_EQ(read(victim), QByteArray("mine"));
      ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), ::geteuid(), ::getegid()), 0);
      s.Tree.Print(name, "", rewrite);
      EXPECT_EQ(read(victim).startsWith("mine"), !rewrite);
      EXPECT_GT(read(victim).size(), 4);
    }
  }
}

// A file at the name that is not the user's alone, another account's file
// open to all in a shared folder or a second name of a private file, is
// replaced by the user's own, never written into: the planted file and the
// private file keep their content, an append starts from a copy of it.
TEST(PowerTree, PrintReplacesAFileOfAnotherAccountOrAHardLink) {
  TSample s;
  auto read = [](const QString& Name) {
    QFile f(Name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  for (const bool hardLink : {false, true}) {
    for (const bool rewrite : {true, false}) {
      SCOPED_TRACE(std::string(hardLink ? "a hard link" : "another account's file") + (rewrite ? ", rewrite" : ", append"));
      QTemporaryDir home, shared;
      ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
      const QString name = shared.filePath("tree.txt");
      // What must stay as it was: the private file, or the planted one.
      const QString kept = hardLink ? home.filePath("private.txt") : shared.filePath("planted-inode");
      {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("theirs");
      }
      ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(name).constData()), 0);
      if (!hardLink) {
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), 0666), 0);
        if (::chown(QFile::encodeName(name).constData(), 65534, 65534) != 0)
          GTEST_SKIP() << "cannot give a file to another account (needs root)";
      }
      s.Tree.Print(name, "", rewrite);
      EXPECT_EQ(read(kept), QByteArray("theirs"));
      const QByteArray written = read(name);
      EXPECT_EQ(written.startsWith("theirs"), !rewrite) << written.constData();
      EXPECT_TRUE(written.contains("A [1]")) << written.constData();
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &st), 0);
      EXPECT_EQ(st.st_uid, ::geteuid());
      EXPECT_EQ(st.st_nlink, 1u);
      EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden).size(), hardLink ? 1 : 2);
    }
  }
}

// Random inserts, moves and deletes with the invariants checked after each;
// run under AddressSanitizer this also proves that nothing touches a freed
// node.
TEST(PowerTree, RandomOperationsKeepTheInvariants) {
  std::mt19937 random(20240315);
  TPowerTree tree(2);
  auto pick = [&]() -> TPowerTreeNode* {
    if (tree.NodeCount() == 0) return nullptr;
    return tree.Nodes(int(random() % unsigned(tree.NodeCount())));
  };
  for (int step = 0; step < 3000; ++step) {
    TPowerTreeNode* a = pick();
    TPowerTreeNode* b = pick();
    switch (random() % 8) {
      case 0: tree.AddItem(potLine1150, step, QString::number(step), ""); break;
      case 1:
      case 2:
        if (a) a->AddItem(potLine1150, step, QString::number(step), "");
        break;
      case 3:
        if (a && b) {
          try {
            a->AddItem(b);
          } catch (const ETreeError&) {
          }
        }
        break;
      case 4:
        if (a) tree.AddItem(a);
        break;
      case 5:
        if (a) tree.DeleteNode(a);
        break;
      case 6:
        if (a && a->ItemCount() > 0) a->DeleteItem(int(random() % unsigned(a->ItemCount())));
        else if (tree.ItemCount() > 0) tree.DeleteItem(int(random() % unsigned(tree.ItemCount())));
        break;
      case 7:
        if (a) a->SetWorkStatus(WorkStatusConstants(random() % 5));
        break;
    }
    const QString problems = tree.CheckInvariants();
    ASSERT_EQ(problems, QString()) << "step " << step;
  }
  tree.Clear();
}

class TSampleObject : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count READ Count CONSTANT)
  Q_PROPERTY(qint64 Big READ Big CONSTANT)
  Q_PROPERTY(double Length READ Length CONSTANT)
  Q_PROPERTY(QString Name READ Name CONSTANT)
  Q_PROPERTY(bool Active READ Active CONSTANT)

 public:
  TSampleObject(int count, double length, const QString& name) : FCount(count), FLength(length), FName(name) {}
  int Count() const { return FCount; }
  qint64 Big() const { return qint64(FCount) * 10000000000LL; }
  double Length() const { return FLength; }
  QString Name() const { return FName; }
  bool Active() const { return true; }

 private:
  int FCount;
  double FLength;
  QString FName;
};

TEST(RichGridReflector, FillsTheGridFromPublishedProperties) {
  TSampleObject first(3, 1.5, "Линия 1"), second(-7, 250, "ТП-10");
  QList<QObject*> objects{&first, &second};
  TRichGrid grid;
  grid.SetColumnCount(4);
  grid.SetRowCount(9);
  TRichGridReflector reflector;
  reflector.Initialize(&objects, &grid);
  EXPECT_EQ(grid.ColumnCount(), 0);
  EXPECT_EQ(grid.RowCount(), 0);
  reflector.AddColumn("Name", "Name", "Имя");
  reflector.AddColumn("Count", "Count", "Число");
  reflector.AddColumn("Big", "Big", "Большое");
  reflector.AddColumn("Length", "Length", "Длина");
  reflector.AddColumn("Active", "Active", "Вкл");
  reflector.AddColumn("Missing", "Missing", "Нет");
  reflector.Reload();
  ASSERT_EQ(grid.RowCount(), 2);
  ASSERT_EQ(grid.ColumnCount(), 6);
  EXPECT_EQ(grid.headerItem()->text(1), "Число");
  EXPECT_EQ(grid.Cells(0, 0), "Линия 1");
  EXPECT_EQ(grid.Cells(1, 1), "-7");
  EXPECT_EQ(grid.Cells(2, 0), "30000000000");
  EXPECT_EQ(grid.Cells(3, 0), QString("1") + QLocale().decimalPoint() + "5");
  EXPECT_EQ(grid.Cells(3, 1), "250");
  EXPECT_EQ(grid.Cells(4, 0), "");        // a kind that is not shown
  EXPECT_EQ(grid.Cells(5, 1), "ОШИБКА");  // no such property

  grid.OnGetCellText = [&](TRichGrid* sender, int row, int column, QString& text) {
    reflector.ViewGetCellText(sender, row, column, text);
  };
  grid.SetCells(0, 1, "изменено");
  EXPECT_EQ(grid.Cells(0, 1), "ТП-10");
  EXPECT_EQ(reflector.GetCellText(5, 0), "ОШИБКА");  // no such row
}

}  // namespace
}  // namespace tavex

#include "power_tree_test.moc"
