/*
 * Opens one shapefile as the single layer of a composition and lets the user edit its figures in a
 * vector window with a toolbar. The layer class keeps the selection in the figures' own flags and
 * marks its index stale after a change; the companion class moves shapes through the clipboard as
 * a block; the container class adds deletion and dragging. Toolbar commands go to the container,
 * which calls back into the layer. StartShapeEditForms must have run before copying and pasting
 * can work, as it ties the companion to the layer class.
 */
#include "framework/vectorwindow/shape_edit_form.h"

#include <QAction>
#include <QBuffer>
#include <QFileInfo>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "core/geometry/rects.h"
#include "framework/compositions/composition_page.h"
#include "framework/coordinates/transformator.h"
#include "core/startup/startup.h"
#include "framework/figures/clipboard_streams.h"
#include "framework/vectors/figure_holders.h"
#include "framework/vectors/vector_layer_gui.h"
#include "framework/vectorwindow/clipboard_layer_gui.h"
#include "framework/vectorwindow/paste_repeated_form.h"
#include "framework/vectorwindow/shape_edit_block.h"
#include "framework/vectors/shape_file_layer.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectorwindow/vector_container.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

// The shapefile's figures made editable: their flags carry the selection,
// their own geometry takes the transformations, and the figure index is
// built anew after a change, when the figures are next looked up.
class TShapeEditLayer : public TShapeFileLayer {
 public:
  using TShapeFileLayer::TShapeFileLayer;
  static const TCompositionLayerClassDesc& StaticClass() {
    static const TCompositionLayerClassDesc Desc = MakeLayerClassDesc<TShapeEditLayer>(
        "TShapeEditLayer", &TShapeFileLayer::StaticClass(), "{8E4B1D27-6C3A-4F59-B0D2-91A7E5C3F468}"_guid);
    return Desc;
  }
  TCompositionLayerClass ClassType() const override { return &StaticClass(); }
  // Shapes were added to the file behind the layer's back.
  void ShapesAdded() { FStale = true; }

  // Writes the selection into every figure of the layer, switching flags off as well as on, so an
  // empty list unselects all. The sorted copy allows a binary search per figure instead of a scan
  // of the list. Need is set to true, which makes the window redraw the content and not just its
  // overlay.
  void SelectFigures(const TFigureArray& Figures, bool* Need) override {
    TFigureArray Sorted = Figures;
    std::sort(Sorted.begin(), Sorted.end());
    if (TFigureListRef All = GetAllFigures())
      for (TFigure* F : *All.get()) F->SetSelected(std::binary_search(Sorted.begin(), Sorted.end(), F));
    if (Need) *Need = true;
  }
  void GetSelectedFigures(TFigureArray& Figures) override {
    Figures.clear();
    if (TFigureListRef All = GetAllFigures())
      for (TFigure* F : *All.get())
        if (F->Selected()) Figures.push_back(F);
  }
  void TransformCoordinates(TFigure* Figure, ICoordinateConvertor* Convertor) override {
    Figure->TransformCoordinates(Convertor);
    FStale = true;
  }
  // The start phase changes nothing. The other phases are all carried out as one simple move from
  // PrevPos to CurPos, so whoever cancels passes the original place as CurPos.
  void MoveAdjustPoint(TFigure* Figure, int32_t Index, TModelPoint& PrevPos, TModelPoint& CurPos, uint8_t Phase,
                       QPainter* Canvas, TCoordinateTransformator* T) override {
    if (Phase == mppStart || Phase == mppCancel) {
      if (Phase == mppCancel) Figure->MoveAdjustPoint(Index, PrevPos, CurPos, mppSimple, Canvas, T);
      return;
    }
    Figure->MoveAdjustPoint(Index, PrevPos, CurPos, mppSimple, Canvas, T);
    FStale = true;
  }
  // The windows are told while the figure still exists, so they can drop their pointers to it
  // before the file's list removes it.
  void DeleteFigure(TFigure* Figure, bool) override {
    TellWindowsFigureFreeing(this, Figure);
    ShapeFile()->Shapes()->Remove(Figure);
    FStale = true;
  }
  void GetFiguresAtRect(const TModelRect& R, TFigureArray& Figures) override {
    Refresh();
    TShapeFileLayer::GetFiguresAtRect(R, Figures);
  }
  TFigureListRef GetAllFigures() override {
    Refresh();
    return TShapeFileLayer::GetAllFigures();
  }

