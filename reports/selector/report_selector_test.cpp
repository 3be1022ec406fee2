/*
 * Checks the table of report kinds as plain data, then drives the selector dialog against the
 * fixture's database, registry settings and log. Dialog tests queue their answers in FAnswers
 * before the call that opens a dialog, because that call is modal and returns only once the dialog
 * is answered. A run is judged from two sides: what the user was shown, through FAnswers, and what
 * was logged, through RunLines. Generators, ReportFamilies and the two report flags outlive any
 * form, so the ReportSelector fixture puts them back between tests.
 */
#include "reports/selector/report_selector.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"
#include "core/log/log.h"
#include "db/module/work_module.h"
#include "db/types/object_kinds.h"
#include "db/types/type_library.h"
#include "platform/data/connection.h"
#include "testing/pg_fixture.h"
#include "testing/printers.h"
#include "plugin/core/power_services.h"
#include "plugin/core/test_support.h"
#include "reports/selector/report_families.h"
#include "reports/kinds/report_kinds.h"
#include "reports/selector/selector_services.h"
#include "reports/standard/inventory/inventory_report.h"
#include "reports/standard/summary/summary_reports.h"
#include "testing/report_fixture.h"
#include "reports/services/report_services.h"
#include "reports/wizard/wizard_form.h"
#include "reports/wizard/wizard_services.h"

namespace tavex {
namespace {

using reporttest::TReportTest;

// The iterator goes depth first, a parent before its children, and also enters collapsed folders,
// so the result is the order of the whole tree and not of what is on screen. The const_cast is
// there because Qt's iterator takes a non-const tree; nothing is changed through it.
QList<int32_t> Codes(const QTreeWidget* Tree) {
  QList<int32_t> codes;
  for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(Tree)); *it; ++it)
    codes << (*it)->data(0, kReportCodeRole).toInt();
  return codes;
}

// Roots only, so a test can tell which top-level nodes survived a filter without listing what is
// under them.
QList<int32_t> TopCodes(const QTreeWidget* Tree) {
  QList<int32_t> codes;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) codes << Tree->topLevelItem(i)->data(0, kReportCodeRole).toInt();
  return codes;
}

// One pass proves both rules because a code enters seen only after its own checks: a repeated code
// is caught at its second appearance, and a parent that comes later, or a node that names itself
// as parent, is not in seen yet. Whoever builds a tree in table order can therefore count on the
// parent item being there already.
TEST(ReportKinds, TheTreeTableHoldsEveryKindOnceUnderAParentBeforeIt) {
  QList<TReportKindCode> seen;
  for (const TReportNode& n : ReportNodes()) {
    EXPECT_FALSE(seen.contains(n.Code)) << n.Code;
    if (n.Parent != rkNoKind) EXPECT_TRUE(seen.contains(n.Parent)) << n.Code;
    seen << n.Code;
  }
  // An empty description means that the dialog leaves the memo as it was. The last check of the
  // first selector test, which selects this group after another kind, depends on it.
  EXPECT_EQ(ReportDescription(rkRelayProtectionGroup), QString()) << "the relay protection group keeps the memo's text";
  EXPECT_EQ(ReportDescription(rkOverheadLinePassport), ReportDescription(rkOverheadLinePassportCard));
}

// A folder without a report in it says so, and promises none it lacks.
TEST(ReportKinds, AnEmptyFolderPromisesNoReport) {
  // Counts the empty folders met, so that the final check fails when there were none; otherwise
  // the loop could skip every node and the test would pass without having looked at a single text.
  int empty = 0;
  for (const TReportNode& n : ReportNodes()) {
    if (n.Family != TReportFamily::Group) continue;
    // Looks at direct children of any sort, so a folder that holds nothing but another folder
    // counts as filled.
    const bool holds = std::any_of(ReportNodes().begin(), ReportNodes().end(),
                                   [&](const TReportNode& c) { return c.Parent == n.Code; });
    if (holds) continue;
    ++empty;
    const QString text = ReportDescription(n.Code);
    EXPECT_TRUE(text.contains(QStringLiteral("отчетов в группе нет"))) << n.Caption << ": " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("формируются"))) << n.Caption;
  }
  EXPECT_GE(empty, 1) << "\"Диспетчерские отчеты\" holds none";
}

