/*
 * Saves an edited dictionary record and refuses to overwrite what another user wrote to a table
 * that keeps versions. PostDictRecord checks the rows, then opens a transaction level in which it
 * locks the record, turns the rows into query attributes, writes them, adds the audit row and
 * reads the new version back. Dict.Version ties the functions together: LockDictRecord compares it
 * with the server's, while ReadBackDictVersion and WriteOwnDictItems move it forward after the
 * editor's own writes. A version conflict travels as EPowerObjectChanged and ends in the offer to
 * reload; other failures end in an error box.
 */
#include "ui/dictionaries/dict_record_post.h"

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/dictionaries/dict_info.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"

namespace tavex {

namespace {

const QString kAddressesSource = QStringLiteral("Addresses");
const QString kUnknownTypeText = QStringLiteral("Поле нереализованного типа!!!");

// The special kinds save through their own pages.
QString SpecialKindName(int32_t pdType) {
  // An empty name means the kind is not listed here, and PostDictRecord then reports success
  // without writing anything itself.
  switch (pdType) {
    case pdMeasuringType: return QStringLiteral("pdMeasuringType");
    case pdDefectType: return QStringLiteral("pdDefectType");
    case pdWorkType: return QStringLiteral("pdWorkType");
    case pdWireModel: return QStringLiteral("pdWireModel");
    case pdMeterType: return QStringLiteral("pdMeterType");
    case pdPersonnel: return QStringLiteral("pdPersonnel");
    case pdDefenceType: return QStringLiteral("pdDefenceType");
    case pdDefenceServiceGroup: return QStringLiteral("pdDefenceServiceGroup");
    case pdTCWorkTypes: return QStringLiteral("pdTCWorkTypes");
    default: return QString();
  }
}

// NULL as a value of the column's kind.
QVariant NullOfType(TFieldType Type) {
  // Each result is a null variant that still carries a type, so the column's kind is known even
  // without a value. Kinds without a case of their own, dates among them, get a null string.
  switch (Type) {
    case ftInteger: return QVariant(QMetaType::fromType<int>());
    case ftBoolean: return QVariant(QMetaType::fromType<bool>());
    case ftFloat:
    case ftBCD: return QVariant(QMetaType::fromType<double>());
    case ftVarBytes:
    case ftBlob: return QVariant(QMetaType::fromType<QByteArray>());
    default: return QVariant(QMetaType::fromType<QString>());
  }
}

bool CheckRecord(const TActiveDict& Dict, const TDictRecordEdit& Edit, int& FailedRow) {
  if (Edit.Caption.isEmpty()) {
    FailedRow = -1;
    ui::ShowError(QStringLiteral("Следует указать \"%1\"").arg(FirstDescField(Dict.DescField)));
    return false;
  }
  // Rows and items are paired by index, so Rows must be in the order of the dictionary's items.
  // The first failure ends the check, and the user sees one box at a time.
  for (int i = 0; i < Dict.Count() && i < int(Edit.Rows.size()); ++i) {
    const TActiveDictItem& item = Dict.GetDictItem(i);
    if (!item.FieldRequired) continue;
    const TDictRowValue& row = Edit.Rows[size_t(i)];
    // A Boolean always holds a value.
    if (item.DataType == ftBoolean) continue;
    // A text typed and then erased has its null mark cleared but is still empty, so the mark alone
    // would let it pass.
    if (row.Null || (item.DataType == ftString && row.Value.toString().isEmpty())) {
      FailedRow = i;
      ui::ShowError(QStringLiteral("Обязательному полю \"%1\" не присвоено значение!").arg(item.SimpleDescr));
      return false;
    }
  }
  return true;
}

void AddRowAttribute(TObjModifyQuery& Query, const TActiveDict& Dict, const TActiveDictItem& Item,
                     const TDictRowValue& Row) {
  // The order of the tests below matters. The null mark is settled before any value is read, and
  // the item's source is looked at before its data type: a lookup row showing "35" for key 7 must
  // write 7, not the text.
  const QString& name = Item.FieldName;
  // A required check box shows False until it is touched, and False is what
  // it holds: NULL would be refused.
  if (Row.Null && Item.DataType == ftBoolean && Item.FieldRequired) {
    Query.AddBoolAttribute(name, false);
    return;
  }
  if (Row.Null) {
    Query.AddAttribute(name, NullOfType(Item.DataType));
    return;
  }
  if (Item.SourceTable.compare(kAddressesSource, Qt::CaseInsensitive) == 0) {
    if (Row.Address) {
      // Posting comes first so that AddressID gives the key of the stored address. A row without
      // an address object adds no attribute, which leaves the column out of the statement.
      Row.Address->Post();
      Query.AddFKAttribute(name, Row.Address->AddressID());
    }
    return;
  }
  if (Item.SpecialType == sditDictDocument) {
    Query.AddFKAttribute(name, Row.Value.toInt());
    return;
  }
  if (!Item.SourceTable.isEmpty()) {
    Query.AddFKAttribute(name, Row.ComboKey);
    return;
  }
  switch (Item.DataType) {
    case ftString:
    case ftMemo:
    case ftWideString: Query.AddStrAttribute(name, Row.Value.toString()); break;
    case ftInteger: Query.AddIntAttribute(name, Row.Value.toInt()); break;
    case ftBoolean: Query.AddBoolAttribute(name, Row.Value.toBool()); break;
    case ftFloat:
    case ftBCD: Query.AddFloatAttribute(name, Row.Value.toDouble()); break;
    // The date travels as a TDateTime number: whole days, with the time of day as the fraction.
    case ftDateTime: Query.AddDateTimeAttribute(name, Row.Value.toDouble()); break;
    case ftVarBytes:
    case ftBlob:
      // The bytes come from the dictionary's MS and not from the row's Value. An empty buffer is
      // written as NULL even if the row's null mark is cleared.
      if (Dict.MS.isEmpty()) Query.AddAttribute(name, NullOfType(Item.DataType));
      else Query.AddBlobAttribute(name, Dict.MS);
      break;
    default: ui::ShowError(kUnknownTypeText); break;
  }
}

void RequeryDictTables(const TActiveDict& Dict) {
  // Only tables already open are read again; the list may hold null entries and closed tables,
  // which are passed over.
  for (TADOTable* table : Dict.ADOTables)
    if (table && table->Active()) table->Requery();
}

}  // namespace

QString LastWriterText(const QString& Table, int32_t Key) {
  TRowsQuery q;
  TQueryGuard close{q};
  // Sorting by the change number in descending order puts the latest change first, so only the
  // first row is read.
  OpenRows(q,
           QStringLiteral("SELECT Пользователь, Дата FROM Архив_изменений WHERE Таблица = :Table AND Код_записи = :Key "
                          "ORDER BY Код_изменения DESC"),
           {{QStringLiteral("Table"), Table}, {QStringLiteral("Key"), Key}});
  if (q.IsEmpty()) return {};
  q.First();
  const QString user = q.Fields(0).AsString();
  const QString date =
      q.Fields(1).IsNull() ? QString()
                           : DateTimeToQDateTime(q.Fields(1).AsDateTime()).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
  if (user.isEmpty() && date.isEmpty()) return {};
  // The leading space lets the caller append the text straight after a word. The comma appears
  // only when both parts are there: a user alone gives " (user)", a date alone just the date in
  // brackets.
  return QStringLiteral(" (%1%2)").arg(user, date.isEmpty() || user.isEmpty() ? date : QStringLiteral(", ") + date);
}

void LockDictRecord(const TActiveDict& Dict) {
  // A negative Version means none was read, as ReadBackDictVersion leaves it when it finds no row;
  // there is then nothing to compare.
  if (Dict.VersionFieldName.isEmpty() || Dict.KeyFieldValue < 1 || Dict.Version < 0) return;
  TRowsQuery q;
  TQueryGuard close{q};
  // FOR UPDATE holds the row until the transaction ends, so nobody can change it between this
  // comparison and the save's write. Outside a transaction the lock would be gone at once.
  OpenRows(q,
           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Key FOR UPDATE")
               .arg(SQLName(Dict.VersionFieldName, QStringLiteral("поля")), SQLName(Dict.TableName, QStringLiteral("таблицы")),
                    SQLName(Dict.KeyFieldName, QStringLiteral("поля"))),
           {{QStringLiteral("Key"), Dict.KeyFieldValue}});
  const QString caption = Dict.DescrFieldValue.trimmed();
  if (q.IsEmpty())
    throw EPowerObjectChanged(
        QStringLiteral("Запись «%1» удалена другим пользователем после того, как вы её прочитали. Ничего не записано.")
            .arg(caption));
  q.First();
  // With version 5 read, a server still at 5 lets the save go on, while 6 means someone wrote in
  // between.
  if (q.Fields(0).AsLargeInt() == Dict.Version) return;
  throw EPowerObjectChanged(QStringLiteral("Запись «%1» изменил другой пользователь%2 после того, как вы её прочитали. "
                                           "Ничего не записано.")
                                .arg(caption, LastWriterText(Dict.TableName, Dict.KeyFieldValue)));
}

void WriteOwnDictItems(TActiveDict& Dict, const std::function<void()>& Write) {
  // Kept for the handler below: a rollback undoes the writes, so a version read back from them
  // must be dropped too.
  const int64_t before = Dict.Version;
  try {
    TTransactionLevel level(ObjectsTransactions());
    bool own = false;
    if (!Dict.VersionFieldName.isEmpty() && Dict.KeyFieldValue > 0 && Dict.Version >= 0) {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q,
               QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Key FOR UPDATE")
                   .arg(SQLName(Dict.VersionFieldName, QStringLiteral("поля")),
                        SQLName(Dict.TableName, QStringLiteral("таблицы")), SQLName(Dict.KeyFieldName, QStringLiteral("поля"))),
               {{QStringLiteral("Key"), Dict.KeyFieldValue}});
      // Must be decided before Write, which may raise the version itself. If 5 was read and the
      // server holds 5, Write may raise it to 6 and 6 is taken over. If the server already held 6,
      // Version stays 5 and the next save is refused.
      own = !q.IsEmpty() && q.Fields(0).AsLargeInt() == Dict.Version;
    }
    Write();
    if (own) ReadBackDictVersion(Dict);
    level.Commit();
  } catch (...) {
    Dict.Version = before;
    throw;
  }
}

