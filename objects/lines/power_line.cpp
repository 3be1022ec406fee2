/*
 * Loads and stores a line's row together with its address, sums electrical values, lengths and
 * counts over the parts below it, and turns a line into another kind. Refresh fills the stored
 * fields and RecomputeParams the computed ones, which PostRows does not write. The object's kind
 * determines its voltage class, except for a segment, which takes its owner's, so ChangeLineType
 * moves kind and class together, first in the rows and then in the fields. Supports that name the
 * line as their second line are listed among its children and remembered apart, because they may
 * not be deleted through it.
 */
#include "objects/lines/power_line.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/log/log.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/cable_imax.h"
#include "db/services/database_services.h"
#include "db/transactions/nested_transaction_manager.h"
#include "db/transactions/transaction_level.h"
#include "db/types/voltage_classes.h"
#include "objects/lines/line_rows.h"
#include "objects/model/class_rows.h"
#include "objects/model/object_rows.h"
#include "objects/parties/addresses.h"
#include "objects/rows/rows.h"
#include "platform/data/connection.h"
#include "platform/data/dataset.h"
#include "platform/data/errors.h"

namespace tavex {

namespace {

// The position is the offset used by the switches in Properties and SetProperties. Two names are
// easily confused: offset 11 gives the number of air line pieces counted, offset 23 the number of
// span objects.
const char* const kLinePropertyNames[TPowerLine::kPropertyCount] = {
    "Тип_линии",
    "Проектное_R",
    "Проектное_X",
    "Проектная_длина",
    "R",
    "X",
    "Длина_воздушного_участка",
    "Длина_кабельного_участка",
    "Imax",
    "g",
    "b",
    "Число_пролетов",
    "Число_кабелей",
    "Условия_по_ветру",
    "Условия_по_гололеду",
    "Особые_условия",
    "Длина_пролета_весового",
    "Длина_пролета_ветрового",
    "Длина_пролета_переходного",
    "Адрес",
    "Тип_участка",
    "Идентификатор_отпаечной_опоры",
    "Количество_опор",
    "Количество_пролетов",
    "Идентификатор_диспетчерской_линии",
};

// Below this length (km) a part of a line counts as absent.
constexpr double kNoLength = 0.0001;
// The segment kind of a branch.
constexpr int32_t kBranchSegmentType = 3;


// NULL reads as 0 here and in LineInt. That lets rows without a match in a LEFT JOIN pass through
// the sums and be reported by MissingParameters.
double LineFloat(const TField& Field) { return Field.IsNull() ? 0.0 : Field.AsFloat(); }
int32_t LineInt(const TField& Field) { return Field.IsNull() ? 0 : Field.AsInteger(); }
QString LineText(const TField& Field) { return Field.IsNull() ? QString() : Field.AsString(); }

// The first column of a one-row statement as an integer.
int32_t LineCount(TADOQuery& Query, const QString& Text, const QList<TSQLParameter>& Parameters) {
  // The guard covers this one statement, so callers can use the same query object for several
  // counts in a row. No row and NULL both give 0.
  TQueryGuard close{Query};
  OpenRows(Query, Text, Parameters);
  return Query.IsEmpty() ? 0 : LineInt(Query.Fields(0));
}

// A full address carrying Source's values under the key AddressID: written
// again by the next save.
ComPtr<IAddress> AddressCopy(IAddress& Source, int32_t AddressID) {
  // The key is passed in because Source may already carry the one from the save that was undone. A
  // new address had 0 before the save; if Source now says 57, the copy must still start from 0.
  ComPtr<TAddress> copy = MakeAddress(AddressID);
  copy->SetLocalityID(Source.LocalityID());
  copy->SetStreetID(Source.StreetID());
  copy->SetEstateType(Source.EstateType());
  copy->SetEstate(Source.Estate());
  copy->SetFraction(Source.Fraction());
  copy->SetHousing(Source.Housing());
  copy->SetBuilding(Source.Building());
  copy->SetNote(Source.Note());
  ComPtr<IExtraAddress> from = Source.ExtraAddress(), to = copy->ExtraAddress();
  // Entrance and flat are copied only when both addresses have the extra part.
  if (from && to) {
    to->SetEntrance(from->Entrance());
    to->SetFlat(from->Flat());
  }
  return ComPtr<IAddress>(copy.get());
}

}  // namespace

// The lengths are in km. 2 and 0.5 give plAirMajor, 0.00005 and 0.3 give plCableLine since the air
// part counts as absent, and two equal lengths give plUnknown, as neither part prevails.
PowerLineTypeConstants LineTypeByLengths(double AirLength, double CableLength) {
  if (AirLength < kNoLength && CableLength < kNoLength) return plUnknown;
  if (CableLength < kNoLength) return plAirLine;
  if (AirLength < kNoLength) return plCableLine;
  // Both parts are present from here on, so it is enough to compare them.
  if (AirLength > CableLength) return plAirMajor;
  if (CableLength > AirLength) return plCableMajor;
  return plUnknown;
}

// A Current of 0 means no limit yet, so start from 0 and feed the values one by one: 0, 250, 300
// and 200 leave 200. Zero and negative values are skipped, or a part without a limit would pull
// the result down to 0.
void TakeSmallerLimit(double& Current, double Value) {
  if (Value > 0 && (Current == 0 || Value < Current)) Current = Value;
}

// "name: R0, Imax" for a piece whose type lacks some of its parameters (a
// value of 0 is none either); empty when it has them all.
QString MissingParameters(const QString& Name, double R0, double X0, double Imax) {
  // With R0 = 0.1, X0 = 0 and Imax = 0 the result is the name followed by ": X0, Imax".
  QStringList missing;
  if (R0 <= 0) missing << QStringLiteral("R0");
  if (X0 <= 0) missing << QStringLiteral("X0");
  if (Imax <= 0) missing << QStringLiteral("Imax");
  return missing.isEmpty() ? QString() : Name + QStringLiteral(": ") + missing.join(QStringLiteral(", "));
}

// ---- Interfaces ----

const TDispatchTable& TPowerLine::DispatchTable() const {
  return InterfaceDispatchTable<TPowerLine, IPowerObject, IPowerLine, IProtectedPowerObject>();
}

bool TPowerLine::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerLine::IID) {
    *obj = static_cast<IPowerLine*>(this);
    return true;
  }
  if (iid == IProtectedPowerObject::IID) {
    *obj = static_cast<IProtectedPowerObject*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// ---- Plain members ----

void TPowerLine::SetProjectR(double Value) { StoreChanged(FProjectR, Value, FModified); }
void TPowerLine::SetProjectX(double Value) { StoreChanged(FProjectX, Value, FModified); }
void TPowerLine::SetProjectLength(double Value) { StoreChanged(FProjectLength, Value, FModified); }
void TPowerLine::SetWindConditions(int32_t Value) { StoreChanged(FWindConditions, Value, FModified); }
void TPowerLine::SetIceConditions(int32_t Value) { StoreChanged(FIceConditions, Value, FModified); }
void TPowerLine::SetSpecialConditions(const QString& Value) { StoreChanged(FSpecialConditions, Value, FModified); }
void TPowerLine::SetLengthWeight(double Value) { StoreChanged(FLengthWeight, Value, FModified); }
void TPowerLine::SetLengthWind(double Value) { StoreChanged(FLengthWind, Value, FModified); }
void TPowerLine::SetLengthOverall(double Value) { StoreChanged(FLengthOverall, Value, FModified); }
void TPowerLine::SetDispLineID(int32_t Value) { StoreChanged(FDispLineID, Value, FModified); }

// Marks the object even when the value is the same, as SetSupportBranchID does and the
// StoreChanged setters above do not.
void TPowerLine::SetSegmentTypeID(int32_t Value) {
  FSegmentTypeID = Value;
  FModified = true;
}

void TPowerLine::SetSupportBranchID(int32_t Value) {
  FSupportBranchID = Value;
  FModified = true;
}

// Overhead kinds have a fixed answer. For the others the value comes from the lengths, so it is
// meaningful after RecomputeParams.
PowerLineTypeConstants TPowerLine::LineType() {
  if (IsOverheadLineKind(FObjectTypeID)) return plAirLine;
  return FLineType;
}

double TPowerLine::UnomValue() { return VoltageClassToKV(UnomID()); }

// Works the class out anew on each call and overwrites FUnomID with it, including a value loaded
// by Refresh or given by SetUnomID.
int32_t TPowerLine::UnomID() {
  FUnomID = LineTypeToVoltageClass(FObjectTypeID);
  // A segment has its owner's class.
  if (FUnomID == -1) FUnomID = TPowerObject::UnomID();
  return FUnomID;
}

void TPowerLine::SetUnomID(int32_t Value) {
  // For other kinds the class follows from the kind, and the call is ignored.
  if (FObjectTypeID != potLineSegment) return;
  StoreChanged(FUnomID, Value, FModified);
}

int32_t TPowerLine::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerLine::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

// ---- Address ----

ComPtr<IAddress> TPowerLine::Address() {
  // An address is created on demand just for a line not stored yet. A stored line whose address
  // was not loaded gives null, so callers have to check.
  if (!FAddress && FID <= 0) FAddress = ComPtr<IAddress>(MakeAddress(0).get());
  return FAddress;
}

// For writing: throws where Address() would give null, so an edit is not lost silently. The
// reference stays valid while FAddress holds the object.
IAddress& TPowerLine::RequireAddress() {
  if (!Address()) throw Exception(QStringLiteral("Адрес объекта не загружен: обновите объект из базы данных"));
  return *FAddress;
}

bool TPowerLine::Modified() {
  if (TPowerObject::Modified()) return true;
  // The address is saved along with the line, so an edit inside it counts even when no field of
  // the line changed.
  return FAddress && FAddress->Modified();
}

// ---- Storing and loading ----

void TPowerLine::Post() {
  // What the address was before: a save rolled back after the address row
  // was written leaves it believing it is stored.
  const ComPtr<IAddress> address = FAddress;
  // Key and mark are noted before the save, because posting the address can change both.
  const int32_t addressID = address ? address->AddressID() : 0;
  const bool addressModified = address && address->Modified();
  try {
    RunSave();
  } catch (...) {
    FAddress = address;
    // Modified before and not now means the address took itself for stored. If the save failed
    // earlier, the address still has its mark and is kept as it is.
    if (address && addressModified && !address->Modified()) {
      try {
        // The copy replaces the address in the line; a pointer to the old one obtained earlier no
        // longer refers to the line's address.
        FAddress = AddressCopy(*address, addressID);
      } catch (const std::exception& e) {
        // Logged and not thrown, so that a failure to rebuild the address does not hide the error
        // that broke the save.
        LogMessage(QStringLiteral("Адрес линии не восстановлен после отката: ") + QString::fromUtf8(e.what()), lpMain);
      }
    }
    // Passes on the exception of the save itself, the inner handler having finished.
    throw;
  }
}

void TPowerLine::PostRows(bool IsNew) {
  const int32_t unom = UnomID();
  TPowerObject::PostRows(IsNew);
  TClassRow row(QStringLiteral("Линия"), QStringLiteral("Код_линии"), FID);
  row.FK(QStringLiteral("Код_линии"), FID)
      .FK(QStringLiteral("Код_класса_напряжения"), unom)
      .Float(QStringLiteral("Проектное_R"), FProjectR)
      .Float(QStringLiteral("Проектное_X"), FProjectX)
      .Float(QStringLiteral("Проектная_длина"), FProjectLength)
      .Int(QStringLiteral("Условия_по_ветру"), FWindConditions)
      .Int(QStringLiteral("Условия_по_гололеду"), FIceConditions)
      .Str(QStringLiteral("Особые_условия"), FSpecialConditions)
      .Float(QStringLiteral("Длина_пролета_весового"), FLengthWeight)
      .Float(QStringLiteral("Длина_пролета_ветрового"), FLengthWind)
      .Float(QStringLiteral("Длина_пролета_габаритного"), FLengthOverall)
      .FK(QStringLiteral("Код_типа_участка"), FSegmentTypeID)
      .FK(QStringLiteral("Номер_отпаечной_опоры"), FSupportBranchID)
      .FK(QStringLiteral("Номер_диспетчерской_линии"), FDispLineID);
  if (FAddress) {
    // Posted before its key is read: a new address has no key to put into the line's row until
    // then.
    FAddress->Post();
    row.FK(QStringLiteral("AddressID"), FAddress->AddressID());
  } else {
    // The line is still saved. AddressID is left out of the row and the log is the one sign of it.
    LogMessage(QStringLiteral("TPowerLine.Post - ошибка добавления/модификации Адресной записи - адресный объект не "
                              "инициализирован"),
               lpMain);
  }
  row.Post();
}

void TPowerLine::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  int32_t addressID = 0;
  {
    TLineRowReader row(QStringLiteral("Линия"), QStringLiteral("Код_линии"), FID);
    if (!row.Found()) {
      // Without the row the fields are not loaded and the modified mark is not cleared.
      MarkClassRowAbsent();
      return;
    }
    FUnomID = row.Int("Код_класса_напряжения");
    FProjectR = row.Float("Проектное_R");
    FProjectX = row.Float("Проектное_X");
    FProjectLength = row.Float("Проектная_длина");
    FWindConditions = row.Int("Условия_по_ветру");
    FIceConditions = row.Int("Условия_по_гололеду");
    FSpecialConditions = row.Str("Особые_условия");
    FLengthWeight = row.Float("Длина_пролета_весового");
    FLengthWind = row.Float("Длина_пролета_ветрового");
    FLengthOverall = row.Float("Длина_пролета_габаритного");
    FSegmentTypeID = row.Int("Код_типа_участка");
    FSupportBranchID = row.Int("Номер_отпаечной_опоры");
    FDispLineID = row.Int("Номер_диспетчерской_линии");
    addressID = row.Int("AddressID");
  }
  // An address already held under the same key stays, with its edits.
  if (!FAddress || FAddress->AddressID() != addressID) FAddress = ComPtr<IAddress>(MakeAddress(addressID).get());
  // Clears the line's own mark. Modified() can still answer true when the address kept above has
  // unsaved edits.
  FModified = false;
}

