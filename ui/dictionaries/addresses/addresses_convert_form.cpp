/*
 * Shows the addresses a target table refers to and lets the user split their notes into address
 * fields. Load reads them into FItems, which holds the real state; the grid is only a picture of
 * it, redrawn row by row with RefreshRow. Cell editors, the group for marked rows and the
 * automatic matcher all change FItems, and Save writes it to the database at the end. Synonyms and
 * new streets are the exception: they are stored at once. The street cache is shared by the
 * matcher and the synonym group and is dropped when Show returns.
 */
#include "ui/dictionaries/addresses/addresses_convert_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/trees/tree_edit.h"
#include "core/regex/regex.h"
#include "db/dialect/dialect.h"
#include "db/statements/obj_modify_query.h"
#include "objects/rows/rows.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

// The grid's cell editors: the locality and street lists, the kinds of
// estate, and a plain edit elsewhere; the value goes back through the
// window's SetItemsValue.
class TCellDelegate : public QStyledItemDelegate {
 public:
  // The form is the delegate's parent and so deletes it, since a view does not own its delegate.
  // The locality tree is read anew for each editor, so it may be filled after the delegate is
  // made.
  TCellDelegate(TAddressesConvertFrm* Form, TTreeEdit* Localities) : QStyledItemDelegate(Form), FForm(Form), FLocalities(Localities) {}

  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const int row = Index.row();
    switch (Index.column()) {
      case TAddressesConvertFrm::colLocality: {
        auto* combo = new QComboBox(Parent);
        // The blank first entry with key 0 lets the user take the locality away again.
        combo->addItem(QString(), 0);
        for (QTreeWidgetItemIterator it(FLocalities->TreeView()); *it; ++it) {
          int depth = 0;
          // The iterator walks each parent before its children, so indenting by depth is enough to
          // show the tree: a node with two ancestors gets four blanks. setModelData trims them off
          // again.
          for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
          combo->addItem(QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0), (*it)->data(0, kNodeDataRole));
        }
        // findData gives -1 for a key that is not in the list; the blank entry is chosen then.
        combo->setCurrentIndex(std::max(0, combo->findData(FForm->GetItemsID(row, Index.column()))));
        return combo;
      }
      case TAddressesConvertFrm::colStreet: {
        auto* combo = new QComboBox(Parent);
        // The list holds the streets of the row's own locality, so a row needs its locality before
        // a street can be picked.
        FillStreetsCombo(combo, FForm->Items()[size_t(row)].LocalityID);
        SelectComboValue(combo, FForm->GetItemsID(row, Index.column()));
        return combo;
      }
      case TAddressesConvertFrm::colEstateType: {
        auto* combo = new QComboBox(Parent);
        FillHouseKindCombo(combo);
        SelectComboValue(combo, FForm->GetItemsID(row, Index.column()));
        return combo;
      }
      default:
        return QStyledItemDelegate::createEditor(Parent, Option, Index);
    }
  }
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
    // createEditor has already selected the row's entry by key; the default handling would work
    // from the cell's text instead.
    if (qobject_cast<QComboBox*>(Editor)) return;
    QStyledItemDelegate::setEditorData(Editor, Index);
  }
  // The model is not written here. SetItemsValue changes FItems and then redraws the row, so cells
  // and data cannot drift apart.
  void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
      const int32_t id = combo->currentData().toInt();
      // Key 0 sends an empty text, which clears a locality or street. For the kind of estate 0 is
      // a real value, "дом", and SetItemsValue takes its name from the key.
      FForm->SetItemsValue(Index.row(), Index.column(), id > 0 ? combo->currentText().trimmed() : QString(), id);
    } else if (auto* edit = qobject_cast<QLineEdit*>(Editor)) {
      FForm->SetItemsValue(Index.row(), Index.column(), edit->text(), 0);
    }
  }

 private:
  TAddressesConvertFrm* FForm;
  TTreeEdit* FLocalities;
};

// clone() copies a node with its children and the target tree owns the copies. Clearing first
// keeps a second Load from doubling the nodes.
void CopyTree(TTreeEdit* From, TTreeEdit* To) {
  QTreeWidget* to = To->TreeView();
  to->clear();
  for (int i = 0; i < From->TreeView()->topLevelItemCount(); ++i) to->addTopLevelItem(From->TreeView()->topLevelItem(i)->clone());
}