void ReadBackDictVersion(TActiveDict& Dict) {
  if (Dict.VersionFieldName.isEmpty() || Dict.KeyFieldValue < 1) return;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Key")
               .arg(SQLName(Dict.VersionFieldName, QStringLiteral("поля")), SQLName(Dict.TableName, QStringLiteral("таблицы")),
                    SQLName(Dict.KeyFieldName, QStringLiteral("поля"))),
           {{QStringLiteral("Key"), Dict.KeyFieldValue}});
  // Cleared first, so a row that is no longer there leaves "no version" and not an outdated
  // number.
  Dict.Version = -1;
  if (q.IsEmpty()) return;
  q.First();
  Dict.Version = q.Fields(0).AsLargeInt();
}

void OfferDictReload(TActiveDict& Dict, const QString& Refusal) {
  LogMessage(QStringLiteral("DictEdit: запись в %1 отменена: %2").arg(Dict.TableName, Refusal), lpMain);
  const int answer = ui::MessageDlg(
      Refusal + QStringLiteral("\n\nПрочитать заново из базы данных? Ваши изменения будут потеряны.\n"
                               "(Чтобы продолжить редактирование, нажмите \"Нет\".)"),
      ui::mtWarning, ui::mbYesNo);
  // Declining keeps both the edits and the old Version, so saving again meets the same refusal
  // until the record is reloaded.
  if (answer != ui::mrYes) return;
  Dict.ReloadCurRecord();
  Dict.Reloaded = true;
  RequeryDictTables(Dict);
}

