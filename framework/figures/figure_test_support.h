/*
 * Gives the real figure, list, base and view classes the smallest concrete parts they need to run
 * in a test. The rectangle goes through the same journal and notification calls as any figure, so
 * what the recorders collect shows the behaviour of the framework. The recorders keep calls in
 * order of arrival and store plain pointers that they do not own.
 */
#pragma once
// Test figures, bases, sinks and views for the figure-model tests: a figure
// that is an axis-parallel rectangle, a base holding figure lists with its
// own journal, and recorders of the calls that sets make on views and sinks.

#include <QBuffer>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/geometry/rects.h"
#include "framework/figures/figure_base.h"
#include "framework/figures/figure_gui.h"
#include "framework/figures/figure_sets.h"
#include "framework/streams/stream_primitives.h"

namespace tavex::figuretest {

// A figure that is a rectangle; counts live instances.
class TRectFigure : public TFigure {
  TAVEX_FIGURE_CLASS(TRectFigure)

 public:
  explicit TRectFigure(IFigureEvents* AEvents) : TFigure(AEvents) { ++Live; }
  ~TRectFigure() override { --Live; }
  using TFigure::TransformCoordinates;

  // Lets a test see whether a figure was freed, by comparing the count before and after.
  static inline int Live = 0;

  TModelRect GetBounds() override { return FRect; }
  void SaveTo(TPropertyStream&) override {}
  void LoadFrom(TPropertyStream&) override {}
  // The order is own version, base part, coordinates; LoadFromStream must read in the same order.
  void SaveToStream(QIODevice& S) override {
    StreamWriteVersion(S, 1);
    TFigure::SaveToStream(S);
    StreamWriteFlatRect(S, FRect);
  }
  void LoadFromStream(QIODevice& S) override {
    // Checked before the first read, so a refused load leaves the stream where it was.
    CheckNotReadOnly();
    int32_t version = 0;
    StreamReadVersion(S, version, 1, QStringLiteral("прямоугольник"));
    TFigure::LoadFromStream(S);
    // Loading goes through the setter, so it is journalled and reported like an edit, and reports
    // no fctXY when the rectangle is the same.
    SetRect(StreamReadFlatRect(S));
  }
  // Only two opposite corners are converted, and min and max put them back in order: a mirror X' =
  // -X turns the range 1..3 into -3..-1. Under a rotation the result is the box of those two
  // points, not of the turned rectangle.
  void TransformCoordinates(ICoordinateConvertor* Convertor) override {
    const TModelPoint a = Convertor->Convert({FRect.Xmin, FRect.Ymin});
    const TModelPoint b = Convertor->Convert({FRect.Xmax, FRect.Ymax});
    SetRect(ModelRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)));
  }
  // Zero inside the rectangle. For (0, 0, 1, 1) and the point (4, 5) dx is 3 and dy is 4, which
  // gives 5. The second argument is ignored.
  double DistanceTo(TModelPoint& Point, double) override {
    const double dx = std::max({FRect.Xmin - Point.X, 0.0, Point.X - FRect.Xmax});
    const double dy = std::max({FRect.Ymin - Point.Y, 0.0, Point.Y - FRect.Ymax});
    return std::hypot(dx, dy);
  }

  TModelRect Rect() const { return FRect; }
  // Journalled as a figure's setter is.
  void SetRect(const TModelRect& Value) {
    // An equal value must leave neither a journal entry nor a report.
    if (SameModelRects(Value, FRect)) return;
    // Comes before the assignment because it needs the old rectangle. The callback returns through
    // SetRect, so an undo meets the same journal and report calls as an edit.
    TUndoManager::RememberModelRect(
        GetUndoManager(), FRect, [this](const TModelRect& Old) { SetRect(Old); }, "Изменение прямоугольника");
    FRect = Value;
    Changed({fctXY});
  }

 private:
  TModelRect FRect = ModelRect(0, 0, 1, 1);
};

// A descendant that registers nothing of its own.
class TSquareFigure : public TRectFigure {
  TAVEX_FIGURE_CLASS(TSquareFigure)

 public:
  using TRectFigure::TRectFigure;
};

class TRectFigureGui : public TFigureGui {
  TAVEX_FIGURE_GUI_CLASS(TRectFigureGui)

 public:
  using TFigureGui::TFigureGui;
  // Differs from the plain companion's count of 0, so a test can tell which class was created.
  int32_t GetVerbCount() override { return 2; }
};

// Defined after the classes because sizeof needs the complete type. The second field links to the
// parent record, which is the path that registry lookups climb; the last one is the factory.
inline const TFigureClassInfo TRectFigure::ClassInfo{
    "TRectFigure", &TFigure::ClassInfo, sizeof(TRectFigure),
    [](IFigureEvents* AEvents) -> TFigure* { return new TRectFigure(AEvents); }};
inline const TFigureClassInfo TSquareFigure::ClassInfo{
    "TSquareFigure", &TRectFigure::ClassInfo, sizeof(TSquareFigure),
    [](IFigureEvents* AEvents) -> TFigure* { return new TSquareFigure(AEvents); }};
inline const TFigureGuiClassInfo TRectFigureGui::ClassInfo{
    "TRectFigureGui", &TFigureGui::ClassInfo, sizeof(TRectFigureGui),
    [](TFigure* AFigure) -> TFigureGui* { return new TRectFigureGui(AFigure); }};

