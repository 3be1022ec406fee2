// The client-driven mode: each operation crosses to the client's callbacks
// with its arguments converted to their automation forms and back.

#include "framework/mapwindow/client_mode.h"

#include <QEvent>
#include <QPainter>

#include "framework/mapwindow/container.h"
#include "platform/automation/handles.h"

namespace tavex {

namespace client_mode_impl {

int16_t ToWordBool(bool Value) { return Value ? -1 : 0; }
bool FromWordBool(int16_t Value) { return Value != 0; }

uint32_t ButtonOf(Qt::MouseButton Button) {
  switch (Button) {
    case Qt::RightButton:
      return cmbRight;
    case Qt::MiddleButton:
      return cmbMiddle;
    default:
      return cmbLeft;
  }
}

uint32_t ShiftOf(TShiftState Shift) { return uint32_t(Shift.Bits()); }

// A painter lent to the client by handle for one call.
class TLentPainter {
 public:
  explicit TLentPainter(QPainter* Canvas) : FHandle(Canvas ? AutomationHandles().Add(Canvas) : 0) {}
  ~TLentPainter() {
    if (FHandle) AutomationHandles().Remove(FHandle);
  }
  TLentPainter(const TLentPainter&) = delete;
  TLentPainter& operator=(const TLentPainter&) = delete;
  int32_t Handle() const { return int32_t(FHandle); }

 private:
  uint32_t FHandle;
};

}  // namespace client_mode_impl

namespace cmi = client_mode_impl;

TAVEX_DEFINE_CONTAINER_MODE(TContainerModeCOM)

ComPtr<IUnknown> TContainerModeCOM::ClientEvents() {
  return FHandler ? ComPtr<IUnknown>(static_cast<IUnknown*>(FHandler.get())) : ComPtr<IUnknown>();
}

void TContainerModeCOM::Activate() {
  if (FHandler) FHandler->Activate();
}

void TContainerModeCOM::Deactivate() {
  if (FHandler) FHandler->Deactivate();
}

void TContainerModeCOM::BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems,
                                        bool& Handled) {
  (void)LocalItems;
  if (!FHandler) return;
  int16_t handled = cmi::ToWordBool(Handled);
  FHandler->BeforeMenuPopup(X, Y, PopupMenu, handled);
  Handled = cmi::FromWordBool(handled);
}

void TContainerModeCOM::AfterMenuPopup() {
  if (FHandler) FHandler->AfterMenuPopup();
}

void TContainerModeCOM::GetModeDefinition(TModeDefinition& Definition) {
  Definition.Caption.clear();
  Definition.Description.clear();
  Definition.Hint.clear();
  if (!FHandler) return;
  int32_t imageIndex = Definition.ImageIndex;
  int16_t enabled = cmi::ToWordBool(Definition.Enabled);
  int32_t shortCut = int32_t(Definition.ShortCut);
  FHandler->GetModeDefinition(Definition.Caption, Definition.Description, Definition.Hint, imageIndex, enabled,
                              shortCut);
  Definition.ImageIndex = imageIndex;
  Definition.Enabled = cmi::FromWordBool(enabled);
  Definition.ShortCut = TShortCut(uint32_t(shortCut) & 0xFFFFu);
}

int TContainerModeCOM::GetSubModeGroupNumber() {
  int32_t count = 0;
  if (FHandler) FHandler->GetSubModeGroupNumber(count);
  return count;
}

void TContainerModeCOM::GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) {
  Definition.GroupName.clear();
  if (!FHandler) return;
  int32_t itemNumber = Definition.ItemNumber;
  FHandler->GetSubModeGroupDefinition(SubModeGroup, Definition.GroupName, itemNumber);
  Definition.ItemNumber = itemNumber;
}

void TContainerModeCOM::GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) {
  Definition.Caption.clear();
  if (!FHandler) return;
  int32_t imageIndex = Definition.ImageIndex;
  int16_t enabled = cmi::ToWordBool(Definition.Enabled);
  int32_t shortCut = int32_t(Definition.ShortCut);
  FHandler->GetSubModeDefinition(SubModeGroup, SubModeIndex, Definition.Caption, imageIndex, enabled, shortCut);
  Definition.ImageIndex = imageIndex;
  Definition.Enabled = cmi::FromWordBool(enabled);
  Definition.ShortCut = TShortCut(uint32_t(shortCut) & 0xFFFFu);
}

bool TContainerModeCOM::IsSubModeOwnerDraw() {
  int16_t value = 0;
  if (FHandler) FHandler->IsSubModeOwnerDraw(value);
  return cmi::FromWordBool(value);
}

void TContainerModeCOM::DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas,
                                           TRect& Rect) {
  if (!FHandler) return;
  const cmi::TLentPainter painter(Canvas);
  FHandler->DrawSubModeExample(SubModeGroup, SubModeIndex, painter.Handle(), Rect.Left, Rect.Top, Rect.Right,
                               Rect.Bottom);
}

