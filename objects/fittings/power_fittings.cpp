/*
 * Saves, deletes and exchanges as text the fitting rows of an object, and holds the armature and
 * insulator items with the pack that lists them. An item turns its fields into a Row();
 * PostFittingRow opens a transaction level, settles an earlier save whose outcome stayed unknown,
 * and has WriteFittingRow compare with the values last read before writing. On PostgreSQL the
 * object's row is taken before the fitting's, so that two writers do not block each other
 * crosswise. The pack keeps ids and row copies in parallel lists, hands out copies, and learns of
 * their saves through Stored.
 */
#include "objects/fittings/power_fittings.h"

#include <QStringList>
#include <array>
#include <functional>

#include "db/catalogue/catalogue_loaders.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "objects/works/work_statements.h"
#include "platform/data/dataset.h"

namespace tavex {


// The type column and catalogue of each insulator kind, 1 to 4.
struct TInsulatorKindColumn {
  // The same name is the column in Изолятор and the key column of the catalogue, so
  // InsulatorTypeString can pass it straight to the lookup.
  const char* Column;
  const char* Catalogue;
};
// The index is the kind minus one: kind 2 is entry 1, Код_опорного_изолятора.
// TPowerInsulator::TakeRow, Row and FittingsTextKeyColumn all rely on this order, so it cannot be
// rearranged without changing what stored kinds mean.
constexpr std::array<TInsulatorKindColumn, 4> InsulatorKindColumns{{
    {"Код_подвесного_изолятора", "Справочник_подвесных_изоляторов"},
    {"Код_опорного_изолятора", "Справочник_опорных_изоляторов"},
    {"Код_проходного_изолятора", "Справочник_проходных_изоляторов"},
    {"Код_подставного_изолятора", "Справочник_подставных_изоляторов"},
}};

QVariant FittingsIntOrNull(int32_t Value, bool Null) {
  // The null keeps the int type, unlike a bare QVariant(), so the parameter is still bound as an
  // integer.
  return Null ? QVariant(QMetaType::fromType<int>()) : QVariant(Value);
}

QString FittingsCatalogueText(const QString& Table, const QString& Key, int32_t ID) {
  TVariant v;
  GetFieldValueByID(Table, Key, QStringLiteral("Описание"), ID, v);
  // A NULL and an empty description both come back as an empty string.
  return v.IsNull() || v.IsEmpty() ? QString() : v.ToString();
}

// Any id below 1 becomes NULL, which is how a fitting without an owner is stored.
QVariant FittingsObjectKey(int32_t ObjectID) { return FittingsIntOrNull(ObjectID, ObjectID < 1); }

namespace {
bool SameFittingValue(const QVariant& A, const QVariant& B) {
  // Nulls are settled before the values: a typed null int carries a default value, and == alone
  // could take NULL for 0.
  if (A.isNull() || B.isNull()) return A.isNull() == B.isNull();
  return A == B;
}
}  // namespace

bool SameFittingRow(const QList<QVariant>& A, const QList<QVariant>& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (!SameFittingValue(A[i], B[i])) return false;
  return true;
}

// Returns the row's key: ID after an update, the new key after an insert. An ID above 0 means
// update; 0, or the -1 that AddArmature sets, means insert. It needs an open transaction level
// around it, as PostFittingRow provides, because its locks must last until the commit.
int32_t WriteFittingRow(const QString& Table, const QString& KeyColumn, int32_t ID, int32_t ObjectID,
                        const TFittingWords& Words, const TFittingRow& Row, const QList<QVariant>& Stored,
                        const TFittingReader& Read) {
  // An item that was never read has an empty Stored. Every column then counts as changed, and no
  // compare with the database is made.
  const bool known = Stored.size() == Row.Values.size();
  QList<TSQLParameter> params, changed;
  QList<qsizetype> changedColumns;
  QStringList sets, names;
  // Parameters are named by column position. For armature whose Количество goes from 5 to 7, sets
  // gets "Количество = :P1" and changed gets P1 = 7, while params and names collect all columns in
  // case this is an insert.
  for (qsizetype i = 0; i < Row.Columns.size(); ++i) {
    const QString p = QStringLiteral("P%1").arg(i);
    params << TSQLParameter{p, Row.Values[i]};
    names << QStringLiteral(":") + p;
    if (known && SameFittingValue(Row.Values[i], Stored[i])) continue;
    sets << Row.Columns[i] + QStringLiteral(" = :") + p;
    changed << TSQLParameter{p, Row.Values[i]};
    changedColumns << i;
  }
  // A stored fitting with nothing to write takes no lock of its object
  // (which would raise the object's version for nothing).
  const bool lock = !(ID > 0 && known && sets.isEmpty());
  TRowsQuery q;
  TQueryGuard close{q};
  // Where the server holds versions, the object's raise is the write's own
  // first step (one statement a save, as a fitting was before versions):
  // the write waits on it, so the object's row is taken before the
  // fitting's, as every writer takes them.
  const bool raiseInWrite = lock && ObjectID > 0 && ServerType() == kPostgreSQL;
  // Takes the raise's answer out of q, so it must run while q is still open and before the write's
  // own result in column 2 is trusted. No raise means that the object is gone, and the save is
  // refused.
  const auto raised = [&] {
    if (!NoteOwnItemsRaise(ObjectID, q)) throw ItemObjectGone(ObjectID, Words.NotWritten);
  };
  // Where the raise cannot be part of the write, the object is locked by a statement of its own,
  // still ahead of the fitting.
  if (lock && !raiseInWrite) LockItemObject(ObjectID, Words.NotWritten);
  if (ID > 0) {
    // Where the server takes it, the compare is the update's own condition:
    // each changed column still holds what was read, or already what this
    // save writes. A row it does not find goes the long way below, which
    // tells a row gone from one another user changed.
    if (known && !changedColumns.isEmpty() && ServerType() == kPostgreSQL) {
      QStringList same;
      QList<TSQLParameter> guarded = changed;
      // Only the columns being written are compared, so two users who change different columns of
      // one row do not refuse each other.
      for (qsizetype i : changedColumns) {
        // With 5 read and 7 to write in column 1, W1 is 5 and N1 is 7: a row holding 5 or 7 is
        // updated, one holding 6 is not. IS NOT DISTINCT FROM is used because "=" never matches
        // NULL with NULL.
        same << QStringLiteral("(%1 IS NOT DISTINCT FROM :W%2 OR %1 IS NOT DISTINCT FROM :N%2)").arg(Row.Columns[i]).arg(i);
        guarded << TSQLParameter{QStringLiteral("W%1").arg(i), Stored[i]}
                << TSQLParameter{QStringLiteral("N%1").arg(i), Row.Values[i]};
      }
      guarded << TSQLParameter{QStringLiteral("ID"), ID};
      const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID AND %4")
                                 .arg(Table, sets.join(QStringLiteral(", ")), KeyColumn, same.join(QStringLiteral(" AND ")));
      if (raiseInWrite) {
        guarded << TSQLParameter{QStringLiteral("ObjectID"), ObjectID};
        // The answer has one row with Версия, t and the number of rows updated, or none when there
        // was no object to raise. EXISTS ties the update to the raise, so without the object
        // nothing is written.
        OpenRows(q,
                 OwnItemsRaiseCTE() + QStringLiteral(", w AS (") + update +
                     QStringLiteral(" AND EXISTS (SELECT 1 FROM raised) RETURNING 1) "
                                    "SELECT Версия, t, (SELECT count(*) FROM w) FROM raised"),
                 guarded);
        raised();
        // Read before Close, since q is used again below when nothing was updated.
        const bool written = q.Fields(2).AsInteger() > 0;
        q.Close();
        if (written) return ID;
      } else if (ExecRows(q, update, guarded) > 0) {
        return ID;
      }
    } else if (raiseInWrite) {
      // Nothing to fold the raise into: the row is read and compared below.
      LockItemObject(ObjectID, Words.NotWritten);
    }
    // Locked to the commit: a delete or a save of another user waits, and
    // one that came first refuses this save rather than have it inserted
    // again or written over theirs. The lock reads the row it compares.
    std::optional<QList<QVariant>> now;
    // The compare for servers without the guarded update, and the second look after one that found
    // no row. The latter also passes a NULL that the item holds as 0: the guard sees NULL and 0 as
    // different, while Read turns NULL into 0 just as the item did.
    if (known && !changedColumns.isEmpty()) now = Read(ID);
    // A row gone is refused naming who deleted it.
    if (!now) LockStoredItem(Table, KeyColumn, ID, Words.Gone);
    // With 5 read and 7 to write, a row that now holds 6 is refused; one that already holds 7
    // passes, as the result would be the same.
    if (now && now->size() == Stored.size())
      for (qsizetype i : changedColumns)
        if (!SameFittingValue((*now)[i], Stored[i]) && !SameFittingValue((*now)[i], Row.Values[i]))
          throw EPowerObjectChanged(Words.Changed);
    // Nothing to write, and an UPDATE with an empty SET would not be valid SQL.
    if (sets.isEmpty()) return ID;
    // The update sets just the changed columns, so what others wrote to the rest of the row
    // survives.
    changed << TSQLParameter{QStringLiteral("ID"), ID};
    ExecRows(q, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :ID").arg(Table, sets.join(QStringLiteral(", ")), KeyColumn),
             changed);
    return ID;
  }
  if (raiseInWrite) {
    // The INSERT's values as a SELECT, which the server types by the
    // columns they go to, as it does VALUES.
    params << TSQLParameter{QStringLiteral("ObjectID"), ObjectID};
    // WHERE EXISTS makes the INSERT produce no row when the object is gone. The raise check must
    // therefore come before the key is read from column 2, which would then be NULL.
    OpenRows(q,
             OwnItemsRaiseCTE() +
                 QStringLiteral(", w AS (INSERT INTO %1 (%2) SELECT %3 WHERE EXISTS (SELECT 1 FROM raised) RETURNING %4) "
                                "SELECT Версия, t, (SELECT %4 FROM w) FROM raised")
                     .arg(Table, Row.Columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")), KeyColumn),
             params);
    raised();
    return q.Fields(2).AsInteger();
  }
  OpenRows(q,
           QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
               .arg(Table, Row.Columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")), KeyColumn),
           params);
  q.First();
  return q.Fields(0).AsInteger();
}

// ID and Stored are replaced only after the commit, so a failed save leaves the item able to try
// again from the same state. Pending is what one call leaves for the next: the key and values of a
// save whose commit gave no clear answer.
void PostFittingRow(const QString& Table, const QString& KeyColumn, int32_t& ID, int32_t ObjectID,
                    const TFittingWords& Words, const TFittingRow& Row, QList<QVariant>& Stored,
                    TMaybeStoredFitting& Pending, const TFittingReader& Read, const QString& Where) {
  TTransactionLevel level(ObjectsTransactions());
  // Working copies: the lost save below may change them, and an exception must not carry that into
  // the item.
  int32_t key = ID;
  QList<QVariant> stored = Stored;
  try {
    if (Pending.ID > 0) {
      // The lost save stored its row when the row holds what it wrote in
      // the columns it changed: the item is then that row, as it would be
      // after the answer. A new row's key came from its own INSERT and is
      // nobody else's, so that row being there at all is the proof; another
      // user may have changed it since, which the write below compares.
      const std::optional<QList<QVariant>> now = Read(Pending.ID);
      bool took = now && now->size() == Pending.Written.size();
      // Tells whether the columns changed by the lost save can be picked out. Without a matching
      // Stored they cannot, and then every written column has to match.
      const bool update = ID > 0 && Stored.size() == Pending.Written.size();
      // With 5 in Stored and 7 in Written, a row holding 7 proves that the save took, and one
      // holding 5 that it did not. Columns the lost save left alone are skipped, as others may
      // have changed them. For a new item the loop does not run: finding the row is enough.
      for (qsizetype i = 0; took && ID > 0 && i < Pending.Written.size(); ++i)
        if ((!update || !SameFittingValue(Pending.Written[i], Stored[i])) &&
            !SameFittingValue((*now)[i], Pending.Written[i]))
          took = false;
      if (took) {
        // The found key turns a repeated insert into an update, so no second row appears. The
        // written values become the base of the compare, so edits made since the lost save still
        // count as changes.
        key = Pending.ID;
        stored = Pending.Written;
      }
    }
    key = WriteFittingRow(Table, KeyColumn, key, ObjectID, Words, Row, stored, Read);
    TMaybeStoredItem lost;
    try {
      // A key in lost marks a commit that may or may not have gone through. It is kept with the
      // values sent, so that the next Post can find out.
      CommitItemSave(level, Words.MayBeStored, lost, key, 0);
    } catch (...) {
      if (lost.ID > 0) Pending = {lost.ID, Row.Values};
      throw;
    }
    // Cleared only after a commit that succeeded; a save that fails earlier keeps the older
    // pending entry.
    Pending = {};
  } catch (const std::exception& e) {
    // The particular causes, a foreign key and a locked row, are tried before the general failure
    // that reports Where.
    RaiseForeignKeyRefusal(e, Words.NotWritten);
    RaiseItemRowsLocked(level, e, Words.NotWritten, Where);
    FailWorksSave(Where, e);
  }
  ID = key;
  // The values just written become the new base, so a second Post without edits finds nothing to
  // write.
  Stored = Row.Values;
}

void LockFittingsList(int32_t ObjectID) {
  // Does nothing for a list without an object, or on servers other than PostgreSQL.
  if (ObjectID < 1 || ServerType() != kPostgreSQL) return;
  TRowsQuery q;
  TQueryGuard close{q};
  // NO KEY UPDATE: one list writer of the object at a time, while its
  // items' saves (key share) go on; an object gone is refused by those.
  // The version the list raises is the object's own edit, not another's.
  OpenRows(q, QStringLiteral("SELECT Код_объекта FROM Objects WHERE Код_объекта = :ObjectID"),
           {{QStringLiteral("ObjectID"), ObjectID}});
  // Returns quietly when the object is gone; the saves that follow refuse it with their own
  // message.
  if (q.IsEmpty()) return;
  q.Close();
  LockObjectForOwnItems(ObjectID);
}

// Callers bind only :ID, so the object id is placed in the text as a number.
QString FittingRowSelect(const QString& Table, const QString& KeyColumn, bool Lock, int32_t ObjectID) {
  // The object's row first, then the item's, in the order every writer takes
  // them: a save has taken it already (its raise), but the re-read of a save
  // whose answer was lost comes before that. Taken as the raise takes it: a
  // key share would not wait for another writer's raise, and the raise after
  // it would then wait holding the item's row that writer goes on to write.
  if (Lock && ObjectID > 0 && ServerType() == kPostgreSQL)
    return QStringLiteral("WITH o AS (SELECT Код_объекта FROM Objects WHERE Код_объекта = %1 FOR NO KEY UPDATE) "
                          "SELECT * FROM %2 WHERE %3 = :ID AND EXISTS (SELECT 1 FROM o) FOR UPDATE")
        .arg(ObjectID)
        .arg(Table, KeyColumn);
  // SQL Server has no FOR UPDATE in a plain SELECT, so the lock is given as table hints, with
  // HOLDLOCK keeping it to the end of the transaction. Without Lock the result is simply "SELECT *
  // FROM Шина WHERE Код_шины = :ID".
  const bool ms = ServerType() == kMSSQLServer;
  return QStringLiteral("SELECT * FROM %1%2 WHERE %3 = :ID%4")
      .arg(Table, Lock && ms ? QStringLiteral(" WITH (UPDLOCK, HOLDLOCK, ROWLOCK)") : QString(), KeyColumn,
           Lock && !ms ? QStringLiteral(" FOR UPDATE") : QString());
}

// True when the row was there and is gone.
bool DeleteFittingRow(const QString& Table, const QString& KeyColumn, int32_t ID, int32_t ObjectID) {
  TRowsQuery q;
  TQueryGuard close{q};
  // An ObjectID of 0 skips the raise. The list writers pass it because they have locked the object
  // once for all their rows.
  if (ObjectID > 0 && ServerType() == kPostgreSQL) {
    // The object's row before the fitting's, as a save takes them; the
    // delete's own trigger would take it after, and its raise would be
    // another user's change to the user's open card of the object. An
    // object gone took its fittings with it.
    OpenRows(q,
             OwnItemsRaiseCTE() + QStringLiteral(", w AS (DELETE FROM %1 WHERE %2 = :ID AND EXISTS (SELECT 1 FROM raised) "
                                                 "RETURNING 1) SELECT Версия, t, (SELECT count(*) FROM w) FROM raised")
                                      .arg(Table, KeyColumn),
             {{QStringLiteral("ObjectID"), ObjectID}, {QStringLiteral("ID"), ID}});
    // False both when the object is gone and when only the fitting is; callers cannot tell the two
    // apart.
    return NoteOwnItemsRaise(ObjectID, q) && q.Fields(2).AsInteger() > 0;
  }
  return ExecRows(q, QStringLiteral("DELETE FROM %1 WHERE %2 = :ID").arg(Table, KeyColumn),
                            {{QStringLiteral("ID"), ID}}) > 0;
}


// Every field but the last ends at the next ";", the last at the next "]",
// so brackets inside a text field do no harm.
QList<QStringList> ParseFittingsText(const QString& Text, int Fields, const QString& Closing) {
  // Throws, so the code after each check can rely on the condition it tested.
  const auto fail = [&](const QString& why) {
    throw EFittingsTextError(QStringLiteral("Неверный текст списка: %1 (\"%2\")").arg(why, Text));
  };
  const qsizetype semi = Text.indexOf(u';');
  if (semi < 0) fail(QStringLiteral("нет числа элементов"));
  bool ok = false;
  const int count = Text.left(semi).toInt(&ok);
  // A count of 0 is valid: "0;" followed by Closing gives no groups, which empties the list when
  // it is stored.
  if (!ok || count < 0) fail(QStringLiteral("число элементов не число"));
  QList<QStringList> groups;
  // In "2;[1;5;3][2;4;1];" with three fields and ";" as Closing, pos starts at 2 on the first "[",
  // moves to 9 for the second group and ends at 16, where the remaining ";" must equal Closing.
  qsizetype pos = semi + 1;
  for (int i = 0; i < count; ++i) {
    if (pos >= Text.size() || Text[pos] != u'[') fail(QStringLiteral("нет \"[\" группы %1").arg(i + 1));
    ++pos;
    QStringList fields;
    // Reads all fields but the last, 10 of an insulator's 11, each up to the next ";".
    for (int f = 0; f + 1 < Fields; ++f) {
      const qsizetype end = Text.indexOf(u';', pos);
      if (end < 0) fail(QStringLiteral("в группе %1 мало полей").arg(i + 1));
      fields << Text.mid(pos, end - pos);
      pos = end + 1;
    }
    // A semicolon too many stays inside the last field, where the conversion to a number then
    // refuses it.
    const qsizetype close = Text.indexOf(u']', pos);
    if (close < 0) fail(QStringLiteral("нет \"]\" группы %1").arg(i + 1));
    fields << Text.mid(pos, close - pos);
    groups << fields;
    pos = close + 1;
  }
  // Catches a count smaller than the number of groups, as the extra groups are left over here.
  if (Text.mid(pos) != Closing) fail(QStringLiteral("текст после групп не тот"));
  return groups;
}

// The reverse of ParseFittingsText. Nothing is escaped, so a field other than the last must not
// contain ";", and the last must not contain "]".
QString JoinFittingsText(const QList<QStringList>& Groups, const QString& Closing) {
  QString text = QString::number(Groups.size()) + u';';
  for (const QStringList& g : Groups) text += u'[' + g.join(u';') + u']';
  return text + Closing;
}

const TFittingsTextForm* FindFittingsTextForm(const QString& Property) {
  // The match is exact, case included. The pointer leads into the table itself, so the caller does
  // not own it; null means that no such property exists.
  for (const TFittingsTextForm& f : kFittingsTextForms)
    if (Property == QString::fromUtf8(f.Property)) return &f;
  return nullptr;
}

QString FittingsTextKeyColumn(const TFittingsTextKey& Key, const QStringList& Group) {
  // A fixed column wins. Otherwise the group's first field is read as the insulator kind, so "3"
  // gives Код_проходного_изолятора.
  if (Key.Column) return QString::fromUtf8(Key.Column);
  bool number = false;
  const int kind = Group.value(0).trimmed().toInt(&number);
  // A missing or unreadable kind, or one outside 1 to 4, gives an empty name, which callers have
  // to check for.
  if (!number || kind < 1 || kind > int(InsulatorKindColumns.size())) return QString();
  return QString::fromUtf8(InsulatorKindColumns[kind - 1].Column);
}


int32_t FittingsInt(const QString& Field) {
  bool ok = false;
  // Empty text and numbers too large for an int also clear ok and are refused.
  const int32_t v = Field.toInt(&ok);
  if (!ok) throw EFittingsTextError(QStringLiteral("\"%1\" не целое число").arg(Field));
  return v;
}

bool FittingsBool(const QString& Field) {
  if (Field.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0) return true;
  if (Field.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0) return false;
  // InsulatorsString writes -1 for true and 0 for false, so any number other than 0 counts as
  // true.
  return FittingsInt(Field) != 0;
}

// Replaces rows in one nested level: all new rows or none.
void InFittingsTransaction(const QString& NotWritten, const std::function<void()>& body) {
  // The saves made by body open their own levels inside this one, so when the fifth item fails,
  // the four saved before it are undone too.
  TTransactionLevel level(ObjectsTransactions());
  try {
    body();
    level.Commit();
  } catch (const std::exception& e) {
    // Gets the level while it is still open. An error that is not about locked rows goes on to the
    // rollback and is thrown again unchanged.
    RaiseItemRowsLocked(level, e, NotWritten, QStringLiteral("Список арматуры, изоляторов или шин: "));
    level.Rollback();
    throw;
  } catch (...) {
    level.Rollback();
    throw;
  }
}

// Index of a generic-property selector: an integer is the index, a text
// the first of Names below Count that equals it exactly.
template <size_t N>
int32_t FittingsPropertyIndex(const TVariant& IndexOrName, const std::array<const char*, N>& Names, int32_t Count) {
  // An integer is passed on without a range check, so each caller's default branch must deal with
  // any number. A variant that is neither integer nor text gives -1.
  switch (IndexOrName.VarType()) {
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varInt64:
    case varByte:
    case varWord:
    case varLongWord:
      return static_cast<int32_t>(IndexOrName.ToInt64());
    case varOleStr:
    case varString: {
      const QString name = IndexOrName.ToString();
      // The search stops at Count. With the armature's count of 6, the name Код_линии at index 6
      // is not found, although the integer 6 still reaches it. The blank name at index 3 is
      // skipped, so empty text matches nothing.
      for (int32_t i = 0; i < Count && i < int32_t(N); ++i)
        if (Names[i][0] != 0 && QString::fromUtf8(Names[i]) == name) return i;
      return -1;
    }
    default:
      return -1;
  }
}

// The armature's count leaves out index 6, which stays reachable by index.
constexpr int32_t ArmaturePropertyCount = 6;
// A position here is the case number in Get_Properties and Set_Properties, so names cannot be
// moved or removed alone; the blank keeps index 3 taken.
constexpr std::array<const char*, 7> ArmaturePropertyNames{
    "Код_арматуры", "Код_типа_арматуры", "Количество_арматуры", "", "Код_назначения_арматуры",
    "Назначение_арматуры", "Код_линии"};
// Positions match the case numbers of the insulator's property switches. Here every name is
// counted, so each can be used as a selector.
constexpr std::array<const char*, 14> InsulatorPropertyNames{
    "Код_изолятора",      "Вид_изолятора",         "Код_типа_изолятора", "Код_типа_узла_крепления",
    "Фаза",               "Количество_гирлянд",    "Количество_в_гирлянде", "Код_крепления_провода",
    "Крепление_провода",  "Код_типа_демпфера",     "Количество_демпферов",  "Код_защитного_кольца",
    "Для_крепления_троса", "Количество"};

// What an index without a source answers.
TVariant FittingsNoProperty() { return TVariant(uint8_t(1)); }


// ---- TPowerArmature ----

const TDispatchTable& TPowerArmature::DispatchTable() const {
  return InterfaceDispatchTable<TPowerArmature, IPowerArmature>();
}

bool TPowerArmature::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerArmature::IID) {
    *obj = static_cast<IPowerArmature*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TPowerArmature::SetOwner(const ComPtr<TPowerInsulationPack>& Owner) { FOwner = Owner; }

ComPtr<IPowerInsulationPack> TPowerArmature::OwnerPack() { return ComPtr<IPowerInsulationPack>(FOwner.get()); }

// The record is loaded before either field changes, so a failed load leaves id and record in step.
// With an owner it comes from the pack's cache, which spares one lookup for each item sharing a
// type.
void TPowerArmature::SetArmatureTypeID(int32_t Value) {
  ArmatureTypeRecord rec;
  if (FOwner)
    rec = FOwner->ArmatureTypeOf(Value);
  else
    LoadArmatureTypeRecord(Value, rec);
  FArmatureTypeID = Value;
  FArmatureType = rec;
}

// Looked up on every call; unlike the type record, this text is not kept.
QString TPowerArmature::ArmaturePurposeString() {
  return FittingsCatalogueText(QStringLiteral("Справочник_назначений_арматуры"),
                               QStringLiteral("Код_назначения_арматуры"), FArmaturePurposeID);
}

// Positions matter as in every fitting row, since the compare goes by index. Type and purpose ids
// below 1 are stored as NULL, while quantity and line id are written as they are, zero included.
TFittingRow TPowerArmature::Row() {
  return {{QStringLiteral("Код_типа_арматуры"), QStringLiteral("Количество"), QStringLiteral("Код_линии"),
           QStringLiteral("Код_объекта"), QStringLiteral("Код_назначения_арматуры")},
          {FittingsIntOrNull(FArmatureTypeID, FArmatureTypeID < 1), FQuantity, FLineID, FittingsObjectKey(FOwner ? FOwner->OwnerID() : 0),
           FittingsIntOrNull(FArmaturePurposeID, FArmaturePurposeID < 1)}};
}

void TPowerArmature::Post() {
  PostFittingRow(QStringLiteral("Арматура"), QStringLiteral("Код_арматуры"), FID, FOwner ? FOwner->OwnerID() : 0,
                 {QStringLiteral("арматура не записана"),
                  QStringLiteral("Арматура удалена другим пользователем%1: изменения не записаны"),
                  QStringLiteral("Арматура изменена в базе данных другим пользователем после того, как была "
                                 "прочитана. Изменения не записаны, чтобы не затереть чужие."),
                  QStringLiteral("арматура могла быть сохранена")},
                 Row(), FStored, FMaybeStored,
                 [this](int32_t ID) -> std::optional<QList<QVariant>> {
                   // A separate item is read so that the edits in this one are not overwritten.
                   ComPtr<TPowerArmature> a = MakeComObject<TPowerArmature>();
                   a->SetOwner(FOwner);
                   a->SetID(ID);
                   if (!a->ReadRow(true)) return std::nullopt;
                   // Row() is taken here because ReadRow does not fill FStored for armature; this
                   // item has the same owner, so Код_объекта compares equal.
                   return a->Row().Values;
                 },
                 QStringLiteral("TPowerArmature.Post: Не удалось сохранить Арматуру! Откат транзакции вызван "
                                "следующим исключением: "));
  if (FOwner) FOwner->Stored(*this);
}

bool TPowerArmature::ReadRow(bool Lock) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           FittingRowSelect(QStringLiteral("Арматура"), QStringLiteral("Код_арматуры"), Lock,
                            FOwner ? FOwner->OwnerID() : 0),
           {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) {
    // The id is cleared because it no longer names a row, so the item does not keep pointing at a
    // deleted one.
    FID = 0;
    return false;
  }
  TakeRow(q);
  return true;
}

// Sets the type id without loading its record, so reading a whole list does no catalogue lookup
// per row. Whoever hands the item out calls SetArmatureTypeID afterwards.
void TPowerArmature::TakeRow(TRowsQuery& Q) {
  FArmatureTypeID = Q.FieldByName(QStringLiteral("Код_типа_арматуры")).AsInteger();
  FQuantity = Q.FieldByName(QStringLiteral("Количество")).AsInteger();
  FArmaturePurposeID = Q.FieldByName(QStringLiteral("Код_назначения_арматуры")).AsInteger();
  FLineID = Q.FieldByName(QStringLiteral("Код_линии")).AsInteger();
}

// Copies neither the type record nor FStored. The caller has to load the record and rebuild
// FStored, as Armatures does.
void TPowerArmature::TakeReadState(const TPowerArmature& From) {
  FID = From.FID;
  FArmatureTypeID = From.FArmatureTypeID;
  FQuantity = From.FQuantity;
  FArmaturePurposeID = From.FArmaturePurposeID;
  FLineID = From.FLineID;
}

void TPowerArmature::Refresh() {
  // When the row is gone, the other fields keep their values and only the id is cleared.
  if (!ReadRow(false)) return;
  // Called with its own id to load the record that TakeRow left alone.
  SetArmatureTypeID(FArmatureTypeID);
  FStored = Row().Values;
}

int32_t TPowerArmature::Get_PropertyCount() { return ArmaturePropertyCount; }

QString TPowerArmature::Get_PropertyNames(int32_t Index) {
  // Bounded by the array and not by Get_PropertyCount, so the name at index 6 can be read too.
  if (Index < 0 || Index >= int32_t(ArmaturePropertyNames.size())) return {};
  return QString::fromUtf8(ArmaturePropertyNames[Index]);
}

TVariant TPowerArmature::Get_Properties(const TVariant& IndexOrName) {
  switch (FittingsPropertyIndex(IndexOrName, ArmaturePropertyNames, Get_PropertyCount())) {
    case 0: return TVariant(FID);
    case 1: return TVariant(FArmatureTypeID);
    case 2: return TVariant(FQuantity);
    case 4: return TVariant(FArmaturePurposeID);
    case 5: return TVariant(ArmaturePurposeString());
    case 6: return TVariant(FLineID);
    default: return FittingsNoProperty();
  }
}

void TPowerArmature::Set_Properties(const TVariant& IndexOrName, const TVariant& Value) {
  // The key at 0 and the purpose text at 5 are read only: setting them is ignored without an
  // error, as is an unknown selector. The other values change only the item until Post.
  switch (FittingsPropertyIndex(IndexOrName, ArmaturePropertyNames, Get_PropertyCount())) {
    case 1: SetArmatureTypeID(Value.ToInteger()); break;
    case 2: SetQuantity(Value.ToInteger()); break;
    case 4: SetArmaturePurposeID(Value.ToInteger()); break;
    case 6: SetLineID(Value.ToInteger()); break;
    default: break;
  }
}

// ---- TPowerInsulator ----

const TDispatchTable& TPowerInsulator::DispatchTable() const {
  return InterfaceDispatchTable<TPowerInsulator, IPowerInsulator>();
}

bool TPowerInsulator::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerInsulator::IID) {
    *obj = static_cast<IPowerInsulator*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

void TPowerInsulator::SetOwner(const ComPtr<TPowerInsulationPack>& Owner) { FOwner = Owner; }

ComPtr<IPowerInsulationPack> TPowerInsulator::OwnerPack() { return ComPtr<IPowerInsulationPack>(FOwner.get()); }

QString TPowerInsulator::InsulatorTypeString() {
  // Checked before the kind is used as an index into the four columns.
  if (FKind < 1 || FKind > 4) return {};
  const TInsulatorKindColumn& k = InsulatorKindColumns[FKind - 1];
  return FittingsCatalogueText(QString::fromUtf8(k.Catalogue), QString::fromUtf8(k.Column), FInsulatorTypeID);
}

QString TPowerInsulator::WireFasteningString() {
  return FittingsCatalogueText(QStringLiteral("Справочник_крепления_проводов"), QStringLiteral("Код_крепления_провода"),
                               FWireFasteningID);
}

// Loaded first and assigned after, so a failed load changes nothing.
void TPowerInsulator::SetDamperTypeID(int32_t Value) {
  DamperTypeRecord rec;
  if (FOwner)
    rec = FOwner->DamperTypeOf(Value);
  else
    LoadDamperTypeRecord(Value, rec);
  FDamperTypeID = Value;
  FDamperType = rec;
}

void TPowerInsulator::SetGuardRingTypeID(int32_t Value) {
  GuardRingTypeRecord rec;
  if (FOwner)
    rec = FOwner->GuardRingTypeOf(Value);
  else
    LoadGuardRingTypeRecord(Value, rec);
  FGuardRingTypeID = Value;
  FGuardRingType = rec;
}

TFittingRow TPowerInsulator::Row() {
  QStringList columns;
  QList<QVariant> values;
  // At most one of the four type columns is filled. Changing an insulator of type 7 from kind 1 to
  // kind 2 writes NULL to the first column and 7 to the second, both in the same save.
  for (int k = 0; k < 4; ++k) {
    columns << QString::fromUtf8(InsulatorKindColumns[k].Column);
    // No type is no row of the catalogue: NULL, read back as a support
    // insulator without type.
    values << FittingsIntOrNull(FInsulatorTypeID, FKind != k + 1 || FInsulatorTypeID == 0);
  }
  // Without a damper type its count is stored as NULL too, whatever FDamperCount holds: type 0
  // with count 4 writes two NULLs.
  const bool noDamper = FDamperTypeID == 0;
  columns << QStringLiteral("Код_объекта") << QStringLiteral("Количество") << QStringLiteral("Количество_в_гирлянде")
          << QStringLiteral("Количество_гирлянд") << QStringLiteral("Код_узла_крепления")
          << QStringLiteral("Код_крепления_провода") << QStringLiteral("Код_типа_демпфера")
          << QStringLiteral("Колич_демпферов") << QStringLiteral("Код_защитного_кольца")
          << QStringLiteral("Для_крепления_троса") << QStringLiteral("Фаза");
  // The order must follow the columns above exactly. An empty phase is stored as a NULL of string
  // type.
  values << FittingsObjectKey(FOwner ? FOwner->OwnerID() : 0) << QVariant(FQuantity) << QVariant(FDiskCount)
         << QVariant(FStringCount) << FittingsIntOrNull(FAttachmentTypeID, FAttachmentTypeID == 0)
         << FittingsIntOrNull(FWireFasteningID, FWireFasteningID == 0) << FittingsIntOrNull(FDamperTypeID, noDamper)
         << FittingsIntOrNull(FDamperCount, noDamper) << FittingsIntOrNull(FGuardRingTypeID, FGuardRingTypeID == 0)
         << QVariant(FIsForRope)
         << (FPhase.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FPhase));
  return {columns, values};
}

void TPowerInsulator::Post() {
  PostFittingRow(QStringLiteral("Изолятор"), QStringLiteral("Код_изолятора"), FID, FOwner ? FOwner->OwnerID() : 0,
                 {QStringLiteral("изолятор не записан"),
                  QStringLiteral("Изолятор удалён другим пользователем%1: изменения не записаны"),
                  QStringLiteral("Изолятор изменён в базе данных другим пользователем после того, как был "
                                 "прочитан. Изменения не записаны, чтобы не затереть чужие."),
                  QStringLiteral("изолятор мог быть сохранён")},
                 Row(), FStored, FMaybeStored,
                 [this](int32_t ID) -> std::optional<QList<QVariant>> {
                   // Read through a second insulator with the same owner, so this one's edits stay
                   // and the object is locked before the row.
                   ComPtr<TPowerInsulator> i = MakeComObject<TPowerInsulator>();
                   i->SetOwner(FOwner);
                   i->SetID(ID);
                   if (!i->ReadRow(true)) return std::nullopt;
                   return i->Row().Values;
                 },
                 QStringLiteral("TPowerInsulator.Post: Не удалось сохранить Изолятор! Откат транзакции вызван "
                                "следующим исключением: "));
  if (FOwner) FOwner->Stored(*this);
}

bool TPowerInsulator::ReadRow(bool Lock) {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           FittingRowSelect(QStringLiteral("Изолятор"), QStringLiteral("Код_изолятора"), Lock,
                            FOwner ? FOwner->OwnerID() : 0),
           {{QStringLiteral("ID"), FID}});
  if (q.IsEmpty()) {
    FID = 0;
    return false;
  }
  TakeRow(q);
  return true;
}

