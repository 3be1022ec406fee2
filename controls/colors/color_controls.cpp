/*
 * Draws a grid of cells with one current cell, a drop-down list of colour scales with preview
 * strips, and a picker that joins them with slider, bar, circle and cube parts on four pages. A
 * part that changes calls back into the picker, which reads the new colour from it and passes it
 * to SetColorValue; that stores the colour, pushes it into the page of the current type and then
 * reports OnChange. FUpdating is the shared flag that stops those pushes from starting further
 * pushes. In the palette the colour follows from the scale index and the current cell, and moving
 * past an edge with the keys leads into the neighbouring scale.
 */
#include "controls/colors/color_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <cmath>
#include <qdrawutil.h>

namespace tavex {

namespace {

// These are compared with the combo box's current index, so the list must hold the scales in their
// numeric order, as Setup adds them.
constexpr int WebPalette = ColorRowWeb;
constexpr int GrayPalette = ColorRowGray;
// In the 16-column grid this fills 13 whole rows and 8 cells of the next, 13 * 16 + 8 = 216. Hence
// the last usable row is 13 for columns 0 to 7 and 12 for the others.
constexpr int WebCells = 216;

// The palette list draws its items through the picker.
class TPaletteItemDelegate : public QStyledItemDelegate {
 public:
  // The combo box is the delegate's QObject parent and deletes it, so the plain back pointer does
  // not outlive its target.
  explicit TPaletteItemDelegate(TPaletteComboEdit* Combo) : QStyledItemDelegate(Combo), FCombo(Combo) {}
  void paint(QPainter* P, const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    if (!FCombo->OnDrawItem) return QStyledItemDelegate::paint(P, O, I);
    P->save();
    // The last argument is false because this is a row of the open list, not the closed box's edit
    // field.
    FCombo->OnDrawItem(*P, I.row(), O.rect, (O.state & QStyle::State_Selected) != 0, false);
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& O, const QModelIndex& I) const override {
    // Rows have a fixed height of 15 whatever the font; DrawPaletteItem then leaves 9 pixels for
    // the preview strip.
    return QSize(QStyledItemDelegate::sizeHint(O, I).width(), 15);
  }

 private:
  TPaletteComboEdit* FCombo;
};

}  // namespace

// --- TPaletteGrid -----------------------------------------------------------------

TPaletteGrid::TPaletteGrid(QWidget* Parent) : QWidget(Parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Moves are delivered even with no button down, so a handler of OnMouseMove has to test the
  // buttons itself.
  setMouseTracking(true);
  // Qt no longer clears the background first, so paintEvent must cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaletteGrid::SetColCount(int Value) {
  // At least one column is kept, so the divisions by the count stay valid. The current column is
  // pulled inside without asking OnSelectCell.
  FColCount = std::max(Value, 1);
  FCol = std::min(FCol, FColCount - 1);
  update();
}

void TPaletteGrid::SetRowCount(int Value) {
  FRowCount = std::max(Value, 1);
  FRow = std::min(FRow, FRowCount - 1);
  update();
}

void TPaletteGrid::SetDefaultColWidth(int Value) {
  FDefaultColWidth = std::max(Value, 1);
  update();
}

void TPaletteGrid::SetDefaultRowHeight(int Value) {
  FDefaultRowHeight = std::max(Value, 1);
  update();
}

// A target outside the grid is refused and the current cell stays. Moving to the cell that is
// already current succeeds without calling OnSelectCell, so it does not choose the colour again.
bool TPaletteGrid::MoveCurrent(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= FColCount || ARow >= FRowCount) return false;
  if (ACol == FCol && ARow == FRow) return true;
  bool CanSelect = true;
  // The handler runs before FCol and FRow change, so it must work from the coordinates it is
  // given; Col() and Row() still return the old cell.
  if (OnSelectCell) OnSelectCell(ACol, ARow, CanSelect);
  if (!CanSelect) return false;
  FCol = ACol;
  FRow = ARow;
  update();
  return true;
}

QRect TPaletteGrid::CellRect(int ACol, int ARow) const {
  // The step is one pixel more than the cell, for the grid line. With width 17, columns start at x
  // = 2, 20, 38.
  return QRect(BorderWidth + ACol * (FDefaultColWidth + 1), BorderWidth + ARow * (FDefaultRowHeight + 1),
               FDefaultColWidth, FDefaultRowHeight);
}

