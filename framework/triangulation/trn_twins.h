/*
 * Declares how a triangulation is seen through COM automation: interfaces described by member
 * lists, and twin classes that implement them. A list is a macro that takes another macro, so the
 * same rows give an interface its virtual members and, for the triangulation, the twin's overrides
 * as well. A call reaches a twin through its interface or a dispid, and the twin turns to the
 * wrapped TTriangulation or TTrnFigure, which this header knows by name alone. Scripts can create
 * the triangulation twin, the one class here with a class id, and reach elements through its
 * indexed members and searches.
 */
#pragma once
// Triangulations and their elements as scripts and the host see them: the
// element interfaces (ITrnFigure over IFigure, then one per element kind),
// ITriangulation over IFigureBase, and their twins. Element twins are
// linked: an element makes its twin on the first request for its Com and
// the twin answers neutral values once the element is gone. A triangulation
// twin is linked too, except the ones made for new triangulations (copies,
// cuts, differences) and by the class factory, which own theirs.
//
// Member lists give the slots counted from the first member after IDispatch;
// a put by reference arrives as the put and keeps its slot empty.
//
// Script callbacks: an object offering the typed callback interface of the
// call is called through it; any other object that offers IDispatch has its
// default member (dispid 0) invoked with the same arguments; anything else
// fails the member before the work starts.

#include <QString>
#include <cstdint>
#include <memory>

#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_automation.h"
#include "framework/scripting/collections.h"

namespace tavex {

// The wrapped types are only declared, so pointers to them compile here but nothing can be called
// on them. Code that passes a std::unique_ptr<TTriangulation> by value, as callers of CreateOwning
// do, needs the full TTriangulation, because destroying the parameter needs its destructor.
class TTriangulation;
class TTrnFigure;
// The interfaces refer to one another in a circle: ITrnFigure hands out ITriangulation, whose
// members hand out ITrnNode and ITrnTriangle, which in turn derive from ITrnFigure. Naming them
// first breaks the circle, as a function declaration may use ComPtr of a type that is still
// incomplete.
class ITriangulation;
class ITrnNode;
class ITrnRib;
class ITrnTriangle;
class ITrnArea;
// These two serve here as the type argument of ComPtr, in results such as those of ExtractBorder
// and BuildIsoline. Calling a member through such a result needs the full definition of the
// interface at the place of the call.
class IShapePolygon;
class IShapePolyline;

// ---------------------------------------------------------------------------
// Element interfaces

#define TAVEX_ITRNFIGURE_MEMBERS(M)                    \
  M(GET, 33, 1040, int32_t, ElementKind, ())           \
  M(GET, 34, 1041, ComPtr<ITriangulation>, Triangulation, ())

// Virtual inheritance leaves one IFigure and one ITrnFigure inside an element twin, whichever path
// leads to them. TCTrnSource gets ITrnFigure from TCTrnFigure and again from ITrnSource; as both
// are the same subobject, ElementKind written once in TCTrnFigure serves both. With plain
// inheritance the copy under ITrnSource would be left without those overrides. The price is that
// static_cast cannot go down from a virtual base such as ITrnFigure to a derived class; query for
// the interface by its IID instead.
class ITrnFigure : public virtual IFigure {
 public:
  // QueryInterface identifies the interface by this value, and by COM rules an IID stands for one
  // fixed set of members. A change to slots, dispids or parameters that clients already use calls
  // for a new interface with a new IID, not for an edit under this one.
  static constexpr TGUID IID = "{6013000D-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The list starts at slot 33, counted from zero, so slots 0 to 32 belong to IFigure and its
  // bases. With the seven entries up to the end of IDispatch in front, ElementKind is entry 40
  // counted from QueryInterface. In the element lists the dispid of a property is the slot of its
  // first accessor plus 1007: 33 gives 1040 here, and 68 gives 1075 at the end of the triangle's
  // list.
  TAVEX_DISPATCH_MEMBERS(ITrnFigure, TAVEX_ITRNFIGURE_MEMBERS)
};

// The numbering shows where a slot is left empty: Position3D takes 43 and 44, its put by reference
// keeps 45, and the next property starts at 46 with dispid 1053. A get and its put share one
// dispid, since IDispatch::Invoke tells them apart by its flags, yet they have separate slots. A
// new row has to go after the last slot, 47, or the numbers behind it would move.
#define TAVEX_ITRNSOURCE_MEMBERS(M)                               \
  M(GET, 35, 1042, int32_t, Id, ())                               \
  M(PUT, 36, 1042, void, Id, (int32_t Value))                     \
  M(GET, 37, 1044, double, X, ())                                 \
  M(PUT, 38, 1044, void, X, (double Value))                       \
  M(GET, 39, 1046, double, Y, ())                                 \
  M(PUT, 40, 1046, void, Y, (double Value))                       \
  M(GET, 41, 1048, double, Z, ())                                 \
  M(PUT, 42, 1048, void, Z, (double Value))                       \
  M(GET, 43, 1050, ComPtr<IPoint3D>, Position3D, ())              \
  M(PUT, 44, 1050, void, Position3D, (IPoint3D * Value))          \
  M(GET, 46, 1053, bool, WithoutZ, ())                            \
  M(PUT, 47, 1053, void, WithoutZ, (bool Value))

// The interfaces of sources, breaks, areas, flips, modifiers, nodes, ribs and triangles are
// siblings, and their lists all start at slot 35 and dispid 1042. The same dispid therefore names
// different members: 1042 is PointCount on a break, PartNumber on an area and Position on a node.
// A client that caches dispids must keep them per interface, or it will call the wrong member when
// a collection mixes kinds.
class ITrnSource : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{6013000F-170B-11D7-A13A-0050BF5A903A}"_guid;
  // A GET row gives a virtual with the row's name and a PUT row one with Set in front. The rows
  // for WithoutZ at 46 and 47 become WithoutZ() and SetWithoutZ(bool), the pair that TCTrnSource
  // overrides.
  TAVEX_DISPATCH_MEMBERS(ITrnSource, TAVEX_ITRNSOURCE_MEMBERS)
};

// Points is an indexed property, so its put takes the index first and the new value last, the
// order automation uses for a property put. It can be put by reference too, hence the jump from
// slot 38 to 40, where Validate has dispid 1047. A name shared with another element does not share
// its dispid: WithoutZ is 1052 here and 1053 on a source.
#define TAVEX_ITRNBREAK_MEMBERS(M)                                        \
  M(GET, 35, 1042, int32_t, PointCount, ())                               \
  M(PUT, 36, 1042, void, PointCount, (int32_t Value))                     \
  M(GET, 37, 1044, ComPtr<IPoint3D>, Points, (int32_t Index))             \
  M(PUT, 38, 1044, void, Points, (int32_t Index, IPoint3D * Value))       \
  M(METHOD, 40, 1047, void, Validate, ())                                 \
  M(GET, 41, 1048, int32_t, Id, ())                                       \
  M(PUT, 42, 1048, void, Id, (int32_t Value))                             \
  M(GET, 43, 1050, bool, Smooth, ())                                      \
  M(PUT, 44, 1050, void, Smooth, (bool Value))                            \
  M(GET, 45, 1052, bool, WithoutZ, ())                                    \
  M(PUT, 46, 1052, void, WithoutZ, (bool Value))                          \
  M(GET, 47, 1054, bool, CutTriangles, ())                                \
  M(PUT, 48, 1054, void, CutTriangles, (bool Value))