// ---- Integral parameters ----

struct TPowerLine::TComputed {
  // Running totals of one RecomputeParams call. Zero is the right start for sums and counts, and
  // for the limits it means none found yet.
  double R = 0, X = 0, g = 0, b = 0, Imax = 0, ImaxW = 0, AirLength = 0, CableLength = 0;
  int32_t AirLinePieceCount = 0, CableCount = 0, SpanCount = 0, SupportCount = 0, BranchesCount = 0;
  QStringList Branches;
  QStringList Missing;
};

// Adds up the air line pieces, then the cable segments, then counts spans, supports and branches,
// all into a local TComputed. The fields are assigned after the last statement, so an exception on
// the way leaves the former values complete. A line without a key has no parts to read and is left
// alone.
void TPowerLine::RecomputeParams() {
  if (FID < 1) return;
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString cr = QStringLiteral("\r");
  const QList<TSQLParameter> id{{QStringLiteral("ID"), FID}};
  // The branch statements name the line in two places, under two parameter names.
  const QList<TSQLParameter> idTwice{{QStringLiteral("ID"), FID}, {QStringLiteral("ID2"), FID}};
  TRowsQuery q;
  TComputed c;

  // Air line pieces not hung on a support, with their wire parameters per km.
  {
    TQueryGuard close{q};
    // The wire parameters are joined with LEFT JOIN: a piece without them still adds its length
    // and is listed as missing them. The wire type uses INNER JOIN, so a piece without a type row
    // does not appear at all.
    OpenRows(
        q,
        QStringLiteral("SELECT") + cr + QStringLiteral("СпрПарам.Количество_проводов, ") + p +
            QStringLiteral("GetAirLinePieceLength(д.id) as Длина, СпрПарам.R0, СпрПарам.X0, СпрПарам.g0, СпрПарам.b0, "
                           "СпрПарам.Imax, СпрПарам.ImaxW, ОбъектОтрезок.Наименование") +
            cr + QStringLiteral("FROM ") + p + QStringLiteral("Дерево_объекта(:ID, 5) д") + cr +
            QStringLiteral("INNER JOIN Отрезок_ВЛЭП ON д.id=Отрезок_ВЛЭП.Код_отрезка") + cr +
            QStringLiteral("INNER JOIN Справочник_проводов СпрТипов ON СпрТипов.Код_типа_провода = "
                           "Отрезок_ВЛЭП.Код_типа_провода") +
            cr + QStringLiteral("INNER JOIN Объект ОбъектОтрезок ON ОбъектОтрезок.Код_объекта = д.ID") + cr +
            QStringLiteral("INNER JOIN Объект ОбъектВладелец ON ОбъектВладелец.Код_объекта = "
                           "ОбъектОтрезок.Код_объекта_владельца") +
            cr +
            QStringLiteral("LEFT  JOIN Спр_парам_проводов СпрПарам ON СпрПарам.Код_параметра_провода = "
                           "Отрезок_ВЛЭП.Код_параметра_провода") +
            cr + QStringLiteral("WHERE д.ObjType = %1 AND ОбъектВладелец.Код_типа_объекта <> %2")
                     .arg(ObjectKindNumber(potAirLinePiece))
                     .arg(ObjectKindNumber(potSupport)),
        id);
    for (q.First(); !q.Eof(); q.Next()) {
      // Metres to kilometres, since the parameters are per km: 250 m of wire with R0 = 0.4 adds
      // 0.4 * 0.25 = 0.1 to R.
      const double km = LineFloat(q.Fields(1)) / 1000;
      c.R += LineFloat(q.Fields(2)) * km;
      c.X += LineFloat(q.Fields(3)) * km;
      c.g += LineFloat(q.Fields(4)) * km;
      c.b += LineFloat(q.Fields(5)) * km;
      c.AirLength += km;
      // Taken as stored, without the rounding to whole amperes that TPowerCable applies.
      TakeSmallerLimit(c.Imax, LineFloat(q.Fields(6)));
      TakeSmallerLimit(c.ImaxW, LineFloat(q.Fields(7)));
      if (const QString m = MissingParameters(LineText(q.Fields(8)), LineFloat(q.Fields(2)), LineFloat(q.Fields(3)),
                                              LineFloat(q.Fields(6)));
          !m.isEmpty())
        c.Missing << m;
      ++c.AirLinePieceCount;
    }
  }

  // Cable segments not hung on a support; parallel cables share R and X and
  // add up g and b. Their currents come from the catalogue for the line's
  // class (a segment's is its owner's).
  {
    std::unique_ptr<TCableImaxCalculator> imaxes;
    int32_t unom = 0;
    TQueryGuard close{q};
    // A segment whose cable type has no catalogue row is dropped by the INNER JOIN, while one
    // without laying conditions is kept by the LEFT JOIN and passes an empty description to the
    // calculator.
    OpenRows(
        q,
        QStringLiteral("SELECT Отрезок_кабеля.Длина as Длина, спр.R0 as R0, спр.X0 as X0, спр.g0 as g0, спр.b0 as b0, "
                       "Отрезок_кабеля.Imax as kImax, спр.Сечение as Сечение, спр.Материал as Материал, спр.Imax as "
                       "sImax, с_у_п.Описание as УсловияПрокладки, Отрезок_кабеля.ImaxW as kImaxW, спр.ImaxW as "
                       "sImaxW, Отрезок_кабеля.Количество_параллельных as Количество_параллельных, "
                       "ОбъектКабель.Наименование as Наименование FROM ") +
            p + QStringLiteral("Дерево_объекта(:ID, 5) д ") + cr +
            QStringLiteral("INNER JOIN Отрезок_кабеля ON д.id=Код_отрезка_кабеля ") + cr +
            QStringLiteral("INNER JOIN Справочник_кабелей спр ON Отрезок_кабеля.Код_типа_кабеля=спр.Код_типа_кабеля ") +
            cr +
            QStringLiteral("LEFT JOIN Спр_условий_прокладки с_у_п ON "
                           "Отрезок_кабеля.Код_условий_прокладки=с_у_п.Код_условий_прокладки ") +
            cr + QStringLiteral("INNER JOIN Объект ОбъектКабель ON ОбъектКабель.Код_объекта = д.ID") + cr +
            QStringLiteral("INNER JOIN Объект ОбъектВладелец ON ОбъектВладелец.Код_объекта = "
                           "ОбъектКабель.Код_объекта_владельца") +
            cr + QStringLiteral("WHERE д.ObjType = %1 AND ОбъектВладелец.Код_типа_объекта <>%2")
                     .arg(ObjectKindNumber(potCableSegment))
                     .arg(ObjectKindNumber(potSupport)),
        id);
    if (!q.IsEmpty()) {
      // Made once for all segments, and not at all for a line without cables. The class is also
      // asked for just here, as for a segment it comes from the owner.
      imaxes = std::make_unique<TCableImaxCalculator>();
      unom = UnomID();
    }
    for (q.First(); !q.Eof(); q.Next()) {
      const int32_t parallel = LineInt(q.Fields(12));
      // At least 1, which keeps a NULL or 0 count from dividing by zero. Note that the calculator
      // below gets the raw count, not this one.
      const double n = parallel < 1 ? 1 : parallel;
      const double km = LineFloat(q.Fields(0)) / 1000;
      // For 500 m with R0 = 0.2 and two parallel cables this adds 0.2 * 0.5 / 2 = 0.05. With g0 =
      // 3 the conductance below grows by 3 * 0.5 * 2 = 3.
      c.R += LineFloat(q.Fields(1)) * km / n;
      c.X += LineFloat(q.Fields(2)) * km / n;
      c.g += LineFloat(q.Fields(3)) * km * n;
      c.b += LineFloat(q.Fields(4)) * km * n;
      // The length of the route: parallel cables do not multiply it.
      c.CableLength += km;
      // The limits stored with the segment are not used here, although TPowerCable works from
      // them. A line and a cable in it can therefore show different currents.
      const TCableImax limits =
          imaxes->Get(unom, parallel, LineText(q.Fields(9)), LineText(q.Fields(7)), LineFloat(q.Fields(6)));
      TakeSmallerLimit(c.Imax, limits.Imax);
      TakeSmallerLimit(c.ImaxW, limits.ImaxW);
      // The current is the current catalogue's for the cable as laid: none
      // there is named with the resistances its type lacks.
      if (const QString m = MissingParameters(LineText(q.Fields(13)), LineFloat(q.Fields(1)), LineFloat(q.Fields(2)),
                                              limits.Imax);
          !m.isEmpty())
        c.Missing << m;
      ++c.CableCount;
    }
  }

  const QString tree5 = QStringLiteral("FROM ") + p + QStringLiteral("Дерево_объекта(:ID, 5)") + cr;
  // The kind is left open as %1 and filled in for each of the two counts below.
  const QString count5 = QStringLiteral("SELECT COUNT(*)") + cr + tree5 + QStringLiteral("WHERE ObjType = %1");
  c.SpanCount = LineCount(q, count5.arg(ObjectKindNumber(potAirSpan)), id);
  c.SupportCount = LineCount(q, count5.arg(ObjectKindNumber(potSupport)), id);

  // Branch segments (kind 3) below the line and the supports they leave from.
  const QString tree2 = QStringLiteral("FROM ") + p + QStringLiteral("Дерево_объекта(:ID, 2)") + cr +
                        QStringLiteral("LEFT JOIN Линия ON id = Линия.Код_линии") + cr;
  // The line's own id is excluded, or a line that is itself a branch segment could be counted
  // among its own branches.
  const QString branches = QStringLiteral("WHERE ObjType = %1").arg(ObjectKindNumber(potLineSegment)) + cr +
                           QStringLiteral("AND id <> :ID2") + cr +
                           QStringLiteral("AND Код_типа_участка = %1").arg(kBranchSegmentType);
  {
    // Gives the names of the supports, in the order of the branch segments' ids. Branches without
    // a support number are left out here.
    TQueryGuard close{q};
    OpenRows(q,
                    QStringLiteral("SELECT Наименование") + cr + tree2 +
                        QStringLiteral("LEFT JOIN Опора ON Линия.Номер_отпаечной_опоры = Опора.Код_опоры") + cr +
                        QStringLiteral("LEFT JOIN Объект ON Опора.Код_опоры = Объект.Код_объекта") + cr + branches +
                        cr + QStringLiteral("AND Номер_отпаечной_опоры IS NOT NULL") + cr + QStringLiteral("ORDER BY id"),
                    idTwice);
    for (q.First(); !q.Eof(); q.Next()) c.Branches << LineText(q.Fields(0));
  }
  // Counts the branches with and without a support number, so the result can exceed the number of
  // names collected above.
  c.BranchesCount = LineCount(q, QStringLiteral("SELECT COUNT(*)") + cr + tree2 + branches, idTwice);

  // Nothing below runs a statement, so the fields change together.
  FR = c.R;
  FX = c.X;
  Fg = c.g;
  Fb = c.b;
  FImax = c.Imax;
  FImaxW = c.ImaxW;
  FAirLinePieceCount = c.AirLinePieceCount;
  FCableCount = c.CableCount;
  FLengthAirLine = c.AirLength;
  FLengthCable = c.CableLength;
  // Derived from the same two sums, so kind and lengths match.
  FLineType = LineTypeByLengths(c.AirLength, c.CableLength);
  FSupportBranches = c.Branches.join(u';');
  FPiecesWithoutParameters = c.Missing;
  FBranchesCount = c.BranchesCount;
  FSpanCount = c.SpanCount;
  FSupportCount = c.SupportCount;
}

