// The support card with its page of insulators and fittings and the fitting
// dialog, offscreen, on the test database.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageWriter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include "controls/edits/numeric_edits.h"
#include "controls/inspector/property_tree.h"
#include "controls/edits/text_edits.h"
#include "controls/inspector/property_tree.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/ui/scripted_answers.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "testing/pg_fixture.h"
#include "ui/cards/lines/air_span_frm.h"
#include "ui/cards/lines/line_choosers.h"
#include "ui/cards/fittings/armature_dialog.h"
#include "ui/cards/fittings/fittings_list_page.h"
#include "ui/cards/lines/rope_frm.h"
#include "ui/cards/lines/support_fittings_page.h"
#include "ui/cards/lines/support_frm.h"
#include "ui/cards/testing/cards_test_support.h"

namespace tavex {
namespace {

using cards_test::PickByKeys;
using cards_test::PickNode;
using cards_test::TypeText;

// Works on the support of the test network, with helpers that read the stored row and prepare
// drawings and fittings directly in the database, past the card.
class SupportCardTest : public cards_test::TCardWindowTest {
 protected:
  // Clears what the tests leave behind. A remaining trigger would make later inserts of fittings
  // fail, and remaining rows would spoil the counts. The base class comes last, after the
  // statements that still need its database.
  void TearDown() override {
    Exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse ON Арматура"));
    Exec(QStringLiteral("DELETE FROM Арматура"));
    TCardWindowTest::TearDown();
  }
  TSupportFrm* OpenSupport() { return dynamic_cast<TSupportFrm*>(OpenStored(potSupport)); }
  // Column goes into the query as an expression, so COALESCE(...) works as well as a plain name.
  QString Stored(const char* Column) {
    return TCardWindowTest::Column("Опора", "Код_опоры", Network.value(potSupport), Column);
  }
  // Compares the clearance as a number, independent of how the field formats it.
  double Gabarit(TTableCard* Card) {
    return dynamic_cast<TCustomFloatEdit*>(Card->Control(QStringLiteral("VerticalGabaritEdit")))->Value();
  }
  // Collects the kinds without their group nodes, and sorts them so that expectations do not
  // depend on the order in the tree.
  static QStringList Leaves(TTreeEdit* Tree) {
    QStringList leaves;
    for (QTreeWidgetItemIterator it(Tree->TreeView()); *it; ++it)
      if ((*it)->childCount() == 0) leaves << (*it)->text(0);
    leaves.sort();
    return leaves;
  }
  // ASSERT_TRUE returns from this helper alone; the calling test goes on after a failure.
  void SetDrawing(int32_t Type, const QByteArray& Bytes, const QString& FileType) {
    QSqlQuery q(testing::Database());
    q.prepare(QStringLiteral("UPDATE Справочник_видов_опор SET Чертеж_опоры = ?, Тип_файла_чертежа = ? WHERE "
                             "Код_вида_опоры = ?"));
    // Bound by position: the calls must follow the order of the question marks.
    q.addBindValue(Bytes);
    q.addBindValue(FileType);
    q.addBindValue(Type);
    ASSERT_TRUE(q.exec());
  }
  // A fitting row of the support: type, purpose, circuit code.
  void Fitting(int32_t Type, int32_t Purpose, int32_t Line) {
    // The quantity is fixed at 3; the circuit code may be 0 for none.
    Exec(QStringLiteral("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество, Код_назначения_арматуры, "
                        "Код_линии) VALUES (%1, %2, 3, %3, %4)")
             .arg(Network.value(potSupport))
             .arg(Type)
             .arg(Purpose)
             .arg(Line));
  }
};

// A clearance already stored must survive opening and saving, while picking a kind replaces it
// with the preset of that kind.
TEST_F(SupportCardTest, ReloadKeepsTheStoredClearanceAndAPickedTypePresetsIt) {
  ui::ScriptedAnswers answers;
  TSupportFrm* card = OpenSupport();
  ASSERT_TRUE(card);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit")));
  // Only the line's class 7 and class 6.
  EXPECT_EQ(Leaves(tree), (QStringList{"П110-1", "П35-1", "П35-2", "У35-3"}));
  EXPECT_EQ(tree->text(), QStringLiteral("П35-1"));
  // The stored value, 13.2, has to win over any preset when the card loads.
  EXPECT_DOUBLE_EQ(Gabarit(card), 13.2);
  EXPECT_FALSE(card->Modified());
  // One circuit: no circuit box.
  for (const char* box : {"LeftCircuitEditBox", "RightCircuitEditBox", "MiddleCircuitEditBox"})
    EXPECT_FALSE(card->Control(QString::fromLatin1(box))->isEnabled()) << box;

  auto* comment = card->Control(QStringLiteral("CommentEdit"));
  comment->setFocus();
  // An unrelated edit gives the card something to save, so the check below shows whether saving
  // disturbs the clearance.
  TypeText(comment, QStringLiteral("бетон"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored("Габарит_по_высоте"), QStringLiteral("13.2"));

  // This kind presets 15 and has two circuits: the left box opens, the middle one stays closed.
  ASSERT_TRUE(PickNode(tree, QStringLiteral("П35-2")));
  EXPECT_DOUBLE_EQ(Gabarit(card), 15);
  EXPECT_TRUE(card->Control(QStringLiteral("LeftCircuitEditBox"))->isEnabled());
  EXPECT_FALSE(card->Control(QStringLiteral("MiddleCircuitEditBox"))->isEnabled());
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("Опора: П35-2"));
  Save(card);
  EXPECT_EQ(Stored("Габарит_по_высоте"), QStringLiteral("15"));
  EXPECT_EQ(Stored("Код_вида_опоры"), QStringLiteral("2"));
  // COALESCE accepts both NULL and 0 as no middle circuit.
  EXPECT_EQ(Stored("COALESCE(Код_линии_средней_цепи, 0)"), QStringLiteral("0"));
}

// The user's way to a kind: Alt+Down drops the list in the active card, the
// event loop turns (where a platform may hand the activation to the list's
// own window), the arrows walk the list and Return takes the kind.
TEST_F(SupportCardTest, AKindChosenWithTheKeysInTheDroppedListIsTakenAndSaved) {
  ui::ScriptedAnswers answers;
  TSupportFrm* card = OpenSupport();
  ASSERT_TRUE(card);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit")));
  ASSERT_TRUE(tree);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(tree->DroppedDown());
  // Gives the event loop time for pending activation events, which could close the list again; the
  // next assertion fails if they do.
  QTest::qWait(50);
  ASSERT_TRUE(tree->DroppedDown()) << "the list closed by itself";
  EXPECT_EQ(QApplication::focusWidget(), tree);
  // Walks down until the wanted kind is current. The limit of ten steps ends the loop if the kind
  // is missing, and the current item is tested for null before its text is read.
  for (int i = 0; i < 10 && !(tree->TreeView()->currentItem() && tree->TreeView()->currentItem()->text(0) == "П35-2");
       ++i)
    QTest::keyClick(tree, Qt::Key_Down);
  // The loop may also have ended at its limit, so the item is checked before Return takes it.
  ASSERT_TRUE(tree->TreeView()->currentItem());
  ASSERT_EQ(tree->TreeView()->currentItem()->text(0), QStringLiteral("П35-2"));
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_FALSE(tree->DroppedDown());
  EXPECT_EQ(tree->text(), QStringLiteral("П35-2"));
  // The same preset as in the test above, reached here by the keyboard.
  EXPECT_DOUBLE_EQ(Gabarit(card), 15);
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored("Код_вида_опоры"), QStringLiteral("2"));
}

// A line of a class no kind of the dictionary has (0,4 kV, and 6 kV above
// it): the empty list says so in its field, and dropping it down tells
// which classes lack kinds and where to add them instead of an empty list.
TEST_F(SupportCardTest, AnEmptyListOfKindsSaysWhichVoltageClassLacksThemAndWhereToAddThem) {
  ui::ScriptedAnswers answers;
  // The new line is put under the owner of the fixture's line, so it needs no network of its own.
  const ComPtr<IPowerObject> fixtureLine = Load(Network.value(potSupport))->OwnerObject();
  ASSERT_TRUE(fixtureLine);
  ComPtr<IPowerObject> line = Cards->AddObject(ObjectKindNumber(potLine0_4));
  line->SetName(QStringLiteral("ВЛ-0,4 кВ Л-1"));
  line->SetOwnerID(fixtureLine->OwnerID());
  // Posted before the support is created, because the support takes the line's id as its owner.
  line->Post();
  ComPtr<IPowerObject> support = Cards->AddObject(ObjectKindNumber(potSupport));
  support->SetName(QStringLiteral("1"));
  support->SetOwnerID(line->Id());
  support->Post();
  auto* card = dynamic_cast<TSupportFrm*>(Open(Load(support->Id())));
  ASSERT_TRUE(card);
  auto* tree = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit")));
  ASSERT_TRUE(tree);
  EXPECT_TRUE(Leaves(tree).isEmpty());
  EXPECT_EQ(tree->placeholderText(), QStringLiteral("нет видов опор класса 0,4 кВ или 6 кВ"));
  // Queued ahead of the key press: the message is answered while that event is still being
  // handled.
  answers.Answer(ui::mrOk);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
  // The message replaces the list; an empty list must not open as well.
  EXPECT_FALSE(tree->DroppedDown());
  ASSERT_EQ(answers.Questions().size(), 1);
  const QString text = answers.LastText();
  for (const char* part : {"ВЛ-0,4 кВ Л-1", "0,4 кВ или 6 кВ", "\"Виды опор\" (раздел \"Линии\")", "Тип опоры:"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();

  // The fixture line's kinds drop down as before, without a word.
  EXPECT_TRUE(OpenSupport());
  // Looked up again because another object is now open, and the earlier pointer belongs to the
  // card shown before.
  tree = dynamic_cast<TTreeEdit*>(Window->Card()->findChild<TTreeEdit*>(QStringLiteral("SupportTypeEdit")));
  ASSERT_TRUE(tree);
  EXPECT_TRUE(tree->placeholderText().isEmpty());
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(tree->DroppedDown());
  QTest::keyClick(tree, Qt::Key_Escape);
  // Still the one question from the empty list: dropping down a filled list has asked nothing.
  EXPECT_EQ(answers.Questions().size(), 1);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(SupportCardTest, AOneCircuitTypeStoresNoCircuitLines) {
  // Written straight to the table, so the card starts from a support of kind 5 that already names
  // a left circuit line.
  Exec(QStringLiteral("UPDATE Опора SET Код_линии_левой_цепи = %1, Код_вида_опоры = 5 WHERE Код_опоры = %2")
           .arg(Network.value(potLine35))
           .arg(Network.value(potSupport)));
  ui::ScriptedAnswers answers;
  TSupportFrm* card = OpenSupport();
  // The open middle box shows that kind 5 has more than one circuit; otherwise the switch below
  // would prove nothing.
  EXPECT_TRUE(card->Control(QStringLiteral("MiddleCircuitEditBox"))->isEnabled());
  EXPECT_EQ(dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("LeftCircuitEditBox")))->text(),
            QStringLiteral("ВЛ-35 Северная"));
  ASSERT_TRUE(PickNode(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("SupportTypeEdit"))),
                       QStringLiteral("П35-1")));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // Going back to a one-circuit kind must clear the stored line, not merely disable its box.
  EXPECT_EQ(Stored("COALESCE(Код_линии_левой_цепи, 0)"), QStringLiteral("0"));
}

