/*
 * Saves a meter type and drives the page that edits it. One table of 28 descriptors sets the grid
 * rows, the kind of editor in each and the column its value goes to, so page and save routine meet
 * by position. Fill copies the current record into the editors while change reports are held back;
 * Post gathers them into a TMeterTypeEdit, calls PostMeterType and, on success, reloads the limits
 * for the stored key. Measurands move between two lists and are stored as link rows. Limits bypass
 * Post: their grid writes them as they are edited.
 */
#include "ui/dictionaries/pages/meter_types.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

#include "db/module/work_module.h"
#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_record_post.h"
#include "ui/dictionaries/dict_special_pages.h"
#include "ui/dictionaries/pages/direct_grid.h"
#include "ui/dictionaries/pages/special_save.h"

namespace tavex {

// The index is the contract between the parts: entry i is grid row i, slot i of
// TMeterTypeEdit::Values and the column written from it. Entry 8 is the one Choice, stored as the
// index of its combo box, 0 to 2. The loops below count to 28 by number, so a change in length has
// to reach them too. The strings are UTF-8 bytes and are read with QString::fromUtf8.
const TMeterProp kMeterProps[28] = {
    {"Исполнение", TMeterPropKind::Text, "Исполнение"},
    {"S потребляемая кат.напряж.,ВА", TMeterPropKind::Real, "Sкатушки_напряжения"},
    {"S потребляемая кат. тока, ВА", TMeterPropKind::Real, "Sкатушки_тока"},
    {"t рабочая min, °C", TMeterPropKind::Real, "tраб_min"},
    {"t рабочая max, °C", TMeterPropKind::Real, "tраб_max"},
    {"Группа", TMeterPropKind::Text, "Группа"},
    {"Масса, кг", TMeterPropKind::Real, "Масса"},
    {"Класс точности", TMeterPropKind::Real, "Класс_точности"},
    {"Тип", TMeterPropKind::Choice, "Тип"},
    {"Вид энергии", TMeterPropKind::Text, "Вид_энергии"},
    {"Номинальное напряжение, В", TMeterPropKind::Real, "Номинальное_напряжение"},
    {"Ток номинальный, А", TMeterPropKind::Real, "Ток_номинальный"},
    {"Ток максимальный, А", TMeterPropKind::Real, "Ток_максимальный"},
    {"Период поверки, лет", TMeterPropKind::Integer, "Период_поверки"},
    {"Количество фаз", TMeterPropKind::Integer, "Количество_фаз"},
    {"Ток чувствительности, А", TMeterPropKind::Real, "Ток_чувствительности"},
    {"Срок службы, лет", TMeterPropKind::Integer, "Срок_службы"},
    {"Тип интерфейса", TMeterPropKind::Text, "Тип_интерфейса"},
    {"Количество импульсов", TMeterPropKind::Integer, "Количество_импульсов"},
    {"Наличие встр журнала событий", TMeterPropKind::Boolean, "Наличие_встр_журнала_событий"},
    {"Количество тарифов", TMeterPropKind::Integer, "Количество_тарифов"},
    {"Количество тарифных зон", TMeterPropKind::Integer, "Количество_тарифных_зон"},
    {"Программирование искл. дней", TMeterPropKind::Boolean, "Программирование_искл_дней"},
    {"Резервное питание", TMeterPropKind::Boolean, "Резервное_питание"},
    {"Хранение профиля нагрузки", TMeterPropKind::Boolean, "Хранение_профиля_нагрузки"},
    {"Измерение в двух направлениях", TMeterPropKind::Boolean, "Измерение_в_двух_направлениях"},
    {"Разрядность целая", TMeterPropKind::Integer, "Разрядность_целая"},
    {"Разрядность дробная", TMeterPropKind::Integer, "Разрядность_дробная"},
};

// Gives SaveSpecialRecord two callbacks. The first puts the type's own columns into the statement;
// the second receives the record's key and writes the measurand links, which cannot be written
// without it, as a new type has no key beforehand.
bool PostMeterType(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TMeterTypeEdit& Edit) {
  TSpecialSave save{Caption, Visible, Adding, QStringLiteral("Не удалось добавить новый тип измерительного прибора!"),
                    QStringLiteral("Не удалось сохранить изменения в типе измерительного прибора!")};
  return SaveSpecialRecord(
      Dict, save,
      [&](TObjModifyQuery& Query) {
        for (int i = 0; i < 28; ++i) {
          const QString column = QString::fromUtf8(kMeterProps[i].Column);
          // value(i) yields an invalid QVariant past the end of a short list, so such a position
          // is treated like an unset one: NULL for numbers and the choice, an empty string for
          // text, false for a Boolean.
          const QVariant v = Edit.Values.value(i);
          switch (kMeterProps[i].Kind) {
            case TMeterPropKind::Text: Query.AddStrAttribute(column, v.toString()); break;
            case TMeterPropKind::Real:
              // A null QVariant of type double still tells the statement which type the column
              // has. Unset and zero stay apart: an invalid value for "Масса" writes NULL, 0.0
              // writes 0.
              Query.AddAttribute(column, v.isValid() ? QVariant(v.toDouble()) : QVariant(QMetaType::fromType<double>()));
              break;
            case TMeterPropKind::Integer:
            case TMeterPropKind::Choice:
              // A choice is stored as its combo index, so it shares the integer path: index 2
              // writes 2, and no selection arrives invalid and writes NULL.
              Query.AddAttribute(column, v.isValid() ? QVariant(v.toInt()) : QVariant(QMetaType::fromType<int>()));
              break;
            case TMeterPropKind::Boolean: Query.AddBoolAttribute(column, v.toBool()); break;
          }
        }
      },
      [&](int32_t Key) {
        // The measurands are rewritten whole.
        ExecRows(QStringLiteral("DELETE FROM Тип_прибора_изм_характеристика WHERE Код_типа_прибора = :K"), {{QStringLiteral("K"), Key}});
        // Keys are inserted as given, without dropping repeats. The page supplies a key once,
        // because an item is moved between its two lists and not copied. An empty list leaves the
        // type without measurands.
        for (int32_t m : Edit.Measurands)
          ExecRows(QStringLiteral("INSERT INTO Тип_прибора_изм_характеристика (Код_типа_прибора, Код_измеряемой_характеристики) "
                                  "VALUES (:K, :M)"),
                   {{QStringLiteral("K"), Key}, {QStringLiteral("M"), m}});
      });
}

namespace {

// "MeterTypePage": the properties as a two-column table of editors, and
// the measurands in two lists with buttons moving them across.
class TMeterTypePage : public TDictSpecialPage {
 public:
  // Builds the widgets without any record data, which Fill supplies later. The connections take
  // FPage as their context object, so Qt drops them when the page widget is destroyed.
  explicit TMeterTypePage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("MeterTypePage"));
    auto* g = new QGridLayout(FPage);
    FProps = new QTableWidget(28, 2, FPage);
    FProps->setObjectName(QStringLiteral("MeterPropList"));
    FProps->horizontalHeader()->setStretchLastSection(true);
    FProps->verticalHeader()->hide();
    FProps->setHorizontalHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    for (int i = 0; i < 28; ++i) {
      auto* caption = new QTableWidgetItem(QString::fromUtf8(kMeterProps[i].Caption));
      // Enabled alone, without the editable and selectable flags, keeps the caption column fixed
      // while the editor beside it stays usable.
      caption->setFlags(Qt::ItemIsEnabled);
      FProps->setItem(i, 0, caption);
      QWidget* editor = nullptr;
      switch (kMeterProps[i].Kind) {
        case TMeterPropKind::Text: {
          auto* e = new QLineEdit;
          // The column name doubles as the object name, so a text editor can be found by the
          // column it fills.
          e->setObjectName(QString::fromUtf8(kMeterProps[i].Column));
          // textEdited reports typing but not setText, so loading a record raises nothing here.
          // The valueChanged and toggled signals used below do fire on values set by code, which
          // is why Changed also looks at FFilling.
          QObject::connect(e, &QLineEdit::textEdited, FPage, [this] { Changed(); });
          editor = e;
          break;
        }
        case TMeterPropKind::Real: {
          auto* e = new QDoubleSpinBox;
          // The box clamps to this range and rounds to three decimals, and Post reads back what
          // the box holds: 2.3456 put in comes out as 2.346.
          e->setRange(-1e9, 1e9);
          e->setDecimals(3);
          QObject::connect(e, &QDoubleSpinBox::valueChanged, FPage, [this] { Changed(); });
          editor = e;
          break;
        }
        case TMeterPropKind::Integer: {
          auto* e = new QSpinBox;
          // A QSpinBox starts with the range 0 to 99 and would clamp a stored 150 to 99, which the
          // next save would then write. The full int range lets any stored integer pass unchanged.
          e->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
          QObject::connect(e, &QSpinBox::valueChanged, FPage, [this] { Changed(); });
          editor = e;
          break;
        }
        case TMeterPropKind::Choice: {
          auto* e = new QComboBox;
          // activated fires when the user picks an entry, not on setCurrentIndex, so choosing the
          // stored entry in Fill is no edit.
          QObject::connect(e, &QComboBox::activated, FPage, [this] { Changed(); });
          editor = e;
          break;
        }
        case TMeterPropKind::Boolean: {
          auto* e = new QCheckBox;
          QObject::connect(e, &QCheckBox::toggled, FPage, [this] { Changed(); });
          editor = e;
          break;
        }
      }
      // The table takes ownership of the editor. Fill and Post fetch it with cellWidget(i, 1) and
      // static_cast it by Kind, so the widget class made for a kind here must match the casts in
      // both.
      FProps->setCellWidget(i, 1, editor);
    }
    g->addWidget(FProps, 0, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Измеряемые величины:"), FPage), 1, 0);
    FMeasurands = new QListWidget(FPage);
    FMeasurands->setObjectName(QStringLiteral("MeasurandList"));
    FAll = new QListWidget(FPage);
    FAll->setObjectName(QStringLiteral("AllMeasurandList"));
    for (QListWidget* l : {FMeasurands, FAll}) l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* add = new QPushButton(QStringLiteral("Добавить"), FPage);
    add->setObjectName(QStringLiteral("AddMeasurandBtn"));
    auto* del = new QPushButton(QStringLiteral("Удалить"), FPage);
    del->setObjectName(QStringLiteral("DeleteMeasurandBtn"));
    g->addWidget(FMeasurands, 2, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    g->addLayout(buttons, 2, 1);
    g->addWidget(FAll, 2, 2);
    QObject::connect(add, &QPushButton::clicked, FPage, [this] { Move(FAll, FMeasurands); });
    QObject::connect(del, &QPushButton::clicked, FPage, [this] { Move(FMeasurands, FAll); });
    // A plain double click has already selected the item by its press, so Move finds it among the
    // selected ones and needs no item passed in.
    QObject::connect(FAll, &QListWidget::itemDoubleClicked, FPage, [this] { Move(FAll, FMeasurands); });
    QObject::connect(FMeasurands, &QListWidget::itemDoubleClicked, FPage, [this] { Move(FMeasurands, FAll); });

    // "Пределы измерений прибора": rows written as they are edited.
    auto* limits = new QGroupBox(QStringLiteral("Пределы измерений прибора"), FPage);
    auto* l = new QVBoxLayout(limits);
    // The grid gets its table, the key column and the column tying a row to its meter type, then
    // the columns in display order: 0 is Min, 2 is Max, 6 the note. The two unit columns also name
    // a dictionary table with its key and the column to show.
    FLimits = new TDirectRowGrid(QStringLiteral("Пределы_измеряемых_величин"), QStringLiteral("Код_предела"),
                                 QStringLiteral("Код_типа_прибора"),
                                 {{QStringLiteral("Значение_min"), QStringLiteral("Min")},
                                  {QStringLiteral("Код_величины_min"), QStringLiteral("Величина min"), false,
                                   QStringLiteral("Справочник_измеряемых_характеристик"),
                                   QStringLiteral("Код_измеряемой_характеристики"), QStringLiteral("Единица_измерения")},
                                  {QStringLiteral("Значение_max"), QStringLiteral("Max")},
                                  {QStringLiteral("Код_величины_max"), QStringLiteral("Величина max"), false,
                                   QStringLiteral("Справочник_измеряемых_характеристик"),
                                   QStringLiteral("Код_измеряемой_характеристики"), QStringLiteral("Единица_измерения")},
                                  {QStringLiteral("Частота_тока_min"), QStringLiteral("Частота min")},
                                  {QStringLiteral("Частота_тока_max"), QStringLiteral("Частота max")},
                                  {QStringLiteral("Примечание"), QStringLiteral("Примечание"), true}},
                                 limits);
    // The limits are rows of the type: the type's version they raise is
    // this editor's own.
    FLimits->WriteAround = [this](const std::function<void()>& Write) {
      // FDict is null until the first Fill, and then the write runs bare. Later it is wrapped, so
      // that the version it raises on the type counts as this editor's own; otherwise the next
      // save of the type would be refused as another user's change.
      if (FDict)
        WriteOwnDictItems(*FDict, Write);
      else
        Write();
    };
    FLimits->Grid()->setObjectName(QStringLiteral("LimitGrid"));
    FLimits->Navigator()->setObjectName(QStringLiteral("LimitNavigator"));
    l->addWidget(FLimits);
    g->addWidget(limits, 3, 0, 1, 3);
  }
  QWidget* Widget() override { return FPage; }

  // Loads a record, or blank editors for a new one. FFilling stays set until the end because
  // setValue and setChecked emit change signals. Dict is kept by address for later limit writes,
  // so it has to outlive the use of the page.
  void Fill(TActiveDict& Dict, bool Adding) override {
    FDict = &Dict;
    FFilling = true;
    // Adding wins over the key: even with a positive KeyFieldValue the editors start blank. An
    // invalid QVariant then turns into an empty text, 0 or an unticked box.
    const bool existing = !Adding && Dict.KeyFieldValue > 0;
    for (int i = 0; i < 28; ++i) {
      const QVariant v = existing ? Dict.GetDictItemValue(QString::fromUtf8(kMeterProps[i].Column)) : QVariant();
      QWidget* w = FProps->cellWidget(i, 1);
      switch (kMeterProps[i].Kind) {
        case TMeterPropKind::Text: {
          // Typed or pasted, no more than the type's column holds.
          auto* e = static_cast<QLineEdit*>(w);
          const int limit = TextColumnLimit(Dict.TableName, QString::fromUtf8(kMeterProps[i].Column));
          // The length is set on each Fill, with 32767, the QLineEdit default, when the column has
          // no limit; a shorter limit from an earlier call cannot linger. It comes before setText
          // so the loaded text obeys it too.
          e->setMaxLength(limit > 0 ? limit : 32767);
          e->setText(v.toString());
          break;
        }
        case TMeterPropKind::Real: static_cast<QDoubleSpinBox*>(w)->setValue(v.toDouble()); break;
        case TMeterPropKind::Integer: static_cast<QSpinBox*>(w)->setValue(v.toInt()); break;
        case TMeterPropKind::Choice: {
          auto* c = static_cast<QComboBox*>(w);
          c->clear();
          // The second label differs while adding; the stored 1 is the same.
          c->addItems({QStringLiteral("Индукционный"),
                       existing ? QStringLiteral("Электромагнитный") : QStringLiteral("Электродинамический"),
                       QStringLiteral("Электронный")});
          // -1 leaves the box without a selection. The null test matters because toInt() of a NULL
          // gives 0, which would show the first type as if it had been chosen.
          c->setCurrentIndex(existing && v.isValid() && !v.isNull() ? v.toInt() : -1);
          break;
        }
        case TMeterPropKind::Boolean: static_cast<QCheckBox*>(w)->setChecked(v.toBool()); break;
      }
    }
    FMeasurands->clear();
    FAll->clear();
    // The type's own keys are collected first, so one pass over the dictionary can put each item
    // into the right list.
    QSet<int32_t> own;
    if (existing) {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Код_измеряемой_характеристики FROM Тип_прибора_изм_характеристика WHERE Код_типа_прибора = :K"),
               {{QStringLiteral("K"), Dict.KeyFieldValue}});
      for (q.First(); !q.Eof(); q.Next()) own.insert(q.Fields(0).AsInteger());
    }
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_измеряемой_характеристики, Величина, Единица_измерения FROM "
                               "Справочник_измеряемых_характеристик ORDER BY Код_измеряемой_характеристики"));
    for (q.First(); !q.Eof(); q.Next()) {
      auto* item = new QListWidgetItem(q.Fields(1).AsString() + QStringLiteral(" (") + q.Fields(2).AsString() + QLatin1Char(')'));
      // The key in UserRole is what Post saves; the text is for display. Key 3 with "Ток" and "А"
      // shows as "Ток (А)".
      item->setData(Qt::UserRole, q.Fields(0).AsInteger());
      (own.contains(q.Fields(0).AsInteger()) ? FMeasurands : FAll)->addItem(item);
    }
    // Limit rows point at a stored type, so a new one passes 0 and its limit grid stays disabled
    // until Post loads the key.
    FLimits->Load(existing ? Dict.KeyFieldValue : 0);
    FPage->setEnabled(true);
    FFilling = false;
  }

  // Each case appends exactly one value; a missing one would shift the later values into their
  // neighbours' columns. Spin boxes have no empty state, so an untouched number is saved as 0 and
  // not NULL. When the save fails, the editors keep what was entered.
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    TMeterTypeEdit edit;
    for (int i = 0; i < 28; ++i) {
      QWidget* w = FProps->cellWidget(i, 1);
      switch (kMeterProps[i].Kind) {
        case TMeterPropKind::Text: edit.Values << static_cast<QLineEdit*>(w)->text(); break;
        case TMeterPropKind::Real: edit.Values << static_cast<QDoubleSpinBox*>(w)->value(); break;
        case TMeterPropKind::Integer: edit.Values << static_cast<QSpinBox*>(w)->value(); break;
        case TMeterPropKind::Choice: {
          const int index = static_cast<QComboBox*>(w)->currentIndex();
          edit.Values << (index >= 0 ? QVariant(index) : QVariant());
          break;
        }
        case TMeterPropKind::Boolean: edit.Values << static_cast<QCheckBox*>(w)->isChecked(); break;
      }
    }
    for (int r = 0; r < FMeasurands->count(); ++r) edit.Measurands << FMeasurands->item(r)->data(Qt::UserRole).toInt();
    if (!PostMeterType(Dict, Caption, Visible, Adding, edit)) return false;
    // A new type can take limits once it is stored.
    FLimits->Load(Dict.KeyFieldValue);
    return true;
  }

 private:
  // Reports an edit to the owner unless the page is loading. OnModified may be unset.
  void Changed() {
    if (!FFilling && OnModified) OnModified();
  }
  // The selection is copied first, since takeItem changes it while the loop runs. takeItem gives
  // up ownership and addItem hands the item, with its key, to the other list, at the end. An empty
  // selection is not reported as a change.
  void Move(QListWidget* From, QListWidget* To) {
    const QList<QListWidgetItem*> chosen = From->selectedItems();
    if (chosen.isEmpty()) return;
    for (QListWidgetItem* item : chosen) To->addItem(From->takeItem(From->row(item)));
    Changed();
  }

  QWidget* FPage;
  QTableWidget* FProps;
  TDirectRowGrid* FLimits;
  TActiveDict* FDict = nullptr;
  QListWidget* FMeasurands;
  QListWidget* FAll;
  bool FFilling = false;
};

}  // namespace

// The page class is local to this source, so callers work with it through TDictSpecialPage.
std::unique_ptr<TDictSpecialPage> MakeMeterTypePage(QWidget* Parent) { return std::make_unique<TMeterTypePage>(Parent); }

}  // namespace tavex
