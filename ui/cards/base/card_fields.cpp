/*
 * Moves values between a power object and the controls of its card, and decides whether there is
 * anything to save. Add registers a field and hooks its control, Reload fills the lists, shows the
 * stored values and keeps what each control then reads as a snapshot, and Changed and Post compare
 * the controls with that snapshot. Post runs Check before it writes, so a refused field stops the
 * save before the first setter is called. The field list and the two snapshot lists are parallel
 * and share one index, so fields are added before Reload. FLoading is set while code changes
 * controls, which keeps those changes from being taken for the user's edits.
 */
#include "ui/cards/base/card_fields.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <cmath>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "controls/edits/complex_edit.h"
#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/panels/group_panels.h"
#include "controls/trees/tree_edit.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "objects/typelib/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/dictionaries/dict_tree.h"

namespace tavex {

namespace {
// The Qt dynamic property that holds the chosen object's Id on the edit itself. The edit's text is
// just the name shown for it, so the two have to be set together.
const char* const kTag = "Tag";

// Trims before looking for the colon and again after cutting it, so " Марка : " becomes "Марка".
// One colon at most is removed.
QString BareCaption(const QString& Caption) {
  QString c = Caption.trimmed();
  if (c.endsWith(u':')) c.chop(1);
  return c.trimmed();
}

// The table a dictionary field's entries are stored in.
QString SourceTable(const TCardSource& Source) {
  // An explicit table wins over the dictionary number, so a field with both is described by its
  // table.
  if (!Source.Table.isEmpty()) return Source.Table;
  if (Source.Dictionary > 0 && !DictInfoList().empty()) return GetDictInfoByID(Source.Dictionary).DSName;
  return QString();
}

// Whether the table holds no row at all (a failed read counts as not
// empty: the message then speaks of this object's entries).
bool TableEmpty(const QString& Table) {
  // Without a table name or an open connection the answer is "not empty", the same as for a failed
  // read.
  TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
  if (Table.isEmpty() || !connection || !connection->Connected()) return false;
  try {
    TADOQuery q;
    q.SetConnection(connection);
    // The inner LIMIT 1 ends the scan at the first row, so the count is 0 or 1 however large the
    // table is.
    q.SetSQL(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE 1 = 1 LIMIT 1) t").arg(Table));
    q.Open();
    return !q.Eof() && q.Fields(0).AsInteger() == 0;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace

// Gives the same result as BareCaption, but is visible outside this file.
QString FieldCaptionText(const QString& Caption) {
  QString c = Caption.trimmed();
  if (c.endsWith(u':')) c.chop(1);
  return c.trimmed();
}

// Splits at the first dot: "Опора.Код_линии_1" asks for the limit of column "Код_линии_1" in table
// "Опора". A name without a dot gives 0, which Add takes as no limit.
int ColumnTextLimit(const QString& Column) {
  if (!Column.contains(QLatin1Char('.'))) return 0;
  return TextColumnLimit(Column.section(QLatin1Char('.'), 0, 0), Column.section(QLatin1Char('.'), 1));
}

void LimitMemoToColumn(QPlainTextEdit* Memo, const QString& Column) {
  if (Memo) LimitPlainTextLength(Memo, ColumnTextLimit(Column));
}

// An edit whose tag was not set reads as 0, because a missing property converts to 0, and so does
// a null edit. SetChosenObject stores -1 for "nothing chosen", so callers test for a positive tag
// rather than for a nonzero one.
int32_t ObjectTag(const QWidget* Edit) { return Edit ? Edit->property(kTag).toInt() : 0; }
void SetObjectTag(QWidget* Edit, int32_t Id) {
  if (Edit) Edit->setProperty(kTag, Id);
}

// Takes the result of a selection: -1 leaves the edit as it was, while 0 or an Id that finds no
// object clears the text and stores -1. With 15 chosen and found, the tag becomes 15 and the
// object's name is shown. The return value is the tag the edit holds afterwards.
int32_t SetChosenObject(QWidget* Edit, int32_t ChosenID, IPowerInfoSystem* Info) {
  if (ChosenID == -1) return ObjectTag(Edit);
  ComPtr<IPowerObject> chosen = Info && ChosenID > 0 ? Info->ObjectByID(ChosenID) : ComPtr<IPowerObject>();
  const int32_t tag = chosen && chosen->Id() > 0 ? ChosenID : -1;
  SetObjectTag(Edit, tag);
  const QString name = tag > 0 ? chosen->Name() : QString();
  // The complex edit is tried first so that its own SetText is used even where the control also
  // passes as a QLineEdit.
  if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Edit))
    edit->SetText(name);
  else if (auto* line = dynamic_cast<QLineEdit*>(Edit))
    line->setText(name);
  return tag;
}

// Writes the new owner to the object at once, not at Post. True means that the edit was updated,
// which includes being cleared by a 0; SetOwnerID is called just for a net that was found.
bool ChooseOwnerNet(QWidget* Edit, IPowerObject* Object, bool KeepOnZero) {
  if (!Object) return false;
  ComPtr<IPowerInfoSystem> pis = Object->InfoSystem();
  if (!pis) return false;
  const int32_t id = pis->SelectObjectID(potPowerNet, QStringLiteral("Выбор сети"));
  // With tag 7 on the edit and 0 selected, KeepOnZero leaves the 7 and gives false; without it the
  // edit is cleared and its tag becomes -1.
  if (id == -1 || (id == 0 && KeepOnZero && ObjectTag(Edit) > 0)) return false;
  if (SetChosenObject(Edit, id, pis.get()) > 0) Object->SetOwnerID(id);
  return true;
}

// Looks two levels up at most: the owner's own class if it is nonzero, otherwise that of the
// owner's owner. 0 means that neither gave one.
int32_t OwnerVoltageClass(IPowerObject* Object) {
  ComPtr<IPowerObject> owner = Object ? Object->OwnerObject() : ComPtr<IPowerObject>();
  if (!owner) return 0;
  if (const int32_t unom = owner->UnomID()) return unom;
  ComPtr<IPowerObject> upper = owner->OwnerObject();
  return upper ? upper->UnomID() : 0;
}

namespace {
// The text an edit's line shows; empty for other controls.
QString ShownText(const TCardField& Field) {
  if (auto* line = dynamic_cast<QLineEdit*>(Field.Control)) return line->text();
  return QString();
}
}  // namespace

// The three lists grow together, so one index serves a field and both its snapshots. Everything
// after the append works on the stored element, and Hook and the button handler take the last
// index as this field's, so they must come after it. Later access goes by index because growing
// the list can move its elements; use the returned reference before the next Add.
TCardField& TCardFields::Add(TCardField Field) {
  FFields.append(std::move(Field));
  FLoaded.append(QVariant());
  FLoadedText.append(QString());
  TCardField& f = FFields.last();
  // A name edit given without a column still gets the length limit of the object's name column.
  if (f.Column.isEmpty() && f.Kind == cckText && f.Control &&
      f.Control->objectName() == QLatin1String("NameEdit"))
    f.Column = QStringLiteral("Объект.Наименование");
  if (auto* line = dynamic_cast<QLineEdit*>(f.Control); line && f.Kind == cckText && !f.Column.isEmpty())
    if (const int limit = ColumnTextLimit(f.Column); limit > 0) line->setMaxLength(limit);
  Hook(f);
  if (!f.Hint.isEmpty() && f.Control) f.Control->setToolTip(f.Hint);
  // 0 and 0 stand for "no limits", and so does a maximum below the minimum. For example 0..100 is
  // applied, while 5..0 and 0..0 leave the edit's own range alone.
  const bool limited = f.MaxValue >= f.MinValue && !(f.MinValue == 0 && f.MaxValue == 0);
  if (limited) {
    if (auto* i = dynamic_cast<TCustomIntegerEdit*>(f.Control)) {
      i->SetMinValue(int32_t(f.MinValue));
      i->SetMaxValue(int32_t(f.MaxValue));
    } else if (auto* d = dynamic_cast<TCustomFloatEdit*>(f.Control)) {
      d->SetMinValue(f.MinValue);
      d->SetMaxValue(f.MaxValue);
    }
  }
  // SetControlValue shows an optional number or date that is not positive through the none state,
  // so that state is allowed here, before the first load.
  if (f.Optional)
    if (auto* edit = dynamic_cast<TCustomComplexEdit*>(f.Control)) edit->SetAllowNoneState(true);
  if (f.DictButton) {
    f.DictButton->setToolTip(f.DictHint.isEmpty() ? QStringLiteral("Редактор справочника\n") + f.DictName : f.DictHint);
    const int index = int(FFields.size()) - 1;
    // The button is the connection's context, so the connection ends with the button and not with
    // this object. This object must therefore live as long as the button can be clicked.
    QObject::connect(f.DictButton, &QAbstractButton::clicked, f.DictButton,
                     [this, index](bool) { DictButtonClick(FFields[index]); });
  }
  return f;
}

// The first field with that object name wins; null when there is none. The pointer goes into the
// list, so it should not be kept across an Add.
TCardField* TCardFields::FieldOf(const QString& ControlName) {
  for (TCardField& f : FFields)
    if (f.Control && f.Control->objectName() == ControlName) return &f;
  return nullptr;
}

void TCardFields::Fill(const TCardField& Field) {
  const TCardSource& src = Field.Source;
  if (auto* combo = dynamic_cast<QComboBox*>(Field.Control); combo && Field.Kind == cckTextCombo) {
    // The item count tells whether the fixed texts are already in the combo, so a reload does not
    // rebuild it and lose the selection for nothing.
    if (combo->count() != Field.Items.size()) {
      combo->clear();
      combo->addItems(Field.Items);
    }
  } else if (auto* combo = dynamic_cast<QComboBox*>(Field.Control); combo && Field.Kind == cckCombo) {
    // A number alone fills from that dictionary; a table, with or without a number, fills from the
    // table. With neither, the list belongs to the card and is left untouched.
    if (src.Dictionary > 0 && src.Table.isEmpty())
      FillComboByDict(combo, src.Dictionary, src.Filter, src.Order);
    else if (!src.Table.isEmpty())
      FillCombo(combo, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  } else if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control); tree && Field.Kind == cckTreeCombo) {
    if (src.Dictionary > 0 && src.Table.isEmpty())
      FillTreeComboByDict(tree, src.Dictionary, src.Filter, src.Order);
    else if (!src.Table.isEmpty())
      FillTreeCombo(tree, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  }
}

// The dictionary editor, then the list again with the editor's choice (or
// the old one) selected; a changed choice marks the card.
void TCardFields::DictButtonClick(const TCardField& Field) {
  const TCardSource& src = Field.Source;
  // Read before the editor opens, since the refill below rebuilds the list and may select another
  // entry.
  const QVariant before = ControlValue(Field);
  if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) {
    if (src.Table.isEmpty())
      EditDictAndRefillCombo(combo, src.Filter, src.Order);
    else
      EditTableAndRefillCombo(combo, src.Dictionary, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  } else if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control)) {
    if (src.Table.isEmpty())
      EditDictAndRefillTreeCombo(tree, src.Filter, src.Order);
    else
      EditTableAndRefillTreeCombo(tree, src.Dictionary, src.Table, src.Key, src.Texts, src.Filter, src.Order);
  }
  // The refill selects in code, and a combo sends no activated signal for that, so the change is
  // detected by comparing values and reported here by hand.
  if (ControlValue(Field) == before) return;
  if (Field.OnChange) Field.OnChange();
  if (!Field.FilterOnly && OnModified) OnModified();
}

