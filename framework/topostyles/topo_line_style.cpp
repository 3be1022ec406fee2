/*
 * Describes how a map line is drawn: not at all, as a solid stroke, or as a row of topographic
 * signs, with FKind making the choice. GetProperties builds the inspector rows and SetProperty
 * takes their edits back to the undoable setters, matched through the ids of TopoLinePropertyIds.
 * The loaders write the fields directly, without undo. Drawing narrows to one place: the model
 * methods convert points to device pixels, DrawPolyline wraps a single part, and DrawPolyPolyline
 * sets up the font drawing and either passes whole lines or the pieces from SegmentPieces.
 */
#include "framework/topostyles/topo_line_style.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "framework/coordinates/transformator.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_symbol_style.h"
#include "framework/fonts/exfont_drawing.h"
#include "framework/fonts/exfont_line_drawing.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/stream_primitives.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/undo/undo_manager.h"
#include "platform/automation/stream.h"

namespace tavex {

namespace {

const QString LineStyleName = QStringLiteral("стиль отображения линий");
const QString LineCaption = QStringLiteral("Изменение параметров отрисовки линии");

// Catches NaN and both infinities; zero and negative values pass through unchanged.
double FiniteOr(double Value, double Default) { return std::isfinite(Value) ? Value : Default; }

}  // namespace

TTopoLineStyle::TTopoLineStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoSignStyle(AEvents, AScaleProvider) {
  Construct();
}

// Width, scale and the two flags are also the defaults in SaveTo and LoadFrom, and the kind as
// well. They have to stay equal, or a key left out would load as another value.
void TTopoLineStyle::ResetDefaults() {
  TTopoSignStyle::ResetDefaults();
  FKind = tlkSolid;
  FWidth = 0.2;
  FScale = 100;
  FDrawBySegments = false;
  FReverseDraw = false;
}

// A solid line has one colour, so index 0 or below counts as used and 1 to 3 do not. For signs the
// answer depends on the sign and comes from the base class; an undrawn line uses no colour.
bool TTopoLineStyle::IsColorUsed(int ColorIndex) {
  switch (FKind) {
    case tlkSolid: return ColorIndex <= 0;
    case tlkSign: return TTopoSignStyle::IsColorUsed(ColorIndex);
    default: return false;
  }
}

// The ids are drawn once, on the first call, and stay the same for the rest of the process.
// GetProperties and SetProperty both have to take them from here, since an edited row is
// recognised by its id alone.
const TTopoLinePropertyIds& TopoLinePropertyIds() {
  static const TTopoLinePropertyIds Ids{NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                       NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                       NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId()};
  return Ids;
}

// Returns true when the row belongs to this style, even if the setter then finds an equal value
// and changes nothing; false tells the caller that the id is unknown here.
bool TTopoLineStyle::SetProperty(TProperty* Prop, bool /*StateClicked*/) {
  if (!Prop) return false;
  const TTopoLinePropertyIds& Ids = TopoLinePropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.Switch) {
    // Switching the line on gives a solid line, whatever kind it had before it was switched off.
    SetKind(Prop->AsBoolean() ? tlkSolid : tlkNone);
  } else if (Id == Ids.SignSwitch) {
    // Switching the signs off leaves a solid line, not an undrawn one.
    SetKind(Prop->AsBoolean() ? tlkSign : tlkSolid);
  } else if (Id == Ids.Group) {
    SetSignGroup(Prop->AsInteger());
  } else if (Id == Ids.Sign) {
    SetSignItem(Prop->AsInteger());
  } else if (Id == Ids.Color) {
    // Id2 tells which of the sign's colours the row stands for; the text rows use it the same way
    // for the string.
    SetColors(Prop->Id2(), TColor(Prop->AsInteger()));
  } else if (Id == Ids.Scale) {
    SetScale(float(Prop->AsDouble()));
  } else if (Id == Ids.PaperWidth) {
    // The row shows paper units while FWidth is in model units, so the edit is converted back by
    // the row's owner. A row without an owner is taken as already being in model units.
    SetWidth(Prop->Owner() ? Prop->Owner()->DistancePaperToModel(Prop->AsDouble()) : Prop->AsDouble());
  } else if (Id == Ids.ModelWidth) {
    SetWidth(Prop->Owner() ? Prop->Owner()->DistanceViewToModel(Prop->AsDouble()) : Prop->AsDouble());
  } else if (Id == Ids.BySegments) {
    SetDrawBySegments(Prop->AsBoolean());
  } else if (Id == Ids.Reverse) {
    SetReverseDraw(Prop->AsBoolean());
  } else if (Id == Ids.Text) {
    SetTexts(Prop->Id2(), Prop->AsString());
  } else {
    return false;
  }
  return true;
}

