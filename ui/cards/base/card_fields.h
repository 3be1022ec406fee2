#pragma once
// A card's fields as data: one row per field with its control, how it reads
// the value from the card's object and writes it back, the check it must
// pass and where it sits. One engine loads them (ReloadFrame), checks and
// writes them (PostFrame) and marks the card modified on a user's edit.
// A field is written only when its control differs from the value loaded,
// so an unchanged save leaves the object unmodified.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QPlainTextEdit;
class QWidget;

namespace tavex {

class IPowerObject;
class IPowerInfoSystem;

enum TCardControlKind {
  cckText,      // a text edit: the text
  cckCheck,     // a check box, the framework's check box or radio button, a check panel: checked
  cckObject,    // the chosen-object edit: the id in its Tag (0 none, -1 no such object), the name as text
  cckInteger,   // an integer edit: the value
  cckFloat,     // a number edit: the value
  cckDate,      // a date or time edit: the date-time
  cckCombo,     // a dictionary combo: the key of the chosen row (0 none)
  cckTreeCombo, // a tree edit over a dictionary: the key of the chosen leaf (0 none)
  cckTextCombo, // a drop-down list of fixed texts (Items): the text chosen ("" none)
};

// Where a combo's rows come from: a dictionary by its number, or a table
// with its key and description columns; filter and order are SQL fragments
// written in code.
struct TCardSource {
  int32_t Dictionary = 0;
  QString Table, Key, Texts;
  QString Filter, Order;
};

struct TCardField {
  QString Caption;
  TCardControlKind Kind = cckText;
  QWidget* Control = nullptr;
  std::function<QVariant(IPowerObject* Object)> Get;
  std::function<void(IPowerObject* Object, const QVariant& Value)> Set;
  // Refused when the control is empty (text), holds no object or key (0 or
  // -1) or an integer 0.
  QString RequiredMessage;
  // The page brought to the front on a refusal (-1: none).
  int Page = -1;
  QString Hint;
  // A control that only filters a list: its edits do not mark the card.
  bool FilterOnly = false;
  TCardSource Source;
  // The dictionary button beside a combo: opens the dictionary editor,
  // refills the combo and keeps or selects the returned choice.
  QAbstractButton* DictButton = nullptr;
  // The dictionary's name in the genitive, for the button's hint.
  QString DictName;
  // The button's whole hint, when the card words it otherwise.
  QString DictHint;
  // The fixed texts of a text combo.
  QStringList Items;
  // Runs after a user's edit of the control (also of a filter-only one) and
  // after the dictionary button changed its value, before the card is
  // marked; never while loading: a card rebuilds what depends on the loaded
  // values in its ReloadFrame. May be set after the field was added.
  std::function<void()> OnChange;
  // Number limits (applied when MaxValue is not below MinValue and not both 0).
  double MinValue = 0, MaxValue = 0;
  // Numbers and dates shown only when positive (dates: above 0.1); an empty
  // control is written as 0.
  bool Optional = false;
  // The refusal of a value the field cannot store as typed (a text that is
  // no number for a number column); empty when it takes it. Run at save.
  std::function<QString(const QVariant& Value)> Validate;
  // The column the field is stored in or shows ("Объект.Наименование",
  // "Опора.Код_вида_опоры"), as the schema spells it: a text edit takes no
  // more characters than its column holds, and a key column (a dictionary
  // entry, a chosen object) is known by the field's caption where the
  // program names a row's field (CardFieldCaption); "*.Column" is that
  // column of the table where each kind the card serves keeps its model. A card's name field
  // (NameEdit) is the object's name without saying so.
  QString Column;
};

// A field's caption as a message names it: no trailing colon or spaces.
QString FieldCaptionText(const QString& Caption);

// The most characters of the text column "Таблица.Столбец" (0: no limit
// known).
int ColumnTextLimit(const QString& Column);
// A memo stored in that text column takes no more than the column holds:
// typed or pasted text beyond it is cut off.
void LimitMemoToColumn(QPlainTextEdit* Memo, const QString& Column);

// The chosen object of an edit; its name is the edit's text.
int32_t ObjectTag(const QWidget* Edit);
void SetObjectTag(QWidget* Edit, int32_t Id);
// Puts a chooser's result into a chosen-object edit: the id and the
// object's name, or -1 and no text when the id names no object. A result of
// -1 (nothing chosen) changes nothing. The Tag afterwards.
int32_t SetChosenObject(QWidget* Edit, int32_t ChosenID, IPowerInfoSystem* Info);

// The network chooser of a card ("Выбор сети"): the chosen net becomes the
// object's owner at once and the edit shows it. A cancelled chooser changes
// nothing, and so does 0 while the edit holds a net (when KeepOnZero); an id
// that names no object shows none and is not made the owner. False when
// nothing changed.
bool ChooseOwnerNet(QWidget* Edit, IPowerObject* Object, bool KeepOnZero = false);

// The voltage class of an object without one of its own: its owner's, and
// when that is 0 the owner's owner's.
int32_t OwnerVoltageClass(IPowerObject* Object);

class TCardFields {
 public:
  // Called when the user edits a marking field.
  std::function<void()> OnModified;
  // Brings a page to the front (the card's page control).
  std::function<void(int Page)> ShowPage;
  // The name shown for a chosen object id (empty when none).
  std::function<QString(int32_t Id)> ObjectName;

