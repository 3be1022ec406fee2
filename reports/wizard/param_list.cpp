/*
 * Builds a flat list of parameter entries, reads one object's values into it and decides whether
 * that object passes the filters. FillNames lays out a block per object type: a ptObjectType
 * entry, then the common and technical sections, headed by ptTitle entries. A title's ParamValue
 * holds the number of entries below it, which tells FillValues how far to read; its FilterValue
 * holds the number of checked ones once RefreshCheckCount has run. Insert and Remove leave both
 * numbers as they are.
 */
#include "reports/wizard/param_list.h"

#include "db/types/object_type_settings.h"
#include "objects/typelib/interfaces.h"
#include "reports/wizard/param_catalogue.h"

namespace tavex::wizard {

namespace {

// Dates count as numbers, so a date filter compares their serial values: 45000 is more than 44000.
bool IsNumber(const TVariant& v) { return v.IsNumeric() || v.VarType() == varDate; }

// -1, 0 or 1; false when the two cannot be compared (an empty value, a text
// that is no number against a number).
bool CompareValues(const TVariant& Left, const TVariant& Right, int& Order) {
  // On false Order keeps the caller's value, so the result must be looked at first.
  if (Left.IsEmpty() || Left.IsNull() || Right.IsEmpty() || Right.IsNull()) return false;
  auto number = [](const TVariant& v, double& out) {
    if (IsNumber(v)) {
      out = v.ToDouble();
      return true;
    }
    bool ok = false;
    // A decimal comma is accepted: the text "2,5" becomes 2.5. Text that does not parse leaves ok
    // false.
    out = v.ToString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok;
  };
  // Two texts are ordered by character code even when both hold digits, so "10" comes before "9".
  if (Left.IsString() && Right.IsString()) {
    const int c = Left.ToString().compare(Right.ToString());
    Order = c < 0 ? -1 : c > 0 ? 1 : 0;
    return true;
  }
  double l = 0, r = 0;
  if (!number(Left, l) || !number(Right, r)) return false;
  Order = l < r ? -1 : l > r ? 1 : 0;
  return true;
}

}  // namespace

bool PassesFilter(TParamType Kind, TFilterType Filter, const TVariant& Value, const TVariant& Operand) {
  int order = 0;
  switch (Filter) {
    // A comparison that cannot be made fails ftEqual, ftMore and ftLess alike, so an empty value
    // passes none of the three.
    case ftEqual: return CompareValues(Value, Operand, order) && order == 0;
    case ftMore: return CompareValues(Value, Operand, order) && order > 0;
    case ftLess: return CompareValues(Value, Operand, order) && order < 0;
    case ftContain:
      if (Kind != ptString) return true;
      // An empty operand becomes an empty string, which every text contains, so the entry passes.
      return Value.ToString().contains(Operand.IsEmpty() ? QString() : Operand.ToString(), Qt::CaseSensitive);
    case ftNone: return true;
  }
  return true;
}

int32_t TParamList::Add(std::unique_ptr<TParam> AObject) {
  FItems.push_back(std::move(AObject));
  return Count() - 1;
}

int32_t TParamList::Remove(TParam* AObject) {
  const int32_t index = IndexOf(AObject);
  if (index >= 0) FItems.erase(FItems.begin() + index);
  return index;
}

int32_t TParamList::IndexOf(const TParam* AObject) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].get() == AObject) return i;
  return -1;
}

void TParamList::Insert(int32_t Index, std::unique_ptr<TParam> AObject) {
  FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), std::move(AObject));
}

int32_t TParamList::IndexByName(const QString& Name, int32_t StartPos) const {
  for (int32_t i = std::max(StartPos, 0); i < Count(); ++i)
    if (FItems[size_t(i)]->ParamName == Name) return i;
  return -1;
}

int32_t TParamList::IndexByParamType(TParamType ParamType, int32_t StartPos) const {
  for (int32_t i = std::max(StartPos, 0); i < Count(); ++i)
    if (FItems[size_t(i)]->ParamType == ParamType) return i;
  return -1;
}

