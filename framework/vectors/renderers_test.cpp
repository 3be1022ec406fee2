#include "framework/vectors/renderers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

#include "core/progress/progress.h"
#include "framework/coordinates/test_support_painting.h"
#include "framework/coordinates/transformator.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/vectors/vectors_test_support.h"

namespace tavex::vectortest {
namespace renderers_test {

class Renderers : public ::testing::Test {
 protected:
  void SetUp() override { StartRenderers(); }
  void TearDown() override {
    UnregisterRendererClass(&TByteRenderer::ClassInfo);
    StopRenderers();
  }
};

TEST_F(Renderers, NewBaseRendererAndListOrder) {
  TRenderers List(nullptr, 4, 3);
  TRenderer* First = List.AddDefault();
  EXPECT_EQ(First->Caption(), QStringLiteral("Простая ненастраиваемая"));
  EXPECT_TRUE(First->Visible());
  EXPECT_TRUE(First->WithLegend());
  EXPECT_EQ(First->GetImageIndex(), 4864);
  // Add puts the new renderer in front.
  TRenderer* Second = List.Add(&TByteRenderer::ClassInfo);
  EXPECT_EQ(List.Items(0), Second);
  EXPECT_EQ(First->Index(), 1);
  EXPECT_EQ(Second->Caption(), QStringLiteral("Байтовый"));
  First->SetIndex(0);
  EXPECT_EQ(List.Items(0), First);
  // A stored renderer writes its list's kind, which is not read back.
  auto S = CreatePropertyStreamInMemory(QString());
  First->SaveTo(S.get());
  EXPECT_EQ(S->ReadInteger(QStringLiteral("DefId"), -1), 4);
  std::unique_ptr<TRenderer> Out = List.Extract(Second);
  EXPECT_EQ(List.Count(), 1);
  EXPECT_EQ(Out->Owner(), nullptr);
}

TEST_F(Renderers, VisibleStateOfAList) {
  TRenderers List(nullptr, 0, 1);
  EXPECT_EQ(List.GetVisibleState(true), rcbUnchecked);  // empty
  TRenderer* A = List.AddDefault();
  TRenderer* B = List.AddDefault();
  struct TCase {
    bool A, B, ListVisible;
    TRendererCheckBoxState Expected;
  };
  const TCase Cases[] = {{true, false, true, rcbGrayed},
                         {true, true, true, rcbChecked},
                         {false, false, true, rcbUnchecked},
                         {true, true, false, rcbUnchecked}};
  for (const TCase& Case : Cases) {
    A->SetVisible(Case.A);
    B->SetVisible(Case.B);
    EXPECT_EQ(List.GetVisibleState(Case.ListVisible), Case.Expected);
  }
}

TEST_F(Renderers, StoredListSkipsUnknownClassesAndFallsBackToTheDefault) {
  auto S = CreatePropertyStreamInMemory(QString());
  S->CreateDir(QStringLiteral("R"));
  S->WriteInteger(QStringLiteral("Count"), 2, 0);
  S->CreateDir(QStringLiteral("Renderer_0"));
  S->WriteString(QStringLiteral("ClassName"), QStringLiteral("trenderer"), QString());
  S->CreateDir(QStringLiteral("Data"));
  S->WriteString(QStringLiteral("Description"), QStringLiteral("Мой"), QString());
  S->WriteBoolean(QStringLiteral("Visible"), false, true);
  S->Close();
  S->Close();
  S->CreateDir(QStringLiteral("Renderer_1"));
  S->WriteString(QStringLiteral("ClassName"), QStringLiteral("TNoSuchRenderer"), QString());
  S->Close();
  S->Close();
  S->OpenRoot();
  TRenderers List(nullptr, 0, 5);
  List.LoadFrom(S.get(), QStringLiteral("R"));
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Items(0)->Caption(), QStringLiteral("Мой"));
  EXPECT_FALSE(List.Items(0)->Visible());

