/*
 * Keeps a stretch of overhead line in step with its row in Отрезок_ВЛЭП and with the catalogue
 * records its wire ids point to. The ids are what is stored; the records are copies looked up from
 * them, at once by the typed id setters and again on save or load. FPhases decides which parameter
 * columns a save writes: the shared set when it is 0, the four separate sets otherwise. A load
 * takes the length from the spans below the piece when their total is positive. Typed accessors
 * and indexed properties work on the same fields and raise the same FModified flag, which a
 * completed load clears.
 */
#include "objects/lines/power_air_line_piece.h"

#include "core/text/lists.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "objects/lines/line_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"

namespace tavex {

namespace {

// The position of a name is its case number in Properties and SetProperties, so a new name needs a
// case in both and a larger kPropertyCount. A surplus name does not compile, but a missing one
// leaves a null entry at the end.
const char* const kPiecePropertyNames[TPowerAirLinePiece::kPropertyCount] = {
    "Код_марки_провода",
    "Описание",
    "Марка",
    "Длина",
    "Материал",
    "Сечение",
    "R0",
    "X0",
    "g0",
    "b0",
    "Imax",
    "Код_параметра_провода",
    "Количество_поводов",
    "Код_Unom_исп",
    "Фазы",
    "Количество_проводов_A",
    "Количество_проводов_B",
    "Количество_проводов_C",
    "Количество_проводов_N",
    "Код_параметра_провода_A",
    "Код_параметра_провода_B",
    "Код_параметра_провода_C",
    "Код_параметра_провода_N",
};

// The records follow their ids: an id without a catalogue row gives an
// empty record, never the one of the id before.
WireTypeRecord WireTypeFor(int32_t ID) {
  WireTypeRecord r;
  // Ids of 0 and below mean that nothing is chosen: no lookup is made and the default record is
  // returned.
  if (ID > 0) LoadWireTypeRecord(ID, r);
  return r;
}
WireParamRecord WireParamFor(int32_t ID) {
  WireParamRecord r;
  if (ID > 0) LoadWireParamRecord(ID, r);
  return r;
}

}  // namespace

const TDispatchTable& TPowerAirLinePiece::DispatchTable() const {
  return InterfaceDispatchTable<TPowerAirLinePiece, IPowerObject, IPowerAirLinePiece>();
}

bool TPowerAirLinePiece::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters: with several bases the interface part can lie at another address than the
  // object, and a void pointer cannot be adjusted later.
  if (iid == IPowerAirLinePiece::IID) {
    *obj = static_cast<IPowerAirLinePiece*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

void TPowerAirLinePiece::SetWireTypeID(int32_t Value) {
  // Without this exit, assigning the type the piece already has would drop its parameter set below
  // and mark it modified.
  if (Value == FWireTypeID) return;
  FWireTypeID = Value;
  FWireType = WireTypeFor(Value);
  FWireParamID = 0;
  FModified = true;
}

// A length set here lasts only until the next load if the piece has spans: with spans totalling
// 200, a saved 150 comes back from Refresh as 200.
void TPowerAirLinePiece::SetLength(double Value) { StoreChanged(FLength, Value, FModified); }

// The shared set goes through the same helper as the sets of the phases.
void TPowerAirLinePiece::SetWireParamID(int32_t Value) { SetPhaseParamID(FWireParamID, FWireParam, Value); }

// Going from 0 to another value, or back, changes which parameter columns the next save writes;
// the ids themselves are not touched here.
void TPowerAirLinePiece::SetPhases(uint32_t Value) { StoreChanged(FPhases, Value, FModified); }

void TPowerAirLinePiece::SetWireParamAID(int32_t Value) { SetPhaseParamID(FWireParamAID, FWireParamA, Value); }
void TPowerAirLinePiece::SetWireParamBID(int32_t Value) { SetPhaseParamID(FWireParamBID, FWireParamB, Value); }
void TPowerAirLinePiece::SetWireParamCID(int32_t Value) { SetPhaseParamID(FWireParamCID, FWireParamC, Value); }
void TPowerAirLinePiece::SetWireParamNID(int32_t Value) { SetPhaseParamID(FWireParamNID, FWireParamN, Value); }

// Works on whichever id and record pair the caller passes. The comparison is with the id alone:
// after a new wire type has cleared the shared id to 0, choosing set 5 loads its record, while
// choosing 0 changes nothing and the old record goes on answering until the save.
void TPowerAirLinePiece::SetPhaseParamID(int32_t& ID, WireParamRecord& Record, int32_t Value) {
  if (Value == ID) return;
  // A failed load leaves the new id stored and the record as it was.
  ID = Value;
  Record = WireParamFor(Value);
  FModified = true;
}

int32_t TPowerAirLinePiece::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerAirLinePiece::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

void TPowerAirLinePiece::PostRows(bool IsNew) {
  // The base part runs first, so the row built below is keyed by the FID that stands after it.
  TPowerObject::PostRows(IsNew);
  TObjModifyQuery row(QStringLiteral("Отрезок_ВЛЭП"), QStringLiteral("Код_отрезка"), FID);
  row.AddFKAttribute(QStringLiteral("Код_отрезка"), FID);
  row.AddFKAttribute(QStringLiteral("Код_типа_провода"), FWireTypeID);
  row.AddFloatAttribute(QStringLiteral("Длина"), FLength);
  row.AddIntAttribute(QStringLiteral("Фазы"), int32_t(FPhases));
  // Only one side is written. The columns of the other side are left out of the statement, yet
  // Refresh reads both, so an id seen after a load need not be the one in use: FPhases tells which
  // is.
  if (FPhases != 0) {
    row.AddFKAttribute(QStringLiteral("Код_параметра_провода_A"), FWireParamAID);
    row.AddFKAttribute(QStringLiteral("Код_параметра_провода_B"), FWireParamBID);
    row.AddFKAttribute(QStringLiteral("Код_параметра_провода_C"), FWireParamCID);
    row.AddFKAttribute(QStringLiteral("Код_параметра_провода_N"), FWireParamNID);
  } else {
    // Always written without phases: a set cleared by a new wire type is
    // stored as NULL, so the line never sums the old wire's parameters.
    row.AddFKAttribute(QStringLiteral("Код_параметра_провода"), FWireParamID);
  }
  row.Exec(IsNew, true);
  // Catches up with ids that SetProperties stored without a lookup, and empties the shared record
  // when a new wire type has cleared its id. The phase records need no reload, as their ids change
  // together with them.
  FWireType = WireTypeFor(FWireTypeID);
  FWireParam = WireParamFor(FWireParamID);
}

void TPowerAirLinePiece::Refresh() {
  TPowerObject::Refresh();
  // An object without a stored id has no row to read and keeps its fields.
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Отрезок_ВЛЭП"), QStringLiteral("Код_отрезка"), FID);
    if (!row.Found()) {
      MarkClassRowAbsent();
      return;
    }
    FWireTypeID = row.Int("Код_типа_провода");
    FLength = row.Float("Длина");
    FWireParamID = row.Int("Код_параметра_провода");
    FPhases = uint32_t(row.Int("Фазы"));
    FWireParamAID = row.Int("Код_параметра_провода_A");
    FWireParamBID = row.Int("Код_параметра_провода_B");
    FWireParamCID = row.Int("Код_параметра_провода_C");
    FWireParamNID = row.Int("Код_параметра_провода_N");
  }
  // Each record is replaced, even for id 0, so nothing from a previously loaded row lingers.
  FWireType = WireTypeFor(FWireTypeID);
  FWireParam = WireParamFor(FWireParamID);
  FWireParamA = WireParamFor(FWireParamAID);
  FWireParamB = WireParamFor(FWireParamBID);
  FWireParamC = WireParamFor(FWireParamCID);
  FWireParamN = WireParamFor(FWireParamNID);

  // The spans hanging below the piece give its length when they give one.
  TRowsQuery q;
  // Declared after the query and before it is opened, so the guard's destructor runs while the
  // query still exists, also when opening throws.
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT sum(span.Длина) as SpanLength \rFROM \r") + SQLDialect()->SQLFuncSchema +
                      QStringLiteral("Дерево_объекта(:ID, 2) tree \r"
                                     "INNER JOIN Пролет span ON span.Код_пролета = tree.id \r"
                                     "WHERE tree.ObjType = :SpanType"),
                  {{QStringLiteral("ID"), FID}, {QStringLiteral("SpanType"), ObjectKindNumber(potAirSpan)}});
  const TField& sum = q.FieldByName(QStringLiteral("SpanLength"));
  // A sum over no rows still returns one row, holding NULL, so the null test is what catches a
  // piece without spans. Spans without a length are skipped by the sum: 120, 80 and NULL give 200.
  FSpanLength = q.IsEmpty() || sum.IsNull() ? 0.0 : sum.AsFloat();
  // A total of 0 leaves the length read from the piece's own row.
  if (FSpanLength > 0) FLength = FSpanLength;
  // A length taken from the spans does not count as an edit; the piece's own column receives it on
  // the next save.
  FModified = false;
}