TEST_F(SupportCardTest, TheDrawingOfATypeIsItsBitmapAndASmallBlobShowsNone) {
  QImage picture(24, 16, QImage::Format_RGB32);
  picture.fill(Qt::white);
  // Draws red pixels along a diagonal that starts again at the top: x = 15 falls on row 15, x = 16
  // on row 0. A flipped or shifted picture would not compare equal.
  for (int x = 0; x < 24; ++x) picture.setPixel(x, x % 16, qRgb(200, 0, 0));
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImageWriter(&buffer, "bmp").write(picture));
  // The extension is in capitals here and in small letters below, so the reader has to accept
  // both.
  SetDrawing(1, buffer.data(), QStringLiteral(".BMP"));
  TSupportFrm* card = OpenSupport();
  ASSERT_FALSE(card->Drawing().isNull());
  // QImage compares the pixel format too, and the reader may deliver another one, hence the
  // conversion.
  EXPECT_EQ(card->Drawing().convertToFormat(QImage::Format_RGB32), picture);

  // Twelve bytes are too few for a picture; the card has to show none instead of failing.
  SetDrawing(1, QByteArray(12, 'B'), QStringLiteral(".bmp"));
  // Opened anew, since the drawing was changed in the table behind the card.
  card = OpenSupport();
  EXPECT_TRUE(card->Drawing().isNull());
  // Bytes the reader refuses show none either.
  SetDrawing(1, QByteArray("BM not a bitmap at all"), QStringLiteral(".bmp"));
  card = OpenSupport();
  EXPECT_TRUE(card->Drawing().isNull());
}