// ---- Kind changes ----

bool TPowerLine::ChangeLineType(PowerObjectTypesConstants ObjectType, bool ProcessChildren) {
  // The same kind again, or a kind that is not a line, changes nothing.
  if (ObjectType == FObjectTypeID || !IsLineObjectType(ObjectType)) return false;
  const int32_t newClass = LineTypeToVoltageClass(ObjectType);
  if (FID <= 0) {
    // Nothing stored yet: the next save writes the new kind.
    FUnomID = newClass;
    FObjectTypeID = ObjectType;
    // False although kind and class have changed in memory: true is kept for a change written to
    // the database.
    return false;
  }
  // A change rolled back leaves the version the line had.
  const int32_t version = FLastChange;
  try {
    // Still needs the old kind in FObjectTypeID to pick the rows, so the field may not be changed
    // before this call.
    RunLineTypeChange(ObjectType, newClass, ProcessChildren);
  } catch (const std::exception& e) {
    FLastChange = version;
    // The exception ends here: callers see false, and the reason is found in the log alone.
    LogMessage(QStringLiteral("TPowerLine.ChangeLineType - ошибка смены типа линии %1: %2")
                   .arg(FID)
                   .arg(QString::fromUtf8(e.what())),
               lpMain);
    if (DBWorkModule && DBWorkModule->NestedTransactionManager()) {
      // The connection's own error texts are added when there is a transaction manager to ask.
      const QString errors = DBWorkModule->NestedTransactionManager()->ADOConnectionErrors();
      if (!errors.isEmpty()) LogMessage(errors, lpMain);
    }
    return false;
  }
  // Reached after the commit, so a failed change leaves the object's kind and class as they were.
  FUnomID = newClass;
  FObjectTypeID = ObjectType;
  return true;
}