 private:
  void Refresh() {
    if (!FStale) return;
    // The flag is cleared before the rebuild, so a lookup made during Reindex would not start
    // another one.
    FStale = false;
    Reindex();
  }
  bool FStale = false;
};

const QString& ShapeEditClipboardFormat() {
  static const QString Format = QStringLiteral("application/x-tavex-shape-edit-figures");
  return Format;
}

// The clipboard of the form's layer: the selected shapes' parts and points
// as one block (shape_edit_block.h).
class TShapeEditLayerGui : public TClipboardLayerGui {
  TAVEX_COMPOSITION_LAYER_GUI_CLASS()

 public:
  using TClipboardLayerGui::TClipboardLayerGui;

  // Fetches the block into a scratch buffer and does not parse it. A damaged block therefore still
  // answers true here, and PasteFromClipboard is the one to refuse it.
  bool CanPaste() override {
    QBuffer Block;
    Block.open(QIODevice::WriteOnly);
    return PasteStreamFromClipboard(ShapeEditClipboardFormat(), Block);
  }
  // Figures that are not multiparts are passed over; with none left the clipboard stays as it was
  // and false is returned, which keeps CutToClipboard from deleting anything. The collected
  // pointers refer to the figures' own points and are used within this call.
  bool CopyToClipboard() override {
    TFigureArray Selected;
    Edited()->GetSelectedFigures(Selected);
    std::vector<const TModelPointDynMatrix*> Parts;
    for (TFigure* F : Selected)
      if (auto* M = dynamic_cast<TShapeMultipart*>(F)) Parts.push_back(&M->Points());
    if (Parts.empty()) return false;
    const QByteArray Bytes = WriteShapeEditBlock(Parts);
    PutClipboardBlock(ShapeEditClipboardFormat(), Bytes.constData(), int32_t(Bytes.size()));
    return true;
  }
  // The pasted shapes are reported through the selection: the old one is cleared, each new shape
  // is marked, and the window then asks the layer for its selected figures. An unreadable block or
  // a layer without a file returns before anything is changed.
  bool PasteFromClipboard(IVectorEditWindow*) override {
    QBuffer Block;
    Block.open(QIODevice::ReadWrite);
    if (!PasteStreamFromClipboard(ShapeEditClipboardFormat(), Block)) return false;
    const std::vector<TModelPointDynMatrix> Shapes = ReadShapeEditBlock(Block.data());
    TShapeEditLayer* L = Edited();
    TShapeFile* File = L->ShapeFile();
    if (Shapes.empty() || !File) return false;
    L->SelectFigures({}, nullptr);
    for (const TModelPointDynMatrix& Shape : Shapes) {
      auto* M = dynamic_cast<TShapeMultipart*>(File->Shapes()->Append(nullptr));
      if (!M) {
        // A file of points takes no parts.
        L->ShapesAdded();
        return false;
      }
      M->SetAllPoints(Shape);
      M->SetSelected(true);
    }
    // The shapes were appended to the file's list directly, so the layer has to be told that its
    // index is out of date.
    L->ShapesAdded();
    L->SetModified(true);
    return true;
  }

 private:
  // The unchecked cast holds because StartShapeEditForms registers this companion for
  // TShapeEditLayer.
  TShapeEditLayer* Edited() const { return static_cast<TShapeEditLayer*>(Layer()); }
};
TAVEX_DEFINE_COMPOSITION_LAYER_GUI_CLASS(TShapeEditLayerGui, TVectorLayerGui)

