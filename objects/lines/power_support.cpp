#include "objects/lines/power_support.h"


#include "core/log/log.h"
#include "core/text/lists.h"
#include "core/text/versions.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/statements/obj_modify_query.h"
#include "db/types/voltage_classes.h"
#include "objects/fittings/power_fittings.h"
#include "objects/lines/line_rows.h"
#include "objects/model/object_rows.h"
#include "objects/rows/rows.h"
#include "platform/data/dataset.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// Offset 17 shares its name with a base property: a selector by name finds
// the base's first.
const char* const kSupportPropertyNames[TPowerSupport::kPropertyCount] = {
    "Код_линии_1",
    "GUID_линии_1",
    "Код_линии_2",
    "GUID_линии_2",
    "Код_типа_опоры",
    "Описание",
    "Тип_фундамента",
    "Габарит_в_плане",
    "Габарит_по_высоте",
    "Наличие_ригеля",
    "Код_типа_ригеля",
    "Анкерная",
    "Транспозиционная",
    "Код_марки_троса_оттяжек",
    "Величина_искрового_промежутка",
    "Количество_искровых_промежутков",
    "Тип_троса_оттяжек",
    "Наименование",
    "Количество_приставок",
    "Материал_приставок",
    "Количество_подкосов",
    "Материал_подкосов",
    "Количество_оттяжек",
    "Количество_фундаментных_стоек",
    "Изоляторы",
    "Арматура",
    "Код_типа_анкерной_плиты",
    "Наличие_анкерной_плиты",
    "Код_линии_левой_цепи",
    "Код_линии_правой_цепи",
    "Код_линии_средней_цепи",
    "Код_вида_стойки",
};

// Stands in for a line's name when FetchObjectName reports failure in one of the line setters.
const QString kNoLineName = QStringLiteral("<не задано>");

// Records follow their ids: an id without a row gives an empty record.
template <class R>
R RecordFor(void (*Loader)(int32_t, R&), int32_t ID) {
  R r;
  // R is deduced from the loader's second parameter, so callers name only the function. Ids of 0
  // or less skip the loader, and if it throws, the caller's old record stays because nothing is
  // assigned.
  if (ID > 0) Loader(ID, r);
  return r;
}

// Generic properties 9, 11 and 12 give their flags as these texts, whereas property 27 returns a
// plain boolean.
QString BoolText(bool Value) { return Value ? QStringLiteral("True") : QStringLiteral("False"); }
// Goes through text first, so a boolean and its textual form are converted by the same route.
bool TextBool(const TVariant& Value) { return TVariant(Value.ToString()).ToBoolean(); }


}  // namespace

TPowerSupport::TPowerSupport() = default;
TPowerSupport::~TPowerSupport() = default;

const TDispatchTable& TPowerSupport::DispatchTable() const {
  return InterfaceDispatchTable<TPowerSupport, IPowerObject, IPowerSupport>();
}

bool TPowerSupport::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IPowerSupport::IID) {
    *obj = static_cast<IPowerSupport*>(this);
    return true;
  }
  return TPowerObject::GetInterface(iid, obj);
}

// ---- Lines ----

ComPtr<IPowerLine> TPowerSupport::OwnerLine() {
  // Without an information system the owner's kind is unknown.
  if (FOwnerID < 1 || !FInfoSystem) return {};
  ComPtr<IPowerObject> owner = ObjectByID(FOwnerID);
  // A missing owner and an owner that is not a line both end as an empty pointer, so callers need
  // only test the result.
  return owner ? owner.As<IPowerLine>() : ComPtr<IPowerLine>();
}

void TPowerSupport::SetLineID1(int32_t Value) {
  if (Value == FLineID1) return;
  // Must be stored before SetOwnerID is called, because that method calls back here. For a change
  // from 5 to 9, where 9 is a line the base accepts, the inner call finds 9 already stored and
  // returns; with the assignment later, the two methods would call each other without end.
  FLineID1 = Value;
  if (!FetchObjectName(Value, FLineName1)) FLineName1 = kNoLineName;
  SetOwnerID(Value);
  // A line the base refused as owner is kept as line 1 but is no change of
  // the object; the next save takes the owner again.
  if (FOwnerID != Value) return;
  FModified = true;
}

