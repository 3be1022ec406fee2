/*
 * Keeps the state of a map document and spreads its changes. A journalled setter returns early on
 * an equal value, hands the old one to the undo manager, assigns the field and then calls Changed;
 * ProcessChanges turns such changes into the modified flag. Map windows are borrowed pointers,
 * told directly about colour, refresh and destruction. The depository, the extenders and the
 * automation twin are made on first request. The destructor undoes these ties in a fixed order, so
 * that nothing outside reaches a half-freed document.
 */
#include "framework/compositions/composition.h"

#include <QBuffer>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "controls/properties/value_text.h"
#include "core/containers/string_pack.h"
#include "core/product/file_version.h"
#include "core/product/paths.h"
#include "framework/compositions/bookmarks.h"
#include "framework/compositions/composition_lists.h"
#include "framework/compositions/composition_twins.h"
#include "framework/compositions/transformation_steps.h"
#include "framework/scripting/depository.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/dispatch.h"

namespace tavex {

// Defined here because the header only forward-declares IDispatch.
ComPtr<IDispatch> ICompositionContainer::GetCom() { return {}; }

// Named, not anonymous: the area is compiled in unity batches.
namespace composition_impl {

// Equal within max(1e-12 of the smaller magnitude, 1e-12): the tolerance of
// the stored scale limits.
bool SameWithinTolerance(double A, double B) {
  // The outer max sets an absolute floor. Near 1e10 the tolerance is 1e-12 * 1e10 = 0.01, while
  // near 1e-10 the relative part would be 1e-22 and the floor of 1e-12 applies instead.
  const double tolerance = std::max(1e-12 * std::min(std::fabs(A), std::fabs(B)), 1e-12);
  return std::fabs(A - B) <= tolerance;
}

// Looks at the plain value, not the angle modulo a turn: a rotation of 2 pi is not zero here.
bool IsZeroRotation(double Value) { return std::fabs(Value) <= 1e-12; }

QString Text(const char* Utf8) { return QString::fromUtf8(Utf8); }

}  // namespace composition_impl

using composition_impl::IsZeroRotation;
using composition_impl::SameWithinTolerance;
using composition_impl::Text;

TComposition::TComposition(QObject* AOwner) : TCompositionComponent(AOwner) {
  FStreamType = Text(composition_texts::kStreamType);
  FExtensionXML = QStringLiteral(".XML");
  FSourceUnit = muUnknown;
  FDistanceUnit = muUnknown;
  FSquareUnit = muUnknown;
  FBackColor = 0xFFFFFF;
  GetDefaultCaption(FCaption);
  FAuthor = GetUserOrOwnerName();
  FCompany = GetRegisteredOrganization();
  FDescription.clear();
  FShowScrollBars = true;
  FStandardScales.push_back(std::make_unique<TStandardScale>(1.0, 1));
  FBookmarks = std::make_unique<TContainerBookmarks>(ChildEvents());
  FSystemAxesTransformationStep = std::make_unique<TCompositionTransformationStep>(this);
  FMinScale = kDefaultMinScale;
  FMaxScale = kDefaultMaxScale;
  // Joins the list last. If an earlier step throws, the destructor does not run and nothing would
  // take the dead pointer out of the list again.
  CompositionList().Add(this);
}

TComposition::~TComposition() {
  // Leaves the list first, so a search of it cannot find a composition that is being taken apart.
  CompositionList().Remove(this);
  // Freeing the parts below reports nothing any more.
  BeforeDestruction();
  // Windows that outlive the composition must not reach back into it.
  for (ICompositionContainer* view : std::vector<ICompositionContainer*>(FContainers)) view->CompositionDestroyed(this);
  // Extenders hold a plain pointer to the composition, so they go while the depository, bookmarks
  // and scales they could reach through it still exist.
  FExtenders.reset();
  FSystemAxesTransformationStep.reset();
  FDepository.reset();
  FBookmarks.reset();
  FStandardScales.clear();
  // Drops the borrowed pointers; the windows themselves are not freed.
  FContainers.clear();
  FUpdateContainer = nullptr;
  FPreview.reset();
  FUndoManager.reset();
  if (FCom) {
    TCComposition* twin = FCom;
    // Cleared before the call, so if the twin answers with ComDestroyed, that finds no match and
    // does nothing. The twin is not deleted here, since its clients may still hold references.
    FCom = nullptr;
    twin->CompositionDestroyed();
  }
}

// --- Copies

QByteArray TComposition::ContentOf(TComposition* Source) {
  // Declared before the buffer and the stream because both write into it; locals are destroyed in
  // reverse order.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  std::unique_ptr<TPropertyStream> stream =
      OpenPropertyStreamOnStream(&buffer, QString(), false, DefaultPropertyStreamClass());
  if (!stream) throw ECompositionError(QStringLiteral("Невозможно создать копию документа"));
  Source->SaveTo(stream.get());
  // The stream is closed and freed before the bytes are returned, so whatever it writes while
  // ending is part of the result.
  stream->CloseAll();
  stream.reset();
  return bytes;
}

void TComposition::LoadContent(const QByteArray& Content) {
  // QBuffer wants a non-const array. Thanks to implicit sharing this costs no copy of the bytes.
  QByteArray bytes = Content;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  std::unique_ptr<TPropertyStream> stream =
      OpenPropertyStreamOnStream(&buffer, QString(), true, DefaultPropertyStreamClass());
  if (!stream) throw ECompositionError(QStringLiteral("Невозможно создать копию документа"));
  // LoadFrom is virtual, so a descendant's own reading runs here.
  LoadFrom(stream.get());
}

// --- Document texts

void TComposition::SetCaption(const QString& Value) {
  if (FCaption == Value) return;
  // Must run before the assignment, while the field still holds the old text. Undo goes through
  // the setter again: after "A" became "B", undoing calls SetCaption("A"), which hands "B" to the
  // journal and signals the change as an edit does. The lambda captures this, so the step may run
  // only while the composition lives. The other journalled setters work the same way.
  TUndoManager::RememberString(
      GetUndoManager(), FCaption, [this](const QString& Old) { SetCaption(Old); },
      Text("Изменение названия документа"));
  FCaption = Value;
  Changed({ccDocument});
}

void TComposition::SetAuthor(const QString& Value) {
  if (FAuthor == Value) return;
  TUndoManager::RememberString(
      GetUndoManager(), FAuthor, [this](const QString& Old) { SetAuthor(Old); }, Text("Изменение автора документа"));
  FAuthor = Value;
  Changed({ccDocument});
}

void TComposition::SetCompany(const QString& Value) {
  if (FCompany == Value) return;
  TUndoManager::RememberString(
      GetUndoManager(), FCompany, [this](const QString& Old) { SetCompany(Old); },
      Text("Изменение названия компании автора документа"));
  FCompany = Value;
  Changed({ccDocument});
}

void TComposition::SetDescription(const QString& Value) {
  if (FDescription == Value) return;
  TUndoManager::RememberString(
      GetUndoManager(), FDescription, [this](const QString& Old) { SetDescription(Old); },
      Text("Изменение описания документа"));
  FDescription = Value;
  Changed({ccDocument});
}

QString TComposition::DisplayCaption() const {
  if (!FCaption.isEmpty()) return FCaption;
  if (!FFileName.isEmpty()) return FileNameToCaption(FFileName, true);
  return Text(composition_texts::kUntitled);
}

QString TComposition::Title() const {
  QString result = DisplayCaption();
  if (FModified) result += QStringLiteral(" *");
  if (!FFileName.isEmpty()) result += QStringLiteral(" (") + ShortenPathForDisplay(FFileName, 50) + QLatin1Char(')');
  return result;
}

// Bypasses the setters: no undo step, no change signalled, so the modified flag stays as it was.
// SetDocumentTextFields does the same.
void TComposition::ClearDocumentTexts() {
  FCaption.clear();
  FAuthor.clear();
  FCompany.clear();
  FDescription.clear();
}

void TComposition::SetDocumentTextFields(const QString& ACaption, const QString& AAuthor, const QString& ACompany,
                                         const QString& ADescription) {
  FCaption = ACaption;
  FAuthor = AAuthor;
  FCompany = ACompany;
  FDescription = ADescription;
}

// --- Settings

void TComposition::SetBackColor(TColor Value) {
  if (FBackColor == Value) return;
  TUndoManager::RememberColor(
      GetUndoManager(), FBackColor, [this](TColor Old) { SetBackColor(Old); }, Text("Изменение цвета фона"));
  FBackColor = Value;
  // Walks a copy of the list, because a window may leave it during the call. As undo comes back
  // through this setter, it recolours the windows too.
  for (ICompositionContainer* view : std::vector<ICompositionContainer*>(FContainers)) view->SetColor(Value);
  Changed({ccObject});
}

// Takes no undo step, yet signals ccObject, so switching the scroll bars still counts as a change
// of the document.
void TComposition::SetShowScrollBars(bool Value) {
  if (FShowScrollBars == Value) return;
  FShowScrollBars = Value;
  Changed({ccObject});
}

void TComposition::SetSourceUnit(TModelUnit Value) {
  if (FSourceUnit == Value) return;
  // The journal keeps the unit as a single byte, so the enum's values must fit in 0..255 to be
  // restored by the cast. The same holds for the other units and the axes.
  TUndoManager::RememberByte(
      GetUndoManager(), FSourceUnit, [this](uint8_t Old) { SetSourceUnit(TModelUnit(Old)); },
      Text("Изменение единиц задания координат"));
  FSourceUnit = Value;
  Changed({ccObject});
}

void TComposition::SetDistanceUnit(TModelUnit Value) {
  if (FDistanceUnit == Value) return;
  TUndoManager::RememberByte(
      GetUndoManager(), FDistanceUnit, [this](uint8_t Old) { SetDistanceUnit(TModelUnit(Old)); },
      Text("Изменение единиц измерения расстояний"));
  FDistanceUnit = Value;
  Changed({ccObject});
}

void TComposition::SetSquareUnit(TModelUnit Value) {
  if (FSquareUnit == Value) return;
  TUndoManager::RememberByte(
      GetUndoManager(), FSquareUnit, [this](uint8_t Old) { SetSquareUnit(TModelUnit(Old)); },
      Text("Изменение единиц измерения площадей"));
  FSquareUnit = Value;
  Changed({ccObject});
}

// Unlike the rotation, the orientation is not passed on to the axes step here;
// AddTransformationSteps tests the field each time it is asked.
void TComposition::SetSystemAxes(TSystemAxes Value) {
  if (FSystemAxes == Value) return;
  TUndoManager::RememberByte(
      GetUndoManager(), FSystemAxes, [this](uint8_t Old) { SetSystemAxes(TSystemAxes(Old)); },
      Text("Изменения ориентации осей координат"));
  FSystemAxes = Value;
  Changed({ccObject});
}

void TComposition::SetSystemAxesRotation(double Value) {
  // An exact comparison, without the tolerance of IsZeroRotation: going from 0 to 1e-13 is
  // journalled and signalled, though the stored form then treats the rotation as zero.
  if (FSystemAxesRotation == Value) return;
  TUndoManager::RememberDouble(
      GetUndoManager(), FSystemAxesRotation, [this](double Old) { SetSystemAxesRotation(Old); },
      Text("Изменения поворота осей координат"));
  FSystemAxesRotation = Value;
  // The step keeps its own cosine and sine, so it must be updated along with the field; a quarter
  // turn gives about (0, 1). This comes before Changed, so a redraw it causes already uses the new
  // rotation.
  FSystemAxesTransformationStep->SetRotation(std::cos(Value), std::sin(Value));
  Changed({ccObject});
}

// With the default of 1e-10, a limit of 1.005e-10 differs by 5e-13 and is not stored, while 2e-10
// differs by 1e-10 and is.
bool TComposition::IsMinScaleStored() const { return !SameWithinTolerance(FMinScale, kDefaultMinScale); }

// With the default of 1e10, a limit 0.005 above it lies within the tolerance of 0.01 and is not
// stored; one lower by 1 is.
bool TComposition::IsMaxScaleStored() const { return !SameWithinTolerance(FMaxScale, kDefaultMaxScale); }

bool TComposition::IsSystemAxesRotationStored() const { return !IsZeroRotation(FSystemAxesRotation); }

// --- Document state

void TComposition::SetModified(bool Value) {
  // This test also ends a recursion: the ccPage change signalled below makes ProcessChanges call
  // SetModified(true) again, which returns here because the flag is already set. The flag must
  // therefore be assigned before Changed is called.
  if (FModified == Value) return;
  FModified = Value;
  ModifiedChanged();
  if (Value) {
    Changed({ccPage});
    // Fires on the step from unmodified to modified, not on further edits; clearing the flag
    // reports through ModifiedChanged alone.
    if (OnModified) OnModified(this);
  }
}

void TComposition::SetPreview(const QImage* Value) {
  if (!Value || Value->isNull()) {
    FPreview.reset();
    return;
  }
  // A deep copy, taken before the old preview is touched, so passing the composition's own
  // Preview() works too.
  QImage copy = Value->copy();
  // A copy that could not be made (no memory for the pixels) leaves no
  // preview rather than a broken one.
  if (copy.isNull()) {
    FPreview.reset();
    return;
  }
  // Reuses the existing image object, so a pointer got from Preview() survives a replacement,
  // though not a removal.
  if (FPreview)
    *FPreview = std::move(copy);
  else
    FPreview = std::make_unique<QImage>(std::move(copy));
}

void TComposition::SetOwnUndoManager(bool Value) {
  // Setting True twice keeps the journal and its steps; emptying it this way takes False and then
  // True.
  if (FOwnUndoManager == Value) return;
  FOwnUndoManager = Value;
  FUndoManager.reset();
  if (Value) FUndoManager = std::make_unique<TUndoManager>();
}

// --- Standard scales

TStandardScale* TComposition::StandardScales(int32_t Index) const {
  // The test for a negative index must precede the cast to size_t, which would turn -1 into a huge
  // position.
  if (Index < 0 || Index >= StandardScaleCount()) ThrowListIndexError(Index);
  return FStandardScales[size_t(Index)].get();
}

// The entries live on the heap, so the returned pointer stays valid when later additions make the
// vector grow, until the entry itself is deleted.
TStandardScale* TComposition::AddStandardScale(double Scale, int32_t KeyIndex) {
  FStandardScales.push_back(std::make_unique<TStandardScale>(Scale, KeyIndex));
  return FStandardScales.back().get();
}

void TComposition::DeleteStandardScale(int32_t Index) {
  if (Index < 0 || Index >= StandardScaleCount()) ThrowListIndexError(Index);
  // Later entries move down by one, so a loop that deletes several should run from the end.
  FStandardScales.erase(FStandardScales.begin() + Index);
}

void TComposition::ClearStandardScales() { FStandardScales.clear(); }

// Replaces what Dest held. Line i belongs to StandardScales(i), so a choice in the list can serve
// as an index.
void TComposition::SetStandardScalesStrings(QStringList& Dest, bool WithDescriptions) const {
  Dest.clear();
  for (const auto& scale : FStandardScales)
    Dest.append(WithDescriptions ? scale->Description() : ScaleToStr(scale->Scale()));
}

// --- Depository and extenders

TDepository* TComposition::Depository() {
  // Ask HasDepository first when an empty depository should not be created just by looking.
  if (!FDepository) FDepository = std::make_unique<TDepository>();
  return FDepository.get();
}

TStringPack& TComposition::ExtenderPack() const {
  if (!FExtenders) {
    // Assigned before the loop, so an extender that asks for the extenders while being constructed
    // gets the partly filled pack instead of starting the loop again.
    FExtenders = std::make_unique<TStringPack>(true, true, true);
    auto* self = const_cast<TComposition*>(this);
    for (const TCompositionExtenderEntry& entry : CompositionExtenderRegistry()) {
      if (!entry.CompositionClass(this)) continue;
      std::unique_ptr<TCompositionExtender> extender = entry.ExtenderClass(self);
      if (!extender) continue;
      const QString name = extender->ExtenderName();
      // Two extenders under one name: the first keeps it.
      if (FExtenders->Exists(name)) continue;
      // Ownership passes to the pack here. An extender skipped for its duplicate name is still
      // held by the unique_ptr and freed at the end of its turn.
      FExtenders->AddObject(name, extender.release(), false);
    }
  }
  return *FExtenders;
}

int32_t TComposition::ExtenderCount() const { return ExtenderPack().Count(); }

TCompositionExtender* TComposition::Extenders(int32_t Index) const {
  TStringPack& pack = ExtenderPack();
  if (Index < 0 || Index >= pack.Count()) ThrowListIndexError(Index);
  // The static cast relies on ExtenderPack adding nothing but TCompositionExtender objects.
  return static_cast<TCompositionExtender*>(pack.Objects(Index));
}

TCompositionExtender* TComposition::ExtenderByName(const QString& ExtenderName) const {
  return static_cast<TCompositionExtender*>(ExtenderPack().ObjectOf(ExtenderName));
}

// --- Map windows

ICompositionContainer* TComposition::Containers(int32_t Index) const {
  if (Index < 0 || Index >= ContainerCount()) ThrowListIndexError(Index);
  return FContainers[size_t(Index)];
}

void TComposition::AddContainer(ICompositionContainer* View) {
  // Null is ignored, duplicates are not: a window added twice is listed twice and needs two
  // removals.
  if (View) FContainers.push_back(View);
}

void TComposition::RemoveContainer(ICompositionContainer* View) {
  auto found = std::find(FContainers.begin(), FContainers.end(), View);
  if (found != FContainers.end()) FContainers.erase(found);
  // Runs even when the window was not listed, so no pointer to a departing window stays behind as
  // the updating one.
  if (FUpdateContainer == View) FUpdateContainer = nullptr;
}

void TComposition::Notification(QObject* AComponent) {
  // A cross cast from QObject, so the call must come while the component is still its full type.
  // Once only its QObject part is left, the cast gives null and the list stays unchanged.
  if (auto* view = dynamic_cast<ICompositionContainer*>(AComponent)) RemoveContainer(view);
}

IContainer* TComposition::GetContainer() const {
  return FContainers.empty() ? nullptr : FContainers.front()->GetContainer();
}

void TComposition::RefreshContainers() {
  // A copy: a window may leave the list while it refreshes.
  for (ICompositionContainer* view : std::vector<ICompositionContainer*>(FContainers)) {
    view->UpdateBlockExtent();
    view->RefreshContent(true, true);
  }
}

void TComposition::InvalidateContainers() {
  for (ICompositionContainer* view : std::vector<ICompositionContainer*>(FContainers)) view->Invalidate();
}

// --- Automation

ComPtr<IComposition> TComposition::Com() {
  // FCom is a plain pointer that holds no reference: the callers keep the twin alive, and after
  // ComDestroyed has cleared it the next call makes a new one.
  if (!FCom) {
    try {
      ComPtr<TCComposition> twin = GetComClass();
      if (!twin) throw EAbort();
      FCom = twin.get();
      // The local twin still holds its reference while the returned pointer is made, so the new
      // object is not released in between.
      return ComPtr<IComposition>(static_cast<IComposition*>(twin.get()));
    } catch (...) {
      // Any failure, including the abort thrown above for a null twin, leaves as EAbort. When
      // making the twin fails, FCom is still null and a later call tries again.
      throw EAbort();
    }
  }
  return ComPtr<IComposition>(static_cast<IComposition*>(FCom));
}

void TComposition::ComDestroyed(TCComposition* Twin) {
  // Compared, so that a late call from an earlier twin cannot detach the current one.
  if (FCom == Twin) FCom = nullptr;
}

ComPtr<TCComposition> TComposition::GetComClass() { return MakeComObject<TCComposition>(this); }

// --- Overridable operations

void TComposition::AddTransformationSteps(TCompositionLayer* Layer, std::vector<TTransformationStep*>& Steps) {
  (void)Layer;
  // The step is lent, not given: the composition keeps ownership. With default axes, a rotation of
  // 1e-13 adds nothing and one of 0.5 adds the step, whichever layer is asked about.
  if (FSystemAxes != saXright_Yup || !IsZeroRotation(FSystemAxesRotation))
    Steps.push_back(FSystemAxesTransformationStep.get());
}

void TComposition::DoBeforeContentDraw(QPainter* Canvas, TCoordinateTransformator* FlatTransformator) {
  if (OnBeforeContentDraw) OnBeforeContentDraw(this, Canvas, FlatTransformator);
}

void TComposition::DoAfterContentDraw(QPainter* Canvas, TCoordinateTransformator* FlatTransformator) {
  if (OnAfterContentDraw) OnAfterContentDraw(this, Canvas, FlatTransformator);
}

TFlatRect TComposition::FullFlatExtent() {
  TFlatRect result = EmptyFlatRect;
  // The handler gets the rectangle by reference; if it assigns nothing, the extent stays empty.
  if (OnGetFullExtent) OnGetFullExtent(this, result);
  return result;
}

void TComposition::ProcessChanges(TCompositionChanges& Changes) {
  // The base class goes first and gets the set by reference, so the test below sees the set as the
  // base left it.
  TCompositionComponent::ProcessChanges(Changes);
  // ccFileName is not among these kinds, so a new file name alone does not mark the document
  // modified.
  if (Changes.Intersects({ccObject, ccLayer, ccPage, ccDocument})) SetModified(true);
}

}  // namespace tavex