void TPowerInsulator::TakeRow(TRowsQuery& Q) {
  // The first kind whose column holds a type; none at all is a support
  // insulator without type.
  FKind = 4;
  // Three columns are tested, and kind 4 is what remains. An insulator of kind 2 saved without a
  // type has four NULLs in the row, so it comes back as kind 4.
  for (int k = 0; k < 3; ++k)
    if (!Q.FieldByName(QString::fromUtf8(InsulatorKindColumns[k].Column)).IsNull()) {
      FKind = k + 1;
      break;
    }
  FInsulatorTypeID = Q.FieldByName(QString::fromUtf8(InsulatorKindColumns[FKind - 1].Column)).AsInteger();
  FQuantity = Q.FieldByName(QStringLiteral("Количество")).AsInteger();
  FDiskCount = Q.FieldByName(QStringLiteral("Количество_в_гирлянде")).AsInteger();
  FStringCount = Q.FieldByName(QStringLiteral("Количество_гирлянд")).AsInteger();
  FAttachmentTypeID = Q.FieldByName(QStringLiteral("Код_узла_крепления")).AsInteger();
  FWireFasteningID = Q.FieldByName(QStringLiteral("Код_крепления_провода")).AsInteger();
  FDamperTypeID = Q.FieldByName(QStringLiteral("Код_типа_демпфера")).AsInteger();
  FDamperCount = Q.FieldByName(QStringLiteral("Колич_демпферов")).AsInteger();
  FGuardRingTypeID = Q.FieldByName(QStringLiteral("Код_защитного_кольца")).AsInteger();
  const TField& rope = Q.FieldByName(QStringLiteral("Для_крепления_троса"));
  // NULL counts as false.
  FIsForRope = !rope.IsNull() && rope.AsBoolean();
  FPhase = Q.FieldByName(QStringLiteral("Фаза")).AsString();
}