int32_t TPowerAirLinePiece::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerAirLinePiece::PropertyNames(int32_t Index) {
  // Own properties follow those of the base class. If the base had 10, index 13 would give 3,
  // "Длина", and index 4 would give -6 and go to the base.
  const int32_t i = Index - TPowerObject::PropertyCount();
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kPiecePropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerAirLinePiece::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // Values come from the fields and the record copies, so the wire data is as fresh as the last
  // lookup. Indexes outside the own range fall to the base class by way of default.
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FWireTypeID);
    case 1: return TVariant(FWireType.Description);
    case 2: return TVariant(Model());
    case 3: return TVariant(FLength);
    case 4: return TVariant(FWireType.Material);
    case 5: return TVariant(FWireType.Section);
    case 6: return TVariant(FWireParam.R0);
    case 7: return TVariant(FWireParam.X0);
    case 8: return TVariant(FWireParam.g0);
    case 9: return TVariant(FWireParam.b0);
    case 10: return TVariant(FWireParam.Imax);
    case 11: return TVariant(FWireParamID);
    case 12: return TVariant(FWireParam.WireCount);
    case 13: return TVariant(FWireParam.PerformanceUnomID);
    case 14: return TVariant(FPhases);
    case 15: return TVariant(FWireParamA.WireCount);
    case 16: return TVariant(FWireParamB.WireCount);
    case 17: return TVariant(FWireParamC.WireCount);
    case 18: return TVariant(FWireParamN.WireCount);
    case 19: return TVariant(FWireParamAID);
    case 20: return TVariant(FWireParamBID);
    case 21: return TVariant(FWireParamCID);
    case 22: return TVariant(FWireParamNID);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerAirLinePiece::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    // The two ids are stored as they come; their records follow on the
    // next save or load.
    case 0: FWireTypeID = PropertyInt(Value); break;
    case 3: FLength = PropertyFloat(Value); break;
    case 11: FWireParamID = PropertyInt(Value); break;
    // Phases and the four phase ids go through their setters, which keeps the phase records in
    // step with their ids.
    case 14: SetPhases(uint32_t(StrToInt(Value.ToString()))); break;
    case 19: SetWireParamAID(PropertyInt(Value)); break;
    case 20: SetWireParamBID(PropertyInt(Value)); break;
    case 21: SetWireParamCID(PropertyInt(Value)); break;
    case 22: SetWireParamNID(PropertyInt(Value)); break;
    // These values come from the catalogue records, so a put stores nothing; they are listed to
    // keep them from reaching the base class through default.
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 12: case 13:
    case 15: case 16: case 17: case 18:
      break;
    // Returns at once, leaving the modified flag to the base class.
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  FModified = true;
}

}  // namespace tavex
