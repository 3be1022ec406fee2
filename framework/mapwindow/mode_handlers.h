#pragma once
// Interaction modes of the map window. A mode decides what the mouse and
// the keyboard do in a window (zooming, panning, measuring, drawing,
// editing): the window keeps its registered modes, makes one of them
// active and hands it its input, its drawing phases and its idle time
// first. A mode also describes itself and its sub-modes for menus and
// toolbars (the mode buttons of the controls ask through IContainerMode).
// Here: the base class of every mode with its defaults, the class
// references the window registers and selects modes by, and the mode's
// automation object.

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "controls/cursors/cursors.h"
#include "controls/panels/mode_buttons.h"
#include "core/comobjects/com_auto_object.h"
#include "core/geometry/records.h"
#include "core/product/keyboard.h"
#include "platform/automation/dispatch.h"

class QAction;
class QEvent;
class QMenu;
class QPainter;

namespace tavex {

class TCustomContainer;
class TCoordinateTransformator;
class TCContainerModeHandler;
class TSubModeBarButton;

// --- The mode's automation interface. Truth values cross as WordBool;
// DC is a painter's handle of AutomationHandles.
#define TAVEX_ICONTAINERMODEHANDLER_MEMBERS(M)                                                                 \
  M(GET, 0, 1, int32_t, SubModeGroup, ())                                                                      \
  M(GET, 1, 2, int32_t, SubModeIndex, ())                                                                      \
  M(METHOD, 2, 3, void, GetModeDefinition,                                                                     \
    (QString & Caption, QString & Description, QString & Hint, int32_t & ImageIndex, bool& Enabled,            \
     int32_t& ShortCut))                                                                                       \
  M(GET, 3, 4, int32_t, SubModeGroupNumber, ())                                                                \
  M(METHOD, 4, 5, void, GetSubModeGroupDefinition,                                                             \
    (int32_t SubModeGroup, QString& GroupName, int32_t& ItemNumber, int32_t& ImageIndex))                      \
  M(METHOD, 5, 6, void, GetSubModeDefinition,                                                                  \
    (int32_t SubModeGroup, int32_t SubModeIndex, QString& Caption, int32_t& ImageIndex, bool& Enabled,         \
     int32_t& ShortCut))                                                                                       \
  M(GET, 6, 7, bool, IsSubModeOwnerDraw, ())                                                                   \
  M(METHOD, 7, 8, void, DrawSubModeExample,                                                                    \
    (int32_t SubModeGroup, int32_t SubModeIndex, int32_t DC, int32_t Left, int32_t Top, int32_t Right,         \
     int32_t Bottom))                                                                                          \
  M(GET, 8, 9, bool, HasSubModes, ())                                                                          \
  M(GET, 9, 10, bool, IsActive, ())                                                                            \
  M(GET, 10, 11, QString, IdString, ())                                                                        \
  M(GET, 11, 12, ComPtr<IUnknown>, Events, ())

class IContainerModeHandler : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6004001A-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IContainerModeHandler, TAVEX_ICONTAINERMODEHANDLER_MEMBERS)
};

// Services an application offers the modes of a window. The window only
// keeps them; no mode of this system calls them, so they carry no members
// of their own yet.
class IContainerModeApplicationAdapter : public virtual IUnknown {
 public:
  static constexpr TGUID IID = "{983A3970-E181-4438-BA6C-7FE0F0558EBD}"_guid;

 protected:
  ~IContainerModeApplicationAdapter() = default;
};

class IContainerPlaceModeApplicationAdapter : public virtual IContainerModeApplicationAdapter {
 public:
  static constexpr TGUID IID = "{0C9AD409-0116-4892-BDD3-9CE3B3647637}"_guid;

 protected:
  ~IContainerPlaceModeApplicationAdapter() = default;
};

// The window a mode class's factory was given (nil for a button's set-up
// without a window, or for another kind of mode container).
TCustomContainer* ModeContainerOf(IModeContainer* Container);

// A map window as the mode buttons of the controls see it
// (TCustomContainer::ModeButtonsContainer).
class TContainerModeButtons : public IModeContainer {
 public:
  explicit TContainerModeButtons(TCustomContainer* AContainer) : FContainer(AContainer) {}
  TCustomContainer* Container() const { return FContainer; }
  IContainerMode* GetRegisteredMode(TContainerModeClassRef Class, const void* Data, bool ForceCreate) override;
  IContainerMode* ActiveMode() override;
  TContainerModeClassRef ActiveModeClass() override;
  void SelectMode(TContainerModeClassRef Class, const void* Data, int SubModeGroup, int SubModeIndex) override;

