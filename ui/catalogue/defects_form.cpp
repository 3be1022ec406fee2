/*
 * Builds two modal dialogs over an object's defects: a list with refresh, add, edit and delete,
 * and a card for one defect with its type, value, dates, notes, causes and effects. The list opens
 * the card and rebuilds itself once the card closes. In the card the chosen type drives the unit,
 * the value field, the cause menu and the effects, and saving copies the widgets into the defect
 * before posting it. Cause buttons stay off while the chosen type may differ from the stored one,
 * so a save has to come before causes can be edited.
 */
#include "ui/catalogue/window_parts.h"
#include "ui/cards/base/card_fields.h"
#include "ui/catalogue/defects_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "core/images/tavex_images.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"

namespace tavex {

namespace {

constexpr int kDefectImage = 1364;
constexpr int kCauseImage = 2632;
const QString kTypesTable = QStringLiteral("Справочник_типов_неисправностей");

// A date in the short form, with the time when it is not midnight.
QString DefectDate(TOleDate Value) {
  const QDateTime dt = DateTimeToQDateTime(Value);
  QString text = QLocale().toString(dt.date(), QLocale::ShortFormat);
  // The whole part of an OLE date is the day and the fraction is the time: 2.0 is midnight on
  // 01.01.1900 and prints the date alone, while 2.5 is noon that day and gets the time appended.
  if (dt.time() != QTime(0, 0)) text += QLatin1Char(' ') + QLocale().toString(dt.time(), QLocale::LongFormat);
  return text;
}

// A date edit left at 30.12.1899 means no date.
TOleDate EditDate(const TCustomDateTimeEdit* Edit) { return Edit->DateYear() == 1899 ? 0 : Edit->Value(); }

TCustomDateTimeEdit* DefectDateEdit(QWidget* Parent, const char* Name) {
  return NewDateField(Parent, QString::fromLatin1(Name));
}

}  // namespace

// Creates the widgets first, then connects them, then loads data, because the handlers use the
// combo, the cause list and the menu through member pointers. A given Defect is shown as stored;
// with a null Defect, the object is asked for a new one.
TDefectDetailsForm::TDefectDetailsForm(const ComPtr<IPowerObject>& Object, const ComPtr<IPowerDefect>& Defect,
                                       QWidget* Parent)
    : QDialog(Parent), FObject(Object), FDefect(Defect) {
  setObjectName(QStringLiteral("DefectDetailsForm"));
  setWindowTitle(QStringLiteral("Неисправность"));
  setWindowIcon(GetTavexSmallImages().Icon(kDefectImage));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  FTypeBox = new QComboBox(this);
  FTypeBox->setObjectName(QStringLiteral("DefectTypeBox"));
  auto* typeButton = new QToolButton(this);
  typeButton->setObjectName(QStringLiteral("DefectTypeButton"));
  typeButton->setToolTip(QStringLiteral("Редактор справочника\r\n типов работ"));
  typeButton->setText(QStringLiteral("..."));
  grid->addWidget(new QLabel(QStringLiteral("Неисправность:"), this), 0, 0);
  grid->addWidget(FTypeBox, 0, 1);
  grid->addWidget(typeButton, 0, 2);
  FValueEdit = new TFloatEdit(this);
  FValueEdit->setObjectName(QStringLiteral("DefectValueEdit"));
  FValueEdit->SetMaxValue(10000000);
  FUnits = new QLabel(this);
  FUnits->setObjectName(QStringLiteral("UnitsLabel"));
  grid->addWidget(new QLabel(QStringLiteral("Количественная оценка:"), this), 1, 0);
  grid->addWidget(FValueEdit, 1, 1);
  grid->addWidget(FUnits, 1, 2);
  FDetection = DefectDateEdit(this, "DetectionDateEdit");
  FNeedRepair = DefectDateEdit(this, "NeedRepairEdit");
  FRepair = DefectDateEdit(this, "RepairDateEdit");
  grid->addWidget(new QLabel(QStringLiteral("Дата обнаружения:"), this), 2, 0);
  grid->addWidget(FDetection, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("Необходимо устранить до:"), this), 3, 0);
  grid->addWidget(FNeedRepair, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Когда устранена:"), this), 4, 0);
  grid->addWidget(FRepair, 4, 1);
  grid->addWidget(new QLabel(QStringLiteral("Примечание:"), this), 5, 0);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("DefectMemo"));
  LimitMemoToColumn(FMemo, QStringLiteral("Неисправность.Примечание"));
  grid->addWidget(FMemo, 5, 1, 1, 2);
  layout->addLayout(grid);
  auto* causes = new QGroupBox(QStringLiteral("Причины неисправности"), this);
  auto* cl = new QVBoxLayout(causes);
  auto* bar = new QHBoxLayout;
  auto button = [causes, bar](const char* Name, const QString& Caption, const QString& Hint) {
    auto* b = new QToolButton(causes);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    b->setToolTip(Hint);
    // Cause buttons start disabled; Defect2Panel or a successful save turns refresh and add on,
    // while delete also waits for a selected row.
    b->setEnabled(false);
    bar->addWidget(b);
    return b;
  };
  FRefreshCause = button("RefreshCauseButton", QStringLiteral("Обновить"), QStringLiteral("Обновить список причин"));
  FAddCause = button("AddCauseButton", QStringLiteral("Добавить"), QStringLiteral("Добавить причину неисправности"));
  FDelCause = button("DelCauseButton", QStringLiteral("Удалить"), QStringLiteral("Удалить причину неисправности"));
  bar->addStretch();
  cl->addLayout(bar);
  FCauses = new QTreeWidget(causes);
  FCauses->setObjectName(QStringLiteral("CauseListView"));
  FCauses->setHeaderHidden(true);
  FCauses->setRootIsDecorated(false);
  cl->addWidget(FCauses);
  layout->addWidget(causes);
  auto* effects = new QGroupBox(QStringLiteral("Следствия неисправности"), this);
  auto* el = new QVBoxLayout(effects);
  FEffects = new QTreeWidget(effects);
  FEffects->setObjectName(QStringLiteral("EffectsListView"));
  FEffects->setHeaderHidden(true);
  FEffects->setRootIsDecorated(false);
  el->addWidget(FEffects);
  layout->addWidget(effects);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  FPostButton = new QPushButton(QStringLiteral("Записать"), this);
  FPostButton->setObjectName(QStringLiteral("PostButton"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(FPostButton);
  buttons->addWidget(close);
  // Closing ends in reject() even after a successful save, so the dialog result does not tell the
  // caller whether anything was stored.
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  layout->addLayout(buttons);
  FCausesMenu = new QMenu(this);
  FCausesMenu->setObjectName(QStringLiteral("CausesPopupMenu"));

  connect(FPostButton, &QPushButton::clicked, this, [this] { PostButtonClick(); });
  connect(FRefreshCause, &QToolButton::clicked, this, [this] { RefreshCauseButtonClick(); });
  connect(FAddCause, &QToolButton::clicked, this, [this] {
    // The point (0, height) is the button's lower left corner; mapped to screen coordinates, it
    // makes the menu open directly beneath the button.
    if (FDefect) FCausesMenu->popup(FAddCause->mapToGlobal(QPoint(0, FAddCause->height())));
  });
  connect(FDelCause, &QToolButton::clicked, this, [this] { DelCauseButtonClick(); });
  // Delete follows the current row, so it goes off again when the list has no current item.
  connect(FCauses, &QTreeWidget::currentItemChanged, this,
          [this] { FDelCause->setEnabled(FCauses->currentItem() != nullptr); });
  connect(typeButton, &QToolButton::clicked, this, [this] {
    // Uses the same filter as the first fill below, so the combo still offers only types for this
    // kind of object after the dictionary has been edited. Keep the two conditions in step.
    EditTableAndRefillCombo(
        FTypeBox, pdDefectType, kTypesTable, QStringLiteral("Код_типа_неисправности"), QStringLiteral("Описание"),
        QStringLiteral("Код_типа_объекта = %1").arg(FObject ? ObjectKindNumber(FObject->ObjectTypeID()) : 0));
  });

  // Filled before the change signal is connected, so adding the first entries does not run
  // DefectTypeBoxChange on a half-built form. For kind number 3 the condition reads
  // "Код_типа_объекта = 3"; with no object it compares with 0.
  FillCombo(FTypeBox, kTypesTable, QStringLiteral("Код_типа_неисправности"), QStringLiteral("Описание"),
            QStringLiteral("Код_типа_объекта = %1").arg(FObject ? ObjectKindNumber(FObject->ObjectTypeID()) : 0));
  connect(FTypeBox, &QComboBox::currentIndexChanged, this, [this](int) { DefectTypeBoxChange(); });
  if (FDefect) {
    Defect2Panel();
  } else if (FObject) {
    // The new defect is held in FDefect just like an existing one, so saving takes the same path
    // for both. Its causes stay locked until the first successful save.
    FDefect = FObject->AddDefect();
    FUnits->clear();
    EnableCauseButtons(false);
  }
}

void TDefectDetailsForm::EnableCauseButtons(bool Enabled) {
  FRefreshCause->setEnabled(Enabled);
  FAddCause->setEnabled(Enabled);
  // Delete needs a current row as well as permission, unlike the other two buttons.
  FDelCause->setEnabled(Enabled && FCauses->currentItem());
}

// Loads the stored defect into the widgets. The type goes first because its handler resets the
// unit, the value field and the cause buttons; the lines after it then put the defect's own data
// over those defaults.
void TDefectDetailsForm::Defect2Panel() {
  SelectComboValue(FTypeBox, FDefect->DefectTypeID());
  // Called directly because the combo signals only when its index changes: if the stored type is
  // already the current entry, no signal comes and the menu, effects and unit would stay unfilled.
  DefectTypeBoxChange();
  // A value has meaning only with a unit. Without one the field shows 0 and cannot be edited.
  if (!FDefect->MeasureUnit().isEmpty()) {
    FValueEdit->SetValue(FDefect->Value());
  } else {
    FValueEdit->SetValue(0);
    FValueEdit->setEnabled(false);
  }
  FDetection->SetValue(FDefect->DetectionDate());
  FNeedRepair->SetValue(FDefect->NeedRepairDate());
  FMemo->setPlainText(FDefect->Notes());
  FRepair->SetValue(FDefect->RepairDate());
  RefreshCauseButtonClick();
  FillEffects();
  // Replaces the dictionary unit written by DefectTypeBoxChange with the one the defect itself
  // reports.
  FUnits->setText(FDefect->MeasureUnit());
  // DefectTypeBoxChange has just disabled these. The type on screen is the stored one here, so
  // causes may be edited at once.
  FRefreshCause->setEnabled(true);
  FAddCause->setEnabled(true);
}

// Rebuilds the add menu with the causes the dictionary lists for one defect type. Clearing first
// drops the previous type's actions along with their connections.
void TDefectDetailsForm::BuildCausesPopup(int32_t DefectTypeID) {
  FCausesMenu->clear();
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT D1.* FROM Справочник_причин_неисправностей AS D1 WHERE D1.Код_типа_неисправности="
                          ":DefectTypeID"),
           {{QStringLiteral("DefectTypeID"), DefectTypeID}});
  for (q.First(); !q.Eof(); q.Next()) {
    QAction* a = FCausesMenu->addAction(GetTavexSmallImages().Icon(kCauseImage),
                                        q.FieldByName(QStringLiteral("Описание")).AsString());
    const int32_t cause = q.FieldByName(QStringLiteral("Код_типа_причины")).AsInteger();
    a->setData(cause);
    // The cause id is captured by value, since the action is triggered long after the query that
    // supplied it has gone out of scope.
    connect(a, &QAction::triggered, this, [this, cause] { AddCause(cause); });
  }
}

