/*
 * Checks the window's transformators, drawing surfaces, event handlers, hatch alignment and unit
 * shutdown against real windows and images. Drawing tests paint through a surface, call
 * ReleaseSurfaces to end the painters and then read pixels back; the overlay and screen test draws
 * inside paint events and grabs the window. The lifetime tests free a window or a handler early
 * and check what the survivor does. The unit test changes the shared log settings and unit state,
 * and puts the unit back into its started state at the end.
 */
#include "framework/mapwindow/container_surfaces.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/log/log.h"
#include "framework/compositions/composition.h"
#include "framework/compositions/composition_lists.h"
#include "framework/compositions/compositions_test_support.h"
#include "framework/mapwindow/container.h"
#include "framework/mapwindow/refresher.h"
#include "framework/mapwindow/timing.h"
#include "framework/coordinates/affines.h"

namespace tavex {
namespace container_surfaces_test {

// Masks off the alpha byte, leaving 0xRRGGBB. The surfaces take colours in the opposite byte
// order, so a brush of 0x0000FF is red and reads back as 0xFF0000.
QRgb Pixel(const QImage* Image, int X, int Y) { return Image->pixel(X, Y) & 0xFFFFFF; }

// A window whose content image can be swapped for another one, as a
// resize does.
class TSwapContentWindow : public TCustomContainer {
 public:
  // Until the first swap the window's normal content image is used.
  QImage* GetContent() override { return FOther ? FOther.get() : TCustomContainer::GetContent(); }
  void SwapContent(int W, int H) {
    // A further swap destroys the image made by the last one, so painters on it must have ended
    // before.
    FOther = std::make_unique<QImage>(W, H, QImage::Format_RGB32);
    FOther->fill(Qt::white);
  }

