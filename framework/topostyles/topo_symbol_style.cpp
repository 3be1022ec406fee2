/*
 * Keeps, edits, stores and draws a topographic sign placed at a point, adding a rotation in
 * radians and a scale in percent to the sign and colours held by its base class. Edits from
 * property rows, Assign or SetStyle all end in setters that record an undo step and report the
 * change, while the loaders write the fields directly and do neither. A derived class adds a kind
 * that switches drawing on and off, and shared code finds it by dynamic_cast or HasKind. Both
 * drawing from model coordinates and the preview end in one DrawPoint, which paints either a small
 * square or the sign itself.
 */
#include "framework/topostyles/topo_symbol_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "core/angles/directions.h"
#include "framework/coordinates/transformator.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_signs.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

const QString SymbolStyleName = QStringLiteral("стиль отображения символов");
const QString NodeCaption = QStringLiteral("Изменение параметров отрисовки узла");

}  // namespace

// DrawPoint uses this colour for selected points, or the next one when the point is locked. Both
// are static, so a change affects every symbol style.
TColor TTopoSymbolStyle::SelectionColor = 0x808080;
TColor TTopoSymbolStyle::LockedSelectionColor = 0xC0C0C0;

TTopoSymbolStyle::TTopoSymbolStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider) {
  Construct();
}

// The same values, 0 and 100, are the defaults in SaveTo and LoadFrom and must be changed together
// with them.
void TTopoSymbolStyle::ResetDefaults() {
  TTopoSignStyle::ResetDefaults();
  FRotation = 0;
  FScale = 100;
}

// The identifiers are created once, on the first call, and then stay the same. GetProperties tags
// its rows with them and SetProperty compares against them, so both must take them from here.
const TTopoSymbolPropertyIds& TopoSymbolPropertyIds() {
  static const TTopoSymbolPropertyIds Ids{NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                         NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId()};
  return Ids;
}

// Applies an edited row to the style and returns true if the row's identifier is one of this
// style's, or false so that the caller can look elsewhere. A null row also gives false.
bool TTopoSymbolStyle::SetProperty(TProperty* Prop, bool /*StateClicked*/) {
  if (!Prop) return false;
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.Switch) {
    // A style without a kind still claims the row but has nothing to switch.
    if (auto* Aux = dynamic_cast<TTopoSymbolStyleAux*>(this)) Aux->SetKind(Prop->AsBoolean() ? tskSign : tskNone);
  } else if (Id == Ids.Group) {
    SetSignGroup(Prop->AsInteger());
  } else if (Id == Ids.Sign) {
    SetSignItem(Prop->AsInteger());
  } else if (Id == Ids.Color) {
    // Colour and text rows share one identifier each; Id2 tells which colour or text is meant.
    SetColors(Prop->Id2(), TColor(Prop->AsInteger()));
  } else if (Id == Ids.Scale) {
    SetScale(float(Prop->AsDouble()));
  } else if (Id == Ids.Rotation) {
    SetRotation(Prop->AsDouble());
  } else if (Id == Ids.Text) {
    SetTexts(Prop->Id2(), Prop->AsString());
  } else {
    return false;
  }
  return true;
}

