#include "core/log/log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/automation/guid.h"
#include "platform/registry/registry.h"
#include "testing/child_process.h"
#include "testing/cpu_time.h"

namespace tavex {
namespace {

const QString kStamp = QStringLiteral(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\.\d{3}: )");

// Every test writes its own file with main-level logging on.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.filePath("test.log");
    SetLogDirectFileName(FFile);
    SetLogPrecision(lpMain);
  }
  void TearDown() override {
    SetLogDirectFileName(QString());
    SetLogPrecision(lpNone);
  }
  // What the file holds once the log has written everything.
  QByteArray Contents() const {
    FlushLog();
    return RawContents();
  }
  // What the file holds now.
  QByteArray RawContents() const {
    QFile f(FFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // The lines without their stamps; fails on a line without one.
  QStringList Texts() const {
    QStringList texts;
    const QString all = QString::fromUtf8(Contents());
    EXPECT_TRUE(all.isEmpty() || all.endsWith("\r\n"));
    const QRegularExpression stamp("^" + kStamp);
    for (const QString& line : all.split("\r\n", Qt::SkipEmptyParts)) {
      EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
      texts << line.mid(25);
    }
    return texts;
  }
  QTemporaryDir FDir;
  QString FFile;
};

TEST_F(LogTest, LevelsFilterByTheThreshold) {
  SetLogPrecision(lpNone);
  LogMessage("main", lpMain);
  EXPECT_FALSE(QFileInfo::exists(FFile));
  SetLogPrecision(lpMain);
  LogMessage("main", lpMain);
  LogMessage("common", lpCommon);
  LogMessage("details", lpDetails);
  SetLogPrecision(lpDetails);
  LogMessage("details 2", lpDetails);
  SetLogPrecision(static_cast<TLogPrecision>(7));  // any value is kept: everything is written
  EXPECT_EQ(LogPrecision(), 7);
  LogMessage("details 3", lpDetails);
  EXPECT_EQ(Texts(), QStringList({"main", "details 2", "details 3"}));
}

TEST_F(LogTest, RepeatsAreFoldedInPlace) {
  LogMessage("Запуск Orvista/Power");
  LogMessage("A");
  LogMessage("A");
  LogMessage("A");
  LogMessage("B");
  LogMessage("a");  // letter case counts
  LogMessage("b", lpDetails);  // filtered out: the fold goes on over it
  LogMessage("a");
  EXPECT_EQ(Texts(), QStringList({"Запуск Orvista/Power", "A (message repeat count = 3)", "B",
                                  "a (message repeat count = 2)"}));
  const QByteArray bytes = Contents();
  EXPECT_EQ(bytes.count("\r\n"), 4);
  EXPECT_EQ(bytes.count('\n'), 4) << "lines end with CR LF only";
}

// The text goes to the file as QString::toUtf8 makes it: one, two and three
// byte characters, a pair of surrogates, and a lone one (left to Qt's rule).
TEST_F(LogTest, TextsAreWrittenInUtf8) {
  const QString texts[] = {QStringLiteral("Ввод данных: é € 1"), QString::fromUtf8("\xF0\x9F\x94\x8C plug"),
                           QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" end")};
  for (const QString& text : texts) LogMessage(text);
  const QList<QByteArray> lines = Contents().split('\n');
  ASSERT_EQ(lines.size(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].mid(25), texts[i].toUtf8() + "\r") << i;
}

// Another writer of the file, here a second descriptor holding the shared
// lock each writing process holds while it has the file open: a fold's line
// is not replaced in place under it (that could cut the other's appends);
// its count follows below when the fold ends. Alone again, the log replaces
// its last line in place as before.
TEST_F(LogTest, WithAnotherWriterAFoldsCountFollowsBelow) {
  LogMessage("A");
  const int other = ::open(QFile::encodeName(FFile).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  LogMessage("A");
  LogMessage("A");
  const QByteArray theirs = "01.01.2026 00:00:00.000: other\r\n";
  ASSERT_EQ(::write(other, theirs.constData(), size_t(theirs.size())), theirs.size());
  LogMessage("B");
  LogMessage("B");
  FlushLog();
  EXPECT_EQ(Texts(), QStringList({"A", "other", "A (message repeat count = 3)", "B", "B (message repeat count = 2)"}));
  ::close(other);
  LogMessage("B");
  EXPECT_EQ(Texts(), QStringList({"A", "other", "A (message repeat count = 3)", "B", "B (message repeat count = 3)"}));
}

// Rotation does not wait for the other writers to close the file.
TEST_F(LogTest, AFullFileIsRotatedWhileAnotherWriterHasItOpen) {
  LogMessage("first");
  const int other = ::open(QFile::encodeName(FFile).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  const int64_t limit = LogSizeLimit();
  SetLogSizeLimit(500);
  for (int i = 0; i < 40; ++i) LogMessage(QStringLiteral("line %1").arg(i));
  SetLogSizeLimit(limit);
  ::close(other);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files, QDir::Name), QStringList({"test.log", "test.log.1"}));
  EXPECT_LT(RawContents().size(), 600);
  EXPECT_TRUE(Texts().endsWith("line 39"));
}

// A stream's lines that differ only in their numbers, alternating: the first
// of each kind is written, the rest only counted; another message, or a
// flush, writes each kind once more with its last numbers and its count.
TEST_F(LogTest, RepeatingLinesOfAStreamAreCountedNotWritten) {
  LogMessage("Запуск");
  for (int i = 1; i <= 300; ++i) {
    LogRepeating(QStringLiteral("Отрисовка телеобъектов: %1 мсек").arg(i % 7));
    LogRepeating(QStringLiteral("Время заполнения таблицы = 0.%1").arg(i % 10, 3, 10, QLatin1Char('0')));
    LogRepeating("Пришли новые данные ...", lpDetails);  // filtered out
  }
  EXPECT_EQ(QString::fromUtf8(RawContents()).count("\r\n"), 3) << "only the first of each kind is written at once";
  LogMessage("Остановка");
  LogRepeating("Отрисовка телеобъектов: 9 мсек");  // a new run after the message
  EXPECT_EQ(Texts(), QStringList({"Запуск", "Отрисовка телеобъектов: 1 мсек", "Время заполнения таблицы = 0.001",
                                  "Отрисовка телеобъектов: 6 мсек (message repeat count = 299)",
                                  "Время заполнения таблицы = 0.000 (message repeat count = 299)", "Остановка",
                                  "Отрисовка телеобъектов: 9 мсек"}));
  // A flush writes the counts so far; the run goes on counting after it.
  LogRepeating("Отрисовка телеобъектов: 10 мсек");
  LogRepeating("Отрисовка телеобъектов: 11 мсек");
  FlushLog();
  LogRepeating("Отрисовка телеобъектов: 12 мсек");
  LogRepeating("Другая строка 1");
  EXPECT_EQ(Texts().mid(7), QStringList({"Отрисовка телеобъектов: 11 мсек (message repeat count = 2)",
                                         "Другая строка 1", "Отрисовка телеобъектов: 12 мсек (message repeat count = 1)"}));
}

TEST_F(LogTest, EmptyMessages) {
  LogMessage("");  // the first message starts a line even when empty
  LogMessage("");  // an empty repeat writes nothing
  LogMessage("x");
  LogMessage("");
  EXPECT_EQ(Texts(), QStringList({"", "x", ""}));
  EXPECT_TRUE(QRegularExpression("^" + kStamp + "\r\n").match(QString::fromUtf8(Contents())).hasMatch());
}

TEST_F(LogTest, DebugOnlyMessagesAreDroppedWithoutADebugger) {
  LogMessage("A");
  LogMessage("debug", lpMain, true);
  LogMessage("A");
  EXPECT_EQ(Texts(), QStringList({"A (message repeat count = 2)"}));
}

TEST_F(LogTest, FileNames) {
  EXPECT_EQ(GetCurrentLogFileName(), FFile);
  SetLogDirectFileName(QString());
  const QString expected = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           "/TavexSoft/Logs/" + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                           ".log";
  EXPECT_EQ(GetCurrentLogFileName(), expected);
  LogMessage("default file");
  QFile f(expected);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the Logs folder is made when missing";
  EXPECT_TRUE(f.readAll().contains("default file"));
  f.close();
  QFile::remove(expected);
}

TEST_F(LogTest, DeletingTheFileStartsAFreshOne) {
  LogMessage("A");
  LogMessage("A");
  DeleteLogFile();
  EXPECT_FALSE(QFileInfo::exists(FFile));
  LogMessage("A");
  EXPECT_EQ(Texts(), QStringList({"A"}));
  // Deleted by someone else: the next line goes to the new file, not padded.
  LogMessage("A");
  QFile::remove(FFile);
  LogMessage("A");
  EXPECT_EQ(Texts(), QStringList({"A (message repeat count = 3)"}));
  EXPECT_EQ(Contents().count('\0'), 0);
}

// The log is written only into the user's own file with one name: at a
// second name of a private file, or at another account's file open to all,
// the log goes on in a new file of the user's, the old lines copied, and
// the file behind keeps its bytes.
TEST_F(LogTest, AHardLinkOrAnotherAccountsFileAtTheNameIsReplacedNotWrittenInto) {
  for (const bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "a hard link" : "another account's file");
    QTemporaryDir other;
    const QString kept = other.filePath("kept.txt");
    {
      QFile f(kept);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("theirs\r\n");
    }
    SetLogDirectFileName(QString());
    QFile::remove(FFile);
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(FFile).constData()), 0);
    if (!hard) {
      ASSERT_EQ(::chmod(QFile::encodeName(FFile).constData(), 0666), 0);
      if (::chown(QFile::encodeName(FFile).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "cannot give a file to another account (needs root)";
    }
    SetLogDirectFileName(FFile);
    LogMessage("B");
    FlushLog();
    QFile f(kept);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("theirs\r\n"));
    EXPECT_TRUE(RawContents().startsWith("theirs\r\n")) << RawContents().constData();
    EXPECT_TRUE(RawContents().contains("B")) << RawContents().constData();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(FFile).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

TEST_F(LogTest, MainMessagesAreOnTheDiskAtOnceFinerOnesWaitForThem) {
  SetLogPrecision(lpDetails);
  LogMessage("detail 1", lpDetails);
  LogMessage("common 1", lpCommon);
  EXPECT_EQ(RawContents(), QByteArray());
  LogMessage("main 1", lpMain);
  const QString written = QString::fromUtf8(RawContents());
  EXPECT_TRUE(QRegularExpression("^" + kStamp + "detail 1\r\n" + kStamp + "common 1\r\n" + kStamp + "main 1\r\n$")
                  .match(written)
                  .hasMatch())
      << written.toStdString();
  // A repeat only counts until the next different message or a flush.
  LogMessage("main 1", lpMain);
  LogMessage("main 1", lpMain);
  EXPECT_EQ(QString::fromUtf8(RawContents()), written);
  LogMessage("main 2", lpMain);
  EXPECT_EQ(Texts(), QStringList({"detail 1", "common 1", "main 1 (message repeat count = 3)", "main 2"}));
}

TEST_F(LogTest, AMainMessageSurvivesTheProcessKilledRightAfterIt) {
  SetLogPrecision(lpDetails);
  LogMessage("before");
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "fast");  // the child goes on from here, with this file
  EXPECT_EXIT(
      {
        LogMessage("detail", lpDetails);
        LogMessage("repeated", lpMain);
        LogMessage("repeated", lpMain);
        LogMessage("last words", lpMain);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  GTEST_FLAG_SET(death_test_style, style);
  const QString all = QString::fromUtf8(RawContents());
  EXPECT_TRUE(all.contains("before\r\n"));
  EXPECT_TRUE(all.contains("detail\r\n"));
  EXPECT_TRUE(all.contains("repeated (message repeat count = 2)\r\n"));
  EXPECT_TRUE(all.endsWith("last words\r\n")) << all.toStdString();
}

QStringList gWarnings;
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtWarningMsg) gWarnings << message;
}