void TPowerSupport::SetOwnerID(int32_t Value) {
  TPowerObject::SetOwnerID(Value);
  if (OwnerLine()) SetLineID1(FOwnerID);
}

void TPowerSupport::SetLineID2(int32_t Value) {
  if (Value == FLineID2) return;
  FLineID2 = Value;
  if (!FetchObjectName(Value, FLineName2)) FLineName2 = kNoLineName;
  FModified = true;
}

int32_t TPowerSupport::GetParentLineID(int32_t UnomID) { return QueryParentObjectID(UnomID, FID); }

ComPtr<IPowerObject> TPowerSupport::GetParentLineObject(int32_t UnomID) {
  return ParentLineObject(FInfoSystem, UnomID, FID);
}

void TPowerSupport::ForEachSupportLine(
    const std::function<void(const TVariant& LineID, const TVariant& LineName)>& Row) {
  // A support of a class without lines is on no line's span.
  const std::optional<PowerObjectTypesConstants> lineType = VoltageClassToLineType(UnomID());
  if (!lineType) return;
  TRowsQuery q;
  // In place before the query is opened, so it also covers an exception from opening or from the
  // callback. Being declared after q, it is destroyed before q.
  TQueryGuard close{q};
  OpenRows(q,
                  QStringLiteral("SELECT * FROM ") + SQLDialect()->SQLFuncSchema +
                      QStringLiteral("GetSupportLines(:SupportID, :LineType)"),
                  {{QStringLiteral("SupportID"), FID},
                   {QStringLiteral("LineType"), ObjectKindNumber(*lineType)}});
  // Ids and names go out as raw variants and may be null; each callback has to test for that
  // before converting.
  for (q.First(); !q.Eof(); q.Next())
    Row(q.FieldByName(QStringLiteral("Код_линии_пролета")).AsVariant(),
        q.FieldByName(QStringLiteral("Наименование_линии_пролета")).AsVariant());
}

int32_t TPowerSupport::RefreshExtraLines() {
  // Emptied first and filled only after the query has finished, so a query that throws leaves an
  // empty list and not part of one.
  FExtraLinesList.clear();
  QList<int32_t> lines;
  ForEachSupportLine([&](const TVariant& LineID, const TVariant&) {
    if (LineID.IsNull() || LineID.IsEmpty()) return;
    const int32_t id = LineID.ToInteger();
    if (id != FLineID1) lines << id;
  });
  FExtraLinesList = lines;
  return int32_t(FExtraLinesList.size());
}

int32_t TPowerSupport::ExtralineIDs(int32_t Index) {
  if (Index < 0 || Index >= FExtraLinesList.size())
    throw EObjectListIndexError(QStringLiteral("Индекс списка вне диапазона (%1)").arg(Index));
  return FExtraLinesList[Index];
}

QString TPowerSupport::GetExtraLinesAsString(const QString& BaseLine) {
  QStringList names;
  ForEachSupportLine([&](const TVariant&, const TVariant& LineName) {
    if (LineName.IsNull() || LineName.IsEmpty()) return;
    const QString name = LineName.ToString();
    // Compares names, not ids: with A, B and C and BaseLine A the result is "B;C", and a second
    // line also named A would be left out too. FExtraLinesList is neither used nor changed.
    if (name != BaseLine) names << name;
  });
  return names.join(u';');
}

QString TPowerSupport::LineGUIDText(int32_t LineID) {
  ComPtr<IPowerObject> line = ObjectByID(LineID);
  // An id without an object reads as the all-zero GUID, while an object of another kind raises an
  // error. Reading generic property 1 or 3 can therefore throw.
  if (!line) return GUIDToString(TGUID());
  ComPtr<IPowerLine> asLine = line.As<IPowerLine>();
  if (!asLine) throw EIntfCastError(QStringLiteral("Объект %1 не является линией").arg(LineID));
  return asLine->GUID();
}

