/*
 * Builds a colour palette and puts it to work in two places: a drop-down menu owned by each
 * TdxBarColorButton, and one shared pop-up menu that colour selectors reach through a hook. Swatch
 * images and gallery items come from the same tables and index scheme, so their order must agree.
 * In the button, a gallery click, the None item or an accepted colour dialog ends in Choose, which
 * stores the colour and reports it. The shared popup instead records the choice in file-level
 * variables that ShowStandardColorPopup resets before the modal menu and reads after it.
 */
#include "controls/panels/color_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWidgetAction>

#include "controls/colors/color_dialog.h"
#include "controls/colors/color_selector.h"
#include "core/images/tavex_images.h"
#include "core/startup/startup.h"

namespace tavex {

const QString ColorButtonCaption = QStringLiteral("Цвет");
const QString NoneColorCaption = QStringLiteral("Нет");
const QString MoreColorsCaption = QStringLiteral("Другие цвета...");

namespace {

const TNamedColor Standard[12] = {
    {"Красный", RGB(255, 0, 0)},          {"Зелёный", RGB(0, 255, 0)},        {"Жёлтый", RGB(255, 255, 0)},
    {"Синий", RGB(0, 0, 255)},            {"Лиловый", RGB(255, 0, 255)},      {"Бирюзовый", RGB(0, 255, 255)},
    {"Коричневый", RGB(128, 0, 0)},       {"Тёмно-зелёный", RGB(0, 128, 0)},  {"Коричнево-зелёный", RGB(128, 128, 0)},
    {"Тёмно-синий", RGB(0, 0, 128)},      {"Тёмно-лиловый", RGB(128, 0, 128)}, {"Сине-зелёный", RGB(0, 128, 128)},
};
const TNamedColor Hues[12] = {
    {"Красный", RGB(255, 0, 0)},       {"Оранжевый", RGB(255, 128, 0)},    {"Жёлтый", RGB(255, 255, 0)},
    {"Жёлто-зелёный", RGB(128, 255, 0)}, {"Зелёный", RGB(0, 255, 0)},      {"Сине-зелёный", RGB(0, 255, 128)},
    {"Бирюзовый", RGB(0, 255, 255)},   {"Светло-синий", RGB(0, 128, 255)}, {"Синий", RGB(0, 0, 255)},
    {"Фиолетовый", RGB(128, 0, 255)},  {"Лиловый", RGB(255, 0, 255)},     {"Красно-лиловый", RGB(255, 0, 128)},
};
// Tenths of 255, halves rounded up: 10 % is 25.5, hence 26.
const int GreyValues[9] = {26, 51, 77, 102, 128, 153, 179, 204, 230};

// Image indexes of the first grey and the first palette colour: 12 standard colours come first,
// then 11 greys, so 12 + 11 = 23. ColorGalleryImages must push its images in that order.
constexpr int FirstGrey = 12;
constexpr int FirstPalette = 23;
constexpr int GalleryMargin = 2;
constexpr int HeaderHeight = 18;
// Key colour of the glyph being built; base glyph pixels of this colour above the bar turn
// transparent too.
const QRgb Fuchsia = qRgb(255, 0, 255);

void GreyAt(int I, QString& Name, TColor& Color) {
  if (I == 0) {
    Name = QStringLiteral("Чёрный");
    Color = RGB(0, 0, 0);
  } else if (I == 10) {
    Name = QStringLiteral("Белый");
    Color = RGB(255, 255, 255);
  } else {
    Name = QStringLiteral("Серый %1%").arg(I * 10);
    const uint8_t V = uint8_t(GreyValues[I - 1]);
    Color = RGB(V, V, V);
  }
}

QImage Swatch(TColor Color, bool NoTop, bool NoBottom) {
  QImage I(TColorGallery::ItemSize, TColorGallery::ItemSize, QImage::Format_ARGB32);
  I.fill(Qt::transparent);
  QPainter P(&I);
  P.setPen(QColor(192, 192, 192));
  P.setBrush(ToQColor(Color));
  // Pushing an edge one pixel outside the image hides that side of the outline, so swatches
  // stacked without a gap look like one column.
  const int Top = NoTop ? -1 : 0, Bottom = NoBottom ? TColorGallery::ItemSize : TColorGallery::ItemSize - 1;
  // A drawn outline covers one pixel more than the rectangle on the right and bottom.
  P.drawRect(QRect(QPoint(0, Top), QPoint(TColorGallery::ItemSize - 2, Bottom - 1)));
  return I;
}

// The shared popup and its state during one show.
TColorGalleryMenu* GStandardMenu = nullptr;
// Until something is chosen this holds the caller's colour, which is also where the colour dialog
// starts; GChosen tells a choice from a dismissed menu.
TColor GChosenColor = clBlack;
bool GChosen = false;
bool GHookOpen = false;

}  // namespace

const TNamedColor* StandardColors() { return Standard; }
const TNamedColor* PaletteHues() { return Hues; }

QString ColorItemCaption(const QString& Name, TColor Color) {
  // Red goes into the high byte so that the hex digits read in RGB order: 255, 128, 0 gives
  // ff8000. Padding to six digits keeps pure blue as 0000ff.
  const int Code = (GetRValue(Color) << 16) | (GetGValue(Color) << 8) | GetBValue(Color);
  return QStringLiteral("%1 (RGB = %2)").arg(Name).arg(Code, 6, 16, QLatin1Char('0'));
}

void MakeShadeColor(int Hue, int Shade, TColor& Color, QString& Caption) {
  const TNamedColor& H = Hues[std::clamp(Hue, 0, 11)];
  const QString Name = QString::fromUtf8(H.Name);
  if (Shade < 0) {
    // The gallery asks for shades -9 to 9. A shade of -3 passes 3 and 7, which add up to 10, and
    // is captioned 30 %.
    Color = MixColors(clBlack, H.Color, -Shade, 10 + Shade);
    Caption = QStringLiteral("%1 с затемнением %2%").arg(Name).arg(-10 * Shade);
  } else if (Shade == 0) {
    Color = H.Color;
    Caption = Name;
  } else {
    Color = MixColors(clWhite, H.Color, Shade, 10 - Shade);
    Caption = QStringLiteral("%1 с осветлением %2%").arg(Name).arg(10 * Shade);
  }
}

const std::vector<QImage>& ColorGalleryImages() {
  // Built once, on the first call, and shared by every gallery: 12 + 11 + 19 * 12 = 251 images.
  static const std::vector<QImage> Images = [] {
    std::vector<QImage> L;
    for (const TNamedColor& C : Standard) L.push_back(Swatch(C.Color, false, false));
    for (int I = 0; I < 11; ++I) {
      QString Name;
      TColor C;
      GreyAt(I, Name, C);
      L.push_back(Swatch(C, false, false));
    }
    for (int R = 0; R < 19; ++R)
      for (int H = 0; H < 12; ++H) {
        TColor C;
        QString Caption;
        MakeShadeColor(H, R - 9, C, Caption);
        // Rows 0..8 are the dark block and 10..18 the light one. Inside a block the horizontal
        // lines are dropped, leaving a top line on rows 0 and 10 and a bottom line on 8 and 18;
        // the pure row 9 keeps its whole frame.
        const bool NoTop = (R >= 1 && R <= 8) || (R >= 11 && R <= 18);
        const bool NoBottom = (R >= 0 && R <= 7) || (R >= 10 && R <= 17);
        L.push_back(Swatch(C, NoTop, NoBottom));
      }
    return L;
  }();
  return Images;
}

// --- TColorGallery -----------------------------------------------------------------

TColorGallery::TColorGallery(QWidget* Parent) : QWidget(Parent) {
  // Without tracking, Qt sends move events only while a button is held, and plain hovering would
  // show neither mark nor tooltip.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  Fill();
}

void TColorGallery::Fill() {
  FGroups.clear();
  TColorGalleryGroup Std;
  Std.Header = QStringLiteral("Стандартные цвета");
  Std.VertSpacing = 1;
  for (int I = 0; I < 12; ++I)
    Std.Items.append({Standard[I].Color, ColorItemCaption(QString::fromUtf8(Standard[I].Name), Standard[I].Color), I});
  FGroups.append(Std);
  TColorGalleryGroup Greys;
  Greys.Header = QStringLiteral("Оттенки серого");
  Greys.HorzSpacing = 3;
  Greys.VertSpacing = 1;
  for (int I = 0; I < 11; ++I) {
    QString Name;
    TColor C;
    GreyAt(I, Name, C);
    Greys.Items.append({C, ColorItemCaption(Name, C), FirstGrey + I});
  }
  FGroups.append(Greys);
  TColorGalleryGroup Dark, Pure, Light;
  Dark.Header = QStringLiteral("Палитра цветов");
  // Layout never uses 13 as a distance: the pitch takes at most 1, and a value above 1 just marks
  // the group as a lone row with extra room around it.
  Pure.VertSpacing = 13;
  for (int R = 0; R < 19; ++R) {
    TColorGalleryGroup& G = R < 9 ? Dark : R == 9 ? Pure : Light;
    for (int H = 0; H < 12; ++H) {
      TColor C;
      QString Caption;
      MakeShadeColor(H, R - 9, C, Caption);
      // Must match the push order in ColorGalleryImages: row 9, hue 1 is 23 + 108 + 1 = 132.
      G.Items.append({C, ColorItemCaption(Caption, C), FirstPalette + 12 * R + H});
    }
  }
  FGroups.append(Dark);
  FGroups.append(Pure);
  FGroups.append(Light);
  Layout();
}

// Places the groups from top to bottom with Y as the running position. FHeaders and FRects get one
// entry per group, even one without a header or items, so the same index works in FGroups, FRects
// and FHeaders.
void TColorGallery::Layout() {
  FRects.clear();
  FHeaders.clear();
  int Y = GalleryMargin;
  int Width = 0;
  for (const TColorGalleryGroup& G : FGroups) {
    QRect Header;
    if (!G.Header.isEmpty()) {
      Header = QRect(0, Y, 0, HeaderHeight);
      Y += HeaderHeight + 2;
    } else if (G.VertSpacing > 1) {
      // A lone row stands apart from the blocks around it.
      Y += 3;
    }
    FHeaders.append(Header);
    QList<QRect> Rects;
    const int PitchX = ItemSize + G.HorzSpacing;
    const int PitchY = ItemSize + std::min(G.VertSpacing, 1);
    for (int I = 0; I < G.Items.size(); ++I) {
      const QRect R(GalleryMargin + (I % ColumnCount) * PitchX, Y + (I / ColumnCount) * PitchY, ItemSize, ItemSize);
      Rects.append(R);
      Width = std::max(Width, R.right() + 1 + GalleryMargin);
    }
    if (!Rects.isEmpty()) Y = Rects.last().bottom() + 1;
    Y += 1 + (G.VertSpacing > 1 ? 3 : 0);
    FRects.append(Rects);
  }
  // Headers had width 0 until the widest row was known. Such a rectangle still has a height, so
  // isNull() is false for it and true only for groups without a header.
  for (QRect& H : FHeaders)
    if (!H.isNull()) H.setWidth(Width);
  FSize = QSize(Width, Y + GalleryMargin);
  setFixedSize(FSize);
}

QSize TColorGallery::sizeHint() const { return FSize; }

QRect TColorGallery::ItemRect(int Group, int Index) const {
  if (Group < 0 || Group >= FRects.size() || Index < 0 || Index >= FRects[Group].size()) return QRect();
  return FRects[Group][Index];
}

// Gaps, headers and margins give false and leave Group and Index as they were.
bool TColorGallery::ItemAt(QPoint P, int& Group, int& Index) const {
  for (int G = 0; G < FRects.size(); ++G)
    for (int I = 0; I < FRects[G].size(); ++I)
      if (FRects[G][I].contains(P)) {
        Group = G;
        Index = I;
        return true;
      }
  return false;
}

void TColorGallery::SelectColor(TColor Color) {
  // Several swatches can be marked at once: pure red is both a standard colour and a palette hue.
  // Values are compared as stored, and a colour that isn't in the gallery clears every mark.
  for (TColorGalleryGroup& G : FGroups)
    for (TColorGalleryItem& I : G.Items) I.Selected = I.Color == Color;
  update();
}

void TColorGallery::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.fillRect(rect(), palette().color(QPalette::Base));
  const std::vector<QImage>& Images = ColorGalleryImages();
  for (int G = 0; G < FGroups.size(); ++G) {
    if (!FHeaders[G].isNull()) {
      P.fillRect(FHeaders[G], palette().color(QPalette::Button));
      P.setPen(palette().color(QPalette::ButtonText));
      QFont F = font();
      F.setBold(true);
      P.setFont(F);
      P.drawText(FHeaders[G].adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, FGroups[G].Header);
    }
    for (int I = 0; I < FGroups[G].Items.size(); ++I) {
      const TColorGalleryItem& Item = FGroups[G].Items[I];
      const QRect R = FRects[G][I];
      P.drawImage(R.topLeft(), Images[size_t(Item.ImageIndex)]);
    }
  }
  // Marks over the swatches: the chosen colour and the hovered swatch.
  P.setBrush(Qt::NoBrush);
  // A second pass is needed because a mark reaches one pixel beyond its swatch, where a neighbour
  // painted later would cover it.
  for (int G = 0; G < FGroups.size(); ++G)
    for (int I = 0; I < FGroups[G].Items.size(); ++I) {
      const bool Hot = G == FHotGroup && I == FHotIndex;
      if (!FGroups[G].Items[I].Selected && !Hot) continue;
      const QRect R = FRects[G][I];
      P.setPen(QPen(QColor(Hot ? QColor(242, 148, 54) : QColor(239, 72, 16)), 1));
      P.drawRect(R.adjusted(-1, -1, 0, 0));
      P.setPen(QPen(QColor(255, 226, 148), 1));
      P.drawRect(R.adjusted(0, 0, -1, -1));
    }
}