 private:
  TCustomContainer* FContainer;
};

class TContainerModeHandler;

// A mode class reference as the window registers, finds and selects modes
// by it: the class name and its virtual constructor.
template <class T>
TContainerModeClass MakeContainerModeClass(const char* ClassName) {
  return TContainerModeClass{
      QString::fromLatin1(ClassName),
      [](IModeContainer* Container, const void* Data) -> std::unique_ptr<IContainerMode> {
        return std::make_unique<T>(ModeContainerOf(Container), Data);
      }};
}

// In a mode class's body: its class reference (StaticClass) and the
// handler's answer to which class it is (ClassType). Define the reference
// with TAVEX_DEFINE_CONTAINER_MODE in one source file.
#define TAVEX_CONTAINER_MODE(ClassName)                                                      \
 public:                                                                                     \
  static ::tavex::TContainerModeClassRef StaticClass();                                      \
  ::tavex::TContainerModeClassRef ClassType() const override { return StaticClass(); }       \
                                                                                             \
 private:

#define TAVEX_DEFINE_CONTAINER_MODE(ClassName)                                                         \
  ::tavex::TContainerModeClassRef ClassName::StaticClass() {                                           \
    static const ::tavex::TContainerModeClass Class = ::tavex::MakeContainerModeClass<ClassName>(#ClassName); \
    return &Class;                                                                                     \
  }

// The base of every interaction mode. The window owns its registered
// modes; the mode keeps a plain link to the window. It answers interfaces
// without counting references (the window decides its life).
class TContainerModeHandler : public IContainerMode, public virtual IUnknown {
 public:
  TContainerModeHandler(TCustomContainer* AContainer, const void* AHandlerData);
  ~TContainerModeHandler() override;

  static TContainerModeClassRef StaticClass();
  // The class the handler was made of (each mode class answers its own).
  virtual TContainerModeClassRef ClassType() const { return StaticClass(); }
  // The class name ("TContainerModePan").
  QString ClassName() const;

  // --- IUnknown: nothing is counted.
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  uint32_t AddRef() override { return uint32_t(-1); }
  uint32_t Release() override { return uint32_t(-1); }

  TCustomContainer* Container() const { return FContainer; }
  const void* Data() const override { return FData; }
  int SubModeGroup() const override { return FSubModeGroup; }
  void SetSubModeGroup(int32_t Value) { FSubModeGroup = Value; }
  int SubModeIndex() const override { return FSubModeIndex; }
  void SetSubModeIndex(int32_t Value) { FSubModeIndex = Value; }
  // True when the window made the mode on demand rather than by an
  // explicit registration.
  bool Internal() const { return FInternal; }
  void SetInternal(bool Value) { FInternal = Value; }
  // The automation object, made on first use.
  ComPtr<IContainerModeHandler> Com();

  // --- Virtual operations
  // On each action-update cycle of the window, for every registered mode.
  virtual void Idle() {}
  // The cursor over (X, Y); 0 is the default cursor.
  virtual TCursor GetCursor(TShiftState Shift, int32_t X, int32_t Y);
  // After the window's own handling of a move.
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);

  // --- Overridable operations with empty or neutral defaults
  virtual void Activate() {}
  virtual void Reactivate() {}
  virtual void Deactivate() {}
  virtual void SelectDefaultSubMode() {}
  // Empty texts, image 361, enabled, no shortcut.
  void GetModeDefinition(TModeDefinition& Definition) override;
  int GetSubModeGroupNumber() override { return 0; }
  // Empty name, no items, image -1.
  void GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) override;
  // Empty caption, image 361, enabled, no shortcut.
  void GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) override;
  virtual bool IsSubModeOwnerDraw() { return false; }
  virtual bool HasSubModeCustomMenu() { return false; }
  virtual void DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas, TRect& Rect);
  // The class name without its first letter ("ContainerModePan").
  virtual QString GetIdString();
  // First, for every event of the window; Handled ends the window's own
  // processing of it.
  virtual void WndProc(QEvent* Message, bool& Handled) { (void)Message, Handled = false; }
  virtual void RecreateWindow() {}
  virtual void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled);
  virtual void MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled);
  // MousePos in screen coordinates.
  virtual void MouseWheel(TShiftState Shift, const TPoint& MousePos, bool Down, bool& Handled);
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Key is a Qt key code (0: taken). Esc selects the window's default mode.
  virtual void KeyDown(int& Key, TShiftState Shift);
  virtual void KeyUp(int& Key, TShiftState Shift) { (void)Key, (void)Shift; }
  virtual void KeyPress(QChar& Key) { (void)Key; }
  // LocalItems: the mode's own entries for this popup.
  virtual void BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems, bool& Handled);
  virtual void AfterMenuPopup() {}
  virtual void DoTracking(TFlatPoint& PreviousPos, TFlatPoint& CurrentPos) { (void)PreviousPos, (void)CurrentPos; }
  virtual void DoTrackedPos(TFlatPoint& Pos, bool& Continue) { (void)Pos, (void)Continue; }
  // After every change of the view scale or origin.
  virtual void Navigate() {}
  virtual void BeforeContentDraw() {}
  virtual void AfterContentDraw() {}
  // Layer is the window's TCompositionLayer.
  virtual void BeforeLayerDraw(void* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual void AfterLayerDraw(void* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator);
  virtual void BeforePaint() {}
  virtual void AfterPaint() {}
  // The client's callbacks of a client-driven mode; nil for every other mode.
  virtual ComPtr<IUnknown> ClientEvents() { return {}; }

  // --- From the mode's definition
  QString GetModeCaption();
  QString GetModeDescription();
  QString GetModeHint();
  TImageIndex GetModeImageIndex();
  bool GetModeEnabled();
  TShortCut GetModeShortCut();
  bool HasSubModes() { return GetSubModeGroupNumber() > 0; }
  // Whether the window's active mode is this one.
  bool IsActive() const;
  // The owner-drawn picture of a sub-mode on a menu entry (16 x 16, fuchsia
  // transparent). False, and no picture, unless the sub-modes are owner-drawn.
  bool MakeSubModeGlyph(int32_t SubModeGroup, int32_t SubModeIndex, QAction* MenuItem);
  // The same for a toolbar entry, 32 x 32 when Large, with the fuchsia
  // background fully transparent.
  bool MakeSubModeGlyph(int32_t SubModeGroup, int32_t SubModeIndex, TSubModeBarButton* BarItem, bool Large);

  static constexpr TImageIndex kDefaultModeImageIndex = 361;

 private:
  friend class TCContainerModeHandler;
  TCustomContainer* FContainer;
  const void* FData;
  int32_t FSubModeGroup = 0;
  int32_t FSubModeIndex = 0;
  TCContainerModeHandler* FCom = nullptr;
  bool FInternal = false;
};

