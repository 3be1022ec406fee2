/*
 * Keeps a composition's view bookmarks with their undo steps, stored form and navigation, and
 * turns standard scales into text with their shortcuts. A change of the list records a step that
 * calls the opposite method, and that method records a step in turn, so redo needs no code of its
 * own. The list owns its bookmarks until Delete or SetList hands them to the journal, and it
 * reports a change once the list has its new contents. Bookmarks and scales make their automation
 * twin on demand and hold it by a plain pointer, so whichever side goes first must clear the link.
 */
#include "framework/compositions/bookmarks.h"

#include <QIODevice>
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/properties/value_text.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_base.h"
#include "framework/compositions/composition_twins.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/exception.h"

namespace tavex {

// Names with a prefix of their own: a unity build puts other files' unnamed
// namespaces beside this one.
namespace {

const QString kBookmarksDir = QStringLiteral("Bookmarks");
// A prefix: the position in the list is appended, so the first folder is Bookmark_0.
const QString kBookmarkDir = QStringLiteral("Bookmark_");
const QString kBookmarkCount = QStringLiteral("Count");
const QString kBookmarkViewCenter = QStringLiteral("ViewCenter");
// Read as a fallback for ViewCenter and never written, as is FlatDeviceScale for ViewScale.
const QString kBookmarkFlatCenter = QStringLiteral("FlatCenter");
const QString kBookmarkViewScale = QStringLiteral("ViewScale");
const QString kBookmarkFlatDeviceScale = QStringLiteral("FlatDeviceScale");
const QString kBookmarkScaleXY = QStringLiteral("ScaleXY");
const QString kBookmarkDescription = QStringLiteral("Description");
const QString kBookmarkId = QStringLiteral("Id");

// More bookmarks than any user keeps: a count beyond it is a damaged file,
// not a reason to walk a billion missing folders.
constexpr int32_t kMaxStoredBookmarks = 1 << 20;

// ccObject is a bit position, while Changed takes a mask.
constexpr uint32_t kBookmarkObjectChanged = 1u << ccObject;

// The whole list as one object, for the journal's step of Clear.
class TBookmarkUndoList : public TObject {
 public:
  // The items are owned, so destroying the object also frees the bookmarks still in it.
  std::vector<std::unique_ptr<TContainerBookmark>> Items;
};

}  // namespace

// ---------------------------------------------------------------------------
// TContainerBookmark

TContainerBookmark::TContainerBookmark(IObjectEvents* AEvents) : TOwnedObject(AEvents) {}

TContainerBookmark::~TContainerBookmark() {
  // Clients may still hold the twin after the bookmark is gone, so it has to be told.
  if (FCom) FCom->BookmarkDestroyed();
}

ComPtr<IContainerBookmark> TContainerBookmark::Com() {
  if (FCom) return ComPtr<IContainerBookmark>(static_cast<IContainerBookmark*>(FCom));
  ComPtr<TCContainerBookmark> twin = MakeComObject<TCContainerBookmark>(this);
  // FCom does not count as a reference: the returned pointer keeps the twin alive. While someone
  // holds it, further calls give the same twin; ComDestroyed must reset FCom when it goes, or the
  // next call would hand out a dead object.
  FCom = twin.get();
  return ComPtr<IContainerBookmark>(static_cast<IContainerBookmark*>(twin.get()));
}

void TContainerBookmark::ComDestroyed(TCContainerBookmark* Twin) {
  // The comparison keeps the goodbye of an earlier twin from cutting the link to a newer one.
  if (FCom == Twin) FCom = nullptr;
}

void TContainerBookmark::LoadFromStreamObsolete(QIODevice& S, int32_t Version, int32_t Version1Id) {
  const double x = StreamReadDouble(S);
  const double y = StreamReadDouble(S);
  const double viewScale = StreamReadDouble(S);
  const QString description = StreamReadString(S);
  // A version 15 record has no Id. Reading one anyway would swallow the first bytes of whatever
  // follows in the stream.
  const int32_t id = Version >= 16 ? StreamReadInteger(S) : Version1Id;
  // Stored only once the whole record has been read.
  FViewCenter = {x, y};
  FViewScale = viewScale;
  FDescription = description;
  FId = id;
}

// ---------------------------------------------------------------------------
// TContainerBookmarks

TContainerBookmarks::TContainerBookmarks(IObjectEvents* AEvents) : TOwnedObject(AEvents) {}

// Runs here because FBookmarks still exists in the destructor's body and is destroyed right after
// it.
TContainerBookmarks::~TContainerBookmarks() { BeforeDestruction(); }

void TContainerBookmarks::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) ThrowListIndexError(Index);
}

