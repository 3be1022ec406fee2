/*
 * Shows the tree of nets and consumers, calculates the cost for the ticked ones and exports the
 * resulting table. Ticks are kept twice: as a state on each loaded node and as ids in SelectedIDs,
 * which also covers branches whose nodes are not loaded yet. The calculation reads only
 * SelectedIDs, so every change of a tick has to update both. The results live as texts in
 * ReportView; sorting rearranges those items, and the export copies them in the order shown, with
 * the period taken from CalcBeginDate and CalcEndDate. FillNetTree has to run before the window is
 * shown, as ShowConsumersForm does.
 */
#include "reports/consumers/consumers_form.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "controls/edits/date_time_edits.h"
#include "core/calculator/calculator.h"
#include "core/text/versions.h"
#include "platform/automation/variant.h"
#include "platform/spreadsheet/interfaces.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/spreadsheet/application.h"
#include "plugin/spreadsheet/formatting.h"
#include "plugin/spreadsheet/report_workbook.h"
#include "reports/consumers/consumer_costs.h"

namespace tavex {

namespace {

constexpr auto kNet = potPowerNet;
constexpr auto kConsumer = potConsumer;
constexpr int kIDRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;  // 0 net, 1 consumer
// Shares its number with kIDRole without a clash: that one is set on the nodes of ObjTreeView,
// this one on the rows of ReportView.
constexpr int kOrderRole = Qt::UserRole;
// Width of the state image right of a node's indent.
constexpr int kStateImageWidth = 18;

// A top-level node is level 0.
int Level(const QTreeWidgetItem* Node) {
  int level = 0;
  for (const QTreeWidgetItem* p = Node->parent(); p; p = p->parent()) ++level;
  return level;
}

// The "-" child is created without an id, and a missing value reads as 0. Real objects therefore
// need ids other than 0.
bool IsPlaceholder(const QTreeWidgetItem* Node) { return Node->data(0, kIDRole).toInt() == 0; }

// A number in a result cell; none for a reason text or an empty cell.
std::optional<double> CellNumber(const QString& Text) {
  // Both "1,5" and "1.25" are read; a text that is no number ends in the exception and becomes an
  // empty optional, so sorting never fails on a reason text.
  try {
    return StrToFloatDotOrComma(Text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString DateText(TDateTime Value) { return DateTimeToQDateTime(Value).toString(QStringLiteral("dd.MM.yyyy hh:mm")); }

}  // namespace

TConsumersForm::TConsumersForm(IPowerInfoSystem* InfoSystem, QWidget* Parent) : QDialog(Parent), PIS(InfoSystem) {
  setWindowTitle(QStringLiteral("Потребители"));
  resize(780, 480);
  auto* splitter = new QSplitter(this);
  ObjTreeView = new QTreeWidget(splitter);
  ObjTreeView->setObjectName(QStringLiteral("ObjTreeView"));
  ObjTreeView->setHeaderHidden(true);
  // The view receives its mouse presses through the viewport, so a filter on the tree itself would
  // not see them.
  ObjTreeView->viewport()->installEventFilter(this);
  auto* data = new QWidget(splitter);
  auto* dataLayout = new QVBoxLayout(data);
  auto* dates = new QHBoxLayout;
  BegDateEdit = new TTimeEdit(data);
  EndDateEdit = new TTimeEdit(data);
  for (TTimeEdit* e : {BegDateEdit, EndDateEdit}) e->SetStyle(dtDateTime);
  BegDateEdit->setObjectName(QStringLiteral("BegDateEdit"));
  EndDateEdit->setObjectName(QStringLiteral("EndDateEdit"));
  CalcBtn = new QPushButton(QStringLiteral("Рассчитать"), data);
  CalcBtn->setEnabled(false);
  dates->addWidget(new QLabel(QStringLiteral("Начало расчета:"), data));
  dates->addWidget(BegDateEdit);
  dates->addWidget(new QLabel(QStringLiteral("Окончание расчета:"), data));
  dates->addWidget(EndDateEdit);
  dates->addWidget(CalcBtn);
  dataLayout->addLayout(dates);
  ReportView = new QTreeWidget(data);
  ReportView->setObjectName(QStringLiteral("ReportView"));
  ReportView->setRootIsDecorated(false);
  ReportView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ReportView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ReportView->setHeaderLabels({QStringLiteral("Потребитель"), QStringLiteral("Тариф"), QStringLiteral("Начало расчета"),
                               QStringLiteral("Окончание расчета"), QStringLiteral("Прибор учета"),
                               QStringLiteral("Кол-во кВт"), QStringLiteral("Стоимость")});
  const int widths[] = {70, 60, 100, 100, 100, 60, 100};
  for (int c = 0; c < 7; ++c) ReportView->setColumnWidth(c, widths[c]);
  ReportView->header()->setSectionsClickable(true);
  // One tag per column: 0 unsorted, 1 ascending, -1 descending. At most one is nonzero at a time,
  // and the size has to match the number of header labels.
  FSortTags = QList<int>(7, 0);
  dataLayout->addWidget(ReportView);
  auto* bottom = new QHBoxLayout;
  CountLabel = new QLabel(QStringLiteral("ПУ:"), this);
  CountLabel->hide();
  ProgressBar = new QProgressBar(this);
  ProgressBar->hide();
  CloseButton = new QPushButton(QStringLiteral("Закрыть"), this);
  ToExcelBtn = new QPushButton(QStringLiteral("Экспорт в Excel"), this);
  ToExcelBtn->setEnabled(false);
  bottom->addWidget(CountLabel);
  bottom->addWidget(ProgressBar, 1);
  bottom->addStretch();
  bottom->addWidget(ToExcelBtn);
  bottom->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addLayout(bottom);

  connect(ObjTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) { ObjTreeViewExpanding(n); });
  connect(ObjTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { ObjTreeViewDblClick(); });
  connect(CalcBtn, &QPushButton::clicked, this, [this] { CalcBtnClick(); });
  connect(ToExcelBtn, &QPushButton::clicked, this, [this] { ToExcelBtnClick(); });
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ReportView->header(), &QHeaderView::sectionClicked, this, [this](int c) { ReportViewColumnClick(c); });
}

// The press is handled before the tree sees it and is then passed on, so selecting and expanding
// work as usual.
bool TConsumersForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == ObjTreeView->viewport() && Event->type() == QEvent::MouseButtonPress)
    ObjTreeViewMouseDown(static_cast<QMouseEvent*>(Event)->position().toPoint());
  return QDialog::eventFilter(Watched, Event);
}