// Builds the rows for editing. Rows points to the current parent and moves down a level after the
// main label and again after the switch, so later rows nest under whichever of the two were added.
void TTopoSymbolStyle::GetProperties(TProperties* Properties, bool MultiSymbols, bool Locked, bool WithoutMainLabel,
                                     const QString& CustomCaption, bool AppearanceOnly) {
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  auto Caption = [MultiSymbols](const char* One, const char* Several) {
    return QString::fromUtf8(MultiSymbols ? Several : One);
  };
  TProperties* Rows = Properties;
  if (!WithoutMainLabel) {
    TPropertyLabel* Main = Rows->AddMain(
        CustomCaption.isEmpty() ? Caption("Оформление узла", "Оформление узлов") : CustomCaption, {Ids.Main});
    Main->SetImageIndex(MultiSymbols ? 3089 : 3088);
    Main->SetDisabled(Locked);
    Rows = Main->SubProperties();
  }
  if (HasKind()) {
    TPropertyBoolean* Switch =
        Rows->AddBoolean(Caption("Рисовать условный знак", "Рисовать условные знаки"), Drawn(), {Ids.Switch});
    Switch->SetImageIndex(3091);
    Switch->SetDisabled(Locked);
    Switch->SetExpandedDefault(true);
    Rows = Switch->SubProperties();
    // With drawing switched off the switch is the last row; the sign's settings would have no
    // visible effect.
    if (!Drawn()) return;
  }
  TTopographicSignSet* Set = SignSet();
  if (!AppearanceOnly) {
    QStringList Groups, Signs;
    // Without a sign set both counts are 0, so the two combos still appear, with empty lists.
    const HExFont Font = Set ? Set->ExFont() : ExFontNone;
    const int GroupCount = Set ? Set->GroupCount() : 0;
    for (int g = 0; g < GroupCount; ++g) Groups.append(ExFontManager::GetExSymbolDescription(Font, g));
    const int SignCount = Set ? Set->SignCount(SignGroup()) : 0;
    for (int i = 0; i < SignCount; ++i) Signs.append(ExFontManager::GetExSymbolStateName(Font, SignGroup(), i));
    TProperty* Group = Rows->AddIntCombo(QStringLiteral("Группа знаков"), SignGroup(), Groups, {Ids.Group});
    Group->SetImageIndex(3090);
    Group->SetDisabled(Locked);
    TProperty* Sign = Rows->AddIntCombo(Caption("Тип знака", "Тип знаков"), SignItem(), Signs, {Ids.Sign});
    Sign->SetImageIndex(3092);
    Sign->SetDisabled(Locked);
  }
  AddSignColorProperties(Rows, Ids.Color, 3035, Locked, Caption("Цвет условного знака", "Цвет условных знаков"));
  TProperty* Rotation = Rows->AddAngle(Caption("Поворот знака, °", "Поворот знаков, °"), FRotation, {Ids.Rotation});
  Rotation->SetImageIndex(3093);
  Rotation->SetDisabled(Locked);
  TProperty* Scale = Rows->AddDouble(Caption("Масштаб знака, %", "Масштаб знаков, %"), FScale,
                                     TDoubleRange{1, 10000, 1}, {Ids.Scale});
  Scale->SetImageIndex(3094);
  Scale->SetDisabled(Locked);
  AddSignTextProperties(Rows, Ids.Text, Locked, QStringLiteral("Строка в знаке №%1"), QStringLiteral("Строка в знаке"));
  AddPreviewProperty(Rows, Locked, SymbolPreviewScale);
}

// An unchanged value returns early and leaves no undo step. The undo step calls this setter again,
// so undoing passes through the same bracket, recording and notification. It holds a bare pointer
// to this style, which must be alive when the step runs.
void TTopoSymbolStyle::SetRotation(double Value) {
  if (Value == FRotation) return;
  const QString Caption = QStringLiteral("Изменение поворота условного знака");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberDouble(
      GetUndoManager(), FRotation, [this](double Old) { SetRotation(Old); }, Caption);
  FRotation = Value;
  Changed(1);
}

void TTopoSymbolStyle::SetScale(float Value) {
  // Limiting comes before the comparison, so a value that is limited to the current scale counts
  // as no change.
  Value = LimitTopoScale(Value);
  if (Value == FScale) return;
  const QString Caption = QStringLiteral("Изменение масштаба условного знака");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberSingle(
      GetUndoManager(), FScale, [this](float Old) { SetScale(Old); }, Caption);
  FScale = Value;
  Changed(1);
}

