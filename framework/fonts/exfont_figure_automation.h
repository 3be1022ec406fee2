/*
 * Declares the dispatch interfaces and the objects behind them that let scripts read and edit the
 * figures of a font item. Each interface lists its members as macro rows, which
 * TAVEX_DISPATCH_MEMBERS turns into virtual methods; companion classes implement them on top of
 * TCExFontFigure. The two class trees run in parallel and meet through virtual bases, so one
 * implementation serves an interface reached along several paths. A call arrives through
 * DispatchTable or a pointer from GetInterface and ends at the shared FFigure, which becomes null
 * when the figure is destroyed. Pictures cross separately, as read-only objects with their own
 * copy.
 */
#pragma once
// Figures of ex-font items as scripts see them: one companion per figure, of
// the class its kind selects, bound to the figure list it was made with.
// Writes pass the figure check (the list's font lets it change; the item's
// radius is then computed again); points and rectangles handed out stay
// live and run that check on every write through them. After the figure is
// gone every member answers defaults and changes nothing.

#include "framework/fonts/exfont_automation.h"

namespace tavex {

// A picture as it crosses to scripts: its stored kind (1 bitmap, 2 metafile,
// 3 icon, 0 none) and its file image; never a handle of the windowing system.
#define TAVEX_IEXPICTURE_MEMBERS(M)          \
  M(GET, 0, 1, int32_t, Kind, ())            \
  M(GET, 1, 2, QByteArray, Data, ())         \
  M(GET, 2, 3, int32_t, Width, ())           \
  M(GET, 3, 4, int32_t, Height, ())

// The rows are getters alone, so a script cannot alter a picture in place. Changing what a figure
// shows means putting another picture through IExPictureFigure, which runs on the figure's
// companion.
class IExPicture : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6701003D-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExPicture, TAVEX_IEXPICTURE_MEMBERS)
};

// Holds the picture by value and has no link to a figure or a list, so it goes on answering the
// same data after the figure it came from has changed or gone.
class TCExPicture : public TComAutoObject, public IExPicture {
 public:
  // Taken by value and moved into place: a caller passing an lvalue pays for one copy and keeps
  // its own picture, while a temporary is moved all the way.
  explicit TCExPicture(TFigurePicture APicture) : FPicture(std::move(APicture)) {}
  // Not part of IExPicture, so it is reachable just from C++ code that holds the concrete class.
  // The reference is valid no longer than this object lives.
  const TFigurePicture& Picture() const { return FPicture; }
  int32_t Kind() override { return FPicture.Kind; }
  QByteArray Data() override { return FPicture.Data; }
  // Width and height are not stored beside the data but asked from the picture on each call, so
  // they cannot drift apart from FPicture.
  int32_t Width() override { return FPicture.Size().width(); }
  int32_t Height() override { return FPicture.Size().height(); }
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Nothing in this class writes it after construction, and Picture() hands it out as const.
  TFigurePicture FPicture;
};

// Wraps a picture for scripts. The source is taken by const reference and left as it was; the
// returned ComPtr carries the reference that keeps the new object alive.
ComPtr<IExPicture> ExPictureToIntf(const TFigurePicture& Picture);

// The first number of a row is its slot, the second the member id, which a getter and its setter
// share: AdjustColor is slots 1 and 2 but id 2 in both. A PUT row named AdjustColor is implemented
// as SetAdjustColor. Parameter lists stay in parentheses so that their commas do not split the
// macro argument.
#define TAVEX_IEXFONTFIGURE_MEMBERS(M)            \
  M(GET, 0, 1, int32_t, FigureKind, ())           \
  M(GET, 1, 2, int32_t, AdjustColor, ())          \
  M(PUT, 2, 2, void, AdjustColor, (int32_t Value)) \
  M(GET, 3, 3, bool, UseAdjustColor, ())          \
  M(PUT, 4, 3, void, UseAdjustColor, (bool Value)) \
  M(GET, 5, 4, int32_t, FixedColor, ())           \
  M(PUT, 6, 4, void, FixedColor, (int32_t Value)) \
  M(GET, 7, 5, double, PenWidth, ())              \
  M(PUT, 8, 5, void, PenWidth, (double Value))

