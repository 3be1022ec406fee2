/*
 * Finds a version block in a file's bytes and turns it into version numbers, a date and a build
 * type. ReadFileVersion has FindBlock search for the tag, and ParseBlock decides whether the text
 * after each hit is a real block; a rejected hit lets the search go on. MakeVersionBlock writes
 * the same format with the same tag, so writer and parser must change together. Small queries for
 * the user name and the tick counter complete the unit.
 */
#include "core/product/file_version.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "platform/system/environment.h"

namespace tavex {
namespace {

// Built at run time so that the search text itself is no false block.
QByteArray BlockTag() { return QByteArray("TavexSoft-") + QByteArray("VersionInfo:"); }

struct TVersionBlock {
  int32_t Major = 0, Minor = 0, Release = 0, Build = 0;
  uint32_t Flags = 0;
  int64_t Date = 0;
};

// A failed parse can leave some fields of the block changed; they count only after a true result,
// when all six have been set.
bool ParseBlock(const char* text, qsizetype available, TVersionBlock& block) {
  // At most six numbers and their colons before the ";".
  const qsizetype limit = std::min<qsizetype>(available, 96);
  // The longest block needs 78 bytes: four numbers of up to 11, flags of 8, a date of 20, five
  // colons and the semicolon.
  const char* end = static_cast<const char*>(std::memchr(text, ';', static_cast<size_t>(limit)));
  if (!end) return false;
  const QList<QByteArray> items = QByteArray(text, end - text).split(':');
  if (items.size() != 6) return false;
  bool ok[6];
  block.Major = items[0].toInt(&ok[0]);
  block.Minor = items[1].toInt(&ok[1]);
  block.Release = items[2].toInt(&ok[2]);
  block.Build = items[3].toInt(&ok[3]);
  block.Flags = items[4].toUInt(&ok[4], 16);
  block.Date = items[5].toLongLong(&ok[5]);
  // split() keeps empty items, and their conversion fails, so "1::3:4:0:0;" is rejected here.
  for (bool b : ok)
    if (!b) return false;
  return true;
}

bool FindBlock(const QString& fileName, TVersionBlock& block) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly) || file.size() == 0) return false;
  const qint64 size = file.size();
  const uchar* data = file.map(0, size);
  QByteArray copy;
  if (!data) {
    // The copy is declared outside this branch because data points into it during the whole
    // search.
    copy = file.readAll();
    data = reinterpret_cast<const uchar*>(copy.constData());
  }
  const QByteArray tag = BlockTag();
  const char* begin = reinterpret_cast<const char*>(data);
  const char* at = begin;
  const char* const end = begin + size;
  while (at < end) {
    // Unlike a C string search, memmem goes on past zero bytes, which binary files are full of.
    const void* found = memmem(at, static_cast<size_t>(end - at), tag.constData(), static_cast<size_t>(tag.size()));
    if (!found) break;
    const char* text = static_cast<const char*>(found) + tag.size();
    if (ParseBlock(text, end - text, block)) return true;
    // Steps one byte past the start of the rejected tag. The first block that parses wins.
    at = static_cast<const char*>(found) + 1;
  }
  return false;
}

}  // namespace

QByteArray MakeVersionBlock(int32_t Major, int32_t Minor, int32_t Release, int32_t Build, uint32_t Flags,
                            int64_t UnixDate) {
  return BlockTag() + QByteArray::number(Major) + ':' + QByteArray::number(Minor) + ':' +
         QByteArray::number(Release) + ':' + QByteArray::number(Build) + ':' + QByteArray::number(Flags, 16) + ':' +
         QByteArray::number(static_cast<qlonglong>(UnixDate)) + ';';
}

void ReadFileVersion(const QString& FileName, int32_t& Major, int32_t& Minor, int32_t& Release, int32_t& Build,
                     TDateTime& Date, TProductBuild& ProductBuild) {
  // Set before anything can fail, so a file without a block reads as version 0, release build.
  Major = Minor = Release = Build = 0;
  Date = 0;
  ProductBuild = pbRelease;
  try {
    TVersionBlock block;
    if (FileName.isEmpty() || !FindBlock(FileName, block)) return;
    Major = block.Major;
    Minor = block.Minor;
    Release = block.Release;
    Build = block.Build;
    if (block.Date != 0) {
      // The resolution of the old DOS date format: two seconds.
      const qint64 seconds = block.Date - (block.Date % 2);
      QDateTime when = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
      Date = QDateTimeToDateTime(when);
    } else {
      // Rebuilding the time from hours, minutes and seconds drops the milliseconds; unlike a
      // block's date, an odd second stays.
      const QDateTime modified = QFileInfo(FileName).lastModified().toLocalTime();
      Date = QDateTimeToDateTime(QDateTime(modified.date(), QTime(modified.time().hour(), modified.time().minute(),
                                                                   modified.time().second())));
    }
    // The first matching flag wins: 0x28, private and special together, gives pbPrivate.
    // VS_FF_PATCHED alone leaves pbRelease.
    if (block.Flags & VS_FF_DEBUG)
      ProductBuild = pbDebug;
    else if (block.Flags & VS_FF_PRIVATEBUILD)
      ProductBuild = pbPrivate;
    else if (block.Flags & VS_FF_SPECIALBUILD)
      ProductBuild = pbSpecial;
    else if (block.Flags & VS_FF_PRERELEASE)
      ProductBuild = pbPreRelease;
  } catch (...) {
    // Outputs stay as far as they were set.
  }
}

QString GetUserOrOwnerName() {
  const QString user = UserName();
  if (!user.isEmpty()) return user;
  return UserFullName();
}

QString GetRegisteredOrganization() { return QString(); }

uint64_t ReadTimeStampCounter() {
#if defined(__x86_64__) || defined(__i386__)
  // Counts processor ticks here but clock units in the other branch, so differences can't be
  // compared between the two.
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

}  // namespace tavex
