/*
 * Keeps each root's key tree as one JSON file and serves keys and values from a copy in memory. A
 * TRegistry holds a root, the path of its open key and a read-only flag; FileOf finds the shared
 * TRegistryFile behind it. Reads take an immutable snapshot, reloaded when the file's stamp has
 * changed. Writes hand a change function to Modify, which runs it on a copy of the tree under a
 * thread lock and a file lock and saves the result. TRegIniFile works through short-lived
 * TRegistry objects and turns sections into sub-keys.
 */
#include "platform/registry/registry.h"
#include "platform/system/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavex {
namespace {

std::atomic<TRegistryReportHandler> gReportHandler{nullptr};

// ReloadIfChanged calls this with the file's FLock held, so a handler must not read or write the
// same registry root: one thread cannot take a std::mutex twice.
void Report(const QString& message) {
  if (TRegistryReportHandler h = gReportHandler.load())
    h(message);
  else
    qWarning("%s", qUtf8Printable(message));
}

struct TRegValue {
  QString Name;  // as created
  TRegDataType Type = rdUnknown;
  QString Text;
  int32_t Integer = 0;
  QByteArray Binary;
};

// The lower-case map keys make lookups ignore case and fix the order in which names are listed,
// while Name keeps the spelling to show and to save.
struct TRegNode {
  QString Name;
  std::map<QString, TRegValue> Values;  // by lower-case name
  std::map<QString, TRegNode> Keys;     // by lower-case name
};

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter: "\A\\B\"
// gives A and B, and "\" gives no parts at all.
QStringList SplitPath(const QString& path) { return path.split(u'\\', Qt::SkipEmptyParts); }

// An empty path has no parts and yields the root node itself. The pointer lives only as long as
// the tree it points into.
const TRegNode* FindNode(const TRegNode& root, const QString& path) {
  const TRegNode* node = &root;
  for (const QString& part : SplitPath(path)) {
    auto it = node->Keys.find(part.toLower());
    if (it == node->Keys.end()) return nullptr;
    node = &it->second;
  }
  return node;
}

// With create, each missing level is added on the way down, spelled as in the path; levels that
// exist keep their own spelling. Without it, the first missing level gives null and the tree stays
// as it was.
TRegNode* FindNode(TRegNode& root, const QString& path, bool create) {
  TRegNode* node = &root;
  for (const QString& part : SplitPath(path)) {
    auto it = node->Keys.find(part.toLower());
    if (it == node->Keys.end()) {
      if (!create) return nullptr;
      it = node->Keys.emplace(part.toLower(), TRegNode{part, {}, {}}).first;
    }
    node = &it->second;
  }
  return node;
}

// ---- file format ----

const char* TypeName(TRegDataType t) {
  // These words are part of the file format: NodeFromJson accepts the first four and refuses any
  // other, so a new type has to be added in both places.
  switch (t) {
    case rdString: return "string";
    case rdExpandString: return "expand";
    case rdInteger: return "integer";
    case rdBinary: return "binary";
    default: return "unknown";
  }
}

// Writes names in their created case, not the lower-case map keys. An empty key becomes {} but
// still stands in its parent's "keys", so keys without values survive a reload.
QJsonObject NodeToJson(const TRegNode& node) {
  QJsonObject values, keys;
  for (const auto& [lower, v] : node.Values) {
    QJsonObject value{{"type", TypeName(v.Type)}};
    if (v.Type == rdInteger)
      value.insert("data", v.Integer);
    else if (v.Type == rdBinary)
      value.insert("data", QString::fromLatin1(v.Binary.toBase64()));
    else
      value.insert("data", v.Text);
    values.insert(v.Name, value);
  }
  for (const auto& [lower, k] : node.Keys) keys.insert(k.Name, NodeToJson(k));
  QJsonObject o;
  if (!values.isEmpty()) o.insert("values", values);
  if (!keys.isEmpty()) o.insert("keys", keys);
  return o;
}

// False when the structure is not the registry's.
bool NodeFromJson(const QJsonObject& o, TRegNode& node) {
  const QJsonObject values = o.value("values").toObject();
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (!it.value().isObject()) return false;
    const QJsonObject v = it.value().toObject();
    const QString type = v.value("type").toString();
    TRegValue value;
    value.Name = it.key();
    if (type == "string" || type == "expand") {
      value.Type = type == "string" ? rdString : rdExpandString;
      value.Text = v.value("data").toString();
    } else if (type == "integer") {
      value.Type = rdInteger;
      value.Integer = v.value("data").toInt();
    } else if (type == "binary") {
      value.Type = rdBinary;
      value.Binary = QByteArray::fromBase64(v.value("data").toString().toLatin1());
    } else {
      return false;
    }
    // Names that differ only in case share one slot, so the one visited later wins.
    node.Values[value.Name.toLower()] = value;
  }
  const QJsonObject keys = o.value("keys").toObject();
  for (auto it = keys.begin(); it != keys.end(); ++it) {
    // A key name with a separator (or none) can be reached by no path: such
    // a file was not written by the registry.
    if (!it.value().isObject() || it.key().isEmpty() || it.key().contains(u'\\')) return false;
    TRegNode child{it.key(), {}, {}};
    if (!NodeFromJson(it.value().toObject(), child)) return false;
    node.Keys[it.key().toLower()] = std::move(child);
  }
  return true;
}