bool TPaletteGrid::MouseToCell(QPoint P, int& ACol, int& ARow) const {
  const int X = P.x() - BorderWidth, Y = P.y() - BorderWidth;
  // Tested before dividing, because integer division rounds toward zero and would put a point just
  // left of the cells in column 0.
  if (X < 0 || Y < 0) return false;
  // A grid line counts as part of the cell before it: with width 17, x = 19 gives 17 / 18 = 0 and
  // x = 20 gives column 1. Both outputs are written even when the result is false for a point past
  // the last cell.
  ACol = X / (FDefaultColWidth + 1);
  ARow = Y / (FDefaultRowHeight + 1);
  return ACol < FColCount && ARow < FRowCount;
}

void TPaletteGrid::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Window));
  qDrawWinPanel(&P, rect(), palette(), true);
  // Keeps the cells off the two-pixel frame just drawn.
  P.setClipRect(rect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth));
  // This fill stays visible between the cells and forms the grid lines.
  P.fillRect(rect(), palette().color(QPalette::Base));
  for (int Row = 0; Row < FRowCount; ++Row)
    for (int Col = 0; Col < FColCount; ++Col) {
      const QRect R = CellRect(Col, Row);
      if (OnDrawCell) {
        P.save();
        OnDrawCell(P, Col, Row, R);
        P.restore();
      }
    }
}

void TPaletteGrid::keyPressEvent(QKeyEvent* E) {
  int Key = E->key();
  // The handler goes first and gets the key by reference. It may move the current cell itself and
  // set Key to 0, which ends in the empty case below with the event still accepted.
  if (OnKeyDown) OnKeyDown(Key, E->modifiers());
  E->accept();
  switch (Key) {
    case Qt::Key_Left: MoveCurrent(FCol - 1, FRow); break;
    case Qt::Key_Right: MoveCurrent(FCol + 1, FRow); break;
    case Qt::Key_Up: MoveCurrent(FCol, FRow - 1); break;
    case Qt::Key_Down: MoveCurrent(FCol, FRow + 1); break;
    case Qt::Key_Home: MoveCurrent(0, FRow); break;
    case Qt::Key_End: MoveCurrent(FColCount - 1, FRow); break;
    case 0: break;
    // Keys the grid has no use for are passed on to the parent widget.
    default: E->ignore();
  }
}

void TPaletteGrid::mousePressEvent(QMouseEvent* E) {
  setFocus(Qt::MouseFocusReason);
  int Col = 0, Row = 0;
  if (E->button() == Qt::LeftButton && MouseToCell(E->position().toPoint(), Col, Row)) MoveCurrent(Col, Row);
}

void TPaletteGrid::mouseMoveEvent(QMouseEvent* E) {
  if (OnMouseMove) OnMouseMove(E->buttons(), E->position().toPoint());
}

// Arrow keys go directly to keyPressEvent, ahead of the key handling in QWidget::event.
bool TPaletteGrid::event(QEvent* E) {
  if (E->type() == QEvent::KeyPress) {
    auto* K = static_cast<QKeyEvent*>(E);
    if (K->key() == Qt::Key_Left || K->key() == Qt::Key_Right || K->key() == Qt::Key_Up || K->key() == Qt::Key_Down) {
      keyPressEvent(K);
      return true;
    }
  }
  return QWidget::event(E);
}

// --- TPaletteComboEdit ------------------------------------------------------------

TPaletteComboEdit::TPaletteComboEdit(QWidget* Parent) : TComboEdit(Parent) {
  SetStyle(csOwnerDrawFixed);
  setItemDelegate(new TPaletteItemDelegate(this));
}

void TPaletteComboEdit::paintEvent(QPaintEvent* E) {
  // Without a draw handler the box paints like an ordinary combo box.
  if (!OnDrawItem) return TComboEdit::paintEvent(E);
  QPainter P(this);
  QStyleOptionComboBox O;
  initStyleOption(&O);
  // The style draws only the frame and arrow; name and preview come from OnDrawItem, clipped to
  // the edit field.
  O.currentText.clear();
  O.currentIcon = QIcon();
  style()->drawComplexControl(QStyle::CC_ComboBox, &O, &P, this);
  const QRect Edit = style()->subControlRect(QStyle::CC_ComboBox, &O, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() >= 0) {
    P.save();
    P.setClipRect(Edit);
    OnDrawItem(P, currentIndex(), Edit, hasFocus(), true);
    P.restore();
  }
}