class ITrnBreak : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{60130011-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnBreak, TAVEX_ITRNBREAK_MEMBERS)
};

// A point of an area is addressed by two numbers, first the part and then the index inside that
// part, and PartPointCount is asked for one part at a time. Both numbers are int32_t, so swapped
// arguments still compile. Slot 41 stays empty for the put by reference of Points, which is why
// Kind starts at 42 with dispid 1049.
#define TAVEX_ITRNAREA_MEMBERS(M)                                                       \
  M(GET, 35, 1042, int32_t, PartNumber, ())                                             \
  M(PUT, 36, 1042, void, PartNumber, (int32_t Value))                                   \
  M(GET, 37, 1044, int32_t, PartPointCount, (int32_t Part))                             \
  M(PUT, 38, 1044, void, PartPointCount, (int32_t Part, int32_t Count))                 \
  M(GET, 39, 1046, ComPtr<IPoint3D>, Points, (int32_t Part, int32_t Index))             \
  M(PUT, 40, 1046, void, Points, (int32_t Part, int32_t Index, IPoint3D * Value))       \
  M(GET, 42, 1049, int32_t, Kind, ())                                                   \
  M(PUT, 43, 1049, void, Kind, (int32_t Value))                                         \
  M(GET, 44, 1051, double, CommonZ, ())                                                 \
  M(PUT, 45, 1051, void, CommonZ, (double Value))                                       \
  M(GET, 46, 1053, bool, Smooth, ())                                                    \
  M(PUT, 47, 1053, void, Smooth, (bool Value))                                          \
  M(GET, 48, 1055, int32_t, Id, ())                                                     \
  M(PUT, 49, 1055, void, Id, (int32_t Value))                                           \
  M(GET, 50, 1057, int32_t, Color, ())                                                  \
  M(PUT, 51, 1057, void, Color, (int32_t Value))                                        \
  M(GET, 52, 1059, bool, CutTriangles, ())                                              \
  M(PUT, 53, 1059, void, CutTriangles, (bool Value))                                    \
  M(GET, 54, 1061, bool, NoIsolines, ())                                                \
  M(PUT, 55, 1061, void, NoIsolines, (bool Value))

class ITrnArea : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{60130013-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnArea, TAVEX_ITRNAREA_MEMBERS)
};

// Flips and modifiers exchange their points as IModelPoint, while sources, breaks and areas use
// IPoint3D, so code that carries points from one kind to another has to convert them. Applied has
// no PUT row: a client can read it but not assign it.
#define TAVEX_ITRNFLIP_MEMBERS(M)                                         \
  M(GET, 35, 1042, ComPtr<IModelPoint>, Points, (int32_t Index))          \
  M(PUT, 36, 1042, void, Points, (int32_t Index, IModelPoint * Value))    \
  M(GET, 38, 1045, bool, Applied, ())

class ITrnFlip : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{6013001C-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnFlip, TAVEX_ITRNFLIP_MEMBERS)
};

// This list begins with the put of PointCount at slot 35 and has the get at 36, the reverse of the
// other properties in these lists. Callers by dispid do not notice, as both share 1042, but a
// caller by slot does. Putting the two rows into the usual order would make such a caller set the
// count when it means to read it.
#define TAVEX_ITRNMODIFIER_MEMBERS(M)                                     \
  M(PUT, 35, 1042, void, PointCount, (int32_t Value))                     \
  M(GET, 36, 1042, int32_t, PointCount, ())                               \
  M(GET, 37, 1044, ComPtr<IModelPoint>, Points, (int32_t Index))          \
  M(PUT, 38, 1044, void, Points, (int32_t Index, IModelPoint * Value))    \
  M(GET, 40, 1047, int32_t, Kind, ())                                     \
  M(PUT, 41, 1047, void, Kind, (int32_t Value))                           \
  M(GET, 42, 1049, int32_t, Color, ())                                    \
  M(PUT, 43, 1049, void, Color, (int32_t Value))                          \
  M(METHOD, 44, 1051, void, Validate, ())

class ITrnModifier : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{6013001E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnModifier, TAVEX_ITRNMODIFIER_MEMBERS)
};

// The neighbourhood of a node comes in two forms for the same three kinds. The Enumerate members
// at 43 to 45 hand the items to a callback, while the Get members at 46 to 48 give a collection
// through a reference parameter and keep the return value for a bool. The node index that
// ITrnTriangleCallback receives has no counterpart in GetTriangles, so a caller that needs it has
// to enumerate.
#define TAVEX_ITRNNODE_MEMBERS(M)                                          \
  M(GET, 35, 1042, ComPtr<IPoint3D>, Position, ())                         \
  M(GET, 36, 1043, ComPtr<ITrnNode>, Duplicate, ())                        \
  M(GET, 37, 1044, int32_t, Kind, ())                                      \
  M(GET, 38, 1045, int32_t, Id, ())                                        \
  M(PUT, 39, 1045, void, Id, (int32_t Value))                              \
  M(GET, 40, 1047, double, X, ())                                          \
  M(GET, 41, 1048, double, Y, ())                                          \
  M(GET, 42, 1049, double, Z, ())                                          \
  M(METHOD, 43, 1050, bool, EnumerateRibs, (IUnknown * Callback))          \
  M(METHOD, 44, 1051, bool, EnumerateNodes, (IUnknown * Callback))         \
  M(METHOD, 45, 1052, bool, EnumerateTriangles, (IUnknown * Callback))     \
  M(METHOD, 46, 1053, bool, GetRibs, (ComPtr<ICollection> & Ribs))         \
  M(METHOD, 47, 1054, bool, GetNodes, (ComPtr<ICollection> & Nodes))       \
  M(METHOD, 48, 1055, bool, GetTriangles, (ComPtr<ICollection> & Triangles))

// The place of a node can be read but not set here: Position has no PUT row, unlike Position3D of
// a source. With no put by reference in the list, the slots run from 35 to 48 without a gap.
class ITrnNode : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{60130015-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnNode, TAVEX_ITRNNODE_MEMBERS)
};

