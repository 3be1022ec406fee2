/*
 * Drives the shape editing form by its toolbar commands and by mouse events, then checks the
 * result both in the window and in the file as shpdump prints it. Every fixture test starts from a
 * fresh file in a temporary directory. The editing modes are started only in the tests that need
 * them, since dragging without a mode is a path of its own. A last test writes sample clipboard
 * blocks for fuzzing.
 */
#include "framework/vectorwindow/shape_edit_form.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/geometry/rects.h"
#include "framework/mapwindow/container_test_support.h"
#include "framework/figures/clipboard_streams.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/vectors/renderers.h"
#include "framework/vectorwindow/shape_edit_block.h"
#include "framework/vectorwindow/vector_container.h"
#include "framework/vectorwindow/vector_modes.h"
#include "platform/ui/scripted_answers.h"

namespace tavex {
namespace shape_edit_form_test {

// Two squares of 10 at (0, 0) and (100, 50), written as a polygon shapefile.
class ShapeEditForm : public ::testing::Test {
 protected:
  // The layer's companion is registered before any form is made, as the clipboard tests depend on
  // it. Each ring runs clockwise and repeats its first point at the end, as a polygon shapefile
  // expects of an outer ring.
  void SetUp() override {
    StartRenderers();
    StartShapeEditForms();
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath(QStringLiteral("squares.shp"));
    auto File = TShapeFile::CreateNewFile(Path, 5, false);
    for (const TModelPoint& P : {TModelPoint{0, 0}, TModelPoint{100, 50}})
      static_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr))
          ->SetAllPoints(TModelPointDynArray{
              {P.X, P.Y}, {P.X, P.Y + 10}, {P.X + 10, P.Y + 10}, {P.X + 10, P.Y}, {P.X, P.Y}});
    File->Save();
  }
  void TearDown() override {
    StopShapeEditForms();
    StopRenderers();
  }
  // A failed ASSERT here leaves just this helper; the calling test goes on and may then fail at
  // its own checks.
  void Trigger(TShapeEditForm& Form, const char* Name) {
    QAction* A = Form.findChild<QAction*>(QString::fromLatin1(Name));
    ASSERT_TRUE(A) << Name;
    A->trigger();
  }
  // What shapelib's shpdump reads from the file: the shape count and the
  // bounds of each shape.
  QStringList Dump() {
    QProcess P;
    P.start(QStringLiteral("shpdump"), {Path});
    // Waits without a time limit. When shpdump cannot be started the call returns false and the
    // test fails here instead of at the comparison.
    EXPECT_TRUE(P.waitForFinished(-1));
    QStringList Shapes;
    const QRegularExpression Bounds(QStringLiteral(R"(Shape:\d+ \(Polygon\)\s+nVertices=\d+, nParts=\d+\s+)"
                                                   R"(Bounds:\(\s*([-\d.]+),\s*([-\d.]+)[^)]*\)\s+to\s+\(\s*([-\d.]+),\s*([-\d.]+))"));
    for (auto It = Bounds.globalMatch(QString::fromUtf8(P.readAllStandardOutput())); It.hasNext();) {
      const auto M = It.next();
      Shapes << QStringLiteral("%1 %2 %3 %4")
                    .arg(M.captured(1).toDouble())
                    .arg(M.captured(2).toDouble())
                    .arg(M.captured(3).toDouble())
                    .arg(M.captured(4).toDouble());
    }
    return Shapes;
  }
  QTemporaryDir Dir;
  QString Path;
};

TEST_F(ShapeEditForm, CommandsEditTheFiguresAndSaveWritesThemBack) {
  ASSERT_EQ(Dump(), (QStringList{"0 0 10 10", "100 50 110 60"}));
  StartVectorModes();
  {
    // The block destroys the form before the file is read again, so Dump sees what Save wrote.
    TShapeEditForm Form(Path);
    Form.show();
    TVectorContainer* W = Form.Container();
    EXPECT_TRUE(W->IsEditMode());
    W->ZoomToAll(asNone);
    ASSERT_EQ(W->EditedLayer(), Form.Layer());
    Trigger(Form, "SelectAll");
    ASSERT_EQ(W->EditedFigures().size(), 2u);
    EXPECT_EQ(W->EditPhase(), epGroup);
    // A quarter turn of the pair about the centre of both (55, 30).
    Trigger(Form, "RotateRight");
    // The first goes: the window forgets it, the file loses it; the second
    // square (centre 105, 55) is left turned about (55, 30).
    W->SetEditedFigures({W->EditedFigures()[0]});
    Trigger(Form, "Delete");
    EXPECT_TRUE(W->EditedFigures().empty());
    Trigger(Form, "Save");
  }
  // The right turn about (55, 30) maps (x, y) to (y + 25, 85 - x). The centre (105, 55) becomes
  // (80, -20), and 5 to each side gives 75..85 by -25..-15.
  EXPECT_EQ(Dump(), (QStringList{"75 -25 85 -15"}));
}