// --- TColorControls -----------------------------------------------------------------

TColorControls::TColorControls(QWidget* Parent) : TCustomBufferedPanel(Parent) {
  resize(300, 266);
  TBufferedPanel** Pages[4] = {&FBufferedPanel4, &FBufferedPanel3, &FBufferedPanel2, &FBufferedPanel1};
  for (TBufferedPanel** Page : Pages) {
    *Page = new TBufferedPanel(this);
    (*Page)->SetBevelOuter(bvNone);
    (*Page)->SetBorderWidth(1);
    (*Page)->setGeometry(rect());
    (*Page)->hide();
  }
  FBufferedPanel1->show();

  FDrawGrid = new TPaletteGrid(FBufferedPanel4);
  FDrawGrid->setGeometry(4, 32, 291, 227);
  FDrawGrid->SetColCount(16);
  FDrawGrid->SetRowCount(16);
  FDrawGrid->SetDefaultColWidth(17);
  FDrawGrid->SetDefaultRowHeight(13);
  FDrawGrid->OnDrawCell = [this](QPainter& P, int C, int R, const QRect& Rect) { DrawPaletteCell(P, C, R, Rect); };
  FDrawGrid->OnKeyDown = [this](int& Key, Qt::KeyboardModifiers S) { PaletteGridKeyDown(Key, S); };
  FDrawGrid->OnMouseMove = [this](Qt::MouseButtons B, QPoint P) { PaletteGridMouseMove(B, P); };
  FDrawGrid->OnSelectCell = [this](int C, int R, bool& Can) { PaletteGridSelectCell(C, R, Can, true); };
  FLabel = new QLabel(QStringLiteral("Палитра:"), FBufferedPanel4);
  // The caption keeps its whole text in any font; the list starts after it.
  const QSize LabelSize(std::max(36, FLabel->sizeHint().width()), std::max(13, FLabel->sizeHint().height()));
  // The label is centred on the 21-pixel list but never starts below y = 5: a height of 13 gives
  // min(5, 6) = 5, and 17 gives 4.
  FLabel->setGeometry(4, std::min(5, 2 + (21 - LabelSize.height()) / 2), LabelSize.width(), LabelSize.height());
  FComboBox = new TPaletteComboEdit(FBufferedPanel4);
  FComboBox->setGeometry(FLabel->x() + FLabel->width() + 4, 2, 292 - FLabel->x() - FLabel->width(), 21);
  FComboBox->SetDroppedWidth(350);
  FComboBox->OnDrawItem = [this](QPainter& P, int I, const QRect& R, bool Sel, bool EditPart) {
    DrawPaletteItem(P, I, R, Sel, EditPart);
  };

  FColorCube = new TColorCube(FBufferedPanel3);
  FColorMultiplier2 = new TColorMultiplier(FBufferedPanel3);
  FColorCircle1 = new TColorCircle(FBufferedPanel1);
  FColorMultiplier1 = new TColorMultiplier(FBufferedPanel1);
  FColorCircle2 = new TColorCircle(FBufferedPanel2);
  FColorBar = new TColorBar(FBufferedPanel2);
  // Setup comes last because the callbacks it installs use parts on the same page, such as the
  // slider's callback reading the cube.
  Setup();
}

// The child widgets are deleted by the QWidget base destructor, when the members of this class are
// already gone, while their callbacks still hold this.
TColorControls::~TColorControls() {
  // The parts report to this object; keep them quiet while they go.
  for (TColorPanel* P : std::initializer_list<TColorPanel*>{FColorCube, FColorMultiplier2, FColorCircle1,
                                                            FColorMultiplier1, FColorCircle2, FColorBar})
    P->OnChange = nullptr;
  // The list's connection uses the combo box as its context, so it would last until the combo box
  // itself is destroyed.
  QObject::disconnect(FComboBox, nullptr, nullptr, nullptr);
}