// Structs answers the common base ITrnFigure, so a caller learns the kind of an element from
// ElementKind and then queries for the interface of that kind. The rib's nodes and structs are
// read only; Cutted and Smooth are the two members that can be written.
#define TAVEX_ITRNRIB_MEMBERS(M)                                    \
  M(GET, 35, 1042, ComPtr<ITrnNode>, Nodes, (int32_t Index))        \
  M(GET, 36, 1043, int32_t, StructCount, ())                        \
  M(GET, 37, 1044, ComPtr<ITrnFigure>, Structs, (int32_t Index))    \
  M(GET, 38, 1045, bool, Cutted, ())                                \
  M(PUT, 39, 1045, void, Cutted, (bool Value))                      \
  M(GET, 40, 1047, bool, Smooth, ())                                \
  M(PUT, 41, 1047, void, Smooth, (bool Value))

class ITrnRib : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{6013001A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnRib, TAVEX_ITRNRIB_MEMBERS)
};

// Members with several results return them through reference parameters, and the place of these
// varies from row to row. Normal has its three results first and its options after them,
// PrismVolume has the level first and four results after it, and IsAlmostSquareWith has its
// results between two inputs. Exposition gives its result in the first parameter, whereas
// ExpositionAtPoint of the triangulation gives it in the last. Many neighbours are of the same
// type, so the compiler does not catch a swap; read the row before calling.
#define TAVEX_ITRNTRIANGLE_MEMBERS(M)                                                                          \
  M(GET, 35, 1042, ComPtr<ITrnNode>, Nodes, (int32_t Index))                                                   \
  M(GET, 36, 1043, ComPtr<ITrnTriangle>, Triangles, (int32_t Index))                                           \
  M(GET, 37, 1044, ComPtr<ITrnRib>, Ribs, (int32_t Index))                                                     \
  M(GET, 38, 1045, int32_t, Color, ())                                                                         \
  M(PUT, 39, 1045, void, Color, (int32_t Value))                                                               \
  M(GET, 40, 1047, int32_t, Kind, ())                                                                          \
  M(GET, 41, 1048, int32_t, AreaCount, ())                                                                     \
  M(GET, 42, 1049, ComPtr<ITrnArea>, Areas, (int32_t Index))                                                   \
  M(METHOD, 43, 1050, void, ModelCentroid, (double& X, double& Y))                                             \
  M(METHOD, 44, 1051, void, CircumCircle, (double& X, double& Y, double& Radius))                              \
  M(METHOD, 45, 1052, double, SlopeAngle, ())                                                                  \
  M(METHOD, 46, 1053, double, SlopePercent, ())                                                                \
  M(METHOD, 47, 1054, void, Normal, (double& X, double& Y, double& Z, bool Normalize, double ZStretching))     \
  M(METHOD, 48, 1055, bool, Direction, (double& X, double& Y))                                                 \
  M(METHOD, 49, 1056, bool, Exposition, (double& Exposition, double MinSlope, int32_t MinSlopeMode))           \
  M(METHOD, 50, 1057, double, Intensity, (double ZStretching))                                                 \
  M(METHOD, 51, 1058, double, InterpolateHeight, (double X, double Y))                                         \
  M(METHOD, 52, 1059, void, InterpolateWeights, (double X, double Y, double& W0, double& W1, double& W2))      \
  M(METHOD, 53, 1060, void, Perpendicular, (int32_t RibIndex, double Distance, double& X, double& Y))          \
  M(METHOD, 54, 1061, bool, IsAlmostSquareWith,                                                                \
    (IUnknown * Triangle, double& Deviation, int32_t& DirectLink, int32_t& BackLink, double MaxAngleDeviation)) \
  M(METHOD, 55, 1062, void, LineIntersection,                                                                  \
    (IModelPoint * P1, IModelPoint * P2, int32_t & IntersectionCount, ComPtr<IPoint3D> & Intersection1,        \
     ComPtr<IPoint3D> & Intersection2, int32_t & RibIndex1, int32_t & RibIndex2))                              \
  M(METHOD, 56, 1063, bool, RibIntersection,                                                                   \
    (IModelPoint * P1, IModelPoint * P2, int32_t & RibIndex, ComPtr<IPoint3D> & Intersection))                 \
  M(METHOD, 57, 1064, void, PrismVolume,                                                                       \
    (double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume, double& AboveSquare))        \
  M(GET, 58, 1065, bool, IsBoundary, ())                                                                       \
  M(METHOD, 59, 1066, double, Square, ())                                                                      \
  M(METHOD, 60, 1067, double, SpaceSquare, (double ZStretching))                                               \
  M(METHOD, 61, 1068, double, SpaceAngle, (int32_t NodeIndex, double ZStretching))                             \
  M(METHOD, 62, 1069, double, SpaceCosAngle, (int32_t NodeIndex, double ZStretching))                          \
  M(METHOD, 63, 1070, double, RibLength, (int32_t RibIndex))                                                   \
  M(METHOD, 64, 1071, double, SpaceRibLength, (int32_t RibIndex, double ZStretching))                          \
  M(METHOD, 65, 1072, double, Perimeter, ())                                                                   \
  M(METHOD, 66, 1073, double, SpacePerimeter, (double ZStretching))                                            \
  M(METHOD, 67, 1074, ComPtr<IPoint3D>, NodeNormal, (int32_t NodeIndex, int32_t WeightMode, double ZStretching)) \
  M(METHOD, 68, 1075, ComPtr<IPoint3D>, NodeNormalEx,                                                          \
    (int32_t NodeIndex, int32_t WeightMode, double Extra, double ZStretching))

// Color is the one member with a PUT row, so the shape and the neighbours of a triangle cannot be
// changed through this interface. No member is put by reference either, and the slots run from 35
// to 68 without a gap.
class ITrnTriangle : public virtual ITrnFigure {
 public:
  static constexpr TGUID IID = "{60130020-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(ITrnTriangle, TAVEX_ITRNTRIANGLE_MEMBERS)
};

// ---------------------------------------------------------------------------
// The triangulation interface: 118 members after IFigureBase's six.

#define TAVEX_ITRN_FLAGS                                                                                      \
  bool GetSources, bool GetBreaks, bool GetAreas, bool GetFlips, bool GetModifiers, bool GetNodes, bool GetRibs, \
      bool GetTriangles, bool GetCutted

