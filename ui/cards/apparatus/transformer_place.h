#pragma once
// Where a transformer stands (the substation or storage above it) and its
// move to another one: the move dialog asks for a comment and the moment,
// and the new owner is the storage, or the substation's cell
// "импортированные трансформаторы" (made in a switchgear of the
// transformer's class when the substation has none).

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace tavex {

class IPowerObject;
class TComplexEdit;
class TTimeEdit;

// "Перемещение оборудования": responsible (shown), comment and moment.
class TMoveCommentFrm : public QDialog {
 public:
  TMoveCommentFrm();
  QComboBox* ResponsibleComboEdit() const { return FResponsible; }
  TComplexEdit* CommentEdit() const { return FComment; }
  TTimeEdit* DateTimeEdit() const { return FDateTime; }
  // OK closes only with a date that names a day.
  void accept() override;

 private:
  QComboBox* FResponsible;
  TComplexEdit* FComment;
  TTimeEdit* FDateTime;
};

// The names of all substations and storages, as the server returns them.
QStringList PlacementNames();
// The name of the storage that owns the transformer, or of the substation
// that contains it; empty when none.
QString TransformerPlacement(IPowerObject* Transformer);

// The owner a transformer moved to the named place gets: the storage, or the
// substation's cell for imported transformers (made and stored when the
// substation has a switchgear of the transformer's class but no such cell).
// 0 when the place names no substation or storage or no cell can be found
// or made.
int32_t MoveTargetOwner(IPowerObject* Transformer, const QString& Place);

// The move of the transformer card: the dialog, then the new owner, then
// the comment and moment in the object. False when the user cancelled or
// the place gives no owner (said to the user; nothing is written).
bool MoveTransformer(IPowerObject* Transformer, const QString& Place);

}  // namespace tavex
