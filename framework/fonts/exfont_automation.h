/*
 * Declares two layers: interfaces whose member tables give scripts their names and numbers, and
 * companion classes that implement them over a pointer to a font item, a state or a figure list. A
 * script walks from a symbol through States to Figures and on to single figures, and the functions
 * at the end hand out the companion for each step. Reads use the stored pointer, which
 * ModelDestroyed() sets to null, while changes go through Writable(). Line and polygon companions
 * extend the common state companion and add their own interface to it.
 */
#pragma once
// Ex-font items, their states and figure lists as scripts see them. Each
// model object makes its companion on first request (its Com) and keeps it
// in FCom; the two refer to each other weakly, and a companion whose model
// object is gone answers defaults and changes nothing. Every write first asks
// the holding font whether it may change (the edit lock); a refusal changes
// nothing and is no error.

#include "core/comobjects/com_auto_object.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/fonts/exfont_items.h"

namespace tavex {

// The member tables name these types before the classes are defined. IExFontFigure is only
// declared here, so code that uses a figure's members also needs the header that defines it.
class IExSymbolState;
class IExSymbolFigures;
class IExFontFigure;

// The first number of a row is its slot, the second the member id that the get and the put of a
// property share: Description has slots 1 and 2 but one id, 2. Clients may be bound to either
// number, so existing rows keep theirs. The trailing nullptr of AddState is its default argument,
// which lets a script call it with none.
#define TAVEX_IEXSYMBOL_MEMBERS(M)                                                          \
  M(GET, 0, 1, int32_t, Radius, ())                                                         \
  M(GET, 1, 2, QString, Description, ())                                                    \
  M(PUT, 2, 2, void, Description, (const QString& Value))                                   \
  M(GET, 3, 3, int32_t, ColorCount, ())                                                     \
  M(GET, 4, 4, QString, ColorNames, (int32_t Index))                                        \
  M(PUT, 5, 4, void, ColorNames, (int32_t Index, const QString& Value))                     \
  M(GET, 6, 5, int32_t, ContactCount, ())                                                   \
  M(GET, 7, 6, QString, ContactNames, (int32_t Index))                                      \
  M(PUT, 8, 6, void, ContactNames, (int32_t Index, const QString& Value))                   \
  M(GET, 9, 7, bool, MapScaleLinked, ())                                                    \
  M(PUT, 10, 7, void, MapScaleLinked, (bool Value))                                         \
  M(GET, 11, 8, double, MapScaleRatio, ())                                                  \
  M(PUT, 12, 8, void, MapScaleRatio, (double Value))                                        \
  M(GET, 13, 9, int32_t, StateCount, ())                                                    \
  M(GET, 14, 10, ComPtr<IExSymbolState>, States, (int32_t StateIndex, int32_t ScaleIndex))  \
  M(PUT, 15, 10, void, States, (int32_t StateIndex, int32_t ScaleIndex, IExSymbolState* Value)) \
  M(GET, 17, 11, QString, IndexLetter, (int32_t Index))                                     \
  M(GET, 18, 12, int32_t, TextCount, ())                                                    \
  M(GET, 19, 13, int32_t, TextNumbers, (int32_t Index))                                     \
  M(GET, 20, 14, int32_t, SymbolCode, ())                                                   \
  M(METHOD, 21, 15, void, Draw, (int32_t DC, IRect * Rect, int32_t StateIndex, int32_t ScaleIndex)) \
  M(METHOD, 22, 16, void, AddState, (IExSymbolState * State), nullptr)                      \
  M(METHOD, 23, 17, void, DeleteState, (int32_t Index))                                     \
  M(GET, 24, 18, ComPtr<IDispatch>, ExFont, ())                                             \
  M(METHOD, 25, 19, ComPtr<IExSymbol>, Clone, ())                                           \
  M(GET, 26, 20, int32_t, ScaleCount, ())                                                   \
  M(METHOD, 27, 21, void, AddScale, (double Scale))                                         \
  M(METHOD, 28, 22, void, DeleteScale, (int32_t Index))                                     \
  M(GET, 29, 23, double, Scales, (int32_t Index))                                           \
  M(PUT, 30, 23, void, Scales, (int32_t Index, double Value))

// Slot 16 (put by reference) arrives as the put. Draw takes its painter as
// the ex-font's drawing members do (TScriptPainter).
class IExSymbol : public virtual IDispatch {
 public:
  // COM clients ask for the interface by this value, so an incompatible change of the members
  // calls for a new id, not for an edit behind the old one.
  static constexpr TGUID IID = "{6701000B-170B-11D7-A13A-0050BF5A903A}"_guid;
  // The overrides in TCExSymbol mirror the table: a GET row keeps its name, and a PUT row gains
  // the prefix Set, as in SetDescription.
  TAVEX_DISPATCH_MEMBERS(IExSymbol, TAVEX_IEXSYMBOL_MEMBERS)
};

// These rows take slots 0 to 3 and ids 1 to 3, and the line and polygon tables go on from slot 4
// and id 4. A member added here would collide with both.
#define TAVEX_IEXSYMBOLSTATE_MEMBERS(M)                    \
  M(GET, 0, 1, QString, Description, ())                   \
  M(PUT, 1, 1, void, Description, (const QString& Value))  \
  M(GET, 2, 2, ComPtr<IExSymbolFigures>, Figures, ())      \
  M(METHOD, 3, 3, ComPtr<IExSymbolState>, Clone, ())

// Inheritance from this interface is virtual because a line or polygon companion reaches it twice,
// through TCExSymbolState and through its own interface. With two separate copies, the overrides
// in TCExSymbolState would not serve the second one.
class IExSymbolState : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6701000F-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExSymbolState, TAVEX_IEXSYMBOLSTATE_MEMBERS)
};