namespace {
// The text a user typed (or pasted) into a list's edit, while the edit still
// shows it; cleared when code sets the edit's text.
const char* const kTypedText = "CardTypedText";

// The ellipsis counts toward the limit: 60 characters stay whole, while 61 become the first 59
// plus the ellipsis.
QString ShortText(const QString& Text) {
  constexpr int kShown = 60;
  return Text.size() <= kShown ? Text : Text.left(kShown - 1) + QChar(0x2026);
}

// A list's edit whose text is an entry's only: typed text is no entry.
bool ChosenFromList(const TCardField& Field) {
  // A field without a setter is left out, so text in it is not refused as "no entry".
  return (Field.Kind == cckObject || Field.Kind == cckTreeCombo) && Field.Set &&
         dynamic_cast<QLineEdit*>(Field.Control);
}
}  // namespace

// Every field the card writes marks it on a user's edit; setting a control
// from code does not (the engine loads with FLoading set, and the edits'
// own setters are silent).
void TCardFields::Hook(TCardField& Field) {
  if (!Field.Control) return;
  // The field is looked up when the edit comes: a card may set its
  // OnChange after adding it.
  const int index = int(FFields.size()) - 1;
  // OnChange runs for a filter field too, since narrowing the other list depends on it; such a
  // field just does not mark the card as modified. The FLoading test comes first, so neither
  // callback runs during a load.
  auto mark = [this, index] {
    if (FLoading) return;
    const TCardField& f = FFields[index];
    if (f.OnChange) f.OnChange();
    if (!f.FilterOnly && OnModified) OnModified();
  };
  if (ChosenFromList(Field)) {
    auto* line = static_cast<QLineEdit*>(Field.Control);
    // Qt sends textEdited for the user's input and not for setText, so the property records typed
    // text alone.
    QObject::connect(line, &QLineEdit::textEdited, line,
                     [line](const QString& Text) { line->setProperty(kTypedText, Text); });
    // On a user's edit Qt sends textEdited before textChanged, so the property already equals the
    // new text and stays. When code sets another text, just textChanged comes, the two differ, and
    // the mark is dropped.
    QObject::connect(line, &QLineEdit::textChanged, line, [line](const QString& Text) {
      if (line->property(kTypedText).isValid() && line->property(kTypedText).toString() != Text)
        line->setProperty(kTypedText, QVariant());
    });
  }
  if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control)) {
    // The edit has a single handler slot, so the handler already there is kept and called first;
    // assigning over it would silence it.
    TNotifyEvent previous = edit->OnChange;
    edit->OnChange = [previous, mark](TCustomComplexEdit* Sender) {
      if (previous) previous(Sender);
      mark();
    };
  } else if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) {
    // Unlike textEdited, toggled is also sent when code calls setChecked, so here it is FLoading
    // that keeps a load from marking the card.
    QObject::connect(box, &QAbstractButton::toggled, box, [mark](bool) { mark(); });
  } else if (auto* panel = dynamic_cast<TCheckPanel*>(Field.Control)) {
    QAbstractButton* b = panel->CheckBox()->Button();
    QObject::connect(b, &QAbstractButton::toggled, b, [mark](bool) { mark(); });
  } else if (auto* auto_ = dynamic_cast<TCustomAutoButtonControl*>(Field.Control)) {
    QAbstractButton* b = auto_->Button();
    QObject::connect(b, &QAbstractButton::toggled, b, [mark](bool) { mark(); });
  } else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control)) {
    QObject::connect(line, &QLineEdit::textEdited, line, [mark](const QString&) { mark(); });
  } else if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) {
    // A pick of the user; selecting in code sends no activated.
    QObject::connect(combo, &QComboBox::activated, combo, [mark](int) { mark(); });
  }
}

