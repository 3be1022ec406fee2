// The support card with its page of insulators and fittings and the fitting
// dialog, offscreen, on the test database.

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QImageWriter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "testing/pg_fixture.h"
#include "ui/cards/armature_dialog.h"
#include "ui/cards/support_fittings_page.h"
#include "ui/cards/support_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::PickNode;
using cards_test::TypeText;

// Fixture for the support card, working on the stored support whose key is
// Network.value(potSupport). The helpers change and read the database by direct SQL, so a check
// through Stored sees what was written and not what the card happens to show.
class SupportCardTest : public cards_test::TCardWindowTest {
 protected:
  // The trigger goes first, because left in place it would refuse every later insert into the
  // table; IF EXISTS is needed since just one test creates it. The fitting rows are removed before
  // the base class takes down its own data.
  void TearDown() override {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse ON Арматура"));
    Exec(QStringLiteral("DELETE FROM Арматура"));
    TCardWindowTest::TearDown();
  }
  TSupportFrm* OpenSupport() { return dynamic_cast<TSupportFrm*>(OpenStored(potSupport)); }
  // Column may also be an SQL expression: the tests pass COALESCE(..., 0) so that a NULL and a
  // stored 0 both read back as "0".
  QString Stored(const char* Column) {
    return TCardWindowTest::Column("Опора", "Код_опоры", Network.value(potSupport), Column);
  }
  double Gabarit(TTableCard* Card) {
    return dynamic_cast<TCustomFloatEdit*>(Card->Control(QStringLiteral("VerticalGabaritEdit")))->Value();
  }
  // Collects only items without children, so the group nodes are left out, and sorts them so that
  // a comparison does not depend on the order in the tree.
  static QStringList Leaves(TTreeEdit* Tree) {
    QStringList leaves;
    for (QTreeWidgetItemIterator it(Tree->TreeView()); *it; ++it)
      if ((*it)->childCount() == 0) leaves << (*it)->text(0);
    leaves.sort();
    return leaves;
  }
  // The bytes are bound as a parameter, not pasted into the SQL text. A failed ASSERT in a helper
  // returns from the helper alone; the calling test runs on with the failure recorded.
  void SetDrawing(int32_t Type, const QByteArray& Bytes, const QString& FileType) {
    QSqlQuery q(testing::Database());
    q.prepare(QStringLiteral("UPDATE Справочник_видов_опор SET Чертеж_опоры = ?, Тип_файла_чертежа = ? WHERE "
                             "Код_вида_опоры = ?"));
    q.addBindValue(Bytes);
    q.addBindValue(FileType);
    q.addBindValue(Type);
    ASSERT_TRUE(q.exec());
  }
  // A fitting row of the support: type, purpose, circuit code.
  void Fitting(int32_t Type, int32_t Purpose, int32_t Line) {
    // The quantity is the fixed 3 in the middle. Each arg() fills the lowest placeholder still
    // open, so the calls must keep the order support, type, purpose, line.
    Exec(QStringLiteral("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество, Код_назначения_арматуры, "
                        "Код_линии) VALUES (%1, %2, 3, %3, %4)")
             .arg(Network.value(potSupport))
             .arg(Type)
             .arg(Purpose)
             .arg(Line));
  }
};

