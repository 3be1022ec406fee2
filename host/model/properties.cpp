#include "host/model/properties.h"

namespace tavex::host {

int THostProperties::IndexOf(const QString& name) const { return FIndex.value(name, -1); }

void THostProperties::Reindex() {
  FIndex.clear();
  for (int i = 0; i < FItems.size(); ++i) FIndex.insert(FItems[i].first, i);
}

QString THostProperties::Name(int32_t index) {
  CheckIndex(index, FItems.size(), "Properties");
  return FItems[index].first;
}

TVariant THostProperties::Value(const QString& name) {
  const int i = IndexOf(name);
  return i < 0 ? TVariant() : FItems[i].second;
}

TVariant THostProperties::ValueAt(int32_t index) {
  CheckIndex(index, FItems.size(), "Properties");
  return FItems[index].second;
}

void THostProperties::SetValue(const QString& name, const TVariant& value) {
  const int i = IndexOf(name);
  if (i < 0) {
    FIndex.insert(name, int(FItems.size()));
    FItems.append({name, value});
  } else
    FItems[i].second = value;
}

void THostProperties::Delete(const QString& name) {
  const int i = IndexOf(name);
  if (i >= 0) {
    FItems.removeAt(i);
    Reindex();
  }
}

void THostProperties::DeleteAt(int32_t index) {
  CheckIndex(index, FItems.size(), "Properties");
  FItems.removeAt(index);
  Reindex();
}

}  // namespace tavex::host