// Leaves out the damper and guard ring records and FStored, which the caller has to fill
// afterwards.
void TPowerInsulator::TakeReadState(const TPowerInsulator& From) {
  FID = From.FID;
  FKind = From.FKind;
  FInsulatorTypeID = From.FInsulatorTypeID;
  FQuantity = From.FQuantity;
  FDiskCount = From.FDiskCount;
  FStringCount = From.FStringCount;
  FAttachmentTypeID = From.FAttachmentTypeID;
  FWireFasteningID = From.FWireFasteningID;
  FDamperTypeID = From.FDamperTypeID;
  FDamperCount = From.FDamperCount;
  FGuardRingTypeID = From.FGuardRingTypeID;
  FIsForRope = From.FIsForRope;
  FPhase = From.FPhase;
}

void TPowerInsulator::Refresh() {
  if (!ReadRow(false)) return;
  // These two setters are called for the records they load; the ids are already in place.
  SetDamperTypeID(FDamperTypeID);
  SetGuardRingTypeID(FGuardRingTypeID);
  // The values just read become the base for the next Post; without this, the old base would make
  // fresh data look like the user's changes.
  FStored = Row().Values;
}

int32_t TPowerInsulator::Get_PropertyCount() { return int32_t(InsulatorPropertyNames.size()); }

