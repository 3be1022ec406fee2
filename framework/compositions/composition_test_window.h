/*
 * Stands in for a map window by appending a line to a public log for each change or redraw asked
 * of it, while its view lives in plain public fields that a test can set directly. The constructor
 * and Bind register the window with a composition, and the destructor takes it out again. The
 * automation object is made on the first GetCom and kept. Because outside holders may keep that
 * object longer than the window lives, the destructor cuts its way back.
 */
#pragma once
// A map window for tests of compositions: it records what the composition
// asks of it, has a fixed view, and an automation object that leads back to
// it (as a map window's twin does).

#include <QString>
#include <QStringList>

#include "core/comobjects/com_auto_object.h"
#include "framework/compositions/composition.h"
#include "platform/automation/dispatch.h"

namespace tavex::testing {

class TTestCompositionWindow;

// The window's automation object: no members of its own, only the way back
// to the window.
class TTestCompositionWindowTwin : public TComAutoObject, public ICompositionContainerTwin {
 public:
  explicit TTestCompositionWindowTwin(ICompositionContainer* AWindow) : FWindow(AWindow) {}
  ICompositionContainer* CompositionContainer() const override { return FWindow; }
  void Detach() { FWindow = nullptr; }

 private:
  ICompositionContainer* FWindow;
};

class TTestCompositionWindow : public ICompositionContainer {
 public:
  explicit TTestCompositionWindow(TComposition* AComposition = nullptr, QString AName = QStringLiteral("view"))
      : FName(std::move(AName)) {
    if (AComposition) Bind(AComposition);
  }
  ~TTestCompositionWindow() override {
    // FComposition is already null when the composition went first, so RemoveContainer is not
    // called on a dead object.
    if (FComposition) FComposition->RemoveContainer(this);
    if (FTwin) FTwin->Detach();
  }

  // Leaves the old composition before joining the new one, so at most one holds this window.
  // Passing null only unbinds.
  void Bind(TComposition* AComposition) {
    if (FComposition) FComposition->RemoveContainer(this);
    FComposition = AComposition;
    if (FComposition) FComposition->AddContainer(this);
  }
  TComposition* Composition() const { return FComposition; }
  void CompositionDestroyed(TComposition* AComposition) override {
    // The comparison keeps the current link if some other composition reports its end.
    if (FComposition == AComposition) FComposition = nullptr;
  }

  TColor Color() const override { return FColor; }
  void SetColor(TColor Value) override {
    FColor = Value;
    Log << FName + QStringLiteral(".Color");
  }
  void UpdateBlockExtent() override { Log << FName + QStringLiteral(".UpdateBlockExtent"); }
  void RefreshContent(bool ClearCache, bool Immediately) override {
    // The flags are logged as numbers, so two true values give "view.RefreshContent(1,1)".
    Log << FName + QStringLiteral(".RefreshContent(%1,%2)").arg(ClearCache).arg(Immediately);
  }
  void Invalidate() override { Log << FName + QStringLiteral(".Invalidate"); }

  TFlatPoint VisibleFlatCenter() const override { return Center; }
  TFlatRect VisibleFlatExtent() const override {
    // The view is 100 / Scale units wide and high. With the defaults, centre (10, 20) and scale 2,
    // it runs from (-15, -5) to (35, 45). ScaleY has no part in it.
    return FlatRect(Center.X - 50 / Scale, Center.Y - 50 / Scale, Center.X + 50 / Scale, Center.Y + 50 / Scale);
  }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return ScaleY; }
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint& AFlatPoint, TAnimationSpeed Animate) override {
    Scale = AScale;
    ScaleY = AScaleXY;
    Center = AFlatPoint;
    Log << FName + QStringLiteral(".ZoomToPoint(%1)").arg(int(Animate));
  }

  ComPtr<IDispatch> GetCom() override {
    // Keeping the object in FTwin makes repeated calls return the same pointer, which tests
    // compare for identity.
    if (!FTwin) FTwin = MakeComObject<TTestCompositionWindowTwin>(this);
    return ComPtr<IDispatch>(static_cast<IDispatch*>(FTwin.get()));
  }

  QStringList Log;
  TFlatPoint Center{10, 20};
  double Scale = 2;
  double ScaleY = 1;

 private:
  QString FName;
  TComposition* FComposition = nullptr;
  TColor FColor = 0xFFFFFF;
  ComPtr<TTestCompositionWindowTwin> FTwin;
};

}  // namespace tavex::testing