// The state is read from its own role, not from the check state. A placeholder has none and reads
// as 0, which equals no value of the enum.
TConsumerNodeState TConsumersForm::NodeState(const QTreeWidgetItem* Node) {
  return TConsumerNodeState(Node->data(0, kStateRole).toInt());
}

void TConsumersForm::SetNodeState(QTreeWidgetItem* Node, TConsumerNodeState State) {
  Node->setData(0, kStateRole, int(State));
  // The check state only draws the box; nothing reads it back.
  Node->setCheckState(0, State == cnsTicked ? Qt::Checked : State == cnsPartly ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A null Parent puts the node at the top level. The first state comes from SelectedIDs, so a
// branch ticked while collapsed shows its ticks once it is expanded.
QTreeWidgetItem* TConsumersForm::AddNode(QTreeWidgetItem* Parent, IPowerObject* Object, int Image, bool Placeholder) {
  auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(ObjTreeView);
  const int32_t id = Object->Id();
  node->setText(0, Object->Name());
  node->setData(0, kIDRole, id);
  node->setData(0, kImageRole, Image);
  node->setIcon(0, style()->standardIcon(Image == 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
  // The tree ticks by its own rule, not Qt's.
  node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
  SetNodeState(node, SelectedIDs.contains(id) ? cnsTicked : cnsUnticked);
  // One dummy child is enough for Qt to offer expansion; the real children replace it in
  // ObjTreeViewExpanding.
  if (Placeholder) new QTreeWidgetItem(node, {QStringLiteral("-")});
  return node;
}

void TConsumersForm::FillNetTree() {
  const QSignalBlocker block(ObjTreeView);
  ObjTreeView->clear();
  EndDateEdit->SetValue(Now());
  PIS->RefreshNets();
  const int32_t count = PIS->ObjectsCount(ObjectKindNumber(kNet));
  for (int32_t i = 0; i < count; ++i) {
    ComPtr<IPowerObject> net = PIS->Nets(i);
    // Nets with an owner are left out here, since they appear below that owner when it is
    // expanded.
    if (!net || net->OwnerID() > 0) continue;
    // The children are refreshed before they are counted, because the counts decide whether the
    // root can be expanded at all.
    net->RefreshChildren();
    const bool below = net->ChildrenCount(kNet) > 0 || net->ChildrenCount(kConsumer) > 0;
    AddNode(nullptr, net.get(), 0, below);
  }
}

void TConsumersForm::ObjTreeViewExpanding(QTreeWidgetItem* Node) {
  const QSignalBlocker block(ObjTreeView);
  // Runs at each expansion, not just the first, so the children are read anew every time and
  // pointers to the old nodes become invalid. takeChildren hands over ownership, hence the
  // explicit delete.
  qDeleteAll(Node->takeChildren());
  ComPtr<IPowerObject> object = PIS->ObjectByID(Node->data(0, kIDRole).toInt());
  if (!object) return;
  object->RefreshChildren();
  // A sub-net gets a placeholder without a look below it, so an empty one can also be expanded
  // once. Consumers are leaves.
  for (int32_t i = 0, n = object->ChildrenCount(kNet); i < n; ++i)
    if (ComPtr<IPowerObject> child = object->Children(kNet, i)) AddNode(Node, child.get(), 0, true);
  for (int32_t i = 0, n = object->ChildrenCount(kConsumer); i < n; ++i)
    if (ComPtr<IPowerObject> child = object->Children(kConsumer, i)) AddNode(Node, child.get(), 1, false);
}

void TConsumersForm::ObjTreeViewMouseDown(const QPoint& Pos) {
  QTreeWidgetItem* node = ObjTreeView->itemAt(Pos);
  if (!node || IsPlaceholder(node)) return;
  // Adds the horizontal scroll, so that the comparison below works in content coordinates.
  const int x = Pos.x() + ObjTreeView->header()->offset();
  // With an indentation of 20, the image of a top-level node covers x from 21 to 37, and that of
  // its child from 41 to 57. Presses elsewhere change no tick.
  const int left = (Level(node) + 1) * ObjTreeView->indentation();
  if (!(x > left && x < left + kStateImageWidth)) return;
  const int32_t id = node->data(0, kIDRole).toInt();
  const bool isNet = node->data(0, kImageRole).toInt() == 0;
  // A partly ticked node counts as not ticked, so a press on it ticks it fully.
  if (NodeState(node) != cnsTicked) {
    SetNodeState(node, cnsTicked);
    Select(id);
    CalcBtn->setEnabled(true);
    if (isNet) CheckNetBranch(id, node, true);
    // Comes after the node's own state is set, because the parent's state is worked out from its
    // children.
    PropagateUp(node, true);
  } else {
    SetNodeState(node, cnsUnticked);
    if (isNet) CheckNetBranch(id, node, false);
    PropagateUp(node, false);
    Unselect(id);
    // Has to come last: the list is complete only after the branch, the parents and the node
    // itself have given up their ids.
    if (SelectedIDs.isEmpty()) CalcBtn->setEnabled(false);
  }
}

void TConsumersForm::Select(int32_t ID) {
  // Keeps each id once in the list; a parent is selected again with every tick below it.
  if (!SelectedIDs.contains(ID)) SelectedIDs << ID;
}

void TConsumersForm::Unselect(int32_t ID) { SelectedIDs.removeAll(ID); }

// Walks the objects of the information system rather than the nodes, so it also reaches branches
// that were never expanded. Node is null for those, and then only the ids change. The id of the
// net itself is left to the caller.
void TConsumersForm::CheckNetBranch(int32_t ID, QTreeWidgetItem* Node, bool Check) {
  ComPtr<IPowerObject> object = PIS->ObjectByID(ID);
  if (!object) return;
  object->RefreshChildren();
  // Sets just the direct children that are loaded; deeper ones follow in the recursion.
  if (Node)
    for (int i = 0; i < Node->childCount(); ++i)
      if (!IsPlaceholder(Node->child(i))) SetNodeState(Node->child(i), Check ? cnsTicked : cnsUnticked);
  for (int32_t i = 0, n = object->ChildrenCount(kConsumer); i < n; ++i) {
    const int32_t child = object->ChildrenIDs(kConsumer, i);
    Check ? Select(child) : Unselect(child);
  }
  for (int32_t i = 0, n = object->ChildrenCount(kNet); i < n; ++i) {
    const int32_t child = object->ChildrenIDs(kNet, i);
    if (SelectedIDs.contains(child) == Check) continue;
    Check ? Select(child) : Unselect(child);
    QTreeWidgetItem* childNode = nullptr;
    // Finds the loaded node of this sub-net; if there is none, the recursion goes on with null.
    if (Node)
      for (int k = 0; k < Node->childCount() && !childNode; ++k)
        if (Node->child(k)->data(0, kIDRole).toInt() == child) childNode = Node->child(k);
    CheckNetBranch(child, childNode, Check);
  }
}

// Climbs from the node to its root and derives each parent from its direct children, so the inner
// parents are settled before the outer ones. With one of two consumers ticked, the net becomes
// partly ticked, and so does the net above it.
void TConsumersForm::PropagateUp(QTreeWidgetItem* Node, bool Check) {
  for (QTreeWidgetItem* parent = Node ? Node->parent() : nullptr; parent; parent = parent->parent()) {
    const TConsumerNodeState all = Check ? cnsTicked : cnsUnticked;
    bool same = true;
    for (int i = 0; i < parent->childCount() && same; ++i) same = NodeState(parent->child(i)) == all;
    SetNodeState(parent, same ? all : cnsPartly);
    const int32_t id = parent->data(0, kIDRole).toInt();
    // On ticking, each parent's id joins the selection even if it is only partly ticked. On
    // unticking it leaves only when no child is ticked or partly ticked any more. SelectedIDs thus
    // holds nets as well as consumers.
    if (Check)
      Select(id);
    else if (same)
      Unselect(id);
  }
}

void TConsumersForm::ObjTreeViewDblClick() {
  QTreeWidgetItem* node = ObjTreeView->currentItem();
  if (!node || IsPlaceholder(node)) return;
  SelectedObject = PIS->ObjectByID(node->data(0, kIDRole).toInt());
  // The node has its own copy of the name, so a name changed in the object's form has to be
  // brought over.
  if (SelectedObject && SelectedObject->ShowForm() && node->text(0) != SelectedObject->Name())
    node->setText(0, SelectedObject->Name());
}

void TConsumersForm::CalcBtnClick() {
  ui::THourglass hourglass;
  if (!CheckDateFields(this)) return;
  CalcBeginDate = BegDateEdit->Value();
  CalcEndDate = EndDateEdit->Value();
  // Equal dates pass; only an end before the start is refused, and the rows already shown stay.
  if (CalcEndDate < CalcBeginDate) {
    ui::ShowError(QStringLiteral("Проверьте даты!"));
    return;
  }
  // The selection also holds the ids of nets, so it is narrowed first. The size of the result is
  // the bar's range, one step per consumer.
  const QList<int32_t> consumers = ConsumersAmong(SelectedIDs);
  ProgressBar->setRange(0, int(consumers.size()));
  ProgressBar->setValue(0);
  ProgressBar->show();
  const TConsumerCosts costs = CalculateConsumerCosts(consumers, CalcBeginDate, CalcEndDate, [this] {
    ProgressBar->setValue(ProgressBar->value() + 1);
    // Lets the window repaint while the calculation holds the thread.
    ui::ProcessMessages();
  });
  ReportView->clear();
  const QString begin = DateText(CalcBeginDate), end = DateText(CalcEndDate);
  int order = 0;
  for (const TConsumerCostRow& row : costs.Rows) {
    auto* item = new QTreeWidgetItem(ReportView);
    item->setText(0, row.Consumer);
    item->setText(1, row.Tariff);
    item->setText(2, begin);
    item->setText(3, end);
    item->setText(4, row.Meter);
    item->setText(5, row.HasKWh ? CalcFloatToStr(row.KWh) : QString());
    // The cost column carries either a number with a point and two decimals, such as "1250.00", or
    // the reason why there is none. CompareRows has to cope with both.
    item->setText(6, row.HasCost ? QString::number(row.Cost, 'f', 2) : row.Reason);
    // Keeps the order of arrival, which the unsorted state of the columns goes back to.
    item->setData(0, kOrderRole, order++);
  }
  // The tags outlive a calculation, so new rows take on the sorting chosen earlier.
  SortRows();
  CountLabel->setText(QStringLiteral("ПУ: %1").arg(costs.MeterCount));
  CountLabel->show();
  ProgressBar->hide();
  ToExcelBtn->setEnabled(ReportView->topLevelItemCount() > 0);
}

// Clicks on one column go round: ascending, descending, unsorted. A click on an unsorted column
// clears the others and starts with ascending.
void TConsumersForm::ReportViewColumnClick(int Column) {
  if (Column < 0 || Column >= FSortTags.size()) return;
  int& tag = FSortTags[Column];
  if (tag == 0) {
    std::fill(FSortTags.begin(), FSortTags.end(), 0);
    // Set after the fill, because tag refers into the same list and would be wiped with the rest.
    tag = 1;
  } else {
    tag = tag == 1 ? -1 : 0;
  }
  ReportView->header()->setSortIndicatorShown(tag != 0);
  if (tag != 0) ReportView->header()->setSortIndicator(Column, tag == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
  SortRows();
}

// The first column with a tag decides alone. Rows equal in it give 0, and the stable sort leaves
// them in the order they had before.
int TConsumersForm::CompareRows(const QTreeWidgetItem* A, const QTreeWidgetItem* B) const {
  for (int c = 0; c < FSortTags.size(); ++c) {
    const int tag = FSortTags[c];
    if (tag == 0) continue;
    // Columns 0 to 4 compare as text, the two after them as numbers.
    if (c < 5) return QString::compare(A->text(c), B->text(c), Qt::CaseInsensitive) * tag;
    // A row without a number (a reason, an empty cell) is smaller than any number.
    const std::optional<double> a = CellNumber(A->text(c)), b = CellNumber(B->text(c));
    // Ascending, the cells "1,5", "" and "1.25" come out as "", "1.25", "1,5". The tag turns this
    // round, so rows without a number go last when descending.
    const int order = !a && !b ? 0 : !a ? -1 : !b ? 1 : *a < *b ? -1 : *a > *b ? 1 : 0;
    return order * tag;
  }
  // Reached only when no column is sorted.
  const int a = A->data(0, kOrderRole).toInt(), b = B->data(0, kOrderRole).toInt();
  return a < b ? -1 : a > b ? 1 : 0;
}

// The items are taken out of the view, sorted and put back. They belong to nobody in between and
// are neither copied nor deleted, so their order numbers survive.
void TConsumersForm::SortRows() {
  QList<QTreeWidgetItem*> rows;
  while (ReportView->topLevelItemCount() > 0) rows << ReportView->takeTopLevelItem(0);
  std::stable_sort(rows.begin(), rows.end(),
                   [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return CompareRows(a, b) < 0; });
  ReportView->addTopLevelItems(rows);
}

void TConsumersForm::ToExcelBtnClick() {
  using namespace spreadsheet;
  const QString name = QStringLiteral("Стоимость электроэнергии");
  QString file;
  // Comes before the spreadsheet application is requested, so a report that cannot be made ends
  // here.
  if (!CheckReportTemplate(PIS, name, file)) return;
  ComPtr<IApplication> app;
  GetSpreadsheetApplication(PIS, app);
  if (!app) return;
  ComPtr<IWorkSheet> sheet = OpenReportTemplate(app.get(), PIS, name);
  if (!sheet) return;
  // Created once a sheet is open and kept in scope until the columns are fitted.
  TReportWorkbookGuard guard(app.get());
  WriteSheet(sheet.get());
  sheet->Columns()->AutoFit();
}

void TConsumersForm::WriteSheet(spreadsheet::IWorkSheet* Sheet) {
  using namespace spreadsheet;
  ComPtr<IRange> cells = Sheet->Cells();
  // Writes every cell as text, consumption and cost included, exactly as the view shows them.
  auto put = [&](int32_t row, int32_t col, const QString& text) {
    cells->Item(TVariant(row), TVariant(col))->SetValue(TVariant(text));
  };
  // Cuts off the time of day: noon and midnight of one day give the same value here, while the
  // rows below keep the time.
  PutDateCell(cells->Item(TVariant(2), TVariant(6)).get(), std::floor(CalcBeginDate));
  PutDateCell(cells->Item(TVariant(3), TVariant(6)).get(), std::floor(CalcEndDate));
  const int rows = ReportView->topLevelItemCount(), columns = ReportView->columnCount();
  // The view counts from 0 and the sheet from 1, with the table starting in row 5: the view's
  // first cell goes to A5.
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < columns; ++c) {
      // The period's columns hold dates, written as dates.
      if (c == 2 || c == 3)
        PutDateCell(cells->Item(TVariant(5 + i), TVariant(1 + c)).get(), c == 2 ? CalcBeginDate : CalcEndDate, true);
      else
        put(5 + i, 1 + c, ReportView->topLevelItem(i)->text(c));
    }
  // Three rows fill 5 to 7, and 4 + 3 = 7 is the last. Without rows the block would end above its
  // start, so it is skipped.
  if (rows > 0) SetBlockBorders(Sheet, 5, 1, 4 + rows, columns, 0, false);
}

bool ShowConsumersForm(IPowerInfoSystem* InfoSystem) {
  // The window lives on the stack, so its selection and results are gone once it closes.
  TConsumersForm form(InfoSystem, ui::MainForm());
  form.FillNetTree();
  ui::ShowModal(form);
  return false;
}

}  // namespace tavex
