/*
 * Exercises TRegistry and TRegIniFile against real files in a temporary folder. The fixture points
 * TAVEX_REGISTRY_ROOT at a new folder for each test, which gives the test its own files and its
 * own cached trees. The test of damaged files writes broken contents straight to disk and gathers
 * the reports in gReports. The tests across processes start RegistryProbe as a child, pass it its
 * task in environment variables and compare what both sides wrote.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "testing/child_process.h"

namespace tavex {
namespace {

// Each test gets its own registry folder (the test main already moved the
// roots away from the user's; this keeps tests apart from each other).
class RegistryTest : public ::testing::Test {
 protected:
  // Nothing in the registry has to be reset: file names are worked out anew on each call and file
  // objects are kept by path, so a new folder starts empty.
  void SetUp() override {
    FOld = qgetenv("TAVEX_REGISTRY_ROOT");
    ASSERT_TRUE(FDir.isValid());
    qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(FDir.path()));
  }
  void TearDown() override {
    // Where the variable was not set before, this leaves it set but empty, which RegistryFileName
    // treats as not set.
    qputenv("TAVEX_REGISTRY_ROOT", FOld);
    // The handler is global to the process; CollectReport must not go on catching the reports of
    // later tests.
    SetRegistryReportHandler(nullptr);
  }
  QTemporaryDir FDir;
  QByteArray FOld;
};

// The user's file holds the user's settings (logins, servers) and is read
// by its owner alone, also one an older version left readable by all once
// it is next written; the machine's file is read by every user.
TEST_F(RegistryTest, TheUsersFileIsTheOwnersAloneAndTheMachinesStaysReadable) {
  // A missing file gives -1, which matches no expected mode.
  const auto mode = [](const QString& path) {
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
  };
  TRegIniFile user(QStringLiteral("Software\\TavexSoft\\TavexPower\\Settings"));
  user.WriteString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyLogin"), QStringLiteral("reader"));
  EXPECT_EQ(mode(RegistryFileName(HKEY_CURRENT_USER)), 0600);
  EXPECT_EQ(mode(RegistryFileName(HKEY_CURRENT_USER) + QStringLiteral(".lock")), 0600);
  // The mode is widened by hand, so that the next write has to bring 0600 back. The login must
  // still be there after that write.
  ASSERT_EQ(::chmod(QFile::encodeName(RegistryFileName(HKEY_CURRENT_USER)).constData(), 0644), 0);
  user.WriteInteger(QStringLiteral("UserSQL"), QStringLiteral("Timeout"), 5);
  EXPECT_EQ(mode(RegistryFileName(HKEY_CURRENT_USER)), 0600);
  EXPECT_EQ(user.ReadString(QStringLiteral("UserSQL"), QStringLiteral("ReadOnlyLogin"), QString()), QStringLiteral("reader"));

  TRegIniFile machine(QStringLiteral("Software\\TavexSoft"), HKEY_LOCAL_MACHINE);
  machine.WriteString(QStringLiteral("Common"), QStringLiteral("Path"), QStringLiteral("/opt"));
  // Just the read bits of group and others count, so the test does not depend on the remaining
  // bits of the mode.
  EXPECT_EQ(mode(RegistryFileName(HKEY_LOCAL_MACHINE)) & 0044, 0044) << "every user reads it";
}

TEST_F(RegistryTest, KeysAndTypedValues) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKey("Software\\TavexSoft\\TavexPower\\Settings\\DB", false));
  ASSERT_TRUE(reg.OpenKey("Software\\TavexSoft\\TavexPower\\Settings\\DB", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\TavexSoft\\TavexPower\\Settings\\DB");
  reg.WriteString("ServerName", "Сервер №1");
  reg.WriteInteger("Port", 5432);
  reg.WriteBool("SavePassword", true);
  // The length is given because the data starts with a zero byte, at which a plain string would
  // end.
  reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xfe", 3));

  TRegistry other(HKEY_CURRENT_USER);
  // A leading backslash and another letter case must still find the key.
  ASSERT_TRUE(other.OpenKeyReadOnly("\\software\\TAVEXSOFT\\TavexPower\\Settings\\db"));
  EXPECT_EQ(other.ReadString("servername"), "Сервер №1");
  EXPECT_EQ(other.ReadInteger("Port"), 5432);
  EXPECT_TRUE(other.ReadBool("SavePassword"));
  EXPECT_EQ(other.ReadBinaryData("Blob"), QByteArray("\x00\x01\xfe", 3));
  EXPECT_EQ(other.GetDataType("Port"), rdInteger);
  EXPECT_EQ(other.GetDataType("Blob"), rdBinary);
  EXPECT_EQ(other.GetDataType("ServerName"), rdString);
  EXPECT_EQ(other.GetDataType("Missing"), rdUnknown);
  EXPECT_EQ(other.GetDataSize("Blob"), 3);
  EXPECT_EQ(other.GetDataSize("Missing"), -1);
  // Sorted by lower-case name, not in the order written, and spelled as created.
  EXPECT_EQ(other.GetValueNames(), QStringList({"Blob", "Port", "SavePassword", "ServerName"}));
  EXPECT_TRUE(other.ValueExists("PORT"));
  EXPECT_EQ(other.ReadString("Missing"), "");
  EXPECT_THROW(other.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(other.ReadString("Port"), ERegistryException);
  EXPECT_THROW(other.ReadInteger("ServerName"), ERegistryException);
  EXPECT_THROW(other.WriteString("X", "y"), ERegistryException) << "opened read-only";

  // Relative paths are taken from the open key.
  TRegistry nav;
  ASSERT_TRUE(nav.OpenKey("Software\\TavexSoft", false));
  EXPECT_TRUE(nav.KeyExists("TavexPower\\Settings"));
  EXPECT_EQ(nav.GetKeyNames(), QStringList({"TavexPower"}));
  EXPECT_TRUE(nav.HasSubKeys());

  EXPECT_TRUE(reg.DeleteValue("Port"));
  EXPECT_FALSE(reg.DeleteValue("Port"));
  EXPECT_FALSE(reg.ValueExists("Port"));

  // Deleting a key takes its sub-keys with it.
  TRegistry root;
  EXPECT_TRUE(root.DeleteKey("Software\\TavexSoft\\TavexPower"));
  EXPECT_FALSE(root.KeyExists("Software\\TavexSoft\\TavexPower\\Settings\\DB"));
  EXPECT_TRUE(root.KeyExists("Software\\TavexSoft"));
  EXPECT_FALSE(root.DeleteKey("Software\\TavexSoft\\TavexPower"));
}

TEST_F(RegistryTest, RootsAreSeparateFilesInTheMovedFolder) {
  EXPECT_EQ(RegistryFileName(HKEY_CURRENT_USER), FDir.path() + "/HKCU/registry.json");
  EXPECT_EQ(RegistryFileName(HKEY_LOCAL_MACHINE), FDir.path() + "/HKLM/registry.json");
  TRegistry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey("Software\\TavexSoft", true));
  machine.WriteString("Where", "machine");
  ASSERT_TRUE(user.OpenKey("Software\\TavexSoft", true));
  // The user's root has the same key by now, but the value was written to the other file.
  EXPECT_FALSE(user.ValueExists("Where"));
  EXPECT_TRUE(QFileInfo::exists(FDir.path() + "/HKLM/registry.json"));
  // The file is plain JSON that other tools can read.
  QFile f(FDir.path() + "/HKLM/registry.json");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).isObject());
}

TEST_F(RegistryTest, IniStyleSections) {
  TRegIniFile ini("Software\\TavexSoft\\Orvista(Power)\\3.0\\Forms");
  ini.WriteInteger("TSetupSystemForm", "Left", -20);
  ini.WriteBool("TSetupSystemForm", "Maximized", true);
  ini.WriteString("TSetupSystemForm", "Caption", "Настройка");
  ini.WriteBinaryData("Custom colors", "Color #1", QByteArray("\x10\x20", 2));

  TRegistry raw;
  ASSERT_TRUE(raw.OpenKeyReadOnly("Software\\TavexSoft\\Orvista(Power)\\3.0\\Forms\\TSetupSystemForm"));
  EXPECT_EQ(raw.GetDataType("Left"), rdString) << "ini-style integers are text";
  EXPECT_EQ(raw.ReadString("Left"), "-20");
  EXPECT_EQ(raw.ReadString("Maximized"), "1");

  EXPECT_EQ(ini.ReadInteger("TSetupSystemForm", "Left", 0), -20);
  EXPECT_TRUE(ini.ReadBool("TSetupSystemForm", "Maximized", false));
  EXPECT_EQ(ini.ReadString("TSetupSystemForm", "Caption", ""), "Настройка");
  EXPECT_EQ(ini.ReadInteger("TSetupSystemForm", "Caption", 7), 7) << "not a number: the default";
  // Here the whole section is missing, not just the value; the read gives the default and creates
  // nothing.
  EXPECT_EQ(ini.ReadInteger("Missing", "Left", 3), 3);
  EXPECT_EQ(ini.ReadBinaryData("Custom colors", "Color #1"), QByteArray("\x10\x20", 2));
  EXPECT_EQ(ini.ReadSection("TSetupSystemForm"), QStringList({"Caption", "Left", "Maximized"}));
  // In lower case "c" sorts before "t", although the form's section was written first.
  EXPECT_EQ(ini.ReadSections(), QStringList({"Custom colors", "TSetupSystemForm"}));
  EXPECT_TRUE(ini.ValueExists("TSetupSystemForm", "left"));

  // DeleteKey removes one value of the section, EraseSection below the section with all it holds.
  ini.DeleteKey("TSetupSystemForm", "Left");
  EXPECT_FALSE(ini.ValueExists("TSetupSystemForm", "Left"));
  ini.EraseSection("TSetupSystemForm");
  EXPECT_FALSE(ini.SectionExists("TSetupSystemForm"));
  EXPECT_TRUE(ini.SectionExists("Custom colors"));
}

// The report handler is a plain function pointer and cannot carry state, so the messages gather in
// a global.
QStringList gReports;
void CollectReport(const QString& message) { gReports << message; }

TEST_F(RegistryTest, ATruncatedFileIsReportedReadAsEmptyAndKept) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\TavexSoft\\Test", true));
  // Enough values that cutting the file in half ends inside the JSON text, which then cannot
  // parse.
  for (int i = 0; i < 20; ++i) reg.WriteString(QStringLiteral("Value%1").arg(i), QStringLiteral("значение %1").arg(i));
  const QString file = RegistryFileName(HKEY_CURRENT_USER);
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() / 2));
  }
  gReports.clear();
  SetRegistryReportHandler(&CollectReport);

  TRegistry after;
  EXPECT_FALSE(after.KeyExists("Software\\TavexSoft\\Test"));
  EXPECT_FALSE(after.OpenKey("Software\\TavexSoft\\Test", false));
  // Both calls above looked at the same broken file; its stamp did not change in between, so it
  // was parsed and reported once.
  ASSERT_EQ(gReports.size(), 1) << "reported once for one broken file";
  EXPECT_TRUE(gReports[0].contains(file)) << gReports[0].toStdString();
  EXPECT_TRUE(gReports[0].contains(QStringLiteral("повреждён")));
  const QByteArray broken = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();

  // The next write starts afresh and keeps the broken file beside it.
  ASSERT_TRUE(after.OpenKey("Software\\TavexSoft\\Test", true));
  after.WriteInteger("Fresh", 1);
  EXPECT_EQ(after.ReadInteger("Fresh"), 1);
  QFile kept(file + ".corrupt");
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), broken);
  EXPECT_EQ(gReports.size(), 1);

  // Garbage of another shape is no better than a cut file.
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Valid JSON this time, but the value x is a bare 5 instead of an object with type and data,
    // so the structure is refused.
    f.write("{\"root\": {\"values\": {\"x\": 5}}}");
  }
  EXPECT_FALSE(TRegistry().KeyExists("Software"));
  EXPECT_EQ(gReports.size(), 2);

  // Key names no path can reach: with a separator (an absolute path that led
  // back to the root, without end) or empty.
  int reports = 3;
  // The backslashes are doubled twice, for C++ and for JSON: the first name reads back as
  // \Software, the second as Soft\ware.
  for (const char* key : {"\\\\Software", "Soft\\\\ware", ""}) {
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(QStringLiteral("{\"format\": \"TavexSoft registry 1\", \"root\": {\"keys\": {\"%1\": {}}}}")
                  .arg(QString::fromLatin1(key))
                  .toUtf8());
    }
    // Seen as a new file however quickly it was rewritten.
    const timespec times[2] = {{1000 + reports, 0}, {1000 + reports, 0}};
    // The first two names are equally long, so size and inode stay the same between those rounds
    // and just the time, 1003 and then 1004 seconds, tells the files apart.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    TRegistry reg;
    // The root exists even in an empty tree, so opening it succeeds and the refused key shows as
    // an empty list of names.
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\"));
    EXPECT_TRUE(reg.GetKeyNames().isEmpty()) << key;
    // Each round adds one report: the count must be 3, then 4, then 5.
    EXPECT_EQ(gReports.size(), reports++) << key;
  }
}

// ---- across processes ----

// The second process of the tests below.
TAVEX_TEST_CHILD(RegistryProbe) {
  using testing::ChildCheck;
  const QByteArray mode = qgetenv("TAVEX_REGISTRY_PROBE");
  // Has to come before the first use of the registry, so that the child works on the parent's
  // folder.
  qputenv("TAVEX_REGISTRY_ROOT", qgetenv("TAVEX_REGISTRY_PROBE_ROOT"));
  const QString prefix = qEnvironmentVariable("TAVEX_REGISTRY_PROBE_PREFIX");
  TRegistry reg;
  if (!ChildCheck(reg.OpenKey("Software\\TavexSoft\\Shared", true), "open the key")) return testing::ChildResult();
  if (mode == "read") {
    ChildCheck(reg.ReadString("Text") == "Текст до перезапуска", "Text");
    ChildCheck(reg.ReadInteger("Number") == -123456, "Number");
    ChildCheck(reg.ReadBinaryData("Bytes") == QByteArray("\x00\xff\x7f", 3), "Bytes");
    // The parent reads this after the child has ended, which checks the way back.
    reg.WriteString("Answer", "ответ");
  } else if (mode == "write") {
    // Each write is a transaction of its own, which gives the processes 150 chances to get in each
    // other's way. The prefix keeps their names apart.
    for (int i = 0; i < 150; ++i) reg.WriteInteger(QStringLiteral("%1%2").arg(prefix).arg(i), i);
  } else {
    ChildCheck(false, "a mode of read or write");
  }
  return testing::ChildResult();
}

// The caller owns the returned process. The variables go into a copy of the environment, so the
// parent's own stays unchanged.
QProcess* StartChild(const QString& mode, const QString& root, const QString& prefix = QString()) {
  auto* p = new QProcess();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TAVEX_REGISTRY_PROBE", mode);
  env.insert("TAVEX_REGISTRY_PROBE_ROOT", root);
  env.insert("TAVEX_REGISTRY_PROBE_PREFIX", prefix);
  testing::StartChild(*p, "RegistryProbe", env);
  return p;
}

TEST_F(RegistryTest, ValuesSurviveAProcessRestart) {
  // This object stays open over the child's run, so the last check also shows that its cached tree
  // is reloaded once the file has changed.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\TavexSoft\\Shared", true));
  reg.WriteString("Text", "Текст до перезапуска");
  reg.WriteInteger("Number", -123456);
  reg.WriteBinaryData("Bytes", QByteArray("\x00\xff\x7f", 3));

  std::unique_ptr<QProcess> child(StartChild("read", FDir.path()));
  ASSERT_TRUE(child->waitForFinished(-1));
  EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
  // What the child wrote is here too.
  EXPECT_EQ(reg.ReadString("Answer"), "ответ");
}

TEST_F(RegistryTest, ConcurrentWritersFromTwoProcessesLoseNoValue) {
  // Both children start before this process writes, so that the three loops can overlap. They
  // differ just in prefix, A and B.
  std::unique_ptr<QProcess> a(StartChild("write", FDir.path(), "A"));
  std::unique_ptr<QProcess> b(StartChild("write", FDir.path(), "B"));
  // This process writes at the same time.
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\TavexSoft\\Shared", true));
  for (int i = 0; i < 150; ++i) reg.WriteInteger(QStringLiteral("C%1").arg(i), i);
  ASSERT_TRUE(a->waitForFinished(-1));
  ASSERT_TRUE(b->waitForFinished(-1));
  EXPECT_EQ(a->exitCode(), 0) << a->readAll().toStdString();
  EXPECT_EQ(b->exitCode(), 0) << b->readAll().toStdString();

  const QStringList names = reg.GetValueNames();
  // Three writers with 150 values each make 450. A write based on an outdated tree would drop
  // values of the others.
  EXPECT_EQ(names.size(), 450);
  for (const char* prefix : {"A", "B", "C"})
    for (int i = 0; i < 150; ++i) {
      const QString name = QStringLiteral("%1%2").arg(prefix).arg(i);
      ASSERT_TRUE(reg.ValueExists(name)) << name.toStdString();
      EXPECT_EQ(reg.ReadInteger(name), i);
    }
  // A .corrupt file would mean that a writer had met contents it could not parse.
  EXPECT_FALSE(QFileInfo::exists(RegistryFileName(HKEY_CURRENT_USER) + ".corrupt"));
}

}  // namespace
}  // namespace tavex