TEST_F(LogTest, AFailedWriteIsReportedOnceAndRetried) {
  const QString missing = FDir.filePath("missing/exec.log");
  SetLogDirectFileName(missing);
  gWarnings.clear();
  const QtMessageHandler old = qInstallMessageHandler(&CollectWarnings);
  LogMessage("lost 1");
  LogMessage("lost 2");
  qInstallMessageHandler(old);
  ASSERT_EQ(gWarnings.size(), 1);
  EXPECT_TRUE(gWarnings[0].contains(missing)) << gWarnings[0].toStdString();

  ASSERT_TRUE(QDir(FDir.path()).mkpath("missing"));
  LogMessage("written");
  FFile = missing;
  EXPECT_EQ(Texts(), QStringList({"written"}));
}

// Past the size limit the file is renamed with ".1" and a new one begins;
// only that one old copy is kept, and no line is lost or split between them.
TEST_F(LogTest, AFullFileIsRotatedKeepingOneOldCopy) {
  const int64_t limit = LogSizeLimit();
  SetLogSizeLimit(2000);
  for (int i = 0; i < 300; ++i) LogMessage(QStringLiteral("line %1").arg(i, 4, 10, QChar(u'0')));
  LogMessage("again");
  LogMessage("again");
  FlushLog();
  SetLogSizeLimit(limit);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files, QDir::Name), QStringList({"test.log", "test.log.1"}));
  QFile old(FFile + ".1");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  const QByteArray oldText = old.readAll();
  const QByteArray newText = RawContents();
  // A file grows at most one write past the limit before it is rotated.
  EXPECT_LT(oldText.size(), 2100);
  EXPECT_LT(newText.size(), 2100);
  const QStringList lines = QString::fromUtf8(oldText + newText).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_GT(lines.size(), 2);
  EXPECT_TRUE(lines.last().endsWith("again (message repeat count = 2)")) << lines.last().toStdString();
  const int first = lines.first().mid(30, 4).toInt();
  for (int i = 0; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].mid(25), QStringLiteral("line %1").arg(first + i, 4, 10, QChar(u'0')));
  EXPECT_EQ(first + lines.size() - 1, 300);
}