void TColorGallery::mouseMoveEvent(QMouseEvent* E) {
  int G = -1, I = -1;
  if (!ItemAt(E->position().toPoint(), G, I)) G = I = -1;
  if (G == FHotGroup && I == FHotIndex) return;
  FHotGroup = G;
  FHotIndex = I;
  setToolTip(G >= 0 ? FGroups[G].Items[I].Caption : QString());
  update();
}

void TColorGallery::leaveEvent(QEvent*) {
  FHotGroup = FHotIndex = -1;
  update();
}

void TColorGallery::mouseReleaseEvent(QMouseEvent* E) {
  int G = -1, I = -1;
  if (E->button() != Qt::LeftButton || !ItemAt(E->position().toPoint(), G, I)) return;
  // A copy, so the item stays valid if the handler changes the groups.
  const TColorGalleryItem Item = FGroups[G].Items[I];
  if (OnItemClick) OnItemClick(Item);
}

// --- TColorGalleryMenu ----------------------------------------------------------------

TColorGalleryMenu::TColorGalleryMenu(QWidget* Parent) : QMenu(Parent) {
  FGallery = new TColorGallery(this);
  auto* W = new QWidgetAction(this);
  W->setDefaultWidget(FGallery);
  addAction(W);
  FMore = addAction(MoreColorsCaption);
  FMore->setObjectName(QStringLiteral("MoreColors"));
  FMore->setIcon(GetTavexSmallImages().Icon(31));
  addSeparator();
  FNone = addAction(NoneColorCaption);
  FNone->setObjectName(QStringLiteral("NoneColor"));
  FNone->setIcon(GetTavexSmallImages().Icon(16));
  // Has to stay the last fixed entry, since whatever follows it counts as one of the owner's extra
  // actions.
  FExtraSeparator = addSeparator();
  FExtraSeparator->setVisible(false);
}

