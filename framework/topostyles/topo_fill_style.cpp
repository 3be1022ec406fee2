/*
 * Keeps the parameters of a polygon fill, offers them for editing, stores them and draws with
 * them. The kind combines two independent choices, a sign pattern and a solid background, and most
 * code asks for them through SignFill and Transparent. Edits travel from an inspector row through
 * SetProperty to a setter, which records the old value and then reports the change; the loaders
 * write the fields directly. Model polygons are first converted to device points, and all drawing
 * ends in DrawPolyPolygon, which paints a plain path or hands the work to the sign font.
 */
#include "framework/topostyles/topo_fill_style.h"

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "framework/coordinates/path_parts.h"
#include "framework/coordinates/transformator.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_symbol_style.h"
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "core/geometry/points.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_fill_drawing.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

const QString FillStyleName = QStringLiteral("стиль отображения заливок");
const QString OffsetCaption = QStringLiteral("Изменение смещения заливки");
// Shared by the methods that set several parameters inside one outer bracket.
const QString StyleCaption = QStringLiteral("Изменение параметров заливки");

}  // namespace

float LimitTopoScale(double Value) {
  // Written as a negated comparison so that NaN also ends up as 1. For example, 0 gives 1, 250
  // stays 250 and infinity gives 10000.
  if (!(Value >= 1)) return 1;
  if (Value > 10000) return 10000;
  return float(Value);
}

TTopoFillStyle::TTopoFillStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider) {
  Construct();
}

// Resets the sign part in the base first, then sets its own fields directly, without undo records
// or Changed.
void TTopoFillStyle::ResetDefaults() {
  TTopoSignStyle::ResetDefaults();
  FKind = tfkSolid;
  FBackColor = 0xC0C0C0;
  FScale = 100;
  FOffset = {0, 0};
}

// The ids are allocated once, on the first call. GetProperties puts them on the rows and
// SetProperty compares against them, so both must use this one set.
const TTopoFillPropertyIds& TopoFillPropertyIds() {
  static const TTopoFillPropertyIds Ids{NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                       NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                       NewPropertyId(), NewPropertyId()};
  return Ids;
}

// Returns true once the row is recognised as this style's, even if the setter finds the value
// unchanged. A null row, an unknown id or an offset row of another type gives false.
bool TTopoFillStyle::SetProperty(TProperty* Prop, bool /*StateClicked*/) {
  if (!Prop) return false;
  const TTopoFillPropertyIds& Ids = TopoFillPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.Color) {
    // Id2 carries the index of the colour that the row edits.
    SetColors(Prop->Id2(), TColor(Prop->AsInteger()));
  } else if (Id == Ids.SignSwitch) {
    SetSignFill(Prop->AsBoolean());
  } else if (Id == Ids.Group) {
    SetSignGroup(Prop->AsInteger());
  } else if (Id == Ids.Sign) {
    SetSignItem(Prop->AsInteger());
  } else if (Id == Ids.Scale) {
    SetScale(float(Prop->AsDouble()));
  } else if (Id == Ids.BackSwitch) {
    // The row asks whether there is a background, which is the opposite of Transparent.
    SetTransparent(!Prop->AsBoolean());
  } else if (Id == Ids.BackColor) {
    // No colour for the background means no background.
    const TColor Value = TColor(Prop->AsInteger());
    if (Value == clNone)
      SetTransparent(true);
    else
      SetBackColor(Value);
  } else if (Id == Ids.Text) {
    SetTexts(Prop->Id2(), Prop->AsString());
  } else if (Id == Ids.Offset) {
    auto* Row = dynamic_cast<TPropertyPoint*>(Prop);
    if (!Row) return false;
    TProperties* List = Prop->Owner();
    // The row works in paper units while FOffset is in model units. The old offset is converted to
    // paper, passed through the row and converted back. With no owning list both directions skip
    // the conversion, so they must be changed together.
    const TViewPoint Old = List ? TViewPoint{List->DistanceModelToPaper(FOffset.X), List->DistanceModelToPaper(FOffset.Y)}
                                : TViewPoint{FOffset.X, FOffset.Y};
    const TViewPoint P = Row->SetupPoint(Old);
    SetOffset(List ? TModelPoint{List->DistancePaperToModel(P.X), List->DistancePaperToModel(P.Y)}
                   : TModelPoint{P.X, P.Y});
  } else {
    return false;
  }
  return true;
}

