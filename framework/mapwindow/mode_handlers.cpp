/*
 * Gives the modes of a map window their default behaviour and shows them to automation clients.
 * TContainerModeHandler answers with neutral values that a concrete mode overrides, and its
 * caption, hint, image and similar getters all read from one definition call. Com() hands out an
 * automation twin that forwards to the handler. Neither side owns the other: each holds a plain
 * pointer and clears the other's when it is destroyed, so a twin that outlives its mode answers
 * with empty values. Sub-modes that draw their own example get it turned into an icon for a menu
 * entry or a bar button.
 */
#include "framework/mapwindow/mode_handlers.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "framework/mapwindow/container.h"
#include "platform/automation/handles.h"

namespace tavex {

namespace mode_handlers_impl {

// The background of an owner-drawn sub-mode picture, transparent once drawn.
constexpr QRgb kGlyphBackground = qRgb(0xFF, 0x00, 0xFF);

// A picture of Size x Size on the fuchsia background with the sub-mode's
// example drawn on it, the background made transparent.
QImage DrawGlyph(TContainerModeHandler* Handler, int32_t Group, int32_t Index, int32_t Size) {
  // This format stores each pixel as one 32-bit value with alpha in the top byte, which the loop
  // below relies on when it treats a row as QRgb values.
  QImage image(Size, Size, QImage::Format_ARGB32);
  image.fill(kGlyphBackground);
  {
    // The inner block ends the painter before the pixels are changed directly.
    QPainter canvas(&image);
    TRect rect{0, 0, Size, Size};
    Handler->DrawSubModeExample(Group, Index, &canvas, rect);
  }
  // Only an exact match of the colour counts, with alpha ignored: 0xFFFF00FF becomes 0, while
  // 0x80102030 becomes the opaque 0xFF102030. A mode that draws in this fuchsia itself gets holes
  // there.
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = (line[x] & 0x00FFFFFFu) == (kGlyphBackground & 0x00FFFFFFu) ? 0u : (line[x] | 0xFF000000u);
  }
  return image;
}

}  // namespace mode_handlers_impl

// Null for a null argument too, since dynamic_cast passes it through, and for an implementation
// other than TContainerModeButtons.
TCustomContainer* ModeContainerOf(IModeContainer* Container) {
  if (auto* buttons = dynamic_cast<TContainerModeButtons*>(Container)) return buttons->Container();
  return nullptr;
}

// --- TContainerModeButtons

IContainerMode* TContainerModeButtons::GetRegisteredMode(TContainerModeClassRef Class, const void* Data,
                                                         bool ForceCreate) {
  // This and the next three methods keep no state of their own: the container holds the registered
  // and active modes. They need a container, as FContainer is used without a test.
  return FContainer->GetRegisteredMode(Class, Data, ForceCreate);
}

IContainerMode* TContainerModeButtons::ActiveMode() { return FContainer->ActiveMode(); }

TContainerModeClassRef TContainerModeButtons::ActiveModeClass() { return FContainer->ActiveModeClass(); }

void TContainerModeButtons::SelectMode(TContainerModeClassRef Class, const void* Data, int SubModeGroup,
                                       int SubModeIndex) {
  FContainer->SelectMode(Class, Data, SubModeGroup, SubModeIndex);
}

// --- TContainerModeHandler

TContainerModeHandler::TContainerModeHandler(TCustomContainer* AContainer, const void* AHandlerData)
    : FContainer(AContainer), FData(AHandlerData) {}

// Cuts the link from the handler's side. The twin may live on in a client, and with FHandler null
// its methods fall back to their empty answers.
TContainerModeHandler::~TContainerModeHandler() {
  // A client holding the automation object keeps a harmless one.
  if (FCom) FCom->FHandler = nullptr;
  FCom = nullptr;
}

TContainerModeClassRef TContainerModeHandler::StaticClass() {
  // Built on the first call and kept for the whole run, so its address stays the same and can
  // serve as the class reference.
  static const TContainerModeClass Class = MakeContainerModeClass<TContainerModeHandler>("TContainerModeHandler");
  return &Class;
}

TAVEX_DEFINE_CONTAINER_MODE(TContainerModeNavigation)