void TPowerSupport::SetLineIDByGUID(int32_t& LineID, const QString& GUIDText) {
  ComPtr<IPowerObject> line = RequireInfoSystem()->ObjectByGUID(GUIDText);
  // An unknown GUID leaves the id as it was. The field is written directly, so neither the line's
  // name nor the owner follows, and the object found is not tested for being a line.
  if (line) LineID = line->Id();
}

// ---- Kind and catalogue ids ----

void TPowerSupport::LoadKindRecords() {
  FSupportType = RecordFor(&LoadSupportTypeRecord, FSupportTypeID);
  // Has to come second, as the base type's id is taken from the record loaded just before.
  FSupportBaseType = RecordFor(&LoadSupportBaseTypeRecord, FSupportType.BaseTypeID);
}

void TPowerSupport::SetSupportTypeID(int32_t Value) {
  if (Value == FSupportTypeID) return;
  FSupportTypeID = Value;
  LoadKindRecords();
  // A new kind replaces the vertical gabarit with its own height, so a caller who wants a
  // different value must set it after the kind. The generic put of the kind and LoadKindRecords
  // alone leave the gabarit unchanged.
  FVertGabarit = FSupportType.Height;
  FModified = true;
}

void TPowerSupport::SetStayRopeTypeID(int32_t Value) {
  if (Value == FStayRopeTypeID) return;
  FStayRopeTypeID = Value;
  // Marked before the catalogue is read: if the load throws, the new id is kept and marked while
  // the old record stays. PostRows reads the record again. The anchor plate and rigel setters use
  // the same order.
  FModified = true;
  FStayRopeType = RecordFor(&LoadRopeTypeRecord, Value);
}

void TPowerSupport::SetAnchorPlateTypeID(int32_t Value) {
  if (Value == FAnchorPlateTypeID) return;
  FAnchorPlateTypeID = Value;
  FModified = true;
  FAnchorPlateType = RecordFor(&LoadAnchorPlateTypeRecord, Value);
}

void TPowerSupport::SetRigelTypeID(int32_t Value) {
  if (Value == FRigelTypeID) return;
  FRigelTypeID = Value;
  FModified = true;
  FRigelType = RecordFor(&LoadRigelTypeRecord, Value);
}

int32_t TPowerSupport::UnomID() {
  // A support without a kind takes its class from the base; with one, the class comes from the
  // loaded record. After a generic put of the kind that is still the previous record, until a save
  // or load rereads it.
  if (FSupportTypeID < 1) return TPowerObject::UnomID();
  return FSupportType.UnomID;
}

// Looks for the word anywhere in the purpose text, so "анкерно-угловая" counts, but the match is
// case-sensitive and "Угловая" does not.
bool TPowerSupport::IsAngle() { return FSupportType.Purpose.contains(QStringLiteral("угловая"), Qt::CaseSensitive); }

