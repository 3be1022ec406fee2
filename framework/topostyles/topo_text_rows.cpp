// Inspector rows of the font, text, arrow and dimension styles and the
// edits that come back from them.

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "controls/properties/combo_kinds.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/point_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/text_kinds.h"
#include "framework/topostyles/topo_arrow_style.h"
#include "framework/topostyles/topo_text_rows.h"
#include "framework/topostyles/topo_text_style.h"
#include "platform/ui/dialogs.h"

namespace tavex {

// The ids are drawn once, on the first call, and stay the same for the whole run, which lets
// SetProperty recognise a row built earlier. Braced initialisers run from left to right, so they
// follow the order of the fields. A new field needs its own NewPropertyId() here: leaving it out
// still compiles but makes that id 0.
const TTopoTextPropertyIds& TopoTextPropertyIds() {
  static const TTopoTextPropertyIds Ids{NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                        NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                        NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                        NewPropertyId(), NewPropertyId(), NewPropertyId()};
  return Ids;
}

// TTopoDimensionStyle builds its colour, width and notch rows with these same ids. That is why it
// can pass their edits on to TTopoArrowStyle::SetProperty without translating them. Here too, the
// number of initialisers has to match the number of fields.
const TTopoArrowPropertyIds& TopoArrowPropertyIds() {
  static const TTopoArrowPropertyIds Ids{NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                         NewPropertyId(), NewPropertyId(), NewPropertyId(), NewPropertyId()};
  return Ids;
}

// One string for the whole process, belonging to no style. It is returned by reference because
// AskSampleText assigns through it, and the preview rows read it each time they paint.
QString& TTopoFontStyle::SampleText() {
  static QString Sample = QStringLiteral("Пример текста");
  return Sample;
}

// Runs a modal dialog prefilled with the current sample and stores the line only after Ok. An
// empty line is accepted as it is.
bool AskSampleText() {
  QDialog Dialog;
  Dialog.setWindowTitle(QStringLiteral("Изменение примера текста"));
  // The layout, label, edit and buttons are children of Dialog, so they go with it on either
  // return and need no delete.
  auto* Layout = new QVBoxLayout(&Dialog);
  Layout->addWidget(new QLabel(QStringLiteral("Строка примера:"), &Dialog));
  auto* Edit = new QLineEdit(TTopoFontStyle::SampleText(), &Dialog);
  Edit->setObjectName(QStringLiteral("SampleEdit"));
  Layout->addWidget(Edit);
  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &Dialog);
  QObject::connect(Buttons, &QDialogButtonBox::accepted, &Dialog, &QDialog::accept);
  QObject::connect(Buttons, &QDialogButtonBox::rejected, &Dialog, &QDialog::reject);
  Layout->addWidget(Buttons);
  // Has to come before the assignment: any result other than Ok leaves the old sample in place,
  // whatever was typed.
  if (ui::ShowModal(Dialog) != ui::mrOk) return false;
  TTopoFontStyle::SampleText() = Edit->text();
  return true;
}

