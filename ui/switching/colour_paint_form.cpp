/*
 * Lets the user pick colours for a network scheme by Unom, by feeder or by servicing organisation,
 * and turns the first two sets into attribute layer renderers. The Unom and feeder modes work on
 * the shared table from WorkingColorTable: slot 0 holds the colour of unconnected elements and
 * slot i + 1 that of row i. The organisation mode leaves the table alone and keeps its colours in
 * the grid and the selector until they are saved. The two entry functions at the end set the mode,
 * editor and graph first, then fill the form, since filling and the handlers read those fields.
 */
#include "ui/switching/colour_paint_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/colors/color_selector.h"
#include "controls/inspector/property_tree.h"
#include "controls/panels/menu_button.h"
#include "controls/properties/number_kinds.h"
#include "db/types/type_codes.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"
#include "ui/switching/graph_support.h"
#include "ui/switching/users_colorize.h"

namespace tavex {

namespace {

// Keys under which the colours are written to the project map's properties and read back. With a
// changed string, colours saved earlier would no longer be found.
const QString kUnomProperty = QStringLiteral("UnomColors");
const QString kFeederProperty = QStringLiteral("FeederColors");
const QString kUserColorsProperty = QStringLiteral("UserColors");
const QString kUserNoLinkColorProperty = QStringLiteral("UserNoLinkColor");
// Used both to recognise a renderer left by an earlier run and to create a new one, so the two
// steps must agree on it.
constexpr int32_t kRendererKind = 1;

// The controls' palette menu at the button's lower left corner.
int32_t PaletteMenu(QWidget* button) {
  return ShowColorPalettesMenu(button->mapToGlobal(button->rect().bottomLeft()));
}

}  // namespace

TColorPaintForm::TColorPaintForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Раскраска схемы"));
  // The palette choice goes through a replaceable callback. ButtonRandomClick treats an empty
  // callback like a negative answer and changes nothing.
  ChoosePalette = &PaletteMenu;
  auto* main = new QVBoxLayout(this);
  GroupBoxFeederColors = new QGroupBox(QStringLiteral(" Цвета окраски фидеров "), this);
  auto* rows = new QHBoxLayout(GroupBoxFeederColors);
  PropListColors = new TPropertyTree(GroupBoxFeederColors);
  PropListColors->setMinimumSize(260, 220);
  rows->addWidget(PropListColors, 1);
  auto* buttons = new QVBoxLayout;
  ButtonUp = new QPushButton(QStringLiteral("Вверх"), GroupBoxFeederColors);
  ButtonDown = new QPushButton(QStringLiteral("Вниз"), GroupBoxFeederColors);
  RefreshUsersButton = new QPushButton(QStringLiteral("Обновить"), GroupBoxFeederColors);
  ButtonDefaultColors = new QPushButton(QStringLiteral("По умолчанию"), GroupBoxFeederColors);
  ButtonRandom = new QPushButton(QStringLiteral("Палитра"), GroupBoxFeederColors);
  SaveButton = new QPushButton(QStringLiteral("Сохранить"), GroupBoxFeederColors);
  for (QPushButton* b : {ButtonUp, ButtonDown, RefreshUsersButton, ButtonDefaultColors, ButtonRandom, SaveButton})
    buttons->addWidget(b);
  buttons->addStretch();
  // Stays hidden until ShowUserColors, the one mode whose rows can be gathered again from the map.
  RefreshUsersButton->hide();
  rows->addLayout(buttons);
  main->addWidget(GroupBoxFeederColors, 1);

  UnconnectedGroup = new QGroupBox(QStringLiteral(" Цвет неподключенных элементов "), this);
  auto* unconnected = new QHBoxLayout(UnconnectedGroup);
  ColorSelectorUnConnected = new TColorSelector(UnconnectedGroup);
  // The selector gives the layout no size of its own and keeps the height it
  // took for the screen: the box makes room for that size even when the
  // selector stands alone (feeders, without "Оставить прежним").
  ColorSelectorUnConnected->setMinimumSize(ColorSelectorUnConnected->size());
  CheckBoxNoColorChange = new QCheckBox(QStringLiteral("Оставить прежним"), UnconnectedGroup);
  unconnected->addWidget(ColorSelectorUnConnected);
  unconnected->addWidget(CheckBoxNoColorChange);
  main->addWidget(UnconnectedGroup);