// Runs in one transaction level: locks, audit rows, the class in the line rows, then the kind in
// the object rows. It changes no kind or class field of the object; ChangeLineType does that after
// it returns.
void TPowerLine::RunLineTypeChange(PowerObjectTypesConstants ObjectType, int32_t NewClass, bool ProcessChildren) {
  TDBWorkModule& module = ObjectsModule();
  const QString p = SQLDialect()->SQLFuncSchema;
  const QString cr = QStringLiteral("\r");
  TADOQuery q;
  q.SetConnection(module.ADOConnection());
  TTransactionLevel level(ObjectsTransactions());
  {
    // The line's row and version first; every line whose rows change gets
    // its version raised by the server, and an audit row for the history.
    LockOwnVersion();
    if (ProcessChildren) {
      // Takes lines of the old kind and segments, down to depth 100. Lines of other kinds below
      // keep their class.
      const QString lines = QStringLiteral("SELECT Код_линии AS id FROM Линия, ") + p +
                            QStringLiteral("Ограниченное_дерево_объекта(:ID,:Types,100) t WHERE t.ID = Код_линии");
      const QList<TSQLParameter> which{
          {QStringLiteral("ID"), FID},
          {QStringLiteral("Types"),
           QStringLiteral("%1,%2").arg(ObjectKindNumber(FObjectTypeID)).arg(ObjectKindNumber(potLineSegment))}};
      // The lines below, taken in the order of every writer of many objects
      // before their rows change.
      LockObjectRowsOf(lines, which);
      // Written before the updates, with the same selection that was just locked.
      WriteAuditRows(QStringLiteral("Объект"), lines, which);
    } else {
      WriteAuditRow(QStringLiteral("Объект"), FID);
    }
    // The line's rows and, with its children, those of the lines and
    // segments of its kind below it that the restricted tree yields.
    QString text = QStringLiteral("update Линия set Код_класса_напряжения = :Class") + cr;
    QList<TSQLParameter> params{{QStringLiteral("Class"), NewClass}, {QStringLiteral("ID"), FID}};
    if (ProcessChildren) {
      text += QStringLiteral("from ") + p + QStringLiteral("Ограниченное_дерево_объекта(:ID,:Types,100)") + cr +
              QStringLiteral("where ID = Код_линии");
      const QString types =
          QStringLiteral("%1,%2").arg(ObjectKindNumber(FObjectTypeID)).arg(ObjectKindNumber(potLineSegment));
      // Added in this branch only, because the statement without children has no :Types
      // placeholder.
      params << TSQLParameter{QStringLiteral("Types"), types};
    } else {
      text += QStringLiteral("where Код_линии = :ID");
    }
    SetStatement(q, TSQLStatement{text, params});
    // The class has to be written before the kinds change: the restricted tree selects by the old
    // kind and would no longer find the lines once they had the new one.
    q.ExecSQL();

    text = QStringLiteral("update Objects set Код_типа_объекта = :Type") + cr;
    params = {{QStringLiteral("Type"), ObjectKindNumber(ObjectType)}, {QStringLiteral("ID"), FID}};
    if (ProcessChildren) {
      text += QStringLiteral("from ") + p + QStringLiteral("Ограниченное_дерево_объекта(:ID,:Types,100)") + cr +
              QStringLiteral("where ID = Код_объекта");
      // The old kind alone, without the segments: a segment gets the new class above but remains a
      // segment.
      params << TSQLParameter{QStringLiteral("Types"), QString::number(ObjectKindNumber(FObjectTypeID))};
    } else {
      text += QStringLiteral("where Код_объекта = :ID");
    }
    ExecRows(q, text, params);
  }
  // Reached when all steps have succeeded; an exception leaves the level uncommitted.
  level.Commit();
}