TEST_F(SupportCardTest, ReloadKeepsTheStoredClearanceAndAPickedTypePresetsIt) {
  ui::ScriptedAnswers answers;
  TSupportFrm* card = OpenSupport();
  ASSERT_TRUE(card);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit")));
  // Only the line's class 7 and class 6.
  EXPECT_EQ(Leaves(tree), (QStringList{"П110-1", "П35-1", "П35-2", "У35-3"}));
  EXPECT_EQ(tree->text(), QStringLiteral("П35-1"));
  EXPECT_DOUBLE_EQ(Gabarit(card), 13.2);
  EXPECT_FALSE(card->Modified());
  // One circuit: no circuit box.
  for (const char* box : {"LeftCircuitEditBox", "RightCircuitEditBox", "MiddleCircuitEditBox"})
    EXPECT_FALSE(card->Control(QString::fromLatin1(box))->isEnabled()) << box;

  // An edit that has nothing to do with the type gives the card something to save; the stored 13.2
  // must come through that save unchanged.
  auto* comment = card->Control(QStringLiteral("CommentEdit"));
  comment->setFocus();
  TypeText(comment, QStringLiteral("бетон"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored("Габарит_по_высоте"), QStringLiteral("13.2"));

  // The pick must reach several places before any save: the clearance, the circuit boxes (left
  // enabled, middle still not) and the heading of the typical data. The save then has to store
  // type 2 with its 15.
  ASSERT_TRUE(PickNode(tree, QStringLiteral("П35-2")));
  EXPECT_DOUBLE_EQ(Gabarit(card), 15);
  EXPECT_TRUE(card->Control(QStringLiteral("LeftCircuitEditBox"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("MiddleCircuitEditBox"))->isEnabled());
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("Опора: П35-2"));
  Save(card);
  EXPECT_EQ(Stored("Габарит_по_высоте"), QStringLiteral("15"));
  EXPECT_EQ(Stored("Код_вида_опоры"), QStringLiteral("2"));
  EXPECT_EQ(Stored("COALESCE(Код_линии_средней_цепи, 0)"), QStringLiteral("0"));
}

// Starts from a support of type 5 whose left circuit names a line, then picks the one-circuit
// П35-1. The line must vanish from the row on saving, or the support would keep a circuit its type
// does not have.
TEST_F(SupportCardTest, AOneCircuitTypeStoresNoCircuitLines) {
  // Written before the card is opened, because the card has to load this state and not reach it
  // through its own controls.
  Exec(QStringLiteral("UPDATE Опора SET Код_линии_левой_цепи = %1, Код_вида_опоры = 5 WHERE Код_опоры = %2")
           .arg(Network.value(potLine35))
           .arg(Network.value(potSupport)));
  ui::ScriptedAnswers answers;
  TSupportFrm* card = OpenSupport();
  EXPECT_TRUE(card->Control(QStringLiteral("MiddleCircuitEditBox"))->isEnabled());
  EXPECT_EQ(dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("LeftCircuitEditBox")))->text(),
            QStringLiteral("ВЛ-35 Северная"));
  ASSERT_TRUE(PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit"))),
                       QStringLiteral("П35-1")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored("COALESCE(Код_линии_левой_цепи, 0)"), QStringLiteral("0"));
}

// The card is opened again after each change of the blob, so that each check looks at a freshly
// loaded drawing.
TEST_F(SupportCardTest, TheDrawingOfATypeIsItsBitmapAndASmallBlobShowsNone) {
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // The red pixels run down a diagonal and start again at the top after row 15, so x = 20 lands in
  // row 4. A mirrored or shifted picture would therefore not compare equal.
  for (int x = 0; x < 24; ++x) picture.setPixel(x, x % 16, qRgb(200, 0, 0));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "bmp").write(picture));
  // The extension is in capitals here and in small letters below; a drawing must be found for this
  // spelling too.
  SetDrawing(1, buffer.data(), QStringLiteral(".BMP"));
  TSupportFrm* card = OpenSupport();
  ASSERT_FALSE(card->Drawing().isNull());
  // The reader may deliver another pixel format than the one painted, so the drawing is brought to
  // RGB32 before the two images are compared.
  EXPECT_EQ(card->Drawing().convertToFormat(QImage::Format_RGB32), picture);

  // Twelve bytes cannot even hold the 14-byte file header of a bitmap.
  SetDrawing(1, QByteArray(12, 'B'), QStringLiteral(".bmp"));
  card = OpenSupport();
  EXPECT_TRUE(card->Drawing().isNull());
  // Bytes the reader refuses show none either.
  SetDrawing(1, QByteArray("BM not a bitmap at all"), QStringLiteral(".bmp"));
  card = OpenSupport();
  EXPECT_TRUE(card->Drawing().isNull());
}

