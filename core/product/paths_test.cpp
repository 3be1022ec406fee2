/*
 * Pins down path shortening, relative and absolute conversion, file availability and captions from
 * the word list, mostly through tables of input and expected text. Windows-style and Linux paths
 * stand side by side in the tables because the rules for delimiters and letter case follow from
 * the path itself. The path tables work on text alone, while the tests that need files create them
 * in temporary folders under the cache folder. The word list is one list for the whole process, so
 * its fixture replaces it for each test and empties it afterwards.
 */
#include "core/product/paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/environment.h"

namespace tavex {
namespace {

// The 42-character city.map path with a limit of 30: its last backslash is at position 34, so 34 +
// 30 - 42 - 4 = 18 characters stay in front, then "..." and the 9 characters of "\city.map", 30 in
// all. With a limit of 42 it fits exactly and stays whole.
TEST(Paths, ShortenPathForDisplay) {
  const struct {
    const char* path;
    int max;
    const char* shown;
  } cases[] = {
      {"C:\\ab\\c.txt", 5, "C:\\ab\\c.txt"},  // MaxLength 5 counts as 20
      {"C:\\Program Files\\Common\\Data\\Maps\\city.map", 30, "C:\\Program Files\\C...\\city.map"},
      {"C:\\Program Files\\Common\\Data\\Maps\\city.map", 42, "C:\\Program Files\\Common\\Data\\Maps\\city.map"},
      {"averyveryverylongfilenamewithoutfolders.shp", 20, "averyveryveryl...shp"},
      {"/home/user/projects/networks/maps/region/city.map", 30, "/home/user/project.../city.map"},
      {"\\\\server\\share\\projects\\networks\\maps\\region\\a.map", 30, "\\\\server\\share\\projec...\\a.map"},
      {"", 30, ""},
  };
  // The name without folders has nothing to cut between delimiters, so the cut falls before the
  // extension: 43 characters with the dot at 40 and a limit of 20 keep 20 + 40 - 43 - 3 = 14, then
  // "..." and "shp".
  for (const auto& c : cases) {
    const QString shown = ShortenPathForDisplay(QString::fromLatin1(c.path), c.max);
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.path;
  }
}

TEST(Paths, ShortenPathOfAnExistingFileUsesItsFullName) {
  QTemporaryDir dir(QDir(CacheFolder()).filePath(QStringLiteral("short-XXXXXX")));
  ASSERT_TRUE(dir.isValid());
  // The folder "sub" is never created: ".." is resolved in the text before the disk is asked, so
  // the file is still found. A path that names no existing local file would come back as written.
  const QString file = dir.filePath(QStringLiteral("sub/../a.txt"));
  QFile f(dir.filePath(QStringLiteral("a.txt")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(ShortenPathForDisplay(file, 1000), dir.filePath(QStringLiteral("a.txt")));
}

// "c:x" counts as not relative although it has no root, because a drive letter alone decides it.
// The empty path is relative.
TEST(Paths, IsRelativePath) {
  const struct {
    const char* path;
    bool relative;
  } cases[] = {{"C:\\x", false}, {"\\x", false}, {"/x", false}, {"x\\y", true},
               {"..\\x", true},  {"x/y", true},  {"", true},    {"c:x", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRelativePath(QString::fromLatin1(c.path)), c.relative) << c.path;
}

TEST(Paths, MakeRelativeAndAbsolute) {
  const struct {
    const char* base;
    const char* path;
    const char* relative;
  } cases[] = {
      // Paths written by Windows clients: case ignored, backslashes.
      {"C:\\Data\\Maps\\", "C:\\Data\\Maps\\Roads\\a.shp", "Roads\\a.shp"},
      {"C:\\Data\\Maps\\City\\", "C:\\Data\\Maps\\Roads\\a.shp", "..\\Roads\\a.shp"},
      {"C:\\Data\\Maps\\City", "C:\\Data\\Maps\\Roads\\a.shp", "..\\Roads\\a.shp"},
      {"c:\\data\\maps\\", "C:\\DATA\\Maps\\Roads\\a.shp", "Roads\\a.shp"},
      {"C:\\Data\\Maps\\A\\B\\", "C:\\Data\\x.shp", "..\\..\\..\\x.shp"},
      {"C:\\Data\\Maps\\", "D:\\Data\\x.shp", "D:\\Data\\x.shp"},
      {"C:\\Data\\Maps\\", "C:\\Data\\Maps2\\x.shp", "..\\Maps2\\x.shp"},
      {"C:\\Data\\.\\Maps\\", "C:/Data/Maps/x.shp", "x.shp"},
      {"\\\\srv\\share\\maps\\", "\\\\srv\\share\\roads\\a.shp", "..\\roads\\a.shp"},
      {"\\\\srv\\share\\maps\\", "\\\\other\\share\\a.shp", "\\\\other\\share\\a.shp"},
      // Linux paths: case matters, slashes.
      {"/data/maps/", "/data/maps/roads/a.shp", "roads/a.shp"},
      {"/data/maps/city", "/data/maps/roads/a.shp", "../roads/a.shp"},
      {"/data/maps/", "/Data/maps/a.shp", "../../Data/maps/a.shp"},
      {"/data/maps/", "/data/maps/../x.shp", "../x.shp"},
      // A Windows path against a Linux folder has nothing in common with it.
      {"/data/maps/", "C:\\Data\\x.shp", "C:\\Data\\x.shp"},
      {"C:\\Data\\", "/data/x.shp", "/data/x.shp"},
      {"", "C:\\x.shp", "C:\\x.shp"},
      {"C:\\Data\\", "", ""},
  };
  // From "C:\Data\Maps\A\B\" the base climbs to "A\", "Maps\" and "Data\" before it is a prefix of
  // "C:\Data\x.shp", hence three "..\". The base is compared with its closing delimiter, so
  // "Maps\" does not match "Maps2\". On different drives the climb ends at the root and the full
  // path is returned.
  for (const auto& c : cases) {
    const QString base = QString::fromLatin1(c.base);
    const QString path = QString::fromLatin1(c.path);
    EXPECT_EQ(MakeRelativePath(base, path), QString::fromLatin1(c.relative)) << c.base << " " << c.path;
  }

  const struct {
    const char* base;
    const char* path;
    const char* absolute;
  } back[] = {
      {"C:\\Data\\Maps\\", "..\\x.shp", "C:\\Data\\x.shp"},
      {"C:\\Data\\Maps\\", "Roads\\a.shp", "C:\\Data\\Maps\\Roads\\a.shp"},
      {"C:\\Data\\Maps", "Roads/a.shp", "C:\\Data\\Maps\\Roads\\a.shp"},
      {"C:\\Data\\Maps\\", "..\\..\\..\\x.shp", "C:\\x.shp"},
      {"C:\\Data\\Maps\\", "D:\\y.shp", "D:\\y.shp"},
      // Stored relative paths from Windows clients under a Linux folder.
      {"/data/maps/", "..\\x.shp", "/data/x.shp"},
      {"/data/maps", "Roads\\a.shp", "/data/maps/Roads/a.shp"},
      {"/data/maps/", "./a/../b.shp", "/data/maps/b.shp"},
      {"/data/maps/", "/srv/y.shp", "/srv/y.shp"},
      {"/data/maps/", "", ""},
  };
  // A ".." above the root is dropped: three of them from "C:\Data\Maps\" still give "C:\x.shp".
  // Backslashes in the relative part become slashes only when the base is not Windows style.
  for (const auto& c : back)
    EXPECT_EQ(MakeAbsolutePath(QString::fromLatin1(c.base), QString::fromLatin1(c.path)), QString::fromLatin1(c.absolute))
        << c.base << " " << c.path;

  // Stored relative, expanded again: the same file.
  for (const char* path : {"/data/maps/roads/a.shp", "/data/x.shp", "/srv/other/b.shp"})
    EXPECT_EQ(MakeAbsolutePath(QStringLiteral("/data/maps/"), MakeRelativePath(QStringLiteral("/data/maps/"),
                                                                               QString::fromLatin1(path))),
              QString::fromLatin1(path));
  // A relative path with the current folder as base.
  EXPECT_EQ(MakeAbsolutePath(QString(), QStringLiteral("a.shp")), QDir::current().filePath(QStringLiteral("a.shp")));
}

// The first check needs the cache folder to be on a local file system, since OnlyFixed refuses
// files on network volumes.
TEST(Paths, FileAvailable) {
  QTemporaryDir dir(QDir(CacheFolder()).filePath(QStringLiteral("avail-XXXXXX")));
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath(QStringLiteral("a.txt"));
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_TRUE(FileAvailable(name, true));
  EXPECT_TRUE(FileAvailable(name, false));
  EXPECT_FALSE(FileAvailable(dir.filePath(QStringLiteral("missing.txt")), true));
  // For a missing file the nearest existing parent folder decides the kind of volume. Here it is
  // local, so the file itself is looked up and both forms answer false.
  EXPECT_FALSE(FileAvailable(dir.filePath(QStringLiteral("missing.txt")), false));
  EXPECT_FALSE(FileAvailable(dir.path(), true));  // a folder is no file
  // Drives and shares of Windows clients are not reachable here.
  EXPECT_FALSE(FileAvailable(QStringLiteral("C:\\Data\\a.shp"), false));
  EXPECT_FALSE(FileAvailable(QStringLiteral("\\\\srv\\share\\a.shp"), false));
  EXPECT_FALSE(FileAvailable(QString(), false));
}

class WordList : public ::testing::Test {
 protected:
  // A failed ASSERT leaves only this helper and not the calling test. The file is closed before it
  // is loaded so that the buffered bytes are on disk.
  void Load(const QByteArray& content) {
    ASSERT_TRUE(FDir.isValid());
    const QString name = FDir.filePath(QStringLiteral("words.dic"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    LoadWordListFile(name);
  }
  // An empty file name leaves an empty list in place, not a missing one, so later lookups do not
  // go on to read the program's own dictionary.
  void TearDown() override { LoadWordListFile(QString()); }
  QTemporaryDir FDir{QDir(CacheFolder()).filePath(QStringLiteral("words-XXXXXX"))};
};

TEST_F(WordList, CaptionsFromFileNames) {
  // Names are put in upper case on loading, so both "road" lines become ROAD and the first one
  // wins; the blank line is dropped.
  Load(QStringLiteral("road=Автодорога\r\n\r\nCITY=Город\r\nRIVER=Река\nroad=второй\n").toUtf8());
  const struct {
    const char* file;
    bool useList;
    const char* caption;
  } cases[] = {
      {"C:\\x\\RIVERS.shp", false, "RIVERS"},
      {"C:\\x\\LAKES.shp", true, "Lakes"},
      {"/data/maps/lakes.tar.gz", true, "Lakes.tar"},
      {"C:\\x\\MixedCase.shp", true, "MixedCase"},
      {"/data/РЕКИ.shp", true, "Реки"},
      {"/data/rivers.shp", true, "Река"},
      {"C:\\x\\ROADS.shp", true, "Автодорога"},
      {"C:ROADS.shp", true, "Автодорога"},
      {"/data/_ROADS1.shp", true, "_Автодорога1"},
      {"/data/CITIES.shp", true, "Город"},
      {"/data/noext", false, "noext"},
      {"/data/", true, ""},
  };
  // "_ROADS1" is not found whole, so its Latin core ROADS is looked up as ROAD and put back
  // between "_" and "1". "CITIES" loses "IES" and gains "Y". Without a match, only names in a
  // single case are recased: "MixedCase" stays, "lakes.tar" becomes "Lakes.tar".
  for (const auto& c : cases)
    EXPECT_EQ(FileNameToCaption(QString::fromUtf8(c.file), c.useList), QString::fromUtf8(c.caption)) << c.file;

  EXPECT_EQ(WordListReplace(QStringLiteral("roads")), QStringLiteral("Автодорога"));
  EXPECT_EQ(WordListReplace(QStringLiteral("ROADS")), QStringLiteral("Автодорога"));
  // Words without a Latin letter have no core to look up and come back unchanged.
  EXPECT_EQ(WordListReplace(QStringLiteral("дороги")), QStringLiteral("дороги"));
  EXPECT_EQ(WordListReplace(QString()), QString());
  EXPECT_EQ(WordListReplace(QStringLiteral("1")), QStringLiteral("1"));
}

TEST_F(WordList, EncodingsAndLongValues) {
  // A list from a Windows client: code page 1251, no byte-order mark.
  Load(QByteArray("LAKE=\xCE\xE7\xE5\xF0\xEE\r\n"));
  // The bytes after "LAKE=" are not valid UTF-8, which is what sends the list to the Windows code
  // page.
  EXPECT_EQ(WordListReplace(QStringLiteral("LAKES")), QStringLiteral("Озеро"));
  // The byte-order mark has to be taken off, or it would become part of the first name and LAKE
  // would not be found.
  Load(QByteArray("\xEF\xBB\xBF") + QStringLiteral("LAKE=Пруд\n").toUtf8());
  EXPECT_EQ(WordListReplace(QStringLiteral("lake")), QStringLiteral("Пруд"));
  // A value is cut to 1024 characters counted after the "=", so the name does not use up any of
  // them.
  Load("LONG=" + QByteArray(2000, 'y') + "\n");
  EXPECT_EQ(WordListReplace(QStringLiteral("LONG")).size(), 1024);
}

TEST(WordListFile, LivesNextToTheProgram) {
  // This also fails when the program's folder is unknown, because the name is then empty.
  EXPECT_EQ(WordListFileName(), ExecutableFolder() + QStringLiteral("/TavexDictionary.dic"));
  EXPECT_TRUE(QDir::isAbsolutePath(WordListFileName()));
}

}  // namespace
}  // namespace tavex