TEST_F(SupportCardTest, TheFittingsPageGroupsByPurposeAndDeletesAtOnce) {
  // The two rows differ in the circuit code alone, 2 and 0, and are expected to read the same in
  // the compared columns.
  Fitting(1, 1, 2);
  Fitting(1, 1, 0);
  TSupportFrm* card = OpenSupport();
  card->PageControl()->setCurrentIndex(2);
  QTreeWidget* list = card->FittingsPage()->List();
  QStringList rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1) + QLatin1Char('|') +
                list->topLevelItem(i)->text(3);
  EXPECT_EQ(rows, (QStringList{"Линейная арматура||", "  Натяжная||", "|НБ-2-6|<не задано>", "|НБ-2-6|<не задано>"}));
  // Enter on a group row opens nothing.
  ui::ScriptedAnswers answers;
  // Row 1 is the group "Натяжная"; the fittings start at row 2.
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_TRUE(answers.Questions().isEmpty());
  list->setCurrentItem(list->topLevelItem(2));
  card->FittingsPage()->DeleteAction()->trigger();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура")), 1);
  // Four rows less one. Both group rows stay, because the second fitting is still under them.
  EXPECT_EQ(list->topLevelItemCount(), 3);
  // The deletion has already reached the table, so the card has nothing left to save.
  EXPECT_FALSE(card->Modified());
}

