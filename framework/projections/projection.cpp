/*
 * Turns model points into flat ones and back with a plain origin shift, and supplies the services
 * descendants build on by overriding the virtual slots. Point and rectangle conversions go through
 * Project and Unproject, so an override there changes them too. Hash, equality and copy share one
 * path: SaveTo writes the items into a memory buffer, which is then digested, compared or read
 * back by LoadFrom. Class descriptors are identified by address and kept in a registry that Load
 * searches by name. Automation object and convertors are held by bare pointers, which either side
 * clears when it is destroyed.
 */
#include "framework/projections/projection.h"

#include <QBuffer>
#include <algorithm>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property.h"
#include "core/coding/hashes.h"
#include "core/geometry/polylines.h"
#include "core/geometry/rects.h"
#include "framework/projections/projection_automation.h"
#include "framework/projections/projection_catalogue.h"
#include "framework/projections/projection_ids.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {

// Points strictly between two corners on a side. RectRimPoints turns 64 into 65 pieces, so a
// rectangle is sampled at 4 × 65 = 260 points.
constexpr int32_t kProjectionRectSegments = 64;

const QString& ProjectionDirectoryName() {
  static const QString Name = QStringLiteral("Projection");
  return Name;
}

// The stored items of a projection in the default format, as bytes.
QByteArray ProjectionStoredBytes(TProjection* Projection, const QString* ClassName) {
  // Declared before the stream, so the buffer outlives the stream that writes into it.
  QBuffer Data;
  Data.open(QIODevice::ReadWrite);
  {
    std::unique_ptr<TPropertyStream> Stream =
        OpenPropertyStreamOnStream(&Data, QString(), false, DefaultPropertyStreamClass());
    if (!Stream) throw EProjectionError(QStringLiteral("Не удалось создать поток свойств"));
    // A null ClassName leaves the item out, for callers that already know the class; CalcHash
    // passes it so that two classes with equal items still give different bytes.
    if (ClassName) Stream->WriteString(QStringLiteral("ClassName"), *ClassName, QString());
    Projection->SaveTo(Stream.get());
  }  // closing the stream writes it out
  return Data.data();
}