QString TPowerInsulator::Get_PropertyNames(int32_t Index) {
  if (Index < 0 || Index >= int32_t(InsulatorPropertyNames.size())) return {};
  return QString::fromUtf8(InsulatorPropertyNames[Index]);
}

TVariant TPowerInsulator::Get_Properties(const TVariant& IndexOrName) {
  switch (FittingsPropertyIndex(IndexOrName, InsulatorPropertyNames, Get_PropertyCount())) {
    case 0: return TVariant(FID);
    case 1: return TVariant(FKind);
    case 2: return TVariant(FInsulatorTypeID);
    case 3: return TVariant(FAttachmentTypeID);
    case 4: return TVariant(FPhase);
    case 5: return TVariant(FStringCount);
    case 6: return TVariant(FDiskCount);
    case 7: return TVariant(FWireFasteningID);
    case 8: return TVariant(WireFasteningString());
    case 9: return TVariant(FDamperTypeID);
    case 10: return TVariant(FDamperCount);
    case 11: return TVariant(FGuardRingTypeID);
    case 12: return TVariant(FIsForRope);
    case 13: return TVariant(FQuantity);
    default: return FittingsNoProperty();
  }
}

void TPowerInsulator::Set_Properties(const TVariant& IndexOrName, const TVariant& Value) {
  // The key at 0 and the fastening text at 8 cannot be set and are ignored, like an unknown
  // selector.
  switch (FittingsPropertyIndex(IndexOrName, InsulatorPropertyNames, Get_PropertyCount())) {
    case 1: SetInsulatorKind(Value.ToInteger()); break;
    case 2: SetInsulatorTypeID(Value.ToInteger()); break;
    case 3: SetAttachmentTypeID(Value.ToInteger()); break;
    case 4: SetPhase(Value.ToString()); break;
    case 5: SetInsulatorStringCount(Value.ToInteger()); break;
    case 6: SetDiskCount(Value.ToInteger()); break;
    case 7: SetWireFasteningID(Value.ToInteger()); break;
    case 9: SetDamperTypeID(Value.ToInteger()); break;
    case 10: SetDamperCount(Value.ToInteger()); break;
    case 11: SetGuardRingTypeID(Value.ToInteger()); break;
    case 12: SetIsForRope(Value.ToBoolean()); break;
    case 13: SetQuantity(Value.ToInteger()); break;
    default: break;
  }
}

