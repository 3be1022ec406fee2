/*
 * Shows a storage's card with a list of the equipment lying in it, and lets the user create a
 * piece there or move one out to another owner. The plain fields come from the constant tables
 * through TTableCard; the list and its buttons are built by hand on the first custom page. Showing
 * that page reloads the list from the database, while adding and mounting change just the affected
 * row. Rows carry the object id under kIdRole and the kind as their icon, and mounting relies on
 * both.
 */
#include "ui/cards/substations/storage_frm.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "controls/trees/ex_tree_view.h"
#include "db/services/database_services.h"
#include "db/types/stored_kinds.h"
#include "objects/rows/rows.h"
#include "objects/typelib/substations_interfaces.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/column_sort.h"
#include "ui/cards/base/equipment_rows.h"

namespace tavex {

namespace storage_rows {

// CustomPages counts only the cpkCustom tabs, in this order: "Оборудование" is entry 0 there
// although it is tab 1 here.
const TCardFace kFace{"StorageForm", 360, 240,
                      {{"Общие сведения", "CommonPage"},
                       {"Оборудование", "EquipmentPage", cpkCustom},
                       {"Материалы", "MaterialPage", cpkCustom},
                       {"Кадастр", "TabSheetCadastre", cpkCadastre}}};

const TCardRow kRows[] = {
    NameRow(0),
    {.Caption = "Сети:", .Name = "NetEdit", .Kind = cckObject, .Get = MemberGet<&IPowerObject::OwnerID>,
     .Set = MemberSet<&IPowerObject::SetOwnerID>, .Required = "Необходимо указать сети "},
    // Shows the address; the address window edits it.
    {.Caption = "Адрес:", .Name = "AddressEdit", .Kind = cckObject},
};

// Set in column 0 of each row; opening, mounting and the sorter read it.
constexpr int kIdRole = Qt::UserRole;

}  // namespace storage_rows

TStorageForm::TStorageForm(QWidget* Owner)
    : TTableCard(QStringLiteral("TStorageForm"), Owner, storage_rows::kFace, storage_rows::kRows, true) {
  HookNetChooser(QStringLiteral("NetEdit"), QStringLiteral("Выбор сети, в состав которой входит подстанция"), true);
  // The object is asked for at each call instead of being captured, as the card may hold none yet.
  HookAddressEdit(QStringLiteral("AddressEdit"), [this] {
    auto* storage = dynamic_cast<IPowerStorage*>(DataObj());
    return storage ? storage->Address() : ComPtr<IBaseAddress>();
  });
  QWidget* page = FWidgets.CustomPages[0];
  FObjectsList = new QTreeWidget(page);
  FObjectsList->setObjectName(QStringLiteral("ObjectsList"));
  FObjectsList->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Находился ранее")});
  FObjectsList->setRootIsDecorated(false);
  FObjectsList->setSelectionMode(QAbstractItemView::SingleSelection);
  FObjectsList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FObjectsList->header()->setStretchLastSection(true);
  page->layout()->addWidget(FObjectsList);
  auto* buttons = new QHBoxLayout;
  FAddButton = new QPushButton(QStringLiteral("Новое оборудование..."), page);
  FAddButton->setObjectName(QStringLiteral("AddButton"));
  FMountButton = new QPushButton(QStringLiteral("Установить..."), page);
  FMountButton->setObjectName(QStringLiteral("MountButton"));
  FMountButton->setEnabled(false);
  buttons->addWidget(FAddButton);
  buttons->addWidget(FMountButton);
  buttons->addStretch();
  // The cast is unchecked: the custom page's layout has to be a QBoxLayout.
  static_cast<QBoxLayout*>(page->layout())->addLayout(buttons);
  // Lets eventFilter see the page's Show event, which is what loads the list.
  page->installEventFilter(this);
  FSort = std::make_unique<TThreeStateSort>(FObjectsList, storage_rows::kIdRole);
  QObject::connect(FAddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  QObject::connect(FMountButton, &QPushButton::clicked, this, [this] { MountButtonClick(); });
  QObject::connect(FObjectsList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMount(); });
  QObject::connect(FObjectsList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Row, int) {
    IPowerObject* o = DataObj();
    ComPtr<IPowerInfoSystem> pis = o ? o->InfoSystem() : ComPtr<IPowerInfoSystem>();
    if (ComPtr<IPowerObject> piece = pis ? pis->ObjectByID(Row->data(0, storage_rows::kIdRole).toInt()) : nullptr)
      piece->ShowForm();
  });
}

// Defined here, where column_sort.h makes TThreeStateSort a complete type for the unique_ptr to
// delete.
TStorageForm::~TStorageForm() = default;

// value(0) gives null for an empty list, where indexing would be invalid. The event is always
// passed on to the base.
bool TStorageForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FWidgets.CustomPages.value(0) && Event->type() == QEvent::Show) EquipmentPageShow();
  return TTableCard::eventFilter(Watched, Event);
}

void TStorageForm::UpdateMount() { FMountButton->setEnabled(!FObjectsList->selectedItems().isEmpty()); }

