/*
 * Fills the empty required combo fields of an object by driving the object's own card, created
 * without a parent or host. Each round looks for the next such field, picks an entry from its
 * list, writes it into the object and reloads the card. Later rounds therefore see lists and
 * requirements as earlier choices left them. Fields that could not be filled are collected for the
 * caller.
 */
#include "ui/cards/card_dictionary_needs.h"

#include <QSet>

#include "db/dictionaries/dict_info.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

namespace {

// A table named by the field itself wins. The dictionary number is looked up only when the table
// is empty, the number is positive and the dictionary list has been loaded.
TCardDictionaryNeed NeedOf(const TCardField& Field) {
  TCardDictionaryNeed need;
  need.Field = FieldCaptionText(Field.Caption);
  need.Dictionary = TCardFields::DictionaryCaption(Field);
  need.Table = Field.Source.Table;
  need.Key = Field.Source.Key;
  if (need.Table.isEmpty() && Field.Source.Dictionary > 0 && !DictInfoList().empty()) {
    const TDictInfo& info = GetDictInfoByID(Field.Source.Dictionary);
    need.Table = info.DSName;
    need.Key = info.KeyField;
  }
  need.Filter = Field.Source.Filter;
  return need;
}

// A key of 0 or below counts as empty. A field without Set is passed over, since an entry could
// not be written through it.
bool RequiredDictionary(const TCardField& Field) {
  return !Field.RequiredMessage.isEmpty() && (Field.Kind == cckCombo || Field.Kind == cckTreeCombo) && Field.Set &&
         TCardFields::ControlValue(Field).toInt() <= 0;
}

}  // namespace

QList<TCardDictionaryNeed> FillRequiredDictionaryFields(
    const ComPtr<IPowerObject>& Object, const std::function<void(const TCardDictionaryNeed&)>& AddEntries,
    int* Chosen, const std::function<QString(const TCardDictionaryNeed&)>& Prefer) {
  // Zeroed before the early return, so an object without a card answers 0 chosen and an empty
  // list.
  if (Chosen) *Chosen = 0;
  const TCardKind* kind = Object ? CardKindOf(Object->ObjectTypeID()) : nullptr;
  if (!kind || !kind->Create) return {};
  std::unique_ptr<TDataFrameForm> card = kind->Create(nullptr);
  card->InitFrame(nullptr, Object, true);
  TCardFields& fields = card->Fields();
  // One field at a time, the card loaded again after each: a list may
  // follow another's value (a meter's quantities follow its type).
  QList<TCardDictionaryNeed> unmet;
  QSet<int> done;
  // Every working round uses up one index, so three fields need at most three rounds, and a fourth
  // finds nothing and breaks.
  for (int round = 0; round <= fields.Fields().size(); ++round) {
    int next = -1;
    for (int i = 0; i < fields.Fields().size() && next < 0; ++i)
      if (!done.contains(i) && RequiredDictionary(fields.Fields()[i])) next = i;
    if (next < 0) break;
    // Marked before it is tried, so a field that cannot be filled is not picked again by the next
    // round.
    done.insert(next);
    const QString wanted = Prefer ? Prefer(NeedOf(fields.Fields()[next])) : QString();
    auto offered = [&wanted](const TCardField& Field) {
      return wanted.isEmpty() ? TCardFields::FirstOffered(Field) : TCardFields::OfferedNamed(Field, wanted);
    };
    if (offered(fields.Fields()[next]) <= 0 && AddEntries) {
      AddEntries(NeedOf(fields.Fields()[next]));
      card->ReloadFrame();
    }
    // Looked up again by index because AddEntries and the reload may have changed the list; the
    // key is then taken from the refreshed entries.
    const TCardField& f = fields.Fields()[next];
    if (const int32_t key = offered(f); key > 0) {
      f.Set(Object.get(), key);
      if (Chosen) ++*Chosen;
      // A card reads a stored object again as it reloads: the choice is
      // stored first, or it would be lost.
      if (Object->Id() > 0) Object->Post();
      card->ReloadFrame();
    } else {
      unmet << NeedOf(f);
    }
  }
  return unmet;
}

}  // namespace tavex