// ---- TPowerInsulationPack ----

const TDispatchTable& TPowerInsulationPack::DispatchTable() const {
  return InterfaceDispatchTable<TPowerInsulationPack, IPowerInsulationPack>();
}

bool TPowerInsulationPack::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerInsulationPack::IID) {
    *obj = static_cast<IPowerInsulationPack*>(this);
    return true;
  }
  return TAutoObject::GetInterface(iid, obj);
}

// Items hold the pack by this pointer, so it lives as long as any item handed out. The rows the
// pack keeps for itself get no owner, since pack and rows would otherwise hold each other forever.
ComPtr<TPowerInsulationPack> TPowerInsulationPack::Self() { return ComPtr<TPowerInsulationPack>(this); }

ComPtr<IPowerObject> TPowerInsulationPack::OwnerObject() {
  if (!FInfoSystem) return {};
  return FInfoSystem->ObjectByID(FOwnerID);
}

ComPtr<IPowerArmature> TPowerInsulationPack::Armatures(int32_t Index) {
  if (Index < 0 || Index >= FArmature.size()) WorksListIndexError(Index);
  ComPtr<TPowerArmature> a = MakeComObject<TPowerArmature>();
  // Set before ReadRow and Row(), which both take the object id from the owner.
  a->SetOwner(Self());
  if (FArmatureSaved.contains(FArmature[Index])) {
    // Its save wrote only what it changed, maybe in a level undone since:
    // the row as stored now, or as read when it is gone.
    a->SetID(FArmature[Index]);
    // Refreshes the pack's own copy, so later calls start from it. If the row is gone, the id of a
    // is now 0, and the next step restores it from the older copy.
    if (a->ReadRow(false)) FArmatureRows[Index]->TakeReadState(*a);
  }
  a->TakeReadState(*FArmatureRows[Index]);
  // Fills the type record, which the row copies do not carry, from the pack's cache.
  a->SetArmatureTypeID(a->FArmatureTypeID);
  // Taken after the owner is set, so that Код_объекта is part of the base and does not look
  // changed on the next Post.
  a->FStored = a->Row().Values;
  return ComPtr<IPowerArmature>(a.get());
}

