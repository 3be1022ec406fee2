/*
 * Builds and runs the card of a measuring instrument. kFace and kRows describe the pages and plain
 * fields; the constructor then adds by hand the readings box, the archive list and the telemetry
 * page. On a load, BeforeLoad narrows the quantity list to the stored type, and AfterLoad names
 * the quantities and sets the state that depends on loaded values. Picking a type refills the
 * quantities and the typical data. Recording a reading takes type and quantity from the controls
 * but the correction from the object, then rereads the archive list.
 */
#include "ui/cards/apparatus/meter_frm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "core/widgets/header_widths.h"
#include "controls/edits/numeric_edits.h"
#include "db/catalogue/catalogue_loaders.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/consumers_interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/cards/base/equipment_rows.h"
#include "ui/cards/base/typical_data.h"
#include "ui/cards/switching/switch_telemetry_page.h"

namespace tavex {

namespace meter_rows {

using I = IPowerMeter;

// Zero-based positions in the page list of kFace: "Архив измерений" is the third entry, hence 2,
// and "Телеметрия" the fifth, hence 4. Inserting or moving a page there means changing these
// numbers too, or the archive would be reread on the wrong tab.
constexpr int kHistoryPage = 2;
constexpr int kTelemetryPage = 4;

// The order of the two cpkCustom pages matters apart from their indices: the constructor takes the
// first as CustomPages 0 for the archive and the second as CustomPages 1 for telemetry.
const TCardFace kFace{"MeterFrm",
                      436,
                      356,
                      {{"Общие данные", "CommonSheet"},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre},
                       {"Архив измерений", "HistorySheet", cpkCustom},
                       {"Типовые данные", "DictSheet", cpkTypical},
                       {"Телеметрия", "TeleSheet", cpkCustom}}};

// Works on a copy of the shared placement row, so the new caption stays within this card.
TCardRow Placement() {
  TCardRow row = ActualAllocationRow(0);
  row.Caption = "Место установки:";
  return row;
}

// The names are lookup keys for the methods below. Several of them dereference the result of
// Field() at once, so renaming a control here without changing those strings ends in a null
// pointer. Each threshold and the correction take two rows, a check box and an edit with an empty
// caption, which UpdateBoundEdits pairs by name. The quantity row takes its texts from the type
// code column, so its items are unreadable until NameMeasurands replaces them.
const TCardRow kRows[] = {
    NameRow(0, "Наименование:"),
    {.Caption = "Марка:",
     .Name = "TypeEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::MeterTypeID>,
     .Set = MemberSet<&I::SetMeterTypeID>,
     .Required = "Необходимо указать марку ",
     .Dict = pdMeterType,
     .Table = "Справочник_измерительных_приборов",
     .Key = "Код_типа_прибора",
     .Texts = "Описание",
     .Button = "MeterTypeButton",
     .Hint = "Редактор справочника\r\nизмерительных приборов", .Column = "Измерительный_прибор.Код_типа_прибора"},
    ClimaticAllocationRow(0),
    Placement(),
    // The quantities linked to the type (the filter is set with the type).
    {.Caption = "Измеряемая величина:",
     .Name = "MeasurandEdit",
     .Kind = cckCombo,
     .Get = MemberGet<&I::MeasurandTypeID>,
     .Set = MemberSet<&I::SetMeasurandTypeID>,
     .Required = "Необходимо указать текущую измеряемую величину ",
     .Dict = pdMeasurandType,
     .Table = "Тип_прибора_изм_характеристика",
     .Key = "Код_измеряемой_характеристики",
     .Texts = "Код_типа_прибора",
     .Button = "MeasurandButton",
     .Hint = "Редактор справочника\r\nизмеряемых величин",
     .Column = "Измерительный_прибор.Код_измеряемой_характеристики"},
    {.Caption = "Схема включения:",
     .Name = "SchemaEdit",
     .Get = MemberGet<&I::Schema>,
     .Set = MemberSet<&I::SetSchema>, .Column = "Измерительный_прибор.Схема_включения"},
    {.Caption = "Нижний порог",
     .Name = "UseLowBoundBox",
     .Kind = cckCheck,
     .Get = MemberGet<&I::UseLowBound>,
     .Set = MemberSet<&I::SetUseLowBound>},
    {.Caption = "",
     .Name = "LowBoundEdit",
     .Kind = cckFloat,
     .Get = MemberGet<&I::LowControlBound>,
     .Set = MemberSet<&I::SetLowControlBound>},
    {.Caption = "Верхний порог",
     .Name = "UseHiBoundBox",
     .Kind = cckCheck,
     .Get = MemberGet<&I::UseHighBound>,
     .Set = MemberSet<&I::SetUseHighBound>},
    {.Caption = "",
     .Name = "HiBoundEdit",
     .Kind = cckFloat,
     .Get = MemberGet<&I::HighControlBound>,
     .Set = MemberSet<&I::SetHighControlBound>},
    {.Caption = "Коэффициент поправки",
     .Name = "UseCoefficientCorrectBox",
     .Kind = cckCheck,
     .Get = MemberGet<&I::UseCoefficientCorrect>,
     .Set = MemberSet<&I::SetUseCoefficientCorrect>},
    {.Caption = "",
     .Name = "CoefficientCorrectEdit",
     .Kind = cckFloat,
     .Get = MemberGet<&I::CoefficientCorrect>,
     .Set = MemberSet<&I::SetCoefficientCorrect>},
    {.Caption = "Номер в Госреестре:",
     .Name = "RegisterNumEdit",
     .Get = MemberGet<&I::RegisterNum>,
     .Set = MemberSet<&I::SetRegisterNum>, .Column = "Измерительный_прибор.Номер_в_госреестре"},
    {.Caption = "Номер пломбы:",
     .Name = "StealNumEdit",
     .Get = MemberGet<&I::SealNum>,
     .Set = MemberSet<&I::SetSealNum>, .Column = "Измерительный_прибор.Номер_пломбы"},
    {.Caption = "Наличие электронной пломбы",
     .Name = "SealBox",
     .Kind = cckCheck,
     .Get = MemberGet<&I::Seal>,
     .Set = MemberSet<&I::SetSeal>},
};

// Must stay the same table as in the MeasurandEdit row, because TypePicked refills that combo from
// here while its key and text columns come from the row.
const QString kMeasurandTable = QStringLiteral("Тип_прибора_изм_характеристика");

// Gives a condition such as "Код_типа_прибора = 12" for type 12. Callers pass 0 when there is no
// meter or no chosen type. The argument is an integer, so it needs no quoting.
QString TypeFilter(int32_t TypeID) { return QStringLiteral("Код_типа_прибора = ") + QString::number(TypeID); }

QString Number(double Value) { return QString::number(Value); }

}  // namespace meter_rows

