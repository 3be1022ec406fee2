/*
 * Runs a six-page wizard that gathers object types, general conditions, parameter and work filters
 * and output options, then hands the whole form to a pluggable query builder. ForwardButtonClick
 * and BackwardButtonClick move between pages that are tabs, only the current one being shown.
 * ParamList and ObjectTypes are the shared state: the condition panels are generated from
 * ParamList, and their editors write filter values back into it by index. The panels must
 * therefore be cleared and rebuilt whenever the chosen types change. Settings turns the controls
 * into a TWizardSettings for saving, and LoadSettings replays one into a freshly filled form
 * before it is shown.
 */
#include "reports/wizard/wizard_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/numeric_edits.h"
#include "controls/edits/text_edits.h"
#include "core/images/tavex_images.h"
#include "core/widgets/combo_edit.h"
#include "db/module/work_module.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/dataset.h"
#include "platform/host/interfaces.h"
#include "platform/system/save_file.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/user_turns.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "reports/selector/report_selector.h"
#include "reports/wizard/wizard_settings.h"

namespace tavex::wizard {

namespace {

constexpr int kRow = 22;
// Values kept under kStateRole on the nodes of ParentTreeView. They record the last handled check
// state, so the itemChanged handler can tell a new tick from any other change to the node.
constexpr int kMarked = 1, kUnmarked = 3;
// kIdRole holds a typed PowerObjectTypesConstants in ObjectTypeList but a plain integer object id
// in ParentTreeView, so each tree must be read back with its own type.
constexpr int kIdRole = Qt::UserRole, kStateRole = Qt::UserRole + 1, kTagProperty = 0;

QIcon Image(int32_t Index) { return QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(Index))); }

// An object without the property yields 0, because an invalid QVariant converts to 0.
int Tag(const QObject* Object) { return Object->property("Tag").toInt(); }
void SetTag(QObject* Object, int Value) { Object->setProperty("Tag", Value); }

QCheckBox* Box(const QString& Caption, const char* Name, QWidget* Parent) {
  auto* b = new QCheckBox(Caption, Parent);
  b->setObjectName(QString::fromLatin1(Name));
  return b;
}

}  // namespace

// The builder is reached through a function-local static returned by reference, so another module
// can assign it at start-up without depending on the initialisation order of globals. It stays
// empty until someone does.
std::function<void(TReportWizardForm&)>& BuildWizardQueryEntry() {
  static std::function<void(TReportWizardForm&)> entry;
  return entry;
}

// Same scheme for the field selection dialog. The three lists run in parallel, one element per
// object type, and the last two are passed by reference because the dialog answers through them.
std::function<int(const QStringList&, QList<bool>&, QList<QList<QPair<QString, int>>>&)>& SelectReportFieldsEntry() {
  static std::function<int(const QStringList&, QList<bool>&, QList<QList<QPair<QString, int>>>&)> entry;
  return entry;
}