// Filled from the catalogue on first use, so the catalogue is not needed during static
// initialization unless something registers or searches that early. Null and repeated entries are
// dropped, the first occurrence keeping its place. Later changes to the list take no lock.
QList<TProjectionClass>& ProjectionRegistry() {
  static QList<TProjectionClass> List = [] {
    QList<TProjectionClass> Result;
    for (TProjectionClass Class : ProjectionCatalogue())
      if (Class && !Result.contains(Class)) Result.append(Class);
    return Result;
  }();
  return List;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class descriptors

bool TProjectionClassDesc::InheritsFrom(TProjectionClass Class) const {
  // The walk begins at this descriptor, so a class inherits from itself. A null Class gives false,
  // because the loop ends before null is ever compared.
  for (TProjectionClass C = this; C; C = C->Parent)
    if (C == Class) return true;
  return false;
}

// Parent keeps the address of this descriptor, not a copy. Call it on an object that lives as long
// as the result, such as the static one behind StaticClass; on a temporary the parent chain would
// dangle.
TProjectionClassDesc TProjectionClassDesc::Derive(const QString& AClassName,
                                                  std::unique_ptr<TProjection> (*ACreate)()) const {
  TProjectionClassDesc Result = *this;
  Result.ClassName = AClassName;
  Result.Parent = this;
  Result.Create = ACreate;
  return Result;
}

// Calls the shorter form on the same object, so Parent is still this descriptor. Info is replaced
// as a whole: a field left out of AInfo takes its own default, not the parent's value.
TProjectionClassDesc TProjectionClassDesc::Derive(const QString& AClassName, std::unique_ptr<TProjection> (*ACreate)(),
                                                  const TProjectionInfo& AInfo) const {
  TProjectionClassDesc Result = Derive(AClassName, ACreate);
  Result.Info = AInfo;
  return Result;
}

// The root of the parent chain: Parent stays null, which is what ends the walk in InheritsFrom.
const TProjectionClassDesc& TProjection::StaticClass() {
  static const TProjectionClassDesc Desc = [] {
    TProjectionClassDesc D;
    D.ClassName = QStringLiteral("TProjection");
    D.Create = &MakeProjection<TProjection>;
    return D;
  }();
  return Desc;
}

// ---------------------------------------------------------------------------
// TProjection

TProjection::TProjection()
    : FOriginX(ProjectionDefault(ProjectionIds().OriginX)), FOriginY(ProjectionDefault(ProjectionIds().OriginY)) {}

// The helper objects may outlive the projection, since their callers hold references to them.
// Nulling their back pointers makes them answer without a projection and keeps their own
// destructors from writing into freed memory.
TProjection::~TProjection() {
  if (FCom) FCom->FProjection = nullptr;
  if (FProjectConvertor) FProjectConvertor->FProjection = nullptr;
  if (FUnprojectConvertor) FUnprojectConvertor->FProjection = nullptr;
}

// Adds the origin to the point: with origin (500, 100), the point (30, 60) becomes (530, 160). A
// count of zero or less touches neither array.
void TProjection::Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints) {
  if (PointNumber <= 0) return;
  if (FOriginX == 0 && FOriginY == 0) {
    // With equal pointers the data is already in place, and std::copy_n must not be given a
    // destination inside its own source range.
    if (ModelPoints != FlatPoints) std::copy_n(ModelPoints, PointNumber, FlatPoints);
    return;
  }
  for (int32_t I = 0; I < PointNumber; ++I) {
    FlatPoints[I].X = ModelPoints[I].X + FOriginX;
    FlatPoints[I].Y = ModelPoints[I].Y + FOriginY;
  }
}

// Subtracts the origin, then limits the result. With OriginX = 10 a flat X of 150 gives 140, while
// 200 gives 190, which is cut to 180. The limits apply to the shifted path; a zero origin takes
// the plain copy.
void TProjection::Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints) {
  if (PointNumber <= 0) return;
  if (FOriginX == 0 && FOriginY == 0) {
    if (ModelPoints != FlatPoints) std::copy_n(FlatPoints, PointNumber, ModelPoints);
    return;
  }
  for (int32_t I = 0; I < PointNumber; ++I) {
    ModelPoints[I].X = std::clamp(FlatPoints[I].X - FOriginX, -180.0, 180.0);
    ModelPoints[I].Y = std::clamp(FlatPoints[I].Y - FOriginY, -90.0, 90.0);
  }
}

TFlatRect TProjection::GetFlatExtent(const TModelRect& ModelRect) {
  if (IsEmptyModelRect(ModelRect)) return EmptyFlatRect;
  return RectProject(ModelRect);
}

TModelRect TProjection::GetDomainModelRect(int32_t Domain) {
  (void)Domain;
  return EmptyModelRect;
}

// A shift does not turn the map, hence 0 here, nor does it stretch it, hence 1 from the two scale
// methods below.
double TProjection::GetDirectionAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return 0;
}

double TProjection::GetVertScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return 1;
}

double TProjection::GetHorzScaleAt(const TModelPoint& ModelPoint) {
  (void)ModelPoint;
  return 1;
}

// The rows carry the same ids under which the constructor looks up the remembered origin.
void TProjection::GetProperties(TProperties* Properties, void* Composition) {
  (void)Composition;
  const TProjectionPropertyIds& Ids = ProjectionIds();
  TPropertyLabel* Section = Properties->AddLabel(QStringLiteral("Начало координат"), {Ids.OriginSection});
  TProperties* Rows = Section->SubProperties();
  Rows->AddDouble(QStringLiteral("Смещение по горизонтали"), FOriginX, {Ids.OriginX});
  Rows->AddDouble(QStringLiteral("Смещение по вертикали"), FOriginY, {Ids.OriginY});
}

