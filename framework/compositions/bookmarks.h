#pragma once
// Two small lists of a composition that help the user move around its
// views: view bookmarks (a named view centre with its scale, taken from a
// map window and applied to one again) and standard scales (preferred
// scale factors, each optionally bound to Ctrl+1 ... Ctrl+0).

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/records.h"
#include "framework/undo/updatable.h"
#include "platform/automation/unknown.h"

class QIODevice;

namespace tavex {

class ICompositionContainer;
class IContainerBookmark;
class IStandardScale;
class TCContainerBookmark;
class TCStandardScale;
class TPropertyStream;

class TContainerBookmark : public TOwnedObject {
 public:
  // All fields zero or empty until the list's Add or LoadFrom fills them.
  explicit TContainerBookmark(IObjectEvents* AEvents);
  // The twin no longer reaches the bookmark.
  ~TContainerBookmark() override;
  TContainerBookmark(const TContainerBookmark&) = delete;
  TContainerBookmark& operator=(const TContainerBookmark&) = delete;

  TContainerBookmark* it() { return this; }

  // Plain fields: the automation twin writes them without undo or signal.
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& Value) { FDescription = Value; }
  const TFlatPoint& ViewCenter() const { return FViewCenter; }
  void SetViewCenter(const TFlatPoint& Value) { FViewCenter = Value; }
  double ViewScale() const { return FViewScale; }
  void SetViewScale(double Value) { FViewScale = Value; }
  double ScaleXY() const { return FScaleXY; }
  void SetScaleXY(double Value) { FScaleXY = Value; }
  int32_t Id() const { return FId; }

  // The twin, made on first use.
  ComPtr<IContainerBookmark> Com();
  // The twin is going (the second form only when it is this twin).
  void ComDestroyed() { FCom = nullptr; }
  void ComDestroyed(TCContainerBookmark* Twin);

  // One bookmark of the old binary form: X, Y, ViewScale, a counted ANSI
  // text and, from Version 16, the Id (older versions take Version1Id).
  // ScaleXY is not stored there and stays as it was.
  void LoadFromStreamObsolete(QIODevice& S, int32_t Version, int32_t Version1Id);

 private:
  friend class TContainerBookmarks;

  TCContainerBookmark* FCom = nullptr;
  TFlatPoint FViewCenter{0, 0};
  double FViewScale = 0;
  double FScaleXY = 0;
  QString FDescription;
  int32_t FId = 0;
};

// The bookmarks of a composition, in user order. Made with the
// composition's first sink, so every change of the list reaches the
// composition as ccObject.
class TContainerBookmarks : public TOwnedObject {
 public:
  explicit TContainerBookmarks(IObjectEvents* AEvents);
  ~TContainerBookmarks() override;
  TContainerBookmarks(const TContainerBookmarks&) = delete;
  TContainerBookmarks& operator=(const TContainerBookmarks&) = delete;

  TContainerBookmarks* it() { return this; }

  int32_t Count() const { return int32_t(FBookmarks.size()); }
  // Raises EListError for a bad index.
  TContainerBookmark* Items(int32_t Index) const;

  // A new bookmark at the end ("Добавление закладки"). Taken from a map
  // window: its view, the first free "Закладка %d" and the smallest free
  // Id; without a window the bookmark stays empty with Id 0.
  TContainerBookmark* Add(ICompositionContainer* Container);
  // "Удаление закладки"; with a journal the step keeps the bookmark.
  void Delete(int32_t Index);
  // "Удаление всех закладок"; nothing for an empty list.
  void Clear();
  // Moves the window to the bookmark (animated); nothing without a window.
  void Go(ICompositionContainer* Container, int32_t Index);
  // Nothing when no bookmark has that Id.
  void GoById(ICompositionContainer* Container, int32_t BookmarkId);
  // -1 when no bookmark has that Id.
  int32_t IndexOfId(int32_t BookmarkId) const;

  // The folder "Bookmarks" in the current directory, only for a non-empty
  // list.
  void SaveTo(TPropertyStream* Stream);
  // Clear (itself undoable), then the bookmarks of the folder, each through
  // Add(nil); missing bookmark folders are skipped.
  void LoadFrom(TPropertyStream* Stream);

 private:
  // The undo methods: put a bookmark back at Index, install a whole list.
  void Insert(int32_t Index, TContainerBookmark* Bookmark);
  void SetList(std::vector<std::unique_ptr<TContainerBookmark>> List);
  void CheckIndex(int32_t Index) const;

  std::vector<std::unique_ptr<TContainerBookmark>> FBookmarks;
};

// The shortcut of each KeyIndex in the 16-bit form (key code in the low
// byte, Ctrl = 0x4000): 0 none, 1..9 Ctrl+1..Ctrl+9, 10 Ctrl+0.
inline constexpr std::array<uint16_t, 11> StandardScaleKeys = {
    0, 0x4031, 0x4032, 0x4033, 0x4034, 0x4035, 0x4036, 0x4037, 0x4038, 0x4039, 0x4030};

// "Ctrl+1" for 0x4031; empty for no shortcut.
QString ShortCutToText(uint16_t ShortCut);

class TStandardScale : public TObject {
 public:
  // Scale 1.0, no shortcut.
  TStandardScale() = default;
  TStandardScale(double AScale, int32_t AKeyIndex) : FScale(AScale), FKeyIndex(AKeyIndex) {}
  static std::unique_ptr<TStandardScale> CreateCopy(const TStandardScale& SS) {
    return std::make_unique<TStandardScale>(SS.FScale, SS.FKeyIndex);
  }
  // The twin no longer reaches the scale.
  ~TStandardScale() override;
  TStandardScale(const TStandardScale&) = delete;
  TStandardScale& operator=(const TStandardScale&) = delete;

  TStandardScale* it() { return this; }

  double Scale() const { return FScale; }
  void SetScale(double Value) { FScale = Value; }
  int32_t KeyIndex() const { return FKeyIndex; }
  void SetKeyIndex(int32_t Value) { FKeyIndex = Value; }
  // The shortcut of KeyIndex; 0 for an index outside the table.
  uint16_t Key() const;
  // The scale as a ratio, then the shortcut in parentheses when it has one.
  QString Description() const;

  ComPtr<IStandardScale> Com();
  void ComDestroyed() { FCom = nullptr; }
  void ComDestroyed(TCStandardScale* Twin);

 private:
  TCStandardScale* FCom = nullptr;
  double FScale = 1.0;
  int32_t FKeyIndex = 0;
};

}  // namespace tavex
