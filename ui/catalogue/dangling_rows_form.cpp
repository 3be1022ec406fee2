#include "ui/catalogue/dangling_rows_form.h"

#include <algorithm>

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
#include "db/module/work_module.h"
#include "db/schema/schema.h"
#include "objects/typelib/interfaces.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"
#include "ui/cards/base/card_face.h"
#include "ui/catalogue/object_data_form.h"
#include "ui/catalogue/select_object_type_form.h"

namespace tavex {
namespace {

enum TColumn { colKind, colName, colKey, colMissing };
// The row's object (0: it is gone) and whether a move mends it.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kMovableRole = Qt::UserRole + 1;

// A kind as a list names it: "Опора" stays, a table's row says so.
QString KindText(const TDanglingReferences& R, const TDanglingRow& Row) {
  if (Row.ObjectID > 0) return Row.Kind.isEmpty() ? QStringLiteral("Объект") : Row.Kind;
  return QStringLiteral("Строка таблицы «%1»").arg(R.Table);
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

bool TDanglingRowsForm::Reread() {
  const int32_t selected = SelectedObject();
  const int selectedRow = FRows->currentItem() ? FRows->indexOfTopLevelItem(FRows->currentItem()) : -1;
  FRows->clear();
  QStringList lines;
  QList<TDanglingReferences> references;
  try {
    QSqlDatabase db = MainDatabase();
    lines << KindlessObjectsText(ObjectsWithoutKindRows(db));
    references = DanglingReferences(db, kDanglingRowsListed);
    lines << DanglingReferencesText(references);
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("DanglingRowsForm: ") + e.Message(), lpMain);
    // The server's own text goes to the log only.
    FSummary->setText(QStringLiteral("Не удалось прочесть строки базы данных (подробности в журнале)."));
    FText->setPlainText(QString());
    SelectionChanged();
    return false;
  }
  int total = 0, unlisted = 0;
  QList<QTreeWidgetItem*> items;
  for (const TDanglingReferences& r : references) {
    total += r.Count;
    unlisted += r.Count - int(r.Rows.size());
    const bool movable = DanglingRowLostItsOwner(r);
    for (const TDanglingRow& row : r.Rows) {
      auto* item = new QTreeWidgetItem;
      item->setText(colKind, KindText(r, row));
      item->setText(colName, row.ObjectID > 0 ? row.Name : QString());
      item->setText(colKey, row.ObjectID > 0 ? QString::number(row.ObjectID) : row.Key);
      item->setText(colMissing, DanglingRowMissingText(r, row));
      item->setToolTip(colMissing, DanglingRowText(r, row));
      item->setData(0, kObjectRole, row.ObjectID);
      item->setData(0, kMovableRole, movable && row.ObjectID > 0);
      items << item;
    }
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
  for (int i = 0; selected > 0 && i < FRows->topLevelItemCount() && !current; ++i)
    if (FRows->topLevelItem(i)->data(0, kObjectRole).toInt() == selected) current = FRows->topLevelItem(i);
  if (!current && FRows->topLevelItemCount() > 0)
    current = FRows->topLevelItem(std::clamp(selectedRow, 0, FRows->topLevelItemCount() - 1));
  FRows->setCurrentItem(current);
  SelectionChanged();
  return true;
}

int TDanglingRowsForm::RowCount() const { return FRows->topLevelItemCount(); }

int32_t TDanglingRowsForm::SelectedObject() const {
  const QTreeWidgetItem* item = FRows->currentItem();
  return item ? item->data(0, kObjectRole).toInt() : 0;
}

void TDanglingRowsForm::SelectionChanged() {
  const QTreeWidgetItem* item = FRows->currentItem();
  const bool object = SelectedObject() > 0;
  FOpen->setEnabled(object);
  FDelete->setEnabled(object);
  FMove->setEnabled(item && item->data(0, kMovableRole).toBool());
  // With no row there is nothing to advise: the hint gives its room back.
  FHint->setHidden(!item);
  if (!item)
    FHint->clear();
  else if (!object)
    FHint->setText(QStringLiteral("Объекта, которому принадлежала эта строка, в базе данных нет: открыть, "
                                  "переместить или удалить её из этого окна нельзя."));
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
        if (!object || object->Id() <= 0)
          throw Exception(QStringLiteral("Объекта с кодом %1 в базе данных уже нет").arg(id));
        object->ShowForm();
      },
      QStringLiteral("DanglingRowsForm.Open"));
  Reread();
}

void TDanglingRowsForm::MoveSelected() {
  const QTreeWidgetItem* item = FRows->currentItem();
  const int32_t id = SelectedObject();
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  if (id <= 0 || !pis || !item || !item->data(0, kMovableRole).toBool()) return;
  ComPtr<IPowerObject> object = pis->ObjectByID(id);
  if (!object || object->Id() <= 0) {
    ui::MessageDlg(QStringLiteral("Объекта с кодом %1 в базе данных уже нет").arg(id), ui::mtError, ui::mbOKOnly);
    Reread();
    return;
  }
  const int32_t owner = SelectOwnerObject(object->ObjectTypeID());
  if (owner <= 0) return;
  ComPtr<IPowerObject> to = pis->ObjectByID(owner);
  if (!to || to->Id() <= 0) return;
  if (ui::MessageDlg(QStringLiteral("Переместить объект «%1» (код %2) в «%3»?").arg(object->Name()).arg(id).arg(to->Name()),
                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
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
  Reread();
}

void TDanglingRowsForm::DeleteSelected() {
  const int32_t id = SelectedObject();
  ComPtr<IPowerInfoSystem> pis = CatalogueInfoSystem();
  if (id <= 0 || !pis) return;
  // The program's delete, with its own question and its own messages.
  RunReporting([&] { pis->DeleteObject(id, false); }, QStringLiteral("DanglingRowsForm.Delete"));
  Reread();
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
