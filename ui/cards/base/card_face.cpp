/*
 * Turns the constant tables of a card into widgets and holds the helpers that work on them
 * afterwards. BuildCardFace makes a page for each entry of the face, then a control for each row
 * on that page's grid, and registers a TCardField for it in the card's Fields(). A control's
 * object name is its key from then on, and its label and button hang on it as dynamic properties,
 * so a row can be disabled or hidden as a whole by name. The rest lays out the button bars and
 * runs saving actions with their exceptions turned into messages.
 */
#include "ui/cards/base/card_face.h"

#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/formatted/formatted_text.h"
#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "controls/inspector/property_tree.h"
#include "controls/trees/tree_edit.h"
#include "core/widgets/combo_edit.h"
#include "core/log/log.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "objects/works/work_statements.h"
#include "platform/ui/dialogs.h"
#include "platform/system/exception.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/base/object_cadastre.h"

namespace tavex {

namespace {

// Least width of a field in average characters: at 7 pixels a character it is 16 * 7 = 112 pixels,
// unless the control's own minimum hint is wider.
constexpr int kCardFieldChars = 16;

// Names of the dynamic properties that AddFormRow sets on a control to point to its label and
// button; RowParts reads them back.
const char* const kRowLabel = "CardRowLabel";
const char* const kRowButton = "CardRowButton";

// Table entries left out are null pointers; they become empty strings here, so the callers need no
// check.
QString Utf8(const char* Text) { return Text ? QString::fromUtf8(Text) : QString(); }

// The column of a text member every object has, by the row's setter; empty
// for another setter.
QString CommonTextColumn(TCardSet Set) {
  // Matched by the address of the MemberSet instance, so only a row using exactly one of these
  // setters is recognised. A row with Set = MemberSet<&IPowerObject::SetComment> gets
  // "Объект.Примечание".
  static const struct {
    TCardSet Set;
    const char* Column;
  } known[] = {
      {&MemberSet<&IPowerObject::SetName>, "Объект.Наименование"},
      {&MemberSet<&IPowerObject::SetComment>, "Объект.Примечание"},
      {&MemberSet<&IPowerObject::SetDocumentNo>, "Объект.Номер_документа"},
      {&MemberSet<&IPowerObject::SetInventoryNumber>, "Объект.Инвентарный_номер"},
      {&MemberSet<&IPowerObject::SetAlternativeName>, "Объект.Альтернативное_наименование"},
  };
  for (const auto& k : known)
    if (Set && k.Set == Set) return QString::fromUtf8(k.Column);
  return QString();
}

}  // namespace

QWidget* MakeCardControl(const TCardRow& Row, QWidget* Parent) {
  QWidget* c = nullptr;
  switch (Row.Kind) {
    case cckText: {
      auto* e = new TComplexEdit(Parent);
      e->SetButtonShow(false);
      e->SetArrowsShow(false);
      c = e;
      break;
    }
    case cckObject: {
      auto* e = new TComplexEdit(Parent);
      e->SetButtonShow(true);
      e->SetArrowsShow(false);
      // The value is an object, so it is picked with the button and cannot be typed.
      e->SetEditorEnabled(false);
      c = e;
      break;
    }
    // A check box carries its caption itself, which is why BuildCardFace gives it no label.
    case cckCheck: c = new QCheckBox(Utf8(Row.Caption), Parent); break;
    case cckInteger: c = new TIntegerEdit(Parent); break;
    case cckFloat: c = new TFloatEdit(Parent); break;
    case cckDate: c = new TTimeEdit(Parent); break;
    case cckCombo:
    // The two kinds share one widget, a drop-down list without free typing.
    case cckTextCombo: {
      auto* e = new TComboEdit(Parent);
      e->SetStyle(TCustomComboEdit::csDropDownList);
      e->SetAutoDroppedWidth(true);
      e->SetAutoHint(true);
      c = e;
      break;
    }
    case cckTreeCombo: {
      auto* e = new TTreeEdit(Parent);
      e->SetPopupStyle(tpsTreeView);
      c = e;
      break;
    }
  }
  // Must be unique within the card: later lookups go by this name through findChild, which returns
  // just one match.
  c->setObjectName(Utf8(Row.Name));
  // Room for a name or a date whatever the window's size.
  if (Row.Kind != cckCheck)
    c->setMinimumWidth(std::max(c->fontMetrics().averageCharWidth() * kCardFieldChars, c->minimumSizeHint().width()));
  return c;
}

QToolButton* AddFormRow(QGridLayout* Grid, const QString& Caption, QWidget* Control, const char* Button,
                        const QString& Hint) {
  // Null while the grid is not yet part of a window, as in the move dialog. Qt gives the label and
  // button their parent once the grid is added to the dialog's layout.
  QWidget* parent = Grid->parentWidget();
  const int line = Grid->rowCount();
  // Captions may carry indices in the formatted mark-up ("S$_nom$~"): shown
  // as such, never as the raw escapes.
  auto* label = Caption.contains(QLatin1Char('$')) ? new QLabel(FormattedTextToHtml(Caption), parent)
                                                   : new QLabel(Caption, parent);
  if (Caption.contains(QLatin1Char('$'))) label->setTextFormat(Qt::RichText);
  label->setObjectName(Control->objectName() + QStringLiteral("Label"));
  label->setBuddy(Control);
  // The link that lets SetCardRowVisible and SetCardRowEnabled treat the label together with its
  // control.
  Control->setProperty(kRowLabel, QVariant::fromValue<QObject*>(label));
  Grid->addWidget(label, line, 0);
  Grid->addWidget(Control, line, 1);
  if (!Button) return nullptr;
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromUtf8(Button));
  button->setText(QStringLiteral("..."));
  // Keeps the tab key moving from field to field, past the buttons.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(Hint);
  Control->setProperty(kRowButton, QVariant::fromValue<QObject*>(button));
  Grid->addWidget(button, line, 2);
  return button;
}

