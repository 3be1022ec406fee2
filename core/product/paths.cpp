#include "core/product/paths.h"

#include <sys/vfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringList>
#include <memory>

#include "platform/system/ansi_codec.h"
#include "platform/system/environment.h"

namespace tavex {
namespace {

bool IsDelimiter(QChar c, bool windows) {
  return c == QLatin1Char('/') || (windows && c == QLatin1Char('\\'));
}

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool HasDrive(const QString& p) { return p.size() >= 2 && p[1] == QLatin1Char(':') && IsAsciiLetter(p[0]); }

// A path written on Windows: a drive letter or a leading backslash.
bool IsWindowsStyle(const QString& p) { return HasDrive(p) || p.startsWith(QLatin1Char('\\')); }

// The full form of a path: "." and ".." resolved without touching the disk,
// delimiters unified, a trailing delimiter kept. A Windows-style path keeps
// its root (drive, share or backslash); a relative path in Windows style
// stays relative (there is no current drive to resolve it against); a
// relative Linux path is taken from the current folder.
QString Expand(const QString& path, bool windows) {
  QString root;
  QString rest;
  const QChar sep = windows ? QLatin1Char('\\') : QLatin1Char('/');
  if (windows) {
    if (HasDrive(path)) {
      root = path.left(2) + sep;
      rest = path.mid(2);
    } else if (path.startsWith(QLatin1String("\\\\"))) {
      // \\server\share\ is the root of a network path.
      const QStringList items = path.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")));
      root = QStringLiteral("\\\\");
      int used = 0;
      for (int i = 0; i < items.size() && used < 2; ++i) {
        root += items[i] + sep;
        ++used;
      }
      rest = items.mid(used).join(sep);
    } else if (path.startsWith(sep)) {
      root = sep;
      rest = path.mid(1);
    } else {
      rest = path;
    }
  } else {
    rest = path.startsWith(sep) ? path : QDir::currentPath() + sep + path;
    root = sep;
    rest = rest.mid(1);
  }
  QStringList parts;
  int start = 0;
  for (int i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && !IsDelimiter(rest[i], windows)) continue;
    const QString part = rest.mid(start, i - start);
    start = i + 1;
    if (part.isEmpty() || part == QLatin1String(".")) continue;
    if (part == QLatin1String("..")) {
      if (!parts.isEmpty() && parts.last() != QLatin1String("..")) parts.removeLast();
      else if (root.isEmpty()) parts.append(part);  // a relative path keeps what it cannot resolve
      continue;
    }
    parts.append(part);
  }
  QString result = root + parts.join(sep);
  const bool trailing = !rest.isEmpty() && IsDelimiter(rest.back(), windows);
  if (trailing && !parts.isEmpty()) result += sep;
  return result;
}

QString WithDelimiter(const QString& folder, bool windows) {
  const QChar sep = windows ? QLatin1Char('\\') : QLatin1Char('/');
  if (!folder.isEmpty() && IsDelimiter(folder.back(), windows)) return folder;
  return folder + sep;
}

int PosOf(const QString& s, QChar c) { return s.indexOf(c) + 1; }
int LastPosOf(const QString& s, QChar c) { return s.lastIndexOf(c) + 1; }

QString UpperLatin(const QString& s) {
  QString result = s;
  for (QChar& c : result) {
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
  }
  return result;
}

// File system kinds that are looked at without delay only when asked to.
enum class TVolumeKind { Unknown, Fixed, Remote };

TVolumeKind VolumeKind(const QString& absolutePath) {
  QString probe = absolutePath;
  while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
    const QString parent = QFileInfo(probe).path();
    if (parent == probe) break;
    probe = parent;
  }
  struct statfs fs {};
  if (probe.isEmpty() || statfs(QFile::encodeName(probe).constData(), &fs) != 0) return TVolumeKind::Unknown;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x65735546:  // FUSE (sshfs and the like)
    case 0x9660:      // ISO 9660
    case 0x15013346:  // UDF
      return TVolumeKind::Remote;
    default:
      return TVolumeKind::Fixed;
  }
}

