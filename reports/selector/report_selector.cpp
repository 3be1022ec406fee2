/*
 * Shows the dialog that lets a user pick a report kind from a tree and run it in the spreadsheet.
 * ShowReportSelector builds the form, prunes the tree to the kinds the current object allows,
 * loads the stored settings, selects the first node and saves the settings when the window closes.
 * Selecting a node sets up the right-hand fields; running one goes through RunButtonClick, which
 * guards, times and logs the run, to RunKind, which starts the wizard or hands a TReportRun to the
 * kind's generator. Two process-wide flags, ReportUseTuning and ReportFromFile, share a single
 * check box.
 */
#include "reports/selector/report_selector.h"

#include <algorithm>
#include <iterator>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/images/tavex_images.h"
#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/connection/connection_status.h"
#include "db/module/work_module.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "platform/data/connection.h"
#include "platform/registry/registry.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/user_turns.h"
#include "plugin/core/power_services.h"
#include "plugin/helptopics/help_routing.h"
#include "plugin/spreadsheet/application.h"
#include "reports/selector/report_families.h"
#include "reports/kinds/report_kinds.h"

namespace tavex {

namespace {

// Loading and saving both open this key, so a changed path drops the settings users already have.
const QString kKey = QStringLiteral("Software\\TavexSoft\\TavexPower\\Reports");

// The inventories that take "Настройки": every one but the meters'.
constexpr TReportKindCode kTunedInventories[] = {
    rkInventoryPowerTransformers,      rkInventorySwitches,       rkInventoryOtherCommutators,
    rkInventoryInstrumentTransformers, rkInventoryOtherEquipment, rkInventoryLines};

QIcon ReportIcon(int32_t Image) { return QIcon(QPixmap::fromImage(TTavexImageLibrary::StandardImage(Image))); }

// The image number is stored beside the icon because an icon cannot be turned back into its
// number, and the folder tests below depend on that number.
void SetNodeImage(QTreeWidgetItem* Node, int32_t Image) {
  Node->setData(0, kReportImageRole, Image);
  Node->setIcon(0, ReportIcon(Image));
}

int32_t NodeImage(const QTreeWidgetItem* Node) { return Node->data(0, kReportImageRole).toInt(); }
// The item's data is a stored number: it becomes a kind here. A folder's
// item holds none.
TReportKindCode NodeCode(const QTreeWidgetItem* Node) {
  // An item without data reads as 0, and a number unknown to the table gives no value; both end as
  // rkNoKind, so callers need no separate check.
  return ReportKindFromCode(Node->data(0, kReportCodeRole).toInt()).value_or(rkNoKind);
}

// A folder is recognised by its current image, open or closed, not by the table's family. A report
// node given either image would therefore count as a folder and could not be run from the button.
bool IsGroupNode(const QTreeWidgetItem* Node) {
  const int32_t image = NodeImage(Node);
  return image == kReportClosedFolderImage || image == kReportOpenFolderImage;
}

// The nodes in tree order (depth first).
void Walk(QTreeWidgetItem* Node, QList<QTreeWidgetItem*>& Out) {
  // The parent goes in before its children, which is what makes the list depth first.
  Out.append(Node);
  for (int i = 0; i < Node->childCount(); ++i) Walk(Node->child(i), Out);
}

// The result is a snapshot of raw pointers: deleting an item leaves its entry and those of its
// children dangling, so take a new list after any deletion.
QList<QTreeWidgetItem*> TreeOrder(const QTreeWidget* Tree) {
  QList<QTreeWidgetItem*> nodes;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) Walk(Tree->topLevelItem(i), nodes);
  return nodes;
}

}  // namespace

// Returned by reference so that the check box, the loader and the saver work on one value. It
// outlives the form and is false until settings are loaded.
bool& ReportUseTuning() {
  static bool flag = false;
  return flag;
}

bool& ReportFromFile() {
  static bool flag = false;
  return flag;
}