ComPtr<IPowerArmature> TPowerInsulationPack::AddArmature() {
  ComPtr<TPowerArmature> a = MakeComObject<TPowerArmature>();
  a->SetOwner(Self());
  // An id below 1 makes Post insert. The new item enters the pack's list only with the next
  // RefreshArmature.
  a->SetID(-1);
  return ComPtr<IPowerArmature>(a.get());
}

void TPowerInsulationPack::DeleteArmature(int32_t Index) {
  if (Index < 0 || Index >= FArmature.size()) WorksListIndexError(Index);
  // A row someone else removed already leaves the list as it is.
  bool gone = false;
  InFittingsTransaction(QStringLiteral("арматура не удалена"), [&] {
    gone = DeleteFittingRow(QStringLiteral("Арматура"), QStringLiteral("Код_арматуры"), FArmature[Index], FOwnerID);
  });
  // Here gone means that this call removed the row. An exception skips this step altogether, so
  // the list changes only after the commit.
  if (gone) {
    FArmature.removeAt(Index);
    FArmatureRows.removeAt(Index);
  }
}

// A value from 1 to 6 keeps one purpose, so 2 reads "Поддерживающая"; 7 keeps what matches none of
// the six; any other value, such as 0, reads all purposes. The filter decides what the indexes of
// Armatures refer to until the next refresh.
void TPowerInsulationPack::RefreshArmature(int32_t Value) {
  static const char* const Purposes[] = {"Натяжная",       "Поддерживающая", "Сцепная",
                                         "Соединительная", "Контактная",     "Защитная"};
  FArmature.clear();
  FArmatureRows.clear();
  FArmatureSaved.clear();
  // Dropped with the list, so a refresh also picks up changes made in the catalogue.
  FArmatureTypes.clear();
  // The inner join gives access to Назначение and leaves out armature without a type, since its
  // NULL matches no catalogue row.
  QString text = QStringLiteral(
      "SELECT Арматура.* FROM Арматура\r"
      "INNER JOIN Справочник_типов_арматуры ON Справочник_типов_арматуры.Код_типа_арматуры = "
      "Арматура.Код_типа_арматуры\r"
      "WHERE Код_объекта = :OwnerID");
  QList<TSQLParameter> params{{QStringLiteral("OwnerID"), FOwnerID}};
  if (Value >= 1 && Value <= 6) {
    text += QStringLiteral(" AND Назначение LIKE :Purpose");
    params << TSQLParameter{QStringLiteral("Purpose"), QString::fromUtf8(Purposes[Value - 1])};
  } else if (Value == 7) {
    // Six conditions joined by AND. A NULL Назначение passes none of them, because NOT LIKE on
    // NULL is not true in SQL.
    for (int i = 0; i < 6; ++i) {
      text += QStringLiteral(" AND (Назначение NOT LIKE :P%1)\r").arg(i);
      params << TSQLParameter{QStringLiteral("P%1").arg(i), QString::fromUtf8(Purposes[i])};
    }
  }
  // Ordering by key keeps indexes and exported text the same from one read to the next.
  text += QStringLiteral(" ORDER BY Арматура.Код_арматуры");
  QList<int32_t> ids;
  QList<ComPtr<TPowerArmature>> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, text, params);
  for (q.First(); !q.Eof(); q.Next()) {
    ComPtr<TPowerArmature> row = MakeComObject<TPowerArmature>();
    row->SetID(q.FieldByName(QStringLiteral("Код_арматуры")).AsInteger());
    row->TakeRow(q);
    ids << row->Id();
    rows << row;
  }
  // Assigned together once the whole result is read, so the two lists stay the same length and an
  // error leaves them empty.
  FArmature = ids;
  FArmatureRows = rows;
}

