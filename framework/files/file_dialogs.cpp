// The file manager's dialogs: filters and titles from the type registry,
// the open and save dialogs with the checks of a chosen save name, and the
// entry points documents call before they write or read a file.

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "framework/files/file_lock.h"
#include "framework/files/file_manager.h"
#include "framework/files/file_names.h"
#include "framework/files/find_file.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

// The text before the bar is the caption and the rest are the patterns; FileTypeFilter cuts at
// that bar when it needs the patterns alone.
const QString& RasterFilter() {
  static const QString filter =
      QStringLiteral("Изображения|*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf");
  return filter;
}

QString DialogSuffix(const QString& ext) { return ext.startsWith(QLatin1Char('.')) ? ext.mid(1) : ext; }

// The chosen name made absolute, in the disk's case, with the type's
// extension when it has none.
QString DialogResult(const QString& chosen, const QString& ext) {
  // With ".gdi" as the extension, "plan" becomes "plan.gdi" and "plan.txt" stays. "plan." also has
  // an empty suffix, but its closing dot is taken as a wish for no extension, so it stays too.
  QString name = ExpandFileNameCase(chosen);
  if (QFileInfo(name).suffix().isEmpty() && !name.endsWith(QLatin1Char('.'))) name += ext;
  return name;
}

// SaveAsDialog has a separate message for each value but None, and only the one for Other shows
// the system's reason.
enum class TWriteProblem { None, ReadOnlyMedium, BadDrive, BadFolder, Other };

// Whether a file of that name can be written, found out without touching
// the file: an access check on an existing file and a temporary file made
// and removed in its folder.
TWriteProblem ProbeWritable(const QString& name, QString& reason) {
  // This test comes first because on Linux a name such as "C:\Maps\a.shp" counts as relative, and
  // the folder checks below would then look at the current folder instead.
  if (IsWindowsAbsoluteName(name)) return TWriteProblem::BadDrive;
  const QFileInfo info(name);
  const QString folder = info.absolutePath();
  if (!QFileInfo(folder).isDir()) return TWriteProblem::BadFolder;
  // The error code comes in as an argument, so errno is read before the string calls here can
  // change it. A missing or non-folder path component is reported as a bad folder, not as a system
  // error.
  auto problem = [&](int code) {
    reason = QString::fromLocal8Bit(std::strerror(code));
    if (code == EROFS) return TWriteProblem::ReadOnlyMedium;
    if (code == ENOENT || code == ENOTDIR) return TWriteProblem::BadFolder;
    return TWriteProblem::Other;
  };
  if (info.exists()) {
    // A folder of the chosen name passes the folder test above, since that looks only at its
    // parent, so it is turned down here and ends as Other.
    if (info.isDir()) return problem(EISDIR);
    if (::access(QFile::encodeName(name).constData(), W_OK) != 0) return problem(errno);
  }
  // Done for existing files as well, so a writable file in a folder that takes no new entries is
  // still reported. mkstemp replaces the X's inside this buffer, which is why the same buffer
  // gives unlink the real name.
  QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.tavex-probe-XXXXXX"));
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return problem(errno);
  ::close(fd);
  ::unlink(probe.constData());
  return TWriteProblem::None;
}

void ErrorBox(const QString& text) { ui::MessageDlg(text, ui::mtError, ui::mbOKOnly); }

}  // namespace

// The groups are compared as ordered lists: the three ex-font types in another order, like an
// empty list or a single unregistered type, fall through to the general name.
QString TFileManager::FileTypeName(const std::vector<TFileType>& AFileTypes) const {
  if (AFileTypes.size() == 1 && FileTypeInfo(AFileTypes[0])) return FileTypeInfo(AFileTypes[0])->FileNames;
  if (AFileTypes == std::vector<TFileType>{FExSymbolType, FExLineType, FExFillType})
    return QStringLiteral("Все ex-шрифты");
  if (AFileTypes == std::vector<TFileType>{FEmfType, FWmfType}) return QStringLiteral("Метафайлы");
  return QStringLiteral("Все файлы");
}