  auto* bottom = new QHBoxLayout;
  Source2Base = new QCheckBox(this);
  auto* labels = new QVBoxLayout;
  Label1 = new QLabel(QStringLiteral("Обновить привязки"), this);
  Label2 = new QLabel(QStringLiteral("потребителей в базе"), this);
  labels->addWidget(Label1);
  labels->addWidget(Label2);
  bottom->addWidget(Source2Base);
  bottom->addLayout(labels);
  bottom->addStretch();
  // The casts give the braced list a single element type; with QCheckBox* and QLabel* mixed, the
  // loop could not deduce one.
  for (QWidget* w : {static_cast<QWidget*>(Source2Base), static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2)})
    w->hide();
  ButtonOk = new QPushButton(QStringLiteral("ОК"), this);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  ButtonOk->setDefault(true);
  bottom->addWidget(ButtonOk);
  bottom->addWidget(ButtonCancel);
  main->addLayout(bottom);

  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonUp, &QPushButton::clicked, this, [this] { ButtonUpClick(); });
  connect(ButtonDown, &QPushButton::clicked, this, [this] { ButtonDownClick(); });
  connect(ButtonDefaultColors, &QPushButton::clicked, this, [this] { ButtonDefaultColorsClick(); });
  connect(ButtonRandom, &QPushButton::clicked, this, [this] { ButtonRandomClick(); });
  connect(SaveButton, &QPushButton::clicked, this, [this] { SaveButtonClick(); });
  connect(RefreshUsersButton, &QPushButton::clicked, this, [this] { RefreshUsersButtonClick(); });
  // The clicked signal comes from the user's action and not from setChecked, so the Show methods
  // can set the box without running this handler.
  connect(CheckBoxNoColorChange, &QCheckBox::clicked, this, [this] { CheckBoxNoColorChangeClick(); });
  ColorSelectorUnConnected->OnChange = [this](QObject*) { ColorSelectorUnConnectedChange(); };
  PropListColors->OnPropertyChange = [this](QObject*, TProperty*, bool) { PropListColorsChange(); };
}

TColorPaintForm::~TColorPaintForm() = default;

// Fetches the collection once and keeps the reference in the form, so the returned raw pointer
// must not outlive the form. Null means there is no editor or project map; a null result is not
// remembered, and the next call tries again.
host::IPropertyCollection* TColorPaintForm::MapProperties() {
  if (!FMapProperties && FEditor)
    if (ComPtr<host::IProjectMap> item = FEditor->ProjectMap()) FMapProperties = item->Properties();
  return FMapProperties.get();
}

int32_t TColorPaintForm::RowCount() const { return PropListColors->Properties()->Count(); }

QString TColorPaintForm::RowName(int32_t Index) const { return PropListColors->Properties()->GetItem(Index)->Name(); }

TColor TColorPaintForm::RowColor(int32_t Index) const {
  // The unchecked cast holds because both FillRows overloads build the grid from colour rows
  // alone. A row of another kind would break this method and SetRowColor.
  return static_cast<TPropertyColor*>(PropListColors->Properties()->GetItem(Index))->Color();
}

// Changes the grid only. Handlers that recolour rows call PropListColorsChange afterwards to carry
// the result into the working table.
void TColorPaintForm::SetRowColor(int32_t Index, TColor Color) {
  static_cast<TPropertyColor*>(PropListColors->Properties()->GetItem(Index))->SetColor(Color);
  PropListColors->viewport()->update();
}

int32_t TColorPaintForm::CurrentRow() const {
  TProperty* row = PropListColors->Current();
  // Gives -1 when no row is selected, which the Up and Down handlers test before indexing.
  return row ? PropListColors->Properties()->IndexOfRow(row) : -1;
}

void TColorPaintForm::SetCurrentRow(int32_t Index) { PropListColors->SetCurrent(PropListColors->Properties()->GetItem(Index)); }