// Owner is passed on as the sink, and the helper itself makes no call to insert the figure. The
// caller receives a plain pointer and has to place or delete it.
inline TRectFigure* NewRect(TFigureSet* Owner, double Xmin, double Ymin, double Xmax, double Ymax) {
  auto* f = new TRectFigure(Owner);
  f->SetRect(ModelRect(Xmin, Ymin, Xmax, Ymax));
  return f;
}

// Records what a sink hears.
class TRecordingEvents : public virtual IFigureEvents, public virtual IFigureBaseEvents {
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    // The casts matter: the two interfaces are separate bases whose addresses may differ, so a
    // void pointer must hold the one that was asked for.
    if (iid == IFigureEvents::IID) {
      *obj = static_cast<IFigureEvents*>(this);
      return S_OK;
    }
    if (iid == IFigureBaseEvents::IID) {
      *obj = static_cast<IFigureBaseEvents*>(this);
      return S_OK;
    }
    *obj = nullptr;
    return E_NOINTERFACE;
  }
  // The constant counts keep references from governing the lifetime; whoever declares the recorder
  // ends it.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  TUndoManager* GetUndoManager() override { return Manager; }
  // Reports of figures and of bases go into the same list, in order of arrival.
  void FigureChanged(TFigure*, TFigureChanges Changes) override { Reports.push_back(Changes); }
  void FigureBaseChanged(TFigureBase*, TFiguresChanges Changes) override { Reports.push_back(Changes); }

  // Borrowed, and null until a test sets it.
  TUndoManager* Manager = nullptr;
  std::vector<TFiguresChanges> Reports;
};

// A base holding Count figure lists.
class TTestBase : public TFigureBase {
 public:
  explicit TTestBase(int Count = 1, IFigureBaseEvents* AEvents = nullptr) : TFigureBase(AEvents) {
    // The base keeps its own journal only when no sink is given.
    SetOwnUndoManager(AEvents == nullptr);
    for (int i = 0; i < Count; ++i) {
      Sets.push_back(std::make_unique<TFigureList>(this));
      Sets.back()->SetFigureClass(&TRectFigure::ClassInfo);
    }
  }
  ~TTestBase() override {
    // The sets go while the base (and its journal) still live.
    Sets.clear();
  }
  int32_t GetFigureSetCount() override { return int32_t(Sets.size()); }
  // at() throws std::out_of_range for a bad index instead of reading past the end.
  TFigureSet* GetFigureSet(int32_t Index) override { return Sets.at(size_t(Index)).get(); }
  // The figures may be gone later, so the pointers serve for comparison and must not be followed.
  void FigureDeleted(TFigure* Figure) override { Deleted.push_back(Figure); }
  TFigureList& List(int Index = 0) { return *Sets.at(size_t(Index)); }

  std::vector<std::unique_ptr<TFigureList>> Sets;
  std::vector<TFigure*> Deleted;
};

// Records every view call; for moves and exchanges also what the storage
// held at the call, to see that views hear of it before the storage changes.
class TRecordingView : public TFigureView {
 public:
  using TFigureView::TFigureView;
  void FiguresCleared() override { Calls << QStringLiteral("Cleared"); }
  void FigureAdded(TFigure* Figure) override { Calls << QStringLiteral("Added(%1)").arg(Figure->Index()); }
  void FigureMoved(int32_t CurIndex, int32_t NewIndex) override {
    Calls << QStringLiteral("Moved(%1,%2)").arg(CurIndex).arg(NewIndex);
    // Read during the call, so it shows which figure the storage held at CurIndex at that moment.
    AtCall = FigureSet()->GetFigure(CurIndex);
  }
  void FiguresExchanged(int32_t Index1, int32_t Index2) override {
    Calls << QStringLiteral("Exchanged(%1,%2)").arg(Index1).arg(Index2);
    AtCall = FigureSet()->GetFigure(Index1);
  }
  void FigureRemoved(TFigure* Figure) override { Calls << QStringLiteral("Removed(%1)").arg(Figure->Index()); }
  // The new index comes first, also in the text: a figure going from 4 to 3 gives
  // "IndexChanged(3,4)".
  void FigureIndexChanged(int32_t NewIndex, int32_t OldIndex) override {
    Calls << QStringLiteral("IndexChanged(%1,%2)").arg(NewIndex).arg(OldIndex);
  }
  void FiguresTruncated(int32_t NewCount) override { Calls << QStringLiteral("Truncated(%1)").arg(NewCount); }
  void FiguresReordered(const std::vector<int32_t>& Order) override {
    QStringList s;
    for (int32_t i : Order) s << QString::number(i);
    Calls << QStringLiteral("Reordered(%1)").arg(s.join(','));
  }

  QStringList Calls;
  TFigure* AtCall = nullptr;
};

// The indexes the set's figures report, in storage order.
inline std::vector<int32_t> Indexes(TFigureSet& Set) {
  std::vector<int32_t> r;
  // Reads the index each figure has stored; in a consistent set it equals i, so the result equals
  // Iota of the count.
  for (int32_t i = 0; i < Set.GetCount(); ++i) r.push_back(Set.GetFigure(i)->Index());
  return r;
}

// Iota(3) is {0, 1, 2}; zero or a negative N gives an empty list.
inline std::vector<int32_t> Iota(int32_t N) {
  std::vector<int32_t> r;
  for (int32_t i = 0; i < N; ++i) r.push_back(i);
  return r;
}

}  // namespace tavex::figuretest