  // A list stored and loaded keeps its classes and order.
  List.Add(&TByteRenderer::ClassInfo);
  RegisterRendererClass(&TByteRenderer::ClassInfo);
  auto T = CreatePropertyStreamInMemory(QString());
  List.SaveTo(T.get(), QStringLiteral("List"));
  T->OpenRoot();
  TRenderers Back(nullptr, 0, 5);
  Back.LoadFrom(T.get(), QStringLiteral("List"));
  ASSERT_EQ(Back.Count(), 2);
  EXPECT_EQ(Back.Items(0)->ClassType(), &TByteRenderer::ClassInfo);
  EXPECT_EQ(Back.Items(1)->Caption(), QStringLiteral("Мой"));

  // Nothing stored: the default renderer.
  auto E = CreatePropertyStreamInMemory(QString());
  TRenderers Fresh(nullptr, 0, 5);
  Fresh.LoadFrom(E.get(), QStringLiteral("Missing"));
  ASSERT_EQ(Fresh.Count(), 1);
  EXPECT_EQ(Fresh.Items(0)->ClassType(), &TRenderer::ClassInfo);
}

TEST_F(Renderers, StartUpPutsTheBaseClassFirst) {
  // A renderer module that registered its class before the start-up ran.
  StopRenderers();
  RegisterRendererClass(&TByteRenderer::ClassInfo);
  StartRenderers();
  ASSERT_EQ(RendererClassCount(), 2);
  EXPECT_EQ(RendererClasses(0), &TRenderer::ClassInfo);
  EXPECT_EQ(FindRendererClass(QStringLiteral("tbyterenderer")), &TByteRenderer::ClassInfo);
  TRenderers List(nullptr, 0, 5);
  EXPECT_EQ(List.AddDefault()->ClassType(), &TRenderer::ClassInfo);
}

TEST_F(Renderers, AddDefaultWithoutAnyClassIsAListError) {
  StopRenderers();
  TRenderers List(nullptr, 0, 5);
  EXPECT_THROW(List.AddDefault(), EListError);
  EXPECT_EQ(FindRendererClass(QStringLiteral("TRenderer")), nullptr);
}

TEST_F(Renderers, DataRecordsAndProgress) {
  TRenderers List(nullptr, 0, 5);
  TRenderer* Plain = List.AddDefault();
  TBoxFigure A, B, C;
  const TFigureArray Figures{&A, &B, &C};
  QBuffer Buf;
  Buf.open(QIODevice::ReadWrite);
  BeginProgress(10, QStringLiteral("x"), 10);
  Plain->SaveDataToStream(Buf, Figures);
  EXPECT_EQ(GetProgressPosition(), 3);
  EndProgress();
  EXPECT_EQ(Buf.size(), 4);  // only the version
  // A newer record is refused naming the renderer data.
  QBuffer Newer;
  Newer.open(QIODevice::ReadWrite);
  StreamWriteInteger(Newer, 2);
  Newer.seek(0);
  try {
    Plain->LoadDataFromStream(Newer, Figures);
    FAIL();
  } catch (const EVersionMismatch& E) {
    EXPECT_TRUE(QString::fromUtf8(E.what()).contains(QStringLiteral("Данные визуализатора")));
  }
  // A short record raises instead of reading beyond it.
  auto* Bytes = static_cast<TByteRenderer*>(List.Add(&TByteRenderer::ClassInfo));
  QBuffer Short;
  Short.open(QIODevice::ReadWrite);
  StreamWriteInteger(Short, 1);
  StreamWriteInteger(Short, 0);
  Short.seek(0);
  EXPECT_THROW(Bytes->LoadDataFromStream(Short, Figures), EReadError);
}

TEST_F(Renderers, BaseDrawingColours) {
  QImage Image(20, 20, QImage::Format_RGB32);
  Image.fill(Qt::white);
  QPainter P(&Image);
  TRenderers List(nullptr, 0, 3);
  TRenderer* R = List.AddDefault();
  R->SetCanvas(&P);
  R->RenderStart();
  R->SetDeviceGeometry({{1, 1}, {10, 1}, {1, 5}, {1, 15}}, {2, 2});
  R->RenderPolyline(nullptr);
  R->SetSelected(true);
  R->SetDeviceGeometry({{15, 15}}, {1});
  R->RenderPoint(nullptr);
  R->RenderFinish();
  P.end();
  EXPECT_EQ(Image.pixelColor(5, 1), QColor(Qt::blue));
  EXPECT_EQ(Image.pixelColor(1, 10), QColor(Qt::blue));
  EXPECT_EQ(Image.pixelColor(5, 5), QColor(Qt::white));  // parts are not joined
  EXPECT_NE(Image.pixelColor(15, 15), QColor(Qt::white));
  EXPECT_NE(Image.pixelColor(15, 15), QColor(Qt::red));  // selected colour
}

TEST_F(Renderers, EditorsAreFoundThroughTheClassChain) {
  TRenderers List(nullptr, 0, 3);
  TRenderer* R = List.Add(&TByteRenderer::ClassInfo);
  EXPECT_FALSE(R->EditProperties(0, nullptr));
  int Calls = 0;
  RegisterRendererEditor(&TRenderer::ClassInfo, [&Calls](TRenderer*, int32_t, ICompositionContainer*) {
    ++Calls;
    return true;
  });
  EXPECT_TRUE(R->EditProperties(0, nullptr));
  EXPECT_EQ(Calls, 1);
  UnregisterRendererEditor(&TRenderer::ClassInfo);
}

}  // namespace renderers_test
}  // namespace tavex::vectortest