// The common base of the navigation modes (zoom in, zoom out, pan).
class TContainerModeNavigation : public TContainerModeHandler {
  TAVEX_CONTAINER_MODE(TContainerModeNavigation)
 public:
  using TContainerModeHandler::TContainerModeHandler;
};

// The mode as scripts and the host see it. Once the mode is gone the
// members answer neutral values and do nothing.
class TCContainerModeHandler : public TComAutoObject, public virtual IContainerModeHandler {
 public:
  explicit TCContainerModeHandler(TContainerModeHandler* AHandler) : FHandler(AHandler) {}
  ~TCContainerModeHandler() override;

  TContainerModeHandler* Handler() const { return FHandler; }

  int32_t SubModeGroup() override;
  int32_t SubModeIndex() override;
  void GetModeDefinition(QString& Caption, QString& Description, QString& Hint, int32_t& ImageIndex, bool& Enabled,
                         int32_t& ShortCut) override;
  int32_t SubModeGroupNumber() override;
  void GetSubModeGroupDefinition(int32_t SubModeGroup, QString& GroupName, int32_t& ItemNumber,
                                 int32_t& ImageIndex) override;
  void GetSubModeDefinition(int32_t SubModeGroup, int32_t SubModeIndex, QString& Caption, int32_t& ImageIndex,
                            bool& Enabled, int32_t& ShortCut) override;
  bool IsSubModeOwnerDraw() override;
  void DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, int32_t DC, int32_t Left, int32_t Top,
                          int32_t Right, int32_t Bottom) override;
  bool HasSubModes() override;
  bool IsActive() override;
  QString IdString() override;
  ComPtr<IUnknown> Events() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  friend class TContainerModeHandler;
  TContainerModeHandler* FHandler;
};

}  // namespace tavex