// The second case shows the order rule: the wizard is missing from the second list and drops out,
// and the other two come in the first list's order although the second has them reversed. One
// empty list empties the result, a kind repeated within a list comes out once, and no lists at all
// give no kinds rather than every kind.
TEST(ReportKinds, TheIntersectionKeepsTheOrderOfFirstAppearance) {
  struct {
    QList<QList<TReportKindCode>> Lists;
    QList<TReportKindCode> Expected;
  } cases[] = {
      {{{rkInventoryPowerTransformers, rkTransformerPassport}}, {rkInventoryPowerTransformers, rkTransformerPassport}},
      {{{rkInventoryGroup, rkWizard, rkSummaryGroup}, {rkSummaryGroup, rkInventoryGroup}}, {rkInventoryGroup, rkSummaryGroup}},
      {{{rkWizard, rkSummaryGroup}, {}}, {}},
      {{{rkWizard, rkWizard, rkSummaryGroup}, {rkSummaryGroup, rkWizard}}, {rkWizard, rkSummaryGroup}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(IntersectReportKinds(c.Lists), c.Expected);
  // By type alone a line is allowed just the lines inventory. The cable line test below uses a
  // stored object of this same type and gets five kinds, so the object passed in matters as much
  // as the type.
  EXPECT_EQ(AllowedReportKinds(potLine10, nullptr), QList<TReportKindCode>{rkInventoryLines}) << "a line type without an object";
  EXPECT_EQ(AllowedReportKinds(potElectromagneticSwitch, nullptr), (QList<TReportKindCode>{rkInventorySwitches, rkSwitchWear}));
  EXPECT_TRUE(AllowedReportKinds(potConsumer, nullptr).isEmpty());
}

// Whether a report lists the kind: the selector offers reports for its
// type, an inventory report has a block of it, or a summary equipment group
// holds it. (The lines inventory, 35, is by line type, not by kind.)
bool InAReportList(PowerObjectTypesConstants Code) {
  // The three sources are tried in turn and the first hit ends the search. With a null object this
  // one counts only the reports allowed by type alone.
  if (!AllowedReportKinds(Code, nullptr).isEmpty()) return true;
  for (TReportKindCode report : {rkInventoryPowerTransformers, rkInventorySwitches, rkInventoryOtherCommutators,
                                 rkInventoryInstrumentTransformers, rkInventoryOtherEquipment, rkInventoryMeters})
    for (const TInventoryKind& k : InventoryReportKinds(report))
      if (k.Code == Code) return true;
  for (const TEquipmentGroup& group : EquipmentGroups())
    if (group.Contains(Code)) return true;
  return false;
}

// The kinds of every family that no report lists though a kind of their
// family and chain is listed, each with the reason it needs none.
const std::map<PowerObjectTypesConstants, const char*> kKindsWithoutReportList = {
    {potDefence, "relay protection: its reports (80 to 86) run for the substation or net holding the devices"},
    {potAdditionalEquipment, "relay protection's extras: the relay protection reports take them with the devices"},
    {potCurrentTransGroup, "a group of phases: the reports count the current transformers it holds"},
    {potVoltageTransGroup, "a group of phases: the reports count the voltage transformers it holds"},
    {potRFFilterGroup, "a group of phases of HF filters, which no report lists either"},
    {potPowerFactorRegulator, "a part of a transformer, reported with it (the transformer's passport)"},
    {potOilCooler, "a part of a transformer, reported with it"},
    {potOilCleaner, "a part of a transformer, reported with it"},
    {potOilInput, "a bushing, a part of the transformer or breaker that holds it"},
    {potSolidInput, "a bushing, a part of the transformer or breaker that holds it"},
    {potDischarger, "an arrester: the repair schedule and the lines' passports list them by their own lists"},
    {potPreventer, "a surge limiter: the repair schedule lists them by its own list"},
    {potSwitch, "stands for any switch; no object is stored with it"},
    // The lines' family: the lines inventory goes by line type.
    {potLineSegment, "a part of a line: the line's passports and cards take its segments with it"},
    {potCable, "a run of cable segments in a line: the lines' passports list the segments"},
    {potCableLine, "a part of a line: the line's passports and cards take its cable lines with it"},
    // The network's family: parts of lines and substations, reported with them.
    {potStorage, "a store of equipment off the network: no report runs for a store"},
    {potSupport, "a part of a line: the line's passports and cards list its supports, the summaries count them"},
    {potCableMuff, "a part of a cable line: its card and the lines' passports list the muffs"},
    {potAirSpan, "a part of a line: the overhead line's passport lists its spans"},
    {potCableSegment, "a part of a cable line: its card and the lines' passports list the segments"},
    {potRopeSegment, "a part of a line: the overhead line's passport lists its ropes"},
    {potAirLinePiece, "a part of a line: the line's passports and cards list its pieces"},
    {potDispatchDevice, "a switchgear: the substation's passports and the repair schedule list it with the substation"},
    {potPortal, "a structure of a substation: the wizard's parameters reach it"},
    {potConsumer, "the consumers' reports run over contracts and meters, not by kind"},
};

// The messages expected in the test below are spelled in this form, for example "kind 68
// (Батарея_конденсаторов)". A kind may have no table, and the dash then keeps the brackets from
// being empty.
QString KindText(const TObjectKind& Kind) {
  return QStringLiteral("kind %1 (%2)")
      .arg(ObjectKindNumber(Kind.Code))
      .arg(Kind.Table ? QString::fromUtf8(Kind.Table) : QStringLiteral("-"));
}

using TFamilies = std::vector<std::vector<TObjectKind>>;

// Copies the families into vectors because the test appends planted kinds to them, which a span
// cannot do. The order of kKindFamilies is kept, and the planted kinds are placed by that index.
TFamilies EveryFamily() {
  TFamilies families;
  for (const std::span<const TObjectKind> family : kKindFamilies) families.emplace_back(family.begin(), family.end());
  return families;
}

// What is wrong with the kinds' report lists: a kind in none while a kind
// of its family and chain is in one and it is not excused; an excused kind
// that is listed after all, or that is no kind.
QStringList UnlistedKinds(const TFamilies& Families, const std::function<bool(PowerObjectTypesConstants)>& Listed,
                          const std::map<PowerObjectTypesConstants, const char*>& Excused) {
  // Messages come in the order of the families and of the kinds within them, then the unknown
  // excuses in the map's order of codes. The test compares them as one joined string, so this
  // order is part of the result.
  QStringList wrong;
  std::set<PowerObjectTypesConstants> codes;
  for (const std::vector<TObjectKind>& kinds : Families)
    for (const TObjectKind& k : kinds) {
      // Must stand before both continue statements: the last loop needs the codes of all kinds,
      // listed and excused ones too, or a valid excuse would be reported as no kind.
      codes.insert(k.Code);
      const bool excused = Excused.count(k.Code) != 0;
      if (Listed(k.Code)) {
        // An excuse has to go once its kind enters a list. If it stayed, it would silence the
        // check should the kind drop out of the lists again.
        if (excused) wrong << KindText(k) + QStringLiteral(" is excused but in a report list");
        continue;
      }
      if (excused) continue;
      // A kind is measured only against its own family and chain; where no neighbour there is
      // listed, it owes no report either. The kind cannot match itself, since Listed has just been
      // false for it. The first listed neighbour is named and the search stops, so a kind gives
      // one message however many neighbours are listed.
      for (const TObjectKind& neighbour : kinds)
        if (neighbour.Chain == k.Chain && Listed(neighbour.Code)) {
          wrong << KindText(k) + QStringLiteral(" is in no report list, though ") + KindText(neighbour) +
                       QStringLiteral(" of its chain is");
          break;
        }
    }
  for (const auto& [code, reason] : Excused)
    if (!codes.count(code)) wrong << QStringLiteral("excused code %1 is no kind").arg(ObjectKindNumber(code));
  return wrong;
}

TEST(ReportKinds, AKindIsInAReportListWhenAKindOfItsFamilyAndChainIs) {
  const TFamilies families = EveryFamily();
  // The real tables must give no message at all; the planted copy further down shows that the same
  // function does find each sort of mistake.
  const QStringList wrong = UnlistedKinds(families, InAReportList, kKindsWithoutReportList);
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();

  // A new apparatus kind and a new network kind left out of every list, an
  // excused kind that is listed, and an excuse for a code that is no kind.
  TFamilies planted = families;
  // The indexes matter: family 0 has to be the one with kind 65 and family 2 the one with kind 11,
  // because neighbours are looked for inside one family. Reordering kKindFamilies would give the
  // planted kinds other neighbours and change the expected messages.
  planted[0].push_back({ObjectKindFromCode(9999), "Новый_вид", "New", "Код_нового", TKindChain::Equipment, nullptr, nullptr});
  planted[2].push_back({ObjectKindFromCode(9997), "Новый_узел", "Node", "Код_узла", TKindChain::Object, nullptr, nullptr});
  // Starts from the real excuses, so that only the four planted mistakes are reported and not
  // every kind that is rightly in no list.
  std::map<PowerObjectTypesConstants, const char*> excused = kKindsWithoutReportList;
  excused.emplace(potCapacitorBank, "planted");
  excused.emplace(ObjectKindFromCode(9998), "planted");
  // The capacitor bank comes ahead of 9999 because planted kinds are appended at the end of their
  // family; 9998 comes last because unknown excuses are looked for after all the families.
  EXPECT_EQ(UnlistedKinds(planted, InAReportList, excused).join(u'\n'),
            QStringList({QStringLiteral("kind 68 (Батарея_конденсаторов) is excused but in a report list"),
                         QStringLiteral("kind 9999 (Новый_вид) is in no report list, though kind 65 "
                                        "(Реактор_токоограничивающий) of its chain is"),
                         QStringLiteral("kind 9997 (Новый_узел) is in no report list, though kind 11 "
                                        "(Подстанция) of its chain is"),
                         QStringLiteral("excused code 9998 is no kind")})
                .join(u'\n'));
}

class ReportSelector : public TReportTest {
 protected:
  void SetUp() override {
    TReportTest::SetUp();
    // These are shared by the whole process. Without the reset a wizard function or a checked box
    // left by one test would change what the next one sees.
    ReportFamilies() = TReportFamilies();
    ReportUseTuning() = false;
    ReportFromFile() = false;
  }
  void TearDown() override {
    ReportFamilies() = TReportFamilies();
    // Generators registered by tests capture local variables by reference, so none may stay
    // registered for a later test to call. Going through the whole table also covers kinds for
    // which nothing was registered, and spares each test its own list.
    for (const TReportNode& n : ReportNodes()) UnregisterReportGenerator(n.Code);
    TReportTest::TearDown();
  }
  // The log's lines about report runs, without the time each took.
  QStringList RunLines() {
    // The log can hold lines back, for instance to fold repeated ones, so it is flushed before the
    // file is read; otherwise the latest run could be missing.
    FlushLog();
    QStringList runs;
    // section with 0 and -2 drops just the last part after a comma. "отменен пользователем, отчет
    // не сформирован, 0.1 с" keeps its inner comma and loses only the time. A repeat count at the
    // end of a folded line goes with it, so two folded runs look like one here.
    for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
      if (line.startsWith(QStringLiteral("Отчет \""))) runs << line.section(QStringLiteral(", "), 0, -2);
    return runs;
  }
  // The selector shown for the object; Inspect runs while it is open.
  void Show(IPowerObject* Object, const std::function<void(TReportSelectorForm&)>& Inspect) {
    // Has to be queued before the selector opens, since ShowReportSelector returns only after the
    // dialog is closed. The cast is unchecked and relies on the selector being the next dialog
    // shown. Answering with mrCancel runs no report, yet the choices made in Inspect are still
    // saved, which the reopening test uses.
    FAnswers.AnswerDialog([&](QDialog& d) {
      Inspect(static_cast<TReportSelectorForm&>(d));
      return ui::mrCancel;
    });
    ShowReportSelector(FInfo.get(), Object);
  }
};

TEST_F(ReportSelector, WithoutAnObjectEveryNodeIsShownWithTheWizardSelectedAndFoldersStayClosed) {
  Show(nullptr, [](TReportSelectorForm& f) {
    EXPECT_EQ(f.NodeCount(), int32_t(ReportNodes().size()));
    EXPECT_EQ(f.SelectedCode(), rkWizard);
    EXPECT_TRUE(f.RunButton->isEnabled());
    EXPECT_EQ(f.TemplateEdit->text(), QStringLiteral("Отчет.xls"));
    EXPECT_FALSE(f.TemplateEdit->isReadOnly());
    // One check box serves two settings. With the wizard selected it stands for ReportFromFile,
    // with an inventory kind for ReportUseTuning, so its meaning depends on the selected node.
    EXPECT_EQ(f.InventoryTuningCheck->text(), QStringLiteral("Из файла"));
    QTreeWidgetItem* group = f.FindNode(rkSummaryGroup);
    // The folder is expanded but keeps the closed image, because images follow the folders only
    // after FilterReports has run. The net test below, where the tree has been filtered, sees the
    // open image after the same call.
    group->setExpanded(true);
    EXPECT_EQ(group->data(0, kReportImageRole).toInt(), kReportClosedFolderImage);
    // A group disables "Выполнить" and hides the template; kind 36 hides the box.
    f.ReportsTree->setCurrentItem(group);
    EXPECT_FALSE(f.RunButton->isEnabled());
    EXPECT_TRUE(f.TemplateEdit->isHidden());
    EXPECT_EQ(f.DescMemo->toPlainText(), ReportDescription(rkSummaryGroup));
    f.ReportsTree->setCurrentItem(f.FindNode(rkInventoryMeters));
    EXPECT_TRUE(f.InventoryTuningCheck->isHidden());
    f.ReportsTree->setCurrentItem(f.FindNode(rkSubstationSwitches));
    EXPECT_EQ(f.TemplateEdit->text(), QStringLiteral("Подстанции - выключатели.xls"));
    // The order of selection matters: the switches kind was selected just before and left its text
    // in the memo, and that is the text which must still be there.
    f.ReportsTree->setCurrentItem(f.FindNode(rkRelayProtectionGroup));
    EXPECT_EQ(f.DescMemo->toPlainText(), ReportDescription(rkSubstationSwitches)) << "no description: the memo keeps its text";
  });
}

// The tree widens with its window, so a wider window shows its long
// captions whole.
TEST_F(ReportSelector, TheTreeWidensWithItsWindow) {
  TReportSelectorForm form(nullptr, FInfo.get());
  form.resize(560, 400);
  // Widths are read only after the form is shown and the events are processed; until then the
  // layout and the splitter have not given the tree its final size.
  form.show();
  QApplication::processEvents();
  const int narrow = form.ReportsTree->width();
  form.resize(1100, 400);
  QApplication::processEvents();
  const int wide = form.ReportsTree->width();
  // The window grows by 540 pixels and the tree must take at least a third of that, 180. A tree of
  // fixed width would give 0.
  EXPECT_GE(wide - narrow, (1100 - 560) / 3) << narrow << " -> " << wide;
  QTreeWidgetItem* node = form.FindNode(rkSubstationVolume);
  ASSERT_TRUE(node);
  // Qt returns an empty rectangle for an item under a collapsed parent, so the folder is opened
  // before the item is measured.
  node->parent()->setExpanded(true);
  QApplication::processEvents();
  const QRect rect = form.ReportsTree->visualItemRect(node);
  // The rectangle's left edge already includes the indentation, so adding the icon and the text
  // width gives the place where the caption ends, in the same viewport coordinates as the width it
  // is compared with.
  const int need = rect.left() + form.ReportsTree->iconSize().width() +
                   form.ReportsTree->fontMetrics().horizontalAdvance(node->text(0));
  EXPECT_LE(need, form.ReportsTree->viewport()->width()) << node->text(0).toStdString();
}

TEST_F(ReportSelector, ForANetTheAllowedGroupsRemainAndTheFoldersOpen) {
  Object(1, potPowerNet, 0, "Сеть 1");
  ComPtr<IPowerObject> net = FInfo->ObjectByID(1);
  Show(net.get(), [](TReportSelectorForm& f) {
    // Nodes 1 and 5 disappear from the top level, while the others stay because something below
    // them is allowed. The single codes checked next catch a filter that keeps the right groups
    // but leaves too much or too little inside them.
    EXPECT_EQ(TopCodes(f.ReportsTree), (QList<int32_t>{2, 3, 4, 6, 7, 8}));
    const QList<int32_t> codes = Codes(f.ReportsTree);
    for (int32_t gone : {1, 5, 40, 72, 73, 74, 75, 76, 77, 83, 100, 101}) EXPECT_FALSE(codes.contains(gone)) << gone;
    for (int32_t kept : {10, 14, 111, 401, 60, 70, 71, 80, 86, 102}) EXPECT_TRUE(codes.contains(kept)) << kept;
    // The selection lands on a group, which is why "Выполнить" is disabled although the tree is
    // not empty.
    EXPECT_EQ(f.SelectedCode(), rkSummaryGroup);
    EXPECT_FALSE(f.RunButton->isEnabled());
    EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Выберите вид отчета для объекта ")));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" \"Сеть 1\""))) << f.windowTitle().toStdString();
    QTreeWidgetItem* group = f.FindNode(rkSummaryGroup);
    group->setExpanded(true);
    EXPECT_EQ(group->data(0, kReportImageRole).toInt(), kReportOpenFolderImage);
    group->setExpanded(false);
    EXPECT_EQ(group->data(0, kReportImageRole).toInt(), kReportClosedFolderImage);
  });
}