// The outer bracket encloses the brackets of the setters called inside, so the whole style is set
// within one update. A style that has a kind is also switched to drawing its sign.
void TTopoSymbolStyle::SetStyle(TTopoSignCode ASign, TColor AColor, double AAngle, float AScale) {
  TUpdateBracket Update(this, NodeCaption);
  if (auto* Aux = dynamic_cast<TTopoSymbolStyleAux*>(this)) Aux->SetKind(tskSign);
  SetSign(ASign);
  SetColor(AColor);
  SetRotation(AAngle);
  SetScale(AScale);
}

void TTopoSymbolStyle::Assign(TTopoSymbolStyle* Source) {
  if (!Source || Source == this) return;
  TUpdateBracket Update(this, NodeCaption);
  auto* MyAux = dynamic_cast<TTopoSymbolStyleAux*>(this);
  auto* TheirAux = dynamic_cast<TTopoSymbolStyleAux*>(Source);
  // The kind is copied only if both styles have one; otherwise the target keeps its own.
  if (MyAux && TheirAux) MyAux->SetKind(TheirAux->Kind());
  SetSign(Source->Sign());
  for (int i = 0; i < 4; ++i) SetColors(i, Source->Colors(i));
  SetRotation(Source->Rotation());
  SetScale(Source->Scale());
}

// Writes the style into the directory DirName, or into the current one if the name is empty. A
// directory opened here is closed on failure too, before the exception goes on, so the stream's
// position stays balanced for the caller.
void TTopoSymbolStyle::SaveTo(TPropertyStream& S, const QString& DirName) {
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  try {
    SaveSignKeys(S);
    if (const auto* Aux = dynamic_cast<const TTopoSymbolStyleAux*>(this))
      S.WriteInteger(QStringLiteral("Kind"), Aux->Kind(), tskNone);
    // The last argument is the default and equals the one LoadFrom passes, so a missing key reads
    // back as the same value.
    S.WriteDouble(QStringLiteral("Rotation"), FRotation, 0);
    S.WriteDouble(QStringLiteral("Scale"), FScale, 100);
  } catch (...) {
    if (!DirName.isEmpty()) S.Close();
    throw;
  }
  if (!DirName.isEmpty()) S.Close();
}

void TTopoSymbolStyle::LoadFrom(TPropertyStream& S, const QString& DirName) {
  // A named directory that can't be opened means the older layout, whose keys lie in the current
  // directory. Nothing was opened then, so nothing is closed.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) {
    ObsoleteLoadFrom(S);
    return;
  }
  LoadSignKeys(S);
  if (HasKind()) {
    // A kind outside the two takes the class default.
    const int32_t Kind = S.ReadInteger(QStringLiteral("Kind"), tskNone);
    SetKindDirect(Kind == tskSign ? tskSign : tskNone);
  }
  const double Rotation = S.ReadDouble(QStringLiteral("Rotation"), 0);
  // An infinite or NaN angle would spoil later drawing and comparisons, since NaN never equals
  // itself, so it becomes 0.
  FRotation = std::isfinite(Rotation) ? Rotation : 0;
  FScale = LimitTopoScale(S.ReadDouble(QStringLiteral("Scale"), 100));
  if (!DirName.isEmpty()) S.Close();
}

void TTopoSymbolStyle::ObsoleteLoadFrom(TPropertyStream& S) {
  // -1 marks a missing key and is told apart from a real 0 when the kind is chosen below.
  const int32_t Code = S.ReadInteger(QStringLiteral("CCode"), -1);
  const int32_t State = S.ReadInteger(QStringLiteral("CState"), -1);
  SetColorDirect(0, TColor(S.ReadInteger(QStringLiteral("CCOlor"), 0)));
  // The older layout gives one colour; the other three are cleared so that no earlier values
  // remain.
  for (int i = 1; i < 4; ++i) SetColorDirect(i, 0);
  const double Rotation = S.ReadDouble(QStringLiteral("AChar"), 0);
  FRotation = std::isfinite(Rotation) ? Rotation : 0;
  // This key holds the difference from 100 percent: 50 gives a scale of 150, and a missing key
  // gives 100. Converting to double before adding keeps a very large stored integer from
  // overflowing.
  FScale = LimitTopoScale(double(S.ReadInteger(QStringLiteral("PChar"), 0)) + 100);
  // Negative parts become 0 to form a code, but the sign is drawn only if both were present. With
  // a code of 2 and no state, the style gets sign (2, 0) and kind tskNone.
  SetSignDirect(MakeTopoSignCode(std::max(Code, 0), std::max(State, 0)));
  if (HasKind()) SetKindDirect(Code >= 0 && State >= 0 ? tskSign : tskNone);
}

