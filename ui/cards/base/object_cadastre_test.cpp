// The cadastre frame over a stored object: its rows come from the object,
// an edit the object takes is reported and shown again, a refused one is not.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTreeWidgetItemIterator>

#include "controls/inspector/property_tree.h"
#include "controls/properties/text_kinds.h"
#include "objects/model/object_properties.h"
#include "objects/model/test_support.h"
#include "ui/cards/base/object_cadastre.h"

namespace tavex {
namespace {

class ObjectCadastreTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    if (HasFatalFailure()) return;
    Info = MakeComObject<objtest::TKindInfoSystem>();
  }
  TProperty* GroupRow(int32_t Row) {
    TProperty* group = Frame.PropertyTreeCadastre()->Properties()->GetItem(0);
    return group ? group->SubProperties()->Find(ObjectPropertyOwnerId(), ObjectPropertyGroupId(), Row, 0) : nullptr;
  }
  ComPtr<objtest::TKindInfoSystem> Info;
  TFrameObjectCadastre Frame;
};

TEST_F(ObjectCadastreTest, AcceptedEditsAreReportedAndShownAgainRefusedOnesAreNot) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID, Инвентарный_номер) "
                      "VALUES (501, 31, 'Опора', '{' || upper(gen_random_uuid()::text) || '}', 'ИН-1')"));
  ComPtr<IPowerObject> object = Info->ObjectByID(501);
  ASSERT_TRUE(object);
  Frame.SetObj(object);
  int changes = 0;
  Frame.OnChange = [&](TFrameObjectCadastre* Sender) {
    EXPECT_EQ(Sender, &Frame);
    ++changes;
  };
  Frame.ReloadFrame();
  auto* number = dynamic_cast<TPropertyText*>(GroupRow(oprInventoryNumber));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->Text(), QStringLiteral("ИН-1"));

  // The date row is not the object's to take: no report, the rows stay.
  TProperty* date = GroupRow(oprCommissioningDate);
  ASSERT_TRUE(date);
  Frame.PropertyTreeCadastrePropertyChange(date, false);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(GroupRow(oprInventoryNumber), number);
  EXPECT_FALSE(object->Modified());

  number->SetText(QStringLiteral("ИН-2"));
  Frame.PropertyTreeCadastrePropertyChange(number, false);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(object->InventoryNumber(), QStringLiteral("ИН-2"));
  EXPECT_TRUE(object->Modified());
  auto* shown = dynamic_cast<TPropertyText*>(GroupRow(oprInventoryNumber));
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Text(), QStringLiteral("ИН-2"));
}

// A card lays its pages out before its window has its size: the frame first
// narrow, then at the card's width, shows each caption whole.
TEST_F(ObjectCadastreTest, ACaptionCutWhileThePageWasNarrowReadsWholeOnceItWidens) {
  Exec(QStringLiteral("INSERT INTO Объект (Код_объекта, Код_типа_объекта, Наименование, GUID) "
                      "VALUES (502, 31, 'Опора', '{' || upper(gen_random_uuid()::text) || '}')"));
  Frame.SetObj(Info->ObjectByID(502));
  Frame.ReloadFrame();
  Frame.resize(120, 200);
  Frame.show();
  QApplication::processEvents();
  Frame.resize(520, 300);
  QApplication::processEvents();
  TPropertyTree* tree = Frame.PropertyTreeCadastre();
  QStringList cut;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    const int need = tree->fontMetrics().horizontalAdvance((*it)->text(0)) + tree->indentation() * (depth + 1);
    if (need > tree->SourceWidth()) cut << (*it)->text(0);
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString() << " in " << tree->SourceWidth();
}

}  // namespace
}  // namespace tavex