TEST_F(ReportSelector, ACableLineKeepsItsFiveKindsAndAConsumerNone) {
  // A segment refers to the cable catalogue by Код_типа_кабеля, so segments are deleted before the
  // types and, further down, inserted after them. Emptying both tables also frees the keys 1 and
  // 21 used here.
  Exec(QStringLiteral("DELETE FROM Отрезок_кабеля"));
  Exec(QStringLiteral("DELETE FROM Справочник_кабелей"));
  Exec(QStringLiteral("INSERT INTO Справочник_кабелей (Код_типа_кабеля, Описание) VALUES (1, 'ААБл-10')"));
  Object(20, potLine10, 0, "КЛ-10 №1");
  Object(21, potCableSegment, 20, "Кабель");
  Exec(QStringLiteral("INSERT INTO Отрезок_кабеля (Код_отрезка_кабеля, Код_типа_кабеля, Длина) VALUES (21, 1, 70)"));
  ComPtr<IPowerObject> line = FInfo->ObjectByID(20);
  Show(line.get(), [](TReportSelectorForm& f) {
    // Nine nodes for five kinds: 115, 35, 74, 75 and 76 are the reports, and 2, 11, 3 and 7 are
    // the groups kept above them, all in tree order.
    EXPECT_EQ(Codes(f.ReportsTree), (QList<int32_t>{2, 11, 115, 3, 35, 7, 74, 75, 76}));
  });

  TReportSelectorForm form(nullptr, FInfo.get());
  // FilterReports takes the types from the form, so they are set before the call; the dialog need
  // not be shown. A consumer allows no kind, and with the tree empty nothing is selected that
  // could be run.
  form.CurrObjTypes = {potConsumer};
  form.FilterReports();
  EXPECT_EQ(form.NodeCount(), 0);
  EXPECT_FALSE(form.RunButton->isEnabled());
  // Two types: only what both allow, with its groups.
  TReportSelectorForm both(nullptr, FInfo.get());
  // A second form is needed because FilterReports only removes nodes: the tree emptied above could
  // not get them back. Of the kinds of both switch types 31 is the one in common, and 3 stays as
  // its group.
  both.CurrObjTypes = {potOilSwitch, potLoadSwitch};
  both.FilterReports();
  EXPECT_EQ(Codes(both.ReportsTree), (QList<int32_t>{3, 31}));
}