TEST_F(LogTest, FormattedMessages) {
  LogMessageFmt("Исключение %s (%s) в процедуре %s", {QString("EOleError"), QString("нет связи"), QString("Init")});
  LogMessageFmt(">>>TPowerCellGroup.Post FID = %d, Get_Modified = %s", {42, QString("True")});
  LogMessageFmt("%5d|%-4s|%.3f|%x|%1:s|%%", {7, QString("ab"), 2.5, 255});
  EXPECT_EQ(Texts(), QStringList({"Исключение EOleError (нет связи) в процедуре Init",
                                  ">>>TPowerCellGroup.Post FID = 42, Get_Modified = True",
                                  "    7|ab  |2.500|FF|ab|%"}));
  EXPECT_THROW(LogMessageFmt("%d", {QString("x")}), EConvertError);
  EXPECT_THROW(LogMessageFmt("%s %s", {QString("x")}), EConvertError);
  EXPECT_THROW(LogMessageFmt("%q", {1}), EConvertError);
  EXPECT_EQ(Texts().size(), 3) << "nothing is written for a bad format";
}

TEST_F(LogTest, RegistryProblemsAreReportedInTheLog) {
  QTemporaryDir registry;
  const QByteArray old = qgetenv("TAVEX_REGISTRY_ROOT");
  qputenv("TAVEX_REGISTRY_ROOT", QFile::encodeName(registry.path()));
  const QString file = RegistryFileName(HKEY_CURRENT_USER);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"format\": \"TavexSoft registry 1\", \"root\": {\"keys\": {\"Soft");
  }
  EXPECT_FALSE(TRegistry().KeyExists("Software"));
  qputenv("TAVEX_REGISTRY_ROOT", old);
  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), 1);
  EXPECT_TRUE(texts[0].contains(file));
  EXPECT_TRUE(texts[0].contains(QStringLiteral("повреждён")));
}

