#include "ui/cards/card_field_captions.h"

#include <QHash>
#include <memory>

#include "db/types/object_kinds.h"
#include "ui/cards/base/data_frame_form.h"
#include "ui/cards/card_registry.h"

namespace tavex {

QString KindFieldColumn(const QString& Declared, PowerObjectTypesConstants Kind) {
  if (!Declared.startsWith(QStringLiteral("*."))) return Declared;
  const char* table = nullptr;
  ForEveryKind([&](const TObjectKind& k) {
    if (k.Code == Kind && k.Table && k.Dictionary && !table) table = k.Table;
  });
  return table ? QString::fromUtf8(table) + Declared.mid(1) : QString();
}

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
  const QString column = Table.toLower() + u'.' + Column.toLower();
  if (const auto exact = found->constFind(column); exact != found->constEnd()) return *exact;
  // A field of the table of the kind's model, declared for every kind the card serves.
  const QString own = KindFieldColumn(QStringLiteral("*.") + Column, Kind);
  return own.compare(column, Qt::CaseInsensitive) == 0 ? found->value(QStringLiteral("*.") + Column.toLower())
                                                       : QString();
}

}  // namespace tavex