// Five kinds of element come first with four rows each: count, put of the count, indexed element,
// delete. Sources take slots 6 to 9, breaks 10 to 13, areas 14 to 17, flips 18 to 21 and modifiers
// 22 to 25. Nodes, triangles and ribs at 31 to 36 have a count and an indexed element, but no put
// and no delete. The slots run from 6 to 123 without a gap, and a dispid is the slot of the first
// accessor plus 107: 6 gives 113 and 123 gives 230.
#define TAVEX_ITRIANGULATION_MEMBERS(M)                                                                        \
  M(GET, 6, 113, int32_t, SourceCount, ())                                                                     \
  M(PUT, 7, 113, void, SourceCount, (int32_t Value))                                                           \
  M(GET, 8, 115, ComPtr<ITrnSource>, Sources, (int32_t Index))                                                 \
  M(METHOD, 9, 116, void, DeleteSource, (int32_t Index))                                                       \
  M(GET, 10, 117, int32_t, BreakCount, ())                                                                     \
  M(PUT, 11, 117, void, BreakCount, (int32_t Value))                                                           \
  M(GET, 12, 119, ComPtr<ITrnBreak>, Breaks, (int32_t Index))                                                  \
  M(METHOD, 13, 120, void, DeleteBreak, (int32_t Index))                                                       \
  M(GET, 14, 121, int32_t, AreaCount, ())                                                                      \
  M(PUT, 15, 121, void, AreaCount, (int32_t Value))                                                            \
  M(GET, 16, 123, ComPtr<ITrnArea>, Areas, (int32_t Index))                                                    \
  M(METHOD, 17, 124, void, DeleteArea, (int32_t Index))                                                        \
  M(GET, 18, 125, int32_t, FlipCount, ())                                                                      \
  M(PUT, 19, 125, void, FlipCount, (int32_t Value))                                                            \
  M(GET, 20, 127, ComPtr<ITrnFlip>, Flips, (int32_t Index))                                                    \
  M(METHOD, 21, 128, void, DeleteFlip, (int32_t Index))                                                        \
  M(GET, 22, 129, int32_t, ModifierCount, ())                                                                  \
  M(PUT, 23, 129, void, ModifierCount, (int32_t Value))                                                        \
  M(GET, 24, 131, ComPtr<ITrnModifier>, Modifiers, (int32_t Index))                                            \
  M(METHOD, 25, 132, void, DeleteModifier, (int32_t Index))                                                    \
  M(GET, 26, 133, int32_t, DefaultColor, ())                                                                   \
  M(PUT, 27, 133, void, DefaultColor, (int32_t Value))                                                         \
  M(METHOD, 28, 135, bool, OptimizeFlips, ())                                                                  \
  M(METHOD, 29, 136, ComPtr<ITrnFlip>, FlipAtPoint, (double X, double Y, double Precision, bool ImmediatelyFlip)) \
  M(METHOD, 30, 137, int32_t, CanFlipAtPoint, (double X, double Y, double Precision))                          \
  M(GET, 31, 138, int32_t, NodeCount, ())                                                                      \
  M(GET, 32, 139, ComPtr<ITrnNode>, Nodes, (int32_t Index))                                                    \
  M(GET, 33, 140, int32_t, TriangleCount, ())                                                                  \
  M(GET, 34, 141, ComPtr<ITrnTriangle>, Triangles, (int32_t Index))                                            \
  M(GET, 35, 142, int32_t, RibCount, ())                                                                       \
  M(GET, 36, 143, ComPtr<ITrnRib>, Ribs, (int32_t Index))                                                      \
  M(GET, 37, 144, int32_t, DataFormat, ())                                                                     \
  M(PUT, 38, 144, void, DataFormat, (int32_t Value))                                                           \
  M(GET, 39, 146, bool, UseProgress, ())                                                                       \
  M(PUT, 40, 146, void, UseProgress, (bool Value))                                                             \
  M(GET, 41, 148, int32_t, CompressionLevel, ())                                                               \
  M(PUT, 42, 148, void, CompressionLevel, (int32_t Value))                                                     \
  M(GET, 43, 150, bool, AllowNodeDuplicates, ())                                                               \
  M(PUT, 44, 150, void, AllowNodeDuplicates, (bool Value))                                                     \
  M(GET, 45, 152, bool, IgnoreRibSourceLines, ())                                                              \
  M(PUT, 46, 152, void, IgnoreRibSourceLines, (bool Value))                                                    \
  M(GET, 47, 154, bool, Built, ())                                                                             \
  M(METHOD, 48, 155, void, Verify, ())                                                                         \
  M(METHOD, 49, 156, void, RemoveSources, ())                                                                  \
  M(METHOD, 50, 157, void, Invalidate, ())                                                                     \
  M(METHOD, 51, 158, void, Reset, ())                                                                          \
  M(METHOD, 52, 159, void, Clear, ())                                                                          \
  M(METHOD, 53, 160, void, Build, ())                                                                          \
  M(METHOD, 54, 161, void, BuildNoAreaClassify, ())                                                            \
  M(METHOD, 55, 162, void, CustomBuild,                                                                        \
    (bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard, bool NoAreaClassify, ICollection * Sources, \
     ICollection * Breaks, ICollection * Areas, ICollection * Flips, ICollection * Modifiers))                 \
  M(METHOD, 56, 163, ComPtr<IUnknown>, Reserved,                                                               \
    (int32_t A1, int32_t A2, int32_t A3, int32_t A4, int32_t A5, int32_t A6, int32_t A7, int32_t A8, int32_t A9)) \
  M(METHOD, 57, 164, bool, EnumerateProfile, (IModelPoint * Point1, IModelPoint * Point2, IUnknown * Callback)) \
  M(METHOD, 58, 165, bool, EnumerateProfilePoints,                                                             \
    (IModelPoint * Point1, IModelPoint * Point2, IUnknown * Callback))                                         \
  M(METHOD, 59, 166, bool, FindTriangles,                                                                      \
    (IModelPoint * Point1, IModelPoint * Point2, ComPtr<ICollection> & Triangles, bool VisibleTrianglesOnly))  \
  M(GET, 60, 167, int32_t, BuildTime, ())                                                                      \
  M(METHOD, 61, 168, void, Save, ())                                                                           \
  M(METHOD, 62, 169, void, SaveAsToFile, (const QString& FileName))                                            \
  M(METHOD, 63, 170, void, SaveCopyTo, (const QString& FileName))                                              \
  M(METHOD, 64, 171, void, LoadFromFile, (const QString& FileName))                                            \
  M(METHOD, 65, 172, void, LoadFromStream, (IUnknown * Stream))                                                \
  M(METHOD, 66, 173, void, SaveToFile, (const QString& FileName))                                              \
  M(METHOD, 67, 174, void, SaveToStream, (IUnknown * Stream, int32_t SaveMode))                                \
  M(METHOD, 68, 175, void, ExportToXmlFile, (const QString& FileName, int32_t SaveMode, int32_t Format))       \
  M(METHOD, 69, 176, void, ExportToXmlNode, (IUnknown * Node, int32_t SaveMode))                               \
  M(GET, 70, 177, QString, FileName, ())                                                                       \
  M(METHOD, 71, 178, ComPtr<ITrnTriangle>, TriangleAtPoint, (double X, double Y))                              \
  M(METHOD, 72, 179, ComPtr<ITrnNode>, NodeAtPoint, (double X, double Y))                                      \
  M(METHOD, 73, 180, void, CalcSquare, (double& Flat, double& Spatial, bool UsePositiveTag))                   \
  M(METHOD, 74, 181, ComPtr<IPoint3D>, NormalAtPoint, (double X, double Y, int32_t WeightMode))                \
  M(METHOD, 75, 182, bool, HeightAtPoint, (double X, double Y, double& Height, double DefaultHeight))          \
  M(METHOD, 76, 183, bool, SlopeAtPoint, (double X, double Y, int32_t SlopeMode, double& Slope, int32_t WeightMode)) \
  M(METHOD, 77, 184, bool, ExpositionAtPoint,                                                                  \
    (double X, double Y, double MinSlope, int32_t MinSlopeMode, int32_t WeightMode, double& Exposition))       \
  M(METHOD, 78, 185, void, EarthVolume,                                                                        \
    (double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume, double& AboveSquare))        \
  M(METHOD, 79, 186, void, ZeroEarthVolumes,                                                                   \
    (double ZeroLevel, IDoubleCollection * Levels, ComPtr<IDoubleCollection> & Volumes,                        \
     ComPtr<IDoubleCollection> & Squares, int32_t CoveringVolumeType, int32_t ClippingVolumeType))             \
  M(METHOD, 80, 187, ComPtr<ITriangulation>, SurfaceDifference, (IUnknown * Leveling, IUnknown * RegionOfInterest)) \
  M(METHOD, 81, 188, void, SurfaceEarthVolume,                                                                 \
    (IUnknown * Leveling, IUnknown * RegionOfInterest, double& BelowVolume, double& BelowSquare,               \
     double& AboveVolume, double& AboveSquare, ComPtr<IShapePolygon> & RegionTotal,                            \
     ComPtr<IShapePolygon> & RegionBelow, ComPtr<IShapePolygon> & RegionAbove))                                \
  M(METHOD, 82, 189, ComPtr<ITrnSource>, AddSource, (double X, double Y, double Z))                            \
  M(METHOD, 83, 190, bool, FindHeightModelRange, (double& Min, double& Max))                                   \
  M(METHOD, 84, 191, ComPtr<ITriangulation>, MakeCopy, (int32_t SaveMode))                                     \
  M(METHOD, 85, 192, void, TrnToSources, ())                                                                   \
  M(METHOD, 86, 193, void, TrnToBreaks, (bool VisibleOnly))                                                    \
  M(METHOD, 87, 194, int64_t, CalcSimpleHash, (bool UseGeometry, bool UseZ))                                   \
  M(METHOD, 88, 195, int64_t, CalcSimpleHashInRect, (IModelRect * Rect, bool UseGeometry, bool UseZ))          \
  M(METHOD, 89, 196, int64_t, CalcSimpleHashInPolygon, (IUnknown * Polygon, bool UseGeometry, bool UseZ))      \
  M(METHOD, 90, 197, QString, CalcHash, (bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors))         \
  M(METHOD, 91, 198, QString, CalcHashInRect,                                                                  \
    (IModelRect * Rect, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors))                          \
  M(METHOD, 92, 199, QString, CalcHashInPolygon,                                                               \
    (IUnknown * Polygon, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors))                         \
  M(METHOD, 93, 200, int64_t, CalcSimpleAlongSegment, (IModelPoint * Point1, IModelPoint * Point2))            \
  M(METHOD, 94, 201, int64_t, CalcSimpleAlongPolyline, (IUnknown * Polyline))                                  \
  M(METHOD, 95, 202, void, PolygonSquare, (IUnknown * Polygon, double& Square, double& SpaceSquare))           \
  M(METHOD, 96, 203, void, PolygonsSquare, (ICollection * Polygons, double& Square, double& SpaceSquare))      \
  M(METHOD, 97, 204, ComPtr<ITriangulation>, CutByPolygons, (ICollection * Polygons))                          \
  M(METHOD, 98, 205, ComPtr<ITriangulation>, CutByPolygon, (IUnknown * Polygon))                               \
  M(METHOD, 99, 206, ComPtr<ITrnArea>, AddPolygonFigure, (IUnknown * Polygon, double EqualZ))                  \
  M(METHOD, 100, 207, ComPtr<ITrnArea>, AddPolygon, (ICollection * Points, double EqualZ))                     \
  M(METHOD, 101, 208, ComPtr<ITrnBreak>, AddPolylineFigure, (IUnknown * Polyline, bool Smooth, double EqualZ)) \
  M(METHOD, 102, 209, ComPtr<ITrnBreak>, AddPolyline, (ICollection * Points, bool Smooth, double EqualZ))      \
  M(METHOD, 103, 210, ComPtr<ITrnModifier>, AddModifierFigure, (IUnknown * Shape, int32_t Kind, int32_t Color)) \
  M(METHOD, 104, 211, ComPtr<ITrnModifier>, AddModifier, (ICollection * Points, int32_t Kind, int32_t Color))  \
  M(METHOD, 105, 212, void, IncrementalAddBoundary, (IUnknown * Polygon))                                      \
  M(METHOD, 106, 213, void, IncrementalAddBoundaryPoints, (ICollection * Points))                              \
  M(METHOD, 107, 214, void, SetAllNodeTags, (int32_t Tag))                                                     \
  M(METHOD, 108, 215, void, SetAllTriangleTags, (int32_t Tag, bool SurfaceOnly))                               \
  M(METHOD, 109, 216, ComPtr<ITrnFigure>, GetObjectAtPoint,                                                    \
    (IModelPoint * P, double Delta, TAVEX_ITRN_FLAGS, IUnknown* Filter))                                       \
  M(METHOD, 110, 217, void, GetObjectsAtPoint,                                                                 \
    (IModelPoint * P, double Delta, ComPtr<ICollection> & Items, TAVEX_ITRN_FLAGS, IUnknown* Filter))          \
  M(METHOD, 111, 218, void, GetObjectsAtRect,                                                                  \
    (IModelRect * Rect, ComPtr<ICollection> & Items, TAVEX_ITRN_FLAGS, IUnknown* Filter))                      \
  M(METHOD, 112, 219, void, GetSoftRibAtPoint,                                                                 \
    (IModelPoint * P, double Delta, ComPtr<ITrnTriangle> & Triangle1, ComPtr<ITrnTriangle> & Triangle2,       \
     int32_t & Link1, int32_t & Link2, ComPtr<ITrnRib> & HardRib))                                             \
  M(METHOD, 113, 220, ComPtr<IShapePolygon>, ExtractBorder, (bool WithZ, bool VisibleOnly))                    \
  M(METHOD, 114, 221, ComPtr<IShapePolygon>, ExtractPolygon, (bool WithZ))                                     \
  M(METHOD, 115, 222, void, ExtractPolygons, (ComPtr<ICollection> & Polygons, bool WithZ))                     \
  M(METHOD, 116, 223, void, ExtractTriangles,                                                                  \
    (bool WithZ, bool MakePolyPolygons, ComPtr<ICollection> & Polygons, ComPtr<IIntegerCollection> & Tags))    \
  M(METHOD, 117, 224, void, ExtractVoronoi, (ComPtr<ICollection> & Polygons, ComPtr<IIntegerCollection> & Ids)) \
  M(METHOD, 118, 225, void, ValidateLevels, (IDoubleCollection * Levels, bool MinMaxCheck))                    \
  M(METHOD, 119, 226, void, BuildIsolines,                                                                     \
    (IDoubleCollection * Levels, ComPtr<ICollection> & Isolines, bool BuildBands, int32_t CurveKind,           \
     int32_t Curvature, double Tension, int32_t BSplineEdge))                                                  \
  M(METHOD, 120, 227, ComPtr<IShapePolyline>, BuildIsoline,                                                    \
    (double Level, int32_t CurveKind, int32_t Curvature, double Tension, int32_t BSplineEdge))                 \
  M(METHOD, 121, 228, void, BuildIsoslopes,                                                                    \
    (IDoubleCollection * Slopes, ComPtr<ICollection> & Isoslopes, int32_t SlopeMode, bool BuildBands,          \
     int32_t CurveKind, int32_t Curvature, double Tension, int32_t BSplineEdge))                               \
  M(METHOD, 122, 229, void, BuildIsoexpos,                                                                     \
    (IDoubleCollection * Delimiters, ComPtr<ICollection> & Isoexpos, double MinSlope, int32_t MinSlopeMode))   \
  M(METHOD, 123, 230, void, BuildVisibilities,                                                                 \
    (double X, double Y, double Z, ComPtr<ICollection> & VisibleAreas, ComPtr<ICollection> & UnvisibleAreas,   \
     ComPtr<ICollection> & VisibleLines, ComPtr<ICollection> & UnvisibleLines, bool ZOverSurface))

