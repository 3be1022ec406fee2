/*
 * Forwards automation calls to a composition, a view bookmark or a standard scale through a raw
 * pointer that may be null. Nearly every member tests that pointer first, then either passes the
 * call on or returns a fixed neutral value. Objects handed out come from the target's own Com or
 * GetCom, apart from a bookmark's centre, which is wrapped in a point object. Windows arrive as
 * automation objects and are turned back into containers by CompositionContainerOfIntf. Errors
 * such as a bad ordinal leave as exceptions.
 */
#include "framework/compositions/composition_twins.h"

#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition.h"

namespace tavex {

namespace composition_twins_impl {

// Units and axes arrive as ordinals from scripts: a value outside the
// enumeration is refused rather than stored as an unknown unit.
TModelUnit ModelUnitOf(int32_t Value) {
  // The check takes muUnknown and muNautMiles as the lowest and highest ordinals, so a unit added
  // outside that span would be refused until the bounds move. A script's 200, for example, throws
  // here and no setter is reached.
  if (Value < muUnknown || Value > muNautMiles)
    throw ECompositionError(QStringLiteral("Недопустимое значение единиц измерения: %1").arg(Value));
  return TModelUnit(Value);
}

// Works like ModelUnitOf, with saXright_Yup and saXdown_Yleft as the bounds; -1 falls below the
// first and throws.
TSystemAxes SystemAxesOf(int32_t Value) {
  if (Value < saXright_Yup || Value > saXdown_Yleft)
    throw ECompositionError(QStringLiteral("Недопустимое значение ориентации осей координат: %1").arg(Value));
  return TSystemAxes(Value);
}

}  // namespace composition_twins_impl

using composition_twins_impl::ModelUnitOf;
using composition_twins_impl::SystemAxesOf;

// Finds the window by a cross-cast to ICompositionContainerTwin, so an object qualifies by its
// class, not by an interface query. Null comes back for a null argument, for an object of another
// kind such as a composition's twin, and for a window twin that has been detached. Callers must
// therefore test the result.
ICompositionContainer* CompositionContainerOfIntf(IUnknown* Intf) {
  if (!Intf) return nullptr;
  auto* twin = dynamic_cast<ICompositionContainerTwin*>(Intf);
  return twin ? twin->CompositionContainer() : nullptr;
}

// --- TCComposition

TCComposition::TCComposition(TComposition* AComposition) : FComposition(AComposition) {}

TCComposition::~TCComposition() {
  // Tells the composition to forget this twin, otherwise it would keep a pointer to a destroyed
  // object. The link is null if the composition went first.
  if (FComposition) FComposition->ComDestroyed(this);
}

QString TCComposition::Caption() { return FComposition ? FComposition->Caption() : QString(); }

void TCComposition::SetCaption(const QString& Value) {
  if (FComposition) FComposition->SetCaption(Value);
}

QString TCComposition::DisplayCaption() { return FComposition ? FComposition->DisplayCaption() : QString(); }

QString TCComposition::Author() { return FComposition ? FComposition->Author() : QString(); }

void TCComposition::SetAuthor(const QString& Value) {
  if (FComposition) FComposition->SetAuthor(Value);
}

QString TCComposition::Company() { return FComposition ? FComposition->Company() : QString(); }

void TCComposition::SetCompany(const QString& Value) {
  if (FComposition) FComposition->SetCompany(Value);
}

QString TCComposition::Description() { return FComposition ? FComposition->Description() : QString(); }

void TCComposition::SetDescription(const QString& Value) {
  if (FComposition) FComposition->SetDescription(Value);
}

QString TCComposition::FileName() { return FComposition ? FComposition->FileName() : QString(); }

QString TCComposition::RootPath() { return FComposition ? FComposition->RootPath() : QString(); }

bool TCComposition::Modified() { return FComposition && FComposition->Modified(); }

void TCComposition::SetModified(bool Value) {
  if (FComposition) FComposition->SetModified(Value);
}

void TCComposition::InvalidateContainers() {
  if (FComposition) FComposition->InvalidateContainers();
}

void TCComposition::RefreshContainers() {
  if (FComposition) FComposition->RefreshContainers();
}

int32_t TCComposition::ContainerCount() { return FComposition ? FComposition->ContainerCount() : 0; }

ComPtr<IDispatch> TCComposition::Containers(int32_t Index) {
  if (!FComposition) return {};
  // The index is not checked here; the composition's list raises the error for a bad one. Without
  // a composition no index fails, as the return above comes first.
  return FComposition->Containers(Index)->GetCom();
}

int32_t TCComposition::DistanceUnit() { return FComposition ? FComposition->DistanceUnit() : 0; }

void TCComposition::SetDistanceUnit(int32_t Value) {
  // The ordinal is converted only when there is a composition to receive it, so a twin without one
  // ignores even an invalid value instead of throwing. The conversion runs before the setter, so a
  // refused value changes nothing. The other unit setters and SetSystemAxes work the same way.
  if (FComposition) FComposition->SetDistanceUnit(ModelUnitOf(Value));
}

int32_t TCComposition::SourceUnit() { return FComposition ? FComposition->SourceUnit() : 0; }

void TCComposition::SetSourceUnit(int32_t Value) {
  if (FComposition) FComposition->SetSourceUnit(ModelUnitOf(Value));
}

int32_t TCComposition::SystemAxes() { return FComposition ? FComposition->SystemAxes() : 0; }

void TCComposition::SetSystemAxes(int32_t Value) {
  if (FComposition) FComposition->SetSystemAxes(SystemAxesOf(Value));
}

double TCComposition::SystemAxesRotation() { return FComposition ? FComposition->SystemAxesRotation() : 0; }

void TCComposition::SetSystemAxesRotation(double Value) {
  if (FComposition) FComposition->SetSystemAxesRotation(Value);
}

ComPtr<IDispatch> TCComposition::Container() {
  if (!FComposition) return {};
  // The first window; without one the list's index error is the answer.
  return FComposition->Containers(0)->GetCom();
}

double TCComposition::MinScale() { return FComposition ? FComposition->MinScale() : 0; }

void TCComposition::SetMinScale(double Value) {
  if (FComposition) FComposition->SetMinScale(Value);
}

double TCComposition::MaxScale() { return FComposition ? FComposition->MaxScale() : 0; }

void TCComposition::SetMaxScale(double Value) {
  if (FComposition) FComposition->SetMaxScale(Value);
}

bool TCComposition::ShowScrollBars() { return FComposition && FComposition->ShowScrollBars(); }

void TCComposition::SetShowScrollBars(bool Value) {
  if (FComposition) FComposition->SetShowScrollBars(Value);
}

// Resolves the window first and adds only if that succeeds, so an unsuitable object leaves the
// list untouched. The new bookmark takes its view from the window, and its twin is returned.
ComPtr<IContainerBookmark> TCComposition::AddBookmark(IDispatch* Container) {
  if (!FComposition) return {};
  ICompositionContainer* view = CompositionContainerOfIntf(Container);
  if (!view) return {};
  return FComposition->Bookmarks()->Add(view)->Com();
}

void TCComposition::DeleteBookmark(int32_t Index) {
  if (FComposition) FComposition->Bookmarks()->Delete(Index);
}

void TCComposition::GoBookmark(IDispatch* Container, int32_t Index) {
  if (!FComposition) return;
  // The index is looked at only once a window has been found. With an unsuitable Container even an
  // out-of-range index passes silently.
  if (ICompositionContainer* view = CompositionContainerOfIntf(Container)) FComposition->Bookmarks()->Go(view, Index);
}

void TCComposition::ClearBookmarks() {
  if (FComposition) FComposition->Bookmarks()->Clear();
}

int32_t TCComposition::BookmarkCount() { return FComposition ? FComposition->Bookmarks()->Count() : 0; }

ComPtr<IContainerBookmark> TCComposition::Bookmarks(int32_t Index) {
  if (!FComposition) return {};
  return FComposition->Bookmarks()->Items(Index)->Com();
}

ComPtr<IDepository> TCComposition::Depository() {
  if (!FComposition) return {};
  return FComposition->Depository()->Com();
}

int32_t TCComposition::StandardScaleCount() { return FComposition ? FComposition->StandardScaleCount() : 0; }

ComPtr<IStandardScale> TCComposition::StandardScales(int32_t Index) {
  if (!FComposition) return {};
  return FComposition->StandardScales(Index)->Com();
}

ComPtr<IStandardScale> TCComposition::AddStandardScale() {
  if (!FComposition) return {};
  // The entry is created with scale 1.0 and key index 0; the script then sets both through the
  // returned twin.
  return FComposition->AddStandardScale(1.0, 0)->Com();
}

void TCComposition::DeleteStandardScale(int32_t Index) {
  if (FComposition) FComposition->DeleteStandardScale(Index);
}

// The neutral answer is 0xFFFFFF rather than 0, unlike the other numeric properties of this twin.
int32_t TCComposition::BackColor() { return FComposition ? FComposition->BackColor() : 0xFFFFFF; }

void TCComposition::SetBackColor(int32_t Value) {
  if (!FComposition) return;
  // Must come before the loop. A real change of colour reaches the windows through the
  // composition, so they already match when the loop compares them and are not redrawn a second
  // time.
  FComposition->SetBackColor(Value);
  // A window whose colour was set apart from the composition's gets it too.
  for (int32_t i = 0; FComposition && i < FComposition->ContainerCount(); ++i) {
    ICompositionContainer* view = FComposition->Containers(i);
    // Only a window that still differs is recoloured and redrawn. If the composition is already
    // 0xFFFFFF and one window is 0x0000FF, just that window gets SetColor and RefreshContent.
    if (view->Color() == Value) continue;
    view->SetColor(Value);
    view->RefreshContent(true, true);
  }
}

int32_t TCComposition::SquareUnit() { return FComposition ? FComposition->SquareUnit() : 0; }

void TCComposition::SetSquareUnit(int32_t Value) {
  if (FComposition) FComposition->SetSquareUnit(ModelUnitOf(Value));
}

void TCComposition::Print(const QString& Title) {
  if (FComposition) FComposition->Print(Title);
}

void TCComposition::PrintRect(const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax) {
  // Scripts pass both X limits and then both Y limits, while FlatRect takes a corner and then the
  // opposite corner. The arguments 0, 500, 0, 150 become FlatRect(0, 0, 500, 150); passing them on
  // in their incoming order would give a rectangle of no width.
  if (FComposition) FComposition->Print(Title, FlatRect(Xmin, Ymin, Xmax, Ymax), muUnknown);
}

void TCComposition::PrintScaled(const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax,
                                double ViewScale) {
  // Regroups the limits as PrintRect does. The extra scale argument selects the overload that may
  // spread the rectangle over several pages.
  if (FComposition) FComposition->Print(Title, FlatRect(Xmin, Ymin, Xmax, Ymax), ViewScale, 1.0, muUnknown);
}

const TDispatchTable& TCComposition::DispatchTable() const {
  return InterfaceDispatchTable<TCComposition, IComposition>();
}

// Answers for its own interface and leaves other identifiers to the base class. The cast matters:
// with several bases the address of the IComposition part can differ from this, and the caller
// uses the void pointer as exactly that interface.
bool TCComposition::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IComposition::IID) {
    *obj = static_cast<IComposition*>(this);
    return true;
  }
  return TDocObject::GetInterface(iid, obj);
}

