#pragma once
// Test support of the cards: the objects fixture over the suite's database
// with an information system that makes nets and lines and whose object
// chooser is the services table's (tests script it), the statements the
// data module's connection sends while a check runs, and the card window the
// program opens: the network catalogue. (Header only; tests.)

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "controls/trees/ex_tree_view.h"
#include "controls/trees/tree_edit.h"
#include "objects/lines/lines_test_support.h"
#include "objects/model/simple_power_object.h"
#include "plugin/core/power_object_factory.h"
#include "plugin/core/power_services.h"
#include "plugin/core/test_support_services.h"
#include "ui/cards/base/table_card.h"
#include "ui/cards/testing/fixture_network.h"
#include "ui/catalogue/catalogue_nodes.h"
#include "ui/catalogue/object_data_form.h"

namespace tavex::cards_test {

class TCardsInfoSystem : public lines_test::TLinesInfoSystem {
 public:
  // The lines area's classes of its stored kinds, then the module's factory
  // for every other kind (lines and segments included).
  ComPtr<TPowerObject> MakeKind(PowerObjectTypesConstants Type) override {
    if (Type == potPowerNet || Type == potAirSpan || Type == potAirLinePiece || Type == potCableSegment ||
        Type == potSupport || Type == potRopeSegment || Type == potCableMuff || Type == potPortal)
      return TLinesInfoSystem::MakeKind(Type);
    if (const TPowerObjectClass* c = FindPowerObjectClass(Type)) return c->Make();
    return TLinesInfoSystem::MakeKind(Type);
  }
  int32_t SelectObjectIDPos(TChooserTypes ObjectTypeID, const QString& DlgTitle, IPowerObject* PositioningObject,
                            TAutomationHandle) override {
    return CatalogueWindows().SelectObjectByTypes({-1, ObjectTypeID.Number()}, DlgTitle, {},
                                                  PositioningObject);
  }
  int32_t SelectObjectID(TChooserTypes ObjectTypeID, const QString& DlgTitle) override {
    return CatalogueWindows().SelectObjectByTypes({-1, ObjectTypeID.Number()}, DlgTitle, {}, nullptr);
  }
  // What the catalogue window asks besides objects: the trash can (the first
  // object of its type, as the plug-in finds it) and the tree settings of a
  // new installation.
  int32_t GetTrashCanID() override {
    QSqlQuery q(testing::Database());
    q.exec(QStringLiteral("SELECT Код_объекта FROM Объект WHERE Код_типа_объекта = %1 ORDER BY Код_объекта")
               .arg(ObjectKindNumber(potTrashCan)));
    return q.next() ? q.value(0).toInt() : 0;
  }
  bool StoreTreePos() override { return false; }
  bool UseInvertedTreeSort() override { return false; }
  bool UseExistingObjectsOnly() override { return false; }
  bool MarkObjectsInTree() override { return false; }
};

// The card window of the program: the network catalogue, which the objects'
// ShowDataForm opens (ShowForm, the map tools, the inventory). It is prepared
// on an object as that service prepares it and shown without the modal loop,
// so that a test drives it; it notes whether a save stored the card's object
// while it was open.
class TCardWindow : public TObjectDataForm {
 public:
  // Opens the window as ShowForm does on Object: a stored object is the
  // window's root; a new one is added under its owner with the window's Add
  // command, as a user adds one, or is a new root when it has no owner.
  // False when no card of an object opened.
  bool OpenOn(IPowerInfoSystem& Info, const ComPtr<IPowerObject>& Object) {
    SetCatalogueInfoSystem(ComPtr<IPowerInfoSystem>(&Info));
    const int32_t owner = Object->OwnerID();
    const bool addUnderOwner = Object->Id() < 1 && owner > 0;
    if (addUnderOwner) {
      FRoot = std::make_unique<TSimplePowerObject>(owner);
      FRoot->SetInfoSystem(ComPtr<IPowerInfoSystem>(&Info));
    } else {
      FRoot = dynamic_cast<TPowerObject&>(*Object).GetSimplePowerObject();
    }
    Prepare({FRoot.get()}, false, -1);
    show();
    // The root's node holds the card (the trash can's node may sort first).
    const int32_t root = addUnderOwner ? owner : Object->Id();
    if (root > 0)
      for (int i = 0; i < ObjTreeView()->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* node = ObjTreeView()->topLevelItem(i); catalogue::NodeData(node) == root) {
          if (ObjTreeView()->currentItem() != node) ObjTreeView()->setCurrentItem(node);
          break;
        }
    if (addUnderOwner) AddObjectOfType(Object->ObjectTypeID());
    return Card() && Card()->DataObj();
  }
  TDataFrameForm* Card() const { return DataFrame(); }
  // Whether a save stored the card's object while the window was open.
  bool Saved() const { return FSaved; }
  void OnPostButton(QObject* Sender) override {
    (void)Sender;
    if (PostObject()) FSaved = true;
  }