// Long runs of bool parameters give no protection against a swap, so compare a call with its row.
// CustomBuild takes five bools and then five collections in the order of the element groups:
// sources, breaks, areas, flips, modifiers. The searches at slots 109 to 111 share the nine bools
// of TAVEX_ITRN_FLAGS, from GetSources to GetCutted. GetObjectsAtPoint and GetObjectsAtRect have
// the resulting collection before these flags, and the filter comes last in all three.
class ITriangulation : public virtual IFigureBase {
 public:
  static constexpr TGUID IID = "{60130023-170B-11D7-A13A-0050BF5A903A}"_guid;
  // Polygons, polylines, streams and callbacks come in as IUnknown, so the compiler accepts
  // whatever COM object the caller has, and the interface that is needed must be queried for at
  // run time. Points, rectangles and collections are typed in the rows. Results such as the ones
  // of SurfaceDifference or MakeCopy are counted references, so a caller that drops the ComPtr
  // gives up its hold on the new twin.
  TAVEX_DISPATCH_MEMBERS(ITriangulation, TAVEX_ITRIANGULATION_MEMBERS)
};

// The class of the creatable triangulation twin.
inline constexpr TGUID CLASS_Triangulation = "{60130024-170B-11D7-A13A-0050BF5A903A}"_guid;