// Lists the effects for the type now selected in the combo, which may not be saved yet. The list
// is cleared before the query, so a type with no row or with empty text leaves it blank instead of
// keeping the previous type's effects.
void TDefectDetailsForm::FillEffects() {
  if (!FDefect) return;
  FEffects->clear();
  const int32_t type = GetComboValueID(FTypeBox);
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("SELECT Следствия FROM Справочник_типов_неисправностей WHERE Код_типа_неисправности = :TypeID"),
           {{QStringLiteral("TypeID"), type}});
  if (q.IsEmpty()) return;
  const QString effects = q.Fields(0).AsString();
  if (effects.isEmpty()) return;
  // One field holds all the effects, separated by semicolons: "a;b" gives two rows, "a" and "b".
  for (const QString& part : effects.split(QLatin1Char(';'))) {
    auto* item = new QTreeWidgetItem(FEffects, QStringList(part));
    item->setIcon(0, GetTavexSmallImages().Icon(kCauseImage));
  }
}

// Brings everything that depends on the type into line with the combo. It runs on a user's choice
// and also from Defect2Panel, which afterwards restores the stored value and the cause buttons.
void TDefectDetailsForm::DefectTypeBoxChange() {
  const int32_t type = GetComboValueID(FTypeBox);
  BuildCausesPopup(type);
  FillEffects();
  FPostButton->setEnabled(true);
  TVariant unit;
  GetDictFieldValue(pdDefectType, type, QStringLiteral("Единица_измерения"), unit);
  // An unset or null variant becomes an empty string, so a missing unit and an empty one take the
  // same path below.
  const QString text = unit.IsEmpty() || unit.IsNull() ? QString() : unit.ToString();
  FUnits->setText(text);
  FValueEdit->setEnabled(!text.isEmpty());
  // Zeroing the disabled field keeps a number typed for the previous type from being saved under a
  // type that has no unit.
  if (text.isEmpty()) FValueEdit->SetValue(0);
  // Causes follow the stored type: they change again after the save.
  EnableCauseButtons(false);
}