QString TFileManager::FileTypeFilter(const std::vector<TFileType>& AFileTypes) const {
  // The raster type on its own returns a complete filter, caption included, whereas other lists
  // return bare patterns. The RasterFileType >= 0 test keeps a negative type number from matching
  // a negative RasterFileType.
  if (AFileTypes.size() == 1 && RasterFileType >= 0 && AFileTypes[0] == RasterFileType) return RasterFilter();
  QStringList patterns;
  for (TFileType t : AFileTypes) {
    // Unregistered types are skipped without an error. The check also guards the FTypes index
    // further down.
    if (!FileTypeInfo(t)) continue;
    if (t == RasterFileType) {
      // Among other types the raster type adds the picture patterns.
      patterns << RasterFilter().section(QLatin1Char('|'), 1).split(QLatin1Char(';'));
      continue;
    }
    patterns << QStringLiteral("*") + FTypes[size_t(t)].FileExt;
  }
  // The picture patterns may repeat the extension of another type in the list; the first
  // occurrence keeps its place.
  patterns.removeDuplicates();
  return patterns.join(QLatin1Char(';'));
}

QString TFileManager::FileTypeDialogFilter(const std::vector<TFileType>& AFileTypes) const {
  // FileTypeFilter already gives the raster type a caption and a bar, so wrapping its result below
  // would produce a second caption.
  if (AFileTypes.size() == 1 && RasterFileType >= 0 && AFileTypes[0] == RasterFileType) return RasterFilter();
  const QString filter = FileTypeFilter(AFileTypes);
  return QStringLiteral("%1 (%2)|%3").arg(FileTypeName(AFileTypes), filter, filter);
}

QString TFileManager::FileTypeSelectTitle(const std::vector<TFileType>& AFileTypes) const {
  if (AFileTypes.size() == 1 && FileTypeInfo(AFileTypes[0])) return FileTypeInfo(AFileTypes[0])->DialogTitle;
  return QStringLiteral("Выбор файла");
}

// Takes the registration's FileName, where FileTypeName takes FileNames.
QString TFileManager::FileTypeSearchTitle(const std::vector<TFileType>& AFileTypes) const {
  if (AFileTypes.size() == 1 && FileTypeInfo(AFileTypes[0]))
    return QStringLiteral("%1 не найден, выберите его").arg(FileTypeInfo(AFileTypes[0])->FileName);
  return QStringLiteral("Файл не найден, выберите его");
}

void TFileManager::RememberDialogFolder(const QString& FileName) {
  // The dialogs start where the last one ended; the process's current
  // folder is left alone, since relative names elsewhere depend on it.
  FLastDialogFolder = QFileInfo(FileName).absolutePath();
}

QString TFileManager::OpenDialog(const QString& AFileName, TFileType AFileType, const QString& DialogTitle) {
  const QString ext = FileTypeExtension(AFileType);
  ui::TFileDialogOptions options;
  options.Caption = DialogTitle.isEmpty() ? FileTypeSelectTitle({AFileType}) : DialogTitle;
  // The suggested name gets the type's extension in place of its own: "x.abc" is offered as
  // "x.tst" for a type with ".tst".
  options.FileName = AFileName.isEmpty() ? QString() : ChangeFileExt(AFileName, ext);
  options.Directory = FLastDialogFolder;
  options.Filter = ui::VclFilter(FileTypeDialogFilter({AFileType}));
  options.DefaultSuffix = DialogSuffix(ext);
  const QString chosen = ui::OpenFileName(options);
  // An empty answer means the dialog was cancelled. It becomes EAbort, so a caller never receives
  // an empty name.
  if (chosen.isEmpty()) throw EAbort();
  const QString result = DialogResult(chosen, ext);
  RememberDialogFolder(result);
  return result;
}