TContainerBookmark* TContainerBookmarks::Items(int32_t Index) const {
  CheckIndex(Index);
  return FBookmarks[size_t(Index)].get();
}

TContainerBookmark* TContainerBookmarks::Add(ICompositionContainer* Container) {
  // Recorded before the push, when Count() is still the index the new bookmark will get: with
  // three in the list it goes to index 3, and undo deletes index 3.
  TUndoManager::RememberInteger(
      GetUndoManager(), Count(), [this](int32_t Index) { Delete(Index); },
      TUndoCaption(QStringLiteral("Добавление закладки")));
  FBookmarks.push_back(std::make_unique<TContainerBookmark>(OwnerEvents()));
  TContainerBookmark* bookmark = FBookmarks.back().get();
  if (Container) {
    bookmark->FViewCenter = Container->VisibleFlatCenter();
    bookmark->FViewScale = Container->ViewScale();
    bookmark->FScaleXY = Container->ScaleXY();
    // Tells whether another bookmark meets the condition; the new one is already in the list and
    // has to be left out.
    auto taken = [this, bookmark](auto Same) {
      return std::any_of(FBookmarks.begin(), FBookmarks.end(),
                         [&](const auto& other) { return other.get() != bookmark && Same(*other); });
    };
    QString description;
    // Takes the lowest free number, so with 1 and 3 in use the name gets 2. The loop ends because
    // a finite list cannot use up the numbers.
    for (int32_t n = 1;; ++n) {
      description = QStringLiteral("Закладка %1").arg(n);
      if (!taken([&](const TContainerBookmark& b) { return b.FDescription == description; })) break;
    }
    bookmark->FDescription = description;
    // Starts at 1, as 0 is the Id of a bookmark made without a window. Name and Id are searched
    // separately, so after a renaming their numbers may differ.
    int32_t id = 1;
    while (taken([&](const TContainerBookmark& b) { return b.FId == id; })) ++id;
    bookmark->FId = id;
  }
  Changed(kBookmarkObjectChanged);
  return bookmark;
}

void TContainerBookmarks::Delete(int32_t Index) {
  CheckIndex(Index);
  // Moved out before the erase, which would otherwise destroy the bookmark with its slot. Without
  // a journal this local frees it on return.
  std::unique_ptr<TContainerBookmark> bookmark = std::move(FBookmarks[size_t(Index)]);
  FBookmarks.erase(FBookmarks.begin() + Index);
  if (TUndoManager* manager = GetUndoManager()) {
    // The journal owns the bookmark from here on (and frees it when it
    // keeps nothing).
    TUndoManager::RememberObjectIndexed(
        manager, Index, bookmark.release(),
        [this](int32_t AIndex, TObject* Value) { Insert(AIndex, static_cast<TContainerBookmark*>(Value)); }, true,
        TUndoCaption(QStringLiteral("Удаление закладки")));
  }
  Changed(kBookmarkObjectChanged);
}

void TContainerBookmarks::Insert(int32_t Index, TContainerBookmark* Bookmark) {
  // Owns the pointer from the first line, so no later exit leaks it.
  std::unique_ptr<TContainerBookmark> owned(Bookmark);
  if (!owned) return;
  // The clamped index is also the one recorded below: 7 in a list of three becomes 3, and the redo
  // deletes at 3.
  Index = std::clamp(Index, 0, Count());
  FBookmarks.insert(FBookmarks.begin() + Index, std::move(owned));
  // Deleting it again is the redo.
  TUndoManager::RememberInteger(
      GetUndoManager(), Index, [this](int32_t AIndex) { Delete(AIndex); },
      TUndoCaption(QStringLiteral("Удаление закладки")));
  Changed(kBookmarkObjectChanged);
}