// Replaces all rows, shifting by one because slot 0 is not a row. With three names and a table of
// three entries, the first two rows take slots 1 and 2, and the third, which would need slot 3,
// becomes black.
void TColorPaintForm::FillRows(const QStringList& Names, const TColorTable& Table) {
  TTreeProperties* rows = PropListColors->Properties();
  rows->Clear();
  for (int32_t i = 0; i < Names.size(); ++i)
    rows->AddColor(Names[i], size_t(i) + 1 < Table.size() ? Table[size_t(i) + 1] : clBlack, {i + 1});
}

// Shows what the working table and FNoChangeColor already hold, so both must be set beforehand.
// The table needs at least slot 0.
void TColorPaintForm::ShowUColors() {
  GroupBoxFeederColors->setTitle(QStringLiteral(" Цвета окраски Unom "));
  CheckBoxNoColorChange->show();
  FillRows(UnomColorRowNames(), WorkingColorTable());
  ColorSelectorUnConnected->SetColor(WorkingColorTable().at(0));
  CheckBoxNoColorChange->setChecked(FNoChangeColor);
  ColorSelectorUnConnected->setEnabled(!FNoChangeColor);
}

bool TColorPaintForm::ShowFeederColors() {
  // Without a graph the feeders are traced here, and any names set earlier are dropped. A graph
  // given by the caller must come with its own FeederNames, since tracing is then skipped.
  if (!FGraph) {
    FeederNames.clear();
    TraceSources(PIS, FEditor.get(), false, FGraph, FeederNames);
  }
  TColorTable& table = WorkingColorTable();
  // Sizing comes before loading: one slot per feeder plus slot 0, all zeroed, so that colours left
  // by an earlier dialog do not linger. Five feeders give six slots.
  table.assign(FeederNames.size() + 1, 0);
  LoadColorTable(MapProperties(), kFeederProperty, false, table);
  if (FeederNames.empty()) {
    ui::MessageBox(QStringLiteral("Подключенных фидеров нет."), windowTitle(), ui::MB_ICONINFORMATION);
    return false;
  }
  GroupBoxFeederColors->setTitle(QStringLiteral(" Цвета окраски фидеров "));
  CheckBoxNoColorChange->hide();
  QStringList names;
  for (const TFeederName& n : FeederNames) names << n.Name;
  FillRows(names, table);
  ColorSelectorUnConnected->SetColor(table.at(0));
  return true;
}

void TColorPaintForm::FillRows(const QStringList& Names, const QList<TColor>& Colors) {
  TTreeProperties* rows = PropListColors->Properties();
  rows->Clear();
  // QList::value yields a default colour when there are fewer colours than names, so a short list
  // is no error. Here colour i belongs to row i, without the shift used for the table.
  for (int32_t i = 0; i < Names.size(); ++i) rows->AddColor(Names[i], Colors.value(i), {i + 1});
}

void TColorPaintForm::ShowUserColors() {
  GroupBoxFeederColors->setTitle(QStringLiteral(" Цвета окраски по обслуживанию "));
  CheckBoxNoColorChange->show();
  CheckBoxNoColorChange->setChecked(FNoChangeColor);
  ColorSelectorUnConnected->setEnabled(!FNoChangeColor);
  host::IPropertyCollection* properties = MapProperties();
  if (properties && properties->Exists(kUserColorsProperty)) {
    QStringList names;
    QList<TColor> colours;
    ReadUserColorsText(properties->Value(kUserColorsProperty).ToString(), names, colours);
    FillRows(names, colours);
  } else {
    // With nothing saved yet, the rows come from the organisations found on the map.
    RefreshUsersButtonClick();
  }
  if (properties && properties->Exists(kUserNoLinkColorProperty)) {
    try {
      ColorSelectorUnConnected->SetColor(properties->Value(kUserNoLinkColorProperty).ToInteger());
    } catch (const Exception&) {
      // A colour that is no number leaves the selector's own.
    }
  }
  for (QWidget* w : {static_cast<QWidget*>(ButtonUp), static_cast<QWidget*>(ButtonDown),
                     static_cast<QWidget*>(ButtonDefaultColors)})
    w->hide();
  RefreshUsersButton->show();
}

