/*
 * Carries dictionary documents between the DictDocuments table and files. Opening reads one row,
 * checks its name, writes a private temporary copy and hands that to a program; a missing row, a
 * refused name, a failed write or a failed launch gives false. Storing posts each file as a
 * document of its own.
 */
#include "ui/dictionaries/dict_documents.h"

#include "core/log/log.h"
#include "core/product/temporal.h"
#include "objects/model/documents.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/launcher.h"

namespace tavex {

bool OpenDictDocument(int32_t DocID) {
  QString name;
  QByteArray bytes;
  {
    // The inner scope closes the query before the message box, the file write and the launch.
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Name, DataImage FROM DictDocuments WHERE ID = :ID"),
             {{QStringLiteral("ID"), DocID}});
    if (q.IsEmpty()) return false;
    q.First();
    name = q.Fields(0).AsString();
    bytes = q.Fields(1).AsBytes();
  }
  // The stored name comes from whoever stored the file: a program is never
  // started from it.
  if (ui::IsExecutableDocumentName(name)) {
    LogMessage(QStringLiteral("Документ \"%1\" не открыт: файлы этого типа запускаются как программы").arg(name),
               lpMain);
    ui::ShowError(QStringLiteral("Документ \"%1\" не открыт: файлы этого типа запускаются как программы").arg(name));
    return false;
  }
  QString path;
  try {
    path = Temporal::WritePrivateTmpFile(name, bytes);
  } catch (const Exception&) {
    LogMessage(QStringLiteral("Не удалось сохранить во временный файл!"), lpMain);
    return false;
  }
  if (!ui::OpenDocument(path)) {
    LogMessage(QStringLiteral("Не удалось запустить приложение!"), lpMain);
    return false;
  }
  return true;
}

int32_t StoreDictDocuments(const QStringList& FileNames) {
  int32_t key = 0;
  for (const QString& file : FileNames) {
    ComPtr<TPowerDocumentSet> set = MakeComObject<TPowerDocumentSet>();
    set->SetOwnerType(dotDictionary);
    ComPtr<IPowerDocument> document = set->AddDocument();
    // Storing stops at the first document that cannot be added. If that is the second of three
    // files, the first stays stored and its key is returned.
    if (!document) break;
    document->LoadFromFile(file);
    document->Post();
    key = document->DocID();
  }
  return key;
}

int32_t OpenAndSetNewDocument() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Открыть");
  options.Filter = QStringLiteral("Все файлы (*)");
  // A cancelled dialog yields no names, so the result is then 0.
  return StoreDictDocuments(ui::OpenFileNames(options));
}

}  // namespace tavex