void TContainerModeCOM::Idle() {
  if (FHandler) FHandler->Idle();
}

void TContainerModeCOM::WndProc(QEvent* Message, bool& Handled) {
  if (!FHandler || !Message) return;
  int32_t result = 0;
  int16_t handled = cmi::ToWordBool(Handled);
  FHandler->WndProc(int32_t(Message->type()), 0, 0, result, handled);
  Handled = cmi::FromWordBool(handled);
}

void TContainerModeCOM::RecreateWindow() {
  if (FHandler) FHandler->RecreateWindow();
}

TCursor TContainerModeCOM::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift;
  int32_t cursor = 0;
  if (FHandler) FHandler->GetCursor(X, Y, cursor);
  return TCursor(int16_t(uint32_t(cursor) & 0xFFFFu));
}

void TContainerModeCOM::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  if (!FHandler) return;
  int16_t handled = cmi::ToWordBool(Handled);
  FHandler->MouseDown(cmi::ButtonOf(Button), cmi::ShiftOf(Shift), X, Y, handled);
  Handled = cmi::FromWordBool(handled);
}

void TContainerModeCOM::MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  if (!FHandler) return;
  int16_t handled = cmi::ToWordBool(Handled);
  FHandler->MouseUp(cmi::ButtonOf(Button), cmi::ShiftOf(Shift), X, Y, handled);
  Handled = cmi::FromWordBool(handled);
}

void TContainerModeCOM::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (FHandler) FHandler->MouseMove(cmi::ShiftOf(Shift), X, Y);
}

void TContainerModeCOM::MouseWheel(TShiftState Shift, const TPoint& MousePos, bool Down, bool& Handled) {
  if (!FHandler) return;
  int16_t handled = cmi::ToWordBool(Handled);
  FHandler->MouseWheel(cmi::ShiftOf(Shift), MousePos.X, MousePos.Y, cmi::ToWordBool(Down), handled);
  Handled = cmi::FromWordBool(handled);
}

void TContainerModeCOM::MouseEnter() {
  if (FHandler) FHandler->MouseEnter();
}

void TContainerModeCOM::MouseLeave() {
  if (FHandler) FHandler->MouseLeave();
}

// Qt key codes do not fit in 16 bits (Esc is 0x01000000): the whole code
// crosses both ways, or a cut code would read as a taken key.
void TContainerModeCOM::KeyDown(int& Key, TShiftState Shift) {
  if (!FHandler) return;
  uint32_t key = uint32_t(Key);
  FHandler->KeyDown(key, cmi::ShiftOf(Shift));
  Key = int(key);
}

void TContainerModeCOM::KeyUp(int& Key, TShiftState Shift) {
  if (!FHandler) return;
  uint32_t key = uint32_t(Key);
  FHandler->KeyUp(key, cmi::ShiftOf(Shift));
  Key = int(key);
}

void TContainerModeCOM::KeyPress(QChar& Key) {
  if (!FHandler) return;
  uint32_t key = Key.unicode();
  FHandler->KeyPress(key);
  Key = QChar(char16_t(key & 0xFFFFu));
}

void TContainerModeCOM::DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) {
  if (FHandler) FHandler->DoTracking(PreviousPos.X, PreviousPos.Y, CurrentPos.X, CurrentPos.Y);
}

void TContainerModeCOM::DoTrackedPos(TFlatPoint& Pos, bool& Continue) {
  if (!FHandler) return;
  int16_t proceed = cmi::ToWordBool(Continue);
  FHandler->DoTrackedPos(Pos.X, Pos.Y, proceed);
  Continue = cmi::FromWordBool(proceed);
}

void TContainerModeCOM::Navigate() {
  if (FHandler) FHandler->Navigate();
}

void TContainerModeCOM::BeforeContentDraw() {
  if (FHandler) FHandler->BeforeContentDraw();
}

void TContainerModeCOM::AfterContentDraw() {
  if (FHandler) FHandler->AfterContentDraw();
}

void TContainerModeCOM::AfterPaint() {
  if (FHandler) FHandler->AfterPaint();
}

void TContainerModeCOM::BeforePaint() {
  if (FHandler) FHandler->BeforePaint();
}

// --- The window's operations

std::unique_ptr<TContainerModeCOM> CreateModeCOM(TCustomContainer* Container, IContainerModeEvents* Value) {
  if (!Value) return nullptr;
  auto mode = std::make_unique<TContainerModeCOM>(Container, nullptr);
  mode->SetHandler(Value);
  return mode;
}

TContainerModeCOM* RegisterModeCOM(TCustomContainer* Container, IContainerModeEvents* Value) {
  if (!Container) return nullptr;
  std::unique_ptr<TContainerModeCOM> mode = CreateModeCOM(Container, Value);
  if (!mode) return nullptr;
  TContainerModeCOM* result = mode.get();
  Container->RegisterMode(mode.release());
  return result;
}

}  // namespace tavex