// These values have no catalogue record to keep in step, so the whole setter is one StoreChanged
// call; ids that do need a record have their own setters above.
void TPowerSupport::SetHorizontalGabarit(double Value) { StoreChanged(FHorzGabarit, Value, FModified); }
void TPowerSupport::SetVerticalGabarit(double Value) { StoreChanged(FVertGabarit, Value, FModified); }
void TPowerSupport::SetHasRigel(bool Value) { StoreChanged(FHasRigel, Value, FModified); }
void TPowerSupport::SetIsAnchor(bool Value) { StoreChanged(FIsAnchor, Value, FModified); }
void TPowerSupport::SetIsTransposition(bool Value) { StoreChanged(FIsTransposition, Value, FModified); }
void TPowerSupport::SetGapValue(double Value) { StoreChanged(FGapValue, Value, FModified); }
void TPowerSupport::SetGapCount(int32_t Value) { StoreChanged(FGapCount, Value, FModified); }
void TPowerSupport::SetStubCount(int32_t Value) { StoreChanged(FStubCount, Value, FModified); }
void TPowerSupport::SetStubMaterial(int32_t Value) { StoreChanged(FStubMaterial, Value, FModified); }
void TPowerSupport::SetKneeCount(int32_t Value) { StoreChanged(FKneeCount, Value, FModified); }
void TPowerSupport::SetKneeMaterial(int32_t Value) { StoreChanged(FKneeMaterial, Value, FModified); }
void TPowerSupport::SetStayCount(int32_t Value) { StoreChanged(FStayCount, Value, FModified); }
void TPowerSupport::SetBasePostCount(int32_t Value) { StoreChanged(FBasePostCount, Value, FModified); }
void TPowerSupport::SetHasAnchorPlate(bool Value) { StoreChanged(FHasAnchorPlate, Value, FModified); }
void TPowerSupport::SetLeftCircuitLineID(int32_t Value) { StoreChanged(FLeftCircuitLineID, Value, FModified); }
void TPowerSupport::SetRightCircuitLineID(int32_t Value) { StoreChanged(FRightCircuitLineID, Value, FModified); }
void TPowerSupport::SetMiddleCircuitLineID(int32_t Value) { StoreChanged(FMiddleCircuitLineID, Value, FModified); }
void TPowerSupport::SetPostTypeID(int32_t Value) { StoreChanged(FPostTypeID, Value, FModified); }

ComPtr<IPowerInsulationPack> TPowerSupport::Insulators() {
  if (!FInsulators) {
    FInsulators = MakeComObject<TPowerInsulationPack>();
    FInsulators->SetInfoSystem(FInfoSystem);
  }
  // Repeated on each call because FID changes when a new support is first stored. Insulators and
  // fittings share this one pack.
  FInsulators->SetOwnerID(FID);
  return ComPtr<IPowerInsulationPack>(FInsulators.get());
}

bool TPowerSupport::SaveDrawing(const QString& FileName) {
  try {
    // No kind, no row and a null drawing all give false without a log entry; only exceptions are
    // logged.
    if (FSupportTypeID < 1) return false;
    // Read by key on the data as it is now, not from a catalogue table
    // opened long ago.
    QByteArray drawing;
    {
      TLineRowReader row(QStringLiteral("Справочник_видов_опор"), QStringLiteral("Код_вида_опоры"), FSupportTypeID);
      // The null test runs only when a row was found. An empty drawing that is not null passes and
      // is written out.
      if (!row.Found() || row.IsNull("Чертеж_опоры")) return false;
      drawing = row.Field("Чертеж_опоры").AsBytes();
    }
    // The bytes were copied out, so the row reader has already ended when the file is written.
    SaveFileContents(FileName, drawing);
    return true;
  } catch (const std::exception& e) {
    // Exceptions from reading and from writing both end here and become false, so a caller learns
    // the reason only from the log.
    LogMessage(QStringLiteral("TPowerSupport.SaveDrawing: исключение - ") + QString::fromUtf8(e.what()), lpMain);
  } catch (...) {
    LogMessage(QStringLiteral("TPowerSupport.SaveDrawing: неизвестное исключение"), lpMain);
  }
  return false;
}

// ---- Storing and loading ----

void TPowerSupport::Post() {
  RunSave();
  // A pack requested before the first save was given an id below 1 and needs the one assigned by
  // RunSave.
  if (FInsulators) FInsulators->SetOwnerID(FID);
}

