/*
 * Draws the program's cursors in code, keeps them in a table by number, and composes the image
 * cursor at run time. LoadNamedCursors walks the table of names; RegisterNamedCursor asks
 * CursorResource for a picture, which CurDrawing paints, and stores it with its hot spot through
 * SetScreenCursor. ScreenCursor turns a stored entry into a Qt cursor. GetCursorImage measures a
 * stored picture and caches the result, and MakeImageCursor builds on that to fill entry 999. The
 * state sits in function-local statics without locks. The two picture caches do not follow later
 * table changes; FreeCursorCaches empties them.
 */
#include "controls/cursors/cursors.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QSet>
#include <array>
#include <map>
#include <memory>

#include "core/log/log.h"
#include "core/startup/startup.h"
#include "platform/ui/image_list.h"

namespace tavex {

namespace {

// The names drive the pictures: CurDrawing and CurBadge choose by prefix, suffix or substring, so
// renaming an entry can change how it looks as well as its resource name. Hot spots must stay
// within 0..31, because CurDrawing reads that pixel of a 32 x 32 image. The array size must match
// the rows: extra rows do not compile, while missing ones leave zeroed entries with a null Name.
constexpr std::array<TNamedCursor, 175> CurTable{{
    {100, "PAN", 15, 15},
    {101, "PANNING", 15, 15},
    {102, "ZOOM_IN", 13, 11},
    {103, "ZOOM_OUT", 13, 11},
    {104, "ADJUST", 0, 0},
    {105, "MOVING", 0, 0},
    {106, "HOT_LINK", 12, 22},
    {107, "MASTER_PAN", 20, 20},
    {108, "MASTER_PANNING", 20, 20},
    {109, "MASTER_SELECT", 13, 11},
    {110, "SELECT", 0, 0},
    {111, "SELECT_PLUS", 0, 0},
    {112, "SELECT_MINUS", 0, 0},
    {113, "SELECT_XOR", 0, 0},
    {114, "ROTATE", 0, 0},
    {115, "ROTATING", 0, 0},
    {116, "MOVE", 0, 0},
    {117, "COPY", 0, 0},
    {118, "SELECTING", 0, 0},
    {119, "FORMAT", 0, 0},
    {120, "SERVICE", 0, 0},
    {121, "SWITCH", 0, 0},
    {122, "SHORT_CIRCUIT", 0, 0},
    {123, "DATA", 0, 0},
    {124, "FORMAT_MULTI", 0, 0},
    {125, "MEASURE_DISTANCE", 0, 0},
    {126, "MEASURE_SQUARE", 0, 0},
    {127, "INFO", 0, 0},
    {128, "HINT", 0, 0},
    {129, "DELETE", 0, 0},
    {130, "SELECT_NEXT", 0, 0},
    {131, "SELECT_NEXT_LAYER", 0, 0},
    {132, "NETWORK", 0, 0},
    {133, "TURN", 0, 0},
    {134, "GOAL", 0, 0},
    {135, "CUT", 0, 0},
    {136, "CUT_RECT", 0, 0},
    {137, "CUT_LINE", 0, 0},
    {140, "LINEAR_LINK", 0, 0},
    {141, "LINEAR_LINK_PLAY", 0, 0},
    {142, "ARROW_UP", 16, 6},
    {143, "ARROW_DOWN", 16, 25},
    {144, "ARROW_LEFT", 6, 15},
    {145, "ARROW_RIGHT", 25, 15},
    {146, "CUT_NODE", 0, 0},
    {147, "CUT_SEGMENT", 0, 0},
    {148, "SIGHT", 0, 0},
    {149, "MEASURE_ANGLE", 0, 0},
    {150, "MEASURE_PICKET", 0, 0},
    {151, "FLIP_TRIANGLES", 0, 0},
    {152, "ADD_POINT_XYZ", 0, 0},
    {153, "DERRICK", 0, 0},
    {154, "SHEET", 0, 0},
    {155, "TREE", 0, 0},
    {156, "TRIANGLES_PAINT", 0, 0},
    {157, "DRAG_PLUS", 0, 0},
    {158, "DRAG_INSERT_BEFORE", 14, 6},
    {159, "DRAG_INSERT_AFTER", 14, 25},
    {160, "EYE", 0, 0},
    {161, "LOCK", 0, 0},
    {162, "UNLOCK", 0, 0},
    {163, "NONE", 0, 0},
    {164, "NONE_SMALL", 0, 0},
    {165, "ACCEPT", 0, 0},
    {166, "SELECT_CHECK", 0, 0},
    {167, "TEXT", 0, 0},
    {170, "POINT", 0, 0},
    {171, "MULTIPOINT", 0, 0},
    {172, "LINE", 0, 0},
    {173, "POLYLINE", 0, 0},
    {174, "CIRCLE", 0, 0},
    {175, "FILL_CIRCLE", 0, 0},
    {176, "ELLIPSE", 0, 0},
    {177, "FILL_ELLIPSE", 0, 0},
    {178, "POLYGON", 0, 0},
    {179, "FILL_POLYGON", 0, 0},
    {180, "RECTANGLE", 0, 0},
    {181, "FILL_RECTANGLE", 0, 0},
    {182, "RESIZE_VERTICAL", 7, 8},
    {183, "RESIZE_HORIZONTAL", 8, 8},
    {184, "RESIZE_DIAGONAL_RIGHT_UP", 7, 8},
    {185, "RESIZE_DIAGONAL_RIGHT_DOWN", 7, 8},
    {186, "ROTATE_SIMPLE", 7, 8},
    {187, "ROTATE_BOTTOM", 7, 9},
    {188, "ROTATE_TOP", 7, 6},
    {189, "ROTATE_LEFT", 6, 7},
    {190, "ROTATE_LEFT_TOP", 5, 5},
    {191, "ROTATE_LEFT_BOTTOM", 5, 10},
    {192, "ROTATE_RIGHT", 9, 7},
    {193, "ROTATE_RIGHT_TOP", 10, 5},
    {194, "ROTATE_RIGHT_BOTTOM", 10, 10},
    {195, "PAINT", 8, 23},
    {196, "PEN", 11, 22},
    {197, "AIR_PEN", 8, 21},
    {198, "DROPPER", 9, 21},
    {199, "BRUSH", 0, 15},
    {200, "ERASER", 0, 0},
    {201, "MAGIC", 3, 3},
    {202, "FINGER_TIPS", 5, 9},
    {203, "SCISSORS", 0, 0},
    {204, "SMUDGE", 0, 15},
    {205, "STAMP", 8, 15},
    {208, "CLIP_AREA", 0, 0},
    {209, "CLIP_NODES", 0, 0},
    {210, "CLIP_NODES_MOVE", 0, 0},
    {211, "CLIP_NODES_MOVING", 0, 0},
    {212, "CLIP_CIRCLE", 0, 0},
    {213, "CLIP_CIRCLE_MINUS", 0, 0},
    {214, "CLIP_CIRCLE_PLUS", 0, 0},
    {215, "CLIP_CIRCLE_XOR", 0, 0},
    {216, "CLIP_ELLIPSE", 0, 0},
    {217, "CLIP_ELLIPSE_MINUS", 0, 0},
    {218, "CLIP_ELLIPSE_PLUS", 0, 0},
    {219, "CLIP_ELLIPSE_XOR", 0, 0},
    {220, "CLIP_RECT", 0, 0},
    {221, "CLIP_RECT_MINUS", 0, 0},
    {222, "CLIP_RECT_PLUS", 0, 0},
    {223, "CLIP_RECT_XOR", 0, 0},
    {224, "CLIP_POLYGON", 0, 0},
    {225, "CLIP_POLYGON_MINUS", 0, 0},
    {226, "CLIP_POLYGON_PLUS", 0, 0},
    {227, "CLIP_POLYGON_XOR", 0, 0},
    {230, "RESIZE", 0, 0},
    {231, "SHEAR", 0, 0},
    {232, "SHEAR_TOP_LEFT", 9, 4},
    {233, "SHEAR_TOP_RIGHT", 7, 4},
    {234, "SHEAR_BOTTOM_LEFT", 9, 16},
    {235, "SHEAR_BOTTOM_RIGHT", 6, 16},
    {236, "SHEAR_LEFT_UP", 4, 9},
    {237, "SHEAR_LEFT_DOWN", 4, 6},
    {238, "SHEAR_RIGHT_UP", 16, 9},
    {239, "SHEAR_RIGHT_DOWN", 16, 6},
    {240, "AIM", 9, 9},
    {241, "AIM_MINUS", 9, 9},
    {242, "AIM_PLUS", 9, 9},
    {243, "AIM_XOR", 9, 9},
    {244, "AIM_CHECK", 9, 9},
    {245, "AIM_ACCEPT", 9, 9},
    {246, "AIM_DELETE", 9, 9},
    {250, "CROSSING", 16, 16},
    {251, "AIM_SOLID", 9, 9},
    {252, "AIM_MINUS_SOLID", 9, 9},
    {253, "AIM_PLUS_SOLID", 9, 9},
    {254, "AIM_XOR_SOLID", 9, 9},
    {255, "AIM_CHECK_SOLID", 9, 9},
    {256, "AIM_ACCEPT_SOLID", 9, 9},
    {257, "AIM_DELETE_SOLID", 9, 9},
    {260, "AFFINE_MAP_ROTATION", 0, 0},
    {261, "AFFINE_MAP_AXES_ANGLE", 0, 0},
    {262, "AFFINE_MAP_OFFSET", 0, 0},
    {263, "AFFINE_MAP_RATIO", 0, 0},
    {264, "AFFINE_MAP_SCALE", 0, 0},
    {265, "AFFINE_LAYER_ROTATION", 0, 0},
    {266, "AFFINE_LAYER_AXES_ANGLE", 0, 0},
    {267, "AFFINE_LAYER_OFFSET", 0, 0},
    {268, "AFFINE_LAYER_RATIO", 0, 0},
    {269, "AFFINE_LAYER_SCALE", 0, 0},
    {291, "NUMBER1", 0, 0},
    {292, "NUMBER2", 0, 0},
    {293, "NUMBER3", 0, 0},
    {294, "NUMBER4", 0, 0},
    {295, "NUMBER5", 0, 0},
    {296, "NUMBER6", 0, 0},
    {297, "NUMBER7", 0, 0},
    {298, "NUMBER8", 0, 0},
    {299, "NUMBER9", 0, 0},
    {300, "SELECTING_INSIDE", 0, 0},
    {301, "SELECTING_INSIDE_PLUS", 0, 0},
    {302, "SELECTING_INSIDE_MINUS", 0, 0},
    {303, "SELECTING_TOUCH", 0, 0},
    {304, "SELECTING_TOUCH_PLUS", 0, 0},
    {305, "SELECTING_TOUCH_MINUS", 0, 0},
    {306, "SELECTING_ADJUST_POINTS", 0, 0},
    {307, "SELECTING_ADJUST_POINTS_PLUS", 0, 0},
    {308, "SELECTING_ADJUST_POINTS_MINUS", 0, 0},
}};

// --- The pictures: two colours (black with a white rim) on transparent ---

void CurArrowPointer(QPainter& P, int X, int Y) {
  // The outline starts at the tip, which is the hot spot, and reaches 11 pixels right and 17 down
  // from it.
  QPolygon A;
  A << QPoint(X, Y) << QPoint(X, Y + 15) << QPoint(X + 4, Y + 11) << QPoint(X + 7, Y + 17) << QPoint(X + 9, Y + 16)
    << QPoint(X + 6, Y + 10) << QPoint(X + 11, Y + 10);
  P.setPen(Qt::black);
  P.setBrush(Qt::white);
  P.drawPolygon(A);
}

// Draws the same two lines twice, 3 pixels wide in white and then 1 pixel wide in black. The order
// matters: the black line covers the middle of the white one and leaves a rim that shows on dark
// backgrounds.
void CurCross(QPainter& P, int X, int Y, int R, bool Solid) {
  P.setPen(QPen(Qt::white, 3));
  P.drawLine(X - R, Y, X + R, Y);
  P.drawLine(X, Y - R, X, Y + R);
  P.setPen(QPen(Qt::black, 1));
  P.drawLine(X - R, Y, X + R, Y);
  P.drawLine(X, Y - R, X, Y + R);
  if (Solid) P.drawEllipse(QPoint(X, Y), R / 2, R / 2);
}

void CurDoubleArrow(QPainter& P, QPoint A, QPoint B) {
  P.setPen(QPen(Qt::white, 3));
  P.drawLine(A, B);
  P.setPen(QPen(Qt::black, 1));
  P.drawLine(A, B);
  P.setBrush(Qt::black);
  // N is D turned by a right angle at a quarter of its length, so the heads scale with the arrow.
  // From (3, 15) to (27, 15), D is (24, 0) and N is (0, 6); the head at A then has the corners (3,
  // 15), (9, 18) and (9, 12).
  const QPoint D = B - A;
  const QPoint N(-D.y() / 4, D.x() / 4);
  P.drawPolygon(QPolygon() << A << A + D / 4 + N / 2 << A + D / 4 - N / 2);
  P.drawPolygon(QPolygon() << B << B - D / 4 + N / 2 << B - D / 4 - N / 2);
}

// A small mark at the lower right tells variants apart.
void CurBadge(QPainter& P, const QString& Name) {
  // The box covers pixels 21..30 both ways, and its integer centre is (25, 25), which leaves room
  // for strokes of 3 pixels to either side.
  const QRect Box(21, 21, 10, 10);
  auto Frame = [&] {
    P.setPen(Qt::black);
    P.setBrush(Qt::white);
    // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size in both
    // directions, so the rectangle is shrunk by one to keep the frame inside Box.
    P.drawRect(Box.adjusted(0, 0, -1, -1));
    P.setPen(QPen(Qt::black, 1));
  };
  const QPoint C = Box.center();
  // The first matching test wins, and a name that matches none of them gets no badge. The _SOLID
  // names need their own suffix here, while the later tests look for the word anywhere in the
  // name.
  if (Name.endsWith(QLatin1String("PLUS")) || Name.endsWith(QLatin1String("PLUS_SOLID"))) {
    Frame();
    P.drawLine(C.x() - 3, C.y(), C.x() + 3, C.y());
    P.drawLine(C.x(), C.y() - 3, C.x(), C.y() + 3);
  } else if (Name.contains(QLatin1String("MINUS"))) {
    Frame();
    P.drawLine(C.x() - 3, C.y(), C.x() + 3, C.y());
  } else if (Name.contains(QLatin1String("XOR")) || Name.contains(QLatin1String("DELETE"))) {
    Frame();
    P.drawLine(C.x() - 3, C.y() - 3, C.x() + 3, C.y() + 3);
    P.drawLine(C.x() - 3, C.y() + 3, C.x() + 3, C.y() - 3);
  } else if (Name.contains(QLatin1String("CHECK")) || Name.contains(QLatin1String("ACCEPT"))) {
    Frame();
    P.drawLine(C.x() - 3, C.y(), C.x() - 1, C.y() + 2);
    P.drawLine(C.x() - 1, C.y() + 2, C.x() + 3, C.y() - 3);
  } else if (Name.startsWith(QLatin1String("NUMBER"))) {
    Frame();
    const int N = Name.right(1).toInt();
    // Dots fill rows of three, 3 pixels apart. For NUMBER5 the last dot has I = 4, so column 1 and
    // row 1, and lands on (26, 26).
    for (int I = 0; I < N; ++I) P.drawPoint(Box.left() + 2 + (I % 3) * 3, Box.top() + 2 + (I / 3) * 3);
  }
}

// Picks one of six drawing styles from the name, first match wins, then adds the badge. Names that
// fit no family get the pointer with a letter.
QImage CurDrawing(const TNamedCursor& Entry) {
  QImage Img(32, 32, QImage::Format_ARGB32);
  Img.fill(Qt::transparent);
  QPainter P(&Img);
  // Without antialiasing, edges stay fully opaque or fully transparent, as a two-colour cursor
  // needs.
  P.setRenderHint(QPainter::Antialiasing, false);
  const QString Name = QString::fromLatin1(Entry.Name);
  const int X = Entry.HotX, Y = Entry.HotY;
  if (Name.startsWith(QLatin1String("AIM")) || Name == QLatin1String("CROSSING") || Name == QLatin1String("SIGHT")) {
    // A zero coordinate moves the centre to 9 so that the cross fits into the picture. This
    // applies to SIGHT, whose hot spot is (0, 0): its arms run from 1 to 17, and the hot spot
    // pixel is left to the last step of this method.
    CurCross(P, X == 0 ? 9 : X, Y == 0 ? 9 : Y, 8, Name.endsWith(QLatin1String("SOLID")));
  } else if (Name.contains(QLatin1String("PAN"))) {
    CurDoubleArrow(P, QPoint(X - 12, Y), QPoint(X + 12, Y));
    CurDoubleArrow(P, QPoint(X, Y - 12), QPoint(X, Y + 12));
  } else if (Name.startsWith(QLatin1String("ZOOM")) || Name == QLatin1String("MASTER_SELECT")) {
    P.setPen(QPen(Qt::black, 2));
    P.setBrush(Qt::white);
    P.drawEllipse(QPoint(X, Y), 8, 8);
    P.drawLine(X + 6, Y + 6, X + 13, Y + 13);
    P.setPen(QPen(Qt::black, 1));
    // The horizontal bar is shared by this whole family; ZOOM_IN gets the second bar that turns
    // the minus into a plus.
    P.drawLine(X - 4, Y, X + 4, Y);
    if (Name == QLatin1String("ZOOM_IN")) P.drawLine(X, Y - 4, X, Y + 4);
  } else if (Name.startsWith(QLatin1String("ARROW_")) || Name.startsWith(QLatin1String("DRAG_INSERT"))) {
    const QPoint Tip(X, Y);
    // The tail lies 14 pixels from the hot spot, opposite to the direction in the name. ARROW_UP
    // with its tip at (16, 6) gets its tail at (16, 20).
    QPoint Tail = Tip;
    if (Name.endsWith(QLatin1String("UP")) || Name.endsWith(QLatin1String("BEFORE"))) Tail += QPoint(0, 14);
    if (Name.endsWith(QLatin1String("DOWN")) || Name.endsWith(QLatin1String("AFTER"))) Tail -= QPoint(0, 14);
    if (Name.endsWith(QLatin1String("LEFT"))) Tail += QPoint(14, 0);
    if (Name.endsWith(QLatin1String("RIGHT"))) Tail -= QPoint(14, 0);
    CurDoubleArrow(P, Tip, Tail);
  } else if (Name.startsWith(QLatin1String("RESIZE_")) || Name.startsWith(QLatin1String("SHEAR_")) ||
             Name.startsWith(QLatin1String("ROTATE_"))) {
    // The trailing underscore in the tests above keeps plain RESIZE, SHEAR and ROTATE out of this
    // branch; they get the pointer. The arrow runs diagonally from the hot spot, except for a
    // HORIZONTAL name, where it stays level.
    CurDoubleArrow(P, QPoint(X, Y), QPoint(X + 12, Y + (Name.contains(QLatin1String("HORIZONTAL")) ? 0 : 12)));
  } else {
    CurArrowPointer(P, X, Y);
    // The tool's picture beside the pointer: a letter of its name.
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(10);
    F.setBold(true);
    F.setStyleStrategy(QFont::NoAntialias);
    P.setFont(F);
    P.setPen(Qt::black);
    P.drawText(QRect(X + 12, Y + 4, 12, 14), Qt::AlignCenter, Name.left(1));
  }
  CurBadge(P, Name);
  // Painting has to end before the image's pixels are read and changed directly below.
  P.end();
  // The hot spot always lies on a drawn pixel.
  if (qAlpha(Img.pixel(X, Y)) == 0) Img.setPixel(X, Y, qRgba(0, 0, 0, 255));
  return Img;
}

// Resource names (upper case) that were removed from the program.
QSet<QString>& CurRemoved() {
  // Being a function-local static, the set is built on first use and so does not depend on the
  // order in which static objects of different sources are initialised.
  static QSet<QString> Removed;
  return Removed;
}

// Holds what was set at run time. A number without an entry is answered by ScreenCursorEntry from
// the standard shapes.
std::map<int, TScreenCursor>& CurScreen() {
  static std::map<int, TScreenCursor> Table;
  return Table;
}

// Returns a reference to the pointer itself, so that GetCursorImage can create the map on demand
// and FreeCursorCaches can delete it and reset it to null.
std::map<int, std::unique_ptr<TBaseCursorInfo>>*& CurInfoCache() {
  static std::map<int, std::unique_ptr<TBaseCursorInfo>>* Cache = nullptr;
  return Cache;
}

// Remembers the last composed image cursor, one at a time. Cursor, Style and ImageIndex form the
// key, and Valid tells a filled cache from a reset one, whose key fields would otherwise look like
// real values.
struct CurImageCache {
  bool Valid = false;
  TCursor Cursor = 0;
  uint8_t Style = 0;
  int32_t ImageIndex = -1;
  QImage Picture;
  int32_t HotX = 0, HotY = 0;
};
CurImageCache& CurImage() {
  static CurImageCache Cache;
  return Cache;
}

Qt::CursorShape CurStandardShape(TCursor Cursor) {
  switch (Cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    // Covers crDefault and crArrow as well as unknown numbers.
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

std::span<const TNamedCursor> NamedCursors() { return CurTable; }

// Linear search by number. The result points into the constant table, so it stays valid and must
// not be freed; numbers in the gaps, such as 138, give null.
const TNamedCursor* FindNamedCursor(TCursor Cursor) {
  for (const TNamedCursor& E : CurTable)
    if (E.Number == Cursor) return &E;
  return nullptr;
}

// Paints a fresh picture on each successful call. The name is upper-cased first, the prefix is
// required, and a removed name counts as missing.
QImage CursorResource(const QString& ResourceName) {
  const QString Key = ResourceName.toUpper();
  if (!Key.startsWith(QLatin1String("CURSOR_")) || CurRemoved().contains(Key)) return {};
  // The prefix has 7 characters, so "cursor_pan" becomes "CURSOR_PAN" and then "PAN".
  const QString Name = Key.mid(7);
  for (const TNamedCursor& E : CurTable)
    if (Name == QLatin1String(E.Name)) return CurDrawing(E);
  return {};
}

// Stores the name in upper case, the form CursorResource looks up. Cursors already in the screen
// table keep their picture until they are registered again.
void RemoveCursorResource(const QString& ResourceName) { CurRemoved().insert(ResourceName.toUpper()); }
void RestoreCursorResources() { CurRemoved().clear(); }

// Replaces an existing entry. A picture that GetCursorImage has already cached for this number
// stays as it was until FreeCursorCaches runs.
void SetScreenCursor(TCursor Cursor, const TScreenCursor& Value) { CurScreen()[Cursor] = Value; }

// Returns a copy, and looks up with find because operator[] would insert an empty entry that then
// hides the standard shape.
TScreenCursor ScreenCursorEntry(TCursor Cursor) {
  const auto It = CurScreen().find(Cursor);
  if (It != CurScreen().end()) return It->second;
  TScreenCursor Standard;
  Standard.Shape = CurStandardShape(Cursor);
  return Standard;
}

QCursor ScreenCursor(TCursor Cursor) {
  const TScreenCursor E = ScreenCursorEntry(Cursor);
  // A null picture is what marks a shape entry; the hot spot is ignored then.
  if (E.Picture.isNull()) return QCursor(E.Shape);
  return QCursor(QPixmap::fromImage(E.Picture), E.HotX, E.HotY);
}

bool RegisterNamedCursor(TCursor Cursor, const QString& Name) {
  const QString Resource = QStringLiteral("CURSOR_") + Name;
  const QImage Picture = CursorResource(Resource);
  TScreenCursor Entry;
  if (Picture.isNull()) {
    // A damaged installation still starts; the tool shows the arrow.
    LogMessage(QStringLiteral("Курсор \"%1\" в ресурсе отсутствует").arg(Resource), lpMain);
    // The default entry has no picture and the arrow shape. Storing it also replaces a picture
    // registered earlier under this number.
    SetScreenCursor(Cursor, Entry);
    return false;
  }
  const TNamedCursor* Known = FindNamedCursor(Cursor);
  Entry.Picture = Picture;
  // The hot spot comes from the number, not from the name; a number outside the table gets (0, 0).
  Entry.HotX = Known ? Known->HotX : 0;
  Entry.HotY = Known ? Known->HotY : 0;
  SetScreenCursor(Cursor, Entry);
  return true;
}

void LoadNamedCursors() {
  TScreenCursor Hand;
  Hand.Shape = Qt::PointingHandCursor;
  SetScreenCursor(crHandPoint, Hand);
  // The result is ignored on purpose of the loop: a missing picture has already been logged, and
  // the remaining cursors must still be loaded.
  for (const TNamedCursor& E : CurTable) RegisterNamedCursor(E.Number, QString::fromLatin1(E.Name));
}

void RegisterCursorProcedures() {
  RegisterInitProcedure(&LoadNamedCursors, 0);
  RegisterDoneProcedure(&FreeCursorCaches, 0);
}

// Bitmap pointers obtained from GetCursorImage become invalid here. The pointer is set back to
// null so that a second call does no harm and a later GetCursorImage starts a new map. The screen
// table is left alone.
void FreeCursorCaches() {
  delete CurInfoCache();
  CurInfoCache() = nullptr;
  CurImage() = CurImageCache{};
}

// With several keys held, the order of the tests decides: Shift gives 111 SELECT_PLUS, then
// Control 113 SELECT_XOR, then Alt 112 SELECT_MINUS. Shift with Control therefore gives 111.
TCursor SelectCursorForShift(Qt::KeyboardModifiers Shift) {
  if (Shift & Qt::ShiftModifier) return 111;
  if (Shift & Qt::ControlModifier) return 113;
  if (Shift & Qt::AltModifier) return 112;
  return 110;
}

// Measures a cursor's picture on the first request and answers from the cache afterwards. A cursor
// without a picture is cached too, so it keeps returning false, with null and zeros in the
// outputs, even if a picture is set later.
bool GetCursorImage(TCursor Cursor, const QImage*& Bitmap, int32_t& HotX, int32_t& HotY, int32_t& Width,
                    int32_t& Height) {
  auto*& Cache = CurInfoCache();
  if (!Cache) Cache = new std::map<int, std::unique_ptr<TBaseCursorInfo>>;
  auto It = Cache->find(Cursor);
  if (It == Cache->end()) {
    auto Info = std::make_unique<TBaseCursorInfo>();
    const TScreenCursor E = ScreenCursorEntry(Cursor);
    if (!E.Picture.isNull()) {
      // The scan below reads the rows as QRgb values, which requires a 32-bit format.
      const QImage Pic = E.Picture.convertToFormat(QImage::Format_ARGB32);
      Info->FHotspotX = E.HotX;
      Info->FHotspotY = E.HotY;
      for (int Y = 0; Y < Pic.height(); ++Y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Pic.constScanLine(Y));
        for (int X = 0; X < Pic.width(); ++X)
          if (qAlpha(Line[X]) != 0) {
            Info->FSizeX = std::max(Info->FSizeX, X);
            Info->FSizeY = std::max(Info->FSizeY, Y);
          }
      }
      // Turns the largest index into a count. Drawn pixels in columns 0..4 of row 3 give a width
      // of 5, raised to 16, and a height of 4. A fully transparent picture measures 16 x 1.
      Info->FSizeX = std::max(Info->FSizeX + 1, 16);
      Info->FSizeY += 1;
      Info->FDefaultCursorBitmap = Pic;
    }
    It = Cache->emplace(Cursor, std::move(Info)).first;
  }
  const TBaseCursorInfo& Info = *It->second;
  HotX = Info.FHotspotX;
  HotY = Info.FHotspotY;
  Width = Info.FSizeX;
  Height = Info.FSizeY;
  // Points into the cached entry, so the caller must not delete it.
  Bitmap = Info.FDefaultCursorBitmap.isNull() ? nullptr : &Info.FDefaultCursorBitmap;
  return Bitmap != nullptr;
}

TCursor MakeImageCursor(const QString& Text, TCursor Cursor, uint8_t Style, int32_t ImageIndex,
                        const ui::TImageList* ImageList) {
  (void)Text;
  if (ImageIndex == -1) return Cursor;
  // Entry 999 is the target of the composition and so is not used as its own source.
  if (Cursor == crImageCursor) return crImageCursor;
  // Without a list the index becomes -1, so different indexes share one cached result.
  const int32_t Index = ImageList ? ImageIndex : -1;
  CurImageCache& C = CurImage();
  if (!(C.Valid && C.Cursor == Cursor && C.Style == Style && C.ImageIndex == Index)) {
    // Cleared before building, so a failure below leaves the cache invalid instead of holding a
    // half-matching key. Entry 999 is not touched in that case.
    C = CurImageCache{};
    const QImage* Pic = nullptr;
    int32_t HX, HY, SX, SY;
    if (!GetCursorImage(Cursor, Pic, HX, HY, SX, SY)) return Cursor;
    int32_t W = SX, H = SY;
    const bool WithImage = ImageList && Index >= 0;
    if (WithImage) {
      // The list image goes below the used part of the cursor, with a margin of 2 on the left and
      // above. A cursor measuring 16 x 4 with an 8 x 8 image gives a canvas of 16 x 14, the image
      // starting at (2, 6).
      W = std::max(SX, ImageList->Width() + 2);
      H = SY + ImageList->Height() + 2;
    }
    QImage Out(W, H, QImage::Format_ARGB32);
    Out.fill(Qt::transparent);
    QPainter P(&Out);
    // The picture may be larger than the canvas or reach under the list image; what lies outside
    // the measured size is transparent, so nothing visible is lost or overlapped.
    P.drawImage(0, 0, *Pic);
    if (WithImage) ImageList->Draw(P, 2, SY + 2, Index, true);
    P.end();
    C.Valid = true;
    C.Cursor = Cursor;
    C.Style = Style;
    C.ImageIndex = Index;
    C.Picture = Out;
    C.HotX = HX;
    C.HotY = HY;
  }
  // Done on a cache hit as well, because entry 999 may have been replaced through SetScreenCursor
  // in the meantime.
  TScreenCursor Entry;
  Entry.Picture = C.Picture;
  Entry.HotX = C.HotX;
  Entry.HotY = C.HotY;
  SetScreenCursor(crImageCursor, Entry);
  return crImageCursor;
}

}  // namespace tavex