bool PostDictRecord(TActiveDict& Dict, const TDictRecordEdit& Edit, int& FailedRow) {
  // Tells "no row at fault" apart from -1 for the caption and from row indexes, which start at 0.
  FailedRow = -2;
  if (Dict.TableName.isEmpty()) return false;
  if (Dict.ReadOnly) {
    ui::ShowError(QStringLiteral("Справочник недоступен для записи!"));
    return false;
  }
  if (Dict.SpecialProcessing) {
    const QString kind = SpecialKindName(Dict.pdType);
    if (!kind.isEmpty()) {
      ui::ShowError(QStringLiteral("Запись справочника %1 (%2) пока не поддерживается").arg(Dict.TableName, kind));
      return false;
    }
    return true;
  }
  if (!CheckRecord(Dict, Edit, FailedRow)) return false;

  // The party's write below assigns the key before the dictionary row is written. If a new party
  // got key 42 and the next step failed, keeping 42 would make the retry treat the record as
  // stored.
  const int32_t keyBefore = Dict.KeyFieldValue;
  try {
    TObjModifyQuery query(Dict.TableName, Dict.KeyFieldName, Dict.KeyFieldValue);
    query.AddStrAttribute(Dict.DescrFieldName, Edit.Caption);
    if (!Dict.HiddenFlagFieldName.isEmpty()) query.AddBoolAttribute(Dict.HiddenFlagFieldName, !Edit.Visible);
    TTransactionLevel level(ObjectsTransactions());
    // Locking precedes the loop because gathering the attributes already posts addresses; a
    // refused save must stop before that.
    if (!Edit.Adding) LockDictRecord(Dict);
    for (int i = 0; i < Dict.Count() && i < int(Edit.Rows.size()); ++i)
      AddRowAttribute(query, Dict, Dict.GetDictItem(i), Edit.Rows[size_t(i)]);
    if (Dict.IsLegalEntityDict()) {
      // The party's own row first: the dictionary row takes its key. A
      // stored record without one gets it under the record's key.
      const bool isNew = Dict.KeyFieldValue < 1;
      TObjModifyQuery legal(QStringLiteral("LegalEntities"), QStringLiteral("LegalEntityID"), Dict.KeyFieldValue);
      // The address is a column of the party's row (named as the catalogue
      // spells it).
      if (const TActiveDictItem* address = Dict.GetDictItemByName(QStringLiteral("AddressID"));
          address && query.HasAttribute(address->FieldName)) {
        // The loop has already put the address key into the dictionary's query. It is moved, not
        // copied, since the dictionary's table is not the one to receive it.
        legal.AddAttribute(address->FieldName, query.GetAttribute(address->FieldName));
        query.DeleteAttribute(address->FieldName);
      }
      legal.AddBoolAttribute(QStringLiteral("IsIndividual"), Dict.pdType == pdIndividual);
      if (!isNew) legal.AddIntAttribute(QStringLiteral("LegalEntityID"), Dict.KeyFieldValue);
      // For a new record this is where its key comes from. isNew was taken beforehand, because the
      // test on KeyFieldValue would give another answer from here on.
      Dict.KeyFieldValue = legal.Exec(false, isNew);
      query.AddFKAttribute(Dict.KeyFieldName, Dict.KeyFieldValue);
      query.Exec(isNew, true);
    } else {
      Dict.KeyFieldValue = query.Exec(false, true);
    }
    WriteAuditRow(Dict.TableName, Dict.KeyFieldValue);
    // Read after the last write and before the commit, so the number is the one this save left and
    // not a later one from another user.
    ReadBackDictVersion(Dict);
    level.Commit();
  } catch (const EPowerObjectChanged& e) {
    // The level went out of scope before this handler runs, so its work is already undone when the
    // question box waits for the user.
    Dict.KeyFieldValue = keyBefore;
    OfferDictReload(Dict, e.Message());
    return false;
  } catch (const Exception& e) {
    // The level rolled back as it left the scope; a caller's level around
    // it stays usable and decides for itself.
    Dict.KeyFieldValue = keyBefore;
    LogMessage(QStringLiteral("DictEdit: исключение при сохранении в ") + Dict.TableName + QStringLiteral(" - ") +
                   e.Message(),
               lpMain);
    ui::ShowError(Edit.Adding ? QStringLiteral("Не удалось добавить новую запись!")
                              : QStringLiteral("Не удалось сохранить изменения в текущей записи!"));
    RequeryDictTables(Dict);
    return false;
  }
  RequeryDictTables(Dict);
  return true;
}

}  // namespace tavex
