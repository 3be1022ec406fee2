// The extended tree view's row painter.
#include "controls/trees/ex_tree_view.h"

#include <QCursor>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>

#include "controls/drawing/drawing.h"
#include "controls/kit/themes.h"
#include "controls/trees/ex_tree_view_internal.h"
#include "core/formatted/formatted_text.h"
#include "core/images/control_pictures.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

// Paints one row of the tree at a time. drawRow either fills the row's background and leaves the
// rest to QTreeWidget or, in rich mode, collects the state flags and hands them to PaintRow.
// PaintRow draws into an off-screen bitmap in layers, from background, lines and pictures to text,
// grid line and focus rectangle, and copies the finished bitmap to the real painter in one go. The
// order matters because later layers cover earlier ones. FRowFont and FPaintCanvas carry the row's
// font and canvas to the hooks while a row is being painted.
QTreeWidgetItem* NextSibling(const QTreeWidgetItem* Node) {
  // A top-level node has no parent item, so the invisible root takes its place. The node must
  // belong to a tree, because treeWidget() is dereferenced in that case.
  const QTreeWidgetItem* holder = Node->parent() ? Node->parent() : Node->treeWidget()->invisibleRootItem();
  const int i = holder->indexOfChild(const_cast<QTreeWidgetItem*>(Node));
  return i + 1 < holder->childCount() ? holder->child(i + 1) : nullptr;
}

// Both colours go through ColorToRGB first, so two different TColor values that resolve to the
// same RGB count as equal.
bool SameRgb(TColor A, TColor B) { return ColorToRGB(A) == ColorToRGB(B); }

}  // namespace

// --- the row painter ---------------------------------------------------------------

void TCustomExTreeView::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  // Qt declares drawRow const, but PaintRow writes members such as FLastOffset, FRowFont and
  // FPaintCanvas.
  auto* self = const_cast<TCustomExTreeView*>(this);
  QTreeWidgetItem* node = itemFromIndex(Index);
  if (!node) return;
  if (!FRichMode) {
    const TColor back = self->GetNodeBackground(node);
    // The fill has to come before the base call, which draws the row's content over it.
    if (back != FromQColor(palette().color(QPalette::Base))) Painter->fillRect(Option.rect, ToQColor(back));
    QTreeWidget::drawRow(Painter, Option, Index);
    return;
  }
  TCustomDrawState state = 0;
  if (node->isSelected()) state |= cdsSelected;
  if (node->isSelected() && hasFocus()) state |= cdsFocused;
  // QCursor::pos() is global, so underMouse() first rules out a pointer that is over another
  // widget. No row is hot while a row is being resized.
  if (HotTrack && !FResizeNode && viewport()->underMouse() && itemAt(viewport()->mapFromGlobal(QCursor::pos())) == node)
    state |= cdsHot;
  // The row spans the viewport from x = 0. PaintRow applies the horizontal scroll itself.
  self->PaintRow(Painter, node, QRect(0, Option.rect.top(), viewport()->width(), Option.rect.height()), state);
}

