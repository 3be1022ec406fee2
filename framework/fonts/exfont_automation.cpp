/*
 * Wraps symbol items, their states and their figure lists in COM-style objects for automation
 * calls. ExSymbolCom, ExSymbolStateCom and ExSymbolFiguresCom return the wrapper already linked in
 * the model object's FCom, or create and link one; the destructors clear that link. Getters fall
 * back to a default when the model pointer is null, while edits go through Writable and change
 * nothing when it returns null. Clones own their model object, whereas the other wrappers only
 * point at one held elsewhere. Adding, replacing or removing states or figures also sets the
 * item's radius to -1.
 */
#include "framework/fonts/exfont_automation.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "framework/fonts/exfont_com.h"
#include "framework/fonts/exfont_figure_automation.h"
#include "framework/fonts/exfont_fill_drawing.h"
#include "framework/fonts/exfont_manager.h"

namespace tavex {

namespace {

// Raised for negative indexes as well as for those past the end. Being noreturn, it lets callers
// use the value right after the check without an else branch.
[[noreturn]] void ListIndexError(int Index) {
  throw EExFontItemError(QStringLiteral("Индекс списка слишком велик (%1)").arg(Index));
}

// The font type an item's states were made for; the holding font's type
// for an item without states.
int32_t ItemFontType(const TExFontItem& Item) {
  // The first scale that has a state decides, by the class of its state 0. Empty scales are passed
  // over, and only an item with no state at all falls through to the type of its font.
  for (int s = 0; s < Item.ScaleCount(); ++s)
    if (Item.GetScalesList(s)->Count() > 0) {
      const TCustomSymbol* State = Item.GetItems(s, 0);
      if (dynamic_cast<const TSymbol*>(State)) return ExFontTypeSymbols;
      if (dynamic_cast<const TLine*>(State)) return ExFontTypeLines;
      return ExFontTypeFills;
    }
  return ExFontManager::GetExFontType(Item.Exfont());
}

// Whatever is neither a TSymbol nor a TLine counts as a fill, the same rule ItemFontType applies,
// so the two results can be compared directly.
int32_t StateFontType(const TCustomSymbol* State) {
  if (dynamic_cast<const TSymbol*>(State)) return ExFontTypeSymbols;
  if (dynamic_cast<const TLine*>(State)) return ExFontTypeLines;
  return ExFontTypeFills;
}

// A state of another font kind would be written under the wrong record.
void CheckStateKind(const TCustomSymbol* State, int32_t FontType) {
  if (StateFontType(State) != FontType)
    throw EExFontItemError(QStringLiteral("Состояние другого вида символа не может быть добавлено"));
}

template <class Model>
void Unlink(Model* Object, TExFontComLink* Link) {
  // The link is cleared only if it still names this wrapper; a link that has since been set to
  // another wrapper is left alone.
  if (Object && Object->FCom == Link) Object->FCom = nullptr;
}

}  // namespace

// Goes from the list to its symbol and on to the item, and does nothing if either step is missing,
// as for a list whose symbol belongs to no item.
void InvalidateFiguresRadius(TFigures* Figures) {
  if (!Figures || !Figures->CustomSymbol()) return;
  if (TExFontItem* Item = Figures->CustomSymbol()->ExfontItem()) Item->SetCapsRadius(-1);
}

// ---------------------------------------------------------------------------
// Items

TCExSymbol::TCExSymbol(TExFontItem* AItem, HExFont AExFont, std::unique_ptr<TExFontItem> Owned)
    : FItem(AItem), FExFont(AExFont), FOwned(std::move(Owned)) {}

// The order matters: for a clone FItem is the object held by FOwned, so its FCom has to be cleared
// before reset frees it.
TCExSymbol::~TCExSymbol() {
  Unlink(FItem, this);
  FItem = nullptr;
  FOwned.reset();
}

// The gate for edits: null means there is no item or CheckCanModify returned false, and the
// setters then leave quietly without an error.
TExFontItem* TCExSymbol::Writable() const { return FItem && FItem->CheckCanModify() ? FItem : nullptr; }

// Worked out anew on each call from the item's present states, so it is never stored in the
// wrapper; 0 stands for a missing item.
int32_t TCExSymbol::FontType() const { return FItem ? ItemFontType(*FItem) : 0; }

int32_t TCExSymbol::Radius() { return FItem ? FItem->GetCapsRadius() : 0; }

QString TCExSymbol::Description() { return FItem ? FItem->Description : QString(); }

void TCExSymbol::SetDescription(const QString& Value) {
  if (TExFontItem* Item = Writable()) Item->Description = Value;
}

int32_t TCExSymbol::ColorCount() { return FItem ? static_cast<int32_t>(FItem->ColorNames.size()) : 0; }

QString TCExSymbol::ColorNames(int32_t Index) {
  if (!FItem) return {};
  // Checked after the item itself: a wrapper without an item returns an empty string for every
  // index, and only a present item can raise the index error.
  if (Index < 0 || Index >= FItem->ColorNames.size()) ListIndexError(Index);
  return FItem->ColorNames[Index];
}

void TCExSymbol::SetColorNames(int32_t Index, const QString& Value) {
  TExFontItem* Item = Writable();
  if (!Item) return;
  // Reached only for a modifiable item, so a bad index on a read-only one is ignored and not
  // reported.
  if (Index < 0 || Index >= Item->ColorNames.size()) ListIndexError(Index);
  Item->ColorNames[Index] = Value;
}

int32_t TCExSymbol::ContactCount() { return FItem ? FItem->Caps.ContactNumber : 0; }

QString TCExSymbol::ContactNames(int32_t Index) {
  if (!FItem) return {};
  // The bound is the length of the name list, not the Caps.ContactNumber that ContactCount
  // returns.
  if (Index < 0 || Index >= FItem->ContactNames.size()) ListIndexError(Index);
  return FItem->ContactNames[Index];
}

void TCExSymbol::SetContactNames(int32_t Index, const QString& Value) {
  TExFontItem* Item = Writable();
  if (!Item) return;
  if (Index < 0 || Index >= Item->ContactNames.size()) ListIndexError(Index);
  Item->ContactNames[Index] = Value;
}

bool TCExSymbol::MapScaleLinked() { return FItem && FItem->MapScaleLinked; }

void TCExSymbol::SetMapScaleLinked(bool Value) {
  if (TExFontItem* Item = Writable()) Item->MapScaleLinked = Value;
}

double TCExSymbol::MapScaleRatio() { return FItem ? FItem->MapScaleRatio : 1.0; }

void TCExSymbol::SetMapScaleRatio(double Value) {
  if (TExFontItem* Item = Writable()) Item->MapScaleRatio = Value;
}

int32_t TCExSymbol::StateCount() { return FItem ? FItem->Caps.StateNumber : 0; }

// The scale index is checked first because the state index is then measured against that scale's
// own list. The returned wrapper refers to the item's state itself, so edits through it change the
// item.
ComPtr<IExSymbolState> TCExSymbol::States(int32_t StateIndex, int32_t ScaleIndex) {
  if (!FItem) return {};
  if (ScaleIndex < 0 || ScaleIndex >= FItem->ScaleCount()) ListIndexError(ScaleIndex);
  if (StateIndex < 0 || StateIndex >= FItem->GetScalesList(ScaleIndex)->Count()) ListIndexError(StateIndex);
  return ExSymbolStateCom(FItem->GetItems(ScaleIndex, StateIndex));
}

void TCExSymbol::SetStates(int32_t StateIndex, int32_t ScaleIndex, IExSymbolState* Value) {
  // Only this module's own wrappers carry a model state to copy; null or another implementation of
  // the interface is ignored.
  auto* Source = dynamic_cast<TCExSymbolState*>(Value);
  if (!Source || !Source->CustomSymbol() || !FItem) return;
  if (ScaleIndex < 0 || ScaleIndex >= FItem->ScaleCount()) ListIndexError(ScaleIndex);
  if (StateIndex < 0 || StateIndex >= FItem->GetScalesList(ScaleIndex)->Count()) ListIndexError(StateIndex);
  // Index and kind errors are raised before Writable is asked, so they are reported for a
  // read-only item too.
  CheckStateKind(Source->CustomSymbol(), FontType());
  TExFontItem* Item = Writable();
  if (!Item) return;
  // A copy: the given state stays with its own item, so no state ever has
  // two owners.
  Item->ReplaceState(ScaleIndex, StateIndex, Source->CustomSymbol()->Clone());
  Item->SetCapsRadius(-1);
}

// Counts from the code of "A", which is 65: index 0 gives "A", 1 gives "B" and 25 gives "Z".
QString TCExSymbol::IndexLetter(int32_t Index) { return QString(QChar(65 + Index)); }

int32_t TCExSymbol::TextCount() { return FItem ? FItem->GetTextCount(FontType()) : 0; }

int32_t TCExSymbol::TextNumbers(int32_t Index) { return FItem ? FItem->GetTextNumber(FontType(), Index) : 0; }

// The code is the item's position in its font, found by comparing addresses, so an equal copy does
// not match. An item that is not in the font's list gives -1, and a wrapper without an item gives
// 0.
int32_t TCExSymbol::SymbolCode() {
  if (!FItem) return 0;
  if (TExFont* Font = ExFontManager::GetExFontPointer(FItem->Exfont()))
    for (int i = 0; i < Font->ItemCount(); ++i)
      if (Font->Items[i].get() == FItem) return i;
  return -1;
}

// A given state is copied into every scale, which keeps the scales' state lists in step. Without a
// usable state, a new one of the item's own font type is created, named after its index: with
// three states present it is called "3".
void TCExSymbol::AddState(IExSymbolState* State) {
  TExFontItem* Item = Writable();
  if (!Item) return;
  auto* Source = dynamic_cast<TCExSymbolState*>(State);
  if (Source && Source->CustomSymbol()) {
    CheckStateKind(Source->CustomSymbol(), FontType());
    // Tested before the first copy is appended, so a refused call leaves all scales untouched. The
    // count below is stored in one byte, where 255 is the highest value.
    if (Item->GetScalesList(0)->Count() >= ExFontItemMaxStates)
      throw EExFontItemError(QStringLiteral("Количество состояний символа не должно превышать 255"));
    for (int s = 0; s < Item->ScaleCount(); ++s) Item->AppendState(s, Source->CustomSymbol()->Clone());
  } else {
    const int Count = Item->ScaleCount() > 0 ? Item->GetScalesList(0)->Count() : 0;
    Item->AddNew(FontType(), QString::number(Count), Count);
  }
  // Taken from the first scale after the change, so StateCount reports the new number.
  Item->Caps.StateNumber = static_cast<uint8_t>(Item->GetScalesList(0)->Count());
  Item->SetCapsRadius(-1);
}

void TCExSymbol::DeleteState(int32_t Index) {
  TExFontItem* Item = Writable();
  if (!Item) return;
  const int Count = Item->GetScalesList(0)->Count();
  // The last state is never removed, as ItemFontType reads the item's kind from its states. Unlike
  // the indexed getters, an index out of range is ignored here.
  if (Count <= 1 || Index < 0 || Index >= Count) return;
  Item->Delete(Index);
  Item->SetCapsRadius(-1);
}

ComPtr<IDispatch> TCExSymbol::ExFont() {
  if (!FItem) return {};
  ComPtr<IExFont> Font = ExFontCom(FItem->Exfont());
  return Font ? ComPtr<IDispatch>(static_cast<IDispatch*>(Font.get())) : ComPtr<IDispatch>();
}

void TCExSymbol::Draw(int32_t DC, IRect* Rect, int32_t StateIndex, int32_t ScaleIndex) {
  TScriptPainter Painter(DC);
  if (!FItem || !Rect) return;
  const TRect R = IntfToRect(Rect);
  // The symbol is drawn by font and code, not by item pointer, hence the search in SymbolCode.
  // TRect's right and bottom edges lie outside the area while this QRect constructor takes the
  // last point inside: 0 to 10 becomes 0 to 9, still 10 wide.
  DrawExSymbolInRect(Painter.Get(), FItem->Exfont(), SymbolCode(), StateIndex, ScaleIndex, 1, 7, 0,
                     QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)));
}

