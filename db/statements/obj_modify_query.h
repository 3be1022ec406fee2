#pragma once
// TObjModifyQuery: writes one row of one table. The caller names the table,
// its key column and the key, adds the row's columns as SQL literals (the
// typed additions form them), and calls Exec, which inserts or updates the
// row with one statement and then writes the blob columns through
// parameters. Runs on the data module's main connection.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/system/datetime.h"

class QIODevice;

namespace tavex {

class TADOQuery;

// Stands in the main statement for every blob column ("0x0" on MS SQL
// Server; the blob itself follows in a second statement).
QString BlobPlaceholder(const QString& ServerType);

class TObjModifyQuery {
 public:
  struct TAttribute {
    QString Name;
    QString Value;                   // the literal; empty for a blob
    std::optional<QByteArray> Blob;  // set for a blob attribute only
  };

  TObjModifyQuery(const QString& aTableName, const QString& aIDFieldName, int32_t aID);
  ~TObjModifyQuery();
  TObjModifyQuery(const TObjModifyQuery&) = delete;
  TObjModifyQuery& operator=(const TObjModifyQuery&) = delete;

  // Value goes into the statement as it stands: it must be a ready literal.
  void AddAttribute(const QString& Name, const QString& Value);
  // Empty text: NULL; otherwise quoted with every quote doubled.
  void AddStrAttribute(const QString& Name, const QString& Value);
  void AddIntAttribute(const QString& Name, int32_t Value);
  // A reference to another row: NULL when Value <= 0.
  void AddFKAttribute(const QString& Name, int32_t Value);
  // The dialect's true or false literal.
  void AddBoolAttribute(const QString& Name, bool Value);
  // The shortest decimal form that reads back as Value, always with a point;
  // raises EDatabaseError for an infinite or NaN value.
  void AddFloatAttribute(const QString& Name, double Value);
  // SQLDateTimeLiteral for a date above 0, NULL otherwise.
  void AddDateTimeAttribute(const QString& Name, TDateTime Value);
  // A copy of the whole stream (from its start). A stream that cannot be
  // read leaves an attribute with neither content nor literal, which the
  // server rejects.
  void AddBlobAttribute(const QString& Name, QIODevice& aMS);
  void AddBlobAttribute(const QString& Name, const QByteArray& Bytes);

  // The first attribute of that name (exact match); no effect when absent.
  void DeleteAttribute(const QString& Name);
  QString GetAttribute(const QString& Name) const;
  bool HasAttribute(const QString& Name) const;
  // Names or literals joined by ";" in attribute order.
  QString GetAttributeNames() const;
  QString GetAttributeValues() const;

  // Writes the row and returns its key: ID when ForcedNewObj is set or the
  // row is updated; for a new row with UseIdentity, the key the server gave
  // the row written; otherwise ID as given (which may be 0 or negative).
  int32_t Exec(bool ForcedNewObj, bool UseIdentity);

  // The statements Exec sends, in the current server type's dialect.
  // ReturnKey: an INSERT that gives back the new row's key.
  QStringList InsertStatement(bool ReturnKey) const;
  QStringList UpdateStatement() const;
  // The blob statement for the row of Key; empty without blob attributes.
  QString BlobStatement(int32_t Key) const;

  TADOQuery& ObjectModifyQuery() const { return *FObjectModifyQuery; }
  int32_t ID() const { return FID; }
  const QString& TableName() const { return FTableName; }
  const QString& IDFieldName() const { return FIDFieldName; }
  const std::vector<TAttribute>& Attributes() const { return FAttributes; }

 private:
  bool RowExists() const;
  void WriteBlobs(int32_t Key);

  std::unique_ptr<TADOQuery> FObjectModifyQuery;
  int32_t FID;
  QString FTableName;
  QString FIDFieldName;
  std::vector<TAttribute> FAttributes;
};

}  // namespace tavex