TEST_F(ReportSelector, TheFourChoicesSurviveACloseAndReopen) {
  Show(nullptr, [](TReportSelectorForm& f) {
    f.ReportsTree->setCurrentItem(f.FindNode(rkInventorySwitches));
    EXPECT_FALSE(f.InventoryTuningCheck->isHidden());
    EXPECT_FALSE(f.InventoryTuningCheck->isChecked());
    f.InventoryTuningCheck->click();
    f.ReportsTree->setCurrentItem(f.FindNode(rkWizard));
    // This click also proves that the box changed over to the wizard's own setting. Had it stayed
    // checked from the inventory kind, the click would have cleared it, and FromFile would not be
    // stored as 1.
    f.InventoryTuningCheck->click();
    f.TemplateEdit->setText(QStringLiteral("Мой.xls"));
    // Qt sends textEdited only for typing and not for setText, so the signal is emitted by hand to
    // let the form hear of the new name as it would from the keyboard.
    emit f.TemplateEdit->textEdited(QStringLiteral("Мой.xls"));
    f.WizardSettingsFileName = QStringLiteral("/tmp/мастер.xml");
  });
  // Reads the registry directly instead of through a form. The section and value names are the
  // stored format and must stay letter for letter, or choices saved earlier would no longer be
  // found.
  const TRegIniFile ini(QStringLiteral("Software\\TavexSoft\\TavexPower\\Reports"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Inventory"), QStringLiteral("UseTuning"), QString()), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Wizard"), QStringLiteral("FromFile"), QString()), QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Wizard"), QStringLiteral("TemlateName"), QString()), QStringLiteral("Мой.xls"));
  // The flags live as long as the process. Left set, they would show both boxes checked on
  // reopening even if nothing had been read from the registry.
  ReportUseTuning() = ReportFromFile() = false;  // a new run of the program
  Show(nullptr, [](TReportSelectorForm& f) {
    EXPECT_EQ(f.TemplateEdit->text(), QStringLiteral("Мой.xls"));
    EXPECT_TRUE(f.InventoryTuningCheck->isChecked());
    EXPECT_EQ(f.WizardSettingsFileName, QStringLiteral("/tmp/мастер.xml"));
    f.ReportsTree->setCurrentItem(f.FindNode(rkInventoryPowerTransformers));
    EXPECT_TRUE(f.InventoryTuningCheck->isChecked());
  });
}