QString TContainerModeHandler::ClassName() const {
  // A handler without a class record has an empty name, and through GetIdString an empty id.
  const TContainerModeClassRef Class = ClassType();
  return Class ? Class->Name : QString();
}

// Knows IUnknown only; the automation interface is reached through Com(). For another id the
// result pointer is set to null, so the caller is not left with an old value.
HRESULT TContainerModeHandler::QueryInterface(const TGUID& iid, void** obj) {
  if (!obj) return E_POINTER;
  if (iid == IUnknown::IID) {
    *obj = static_cast<IUnknown*>(this);
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

// Makes the twin on first use and returns the same one as long as a client holds it. When the last
// reference goes, the twin's destructor clears FCom and the next call makes a new one.
ComPtr<IContainerModeHandler> TContainerModeHandler::Com() {
  if (FCom) return ComPtr<IContainerModeHandler>(static_cast<IContainerModeHandler*>(FCom));
  ComPtr<TCContainerModeHandler> twin = MakeComObject<TCContainerModeHandler>(this);
  // A plain pointer, so the handler does not keep the twin alive. The local twin holds it until
  // the returned pointer has its own reference.
  FCom = twin.get();
  return ComPtr<IContainerModeHandler>(static_cast<IContainerModeHandler*>(twin.get()));
}

TCursor TContainerModeHandler::GetCursor(TShiftState Shift, int32_t X, int32_t Y) {
  (void)Shift, (void)X, (void)Y;
  return crDefault;
}

void TContainerModeHandler::MouseMove(TShiftState Shift, int32_t X, int32_t Y) { (void)Shift, (void)X, (void)Y; }

// Sets every field that the getters below read, so a mode that calls this first has to change only
// what differs.
void TContainerModeHandler::GetModeDefinition(TModeDefinition& Definition) {
  Definition.Caption.clear();
  Definition.Description.clear();
  Definition.Hint.clear();
  Definition.ImageIndex = kDefaultModeImageIndex;
  Definition.Enabled = true;
  Definition.ShortCut = 0;
}

// No items by default, so a mode with sub-modes must override this as well as the number of
// groups.
void TContainerModeHandler::GetSubModeGroupDefinition(int SubModeGroup, TSubModeGroupDefinition& Definition) {
  (void)SubModeGroup;
  Definition.GroupName.clear();
  Definition.ItemNumber = 0;
  Definition.ImageIndex = -1;
}

void TContainerModeHandler::GetSubModeDefinition(int SubModeGroup, int SubModeIndex, TSubModeDefinition& Definition) {
  (void)SubModeGroup, (void)SubModeIndex;
  Definition.Caption.clear();
  Definition.ImageIndex = kDefaultModeImageIndex;
  Definition.Enabled = true;
  Definition.ShortCut = 0;
}

// Draws nothing. A mode that claims to be owner-drawn without overriding this gets a fully
// transparent icon.
void TContainerModeHandler::DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, QPainter* Canvas,
                                               TRect& Rect) {
  (void)SubModeGroup, (void)SubModeIndex, (void)Canvas, (void)Rect;
}

// Drops the first letter of the class name: TContainerModeHandler gives "ContainerModeHandler". An
// empty name stays empty.
QString TContainerModeHandler::GetIdString() { return ClassName().mid(1); }

// Overwrites whatever Handled held, so a mode that does not override this reports the press as not
// taken. MouseUp and MouseWheel do the same.
void TContainerModeHandler::MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                                      bool& Handled) {
  (void)Button, (void)Shift, (void)X, (void)Y;
  Handled = false;
}

void TContainerModeHandler::MouseUp(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y, bool& Handled) {
  (void)Button, (void)Shift, (void)X, (void)Y;
  Handled = false;
}

void TContainerModeHandler::MouseWheel(TShiftState Shift, const TPoint& MousePos, bool Down, bool& Handled) {
  (void)Shift, (void)MousePos, (void)Down;
  Handled = false;
}

// Esc leaves the mode for the container's default one. Key is passed by reference but is not
// changed, and without a container nothing happens.
void TContainerModeHandler::KeyDown(int& Key, TShiftState Shift) {
  (void)Shift;
  if (Key == Qt::Key_Escape && FContainer) FContainer->SelectDefaultMode(false);
}

