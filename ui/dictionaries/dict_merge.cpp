/*
 * Rewrites organisations in the database: several are merged into one, or one is turned into an
 * individual. MergeOrganisations locks and reads the kept row, moves references through
 * SubstituteItem, completes the values in memory from the merged rows, writes them back and
 * finally deletes the merged rows. That order matters, since the merged rows are the source of the
 * values and cannot be deleted while something still refers to them. Both operations run inside a
 * TTransactionLevel on ObjectsTransactions() and turn an Exception into a logged false result.
 */
#include "ui/dictionaries/dict_merge.h"

#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/log/log.h"
#include "db/transactions/transaction_level.h"
#include "objects/parties/addresses.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_substitute.h"

namespace tavex {

namespace {

// The organisation's columns in the merge's order; the last three are the
// legal address, the identifier list and the party's address.
const char* const kMergedColumns[] = {
    "Наименование", "Реквизиты", "Является_абонентом", "Владеет_сетями", "Является_землепользователем",
    "Является_органом_власти", "Является_строительной", "Код_организационно_правовой_формы", "Полное_наименование",
    "ИНН", "КПП", "ОКПО", "ОКВЭД", "ОГРН", "БИК", "Расчетный_счет", "Корреспондентский_счет",
    "Контактная_информация", "Банк", "Код_юридического_адреса", "Является_продавцом_электроэнергии"};
// There are 21 columns, indexed 0 to 20. The same index addresses the name here, the value and the
// taken mark in the merge, and the parameter p0 to p20 in the UPDATE, so inserting a column shifts
// the index constants below and the ranges in NullOfColumn.
constexpr int kColumnCount = int(std::size(kMergedColumns));
constexpr int kLegalFormColumn = 7;
constexpr int kLegalAddressColumn = 19;

// The key is field 0, so column c of the array is field c + 1. OrgID follows at kColumnCount + 1
// (22) and AddressID at kColumnCount + 2 (23). The inner join means an organisation without its
// LegalEntities row is not returned.
QString MergeSelect() {
  QStringList columns;
  for (const char* c : kMergedColumns) columns << QString::fromUtf8(c);
  return QStringLiteral("SELECT Код_организации, ") + columns.join(QStringLiteral(", ")) +
         QStringLiteral(", OrgID, AddressID\rFROM Организация INNER JOIN LegalEntities ON LegalEntities.LegalEntityID = "
                        "Организация.Код_организации\r");
}

// NULL of the column's kind (flags, keys, texts).
QVariant NullOfColumn(int Column) {
  // Indexes 2 to 6 and 20 are the flag columns. A typed null gives the parameter the column's kind
  // even though it carries no value.
  if ((Column >= 2 && Column <= 6) || Column == 20) return QVariant(QMetaType::fromType<bool>());
  if (Column == kLegalFormColumn || Column == kLegalAddressColumn) return QVariant(QMetaType::fromType<int>());
  return QVariant(QMetaType::fromType<QString>());
}

// A false flag or a zero number is a value, not an empty one. A kept organisation whose flag is
// false therefore keeps it, even if a merged one has true.
bool Empty(const QVariant& V) { return V.isNull() || !V.isValid() || (V.typeId() == QMetaType::QString && V.toString().isEmpty()); }

// A stored copy of the address of the key: its new key (0 when none).
int32_t CopiedAddress(int32_t AddressID) {
  ComPtr<TAddress> source = MakeAddress(AddressID);
  if (source->AddressID() <= 0) return 0;
  ComPtr<IAddress> copy = source->CloneAddress();
  return copy ? copy->AddressID() : 0;
}

int32_t ImportedLegalForm() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT Код_организационно_правовой_формы FROM Справочник_организационно_правовых_форм "
                          "WHERE Описание = :Name"),
           {{QStringLiteral("Name"), QStringLiteral("Импортированный")}});
  // Without such an entry the result is -1. A missing form of the kept organisation is taken as 0,
  // which does not match -1, so the replacement of the legal form stays off.
  return q.IsEmpty() ? -1 : q.Fields(0).AsInteger();
}

}  // namespace