// The copy belongs to no font: it is wrapped with ExFontNone, and the wrapper owns it through
// FOwned. Later edits of it leave the source item as it is.
ComPtr<IExSymbol> TCExSymbol::Clone() {
  if (!FItem) return {};
  auto Copy = TExFontItem::CreateCopy(*FItem, FontType());
  // Taken before the move below empties Copy; the raw pointer is still needed to set the link.
  TExFontItem* Raw = Copy.get();
  auto Com = MakeComObject<TCExSymbol>(Raw, ExFontNone, std::move(Copy));
  Raw->FCom = static_cast<TExFontComLink*>(Com.get());
  return ComPtr<IExSymbol>(static_cast<IExSymbol*>(Com.get()));
}

int32_t TCExSymbol::ScaleCount() { return FItem ? FItem->ScaleCount() : 0; }

void TCExSymbol::AddScale(double Scale) {
  if (TExFontItem* Item = Writable()) Item->AddNewScale(FontType(), Scale);
}

void TCExSymbol::DeleteScale(int32_t Index) {
  TExFontItem* Item = Writable();
  // An item keeps at least one scale, which the GetScalesList(0) calls in AddState and DeleteState
  // rely on.
  if (!Item || Item->ScaleCount() <= 1) return;
  Item->DeleteScale(Index);
  Item->SetCapsRadius(-1);
}

