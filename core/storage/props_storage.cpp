#include "core/storage/props_storage.h"

#include <QLocale>
#include <QMetaEnum>
#include <QObject>
#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace tavex {

namespace {

// Referenced objects are followed this deep at most, so objects that refer
// to each other cannot recurse without end.
constexpr int kMaxDepth = 8;
thread_local int gDepth = 0;

struct TDepthGuard {
  TDepthGuard() { ++gDepth; }
  ~TDepthGuard() { --gDepth; }
  bool TooDeep() const { return gDepth > kMaxDepth; }
};

QLocale UserLocale() {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

bool IsSingleBit(int value) { return value != 0 && (value & (value - 1)) == 0; }

bool SplitEntry(const QString& text, QString& component, QString& property) {
  const int point = text.indexOf(QLatin1Char('.'));
  if (point < 0) return false;
  component = text.left(point).trimmed();
  property = text.mid(point + 1).trimmed();
  return !component.isEmpty() && !property.isEmpty();
}

QObject* FindComponent(const QObject* form, const QString& name) {
  return form ? form->findChild<QObject*>(name) : nullptr;
}

}  // namespace

TPropKind PropKindOf(const QMetaProperty& property) {
  if (!property.isValid()) return TPropKind::Unknown;
  const QMetaType type = property.metaType();
  if (!type.isValid()) return TPropKind::Unknown;
  if (property.isFlagType()) return TPropKind::Set;
  if (property.isEnumType() || type.id() == QMetaType::Bool) return TPropKind::Enumeration;
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return TPropKind::Integer;
    case QMetaType::QChar:
    case QMetaType::Char:
      return TPropKind::Char;
    case QMetaType::Double:
    case QMetaType::Float:
      return TPropKind::Float;
    case QMetaType::QString:
      return TPropKind::String;
    default:
      break;
  }
  if (type.flags() & QMetaType::PointerToQObject) return TPropKind::Class;
  return TPropKind::Other;
}

// ---------------------------------------------------------------------------

TPropInfoList::TPropInfoList(const QObject* object) {
  if (!object) return;
  const QMetaObject* meta = object->metaObject();
  for (int i = 0; i < meta->propertyCount(); ++i) {
    const QMetaProperty p = meta->property(i);
    if (PropKindOf(p) != TPropKind::Unknown) FList.push_back(p);
  }
  std::stable_sort(FList.begin(), FList.end(), [](const QMetaProperty& a, const QMetaProperty& b) {
    return qstrcmp(a.name(), b.name()) < 0;
  });
}

bool TPropInfoList::Contains(const QMetaProperty& property) const {
  return std::any_of(FList.begin(), FList.end(), [&](const QMetaProperty& p) {
    return p.metaType() == property.metaType() && qstrcmp(p.name(), property.name()) == 0;
  });
}

const QMetaProperty* TPropInfoList::Find(const QString& name) const {
  const QByteArray latin = name.toLatin1();
  for (const QMetaProperty& p : FList)
    if (latin == p.name()) return &p;
  return nullptr;
}

void TPropInfoList::Delete(int index) {
  if (index >= 0 && index < Count()) FList.erase(FList.begin() + index);
}

void TPropInfoList::Intersect(const TPropInfoList& list) {
  for (int i = Count() - 1; i >= 0; --i)
    if (!list.Contains(FList[size_t(i)])) Delete(i);
}

// ---------------------------------------------------------------------------

void ResolveStoredProps(TStoredProps& list, const QObject* form, TResolveMode mode) {
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    TStoredProp& entry = list[size_t(i)];
    QString component, property;
    if (!SplitEntry(entry.Text, component, property)) {
      list.erase(list.begin() + i);
      continue;
    }
    if (mode == TResolveMode::Bind) {
      entry.Object = FindComponent(form, component);
      if (!entry.Object) list.erase(list.begin() + i);
    } else if (entry.Object) {
      entry.Text = entry.Object->objectName() + QLatin1Char('.') + property;
    } else {
      list.erase(list.begin() + i);
    }
  }
}

// ---------------------------------------------------------------------------