// Asks until a name passes every check or the user cancels, which throws EAbort. The checks run in
// a fixed order: the caller's own file, a file open in this program, a lock held elsewhere, then
// whether the place can be written. Nothing is saved here; the caller gets only the name.
QString TFileManager::SaveAsDialog(const QString& AFileName, TFileType AFileType, const QString& DialogTitle) {
  const TFileTypeRegistration* type = FileTypeInfo(AFileType);
  if (!type) throw EFileManagerError(QStringLiteral("Неверный тип клиента менеджера файлов"));
  const QString ext = type->FileExt;
  QString proposal = AFileName.isEmpty() ? type->FileSavePrefix + ext : ChangeFileExt(AFileName, ext);
  if (proposal.isEmpty()) proposal = QStringLiteral("File");
  // A relative proposal is placed in the folder of the last dialog; with no such folder yet,
  // ExpandFileNameCase gets it as it is.
  if (QFileInfo(proposal).isRelative() && !FLastDialogFolder.isEmpty())
    proposal = QDir(FLastDialogFolder).filePath(proposal);
  // The name offered is a free one: for "Test.tst" with "Test.tst" and "Test1.tst" on disk it is
  // "Test2.tst". Saving over the old file takes a deliberate choice in the dialog.
  proposal = MakeUniqueFileName(ExpandFileNameCase(proposal));
  // Taken from the caller's name and not from the proposal, which may already have been
  // renumbered. It stays empty for a new document, and the own-file shortcut is then off.
  const QString ownKey = AFileName.isEmpty() ? QString() : FileManagerKey(AFileName);

  ui::TFileDialogOptions options;
  options.Caption = DialogTitle.isEmpty() ? FileTypeSelectTitle({AFileType}) : DialogTitle;
  options.Filter = ui::VclFilter(FileTypeDialogFilter({AFileType}));
  options.DefaultSuffix = DialogSuffix(ext);
  options.ConfirmOverwrite = true;
  for (;;) {
    options.FileName = proposal;
    options.Directory = QFileInfo(proposal).absolutePath();
    const QString chosen = ui::SaveFileName(options);
    if (chosen.isEmpty()) throw EAbort();
    const QString result = DialogResult(chosen, ext);
    RememberDialogFolder(result);
    // A refused name becomes the next proposal, so the dialog opens again on it and in its folder.
    proposal = result;
    // The caller's own file: it writes over it.
    if (!ownKey.isEmpty() && FileManagerKey(result) == ownKey) return result;
    // Has to follow the own-file test, because the caller's own file is normally open too and
    // would be refused here.
    if (GetClient(result)) {
      ErrorBox(QStringLiteral("Файл \"%1\" в настоящее время используется. Выберите другое имя файла").arg(result));
      continue;
    }
    try {
      // The lock is taken only to see whether it can be had and is given back at once, so the
      // caller returns from here with a name and no lock.
      std::unique_ptr<TFileLock> probe = LockFile(result);
      UnlockFile(probe);
    } catch (const Exception& e) {
      ErrorBox(QStringLiteral("Невозможно сохранение данных в файл %1, т.к. этот файл заблокирован другим "
                              "пользователем от изменений. Выберите для сохранения другой файл.\r(%2)")
                   .arg(result, e.Message()));
      continue;
    }
    QString reason;
    // Only None leaves the function. The break in the other cases ends the switch, and the loop
    // then shows the dialog again.
    switch (ProbeWritable(result, reason)) {
      case TWriteProblem::None:
        return result;
      case TWriteProblem::ReadOnlyMedium:
        ErrorBox(QStringLiteral("Невозможно сохранить данные в файл\r%1, т.к. на указанный диск (возможно только в "
                                "каталог)запись запрещена. Выберите для сохранения данных файл на другом диске (или в "
                                "другом каталоге).")
                     .arg(result));
        break;
      case TWriteProblem::BadDrive:
        ErrorBox(QStringLiteral("Невозможно сохранить данные в файл %1, т.к. неверно задан диск файла. Выберите для "
                                "сохранения данных файл с корректным диском.")
                     .arg(result));
        break;
      case TWriteProblem::BadFolder:
        ErrorBox(QStringLiteral("Невозможно сохранить данные в файл %1, т.к. каталог файла задан неверно. Выберите "
                                "для сохранения данных файл с корректным каталогом.")
                     .arg(result));
        break;
      case TWriteProblem::Other:
        ErrorBox(QStringLiteral("Невозможно сохранить данные в файл %1, из-за возникновения системной ошибки(%2). "
                                "Выберите для сохранения данных другой файл.")
                     .arg(result, reason));
        break;
    }
  }
}

QString TFileManager::ValidFileSave(const QString& AFileName, TFileType AFileType, const QString& DialogTitle) {
  // Only the form of the name is looked at: a well-formed name is returned without the lock and
  // write checks of SaveAsDialog, even when the file is locked.
  if (IsValidFileName(AFileName)) return ExpandFileNameCase(AFileName);
  try {
    return SaveAsDialog(AFileName, AFileType, DialogTitle);
  } catch (...) {
    // Whatever went wrong, an unregistered type included, reaches the caller as EAbort, so there
    // is one exception to handle.
    throw EAbort();
  }
}

QString TFileManager::ValidFileOpen(const QString& AFileName, const std::vector<TFileType>& AFileTypes,
                                    const QString& DialogTitle) {
  try {
    const QString openTitle = DialogTitle.isEmpty() ? FileTypeSelectTitle(AFileTypes) : DialogTitle;
    // The extension comes from the first type alone, while the filter and the titles take the
    // whole list.
    const QString ext = AFileTypes.empty() ? QString() : FileTypeExtension(AFileTypes[0]);
    return FindMissingFile(AFileName, ext, FileTypeDialogFilter(AFileTypes), FileTypeSearchTitle(AFileTypes),
                           openTitle);
  } catch (...) {
    throw EAbort();
  }
}

}  // namespace tavex