void TProjection::SetProperty(TProperty* Prop) { (void)Prop; }

// An override has to call this as well, or the origin drops out of saved documents, hash,
// comparison and copies alike. The default 0 must match the one in LoadFrom.
void TProjection::SaveTo(TPropertyStream* Stream) {
  Stream->WriteDouble(QStringLiteral("OriginX"), FOriginX, 0);
  Stream->WriteDouble(QStringLiteral("OriginY"), FOriginY, 0);
}

// Overwrites the origin the constructor took from the remembered defaults, so a missing item gives
// 0 and not the user's last value.
void TProjection::LoadFrom(TPropertyStream* Stream) {
  FOriginX = Stream->ReadDouble(QStringLiteral("OriginX"), 0);
  FOriginY = Stream->ReadDouble(QStringLiteral("OriginY"), 0);
}

// Converts in place on a local copy, which relies on Project accepting one array as both source
// and destination. Overrides must read a point's X and Y before writing either.
TFlatPoint TProjection::PointProject(const TModelPoint& ModelPoint) {
  TFlatPoint Result = ModelPoint;
  Project(1, &Result, &Result);
  return Result;
}

TModelPoint TProjection::PointUnproject(const TFlatPoint& FlatPoint) {
  TModelPoint Result = FlatPoint;
  Unproject(1, &Result, &Result);
  return Result;
}

// A side runs from its first corner up to, but not including, the next, so no corner is repeated.
// For X 0..10, Y 0..20 and Segments = 1 there are two pieces a side: (0,20) (5,20), (10,20)
// (10,10), (10,0) (5,0), (0,0) (0,10). A negative Segments counts as 0 and yields just the four
// corners.
std::vector<TModelPoint> TProjection::RectRimPoints(const TModelRect& R, int32_t Segments) {
  const int32_t Pieces = std::max(Segments, 0) + 1;
  const double W = R.Xmax - R.Xmin, H = R.Ymax - R.Ymin;
  std::vector<TModelPoint> Points;
  Points.reserve(size_t(4 * Pieces));
  for (int32_t K = 0; K < Pieces; ++K) Points.push_back({R.Xmin + W * K / Pieces, R.Ymax});
  for (int32_t K = 0; K < Pieces; ++K) Points.push_back({R.Xmax, R.Ymax - H * K / Pieces});
  for (int32_t K = 0; K < Pieces; ++K) Points.push_back({R.Xmax - W * K / Pieces, R.Ymin});
  for (int32_t K = 0; K < Pieces; ++K) Points.push_back({R.Xmin, R.Ymin + H * K / Pieces});
  return Points;
}

// Corners alone would not do: a straight side may become a curve that bulges past them, so the
// bounds are taken over samples along the sides. The empty rectangle is returned early, since its
// limits are not real coordinates to project.
TFlatRect TProjection::RectProject(const TModelRect& ModelRect) {
  if (IsEmptyModelRect(ModelRect)) return EmptyFlatRect;
  std::vector<TModelPoint> Points = RectRimPoints(ModelRect, kProjectionRectSegments);
  Project(int32_t(Points.size()), Points.data(), Points.data());
  return PointsBoundsFlat(Points.data(), int32_t(Points.size()));
}

TModelRect TProjection::RectUnproject(const TFlatRect& FlatRect) {
  if (IsEmptyModelRect(FlatRect)) return EmptyModelRect;
  std::vector<TFlatPoint> Points = RectRimPoints(FlatRect, kProjectionRectSegments);
  Unproject(int32_t(Points.size()), Points.data(), Points.data());
  return PointsBounds(Points.data(), int32_t(Points.size()));
}

// Geometric mean of the two scales: 4 and 9 give √36 = 6. The absolute value keeps the root
// defined when one scale is negative.
double TProjection::GetScaleAt(const TModelPoint& ModelPoint) {
  return std::sqrt(std::fabs(GetVertScaleAt(ModelPoint) * GetHorzScaleAt(ModelPoint)));
}