// Unlike the mouse methods, this leaves Handled as the caller set it.
void TContainerModeHandler::BeforeMenuPopup(int32_t X, int32_t Y, QMenu* PopupMenu, QList<QAction*>& LocalItems,
                                            bool& Handled) {
  (void)X, (void)Y, (void)PopupMenu, (void)LocalItems, (void)Handled;
}

void TContainerModeHandler::BeforeLayerDraw(void* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
  (void)Layer, (void)Canvas, (void)Transformator;
}

void TContainerModeHandler::AfterLayerDraw(void* Layer, QPainter* Canvas, TCoordinateTransformator* Transformator) {
  (void)Layer, (void)Canvas, (void)Transformator;
}

// Like the other getters below, it asks for the whole definition again on each call. Nothing is
// cached, so a caption or enabled state that depends on the current situation is up to date.
QString TContainerModeHandler::GetModeCaption() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.Caption;
}

QString TContainerModeHandler::GetModeDescription() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.Description;
}

QString TContainerModeHandler::GetModeHint() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.Hint;
}

TImageIndex TContainerModeHandler::GetModeImageIndex() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.ImageIndex;
}

bool TContainerModeHandler::GetModeEnabled() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.Enabled;
}

TShortCut TContainerModeHandler::GetModeShortCut() {
  TModeDefinition d;
  GetModeDefinition(d);
  return d.ShortCut;
}

// Compares identity, not class: another handler of the same class in the container does not make
// this one active.
bool TContainerModeHandler::IsActive() const { return FContainer && FContainer->ActiveMode() == this; }

// False means that no picture was drawn: the old icon is removed and the entry's data is left
// alone. When one is drawn, the stored image index is replaced by −1 as well.
bool TContainerModeHandler::MakeSubModeGlyph(int32_t SubModeGroup, int32_t SubModeIndex, QAction* MenuItem) {
  if (!MenuItem) return false;
  if (!IsSubModeOwnerDraw()) {
    MenuItem->setIcon(QIcon());
    return false;
  }
  const QImage glyph = mode_handlers_impl::DrawGlyph(this, SubModeGroup, SubModeIndex, 16);
  MenuItem->setIcon(QIcon(QPixmap::fromImage(glyph)));
  // Menu entries of the controls keep their image index as the action's data.
  MenuItem->setData(-1);
  return true;
}

// The same for a bar button, with a picture of 32 pixels when Large and 16 otherwise. A missing
// button gives false before anything is drawn.
bool TContainerModeHandler::MakeSubModeGlyph(int32_t SubModeGroup, int32_t SubModeIndex, TSubModeBarButton* BarItem,
                                             bool Large) {
  if (!BarItem) return false;
  if (!IsSubModeOwnerDraw()) {
    BarItem->setIcon(QIcon());
    return false;
  }
  const QImage glyph = mode_handlers_impl::DrawGlyph(this, SubModeGroup, SubModeIndex, Large ? 32 : 16);
  BarItem->setIcon(QIcon(QPixmap::fromImage(glyph)));
  BarItem->SetImageIndex(-1);
  return true;
}

// --- TCContainerModeHandler

TCContainerModeHandler::~TCContainerModeHandler() {
  // Clears the handler's pointer only if it still points to this twin. After the handler's own
  // destruction FHandler is null and there is nothing to undo.
  if (FHandler && FHandler->FCom == this) FHandler->FCom = nullptr;
}

// Without a handler the answer is −1, which cannot be taken for the first group, 0.
int32_t TCContainerModeHandler::SubModeGroup() { return FHandler ? FHandler->SubModeGroup() : -1; }

int32_t TCContainerModeHandler::SubModeIndex() { return FHandler ? FHandler->SubModeIndex() : -1; }

// The texts are emptied even when the handler is gone, while the image index, enabled state and
// shortcut then keep the values the caller passed in.
void TCContainerModeHandler::GetModeDefinition(QString& Caption, QString& Description, QString& Hint,
                                               int32_t& ImageIndex, bool& Enabled, int32_t& ShortCut) {
  Caption.clear();
  Description.clear();
  Hint.clear();
  if (!FHandler) return;
  TModeDefinition d;
  // The caller's values go in first, so a field that an overriding mode leaves alone comes back
  // unchanged: 5 in gives 5 out.
  d.ImageIndex = ImageIndex;
  d.Enabled = Enabled;
  d.ShortCut = TShortCut(ShortCut);
  FHandler->GetModeDefinition(d);
  Caption = d.Caption;
  Description = d.Description;
  Hint = d.Hint;
  ImageIndex = d.ImageIndex;
  Enabled = d.Enabled;
  ShortCut = int32_t(d.ShortCut);
}