void TColorGalleryMenu::SetExtraActions(const QList<QAction*>& Actions) {
  // Everything after the owner's separator goes, then the current extras come.
  const QList<QAction*> All = actions();
  const int From = int(All.indexOf(FExtraSeparator)) + 1;
  // All is a snapshot, so the indexes hold while the menu shrinks. removeAction only detaches an
  // action, so the same one may be added again right below.
  for (int I = From; I < All.size(); ++I) removeAction(All[I]);
  for (QAction* A : Actions) addAction(A);
  FExtraSeparator->setVisible(!Actions.isEmpty());
}

QList<QAction*> TColorGalleryMenu::ExtraActions() const {
  const QList<QAction*> All = actions();
  return All.mid(All.indexOf(FExtraSeparator) + 1);
}

// --- Glyph helpers --------------------------------------------------------------------

namespace {

bool RowRange(const QImage& B, int& First, int& Last) {
  if (B.depth() != 32 || B.isNull()) return false;
  // A row number outside the image is replaced by the limit on its side: for 16 rows, 0 and -1
  // become 0 and 15. If the first row then lies after the last, the callers change nothing.
  if (First < 0 || First > B.height() - 1) First = 0;
  if (Last < 0 || Last > B.height() - 1) Last = B.height() - 1;
  return Last >= First;
}

}  // namespace