double TCExSymbol::Scales(int32_t Index) {
  if (!FItem) return 1.0;
  if (Index < 0 || Index >= FItem->ScaleCount()) ListIndexError(Index);
  return FItem->GetScalesList(Index)->Scale;
}

// Changes only the scale value; the states stored under that scale stay as they are.
void TCExSymbol::SetScales(int32_t Index, double Value) {
  TExFontItem* Item = Writable();
  if (!Item) return;
  if (Index < 0 || Index >= Item->ScaleCount()) ListIndexError(Index);
  Item->GetScalesList(Index)->Scale = Value;
}

const TDispatchTable& TCExSymbol::DispatchTable() const { return InterfaceDispatchTable<TCExSymbol, IExSymbol>(); }

bool TCExSymbol::GetInterface(const TGUID& iid, void** obj) {
  // The cast matters because obj is untyped: the caller reads it as an IExSymbol pointer, so it
  // has to hold the address of exactly that base. Other identifiers are left to the base class.
  if (iid == IExSymbol::IID) {
    *obj = static_cast<IExSymbol*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

ComPtr<IExSymbol> ExSymbolCom(TExFontItem* Item) {
  if (!Item) return {};
  // Reusing the linked wrapper means repeated requests for one item give the same object. FCom
  // does not keep the wrapper alive; once its last reference goes, the destructor clears the link
  // and the next call makes a new one.
  if (auto* Existing = dynamic_cast<TCExSymbol*>(Item->FCom)) return ComPtr<IExSymbol>(static_cast<IExSymbol*>(Existing));
  auto Com = MakeComObject<TCExSymbol>(Item, Item->Exfont());
  Item->FCom = static_cast<TExFontComLink*>(Com.get());
  return ComPtr<IExSymbol>(static_cast<IExSymbol*>(Com.get()));
}

// ---------------------------------------------------------------------------
// States

TCExSymbolState::TCExSymbolState(TCustomSymbol* AState, std::unique_ptr<TCustomSymbol> Owned)
    : FState(AState), FOwned(std::move(Owned)) {}

// As with items, the link is cleared while the state still exists, because FOwned may be what
// holds it.
TCExSymbolState::~TCExSymbolState() {
  Unlink(FState, this);
  FState = nullptr;
  FOwned.reset();
}

TCustomSymbol* TCExSymbolState::Writable() const { return FState && FState->CheckCanModify() ? FState : nullptr; }

QString TCExSymbolState::Description() { return FState ? FState->StateDescription : QString(); }

void TCExSymbolState::SetDescription(const QString& Value) {
  if (TCustomSymbol* State = Writable()) State->StateDescription = Value;
}

// One property serves all kinds of state. For a line it means the figures of the repeated period;
// those of its two ends have their own properties in TCExLineState. A state of no known kind gives
// an empty result.
ComPtr<IExSymbolFigures> TCExSymbolState::Figures() {
  if (auto* S = dynamic_cast<TSymbol*>(FState)) return ExSymbolFiguresCom(&S->Figures);
  if (auto* L = dynamic_cast<TLine*>(FState)) return ExSymbolFiguresCom(&L->PeriodFigures);
  if (auto* P = dynamic_cast<TPolygon*>(FState)) return ExSymbolFiguresCom(&P->Figures);
  return {};
}

// The wrapper class follows the class of the copied state, so a cloned line still offers the line
// properties. The wrapper owns the copy, which is not inserted in any item; AddState or SetStates
// would copy it once more.
ComPtr<IExSymbolState> TCExSymbolState::Clone() {
  if (!FState) return {};
  auto Copy = FState->Clone();
  TCustomSymbol* Raw = Copy.get();
  ComPtr<IExSymbolState> Result;
  if (dynamic_cast<TSymbol*>(Raw)) {
    auto Com = MakeComObject<TCExPointState>(Raw, std::move(Copy));
    // FCom holds the TExFontComLink base, and the step through TCExSymbolState matches the class
    // that ExSymbolStateCom later looks for.
    Raw->FCom = static_cast<TExFontComLink*>(static_cast<TCExSymbolState*>(Com.get()));
    Result = ComPtr<IExSymbolState>(static_cast<IExPointState*>(Com.get()));
  } else if (dynamic_cast<TLine*>(Raw)) {
    auto Com = MakeComObject<TCExLineState>(Raw, std::move(Copy));
    Raw->FCom = static_cast<TExFontComLink*>(static_cast<TCExSymbolState*>(Com.get()));
    Result = ComPtr<IExSymbolState>(static_cast<IExLineState*>(Com.get()));
  } else {
    auto Com = MakeComObject<TCExPolygonState>(Raw, std::move(Copy));
    Raw->FCom = static_cast<TExFontComLink*>(static_cast<TCExSymbolState*>(Com.get()));
    Result = ComPtr<IExSymbolState>(static_cast<IExPolygonState*>(Com.get()));
  }
  return Result;
}

const TDispatchTable& TCExSymbolState::DispatchTable() const {
  return InterfaceDispatchTable<TCExSymbolState, IExSymbolState>();
}

bool TCExSymbolState::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExSymbolState::IID) {
    *obj = static_cast<IExSymbolState*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// Point states add no names of their own to the table; the line and polygon versions list their
// own interface after IExSymbolState.
const TDispatchTable& TCExPointState::DispatchTable() const {
  return InterfaceDispatchTable<TCExPointState, IExSymbolState>();
}

bool TCExPointState::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPointState::IID) {
    *obj = static_cast<IExPointState*>(this);
    return true;
  }
  // Handing the rest to the state class keeps IExSymbolState available on every kind of state, and
  // the chain ends in TComAutoObject.
  return TCExSymbolState::GetInterface(iid, obj);
}