// The point state adds nothing to the state's members.
class IExPointState : public virtual IExSymbolState {
 public:
  // The members are the same, but the separate id lets a client tell a point state from the other
  // kinds by asking for the interface.
  static constexpr TGUID IID = "{67010011-170B-11D7-A13A-0050BF5A903A}"_guid;
};

// BeginFigures and EndFigures have no put: a script edits the lists it gets but cannot swap them
// for others. The lengths have both, for example slots 6 and 7 under id 6 for PeriodLength.
#define TAVEX_IEXLINESTATE_MEMBERS(M)                       \
  M(GET, 4, 4, ComPtr<IExSymbolFigures>, BeginFigures, ())  \
  M(GET, 5, 5, ComPtr<IExSymbolFigures>, EndFigures, ())    \
  M(GET, 6, 6, int32_t, PeriodLength, ())                   \
  M(PUT, 7, 6, void, PeriodLength, (int32_t Value))         \
  M(GET, 8, 7, int32_t, BeginLength, ())                    \
  M(PUT, 9, 7, void, BeginLength, (int32_t Value))          \
  M(GET, 10, 8, int32_t, EndLength, ())                     \
  M(PUT, 11, 8, void, EndLength, (int32_t Value))           \
  M(GET, 12, 9, bool, Os_line, ())                          \
  M(PUT, 13, 9, void, Os_line, (bool Value))                \
  M(GET, 14, 10, int32_t, EmptyDlin, ())                    \
  M(PUT, 15, 10, void, EmptyDlin, (int32_t Value))

class IExLineState : public virtual IExSymbolState {
 public:
  static constexpr TGUID IID = "{67010013-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExLineState, TAVEX_IEXLINESTATE_MEMBERS)
};

// The numbering starts at slot 4 and id 4, just as in the line table. That is no conflict as long
// as no class implements both interfaces.
#define TAVEX_IEXPOLYGONSTATE_MEMBERS(M)             \
  M(GET, 4, 4, int32_t, XPeriod, ())                 \
  M(PUT, 5, 4, void, XPeriod, (int32_t Value))       \
  M(GET, 6, 5, int32_t, YPeriod, ())                 \
  M(PUT, 7, 5, void, YPeriod, (int32_t Value))       \
  M(GET, 8, 6, int32_t, DX, ())                      \
  M(PUT, 9, 6, void, DX, (int32_t Value))            \
  M(GET, 10, 7, bool, FixBkColor, ())                \
  M(PUT, 11, 7, void, FixBkColor, (bool Value))      \
  M(GET, 12, 8, int32_t, BkColor, ())                \
  M(PUT, 13, 8, void, BkColor, (int32_t Value))

class IExPolygonState : public virtual IExSymbolState {
 public:
  static constexpr TGUID IID = "{67010015-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExPolygonState, TAVEX_IEXPOLYGONSTATE_MEMBERS)
};

// Figures are addressed by their current place, so Add, Delete and Move can make an index that a
// script has noted point at another figure.
#define TAVEX_IEXSYMBOLFIGURES_MEMBERS(M)                                   \
  M(GET, 0, 1, int32_t, Count, ())                                          \
  M(GET, 1, 2, ComPtr<IExFontFigure>, Items, (int32_t Index))               \
  M(METHOD, 2, 3, ComPtr<IExFontFigure>, Add, (int32_t FigureKind))         \
  M(METHOD, 3, 4, void, Delete, (int32_t Index))                            \
  M(METHOD, 4, 5, void, Move, (int32_t CurIndex, int32_t Direction))

