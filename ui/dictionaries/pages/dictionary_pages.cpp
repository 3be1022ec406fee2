/*
 * Builds the extra editor pages that some dictionaries need beyond caption and visibility, and
 * registers a factory for each. The editor obtains a page through its factory, shows Widget(),
 * calls Fill to load the current record or blank the controls for a new one, and calls Post to
 * gather the controls into an edit value for the matching Post function. User changes are reported
 * through OnModified; FFilling mutes the signals that Fill itself sets off. Keys of dependent rows
 * travel in the items' Qt::UserRole data, so Post can tell stored rows from new ones.
 */
#include "ui/dictionaries/pages/dictionary_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "controls/edits/text_edits.h"
#include "db/module/work_module.h"
#include "db/types/type_library.h"
#include "db/dictionaries/dict_rows.h"
#include "objects/rows/rows.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "ui/dictionaries/active_dict.h"
#include "ui/dictionaries/dict_special_pages.h"
#include "ui/dictionaries/pages/defect_types.h"
#include "ui/dictionaries/pages/defence_param_desc.h"
#include "ui/dictionaries/pages/defence_types.h"
#include "ui/dictionaries/pages/defence_service_groups.h"
#include "ui/dictionaries/pages/measuring_types.h"
#include "ui/dictionaries/pages/personnel.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "ui/dictionaries/pages/direct_grid.h"
#include "ui/dictionaries/pages/meter_types.h"
#include "ui/dictionaries/pages/tc_templates.h"
#include "ui/dictionaries/pages/tc_work_types.h"
#include "ui/dictionaries/pages/wire_models.h"
#include "ui/dictionaries/pages/work_types.h"
#include "ui/dictionaries/pages/subwork_selector.h"
#include "ui/dictionaries/select_dict_value.h"

namespace tavex {

namespace {

// A page's text takes no more than the dictionary's column holds, typed or
// pasted (the column's size read from the server).
void LimitToColumn(QLineEdit* Edit, const TActiveDict& Dict, const char* Column) {
  // 32767 is the length QLineEdit starts with, so an unknown limit (0 or less) puts back Qt's own
  // default instead of blocking input. Fill calls this each time, which also replaces a limit set
  // earlier.
  const int limit = TextColumnLimit(Dict.TableName, QString::fromUtf8(Column));
  Edit->setMaxLength(limit > 0 ? limit : 32767);
}
void LimitToColumn(QPlainTextEdit* Memo, const TActiveDict& Dict, const char* Column) {
  // Fill runs again for each record shown, but the limiter is to be attached to a memo just once.
  // The property on the widget remembers that it has been done.
  if (Memo->property("tavexLimited").toBool()) return;
  Memo->setProperty("tavexLimited", true);
  LimitPlainTextLength(Memo, TextColumnLimit(Dict.TableName, QString::fromUtf8(Column)));
}


// The title and template cells of the investment grid are edited in a line
// edit ("TCInvestProgramTextEdit") that offers the variable menu, as the
// printing template does.
class TInvestTextDelegate : public QStyledItemDelegate {
 public:
  // AttachMenu is handed in by the page, so the delegate needs to know nothing about the menu or
  // the list of variables behind it.
  TInvestTextDelegate(QObject* Parent, std::function<void(QWidget*)> AttachMenu)
      : QStyledItemDelegate(Parent), FAttachMenu(std::move(AttachMenu)) {}
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
    // Columns 0 and 1 hold the title and the template. Column 2 is a check box, and an editor that
    // is not a line edit is passed through unchanged.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && Index.column() < 2) {
      line->setObjectName(QStringLiteral("TCInvestProgramTextEdit"));
      FAttachMenu(line);
    }
    return editor;
  }

 private:
  std::function<void(QWidget*)> FAttachMenu;
};

// Called from Fill and not from the constructors, so object types added in the meantime appear
// when the next record is shown.
void FillObjectTypes(QComboBox* Combo) {
  FillCombo(Combo, QStringLiteral("Справочник_типов_объектов"), QStringLiteral("Код_типа_объекта"),
            QStringLiteral("Описание"));
}