// Builds the widgets, fills the tree and only then connects the signals, so filling triggers none
// of the handlers. Widgets belong to their Qt parents and go with the form.
TReportSelectorForm::TReportSelectorForm(QWidget* Owner, IPowerInfoSystem* InfoSystem)
    : QDialog(Owner), PIS(InfoSystem) {
  setObjectName(QStringLiteral("ReportSelectorForm"));
  setWindowTitle(QStringLiteral("Выберите вид отчета"));
  resize(560, 400);

  AnchorPanel = new QWidget(this);
  AnchorPanel->setObjectName(QStringLiteral("AnchorPanel"));
  Panel1 = new QWidget(AnchorPanel);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  ReportsTree = new QTreeWidget(Splitter1);
  ReportsTree->setObjectName(QStringLiteral("ReportsTree"));
  ReportsTree->setHeaderHidden(true);
  RightPanel = new QWidget(Splitter1);
  RightPanel->setObjectName(QStringLiteral("RightPanel"));
  DescMemo = new QPlainTextEdit(RightPanel);
  DescMemo->setObjectName(QStringLiteral("DescMemo"));
  DescMemo->setReadOnly(true);
  TemplateLabel = new QLabel(QStringLiteral("Шаблон в файле:"), RightPanel);
  TemplateLabel->setObjectName(QStringLiteral("TemplateLabel"));
  TemplateEdit = new QLineEdit(RightPanel);
  TemplateEdit->setObjectName(QStringLiteral("TemplateEdit"));
  TemplateEdit->setReadOnly(true);
  auto* right = new QVBoxLayout(RightPanel);
  right->setContentsMargins(0, 0, 0, 0);
  right->addWidget(DescMemo, 1);
  right->addWidget(TemplateLabel);
  right->addWidget(TemplateEdit);
  // A wider window widens the tree too: its captions are long.
  Splitter1->setStretchFactor(0, 2);
  Splitter1->setStretchFactor(1, 3);
  // The two widths add up to the initial window width, 224 + 336 = 560, and stand in the same 2:3
  // ratio as the stretch factors, so resizing keeps the proportion.
  Splitter1->setSizes({224, 336});
  auto* panel = new QVBoxLayout(Panel1);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addWidget(Splitter1);

  InventoryTuningCheck = new QCheckBox(QStringLiteral("Настройка"), AnchorPanel);
  InventoryTuningCheck->setObjectName(QStringLiteral("InventoryTuningCheck"));
  InventoryTuningCheck->setVisible(false);
  auto* anchor = new QVBoxLayout(AnchorPanel);
  anchor->setContentsMargins(0, 0, 0, 0);
  anchor->addWidget(Panel1, 1);
  anchor->addWidget(InventoryTuningCheck);

  NewReportButton = new QPushButton(QStringLiteral("Новый..."), this);
  NewReportButton->setObjectName(QStringLiteral("NewReportButton"));
  RunButton = new QPushButton(QStringLiteral("Выполнить"), this);
  RunButton->setObjectName(QStringLiteral("RunButton"));
  // Stays disabled until ReportsTreeChange finds a runnable kind selected.
  RunButton->setEnabled(false);
  CancelButton = new QPushButton(QStringLiteral("Закрыть"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(NewReportButton);
  buttons->addStretch(1);
  buttons->addWidget(RunButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AnchorPanel, 1);
  layout->addLayout(buttons);

  Storage = new TStorage(this);
  Storage->SetSection(QStringLiteral("TReportSelectorForm"));

  FillTree();
  connect(ReportsTree, &QTreeWidget::currentItemChanged, this, [this] { ReportsTreeChange(); });
  // Only an item showing the closed folder changes image, so expanding a node with another picture
  // leaves it alone. The ready flag mutes both handlers while FilterReports deletes nodes.
  connect(ReportsTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
    if (ReportsTreeReady && NodeImage(node) == kReportClosedFolderImage) SetNodeImage(node, kReportOpenFolderImage);
  });
  connect(ReportsTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
    if (ReportsTreeReady && NodeImage(node) == kReportOpenFolderImage) SetNodeImage(node, kReportClosedFolderImage);
  });
  // A double click reaches RunButtonClick even where the button is disabled, as on a folder;
  // RunKind then returns false and nothing runs.
  connect(ReportsTree, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (ReportsTree->currentItem()) RunButtonClick();
  });
  // The clicked signal comes from the user and not from setChecked, so ReportsTreeChange can show
  // a flag without writing it back. The selected kind decides which of the two flags is set.
  connect(InventoryTuningCheck, &QCheckBox::clicked, this, [this](bool checked) {
    (SelectedCode() == rkWizard ? ReportFromFile() : ReportUseTuning()) = checked;
  });
  // textEdited ignores setText, so showing another kind's template never overwrites the wizard's
  // name.
  connect(TemplateEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (SelectedCode() == rkWizard) WizardTemplateName = text;
  });
  connect(RunButton, &QPushButton::clicked, this, [this] { RunButtonClick(); });
  connect(NewReportButton, &QPushButton::clicked, this, [this] { NewReportButtonClick(); });
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TReportSelectorForm::~TReportSelectorForm() = default;

