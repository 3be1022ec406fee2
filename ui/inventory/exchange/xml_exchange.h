#pragma once
// The XML exchange of network objects: an object with its whole subtree as
// an "OrvistaPowerDocument", and such a document read into the database of
// an information system, matching objects by their GUIDs.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TProgress;

// The document of the object and its subtree, UTF-8 with its declaration.
// Cancel in the progress window ends it early with what was written. Errors
// pass to the caller.
QString ExportObjectsToXml(IPowerObject* Object, TProgress* Progress);

// Reads the document into the database, the top-level objects under
// CurrentObject (may be null). The whole import is one transaction: an error
// or a Cancel leaves the database as it was and tells the user so. A
// document whose root is not an exchange document's is ignored. A file is
// read as a stream; one too large is refused before it is read. The number
// of objects written; -1 when nothing was (an error or a Cancel, told to the
// user already, or no exchange document).
int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, QIODevice& File, IPowerObject* CurrentObject,
                         TProgress* Progress);
int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, const QByteArray& Bytes, IPowerObject* CurrentObject,
                         TProgress* Progress);
// Tells the user how an import ended that wrote Written objects (-1: it was
// told already).
void TellImportResult(int Written);

// The progress window of the information system, null when it made none.
TProgress* InfoSystemProgress(IPowerInfoSystem* InfoSystem);

// Fills the exchange entries of the services tables and the progress window
// the information system makes.
void InstallExchangeServices();
void UninstallExchangeServices();

}  // namespace tavex