// The modes are not started here, so the press is handled by the container's own drag. With this
// view the device point (15, 85) is (5, 5) on the plane and (45, 65) is (35, 25), a move by (30,
// 20).
TEST_F(ShapeEditForm, APressOnTheSelectionDragsIt) {
  TShapeEditForm Form(Path);
  Form.show();
  TVectorContainer* W = Form.Container();
  W->SetViewOrigin(TFlatPoint{-10, 90});
  W->SetViewScale(1);
  Trigger(Form, "SelectAll");
  // Leaves the first square as the whole selection, so the press has to hit that square's extent.
  W->SetEditedFigures({W->EditedFigures()[0]});
  W->SetEditPhase(epGroup);
  // The square (0, 0)..(10, 10) lies at device (10, 80)..(20, 90).
  container_test::TUserScript Script;
  // The script is started before the press, because mousePress does not return until the drag's
  // local loop has seen the release.
  Script.Then([&] {
    const QPoint P(45, 65);
    QMouseEvent E(QEvent::MouseMove, P, W->mapToGlobal(P), Qt::NoButton, Qt::LeftButton, {});
    qApp->notify(W, &E);
  });
  Script.Then([&] { QTest::mouseRelease(W, Qt::LeftButton, {}, QPoint(45, 65)); }).Start();
  QTest::mousePress(W, Qt::LeftButton, {}, QPoint(15, 85));
  const TModelRect B = W->EditedFigures()[0]->GetBounds();
  EXPECT_NEAR(B.Xmin, 30, 1e-9);
  EXPECT_NEAR(B.Ymin, 20, 1e-9);
  EXPECT_TRUE(Form.Layer()->Modified());
}

TEST_F(ShapeEditForm, CopiedFiguresPasteBackIntoTheFile) {
  StartVectorModes();
  {
    TShapeEditForm Form(Path);
    Form.show();
    TVectorContainer* W = Form.Container();
    W->ZoomToAll(asNone);
    Trigger(Form, "SelectAll");
    W->SetEditedFigures({W->EditedFigures()[1]});
    Trigger(Form, "Copy");
    ASSERT_TRUE(W->CanPaste());
    // pcmCoordinates keeps the copied coordinates: the new square lies exactly on the second one
    // and no drag follows.
    W->PasteFromClipboard(pcmCoordinates);
    ASSERT_EQ(W->EditedFigures().size(), 1u);
    const TModelRect B = W->EditedFigures()[0]->GetBounds();
    EXPECT_NEAR(B.Xmin, 100, 1e-9);
    EXPECT_NEAR(B.Ymax, 60, 1e-9);
    EXPECT_TRUE(Form.Layer()->Modified());
    Trigger(Form, "Save");
  }
  EXPECT_EQ(Dump(), (QStringList{"0 0 10 10", "100 50 110 60", "100 50 110 60"}));
  // A damaged block pastes nothing.
  const char Damaged[] = {'\x05', 0, 0, 0, '\x7f', '\x7f', '\x7f', '\x7f'};
  // The block announces five shapes with four bytes left, room for a single part count, so the
  // reader refuses it at 5 > 1.
  PutClipboardBlock(QStringLiteral("application/x-tavex-shape-edit-figures"), Damaged, int32_t(sizeof Damaged));
  TShapeEditForm Form(Path);
  Trigger(Form, "SelectAll");
  Form.Container()->PasteFromClipboard(pcmCoordinates);
  // The window drops its selection before it asks the companion to paste, so a refused block
  // leaves nothing selected. The three figures counted below show that the file's shapes were
  // untouched.
  EXPECT_TRUE(Form.Container()->EditedFigures().empty());
  Trigger(Form, "SelectAll");
  EXPECT_EQ(Form.Container()->EditedFigures().size(), 3u);
}

TEST_F(ShapeEditForm, TheUserChoosesTheFileOrCancels) {
  ui::ScriptedAnswers Answers;
  Answers.AnswerFile(QString());
  EXPECT_EQ(ChooseAndOpenShapeEditForm(), nullptr);
  Answers.AnswerFile(Dir.filePath(QStringLiteral("missing.shp")));
  EXPECT_EQ(ChooseAndOpenShapeEditForm(), nullptr);
  // The three are the cancelled file dialog, the dialog that chose the missing file and the error
  // box about it.
  ASSERT_EQ(Answers.Questions().size(), 3);
  EXPECT_EQ(Answers.Questions()[2].Kind, ui::TQuestionKind::MessageBox);
  Answers.AnswerFile(Path);
  TShapeEditForm* Form = ChooseAndOpenShapeEditForm();
  ASSERT_TRUE(Form);
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->FileName(), Path);
  Form->close();
  // Closing only schedules the deletion. Delivering the deferred deletes here frees the form
  // before TearDown takes the registrations back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Writes the fuzz corpus of the clipboard block reader into
// $TAVEX_SHAPE_BLOCK_CORPUS; nothing without it.
TEST(ShapeEditBlock, WriteFuzzCorpus) {
  // Without the variable the test is skipped; the directory must already exist, as opening a file
  // does not create it.
  const QString Dir = qEnvironmentVariable("TAVEX_SHAPE_BLOCK_CORPUS");
  if (Dir.isEmpty()) GTEST_SKIP();
  auto Put = [&](const char* Name, std::vector<TModelPointDynMatrix> Shapes) {
    std::vector<const TModelPointDynMatrix*> Refs;
    for (const TModelPointDynMatrix& Shape : Shapes) Refs.push_back(&Shape);
    QFile F(Dir + QLatin1Char('/') + QLatin1String(Name));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(WriteShapeEditBlock(Refs));
  };
  using M = TModelPointDynMatrix;
  const TModelPointDynArray Square{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  Put("square", {M{Square}});
  Put("two_shapes", {M{Square}, M{TModelPointDynArray{{100, 50}, {110, 60}}}});
  Put("two_parts", {M{Square, TModelPointDynArray{{2, 2}, {2, 8}, {8, 8}, {2, 2}}}});
  // The degenerate blocks are valid ones: a part without points, a shape without parts and a list
  // without shapes, each carrying a count of zero at a different level.
  Put("empty_part", {M{TModelPointDynArray{}}});
  Put("no_parts", {M{}});
  Put("no_shapes", {});
}

}  // namespace shape_edit_form_test
}  // namespace tavex