TEST_F(LogTest, FourThreadsWriteWholeLinesQuickly) {
  constexpr int kThreads = 4, kEach = 2500;
  std::vector<double> cpu(kThreads, 0.0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &cpu] {
      const double start = ThreadCpuSeconds();
      for (int i = 0; i < kEach; ++i) LogMessage(QStringLiteral("поток %1 сообщение %2").arg(t).arg(i));
      cpu[t] = ThreadCpuSeconds() - start;
    });
  for (auto& th : threads) th.join();
  // Nothing to count from outside the log: the writers' processor time (well
  // under a second in all, however busy the machine) catches a cost that
  // grows with the file or with the lines already written.
  const double total = std::accumulate(cpu.begin(), cpu.end(), 0.0);
  EXPECT_LT(total, 20.0);

  const QStringList texts = Texts();
  ASSERT_EQ(texts.size(), kThreads * kEach);
  const QRegularExpression whole(QStringLiteral(R"(^поток (\d) сообщение (\d+)$)"));
  QSet<QString> seen;
  std::vector<int> next(kThreads, 0);
  for (const QString& text : texts) {
    const auto m = whole.match(text);
    ASSERT_TRUE(m.hasMatch()) << text.toStdString();
    const int t = m.captured(1).toInt();
    EXPECT_EQ(m.captured(2).toInt(), next[t]++) << "each thread's lines keep their order";
    seen.insert(text);
  }
  EXPECT_EQ(seen.size(), kThreads * kEach);
}