void TColorControls::Setup() {
  FColorCircle1->SetWithControl(true);
  FColorCircle2->SetWithControl(true);
  // The list is filled before its signal is connected, so choosing the first scale here does not
  // run PaletteListChange and change the colour.
  if (FComboBox->count() == 0) {
    for (int I = 0; I < ColorScaleCount; ++I) FComboBox->addItem(GetColorScaleName(I));
    FComboBox->setCurrentIndex(0);
  }
  QObject::connect(FComboBox, &QComboBox::currentIndexChanged, FComboBox, [this](int) { PaletteListChange(); });

  FColorMultiplier2->setGeometry(272, 2, 26, 266);
  FColorMultiplier2->OnChange = [this](QObject*) { CubeMultiplierChange(); };
  FColorMultiplier2->SetValue(1);
  FColorMultiplier2->SetMultiColor(clWhite);
  FColorCube->setGeometry(2, 2, 270, 266);
  FColorCube->OnChange = [this](QObject*) { CubeChange(); };
  FColorCube->SetDecremental(false);
  FColorCube->SetColorMultiplier(FColorMultiplier2);
  FColorBar->setGeometry(2, 2, 270, 266);
  FColorBar->OnChange = [this](QObject*) { BarChange(); };
  FColorMultiplier1->setGeometry(272, 2, 26, 26);
  FColorMultiplier1->OnChange = [this](QObject*) { CircleMultiplierChange(); };
  FColorMultiplier1->SetMultiColor(clWhite);
  FColorCircle1->setGeometry(2, 2, 266, 266);
  FColorCircle1->OnChange = [this](QObject*) { CircleChange(); };
  FColorCircle1->SetColorCircleType(ccHorizontalBar);
  FColorCircle1->SetInsideRadius(0);
  FColorCircle1->SetDecLightness(true);
  FColorCircle1->SetColorMultiplier(FColorMultiplier1);
  FColorCircle2->setGeometry(272, 2, 26, 268);
  FColorCircle2->OnChange = [this](QObject*) { HueBarChange(); };
  FColorCircle2->SetColorCircleType(ccVerticalBar);
  FColorCircle2->SetInsideRadius(0);
  FColorCircle2->SetDecLightness(false);
  FColorCube->setFocusPolicy(Qt::StrongFocus);
  ArrangeControls();
  UpdateControls();
}

// Returns null outside 1 to 4, and ShowPage uses the result unchecked, so it needs a number in
// that range.
TBufferedPanel* TColorControls::Page(int I) const {
  switch (I) {
    case 1: return FBufferedPanel1;
    case 2: return FBufferedPanel2;
    case 3: return FBufferedPanel3;
    case 4: return FBufferedPanel4;
    default: return nullptr;
  }
}

int TColorControls::VisiblePage() const {
  for (int I = 1; I <= 4; ++I)
    if (!Page(I)->isHidden()) return I;
  return 0;
}

void TColorControls::ShowPage(int I) {
  for (int K = 1; K <= 4; ++K) Page(K)->setVisible(K == I);
  Page(I)->raise();
}

void TColorControls::Paint(QPainter& Canvas) {
  // The layout is computed once more at the first paint; later only resizes and type changes
  // repeat it.
  if (!FSizeUpdated) {
    FSizeUpdated = true;
    ArrangeControls();
  }
  TCustomBufferedPanel::Paint(Canvas);
}

void TColorControls::resizeEvent(QResizeEvent* E) {
  TCustomBufferedPanel::resizeEvent(E);
  for (int I = 1; I <= 4; ++I) Page(I)->setGeometry(rect());
  ArrangeControls();
}

