/*
 * Finds where a transformer stands and moves it to a substation or storage given by name.
 * MoveTransformer runs the dialog first, then resolves the place through MoveTargetOwner, and only
 * after that changes the transformer; it does not call Post on it, so posting is up to the caller.
 * Resolving the place can write to the database by itself, because a missing cell for imported
 * transformers is created and posted on the way. The id lookups go through one helper that turns
 * both "no row" and NULL into 0, so 0 means "not found" throughout.
 */
#include "ui/cards/apparatus/transformer_place.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/edits/date_time_edits.h"
#include "controls/edits/text_edits.h"
#include "db/dialect/dialect.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "objects/typelib/cells_interfaces.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/module_state.h"
#include "ui/cards/base/card_face.h"

namespace tavex {

namespace {

// Both the name searched for in the substation and the name given to a new cell. With another text
// here, cells stored under the old one are no longer found and the next move makes a second cell.
const QString kImportedCell = QStringLiteral("импортированные трансформаторы");

// The cell type of the imported transformers' cell by the transformer's class.
int32_t ImportedCellType(int32_t UnomID) {
  // Every class other than 7, 8 and 9 falls to the default, so a transformer without a class gets
  // a number too. MoveTargetOwner checks that number against the dictionary before it uses it.
  switch (UnomID) {
    case 7: return 1506;
    case 8: return 1510;
    case 9: return 1511;
    default: return 1528;
  }
}

// The first integer of a query's first row, 0 without one.
int32_t FirstId(const QString& Text, const QList<TSQLParameter>& Parameters) {
  TRowsQuery q;
  // Declared after the query and so destroyed before it, also when OpenRows throws.
  TQueryGuard close{q};
  OpenRows(q, Text, Parameters);
  return q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
}

}  // namespace

TMoveCommentFrm::TMoveCommentFrm() {
  setObjectName(QStringLiteral("MoveCommentFrm"));
  setWindowTitle(QStringLiteral("Перемещение оборудования"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  FResponsible = new QComboBox(this);
  FResponsible->setObjectName(QStringLiteral("ResponsibleComboEdit"));
  // Editable so that setEditText below can show a name the list does not hold; disabled so that
  // the user cannot change it.
  FResponsible->setEditable(true);
  FResponsible->setEnabled(false);
  AddFormRow(grid, QStringLiteral("Ответственный: "), FResponsible);
  FComment = MakeCardControl<TComplexEdit>(cckText, "CommentEdit", this);
  AddFormRow(grid, QStringLiteral("Комментарий:"), FComment);
  FDateTime = new TTimeEdit(this);
  FDateTime->setObjectName(QStringLiteral("DateTimeEdit"));
  FDateTime->SetStyle(dtDateTime);
  AddFormRow(grid, QStringLiteral("Дата:"), FDateTime);
  layout->addLayout(grid);
  AddDialogButtons(this, layout, QStringLiteral("OK"));
  FDateTime->SetValue(Now());
  FResponsible->setEditText(CurrentUserName);
}

void TMoveCommentFrm::accept() {
  // The OK button made by AddDialogButtons calls the virtual accept(), so it lands here. When the
  // check fails the dialog stays open with its input.
  if (CheckDateFields(this)) QDialog::accept();
}

QStringList PlacementNames() {
  TRowsQuery q;
  TQueryGuard close{q};
  OpenRows(q, QStringLiteral("select Наименование as Name from Объект where Код_типа_объекта = %1 or "
                             "Код_типа_объекта = %2")
                  .arg(ObjectKindNumber(potSubStation))
                  .arg(ObjectKindNumber(potStorage)));
  QStringList names;
  for (; !q.Eof(); q.Next()) names << q.Fields(0).AsString();
  return names;
}

QString TransformerPlacement(IPowerObject* Transformer) {
  ComPtr<IPowerObject> owner = Transformer ? Transformer->OwnerObject() : ComPtr<IPowerObject>();
  if (!owner) return QString();
  // A storage that owns the transformer directly is the answer; the server is asked only for other
  // owners.
  if (owner->ObjectTypeID() == potStorage) return owner->Name();
  // A transformer not stored yet has no id to search up from, so the search starts at its owner.
  const int32_t from = Transformer->Id() > 0 ? Transformer->Id() : Transformer->OwnerID();
  const int32_t substation =
      FirstId(QStringLiteral("SELECT ") + SQLDialect()->SQLFuncSchema + QStringLiteral("GetObjectSubstationID(:ID) as SubstID") +
                  SQLDialect()->SQLFromDual,
              {{QStringLiteral("ID"), from}});
  ComPtr<IPowerInfoSystem> pis = Transformer->InfoSystem();
  ComPtr<IPowerObject> place = substation > 0 && pis ? pis->ObjectByID(substation) : ComPtr<IPowerObject>();
  return place ? place->Name() : QString();
}

int32_t MoveTargetOwner(IPowerObject* Transformer, const QString& Place) {
  ComPtr<IPowerInfoSystem> pis = Transformer ? Transformer->InfoSystem() : ComPtr<IPowerInfoSystem>();
  if (!pis) return 0;
  // The place as typed may differ from its name by case and blanks; a name
  // of exactly that text comes first.
  const QString typed = Place.trimmed();
  // Typing " склад 1 " finds "Склад 1" when no name is spelled exactly "склад 1". Among equally
  // good names the lowest id wins, so the same text gives the same place each time.
  const int32_t placeId = FirstId(QStringLiteral("SELECT Код_объекта FROM Объект WHERE lower(Наименование) = lower(:Place) "
                                                 "and (Код_типа_объекта = %1 or Код_типа_объекта = %2) ORDER BY CASE "
                                                 "WHEN Наименование = :Exact THEN 0 ELSE 1 END, Код_объекта")
                                      .arg(ObjectKindNumber(potSubStation))
                                      .arg(ObjectKindNumber(potStorage)),
                                  {{QStringLiteral("Place"), typed}, {QStringLiteral("Exact"), typed}});
  ComPtr<IPowerObject> place = placeId > 0 ? pis->ObjectByID(placeId) : ComPtr<IPowerObject>();
  if (!place) return 0;
  if (place->ObjectTypeID() == potStorage) return place->Id();
  if (place->ObjectTypeID() != potSubStation) return 0;
  const QString tree = SQLDialect()->SQLFuncSchema + QStringLiteral("Дерево_объекта(:Substation, 5)");
  const QList<TSQLParameter> params{{QStringLiteral("Substation"), place->Id()}};
  // An existing cell is taken whatever the voltage class of its switchgear; the class matters only
  // below, when a cell has to be made.
  if (const int32_t cell =
          FirstId(QStringLiteral("SELECT id FROM ") + tree +
                      QStringLiteral(" WHERE ObjType = %1 and name = :Cell").arg(ObjectKindNumber(potCell)),
                  params + QList<TSQLParameter>{{QStringLiteral("Cell"), kImportedCell}}))
    return cell;
  // There is no ORDER BY, so with several switchgears of the class the server decides which one
  // gets the cell.
  const int32_t gear = FirstId(
      QStringLiteral("SELECT д.id as id FROM ") + tree +
          QStringLiteral(" д INNER JOIN РУ ON РУ.Код_РУ = д.id WHERE д.ObjType = %1 and РУ.Код_класса_напряжения = :Unom")
              .arg(ObjectKindNumber(potDispatchDevice)),
      params + QList<TSQLParameter>{{QStringLiteral("Unom"), Transformer->UnomID()}});
  if (gear <= 0) return 0;
  ComPtr<IPowerObject> cell = pis->AddObject(ObjectKindNumber(potCell));
  auto* c = dynamic_cast<IPowerCell*>(cell.get());
  if (!c) return 0;
  cell->SetName(kImportedCell);
  cell->SetOwnerID(gear);
  // The cell type is kept only where the dictionary of cell types has it:
  // a cell may store no key its dictionary lacks.
  const int32_t cellType = ImportedCellType(Transformer->UnomID());
  // FirstId gives 0 for an absent key, which differs from each type ImportedCellType returns, so
  // the cell then keeps the type AddObject left it with.
  if (FirstId(QStringLiteral("SELECT Код_типа_ячейки FROM Справочник_типов_ячеек WHERE Код_типа_ячейки = :ID"),
              {{QStringLiteral("ID"), cellType}}) == cellType)
    c->SetCellTypeID(cellType);
  cell->Post();
  // The id is read after Post, as the caller needs the id of a stored cell; one that is still not
  // positive is reported as "no owner".
  return cell->Id() > 0 ? cell->Id() : 0;
}

bool MoveTransformer(IPowerObject* Transformer, const QString& Place) {
  TMoveCommentFrm form;
  if (ui::ShowModal(form) != QDialog::Accepted) return false;
  // Worked out before the first setter below, so a refused place leaves the transformer as it was.
  const int32_t owner = MoveTargetOwner(Transformer, Place);
  // A move nowhere is refused, so the user is never told a move happened.
  if (owner <= 0) {
    ui::MessageDlg(QStringLiteral("Не удалось переместить трансформатор в \"%1\" (поле \"Размещение\"): это не "
                                  "подстанция и не склад, или в подстанции нет ячейки \"%2\" и РУ класса напряжения "
                                  "трансформатора")
                       .arg(Place.trimmed(), kImportedCell),
                   ui::mtError, ui::mbOKOnly);
    return false;
  }
  Transformer->SetMoveComment(form.CommentEdit()->text());
  Transformer->SetMoveDateTime(form.DateTimeEdit()->Value());
  Transformer->SetOwnerID(owner);
  return true;
}

}  // namespace tavex
