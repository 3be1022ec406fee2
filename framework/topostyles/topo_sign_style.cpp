/*
 * Keeps the sign, four colours and adjustable texts of a style, and serves them to undo, property
 * streams and the inspector. What a sign offers (names, texts, used colours) is asked of the
 * ex-font behind SignSet(), which may be null when no set is registered for the type. Setters
 * share one order: leave if nothing changes, open an update bracket, remember the old value,
 * store, then report the change. Texts are addressed by their index within the sign but stored by
 * text number, with TextNumber translating between the two.
 */
#include "framework/topostyles/topo_sign_style.h"

#include <algorithm>

#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/streams/property_stream.h"
#include "framework/undo/undo_manager.h"

namespace tavex {

namespace {

const QString ColorCaption = QStringLiteral("Изменение цвета условного знака");

// Plain pointers that are replaced without being deleted: whoever registers a set keeps it alive
// while it stands here.
TTopographicSignSet* GSignSets[3] = {nullptr, nullptr, nullptr};

// Gives -1 for other font types; both callers test for it before indexing the table.
int SignSetSlot(int32_t ExFontType) {
  return ExFontType == ExFontTypeSymbols ? 0 : ExFontType == ExFontTypeLines ? 1 : ExFontType == ExFontTypeFills ? 2 : -1;
}

}  // namespace

TTopographicSignSet* TopographicSignSet(int32_t ExFontType) {
  const int Slot = SignSetSlot(ExFontType);
  return Slot < 0 ? nullptr : GSignSets[Slot];
}

void SetTopographicSignSet(int32_t ExFontType, TTopographicSignSet* Set) {
  const int Slot = SignSetSlot(ExFontType);
  if (Slot >= 0) GSignSets[Slot] = Set;
}

int TExFontSignSet::GroupCount() const {
  TExFont* F = ExFontManager::GetExFontPointer(FExFont);
  if (!F) return 0;
  // The items have to be loaded before they can be counted.
  F->LoadItemsFromFile();
  return F->ItemCount();
}

int TExFontSignSet::SignCount(int Group) const { return ExFontManager::GetExSymbolStateCount(FExFont, Group); }

QString TExFontSignSet::GetSignName(TTopoSignCode Code) const {
  if (Code == TopoSignNone) return {};
  const QString Item = ExFontManager::GetExSymbolDescription(FExFont, SignCodeGroup(Code));
  const QString State = ExFontManager::GetExSymbolStateName(FExFont, SignCodeGroup(Code), SignCodeItem(Code));
  // For example "Item (State)", or the item alone when the state has no name.
  return State.isEmpty() ? Item : Item + QStringLiteral(" (") + State + QStringLiteral(")");
}

TTopoSignStyle::TTopoSignStyle(IObjectEvents* AEvents, IScaleProvider* AScaleProvider)
    : TCustomTopoStyle(AEvents, AScaleProvider) {}

void TTopoSignStyle::ResetDefaults() {
  FSign = TopoSignDefault;
  FTexts.clear();
  FColors = {0, 0, 0, 0};
}

void TTopoSignStyle::SetSign(TTopoSignCode Value) {
  if (Value == FSign) return;
  TUpdateBracket Update(this, SignUndoCaption());
  // Has to run before the assignment, as it takes the old value from FSign. Undo comes back
  // through SetSign and so gets the same bracket and change report; the lambda holds this, so the
  // style must still exist when it runs.
  TUndoManager::RememberInteger(
      GetUndoManager(), FSign, [this](int32_t Old) { SetSign(Old); }, SignUndoCaption());
  FSign = Value;
  Changed(1);
}

void TTopoSignStyle::SetSignGroup(int32_t Value) {
  TTopographicSignSet* Set = SignSet();
  int32_t Group = 0, Item = 0;
  if (Set && Set->GroupCount() > 0) {
    // Raised to the lower bound first, then cut to the upper: a group
    // without signs gives item -1, so no sign.
    Group = std::min(std::max(Value, 0), Set->GroupCount() - 1);
    // The item number is carried into the new group as far as it fits: item 5 becomes 3 in a group
    // of 4 signs.
    Item = std::min(std::max(SignItem(), 0), Set->SignCount(Group) - 1);
  }
  SetSign(MakeTopoSignCode(Group, Item));
}

void TTopoSignStyle::SetSignItem(int32_t Value) {
  TTopographicSignSet* Set = SignSet();
  const int32_t Count = Set ? Set->SignCount(SignGroup()) : 0;
  // With no set or an empty group Count is 0, and the upper bound makes the item -1 whatever Value
  // is.
  const int32_t Item = std::min(std::max(Value, 0), Count - 1);
  SetSign(MakeTopoSignCode(SignGroup(), Item));
}

QString TTopoSignStyle::SignName() {
  TTopographicSignSet* Set = SignSet();
  return Set ? Set->GetSignName(FSign) : QString();
}

// A failing font lookup counts as no texts, so saving and the inspector rows go on without them.
int TTopoSignStyle::TextCount() {
  try {
    TTopographicSignSet* Set = SignSet();
    return Set ? ExFontManager::GetExSymbolTextCountEx(Set->ExFont(), SignGroup(), SignItem(), 0) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int TTopoSignStyle::TextNumber(int Index) {
  TTopographicSignSet* Set = SignSet();
  return Set ? ExFontManager::GetExSymbolTextNumberEx(Set->ExFont(), SignGroup(), Index, SignItem(), 0) : -1;
}

// Numbers beyond the stored list read as empty: FTexts grows only when a text is set.
QString TTopoSignStyle::Texts(int Index) {
  const int Number = TextNumber(Index);
  return Number >= 0 && Number < FTexts.size() ? FTexts[Number] : QString();
}

void TTopoSignStyle::SetTexts(int Index, const QString& Value) {
  // Unlike reading, writing to an index the sign does not have is an error.
  if (Index < 0 || Index >= TextCount()) throw EListError(QStringLiteral("Недопустимый номер текстовой надписи"));
  if (Value == Texts(Index)) return;
  const QString Caption = QStringLiteral("Изменение настраиваемой строки условного знака");
  TUpdateBracket Update(this, Caption);
  TUndoManager::RememberStringIndexed(
      GetUndoManager(), Index, Texts(Index), [this](int32_t I, const QString& Old) { SetTexts(I, Old); }, Caption);
  const int Number = TextNumber(Index);
  // The list is padded with empty strings up to the number: storing number 3 in an empty list
  // makes it 4 long.
  if (Number >= 0) {
    while (FTexts.size() <= Number) FTexts.append(QString());
    FTexts[Number] = Value;
  }
  Changed(1);
}

QString TTopoSignStyle::GetJoinedTexts() {
  if (FTexts.isEmpty() || TextCount() < 1) return {};
  // Unset numbers stay in as empty strings, so the position between separators is the text number:
  // "A" at 0 and "B" at 2 give three fields, the middle one empty.
  return FTexts.join(QChar(0x0001));
}

void TTopoSignStyle::SetColors(int Index, TColor Value) {
  // Clamped first, so that the comparison, the undo record and the store all use the same slot.
  Index = ClampColor(Index);
  if (FColors[Index] == Value) return;
  TUpdateBracket Update(this, ColorCaption);
  TUndoManager::RememberColorIndexed(
      GetUndoManager(), Index, FColors[Index], [this](int32_t I, TColor Old) { SetColors(I, Old); }, ColorCaption);
  FColors[Index] = Value;
  Changed(1);
}

void TTopoSignStyle::SetColor(TColor Value) {
  // Spans the four calls, whose own brackets nest inside it. Slots that already have the colour
  // add no undo record.
  TUpdateBracket Update(this, ColorCaption);
  for (int i = 0; i < 4; ++i) SetColors(i, Value);
}

int TTopoSignStyle::ColorCount() {
  try {
    TTopographicSignSet* Set = SignSet();
    return Set ? ExFontManager::GetExSymbolAdjustColorCountEx(Set->ExFont(), SignGroup(), SignItem(), 0) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

bool TTopoSignStyle::IsColorUsed(int ColorIndex) {
  TTopographicSignSet* Set = SignSet();
  if (!Set) return false;
  // One bit per colour slot: a set of binary 0101 means slots 0 and 2 are used.
  const uint8_t Used = ExFontManager::GetExSymbolAdjustColorSet(Set->ExFont(), SignGroup(), SignItem(), -1);
  return (Used >> ClampColor(ColorIndex)) & 1;
}

void TTopoSignStyle::SaveSignKeys(TPropertyStream& S) {
  S.WriteInteger(QStringLiteral("Sign"), FSign, TopoSignDefault);
  // Colours 1 to 3 have colour 0 as their default here and in LoadSignKeys; the two must stay
  // alike or a single-coloured sign would change on loading.
  S.WriteInteger(QStringLiteral("Color"), int32_t(FColors[0]), 0);
  for (int i = 1; i < 4; ++i)
    S.WriteInteger(QStringLiteral("Color%1").arg(i), int32_t(FColors[i]), int32_t(FColors[0]));
  const int Count = TextCount();
  S.WriteInteger(QStringLiteral("TextCount"), Count, 0);
  for (int i = 0; i < Count; ++i) S.WriteString(QStringLiteral("Text%1").arg(i), Texts(i), QString());
}

void TTopoSignStyle::LoadSignKeys(TPropertyStream& S) {
  // The sign comes first because TextCount and TextNumber below depend on it, and Color comes
  // before the colours that default to it.
  FSign = S.ReadInteger(QStringLiteral("Sign"), TopoSignDefault);
  FColors[0] = TColor(S.ReadInteger(QStringLiteral("Color"), 0));
  for (int i = 1; i < 4; ++i) FColors[i] = TColor(S.ReadInteger(QStringLiteral("Color%1").arg(i), int32_t(FColors[0])));
  FTexts.clear();
  const int Stored = S.ReadInteger(QStringLiteral("TextCount"), 0);
  if (Stored <= 0) return;
  // Of 5 stored texts a sign with 2 takes the first 2; a higher index would make SetTexts throw.
  const int Count = std::min(Stored, TextCount());
  for (int i = 0; i < Count; ++i) {
    try {
      SetTexts(i, S.ReadString(QStringLiteral("Text%1").arg(i), QString()));
    } catch (const std::exception&) {
      // A text that does not read is left out; the others still load.
    }
  }
}

void TTopoSignStyle::AddSignColorProperties(TProperties* Properties, int32_t PropertyId, int32_t BaseImage,
                                            bool Disabled, const QString& Caption) {
  // Collected beforehand because caption and image depend on how many there are. With slots 0 and
  // 2 used, the rows are numbered 1 and 2 while their ids keep 0 and 2, so an edit finds its slot.
  QList<int> Used;
  for (int c = 0; c < 4; ++c)
    if (IsColorUsed(c)) Used.append(c);
  for (int k = 1; k <= Used.size(); ++k) {
    const int c = Used[k - 1];
    const bool One = Used.size() == 1;
    TPropertyColor* Row = Properties->AddColor(One ? Caption : Caption + QStringLiteral(" №") + QString::number(k),
                                               Colors(c), {PropertyId, c});
    Row->SetImageIndex(One ? BaseImage : BaseImage + k);
    Row->SetDisabled(Disabled);
  }
}

void TTopoSignStyle::AddSignTextProperties(TProperties* Properties, int32_t PropertyId, bool Disabled,
                                           const QString& NumberedCaption, const QString& SingleCaption) {
  const int N = TextCount();
  if (N <= 0) return;
  std::vector<std::pair<int, int>> Order;  // (text number, index)
  for (int i = 0; i < N; ++i) Order.emplace_back(TextNumber(i), i);
  // Rows follow the text number, not the index: numbers 2, 0, 1 show indices 1, 2, 0. The id below
  // carries the index, which is what SetTexts expects.
  std::stable_sort(Order.begin(), Order.end());
  for (int k = 1; k <= N; ++k) {
    const int i = Order[size_t(k - 1)].second;
    TPropertyText* Row =
        Properties->AddText(N == 1 ? SingleCaption : NumberedCaption.arg(k), Texts(i), {PropertyId, i});
    Row->SetImageIndex(N == 1 ? 3030 : 3030 + k);
    Row->SetDisabled(Disabled);
  }
}

}  // namespace tavex
