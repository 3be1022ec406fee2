#pragma once
// Rewriting of the object table's name in SQL text: "Objects" always means
// the table "Объект"; "Объект" means the view "ExistingObjects" while the
// existing-objects-only mode is on. Only whole identifiers outside quoted
// literals, quoted identifiers and comments are rewritten.

#include <QString>

namespace tavex {

QString RewriteObjectTableIdents(const QString& Text, bool ExistingObjectsOnly);

// With the mode of the data module's information system; the text unchanged
// while there is no data module.
QString RewriteObjectTableIdents(const QString& Text);

}  // namespace tavex
