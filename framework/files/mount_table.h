#pragma once
// The mount points of the system, standing in for the drive letters of the
// original platform: which disks are local, which are network shares, and
// which folders the missing-file search walks as separate "drives". Read
// from /proc/self/mounts; tests inject their own table.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tavex {

// Fixed and Ram are the local disks; Other covers the kernel's own file
// systems (proc, sysfs, cgroup ...), which are never searched.
enum class TDriveKind { Fixed, Ram, Network, CdRom, Removable, Other };

struct TMountPoint {
  QString Path;  // absolute, no trailing "/" except for the root
  QString Type;  // file system type as the kernel names it
  TDriveKind Kind = TDriveKind::Other;
};

class TMountTable {
 public:
  TMountTable() = default;
  explicit TMountTable(std::vector<TMountPoint> Points) : FPoints(std::move(Points)) {}

  // Lines "device mountpoint type options ..." with the kernel's octal
  // escapes (\040 for a blank); malformed lines are skipped. A path mounted
  // twice keeps its last entry.
  static TMountTable Parse(const QByteArray& Text);
  // The injected table, else /proc/self/mounts read now.
  static TMountTable System();
  // Tests replace the system's table; nullopt restores it.
  static void Inject(std::optional<TMountTable> Table);

  static TDriveKind KindOfType(const QString& Type);

  const std::vector<TMountPoint>& Points() const { return FPoints; }
  // The mount point holding an absolute path (the longest prefix); nil when
  // none does.
  const TMountPoint* PointOf(const QString& AbsolutePath) const;
  // True when Path is itself a mount point of the table.
  bool IsMountPoint(const QString& Path) const;

 private:
  std::vector<TMountPoint> FPoints;
};

}  // namespace tavex