// Lays out all pages from the picker's size, visible or not. The factors are shares of the
// 300-pixel design width: 300 gives a field 266 wide and a slider 26 wide at x = 272, as in Setup.
void TColorControls::ArrangeControls() {
  if (!FColorCircle2) return;
  const int CW = width(), CH = height();
  FColorCircle1->resize(int(std::trunc(CW * 0.8866667)), CH - FColorCircle1->y() - 2);
  int SliderW = int(std::trunc(CW * 0.0866667));
  int SliderL = int(std::trunc(CW * 0.9066667));
  // Below a width of 162 the slider would be thinner than 14, so it is fixed there and the field
  // takes the rest. At width 150 the slider starts at 134 and the field, from x = 2, is 132 wide.
  if (SliderW < 14) {
    SliderW = 14;
    SliderL = CW - 14 - 2;
    FColorCircle1->resize(CW - FColorCircle1->x() - 14 - 2, FColorCircle1->height());
  }
  FColorMultiplier1->setGeometry(SliderL, FColorMultiplier1->y(), SliderW, FColorCircle1->height());
  FColorBar->resize(FColorCircle1->size());
  FColorCube->resize(FColorCircle1->size());
  FColorCircle2->setGeometry(SliderL, FColorCircle2->y(), SliderW, FColorCircle1->height());
  FColorMultiplier2->setGeometry(SliderL, FColorMultiplier2->y(), SliderW, FColorCircle1->height());
  // The row height is rounded down to whole pixels and the grid is then shrunk to fit. At picker
  // height 266 the grid gets 232, its client height 228 gives rows of 229 / 16 - 1 = 13, and the
  // height becomes 13 + 1 times 16, less 1, plus the border: 227.
  FDrawGrid->resize(FDrawGrid->width(), FColorCircle1->height() + FColorCircle1->y() - FDrawGrid->y());
  FDrawGrid->SetDefaultRowHeight((FDrawGrid->ClientHeight() + 1) / FDrawGrid->RowCount() - 1);
  FDrawGrid->SetClientHeight((FDrawGrid->DefaultRowHeight() + 1) * FDrawGrid->RowCount() - 1);
  FDrawGrid->resize(int(std::trunc(CW * 0.97)), FDrawGrid->height());
  FDrawGrid->SetDefaultColWidth((FDrawGrid->ClientWidth() + 1) / FDrawGrid->ColCount() - 1);
  // Lines up the right edge of the list with that of the grid.
  FComboBox->resize(FDrawGrid->width() + FDrawGrid->x() - FComboBox->x(), FComboBox->height());
}

void TColorControls::SetColorValue(TColor Value) {
  // An equal colour ends here without OnChange, which also stops parts that echo the colour back.
  if (FColorValue == Value) return;
  FColorValue = Value;
  // While loading there is neither a push nor a report; Loaded does the push later.
  if (FLoading) return;
  // A part may call back while it is being pushed to. That nested call finds the flag set, so it
  // stores and reports its colour but does not push again. The small struct clears the flag even
  // if an exception leaves the block.
  if (!FUpdating) {
    FUpdating = true;
    struct TClear {
      bool& F;
      ~TClear() { F = false; }
    } Clear{FUpdating};
    UpdateControls();
  }
  if (OnChange) OnChange(this);
}

void TColorControls::Loaded() {
  FLoading = false;
  UpdateControls();
}

// Stores and reports a colour without pushing it into the pages, for when the parts already show
// what they should. The old flag is put back rather than cleared, so it can be called during an
// outer update.
void TColorControls::SetValueGuarded(TColor Value) {
  const bool Was = FUpdating;
  FUpdating = true;
  struct TRestore {
    bool& F;
    bool V;
    ~TRestore() { F = V; }
  } Restore{FUpdating, Was};
  SetColorValue(Value);
}

void TColorControls::SetColorControlType(int Value) {
  if (Value == FColorControlType) return;
  // Apart from 255, numbers outside the enumeration are ignored.
  if (Value != 255 && (Value < ctHSBHue || Value > ctPalette)) return;
  // Painting is held until the function returns, so the page switch, the new values and the layout
  // appear together.
  setUpdatesEnabled(false);
  struct TUnlock {
    QWidget* W;
    ~TUnlock() { W->setUpdatesEnabled(true); }
  } Unlock{this};
  if (Value != 255) FColorControlType = static_cast<TColorControlType>(Value);
  switch (FColorControlType) {
    case ctHSBHue:
      ShowPage(2);
      FColorBar->SetSV(FColorValue);
      FColorCircle2->SetValue(FColorValue);
      break;
    case ctHSBBrightness:
    case ctHSBWheel:
      ShowPage(1);
      FColorCircle1->SetColorCircleType(FColorControlType == ctHSBBrightness ? ccHorizontalBar : ccCircle);
      // Set even when equal, so the marker follows the new field.
      if (FColorCircle1->Value() == FColorValue) FColorCircle1->ReapplyValue();
      else FColorCircle1->SetValue(FColorValue);
      break;
    case ct3DAdditive:
    case ct3DSubtractive:
      ShowPage(3);
      FColorCube->SetDecremental(FColorControlType == ct3DSubtractive);
      FColorCube->SetValue(FColorValue);
      FColorMultiplier2->SetMultiColor(FColorValue);
      break;
    case ctPalette: {
      ShowPage(4);
      bool Can = true;
      // Entering the palette takes the colour of the current cell, so ColorValue may change here.
      // If that cell lies past the web colours, the colour stays as it was.
      PaletteGridSelectCell(FDrawGrid->Col(), FDrawGrid->Row(), Can, true);
      break;
    }
  }
  ArrangeControls();
}

