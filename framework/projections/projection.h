#pragma once
// The base of every map projection: model coordinates (for world projections
// longitude and latitude in degrees) to flat coordinates and back. A
// projection class is described by a class descriptor, which answers the
// class-level questions of the projection chooser without an instance and
// creates instances (the virtual constructor); the registry lists the
// descriptors of every projection the program offers. Projections are saved
// under their class name, hashed, compared and copied through property
// streams.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/geometry/interfaces.h"
#include "core/geometry/records.h"
#include "framework/coordinates/model_units.h"
#include "platform/automation/guid.h"
#include "platform/system/exception.h"

class QPainter;

namespace tavex {

class TCoordinateTransformator;
class TProjection;
class TProperties;
class TProperty;
class TPropertyStream;
class TCProjection;
class IProjection;
class TCProjectionConvertor;

// Angular parameters are kept in degrees and edited in radians.
inline constexpr double kDegreesPerRadian = 57.295779513082320877;
inline constexpr double kRadiansPerDegree = 0.017453292519943295769;

// Raised for parameters a projection cannot work with.
TAVEX_EXCEPTION(EProjectionError, Exception);

struct TProjectionInfo {
  QString Name;
  QString Description;
  int32_t ImageIndex = -1;  // into the application's image list, −1 for none
};

struct TProjectionClassDesc;
using TProjectionClass = const TProjectionClassDesc*;

// The class-level answers of one projection class. A descendant starts from
// its parent's descriptor (Derive) and replaces what it answers differently.
struct TProjectionClassDesc {
  QString ClassName;
  TProjectionClass Parent = nullptr;
  // The virtual constructor; null for a class that is never instantiated.
  std::unique_ptr<TProjection> (*Create)() = nullptr;
  TProjectionInfo Info{QStringLiteral("Проекция"), QString(), -1};
  bool HasPreview = false;
  QString ProjectionClass;  // the kind of projection, shown in the chooser
  QString ProjectionType;
  QString ProjectionProps;  // equal-area, conformal, arbitrary ...
  TModelUnit MapUnit = muUnknown;
  // The flat unit whatever the map unit; unset: the flat unit is the map unit.
  std::optional<TModelUnit> FixedFlatUnit;