struct TWordList {
  QStringList Lines;
  QHash<QString, QString> Values;  // the first line of a name wins
};
std::unique_ptr<TWordList> gWordList;

QString DecodeWordList(const QByteArray& bytes) {
  if (auto encoding = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*encoding);
    QString text = decoder.decode(bytes);
    if (!text.isEmpty() && text.front() == QChar(0xFEFF)) text.remove(0, 1);
    return text;
  }
  // Without a byte-order mark: UTF-8 when it is valid, else the Cyrillic
  // Windows code page the lists of Windows clients are written in.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return AnsiToString(bytes);
}

void FillWordList(TWordList& list, const QString& fileName) {
  QFile file(fileName);
  if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly)) return;
  QStringList lines = DecodeWordList(file.readAll()).split(QLatin1Char('\n'));
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (int i = lines.size() - 1; i >= 0; --i) {
    QString& line = lines[i];
    if (line.isEmpty()) {
      lines.removeAt(i);
      continue;
    }
    const int a = line.indexOf(QLatin1Char('=')) + 1;
    if (a > 0) line = UpperLatin(line.left(a)) + line.mid(a, 1024);
  }
  list.Lines = lines;
  for (const QString& line : lines) {
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    const QString name = line.left(eq);
    if (!list.Values.contains(name)) list.Values.insert(name, line.mid(eq + 1));
  }
}

bool FindWord(const QString& name, QString& replacement) {
  auto it = gWordList->Values.constFind(name);
  if (it == gWordList->Values.constEnd()) return false;
  replacement = it.value();
  return true;
}

// "ROADS" -> "ROAD", "CITIES" -> "CITY".
QString SingularLatin(const QString& upper) {
  if (!upper.endsWith(QLatin1Char('S'))) return upper;
  if (upper.size() >= 4 && upper.endsWith(QLatin1String("IES"))) return upper.left(upper.size() - 3) + QLatin1Char('Y');
  return upper.left(upper.size() - 1);
}

}  // namespace

QString ShortenPathForDisplay(const QString& Path, int32_t MaxLength) {
  if (Path.isEmpty()) return QString();
  if (MaxLength < 20) MaxLength = 20;
  QString s = Path;
  if (FileAvailable(Path, true)) s = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
  if (s.size() <= MaxLength) return s;

  // Windows paths are cut at backslashes, Linux paths at slashes.
  const QChar sep = (s.contains(QLatin1Char('\\')) && !s.startsWith(QLatin1Char('/'))) ? QLatin1Char('\\')
                                                                                           : QLatin1Char('/');
  int c = PosOf(s, sep);
  if (c == 1) c = PosOf(s.mid(1), sep) + 2;
  int l = LastPosOf(s, sep);
  if (l == 0) l = c;
  if (l - c > 5) {
    const int k = std::max(c, l + MaxLength - static_cast<int>(s.size()) - 4);
    s = s.left(k) + QLatin1String("...") + s.mid(l - 1);
  }
  if (s.size() > MaxLength && s.contains(QLatin1Char('.'))) {
    const int m = LastPosOf(s, QLatin1Char('.'));
    const int keep = std::max(0, MaxLength + m - static_cast<int>(s.size()) - 3);
    s = s.left(keep) + QLatin1String("...") + s.mid(m);
  }
  return s;
}

bool FileAvailable(const QString& FileName, bool OnlyFixed) {
  // Drives and shares of Windows clients do not exist on this machine.
  if (FileName.isEmpty() || IsWindowsStyle(FileName)) return false;
  const QString path = QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
  switch (VolumeKind(path)) {
    case TVolumeKind::Unknown:
      return false;
    case TVolumeKind::Remote:
      return !OnlyFixed;
    case TVolumeKind::Fixed:
      return QFileInfo(path).isFile();
  }
  return false;
}