// Rebuilds the rows from the map, matching old colours by name and not by position. If the rows
// were A red and B blue and the map now gives B and C, B stays blue, C gets 0 and A disappears.
void TColorPaintForm::RefreshUsersButtonClick() {
  // The colours already chosen stay with the organisations that remain.
  QHash<QString, TColor> kept;
  // The colours must be collected before FillRows, which clears the grid they are read from.
  for (int32_t i = 0; i < RowCount(); ++i) kept.insert(RowName(i), RowColor(i));
  const QStringList names = MapOrganisations(PIS, FEditor.get());
  QList<TColor> colours;
  for (const QString& n : names) colours << kept.value(n, 0);
  FillRows(names, colours);
}

TColor TColorPaintForm::ColorSelectorUnConnectedColor() const { return ColorSelectorUnConnected->Color(); }

// The tavex:: prefix is needed because the member of the same name hides the free function inside
// the class.
void TColorPaintForm::SetDefaultUColors() { tavex::SetDefaultUColors(WorkingColorTable()); }

void TColorPaintForm::SetDefaultFeedersColors() {
  tavex::SetDefaultFeedersColors(WorkingColorTable(), int32_t(FeederNames.size()));
}

// Swaps the colours of two neighbouring rows while the names and the selection stay put. With A
// red and B blue, pressing Up on B gives A blue and B red. The first row, or no selection, does
// nothing.
void TColorPaintForm::ButtonUpClick() {
  const int32_t row = CurrentRow();
  if (row <= 0 || RowCount() < 2) return;
  const TColor above = RowColor(row - 1);
  SetRowColor(row - 1, RowColor(row));
  SetRowColor(row, above);
  PropListColorsChange();
}

void TColorPaintForm::ButtonDownClick() {
  const int32_t row = CurrentRow();
  if (row < 0 || row + 1 >= RowCount() || RowCount() < 2) return;
  const TColor below = RowColor(row + 1);
  SetRowColor(row + 1, RowColor(row));
  SetRowColor(row, below);
  PropListColorsChange();
}

void TColorPaintForm::ButtonDefaultColorsClick() {
  if (FColorerDlgType == cdtUnomColor) {
    // Cleared before ShowUColors, which copies the flag into the check box and enables the
    // selector accordingly.
    FNoChangeColor = false;
    SetDefaultUColors();
    ShowUColors();
  } else if (FColorerDlgType == cdtFeederColor) {
    SetDefaultFeedersColors();
    QStringList names;
    for (const TFeederName& n : FeederNames) names << n.Name;
    FillRows(names, WorkingColorTable());
    WorkingColorTable()[0] = TColor(0xC0C0C0);
    ColorSelectorUnConnected->SetColor(WorkingColorTable()[0]);
  }
}

void TColorPaintForm::ButtonRandomClick() {
  // A negative number means no palette was chosen. Palette 0 and those above 50 draw a random
  // colour for each row; 1 to 50 compute it from the row index and the number of rows left, so
  // four rows pass 4, 3, 2 and 1 as the last argument.
  const int32_t palette = ChoosePalette ? ChoosePalette(ButtonRandom) : -1;
  if (palette < 0) return;
  const int32_t n = RowCount();
  for (int32_t i = 0; i < n; ++i)
    SetRowColor(i, palette <= 0 || palette > 50 ? RandomScaleColor(palette) : ScaleOrMixColor(0, 0, i, palette, n - i));
  PropListColorsChange();
}

// placeholder
void TColorPaintForm::CheckBoxNoColorChangeClick() {
  FNoChangeColor = CheckBoxNoColorChange->isChecked();
  if (FColorerDlgType != cdtFeederColor) ColorSelectorUnConnected->setEnabled(!FNoChangeColor);
}

void TColorPaintForm::ColorSelectorUnConnectedChange() {
  // The organisation mode reads the selector directly when saving, so the shared table must not
  // change here.
  if (FColorerDlgType == cdtUserColor) return;
  TColorTable& table = WorkingColorTable();
  if (table.empty()) table.resize(1);
  table[0] = ColorSelectorUnConnected->Color();
}