// The window of the form: deletion removes the figures from the file, and a
// press on the selection drags it.
class TShapeEditContainer : public TVectorContainer {
 public:
  using TVectorContainer::TVectorContainer;
  // Works on a copy of the list, since freeing a figure can make the window erase it from the
  // edited figures while the loop runs.
  void DeleteEditedFigures() override {
    TVectorLayer* L = EditedLayer();
    const TFigureArray List = EditedFigures();
    for (TFigure* F : List) L->DeleteFigure(F, false);
    L->SetModified(true);
  }
  // The base class gets the press first and may start a mode or tracking of its own. The drag
  // follows only for a plain left press without Ctrl, with something selected and no mode active.
  void MouseDown(Qt::MouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TVectorContainer::MouseDown(Button, Shift, X, Y);
    // Without the editing modes a press on the selection still drags it.
    if (ActiveMode() || Button != Qt::LeftButton || Tracking() || EditedFigures().empty() || Shift.Contains(ssCtrl))
      return;
    TCoordinateTransformator* T = CurrentTransformator(nullptr);
    if (!T) return;
    const TFlatPoint P = T->PointDeviceToFlat(TPoint{X, Y});
    const TFlatRect R = GetSelectionExtent();
    // The test is against the bounding rectangle of the whole selection in flat coordinates, so a
    // press in the gap between two selected figures drags them too.
    if (IsEmptyModelRect(R) || P.X < R.Xmin || P.X > R.Xmax || P.Y < R.Ymin || P.Y > R.Ymax) return;
    try {
      // Runs a local event loop and returns when the button is released. Esc arrives as EAbort and
      // is passed over silently.
      MoveEditedFigures(false, false);
    } catch (const EAbort&) {
    } catch (const Exception& E) {
      ui::ShowError(E.Message());
    }
  }
};

}  // namespace

// The layer receives its file before the window is given the composition, so the window never
// shows a half-built page. If the file cannot be read, the exception leaves the constructor and
// the members built so far are freed by their owners.
TShapeEditForm::TShapeEditForm(const QString& FileName, QWidget* AParent)
    : QMainWindow(AParent), FFileName(FileName) {
  setObjectName(QStringLiteral("ShapeEditForm"));
  setWindowTitle(QStringLiteral("Редактирование фигур: %1").arg(QFileInfo(FileName).fileName()));
  FComposition = std::make_unique<TVectorComposition>();
  TCompositionPage* Page = FComposition->ActivePage();
  auto* Layer = NewLayer<TShapeEditLayer>(Page, Page->Layers());
  Layer->SetShapeFile(TShapeFile::CreateFromFile(FileName));
  Layer->SetCaption(QFileInfo(FileName).completeBaseName());
  FLayer = Layer;
  Page->SetActiveLayer(Layer);

  auto* Window = new TShapeEditContainer(this);
  Window->setObjectName(QStringLiteral("VectorContainer"));
  FContainer = Window;
  setCentralWidget(Window);
  Window->SetComposition(FComposition.get());
  resize(800, 600);

  QToolBar* Bar = addToolBar(QStringLiteral("Фигуры"));
  Bar->setObjectName(QStringLiteral("FiguresToolbar"));
  // Adds one toolbar button whose object name is the key by which it can be found. Exceptions are
  // caught here because they must not pass through Qt's signal delivery: EAbort is the user's own
  // cancelling and stays silent, other errors are shown.
  auto Command = [this, Bar](const QString& Name, const QString& Caption, auto Run) {
    QAction* A = Bar->addAction(Caption);
    A->setObjectName(Name);
    connect(A, &QAction::triggered, this, [this, Run] {
      try {
        Run();
      } catch (const EAbort&) {
      } catch (const Exception& E) {
        ui::ShowError(E.Message());
      }
    });
  };
  // The mode classes are null until something sets them, and the form also works without them: the
  // button then does nothing.
  Command(QStringLiteral("EditMode"), QStringLiteral("Редактирование"), [this] {
    if (VectorEditModeClass()) FContainer->SelectMode(VectorEditModeClass(), nullptr, -1, -1);
  });
  Command(QStringLiteral("EditPointsMode"), QStringLiteral("Редактирование частей"), [this] {
    if (VectorEditPointsModeClass()) FContainer->SelectMode(VectorEditPointsModeClass(), nullptr, -1, -1);
  });
  Command(QStringLiteral("SelectRegion"), QStringLiteral("Выбрать рамкой"), [this] {
    TFigureArray Found;
    FContainer->SelectFiguresByRegion(smRectangle, &Found);
    FContainer->SetEditedFigures(Found);
    // A single figure gets the default phase, several get the group frame. With nothing found,
    // epGroup falls back to epSelect at once, because UpdateBlockExtent sees an empty extent.
    FContainer->SetEditPhase(Found.size() == 1 ? FContainer->DefaultEditPhase() : epGroup);
  });
  Command(QStringLiteral("SelectAll"), QStringLiteral("Выбрать все"), [this] { FContainer->SelectAll(); });
  Command(QStringLiteral("UnselectAll"), QStringLiteral("Снять выбор"), [this] { FContainer->UnselectAll(); });
  Command(QStringLiteral("InvertSelected"), QStringLiteral("Обратить выбор"), [this] { FContainer->InvertSelected(); });
  Bar->addSeparator();
  Command(QStringLiteral("RotateLeft"), QStringLiteral("Повернуть влево"), [this] { FContainer->FlipFigures(ffmRotateLeft); });
  Command(QStringLiteral("RotateRight"), QStringLiteral("Повернуть вправо"),
          [this] { FContainer->FlipFigures(ffmRotateRight); });
  Command(QStringLiteral("FlipVertical"), QStringLiteral("Отразить"), [this] { FContainer->FlipFigures(ffmFlipVertical); });
  Command(QStringLiteral("Delete"), QStringLiteral("Удалить"), [this] { FContainer->DeleteSelection(true, false); });
  Bar->addSeparator();
  Command(QStringLiteral("Copy"), QStringLiteral("Копировать"), [this] { FContainer->CopyToClipboard(); });
  Command(QStringLiteral("Cut"), QStringLiteral("Вырезать"), [this] { FContainer->CutToClipboard(); });
  Command(QStringLiteral("Paste"), QStringLiteral("Вставить"), [this] { FContainer->PasteFromClipboard(pcmUserMoving); });
  Command(QStringLiteral("PasteSpecial"), QStringLiteral("Специальная вставка..."),
          [this] { FContainer->PasteFromClipboardWithMove(); });
  Bar->addSeparator();
  Command(QStringLiteral("ZoomAll"), QStringLiteral("Показать все"), [this] { FContainer->ZoomToAll(asNone); });
  Command(QStringLiteral("Save"), QStringLiteral("Сохранить"), [this] { Save(); });
  // The edit mode takes the presses when the modes are there.
  if (VectorEditModeClass()) Window->SelectMode(VectorEditModeClass(), nullptr, -1, -1);
}

