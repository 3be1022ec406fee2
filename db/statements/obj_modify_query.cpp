#include "db/statements/obj_modify_query.h"

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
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

QVariant TypedNull(QMetaType type) { return QVariant(type); }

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

QString AttribName(size_t index) { return QStringLiteral("Attrib%1").arg(index); }

}  // namespace

QVariant BlobPlaceholder(const QString& ServerType) {
  // PostgreSQL has no need of a value; Oracle writes a blob only into an
  // existing (empty) one; MS SQL Server's columns may refuse NULL.
  if (ServerType == kPostgreSQL) return TypedNull(QMetaType::fromType<QByteArray>());
  if (ServerType == kOracle) return QByteArray("");
  return QByteArray(1, '\0');
}

TObjModifyQuery::TObjModifyQuery(const QString& aTableName, const QString& aIDFieldName, int32_t aID)
    : FObjectModifyQuery(std::make_unique<TADOQuery>(QStringLiteral("ObjectModifyQuery"))),
      FID(aID),
      FTableName(aTableName),
      FIDFieldName(aIDFieldName) {
  if (TDBWorkModule* module = DBWorkModule) {
    FObjectModifyQuery->SetConnection(module->ADOConnection());
    FObjectModifyQuery->BeforeOpen = [module](TCustomADODataSet& ds) { module->ShortenQueryIdent(ds); };
  }
}

TObjModifyQuery::~TObjModifyQuery() = default;

void TObjModifyQuery::AddAttribute(const QString& Name, const QVariant& Value) {
  FAttributes.push_back(TAttribute{Name, Value, std::nullopt});
}

void TObjModifyQuery::AddStrAttribute(const QString& Name, const QString& Value) {
  AddAttribute(Name, Value.isEmpty() ? TypedNull(QMetaType::fromType<QString>()) : QVariant(Value));
}

void TObjModifyQuery::AddIntAttribute(const QString& Name, int32_t Value) { AddAttribute(Name, Value); }

void TObjModifyQuery::AddFKAttribute(const QString& Name, int32_t Value) {
  AddAttribute(Name, Value <= 0 ? TypedNull(QMetaType::fromType<int>()) : QVariant(Value));
}

void TObjModifyQuery::AddBoolAttribute(const QString& Name, bool Value) { AddAttribute(Name, Value); }

void TObjModifyQuery::AddFloatAttribute(const QString& Name, double Value) {
  if (!std::isfinite(Value))
    throw EDatabaseError(QStringLiteral("Недопустимое значение поля %1 таблицы %2").arg(Name, FTableName));
  AddAttribute(Name, Value);
}

