// What the vector editing window shows besides the content: figures and
// adjust points flashed to show the user where they are, the handles of the
// edited figures and the highlight of the figure under the popup menu.
// Flashes draw inverted on the screen (the window's screen inversions), so
// drawing the same again restores the picture.

#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <memory>
#include <unordered_map>

#include "controls/kit/kit.h"
#include "core/colours/colours.h"
#include "core/geometry/rects.h"
#include "core/images/tavex_images.h"
#include "framework/compositions/composition_page.h"
#include "framework/coordinates/transformator.h"
#include "framework/figures/adjust_points_draw.h"
#include "framework/figures/figure.h"
#include "framework/vectorwindow/vector_container.h"

namespace tavex {

namespace vector_container_display_impl {

// Waits with the application running (paints and timers go on) but holds
// the user's input back until after: an adjust-point flash is short and
// always runs to its end. A kit timer, so tests drive it on the manual clock.
void SleepPastInput(uint32_t Milliseconds) {
  QEventLoop Loop;
  TKitTimer Timer;
  Timer.OnTimer = [&Timer, &Loop] {
    Timer.SetEnabled(false);
    Loop.quit();
  };
  Timer.SetInterval(int32_t(Milliseconds));
  Timer.SetEnabled(true);
  Loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// The mark of the menu that shows a figure's verbs, beside the figure.
constexpr int kPopupFigureImage = 1316;

}  // namespace vector_container_display_impl

namespace display_impl = vector_container_display_impl;

// --- Views

void TVectorContainer::CheckInView(TVectorLayer* Layer, const TFigureArray& Figures, TAnimationSpeed Animate) {
  if (!Layer) return;
  TLayerFigures Pairs;
  Pairs.reserve(Figures.size());
  for (TFigure* F : Figures) Pairs.emplace_back(Layer, F);
  CheckFiguresInView(Pairs, Animate);
}

void TVectorContainer::CheckFiguresInView(const TLayerFigures& LayersAndFigures, TAnimationSpeed Animate) {
  TFlatRect R = EmptyFlatRect;
  for (const auto& [Layer, F] : LayersAndFigures) {
    if (!F) continue;
    const TModelRect B = F->GetBounds();
    // Each figure through its own layer's steps: layers may be shifted or
    // turned against the map.
    TCoordinateTransformator* T = CurrentTransformator(Layer);
    if (IsEmptyModelRect(B) || !T) continue;
    R = UnionFlatRects(R, T->SimpleRectModelToFlat(B));
  }
  if (!IsEmptyModelRect(R)) CheckBoundsInView(R, Animate);
}

// --- Flashing figures

void TVectorContainer::DrawLayerSelection(QPainter* Canvas, TVectorLayer* Layer) {
  TCoordinateTransformator* T = CurrentTransformator(Layer);
  if (!T) return;
  TLayeredComposition* C = LayeredComposition();
  bool Handled = false;
  if (C) C->DoBeforeLayerDraw(Layer, Canvas, T, Handled);
  try {
    Layer->DrawContent(Canvas, DrawCache(), T, true, false);
  } catch (...) {
    if (C) C->DoAfterLayerDraw(Layer, Canvas, T, Handled);
    throw;
  }
  if (C) C->DoAfterLayerDraw(Layer, Canvas, T, Handled);
}

void TVectorContainer::FlashFiguresCustom(const std::vector<TVectorLayer*>& Layers,
                                          const std::vector<TFigureArray>& Figures, bool CheckInView,
                                          int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback) {
  const size_t N = std::min(Layers.size(), Figures.size());
  if (CheckInView) {
    TLayerFigures All;
    for (size_t i = 0; i < N; ++i)
      for (TFigure* F : Figures[i]) All.emplace_back(Layers[i], F);
    CheckFiguresInView(All, asNormal);
  }
  QPointer<TVectorContainer> Self(this);
  UpdateContentAll();
  if (!Self) return;
  Update();

  // The figures to flash become their layers' selection for the drawing;
  // the selections come back whatever happens (the layers outlive a window
  // closed meanwhile).
  struct TSavedSelections {
    std::vector<std::pair<TVectorLayer*, TFigureArray>> Items;
    ~TSavedSelections() {
      for (auto& [Layer, Selection] : Items) try {
          Layer->SelectFigures(Selection, nullptr);
        } catch (const std::exception&) {
        }
    }
  } Saved;
  for (size_t i = 0; i < N; ++i) {
    if (!Layers[i]) continue;
    TFigureArray Selection;
    Layers[i]->GetSelectedFigures(Selection);
    Saved.Items.emplace_back(Layers[i], std::move(Selection));
    Layers[i]->SelectFigures(Figures[i], nullptr);
  }

  const QColor FlashColour = ToQColor(container_settings::kFlashColor);
  auto Image = std::make_shared<QImage>(size(), QImage::Format_RGB32);
  Image->fill(FlashColour);
  {
    QPainter Canvas(Image.get());
    for (size_t i = 0; i < N; ++i) {
      if (!Layers[i]) continue;
      // A layer that cannot draw leaves its figures out of the flash.
      try {
        DrawLayerSelection(&Canvas, Layers[i]);
      } catch (const std::exception&) {
      }
    }
    if (FlashCallback) {
      Canvas.setBrush(Qt::black);
      Canvas.setPen(QPen(Qt::black, 1));
      FlashCallback(CurrentTransformator(nullptr), &Canvas);
    }
  }
  // The background becomes zero, which the screen's exclusive or leaves as
  // it is; only what was drawn is inverted.
  const QRgb Mask = FlashColour.rgb() & 0x00FFFFFF;
  for (int y = 0; y < Image->height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Image->scanLine(y));
    for (int x = 0; x < Image->width(); ++x) Line[x] ^= Mask;
  }
  auto Drawing = [Image](QPainter* Canvas) {
    Canvas->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Canvas->drawImage(0, 0, *Image);
  };
  const uint64_t Id = NewScreenInversionId();
  for (int32_t n = 0; n < FlashNumber; ++n) {
    ToggleScreenInversion(Id, Drawing);
    const bool Waited = SleepWhileFlash(100);
    if (!Self) return;
    ToggleScreenInversion(Id, Drawing);
    if (!Waited || (n + 1 < FlashNumber && !SleepWhileFlash(200)) || !Self) break;
  }
}

void TVectorContainer::FlashFigures(TVectorLayer* Layer, const TFigureArray& Figures, bool CheckInView,
                                    int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback) {
  if (!Layer || Figures.empty()) return;
  FlashFiguresCustom({Layer}, {Figures}, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashFigure(TVectorLayer* Layer, TFigure* Figure, bool CheckInView, int32_t FlashNumber,
                                   const TFiguresFlashCallback& FlashCallback) {
  if (!Figure) return;
  FlashFigures(Layer, TFigureArray{Figure}, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashLayerSelected(TVectorLayer* Layer, bool CheckInView, int32_t FlashNumber,
                                          const TFiguresFlashCallback& FlashCallback) {
  if (!Layer) return;
  TFigureArray Selected;
  Layer->GetSelectedFigures(Selected);
  FlashFigures(Layer, Selected, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashSelected(bool CheckInView, int32_t FlashNumber, const TFiguresFlashCallback& FlashCallback) {
  TLayeredComposition* C = LayeredComposition();
  TCompositionPage* Page = C ? C->ActivePage() : nullptr;
  if (!Page) return;
  std::vector<TCompositionLayer*> Drawn;
  Page->GetLayersForDrawing(Drawn, nullptr, false);
  std::vector<TVectorLayer*> Layers;
  std::vector<TFigureArray> Figures;
  for (TCompositionLayer* Layer : Drawn) {
    auto* V = dynamic_cast<TVectorLayer*>(Layer);
    if (!V) continue;
    TFigureArray Selected;
    V->GetSelectedFigures(Selected);
    if (Selected.empty()) continue;
    Layers.push_back(V);
    Figures.push_back(std::move(Selected));
  }
  if (!Layers.empty()) FlashFiguresCustom(Layers, Figures, CheckInView, FlashNumber, FlashCallback);
}

void TVectorContainer::FlashLayersFigures(const std::vector<TVectorLayer*>& Layers, const TFigureArray& Figures,
                                          bool CheckInView, int32_t FlashNumber,
                                          const TFiguresFlashCallback& FlashCallback) {
  if (Layers.empty() || Layers.size() != Figures.size()) return;
  std::vector<TVectorLayer*> Grouped;
  std::vector<TFigureArray> Lists;
  std::unordered_map<TVectorLayer*, size_t> Index;
  for (size_t i = 0; i < Layers.size(); ++i) {
    const auto [It, Added] = Index.try_emplace(Layers[i], Grouped.size());
    if (Added) {
      Grouped.push_back(Layers[i]);
      Lists.emplace_back();
    }
    Lists[It->second].push_back(Figures[i]);
  }
  FlashFiguresCustom(Grouped, Lists, CheckInView, FlashNumber, FlashCallback);
}

// --- Flashing adjust points

void TVectorContainer::FlashAdjustPoints(TFigure* Figure, const std::vector<int32_t>& Points, bool ShowHidden) {
  FlashAdjustPointsLayer(EditedLayer(), Figure, Points, ShowHidden);
}

void TVectorContainer::FlashAdjustPointsLayer(TVectorLayer* Layer, TFigure* Figure, const std::vector<int32_t>& Points,
                                              bool ShowHidden) {
  if (!Layer || !Figure || Points.empty()) return;
  TAdjustPointDynArray All;
  Layer->GetAdjustPoints(Figure, All, CurrentTransformator(nullptr));
  // Model to flat through the layer's steps first: the window's
  // transformator may be the same object, pointed at another layer.
  struct TMark {
    TFlatPoint Flat;
    TPoint At;
    TAdjustPointType Type;
  };
  std::vector<TMark> Marks;
  TCoordinateTransformator* T = CurrentTransformator(Layer);
  if (!T) return;
  for (const int32_t Index : Points) {
    // An index the figure does not have is passed over.
    if (Index < 0 || size_t(Index) >= All.size()) continue;
    const TAdjustPoint& A = All[size_t(Index)];
    if (A.PointType == atHidden && !ShowHidden) continue;
    const TModelPoint Position = A.Position;  // a packed record: no reference into it
    Marks.push_back(TMark{T->PointModelToFlat(Position), TPoint{0, 0}, A.PointType});
  }
  TCoordinateTransformator* View = CurrentTransformator(nullptr);
  if (Marks.empty() || !View) return;
  for (TMark& M : Marks) M.At = View->PointFlatToDevice(M.Flat);

  auto Drawing = [Marks](QPainter* Canvas) {
    Canvas->setRenderHint(QPainter::Antialiasing, false);
    Canvas->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    for (const TMark& M : Marks) {
      const int32_t X = M.At.X, Y = M.At.Y;
      // A square of 7 by 7 pixels: the black border, the type's colour inside.
      Canvas->setPen(Qt::NoPen);
      Canvas->setBrush(AdjustPointColor(M.Type));
      Canvas->drawRect(QRect(X - 2, Y - 2, 5, 5));
      Canvas->setPen(QPen(Qt::black, 1));
      Canvas->setBrush(Qt::NoBrush);
      Canvas->drawRect(QRect(X - 3, Y - 3, 6, 6));
      if (M.Type == atNew) {
        Canvas->drawLine(X, Y - 1, X, Y + 1);
        Canvas->drawLine(X - 1, Y, X + 1, Y);
      }
    }
  };
  QPointer<TVectorContainer> Self(this);
  const uint64_t Id = NewScreenInversionId();
  for (int32_t Pass = 0; Pass < 4; ++Pass) {
    ToggleScreenInversion(Id, Drawing);
    if (Pass == 3) break;
    display_impl::SleepPastInput(container_settings::kFlashPauses[Pass]);
    if (!Self) return;
  }
}

// --- Handles and highlights

void TVectorContainer::DrawAdjustPoints(QPainter* Canvas, bool DrawBounds) {
  if (!Canvas) return;
  if (DrawBounds) {
    if (!IsEmptyModelRect(FLastBlockExtent)) DrawSelectionFrame(Canvas, true, &FLastBlockExtent, nullptr, nullptr);
    return;
  }
  TVectorLayer* L = EditedLayer();
  TFigure* F = EditedFigure();
  if (!L || !F) return;
  TAdjustPointDynArray Points;
  L->GetAdjustPoints(F, Points, CurrentTransformator(L));
  DrawSelectionFrame(Canvas, false, nullptr, nullptr, &Points);
}

void TVectorContainer::DrawSelectedAdjustPoints(QPainter* Canvas, bool OnlySelected, bool DrawBounds) {
  TVectorLayer* L = EditedLayer();
  TFigure* F = EditedFigure();
  if (!Canvas || !L || !F) return;
  TAdjustPointDynArray Points;
  L->GetAdjustPoints(F, Points, CurrentTransformator(nullptr));
  std::vector<bool> Marked(Points.size());
  size_t MarkedCount = 0;
  for (const int32_t i : FEditedPoints)
    if (i >= 0 && size_t(i) < Marked.size() && !Marked[size_t(i)]) {
      Marked[size_t(i)] = true;
      ++MarkedCount;
    }
  // The handles not to draw go as hidden ones, which the drawing skips.
  for (size_t i = 0; i < Points.size(); ++i)
    if (!Points[i].Selectable || (OnlySelected && !Marked[i])) Points[i].PointType = atHidden;
  DrawSelectionFrame(Canvas, false, nullptr, &Marked, &Points);
  if (DrawBounds && MarkedCount > 1 && !IsEmptyModelRect(FLastBlockExtent))
    DrawSelectionFrame(Canvas, true, &FLastBlockExtent, nullptr, nullptr);
}

void TVectorContainer::DrawCurrentFigure(int32_t AX, int32_t AY, TVectorLayer* Layer, TFigure* Figure) {
  if (!Layer || !Figure) return;
  // A figure of the edited block is shown by the block's frame.
  if (FEditedFigures.size() >= 2 && std::find(FEditedFigures.begin(), FEditedFigures.end(), Figure) != FEditedFigures.end())
    return;
  QImage* Image = Memory();
  if (!Image || Image->isNull()) return;
  QPainter Canvas(Image);
  {
    // The figure alone is the layer's selection, drawn in its own colour;
    // the selection and the colour come back also when drawing fails.
    struct TRestore {
      TVectorLayer* Layer;
      TFigureArray Selection;
      TColor Colour;
      ~TRestore() {
        SelectedFiguresColor() = Colour;
        try {
          Layer->SelectFigures(Selection, nullptr);
        } catch (const std::exception&) {
        }
      }
    } Restore{Layer, {}, SelectedFiguresColor()};
    Layer->GetSelectedFigures(Restore.Selection);
    SelectedFiguresColor() = 0x00FF00FF;
    try {
      Layer->SelectFigures(TFigureArray{Figure}, nullptr);
    } catch (const std::exception&) {
      Layer->SelectFigures(TFigureArray{}, nullptr);
    }
    DrawLayerSelection(&Canvas, Layer);
  }
  GetTavexSmallImages().Draw(Canvas, AX - 8, AY - 8, display_impl::kPopupFigureImage);
}

}  // namespace tavex
