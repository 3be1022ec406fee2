#pragma once
// Figures, figure sets and figure bases as scripts and the host see them:
// IFigure, IFigureSet and IFigureBase with the twins TCFigure, TCFigureSet
// and TCFigureBase. A twin made by the object's Com only links to it and is
// kept in the object's FCom while it lives; a twin made by a class factory
// or as a copy owns its object. Whichever goes first unlinks the other: a
// twin that lost its object answers neutral values (0, false, nil, "",
// 1.7e308 for a distance) and changes nothing.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

#include "core/comobjects/com_auto_object.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/figures/figure_base.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class IFigure;
class IFigureSet;
class IFigureBase;

// A script's coordinate transformer: one conversion of a point; a failed
// result stops the transformation with its message.
class ICoordinateTransformer : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60090008-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual HRESULT Transform(double X, double Y, double* NewX, double* NewY) = 0;
};

// The caption comes as text (a module's string resource means nothing to
// a script); RememberState gives an opaque number that RestoreState takes
// back once.
#define TAVEX_IFIGURE_MEMBERS(M)                                                             \
  M(GET, 0, 1, ComPtr<IFigureSet>, FigureSet, ())                                            \
  M(GET, 1, 2, int32_t, Index, ())                                                           \
  M(GET, 2, 3, bool, Selected, ())                                                           \
  M(PUT, 3, 3, void, Selected, (bool Value))                                                 \
  M(GET, 4, 4, bool, ReadOnly, ())                                                           \
  M(PUT, 5, 4, void, ReadOnly, (bool Value))                                                 \
  M(GET, 6, 5, bool, Visible, ())                                                            \
  M(PUT, 7, 5, void, Visible, (bool Value))                                                  \
  M(GET, 8, 6, int32_t, Tag, ())                                                             \
  M(PUT, 9, 6, void, Tag, (int32_t Value))                                                   \
  M(GET, 10, 7, QString, Caption, ())                                                        \
  M(GET, 11, 8, ComPtr<IModelRect>, Bounds, ())                                              \
  M(METHOD, 12, 9, double, DistanceTo, (double X, double Y, double InsideDistance))          \
  M(METHOD, 13, 10, void, TransformCoordinatesBy, (ICoordinateTransformer * Transformer))    \
  M(METHOD, 14, 11, void, TransformCoordinates, (double A, double B, double C, double D, double E, double F)) \
  M(METHOD, 15, 12, void, MoveDelta, (double Dx, double Dy))                                 \
  M(GET, 16, 13, int32_t, AdjustPointCount, ())                                              \
  M(GET, 17, 14, int32_t, AdjustPointCursor, (int32_t Index))                                \
  M(GET, 18, 15, int32_t, AdjustPointType, (int32_t Index))                                  \
  M(GET, 19, 16, ComPtr<IModelPoint>, AdjustPoint, (int32_t Index))                          \
  M(METHOD, 20, 17, void, MoveAdjustPointTo, (int32_t Index, double X, double Y))            \
  M(GET, 21, 18, int32_t, ContactCount, ())                                                  \
  M(GET, 22, 19, ComPtr<IModelPoint>, ContactPos, (int32_t Index))                           \
  M(METHOD, 23, 20, void, Assign, (IFigure * Source))                                        \
  M(METHOD, 24, 21, ComPtr<IFigure>, Clone, (bool AddToFigures))                             \
  M(METHOD, 25, 22, ComPtr<IFigure>, CloneEmpty, (IFigureSet * NewOwner))                    \
  M(METHOD, 26, 23, void, Delete, ())                                                        \
  M(METHOD, 27, 24, int32_t, RememberState, ())                                              \
  M(METHOD, 28, 25, void, RestoreState, (int32_t State))                                     \
  M(METHOD, 29, 26, void, BeginUpdate, (const QString& UndoCaption))                         \
  M(METHOD, 30, 27, void, RollbackAfterUpdated, ())                                          \
  M(METHOD, 31, 28, void, EndUpdate, ())                                                     \
  M(METHOD, 32, 29, bool, IsUpdating, ())

class IFigure : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60090002-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFigure, TAVEX_IFIGURE_MEMBERS)
};

#define TAVEX_IFIGURESET_MEMBERS(M)                               \
  M(GET, 0, 1, ComPtr<IFigureBase>, FigureBase, ())               \
  M(GET, 1, 2, int32_t, Count, ())                                \
  M(GET, 2, 3, ComPtr<IFigure>, Figure, (int32_t Index))          \
  M(GET, 3, 4, ComPtr<IModelRect>, Bounds, ())                    \
  M(GET, 4, 5, bool, Visible, ())                                 \
  M(PUT, 5, 5, void, Visible, (bool Value))                       \
  M(GET, 6, 6, QString, Caption, ())                              \
  M(GET, 7, 7, QString, FigureName, ())

class IFigureSet : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60090004-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFigureSet, TAVEX_IFIGURESET_MEMBERS)
};