// The rows depend on the present kind, so a change of kind calls for a rebuilt list. Rows points
// to the level that receives the next row and moves down as the main label and the drawing switch
// are added.
void TTopoLineStyle::GetProperties(TProperties* Properties, bool MultiLines, bool Locked, bool WithoutMainLabel,
                                   bool Contour, bool MultiSegments, bool ModelWidth) {
  const TTopoLinePropertyIds& Ids = TopoLinePropertyIds();
  auto Caption = [MultiLines](const char* One, const char* Several) {
    return QString::fromUtf8(MultiLines ? Several : One);
  };
  // Gives a row its image and its locked state; rows added directly through the list go through
  // here so that Locked reaches them.
  auto Finish = [Locked](TProperty* Row, int32_t Image) {
    Row->SetImageIndex(Image);
    Row->SetDisabled(Locked);
    return Row;
  };
  TProperties* Rows = Properties;
  if (!WithoutMainLabel) {
    TProperty* Main = Finish(Rows->AddMain(Contour ? Caption("Оформление контура", "Оформление контуров")
                                                   : Caption("Оформление линии", "Оформление линий"),
                                           {Ids.Main}),
                             MultiLines ? 3096 : 3095);
    Rows = Main->SubProperties();
  }
  // A permanent line gets no switch for turning it off, and its rows stay on the level above.
  if (!FPermanentLine) {
    TProperty* Switch =
        Finish(Rows->AddBoolean(Caption("Рисовать линию", "Рисовать линии"), FKind != tlkNone, {Ids.Switch}), 3099);
    Switch->SetExpandedDefault(true);
    Rows = Switch->SubProperties();
  }
  // An undrawn line ends with its switch: sign, colour, width and preview rows would have nothing
  // to show.
  if (FKind == tlkNone) return;
  TProperty* SignSwitch = Finish(
      Rows->AddBoolean(Caption("Топографическая линия", "Топографические линии"), FKind == tlkSign, {Ids.SignSwitch}),
      3103);
  if (FKind == tlkSign) {
    SignSwitch->SetExpandedDefault(true);
    // Without a sign set both counts are 0 and the combos stay empty, so the font is not asked for
    // names.
    TTopographicSignSet* Set = SignSet();
    const HExFont Font = Set ? Set->ExFont() : ExFontNone;
    QStringList Groups, Signs;
    // The combos are filled in index order, because SetProperty hands the chosen position straight
    // to SetSignGroup and SetSignItem.
    const int GroupCount = Set ? Set->GroupCount() : 0;
    for (int g = 0; g < GroupCount; ++g) Groups.append(ExFontManager::GetExSymbolDescription(Font, g));
    const int SignCount = Set ? Set->SignCount(SignGroup()) : 0;
    for (int i = 0; i < SignCount; ++i) Signs.append(ExFontManager::GetExSymbolStateName(Font, SignGroup(), i));
    TProperties* Sub = SignSwitch->SubProperties();
    Finish(Sub->AddIntCombo(QStringLiteral("Группа знаков"), SignGroup(), Groups, {Ids.Group}), 3097);
    Finish(Sub->AddIntCombo(QStringLiteral("Тип знаков"), SignItem(), Signs, {Ids.Sign}), 3104);
  }
  AddSignColorProperties(Rows, Ids.Color, 3035, Locked, Caption("Цвет линии", "Цвет линий"));
  if (FKind == tlkSign) {
    Finish(Rows->AddDouble(QStringLiteral("Масштаб знаков, %"), FScale, TDoubleRange{1, 10000, 1}, {Ids.Scale}), 3100);
    Finish(Rows->AddBoolean(QStringLiteral("Обратная отрисовка"), FReverseDraw, {Ids.Reverse}), 3101);
  }
  if (FKind == tlkSolid) {
    const QString Unit = ModelWidth ? Properties->CoordinateUnit() : Properties->PaperUnit();
    const QString Name = Caption("Толщина линии, %1", "Толщина линий, %1").arg(Unit);
    // The two branches use different ids so that SetProperty can pick the matching way back to
    // model units. The limits 0 and 10000 and the third value 0.1 are fixed in model units and
    // converted like the width itself.
    if (ModelWidth)
      Finish(Rows->AddDouble(Name, Properties->DistanceModelToView(FWidth),
                             TDoubleRange{0, Properties->DistanceModelToView(10000), Properties->DistanceModelToView(0.1)},
                             {Ids.ModelWidth}),
             3100);
    else
      Finish(Rows->AddDouble(Name, Properties->DistanceModelToPaper(FWidth),
                             TDoubleRange{0, Properties->DistanceModelToPaper(10000),
                                          Properties->DistanceModelToPaper(0.1)},
                             {Ids.PaperWidth}),
             3100);
  }
  // Drawing by segments is offered for sign lines only, and only if the caller asks for it.
  if (MultiSegments && FKind == tlkSign)
    Finish(Rows->AddBoolean(QStringLiteral("Рисовать отрезками"), FDrawBySegments, {Ids.BySegments}), 3102);
  AddSignTextProperties(Rows, Ids.Text, Locked, QStringLiteral("Строка в линии №%1"), QStringLiteral("Строка в линии"));
  AddPreviewProperty(Rows, Locked, LinePreviewScale);
}