// ---- Children ----

namespace {

// Supports bound to the line as their second line, but not owned by it
// (those are its children already).
const QString kOtherSupportsCondition = QStringLiteral(
    "Код_линии_2=:ID AND Код_опоры NOT IN (SELECT Код_объекта FROM Объект WHERE Код_объекта_владельца=:Owner)");

}  // namespace

// The base counts owned children. Supports bound as a second line are added when all kinds or
// supports are asked for, under the same condition RefreshChildren uses, so that count and list
// agree.
int32_t TPowerLine::ChildrenCount(PowerObjectTypesConstants ChildTypeID) {
  int32_t count = TPowerObject::ChildrenCount(ChildTypeID);
  if (ChildTypeID == potUnknown || ChildTypeID == potSupport) {
    TRowsQuery q;
    count += LineCount(q,
                     QStringLiteral("SELECT Count(Код_опоры) AS Field1 FROM Опора WHERE ") + kOtherSupportsCondition,
                     {{QStringLiteral("ID"), FID}, {QStringLiteral("Owner"), FID}});
  }
  return count;
}

void TPowerLine::RefreshChildren() {
  // Emptied before the base reloads, so ids from an earlier load cannot remain if that reload
  // fails.
  FOtherSupports.clear();
  TPowerObject::RefreshChildren();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Код_опоры FROM Опора WHERE ") + kOtherSupportsCondition +
                         QStringLiteral(" ORDER BY Код_опоры"),
                  {{QStringLiteral("ID"), FID}, {QStringLiteral("Owner"), FID}});
  for (q.First(); !q.Eof(); q.Next()) {
    const int32_t support = q.Fields(0).AsInteger();
    // The list and its types are read by the same index, so both must grow together. The third
    // list lets DeleteChild recognise these supports.
    FChildrenList << support;
    FChildrenTypes << potSupport;
    FOtherSupports << support;
  }
}

