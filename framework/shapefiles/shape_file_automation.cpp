/*
 * Gives automation clients access to a shape file and its attribute fields through twin objects
 * that forward each call to the C++ object behind them. A field and its twin point at each other
 * without owning, and whichever is destroyed first clears the other's pointer. A twin can
 * therefore outlive its field: its getters then answer 0, false or an empty value and its setters
 * do nothing. The file's twin tests for its file in the same way before forwarding. Numbers from
 * clients are checked or clamped here before they are narrowed to the types the C++ side takes.
 */
#include "framework/shapefiles/shape_file_automation.h"

#include <mutex>

#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_points.h"
#include "framework/shapes/shape_types.h"
#include "platform/automation/factory.h"
#include "platform/system/datetime.h"

namespace tavex {

namespace {

template <class I, class T>
bool Answer(T* Self, const TGUID& iid, void** obj) {
  if (iid != I::IID) return false;
  *obj = static_cast<I*>(Self);
  return true;
}

uint8_t TypeCode(int32_t ShapeType) {
  // The range is tested before the cast, as narrowing alone would let a wrong number pass for a
  // valid code: 257 would become 1.
  if (ShapeType < 0 || ShapeType > 255 || !IsShapeFileType(uint8_t(ShapeType)))
    throw EShapeError(QStringLiteral("Неподдерживаемый тип шейп-файла"));
  return uint8_t(ShapeType);
}

// The cast relies on the kinds being numbered without gaps from fkNumeric to fkBoolean, both
// included.
text::TFieldKind FieldKindOf(int32_t Kind) {
  if (Kind < fkNumeric || Kind > fkBoolean) throw EShapeError(QStringLiteral("Недопустимый тип атрибута (%1)").arg(Kind));
  return text::TFieldKind(Kind);
}

}  // namespace

// ---------------------------------------------------------------------------
// The objects' side

TShapeField::~TShapeField() {
  // Clients may still hold the twin, so it is told that its field is gone.
  if (FCom) FCom->FShapeField = nullptr;
}

// While a twin lives, every call returns that same one. FCom holds no reference, so the twin goes
// when its last client releases it, and the next call makes a new one.
ComPtr<IShapeField> TShapeField::Com() {
  if (FCom) return ComPtr<IShapeField>(static_cast<IShapeField*>(FCom));
  auto* twin = new TCShapeField(this);
  ComPtr<IShapeField> intf(static_cast<IShapeField*>(twin));
  twin->Initialize();
  // Set only after Initialize has succeeded: if it throws, FCom stays null and no pointer to a
  // destroyed twin is left behind.
  FCom = twin;
  return intf;
}

TCFigureBase* TShapeFile::CreateCom() { return new TCShapeFile(this, true); }

ComPtr<IShapeFile> TShapeFile::Com() { return TFigureBase::Com().As<IShapeFile>(); }

void RegisterShapeFileComClass() {
  static std::once_flag once;
  // Repeated and concurrent calls register once. The lookup also covers a class id that already
  // has a factory, and if registration throws, the next call tries again.
  std::call_once(once, [] {
    if (!ComClassManager().GetFactoryFromClassID(CLASS_ShapeFile))
      RegisterAutoObjectFactory<TCShapeFile>(CLASS_ShapeFile, QStringLiteral("ShapeFile"),
                                             QStringLiteral("Шейп-файл"), IShapeFile::IID, GUID_NULL,
                                             ciMultiInstance);
  });
}

// ---------------------------------------------------------------------------
// TCShapeField

TCShapeField::~TCShapeField() {
  // The comparison keeps a twin that was never stored in FCom, such as one whose Initialize threw,
  // from detaching another.
  if (FShapeField && FShapeField->FCom == this) FShapeField->FCom = nullptr;
}

int32_t TCShapeField::FieldKind() { return FShapeField ? int32_t(FShapeField->FieldKind()) : 0; }

QString TCShapeField::AsRaw() { return FShapeField ? FShapeField->AsRaw() : QString(); }

void TCShapeField::SetAsRaw(const QString& Value) {
  if (FShapeField) FShapeField->SetAsRaw(Value);
}

QString TCShapeField::AsString() { return FShapeField ? FShapeField->AsString() : QString(); }

void TCShapeField::SetAsString(const QString& Value) {
  if (FShapeField) FShapeField->SetAsString(Value);
}

int32_t TCShapeField::AsInteger() {
  if (!FShapeField) return 0;
  // A value beyond the automation integer does not wrap into another number.
  const int64_t v = FShapeField->AsInteger();
  // 2147483647 still passes; 2147483648 raises instead of arriving as -2147483648.
  if (v < INT32_MIN || v > INT32_MAX) throw EVariantOverflowError(QStringLiteral("Значение атрибута \"%1\" вне диапазона целых чисел").arg(FShapeField->Name()));
  return int32_t(v);
}

void TCShapeField::SetAsInteger(int32_t Value) {
  if (FShapeField) FShapeField->SetAsInteger(Value);
}

double TCShapeField::AsDouble() { return FShapeField ? FShapeField->AsDouble() : 0; }

void TCShapeField::SetAsDouble(double Value) {
  if (FShapeField) FShapeField->SetAsDouble(Value);
}

TOleDate TCShapeField::AsDate() {
  if (!FShapeField) return TOleDate();
  const QDate d = FShapeField->AsDate();
  // An attribute without a valid date gives the same default TOleDate as a twin without a field,
  // so a client cannot tell the two apart.
  return d.isValid() ? TOleDate(QDateToDateTime(d)) : TOleDate();
}

void TCShapeField::SetAsDate(TOleDate Value) {
  // QDate holds no time, so the time of day in Value is dropped.
  if (FShapeField) FShapeField->SetAsDate(DateTimeToQDate(Value));
}

bool TCShapeField::AsBoolean() { return FShapeField && FShapeField->AsBoolean(); }

void TCShapeField::SetAsBoolean(bool Value) {
  if (FShapeField) FShapeField->SetAsBoolean(Value);
}

QString TCShapeField::Name() { return FShapeField ? FShapeField->Name() : QString(); }

int32_t TCShapeField::Offset() { return FShapeField ? FShapeField->Offset() : 0; }

int32_t TCShapeField::Size() { return FShapeField ? FShapeField->Size() : 0; }

int32_t TCShapeField::Scale() { return FShapeField ? FShapeField->Scale() : 0; }

const TDispatchTable& TCShapeField::DispatchTable() const {
  return InterfaceDispatchTable<TCShapeField, IShapeField>();
}

bool TCShapeField::GetInterface(const TGUID& iid, void** obj) {
  return Answer<IShapeField>(this, iid, obj) || TComAutoObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// TCShapeFile

TShapeFile* TCShapeFile::ShapeFile() const { return static_cast<TShapeFile*>(FigureBase()); }

std::unique_ptr<TFigureBase> TCShapeFile::CreateFigureBase() { return std::make_unique<TShapeFile>(); }

QString TCShapeFile::FileName() { return ShapeFile() ? ShapeFile()->FileName() : QString(); }

bool TCShapeFile::UseIndexFile() { return ShapeFile() && ShapeFile()->UseIndexFile(); }

void TCShapeFile::SetUseIndexFile(bool Value) {
  if (ShapeFile()) ShapeFile()->SetUseIndexFile(Value);
}

int32_t TCShapeFile::LastOpenErrorCount() { return ShapeFile() ? ShapeFile()->LastOpenErrorCount() : 0; }

int32_t TCShapeFile::ShapeType() { return ShapeFile() ? ShapeFile()->ShapeType() : 0; }

int32_t TCShapeFile::BaseType() { return ShapeFile() ? ShapeFile()->GetBaseType() : 0; }

void TCShapeFile::CreateNew(const QString& FileName, int32_t ShapeType) {
  // TypeCode runs before the file's CreateNew, so an unsupported type raises while the file is
  // still as it was. The table gets an id field.
  if (ShapeFile()) ShapeFile()->CreateNew(FileName, TypeCode(ShapeType), true);
}

void TCShapeFile::CreateNewTemporal(int32_t ShapeType) {
  if (ShapeFile()) ShapeFile()->CreateNewTemporal(TypeCode(ShapeType), true);
}

void TCShapeFile::CreateNewLike(int32_t ShapeType, IShapeFile* Source) {
  // A null Source, or an IShapeFile implemented by some other class, gives null here and the call
  // ends without effect.
  auto* source = dynamic_cast<TCShapeFile*>(Source);
  if (!ShapeFile() || !source || !source->ShapeFile()) return;
  ShapeFile()->CreateNewTemporalLike(TypeCode(ShapeType), source->ShapeFile());
}

void TCShapeFile::OpenFromFile(const QString& FileName) {
  if (ShapeFile()) ShapeFile()->OpenFromFile(FileName);
}

void TCShapeFile::Close() {
  if (ShapeFile()) ShapeFile()->Close();
}

void TCShapeFile::Save() {
  if (ShapeFile()) ShapeFile()->Save();
}

void TCShapeFile::SaveAsToFile(const QString& FileName) {
  if (ShapeFile()) ShapeFile()->SaveAsToFile(FileName);
}

void TCShapeFile::SaveCopyTo(const QString& FileName) {
  if (ShapeFile()) ShapeFile()->SaveCopyTo(FileName);
}

void TCShapeFile::SaveCopyToType(int32_t ShapeType, const QString& FileName) {
  // The arguments change places: the type comes first for clients, second in the C++ method.
  if (ShapeFile()) ShapeFile()->SaveCopyTo(FileName, TypeCode(ShapeType));
}

void TCShapeFile::DeleteAllFields() {
  if (ShapeFile()) ShapeFile()->DeleteAllFields();
}

ComPtr<IShapeField> TCShapeFile::CreateNewField(const QString& Name, int32_t Kind, int32_t Scale, int32_t Size) {
  if (!ShapeFile()) return nullptr;
  // Scale and Size change places too. Scale is clamped before narrowing, so 300 becomes 255 rather
  // than 44, and -1 becomes 0; Size is passed on as given.
  return ShapeFile()->CreateNewField(Name, FieldKindOf(Kind), Size, uint8_t(std::clamp(Scale, 0, 255)))->Com();
}

int32_t TCShapeFile::FieldCount() { return ShapeFile() ? ShapeFile()->FieldCount() : 0; }

ComPtr<IShapeField> TCShapeFile::Fields(int32_t Index) {
  if (!ShapeFile()) return nullptr;
  // A bad index raises, whereas FieldByName answers null for an unknown name. With three fields, 0
  // to 2 are accepted.
  if (Index < 0 || Index >= ShapeFile()->FieldCount())
    throw EShapeError(QStringLiteral("Индекс списка слишком велик (%1)").arg(Index));
  return ShapeFile()->GetField(Index)->Com();
}

ComPtr<IShapeField> TCShapeFile::FieldByName(const QString& Name) {
  TShapeField* f = ShapeFile() ? ShapeFile()->FieldByName(Name) : nullptr;
  return f ? f->Com() : nullptr;
}

ComPtr<IShapeFigure> TCShapeFile::CreateAloneShape() {
  if (!ShapeFile()) return nullptr;
  // The unique_ptr is handed to CreateOwning, so the figure's ownership leaves this method
  // together with the twin.
  return TCFigure::CreateOwning(ShapeFile()->CreateAloneShape()).As<IShapeFigure>();
}

void TCShapeFile::Delete() {
  TShapeFile* f = ShapeFile();
  if (!f) return;
  const int32_t current = f->Current();
  // Current may be -1 for no current shape; an index outside the set deletes nothing.
  if (current >= 0 && current < f->Shapes()->GetCount()) f->Shapes()->Delete(current);
}

void TCShapeFile::Append() {
  TShapeFile* f = ShapeFile();
  if (!f) return;
  if (!f->IsOpen()) throw EShapeError(QStringLiteral("Шейп-файл не открыт"));
  // Null because there is no figure to copy from.
  f->Shapes()->Append(nullptr);
}

void TCShapeFile::Clear() {
  if (ShapeFile()) ShapeFile()->Shapes()->Clear();
}

int32_t TCShapeFile::Current() { return ShapeFile() ? ShapeFile()->Current() : 0; }

void TCShapeFile::SetCurrent(int32_t Value) {
  if (ShapeFile()) ShapeFile()->SetCurrent(Value);
}

ComPtr<IShapeFigure> TCShapeFile::CurrentShape() {
  TShapeFigure* s = ShapeFile() ? ShapeFile()->CurrentShape() : nullptr;
  return s ? s->Com().As<IShapeFigure>() : nullptr;
}

void TCShapeFile::SetCurrentShape(IShapeFigure* Value) {
  TShapeFigure* source = ShapeOfIntf(Value);
  // An interface with no figure behind it leaves the current shape as it was, so passing null does
  // not clear it.
  if (ShapeFile() && source) ShapeFile()->SetCurrentShape(source);
}

ComPtr<IShapePoint> TCShapeFile::CurrentPoint() {
  TShapeFigure* s = ShapeFile() ? ShapeFile()->CurrentShape() : nullptr;
  // The cast only tests the class. It gives null for a null shape as well, so one test covers both
  // no current shape and a shape of another kind; the other typed getters below work the same way.
  return dynamic_cast<TShapePoint*>(s) ? s->Com().As<IShapePoint>() : nullptr;
}

ComPtr<IShapePolyline> TCShapeFile::CurrentPolyline() {
  TShapeFigure* s = ShapeFile() ? ShapeFile()->CurrentShape() : nullptr;
  // Only the plain polyline class and its descendants: the measured and
  // height classes descend from the multipart classes of their own.
  return dynamic_cast<TShapePolyline*>(s) ? s->Com().As<IShapePolyline>() : nullptr;
}

ComPtr<IShapePolygon> TCShapeFile::CurrentPolygon() {
  TShapeFigure* s = ShapeFile() ? ShapeFile()->CurrentShape() : nullptr;
  return dynamic_cast<TShapePolygon*>(s) ? s->Com().As<IShapePolygon>() : nullptr;
}

ComPtr<IShapeMultipoint> TCShapeFile::CurrentMultipoint() {
  TShapeFigure* s = ShapeFile() ? ShapeFile()->CurrentShape() : nullptr;
  return dynamic_cast<TShapeMultipoint*>(s) ? s->Com().As<IShapeMultipoint>() : nullptr;
}

bool TCShapeFile::HasZ() { return ShapeFile() && ShapeFile()->HasZ(); }

bool TCShapeFile::HasM() { return ShapeFile() && ShapeFile()->HasM(); }

const TDispatchTable& TCShapeFile::DispatchTable() const {
  return InterfaceDispatchTable<TCShapeFile, IFigureBase, IShapeFile>();
}

bool TCShapeFile::GetInterface(const TGUID& iid, void** obj) {
  // Only IShapeFile is answered here; any other interface is left to the base twin.
  return Answer<IShapeFile>(this, iid, obj) || TCFigureBase::GetInterface(iid, obj);
}

}  // namespace tavex