void TTopoLineStyle::PaintPreview(QPainter* Canvas, const QRect& Rect, bool Enabled) {
  if (!Canvas || Rect.width() <= 0 || Rect.height() <= 0) return;
  QImage Bitmap = TopoPreviewBackground(Canvas, Rect);
  // The view scale follows the shorter side: a bitmap of 64 x 32 gives 32 / 8 = 4, times the
  // chosen preview factor.
  const int S = std::min(Bitmap.width(), Bitmap.height());
  // Keeps the index inside the factor table, whatever value LinePreviewScale holds.
  const int Index = std::clamp(LinePreviewScale, 0, int(PreviewScaleFactors.size()) - 1);
  {
    // The painter lives in its own block so that it has finished with the bitmap before
    // TopoPreviewPut uses it.
    QPainter P(&Bitmap);
    P.setRenderHint(QPainter::Antialiasing, true);
    const QPoint Line[2] = {{0, Bitmap.height() / 2}, {Bitmap.width(), Bitmap.height() / 2}};
    DrawPolyline(&P, Line, 2, false, S / 8.0 * PreviewScaleFactors[size_t(Index)], 1, QRect(), 500, 0, false, false);
  }
  TopoPreviewPut(Canvas, Rect, Bitmap, Enabled);
}

// An equal kind leaves at once, with no undo step and no notice. The old kind is recorded before
// FKind changes.
void TTopoLineStyle::SetKind(TTopoLineKind Value) {
  if (Value == FKind) return;
  const QString Caption = QStringLiteral("Изменение способа отрисовки линии");
  TUpdateBracket Update(this, Caption);
  // The undo entry keeps the kind as a byte; the limit of 2 keeps the value cast back to the enum
  // within its three kinds.
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FKind), [this](uint8_t Old) { SetKind(TTopoLineKind(std::min<uint8_t>(Old, 2))); },
      Caption);
  FKind = Value;
  Changed(1);
}

void TTopoLineStyle::SetWidth(double Value) {
  if (Value == FWidth) return;
  const QString Caption = QStringLiteral("Изменение толщины линии");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberDouble(
      GetUndoManager(), FWidth, [this](double Old) { SetWidth(Old); }, Caption);
  FWidth = Value;
  Changed(1);
}

void TTopoLineStyle::SetScale(float Value) {
  // Limited before the comparison, so a value outside the range that ends up at the present scale
  // records nothing.
  Value = LimitTopoScale(Value);
  if (Value == FScale) return;
  const QString Caption = QStringLiteral("Изменение масштаба линейных знаков");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberSingle(
      GetUndoManager(), FScale, [this](float Old) { SetScale(Old); }, Caption);
  FScale = Value;
  Changed(1);
}