// Builds the rows from the state at the time of the call. Details of the signs or the background
// appear only while that part is switched on.
void TTopoFillStyle::GetProperties(TProperties* Properties, bool MultiFills, bool Locked, bool WithoutMainLabel) {
  const TTopoFillPropertyIds& Ids = TopoFillPropertyIds();
  // Gives a row its image and its locked state and returns it, so that the call can wrap the one
  // that adds the row.
  auto Finish = [Locked](TProperty* Row, int32_t Image) {
    Row->SetImageIndex(Image);
    Row->SetDisabled(Locked);
    return Row;
  };
  TProperties* Rows = Properties;
  if (!WithoutMainLabel) {
    TProperty* Main = Finish(Rows->AddMain(QString::fromUtf8(MultiFills ? "Оформление заливок" : "Оформление заливки"),
                                           {Ids.Main}),
                             3105);
    // From here on rows go under the heading; without the heading they go straight into the
    // caller's list.
    Rows = Main->SubProperties();
  }
  TProperty* SignSwitch = Finish(Rows->AddBoolean(QStringLiteral("Условные знаки"), SignFill(), {Ids.SignSwitch}), 3108);
  if (SignFill()) {
    SignSwitch->SetExpandedDefault(true);
    TProperties* Sub = SignSwitch->SubProperties();
    TTopographicSignSet* Set = SignSet();
    // Without a sign set both counts below are 0, so the combos get empty lists and the font is
    // not asked for names.
    const HExFont Font = Set ? Set->ExFont() : ExFontNone;
    QStringList Groups, Signs;
    const int GroupCount = Set ? Set->GroupCount() : 0;
    for (int g = 0; g < GroupCount; ++g) Groups.append(ExFontManager::GetExSymbolDescription(Font, g));
    const int SignCount = Set ? Set->SignCount(SignGroup()) : 0;
    for (int i = 0; i < SignCount; ++i) Signs.append(ExFontManager::GetExSymbolStateName(Font, SignGroup(), i));
    Finish(Sub->AddIntCombo(QStringLiteral("Группа знаков"), SignGroup(), Groups, {Ids.Group}), 3106);
    Finish(Sub->AddIntCombo(QStringLiteral("Тип знаков"), SignItem(), Signs, {Ids.Sign}), 3107);
    AddSignColorProperties(Sub, Ids.Color, 3112, Locked, QStringLiteral("Цвет знаков"));
    Finish(Sub->AddDouble(QStringLiteral("Масштаб знаков, %"), FScale, TDoubleRange{1, 10000, 1}, {Ids.Scale}), 3109);
    AddSignTextProperties(Sub, Ids.Text, Locked, QStringLiteral("Строка в заливке №%1"),
                          QStringLiteral("Строка в заливке"));
    // Units and axis names come from the caller's list, not from the nested one. SetProperty
    // reverses this conversion when the row is edited.
    Finish(Sub->AddPoint(QStringLiteral("Смещение по %1 и %2, %3")
                             .arg(Properties->AxisX(), Properties->AxisY(), Properties->PaperUnit()),
                         TViewPoint{Properties->DistanceModelToPaper(FOffset.X),
                                    Properties->DistanceModelToPaper(FOffset.Y)},
                         Properties->DistanceModelToPaper(0.1), {Ids.Offset}),
           3341);
  }
  // When the sign itself fixes the background there is nothing to switch, so a single colour row
  // is shown, read-only even when the style is not locked.
  if (IsFixedBackColor()) {
    TProperty* Fixed = Rows->AddColor(QStringLiteral("Цвет фона"), FBackColor, {Ids.BackColor});
    Fixed->SetImageIndex(3111);
    Fixed->SetState(Locked ? psDisabled : psReadOnly);
  } else {
    TProperty* Back =
        Finish(Rows->AddBoolean(QStringLiteral("Фоновая закраска"), !Transparent(), {Ids.BackSwitch}), 3110);
    Back->SetExpandedDefault(true);
    if (!Transparent())
      Finish(Back->SubProperties()->AddColor(QStringLiteral("Цвет фона"), FBackColor, {Ids.BackColor}), 3111);
  }
  // With neither signs nor background there is nothing to preview, so the row is left out.
  if (SignFill() || !Transparent()) AddPreviewProperty(Rows, Locked, FillPreviewScale);
}