// --- TCContainerBookmark

TCContainerBookmark::~TCContainerBookmark() {
  // Same unlinking as for the composition: the bookmark must not keep a twin that is gone.
  if (FBookmark) FBookmark->ComDestroyed(this);
}

QString TCContainerBookmark::Description() { return FBookmark ? FBookmark->Description() : QString(); }

void TCContainerBookmark::SetDescription(const QString& Value) {
  if (FBookmark) FBookmark->SetDescription(Value);
}

ComPtr<IModelPoint> TCContainerBookmark::ViewCenter() {
  if (!FBookmark) return {};
  const TFlatPoint center = FBookmark->ViewCenter();
  // A new point object is built on each call, so a script that changes its coordinates does not
  // move the bookmark. To move it, the script has to assign ViewCenter.
  return ModelPointToIntf(TModelPoint{center.X, center.Y});
}

void TCContainerBookmark::SetViewCenter(IModelPoint* Value) {
  // The point is read first: a nil point fails even without a bookmark.
  const TModelPoint point = IntfToModelPoint(Value);
  if (FBookmark) FBookmark->SetViewCenter(TFlatPoint{point.X, point.Y});
}

// Assignment by reference does the same as plain assignment: the coordinates are copied and the
// point object is not kept.
void TCContainerBookmark::SetViewCenterRef(IModelPoint* Value) { SetViewCenter(Value); }