void TTopoLineStyle::SetDrawBySegments(bool Value) {
  if (Value == FDrawBySegments) return;
  const QString Caption = QStringLiteral("Изменение стиля отрисовки линии отрезками");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberBoolean(
      GetUndoManager(), FDrawBySegments, [this](bool Old) { SetDrawBySegments(Old); }, Caption);
  FDrawBySegments = Value;
  Changed(1);
}

void TTopoLineStyle::SetReverseDraw(bool Value) {
  if (Value == FReverseDraw) return;
  const QString Caption = QStringLiteral("Изменение стиля обратной отрисовки линии");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberBoolean(
      GetUndoManager(), FReverseDraw, [this](bool Old) { SetReverseDraw(Old); }, Caption);
  FReverseDraw = Value;
  Changed(1);
}

void TTopoLineStyle::SetPermanentLine(bool Value) {
  FPermanentLine = Value;
  if (Value) SetKind(FKind);
}

// One bracket makes the five setters a single undo step. Width and scale are both set, although a
// solid line draws by the width and a sign line by the scale.
void TTopoLineStyle::SetStyle(TTopoLineKind AKind, TTopoSignCode ASign, TColor AColor, double AWidth, float AScale) {
  TUpdateBracket Update(this, LineCaption);
  SetKind(AKind);
  SetSign(ASign);
  SetColor(AColor);
  SetWidth(AWidth);
  SetScale(AScale);
}

// The width is left alone, so it is still there if the line later becomes solid.
void TTopoLineStyle::SetSignStyle(TTopoSignCode ASign, TColor AColor, float AScale) {
  TUpdateBracket Update(this, LineCaption);
  SetKind(tlkSign);
  SetSign(ASign);
  SetColor(AColor);
  SetScale(AScale);
}

// Sign and scale are kept for a later return to signs.
void TTopoLineStyle::SetSolidStyle(TColor AColor, double AWidth) {
  TUpdateBracket Update(this, LineCaption);
  SetKind(tlkSolid);
  SetColor(AColor);
  SetWidth(AWidth);
}

// Goes through the setters, so only values that differ are recorded. FPermanentLine is not copied;
// it stays a matter of the receiving style.
void TTopoLineStyle::Assign(TTopoLineStyle* Source) {
  if (!Source || Source == this) return;
  SetKind(Source->Kind());
  for (int i = 0; i < 4; ++i) SetColors(i, Source->Colors(i));
  SetWidth(Source->Width());
  SetSign(Source->Sign());
  SetScale(Source->Scale());
  SetDrawBySegments(Source->DrawBySegments());
  SetReverseDraw(Source->ReverseDraw());
}

void TTopoLineStyle::SaveTo(TPropertyStream& S, const QString& DirName) {
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  try {
    SaveSignKeys(S);
    S.WriteInteger(QStringLiteral("Kind"), FKind, tlkSolid);
    S.WriteDouble(QStringLiteral("Width"), FWidth, 0.2);
    S.WriteDouble(QStringLiteral("Scale"), FScale, 100);
    S.WriteBoolean(QStringLiteral("DrawBySegments"), FDrawBySegments, false);
    S.WriteBoolean(QStringLiteral("ReverseDraw"), FReverseDraw, false);
  } catch (...) {
    // Closes the directory before passing the error on, so that the caller finds the stream at the
    // level it had before the call.
    if (!DirName.isEmpty()) S.Close();
    throw;
  }
  if (!DirName.isEmpty()) S.Close();
}