// ---------------------------------------------------------------------------
// Typed script callbacks (our own ids; a script object that offers one is
// called through it). Their result codes are not looked at: a callback
// cannot stop an enumeration.

class ITrnElementCallback : public virtual IUnknown {
 public:
  // The argument of Element is IDispatch, which a rib and a node have in common, so one interface
  // serves both EnumerateRibs and EnumerateNodes. An implementer that wants typed members queries
  // it for ITrnRib or ITrnNode. The pointer is lent for the call: by COM rules a callback that
  // keeps it must add its own reference.
  static constexpr TGUID IID = "{B7A1C301-4E2D-4F60-8C1A-2D9E5F130001}"_guid;
  // A rib (ITrnRib) or a node (ITrnNode) of a node's neighbourhood.
  virtual HRESULT Element(IDispatch* Element) = 0;
};

// Triangles have a callback of their own because NodeIndex comes along as a second argument. A
// script function that stands in for this interface is invoked with the same two arguments, so its
// parameter list has to take both. The triangle is already typed and needs no query.
class ITrnTriangleCallback : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B7A1C301-4E2D-4F60-8C1A-2D9E5F130002}"_guid;
  virtual HRESULT Triangle(ITrnTriangle* Triangle, int32_t NodeIndex) = 0;
};

// One segment arrives as six arguments, the two points first. Since the result code is ignored, a
// failure inside the callback passes unnoticed and the calls go on. A callback that can fail has
// to record the failure in its own object, for its owner to look at once EnumerateProfile has
// returned.
class ITrnProfileCallback : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B7A1C301-4E2D-4F60-8C1A-2D9E5F130003}"_guid;
  virtual HRESULT Segment(IPoint3D* Point1, IPoint3D* Point2, int32_t SegmentType, ITrnTriangle* Triangle,
                          int32_t StartLink, int32_t EndLink) = 0;
};

// Takes a single point and one index where the segment callback takes two points and two links.
// With four arguments against six, one script function cannot serve both enumerations. An object
// can, though, by offering both interfaces, as they have different IIDs.
class ITrnProfilePointsCallback : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B7A1C301-4E2D-4F60-8C1A-2D9E5F130004}"_guid;
  virtual HRESULT Point(IPoint3D* Point, int32_t PointType, ITrnTriangle* Triangle, int32_t Index) = 0;
};

// A filter that returns without writing Accept turns the element down. One that fails before
// writing it does the same, because the result code is not looked at and the starting value is
// what the caller reads back. The element comes as ITrnFigure, so a filter that sorts by kind can
// ask ElementKind and then query for the fuller interface.
class ITrnFilterCallback : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{B7A1C301-4E2D-4F60-8C1A-2D9E5F130005}"_guid;
  // Accept starts false; the element is taken when it comes back true.
  virtual HRESULT Filter(ITrnFigure* Element, bool* Accept) = 0;
};

// ---------------------------------------------------------------------------
// Twins

class TCTrnFigure : public TCFigure, public virtual ITrnFigure {
 public:
  using TCFigure::TCFigure;
  // Gives the wrapped element as a borrowed pointer. A script may hold the twin longer than the
  // element lives, so a member has to test for a missing element each time it runs. Do not keep
  // the pointer across a call that can remove elements, such as DeleteSource or Clear.
  TTrnFigure* TrnFigure() const;
  // The wrapped element's triangulation, or nil.
  TTriangulation* FigureTriangulation() const;
  // Tells the element kinds apart and has dispid 1040 on all of them. It is a different member
  // from Kind, which areas, modifiers, nodes and triangles have in their own lists under dispids
  // 1049, 1047, 1044 and 1047.
  int32_t ElementKind() override;
  // The interface claims the plain name, so the raw pointer form beside it is called
  // FigureTriangulation. The result is a counted reference to a twin: holding it keeps the twin
  // alive, but a linked twin does not keep its triangulation, and its getters fall back to neutral
  // values when that is gone. Test the result for nil before use.
  ComPtr<ITriangulation> Triangulation() override;
  // Overridden again in each twin class, because a class that left it out would inherit the table
  // of its base. A break would then be described as a plain element, with ElementKind and
  // Triangulation but without PointCount.
  const TDispatchTable& DispatchTable() const override;