// Relies on the table listing a parent before its children: a parent not yet in byCode would leave
// the node at the top level.
void TReportSelectorForm::FillTree() {
  QHash<TReportKindCode, QTreeWidgetItem*> byCode;
  for (const TReportNode& n : ReportNodes()) {
    QTreeWidgetItem* parent = n.Parent != rkNoKind ? byCode.value(n.Parent) : nullptr;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ReportsTree);
    node->setText(0, QString::fromUtf8(n.Caption));
    // Stored as a plain number, which NodeCode turns back into a kind.
    node->setData(0, kReportCodeRole, ReportKindNumber(n.Code));
    SetNodeImage(node, n.Image);
    byCode.insert(n.Code, node);
  }
}

TReportKindCode TReportSelectorForm::SelectedCode() const {
  const QTreeWidgetItem* node = ReportsTree->currentItem();
  return node ? NodeCode(node) : rkNoKind;
}

// Searches the live tree on every call, so a node that has been deleted, alone or with its folder,
// is simply not found and gives nullptr.
QTreeWidgetItem* TReportSelectorForm::FindNode(TReportKindCode Code) const {
  for (QTreeWidgetItem* node : TreeOrder(ReportsTree))
    if (NodeCode(node) == Code) return node;
  return nullptr;
}

// Folders count too, and after FilterReports only the remaining nodes do.
int32_t TReportSelectorForm::NodeCount() const { return int32_t(TreeOrder(ReportsTree).size()); }

// Keeps the kinds that all current object types allow, plus the folders above them, and deletes
// the rest. CurrObjTypes and CurrObj must be set first. If 35 is allowed, for example, the codes
// of its ancestors join the list, since deleting a folder would take 35 with it.
void TReportSelectorForm::FilterReports() {
  QList<QList<TReportKindCode>> lists;
  for (PowerObjectTypesConstants type : CurrObjTypes) lists.append(AllowedReportKinds(type, CurrObj.get()));
  QList<TReportKindCode> allowed = IntersectReportKinds(lists);
  // Loops over a copy because the body appends to allowed, which could invalidate the iterators of
  // the list being walked.
  for (TReportKindCode code : QList<TReportKindCode>(allowed))
    if (QTreeWidgetItem* node = FindNode(code))
      for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) allowed.append(NodeCode(p));
  // Codes are collected, not pointers: deleting a folder also deletes its children, and a later
  // pointer to one of them would dangle. By code, FindNode returns nullptr for it and the delete
  // does nothing.
  QList<TReportKindCode> doomed;
  for (QTreeWidgetItem* node : TreeOrder(ReportsTree))
    if (!allowed.contains(NodeCode(node))) doomed.append(NodeCode(node));
  ReportsTreeReady = false;
  ReportsTree->setUpdatesEnabled(false);
  // Restores repainting and the ready flag on every way out, an exception included; otherwise the
  // tree would stay frozen and its folder images would stop changing.
  struct TReady {
    TReportSelectorForm* Form;
    ~TReady() {
      Form->ReportsTree->setUpdatesEnabled(true);
      Form->ReportsTreeReady = true;
    }
  } ready{this};
  for (TReportKindCode code : doomed) delete FindNode(code);
}