void TTopoFillStyle::PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) {
  if (!Canvas || Rect.width() <= 0 || Rect.height() <= 0) return;
  QImage Bitmap = TopoPreviewBackground(Canvas, Rect);
  const int S = std::min(Bitmap.width(), Bitmap.height());
  // The preview size is a plain global integer, so it is held to 0..4 before it indexes the
  // factors.
  const int Index = std::clamp(FillPreviewScale, 0, int(PreviewScaleFactors.size()) - 1);
  {
    // The inner block ends this painter before the image is passed on; an image should not be used
    // elsewhere while a painter is still active on it.
    QPainter P(&Bitmap);
    const int W = Bitmap.width(), H = Bitmap.height();
    const QPoint Corners[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    // The view scale follows the shorter side. With 80 pixels, index 2 gives 80 / 40 * 1.0 = 2 and
    // index 0 gives 8, so the pattern is drawn four times larger.
    DrawPolygon(&P, Corners, 4, S / 40.0 * PreviewScaleFactors[size_t(Index)], QRect(), false);
  }
  TopoPreviewPut(Canvas, Rect, Bitmap, Enabled);
}

// SetTransparent and SetSignFill also end here, so each of those switches is undone as one change
// of kind.
void TTopoFillStyle::SetKind(TTopoFillKind Value) {
  if (Value == FKind) return;
  const QString Caption = QStringLiteral("Изменение способа заливки");
  TUpdateBracket Update(this, Caption);
  // The mask keeps the restored byte within 0..3, enough for the four kinds.
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FKind), [this](uint8_t Old) { SetKind(TTopoFillKind(Old & 3)); }, Caption);
  FKind = Value;
  Changed(1);
}

void TTopoFillStyle::SetBackColor(TColor Value) {
  if (Value == FBackColor) return;
  const QString Caption = QStringLiteral("Изменение цвета фона заливки");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberColor(
      GetUndoManager(), FBackColor, [this](TColor Old) { SetBackColor(Old); }, Caption);
  FBackColor = Value;
  Changed(1);
}

void TTopoFillStyle::SetScale(float Value) {
  // Limiting comes before the comparison: at 10000, a request for 20000 counts as no change and
  // records nothing.
  Value = LimitTopoScale(Value);
  if (Value == FScale) return;
  const QString Caption = QStringLiteral("Изменение масштаба знаков заливки");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberSingle(
      GetUndoManager(), FScale, [this](float Old) { SetScale(Old); }, Caption);
  FScale = Value;
  Changed(1);
}

// Moves both coordinates with one undo record, while SetOffsetX and SetOffsetY record a single
// coordinate under their own captions.
void TTopoFillStyle::SetOffset(const TModelPoint& Value) {
  if (SameModelPoints(Value, FOffset)) return;
  TUpdateBracket Update(this, OffsetCaption);
  TUndoManager::RememberModelPoint(
      GetUndoManager(), FOffset, [this](const TModelPoint& Old) { SetOffset(Old); }, OffsetCaption);
  FOffset = Value;
  Changed(1);
}

void TTopoFillStyle::SetOffsetX(double Value) {
  if (Value == FOffset.X) return;
  const QString Caption = QStringLiteral("Изменение смещения заливки по горизонтали");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberDouble(
      GetUndoManager(), FOffset.X, [this](double Old) { SetOffsetX(Old); }, Caption);
  FOffset.X = Value;
  Changed(1);
}

void TTopoFillStyle::SetOffsetY(double Value) {
  if (Value == FOffset.Y) return;
  const QString Caption = QStringLiteral("Изменение смещения заливки по вертикали");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberDouble(
      GetUndoManager(), FOffset.Y, [this](double Old) { SetOffsetY(Old); }, Caption);
  FOffset.Y = Value;
  Changed(1);
}

void TTopoFillStyle::SetTransparent(bool Value) {
  if (Value == Transparent()) return;
  // Flips the background and keeps the signs: none and solid change places, as do sign and sign
  // over solid. The check above ensures that a flip is really needed.
  switch (FKind) {
    case tfkNone: SetKind(tfkSolid); break;
    case tfkSolid: SetKind(tfkNone); break;
    case tfkSign: SetKind(tfkSignOverSolid); break;
    case tfkSignOverSolid: SetKind(tfkSign); break;
  }
}