  TCardField& Add(TCardField Field);
  const QList<TCardField>& Fields() const { return FFields; }
  // The field of the control with that object name; null when none.
  TCardField* FieldOf(const QString& ControlName);

  // Fills the controls from the object without marking the card.
  void Reload(IPowerObject* Object);
  // Checks in order (the first refusal shows its message, brings its page
  // to the front, focuses the control and returns false with nothing
  // written), then writes the changed fields in order.
  bool Post(IPowerObject* Object);
  // The checks of Post alone (a card runs its own checks after them).
  bool Check();
  // Whether a control the card writes shows other than was loaded or last
  // written (an edit undone shows the loaded value again).
  bool Changed() const;
  // The control's value as the object takes it.
  static QVariant ControlValue(const TCardField& Field);
  // The key of the first entry a dictionary field's list offers (a tree's
  // first leaf); 0 when it offers none.
  static int32_t FirstOffered(const TCardField& Field);
  // The key of the offered entry (a tree's leaf) whose text is Text; 0 when
  // the list offers none of that text.
  static int32_t OfferedNamed(const TCardField& Field, const QString& Text);
  // The dictionary's name as the dictionary editor lists it ("Типы
  // подстанций"); the table's name when the editor does not list it.
  static QString DictionaryCaption(const TCardField& Field);
  // The refusal of a required dictionary field whose list offers nothing:
  // the dictionary is empty (or holds nothing for this object) and is
  // filled with the button beside the field. Empty while it offers an entry.
  static QString EmptyDictionaryMessage(const TCardField& Field);
  void SetControlValue(const TCardField& Field, const QVariant& Value);
  bool Loading() const { return FLoading; }
  // The refusal of text typed into a list's edit that is no entry of it
  // (the edit then shows the chosen entry again); empty when none was typed
  // or it names an entry, which is then chosen.
  QString TypedTextRefusal(const TCardField& Field);
  // The same told (its page brought to the front, the field focused):
  // false on a refusal. For a card that sets the edit itself before a save.
  bool CheckTypedText(const TCardField& Field);

 private:
  void Hook(TCardField& Field);
  void Fill(const TCardField& Field);
  void DictButtonClick(const TCardField& Field);
  QList<TCardField> FFields;
  QList<QVariant> FLoaded;
  // What an edit's line showed then (text typed into a list's edit changes
  // no value until it is saved, and is a change still).
  QList<QString> FLoadedText;
  bool FLoading = false;
};

}  // namespace tavex