// Copies the grid into slots 1 to n and leaves slot 0 to the selector. The table grows when needed
// but is not shortened: three rows need at least four slots, and further ones keep their values.
void TColorPaintForm::PropListColorsChange() {
  if (FColorerDlgType == cdtUserColor) return;
  TColorTable& table = WorkingColorTable();
  const int32_t n = RowCount();
  if (table.size() < size_t(n) + 1) table.resize(size_t(n) + 1, 0);
  for (int32_t k = 0; k < n; ++k) table[size_t(k) + 1] = RowColor(k);
}

// Writes to the map's properties without closing the dialog. Organisations are saved as names with
// colours, plus a separate value for the unconnected colour; the other modes save the whole table
// as one text, slot 0 included.
void TColorPaintForm::SaveButtonClick() {
  host::IPropertyCollection* properties = MapProperties();
  if (FColorerDlgType == cdtUserColor) {
    if (!properties) return;
    QStringList names;
    QList<TColor> colours;
    for (int32_t i = 0; i < RowCount(); ++i) {
      names << RowName(i);
      colours << RowColor(i);
    }
    properties->SetValue(kUserColorsProperty, TVariant(UserColorsText(names, colours)));
    properties->SetValue(kUserNoLinkColorProperty, TVariant(int32_t(ColorSelectorUnConnected->Color())));
    return;
  }
  // Brings the table up to date with the grid before it is turned into text, even when there are
  // no properties to write to.
  PropListColorsChange();
  if (properties)
    properties->SetValue(FColorerDlgType == cdtUnomColor ? kUnomProperty : kFeederProperty,
                         TVariant(ColorTableText(WorkingColorTable())));
}

void TColorPaintForm::MakeShapeRenderers() {
  QStringList names;
  for (const TFeederName& n : FeederNames) names << n.Name;
  MakeLabelRenderers(PIS, FEditor.get(), QStringLiteral("Фидеры"), names, WorkingColorTable(),
                     QStringLiteral("Не подключенные"));
}

void TColorPaintForm::MakeUnomShapeRenderers() {
  MakeLabelRenderers(PIS, FEditor.get(), QStringLiteral("Unom"), UnomColorRowNames(), WorkingColorTable(),
                     QStringLiteral("Не подключенные"));
}

void MakeLabelRenderers(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, const QString& Name,
                        const QStringList& Legends, const TColorTable& Table, const QString& NoLabelLegend) {
  if (!InfoSystem || !Editor) return;
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  ComPtr<host::IMap> map = Editor->Map();
  ComPtr<host::IMapContainer> container = Editor->MapContainer();
  if (!settings || !map || !container) return;
  ComPtr<IDispatch> update = container->RenderersObject();
  for (int32_t l = 0, nl = settings->LayerCount(); l < nl; ++l) {
    ComPtr<ILayerSetting> ls = settings->LayerSettings(l);
    // The map layer is found by the setting's SeqID and not by the loop index. A layer that is
    // absent or is not a feature layer is skipped.
    ComPtr<host::ILayer> any = map->LayerBySeqID(ls->SeqID());
    ComPtr<host::IFeatureLayer> layer = any ? any.As<host::IFeatureLayer>() : nullptr;
    if (layer) MakeLayerRenderer(ls.get(), layer.get(), Name, Legends, Table, NoLabelLegend);
  }
  container->UpdateRenderers(0, update.get());
}