// Gives one value type per kind, also when the control is of an unexpected class, so that
// comparing with the snapshot stays meaningful. Numbers and dates in the none state read as 0, and
// lists give the chosen entry's key, not its text.
QVariant TCardFields::ControlValue(const TCardField& Field) {
  switch (Field.Kind) {
    case cckText:
      if (auto* edit = dynamic_cast<QLineEdit*>(Field.Control)) return edit->text();
      return QString();
    case cckCheck:
      if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) return box->isChecked();
      if (auto* panel = dynamic_cast<TCheckPanel*>(Field.Control)) return panel->Checked();
      if (auto* auto_ = dynamic_cast<TCustomAutoButtonControl*>(Field.Control)) return auto_->Checked();
      return false;
    case cckObject:
      return ObjectTag(Field.Control);
    case cckInteger:
      if (auto* edit = dynamic_cast<TCustomIntegerEdit*>(Field.Control)) return edit->None() ? 0 : edit->Value();
      return 0;
    case cckFloat:
      if (auto* edit = dynamic_cast<TCustomFloatEdit*>(Field.Control)) return edit->None() ? 0.0 : edit->Value();
      return 0.0;
    case cckDate:
      if (auto* edit = dynamic_cast<TCustomDateTimeEdit*>(Field.Control)) return edit->None() ? 0.0 : edit->Value();
      return 0.0;
    case cckCombo:
      if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) return GetComboValueID(combo);
      return 0;
    case cckTreeCombo:
      if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control)) return GetTreeComboValueID(tree);
      return 0;
    case cckTextCombo:
      // With no item selected the value is an empty string, which Check counts as missing in a
      // required field.
      if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) return combo->currentIndex() >= 0 ? combo->currentText() : QString();
      return QString();
  }
  return {};
}

