/*
 * Lets the user pick object kinds and map layers, runs the export with that choice and shows the
 * outcome. ShowParameterExport takes the run guard, builds the form, fills the layer list and,
 * once the dialog is accepted, calls MakeExport, which reads the widgets of the closed but still
 * living form. The application and its active map editor are fetched in the constructor and may
 * both be empty; the list then stays empty and the export reports that nothing was written. The
 * ticks of the boxes outlive the form through TStorage.
 */
#include "reports/export/circuit_export_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/storage/storage.h"
#include "db/module/work_module.h"
#include "platform/data/connection.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "reports/export/circuit_layers.h"

namespace tavex {

namespace {

// Goes from the information system's project object to the application that hosts it. The result
// is empty when there is no project object or it does not offer IProject, and callers must allow
// for that.
ComPtr<host::IApplication> HostApplication(IPowerInfoSystem* PIS) {
  if (ComPtr<IUnknown> unknown = PIS->GisProject().ToUnknown())
    if (ComPtr<host::IProject> project = unknown.As<host::IProject>()) return project->Application();
  return {};
}

}  // namespace

TExpCircForm::TExpCircForm(IPowerInfoSystem* PIS, const ComPtr<host::IApplication>& Application, QWidget* Parent)
    : QDialog(Parent), PIS(PIS), FApplication(Application) {
  setObjectName(QStringLiteral("ExpCircForm"));
  setWindowTitle(QStringLiteral("Экспорт параметров в TavexKorvel"));
  if (FApplication) ME = FApplication->ActiveMapEditor();
  auto* kinds = new QGroupBox(QStringLiteral(" Экспортируемые данные "), this);
  auto* kindsLayout = new QVBoxLayout(kinds);
  // The object name given here is also the storage key of the box, so renaming a box loses its
  // remembered tick.
  auto box = [&](const char* name, const char* text) {
    auto* b = new QCheckBox(QString::fromUtf8(text), kinds);
    b->setObjectName(QString::fromUtf8(name));
    kindsLayout->addWidget(b);
    return b;
  };
  LineParamsBox = box("LineParamsBox", "Параметры линий");
  TransBox = box("TransBox", "Параметры трансформаторов");
  ConsumersBox = box("ConsumersBox", "Параметры нагрузок и двигателей");
  CompenserBox = box("CompenserBox", "Параметры компенсирующих устройств");
  SubstationBox = box("SubstationBox", "Параметры подстанций");
  SectionBox = box("SectionBox", "Параметры секций");
  SwitchesBox = box("SwitchesBox", "Параметры выключателей");
  AutoCalcBox = box("AutoCalcBox", "Рассчитать!");
  // Hidden from the user, yet its state is still read and stored with the others.
  AutoCalcBox->hide();
  auto* layers = new QGroupBox(QStringLiteral(" Используемые слои "), this);
  LayersListView = new QTreeWidget(layers);
  LayersListView->setObjectName(QStringLiteral("LayersListView"));
  LayersListView->setHeaderLabels({QStringLiteral("Наименование")});
  LayersListView->setHeaderHidden(true);
  LayersListView->setRootIsDecorated(false);
  (new QVBoxLayout(layers))->addWidget(LayersListView);
  OkButton = new QPushButton(QStringLiteral("Экспорт"), this);
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(kinds);
  layout->addWidget(layers, 1);
  layout->addLayout(buttons);
  // Accepting just closes the dialog; the export itself is started afterwards by
  // ShowParameterExport.
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  Storage1 = new TStorage(this);
  Storage1->SetSection(QStringLiteral("TExpCircForm"));
  // Needs all the boxes to exist, so it comes after their creation. A box with no stored value
  // starts unticked.
  for (QCheckBox* b : StoredBoxes())
    b->setChecked(Storage1->ReadBoolean(b->objectName() + QStringLiteral(".Checked"), false));
}

TExpCircForm::~TExpCircForm() {
  // Runs after a cancelled dialog as well, so ticks changed before cancelling are kept. Storage1
  // is a child of the form and is deleted later, by the QObject destructor.
  for (QCheckBox* b : StoredBoxes()) Storage1->WriteBoolean(b->objectName() + QStringLiteral(".Checked"), b->isChecked());
}

QList<QCheckBox*> TExpCircForm::StoredBoxes() const {
  return {LineParamsBox, TransBox, ConsumersBox, CompenserBox, SubstationBox, SectionBox, AutoCalcBox, SwitchesBox};
}

void TExpCircForm::UpdateCircuitLayers() {
  LayersListView->clear();
  ComPtr<host::IMap> map = ME ? ME->Map() : nullptr;
  ComPtr<IMapSettings> settings = PIS->ActiveMapSettings();
  // The list has been cleared by now, so without a map or its settings it stays empty instead of
  // showing old layers.
  if (!map || !settings) return;
  for (const TCalculationLayer& l :
       CalculationLayers(map.get(), [&](int32_t seq) { return settings->SupportsSeqID(seq); })) {
    auto* item = new QTreeWidgetItem(LayersListView, {l.Name});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(0, l.Checked ? Qt::Checked : Qt::Unchecked);
    // MakeExport reads the layer's number back from this role, so the two must agree on column and
    // role.
    item->setData(0, Qt::UserRole, l.SeqID);
  }
}

QString TExpCircForm::MakeExport() {
  std::array<bool, ekKindCount> ticked{};
  ticked[ekLines] = LineParamsBox->isChecked();
  ticked[ekTransformers] = TransBox->isChecked();
  ticked[ekCompensators] = CompenserBox->isChecked();
  // One box stands for two kinds, which are counted and reported on separate lines.
  ticked[ekLoads] = ticked[ekMotors] = ConsumersBox->isChecked();
  ticked[ekSubstations] = SubstationBox->isChecked();
  ticked[ekSections] = SectionBox->isChecked();
  ticked[ekSwitches] = SwitchesBox->isChecked();
  std::vector<int32_t> seqIDs;
  for (int i = 0; i < LayersListView->topLevelItemCount(); ++i)
    if (LayersListView->topLevelItem(i)->checkState(0) == Qt::Checked)
      seqIDs.push_back(LayersListView->topLevelItem(i)->data(0, Qt::UserRole).toInt());
  ComPtr<host::IMap> map = ME ? ME->Map() : nullptr;
  TExportTotals totals;
  totals.Ticked = ticked;
  if (map) {
    auto* system = dynamic_cast<TPowerInfoSystem*>(PIS);
    auto connected = [system] {
      // Where there is no module to ask, the connection counts as present, so errors are then
      // charged to single features and do not stop the run.
      return !system || !system->DBWorkModule() || system->DBWorkModule()->ADOConnection()->Connected();
    };
    TExportProgress progress;
    if (FApplication) {
      // The callbacks capture this pointer by value and so hold their own reference to the
      // application.
      ComPtr<host::IApplication> app = FApplication;
      progress.Start = [app](const QString& caption, int max) { app->ProgressStart(caption, max); };
      progress.Step = [app] { app->ProgressStep(); };
      progress.Finish = [app] { app->ProgressEnd(); };
    }
    totals = RunCircuitExport(PIS, PIS->ActiveMapSettings().get(), map.get(), seqIDs, ticked, connected, progress);
  }
  return ExportResultText(totals);
}

void ShowParameterExport(IPowerInfoSystem* PIS) {
  LogMessage(QStringLiteral("Экспорт в систему расчётов ..."));
  // Held until the function returns, so a second call is refused while the dialog or the result
  // message is open, not just during the writing.
  TExportRunGuard guard;
  if (!guard.Acquired()) {
    ui::ShowMessage(QStringLiteral("Экспорт параметров уже выполняется."));
    return;
  }
  ComPtr<host::IApplication> application = HostApplication(PIS);
  {
    TExpCircForm form(PIS, application, application ? application->MainWindow() : nullptr);
    form.UpdateCircuitLayers();
    if (ui::ShowModal(form) == QDialog::Accepted) {
      QString result;
      {
        // The inner block ends the hourglass before the result message appears.
        ui::THourglass hourglass;
        result = form.MakeExport();
      }
      ui::ShowMessage(result);
    }
  }
  LogMessage(QStringLiteral("Экспорт в систему расчётов - ОК"));
}

}  // namespace tavex
