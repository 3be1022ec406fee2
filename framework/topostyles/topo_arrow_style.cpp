/*
 * Holds the parameters of arrow and dimension line styles, changes them undoably and stores them
 * in property streams. The setters share one path: an equal value is dropped, the old value goes
 * to the undo manager with a callback, the field is set and Changed is called last. Undo comes
 * back through the same setters. Loading takes two routes: appearance keys go straight into the
 * fields, geometry keys go through the setters. The dimension style runs the arrow's version of a
 * method first and then handles its own jog and leader values.
 */
#include "framework/topostyles/topo_arrow_style.h"

#include <algorithm>
#include <cmath>

#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

namespace {

// |A - B| <= max(min(|A|, |B|) * 1e-12, 1e-12).
bool SameValueDefault(double A, double B) {
  // The tolerance is relative to the smaller magnitude but has a floor of 1e-12. Near 100 it is
  // 1e-10; near 0.25 the relative part would be 2.5e-13, so the floor applies.
  return std::fabs(A - B) <= std::max(std::min(std::fabs(A), std::fabs(B)) * 1e-12, 1e-12);
}

// Replaces NaN and both infinities, so a damaged number in a stream reaches neither a field nor a
// setter.
double ArrowFiniteOr(double Value, double Default) { return std::isfinite(Value) ? Value : Default; }

// The position in the list is the ordinal of TNotchKind, so entries may be added or moved only
// together with the enum. Only item 0 differs between the two lists.
QStringList NotchCaptions(const QString& First) {
  return {First,
          QStringLiteral("Стрелка короткая (сплошная)"),
          QStringLiteral("Стрелка короткая (полусплошная)"),
          QStringLiteral("Стрелка короткая (только линии)"),
          QStringLiteral("Стрелка нормальная (сплошная)"),
          QStringLiteral("Стрелка нормальная (полусплошная)"),
          QStringLiteral("Стрелка нормальная (только линии)"),
          QStringLiteral("Стрелка длинная (сплошная)"),
          QStringLiteral("Стрелка длинная (полусплошная)"),
          QStringLiteral("Стрелка длинная (только линии)"),
          QStringLiteral("Кружок (сплошной)"),
          QStringLiteral("Кружок (с белой заливкой)"),
          QStringLiteral("Ромбик (сплошной)"),
          QStringLiteral("Ромбик (с белой заливкой)"),
          QStringLiteral("Штрих прямой"),
          QStringLiteral("Штрих обратный")};
}

// Accepts 0 to 15; 40 or -1 becomes nkArrowNormalSolid.
TNotchKind NotchOf(int32_t Value) {
  return Value >= nkNone && Value <= nkSlashBackward ? TNotchKind(Value) : nkArrowNormalSolid;
}

}  // namespace

// The list is built on the first call and then kept, so the returned reference stays valid for
// later use.
const QStringList& ArrowEndCaptions() {
  static const QStringList Captions = NotchCaptions(QStringLiteral("Нет окончания"));
  return Captions;
}

const QStringList& NotchKindCaptions() {
  static const QStringList Captions = NotchCaptions(QStringLiteral("Нет засечек"));
  return Captions;
}

TTopoArrowStyle::TTopoArrowStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider) {
  Construct();
}

void TTopoArrowStyle::ResetDefaults() {
  FLineWidth = 0.2;
  FLineColor = 0;
  FNotchKind = nkArrowNormalSolid;
  FNotchSize = 1.0;
}

void TTopoArrowStyle::SetNotchKind(TNotchKind Value) {
  if (Value == FNotchKind) return;
  // Has to run before the assignment, since it takes the old value from the field. The callback
  // holds a plain pointer to this style and may run only while the style exists.
  TUndoManager::RememberByte(
      GetUndoManager(), uint8_t(FNotchKind), [this](uint8_t Old) { SetNotchKind(NotchOf(Old)); },
      "Изменение типа окончания стрелки");
  FNotchKind = Value;
  Changed(1);
}