// DirName serves as a switch: when it is not empty, the directory used is still the fixed one from
// ProjectionDirectoryName. Without it the items go into the stream's current directory.
void TProjection::Save(TPropertyStream* Stream, const QString& DirName) {
  const bool UseDir = !DirName.isEmpty();
  if (UseDir) Stream->CreateDir(ProjectionDirectoryName());
  try {
    Stream->WriteString(QStringLiteral("Name"), ClassName(), QString());
    SaveTo(Stream);
  } catch (...) {
    if (UseDir) Stream->Close();
    throw;
  }
  if (UseDir) Stream->Close();
}

void TProjection::Load(TPropertyStream* Stream, std::unique_ptr<TProjection>& Projection, const QString& DirName) {
  const bool UseDir = !DirName.isEmpty();
  // Returns before the try block because no directory was opened, so there is none to close.
  if (UseDir && !Stream->OpenDir(ProjectionDirectoryName())) return;
  try {
    TProjectionClass Class = FindProjectionClass(Stream->ReadString(QStringLiteral("Name"), QString()));
    if (Class && Class->Create) {
      // Loaded before it replaces the old object, so a failed read keeps the
      // caller's projection.
      std::unique_ptr<TProjection> Loaded = Class->Create();
      Loaded->LoadFrom(Stream);
      Projection = std::move(Loaded);
    }
  } catch (...) {
    if (UseDir) Stream->Close();
    throw;
  }
  if (UseDir) Stream->Close();
}

// Depends on the exact bytes of the default stream format, so renaming a class or adding a stored
// item changes the hash. If hashing fails, a value-initialized TGUID is returned instead of an
// exception.
TGUID TProjection::CalcHash() {
  const QString Name = ClassName();
  QByteArray Bytes = ProjectionStoredBytes(this, &Name);
  QBuffer Data(&Bytes);
  Data.open(QIODevice::ReadOnly);
  TGUID Result;
  static_assert(sizeof(TGUID) == 16);
  if (!CryptHashStream(&Data, &Result, 16, CALG_MD5, PROV_RSA_FULL)) return TGUID{};
  return Result;
}

// Compares what SaveTo writes, so a field a descendant does not store cannot make two projections
// differ. Classes are compared first, by descriptor address, which is why the bytes need no class
// name.
bool TProjection::IsEqualTo(TProjection* AProjection) {
  if (AProjection == this) return true;
  if (!AProjection || AProjection->ClassType() != ClassType()) return false;
  return ProjectionStoredBytes(this, nullptr) == ProjectionStoredBytes(AProjection, nullptr);
}

// Builds the copy from the instance's own descriptor, not the registry, so an unregistered class
// can be copied too. A descendant must override ClassType, or its copy would be made as the parent
// class.
std::unique_ptr<TProjection> TProjection::Copy() {
  TProjectionClass Class = ClassType();
  if (!Class->Create) throw EProjectionError(QStringLiteral("Класс проекции %1 не создаёт объектов").arg(Class->ClassName));
  QByteArray Bytes = ProjectionStoredBytes(this, nullptr);
  QBuffer Data(&Bytes);
  Data.open(QIODevice::ReadOnly);
  std::unique_ptr<TPropertyStream> Stream = OpenPropertyStreamOnStream(&Data, QString(), false);
  if (!Stream) throw EProjectionError(QStringLiteral("Не удалось открыть поток свойств"));
  std::unique_ptr<TProjection> Result = Class->Create();
  Result->LoadFrom(Stream.get());
  return Result;
}

// The cached pointer owns nothing. Callers keep the convertor alive; when the last reference goes,
// its destructor clears the slot and the next call makes a new one.
ComPtr<ICoordinateConvertor> TProjection::ProjectConvertor() {
  if (FProjectConvertor) return ComPtr<ICoordinateConvertor>(FProjectConvertor);
  ComPtr<TCProjectionConvertor> Object = MakeComObject<TCProjectionProjectConvertor>(this);
  FProjectConvertor = Object.get();
  return Object;
}

