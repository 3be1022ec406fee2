/*
 * Builds a list of mount points from the text of /proc/self/mounts, or from a table set through
 * Inject, and answers which of them holds a given path. Parse unescapes each path, classifies its
 * file system type and keeps one entry per path. PointOf and IsMountPoint put their argument
 * through the same normalization as Parse, so plain string comparison is enough. The injected
 * table is the only shared state here and is guarded by a mutex.
 */
#include "framework/files/mount_table.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <mutex>

namespace tavex {
namespace {

std::mutex gInjectedMutex;
std::optional<TMountTable> gInjected;

// The kernel writes blanks, tabs, newlines and backslashes as \ooo.
QString Unescape(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    // An escape needs three characters after the backslash, each an octal digit; otherwise the
    // backslash is kept as it stands. For example, "\040" is 32 in octal notation and becomes one
    // blank, and i += 3 plus the loop's own step skips all four characters.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = digits.size() == 3;
      for (char d : digits) ok = ok && d >= '0' && d <= '7';
      if (ok) {
        out.append(char(digits.toInt(nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.append(field[i]);
  }
  // Decoded only after all bytes are joined, because an escape yields a single byte, which may be
  // just a part of a UTF-8 character.
  return QString::fromUtf8(out);
}

QString NormalizePath(const QString& path) {
  QString p = QDir::cleanPath(path);
  if (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
  return p;
}

}  // namespace

// The match is exact and case-sensitive, and a type in none of the sets gives Other. Removable is
// provisional for Parse, which also looks at where the file system is mounted.
TDriveKind TMountTable::KindOfType(const QString& Type) {
  static const QSet<QString> fixed = {
      QStringLiteral("ext2"), QStringLiteral("ext3"), QStringLiteral("ext4"), QStringLiteral("xfs"),
      QStringLiteral("btrfs"), QStringLiteral("zfs"), QStringLiteral("f2fs"), QStringLiteral("jfs"),
      QStringLiteral("reiserfs"), QStringLiteral("overlay"), QStringLiteral("ntfs"), QStringLiteral("ntfs3"),
      QStringLiteral("hfsplus"), QStringLiteral("bcachefs"), QStringLiteral("nilfs2")};
  static const QSet<QString> ram = {QStringLiteral("tmpfs"), QStringLiteral("ramfs")};
  static const QSet<QString> network = {
      QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
      QStringLiteral("smbfs"), QStringLiteral("9p"), QStringLiteral("afs"), QStringLiteral("ceph"),
      QStringLiteral("glusterfs"), QStringLiteral("davfs"), QStringLiteral("fuse.sshfs"),
      QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.davfs2"), QStringLiteral("coda")};
  static const QSet<QString> cdrom = {QStringLiteral("iso9660"), QStringLiteral("udf")};
  static const QSet<QString> removable = {QStringLiteral("vfat"), QStringLiteral("msdos"), QStringLiteral("exfat"),
                                          QStringLiteral("fuseblk")};
  if (fixed.contains(Type)) return TDriveKind::Fixed;
  if (ram.contains(Type)) return TDriveKind::Ram;
  if (network.contains(Type)) return TDriveKind::Network;
  if (cdrom.contains(Type)) return TDriveKind::CdRom;
  if (removable.contains(Type)) return TDriveKind::Removable;
  return TDriveKind::Other;
}

TMountTable TMountTable::Parse(const QByteArray& Text) {
  std::vector<TMountPoint> points;
  for (const QByteArray& line : Text.split('\n')) {
    // Splitting at blanks works because blanks inside a path are still escaped here, so Unescape
    // must run on the single field and not on the line.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 3) continue;
    const QString path = Unescape(fields[1]);
    if (!path.startsWith(QLatin1Char('/'))) continue;
    TMountPoint point;
    point.Path = NormalizePath(path);
    point.Type = QString::fromUtf8(fields[2]);
    point.Kind = KindOfType(point.Type);
    // Removable media are what the desktop mounts under /media or /run/media;
    // the same file systems elsewhere are the machine's own disks.
    if (point.Kind == TDriveKind::Removable && !point.Path.startsWith(QLatin1String("/media/")) &&
        !point.Path.startsWith(QLatin1String("/run/media/")))
      point.Kind = TDriveKind::Fixed;
    // Erasing before appending makes a later mount replace the earlier one at the same path, and
    // it also takes the later position in the list.
    std::erase_if(points, [&](const TMountPoint& p) { return p.Path == point.Path; });
    points.push_back(point);
  }
  return TMountTable(std::move(points));
}

TMountTable TMountTable::System() {
  {
    std::lock_guard<std::mutex> guard(gInjectedMutex);
    // The copy is made while the lock is held; reading and parsing the real file below needs no
    // lock.
    if (gInjected) return *gInjected;
  }
  QFile file(QStringLiteral("/proc/self/mounts"));
  // An unreadable file gives an empty table, for which PointOf returns null for every path.
  if (!file.open(QIODevice::ReadOnly)) return TMountTable();
  return Parse(file.readAll());
}

void TMountTable::Inject(std::optional<TMountTable> Table) {
  std::lock_guard<std::mutex> guard(gInjectedMutex);
  gInjected = std::move(Table);
}

const TMountPoint* TMountTable::PointOf(const QString& AbsolutePath) const {
  const QString path = NormalizePath(AbsolutePath);
  const TMountPoint* best = nullptr;
  for (const TMountPoint& p : FPoints) {
    // The added slash keeps "/homework" out of "/home". The root needs its own test, since "/"
    // plus a slash would be "//", which no normalized path starts with.
    const bool inside = p.Path == QLatin1String("/") || path == p.Path ||
                        path.startsWith(p.Path + QLatin1Char('/'));
    // With "/" and "/home" mounted, "/home/a" matches both and the longer "/home" wins. The result
    // points into FPoints, so it must not outlive the table.
    if (inside && (!best || p.Path.size() > best->Path.size())) best = &p;
  }
  return best;
}

bool TMountTable::IsMountPoint(const QString& Path) const {
  const QString path = NormalizePath(Path);
  for (const TMountPoint& p : FPoints)
    if (p.Path == path) return true;
  return false;
}

}  // namespace tavex
