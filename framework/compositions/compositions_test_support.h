#pragma once
// Shared test fixtures of the composition area: a small concrete layer that
// draws its extent as a filled rectangle and stores it, a map window that
// records what the compositions ask of it, and a layered composition with a
// folder and three layers.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <vector>

#include "framework/compositions/composition.h"
#include "framework/compositions/composition_layer.h"
#include "framework/compositions/composition_page.h"
#include "framework/compositions/folder_layers.h"
#include "framework/compositions/layer_registry.h"
#include "framework/compositions/layered_composition.h"
#include "framework/coordinates/transformator.h"
#include "framework/streams/property_stream.h"

namespace tavex::testing {

// A leaf layer whose content is one rectangle in model coordinates, filled
// with Color; both are stored. Counts what the composition asks of it.
class TTestLayer : public TCompositionLayer {
 public:
  static const TCompositionLayerClassDesc& StaticClass() {
    static const TCompositionLayerClassDesc Desc = MakeLayerClassDesc<TTestLayer>(
        "TTestLayer", &TCompositionLayer::StaticClass(), "{6C1D2E8A-4B7F-4E21-9C3D-5A0B7E9F1D24}"_guid);
    return Desc;
  }
  TCompositionLayerClass ClassType() const override { return &StaticClass(); }

  TTestLayer(TCompositionPage* APage, TFolderLayer* AParent) : TCompositionLayer(APage, AParent) {}

  TModelRect Extent = EmptyModelRect;
  QColor Color = Qt::red;
  // Whether the layer takes a projection (folders do; plain layers do not).
  bool Projectable = false;
  int SaveCount = 0;
  int ClientDataChangedCount = 0;
  int DrawCount = 0;
  // The flag values the layer was last drawn with.
  bool LastSelectedOnly = false;
  bool LastPaintDeselected = false;

  TModelRect GetFullModelExtent() override { return Extent; }
  bool SupportProjection() override { return Projectable; }
  void Save() override { ++SaveCount; }
  void ClientDataChanged() override {
    ++ClientDataChangedCount;
    TCompositionLayer::ClientDataChanged();
  }
  void UpdateContentFigures(QPainter* Canvas, TCompositionCache*, TCoordinateTransformator* Transformator,
                            uint32_t, bool SelectedOnly, bool PaintDeselected, int32_t&, int32_t&, int32_t&,
                            bool& UpdateFinished) override {
    ++DrawCount;
    LastSelectedOnly = SelectedOnly;
    LastPaintDeselected = PaintDeselected;
    if (Canvas && Transformator && Extent.Xmin <= Extent.Xmax && Extent.Ymin <= Extent.Ymax) {
      const TRect R = Transformator->SimpleRectModelToDevice(Extent);
      Canvas->fillRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)), Color);
    }
    UpdateFinished = true;
  }
  void SaveTo(TPropertyStream* Stream) override {
    TCompositionLayer::SaveTo(Stream);
    Stream->WriteModelRect(QStringLiteral("TestExtent"), Extent);
    Stream->WriteInteger(QStringLiteral("TestColor"), int32_t(Color.rgb() & 0xFFFFFF), 0xFF0000);
  }
  void LoadFrom(TPropertyStream* Stream, TCompositionErrorMode& ErrorMode) override {
    TCompositionLayer::LoadFrom(Stream, ErrorMode);
    Extent = Stream->ReadModelRect(QStringLiteral("TestExtent"));
    Color = QColor::fromRgb(QRgb(Stream->ReadInteger(QStringLiteral("TestColor"), 0xFF0000)));
  }

  // The layer takes over one use of Client and closes it when it goes.
  void SetClient(TDataClient* Client) { FClient = Client; }
};

// Registers TTestLayer in the layer class registry once, so stored trees
// holding it load back.
inline void RegisterTestLayerClass() {
  static const bool Registered = [] {
    RegisterLayerClass(&TTestLayer::StaticClass(), QString(), QString(), 0);
    return true;
  }();
  (void)Registered;
}

// A test layer appended to Parent.
inline TTestLayer* AddTestLayer(TFolderLayer* Parent, const QString& Caption,
                                const TModelRect& Extent = EmptyModelRect) {
  TTestLayer* Layer = NewLayer<TTestLayer>(Parent->Page(), Parent);
  Layer->SetCaption(Caption);
  Layer->Extent = Extent;
  return Layer;
}

inline TFolderLayer* AddTestFolder(TFolderLayer* Parent, const QString& Caption) {
  TFolderLayer* Folder = NewLayer<TFolderLayer>(Parent->Page(), Parent);
  Folder->SetCaption(Caption);
  return Folder;
}

