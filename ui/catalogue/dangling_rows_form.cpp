#include "ui/catalogue/dangling_rows_form.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "db/dictionaries/dict_info.h"
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/model/simple_power_object.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_face.h"
#include "ui/cards/base/card_fields.h"
#include "ui/cards/card_field_captions.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/select_object_type_form.h"

namespace tavex {
namespace {

enum TColumn { colKind, colName, colKey, colMissing };
// The row's object (0: it is gone or there is none), whether a move mends
// it, and where it was read from: the entry (a key's rows, or a circle as
// -1 - its index) and the row within it.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kMovableRole = Qt::UserRole + 1;
constexpr int kEntryRole = Qt::UserRole + 2;
constexpr int kRowRole = Qt::UserRole + 3;

// A kind as a list names it: "Опора" stays, a row of no object says whose table it is.
QString KindText(const TDanglingReferences& R, const TDanglingRow& Row) {
  if (Row.ObjectID > 0) return Row.Kind.isEmpty() ? QStringLiteral("Объект") : Row.Kind;
  return QStringLiteral("Строка таблицы «%1»").arg(GivenName(R.Table));
}

// The dictionary a table is, by the caption the cards and the dictionary
// window give it; empty for a table that is no dictionary. The server folds
// the table's name, so it is matched without case.
QString DictionaryCaptionOf(const QString& Table) {
  if (DictInfoList().empty()) InitDictInfo();
  for (const TDictInfo& info : DictInfoList())
    if (info.pdType != pdNone && info.DSName.compare(Table, Qt::CaseInsensitive) == 0) {
      TCardField field;
      field.Source.Dictionary = info.pdType;
      const QString caption = TCardFields::DictionaryCaption(field);
      if (!caption.isEmpty()) return caption;
    }
  return QString();
}

// A row's field by the caption the card of its object shows for that
// column; empty where no card shows it (a row of an object's lists, a
// relay or a sub-work, or a column the card keeps to itself), and the
// schema's spelling names it then.
QString CardCaptionOf(const TDanglingReferences& R, const TDanglingRow& Row) {
  if (Row.ObjectID <= 0 || !R.RowsAreObjects) return QString();
  return CardFieldCaption(Row.Type, R.Table, R.Column);
}

// What the row lacks, in the words of the program's windows.
QString MissingText(const TDanglingReferences& R, const TDanglingRow& Row) {
  if (DanglingRowLostItsOwner(R)) return DanglingRowMissingText(R, Row);
  // The row's own object gone, or another object it links to (a span's support).
  if (R.RefTable == QStringLiteral("объект") && R.Column == R.ObjectColumn)
    return QStringLiteral("объекта (код %1), к которому относится строка, в базе данных нет").arg(Row.Missing);
  const QString caption = CardCaptionOf(R, Row);
  if (R.RefTable == QStringLiteral("объект"))
    return QStringLiteral("в поле «%1» объект (код %2), которого в базе данных нет")
        .arg(caption.isEmpty() ? GivenName(R.Column) : caption, Row.Missing);
  if (R.RefTable == R.Table) return QStringLiteral("записи-владельца (код %1) в базе данных нет").arg(Row.Missing);
  if (const QString dictionary = DictionaryCaptionOf(R.RefTable); !dictionary.isEmpty()) {
    // A list's row names its dictionary alone: the field is the row's only one.
    if (caption.isEmpty())
      return QStringLiteral("записи (код %1) в справочнике «%2» нет").arg(Row.Missing, dictionary);
    return QStringLiteral("в поле «%1» запись (код %2), которой в справочнике «%3» нет")
        .arg(caption, Row.Missing, dictionary);
  }
  return DanglingRowMissingText(R, Row, &CardCaptionOf);
}

// "3 строки", "5 строк", "21 строку": as a question counts rows.
QString RowsText(int Count) {
  return Counted(Count, QStringLiteral("строку"), QStringLiteral("строки"), QStringLiteral("строк"));
}

QString CycleMissingText(const TOwnerCycle& Cycle) {
  QString text = QStringLiteral("владельцы замкнуты в круг, от корня до него не доходит ни одно дерево: ") +
                 OwnerCycleText(Cycle);
  if (Cycle.Under > 0)
    text += QStringLiteral("; под кругом ещё ") +
            Counted(Cycle.Under, QStringLiteral("объект"), QStringLiteral("объекта"), QStringLiteral("объектов"));
  return text;
}

// The main connection's database: the same session the program writes in.
QSqlDatabase MainDatabase() {
  if (!DBWorkModule || !DBWorkModule->ADOConnection() || !DBWorkModule->ADOConnection()->Connected())
    throw Exception(QStringLiteral("Нет соединения с базой данных"));
  return DBWorkModule->ADOConnection()->Database();
}

}  // namespace

TDanglingRowsForm::TDanglingRowsForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("DanglingRowsForm"));
  setWindowTitle(QStringLiteral("Строки без нужных записей"));
  auto* layout = new QVBoxLayout(this);
  FSummary = new QLabel(this);
  FSummary->setObjectName(QStringLiteral("SummaryLabel"));
  FSummary->setWordWrap(true);
  layout->addWidget(FSummary);
  FRows = new QTreeWidget(this);
  FRows->setObjectName(QStringLiteral("RowsList"));
  FRows->setRootIsDecorated(false);
  FRows->setUniformRowHeights(true);
  FRows->setHeaderLabels({QStringLiteral("Вид"), QStringLiteral("Наименование"), QStringLiteral("Код"),
                          QStringLiteral("Чего нет")});
  FRows->header()->setStretchLastSection(true);
  layout->addWidget(FRows, 3);
  FHint = new QLabel(this);
  FHint->setObjectName(QStringLiteral("HintLabel"));
  FHint->setWordWrap(true);
  layout->addWidget(FHint);
  auto* buttons = new QHBoxLayout;
  FOpen = new QPushButton(QStringLiteral("Открыть..."), this);
  FOpen->setObjectName(QStringLiteral("OpenButton"));
  FOpen->setToolTip(QStringLiteral("Открыть объект в каталоге сетей"));
  FMove = new QPushButton(QStringLiteral("Переместить..."), this);
  FMove->setObjectName(QStringLiteral("MoveButton"));
  FMove->setToolTip(QStringLiteral("Переместить объект к другому владельцу"));
  FDelete = new QPushButton(QStringLiteral("Удалить"), this);
  FDelete->setObjectName(QStringLiteral("DeleteButton"));
  FDelete->setToolTip(QStringLiteral("Удалить объект из базы данных"));
  auto* refresh = new QPushButton(QStringLiteral("Обновить"), this);
  refresh->setObjectName(QStringLiteral("RefreshButton"));
  for (QPushButton* b : {FOpen, FMove, FDelete, refresh}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* textLabel = new QLabel(QStringLiteral("Тот же список текстом (его можно выделить и скопировать; он записан и "
                                              "в журнал):"),
                               this);
  textLabel->setWordWrap(true);
  layout->addWidget(textLabel);
  FText = new QPlainTextEdit(this);
  FText->setObjectName(QStringLiteral("RowsText"));
  FText->setReadOnly(true);
  FText->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(FText, 2);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
  close->button(QDialogButtonBox::Close)->setText(QStringLiteral("Закрыть"));
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(close);
  connect(FRows, &QTreeWidget::currentItemChanged, this, [this] { SelectionChanged(); });
  connect(FOpen, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(FMove, &QPushButton::clicked, this, [this] { MoveSelected(); });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(refresh, &QPushButton::clicked, this, [this] { Reread(); });
  resize(820, 520);
  SelectionChanged();
}

bool TDanglingRowsForm::Failed(const QString& Why) {
  LogMessage(QStringLiteral("DanglingRowsForm: ") + Why, lpMain);
  // The server's own text goes to the log only.
  FSummary->setText(QStringLiteral("Не удалось прочесть строки базы данных (подробности в журнале)."));
  FText->setPlainText(QString());
  FRows->clear();
  FReferences.clear();
  FCycles.clear();
  FCycleCount = 0;
  FKindless.clear();
  SelectionChanged();
  return false;
}

bool TDanglingRowsForm::Reread() {
  const int32_t selected = SelectedObject();
  const int selectedRow = FRows->currentItem() ? FRows->indexOfTopLevelItem(FRows->currentItem()) : -1;
  try {
    QSqlDatabase db = MainDatabase();
    FKindless = KindlessObjectsText(ObjectsWithoutKindRows(db));
    FReferences = DanglingReferences(db, kDanglingRowsListed);
    FCycles = ObjectsInOwnerCycles(db, kDanglingRowsListed, &FCycleCount);
  } catch (const Exception& e) {
    return Failed(e.Message());
  }
  Fill(selected, selectedRow);
  return true;
}

void TDanglingRowsForm::Recheck(QSqlDatabase& Db, int Entry, const QList<TDanglingRow>& Rows) {
  TDanglingReferences& r = FReferences[Entry];
  const QList<TDanglingRow> left = DanglingRowsLeft(Db, r, Rows);
  auto mended = [&](const TDanglingRow& Row) {
    return std::any_of(Rows.begin(), Rows.end(), [&](const TDanglingRow& x) {
             return x.Key == Row.Key && x.Missing == Row.Missing && x.ObjectID == Row.ObjectID;
           }) &&
           std::none_of(left.begin(), left.end(), [&](const TDanglingRow& x) {
             return x.Key == Row.Key && x.Missing == Row.Missing && x.ObjectID == Row.ObjectID;
           });
  };
  const bool whole = r.Count == r.Rows.size();
  const qsizetype before = r.Rows.size();
  r.Rows.removeIf(mended);
  r.Count -= int(before - r.Rows.size());
  // With every row listed, the keys still missing follow from the rows.
  if (whole) {
    QStringList missing;
    for (const TDanglingRow& row : r.Rows)
      if (!missing.contains(row.Missing)) missing << row.Missing;
    r.MissingCount = int(missing.size());
    r.Missing = missing.mid(0, kDanglingExamples);
  }
  r.Examples.clear();
  for (const TDanglingRow& row : r.Rows)
    if (r.Examples.size() < kDanglingExamples) r.Examples << row.Key;
}

bool TDanglingRowsForm::RereadObject(int32_t ObjectID) {
  const int selectedRow = FRows->currentItem() ? FRows->indexOfTopLevelItem(FRows->currentItem()) : -1;
  try {
    QSqlDatabase db = MainDatabase();
    for (int e = 0; e < FReferences.size(); ++e) {
      QList<TDanglingRow> rows;
      for (const TDanglingRow& row : FReferences[e].Rows)
        if (row.ObjectID == ObjectID) rows << row;
      if (!rows.isEmpty()) Recheck(db, e, rows);
    }
    // A circle is mended once its object is on none: moved out of it, or
    // deleted with the rest of it.
    for (qsizetype c = 0; c < FCycles.size(); ++c)
      if (std::any_of(FCycles[c].Objects.begin(), FCycles[c].Objects.end(),
                      [&](const TCycleObject& o) { return o.ID == ObjectID; }) &&
          ObjectsOnOwnerCircles(db, {ObjectID}).isEmpty()) {
        FCycles.removeAt(c);
        --FCycleCount;
        break;
      }
  } catch (const Exception& e) {
    return Failed(e.Message());
  }
  Fill(ObjectID, selectedRow);
  return true;
}

bool TDanglingRowsForm::RereadListed() {
  const int32_t selected = SelectedObject();
  const int selectedRow = FRows->currentItem() ? FRows->indexOfTopLevelItem(FRows->currentItem()) : -1;
  try {
    QSqlDatabase db = MainDatabase();
    for (int e = 0; e < FReferences.size(); ++e)
      if (!FReferences[e].Rows.isEmpty()) Recheck(db, e, FReferences[e].Rows);
    // A delete may take a circle with it (an object of it deleted for a row
    // of its own): each circle asked once, by its first object.
    QList<int> first;
    for (const TOwnerCycle& c : FCycles) first << c.Objects.first().ID;
    const QList<int> on = ObjectsOnOwnerCircles(db, first);
    const qsizetype before = FCycles.size();
    FCycles.removeIf([&](const TOwnerCycle& c) { return !on.contains(c.Objects.first().ID); });
    FCycleCount -= int(before - FCycles.size());
  } catch (const Exception& e) {
    return Failed(e.Message());
  }
  Fill(selected, selectedRow);
  return true;
}

void TDanglingRowsForm::Fill(int32_t Selected, int SelectedRow) {
  FRows->clear();
  QStringList lines = FKindless;
  lines << DanglingReferencesText(FReferences, &CardCaptionOf);
  lines << OwnerCyclesText(FCycles, FCycleCount);
  int total = 0, unlisted = 0;
  QList<QTreeWidgetItem*> items;
  for (int e = 0; e < FReferences.size(); ++e) {
    const TDanglingReferences& r = FReferences[e];
    total += r.Count;
    unlisted += r.Count - int(r.Rows.size());
    const bool movable = DanglingRowLostItsOwner(r);
    for (int i = 0; i < r.Rows.size(); ++i) {
      const TDanglingRow& row = r.Rows[i];
      auto* item = new QTreeWidgetItem;
      item->setText(colKind, KindText(r, row));
      item->setText(colName, row.ObjectID > 0 ? row.Name : QString());
      item->setText(colKey, row.ObjectID > 0 ? QString::number(row.ObjectID) : row.Key);
      item->setText(colMissing, MissingText(r, row));
      item->setToolTip(colMissing, DanglingRowText(r, row, &CardCaptionOf));
      item->setData(0, kObjectRole, row.ObjectID);
      item->setData(0, kMovableRole, movable && row.ObjectID > 0);
      item->setData(0, kEntryRole, e);
      item->setData(0, kRowRole, i);
      items << item;
    }
  }
  for (int c = 0; c < FCycles.size(); ++c)
    for (const TCycleObject& object : FCycles[c].Objects) {
      ++total;
      auto* item = new QTreeWidgetItem;
      item->setText(colKind, object.Kind.isEmpty() ? QStringLiteral("Объект") : object.Kind);
      item->setText(colName, object.Name);
      item->setText(colKey, QString::number(object.ID));
      item->setText(colMissing, CycleMissingText(FCycles[c]));
      item->setToolTip(colMissing, CycleMissingText(FCycles[c]));
      item->setData(0, kObjectRole, object.ID);
      item->setData(0, kMovableRole, true);
      item->setData(0, kEntryRole, -1 - c);
      item->setData(0, kRowRole, -1);
      items << item;
    }
  FRows->addTopLevelItems(items);
  for (int c = colKind; c < colMissing; ++c) FRows->resizeColumnToContents(c);
  QString summary =
      total == 0 ? QStringLiteral("Строк без нужных записей в базе данных нет.")
                 : QStringLiteral("Строк, которые прежняя версия программы записала без нужных им записей: %1. Они "
                                  "сохранены как есть; объект можно открыть, переместить к другому владельцу или "
                                  "удалить, и строка уйдёт из списка.")
                       .arg(total);
  if (unlisted > 0) summary += QStringLiteral(" В списке первые из них; ещё %1 появятся, когда эти будут исправлены.").arg(unlisted);
  FSummary->setText(summary);
  FText->setPlainText(lines.join(u'\n'));
  // The same object again, else the row at its place.
  QTreeWidgetItem* current = nullptr;
  for (int i = 0; Selected > 0 && i < FRows->topLevelItemCount() && !current; ++i)
    if (FRows->topLevelItem(i)->data(0, kObjectRole).toInt() == Selected) current = FRows->topLevelItem(i);
  if (!current && FRows->topLevelItemCount() > 0)
    current = FRows->topLevelItem(std::clamp(SelectedRow, 0, FRows->topLevelItemCount() - 1));
  FRows->setCurrentItem(current);
  SelectionChanged();
}

int TDanglingRowsForm::RowCount() const { return FRows->topLevelItemCount(); }

int32_t TDanglingRowsForm::SelectedObject() const {
  const QTreeWidgetItem* item = FRows->currentItem();
  return item ? item->data(0, kObjectRole).toInt() : 0;
}

int TDanglingRowsForm::SelectedEntry() const {
  const QTreeWidgetItem* item = FRows->currentItem();
  return item ? item->data(0, kEntryRole).toInt() : 0;
}

const TDanglingRow* TDanglingRowsForm::SelectedRow() const {
  const QTreeWidgetItem* item = FRows->currentItem();
  if (!item) return nullptr;
  const int e = item->data(0, kEntryRole).toInt(), i = item->data(0, kRowRole).toInt();
  if (e < 0 || e >= FReferences.size() || i < 0 || i >= FReferences[e].Rows.size()) return nullptr;
  return &FReferences[e].Rows[i];
}

void TDanglingRowsForm::SelectionChanged() {
  const QTreeWidgetItem* item = FRows->currentItem();
  const int entry = SelectedEntry();
  const TDanglingRow* row = SelectedRow();
  const bool object = SelectedObject() > 0;
  const bool circle = item && entry < 0;
  // A row of a kind's item lists (a relay, a sub-work) is mended in its
  // object's card; the object itself is not what is wrong.
  const bool ownRow = circle || (row && FReferences[entry].RowsAreObjects);
  const bool gone = row && DanglingRowOfGoneObject(FReferences[entry], *row);
  // A row the server deletes with the record it names (an owner history
  // naming a gone owner, a cause of a gone defect): no card shows it, so it
  // goes here too, whether or not it names an object.
  const bool cascades = row && !gone && DanglingRowDeletable(FReferences[entry], *row);
  FOpen->setEnabled(object);
  // A circle's objects are each other's subtree: deleting one would walk round it.
  FDelete->setEnabled((object && ownRow && !circle) || gone || cascades);
  FDelete->setToolTip(gone || cascades ? QStringLiteral("Удалить строку из базы данных") : QStringLiteral("Удалить объект из базы данных"));
  FMove->setEnabled(item && item->data(0, kMovableRole).toBool());
  // With no row there is nothing to advise: the hint gives its room back.
  FHint->setHidden(!item);
  if (!item)
    FHint->clear();
  else if (circle)
    FHint->setText(QStringLiteral("Владельцы этого объекта замкнуты в круг: переместите его (или другой объект круга) "
                                  "к владельцу, который есть в дереве."));
  else if (gone)
    FHint->setText(QStringLiteral("Объекта, которому принадлежала эта строка, в базе данных нет: её можно только "
                                  "удалить."));
  else if (cascades && object)
    FHint->setText(QStringLiteral("Строка объекта «%1» ссылается на запись, которой в базе данных нет: удалите её "
                                  "(база данных удалила бы её вместе с той записью).")
                       .arg(row->Name));
  else if (cascades)
    FHint->setText(QStringLiteral("Строка принадлежит записи, которой в базе данных нет: удалите её (база данных "
                                  "удалила бы её вместе с той записью)."));
  else if (!object)
    FHint->setText(QStringLiteral("Строка не принадлежит ни одному объекту: исправьте её в справочнике."));
  else if (!ownRow)
    FHint->setText(QStringLiteral("Строка из списков объекта «%1»: откройте объект и выберите в его карточке другое "
                                  "значение или удалите строку там.")
                       .arg(row ? row->Name : QString()));
  else if (!FMove->isEnabled())
    FHint->setText(QStringLiteral("Откройте объект и выберите в поле другое значение или удалите объект."));
  else
    FHint->setText(QStringLiteral("Переместите объект к владельцу, который есть в базе данных, или удалите его."));
}

void TDanglingRowsForm::OpenSelected() {
  const int32_t id = SelectedObject();
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  if (id <= 0 || !pis) return;
  RunReporting(
      [&] {
        ComPtr<IPowerObject> object = pis->ObjectByID(id);
        if (!object || object->Id() <= 0) {
          // Its row is there without its kind's: say so, not that it is gone.
          if (const TSimplePowerObject bare(id); bare.ObjectTypeID() != potUnknown)
            throw Exception(QStringLiteral("Объект «%1» (код %2) записан прежней версией программы без данных своего "
                                           "вида и не открывается; его можно переместить или удалить")
                                .arg(bare.Name())
                                .arg(id));
          throw Exception(QStringLiteral("Объекта с кодом %1 в базе данных уже нет").arg(id));
        }
        object->ShowForm();
      },
      QStringLiteral("DanglingRowsForm.Open"));
  RereadObject(id);
}

void TDanglingRowsForm::MoveSelected() {
  const QTreeWidgetItem* item = FRows->currentItem();
  const int32_t id = SelectedObject();
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  if (id <= 0 || !pis || !item || !item->data(0, kMovableRole).toBool()) return;
  ComPtr<IPowerObject> object = pis->ObjectByID(id);
  // An object of a kind whose table an earlier schema lacked loads without
  // its kind's row (id 0): its row of "Объект" is moved alone, as the
  // catalogue's light move does, under the same locks and checks.
  std::optional<TSimplePowerObject> bare;
  if (!object || object->Id() <= 0) {
    bare.emplace(id);
    if (bare->ObjectTypeID() == potUnknown) {
      ui::MessageDlg(QStringLiteral("Объекта с кодом %1 в базе данных уже нет").arg(id), ui::mtError, ui::mbOKOnly);
      RereadObject(id);
      return;
    }
  }
  const int32_t owner = SelectOwnerObject(bare ? bare->ObjectTypeID() : object->ObjectTypeID());
  if (owner <= 0) return;
  ComPtr<IPowerObject> to = pis->ObjectByID(owner);
  if (!to || to->Id() <= 0) return;
  if (ui::MessageDlg(QStringLiteral("Переместить объект «%1» (код %2) в «%3»?")
                         .arg(bare ? bare->Name() : object->Name())
                         .arg(id)
                         .arg(to->Name()),
                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  if (bare) {
    RunReporting(
        [&] {
          bare->SetOwnerID(owner);
          bare->Post();
        },
        QStringLiteral("DanglingRowsForm.Move"));
    RereadObject(id);
    return;
  }
  // The move the card and the catalogue make: the owner set, then the save,
  // which takes the number and writes the history under the owner's lock.
  // An owner it may not have is refused by SetOwnerID, which says why.
  bool set = false;
  if (!RunReporting(
          [&] {
            object->SetOwnerID(owner);
            set = object->OwnerID() == owner;
            if (set) object->Post();
          },
          QStringLiteral("DanglingRowsForm.Move")) ||
      !set)
    object->Refresh();
  RereadObject(id);
}

void TDanglingRowsForm::DeleteSelected() {
  const int32_t id = SelectedObject();
  const int entry = SelectedEntry();
  if (const TDanglingRow* selected = SelectedRow(); selected && DanglingRowDeletable(FReferences[entry], *selected)) {
    // A row nothing in the program shows: deleted here, after a question.
    const TDanglingRow row = *selected;
    const TDanglingReferences& r = FReferences[entry];
    const int selectedRow = FRows->indexOfTopLevelItem(FRows->currentItem());
    // A table without a key of its own holds several such rows under one
    // key (an owner history): the question names every row the delete takes.
    int rows = 0;
    try {
      QSqlDatabase db = MainDatabase();
      rows = DanglingRowsToDelete(db, r, row);
      if (rows == 0) Recheck(db, entry, {row});
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("DanglingRowsForm.Delete: ") + e.Message(), lpMain);
      ui::MessageDlg(QStringLiteral("Не удалось удалить строку (подробности в журнале)."), ui::mtError, ui::mbOKOnly);
      return;
    }
    if (rows == 0) {
      // Mended or deleted meanwhile.
      Fill(0, selectedRow);
      return;
    }
    const bool ofGoneObject = DanglingRowOfGoneObject(r, row);
    const QString why = ofGoneObject
                            ? (rows == 1 ? QStringLiteral("Объекта, которому она принадлежала, в базе данных нет")
                                         : QStringLiteral("Объекта, которому они принадлежали, в базе данных нет"))
                            : QStringLiteral("Записи (код %1), на которую %2, в базе данных нет")
                                  .arg(row.Missing, rows == 1 ? QStringLiteral("она ссылается")
                                                              : QStringLiteral("они ссылаются"));
    const QString question =
        rows == 1 ? QStringLiteral("Удалить строку таблицы «%1» (код %2)? %3, и ни одно окно программы её не покажет.")
                        .arg(GivenName(r.Table), row.Key, why)
                  : QStringLiteral("Удалить %1 таблицы «%2» (код %3)? %4, и ни одно окно программы их не покажет.")
                        .arg(RowsText(rows), GivenName(r.Table), row.Key, why);
    if (ui::MessageDlg(question, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    try {
      QSqlDatabase db = MainDatabase();
      DeleteDanglingRows(db, r, row);
      Recheck(db, entry, {row});
    } catch (const Exception& e) {
      LogMessage(QStringLiteral("DanglingRowsForm.Delete: ") + e.Message(), lpMain);
      ui::MessageDlg(QStringLiteral("Не удалось удалить строку (подробности в журнале)."), ui::mtError, ui::mbOKOnly);
      return;
    }
    Fill(0, selectedRow);
    return;
  }
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  if (id <= 0 || !pis) return;
  // The program's delete, with its own question and its own messages.
  RunReporting([&] { pis->DeleteObject(id, false); }, QStringLiteral("DanglingRowsForm.Delete"));
  RereadListed();
}

void ShowRowsLeftByTheUpdate(bool AfterUpdate) {
  TDanglingRowsForm form(QApplication::activeWindow());
  const bool read = form.Reread();
  if (read && form.RowCount() == 0 && form.Text()->toPlainText().isEmpty()) {
    if (!AfterUpdate)
      ui::MessageDlg(QStringLiteral("Строк без нужных записей в базе данных нет."), ui::mtInformation, ui::mbOKOnly);
    return;
  }
  ui::ShowModal(form);
}

}  // namespace tavex