// Tells whether the file on disk is still the one last read. The inode catches a file replaced by
// renaming, size and time catch one rewritten in place, and two missing files compare equal.
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  timespec Modified{};
  bool operator==(const TFileStamp& o) const {
    return Exists == o.Exists && Device == o.Device && Inode == o.Inode && Size == o.Size &&
           Modified.tv_sec == o.Modified.tv_sec && Modified.tv_nsec == o.Modified.tv_nsec;
  }
};

TFileStamp StampOf(const QString& path) {
  TFileStamp s;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    s.Exists = true;
    s.Device = st.st_dev;
    s.Inode = st.st_ino;
    s.Size = st.st_size;
    s.Modified = st.st_mtim;
  }
  return s;
}

// One root's file, shared by every TRegistry of the process.
class TRegistryFile {
 public:
  // A private file (the user's root: it holds the user's settings) is
  // readable by its owner alone; the machine's root is read by every user.
  TRegistryFile(QString path, bool isPrivate) : FPath(std::move(path)), FPrivate(isPrivate) {}

  // The caller's shared_ptr keeps its tree alive and unchanged even if another thread replaces
  // FTree meanwhile.
  std::shared_ptr<const TRegNode> Snapshot() {
    std::lock_guard<std::mutex> lock(FLock);
    ReloadIfChanged();
    return FTree;
  }

  // Applies a change under the file lock to the file's current contents.
  // `change` answers whether anything changed. False (with the reason) when
  // the file cannot be written.
  bool Modify(const std::function<bool(TRegNode&)>& change, QString* error) {
    // FLock holds off other threads using this object, the flock below other processes. Holding
    // both from the reload to the save is what makes read, change and write one step.
    std::lock_guard<std::mutex> lock(FLock);
    const QString folder = QFileInfo(FPath).absolutePath();
    if (!QDir().mkpath(folder)) return Fail(error, QStringLiteral("cannot create folder %1").arg(folder));
    // The lock sits on a file of its own because saving replaces the registry file: a lock on the
    // old file would not hold off a process that opens the new one.
    const QByteArray lockName = QFile::encodeName(FPath + QStringLiteral(".lock"));
    const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, FPrivate ? 0600 : 0644);
    if (fd < 0) return Fail(error, QStringLiteral("cannot open lock file %1").arg(QFile::decodeName(lockName)));
    while (::flock(fd, LOCK_EX) != 0)
      if (errno != EINTR) {
        ::close(fd);
        return Fail(error, QStringLiteral("cannot lock %1").arg(FPath));
      }
    // Another process may have written since we last looked.
    ReloadIfChanged();
    // The tree is empty here because the file could not be opened. Saving it would wipe out
    // settings that still exist on disk.
    if (FUnreadable) {
      ::close(fd);
      return Fail(error, QStringLiteral("cannot read %1").arg(FPath));
    }
    // The change works on a deep copy, since readers may still hold the current tree and a failed
    // save has to leave it as it was.
    auto tree = std::make_shared<TRegNode>(*FTree);
    bool ok = true;
    if (change(*tree)) {
      if (FCorrupt) {  // keep what could not be read for whoever wants to mend it
        // QFile::copy does not overwrite, so an earlier .corrupt has to go first.
        QFile::remove(FPath + QStringLiteral(".corrupt"));
        QFile::copy(FPath, FPath + QStringLiteral(".corrupt"));
      }
      const QJsonObject doc{{"format", "TavexSoft registry 1"}, {"root", NodeToJson(*tree)}};
      QString failure;
      try {
        SaveFileContents(FPath, QJsonDocument(doc).toJson(QJsonDocument::Indented), FPrivate ? 0600 : -1);
      } catch (const ESaveFileError& e) {
        failure = e.Message();
      }
      if (!failure.isEmpty()) {
        ok = Fail(error, QStringLiteral("cannot write %1: %2").arg(FPath, failure));
      } else {
        FTree = tree;
        // Stamping our own write, while the lock is still held, spares the next read a reload.
        FStamp = StampOf(FPath);
        FCorrupt = false;
      }
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return ok;
  }