bool MergeOrganisations(const TActiveDict& Dict, int32_t KeptKey, const QList<int32_t>& Merged) {
  // An empty list stops here; further down it would give "IN ()", which is not valid SQL.
  if (Merged.isEmpty()) return false;
  ui::THourglass hourglass;
  const int32_t imported = ImportedLegalForm();
  // The kept organisation: its values are the UPDATE's parameters.
  std::vector<QVariant> values(kColumnCount);
  QStringList ids;
  QVariant partyAddress;
  QStringList mergedKeys;
  for (int32_t k : Merged) mergedKeys << QString::number(k);
  // Nothing is shown while the level holds the rows it rewrote.
  int failed = 0;
  try {
    TTransactionLevel level(ObjectsTransactions());
    {
      // The kept and the merged records are taken in key order before the
      // kept one is read: its row is rewritten from what is read here, so an
      // edit another user commits meanwhile is read, not written over.
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Код_организации FROM Организация WHERE Код_организации IN (%1, %2) "
                                 "ORDER BY Код_организации FOR UPDATE")
                      .arg(KeptKey)
                      .arg(mergedKeys.join(QStringLiteral(", "))));
      q.Close();
      OpenRows(q, MergeSelect() + QStringLiteral("WHERE Код_организации = :Key"), {{QStringLiteral("Key"), KeptKey}});
      // The kept organisation may be gone by now. The query is closed and the level rolled back
      // before leaving, and no message is shown.
      if (q.IsEmpty()) {
        q.Close();
        level.Rollback();
        return false;
      }
      q.First();
      // Database nulls become invalid variants, so the later isValid() checks can tell "no value"
      // from a value.
      for (int c = 0; c < kColumnCount; ++c) values[size_t(c)] = q.Fields(c + 1).IsNull() ? QVariant() : q.Fields(c + 1).Value();
      // The identifiers are one text separated by semicolons; empty pieces are dropped.
      ids = q.Fields(kColumnCount + 1).AsString().split(QLatin1Char(';'), Qt::SkipEmptyParts);
      partyAddress = q.Fields(kColumnCount + 2).IsNull() ? QVariant() : q.Fields(kColumnCount + 2).Value();
    }
    const int32_t keptForm = values[kLegalFormColumn].isValid() ? values[kLegalFormColumn].toInt() : 0;
    // References move before any row is deleted, because a foreign key still pointing at a merged
    // organisation would make the server refuse its deletion.
    if (!SubstituteItem(Dict, KeptKey, false, int(Merged.size()), Merged)) {
      // The rollback comes before the dialog, so the row locks are not held while the user reads
      // it.
      level.Rollback();
      ui::MessageDlg(QStringLiteral("Не удалось перенести ссылки."), ui::mtWarning, ui::mbOKOnly);
      return false;
    }
    // Marks the columns already settled by an earlier merged row, which is what makes the first
    // one in key order win. The extra slot at index kColumnCount stands for the party's address.
    std::vector<bool> taken(kColumnCount + 1, false);
    {
      TRowsQuery q;
      TQueryGuard close{q};
      // The sort order decides whose values are used, so the order in which the caller lists the
      // merged keys has no effect.
      OpenRows(q, MergeSelect() + QStringLiteral("WHERE Код_организации in (") + mergedKeys.join(QStringLiteral(", ")) +
                      QStringLiteral(")\rORDER BY Код_организации"));
      for (q.First(); !q.Eof(); q.Next()) {
        for (int c = 0; c < kColumnCount; ++c) {
          if (taken[size_t(c)]) continue;
          const QVariant merged = q.Fields(c + 1).IsNull() ? QVariant() : q.Fields(c + 1).Value();
          if (c == kLegalFormColumn) {
            // Only the imported form is replaced, and the search goes on while the merged rows
            // carry it too. With imported = 9, a kept form of 9 and merged forms 9 and 3, the
            // first row leaves 9 and the column open; the second stores 3 and settles it.
            if (keptForm == imported) {
              const int32_t form = merged.isValid() ? merged.toInt() : 0;
              values[size_t(c)] = form > 0 ? QVariant(form) : QVariant();
              taken[size_t(c)] = form != imported;
            }
          } else if (c == kLegalAddressColumn) {
            if (merged.isNull() || !merged.isValid()) continue;
            // An address is copied rather than shared, so the kept organisation does not depend on
            // a row belonging to a merged one. If it already has a legal address, nothing is
            // copied and the column is simply settled.
            if (Empty(values[size_t(c)])) {
              const int32_t copy = CopiedAddress(merged.toInt());
              if (copy > 0) values[size_t(c)] = copy;
            }
            taken[size_t(c)] = true;
          } else if (Empty(values[size_t(c)]) && !Empty(merged)) {
            values[size_t(c)] = merged;
            taken[size_t(c)] = true;
          }
        }
        // The party's own address.
        const QVariant address = q.Fields(kColumnCount + 2).IsNull() ? QVariant() : q.Fields(kColumnCount + 2).Value();
        if (!taken[kColumnCount] && address.isValid()) {
          if (!partyAddress.isValid()) {
            const int32_t copy = CopiedAddress(address.toInt());
            if (copy > 0) {
              // This address lives in LegalEntities, so it is written at once and takes no part in
              // the UPDATE of Организация below.
              ExecRows(QStringLiteral("UPDATE LegalEntities SET AddressID = :Address WHERE LegalEntityID = :Key"),
                       {{QStringLiteral("Address"), copy}, {QStringLiteral("Key"), KeptKey}});
              partyAddress = copy;
            }
          }
          taken[kColumnCount] = true;
        }
        // Identifiers are added without duplicates in order of appearance: "a;b" with "b;c" and
        // then "c;d" gives "a;b;c;d".
        for (const QString& id : q.Fields(kColumnCount + 1).AsString().split(QLatin1Char(';'), Qt::SkipEmptyParts))
          if (!ids.contains(id)) ids << id;
      }
    }
    QStringList sets;
    QList<TSQLParameter> params;
    for (int c = 0; c < kColumnCount; ++c) {
      // Column names come from the fixed array, while the values travel as parameters p0 to p20.
      sets << QString::fromUtf8(kMergedColumns[c]) + QStringLiteral("=:p%1").arg(c);
      QVariant v = values[size_t(c)];
      // The UPDATE sets every listed column, also those without a value, so a null needs its type
      // here.
      if (!v.isValid() || v.isNull()) v = NullOfColumn(c);
      params.append({QStringLiteral("p%1").arg(c), v});
    }
    sets << QStringLiteral("OrgID=:OrgID");
    params.append({QStringLiteral("OrgID"), ids.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(ids.join(QLatin1Char(';')))});
    params.append({QStringLiteral("Key"), KeptKey});
    ExecRows(QStringLiteral("UPDATE Организация SET\r") + sets.join(QStringLiteral(", ")) +
                 QStringLiteral("\rWHERE Код_организации = :Key"),
             params);
    // Each merged organisation goes as a step of its own: one the server
    // refuses is counted and the rest goes on.
    for (int32_t key : Merged) {
      try {
        // Both deletes of one organisation belong to the same step, so it does not lose one of its
        // two rows and keep the other. Организация goes first, the LegalEntities row with the same
        // key after it.
        TTransactionLevel step(ObjectsTransactions());
        ExecRows(QStringLiteral("DELETE FROM Организация WHERE Код_организации = :Key"), {{QStringLiteral("Key"), key}});
        ExecRows(QStringLiteral("DELETE FROM LegalEntities WHERE LegalEntityID = :Key"), {{QStringLiteral("Key"), key}});
        step.Commit();
      } catch (const Exception& e) {
        LogMessage(QStringLiteral("UnionButtonClick: организация с кодом %1 не удалена: %2").arg(key).arg(e.Message()),
                   lpMain);
        ++failed;
      }
    }
    level.Commit();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("UnionButtonClick: Произошел откат транзакции"), lpMain);
    LogMessage(QStringLiteral("В данной транзакции произошли следующие ошибки:\n") + e.Message() + QStringLiteral("\n"),
               lpMain);
    // The error is only logged here; a caller that wants the user to know must act on the false
    // result.
    return false;
  }
  // The level is already committed at this point, so the kept organisation has the references and
  // values even when some merged ones remain.
  if (failed > 0)
    ui::MessageDlg(QStringLiteral("Не удалось удалить %1 из %2 объектов.\nВозможно они используются другими объектами базы.")
                       .arg(failed)
                       .arg(Merged.size()),
                   ui::mtWarning, ui::mbOKOnly);
  LogMessage(QStringLiteral("Произведено объединение организаций: записи (ID=%1) объединенны с записью (ID=%2)")
                 .arg(mergedKeys.join(QStringLiteral(", ")))
                 .arg(KeptKey),
             lpMain);
  ui::MessageDlg(QStringLiteral("Объединение организаций прошло успешно."), ui::mtInformation, ui::mbOKOnly);
  return true;
}