// Compares the complete list for each kind of owner, so a purpose that belongs to another kind
// fails the test as surely as a missing one.
TEST_F(SupportCardTest, TheFittingDialogOffersThePurposesOfItsOwnersKind) {
  struct TCase {
    PowerObjectTypesConstants Owner;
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
    // Goes through the same filter function with a plain combo box, so no dialog has to be opened.
    FillCombo(&combo, QStringLiteral("Справочник_назначений_арматуры"), QStringLiteral("Код_назначения_арматуры"),
              QStringLiteral("Описание"), ArmaturePurposeFilter(c.Owner));
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    // The owner's kind number in the message tells which case failed.
    EXPECT_EQ(items, c.Purposes) << ObjectKindNumber(c.Owner);
  }
}

TEST_F(SupportCardTest, TheFittingDialogNeedsATypeAndKeepsARefusedStoreOpen) {
  ComPtr<IPowerObject> support = Load(Network.value(potSupport));
  ComPtr<IPowerInsulationPack> pack = dynamic_cast<IPowerSupport*>(support.get())->Insulators();
  // Not posted: the fitting has no row yet, so storing it from the dialog is an INSERT, which the
  // trigger below refuses.
  ComPtr<IPowerArmature> fitting = pack->AddArmature();
  // OR REPLACE is needed because TearDown drops the trigger but leaves the function in the
  // database.
  Exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'запрещено'; "
                      "END $$ LANGUAGE plpgsql"));
  Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Арматура FOR EACH ROW EXECUTE FUNCTION refuse()"));
  ui::ScriptedAnswers answers;
  bool openAfterCancel = false, openAfterRefusal = false;
  QStringList lines;
  // Runs while EditArmature shows the dialog. It records into locals by reference, and these are
  // checked after the dialog has gone.
  answers.AnswerDialog([&](QDialog& Dialog) {
    auto& form = dynamic_cast<TArmatureFrm&>(Dialog);
    for (int i = 0; i < form.LineComboBox()->count(); ++i) lines << form.LineComboBox()->itemText(i);
    // Not even "Отмена" closes it without a type.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("CancelButton")), Qt::LeftButton);
    openAfterCancel = form.isVisible();
    EXPECT_TRUE(PickByKeys(form.TypeEdit(), QStringLiteral("ПГН-3-5")));
    // A type is chosen now, so the dialog's own check passes and the refusal comes from the
    // database.
    QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
    openAfterRefusal = form.isVisible();
    return int(ui::mrCancel);
  });
  // One answer for the missing type, one for the database error, in that order.
  answers.Answer(ui::mrOk).Answer(ui::mrOk);
  EXPECT_FALSE(EditArmature(fitting.get(), support.get()));
  EXPECT_TRUE(openAfterCancel);
  EXPECT_TRUE(openAfterRefusal);
  // Index 0 is the dialog itself, so the first message has index 1.
  EXPECT_EQ(answers.Questions().value(1).Text, QStringLiteral("Необходимо указать тип арматуры"));
  EXPECT_TRUE(answers.LastText().contains(QStringLiteral("запрещено")));
  // A one-circuit support offers its own line without a suffix.
  EXPECT_EQ(lines, (QStringList{kDictNoneText, "ВЛ-35 Северная"}));
  // Neither attempt may leave a row behind.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура")), 0);
}