// Reloads the causes from the defect and adds them in index order, with no sorting. Row i
// therefore stands for cause i, which DelCauseButtonClick depends on.
void TDefectDetailsForm::RefreshCauseButtonClick() {
  if (!FDefect) return;
  FDefect->RefreshCauses();
  FCauses->clear();
  for (int32_t i = 0, n = FDefect->CauseCount(); i < n; ++i) {
    auto* item = new QTreeWidgetItem(FCauses, QStringList(FDefect->Causes(i)));
    item->setIcon(0, GetTavexSmallImages().Icon(kCauseImage));
  }
}

void TDefectDetailsForm::AddCause(int32_t CauseTypeID) {
  if (!FDefect) return;
  FDefect->AddCause(CauseTypeID);
  // The list is rebuilt from the defect instead of appending a row, so rows and cause indexes stay
  // matched.
  RefreshCauseButtonClick();
}

void TDefectDetailsForm::DelCauseButtonClick() {
  QTreeWidgetItem* item = FCauses->currentItem();
  if (!FDefect || !item) return;
  // The row number serves as the cause index, so it must be taken before the item is deleted.
  // Deleting the item also removes it from the tree: of rows 0, 1 and 2, removing 1 moves the last
  // row up to 1.
  FDefect->DeleteCause(FCauses->indexOfTopLevelItem(item));
  delete item;
}