ComPtr<IPowerObject> TPowerLine::AddChild(PowerObjectTypesConstants ChildTypeID) {
  ComPtr<IPowerObject> child = TPowerObject::AddChild(ChildTypeID);
  // A new segment is given the line's class at once, because SupportChildren on a segment reads
  // FUnomID directly.
  if (child && ChildTypeID == potLineSegment)
    if (ComPtr<IPowerLine> segment = child.As<IPowerLine>()) segment->SetUnomID(UnomID());
  return child;
}

void TPowerLine::DeleteChild(int32_t ObjectID, bool SilentMode) {
  // A support bound as a second line belongs to another line.
  if (FOtherSupports.contains(ObjectID)) return;
  TPowerObject::DeleteChild(ObjectID, SilentMode);
}

// What a line's type may hold is the schema's (the type settings); the
// line's class only narrows it for cables and ropes.
bool TPowerLine::SupportChildren(PowerObjectTypesConstants AObjectTypeID) {
  // A refusal by the base is final; the voltage below can only narrow the answer.
  if (!TPowerObject::SupportChildren(AObjectTypeID)) return false;
  // A line's class is its type's; a segment's is the one it was given.
  // Compared by voltage, not by class code: the codes are not in voltage order.
  const double kv = VoltageClassToKV(IsLineObjectType(FObjectTypeID) ? LineTypeToVoltageClass(FObjectTypeID) : FUnomID);
  // At 10 kV cables are allowed and ropes are not, at 35 kV both are, and at 110 kV ropes alone. A
  // voltage of 0 or less means an unknown class, which allows ropes but no cables.
  switch (AObjectTypeID) {
    // Cables below 110 kV; ropes from 35 kV up, or while the class is unknown.
    case potCableMuff:
    case potCableSegment: return kv > 0 && kv < 110;
    case potRopeSegment: return kv <= 0 || kv >= 35;
    default: return true;
  }
}

