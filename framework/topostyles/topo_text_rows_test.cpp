/*
 * Checks which inspector rows each style builds, with their captions, ids, images and nesting, and
 * that edited rows find their way back into the style. A test lets the style fill a TProperties
 * list, changes the value of a row and passes that row to SetProperty, as both steps are needed
 * for an edit. Since rows depend on the style's state, a fresh list is built wherever a switch
 * should add or remove some. The preview test also runs the sample text dialog, with scripted
 * answers in place of a user.
 */
#include "framework/topostyles/topo_text_rows.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_text_style.h"
#include "platform/ui/scripted_answers.h"

using namespace tavex;

namespace {

// What identifies a row in these tests. The defaulted comparison covers all three fields and is
// what lets whole vectors be compared in one EXPECT_EQ.
struct TRowSeen {
  QString Name;
  int32_t Id;
  int32_t Image;
  bool operator==(const TRowSeen&) const = default;
};

// Takes one level only, in list order; children are checked by passing the row's SubProperties().
std::vector<TRowSeen> TrRows(TProperties* P) {
  std::vector<TRowSeen> Out;
  for (int i = 0; i < P->Count(); ++i) Out.push_back({(*P)[i]->Name(), (*P)[i]->Id(), (*P)[i]->ImageIndex()});
  return Out;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TRowSeen. Without it a failed comparison would print raw bytes instead of captions and ids.
void PrintTo(const TRowSeen& R, std::ostream* Os) { *Os << R.Name.toStdString() << "/" << R.Id << "/" << R.Image; }

}  // namespace

TEST(TopoTextRows, FontRowsWithTheirChildrenAndExceptions) {
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  TTopoFontStyle S;
  TProperties P(nullptr);
  S.GetFontProperties(&P, false, false, false);
  // An assertion, as P[0] is used right below and must exist.
  ASSERT_EQ(P.Count(), 1);
  EXPECT_EQ(P[0]->Name(), QStringLiteral("Оформление текста"));
  EXPECT_EQ(P[0]->ImageIndex(), 3117);
  TProperties* Sub = P[0]->SubProperties();
  EXPECT_EQ(TrRows(Sub), (std::vector<TRowSeen>{{QStringLiteral("Имя шрифта"), Ids.FontName, 3118},
                                                 {QStringLiteral("Цвет символов"), Ids.Color, 3035},
                                                 {QStringLiteral("Стиль шрифта"), Ids.Style, 3119},
                                                 {QStringLiteral("Размер символов, мм"), Ids.Size, 3120}}));
  EXPECT_FALSE((*Sub)[0]->ExpandedDefault());
  EXPECT_EQ(TrRows((*Sub)[0]->SubProperties()),
            (std::vector<TRowSeen>{{QStringLiteral("Набор символов шрифта"), Ids.Charset, 3124},
                                   {QStringLiteral("Предварительный просмотр"), Ids.Preview, 135}}));

  // Several texts, locked, without label, size and charset left out.
  TProperties Q(nullptr);
  // Without the label the rows go straight into Q, so its own count and order are compared.
  S.GetFontProperties(&Q, true, true, true, TextProps({fpFontSize, fpFontCharSet}));
  EXPECT_EQ(TrRows(&Q), (std::vector<TRowSeen>{{QStringLiteral("Имя шрифта"), Ids.FontName, 3118},
                                               {QStringLiteral("Цвет символов"), Ids.Color, 3035},
                                               {QStringLiteral("Стиль шрифта"), Ids.Style, 3119}}));
  for (int i = 0; i < Q.Count(); ++i) EXPECT_TRUE(Q[i]->Disabled()) << i;
  // With the character set left out, only the preview remains below the font name.
  EXPECT_EQ(Q[0]->SubProperties()->Count(), 1);
  TProperties M(nullptr);
  // Leaving out the name takes the character set and the preview with it, though neither is
  // listed. Colour, style and size are the three that remain.
  S.GetFontProperties(&M, true, false, false, TextProps({fpFontName}));
  EXPECT_EQ(M[0]->Name(), QStringLiteral("Оформление текстов"));
  EXPECT_EQ(M[0]->SubProperties()->Count(), 3);

  // Edits come back.
  static_cast<TPropertyDouble*>((*Sub)[3])->SetValue(2.5);
  EXPECT_TRUE(S.SetProperty((*Sub)[3], false));
  EXPECT_EQ(S.FontSize(), 2.5);
  static_cast<TPropertyColor*>((*Sub)[1])->SetColor(0x0000FF);
  EXPECT_TRUE(S.SetProperty((*Sub)[1], false));
  EXPECT_EQ(S.FontColor(), TColor(0x0000FF));
  static_cast<TPropertyFontStyle*>((*Sub)[2])->SetBold(true);
  EXPECT_TRUE(S.SetProperty((*Sub)[2], false));
  EXPECT_TRUE(S.Bold());
  TProperties Other(nullptr);
  // An id that is none of the font rows' own has to be refused, so that the caller can offer the
  // row elsewhere.
  EXPECT_FALSE(S.SetProperty(Other.AddInteger(QStringLiteral("x"), 1, {Ids.Main - 1}), false));
}

TEST(TopoTextRows, ThePreviewVerbAsksForTheSampleText) {
  TTopoFontStyle S;
  TProperties P(nullptr);
  S.GetFontProperties(&P, false, false, true);
  // Built without the label, so P[0] is the font name; below it the character set has index 0 and
  // the preview index 1.
  TProperty* Preview = (*P[0]->SubProperties())[1];
  // Must hold before GetAction(0) is asked for the menu.
  ASSERT_EQ(Preview->ActionCount(), 1);
  auto* Menu = dynamic_cast<TPropertyMenu*>(Preview->GetAction(0));
  ASSERT_NE(Menu, nullptr);
  EXPECT_EQ(Menu->GetVerb(0)->Caption(), QStringLiteral("Изменить текст..."));
  EXPECT_EQ(Menu->GetVerb(0)->ImageIndex(), 610);
  // The sample is shared by the whole process, so it is put back at the end to keep this test from
  // affecting others.
  const QString Saved = TTopoFontStyle::SampleText();
  {
    ui::ScriptedAnswers Answers;
    QString Caption;
    // Answers are used in the order they are added: the first dialog is accepted, the second
    // cancelled. Both have to be in place before a verb runs, because the modal dialog would
    // otherwise wait for a user.
    Answers.AnswerDialog([&](QDialog& D) {
      Caption = D.windowTitle();
      D.findChild<QLineEdit*>()->setText(QStringLiteral("Съешь ещё"));
      return ui::mrOk;
    });
    Answers.AnswerDialog([](QDialog& D) {
      D.findChild<QLineEdit*>()->setText(QStringLiteral("не это"));
      return ui::mrCancel;
    });
    // Leads through ChangeSampleText to AskSampleText and returns once the scripted answer has
    // closed the dialog.
    Menu->ExecuteVerb(0);
    EXPECT_EQ(Caption, QStringLiteral("Изменение примера текста"));
    EXPECT_EQ(TTopoFontStyle::SampleText(), QStringLiteral("Съешь ещё"));
    // This time a different text is typed and then cancelled, so the sample must stay as the first
    // run left it.
    Menu->ExecuteVerb(0);
    EXPECT_EQ(TTopoFontStyle::SampleText(), QStringLiteral("Съешь ещё"));
  }
  TTopoFontStyle::SampleText() = Saved;
}

TEST(TopoTextRows, BackgroundAndGeometryRows) {
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  TTopoTextStyle S;
  TProperties P(nullptr);
  S.GetTextProperties(&P, true, false, false, true);
  // Four font rows and the background switch, which comes last at index 4.
  ASSERT_EQ(P.Count(), 5);
  TProperty* Back = P[4];
  EXPECT_EQ(Back->Name(), QStringLiteral("Фоновая закраска"));
  EXPECT_EQ(Back->ImageIndex(), 3125);
  EXPECT_TRUE(Back->DisableCollapse());
  // A new style is transparent, so the switch is off and no colour row hangs below it.
  EXPECT_FALSE(Back->AsBoolean());
  EXPECT_FALSE(Back->HasSubProperties());
  static_cast<TPropertyBoolean*>(Back)->SetValue(true);
  EXPECT_TRUE(S.SetProperty(Back, true));
  // The row says the background is on, and the style stores the opposite, transparent off.
  EXPECT_FALSE(S.Transparent());
  TProperties Q(nullptr);
  S.GetTextProperties(&Q, true, false, false, false);
  // With the label the switch is no longer at the top level but is the last row below the label. Q
  // was filled after the edit, so the switch now has its colour row.
  TProperty* Under = Q[0]->SubProperties()->Last();
  ASSERT_TRUE(Under->HasSubProperties());
  TProperty* BackColour = (*Under->SubProperties())[0];
  EXPECT_EQ(TrRows(Under->SubProperties()),
            (std::vector<TRowSeen>{{QStringLiteral("Цвет фона под текстом"), Ids.BackColor, 3126}}));
  static_cast<TPropertyColor*>(BackColour)->SetColor(0x00FF00);
  EXPECT_TRUE(S.SetProperty(BackColour, false));
  EXPECT_EQ(S.BackColor(), TColor(0x00FF00));

  S.SetRatioXY(1.25);
  S.SetOffset(TModelPoint{2, 3});
  TProperties G(nullptr);
  S.GetGeometryProperties(&G, true, true, false);
  EXPECT_EQ(TrRows(&G), (std::vector<TRowSeen>{{QStringLiteral("Размещение текста"), Ids.Placement, 3194},
                                               {QStringLiteral("Поворот текста, °"), Ids.Rotation, 3121},
                                               {QStringLiteral("Скос текста, °"), Ids.Skew, 3122},
                                               {QStringLiteral("Масштаб по вертикали, %"), Ids.Ratio, 3123},
                                               {QStringLiteral("Смещение по X и Y, м"), Ids.Offset, 3195}}));
  // The factor 1.25 times 100; the edit to 50 below comes back as 0.5.
  EXPECT_NEAR(G[3]->AsDouble(), 125, 1e-12);
  static_cast<TPropertyDouble*>(G[3])->SetValue(50);
  EXPECT_TRUE(S.SetProperty(G[3], false));
  EXPECT_EQ(S.RatioXY(), 0.5);
  auto* Offset = static_cast<TPropertyPoint*>(G[4]);
  Offset->SetAllowNone(true);
  Offset->SetPoint(TViewPoint{7, 0});
  Offset->SetNone2(true);  // Y left as it was
  // The style starts at (2, 3). The row supplies only X, so SetupPoint keeps the old Y and (7, 3)
  // is stored. In this list without a parent, view and model coordinates agree, so 7 stays 7.
  EXPECT_TRUE(S.SetProperty(Offset, false));
  EXPECT_EQ(S.Offset().X, 7);
  EXPECT_EQ(S.Offset().Y, 3);
  static_cast<TPropertyPointText*>(G[0])->SetPlacement(ptpCenter);
  EXPECT_TRUE(S.SetProperty(G[0], false));
  EXPECT_EQ(S.TextPlacement(), ptpCenter);
  TProperties Line(nullptr);
  S.GetGeometryProperties(&Line, false, false, true);
  // A text that is not at a point and shows no offsets keeps only the ratio row.
  ASSERT_EQ(Line.Count(), 1);
  EXPECT_TRUE(Line[0]->Disabled());
}

TEST(TopoTextRows, ArrowAndDimensionRows) {
  const TTopoArrowPropertyIds& Ids = TopoArrowPropertyIds();
  TTopoArrowStyle A;
  TProperties P(nullptr);
  A.GetProperties(&P, false);
  EXPECT_EQ(TrRows(&P), (std::vector<TRowSeen>{{QStringLiteral("Цвет линии"), Ids.Color, 3035},
                                               {QStringLiteral("Толщина линии, мм"), Ids.Width, 3100},
                                               {QStringLiteral("Тип окончания"), Ids.NotchKind, 3351}}));
  // A new arrow style already has a notch, otherwise there would be no size row to check.
  ASSERT_TRUE(P[2]->HasSubProperties());
  EXPECT_EQ(TrRows(P[2]->SubProperties()),
            (std::vector<TRowSeen>{{QStringLiteral("Размер окончания"), Ids.NotchSize, 3342}}));
  static_cast<TPropertyIntCombo*>(P[2])->SetValue(nkNone);
  EXPECT_TRUE(A.SetProperty(P[2], false));
  EXPECT_EQ(A.NotchKind(), nkNone);
  // The style now has no notch, but P still holds the rows built earlier. Only a new list can show
  // that the size row is gone.
  TProperties None(nullptr);
  A.GetProperties(&None, true);
  EXPECT_FALSE(None[2]->HasSubProperties());
  EXPECT_TRUE(None[0]->Disabled());
  static_cast<TPropertyDouble*>(P[1])->SetValue(0.7);
  // P predates the change of notch, yet its width row still works because rows are matched by id.
  EXPECT_TRUE(A.SetProperty(P[1], false));
  EXPECT_EQ(A.LineWidth(), 0.7);

  TTopoDimensionStyle D;
  // Switched on before the rows are built, as the position and scale rows exist only while the jog
  // is shown.
  D.SetJogLineShow(true);
  TProperties Q(nullptr);
  D.GetProperties(&Q, false);
  EXPECT_EQ(TrRows(&Q), (std::vector<TRowSeen>{{QStringLiteral("Показывать линии выноски"), Ids.Leaders, 3420},
                                               {QStringLiteral("Цвет линии"), Ids.Color, 3035},
                                               {QStringLiteral("Толщина линии, мм"), Ids.Width, 3100},
                                               {QStringLiteral("Тип засечек"), Ids.NotchKind, 3351},
                                               {QStringLiteral("Зигзаг разрыва"), Ids.Jog, 3473}}));
  EXPECT_EQ(TrRows(Q[4]->SubProperties()),
            (std::vector<TRowSeen>{{QStringLiteral("Положение, %"), Ids.JogPosition, 3475},
                                   {QStringLiteral("Масштаб, %"), Ids.JogFactor, 3474}}));
  TProperty* Position = (*Q[4]->SubProperties())[0];
  // The default position of 0.25, in percent.
  EXPECT_NEAR(Position->AsDouble(), 25, 1e-12);
  static_cast<TPropertyDouble*>(Position)->SetValue(150);
  EXPECT_TRUE(D.SetProperty(Position, false));
  // 150 lies beyond the row's upper bound of 100, and the stored position ends at 1, not 1.5.
  EXPECT_EQ(D.JogLinePosition(), 1);
  static_cast<TPropertyDouble*>(Q[2])->SetValue(0.35);
  EXPECT_TRUE(D.SetProperty(Q[2], false));
  EXPECT_EQ(D.LineWidth(), 0.35);  // stored as entered and shown as stored
  TProperties Again(nullptr);
  D.GetProperties(&Again, false);
  // Reading the width back from a new list would expose a conversion made on one side only.
  EXPECT_EQ(Again[2]->AsDouble(), 0.35);
  static_cast<TPropertyBoolean*>(Q[0])->SetValue(false);
  EXPECT_TRUE(D.SetProperty(Q[0], false));
  EXPECT_FALSE(D.LeadersShow());
  EXPECT_FALSE(A.SetProperty(Q[0], false));  // leaders are the dimension's only
}
