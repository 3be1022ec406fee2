#include "ui/cards/card_field_captions.h"

#include <QHash>
#include <memory>

#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

QString CardFieldCaption(PowerObjectTypesConstants Kind, const QString& Table, const QString& Column) {
  const TCardKind* kind = CardKindOf(Kind);
  if (!kind || !kind->Create) return QString();
  // By card class: the kinds one card serves share its declarations. A
  // card's fields are declared as it is built, before any object is set.
  static QHash<QString, QHash<QString, QString>> known;
  auto found = known.constFind(kind->ClassName);
  if (found == known.constEnd()) {
    QHash<QString, QString> captions;
    const std::unique_ptr<TDataFrameForm> card = kind->Create(nullptr);
    for (const TCardField& f : card->Fields().Fields()) {
      if (f.Column.isEmpty() || f.FilterOnly) continue;
      const QString caption = FieldCaptionText(f.Caption);
      const QString column = f.Column.toLower();
      if (!caption.isEmpty() && !captions.contains(column)) captions.insert(column, caption);
    }
    found = known.insert(kind->ClassName, captions);
  }
  return found->value(Table.toLower() + u'.' + Column.toLower());
}

}  // namespace tavex