// ---- Generic properties ----

int32_t TPowerLine::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerLine::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kLinePropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerLine::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(int32_t(FLineType));
    case 1: return TVariant(FProjectR);
    case 2: return TVariant(FProjectX);
    case 3: return TVariant(FProjectLength);
    case 4: return TVariant(FR);
    case 5: return TVariant(FX);
    case 6: return TVariant(FLengthAirLine);
    case 7: return TVariant(FLengthCable);
    case 8: return TVariant(FImax);
    case 9: return TVariant(Fg);
    case 10: return TVariant(Fb);
    case 11: return TVariant(FAirLinePieceCount);
    case 12: return TVariant(FCableCount);
    case 13: return TVariant(FWindConditions);
    case 14: return TVariant(FIceConditions);
    case 15: return TVariant(FSpecialConditions);
    case 16: return TVariant(FLengthWeight);
    case 17: return TVariant(FLengthWind);
    case 18: return TVariant(FLengthOverall);
    case 19: {
      ComPtr<IAddress> address = Address();
      // Reading a line whose address is not loaded gives an empty string, whereas writing it
      // throws.
      return TVariant(address ? address->AsString() : QString());
    }
    case 20: return TVariant(FSegmentTypeID);
    case 21: return TVariant(FSupportBranchID);
    case 22: return TVariant(FSupportCount);
    case 23: return TVariant(FSpanCount);
    case 24: return TVariant(FDispLineID);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