void TPowerSupport::PostRows(bool IsNew) {
  TPowerObject::PostRows(IsNew);
  // The kind's records first: its number of circuits decides whether the
  // second line is written, and a kind set by its generic property has not
  // read them yet.
  LoadKindRecords();
  TObjModifyQuery row(QStringLiteral("Опора"), QStringLiteral("Код_опоры"), FID);
  row.AddFKAttribute(QStringLiteral("Код_опоры"), FID);
  // The column names differ in places from the generic property names: this id is "Код_типа_опоры"
  // there, and the post type, "Код_вида_стойки" there, goes to "Код_типа_стойки".
  row.AddFKAttribute(QStringLiteral("Код_вида_опоры"), FSupportTypeID);
  // A support under a line belongs to that line.
  if (OwnerLine()) SetLineID1(FOwnerID);
  row.AddFKAttribute(QStringLiteral("Код_линии_1"), FLineID1);
  // The second line of a one-circuit kind stays as stored.
  if (FSupportType.CircuitCount == 2) row.AddFKAttribute(QStringLiteral("Код_линии_2"), FLineID2);
  row.AddFloatAttribute(QStringLiteral("Габарит_в_плане"), FHorzGabarit);
  row.AddFloatAttribute(QStringLiteral("Габарит_по_высоте"), FVertGabarit);
  row.AddBoolAttribute(QStringLiteral("Наличие_ригеля"), FHasRigel);
  row.AddBoolAttribute(QStringLiteral("Является_анкерной"), FIsAnchor);
  row.AddBoolAttribute(QStringLiteral("Является_транспозиционной"), FIsTransposition);
  row.AddFKAttribute(QStringLiteral("Код_марки_троса_оттяжек"), FStayRopeTypeID);
  row.AddFloatAttribute(QStringLiteral("Величина_искрового_промежутка"), FGapValue);
  row.AddIntAttribute(QStringLiteral("Количество_искровых_промежутков"), FGapCount);
  row.AddIntAttribute(QStringLiteral("Количество_приставок"), FStubCount);
  row.AddIntAttribute(QStringLiteral("Материал_приставок"), FStubMaterial);
  row.AddIntAttribute(QStringLiteral("Количество_подкосов"), FKneeCount);
  row.AddIntAttribute(QStringLiteral("Материал_подкосов"), FKneeMaterial);
  row.AddIntAttribute(QStringLiteral("Количество_оттяжек"), FStayCount);
  row.AddIntAttribute(QStringLiteral("Количество_фундаментных_стоек"), FBasePostCount);
  row.AddFKAttribute(QStringLiteral("Код_типа_анкерной_плиты"), FAnchorPlateTypeID);
  row.AddBoolAttribute(QStringLiteral("Наличие_анкерной_плиты"), FHasAnchorPlate);
  row.AddFKAttribute(QStringLiteral("Код_типа_ригеля"), FRigelTypeID);
  row.AddFKAttribute(QStringLiteral("Код_линии_левой_цепи"), FLeftCircuitLineID);
  row.AddFKAttribute(QStringLiteral("Код_линии_правой_цепи"), FRightCircuitLineID);
  row.AddFKAttribute(QStringLiteral("Код_линии_средней_цепи"), FMiddleCircuitLineID);
  row.AddFKAttribute(QStringLiteral("Код_типа_стойки"), FPostTypeID);
  row.Exec(IsNew, true);
  // Brings the remaining copies in line with the ids just saved; a stay rope type put by its
  // generic property has changed only the id until now.
  FStayRopeType = RecordFor(&LoadRopeTypeRecord, FStayRopeTypeID);
  FAnchorPlateType = RecordFor(&LoadAnchorPlateTypeRecord, FAnchorPlateTypeID);
  FRigelType = RecordFor(&LoadRigelTypeRecord, FRigelTypeID);
}