// Sets the common state first and lets the wizard or the node's own template override it, so
// nothing of the previously selected kind is left in the fields. With no current item everything
// stays as it was.
void TReportSelectorForm::ReportsTreeChange() {
  QTreeWidgetItem* node = ReportsTree->currentItem();
  if (!node) return;
  const TReportKindCode code = NodeCode(node);
  // rkCompletedWorks is excluded by name because it has no report to run, though its image need
  // not be a folder's.
  const bool runnable = !IsGroupNode(node) && code != rkCompletedWorks;
  RunButton->setEnabled(runnable);
  TemplateLabel->setVisible(runnable);
  TemplateEdit->setVisible(runnable);
  const bool tuned = std::ranges::find(kTunedInventories, code) != std::end(kTunedInventories);
  InventoryTuningCheck->setVisible(tuned);
  if (tuned) InventoryTuningCheck->setChecked(ReportUseTuning());
  // The default name stands for a runnable kind whose table entry has no template.
  TemplateEdit->setText(QStringLiteral("Отчет.xls"));
  TemplateEdit->setReadOnly(true);
  InventoryTuningCheck->setText(QStringLiteral("Настройки"));
  const QString description = ReportDescription(code);
  if (!description.isEmpty()) DescMemo->setPlainText(description);
  if (code == rkWizard) {
    TemplateEdit->setText(WizardTemplateName);
    TemplateEdit->setReadOnly(false);
    InventoryTuningCheck->setText(QStringLiteral("Из файла"));
    InventoryTuningCheck->setVisible(true);
    InventoryTuningCheck->setChecked(ReportFromFile());
  } else if (const TReportNode* n = FindReportNode(code); n && n->Template) {
    TemplateEdit->setText(QString::fromUtf8(n->Template));
  }
}