// Every runnable kind reaches its generator with the selector's arguments;
// a run that opens no workbook is logged and told as not made.
TEST_F(ReportSelector, RunHandsEveryKindToItsGenerator) {
  Object(1, potPowerNet, 0, "Сеть 1");
  SetLogPrecision(lpMain);
  QStringList calls;
  // Groups get no generator. Each call is recorded as kind, object, object list, tuning flag and
  // first object type, so kind 80 run for the net gives "80 1 (1,2) 0 1000".
  for (const TReportNode& n : ReportNodes())
    if (IsReportKind(n))
      RegisterReportGenerator(n.Code, [&calls](const TReportRun& r) {
        EXPECT_NE(r.Application, nullptr);
        calls << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(ReportKindNumber(r.Kind))
                     .arg(r.Object ? r.Object->Id() : 0)
                     .arg(r.ObjectIDs)
                     .arg(r.UseTuning)
                     .arg(ObjectKindNumber(r.ObjectTypes.value(0)));
        // One kind makes its workbook, as a report does.
        if (r.Kind == rkNets) r.Application->Workbooks()->Add();
      });
  TReportSelectorForm form(nullptr, FInfo.get());
  // The fields are filled by hand and FilterReports is not called, so every node of the table is
  // still in the tree and can be selected in the loop, whatever a net would allow.
  form.CurrObj = FInfo->ObjectByID(1);
  form.CurrObjTypes = {potPowerNet};
  form.ObjIDList = QStringLiteral("(1,2)");
  int told = 0;
  for (const TReportNode& n : ReportNodes()) {
    // The wizard is started through ReportFamilies and not through a generator; a test of its own
    // covers it.
    if (n.Code == rkWizard) continue;
    calls.clear();
    form.ReportsTree->setCurrentItem(form.FindNode(n.Code));
    // The box is checked for two kinds, but only the inventory one may pass the tuning on. For the
    // substation transformers the expected flag is 0, so a checked box must not reach a kind that
    // has no such setting.
    form.InventoryTuningCheck->setChecked(n.Code == rkInventorySwitches || n.Code == rkSubstationTransformers);
    // An answer is queued only where a message is due: rkNets opens a workbook and ends silently,
    // and a group runs nothing. told counts these answers and is compared with the number of
    // questions after the loop.
    if (IsReportKind(n) && n.Code != rkNets) {
      FAnswers.Answer(ui::mrOk);
      ++told;
    }
    form.RunButtonClick();
    // For a group the expected text is empty, which means that no generator may have been called.
    const QString expected =
        IsReportKind(n) ? QStringLiteral("%1 1 (1,2) %2 1000").arg(ReportKindNumber(n.Code)).arg(n.Code == rkInventorySwitches ? 1 : 0) : QString();
    EXPECT_EQ(calls.join(u'|'), expected) << n.Code;
  }
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  ASSERT_EQ(FAnswers.Questions().size(), told);
  // The latest question belongs to the last kind in table order that was told as not made, so this
  // caption depends on the end of the report table.
  EXPECT_EQ(FAnswers.Questions().back().Text, QStringLiteral("Отчет \"Объемы выполненных работ\" не сформирован."));
  const QStringList runs = RunLines();
  EXPECT_TRUE(runs.contains(QStringLiteral("Отчет \"Отчет по сетям\": сформирован"))) << runs.join(u'\n').toStdString();
  EXPECT_TRUE(runs.contains(QStringLiteral("Отчет \"Карты уставок\": не сформирован: книга отчета не открыта")))
      << runs.join(u'\n').toStdString();
  // A report that told the user something itself (or was cancelled) is
  // logged as not made but not told again.
  RegisterReportGenerator(rkSubstationSwitches, [](const TReportRun&) { ui::ShowMessage(QStringLiteral("Нет выключателей")); });
  form.ReportsTree->setCurrentItem(form.FindNode(rkSubstationSwitches));
  FAnswers.Answer(ui::mrOk);
  form.RunButtonClick();
  // One more question, not two: the report's own message is the only one, with no "не сформирован"
  // after it.
  EXPECT_EQ(FAnswers.Questions().size(), told + 1);
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Нет выключателей"));
}

