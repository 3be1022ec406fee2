#pragma once
// The interaction modes every map window has without any plug-in:
// zooming in and out and panning with the left button, and measuring
// distances and areas along a polyline the user clicks. TContainer is the
// window as forms use it, with a Mode property that picks one of them.

#include <QString>
#include <cstdint>

#include "framework/mapwindow/container.h"
#include "framework/mapwindow/mode_handlers.h"

class QWidget;

namespace tavex {

namespace standard_modes_impl {
// A mode's definition from its texts, picture and state; the shortcut as
// menus write it ("Alt+I").
void FillDefinition(TModeDefinition& Definition, const QString& Caption, const QString& Hint,
                    const QString& Description, int ImageIndex, bool Enabled, const char* ShortCut);
}  // namespace standard_modes_impl

// --- The navigation modes. GetCursorStatic is the cursor of the mode's
// tool for a shift state, asked also by the window's own zoom and pan
// tools while no mode is active.

class TContainerModeZoomIn : public TContainerModeNavigation {
  TAVEX_CONTAINER_MODE(TContainerModeZoomIn)
 public:
  using TContainerModeNavigation::TContainerModeNavigation;
  static TCursor GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y);
  void GetModeDefinition(TModeDefinition& Definition) override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
};

class TContainerModeZoomOut : public TContainerModeNavigation {
  TAVEX_CONTAINER_MODE(TContainerModeZoomOut)
 public:
  using TContainerModeNavigation::TContainerModeNavigation;
  static TCursor GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y);
  void GetModeDefinition(TModeDefinition& Definition) override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
};

class TContainerModePan : public TContainerModeNavigation {
  TAVEX_CONTAINER_MODE(TContainerModePan)
 public:
  using TContainerModeNavigation::TContainerModeNavigation;
  static TCursor GetCursorStatic(TShiftState Shift, int32_t X, int32_t Y);
  void GetModeDefinition(TModeDefinition& Definition) override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
};

// --- The measuring modes. While the user enters the line, each move of
// the pointer reports the line with the rubber segment to the pointer
// through the window's measuring events; nothing stays afterwards.

class TContainerModeMeasureDistance : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeMeasureDistance)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  ~TContainerModeMeasureDistance() override;
  void GetModeDefinition(TModeDefinition& Definition) override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
};

class TContainerModeMeasureSquare : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeMeasureSquare)
 public:
  using TContainerModeHandler::TContainerModeHandler;
  ~TContainerModeMeasureSquare() override;
  void GetModeDefinition(TModeDefinition& Definition) override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
};

// The rubber segment of a measurement: from the last fixed point to the
// cursor, with its direction. Azimuth is 0 along +Y and grows towards −X,
// in [0, 2π); Angle is the turn from the previous segment, counter-clockwise
// positive, in (−π, π] (the azimuth itself for the first segment).
struct TMeasuredSegment {
  double LastLength = 0;
  double DeltaX = 0;
  double DeltaY = 0;
  double Azimuth = 0;
  double Angle = 0;
};
// Points: the fixed points (at least one); Cursor: the pointer's position.
TMeasuredSegment MeasureLastSegment(const TFlatPoint* Points, int32_t Count, const TFlatPoint& Cursor);

// The mode values of TContainer, in this order. Scoped: the rasters'
// compression methods also have a cmNone.
enum class TContainerMode : uint8_t {
  cmNone,
  cmZoomIn,
  cmZoomOut,
  cmPan,
  cmMeasureDistance,
  cmMeasureSquare,
  cmCustom
};

// The map window as forms place it.
class TContainer : public TCustomContainer {
 public:
  explicit TContainer(QWidget* AParent = nullptr) : TCustomContainer(AParent) {}

  // Read from the active mode: only the standard classes themselves count,
  // any other mode (a descendant too) is cmCustom. Setting cmNone or
  // cmCustom leaves the window without a mode; the other values select
  // the standard mode, registering it on first use.
  TContainerMode Mode() const;
  void SetMode(TContainerMode Value);
};

}  // namespace tavex