void TTopoArrowStyle::SetNotchSize(double Value) {
  // Compares exactly and applies no range; LoadGeometryFrom filters non-finite values before it
  // calls this.
  if (Value == FNotchSize) return;
  TUndoManager::RememberDouble(
      GetUndoManager(), FNotchSize, [this](double Old) { SetNotchSize(Old); }, "Изменение размера окончания стрелки");
  FNotchSize = Value;
  Changed(1);
}

void TTopoArrowStyle::SetLineWidth(double Value) {
  if (Value == FLineWidth) return;
  TUndoManager::RememberDouble(
      GetUndoManager(), FLineWidth, [this](double Old) { SetLineWidth(Old); }, "Изменение толщины стрелки");
  FLineWidth = Value;
  Changed(1);
}

void TTopoArrowStyle::SetLineColor(TColor Value) {
  if (Value == FLineColor) return;
  TUndoManager::RememberColor(
      GetUndoManager(), FLineColor, [this](TColor Old) { SetLineColor(Old); }, "Изменение цвета стрелки");
  FLineColor = Value;
  Changed(1);
}

// Each parameter that differs makes its own undo record and its own Changed call; equal ones make
// neither.
void TTopoArrowStyle::Assign(TTopoArrowStyle* Source) {
  if (!Source || Source == this) return;
  SetLineWidth(Source->LineWidth());
  SetLineColor(Source->LineColor());
  SetNotchKind(Source->NotchKind());
  SetNotchSize(Source->NotchSize());
}

// The defaults given here are repeated in LoadAppearanceFrom and ResetDefaults. Change all of them
// together, or a style could read back differently from how it was saved.
void TTopoArrowStyle::SaveAppearanceTo(TPropertyStream& S) {
  S.WriteDouble(QStringLiteral("LineWidth"), FLineWidth, 0.2);
  S.WriteInteger(QStringLiteral("LineColor"), int32_t(FLineColor), 0);
  S.WriteInteger(QStringLiteral("NotchKind"), FNotchKind, nkArrowNormalSolid);
}

// Writes the fields directly, so nothing is recorded for undo and Changed is not called from here.
void TTopoArrowStyle::LoadAppearanceFrom(TPropertyStream& S) {
  FLineWidth = ArrowFiniteOr(S.ReadDouble(QStringLiteral("LineWidth"), 0.2), 0.2);
  FLineColor = TColor(S.ReadInteger(QStringLiteral("LineColor"), 0));
  // A kind outside the list takes the default: no caption list is indexed
  // beyond its end.
  FNotchKind = NotchOf(S.ReadInteger(QStringLiteral("NotchKind"), nkArrowNormalSolid));
}

