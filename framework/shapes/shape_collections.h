#pragma once
// Shape collections: a shape made of other shapes that it owns; a
// multipolygon is a collection meant for polygons. Members report their
// changes to the collection (it is their sink), so their edits reach the
// collection's journal. Adding, inserting, deleting and clearing members
// are undoable; a member that an undo step keeps leaves the collection
// (its sink cleared) until the step puts it back or frees it.

#include <memory>
#include <vector>

#include "framework/shapes/shape_multipoints.h"

namespace tavex {

class TShapeCollection : public TShapeNonpoint {
  TAVEX_FIGURE_CLASS(TShapeCollection)

 public:
  explicit TShapeCollection(IFigureEvents* AEvents) : TShapeNonpoint(AEvents) {}
  ~TShapeCollection() override;
  using TShapeFigure::DistanceTo;
  using TShapeFigure::TransformCoordinates;

  uint8_t GetShapeType() const override { return 9; }
  // The member codes the class is meant for (the operations do not test them).
  virtual TShapeTypes AcceptedShapeTypes() const;

  int32_t ShapeNumber() const { return int32_t(FShapes.size()); }
  // "Индекс списка вне границ (%d)" for a bad index.
  TShapeFigure* GetShape(int32_t Index) const;
  // The collection takes the shapes over; nil does nothing.
  void AddShape(TShapeFigure* Shape);
  void AddShapes(const std::vector<TShapeFigure*>& Shapes);
  void InsertShape(int32_t ShapeIndex, TShapeFigure* Shape);
  void DeleteShape(int32_t ShapeIndex);
  void Clear();
  // Out of the collection, not freed, without an undo step: the caller owns it.
  TShapeFigure* ExtractShape(int32_t ShapeIndex);
  void ExtractAllShapes(std::vector<TShapeFigure*>& Shapes);
  // The members, still owned by the collection.
  void GetAllShapes(std::vector<TShapeFigure*>& Shapes) const;

  void SaveToStream(QIODevice& S) override;
  // The member count is bounded by the bytes left; every kind a collection
  // writes is read back.
  void LoadFromStream(QIODevice& S) override;
  void TransformCoordinates(ICoordinateConvertor* Convertor) override;
  void FillupSnapInfo(TGeometryCollector* Controller, void* UserData) override;
  int32_t GetContactCount() override;
  TModelPoint GetContactPos(int32_t ContactIndex) override;
  uint32_t Memory() override;
  double AverageM() override;
  double AverageZ() override;
  TModelRect CalcBounds() override;
  // The least of the members'.
  double DistanceTo(TModelPoint& Point, double InsideDistance) override;
  TModelPoint Centroid() override;

  int32_t VertexCount() const override;
  TModelPoint Vertex(int32_t Index) const override;
  double VertexM(int32_t Index) const override;
  double VertexZ(int32_t Index) const override;
  int32_t TotalPointNumber() override { return VertexCount(); }
  int32_t TotalMPointNumber() override;
  int32_t TotalZPointNumber() override;
  int32_t TotalPartNumber() override;

  // Without events; the shapes taken over as they are.
  template <class T = TShapeCollection>
  static std::unique_ptr<T> CreateNewOf(const std::vector<TShapeFigure*>& Shapes) {
    auto c = std::make_unique<T>(nullptr);
    for (TShapeFigure* s : Shapes)
      if (s) c->FShapes.emplace_back(s);
    return c;
  }

 protected:
  void AppendTotalPoints(TModelPointDynArray& Points, TDoubleDynArray* Ms, TDoubleDynArray* Zs,
                         int32_t& Offset) override;
  void AppendTotalParts(bool PolygonParts, TModelPointDynMatrix& Points, TDoubleDynMatrix* Ms,
                        TDoubleDynMatrix* Zs) override;

 private:
  using TShapeList = std::vector<std::unique_ptr<TShapeFigure>>;
  friend class TShapeCollection_Shapes_UndoRec;
  void CheckShapeIndex(int32_t Index) const;
  // The member holding vertex Index and the index within it.
  const TShapeFigure* VertexOwner(int32_t& Index) const;
  // The members replaced by Shapes; undo swaps them back.
  void SwapShapes(TShapeList Shapes, const QString& Caption);

  TShapeList FShapes;
};

#define TAVEX_SHAPE_COLLECTION(Class, Base, Code)                        \
  class Class : public Base {                                            \
    TAVEX_FIGURE_CLASS(Class)                                            \
                                                                         \
   public:                                                               \
    using Base::Base;                                                    \
    uint8_t GetShapeType() const override { return Code; }               \
    TShapeTypes AcceptedShapeTypes() const override;                     \
  };

TAVEX_SHAPE_COLLECTION(TShapeCollection_Z, TShapeCollection, 39)
TAVEX_SHAPE_COLLECTION(TShapeCollectionM, TShapeCollection, 29)
TAVEX_SHAPE_COLLECTION(TShapeCollectionMZ, TShapeCollection, 19)
TAVEX_SHAPE_COLLECTION(TShapeCollectionAny, TShapeCollection, 40)
TAVEX_SHAPE_COLLECTION(TShapeMultiPolygon, TShapeCollection, 6)
TAVEX_SHAPE_COLLECTION(TShapeMultiPolygon_Z, TShapeCollection_Z, 36)
TAVEX_SHAPE_COLLECTION(TShapeMultiPolygonM, TShapeCollectionM, 26)
TAVEX_SHAPE_COLLECTION(TShapeMultiPolygonMZ, TShapeCollectionMZ, 16)
#undef TAVEX_SHAPE_COLLECTION

}  // namespace tavex