 private:
  static bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
  }

  void ReloadIfChanged() {
    // The stamp is taken before reading. If the file is replaced in between, the stored stamp is
    // older than the contents and the next call simply reads again.
    const TFileStamp stamp = StampOf(FPath);
    if (FTree && stamp == FStamp) return;
    FStamp = stamp;
    FCorrupt = false;
    FUnreadable = false;
    auto tree = std::make_shared<TRegNode>();
    // A missing file is an empty registry, not a problem, and is not reported.
    if (stamp.Exists) {
      QFile f(FPath);
      QString problem;
      if (!f.open(QIODevice::ReadOnly)) {
        problem = f.errorString();
      } else {
        QJsonParseError parse{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parse);
        if (parse.error != QJsonParseError::NoError)
          problem = parse.errorString() + QStringLiteral(" at offset %1").arg(parse.offset);
        else if (!doc.isObject() || !NodeFromJson(doc.object().value("root").toObject(), *tree))
          problem = QStringLiteral("unexpected structure");
      }
      if (!problem.isEmpty()) {
        tree = std::make_shared<TRegNode>();
        // A file that opened but did not parse may be replaced by the next write, once a copy is
        // kept; one that did not open makes Modify refuse.
        FCorrupt = f.isOpen();
        FUnreadable = !f.isOpen();  // never replace a file we could not read
        Report(QStringLiteral("Файл реестра \"%1\" повреждён (%2) и прочитан как пустой").arg(FPath, problem));
      }
    }
    FTree = tree;
  }

  QString FPath;
  bool FPrivate;
  // Guards the tree, the stamp and both flags below, which change together.
  std::mutex FLock;
  // Null until the first load, then replaced as a whole and never edited in place.
  std::shared_ptr<const TRegNode> FTree;
  TFileStamp FStamp;
  bool FCorrupt = false;
  bool FUnreadable = false;
};

// Destroyed after every other static object of the program (or of the
// plug-in module, at its unload), whose destructors may still read settings.
struct TRegistryFilesOwner {
  std::unique_ptr<std::map<QString, std::unique_ptr<TRegistryFile>>> Files;
} gRegistryFilesOwner __attribute__((init_priority(101)));

// Files are looked up by path, not by root, so a change of TAVEX_REGISTRY_ROOT leads to a
// different object. Entries are never removed, which keeps the returned reference valid after the
// lock is released.
TRegistryFile& FileOf(HKEY root) {
  static std::mutex lock;
  static auto* files = [] {
    gRegistryFilesOwner.Files = std::make_unique<std::map<QString, std::unique_ptr<TRegistryFile>>>();
    return gRegistryFilesOwner.Files.get();
  }();
  const QString path = RegistryFileName(root);
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = (*files)[path];
  if (!slot) slot = std::make_unique<TRegistryFile>(path, root != HKEY_LOCAL_MACHINE);
  return *slot;
}

QString JoinPath(const QStringList& parts) { return parts.join(u'\\'); }

}  // namespace

void SetRegistryReportHandler(TRegistryReportHandler handler) { gReportHandler.store(handler); }