// The first positive key that can be chosen, or 0 when the list offers nothing. Entries with key 0
// or without data are passed over, so a list holding just a blank entry counts as empty.
int32_t TCardFields::FirstOffered(const TCardField& Field) {
  if (auto* combo = dynamic_cast<QComboBox*>(Field.Control); combo && Field.Kind == cckCombo) {
    for (int i = 0; i < combo->count(); ++i)
      if (const int32_t key = combo->itemData(i).toInt(); key > 0) return key;
  } else if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control); tree && Field.Kind == cckTreeCombo) {
    // A tree node with children is a group, not a choice, so only leaves count.
    for (QTreeWidgetItemIterator it(tree->TreeView()); *it; ++it)
      if (const int32_t key = (*it)->data(0, kNodeDataRole).toInt(); key > 0 && (*it)->childCount() == 0) return key;
  }
  return 0;
}

// The match is exact, case included, and the first one wins. In a tree a group with that text is
// skipped, as in FirstOffered; 0 means no such entry.
int32_t TCardFields::OfferedNamed(const TCardField& Field, const QString& Text) {
  if (auto* combo = dynamic_cast<QComboBox*>(Field.Control); combo && Field.Kind == cckCombo) {
    for (int i = 0; i < combo->count(); ++i)
      if (const int32_t key = combo->itemData(i).toInt(); key > 0 && combo->itemText(i) == Text) return key;
  } else if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control); tree && Field.Kind == cckTreeCombo) {
    for (QTreeWidgetItemIterator it(tree->TreeView()); *it; ++it)
      if (const int32_t key = (*it)->data(0, kNodeDataRole).toInt();
          key > 0 && (*it)->childCount() == 0 && (*it)->text(0) == Text)
        return key;
  }
  return 0;
}

