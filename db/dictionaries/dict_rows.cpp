#include "db/dictionaries/dict_rows.h"

#include <QStringList>
#include <vector>

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/identifiers.h"
#include "db/module/work_module.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

const QString kHiddenColumn = QStringLiteral("Скрытое");
const QString kHiddenLatinColumn = QStringLiteral("Hidden");

// Puts a borrowed table back as the read found it: filter, filter switch and
// (while open) sort; the shared table is closed.
class TTableRestorer {
 public:
  TTableRestorer(TADOTable& Table, bool Shared)
      : FTable(Table), FShared(Shared), FFilter(Table.Filter()), FFiltered(Table.Filtered()), FSort(Table.Sort()) {}
  void Restore() {
    if (FDone) return;
    FDone = true;
    FTable.SetFilter(FFilter);
    FTable.SetFiltered(FFiltered);
    if (FTable.Active()) FTable.SetSort(FSort);
    if (FShared) FTable.Close();
  }
  ~TTableRestorer() {
    // An error of the read itself is what the caller hears about.
    try {
      Restore();
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("Не удалось восстановить таблицу %1 [%2]").arg(FTable.CommandText(), e.Message()));
    }
  }

 private:
  TADOTable& FTable;
  bool FShared;
  QString FFilter;
  bool FFiltered;
  QString FSort;
  bool FDone = false;
};

}  // namespace

TADOTable* DictReadTable(const TDictInfo& Info, bool& Shared) {
  Shared = false;
  if (Info.ADOTable) return Info.ADOTable;
  if (!DBWorkModule) return nullptr;
  TADOTable* table = DBWorkModule->FillTable();
  table->Close();
  table->SetCommandText(RewriteObjectTableIdents(Info.DSName));
  Shared = true;
  return table;
}

bool ReadDictRows(int32_t pdType, const QString& Filter, const QString& Sort, const TDictRowProc& AddRow,
                  bool SkipHidden) {
  const TDictInfo& info = GetDictInfoByID(pdType);
  if (info.pdType == pdNone) return false;
  // One key names no row of a table keyed by two (a meter type's
  // quantities): not found, so the card opens and asks for an entry.
  if (info.KeyField.contains(u';')) return false;
  bool shared = false;
  TADOTable* table = DictReadTable(info, shared);
  if (!table) throw EDatabaseError(QStringLiteral("Нет модуля данных для чтения справочника %1").arg(info.DSName));
  TTableRestorer restorer(*table, shared);
  if (!Filter.isEmpty()) {
    table->SetFilter(Filter);
    table->SetFiltered(true);
  } else {
    table->SetFiltered(false);
    table->SetFilter(QString());
  }
  try {
    table->Open();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("FillCombo: Exception при открытии таблицы ") + table->CommandText() + QStringLiteral(" [") +
               e.Message() + QStringLiteral("]"));
    restorer.Restore();
    return true;
  }
  if (!Sort.isEmpty()) table->SetSort(Sort);
  const TField* hidden = table->FindField(kHiddenColumn);
  const TField* hiddenLatin = SkipHidden ? table->FindField(kHiddenLatinColumn) : nullptr;
  // Several description columns read as their trimmed values joined.
  std::vector<const TField*> descs;
  for (const QString& name : info.DescField.split(QLatin1Char(';')))
    descs.push_back(&table->FieldByName(name.trimmed()));
  const TField& key = table->FieldByName(info.KeyField);
  for (table->First(); !table->Eof(); table->Next()) {
    if ((hidden && hidden->AsBoolean()) || (hiddenLatin && hiddenLatin->AsBoolean())) continue;
    if (descs.size() == 1) {
      AddRow(descs[0]->AsString(), key.AsInteger());
      continue;
    }
    QStringList texts;
    for (const TField* d : descs) texts << d->AsString().trimmed();
    AddRow(texts.join(QStringLiteral(", ")), key.AsInteger());
  }
  restorer.Restore();
  return true;
}

void FillStringList(TStringObjects& Lst, int32_t pdType, const QString& Filter, const QString& Sort) {
  Lst.clear();
  try {
    ReadDictRows(pdType, Filter, Sort, [&Lst](const QString& Text, int32_t Key) { Lst.append({Text, Key}); });
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("Исключение %1 (%2) в процедуре FillStringList(Lst, %3)")
                   .arg(QString::fromLatin1(e.ClassName()), e.Message())
                   .arg(pdType));
    throw;
  }
}

bool LookupDictRow(int32_t pdType, int32_t Key, QString& Text) {
  const TDictInfo& info = GetDictInfoByID(pdType);
  if (info.pdType == pdNone) return false;
  // One key names no row of a table keyed by two (a meter type's
  // quantities): not found, so the card opens and asks for an entry.
  if (info.KeyField.contains(u';')) return false;
  bool shared = false;
  TADOTable* table = DictReadTable(info, shared);
  if (!table) throw EDatabaseError(QStringLiteral("Нет модуля данных для чтения справочника %1").arg(info.DSName));
  TTableRestorer restorer(*table, shared);
  table->SetFiltered(false);
  table->Open();
  bool found = false;
  if (table->Locate(info.KeyField, QVariant(Key))) {
    Text = table->FieldByName(info.DescField).AsString();
    found = true;
  }
  restorer.Restore();
  return found;
}

}  // namespace tavex