void TContainerBookmarks::Clear() {
  if (FBookmarks.empty()) return;
  if (GetUndoManager()) {
    // Swapping in an empty list makes one step of the whole Clear, so a single undo brings all the
    // bookmarks back.
    SetList({});
  } else {
    FBookmarks.clear();
    Changed(kBookmarkObjectChanged);
  }
}

// Installs List and gives the previous one to the journal. Clearing bookmarks 1 and 3 stores them
// in the step; undo installs them again and stores the empty list, which redo then installs.
void TContainerBookmarks::SetList(std::vector<std::unique_ptr<TContainerBookmark>> List) {
  auto current = std::make_unique<TBookmarkUndoList>();
  current->Items = std::move(FBookmarks);
  FBookmarks = std::move(List);
  TUndoManager::RememberObject(
      GetUndoManager(), current.release(),
      [this](TObject* Value) {
        std::unique_ptr<TBookmarkUndoList> list(static_cast<TBookmarkUndoList*>(Value));
        SetList(list ? std::move(list->Items) : std::vector<std::unique_ptr<TContainerBookmark>>{});
      },
      true, TUndoCaption(QStringLiteral("Удаление всех закладок")));
  Changed(kBookmarkObjectChanged);
}

void TContainerBookmarks::Go(ICompositionContainer* Container, int32_t Index) {
  // Checked before the window, so a bad index throws even when there is no window to move.
  CheckIndex(Index);
  if (!Container) return;
  const TContainerBookmark* bookmark = FBookmarks[size_t(Index)].get();
  // ZoomToPoint takes the point by non-const reference; the copy keeps the stored centre out of
  // its reach.
  TFlatPoint center = bookmark->FViewCenter;
  Container->ZoomToPoint(bookmark->FViewScale, bookmark->FScaleXY, center, asNormal);
}

int32_t TContainerBookmarks::IndexOfId(int32_t BookmarkId) const {
  // Ids can repeat, for instance 0 on bookmarks made without a window, and the first match wins.
  for (int32_t i = 0; i < Count(); ++i)
    if (FBookmarks[size_t(i)]->FId == BookmarkId) return i;
  return -1;
}

void TContainerBookmarks::GoById(ICompositionContainer* Container, int32_t BookmarkId) {
  const int32_t index = IndexOfId(BookmarkId);
  // An unknown Id is passed over silently, unlike a bad index in Go.
  if (index >= 0) Go(Container, index);
}

void TContainerBookmarks::SaveTo(TPropertyStream* Stream) {
  if (FBookmarks.empty()) return;
  Stream->CreateDir(kBookmarksDir);
  Stream->WriteInteger(kBookmarkCount, Count(), 0);
  for (int32_t i = 0; i < Count(); ++i) {
    const TContainerBookmark& b = *FBookmarks[size_t(i)];
    Stream->CreateDir(kBookmarkDir + QString::number(i));
    Stream->WriteXY(kBookmarkViewCenter, b.FViewCenter.X, b.FViewCenter.Y);
    // The last argument here and in the writes below is the default LoadFrom uses for the same
    // item, so the two must change together.
    Stream->WriteDouble(kBookmarkViewScale, b.FViewScale, 1.0);
    Stream->WriteDouble(kBookmarkScaleXY, b.FScaleXY, 1.0);
    Stream->WriteString(kBookmarkDescription, b.FDescription, QString());
    Stream->WriteInteger(kBookmarkId, b.FId, 0);
    // Back to the Bookmarks folder, or the next bookmark would be nested inside this one.
    Stream->Close();
  }
  Stream->Close();
}