ComPtr<IExSymbolFigures> TCExLineState::BeginFigures() {
  return FState ? ExSymbolFiguresCom(&Line()->BeginFigures) : ComPtr<IExSymbolFigures>();
}
ComPtr<IExSymbolFigures> TCExLineState::EndFigures() {
  return FState ? ExSymbolFiguresCom(&Line()->EndFigures) : ComPtr<IExSymbolFigures>();
}
int32_t TCExLineState::PeriodLength() { return FState ? Line()->PeriodLength : 0; }
// The cast keeps 16 bits, so Value has to lie between -32768 and 32767 to be stored unchanged. The
// same range holds for the other lengths of the line.
void TCExLineState::SetPeriodLength(int32_t Value) {
  if (TLine* L = WritableLine()) L->PeriodLength = static_cast<int16_t>(Value);
}
int32_t TCExLineState::BeginLength() { return FState ? Line()->BeginLength : 0; }
void TCExLineState::SetBeginLength(int32_t Value) {
  if (TLine* L = WritableLine()) L->BeginLength = static_cast<int16_t>(Value);
}
int32_t TCExLineState::EndLength() { return FState ? Line()->EndLength : 0; }
void TCExLineState::SetEndLength(int32_t Value) {
  if (TLine* L = WritableLine()) L->EndLength = static_cast<int16_t>(Value);
}
bool TCExLineState::Os_line() { return FState && Line()->Os_line; }
void TCExLineState::SetOs_line(bool Value) {
  if (TLine* L = WritableLine()) L->Os_line = Value;
}
int32_t TCExLineState::EmptyDlin() { return FState ? Line()->EmptyDlin : 0; }
void TCExLineState::SetEmptyDlin(int32_t Value) {
  if (TLine* L = WritableLine()) L->EmptyDlin = static_cast<int16_t>(Value);
}