// A fitting another user changed in the same column, or deleted, while its
// dialog was open: the store is refused with an offer to read it again;
// "Нет" keeps the dialog and the input, "Да" reads the stored row and
// closes the dialog.
TEST_F(SupportCardTest, TheFittingDialogOffersToReadAgainAFittingAnotherUserChangedOrDeleted) {
  ComPtr<IPowerObject> support = Load(Network.value(potSupport));
  ComPtr<IPowerInsulationPack> pack = dynamic_cast<IPowerSupport*>(support.get())->Insulators();
  // Looked up by its description, so the test does not depend on the code of the type.
  const int type = Scalar(QStringLiteral("SELECT Код_типа_арматуры FROM Справочник_типов_арматуры WHERE Описание = "
                                         "'ПГН-3-5'"));
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "deleted" : "changed");
    // Each round starts with an empty table, because the statements below touch all rows without a
    // condition.
    Exec(QStringLiteral("DELETE FROM Арматура"));
    ComPtr<IPowerArmature> fitting = pack->AddArmature();
    fitting->SetArmatureTypeID(type);
    fitting->SetQuantity(1);
    fitting->Post();
    // Changes the row behind the object's back, as another user would. The object still believes
    // the quantity is 1.
    Exec(deleted ? QStringLiteral("DELETE FROM Арматура") : QStringLiteral("UPDATE Арматура SET Количество = 7"));
    // The same column is changed here too: the store wants 9 while the table holds 7, or the row
    // is gone.
    fitting->SetQuantity(9);
    ui::ScriptedAnswers answers;
    bool openAfterNo = false;
    answers.AnswerDialog([&](QDialog& Dialog) {
      // The first press is answered with "Нет" and the dialog stays; the second, with "Да", reads
      // the row again and closes it.
      QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
      openAfterNo = Dialog.isVisible();
      QTest::mouseClick(Dialog.findChild<QPushButton*>(QStringLiteral("OkButton")), Qt::LeftButton);
      return int(ui::mrOk);
    });
    answers.Answer(ui::mrNo).Answer(ui::mrYes);
    EXPECT_TRUE(EditArmature(fitting.get(), support.get()));
    EXPECT_TRUE(openAfterNo);
    // The dialog and the two offers to read again.
    ASSERT_EQ(answers.Questions().size(), 3);
    EXPECT_TRUE(answers.LastText().startsWith(deleted ? QStringLiteral("Арматура удалена другим пользователем")
                                                      : QStringLiteral("Арматура изменена в базе данных другим")))
        << answers.LastText().toStdString();
    EXPECT_TRUE(answers.LastText().contains(QStringLiteral("Прочитать заново из базы данных?")));
    if (deleted) {
      // Reading a deleted row leaves the fitting with id 0, like one never stored, and must not
      // insert it again.
      EXPECT_EQ(fitting->Id(), 0);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура")), 0);
    } else {
      // The user's 9 is given up for the stored 7, in the object and in the table alike.
      EXPECT_EQ(fitting->Quantity(), 7);
      EXPECT_EQ(Scalar(QStringLiteral("SELECT Количество FROM Арматура")), 7);
    }
  }
}

