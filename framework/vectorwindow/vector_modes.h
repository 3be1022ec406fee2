#pragma once
// The three modes that drive the vector editing window from the mouse: the
// edit mode (select, drag, transform through the frame, figure verbs), the
// points mode (choose and drag adjust points of the one edited figure) and
// the drawing mode (place new figures of a type the layer's companion
// offers). All state lives in the window; the modes keep none.

#include <QList>

#include "framework/mapwindow/mode_handlers.h"

class QAction;

namespace tavex {

class TVectorContainer;
class TFigure;

// A mode of the vector editing window: made only for one (or for no window).
class TVectorContainerModeHandler : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TVectorContainerModeHandler)
 public:
  TVectorContainerModeHandler(TCustomContainer* AContainer, const void* AHandlerData)
      : TVectorContainerModeHandler(AContainer, AHandlerData, "TVectorContainerModeHandler") {}
  TVectorContainer* Container() const;
  // The figure under the device point for the popup menu, kept in the
  // window with its layer and model point; false when none.
  bool FindPopupFigure(int32_t X, int32_t Y);
  // A figure verb chosen in the popup menu: Tag is the complement of its index.
  void ExecuteVerbClick(QAction* Sender);

 protected:
  // ClassName names the mode in the refusal of a window of another kind.
  TVectorContainerModeHandler(TCustomContainer* AContainer, const void* AHandlerData, const char* ClassName);
};

// The verbs of the figure under the cursor join the window's popup menu; a
// verb captioned "_X" goes into the sub-menu of the verb before it, "-"
// starts a group. The figure is highlighted while the menu shows.
class TContainerModeWithItemPopupMenu : public TVectorContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeWithItemPopupMenu)
 public:
  TContainerModeWithItemPopupMenu(TCustomContainer* AContainer, const void* AHandlerData)
      : TVectorContainerModeHandler(AContainer, AHandlerData, "TContainerModeWithItemPopupMenu") {}
  void BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems, bool& Handled) override;
  void AfterMenuPopup() override;
  void BeforePaint() override;

 protected:
  using TVectorContainerModeHandler::TVectorContainerModeHandler;
};

class TContainerModeEdit : public TContainerModeWithItemPopupMenu {
  TAVEX_CONTAINER_MODE(TContainerModeEdit)
 public:
  TContainerModeEdit(TCustomContainer* AContainer, const void* AHandlerData)
      : TContainerModeWithItemPopupMenu(AContainer, AHandlerData, "TContainerModeEdit") {}
  void Activate() override;
  void Deactivate() override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void GetModeDefinition(TModeDefinition& Definition) override;
  int GetSubModeGroupNumber() override { return 1; }
  void GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) override;
  void GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) override;
  void DoTrackedPos(TFlatPoint& Pos, bool& Continue) override;
  void BeforePaint() override;
  // The user draws a region (or clicks) and the figures found join the
  // edited ones by the keys held.
  virtual void SelectFigures(uint8_t ASelectMode);

 private:
  TFigure* FigureAt(const TModelPoint& Pos);
  void SnapTracked(TFlatPoint& Point);
};

class TContainerModeEditPoints : public TVectorContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeEditPoints)
 public:
  TContainerModeEditPoints(TCustomContainer* AContainer, const void* AHandlerData)
      : TVectorContainerModeHandler(AContainer, AHandlerData, "TContainerModeEditPoints") {}
  void Activate() override;
  void Deactivate() override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void GetModeDefinition(TModeDefinition& Definition) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems, bool& Handled) override;
  void BeforePaint() override;

 private:
  // The chosen point at the device point; -1 when none.
  int32_t EditedPointAt(int32_t X, int32_t Y);
};

class TContainerModeDraw : public TContainerModeWithItemPopupMenu {
  TAVEX_CONTAINER_MODE(TContainerModeDraw)
 public:
  TContainerModeDraw(TCustomContainer* AContainer, const void* AHandlerData)
      : TContainerModeWithItemPopupMenu(AContainer, AHandlerData, "TContainerModeDraw") {}
  void Idle() override;
  void Activate() override;
  void Deactivate() override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void GetModeDefinition(TModeDefinition& Definition) override;
  int GetSubModeGroupNumber() override;
  void GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) override;
  void GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) override;
  bool IsSubModeOwnerDraw() override;
  void DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas, TRect& Rect) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) override;
  void DoTrackedPos(TFlatPoint& Pos, bool& Continue) override;
};

// Sets the window's class references of the three modes; nothing is undone
// at the end.
void StartVectorModes();
// Puts StartVectorModes on the start-up list.
void RegisterVectorModeProcedures();

}  // namespace tavex