void TTopoFillStyle::SetSignFill(bool Value) {
  if (Value == SignFill()) return;
  // Flips the signs and keeps the background: none pairs with sign, and solid with sign over
  // solid.
  switch (FKind) {
    case tfkNone: SetKind(tfkSign); break;
    case tfkSign: SetKind(tfkNone); break;
    case tfkSolid: SetKind(tfkSignOverSolid); break;
    case tfkSignOverSolid: SetKind(tfkSolid); break;
  }
}

void TTopoFillStyle::SetStyle(TTopoFillKind AKind, TTopoSignCode ASign, TColor ABackColor, TColor ASignColor,
                              float AScale) {
  // Stays open until the method returns, so the brackets of the setters below are nested in it.
  TUpdateBracket Update(this, StyleCaption);
  SetKind(AKind);
  SetSign(ASign);
  SetBackColor(ABackColor);
  SetColor(ASignColor);
  SetScale(AScale);
}

// Leaves the stored background colour alone, so it is there again when the background is switched
// on later.
void TTopoFillStyle::SetSignStyle(TTopoSignCode ASign, TColor ASignColor, float AScale) {
  TUpdateBracket Update(this, StyleCaption);
  SetKind(tfkSign);
  SetSign(ASign);
  SetColor(ASignColor);
  SetScale(AScale);
}

void TTopoFillStyle::SetSignOverSolidStyle(TTopoSignCode ASign, TColor ABackColor, TColor ASignColor, float AScale) {
  TUpdateBracket Update(this, StyleCaption);
  SetKind(tfkSignOverSolid);
  SetSign(ASign);
  SetBackColor(ABackColor);
  SetColor(ASignColor);
  SetScale(AScale);
}

// The sign, its colours and its scale keep their values, although a solid fill does not draw them.
void TTopoFillStyle::SetSolidStyle(TColor ABackColor) {
  TUpdateBracket Update(this, StyleCaption);
  SetKind(tfkSolid);
  SetBackColor(ABackColor);
}

// Copies through the setters, so the target's old values can be restored by undo. A null source or
// the style itself changes nothing.
void TTopoFillStyle::Assign(TTopoFillStyle* Source) {
  if (!Source || Source == this) return;
  TUpdateBracket Update(this, StyleCaption);
  SetKind(Source->Kind());
  for (int i = 0; i < 4; ++i) SetColors(i, Source->Colors(i));
  SetBackColor(Source->BackColor());
  SetSign(Source->Sign());
  SetScale(Source->Scale());
  SetOffset(Source->Offset());
}

