// The address card, offscreen, on the test database, answered by script.
#include "ui/dictionaries/address_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "controls/edits/text_edits.h"
#include "controls/trees/tree_edit.h"
#include "core/widgets/combo_edit.h"
#include "objects/parties/addresses.h"
#include "objects/rows/test_support.h"
#include "platform/ui/scripted_answers.h"
#include "testing/printers.h"
#include "plugin/dictionaries/combos/dict_combos.h"

namespace tavex {
namespace {

// Casting a reference throws std::bad_cast if some other dialog was opened, so the test fails
// instead of using a wrong pointer.
TAddressFrm& Form(QDialog& D) { return dynamic_cast<TAddressFrm&>(D); }

// Picks a locality node as the user does (by its text).
void PickLocality(TAddressFrm& F, const QString& Text) {
  // Walks the nodes of all levels and takes the first whose text matches, so the text must include
  // the abbreviation, as in "Луговой пос.".
  for (QTreeWidgetItemIterator it(F.LocalityEdit()->TreeView()); *it; ++it)
    if ((*it)->text(0) == Text) {
      // Goes through the control's own click handling, so the form's locality handler runs and
      // refills the streets.
      F.LocalityEdit()->TreeMenuItemClick(*it);
      return;
    }
  // Does not stop the test: it goes on with the locality that was selected before.
  ADD_FAILURE() << "no locality " << Text.toStdString();
}

// Gives each test the same small classifier: two top-level localities, 7 with street 10, and 8
// with streets 11 and 12.
class AddressFormTest : public objtest::TObjectsTest {
 protected:
  void SetUp() override {
    TObjectsTest::SetUp();
    // Referring tables first.
    Clear({"Addresses", "AddressBaseParts", "AddressExtraParts", "Streets", "StreetTypes", "Localities",
           "LocalityTypes"});
    // Types go in before the localities and streets that refer to them, the reverse of the
    // clearing order.
    Exec("INSERT INTO LocalityTypes (TypeID, Name, Abbr) VALUES (1, 'город', 'г.'), (2, 'поселок', 'пос.')");
    Exec("INSERT INTO Localities (LocalityID, Name, TypeID, ParentLocalityID) VALUES (7, 'Заречный', 2, null), "
         "(8, 'Луговой', 2, null)");
    Exec("INSERT INTO StreetTypes (TypeID, Name, Abbr) VALUES (1, 'улица', 'ул.')");
    // Street 12 belongs to another locality: not in Заречный's list.
    Exec("INSERT INTO Streets (StreetID, LocalityID, Name, TypeID) VALUES (10, 7, 'Лесная', 1), (11, 8, 'Мира', 1), "
         "(12, 8, 'Садовая', 1)");
  }
  // A stored full address in Заречный, street 12 (not in its list).
  ComPtr<TAddress> StoredAddress() {
    ComPtr<TAddress> a = MakeAddress(0);
    a->SetLocalityID(7);
    a->SetStreetID(12);
    a->SetEstateType(etEstate);
    a->SetEstate("5");
    a->SetFraction("1");
    a->SetHousing("2");
    a->SetBuilding("3");
    a->SetNote("у реки");
    a->ExtraAddress()->SetFlat("15");
    a->ExtraAddress()->SetEntrance("4");
    a->Post();
    // Loads the address again by its id, so the tests start from what was stored and not from the
    // object just filled.
    return MakeAddress(a->AddressID());
  }
  // Joins ten values into one string, so a single comparison covers both parts. The address must
  // have an extra part, which is used without a check.
  static QString Parts(IAddress* A) {
    return QStringList{QString::number(A->LocalityID()), QString::number(A->StreetID()),
                       QString::number(A->EstateType()), A->Estate(), A->Fraction(), A->Housing(), A->Building(),
                       A->Note(), A->ExtraAddress()->Flat(), A->ExtraAddress()->Entrance()}
        .join(u',');
  }
};

// Street 12 belongs to locality 8 while the address names 7, so the card cannot find it in the
// list. The id must still survive OK.
TEST_F(AddressFormTest, ConfirmingAnUnchangedAddressWritesEveryPartBack) {
  ComPtr<TAddress> address = StoredAddress();
  const QString before = Parts(address.get());
  EXPECT_EQ(before, "7,12,1,5,1,2,3,у реки,15,4");
  ui::ScriptedAnswers answers;
  // The function plays the user while the window is open, and its return value is the result the
  // window is closed with.
  answers.AnswerDialog([](QDialog& d) {
    TAddressFrm& f = Form(d);
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "nothing edited yet";
    EXPECT_EQ(f.StreetEdit()->currentText(), kDictNotInListText);
    EXPECT_TRUE(f.FlatEdit()->isEnabled());
    // An edit that changes nothing enables OK.
    f.FormEditChange();
    EXPECT_TRUE(f.OkButton()->isEnabled());
    return ui::mrOk;
  });
  EXPECT_TRUE(EditAddressWithExtra(address.get(), false));
  EXPECT_EQ(Parts(address.get()), before);
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(AddressFormTest, OkNeedsALocalityOutsideQueryModeAndTheLocalityRefillsTheStreets) {
  ComPtr<TBaseAddress> address = MakeBaseAddress(0);
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    TAddressFrm& f = Form(d);
    EXPECT_FALSE(f.FlatEdit()->isEnabled()) << "a base part has no flat";
    f.HousingEdit()->setText("2");
    EXPECT_FALSE(f.OkButton()->isEnabled()) << "no locality";
    PickLocality(f, "Луговой пос.");
    EXPECT_TRUE(f.OkButton()->isEnabled());
    QStringList streets;
    for (int i = 0; i < f.StreetEdit()->count(); ++i) streets << f.StreetEdit()->itemText(i);
    // Locality 8 lists streets 11 and 12 after a blank entry; street 10 belongs to 7 and must not
    // appear.
    EXPECT_EQ(streets, (QStringList{"", "Мира ул.", "Садовая ул."}));
    SelectComboValue(f.StreetEdit(), 11);
    f.ClearButtonClick();
    // The cleared estate type reads "дом", not a blank.
    EXPECT_EQ(f.EstateTypeEdit()->currentText(), "дом");
    EXPECT_EQ(GetTreeComboValueID(f.LocalityEdit()), 0);
    // Only the blank entry is left once no locality is selected.
    EXPECT_EQ(f.StreetEdit()->count(), 1);
    EXPECT_FALSE(f.OkButton()->isEnabled());
    PickLocality(f, "Заречный пос.");
    SelectComboValue(f.StreetEdit(), 10);
    f.EstateEdit()->setText("9");
    return ui::mrOk;
  });
  EXPECT_TRUE(EditAddress(address.get(), false));
  EXPECT_EQ(address->LocalityID(), 7);
  EXPECT_EQ(address->StreetID(), 10);
  EXPECT_EQ(address->Estate(), "9");
  // The "2" typed at the start was wiped by the clearing, so OK writes an empty housing.
  EXPECT_EQ(address->Housing(), "");