// Leaves the layer with one active renderer, which colours objects by the number in their _COLOR
// field. Layers of another kind, and those that support substations, are left untouched.
void MakeLayerRenderer(ILayerSetting* Setting, host::IFeatureLayer* Layer, const QString& Name,
                       const QStringList& Legends, const TColorTable& Table, const QString& NoLabelLegend) {
  if (!Setting || !Layer || Layer->Kind() != kAttributeLayerKind ||
      Setting->SupportsObjectType(ObjectKindNumber(potSubStation)))
    return;
  const int32_t n = int32_t(Legends.size());
  ComPtr<host::IRenderer> kept;
  for (int32_t r = 0, nr = Layer->RendererCount(); r < nr; ++r) {
    ComPtr<host::IRenderer> renderer = Layer->Renderers(r);
    if (renderer->Name() == Name && renderer->Kind() == kRendererKind) {
      // When several renderers match, the last one found is reused and the earlier ones are
      // switched off, so two of them never colour the layer together.
      if (kept) kept->SetActive(false);
      kept = renderer;
    } else {
      renderer->SetActive(false);
    }
  }
  if (!kept) kept = Layer->AddRenderer(kRendererKind);
  kept->Clear();
  // One class more than there are legends, because class 0 stands for unconnected elements.
  kept->SetClassCount(n + 1);
  kept->SetFieldName(QStringLiteral("_COLOR"));
  const TColor none = Table.empty() ? 0 : Table[0];
  for (int32_t i = 1; i <= n; ++i) {
    kept->SetClassValue(i, QString::number(i));
    kept->SetClassLegend(i, Legends[i - 1]);
    // A class with no slot in the table takes the unconnected colour, not black as in the grid.
    // With two legends and a table of two entries, class 1 uses slot 1 and class 2 falls back to
    // slot 0.
    kept->SetClassColor(i, size_t(i) < Table.size() ? Table[size_t(i)] : none);
  }
  kept->SetClassValue(0, QStringLiteral("0"));
  kept->SetClassLegend(0, NoLabelLegend);
  kept->SetClassColor(0, none);
  // The name also lets the next run find this renderer and reuse it instead of adding another.
  kept->SetName(Name);
  kept->SetActive(true);
  kept->Apply();
  Layer->Refresh(-1);
}

bool ShowUnomColorDialog(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor) {
  TColorPaintForm form(ui::MainForm());
  form.PIS = InfoSystem;
  form.FColorerDlgType = cdtUnomColor;
  form.FEditor = Editor;
  TColorTable& table = WorkingColorTable();
  // Resets the shared table to its full size before loading, so ShowUColors can rely on slot 0 and
  // on a slot for each Unom row.
  table.assign(kUnomColorCount + 1, 0);
  ComPtr<host::IProjectMap> item = Editor ? Editor->ProjectMap() : nullptr;
  ComPtr<host::IPropertyCollection> properties = item ? item->Properties() : nullptr;
  LoadColorTable(properties.get(), kUnomProperty, true, table);
  form.ShowUColors();
  bool result = true;
  if (InfoSystem && InfoSystem->ShowClrUnomDialog()) result = ui::ShowModal(form) == ui::mrOk;
  // The flag and the renderers are set after either outcome of the dialog, and also when the
  // settings suppress it. Only the return value tells OK from cancel; a suppressed dialog counts
  // as accepted.
  ColorUnconnectedUnom() = !form.FNoChangeColor;
  form.MakeUnomShapeRenderers();
  return result;
}

bool ShowFeederColorDialog(IPowerInfoSystem* InfoSystem, host::IMapEditor* Editor, host::IGraph* Graph,
                           const TFeederNames& Names, bool ShowDialog, bool& UpdateConsumers) {
  UpdateConsumers = false;
  TColorPaintForm form(ui::MainForm());
  form.PIS = InfoSystem;
  form.FColorerDlgType = cdtFeederColor;
  // Must be set before ShowFeederColors, which traces the feeders itself and replaces Names when
  // Graph is null.
  form.FGraph = Graph;
  form.FeederNames = Names;
  form.FEditor = Editor;
  form.ShowFeederColors();
  for (QWidget* w : {static_cast<QWidget*>(form.Source2Base), static_cast<QWidget*>(form.Label1),
                     static_cast<QWidget*>(form.Label2)})
    w->show();
  // The dialog needs both the system setting and the caller's consent. Cancelling returns false
  // and leaves the renderers as they were; without a dialog the loaded colours are applied at once
  // and UpdateConsumers stays false.
  if (InfoSystem && InfoSystem->ShowClrFeederDialog() && ShowDialog) {
    if (ui::ShowModal(form) != ui::mrOk) return false;
    form.MakeShapeRenderers();
    UpdateConsumers = form.Source2Base->isChecked();
    return true;
  }
  form.MakeShapeRenderers();
  return true;
}

}  // namespace tavex