const TDispatchTable& TCExLineState::DispatchTable() const {
  return InterfaceDispatchTable<TCExLineState, IExSymbolState, IExLineState>();
}

bool TCExLineState::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExLineState::IID) {
    *obj = static_cast<IExLineState*>(this);
    return true;
  }
  return TCExSymbolState::GetInterface(iid, obj);
}

int32_t TCExPolygonState::XPeriod() { return FState ? Polygon()->XPeriod : 0; }
// Periods and DX are stored through a 16-bit cast, with the same range as the line lengths.
void TCExPolygonState::SetXPeriod(int32_t Value) {
  if (TPolygon* P = WritablePolygon()) P->XPeriod = static_cast<int16_t>(Value);
}
int32_t TCExPolygonState::YPeriod() { return FState ? Polygon()->YPeriod : 0; }
void TCExPolygonState::SetYPeriod(int32_t Value) {
  if (TPolygon* P = WritablePolygon()) P->YPeriod = static_cast<int16_t>(Value);
}
int32_t TCExPolygonState::DX() { return FState ? Polygon()->DX : 0; }
void TCExPolygonState::SetDX(int32_t Value) {
  if (TPolygon* P = WritablePolygon()) P->DX = static_cast<int16_t>(Value);
}
bool TCExPolygonState::FixBkColor() { return FState && Polygon()->FixBkColor; }
void TCExPolygonState::SetFixBkColor(bool Value) {
  if (TPolygon* P = WritablePolygon()) P->FixBkColor = Value;
}
// Without a state the answer is white, not 0, which would be black. The casts here and in the
// setter only switch between signed and unsigned and keep all 32 bits.
int32_t TCExPolygonState::BkColor() { return FState ? static_cast<int32_t>(Polygon()->BkColor) : 0xFFFFFF; }
void TCExPolygonState::SetBkColor(int32_t Value) {
  if (TPolygon* P = WritablePolygon()) P->BkColor = static_cast<uint32_t>(Value);
}