// All drawing below uses bitmap coordinates, with the row's top left corner at (0, 0). State is a
// copy, so the flags changed here affect this one painting only.
void TCustomExTreeView::PaintRow(QPainter* Painter, QTreeWidgetItem* Node, const QRect& RowRect,
                                 TCustomDrawState State) {
  // 1-2: nothing while locked; scrolled rows re-place what sits on them.
  if (FDrawLock > 0 || RowRect.isEmpty()) return;
  const int32_t hs = horizontalScrollBar()->value();
  const QPoint offset(hs, verticalScrollBar()->value());
  // The new offset is stored before the call is queued, so the other rows of the same paint see no
  // difference and queue nothing more. LayoutChanged runs from the event loop because this code is
  // in the middle of a paint.
  if (offset != FLastOffset) {
    FLastOffset = offset;
    QMetaObject::invokeMethod(this, [this] { LayoutChanged(); }, Qt::QueuedConnection);
  }
  // 3-6
  const int32_t indentWidth = IndentWidth(Node);
  const int32_t indent = indentation();
  // A permanent selection looks focused even when the tree is not. Otherwise HideSelection drops
  // both flags while the focus is elsewhere.
  if (FPermanentSelection) {
    if (State & cdsSelected) State |= cdsFocused;
  } else if (!hasFocus() && HideSelection) {
    State &= ~(cdsSelected | cdsFocused);
  }
  // 7-8
  const TTreeDrawOptions opts = GetNodeDrawOptions(Node);
  // Attributes the item's font leaves unset come from the tree's font. FRowFont is set before
  // DoBeforeDrawNode and read after it, so a change made there reaches the canvas and the text.
  FRowFont = Node->font(0).resolve(font());
  DoBeforeDrawNode(Node);
  const bool en = IsNodeEnabled(Node, false);
  const bool enIcon = IsNodeEnabled(Node, true);
  if (!en) State |= cdsDisabled;
  const bool keyed = IsNodeKeyed(Node);
  // 9
  const int32_t W = RowRect.width(), H = RowRect.height();
  // The left edge moves with the scroll while the right edge stays at the viewport's: with hs = 30
  // and W = 300, R runs from -30 to 299.
  const QRect R(QPoint(-hs, 0), QPoint(W - 1, H - 1));
  const QSize img = ex_tree_internal::StatePictureSize(StateImages, Images);
  // A 16 pixel picture in a 32 pixel row starts at 0 when aligned to the top, otherwise at (32 -
  // 16) / 2 = 8.
  const int32_t imgTop = NodeTopAlign ? 0 : (H - img.height()) / 2;
  // The label rectangle comes in viewport coordinates. It keeps the row's full height until step
  // 23 narrows it to the text.
  QRect TR = NodeLabelRect(Node).translated(-RowRect.left(), -RowRect.top());
  TR.setTop(0);
  TR.setBottom(H - 1);
  // 10-11
  const TColor color = FromQColor(palette().color(QPalette::Base));
  const TColor back = GetNodeBackground(Node);
  // The grid line at the bottom of this row also borders the next one, so its options and
  // background are needed too. With no next row the tree's own colour stands in.
  QTreeWidgetItem* next = itemBelow(Node);
  const TTreeDrawOptions nextOpts = next ? GetNodeDrawOptions(next) : DefaultTreeDrawOptions;
  const TColor nextBack = next ? GetNodeBackground(next) : color;
  const bool noGrid = opts & tdoNoGridLines;
  const bool nextNoGrid = !next || (nextOpts & tdoNoGridLines);
  // A short background begins at the text. The part to the left of it is painted back in the
  // tree's colour.
  const bool isShort = noGrid || SameRgb(back, color) || (opts & tdoShortBackground);
  const bool nextShort = nextNoGrid || SameRgb(nextBack, color) || (nextOpts & tdoShortBackground);
  // 12 is part of NodeLabelRect (the room of the state picture).
  QImage bitmap(W, H, QImage::Format_RGB32);
  QPainter canvas(&bitmap);
  canvas.setFont(FRowFont);
  // This points to a local painter, so it must be cleared before the method ends. An early return
  // added below would leave it dangling.
  FPaintCanvas = &canvas;
  // 13
  QRect T2 = TR;
  bool scratch = false;
  DoBeforeDrawNodeText(Node, &canvas, T2, scratch);
  // 14: background
  if (FOffice11)
    FillGradient(&canvas, MixColors(color, back, 1, 1), back, 1, QRect(0, 0, W, H - 1));
  else
    canvas.fillRect(QRect(0, 0, W, H - 1), ToQColor(back));
  // The lowest pixel row is kept out of the background for the grid line. It still needs a fill,
  // because a new QImage holds uninitialised pixels.
  canvas.fillRect(QRect(0, H - 1, W, 1), ToQColor(color));
  if (isShort) {
    if (T2.left() > 0) canvas.fillRect(QRect(0, 0, T2.left(), H - 1), ToQColor(color));
    if ((opts & tdoDelimitBackground) && !SameRgb(back, color)) {
      canvas.setPen(ToQColor(clSilver));
      canvas.drawLine(T2.left() - 1, 0, T2.left() - 1, H - 1);
    }
  }
  // 15-16: the tree's own dotted lines
  const int32_t yMid = NodeTopAlign ? 7 : (H - 1) / 2;
  if (ShowLines) {
    // The loop climbs from the node to its top-level ancestor and moves one indent to the left at
    // each step. With indentWidth and indent both 19, l is 22 and the vertical line stands at x =
    // 22 - 19 + 8 = 11.
    int32_t l = R.left() + indentWidth + 3;
    for (QTreeWidgetItem* n = Node; n; n = n->parent()) {
      // Without root decoration the top level has no line column.
      if (!n->parent() && !rootIsDecorated()) break;
      const int32_t x = l - indent + 8;
      QTreeWidgetItem* sibling = NextSibling(n);
      if (n == Node) {
        if (opts & tdoDrawHorzLine) DrawDottedLine(&canvas, x, yMid, l, yMid, clDefault);
        const QTreeWidgetItem* holder = n->parent() ? n->parent() : invisibleRootItem();
        // A child has at least its parent above it. A top-level node has something above only if
        // it is not the first.
        const bool above = n->parent() || holder->indexOfChild(n) > 0;
        const bool below = sibling != nullptr;
        if (above && below)
          DrawDottedLine(&canvas, x, 0, x, H, clDefault);
        else if (above)
          DrawDottedLine(&canvas, x, 0, x, yMid, clDefault);
        else if (below)
          DrawDottedLine(&canvas, x, yMid, x, H, clDefault);
      } else if ((opts & tdoDrawVertLines) && sibling) {
        // An ancestor's line passes through this row only if a later sibling of that ancestor
        // follows further down.
        DrawDottedLine(&canvas, x, 0, x, H, clDefault);
      }
      l -= indent;
    }
  }
  // 17: the node button
  if (ShowButtons && !(opts & tdoDisableCollapse)) {
    QRect b(R.left() + indentWidth - indent, 0, 24, H - 2);
    if (NodeTopAlign) b = QRect(b.left(), yMid - 7, 24, 15);
    // A childless node with tdoForceExpand gets a collapsed button, so it can be opened before its
    // children exist.
    if (Node->childCount() > 0)
      DrawNodeButton(&canvas, b, Node->isExpanded());
    else if (opts & tdoForceExpand)
      DrawNodeButton(&canvas, b, false);
  }
  // 18-19: the state picture
  int32_t L = R.left() + indentWidth + 3;
  const int32_t stateIndex = NodeStateIndex(Node);
  if (opts & tdoDrawStateImage) {
    int32_t s = GetNodeState(Node);
    if (s != tnsStandard) {
      // Odd states are the enabled pictures and the even number after each is its greyed twin: 3
      // becomes 4.
      if (!enIcon && (s % 2) == 1) ++s;
      const bool hot = Node == FHotStateNode;
      if (UseVisualStyles()) {
        const QRect box = ThemedStatePictureRect(L, H, img, TTreeNodeState(s));
        // The remainder folds the groups of ten together, so 13 gives kind 2 just as 3 does.
        // Halving the kind then drops the greyed bit: kind 7 gives 3, a checked radio button,
        // drawn disabled.
        const int32_t kind = (s - 1) % 10;  // 0/1 checked, 2/3 unchecked, 4/5 mixed, 6/7 radio on, 8/9 radio off
        QStyleOptionButton o;
        o.initFrom(this);
        o.rect = box;
        o.state = QStyle::State_Enabled;
        if (kind % 2 == 1) o.state &= ~QStyle::State_Enabled;
        if (hot && kind % 2 == 0) o.state |= QStyle::State_MouseOver;
        const int32_t what = kind / 2;
        o.state |= what == 0 || what == 3 ? QStyle::State_On : what == 2 ? QStyle::State_NoChange : QStyle::State_Off;
        style()->drawPrimitive(what >= 3 ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o,
                               &canvas, this);
      } else if (hot && (s % 2) == 1) {
        // The classic picture under the mouse is tinted with the highlight.
        QImage face = GetTreeImageList()->Image(TreeStatePicture(TTreeNodeState(s)))
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&face);
        // SourceAtop keeps the picture's own alpha, so its transparent pixels take no tint.
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor glow = palette().color(QPalette::Highlight);
        glow.setAlpha(80);
        tint.fillRect(face.rect(), glow);
        tint.end();
        canvas.drawImage(L, imgTop, face);
      } else {
        DrawImageForState(&canvas, L, imgTop, enIcon ? 1 : 0, TreeStatePicture(TTreeNodeState(s)), GetTreeImageList());
      }
      L += img.width();
    } else if (StateImages && stateIndex >= 0) {
      DrawImageForState(&canvas, L, NodeTopAlign ? 0 : (H - StateImages->Height()) / 2,
                        enIcon && !IsStateImageDisabled(Node) ? 1 : 0, stateIndex, StateImages);
      L += StateImages->Width();
    }
  }
  // 20: the node image
  if (opts & tdoDrawImage) {
    // An expanded index of 0 counts as not set. An expanded node then shows 477 if its image is
    // 476, and otherwise falls through to the selected or normal image.
    int32_t i = -1;
    if (Node->isExpanded() && Node->childCount() > 0) {
      if (NodeExpandedImageIndex(Node) > 0)
        i = NodeExpandedImageIndex(Node);
      else if (NodeImageIndex(Node) == 476)
        i = 477;
    }
    if (i < 0) i = (State & cdsSelected) ? NodeSelectedIndex(Node) : NodeImageIndex(Node);
    AdjustImageIndex(Node, i);
    if (Images && i >= 0) DrawImageForState(&canvas, L, imgTop, en ? 1 : 0, i, Images);
  }
  // 21: the grip of a resizable row
  if (opts & (tdoDrawImage | tdoDrawResizeLine)) {
    bool resizable = false;
    int32_t factor = 1, lo = 1, hi = 1;
    MeasureNode(Node, resizable, factor, lo, hi);
    if (resizable && factor >= 2) {
      canvas.setPen(ToQColor(TreeLineColor));
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(QRect(QPoint(TR.left() - indent, H - 4), QPoint(R.right(), H - 2)));
    }
  }
  // 22: text colours
  QFont textFont = FRowFont;
  bool selFrame = false;
  QColor brush, pen;
  bool clearBrush = false;
  // A drop target looks like a focused row. In the other cases disabled grey wins over keyed blue.
  if ((State & cdsFocused) || (FDropTargetNode == Node && Node)) {
    brush = ToQColor(clHighlight);
    pen = ToQColor(clHighlightText);
    if (!en) {
      selFrame = true;
      brush = ToQColor(MixColors(clHighlight, back, 1, 1));
    }
  } else if (State & cdsSelected) {
    brush = ToQColor(MixColors(clHighlight, clBtnFace, 1, 1));
    pen = ToQColor(!en ? clGrayText : keyed ? clBlue : clWindowText);
  } else {
    brush = ToQColor(back);
    pen = ToQColor(!en ? clGrayText : keyed ? clBlue : clWindowText);
    // For plain text this skips the fill behind the caption, so the row's background or gradient
    // stays visible there.
    clearBrush = true;
  }
  // The underline is set before the text is measured, so that the rectangle fits the font actually
  // drawn.
  textFont.setUnderline((State & cdsHot) != 0);
  canvas.setFont(textFont);
  // 23: the text and its rectangle
  const QString text = GetNodeDrawedText(Node, State);
  const QSize extent = ex_tree_internal::MeasureNodeText(textFont, text, FFormatted, TopIndexOffset, BottomIndexOffset);
  const int32_t textH = extent.height() + 2;
  // A text 40 pixels wide gives a rectangle of 47. An empty text keeps 5 pixels, so there is still
  // something to carry the focus.
  TR.setRight(TR.left() + (text.isEmpty() ? 5 : extent.width() + 7) - 1);
  if (TR.height() > textH) {
    // In a 32 pixel row, a textH of 15 starts at 7 - 7 = 0 when aligned to the top, and at (32 -
    // 15) / 2 = 8 when centred. setTop leaves the bottom edge alone, so the height is set after
    // it.
    TR.setTop(NodeTopAlign ? 7 - textH / 2 : (TR.top() + TR.bottom() + 1 - textH) / 2);
    TR.setHeight(textH);
  }
  // 24
  const bool labelEditing = state() == QAbstractItemView::EditingState && currentItem() == Node;
  if ((opts & tdoDrawText) && !labelEditing) {
    QRect t3 = TR;
    bool ellipsis = false;
    // The hook runs a second time, now with the final text rectangle. The pen is set after it, so
    // a pen chosen in the hook does not colour the caption.
    DoBeforeDrawNodeText(Node, &canvas, t3, ellipsis);
    if (!clearBrush) canvas.fillRect(t3, brush);
    canvas.setPen(pen);
    if (FFormatted) {
      if (clearBrush) canvas.fillRect(t3, brush);
      DrawFormattedText(canvas, text, t3.translated(2, 1), BottomIndexOffset, TopIndexOffset, &textFont, false, true,
                        ellipsis);
    } else {
      const QFontMetrics fm(textFont);
      canvas.save();
      canvas.setClipRect(t3);
      // drawText takes the baseline, so the ascent is added to the top of the centred line.
      const int32_t y = t3.top() + (t3.height() - fm.height()) / 2 + fm.ascent();
      canvas.drawText(t3.left() + 2, y, ellipsis ? fm.elidedText(text, Qt::ElideRight, t3.width() - 2) : text);
      canvas.restore();
    }
    DoAfterDrawNodeText(Node, &canvas, TR, State);
  }
  // 25-26: the grid line
  textFont.setUnderline(false);
  canvas.setFont(textFont);
  const int32_t gridLeft = isShort ? TR.left() : 0;
  if (FGridLines && gridLeft < W) {
    int32_t x0 = 0;
    // If the next row has a full background the line starts at 0. Otherwise it starts at the
    // further left of the two labels when both rows have grid lines: labels at 60 and 41 give 41,
    // labels at 60 and 79 give 60. If only one row has them, that row's label decides.
    if (nextShort) {
      x0 = gridLeft;
      if (next) {
        QRect nr = NodeLabelRect(next);
        nr.translate(0, -nr.top());
        DoBeforeDrawNodeText(next, &canvas, nr, scratch);
        // One pixel more covers the column just left of the text, where a short background has its
        // silver delimiter.
        if (SameRgb(back, color) && !SameRgb(nextBack, color)) nr.setLeft(nr.left() - 1);
        if ((nr.left() < x0 && !nextNoGrid) || noGrid) x0 = nr.left();
      }
    }
    if (!(noGrid && nextNoGrid)) {
      canvas.setPen(ToQColor(clSilver));
      canvas.drawLine(x0, H - 1, W, H - 1);
    }
  }
  // 27: the area of the descendants
  canvas.setFont(FRowFont);
  if (opts & tdoDrawCustomArea) DrawCustomArea(&canvas, R, Node, State);
  // 28: the focus rectangle
  if (!labelEditing && (State & cdsFocused)) {
    QRect f = TR;
    DoBeforeDrawFocusRect(Node, f);
    if (f.left() < f.right()) {
      if (selFrame) {
        canvas.setPen(ToQColor(clHighlight));
        canvas.setBrush(Qt::NoBrush);
        // drawRect reaches one pixel past the rectangle's size, so the adjustment keeps the frame
        // on the edge of f.
        canvas.drawRect(f.adjusted(0, 0, -1, -1));
      }
      // Dotted as the platform draws it, in the inverse of the text's background.
      const QColor dot(255 - brush.red(), 255 - brush.green(), 255 - brush.blue());
      // The parity of x + y picks the dots, so the pattern runs on around the corners. The
      // vertical loop skips the top and bottom rows, which are done here.
      for (int32_t x = f.left(); x <= f.right(); ++x) {
        if (((x + f.top()) & 1) == 0) canvas.fillRect(x, f.top(), 1, 1, dot);
        if (((x + f.bottom()) & 1) == 0) canvas.fillRect(x, f.bottom(), 1, 1, dot);
      }
      for (int32_t y = f.top() + 1; y < f.bottom(); ++y) {
        if (((f.left() + y) & 1) == 0) canvas.fillRect(f.left(), y, 1, 1, dot);
        if (((f.right() + y) & 1) == 0) canvas.fillRect(f.right(), y, 1, 1, dot);
      }
    }
  }
  // 29-30
  if (OnDrawNode) OnDrawNode(this, &canvas, R, TR, Node, State);
  FPaintCanvas = nullptr;
  // The painter must let go of the bitmap before it is copied to the screen.
  canvas.end();
  Painter->drawImage(RowRect.topLeft(), bitmap);
  // Outside a paint the member holds the tree's font again, not that of the last row painted.
  FRowFont = font();
}

}  // namespace tavex