// The environment is read on each call, so a changed variable takes effect at once. With
// TAVEX_REGISTRY_ROOT=/tmp/r the user's root is /tmp/r/HKCU/registry.json.
QString RegistryFileName(HKEY root) {
  const QString name = QStringLiteral("registry.json");
  const QString moved = qEnvironmentVariable("TAVEX_REGISTRY_ROOT");
  if (!moved.isEmpty())
    return moved + (root == HKEY_LOCAL_MACHINE ? QStringLiteral("/HKLM/") : QStringLiteral("/HKCU/")) + name;
  if (root == HKEY_LOCAL_MACHINE) return QStringLiteral("/etc/xdg/TavexSoft/") + name;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/TavexSoft/") + name;
}

// ---- TRegistry ----

TRegistry::TRegistry(HKEY root) : FRoot(root) {}

void TRegistry::SetRootKey(HKEY root) {
  // The open path belongs to the old root, so it is closed rather than carried over.
  CloseKey();
  FRoot = root;
}

// Gives the path from the root, without a leading backslash. With "Software\TavexSoft" open,
// "TavexPower" gives "Software\TavexSoft\TavexPower" and "\TavexPower" gives "TavexPower".
QString TRegistry::Resolve(const QString& key) const {
  QStringList parts;
  if (!key.startsWith(u'\\') && FOpen) parts = SplitPath(FCurrentPath);
  parts += SplitPath(key);
  return JoinPath(parts);
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  const QString path = Resolve(key);
  // The path is already absolute; without the backslash KeyExists would resolve it against the
  // open key a second time, making "A\B" into "A\A\B" while "A" is open.
  if (!KeyExists(QStringLiteral("\\") + path)) {
    if (!canCreate) return false;
    if (!FileOf(FRoot).Modify([&](TRegNode& root) { return FindNode(root, path, true) != nullptr; }, nullptr))
      return false;
  }
  FCurrentPath = path;
  FOpen = true;
  FReadOnly = false;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  const QString path = Resolve(key);
  if (!KeyExists(QStringLiteral("\\") + path)) return false;
  FCurrentPath = path;
  FOpen = true;
  FReadOnly = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FOpen = false;
  FReadOnly = false;
}

bool TRegistry::CreateKey(const QString& key) {
  const QString path = Resolve(key);
  QString error;
  if (!FileOf(FRoot).Modify(
          [&](TRegNode& root) {
            // Looks before creating, so that the file is not rewritten for a key that is already
            // there.
            const bool existed = FindNode(static_cast<const TRegNode&>(root), path) != nullptr;
            FindNode(root, path, true);
            return !existed;
          },
          &error))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(key));
  return true;
}

bool TRegistry::DeleteKey(const QString& key) {
  QStringList parts = SplitPath(Resolve(key));
  if (parts.isEmpty()) return false;
  const QString last = parts.takeLast().toLower();
  bool existed = false;
  const bool ok = FileOf(FRoot).Modify(
      [&](TRegNode& root) {
        // With a one-part path the parent is the root node. Erasing the map entry takes the whole
        // subtree with it.
        TRegNode* parent = FindNode(root, JoinPath(parts), false);
        existed = parent && parent->Keys.erase(last) > 0;
        return existed;
      },
      nullptr);
  return ok && existed;
}

bool TRegistry::KeyExists(const QString& key) const {
  return FindNode(*FileOf(FRoot).Snapshot(), Resolve(key)) != nullptr;
}

namespace {
// The result points into the tree, so callers that use it keep the snapshot in a local.
// ValueExists can pass a temporary because it just tests for null.
const TRegValue* FindValue(const std::shared_ptr<const TRegNode>& tree, const QString& path, const QString& name) {
  const TRegNode* node = FindNode(*tree, path);
  if (!node) return nullptr;
  auto it = node->Values.find(name.toLower());
  return it == node->Values.end() ? nullptr : &it->second;
}
}  // namespace

bool TRegistry::ValueExists(const QString& name) const {
  return FindValue(FileOf(FRoot).Snapshot(), FCurrentPath, name) != nullptr;
}