const TDispatchTable& TCExPolygonState::DispatchTable() const {
  return InterfaceDispatchTable<TCExPolygonState, IExSymbolState, IExPolygonState>();
}

bool TCExPolygonState::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExPolygonState::IID) {
    *obj = static_cast<IExPolygonState*>(this);
    return true;
  }
  return TCExSymbolState::GetInterface(iid, obj);
}

ComPtr<IExSymbolState> ExSymbolStateCom(TCustomSymbol* State) {
  if (!State) return {};
  if (auto* Existing = dynamic_cast<TCExSymbolState*>(State->FCom))
    return ComPtr<IExSymbolState>(static_cast<IExSymbolState*>(Existing));
  ComPtr<IExSymbolState> Result;
  // Each branch builds a different class, so the common base pointer is kept aside to set the link
  // once at the end. Result holds a reference by then, which keeps the object alive after P is
  // gone.
  TCExSymbolState* Com = nullptr;
  if (dynamic_cast<TSymbol*>(State)) {
    auto P = MakeComObject<TCExPointState>(State);
    Com = P.get();
    Result = ComPtr<IExSymbolState>(static_cast<IExPointState*>(P.get()));
  } else if (dynamic_cast<TLine*>(State)) {
    auto P = MakeComObject<TCExLineState>(State);
    Com = P.get();
    Result = ComPtr<IExSymbolState>(static_cast<IExLineState*>(P.get()));
  } else if (dynamic_cast<TPolygon*>(State)) {
    auto P = MakeComObject<TCExPolygonState>(State);
    Com = P.get();
    Result = ComPtr<IExSymbolState>(static_cast<IExPolygonState*>(P.get()));
  } else {
    // A state of no known class still gets a wrapper with the common properties, though its
    // Figures will be empty.
    auto P = MakeComObject<TCExSymbolState>(State);
    Com = P.get();
    Result = ComPtr<IExSymbolState>(static_cast<IExSymbolState*>(P.get()));
  }
  State->FCom = static_cast<TExFontComLink*>(Com);
  return Result;
}

// ---------------------------------------------------------------------------
// Figure lists