QString TPropsStorage::PropertyText(const QObject* object, const QMetaProperty& property) {
  const QVariant value = property.read(object);
  switch (PropKindOf(property)) {
    case TPropKind::Integer:
      return QString::number(value.toLongLong());
    case TPropKind::Char:
      return value.toChar().isNull() ? QString() : QString(value.toChar());
    case TPropKind::Enumeration: {
      if (property.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
      return QString::fromLatin1(property.enumerator().valueToKey(value.toInt()));
    }
    case TPropKind::Float: {
      const int digits = property.metaType().id() == QMetaType::Float ? 7 : 15;
      return UserLocale().toString(value.toDouble(), 'g', digits);
    }
    case TPropKind::String:
      return value.toString();
    case TPropKind::Set: {
      const QMetaEnum e = property.enumerator();
      const int bits = value.toInt();
      QStringList members;
      for (int i = 0; i < e.keyCount() && i < 16; ++i)
        if (IsSingleBit(e.value(i)) && (bits & e.value(i)) == e.value(i)) members << QString::fromLatin1(e.key(i));
      return QLatin1Char('[') + members.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    default:
      return QString();
  }
}

bool TPropsStorage::SetPropertyText(QObject* object, const QMetaProperty& property, const QString& rawText) {
  if (!object || !property.isWritable()) return false;
  const QString text = rawText.trimmed();
  switch (PropKindOf(property)) {
    case TPropKind::Integer: {
      bool ok = false;
      const qlonglong v = text.toLongLong(&ok);
      return property.write(object, QVariant::fromValue(ok ? v : 0LL));
    }
    case TPropKind::Char:
      if (text.isEmpty()) return false;
      return property.write(object, QVariant::fromValue(text.at(0)));
    case TPropKind::Enumeration: {
      if (property.metaType().id() == QMetaType::Bool) {
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return property.write(object, true);
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return property.write(object, false);
        return false;
      }
      const QMetaEnum e = property.enumerator();
      for (int i = 0; i < e.keyCount(); ++i)
        if (text.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0)
          return property.write(object, QVariant(e.value(i)));
      return false;
    }
    case TPropKind::Float: {
      bool ok = false;
      const double v = UserLocale().toDouble(text, &ok);
      return ok && property.write(object, v);
    }
    case TPropKind::String:
      return property.write(object, rawText.trimmed());
    case TPropKind::Set: {
      static const QRegularExpression separators(QStringLiteral("[\\s,\\[\\]]+"));
      const QMetaEnum e = property.enumerator();
      int bits = 0;
      for (const QString& word : text.split(separators, Qt::SkipEmptyParts))
        for (int i = 0; i < e.keyCount(); ++i)
          if (word.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) bits |= e.value(i);
      return property.write(object, QVariant(bits));
    }
    default:
      return false;
  }
}

QString TPropsStorage::ReadItem(const QString& section, const QString& item, const QString& def) {
  return OnReadString ? OnReadString(section, item, def) : QString();
}

void TPropsStorage::WriteItem(const QString& section, const QString& item, const QString& value) {
  if (OnWriteString) OnWriteString(section, item, value);
}

std::unique_ptr<TPropsStorage> TPropsStorage::CreateSubStorage() const {
  auto sub = std::make_unique<TPropsStorage>();
  sub->OnReadString = OnReadString;
  sub->OnWriteString = OnWriteString;
  return sub;
}

void TPropsStorage::ForEachSubProperty(const QMetaProperty& property,
                                       void (TPropsStorage::*action)(const QMetaProperty*)) {
  TDepthGuard depth;
  QObject* target = property.read(FObject).value<QObject*>();
  if (!target || depth.TooDeep()) return;
  std::unique_ptr<TPropsStorage> sub = CreateSubStorage();
  sub->SetAObject(target);
  sub->SetPrefix(FPrefix + QString::fromLatin1(property.name()));
  sub->SetSection(FSection);
  const TPropInfoList list(target);
  for (int i = 0; i < list.Count(); ++i) (sub.get()->*action)(&list.Items(i));
}

void TPropsStorage::StoreAnyProperty(const QMetaProperty* property) {
  if (!property || !FObject) return;
  const TPropKind kind = PropKindOf(*property);
  if (kind == TPropKind::Class) {
    ForEachSubProperty(*property, &TPropsStorage::StoreAnyProperty);
    return;
  }
  if (kind == TPropKind::Other || kind == TPropKind::Unknown) return;
  WriteItem(FSection, GetItemName(QString::fromLatin1(property->name())), PropertyText(FObject, *property).trimmed());
}

void TPropsStorage::LoadAnyProperty(const QMetaProperty* property) {
  if (!property || !FObject) return;
  try {
    const TPropKind kind = PropKindOf(*property);
    if (kind == TPropKind::Class) {
      ForEachSubProperty(*property, &TPropsStorage::LoadAnyProperty);
      return;
    }
    if (kind == TPropKind::Other || kind == TPropKind::Unknown) return;
    // The current value is the default, so a missing item changes nothing.
    const QString current = PropertyText(FObject, *property);
    if (kind != TPropKind::String && current.isEmpty()) return;
    const QString text = ReadItem(FSection, GetItemName(QString::fromLatin1(property->name())), current).trimmed();
    SetPropertyText(FObject, *property, text);
  } catch (...) {
    // One property that does not load must not keep the others from loading.
  }
}

void TPropsStorage::StoreProperties(const QStringList& propList) {
  const TPropInfoList list(FObject);
  for (const QString& name : propList) StoreAnyProperty(list.Find(name));
}

void TPropsStorage::LoadProperties(const QStringList& propList) {
  const TPropInfoList list(FObject);
  for (const QString& name : propList) LoadAnyProperty(list.Find(name));
}

void TPropsStorage::ObjectsProps(const QObject* form, TStoredProps& storedList, bool store) {
  ResolveStoredProps(storedList, form, TResolveMode::Rename);
  // One property list per object (not per name: two components may share a
  // name in different parts of the form, and a property of one class must
  // never be read from an object of another).
  std::map<const QObject*, TPropInfoList> lists;
  for (const TStoredProp& entry : storedList)
    if (entry.Object && !lists.count(entry.Object)) lists.emplace(entry.Object.data(), TPropInfoList(entry.Object));
  for (const TStoredProp& entry : storedList) {
    QString component, property;
    if (!entry.Object || !SplitEntry(entry.Text, component, property)) continue;
    SetAObject(entry.Object);
    SetPrefix(entry.Object->objectName() + QLatin1Char('_'));
    const auto it = lists.find(entry.Object.data());
    if (it == lists.end()) continue;
    if (store)
      StoreAnyProperty(it->second.Find(property));
    else
      LoadAnyProperty(it->second.Find(property));
  }
}

void TPropsStorage::StoreObjectsProps(const QObject* form, TStoredProps& storedList) {
  ObjectsProps(form, storedList, true);
}

void TPropsStorage::LoadObjectsProps(const QObject* form, TStoredProps& storedList) {
  ObjectsProps(form, storedList, false);
}

}  // namespace tavex
