#pragma once
// A card's face from its description table: the pages, one row per field
// (label, control, dictionary button) and the buttons "Записать" and
// "Отмена", with every field handed to the card's TCardFields. A card is
// then its table plus what is special to it.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <span>
#include <type_traits>

#include "ui/cards/base/card_fields.h"

class QBoxLayout;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QToolButton;
class QTabWidget;
class QWidget;

namespace tavex {

class IPowerObject;
class TDataFrameForm;
class TPropertyTree;

using TCardGet = QVariant (*)(IPowerObject* Object);
using TCardSet = void (*)(IPowerObject* Object, const QVariant& Value);

enum TCardRowFlag : uint32_t {
  crOptional = 1u << 0,    // numbers and dates shown only when positive
  crFilterOnly = 1u << 1,  // only narrows another list: its edits do not mark the card
  crDisabled = 1u << 2,    // starts disabled, with its label and button
  crTypical = 1u << 3,     // a change rebuilds the typical data (TTableCard)
};

// One field of the card's description table. Texts are UTF-8.
struct TCardRow {
  int Page = 0;                     // index into the face's pages
  const char* Caption = "";         // the label; a check box's own text
  const char* Name = "";            // the control's object name
  TCardControlKind Kind = cckText;
  TCardGet Get = nullptr;
  TCardSet Set = nullptr;
  const char* Required = nullptr;   // the refusal when empty
  int32_t Dict = 0;                 // the dictionary: by number alone, or with its table
  const char* Table = nullptr;
  const char* Key = nullptr;
  const char* Texts = nullptr;
  const char* Order = nullptr;      // SQL written in code
  const char* Button = nullptr;     // the dictionary button's name
  const char* Hint = nullptr;       // and its whole hint
  double Min = 0, Max = 0;
  uint32_t Flags = 0;
  const char* Items = nullptr;      // a text combo's fixed texts, ";"-separated
  // The column the field is stored in or shows ("Подстанция.Средства_связи",
  // "Опора.Код_линии_1"): a text column's size limits the field, and a key
  // column (a dictionary entry, a chosen object) is named by the caption
  // where a row names it (the list of rows an update left); "*.Column" on
  // a card serving kinds of several tables is that column of the table
  // where each kind keeps its model (KindFieldColumn). A text field's own columns of the object
  // (name, comment, document number...) are known by their setter without it.
  const char* Column = nullptr;
};

// A row a helper made, with the column it is stored in or shows.
constexpr TCardRow InColumn(TCardRow Row, const char* Column) {
  Row.Column = Column;
  return Row;
}

enum TCardPageKind {
  cpkFields,    // rows of the table
  cpkCadastre,  // the cadastre frame
  cpkTypical,   // the read-only typical data ("PropList")
  cpkCustom,    // filled by the card
};

struct TCardPage {
  const char* Caption;  // the tab; on a face without tabs, a group box's caption ("" none)
  const char* Name;
  TCardPageKind Kind = cpkFields;
};

struct TCardFace {
  const char* FormName;
  int MinWidth = 340, MinHeight = 226;
  // More than one page makes "PageControl1"; one page is the face itself.
  QList<TCardPage> Pages;
  // Pages shown below the fields of a face without tabs (group boxes).
  bool TypicalBelow = false;
};

struct TCardFaceWidgets {
  QTabWidget* PageControl = nullptr;
  TPropertyTree* PropList = nullptr;
  // The row of "Записать" and "Отмена" (a card adds its own buttons there).
  QHBoxLayout* Buttons = nullptr;
  // The pages of kind cpkCustom, in order, each with a vertical layout.
  QList<QWidget*> CustomPages;
};

// Builds the face on Card and adds the rows, in order, to its fields.
TCardFaceWidgets BuildCardFace(TDataFrameForm* Card, const TCardFace& Face, std::span<const TCardRow> Rows);

// The least size of a card's anchor panel: its height as given, its width a
// floor only, so captions and fields that need more widen the card instead
// of being cut. Outer is the card's layout holding the anchor.
void SetFaceFloor(QWidget* Anchor, QBoxLayout* Outer, int MinWidth, int MinHeight);

// Puts a widget of the card's own below the rows of a fields page, across
// all its columns (in the grid's next free cell it would widen the column of
// the rows' small buttons and leave the fields beside it narrow). A button
// keeps its own width at the left; with Stretch (a list) the widget takes
// the page's spare height.
void AddBelowCardRows(QWidget* Page, QWidget* Widget, bool Stretch = false);

// The buttons "Записать" (SaveButton) and "Отмена" (CancelButton) at the
// right of a row added to Layout; the row.
QHBoxLayout* AddCardButtons(QWidget* Anchor, QBoxLayout* Layout);

// The buttons OKButton (OkText, the default, accepts) and CancelButton
// ("Отмена", rejects) of a dialog at the right of a row added to Layout.
void AddDialogButtons(QDialog* Dialog, QBoxLayout* Layout, const QString& OkText);

// The control of a row's kind, named as the row says (also for dialogs).
QWidget* MakeCardControl(const TCardRow& Row, QWidget* Parent);
template <class T>
T* MakeCardControl(TCardControlKind Kind, const char* Name, QWidget* Parent) {
  TCardRow row;
  row.Kind = Kind;
  row.Name = Name;
  return static_cast<T*>(MakeCardControl(row, Parent));
}
// A line of a form's grid: the label (named Control's name + "Label"), the
// control and the dictionary button, when one is given (named and hinted).
QToolButton* AddFormRow(QGridLayout* Grid, const QString& Caption, QWidget* Control, const char* Button = nullptr,
                        const QString& Hint = QString());

// Runs a store or delete of a list item; a failure (the server refused) is
// logged under Where and shown, and gives false, so the caller keeps its
// dialog open or its row.
bool RunReporting(const std::function<void()>& Action, const QString& Where);
// Runs the save of a stored list item in its dialog, as RunReporting does;
// a save refused because another user changed or deleted the item since it
// was read warns and offers to read it again: "Да" runs Reload and gives
// true (the dialog closes and its list shows what is stored), "Нет" keeps
// the user's input.
bool RunItemSave(const std::function<void()>& Save, const std::function<void()>& Reload, const QString& Where);

// The control of that name on the card, its label and its dictionary button
// enabled or disabled together.
void SetCardRowEnabled(QWidget* Card, const QString& Name, bool Enabled);
// The same for showing and hiding the row.
void SetCardRowVisible(QWidget* Card, const QString& Name, bool Visible);

// --- reading and writing a member of the object's interface

template <class M>
struct TCardMember;
template <class C, class R>
struct TCardMember<R (C::*)()> {
  using Class = C;
};
template <class C, class R>
struct TCardMember<R (C::*)() const> {
  using Class = C;
};
template <class C, class A>
struct TCardMember<void (C::*)(A)> {
  using Class = C;
  using Arg = std::decay_t<A>;
};

template <class T>
QVariant CardValue(const T& Value) {
  if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, double>)
    return QVariant(Value);
  else if constexpr (std::is_integral_v<T>)
    return QVariant(int(Value));
  else
    return QVariant(double(Value));
}

template <class T>
T FromCardValue(const QVariant& Value) {
  if constexpr (std::is_same_v<T, QString>)
    return Value.toString();
  else if constexpr (std::is_same_v<T, bool>)
    return Value.toBool();
  else if constexpr (std::is_integral_v<T>)
    return T(Value.toInt());
  else
    return T(Value.toDouble());
}

// The getter of an interface member as a TCardGet: MemberGet<&IPowerInput::Phase>.
template <auto G>
QVariant MemberGet(IPowerObject* Object) {
  auto* i = dynamic_cast<typename TCardMember<decltype(G)>::Class*>(Object);
  return i ? CardValue((i->*G)()) : QVariant();
}

// The setter as a TCardSet: MemberSet<&IPowerInput::SetPhase>.
template <auto S>
void MemberSet(IPowerObject* Object, const QVariant& Value) {
  using M = TCardMember<decltype(S)>;
  if (auto* i = dynamic_cast<typename M::Class*>(Object)) (i->*S)(FromCardValue<typename M::Arg>(Value));
}

}  // namespace tavex