namespace {

void ChangeSampleText(TProperty* Prop, TPropertyVerbProc* /*Verb*/) {
  // The dialog runs first, so the sample can change even when Prop is null; only the repaint is
  // skipped then. Invalidate is needed because the row's own value has not changed, just the
  // string that its paint callback reads.
  if (AskSampleText() && Prop) Prop->Invalidate();
}

// The rows below the main label (or the list itself without one).
TProperties* FontRows(TTopoFontStyle* Style, TProperties* Properties, bool MultiText, bool Locked,
                      bool WithoutMainLabel, TTextProperties ExceptProps) {
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  // ExceptProps is a bit set indexed by the enumerator. A value of 5, binary 101, leaves out the
  // properties numbered 0 and 2 and keeps number 1.
  auto Excepted = [ExceptProps](TTextProperty P) { return (ExceptProps >> P) & 1; };
  TProperties* Rows = Properties;
  if (!WithoutMainLabel) {
    // MultiText affects nothing but this caption, so it has no effect when the label is left out.
    TPropertyLabel* Main = Rows->AddMain(
        MultiText ? QStringLiteral("Оформление текстов") : QStringLiteral("Оформление текста"), {Ids.Main});
    Main->SetImageIndex(3117);
    Main->SetDisabled(Locked);
    // From here on the rows go below the label; without one, Rows is still the caller's list.
    Rows = Main->SubProperties();
  }
  // The character set and the preview hang below the name row, so excluding fpFontName drops them
  // as well, whatever their own bits say.
  if (!Excepted(fpFontName)) {
    TProperty* Name = Rows->AddFontName(QStringLiteral("Имя шрифта"), Style->FontName(), {Ids.FontName});
    Name->SetImageIndex(3118);
    Name->SetDisabled(Locked);
    Name->SetExpandedDefault(false);
    if (!Excepted(fpFontCharSet)) {
      TProperty* Charset = Name->SubProperties()->AddFontCharset(
          QStringLiteral("Набор символов шрифта"), Style->FontName(), Style->FontCharset(), {Ids.Charset});
      Charset->SetImageIndex(3124);
      Charset->SetDisabled(Locked);
    }
    if (!Excepted(fpFontPreview)) {
      // Copied for the callback, which runs at paint time and must not depend on the style still
      // existing. The preview therefore keeps this face until the rows are built again, while the
      // sample text is read afresh at each paint.
      const QString FaceName = Style->FontName();
      TPropertyCustom* Preview = Name->SubProperties()->AddCustom(
          QStringLiteral("Предварительный просмотр"), 2, TRowNumberRange{1, 10},
          [FaceName](TPropertyCustom* Row, QPainter* Canvas, const QRect& Rect, TCustomDrawState) {
            // The callback may be called without a canvas and then has nothing to do.
            if (!Canvas) return;
            // Font, pen and clip are changed on a painter that belongs to the caller; the restore
            // below gives them back.
            Canvas->save();
            QFont F(FaceName);
            // QFont rejects pixel sizes of zero or less, hence the floor. A row 20 pixels high
            // gives 18; one of 2 pixels would give 0 and gets 1.
            F.setPixelSize(std::max(1, Rect.height() - 2));
            Canvas->setFont(F);
            // Grey marks a locked row. Row is checked first, and without one the text is black.
            Canvas->setPen(Row && Row->Disabled() ? QColor(192, 192, 192) : QColor(0, 0, 0));
            // A long sample or a tall face would otherwise paint over neighbouring rows.
            Canvas->setClipRect(Rect);
            Canvas->drawText(Rect, Qt::AlignLeft | Qt::AlignTop, TTopoFontStyle::SampleText());
            Canvas->restore();
          },
          {Ids.Preview});
      Preview->SetImageIndex(135);
      Preview->SetDisabled(Locked);
      TPropertyMenu* Menu = Preview->AddMenu(!Locked);
      Menu->AddVerbProc(QStringLiteral("Изменить текст..."), 610, &ChangeSampleText, !Locked);
    }
  }
  if (!Excepted(fpFontColor)) {
    TProperty* Colour = Rows->AddColor(QStringLiteral("Цвет символов"), Style->FontColor(), {Ids.Color});
    Colour->SetImageIndex(3035);
    Colour->SetDisabled(Locked);
  }
  if (!Excepted(fpFontStyle)) {
    TProperty* FontStyle = Rows->AddExtendedFontStyle(QStringLiteral("Стиль шрифта"), Style->FontStyle(), {Ids.Style});
    FontStyle->SetImageIndex(3119);
    FontStyle->SetDisabled(Locked);
  }
  if (!Excepted(fpFontSize)) {
    TProperty* Size = Rows->AddDouble(QStringLiteral("Размер символов, %1").arg(Rows->PaperUnit()), Style->FontSize(),
                                      TDoubleRange{0.1, 10000, 0.1}, {Ids.Size});
    Size->SetImageIndex(3120);
    Size->SetDisabled(Locked);
  }
  // Tells GetTextProperties where the rows went, so that its background rows land on the same
  // level with or without a label.
  return Rows;
}

}  // namespace

// Public entry to FontRows for a plain font style; a null list is ignored, as FontRows itself does
// not check for it.
void TTopoFontStyle::GetFontProperties(TProperties* Properties, bool MultiText, bool Locked, bool WithoutMainLabel,
                                       TTextProperties ExceptProps) {
  if (Properties) FontRows(this, Properties, MultiText, Locked, WithoutMainLabel, ExceptProps);
}