namespace {

QWidget* RowControl(QWidget* Card, const QString& Name) { return Card->findChild<QWidget*>(Name); }

}  // namespace

TCardFaceWidgets BuildCardFace(TDataFrameForm* Card, const TCardFace& Face, std::span<const TCardRow> Rows) {
  TCardFaceWidgets result;
  Card->setObjectName(Utf8(Face.FormName));
  auto* outer = new QVBoxLayout(Card);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* anchor = new QWidget(Card);
  anchor->setObjectName(QStringLiteral("AnchorPanel"));
  outer->addWidget(anchor);
  SetFaceFloor(anchor, outer, Face.MinWidth, Face.MinHeight);
  auto* layout = new QVBoxLayout(anchor);

  // Several pages become tabs unless the typical data is to stand below the fields; then, and with
  // a single page, they are stacked in one column.
  const bool tabs = Face.Pages.size() > 1 && !Face.TypicalBelow;
  if (tabs) {
    result.PageControl = new QTabWidget(anchor);
    result.PageControl->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(result.PageControl);
  }
  QList<QGridLayout*> grids;
  for (const TCardPage& p : Face.Pages) {
    QWidget* page = nullptr;
    if (tabs) {
      page = new QWidget;
      result.PageControl->addTab(page, Utf8(p.Caption));
    } else if (p.Caption && *p.Caption) {
      page = new QGroupBox(Utf8(p.Caption), anchor);
      // Among stacked pages the typical data takes the spare height, while the field groups keep
      // their own.
      layout->addWidget(page, p.Kind == cpkTypical ? 1 : 0);
    } else {
      page = new QWidget(anchor);
      layout->addWidget(page);
    }
    page->setObjectName(Utf8(p.Name));
    // Stays null for pages without rows, but is appended all the same, so an index in grids equals
    // the page number used by the rows.
    QGridLayout* grid = nullptr;
    switch (p.Kind) {
      case cpkFields:
        grid = new QGridLayout(page);
        grid->setColumnStretch(1, 1);
        break;
      case cpkCadastre: {
        auto* l = new QVBoxLayout(page);
        l->addWidget(new TFrameObjectCadastre(page));
        break;
      }
      case cpkCustom:
        // A layout constructed with a widget installs itself on it, so the pointer is not needed
        // here.
        new QVBoxLayout(page);
        result.CustomPages.append(page);
        break;
      case cpkTypical: {
        auto* l = new QVBoxLayout(page);
        result.PropList = new TPropertyTree(page);
        result.PropList->setObjectName(QStringLiteral("PropList"));
        l->addWidget(result.PropList);
        break;
      }
    }
    grids.append(grid);
  }

  TCardFields& fields = Card->Fields();
  if (result.PageControl) {
    QTabWidget* pages = result.PageControl;
    // Set only when there are tabs; on a stacked card the fields get page -1 below and there is
    // nothing to switch.
    fields.ShowPage = [pages](int Page) { pages->setCurrentIndex(Page); };
  }
  fields.ObjectName = [Card](int32_t Id) -> QString {
    // The object is asked for at the time of the call, because the card is built before it is
    // given one.
    IPowerObject* o = Card->DataObj();
    ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
    ComPtr<IPowerObject> named = pis ? pis->ObjectByID(Id) : ComPtr<IPowerObject>();
    return named ? named->Name() : QString();
  };

  for (const TCardRow& row : Rows) {
    // Every fields page has its grid (a row on another page would be lost).
    QGridLayout* grid = grids.value(row.Page);
    if (!grid) throw Exception(QStringLiteral("%1: поле %2 вне страниц").arg(Utf8(Face.FormName), Utf8(row.Name)));
    QWidget* control = MakeCardControl(row, grid->parentWidget());
    QToolButton* button = nullptr;
    // A check box takes all three columns, those of the label, the control and the button.
    if (row.Kind == cckCheck)
      grid->addWidget(control, grid->rowCount(), 0, 1, 3);
    else
      button = AddFormRow(grid, Utf8(row.Caption), control, row.Button, Utf8(row.Hint));
    TCardField f;
    f.Caption = Utf8(row.Caption);
    f.Kind = row.Kind;
    f.Control = control;
    if (row.Get) f.Get = row.Get;
    if (row.Set) f.Set = row.Set;
    f.RequiredMessage = Utf8(row.Required);
    f.Page = result.PageControl ? row.Page : -1;
    f.FilterOnly = (row.Flags & crFilterOnly) != 0;
    f.Optional = (row.Flags & crOptional) != 0;
    f.MinValue = row.Min;
    f.MaxValue = row.Max;
    f.Source.Dictionary = row.Dict;
    f.Source.Table = Utf8(row.Table);
    f.Source.Key = Utf8(row.Key);
    f.Source.Texts = Utf8(row.Texts);
    f.Source.Order = Utf8(row.Order);
    // "A;B;C" gives the three items A, B and C.
    if (row.Items) f.Items = Utf8(row.Items).split(QLatin1Char(';'));
    // The column named in the row wins; a plain text row without one may get it from its setter;
    // other rows have none.
    f.Column = row.Column ? Utf8(row.Column) : row.Kind == cckText ? CommonTextColumn(row.Set) : QString();
    if (button) {
      f.DictButton = button;
      f.DictHint = Utf8(row.Hint);
    }
    fields.Add(std::move(f));
    // Has to follow the creation of the row, since the control is looked up by name and its label
    // and button through the control.
    if (row.Flags & crDisabled) SetCardRowEnabled(Card, Utf8(row.Name), false);
  }
  // Adds an empty stretching row below the fields, which keeps them at the top of a tall page.
  // AddBelowCardRows recognises this row and reuses it.
  for (QGridLayout* grid : grids)
    if (grid) grid->setRowStretch(grid->rowCount(), 1);

  result.Buttons = AddCardButtons(anchor, layout);
  return result;
}