// "Отмена" in a report's parameters makes nothing, and the log says the user
// called the report off: for a report that asks first, for one that opened
// its workbook before asking, and for the wizard left without a report.
TEST_F(ReportSelector, ACancelledReportIsLoggedAsCancelledAndNotAsMade) {
  // rkNets and the wizard run here with what these services install, their real dialogs included;
  // only rkSubstationSwitches gets a generator written in the test.
  InstallReportSelectorServices();
  InstallReportWizardServices();
  Object(1, potPowerNet, 0, "Сеть 1");
  SetLogPrecision(lpMain);
  // Presses the dialog's button with that text, as the user does.
  auto press = [](const QString& Caption) {
    // The caption is captured by value because the handler runs later, when the dialog opens.
    // Hidden buttons with the same text are passed over. The result is read after the click, since
    // it is the click that closes the dialog and sets it. With no such button the test fails and
    // names the dialog.
    return [Caption](QDialog& d) {
      for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == Caption && b->isVisible()) {
          b->click();
          return d.result();
        }
      ADD_FAILURE() << "no button " << Caption.toStdString() << " in " << d.windowTitle().toStdString();
      return int(ui::mrNone);
    };
  };
  // A kind that opens its workbook and then asks for its parameters.
  RegisterReportGenerator(rkSubstationSwitches, [](const TReportRun& r) {
    r.Application->Workbooks()->Add();
    QDialog parameters;
    parameters.setWindowTitle(QStringLiteral("Параметры отчета"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), &parameters);
    QObject::connect(cancel, &QPushButton::clicked, &parameters, &QDialog::reject);
    // The dialog's result is dropped and the generator returns normally with a workbook open, so
    // nothing in the generator itself says that the user cancelled. The log must tell it from a
    // finished report all the same.
    ui::ShowModal(parameters);
  });
  TReportSelectorForm form(nullptr, FInfo.get());
  for (TReportKindCode code : {rkNets, rkSubstationSwitches, rkWizard}) {
    SCOPED_TRACE(code);
    form.ReportsTree->setCurrentItem(form.FindNode(code));
    FAnswers.AnswerDialog(press(code == rkWizard ? QStringLiteral("Выход") : QStringLiteral("Отмена")));
    form.RunButtonClick();
  }
  // Three dialogs for three runs. A message after a cancelled run would be a fourth question.
  ASSERT_EQ(FAnswers.Questions().size(), 3);
  EXPECT_EQ(FAnswers.Questions()[0].Caption, QStringLiteral("Параметры отчета"));
  EXPECT_EQ(FAnswers.Questions()[2].Caption, QStringLiteral("Мастер отчетов"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  // Nobody is told "не сформирован" after cancelling: the log says it.
  EXPECT_EQ(RunLines(), (QStringList{QStringLiteral("Отчет \"Отчет по сетям\": отменен пользователем, отчет не сформирован"),
                                     QStringLiteral("Отчет \"Выключатели\": отменен пользователем, отчет не сформирован"),
                                     QStringLiteral("Отчет \"Мастер отчетов\": отменен пользователем, отчет не сформирован")}));
  // The parameters answered with OK make the report, and the log says so.
  FAnswers.AnswerDialog(ui::mrOk);
  form.ReportsTree->setCurrentItem(form.FindNode(rkSubstationSwitches));
  form.RunButtonClick();
  // The three cancelled runs come first, so this is the fourth line. value returns an empty string
  // when the line is missing, which fails the comparison instead of reading past the end of the
  // list.
  EXPECT_EQ(RunLines().value(3), QStringLiteral("Отчет \"Выключатели\": сформирован"));
  UninstallReportWizardServices();
  UninstallReportSelectorServices();
}

TEST_F(ReportSelector, TheWizardStartsAtOnceOrFromAChosenSettingsFile) {
  QStringList calls;
  // The last parameter works both ways: it brings the settings file the form remembers and takes
  // back the one the wizard used. Returning true says that a report was made.
  ReportFamilies().ShowReportWizard = [&calls](IPowerInfoSystem*, const QString& name, bool fromFile, QString& file) {
    calls << QStringLiteral("%1 %2 %3").arg(name).arg(fromFile).arg(file);
    file = QStringLiteral("used.xml");
    return true;
  };
  TReportSelectorForm form(nullptr, FInfo.get());
  form.WizardTemplateName = QStringLiteral("Отчет.xls");
  form.WizardSettingsFileName = QStringLiteral("old.txt");
  form.ReportsTree->setCurrentItem(form.FindNode(rkWizard));
  SetLogPrecision(lpMain);
  // The box is off, so the wizard gets the remembered old.txt and no file is asked for; the single
  // question counted below comes from the second press.
  form.RunButtonClick();
  form.InventoryTuningCheck->setChecked(true);
  FAnswers.AnswerFile(QString());  // cancelled: nothing starts
  form.RunButtonClick();
  ASSERT_EQ(FAnswers.Questions().size(), 1);
  EXPECT_EQ(FAnswers.Questions()[0].Caption, QStringLiteral("Использовать файл с настройками Мастера"));
  FAnswers.AnswerFile(QStringLiteral("/tmp/new.xml"));
  form.RunButtonClick();
  // Three presses, two starts. The first run left used.xml in the form, but the file chosen for
  // the third press replaced it before the wizard was called, hence new.xml in the second entry.
  EXPECT_EQ(calls, (QStringList{"Отчет.xls 0 old.txt", "Отчет.xls 1 /tmp/new.xml"}));
  // Two runs, folded into one line by the log; the cancelled choice of
  // settings ran no report.
  FlushLog();
  // RunLines cannot be used here, because it cuts off the end of the line together with the repeat
  // count that this test looks for.
  const QStringList runs =
      testing::LogLines(FSettings.Path(QStringLiteral("test.log"))).filter(QStringLiteral("Отчет \""));
  ASSERT_EQ(runs.size(), 1) << runs.join(u'\n').toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^Отчет \"Мастер отчетов\": сформирован, \\d+\\.\\d с "
                                                "\\(message repeat count = 2\\)$"))
                  .match(runs[0])
                  .hasMatch())
      << runs[0].toStdString();
  // The name the wizard handed back replaces the user's choice, new.xml, and is what the form
  // offers next time.
  EXPECT_EQ(form.WizardSettingsFileName, QStringLiteral("used.xml"));
}