// Runs the selected kind and turns each outcome into a log line and, where needed, a message.
// Exceptions from the generator or the wizard end here and do not reach Qt's event loop.
void TReportSelectorForm::RunButtonClick() {
  if (!ReportsTree->currentItem()) return;
  ui::THourglass wait;
  const TReportKindCode code = SelectedCode();
  ComPtr<spreadsheet::IApplication> application;
  // Every run goes to the log: which report, how it ended, how long it took.
  const TReportNode* node = FindReportNode(code);
  const QString name = node ? QString::fromUtf8(node->Caption) : QString::number(ReportKindNumber(code));
  QElapsedTimer timer;
  timer.start();
  // Time is taken when the line is written, in seconds with one decimal: 1532 ms is logged as 1.5.
  auto logRun = [&](const QString& result) {
    LogMessage(QStringLiteral("Отчет \"%1\": %2, %3 с").arg(name, result).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
  };
  // A failed report leaves the spreadsheet shown and working, the host in
  // front, and the user told why; the workbooks it opened go, unsaved: a
  // half-filled or empty report is no report.
  int32_t books = -1;
  // While books is still -1, the workbooks were not counted yet and none is closed. Afterwards
  // those above the count go, last first, as closing one shifts the numbers after it: with 2
  // before and 4 now, it closes 4, then 3.
  auto recover = [&application, &books] {
    try {
      if (application && books >= 0) {
        ComPtr<spreadsheet::IWorkBooks> workbooks = application->Workbooks();
        for (int32_t i = workbooks->Count(); i > books; --i) workbooks->Item(i)->Close();
      }
    } catch (...) {
    }
    // A separate try, so that a failure to close a workbook still leaves the spreadsheet visible
    // and repainting.
    try {
      if (application) {
        application->SetScreenUpdating(true);
        application->SetVisible(true);
      }
      if (QWidget* main = ui::MainForm()) {
        main->raise();
        main->activateWindow();
      }
    } catch (...) {
    }
  };
  // Told by the report's name before the office is asked for.
  if (QString reason; ReportLinkLost(name, &reason)) {
    logRun(QStringLiteral("не сформирован: нет связи с базой данных (%1)").arg(reason));
    return;
  }
  try {
    GetSpreadsheetApplication(PIS, application);
    if (!application) {
      logRun(QStringLiteral("не сформирован: нет электронной таблицы"));
      return;
    }
    // A report that opened no workbook made nothing: the log and the user
    // hear it, unless the user was already told something or cancelled.
    books = application->Workbooks()->Count();
    // Both counters are read before the run and compared after it; a difference means that the
    // user was told something or cancelled a dialog meanwhile.
    const int turns = ui::UserTurns();
    const int cancels = ui::CancelledDialogs();
    // "Отмена" in a dialog of the run made nothing, whatever the report
    // had opened before asking: the log says the user called it off.
    const QString cancelled = QStringLiteral("отменен пользователем, отчет не сформирован");
    bool wizardMade = false;
    // A folder or a cancelled choice of settings runs nothing.
    if (!RunKind(application.get(), code, wizardMade)) {
      // A false result with no cancelled dialog, as for a folder, leaves no log line.
      if (ui::CancelledDialogs() != cancels) logRun(cancelled);
      return;
    }
    if (node && node->Family == TReportFamily::Wizard) {
      // The wizard is left with its close button even after a report.
      logRun(wizardMade ? QStringLiteral("сформирован") : cancelled);
    } else if (ui::CancelledDialogs() != cancels) {
      logRun(cancelled);
    } else if (application->Workbooks()->Count() > books) {
      // Success is judged by the number of open workbooks: 1 before and 2 after means the report
      // opened its own.
      logRun(QStringLiteral("сформирован"));
    } else {
      logRun(QStringLiteral("не сформирован: книга отчета не открыта"));
      if (ui::UserTurns() == turns) ui::ShowMessage(QStringLiteral("Отчет \"%1\" не сформирован.").arg(name));
    }
  } catch (const EAbort&) {
    // An abort is a deliberate stop: it is logged and cleaned up, but no message is shown. This
    // handler must stay ahead of the one for Exception to keep it quiet.
    logRun(QStringLiteral("прерван"));
    recover();
  } catch (const Exception& e) {
    logRun(QStringLiteral("ошибка: %1 (%2)").arg(e.Message(), QString::fromLatin1(e.ClassName())));
    recover();
    // The server's or the driver's words stay in the log line above.
    const TADOConnection* connection = DBWorkModule ? DBWorkModule->ADOConnection() : nullptr;
    // Goes from the most specific cause to the least: a lost link, then another database failure
    // with a readable text, then the exception's own message. The connection may be null here,
    // hence the empty display name.
    if (NoLinkFailure(e, connection))
      ui::ShowError(QStringLiteral("Отчет \"%1\" не сформирован: нет связи с базой данных %2.")
                        .arg(name, connection ? ConnectionDisplayName(*connection) : QString()));
    else if (const QString why = DatabaseFailureText(e, connection); !why.isEmpty())
      ui::ShowError(QStringLiteral("Отчет \"%1\" не сформирован: %2.").arg(name, why));
    else
      ui::ShowError(e.Message());
  } catch (const std::exception& e) {
    logRun(QStringLiteral("ошибка: %1").arg(QString::fromUtf8(e.what())));
    recover();
    ui::ShowError(QStringLiteral("Неизвестное исключение при генерации отчета!"));
  } catch (...) {
    logRun(QStringLiteral("неизвестная ошибка"));
    recover();
    ui::ShowError(QStringLiteral("Неизвестное исключение при генерации отчета!"));
  }
}

// Returns false when nothing was started and true once the wizard or generator has returned;
// failures leave as exceptions for RunButtonClick. WizardMade is written for the wizard alone, so
// the caller sets it beforehand.
bool TReportSelectorForm::RunKind(spreadsheet::IApplication* Application, TReportKindCode Code, bool& WizardMade) {
  const TReportNode* node = FindReportNode(Code);
  if (!node || !(IsReportKind(*node) || node->Family == TReportFamily::Wizard)) return false;
  if (node->Family == TReportFamily::Wizard) {
    const bool fromFile = InventoryTuningCheck->isChecked();
    if (fromFile) {
      ui::TFileDialogOptions options;
      options.Caption = QStringLiteral("Использовать файл с настройками Мастера");
      options.FileName = WizardSettingsFileName;
      // The suffix is compared in upper case, so both a.txt and A.TXT put the text filter first;
      // an empty name or any other suffix starts with XML.
      const bool text = QFileInfo(WizardSettingsFileName).suffix().toUpper() == QLatin1String("TXT");
      // The filter shown first is the one the dialog starts with.
      options.Filter = text ? ui::VclFilter(QStringLiteral("Текстовые файлы|*.txt|Файлы XML|*.xml"))
                            : ui::VclFilter(QStringLiteral("Файлы XML|*.xml|Текстовые файлы|*.txt"));
      const QString chosen = ui::OpenFileName(options);
      // Cancelling returns before the assignment, so the remembered settings file stays.
      if (chosen.isEmpty()) return false;
      WizardSettingsFileName = chosen;
    }
    // The settings file name is passed by reference: a name the wizard puts there is kept in the
    // form and saved when the window closes.
    WizardMade = RequiredService(ReportFamilies().ShowReportWizard, "ShowReportWizard")(
        PIS, WizardTemplateName, fromFile, WizardSettingsFileName);
    return true;
  }
  TReportRun run;
  run.Application = Application;
  run.InfoSystem = PIS;
  run.Kind = Code;
  // A borrowed pointer: the form's CurrObj keeps the object for the length of the run, so a
  // generator should not store it for later.
  run.Object = CurrObj.get();
  run.ObjectIDs = ObjIDList;
  // The check box is the inventory's "Настройки" only for the inventory kinds.
  run.UseTuning = node->Family == TReportFamily::Inventory && InventoryTuningCheck->isChecked();
  run.ObjectTypes = CurrObjTypes;
  RunReportKind(run);
  return true;
}

void TReportSelectorForm::NewReportButtonClick() {
  RequiredService(ReportFamilies().ShowNewUserReport, "ShowNewUserReport")(PIS);
}

// F1 is accepted here and goes no further; other keys go on to QDialog, which closes the window on
// Escape.
void TReportSelectorForm::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_F1) {
    bool callHelp = true;
    HandleFormHelp(HELP_CONTEXT, QVariant(0), callHelp, QStringLiteral("TReportSelectorForm"));
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

// Call it before a node is selected, since ReportsTreeChange copies these values into the widgets
// and does not look at them again until the selection changes.
void LoadReportSelectorSettings(TReportSelectorForm& Form) {
  const TRegIniFile ini(kKey);
  ReportUseTuning() = ini.ReadBool(QStringLiteral("Inventory"), QStringLiteral("UseTuning"), false);
  ReportFromFile() = ini.ReadBool(QStringLiteral("Wizard"), QStringLiteral("FromFile"), false);
  // This value name must match the one in SaveReportSelectorSettings letter for letter, or the
  // stored template is no longer found and the default returns.
  Form.WizardTemplateName =
      ini.ReadString(QStringLiteral("Wizard"), QStringLiteral("TemlateName"), QStringLiteral("Отчет.xls"));
  Form.WizardSettingsFileName = ini.ReadString(QStringLiteral("Wizard"), QStringLiteral("SettingsFileName"), QString());
}

// Takes the two flags from the process-wide variables and the two names from the form, so the form
// must still exist.
void SaveReportSelectorSettings(const TReportSelectorForm& Form) {
  TRegIniFile ini(kKey);
  ini.WriteBool(QStringLiteral("Inventory"), QStringLiteral("UseTuning"), ReportUseTuning());
  ini.WriteBool(QStringLiteral("Wizard"), QStringLiteral("FromFile"), ReportFromFile());
  ini.WriteString(QStringLiteral("Wizard"), QStringLiteral("TemlateName"), Form.WizardTemplateName);
  ini.WriteString(QStringLiteral("Wizard"), QStringLiteral("SettingsFileName"), Form.WizardSettingsFileName);
}

// Without an object the tree stays complete and the title general; with one, its type alone drives
// the filter.
void ShowReportSelector(IPowerInfoSystem* InfoSystem, IPowerObject* CurrentObject) {
  TReportSelectorForm form(ui::MainForm(), InfoSystem);
  form.CurrObj = ComPtr<IPowerObject>(CurrentObject);
  if (CurrentObject) {
    form.CurrObjTypes = {CurrentObject->ObjectTypeID()};
    form.FilterReports();
    // Line types keep their own capitals in the title; the text of other types is put in lower
    // case to fit inside the phrase.
    const QString typeText = CurrentObject->ObjectTypeString();
    form.setWindowTitle(form.windowTitle() + QStringLiteral(" для объекта ") +
                        (IsLineObjectType(CurrentObject->ObjectTypeID()) ? typeText : typeText.toLower()) + u' ' + u'"' + CurrentObject->Name() + u'"');
  }
  LoadReportSelectorSettings(form);
  // Clearing the selection first guarantees a real change when the top node is selected, so
  // ReportsTreeChange runs with the settings just loaded even if that node was current already. A
  // tree filtered to nothing leaves no selection.
  form.ReportsTree->setCurrentItem(nullptr);
  if (QTreeWidgetItem* top = form.ReportsTree->topLevelItem(0)) form.ReportsTree->setCurrentItem(top);
  // Declared after the form, so it is destroyed first and reads a live form, however the window is
  // left. The catch keeps a registry failure from escaping the destructor, which would end the
  // program.
  struct TSave {
    TReportSelectorForm& Form;
    ~TSave() {
      try {
        SaveReportSelectorSettings(Form);
      } catch (...) {
      }
    }
  } save{form};
  ui::ShowModal(form);
}

}  // namespace tavex