// A map window that records what compositions, pages and layers ask of it.
// Attach binds it to a composition until Detach or its destruction.
class TTestContainer : public ICompositionContainer {
 public:
  TTestContainer() = default;
  explicit TTestContainer(bool ALayered) : Layered(ALayered) {}
  ~TTestContainer() override { Detach(); }
  TTestContainer(const TTestContainer&) = delete;
  TTestContainer& operator=(const TTestContainer&) = delete;

  void Attach(TComposition* AComposition) {
    Detach();
    FComposition = AComposition;
    if (FComposition) FComposition->AddContainer(this);
  }
  void Detach() {
    if (FComposition) FComposition->RemoveContainer(this);
    FComposition = nullptr;
  }

  // --- What the window answers
  bool Layered = false;
  TCompositionLayer* Current = nullptr;
  TColor WindowColor = 0xFFFFFF;
  TFlatRect VisibleExtent = EmptyFlatRect;
  double Scale = 1;
  double RatioXY = 1;

  // --- What it was asked
  int RefreshCount = 0;
  int InvalidateCount = 0;
  int BlockExtentCount = 0;
  int BeforeLayerDrawCount = 0;
  int AfterLayerDrawCount = 0;
  struct TLegendCall {
    TRefreshLegendsMode Mode;
    TObject* Param;
    int32_t RendererTagEx;
  };
  std::vector<TLegendCall> LegendCalls;

  TColor Color() const override { return WindowColor; }
  void SetColor(TColor Value) override { WindowColor = Value; }
  void UpdateBlockExtent() override { ++BlockExtentCount; }
  void RefreshContent(bool, bool) override { ++RefreshCount; }
  void Invalidate() override { ++InvalidateCount; }
  TFlatPoint VisibleFlatCenter() const override {
    return {(VisibleExtent.Xmin + VisibleExtent.Xmax) / 2, (VisibleExtent.Ymin + VisibleExtent.Ymax) / 2};
  }
  TFlatRect VisibleFlatExtent() const override { return VisibleExtent; }
  double ViewScale() const override { return Scale; }
  double ScaleXY() const override { return RatioXY; }
  void ZoomToPoint(double AScale, double AScaleXY, TFlatPoint&, TAnimationSpeed) override {
    Scale = AScale;
    RatioXY = AScaleXY;
  }
  bool IsLayeredContainer() const override { return Layered; }
  TCompositionLayer* CurrentLayer() const override { return Current; }
  void SetCurrentLayer(TCompositionLayer* Value) override { Current = Value; }
  void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param, int32_t RendererTagEx) override {
    LegendCalls.push_back({RefreshMode, Param, RendererTagEx});
  }
  void BeforeLayerDraw(TCompositionLayer*, QPainter*, TCoordinateTransformator*) override { ++BeforeLayerDrawCount; }
  void AfterLayerDraw(TCompositionLayer*, QPainter*, TCoordinateTransformator*) override { ++AfterLayerDrawCount; }

 private:
  TComposition* FComposition = nullptr;
};

// A layered composition with its own journal whose page holds folder F
// (with layers a and b) and then layer c, each layer a 10 x 10 square of its
// own colour: a at (0, 0), b at (20, 0), c at (0, 20). The journal starts
// empty.
struct TSampleComposition {
  std::unique_ptr<TLayeredComposition> Composition;
  TCompositionPage* Page = nullptr;
  TFolderLayer* Root = nullptr;
  TFolderLayer* F = nullptr;
  TTestLayer* A = nullptr;
  TTestLayer* B = nullptr;
  TTestLayer* C = nullptr;
};

// Composition may be a descendant made by the caller; nil makes a plain
// TLayeredComposition.
inline TSampleComposition MakeSampleComposition(std::unique_ptr<TLayeredComposition> Composition = nullptr) {
  TSampleComposition S;
  S.Composition = Composition ? std::move(Composition) : std::make_unique<TLayeredComposition>();
  S.Page = S.Composition->ActivePage();
  S.Root = S.Page->Layers();
  S.F = AddTestFolder(S.Root, QStringLiteral("F"));
  S.A = AddTestLayer(S.F, QStringLiteral("a"), DoubleRect(0, 0, 10, 10));
  S.A->Color = Qt::red;
  S.B = AddTestLayer(S.F, QStringLiteral("b"), DoubleRect(20, 0, 30, 10));
  S.B->Color = Qt::green;
  S.C = AddTestLayer(S.Root, QStringLiteral("c"), DoubleRect(0, 20, 10, 30));
  S.C->Color = Qt::blue;
  S.Composition->SetOwnUndoManager(true);
  return S;
}

}  // namespace tavex::testing