ComPtr<IPowerInsulator> TPowerInsulationPack::Insulators(int32_t Index) {
  if (Index < 0 || Index >= FInsulators.size()) WorksListIndexError(Index);
  ComPtr<TPowerInsulator> i = MakeComObject<TPowerInsulator>();
  i->SetOwner(Self());
  // A row saved since the last read is fetched again, since others may have changed columns that
  // this save did not write.
  if (FInsulatorsSaved.contains(FInsulators[Index])) {
    i->SetID(FInsulators[Index]);
    if (i->ReadRow(false)) FInsulatorRows[Index]->TakeReadState(*i);
  }
  i->TakeReadState(*FInsulatorRows[Index]);
  // The row copies hold only the ids; these calls attach the damper and guard ring records, and
  // FStored is rebuilt after them.
  i->SetDamperTypeID(i->FDamperTypeID);
  i->SetGuardRingTypeID(i->FGuardRingTypeID);
  i->FStored = i->Row().Values;
  return ComPtr<IPowerInsulator>(i.get());
}

ComPtr<IPowerInsulator> TPowerInsulationPack::AddInsulator() {
  ComPtr<TPowerInsulator> i = MakeComObject<TPowerInsulator>();
  i->SetOwner(Self());
  // Below 1, so Post inserts; Insulators does not show the new item before the next refresh.
  i->SetID(-1);
  return ComPtr<IPowerInsulator>(i.get());
}

void TPowerInsulationPack::DeleteInsulator(int32_t Index) {
  if (Index < 0 || Index >= FInsulators.size()) WorksListIndexError(Index);
  // A row someone else removed already leaves the list as it is.
  bool gone = false;
  InFittingsTransaction(QStringLiteral("изолятор не удалён"), [&] {
    gone = DeleteFittingRow(QStringLiteral("Изолятор"), QStringLiteral("Код_изолятора"), FInsulators[Index], FOwnerID);
  });
  // Ids and rows are removed at the same position, and only if this call deleted the row.
  if (gone) {
    FInsulators.removeAt(Index);
    FInsulatorRows.removeAt(Index);
  }
}

void TPowerInsulationPack::RefreshInsulators() {
  // A bound statement in place of a filter on the shared table component:
  // nothing is left behind on the component whatever happens.
  FInsulators.clear();
  FInsulatorRows.clear();
  FInsulatorsSaved.clear();
  // Catalogue records last for one read of the list, so each refresh starts with fresh ones.
  FDamperTypes.clear();
  FGuardRingTypes.clear();
  QList<int32_t> ids;
  QList<ComPtr<TPowerInsulator>> rows;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT * FROM Изолятор WHERE Код_объекта = :OwnerID ORDER BY Код_изолятора"),
           {{QStringLiteral("OwnerID"), FOwnerID}});
  for (q.First(); !q.Eof(); q.Next()) {
    ComPtr<TPowerInsulator> row = MakeComObject<TPowerInsulator>();
    row->SetID(q.FieldByName(QStringLiteral("Код_изолятора")).AsInteger());
    row->TakeRow(q);
    ids << row->Id();
    rows << row;
  }
  FInsulators = ids;
  FInsulatorRows = rows;
}