// LoadFrom repeats the key names and defaults used here, so both methods have to change together.
void TTopoFillStyle::SaveTo(TPropertyStream& S, const QString& DirName) {
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  SaveSignKeys(S);
  S.WriteInteger(QStringLiteral("Kind"), FKind, tfkSolid);
  S.WriteInteger(QStringLiteral("BackColor"), int32_t(FBackColor), 0xC0C0C0);
  S.WriteDouble(QStringLiteral("Scale"), FScale, 100);
  S.WriteDouble(QStringLiteral("OffsetX"), FOffset.X, 0);
  S.WriteDouble(QStringLiteral("OffsetY"), FOffset.Y, 0);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoFillStyle::LoadFrom(TPropertyStream& S, const QString& DirName) {
  // A directory that cannot be opened leaves the whole style untouched, and Close is not called
  // for it.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) return;
  LoadSignKeys(S);
  // A kind outside the four takes the class default, so no caption table
  // is indexed beyond its end.
  const int32_t Kind = S.ReadInteger(QStringLiteral("Kind"), tfkSolid);
  FKind = Kind >= tfkNone && Kind <= tfkSignOverSolid ? TTopoFillKind(Kind) : tfkSolid;
  FBackColor = TColor(S.ReadInteger(QStringLiteral("BackColor"), 0xC0C0C0));
  // The limit also repairs damaged data: a zero, negative or NaN scale loads as 1.
  FScale = LimitTopoScale(S.ReadDouble(QStringLiteral("Scale"), 100));
  FOffset.X = S.ReadDouble(QStringLiteral("OffsetX"), 0);
  FOffset.Y = S.ReadDouble(QStringLiteral("OffsetY"), 0);
  if (!DirName.isEmpty()) S.Close();
}

// Reads another set of keys than LoadFrom and derives the kind from them. Fields are set directly,
// so no undo record is made here.
void TTopoFillStyle::ObsoleteLoadFrom(TPropertyStream& S) {
  const int32_t Code = S.ReadInteger(QStringLiteral("FCode"), -1);
  const int32_t State = S.ReadInteger(QStringLiteral("FState"), -1);
  // If either key is missing there is no sign, and BStyle alone decides: 0 means solid, any other
  // value means none.
  if (Code < 0 || State < 0) {
    FKind = S.ReadInteger(QStringLiteral("BStyle"), 0) == 0 ? tfkSolid : tfkNone;
  } else {
    FKind = S.ReadBoolean(QStringLiteral("TranspEx2"), false) ? tfkSign : tfkSignOverSolid;
  }
  FBackColor = TColor(S.ReadInteger(QStringLiteral("BColor"), 0));
  SetColorDirect(0, TColor(S.ReadInteger(QStringLiteral("FColor"), 0xC0C0C0)));
  // These keys hold a single foreground colour, so the other three are cleared.
  for (int i = 1; i < 4; ++i) SetColorDirect(i, 0);
  // PFill is a difference from 100 percent: 50 gives 150, and -100 gives 0, which is limited to 1.
  // The sum is made in double, so a large integer cannot overflow.
  FScale = LimitTopoScale(double(S.ReadInteger(QStringLiteral("PFill"), 0)) + 100);
  // A missing key was read as -1 and is raised to 0 before the code is put together.
  SetSignDirect(MakeTopoSignCode(std::max(Code, 0), std::max(State, 0)));
  // For sign fills the two colours change roles. With BColor 0 and FColor 0xC0C0C0 the signs
  // become 0 and the background 0xC0C0C0. This must follow the assignment of the kind and of both
  // colours.
  if (SignFill()) {
    const TColor Back = FBackColor;
    FBackColor = Colors(0);
    SetColorDirect(0, Back);
  }
}

// The order and width of these values are the format, and LoadFromStream reads them in the same
// sequence. A further value needs a higher version and a version test on reading.
void TTopoFillStyle::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, TopoFillStyleVersion);
  StreamWriteByte(S, FKind);
  StreamWriteInteger(S, Sign());
  for (int i = 0; i < 4; ++i) StreamWriteInteger(S, int32_t(Colors(i)));
  StreamWriteInteger(S, int32_t(FBackColor));
  StreamWriteSingle(S, FScale);
  StreamWriteDouble(S, FOffset.X);
  StreamWriteDouble(S, FOffset.Y);
}

void TTopoFillStyle::LoadFromStream(QIODevice& S) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, TopoFillStyleVersion, FillStyleName);
  const uint8_t Kind = StreamReadByte(S);
  // The byte is unsigned, so the upper bound is the only one to test. Throwing here leaves the
  // style as it was, because the values read so far are in locals.
  if (Kind > tfkSignOverSolid) throw EReadError(QStringLiteral("Ошибка чтения %1").arg(FillStyleName));
  const TTopoSignCode Code = StreamReadInteger(S);
  std::array<TColor, 4> C;
  for (TColor& Colour : C) Colour = TColor(StreamReadInteger(S));
  const TColor Back = TColor(StreamReadInteger(S));
  const float Scale = StreamReadSingle(S);
  TModelPoint Offset = FOffset;
  // Data before version 2 carries no offset; the current one, copied into Offset above, is then
  // kept.
  if (Version >= 2) {
    Offset.X = StreamReadDouble(S);
    Offset.Y = StreamReadDouble(S);
  }
  // Everything read: only now does the style change.
  FKind = TTopoFillKind(Kind);
  SetSignDirect(Code);
  for (int i = 0; i < 4; ++i) SetColorDirect(i, C[i]);
  FBackColor = Back;
  FScale = LimitTopoScale(Scale);
  FOffset = Offset;
}

// Only a sign can fix the background, so a fill without signs or without a sign set answers false.
bool TTopoFillStyle::IsFixedBackColor() {
  if (!SignFill()) return false;
  TTopographicSignSet* Set = SignSet();
  return Set && ExFontManager::IsExSymbolBackColorFixed(Set->ExFont(), SignGroup(), SignItem(), 0);
}

