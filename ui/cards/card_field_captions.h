#pragma once
// The captions the cards show for the columns their fields store or show,
// read from the cards' own field declarations (TCardField::Column), so a
// window that names a stored row's field (the list of rows an update left)
// names it as the card of its object does.

#include <QString>

#include "db/types/type_library.h"

namespace tavex {

// The caption the card of that kind shows for the column Table.Column
// ("Опора", "Код_линии_1": "Размещение в дереве"), names matched without
// case (the server folds them); empty where the kind has no card, or its
// card shows no field of that column or shows it without a caption. The
// card is built once per card class, off-screen and without an object, the
// first time one of its kinds is asked; the main thread only.
QString CardFieldCaption(PowerObjectTypesConstants Kind, const QString& Table, const QString& Column);

// A field's declared column (TCardField::Column) as it is stored for that
// kind: "*.Код_типа_выключателя" (a column of the table where the kind
// keeps its model, on a card serving kinds of several such tables) becomes
// "Вакуумный_выключатель.Код_типа_выключателя"; empty for a kind that
// keeps no model (the generic breaker). Any other column is as declared.
QString KindFieldColumn(const QString& Declared, PowerObjectTypesConstants Kind);

}  // namespace tavex