#define TAVEX_IFIGUREBASE_MEMBERS(M)                              \
  M(GET, 0, 1, int32_t, FigureSetCount, ())                       \
  M(GET, 1, 2, ComPtr<IFigureSet>, FigureSet, (int32_t Index))    \
  M(GET, 2, 3, ComPtr<IModelRect>, Bounds, ())                    \
  M(GET, 3, 4, bool, Modified, ())                                \
  M(PUT, 4, 4, void, Modified, (bool Value))                      \
  M(GET, 5, 5, QString, Caption, ())

class IFigureBase : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60090006-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IFigureBase, TAVEX_IFIGUREBASE_MEMBERS)
};

// The twin of a figure. Members run on the wrapped figure; without one they
// answer neutral values.
class TCFigure : public TComAutoObject, public virtual IFigure {
 public:
  // Linked to AFigure (owning nothing); with nil, Initialize makes an own
  // figure of GetFigureClass.
  explicit TCFigure(TFigure* AFigure = nullptr);
  ~TCFigure() override;
  // A twin of the figure's own class that owns Figure (a figure in no set;
  // it does not know its owner, so its Com would make a linked twin).
  static ComPtr<IFigure> CreateOwning(std::unique_ptr<TFigure> Figure);
  // The figure is going: its linked twin loses it.
  static void Unlink(TFigure* Figure);

  void Initialize() override;
  TFigure* Figure() const { return FFigure; }
  bool Link() const { return FLink; }
  // The class of figure a twin made without one creates; nil: none.
  virtual TFigureClass GetFigureClass() const { return nullptr; }

  ComPtr<IFigureSet> FigureSet() override;
  int32_t Index() override;
  bool Selected() override;
  void SetSelected(bool Value) override;
  bool ReadOnly() override;
  void SetReadOnly(bool Value) override;
  bool Visible() override;
  void SetVisible(bool Value) override;
  int32_t Tag() override;
  void SetTag(int32_t Value) override;
  QString Caption() override;
  ComPtr<IModelRect> Bounds() override;
  double DistanceTo(double X, double Y, double InsideDistance) override;
  void TransformCoordinatesBy(ICoordinateTransformer* Transformer) override;
  void TransformCoordinates(double A, double B, double C, double D, double E, double F) override;
  void MoveDelta(double Dx, double Dy) override;
  int32_t AdjustPointCount() override;
  int32_t AdjustPointCursor(int32_t Index) override;
  int32_t AdjustPointType(int32_t Index) override;
  ComPtr<IModelPoint> AdjustPoint(int32_t Index) override;
  void MoveAdjustPointTo(int32_t Index, double X, double Y) override;
  int32_t ContactCount() override;
  ComPtr<IModelPoint> ContactPos(int32_t Index) override;
  void Assign(IFigure* Source) override;
  ComPtr<IFigure> Clone(bool AddToFigures) override;
  ComPtr<IFigure> CloneEmpty(IFigureSet* NewOwner) override;
  void Delete() override;
  int32_t RememberState() override;
  void RestoreState(int32_t State) override;
  void BeginUpdate(const QString& UndoCaption) override;
  void RollbackAfterUpdated() override;
  void EndUpdate() override;
  bool IsUpdating() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TFigure;
  TFigure* FFigure;
  bool FLink;
  // States handed out by RememberState, by their number; freed with the twin.
  std::map<uint32_t, std::unique_ptr<TFigureState>> FStates;
};

// The figure a figure twin wraps: nil for nil, for a foreign object and for
// a twin that lost its figure.
TFigure* FigureOfIntf(IUnknown* Intf);

class TCFigureSet : public TComAutoObject, public virtual IFigureSet {
 public:
  explicit TCFigureSet(TFigureSet* AFigureSet);
  ~TCFigureSet() override;
  TFigureSet* FigureSetObject() const { return FFigureSet; }
  static void Unlink(TFigureSet* FigureSet);

  ComPtr<IFigureBase> FigureBase() override;
  int32_t Count() override;
  ComPtr<IFigure> Figure(int32_t Index) override;
  ComPtr<IModelRect> Bounds() override;
  bool Visible() override;
  void SetVisible(bool Value) override;
  QString Caption() override;
  QString FigureName() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TFigureSet;
  TFigureSet* FFigureSet;
};

class TCFigureBase : public TComAutoObject, public virtual IFigureBase {
 public:
  // Linked (Link true) or owning; with nil and no link, Initialize makes an
  // own base with CreateFigureBase.
  explicit TCFigureBase(TFigureBase* AFigureBase = nullptr, bool Link = true);
  ~TCFigureBase() override;
  void Initialize() override;
  TFigureBase* FigureBase() const { return FFigureBase; }
  static void Unlink(TFigureBase* FigureBase);
  bool Link() const { return FLink; }
  // A new base of the twin's class for a twin made without one; nil: none.
  virtual std::unique_ptr<TFigureBase> CreateFigureBase() { return nullptr; }

  int32_t FigureSetCount() override;
  ComPtr<IFigureSet> FigureSet(int32_t Index) override;
  ComPtr<IModelRect> Bounds() override;
  bool Modified() override;
  void SetModified(bool Value) override;
  QString Caption() override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TFigureBase;
  TFigureBase* FFigureBase;
  bool FLink;
};

}  // namespace tavex