// The order and widths here must match LoadFromStream. The kind byte is written only by a style
// that has a kind, and nothing in the data marks its presence, so the data must be read back by a
// style of the same sort.
void TTopoSymbolStyle::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, TopoSymbolStyleVersion);
  if (const auto* Aux = dynamic_cast<const TTopoSymbolStyleAux*>(this)) StreamWriteByte(S, Aux->Kind());
  StreamWriteInteger(S, Sign());
  for (int i = 0; i < 4; ++i) StreamWriteInteger(S, int32_t(Colors(i)));
  StreamWriteDouble(S, FRotation);
  StreamWriteSingle(S, FScale);
}

// Reads everything into locals first and assigns afterwards, so an exception during reading, such
// as the one for a bad kind byte, leaves the style as it was.
void TTopoSymbolStyle::LoadFromStream(QIODevice& S) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, TopoSymbolStyleVersion, SymbolStyleName);
  TTopoSymbolKind Kind = tskNone;
  if (HasKind()) {
    const uint8_t K = StreamReadByte(S);
    if (K > tskSign) throw EReadError(QStringLiteral("Ошибка чтения %1").arg(SymbolStyleName));
    Kind = TTopoSymbolKind(K);
  }
  const TTopoSignCode Code = StreamReadInteger(S);
  std::array<TColor, 4> C;
  for (TColor& Colour : C) Colour = TColor(StreamReadInteger(S));
  const double Rotation = StreamReadDouble(S);
  const float Scale = StreamReadSingle(S);
  if (HasKind()) SetKindDirect(Kind);
  SetSignDirect(Code);
  for (int i = 0; i < 4; ++i) SetColorDirect(i, C[i]);
  FRotation = std::isfinite(Rotation) ? Rotation : 0;
  FScale = LimitTopoScale(Scale);
}

// Draws the symbol at a device point. In wire mode it is a filled square in the first colour,
// sized by SizeFactor; otherwise it is the sign from the set, sized by ViewScale. A null canvas or
// a style that is not drawn gives nothing.
void TTopoSymbolStyle::DrawPoint(QPainter* Canvas, const QPoint& Point, double ViewScale, double SizeFactor,
                                 double BaseScale, uint32_t Options, bool Locked) {
  if (!Canvas || !Drawn()) return;
  const TColor Selection = Locked ? LockedSelectionColor : SelectionColor;
  if (Options & dcoDrawWireLine) {
    int B = SaturatedRound(SizeFactor);
    // A size that rounds to 0 is raised to one pixel so that the point stays visible.
    if (B == 0) B = 1;
    const int C = B / 2;
    Canvas->save();
    Canvas->setRenderHint(QPainter::Antialiasing, false);
    if (Options & dcoPaintSelected)
      Canvas->fillRect(QRect(QPoint(Point.x() - C - 2, Point.y() - C - 2), QPoint(Point.x() + B - C + 1, Point.y() + B - C + 1)),
                       ToQColor(ColorToRGB(Selection)));
    Canvas->fillRect(QRect(QPoint(Point.x() - C, Point.y() - C), QPoint(Point.x() + B - C - 1, Point.y() + B - C - 1)),
                     ToQColor(ColorToRGB(Colors(0))));
    Canvas->restore();
    return;
  }
  TTopographicSignSet* Set = SignSet();
  if (!Set || Sign() == TopoSignNone) return;
  // The selection colour lives outside this style, so the old one is kept and put back after
  // drawing. The early returns come before this line and have nothing to restore.
  const TColor OldSelection = SetExSelectionColor(Selection);
  TExDrawParams R;
  InitExDrawParams(R);
  R.SignIndex = SignGroup();
  R.StateIndex = uint8_t(std::max(SignItem(), 0));
  for (int i = 0; i < 4; ++i) R.Colors[i] = Colors(i);
  R.Strings = GetJoinedTexts();
  // The catalogue picks the sign's drawing for the map's scale.
  if (auto* Catalogue = dynamic_cast<TTopographicSignCatalogue*>(Set))
    R.ScaleIndex = uint8_t(Catalogue->GetScaleIndex(Sign(), BaseScale));
  // Size 10 and the factor 0.1 in the call below cancel out, and GetBounds uses the same pair.
  // Changing one alone would change the drawn size.
  R.Size = 10;
  // The style keeps radians and the drawing code gets degrees: π/2 becomes 90.
  R.Rotation = float(FRotation * 180 / std::numbers::pi);
  DrawExSymbol(Canvas, Set->ExFont(), Point.x(), Point.y(), R, (Options & dcoPaintSelected) != 0,
               ViewScale * 0.1 * Factor() * ScaleFactor(), false, 1.0, false);
  SetExSelectionColor(OldSelection);
}