// The children and their latest former owners in two reads; a former
// place is named once however many pieces came from it.
void TStorageForm::EquipmentPageShow() {
  IPowerObject* storage = DataObj();
  FObjectsList->setUpdatesEnabled(false);
  FObjectsList->clear();
  ComPtr<IPowerInfoSystem> pis = storage ? storage->InfoSystem() : ComPtr<IPowerInfoSystem>();
  // A storage not yet stored leaves the list empty. This is a condition rather than an early
  // return, because updates must be switched on again and the button set below.
  if (storage && pis && storage->Id() > 0) {
    const QList<TSQLParameter> params{{QStringLiteral("StorageID"), storage->Id()}};
    QHash<int32_t, int32_t> formerOwner;
    {
      TRowsQuery q;
      TQueryGuard close{q};
      OpenRows(q,
               QStringLiteral("SELECT h.Код_объекта, h.Код_бывшего_владельца FROM История_изменения_владельца h "
                              "INNER JOIN Объект o ON o.Код_объекта = h.Код_объекта "
                              "WHERE o.Код_объекта_владельца = :StorageID ORDER BY h.Код_объекта, h.Дата_изменения DESC"),
               params);
      for (; !q.Eof(); q.Next()) {
        const int32_t id = q.Fields(0).AsInteger();
        // Rows come newest first within an object, so the first one wins: if piece 7 left place 5
        // in 2019 and place 3 in 2021, 3 is kept. A NULL owner is entered as 0 and likewise blocks
        // older rows.
        if (!formerOwner.contains(id)) formerOwner.insert(id, q.Fields(1).IsNull() ? 0 : q.Fields(1).AsInteger());
      }
    }
    QHash<int32_t, QString> placeNames;
    // Prefers the name of the place's top owner and falls back to its own name. Empty results are
    // remembered too, so a place that cannot be found is looked up once.
    auto placeName = [&](int32_t Id) {
      if (Id <= 0) return QString();
      auto known = placeNames.constFind(Id);
      if (known != placeNames.constEnd()) return *known;
      QString name;
      if (ComPtr<IPowerObject> place = pis->ObjectByID(Id); place && place->Id() > 0) {
        name = place->GetTopOwnerName();
        if (name.isEmpty()) name = place->Name();
      }
      placeNames.insert(Id, name);
      return name;
    };
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q,
             QStringLiteral("SELECT Код_объекта, Наименование, Код_типа_объекта FROM Объект "
                            "WHERE Код_объекта_владельца = :StorageID ORDER BY Код_объекта"),
             params);
    for (; !q.Eof(); q.Next()) {
      const int32_t id = q.Fields(0).AsInteger();
      // A piece without history yields 0 from value(), and placeName turns that into an empty
      // text.
      auto* row = new QTreeWidgetItem(FObjectsList, {q.Fields(1).AsString(), placeName(formerOwner.value(id))});
      row->setData(0, storage_rows::kIdRole, id);
      SetNodeImageIndex(row, GetObjectTypeImageIndex(RowObjectKind(q.Fields(2).AsInteger())));
    }
  }
  FSort->Sort();
  FObjectsList->setUpdatesEnabled(true);
  UpdateMount();
}

// A row appears only after the piece's card was accepted. Its former place stays empty, since the
// piece was created here.
void TStorageForm::AddButtonClick() {
  IPowerObject* storage = DataObj();
  if (!storage) return;
  storage->SetUnomID(0);
  QList<PowerObjectTypesConstants> types;
  // The kinds the storage takes, in the order of their numbers, as the type
  // list offers them.
  for (const PowerObjectTypesConstants kind : kStoredObjectKinds)
    if (storage->SupportChildren(kind)) types << kind;
  const PowerObjectTypesConstants type = CatalogueWindows().SelectObjectTypeFromList(types, QString());
  if (type == potUnknown) return;
  ComPtr<IPowerObject> piece = storage->AddChild(type);
  if (!piece || !piece->ShowForm()) return;
  auto* row = new QTreeWidgetItem(FObjectsList, {piece->Name(), QString()});
  // Name and id are read after ShowForm, so they are those the card left behind.
  row->setData(0, storage_rows::kIdRole, piece->Id());
  SetNodeImageIndex(row, GetObjectTypeImageIndex(type));
}

void TStorageForm::MountButtonClick() {
  const QList<QTreeWidgetItem*> selected = FObjectsList->selectedItems();
  IPowerObject* storage = DataObj();
  if (selected.isEmpty() || !storage) return;
  QTreeWidgetItem* row = selected.first();
  // The kind is not stored in the row but derived back from its icon, so a row added without
  // SetNodeImageIndex could not be mounted properly.
  const PowerObjectTypesConstants type = GetObjectTypeByImageIndex(NodeImageIndex(row));
  const int32_t owner = CatalogueWindows().SelectOwnerObjectType(type);
  if (owner <= 0) return;
  ComPtr<IPowerInfoSystem> pis = storage->InfoSystem();
  ComPtr<IPowerObject> piece = pis ? pis->ObjectByID(row->data(0, storage_rows::kIdRole).toInt()) : nullptr;
  if (!piece) return;
  // A refused store keeps the piece in the storage and its row.
  if (!RunReporting(
          [&] {
            // The new owner takes effect in the database with Post; both calls run inside
            // RunReporting so that a failure of either leaves the row alone.
            piece->SetOwnerID(owner);
            piece->Post();
          },
          QStringLiteral("MountButtonClick")))
    return;
  // Deleting a QTreeWidgetItem also takes it out of its tree.
  delete row;
  UpdateMount();
}

}  // namespace tavex