// Derived interfaces inherit this one virtually, so each figure object has a single IExFontFigure
// part, and the overrides in TCExFontFigure satisfy it for the whole tree.
class IExFontFigure : public virtual IDispatch {
 public:
  // Clients ask for the interface by this value, so it has to stay fixed; with another one their
  // queries would no longer match.
  static constexpr TGUID IID = "{67010019-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExFontFigure, TAVEX_IEXFONTFIGURE_MEMBERS)
};

// Slots given as a put by reference arrive as the put and have no row.
#define TAVEX_IEXPOINTFIGURE_MEMBERS(M)                  \
  M(GET, 9, 6, ComPtr<IModelPoint>, Position, ())        \
  M(PUT, 10, 6, void, Position, (IModelPoint * Value))

// Numbering goes on from the base, whose last slot is 8 and last id 5: Position starts at slot 9
// with id 6. Adding a row to the base would collide with the numbers of every interface below it.
class IExPointFigure : public virtual IExFontFigure {
 public:
  static constexpr TGUID IID = "{6701001B-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExPointFigure, TAVEX_IEXPOINTFIGURE_MEMBERS)
};

// Adds no members, so it has an identity of its own but no rows; its calls are those of the point
// figure.
class IExContactFigure : public virtual IExPointFigure {
 public:
  static constexpr TGUID IID = "{67010039-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// Slots start again at 9 and ids at 6, as in the point figure. The two are siblings, so numbers
// need to be unique along one line of inheritance and not across the whole tree.
#define TAVEX_IEXSEGMENTFIGURE_MEMBERS(M)        \
  M(GET, 9, 6, double, X1, ())                   \
  M(PUT, 10, 6, void, X1, (double Value))        \
  M(GET, 11, 7, double, Y1, ())                  \
  M(PUT, 12, 7, void, Y1, (double Value))        \
  M(GET, 13, 8, double, X2, ())                  \
  M(PUT, 14, 8, void, X2, (double Value))        \
  M(GET, 15, 9, double, Y2, ())                  \
  M(PUT, 16, 9, void, Y2, (double Value))

class IExSegmentFigure : public virtual IExFontFigure {
 public:
  static constexpr TGUID IID = "{6701001D-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExSegmentFigure, TAVEX_IEXSEGMENTFIGURE_MEMBERS)
};

// Points takes an index, and its setter gets the index first and the new value last. Both rows
// share id 7, so the index is an argument of the property and not part of its id.
#define TAVEX_IEXPOLYLINEFIGURE_MEMBERS(M)                          \
  M(GET, 9, 6, int32_t, Count, ())                                  \
  M(PUT, 10, 6, void, Count, (int32_t Value))                       \
  M(GET, 11, 7, ComPtr<IModelPoint>, Points, (int32_t Index))       \
  M(PUT, 12, 7, void, Points, (int32_t Index, IModelPoint * Value))

class IExPolylineFigure : public virtual IExFontFigure {
 public:
  static constexpr TGUID IID = "{6701001F-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExPolylineFigure, TAVEX_IEXPOLYLINEFIGURE_MEMBERS)
};
class IExPolygonFigure : public virtual IExPolylineFigure {
 public:
  static constexpr TGUID IID = "{67010021-170B-11D7-A13A-0050BF5A903A}"_guid;
};
class IExBezierFigure : public virtual IExPolylineFigure {
 public:
  static constexpr TGUID IID = "{67010023-170B-11D7-A13A-0050BF5A903A}"_guid;
};
class IExFillBezierFigure : public virtual IExPolylineFigure {
 public:
  static constexpr TGUID IID = "{67010037-170B-11D7-A13A-0050BF5A903A}"_guid;
};

#define TAVEX_IEXRECTANGLEFIGURE_MEMBERS(M)          \
  M(GET, 9, 6, ComPtr<IModelRect>, Rect, ())         \
  M(PUT, 10, 6, void, Rect, (IModelRect * Value))

class IExRectangleFigure : public virtual IExFontFigure {
 public:
  static constexpr TGUID IID = "{67010025-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExRectangleFigure, TAVEX_IEXRECTANGLEFIGURE_MEMBERS)
};
class IExFillRectangleFigure : public virtual IExRectangleFigure {
 public:
  static constexpr TGUID IID = "{67010029-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// Starts at 12, not 11: Position has its getter at 9 and setter at 10, and slot 11 is the put by
// reference that has no row. Closing the gap would shift the slots that follow.
#define TAVEX_IEXCIRCLEFIGURE_MEMBERS(M)       \
  M(GET, 12, 7, double, Radius, ())            \
  M(PUT, 13, 7, void, Radius, (double Value))

class IExCircleFigure : public virtual IExPointFigure {
 public:
  static constexpr TGUID IID = "{67010027-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExCircleFigure, TAVEX_IEXCIRCLEFIGURE_MEMBERS)
};
class IExRoundFigure : public virtual IExCircleFigure {
 public:
  static constexpr TGUID IID = "{67010035-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// Slot 16 is skipped between the two angles for the put by reference of Angle1, so Angle2 begins
// at 17. The ids have no such gap and run 8, 9. Both angles are given as points, not as numbers of
// degrees.
#define TAVEX_IEXARCFIGURE_MEMBERS(M)                       \
  M(GET, 14, 8, ComPtr<IModelPoint>, Angle1, ())            \
  M(PUT, 15, 8, void, Angle1, (IModelPoint * Value))        \
  M(GET, 17, 9, ComPtr<IModelPoint>, Angle2, ())            \
  M(PUT, 18, 9, void, Angle2, (IModelPoint * Value))

class IExArcFigure : public virtual IExCircleFigure {
 public:
  static constexpr TGUID IID = "{6701002B-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExArcFigure, TAVEX_IEXARCFIGURE_MEMBERS)
};
class IExPieFigure : public virtual IExArcFigure {
 public:
  static constexpr TGUID IID = "{6701002D-170B-11D7-A13A-0050BF5A903A}"_guid;
};
class IExChordFigure : public virtual IExArcFigure {
 public:
  static constexpr TGUID IID = "{6701002F-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// FontStyle, FontName and FontCharset have ids 8, 9 and 10 here but 7, 8 and 9 in the rectangle
// text figure. A caller that keeps an id must therefore keep it per interface and not per name.
#define TAVEX_IEXCHARFIGURE_MEMBERS(M)                          \
  M(GET, 12, 7, QString, Symbol, ())                            \
  M(PUT, 13, 7, void, Symbol, (const QString& Value))           \
  M(GET, 14, 8, bool, FontStyle, (int32_t Index))               \
  M(PUT, 15, 8, void, FontStyle, (int32_t Index, bool Value))   \
  M(GET, 16, 9, QString, FontName, ())                          \
  M(PUT, 17, 9, void, FontName, (const QString& Value))         \
  M(GET, 18, 10, int32_t, FontCharset, ())                      \
  M(PUT, 19, 10, void, FontCharset, (int32_t Value))            \
  M(GET, 20, 11, int32_t, Size, ())                             \
  M(PUT, 21, 11, void, Size, (int32_t Value))

class IExCharFigure : public virtual IExPointFigure {
 public:
  static constexpr TGUID IID = "{67010031-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExCharFigure, TAVEX_IEXCHARFIGURE_MEMBERS)
};

// Picture takes slots 12 and 13, slot 14 is its put by reference without a row, and BitmapScale
// goes on at 15. LoadFromFile is a METHOD row with an id of its own, as it has no getter or setter
// to share one with.
#define TAVEX_IEXPICTUREFIGURE_MEMBERS(M)                     \
  M(GET, 12, 7, ComPtr<IExPicture>, Picture, ())              \
  M(PUT, 13, 7, void, Picture, (IExPicture * Value))          \
  M(GET, 15, 8, double, BitmapScale, ())                      \
  M(PUT, 16, 8, void, BitmapScale, (double Value))            \
  M(METHOD, 17, 9, void, LoadFromFile, (const QString& FileName))

class IExPictureFigure : public virtual IExPointFigure {
 public:
  static constexpr TGUID IID = "{67010033-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExPictureFigure, TAVEX_IEXPICTUREFIGURE_MEMBERS)
};

// Follows the rectangle figure, whose Rect uses slots 9 and 10 and the rowless 11, so it starts at
// 12 with id 7. Unlike the character figure it has no Size row.
#define TAVEX_IEXRECTANGLETEXTFIGURE_MEMBERS(M)                 \
  M(GET, 12, 7, bool, FontStyle, (int32_t Index))               \
  M(PUT, 13, 7, void, FontStyle, (int32_t Index, bool Value))   \
  M(GET, 14, 8, QString, FontName, ())                          \
  M(PUT, 15, 8, void, FontName, (const QString& Value))         \
  M(GET, 16, 9, int32_t, FontCharset, ())                       \
  M(PUT, 17, 9, void, FontCharset, (int32_t Value))             \
  M(GET, 18, 10, QString, FixText, ())                          \
  M(PUT, 19, 10, void, FixText, (const QString& Value))

class IExRectangleTextFigure : public virtual IExRectangleFigure {
 public:
  static constexpr TGUID IID = "{6701003B-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExRectangleTextFigure, TAVEX_IEXRECTANGLETEXTFIGURE_MEMBERS)
};

// ---- Companions ----

class TCExFontFigure : public TComAutoObject, public virtual IExFontFigure, public TExFontComLink {
 public:
  // Every companion below inherits this constructor through a using declaration, so all kinds are
  // made from the same two arguments. The pointers are plain ones: holding a companion does not
  // keep the figure alive.
  TCExFontFigure(TExFontFigure* AFigure, TFigures* AFigures);
  ~TCExFontFigure() override;
  // Null once the figure has been destroyed, so test the result on each use instead of storing it.
  TExFontFigure* Figure() const { return FFigure; }

