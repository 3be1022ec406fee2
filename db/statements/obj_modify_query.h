#pragma once
// TObjModifyQuery: writes one row of one table. The caller names the table,
// its key column and the key, adds the row's columns with their values, and
// calls Exec, which inserts or updates the row with one statement and then
// writes the blob columns. Every value is a parameter of the statement,
// never text inside it; table and column names are checked (SQLName). Runs
// on the data module's main connection.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/dialect/dialect.h"
#include "platform/system/datetime.h"

class QIODevice;

namespace tavex {

class TADOQuery;

// The value that stands in the main statement for every blob column: NULL
// on PostgreSQL, an empty blob on Oracle, the one zero byte of 0x0 on MS SQL
// Server (the blob itself follows in a second statement).
QVariant BlobPlaceholder(const QString& ServerType);

class TObjModifyQuery {
 public:
  struct TAttribute {
    QString Name;
    QVariant Value;                  // a typed null for NULL; invalid for a blob
    std::optional<QByteArray> Blob;  // set for a blob attribute only
  };

  TObjModifyQuery(const QString& aTableName, const QString& aIDFieldName, int32_t aID);
  ~TObjModifyQuery();
  TObjModifyQuery(const TObjModifyQuery&) = delete;
  TObjModifyQuery& operator=(const TObjModifyQuery&) = delete;

  // Value is bound as it is: a text stays a text, whatever it holds.
  void AddAttribute(const QString& Name, const QVariant& Value);
  // Empty text: NULL.
  void AddStrAttribute(const QString& Name, const QString& Value);
  void AddIntAttribute(const QString& Name, int32_t Value);
  // A reference to another row: NULL when Value <= 0.
  void AddFKAttribute(const QString& Name, int32_t Value);
  void AddBoolAttribute(const QString& Name, bool Value);
  // Raises EDatabaseError for an infinite or NaN value.
  void AddFloatAttribute(const QString& Name, double Value);
  // A date above 0 as the text "2011-03-05 07:04:09" (read by the server in
  // its own time zone, as the column stores it); NULL otherwise.
  void AddDateTimeAttribute(const QString& Name, TDateTime Value);
  // A copy of the whole stream (from its start). A stream that cannot be
  // read leaves an attribute with neither content nor value, which Exec
  // refuses.
  void AddBlobAttribute(const QString& Name, QIODevice& aMS);
  void AddBlobAttribute(const QString& Name, const QByteArray& Bytes);

  // The first attribute of that name (exact match); no effect when absent.
  void DeleteAttribute(const QString& Name);
  // The value of the first attribute of that name; invalid when absent.
  QVariant GetAttribute(const QString& Name) const;
  bool HasAttribute(const QString& Name) const;
  // Names, or values as texts ("NULL" for a null, "" for a blob), joined by
  // ";" in attribute order.
  QString GetAttributeNames() const;
  QString GetAttributeValues() const;

  // Writes the row and returns its key: ID when ForcedNewObj is set or the
  // row is updated; for a new row with UseIdentity, the key the server gave
  // the row written; otherwise ID as given (which may be 0 or negative).
  // A stored row (ID > 0) that is not there is inserted again when its key
  // is among the attributes; otherwise (it would come back under another
  // key) EDatabaseError is raised and nothing is written.
  int32_t Exec(bool ForcedNewObj, bool UseIdentity);
  // The same; a new row's INSERT that gives back the key is passed through
  // WrapKeyInsert and the statement it returns (whose first column is still
  // the key) is sent in its place.
  int32_t Exec(bool ForcedNewObj, bool UseIdentity,
               const std::function<TSQLStatement(const TSQLStatement&)>& WrapKeyInsert);

  // The statements Exec sends, in the current server type's dialect, with
  // the values as parameters :Attrib0, :Attrib1, ... (by attribute index).
  // ReturnKey: an INSERT that gives back the new row's key.
  TSQLStatement InsertStatement(bool ReturnKey) const;
  TSQLStatement UpdateStatement() const;
  // The blob statement for the row of Key, its parameters :BlobAttrib<i>;
  // empty without blob attributes.
  TSQLStatement BlobStatement(int32_t Key) const;

  TADOQuery& ObjectModifyQuery() const { return *FObjectModifyQuery; }
  int32_t ID() const { return FID; }
  const QString& TableName() const { return FTableName; }
  const QString& IDFieldName() const { return FIDFieldName; }
  const std::vector<TAttribute>& Attributes() const { return FAttributes; }

 private:
  bool RowExists() const;
  void WriteBlobs(int32_t Key);
  void CheckNames() const;

  std::unique_ptr<TADOQuery> FObjectModifyQuery;
  int32_t FID;
  QString FTableName;
  QString FIDFieldName;
  std::vector<TAttribute> FAttributes;
};

}  // namespace tavex
