#pragma once
// Compositions, view bookmarks and standard scales as scripts and the host
// see them: IComposition, IContainerBookmark and IStandardScale with the
// twins TCComposition, TCContainerBookmark and TCStandardScale. A twin is
// made by its object's Com on first use and only refers to it; whichever of
// the two goes first unlinks the other, and a twin that lost its object
// answers neutral values and changes nothing.

#include <QString>
#include <cstdint>

#include "core/comobjects/com_auto_object.h"
#include "framework/coordinates/geometry_values.h"
#include "framework/scripting/depository.h"
#include "platform/automation/dispatch.h"

namespace tavex {

class TComposition;
class TContainerBookmark;
class TStandardScale;
class ICompositionContainer;

#define TAVEX_ICONTAINERBOOKMARK_MEMBERS(M)                          \
  M(GET, 0, 1, QString, Description, ())                             \
  M(PUT, 1, 1, void, Description, (const QString& Value))            \
  M(GET, 2, 2, ComPtr<IModelPoint>, ViewCenter, ())                  \
  M(PUT, 3, 2, void, ViewCenter, (IModelPoint * Value))              \
  M(PUT, 4, 3, void, ViewCenterRef, (IModelPoint * Value))           \
  M(GET, 5, 4, double, ViewScale, ())                                \
  M(PUT, 6, 4, void, ViewScale, (double Value))                      \
  M(GET, 7, 5, double, ScaleXY, ())                                  \
  M(PUT, 8, 5, void, ScaleXY, (double Value))                        \
  M(GET, 9, 6, int32_t, Id, ())

class IContainerBookmark : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040024-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IContainerBookmark, TAVEX_ICONTAINERBOOKMARK_MEMBERS)
};

#define TAVEX_ISTANDARDSCALE_MEMBERS(M)             \
  M(GET, 0, 1, double, Scale, ())                   \
  M(PUT, 1, 1, void, Scale, (double Value))         \
  M(GET, 2, 2, int32_t, KeyIndex, ())               \
  M(PUT, 3, 2, void, KeyIndex, (int32_t Value))     \
  M(GET, 4, 3, int32_t, Key, ())                    \
  M(GET, 5, 4, QString, Description, ())

class IStandardScale : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{60040026-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IStandardScale, TAVEX_ISTANDARDSCALE_MEMBERS)
};