void SetAlphaRows(QImage& Bitmap, uint8_t Alpha, int FirstRow, int LastRow) {
  if (!RowRange(Bitmap, FirstRow, LastRow)) return;
  // ARGB32 stores colours unmultiplied, so a new alpha can be written without rescaling red, green
  // and blue.
  if (!Bitmap.hasAlphaChannel()) Bitmap = Bitmap.convertToFormat(QImage::Format_ARGB32);
  else if (Bitmap.format() != QImage::Format_ARGB32) Bitmap = Bitmap.convertToFormat(QImage::Format_ARGB32);
  for (int Y = FirstRow; Y <= LastRow; ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Bitmap.scanLine(Y));
    for (int X = 0; X < Bitmap.width(); ++X) Line[X] = qRgba(qRed(Line[X]), qGreen(Line[X]), qBlue(Line[X]), Alpha);
  }
}

void MakeColorTransparent(QImage& Bitmap, TColor Color, int FirstRow, int LastRow) {
  if (!RowRange(Bitmap, FirstRow, LastRow)) return;
  if (Bitmap.format() != QImage::Format_ARGB32) Bitmap = Bitmap.convertToFormat(QImage::Format_ARGB32);
  const TColor C = ColorToRGB(Color);
  for (int Y = FirstRow; Y <= LastRow; ++Y) {
    auto* Line = reinterpret_cast<QRgb*>(Bitmap.scanLine(Y));
    for (int X = 0; X < Bitmap.width(); ++X) {
      const QRgb P = Line[X];
      // Pixels that don't match become fully opaque, so partial transparency in these rows is
      // lost.
      if (qRed(P) == GetRValue(C) && qGreen(P) == GetGValue(C) && qBlue(P) == GetBValue(C)) Line[X] = 0;
      else Line[X] = qRgba(qRed(P), qGreen(P), qBlue(P), 255);
    }
  }
}