 private:
  std::unique_ptr<TSimplePowerObject> FRoot;
  bool FSaved = false;
};

// Types the text into the widget key by key: QTest::keyClicks for the
// Latin letters, and the same key events with the character for the rest.
inline void TypeText(QWidget* W, const QString& Text) {
  for (const QChar c : Text) {
    if (c.unicode() < 128) {
      QTest::keyClicks(W, QString(c));
    } else {
      QTest::sendKeyEvent(QTest::Press, W, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, W, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

// Replaces the text of an edit as a user does (select all, then type).
inline void Retype(QWidget* Edit, const QString& Text) {
  Edit->setFocus();
  QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
  if (Text.isEmpty())
    QTest::keyClick(Edit, Qt::Key_Delete);
  else
    TypeText(Edit, Text);
}

// Moves a drop-down list to the item of that text with the arrow keys, as a
// user does on the closed list; false when there is no such item.
inline bool PickByKeys(QComboBox* Combo, const QString& Text) {
  const int target = Combo->findText(Text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (target < 0) return false;
  Combo->setFocus();
  for (int guard = 0; Combo->currentIndex() != target && guard < 1000; ++guard)
    QTest::keyClick(Combo, Combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  return Combo->currentIndex() == target;
}

// The node of that text in a tree edit's tree, null when none.
inline QTreeWidgetItem* TreeNode(TTreeEdit* Edit, const QString& Text) {
  for (QTreeWidgetItemIterator it(Edit->TreeView()); *it; ++it)
    if ((*it)->text(0) == Text) return *it;
  return nullptr;
}

// Chooses the node of that text as a click in the popup tree does: true when
// the edit took it (only leaves are taken).
inline bool PickNode(TTreeEdit* Edit, const QString& Text) {
  QTreeWidgetItem* node = TreeNode(Edit, Text);
  return node && Edit->PopupTreeChoose(node);
}

class TCardsTest : public lines_test::TLinesDatabaseTest {
 protected:
  void SetUp() override {
    TLinesDatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    Cards = MakeComObject<TCardsInfoSystem>();
    Info = Cards;
  }
  void TearDown() override {
    Module.ADOConnection()->OnStatement = nullptr;
    SetCatalogueInfoSystem({});
    TLinesDatabaseTest::TearDown();
  }
  // Starts recording the statements of the objects' connection.
  void RecordStatements() {
    Statements.clear();
    Module.ADOConnection()->OnStatement = [this](const QString& Sql) { Statements << Sql; };
  }
  // The recorded statements that are not plain reads.
  QStringList Writes() const {
    QStringList writes;
    for (const QString& s : Statements)
      if (!s.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) writes << s;
    return writes;
  }
  int AuditRows() { return Scalar(QStringLiteral("SELECT count(*) FROM Архив_изменений")); }

  ComPtr<TCardsInfoSystem> Cards;
  QStringList Statements;
  // The catalogue's choosers and the dictionaries' windows the cards call,
  // answered by each test.
  testing::TScopedCatalogueWindows Catalogue;
  testing::TScopedDictionaryWindows Dictionaries;
  testing::TScopedInventoryWindows Inventory;
};

// The fixture network stored, and a card of one object in the program's
// card window, shown and active.
class TCardWindowTest : public TCardsTest {
 protected:
  void SetUp() override {
    TCardsTest::SetUp();
    if (HasFatalFailure()) return;
    Network = BuildFixtureNetwork(*Cards);
  }
  void TearDown() override {
    Window.reset();
    TCardsTest::TearDown();
  }

 public:
  // A new object's card shows the object the window made: it becomes Object.
  TTableCard* Open(const ComPtr<IPowerObject>& Opened) {
    Window.reset();
    Window = std::make_unique<TCardWindow>();
    EXPECT_TRUE(Window->OpenOn(*Cards, Opened));
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    if (Opened->Id() < 1 && Window->CardObject()) Object = ComPtr<IPowerObject>(Window->CardObject());
    return dynamic_cast<TTableCard*>(Window->Card());
  }
  TTableCard* OpenStored(PowerObjectTypesConstants Type) { return Open(Load(Network.value(Type))); }
  // A new object of the type under the owner (the fixture's substation when 0).
  TTableCard* OpenNew(PowerObjectTypesConstants Type, int32_t Owner = 0) {
    Object = Cards->AddObject(ObjectKindNumber(Type));
    Object->SetOwnerID(Owner ? Owner : Network.value(potSubStation));
    return Open(Object);
  }
  void TypeName(TTableCard* Card, const QString& Name) {
    Card->NameEdit()->setFocus();
    TypeText(Card->NameEdit(), Name);
  }
  void Save(TTableCard* Card) { QTest::mouseClick(Card->SaveButton(), Qt::LeftButton); }

  TFixtureNetwork Network;
  ComPtr<IPowerObject> Object;
  std::unique_ptr<TCardWindow> Window;
};

}  // namespace tavex::cards_test