void TPowerSupport::Refresh() {
  TPowerObject::Refresh();
  if (FID < 1) return;
  {
    TLineRowReader row(QStringLiteral("Опора"), QStringLiteral("Код_опоры"), FID);
    if (!row.Found()) {
      // Leaves before any field is assigned, so the support keeps its former values and FModified
      // is not reset here.
      MarkClassRowAbsent();
      return;
    }
    // Fields are assigned directly and not through the setters. SetSupportTypeID would overwrite
    // the stored vertical gabarit with the kind's height, and SetLineID1 would touch the owner
    // while the row is still being read.
    FSupportTypeID = row.Int("Код_вида_опоры");
    FLineID1 = row.Int("Код_линии_1");
    FLineID2 = row.Int("Код_линии_2");
    FHorzGabarit = row.Float("Габарит_в_плане");
    FVertGabarit = row.Float("Габарит_по_высоте");
    FHasRigel = row.Bool("Наличие_ригеля");
    FIsAnchor = row.Bool("Является_анкерной");
    FIsTransposition = row.Bool("Является_транспозиционной");
    FStayRopeTypeID = row.Int("Код_марки_троса_оттяжек");
    FGapValue = row.Float("Величина_искрового_промежутка");
    FGapCount = row.Int("Количество_искровых_промежутков");
    FStubCount = row.Int("Количество_приставок");
    FStubMaterial = row.Int("Материал_приставок");
    FKneeCount = row.Int("Количество_подкосов");
    FKneeMaterial = row.Int("Материал_подкосов");
    FStayCount = row.Int("Количество_оттяжек");
    FBasePostCount = row.Int("Количество_фундаментных_стоек");
    FAnchorPlateTypeID = row.Int("Код_типа_анкерной_плиты");
    FHasAnchorPlate = row.Bool("Наличие_анкерной_плиты");
    FRigelTypeID = row.Int("Код_типа_ригеля");
    FLeftCircuitLineID = row.Int("Код_линии_левой_цепи");
    FRightCircuitLineID = row.Int("Код_линии_правой_цепи");
    FMiddleCircuitLineID = row.Int("Код_линии_средней_цепи");
    FPostTypeID = row.Int("Код_типа_стойки");
  }
  FetchObjectName(FLineID2, FLineName2);
  // Needs the kind id from the row, and runs after the block has ended the reader. UnomID, IsAngle
  // and the circuit count all depend on these records.
  LoadKindRecords();
  FStayRopeType = RecordFor(&LoadRopeTypeRecord, FStayRopeTypeID);
  if (FInsulators) FInsulators->SetOwnerID(FID);
  // Last, so that an exception in one of the catalogue reads above does not leave the object
  // looking unmodified.
  FModified = false;
}

// ---- Generic properties ----

int32_t TPowerSupport::PropertyCount() { return TPowerObject::PropertyCount() + kPropertyCount; }

QString TPowerSupport::PropertyNames(int32_t Index) {
  const int32_t i = Index - TPowerObject::PropertyCount();
  // Converts to the support's own numbering; a negative result, or one of 32 and more, goes to the
  // base with the original index.
  if (i >= 0 && i < kPropertyCount) return QString::fromUtf8(kSupportPropertyNames[i]);
  return TPowerObject::PropertyNames(Index);
}

TVariant TPowerSupport::Properties(const TVariant& IndexOrName) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  // With 10 base properties, index 34 gives 24, the insulators text. Index 4 gives -6 and is
  // passed to the base as a number already resolved from any name.
  switch (index - TPowerObject::PropertyCount()) {
    case 0: return TVariant(FLineID1);
    case 1: return TVariant(LineGUIDText(FLineID1));
    case 2: return TVariant(FLineID2);
    case 3: return TVariant(LineGUIDText(FLineID2));
    case 4: return TVariant(FSupportTypeID);
    case 5: return TVariant(FSupportType.Description);
    case 6: return TVariant(FSupportBaseType.Description);
    case 7: return TVariant(FHorzGabarit);
    case 8: return TVariant(FVertGabarit);
    case 9: return TVariant(BoolText(FHasRigel));
    case 10: return TVariant(FRigelTypeID);
    case 11: return TVariant(BoolText(FIsAnchor));
    case 12: return TVariant(BoolText(FIsTransposition));
    case 13: return TVariant(FStayRopeTypeID);
    case 14: return TVariant(FGapValue);
    case 15: return TVariant(FGapCount);
    case 16: return TVariant(FStayRopeType.Description);
    case 17: return TVariant(FLineName2);
    case 18: return TVariant(FStubCount);
    case 19: return TVariant(FStubMaterial);
    case 20: return TVariant(FKneeCount);
    case 21: return TVariant(FKneeMaterial);
    case 22: return TVariant(FStayCount);
    case 23: return TVariant(FBasePostCount);
    // This read and the next create the pack when there is none, and both take their text from the
    // same pack.
    case 24: return TVariant(Insulators()->InsulatorsString());
    case 25: return TVariant(Insulators()->ArmatureString());
    case 26: return TVariant(FAnchorPlateTypeID);
    case 27: return TVariant(FHasAnchorPlate);
    case 28: return TVariant(FLeftCircuitLineID);
    case 29: return TVariant(FRightCircuitLineID);
    case 30: return TVariant(FMiddleCircuitLineID);
    case 31: return TVariant(FPostTypeID);
    default: return TPowerObject::Properties(TVariant(index));
  }
}