// --- TdxBarColorButton ------------------------------------------------------------------

TdxBarColorButton::TdxBarColorButton(QWidget* Parent) : QToolButton(Parent), FNoneCaption(NoneColorCaption) {
  FAction = new QAction(ColorButtonCaption, this);
  FMenu = new TColorGalleryMenu(this);
  setText(ColorButtonCaption);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setMenu(FMenu);
  SetColorButtonStyle(cbsSplitDropDown);
  QObject::connect(FMenu, &QMenu::aboutToShow, this, [this] { PrepareDropDown(); });
  FMenu->Gallery()->OnItemClick = [this](const TColorGalleryItem& Item) {
    // The menu is closed first, so OnColorSelected runs with the popup out of the way.
    FMenu->close();
    Choose(Item.Color);
  };
  QObject::connect(FMenu->MoreColorsAction(), &QAction::triggered, this, [this] {
    TExColorDialog Dialog;
    Dialog.SetColor(FColor);
    if (Dialog.Execute()) Choose(Dialog.Color());
  });
  QObject::connect(FMenu->NoneAction(), &QAction::triggered, this, [this] { Choose(clNone); });
  QObject::connect(this, &QToolButton::clicked, FAction, &QAction::trigger);
  FIdle = new QTimer(this);
  FIdle->setInterval(UpdateInterval);
  QObject::connect(FIdle, &QTimer::timeout, this, [this] {
    if (OnUpdate) UpdateAction();
  });
  QObject::connect(FAction, &QAction::triggered, this, [this] {
    // In the split style a click on the main part applies the current colour again without opening
    // the menu; clicks arrive here through the action.
    if (FColorButtonStyle == cbsSplitDropDown && OnColorSelected) OnColorSelected(this, FColor);
  });
  UpdateColorGlyph();
}