int32_t TParamList::IndexByNameAndType(const QString& Name, PowerObjectTypesConstants ObjType) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TParam& p = *FItems[size_t(i)];
    if (p.ParamName == Name && ObjectKindNumber(p.ObjType) >= 0 && p.ObjType == ObjType) return i;
  }
  return -1;
}

void TParamList::FillNames(const std::vector<PowerObjectTypesConstants>& ObjTypes) {
  Clear();
  for (const PowerObjectTypesConstants type : ObjTypes) {
    int32_t counter = 0;
    auto add = [&](TParamType kind, const QString& name, int32_t tag, bool isDefault, bool filter,
                   const QStringList& pick) {
      auto p = std::make_unique<TParam>();
      p->ParamType = kind;
      p->ParamName = name;
      p->Tag = tag;
      p->ObjType = type;
      if (isDefault) {
        p->Default = true;
        p->OrderID = counter++;
      }
      // The reset follows the numbering, so a title uses up no number of its section: the first
      // default entry below it gets OrderID 0.
      if (kind == ptTitle) counter = 0;
      p->UseInFilter = filter;
      if ((kind == ptString || kind == ptSelectField) && !pick.isEmpty()) p->ComboParam = pick;
      return Add(std::move(p));
    };
    const TObjectTypeSettingPtr setting = GetObjectTypeSetting(type);
    add(ptObjectType, setting ? setting->ObjectFolderName() : QString(), -1, true, false, {});
    for (const auto& section : {CommonSection(type), TechnicalSection(type)}) {
      int32_t title = -1;
      for (const TCatalogueEntry& e : section) {
        const int32_t index = add(e.Kind, e.Caption, e.Tag, e.Default, e.Filter, e.Pick);
        if (e.Kind == ptTitle) title = index;
      }
      // With the title at index 1 and three entries below it, Count() is 5 and 5 - 1 - 1 gives 3.
      if (title >= 0) Items(title).ParamValue = TVariant(int32_t(Count() - 1 - title));
    }
  }
  SetDefaultCheck();
}

void TParamList::FillValues(IPowerObject* PO) {
  const PowerObjectTypesConstants type = PO->ObjectTypeID();
  for (const QString& title : {kCommonTitle, kTechnicalTitle}) {
    const int32_t at = IndexByNameAndType(title, type);
    if (at < 0) continue;
    const int32_t count = Items(at).ParamValue.IsEmpty() ? 0 : Items(at).ParamValue.ToInteger();
    for (int32_t i = at + 1; i <= at + count && i < Count(); ++i) Items(i).ParamValue = ReadParamValue(PO, Items(i).Tag);
  }
  // The filter tests stored values, so it runs after both sections are read. Without Filtered,
  // Accepted keeps its last value.
  if (Filtered) Filter(type);
}

void TParamList::Filter(PowerObjectTypesConstants ObjType) {
  // An object whose type has no entries in the list stays accepted.
  Accepted = true;
  for (const auto& p : FItems) {
    if (p->ObjType != ObjType) continue;
    if (!Accepted) break;
    if (p->Filtered && !PassesFilter(p->ParamType, p->FilterType, p->ParamValue, p->FilterValue)) Accepted = false;
  }
}

void TParamList::SetDefaultCheck() {
  for (const auto& p : FItems)
    if (p->ParamType != ptTitle) p->Checked = p->Default;
}

void TParamList::RefreshCheckCount() {
  for (int32_t title = IndexByParamType(ptTitle, 0); title >= 0; title = IndexByParamType(ptTitle, title + 1)) {
    int32_t checked = 0;
    for (int32_t i = title + 1; i < Count(); ++i) {
      const TParam& p = Items(i);
      // Stopping at ptObjectType matters: that entry is checked by default and would otherwise be
      // added to the last section of the type before it.
      if (p.ParamType == ptTitle || p.ParamType == ptObjectType) break;
      if (p.Checked) ++checked;
    }
    Items(title).FilterValue = TVariant(checked);
  }
}

}  // namespace tavex::wizard