// Recognises a row by its id, not by its caption or address, so a row from any list built with
// these ids will do. False means the row is not one of this style's values and another handler may
// try it. The main label and the preview also end there, as they hold nothing to store.
bool TTopoFontStyle::SetProperty(TProperty* Prop, bool /*StateClicked*/) {
  if (!Prop) return false;
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.FontName) {
    SetFontName(Prop->AsString());
  } else if (Id == Ids.Charset) {
    // The cast keeps the low eight bits: 204 stays 204, while 460 would also become 204.
    SetFontCharset(uint8_t(Prop->AsInteger()));
  } else if (Id == Ids.Color) {
    SetFontColor(TColor(Prop->AsInteger()));
  } else if (Id == Ids.Size) {
    SetFontSize(Prop->AsDouble());
  } else if (Id == Ids.Style) {
    auto* Row = dynamic_cast<TPropertyFontStyle*>(Prop);
    // The font style row is given the current style and returns the one to store. A row of another
    // class makes the cast null, and its integer is taken as the whole style.
    SetFontStyle(Row ? Row->SetupStyle(FontStyle()) : uint8_t(Prop->AsInteger()));
  } else {
    return false;
  }
  return true;
}

void TTopoTextStyle::GetTextProperties(TProperties* Properties, bool WithBackground, bool MultiText, bool Locked,
                                       bool WithoutMainLabel) {
  if (!Properties) return;
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  // An exception set of 0 keeps every font row. The returned list is the label's own or the
  // caller's, and the background switch is appended to it.
  TProperties* Rows = FontRows(this, Properties, MultiText, Locked, WithoutMainLabel, 0);
  if (!WithBackground) return;
  // The row asks whether a background is painted, the opposite of the stored flag. SetProperty
  // negates once more on the way back, so both places must change together.
  TPropertyBoolean* Back = Rows->AddBoolean(QStringLiteral("Фоновая закраска"), !FTransparent, {Ids.BackSwitch});
  Back->SetImageIndex(3125);
  Back->SetDisabled(Locked);
  Back->SetDisableCollapse(true);
  // The colour row exists only while the background is painted. Turning the switch on changes the
  // style but adds no row here; the list has to be built again to show it.
  if (FTransparent) return;
  TProperty* Colour = Back->SubProperties()->AddColor(QStringLiteral("Цвет фона под текстом"), FBackColor,
                                                      {Ids.BackColor});
  Colour->SetImageIndex(3126);
  Colour->SetDisabled(Locked);
}

void TTopoTextStyle::GetGeometryProperties(TProperties* Properties, bool TextAtPoint, bool WithOffsets, bool Locked) {
  if (!Properties) return;
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  // Placement, rotation and skew are offered only for a text at a point. With both switches off,
  // the ratio is the single row left.
  if (TextAtPoint) {
    TProperty* Place = Properties->AddPointText(QStringLiteral("Размещение текста"), FTextPlacement, {Ids.Placement});
    Place->SetImageIndex(3194);
    Place->SetDisabled(Locked);
    TProperty* Rotation = Properties->AddAngle(QStringLiteral("Поворот текста, °"), FRotation, {Ids.Rotation});
    Rotation->SetImageIndex(3121);
    Rotation->SetDisabled(Locked);
    TProperty* Skew = Properties->AddAngle(QStringLiteral("Скос текста, °"), FSkew, apDegreesMinutesSeconds, ar89_89,
                                           aoTopCW, {Ids.Skew});
    Skew->SetImageIndex(3122);
    Skew->SetDisabled(Locked);
  }
  // Stored as a factor and shown in percent: 1.25 appears as 125, and SetProperty divides by 100
  // again.
  TProperty* Ratio = Properties->AddDouble(QStringLiteral("Масштаб по вертикали, %"), FRatioXY * 100,
                                           TDoubleRange{0, 10000, 1}, {Ids.Ratio});
  Ratio->SetImageIndex(3123);
  Ratio->SetDisabled(Locked);
  if (WithOffsets) {
    // The offset is stored in model coordinates but shown in those of the view, under the view's
    // axis names and unit. SetProperty reverses this through the list that owns the row.
    TPropertyPoint* Offset = Properties->AddPoint(
        QStringLiteral("Смещение по %1 и %2, %3").arg(Properties->AxisX(), Properties->AxisY(),
                                                      Properties->CoordinateUnit()),
        Properties->PointModelToView(FOffset), Properties->DistanceModelToView(1), {Ids.Offset});
    Offset->SetImageIndex(3195);
    Offset->SetDisabled(Locked);
  }
}

