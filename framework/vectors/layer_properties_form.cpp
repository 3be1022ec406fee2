/*
 * Shows a vector layer's settings in a tabbed dialog and writes them back on OK. The constructor
 * copies the renderers of the kinds into rows in FRows, and the list and property tree edit those
 * copies. StoreList and StoreProps pull widget state into the rows, and have to run before
 * ShowKind or ShowProps rebuilds the widgets for another kind or row. The layer itself is written
 * in accept(), save for the attributes button, which edits the layer's own items at once and is
 * not undone by Cancel. Hook functions at the end put the dialog in place of the program's current
 * layer editor and pass layers of other kinds on to the earlier one.
 */
#include "framework/vectors/layer_properties_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QDialogButtonBox>

#include "framework/compositions/composition_page.h"
#include "framework/compositions/layer_gui.h"
#include "framework/databrowser/browser_items_form.h"
#include "framework/linkeddb/browser_items.h"
#include "framework/vectors/layer_dataset.h"
#include "framework/vectors/vector_composition.h"
#include "framework/vectors/hot_links.h"
#include "framework/vectors/renderers.h"
#include "framework/vectors/vector_layer.h"
#include "controls/inspector/property_tree.h"
#include "controls/properties/flag_kinds.h"
#include "controls/properties/number_kinds.h"
#include "controls/properties/properties.h"
#include "controls/properties/property_ids.h"
#include "controls/properties/text_kinds.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

QCheckBox* Check(const QString& Text, bool On, QWidget* Parent, const char* Name) {
  auto* C = new QCheckBox(Text, Parent);
  C->setObjectName(QString::fromLatin1(Name));
  C->setChecked(On);
  return C;
}

QLineEdit* Line(const QString& Text, QWidget* Parent, const char* Name) {
  auto* E = new QLineEdit(Text, Parent);
  E->setObjectName(QString::fromLatin1(Name));
  return E;
}

QPushButton* Button(const QString& Text, QWidget* Parent, const char* Name) {
  auto* B = new QPushButton(Text, Parent);
  B->setObjectName(QString::fromLatin1(Name));
  // Push buttons in a QDialog are auto-default, so Enter in a line edit could press one of these;
  // switching that off leaves Enter to the OK button.
  B->setAutoDefault(false);
  return B;
}

}  // namespace