// Zero groups without a handler, so a client that loops over them does nothing.
int32_t TCContainerModeHandler::SubModeGroupNumber() { return FHandler ? FHandler->GetSubModeGroupNumber() : 0; }

void TCContainerModeHandler::GetSubModeGroupDefinition(int32_t SubModeGroup, QString& GroupName, int32_t& ItemNumber,
                                                       int32_t& ImageIndex) {
  GroupName.clear();
  if (!FHandler) return;
  TSubModeGroupDefinition d;
  // Seeded with the caller's numbers as in GetModeDefinition; only the name starts out empty.
  d.ItemNumber = ItemNumber;
  d.ImageIndex = ImageIndex;
  FHandler->GetSubModeGroupDefinition(SubModeGroup, d);
  GroupName = d.GroupName;
  ItemNumber = d.ItemNumber;
  ImageIndex = d.ImageIndex;
}

void TCContainerModeHandler::GetSubModeDefinition(int32_t SubModeGroup, int32_t SubModeIndex, QString& Caption,
                                                  int32_t& ImageIndex, bool& Enabled, int32_t& ShortCut) {
  Caption.clear();
  // Without a handler the caption is empty and the three other values stay as passed.
  if (!FHandler) return;
  TSubModeDefinition d;
  d.ImageIndex = ImageIndex;
  d.Enabled = Enabled;
  d.ShortCut = TShortCut(ShortCut);
  FHandler->GetSubModeDefinition(SubModeGroup, SubModeIndex, d);
  Caption = d.Caption;
  ImageIndex = d.ImageIndex;
  Enabled = d.Enabled;
  ShortCut = int32_t(d.ShortCut);
}

bool TCContainerModeHandler::IsSubModeOwnerDraw() { return FHandler && FHandler->IsSubModeOwnerDraw(); }

void TCContainerModeHandler::DrawSubModeExample(int32_t SubModeGroup, int32_t SubModeIndex, int32_t DC, int32_t Left,
                                                int32_t Top, int32_t Right, int32_t Bottom) {
  if (!FHandler) return;
  // DC is a number from the table of automation handles, not a pointer, and must stand for a
  // registered painter. The cast only turns the signed automation value into the table's unsigned
  // key: −1 becomes 4294967295.
  QPainter* canvas = AutomationHandles().Find<QPainter>(uint32_t(DC));
  // The caller's painter keeps its state whatever the mode draws.
  canvas->save();
  // A local copy, so changes the mode makes to the rectangle do not reach the client.
  TRect rect{Left, Top, Right, Bottom};
  // The painter belongs to the caller, so each save needs its restore on both ways out. The
  // exception itself is passed on.
  try {
    FHandler->DrawSubModeExample(SubModeGroup, SubModeIndex, canvas, rect);
  } catch (...) {
    canvas->restore();
    throw;
  }
  canvas->restore();
}

// False without a handler, as for the other yes-or-no questions here.
bool TCContainerModeHandler::HasSubModes() { return FHandler && FHandler->HasSubModes(); }

bool TCContainerModeHandler::IsActive() { return FHandler && FHandler->IsActive(); }

QString TCContainerModeHandler::IdString() { return FHandler ? FHandler->GetIdString() : QString(); }

// The event object comes from the handler on each call; an orphaned twin returns an empty pointer.
ComPtr<IUnknown> TCContainerModeHandler::Events() { return FHandler ? FHandler->ClientEvents() : ComPtr<IUnknown>(); }

const TDispatchTable& TCContainerModeHandler::DispatchTable() const {
  return InterfaceDispatchTable<TCContainerModeHandler, IContainerModeHandler>();
}

// Answers for its own interface here and leaves every other id to the base class.
bool TCContainerModeHandler::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IContainerModeHandler::IID) {
    *obj = static_cast<IContainerModeHandler*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
