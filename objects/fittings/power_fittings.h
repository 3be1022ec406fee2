#pragma once
// The insulators and line fittings of a network object: rows of "Изолятор"
// and "Арматура" that hang on the owner by its id, each handed out as an
// automation object, and the pack that lists them and carries them as text.

#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include "objects/typelib/interfaces.h"

namespace tavex {

// A text form of insulators or fittings that does not follow its layout.
TAVEX_EXCEPTION(EFittingsTextError, Exception);

// Reads a text form "N;" + N groups "[f1;...;fK]" + Closing, checking all of
// it: the count against the groups, the brackets, the field count.
QList<QStringList> ParseFittingsText(const QString& Text, int Fields, const QString& Closing);
// The text form again from its groups (the inverse of ParseFittingsText).
QString JoinFittingsText(const QList<QStringList>& Groups, const QString& Closing);

// The text forms of the items a network object keeps, as its properties
// carry them ("Изоляторы", "Арматура", "Шины"): the table of the items, the
// layout, and which fields hold a dictionary key in which column. An
// insulator's type (no column here) is kept in the column of its kind,
// field 0.
struct TFittingsTextKey {
  int Field;
  const char* Column;
};
struct TFittingsTextForm {
  const char* Property;
  const char* Table;
  int Fields;
  const char* Closing;
  int KeyCount;
  TFittingsTextKey Keys[5];
};
inline constexpr TFittingsTextForm kFittingsTextForms[] = {
    {"Изоляторы", "Изолятор", 11, ";", 5,
     {{1, nullptr},
      {2, "Код_узла_крепления"},
      {6, "Код_крепления_провода"},
      {7, "Код_типа_демпфера"},
      {9, "Код_защитного_кольца"}}},
    {"Арматура", "Арматура", 3, ";", 2, {{0, "Код_типа_арматуры"}, {2, "Код_назначения_арматуры"}}},
    {"Шины", "Шина", 9, "", 5,
     {{1, "Код_типа_шины"},
      {5, "Код_типа_кабеля"},
      {6, "Код_типа_провода"},
      {7, "Код_материала_шин"},
      {8, "Код_сечения_шин"}}},
};
// The form a property of that name carries; null for another property.
const TFittingsTextForm* FindFittingsTextForm(const QString& Property);
// The column of one key field of a group; empty where the group names none
// (an insulator of no known kind).
QString FittingsTextKeyColumn(const TFittingsTextKey& Key, const QStringList& Group);

// Row helpers the fitting and busbar items share. Values are bound; table
// and column names are the classes' own constants.
int32_t FittingsInt(const QString& Field);  // EFittingsTextError unless an integer
QVariant FittingsIntOrNull(int32_t Value, bool Null);
QString FittingsCatalogueText(const QString& Table, const QString& Key, int32_t ID);
// The columns of an item row and the values a save writes to them.
struct TFittingRow {
  QStringList Columns;
  QList<QVariant> Values;
};
// What a fitting's save tells the user, in the kind's own words: the row
// not written ("арматура не записана"), the row deleted by another user
// (%1 the deleter, when known), the row changed by another user, and the
// row that may have been stored when the answer to its COMMIT was lost.
struct TFittingWords {
  QString NotWritten, Gone, Changed, MayBeStored;
};
// The key and values of a save whose COMMIT answer was lost with the link.
struct TMaybeStoredFitting {
  int32_t ID = 0;
  QList<QVariant> Written;
};
// The row with a key as the item reads it (its Row() after Refresh), in
// the row's order, read under its lock (FittingRowSelect with Lock), so it
// is the row the save then writes over; nothing when there is no such row.
// It reads the row alone: no catalogue entry is needed to compare it.
using TFittingReader = std::function<std::optional<QList<QVariant>>(int32_t ID)>;
// The statement reading the row of Table whose KeyColumn is :ID (the
// callers' constants), with Lock held to the end of the transaction as a
// writer of it holds it; on PostgreSQL with ObjectID > 0 the object's row
// is taken first (key share; a save takes it for update by LockItemObject),
// and no row comes back when it is gone.
QString FittingRowSelect(const QString& Table, const QString& KeyColumn, bool Lock, int32_t ObjectID = 0);

// Writes an item row of object ObjectID under a key-share lock of the
// object (LockItemObject: refused in the user's words, "Объект ... удалён
// другим пользователем: " + NotWritten, when it is gone); the row's key.
// A stored row (ID > 0) is updated under its own lock and never stored
// again when another user deleted it (EItemDeleted, Words.Gone). Items keep
// no version: an update writes only the columns whose value differs from
// Stored (the values as the item last read or wrote them, in the row's
// order; all columns when Stored does not match), and is refused
// (EPowerObjectChanged, Words.Changed) when another user changed one of
// those columns since (Read gives the row as stored), so two users' saves
// of one item keep each one's change of a column of its own and never
// lose one of the same column. A new row (ID < 1) is inserted.
int32_t WriteFittingRow(const QString& Table, const QString& KeyColumn, int32_t ID, int32_t ObjectID,
                        const TFittingWords& Words, const TFittingRow& Row, const QList<QVariant>& Stored,
                        const TFittingReader& Read);
// An item's whole save, in a level of its own: WriteFittingRow, then the
// commit. A COMMIT whose answer was lost is told as "may be stored"
// (Words.MayBeStored) and keeps the key and values written in Pending; the
// next save finds that row when it holds them (a new one: when it is there
// at all, though another user changed it since) and goes on from it, so it
// neither inserts the item twice nor takes its own update for another
// user's. A save that waited in vain for rows another user's transaction
// holds (a lock timeout, a deadlock) is told so in the user's words
// (ERowsLocked, naming the holders). ID and Stored take the key and values
// written; Where heads the log line of a failure.
void PostFittingRow(const QString& Table, const QString& KeyColumn, int32_t& ID, int32_t ObjectID,
                    const TFittingWords& Words, const TFittingRow& Row, QList<QVariant>& Stored,
                    TMaybeStoredFitting& Pending, const TFittingReader& Read, const QString& Where);
// Whether two rows' values are the same, as a save compares them (a NULL
// equals only a NULL).
bool SameFittingRow(const QList<QVariant>& A, const QList<QVariant>& B);
// An object's key as an item row stores it: NULL for none.
QVariant FittingsObjectKey(int32_t ObjectID);
// A whole list of an object's items written again (the list's text): one
// writer of the object's lists at a time, so that two users' lists do not
// add up. Call it inside the writer's level, before reading the list.
void LockFittingsList(int32_t ObjectID);
// True when the row was there and is gone. With ObjectID (> 0) the delete
// raises that object's version first, in its own statement, and notes the
// raise as the program's own; 0 where the writer has taken the object.
bool DeleteFittingRow(const QString& Table, const QString& KeyColumn, int32_t ID, int32_t ObjectID);
// Runs Body in one nested level: all of its writes or none. A lock timeout
// or deadlock is told in the user's words, NotWritten first ("арматура не
// удалена"), as an item's save tells it.
void InFittingsTransaction(const QString& NotWritten, const std::function<void()>& Body);

class TPowerInsulationPack;
class TRowsQuery;

class TPowerArmature : public TAutoObject, public virtual IPowerArmature {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetOwner(const ComPtr<TPowerInsulationPack>& Owner);
  void SetID(int32_t Value) { FID = Value; }

