#pragma once
// The named values of an application, a project or a map item, in the
// order they were added. Names are compared exactly.

#include <QHash>
#include <QList>
#include <QPair>

#include "host/model/host_object.h"

namespace tavex::host {

class THostProperties : public THostObject<IPropertyCollection> {
 public:
  int32_t Count() override { return static_cast<int32_t>(FItems.size()); }
  QString Name(int32_t index) override;
  bool Exists(const QString& name) override { return IndexOf(name) >= 0; }
  TVariant Value(const QString& name) override;
  TVariant ValueAt(int32_t index) override;
  void SetValue(const QString& name, const TVariant& value) override;
  void Delete(const QString& name) override;
  void DeleteAt(int32_t index) override;

  int IndexOf(const QString& name) const;
  const QList<QPair<QString, TVariant>>& Items() const { return FItems; }

 private:
  void Reindex();
  QList<QPair<QString, TVariant>> FItems;
  // Positions by name: a project file of thousands of properties is read
  // without a search of the earlier ones for each.
  QHash<QString, int> FIndex;
};

}  // namespace tavex::host