void TPowerInsulationPack::Stored(const TPowerArmature& Item) {
  // Only rows already listed need rereading; the key of a new item is unknown here and is passed
  // over.
  if (FArmature.contains(Item.FID)) FArmatureSaved.insert(Item.FID);
}

void TPowerInsulationPack::Stored(const TPowerInsulator& Item) {
  if (FInsulators.contains(Item.FID)) FInsulatorsSaved.insert(Item.FID);
}

namespace {
// A record is inserted only after Load returns, so a load that throws is tried again next time.
// Whatever Load leaves in rec is remembered until the list is refreshed, even an empty record.
template <class Record>
Record CatalogueEntryOnce(QHash<int32_t, Record>& Read, int32_t ID, void (*Load)(int32_t, Record&)) {
  if (const auto it = Read.constFind(ID); it != Read.constEnd()) return *it;
  Record rec;
  Load(ID, rec);
  Read.insert(ID, rec);
  return rec;
}
}  // namespace

ArmatureTypeRecord TPowerInsulationPack::ArmatureTypeOf(int32_t ID) {
  return CatalogueEntryOnce(FArmatureTypes, ID, &LoadArmatureTypeRecord);
}
DamperTypeRecord TPowerInsulationPack::DamperTypeOf(int32_t ID) {
  return CatalogueEntryOnce(FDamperTypes, ID, &LoadDamperTypeRecord);
}
GuardRingTypeRecord TPowerInsulationPack::GuardRingTypeOf(int32_t ID) {
  return CatalogueEntryOnce(FGuardRingTypes, ID, &LoadGuardRingTypeRecord);
}

// Reloads first, so the text shows stored rows and the pack's list is replaced. A single insulator
// of kind 1 and type 7, phase A, 3 strings of 9 disks, fastening 2 and used for a rope gives
// "1;[1;7;0;A;3;9;2;0;0;0;-1];". FQuantity is not part of the text.
QString TPowerInsulationPack::InsulatorsString() {
  RefreshInsulators();
  QString text = QString::number(FInsulators.size()) + u';';
  for (int32_t i = 0; i < FInsulators.size(); ++i) {
    ComPtr<IPowerInsulator> n = Insulators(i);
    text += QStringLiteral("[%1;%2;%3;%4;%5;%6;%7;%8;%9;%10;%11]")
                .arg(n->InsulatorKind())
                .arg(n->InsulatorTypeID())
                .arg(n->AttachmentTypeID())
                .arg(n->Phase())
                .arg(n->InsulatorStringCount())
                .arg(n->DiskCount())
                .arg(n->WireFasteningID())
                .arg(n->DamperTypeID())
                .arg(n->DamperCount())
                .arg(n->GuardRingTypeID())
                .arg(n->IsForRope() ? -1 : 0);
  }
  // SetInsulatorsString expects this last ";" as its Closing and refuses a text without it.
  return text + u';';
}

void TPowerInsulationPack::SetInsulatorsString(const QString& Value) {
  const QList<QStringList> groups = ParseFittingsText(Value, 11, QStringLiteral(";"));
  // Every field converted before anything is stored.
  QList<ComPtr<IPowerInsulator>> items;
  for (const QStringList& f : groups) {
    ComPtr<IPowerInsulator> n = AddInsulator();
    n->SetInsulatorKind(FittingsInt(f[0]));
    n->SetInsulatorTypeID(FittingsInt(f[1]));
    n->SetAttachmentTypeID(FittingsInt(f[2]));
    n->SetPhase(f[3]);
    n->SetInsulatorStringCount(FittingsInt(f[4]));
    n->SetDiskCount(FittingsInt(f[5]));
    n->SetWireFasteningID(FittingsInt(f[6]));
    // The catalogue lookups for dampers and guard rings also happen here, before any row is
    // locked.
    n->SetDamperTypeID(FittingsInt(f[7]));
    n->SetDamperCount(FittingsInt(f[8]));
    n->SetGuardRingTypeID(FittingsInt(f[9]));
    n->SetIsForRope(FittingsBool(f[10]));
    items << n;
  }
  InFittingsTransaction(QStringLiteral("изоляторы не записаны"), [&] {
    // First of all steps, so that two users replacing the same list go one after the other and
    // neither misses the other's new rows.
    LockFittingsList(FOwnerID);
    // Read under the lock, because the ids known from an earlier refresh may be out of date.
    RefreshInsulators();
    // With 0 as the object id the row is deleted without raising the object again for each
    // insulator.
    for (int32_t id : FInsulators) DeleteFittingRow(QStringLiteral("Изолятор"), QStringLiteral("Код_изолятора"), id, 0);
    for (const ComPtr<IPowerInsulator>& n : items) n->Post();
  });
  // The list still names the deleted rows, so it is emptied; the new ones appear after
  // RefreshInsulators. When the transaction fails, this is not reached.
  FInsulators.clear();
  FInsulatorRows.clear();
}

QString TPowerInsulationPack::ArmatureString() {
  // 0 removes any purpose filter, so the text covers all armature with a type, and the list stays
  // unfiltered afterwards.
  RefreshArmature(0);
  QString text = QString::number(FArmature.size()) + u';';
  for (int32_t i = 0; i < FArmature.size(); ++i) {
    ComPtr<IPowerArmature> a = Armatures(i);
    // Type, quantity and purpose in that order: two items give, for example, "2;[5;10;1][6;4;2];".
    // The line id is not part of the text.
    text += QStringLiteral("[%1;%2;%3]").arg(a->ArmatureTypeID()).arg(a->Quantity()).arg(a->ArmaturePurposeID());
  }
  return text + u';';
}

void TPowerInsulationPack::SetArmatureString(const QString& Value) {
  const QList<QStringList> groups = ParseFittingsText(Value, 3, QStringLiteral(";"));
  // All groups are converted and their types loaded before the transaction, so a faulty text costs
  // no stored row.
  QList<ComPtr<IPowerArmature>> items;
  for (const QStringList& f : groups) {
    ComPtr<IPowerArmature> a = AddArmature();
    a->SetArmatureTypeID(FittingsInt(f[0]));
    a->SetQuantity(FittingsInt(f[1]));
    a->SetArmaturePurposeID(FittingsInt(f[2]));
    items << a;
  }
  InFittingsTransaction(QStringLiteral("арматура не записана"), [&] {
    LockFittingsList(FOwnerID);
    // The filter must be 0 here: with a purpose filter, armature of other purposes would stay
    // beside the new rows.
    RefreshArmature(0);
    for (int32_t id : FArmature) DeleteFittingRow(QStringLiteral("Арматура"), QStringLiteral("Код_арматуры"), id, 0);
    // Each Post inserts, as AddArmature gave the items the id -1, and a failure in one undoes the
    // deletes as well.
    for (const ComPtr<IPowerArmature>& a : items) a->Post();
  });
  FArmature.clear();
  FArmatureRows.clear();
}

}  // namespace tavex
