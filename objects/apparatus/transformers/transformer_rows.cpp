/*
 * Fetches one field of the catalogue row with the given key into a local variant and returns its
 * text form from ApparatusValueText.
 */
#include "objects/apparatus/transformers/transformer_rows.h"

#include "db/services/database_services.h"
#include "objects/apparatus/apparatus_rows.h"

namespace tavex::transformer_rows {

QString LookedUpText(const QString& Table, const QString& KeyField, int32_t ID, const QString& Field) {
  TVariant value;
  GetFieldValueByID(Table, KeyField, Field, ID, value);
  return ApparatusValueText(value);
}

}  // namespace tavex::transformer_rows