ComPtr<ICoordinateConvertor> TProjection::UnprojectConvertor() {
  if (FUnprojectConvertor) return ComPtr<ICoordinateConvertor>(FUnprojectConvertor);
  ComPtr<TCProjectionConvertor> Object = MakeComObject<TCProjectionUnprojectConvertor>(this);
  FUnprojectConvertor = Object.get();
  return Object;
}

ComPtr<IProjection> TProjection::Com() {
  if (FCom) return ComPtr<IProjection>(FCom);
  ComPtr<TCProjection> Object = MakeComObject<TCProjection>(this);
  FCom = Object.get();
  return Object;
}

// ---------------------------------------------------------------------------
// Convertors

TCProjectionConvertor::~TCProjectionConvertor() {
  if (!FProjection) return;
  TCProjectionConvertor*& Cached = FProjectDirection ? FProjection->FProjectConvertor : FProjection->FUnprojectConvertor;
  // A convertor can also be constructed directly for a projection. The test keeps such an object
  // from clearing the slot of the cached one.
  if (Cached == this) Cached = nullptr;
}

TModelPoint TCProjectionConvertor::Convert(const TModelPoint& P) {
  if (!FProjection) return P;
  return FProjectDirection ? FProjection->PointProject(P) : FProjection->PointUnproject(P);
}

bool TCProjectionConvertor::GetInterface(const TGUID& iid, void** obj) {
  if (iid == ICoordinateConvertor::IID) {
    *obj = static_cast<ICoordinateConvertor*>(this);
    return true;
  }
  return TComObject::GetInterface(iid, obj);
}

// ---------------------------------------------------------------------------
// Forms without a projection

TFlatPoint PointProject(TProjection* Projection, const TModelPoint& ModelPoint) {
  return Projection ? Projection->PointProject(ModelPoint) : ModelPoint;
}

TModelPoint PointUnproject(TProjection* Projection, const TFlatPoint& FlatPoint) {
  return Projection ? Projection->PointUnproject(FlatPoint) : FlatPoint;
}

// Without a projection model and flat coordinates coincide, so the rectangle passes through
// without sampling or a check for emptiness.
TFlatRect RectProject(TProjection* Projection, const TModelRect& ModelRect) {
  return Projection ? Projection->RectProject(ModelRect) : ModelRect;
}

TModelRect RectUnproject(TProjection* Projection, const TFlatRect& FlatRect) {
  return Projection ? Projection->RectUnproject(FlatRect) : FlatRect;
}

std::unique_ptr<TProjection> CopyProjection(TProjection* Projection) {
  return Projection ? Projection->Copy() : nullptr;
}

// ---------------------------------------------------------------------------
// Registry

void RegisterProjectionClass(TProjectionClass Class) {
  // Compares descriptor addresses, not names. Registering the same one again changes nothing, and
  // a second class with an equal name is hidden from FindProjectionClass by the earlier one.
  if (Class && !ProjectionRegistry().contains(Class)) ProjectionRegistry().append(Class);
}

void RegisterProjectionClasses(std::initializer_list<TProjectionClass> Classes) {
  for (TProjectionClass Class : Classes) RegisterProjectionClass(Class);
}

// The list holds bare pointers, so a class must be removed before its descriptor goes away.
// Afterwards Load no longer finds the name and leaves the caller's projection as it was.
void UnregisterProjectionClass(TProjectionClass Class) { ProjectionRegistry().removeAll(Class); }

TProjectionClass FindProjectionClass(const QString& Name) {
  for (TProjectionClass Class : ProjectionRegistry())
    if (Class->ClassName == Name) return Class;
  return nullptr;
}

// This is the live list, not a snapshot: do not register or remove classes while iterating over
// it.
const QList<TProjectionClass>& RegisteredProjectionClasses() { return ProjectionRegistry(); }

}  // namespace tavex