void TdxBarColorButton::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  UpdateColorGlyph();
}

void TdxBarColorButton::SetColorButtonStyle(TColorButtonStyle Value) {
  FColorButtonStyle = Value;
  setPopupMode(Value == cbsSplitDropDown ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
  update();
}

void TdxBarColorButton::SetBaseGlyph(const QImage& Value) {
  FBaseGlyph = Value;
  // Dropping the built glyph makes UpdateColorGlyph start over; with the colour unchanged, its
  // corner test could otherwise return early.
  FGlyph = QImage();
  UpdateColorGlyph();
}

void TdxBarColorButton::UpdateColorGlyph() {
  const TColor Rgb = ColorToRGB(FColor);
  if (!FGlyph.isNull()) {
    const QRgb Corner = FGlyph.pixel(0, FGlyph.height() - 1);
    if (FColor != clNone && FColor != -1 && qRed(Corner) == GetRValue(Rgb) && qGreen(Corner) == GetGValue(Rgb) &&
        qBlue(Corner) == GetBValue(Rgb))
      return;
  }
  const QSize Size = FBaseGlyph.isNull() ? QSize(16, 16) : FBaseGlyph.size();
  QImage B(Size, QImage::Format_ARGB32);
  B.fill(Fuchsia);
  QPainter P(&B);
  if (!FBaseGlyph.isNull()) P.drawImage(0, 0, FBaseGlyph);
  const int W = Size.width(), H = Size.height();
  // First row of the colour bar, about the lowest quarter: 16 rows give (48 + 2) / 4 = 12, so the
  // bar takes rows 12..15.
  const int T = (H * 3 + 2) / 4;
  if (FColor == clNone || FColor == -1) {
    // With no colour the bar is a grey frame, its inside painted in the key colour and then made
    // transparent.
    P.fillRect(QRect(QPoint(1, T + 1), QPoint(W - 2, H - 2)), QColor::fromRgb(Fuchsia));
    P.setPen(QColor(128, 128, 128));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(QPoint(0, T), QPoint(W - 1, H - 1)).adjusted(0, 0, -1, -1));
    P.end();
    MakeColorTransparent(B, RGB(255, 0, 255), 0, H - 1);
  } else {
    P.fillRect(QRect(QPoint(0, T), QPoint(W - 1, H - 1)), ToQColor(FColor));
    P.end();
    // Keying stops above the bar, so a chosen RGB(255, 0, 255) stays visible. With T at 0, T - 1
    // would be -1, which RowRange takes for the last row.
    if (T > 0) MakeColorTransparent(B, RGB(255, 0, 255), 0, T - 1);
    SetAlphaRows(B, 255, T, H - 1);
  }
  FGlyph = B;
  setIcon(QIcon(QPixmap::fromImage(FGlyph)));
  FAction->setIcon(icon());
}

void TdxBarColorButton::showEvent(QShowEvent* E) {
  QToolButton::showEvent(E);
  FIdle->start();
}

void TdxBarColorButton::hideEvent(QHideEvent* E) {
  QToolButton::hideEvent(E);
  FIdle->stop();
}

void TdxBarColorButton::UpdateAction() {
  bool Enabled = FAction->isEnabled();
  TColor C = FColor;
  if (OnUpdate) OnUpdate(this, Enabled, C);
  FAction->setEnabled(Enabled);
  setEnabled(Enabled);
  // SetColor, not Choose: an update is no choice by the user and must not fire OnColorSelected.
  SetColor(C);
}