// Tries the ids of the text rows first and leaves the others to the font style, so false comes
// back only when neither can use the row. The null check has to precede Id().
bool TTopoTextStyle::SetProperty(TProperty* Prop, bool StateClicked) {
  if (!Prop) return false;
  const TTopoTextPropertyIds& Ids = TopoTextPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.BackSwitch) {
    SetTransparent(!Prop->AsBoolean());
  } else if (Id == Ids.BackColor) {
    SetBackColor(TColor(Prop->AsInteger()));
  } else if (Id == Ids.Placement) {
    // A merged row of several texts may hold no placement yet.
    const int32_t Placement = Prop->AsInteger();
    // A value out of range is dropped, yet the call still returns true because the row itself was
    // recognised. The check also keeps the cast within the known placements.
    if (Placement >= 0 && Placement <= ptpLeftTop) SetTextPlacement(TPointTextPlacement(Placement));
  } else if (Id == Ids.Rotation) {
    SetRotation(Prop->AsDouble());
  } else if (Id == Ids.Skew) {
    SetSkew(Prop->AsDouble());
  } else if (Id == Ids.Ratio) {
    // An entered 50 is stored as 0.5.
    SetRatioXY(Prop->AsDouble() / 100);
  } else if (Id == Ids.Offset) {
    auto* Row = dynamic_cast<TPropertyPoint*>(Prop);
    // A row with the offset id but of another class is refused before anything is changed.
    if (!Row) return false;
    TProperties* Owner = Row->Owner();
    // A row without an owning list has no view to convert by, so its numbers are taken as model
    // coordinates in both directions.
    const TViewPoint Old = Owner ? Owner->PointModelToView(FOffset) : FOffset;
    // The row starts from the old point, so a coordinate it leaves open survives. With an offset
    // of (2, 3), X set to 7 and Y marked as none, the result is (7, 3).
    const TViewPoint Edited = Row->SetupPoint(Old);
    const TModelPoint Model = Owner ? Owner->PointViewToModel(Edited) : Edited;
    // Lives until the end of this branch and so spans both setters under one caption. It is opened
    // only after the row has been accepted.
    TUpdateBracket Update(this, QStringLiteral("Изменение смещения текста"));
    SetOffsetX(Model.X);
    SetOffsetY(Model.Y);
  } else {
    // The qualified call is essential: SetProperty alone would call this same method again without
    // end.
    return TTopoFontStyle::SetProperty(Prop, StateClicked);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Arrows and dimensions

void TTopoArrowStyle::GetProperties(TProperties* Properties, bool Locked) {
  if (!Properties) return;
  const TTopoArrowPropertyIds& Ids = TopoArrowPropertyIds();
  TProperty* Colour = Properties->AddColor(QStringLiteral("Цвет линии"), FLineColor, {Ids.Color});
  Colour->SetImageIndex(3035);
  Colour->SetDisabled(Locked);
  TProperty* Width = Properties->AddDouble(QStringLiteral("Толщина линии, %1").arg(Properties->PaperUnit()),
                                           FLineWidth, TDoubleRange{0, 10, 0.1}, {Ids.Width});
  Width->SetImageIndex(3100);
  Width->SetDisabled(Locked);
  QList<int32_t> Images;
  // The picture of kind i is NotchKindImageBase + i, so the images have to lie one after another
  // in the order of the enumeration, and the captions must keep that order too.
  for (int i = 0; i <= nkSlashBackward; ++i) Images.append(NotchKindImageBase + i);
  TProperty* Kind = Properties->AddIntComboImages(QStringLiteral("Тип окончания"), FNotchKind, ArrowEndCaptions(),
                                                  Images, {Ids.NotchKind});
  Kind->SetImageIndex(3351);
  Kind->SetDisabled(Locked);
  // Without a notch there is no size to edit. Leaving early is possible because the size is the
  // last row.
  if (FNotchKind == nkNone) return;
  TProperty* Size = Kind->SubProperties()->AddDouble(QStringLiteral("Размер окончания"), FNotchSize,
                                                     TDoubleRange{0, 10, 0.1}, {Ids.NotchSize});
  Size->SetImageIndex(3342);
  Size->SetDisabled(Locked);
}

bool TTopoArrowStyle::SetProperty(TProperty* Prop, bool /*StateClicked*/) {
  if (!Prop) return false;
  const TTopoArrowPropertyIds& Ids = TopoArrowPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.Color) {
    SetLineColor(TColor(Prop->AsInteger()));
  } else if (Id == Ids.Width) {
    SetLineWidth(Prop->AsDouble());
  } else if (Id == Ids.NotchKind) {
    // Clamped so that the cast always gives a known kind: -1 becomes 0 and anything above the last
    // kind becomes nkSlashBackward. A text placement out of range is ignored instead.
    SetNotchKind(TNotchKind(std::clamp(Prop->AsInteger(), 0, int32_t(nkSlashBackward))));
  } else if (Id == Ids.NotchSize) {
    SetNotchSize(Prop->AsDouble());
  } else {
    return false;
  }
  return true;
}