// The base constructor has to run first with the two tables: everything in the body looks up
// pages, controls and fields which that call has made.
TMeterFrm::TMeterFrm(QWidget* Owner)
    : TTableCard(QStringLiteral("TMeterFrm"), Owner, meter_rows::kFace, meter_rows::kRows, true) {
  // The readings, below the measured quantity's scheme.
  QWidget* common = PageControl()->widget(0);
  auto* grid = static_cast<QGridLayout*>(common->layout());
  int schemaRow = 0, unused = 0;
  grid->getItemPosition(grid->indexOf(Control(QStringLiteral("SchemaEdit"))), &schemaRow, &unused, &unused, &unused);
  FReadings = new QGroupBox(QStringLiteral(" Показания прибора "), common);
  FReadings->setObjectName(QStringLiteral("IndicationGroupBox"));
  auto* readings = new QGridLayout(FReadings);
  FTime = new TTimeEdit(FReadings);
  FTime->setObjectName(QStringLiteral("TimeEdit"));
  FTime->SetStyle(dtDateTime);
  // Focus comes by mouse only, so the Tab key passes over the time, which AfterLoad has already
  // set to the current moment, and goes on to the value.
  FTime->setFocusPolicy(Qt::ClickFocus);
  AddFormRow(readings, QStringLiteral("Время:"), FTime);
  FValue = new TFloatEdit(FReadings);
  FValue->setObjectName(QStringLiteral("ValueEdit"));
  AddFormRow(readings, QStringLiteral("Значение:"), FValue);
  FMakeMeasure = new QPushButton(QStringLiteral("Зафиксировать"), FReadings);
  FMakeMeasure->setObjectName(QStringLiteral("MakeMeasureButton"));
  FMakeMeasure->setToolTip(QStringLiteral("Записать показания измерительного прибора"));
  // rowCount() is read after both form rows are in, so the button lands below them.
  readings->addWidget(FMakeMeasure, readings->rowCount(), 1, 1, 2, Qt::AlignRight);
  // The row index equals the number of rows already in the grid, which puts the box under the last
  // field of the page, across three columns.
  grid->addWidget(FReadings, grid->rowCount(), 0, 1, 3);
  connect(FMakeMeasure, &QPushButton::clicked, this, [this] { MakeMeasureButtonClick(); });

  // The archive, read anew each time its page is shown.
  QWidget* history = FWidgets.CustomPages.value(0);
  FIndications = new QTreeWidget(history);
  FIndications->setObjectName(QStringLiteral("IndicationView"));
  FIndications->setRootIsDecorated(false);
  FIndications->setSelectionBehavior(QAbstractItemView::SelectRows);
  FIndications->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The caption order is repeated by hand in UpdateIndicationHistory, where each item lists its
  // texts as date, value, unit and type. Change both together.
  FIndications->setHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Значение"), QStringLiteral("Единица измер."),
                                 QStringLiteral("Тип прибора")});
  FIndications->header()->setSectionsClickable(false);
  FIndications->setColumnWidth(0, 123);
  FIndications->setColumnWidth(2, 100);
  // Comes after the fixed widths, since a later setColumnWidth would override whatever this call
  // sets for columns 0 and 2.
  WidenSectionsToCaptions(FIndications->header());
  history->layout()->addWidget(FIndications);
  // Qt emits this signal only when the current page changes. A load or a new reading while the
  // archive is already open must therefore refresh the list itself, as AfterLoad and
  // MakeMeasureButtonClick do.
  connect(PageControl(), &QTabWidget::currentChanged, this, [this](int Page) {
    if (Page == meter_rows::kHistoryPage) UpdateIndicationHistory();
  });

  QWidget* telePage = FWidgets.CustomPages.value(1);
  QTabWidget* pages = PageControl();
  // The page reports back through two callbacks: one marks the card modified, the other brings the
  // telemetry tab to the front. The second captures the pointer by value, because the local
  // variable is gone by the time the callback runs.
  FTele = new TSwitchTelemetryPage([this] { SetModified(true); },
                                   [pages] { pages->setCurrentIndex(meter_rows::kTelemetryPage); }, telePage, false);
  telePage->layout()->addWidget(FTele);
  auto* selfProgram = new QCheckBox(QStringLiteral("Работает по программе"), FTele);
  selfProgram->setObjectName(QStringLiteral("SelfProgramBox"));
  // Index 1 places the box right after the first item of the telemetry page. The cast holds only
  // while that page is laid out by a QBoxLayout.
  static_cast<QBoxLayout*>(FTele->layout())->insertWidget(1, selfProgram);
  // This check box is created outside kRows, so its field is described here and added to Fields(),
  // giving it the same kind of getter, setter and page index as a table row.
  TCardField self;
  self.Caption = selfProgram->text();
  self.Kind = cckCheck;
  self.Control = selfProgram;
  self.Get = MemberGet<&meter_rows::I::SelfProgram>;
  self.Set = MemberSet<&meter_rows::I::SetSelfProgram>;
  self.Page = meter_rows::kTelemetryPage;
  Fields().Add(std::move(self));

  // A handler on the field rather than on the combo; it refills the quantities, which are valid
  // for one type only.
  Field(QStringLiteral("TypeEdit"))->OnChange = [this] { TypePicked(); };
  for (const char* box : {"UseLowBoundBox", "UseHiBoundBox", "UseCoefficientCorrectBox"})
    Field(QString::fromLatin1(box))->OnChange = [this] { UpdateBoundEdits(); };
  // The editor's refill shows the quantities by their type; they are named again.
  if (auto* button = findChild<QToolButton*>(QStringLiteral("MeasurandButton")))
    connect(button, &QToolButton::clicked, this, [this] { NameMeasurands(); });
}