 private:
  std::unique_ptr<QImage> FOther;
};

// A layered window: its active layer gives the default layer steps.
class TActiveLayerWindow : public TCustomContainer {
 public:
  // Not owned; the test keeps the layer alive.
  TCompositionLayer* Active = nullptr;
  TObject* GetActiveLayer() override { return Active; }
};

// The transformator is fetched before the view is set, so the expected values can appear only if
// it reads the window at each call. With origin (10, 50) and scale 2, flat (20, 40) becomes x =
// (20 - 10) * 2 = 20 and y = (50 - 40) * 2 = 20.
TEST(ContainerOutputTransformator, ReadsTheWindowsViewAtEachCall) {
  TCustomContainer window;
  window.resize(200, 100);
  TCoordinateTransformator* t = window.OutputTransformator();
  ASSERT_NE(t, nullptr);
  window.SetViewScale(2);
  window.SetViewOrigin(TFlatPoint{10, 50});
  EXPECT_EQ(t->ViewScale(), 2);
  EXPECT_EQ(t->ViewOrigin().X, 10);
  EXPECT_EQ(t->ViewOrigin().Y, 50);
  EXPECT_EQ(t->PointFlatToDevice(TFlatPoint{20, 40}).X, 20);
  EXPECT_EQ(t->PointFlatToDevice(TFlatPoint{20, 40}).Y, 20);

  // The stretch counts only while the window allows it, as in the window's
  // own conversions.
  window.SetScaleXY(3);
  EXPECT_EQ(t->ScaleXY(), 1);
  window.SetAllowScaleXY(true);
  EXPECT_EQ(t->ScaleXY(), 3);
  // Compared with the window's own conversion and not with a fixed number, as the two have to
  // agree.
  EXPECT_EQ(t->PointFlatToDevice(TFlatPoint{20, 40}).Y, window.FlatToDevice(TFlatPoint{20, 40}).Y);
}

TEST(ContainerOutputTransformator, TheDeviceRectangleIsWhatIsPendingElseTheClientArea) {
  struct TCase {
    TRect Pending;
    bool Request;
    TRect Expected;
  };
  // The two all-zero rows differ only in whether a request is made, and must give the same answer.
  const TCase cases[] = {
      {TRect{0, 0, 0, 0}, false, TRect{0, 0, 100, 80}},      // nothing pending
      {TRect{0, 0, 0, 0}, true, TRect{0, 0, 100, 80}},       // all zero
      {TRect{10, 20, 30, 40}, true, TRect{10, 20, 30, 40}},  // a part
      {TRect{10, 20, 10, 40}, true, TRect{10, 20, 10, 40}},  // zero wide, not inverted
      {TRect{30, 20, 10, 40}, true, TRect{0, 0, 100, 80}},   // inverted: no request at all
  };
  for (const TCase& c : cases) {
    TCustomContainer window;
    window.resize(100, 80);
    // Leaves nothing pending from the resize, so the rectangle read below comes from the request
    // alone.
    window.ValidateContent();
    // Holds the request back; without the lock it could be carried out before DeviceRect is read.
    window.LockRefresh();
    if (c.Request) window.RefreshContent(c.Pending, false, false);
    const TRect r = window.OutputTransformator()->DeviceRect();
    EXPECT_EQ(r.Left, c.Expected.Left) << c.Pending.Left << " " << c.Pending.Right;
    EXPECT_EQ(r.Top, c.Expected.Top);
    EXPECT_EQ(r.Right, c.Expected.Right) << c.Pending.Left << " " << c.Pending.Right;
    EXPECT_EQ(r.Bottom, c.Expected.Bottom);
    window.UnlockRefresh();
  }
}

TEST(ContainerOutputTransformator, UnitsAndAxesComeFromTheComposition) {
  TCustomContainer window;
  TCoordinateTransformator* t = window.OutputTransformator();
  // First without a composition, where the units fall back to the window's flat unit and the axes
  // to Y up.
  EXPECT_EQ(t->ModelUnit(), window.FlatUnit());
  EXPECT_EQ(t->DistanceUnit(), window.FlatUnit());
  EXPECT_EQ(t->SquareUnit(), window.FlatUnit());
  EXPECT_EQ(t->SystemAxes(), saXright_Yup);

  TComposition composition;
  // Three different units, so that an accessor reading the wrong one would show.
  composition.SetSourceUnit(muMeters);
  composition.SetDistanceUnit(muKilometers);
  composition.SetSquareUnit(muCentimeters);
  composition.SetSystemAxes(saXright_Ydown);
  window.SetComposition(&composition);
  EXPECT_EQ(t->ModelUnit(), muMeters);
  EXPECT_EQ(t->FlatUnit(), muMeters);
  EXPECT_EQ(t->DistanceUnit(), muKilometers);
  EXPECT_EQ(t->SquareUnit(), muCentimeters);
  EXPECT_EQ(t->SystemAxes(), saXright_Ydown);
  // The composition is declared after the window and so is destroyed before it; the window has to
  // let go of it first.
  window.SetComposition(nullptr);
}

TEST(ContainerOutputTransformator, NeedsAWindow) {
  // One constructor serves both classes, so the same message is expected from each.
  for (int kind = 0; kind < 2; ++kind) {
    try {
      if (kind == 0)
        TContainerOutputTransformator t(nullptr);
      else
        TContainerLayerTransformator t(nullptr);
      ADD_FAILURE() << "made without a window";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Неверные параметры при создании TContainerLayerTransformator"));
    }
  }
}

TEST(ContainerLayerTransformator, OneSharedObjectRetargetedAtEachCall) {
  testing::RegisterTestLayerClass();
  testing::TSampleComposition sample = testing::MakeSampleComposition();
  // Only layer A is shifted: model x = 1 becomes 101 through A and stays 1 through B, which shows
  // whose steps were used.
  sample.A->AffineTransformation()->SetOffsetX(100);
  TActiveLayerWindow window;
  window.SetComposition(sample.Composition.get());

  TCoordinateTransformator* forA = window.CurrentTransformator(sample.A);
  TCoordinateTransformator* forB = window.CurrentTransformator(sample.B);
  // The same object comes back, so the earlier pointer now works for layer B as well.
  EXPECT_EQ(forA, forB);
  auto* layered = dynamic_cast<TContainerLayerTransformator*>(forB);
  ASSERT_NE(layered, nullptr);
  EXPECT_EQ(layered->Layer(), sample.B);
  EXPECT_DOUBLE_EQ(forB->PointModelToFlat(TModelPoint{1, 2}).X, 1);

  // Nil is the window's active layer, with that layer's steps.
  window.Active = sample.A;
  TCoordinateTransformator* active = window.CurrentTransformator(nullptr);
  // The layer stays nil in the transformator, and the active layer is looked up when the steps are
  // built.
  EXPECT_EQ(layered->Layer(), nullptr);
  EXPECT_DOUBLE_EQ(active->PointModelToFlat(TModelPoint{1, 2}).X, 101);
  EXPECT_DOUBLE_EQ(window.CurrentTransformator(sample.A)->PointModelToFlat(TModelPoint{1, 2}).X, 101);

  // Without a composition there are no steps at all.
  window.SetComposition(nullptr);
  // The layer is still passed in, but without a composition nothing adds its steps, so the shift
  // is gone.
  EXPECT_DOUBLE_EQ(window.CurrentTransformator(sample.A)->PointModelToFlat(TModelPoint{1, 2}).X, 1);
}

// No layer is given or active, and still Y changes sign, 4 to -4: the axis direction comes from
// the composition and not from a layer.
TEST(ContainerLayerTransformator, TakesTheCompositionsAxes) {
  TComposition composition;
  composition.SetSystemAxes(saXright_Ydown);
  TCustomContainer window;
  window.SetComposition(&composition);
  const TFlatPoint p = window.CurrentTransformator(nullptr)->PointModelToFlat(TModelPoint{3, 4});
  EXPECT_DOUBLE_EQ(p.X, 3);
  EXPECT_DOUBLE_EQ(p.Y, -4);
  window.SetComposition(nullptr);
}

TEST(ContainerSurfaces, ContentSurfacesDrawOnTheContentImageInTheirCoordinates) {
  TCustomContainer window;
  window.resize(64, 64);
  window.SetViewScale(2);
  // Origin (0, 32) puts the top edge of the 64-pixel window at flat y = 32, and scale 2 makes one
  // flat unit two pixels.
  window.SetViewOrigin(TFlatPoint{0, 32});

  TContainerContentDeviceSurface* device = window.ContentDeviceSurface();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Mode(), smGdiPlus);
  EXPECT_EQ(device->RawDC(), window.GetContent());
  device->BrushSelect(0x0000FF, bsSolid);  // red
  device->PenSelect(0x0000FF, psClear, 0);
  device->FillRectangle(DoubleRect(2, 2, 5, 5));