// Builds all controls in code. A page's index follows from the order of the page() calls, and the
// switch in ForwardButtonClick and the test in StandartReportCheckBoxClick rely on those numbers,
// so inserting a page means renumbering both.
TReportWizardForm::TReportWizardForm(QWidget* Owner, IPowerInfoSystem* InfoSystem) : QDialog(Owner), PIS(InfoSystem) {
  (void)kTagProperty;
  setObjectName(QStringLiteral("ReportWizardForm"));
  setWindowTitle(QStringLiteral("Мастер отчетов"));
  resize(560, 460);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  auto page = [this](const QString& Caption) {
    auto* w = new QWidget(PageControl);
    PageControl->addTab(w, Caption);
    return w;
  };
  // 1. Types.
  QWidget* p1 = page(QStringLiteral("1. Типы объектов"));
  ObjectTypeList = new QTreeWidget(p1);
  ObjectTypeList->setObjectName(QStringLiteral("ObjectTypeList"));
  ObjectTypeList->setHeaderHidden(true);
  ObjectTypeList->setRootIsDecorated(false);
  auto* l1 = new QVBoxLayout(p1);
  l1->addWidget(new QLabel(QStringLiteral("Выберите тип объектов:"), p1));
  l1->addWidget(ObjectTypeList, 1);
  // 2. General conditions.
  QWidget* p2 = page(QStringLiteral("2. Общие условия"));
  NeedSelectedBox = Box(QStringLiteral("Объекты должны быть выделены на карте "), "NeedSelectedBox", p2);
  NeedOwnerBox = Box(QStringLiteral("Объекты должны принадлежать:"), "NeedOwnerBox", p2);
  OwnerEdit = new QComboBox(p2);
  OwnerEdit->setObjectName(QStringLiteral("OwnerEdit"));
  NeedAttendantBox = Box(QStringLiteral("Объекты должны обслуживаться:"), "NeedAttendantBox", p2);
  AttendantEdit = new QComboBox(p2);
  AttendantEdit->setObjectName(QStringLiteral("AttendantEdit"));
  NeedParentBox = Box(QStringLiteral("Объекты должны входить в состав:"), "NeedParentBox", p2);
  ParentTreeView = new QTreeWidget(p2);
  ParentTreeView->setObjectName(QStringLiteral("ParentTreeView"));
  ParentTreeView->setHeaderHidden(true);
  ParentTreeView->setIndentation(19);
  // These three start disabled because their check boxes start unticked; the toggled handlers
  // connected below enable them.
  for (QWidget* w : {static_cast<QWidget*>(OwnerEdit), static_cast<QWidget*>(AttendantEdit),
                     static_cast<QWidget*>(ParentTreeView)})
    w->setEnabled(false);
  auto* l2 = new QVBoxLayout(p2);
  for (QWidget* w : {static_cast<QWidget*>(NeedSelectedBox), static_cast<QWidget*>(NeedOwnerBox),
                     static_cast<QWidget*>(OwnerEdit), static_cast<QWidget*>(NeedAttendantBox),
                     static_cast<QWidget*>(AttendantEdit), static_cast<QWidget*>(NeedParentBox)})
    l2->addWidget(w);
  l2->addWidget(ParentTreeView, 1);
  // 3 and 4. Conditions panels in scroll boxes.
  auto panelPage = [&](const QString& Caption, const QString& BoxCaption, const char* BoxName, const char* PanelName,
                       QCheckBox*& BoxOut, QWidget*& PanelOut) {
    // The box and panel parameters are references to members, so this helper both creates the
    // widgets and stores them in the form.
    QWidget* p = page(Caption);
    BoxOut = Box(BoxCaption, BoxName, p);
    auto* scroll = new QScrollArea(p);
    PanelOut = new QWidget;
    PanelOut->setObjectName(QString::fromLatin1(PanelName));
    PanelOut->setMinimumWidth(480);
    scroll->setWidget(PanelOut);
    // The panel has no layout: its rows are placed by absolute coordinates. With automatic
    // resizing off, the size set by the Build methods decides how far the page scrolls.
    scroll->setWidgetResizable(false);
    auto* l = new QVBoxLayout(p);
    l->addWidget(BoxOut);
    l->addWidget(scroll, 1);
  };
  panelPage(QStringLiteral("3. Условия на параметры"), QStringLiteral("Учитывать условия на параметры:"),
            "NeedParametersBox", "ParametersPanel", NeedParametersBox, ParametersPanel);
  panelPage(QStringLiteral("4. Условия на работы"), QStringLiteral("Учитывать условия на работы:"), "NeedEventsBox",
            "EventsPanel", NeedEventsBox, EventsPanel);
  // 5. Standard report.
  QWidget* p5 = page(QStringLiteral("5. Выбор стандартного отчета"));
  StandartReportCheckBox = Box(QStringLiteral("Сформировать стандартный отчет:"), "StandartReportCheckBox", p5);
  RepSelFrmPanel = new QWidget(p5);
  RepSelFrmPanel->setObjectName(QStringLiteral("RepSelFrmPanel"));
  RepSelFrmPanel->setMinimumHeight(300);
  auto* l5 = new QVBoxLayout(p5);
  l5->addWidget(StandartReportCheckBox);
  l5->addWidget(RepSelFrmPanel, 1);
  // 6. Output.
  QWidget* p6 = page(QStringLiteral("6. Вывод результатов"));
  CommonInfoBox = Box(QStringLiteral("Общая информация"), "CommonInfoBox", p6);
  TechInfoBox = Box(QStringLiteral("Технические параметры"), "TechInfoBox", p6);
  PartsInfoBox = Box(QStringLiteral("Информация по составным частям"), "PartsInfoBox", p6);
  WorksInfoBox = Box(QStringLiteral("Выполненные работы"), "WorksInfoBox", p6);
  OperationsInfoBox = Box(QStringLiteral("Произведенные операции"), "OperationsInfoBox", p6);
  RecursiveBox = Box(QStringLiteral("Рекурсия по составным частям"), "RecursiveBox", p6);
  DefectInfoBox = Box(QStringLiteral("Обнаруженные неисправности"), "DefectInfoBox", p6);
  MeasureInfoBox = Box(QStringLiteral("Результаты измерений"), "MeasureInfoBox", p6);
  PartsCommonInfoBox = Box(QStringLiteral("Общая информация"), "PartsCommonInfoBox", p6);
  PartsTechInfoBox = Box(QStringLiteral("Техническая информация"), "PartsTechInfoBox", p6);
  PartsWorksInfoBox = Box(QStringLiteral("Выполненные работы"), "PartsWorksInfoBox", p6);
  PartsOperationsInfoBox = Box(QStringLiteral("Произведенные операции"), "PartsOperationsInfoBox", p6);
  PartsDefectInfoBox = Box(QStringLiteral("Обнаруженные неисправности"), "PartsDefectInfoBox", p6);
  PartsMeasureInfoBox = Box(QStringLiteral("Результаты измерений"), "PartsMeasureInfoBox", p6);
  StyleSelectGroup = new QGroupBox(QStringLiteral(" Форма вывода "), p6);
  StyleSelectGroup->setObjectName(QStringLiteral("StyleSelectGroup"));
  StyleButtons = new QButtonGroup(StyleSelectGroup);
  auto* list = new QRadioButton(QStringLiteral("Список (вертикально)"), StyleSelectGroup);
  auto* table = new QRadioButton(QStringLiteral("Таблица (горизонтально)"), StyleSelectGroup);
  // The ids 0 and 1 are what Settings stores as the output style and what LoadSettings looks up,
  // so changing them would change the meaning of saved files.
  StyleButtons->addButton(list, 0);
  StyleButtons->addButton(table, 1);
  list->setChecked(true);
  auto* ls = new QVBoxLayout(StyleSelectGroup);
  ls->addWidget(list);
  ls->addWidget(table);
  CommonInfoBtn = new QPushButton(QStringLiteral("Список полей..."), p6);
  CommonInfoBtn->setObjectName(QStringLiteral("CommonInfoBtn"));
  TechInfoBtn = new QPushButton(QStringLiteral("Список полей..."), p6);
  TechInfoBtn->setObjectName(QStringLiteral("TechInfoBtn"));
  SelectAll = new QPushButton(QStringLiteral("Пометить все"), p6);
  SelectAll->setObjectName(QStringLiteral("SelectAll"));
  ClearAll = new QPushButton(QStringLiteral("Снять все пометки"), p6);
  ClearAll->setObjectName(QStringLiteral("ClearAll"));
  auto* l6 = new QGridLayout(p6);
  // The row counter advances only on the second widget of a pair. The two sections take rows 0 and
  // 1, the twelve boxes rows 2 to 13, and the two marking buttons share row 14.
  int r = 0;
  l6->addWidget(CommonInfoBox, r, 0);
  l6->addWidget(CommonInfoBtn, r++, 1);
  l6->addWidget(TechInfoBox, r, 0);
  l6->addWidget(TechInfoBtn, r++, 1);
  for (QCheckBox* b : {WorksInfoBox, OperationsInfoBox, DefectInfoBox, MeasureInfoBox, PartsInfoBox, RecursiveBox,
                       PartsCommonInfoBox, PartsTechInfoBox, PartsWorksInfoBox, PartsOperationsInfoBox,
                       PartsDefectInfoBox, PartsMeasureInfoBox})
    l6->addWidget(b, r++, 0);
  l6->addWidget(StyleSelectGroup, 0, 2, 4, 1);
  l6->addWidget(SelectAll, r, 0);
  l6->addWidget(ClearAll, r, 1);
  for (QWidget* w : {static_cast<QWidget*>(OperationsInfoBox), static_cast<QWidget*>(RecursiveBox),
                     static_cast<QWidget*>(DefectInfoBox), static_cast<QWidget*>(MeasureInfoBox),
                     static_cast<QWidget*>(CommonInfoBtn), static_cast<QWidget*>(TechInfoBtn),
                     static_cast<QWidget*>(PartsCommonInfoBox), static_cast<QWidget*>(PartsTechInfoBox),
                     static_cast<QWidget*>(PartsWorksInfoBox), static_cast<QWidget*>(PartsOperationsInfoBox),
                     static_cast<QWidget*>(PartsDefectInfoBox), static_cast<QWidget*>(PartsMeasureInfoBox)})
    w->setEnabled(false);
  // Only the first page is visible at the start; ShowPage reveals the others one at a time, so the
  // user cannot jump ahead by clicking a tab.
  for (int i = 1; i < PageControl->count(); ++i) PageControl->setTabVisible(i, false);

  SaveButton = new QPushButton(QStringLiteral("Сохранить"), this);
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  SaveButton->setToolTip(QStringLiteral("Сохранить конфигурацию отчета в файл"));
  SaveButton->setVisible(false);
  BackwardButton = new QPushButton(QStringLiteral("< Назад"), this);
  BackwardButton->setObjectName(QStringLiteral("BackwardButton"));
  BackwardButton->setEnabled(false);
  ForwardButton = new QPushButton(QStringLiteral("Далее >"), this);
  ForwardButton->setObjectName(QStringLiteral("ForwardButton"));
  ForwardButton->setEnabled(false);
  ExitButton = new QPushButton(QStringLiteral("Выход"), this);
  ExitButton->setObjectName(QStringLiteral("ExitButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveButton);
  buttons->addStretch(1);
  buttons->addWidget(BackwardButton);
  buttons->addWidget(ForwardButton);
  buttons->addWidget(ExitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl, 1);
  layout->addLayout(buttons);

  connect(ObjectTypeList, &QTreeWidget::itemChanged, this, [this] { ObjectTypeListClick(); });
  connect(ForwardButton, &QPushButton::clicked, this, [this] { ForwardButtonClick(); });
  connect(BackwardButton, &QPushButton::clicked, this, [this] { BackwardButtonClick(); });
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(NeedOwnerBox, &QCheckBox::toggled, this, [this](bool on) { OwnerEdit->setEnabled(on); });
  // The list is filled again on every tick. LoadSettings therefore ticks the box first and selects
  // the saved organisation afterwards.
  connect(NeedAttendantBox, &QCheckBox::toggled, this, [this](bool on) {
    if (on) FillCombo(AttendantEdit, QStringLiteral("Организация"), QStringLiteral("Код_организации"),
                      QStringLiteral("Наименование"));
    AttendantEdit->setEnabled(on);
  });
  connect(NeedParentBox, &QCheckBox::toggled, this, [this] { NeedParentBoxClick(); });
  connect(ParentTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { ParentTreeViewExpanding(n); });
  // Writing kStateRole below emits itemChanged again, and the comparison ends that nested call.
  // For example, ticking node 7 finds the stored state 3, stores 1, re-enters, sees that tick and
  // state agree and returns; then 7 is appended exactly once.
  connect(ParentTreeView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) {
    const bool marked = n->checkState(0) == Qt::Checked;
    if (marked == (n->data(0, kStateRole).toInt() == kMarked)) return;
    const int32_t id = n->data(0, kIdRole).toInt();
    n->setData(0, kStateRole, marked ? kMarked : kUnmarked);
    if (marked)
      ParentObjects.append(id);
    else
      ParentObjects.removeAll(id);
  });
  // The toggled signal comes for ticks made in code as well, so LoadSettings gets its panels built
  // simply by setting these boxes.
  connect(NeedParametersBox, &QCheckBox::toggled, this, [this] { NeedParametersBoxClick(); });
  connect(NeedEventsBox, &QCheckBox::toggled, this, [this] { NeedEventsBoxClick(); });
  connect(StandartReportCheckBox, &QCheckBox::toggled, this, [this] { StandartReportCheckBoxClick(); });
  for (QCheckBox* b : {CommonInfoBox, TechInfoBox, PartsInfoBox, WorksInfoBox, PartsWorksInfoBox})
    connect(b, &QCheckBox::toggled, this, [this] { FollowOutputBoxes(); });
  connect(SelectAll, &QPushButton::clicked, this, [this] { OnCheckBoxes(true); });
  connect(ClearAll, &QPushButton::clicked, this, [this] { OnCheckBoxes(false); });
  connect(CommonInfoBtn, &QPushButton::clicked, this, [this] { OnListBtnClick(true); });
  connect(TechInfoBtn, &QPushButton::clicked, this, [this] { OnListBtnClick(false); });
}

// The borrowed widgets must go back before the wizard's own child widgets are destroyed, because
// Qt deletes children together with their parent.
TReportWizardForm::~TReportWizardForm() { GiveBackSelector(); }

// Must run before LoadSettings, which ticks rows that already exist. Rows are appended without
// clearing, so a second call would double the list. With no work module or query the list stays
// empty and the wizard cannot advance.
void TReportWizardForm::FillObjectTypes() {
  TADOQuery* q = DBWorkModule ? DBWorkModule->ReportsQuery() : nullptr;
  if (!q) return;
  q->SetSQL(QStringLiteral("SELECT Код_типа_объекта, Описание FROM Справочник_типов_объектов"));
  q->Open();
  // Each property set on an attached item would emit itemChanged and run ObjectTypeListClick for a
  // half-built row.
  const QSignalBlocker block(ObjectTypeList);
  for (q->First(); !q->Eof(); q->Next()) {
    auto* item = new QTreeWidgetItem(ObjectTypeList);
    const PowerObjectTypesConstants type = RowObjectKind(q->Fields(0).AsInteger());
    item->setText(0, q->Fields(1).AsString());
    // Stored as the enum type itself, so that value<PowerObjectTypesConstants>() reads it back in
    // ForwardButtonClick and LoadSettings.
    item->setData(0, kIdRole, QVariant::fromValue(type));
    item->setIcon(0, Image(GetObjectTypeImageIndex(type)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
  q->Close();
}

int TReportWizardForm::CurrentPage() const { return PageControl->currentIndex(); }

// The target tab is shown and selected before the old one is hidden, since hiding the current tab
// would make Qt choose another by itself. The final test keeps a move to the same page from hiding
// it.
void TReportWizardForm::ShowPage(int Page) {
  const int current = CurrentPage();
  PageControl->setTabVisible(Page, true);
  PageControl->setCurrentIndex(Page);
  if (current != Page) PageControl->setTabVisible(current, false);
}

// Forward is available only while at least one type is ticked, so ObjectTypes is not empty when
// the second page opens.
void TReportWizardForm::ObjectTypeListClick() {
  bool any = false;
  for (int i = 0; i < ObjectTypeList->topLevelItemCount(); ++i)
    any = any || ObjectTypeList->topLevelItem(i)->checkState(0) == Qt::Checked;
  ForwardButton->setEnabled(any);
}

// Tells whether ParamList was filled for the current ObjectTypes. The object type headings are
// compared in order, so the same types in a different sequence count as a mismatch and lead to a
// refill.
bool TReportWizardForm::ParamListMatches() const {
  std::vector<PowerObjectTypesConstants> types;
  for (int32_t i = 0; i < ParamList.Count(); ++i)
    if (ParamList.Items(i).ParamType == ptObjectType) types.push_back(ParamList.Items(i).ObjType);
  return types == ObjectTypes;
}

void TReportWizardForm::GiveBackSelector() {
  // The selector's panel and box live in the wizard's page while it is embedded.
  if (!RepSelFrm) return;
  // Both widgets are put back under the selector before it is destroyed. Otherwise they would stay
  // on the wizard's page after their owner was gone, underneath those of the next selector.
  RepSelFrm->Panel1->setParent(RepSelFrm->AnchorPanel);
  RepSelFrm->InventoryTuningCheck->setParent(RepSelFrm->AnchorPanel);
  RepSelFrm.reset();
}

// Performs the work that belongs to leaving the current page and opens the next one. In most steps
// ShowPage comes first, so if the rest of the step throws, the error is displayed with the new
// page already open.
void TReportWizardForm::ForwardButtonClick() {
  // A filter's or a work's date typed that names no day goes no further.
  if (!CheckDateFields(this)) return;
  try {
    BackwardButton->setEnabled(true);
    switch (CurrentPage()) {
      case 0: {
        // Collected afresh in list order on each pass, so going back and changing the ticks takes
        // effect here.
        ObjectTypes.clear();
        for (int i = 0; i < ObjectTypeList->topLevelItemCount(); ++i)
          if (ObjectTypeList->topLevelItem(i)->checkState(0) == Qt::Checked)
            ObjectTypes.push_back(ObjectTypeList->topLevelItem(i)->data(0, kIdRole).value<PowerObjectTypesConstants>());
        ShowPage(1);
        // Whether the host shows a map window now.
        bool map = false;
        // Any missing link in the chain from project to map editor, or an exception on the way,
        // simply counts as no map.
        try {
          if (PIS)
            if (ComPtr<IUnknown> unknown = PIS->GisProject().ToUnknown())
              if (ComPtr<host::IProject> project = unknown.As<host::IProject>())
                if (ComPtr<host::IApplication> application = project->Application())
                  map = bool(application->ActiveMapEditor());
        } catch (const Exception&) {
        }
        // Unticked as well as disabled, because Settings reads the tick without asking whether the
        // box is enabled. A tick loaded from a file would otherwise survive with no map open.
        if (!map) NeedSelectedBox->setChecked(false);
        NeedSelectedBox->setEnabled(map);
        GiveBackSelector();
        // A new selector is made each time the first page is left, since its reports depend on the
        // types just picked. The previous one has to hand its widgets back first.
        RepSelFrm = std::make_unique<TReportSelectorForm>(nullptr, PIS);
        for (const PowerObjectTypesConstants type : ObjectTypes) RepSelFrm->CurrObjTypes << type;
        RepSelFrm->FilterReports();
        RepSelFrm->Panel1->setParent(RepSelFrmPanel);
        // Sized by hand, with lower limits for a page that has not been laid out yet. At a height
        // of 300 the panel gets 235 and the check box sits at 245; at 120 the limits apply and
        // give 100 and 110.
        RepSelFrm->Panel1->setGeometry(0, 0, RepSelFrmPanel->width(), std::max(RepSelFrmPanel->height() - 65, 100));
        RepSelFrm->Panel1->show();
        RepSelFrm->InventoryTuningCheck->setParent(RepSelFrmPanel);
        RepSelFrm->InventoryTuningCheck->move(5, std::max(RepSelFrmPanel->height() - 55, 110));
        // With other types chosen, the row handlers would point at wrong ParamList indexes, so the
        // rows are dropped here and ParamList is refilled on the next step. With the same types
        // both panels and the filters typed in them are kept.
        if (!ParamListMatches()) {
          ClearPanel(ParametersPanel);
          ClearPanel(EventsPanel);
        }
        break;
      }
      case 1:
        ShowPage(2);
        // FillNames has to come before the two calls, which build their rows from ParamList. When
        // the list already matches, for instance after LoadSettings, refilling is skipped so that
        // restored filter values are not lost.
        if (!ParamListMatches()) {
          ParamList.FillNames(ObjectTypes);
          NeedParametersBoxClick();
          NeedEventsBoxClick();
        }
        break;
      case 2:
        ShowPage(3);
        // The overall switch for parameter filters is copied into the list only here, on leaving
        // the parameters page; the flag of each single row is kept up to date by its own check
        // box.
        ParamList.Filtered = NeedParametersBox->isChecked();
        break;
      case 3:
        ShowPage(4);
        // Called directly because the handler ignores toggles made while another page is open,
        // such as the one from LoadSettings. This applies the box's state on arrival.
        StandartReportCheckBoxClick();
        break;
      case 4:
        // With a standard report chosen the wizard ends here and the output page is never opened.
        if (StandartReportCheckBox->isChecked()) {
          Run();
          break;
        }
        ShowPage(5);
        ForwardButton->setText(QStringLiteral("Готово"));
        SaveButton->setVisible(true);
        // A section can be output only if its title exists in ParamList and carries a positive
        // field count. Otherwise its box and its field list button are disabled, though a tick
        // already in the box stays.
        for (auto [title, box, btn] : {std::tuple{kCommonTitle, CommonInfoBox, CommonInfoBtn},
                                       std::tuple{kTechnicalTitle, TechInfoBox, TechInfoBtn}}) {
          const int32_t at = ParamList.IndexByName(title, 0);
          const bool has = at >= 0 && !ParamList.Items(at).ParamValue.IsEmpty() &&
                           ParamList.Items(at).ParamValue.ToInteger() > 0;
          box->setEnabled(has);
          SetTag(box, at);
          SetTag(btn, at);
          if (!has) btn->setEnabled(false);
        }
        break;
      default:
        Run();
        break;
    }
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// ReportMade is set only if the ui::UserTurns counter reads the same before and after the builder.
// An exception from the builder skips the flag and is shown by ForwardButtonClick. Nothing here
// resets the flag, so one successful run decides what ShowReportWizard returns.
void TReportWizardForm::Run() {
  const int turns = ui::UserTurns();
  RequiredService(BuildWizardQueryEntry(), "BuildWizardQuery")(*this);
  if (ui::UserTurns() == turns) ReportMade = true;
}

void TReportWizardForm::BackwardButtonClick() {
  const int current = CurrentPage();
  if (current > 0) {
    ShowPage(current - 1);
    if (current == 1) BackwardButton->setEnabled(false);
  }
  // Resetting the caption is right even when returning to the standard report page, because the
  // output page can be reached only with that box unticked.
  ForwardButton->setText(QStringLiteral("Далее >"));
  SaveButton->setVisible(false);
}

// Rebuilds the tree from a single root each time. ParentObjects is not cleared when the box is
// unticked, so earlier marks reappear once it is ticked again; Settings saves the list along with
// the flag.
void TReportWizardForm::NeedParentBoxClick() {
  const QSignalBlocker block(ParentTreeView);
  ParentTreeView->clear();
  if (NeedParentBox->isChecked()) {
    auto* root = new QTreeWidgetItem(ParentTreeView);
    root->setText(0, QStringLiteral("Все объекты"));
    root->setIcon(0, Image(42));
    // Id 0 stands for all objects and is kept in ParentObjects like any other id.
    root->setData(0, kIdRole, 0);
    root->setData(0, kStateRole, ParentObjects.contains(0) ? kMarked : kUnmarked);
    root->setFlags(root->flags() | Qt::ItemIsUserCheckable);
    root->setCheckState(0, ParentObjects.contains(0) ? Qt::Checked : Qt::Unchecked);
    root->setData(0, Qt::UserRole + 2, true);  // the root
    // A dummy child gives the node an expand arrow; the real rows are read only when it is opened.
    new QTreeWidgetItem(root, QStringList{QStringLiteral("-")});
  }
  ParentTreeView->setEnabled(NeedParentBox->isChecked());
}

// Loads one level of the tree on demand. Every expansion reads the database again and takes the
// check marks from ParentObjects, so marks survive the replacement of the nodes.
void TReportWizardForm::ParentTreeViewExpanding(QTreeWidgetItem* Node) {
  TADOQuery* q = DBWorkModule ? DBWorkModule->ReportsQuery() : nullptr;
  if (!q) return;
  const bool root = Node->data(0, Qt::UserRole + 2).toBool();
  q->SetParamCheck(true);
  q->SetSQL(root ? QStringLiteral("SELECT * FROM Объект WHERE Код_объекта_владельца IS NULL ORDER BY Код_типа_объекта")
                 : QStringLiteral("SELECT * FROM Объект WHERE Код_объекта_владельца = :OwnerID ORDER BY Код_типа_объекта"));
  if (!root) q->Parameters().ParamByName(QStringLiteral("OwnerID")).SetValue(Node->data(0, kIdRole).toInt());
  // The query object is shared with FillObjectTypes and BuildEventsPanel, so it is closed and its
  // parameter checking switched off on every way out, including an exception from Open.
  struct TClose {
    TADOQuery* Q;
    ~TClose() {
      Q->Close();
      Q->SetParamCheck(false);
    }
  } close{q};
  q->Open();
  // Needed for correctness, not just speed. Storing kMarked on a child that is not yet checked
  // would look to the itemChanged handler like an untick, and it would remove the id from
  // ParentObjects.
  const QSignalBlocker block(ParentTreeView);
  // Runs after Open has succeeded, so a failing query leaves the old children, or the dummy, in
  // place. It also discards the rows of an earlier expansion.
  qDeleteAll(Node->takeChildren());
  for (q->First(); !q->Eof(); q->Next()) {
    const int32_t id = q->FieldByName(QStringLiteral("Код_объекта")).AsInteger();
    const PowerObjectTypesConstants type =
        RowObjectKind(q->FieldByName(QStringLiteral("Код_типа_объекта")).AsInteger());
    auto* child = new QTreeWidgetItem(Node);
    child->setText(0, q->FieldByName(QStringLiteral("Наименование")).AsString());
    child->setIcon(0, Image(GetObjectTypeImageIndex(type)));
    child->setData(0, kIdRole, id);
    const bool marked = ParentObjects.contains(id);
    child->setData(0, kStateRole, marked ? kMarked : kUnmarked);
    child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
    child->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    // Only power nets get a dummy child, so other kinds of object cannot be expanded.
    if (type == potPowerNet) new QTreeWidgetItem(child, QStringList{QStringLiteral("-")});
  }
}

// Deletes at once rather than with deleteLater, because the box handlers take an empty child list
// as the sign that the panel has to be built.
void TReportWizardForm::ClearPanel(QWidget* Panel) {
  const QList<QWidget*> children = Panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (auto it = children.rbegin(); it != children.rend(); ++it) delete *it;
}

// Disables the children instead of the panel itself, and leaves ticks and values alone, so
// EnablePanel can bring back the earlier state.
void TReportWizardForm::DisablePanel(QWidget* Panel) {
  for (QWidget* w : Panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->setEnabled(false);
}

// Tells widgets apart by their x position: headings and row check boxes lie left of 10, operators,
// editors and dates lie further right. Moving a column in the Build methods across that limit
// would break this.
void TReportWizardForm::EnablePanel(QWidget* Panel) {
  const QList<QWidget*> children = Panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    QWidget* w = *it;
    if (auto* box = qobject_cast<QCheckBox*>(w); box && w->x() == 7) {
      w->setEnabled(true);
      // The state has not changed, but sending the signal makes the row's own handler enable its
      // editors if the box is ticked and disable them if not.
      emit box->toggled(box->isChecked());
    } else if (w->x() < 10) {
      w->setEnabled(true);
    }
  }
}

// Unticked, the rows are greyed out; ticked for the first time, they are built; ticked again, they
// are enabled with their contents kept. The builder needs a filled ParamList, otherwise the panel
// stays empty and is tried again on the next tick.
void TReportWizardForm::NeedParametersBoxClick() {
  if (!NeedParametersBox->isChecked())
    DisablePanel(ParametersPanel);
  else if (ParametersPanel->children().isEmpty())
    BuildParametersPanel();
  else
    EnablePanel(ParametersPanel);
}

// Follows the same three ways as the parameters panel. The object type headings in ParamList
// decide which works are listed, so the list has to be filled first here too.
void TReportWizardForm::NeedEventsBoxClick() {
  if (!NeedEventsBox->isChecked())
    DisablePanel(EventsPanel);
  else if (EventsPanel->children().isEmpty())
    BuildEventsPanel();
  else
    EnablePanel(EventsPanel);
}

// Creates one row for each filterable parameter, with check box, operator and editor, below
// headings for types and sections. Handlers capture the ParamList index, not a reference, so they
// stay correct only as long as the list is not refilled while the rows exist.
void TReportWizardForm::BuildParametersPanel() {
  QWidget* panel = ParametersPanel;
  int rows = 0;
  for (int32_t i = 0; i < ParamList.Count(); ++i) {
    const TParam& p = ParamList.Items(i);
    // This condition must agree with what the second loop skips, or the panel would be too short
    // or too tall. Ten rows give 10 * 22 + 8 = 228 pixels.
    if (p.ParamType == ptObjectType || p.UseInFilter ||
        (p.ParamType == ptTitle && !p.ParamValue.IsEmpty() && p.ParamValue.ToInteger() > 0))
      ++rows;
  }
  panel->resize(panel->width(), rows * kRow + 8);
  // At the minimum width of 480 the editor is 235 wide and starts at 240, which leaves 5 pixels on
  // the right.
  const int editorWidth = panel->width() - 245;
  int r = 0;
  for (int32_t i = 0; i < ParamList.Count(); ++i) {
    TParam& p = ParamList.Items(i);
    if (p.ParamType == ptObjectType || p.ParamType == ptTitle) {
      // A section title holds its number of fields as its value; a section with none gets no
      // heading.
      if (p.ParamType == ptTitle && (p.ParamValue.IsEmpty() || p.ParamValue.ToInteger() <= 0)) continue;
      auto* label = new QLabel(p.ParamName + u':', panel);
      QFont f = label->font();
      f.setBold(true);
      f.setUnderline(p.ParamType == ptObjectType);
      label->setFont(f);
      label->setGeometry(p.ParamType == ptObjectType ? 3 : 7, r * kRow + 4, 300, 16);
      ++r;
      continue;
    }
    if (!p.UseInFilter) continue;
    const int top = r * kRow;
    auto* box = new QCheckBox(p.ParamName, panel);
    box->setObjectName(QStringLiteral("ParamCheck%1").arg(i));
    box->setToolTip(p.ParamName);
    box->setGeometry(7, top, 154, 20);
    // Set before the handler is connected, so nothing fires yet; EnablePanel at the end applies
    // the state to the row.
    box->setChecked(p.Filtered);
    SetTag(box, i);
    auto* op = new QComboBox(panel);
    op->setObjectName(QStringLiteral("ParamFilter%1").arg(i));
    op->setGeometry(160, top, 78, 20);
    SetTag(op, i);
    QList<std::pair<QString, int>> ops;
    switch (p.ParamType) {
      case ptInteger: case ptDouble: ops = {{QStringLiteral("="), ftEqual}, {QStringLiteral("<"), ftLess}, {QStringLiteral(">"), ftMore}}; break;
      case ptString: ops = {{QStringLiteral("="), ftEqual}, {QStringLiteral("содержит"), ftContain}}; break;
      case ptDate: ops = {{QStringLiteral("="), ftEqual}, {QStringLiteral("до"), ftLess}, {QStringLiteral("после"), ftMore}}; break;
      default: ops = {{QStringLiteral("="), ftEqual}}; break;
    }
    for (const auto& [text, code] : ops) op->addItem(text, code);
    // An operator that is not offered for this type gives index -1, which leaves the combo without
    // a selection.
    op->setCurrentIndex(op->findData(int(p.FilterType)));
    // The activated signal comes only from a choice by the user, so the selection made in code
    // just above does not write back.
    connect(op, &QComboBox::activated, this, [this, op, i] {
      ParamList.Items(i).FilterType = TFilterType(op->currentData().toInt());
    });
    QWidget* editor = nullptr;
    const QRect place(240, top, editorWidth, 20);
    // Each editor gets its stored value before its change handler is connected, so building the
    // panel does not alter ParamList. An editor the user never touches leaves FilterValue as it
    // was.
    switch (p.ParamType) {
      case ptInteger: {
        auto* e = new TIntegerEdit(panel);
        e->SetMaxValue(2147483647);
        if (!p.FilterValue.IsEmpty()) e->SetValue(p.FilterValue.ToInteger());
        connect(e, &QLineEdit::textChanged, this, [this, e, i] { ParamList.Items(i).FilterValue = TVariant(e->Value()); });
        editor = e;
        break;
      }
      case ptDouble: {
        auto* e = new TFloatEdit(panel);
        e->SetMaxValue(1000000);
        if (!p.FilterValue.IsEmpty()) e->SetValue(p.FilterValue.ToDouble());
        connect(e, &QLineEdit::textChanged, this, [this, e, i] { ParamList.Items(i).FilterValue = TVariant(e->Value()); });
        editor = e;
        break;
      }
      case ptDate: {
        auto* e = new TTimeEdit(panel);
        e->SetStyle(dtDate);
        e->setAccessibleName(p.ParamName);
        if (!p.FilterValue.IsEmpty()) e->SetValue(p.FilterValue.ToDate());
        connect(e, &QLineEdit::textChanged, this,
                [this, e, i] { ParamList.Items(i).FilterValue = TVariant::Date(e->Value()); });
        editor = e;
        break;
      }
      case ptBoolean: {
        auto* c = new TComboEdit(panel);
        c->addItem(QStringLiteral("Истина"), 1);
        c->addItem(QStringLiteral("Ложь"), 0);
        // Index 0 is the true entry, so only a stored true value selects it; an empty or false
        // value shows the second one.
        c->setCurrentIndex(!p.FilterValue.IsEmpty() && p.FilterValue.ToBoolean() ? 0 : 1);
        connect(c, &QComboBox::activated, this,
                [this, c, i] { ParamList.Items(i).FilterValue = TVariant(c->currentData().toInt() != 0); });
        editor = c;
        break;
      }
      case ptSelectField:
      case ptString: {
        // A string without combo settings gets a plain text field. A string with them gets an
        // editable combo and stores the typed text, while ptSelectField gets a fixed list and
        // stores the id of the chosen entry.
        if (p.ParamType == ptString && p.ComboParam.isEmpty()) {
          auto* e = new TTextEdit(panel);
          if (!p.FilterValue.IsEmpty()) e->SetText(p.FilterValue.ToString());
          connect(e, &QLineEdit::textChanged, this,
                  [this, e, i] { ParamList.Items(i).FilterValue = TVariant(e->Text()); });
          editor = e;
          break;
        }
        auto* c = new TComboEdit(panel);
        c->setEditable(p.ParamType == ptString);
        // The source needs at least three entries; value(3) supplies a default when the optional
        // fourth is absent, where indexing would be out of range.
        if (p.ComboParam.size() >= 3)
          FillCombo(c, p.ComboParam[0], p.ComboParam[1], p.ComboParam[2], p.ComboParam.value(3));
        if (p.ParamType == ptString) {
          if (!p.FilterValue.IsEmpty()) c->setCurrentText(p.FilterValue.ToString());
          connect(c, &QComboBox::currentTextChanged, this,
                  [this, i](const QString& text) { ParamList.Items(i).FilterValue = TVariant(text); });
        } else {
          if (!p.FilterValue.IsEmpty()) SelectComboValue(c, p.FilterValue.ToInteger());
          connect(c, &QComboBox::activated, this,
                  [this, c, i] { ParamList.Items(i).FilterValue = TVariant(GetComboValueID(c)); });
        }
        editor = c;
        break;
      }
      default:
        break;
    }
    // Types not handled above have no editor, and their row consists of the check box and the
    // operator only.
    if (editor) {
      editor->setObjectName(QStringLiteral("ParamValue%1").arg(i));
      editor->setParent(panel);
      editor->setGeometry(place);
      SetTag(editor, i);
    }
    connect(box, &QCheckBox::toggled, this, [this, box, panel, i](bool on) {
      ParamList.Items(i).Filtered = on;
      // The widgets of a row are found by their equal y, so all of them must be placed at the same
      // top. Headings sit 4 pixels lower than a row's top and are never matched.
      for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != box && w->y() == box->y()) w->setEnabled(on);
    });
    ++r;
  }
  EnablePanel(panel);
  // Widgets added to a parent that is already visible stay hidden until they are shown explicitly.
  for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

// Lists the kinds of work for each chosen object type, each with a check box and a begin and end
// date. Without a query only the type headings appear.
void TReportWizardForm::BuildEventsPanel() {
  QWidget* panel = EventsPanel;
  int height = 8, r = 0;
  TADOQuery* q = DBWorkModule ? DBWorkModule->ReportsQuery() : nullptr;
  for (int32_t i = 0; i < ParamList.Count(); ++i) {
    const TParam& p = ParamList.Items(i);
    if (p.ParamType != ptObjectType) continue;
    height += kRow;
    auto* label = new QLabel(p.ParamName + u':', panel);
    QFont f = label->font();
    f.setBold(true);
    f.setUnderline(true);
    label->setFont(f);
    label->move(3, r * kRow + 4);
    label->adjustSize();
    ++r;
    if (!q) continue;
    q->SetParamCheck(true);
    q->SetSQL(QStringLiteral("SELECT Код_вида_работы, Описание FROM Справочник_видов_работ WHERE Код_типа_объекта = :Type"));
    q->Parameters().ParamByName(QStringLiteral("Type")).SetValue(ObjectKindNumber(p.ObjType));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
      const int32_t code = q->Fields(0).AsInteger();
      height += kRow;
      auto* box = new QCheckBox(q->Fields(1).AsString(), panel);
      // The names carry the link to the saved settings: work 12 has the box s12 and the dates b12
      // and e12, and both Settings and LoadSettings find them that way.
      box->setObjectName(QStringLiteral("s%1").arg(code));
      box->setToolTip(box->text());
      box->setGeometry(7, r * kRow, 175, 20);
      box->setProperty("Tag", QVariant::fromValue(p.ObjType));  // the kind, typed, for the query
      for (const char* prefix : {"b", "e"}) {
        auto* d = new TTimeEdit(panel);
        d->SetStyle(dtDate);
        d->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(code));
        d->setAccessibleName(box->text() + (prefix[0] == 'b' ? QStringLiteral(", начало") : QStringLiteral(", конец")));
        // The first date ends at 187 + 75 = 262, two pixels before the second. Both lie right of
        // 10, so EnablePanel leaves them to the row's handler.
        d->setGeometry(prefix[0] == 'b' ? 187 : 264, r * kRow, 75, 20);
        d->setEnabled(false);
        SetTag(d, code);
      }
      connect(box, &QCheckBox::toggled, this, [panel, code](bool on) {
        // Date fields are matched by the work code in their tag. Check boxes are left out because
        // their tag holds an object kind, whose number could equal a work code.
        for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
          if (w->x() > 10 && !qobject_cast<QCheckBox*>(w) && Tag(w) == code) w->setEnabled(on);
      });
      ++r;
    }
    q->Close();
    q->SetParamCheck(false);
  }
  // The height is known only now, since the number of works comes from the queries.
  panel->resize(panel->width(), height);
  for (QWidget* w : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->show();
}

void TReportWizardForm::StandartReportCheckBoxClick() {
  // The box can be ticked by LoadSettings while the first page is open, and the buttons of that
  // page must not change. ForwardButtonClick calls this again when the page is reached.
  if (CurrentPage() != 4) return;
  const bool on = StandartReportCheckBox->isChecked();
  RepSelFrmPanel->setEnabled(on);
  if (RepSelFrm)
    for (QWidget* w : {static_cast<QWidget*>(RepSelFrm->ReportsTree), static_cast<QWidget*>(RepSelFrm->TemplateLabel),
                       static_cast<QWidget*>(RepSelFrm->TemplateEdit),
                       static_cast<QWidget*>(RepSelFrm->InventoryTuningCheck),
                       static_cast<QWidget*>(RepSelFrm->DescMemo)})
      w->setEnabled(on);
  // The caption mirrors what ForwardButtonClick will do on this page: run the report if the box is
  // ticked, go on to the output page if not.
  ForwardButton->setText(on ? QStringLiteral("Готово") : QStringLiteral("Далее >"));
  SaveButton->setVisible(on);
  ForwardButton->setEnabled(true);
}

// Keeps dependent controls in step with the boxes they depend on. Only the enabled state changes,
// never a tick, so a disabled box can stay ticked and Settings still reads it as ticked.
void TReportWizardForm::FollowOutputBoxes() {
  // The enabled test matters because ForwardButtonClick disables a section without fields while
  // its tick may remain.
  CommonInfoBtn->setEnabled(CommonInfoBox->isChecked() && CommonInfoBox->isEnabled());
  TechInfoBtn->setEnabled(TechInfoBox->isChecked() && TechInfoBox->isEnabled());
  const bool parts = PartsInfoBox->isChecked();
  for (QCheckBox* b : {RecursiveBox, PartsCommonInfoBox, PartsTechInfoBox, PartsWorksInfoBox, PartsDefectInfoBox,
                       PartsMeasureInfoBox})
    b->setEnabled(parts);
  OperationsInfoBox->setEnabled(WorksInfoBox->isChecked());
  PartsOperationsInfoBox->setEnabled(PartsWorksInfoBox->isChecked() && parts);
  // The choice between list and table is open only when neither parts nor works are output.
  StyleSelectGroup->setEnabled(!parts && !WorksInfoBox->isChecked());
}

// Disabled boxes are marked too. The last call settles the enabled states once all ticks have
// their final value.
void TReportWizardForm::OnCheckBoxes(bool Mark) {
  for (QCheckBox* b : {CommonInfoBox, TechInfoBox, PartsInfoBox, WorksInfoBox, OperationsInfoBox, RecursiveBox,
                       DefectInfoBox, MeasureInfoBox, PartsCommonInfoBox, PartsTechInfoBox, PartsWorksInfoBox,
                       PartsOperationsInfoBox, PartsDefectInfoBox, PartsMeasureInfoBox})
    b->setChecked(Mark);
  FollowOutputBoxes();
}

// Offers one tab of fields per object type and writes the answer back. The dialog works on copies,
// so ParamList stays untouched unless it is confirmed.
void TReportWizardForm::OnListBtnClick(bool Common) {
  const QString section = Common ? kCommonTitle : kTechnicalTitle;
  QStringList tabs;
  QList<bool> include;
  QList<QList<QPair<QString, int>>> fields;
  QList<PowerObjectTypesConstants> types;
  for (int32_t i = 0; i < ParamList.Count(); ++i) {
    const TParam& t = ParamList.Items(i);
    if (t.ParamType != ptObjectType) continue;
    tabs << t.ParamName;
    include << t.Checked;
    types << t.ObjType;
    QList<QPair<QString, int>> names;
    // The fields of a section directly follow its title, whose value is their number. With the
    // title at index 10 and a value of 3, the fields are 11, 12 and 13. A missing section adds an
    // empty list, which keeps the four lists aligned.
    const int32_t at = ParamList.IndexByNameAndType(section, t.ObjType);
    const int32_t count = at >= 0 && !ParamList.Items(at).ParamValue.IsEmpty() ? ParamList.Items(at).ParamValue.ToInteger() : 0;
    for (int32_t j = at + 1; at >= 0 && j <= at + count; ++j)
      names << qMakePair(ParamList.Items(j).ParamName, ParamList.Items(j).Checked ? 1 : 0);
    fields << names;
  }
  if (RequiredService(SelectReportFieldsEntry(), "SelectReportFields")(tabs, include, fields) != ui::mrOk) return;
  int tab = 0;
  // Walks the object types in the same order as the first loop, so the counter tab points at the
  // matching elements of the lists.
  for (int32_t i = 0; i < ParamList.Count() && tab < tabs.size(); ++i) {
    TParam& t = ParamList.Items(i);
    if (t.ParamType != ptObjectType) continue;
    t.Checked = include.value(tab);
    for (const auto& [name, position] : fields.value(tab)) {
      const int32_t at = ParamList.IndexByNameAndType(name, types[tab]);
      if (at < 0) continue;
      // In the answer a negative position means the field was not chosen, and its former OrderID
      // is kept. Zero or more means chosen, and gives its place in the output.
      ParamList.Items(at).Checked = position >= 0;
      if (position >= 0) ParamList.Items(at).OrderID = position;
    }
    ++tab;
  }
}

// Takes a snapshot of the controls without changing them. Ids and lists are copied even when their
// box is unticked; the accompanying Need flag tells LoadSettings whether to use them.
TWizardSettings TReportWizardForm::Settings() const {
  TWizardSettings s;
  s.ObjectTypes = ObjectTypes;
  s.NeedSelected = NeedSelectedBox->isChecked();
  s.NeedOwner = NeedOwnerBox->isChecked();
  s.OwnerID = GetComboValueID(OwnerEdit);
  s.NeedAttendant = NeedAttendantBox->isChecked();
  s.AttendantID = GetComboValueID(AttendantEdit);
  s.NeedParent = NeedParentBox->isChecked();
  s.ParentObjects = ParentObjects;
  s.NeedParameters = NeedParametersBox->isChecked();
  for (int32_t i = 0; i < ParamList.Count(); ++i) s.Params.push_back(ParamList.Items(i));
  s.NeedEvents = NeedEventsBox->isChecked();
  // Only ticked works are recorded. Dropping the first letter of the name gives the code, so s12
  // becomes 12, which also locates the two dates; a date field that is not found counts as 0.
  for (QCheckBox* box : EventsPanel->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!box->isChecked()) continue;
    const QString code = box->objectName().mid(1);
    auto* b = EventsPanel->findChild<TTimeEdit*>(QStringLiteral("b") + code);
    auto* e = EventsPanel->findChild<TTimeEdit*>(QStringLiteral("e") + code);
    s.Events.push_back({code.toInt(), b ? b->Value() : 0, e ? e->Value() : 0});
  }
  s.NeedStandartReport = StandartReportCheckBox->isChecked();
  TWizardOutput o;
  o.CommonInfo = CommonInfoBox->isChecked();
  o.TechInfo = TechInfoBox->isChecked();
  o.PartsInfo = PartsInfoBox->isChecked();
  o.PartsCommonInfo = PartsCommonInfoBox->isChecked();
  o.PartsTechInfo = PartsTechInfoBox->isChecked();
  o.PartsWorks = PartsWorksInfoBox->isChecked();
  o.PartsDefect = PartsDefectInfoBox->isChecked();
  o.PartsMeasure = PartsMeasureInfoBox->isChecked();
  o.Recursive = RecursiveBox->isChecked();
  o.Works = WorksInfoBox->isChecked();
  o.Defect = DefectInfoBox->isChecked();
  o.Measure = MeasureInfoBox->isChecked();
  o.Style = StyleButtons->checkedId();
  s.Output = o;
  return s;
}

QByteArray TReportWizardForm::SaveWizardSettings() const { return WriteWizardSettings(Settings()); }

void TReportWizardForm::SaveButtonClick() {
  if (!CheckDateFields(this)) return;
  // Made before the dialog opens, so a failure to produce the settings comes before the user is
  // asked for a name.
  const QByteArray bytes = SaveWizardSettings();
  ui::TFileDialogOptions options;
  options.FileName = SettingsFileName;
  options.Filter = ui::VclFilter(QStringLiteral("Файлы XML|*.xml|Текстовые файлы|*.txt"));
  options.DefaultSuffix = QStringLiteral("xml");
  options.ConfirmOverwrite = false;
  const QString name = ui::SaveFileName(options);
  // An empty name means the dialog was cancelled; the previous file name is kept.
  if (name.isEmpty()) return;
  SettingsFileName = name;
  SaveFileContents(name, bytes);
}

// Expects a form whose type list and combos are already filled, as ShowReportWizard does. Parts
// absent from the file leave their controls alone. A file that cannot be opened raises an
// exception, while a wrong root element is only reported and changes nothing.
void TReportWizardForm::LoadSettings() {
  QFile f(SettingsFileName);
  if (!f.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(SettingsFileName, f.errorString()));
  TWizardSettings s;
  try {
    s = ReadWizardSettings(f.readAll());
  } catch (const EWizardSettingsRoot& e) {
    ui::ShowError(e.Message());
    return;
  }
  if (s.ObjectTypes) {
    ObjectTypes = *s.ObjectTypes;
    // Signals are blocked while rows are ticked, so ObjectTypeListClick does not run and the
    // Forward button has to be enabled by hand below.
    const QSignalBlocker block(ObjectTypeList);
    for (int i = 0; i < ObjectTypeList->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = ObjectTypeList->topLevelItem(i);
      const auto type = item->data(0, kIdRole).value<PowerObjectTypesConstants>();
      if (std::find(ObjectTypes.begin(), ObjectTypes.end(), type) != ObjectTypes.end())
        item->setCheckState(0, Qt::Checked);
    }
    if (!ObjectTypes.empty()) ForwardButton->setEnabled(true);
  }
  if (s.NeedSelected) NeedSelectedBox->setChecked(*s.NeedSelected);
  if (s.NeedOwner) {
    NeedOwnerBox->setChecked(*s.NeedOwner);
    if (*s.NeedOwner) SelectComboValue(OwnerEdit, s.OwnerID);
  }
  if (s.NeedAttendant) {
    NeedAttendantBox->setChecked(*s.NeedAttendant);
    if (*s.NeedAttendant) SelectComboValue(AttendantEdit, s.AttendantID);
  }
  if (s.NeedParent) {
    // Assigned before the box is ticked, because the tree root takes its check mark from this list
    // as it is built.
    if (*s.NeedParent) ParentObjects = s.ParentObjects;
    NeedParentBox->setChecked(*s.NeedParent);
    // Needed when the box already had this value, since setChecked then emits nothing. After a
    // real change it merely rebuilds the tree once more.
    NeedParentBoxClick();
  }
  if (s.NeedParameters) {
    // The list is filled before the box is ticked, as the tick builds the panel from it at once.
    // The works below depend on this as well, because their panel takes its headings from the same
    // list.
    if (*s.NeedParameters)
      RestoreParams(s.Params, ParamList);
    else
      ParamList.FillNames(ObjectTypes);
    NeedParametersBox->setChecked(*s.NeedParameters);
  }
  if (s.NeedEvents) {
    // Ticking the box builds the panel immediately, so the lookups that follow can find its rows.
    // If it is unticked the panel is still empty and they find nothing; a work no longer in the
    // database is skipped in the same way.
    NeedEventsBox->setChecked(*s.NeedEvents);
    for (const TWizardEvent& e : s.Events) {
      if (auto* box = EventsPanel->findChild<QCheckBox*>(QStringLiteral("s%1").arg(e.EventID))) box->setChecked(true);
      if (auto* b = EventsPanel->findChild<TTimeEdit*>(QStringLiteral("b%1").arg(e.EventID))) b->SetValue(e.BeginDate);
      if (auto* d = EventsPanel->findChild<TTimeEdit*>(QStringLiteral("e%1").arg(e.EventID))) d->SetValue(e.EndDate);
    }
  }
  if (s.NeedStandartReport) StandartReportCheckBox->setChecked(*s.NeedStandartReport);
  if (s.Output) {
    const TWizardOutput& o = *s.Output;
    // An unknown style number finds no button and leaves the current choice.
    if (QAbstractButton* b = StyleButtons->button(o.Style)) b->setChecked(true);
    const std::pair<QCheckBox*, bool> boxes[] = {
        {CommonInfoBox, o.CommonInfo},   {TechInfoBox, o.TechInfo},         {PartsInfoBox, o.PartsInfo},
        {PartsCommonInfoBox, o.PartsCommonInfo}, {PartsTechInfoBox, o.PartsTechInfo}, {PartsWorksInfoBox, o.PartsWorks},
        {PartsDefectInfoBox, o.PartsDefect}, {PartsMeasureInfoBox, o.PartsMeasure}, {RecursiveBox, o.Recursive},
        {WorksInfoBox, o.Works},         {OperationsInfoBox, o.Operations}, {DefectInfoBox, o.Defect},
        {MeasureInfoBox, o.Measure}};
    for (const auto& [box, value] : boxes) box->setChecked(value);
    // Boxes whose value did not change emit no signal, so the enabled states are brought up to
    // date explicitly.
    FollowOutputBoxes();
  }
}

// Opens the wizard modally and returns whether a report was made. SettingsFileName works both
// ways: it names the file to load and comes back with the name under which the user last saved.
bool ShowReportWizard(IPowerInfoSystem* PIS, const QString& TemplateName, bool UseSettingsFile,
                      QString& SettingsFileName) {
  TReportWizardForm form(nullptr, PIS);
  form.FillObjectTypes();
  form.WizardTemplateName = TemplateName;
  form.SettingsFileName = SettingsFileName;
  // Both combos are filled before LoadSettings, which selects saved organisations in them.
  FillCombo(form.OwnerEdit, QStringLiteral("Организация"), QStringLiteral("Код_организации"),
            QStringLiteral("Наименование"));
  FillCombo(form.AttendantEdit, QStringLiteral("Организация"), QStringLiteral("Код_организации"),
            QStringLiteral("Наименование"));
  // A settings file that does not exist is passed over and the wizard opens with its defaults.
  // Exceptions from loading are not caught here and reach the caller before the form is shown.
  if (UseSettingsFile && QFileInfo::exists(SettingsFileName)) form.LoadSettings();
  ui::ShowModal(form);
  SettingsFileName = form.SettingsFileName;
  return form.ReportMade;
}

}  // namespace tavex::wizard