namespace tavex::vectortest {
namespace renderers_test {

// A renderer with a text box: the unit square around (10, 10) scaled by 2.
class TBoxRenderer : public TRenderer {
 public:
  explicit TBoxRenderer(TRenderers* AOwner) : TRenderer(AOwner) {
    SetPossibleKinds(RendererAdjustBit(raMove) | RendererAdjustBit(raSize) | RendererAdjustBit(raRotate) |
                     RendererAdjustBit(raDx) | RendererAdjustBit(raDy));
  }
  bool GetTextVertices(TFigure*, TModelPoint (&Points)[4]) override {
    Points[0] = {8, 12};
    Points[1] = {12, 12};
    Points[2] = {12, 8};
    Points[3] = {8, 8};
    return true;
  }
  int32_t GetAdjustPointCount() override { return 9; }
  TModelPoint GetCenterPos(TFigure*, bool) override { return {10, 10}; }
  int32_t GetCenterPointNumder() override { return 8; }
};

TEST(RendererTextBox, HandlesHitTestAndRubberBand) {
  TRenderers List(nullptr, 0, 5);
  auto Owned = std::make_unique<TBoxRenderer>(&List);
  TBoxRenderer* R = Owned.get();
  List.InsertReady(0, std::move(Owned));
  // Handle 0 is V4, 1 the midpoint of V4 and V3, 8 the centre.
  EXPECT_EQ(R->GetAdjustPointPos(nullptr, 0).X, 8);
  EXPECT_EQ(R->GetAdjustPointPos(nullptr, 1).X, 10);
  EXPECT_EQ(R->GetAdjustPointPos(nullptr, 1).Y, 8);
  EXPECT_EQ(R->GetAdjustPointPos(nullptr, 9).X, 1.7e308);
  EXPECT_EQ(R->GetAdjustPointKind(nullptr, 1), RendererAdjustBit(raRotate));
  EXPECT_EQ(R->GetAdjustPointKind(nullptr, 3), RendererAdjustBit(raSize));
  // Far away: -2; inside away from handles: move (-1); on a corner: 0.
  EXPECT_EQ(R->HotAdjustPoint(nullptr, {30, 30}, 0.5), -2);
  EXPECT_EQ(R->HotAdjustPoint(nullptr, {10.5, 10.5}, 0.5), -1);
  EXPECT_EQ(R->HotAdjustPoint(nullptr, {8.1, 8.1}, 0.5), 0);
  EXPECT_EQ(R->GetDistanceToRend(nullptr, {14, 10}), 2);

  // The band inverts what is under it: drawn twice it is gone again; with
  // the centre handle it is not drawn at all.
  struct TView : TCoordinateTransformator {
    TFlatPoint ViewOrigin() const override { return {0, 20}; }
    double ViewScale() const override { return 5; }
    TRect DeviceRect() const override { return {0, 0, 100, 100}; }
  } View;
  QImage Image(100, 100, QImage::Format_RGB32);
  Image.fill(Qt::white);
  const QImage Blank = Image.copy();
  QPainter P(&Image);
  R->MovingAdjustPointBy(&P, &View, nullptr, 8, 1, 1);
  P.end();
  EXPECT_EQ(Image, Blank);
  P.begin(&Image);
  R->MovingAdjustPointBy(&P, &View, nullptr, 0, -1, -1);
  P.end();
  EXPECT_NE(Image, Blank);
  P.begin(&Image);
  R->MovingAdjustPointBy(&P, &View, nullptr, 0, -1, -1);
  P.end();
  EXPECT_EQ(Image, Blank);
}

// A multipoint's points off the device draw nothing and are not handed to
// Qt: a million points, mostly beyond the view, cost those in view. Both a
// line of points running far off one side and a cloud around the view on
// all sides, and a multipoint drawn so looks as it did point by point.
TEST_F(Renderers, AMultipointHandsQtOnlyItsPointsOnTheDevice) {
  const int W = 200, H = 150;
  std::vector<QPoint> Line, Cloud;
  for (int i = 0; i < 1000000; ++i) Line.emplace_back(-999000 + i, 70 + i % 7);
  uint32_t Seed = 7;
  for (int i = 0; i < 1000000; ++i) {
    Seed = Seed * 1103515245u + 12345u;
    const int X = int(Seed >> 8) % 20000 - 10000;
    Seed = Seed * 1103515245u + 12345u;
    Cloud.emplace_back(X, int(Seed >> 8) % 20000 - 10000);
  }
  TRenderers List(nullptr, 0, 3);
  TRenderer* R = List.AddDefault();
  for (const std::vector<QPoint>* Points : {&Line, &Cloud}) {
    int64_t InView = 0;
    for (const QPoint& P : *Points) InView += P.x() >= 0 && P.x() < W && P.y() >= 0 && P.y() < H;
    ASSERT_GT(InView, 50);
    TCountingDevice Device(W, H);
    {
      QPainter P(&Device);
      R->SetCanvas(&P);
      R->SetDeviceGeometry(*Points, {int32_t(Points->size())});
      R->RenderMultipoint(nullptr, TRect{});
    }
    // The pen's width: a point a pixel off the device may still touch it.
    EXPECT_GE(Device.Engine.Points, InView);
    EXPECT_LE(Device.Engine.Points, InView + 2 * (W + H) * 7 + 8) << "was 10^6, a call each";

    // On an image the points drawn are those Qt draws one by one, here on
    // the part of the cloud near the view and on a few points.
    std::vector<QPoint> Near;
    for (const QPoint& P : *Points)
      if (std::abs(P.x()) < 400 && std::abs(P.y()) < 400) Near.push_back(P);
    const std::vector<QPoint> Few{{0, 0}, {5, 7}, {199, 149}, {-1, 3}, {200, 150}};
    for (const std::vector<QPoint>& Shown : {Near, Few}) {
      QImage Ours(W, H, QImage::Format_RGB32), Qts(W, H, QImage::Format_RGB32);
      Ours.fill(Qt::white);
      Qts.fill(Qt::white);
      {
        QPainter P(&Ours);
        R->SetCanvas(&P);
        R->SetDeviceGeometry(Shown, {int32_t(Shown.size())});
        R->RenderMultipoint(nullptr, TRect{});
      }
      {
        QPainter P(&Qts);
        P.setPen(QPen(QColor(0, 128, 0), 1));  // the multipoint's green
        for (const QPoint& Q : Shown) P.drawPoint(Q);
      }
      EXPECT_EQ(Ours, Qts);
    }
  }
  R->SetCanvas(nullptr);
}

}  // namespace renderers_test
}  // namespace tavex::vectortest