TColor TTopoFillStyle::GetFixedBackColor() {
  if (!IsFixedBackColor()) return FBackColor;
  // White stands if the font call leaves the variable alone. The set can be used unchecked below,
  // because IsFixedBackColor answers true only when there is one.
  uint32_t Colour = 0xFFFFFF;
  ExFontManager::GetExSymbolFixedBackColor(SignSet()->ExFont(), SignGroup(), SignItem(), Colour, 0);
  return TColor(Colour);
}

// Points holds the parts back to back and PartCounts their lengths, so parts of 4 and 3 points
// take indices 0..3 and 4..6. A negative length counts as 0.
void TTopoFillStyle::DrawPolyPolygon(QPainter* Canvas, const QPoint* Points, const int32_t* PartCounts,
                                     int PartNumber, double ViewScale, const QRect& DeviceRect, bool DrawAsBezier) {
  if (!Canvas || !Points || !PartCounts || PartNumber <= 0 || FKind == tfkNone) return;
  // Summed in 64 bits so that large counts cannot wrap. A total beyond the int range is refused,
  // because the fill calls below take an int.
  int64_t Total = 0;
  for (int i = 0; i < PartNumber; ++i) Total += std::max(PartCounts[i], 0);
  if (Total <= 0 || Total > INT32_MAX) return;
  if (FKind == tfkSolid) {
    QPainterPath Path;
    // With the odd-even rule, a part lying inside another one becomes a hole, whichever way its
    // points run.
    Path.setFillRule(Qt::OddEvenFill);
    int64_t Start = 0;
    for (int i = 0; i < PartNumber; ++i) {
      const int Count = std::max(PartCounts[i], 0);
      const QPoint* P = Points + Start;
      Start += Count;
      if (Count == 0) continue;
      Path.moveTo(P[0]);
      if (DrawAsBezier) {
        // A curve takes three points after the start. With 8 points, (8 - 1) / 3 = 2 curves use
        // points 1 to 6, and the leftover point 7 is joined by a straight line.
        const int Curves = (Count - 1) / 3;
        for (int k = 0; k < Curves; ++k) Path.cubicTo(P[3 * k + 1], P[3 * k + 2], P[3 * k + 3]);
        for (int k = 3 * Curves + 1; k < Count; ++k) Path.lineTo(P[k]);
      } else {
        for (int k = 1; k < Count; ++k) Path.lineTo(P[k]);
      }
      Path.closeSubpath();
    }
    // The save and restore pair keeps the antialiasing change from leaking into the caller's later
    // drawing.
    Canvas->save();
    Canvas->setRenderHint(QPainter::Antialiasing, false);
    FillPathInParts(*Canvas, Path, QBrush(ToQColor(ColorToRGB(FBackColor))));
    Canvas->restore();
    return;
  }
  TExDrawParams R;
  InitExDrawParams(R);
  R.SignIndex = SignGroup();
  // The index is stored as a byte, so a negative item is raised to 0 first instead of wrapping to
  // a large value.
  R.StateIndex = uint8_t(std::max(SignItem(), 0));
  for (int i = 0; i < 4; ++i) R.Colors[i] = Colors(i);
  R.Strings = GetJoinedTexts();
  R.Size = 10;
  R.BackColor = FBackColor;
  // The caller's rectangle comes first, then the bounds of the painter's own clip; with neither,
  // the rectangle stays empty.
  const QRect Clip = !DeviceRect.isEmpty()        ? DeviceRect
                     : Canvas->hasClipping()      ? Canvas->clipBoundingRect().toAlignedRect()
                                                  : QRect();
  const double V = Factor() * (ViewScale * 0.1) * ScaleFactor();
  // The limits start inverted so that the first point sets all four. Total is above 0 here, so
  // there is such a point.
  int Left = INT32_MAX, Top = INT32_MAX, Right = INT32_MIN, Bottom = INT32_MIN;
  for (int64_t i = 0; i < Total; ++i) {
    Left = std::min(Left, Points[i].x());
    Top = std::min(Top, Points[i].y());
    Right = std::max(Right, Points[i].x());
    Bottom = std::max(Bottom, Points[i].y());
  }
  const QRect Bounds(QPoint(Left, Top), QPoint(Right, Bottom));
  // Ties the pattern's origin to the top left corner of the polygon, so the pattern moves with the
  // figure. The scaled offset is rounded by itself first: at view scale 2 an offset of 1.3 gives
  // 2.6, hence 3 pixels, and with Left at 10 the origin is 13. The sum is made in double and
  // cannot overflow an int.
  SetExFillOrigin(QPoint(SaturatedRound(double(SaturatedRound(ViewScale * FOffset.X)) + Left),
                         SaturatedRound(double(SaturatedRound(ViewScale * FOffset.Y)) + Top)));
  TTopographicSignSet* Set = SignSet();
  const HExFont Font = Set ? Set->ExFont() : ExFontNone;
  // Both calls take the same arguments and should stay alike. The last one is true for signs drawn
  // without a solid background.
  if (DrawAsBezier)
    DrawExBezierFill(Canvas, Font, int(Total), Points, PartNumber, PartCounts, R, false, V, Clip, false, 1.0, &Bounds,
                     false, FKind == tfkSign);
  else
    DrawExFill(Canvas, Font, int(Total), Points, PartNumber, PartCounts, R, false, V, Clip, false, 1.0, &Bounds, false,
               FKind == tfkSign);
}