// The width and the notch size are shown as stored, as the setters store
// what is entered: a row showing a converted value would change the style
// on every edit that left it alone.
void TTopoDimensionStyle::GetProperties(TProperties* Properties, bool Locked) {
  if (!Properties) return;
  const TTopoArrowPropertyIds& Ids = TopoArrowPropertyIds();
  // Sets the image of every row, but disables it only when Locked is true. It returns the row so
  // that the notch and jog rows can be kept for their children.
  auto Disable = [Locked](TProperty* Row, int32_t Image) {
    Row->SetImageIndex(Image);
    Row->SetDisabled(Locked);
    return Row;
  };
  Disable(Properties->AddBoolean(QStringLiteral("Показывать линии выноски"), FLeadersShow, {Ids.Leaders}), 3420);
  Disable(Properties->AddColor(QStringLiteral("Цвет линии"), FLineColor, {Ids.Color}), 3035);
  Disable(Properties->AddDouble(QStringLiteral("Толщина линии, %1").arg(Properties->PaperUnit()),
                                FLineWidth,
                                TDoubleRange{0, Properties->DistanceModelToPaper(10000),
                                             Properties->DistanceModelToPaper(1)},
                                {Ids.Width}),
          3100);
  QList<int32_t> Images;
  // The same images as for arrows, while the captions come from NotchKindCaptions, so both lists
  // have to follow the order of the enumeration.
  for (int i = 0; i <= nkSlashBackward; ++i) Images.append(NotchKindImageBase + i);
  TProperty* Kind = Disable(Properties->AddIntComboImages(QStringLiteral("Тип засечек"), FNotchKind,
                                                          NotchKindCaptions(), Images, {Ids.NotchKind}),
                            3351);
  // Unlike the arrow style this must not return early, since the jog rows still follow.
  if (FNotchKind != nkNone)
    Disable(Kind->SubProperties()->AddDouble(QStringLiteral("Размер засечек"), FNotchSize,
                                             TDoubleRange{0, Properties->DistanceModelToView(10000),
                                                          Properties->DistanceModelToView(0.1)},
                                             {Ids.NotchSize}),
            3342);
  TProperty* Jog = Disable(Properties->AddBoolean(QStringLiteral("Зигзаг разрыва"), FJogLineShow, {Ids.Jog}), 3473);
  // Position and scale are the last rows, so a hidden jog can end the method here.
  if (!FJogLineShow) return;
  // Both jog values are stored as factors and shown in percent: a position of 0.25 appears as 25.
  Disable(Jog->SubProperties()->AddDouble(QStringLiteral("Положение, %"), FJogLinePosition * 100,
                                          TDoubleRange{0, 100, 1}, {Ids.JogPosition}),
          3475);
  Disable(Jog->SubProperties()->AddDouble(QStringLiteral("Масштаб, %"), FJogLineFactor * 100,
                                          TDoubleRange{1, 10000, 1}, {Ids.JogFactor}),
          3474);
}

// Handles only what a dimension adds. Colour, width, notch kind and notch size go on to the arrow
// style, which knows them by the same ids.
bool TTopoDimensionStyle::SetProperty(TProperty* Prop, bool StateClicked) {
  if (!Prop) return false;
  const TTopoArrowPropertyIds& Ids = TopoArrowPropertyIds();
  const int32_t Id = Prop->Id();
  if (Id == Ids.Leaders) {
    SetLeadersShow(Prop->AsBoolean());
  } else if (Id == Ids.Jog) {
    SetJogLineShow(Prop->AsBoolean());
  } else if (Id == Ids.JogPosition) {
    SetJogLinePosition(Prop->AsDouble() / 100);
  } else if (Id == Ids.JogFactor) {
    SetJogLineFactor(Prop->AsDouble() / 100);
  } else {
    return TTopoArrowStyle::SetProperty(Prop, StateClicked);
  }
  return true;
}

}  // namespace tavex