// Refreshes only the page of the current type; the others receive the colour when
// SetColorControlType shows them. The palette is just repainted, and its current cell does not
// move to match the colour.
void TColorControls::UpdateControls() {
  switch (FColorControlType) {
    case ctHSBHue:
      FBufferedPanel2->update();
      FColorBar->SetSV(FColorValue);
      FColorCircle2->SetValue(FColorValue);
      break;
    case ctHSBBrightness:
    case ctHSBWheel:
      FBufferedPanel1->update();
      FColorCircle1->SetValue(FColorValue);
      break;
    case ct3DAdditive:
    case ct3DSubtractive:
      FColorCube->SetValue(FColorValue);
      FColorMultiplier2->SetMultiColor(FColorValue);
      FBufferedPanel3->update();
      break;
    case ctPalette:
      FBufferedPanel4->update();
      FDrawGrid->update();
      break;
  }
}

void TColorControls::CircleChange() {
  FColorMultiplier1->SetMultiColor(FColorCircle1->Value());
  SetColorValue(FColorCircle1->Value());
}

void TColorControls::CircleMultiplierChange() {
  FColorCircle1->NeedRepaint();
  // The slider has changed, so the circle must recompute its colour before it is read.
  FColorCircle1->UpdateColor();
  SetColorValue(FColorCircle1->Value());
}

void TColorControls::BarChange() {
  // Hue comes from the slider, saturation and brightness from the field. Clamping precedes the
  // cast, which would otherwise wrap 256 to 0.
  SetValueGuarded(SetColorSaturationBrightness(FColorCircle2->Value(), uint8_t(std::clamp(FColorBar->hsvSaturation(), 0, 255)),
                                               uint8_t(std::clamp(FColorBar->hsvValue(), 0, 255))));
}

void TColorControls::HueBarChange() {
  const bool Was = FUpdating;
  FUpdating = true;
  // The flag is up while the field takes the new hue, so a callback from it cannot push a
  // half-updated colour into the page. BarChange then combines both parts.
  FColorBar->SetValue(FColorCircle2->Value());
  FUpdating = Was;
  BarChange();
}

void TColorControls::CubeChange() {
  // Marks the slider as being set from the cube, so that CubeMultiplierChange returns at once
  // instead of setting the cube again.
  FColorMultiplier2->FUpdating = true;
  FColorMultiplier2->SetMultiColor(FColorCube->Value());
  FColorMultiplier2->FUpdating = false;
  SetColorValue(FColorCube->Value());
}

void TColorControls::CubeMultiplierChange() {
  if (FColorMultiplier2->FUpdating) return;
  FColorCube->ReSetValue();
  SetColorValue(FColorCube->Value());
}

// --- Palette page -------------------------------------------------------------------

int TColorControls::PaletteIndex() const { return FComboBox->currentIndex(); }

void TColorControls::SetPaletteIndex(int Value) {
  // Clamping needs a non-empty list, which Setup provides. A changed index runs PaletteListChange
  // before this returns.
  FComboBox->setCurrentIndex(std::clamp(Value, 0, FComboBox->count() - 1));
}

// Cells are numbered row by row: row 13, column 7 of 16 is 215, the last web colour.
int TColorControls::PaletteColorIndex() const { return FDrawGrid->Row() * FDrawGrid->ColCount() + FDrawGrid->Col(); }

void TColorControls::SetPaletteColorIndex(int Value) {
  // Must come before the range test, where -1 has a meaning of its own.
  if (Value < 0) Value = 0;
  if (IsOutOfPalette(Value)) return;
  FDrawGrid->SetRow(Value / FDrawGrid->ColCount());
  FDrawGrid->SetCol(Value % FDrawGrid->ColCount());
}

TColor TColorControls::PaletteCellColor(int ACol, int ARow) const {
  const int A = ACol + ARow * FDrawGrid->ColCount();
  // One web colour per cell: by position the last 34 of them could never be chosen.
  if (PaletteIndex() == WebPalette) return A < WebCells ? GetWebPaletteColor(A) : clNone;
  // The two numbers are the distances to the last and from the first cell, so a 256-cell grid runs
  // from 0 : 255 to 255 : 0 along the scale.
  const int B = FDrawGrid->RowCount() * FDrawGrid->ColCount() - A - 1;
  return GetScaleColorByRatio(A, B, PaletteIndex());
}