// Covers the span and rope cards.
class SpanCardTest : public cards_test::TCardWindowTest {
 protected:
  // Takes the span's id, since the tests use two different spans of the network.
  QString Stored(int32_t Span, const char* Column) { return TCardWindowTest::Column("Пролет", "Код_пролета", Span, Column); }
};

// The grade shown comes from the piece above the span. Saving the span must not copy it into the
// span's own column.
TEST_F(SpanCardTest, ASpanUnderAPieceShowsThePiecesGradeDisabledAndKeepsItsOwnEmpty) {
  ui::ScriptedAnswers answers;
  const int32_t span = Network.SpanUnderPiece;
  TTableCard* card = Open(Load(span));
  ASSERT_TRUE(card);
  auto* model = dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("ModelEdit")));
  EXPECT_EQ(model->text(), QStringLiteral("АС 120/19"));
  EXPECT_FALSE(model->isEnabled());
  EXPECT_FALSE(card->Modified());
  auto* length = card->Control(QStringLiteral("LengthEdit"));
  length->setFocus();
  // A change to another field makes the save write the row, which would expose a copied grade.
  TypeText(length, QStringLiteral("95"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  // The helper returns "<null>" for NULL: the span still has no grade of its own.
  EXPECT_EQ(Stored(span, "Код_типа_провода"), QStringLiteral("<null>"));
  EXPECT_EQ(model->text(), QStringLiteral("АС 120/19"));
  // Grades are grouped up to the first blank; one without a blank up to its
  // hyphen, never under "?".
  EXPECT_TRUE(cards_test::TreeNode(model, QStringLiteral("АС ")));
  // With no blank in "СИП-3", the group name ends at the hyphen and keeps it; "АС 120/19" falls
  // under "АС " with its blank.
  EXPECT_EQ(cards_test::TreeNode(model, QStringLiteral("СИП-3"))->parent()->text(0), QStringLiteral("СИП-"));
  EXPECT_FALSE(cards_test::TreeNode(model, QStringLiteral("?")));
}

TEST_F(SpanCardTest, ChosenSupportsReachTheSpanWithTheNextSave) {
  ui::ScriptedAnswers answers;
  const int32_t span = Network.value(potAirSpan);
  TTableCard* card = Open(Load(span));
  EXPECT_EQ(dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("Support1Edit")))->text(), QStringLiteral("12"));
  EXPECT_EQ(dynamic_cast<TTreeEdit*>(card->Control(QStringLiteral("ModelEdit")))->text(), QStringLiteral("АС 95/16"));
  const int32_t spanLine = card->DataObj()->OwnerID();
  ASSERT_GT(spanLine, 0);
  // Stands in for the object picker: it checks what the card asks for and returns the id of the
  // chosen support.
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString& Caption, const QList<int32_t>&,
                                         IPowerObject* At) {
    EXPECT_EQ(Types, (QList<int32_t>{-1, ObjectKindNumber(potSupport)}));
    EXPECT_EQ(Caption, QStringLiteral("Выбор опоры"));
    // It opens at the span's own line, not at the top of the net.
    EXPECT_TRUE(At && At->Id() == spanLine) << (At ? At->Id() : 0);
    return Network.SecondSupport;
  };
  dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("Support1Edit")))->PressButton();
  // The pick is in the object at once, while the table changes with the save below.
  EXPECT_EQ(dynamic_cast<IPowerAirSpan*>(card->DataObj())->Support1ID(), Network.SecondSupport);
  EXPECT_TRUE(card->Modified());
  // A cancelled picker changes nothing.
  Catalogue->OnSelectObjectByTypes = [](const QList<int32_t>&, const QString&, const QList<int32_t>&, IPowerObject*) {
    // The picker reports a cancelled choice as -1.
    return -1;
  };
  dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("Support2Edit")))->PressButton();
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored(span, "Код_опоры_1"), QString::number(Network.SecondSupport));
  // Support 2 had this value before. The cancelled pick kept it, so both ends now name the same
  // support.
  EXPECT_EQ(Stored(span, "Код_опоры_2"), QString::number(Network.SecondSupport));
}