void TTopoLineStyle::LoadFrom(TPropertyStream& S, const QString& DirName) {
  // A missing directory does not leave the style as it was: the settings are then looked up as
  // separate keys at the current level. No directory is open on this path, so there is nothing to
  // close.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) {
    ObsoleteLoadFrom(S);
    return;
  }
  // From here on the fields are written directly, so loading makes no undo steps and sends no
  // notices through the setters.
  LoadSignKeys(S);
  // A kind outside the three takes the class default.
  const int32_t Kind = S.ReadInteger(QStringLiteral("Kind"), tlkSolid);
  FKind = Kind >= tlkNone && Kind <= tlkSign ? TTopoLineKind(Kind) : tlkSolid;
  // A width that is not finite falls back to 0.2, but 0 and negative widths are kept;
  // DrawPolyPolyline gives those the stroke SizeFactor.
  FWidth = FiniteOr(S.ReadDouble(QStringLiteral("Width"), 0.2), 0.2);
  FScale = LimitTopoScale(S.ReadDouble(QStringLiteral("Scale"), 100));
  FDrawBySegments = S.ReadBoolean(QStringLiteral("DrawBySegments"), false);
  FReverseDraw = S.ReadBoolean(QStringLiteral("ReverseDraw"), false);
  if (!DirName.isEmpty()) S.Close();
}

// Reads the flat form of the keys, whose names and defaults partly differ from those in LoadFrom:
// here a missing width is 0 and a missing LineByLine is true.
void TTopoLineStyle::ObsoleteLoadFrom(TPropertyStream& S) {
  // -1 marks a missing code or state, which decides the kind further down.
  const int32_t Code = S.ReadInteger(QStringLiteral("LCode"), -1);
  const int32_t State = S.ReadInteger(QStringLiteral("LState"), -1);
  const bool Empty = S.ReadBoolean(QStringLiteral("Empty"), false);
  SetColorDirect(0, TColor(S.ReadInteger(QStringLiteral("Color"), 0)));
  // This form carries a single colour, so the other three are cleared and do not keep earlier
  // values.
  for (int i = 1; i < 4; ++i) SetColorDirect(i, 0);
  FWidth = FiniteOr(S.ReadDouble(QStringLiteral("Width"), 0), 0);
  // PLine is stored as a difference from 100 percent: 50 gives a scale of 150, a missing key gives
  // 100. The sum is formed in double, so a large integer cannot overflow before the limit is
  // applied.
  FScale = LimitTopoScale(double(S.ReadInteger(QStringLiteral("PLine"), 0)) + 100);
  FDrawBySegments = S.ReadBoolean(QStringLiteral("LineByLine"), true);
  FReverseDraw = S.ReadBoolean(QStringLiteral("Reverse"), false);
  // Empty wins over a valid sign. Otherwise both code and state have to be present and not
  // negative for a sign line: code 3 with state -1 gives a solid line.
  FKind = Empty ? tlkNone : (Code < 0 || State < 0) ? tlkSolid : tlkSign;
  // Negative parts become 0, since -1 was only a marker and must not enter the combined sign code.
  SetSignDirect(MakeTopoSignCode(std::max(Code, 0), std::max(State, 0)));
}

// Fields are stored by position without names; order and widths have to match LoadFromStream
// exactly, and a change to them needs a new TopoLineStyleVersion.
void TTopoLineStyle::SaveToStream(QIODevice& S) {
  StreamWriteVersion(S, TopoLineStyleVersion);
  StreamWriteByte(S, FKind);
  for (int i = 0; i < 4; ++i) StreamWriteInteger(S, int32_t(Colors(i)));
  StreamWriteDouble(S, FWidth);
  StreamWriteInteger(S, Sign());
  StreamWriteSingle(S, FScale);
  StreamWriteBoolean(S, FDrawBySegments);
  StreamWriteBoolean(S, FReverseDraw);
}

// Reads the whole block into locals and assigns afterwards, so an unknown kind or a read error
// leaves the style unchanged.
void TTopoLineStyle::LoadFromStream(QIODevice& S) {
  int32_t Version = 0;
  StreamReadVersion(S, Version, TopoLineStyleVersion, LineStyleName);
  const uint8_t Kind = StreamReadByte(S);
  // Unlike LoadFrom, which turns an unknown kind into a solid line, the binary block is refused as
  // a whole.
  if (Kind > tlkSign) throw EReadError(QStringLiteral("Ошибка чтения %1").arg(LineStyleName));
  std::array<TColor, 4> C;
  for (TColor& Colour : C) Colour = TColor(StreamReadInteger(S));
  const double Width = StreamReadDouble(S);
  const TTopoSignCode Code = StreamReadInteger(S);
  const float Scale = StreamReadSingle(S);
  const bool BySegments = StreamReadBoolean(S);
  const bool Reverse = StreamReadBoolean(S);
  FKind = TTopoLineKind(Kind);
  for (int i = 0; i < 4; ++i) SetColorDirect(i, C[i]);
  // Repairs apply only to values that were read in full: the width has to be finite, and the scale
  // is limited as in SetScale.
  FWidth = FiniteOr(Width, 0.2);
  SetSignDirect(Code);
  FScale = LimitTopoScale(Scale);
  FDrawBySegments = BySegments;
  FReverseDraw = Reverse;
}