// The explicit delete is needed because members are destroyed before QObject deletes the child
// widgets; without it the composition would be gone while the window still pointed to it.
TShapeEditForm::~TShapeEditForm() {
  // The window goes before the composition it shows.
  delete FContainer;
  FContainer = nullptr;
}

// The modified flag is cleared after the file has been written, so a failed save leaves the layer
// marked as changed.
void TShapeEditForm::Save() {
  auto* L = static_cast<TShapeEditLayer*>(FLayer);
  if (!L->ShapeFile()) return;
  L->ShapeFile()->Save();
  L->SetModified(false);
}

// StopShapeEditForms must pass the same pair of classes to undo this registration.
void StartShapeEditForms() { RegisterLayerGui(&TShapeEditLayer::StaticClass(), &TShapeEditLayerGui::ClassInfo); }

void StopShapeEditForms() { UnregisterLayerGui(&TShapeEditLayer::StaticClass(), &TShapeEditLayerGui::ClassInfo); }

void RegisterShapeEditProcedures() {
  RegisterInitProcedure(&StartShapeEditForms, 0);
  RegisterDoneProcedure(&StopShapeEditForms, 0);
}

// The form deletes itself on closing, so the returned pointer is not the caller's to delete and
// must not be used after that. If the constructor raises, no form exists and nullptr is returned
// after the message.
TShapeEditForm* ChooseAndOpenShapeEditForm() {
  ui::TFileDialogOptions Options;
  Options.Caption = QStringLiteral("Редактирование фигур shape-файла");
  Options.Filter = QStringLiteral("Shape-файлы (*.shp);;Все файлы (*)");
  const QString Name = ui::OpenFileName(Options);
  if (Name.isEmpty()) return nullptr;
  try {
    auto* Form = new TShapeEditForm(Name);
    Form->setAttribute(Qt::WA_DeleteOnClose);
    Form->show();
    // Zooming comes after show, when the window has been laid out and its size is known.
    Form->Container()->ZoomToAll(asNone);
    return Form;
  } catch (const Exception& E) {
    ui::ShowError(E.Message());
    return nullptr;
  }
}

}  // namespace tavex
