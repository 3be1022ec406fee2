// Reference data for automation clients: named constants, single values of
// any table by key, and rows of the system's dictionaries changed from a
// text of named values.

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"
#include "plugin/core/power_info_system.h"
#include "plugin/dictionaries/named_values.h"

namespace tavex {

namespace {

// Closes the shared dictionary dataset on every way out.
struct TDictTableCloser {
  // Null when the dataset in use is not the shared one; the destructor then closes nothing.
  TADOTable* Table;
  ~TDictTableCloser() {
    // The destructor may run while another exception is on its way, and a second one leaving it
    // would end the program, so a failure to close is dropped.
    try {
      if (Table) Table->Close();
    } catch (...) {
    }
  }
};

// The first character must be a letter of any alphabet or an underscore; later ones may also be
// digits. "Опора_1" passes, while "1Опора", "a.b", "a b" and an empty name fail.
bool IsPlainIdentifier(const QString& Name) {
  static const QRegularExpression plain(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
  return plain.match(Name).hasMatch();
}

// The table as the connection knows it: the name itself, else its
// lower-case form (the server folds unquoted names).
QString KnownTable(const QSqlDatabase& Db, const QString& Name) {
  const QStringList tables = Db.tables(QSql::AllTables);
  // The exact spelling wins over the folded one: for "Consts" a table "Consts" is taken before
  // "consts".
  for (const QString& candidate : {Name, Name.toLower()})
    if (tables.contains(candidate)) return candidate;
  return QString();
}

}  // namespace

double TPowerInfoSystem::GetFloatConst(const QString& ConstName) {
  TADOTable* table = RequireWorkModule().DictTable();
  TDictTableCloser close{table};
  // The shared dataset may still be open on the table of an earlier use, so it is closed before
  // its table name changes.
  table->Close();
  table->SetTableName(QStringLiteral("FloatConsts"));
  table->Open();
  // A missing constant gives 0, which the caller cannot tell from a stored 0.
  if (!table->Locate(QStringLiteral("Name"), QVariant(ConstName))) return 0;
  return table->FieldByName(QStringLiteral("Value")).AsFloat();
}

TVariant TPowerInfoSystem::GetDictValue(const QString& DSName, const QString& KeyFieldName,
                                        const QString& DescFieldName, int32_t KeyValue) {
  // Names come from scripts: each must be a plain identifier naming a table
  // and columns of the connection, so no text of theirs becomes SQL.
  for (const QString& name : {DSName, KeyFieldName, DescFieldName})
    if (!IsPlainIdentifier(name))
      throw EDatabaseError(QStringLiteral("Недопустимое имя \"%1\" в GetDictValue").arg(name));
  const QSqlDatabase db = RequireWorkModule().ADOConnection()->Database();
  const QString table = KnownTable(db, DSName);
  if (table.isEmpty()) throw EDatabaseError(QStringLiteral("Таблица \"%1\" не найдена").arg(DSName));
  // Columns get the same two tries as the table, as written and in lower case; either one is
  // enough.
  const QSqlRecord record = db.record(table);
  for (const QString& column : {KeyFieldName, DescFieldName})
    if (record.indexOf(column) < 0 && record.indexOf(column.toLower()) < 0)
      throw EDatabaseError(QStringLiteral("Поле \"%1\" не найдено в таблице \"%2\"").arg(column, DSName));
  TVariant value;
  // The caller's spelling goes on, not the form KnownTable found; that one served only to read the
  // columns.
  GetFieldValueByID(DSName, KeyFieldName, DescFieldName, KeyValue, value);
  return value;
}

// Finds or appends the row, fills the required fields, then the optional ones, and posts only
// while the result is still svrOK. A bad key, a bad text and a failed delete or post come back as
// codes; other exceptions reach the caller after the pending edit is cancelled.
SetValueResultConstants TPowerInfoSystem::SetDictValues(PowerDictionaryConstants DictType,
                                                        DictActionTypeConstants ActionType, const TVariant& KeyValues,
                                                        const QString& ParamStr) {
  if (DictType == pdNone || DictInfoList().empty()) return svrDictTypeNotSupported;
  const TDictInfo& info = GetDictInfoByID(DictType);
  ParamPairArray pairs;
  const bool wellFormed = ParseParamPairs(ParamStr, pairs);
  // A text that yields no pair is refused before the dataset is touched. An empty text goes on,
  // and a delete needs no text at all.
  if (pairs.isEmpty() && !ParamStr.isEmpty() && ActionType != paDelete) return svrBadStringFormatError;
  ParamArray required, optional;
  DictParamLists(info.GetParams, info.DescField, required, optional);

  // A dictionary with a dataset of its own keeps it open after the call; only the shared one is
  // renamed here and closed at the end.
  const bool shared = info.ADOTable == nullptr;
  TADOTable* table = shared ? RequireWorkModule().DictTable() : info.ADOTable;
  TDictTableCloser close{shared ? table : nullptr};
  if (shared) {
    table->Close();
    table->SetTableName(info.DSName);
  }
  if (!table->Active()) table->Open();

  SetValueResultConstants result = svrOK;
  auto locate = [&] {
    if (KeyValues.IsArray()) {
      QVariantList keys;
      // Both bounds belong to the array and the lower one need not be 0: bounds 1 and 2 give two
      // keys, in array order.
      for (int i = KeyValues.ArrayLowBound(); i <= KeyValues.ArrayHighBound(); ++i)
        keys << VariantToQVariant(KeyValues.GetElement(i));
      return table->Locate(info.KeyField, keys);
    }
    return table->Locate(info.KeyField, VariantToQVariant(KeyValues));
  };
  try {
    // If the result is still svrOK after this switch, the row is in edit or insert, or, for a
    // delete, already gone.
    switch (ActionType) {
      case paModify:
        if (locate())
          table->Edit();
        else
          result = svrBadID;
        break;
      case paAdd:
        table->Append();
        break;
      case paDelete:
        if (!locate()) {
          result = svrBadID;
        } else {
          try {
            table->Delete();
          } catch (const Exception& e) {
            LogMessage(QStringLiteral("SetDictValues: ") + e.Message());
            result = svrRecordDeleteError;
          }
        }
        break;
    }
    if (result == svrOK && ActionType != paDelete) {
      // Nothing is written from a text with an empty name.
      if (!wellFormed) {
        result = svrBadStringFormatWarning;
      } else {
        bool omitted = false, failed = false;
        for (const Param& entry : required) {
          const ParamPair* pair = FindParamPair(pairs, entry.ProgName);
          if (!pair) {
            // An added row has no earlier value to fall back on, so one missing required value
            // ends it. A modified row keeps what it holds in that field.
            if (ActionType == paAdd) {
              omitted = true;
              break;
            }
            continue;
          }
          // A required value that is named but empty, or that the field does not take, ends the
          // loop; fields set before it are undone by the Cancel at the end.
          if (pair->ParamValue.isEmpty() ||
              !SetFieldFromText(table->FieldByName(entry.ColumnName), pair->ParamValue, entry.ParamType)) {
            failed = true;
            break;
          }
        }
        if (omitted)
          result = svrRequiredParamsOmited;
        else if (failed)
          result = svrNULLToRequired;
      }
      if (result == svrOK) {
        for (const Param& entry : optional)
          if (const ParamPair* pair = FindParamPair(pairs, entry.ProgName))
            SetFieldFromText(table->FieldByName(entry.ColumnName), pair->ParamValue, entry.ParamType);
        try {
          table->Post();
        } catch (const Exception& e) {
          LogMessage(QStringLiteral("SetDictValues: ") + e.Message());
          // After a failed post the row may still be in edit or insert; the check before the
          // return cancels it.
          result = svrPostError;
        }
      }
    }
  } catch (...) {
    if (table->State() == dsEdit || table->State() == dsInsert) table->Cancel();
    throw;
  }
  // A row left in edit or insert is never posted by the dataset's next user.
  if (result != svrOK && (table->State() == dsEdit || table->State() == dsInsert)) table->Cancel();
  return result;
}

// Builds on the same parameter lists as SetDictValues, so the text names the parameters that
// member looks for. No table is opened.
QString TPowerInfoSystem::GetDictValuesStr(PowerDictionaryConstants DictType) {
  if (DictType == pdNone || DictInfoList().empty()) return QString();
  const TDictInfo& info = GetDictInfoByID(DictType);
  ParamArray required, optional;
  DictParamLists(info.GetParams, info.DescField, required, optional);
  return DescribeDictParams(required, optional);
}

}  // namespace tavex