// Tries the dictionary number first, then the dictionary that the table belongs to, and falls back
// to the bare table name. The result is empty when the field has neither a known dictionary nor a
// table.
QString TCardFields::DictionaryCaption(const TCardField& Field) {
  for (const TDictTreeEntry& entry : kDictTree)
    if (Field.Source.Dictionary > 0 && entry.Type == Field.Source.Dictionary) return QString::fromUtf8(entry.Caption);
  const QString table = SourceTable(Field.Source);
  if (!DictInfoList().empty() && !table.isEmpty()) {
    const TDictInfo& info = GetDictInfoByTableName(table);
    for (const TDictTreeEntry& entry : kDictTree)
      if (info.pdType != pdNone && entry.Type == info.pdType) return QString::fromUtf8(entry.Caption);
  }
  return table;
}

// Text for a required list that has nothing to choose; empty when the list offers an entry or the
// field is no dictionary list. Check appends it to the field's own message.
QString TCardFields::EmptyDictionaryMessage(const TCardField& Field) {
  if (Field.Kind != cckCombo && Field.Kind != cckTreeCombo) return QString();
  // A list the card fills itself (no dictionary behind it) says nothing more.
  if (Field.Source.Dictionary <= 0 && Field.Source.Table.isEmpty()) return QString();
  if (FirstOffered(Field) > 0) return QString();
  const QString dictionary = DictionaryCaption(Field);
  if (dictionary.isEmpty()) return QString();
  const QString field = BareCaption(Field.Caption);
  // Tells an empty table from one whose rows were all filtered out: with 12 rows stored and none
  // passing the filter, the second text is used, since calling the dictionary empty would mislead.
  const QString what = TableEmpty(SourceTable(Field.Source))
                           ? QStringLiteral("Справочник \"%1\" пуст.").arg(dictionary)
                           : QStringLiteral("В справочнике \"%1\" нет записей, подходящих этому объекту.").arg(dictionary);
  const QString how =
      Field.DictButton
          ? QStringLiteral("Заполните его кнопкой \"%1\" рядом с полем \"%2\".").arg(Field.DictButton->text(), field)
          : QStringLiteral("Заполните его в окне \"Справочники...\", затем выберите значение поля \"%1\".").arg(field);
  return what + u'\n' + how;
}

