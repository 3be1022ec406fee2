#pragma once
// The user-interface side of a figure, kept apart from the figure: a
// TFigureGui describes the figure for the property inspector and offers
// context-menu verbs at a map position. A registry filled at start-up maps
// figure classes to GUI classes; a figure gets the GUI class registered for
// its own class or its nearest registered ancestor, TFigureGui at the latest.

#include <QString>
#include <cstdint>
#include <functional>

#include "core/geometry/records.h"
#include "core/text/text_helpers.h"
#include "framework/figures/figure.h"

namespace tavex {

class TFigureGui;
class TProperty;
class TProperties;

struct TFigureGuiClassInfo {
  const char* Name;
  const TFigureGuiClassInfo* Parent;
  size_t InstanceSize;
  TFigureGui* (*Create)(TFigure* AFigure);
};
using TFigureGuiClass = const TFigureGuiClassInfo*;

#define TAVEX_FIGURE_GUI_CLASS(Class)                    \
 public:                                                 \
  static const ::tavex::TFigureGuiClassInfo ClassInfo;   \
  ::tavex::TFigureGuiClass ClassType() const override { return &ClassInfo; }

#define TAVEX_DEFINE_FIGURE_GUI_CLASS(Class, ParentClass)                                             \
  const ::tavex::TFigureGuiClassInfo Class::ClassInfo{                                                \
      #Class, &ParentClass::ClassInfo, sizeof(Class),                                                 \
      [](::tavex::TFigure* AFigure) -> ::tavex::TFigureGui* { return new Class(AFigure); }};

class TFigureGui : public TObject {
 public:
  static const TFigureGuiClassInfo ClassInfo;
  virtual TFigureGuiClass ClassType() const { return &ClassInfo; }

  explicit TFigureGui(TFigure* AFigure) : FFigure(AFigure) {}
  TFigure* Figure() const { return FFigure; }

  // Adds the figure's rows; MultiSelection when several figures are edited together.
  virtual void GetProperties(TProperties* Properties, bool MultiSelection);
  virtual void SetProperty(TProperty* Prop, bool StateClicked);
  virtual int32_t GetVerbCount();
  // Position is the map point where the menu opened; a verb may change it.
  virtual TMenuVerb GetVerb(int32_t Index, TModelPoint& Position, TCoordinateTransformator* Transformator);
  virtual void ExecuteVerb(int32_t Index, TModelPoint& Position, TCoordinateTransformator* Transformator);

  // An update of the figure under an undo caption, for property pages.
  void BeginUpdate(const QString& UndoCaption);
  void BeginUpdate(PResStringRec UndoCaptionResource);
  void EndUpdate();
  void RollbackAfterUpdated();
  // Calls the tracking hook with Active when one is set.
  void NotifyTracking(bool Active);

 private:
  TFigure* FFigure;
};

// Set by the map window around an interactive point tracking; none by default.
std::function<void(bool Active)>& FigureGuiTrackingHook();

// Ignored when either is nil; the first registration of a class wins.
void RegisterFigureGui(TFigureClass FigureClass, TFigureGuiClass FigureGuiClass);
// The GUI class of FigureClass or of its nearest registered ancestor;
// TFigureGui for classes outside the figure tree.
TFigureGuiClass FindFigureGuiClass(TFigureClass FigureClass);

// The block of property identifiers drawn for figure property pages when the
// figure unit starts, before any later identifier.
inline constexpr int32_t FigurePropertyIdCount = 112;
int32_t FigurePropertyId(int32_t BlockIndex);

}  // namespace tavex