// Splits one part of N points, starting at index O of the shared array, into pieces that can be
// drawn alone. First and Last are indices into that array. A curve piece takes its two control
// points from First + 1 and First + 2, while Last is given separately because it may wrap round to
// the start.
std::vector<TTopoLinePiece> TTopoLineStyle::SegmentPieces(int N, int O, bool Closed, bool Bezier) {
  std::vector<TTopoLinePiece> P;
  if (Bezier) {
    if (N < 2) return P;
    if (Closed) {
      // Each curve uses three new points. For N = 6 and O = 0 the curves are 0 to 3 and 3 to 0:
      // the modulo turns the last end, 6, into the start point.
      for (int k = 0; k < N / 3; ++k) P.push_back({true, 3 * k + O, (3 * k + 3) % N + O});
      // Points left over after the whole curves become straight pieces back to the start. N = 8
      // gives two curves up to 6, then 6 to 7 and 7 to 0; N = 7 needs only 6 to 0.
      if (N % 3 == 2) {
        P.push_back({false, N + O - 2, N + O - 1});
        P.push_back({false, N + O - 1, O});
      } else if (N % 3 == 1) {
        P.push_back({false, N + O - 1, O});
      }
    } else {
      // An open chain of k curves takes 3k + 1 points, hence N - 1. N = 7 gives 0 to 3 and 3 to 6
      // with nothing left.
      for (int k = 0; k < (N - 1) / 3; ++k) P.push_back({true, 3 * k + O, 3 * k + O + 3});
      // The remaining points are joined by straight pieces: N = 6 gives one curve up to 3, then 3
      // to 4 and 4 to 5; N = 5 ends with 3 to 4.
      if (N % 3 == 0) {
        P.push_back({false, N + O - 3, N + O - 2});
        P.push_back({false, N + O - 2, N + O - 1});
      } else if (N % 3 == 2) {
        P.push_back({false, N + O - 2, N + O - 1});
      }
    }
    return P;
  }
  // Written as k + 1 < N so that an empty part gives no pieces.
  for (int k = 0; k + 1 < N; ++k) P.push_back({false, O + k, O + k + 1});
  // The closing piece runs from the last point to the first; for a single point it starts and ends
  // at that point.
  if (Closed && N >= 1) P.push_back({false, O + N - 1, O});
  return P;
}

