#include "ui/catalogue/work_details_form.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/cards/base/card_fields.h"
#include "controls/edits/date_time_edits.h"
#include "controls/trees/tree_edit.h"
#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/services/database_services.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/catalogue/add_subworks_form.h"
#include "ui/catalogue/catalogue_nodes.h"

namespace tavex {

using namespace catalogue;

namespace {

constexpr int32_t kPdWorkType = pdWorkType;

TCustomDateTimeEdit* DateEdit(QWidget* Parent, const char* Name) {
  TCustomDateTimeEdit* edit = NewDateField(Parent, QString::fromLatin1(Name), dtDateTime);
  edit->setEnabled(false);
  return edit;
}

// The two moments a rule compared, as their fields show them to the second:
// two dates that read the same may differ in the time.
QString Compared(const QString& FirstName, const TCustomDateTimeEdit* First, const QString& SecondName,
                 const TCustomDateTimeEdit* Second) {
  return QStringLiteral("(%1 %2, %3 %4)").arg(FirstName, First->Text(), SecondName, Second->Text());
}

}  // namespace

TWorkDetailsForm::TWorkDetailsForm(const ComPtr<IPowerWork>& Work, QWidget* Parent)
    : QDialog(Parent), FTopWork(Work), FCurrWork(Work) {
  setObjectName(QStringLiteral("WorkDetailsForm"));
  resize(820, 460);
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* bar = new QHBoxLayout;
  auto* refresh = new QToolButton(this);
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  refresh->setToolTip(QStringLiteral("Обновить список"));
  refresh->setText(QStringLiteral("↻"));
  FAddSubwork = new QToolButton(this);
  FAddSubwork->setObjectName(QStringLiteral("AddSubworkButton"));
  FAddSubwork->setText(QStringLiteral("Добавить подработу"));
  FAddSubwork->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(FAddSubwork);
  menu->setObjectName(QStringLiteral("AddSubworkMenu"));
  FAddSameObject = menu->addAction(QStringLiteral("Для текущего объекта"));
  FAddSameObject->setObjectName(QStringLiteral("AddSameObject"));
  QAction* other = menu->addAction(QStringLiteral("Для другого объекта"));
  other->setObjectName(QStringLiteral("AddChooseObject"));
  FAddTemplate = menu->addAction(QStringLiteral("Из шаблона"));
  FAddTemplate->setObjectName(QStringLiteral("AddTemplate"));
  FAddTemplate->setEnabled(false);
  FAddSubwork->setMenu(menu);
  FDelete = new QToolButton(this);
  FDelete->setObjectName(QStringLiteral("DeleteButton"));
  FDelete->setText(QStringLiteral("Удалить"));
  FDelete->setToolTip(QStringLiteral("Удалить работу"));
  bar->addWidget(refresh);
  bar->addWidget(FAddSubwork);
  bar->addWidget(FDelete);
  bar->addStretch();
  left->addLayout(bar);
  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("WorksTreeView"));
  FTree->setHeaderHidden(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  left->addWidget(FTree, 1);
  layout->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  auto* sheet = new QWidget(FPages);
  sheet->setObjectName(QStringLiteral("WorkSheet"));
  FPages->addTab(sheet, QStringLiteral("Описание"));
  for (const char* hidden : {"Операции", "Документы"}) {
    auto* page = new QLabel(QStringLiteral("В разработке!"), FPages);
    FPages->addTab(page, QString::fromUtf8(hidden));
    FPages->setTabVisible(FPages->count() - 1, false);
  }
  auto* grid = new QGridLayout(sheet);
  FWorkTypeEdit = new TTreeEdit(sheet);
  FWorkTypeEdit->setObjectName(QStringLiteral("WorkTypeEdit"));
  auto* typeButton = new QToolButton(sheet);
  typeButton->setObjectName(QStringLiteral("WorkTypeButton"));
  typeButton->setToolTip(QStringLiteral("Редактор справочника\r\nвидов работ"));
  typeButton->setText(QStringLiteral("..."));
  grid->addWidget(new QLabel(QStringLiteral("Вид работы:"), sheet), 0, 0);
  grid->addWidget(FWorkTypeEdit, 0, 1);
  grid->addWidget(typeButton, 0, 2);
  auto boxRow = [&](int Row, QCheckBox*& Box, const char* BoxName, const QString& Text, TCustomDateTimeEdit*& Edit,
                    const char* EditName) {
    Box = new QCheckBox(Text, sheet);
    Box->setObjectName(QString::fromLatin1(BoxName));
    grid->addWidget(Box, Row, 0);
    Edit = DateEdit(sheet, EditName);
    grid->addWidget(Edit, Row, 1);
  };
  auto dateRow = [&](int Row, const QString& Text, TCustomDateTimeEdit*& Edit, const char* EditName) {
    grid->addWidget(new QLabel(Text, sheet), Row, 0);
    Edit = DateEdit(sheet, EditName);
    grid->addWidget(Edit, Row, 1);
  };
  boxRow(1, FIsPlanned, "IsPlannedBox", QStringLiteral("Работа запланирована, дата:"), FPlanDate, "PlanDateEdit");
  boxRow(2, FIsApproved, "IsApprovedBox", QStringLiteral("Работа утверждена, дата:"), FApprovDate, "ApprovDateEdit");
  dateRow(3, QStringLiteral("Дата начала работы по графику:"), FStartPlan, "StartPlanEdit");
  dateRow(4, QStringLiteral("Дата окончания работы по графику:"), FEndPlan, "EndPlanEdit");
  boxRow(5, FIsStarted, "IsStartedBox", QStringLiteral("Работа начата, дата по факту:"), FStartReal, "StartRealEdit");
  boxRow(6, FIsEnded, "IsEndedBox", QStringLiteral("Работа окончена, дата по факту:"), FEndReal, "EndRealEdit");
  FIsAccepted = new QCheckBox(QStringLiteral("Принята"), sheet);
  FIsAccepted->setObjectName(QStringLiteral("IsAccepted"));
  grid->addWidget(FIsAccepted, 7, 0);
  FIsApproved->setEnabled(false);
  FIsEnded->setEnabled(false);
  FIsAccepted->setEnabled(false);
  grid->addWidget(new QLabel(QStringLiteral("Примечание:"), sheet), 8, 0);
  FNotes = new QPlainTextEdit(sheet);
  FNotes->setObjectName(QStringLiteral("NotesMemo"));
  LimitMemoToColumn(FNotes, QStringLiteral("Работа.Примечание"));
  grid->addWidget(FNotes, 9, 0, 1, 3);
  right->addWidget(FPages, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("Записать"), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  close->setObjectName(QStringLiteral("CloseButton"));
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  buttons->addWidget(close);
  right->addLayout(buttons);
  layout->addLayout(right, 1);

  connect(refresh, &QToolButton::clicked, this, [this] { RefreshButtonClick(); });
  connect(FAddSameObject, &QAction::triggered, this, [this] { AddSameObjectClick(); });
  connect(other, &QAction::triggered, this, [this] { AddChooseObjectClick(); });
  connect(FAddTemplate, &QAction::triggered, this, [this] { AddTemplateClick(); });
  connect(FDelete, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(save, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  connect(FTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Current, QTreeWidgetItem* Previous) { ItemChanged(Current, Previous); });
  connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* Item) { ExpandItem(Item); });
  for (QCheckBox* box : {FIsPlanned, FIsApproved, FIsStarted, FIsEnded})
    connect(box, &QCheckBox::clicked, this, [this](bool) {
      BoxRules();
      SetModified();
    });
  for (TCustomDateTimeEdit* edit : {FPlanDate, FApprovDate, FStartPlan, FEndPlan, FStartReal, FEndReal})
    connect(edit, &QLineEdit::textChanged, this, [this] { SetModified(); });
  connect(FIsAccepted, &QCheckBox::clicked, this, [this](bool) { SetModified(); });
  connect(FNotes, &QPlainTextEdit::textChanged, this, [this] { SetModified(); });
  connect(FWorkTypeEdit, &QLineEdit::textChanged, this, [this] {
    SetModified();
    WorkTypeRecord rec;
    const int32_t type = GetTreeComboValueID(FWorkTypeEdit);
    if (type > 0) LoadWorkTypeRecord(type, rec);
    FAddTemplate->setEnabled(rec.SubworkCount > 0);
  });
  connect(typeButton, &QToolButton::clicked, this, [this] {
    if (!FCurrWork) return;
    ComPtr<IPowerObject> object = FCurrWork->PowerObject();
    EditTableAndRefillTreeCombo(
        FWorkTypeEdit, kPdWorkType, QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
        QStringLiteral("Группа_работ;Описание"),
        QStringLiteral("Код_типа_объекта=%1").arg(object ? ObjectKindNumber(object->ObjectTypeID()) : 0));
  });

  FIsNew = FTopWork && FTopWork->WorkID() < 1;
  if (FTopWork)
    if (ComPtr<IPowerObject> object = FTopWork->PowerObject()) FPIS = object->InfoSystem();
}

void TWorkDetailsForm::BoxRules() {
  const bool planned = FIsPlanned->isChecked();
  FPlanDate->setEnabled(planned);
  FStartPlan->setEnabled(planned);
  FEndPlan->setEnabled(planned);
  FIsApproved->setEnabled(planned);
  if (!planned) FIsApproved->setChecked(false);
  FApprovDate->setEnabled(FIsApproved->isChecked());
  if (FIsApproved->isChecked() && FApprovDate->Value() == 0) FApprovDate->SetValue(Now());
  const bool started = FIsStarted->isChecked();
  FStartReal->setEnabled(started);
  FIsEnded->setEnabled(started);
  if (!started) FIsEnded->setChecked(false);
  const bool ended = FIsEnded->isChecked();
  FEndReal->setEnabled(ended);
  FIsAccepted->setEnabled(ended);
  if (!ended) FIsAccepted->setChecked(false);
}

QString WorkItemText(IPowerWork* Work, bool PlansList) {
  auto date = [PlansList](TOleDate Value) {
    return Value > 0 || PlansList ? QLocale().toString(DateTimeToQDate(Value), QLocale::ShortFormat) : QString();
  };
  ComPtr<IPowerObject> object = Work->PowerObject();
  const QString head = (object ? object->Name() : QString()) + QStringLiteral(" - ") + Work->WorkType().Description;
  switch (Work->Status()) {
    case wsNone:
      return date(PlansList ? Work->StartDateReal() : Work->StartDatePlanned()) + QLatin1Char(' ') + head +
             QStringLiteral(" (???)");
    case wsPlanned:
      return date(Work->StartDatePlanned()) + QLatin1Char(' ') + head + QStringLiteral(" (запланирована ") +
             date(Work->PlanningDate()) + QLatin1Char(')');
    case wsApproved:
      return date(Work->StartDatePlanned()) + QLatin1Char(' ') + head + QStringLiteral(" (утверждена ") +
             date(Work->ApprovalDate()) + QLatin1Char(')');
    case wsRunning:
      return date(Work->StartDateReal()) + QLatin1Char(' ') + head +
             (PlansList ? QStringLiteral(" (начата ") + date(Work->StartDateReal()) + QLatin1Char(')')
                        : QStringLiteral(" (начата)"));
    case wsAccepted:
      return date(Work->StartDateReal()) + QLatin1Char(' ') + head + QStringLiteral(" (закончена ") +
             date(Work->EndDateReal()) + QLatin1Char(')');
  }
  return head;
}

void TWorkDetailsForm::Work2Tree(QTreeWidgetItem* Item, IPowerWork* Work) {
  ComPtr<IPowerObject> object = Work->PowerObject();
  const QString text = WorkItemText(Work, false);
  Item->setText(0, text);
  const int32_t image = object ? GetObjectTypeImageIndex(object->ObjectTypeID()) : -1;
  SetNodeImage(Item, image);
  Item->setIcon(0, GetTavexSmallImages().Icon(image));
  SetNodeData(Item, Work->WorkID() > 0 ? Work->WorkID() : -1);
  if (Work->WorkID() > 0) {
    Work->RefreshWorks();
    if (Work->WorkCount(0) > 0 && Item->childCount() == 0) AddPlaceholder(Item);
  }
}

void TWorkDetailsForm::Work2Panel(IPowerWork* Work) {
  FFilling = true;
  ComPtr<IPowerObject> object = Work->PowerObject();
  FillTreeCombo(FWorkTypeEdit, QStringLiteral("Справочник_видов_работ"), QStringLiteral("Код_вида_работы"),
                QStringLiteral("Группа_работ;Описание"),
                QStringLiteral("Код_типа_объекта=%1").arg(object ? ObjectKindNumber(object->ObjectTypeID()) : 0));
  SelectTreeComboValue(FWorkTypeEdit, Work->WorkTypeID());
  FIsPlanned->setChecked(Work->IsPlanned());
  BoxRules();
  FPlanDate->SetValue(Work->PlanningDate());
  FIsApproved->setChecked(Work->IsApproved());
  FApprovDate->SetValue(Work->ApprovalDate());
  BoxRules();
  FStartPlan->SetValue(Work->StartDatePlanned());
  FEndPlan->SetValue(Work->EndDatePlanned());
  FIsStarted->setChecked(Work->StartDateReal() > 0);
  BoxRules();
  FStartReal->SetValue(Work->StartDateReal());
  FIsEnded->setChecked(Work->EndDateReal() > 0);
  BoxRules();
  FEndReal->SetValue(Work->EndDateReal());
  FNotes->setPlainText(Work->Notes());
  FIsAccepted->setChecked(Work->IsAccepted());
  FFilling = false;
  FIsModified = false;
}

void TWorkDetailsForm::RefreshButtonClick() {
  if (!SettleChanges()) return;
  FCurrWork = FTopWork;
  const bool was = FReverting;
  FReverting = true;
  FTree->clear();
  auto* top = new QTreeWidgetItem(FTree);
  Work2Tree(top, FTopWork.get());
  FTree->setCurrentItem(top);
  FReverting = was;
  Work2Panel(FTopWork.get());
  FCurrObj = FTopWork->PowerObject();
  FAddSubwork->setEnabled(FTopWork->WorkID() > 0);
  FDelete->setEnabled(FTopWork->WorkID() > 0);
}

void TWorkDetailsForm::ExpandItem(QTreeWidgetItem* Item) {
  if (!FPIS || FReverting) return;
  const bool mark = NodeStateIndex(Item) > 0;
  SetNodeStateIndex(Item, 0);
  ComPtr<IPowerWork> work = FPIS->WorkByID(NodeData(Item));
  if (!work) {
    // Deleted elsewhere: the item goes.
    delete Item;
    return;
  }
  const bool was = FReverting;
  FReverting = true;
  work->RefreshWorks();
  qDeleteAll(Item->takeChildren());
  for (int32_t kind = 1; kind <= 4; ++kind)
    for (int32_t i = 0, n = work->WorkCount(kind); i < n; ++i)
      if (ComPtr<IPowerWork> sub = work->Works(kind, i)) Work2Tree(new QTreeWidgetItem(Item), sub.get());
  FReverting = was;
  if (mark && FCurrObj) {
    ComPtr<IPowerWork> added = work->AddWork(FCurrObj->Id());
    if (!added) return;
    added->SetIsPlanned(true);
    added->SetPlanningDate(Now());
    FCurrWork = added;
    auto* child = new QTreeWidgetItem(Item);
    Work2Tree(child, added.get());
    FReverting = true;
    FTree->setCurrentItem(child);
    FReverting = was;
    Work2Panel(added.get());
    FIsModified = true;
  }
}

void TWorkDetailsForm::ItemChanged(QTreeWidgetItem* Current, QTreeWidgetItem* Previous) {
  if (FReverting || !Current) return;
  if (Previous && Previous != Current && !SettleChanges()) {
    FReverting = true;
    if (FTree->indexOfTopLevelItem(Previous) >= 0 || Previous->parent()) FTree->setCurrentItem(Previous);
    FReverting = false;
    return;
  }
  if (!FTree->currentItem()) return;
  Current = FTree->currentItem();
  const int32_t id = NodeData(Current);
  FAddSubwork->setEnabled(id > 0);
  FDelete->setEnabled(id > 0);
  if (!FCurrWork || FCurrWork->WorkID() != id) {
    ComPtr<IPowerWork> work = FPIS ? FPIS->WorkByID(id) : ComPtr<IPowerWork>();
    if (!work) {
      FReverting = true;
      delete Current;
      FReverting = false;
      return;
    }
    FCurrWork = work;
    Work2Panel(work.get());
  }
  FCurrObj = FCurrWork->PowerObject();
  if (FCurrObj) FAddSameObject->setIcon(GetTavexSmallImages().Icon(GetObjectTypeImageIndex(FCurrObj->ObjectTypeID())));
}

bool TWorkDetailsForm::Fail(const QString& Message, QWidget* Focus) {
  ui::MessageDlg(Message, ui::mtError, ui::mbOKOnly);
  FPages->setCurrentIndex(0);
  if (Focus) Focus->setFocus();
  return false;
}

bool TWorkDetailsForm::SaveButtonClick() {
  if (!FCurrWork || !CheckDateFields(this)) return false;
  const bool planned = FIsPlanned->isChecked(), approved = FIsApproved->isChecked();
  const bool started = FIsStarted->isChecked(), ended = FIsEnded->isChecked();
  const TDateTime planning = FPlanDate->Value(), approval = FApprovDate->Value();
  const TDateTime startPlan = FStartPlan->Value(), endPlan = FEndPlan->Value();
  const TDateTime startReal = FStartReal->Value(), endReal = FEndReal->Value();
  const int32_t type = GetTreeComboValueID(FWorkTypeEdit);
  if (type <= 0) return Fail(QStringLiteral("Необходимо указать вид работы"), FWorkTypeEdit);
  if (!planned && !approved && !started && !ended && !FIsAccepted->isChecked())
    return Fail(QStringLiteral("Данная работа не имеет ни одной даты, и ей не присвоен никакой статус"), nullptr);
  if (approved && planning > approval)
    return Fail(QStringLiteral("Дата утверждения графика работы не может быть меньше даты планирования ") +
                    Compared(QStringLiteral("утверждение"), FApprovDate, QStringLiteral("планирование"), FPlanDate),
                FApprovDate);
  if (planned && startPlan == 0)
    return Fail(QStringLiteral("Необходимо указать дату начала работы по графику или снять галочку \"Работа "
                               "запланирована\" "),
                FStartPlan);
  if (planned && endPlan == 0)
    return Fail(QStringLiteral("Необходимо указать дату окончания работы по графику или снять галочку \"Работа "
                               "запланирована\" "),
                FEndPlan);
  if (planned && startPlan < planning)
    return Fail(QStringLiteral("Дата начала работы по графику не может быть меньше даты планирования ") +
                    Compared(QStringLiteral("начало"), FStartPlan, QStringLiteral("планирование"), FPlanDate),
                FPlanDate);
  if (planned && startPlan > endPlan)
    return Fail(QStringLiteral("Дата окончания работы по плану не может быть меньше даты начала работы по плану ") +
                    Compared(QStringLiteral("окончание"), FEndPlan, QStringLiteral("начало"), FStartPlan),
                FEndPlan);
  if (started && startReal == 0)
    return Fail(QStringLiteral("Необходимо указать дату начала работы по факту или снять галочку \"Работа начата\" "),
                FStartReal);
  if (ended && endReal == 0)
    return Fail(
        QStringLiteral("Необходимо указать дату окончания работы по факту или снять галочку \"Работа окончена\" "),
        FEndReal);
  if (started && ended && startReal > endReal)
    return Fail(QStringLiteral("Дата окончания работы по факту не может быть меньше даты начала работы по факту ") +
                    Compared(QStringLiteral("окончание"), FEndReal, QStringLiteral("начало"), FStartReal),
                FEndReal);

  FCurrWork->SetWorkTypeID(type);
  FCurrWork->SetIsPlanned(planned);
  FCurrWork->SetPlanningDate(planning);
  FCurrWork->SetIsApproved(approved);
  FCurrWork->SetApprovalDate(approval);
  FCurrWork->SetStartDatePlanned(startPlan);
  FCurrWork->SetEndDatePlanned(endPlan);
  FCurrWork->SetStartDateReal(started ? startReal : 0);
  FCurrWork->SetEndDateReal(ended ? endReal : 0);
  FCurrWork->SetNotes(FNotes->toPlainText());
  FCurrWork->SetIsAccepted(FIsAccepted->isChecked());
  try {
    FCurrWork->Post();
  } catch (const Exception& e) {
    // The save did not stand: the edits stay and the item is not refilled.
    LogMessage(QStringLiteral("TWorkDetailsForm.SaveButtonClick: ") + e.Message());
    ui::MessageDlg(e.Message(), ui::mtError, ui::mbOKOnly);
    return false;
  }
  FIsModified = false;
  if (QTreeWidgetItem* item = FTree->currentItem()) {
    Work2Tree(item, FCurrWork.get());
    if (item == FTree->topLevelItem(0)) setWindowTitle(item->text(0));
  }
  FAddSubwork->setEnabled(true);
  FDelete->setEnabled(true);
  return true;
}

void TWorkDetailsForm::DeleteButtonClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  if (!item) return;
  ComPtr<IPowerWork> work = FPIS ? FPIS->WorkByID(NodeData(item)) : ComPtr<IPowerWork>();
  if (!work) {
    delete item;
  } else if (DictionaryWindows().ConfirmDeletion(work.get())) {
    if (FPIS->DeleteWork(NodeData(item))) {
      FReverting = true;
      delete item;
      FReverting = false;
      if (FTree->currentItem()) ItemChanged(FTree->currentItem(), nullptr);
    }
  }
  if (!FTree->currentItem()) {
    FIsModified = false;
    reject();
  }
}