  // Flat (10, 20) is device (20, 24) in this view.
  TContainerContentModelSurface* model = window.ContentModelSurface();
  // x = (10 - 0) * 2 = 20 and y = (32 - 20) * 2 = 24.
  const TPoint p = model->PointToDevice(TDoublePoint{10, 20});
  EXPECT_EQ(p.X, 20);
  EXPECT_EQ(p.Y, 24);
  TPoint many[2];
  // The second point is the view origin itself, which must land on device (0, 0).
  const TDoublePoint flat[2] = {{10, 20}, {0, 32}};
  model->PointsToDevice(flat, many);
  EXPECT_EQ(many[0].X, 20);
  EXPECT_EQ(many[1].X, 0);
  EXPECT_EQ(many[1].Y, 0);
  model->BrushSelect(0xFF0000, bsSolid);  // blue
  model->PenSelect(0xFF0000, psClear, 0);
  model->FillRectangle(DoubleRect(10, 14, 15, 20));  // device (20..30, 24..36)

  // The surface read last took the image; one read again takes it back.
  EXPECT_EQ(window.ContentDeviceSurface(), device);
  // Drawn without choosing a brush again: the red one was lost when the model surface took over
  // the image.
  device->FillRectangle(DoubleRect(50, 50, 52, 52));