// Reads the choice shown on the card, which may not be saved yet. A value that doesn't convert
// gives 0, and callers treat zero or less as "no type chosen".
int32_t TMeterFrm::TypeID() { return TCardFields::ControlValue(*Field(QStringLiteral("TypeEdit"))).toInt(); }

// The type is taken from the object and not from TypeID(), because before the load the type combo
// still shows its earlier state. Without a meter the filter falls back to type 0.
void TMeterFrm::BeforeLoad() {
  auto* meter = dynamic_cast<IPowerMeter*>(DataObj());
  Field(QStringLiteral("MeasurandEdit"))->Source.Filter = meter_rows::TypeFilter(meter ? meter->MeterTypeID() : 0);
}

// Runs when the controls hold the loaded values: NameMeasurands reads the type from its combo, and
// UpdateBoundEdits reads the check boxes. Calling either of them earlier would work from the
// previous state.
void TMeterFrm::AfterLoad() {
  NameMeasurands();
  UpdateBoundEdits();
  FTele->Load(DataObj());
  FTime->SetValue(Now());
  // Archive rows are selected by the meter's id, so readings stay disabled until the object has
  // one above zero. PostFrame enables them after a successful save.
  FReadings->setEnabled(DataObj() && DataObj()->Id() > 0);
  if (PageControl()->currentIndex() == meter_rows::kHistoryPage) UpdateIndicationHistory();
}