TCExSymbolFigures::TCExSymbolFigures(TFigures* AFigures) : FFigures(AFigures) {}

// Nothing is freed here: a figure list is a member of its state, and this wrapper only points at
// it.
TCExSymbolFigures::~TCExSymbolFigures() {
  Unlink(FFigures, this);
  FFigures = nullptr;
}

TFigures* TCExSymbolFigures::Writable() const { return FFigures && FFigures->CheckCanModify() ? FFigures : nullptr; }

int32_t TCExSymbolFigures::Count() { return FFigures ? FFigures->Count() : 0; }

ComPtr<IExFontFigure> TCExSymbolFigures::Items(int32_t Index) {
  if (!FFigures) return {};
  if (Index < 0 || Index >= FFigures->Count()) ListIndexError(Index);
  return ExFontFigureCom(FFigures->Items(Index), FFigures);
}

ComPtr<IExFontFigure> TCExSymbolFigures::Add(int32_t FigureKind) {
  TFigures* List = Writable();
  if (!List) return {};
  // Must come before the cast to TFigureKind, so that only values from 0 to FigureKindCount - 1
  // reach NewFigure.
  if (FigureKind < 0 || FigureKind >= FigureKindCount)
    throw EExFontItemError(QStringLiteral("Неверный вид фигуры (%1)").arg(FigureKind));
  // Through AddFigure: the new figure stands before the contacts and the
  // lines-only flag follows it, so every drawer sees it.
  const int Index = List->AddFigure(TFigures::NewFigure(static_cast<TFigureKind>(FigureKind)));
  InvalidateFiguresRadius(List);
  // The index returned by AddFigure is used because the new figure need not be the last one:
  // contacts stay behind it.
  return ExFontFigureCom(List->Items(Index), List);
}

void TCExSymbolFigures::Delete(int32_t Index) {
  TFigures* List = Writable();
  if (!List) return;
  if (Index < 0 || Index >= List->Count()) ListIndexError(Index);
  List->DeleteFigure(List->Items(Index));
  // Has to follow the removal, since the deleted figure may have been the one that decided the
  // flag.
  List->CheckOnlyLines();
  InvalidateFiguresRadius(List);
}

// Direction 0 moves one place towards the end, 1 one place towards the start, 2 to the end and 3
// to the start; other values do nothing. The single steps stop at the ends, so moving the last
// figure with 0 changes nothing.
void TCExSymbolFigures::Move(int32_t CurIndex, int32_t Direction) {
  TFigures* List = Writable();
  if (!List) return;
  if (CurIndex < 0 || CurIndex >= List->Count()) ListIndexError(CurIndex);
  const int Last = List->Count() - 1;
  int Target = CurIndex;
  switch (Direction) {
    case 0: Target = std::min(CurIndex + 1, Last); break;
    case 1: Target = std::max(CurIndex - 1, 0); break;
    case 2: Target = Last; break;
    case 3: Target = 0; break;
    default: return;
  }
  if (Target == CurIndex) return;
  // Extract runs first, so Target counts in the shortened list. Moving A to the end of A, B, C
  // gives Target 2: taking A out leaves B, C, and inserting at 2 yields B, C, A.
  List->Insert(Target, List->Extract(CurIndex));
}

const TDispatchTable& TCExSymbolFigures::DispatchTable() const {
  return InterfaceDispatchTable<TCExSymbolFigures, IExSymbolFigures>();
}

bool TCExSymbolFigures::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IExSymbolFigures::IID) {
    *obj = static_cast<IExSymbolFigures*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// Takes the address of a list inside a state, so every list, including a line's begin and end
// figures, has its own link and its own wrapper.
ComPtr<IExSymbolFigures> ExSymbolFiguresCom(TFigures* Figures) {
  if (!Figures) return {};
  if (auto* Existing = dynamic_cast<TCExSymbolFigures*>(Figures->FCom))
    return ComPtr<IExSymbolFigures>(static_cast<IExSymbolFigures*>(Existing));
  auto Com = MakeComObject<TCExSymbolFigures>(Figures);
  Figures->FCom = static_cast<TExFontComLink*>(Com.get());
  return ComPtr<IExSymbolFigures>(static_cast<IExSymbolFigures*>(Com.get()));
}

}  // namespace tavex