// "MeasuringTypePage": the object type and the measured values.
class TMeasuringTypePage : public TDictSpecialPage {
 public:
  // The widgets belong to Qt's parent chain through FPage; the page object keeps plain pointers
  // and deletes nothing. The page itself is not a QObject, so the connections use FPage as their
  // context while the lambdas capture this. The page object therefore has to stay alive as long as
  // its widgets can send signals.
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
    // New rows go to the end with two empty items. They carry no UserRole data, so Post reads
    // their key as 0, unlike rows loaded from the database.
    QObject::connect(add, &QPushButton::clicked, FPage, [this] {
      const int row = Grid->rowCount();
      Grid->insertRow(row);
      Grid->setItem(row, 0, new QTableWidgetItem);
      Grid->setItem(row, 1, new QTableWidgetItem);
      Delete->setEnabled(true);
      Grid->setCurrentCell(row, 0);
      Modified();
    });
    // Takes away the last row, whichever cell is current, and switches itself off when the grid
    // becomes empty.
    QObject::connect(Delete, &QPushButton::clicked, FPage, [this] {
      if (Grid->rowCount() > 0) Grid->removeRow(Grid->rowCount() - 1);
      Delete->setEnabled(Grid->rowCount() > 0);
      Modified();
    });
    // itemChanged is also sent when code sets an item, so loading a record would look like an edit
    // without the FFilling test.
    QObject::connect(Grid, &QTableWidget::itemChanged, FPage, [this] {
      if (!FFilling) Modified();
    });
    // activated is sent for a choice made by the user and not for one made by code, so no FFilling
    // test is needed here.
    QObject::connect(ObjectType, &QComboBox::activated, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    // Set before the first control is touched and cleared as the last step, so that nothing done
    // in between reports a modification.
    FFilling = true;
    FillObjectTypes(ObjectType);
    Grid->setRowCount(0);
    // For a new record the type list is filled but no stored type is selected, and the grid stays
    // empty.
    if (!Adding && Dict.KeyFieldValue > 0) {
      SelectComboValue(ObjectType, Dict.GetDictItemValue(QStringLiteral("Код_типа_объекта")).toInt());
      for (const TMeasureValueRow& v : ReadMeasureValues(Dict.KeyFieldValue)) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        auto* name = new QTableWidgetItem(v.Name);
        // The row's key rides on the name cell and comes back in Post. Replacing this item without
        // copying the data would make a stored value look new.
        name->setData(Qt::UserRole, v.Key);
        Grid->setItem(row, 0, name);
        Grid->setItem(row, 1, new QTableWidgetItem(v.Unit));
      }
    }
    // The page is greyed out when there is neither a record being added nor a stored one selected.
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    Delete->setEnabled(Grid->rowCount() > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    QList<TMeasureValueRow> rows;
    for (int r = 0; r < Grid->rowCount(); ++r) {
      // A cell may have no item at all, so both pointers are tested; a missing name gives key 0
      // and an empty text.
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
    // OnModified may be unset, for instance while nobody listens to the page yet.
    if (OnModified) OnModified();
  }
  QWidget* FPage;
  // True while Fill runs. The handlers of signals that code can also trigger look at it before
  // calling Modified.
  bool FFilling = false;
};

// "DefectTypePage": object type and unit, causes and effects.
class TDefectTypePage : public TDictSpecialPage {
 public:
  // The page widget is itself a tab widget: the general tab is built here, and the two list tabs
  // come from MakeList, which differ in texts and object names alone.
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
    // MakeList also adds the tab, so the order of these two calls is the order in which causes and
    // effects appear.
    Causes = MakeList("CausesList", QStringLiteral("Возможные причины данной неисправности:"), QStringLiteral("Новая причина"),
                      QStringLiteral("Возможные причины"));
    Effects = MakeList("EffectList", QStringLiteral("Возможные следствия данной неисправности:"),
                       QStringLiteral("Новое следствие"), QStringLiteral("Возможные следствия"));
    QObject::connect(ObjectType, &QComboBox::activated, FPage, [this] { Modified(); });
    QObject::connect(Unit, &QLineEdit::textEdited, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    // The limit depends on the dictionary's table, which is known from Dict and not yet in the
    // constructor.
    LimitToColumn(Unit, Dict, "Единица_измерения");
    FFilling = true;
    FillObjectTypes(ObjectType);
    Causes->clear();
    Effects->clear();
    Unit->clear();
    if (!Adding && Dict.KeyFieldValue > 0) {
      SelectComboValue(ObjectType, Dict.GetDictItemValue(QStringLiteral("Код_типа_объекта")).toInt());
      // Each cause keeps its stored code in its item; PostDefectType needs it to update the row in
      // place instead of inserting a new one.
      for (const TDefectCauseRow& c : ReadDefectCauses(Dict.KeyFieldValue)) AddItem(Causes, c.Description, c.Code);
      // Effects are plain pieces of one text column, so they have no code and get -1 as filler.
      for (const QString& e : SplitEffects(Dict.GetDictItemValue(QStringLiteral("Следствия")).toString()))
        AddItem(Effects, e, -1);
      Unit->setText(Dict.GetDictItemValue(QStringLiteral("Единица_измерения")).toString());
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    // A code of -1 marks a cause added on the page. A cause missing from this list is treated by
    // PostDefectType as removed, so the list has to be handed over complete.
    QList<TDefectCauseRow> causes;
    for (int i = 0; i < Causes->count(); ++i)
      causes.append({Causes->item(i)->data(Qt::UserRole).toInt(), Causes->item(i)->text()});
    QStringList effects;
    // Effects go over in list order, which becomes their order in the stored text.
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
  // The item joins the list as it is constructed, so the later setData and setFlags calls already
  // send itemChanged; during Fill the handler in MakeList ignores it. The editable flag is needed
  // because list items are read-only by default.
  static void AddItem(QListWidget* List, const QString& Text, int32_t Code) {
    auto* item = new QListWidgetItem(Text, List);
    item->setData(Qt::UserRole, Code);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  // Builds one tab with a label, a list and its two buttons, and returns the list for Fill and
  // Post to use. The lambdas take the list and the text by value, since the locals are gone when a
  // button is pressed.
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
      // The item starts with a sample text to be overwritten, and is made current so that the
      // delete button would act on it.
      AddItem(list, NewText, -1);
      list->setCurrentRow(list->count() - 1);
      Modified();
    });
    QObject::connect(del, &QPushButton::clicked, page, [this, list] {
      // Deleting an item takes it out of its list. With nothing selected the pointer is null, and
      // deleting null does nothing.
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

// "PersonnelPage": the employee's data, organisation, department, logins.
class TPersonnelPage : public TDictSpecialPage {
 public:
  explicit TPersonnelPage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("PersonnelPage"));
    auto* layout = new QGridLayout(FPage);
    // The position of a caption is its link to the data: row i shows and saves
    // kPersonnelColumns[i], and row 8 is the yes/no row. Reordering means changing the columns and
    // the tests for 8 as well.
    static const char* const captions[10] = {"Имя", "Отчество", "Инициалы", "Должность", "Рабочий телефон", "Факс",
                                             "Мобильный телефон", "Домашний телефон", "Является руководителем",
                                             "Действует на основании"};
    Props = new QTableWidget(10, 2, FPage);
    Props->setObjectName(QStringLiteral("PersonnelPropList"));
    Props->horizontalHeader()->hide();
    Props->verticalHeader()->hide();
    Props->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < 10; ++i) {
      auto* caption = new QTableWidgetItem(QString::fromUtf8(captions[i]));
      // Without the editable flag the caption column cannot be typed over, while the value beside
      // it can.
      caption->setFlags(Qt::ItemIsEnabled);
      Props->setItem(i, 0, caption);
      auto* value = new QTableWidgetItem;
      // Row 8 holds a check box instead of text. Leaving out the editable flag keeps a text editor
      // from opening in it.
      if (i == 8) value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      Props->setItem(i, 1, value);
    }
    layout->addWidget(Props, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Организация:"), FPage), 1, 0);
    Organization = new QComboBox(FPage);
    Organization->setObjectName(QStringLiteral("PersonnelOrganizationEdit"));
    layout->addWidget(Organization, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Подразделение:"), FPage), 2, 0);
    OrgUnit = new QComboBox(FPage);
    OrgUnit->setObjectName(QStringLiteral("OrgUnitEdit"));
    layout->addWidget(OrgUnit, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Логины пользователя для подключения к системе:"), FPage), 3, 0, 1, 2);
    Users = new QTableWidget(0, 2, FPage);
    Users->setObjectName(QStringLiteral("UsersGrid"));
    Users->setHorizontalHeaderLabels({QStringLiteral("Логин"), QStringLiteral("Группа")});
    Users->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Users, 4, 0, 1, 2);
    auto* add = new QPushButton(QStringLiteral("Добавить"), FPage);
    add->setObjectName(QStringLiteral("AddUser"));
    auto* del = new QPushButton(QStringLiteral("Удалить"), FPage);
    del->setObjectName(QStringLiteral("DeleteUser"));
    layout->addWidget(add, 5, 0);
    layout->addWidget(del, 5, 1);
    QObject::connect(add, &QPushButton::clicked, FPage, [this] {
      // An empty login gives a blank row; PostPersonnel later receives it together with the loaded
      // ones.
      AddLoginRow({});
      Modified();
    });
    QObject::connect(del, &QPushButton::clicked, FPage, [this] {
      // The last row goes, not the current one.
      if (Users->rowCount() > 0) Users->removeRow(Users->rowCount() - 1);
      Modified();
    });
    // Connected after the ten rows were created, so building them reports nothing; later loading
    // is covered by FFilling.
    for (QTableWidget* t : {Props, Users})
      QObject::connect(t, &QTableWidget::itemChanged, FPage, [this] {
        if (!FFilling) Modified();
      });
    for (QComboBox* c : {Organization, OrgUnit})
      QObject::connect(c, &QComboBox::activated, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    FFilling = true;
    FillComboByDict(Organization, pdOrganization);
    FillComboByDict(OrgUnit, pdOrgUnit);
    // Removing the rows also removes the group boxes placed in them, and AddLoginRow creates new
    // ones for the next record.
    Users->setRowCount(0);
    const bool existing = !Adding && Dict.KeyFieldValue > 0;
    for (int i = 0; i < 10; ++i) {
      // For a new record the invalid QVariant reads as an empty text and as false, so one loop
      // both loads and blanks the rows.
      const QVariant value = existing ? Dict.GetDictItemValue(QString::fromUtf8(kPersonnelColumns[size_t(i)])) : QVariant();
      if (i == 8) Props->item(i, 1)->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
      else Props->item(i, 1)->setText(value.toString());
    }
    if (existing) {
      SelectComboValue(Organization, Dict.GetDictItemValue(QStringLiteral("Код_организации")).toInt());
      SelectComboValue(OrgUnit, Dict.GetDictItemValue(QStringLiteral("Код_подразделения")).toInt());
      for (const TPersonnelLogin& l : ReadPersonnelLogins(Dict.KeyFieldValue)) AddLoginRow(l);
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    TPersonnelEdit edit;
    // The same index rule as in Fill: row 8 is passed as a boolean taken from its check state, the
    // other rows as text.
    for (int i = 0; i < 10; ++i)
      edit.Properties[size_t(i)] = i == 8 ? QVariant(Props->item(i, 1)->checkState() == Qt::Checked)
                                          : QVariant(Props->item(i, 1)->text());
    edit.OrganizationID = GetComboValueID(Organization);
    edit.OrgUnitID = GetComboValueID(OrgUnit);
    for (int r = 0; r < Users->rowCount(); ++r) {
      // The group sits in a cell widget, not in an item, so it has to be fetched by cellWidget and
      // cast back. A row without a combo box would give group 0.
      auto* group = qobject_cast<QComboBox*>(Users->cellWidget(r, 1));
      edit.Logins.append({Users->item(r, 0) ? Users->item(r, 0)->text() : QString(), group ? GetComboValueID(group) : 0});
    }
    return PostPersonnel(Dict, Caption, Visible, Adding, edit);
  }
  QTableWidget* Props;
  QComboBox* Organization;
  QComboBox* OrgUnit;
  QTableWidget* Users;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  // Adds one login at the end for both Fill and the add button. The group is chosen in a combo box
  // set into the cell, so it is filled from the dictionary for each row and then set to the
  // login's group.
  void AddLoginRow(const TPersonnelLogin& Login) {
    const int row = Users->rowCount();
    Users->insertRow(row);
    Users->setItem(row, 0, new QTableWidgetItem(Login.Login));
    auto* group = new QComboBox(Users);
    FillComboByDict(group, pdUserGroups);
    SelectComboValue(group, Login.GroupID);
    // A combo box in a cell does not send the table's itemChanged, so its changes are reported
    // separately.
    QObject::connect(group, &QComboBox::activated, FPage, [this] { Modified(); });
    Users->setCellWidget(row, 1, group);
  }
  QWidget* FPage;
  bool FFilling = false;
};

// "TCWorkTypesPage": general data with the parameters, and the templates.
class TTCWorkTypesPage : public TDictSpecialPage {
 public:
  // Builds two tabs: the general data with the parameter grid, and the templates with the
  // investment grid. The variable menus are created here but stay empty until Fill has a stored
  // work type to describe. The handlers that change rows are small lambdas that pass the work on
  // to the private methods below.
  explicit TTCWorkTypesPage(QWidget* Parent) : FPage(new QTabWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("TCWorkTypesPage"));
    auto* general = new QWidget(FPage);
    auto* g = new QGridLayout(general);
    g->addWidget(new QLabel(QStringLiteral("Детальное описание:"), general), 0, 0);
    Details = new QPlainTextEdit(general);
    Details->setObjectName(QStringLiteral("DescriptionMemo"));
    g->addWidget(Details, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Класс работы:"), general), 1, 0);
    WorkClass = new QLineEdit(general);
    WorkClass->setObjectName(QStringLiteral("WorkTypeClassEdit"));
    g->addWidget(WorkClass, 1, 1, 1, 2);
    Mandatory = new QCheckBox(QStringLiteral("Является обязательной"), general);
    Mandatory->setObjectName(QStringLiteral("MandatoryCheckBox"));
    g->addWidget(Mandatory, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Категория стоимости по-умолчанию:"), general), 3, 0);
    DefaultCost = new QComboBox(general);
    DefaultCost->setObjectName(QStringLiteral("DefaultCostCategorySelector"));
    g->addWidget(DefaultCost, 3, 1, 1, 2);
    Params = new QTableWidget(0, 4, general);
    Params->setObjectName(QStringLiteral("TCWorkTypeParamsGrid"));
    Params->setHorizontalHeaderLabels(
        {QStringLiteral("Наименование"), QStringLiteral("Описание"), QStringLiteral("Тип"), QStringLiteral("Ссылка")});
    Params->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(Params, 4, 0, 1, 3);
    auto* add = new QPushButton(QStringLiteral("Добавить"), general);
    add->setObjectName(QStringLiteral("AddTCWorkTypeParam"));
    auto* del = new QPushButton(QStringLiteral("Удалить последний в списке параметр"), general);
    del->setObjectName(QStringLiteral("DeleteTCWorkTypeParam"));
    auto* ref = new QPushButton(QStringLiteral("Ссылка..."), general);
    ref->setObjectName(QStringLiteral("RefsEdit"));
    g->addWidget(add, 5, 0);
    g->addWidget(del, 5, 1);
    g->addWidget(ref, 5, 2);
    FPage->addTab(general, QStringLiteral("Общие данные"));
    auto* templates = new QWidget(FPage);
    auto* t = new QVBoxLayout(templates);
    t->addWidget(new QLabel(QStringLiteral("Шаблон для печатной формы ТУ:"), templates));
    Printing = new QPlainTextEdit(templates);
    Printing->setObjectName(QStringLiteral("PrintingTemplateMemo"));
    t->addWidget(Printing);
    t->addWidget(new QLabel(QStringLiteral("Формула расчета стоимости:"), templates));
    CostExpr = new QLineEdit(templates);
    CostExpr->setObjectName(QStringLiteral("TCCostExprEdit"));
    t->addWidget(CostExpr);
    t->addWidget(new QLabel(QStringLiteral("Шаблон для Инвестиционной программы:"), templates));
    Invest = new QTableWidget(0, 3, templates);
    Invest->setObjectName(QStringLiteral("TCInvestTemplateGrid"));
    Invest->setHorizontalHeaderLabels({QStringLiteral("Заголовок"), QStringLiteral("Шаблон"), QStringLiteral("Формула")});
    t->addWidget(Invest);
    auto* investButtons = new QHBoxLayout;
    auto* addInvest = new QPushButton(QStringLiteral("Добавить"), templates);
    addInvest->setObjectName(QStringLiteral("TCInvestTemplateAdd"));
    InvestDelete = new QPushButton(QStringLiteral("Удалить"), templates);
    InvestDelete->setObjectName(QStringLiteral("TCInvestTemplateDelete"));
    InvestUp = new QPushButton(QStringLiteral("Вверх"), templates);
    InvestUp->setObjectName(QStringLiteral("TCInvestTemplateUp"));
    InvestDown = new QPushButton(QStringLiteral("Вниз"), templates);
    InvestDown->setObjectName(QStringLiteral("TCInvestTemplateDown"));
    for (QPushButton* b : {addInvest, InvestDelete, InvestUp, InvestDown}) investButtons->addWidget(b);
    t->addLayout(investButtons);
    // The signal passes the new row first, and a lambda with one argument simply ignores the rest.
    QObject::connect(Invest, &QTableWidget::currentCellChanged, FPage, [this](int Row) { InvestRowChosen(Row); });
    QObject::connect(InvestDelete, &QPushButton::clicked, FPage, [this] {
      const int r = Invest->currentRow();
      if (r < 0) return;
      Invest->removeRow(r);
      // Worked out once more after the removal, so that the buttons go by the new number of rows.
      InvestRowChosen(Invest->currentRow());
      Modified();
    });
    // With the first row current the target is -1, and with no row current both numbers are
    // negative; SwapInvestRows ignores either case.
    QObject::connect(InvestUp, &QPushButton::clicked, FPage, [this] { SwapInvestRows(Invest->currentRow(), Invest->currentRow() - 1); });
    QObject::connect(InvestDown, &QPushButton::clicked, FPage, [this] { SwapInvestRows(Invest->currentRow(), Invest->currentRow() + 1); });
    FPage->addTab(templates, QStringLiteral("Шаблоны"));
    // The variable menus insert at the caret of the edit they open on.
    TCWorkTypeMenu = new QMenu(FPage);
    TCWorkTypeMenu->setObjectName(QStringLiteral("TCWorkTypeMenu"));
    TCCostExprMenu = new QMenu(FPage);
    TCCostExprMenu->setObjectName(QStringLiteral("TCCostExprMenu"));
    // Ties a menu to an edit control. Items points to the page's member list and is not a copy, so
    // when Fill rebuilds the menu and its list, controls already attached use the new texts. An
    // action's data is its index in that list. Closing the menu without a choice gives null, and
    // an action without data inserts nothing.
    auto popup = [this](QWidget* Edit, QMenu* Menu, QStringList* Items) {
      Edit->setContextMenuPolicy(Qt::CustomContextMenu);
      QObject::connect(Edit, &QWidget::customContextMenuRequested, FPage, [Edit, Menu, Items](const QPoint& At) {
        if (QAction* a = Menu->exec(Edit->mapToGlobal(At)); a && a->data().isValid())
          InsertTemplateVariable(Edit, Items->value(a->data().toInt()));
      });
    };
    popup(Printing, TCWorkTypeMenu, &TCWorkTypeMenuItems);
    popup(CostExpr, TCCostExprMenu, &TCCostExprMenuItems);
    // Cell editors are created afresh for each edit, so the menu is attached by the delegate and
    // not here. popup is captured by value because it is a local of the constructor.
    // setItemDelegate does not take ownership; the delegate is freed through its parent, Invest.
    Invest->setItemDelegate(
        new TInvestTextDelegate(Invest, [this, popup](QWidget* Edit) { popup(Edit, TCWorkTypeMenu, &TCWorkTypeMenuItems); }));

    QObject::connect(add, &QPushButton::clicked, FPage, [this] {
      AddParamRow({});
      Modified();
    });
    QObject::connect(del, &QPushButton::clicked, FPage, [this] { DeleteLastParam(); });
    QObject::connect(ref, &QPushButton::clicked, FPage, [this] { ChooseReference(); });
    QObject::connect(addInvest, &QPushButton::clicked, FPage, [this] {
      AddInvestRow({});
      // The new row is made current, which lets currentCellChanged update the up and down buttons
      // as well.
      Invest->setCurrentCell(Invest->rowCount() - 1, 0);
      InvestDelete->setEnabled(true);
      Modified();
    });
    for (QTableWidget* w : {Params, Invest})
      QObject::connect(w, &QTableWidget::itemChanged, FPage, [this] {
        if (!FFilling) Modified();
      });
    // textChanged is also sent by setPlainText, unlike textEdited on the line edits below, so it
    // needs the FFilling test.
    QObject::connect(Details, &QPlainTextEdit::textChanged, FPage, [this] {
      if (!FFilling) Modified();
    });
    QObject::connect(Printing, &QPlainTextEdit::textChanged, FPage, [this] {
      if (!FFilling) Modified();
    });
    QObject::connect(WorkClass, &QLineEdit::textEdited, FPage, [this] { Modified(); });
    QObject::connect(CostExpr, &QLineEdit::textEdited, FPage, [this] { Modified(); });
    QObject::connect(Mandatory, &QCheckBox::clicked, FPage, [this] { Modified(); });
    QObject::connect(DefaultCost, &QComboBox::activated, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    LimitToColumn(Details, Dict, "Details");
    LimitToColumn(WorkClass, Dict, "WorkTypeClass");
    LimitToColumn(Printing, Dict, "PrintingTemplate");
    LimitToColumn(CostExpr, Dict, "CostExpr");
    FFilling = true;
    // 0 stands for a record not yet stored. DeleteLastParam uses this to decide whether a row may
    // exist in the database.
    FKey = Adding ? 0 : Dict.KeyFieldValue;
    // Kept because the delete button works on the stored record outside Fill and Post, where no
    // Dict is passed in.
    FDict = &Dict;
    Params->setRowCount(0);
    Invest->setRowCount(0);
    // The cost categories are loaded before SelectComboValue looks for the stored one; the other
    // way round there would be nothing to select.
    FillCombo(DefaultCost, QStringLiteral("TCWorkTypeCosts"), QStringLiteral("ID"), QStringLiteral("Description"));
    const bool existing = FKey > 0;
    // The controls are set for a new record too, with empty values, so nothing from the record
    // shown before remains.
    Details->setPlainText(existing ? Dict.GetDictItemValue(QStringLiteral("Details")).toString() : QString());
    WorkClass->setText(existing ? Dict.GetDictItemValue(QStringLiteral("WorkTypeClass")).toString() : QString());
    Mandatory->setChecked(existing && Dict.GetDictItemValue(QStringLiteral("IsMandatory")).toBool());
    Printing->setPlainText(existing ? Dict.GetDictItemValue(QStringLiteral("PrintingTemplate")).toString() : QString());
    CostExpr->setText(existing ? Dict.GetDictItemValue(QStringLiteral("CostExpr")).toString() : QString());
    if (existing) {
      SelectComboValue(DefaultCost, Dict.GetDictItemValue(QStringLiteral("DefaultCostID")).toInt());
      // Params and Invest were emptied above, so the rows appended here are exactly the stored
      // ones, in the order the readers return them.
      for (const TTCParamRow& p : ReadTCWorkTypeParams(FKey)) AddParamRow(p);
      for (const TInvestTemplateRow& r :
           ParseInvestProgramTemplate(Dict.GetDictItemValue(QStringLiteral("InvestProgramTemplate")).toString()))
        AddInvestRow(r);
      // The menus describe the stored work type; a new one keeps the last.
      IPowerInfoSystem* info = PowerInfoSystemInstance();
      BuildTemplateMenu(TCWorkTypeMenu, TCWorkTypeMenuItems, false, FKey, info);
      BuildTemplateMenu(TCCostExprMenu, TCCostExprMenuItems, true, FKey, info);
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    // No row counts as chosen after loading, so up and down are off until the user picks one.
    // Delete is then switched on again for a grid that has rows; its handler returns when no row
    // is current.
    InvestRowChosen(-1);
    InvestDelete->setEnabled(Invest->rowCount() > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    TTCWorkTypeEdit edit;
    edit.Details = Details->toPlainText();
    edit.WorkTypeClass = WorkClass->text();
    edit.Mandatory = Mandatory->isChecked();
    edit.PrintingTemplate = Printing->toPlainText();
    edit.CostExpr = CostExpr->text();
    edit.DefaultCostID = GetComboValueID(DefaultCost);
    // The rows are sent in their present order, so moving a row up or down changes what is stored
    // even if no text was edited.
    for (int r = 0; r < Invest->rowCount(); ++r)
      edit.InvestTemplate.append({Text(Invest, r, 0), Text(Invest, r, 1), Invest->item(r, 2) &&
                                                                              Invest->item(r, 2)->checkState() == Qt::Checked});
    for (int r = 0; r < Params->rowCount(); ++r) {
      // The items of columns 0 and 3 are used without a null test because AddParamRow creates them
      // for each row. The number and the reference come from UserRole; the text shown in the
      // reference column is for reading only.
      auto* cls = qobject_cast<QComboBox*>(Params->cellWidget(r, 2));
      edit.Params.append({Params->item(r, 0)->data(Qt::UserRole).toInt(), Text(Params, r, 0), Text(Params, r, 1),
                          cls ? cls->currentText() : QString(), Params->item(r, 3)->data(Qt::UserRole).toInt()});
    }
    // On failure the page is left exactly as the user had it, so the entries can be corrected and
    // saved again.
    if (!PostTCWorkType(Dict, Caption, Visible, Adding, edit)) return false;
    // The parameters now carry their numbers: the page shows the stored record.
    const int32_t key = Dict.KeyFieldValue;
    // The key was copied first, so the second call returns to the same record whatever the first
    // one does to KeyFieldValue.
    Dict.SetCurRecord(-1);
    Dict.SetCurRecord(key);
    // Passes false because the record is stored by now, even if this call began as an addition.
    // The refill also brings FKey up to date and builds the menus for a work type that was just
    // added.
    Fill(Dict, false);
    return true;
  }

 private:
  // Reads a cell that may have no item and gives an empty text for it.
  static QString Text(const QTableWidget* Grid, int Row, int Column) {
    const QTableWidgetItem* item = Grid->item(Row, Column);
    return item ? item->text() : QString();
  }
  void Modified() {
    if (OnModified) OnModified();
  }
  // Adds one parameter at the end of the grid. Its number goes into the name item, its class into
  // a combo box set in the cell, and its reference into the last item, where UserRole holds the
  // key and the text is just what the user sees.
  void AddParamRow(const TTCParamRow& P) {
    const int row = Params->rowCount();
    Params->insertRow(row);
    auto* name = new QTableWidgetItem(P.Name);
    name->setData(Qt::UserRole, P.Num);
    Params->setItem(row, 0, name);
    Params->setItem(row, 1, new QTableWidgetItem(P.Description));
    auto* cls = new QComboBox(Params);
    for (const char* c : kTCParamClassNames) cls->addItem(QString::fromUtf8(c));
    // A parameter without a class starts with the first one in kTCParamClassNames.
    cls->setCurrentText(P.ClassName.isEmpty() ? QString::fromUtf8(kTCParamClassNames[0]) : P.ClassName);
    // The captured row number stays right because rows are appended at the end and removed from
    // the end alone. Deleting or moving a row in the middle would make this handler clear the
    // reference of another parameter.
    QObject::connect(cls, &QComboBox::activated, FPage, [this, row] {
      // A class chosen again drops the reference.
      Params->item(row, 3)->setText(QString());
      Params->item(row, 3)->setData(Qt::UserRole, 0);
      Modified();
    });
    Params->setCellWidget(row, 2, cls);
    // A loaded reference is shown as its number, and 0 as blank.
    auto* ref = new QTableWidgetItem(P.Ref != 0 ? QString::number(P.Ref) : QString());
    ref->setData(Qt::UserRole, P.Ref);
    // The reference is changed through ChooseReference, not by typing, since typed text would
    // leave the key in UserRole unchanged.
    ref->setFlags(ref->flags() & ~Qt::ItemIsEditable);
    Params->setItem(row, 3, ref);
  }
  // Up is enabled above the first row, down below the last, delete on any.
  void InvestRowChosen(int Row) {
    // With three rows: row 0 allows down and delete, row 1 all three, row 2 up and delete. Row -1
    // switches all three off.
    const int rows = Invest->rowCount();
    InvestUp->setEnabled(Row > 0 && Row < rows);
    InvestDown->setEnabled(Row >= 0 && Row < rows - 1);
    InvestDelete->setEnabled(Row >= 0 && Row < rows);
  }
  void SwapInvestRows(int From, int To) {
    // The buttons pass the current row and its neighbour unchecked, so a row that does not exist
    // is filtered out here.
    if (From < 0 || To < 0 || From >= Invest->rowCount() || To >= Invest->rowCount()) return;
    {
      // Putting the items back would send itemChanged for the cells of both rows. They are muted,
      // and the move is reported once at the end.
      const QSignalBlocker block(Invest);
      for (int c = 0; c < Invest->columnCount(); ++c) {
        // Both items are taken out before either is put back: a table refuses an item it already
        // owns, and setItem deletes the item it replaces. Swapping whole items also carries the
        // check state of the formula column along.
        QTableWidgetItem* a = Invest->takeItem(From, c);
        QTableWidgetItem* b = Invest->takeItem(To, c);
        Invest->setItem(From, c, b);
        Invest->setItem(To, c, a);
      }
    }
    // Done after the blocker is gone, so currentCellChanged reaches InvestRowChosen. Moving row 1
    // to 0 makes 0 current and switches up off; pressing a button again moves the same row
    // further.
    Invest->setCurrentCell(To, Invest->currentColumn() < 0 ? 0 : Invest->currentColumn());
    Modified();
  }
  void AddInvestRow(const TInvestTemplateRow& R) {
    const int row = Invest->rowCount();
    Invest->insertRow(row);
    Invest->setItem(row, 0, new QTableWidgetItem(R.Title));
    Invest->setItem(row, 1, new QTableWidgetItem(R.Template));
    auto* formula = new QTableWidgetItem;
    // Checkable but not editable: the third column says whether the template is a formula, and it
    // takes no text.
    formula->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    formula->setCheckState(R.Formula ? Qt::Checked : Qt::Unchecked);
    Invest->setItem(row, 2, formula);
  }
  // Removes the last parameter. One numbered 0 or higher on a stored work type is deleted from the
  // database first, and the row stays if that fails. A parameter added on the page exists in the
  // grid alone and simply disappears.
  void DeleteLastParam() {
    const int row = Params->rowCount() - 1;
    if (row < 0) return;
    const int32_t num = Params->item(row, 0)->data(Qt::UserRole).toInt();
    // A stored parameter goes at once, as the button says.
    if (num >= 0 && FKey > 0 && FDict && !DeleteTCWorkTypeParam(*FDict, num)) return;
    Params->removeRow(row);
    Modified();
  }
  // Chooses what the current parameter refers to. The class in the row's combo box decides which
  // dictionary is offered, and classes other than the two tested below take no reference, so the
  // button does nothing for them.
  void ChooseReference() {
    const int row = Params->currentRow();
    if (row < 0) return;
    auto* cls = qobject_cast<QComboBox*>(Params->cellWidget(row, 2));
    const QString name = cls ? cls->currentText() : QString();
    int32_t dict = 0;
    QString caption;
    // The classes are recognised by their position in kTCParamClassNames, 6 and 5, so inserting a
    // name before them would shift the meaning.
    if (name == QString::fromUtf8(kTCParamClassNames[6])) {
      dict = pdObjectType;
      caption = QStringLiteral("Выбор типа объекта");
    } else if (name == QString::fromUtf8(kTCParamClassNames[5])) {
      dict = pdDicts;
      caption = QStringLiteral("Выбор типа справочника");
    } else {
      return;
    }
    const int32_t key = SelectDictValue(dict, caption);
    // A cancelled choice keeps the reference the row had.
    if (key < 0) return;
    QString text;
    // The text is looked up for display; what Post saves is the key stored two lines below. The
    // handler on the class box resets both when a class is chosen again.
    LookupDictRow(dict, key, text);
    Params->item(row, 3)->setText(text);
    Params->item(row, 3)->setData(Qt::UserRole, key);
    Modified();
  }
  QTabWidget* FPage;
  QPlainTextEdit* Details;
  QLineEdit* WorkClass;
  QCheckBox* Mandatory;
  QComboBox* DefaultCost;
  QTableWidget* Params;
  QPlainTextEdit* Printing;
  QLineEdit* CostExpr;
  QTableWidget* Invest;
  QPushButton* InvestDelete;
  QPushButton* InvestUp;
  QPushButton* InvestDown;
  QMenu* TCWorkTypeMenu;
  QMenu* TCCostExprMenu;
  QStringList TCWorkTypeMenuItems, TCCostExprMenuItems;
  int32_t FKey = 0;
  // The editor's dictionary the page was filled from (it outlives the page).
  TActiveDict* FDict = nullptr;
  bool FFilling = false;
};

// "DefenceServicePage": the cycle length, the group's members and the grid
// of years.
class TDefenceServicePage : public TDictSpecialPage {
 public:
  // The grid starts with three columns, which fits the shortest cycle: 2 * 1 + 1 cells. Show sets
  // the real number of columns each time the record or the length changes.
  explicit TDefenceServicePage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("DefenceServicePage"));
    auto* layout = new QGridLayout(FPage);
    layout->addWidget(new QLabel(QStringLiteral("Цикл технического обслуживания, лет:"), FPage), 0, 0);
    Duration = new QSpinBox(FPage);
    Duration->setObjectName(QStringLiteral("CycleDurationEdit"));
    // A minimum of 1 keeps the row at three cells or more, which the placing of the fixed marks
    // relies on.
    Duration->setRange(1, 30);
    layout->addWidget(Duration, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Описание состава группы:"), FPage), 1, 0, 1, 2);
    Description = new QPlainTextEdit(FPage);
    Description->setObjectName(QStringLiteral("DescriptionEdit"));
    layout->addWidget(Description, 2, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Виды и периодичность технического обслуживания:"), FPage), 3, 0, 1, 2);
    Grid = new QTableWidget(1, 3, FPage);
    Grid->setObjectName(QStringLiteral("CycleGrid"));
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid, 4, 0, 1, 2);
    QObject::connect(Duration, &QSpinBox::valueChanged, FPage, [this](int N) {
      // Fill also sets the length, and that sends valueChanged. Without this test the handler
      // would draw a blank row and report a change the user did not make; Fill draws the row
      // itself from the stored cycles.
      if (FFilling) return;
      // Entered years are lost when the length changes.
      Show(CycleGridCells(N, QString(), QString()));
      Modified();
    });
    QObject::connect(Description, &QPlainTextEdit::textChanged, FPage, [this] {
      if (!FFilling) Modified();
    });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    LimitToColumn(Description, Dict, "Описание");
    FFilling = true;
    const bool existing = !Adding && Dict.KeyFieldValue > 0;
    // A missing length reads as 0 and is raised to 1, the same lower bound CycleGridCells applies.
    const int n = existing ? std::max(1, Dict.GetDictItemValue(QStringLiteral("Длина_цикла")).toInt()) : 1;
    Duration->setValue(n);
    Description->setPlainText(existing ? Dict.GetDictItemValue(QStringLiteral("Описание")).toString() : QString());
    // For a new group both texts are empty, so the row shows the fixed marks and blank years.
    Show(CycleGridCells(n, existing ? Dict.GetDictItemValue(QStringLiteral("Первый_цикл")).toString() : QString(),
                        existing ? Dict.GetDictItemValue(QStringLiteral("Обычный_цикл")).toString() : QString()));
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    return PostDefenceServiceGroup(Dict, Caption, Visible, Adding, Duration->value(), Description->toPlainText(), Cells());
  }
  // Reads the row back in the form CycleGridCells produced. Years to be chosen are combo boxes in
  // the cells and the fixed marks are plain items, so the combo box is looked for first and the
  // item used otherwise.
  QStringList Cells() const {
    QStringList cells;
    for (int c = 0; c < Grid->columnCount(); ++c) {
      auto* combo = qobject_cast<QComboBox*>(Grid->cellWidget(0, c));
      cells << (combo ? combo->currentText() : (Grid->item(0, c) ? Grid->item(0, c)->text() : QString()));
    }
    return cells;
  }

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  void Show(const QStringList& Cells) {
    // Finds N from the number of cells: 7 cells give n = 3, so columns 0, 3 and 6 are fixed, 1 and
    // 2 belong to the first cycle, and 4 and 5 to the ordinary one.
    const int n = (int(Cells.size()) - 1) / 2;
    Grid->clear();
    Grid->setColumnCount(int(Cells.size()));
    QStringList captions;
    // Column captions are the year numbers counted from 0, running on through both cycles.
    for (int c = 0; c < Cells.size(); ++c) captions << QString::number(c);
    Grid->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < Cells.size(); ++c) {
      Grid->setColumnWidth(c, 40);
      // For n = 1 the three columns are all fixed, so the row offers nothing to choose.
      if (c == 0 || c == n || c == 2 * n) {
        auto* fixed = new QTableWidgetItem(Cells[c]);
        fixed->setFlags(Qt::ItemIsEnabled);
        Grid->setItem(0, c, fixed);
        continue;
      }
      // The first cycle may hold "К1"; an ordinary one may not.
      auto* combo = new QComboBox(Grid);
      // The blank entry comes first, so it is what a new box shows; it stands for a year without
      // maintenance and is stored as "NULL".
      combo->addItem(QString());
      if (c < n) combo->addItem(QStringLiteral("К1"));
      combo->addItems({QStringLiteral("К"), QStringLiteral("Т"), QStringLiteral("О"), QStringLiteral("М")});
      // In a box that cannot be typed into, this selects the matching entry; a text that is not on
      // offer leaves the blank one selected.
      combo->setCurrentText(Cells[c]);
      QObject::connect(combo, &QComboBox::activated, FPage, [this] { Modified(); });
      Grid->setCellWidget(0, c, combo);
    }
  }
  QWidget* FPage;
  QSpinBox* Duration;
  QPlainTextEdit* Description;
  QTableWidget* Grid;
  bool FFilling = false;
};

// "WireModelPage": material, breaking force, mass and cross-section; the
// parameters of a stored model below.
class TWireModelPage : public TDictSpecialPage {
 public:
  explicit TWireModelPage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("WireModelPage"));
    auto* layout = new QGridLayout(FPage);
    Material = new QLineEdit(FPage);
    Material->setObjectName(QStringLiteral("WMMaterialEdit"));
    // Makes one number field, so that the three share their range, decimals and change handling.
    // It returns the field without placing it; the layout follows below.
    auto number = [this](const char* Name) {
      auto* e = new QDoubleSpinBox(FPage);
      e->setObjectName(QString::fromLatin1(Name));
      // The range has to be widened, since a new QDoubleSpinBox stops at 99.99. With three
      // decimals a loaded 0.1234 becomes 0.123, and that is what Post passes on.
      e->setRange(-1e9, 1e9);
      e->setDecimals(3);
      QObject::connect(e, &QDoubleSpinBox::valueChanged, FPage, [this] {
        if (!FFilling) Modified();
      });
      return e;
    };
    Force = number("WMPEdit");
    Weight = number("WMWeightEdit");
    Section = number("WMSectionEdit");
    layout->addWidget(new QLabel(QStringLiteral("Материал:"), FPage), 0, 0);
    layout->addWidget(Material, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Pразрыв, Н:"), FPage), 1, 0);
    layout->addWidget(Force, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Масса, кг:"), FPage), 2, 0);
    layout->addWidget(Weight, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Сечение, мм²:"), FPage), 3, 0);
    layout->addWidget(Section, 3, 1);
    // The grid is given its table, its key column, the column that links a row to the model, and
    // the columns to show. The second column also names a lookup table with its key and value
    // columns, since it stores a code and not the value itself.
    ParamRows = new TDirectRowGrid(QStringLiteral("Спр_парам_проводов"), QStringLiteral("Код_параметра_провода"),
                                   QStringLiteral("Код_типа_провода"),
                                   {{QStringLiteral("Количество_проводов"), QStringLiteral("Количество проводов")},
                                    {QStringLiteral("Код_Unom_исп"), QStringLiteral("Исполнение"), false,
                                     QStringLiteral("Справочник_классов_напряжения"),
                                     QStringLiteral("Код_класса_напряжения"), QStringLiteral("Значение")},
                                    {QStringLiteral("R0"), QStringLiteral("R0, Ом/км")},
                                    {QStringLiteral("X0"), QStringLiteral("X0, Ом/км")},
                                    {QStringLiteral("b0"), QStringLiteral("b0, мкСм/км")},
                                    {QStringLiteral("g0"), QStringLiteral("g0, мкСм/км")},
                                    {QStringLiteral("Imax"), QStringLiteral("Imax")}},
                                   FPage);
    // The grid and its navigator are created inside TDirectRowGrid, so their object names are set
    // from outside.
    Params = ParamRows->Grid();
    Params->setObjectName(QStringLiteral("WireParamGrid"));
    ParamRows->Navigator()->setObjectName(QStringLiteral("WireParamNavigator"));
    layout->addWidget(new QLabel(QStringLiteral("Параметры"), FPage), 4, 0, 1, 2);
    layout->addWidget(ParamRows, 5, 0, 1, 2);
    QObject::connect(Material, &QLineEdit::textEdited, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    LimitToColumn(Material, Dict, "Материал");
    FFilling = true;
    const bool existing = !Adding && Dict.KeyFieldValue > 0;
    Material->setText(existing ? Dict.GetDictItemValue(QStringLiteral("Материал")).toString() : QString());
    Section->setValue(existing ? Dict.GetDictItemValue(QStringLiteral("Сечение")).toDouble() : 0);
    Weight->setValue(existing ? Dict.GetDictItemValue(QStringLiteral("Масса")).toDouble() : 0);
    Force->setValue(existing ? Dict.GetDictItemValue(QStringLiteral("Pразрыв")).toDouble() : 0);
    // Parameters belong to a stored model only.
    ParamRows->Load(existing ? Dict.KeyFieldValue : 0);
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    // The braces fill the edit value by position: material, force, weight, section. Three of them
    // are numbers, so a swapped pair would compile and be saved in the wrong columns.
    if (!PostWireModel(Dict, Caption, Visible, Adding,
                       {Material->text(), Force->value(), Weight->value(), Section->value()}))
      return false;
    // Fill loaded key 0 for a new model. Loading again with the record's key after a successful
    // save ties the grid to the stored model.
    ParamRows->Load(Dict.KeyFieldValue);
    return true;
  }
  TDirectRowGrid* ParamRows;
  QTableWidget* Params;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  QWidget* FPage;
  QLineEdit* Material;
  QDoubleSpinBox* Force;
  QDoubleSpinBox* Weight;
  QDoubleSpinBox* Section;
  bool FFilling = false;
};

// "DefenceTypePage": subtype, note, relays, parameters and settings.
class TDefenceTypePage : public TDictSpecialPage {
 public:
  // Lays out the lists for relays, parameters and settings. Relays are ticked, settings are edited
  // in place, and parameters are edited in a dialog because they have more to them than a name.
  explicit TDefenceTypePage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("DefenceTypePage"));
    auto* layout = new QGridLayout(FPage);
    layout->addWidget(new QLabel(QStringLiteral("Подтип устройства:"), FPage), 0, 0);
    SubType = new QComboBox(FPage);
    SubType->setObjectName(QStringLiteral("SubTypeEdit"));
    // The position of an entry is the stored subtype, 0 to 2, so new entries can be added at the
    // end alone. -1 means none is chosen.
    SubType->addItems({QStringLiteral("Защита"), QStringLiteral("Автоматика"), QStringLiteral("Прочее")});
    layout->addWidget(SubType, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Примечание:"), FPage), 1, 0);
    Comment = new QLineEdit(FPage);
    Comment->setObjectName(QStringLiteral("CommentEdit"));
    layout->addWidget(Comment, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Реле для реализации:"), FPage), 2, 0);
    Relays = new QListWidget(FPage);
    Relays->setObjectName(QStringLiteral("RelayList"));
    layout->addWidget(Relays, 3, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Параметры:"), FPage), 4, 0);
    Params = new QListWidget(FPage);
    Params->setObjectName(QStringLiteral("ParamList"));
    layout->addWidget(Params, 5, 0, 1, 2);
    auto* addParam = new QPushButton(QStringLiteral("Добавить"), FPage);
    addParam->setObjectName(QStringLiteral("AddParamButton"));
    auto* editParam = new QPushButton(QStringLiteral("Изменить"), FPage);
    editParam->setObjectName(QStringLiteral("EditParamButton"));
    auto* delParam = new QPushButton(QStringLiteral("Удалить"), FPage);
    delParam->setObjectName(QStringLiteral("DeleteParamButton"));
    auto* paramButtons = new QHBoxLayout;
    paramButtons->addWidget(addParam);
    paramButtons->addWidget(editParam);
    paramButtons->addWidget(delParam);
    layout->addLayout(paramButtons, 6, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Уставки:"), FPage), 7, 0);
    Settings = new QListWidget(FPage);
    Settings->setObjectName(QStringLiteral("SettingList"));
    layout->addWidget(Settings, 8, 0, 1, 2);
    auto* addSetting = new QPushButton(QStringLiteral("Добавить"), FPage);
    addSetting->setObjectName(QStringLiteral("AddSettingButton"));
    auto* delSetting = new QPushButton(QStringLiteral("Удалить"), FPage);
    delSetting->setObjectName(QStringLiteral("DeleteSettingButton"));
    auto* settingButtons = new QHBoxLayout;
    settingButtons->addWidget(addSetting);
    settingButtons->addWidget(delSetting);
    layout->addLayout(settingButtons, 9, 0, 1, 2);
    QObject::connect(addParam, &QPushButton::clicked, FPage, [this] {
      // The key -1 marks a new parameter, which PostDefenceType inserts because the key is not
      // above 0. The type starts at 0, the first entry of the dialog's box.
      DefenceParamDescRecord record{-1, QString(), 0, 0, QString()};
      if (EditDefenceParamDesc(record) != 1) return;
      AddParam(record);
      Modified();
    });
    // Shared by the edit button and a double click; Qt lets a handler without arguments take
    // either signal. The dialog works on a copy, so cancelling leaves both FParams and the list as
    // they were.
    auto editCurrent = [this] {
      QListWidgetItem* item = Params->currentItem();
      if (!item) return;
      DefenceParamDescRecord record = FParams.value(Params->row(item));
      if (EditDefenceParamDesc(record) != 1) return;
      // The record and the shown name are changed together, because the list holds the name alone
      // and Post reads FParams.
      FParams[Params->row(item)] = record;
      item->setText(record.ParamName);
      Modified();
    };
    QObject::connect(editParam, &QPushButton::clicked, FPage, editCurrent);
    QObject::connect(Params, &QListWidget::itemDoubleClicked, FPage, editCurrent);
    QObject::connect(delParam, &QPushButton::clicked, FPage, [this] {
      const int row = Params->currentRow();
      if (row < 0) return;
      // takeItem hands the item over to the caller, which has to delete it. FParams loses the same
      // row, so that later rows still match their records.
      delete Params->takeItem(row);
      FParams.removeAt(row);
      Modified();
    });
    QObject::connect(addSetting, &QPushButton::clicked, FPage, [this] {
      // Key 0 marks a setting to be inserted, as opposed to a stored one that is updated by its
      // key.
      AddSetting({0, QStringLiteral("Новая уставка")});
      Modified();
    });
    QObject::connect(delSetting, &QPushButton::clicked, FPage, [this] {
      delete Settings->currentItem();
      Modified();
    });
    // Params is left out of this loop: its items cannot be edited in place, and the handlers that
    // change them call Modified themselves.
    for (QListWidget* l : {Relays, Settings})
      QObject::connect(l, &QListWidget::itemChanged, FPage, [this] {
        if (!FFilling) Modified();
      });
    QObject::connect(SubType, &QComboBox::activated, FPage, [this] { Modified(); });
    QObject::connect(Comment, &QLineEdit::textEdited, FPage, [this] { Modified(); });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    LimitToColumn(Comment, Dict, "Примечание");
    FFilling = true;
    // The relay list is read anew at each Fill, so ticks from the record shown before cannot
    // remain.
    Relays->clear();
    {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q, QStringLiteral("SELECT Код_типа_реле, Описание FROM Справочник_типов_реле ORDER BY Описание"));
      // Lists the whole relay dictionary unticked; the relays of this type are ticked further
      // down. The key goes into UserRole because the shown description is not what the link table
      // stores.
      for (q.First(); !q.Eof(); q.Next()) {
        auto* item = new QListWidgetItem(q.Fields(1).AsString(), Relays);
        item->setData(Qt::UserRole, q.Fields(0).AsInteger());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
    }
    Params->clear();
    // Cleared together with Params, since the two are matched by row.
    FParams.clear();
    Settings->clear();
    Comment->clear();
    SubType->setCurrentIndex(-1);
    if (!Adding && Dict.KeyFieldValue > 0) {
      const TDefenceTypeEdit edit = ReadDefenceType(Dict);
      SubType->setCurrentIndex(edit.SubType);
      Comment->setText(edit.Comment);
      // Goes through the dictionary and not through the type's relays, so the order by description
      // stays and a tick falls on an existing row.
      for (int i = 0; i < Relays->count(); ++i)
        if (edit.Relays.contains(Relays->item(i)->data(Qt::UserRole).toInt())) Relays->item(i)->setCheckState(Qt::Checked);
      for (const DefenceParamDescRecord& p : edit.Params) AddParam(p);
      for (const TDefenceSettingRow& s : edit.Settings) AddSetting(s);
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    TDefenceTypeEdit edit;
    edit.SubType = SubType->currentIndex();
    edit.Comment = Comment->text();
    for (int i = 0; i < Relays->count(); ++i)
      if (Relays->item(i)->checkState() == Qt::Checked) edit.Relays << Relays->item(i)->data(Qt::UserRole).toInt();
    // FParams already holds the complete records, so nothing has to be read from the list widget.
    edit.Params = FParams;
    for (int i = 0; i < Settings->count(); ++i)
      edit.Settings.append({Settings->item(i)->data(Qt::UserRole).toInt(), Settings->item(i)->text()});
    // The saved keys are written into this local edit, which is then dropped; the refill below
    // takes them from the database. A refused save returns before that, so the user's entries
    // remain.
    if (!PostDefenceType(Dict, Caption, Visible, Adding, edit)) return false;
    // The page shows the keys the new rows got.
    const int32_t key = Dict.KeyFieldValue;
    Dict.SetCurRecord(-1);
    Dict.SetCurRecord(key);
    // Without the refill, parameters and settings just added would still look new and be inserted
    // once more by the next save.
    Fill(Dict, false);
    return true;
  }
  QListWidget* Settings;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  // Row i of Params belongs to FParams[i], so both get the new entry at the end. The widget owns
  // the item, which is why the pointer is not kept.
  void AddParam(const DefenceParamDescRecord& P) {
    new QListWidgetItem(P.ParamName, Params);
    FParams.append(P);
  }
  // Settings need no parallel list as the parameters do: name and key both fit into the item, and
  // Post reads them from there.
  void AddSetting(const TDefenceSettingRow& S) {
    auto* item = new QListWidgetItem(S.Name, Settings);
    item->setData(Qt::UserRole, S.Key);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  QWidget* FPage;
  QComboBox* SubType;
  QLineEdit* Comment;
  QListWidget* Relays;
  QListWidget* Params;
  // The full records behind the Params list, in the same order. Whatever adds, removes or replaces
  // a row there must do the same here.
  QList<DefenceParamDescRecord> FParams;
  bool FFilling = false;
};

// "WorkTypePage": object type, class, group, interval, tolerance and the
// subworks as a tree opened level by level; only its top level is saved.
class TWorkTypePage : public TDictSpecialPage {
 public:
  explicit TWorkTypePage(QWidget* Parent) : FPage(new QWidget(Parent)) {
    FPage->setObjectName(QStringLiteral("WorkTypePage"));
    auto* layout = new QGridLayout(FPage);
    ObjectType = new QComboBox(FPage);
    ObjectType->setObjectName(QStringLiteral("WObjectTypeEdit"));
    Class = new QComboBox(FPage);
    Class->setObjectName(QStringLiteral("WClassEdit"));
    // The entry at position i stands for class i + 1 of the stored record, so the order is part of
    // the data format.
    Class->addItems({QStringLiteral("Создание"), QStringLiteral("Ввод в эксплуатацию"), QStringLiteral("Осмотр"),
                     QStringLiteral("Испытание"), QStringLiteral("Текущий ремонт"), QStringLiteral("Капитальный ремонт"),
                     QStringLiteral("Реконструкция"), QStringLiteral("Вывод в резерв"), QStringLiteral("Уничтожение")});
    Group = new QLineEdit(FPage);
    Group->setObjectName(QStringLiteral("WWorkGroupEdit"));
    Interval = new QDoubleSpinBox(FPage);
    Interval->setObjectName(QStringLiteral("WStandartIntervalEdit"));
    // The default upper bound of 99.99 would cut off longer periods; negative ones are ruled out.
    Interval->setRange(0, 1e6);
    Tolerance = new QDoubleSpinBox(FPage);
    Tolerance->setObjectName(QStringLiteral("WToleranceEdit"));
    Tolerance->setRange(0, 1e6);
    const QStringList labels{QStringLiteral("Тип объекта:"), QStringLiteral("Класс:"), QStringLiteral("Группа работы:"),
                             QStringLiteral("Норматив. периодичн., мес.:"), QStringLiteral("Допуск по срокам., мес.:")};
    const QList<QWidget*> fields{ObjectType, Class, Group, Interval, Tolerance};
    // Labels and fields are paired by position, so the two lists must stay the same length and in
    // the same order.
    for (int i = 0; i < fields.size(); ++i) {
      layout->addWidget(new QLabel(labels[i], FPage), i, 0);
      layout->addWidget(fields[i], i, 1);
    }
    layout->addWidget(new QLabel(QStringLiteral("Список подработ:"), FPage), 5, 0, 1, 2);
    Tree = new QTreeWidget(FPage);
    Tree->setObjectName(QStringLiteral("WSubworksTree"));
    Tree->setHeaderHidden(true);
    layout->addWidget(Tree, 6, 0, 1, 2);
    auto* add = new QPushButton(QStringLiteral("Добавить"), FPage);
    add->setObjectName(QStringLiteral("AddSubworkButton"));
    Delete = new QPushButton(QStringLiteral("Удалить"), FPage);
    Delete->setObjectName(QStringLiteral("DeleteSubworkButton"));
    // Nothing is current in an empty tree; the currentItemChanged handler switches the button on
    // later.
    Delete->setEnabled(false);
    layout->addWidget(add, 7, 0);
    layout->addWidget(Delete, 7, 1);
    QObject::connect(Tree, &QTreeWidget::itemExpanded, FPage, [this](QTreeWidgetItem* Node) { Expand(Node); });
    QObject::connect(Tree, &QTreeWidget::currentItemChanged, FPage, [this](QTreeWidgetItem* Node) {
      // Only the record's own subworks (the top level) can be removed.
      Delete->setEnabled(Node && !Node->parent());
    });
    QObject::connect(add, &QPushButton::clicked, FPage, [this] {
      // The key of the edited record is passed along and is 0 for a new one. A result of 0 or less
      // means that nothing was chosen.
      const int32_t chosen = SelectSubworkType(FKey);
      if (chosen <= 0) return;
      // Selects the chosen work type by its own code. The subwork join is left out because the
      // link between the two is not stored before Post runs.
      AddNodes(nullptr, QStringLiteral("СВР.Код_вида_работы = :ID"), false, chosen);
      Modified();
    });
    QObject::connect(Delete, &QPushButton::clicked, FPage, [this] {
      QTreeWidgetItem* node = Tree->currentItem();
      // Checked again besides the button's state: a null or nested node must not be deleted, as it
      // is not part of this record's own list.
      if (!node || node->parent()) return;
      // Deleting the node also removes its children from the tree. The database is untouched until
      // Post sends the remaining top level.
      delete node;
      Modified();
    });
    QObject::connect(ObjectType, &QComboBox::activated, FPage, [this] { Modified(); });
    QObject::connect(Class, &QComboBox::activated, FPage, [this] { Modified(); });
    QObject::connect(Group, &QLineEdit::textEdited, FPage, [this] { Modified(); });
    // valueChanged is also sent by setValue in Fill, so these two need the FFilling test that the
    // combo boxes above do without.
    for (QDoubleSpinBox* e : {Interval, Tolerance})
      QObject::connect(e, &QDoubleSpinBox::valueChanged, FPage, [this] {
        if (!FFilling) Modified();
      });
  }
  QWidget* Widget() override { return FPage; }
  void Fill(TActiveDict& Dict, bool Adding) override {
    LimitToColumn(Group, Dict, "Группа_работ");
    FFilling = true;
    FKey = Adding ? 0 : Dict.KeyFieldValue;
    FillObjectTypes(ObjectType);
    Tree->clear();
    // The controls are blanked for both cases first; a stored record then overwrites them below.
    Class->setCurrentIndex(-1);
    Group->clear();
    Interval->setValue(0);
    Tolerance->setValue(0);
    if (FKey > 0) {
      SelectComboValue(ObjectType, Dict.GetDictItemValue(QStringLiteral("Код_типа_объекта")).toInt());
      // Stored classes count from 1 and the box from 0: class 3 selects entry 2, "Осмотр". A
      // missing class reads as 0 and gives -1, so nothing is selected.
      Class->setCurrentIndex(Dict.GetDictItemValue(QStringLiteral("Класс_работы")).toInt() - 1);
      Group->setText(Dict.GetDictItemValue(QStringLiteral("Группа_работ")).toString());
      Interval->setValue(Dict.GetDictItemValue(QStringLiteral("Нормативный_период")).toDouble());
      Tolerance->setValue(Dict.GetDictItemValue(QStringLiteral("Допуск_по_срокам")).toDouble());
      // Loads the top level alone, the direct subworks of this record; deeper levels wait for
      // Expand.
      AddNodes(nullptr, QStringLiteral("СП.Код_вида_работы = :ID"), true, FKey);
    }
    FPage->setEnabled(Adding || Dict.KeyFieldValue > 0);
    FFilling = false;
  }
  bool Post(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding) override {
    // The class goes over as the position in the box, counted from 0 and -1 when none is chosen,
    // not as the stored number that Fill read.
    TWorkTypeEdit edit{GetComboValueID(ObjectType), Class->currentIndex(), Group->text(), Interval->value(),
                       Tolerance->value(), {}};
    // Takes the work type codes of the top level. Nested nodes show what the subworks themselves
    // consist of and belong to other records.
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) edit.Subworks << Tree->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return PostWorkType(Dict, Caption, Visible, Adding, edit);
  }
  QTreeWidget* Tree;

 private:
  void Modified() {
    if (OnModified) OnModified();
  }
  // Nodes for the work types the condition selects (subworks joined when
  // Subworks), each with a "-" placeholder when it has subworks of its own.
  void AddNodes(QTreeWidgetItem* Parent, const QString& Condition, bool Subworks, int32_t ID) {
    // Condition is SQL text with one :ID in it and may use the aliases defined here. The inner
    // query counts the subworks of each selected work type, which decides whether its node can be
    // opened.
    QString sql = QStringLiteral(
        "SELECT СВР.Код_вида_работы as WorkTypeID, СВР.Описание as WorkType, СТО.Код_типа_объекта as ObjTypeID, "
        "СТО.Описание as ObjType,\r(SELECT Count(*) FROM Справочник_подработ СП1 WHERE СП1.Код_вида_работы = "
        "СВР.Код_вида_работы) as SubworkCount\rFROM Справочник_видов_работ СВР\r");
    // The alias СП exists with this join alone, so a condition that names it must be passed
    // together with Subworks = true. Without the join the condition has to use СВР, as the add
    // button does.
    if (Subworks) sql += QStringLiteral("INNER JOIN Справочник_подработ СП ON СП.Код_вида_подработы = СВР.Код_вида_работы\r");
    sql += QStringLiteral("INNER JOIN Справочник_типов_объектов СТО ON СТО.Код_типа_объекта = СВР.Код_типа_объекта\rWHERE ") +
           Condition + QStringLiteral("\rORDER BY СТО.Описание, СВР.Описание, СВР.Код_вида_работы");
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, sql, {{QStringLiteral("ID"), ID}});
    for (q.First(); !q.Eof(); q.Next()) {
      // Even with both parts empty the text is " - " and so differs from the bare "-" of the
      // placeholder, which is what Expand relies on.
      const QString text = q.Fields(3).AsString() + QStringLiteral(" - ") + q.Fields(1).AsString();
      // Without a parent the node goes to the top level of the tree, where Post and the delete
      // button look for it.
      auto* node = Parent ? new QTreeWidgetItem(Parent, {text}) : new QTreeWidgetItem(Tree, {text});
      node->setData(0, Qt::UserRole, q.Fields(0).AsInteger());
      if (q.Fields(4).AsInteger() > 0) new QTreeWidgetItem(node, {QStringLiteral("-")});
    }
  }
  // Loads a level when its node is opened for the first time. The last child being "-" means that
  // the level has not been read; once it is replaced by real nodes, opening the node again returns
  // at once and runs no query. One level per opening also keeps a work type that contains itself
  // from being followed without end.
  void Expand(QTreeWidgetItem* Node) {
    if (!Node || Node->childCount() == 0 || Node->child(Node->childCount() - 1)->text(0) != QLatin1String("-")) return;
    // takeChildren detaches the placeholder and hands it over, so it must be deleted here.
    qDeleteAll(Node->takeChildren());
    AddNodes(Node, QStringLiteral("СП.Код_вида_работы = :ID"), true, Node->data(0, Qt::UserRole).toInt());
  }
  QWidget* FPage;
  QComboBox* ObjectType;
  QComboBox* Class;
  QLineEdit* Group;
  QDoubleSpinBox* Interval;
  QDoubleSpinBox* Tolerance;
  QPushButton* Delete;
  // The edited record's key, or 0 while adding; the add button passes it to SelectSubworkType.
  int32_t FKey = 0;
  bool FFilling = false;
};

}  // namespace

// The page classes are local to this source, so code outside gets a page through this function and
// sees just the base type.
std::unique_ptr<TDictSpecialPage> MakeMeasuringTypePage(QWidget* Parent) {
  return std::make_unique<TMeasuringTypePage>(Parent);
}

std::unique_ptr<TDictSpecialPage> MakeDefectTypePage(QWidget* Parent) {
  return std::make_unique<TDefectTypePage>(Parent);
}

// Ties each dictionary number to the function that creates its page. No widget is created here: a
// page comes into being when its factory is called with a parent. Pages with a Make function are
// passed by address, the others through small lambdas.
void InstallDictionaryPages() {
  RegisterSpecialPage(pdMeterType, &MakeMeterTypePage);
  RegisterSpecialPage(pdMeasuringType, &MakeMeasuringTypePage);
  RegisterSpecialPage(pdDefectType, &MakeDefectTypePage);
  // The return type is spelled out because make_unique yields a pointer to the derived page, while
  // the factories are to return the base pointer, as the Make functions do.
  RegisterSpecialPage(pdPersonnel, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TPersonnelPage>(Parent);
  });
  RegisterSpecialPage(pdWorkType, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TWorkTypePage>(Parent);
  });
  RegisterSpecialPage(pdDefenceType, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TDefenceTypePage>(Parent);
  });
  RegisterSpecialPage(pdWireModel, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TWireModelPage>(Parent);
  });
  RegisterSpecialPage(pdDefenceServiceGroup, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TDefenceServicePage>(Parent);
  });
  RegisterSpecialPage(pdTCWorkTypes, [](QWidget* Parent) -> std::unique_ptr<TDictSpecialPage> {
    return std::make_unique<TTCWorkTypesPage>(Parent);
  });
}

// Takes back the same nine registrations that InstallDictionaryPages makes, in a different order.
// A page added there needs its line here too, or its factory would stay registered.
void UninstallDictionaryPages() {
  UnregisterSpecialPage(pdMeterType);
  UnregisterSpecialPage(pdMeasuringType);
  UnregisterSpecialPage(pdDefectType);
  UnregisterSpecialPage(pdPersonnel);
  UnregisterSpecialPage(pdTCWorkTypes);
  UnregisterSpecialPage(pdDefenceServiceGroup);
  UnregisterSpecialPage(pdWireModel);
  UnregisterSpecialPage(pdDefenceType);
  UnregisterSpecialPage(pdWorkType);
}

}  // namespace tavex