TEST_F(ReportSelector, AFailingReportIsShownAndLeavesTheSpreadsheetWorking) {
  TReportSelectorForm form(nullptr, FInfo.get());
  SetLogPrecision(lpMain);
  // Three ways to fail: an Exception from a generator, an Exception from the wizard, and a thrown
  // int, which carries no message and so needs the fixed text for unknown errors.
  struct {
    TReportKindCode Code;
    std::function<void()> Fail;
    QString Message;
  } cases[] = {
      {rkNets, [] { throw Exception(QStringLiteral("Сбой отчета")); }, QStringLiteral("Сбой отчета")},
      {rkWizard, [] { throw Exception(QStringLiteral("Сбой мастера")); }, QStringLiteral("Сбой мастера")},
      {rkSubstationTransformers, [] { throw 42; }, QStringLiteral("Неизвестное исключение при генерации отчета!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    ComPtr<spreadsheet::IApplication> used;
    // Hides the application and stops its screen updating before failing, the state an interrupted
    // report can leave behind. used keeps a reference beyond the run, so the test can see whether
    // both were turned on again.
    const TReportGenerator failing = [&](const TReportRun& r) {
      used = ComPtr<spreadsheet::IApplication>(r.Application);
      r.Application->SetScreenUpdating(false);
      r.Application->SetVisible(false);
      c.Fail();
    };
    // Registered anew on each pass because the lambda refers to c and used, which belong to this
    // pass; a generator kept from the previous one would refer to variables that are gone.
    RegisterReportGenerator(rkNets, failing);
    RegisterReportGenerator(rkSubstationTransformers, failing);
    ReportFamilies().ShowReportWizard = [&](IPowerInfoSystem*, const QString&, bool, QString&) {
      c.Fail();
      return false;
    };
    form.ReportsTree->setCurrentItem(form.FindNode(c.Code));
    FAnswers.Answer(ui::mrOk);
    form.RunButtonClick();
    EXPECT_EQ(FAnswers.LastText(), c.Message);
    // No override cursor may be left after a failure, or the whole program would go on showing it
    // with nothing running.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The wizard's function receives no spreadsheet application, so used stays empty in that case.
    if (c.Code != rkWizard) {
      ASSERT_TRUE(used);
      EXPECT_TRUE(used->Visible());
      EXPECT_TRUE(used->ScreenUpdating());
    }
  }
  // A kind nobody gave a generator names itself.
  form.ReportsTree->setCurrentItem(form.FindNode(rkRelaySettingsMaps));
  FAnswers.Answer(ui::mrOk);
  form.RunButtonClick();
  EXPECT_EQ(FAnswers.LastText(), QStringLiteral("Отчет 80 \"Карты уставок\" не подключен: у него нет генератора"));
  EXPECT_TRUE(FAnswers.Problems().isEmpty()) << FAnswers.Problems().join(u'\n').toStdString();
  // Each run is in the log with its name and how it ended; the class of a
  // failure is there for whoever reads the log.
  const QStringList runs = RunLines();
  ASSERT_EQ(runs.size(), 4) << runs.join(u'\n').toStdString();
  // The class in brackets is in the log only; the user was shown the bare message, as checked in
  // the loop. The thrown int is neither, so its line has a general wording.
  EXPECT_EQ(runs[0], QStringLiteral("Отчет \"Отчет по сетям\": ошибка: Сбой отчета (Exception)"));
  EXPECT_EQ(runs[1], QStringLiteral("Отчет \"Мастер отчетов\": ошибка: Сбой мастера (Exception)"));
  EXPECT_EQ(runs[2], QStringLiteral("Отчет \"Трансформаторы\": неизвестная ошибка"));
  EXPECT_TRUE(runs[3].startsWith(QStringLiteral("Отчет \"Карты уставок\": ошибка: "))) << runs[3].toStdString();
  // The time taken ends every line.
  FlushLog();
  // Reads whole lines, since RunLines has already removed the time that is checked here.
  for (const QString& line : testing::LogLines(FSettings.Path(QStringLiteral("test.log"))))
    if (line.startsWith(QStringLiteral("Отчет \"")))
      EXPECT_TRUE(QRegularExpression(QStringLiteral(", \\d+\\.\\d с$")).match(line).hasMatch()) << line.toStdString();
}

// A report run with the database gone: the user is told so in the user's
// words, the server's text is in the log only. Gone before the run, the
// office is not even asked for; lost while the report runs, the workbook
// the report had opened goes (no empty office window left behind).
TEST_F(ReportSelector, AReportWithTheDatabaseGoneSaysSoAndClosesItsWorkbook) {
  Object(1, potPowerNet, 0, "Сеть 1");
  SetLogPrecision(lpMain);
  ComPtr<spreadsheet::IApplication> used;
  int32_t opened = -1;
  TADOConnection* connection = FInfo->DBWorkModule()->ADOConnection();
  // The process number is asked over the program's own connection, so the session that ends is the
  // one the reports use. The second argument lets the server wait up to 10000 ms for that process
  // to finish, so the connection is really gone when the next step begins.
  auto killSession = [&] {
    QSqlQuery pid(connection->Database());
    ASSERT_TRUE(pid.exec("SELECT pg_backend_pid()") && pid.next());
    Exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid.value(0).toInt()));
  };
  bool loseWhileRunning = false;
  // As the summary reports do: the workbook first, then the rows.
  RegisterReportGenerator(rkSummarySwitches, [&](const TReportRun& r) {
    used = ComPtr<spreadsheet::IApplication>(r.Application);
    r.Application->Workbooks()->Add();
    opened = r.Application->Workbooks()->Count();
    // The session ends between opening the workbook and the first query, so ObjectsCount is the
    // call that fails, with a workbook already open.
    if (loseWhileRunning) killSession();
    r.InfoSystem->ObjectsCount(ObjectKindNumber(potOilSwitch));
  });
  TReportSelectorForm form(nullptr, FInfo.get());
  form.ReportsTree->setCurrentItem(form.FindNode(rkSummarySwitches));
  ASSERT_EQ(form.ReportsTree->currentItem()->text(0), QStringLiteral("Выключатели"));
  // The argument is the number of questions since the start of the test, not since the last run.
  // The user's text must name the database but hold none of the server's wording; "ВАЖНО" is how
  // PostgreSQL marks a fatal error in Russian.
  auto toldNoLink = [&](int questions) {
    ASSERT_EQ(FAnswers.Questions().size(), questions);
    const QString told = FAnswers.LastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Отчет \"Выключатели\" не сформирован: нет связи с базой данных ") +
                                testing::SuiteDatabaseName()))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("server")) || told.contains(QStringLiteral("ВАЖНО"))) << told.toStdString();
  };
  // The server's wording depends on its message language and on how the loss was noticed, so any
  // one of these fragments is enough.
  auto serverWords = [](const QString& line) {
    return line.contains(QStringLiteral("terminat")) || line.contains(QStringLiteral("server closed")) ||
           line.contains(QStringLiteral("закрытие"));
  };

  killSession();
  FAnswers.Answer(ui::mrOk);
  form.RunButtonClick();
  EXPECT_FALSE(used) << "the office was asked for without a database";
  toldNoLink(1);
  QStringList runs = RunLines();
  ASSERT_EQ(runs.size(), 1);
  EXPECT_TRUE(runs[0].startsWith(QStringLiteral("Отчет \"Выключатели\": не сформирован: нет связи с базой данных (")))
      << runs[0].toStdString();
  EXPECT_TRUE(serverWords(runs[0])) << runs[0].toStdString();
  // Restores the connection for the second half. Without it the next run would also stop before
  // the generator, and the loss during a report would not be tested.
  EXPECT_TRUE(TryConnectDatabase());

  loseWhileRunning = true;
  FAnswers.Answer(ui::mrOk);
  form.RunButtonClick();
  ASSERT_TRUE(used);
  EXPECT_GT(opened, 0);
  // The count was taken with the report's own workbook included, so exactly one fewer must remain:
  // if it was 1, none is left.
  EXPECT_EQ(used->Workbooks()->Count(), opened - 1);
  toldNoLink(2);
  runs = RunLines();
  ASSERT_EQ(runs.size(), 2);
  // This time the failure came out of the running generator and is logged as an error, while the
  // first run was stopped before it began and logged as not made. The user is told the same in
  // both cases.
  EXPECT_TRUE(runs[1].startsWith(QStringLiteral("Отчет \"Выключатели\": ошибка: "))) << runs[1].toStdString();
  EXPECT_TRUE(serverWords(runs[1])) << runs[1].toStdString();
  EXPECT_TRUE(TryConnectDatabase());
}

