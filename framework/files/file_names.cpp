/*
 * Reduces different spellings of a file name to one by asking the disk. FileManagerKey settles
 * depot and Windows absolute names first and sends the rest through ExpandFileNameCase, which
 * walks down from the root and lets EntryInDiskCase search a folder only for parts without an
 * exact match. Nothing is kept between calls, so results follow the disk and the current folder at
 * that moment. Apart from MakeUniqueFileName, which probes for free names, the other functions
 * look at the text alone.
 */
#include "framework/files/file_names.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "framework/depots/depot.h"

namespace tavex {
namespace {

// Limited to A-Z and a-z, so a Cyrillic letter before a colon is not taken for a drive.
bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The entry of Folder named Name in another letter case; empty when none.
QString EntryInDiskCase(const QString& Folder, const QString& Name) {
  QDir dir(Folder);
  if (!dir.exists()) return QString();
  // Hidden and system entries are included so that dot files can be matched too. Sorting by name
  // settles which of several candidates comes first.
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
  for (const QString& entry : entries)
    if (entry.compare(Name, Qt::CaseInsensitive) == 0) return entry;
  return QString();
}

}  // namespace

bool IsWindowsAbsoluteName(const QString& FileName) {
  // The length test must come first, since three characters are indexed after it. "C:a" fails: a
  // drive without a delimiter is not absolute.
  if (FileName.size() >= 3 && IsAsciiLetter(FileName[0]) && FileName[1] == QLatin1Char(':') &&
      (FileName[2] == QLatin1Char('\\') || FileName[2] == QLatin1Char('/')))
    return true;
  return FileName.startsWith(QLatin1String("\\\\"));
}

QString ExpandFileNameCase(const QString& FileName) {
  if (FileName.isEmpty() || IsWindowsAbsoluteName(FileName)) return FileName;
  QString name = FileName;
  // Must precede the step to an absolute path, because Qt treats a backslash as an ordinary
  // character on this platform.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString absolute = QDir::cleanPath(QFileInfo(name).absoluteFilePath());
  const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString result;
  bool onDisk = true;  // the folder built so far exists
  for (const QString& part : parts) {
    QString chosen = part;
    // Once a part is missing, nothing below it can exist, so the remaining parts are appended as
    // given without searching.
    if (onDisk) {
      const QString exact = result + QLatin1Char('/') + part;
      if (!QFileInfo::exists(exact)) {
        // For the first part the result is still empty, and the folder to search is the root.
        const QString other = EntryInDiskCase(result.isEmpty() ? QStringLiteral("/") : result, part);
        if (other.isEmpty()) onDisk = false;
        else chosen = other;
      }
    }
    result += QLatin1Char('/') + chosen;
  }
  // The root itself splits into no parts and would otherwise come back empty.
  return result.isEmpty() ? QStringLiteral("/") : result;
}

QString FileManagerKey(const QString& FileName) {
  if (FileName.isEmpty()) return QString();
  // Depot references are tested first, because expanding one as a path would put the current
  // folder in front of it.
  if (IsDBDepotFileName(FileName)) return NormalizeDepotFileName(FileName);
  if (IsWindowsAbsoluteName(FileName)) return FileName;
  const QString matched = ExpandFileNameCase(FileName);
  const QString canonical = QFileInfo(matched).canonicalFilePath();
  // Qt gives an empty canonical path for a file that does not exist; the case-matched name then
  // serves as the key.
  return canonical.isEmpty() ? matched : canonical;
}

bool IsValidFileName(const QString& Name) {
  if (Name.isEmpty() || Name.endsWith(QLatin1Char('/'))) return false;
  for (QChar c : Name) {
    switch (c.unicode()) {
      case u'*':
      case u'?':
      case u'"':
      case u'<':
      case u'>':
      case u'|':
        return false;
      default:
        break;
    }
  }
  return true;
}

bool HasWildcards(const QString& Name) {
  return Name.contains(QLatin1Char('*')) || Name.contains(QLatin1Char('?'));
}

QString ChangeFileExt(const QString& FileName, const QString& Ext) {
  const qsizetype delimiter = std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
  // A dot counts only after the last delimiter. In "maps.v2/roads" the dot is at 4 and the
  // delimiter at 7, so ".tst" is appended: "maps.v2/roads.tst". With neither present both are -1
  // and the extension is appended as well.
  if (dot > delimiter) return FileName.left(dot) + Ext;
  return FileName + Ext;
}

QString MakeUniqueFileName(const QString& Name) {
  if (Name.isEmpty() || !QFileInfo::exists(Name)) return Name;
  const qsizetype delimiter = std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = Name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot > delimiter ? Name.mid(dot) : QString();
  QString base = dot > delimiter ? Name.left(dot) : Name;
  // Walks back over the ASCII digits ending the base name and stops at the delimiter, so digits in
  // a folder name are never counted.
  qsizetype digits = base.size();
  while (digits > delimiter + 1 && base[digits - 1].isDigit() && base[digits - 1].unicode() < 128) --digits;
  uint64_t counter = 1;
  if (digits < base.size()) {
    bool ok = false;
    const uint64_t value = base.mid(digits).toULongLong(&ok);
    // A run of digits too long for 64 bits starts again from 1.
    counter = ok ? value + 1 : 1;
    // The digits are cut off and written anew from the number, so leading zeros go: Plan007.gdi
    // gives Plan8.gdi when that is free.
    base.truncate(digits);
  }
  QString result;
  do {
    result = base + QString::number(counter) + ext;
    ++counter;
  } while (QFileInfo::exists(result));
  return result;
}

}  // namespace tavex
