#include "db/statements/obj_modify_query.h"

#include <QIODevice>
#include <cmath>
#include <utility>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/keys/keys.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"

namespace tavex {
namespace {

const QString kNull = QStringLiteral("NULL");

// Runs Query's text as it stands: the table-name rewrite of the data module
// belongs to data sets that are opened for reading, not to written rows.
void OpenUnrewritten(TADOQuery& Query) {
  auto saved = std::exchange(Query.BeforeOpen, nullptr);
  struct TRestore {
    TADOQuery& Q;
    decltype(saved)& Saved;
    ~TRestore() { Q.BeforeOpen = std::move(Saved); }
  } restore{Query, saved};
  Query.Open();
}

}  // namespace

QString BlobPlaceholder(const QString& ServerType) {
  // PostgreSQL reads "0x0" as a malformed number and Oracle has no binary
  // literals: a NULL (an empty blob on Oracle) holds the column's place.
  if (ServerType == kPostgreSQL) return kNull;
  if (ServerType == kOracle) return QStringLiteral("EMPTY_BLOB()");
  return QStringLiteral("0x0");
}

TObjModifyQuery::TObjModifyQuery(const QString& aTableName, const QString& aIDFieldName, int32_t aID)
    : FObjectModifyQuery(std::make_unique<TADOQuery>(QStringLiteral("ObjectModifyQuery"))),
      FID(aID),
      FTableName(aTableName),
      FIDFieldName(aIDFieldName) {
  // The literals may hold colons: the statement has no parameters.
  FObjectModifyQuery->SetParamCheck(false);
  if (TDBWorkModule* module = DBWorkModule) {
    FObjectModifyQuery->SetConnection(module->ADOConnection());
    FObjectModifyQuery->BeforeOpen = [module](TCustomADODataSet& ds) { module->ShortenQueryIdent(ds); };
  }
}

TObjModifyQuery::~TObjModifyQuery() = default;

void TObjModifyQuery::AddAttribute(const QString& Name, const QString& Value) {
  FAttributes.push_back(TAttribute{Name, Value, std::nullopt});
}

void TObjModifyQuery::AddStrAttribute(const QString& Name, const QString& Value) {
  if (Value.isEmpty()) {
    AddAttribute(Name, kNull);
    return;
  }
  QString text = Value;
  text.replace(QLatin1Char('\''), QLatin1String("''"));
  AddAttribute(Name, QLatin1Char('\'') + text + QLatin1Char('\''));
}

void TObjModifyQuery::AddIntAttribute(const QString& Name, int32_t Value) { AddAttribute(Name, QString::number(Value)); }

void TObjModifyQuery::AddFKAttribute(const QString& Name, int32_t Value) {
  AddAttribute(Name, Value <= 0 ? kNull : QString::number(Value));
}

void TObjModifyQuery::AddBoolAttribute(const QString& Name, bool Value) {
  const auto dialect = SQLDialect();
  AddAttribute(Name, Value ? dialect->SQLTrue : dialect->SQLFalse);
}

void TObjModifyQuery::AddFloatAttribute(const QString& Name, double Value) {
  if (!std::isfinite(Value))
    throw EDatabaseError(QStringLiteral("Недопустимое значение поля %1 таблицы %2").arg(Name, FTableName));
  // QString::number does not follow the locale: the point is always a point.
  QString text = QString::number(Value, 'g', QLocale::FloatingPointShortest);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  AddAttribute(Name, text);
}

void TObjModifyQuery::AddDateTimeAttribute(const QString& Name, TDateTime Value) {
  AddAttribute(Name, Value > 0 ? SQLDateTimeLiteral(Value) : kNull);
}

void TObjModifyQuery::AddBlobAttribute(const QString& Name, QIODevice& aMS) {
  if (!aMS.isOpen() || !aMS.isReadable() || (!aMS.isSequential() && !aMS.seek(0))) {
    AddAttribute(Name, QString());
    return;
  }
  AddBlobAttribute(Name, aMS.readAll());
}

void TObjModifyQuery::AddBlobAttribute(const QString& Name, const QByteArray& Bytes) {
  FAttributes.push_back(TAttribute{Name, QString(), Bytes});
}

void TObjModifyQuery::DeleteAttribute(const QString& Name) {
  for (auto it = FAttributes.begin(); it != FAttributes.end(); ++it) {
    if (it->Name == Name) {
      FAttributes.erase(it);
      return;
    }
  }
}

QString TObjModifyQuery::GetAttribute(const QString& Name) const {
  for (const TAttribute& a : FAttributes)
    if (a.Name == Name) return a.Value;
  return QString();
}

bool TObjModifyQuery::HasAttribute(const QString& Name) const {
  for (const TAttribute& a : FAttributes)
    if (a.Name == Name) return true;
  return false;
}

QString TObjModifyQuery::GetAttributeNames() const {
  QStringList names;
  for (const TAttribute& a : FAttributes) names << a.Name;
  return names.join(QLatin1Char(';'));
}

QString TObjModifyQuery::GetAttributeValues() const {
  QStringList values;
  for (const TAttribute& a : FAttributes) values << a.Value;
  return values.join(QLatin1Char(';'));
}

QStringList TObjModifyQuery::InsertStatement(bool ReturnKey) const {
  const QString placeholder = BlobPlaceholder(ServerType());
  if (ReturnKey) {
    QStringList names, values;
    for (const TAttribute& a : FAttributes) {
      names << a.Name;
      values << (a.Blob ? placeholder : a.Value);
    }
    return {BuildInsertReturningKey(ServerType(), FTableName, FIDFieldName, names, values)};
  }
  QStringList lines{QStringLiteral("INSERT INTO %1 (").arg(FTableName)};
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    if (i > 0) lines << QStringLiteral(", ");
    lines << FAttributes[i].Name;
  }
  lines << QStringLiteral(") VALUES (");
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    if (i > 0) lines << QStringLiteral(", ");
    lines << (FAttributes[i].Blob ? placeholder : FAttributes[i].Value);
  }
  lines << QStringLiteral(")");
  return lines;
}