void SetFaceFloor(QWidget* Anchor, QBoxLayout* Outer, int MinWidth, int MinHeight) {
  Anchor->setMinimumHeight(MinHeight);
  // A spacer without height whose Minimum policy makes MinWidth a lower limit and still lets the
  // card grow wider.
  Outer->addSpacerItem(new QSpacerItem(MinWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed));
}

void AddBelowCardRows(QWidget* Page, QWidget* Widget, bool Stretch) {
  auto* grid = qobject_cast<QGridLayout*>(Page->layout());
  if (!grid) {
    // A page without a grid, such as a custom one with its QVBoxLayout, simply gets the widget
    // appended.
    Page->layout()->addWidget(Widget);
    return;
  }
  // The rows end in an empty stretching row: the widget takes its place and
  // the stretch moves below it, unless the widget is to take the height.
  int row = grid->rowCount();
  const int last = row - 1;
  bool lastEmpty = last >= 0 && grid->rowStretch(last) > 0;
  for (int i = 0; lastEmpty && i < grid->count(); ++i) {
    int r = 0, c = 0, rs = 0, cs = 0;
    grid->getItemPosition(i, &r, &c, &rs, &cs);
    // An item that spans several rows and reaches the last one counts as well, so the row is then
    // not taken for empty.
    if (r <= last && last < r + rs) lastEmpty = false;
  }
  if (lastEmpty) {
    row = last;
    grid->setRowStretch(last, 0);
  }
  // An empty alignment lets the widget fill its cell; AlignLeft keeps it at its own width.
  grid->addWidget(Widget, row, 0, 1, std::max(1, grid->columnCount()), Stretch ? Qt::Alignment() : Qt::AlignLeft);
  grid->setRowStretch(Stretch ? row : row + 1, 1);
}

