/*
 * Runs the import of an exchange document as a fixed sequence and hooks the export into the
 * services table. The stream is parsed whole, then the dictionary entries are matched, the user is
 * asked or warned, the importer plans, and only then is anything written. Each stage can end the
 * import, and those before the transaction have nothing to undo. A single progress scope spans the
 * stages after parsing, and one importer object carries the plan into the writing. Exceptions
 * derived from std::exception end in one handler that logs and tells them, so callers see just a
 * count or -1.
 */
#include "ui/inventory/exchange/xml_exchange.h"

#include <QBuffer>
#include <optional>
#include <typeinfo>

#include "core/log/log.h"
#include "db/transactions/transaction_level.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/plugin_module.h"
#include "plugin/core/power_info_system.h"
#include "plugin/core/power_services.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"
#include "ui/inventory/exchange/exchange_progress.h"
#include "ui/inventory/exchange/import_entries.h"
#include "ui/inventory/exchange/progress_form.h"
#include "ui/inventory/exchange/xml_importer.h"

namespace tavex {

const QString& ImportLogPrefix() {
  static const QString prefix = QStringLiteral("Импорт из XML: ");
  return prefix;
}

namespace {

// What the user is told of a file before anything of it is written: objects
// of kinds this program has no name for, and a header that counts objects
// the file does not hold (an export cut short, a file edited by hand).
QString DocumentWarnings(const TExchangeDocument& Document) {
  // Collects up to two independent paragraphs. With neither, the joined result is an empty string,
  // which the caller takes as nothing to log or show.
  QStringList told;
  if (const QStringList unknown = UnknownTypeElements(Document); !unknown.isEmpty()) {
    // Keeps the box readable: of 23 unknown objects the first 20 are listed and the tail says 3
    // more. A shorter list is taken whole by mid().
    constexpr int kShown = 20;
    QString text = QStringLiteral("Объекты неизвестных системе типов не будут импортированы (вместе с вложенными):\n") +
                   unknown.mid(0, kShown).join(u'\n');
    if (unknown.size() > kShown) text += QStringLiteral("\n... и ещё %1").arg(unknown.size() - kShown);
    told << text;
  }
  // A file without the count (0) has nothing to compare.
  if (Document.ObjectCount > 0 && Document.ObjectCount != Document.ObjectsRead) {
    // The sign picks the word and the magnitude is printed: a header of 11 over 9 objects read
    // gives 2 and "меньше", a header of 8 gives -1, told as 1 and "больше".
    const int32_t difference = Document.ObjectCount - Document.ObjectsRead;
    told << QStringLiteral("В заголовке файла указано объектов: %1, а в файле их %2 - на %3 %4. Файл записан не "
                           "полностью или изменён после записи; импортируются объекты, которые в нём есть.")
                .arg(Document.ObjectCount)
                .arg(Document.ObjectsRead)
                .arg(difference > 0 ? difference : -difference)
                .arg(difference > 0 ? QStringLiteral("меньше") : QStringLiteral("больше"));
  }
  return told.join(QStringLiteral("\n\n"));
}

// For exceptions outside the program's own hierarchy the name comes from typeid, whose spelling
// depends on the compiler, so it suits the log only.
QString ErrorClassName(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return QString::fromLatin1(e->ClassName());
  return QString::fromLatin1(typeid(E).name());
}

QString ErrorMessage(const std::exception& E) {
  if (const auto* e = dynamic_cast<const Exception*>(&E)) return e->Message();
  return QString::fromUtf8(E.what());
}

}  // namespace

// The buffer is local, which is enough because the stream overload finishes the whole import
// before it returns.
int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, const QByteArray& Bytes, IPowerObject* CurrentObject,
                         TProgress* Progress) {
  QBuffer buffer;
  buffer.setData(Bytes);
  buffer.open(QIODevice::ReadOnly);
  return ImportObjectsFromXml(InfoSystem, buffer, CurrentObject, Progress);
}

// Zero differs from a negative count: the import ran to its end but wrote no object, and the user
// has not necessarily heard why.
void TellImportResult(int Written) {
  if (Written < 0) return;
  ui::MessageDlg(Written > 0 ? QStringLiteral("Импорт из XML завершен: записано объектов: %1.").arg(Written)
                             : QStringLiteral("Импорт из XML завершен: ни один объект не записан (подробности в журнале)."),
                 ui::mtInformation, ui::mbOKOnly);
}

