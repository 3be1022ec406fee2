// The preview row of the sign styles with its five preview sizes, and the
// rows of several symbol styles edited together.

#include "framework/topostyles/topo_style_list.h"

#include <QPainter>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/fonts/exfont_manager.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_symbol_style.h"

namespace tavex {

int32_t TopoPreviewPropertyId() {
  static const int32_t Id = NewPropertyId();
  return Id;
}

void TPropertyVerbPreviewProc::Assign(const TPropertyVerb* Source) {
  TPropertyVerbProc::Assign(Source);
  if (const auto* Preview = dynamic_cast<const TPropertyVerbPreviewProc*>(Source)) {
    FPreviewScale = Preview->FPreviewScale;
    FSetting = Preview->FSetting;
  }
}

void SetPreviewScale(TProperty* Prop, TPropertyVerbProc* Verb) {
  auto* Preview = dynamic_cast<TPropertyVerbPreviewProc*>(Verb);
  if (!Preview) return;
  if (Preview->Setting()) *Preview->Setting() = Preview->PreviewScale();
  if (!Prop) return;
  // Exactly the chosen size is checked in the row's menu.
  for (int32_t a = 0; a < Prop->ActionCount(); ++a) {
    auto* Menu = dynamic_cast<TPropertyMenu*>(Prop->GetAction(a));
    if (!Menu) continue;
    for (int32_t v = 0; v < Menu->VerbCount(); ++v) {
      TPropertyVerb* Other = Menu->GetVerb(v);
      if (dynamic_cast<TPropertyVerbPreviewProc*>(Other)) Other->SetChecked(Other == Verb);
    }
  }
  Prop->Invalidate();
}

void TTopoSignStyle::AddPreviewProperty(TProperties* Properties, bool Disabled, int& Setting) {
  if (!Properties) return;
  TPropertyCustom* Row = Properties->AddCustom(
      QStringLiteral("Предварительный просмотр"), 3, TRowNumberRange{2, 10},
      [this, Alive = std::weak_ptr<int>(FAlive)](TPropertyCustom* P, QPainter* Canvas, const QRect& Rect,
                                                 TCustomDrawState) {
        if (!Alive.expired()) PaintPreview(Canvas, Rect, !(P && P->Disabled()));
      },
      {TopoPreviewPropertyId()});
  Row->SetImageIndex(135);
  Row->SetDisabled(Disabled);
  TPropertyMenu* Menu = Row->AddMenu();
  for (TPreviewScale Scale = 0; Scale < int(PreviewScaleFactors.size()); ++Scale) {
    TPropertyVerbProc* Verb =
        Menu->AddVerbProc(PreviewScaleCaption(Scale), PreviewScaleImageBase + Scale, &SetPreviewScale, true,
                          [] { return std::make_unique<TPropertyVerbPreviewProc>(); });
    auto* Preview = static_cast<TPropertyVerbPreviewProc*>(Verb);
    Preview->SetPreviewScale(Scale);
    Preview->SetSetting(&Setting);
    Preview->SetChecked(Scale == Setting);
  }
}

// ---------------------------------------------------------------------------
// Several symbol styles

namespace {

bool SymbolDrawn(TTopoSymbolStyle* S) {
  auto* Aux = dynamic_cast<TTopoSymbolStyleAux*>(S);
  return !Aux || Aux->Kind() == tskSign;
}

constexpr double UndefinedRotation = 1.7E308;

}  // namespace

void TTopoSymbolStyle::GetSymbolsPropertyList(const QList<TTopoSymbolStyle*>& Symbols, TProperties* Properties) {
  if (!Properties || Symbols.isEmpty()) return;
  for (TTopoSymbolStyle* S : Symbols)
    if (!S) return;
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  const bool Several = Symbols.size() > 1;
  auto Caption = [Several](const char* One, const char* Many) { return QString::fromUtf8(Several ? Many : One); };

  TTopoSymbolStyle* First = Symbols.first();
  bool SomeDrawn = false, SomeNotDrawn = false;
  bool Used[4] = {false, false, false, false};
  int64_t Colours[4];
  for (int c = 0; c < 4; ++c) Colours[c] = First->IsColorUsed(c) ? int64_t(First->Colors(c)) : -1;
  double Rotation = First->Rotation();
  int32_t Group = First->SignGroup(), Item = First->SignItem();
  float Scale = First->Scale();
  for (TTopoSymbolStyle* S : Symbols) {
    (SymbolDrawn(S) ? SomeDrawn : SomeNotDrawn) = true;
    for (int c = 0; c < 4; ++c) {
      const bool Uses = S->IsColorUsed(c);
      Used[c] = Used[c] || Uses;
      if (!Uses || int64_t(S->Colors(c)) != Colours[c]) Colours[c] = -1;
    }
    if (S->Rotation() != Rotation) Rotation = UndefinedRotation;
    if (S->SignGroup() != Group) Group = -1;
    if (S->SignItem() != Item) Item = -1;
    if (S->Scale() != Scale) Scale = 0;
  }

  TPropertyLabel* Main = Properties->AddMain(Caption("Оформление узла", "Оформление узлов"), {Ids.Main});
  Main->SetImageIndex(Several ? 3089 : 3088);
  TProperties* Rows = Main->SubProperties();
  TPropertyBoolean* Switch =
      Rows->AddBoolean(Caption("Рисовать условный знак", "Рисовать условные знаки"),
                       SomeDrawn && SomeNotDrawn ? cbGrayed : SomeDrawn ? cbChecked : cbUnchecked, {Ids.Switch});
  Switch->SetImageIndex(3091);
  Switch->SetExpandedDefault(true);
  if (SomeNotDrawn) return;
  Rows = Switch->SubProperties();

  TTopographicSignSet* Set = First->SignSet();
  const HExFont Font = Set ? Set->ExFont() : ExFontNone;
  QStringList Groups, Signs;
  const int GroupCount = Set ? Set->GroupCount() : 0;
  for (int g = 0; g < GroupCount; ++g) Groups.append(ExFontManager::GetExSymbolDescription(Font, g));
  const int SignCount = Set && Group >= 0 ? Set->SignCount(Group) : 0;
  for (int i = 0; i < SignCount; ++i) Signs.append(ExFontManager::GetExSymbolStateName(Font, Group, i));
  Rows->AddIntCombo(QStringLiteral("Группа знаков"), Group, Groups, {Ids.Group})->SetImageIndex(3090);
  Rows->AddIntCombo(Caption("Тип знака", "Тип знаков"), Item, Signs, {Ids.Sign})->SetImageIndex(3092);
  const QString ColourCaption = Caption("Цвет условного знака", "Цвет условных знаков");
  int k = 0;
  for (int c = 0; c < 4; ++c) {
    if (!Used[c]) continue;
    ++k;
    TPropertyColor* Row = Rows->AddColor(k == 1 ? ColourCaption : ColourCaption + QStringLiteral(" №") + QString::number(k),
                                         TColor(Colours[c]), {Ids.Color, c});
    Row->SetImageIndex(k == 1 ? 3035 : 3035 + k);
  }
  TPropertyAngle* Angle = Rows->AddAngle(QStringLiteral("Поворот знака, °"),
                                         Rotation == UndefinedRotation ? 0 : Rotation, {Ids.Rotation});
  Angle->SetImageIndex(3093);
  Angle->SetAllowNone(true);
  Angle->SetNone(Rotation == UndefinedRotation);
  TPropertyDouble* ScaleRow = Rows->AddDouble(Caption("Масштаб знака, %", "Масштаб знаков, %"), Scale,
                                              TDoubleRange{1, 10000, 1}, {Ids.Scale});
  ScaleRow->SetImageIndex(3094);
  ScaleRow->SetAllowNone(true);
  ScaleRow->SetNone(Scale == 0);
}

bool TTopoSymbolStyle::SetSymbolsProperty(const QList<TTopoSymbolStyle*>& Symbols, TProperty* Prop) {
  bool Taken = false;
  for (TTopoSymbolStyle* S : Symbols)
    if (S && S->SetProperty(Prop, false)) Taken = true;
  return Taken;
}

}  // namespace tavex
