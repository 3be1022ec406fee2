/*
 * Turns database values into plain ones for the site classes: a NULL number column becomes 0, an
 * empty or NULL variant becomes the empty text, and a dictionary description goes through that
 * same text rule after its lookup.
 */
#include "objects/substations/site_rows.h"

#include "db/services/database_services.h"
#include "platform/data/dataset.h"

namespace tavex {

int32_t SiteInt(TADOQuery& Query, const char* Column) {
  const TField& f = Query.FieldByName(QString::fromUtf8(Column));
  return f.IsNull() ? 0 : f.AsInteger();
}

double SiteFloat(TADOQuery& Query, const char* Column) {
  const TField& f = Query.FieldByName(QString::fromUtf8(Column));
  return f.IsNull() ? 0.0 : f.AsFloat();
}

QString SiteText(const TVariant& Value) { return Value.IsEmpty() || Value.IsNull() ? QString() : Value.ToString(); }

QString SiteDictText(const QString& Table, const QString& KeyField, int32_t ID, bool ZeroIsEmpty) {
  TVariant value;
  GetFieldValueByID(Table, KeyField, QStringLiteral("Описание"), ID, value);
  const QString text = SiteText(value);
  // Without ZeroIsEmpty the text "0" is returned as it is.
  return ZeroIsEmpty && text == QStringLiteral("0") ? QString() : text;
}

}  // namespace tavex