  int32_t FigureKind() override;
  int32_t AdjustColor() override;
  void SetAdjustColor(int32_t Value) override;
  bool UseAdjustColor() override;
  void SetUseAdjustColor(bool Value) override;
  int32_t FixedColor() override;
  void SetFixedColor(int32_t Value) override;
  double PenWidth() override;
  void SetPenWidth(double Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  // A class that adds an interface needs its own override, because the pointer stored in obj must
  // be that of the matching interface part and not of the object as a whole.
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The figure when the check passes (the item's radius is then reset).
  TExFontFigure* Writable();
  // The figure when its list's font lets it change; the radius is kept.
  TExFontFigure* WritableKeepRadius();
  // A model point that stays live: each write through it passes the check
  // and then sets the field; after the figure is gone it changes nothing.
  ComPtr<IModelPoint> LivePoint(const TSinglePoint& Value, std::function<TSinglePoint*(TExFontFigure&)> Field);
  // Null means that the figure is gone. Derived classes read it directly, so a getter has to test
  // it before use.
  TExFontFigure* FFigure;
  TFigures* FFigures;

 private:
  // Called through the link when the figure goes away, while scripts may still hold this object.
  // It clears FFigure alone; FFigures keeps its value, so a null FFigure is the sign to look at.
  void ModelDestroyed() override { FFigure = nullptr; }
};

// Inherits IExPointFigure virtually because contact, circle, character and picture companions
// reach the same interface a second time through their own; a plain base would give them two
// copies, one left without an implementation.
class TCExPointFigure : public TCExFontFigure, public virtual IExPointFigure {
 public:
  using TCExFontFigure::TCExFontFigure;
  ComPtr<IModelPoint> Position() override;
  void SetPosition(IModelPoint* Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Position and the dispatch table come unchanged from the point companion, since the contact
// interface adds no rows. Only the interface query differs.
class TCExContactFigure : public TCExPointFigure, public IExContactFigure {
 public:
  using TCExPointFigure::TCExPointFigure;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCExSegmentFigure : public TCExFontFigure, public IExSegmentFigure {
 public:
  using TCExFontFigure::TCExFontFigure;
  double X1() override;
  void SetX1(double Value) override;
  double Y1() override;
  void SetY1(double Value) override;
  double X2() override;
  void SetX2(double Value) override;
  double Y2() override;
  void SetY2(double Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // Point selects the end and Y the axis, so the eight accessors above differ just in these two
  // arguments.
  double Coordinate(int Point, bool Y);
  void SetCoordinate(int Point, bool Y, double Value);
};

// Serves as the full implementation for the open, polygon and curve kinds; those differ in the
// interface they answer, not in how points are counted, read or written.
class TCExPolylineFigure : public TCExFontFigure, public virtual IExPolylineFigure {
 public:
  using TCExFontFigure::TCExFontFigure;
  int32_t Count() override;
  void SetCount(int32_t Value) override;
  ComPtr<IModelPoint> Points(int32_t Index) override;
  void SetPoints(int32_t Index, IModelPoint* Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// The filled and curved kinds answer their own interface beside the polyline's.
template <class I>
class TCExPolylineKindFigure : public TCExPolylineFigure, public I {
 public:
  using TCExPolylineFigure::TCExPolylineFigure;

 protected:
  // Tests the kind's own interface first and passes other requests down. A polygon companion asked
  // for IExPolygonFigure answers here; asked for IExPolylineFigure, it goes on to
  // TCExPolylineFigure.
  bool GetInterface(const TGUID& iid, void** obj) override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    // Without this step the object would answer its kind's interface and refuse those it inherits.
    return TCExPolylineFigure::GetInterface(iid, obj);
  }
};
using TCExPolygonFigure = TCExPolylineKindFigure<IExPolygonFigure>;
using TCExBezierFigure = TCExPolylineKindFigure<IExBezierFigure>;
using TCExFillBezierFigure = TCExPolylineKindFigure<IExFillBezierFigure>;

// The virtual base lets the filled rectangle and the rectangle text companions share this
// implementation of Rect with their own interfaces.
class TCExRectangleFigure : public TCExFontFigure, public virtual IExRectangleFigure {
 public:
  using TCExFontFigure::TCExFontFigure;
  ComPtr<IModelRect> Rect() override;
  void SetRect(IModelRect* Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCExFillRectangleFigure : public TCExRectangleFigure, public IExFillRectangleFigure {
 public:
  using TCExRectangleFigure::TCExRectangleFigure;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Gets Position from the point companion and adds Radius. Round, arc, pie and chord companions
// build on it, which is why its interface is a virtual base too.
class TCExCircleFigure : public TCExPointFigure, public virtual IExCircleFigure {
 public:
  using TCExPointFigure::TCExPointFigure;
  double Radius() override;
  void SetRadius(double Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCExRoundFigure : public TCExCircleFigure, public IExRoundFigure {
 public:
  using TCExCircleFigure::TCExCircleFigure;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Needs its own dispatch table as Angle1 and Angle2 are new rows; pie and chord add none and use
// this one.
class TCExArcFigure : public TCExCircleFigure, public virtual IExArcFigure {
 public:
  using TCExCircleFigure::TCExCircleFigure;
  ComPtr<IModelPoint> Angle1() override;
  void SetAngle1(IModelPoint* Value) override;
  ComPtr<IModelPoint> Angle2() override;
  void SetAngle2(IModelPoint* Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

template <class I>
class TCExArcKindFigure : public TCExArcFigure, public I {
 public:
  using TCExArcFigure::TCExArcFigure;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override {
    // Each instantiation compares with its own IID, so a pie does not answer as a chord although
    // the two share all their code.
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      return true;
    }
    return TCExArcFigure::GetInterface(iid, obj);
  }
};
using TCExPieFigure = TCExArcKindFigure<IExPieFigure>;
using TCExChordFigure = TCExArcKindFigure<IExChordFigure>;

// Its interface is a plain base, not a virtual one, which suffices while no other companion
// derives from this class.
class TCExCharFigure : public TCExPointFigure, public IExCharFigure {
 public:
  using TCExPointFigure::TCExPointFigure;
  QString Symbol() override;
  void SetSymbol(const QString& Value) override;
  bool FontStyle(int32_t Index) override;
  void SetFontStyle(int32_t Index, bool Value) override;
  QString FontName() override;
  void SetFontName(const QString& Value) override;
  int32_t FontCharset() override;
  void SetFontCharset(int32_t Value) override;
  int32_t Size() override;
  void SetSize(int32_t Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCExPictureFigure : public TCExPointFigure, public IExPictureFigure {
 public:
  using TCExPointFigure::TCExPointFigure;
  // Pictures are exchanged as IExPicture objects, which hold their own data. Unlike a point from
  // LivePoint, the object handed out has no way back to the figure, so a change takes effect only
  // through a put.
  ComPtr<IExPicture> Picture() override;
  void SetPicture(IExPicture* Value) override;
  double BitmapScale() override;
  void SetBitmapScale(double Value) override;
  // Reads any picture format Qt knows and keeps it as a bitmap, the one
  // form every reader of the font file draws.
  void LoadFromFile(const QString& FileName) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// Repeats the font members of the character companion instead of inheriting them, because its base
// is the rectangle and not the point figure. A change to the font handling of one has to be
// considered for the other.
class TCExRectangleTextFigure : public TCExRectangleFigure, public IExRectangleTextFigure {
 public:
  using TCExRectangleFigure::TCExRectangleFigure;
  bool FontStyle(int32_t Index) override;
  void SetFontStyle(int32_t Index, bool Value) override;
  QString FontName() override;
  void SetFontName(const QString& Value) override;
  int32_t FontCharset() override;
  void SetFontCharset(int32_t Value) override;
  QString FixText() override;
  void SetFixText(const QString& Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace tavex