void TMeterFrm::UpdateBoundEdits() {
  // Each pair joins a check box to the edit it governs. The state is read from the control, so the
  // edit follows a click at once, before anything is saved.
  const std::pair<const char*, const char*> pairs[] = {{"UseLowBoundBox", "LowBoundEdit"},
                                                       {"UseHiBoundBox", "HiBoundEdit"},
                                                       {"UseCoefficientCorrectBox", "CoefficientCorrectEdit"}};
  for (const auto& [box, edit] : pairs)
    SetCardRowEnabled(this, QString::fromLatin1(edit),
                      TCardFields::ControlValue(*Field(QString::fromLatin1(box))).toBool());
}

// A picked type offers its own quantities, with the meter's one chosen when
// the type has it.
void TMeterFrm::TypePicked() {
  // The steps depend on each other: the filter is set, the combo is refilled with it, the new
  // items are named, and only then is a quantity selected among them.
  TCardField* measurand = Field(QStringLiteral("MeasurandEdit"));
  // The filter is stored in the field's source as well as used below, so the source goes on
  // matching the picked type. max() turns a negative "nothing chosen" key into 0.
  measurand->Source.Filter = meter_rows::TypeFilter(std::max(TypeID(), 0));
  auto* combo = static_cast<QComboBox*>(measurand->Control);
  FillCombo(combo, meter_rows::kMeasurandTable, measurand->Source.Key, measurand->Source.Texts,
            measurand->Source.Filter);
  NameMeasurands();
  // The quantity selected again is the one stored in the object. A different quantity picked on
  // the card but not saved is not restored after a change of type.
  if (auto* meter = dynamic_cast<IPowerMeter*>(DataObj()))
    Fields().SetControlValue(*measurand, meter->MeasurandTypeID());
  // FillTypical depends on TypeID(), so the typical data would otherwise still describe the type
  // picked before.
  RebuildTypical();
}