  void GetInfo(TProjectionInfo& AInfo) const { AInfo = Info; }
  const QString& GetName() const { return Info.Name; }
  const QString& GetDescription() const { return Info.Description; }
  int32_t GetImageIndex() const { return Info.ImageIndex; }
  TModelUnit GetFlatUnit(TModelUnit AMapUnit) const { return FixedFlatUnit ? *FixedFlatUnit : AMapUnit; }
  bool InheritsFrom(TProjectionClass Class) const;
  // A copy of these answers for a descendant.
  TProjectionClassDesc Derive(const QString& AClassName, std::unique_ptr<TProjection> (*ACreate)()) const;
  // The same with the descendant's own name, description and image, which
  // is all most projection classes change.
  TProjectionClassDesc Derive(const QString& AClassName, std::unique_ptr<TProjection> (*ACreate)(),
                              const TProjectionInfo& AInfo) const;
};

template <class T>
std::unique_ptr<TProjection> MakeProjection() {
  return std::make_unique<T>();
}

// The descriptor of a projection class that changes only its parent's name,
// description and image.
#define TAVEX_PROJECTION_DESC(Class, Parent, Name, Description, Image)                                            \
  const ::tavex::TProjectionClassDesc& Class::StaticClass() {                                                    \
    static const ::tavex::TProjectionClassDesc Desc =                                                            \
        Parent::StaticClass().Derive(QStringLiteral(#Class), &::tavex::MakeProjection<Class>,                    \
                                     {QStringLiteral(Name), QStringLiteral(Description), int32_t(Image)});       \
    return Desc;                                                                                                 \
  }

// In a projection class's body: the descriptor and the class of an instance.
#define TAVEX_PROJECTION_CLASS()                                 \
 public:                                                         \
  static const ::tavex::TProjectionClassDesc& StaticClass();     \
  ::tavex::TProjectionClass ClassType() const override { return &StaticClass(); }

class TProjection {
 public:
  // The origin from the remembered defaults.
  TProjection();
  // Detaches the automation object and the convertors, which then answer
  // neutral values.
  virtual ~TProjection();
  TProjection(const TProjection&) = delete;
  TProjection& operator=(const TProjection&) = delete;

  static const TProjectionClassDesc& StaticClass();
  virtual TProjectionClass ClassType() const { return &StaticClass(); }
  const QString& ClassName() const { return ClassType()->ClassName; }

  // --- The nine slots. Source and destination may be the same array.
  // Shift by the origin.
  virtual void Project(int32_t PointNumber, const TModelPoint* ModelPoints, TFlatPoint* FlatPoints);
  // Shift back, clamped to the geographic range.
  virtual void Unproject(int32_t PointNumber, const TFlatPoint* FlatPoints, TModelPoint* ModelPoints);
  virtual TFlatRect GetFlatExtent(const TModelRect& ModelRect);
  virtual int32_t GetDomainCount() { return 1; }
  virtual TModelRect GetDomainModelRect(int32_t Domain);
  virtual double GetMainScale() { return 1; }
  virtual double GetDirectionAt(const TModelPoint& ModelPoint);
  virtual double GetVertScaleAt(const TModelPoint& ModelPoint);
  virtual double GetHorzScaleAt(const TModelPoint& ModelPoint);

  // --- Property page and stored items. Composition is the owner the page is
  // shown for (may be null); it is only handed on.
  virtual void GetProperties(TProperties* Properties, void* Composition);
  virtual void SetProperty(TProperty* Prop);
  // The base writes the origin ("OriginX", "OriginY", default 0) before the
  // class's own items, so a document keeps its false easting and the hash,
  // equality and copy cover it. Readers without the items take 0.
  virtual void SaveTo(TPropertyStream* Stream);
  virtual void LoadFrom(TPropertyStream* Stream);

  double OriginX() const { return FOriginX; }
  void SetOriginX(double Value) { FOriginX = Value; }
  double OriginY() const { return FOriginY; }
  void SetOriginY(double Value) { FOriginY = Value; }

  // --- Conversions of one point and of rectangles (the bounds of the 4 × 65
  // points along the rectangle's sides; the empty rectangle stays empty).
  TFlatPoint PointProject(const TModelPoint& ModelPoint);
  TModelPoint PointUnproject(const TFlatPoint& FlatPoint);
  TFlatRect RectProject(const TModelRect& ModelRect);
  TModelRect RectUnproject(const TFlatRect& FlatRect);
  // √|vertical × horizontal scale|.
  double GetScaleAt(const TModelPoint& ModelPoint);

  // Paints the world map through the caller's steps followed by this
  // projection, with the caller's view (world_map.h).
  void DrawPreview(QPainter* Canvas, const TCoordinateTransformator* Transformator, bool ShowIndicatrices);

  // --- Persistence and identity
  // Into the sub-directory "Projection" when DirName is not empty: the item
  // "Name" with the class name, then SaveTo. The directory is closed also
  // when writing fails.
  void Save(TPropertyStream* Stream, const QString& DirName);
  // Replaces Projection by a new instance of the class named in the stream;
  // leaves it as it was without the directory or for a class that is not
  // registered.
  static void Load(TPropertyStream* Stream, std::unique_ptr<TProjection>& Projection, const QString& DirName);
  // The MD5 of the class name and the stored items.
  TGUID CalcHash();
  // Same class and the same stored items.
  bool IsEqualTo(TProjection* AProjection);
  // A new instance of the class loaded with this one's items.
  std::unique_ptr<TProjection> Copy();

  // The automation object, made on first read; the two refer to each other
  // weakly.
  ComPtr<IProjection> Com();
  // Cached convertors of this projection, made on first read.
  ComPtr<ICoordinateConvertor> ProjectConvertor();
  ComPtr<ICoordinateConvertor> UnprojectConvertor();

 protected:
  // The 4·(Segments + 1) points along R: the top side from (Xmin, Ymax)
  // rightwards, the right side downwards, the bottom leftwards, the left
  // upwards, each side in Segments + 1 equal pieces.
  static std::vector<TModelPoint> RectRimPoints(const TModelRect& R, int32_t Segments);

 private:
  friend class TCProjection;
  friend class TCProjectionConvertor;
  double FOriginX = 0;
  double FOriginY = 0;
  TCProjection* FCom = nullptr;
  TCProjectionConvertor* FProjectConvertor = nullptr;
  TCProjectionConvertor* FUnprojectConvertor = nullptr;
};

// A projection as an ICoordinateConvertor: one direction, the point passed
// unchanged when there is no projection (never was, or gone).
class TCProjectionConvertor : public TComObject, public ICoordinateConvertor {
 public:
  TCProjectionConvertor(TProjection* AProjection, bool AProjectDirection)
      : FProjection(AProjection), FProjectDirection(AProjectDirection) {}
  ~TCProjectionConvertor() override;
  TProjection* Projection() const { return FProjection; }
  TModelPoint Convert(const TModelPoint& P) override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TProjection;
  TProjection* FProjection;
  bool FProjectDirection;
};

class TCProjectionProjectConvertor : public TCProjectionConvertor {
 public:
  explicit TCProjectionProjectConvertor(TProjection* AProjection) : TCProjectionConvertor(AProjection, true) {}
};

class TCProjectionUnprojectConvertor : public TCProjectionConvertor {
 public:
  explicit TCProjectionUnprojectConvertor(TProjection* AProjection) : TCProjectionConvertor(AProjection, false) {}
};

// The forms that accept no projection: the value comes back unchanged, a
// copy of nothing is nothing.
TFlatPoint PointProject(TProjection* Projection, const TModelPoint& ModelPoint);
TModelPoint PointUnproject(TProjection* Projection, const TFlatPoint& FlatPoint);
TFlatRect RectProject(TProjection* Projection, const TModelRect& ModelRect);
TModelRect RectUnproject(TProjection* Projection, const TFlatRect& FlatRect);
std::unique_ptr<TProjection> CopyProjection(TProjection* Projection);

// --- The registry of projection classes, in the order offered to the user.
// It starts with the catalogue of built-in classes.
void RegisterProjectionClass(TProjectionClass Class);
void RegisterProjectionClasses(std::initializer_list<TProjectionClass> Classes);
// Removes a class (a plug-in unloading its own).
void UnregisterProjectionClass(TProjectionClass Class);
// The first class whose name equals Name exactly (case-sensitive), or null.
TProjectionClass FindProjectionClass(const QString& Name);
const QList<TProjectionClass>& RegisteredProjectionClasses();

}  // namespace tavex