TEST_F(SpanCardTest, ObstacleValuesAreKeptWhenTheCrossingIsUncheckedAndStoredOnlyForACrossing) {
  ui::ScriptedAnswers answers;
  const int32_t span = Network.value(potAirSpan);
  TTableCard* card = Open(Load(span));
  QCheckBox* crossing = dynamic_cast<QCheckBox*>(card->Control(QStringLiteral("IsTransitionBox")));
  auto* obstacle = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("ObstacleEdit")));
  EXPECT_FALSE(obstacle->isEnabled());
  // Clicks near the left edge, where the box itself is: the middle of a wide check box can lie
  // outside the area that reacts.
  QTest::mouseClick(crossing, Qt::LeftButton, {}, QPoint(6, crossing->height() / 2));
  ASSERT_TRUE(obstacle->isEnabled());
  obstacle->setFocus();
  TypeText(obstacle, QStringLiteral("Дорога"));
  // Unchecking closes the field but must keep its text, so that a crossing unchecked by mistake
  // costs no input.
  QTest::mouseClick(crossing, Qt::LeftButton, {}, QPoint(6, crossing->height() / 2));
  EXPECT_FALSE(obstacle->isEnabled());
  EXPECT_EQ(obstacle->text(), QStringLiteral("Дорога"));
  Save(card);
  ASSERT_TRUE(Window->Saved()) << answers.LastText().toStdString();
  EXPECT_EQ(Stored(span, "COALESCE(Препятствие, '')"), QString());
  // Checked again without typing: the kept text is what gets stored this time.
  QTest::mouseClick(crossing, Qt::LeftButton, {}, QPoint(6, crossing->height() / 2));
  Save(card);
  EXPECT_EQ(Stored(span, "Препятствие"), QStringLiteral("Дорога"));
}

TEST_F(SpanCardTest, ARopesOwnerThatNamesNoObjectShowsNoneAndIsRefused) {
  ui::ScriptedAnswers answers;
  answers.Answer(ui::mrOk);
  TTableCard* card = OpenStored(potRopeSegment);
  ASSERT_TRUE(card);
  // The heading with the grade's name and the four rows from FillTypical.
  EXPECT_EQ(card->PropList()->Properties()->Count(), 5);
  EXPECT_EQ(card->PropList()->Properties()->GetItem(0)->Name(), QStringLiteral("ТК-50"));
  auto* parent = dynamic_cast<TComplexEdit*>(card->Control(QStringLiteral("ParentLineEditBox")));
  EXPECT_EQ(parent->text(), QStringLiteral("ВЛ-35 Северная"));
  QList<int32_t> offered;
  Catalogue->OnSelectObjectByTypes = [&](const QList<int32_t>& Types, const QString&, const QList<int32_t>&,
                                         IPowerObject*) {
    offered = Types;
    // An id that no object of the test network has, as if the chosen object had vanished.
    return 999999;
  };
  parent->PressButton();
  // The rope belongs to a 35 kV line, so lines of that class are offered beside the segments.
  EXPECT_EQ(offered, (QList<int32_t>{-1, ObjectKindNumber(potLineSegment), ObjectKindNumber(potLine35)}));
  // An element of no voltage class is offered the line segments alone.
  EXPECT_TRUE(ChooseLinePlace(parent, card->DataObj(), 0));
  EXPECT_EQ(offered, (QList<int32_t>{-1, ObjectKindNumber(potLineSegment)}));
  EXPECT_EQ(parent->text(), QStringLiteral("<нет>"));
  EXPECT_TRUE(card->Modified());
  Save(card);
  // The unknown id left the field without an owner, so the save stops at the row's own
  // requirement.
  EXPECT_EQ(answers.LastText(), QStringLiteral("Необходимо указать линию, которой принадлежит кабель"));
  EXPECT_FALSE(Window->Saved());
  // No grade, no typical data.
  ASSERT_TRUE(PickByKeys(dynamic_cast<QComboBox*>(card->Control(QStringLiteral("ModelEdit"))), kDictNoneText));
  // FillTypical returns early when no grade is chosen, and the old rows must not remain.
  EXPECT_EQ(card->PropList()->Properties()->Count(), 0);
}

