#pragma once
// The work one walk over a drawing may do: measuring, drawing or exporting
// it. Blocks inserted into blocks multiply what a small file holds (a
// polyline of a thousand vertices inserted sixteen times on each of five
// levels is drawn a million times), so the walk counts what it does (a unit
// per entity visited and per vertex, arc chord, hatch edge and text glyph),
// not the entities of the file, and stops at the limit: what was done so
// far stays, and Message() says why the rest is missing.
//
// The rule of the drawing code: every drawing step is either charged before
// it runs, by a bound no smaller than what it then costs, or done in parts
// with the work and Esc checked between parts; no branch is left to a
// library's own choice of how to draw. Each call of the painter in the
// drawing code is listed with its charge in drawing_rule_test.cpp, which
// fails on one not listed.

#include <QString>
#include <cstdint>
#include <functional>

namespace tavex {

// The program's limit: at most about half a second of drawing in a preview
// (about five under the fuzzing build's sanitizers, within its hang limit).
constexpr int64_t DrawingWorkLimit = 2000000;

// Blocks nest this deep at the most, inserts counted (model space's insert
// is the first): a block that inserts itself, directly or not, ends there.
// Measuring and drawing share it, so a drawing shows what was measured.
constexpr int MaxInsertDepth = 32;

class TDrawingWork {
 public:
  explicit TDrawingWork(int64_t Limit = DrawingWorkLimit) : FLimit(Limit) {}

  // Counts Units more; false (and nothing counted) when they would pass the
  // limit or the walk was cancelled: the caller leaves that part out.
  bool Spend(int64_t Units);
  // Whether the walk may go on.
  bool Going() const { return !FOverLimit && !FCancelled; }
  // Stops the walk at its next count (Esc in a drawing window).
  void Cancel() { FCancelled = true; }
  bool Cancelled() const { return FCancelled; }
  // A block nested past MaxInsertDepth was left out (the walk goes on).
  void NoteTooDeep() { FTooDeep = true; }
  bool TooDeep() const { return FTooDeep; }
  // The walk goes into an insert's block and back out: a limit passed in
  // there is the inserts' doing, one passed outside the drawing's own.
  void EnterInsert() { ++FInsertDepth; }
  void LeaveInsert() { --FInsertDepth; }
  bool OverLimit() const { return FOverLimit; }
  int64_t Done() const { return FDone; }
  int64_t Limit() const { return FLimit; }
  // What the whole walk would take (capped at the limit), when the caller
  // estimated it; 0 when unknown. Progress is measured against it.
  int64_t Expected() const { return FExpected; }
  void SetExpected(int64_t Value) { FExpected = Value; }

  // Called every ProgressStep units while the walk goes on, on the walking
  // thread; it may Cancel().
  std::function<void(TDrawingWork& Work)> OnProgress;
  static constexpr int64_t ProgressStep = 1 << 15;

  // Empty for a complete walk; else, in the user's words, why the drawing
  // shows only in part ("Чертёж показан не полностью: ..."): the inserts
  // when the limit was passed inside one, else the drawing.
  // A walk stopped by the limit or Esc says so before blocks nested too deep.
  QString Message() const;
  // The same for a walk that measured the drawing.
  QString ExtentMessage() const;

 private:
  int64_t FLimit;
  int64_t FDone = 0;
  int64_t FExpected = 0;
  int64_t FNextProgress = ProgressStep;
  bool FOverLimit = false;
  bool FOverInInsert = false;
  int FInsertDepth = 0;
  bool FCancelled = false;
  bool FTooDeep = false;
};

}  // namespace tavex
