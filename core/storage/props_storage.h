#pragma once
// Published properties (Qt's Q_PROPERTY) of objects as named text items and
// back. A form storage keeps the properties listed in its StoredProps
// ("Component.Property") as items "Component_Property" of its section.

#include <QMetaProperty>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace tavex {

// How a property's value becomes text.
enum class TPropKind { Integer, Char, Enumeration, Float, String, Set, Class, Other, Unknown };
TPropKind PropKindOf(const QMetaProperty& property);

// The published properties of an object's class, sorted by name; every
// kind but the unknown one.
class TPropInfoList {
 public:
  explicit TPropInfoList(const QObject* object);

  int Count() const { return int(FList.size()); }
  const QMetaProperty& Items(int index) const { return FList[size_t(index)]; }
  // Same type and exactly the same name.
  bool Contains(const QMetaProperty& property) const;
  // The entry of that exact name (letter case counts); nullptr when none.
  const QMetaProperty* Find(const QString& name) const;
  void Delete(int index);
  // Keeps only the entries that the other list contains.
  void Intersect(const TPropInfoList& list);

 private:
  std::vector<QMetaProperty> FList;
};

// One entry of a stored-properties list: "Component.Property" and the
// component once bound.
struct TStoredProp {
  QString Text;
  QPointer<QObject> Object;
};
using TStoredProps = std::vector<TStoredProp>;

enum class TResolveMode { Bind, Rename };
// Binds the entries to the form's components by name, or rewrites them with
// the components' current names; malformed entries and entries without a
// component are dropped.
void ResolveStoredProps(TStoredProps& list, const QObject* form, TResolveMode mode);

class TPropsStorage {
 public:
  using TReadStrEvent = std::function<QString(const QString& section, const QString& item, const QString& def)>;
  using TWriteStrEvent = std::function<void(const QString& section, const QString& item, const QString& value)>;

  virtual ~TPropsStorage() = default;

  QObject* AObject() const { return FObject; }
  void SetAObject(QObject* object) { FObject = object; }
  QString Prefix() const { return FPrefix; }
  void SetPrefix(const QString& prefix) { FPrefix = prefix; }
  QString Section() const { return FSection; }
  void SetSection(const QString& section) { FSection = section; }
  TReadStrEvent OnReadString;
  TWriteStrEvent OnWriteString;

  void StoreAnyProperty(const QMetaProperty* property);
  void LoadAnyProperty(const QMetaProperty* property);
  void StoreProperties(const QStringList& propList);
  void LoadProperties(const QStringList& propList);
  void StoreObjectsProps(const QObject* form, TStoredProps& storedList);
  void LoadObjectsProps(const QObject* form, TStoredProps& storedList);

  // The text form of a property's value; empty for kinds that are not kept.
  static QString PropertyText(const QObject* object, const QMetaProperty& property);
  // Sets a property from its text form; false when the text does not fit
  // (the property is then left as it was).
  static bool SetPropertyText(QObject* object, const QMetaProperty& property, const QString& text);

 protected:
  virtual QString ReadItem(const QString& section, const QString& item, const QString& def);
  virtual void WriteItem(const QString& section, const QString& item, const QString& value);
  virtual QString GetItemName(const QString& propName) const { return FPrefix + propName; }
  virtual std::unique_ptr<TPropsStorage> CreateSubStorage() const;

 private:
  void ObjectsProps(const QObject* form, TStoredProps& storedList, bool store);
  // Runs action on every stored property of the object that property holds,
  // through a sub-storage whose prefix is the property's name.
  void ForEachSubProperty(const QMetaProperty& property, void (TPropsStorage::*action)(const QMetaProperty*));

  QObject* FObject = nullptr;
  QString FPrefix;
  QString FSection;
};

}  // namespace tavex