// Assigns the fields directly instead of calling the setters, so the object is marked even when
// the value is the same.
void TPowerLine::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 1: FProjectR = PropertyFloat(Value); break;
    case 2: FProjectX = PropertyFloat(Value); break;
    case 3: FProjectLength = PropertyFloat(Value); break;
    case 13: FWindConditions = PropertyInt(Value); break;
    case 14: FIceConditions = PropertyInt(Value); break;
    case 15: FSpecialConditions = Value.ToString(); break;
    case 16: FLengthWeight = PropertyFloat(Value); break;
    case 17: FLengthWind = PropertyFloat(Value); break;
    case 18: FLengthOverall = PropertyFloat(Value); break;
    // Throws before the mark below is set when the address of a stored line is not loaded.
    case 19: RequireAddress().SetAsString(Value.ToString()); break;
    case 20: FSegmentTypeID = PropertyInt(Value); break;
    case 21: FSupportBranchID = PropertyInt(Value); break;
    // This count and the next can be set, but in memory only: PostRows does not store them and
    // RecomputeParams replaces them.
    case 22: FSupportCount = PropertyInt(Value); break;
    case 23: FSpanCount = PropertyInt(Value); break;
    case 24: FDispLineID = PropertyInt(Value); break;
    // Computed values: the write is dropped without an error, and the object is still marked.
    case 0: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12:
      break;
    // Breaks instead of returning, so a write to a common property marks the line too, unlike in
    // TPowerCableSegment.
    default: TPowerObject::SetProperties(TVariant(index), Value); break;
  }
  FModified = true;
}

}  // namespace tavex