// Looks the text up by key in the nodes themselves; empty when nothing is chosen or the key is not
// in the tree.
QString SelectedNodeText(TTreeEdit* Edit) {
  const int32_t id = GetTreeComboValueID(Edit);
  if (id <= 0) return QString();
  for (QTreeWidgetItemIterator it(Edit->TreeView()); *it; ++it)
    if ((*it)->data(0, kNodeDataRole).toInt() == id) return (*it)->text(0);
  return QString();
}

}  // namespace

// Builds the widgets and their connections; rows and localities arrive with Load. The handlers
// that reach the database catch Exception inside the slot, because Qt does not support exceptions
// that leave a slot through its event loop.
TAddressesConvertFrm::TAddressesConvertFrm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Конвертация строковых адресов"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Обрабатываемая таблица:"), this));
  FTargetLabel = new QLabel(this);
  FTargetLabel->setObjectName(QStringLiteral("TargetLabel"));
  top->addWidget(FTargetLabel, 1);
  FCountLabel = new QLabel(this);
  FCountLabel->setObjectName(QStringLiteral("CountLabel"));
  top->addWidget(FCountLabel);
  FOnlyUnconvertedBox = new QCheckBox(QStringLiteral("Только адреса, требующие конвертации"), this);
  FOnlyUnconvertedBox->setObjectName(QStringLiteral("OnlyUnconvertedBox"));
  // Only shows the choice passed to Load; the user cannot change it here.
  FOnlyUnconvertedBox->setEnabled(false);
  top->addWidget(FOnlyUnconvertedBox);
  layout->addLayout(top);

  FGrid = new QTableWidget(0, colCount, this);
  FGrid->setObjectName(QStringLiteral("ItemsGrid"));
  // The captions are placed by position, so their order must follow the column constants.
  FGrid->setHorizontalHeaderLabels({QStringLiteral("Примечания"), QStringLiteral("Адм.-терр. единица"), QStringLiteral("Улица"),
                                    QStringLiteral("Тип"), QStringLiteral("Номер"), QStringLiteral("Дробь"),
                                    QStringLiteral("Корпус"), QStringLiteral("Строение"), QStringLiteral("Подъезд"),
                                    QStringLiteral("Квартира"), QStringLiteral("Улица (строка)")});
  FGrid->horizontalHeader()->setSectionResizeMode(colNote, QHeaderView::Stretch);
  // Qt's own selection is off because the marked rows are kept in FItems and painted by
  // RefreshRow.
  FGrid->setSelectionMode(QAbstractItemView::NoSelection);
  FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  layout->addWidget(FGrid, 1);
  layout->addWidget(new QLabel(
      QStringLiteral("* Запись будет произведена только для строк с выставленным административно-территориальным объединением"),
      this));

  // "Для выделенных строк": a check box enables the editor beside it.
  auto* group = new QGroupBox(QStringLiteral("Для выделенных строк"), this);
  group->setObjectName(QStringLiteral("SelectedRowsGroup"));
  auto* g = new QGridLayout(group);
  FGroupLocality = new TTreeEdit(group);
  FGroupStreet = new QComboBox(group);
  FGroupType = new QComboBox(group);
  FillHouseKindCombo(FGroupType);
  SelectComboValue(FGroupType, 0);
  struct TGroupField {
    int Column;
    const char* Caption;
    QWidget* Editor;
  };
  std::vector<TGroupField> fields = {{colLocality, "Адм.-терр. единица:", FGroupLocality}, {colStreet, "Улица:", FGroupStreet},
                                     {colEstateType, "Тип:", FGroupType}};
  // The edits are stored under their column number. Columns without an edit leave gaps in the
  // array, which is why ClearButtonClick tests each pointer.
  for (auto [column, caption] : {std::pair{colEstate, "Дом:"}, std::pair{colFraction, "Дробь:"}, std::pair{colHousing, "Корпус:"},
                                 std::pair{colBuilding, "Строение:"}, std::pair{colFlat, "Квартира:"}}) {
    FGroupEdits[column] = new QLineEdit(group);
    fields.push_back({column, caption, FGroupEdits[column]});
  }
  int line = 0;
  for (const TGroupField& f : fields) {
    auto* check = new QCheckBox(QString::fromUtf8(f.Caption), group);
    FGroupChecks[f.Column] = check;
    // The enabled state is more than looks: SetButtonClick reads it to learn which fields to
    // apply. An editor that is enabled without its box ticked would be written to the marked rows.
    f.Editor->setEnabled(false);
    connect(check, &QCheckBox::toggled, f.Editor, &QWidget::setEnabled);
    g->addWidget(check, line, 0);
    g->addWidget(f.Editor, line++, 1);
  }
  // The street list follows the chosen locality, so a street picked in the group belongs to the
  // locality shown above it.
  FGroupLocality->OnChange = [this](TCustomComplexEdit*) { FillStreetsCombo(FGroupStreet, GetTreeComboValueID(FGroupLocality)); };
  auto* clear = new QPushButton(QStringLiteral("Очистить поля"), group);
  auto* set = new QPushButton(QStringLiteral("Установить"), group);
  connect(clear, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
  connect(set, &QPushButton::clicked, this, [this] { SetButtonClick(); });
  g->addWidget(clear, line, 0);
  g->addWidget(set, line, 1);

  auto* autoGroup = new QGroupBox(QStringLiteral("Подобрать автоматически"), this);
  auto* a = new QGridLayout(autoGroup);
  FBaseLocality = new TTreeEdit(autoGroup);
  FDefaultLocality = new TTreeEdit(autoGroup);
  a->addWidget(new QLabel(QStringLiteral("Базовая адм.-терр. единица:"), autoGroup), 0, 0);
  a->addWidget(FBaseLocality, 0, 1);
  a->addWidget(new QLabel(QStringLiteral("Адм.-терр. единица по умолчанию:"), autoGroup), 1, 0);
  a->addWidget(FDefaultLocality, 1, 1);
  auto* setAuto = new QPushButton(QStringLiteral("Установить автоматически"), autoGroup);
  connect(setAuto, &QPushButton::clicked, this, [this] {
    try {
      SetAutoButtonClick();
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  a->addWidget(setAuto, 2, 1);

  auto* synGroup = new QGroupBox(QStringLiteral("Добавить синоним для названия улицы или улицу"), this);
  auto* s = new QGridLayout(synGroup);
  FSynonymText = new QLineEdit(synGroup);
  FSynonymType = new QComboBox(synGroup);
  FSynonymLocality = new TTreeEdit(synGroup);
  FSynonymStreet = new QComboBox(synGroup);
  s->addWidget(FSynonymText, 0, 0);
  s->addWidget(FSynonymType, 0, 1);
  s->addWidget(FSynonymLocality, 1, 0);
  s->addWidget(FSynonymStreet, 1, 1);
  auto* copy = new QPushButton(QStringLiteral("Копировать из текущей строки"), synGroup);
  FSynonymButton = new QPushButton(QStringLiteral("Добавить улицу"), synGroup);
  FSynonymButton->setObjectName(QStringLiteral("SynonymButton"));
  FSynonymButton->setEnabled(false);
  s->addWidget(copy, 2, 0);
  s->addWidget(FSynonymButton, 2, 1);
  connect(copy, &QPushButton::clicked, this, [this] { CopyFromCurrentRowClick(); });
  connect(FSynonymButton, &QPushButton::clicked, this, [this] {
    try {
      SynonymButtonClick();
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  FSynonymLocality->OnChange = [this](TCustomComplexEdit*) {
    FillStreetsCombo(FSynonymStreet, GetTreeComboValueID(FSynonymLocality));
    SynonymStateChanged();
    FSynonymButton->setEnabled(true);
  };
  // activated comes only from a choice by the user, not from code that sets the index. Code that
  // fills these boxes must call SynonymStateChanged itself, as CopyFromCurrentRowClick does.
  connect(FSynonymStreet, &QComboBox::activated, this, [this] {
    SynonymStateChanged();
    FSynonymButton->setEnabled(true);
  });
  // textEdited likewise stays silent on setText, so copying a row's text does not pass through
  // here.
  connect(FSynonymText, &QLineEdit::textEdited, this, [this](const QString& t) { FSynonymButton->setEnabled(!t.trimmed().isEmpty()); });
  connect(FSynonymType, &QComboBox::activated, this, [this] { FSynonymButton->setEnabled(GetComboValueID(FSynonymType) > 0); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(group);
  auto* right = new QVBoxLayout;
  right->addWidget(autoGroup);
  right->addWidget(synGroup);
  groups->addLayout(right);
  layout->addLayout(groups);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* save = new QPushButton(QStringLiteral("Записать"), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(save, &QPushButton::clicked, this, [this] {
    try {
      SaveButtonClick();
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  connect(cancel, &QPushButton::clicked, this, &TAddressesConvertFrm::reject);
  // Reacts to the press, with the Shift state at that moment deciding between a single row and a
  // range.
  connect(FGrid, &QTableWidget::cellPressed, this,
          [this](int Row, int) { ItemsGridSelectCell(Row, QApplication::keyboardModifiers() & Qt::ShiftModifier); });
  FGrid->setItemDelegate(new TCellDelegate(this, FGroupLocality));
}

TAddressesConvertFrm::~TAddressesConvertFrm() = default;

QCheckBox* TAddressesConvertFrm::GroupCheck(int Column) const { return FGroupChecks[Column]; }

QWidget* TAddressesConvertFrm::GroupEditor(int Column) const {
  switch (Column) {
    case colLocality: return FGroupLocality;
    case colStreet: return FGroupStreet;
    case colEstateType: return FGroupType;
    default: return FGroupEdits[Column];
  }
}

// Fills one locality tree and copies it to the other three. The rows held before are replaced, and
// an exception from the query leaves through the caller before Show opens the window.
void TAddressesConvertFrm::Load(const QString& Target, bool OnlyUnconverted) {
  InitLocalitiesTreeEdit(FGroupLocality);
  CopyTree(FGroupLocality, FBaseLocality);
  CopyTree(FGroupLocality, FDefaultLocality);
  CopyTree(FGroupLocality, FSynonymLocality);
  FillCombo(FSynonymType, QStringLiteral("StreetTypes"), QStringLiteral("TypeID"), QStringLiteral("Name"));
  FOnlyUnconvertedBox->setChecked(OnlyUnconverted);

  // Each name stops at its first delimiter: a caption may hold "." itself
  // ("Юр. или физлицо").
  FTargetTableName = RegExFirstMatch(QStringLiteral(R"(^[^.]*(?=\.))"), Target);
  FAddressTableName = RegExFirstMatch(QStringLiteral(R"((?<=\()[^)]*(?=\)))"), Target);
  FIDAddressField = RegExFirstMatch(QStringLiteral(R"((?<=\.)[^.(]*(?=\())"), Target);
  FTargetLabel->setText(RegExFirstMatch(QStringLiteral("(?<={)[^}]*(?=})"), Target));
  FItems.clear();
  FSelectedRow = -1;
  // When one of the three names is missing, no query is run and the grid stays empty with a count
  // of 0.
  if (!FTargetTableName.isEmpty() && !FAddressTableName.isEmpty() && !FIDAddressField.isEmpty()) {
    const bool full = FAddressTableName.compare(QStringLiteral("Addresses"), Qt::CaseInsensitive) == 0;
    // The extra part of a full address is the one its "Addresses" row names.
    QString text = QStringLiteral(
                       "Select distinct A.AddressID, %1, A.LocalityID, l.Name, lt.Abbr, A.StreetID, s.Name, st.Abbr, "
                       "A.Estate, A.EstateType, A.Fraction, A.Housing, A.Building, %2, %3, A.Note\r"
                       "FROM AddressBaseParts A\rinner join %4 Target on Target.%5 = A.AddressID\r"
                       "left join Streets s\r  inner join StreetTypes st on s.TypeID = st.TypeID\r  on A.StreetID = s.StreetID\r"
                       "left join Localities l\r   inner join LocalityTypes lt on l.TypeID = lt.TypeID\r"
                       "   on A.LocalityID = l.LocalityID\r")
                       .arg(full ? QStringLiteral("E.ExtraPartID") : QStringLiteral("NULL"),
                            full ? QStringLiteral("E.Entrance") : QStringLiteral("NULL"),
                            full ? QStringLiteral("E.Flat") : QStringLiteral("NULL"),
                            SQLName(FTargetTableName, QStringLiteral("таблицы")),
                            SQLName(FIDAddressField, QStringLiteral("поле")));
    if (full)
      text += QStringLiteral("left join Addresses AD on AD.AddressID = A.AddressID\r"
                             "left join AddressExtraParts E on E.ExtraPartID = AD.ExtraPartID\r");
    // An address counts as unconverted when it has neither a street nor a number; a locality alone
    // does not take it off the list.
    if (OnlyUnconverted) text += QStringLiteral("where A.StreetID is null AND A.Estate is null\r");
    text += QStringLiteral("ORDER BY A.AddressID");
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, text);
    for (q.First(); !q.Eof(); q.Next()) {
      TGridItem item;
      item.AddressID = q.Fields(0).AsInteger();
      item.ExtraPartID = q.Fields(1).AsInteger();
      item.LocalityID = q.Fields(2).AsInteger();
      // Without the test a row lacking a locality would show a text made of the separating blank
      // alone. The street below is treated the same way.
      if (item.LocalityID) item.LocalityString = q.Fields(3).AsString() + QLatin1Char(' ') + q.Fields(4).AsString();
      item.StreetID = q.Fields(5).AsInteger();
      if (item.StreetID) item.StreetStr = q.Fields(6).AsString() + QLatin1Char(' ') + q.Fields(7).AsString();
      item.Estate = q.Fields(8).AsString();
      item.EstateType = q.Fields(9).AsInteger();
      item.EstateTypeStr = EstateTypeName(item.EstateType);
      item.Fraction = q.Fields(10).AsString();
      item.Housing = q.Fields(11).AsString();
      item.Building = q.Fields(12).AsString();
      item.Entrance = q.Fields(13).AsString();
      item.Flat = q.Fields(14).AsString();
      item.Note = q.Fields(15).AsString();
      FItems.push_back(std::move(item));
    }
    // The first row starts out marked and is the anchor for a range made with Shift.
    if (!FItems.empty()) {
      FItems[0].Selected = true;
      FSelectedRow = 0;
    }
  }
  // The row count must be set first, since RefreshRow places cells into existing rows.
  FGrid->setRowCount(int(FItems.size()));
  for (int r = 0; r < int(FItems.size()); ++r) RefreshRow(r);
  FCountLabel->setText(QStringLiteral("%1 шт.").arg(FItems.size()));
}

// Returns true only after a successful save. The rows are dropped and the street cache is replaced
// by an empty one, so the next call reads the streets again instead of using the ones from this
// run.
bool TAddressesConvertFrm::Show(const QString& Target, bool OnlyUnconverted) {
  Load(Target, OnlyUnconverted);
  const bool saved = ui::ShowModal(*this) == ui::mrOk;
  FItems.clear();
  FStreets = TStreetCache();
  return saved;
}

// at() throws on a row outside the list. The default branch serves the last column, the street
// text found by the matcher.
QString TAddressesConvertFrm::GetItemsValue(int Row, int Column) const {
  const TGridItem& i = FItems.at(size_t(Row));
  switch (Column) {
    case colNote: return i.Note;
    case colLocality: return i.LocalityString;
    case colStreet: return i.StreetStr;
    case colEstateType: return i.EstateTypeStr;
    case colEstate: return i.Estate;
    case colFraction: return i.Fraction;
    case colHousing: return i.Housing;
    case colBuilding: return i.Building;
    case colEntrance: return i.Entrance;
    case colFlat: return i.Flat;
    default: return i.tmp;
  }
}

// Columns without a key give 0, the same value that means "not set" for a locality or street.
int32_t TAddressesConvertFrm::GetItemsID(int Row, int Column) const {
  const TGridItem& i = FItems.at(size_t(Row));
  switch (Column) {
    case colLocality: return i.LocalityID;
    case colStreet: return i.StreetID;
    case colEstateType: return i.EstateType;
    default: return 0;
  }
}

// A street belongs to one locality, so a changed key drops the row's street. With the same key the
// street stays and just the text is renewed.
void TAddressesConvertFrm::SetRowLocality(TGridItem& Item, int32_t ID, const QString& Text) {
  Item.LocalityString = Text;
  if (Item.LocalityID != ID) {
    Item.LocalityID = ID;
    Item.StreetID = 0;
    Item.StreetStr.clear();
  }
}

// The single entry point for values coming from cell editors. Text and key are stored together,
// and the row is redrawn because one change may touch several cells: a new locality also empties
// the street.
void TAddressesConvertFrm::SetItemsValue(int Row, int Column, const QString& Text, int32_t ID) {
  TGridItem& i = FItems.at(size_t(Row));
  switch (Column) {
    case colNote:
      // Only a real change sets the flag, as Save writes the note just for flagged rows. The other
      // fields need no flag, because Save writes them for each row with a locality.
      if (i.Note != Text) {
        i.Note = Text;
        i.AddressModified = true;
      }
      break;
    case colLocality: SetRowLocality(i, ID, ID > 0 ? Text : QString()); break;
    case colStreet: i.StreetStr = Text; i.StreetID = ID; break;
    // The name comes from the key, not from Text, which is empty for key 0.
    case colEstateType: i.EstateTypeStr = EstateTypeName(ID); i.EstateType = ID; break;
    case colEstate: i.Estate = Text; break;
    case colFraction: i.Fraction = Text; break;
    case colHousing: i.Housing = Text; break;
    case colBuilding: i.Building = Text; break;
    case colEntrance: i.Entrance = Text; break;
    case colFlat: i.Flat = Text; break;
    default: i.tmp = Text; break;
  }
  RefreshRow(Row);
}

void TAddressesConvertFrm::RefreshRow(int Row) {
  // Holds back the grid's own change signals while cells are filled; the model still tells the
  // view to repaint.
  const QSignalBlocker block(FGrid);
  const bool marked = FItems.at(size_t(Row)).Selected;
  for (int c = 0; c < colCount; ++c) {
    QTableWidgetItem* cell = FGrid->item(Row, c);
    // Cells are made on first use and reused later; after setItem the grid owns them.
    if (!cell) {
      cell = new QTableWidgetItem;
      FGrid->setItem(Row, c, cell);
    }
    cell->setText(GetItemsValue(Row, c));
    cell->setData(kKeyRole, GetItemsID(Row, c));
    cell->setBackground(marked ? palette().highlight() : palette().base());
    cell->setForeground(marked ? palette().highlightedText() : palette().text());
  }
}

// A plain press marks one row and makes it the anchor; a press with Shift marks the range between
// anchor and row. With anchor 3, Shift on row 6 marks 3 to 6, and Shift on row 1 then marks 1 to
// 3.
void TAddressesConvertFrm::ItemsGridSelectCell(int Row, bool Shift) {
  if (Row < 0 || Row >= int(FItems.size()) || Row == FSelectedRow) return;
  const int from = Shift && FSelectedRow >= 0 ? std::min(FSelectedRow, Row) : Row;
  const int to = Shift && FSelectedRow >= 0 ? std::max(FSelectedRow, Row) : Row;
  // The anchor stays put on Shift, so each further press measures its range from the same row.
  if (!Shift || FSelectedRow < 0) FSelectedRow = Row;
  for (int r = 0; r < int(FItems.size()); ++r) {
    const bool marked = r >= from && r <= to;
    // Skips rows whose mark does not change, which spares redrawing the whole grid on each press.
    if (FItems[size_t(r)].Selected == marked) continue;
    FItems[size_t(r)].Selected = marked;
    RefreshRow(r);
  }
}

// Writes the ticked fields of the group into each marked row, in memory only. An empty but ticked
// field clears the value in those rows.
void TAddressesConvertFrm::SetButtonClick() {
  const int32_t locality = GetTreeComboValueID(FGroupLocality);
  const QString localityText = SelectedNodeText(FGroupLocality);
  for (int r = 0; r < int(FItems.size()); ++r) {
    TGridItem& i = FItems[size_t(r)];
    if (!i.Selected) continue;
    if (FGroupLocality->isEnabled()) SetRowLocality(i, locality, localityText);
    if (FGroupStreet->isEnabled()) {
      // A street key makes sense only within its locality, so setting the street sets the group's
      // locality too, even if that box is not ticked. This must come before the street is
      // assigned, since a changed locality clears it.
      SetRowLocality(i, locality, localityText);
      const int32_t street = GetComboValueID(FGroupStreet);
      i.StreetID = street;
      i.StreetStr = street > 0 ? FGroupStreet->currentText() : QString();
    }
    if (FGroupType->isEnabled()) {
      i.EstateType = GetComboValueID(FGroupType);
      i.EstateTypeStr = EstateTypeName(i.EstateType);
    }
    if (FGroupEdits[colEstate]->isEnabled()) i.Estate = FGroupEdits[colEstate]->text();
    if (FGroupEdits[colFraction]->isEnabled()) i.Fraction = FGroupEdits[colFraction]->text();
    if (FGroupEdits[colHousing]->isEnabled()) i.Housing = FGroupEdits[colHousing]->text();
    if (FGroupEdits[colBuilding]->isEnabled()) i.Building = FGroupEdits[colBuilding]->text();
    if (FGroupEdits[colFlat]->isEnabled()) i.Flat = FGroupEdits[colFlat]->text();
    RefreshRow(r);
  }
}

// Empties the editors first and unticks the boxes last. Unticking disables the editors through
// their connections, so "Установить" changes nothing until a box is ticked again.
void TAddressesConvertFrm::ClearButtonClick() {
  for (QLineEdit* e : FGroupEdits)
    if (e) e->clear();
  FGroupLocality->TreeView()->setCurrentItem(nullptr);
  FGroupLocality->SetText(QString());
  FGroupStreet->setCurrentIndex(std::max(0, FGroupStreet->findData(0)));
  SelectComboValue(FGroupType, 0);
  for (QCheckBox* c : FGroupChecks)
    if (c) c->setChecked(false);
}

// The matcher is built anew on each press, so street types and localities are read fresh, while
// the street cache carries over from earlier runs. Rows already matched keep their results if a
// later one raises an exception.
void TAddressesConvertFrm::SetAutoButtonClick() {
  ui::THourglass cursor;
  TAddressMatcher matcher(FStreets, GetTreeComboValueID(FBaseLocality), GetTreeComboValueID(FDefaultLocality),
                          SelectedNodeText(FDefaultLocality));
  for (int r = 0; r < int(FItems.size()); ++r) {
    if (!FItems[size_t(r)].Selected) continue;
    matcher.Match(FItems[size_t(r)]);
    RefreshRow(r);
  }
}

void TAddressesConvertFrm::CopyFromCurrentRowClick() {
  // Without a current cell the grid reports -1, and the anchor row is used instead.
  const int row = FGrid->currentRow() >= 0 ? FGrid->currentRow() : FSelectedRow;
  if (row < 0 || row >= int(FItems.size())) return;
  const TGridItem& i = FItems[size_t(row)];
  FSynonymText->setText(i.tmp);
  SelectTreeComboValue(FSynonymLocality, i.LocalityID);
  // The list has to hold this locality's streets before one of them can be selected by key.
  FillStreetsCombo(FSynonymStreet, i.LocalityID);
  SelectComboValue(FSynonymStreet, i.StreetID);
  SynonymStateChanged();
  FSynonymButton->setEnabled(true);
}

// The chosen street decides what the button does: with one, the text becomes its synonym and the
// type is of no use; without one, a new street is created and needs a type.
void TAddressesConvertFrm::SynonymStateChanged() {
  const bool street = GetComboValueID(FSynonymStreet) > 0;
  FSynonymButton->setText(street ? QStringLiteral("Добавить синоним") : QStringLiteral("Добавить улицу"));
  FSynonymType->setEnabled(!street);
}

// Works in the mode shown by SynonymStateChanged. A new street needs both a locality and a type;
// if one is missing, nothing is stored.
void TAddressesConvertFrm::SynonymButtonClick() {
  const QString s = FSynonymText->text().trimmed();
  if (s.isEmpty()) return;
  const int32_t street = GetComboValueID(FSynonymStreet);
  const int32_t locality = GetTreeComboValueID(FSynonymLocality);
  const int32_t type = GetComboValueID(FSynonymType);
  if (street > 0) {
    // Appended after ";" unless it is the name or already one of the
    // synonyms; compared here, so no pattern is built from the text.
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Name, Synonyms FROM Streets WHERE StreetID = :ID"), {{QStringLiteral("ID"), street}});
    if (!q.Eof()) {
      const QString name = q.Fields(0).AsString();
      const QString synonyms = q.Fields(1).AsString();
      if (name != s && !synonyms.contains(s, Qt::CaseInsensitive)) {
        // The stored list is joined with ";", the sign FillStreets splits at: "А;Б" and "В" give
        // "А;Б;В", and an empty list gives just "В".
        ExecRows(QStringLiteral("UPDATE Streets SET Synonyms = :S WHERE StreetID = :ID"),
                 {{QStringLiteral("S"), synonyms.isEmpty() ? s : synonyms + QLatin1Char(';') + s}, {QStringLiteral("ID"), street}});
        // Keeps the cache in step with the table, so the next automatic run finds the street by
        // this synonym without reading it again.
        FStreets.AddSynonym(street, s);
      }
    }
  } else if (locality > 0 && type > 0) {
    const QString typeText = FSynonymType->currentText();
    const QString localityText = SelectedNodeText(FSynonymLocality);
    if (ui::MessageDlg(QStringLiteral("Вы уверены, что хотите добавить %1 \"%2\" в населённый пункт \"%3\"?").arg(typeText, s, localityText),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
      QString found;
      int32_t key = 0;
      // A street of the same type counts as present when its name or a synonym equals the text.
      // The search also moves the cache to this locality.
      if (FStreets.FindStreet(locality, type, s, found, key)) {
        ui::MessageDlg(QStringLiteral("В населенном пункте %1 уже существует %2 \"%3\"(код %4)! Добавление отменено.")
                           .arg(localityText, typeText, found)
                           .arg(key),
                       ui::mtError, ui::mbOKOnly);
        // Leaves the button enabled, so the text can be corrected and tried again.
        return;
      }
      ExecRows(QStringLiteral("insert into Streets (LocalityID, Name, TypeID)\rVALUES(:L, :N, :T)"),
               {{QStringLiteral("L"), locality}, {QStringLiteral("N"), s}, {QStringLiteral("T"), type}});
      // The force flag is needed: FindStreet has just cached this locality, and a plain call would
      // return without reading the new street.
      FStreets.FillStreets(locality, true);
      FillStreetsCombo(FSynonymStreet, locality);
    }
  }
  // Guards against adding the same thing twice; changing the text, type, locality or street
  // enables the button again.
  FSynonymButton->setEnabled(false);
}

// Writes each row that has a locality, marked or not, whether or not its fields were changed. For
// a full address the entrance and flat go to a separate extra part, after the base part.
void TAddressesConvertFrm::Save() {
  const bool full = FAddressTableName.compare(QStringLiteral("Addresses"), Qt::CaseInsensitive) == 0;
  for (TGridItem& i : FItems) {
    if (i.LocalityID == 0) continue;
    TObjModifyQuery base(QStringLiteral("AddressBaseParts"), QStringLiteral("AddressID"), i.AddressID);
    base.AddFKAttribute(QStringLiteral("LocalityID"), i.LocalityID);
    base.AddFKAttribute(QStringLiteral("StreetID"), i.StreetID);
    base.AddStrAttribute(QStringLiteral("Estate"), i.Estate);
    base.AddIntAttribute(QStringLiteral("EstateType"), i.EstateType);
    base.AddStrAttribute(QStringLiteral("Fraction"), i.Fraction);
    base.AddStrAttribute(QStringLiteral("Housing"), i.Housing);
    base.AddStrAttribute(QStringLiteral("Building"), i.Building);
    if (i.AddressModified) base.AddStrAttribute(QStringLiteral("Note"), i.Note);
    base.Exec(false, true);
    if (!full) continue;
    // No extra part is created just to hold two empty fields. One that exists is still written, so
    // clearing both fields reaches the database.
    if (i.ExtraPartID == 0 && i.Entrance.isEmpty() && i.Flat.isEmpty()) continue;
    // Must be noted before Exec, whose result overwrites the zero key that marks a missing part.
    const bool newExtra = i.ExtraPartID == 0;
    TObjModifyQuery extra(QStringLiteral("AddressExtraParts"), QStringLiteral("ExtraPartID"), i.ExtraPartID);
    extra.AddStrAttribute(QStringLiteral("Entrance"), i.Entrance);
    extra.AddStrAttribute(QStringLiteral("Flat"), i.Flat);
    i.ExtraPartID = extra.Exec(false, true);
    // A full address without an extra part gets one, named by its row.
    if (newExtra &&
        ExecRows(QStringLiteral("UPDATE Addresses SET ExtraPartID = :E WHERE AddressID = :A"),
                 {{QStringLiteral("E"), i.ExtraPartID}, {QStringLiteral("A"), i.AddressID}}) == 0)
      ExecRows(QStringLiteral("INSERT INTO Addresses (AddressID, ExtraPartID) VALUES (:A, :E)"),
               {{QStringLiteral("A"), i.AddressID}, {QStringLiteral("E"), i.ExtraPartID}});
  }
}

// The window closes only if Save comes back. An exception skips done() and is shown by the
// button's handler, with the window and its rows still there.
void TAddressesConvertFrm::SaveButtonClick() {
  ui::THourglass cursor;
  Save();
  done(ui::mrOk);
}

// Qt sends Escape and the window's close button here as well as "Отмена", so each of them asks
// first. Saving leaves through done() and is not asked about.
void TAddressesConvertFrm::reject() {
  if (ui::MessageDlg(QStringLiteral("Выйти без сохранения результатов?"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    QDialog::reject();
}

}  // namespace tavex