  // Ends the painters before the pixels are read, yet the surface must still report its mode
  // afterwards.
  window.ReleaseSurfaces();
  EXPECT_EQ(device->Mode(), smGdiPlus);
  const QImage* content = window.GetContent();
  // Its tools started over (black) when it took the image back.
  EXPECT_EQ(Pixel(content, 51, 51), 0u);
  EXPECT_EQ(Pixel(content, 3, 3), 0xFF0000u);
  EXPECT_EQ(Pixel(content, 25, 30), 0x0000FFu);
  // Neither point was drawn on, so comparing them with each other needs no knowledge of the
  // background colour.
  EXPECT_EQ(Pixel(content, 40, 40), Pixel(content, 60, 60));
}

TEST(ContainerSurfaces, AReadReattachesOnlyWhenTheDeviceOrTheModeChanged) {
  TSwapContentWindow window;
  TContainerContentDeviceSurface* surface = window.ContentDeviceSurface();
  surface->BrushSelect(0x00FF00, bsSolid);
  // The painter's address serves as the mark of an attachment: a new attachment would give up the
  // old painter.
  QPainter* painter = surface->Graphics();

  // The same device and mode: the surface keeps its painter and tools.
  EXPECT_EQ(window.ContentDeviceSurface(), surface);
  EXPECT_EQ(surface->Graphics(), painter);

  // Another mode: attached again, and the window keeps the new flag.
  ComPtr<ICustomSurface> com = surface->Com();
  ComPtr<IContainerSurface> face;
  ASSERT_EQ(com->QueryInterface(IContainerSurface::IID, reinterpret_cast<void**>(&face)), S_OK);
  EXPECT_TRUE(face->GdiPlusMode());
  // The change must reach three places: the surface's mode, the window's flag and the value read
  // back through automation.
  face->SetGdiPlusMode(false);
  EXPECT_EQ(surface->Mode(), smGdi);
  EXPECT_FALSE(surface->GetGdiPlusMode());
  EXPECT_FALSE(face->GdiPlusMode());
  EXPECT_EQ(window.ContentDeviceSurface()->Mode(), smGdi);
  // The other content surface keeps its own flag.
  EXPECT_EQ(window.ContentModelSurface()->Mode(), smGdiPlus);

  // A new content image: the next read attaches to it.
  window.ReleaseSurfaces();
  window.SwapContent(192, 128);
  EXPECT_EQ(window.ContentDeviceSurface()->RawDC(), window.GetContent());
  EXPECT_EQ(window.ContentModelSurface()->RawDC(), window.GetContent());
  // The line reaches x = 191, the last column of the new 192-pixel image, so a surface still tied
  // to the 64-pixel or other earlier image could not produce the pixel checked below.
  window.ContentDeviceSurface()->DrawLine(0, 100, 191, 100);
  window.ReleaseSurfaces();
  EXPECT_EQ(Pixel(window.GetContent(), 150, 100), 0u);
}

TEST(ContainerSurfaces, ScriptsSwitchTheModeAndDrawByName) {
  TCustomContainer window;
  ComPtr<ICustomSurface> com = window.ContentDeviceSurface()->Com();
  IDispatch* face = com.get();
  // Automation booleans are -1 for true and 0 for false, so the numbers are checked and not just
  // their truth.
  EXPECT_EQ(OleGetProperty(face, QStringLiteral("GdiPlusMode")).ToWordBool(), -1);
  OleSetProperty(face, QStringLiteral("GdiPlusMode"), TVariant(false));
  EXPECT_EQ(OleGetProperty(face, QStringLiteral("GdiPlusMode")).ToWordBool(), 0);
  EXPECT_EQ(window.ContentDeviceSurface()->Mode(), smGdi);
  // The brush is chosen after the mode switch, because attaching anew starts the tools over.
  OleCallMethod(face, QStringLiteral("BrushSelect"), {TVariant(int32_t(0x0000FF)), TVariant(int32_t(bsSolid))});
  OleCallMethod(face, QStringLiteral("FillRectangle"), {TVariant(1.0), TVariant(1.0), TVariant(6.0), TVariant(6.0)});
  window.ReleaseSurfaces();
  EXPECT_EQ(Pixel(window.GetContent(), 3, 3), 0xFF0000u);
}

TEST(ContainerSurfaces, ScreenSurfacesAttachToTheWindow) {
  TCustomContainer window;
  TContainerScreenDeviceSurface* device = window.ScreenDeviceSurface();
  TContainerScreenModelSurface* model = window.ScreenModelSurface();
  // No paint event is running, so this checks only that the surfaces are attached; nothing is
  // drawn.
  EXPECT_EQ(device->Mode(), smGdiPlus);
  EXPECT_EQ(model->Mode(), smGdiPlus);
  EXPECT_EQ(device->TargetDevice(), static_cast<QPaintDevice*>(&window));
  window.FreeScreenSurfaces();
  // The old pointers became invalid with the call above, so only a fresh read is tested.
  EXPECT_NE(window.ScreenDeviceSurface(), nullptr);
}

TEST(ContainerSurfaces, OverlayAndScreenDrawingShowInThatPaintOnly) {
  TCustomContainer window;
  window.resize(64, 64);
  window.show();
  // Waits until the window is really on screen before its painting is tested.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.ValidateContent();
  // Captured by reference in both handlers, so one assignment later turns off all drawing while
  // the handlers stay in place.
  bool draw = true;
  window.OnBeforePaint = [&](TCustomContainer* Sender) {
    if (!draw) return;
    TContainerMemoryDeviceSurface* overlay = Sender->MemoryDeviceSurface();
    // The overlay starts in the smGdi mode, unlike the content and screen surfaces.
    EXPECT_EQ(overlay->Mode(), smGdi);
    overlay->PenSelect(0x0000FF, psClear, 0);
    overlay->BrushSelect(0x0000FF, bsSolid);
    overlay->FillRectangle(DoubleRect(10, 10, 20, 20));
  };
  window.OnAfterPaint = [&](TCustomContainer* Sender) {
    if (!draw) return;
    TContainerScreenModelSurface* screen = Sender->ScreenModelSurface();
    screen->PenSelect(0x00FF00, psClear, 0);
    screen->BrushSelect(0x00FF00, bsSolid);
    // With flat Y pointing up, y from -50 to -40 becomes device rows 50 down to 40, so the pixel
    // (45, 45) lies inside.
    screen->FillRectangle(DoubleRect(40, -50, 50, -40));  // flat, view origin (0, 0)
  };

  // Grabbing renders the window, which raises both paint events.
  const QImage first = window.grab().toImage();
  EXPECT_EQ(first.pixel(15, 15) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(first.pixel(45, 45) & 0xFFFFFF, 0x00FF00u);
  // The content itself is untouched.
  EXPECT_NE(Pixel(window.GetContent(), 15, 15), 0xFF0000u);

  draw = false;
  const QImage second = window.grab().toImage();
  // Where the first paint drew must now look like (60, 60), a spot that no handler touched.
  EXPECT_EQ(second.pixel(15, 15), second.pixel(60, 60));
  EXPECT_EQ(second.pixel(45, 45), second.pixel(60, 60));
}

TEST(ContainerSurfaces, WithoutTheirWindowTheyRefuse) {
  // Built directly with a nil window, the same state in which SetContainer(nullptr) leaves a
  // surface.
  TContainerContentDeviceSurface device(nullptr);
  TContainerMemoryModelSurface model(nullptr);
  for (TContainerSurface* surface : std::initializer_list<TContainerSurface*>{&device, &model}) {
    try {
      surface->AttachToContainer(true);
      ADD_FAILURE() << "attached without a window";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Контейнер не доступен"));
    }
    EXPECT_THROW(surface->GetGdiPlusMode(), Exception);
  }
  // The conversion needs the window's view, so it fails like the attachment does.
  EXPECT_THROW(model.PointToDevice(TDoublePoint{1, 1}), Exception);
}

TEST(ContainerSurfaces, TheTwinOutlivingItsWindowFailsItsCalls) {
  // Declared outside the block so that the reference outlives the window and its surface.
  ComPtr<ICustomSurface> com;
  {
    TCustomContainer window;
    com = window.ContentModelSurface()->Com();
    // As long as the first reference is held, asking again must give the same object.
    EXPECT_EQ(window.ContentModelSurface()->Com().get(), com.get());
    com->DrawLine(0, 0, 1, 1);
  }
  EXPECT_THROW(com->DrawLine(0, 0, 1, 1), Exception);
  ComPtr<IContainerSurface> face;
  // The interface query still succeeds, as it concerns the automation object itself; only the
  // members that need the surface fail.
  ASSERT_EQ(com->QueryInterface(IContainerSurface::IID, reinterpret_cast<void**>(&face)), S_OK);
  EXPECT_THROW(face->GdiPlusMode(), Exception);
}

// Counts its own destruction and the phases it hears of.
class TCountingHandler : public TContainerEventHandler {
 public:
  // Points at the test's counter, which must outlive the handler because the destructor writes to
  // it.
  explicit TCountingHandler(int* ADestroyed) : FDestroyed(ADestroyed) {}
  ~TCountingHandler() override { ++*FDestroyed; }

 private:
  int* FDestroyed;
};

TEST(ContainerEventHandlers, TheWindowOwnsThemAndAFreedOneLeaves) {
  int destroyed = 0;
  // Made with new because the window deletes the handlers it owns.
  auto* kept = new TCountingHandler(&destroyed);
  auto* freed = new TCountingHandler(&destroyed);
  {
    TCustomContainer window;
    window.AddEventHandler(kept);
    // Adding the same handler twice must keep one entry, or the window would delete it twice.
    window.AddEventHandler(kept);
    window.AddEventHandler(freed);
    EXPECT_EQ(window.EventHandlerCount(), 2);
    EXPECT_EQ(kept->Container(), &window);
    // Deleted while attached: its destructor takes it out of the list, so the window frees only
    // the other and the total ends at 2 and not 3.
    delete freed;
    EXPECT_EQ(window.EventHandlerCount(), 1);
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);

  TCountingHandler loose(&destroyed);
  TCustomContainer window;
  window.AddEventHandler(&loose);
  // This handler lives on the stack, so it has to leave before the window is destroyed, which
  // would otherwise delete it.
  window.RemoveEventHandler(&loose);
  EXPECT_EQ(loose.Container(), nullptr);
  EXPECT_FALSE(window.HasEventHandlerList());
}

TEST(AlignHatchBrush, TheOriginFollowsTheFlatOrigin) {
  QImage image(16, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  // Flat (0, 0) lies at device (13, -6).
  AlignHatchBrush(&painter, TFlatPoint{-13, -6}, 1, 1);
  // 13 modulo 8 is 5, and -6 keeps its sign.
  EXPECT_EQ(painter.brushOrigin(), QPointF(5, -6));
  AlignHatchBrush(nullptr, TFlatPoint{0, 0}, 1, 1);
}

TEST(AlignHatchBrush, HatchesStayOnTheMapWhileItIsPanned) {
  // The same hatch filled in two views three pixels apart must show the
  // same pattern three pixels apart.
  auto hatch = [](double OriginX, double OriginY) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    AlignHatchBrush(&painter, TFlatPoint{OriginX, OriginY}, 1, 1);
    painter.fillRect(image.rect(), QBrush(Qt::black, Qt::FDiagPattern));
    return image;
  };
  const QImage a = hatch(0, 0);
  // Device (0, 0) of this view shows flat (3, -5), which the first view has at device (3, 5).
  const QImage b = hatch(3, -5);  // flat x = device x + 3, flat y = -(device y) - 5
  // Stops at 40 so that x + 3 and y + 5 stay within the 48-pixel image, at most 42 and 44.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(b.pixel(x, y), a.pixel(x + 3, y + 5)) << x << "," << y;
}

TEST(ContainerUnit, ShutdownFreesInOrderOnceAndReportsTheTiming) {
  QTemporaryDir dir;
  const QString file = QDir(dir.path()).filePath("unit.log");
  // Sends the log to a temporary file, with a precision that lets the timing report through.
  SetLogDirectFileName(file);
  SetLogPrecision(lpDetails);

  InitializeContainerUnit();
  ASSERT_NE(ContainerMeasures(), nullptr);
  EXPECT_EQ(ContainerMeasures()->ContextName(), QStringLiteral("ContainerMeasures"));
  EXPECT_EQ(ContainerMeasures()->Shift(), 30);
  ContainerMeasures()->Add(QStringLiteral("MouseMove"));
  // Instance makes the refresher, while Existing, used below, only tells whether there is one.
  TRefresher::Instance();
  // An extender that applies to no composition; it is registered just so that the count has
  // something to fall from.
  CompositionExtenderRegistry().Register([](const TComposition*) { return false; },
                                         [](TComposition*) { return std::unique_ptr<TCompositionExtender>(); });

  FinalizeContainerUnit();
  EXPECT_EQ(TRefresher::Existing(), nullptr);
  EXPECT_EQ(ContainerMeasures(), nullptr);
  EXPECT_EQ(CompositionExtenderRegistry().Count(), 0);
  // Has the report written to the file before it is opened for reading.
  FlushLog();
  QFile log(file);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("ContainerMeasures")));

  // A second shutdown does nothing until the unit starts again.
  TRefresher::Instance();
  FinalizeContainerUnit();
  EXPECT_NE(TRefresher::Existing(), nullptr);
  InitializeContainerUnit();
  FinalizeContainerUnit();
  EXPECT_EQ(TRefresher::Existing(), nullptr);

  // Leaves the unit started and the log settings reset, so that tests running later in the same
  // process do not write to the temporary directory.
  InitializeContainerUnit();
  FlushLog();
  SetLogDirectFileName(QString());
  SetLogPrecision(lpNone);
}

}  // namespace container_surfaces_test
}  // namespace tavex
