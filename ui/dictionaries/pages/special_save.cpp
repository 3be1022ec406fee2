/*
 * Writes one dictionary record and what hangs on it as a unit. Within one transaction level an
 * existing row is locked, the main row and its audit row are written, and the caller's child rows
 * follow with the key the statement returned. The commit comes last, so an exception at an earlier
 * step leads to one of the handlers, which restores the key in Dict and returns false.
 */
#include "ui/dictionaries/pages/special_save.h"

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/statements/obj_modify_query.h"
#include "db/transactions/transaction_level.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_record_post.h"

namespace tavex {

bool SaveSpecialRecord(TActiveDict& Dict, const TSpecialSave& Save,
                       const std::function<void(TObjModifyQuery& Query)>& AddColumns,
                       const std::function<void(int32_t Key)>& WriteChildren) {
  if (Save.Caption.isEmpty()) {
    ui::ShowError(QStringLiteral("Следует указать \"%1\"").arg(FirstDescField(Dict.DescField)));
    return false;
  }
  // Dict gets its key from Exec before the commit. Without this copy a failed addition would leave
  // Dict pointing at a row that was rolled back.
  const int32_t before = Dict.KeyFieldValue;
  try {
    TTransactionLevel level(ObjectsTransactions());
    // The record's row first: its lists are rewritten from what this
    // editor read, so another user's write in between refuses the save.
    if (!Save.Adding) LockDictRecord(Dict);
    TObjModifyQuery query(Dict.TableName, Dict.KeyFieldName, Dict.KeyFieldValue);
    query.AddStrAttribute(Dict.DescrFieldName, Save.Caption);
    // The column stores the opposite of the check box: Visible = true writes false.
    if (!Dict.HiddenFlagFieldName.isEmpty()) query.AddBoolAttribute(Dict.HiddenFlagFieldName, !Save.Visible);
    if (AddColumns) AddColumns(query);
    Dict.KeyFieldValue = query.Exec(false, true);
    WriteAuditRow(Dict.TableName, Dict.KeyFieldValue);
    if (WriteChildren) WriteChildren(Dict.KeyFieldValue);
    // Must follow WriteChildren, since writes to child tables can raise the record's version too.
    ReadBackDictVersion(Dict);
    level.Commit();
    return true;
  } catch (const EPowerObjectChanged& e) {
    Dict.KeyFieldValue = before;
    OfferDictReload(Dict, e.Message());
    return false;
  } catch (const EAbort&) {
    Dict.KeyFieldValue = before;
    return false;
  } catch (const Exception& e) {
    Dict.KeyFieldValue = before;
    LogMessage(QStringLiteral("DictEdit: исключение при сохранении в ") + Dict.TableName + QStringLiteral(" - ") +
                   e.Message(),
               lpMain);
    ui::ShowError(Save.Adding ? Save.AddFailedText : Save.ChangeFailedText);
    return false;
  }
}

}  // namespace tavex
