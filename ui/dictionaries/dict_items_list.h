#pragma once
// The statement of the dictionary editor's record list: key, description,
// the texts of the descriptive columns (looked-up texts for lookups), the
// hidden flag, the user's column filters as bound "contains" tests on every
// server, and the view modes "все записи", "только используемые" and
// "только неиспользуемые" over the columns that refer to the dictionary.

#include <QList>
#include <QString>

#include "db/dialect/dialect.h"

namespace tavex {

class TActiveDict;

enum TDictViewMode { dvmAll, dvmUsed, dvmUnused };

struct TReferringColumn {
  QString Table;
  QString Column;
};

// The foreign-key columns that refer to the dictionary's table (and, for
// organisations and individuals, to "LegalEntities"), from the server's
// catalogue; the dictionary's own key column does not count.
QList<TReferringColumn> ReferringColumns(const TActiveDict& Dict);

// The list statement. A used record is one that some referring column
// holds; without referring columns "used" lists nothing and "unused" lists
// everything.
TSQLStatement DictItemsListStatement(const TActiveDict& Dict, TDictViewMode ViewMode, bool ShowHidden,
                                     const QList<TReferringColumn>& Referring);

// The column of the list statement that carries a descriptive item's text.
QString DescriptiveTextColumn(int Index);

}  // namespace tavex
