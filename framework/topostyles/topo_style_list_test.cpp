#include "framework/topostyles/topo_style_list.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/topostyles/topo_defaults.h"
#include "framework/topostyles/topo_fill_style.h"
#include "framework/topostyles/topo_line_style.h"
#include "framework/topostyles/topo_symbol_style.h"

using namespace tavex;

TEST(TopoStyleList, SeveralSymbolsOneDrawnShowAGrayedSwitchThatSetsBoth) {
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  TTopoSymbolStyleAux Drawn, Off;
  Drawn.SetKind(tskSign);
  const QList<TTopoSymbolStyle*> Both{&Drawn, &Off};
  TProperties P(nullptr);
  TTopoSymbolStyle::GetSymbolsPropertyList(Both, &P);
  ASSERT_EQ(P.Count(), 1);
  EXPECT_EQ(P[0]->Name(), QStringLiteral("Оформление узлов"));
  TProperties* Sub = P[0]->SubProperties();
  ASSERT_EQ(Sub->Count(), 1);
  auto* Switch = static_cast<TPropertyBoolean*>((*Sub)[0]);
  EXPECT_EQ(Switch->Name(), QStringLiteral("Рисовать условные знаки"));
  EXPECT_EQ(Switch->Id(), Ids.Switch);
  EXPECT_EQ(Switch->CheckState(), cbGrayed);
  EXPECT_FALSE(Switch->HasSubProperties());
  Switch->SetValue(true);
  EXPECT_TRUE(TTopoSymbolStyle::SetSymbolsProperty(Both, Switch));
  EXPECT_EQ(Off.Kind(), tskSign);
  EXPECT_EQ(Drawn.Kind(), tskSign);
  EXPECT_FALSE(TTopoSymbolStyle::SetSymbolsProperty({}, Switch));
  TProperties Other(nullptr);
  EXPECT_FALSE(TTopoSymbolStyle::SetSymbolsProperty(Both, Other.AddInteger(QStringLiteral("x"), 1, {Ids.Main - 1})));
  // Nothing for no styles.
  TProperties Empty(nullptr);
  TTopoSymbolStyle::GetSymbolsPropertyList({}, &Empty);
  EXPECT_EQ(Empty.Count(), 0);
}

TEST(TopoStyleList, CommonValuesAndMixedOnesShownEmpty) {
  const TTopoSymbolPropertyIds& Ids = TopoSymbolPropertyIds();
  TTopoSymbolStyle A, B;
  A.SetStyle(MakeTopoSignCode(0, 0), 0, 0.5, 200);
  B.SetStyle(MakeTopoSignCode(0, 0), 0, 1.0, 200);
  TProperties P(nullptr);
  TTopoSymbolStyle::GetSymbolsPropertyList({&A, &B}, &P);
  TProperty* Switch = (*P[0]->SubProperties())[0];
  EXPECT_TRUE(Switch->AsBoolean());
  TProperties* Rows = Switch->SubProperties();
  QStringList Names;
  for (int i = 0; i < Rows->Count(); ++i) Names.append((*Rows)[i]->Name());
  EXPECT_EQ(Names, (QStringList{QStringLiteral("Группа знаков"), QStringLiteral("Тип знаков"),
                                QStringLiteral("Поворот знака, °"), QStringLiteral("Масштаб знаков, %")}));
  auto* Rotation = static_cast<TPropertyAngle*>((*Rows)[2]);
  EXPECT_TRUE(Rotation->None());
  auto* Scale = static_cast<TPropertyDouble*>((*Rows)[3]);
  EXPECT_FALSE(Scale->None());
  EXPECT_EQ(Scale->Value(), 200);
  EXPECT_EQ((*Rows)[0]->AsInteger(), 0);
  // One edit reaches every style.
  Scale->SetValue(300);
  EXPECT_TRUE(TTopoSymbolStyle::SetSymbolsProperty({&A, &B}, Scale));
  EXPECT_EQ(A.Scale(), 300);
  EXPECT_EQ(B.Scale(), 300);
  Rotation->SetRadians(0.25);
  EXPECT_TRUE(TTopoSymbolStyle::SetSymbolsProperty({&A, &B}, Rotation));
  EXPECT_EQ(B.Rotation(), 0.25);
  // A single style uses the captions for one.
  TProperties One(nullptr);
  TTopoSymbolStyle::GetSymbolsPropertyList({&A}, &One);
  EXPECT_EQ(One[0]->Name(), QStringLiteral("Оформление узла"));
  EXPECT_EQ((*One[0]->SubProperties())[0]->Id(), Ids.Switch);
}