 protected:
  // Each twin class overrides this too. An override has to answer for the interface its class adds
  // and pass other ids on to its base class. If TCTrnSource answered for ITrnSource alone, a query
  // for ITrnFigure on the same object would fail.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The element twins spell out their overrides by hand, unlike TCTriangulation, which takes them
// from its list. A row added to or changed in an element list therefore needs the same change in
// the twin. The override keyword turns a wrong name or parameter list into a compile error instead
// of a new, unrelated function.
class TCTrnSource : public TCTrnFigure, public virtual ITrnSource {
 public:
  using TCTrnFigure::TCTrnFigure;
  int32_t Id() override;
  void SetId(int32_t Value) override;
  double X() override;
  void SetX(double Value) override;
  double Y() override;
  void SetY(double Value) override;
  double Z() override;
  void SetZ(double Value) override;
  ComPtr<IPoint3D> Position3D() override;
  // Value is lent by the caller for the time of the call and can arrive as null, since a script
  // may assign Nothing. A script's Set statement and its plain assignment both end up here,
  // because the put by reference is delivered as the put.
  void SetPosition3D(IPoint3D* Value) override;
  bool WithoutZ() override;
  void SetWithoutZ(bool Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The interface has no member that appends a point. A client sets PointCount and then writes the
// points by index, so the count has to come first.
class TCTrnBreak : public TCTrnFigure, public virtual ITrnBreak {
 public:
  using TCTrnFigure::TCTrnFigure;
  int32_t PointCount() override;
  void SetPointCount(int32_t Value) override;
  ComPtr<IPoint3D> Points(int32_t Index) override;
  void SetPoints(int32_t Index, IPoint3D* Value) override;
  // Has no return value and no result parameter, so a problem can reach the caller only as an
  // error of the call itself.
  void Validate() override;
  int32_t Id() override;
  void SetId(int32_t Value) override;
  bool Smooth() override;
  void SetSmooth(bool Value) override;
  bool WithoutZ() override;
  void SetWithoutZ(bool Value) override;
  bool CutTriangles() override;
  void SetCutTriangles(bool Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCTrnArea : public TCTrnFigure, public virtual ITrnArea {
 public:
  using TCTrnFigure::TCTrnFigure;
  int32_t PartNumber() override;
  void SetPartNumber(int32_t Value) override;
  int32_t PartPointCount(int32_t Part) override;
  // Part comes first and the new count last: SetPartPointCount(1, 4) asks for four points in part
  // 1, and SetPartPointCount(4, 1) compiles just as well but asks for one point in part 4. The
  // count belongs to a part, so it is set for a part before the points of that part are written.
  void SetPartPointCount(int32_t Part, int32_t Count) override;
  ComPtr<IPoint3D> Points(int32_t Part, int32_t Index) override;
  void SetPoints(int32_t Part, int32_t Index, IPoint3D* Value) override;
  int32_t Kind() override;
  void SetKind(int32_t Value) override;
  double CommonZ() override;
  void SetCommonZ(double Value) override;
  bool Smooth() override;
  void SetSmooth(bool Value) override;
  int32_t Id() override;
  void SetId(int32_t Value) override;
  int32_t Color() override;
  void SetColor(int32_t Value) override;
  bool CutTriangles() override;
  void SetCutTriangles(bool Value) override;
  bool NoIsolines() override;
  void SetNoIsolines(bool Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// One of the smallest twins: two points accessors and one flag. Points are IModelPoint here, so a
// position taken from a node or a source, which is an IPoint3D, does not fit SetPoints as it
// stands.
class TCTrnFlip : public TCTrnFigure, public virtual ITrnFlip {
 public:
  using TCTrnFigure::TCTrnFigure;
  ComPtr<IModelPoint> Points(int32_t Index) override;
  void SetPoints(int32_t Index, IModelPoint* Value) override;
  bool Applied() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// PointCount, Points and Validate resemble those of a break, yet the points are IModelPoint and
// Validate has dispid 1051 instead of 1047. The class does not derive from ITrnBreak, so code
// written for breaks cannot take a modifier as one.
class TCTrnModifier : public TCTrnFigure, public virtual ITrnModifier {
 public:
  using TCTrnFigure::TCTrnFigure;
  void SetPointCount(int32_t Value) override;
  int32_t PointCount() override;
  ComPtr<IModelPoint> Points(int32_t Index) override;
  void SetPoints(int32_t Index, IModelPoint* Value) override;
  int32_t Kind() override;
  void SetKind(int32_t Value) override;
  int32_t Color() override;
  void SetColor(int32_t Value) override;
  void Validate() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCTrnNode : public TCTrnFigure, public virtual ITrnNode {
 public:
  using TCTrnFigure::TCTrnFigure;
  ComPtr<IPoint3D> Position() override;
  ComPtr<ITrnNode> Duplicate() override;
  int32_t Kind() override;
  int32_t Id() override;
  void SetId(int32_t Value) override;
  double X() override;
  double Y() override;
  double Z() override;
  // The callback runs while the walk around the node is still going on. A handler should treat the
  // triangulation as read only; when ribs are to be changed or the triangulation rebuilt, fetch
  // them with GetRibs first and make the changes after it has returned.
  bool EnumerateRibs(IUnknown* Callback) override;
  bool EnumerateNodes(IUnknown* Callback) override;
  bool EnumerateTriangles(IUnknown* Callback) override;
  // The caller's ComPtr is passed by reference to receive the collection. What it holds are twins,
  // so when an element disappears later, its entry stays in place and answers neutral values.
  bool GetRibs(ComPtr<ICollection>& Ribs) override;
  bool GetNodes(ComPtr<ICollection>& Nodes) override;
  bool GetTriangles(ComPtr<ICollection>& Triangles) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCTrnRib : public TCTrnFigure, public virtual ITrnRib {
 public:
  using TCTrnFigure::TCTrnFigure;
  ComPtr<ITrnNode> Nodes(int32_t Index) override;
  int32_t StructCount() override;
  ComPtr<ITrnFigure> Structs(int32_t Index) override;
  bool Cutted() override;
  void SetCutted(bool Value) override;
  bool Smooth() override;
  void SetSmooth(bool Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Two groups of members live here. One leads on to other twins, to nodes, neighbouring triangles,
// ribs and areas, and its results are counted references. The other measures the triangle and
// answers in plain numbers, which are a snapshot: they do not follow a later change of the
// triangulation.
class TCTrnTriangle : public TCTrnFigure, public virtual ITrnTriangle {
 public:
  using TCTrnFigure::TCTrnFigure;
  ComPtr<ITrnNode> Nodes(int32_t Index) override;
  ComPtr<ITrnTriangle> Triangles(int32_t Index) override;
  ComPtr<ITrnRib> Ribs(int32_t Index) override;
  int32_t Color() override;
  void SetColor(int32_t Value) override;
  int32_t Kind() override;
  int32_t AreaCount() override;
  ComPtr<ITrnArea> Areas(int32_t Index) override;
  void ModelCentroid(double& X, double& Y) override;
  void CircumCircle(double& X, double& Y, double& Radius) override;
  double SlopeAngle() override;
  double SlopePercent() override;
  void Normal(double& X, double& Y, double& Z, bool Normalize, double ZStretching) override;
  bool Direction(double& X, double& Y) override;
  bool Exposition(double& Exposition, double MinSlope, int32_t MinSlopeMode) override;
  double Intensity(double ZStretching) override;
  double InterpolateHeight(double X, double Y) override;
  void InterpolateWeights(double X, double Y, double& W0, double& W1, double& W2) override;
  void Perpendicular(int32_t RibIndex, double Distance, double& X, double& Y) override;
  // The other triangle comes as IUnknown, not as ITrnTriangle, so the parameter type promises
  // nothing. The object has to be queried before use, and null or an object of another kind is
  // possible. Deviation, DirectLink and BackLink are results; the limit follows them as the last
  // argument.
  bool IsAlmostSquareWith(IUnknown* Triangle, double& Deviation, int32_t& DirectLink, int32_t& BackLink,
                          double MaxAngleDeviation) override;
  // A line may miss the triangle or touch it in one point, so IntersectionCount has to be read
  // before either of the two points is used. RibIntersection is the shorter form for one crossing:
  // it answers a bool with one rib index and one point.
  void LineIntersection(IModelPoint* P1, IModelPoint* P2, int32_t& IntersectionCount,
                        ComPtr<IPoint3D>& Intersection1, ComPtr<IPoint3D>& Intersection2, int32_t& RibIndex1,
                        int32_t& RibIndex2) override;
  bool RibIntersection(IModelPoint* P1, IModelPoint* P2, int32_t& RibIndex, ComPtr<IPoint3D>& Intersection) override;
  // The four results come in the order below volume, below square, above volume, above square, the
  // same as in EarthVolume and SurfaceEarthVolume of the triangulation. Keep the orders alike: all
  // four are double references, and a mix-up would compile and swap the figures silently.
  void PrismVolume(double Level, double& BelowVolume, double& BelowSquare, double& AboveVolume,
                   double& AboveSquare) override;
  bool IsBoundary() override;
  double Square() override;
  // Square, RibLength and Perimeter each have a Space counterpart that takes ZStretching in
  // addition, while the plain forms have no such parameter. Where a member of the triangle takes
  // ZStretching, it is the last argument.
  double SpaceSquare(double ZStretching) override;
  double SpaceAngle(int32_t NodeIndex, double ZStretching) override;
  double SpaceCosAngle(int32_t NodeIndex, double ZStretching) override;
  double RibLength(int32_t RibIndex) override;
  double SpaceRibLength(int32_t RibIndex, double ZStretching) override;
  double Perimeter() override;
  double SpacePerimeter(double ZStretching) override;
  ComPtr<IPoint3D> NodeNormal(int32_t NodeIndex, int32_t WeightMode, double ZStretching) override;
  // Extra stands before ZStretching, not at the end. A call NodeNormal(0, 1, 2.0) stretches by
  // 2.0; if it is turned into NodeNormalEx by adding an argument at the end, 2.0 becomes Extra and
  // the added number becomes the stretching. Both are doubles, so this compiles.
  ComPtr<IPoint3D> NodeNormalEx(int32_t NodeIndex, int32_t WeightMode, double Extra, double ZStretching) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};


// The twin of a triangulation. Members forward to the triangulation's
// operations; without a triangulation getters answer 0, false, nil or "".
class TCTriangulation : public TCFigureBase, public virtual ITriangulation {
 public:
  // Both arguments have defaults, so the constructor without arguments makes a twin that has no
  // triangulation yet. It is explicit to keep a raw TTriangulation pointer from turning into a
  // twin unasked. The raw pointer does not show who owns the triangulation; to hand one over, use
  // CreateOwning, whose unique_ptr parameter makes the transfer visible.
  explicit TCTriangulation(TTriangulation* ATriangulation = nullptr, bool Link = true);
  // The wrapped object itself, not an interface; ITriangulation has no member of this name, so the
  // two do not clash as they would in TCTrnFigure. The pointer is borrowed and can be null, which
  // callers have to test.
  TTriangulation* Triangulation() const;
  // The new object belongs to whoever receives the unique_ptr and is destroyed if the result is
  // dropped. The return type names the base class because C++ allows covariant returns for raw
  // pointers and references but not for unique_ptr, so std::unique_ptr<TTriangulation> would not
  // be accepted as an override.
  std::unique_ptr<TFigureBase> CreateFigureBase() override;
  // A new twin owning the triangulation.
  static ComPtr<ITriangulation> CreateOwning(std::unique_ptr<TTriangulation> Triangulation);

// Called once per row; it drops slot and dispid and picks one of the three helpers below by
// pasting the row's kind onto the name. The row M(PUT, 7, 113, void, SourceCount, (int32_t Value))
// ends as void SetSourceCount (int32_t Value) override. The parameters travel as one argument
// because they are in parentheses. The return type is not, so a type with a comma in it, such as a
// map, would split the row and needs an alias first.
#define TAVEX_TRN_DECLARE_OVERRIDE_(kind, slot, id, R, Name, Params, ...) TAVEX_TRN_DECLARE_##kind(R, Name, Params)
// Expands exactly like the GET helper below. Both are needed because the kind is part of the
// pasted name, and a row whose kind has no helper would not compile.
#define TAVEX_TRN_DECLARE_METHOD(R, Name, Params) R Name Params override;
#define TAVEX_TRN_DECLARE_GET(R, Name, Params) R Name Params override;
// Ignores the row's return type and adds Set to the name. Without the prefix a put would be
// declared under the getter's name and match no virtual of the interface, which the override
// keyword would reject.
#define TAVEX_TRN_DECLARE_PUT(R, Name, Params) void Set##Name Params override;
  // Declares the overrides for the whole list, so a new row needs no line here, only a definition
  // in the implementation. The nine flags of TAVEX_ITRN_FLAGS bring commas of their own, which do
  // no harm since they expand inside the parentheses of the parameter list. The helpers have to
  // stay defined up to this line, as the expansion happens here and not where they are written.
  TAVEX_ITRIANGULATION_MEMBERS(TAVEX_TRN_DECLARE_OVERRIDE_)
#undef TAVEX_TRN_DECLARE_PUT
#undef TAVEX_TRN_DECLARE_GET
#undef TAVEX_TRN_DECLARE_METHOD
#undef TAVEX_TRN_DECLARE_OVERRIDE_

  const TDispatchTable& DispatchTable() const override;

 protected:
  // This class stands outside the TCTrnFigure chain: ITriangulation extends IFigureBase, so a
  // triangulation twin is not an element and has no ElementKind. The override has to answer for
  // ITriangulation and leave other ids to TCFigureBase.
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Registers the creatable triangulation twin with the class factories; once.
void RegisterTriangulationComClasses();

// A twin for the element's kind, linked to it (the elements' Com).
TCFigure* CreateTrnFigureCom(TTrnFigure* Figure);

}  // namespace tavex