void TPowerSupport::SetProperties(const TVariant& IndexOrName, const TVariant& Value) {
  const int32_t index = GetPropertyIndex(this, IndexOrName);
  switch (index - TPowerObject::PropertyCount()) {
    case 1: SetLineIDByGUID(FLineID1, Value.ToString()); break;
    case 3: SetLineIDByGUID(FLineID2, Value.ToString()); break;
    // The two ids change without their records, which follow on the next
    // save or load.
    case 4: FSupportTypeID = StrToInt(Value.ToString()); break;
    case 7: FHorzGabarit = StrToFloatDotOrComma(Value.ToString()); break;
    case 8: FVertGabarit = StrToFloatDotOrComma(Value.ToString()); break;
    case 9: FHasRigel = TextBool(Value); break;
    // Goes through the typed setter, so the rigel record is reread at once, unlike the kind in
    // case 4 and the stay rope in case 13.
    case 10: SetRigelTypeID(PropertyInt(Value)); break;
    case 11: FIsAnchor = TextBool(Value); break;
    case 12: FIsTransposition = TextBool(Value); break;
    case 13: FStayRopeTypeID = StrToInt(Value.ToString()); break;
    case 14: SetGapValue(PropertyFloat(Value)); break;
    case 15: SetGapCount(PropertyInt(Value)); break;
    case 18: SetStubCount(PropertyInt(Value)); break;
    case 19: SetStubMaterial(PropertyInt(Value)); break;
    case 20: SetKneeCount(PropertyInt(Value)); break;
    case 21: SetKneeMaterial(PropertyInt(Value)); break;
    case 22: SetStayCount(PropertyInt(Value)); break;
    case 23: SetBasePostCount(PropertyInt(Value)); break;
    case 24:
    case 25:
      // The pack hangs on the support's id: a new support is stored first.
      if (FID < 1) Post();
      // Both cases share the save above and differ only in which text of the pack is set.
      // Insulators() passes the valid FID on before the text is applied.
      if (index - TPowerObject::PropertyCount() == 24)
        Insulators()->SetInsulatorsString(Value.ToString());
      else
        Insulators()->SetArmatureString(Value.ToString());
      break;
    case 26: SetAnchorPlateTypeID(PropertyInt(Value)); break;
    case 27: SetHasAnchorPlate(Value.ToBoolean()); break;
    case 28: SetLeftCircuitLineID(PropertyInt(Value)); break;
    case 29: SetRightCircuitLineID(PropertyInt(Value)); break;
    case 30: SetMiddleCircuitLineID(PropertyInt(Value)); break;
    case 31: SetPostTypeID(PropertyInt(Value)); break;
    case 0: case 2: case 5: case 6: case 16: case 17:
      break;
    default: TPowerObject::SetProperties(TVariant(index), Value); return;
  }
  // Applies even when a typed setter found the value unchanged, so a generic put to the support's
  // own properties marks it regardless. Base properties have returned before this point.
  FModified = true;
}

}  // namespace tavex
