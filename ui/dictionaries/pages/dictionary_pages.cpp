#include "ui/dictionaries/pages/dictionary_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include "db/types/type_library.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_special_pages.h"
#include "ui/dictionaries/pages/defect_types.h"
#include "ui/dictionaries/pages/measuring_types.h"

namespace tavex {

namespace {

void FillObjectTypes(QComboBox* Combo) {
  FillCombo(Combo, QStringLiteral("Справочник_типов_объектов"), QStringLiteral("Код_типа_объекта"),
            QStringLiteral("Описание"));
}

// "MeasuringTypePage": the object type and the measured values.
class TMeasuringTypePage : public TDictSpecialPage {
 public:
  explicit TMeasuringTypePage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("MeasuringTypePage"));
    auto* layout = new QGridLayout(FPage);
    layout->addWidget(new QLabel(QStringLiteral("Тип объекта:"), FPage), 0, 0);
    ObjectType = new QComboBox(FPage);
    ObjectType->setObjectName(QStringLiteral("MeasureObjectTypeEdit"));
    layout->addWidget(ObjectType, 0, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Измеряемые величины:"), FPage), 1, 0, 1, 3);
    Grid = new QTableWidget(0, 2, FPage);
    Grid->setObjectName(QStringLiteral("MeasureValuesGrid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Единица измерения")});
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid, 2, 0, 1, 3);
    auto* add = new QPushButton(QStringLiteral("Добавить"), FPage);
    add->setObjectName(QStringLiteral("AddMeasureValue"));
    Delete = new QPushButton(QStringLiteral("Удалить"), FPage);
    Delete->setObjectName(QStringLiteral("DeleteMeasureValue"));
    layout->addWidget(add, 3, 1);
    layout->addWidget(Delete, 3, 2);
    QObject::connect(add, &QPushButton::clicked, FPage, [this] {
      const int row = Grid->rowCount();
      Grid->insertRow(row);
      Grid->setItem(row, 0, new QTableWidgetItem);
      Grid->setItem(row, 1, new QTableWidgetItem);
      Delete->setEnabled(true);
      Grid->setCurrentCell(row, 0);
      Modified();
    });
    QObject::connect(Delete, &QPushButton::clicked, FPage, [this] {
      if (Grid->rowCount() > 0) Grid->removeRow(Grid->rowCount() - 1);
      Delete->setEnabled(Grid->rowCount() > 0);
      Modified();
    });
    QObject::connect(Grid, &QTableWidget::itemChanged, FPage, [this] {
      if (!FFilling) Modified();
    });
    QObject::connect(ObjectType, &QComboBox::activated, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    FFilling = true;
    FillObjectTypes(ObjectType);
    Grid->setRowCount(0);
    if (!Adding && Dict.KeyFieldValue > 0) {
      SelectComboValue(ObjectType, Dict.GetDictItemValue(QStringLiteral("Код_типа_объекта")).toInt());
      for (const TMeasureValueRow& v : ReadMeasureValues(Dict.KeyFieldValue)) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        auto* name = new QTableWidgetItem(v.Name);
        name->setData(Qt::UserRole, v.Key);
        Grid->setItem(row, 0, name);
        Grid->setItem(row, 1, new QTableWidgetItem(v.Unit));
      }
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    Delete->setEnabled(Grid->rowCount() > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    QList<TMeasureValueRow> rows;
    for (int r = 0; r < Grid->rowCount(); ++r) {
      const QTableWidgetItem* name = Grid->item(r, 0);
      const QTableWidgetItem* unit = Grid->item(r, 1);
      rows.append({name ? name->data(Qt::UserRole).toInt() : 0, name ? name->text() : QString(),
                   unit ? unit->text() : QString()});
    }
    return PostMeasuringType(Dict, Caption, Visible, Adding, GetComboValueID(ObjectType), rows);
  }
  QComboBox* ObjectType;
  QTableWidget* Grid;
  QPushButton* Delete;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  QWidget* FPage;
  bool FFilling = false;
};

// "DefectTypePage": object type and unit, causes and effects.
class TDefectTypePage : public TDictSpecialPage {
 public:
  explicit TDefectTypePage(QWidget* Parent) : FPage(new QTabWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("DefectTypePage"));
    auto* general = new QWidget(FPage);
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Объект:"), general), 0, 0);
    ObjectType = new QComboBox(general);
    ObjectType->setObjectName(QStringLiteral("ObjectTypeEdit"));
    g->addWidget(ObjectType, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Единица измерения:"), general), 1, 0);
    Unit = new QLineEdit(general);
    Unit->setObjectName(QStringLiteral("UnitEdit"));
    g->addWidget(Unit, 1, 1);
    g->setRowStretch(2, 1);
    FPage->addTab(general, QStringLiteral("Общие сведения"));
    Causes = MakeList("CausesList", QStringLiteral("Возможные причины данной неисправности:"), QStringLiteral("Новая причина"),
                      QStringLiteral("Возможные причины"));
    Effects = MakeList("EffectList", QStringLiteral("Возможные следствия данной неисправности:"),
                       QStringLiteral("Новое следствие"), QStringLiteral("Возможные следствия"));
    QObject::connect(ObjectType, &QComboBox::activated, FPage, [this] { Modified(); });
    QObject::connect(Unit, &QLineEdit::textEdited, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    FFilling = true;
    FillObjectTypes(ObjectType);
    Causes->clear();
    Effects->clear();
    Unit->clear();
    if (!Adding && Dict.KeyFieldValue > 0) {
      SelectComboValue(ObjectType, Dict.GetDictItemValue(QStringLiteral("Код_типа_объекта")).toInt());
      for (const TDefectCauseRow& c : ReadDefectCauses(Dict.KeyFieldValue)) AddItem(Causes, c.Description, c.Code);
      for (const QString& e : SplitEffects(Dict.GetDictItemValue(QStringLiteral("Следствия")).toString()))
        AddItem(Effects, e, -1);
      Unit->setText(Dict.GetDictItemValue(QStringLiteral("Единица_измерения")).toString());
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    QList<TDefectCauseRow> causes;
    for (int i = 0; i < Causes->count(); ++i)
      causes.append({Causes->item(i)->data(Qt::UserRole).toInt(), Causes->item(i)->text()});
    QStringList effects;
    for (int i = 0; i < Effects->count(); ++i) effects << Effects->item(i)->text();
    return PostDefectType(Dict, Caption, Visible, Adding, GetComboValueID(ObjectType), Unit->text(), effects, causes);
  }
  QComboBox* ObjectType;
  QLineEdit* Unit;
  QListWidget* Causes;
  QListWidget* Effects;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  static void AddItem(QListWidget* List, const QString& Text, int32_t Code) {
    auto* item = new QListWidgetItem(Text, List);
    item->setData(Qt::UserRole, Code);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  QListWidget* MakeList(const char* Name, const QString& Label, const QString& NewText, const QString& Tab) {
    auto* page = new QWidget(FPage);
    auto* l = new QVBoxLayout(page);
    l->addWidget(new QLabel(Label, page));
    auto* list = new QListWidget(page);
    list->setObjectName(QString::fromLatin1(Name));
    l->addWidget(list, 1);
    auto* add = new QPushButton(QStringLiteral("Добавить"), page);
    auto* del = new QPushButton(QStringLiteral("Удалить"), page);
    l->addWidget(add);
    l->addWidget(del);
    QObject::connect(add, &QPushButton::clicked, page, [this, list, NewText] {
      AddItem(list, NewText, -1);
      list->setCurrentRow(list->count() - 1);
      Modified();
    });
    QObject::connect(del, &QPushButton::clicked, page, [this, list] {
      delete list->currentItem();
      Modified();
    });
    QObject::connect(list, &QListWidget::itemChanged, page, [this] {
      if (!FFilling) Modified();
    });
    FPage->addTab(page, Tab);
    return list;
  }
  QTabWidget* FPage;
  bool FFilling = false;
};

}  // namespace

std::unique_ptr<TDictSpecialPage> MakeMeasuringTypePage(QWidget* Parent) {
  return std::make_unique<TMeasuringTypePage>(Parent);
}

std::unique_ptr<TDictSpecialPage> MakeDefectTypePage(QWidget* Parent) {
  return std::make_unique<TDefectTypePage>(Parent);
}

void InstallDictionaryPages() {
  RegisterSpecialPage(pdMeasuringType, &MakeMeasuringTypePage);
  RegisterSpecialPage(pdDefectType, &MakeDefectTypePage);
}

void UninstallDictionaryPages() {
  UnregisterSpecialPage(pdMeasuringType);
  UnregisterSpecialPage(pdDefectType);
}

}  // namespace tavex