  int32_t Id() override { return FID; }
  ComPtr<IPowerInsulationPack> OwnerPack() override;
  int32_t ArmatureTypeID() override { return FArmatureTypeID; }
  void SetArmatureTypeID(int32_t Value) override;
  ArmatureTypeRecord ArmatureType() override { return FArmatureType; }
  int32_t Quantity() override { return FQuantity; }
  void SetQuantity(int32_t Value) override { FQuantity = Value; }
  void Post() override;
  void Refresh() override;
  int32_t ArmaturePurposeID() override { return FArmaturePurposeID; }
  void SetArmaturePurposeID(int32_t Value) override { FArmaturePurposeID = Value; }
  QString ArmaturePurposeString() override;
  void SetLineID(int32_t Value) override { FLineID = Value; }
  int32_t LineID() override { return FLineID; }

  // The item's generic properties, by index or by exact name below the
  // count; a selector of another kind resolves to -1.
  virtual int32_t Get_PropertyCount();
  virtual TVariant Get_Properties(const TVariant& IndexOrName);
  virtual void Set_Properties(const TVariant& IndexOrName, const TVariant& Value);
  virtual QString Get_PropertyNames(int32_t Index);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FID = 0;
  ComPtr<TPowerInsulationPack> FOwner;
  int32_t FArmatureTypeID = 0;
  ArmatureTypeRecord FArmatureType;
  int32_t FQuantity = 0;
  int32_t FArmaturePurposeID = 0;
  int32_t FLineID = 0;
  // The row's own columns read (locked with Lock), no catalogue entry;
  // false when the row is gone (the id then 0).
  bool ReadRow(bool Lock);
  // The columns of the query's current row.
  void TakeRow(TRowsQuery& Q);
  // The key and the columns From read or wrote last.
  void TakeReadState(const TPowerArmature& From);
  // The row as this item last read or wrote it (WriteFittingRow).
  TFittingRow Row();
  QList<QVariant> FStored;
  TMaybeStoredFitting FMaybeStored;
  friend class TPowerInsulationPack;
};

class TPowerInsulator : public TAutoObject, public virtual IPowerInsulator {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetOwner(const ComPtr<TPowerInsulationPack>& Owner);
  void SetID(int32_t Value) { FID = Value; }