// The parts lie one after another in Points, and PartCounts tells how many points each has. The
// other drawing methods end here.
void TTopoLineStyle::DrawPolyPolyline(QPainter* Canvas, const QPoint* Points, const int32_t* PartCounts,
                                      int PartNumber, bool Closed, double ViewScale, double SizeFactor,
                                      const QRect& DeviceRect, double /*BaseScale*/, uint32_t Options,
                                      bool DrawAsBezier, bool Locked) {
  // Wire drawing overrides the kind, so even an undrawn line appears when the option is set.
  const bool Wire = (Options & dcoDrawWireLine) != 0;
  if (!Canvas || !Points || !PartCounts || PartNumber <= 0 || (FKind == tlkNone && !Wire)) return;
  // Summed in 64 bits, because two parts of 1500000000 points would overflow an int; such a total
  // draws nothing. A negative count also stops the drawing, as it would shift the offsets of the
  // parts after it.
  int64_t Total = 0;
  for (int i = 0; i < PartNumber; ++i) {
    if (PartCounts[i] < 0) return;
    Total += PartCounts[i];
  }
  if (Total <= 0 || Total > INT32_MAX) return;
  int Mode;
  double V;
  if (Wire || FKind == tlkSign) {
    Mode = Wire ? 1 : 0;
    // Wire and sign lines share this scale, which follows Factor and not FWidth; the solid branch
    // below uses the width.
    V = ViewScale * 0.1 * Factor() * ScaleFactor();
  } else {
    Mode = 2;
    V = ViewScale * FWidth * ScaleFactor();
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    // With a view scale of 10, a width of 0.2 and a scale factor of 1, V is 2; a width of 0 takes
    // SizeFactor.
    if (!(V > 0)) V = SizeFactor;
  }
  // The selection colour is shared state of the font drawing, so the old one is kept and put back
  // at the end. The early returns all stand above this line; a return added below would have to
  // restore it too.
  const TColor OldSelection =
      SetExSelectionColor(Locked ? TTopoSymbolStyle::LockedSelectionColor : TTopoSymbolStyle::SelectionColor);
  TExDrawParams R;
  InitExDrawParams(R);
  R.SignIndex = SignGroup();
  R.StateIndex = uint8_t(std::max(SignItem(), 0));
  for (int i = 0; i < 4; ++i) R.Colors[i] = Colors(i);
  R.Strings = GetJoinedTexts();
  R.Size = 10;
  TTopographicSignSet* Set = SignSet();
  const HExFont Font = Set ? Set->ExFont() : ExFontNone;
  const bool Selected = (Options & dcoPaintSelected) != 0;
  const QRect Clip = DeviceRect;
  // Each piece is drawn by its own call and as an open line, since SegmentPieces has already added
  // the closing piece. Otherwise the parts go out whole and Closed is passed on.
  if (FDrawBySegments) {
    int Offset = 0;
    for (int i = 0; i < PartNumber; ++i) {
      const int N = PartCounts[i];
      if (DrawAsBezier && N < 2) {
        // The offset has to move on even for a skipped part, or the following parts would start at
        // the wrong point.
        Offset += N;
        continue;
      }
      for (const TTopoLinePiece& Piece : SegmentPieces(N, Offset, Closed, DrawAsBezier)) {
        if (Piece.Bezier) {
          QPoint Q[4] = {Points[Piece.First], Points[Piece.First + 1], Points[Piece.First + 2], Points[Piece.Last]};
          // Turns the direction of this piece only; the pieces are still drawn in their usual
          // order. Reversing all four points keeps the curve's shape.
          if (FReverseDraw) std::reverse(Q, Q + 4);
          DrawExBezierLine(Canvas, Font, 4, Q, R, Selected, V, false, false, 1.0, Clip, Mode);
        } else {
          QPoint Q[2] = {Points[Piece.First], Points[Piece.Last]};
          if (FReverseDraw) std::swap(Q[0], Q[1]);
          DrawExLine(Canvas, Font, 2, Q, R, Selected, V, false, false, 1.0, Clip, Mode);
        }
      }
      Offset += N;
    }
  } else {
    // Copies, because the reversal must not touch the caller's arrays.
    std::vector<QPoint> P(Points, Points + Total);
    std::vector<int32_t> Counts(PartCounts, PartCounts + PartNumber);
    if (FReverseDraw) {
      std::reverse(P.begin(), P.end());
      // Reversing the points also reverses the order of the parts, so the counts have to follow.
      // Parts of 2 and 3 points, a b | c d e, become e d c | b a with counts 3 and 2.
      std::reverse(Counts.begin(), Counts.end());
    }
    if (DrawAsBezier)
      DrawExPolyBezierLine(Canvas, Font, P.data(), Counts.data(), PartNumber, R, Selected, V, Closed, false, 1.0, Clip,
                           Mode);
    else
      DrawExPolyLine(Canvas, Font, P.data(), Counts.data(), PartNumber, R, Selected, V, Closed, false, 1.0, Clip, Mode);
  }
  SetExSelectionColor(OldSelection);
}

void TTopoLineStyle::DrawPolyline(QPainter* Canvas, const QPoint* Points, int PointNumber, bool Closed,
                                  double ViewScale, double SizeFactor, const QRect& DeviceRect, double BaseScale,
                                  uint32_t Options, bool DrawAsBezier, bool Locked) {
  const int32_t Count = PointNumber;
  DrawPolyPolyline(Canvas, Points, &Count, 1, Closed, ViewScale, SizeFactor, DeviceRect, BaseScale, Options,
                   DrawAsBezier, Locked);
}