void TTopoArrowStyle::SaveTo(TPropertyStream& S, const QString& DirName) {
  // CreateDir and Close depend on the same condition and must stay paired. Without a name the keys
  // go into whichever directory is open.
  if (!DirName.isEmpty()) S.CreateDir(DirName);
  SaveAppearanceTo(S);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoArrowStyle::LoadFrom(TPropertyStream& S, const QString& DirName) {
  // If the directory cannot be opened, the style keeps its values, and Close is skipped because
  // nothing was opened.
  if (!DirName.isEmpty() && !S.OpenDir(DirName)) return;
  LoadAppearanceFrom(S);
  if (!DirName.isEmpty()) S.Close();
}

void TTopoArrowStyle::SaveGeometryTo(TPropertyStream& S) {
  S.WriteDouble(QStringLiteral("NotchSize"), FNotchSize, 1.0);
}

void TTopoArrowStyle::LoadGeometryFrom(TPropertyStream& S) {
  SetNotchSize(ArrowFiniteOr(S.ReadDouble(QStringLiteral("NotchSize"), 1.0), 1.0));
}

TTopoDimensionStyle::TTopoDimensionStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TTopoArrowStyle(AEvents, AScaleProvider) {
  // The base constructor has already called Construct, but during that call the object was still a
  // plain arrow style and overrides of this class could not be reached. Hence the second call.
  Construct();
}

void TTopoDimensionStyle::ResetDefaults() {
  TTopoArrowStyle::ResetDefaults();
  FJogLineShow = false;
  FJogLinePosition = 0.25;
  FJogLineFactor = 1.0;
  FLeadersShow = true;
}

void TTopoDimensionStyle::SetJogLineShow(bool Value) {
  if (Value == FJogLineShow) return;
  TUndoManager::RememberBoolean(
      GetUndoManager(), FJogLineShow, [this](bool Old) { SetJogLineShow(Old); },
      "Изменение отображения зигзага разрыва");
  FJogLineShow = Value;
  Changed(1);
}

void TTopoDimensionStyle::SetJogLinePosition(double Value) {
  // NaN needs its own test because clamp would let it through; it turns into the current value and
  // the next line returns. Clamping comes before the comparison, so 1.5 is stored as 1.0 and a
  // second 1.5 changes nothing.
  Value = std::isnan(Value) ? FJogLinePosition : std::clamp(Value, 0.0, 1.0);
  if (SameValueDefault(Value, FJogLinePosition)) return;
  TUndoManager::RememberDouble(
      GetUndoManager(), FJogLinePosition, [this](double Old) { SetJogLinePosition(Old); },
      "Изменение положения зигзага разрыва");
  FJogLinePosition = Value;
  Changed(1);
}

void TTopoDimensionStyle::SetJogLineFactor(double Value) {
  // The same steps with another range: 0 becomes 0.01, so the factor stays positive.
  Value = std::isnan(Value) ? FJogLineFactor : std::clamp(Value, 0.01, 100.0);
  if (SameValueDefault(Value, FJogLineFactor)) return;
  TUndoManager::RememberDouble(
      GetUndoManager(), FJogLineFactor, [this](double Old) { SetJogLineFactor(Old); },
      "Изменение масштаба зигзага разрыва");
  FJogLineFactor = Value;
  Changed(1);
}

void TTopoDimensionStyle::SetLeadersShow(bool Value) {
  if (Value == FLeadersShow) return;
  TUndoManager::RememberBoolean(
      GetUndoManager(), FLeadersShow, [this](bool Old) { SetLeadersShow(Old); }, "Изменение видимости линии выноски");
  FLeadersShow = Value;
  Changed(1);
}

void TTopoDimensionStyle::Assign(TTopoArrowStyle* Source) {
  if (!Source || Source == this) return;
  TTopoArrowStyle::Assign(Source);
  // A plain arrow as source fails this cast, and the jog and leader values here stay as they were.
  if (auto* D = dynamic_cast<TTopoDimensionStyle*>(Source)) {
    SetJogLineShow(D->JogLineShow());
    SetJogLinePosition(D->JogLinePosition());
    SetJogLineFactor(D->JogLineFactor());
    SetLeadersShow(D->LeadersShow());
  }
}

void TTopoDimensionStyle::SaveGeometryTo(TPropertyStream& S) {
  TTopoArrowStyle::SaveGeometryTo(S);
  S.WriteBoolean(QStringLiteral("JogLineShow"), FJogLineShow, false);
  S.WriteDouble(QStringLiteral("JogLinePosition"), FJogLinePosition, 0.25);
  S.WriteDouble(QStringLiteral("JogLineFactor"), FJogLineFactor, 1.0);
  S.WriteBoolean(QStringLiteral("LeadersShow"), FLeadersShow, true);
}

void TTopoDimensionStyle::LoadGeometryFrom(TPropertyStream& S) {
  TTopoArrowStyle::LoadGeometryFrom(S);
  SetJogLineShow(S.ReadBoolean(QStringLiteral("JogLineShow"), false));
  // The filter acts before the setter's own handling: an infinity would otherwise clamp to an end
  // of the range and NaN would keep the old position. Both give 0.25 instead.
  SetJogLinePosition(ArrowFiniteOr(S.ReadDouble(QStringLiteral("JogLinePosition"), 0.25), 0.25));
  SetJogLineFactor(ArrowFiniteOr(S.ReadDouble(QStringLiteral("JogLineFactor"), 1.0), 1.0));
  SetLeadersShow(S.ReadBoolean(QStringLiteral("LeadersShow"), true));
}

}  // namespace tavex