// Builds the pages from the layer's present state without changing it. The rows are filled before
// the combo, and the first kind is shown after the signals are connected, so selecting the
// requested renderer also fills the property tree.
TLayerPropertiesForm::TLayerPropertiesForm(TVectorLayer* Layer, int32_t ActiveRenderer, QWidget* Parent)
    : QDialog(Parent), FLayer(Layer) {
  setObjectName(QStringLiteral("LayerPropertiesForm"));
  setWindowTitle(QStringLiteral("Свойства слоя \"%1\"").arg(Layer->Caption()));
  auto* Main = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Main->addWidget(Pages);

  // General
  auto* General = new QWidget(Pages);
  auto* GF = new QFormLayout(General);
  CaptionEdit = Line(Layer->Caption(), General, "CaptionEdit");
  GF->addRow(QStringLiteral("Название:"), CaptionEdit);
  VisibleCheck = Check(QStringLiteral("Видимый"), Layer->Visible(), General, "VisibleCheck");
  GF->addRow(VisibleCheck);
  ScaleCheck = Check(QStringLiteral("Показывать в диапазоне масштабов"), Layer->ScaleCheck(), General, "ScaleCheck");
  GF->addRow(ScaleCheck);
  auto Scale = [&](double Value, const char* Name) {
    auto* E = new QDoubleSpinBox(General);
    E->setObjectName(QString::fromLatin1(Name));
    // Decimals and range come before the value because the spin box rounds and clamps what
    // setValue gets. With the default two decimals 0.000125 would turn into 0, and with the
    // default maximum of 99.99 a scale of 500 would be cut. A stored 0 shows as 0.000001, the
    // bottom of this range.
    E->setDecimals(6);
    E->setRange(1e-6, 1e6);
    E->setValue(Value);
    E->setEnabled(ScaleCheck->isChecked());
    connect(ScaleCheck, &QCheckBox::toggled, E, &QWidget::setEnabled);
    return E;
  };
  MinScaleEdit = Scale(Layer->MinDrawScale(), "MinScaleEdit");
  GF->addRow(QStringLiteral("Наименьший масштаб:"), MinScaleEdit);
  MaxScaleEdit = Scale(Layer->MaxDrawScale(), "MaxScaleEdit");
  GF->addRow(QStringLiteral("Наибольший масштаб:"), MaxScaleEdit);
  Pages->addTab(General, QStringLiteral("Общие"));

  // Renderers per kind
  for (int32_t Kind : Layer->GetDefIDList()) {
    // Indexing creates the entry even when the kind has no renderers, so the kind still appears in
    // the combo and can be given its first one. The rows below are filled by position and depend
    // on the field order of TRendererRow.
    auto& Rows = FRows[Kind];
    if (TRenderers* List = Layer->GetDefIDRenderers(Kind))
      for (int32_t i = 0; i < List->Count(); ++i)
        if (TRenderer* R = List->Items(i))
          Rows.push_back({R, R->Caption(), R->GetVisible(), R->WithLegend(), R->ScaleCheck(), R->MinDrawScale(),
                          R->MaxDrawScale(), R->ScaleFactor()});
  }
  auto* Renderers = new QWidget(Pages);
  auto* RL = new QVBoxLayout(Renderers);
  KindCombo = new QComboBox(Renderers);
  KindCombo->setObjectName(QStringLiteral("KindCombo"));
  // The combo is filled before its signal is connected: adding the first item changes the current
  // index, which would otherwise run the store and show steps before the list and tree exist. The
  // kind travels as item data and is read back on selection.
  for (const auto& [Kind, Rows] : FRows) KindCombo->addItem(Layer->GetDefIDText(Kind), Kind);
  RL->addWidget(KindCombo);
  RendererList = new QListWidget(Renderers);
  RendererList->setObjectName(QStringLiteral("RendererList"));
  RL->addWidget(RendererList);
  auto* RB = new QHBoxLayout;
  AddButton = Button(QStringLiteral("Добавить"), Renderers, "AddButton");
  DeleteButton = Button(QStringLiteral("Удалить"), Renderers, "DeleteButton");
  UpButton = Button(QStringLiteral("Выше"), Renderers, "UpButton");
  DownButton = Button(QStringLiteral("Ниже"), Renderers, "DownButton");
  for (QPushButton* B : {AddButton, DeleteButton, UpButton, DownButton}) RB->addWidget(B);
  RL->addLayout(RB);
  RendererProps = new TPropertyTree(Renderers);
  RendererProps->setObjectName(QStringLiteral("RendererProps"));
  RendererProps->SetReadOnly(false);
  RL->addWidget(RendererProps);
  Pages->addTab(Renderers, QStringLiteral("Отображение"));
  // FPropsRow still names the row being left when this fires, so its edits are saved first and the
  // tree is then rebuilt for the new row. Row is -1 when nothing is selected.
  connect(RendererList, &QListWidget::currentRowChanged, this, [this](int Row) {
    StoreProps();
    ShowProps(Row);
  });
  // FKind is still the old kind here, so StoreList saves into the right rows before ShowKind
  // switches over.
  connect(KindCombo, &QComboBox::currentIndexChanged, this, [this] {
    StoreList();
    ShowKind(KindCombo->currentData().toInt());
  });
  connect(UpButton, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(DownButton, &QPushButton::clicked, this, [this] { Move(1); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] {
    // Check marks and property edits are saved while list positions still match the rows. The
    // renderer itself stays in the layer until OK.
    StoreList();
    const int Row = RendererList->currentRow();
    auto& Rows = FRows[FKind];
    if (Row < 0 || Row >= int(Rows.size())) return;
    Rows.erase(Rows.begin() + Row);
    ShowKind(FKind);
    // Keeps the selection at the same position, or on the new last row. Deleting row 2 of three
    // leaves a count of 2, so min(2, 1) selects row 1; deleting a single row gives min(0, -1) =
    // -1, no selection.
    RendererList->setCurrentRow(std::min(Row, RendererList->count() - 1));
  });
  connect(AddButton, &QPushButton::clicked, this, [this] {
    StoreList();
    // A null renderer marks a row that has no object in the layer yet; accept() makes one, so
    // Cancel leaves nothing behind.
    FRows[FKind].push_back({nullptr, TRenderer::Description()});
    ShowKind(FKind);
    RendererList->setCurrentRow(RendererList->count() - 1);
  });
  if (!FRows.empty()) {
    // The combo was filled in the order of FRows, so the first entry is also the one the combo
    // shows.
    ShowKind(FRows.begin()->first);
    // The renderer asked for comes selected.
    if (ActiveRenderer >= 0 && ActiveRenderer < RendererList->count()) RendererList->setCurrentRow(ActiveRenderer);
  }

  // Info format
  auto* Info = new QWidget(Pages);
  auto* IL = new QVBoxLayout(Info);
  InfoFormatEdit = new QPlainTextEdit(Layer->InfoFormatList().value(0), Info);
  InfoFormatEdit->setObjectName(QStringLiteral("InfoFormatEdit"));
  IL->addWidget(InfoFormatEdit);
  DefaultFormatButton = Button(QStringLiteral("По умолчанию"), Info, "DefaultFormatButton");
  IL->addWidget(DefaultFormatButton);
  connect(DefaultFormatButton, &QPushButton::clicked, this, [this] {
    // Replaces just the text in the editor; the layer gets it on OK.
    InfoFormatEdit->setPlainText(FLayer->GetDefaultInfoFormat(FKind, false));
  });
  BrowserItemsButton = Button(QStringLiteral("Атрибуты..."), Info, "BrowserItemsButton");
  IL->addWidget(BrowserItemsButton);
  // The attribute table's settings are the layer's own list of the kind,
  // edited by the browser items editor (on OK there, as it does).
  connect(BrowserItemsButton, &QPushButton::clicked, this, [this] {
    TBrowserItems* Items = FLayer->GetDefIDBrowserItems(FKind);
    if (!Items) return;
    // A layer whose composition is absent or of another class gives null here, and the editor is
    // then opened without interfaces.
    auto* Vector = dynamic_cast<TVectorComposition*>(FLayer->Composition());
    if (EditBrowserItems(FLayer->GetDefIDText(FKind), *Items, FLayer->Dataset(FKind, false),
                         Vector ? Vector->Interfaces() : nullptr, nullptr))
      FLayer->ReactivateDatasets();
  });
  Pages->addTab(Info, QStringLiteral("Информация"));

  // Hot link of the first kind that has one
  THotLink* Link = nullptr;
  // The assignment inside the condition leaves Link at the first kind that has one, or null after
  // the last kind. The page is disabled in the null case. accept() repeats the same search, so the
  // values return to the link they came from.
  for (int32_t Kind : Layer->GetDefIDList())
    if ((Link = Layer->GetHotLink(Kind))) break;
  auto* Hot = new QWidget(Pages);
  auto* HF = new QFormLayout(Hot);
  HotLinkEnabled = Check(QStringLiteral("Горячая связь"), Link && Link->Enabled(), Hot, "HotLinkEnabled");
  HF->addRow(HotLinkEnabled);
  HotLinkAttr = Line(Link ? Link->Attr() : QString(), Hot, "HotLinkAttr");
  HF->addRow(QStringLiteral("Атрибут:"), HotLinkAttr);
  HotLinkCode = Line(Link ? Link->DefaultCode() : QString(), Hot, "HotLinkCode");
  HF->addRow(QStringLiteral("Действие по умолчанию:"), HotLinkCode);
  HotLinkParameters = Line(Link ? Link->Parameters() : QString(), Hot, "HotLinkParameters");
  HF->addRow(QStringLiteral("Параметры:"), HotLinkParameters);
  HotLinkDefault = Line(Link ? Link->DefaultParams() : QString(), Hot, "HotLinkDefault");
  HF->addRow(QStringLiteral("Значение по умолчанию:"), HotLinkDefault);
  Hot->setEnabled(Link != nullptr);
  Pages->addTab(Hot, QStringLiteral("Горячая связь"));

  // Snapping
  auto* Snap = new QWidget(Pages);
  auto* SL = new QVBoxLayout(Snap);
  const char* SnapTexts[4] = {"Привязывать после рисования", "Привязывать после редактирования",
                              "Привязывать к себе после рисования", "Привязывать к себе после редактирования"};
  for (int i = 0; i < 4; ++i) {
    // Box i stands for bit i of the snap options, so the order of SnapTexts must follow the bits.
    // Options of 5 (1 + 4) tick boxes 0 and 2.
    SnapChecks[i] = Check(QString::fromUtf8(SnapTexts[i]), Layer->FigureSnapOptions() & (1 << i), Snap,
                          "SnapCheck");
    // Replaces the shared name given above with a distinct one per box, SnapCheck0 to SnapCheck3.
    SnapChecks[i]->setObjectName(QStringLiteral("SnapCheck%1").arg(i));
    SL->addWidget(SnapChecks[i]);
  }
  SnapLayerList = new QListWidget(Snap);
  SnapLayerList->setObjectName(QStringLiteral("SnapLayerList"));
  if (Layer->Page())
    Layer->Page()->ForEachLayer([&](TCompositionLayer* Other) {
      auto* Vector = dynamic_cast<TVectorLayer*>(Other);
      // Snapping to other layers is offered for vector layers, and the edited layer is left out
      // because the boxes above deal with snapping to itself.
      if (!Vector || Vector == Layer) return;
      auto* Item = new QListWidgetItem(Other->Caption(), SnapLayerList);
      const int32_t Seq = Other->SeqID();
      // The sequence id is kept with the item because captions may repeat; accept() reads the id
      // back and does not look at the text.
      Item->setData(Qt::UserRole, Seq);
      const auto& Snapped = Layer->SnapLayers();
      Item->setCheckState(std::find(Snapped.begin(), Snapped.end(), Seq) != Snapped.end() ? Qt::Checked
                                                                                          : Qt::Unchecked);
    });
  SL->addWidget(SnapLayerList);
  Pages->addTab(Snap, QStringLiteral("Привязка"));

  auto* Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Main->addWidget(Buttons);
  connect(Buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
  connect(Buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// Rebuilds the list from the rows of a kind. It saves nothing, so callers run StoreList first
// while FKind still names the kind on screen.
void TLayerPropertiesForm::ShowKind(int32_t Kind) {
  FKind = Kind;
  // Emptying the tree first sets FPropsRow to -1. Clearing the list can fire currentRowChanged,
  // and the StoreProps it calls would otherwise copy the old kind's values into a row of the new
  // one, as FKind has already changed.
  ShowProps(-1);
  RendererList->clear();
  for (const TRendererRow& Row : FRows[Kind]) {
    auto* Item = new QListWidgetItem(Row.Caption, RendererList);
    Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
    Item->setCheckState(Row.Visible ? Qt::Checked : Qt::Unchecked);
  }
}

// Item i of the list is taken to be Rows[i], so this has to run before rows are added, erased or
// swapped. The loop stops at the shorter of the two.
void TLayerPropertiesForm::StoreList() {
  auto& Rows = FRows[FKind];
  for (int i = 0; i < RendererList->count() && i < int(Rows.size()); ++i)
    Rows[size_t(i)].Visible = RendererList->item(i)->checkState() == Qt::Checked;
  StoreProps();
  FPropsRow = -1;
}

// Fills the tree for one row; a row outside the list, such as -1, leaves it empty and sets
// FPropsRow to -1.
void TLayerPropertiesForm::ShowProps(int Row) {
  TTreeProperties* Props = RendererProps->Properties();
  Props->BeginUpdate();
  Props->Clear();
  // The pointers refer to properties just cleared from the tree, so they are dropped together with
  // them.
  FProps = {};
  auto& Rows = FRows[FKind];
  FPropsRow = Row >= 0 && Row < int(Rows.size()) ? Row : -1;
  if (FPropsRow >= 0) {
    // The ids are drawn once and reused for later rows, so a property keeps its id whichever
    // renderer is shown.
    static const int32_t Ids[6] = {NewPropertyId(), NewPropertyId(), NewPropertyId(),
                                   NewPropertyId(), NewPropertyId(), NewPropertyId()};
    const TRendererRow& R = Rows[size_t(FPropsRow)];
    FProps.Caption = Props->AddText(QStringLiteral("Название"), R.Caption, {Ids[0]});
    FProps.WithLegend = Props->AddBoolean(QStringLiteral("Показывать в легенде"), R.WithLegend, {Ids[1]});
    FProps.ScaleCheck = Props->AddBoolean(QStringLiteral("Показывать в диапазоне масштабов"), R.ScaleCheck, {Ids[2]});
    FProps.MinScale = Props->AddDouble(QStringLiteral("Наименьший масштаб"), R.MinScale, {Ids[3]});
    FProps.MaxScale = Props->AddDouble(QStringLiteral("Наибольший масштаб"), R.MaxScale, {Ids[4]});
    FProps.ScaleFactor = Props->AddDouble(QStringLiteral("Масштабный множитель"), R.ScaleFactor, {Ids[5]});
  }
  Props->EndUpdate(false);
}

void TLayerPropertiesForm::StoreProps() {
  auto& Rows = FRows[FKind];
  // Does nothing while no row is shown. ShowProps sets the six pointers together, so testing
  // Caption answers for them all.
  if (FPropsRow < 0 || FPropsRow >= int(Rows.size()) || !FProps.Caption) return;
  TRendererRow& R = Rows[size_t(FPropsRow)];
  R.Caption = FProps.Caption->Text();
  R.WithLegend = FProps.WithLegend->Value();
  R.ScaleCheck = FProps.ScaleCheck->Value();
  R.MinScale = FProps.MinScale->Value();
  R.MaxScale = FProps.MaxScale->Value();
  R.ScaleFactor = FProps.ScaleFactor->Value();
  // The list shows the caption too, so a renamed renderer is updated there without a rebuild.
  if (QListWidgetItem* Item = RendererList->item(FPropsRow)) Item->setText(R.Caption);
}

void TLayerPropertiesForm::Move(int Delta) {
  StoreList();
  const int Row = RendererList->currentRow();
  auto& Rows = FRows[FKind];
  const int To = Row + Delta;
  // Row needs its own test: with nothing selected, moving down gives To = -1 + 1 = 0, which would
  // pass the other two. Moving row 0 up gives -1, and moving row 2 of three down gives 3; both
  // stop here.
  if (Row < 0 || To < 0 || To >= int(Rows.size())) return;
  std::swap(Rows[size_t(Row)], Rows[size_t(To)]);
  ShowKind(FKind);
  // The rebuild lost the selection, so it is set on the new position and follows the moved
  // renderer, letting the user press the button again.
  RendererList->setCurrentRow(To);
}

// Writes the whole dialog to the layer and then closes it. StoreList comes first because edits of
// the shown renderer are still in the tree and not yet in its row.
void TLayerPropertiesForm::accept() {
  StoreList();
  FLayer->SetCaption(CaptionEdit->text());
  FLayer->SetVisible(VisibleCheck->isChecked());
  FLayer->SetScaleCheck(ScaleCheck->isChecked());
  // A range given the wrong way round is taken as meant.
  FLayer->SetMinDrawScale(std::min(MinScaleEdit->value(), MaxScaleEdit->value()));
  // Both ends are read from the edits and not from the layer, so setting the minimum first cannot
  // disturb the maximum: 1000 and 25 become 25 and 1000.
  FLayer->SetMaxDrawScale(std::max(MinScaleEdit->value(), MaxScaleEdit->value()));
  for (auto& [Kind, Rows] : FRows) {
    TRenderers* List = FLayer->GetDefIDRenderers(Kind);
    if (!List) continue;
    // Renderers left out of the dialog's list go; the others take its order.
    for (int32_t i = List->Count() - 1; i >= 0; --i) {
      // Going backwards keeps the indices still to be visited valid after a deletion. This pass
      // must precede the next one, since it recognises survivors by the pointers held in the rows.
      TRenderer* R = List->Items(i);
      if (std::none_of(Rows.begin(), Rows.end(), [&](const TRendererRow& Row) { return Row.Renderer == R; }))
        List->Delete(i);
    }
    for (size_t i = 0; i < Rows.size(); ++i) {
      TRendererRow& Row = Rows[i];
      // The new object is kept in the row, so that IndexOf finds it in the next line and the
      // setters below reach it.
      if (!Row.Renderer) Row.Renderer = List->AddDefault();
      const int32_t At = List->IndexOf(Row.Renderer);
      // Positions below i are already final, so a renderer out of place is found further on. With
      // A, B, C in the layer and C, A, B in the rows, the first step finds C at 2 and calls
      // Move(2, 0).
      if (At != int32_t(i)) List->Move(At, int32_t(i));
      Row.Renderer->SetVisible(Row.Visible);
      Row.Renderer->SetCaption(Row.Caption);
      Row.Renderer->SetWithLegend(Row.WithLegend);
      Row.Renderer->SetScaleCheck(Row.ScaleCheck);
      // A range given the wrong way round is taken as meant.
      Row.Renderer->SetMinDrawScale(std::min(Row.MinScale, Row.MaxScale));
      Row.Renderer->SetMaxDrawScale(std::max(Row.MinScale, Row.MaxScale));
      Row.Renderer->SetScaleFactor(Row.ScaleFactor);
    }
  }
  FLayer->SetInfoFormat(FKind, InfoFormatEdit->toPlainText());
  for (int32_t Kind : FLayer->GetDefIDList())
    if (THotLink* Link = FLayer->GetHotLink(Kind)) {
      Link->SetEnabled(HotLinkEnabled->isChecked());
      Link->SetAttr(HotLinkAttr->text());
      Link->SetDefaultCode(HotLinkCode->text());
      Link->SetParameters(HotLinkParameters->text());
      Link->SetDefaultParams(HotLinkDefault->text());
      // The page showed one link; without this stop its values would overwrite those of the other
      // kinds as well.
      break;
    }
  // The mask is built anew from the boxes: boxes 1 and 3 ticked give 2 | 8 = 10.
  TFigureSnapOptions Options = 0;
  for (int i = 0; i < 4; ++i)
    if (SnapChecks[i]->isChecked()) Options |= TFigureSnapOptions(1 << i);
  FLayer->SetFigureSnapOptions(Options);
  // The old ids are cleared first, so an unticked layer drops out and a ticked one is not entered
  // twice.
  FLayer->SnapLayers().clear();
  for (int i = 0; i < SnapLayerList->count(); ++i)
    if (SnapLayerList->item(i)->checkState() == Qt::Checked)
      FLayer->SnapLayers().push_back(SnapLayerList->item(i)->data(Qt::UserRole).toInt());
  FLayer->SetModified(true);
  QDialog::accept();
}

namespace {

// Holds the editor that was in place before this dialog, and is null when there was none or the
// dialog is not installed.
TEditLayerPropertiesHook& PreviousHook() {
  static TEditLayerPropertiesHook Hook;
  return Hook;
}

bool& Installed() {
  static bool Value = false;
  return Value;
}

}  // namespace

void EditVectorLayerProperties(TCompositionLayer* Layer, int32_t ActiveRenderer) {
  auto* Vector = dynamic_cast<TVectorLayer*>(Layer);
  if (!Vector) {
    // Layers that are not vector layers, and a null layer, go to the earlier editor if there is
    // one; otherwise the call does nothing.
    if (PreviousHook()) PreviousHook()(Layer, ActiveRenderer);
    return;
  }
  TLayerPropertiesForm Form(Vector, ActiveRenderer);
  // The form is modal and lives on the stack, so it is gone when this returns. Containers are
  // refreshed after OK alone, and a layer without a composition has none to refresh.
  if (ui::ShowModal(Form) == ui::mrOk && Vector->Composition()) Vector->Composition()->RefreshContainers();
}

void InstallLayerPropertiesDialog() {
  // A second install would save this dialog's own function as the previous hook, and a layer of
  // another kind would then make it call itself without end.
  if (Installed()) return;
  Installed() = true;
  PreviousHook() = EditLayerPropertiesHook();
  EditLayerPropertiesHook() = &EditVectorLayerProperties;
}

void UninstallLayerPropertiesDialog() {
  if (!Installed()) return;
  Installed() = false;
  // The saved hook is put back whatever the current one is, so a hook set on top of this dialog
  // has to be removed before it. The saved copy is cleared only after it has been restored.
  EditLayerPropertiesHook() = PreviousHook();
  PreviousHook() = nullptr;
}

}  // namespace tavex