namespace {

// A negative number gives an empty list, and Points is not touched then.
std::vector<QPoint> ToQPoints(const TPoint* Points, int32_t Number) {
  std::vector<QPoint> Out(size_t(std::max(Number, 0)));
  for (int32_t i = 0; i < Number; ++i) Out[size_t(i)] = QPoint(Points[i].X, Points[i].Y);
  return Out;
}

// Right and Bottom lie just outside a TRect, while this QRect constructor takes the last point
// inside. Left 0 and Right 100 become 0 to 99, a width of 100.
QRect ToQRect(const TRect& R) { return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1)); }

// Device pixels within which a densified model segment follows its image.
constexpr double LinePrecision = 1.0;

}  // namespace

void TTopoLineStyle::DrawModelPolyline(QPainter* Canvas, const TModelPoint* Points, int PointNumber, bool Closed,
                                       const TCoordinateTransformator& Transformator, double BaseScale,
                                       uint32_t Options, bool DrawAsBezier, bool Locked) {
  // The same test as in DrawPolyPolyline, made earlier so that an undrawn line is not converted
  // for nothing.
  if (!Points || PointNumber <= 0 || (FKind == tlkNone && !(Options & dcoDrawWireLine))) return;
  TPoint* Device = nullptr;
  int32_t Count = 0;
  Transformator.PolylineModelToDevice(Points, PointNumber, Device, Count, LinePrecision);
  const std::vector<QPoint> Q = ToQPoints(Device, Count);
  // The number of points is taken from the converted list, which may differ from PointNumber
  // because segments are densified.
  DrawPolyline(Canvas, Q.data(), int(Q.size()), Closed, Transformator.ViewScale(), Transformator.SizeFactor(),
               ToQRect(Transformator.DeviceRect()), BaseScale, Options, DrawAsBezier, Locked);
}

void TTopoLineStyle::DrawModelPolyPolyline(QPainter* Canvas, const TModelPoint* Points, const int32_t* PartCounts,
                                           int PartNumber, bool Closed, const TCoordinateTransformator& Transformator,
                                           double BaseScale, uint32_t Options, bool DrawAsBezier, bool Locked) {
  if (!Points || !PartCounts || PartNumber <= 0 || (FKind == tlkNone && !(Options & dcoDrawWireLine))) return;
  TPoint* Device = nullptr;
  int32_t* Counts = nullptr;
  int32_t Count = 0;
  // Densifying changes the size of the parts, so the conversion returns its own counts, and those
  // go on to the drawing, not PartCounts. The number of parts stays the same.
  Transformator.PolylineModelToDevice(Points, PartCounts, PartNumber, Device, Counts, Count, LinePrecision);
  const std::vector<QPoint> Q = ToQPoints(Device, Count);
  const std::vector<int32_t> Parts(Counts, Counts + PartNumber);
  DrawPolyPolyline(Canvas, Q.data(), Parts.data(), PartNumber, Closed, Transformator.ViewScale(),
                   Transformator.SizeFactor(), ToQRect(Transformator.DeviceRect()), BaseScale, Options, DrawAsBezier,
                   Locked);
}

// A width has no direction, so it is measured along both axes and averaged. If the conversion
// doubles X and keeps Y, a width of 0.2 becomes (0.4 + 0.2) / 2 = 0.3.
void TTopoLineStyle::Convert(ICoordinateConvertor* Convertor) {
  if (!Convertor) return;
  const double W = FWidth;
  // The image of the origin is subtracted below, so that a shift in the conversion does not count
  // as length.
  const TModelPoint O = Convertor->Convert(TModelPoint{0, 0});
  const TModelPoint X = Convertor->Convert(TModelPoint{W, 0});
  const TModelPoint Y = Convertor->Convert(TModelPoint{0, W});
  const double Mean = (std::hypot(X.X - O.X, X.Y - O.Y) + std::hypot(Y.X - O.X, Y.Y - O.Y)) / 2;
  // hypot gives lengths without a sign, so a negative width gets its minus back here. SetWidth
  // makes the change undoable.
  SetWidth(W < 0 ? -Mean : Mean);
}

}  // namespace tavex