void TCardFields::SetControlValue(const TCardField& Field, const QVariant& Value) {
  // The previous state is restored at the end instead of false, because Reload calls this for each
  // field with FLoading already set. Clearing it after the first field would let the remaining
  // ones mark the card as edited.
  const bool loading = FLoading;
  FLoading = true;
  switch (Field.Kind) {
    case cckText:
      if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control))
        edit->SetText(Value.toString());
      else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control))
        line->setText(Value.toString());
      break;
    case cckCheck:
      if (auto* box = dynamic_cast<QAbstractButton*>(Field.Control)) {
        box->setChecked(Value.toBool());
      } else if (auto* panel = dynamic_cast<TCheckPanel*>(Field.Control)) {
        panel->SetLoading(true);
        panel->SetChecked(Value.toBool());
        panel->SetLoading(false);
      } else if (auto* check = dynamic_cast<TAutoCheckBox*>(Field.Control)) {
        // Tested before the general auto button branch so that this check box is set through its
        // silent setter.
        check->SetCheckedSilently(Value.toBool());
      } else if (auto* auto_ = dynamic_cast<TCustomAutoButtonControl*>(Field.Control)) {
        auto_->SetChecked(Value.toBool());
      }
      break;
    case cckObject: {
      const int32_t id = Value.toInt();
      // The Id is stored as given, even when no name can be shown for it: without a positive Id or
      // an ObjectName callback the text is empty.
      SetObjectTag(Field.Control, id);
      const QString name = id > 0 && ObjectName ? ObjectName(id) : QString();
      if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Field.Control))
        edit->SetText(name);
      else if (auto* line = dynamic_cast<QLineEdit*>(Field.Control))
        line->setText(name);
      break;
    }
    case cckInteger:
      if (auto* edit = dynamic_cast<TCustomIntegerEdit*>(Field.Control)) {
        // An optional 0 or -3 is shown as an empty field, and 4 as 4. A field that is not optional
        // shows 0 as a number.
        if (Field.Optional && Value.toInt() <= 0)
          edit->SetNoneState(true);
        else
          edit->SetValue(Value.toInt());
      }
      break;
    case cckFloat:
      if (auto* edit = dynamic_cast<TCustomFloatEdit*>(Field.Control)) {
        if (Field.Optional && Value.toDouble() <= 0)
          edit->SetNoneState(true);
        else
          edit->SetValue(Value.toDouble());
      }
      break;
    case cckDate:
      if (auto* edit = dynamic_cast<TCustomDateTimeEdit*>(Field.Control)) {
        // The bound for dates is 0.1 instead of 0: an optional 0.05 is shown empty, 0.2 as a date.
        if (Field.Optional && Value.toDouble() <= 0.1)
          edit->SetNoneState(true);
        else
          edit->SetValue(Value.toDouble());
      }
      break;
    case cckCombo:
      if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) SelectComboValue(combo, Value.toInt());
      break;
    case cckTreeCombo:
      if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control)) SelectTreeComboValue(tree, Value.toInt());
      break;
    case cckTextCombo:
      // Only an item of exactly that text (case included); none otherwise.
      if (auto* combo = dynamic_cast<QComboBox*>(Field.Control)) {
        // Stays -1 when no item matches, which leaves the combo without a selection; the loop
        // stops at the first match.
        int index = -1;
        for (int i = 0; i < combo->count() && index < 0; ++i)
          if (combo->itemText(i) == Value.toString()) index = i;
        combo->setCurrentIndex(index);
      }
      break;
  }
  FLoading = loading;
}