TEST_F(SpanCardTest, ARopesPageListsInsulatorsThenFittingsAndDeletesAtOnce) {
  const int32_t rope = Network.value(potRopeSegment);
  // Two strings of six insulators, which the page is expected to show as 2x6.
  Exec(QStringLiteral("INSERT INTO Изолятор (Код_объекта, Код_подвесного_изолятора, Количество, Количество_гирлянд, "
                      "Количество_в_гирлянде, Для_крепления_троса) VALUES (%1, 1, 1, 2, 6, true)")
           .arg(rope));
  // A fitting is counted by pieces, so its quantity of 4 appears as it is.
  Exec(QStringLiteral("INSERT INTO Арматура (Код_объекта, Код_типа_арматуры, Количество, Код_назначения_арматуры) "
                      "VALUES (%1, 3, 4, 7)")
           .arg(rope));
  auto* card = dynamic_cast<TRopeFrm*>(OpenStored(potRopeSegment));
  ASSERT_TRUE(card);
  card->PageControl()->setCurrentIndex(1);
  QTreeWidget* list = card->ArmaturePage()->List();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0) + QLatin1Char('|') + list->topLevelItem(0)->text(1),
            QStringLiteral("ПС-70Е|2x6"));
  EXPECT_EQ(list->topLevelItem(1)->text(0) + QLatin1Char('|') + list->topLevelItem(1)->text(1),
            QStringLiteral("СР-7-16|4"));
  // The fitting goes first; the insulator above it keeps index 0 for the second deletion.
  list->setCurrentItem(list->topLevelItem(1));
  card->ArmaturePage()->DeleteAction()->trigger();
  EXPECT_EQ(list->topLevelItemCount(), 1);
  // Counted for this rope alone, so rows of other objects do not matter.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Арматура WHERE Код_объекта = %1").arg(rope)), 0);
  list->setCurrentItem(list->topLevelItem(0));
  card->ArmaturePage()->DeleteAction()->trigger();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Изолятор WHERE Код_объекта = %1").arg(rope)), 0);
  EXPECT_FALSE(card->Modified());
}

// A number undone with Ctrl+Z leaves nothing to save, as a text does: the
// field shows the loaded value and "Записать" is off again (the line's
// name the card fills after loading is no change of the user's).
TEST_F(SupportCardTest, ANumberUndoneLeavesNothingToSave) {
  TTableCard* card = OpenStored(potAirSpan);
  ASSERT_TRUE(card);
  ASSERT_FALSE(card->Modified());
  auto* length = dynamic_cast<QLineEdit*>(card->Control(QStringLiteral("LengthEdit")));
  ASSERT_TRUE(length);
  // The loaded text is the reference: after the undo the field must show exactly this again.
  const QString loaded = length->text();
  length->setFocus();
  // Moves the cursor to the end, so the digit is appended wherever the focus had put it.
  QTest::keyClick(length, Qt::Key_End);
  QTest::keyClicks(length, QStringLiteral("5"));
  ASSERT_NE(length->text(), loaded);
  EXPECT_TRUE(card->Modified());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
  // A single undo takes back the one digit, and the card has to notice that the value equals the
  // loaded one.
  QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(length->text(), loaded);
  EXPECT_FALSE(card->Modified());
  EXPECT_FALSE(card->SaveButton()->isEnabled());
  // Typing after an undo must count as a change again, so the unmodified state does not stick.
  QTest::keyClicks(length, QStringLiteral("7"));
  EXPECT_TRUE(card->Modified());
  EXPECT_TRUE(card->SaveButton()->isEnabled());
}

}  // namespace
}  // namespace tavex
