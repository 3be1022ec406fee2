#include "ui/inventory/inventory_filters.h"

#include <QDateTime>
#include <QLocale>

namespace tavex {

namespace {

const QString kRange = QStringLiteral("В диапазоне (>=, <=)");
const QString kInside = QStringLiteral("Внутри диапазона (>, <)");
const QString kSet = QStringLiteral("Задано");
const QString kNotSet = QStringLiteral("Не задано");
const QString kContains = QStringLiteral("Содержит");
const QString kNotContains = QStringLiteral("Не содержит");

struct TOperator {
  const char* Name;
  const char* Op1;
  const char* Conj;  // the second part: null when none
  const char* Op2;
};

const TOperator kOperators[] = {
    {"Равно", "=", nullptr, nullptr},
    {"Не равно", "<>", nullptr, nullptr},
    {"Больше", ">", nullptr, nullptr},
    {"Больше или равно", ">=", nullptr, nullptr},
    {"Меньше", "<", nullptr, nullptr},
    {"Меньше или равно", "<=", nullptr, nullptr},
    {"В диапазоне (>=, <=)", ">=", "AND", "<="},
    {"Внутри диапазона (>, <)", ">", "AND", "<"},
};

const TOperator* FindOperator(const QString& Name) {
  for (const TOperator& op : kOperators)
    if (Name == QString::fromUtf8(op.Name)) return &op;
  return nullptr;
}

}  // namespace

QStringList FilterOperators(PropertyDataTypeConstants Type) {
  switch (Type) {
    case PropertyDataTypeVarchar:
      return {"Равно", "Не равно", kContains, kNotContains, kSet, kNotSet};
    case PropertyDataTypeInt:
    case PropertyDataTypeFloat:
    case PropertyDataTypeDateTime:
      return {"Равно", "Не равно", "Больше", "Больше или равно", "Меньше", "Меньше или равно", kRange, kInside, kSet,
              kNotSet};
    case PropertyDataTypeIntFK:
      throw EInventoryFilterError(QStringLiteral("Операции для типа \"ссылка на таблицу\" не реализованы"));
  }
  throw EInventoryFilterError(QStringLiteral("Неверный тип данных: %1").arg(int(Type)));
}

bool OperatorTakesValue(const QString& OpName) { return OpName != kSet && OpName != kNotSet; }
bool OperatorTakesSecondValue(const QString& OpName) { return OpName == kRange || OpName == kInside; }

bool IsFilterComplete(const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue) {
  if (Filter.FPropIndex < 0 || Filter.FPropIndex >= Catalogue.size()) return false;
  const PropertyDataTypeConstants type = Catalogue[Filter.FPropIndex].FDataType;
  if (type == PropertyDataTypeIntFK || !FilterOperators(type).contains(Filter.FOpName)) return false;
  // A range needs its first value; its second one may stay empty.
  return !OperatorTakesValue(Filter.FOpName) || !Filter.FValue.trimmed().isEmpty();
}

QString FilterListText(int Index, const TFilterEntry& Filter, const QList<TPropertyDescription>& Catalogue) {
  const QString name =
      Filter.FPropIndex >= 0 && Filter.FPropIndex < Catalogue.size() ? Catalogue[Filter.FPropIndex].FPropName : QString();
  QString text = (Index > 0 ? Filter.FBooleanOP : QString()) + QStringLiteral(" [") + name + QStringLiteral("] ");
  if (!Filter.FValue2.isEmpty() && Filter.FOpName == kRange)
    text += QStringLiteral("В диапазоне (>= %1; <= %2)").arg(Filter.FValue, Filter.FValue2);
  else if (Filter.FValue2.isEmpty() || Filter.FOpName != kInside)
    text += Filter.FOpName + u' ' + Filter.FValue;
  else
    text += QStringLiteral("Внутри диапазона (> %1; < %2)").arg(Filter.FValue, Filter.FValue2);
  return text;
}

QVariant FilterValue(PropertyDataTypeConstants Type, const QString& Value, const QString& PropName) {
  const QString text = Value.trimmed();
  auto refuse = [&](const QString& What) -> QVariant {
    throw EInventoryFilterError(QStringLiteral("Значение \"%1\" атрибута \"%2\" не является %3").arg(Value, PropName, What));
  };
  switch (Type) {
    case PropertyDataTypeInt: {
      bool ok = false;
      const qlonglong v = QLocale::c().toLongLong(text, &ok);
      return ok ? QVariant(v) : refuse(QStringLiteral("целым числом"));
    }
    case PropertyDataTypeFloat: {
      QString dotted = text;
      dotted.replace(u',', u'.');
      QLocale c = QLocale::c();
      c.setNumberOptions(QLocale::RejectGroupSeparator);
      bool ok = false;
      const double v = c.toDouble(dotted, &ok);
      return ok && std::isfinite(v) ? QVariant(v) : refuse(QStringLiteral("числом"));
    }
    case PropertyDataTypeVarchar:
      return Value;
    case PropertyDataTypeDateTime: {
      QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
      if (!moment.isValid()) moment = QLocale().toDateTime(text, QLocale::ShortFormat);
      if (!moment.isValid()) {
        const QDate date = QLocale().toDate(text, QLocale::ShortFormat);
        if (date.isValid()) moment = date.startOfDay();
      }
      if (!moment.isValid()) moment = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy"));
      if (!moment.isValid()) moment = QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
      return moment.isValid() ? QVariant(moment) : refuse(QStringLiteral("датой"));
    }
    case PropertyDataTypeIntFK:
      throw EInventoryFilterError(QStringLiteral("Фильтрация по атрибутам типа \"Ссылка на таблицу\" не реализована!"));
  }
  throw EInventoryFilterError(QStringLiteral("Тип не поддерживается"));
}

TSQLStatement FilterConditions(const QList<TFilterEntry>& Filters, const QList<TPropertyDescription>& Catalogue) {
  TSQLStatement s;
  QString w;
  for (int i = 0; i < Filters.size(); ++i) {
    const TFilterEntry& f = Filters[i];
    if (!IsFilterComplete(f, Catalogue))
      throw EInventoryFilterError(QStringLiteral("Фильтр %1 задан не полностью").arg(i + 1));
    const TPropertyDescription& d = Catalogue[f.FPropIndex];
    const QString column = d.FTableName + u'.' + d.FColumnName;
    auto bind = [&](const QVariant& Value) {
      const QString name = QStringLiteral("F%1").arg(s.Parameters.size());
      s.Parameters << TSQLParameter{name, Value};
      return u':' + name;
    };
    QString k;
    bool twoParts = false;
    if (f.FOpName == kContains || f.FOpName == kNotContains) {
      // The typed text matches as it stands: its %, _ and quotes are no pattern.
      const QString name = QStringLiteral("F%1").arg(s.Parameters.size());
      s.Parameters << TSQLParameter{name, SQLContainsPattern(f.FValue)};
      k = (f.FOpName == kNotContains ? QStringLiteral("NOT ") : QString()) + SQLContainsCondition(column, name);
    } else if (f.FOpName == kSet || f.FOpName == kNotSet) {
      const bool set = f.FOpName == kSet;
      k = column + (set ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL"));
      if (d.FDataType == PropertyDataTypeVarchar) {
        k = u'(' + k + u')' + (set ? QStringLiteral("AND (") : QStringLiteral("OR (")) + column +
            (set ? QStringLiteral(" <> ''") : QStringLiteral(" = ''")) + u')';
        twoParts = true;
      }
    } else {
      const TOperator* op = FindOperator(f.FOpName);
      if (!op) throw EInventoryFilterError(QStringLiteral("Операция \"%1\" не реализована").arg(f.FOpName));
      k = column + u' ' + QString::fromUtf8(op->Op1) + u' ' + bind(FilterValue(d.FDataType, f.FValue, d.FPropName));
      // A range with an empty second value is the first comparison alone.
      if (op->Conj && !f.FValue2.trimmed().isEmpty()) {
        k = u'(' + k + u')' + QString::fromUtf8(op->Conj) + QStringLiteral(" (") + column + u' ' +
            QString::fromUtf8(op->Op2) + u' ' + bind(FilterValue(d.FDataType, f.FValue2, d.FPropName)) + u')';
        twoParts = true;
      }
    }
    if (i == 0)
      w = u'(' + k + u')';
    else
      w = u'(' + w + f.FBooleanOP + u' ' + (twoParts ? u'(' + k + u')' : k) + u')';
  }
  s.Text = w;
  return s;
}

bool MovePropertyDescription(QList<TPropertyDescription>& Catalogue, const QString& PropName,
                             const QString& TablePrefix, int Position) {
  for (int i = 0; i < Catalogue.size(); ++i) {
    if (Catalogue[i].FPropName != PropName || Catalogue[i].FTableName.compare(TablePrefix) < 0) continue;
    if (Position < 0 || Position >= Catalogue.size()) return false;
    Catalogue.swapItemsAt(i, Position);
    return true;
  }
  return false;
}

}  // namespace tavex