bool IsRelativePath(const QString& Path) {
  if (Path.size() >= 2 && Path[1] == QLatin1Char(':')) return false;
  return !(Path.startsWith(QLatin1Char('\\')) || Path.startsWith(QLatin1Char('/')));
}

QString MakeRelativePath(const QString& BaseFolder, const QString& Path) {
  if (Path.isEmpty()) return QString();
  if (BaseFolder.isEmpty()) return Path;
  const bool windows = IsWindowsStyle(BaseFolder);
  // A Windows path against a Linux folder (or the reverse) has nothing in common.
  if (!IsRelativePath(Path) && IsWindowsStyle(Path) != windows) return Path;
  const Qt::CaseSensitivity cs = windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
  const QString up = windows ? QStringLiteral("..\\") : QStringLiteral("../");

  QString b = WithDelimiter(Expand(BaseFolder, windows), windows);
  const QString p = Expand(Path, windows);
  if (p.startsWith(b, cs)) return p.mid(b.size());
  for (int n = 1;; ++n) {
    const QString parent = WithDelimiter(Expand(b + QLatin1String(".."), windows), windows);
    if (parent.compare(b, cs) == 0) return p;  // the root was reached
    b = parent;
    if (p.startsWith(b, cs)) return up.repeated(n) + p.mid(b.size());
  }
}

QString MakeAbsolutePath(const QString& BaseFolder, const QString& Path) {
  if (Path.isEmpty()) return QString();
  if (!IsRelativePath(Path)) return Path;
  const bool windows = IsWindowsStyle(BaseFolder);
  QString relative = Path;
  // A relative path stored by a Windows client uses backslashes.
  if (!windows) relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const QString base = BaseFolder.isEmpty() ? QString() : WithDelimiter(BaseFolder, windows);
  return Expand(base + relative, windows);
}

QString FileNameToCaption(const QString& FileName, bool UseWordList) {
  int start = 0;
  for (int i = FileName.size() - 1; i >= 0; --i) {
    const QChar c = FileName[i];
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || (i == 1 && HasDrive(FileName))) {
      start = i + 1;
      break;
    }
  }
  QString n = FileName.mid(start);
  const int dot = n.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) n.truncate(dot);
  if (!UseWordList) return n;

  const QString r = WordListReplace(n);
  if (r != n) return r;
  if (n.isEmpty()) return n;
  bool upper = false;
  bool lower = false;
  for (const QChar c : n) {
    upper = upper || c.isUpper();
    lower = lower || c.isLower();
  }
  if (upper != lower) {
    n = n.toLower();
    n[0] = n[0].toUpper();
  }
  return n;
}

QString WordListFileName() {
  const QString folder = ExecutableFolder();
  if (folder.isEmpty()) return QString();
  return folder + QStringLiteral("/TavexDictionary.dic");
}

void LoadWordList() {
  if (gWordList) return;
  gWordList = std::make_unique<TWordList>();
  try {
    FillWordList(*gWordList, WordListFileName());
  } catch (...) {
    // The list keeps what was read.
  }
}

void LoadWordListFile(const QString& FileName) {
  gWordList = std::make_unique<TWordList>();
  try {
    FillWordList(*gWordList, FileName);
  } catch (...) {
  }
}

QString WordListReplace(const QString& Word) {
  LoadWordList();
  const QString whole = UpperLatin(Word);
  if (whole.isEmpty()) return Word;
  QString replacement;
  if (FindWord(SingularLatin(whole), replacement)) return replacement;

  // "_ROADS1": the Latin core between the other characters, in its singular.
  int first = 0;
  while (first < whole.size() && !IsLatinLetter(whole[first])) ++first;
  int last = whole.size();
  while (last > first && !IsLatinLetter(whole[last - 1])) --last;
  const QString core = whole.mid(first, last - first);
  if (!core.isEmpty() && FindWord(SingularLatin(core), replacement))
    return whole.left(first) + replacement + whole.mid(last);
  return Word;
}

bool IsLatinLetter(QChar C) { return IsAsciiLetter(C); }

}  // namespace tavex