// A lost bookmark gives 1.0 for both scales, whereas a lost composition gives 0 for its scale
// limits.
double TCContainerBookmark::ViewScale() { return FBookmark ? FBookmark->ViewScale() : 1.0; }

void TCContainerBookmark::SetViewScale(double Value) {
  if (FBookmark) FBookmark->SetViewScale(Value);
}

double TCContainerBookmark::ScaleXY() { return FBookmark ? FBookmark->ScaleXY() : 1.0; }

void TCContainerBookmark::SetScaleXY(double Value) {
  if (FBookmark) FBookmark->SetScaleXY(Value);
}

int32_t TCContainerBookmark::Id() { return FBookmark ? FBookmark->Id() : 0; }

const TDispatchTable& TCContainerBookmark::DispatchTable() const {
  return InterfaceDispatchTable<TCContainerBookmark, IContainerBookmark>();
}

bool TCContainerBookmark::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IContainerBookmark::IID) {
    *obj = static_cast<IContainerBookmark*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

// --- TCStandardScale

TCStandardScale::~TCStandardScale() {
  // Lets the scale drop its pointer to this twin, unless the scale went first and cleared the
  // link.
  if (FStandardScale) FStandardScale->ComDestroyed(this);
}

double TCStandardScale::Scale() { return FStandardScale ? FStandardScale->Scale() : 1.0; }

void TCStandardScale::SetScale(double Value) {
  if (FStandardScale) FStandardScale->SetScale(Value);
}

int32_t TCStandardScale::KeyIndex() { return FStandardScale ? FStandardScale->KeyIndex() : 0; }

void TCStandardScale::SetKeyIndex(int32_t Value) {
  if (FStandardScale) FStandardScale->SetKeyIndex(Value);
}

// There is no setter for the key: it is read from the scale and changes when KeyIndex is set.
int32_t TCStandardScale::Key() { return FStandardScale ? int32_t(FStandardScale->Key()) : 0; }

QString TCStandardScale::Description() { return FStandardScale ? FStandardScale->Description() : QString(); }

const TDispatchTable& TCStandardScale::DispatchTable() const {
  return InterfaceDispatchTable<TCStandardScale, IStandardScale>();
}

bool TCStandardScale::GetInterface(const TGUID& iid, void** obj) {
  if (iid == IStandardScale::IID) {
    *obj = static_cast<IStandardScale*>(this);
    return true;
  }
  return TComAutoObject::GetInterface(iid, obj);
}

}  // namespace tavex