// The list is filled before the value is set, because an entry can be selected only once it is in
// the list. Both snapshots are taken from the control afterwards, so Changed gives false right
// after a load.
void TCardFields::Reload(IPowerObject* Object) {
  FLoading = true;
  for (int i = 0; i < FFields.size(); ++i) {
    const TCardField& f = FFields[i];
    Fill(f);
    // Without a getter the value is an invalid QVariant, which converts to an empty text or 0, so
    // the control is cleared on each reload. A card that fills such a field itself has to do so
    // after this call.
    const QVariant stored = f.Get ? f.Get(Object) : QVariant();
    SetControlValue(f, stored);
    // What the control shows is what an unchanged save compares with (an
    // optional 0 shows empty and reads back as 0).
    FLoaded[i] = ControlValue(f);
    // The text is kept beside the value because typing into a chosen object's edit changes the
    // text but not the tag.
    FLoadedText[i] = ShownText(f);
  }
  FLoading = false;
}

// Check may itself change a control, by taking a typed name as a tree entry, so the values are
// read after it. Each setter is called just for a value that differs from the snapshot: loaded 5
// and now 7 calls Set with 7 and makes 7 the new snapshot, so a second Post does not write it
// again.
bool TCardFields::Post(IPowerObject* Object) {
  if (!Check()) return false;
  for (int i = 0; i < FFields.size(); ++i) {
    const TCardField& f = FFields[i];
    const QVariant v = ControlValue(f);
    // Renewed even when the value is unchanged; otherwise a difference in the text alone would
    // keep Changed true after the save.
    FLoadedText[i] = ShownText(f);
    if (v == FLoaded[i]) continue;
    // A field the card writes itself is written with the card's save.
    if (f.Set) f.Set(Object, v);
    FLoaded[i] = v;
  }
  return true;
}

namespace {
// A text the user cannot edit and the card does not write (a caption filled
// after the load, such as a span's line name) is nothing to save.
bool ShownOnly(const TCardField& Field) {
  // A field with a setter is always worth comparing, even if its edit is read-only now, since a
  // button or code may change its value.
  if (Field.Set) return false;
  if (const auto* edit = dynamic_cast<const TCustomComplexEdit*>(Field.Control)) return !edit->EditorEnabled();
  const auto* line = dynamic_cast<const QLineEdit*>(Field.Control);
  return line && line->isReadOnly();
}
}  // namespace

// Compares both value and text. If letters are typed over an object's name, the tag still matches
// but the text does not, so the card counts as changed and the save gets to refuse that text.
bool TCardFields::Changed() const {
  for (int i = 0; i < FFields.size(); ++i)
    if (!FFields[i].FilterOnly && !ShownOnly(FFields[i]) &&
        (ControlValue(FFields[i]) != FLoaded[i] || ShownText(FFields[i]) != FLoadedText[i]))
      return true;
  return false;
}

// An empty result means the field may be saved. The call can change the control: it selects a tree
// leaf matching the typed text, or puts the chosen entry back and returns the message. Because of
// that, asking a second time about refused text gives no refusal.
QString TCardFields::TypedTextRefusal(const TCardField& Field) {
  if (!ChosenFromList(Field)) return QString();
  auto* line = static_cast<QLineEdit*>(Field.Control);
  const QVariant typed = line->property(kTypedText);
  // Typed text that is no longer on display has been replaced by a choice, so there is nothing to
  // refuse.
  if (!typed.isValid() || typed.toString() != line->text()) return QString();
  const QString text = line->text().trimmed();
  // A tree's leaf of that text is the entry meant: of exactly that text, or
  // else the only one that differs from it by case and blanks alone.
  if (auto* tree = dynamic_cast<TTreeEdit*>(Field.Control); tree && !text.isEmpty()) {
    // An exact match ends the search. Otherwise typed "ас-70" takes the leaf "АС-70" if it is the
    // only near match; with "АС-70" and "Ас-70" under different keys the count is 2 and the text
    // is refused as ambiguous. The same key met twice in a row counts once.
    int32_t exact = 0, loose = 0, looseCount = 0;
    for (QTreeWidgetItemIterator it(tree->TreeView()); *it && !exact; ++it) {
      const int32_t key = (*it)->data(0, kNodeDataRole).toInt();
      if ((*it)->childCount() != 0 || key <= 0) continue;
      if ((*it)->text(0) == text)
        exact = key;
      else if ((*it)->text(0).trimmed().compare(text, Qt::CaseInsensitive) == 0 && loose != key) {
        loose = key;
        ++looseCount;
      }
    }
    if (const int32_t key = exact ? exact : looseCount == 1 ? loose : 0) {
      SetControlValue(Field, key);
      // Cleared by hand because a leaf with exactly the typed text leaves the edit's text
      // unchanged; no textChanged comes then, and the mark would remain.
      line->setProperty(kTypedText, QVariant());
      return QString();
    }
  }
  // The edit shows the chosen entry again, so the next save goes on.
  const QVariant chosen = ControlValue(Field);
  SetControlValue(Field, chosen);
  line->setProperty(kTypedText, QVariant());
  // Blank text over no choice is no error. Blank text over a chosen entry is refused and the entry
  // comes back, so an entry cannot be removed by deleting its text.
  if (text.isEmpty() && ControlValue(Field).toInt() <= 0) return QString();
  const QString how = Field.Kind == cckObject ? QStringLiteral("выбирается кнопкой справа от поля")
                                               : QStringLiteral("выбирается из списка поля");
  return QStringLiteral("Текст \"%1\" в поле \"%2\" не записан: значение этого поля %3. "
                        "Поле снова показывает выбранное значение.")
      .arg(ShortText(text), BareCaption(Field.Caption), how);
}