void TTopoSymbolStyle::DrawPoint(QPainter* Canvas, const QPoint& Point, const TCoordinateTransformator& Transformator,
                                 double BaseScale, uint32_t Options, bool Locked) {
  DrawPoint(Canvas, Point, Transformator.ViewScale(), Transformator.SizeFactor(), BaseScale, Options, Locked);
}

// Draws at a model point by turning the angle and position into device terms. DrawPoint reads the
// angle from FRotation, so the field is replaced for the length of the call.
void TTopoSymbolStyle::DrawModelPoint(QPainter* Canvas, const TModelPoint& Point,
                                      const TCoordinateTransformator& Transformator, double BaseScale,
                                      uint32_t Options, bool Locked) {
  // The destructor puts the model angle back even if drawing throws. Writing the field directly,
  // not through SetRotation, keeps drawing from recording undo steps or reporting changes.
  struct TKeep {
    double& Field;
    double Old;
    ~TKeep() { Field = Old; }
  } Keep{FRotation, FRotation};
  FRotation = Transformator.RotationModelToDevice(Point, FRotation);
  // Mirroring reflects the angle about the diagonal: π/6 becomes π/3.
  if (Transformator.IsMirror()) FRotation = std::numbers::pi / 2 - FRotation;
  const TPoint P = Transformator.PointModelToDevice(Point);
  DrawPoint(Canvas, QPoint(P.X, P.Y), Transformator, BaseScale, Options, Locked);
}

// Makes a bitmap twice as wide and high as Rect, so that scaling it down in TopoPreviewPut smooths
// the picture. A 40 by 20 area gives 80 by 40 pixels.
QImage TopoPreviewBackground(QPainter* Canvas, const QRect& Rect) {
  QImage Bitmap(Rect.width() * 2, Rect.height() * 2, QImage::Format_ARGB32_Premultiplied);
  Bitmap.fill(Qt::white);
  QPaintDevice* Device = Canvas->device();
  // Existing pixels can be copied only if the painter draws on a QImage, and the cast below relies
  // on this check. For other devices the background stays white.
  if (Device && Device->devType() == QInternal::Image) {
    const QImage Under = static_cast<QImage*>(Device)->copy(Rect);
    QPainter P(&Bitmap);
    P.drawImage(Bitmap.rect(), Under);
  }
  return Bitmap;
}

