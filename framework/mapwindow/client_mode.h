#pragma once
// A mode of the map window driven by an automation client: the client
// implements IContainerModeEvents and registers it with the window, which
// wraps it in a TContainerModeCOM, an ordinary mode that hands each of its
// operations to the client. Truth values cross as WordBool (true −1, any
// non-zero value read back as true); shift states cross as their bits,
// buttons as mbLeft/mbRight/mbMiddle (0, 1, 2); the members' results are
// not examined, only their in/out arguments.

#include <QMenu>
#include <QString>
#include <cstdint>
#include <memory>

#include "framework/mapwindow/mode_handlers.h"
#include "platform/automation/unknown.h"

namespace tavex {

class TCustomContainer;

// The mouse buttons as the client receives them.
enum TClientMouseButton : uint32_t { cmbLeft = 0, cmbRight = 1, cmbMiddle = 2 };

// The client's callbacks, in their fixed order. DC is a painter's handle
// of AutomationHandles, valid during the call only. WndProc gets the Qt
// event type as Msg (WParam, LParam 0; Result is not used by Qt). Keys are
// Qt key codes.
class IContainerModeEvents : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{60040019-170B-11D7-A13A-0050BF5A903A}"_guid;
  virtual HRESULT Activate() = 0;
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, int16_t& Handled) = 0;
  virtual HRESULT AfterMenuPopup() = 0;
  virtual HRESULT GetModeDefinition(QString& Caption, QString& Description, QString& Hint, int32_t& ImageIndex,
                                    int16_t& Enabled, int32_t& ShortCut) = 0;
  virtual HRESULT GetSubModeGroupNumber(int32_t& Count) = 0;
  virtual HRESULT GetSubModeGroupDefinition(int32_t SubModeGroup, QString& GroupName, int32_t& ItemNumber) = 0;
  virtual HRESULT GetSubModeDefinition(int32_t SubModeGroup, int32_t SubModeIndex, QString& Caption,
                                       int32_t& ImageIndex, int16_t& Enabled, int32_t& ShortCut) = 0;
  virtual HRESULT IsSubModeOwnerDraw(int16_t& Value) = 0;
  virtual HRESULT DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, int32_t DC, int32_t Left,
                                     int32_t Top, int32_t Right, int32_t Bottom) = 0;
  virtual HRESULT Idle() = 0;
  virtual HRESULT WndProc(int32_t Msg, int32_t WParam, int32_t LParam, int32_t& Result, int16_t& Handled) = 0;
  virtual HRESULT RecreateWindow() = 0;
  virtual HRESULT GetCursor(int32_t X, int32_t Y, int32_t& Cursor) = 0;
  virtual HRESULT MouseDown(uint32_t Button, uint32_t Shift, int32_t X, int32_t Y, int16_t& Handled) = 0;
  virtual HRESULT MouseUp(uint32_t Button, uint32_t Shift, int32_t X, int32_t Y, int16_t& Handled) = 0;
  virtual HRESULT MouseMove(uint32_t Shift, int32_t X, int32_t Y) = 0;
  // (X, Y): the pointer in screen coordinates.
  virtual HRESULT MouseWheel(uint32_t Shift, int32_t X, int32_t Y, int16_t Down, int16_t& Handled) = 0;
  virtual HRESULT MouseEnter() = 0;
  virtual HRESULT MouseLeave() = 0;
  virtual HRESULT KeyDown(uint32_t& Key, uint32_t Shift) = 0;
  virtual HRESULT KeyUp(uint32_t& Key, uint32_t Shift) = 0;
  virtual HRESULT KeyPress(uint32_t& Key) = 0;
  virtual HRESULT DoTracking(double PreviousX, double PreviousY, double& CurrentX, double& CurrentY) = 0;
  virtual HRESULT DoTrackedPos(double& X, double& Y, int16_t& Continue) = 0;
  virtual HRESULT Navigate() = 0;
  virtual HRESULT BeforeContentDraw() = 0;
  virtual HRESULT AfterContentDraw() = 0;
  virtual HRESULT AfterPaint() = 0;
  virtual HRESULT BeforePaint() = 0;

 protected:
  ~IContainerModeEvents() = default;
};

// The client-driven mode. It holds a counted reference to its client;
// without one every operation does nothing and answers neutrally.
class TContainerModeCOM : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeCOM)
 public:
  using TContainerModeHandler::TContainerModeHandler;

  IContainerModeEvents* Handler() const { return FHandler.get(); }
  void SetHandler(IContainerModeEvents* Value) { FHandler = Value; }
  ComPtr<IUnknown> ClientEvents() override;

  void Activate() override;
  void Deactivate() override;
  void BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems, bool& Handled) override;
  void AfterMenuPopup() override;
  // Texts empty, the rest as the caller gave it, unless the client answers.
  void GetModeDefinition(TModeDefinition& Definition) override;
  int GetSubModeGroupNumber() override;
  void GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) override;
  void GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) override;
  bool IsSubModeOwnerDraw() override;
  void DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas, TRect& Rect) override;
  void Idle() override;
  void WndProc(QEvent* Message, bool& Handled) override;
  void RecreateWindow() override;
  TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseWheel(TShiftState Shift, const TPoint& MousePos, bool Down, bool& Handled) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // The client's key replaces the mode's; Esc gets no default here.
  void KeyDown(int& Key, TShiftState Shift) override;
  void KeyUp(int& Key, TShiftState Shift) override;
  void KeyPress(QChar& Key) override;
  void DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) override;
  void DoTrackedPos(TFlatPoint& Pos, bool& Continue) override;
  void Navigate() override;
  void BeforeContentDraw() override;
  void AfterContentDraw() override;
  void AfterPaint() override;
  void BeforePaint() override;

 private:
  ComPtr<IContainerModeEvents> FHandler;
};

// The window's operations that make client-driven modes. Both answer nil
// for a nil client. CreateModeCOM's mode belongs to the caller;
// RegisterModeCOM's is registered with (and owned by) the window.
std::unique_ptr<TContainerModeCOM> CreateModeCOM(TCustomContainer* Container, IContainerModeEvents* Value);
TContainerModeCOM* RegisterModeCOM(TCustomContainer* Container, IContainerModeEvents* Value);

}  // namespace tavex