// Collects the names of the type's quantities in one query and then matches them to the items by
// key. The query uses the type shown in the combo, so it has to run after that combo is set and
// the quantities are filled.
void TMeterFrm::NameMeasurands() {
  auto* combo = static_cast<QComboBox*>(Control(QStringLiteral("MeasurandEdit")));
  // Item 0 is left as it is, and the loop below starts at 1; with one item or none there is
  // nothing to rename, and the query is saved.
  if (!combo || combo->count() <= 1) return;
  QHash<int32_t, QString> names;
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q,
           QStringLiteral("SELECT х.Код_измеряемой_характеристики, х.Величина, х.Единица_измерения "
                          "FROM Справочник_измеряемых_характеристик х INNER JOIN Тип_прибора_изм_характеристика т "
                          "ON т.Код_измеряемой_характеристики = х.Код_измеряемой_характеристики "
                          "WHERE т.Код_типа_прибора = :MeterTypeID"),
           {{QStringLiteral("MeterTypeID"), std::max(TypeID(), 0)}});
  // A quantity "Напряжение" with the unit "кВ" becomes "Напряжение (кВ)". If a key comes twice,
  // the later row replaces the earlier one.
  for (; !q.Eof(); q.Next())
    names.insert(q.Fields(0).AsInteger(),
                 q.Fields(1).AsString() + QStringLiteral(" (") + q.Fields(2).AsString() + QLatin1Char(')'));
  // The code is kept as item data, so changing the text doesn't disturb the selected value. An
  // item whose key the query didn't return keeps its old text.
  for (int i = 1; i < combo->count(); ++i) {
    const int32_t key = combo->itemData(i).toInt();
    if (names.contains(key)) combo->setItemText(i, names.value(key));
  }
}