void TObjModifyQuery::AddDateTimeAttribute(const QString& Name, TDateTime Value) {
  if (Value <= 0) {
    AddAttribute(Name, TypedNull(QMetaType::fromType<QString>()));
    return;
  }
  // A text, not a QDateTime: the driver would send a date-time in UTC with
  // a zone, and a column without one would then hold a shifted time.
  AddAttribute(Name, DateTimeToQDateTime(Value).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void TObjModifyQuery::AddBlobAttribute(const QString& Name, QIODevice& aMS) {
  if (!aMS.isOpen() || !aMS.isReadable() || (!aMS.isSequential() && !aMS.seek(0))) {
    FAttributes.push_back(TAttribute{Name, QVariant(), std::nullopt});
    return;
  }
  AddBlobAttribute(Name, aMS.readAll());
}

void TObjModifyQuery::AddBlobAttribute(const QString& Name, const QByteArray& Bytes) {
  FAttributes.push_back(TAttribute{Name, QVariant(), Bytes});
}

void TObjModifyQuery::DeleteAttribute(const QString& Name) {
  for (auto it = FAttributes.begin(); it != FAttributes.end(); ++it) {
    if (it->Name == Name) {
      FAttributes.erase(it);
      return;
    }
  }
}

QVariant TObjModifyQuery::GetAttribute(const QString& Name) const {
  for (const TAttribute& a : FAttributes)
    if (a.Name == Name) return a.Value;
  return QVariant();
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
  for (const TAttribute& a : FAttributes) {
    if (a.Blob || !a.Value.isValid())
      values << QString();
    else if (a.Value.isNull())
      values << kNull;
    else if (a.Value.metaType().id() == QMetaType::Double)
      values << QString::number(a.Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    else
      values << a.Value.toString();
  }
  return values.join(QLatin1Char(';'));
}

void TObjModifyQuery::CheckNames() const {
  SQLName(FTableName, QStringLiteral("таблицы"));
  SQLName(FIDFieldName, QStringLiteral("поля"));
  for (const TAttribute& a : FAttributes) SQLName(a.Name, QStringLiteral("поля"));
}

TSQLStatement TObjModifyQuery::InsertStatement(bool ReturnKey) const {
  CheckNames();
  const QString type = ServerType();
  const QVariant placeholder = BlobPlaceholder(type);
  if (ReturnKey) {
    QStringList names;
    QVariantList values;
    for (const TAttribute& a : FAttributes) {
      names << a.Name;
      values << (a.Blob ? placeholder : a.Value);
    }
    return BuildInsertReturningKey(type, FTableName, FIDFieldName, names, values);
  }
  TSQLStatement statement;
  QStringList names, marks;
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    names << FAttributes[i].Name;
    marks << QLatin1Char(':') + AttribName(i);
    statement.Parameters << TSQLParameter{AttribName(i), FAttributes[i].Blob ? placeholder : FAttributes[i].Value};
  }
  statement.Text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(FTableName, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
  return statement;
}

TSQLStatement TObjModifyQuery::UpdateStatement() const {
  CheckNames();
  const QVariant placeholder = BlobPlaceholder(ServerType());
  TSQLStatement statement;
  QStringList sets;
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    sets << FAttributes[i].Name + QStringLiteral(" = :") + AttribName(i);
    statement.Parameters << TSQLParameter{AttribName(i), FAttributes[i].Blob ? placeholder : FAttributes[i].Value};
  }
  statement.Text = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID")
                       .arg(FTableName, sets.join(QStringLiteral(", ")), FIDFieldName);
  statement.Parameters << TSQLParameter{QStringLiteral("ID"), FID};
  return statement;
}

TSQLStatement TObjModifyQuery::BlobStatement(int32_t Key) const {
  TSQLStatement statement;
  QStringList sets;
  for (size_t i = 0; i < FAttributes.size(); ++i) {
    if (!FAttributes[i].Blob) continue;
    const QString name = QStringLiteral("BlobAttrib%1").arg(i);
    sets << FAttributes[i].Name + QStringLiteral(" = :") + name;
    statement.Parameters << TSQLParameter{name, *FAttributes[i].Blob};
  }
  if (sets.isEmpty()) return TSQLStatement();
  CheckNames();
  statement.Text = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID")
                       .arg(FTableName, sets.join(QStringLiteral(", ")), FIDFieldName);
  statement.Parameters << TSQLParameter{QStringLiteral("ID"), Key};
  return statement;
}

bool TObjModifyQuery::RowExists() const {
  CheckNames();
  TADOQuery check;
  check.SetConnection(FObjectModifyQuery->Connection());
  // Only whether the row is there: its content (documents, pictures) stays on the server.
  SetStatement(check, TSQLStatement{QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(FTableName, FIDFieldName),
                                    {{QStringLiteral("ID"), FID}}});
  check.Open();
  return !check.IsEmpty();
}

int32_t TObjModifyQuery::Exec(bool ForcedNewObj, bool UseIdentity) { return Exec(ForcedNewObj, UseIdentity, {}); }

int32_t TObjModifyQuery::Exec(bool ForcedNewObj, bool UseIdentity,
                              const std::function<TSQLStatement(const TSQLStatement&)>& WrapKeyInsert) {
  for (const TAttribute& a : FAttributes)
    if (!a.Blob && !a.Value.isValid())
      throw EDatabaseError(QStringLiteral("Нет значения поля %1 таблицы %2").arg(a.Name, FTableName));
  TADOQuery& q = *FObjectModifyQuery;
  q.Close();
  q.ClearSQL();
  bool insert = ForcedNewObj || FID < 1;
  // A stored row whose key this save does not write would come back under a
  // key of its own: another row, not the one saved (another user deleted it).
  const auto gone = [&] {
    return EDatabaseError(QStringLiteral("Строка %1 = %2 таблицы %3 не найдена: её удалили, пока она сохранялась")
                              .arg(FIDFieldName)
                              .arg(FID)
                              .arg(FTableName));
  };
  if (!insert && ServerType() == kPostgreSQL) {
    // The update itself says whether the row is there (one statement, not a
    // look-up and then the update): a row it did not find is written anew
    // under its key, as it would have been had the look-up not found it.
    SetStatement(q, UpdateStatement());
    if (q.ExecSQL() > 0) {
      WriteBlobs(FID);
      return FID;
    }
    q.Close();
    q.ClearSQL();
    insert = true;
  } else if (!insert) {
    insert = !RowExists();
  }
  if (insert && !ForcedNewObj && FID > 0 && !HasAttribute(FIDFieldName)) throw gone();
  int32_t key = FID;
  if (insert && !ForcedNewObj && UseIdentity) {
    // The key comes back from the INSERT itself, so it is the key of the row
    // written, whatever else inserts at the same time.
    if (ServerType() == kOracle)
      throw Exception(QStringLiteral("Внутренняя ошибка: TObjModifyQuery.Exec: сервер Oracle недоступен этому клиенту"));
    SetStatement(q, WrapKeyInsert ? WrapKeyInsert(InsertStatement(true)) : InsertStatement(true));
    OpenUnrewritten(q);
    if (q.IsEmpty())
      throw Exception(QStringLiteral("Внутренняя ошибка: TObjModifyQuery.Exec(%1): ключ не получен").arg(FTableName));
    key = CheckedKey(q.Fields(0).AsLargeInt(), FTableName);
    q.Close();
  } else if (insert) {
    SetStatement(q, InsertStatement(false));
    q.ExecSQL();
  } else {
    SetStatement(q, UpdateStatement());
    // The row was there when looked for; another session may have deleted
    // it since. Saving nothing is not saving.
    if (q.ExecSQL() == 0) throw gone();
  }
  WriteBlobs(key);
  return key;
}

void TObjModifyQuery::WriteBlobs(int32_t Key) {
  const TSQLStatement statement = BlobStatement(Key);
  if (statement.Text.isEmpty()) return;
  try {
    TADOQuery blobs;
    blobs.SetConnection(FObjectModifyQuery->Connection());
    blobs.BeforeOpen = FObjectModifyQuery->BeforeOpen;
    SetStatement(blobs, statement);
    for (const TSQLParameter& p : statement.Parameters) {
      if (p.Name == QLatin1String("ID")) continue;
      TParameter& parameter = blobs.Parameters().ParamByName(p.Name);
      parameter.SetDataType(ftBlob);
      parameter.SetSize(int(p.Value.toByteArray().size()));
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