  // In query mode an edit without a locality can be confirmed, and "Удалить"
  // closes at once, marking the address deleted.
  ComPtr<TAddress> pattern = MakeAddress(0);
  answers.AnswerDialog([](QDialog& d) {
    TAddressFrm& f = Form(d);
    f.NoteEdit()->setText("x");
    // Called by hand because setText from code does not emit textEdited.
    f.FormEditChange();
    EXPECT_TRUE(f.OkButton()->isEnabled());
    f.DeleteButton()->click();
    EXPECT_TRUE(f.Deleted);
    return ui::mrOk;
  });
  EXPECT_TRUE(EditAddressWithExtra(pattern.get(), true));
  // An opened dialog counts as a question too: the two cards make 2, so the deletion added none.
  EXPECT_EQ(answers.Questions().size(), 2) << "no question in query mode";
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();
}

TEST_F(AddressFormTest, CancelAfterAnEditAsksAndDeletingAsksOutsideQueryMode) {
  ComPtr<TAddress> address = StoredAddress();
  const QString before = Parts(address.get());
  ui::ScriptedAnswers answers;
  // Without an edit Cancel closes silently.
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_FALSE(EditAddressWithExtra(address.get(), false));
  // The one entry is the card itself; no message box followed.
  EXPECT_EQ(answers.Questions().size(), 1);
  // After an edit it asks; No keeps the window, Yes leaves without writing.
  answers.AnswerDialog([](QDialog& d) {
    Form(d).FlatEdit()->setText("99");
    Form(d).CancelButton()->click();  // No keeps the window open: it asks again below
    return ui::mrCancel;
  });
  // The answers are used in order. No meets the click on Cancel and keeps the window; Yes meets
  // the closing with mrCancel that follows.
  answers.Answer(ui::mrNo).Answer(ui::mrYes);
  EXPECT_FALSE(EditAddressWithExtra(address.get(), false));
  EXPECT_EQ(answers.Questions().last().Text, "Выйти без сохранения изменений?");
  EXPECT_EQ(Parts(address.get()), before);
  // "Удалить" asks, and Yes deletes both parts.
  answers.AnswerDialog([](QDialog& d) {
    // With Yes the click closes the card with mrOk, and that result holds although the function
    // then returns mrCancel.
    Form(d).DeleteButton()->click();
    return ui::mrCancel;
  });
  answers.Answer(ui::mrYes);
  EXPECT_TRUE(EditAddressWithExtra(address.get(), false));
  EXPECT_EQ(answers.Questions().last().Text, "Удалить адресную запись?");
  EXPECT_EQ(address->LocalityID(), 0);
  EXPECT_EQ(address->ExtraAddress()->Flat(), "");
  EXPECT_TRUE(answers.Problems().isEmpty()) << answers.Problems().join(u'\n').toStdString();

  // Nil addresses, and a base part offered as a full address, show nothing.
  EXPECT_FALSE(EditAddress(nullptr, false));
  EXPECT_FALSE(EditAddressWithExtra(nullptr, true));
  // One for the first card, three for the second with its two questions, two for the third with
  // its deletion question: 6. The null calls add nothing.
  EXPECT_EQ(answers.Questions().size(), 6);
}

TEST_F(AddressFormTest, TheCardsFormStoresTheEditedAddressByItsIds) {
  ui::ScriptedAnswers answers;
  answers.AnswerDialog([](QDialog& d) {
    PickLocality(Form(d), "Заречный пос.");
    Form(d).FlatEdit()->setText("15");
    return ui::mrOk;
  });
  // A start value no id can have, so the check below proves that the call wrote it.
  int32_t extra = -5;
  const int32_t id = EditStoredAddressWithExtra(0, 0, extra);
  // Both ids go into the SQL below, so the test stops here if either was not assigned.
  ASSERT_GT(id, 0);
  ASSERT_GT(extra, 0);
  // Reads the tables directly, which shows that the edits were posted and not just set in the
  // objects.
  EXPECT_EQ(Scalar(QString("SELECT LocalityID FROM AddressBaseParts WHERE AddressID = %1").arg(id)), 7);
  EXPECT_EQ(Text(QString("SELECT Flat FROM AddressExtraParts WHERE ExtraPartID = %1").arg(extra)), "15");
  answers.AnswerDialog(ui::mrCancel);
  EXPECT_EQ(EditStoredAddress(id), -1);
}

}  // namespace
}  // namespace tavex