bool TColorControls::IsOutOfPalette(int Index) const {
  // -1 asks about the cell after the current one, which is how the Right key learns that it stands
  // on the last cell.
  if (Index == -1) Index = PaletteColorIndex() + 1;
  if (PaletteIndex() == WebPalette) return Index > WebCells - 1;
  return Index >= FDrawGrid->ColCount() * FDrawGrid->RowCount();
}

void TColorControls::PaletteGridSelectCell(int ACol, int ARow, bool& CanSelect, bool FromGrid) {
  // Only the web palette has cells that cannot be chosen. With FromGrid false the cell is checked
  // but the colour is left alone.
  CanSelect = !(PaletteIndex() == WebPalette && ACol + ARow * FDrawGrid->ColCount() > WebCells - 1);
  if (CanSelect && FromGrid) SetColorValue(PaletteCellColor(ACol, ARow));
}

void TColorControls::PaletteListChange() {
  FDrawGrid->update();
  // The current cell keeps its place when the scale changes, unless the web palette has no colour
  // there: column 10, row 15 is cell 250 and moves up to row 12, cell 202.
  if (PaletteIndex() == WebPalette && PaletteColorIndex() > WebCells - 1) {
    // Straight to the last allowed row of the column, without asking.
    const int Col = FDrawGrid->Col();
    const int Row = Col < 8 ? 13 : 12;
    bool Can = true;
    PaletteGridSelectCell(Col, Row, Can, false);
    FDrawGrid->MoveCurrent(Col, Row);
  }
  // Choosing another scale therefore changes the colour at once, without a click in the grid.
  SetColorValue(PaletteCellColor(FDrawGrid->Col(), FDrawGrid->Row()));
}

void TColorControls::DrawPaletteCell(QPainter& Canvas, int ACol, int ARow, const QRect& Rect) {
  if (PaletteIndex() < 0) return;
  const TColor C = PaletteCellColor(ACol, ARow);
  if (C == clNone) {
    Canvas.fillRect(Rect, palette().color(QPalette::Window));
    return;
  }
  if (ACol == FDrawGrid->Col() && ARow == FDrawGrid->Row()) {
    Canvas.fillRect(Rect, palette().color(QPalette::Base));
    Canvas.setPen(Qt::black);
    Canvas.setBrush(ToQColor(C));
    // The current cell is a smaller framed box. The outline adds a pixel to width and height, so a
    // 17 by 13 cell gets an 11 by 7 box with 3 pixels free on each side.
    Canvas.drawRect(Rect.adjusted(3, 3, -4, -4));
  } else {
    Canvas.fillRect(Rect, ToQColor(C));
  }
}

void TColorControls::PaletteGridMouseMove(Qt::MouseButtons Buttons, QPoint P) {
  // Dragging with the left button chooses each cell it passes; points outside the cells change
  // nothing.
  if (!(Buttons & Qt::LeftButton)) return;
  int Col = 0, Row = 0;
  if (!FDrawGrid->MouseToCell(P, Col, Row)) return;
  FDrawGrid->MoveCurrent(Col, Row);
}

