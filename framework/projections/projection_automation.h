/*
 * Declares the scripting interface of a projection from one member table and the object that
 * implements it. The table feeds the interface declaration, and TCProjection overrides what it
 * lists by forwarding to the projection. TProjection::Com creates the object and caches it without
 * owning it, so its lifetime follows the references held by callers.
 */
#pragma once
// A projection as scripts see it: IProjection. Points cross as model point
// objects (flat points too), each a new unlinked copy. The object and its
// projection refer to each other weakly; once the projection is gone every
// member answers a neutral value.

#include "framework/coordinates/geometry_values.h"
#include "framework/projections/projection.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// The first number counts rows from 0 to 20. The second runs from 1 to 19, because the GET and PUT
// of one property share it: OriginX has 18 in both rows, OriginY 19. A PUT row corresponds to a
// setter with the Set prefix, so PUT OriginX is SetOriginX in TCProjection. A new row needs a
// matching override there.
#define TAVEX_IPROJECTION_MEMBERS(M)                                                  \
  M(GET, 0, 1, QString, Name, ())                                                     \
  M(GET, 1, 2, QString, Description, ())                                              \
  M(GET, 2, 3, int32_t, ImageIndex, ())                                               \
  M(GET, 3, 4, bool, HasPreview, ())                                                  \
  M(GET, 4, 5, bool, IsValid, ())                                                     \
  M(GET, 5, 6, QString, ProjectionClass, ())                                          \
  M(GET, 6, 7, QString, ProjectionType, ())                                           \
  M(GET, 7, 8, QString, ProjectionProps, ())                                          \
  M(METHOD, 8, 9, ComPtr<IModelPoint>, PointProject, (IModelPoint * ModelPoint))      \
  M(METHOD, 9, 10, ComPtr<IModelPoint>, PointUnproject, (IModelPoint * FlatPoint))    \
  M(GET, 10, 11, TModelUnit, MapUnit, ())                                             \
  M(METHOD, 11, 12, TModelUnit, FlatUnit, (TModelUnit MapUnit))                       \
  M(GET, 12, 13, double, MainScale, ())                                               \
  M(METHOD, 13, 14, double, DirectionAt, (IModelPoint * ModelPoint))                  \
  M(METHOD, 14, 15, double, VertScaleAt, (IModelPoint * ModelPoint))                  \
  M(METHOD, 15, 16, double, HorzScaleAt, (IModelPoint * ModelPoint))                  \
  M(METHOD, 16, 17, double, ScaleAt, (IModelPoint * ModelPoint))                      \
  M(GET, 17, 18, double, OriginX, ())                                                 \
  M(PUT, 18, 18, void, OriginX, (double Value))                                       \
  M(GET, 19, 19, double, OriginY, ())                                                 \
  M(PUT, 20, 19, void, OriginY, (double Value))

// Virtual inheritance lets an implementing class that reaches IDispatch by several virtual paths
// contain it just once.
class IProjection : public virtual IDispatch {
 public:
  // The identifier GetInterface compares against; clients ask for the interface by this value, so
  // it has to stay the same.
  static constexpr TGUID IID = "{6004002C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IProjection, TAVEX_IPROJECTION_MEMBERS)
};

class TCProjection : public TComAutoObject, public IProjection {
 public:
  // Only the projection's Com creates it.
  explicit TCProjection(TProjection* AProjection) : FProjection(AProjection) {}
  // Takes the object out of the projection's cache, so the next call of Com makes a new one
  // instead of returning a dead pointer.
  ~TCProjection() override;
  // Null once the projection is destroyed.
  TProjection* Projection() const { return FProjection; }

  QString Name() override;
  QString Description() override;
  int32_t ImageIndex() override;
  bool HasPreview() override;
  bool IsValid() override { return true; }
  QString ProjectionClass() override;
  QString ProjectionType() override;
  QString ProjectionProps() override;
  ComPtr<IModelPoint> PointProject(IModelPoint* ModelPoint) override;
  ComPtr<IModelPoint> PointUnproject(IModelPoint* FlatPoint) override;
  TModelUnit MapUnit() override;
  TModelUnit FlatUnit(TModelUnit AMapUnit) override;
  double MainScale() override;
  double DirectionAt(IModelPoint* ModelPoint) override;
  double VertScaleAt(IModelPoint* ModelPoint) override;
  double HorzScaleAt(IModelPoint* ModelPoint) override;
  double ScaleAt(IModelPoint* ModelPoint) override;
  double OriginX() override;
  void SetOriginX(double Value) override;
  double OriginY() override;
  void SetOriginY(double Value) override;

  // Gives the dispatch machinery the table for IProjection, through which calls by name or number
  // reach the overrides above.
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Adds IProjection to the interfaces the base class already answers.
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // TProjection's destructor needs access to FProjection to null it; the friendship in the other
  // direction lets this class clear FCom.
  friend class TProjection;
  // Not owned, and null after the projection's destruction. A strong reference here would tie the
  // projection's lifetime to scripts that still hold the object, so test it before each use.
  TProjection* FProjection;
};

}  // namespace tavex