// Treats a single polygon as a list with one part; the address of the local count serves as a
// one-element array.
void TTopoFillStyle::DrawPolygon(QPainter* Canvas, const QPoint* Points, int PointNumber, double ViewScale,
                                 const QRect& DeviceRect, bool DrawAsBezier) {
  const int32_t Count = PointNumber;
  DrawPolyPolygon(Canvas, Points, &Count, 1, ViewScale, DeviceRect, DrawAsBezier);
}

namespace {

// A negative number gives an empty vector, and the loop then does not run.
std::vector<QPoint> FillQPoints(const TPoint* Points, int32_t Number) {
  std::vector<QPoint> Out(size_t(std::max(Number, 0)));
  for (int32_t i = 0; i < Number; ++i) Out[size_t(i)] = QPoint(Points[i].X, Points[i].Y);
  return Out;
}

// The right and bottom of TRect lie just outside the area, while the corner points given to QRect
// belong to it, so 1 is taken off. From 0, 0, 100, 50 comes a width of 100 and a height of 50.
QRect FillDeviceRect(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

}  // namespace

void TTopoFillStyle::DrawModelPolygon(QPainter* Canvas, const TModelPoint* Points, int PointNumber,
                                      const TCoordinateTransformator& Transformator, bool DrawAsBezier) {
  // Returns before the conversion when nothing would be drawn.
  if (!Points || PointNumber <= 0 || FKind == tfkNone) return;
  TPoint* Device = nullptr;
  int32_t Count = 0;
  Transformator.PolygonModelToDevice(Points, PointNumber, Device, Count, 1.0);
  const std::vector<QPoint> Q = FillQPoints(Device, Count);
  // Passes on the number of points that the conversion returned, not PointNumber, since that is
  // what the device array holds.
  DrawPolygon(Canvas, Q.data(), int(Q.size()), Transformator.ViewScale(), FillDeviceRect(Transformator.DeviceRect()),
              DrawAsBezier);
}

void TTopoFillStyle::DrawModelPolyPolygon(QPainter* Canvas, const TModelPoint* Points, const int32_t* PartCounts,
                                          int PartNumber, const TCoordinateTransformator& Transformator,
                                          bool DrawAsBezier) {
  if (!Points || !PartCounts || PartNumber <= 0 || FKind == tfkNone) return;
  TPoint* Device = nullptr;
  int32_t* Counts = nullptr;
  int32_t Count = 0;
  Transformator.PolygonModelToDevice(Points, PartCounts, PartNumber, Device, Counts, Count, 1.0);
  const std::vector<QPoint> Q = FillQPoints(Device, Count);
  // The part lengths come from the conversion too, not from PartCounts, so that they agree with
  // the device points. The number of parts is unchanged.
  const std::vector<int32_t> Parts(Counts, Counts + PartNumber);
  DrawPolyPolygon(Canvas, Q.data(), Parts.data(), PartNumber, Transformator.ViewScale(),
                  FillDeviceRect(Transformator.DeviceRect()), DrawAsBezier);
}

}  // namespace tavex