class IExSymbolFigures : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{67010017-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IExSymbolFigures, TAVEX_IEXSYMBOLFIGURES_MEMBERS)
};

// ---- Companions ----

class TCExSymbol : public TComAutoObject, public IExSymbol, public TExFontComLink {
 public:
  // Owned: a detached copy made by Clone lives as long as its companion.
  TCExSymbol(TExFontItem* AItem, HExFont AExFont, std::unique_ptr<TExFontItem> Owned = nullptr);
  // The links are weak in both directions, so when the companion goes, the model's FCom has to
  // become null. Otherwise the next request would hand out a dead object.
  ~TCExSymbol() override;
  // Null once the item has been destroyed, so callers must check it.
  TExFontItem* ExFontItem() const { return FItem; }
  // No proof that the item still exists: ModelDestroyed() clears only FItem and leaves the handle
  // as it was.
  HExFont ExFontHandle() const { return FExFont; }

  int32_t Radius() override;
  QString Description() override;
  void SetDescription(const QString& Value) override;
  int32_t ColorCount() override;
  QString ColorNames(int32_t Index) override;
  void SetColorNames(int32_t Index, const QString& Value) override;
  int32_t ContactCount() override;
  QString ContactNames(int32_t Index) override;
  void SetContactNames(int32_t Index, const QString& Value) override;
  bool MapScaleLinked() override;
  void SetMapScaleLinked(bool Value) override;
  double MapScaleRatio() override;
  void SetMapScaleRatio(double Value) override;
  int32_t StateCount() override;
  // Takes the state first and the scale second, while the model's GetItems() takes the scale
  // first. Swapped indexes compile without complaint and reach the wrong state.
  ComPtr<IExSymbolState> States(int32_t StateIndex, int32_t ScaleIndex) override;
  // Stores a copy of Value, so the item that Value came from stays the only owner of its own
  // state.
  void SetStates(int32_t StateIndex, int32_t ScaleIndex, IExSymbolState* Value) override;
  // Counts letters from A, so index 2 gives "C".
  QString IndexLetter(int32_t Index) override;
  int32_t TextCount() override;
  int32_t TextNumbers(int32_t Index) override;
  int32_t SymbolCode() override;
  void Draw(int32_t DC, IRect* Rect, int32_t StateIndex, int32_t ScaleIndex) override;
  // A null State adds an empty state to every scale, named by its index. A given state is copied,
  // and one of another kind than the item raises an error.
  void AddState(IExSymbolState* State) override;
  // Does nothing when only one state is left, so the item keeps at least one.
  void DeleteState(int32_t Index) override;
  ComPtr<IDispatch> ExFont() override;
  // The copy belongs to no font, so its SymbolCode is -1, and the new companion owns it through
  // FOwned.
  ComPtr<IExSymbol> Clone() override;
  int32_t ScaleCount() override;
  // Raises an error when the item already has the greatest number of scales, unlike a locked font,
  // which refuses silently.
  void AddScale(double Scale) override;
  // The last scale stays: with one scale left the call does nothing.
  void DeleteScale(int32_t Index) override;
  double Scales(int32_t Index) override;
  void SetScales(int32_t Index, double Value) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void ModelDestroyed() override { FItem = nullptr; }
  // The item when it exists and its font lets it change.
  TExFontItem* Writable() const;
  int32_t FontType() const;
  // Does not own the item; ownership of a detached copy lies in FOwned.
  TExFontItem* FItem;
  HExFont FExFont;
  // Null for an item held elsewhere. As the last member it is destroyed first, so a detached item
  // goes while FItem and FExFont still exist.
  std::unique_ptr<TExFontItem> FOwned;
};

// Serves as the base of the point, line and polygon companions, which inherit its constructors and
// add only what their kind needs.
class TCExSymbolState : public TComAutoObject, public virtual IExSymbolState, public TExFontComLink {
 public:
  TCExSymbolState(TCustomSymbol* AState, std::unique_ptr<TCustomSymbol> Owned = nullptr);
  ~TCExSymbolState() override;
  TCustomSymbol* CustomSymbol() const { return FState; }

  QString Description() override;
  void SetDescription(const QString& Value) override;
  ComPtr<IExSymbolFigures> Figures() override;
  ComPtr<IExSymbolState> Clone() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
  // The state when it exists and its font lets it change.
  TCustomSymbol* Writable() const;
  // Protected so that the derived companions can cast it to their own kind. It becomes null when
  // the state dies, so reads have to test it first.
  TCustomSymbol* FState;