bool ConvertToIndividual(int32_t Key, const QString& Caption) {
  const QList<TSQLParameter> key{{QStringLiteral("Key"), Key}};
  try {
    TTransactionLevel level(ObjectsTransactions());
    // The legal address must be a full one: its base part and its extra part.
    int32_t legal = 0;
    {
      TRowsQuery q;
      TQueryGuard close{q};
      // An address lacking its extra part, or no legal address at all, gives no row. The key then
      // stays 0 and the conversion ends with the error below.
      OpenRows(q,
               QStringLiteral("SELECT A.AddressID FROM Организация O INNER JOIN Addresses A ON A.AddressID = "
                              "O.Код_юридического_адреса WHERE O.Код_организации = :Key AND A.ExtraPartID IS NOT NULL"),
               key);
      if (!q.IsEmpty()) legal = q.Fields(0).AsInteger();
    }
    ComPtr<IAddress> copy = legal > 0 ? MakeAddress(legal)->CloneAddress() : ComPtr<IAddress>();
    if (!copy) throw Exception(QStringLiteral("Ошибка: не удалось дублировать адрес"));
    // The new row is selected from the organisation's own row, so this must run before the delete.
    // ExecRows returning 0 means the organisation was not found, which is treated as a failure.
    if (ExecRows(QStringLiteral("INSERT INTO Individuals (IndividualID, Name, ContactInfo, INN, RegistrationAddressID, "
                                "ImportedId)\rSELECT Код_организации, Наименование, Контактная_информация, ИНН, :Address, "
                                "OrgID FROM Организация WHERE Код_организации = :Key"),
                 {{QStringLiteral("Address"), copy->AddressID()}, {QStringLiteral("Key"), Key}}) == 0)
      throw Exception(QStringLiteral("Ошибка: не удалось добавить запись о физическом лице"));
    if (ExecRows(QStringLiteral("DELETE FROM Организация WHERE Код_организации = :Key"), key) == 0)
      throw Exception(QStringLiteral("Ошибка: не удалось удалить запись об организации"));
    // The LegalEntities row stays and just changes its kind, so references to the key remain
    // valid.
    if (ExecRows(QStringLiteral("UPDATE LegalEntities SET IsIndividual = :Individual WHERE LegalEntityID = :Key"),
                 {{QStringLiteral("Individual"), true}, {QStringLiteral("Key"), Key}}) == 0)
      throw Exception(QStringLiteral("Ошибка: не удалось удалить обновить таблицу LegalEntities"));
    level.Commit();
    return true;
  } catch (const Exception& e) {
    // The thrown texts above end up here, so the message names the step that failed after the
    // caption.
    const QString text = QStringLiteral("Не удалось преобразовать ") + Caption + QStringLiteral(" в физическое лицо: ") +
                         e.Message();
    LogMessage(text, lpMain);
    ui::ShowError(text);
    return false;
  }
}

}  // namespace tavex
