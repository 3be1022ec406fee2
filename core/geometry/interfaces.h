#pragma once
// The automation interfaces that the geometry records declare and other
// areas implement. Header only: pure interfaces need no linking.

#include <QString>

#include "core/geometry/records.h"
#include "platform/automation/unknown.h"

namespace tavex {

// Flashes geometry on the map. Its two members are added by the area that
// implements it; until then it is handed around by identity only.
class IGeometryFlasher : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{855611BB-3857-4B87-AE7B-7A13F2FF1EB5}"_guid;

 protected:
  ~IGeometryFlasher() = default;
};

// Implemented by the map views: conversions between model, view and paper
// measures and the captions of their units, for the property lists.
class IPropertiesCoordinates : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{0496AA93-934E-4353-8516-C0667FEFF6E9}"_guid;
  virtual void PointModelToView(const TModelPoint& ModelPoint, TViewPoint& ViewPoint) = 0;
  virtual void PointViewToModel(const TViewPoint& ViewPoint, TModelPoint& ModelPoint) = 0;
  virtual ComPtr<IGeometryFlasher> GeometryFlasher() = 0;
  virtual double DistanceModelToView(double Value) = 0;
  virtual double DistanceViewToModel(double Value) = 0;
  virtual double DistanceModelToPaper(double Value) = 0;
  virtual double DistancePaperToModel(double Value) = 0;
  // A caption may carry the formatted-text markup "$^2" for a superscript 2.
  virtual void GetUnits(QString& AxisX, QString& AxisY, QString& PaperUnit, QString& CoordinateUnit,
                        QString& DistanceUnit, QString& SquareUnit) = 0;
  virtual int32_t GetFloatDigits() = 0;

 protected:
  ~IPropertiesCoordinates() = default;
};

// Converts a point from one coordinate system into another.
class ICoordinateConvertor : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{A0BACA1E-09DC-4D05-90C8-235D52DEAD2D}"_guid;
  virtual TModelPoint Convert(const TModelPoint& P) = 0;

 protected:
  ~ICoordinateConvertor() = default;
};

}  // namespace tavex