TEST(TopoStyleList, PreviewVerbsSetTheSizeOfTheirKind) {
  TTopoLineStyle Line;
  TProperties P(nullptr);
  Line.GetProperties(&P, false, false, true, false, false, false);
  TProperty* Preview = P.Find(TopoPreviewPropertyId(), 0, 0, 0, nullptr, false, true);
  ASSERT_NE(Preview, nullptr);
  EXPECT_EQ(Preview->Name(), QStringLiteral("Предварительный просмотр"));
  EXPECT_EQ(Preview->Id(), TopoPreviewPropertyId());
  EXPECT_EQ(Preview->RowNumber(), 3);
  EXPECT_FALSE(Line.SetProperty(Preview, false));
  auto* Menu = dynamic_cast<TPropertyMenu*>(Preview->GetAction(0));
  ASSERT_NE(Menu, nullptr);
  ASSERT_EQ(Menu->VerbCount(), 5);
  const char* Captions[] = {"Очень крупно", "Крупно", "Нормально", "Мелко", "Очень мелко"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Menu->GetVerb(i)->Caption(), QString::fromUtf8(Captions[i]));
    EXPECT_EQ(Menu->GetVerb(i)->ImageIndex(), 1284 + i);
    EXPECT_EQ(Menu->GetVerb(i)->Checked(), i == LinePreviewScale);
  }
  const int SymbolsBefore = SymbolPreviewScale;
  Menu->ExecuteVerb(4);
  EXPECT_EQ(LinePreviewScale, 4);
  EXPECT_EQ(SymbolPreviewScale, SymbolsBefore);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Menu->GetVerb(i)->Checked(), i == 4) << i;
  // A copy of a verb keeps its size and setting.
  std::unique_ptr<TPropertyVerb> Copy = Menu->GetVerb(1)->Clone();
  auto* CopyVerb = dynamic_cast<TPropertyVerbPreviewProc*>(Copy.get());
  ASSERT_NE(CopyVerb, nullptr);
  EXPECT_EQ(CopyVerb->PreviewScale(), 1);
  CopyVerb->Run(nullptr);
  EXPECT_EQ(LinePreviewScale, 1);
  LinePreviewScale = 2;

  // The row paints the style's sample, and nothing once the style is gone.
  auto Solid = std::make_unique<TTopoLineStyle>();
  Solid->SetSolidStyle(0x0000FF, 1.0);
  TProperties Q(nullptr);
  Solid->GetProperties(&Q, false, false, true, false, false, false);
  auto* Row = dynamic_cast<TPropertyCustom*>(Q.Find(TopoPreviewPropertyId(), 0, 0, 0, nullptr, false, true));
  ASSERT_NE(Row, nullptr);
  ASSERT_TRUE(Row->OnPaint);
  QImage I(40, 40, QImage::Format_RGB32);
  I.fill(Qt::white);
  {
    QPainter Painter(&I);
    Row->OnPaint(Row, &Painter, QRect(0, 0, 40, 40), TCustomDrawState{});
  }
  EXPECT_EQ(I.pixel(20, 20) | 0xFF000000, qRgb(255, 0, 0));
  Solid.reset();
  I.fill(Qt::white);
  {
    QPainter Painter(&I);
    Row->OnPaint(Row, &Painter, QRect(0, 0, 40, 40), TCustomDrawState{});
  }
  EXPECT_EQ(I.pixel(20, 20) | 0xFF000000, qRgb(255, 255, 255));

  // A transparent fill without signs has no preview.
  TTopoFillStyle Fill;
  Fill.SetNoneStyle();
  TProperties F(nullptr);
  Fill.GetProperties(&F, false, false, true);
  EXPECT_EQ(F.Find(TopoPreviewPropertyId(), 0, 0, 0, nullptr, false, true), nullptr);
}
