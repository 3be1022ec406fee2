// The line card, offscreen, on the test database.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "ui/cards/lines/power_line_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::TypeText;

class PowerLineCardTest : public cards_test::TCardWindowTest {
 protected:
  TPowerLineFrm* OpenLine(PowerObjectTypesConstants Type) { return dynamic_cast<TPowerLineFrm*>(OpenStored(Type)); }
  static bool Shown(TTableCard* Card, const char* Name) { return Card->Control(QString::fromLatin1(Name))->isVisibleTo(Card); }
};

TEST_F(PowerLineCardTest, ASegmentShowsItsTypeAndBranchSupportAndALineItsTopology) {
  TPowerLineFrm* segment = OpenLine(potLineSegment);
  ASSERT_TRUE(segment);
  EXPECT_TRUE(Shown(segment, "SegmentTypeEdit"));
  EXPECT_TRUE(Shown(segment, "BranchSupportEdit"));
  EXPECT_FALSE(segment->TopologyBtn()->isVisibleTo(segment));
  segment->PageControl()->setCurrentIndex(2);
  TPowerLineFrm* line = OpenLine(potLine110);
  ASSERT_TRUE(line);
  EXPECT_FALSE(Shown(line, "SegmentTypeEdit"));
  EXPECT_FALSE(Shown(line, "BranchSupportEdit"));
  EXPECT_TRUE(line->TopologyBtn()->isVisibleTo(line));
  // The first page whatever page was stored.
  EXPECT_EQ(line->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(line->DefencesButton()->isEnabled());
  EXPECT_FALSE(line->Modified());
}

TEST_F(PowerLineCardTest, ASavedNewLineOpensItsImportAndRelayProtection) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrNo);
  auto* card = dynamic_cast<TPowerLineFrm*>(OpenNew(potLine10, Network.value(potPowerNet)));
  ASSERT_TRUE(card);
  EXPECT_FALSE(card->GetFromSchemeButton()->isEnabled());
  EXPECT_FALSE(card->DefencesButton()->isEnabled());
  TypeName(card, QStringLiteral("ВЛ-10 Новая"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_TRUE(card->GetFromSchemeButton()->isEnabled());
  EXPECT_TRUE(card->DefencesButton()->isEnabled());
}

TEST_F(PowerLineCardTest, ASegmentWithoutClassShowsTheVoltageFieldAndNeedsIt) {
  // A segment under a net that carries no class.
  ComPtr<IPowerObject> net = Cards->AddObject(ObjectKindNumber(potPowerNet));
  net->SetName(QStringLiteral("Сеть без классов"));
  net->Post();
  ComPtr<IPowerObject> segment = Cards->AddObject(ObjectKindNumber(potLineSegment));
  segment->SetName(QStringLiteral("Участок"));
  segment->SetOwnerID(net->Id());
  segment->Post();
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk).Answer(ui::mrNo);
  auto* card = dynamic_cast<TPowerLineFrm*>(Open(Load(segment->Id())));
  ASSERT_TRUE(card);
  EXPECT_TRUE(Shown(card, "UnomEdit"));
  auto* comment = card->Control(QStringLiteral("CommentEdit"));
  comment->setFocus();
  TypeText(comment, QStringLiteral("ремонт"));
  // In the object before saving.
  EXPECT_EQ(card->DataObj()->Comment(), QStringLiteral("ремонт"));
  Save(card);
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать номинальное напряжение линии "));
  EXPECT_EQ(card->PageControl()->currentIndex(), 0);
  EXPECT_TRUE(Shown(card, "UnomEdit"));
  EXPECT_FALSE(Window->Saved());
  auto* unom = card->Control(QStringLiteral("UnomEdit"));
  unom->setFocus();
  TypeText(unom, QStringLiteral("10"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Column("Объект", "Код_объекта", segment->Id(), "Примечание"), QStringLiteral("ремонт"));
}

TEST_F(PowerLineCardTest, TheDispatchLinesButtonShowsWhetherTheLineBelongsToIt) {
  // The segment under the 35 kV line belongs to it; the 110 kV line does not.
  const int32_t segment = Network.value(potLineSegment), line35 = Network.value(potLine35);
  EXPECT_TRUE(LineBelongsTo(segment, line35));
  EXPECT_FALSE(LineBelongsTo(Network.value(potLine110), line35));
  Exec(QStringLiteral("UPDATE Линия SET Номер_диспетчерской_линии = %1 WHERE Код_линии IN (%2, %3)")
           .arg(line35)
           .arg(segment)
           .arg(Network.value(potLine110)));
  TPowerLineFrm* card = OpenLine(potLineSegment);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->DispatchImage(), ObjectKindNumber(potLine35) + 2369);
  card = OpenLine(potLine110);
  EXPECT_EQ(card->DispatchImage(), 198);
}

// The text fields bound to the object's limited columns take no more than
// their columns hold, typed or pasted; a text the server refuses all the
// same is blamed on the fields over their own limits only.
TEST_F(PowerLineCardTest, TextFieldsTakeNoMoreThanTheirColumnsAndARefusalNamesOnlyTheFieldsOverTheirOwn) {
  TPowerLineFrm* card = OpenLine(potLine10);
  ASSERT_TRUE(card);
  auto* docNo = dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("DocNoEdit")));
  auto* comment = dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("CommentEdit")));
  auto* name = dynamic_cast<QLineEdit*>(card->NameEdit());
  ASSERT_TRUE(docNo && comment && name);
  // Typed and pasted, in each field.
  docNo->setFocus();
  TypeText(docNo, QString(120, QChar(u'Н')));
  EXPECT_EQ(docNo->text().size(), 100);
  QApplication::clipboard()->setText(QString(2100, QChar(u'П')));
  comment->setFocus();
  QTest::keyClick(comment, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(comment->text().size(), 2000);
  docNo->selectAll();
  QTest::keyClick(docNo, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(docNo->text().size(), 100);

  // Past the edits' limits (a field the card would not limit): the name
  // fits its 255, the document number does not fit its 100.
  docNo->setMaxLength(32767);
  docNo->setText(QString(120, QChar(u'Н')));
  name->setFocus();
  name->selectAll();
  TypeText(name, QString(200, QChar(u'Л')));
  comment->setText(QStringLiteral("коротко"));
  card->SetModified(true);
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  Save(card);
  ASSERT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.LastText().endsWith(
      QStringLiteral("Значение поля \"Номер документа\" длиннее 100 знаков: сократите его.")))
      << answers.LastText().toStdString();
  EXPECT_FALSE(Window->Saved());
}

}  // namespace
}  // namespace tavex