// The single-field form of the first test in Check, with the same message, page switch and focus.
// It can also select a matching tree leaf, in which case it gives true.
bool TCardFields::CheckTypedText(const TCardField& Field) {
  const QString refusal = TypedTextRefusal(Field);
  if (refusal.isEmpty()) return true;
  ui::MessageDlg(refusal, ui::mtError, ui::mbOKOnly);
  if (Field.Page >= 0 && ShowPage) ShowPage(Field.Page);
  if (Field.Control) Field.Control->setFocus();
  return false;
}

// Goes through the fields in the order they were added and stops at the first refusal, so the user
// sees one message at a time. The typed text is settled first because it may select an entry, and
// Validate and the required test must see that new value.
bool TCardFields::Check() {
  for (const TCardField& f : FFields) {
    QString refusal = TypedTextRefusal(f);
    // A typed date that names no day is kept in its field and not written.
    if (auto* date = dynamic_cast<TCustomDateTimeEdit*>(f.Control); refusal.isEmpty() && date && f.Kind == cckDate)
      refusal = date->Refusal(BareCaption(f.Caption));
    if (refusal.isEmpty() && f.Validate) refusal = f.Validate(ControlValue(f));
    if (!refusal.isEmpty()) {
      ui::MessageDlg(refusal, ui::mtError, ui::mbOKOnly);
      if (f.Page >= 0 && ShowPage) ShowPage(f.Page);
      if (f.Control) f.Control->setFocus();
      return false;
    }
    // Without a message of its own a field may stay empty, so the tests below concern required
    // fields alone.
    if (f.RequiredMessage.isEmpty()) continue;
    const QVariant v = ControlValue(f);
    bool missing = false;
    // What counts as missing depends on the kind: an integer is missing at 0, so -4 passes, while
    // a key is missing at 0 and at -1, the tag for "nothing chosen". Check boxes, floats and dates
    // are not tested here.
    switch (f.Kind) {
      case cckText:
      case cckTextCombo: missing = v.toString().isEmpty(); break;
      case cckInteger: missing = v.toInt() == 0; break;
      case cckObject:
      case cckCombo:
      case cckTreeCombo: missing = v.toInt() <= 0; break;
      default: break;
    }
    if (!missing) continue;
    // An empty list cannot be chosen from: the user is told where to fill it.
    const QString empty = EmptyDictionaryMessage(f);
    ui::MessageDlg(empty.isEmpty() ? f.RequiredMessage : f.RequiredMessage.trimmed() + QStringLiteral(".\n") + empty,
                   ui::mtError, ui::mbOKOnly);
    // The page is switched before the focus is set, so that the refused field is in view when the
    // cursor lands in it.
    if (f.Page >= 0 && ShowPage) ShowPage(f.Page);
    if (f.Control) f.Control->setFocus();
    return false;
  }
  return true;
}

}  // namespace tavex