int ImportObjectsFromXml(IPowerInfoSystem* InfoSystem, QIODevice& File, IPowerObject* CurrentObject,
                         TProgress* Progress) {
  using namespace xml_exchange;
  try {
    // Thrown inside the try, so a null information system is reported like any other failure and
    // returns -1.
    if (!InfoSystem) throw Exception(QStringLiteral("Информационная система не задана"));
    const TExchangeDocument document = ReadExchangeDocument(File);
    // Leaves before the first log line and before the progress window, so a foreign document
    // passes without a trace here.
    if (document.RootName != QStringView(kExchangeRootName)) return -1;
    LogMessage(QStringLiteral(">>>Импорт из XML"), lpMain);
    LogMessage(ImportLogPrefix() + QString::number(document.ObjectCount) + QStringLiteral(" объектов..."), lpMain);
    // Every object is stepped twice: its dictionary entries read, then the object written.
    TProgressScope progress(Progress, QStringLiteral("Импорт из XML"),
                            QStringLiteral("Импорт объектов из XML-файла.\nПожалуйста, подождите..."),
                            QStringLiteral("Начало импорта"), 2 * document.ObjectsRead, 3078);
    const TExchangeDictionaries references;
    // Counts the objects whose entries were read. With 200 objects the window is updated at 1, 65,
    // 129, 193 and 200, against a maximum of 400, the other half being left for the writing.
    int read = 0;
    // Optional because the entries are built inside the try below but used after it.
    std::optional<TDictionaryEntries> entries;
    try {
      entries.emplace(document, references, [&](const TExchangeObject& E) {
        // Checked for each object, although drawing is thinned out, so Cancel does not wait for
        // the next redraw. Throwing is how the callback abandons the construction around it.
        if (progress.Broken()) throw TImportCancelled();
        // The window is drawn anew a few times a second, not for each of a
        // hundred thousand objects.
        if (++read % 64 == 1 || read == document.ObjectsRead)
          progress.Step(read, QStringLiteral("Записи справочников: ") + E.Name);
      });
    } catch (const TImportCancelled&) {
      // The progress is ended before the final box, as in the branches below; Aside is for boxes
      // after which the import may go on.
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: ничего не записано"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    // Never empty here: a cancelled construction has returned, and any other exception has left
    // this block.
    const TDictionaryEntries& dictionaries = *entries;
    try {
      progress.Aside([&] { dictionaries.ConfirmKeysOnly(); });
    } catch (const TImportDeclined&) {
      // Only logged, since the user has just given this answer in a box.
      LogMessage(QStringLiteral("Импорт из XML отменён пользователем: записи справочников только по кодам"), lpMain);
      return -1;
    }
    // Said before the transaction: no message waits while rows are locked.
    if (const QString told = DocumentWarnings(document); !told.isEmpty()) {
      LogMessage(ImportLogPrefix() + told, lpMain);
      progress.Aside([&] { ui::MessageDlg(told, ui::mtWarning, ui::mbOKOnly); });
    }
    // Plan and Run must use this same importer and the same document, because the answers gathered
    // by the first decide what the second writes.
    TImporter importer(InfoSystem, CurrentObject, progress, references, dictionaries, document.ObjectsRead);
    // The questions first: no row of another user's objects is held while
    // the user thinks them over.
    if (!importer.Plan(document)) {
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: ничего не записано"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    // One transaction: a failure or a Cancel leaves no half of a tree behind.
    TTransactionLevel level(ObjectsTransactions());
    if (!importer.Run(document)) {
      // Rolled back before the box opens, so no row stays locked while the message waits for the
      // user.
      level.Rollback();
      progress.End();
      LogMessage(QStringLiteral("Импорт из XML прерван пользователем: изменения отменены"), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML прерван. Ни один объект не импортирован."), ui::mtInformation,
                     ui::mbOKOnly);
      return -1;
    }
    // Committed before success is logged or told: if the commit throws, the handler reports a
    // failure and no line claims written objects.
    level.Commit();
    LogMessage(QStringLiteral("<<<Импорт из XML: записано объектов: %1").arg(importer.Written()), lpMain);
    progress.End();
    // What did not come: links to objects that are nowhere, and values the
    // file has no room for.
    QStringList told;
    // These three lists are warnings about an import already committed; they do not change the
    // count returned.
    if (!importer.Unlinked().isEmpty())
      told << QStringLiteral("Не записаны связи с объектами, которых нет ни в файле, ни в этой базе данных:\n") +
                  importer.Unlinked().join(u'\n');
    if (!importer.OtherKind().isEmpty())
      told << QStringLiteral("Не записаны связи, которые ссылаются на объекты другого типа:\n") +
                  importer.OtherKind().join(u'\n');
    if (!importer.NotCarried().isEmpty())
      told << QStringLiteral("Файл обмена не переносит эти сведения объектов, они не записаны:\n") +
                  importer.NotCarried().join(u'\n');
    if (!told.isEmpty()) {
      LogMessage(ImportLogPrefix() + told.join(u'\n'), lpMain);
      ui::MessageDlg(QStringLiteral("Импорт из XML: записано объектов: %1.\n").arg(importer.Written()) +
                         told.join(u'\n'),
                     ui::mtWarning, ui::mbOKOnly);
    }
    return importer.Written();
  } catch (const std::exception& e) {
    // Unwinding has already destroyed the transaction level and the progress scope when this runs,
    // so the error box opens after both are gone.
    const QString text =
        QStringLiteral("Не удалось произвести импорт из XML: %1 (%2)").arg(ErrorMessage(e), ErrorClassName(e));
    LogMessage(text, lpMain);
    if (const auto* exchange = dynamic_cast<const EXmlExchangeError*>(&e); exchange && !exchange->Detail().isEmpty())
      LogMessage(QStringLiteral("Импорт из XML: разбор XML: ") + exchange->Detail(), lpMain);
    // The exception's class and the reader's own words are for the log.
    ui::MessageDlg(QStringLiteral("Не удалось произвести импорт из XML: %1").arg(ErrorMessage(e)), ui::mtError,
                   ui::mbOKOnly);
  }
  return -1;
}

// A null or differently implemented information system falls back to the module's own instance.
// The result is still null when there is no instance, or its window is missing or not a TProgress.
TProgress* InfoSystemProgress(IPowerInfoSystem* InfoSystem) {
  TPowerInfoSystem* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  if (!info) info = PowerInfoSystemInstance();
  return info ? qobject_cast<TProgress*>(info->ProgressWindow()) : nullptr;
}

void InstallExchangeServices() {
  // The two flags of the slot's signature are ignored. The holder returned by InfoSystem() is a
  // temporary that lives to the end of the return statement, hence through the whole export.
  PowerObjectServices().ExportObjectsToXml = [](IPowerObject* Object, bool, bool) {
    return ExportObjectsToXml(Object, Object ? InfoSystemProgress(Object->InfoSystem().get()) : nullptr);
  };
}

void UninstallExchangeServices() { PowerObjectServices().ExportObjectsToXml = nullptr; }

}  // namespace tavex