bool TRegistry::DeleteValue(const QString& name) {
  // A key opened read-only refuses quietly here, while WriteValue raises for it.
  if (FReadOnly) return false;
  bool existed = false;
  const QString path = FCurrentPath;
  const bool ok = FileOf(FRoot).Modify(
      [&](TRegNode& root) {
        TRegNode* node = FindNode(root, path, false);
        existed = node && node->Values.erase(name.toLower()) > 0;
        return existed;
      },
      nullptr);
  return ok && existed;
}

QStringList TRegistry::GetValueNames() const {
  QStringList names;
  const auto tree = FileOf(FRoot).Snapshot();
  if (const TRegNode* node = FindNode(*tree, FCurrentPath))
    for (const auto& [lower, v] : node->Values) names << v.Name;
  return names;
}

QStringList TRegistry::GetKeyNames() const {
  QStringList names;
  const auto tree = FileOf(FRoot).Snapshot();
  if (const TRegNode* node = FindNode(*tree, FCurrentPath))
    for (const auto& [lower, k] : node->Keys) names << k.Name;
  return names;
}

bool TRegistry::HasSubKeys() const { return !GetKeyNames().isEmpty(); }

TRegDataType TRegistry::GetDataType(const QString& name) const {
  const auto tree = FileOf(FRoot).Snapshot();
  const TRegValue* v = FindValue(tree, FCurrentPath, name);
  return v ? v->Type : rdUnknown;
}

int TRegistry::GetDataSize(const QString& name) const {
  const auto tree = FileOf(FRoot).Snapshot();
  const TRegValue* v = FindValue(tree, FCurrentPath, name);
  if (!v) return -1;
  switch (v->Type) {
    case rdInteger: return 4;
    case rdBinary: return static_cast<int>(v->Binary.size());
    // Text counts two bytes for each UTF-16 unit plus the terminating zero: "abc" gives (3 + 1) *
    // 2 = 8.
    default: return static_cast<int>(v->Text.size() + 1) * 2;
  }
}

QString TRegistry::ReadString(const QString& name) const {
  const auto tree = FileOf(FRoot).Snapshot();
  const TRegValue* v = FindValue(tree, FCurrentPath, name);
  if (!v) return QString();
  if (v->Type != rdString && v->Type != rdExpandString)
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v->Text;
}

int32_t TRegistry::ReadInteger(const QString& name) const {
  const auto tree = FileOf(FRoot).Snapshot();
  const TRegValue* v = FindValue(tree, FCurrentPath, name);
  if (!v) throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
  if (v->Type != rdInteger) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v->Integer;
}

QByteArray TRegistry::ReadBinaryData(const QString& name) const {
  const auto tree = FileOf(FRoot).Snapshot();
  const TRegValue* v = FindValue(tree, FCurrentPath, name);
  if (!v) return QByteArray();
  if (v->Type != rdBinary) throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  return v->Binary;
}

// The typed Write methods end here; of text, integer and binary, the one that fits type carries
// the data. With no key open the path is empty and the value goes to the root node.
void TRegistry::WriteValue(const QString& name, int type, const QString& text, int32_t integer,
                           const QByteArray& binary) {
  if (FReadOnly) throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
  const QString path = FCurrentPath;
  TRegValue value{name, static_cast<TRegDataType>(type), text, integer, binary};
  QString error;
  if (!FileOf(FRoot).Modify(
          [&](TRegNode& root) {
            // The key may have been deleted by another writer: write it anew.
            TRegNode* node = FindNode(root, path, true);
            auto it = node->Values.find(name.toLower());
            // A rewrite keeps the first spelling: after "Port", writing "PORT" changes the data
            // but the name stays "Port".
            if (it != node->Values.end()) value.Name = it->second.Name;
            node->Values[name.toLower()] = value;
            return true;
          },
          &error))
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void TRegistry::WriteString(const QString& name, const QString& value) { WriteValue(name, rdString, value, 0, {}); }
void TRegistry::WriteExpandString(const QString& name, const QString& value) {
  WriteValue(name, rdExpandString, value, 0, {});
}
void TRegistry::WriteInteger(const QString& name, int32_t value) { WriteValue(name, rdInteger, {}, value, {}); }
void TRegistry::WriteBinaryData(const QString& name, const QByteArray& value) {
  WriteValue(name, rdBinary, {}, 0, value);
}

// ---- TRegIniFile ----

TRegIniFile::TRegIniFile(const QString& key, HKEY root) : FRoot(root), FKey(key) {}

// The leading backslash makes the path count from the root. FKey "Software\TavexSoft" and section
// "Common" give "\Software\TavexSoft\Common"; an empty section gives the key itself.
QString TRegIniFile::SectionPath(const QString& section) const {
  return QStringLiteral("\\") + JoinPath(SplitPath(FKey) + SplitPath(section));
}

QString TRegIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  TRegistry reg(FRoot);
  // Existence is tested first because TRegistry::ReadString gives "" for a missing value, which
  // could not be told from a stored empty text.
  if (!reg.OpenKeyReadOnly(SectionPath(section)) || !reg.ValueExists(ident)) return defaultValue;
  // An integer value reads as its decimal text.
  if (reg.GetDataType(ident) == rdInteger) return QString::number(reg.ReadInteger(ident));
  if (reg.GetDataType(ident) == rdBinary) return defaultValue;
  return reg.ReadString(ident);
}

void TRegIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  TRegistry reg(FRoot);
  if (!reg.OpenKey(SectionPath(section), true))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(section));
  reg.WriteString(ident, value);
}

int32_t TRegIniFile::ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const {
  TRegistry reg(FRoot);
  if (!reg.OpenKeyReadOnly(SectionPath(section)) || !reg.ValueExists(ident)) return defaultValue;
  if (reg.GetDataType(ident) == rdInteger) return reg.ReadInteger(ident);
  // Text is parsed as a decimal number with surrounding spaces allowed: " -20 " gives -20. Binary
  // data comes back from ReadString as the empty default, does not parse and so ends in
  // defaultValue.
  bool ok = false;
  const int32_t v = ReadString(section, ident, QString()).trimmed().toInt(&ok);
  return ok ? v : defaultValue;
}

void TRegIniFile::WriteInteger(const QString& section, const QString& ident, int32_t value) {
  WriteString(section, ident, QString::number(value));
}

// Any non-zero number is true; text that is not a number, such as "true", gives the default.
bool TRegIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TRegIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Missing data reads as empty, but a value of another type raises ERegistryException, unlike the
// text and integer reads, which fall back to the default.
QByteArray TRegIniFile::ReadBinaryData(const QString& section, const QString& ident) const {
  TRegistry reg(FRoot);
  if (!reg.OpenKeyReadOnly(SectionPath(section))) return QByteArray();
  return reg.ReadBinaryData(ident);
}

void TRegIniFile::WriteBinaryData(const QString& section, const QString& ident, const QByteArray& value) {
  TRegistry reg(FRoot);
  if (!reg.OpenKey(SectionPath(section), true))
    throw ERegistryException(QStringLiteral("Failed to create key %1").arg(section));
  reg.WriteBinaryData(ident, value);
}

QStringList TRegIniFile::ReadSection(const QString& section) const {
  TRegistry reg(FRoot);
  return reg.OpenKeyReadOnly(SectionPath(section)) ? reg.GetValueNames() : QStringList();
}

QStringList TRegIniFile::ReadSections() const {
  TRegistry reg(FRoot);
  return reg.OpenKeyReadOnly(SectionPath(QString())) ? reg.GetKeyNames() : QStringList();
}

bool TRegIniFile::SectionExists(const QString& section) const {
  return TRegistry(FRoot).KeyExists(SectionPath(section));
}

bool TRegIniFile::ValueExists(const QString& section, const QString& ident) const {
  TRegistry reg(FRoot);
  return reg.OpenKeyReadOnly(SectionPath(section)) && reg.ValueExists(ident);
}

// Removes nested keys too. An empty section name means FKey itself, so the whole key goes.
void TRegIniFile::EraseSection(const QString& section) { TRegistry(FRoot).DeleteKey(SectionPath(section)); }

// Removes one value, not a key. The section is opened without creating it, and for writing, since
// DeleteValue refuses on a read-only key.
void TRegIniFile::DeleteKey(const QString& section, const QString& ident) {
  TRegistry reg(FRoot);
  if (reg.OpenKey(SectionPath(section), false)) reg.DeleteValue(ident);
}

}  // namespace tavex