  int32_t Id() override { return FID; }
  ComPtr<IPowerInsulationPack> OwnerPack() override;
  int32_t InsulatorKind() override { return FKind; }
  // A new kind keeps no type of the old kind's catalogue.
  void SetInsulatorKind(int32_t Value) override {
    FKind = Value;
    FInsulatorTypeID = 0;
  }
  int32_t InsulatorTypeID() override { return FInsulatorTypeID; }
  void SetInsulatorTypeID(int32_t Value) override { FInsulatorTypeID = Value; }
  int32_t AttachmentTypeID() override { return FAttachmentTypeID; }
  void SetAttachmentTypeID(int32_t Value) override { FAttachmentTypeID = Value; }
  QString Phase() override { return FPhase; }
  void SetPhase(const QString& Value) override { FPhase = Value; }
  int32_t InsulatorStringCount() override { return FStringCount; }
  void SetInsulatorStringCount(int32_t Value) override { FStringCount = Value; }
  int32_t DiskCount() override { return FDiskCount; }
  void SetDiskCount(int32_t Value) override { FDiskCount = Value; }
  QString InsulatorTypeString() override;
  void Post() override;
  void Refresh() override;
  int32_t WireFasteningID() override { return FWireFasteningID; }
  void SetWireFasteningID(int32_t Value) override { FWireFasteningID = Value; }
  QString WireFasteningString() override;
  int32_t DamperTypeID() override { return FDamperTypeID; }
  void SetDamperTypeID(int32_t Value) override;
  DamperTypeRecord DamperType() override { return FDamperType; }
  int32_t DamperCount() override { return FDamperCount; }
  void SetDamperCount(int32_t Value) override { FDamperCount = Value; }
  int32_t GuardRingTypeID() override { return FGuardRingTypeID; }
  void SetGuardRingTypeID(int32_t Value) override;
  GuardRingTypeRecord GuardRingType() override { return FGuardRingType; }
  bool IsForRope() override { return FIsForRope; }
  void SetIsForRope(bool Value) override { FIsForRope = Value; }
  int32_t Quantity() override { return FQuantity; }
  void SetQuantity(int32_t Value) override { FQuantity = Value; }

