#pragma once
// The import of an exchange document's objects into the database of an
// information system, matching objects by their GUIDs: the questions asked
// first (Plan), then the objects and their links written (Run), inside the
// transaction the caller holds.

#include <QString>
#include <QStringList>
#include <memory>

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
class TDictionaryEntries;
class TExchangeDictionaries;
struct TExchangeDocument;

namespace xml_exchange {

class TProgressScope;

// Ends the import at every level: Cancel in the progress window or in a question.
struct TImportCancelled {};

class TImporter {
 public:
  // Position: where the progress stands when the objects' writing begins.
  TImporter(IPowerInfoSystem* Info, IPowerObject* Current, TProgressScope& Progress,
            const TExchangeDictionaries& References, const TDictionaryEntries& Dictionaries, int Position);
  ~TImporter();
  TImporter(const TImporter&) = delete;
  TImporter& operator=(const TImporter&) = delete;

  // How many objects the import wrote (each once, however often stored).
  int Written() const;
  // Every question of the import, asked before its transaction, writing
  // nothing. False when the user cancelled.
  bool Plan(const TExchangeDocument& Document);
  // False when the import was cancelled. After Plan, the answers given
  // there are taken again, and nothing is asked while the rows are held.
  bool Run(const TExchangeDocument& Document);
  // The links not written because their objects are neither in the file
  // nor in this database, one line each.
  const QStringList& Unlinked() const;
  // The links not written because the file names an object of a kind the
  // link does not take.
  const QStringList& OtherKind() const;
  // The kinds of the file's objects with values the file cannot carry.
  QStringList NotCarried() const;

 private:
  class TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace xml_exchange
}  // namespace tavex
