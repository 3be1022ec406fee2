#include "ui/cards/card_dictionary_needs.h"

#include "db/dictionaries/dict_info.h"
#include "objects/typelib/interfaces.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

namespace {

TCardDictionaryNeed NeedOf(const TCardField& Field) {
  TCardDictionaryNeed need;
  need.Field = Field.Caption.trimmed();
  if (need.Field.endsWith(u':')) need.Field.chop(1);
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

bool RequiredDictionary(const TCardField& Field) {
  return !Field.RequiredMessage.isEmpty() && (Field.Kind == cckCombo || Field.Kind == cckTreeCombo) && Field.Set &&
         TCardFields::ControlValue(Field).toInt() <= 0;
}

}  // namespace

QList<TCardDictionaryNeed> FillRequiredDictionaryFields(
    const ComPtr<IPowerObject>& Object, const std::function<void(const TCardDictionaryNeed&)>& AddEntries) {
  const TCardKind* kind = Object ? CardKindOf(Object->ObjectTypeID()) : nullptr;
  if (!kind || !kind->Create) return {};
  std::unique_ptr<TDataFrameForm> card = kind->Create(nullptr);
  card->InitFrame(nullptr, Object, true);
  TCardFields& fields = card->Fields();
  QList<int> wanted;
  for (int i = 0; i < fields.Fields().size(); ++i)
    if (RequiredDictionary(fields.Fields()[i])) wanted << i;
  bool added = false;
  for (int i : wanted)
    if (TCardFields::FirstOffered(fields.Fields()[i]) <= 0 && AddEntries) {
      AddEntries(NeedOf(fields.Fields()[i]));
      added = true;
    }
  // The lists again, with the filters the card set for this object.
  if (added) fields.Reload(Object.get());
  QList<TCardDictionaryNeed> unmet;
  for (int i : wanted) {
    const TCardField& f = fields.Fields()[i];
    if (const int32_t key = TCardFields::FirstOffered(f); key > 0)
      f.Set(Object.get(), key);
    else
      unmet << NeedOf(f);
  }
  return unmet;
}

}  // namespace tavex