TEST_F(LogTest, FourThreadsRepeatingOneMessageFoldIntoOneLine) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 2500; ++i) LogMessage(QStringLiteral("Обновление состояний"));
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(Texts(), QStringList({"Обновление состояний (message repeat count = 10000)"}));
}

// A second process writing the same log: its lines, and every tenth one
// repeated so that its folded line is rewritten in place under the other
// process's appends.
constexpr int kProcessLines = 100000;

TAVEX_TEST_CHILD(LogWriter) {
  SetLogDirectFileName(qEnvironmentVariable("TAVEX_LOG_WRITER_FILE"));
  SetLogPrecision(lpMain);
  const QString name = qEnvironmentVariable("TAVEX_LOG_WRITER_NAME");
  for (int i = 0; i < kProcessLines; ++i) {
    const QString text = QStringLiteral("процесс %1 строка %2").arg(name).arg(i);
    LogMessage(text);
    if (i % 10 == 0) LogMessage(text);
  }
  FlushLog();
  return testing::ChildResult();
}

TEST_F(LogTest, TwoProcessesWritingOneLogNeverCutOrLoseALine) {
  std::vector<std::unique_ptr<QProcess>> children;
  for (const char* name : {"A", "B"}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVEX_LOG_WRITER_FILE", FFile);
    env.insert("TAVEX_LOG_WRITER_NAME", name);
    children.push_back(std::make_unique<QProcess>());
    testing::StartChild(*children.back(), "LogWriter", env);
  }
  for (auto& child : children) {
    ASSERT_TRUE(child->waitForFinished(-1));
    EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
  }
  SetLogDirectFileName(QString());  // only the children's lines are in the file
  const QString all = QString::fromUtf8(RawContents());
  ASSERT_TRUE(all.endsWith("\r\n"));
  const QRegularExpression whole("^" + kStamp + R"(процесс ([AB]) строка (\d+)( \(message repeat count = 2\))?$)");
  // Per process and line: seen without a count, seen with the count of its repeat.
  std::vector<std::vector<uint8_t>> seen(2, std::vector<uint8_t>(kProcessLines, 0));
  int cut = 0;
  for (const QString& line : all.split("\r\n", Qt::SkipEmptyParts)) {
    const auto m = whole.match(line);
    if (!m.hasMatch()) {
      if (++cut <= 5) ADD_FAILURE() << "not a whole line: " << line.toStdString();
      continue;
    }
    const int i = m.captured(2).toInt();
    ASSERT_LT(i, kProcessLines);
    seen[m.captured(1) == "B"][i] |= m.captured(3).isEmpty() ? 1 : 2;
  }
  EXPECT_EQ(cut, 0);
  int lost = 0, wrong = 0;
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kProcessLines; ++i) {
      // A repeated line ends with its count; a line that was no longer the last
      // one when its repeat came is written again below, so both may be there.
      if (i % 10 == 0 ? !(seen[p][i] & 2) : seen[p][i] != 1) (seen[p][i] ? ++wrong : ++lost);
    }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tavex
