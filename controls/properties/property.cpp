/*
 * Implements what all rows have in common: their memory, merging and copying, actions, expansion
 * and the reporting of changes. A row holds no link to the tree's code; it reaches the root list
 * through its owner and tells it what to redraw, in most setters only while the row has a node. Id
 * changes go to the owner list instead, which has to keep its index right. Expansion combines a
 * mode stored in the row with a state remembered by ids in the node collapser, and the default
 * modes are the ones that consult it.
 */
#include "controls/properties/property.h"

#include <QLocale>
#include <algorithm>

#include "controls/properties/properties.h"

namespace tavex {

namespace {
// Free row blocks by size in 16-byte steps up to 1 KB. Plain thread-local
// data (never destroyed), emptied by the closer at the thread's end; rows
// freed after that go straight back to the heap.
struct TFreeRow {
  // The link is written into the freed block itself, so the lists need no memory of their own. The
  // smallest block, 16 bytes, has room for it.
  TFreeRow* Next;
};
constexpr size_t RowGranule = 16;
constexpr size_t RowClasses = 64;
constexpr size_t RowPoolLimit = size_t(16) << 20;  // bytes kept at most
struct TRowPool {
  // Lists[c - 1] holds blocks of exactly c * RowGranule bytes.
  TFreeRow* Lists[RowClasses];
  // Counts whole blocks, rounded up to the granule, not the sizes asked for.
  size_t Kept;
  bool Closed;
};
thread_local TRowPool RowPool{};
struct TRowPoolCloser {
  // Nothing reads the value. Writing it is the use that sets up this thread's closer, and with it
  // the destructor call at the thread's end.
  bool Armed = false;
  ~TRowPoolCloser() {
    for (TFreeRow*& list : RowPool.Lists)
      while (list) {
        // The link lies inside the block, so it must be read before the block is freed.
        TFreeRow* next = list->Next;
        ::operator delete(list);
        list = next;
      }
    RowPool.Kept = 0;
    // From here operator new finds empty lists and operator delete keeps nothing, so a row freed
    // by a later thread-local destructor cannot refill a pool that nobody empties again.
    RowPool.Closed = true;
  }
};
thread_local TRowPoolCloser RowPoolCloser;

// AddressSanitizer must see a freed row as freed: no reuse in its builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool RowPoolOn = false;
#else
constexpr bool RowPoolOn = true;
#endif
}  // namespace

void* TProperty::operator new(size_t Size) {
  // Rounds up to whole granules: 300 bytes give c = 19, a block of 304 bytes from Lists[18].
  const size_t c = (Size + RowGranule - 1) / RowGranule;
  if (!RowPoolOn || c == 0 || c > RowClasses) return ::operator new(Size);
  TFreeRow*& list = RowPool.Lists[c - 1];
  if (TFreeRow* block = list) {
    list = block->Next;
    RowPool.Kept -= c * RowGranule;
    return block;
  }
  // The full rounded size is allocated, not Size, because the block may later serve a larger row
  // of the same step. A block made for 300 bytes must also hold 304.
  return ::operator new(c * RowGranule);
}

// The destructor is virtual, so Size is that of the row's real class and leads to the same step as
// in operator new. The block joins the pool of the freeing thread, whichever thread made it, and
// no lock is needed.
void TProperty::operator delete(void* Block, size_t Size) noexcept {
  if (!Block) return;
  const size_t c = (Size + RowGranule - 1) / RowGranule;
  if (!RowPoolOn || c == 0 || c > RowClasses) {
    ::operator delete(Block);
    return;
  }
  // The limit holds for each thread by itself; a block that would exceed it goes back to the heap.
  if (RowPool.Closed || RowPool.Kept + c * RowGranule > RowPoolLimit) {
    ::operator delete(Block);
    return;
  }
  RowPoolCloser.Armed = true;  // makes sure the pool is emptied at the thread's end
  auto* block = static_cast<TFreeRow*>(Block);
  block->Next = RowPool.Lists[c - 1];
  RowPool.Lists[c - 1] = block;
  RowPool.Kept += c * RowGranule;
}

// The function-local static gives the class one address for the whole run. Class checks compare
// these pointers, not the names.
TPropertyClass TProperty::StaticClass() {
  static const TPropertyClassInfo info{"TProperty", nullptr,
                                       [](TProperties* o) -> TProperty* { return new TProperty(o); }};
  return &info;
}

namespace {
struct TStyleEntry {
  TColor Color;
  bool Bold;
};
// Indexed directly by TPropertyLabelStyle, so the entries must keep the order and number of the
// enum's values: plsMain2Bold is 4 and takes the fifth entry, 0xC0FFC0 in bold.
constexpr TStyleEntry LabelStyles[] = {
    {clDefault, false}, {0xC0FFFF, true},  {0x40FFFF, true},  {0xC0FFC0, false}, {0xC0FFC0, true},
    {0x00FF00, false},  {0x00FF00, true},  {0xFFFFC0, false}, {0xFFFF00, false}, {0xFFC0FF, false},
    {0xFF00FF, false},  {0xC0C0FF, false}, {0x4040FF, false}, {0xC0E0FF, false}, {0x4050FF, false},
};
}  // namespace

TColor PropertyLabelStyleColor(TPropertyLabelStyle Style) {
  // A value outside the enum gets the default colour instead of reading past the table.
  return (Style >= plsNormal && Style <= plsNotRecommendedSelected) ? LabelStyles[Style].Color : clDefault;
}
bool PropertyLabelStyleBold(TPropertyLabelStyle Style) {
  return (Style >= plsNormal && Style <= plsNotRecommendedSelected) && LabelStyles[Style].Bold;
}

// Only records the owner. Entering the row in the list is the list's work, so a row created by
// itself has no position yet.
TProperty::TProperty(TProperties* AParent) : FOwner(AParent), FName(QStringLiteral("Name")) {}

TProperty::~TProperty() {
  // The editor goes first, while the row's members still exist. In a destructor this call runs
  // TProperty's own HideEditor, not an override of a derived kind.
  HideEditor();
  FSubProperties.reset();
  FActions.clear();
}

bool TProperty::HasItemImage(const QRect&, int32_t) { return false; }
int32_t TProperty::GetItemImageWidth() { return 16; }

// Merges Source into this row so that one row can stand for several objects. Settings that differ
// fall back to a neutral or more restrictive value. Another class or other ids return false with
// nothing changed.
bool TProperty::Compound(TProperty* Source) {
  if (!Source || Source->ClassType() != ClassType() || !SameIds(this, Source)) return false;
  if (FNameOffset != Source->FNameOffset) {
    FNameOffset = 0;
    OnNamePaint = nullptr;
  }
  if (FAdjustPoint != Source->FAdjustPoint) FAdjustPoint = -1;
  FRowNumber = std::max(FRowNumber, Source->FRowNumber);
  FActions.clear();
  // Relies on the enum running from normal to the disabled states: a normal and a read-only row
  // merge into a read-only one.
  FState = std::max(FState, Source->FState);
  // Two different modes of one family give that family's collapsed mode. Modes of different
  // families, such as peExpanded and peExpandedLocal, give peCollapsedDefault, which leaves the
  // choice to the remembered state.
  if (FExpanding != Source->FExpanding) {
    auto local = [](TPropertyExpanding e) { return e == peExpandedLocal || e == peCollapsedLocal; };
    auto explicitMode = [](TPropertyExpanding e) { return e == peExpanded || e == peCollapsed; };
    if (local(FExpanding) && local(Source->FExpanding))
      FExpanding = peCollapsedLocal;
    else if (explicitMode(FExpanding) && explicitMode(Source->FExpanding))
      FExpanding = peCollapsed;
    else
      FExpanding = peCollapsedDefault;
  }
  FDisableCollapse = FDisableCollapse || Source->FDisableCollapse;
  // The smaller index wins, so a row without an image (-1) leaves the merged row without one.
  FImageIndex = std::min(FImageIndex, Source->FImageIndex);
  // Keeps the font styles both rows have: bold with plain gives plain.
  FNameStyle = FNameStyle & Source->FNameStyle;
  if (FBackColor != Source->FBackColor) FBackColor = clDefault;
  // Compares the type of the callable, not its captures. Rows filled by the same lambda keep the
  // handler, with this row's captures.
  if (!SameHandlerCode(OnNamePaint, Source->OnNamePaint)) OnNamePaint = nullptr;
  if (!SameHandlerCode(OnExpand, Source->OnExpand)) OnExpand = nullptr;
  return true;
}

void TProperty::GetRowNumberRange(int32_t& MinRowNumber, int32_t& MaxRowNumber) {
  MinRowNumber = FRowNumber;
  MaxRowNumber = FRowNumber;
}

// Copies the settings but not the identity: ids, owner and node stay this row's own. Fields the
// tree must hear about go through their setters.
void TProperty::Assign(const TProperty* Source) {
  if (!Source) return;
  SetName(Source->FName);
  FNameOffset = Source->FNameOffset;
  FHint = Source->FHint;
  FEditExtra = Source->FEditExtra;
  FInfoExtra = Source->FInfoExtra;
  FHelpSignature = Source->FHelpSignature;
  SetImageIndex(Source->FImageIndex);
  SetStateIndex(Source->FStateIndex);
  FAdjustPoint = Source->FAdjustPoint;
  SetRowNumber(Source->FRowNumber);
  FActions.clear();
  for (const auto& a : Source->FActions) {
    auto copy = a->Clone();
    // The clone still has to be tied to this row before it is stored.
    copy->SetProp(this);
    FActions.push_back(std::move(copy));
  }
  // The source's sub-rows are not copied; this row's own are only emptied.
  if (FSubProperties) FSubProperties->Clear();
  FState = Source->FState;
  FExpanding = Source->FExpanding;
  FDisableCollapse = Source->FDisableCollapse;
  FNoGridLines = Source->FNoGridLines;
  FNameStyle = Source->FNameStyle;
  FBackColor = Source->FBackColor;
  OnNamePaint = Source->OnNamePaint;
  OnExpand = Source->OnExpand;
}

int32_t TProperty::AsInteger() const {
  bool ok = false;
  // Text that is not a whole number gives 0, so "1.5" reads as 0, not 1.
  const int32_t v = AsString().trimmed().toInt(&ok);
  return ok ? v : 0;
}

double TProperty::AsDouble() const {
  const QString s = AsString().trimmed();
  bool ok = false;
  // QString's conversion accepts only the C format with a point. A text such as "1,5" fails here
  // and is read by the default locale below, if that uses a comma.
  double v = s.toDouble(&ok);
  if (ok) return v;
  v = QLocale().toDouble(s, &ok);
  return ok ? v : 0;
}

bool TProperty::AsBoolean() const {
  const QString s = AsString();
  // Compares the text and not its number: "0.0" counts as true.
  return !s.isEmpty() && s != QLatin1String("0");
}

TPropertyButton* TProperty::AddButton(const QString& Caption, TButtonClickEvent OnClick, bool Enabled,
                                      const TPropertyButtonClass& ButtonClass) {
  return AddButton(Caption, -1, std::move(OnClick), Enabled, ButtonClass);
}

TPropertyButton* TProperty::AddButton(int32_t ImageIndex, TButtonClickEvent OnClick, bool Enabled,
                                      const TPropertyButtonClass& ButtonClass) {
  return AddButton(QString(), ImageIndex, std::move(OnClick), Enabled, ButtonClass);
}

TPropertyButton* TProperty::AddButton(const QString& Caption, int32_t ImageIndex, TButtonClickEvent OnClick,
                                      bool Enabled, const TPropertyButtonClass& ButtonClass) {
  std::unique_ptr<TPropertyButton> b = ButtonClass ? ButtonClass() : std::make_unique<TPropertyButton>();
  TPropertyButton* button = b.get();
  button->SetProp(this);
  button->Caption = Caption;
  button->ImageIndex = ImageIndex;
  button->OnClick = std::move(OnClick);
  // Tests the button's handler, since the parameter has been moved from by now. Without a handler
  // the button stays disabled even when Enabled is true.
  button->SetEnabled(Enabled && bool(button->OnClick));
  FActions.push_back(std::move(b));
  // The row owns the button. The pointer is good until the actions are cleared, which Compound and
  // Assign also do.
  return button;
}

TPropertyMenu* TProperty::AddMenu(bool Enabled) {
  auto m = std::make_unique<TPropertyMenu>();
  TPropertyMenu* menu = m.get();
  menu->SetProp(this);
  menu->SetEnabled(Enabled);
  FActions.push_back(std::move(m));
  return menu;
}

TPropertyIcon* TProperty::AddIcon(int32_t ImageIndex, const QString& Hint) {
  auto i = std::make_unique<TPropertyIcon>();
  TPropertyIcon* icon = i.get();
  icon->SetProp(this);
  icon->ImageIndex = ImageIndex;
  icon->Hint = Hint;
  FActions.push_back(std::move(i));
  return icon;
}

TPropertyAction* TProperty::GetAction(int32_t Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EPropertyError(QStringLiteral("Недопустимый номер кнопки в свойстве"));
  return FActions[size_t(Index)].get();
}

void TProperty::ApplyStyle(TPropertyLabelStyle Style) {
  SetBackColor(PropertyLabelStyleColor(Style));
  FShortBackground = !(Style == plsMain || Style == plsMainSelected);
  // Bold is only switched on here; a style without it leaves the current name style alone.
  if (PropertyLabelStyleBold(Style)) SetNameStyle(fsBold);
}

void TProperty::Invalidate() {
  if (!FNode) return;
  if (TRootProperties* root = Root()) root->RowDisplayChanged(this, prcRepaint);
}

void TProperty::Select() {
  if (TRootProperties* root = Root()) root->RowSelected(this);
}

// The remembered state is kept by ids, so forgetting it also affects a row with the same ids that
// is created later.
void TProperty::ResetCollapsed() { GetPropertyNodeCollapser()->Forget(FIds); }

TPropertyChangeNotice TProperty::ChangeNotice(bool StateClicked) const {
  TPropertyChangeNotice notice;
  notice.StateClicked = StateClicked;
  // Walks from the row up to the top and prepends, so the path reads downwards: row {2, 3} under
  // row {1} gives {1, 0, 0, 0}, {2, 3, 0, 0}.
  for (const TProperty* p = this; p; p = p->Parent()) notice.Path.prepend(p->FIds);
  if (TRootProperties* root = Root()) notice.Generation = root->Generation();
  return notice;
}

void TProperty::Changed(bool StateClicked) {
  if (TRootProperties* root = Root()) root->RowChanged(ChangeNotice(StateClicked));
}

void TProperty::SetExpanding(TPropertyExpanding AExpanding, const TPropertyExpandEvent& ExpandHandler,
                             const ComPtr<IContainer>& Container) {
  TPropertyExpanding a = AExpanding;
  // A row that may not collapse turns each collapsed mode into the expanded mode of the same
  // family.
  if (FDisableCollapse) {
    if (a == peCollapsedDefault) a = peExpandedDefault;
    else if (a == peCollapsed) a = peExpanded;
    else if (a == peCollapsedLocal) a = peExpandedLocal;
  }
  switch (a) {
    case peExpandedDefault:
    case peCollapsedDefault: {
      // The remembered state decides, with the requested mode as default.
      const bool expanded =
          FDisableCollapse || GetPropertyNodeCollapser()->GetExpanded(FIds.Id, FIds.Id2, FIds.Id3, FIds.Id4,
                                                                      a == peExpandedDefault);
      // An open row needs its sub-rows now, so the handler runs at once. Otherwise it is kept in
      // OnExpand for when the row is opened.
      if (expanded && ExpandHandler)
        ExpandHandler(this, Container);
      else
        OnExpand = ExpandHandler;
      break;
    }
    case peExpanded:
    case peExpandedLocal:
      if (ExpandHandler)
        ExpandHandler(this, Container);
      else
        OnExpand = nullptr;
      break;
    case peCollapsed:
    case peCollapsedLocal:
      break;
  }
  // Stores the adjusted mode, so SetExpanded(false) on a row that may not collapse ends as
  // peExpanded.
  FExpanding = a;
}

void TProperty::SetExpandedDefault(bool Flag, const TPropertyExpandEvent& ExpandHandler,
                                   const ComPtr<IContainer>& Container) {
  // Set before the call as well, so a handler run inside SetExpanding already sees the new mode.
  FExpanding = Flag ? peExpandedDefault : peCollapsedDefault;
  SetExpanding(FExpanding, ExpandHandler, Container);
}
void TProperty::SetExpanded(bool Flag, const TPropertyExpandEvent& ExpandHandler,
                            const ComPtr<IContainer>& Container) {
  FExpanding = Flag ? peExpanded : peCollapsed;
  SetExpanding(FExpanding, ExpandHandler, Container);
}
void TProperty::SetExpandedLocal(bool Flag, const TPropertyExpandEvent& ExpandHandler,
                                 const ComPtr<IContainer>& Container) {
  FExpanding = Flag ? peExpandedLocal : peCollapsedLocal;
  SetExpanding(FExpanding, ExpandHandler, Container);
}

bool TProperty::Expanded() const {
  switch (FExpanding) {
    case peExpanded:
    case peExpandedLocal:
      return true;
    case peCollapsed:
    case peCollapsedLocal:
      return FDisableCollapse;
    default:
      // Only the default modes ask the collapser; the explicit and local ones are decided by the
      // row alone.
      return FDisableCollapse || GetPropertyNodeCollapser()->GetExpanded(this);
  }
}

bool TProperty::IsSeparatorItem(const QStringList& Items, int32_t Index) {
  return Index >= 0 && Index < Items.size() && !Items[Index].isEmpty() && Items[Index].back() == QChar(1);
}

// A missing row matches nothing, not even another missing row.
bool TProperty::SameIds(const TProperty* A, const TProperty* B) { return A && B && A->FIds == B->FIds; }

void TProperty::SetName(const QString& Value) {
  if (FName == Value) return;
  FName = Value;
  if (FNode)
    if (TRootProperties* root = Root()) root->RowDisplayChanged(this, prcName);
}

void TProperty::SetHelpSignature(const QString& Value) {
  // Blanks and control characters at either end are dropped.
  qsizetype b = 0, e = Value.size();
  while (b < e && Value[b].unicode() <= ' ') ++b;
  while (e > b && Value[e - 1].unicode() <= ' ') --e;
  // A value of blanks only leaves an empty signature, and HelpSignature() then returns the name.
  FHelpSignature = Value.mid(b, e - b);
}

void TProperty::SetImageIndex(int32_t Value) {
  FImageIndex = Value;
  if (FNode)
    if (TRootProperties* root = Root()) root->RowDisplayChanged(this, prcImages);
}

void TProperty::SetStateIndex(int32_t Value) {
  FStateIndex = Value;
  if (FNode)
    if (TRootProperties* root = Root()) root->RowDisplayChanged(this, prcImages);
}

void TProperty::SetIds(const TPropertyIds& Value) {
  if (FIds == Value) return;
  // The owner's index still files the row under the old ids, so they are passed along to let it
  // find and move that entry.
  const TPropertyIds old = FIds;
  FIds = Value;
  if (FOwner) FOwner->RowIdsChanged(this, old);
}

void TProperty::SetRowNumber(int32_t Value) {
  FRowNumber = Value;
  if (FNode)
    if (TRootProperties* root = Root()) root->RowDisplayChanged(this, prcHeight);
}

void TProperty::SetBackColor(TColor Value) {
  if (FBackColor == Value) return;
  FBackColor = Value;
  Invalidate();
}

void TProperty::SetNameStyle(TFontStyles Value) {
  if (FNameStyle == Value) return;
  FNameStyle = Value;
  Invalidate();
}

void TProperty::SetDisableCollapse(bool Value) {
  if (FDisableCollapse == Value) return;
  // The stored mode is left alone; Expanded() checks this flag each time, so clearing it brings
  // the former mode back.
  FDisableCollapse = Value;
  Invalidate();
}

void TProperty::SetNoGridLines(bool Value) {
  if (FNoGridLines == Value) return;
  FNoGridLines = Value;
  Invalidate();
}

int32_t TProperty::Index() const { return FOwner ? FOwner->IndexOfRow(this) : -1; }

TProperties* TProperty::SubProperties() {
  // Creates the list on first use, so most rows carry none. Use HasSubProperties or
  // SubPropertiesOrNull to look without creating one.
  if (!FSubProperties) FSubProperties = std::make_unique<TProperties>(this);
  return FSubProperties.get();
}

bool TProperty::HasSubProperties() const { return FSubProperties && FSubProperties->Count() > 0; }

// Goes up by way of the list: a top-level row has an owner list but no parent row.
TProperty* TProperty::Parent() const { return FOwner ? FOwner->Owner() : nullptr; }

TRootProperties* TProperty::Root() const { return FOwner ? FOwner->Root() : nullptr; }

}  // namespace tavex
