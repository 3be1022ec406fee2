#include "platform/automation/regular_file.h"

#include <sys/stat.h>

#include <QFile>

namespace tavex {

std::unique_ptr<TFileStream> OpenRegularFileForReading(const QString& FileName) {
  struct stat st {};
  // A missing file is left to the open, which says so in its own words.
  if (::stat(QFile::encodeName(FileName).constData(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EFOpenError(QStringLiteral("Невозможно открыть файл \"%1\". Это не обычный файл").arg(FileName));
  return std::make_unique<TFileStream>(FileName, fmOpenRead);
}

}  // namespace tavex