// Handles the keys that cross a row or palette edge and sets Key to 0 for them; other keys go back
// to the grid unchanged. The palette is switched before the cell is moved, because the check on
// the new cell uses the palette current at that time.
void TColorControls::PaletteGridKeyDown(int& Key, Qt::KeyboardModifiers) {
  const int Index = PaletteIndex(), Count = FComboBox->count();
  const int Col = FDrawGrid->Col(), Row = FDrawGrid->Row();
  const int LastCol = FDrawGrid->ColCount() - 1, LastRow = FDrawGrid->RowCount() - 1;
  const bool HasPrev = Index > 0, HasNext = Index < Count - 1;
  auto LastRowOf = [&](int Palette, int C) { return Palette == WebPalette ? (C < 8 ? 13 : 12) : LastRow; };
  switch (Key) {
    case Qt::Key_PageUp:
      if (HasPrev) {
        SetPaletteIndex(Index - 1);
        Key = 0;
      }
      break;
    case Qt::Key_PageDown:
      if (HasNext) {
        SetPaletteIndex(Index + 1);
        Key = 0;
      }
      break;
    case Qt::Key_Left:
      // From the first cell Left enters the previous palette at its last cell, 7, 13 for the web
      // colours. In other rows it wraps to the end of the row above, and in the first palette's
      // first cell the key is swallowed.
      if (Col == 0 && Row == 0 && HasPrev) {
        SetPaletteIndex(Index - 1);
        if (PaletteIndex() == WebPalette) FDrawGrid->MoveCurrent(7, 13);
        else FDrawGrid->MoveCurrent(LastCol, LastRow);
        Key = 0;
      } else if (Col == 0) {
        if (Row > 0) FDrawGrid->MoveCurrent(LastCol, Row - 1);
        Key = 0;
      }
      break;
    case Qt::Key_Up:
      if (Row == 0 && HasPrev) {
        SetPaletteIndex(Index - 1);
        // The target row is looked up with the new index: going up into the web palette from
        // column 9 lands on row 12, where row 13 would be refused.
        FDrawGrid->MoveCurrent(Col, LastRowOf(PaletteIndex(), Col));
        Key = 0;
      }
      break;
    case Qt::Key_Right: {
      // Taken before any switch, while it still describes the cell the key was pressed on.
      const bool NextOut = IsOutOfPalette(-1);
      if (Index == Count - 1 && NextOut) {
        Key = 0;  // the last cell of the last palette
      } else if ((Col == LastCol || NextOut) && HasNext) {
        if (NextOut) {
          SetPaletteIndex(Index + 1);
          FDrawGrid->MoveCurrent(0, 0);
        } else {
          FDrawGrid->MoveCurrent(0, Row + 1);
        }
        Key = 0;
      }
      break;
    }
    case Qt::Key_Down:
      // Uses the column's own last row, so in the web palette column 9 leaves from row 12 and
      // column 3 from row 13.
      if (HasNext && Row == LastRowOf(Index, Col)) {
        SetPaletteIndex(Index + 1);
        FDrawGrid->MoveCurrent(Col, 0);
        Key = 0;
      }
      break;
    default: break;
  }
  if (PaletteIndex() != Index) FDrawGrid->update();
}

void TColorControls::DrawPaletteItem(QPainter& Canvas, int Index, const QRect& Rect, bool Selected, bool EditPart) {
  if (Index < 0 || Index >= ColorScaleCount) return;
  const QString Name = FComboBox->itemText(Index);
  const QFontMetrics FM(Canvas.font());
  const int TextW = FM.horizontalAdvance(Name);
  // The strip takes what the name leaves. In a 350-pixel row with a 60-pixel name it is 274 wide
  // and starts at 76, reaching the right edge; the edit field's text starts 2 pixels further left,
  // hence the extra 2. The lower bound of 1 keeps the image valid in a tiny rectangle.
  const QSize Size(std::max(Rect.width() - (TextW + 16) + (EditPart ? 2 : 0), 1), std::max(Rect.height() - 6, 1));
  QImage& B = FBitmap[Index];
  // Size is the only thing that renews the cached strip, so its colours may depend on nothing but
  // Index and position.
  if (B.size() != Size) {
    B = QImage(Size, QImage::Format_RGB32);
    QPainter P(&B);
    const int W = Size.width();
    for (int X = 0; X < W; ++X) {
      TColor C;
      if (Index == GrayPalette) {
        // Runs from white at the left toward black: halfway, 127.5 rounds to 128 and gives 127.
        const int V = 255 - RoundHalfEven(double(X) / W * 255);
        C = RGB(uint8_t(V), uint8_t(V), uint8_t(V));
      } else if (Index == WebPalette) {
        // X stays below W, so the index never exceeds 215.
        C = GetWebPaletteColor(int(std::floor(double(X) / W * WebCells)));
      } else {
        C = GetScaleColorByRatio(X, W - X, Index);
      }
      P.setPen(ToQColor(C));
      P.drawLine(X, 0, X, Size.height() - 1);
    }
  }
  const QPalette Pal = QApplication::palette();
  Canvas.fillRect(Rect, Pal.color(Selected ? QPalette::Highlight : QPalette::Base));
  Canvas.setPen(Pal.color(Selected ? QPalette::HighlightedText : QPalette::Text));
  const int TextX = Rect.left() + (EditPart ? 1 : 3) + 3;
  Canvas.drawText(QRect(TextX, Rect.top(), TextW + 4, Rect.height()), Qt::AlignLeft | Qt::AlignVCenter, Name);
  Canvas.drawImage(TextX + TextW + 10, Rect.top() + 3, B);
}

}  // namespace tavex