// Units and axes cross as their ordinals; a window as its automation
// object. The three print forms: the whole content on one page, a flat
// rectangle on one page, a rectangle at a fixed scale over several pages.
#define TAVEX_ICOMPOSITION_MEMBERS(M)                                                                  \
  M(GET, 0, 1, QString, Caption, ())                                                                   \
  M(PUT, 1, 1, void, Caption, (const QString& Value))                                                  \
  M(GET, 2, 2, QString, DisplayCaption, ())                                                            \
  M(GET, 3, 3, QString, Author, ())                                                                    \
  M(PUT, 4, 3, void, Author, (const QString& Value))                                                   \
  M(GET, 5, 4, QString, Company, ())                                                                   \
  M(PUT, 6, 4, void, Company, (const QString& Value))                                                  \
  M(GET, 7, 5, QString, Description, ())                                                               \
  M(PUT, 8, 5, void, Description, (const QString& Value))                                              \
  M(GET, 9, 6, QString, FileName, ())                                                                  \
  M(GET, 10, 7, QString, RootPath, ())                                                                 \
  M(GET, 11, 8, bool, Modified, ())                                                                    \
  M(PUT, 12, 8, void, Modified, (bool Value))                                                          \
  M(METHOD, 13, 9, void, InvalidateContainers, ())                                                     \
  M(METHOD, 14, 10, void, RefreshContainers, ())                                                       \
  M(GET, 15, 11, int32_t, ContainerCount, ())                                                          \
  M(GET, 16, 12, ComPtr<IDispatch>, Containers, (int32_t Index))                                       \
  M(GET, 17, 13, int32_t, DistanceUnit, ())                                                            \
  M(PUT, 18, 13, void, DistanceUnit, (int32_t Value))                                                  \
  M(GET, 19, 14, int32_t, SourceUnit, ())                                                              \
  M(PUT, 20, 14, void, SourceUnit, (int32_t Value))                                                    \
  M(GET, 21, 15, int32_t, SystemAxes, ())                                                              \
  M(PUT, 22, 15, void, SystemAxes, (int32_t Value))                                                    \
  M(GET, 23, 16, double, SystemAxesRotation, ())                                                       \
  M(PUT, 24, 16, void, SystemAxesRotation, (double Value))                                             \
  M(GET, 25, 17, ComPtr<IDispatch>, Container, ())                                                     \
  M(GET, 26, 18, double, MinScale, ())                                                                 \
  M(PUT, 27, 18, void, MinScale, (double Value))                                                       \
  M(GET, 28, 19, double, MaxScale, ())                                                                 \
  M(PUT, 29, 19, void, MaxScale, (double Value))                                                       \
  M(GET, 30, 20, bool, ShowScrollBars, ())                                                             \
  M(PUT, 31, 20, void, ShowScrollBars, (bool Value))                                                   \
  M(METHOD, 32, 21, ComPtr<IContainerBookmark>, AddBookmark, (IDispatch * Container))                  \
  M(METHOD, 33, 22, void, DeleteBookmark, (int32_t Index))                                             \
  M(METHOD, 34, 23, void, GoBookmark, (IDispatch * Container, int32_t Index))                          \
  M(METHOD, 35, 24, void, ClearBookmarks, ())                                                          \
  M(GET, 36, 25, int32_t, BookmarkCount, ())                                                           \
  M(GET, 37, 26, ComPtr<IContainerBookmark>, Bookmarks, (int32_t Index))                               \
  M(GET, 38, 27, ComPtr<IDepository>, Depository, ())                                                  \
  M(GET, 39, 28, int32_t, StandardScaleCount, ())                                                      \
  M(GET, 40, 29, ComPtr<IStandardScale>, StandardScales, (int32_t Index))                              \
  M(METHOD, 41, 30, ComPtr<IStandardScale>, AddStandardScale, ())                                      \
  M(METHOD, 42, 31, void, DeleteStandardScale, (int32_t Index))                                        \
  M(GET, 43, 32, int32_t, BackColor, ())                                                               \
  M(PUT, 44, 32, void, BackColor, (int32_t Value))                                                     \
  M(GET, 45, 33, int32_t, SquareUnit, ())                                                              \
  M(PUT, 46, 33, void, SquareUnit, (int32_t Value))                                                    \
  M(METHOD, 47, 34, void, Print, (const QString& Title))                                               \
  M(METHOD, 48, 35, void, PrintRect, (const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax)) \
  M(METHOD, 49, 36, void, PrintScaled,                                                                 \
    (const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax, double ViewScale))

class IComposition : public virtual IDispatch {
 public:
  static constexpr TGUID IID = "{6004002E-170B-11D7-A13A-0050BF5A903A}"_guid;
  TAVEX_DISPATCH_MEMBERS(IComposition, TAVEX_ICOMPOSITION_MEMBERS)
};

// The twin of a composition; the layered composition's twin derives from it.
class TCComposition : public TDocObject, public virtual IComposition {
 public:
  explicit TCComposition(TComposition* AComposition);
  // Unlinks the composition, which makes a new twin when asked again.
  ~TCComposition() override;

  // Nil once the composition is gone.
  TComposition* Composition() const { return FComposition; }
  // The composition is going.
  void CompositionDestroyed() { FComposition = nullptr; }