 private:
  void ModelDestroyed() override { FState = nullptr; }
  std::unique_ptr<TCustomSymbol> FOwned;
};

class TCExPointState : public TCExSymbolState, public IExPointState {
 public:
  using TCExSymbolState::TCExSymbolState;
  // Overridden again in each derived companion, so that calls by name are looked up in the table
  // of the actual kind and not in the common one.
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;
};

class TCExLineState : public TCExSymbolState, public IExLineState {
 public:
  using TCExSymbolState::TCExSymbolState;
  ComPtr<IExSymbolFigures> BeginFigures() override;
  ComPtr<IExSymbolFigures> EndFigures() override;
  int32_t PeriodLength() override;
  void SetPeriodLength(int32_t Value) override;
  int32_t BeginLength() override;
  void SetBeginLength(int32_t Value) override;
  int32_t EndLength() override;
  void SetEndLength(int32_t Value) override;
  // A script that reads this as a number gets -1 for true, the automation form of a boolean.
  bool Os_line() override;
  void SetOs_line(bool Value) override;
  int32_t EmptyDlin() override;
  void SetEmptyDlin(int32_t Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // The cast is unchecked, so this companion may only be made for a TLine. A null FState stays
  // null, and callers still have to test the result.
  TLine* Line() const { return static_cast<TLine*>(FState); }
  // Goes through Writable(), so the lock is asked anew for each change; null means that nothing
  // may be written.
  TLine* WritableLine() const { return static_cast<TLine*>(Writable()); }
};

class TCExPolygonState : public TCExSymbolState, public IExPolygonState {
 public:
  using TCExSymbolState::TCExSymbolState;
  int32_t XPeriod() override;
  void SetXPeriod(int32_t Value) override;
  int32_t YPeriod() override;
  void SetYPeriod(int32_t Value) override;
  int32_t DX() override;
  void SetDX(int32_t Value) override;
  bool FixBkColor() override;
  void SetFixBkColor(bool Value) override;
  // Answers white, 0xFFFFFF, once the state is gone, and not 0, which would be black.
  int32_t BkColor() override;
  void SetBkColor(int32_t Value) override;
  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  // As with lines, the cast relies on the companion having been made for the right kind of state.
  TPolygon* Polygon() const { return static_cast<TPolygon*>(FState); }
  TPolygon* WritablePolygon() const { return static_cast<TPolygon*>(Writable()); }
};

// Has no owning form, unlike the item and state companions: a figure list is part of its state and
// lives and dies with it, in a cloned state too.
class TCExSymbolFigures : public TComAutoObject, public IExSymbolFigures, public TExFontComLink {
 public:
  explicit TCExSymbolFigures(TFigures* AFigures);
  ~TCExSymbolFigures() override;
  TFigures* Figures() const { return FFigures; }

  int32_t Count() override;
  ComPtr<IExFontFigure> Items(int32_t Index) override;
  // Puts a new figure before the contacts, which stay last. The result is null when the list is
  // gone or may not change, so a caller must test it.
  ComPtr<IExFontFigure> Add(int32_t FigureKind) override;
  void Delete(int32_t Index) override;
  // Direction 2 takes the figure to the end of the list and 3 to its front. A move past either
  // end, or an unknown direction, changes nothing.
  void Move(int32_t CurIndex, int32_t Direction) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  void ModelDestroyed() override { FFigures = nullptr; }
  // Null in two cases that callers treat alike: the list is gone, or it may not change. A list
  // inside a cloned state counts as the second, since no item holds that state.
  TFigures* Writable() const;
  TFigures* FFigures;
};

// The companions of the model objects, made on first request.
ComPtr<IExSymbol> ExSymbolCom(TExFontItem* Item);
// The companion also answers the interface of the state's own kind, such as IExLineState for a
// line. The returned reference keeps the companion alive, not the state.
ComPtr<IExSymbolState> ExSymbolStateCom(TCustomSymbol* State);
ComPtr<IExSymbolFigures> ExSymbolFiguresCom(TFigures* Figures);
// A figure's companion, of the class its kind selects, bound to its list.
ComPtr<IExFontFigure> ExFontFigureCom(TExFontFigure* Figure, TFigures* Figures);

// Sets the caps radius of the item holding a figure list to -1, so that it
// is computed again.
void InvalidateFiguresRadius(TFigures* Figures);

}  // namespace tavex
