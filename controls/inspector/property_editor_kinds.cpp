/*
 * Makes, fills, places and detaches the in-place editors of inspector rows and paints the value
 * cells that are more than plain text. InstallPropertyWidgets registers one TInspectorWidgets
 * object, whose ShowEditor picks a Show function by the row's class. Such a function takes the
 * editor kept in the row or makes one, silences its handlers, loads the row's state, places the
 * editor and attaches the handlers last, so that loading is not taken for an edit. The handlers
 * ask the editor for its row when they run, because HideEditor cuts that link before the editor is
 * freed.
 */
#include "controls/inspector/property_editors.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <cmath>
#include <type_traits>

#include "controls/drawing/drawing.h"
#include "controls/edits/browse_dialogs.h"
#include "controls/inspector/property_tree.h"
#include "controls/kit/themes.h"
#include "core/images/tavex_images.h"

namespace tavex {

namespace {

// The row an editor of this family edits (nil once detached from it).
TProperty* EditorRow(QObject* E) {
  // The handlers of the number and point fields find their row through this list, so an editor
  // class missing here would have its edits dropped without notice. TInspectorWidgets::Detach
  // keeps a matching list.
  if (auto* e = dynamic_cast<TComplexEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TIntegerEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TFloatEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TFloatEditInPropertyPaired*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TPicketEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TScaleEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TTimeEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TComboEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TColorSelectorInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TTextAlignSelectorInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TBrushSelectorInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TFileEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TTextEditInProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TFloatPoint1InProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TFloatPoint2InProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TPicketPoint1InProperty*>(E)) return e->Row();
  if (auto* e = dynamic_cast<TAngleEditInProperty*>(E)) return e->Row();
  return nullptr;
}

// The editor as the row keeps it, when it is of the wanted class.
template <class T>
T* RowEditor(TProperty* Row) {
  return dynamic_cast<T*>(Row->Editor());
}

// The row's editor when it is already of this class, its handlers cleared until
// the caller attaches them again; otherwise a new one, set up once.
template <class E, class R, class SetUp>
E* ReuseEditor(R* Row, QWidget* Parent, SetUp Init) {
  auto* edit = RowEditor<E>(Row);
  if (edit) {
    // Silenced before the caller reloads text, limits and value; a handler left from the last call
    // would send those back to the row as edits.
    edit->OnChange = nullptr;
    edit->OnModify = nullptr;
  } else {
    edit = new E(Row, Parent);
    Row->SetEditor(edit);
    // Runs once in the editor's life, so settings that follow the row's present state belong in
    // the caller, after this function returns.
    Init(edit);
  }
  return edit;
}

void Place(QWidget* Editor, QWidget* Parent, const QRect& Rect) {
  // Reparenting hides a widget, so it is done only on a real change of parent, and the show()
  // below is needed after it.
  if (Editor->parentWidget() != Parent) Editor->setParent(Parent);
  Editor->setGeometry(Rect);
  Editor->show();
}

void Finish(QWidget* Editor, bool Focus) {
  // An editor that already has the focus is left alone, so showing it again while the user types
  // causes no new focus events.
  if (Focus && !Editor->hasFocus()) Editor->setFocus();
  Editor->update();
}

// --- text ---------------------------------------------------------------------

void ShowText(TPropertyText* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = ReuseEditor<TComplexEditInProperty>(Row, Parent, [](auto* edit) {
    edit->SetAutoSize(false);
    edit->SetArrowsShow(false);
    edit->SetModifyByReturn(mbrEnableDialogEnter);
    edit->SetComboDropDownCount(32);
    edit->SetComboItemHeight(14);
    // The combo callbacks stay for the editor's whole life, while the row can be detached earlier;
    // hence the row is looked up at each call and not captured.
    edit->OnComboMeasure = [edit](TCustomComplexEdit*, int Index, int& Height) {
      Height = Index < 0 ? 11 : 14;
      if (TPropertyText* row = edit->Property()) row->MeasureItem(Index, Height);
    };
    edit->OnComboDraw = [edit](TCustomComplexEdit*, QPainter& Canvas, int Index, const QRect& Rect, bool Selected) {
      if (TPropertyText* row = edit->Property())
        row->DrawComboItem(edit->ComboItems(), Index, false, Selected ? odSelected : 0, Rect, &Canvas);
    };
  });
  edit->setAlignment(Row->Alignment | Qt::AlignVCenter);
  edit->SetEditMask(Row->EditMask);
  edit->SetText(Row->Text());
  // Zero or less means the row sets no limit, and the field gets 32767, QLineEdit's own default.
  edit->setMaxLength(Row->MaxLength > 0 ? Row->MaxLength : 32767);
  // The row's list decides the look of the field: with no items it is a plain text field without a
  // button, and this is settled anew at every show.
  QStringList items;
  Row->FillComboItems(items);
  edit->SetComboItems(items);
  edit->SetComboMode(!items.isEmpty());
  edit->SetButtonShow(!items.isEmpty());
  Place(edit, Parent, Rect);
  Finish(edit, Focus);
  auto take = [edit](TCustomComplexEdit*) {
    if (TPropertyText* row = edit->Property()) row->EditorChange(edit->Text());
  };
  // An interactive row follows the text through OnChange; otherwise the row hears of it through
  // OnModify. ReuseEditor cleared both, so a row whose Interactive has changed does not keep the
  // old route.
  if (Row->Interactive)
    edit->OnChange = take;
  else
    edit->OnModify = [take](TCustomComplexEdit* Sender, TModifyReason) { take(Sender); };
}

// --- numbers ------------------------------------------------------------------

template <class Edit>
void SetUpNumberEditor(Edit* E) {
  E->SetAutoSize(false);
  E->SetModifyByUpDownValue(true);
  E->SetModifyByReturn(mbrEnableDialogEnter);
}

// Routes Take to one of the two events and clears the other, so a row that switches between the
// modes is not told twice. It comes after the values are loaded, as from here on a change reaches
// the row.
template <class Edit>
void Attach(Edit* E, bool Interactive, std::function<void()> Take) {
  if (Interactive) {
    E->OnChange = [Take](TCustomComplexEdit*) { Take(); };
    E->OnModify = nullptr;
  } else {
    E->OnChange = nullptr;
    E->OnModify = [Take](TCustomComplexEdit*, TModifyReason) { Take(); };
  }
}

void ShowInteger(TPropertyInteger* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = ReuseEditor<TIntegerEditInProperty>(Row, Parent, [](auto* edit) {
    SetUpNumberEditor(edit);
  });
  edit->SetComboMode(!Row->ComboItems.isEmpty());
  edit->SetButtonShow(!Row->ComboItems.isEmpty());
  edit->SetComboItems(Row->ComboItems);
  // The limits count only when the minimum is below the maximum; equal ones, such as 0 and 0, mean
  // no range. They are set before the value so that the value meets the new range and not the one
  // of an earlier show.
  edit->SetRangeCheck(Row->MinValue < Row->MaxValue);
  edit->SetMinValue(Row->MinValue);
  edit->SetMaxValue(Row->MaxValue);
  edit->SetStep(Row->Step);
  try {
    edit->SetValue(Row->Value());
  } catch (const std::exception&) {
    edit->SetValue(0);  // a stored value the editor refuses shows as 0
  }
  edit->SetAllowNoneState(Row->AllowNone());
  edit->SetNoneState(Row->None());
  Place(edit, Parent, QRect(Rect.topLeft(), QSize(PropertyEditorWidth(Row, Rect.width()), Rect.height())));
  Finish(edit, Focus);
  Attach(edit, Row->Interactive, [edit] {
    // The cast holds because this editor class is created here for a TPropertyInteger. Row() gives
    // null once the editor is detached, and the edit is then dropped.
    if (auto* row = static_cast<TPropertyInteger*>(edit->Row())) row->EditorChange(edit->Value(), edit->None());
  });
}

void LoadDouble(TCustomFloatEdit* Edit, double Value) {
  if (std::isinf(Value)) {
    // An infinite value shows as INF in the editor as in the cell.
    Edit->SetSpecialText(QStringLiteral("INF"));
    Edit->SetPreserveText(true);
    Edit->SetValue(std::numeric_limits<double>::infinity());
    Edit->SetSpecialValue(true);
    return;
  }
  // A reused editor may still carry INF from its last value, so the special text and the preserved
  // text are taken off before a finite number is loaded.
  Edit->SetSpecialText(QString());
  Edit->SetPreserveText(false);
  try {
    Edit->SetValue(Value);
  } catch (const std::exception&) {
    // A finite value the editor refuses is shown as 0. The row keeps its own value, as no handler
    // is attached during loading.
    Edit->SetValue(0);
  }
}

// A row has a picket field when PicketPlusDigits is not 0, else a float field that may carry a
// second one showing the value times Row->Paired. The kind is chosen only while the row has no
// editor, so a change of PicketPlusDigits shows after HideEditor has dropped the old one.
void ShowDouble(TPropertyDouble* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  TCustomFloatEdit* edit = RowEditor<TCustomFloatEdit>(Row);
  auto* main = dynamic_cast<TFloatEditInProperty*>(edit);
  if (edit) {
    edit->OnChange = nullptr;
    edit->OnModify = nullptr;
  } else {
    if (Row->PicketPlusDigits != 0) {
      auto* picket = new TPicketEditInProperty(Row, Parent);
      picket->SetPlusDigits(Row->PicketPlusDigits);
      picket->SetDecimal(Row->PicketDecimal);
      edit = picket;
    } else {
      main = new TFloatEditInProperty(Row, Parent);
      main->SetDigits(Row->EffectiveDigits());
      // A factor of about zero means no second field: the value could not be worked back from it.
      if (!IsZeroCoarse(Row->Paired)) {
        auto* paired = new TFloatEditInPropertyPaired(Row, Parent);
        SetUpNumberEditor(paired);
        main->Paired = paired;
      }
      edit = main;
    }
    Row->SetEditor(edit);
    SetUpNumberEditor(edit);
  }
  TCustomFloatEdit* paired = main ? main->Paired.data() : nullptr;
  // Tested at every show, because the factor may have become zero since the second field was made;
  // main is null for a picket field, which has no pair.
  const bool pairedOn = paired && !IsZeroCoarse(Row->Paired);
  edit->SetComboMode(!Row->ComboItems.isEmpty());
  edit->SetButtonShow(!Row->ComboItems.isEmpty());
  edit->SetComboItems(Row->ComboItems);
  edit->SetRangeCheck(Row->MinValue < Row->MaxValue);
  edit->SetMinValue(Row->MinValue);
  edit->SetMaxValue(Row->MaxValue);
  edit->SetStep(Row->Step);
  // The second field works in scaled units: a range of 0 to 10 with step 0.5 and a factor of 100
  // becomes 0 to 1000 with step 50. Whether the range counts is still decided by the row's own
  // limits.
  if (pairedOn) {
    paired->SetRangeCheck(Row->MinValue < Row->MaxValue);
    paired->SetMinValue(Row->MinValue * Row->Paired);
    paired->SetMaxValue(Row->MaxValue * Row->Paired);
    paired->SetStep(Row->Step * Row->Paired);
  }
  // An unchanged value is not loaded again, so a show in the middle of typing does not rewrite the
  // text. An empty field is loaded even when its value compares equal, as a new one would
  // otherwise stay blank.
  if (!EditFloatSame(edit->Value(), Row->Value()) || edit->text().isEmpty()) {
    LoadDouble(edit, Row->Value());
    if (pairedOn) LoadDouble(paired, std::isinf(Row->Value()) ? Row->Value() : Row->Value() * Row->Paired);
  }
  // The null entry stands for an absent second field and is skipped, so both fields get the same
  // none state.
  for (TCustomFloatEdit* e : {edit, pairedOn ? paired : nullptr}) {
    if (!e) continue;
    e->SetAllowNoneState(Row->AllowNone());
    e->SetNoneState(Row->None());
  }
  const int32_t w = PropertyEditorWidth(Row, Rect.width());
  if (pairedOn) {
    // The two halves fill the width exactly: 101 pixels are split into 50 and 51, the odd one
    // going to the second field.
    Place(edit, Parent, QRect(Rect.left(), Rect.top(), w / 2, Rect.height()));
    Place(paired, Parent, QRect(Rect.left() + w / 2, Rect.top(), w - w / 2, Rect.height()));
  } else {
    Place(edit, Parent, QRect(Rect.left(), Rect.top(), w, Rect.height()));
    // The pair exists but its factor is now zero. It is taken out of the view and kept in
    // main->Paired; Place gives it a parent again if the factor comes back.
    if (paired) {
      paired->hide();
      paired->setParent(nullptr);
    }
  }
  // Focus in either field counts as focus in the editor; otherwise a repeated show would pull the
  // cursor from the second field to the first.
  const bool focused = edit->hasFocus() || (paired && paired->hasFocus());
  Finish(edit, Focus && !focused);
  if (pairedOn) paired->update();
  Attach(edit, Row->Interactive, [edit] {
    auto* row = static_cast<TPropertyDouble*>(EditorRow(edit));
    if (!row) return;
    // The row takes the edit first, and the second field is then filled from the row, so it shows
    // what the row holds and not what was typed. A row value of 2.5 with a factor of 100 puts 250
    // there.
    row->EditorChange(edit->Value(), edit->None());
    if (auto* m = dynamic_cast<TFloatEditInProperty*>(edit); m && m->Paired && !IsZeroCoarse(row->Paired)) {
      m->Paired->SetValue(row->Value() * row->Paired);
      m->Paired->SetNoneState(row->None());
    }
  });
  if (pairedOn) {
    auto* p = static_cast<TFloatEditInPropertyPaired*>(paired);
    Attach(p, Row->Interactive, [p, edit] {
      auto* row = static_cast<TPropertyDouble*>(p->Row());
      if (!row) return;
      // A factor that cannot be inverted leaves the row as it is.
      try {
        // The other direction: the row works out its own value from the scaled one, and the main
        // field is filled from the row afterwards.
        row->PairedEditorChange(p->Value(), p->None());
        edit->SetValue(row->Value());
        edit->SetNoneState(row->None());
      } catch (const std::exception&) {
      }
    });
  }
}

void ShowScale(TPropertyScale* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = ReuseEditor<TScaleEditInProperty>(Row, Parent, [](auto* edit) {
    SetUpNumberEditor(edit);
  });
  // The limits go in before the scale, so a reused editor does not judge the new scale by old
  // limits.
  edit->SetMinScale(Row->MinScale);
  edit->SetMaxScale(Row->MaxScale);
  try {
    edit->SetScale(Row->Scale());
  } catch (const std::exception&) {
    // A refused scale shows as 1, not as the 0 used for plain numbers, since a scale of 0 has no
    // meaning.
    edit->SetScale(1);
  }
  Place(edit, Parent, QRect(Rect.topLeft(), QSize(PropertyEditorWidth(Row, Rect.width()), Rect.height())));
  edit->SetScaleRow(Row->ScaleRow);
  // The row's own list is used for srCustom only, and after SetScaleRow has selected that kind.
  if (Row->ScaleRow == srCustom) edit->SetItems(Row->Scales);
  Finish(edit, Focus);
  Attach(edit, Row->Interactive, [edit] {
    if (auto* row = static_cast<TPropertyScale*>(edit->Row())) row->EditorChange(edit->Scale());
  });
}

void ShowDateTime(TPropertyDateTime* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = ReuseEditor<TTimeEditInProperty>(Row, Parent, [](auto* edit) {
    edit->SetAutoSize(false);
    edit->SetModifyByReturn(mbrEnableDialogEnter);
  });
  edit->SetStyle(Row->Style());
  edit->SetTimeView(Row->TimeView);
  edit->SetButtonShow(false);
  try {
    edit->SetValue(Row->DateTime());
  } catch (const std::exception&) {
    // A refused date shows the present moment. It is a display value: the handlers are not
    // attached yet, so the row is not changed by it.
    edit->SetValue(Now());
  }
  edit->SetAllowNoneState(Row->AllowNone());
  // None is passed on only where the row allows it, so a row that does not allow it shows its
  // date.
  edit->SetNoneState(Row->None() && Row->AllowNone());
  Place(edit, Parent, QRect(Rect.topLeft(), QSize(PropertyEditorWidth(Row, Rect.width()), Rect.height())));
  Finish(edit, Focus);
  Attach(edit, Row->Interactive, [edit] {
    // A cleared editor hands back no date, not the zero date.
    if (auto* row = static_cast<TPropertyDateTime*>(edit->Row()))
      row->EditorChange(edit->None() ? 0.0 : edit->Value(), edit->None());
  });
}

}  // namespace

namespace {

void ShowIntCombo(TPropertyIntComboCustom* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = RowEditor<TComboEditInProperty>(Row);
  if (edit) {
    // Refilling the list and setting the index emit currentIndexChanged, so the connection of the
    // last show is cut first; it would report the reload as a choice by the user.
    edit->disconnect(edit, &QComboBox::currentIndexChanged, nullptr, nullptr);
  } else {
    edit = new TComboEditInProperty(Row, Parent);
    Row->SetEditor(edit);
    // Without a parent the combo is a window of its own, so it waits far to the right until Place
    // gives it its position.
    if (!edit->parentWidget()) edit->move(100000, 0);
  }
  // Items: replaced in place when the count is the same, else copied anew.
  if (edit->count() == Row->ItemCount()) {
    // Only texts that differ are written, so an unchanged list costs no updates and an open editor
    // does not flicker through an empty state.
    for (int32_t i = 0; i < Row->ItemCount(); ++i)
      if (edit->itemText(i) != Row->GetItemText(i)) edit->setItemText(i, Row->GetItemText(i));
  } else {
    edit->clear();
    edit->addItems(Row->Items());
  }
  // Set after the items, since clear() and addItems() move the current index themselves.
  edit->setCurrentIndex(Row->GetItemIndex());
  // ControlWidth applies when it is positive and narrower than the cell: in a cell of 200, 120
  // gives 120, while 0 or 250 gives 200.
  const int32_t w = Row->ControlWidth > 0 && Row->ControlWidth < Rect.width() ? Row->ControlWidth : Rect.width();
  Place(edit, Parent, QRect(Rect.topLeft(), QSize(w, Rect.height())));
  Finish(edit, Focus);
  // Connected last and with the editor as context, so the connection ends with the editor. An
  // index of -1, no item, passes an empty text.
  QObject::connect(edit, &QComboBox::currentIndexChanged, edit, [edit](int Index) {
    if (TPropertyIntComboCustom* row = edit->Property()) row->ComboChange(Index, edit->itemText(Index));
  });
}

// --- colour, text location and pattern selectors --------------------------------

template <class Selector>
Selector* SelectorFor(TProperty* Row, QWidget* Parent) {
  // The counterpart of ReuseEditor for selectors, which report through OnChange alone; that
  // handler is cleared here and set again by the caller once the value is loaded.
  auto* edit = RowEditor<Selector>(Row);
  if (edit) {
    edit->OnChange = nullptr;
    return edit;
  }
  edit = new Selector(Row, Parent);
  Row->SetEditor(edit);
  edit->SetAutoHeight(false);
  return edit;
}

void PlaceSelector(TCustomSelector* Edit, TPropertyControl* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  Place(Edit, Parent, QRect(Rect.topLeft(), QSize(PropertyEditorWidth(Row, Rect.width()), Rect.height())));
  Finish(Edit, Focus);
}

void ShowColor(TPropertyColor* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = SelectorFor<TColorSelectorInProperty>(Row, Parent);
  edit->SetAllowNone(Row->AllowNone());
  edit->SetColor(Row->Color());
  PlaceSelector(edit, Row, Parent, Rect, Focus);
  // Attached after SetColor, so that loading the row's colour is not written back to it.
  edit->OnChange = [edit](TCustomSelector*) {
    if (auto* row = static_cast<TPropertyColor*>(edit->Row())) row->EditorChange(edit->Color());
  };
}

void ShowTextLocation(TPropertyTextLocation* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = SelectorFor<TTextAlignSelectorInProperty>(Row, Parent);
  edit->SetTextLocation(Row->TextLocation());
  PlaceSelector(edit, Row, Parent, Rect, Focus);
  edit->OnChange = [edit](TCustomSelector*) {
    if (auto* row = static_cast<TPropertyTextLocation*>(edit->Row())) row->EditorChange(edit->TextLocation());
  };
}

void ShowPatternStyle(TPropertyPatternStyle* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = SelectorFor<TBrushSelectorInProperty>(Row, Parent);
  edit->SetBrushForeColor(Row->FillColor());
  edit->SetBrushBackColor(Row->FillBackColor());
  edit->SetBrushIndex(uint8_t(Row->PatternStyle()));
  PlaceSelector(edit, Row, Parent, Rect, Focus);
  edit->OnChange = [edit](TCustomSelector*) {
    if (auto* row = static_cast<TPropertyPatternStyle*>(edit->Row())) row->EditorChange(edit->BrushIndex());
  };
}

// The value box of a selector row: the box ends at ControlWidth (a silver
// line marks its end), a disabled row's box is mixed towards the button face
// and laid on at half strength.
void DrawValueBox(TPropertyControl* Row, QPainter* Canvas, const QRect& Rect, TCustomDrawState State) {
  const bool disabled = Row->Disabled() || (State & cdsDisabled);
  QImage faded;
  QPainter fadedPainter;
  QPainter* canvas = Canvas;
  QRect r = Rect;
  if (disabled) {
    // Four pixels wider than the cell, since the box may reach 2 pixels beyond it on both sides.
    // The cell starts at x 2 in the image, and the image is laid on 2 pixels to the left of the
    // cell to match.
    faded = QImage(Rect.width() + 4, Rect.height(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    fadedPainter.begin(&faded);
    canvas = &fadedPainter;
    r = QRect(QPoint(2, 0), QPoint(Rect.width() + 2 - 1, Rect.height() - 1));
  }
  const bool colour = dynamic_cast<TPropertyColor*>(Row) != nullptr;
  // Kept because the branch without a colour moves the left edge by 2 before the right edge is
  // measured from the old one.
  const int32_t left0 = r.left();
  if (colour) {
    // The + 1 and the final - 1 convert between inclusive and exclusive edges. For a cell from 100
    // to 299 and a ControlWidth of 60, min(302, 157) - 1 gives 156; the other branch gives
    // min(302, 156) - 1 = 155.
    r.setRight(std::min(r.right() + 1 + 2, r.left() + Row->ControlWidth - 3) - 1);
  } else {
    r.setLeft(r.left() - 2);
    r.setRight(std::min(r.right() + 1 + 2, left0 + Row->ControlWidth - 4) - 1);
  }
  const QPoint corner = r.topLeft();
  const int32_t rectRight = disabled ? Rect.width() + 2 : Rect.right() + 1;
  // The end line is drawn only if the box ends inside the cell. In that cell rectRight is 300: a
  // box ending at 156 gets its line at 158, while a ControlWidth of 300 ends the box at 301 and
  // draws none.
  if (rectRight + 1 >= r.right() + 1) {
    canvas->setPen(ToQColor(clSilver));
    canvas->drawLine(r.right() + 1 + 1, r.top(), r.right() + 1 + 1, r.bottom());
  }
  r.adjust(1, 1, 0, -1);
  if (auto* c = dynamic_cast<TPropertyColor*>(Row)) {
    TColor shown = c->Color();
    // clNone and -1 are passed on unmixed, because blending them as if they were colours would
    // turn them into some other value.
    if (disabled && shown != clNone && shown != -1) shown = MixColors(shown, clBtnFace, 1, 1);
    DrawColorSwatch(canvas, shown, r, false);
  } else if (auto* l = dynamic_cast<TPropertyTextLocation*>(Row)) {
    // Drawn at the corner saved before the box was inset, at the bitmap's own size; the pattern
    // below is stretched to the inset box instead.
    canvas->drawImage(corner, TextLocationBitmap(int(l->TextLocation())));
  } else if (auto* p = dynamic_cast<TPropertyPatternStyle*>(Row)) {
    canvas->drawImage(r, PatternImage(int(p->PatternStyle()), p->FillColor(), p->FillBackColor()));
  }
  if (disabled) {
    // The painter has to be finished before its image is drawn onto the real canvas.
    fadedPainter.end();
    DrawBitmapAt(Canvas, Rect.left() - 2, Rect.top(), 128, &faded);
  }
}

// --- files, folders, computers ------------------------------------------------

void ShowFileName(TPropertyFileName* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = RowEditor<TFileEditInProperty>(Row);
  if (edit) {
    edit->OnModify = nullptr;
  } else {
    edit = new TFileEditInProperty(Row, Parent);
    Row->SetEditor(edit);
    edit->SetAutoSize(false);
    edit->SetAcceptFiles(true);
  }
  // Copied at every show and not only on creation, since the row's dialog settings may change
  // while the editor lives.
  edit->Style = Row->Style;
  edit->DefaultExt = Row->DefaultExt;
  edit->Filter = Row->Filter;
  edit->FilterIndex = Row->FilterIndex;
  edit->InitialDir = Row->InitialDir;
  edit->DialogOptions = Row->DialogOptions;
  edit->DialogTitle = Row->DialogTitle;
  // Names that are already shown are not loaded again. OnChange is not set by this function, so
  // for the load it is put aside and restored afterwards, not cleared for good.
  if (edit->FileNames() != Row->FileNames()) {
    const auto change = edit->OnChange;
    edit->OnChange = nullptr;
    edit->SetFileNames(Row->FileNames());
    edit->OnChange = change;
  }
  Place(edit, Parent, Rect);
  Finish(edit, Focus);
  edit->OnModify = [edit](TCustomComplexEdit*, TModifyReason) {
    if (auto* row = static_cast<TPropertyFileName*>(edit->Row())) row->EditorModified(edit->FileNames());
  };
}

void ShowFolderComputer(TPropertyFolderComputer* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = RowEditor<TTextEditInProperty>(Row);
  if (edit) {
    edit->OnModify = nullptr;
  } else {
    edit = new TTextEditInProperty(Row, Parent);
    Row->SetEditor(edit);
    edit->SetAutoSize(false);
    edit->SetArrowsShow(false);
    edit->SetModifyByReturn(mbrEnableDialogEnter);
  }
  edit->SetText(Row->AsString());
  // The field has no button of its own; browsing for these rows goes through the functions set in
  // InstallPropertyWidgets.
  edit->SetButtonShow(false);
  Place(edit, Parent, Rect);
  Finish(edit, Focus);
  // Typed text is taken when complete (Enter or leaving the field).
  edit->OnModify = [edit](TCustomComplexEdit*, TModifyReason) {
    if (auto* row = static_cast<TPropertyFolderComputer*>(edit->Row())) row->EditModified(edit->Text());
  };
}

// --- points and angles ------------------------------------------------------

template <class Edit>
void LoadCoordinate(Edit* E, const TProperty* Row, bool Check, double Min, double Max, int32_t Digits) {
  // A range counts only if the row asks for it and the minimum is below the maximum.
  E->SetRangeCheck(Check && Min < Max);
  if (Check && Min < Max) {
    E->SetMinValue(Min);
    E->SetMaxValue(Max);
  } else {
    // A reused field would keep the limits of an earlier show, so they are opened to nearly the
    // whole range of a double.
    E->SetMinValue(-1.7e308);
    E->SetMaxValue(1.7e308);
  }
  // Tested at compile time, so the template also builds for editors without SetDigits. A negative
  // Digits means the tree's setting: -1 with an owner set to 3 gives 3, and 2 without an owner.
  if constexpr (std::is_base_of_v<TFloatEdit, Edit>)
    E->SetDigits(Digits >= 0 ? Digits : (Row->Owner() ? Row->Owner()->FloatDigits() : 2));
}

// The fields of a point: X carries Y (and Z). Tab goes X, Y (, Z), then the
// tree; Shift+Tab the other way round, from X to the tree.
void ShowPointFields(TProperty* Row, QWidget* Parent, const QRect& Rect, bool Focus, int32_t Count,
                     const std::vector<double>& Values, const std::vector<bool>& Nones, bool AllowNone, double Step,
                     int32_t ControlWidth, bool Interactive, const std::function<void(TFloatEdit*, int32_t)>& SetUp) {
  auto* plain = dynamic_cast<TFloatPoint1InProperty*>(Row->Editor());
  auto* picket = dynamic_cast<TPicketPoint1InProperty*>(Row->Editor());
  auto* point = dynamic_cast<TPropertyPoint*>(Row);
  // The kind of the fields is settled when they are made, and later shows only load them. A 3D row
  // is no TPropertyPoint, so point is null for it and it gets plain fields.
  if (!plain && !picket) {
    if (point && point->PicketPlusDigits != 0) {
      picket = new TPicketPoint1InProperty(Row, Parent);
      picket->SetPlusDigits(point->PicketPlusDigits);
      picket->SetDecimal(point->PicketDecimal);
      SetUpNumberEditor(picket);
      picket->EditY = new TFloatPoint2InProperty(Row, Parent);
      Row->SetEditor(picket);
    } else {
      plain = new TFloatPoint1InProperty(Row, Parent);
      SetUpNumberEditor(plain);
      plain->EditY = new TFloatPoint2InProperty(Row, Parent);
      if (Count == 3) {
        plain->EditZ = new TFloatPoint2InProperty(Row, Parent);
        // Coordinates count from 0, so 2 is Z, as in the order of the fields list below.
        plain->EditZ->Coordinate = 2;
      }
      // Only X is kept as the row's editor; Y and Z are reached through it.
      Row->SetEditor(plain);
    }
  }
  std::vector<TCustomFloatEdit*> fields;
  // The order here is the coordinate number used for Values, Nones, SetUp, the Tab order and
  // ApplyCoordinate, so X, Y and Z must stay in this order.
  fields.push_back(plain ? static_cast<TCustomFloatEdit*>(plain) : picket);
  TFloatPoint2InProperty* y = plain ? plain->EditY.data() : picket->EditY.data();
  fields.push_back(y);
  if (Count == 3 && plain) fields.push_back(plain->EditZ.data());
  for (size_t i = 1; i < fields.size(); ++i) SetUpNumberEditor(fields[i]);
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i]->OnChange = nullptr;
    fields[i]->OnModify = nullptr;
    // SetUp takes a TFloatEdit, so a field of another class is passed over and gets no limits or
    // digits from it.
    if (auto* f = dynamic_cast<TFloatEdit*>(fields[i])) SetUp(f, int32_t(i));
  }
  // Tab and Shift+Tab between the fields.
  auto neighbour = [fields](size_t I, bool Forward) -> QWidget* {
    // Null means there is no further field in that direction: going forward from 1 of three fields
    // gives Z, while forward from 2 or back from 0 gives null.
    if (Forward) return I + 1 < fields.size() ? fields[I + 1] : nullptr;
    return I > 0 ? fields[I - 1] : nullptr;
  };
  if (plain) plain->NextField = [neighbour](bool F) { return neighbour(0, F); };
  if (picket) picket->NextField = [neighbour](bool F) { return neighbour(0, F); };
  y->NextField = [neighbour](bool F) { return neighbour(1, F); };
  // Three fields occur only with plain, so it is not null here.
  if (fields.size() == 3) plain->EditZ->NextField = [neighbour](bool F) { return neighbour(2, F); };
  try {
    for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetValue(Values[i]);
  } catch (const std::exception&) {
    for (TCustomFloatEdit* f : fields) f->SetValue(0);  // a refused value shows every coordinate as 0
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    fields[i]->SetStep(Step);
    fields[i]->SetAllowNoneState(AllowNone);
    // Both conditions are needed, so a coordinate marked none still shows its number when the row
    // allows no none state.
    fields[i]->SetNoneState(AllowNone && Nones[i]);
  }
  const int32_t w = ControlWidth > 0 && ControlWidth < Rect.width() ? ControlWidth : Rect.width();
  const int32_t n = int32_t(fields.size());
  int32_t left = Rect.left();
  for (int32_t i = 0; i < n; ++i) {
    // The last field takes what the division leaves: 200 pixels for three fields make 66, 66 and
    // 68.
    const int32_t width = i + 1 < n ? w / n : w - (n - 1) * (w / n);
    Place(fields[size_t(i)], Parent, QRect(left, Rect.top(), width, Rect.height()));
    left += width;
  }
  bool any = false;
  // Focus in any of the fields is left where it is, so a repeated show does not send the user back
  // to X.
  for (TCustomFloatEdit* f : fields) any = any || f->hasFocus();
  Finish(fields[0], Focus && !any);
  for (size_t i = 0; i < fields.size(); ++i) {
    TCustomFloatEdit* f = fields[i];
    const int32_t c = int32_t(i);
    // Holds the field and its coordinate number but not the row. After a detach EditorRow gives
    // null, both casts fail, and the edit goes nowhere.
    auto take = [f, c] {
      TProperty* row = EditorRow(f);
      if (auto* p2 = dynamic_cast<TPropertyPoint*>(row)) p2->ApplyCoordinate(c, f->Value(), f->None());
      if (auto* p3 = dynamic_cast<TPropertyPoint3D*>(row)) p3->ApplyCoordinate(c, f->Value(), f->None());
    };
    Attach(f, Interactive, take);
  }
}

void ShowPoint(TPropertyPoint* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  ShowPointFields(Row, Parent, Rect, Focus, 2, {Row->Point().X, Row->Point().Y}, {Row->None1(), Row->None2()},
                  Row->AllowNone(), Row->Step, Row->ControlWidth, Row->Interactive, [Row](TFloatEdit* E, int32_t I) {
                    // Capturing Row is allowed here: ShowPointFields calls this function before it
                    // returns and stores it in no editor, unlike the handlers.
                    if (I == 0)
                      LoadCoordinate(E, Row, Row->XRangeCheck, Row->Xmin, Row->Xmax, Row->DigitsX);
                    else
                      LoadCoordinate(E, Row, Row->YRangeCheck, Row->Ymin, Row->Ymax, Row->DigitsY);
                  });
}

void ShowPoint3D(TPropertyPoint3D* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  ShowPointFields(Row, Parent, Rect, Focus, 3, {Row->Point().X, Row->Point().Y, Row->Point().Z},
                  {Row->None1(), Row->None2(), Row->None3()}, Row->AllowNone(), Row->Step, Row->ControlWidth,
                  Row->Interactive, [Row](TFloatEdit* E, int32_t I) {
                    // The index picks the axis, so X, Y and Z can have different limits and
                    // numbers of digits.
                    if (I == 0)
                      LoadCoordinate(E, Row, Row->XRangeCheck, Row->Xmin, Row->Xmax, Row->DigitsX);
                    else if (I == 1)
                      LoadCoordinate(E, Row, Row->YRangeCheck, Row->Ymin, Row->Ymax, Row->DigitsY);
                    else
                      LoadCoordinate(E, Row, Row->ZRangeCheck, Row->Zmin, Row->Zmax, Row->DigitsZ);
                  });
}

void ShowAngle(TPropertyAngle* Row, QWidget* Parent, const QRect& Rect, bool Focus) {
  auto* edit = ReuseEditor<TAngleEditInProperty>(Row, Parent, [](auto* edit) {
    edit->SetEnterAsTab(true);
    edit->SetRoundUpDown(true);
    SetUpNumberEditor(edit);
    edit->SetButtonShow(true);
  });
  edit->SetSecondsDigits(3);
  edit->SetRange(Row->Range);
  edit->SetOrigin(Row->Origin);
  edit->SetAnglePrecision(Row->Precision);
  edit->SetAllowNoneState(Row->AllowNone());
  // With no value the angle is not loaded at all; a value the editor refuses in the other branch
  // shows as 0.
  if (Row->None() && Row->AllowNone()) {
    edit->SetNoneState(true);
  } else {
    try {
      edit->SetRadians(Row->Radians());
    } catch (const std::exception&) {
      edit->SetRadians(0);
    }
  }
  Place(edit, Parent, QRect(Rect.topLeft(), QSize(Row->ControlWidth > 0 && Row->ControlWidth < Rect.width()
                                                      ? Row->ControlWidth
                                                      : Rect.width(),
                                                  Rect.height())));
  Finish(edit, Focus);
  Attach(edit, Row->Interactive, [edit] {
    if (auto* row = static_cast<TPropertyAngle*>(edit->Row())) row->ApplyRadians(edit->Radians(), edit->None());
  });
}

// --- cells --------------------------------------------------------------------

// The text right of a value: EditExtra while selected, else InfoExtra,
// kept to a 14-pixel line centred in a taller cell.
void DrawExtraText(TProperty* Row, QPainter* Canvas, QRect R, TCustomDrawState State, bool Black) {
  const QString text = (State & cdsSelected) ? Row->EditExtra() : Row->InfoExtra();
  if (text.isEmpty() || R.width() <= 0) return;
  // For a cell from 10 to 29 the centre is 20 and the line runs from 13 to 26, 14 pixels. A cell
  // of exactly 15 pixels is used as it is.
  if (R.height() != 15) {
    const int32_t centre = (R.top() + R.bottom() + 1) / 2;
    R = QRect(QPoint(R.left(), centre - 7), QPoint(R.right(), centre + 7 - 1));
  }
  // The pen and brush are restored afterwards, because the caller goes on painting with the same
  // canvas.
  Canvas->save();
  if (Black) Canvas->setPen(Qt::black);
  Canvas->setBrush(Qt::NoBrush);
  Row->DrawValueText(text, Canvas, R, State);
  Canvas->restore();
}

void PaintFlagStrip(TPropertyFlagsCustom* Row, QPainter* Canvas, const QRect& Rect, int32_t Hot, int32_t PressStart,
                    bool Pressing, bool ReadOnly) {
  const ui::TImageList& images = GetTavexSmallImages();
  QStyle* style = QApplication::style();
  for (int32_t i = 0; i < Row->FlagCount(); ++i) {
    // Cells are 16 pixels wide without gaps, so flag 3 starts 48 pixels in; DrawFlags divides the
    // mouse position by the same 16.
    const QRect cell(Rect.left() + 16 * i, Rect.top(), 16, Rect.height());
    // One bit per flag, so a row can have at most 32 of them: a shift by 32 is undefined.
    const uint32_t bit = 1u << i;
    const bool checked = (Row->Flags() & bit) || (Row->InvalidFlags() & bit);
    const bool hot = i == Hot && !Pressing;
    // A cell looks pressed only while the mouse is over the cell where the press began. Dragged
    // onto another cell, the mouse makes neither look pressed, and hot is off during a press.
    const bool pressed = i == Hot && Pressing && Hot == PressStart;
    if (UseVisualStyles()) {
      QStyleOption o;
      o.rect = cell;
      o.state = QStyle::State_Enabled | QStyle::State_AutoRaise;
      if (checked) o.state |= QStyle::State_On;
      if (pressed) o.state |= QStyle::State_Sunken;
      if (hot) o.state |= QStyle::State_MouseOver | QStyle::State_Raised;
      // An idle flag gets no panel at all, so the cell's background stays visible behind its
      // picture.
      if (checked || pressed || hot) style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, Canvas);
    } else {
      const bool down = pressed || checked;
      Canvas->save();
      // Dark top and left edges with light bottom and right ones look sunken; swapped, they look
      // raised.
      Canvas->setPen(down ? QColor(128, 128, 128) : QColor(255, 255, 255));
      Canvas->drawLine(cell.topLeft(), cell.topRight());
      Canvas->drawLine(cell.topLeft(), cell.bottomLeft());
      Canvas->setPen(down ? QColor(255, 255, 255) : QColor(128, 128, 128));
      Canvas->drawLine(cell.bottomLeft(), cell.bottomRight());
      Canvas->drawLine(cell.topRight(), cell.bottomRight());
      Canvas->restore();
    }
    images.Draw(*Canvas, cell.left(), Rect.top(), Row->GetFlagImageIndex(i, ReadOnly));
    if (Row->InvalidFlags() & bit) {
      // An undefined flag: its picture blended with the selection colour.
      QColor glow = QApplication::palette().color(QPalette::Highlight);
      glow.setAlpha(110);
      Canvas->fillRect(cell, glow);
    }
  }
}

void DrawFlags(TPropertyFlagsCustom* Row, QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
               TCustomDrawState State) {
  const bool faded = Row->ReadOnly() || (State & cdsDisabled);
  const int32_t width = Row->FlagCount() * 16;
  if (faded) {
    // Read-only or disabled: painted off-screen without hot or pressed
    // cells and laid on at half strength.
    QImage strip(width, Rect.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    PaintFlagStrip(Row, &p, QRect(0, 0, width, Rect.height()), -1, -1, false, true);
    p.end();
    DrawBitmapAt(Canvas, Rect.left(), Rect.top(), 128, &strip);
  } else {
    // Position 37 falls in cell 2. Negative positions are sorted out first because -5 / 16 is 0 in
    // C++ and would light the first flag; INT32_MAX means the mouse is elsewhere.
    const int32_t hot = MouseX >= 0 && MouseX < INT32_MAX ? MouseX / 16 : -1;
    const int32_t start = MouseDownX >= 0 ? MouseDownX / 16 : -1;
    PaintFlagStrip(Row, Canvas, Rect, hot, start, (State & cdsChecked) != 0, false);
  }
  // The text starts 3 pixels after the last flag; three flags take 48 pixels, so it begins at 51.
  DrawExtraText(Row, Canvas, QRect(QPoint(Rect.left() + width + 3, Rect.top()), Rect.bottomRight()), State, true);
}

void DrawBoolean(TPropertyBoolean* Row, QPainter* Canvas, const QRect& Rect, int32_t MouseX, TCustomDrawState State) {
  const bool disabled = Row->ReadOnly() || (State & cdsDisabled);
  QRect box(Rect.left(), Rect.top(), Rect.height(), Rect.height());
  if (UseVisualStyles()) {
    QStyleOptionButton o;
    o.rect = Row->Small ? box.adjusted(2, 2, -2, -2) : box;
    o.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
    // The hot zone is fixed at 1 to 15 pixels from the cell's left edge, whatever the size of the
    // box, and a disabled box does not react.
    if (!disabled && MouseX >= 1 && MouseX <= 15)
      o.state |= (State & cdsChecked) ? QStyle::State_Sunken : QStyle::State_MouseOver;
    const TCheckBoxState s = Row->CheckState();
    // A radio button has no third look, so a grayed state is drawn as off, while a check box shows
    // it as undecided.
    if (Row->RadioStyle)
      o.state |= s == cbChecked ? QStyle::State_On : QStyle::State_Off;
    else
      o.state |= s == cbChecked ? QStyle::State_On : s == cbGrayed ? QStyle::State_NoChange : QStyle::State_Off;
    QApplication::style()->drawPrimitive(
        Row->RadioStyle ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, &o, Canvas);
  } else {
    // CheckState() is the last index, so its values must keep the order given below. A grayed
    // radio button repeats the unchecked picture, in line with the styled branch.
    static constexpr int32_t pictures[2][2][3] = {
        // [radio][disabled][state: unchecked, checked, grayed]
        {{1583, 1581, 1582}, {1588, 1586, 1587}},
        {{1585, 1584, 1585}, {1590, 1589, 1590}},
    };
    GetTavexSmallImages().Draw(*Canvas, Rect.left(), Rect.top(),
                               pictures[Row->RadioStyle ? 1 : 0][disabled ? 1 : 0][Row->CheckState()]);
  }
  DrawExtraText(Row, Canvas, QRect(QPoint(box.right() + 1 + 3, box.top()), QPoint(Rect.right(), box.bottom())), State,
                false);
}

// Connects the rows with the functions above. It has no fields, as an editor is kept in its row,
// so one object can serve any number of trees.
class TInspectorWidgets : public TPropertyWidgets {
 public:
  void ShowEditor(TProperty* Row, QWidget* Parent, const QRect& Rect, bool Focus) override {
    // A read-only row gets no editor, and its cell stays painted. Below, the first matching class
    // wins, so a row class derived from another listed one has to be tested before it; a row that
    // matches none is left without an editor.
    if (Row->ReadOnly()) return;
    if (auto* t = dynamic_cast<TPropertyText*>(Row))
      ShowText(t, Parent, Rect, Focus);
    else if (auto* i = dynamic_cast<TPropertyInteger*>(Row))
      ShowInteger(i, Parent, Rect, Focus);
    else if (auto* d = dynamic_cast<TPropertyDouble*>(Row))
      ShowDouble(d, Parent, Rect, Focus);
    else if (auto* s = dynamic_cast<TPropertyScale*>(Row))
      ShowScale(s, Parent, Rect, Focus);
    else if (auto* dt = dynamic_cast<TPropertyDateTime*>(Row))
      ShowDateTime(dt, Parent, Rect, Focus);
    else if (auto* co = dynamic_cast<TPropertyColor*>(Row))
      ShowColor(co, Parent, Rect, Focus);
    else if (auto* tl = dynamic_cast<TPropertyTextLocation*>(Row))
      ShowTextLocation(tl, Parent, Rect, Focus);
    else if (auto* ps = dynamic_cast<TPropertyPatternStyle*>(Row))
      ShowPatternStyle(ps, Parent, Rect, Focus);
    else if (auto* ic = dynamic_cast<TPropertyIntComboCustom*>(Row))
      ShowIntCombo(ic, Parent, Rect, Focus);
    else if (auto* fn = dynamic_cast<TPropertyFileName*>(Row))
      ShowFileName(fn, Parent, Rect, Focus);
    else if (auto* fc = dynamic_cast<TPropertyFolderComputer*>(Row))
      ShowFolderComputer(fc, Parent, Rect, Focus);
    else if (auto* pt = dynamic_cast<TPropertyPoint*>(Row))
      ShowPoint(pt, Parent, Rect, Focus);
    else if (auto* p3 = dynamic_cast<TPropertyPoint3D*>(Row))
      ShowPoint3D(p3, Parent, Rect, Focus);
    else if (auto* a = dynamic_cast<TPropertyAngle*>(Row))
      ShowAngle(a, Parent, Rect, Focus);
  }

  void HideEditor(TProperty* Row) override {
    QObject* editor = Row->Editor();
    // The row lets go first, so whatever runs while the widgets are being hidden finds no editor
    // in it.
    Row->SetEditor(nullptr);
    if (!editor) return;
    // Detached from the row at once; freed once its own events are over.
    for (QWidget* w : PropertyEditorWidgets(editor)) {
      // Hiding a focused field makes it lose the focus, which could report a last modification;
      // with the handlers gone, nothing reaches the row any more.
      if (auto* e = dynamic_cast<TCustomComplexEdit*>(w)) {
        e->OnChange = nullptr;
        e->OnModify = nullptr;
      }
      Detach(w);
      w->hide();
    }
    editor->deleteLater();
  }

  bool DrawValueCell(TProperty* Row, QPainter* Canvas, const QRect& Rect, int32_t MouseX, int32_t MouseDownX,
                     TCustomDrawState State) override {
    // True means the cell is dealt with here, false leaves it to the caller. Without a canvas
    // there is nothing to paint, so the answer is true.
    if (!Canvas) return true;
    if (auto* f = dynamic_cast<TPropertyFlagsCustom*>(Row)) {
      DrawFlags(f, Canvas, Rect, MouseX, MouseDownX, State);
      return true;
    }
    if (auto* b = dynamic_cast<TPropertyBoolean*>(Row)) {
      DrawBoolean(b, Canvas, Rect, MouseX, State);
      return true;
    }
    if (auto* c = dynamic_cast<TPropertyControl*>(Row)) {
      // While edited: the unit text in black right of the editor.
      auto* editor = qobject_cast<QWidget*>(c->Editor());
      if (!editor) {
        // With no editor open, only the three selector kinds have a box painted here; for the
        // other control rows the caller draws the value.
        if (!dynamic_cast<TPropertyColor*>(Row) && !dynamic_cast<TPropertyTextLocation*>(Row) &&
            !dynamic_cast<TPropertyPatternStyle*>(Row))
          return false;
        DrawValueBox(c, Canvas, Rect, State);
        return true;
      }
      // A row can have several fields side by side, so their visible widths are added: two of 60
      // put the text 123 pixels in. cdsSelected is forced below so that DrawExtraText takes
      // EditExtra.
      int32_t width = 0;
      for (QWidget* w : PropertyEditorWidgets(editor))
        if (w->isVisible()) width += w->width();
      DrawExtraText(Row, Canvas, QRect(QPoint(Rect.left() + width + 3, Rect.top()), Rect.bottomRight()),
                    State | cdsSelected, true);
      return true;
    }
    return false;
  }

  void DrawItemImage(TProperty* Row, int32_t Index, QPainter* Canvas, bool Enabled, const QRect& Rect) override {
    auto* combo = dynamic_cast<TPropertyIntComboCustom*>(Row);
    if (!combo || !Canvas) return;
    const int32_t image = combo->GetItemImageIndex(Index);
    // A negative index means the item has no picture.
    if (image < 0) return;
    // Centres a 16-pixel picture in the row: a height of 20 puts it 2 pixels down.
    GetTavexSmallImages().Draw(*Canvas, Rect.left(), Rect.top() + (Rect.height() - 16) / 2, image, Enabled);
  }

 private:
  // Cuts the link from an editor to its row, one class after the other. A new editor class needs
  // its line here, or a late event could still reach the row through it.
  static void Detach(QWidget* W) {
    if (auto* e = dynamic_cast<TColorSelectorInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TTextAlignSelectorInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TBrushSelectorInProperty*>(W)) e->Detach();
    // Selectors are not covered by the handler clearing in HideEditor, which looks for
    // TCustomComplexEdit, so theirs is cleared here.
    if (auto* e = dynamic_cast<TCustomSelector*>(W)) e->OnChange = nullptr;
    if (auto* e = dynamic_cast<TComboEditInProperty*>(W)) {
      e->Detach();
      // A combo reports through a Qt signal and not through a handler field, so it has to be
      // disconnected.
      e->disconnect(e, &QComboBox::currentIndexChanged, nullptr, nullptr);
    }
    if (auto* e = dynamic_cast<TFileEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TTextEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TFloatPoint1InProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TFloatPoint2InProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TPicketPoint1InProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TAngleEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TComplexEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TIntegerEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TFloatEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TFloatEditInPropertyPaired*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TPicketEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TScaleEditInProperty*>(W)) e->Detach();
    if (auto* e = dynamic_cast<TTimeEditInProperty*>(W)) e->Detach();
  }
};

}  // namespace

void InstallPropertyWidgets() {
  // Static because its address is handed over and used after this function returns. A second call
  // registers the same object again.
  static TInspectorWidgets widgets;
  SetPropertyWidgets(&widgets);
  // The browse buttons of the folder and computer rows.
  SetFolderBrowse([](const QString& Instruction, const QString& Root, const QString& Folder, QString& Chosen) {
    TFolderDialog dialog;
    dialog.Instruction = Instruction;
    dialog.Root = Root;
    dialog.Directory = Folder;
    // A cancelled dialog returns false and leaves Chosen as the caller had it.
    if (!dialog.Execute()) return false;
    Chosen = dialog.Directory;
    return true;
  });
  // Works like the folder browser above, but without a root: the dialog starts from the given
  // computer and Chosen is written only on acceptance.
  SetComputerBrowse([](const QString& Instruction, const QString& Computer, QString& Chosen) {
    TComputerDialog dialog;
    dialog.Instruction = Instruction;
    dialog.Computer = Computer;
    if (!dialog.Execute()) return false;
    Chosen = dialog.Computer;
    return true;
  });
}

}  // namespace tavex