void TopoPreviewPut(QPainter* Canvas, const QRect& Rect, const QImage& Bitmap, bool Enabled) {
  Canvas->save();
  Canvas->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // A disabled preview is drawn at about half opacity, letting the background show through.
  if (!Enabled) Canvas->setOpacity(128.0 / 255.0);
  Canvas->drawImage(Rect, Bitmap.scaled(Rect.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  Canvas->restore();
}

void TTopoSymbolStyle::PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) {
  if (!Canvas || Rect.width() <= 0 || Rect.height() <= 0) return;
  QImage Bitmap = TopoPreviewBackground(Canvas, Rect);
  const int S = std::min(Bitmap.width(), Bitmap.height());
  // The shared scale index is held within the factor table, so an index out of range picks the
  // first or last factor.
  const int Index = std::clamp(SymbolPreviewScale, 0, int(PreviewScaleFactors.size()) - 1);
  {
    // The inner scope ends this painter before the bitmap is read for scaling.
    QPainter P(&Bitmap);
    P.setRenderHint(QPainter::Antialiasing, true);
    // The sign grows with the shorter side: a 40 by 40 area gives an 80 pixel bitmap and a view
    // scale of 4 times the chosen factor.
    DrawPoint(&P, QPoint(Bitmap.width() / 2, Bitmap.height() / 2), S / 20.0 * PreviewScaleFactors[size_t(Index)], 1,
              500, 0, false);
  }
  TopoPreviewPut(Canvas, Rect, Bitmap, Enabled);
}

// Goes through the setter, so a conversion that changes the angle can be undone.
void TTopoSymbolStyle::Convert(ICoordinateConvertor* Convertor) { SetRotation(ConvertDirection(Convertor, FRotation)); }

// Returns the sign's box around Position in model coordinates. Without a sign set or a sign it
// shrinks to the point itself.
TModelRect TTopoSymbolStyle::GetBounds(const TModelPoint& Position) {
  TTopographicSignSet* Set = SignSet();
  TModelRect Out;
  Out.Xmin = Out.Xmax = Position.X;
  Out.Ymin = Out.Ymax = Position.Y;
  if (!Set || Sign() == TopoSignNone) return Out;
  TExDrawParams R;
  InitExDrawParams(R);
  R.SignIndex = SignGroup();
  R.StateIndex = uint8_t(std::max(SignItem(), 0));
  R.Size = 10;
  R.Rotation = float(FRotation * 180 / std::numbers::pi);
  TRect B;
  ExFontManager::GetExSymbolBoundsRect(Set->ExFont(), R, 1.0, B);
  const double F = Factor();
  // Each edge is moved outwards by an absolute distance, so the box contains Position whatever the
  // signs of the edges. With F = 2 and Left = -5, Xmin lies 1 unit below Position.X.
  Out.Xmin = Position.X - std::fabs(F * B.Left * 0.1);
  Out.Xmax = Position.X + std::fabs(F * B.Right * 0.1);
  Out.Ymin = Position.Y - std::fabs(F * B.Bottom * 0.1);
  Out.Ymax = Position.Y + std::fabs(F * B.Top * 0.1);
  return Out;
}

TTopoSymbolStyleAux::TTopoSymbolStyleAux(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSymbolStyle(AEvents, AScaleProvider) {
  // While the base constructor ran, virtual calls still resolved to TTopoSymbolStyle, so overrides
  // in this class could not take part. Calling Construct again here lets them.
  Construct();
}

void TTopoSymbolStyleAux::ResetDefaults() {
  TTopoSymbolStyle::ResetDefaults();
  FKind = tskNone;
}

void TTopoSymbolStyleAux::SetKind(TTopoSymbolKind Value) {
  if (Value == FKind) return;
  const QString Caption = QStringLiteral("Изменение способа отрисовки узла");
  TUpdateBracket Update(this, Caption);
  // The kind is recorded as a byte, and the undo step turns any nonzero value back into tskSign.
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FKind), [this](uint8_t Old) { SetKind(Old ? tskSign : tskNone); }, Caption);
  FKind = Value;
  Changed(1);
}

}  // namespace tavex