// Two fittings of the same type and purpose give four top-level rows: two headings, told apart by
// their indent, and the two fittings. A deletion goes straight to the database, so the card itself
// must stay unmodified.
TEST_F(SupportCardTest, TheFittingsPageGroupsByPurposeAndDeletesAtOnce) {
  Fitting(1, 1, 2);
  Fitting(1, 1, 0);
  TSupportFrm* card = OpenSupport();
  card->PageControl()->setCurrentIndex(2);
  QTreeWidget* list = card->FittingsPage()->List();
  QStringList rows;
  // Joins columns 0, 1 and 3 of each row into one string; column 2 is not compared.
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1) + QLatin1Char('|') +
                list->topLevelItem(i)->text(3);
  EXPECT_EQ(rows, (QStringList{"Линейная арматура||", "  Натяжная||", "|НБ-2-6|<не задано>", "|НБ-2-6|<не задано>"}));
  // Enter on a group row opens nothing.
  ui::ScriptedAnswers answers;
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(answers.Questions().isEmpty());
  // Rows 0 and 1 are headings, so row 2 is the first fitting. Deleting it leaves one record in the
  // table and three rows in the list, as the other fitting still needs both headings.
  list->setCurrentItem(list->topLevelItem(2));
  card->FittingsPage()->DeleteAction()->trigger();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура")), 1);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  EXPECT_FALSE(card->Modified());
}

// Tests the filter on a bare combo box, without opening the dialog. The items are compared
// unsorted, so the order and the leading "none" entry count as well.
TEST_F(SupportCardTest, TheFittingDialogOffersThePurposesOfItsOwnersKind) {
  struct TCase {
    int32_t Owner;
    QStringList Purposes;
  };
  const TCase cases[] = {
      {potSupport,
       {kDictNoneText, "Защитная", "Натяжная", "Поддерживающая", "Прочая", "Соединительная", "Сцепная"}},
      {potAirSpan, {kDictNoneText, "Гаситель", "Контактная", "Распорка"}},
      {potRopeSegment, {kDictNoneText, "Другая"}},
  };
  for (const TCase& c : cases) {
    QComboBox combo;
    FillCombo(&combo, QStringLiteral("Справочник_назначений_арматуры"), QStringLiteral("Код_назначения_арматуры"),
              QStringLiteral("Описание"), ArmaturePurposeFilter(c.Owner));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    EXPECT_EQ(items, c.Purposes) << c.Owner;
  }
}

// Walks one dialog through both obstacles: first no type is given, then the type is given but the
// server refuses the row. The dialog must stay open each time, and nothing may be stored.
TEST_F(SupportCardTest, TheFittingDialogNeedsATypeAndKeepsARefusedStoreOpen) {
  ComPtr<IPowerObject> support = Load(Network.value(potSupport));
  ComPtr<IPowerInsulationPack> pack = dynamic_cast<IPowerSupport*>(support.get())->Insulators();
  ComPtr<IPowerArmature> fitting = pack->AddArmature();
  // The trigger makes the insert fail although the input is valid. TearDown drops the trigger but
  // not this function, hence CREATE OR REPLACE.
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'запрещено'; "
                      "END $$ LANGUAGE plpgsql"));
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Арматура FOR EACH ROW EXECUTE FUNCTION refuse()"));
  ui::ScriptedAnswers answers;
  bool openAfterCancel = false, openAfterRefusal = false;
  QStringList lines;
  // The callback runs while the dialog is open, so visibility and the offered lines are noted in
  // outer variables and checked after it has closed. Its mrCancel ends the dialog, which is why
  // EditArmature returns false.
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TArmatureFrm&>(Dialog);
    for (int i = 0; i < form.LineComboBox()->count(); ++i) lines << form.LineComboBox()->itemText(i);
    // Not even "Отмена" closes it without a type.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    openAfterCancel = form.isVisible();
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПГН-3-5")));
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    openAfterRefusal = form.isVisible();
    return int(ui::mrCancel);
  });
  // Two message boxes are expected, one for the missing type and one for the refused insert. Their
  // answers must be queued before EditArmature runs.
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_FALSE(EditArmature(fitting.get(), support.get()));
  EXPECT_TRUE(openAfterCancel);
  EXPECT_TRUE(openAfterRefusal);
  // The message about the type is expected at position 1 of the recorded questions, and the
  // server's refusal as the last text.
  EXPECT_EQ(answers.Questions().value(1).Text, QStringLiteral("Необходимо указать тип арматуры"));
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("запрещено")));
  // A one-circuit support offers its own line without a suffix.
  EXPECT_EQ(lines, (QStringList{kDictNoneText, "ВЛ-35 Северная"}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура")), 0);
}

}  // namespace
}  // namespace tavex