// Runs each time the menu is about to show, so changes to the colour, the None caption or the
// extra items need no menu refresh of their own.
void TdxBarColorButton::PrepareDropDown() {
  FMenu->Gallery()->SelectColor(FColor);
  FMenu->NoneAction()->setText(FNoneCaption);
  FMenu->NoneAction()->setVisible(FAllowNone);
  FMenu->SetExtraActions(FItemLinks);
}

void TdxBarColorButton::Choose(TColor Value) {
  SetColor(Value);
  // Fires even when the current colour is picked again, since the early return in SetColor ends
  // only that call.
  if (OnColorSelected) OnColorSelected(this, Value);
}

// --- The standard popup -------------------------------------------------------------------

TColorGalleryMenu* StandardColorMenu() {
  // Created on first use. The handlers are attached once and write to the file-level choice, so
  // the popup can serve only one caller at a time.
  if (!GStandardMenu) {
    GStandardMenu = new TColorGalleryMenu(nullptr);
    GStandardMenu->setObjectName(QStringLiteral("StandardColorPopup"));
    GStandardMenu->Gallery()->OnItemClick = [](const TColorGalleryItem& Item) {
      GChosenColor = Item.Color;
      GChosen = true;
      GStandardMenu->close();
    };
    QObject::connect(GStandardMenu->MoreColorsAction(), &QAction::triggered, GStandardMenu, [] {
      TExColorDialog Dialog;
      Dialog.SetColor(GChosenColor);
      // A cancelled dialog leaves GChosen false and so counts as no choice.
      GChosen = Dialog.Execute();
      if (GChosen) GChosenColor = Dialog.Color();
    });
    QObject::connect(GStandardMenu->NoneAction(), &QAction::triggered, GStandardMenu, [] {
      GChosenColor = clNone;
      GChosen = true;
    });
    // Bound to the menu itself: once the shutdown freed it, the application
    // keeps no handler whose code an unloaded module took along.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, GStandardMenu, [] {
      delete GStandardMenu;
      GStandardMenu = nullptr;
    });
  }
  return GStandardMenu;
}

bool StandardColorPopupOpen() { return GStandardMenu && GStandardMenu->isVisible(); }

bool ShowStandardColorPopup(TColor& Color, bool AllowNone, const QRect& Rect) {
  TColorGalleryMenu* M = StandardColorMenu();
  M->Gallery()->SelectColor(Color);
  GChosenColor = Color;
  GChosen = false;
  M->NoneAction()->setText(NoneColorCaption);
  M->NoneAction()->setVisible(AllowNone);
  // bottomLeft() lies on the last row inside Rect, so the menu starts just under it; exec returns
  // once the menu has closed.
  M->exec(Rect.bottomLeft() + QPoint(0, 1));
  if (GChosen) Color = GChosenColor;
  return GChosen;
}

void ColorSelectorDropDown(TColorSelector* Selector) {
  // The modal menu keeps handling events, so a second request can arrive while the first is open;
  // it is ignored.
  if (GHookOpen || !Selector) return;
  GHookOpen = true;
  struct TClear {
    ~TClear() { GHookOpen = false; }
  } Clear;
  TColor C = Selector->Color();
  const QRect R(Selector->mapToGlobal(QPoint(0, 0)), Selector->size());
  // The selector may be destroyed while the menu's event loop runs; the QPointer then turns null
  // and the result is dropped.
  QPointer<TColorSelector> Alive(Selector);
  if (ShowStandardColorPopup(C, Selector->AllowNone(), R) && Alive) Selector->SetColor(C);
}

void InstallStandardColorPopup() { ColorSelectorDropDownHook = &ColorSelectorDropDown; }
void UninstallStandardColorPopup() {
  // The hook is cleared before the menu goes, and the null pointer lets StandardColorMenu build a
  // new one after another install.
  ColorSelectorDropDownHook = nullptr;
  delete GStandardMenu;
  GStandardMenu = nullptr;
}

void RegisterColorButtonProcedures() {
  RegisterInitProcedure(&InstallStandardColorPopup, 0);
  RegisterDoneProcedure(&UninstallStandardColorPopup, 0);
}

}  // namespace tavex