TEST_F(ReportSelector, TheInfoSystemsReportsOpensTheSelector) {
  // FInfo->Reports and ReportWindows reach the selector through what these two calls install, so
  // both are needed before either way of opening it is tried.
  InstallReportSelectorServices();
  InstallReportServices();
  QString title;
  FAnswers.AnswerDialog([&](QDialog& d) {
    title = d.windowTitle();
    return ui::mrCancel;
  });
  FInfo->Reports();
  // Compared whole: without an object the title has no "для объекта" part.
  EXPECT_EQ(title, QStringLiteral("Выберите вид отчета"));
  EXPECT_TRUE(ReportFamilies().ShowNewUserReport);
  // The standard kinds have their generators: summary, inventory, works, relay protection.
  for (TReportKindCode kind : {rkNets, rkSummaryOtherEquipment, rkInventoryPowerTransformers, rkInventoryMeters,
                              rkOverheadLineWorks, rkRelaySettingsMaps, rkRelayWorkVolumes})
    EXPECT_TRUE(HasReportGenerator(kind)) << kind;
  // The catalogue's "reports of the object" opens the same selector.
  title.clear();
  FAnswers.AnswerDialog([&](QDialog& d) {
    title = d.windowTitle();
    return ui::mrCancel;
  });
  ReportWindows().ShowObjectReports(FInfo.get(), nullptr);
  EXPECT_EQ(title, QStringLiteral("Выберите вид отчета"));
  UninstallReportServices();
  UninstallReportSelectorServices();
}

}  // namespace
}  // namespace tavex
