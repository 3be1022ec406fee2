/*
 * Collects an object's general data in a three-tab dialog and copies the edited values back once
 * the dialog is accepted. The constructor builds the widgets and then loads them from the object,
 * so the fields are a snapshot and edits stay in the widgets. Closing with OK writes nothing by
 * itself: ShowExtraInfo checks the modal result and then calls WriteObject on the form, which is
 * still alive. The chosen owner travels as an id beside the displayed name, and the id is what
 * gets written. For the trash can the fields are disabled and writing is refused.
 */
#include "ui/catalogue/extra_info_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/edits/numeric_edits.h"
#include "core/log/log.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/helptopics/help_routing.h"
#include "ui/cards/base/object_cadastre.h"
#include "ui/catalogue/select_object_type_form.h"

namespace tavex {

namespace {

const QString kNoGUID = QStringLiteral("{00000000-0000-0000-0000-000000000000}");

// A date in the short form, with the time when it is not midnight.
QString HistoryDate(TDateTime Value) {
  // Midnight stands for a date without a time, so a record at 00:00:00 shows the date alone, while
  // one at 14:30 gets " 14:30:00" after it.
  const QDateTime dt = DateTimeToQDateTime(Value);
  QString text = QLocale().toString(dt.date(), QLocale::ShortFormat);
  if (dt.time() != QTime(0, 0)) text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
  return text;
}

QString Quoted(const QString& Text) { return QLatin1Char('"') + Text + QLatin1Char('"'); }

}  // namespace

TExtraInfoForm::TExtraInfoForm(const ComPtr<IPowerObject>& Obj, QWidget* Parent) : QDialog(Parent), FObj(Obj) {
  setObjectName(QStringLiteral("ExtraInfoForm"));
  setWindowTitle(QStringLiteral("Дополнительная информация"));
  resize(520, 420);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(pages, 1);

  auto* objectPage = new QWidget(pages);
  auto* form = new QFormLayout(objectPage);
  // The fields made here can still be selected and copied from, which a label would not offer by
  // default; the object name lets them be found among the children.
  auto readOnly = [objectPage](const char* Name) {
    auto* e = new QLineEdit(objectPage);
    e->setObjectName(QString::fromLatin1(Name));
    e->setReadOnly(true);
    return e;
  };
  FIDLabel = readOnly("IDLabel");
  FGUIDLabel = readOnly("GUIDLabel");
  FCreationLabel = new QLabel(objectPage);
  FCreationLabel->setObjectName(QStringLiteral("CreationLabel"));
  FBalanceValueEdit = new TFloatEdit(objectPage);
  FBalanceValueEdit->setObjectName(QStringLiteral("BalanceValueEdit"));
  FBalanceValueEdit->SetMaxValue(1000000000);
  FBalanceValueEdit->SetMaxSigns(13);
  FUnitsEdit = new TFloatEdit(objectPage);
  FUnitsEdit->setObjectName(QStringLiteral("UnitsEdit"));
  // The units come from a calculation and are not typed; the field gets its value when the button
  // beside it is clicked.
  FUnitsEdit->setReadOnly(true);
  FCalculateUnitsButton = new QToolButton(objectPage);
  FCalculateUnitsButton->setObjectName(QStringLiteral("CalculateUnitsButton"));
  FCalculateUnitsButton->setToolTip(QStringLiteral("Рассчитать условные единицы"));
  FCalculateUnitsButton->setText(QStringLiteral("="));
  auto* units = new QHBoxLayout;
  units->addWidget(FUnitsEdit, 1);
  units->addWidget(FCalculateUnitsButton);
  FParentObjectEdit = readOnly("ParentObjectEdit");
  FParentObjectButton = new QToolButton(objectPage);
  FParentObjectButton->setObjectName(QStringLiteral("ParentObjectButton"));
  FParentObjectButton->setText(QStringLiteral("..."));
  auto* parent = new QHBoxLayout;
  parent->addWidget(FParentObjectEdit, 1);
  parent->addWidget(FParentObjectButton);
  FAltNameEdit = new QLineEdit(objectPage);
  FAltNameEdit->setObjectName(QStringLiteral("AltNameEdit"));
  FAltNameEdit->setToolTip(QStringLiteral("Альтернативное наименование объекта"));
  FCommentEdit = new QLineEdit(objectPage);
  FCommentEdit->setObjectName(QStringLiteral("CommentEdit"));
  form->addRow(QStringLiteral("Код в базе данных:"), FIDLabel);
  form->addRow(QStringLiteral("Уникальный код:"), FGUIDLabel);
  form->addRow(QStringLiteral("Дата создания:"), FCreationLabel);
  form->addRow(QStringLiteral("Балансовая стоимость, руб.:"), FBalanceValueEdit);
  form->addRow(QStringLiteral("Количество условных единиц:"), units);
  form->addRow(QStringLiteral("Главный объект:"), parent);
  form->addRow(QStringLiteral("Альтернативное имя:"), FAltNameEdit);
  form->addRow(QStringLiteral("Примечание:"), FCommentEdit);
  pages->addTab(objectPage, QStringLiteral("Объект"));
  FCadastre = new TFrameObjectCadastre(pages);
  FCadastre->setObjectName(QStringLiteral("ObjectCadastreFrame"));
  pages->addTab(FCadastre, QStringLiteral("Кадастр"));
  FMemoHistory = new QPlainTextEdit(pages);
  FMemoHistory->setObjectName(QStringLiteral("MemoHistory"));
  FMemoHistory->setReadOnly(true);
  pages->addTab(FMemoHistory, QStringLiteral("История принадлежности"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OkButton"));
  // Enter presses this button unless the focused widget takes the key itself.
  ok->setDefault(true);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
  layout->addWidget(buttons);
  // Accepting just closes the dialog with a result; the values are written afterwards by
  // ShowExtraInfo.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FCalculateUnitsButton, &QToolButton::clicked, this, [this] { CalculateUnitsButtonClick(); });
  connect(FParentObjectButton, &QToolButton::clicked, this, [this] { ParentObjectEditButtonClick(); });
  // The shortcut belongs to the dialog and has window scope, so F1 works from each tab; what the
  // handler leaves in callHelp is not used.
  connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [] {
    bool callHelp = false;
    HandleFormHelp(1, QVariant(0), callHelp, QStringLiteral("TExtraInfoForm"));
  });

  // Without an object the widgets exist but stay unfilled, and everything below may use FObj
  // freely. The click handlers and WriteObject repeat this check because they can run later on
  // such a form.
  if (!FObj) return;
  FTrashCan = FObj->ObjectTypeID() == potTrashCan;
  // The list needs its explicit QWidget pointer type because the widgets have different classes.
  // Disabling them is the visible half of the rule; WriteObject keeps the other half by testing
  // the same flag.
  if (FTrashCan)
    for (QWidget* w : std::initializer_list<QWidget*>{FBalanceValueEdit, FUnitsEdit, FCalculateUnitsButton,
                                                      FParentObjectEdit, FParentObjectButton, FCommentEdit, FAltNameEdit})
      w->setEnabled(false);
  // The frame is given its object first, as the reload that follows has to know whose data to
  // show.
  FCadastre->SetObj(FObj);
  FCadastre->ReloadFrame();
  // An object without an owner leaves the field blank and the id at its initial 0.
  if (ComPtr<IPowerObject> owner = FObj->OwnerObject()) {
    FParentObjectEdit->setText(owner->Name());
    FParentObjectID = owner->Id();
  }
  FIDLabel->setText(QString::number(FObj->Id()));
  const QString guid = FObj->GUID();
  FGUIDLabel->setText(guid.isEmpty() || guid.compare(kNoGUID, Qt::CaseInsensitive) == 0 ? QStringLiteral("{ Отсутствует }")
                                                                                         : guid);
  FCommentEdit->setText(FObj->Comment());
  FAltNameEdit->setText(FObj->AlternativeName());
  const TDateTime created = FObj->GetCreationDate();
  // A zero date means that no creation date is recorded, so a text is shown in place of the
  // calendar day that zero would convert to.
  FCreationLabel->setText(created != 0 ? QLocale().toString(DateTimeToQDate(created), QLocale::ShortFormat)
                                       : QStringLiteral("не описана"));
  FBalanceValueEdit->SetValue(FObj->BalanceValue());
  // FillHistory uses FObj without a check, so it must stay behind the early return above.
  FillHistory();
}

// Builds the whole text in a list and sets it at once: the present owner as of now, an empty line,
// then the former owners.
void TExtraInfoForm::FillHistory() {
  QStringList lines;
  lines << QStringLiteral("По состоянию на ") + HistoryDate(Now()) + QLatin1Char(' ') + FObj->ObjectTypeString() +
               QLatin1Char(' ') + Quoted(FObj->Name()) + QStringLiteral(" принадлежит ") + Quoted(FObj->OwnerName()) +
               QStringLiteral(" (") + FObj->GetTopOwnerName() + QLatin1Char(')')
        << QString();
  // The former owners are reloaded before their count is read, so that the loop bounds fit the
  // fresh records.
  FObj->RefreshOldParent();
  ComPtr<IPowerInfoSystem> info = FObj->InfoSystem();
  // Runs from the last record to the first: with three records the order is 2, 1, 0.
  for (int32_t i = FObj->OldParentCount() - 1; i >= 0; --i) {
    const DateCodeRecord rec = FObj->OldParentIDs(i);
    ComPtr<IPowerObject> former = info ? info->ObjectByID(rec.Code) : ComPtr<IPowerObject>();
    // A former owner that can't be found by its code is left out, as there is no name or placement
    // to print.
    if (!former) continue;
    lines << QStringLiteral("До ") + HistoryDate(rec.DateTime) + QLatin1Char(' ') + Quoted(FObj->Name()) +
                 QStringLiteral(" принадлежал ") + Quoted(former->Name()) + QStringLiteral(" (") + former->Placement() +
                 QLatin1Char(')');
  }
  FMemoHistory->setPlainText(lines.join(QLatin1Char('\n')));
}

// Fills the display field alone; WriteObject does not store the units. The hourglass lasts until
// the end of the method.
void TExtraInfoForm::CalculateUnitsButtonClick() {
  if (!FObj) return;
  ui::THourglass hourglass;
  FUnitsEdit->SetValue(FObj->CalculateUnits());
}

void TExtraInfoForm::ParentObjectEditButtonClick() {
  if (!FObj) return;
  // A cancelled choice or "<нет>" keeps the owner shown: this window never
  // removes an owner.
  const int32_t id = SelectOwnerObject(FObj->ObjectTypeID());
  // Zero and negative results leave both the id and the shown name untouched.
  if (id <= 0) return;
  FParentObjectID = id;
  ComPtr<IPowerInfoSystem> info = FObj->InfoSystem();
  if (ComPtr<IPowerObject> owner = info ? info->ObjectByID(id) : ComPtr<IPowerObject>())
    FParentObjectEdit->setText(owner->Name());
}

// Refuses before the first setter runs, so a false result means that the object was not changed
// here.
bool TExtraInfoForm::WriteObject() {
  if (!FObj || FTrashCan) return false;
  FObj->SetBalanceValue(FBalanceValueEdit->Value());
  // The try block covers the owner alone; an exception from another setter goes on to the caller.
  // The id is passed even when the user did not choose a new owner, and is then the one loaded by
  // the constructor.
  try {
    FObj->SetOwnerID(FParentObjectID);
  } catch (const Exception& e) {
    // The object refuses an owner from its own subtree; the rest is written.
    ui::ShowError(e.Message());
  }
  FObj->SetComment(FCommentEdit->text());
  FObj->SetAlternativeName(FAltNameEdit->text());
  // This is also the result after a refused owner: the user has seen the error and the other
  // values are in the object.
  return true;
}

bool ShowExtraInfo(const ComPtr<IPowerObject>& Object) {
  if (!Object) return false;
  TExtraInfoForm form(Object);
  // Cancel ends here, and the edits vanish with the form.
  if (ui::ShowModal(form) != ui::mrOk) return false;
  return form.WriteObject();
}

}  // namespace tavex