  // The item's generic properties, by index or by exact name below the
  // count; a selector of another kind resolves to -1.
  virtual int32_t Get_PropertyCount();
  virtual TVariant Get_Properties(const TVariant& IndexOrName);
  virtual void Set_Properties(const TVariant& IndexOrName, const TVariant& Value);
  virtual QString Get_PropertyNames(int32_t Index);

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  int32_t FID = 0;
  ComPtr<TPowerInsulationPack> FOwner;
  int32_t FKind = 0;
  int32_t FInsulatorTypeID = 0;
  int32_t FAttachmentTypeID = 0;
  QString FPhase;
  int32_t FStringCount = 0;
  int32_t FDiskCount = 0;
  int32_t FWireFasteningID = 0;
  int32_t FDamperTypeID = 0;
  DamperTypeRecord FDamperType;
  int32_t FDamperCount = 0;
  int32_t FGuardRingTypeID = 0;
  GuardRingTypeRecord FGuardRingType;
  bool FIsForRope = false;
  int32_t FQuantity = 0;
  // The row's own columns read (locked with Lock), no catalogue entry;
  // false when the row is gone (the id then 0).
  bool ReadRow(bool Lock);
  // The columns of the query's current row.
  void TakeRow(TRowsQuery& Q);
  // The key and the columns From read or wrote last.
  void TakeReadState(const TPowerInsulator& From);
  // The row as this item last read or wrote it (WriteFittingRow).
  TFittingRow Row();
  QList<QVariant> FStored;
  TMaybeStoredFitting FMaybeStored;
  friend class TPowerInsulationPack;
};

class TPowerInsulationPack : public TAutoObject, public virtual IPowerInsulationPack {
 public:
  const TDispatchTable& DispatchTable() const override;
  void SetInfoSystem(const ComPtr<IPowerInfoSystem>& Value) { FInfoSystem = Value; }
  ComPtr<IPowerInfoSystem> InfoSystem() const { return FInfoSystem; }

  int32_t ArmatureCount() override { return int32_t(FArmature.size()); }
  ComPtr<IPowerArmature> Armatures(int32_t Index) override;
  ComPtr<IPowerArmature> AddArmature() override;
  void DeleteArmature(int32_t Index) override;
  void RefreshArmature(int32_t Value) override;
  int32_t OwnerID() override { return FOwnerID; }
  void SetOwnerID(int32_t Value) override { FOwnerID = Value; }
  ComPtr<IPowerObject> OwnerObject() override;
  int32_t InsulatorCount() override { return int32_t(FInsulators.size()); }
  ComPtr<IPowerInsulator> Insulators(int32_t Index) override;
  ComPtr<IPowerInsulator> AddInsulator() override;
  void DeleteInsulator(int32_t Index) override;
  void RefreshInsulators() override;
  QString InsulatorsString() override;
  void SetInsulatorsString(const QString& Value) override;
  QString ArmatureString() override;
  void SetArmatureString(const QString& Value) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  ComPtr<TPowerInsulationPack> Self();
  friend class TPowerArmature;
  friend class TPowerInsulator;
  // An item of the list was saved: the list's copy of its row is read
  // again when it is handed out next (Saved below).
  void Stored(const TPowerArmature& Item);
  void Stored(const TPowerInsulator& Item);
  // The catalogue entries of the list's items, each read once a refresh.
  ArmatureTypeRecord ArmatureTypeOf(int32_t ID);
  DamperTypeRecord DamperTypeOf(int32_t ID);
  GuardRingTypeRecord GuardRingTypeOf(int32_t ID);

  ComPtr<IPowerInfoSystem> FInfoSystem;
  int32_t FOwnerID = 0;
  QList<int32_t> FArmature;
  QList<int32_t> FInsulators;
  // The rows the list read with its keys (no owner: the pack holds them),
  // each item handed out a copy of its row, so a list is one statement.
  QList<ComPtr<TPowerArmature>> FArmatureRows;
  QList<ComPtr<TPowerInsulator>> FInsulatorRows;
  // The keys of the rows an item's save went through since the list was
  // read. The save wrote only the columns it changed (another user's change
  // of another column stays), and a level around it may be rolled back
  // after: such a row is handed out as the database keeps it, one row read.
  QSet<int32_t> FArmatureSaved, FInsulatorsSaved;
  QHash<int32_t, ArmatureTypeRecord> FArmatureTypes;
  QHash<int32_t, DamperTypeRecord> FDamperTypes;
  QHash<int32_t, GuardRingTypeRecord> FGuardRingTypes;
};

}  // namespace tavex