bool TWorkDetailsForm::SettleChanges() {
  if (!FIsModified) return true;
  if (ui::MessageDlg(QStringLiteral("Записать изменения?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    SaveButtonClick();
  } else {
    FIsModified = false;
    if (FCurrWork && FCurrWork->WorkID() < 1)
      if (QTreeWidgetItem* item = FTree->currentItem(); item && NodeData(item) < 0) {
        FReverting = true;
        delete item;
        FReverting = false;
      }
  }
  return !FIsModified;
}

void TWorkDetailsForm::MarkForNewSubwork(QTreeWidgetItem* Item) {
  SetNodeStateIndex(Item, 1);
  if (Item->isExpanded()) {
    ExpandItem(Item);
  } else {
    if (Item->childCount() == 0) AddPlaceholder(Item);
    Item->setExpanded(true);
  }
}

void TWorkDetailsForm::AddSameObjectClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  if (!item || !SettleChanges()) return;
  MarkForNewSubwork(item);
}

void TWorkDetailsForm::AddChooseObjectClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  if (!item || !FPIS) return;
  const PowerObjectTypesConstants type = FPIS->SelectObjectTypeID();
  int32_t id = 0;
  if (ObjectKindNumber(type) > 0) id = FPIS->SelectObjectID(type, QStringLiteral("Выбор объекта"));
  ComPtr<IPowerObject> object = FPIS->ObjectByID(id);
  if (!object) return;
  FCurrObj = object;
  MarkForNewSubwork(item);
}

void TWorkDetailsForm::AddTemplateClick() {
  QTreeWidgetItem* item = FTree->currentItem();
  if (!item) return;
  if (item->childCount() == 0) AddPlaceholder(item);
  FReverting = true;
  item->setExpanded(false);
  FReverting = false;
  if (AddSubworksFromTemplate(NodeData(item))) {
    if (item->isExpanded())
      ExpandItem(item);
    else
      item->setExpanded(true);
  }
}

void TWorkDetailsForm::done(int Result) {
  if (!SettleChanges()) return;
  QDialog::done(Result);
}

bool ShowWorkDetails(const ComPtr<IPowerWork>& Work) {
  if (!Work) return false;
  TWorkDetailsForm form(Work);
  form.RefreshButtonClick();
  if (QTreeWidgetItem* top = form.WorksTreeView()->topLevelItem(0)) form.setWindowTitle(top->text(0));
  ui::ShowModal(form);
  const bool kept = form.WorksTreeView()->topLevelItemCount() > 0;
  return form.IsNew() ? Work->WorkID() > 0 && kept : kept;
}

}  // namespace tavex