// Fills the typical data from two sources: the type's record, shown as fixed rows, and then the
// table of measuring limits, with a varying number of entries. Without a chosen type it adds
// nothing.
void TMeterFrm::FillTypical(TTypicalData& Data) {
  const int32_t type = TypeID();
  if (type <= 0) return;
  using R = MeterTypeRecord;
  R r;
  LoadMeterTypeRecord(type, r);
  Data.Main(QStringLiteral("Измерительный прибор: ") +
            static_cast<QComboBox*>(Control(QStringLiteral("TypeEdit")))->currentText());
  // The record keeps these flags as 16-bit integers, and any nonzero value shows as checked. The
  // inner lambda captures by copy because it outlives this call, and references to the parameters
  // would dangle.
  auto yes = [](const char* Caption, int16_t R::*Field) {
    return TTypicalData::Row<R>(
        [=](TTypicalData& d, const R& r) { d.Check(QString::fromUtf8(Caption), r.*Field != 0); });
  };
  // Wraps an integer column as a row with the bounds 0 and 2147483647, the largest int32_t, so
  // there is no practical upper limit.
  auto integer = [](const char* Caption, int32_t R::*Field) {
    return TTypicalData::Row<R>(Caption, Field, 0, 2147483647);
  };
  // The position is the stored MeterType: 0 is "Индукционный", 1 "Электродинамический", 2
  // "Электронный". The order must not change. value() returns an empty string for any other
  // number, so an unknown type shows blank.
  const QStringList kinds{QStringLiteral("Индукционный"), QStringLiteral("Электродинамический"),
                          QStringLiteral("Электронный")};
  Data.Rows<R>(r, {{"Исполнение", &R::Performance},
                   {"S$_потребляемая$~ кат.напряж.,ВА", &R::Svoltage},
                   {"S$_потребляемая$~ кат. тока, ВА", &R::Scurrent},
                   {"Масса, кг", &R::Weight},
                   {"t$_рабочая$~ min,$C", &R::t_min},
                   {"t$_рабочая$~ max,$C", &R::t_max},
                   {"Группа", &R::Group},
                   {"Класс точности", &R::AccurClass},
                   {[&](TTypicalData& d, const R& r) { d.Text(QStringLiteral("Тип"), kinds.value(r.MeterType)); }},
                   {"Вид энергии", &R::EnergyType},
                   {"Номинальное напряжение, В", &R::VoltageNom},
                   {"Ток номинальный, А", &R::CurrentNom},
                   {"Ток максимальный, А", &R::CurrentMax},
                   integer("Период поверки, лет", &R::CheckPeriod),
                   integer("Разрядность целая", &R::Precision),
                   integer("Разрядность дробная", &R::Scale),
                   integer("Количество фаз", &R::PhaseCount),
                   {"Ток чувствительности, А", &R::CurrentSensitivity},
                   integer("Срок службы, лет", &R::MeterLife),
                   {"Тип интерфейса", &R::InterfaceType},
                   integer("Количество импульсов", &R::ImpulseCount),
                   yes("Наличие встроенного журнала событий", &R::JournalEvent),
                   integer("Количество тарифов", &R::TariffCount),
                   integer("Количество тарифных зон", &R::TariffZoneCount),
                   yes("Программирование исключительных дней", &R::ExceptDays),
                   yes("Резервное питание", &R::ReservePower),
                   yes("Хранение профиля нагрузки", &R::ProfileLoad),
                   yes("Измерение в двух направлениях", &R::MeasuringTwoWays)});

  // The limits with the units of both ends, in one query.
  TRowsQuery q;
  TQueryGuard close{q};
  // The left joins keep a limit even when the unit code of one of its ends matches no quantity.
  // Fields are read below by position, so a column added in the middle shifts those indices.
  OpenRows(q,
           QStringLiteral("SELECT п.Значение_min, п.Код_величины_min, мин.Единица_измерения, п.Значение_max, "
                          "п.Код_величины_max, макс.Единица_измерения, п.Примечание, п.Частота_тока_min, "
                          "п.Частота_тока_max FROM Пределы_измеряемых_величин п "
                          "LEFT JOIN Справочник_измеряемых_характеристик мин "
                          "ON мин.Код_измеряемой_характеристики = п.Код_величины_min "
                          "LEFT JOIN Справочник_измеряемых_характеристик макс "
                          "ON макс.Код_измеряемой_характеристики = п.Код_величины_max "
                          "WHERE п.Код_типа_прибора = :MeterTypeID ORDER BY п.Код_предела"),
           {{QStringLiteral("MeterTypeID"), type}});
  // Leaves before the heading is written, so a type without limits gets no empty section.
  if (q.Eof()) return;
  Data.Heading(QStringLiteral("Пределы измерительного прибора"));
  for (int n = 1; !q.Eof(); q.Next(), ++n) {
    const double minValue = q.Fields(0).AsFloat(), maxValue = q.Fields(3).AsFloat();
    const QString minUnit = q.Fields(2).AsString(), maxUnit = q.Fields(5).AsString();
    QString text;
    // Unit codes are compared, not unit texts. Codes that differ with 5 мА and 2 А give "1)
    // Пределы 5 мА - 2 А". With one code, 5 and 5 give "1) Предел 5 А", and 1 and 10 give "1)
    // Пределы 1-10 А". Equal ends are found with a tolerance of 1e-11, since they are
    // floating-point values.
    if (q.Fields(1).AsInteger() != q.Fields(4).AsInteger())
      text = QStringLiteral("%1) Пределы %2 %3 - %4 %5")
                 .arg(n)
                 .arg(meter_rows::Number(minValue), minUnit, meter_rows::Number(maxValue), maxUnit);
    else if (std::abs(minValue - maxValue) < 1e-11)
      text = QStringLiteral("%1) Предел %2 %3").arg(n).arg(meter_rows::Number(minValue), minUnit);
    else
      text = QStringLiteral("%1) Пределы %2-%3 %4")
                 .arg(n)
                 .arg(meter_rows::Number(minValue), meter_rows::Number(maxValue), minUnit);
    Data.Heading(text);
    const double minFreq = q.Fields(7).AsFloat(), maxFreq = q.Fields(8).AsFloat();
    // One nonzero end is enough: 0 and 50 give "0-50 Гц". The line is dropped only when both ends
    // are zero.
    if (minFreq != 0 || maxFreq != 0)
      Data.Text(QStringLiteral("Частота"),
                meter_rows::Number(minFreq) + QLatin1Char('-') + meter_rows::Number(maxFreq) + QStringLiteral(" Гц"));
    if (!q.Fields(6).AsString().isEmpty()) Data.Text(QStringLiteral("Примечание"), q.Fields(6).AsString());
  }
}