// Checks the input, copies it into the defect and posts it. The checks come before the first
// setter, so refused input leaves the defect untouched. The dialog stays open after a successful
// save, which allows causes to be added next.
bool TDefectDetailsForm::PostButtonClick() {
  ui::THourglass hourglass;
  if (!CheckDateFields(this)) return false;
  const int32_t type = GetComboValueID(FTypeBox);
  // An id of zero or below counts as no type chosen.
  if (type <= 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать тип неисправности"), ui::mtError, ui::mbOKOnly);
    FTypeBox->setFocus();
    return false;
  }
  // EditDate turns any date in 1899 into 0, so an edit left unset is refused here, and so is
  // 31.12.1899 (OLE day 1). The first day that passes is 01.01.1900, OLE day 2.
  if (EditDate(FDetection) <= 0) {
    ui::MessageDlg(QStringLiteral("Необходимо указать реальную дату обнаружения"), ui::mtError, ui::mbOKOnly);
    FDetection->setFocus();
    return false;
  }
  if (!FDefect || !FObject) return false;
  FObject->RefreshDefects();
  FDefect->SetDefectTypeID(type);
  FDefect->SetValue(FValueEdit->Value());
  // The edit can be read directly because the check above has already ruled out the unset date.
  // The next two dates are optional and go through EditDate, which stores 0 when they are unset.
  FDefect->SetDetectionDate(FDetection->Value());
  FDefect->SetNeedRepairDate(EditDate(FNeedRepair));
  FDefect->SetRepairDate(EditDate(FRepair));
  FDefect->SetNotes(FMemo->toPlainText());
  try {
    FDefect->Post();
  } catch (const Exception& e) {
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
    // The cause buttons keep their state on failure: if the type was changed, they stay off until
    // a save succeeds.
    return false;
  }
  // The stored type now matches the combo, so causes can be edited. Delete is left to the
  // selection handler.
  FRefreshCause->setEnabled(true);
  FAddCause->setEnabled(true);
  return true;
}