void TContainerBookmarks::LoadFrom(TPropertyStream* Stream) {
  // Comes before the folder is looked for, so a stream without one leaves an empty list.
  Clear();
  if (!Stream->OpenDir(kBookmarksDir)) return;
  try {
    const int32_t count = Stream->ReadInteger(kBookmarkCount, 0);
    if (count < 0 || count > kMaxStoredBookmarks)
      throw ECompositionError(QStringLiteral("Неверное число закладок в документе (%1)").arg(count));
    // The bookmarks the directory holds, in the order of their numbers below
    // the count: found among its items, not by trying every number up to a
    // count the file may inflate.
    std::vector<int32_t> numbers;
    const std::unique_ptr<TPropertyStream::TEnumerator> items = Stream->GetEnumerator();
    while (items && items->MoveNext()) {
      const QString& name = items->Current();
      if (!name.startsWith(kBookmarkDir, Qt::CaseInsensitive)) continue;
      bool ok = false;
      const int32_t i = name.mid(kBookmarkDir.size()).toInt(&ok);
      // The name is built again from the number and compared, which refuses other spellings:
      // Bookmark_03 parses as 3 but is not Bookmark_3.
      if (ok && i >= 0 && i < count && name.compare(kBookmarkDir + QString::number(i), Qt::CaseInsensitive) == 0)
        numbers.push_back(i);
    }
    // Sorted as numbers, so 10 follows 9 whatever order the items came in.
    std::sort(numbers.begin(), numbers.end());
    // Names that differ in case alone give the same number, which must not be loaded twice.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    for (int32_t i : numbers) {
      if (!Stream->OpenDir(kBookmarkDir + QString::number(i))) continue;
      try {
        // Goes through the normal Add, so each loaded bookmark records its own undo step. The
        // change is reported before the fields below are read.
        TContainerBookmark* b = Add(nullptr);
        double x = 0, y = 0;
        if (!Stream->ReadXY(kBookmarkViewCenter, x, y)) Stream->ReadXY(kBookmarkFlatCenter, x, y);
        b->FViewCenter = {x, y};
        // The older name supplies the default of the newer one: with FlatDeviceScale 4 and no
        // ViewScale the result is 4, with neither it is 1.
        b->FViewScale = Stream->ReadDouble(kBookmarkViewScale, Stream->ReadDouble(kBookmarkFlatDeviceScale, 1.0));
        b->FScaleXY = Stream->ReadDouble(kBookmarkScaleXY, 1.0);
        b->FDescription = Stream->ReadString(kBookmarkDescription, QString());
        b->FId = Stream->ReadInteger(kBookmarkId, 0);
      } catch (...) {
        // Closes the bookmark's folder; the outer handler then closes Bookmarks, so the caller's
        // stream returns to the directory it was in.
        Stream->Close();
        throw;
      }
      Stream->Close();
    }
  } catch (...) {
    Stream->Close();
    throw;
  }
  Stream->Close();
}

// ---------------------------------------------------------------------------
// Standard scales

QString ShortCutToText(uint16_t ShortCut) {
  const int key = ShortCut & 0xFF;
  QString name;
  // Digit and letter codes equal their characters, and function keys count from 0x6F: 0x70 gives
  // F1, 0x87 gives F24.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    name = QChar(key);
  else if (key >= 0x70 && key <= 0x87)  // F1 .. F24
    name = QStringLiteral("F%1").arg(key - 0x6F);
  // A key without a name gives no text at all, even when modifier bits are set.
  if (name.isEmpty()) return QString();
  QString text;
  // The modifiers come in a fixed order, so 0x6041 reads Shift+Ctrl+A.
  if (ShortCut & 0x2000) text += QStringLiteral("Shift+");
  if (ShortCut & 0x4000) text += QStringLiteral("Ctrl+");
  if (ShortCut & 0x8000) text += QStringLiteral("Alt+");
  return text + name;
}

TStandardScale::~TStandardScale() {
  if (FCom) FCom->StandardScaleDestroyed();
}

uint16_t TStandardScale::Key() const {
  // SetKeyIndex stores any number, so the range is checked here, where the table is read.
  if (FKeyIndex < 0 || FKeyIndex >= int32_t(StandardScaleKeys.size())) return 0;
  return StandardScaleKeys[size_t(FKeyIndex)];
}

QString TStandardScale::Description() const {
  QString text = ScaleToStr(FScale);
  const uint16_t key = Key();
  if (key != 0) text += QStringLiteral(" (") + ShortCutToText(key) + QStringLiteral(")");
  return text;
}

ComPtr<IStandardScale> TStandardScale::Com() {
  if (FCom) return ComPtr<IStandardScale>(static_cast<IStandardScale*>(FCom));
  ComPtr<TCStandardScale> twin = MakeComObject<TCStandardScale>(this);
  FCom = twin.get();
  return ComPtr<IStandardScale>(static_cast<IStandardScale*>(twin.get()));
}

void TStandardScale::ComDestroyed(TCStandardScale* Twin) {
  if (FCom == Twin) FCom = nullptr;
}

}  // namespace tavex