  QString Caption() override;
  void SetCaption(const QString& Value) override;
  QString DisplayCaption() override;
  QString Author() override;
  void SetAuthor(const QString& Value) override;
  QString Company() override;
  void SetCompany(const QString& Value) override;
  QString Description() override;
  void SetDescription(const QString& Value) override;
  QString FileName() override;
  QString RootPath() override;
  bool Modified() override;
  void SetModified(bool Value) override;
  void InvalidateContainers() override;
  void RefreshContainers() override;
  int32_t ContainerCount() override;
  // The window's own automation object; a bad index fails.
  ComPtr<IDispatch> Containers(int32_t Index) override;
  int32_t DistanceUnit() override;
  void SetDistanceUnit(int32_t Value) override;
  int32_t SourceUnit() override;
  void SetSourceUnit(int32_t Value) override;
  int32_t SystemAxes() override;
  void SetSystemAxes(int32_t Value) override;
  double SystemAxesRotation() override;
  void SetSystemAxesRotation(double Value) override;
  // The first window's automation object; fails when no window shows the
  // composition.
  ComPtr<IDispatch> Container() override;
  // Stored directly: no change is signalled.
  double MinScale() override;
  void SetMinScale(double Value) override;
  double MaxScale() override;
  void SetMaxScale(double Value) override;
  bool ShowScrollBars() override;
  void SetShowScrollBars(bool Value) override;
  // Nil (and nothing added) unless Container is a map window's automation object.
  ComPtr<IContainerBookmark> AddBookmark(IDispatch* Container) override;
  void DeleteBookmark(int32_t Index) override;
  // Nothing unless Container is a map window's automation object.
  void GoBookmark(IDispatch* Container, int32_t Index) override;
  void ClearBookmarks() override;
  int32_t BookmarkCount() override;
  ComPtr<IContainerBookmark> Bookmarks(int32_t Index) override;
  ComPtr<IDepository> Depository() override;
  int32_t StandardScaleCount() override;
  ComPtr<IStandardScale> StandardScales(int32_t Index) override;
  // A new entry of scale 1 without a shortcut; no change signalled.
  ComPtr<IStandardScale> AddStandardScale() override;
  void DeleteStandardScale(int32_t Index) override;
  int32_t BackColor() override;
  // Also gives the colour to every window that still differs, and redraws it.
  void SetBackColor(int32_t Value) override;
  int32_t SquareUnit() override;
  void SetSquareUnit(int32_t Value) override;
  void Print(const QString& Title) override;
  void PrintRect(const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax) override;
  void PrintScaled(const QString& Title, double Xmin, double Xmax, double Ymin, double Ymax,
                   double ViewScale) override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TComposition* FComposition;
};

// The map window behind an automation object: nil unless the object is a
// map window's twin whose window still lives.
ICompositionContainer* CompositionContainerOfIntf(IUnknown* Intf);

class TCContainerBookmark : public TComAutoObject, public virtual IContainerBookmark {
 public:
  explicit TCContainerBookmark(TContainerBookmark* ABookmark) : FBookmark(ABookmark) {}
  ~TCContainerBookmark() override;

  TContainerBookmark* Bookmark() const { return FBookmark; }
  // The bookmark is going.
  void BookmarkDestroyed() { FBookmark = nullptr; }

  QString Description() override;
  void SetDescription(const QString& Value) override;
  // A new point object holding a copy of the centre.
  ComPtr<IModelPoint> ViewCenter() override;
  // A nil point fails with "COM-объект недоступен".
  void SetViewCenter(IModelPoint* Value) override;
  void SetViewCenterRef(IModelPoint* Value) override;
  double ViewScale() override;
  void SetViewScale(double Value) override;
  double ScaleXY() override;
  void SetScaleXY(double Value) override;
  int32_t Id() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TContainerBookmark* FBookmark;
};

class TCStandardScale : public TComAutoObject, public virtual IStandardScale {
 public:
  explicit TCStandardScale(TStandardScale* AStandardScale) : FStandardScale(AStandardScale) {}
  ~TCStandardScale() override;

  TStandardScale* StandardScale() const { return FStandardScale; }
  // The standard scale is going.
  void StandardScaleDestroyed() { FStandardScale = nullptr; }

  double Scale() override;
  void SetScale(double Value) override;
  int32_t KeyIndex() override;
  void SetKeyIndex(int32_t Value) override;
  int32_t Key() override;
  QString Description() override;

  const TDispatchTable& DispatchTable() const override;

 protected:
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TStandardScale* FStandardScale;
};

}  // namespace tavex