// Only creates the buttons and connects nothing: the card has to find them by the names SaveButton
// and CancelButton. The layout is returned so that a card can add buttons of its own.
QHBoxLayout* AddCardButtons(QWidget* Anchor, QBoxLayout* Layout) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("Записать"), Anchor);
  save->setObjectName(QStringLiteral("SaveButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), Anchor);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  Layout->addLayout(buttons);
  return buttons;
}

void AddDialogButtons(QDialog* Dialog, QBoxLayout* Layout, const QString& OkText) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(OkText, Dialog);
  ok->setObjectName(QStringLiteral("OKButton"));
  // Enter in the dialog presses this button.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), Dialog);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  Layout->addLayout(buttons);
  // Calls accept() through the dialog, so an override such as the one of TMoveCommentFrm can
  // refuse to close. The dialog is also the context object, which ends the connection when it is
  // destroyed.
  QObject::connect(ok, &QPushButton::clicked, Dialog, [Dialog] { Dialog->accept(); });
  QObject::connect(cancel, &QPushButton::clicked, Dialog, [Dialog] { Dialog->reject(); });
}

// True when the action ran through, false when it threw and the user has seen the message. An
// exception not derived from std::exception passes on to the caller.
bool RunReporting(const std::function<void()>& Action, const QString& Where) {
  try {
    Action();
    return true;
  } catch (const std::exception& e) {
    LogMessage(Where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOKOnly);
    return false;
  }
}

// True after a save and also after a successful reload, so a caller cannot take it as proof that
// the edits were stored. False means that the save failed, the user chose to go on editing, or the
// reload failed too.
bool RunItemSave(const std::function<void()>& Save, const std::function<void()>& Reload, const QString& Where) {
  QString refusal;
  try {
    Save();
    return true;
  } catch (const EPowerObjectChanged& e) {
    refusal = e.Message();
  } catch (const EItemDeleted& e) {
    refusal = e.Message();
  } catch (const std::exception& e) {
    LogMessage(Where + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    ui::MessageDlg(QString::fromUtf8(e.what()), ui::mtError, ui::mbOKOnly);
    return false;
  }
  LogMessage(Where + QStringLiteral(": запись отменена: ") + refusal);
  const int answer = ui::MessageDlg(
      refusal + QStringLiteral("\n\nПрочитать заново из базы данных? Ваши изменения будут потеряны.\n"
                               "(Чтобы продолжить редактирование, нажмите \"Нет\".)"),
      ui::mtWarning, ui::mbYesNo);
  // Any answer but "Yes" leaves the edits on the card.
  if (answer != ui::mrYes) return false;
  // The reload can fail as well, for instance when the record is gone, and is then reported like
  // any other action.
  return RunReporting(Reload, Where);
}

namespace {

// The control of the row, its label and its button.
QList<QWidget*> RowParts(QWidget* Card, const QString& Name) {
  QWidget* control = RowControl(Card, Name);
  // An unknown name gives an empty list, so the two functions below do nothing and raise no error.
  if (!control) return {};
  QList<QWidget*> parts{control};
  // A property that was never set yields a null pointer and is skipped: a check box row has only
  // its control, a row without a button only two parts.
  for (const char* part : {kRowLabel, kRowButton})
    if (auto* w = qobject_cast<QWidget*>(control->property(part).value<QObject*>())) parts << w;
  return parts;
}

}  // namespace

void SetCardRowEnabled(QWidget* Card, const QString& Name, bool Enabled) {
  for (QWidget* w : RowParts(Card, Name)) w->setEnabled(Enabled);
}

void SetCardRowVisible(QWidget* Card, const QString& Name, bool Visible) {
  // The button is hidden along with the control and label, so nothing of the row is left on the
  // page.
  for (QWidget* w : RowParts(Card, Name)) w->setVisible(Visible);
}

}  // namespace tavex