// Rebuilds the whole list from the database. It is cleared before the object is checked, so a card
// without a saved meter shows an empty archive and not the rows of the one before.
void TMeterFrm::UpdateIndicationHistory() {
  // Painting is off while rows are added, to avoid redrawing for each. An early return before it
  // is switched on again would leave the list frozen.
  FIndications->setUpdatesEnabled(false);
  FIndications->clear();
  IPowerObject* meter = DataObj();
  if (meter && meter->Id() > 0) {
    TRowsQuery q;
    TQueryGuard close{q};
    // The type comes from the archive row, so old readings keep the type they were recorded with
    // after the meter's own type changes. The inner joins leave out readings whose type or
    // quantity is not in its dictionary.
    OpenRows(q,
             QStringLiteral("SELECT арх.Дата as Date1, арх.Значение as Value, типы_приборов.Описание as MeterType, "
                            "характеристики.Единица_измерения as MeasureUnit FROM Архив_показаний_приборов арх "
                            "INNER JOIN Справочник_измерительных_приборов типы_приборов "
                            "ON типы_приборов.Код_типа_прибора=арх.Код_типа_прибора "
                            "INNER JOIN Справочник_измеряемых_характеристик характеристики "
                            "ON характеристики.Код_измеряемой_характеристики=арх.Код_измеряемой_характеристики "
                            "WHERE арх.Код_прибора = :MeterID ORDER BY арх.Дата"),
             {{QStringLiteral("MeterID"), meter->Id()}});
    const QLocale locale;
    for (; !q.Eof(); q.Next()) {
      const QDateTime at = DateTimeToQDateTime(q.Fields(0).AsDateTime());
      // Passing the tree as parent both appends the item and gives the tree ownership. Fields 3
      // and 2 are swapped on purpose: the query returns type before unit, the columns show unit
      // before type.
      new QTreeWidgetItem(FIndications, {locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                             locale.toString(at.time(), QLocale::LongFormat),
                                         q.Fields(1).AsString(), q.Fields(3).AsString(), q.Fields(2).AsString()});
    }
  }
  FIndications->setUpdatesEnabled(true);
}

// Shows the message, then leads the user to the field at fault. Page 0 is opened first because the
// type and quantity fields are there, and focus is of no use on a hidden page.
void TMeterFrm::Refuse(const QString& Message, const QString& Control) {
  ui::MessageDlg(Message, ui::mtError, ui::mbOKOnly);
  PageControl()->setCurrentIndex(0);
  // this-> is required, as the parameter Control hides the method of the same name.
  if (QWidget* c = this->Control(Control)) c->setFocus();
}

// Checks run in order (meter, time, type, quantity), and the first that fails ends the click with
// nothing recorded. Type and quantity are those shown on the card, even if they aren't saved yet.
void TMeterFrm::MakeMeasureButtonClick() {
  auto* meter = dynamic_cast<IPowerMeter*>(DataObj());
  if (!meter || FTime->TellFault()) return;
  const int32_t type = TypeID();
  if (type <= 0)
    return Refuse(QStringLiteral("Необходимо указать тип измерительного прибора "), QStringLiteral("TypeEdit"));
  const int32_t measurand = TCardFields::ControlValue(*Field(QStringLiteral("MeasurandEdit"))).toInt();
  if (measurand <= 0)
    return Refuse(QStringLiteral("Необходимо указать текущую измеряемую характеристику "),
                  QStringLiteral("MeasurandEdit"));
  // The stored correction, not the card's unsaved one.
  double value = FValue->Value();
  // With a coefficient of 2, a typed 12.5 is recorded as 25.
  if (meter->UseCoefficientCorrect()) value *= meter->CoefficientCorrect();
  meter->MakeMeasure(value, TOleDate(FTime->Value()), measurand, type);
  // Called whichever page is open, so the new reading is in the list at once.
  UpdateIndicationHistory();
}

// The base goes first, and when it refuses, the telemetry codes are not written either. After a
// successful save, readings are enabled here without waiting for another load.
bool TMeterFrm::PostFrame() {
  if (!TTableCard::PostFrame()) return false;
  FTele->Write(DataObj());
  FReadings->setEnabled(true);
  return true;
}

}  // namespace tavex