TDefectsForm::TDefectsForm(const ComPtr<IPowerObject>& Object, QWidget* Parent) : QDialog(Parent), FObj(Object) {
  setObjectName(QStringLiteral("DefectsForm"));
  setWindowTitle(QStringLiteral("Неисправности"));
  setWindowIcon(GetTavexSmallImages().Icon(kDefectImage));
  resize(640, 360);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto button = [this, bar](const char* Name, const QString& Caption, const QString& Hint) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setText(Caption);
    b->setToolTip(Hint);
    bar->addWidget(b);
    return b;
  };
  connect(button("RefreshButton", QStringLiteral("Обновить"), QStringLiteral("Обновить список")), &QToolButton::clicked, this,
          [this] { RefreshButtonClick(); });
  connect(button("AddButton", QStringLiteral("Создать"), QStringLiteral("Создать неисправность")), &QToolButton::clicked, this,
          [this] { AddButtonClick(); });
  connect(button("EditButton", QStringLiteral("Изменить"), QStringLiteral("Редактировать неисправность")), &QToolButton::clicked, this,
          [this] { EditButtonClick(); });
  connect(button("DeleteButton", QStringLiteral("Удалить"), QStringLiteral("Удалить неисправность")), &QToolButton::clicked, this,
          [this] { DeleteButtonClick(); });
  FStatus = new QCheckBox(QStringLiteral("Только неустранённые"), this);
  FStatus->setObjectName(QStringLiteral("StatusCheckBox"));
  bar->addWidget(FStatus);
  bar->addStretch();
  layout->addLayout(bar);
  FView = new QTreeWidget(this);
  FView->setObjectName(QStringLiteral("DefectsView"));
  FView->setRootIsDecorated(false);
  FView->setHeaderLabels({QStringLiteral("Тип неисправности"), QStringLiteral("Значение"),
                          QStringLiteral("Дата обнаружения"), QStringLiteral("Исправить до"), QStringLiteral("Статус")});
  layout->addWidget(FView, 1);
  QPushButton* close = AddCloseRow(*this, *layout);
  close->setToolTip(QStringLiteral("Закрыть форму"));
  if (FObj) FObj->RefreshDefects();
}

void TDefectsForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Filling happens on show, after the constructor has finished, and again each time the dialog is
  // shown.
  RefreshButtonClick();
}

// Rebuilds all rows from freshly loaded defects. Existing items are destroyed, so no item pointer
// may be used after this call. Without an object it does nothing and the list stays empty.
void TDefectsForm::RefreshButtonClick() {
  if (!FObj) return;
  ui::THourglass hourglass;
  FView->clear();
  FObj->RefreshDefects();
  // The same flag goes to both the count and the lookup, so i runs over the filtered list. It is
  // read once, which keeps the two consistent for the whole loop.
  const bool unrepaired = FStatus->isChecked();
  for (int32_t i = 0, n = FObj->DefectCount(unrepaired); i < n; ++i) {
    ComPtr<IPowerDefect> d = FObj->Defects(i, unrepaired);
    if (!d) continue;
    auto* item = new QTreeWidgetItem(FView);
    item->setText(0, d->DefectTypeString());
    item->setText(1, QString::number(d->Value()));
    item->setText(2, DefectDate(d->DetectionDate()));
    item->setText(3, DefectDate(d->NeedRepairDate()));
    item->setText(4, d->RepairedNow() ? QStringLiteral("Исправлена") : QStringLiteral("Неисправлена"));
    // The id is kept on the row because row numbers shift with the filter and with skipped null
    // entries: row 0 may be the object's fourth defect when only unrepaired ones are shown.
    item->setData(0, Qt::UserRole, d->DefectID());
  }
  // Captions and values whole: "Дата обнаруже" names no column.
  for (int c = 0; c < FView->columnCount(); ++c) FView->resizeColumnToContents(c);
}

void TDefectsForm::AddButtonClick() {
  ShowDefectDetails(FObj, {});
  // Refreshes whatever the outcome, since the card can save and still close through reject().
  RefreshButtonClick();
}

void TDefectsForm::EditButtonClick() {
  QTreeWidgetItem* item = FView->currentItem();
  if (!item) {
    ui::ShowMessage(QStringLiteral("Выберите объект для редактирования"));
  } else if (ComPtr<IPowerDefect> d = FObj->DefectByID(item->data(0, Qt::UserRole).toInt())) {
    ShowDefectDetails(FObj, d);
  }
  RefreshButtonClick();
}

void TDefectsForm::DeleteButtonClick() {
  // With no current row, or an id the object no longer finds, nothing is deleted and the list is
  // only reloaded.
  if (QTreeWidgetItem* item = FView->currentItem())
    if (ComPtr<IPowerDefect> d = FObj->DefectByID(item->data(0, Qt::UserRole).toInt())) FObj->DeleteDefect(d->DefectID());
  RefreshButtonClick();
}

void ShowDefects(const ComPtr<IPowerObject>& Object) {
  // The form lives on the stack, so the modal call must finish before this function returns and
  // destroys it.
  TDefectsForm form(Object);
  ui::ShowModal(form);
}

// An empty Defect opens the card for a new one, as AddButtonClick does; otherwise the given defect
// is edited in place.
void ShowDefectDetails(const ComPtr<IPowerObject>& Object, const ComPtr<IPowerDefect>& Defect) {
  TDefectDetailsForm form(Object, Defect);
  ui::ShowModal(form);
}

}  // namespace tavex