QStringList TObjModifyQuery::UpdateStatement() const {
  const QString placeholder = BlobPlaceholder(ServerType());
  QStringList lines{QStringLiteral("UPDATE %1 SET ").arg(FTableName)};
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    if (i > 0) lines << QStringLiteral(", ");
    lines << FAttributes[i].Name + QStringLiteral(" = ") + (FAttributes[i].Blob ? placeholder : FAttributes[i].Value);
  }
  lines << QStringLiteral(" WHERE %1 = %2").arg(FIDFieldName).arg(FID);
  return lines;
}

QString TObjModifyQuery::BlobStatement(int32_t Key) const {
  QString list;
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    if (!FAttributes[i].Blob) continue;
    list = QStringLiteral("%1%2 %3 = :BlobAttrib%4")
               .arg(list, list.isEmpty() ? QString() : QStringLiteral(","), FAttributes[i].Name)
               .arg(i);
  }
  if (list.isEmpty()) return QString();
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = %4").arg(FTableName, list, FIDFieldName).arg(Key);
}

bool TObjModifyQuery::RowExists() const {
  TADOQuery check;
  check.SetParamCheck(false);
  check.SetConnection(FObjectModifyQuery->Connection());
  check.SetSQL(QStringLiteral("SELECT * FROM %1  WHERE %2 = %3").arg(FTableName, FIDFieldName).arg(FID));
  check.Open();
  return !check.IsEmpty();
}

int32_t TObjModifyQuery::Exec(bool ForcedNewObj, bool UseIdentity) {
  TADOQuery& q = *FObjectModifyQuery;
  q.Close();
  q.ClearSQL();
  const bool insert = ForcedNewObj || FID < 1 || !RowExists();
  int32_t key = FID;
  if (insert && !ForcedNewObj && UseIdentity) {
    // The key comes back from the INSERT itself, so it is the key of the row
    // written, whatever else inserts at the same time.
    if (ServerType() == kOracle)
      throw Exception(QStringLiteral("Внутренняя ошибка: TObjModifyQuery.Exec: сервер Oracle недоступен этому клиенту"));
    q.SetSQL(InsertStatement(true).join(QLatin1Char('\n')));
    OpenUnrewritten(q);
    if (q.IsEmpty())
      throw Exception(QStringLiteral("Внутренняя ошибка: TObjModifyQuery.Exec(%1): ключ не получен").arg(FTableName));
    key = q.Fields(0).AsInteger();
    q.Close();
  } else {
    for (const QString& line : insert ? InsertStatement(false) : UpdateStatement()) q.AddSQL(line);
    q.ExecSQL();
  }
  WriteBlobs(key);
  return key;
}

void TObjModifyQuery::WriteBlobs(int32_t Key) {
  const QString sql = BlobStatement(Key);
  if (sql.isEmpty()) return;
  try {
    TADOQuery blobs;
    blobs.SetConnection(FObjectModifyQuery->Connection());
    blobs.BeforeOpen = FObjectModifyQuery->BeforeOpen;
    blobs.SetSQL(sql);
    for (size_t i = 0; i < FAttributes.size(); ++i) {
      if (!FAttributes[i].Blob) continue;
      TParameter& p = blobs.Parameters().ParamByName(QStringLiteral("BlobAttrib%1").arg(i));
      p.SetDataType(ftBlob);
      p.SetDirection(pdInput);
      p.SetSize(int(FAttributes[i].Blob->size()));
      p.SetValue(*FAttributes[i].Blob);
    }
    blobs.SetPrepared(true);
    blobs.ExecSQL();
  } catch (const std::exception&) {
    // The row without its blob is not what the caller saved: the error goes
    // on, so that the caller's transaction rolls the row back as well.
    LogMessage(QStringLiteral("!Не удалось записать значение BLOB-поля таблицы %1").arg(FTableName), lpMain);
    throw;
  }
}

}  // namespace tavex
