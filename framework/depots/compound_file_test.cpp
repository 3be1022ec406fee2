#include "framework/depots/compound_file.h"
#include "testing/peer_tools.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <random>

namespace tavex {
namespace {

// The Debian python with python3-olefile (a pyenv python may come first in PATH).
const QString kPython = QStringLiteral("/usr/bin/python3");

QString RunTool(const QString& Program, const QStringList& Arguments, int* ExitCode = nullptr) {
  QProcess p;
  p.start(Program, Arguments);
  if (!p.waitForFinished(-1)) return QStringLiteral("<not run>");
  if (ExitCode) *ExitCode = p.exitCode();
  return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

bool HaveOlefile() {
  int code = -1;
  RunTool(kPython, {QStringLiteral("-c"), QStringLiteral("import olefile")}, &code);
  return code == 0;
}

std::shared_ptr<TCompoundEntry> Stream(const QString& Name, const QByteArray& Data) {
  auto e = std::make_shared<TCompoundEntry>();
  e->Name = Name;
  e->Data = Data;
  return e;
}
std::shared_ptr<TCompoundEntry> Storage(const QString& Name, std::vector<std::shared_ptr<TCompoundEntry>> Children) {
  auto e = std::make_shared<TCompoundEntry>();
  e->Name = Name;
  e->IsStorage = true;
  e->Children = std::move(Children);
  return e;
}

QByteArray Bytes(int Size, int Seed) {
  QByteArray b(Size, Qt::Uninitialized);
  std::mt19937 random(Seed);
  for (char& c : b) c = char(random());
  return b;
}

// "path|type|size|md5" for every element, sorted, from our own reading.
QStringList Listing(const TCompoundEntry& E, const QString& Path = QString()) {
  QStringList r;
  for (const auto& c : E.Children) {
    const QString path = Path.isEmpty() ? c->Name : Path + u'/' + c->Name;
    if (c->IsStorage) {
      r << path + QStringLiteral("|storage|0|");
      r += Listing(*c, path);
    } else {
      r << QStringLiteral("%1|stream|%2|%3")
               .arg(path)
               .arg(c->Data.size())
               .arg(QString::fromLatin1(QCryptographicHash::hash(c->Data, QCryptographicHash::Md5).toHex()));
    }
  }
  r.sort();
  return r;
}

const char* kOlefileListing = R"(
import sys, hashlib, olefile
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
rows = []
for e in o.listdir(streams=True, storages=True):
    p = "/".join(e)
    if o.get_type(e) == olefile.STGTY_STORAGE:
        rows.append(p + "|storage|0|")
    else:
        d = o.openstream(e).read()
        rows.append("%s|stream|%d|%s" % (p, len(d), hashlib.md5(d).hexdigest()))
print("\n".join(sorted(rows)))
print("CLSID " + o.root.clsid)
print("DIR " + o.getclsid("Опоры"))
)";

std::shared_ptr<TCompoundEntry> SampleTree(int StreamCount, int BigSize) {
  std::vector<std::shared_ptr<TCompoundEntry>> many;
  for (int i = 0; i < StreamCount; ++i) many.push_back(Stream(QStringLiteral("Item%1").arg(i), Bytes(i * 37, i)));
  auto dir = Storage(QStringLiteral("Опоры"), {Stream(QStringLiteral("Опора 1"), Bytes(4096, 1)),
                                                Stream(QStringLiteral("Empty"), QByteArray()),
                                                Storage(QStringLiteral("Sub"), std::move(many))});
  dir->ClassId = "{11111111-2222-3333-4444-555555555555}"_guid;
  auto root = Storage(QStringLiteral("Root Entry"), {Stream(QStringLiteral("Small"), Bytes(10, 2)),
                                                     Stream(QStringLiteral("Big"), Bytes(BigSize, 3)),
                                                     Stream(QStringLiteral("4095"), Bytes(4095, 4)), dir});
  root->ClassId = "{600F0003-170B-11D7-A13A-0050BF5A903A}"_guid;
  return root;
}

TEST(CompoundFile, WhatWeWriteOlefileAndGsfReadTheSame) {
  TAVEX_REQUIRE_PEER_WHEN(HaveOlefile(), "the Python olefile module", "python3-olefile");
  TAVEX_REQUIRE_PEER("gsf", "libgsf-bin");
  QTemporaryDir dir;
  // Small and large: the second needs more than 109 allocation sectors.
  for (const auto& [streams, big] : {std::pair{60, 70000}, std::pair{300, 8 * 1024 * 1024}}) {
    SCOPED_TRACE(big);
    const auto tree = SampleTree(streams, big);
    const QString file = dir.filePath(QStringLiteral("depot%1.ole").arg(big));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(WriteCompoundFile(*tree));
    }
    const QStringList ours = Listing(*tree);
    int code = -1;
    const QString out = RunTool(kPython, {QStringLiteral("-c"), QString::fromUtf8(kOlefileListing), file}, &code);
    ASSERT_EQ(code, 0) << out.toStdString();
    QStringList lines = out.trimmed().split(u'\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.takeLast(), QStringLiteral("DIR 11111111-2222-3333-4444-555555555555"));
    EXPECT_EQ(lines.takeLast(), QStringLiteral("CLSID 600F0003-170B-11D7-A13A-0050BF5A903A"));
    EXPECT_EQ(lines, ours);

    // gsf lists the same names and sizes and gives the same bytes.
    const QString listed = RunTool(QStringLiteral("gsf"), {QStringLiteral("list"), file});
    for (const QString& row : ours) {
      const QStringList parts = row.split(u'|');
      EXPECT_TRUE(listed.contains(parts[0])) << parts[0].toStdString();
    }
    QProcess cat;
    cat.start(QStringLiteral("gsf"), {QStringLiteral("cat"), file, QStringLiteral("Опоры/Опора 1")});
    ASSERT_TRUE(cat.waitForFinished(-1));
    EXPECT_EQ(cat.readAllStandardOutput(), Bytes(4096, 1));

    // And we read back what we wrote.
    const auto back = ReadCompoundFile(WriteCompoundFile(*tree));
    EXPECT_EQ(Listing(*back), ours);
    EXPECT_EQ(back->ClassId, tree->ClassId);
    EXPECT_EQ(back->Child(QStringLiteral("опоры"))->ClassId, "{11111111-2222-3333-4444-555555555555}"_guid);
  }
}

// A name is its UTF-16 units as they stand: one that starts with what would
// be a byte-order mark read as text keeps it (and is not read byte-swapped),
// so what was read is written and read again the same.
TEST(CompoundFile, NamesStartingWithAByteOrderMarkReadBackAsWritten) {
  const QString names[] = {QString(QChar(0xFEFF)), QString(QChar(0xFEFF)) + QStringLiteral("Опора"),
                           QString(QChar(0xFFFE)) + QStringLiteral("ab")};
  std::vector<std::shared_ptr<TCompoundEntry>> streams;
  for (int i = 0; i < 3; ++i) streams.push_back(Stream(names[i], Bytes(20 + i, i)));
  const auto tree = Storage(QStringLiteral("Root Entry"), std::move(streams));
  const auto back = ReadCompoundFile(WriteCompoundFile(*tree));
  EXPECT_EQ(Listing(*back), Listing(*tree));
  for (const QString& name : names) {
    ASSERT_TRUE(back->Child(name)) << name.size();
    EXPECT_EQ(back->Child(name)->Name, name);
  }
  const auto again = ReadCompoundFile(WriteCompoundFile(*back));
  EXPECT_EQ(Listing(*again), Listing(*tree));
}

TEST(CompoundFile, ATreeMadeByGsfOpens) {
  TAVEX_REQUIRE_PEER("gsf", "libgsf-bin");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("in/Схема/Узлы"));
  const QByteArray big = Bytes(10000, 7), small = Bytes(100, 8);
  auto put = [&](const QString& name, const QByteArray& data) {
    QFile f(dir.filePath(QStringLiteral("in/") + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  };
  put(QStringLiteral("Схема/Узлы/big"), big);
  put(QStringLiteral("Схема/small"), small);
  put(QStringLiteral("top"), QByteArray("x"));
  QProcess p;
  p.setWorkingDirectory(dir.filePath(QStringLiteral("in")));
  p.start(QStringLiteral("gsf"), {QStringLiteral("createole"), dir.filePath(QStringLiteral("g.ole")),
                                  QStringLiteral("Схема"), QStringLiteral("top")});
  ASSERT_TRUE(p.waitForFinished(-1));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(dir.filePath(QStringLiteral("g.ole")));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto root = ReadCompoundFile(f.readAll());
  const TCompoundEntry* scheme = root->Child(QStringLiteral("Схема"));
  ASSERT_TRUE(scheme && scheme->IsStorage);
  ASSERT_TRUE(scheme->Child(QStringLiteral("Узлы")));
  EXPECT_EQ(scheme->Child(QStringLiteral("Узлы"))->Child(QStringLiteral("big"))->Data, big);
  EXPECT_EQ(scheme->Child(QStringLiteral("small"))->Data, small);
  EXPECT_EQ(root->Child(QStringLiteral("top"))->Data, QByteArray("x"));
}

// ---- damaged files ----

uint32_t Get32(const QByteArray& B, qsizetype Offset) { return qFromLittleEndian<uint32_t>(B.constData() + Offset); }
void Put32(QByteArray& B, qsizetype Offset, uint32_t V) { qToLittleEndian<uint32_t>(V, B.data() + Offset); }

void ExpectDamaged(const QByteArray& Bytes, const char* What) {
  try {
    ReadCompoundFile(Bytes);
    ADD_FAILURE() << What << ": read without an error";
  } catch (const EStorageResultError& e) {
    EXPECT_EQ(e.ErrorCode(), STG_E_INVALIDHEADER) << What;
    EXPECT_EQ(e.Message(), QStringLiteral("Неизвестная ошибка с кодом -2147286789")) << What;
  }
}

TEST(CompoundFile, DamagedFilesRaiseAndNeverCrash) {
  const QByteArray good = WriteCompoundFile(*SampleTree(40, 9000));
  ASSERT_NO_THROW(ReadCompoundFile(good));
  const uint32_t firstFat = Get32(good, 76), firstDir = Get32(good, 48);
  auto fatEntry = [&](uint32_t Sector) { return 512 + qsizetype(firstFat) * 512 + 4 * qsizetype(Sector); };
  auto dirEntry = [&](uint32_t Id) { return 512 + qsizetype(firstDir) * 512 + 128 * qsizetype(Id); };

  ExpectDamaged(good.left(good.size() - 512), "truncated by a sector");
  ExpectDamaged(good.left(1024), "truncated to the allocation table");
  {
    QByteArray b = good;  // the directory's chain points back to itself
    Put32(b, fatEntry(firstDir), firstDir);
    ExpectDamaged(b, "allocation loop");
  }
  {
    QByteArray b = good;
    Put32(b, 48, 100000);
    ExpectDamaged(b, "directory past the end");
  }
  {
    QByteArray b = good;  // the root's first child is the root
    Put32(b, dirEntry(0) + 76, 0);
    ExpectDamaged(b, "directory cycle");
  }
  {
    QByteArray b = good;  // an entry that is its own left sibling
    const uint32_t child = Get32(b, dirEntry(0) + 76);
    Put32(b, dirEntry(child) + 68, child);
    ExpectDamaged(b, "sibling cycle");
  }
  {
    QByteArray b = good;  // a stream that claims more than its chain
    const uint32_t child = Get32(b, dirEntry(0) + 76);
    Put32(b, dirEntry(child) + 120, 0x7FFFFFF0);
    ExpectDamaged(b, "stream size beyond the file");
  }
  {
    QByteArray b = good;
    Put32(b, 44, 0x7FFFFFFF);
    ExpectDamaged(b, "allocation sectors beyond the file");
  }
  // What is no compound file says so, with the code a caller can tell apart.
  try {
    ReadCompoundFile(QByteArray("plain text"));
    ADD_FAILURE();
  } catch (const EStorageResultError& e) {
    EXPECT_EQ(e.ErrorCode(), STG_E_FILEALREADYEXISTS);
  }
  // Every cut and many random changes read or raise, nothing else.
  for (qsizetype n = 0; n < good.size(); n += 97) {
    try {
      ReadCompoundFile(good.left(n));
    } catch (const EStorageResultError&) {
    }
  }
  std::mt19937 random(42);
  for (int round = 0; round < 3000; ++round) {
    QByteArray b = good;
    for (int k = 0; k < 4; ++k) {
      // Mostly the header and the directory and allocation sectors, where damage matters.
      const qsizetype at = random() % 2 ? qsizetype(random() % 2048) : qsizetype(random() % b.size());
      b[at] = char(random());
    }
    try {
      ReadCompoundFile(b);
    } catch (const EStorageResultError&) {
    }
  }
}

// Sibling trees out of the format's order (each one mirrored here) still
// give every element, in order; two elements of one name are damage.
TEST(CompoundFile, SiblingTreesOutOfOrderAreSortedAndDuplicatesRefused) {
  const auto tree = SampleTree(40, 9000);
  const QByteArray good = WriteCompoundFile(*tree);
  const qsizetype dir = 512 + qsizetype(Get32(good, 48)) * 512;
  const qsizetype entries = 1 + Listing(*tree).size();  // the root and every element
  QByteArray mirrored = good;
  qsizetype item11 = -1;
  for (qsizetype e = dir; e < dir + entries * 128; e += 128) {
    Put32(mirrored, e + 68, Get32(good, e + 72));
    Put32(mirrored, e + 72, Get32(good, e + 68));
    if (QString::fromUtf16(reinterpret_cast<const char16_t*>(good.constData() + e), 6) == QStringLiteral("Item11"))
      item11 = e;
  }
  const auto read = ReadCompoundFile(mirrored);
  EXPECT_EQ(Listing(*read), Listing(*tree));
  QStringList names;
  for (const auto& c : read->Children) names << c->Name;
  EXPECT_EQ(names, QStringList({"Big", "4095", "Small", "Опоры"}));
  const auto& items = read->Child(QStringLiteral("Опоры"))->Child(QStringLiteral("Sub"))->Children;
  EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                             [](const auto& a, const auto& b) { return CompoundNameLess(a->Name, b->Name); }));
  ASSERT_GE(item11, 0);
  qToLittleEndian<uint16_t>(u'2', mirrored.data() + item11 + 10);  // "Item12" twice
  ExpectDamaged(mirrored, "two elements of one name");
}

// A chain of Storages storages named "S", the stream "Data" in the deepest.
std::unique_ptr<TCompoundEntry> NestedTree(int Storages) {
  auto root = std::make_unique<TCompoundEntry>();
  root->IsStorage = true;
  TCompoundEntry* last = root.get();
  for (int i = 0; i < Storages; ++i) {
    last->Children.push_back(Storage(QStringLiteral("S"), {}));
    last = last->Children.back().get();
  }
  last->Children.push_back(Stream(QStringLiteral("Data"), "deepest"));
  return root;
}

// The file of NestedTree(Storages) with "Data" made a storage holding the
// empty storage "X" (in an unused directory slot): one level deeper.
QByteArray NestedFileOneLevelDeeper(int Storages) {
  QByteArray b = WriteCompoundFile(*NestedTree(Storages));
  auto entry = [&](uint32_t Id) { return 512 + qsizetype(Get32(b, 48)) * 512 + 128 * qsizetype(Id); };
  uint32_t data = 0, free = 0;
  for (uint32_t id = 1; entry(id) < b.size() && (!data || !free); ++id) {
    if (b[entry(id) + 66] == 2) data = id;
    if (qFromLittleEndian<uint16_t>(b.constData() + entry(id) + 64) == 0 && !free) free = id;
  }
  EXPECT_TRUE(data && free);
  b[entry(data) + 66] = 1;
  Put32(b, entry(data) + 76, free);
  Put32(b, entry(data) + 116, 0);
  Put32(b, entry(data) + 120, 0);
  const qsizetype x = entry(free);
  qToLittleEndian<uint16_t>(u'X', b.data() + x);
  qToLittleEndian<uint16_t>(4, b.data() + x + 64);
  b[x + 66] = 1;
  b[x + 67] = 1;
  return b;
}

// Elements nest kMaxCompoundDepth deep and no deeper: a file nesting deeper
// is refused when the walk first goes past the limit, and such a tree is not
// written. A tree nested 200,000 deep in memory is still freed, where freeing
// it through its children's pointers ran out of stack.
TEST(CompoundFile, NestingIsBoundedAndDeepTreesAreFreed) {
  // "Data" at the deepest level allowed reads back whole.
  const auto read = ReadCompoundFile(WriteCompoundFile(*NestedTree(kMaxCompoundDepth - 1)));
  int depth = 1;
  const TCompoundEntry* e = read.get();
  for (; e->Children.size() == 1 && e->Children[0]->IsStorage; e = e->Children[0].get()) ++depth;
  EXPECT_EQ(depth, kMaxCompoundDepth);
  ASSERT_EQ(e->Children.size(), 1u);
  EXPECT_EQ(e->Children[0]->Data, QByteArray("deepest"));

  // The change made to the file below is sound: shallow, it reads.
  const auto shallow = ReadCompoundFile(NestedFileOneLevelDeeper(3));
  e = shallow.get();
  for (depth = 0; !e->Children.empty(); e = e->Children[0].get()) ++depth;
  EXPECT_EQ(depth, 5);
  EXPECT_TRUE(e->IsStorage);
  EXPECT_EQ(e->Name, QStringLiteral("X"));
  try {
    ReadCompoundFile(NestedFileOneLevelDeeper(kMaxCompoundDepth - 1));
    ADD_FAILURE() << "a file nesting past the limit was read";
  } catch (const EStorageResultError& e) {
    EXPECT_EQ(e.ErrorCode(), STG_E_INVALIDHEADER);
    EXPECT_EQ(e.Message(), QStringLiteral("Слишком глубокая вложенность каталогов"));
  }
  try {
    WriteCompoundFile(*NestedTree(kMaxCompoundDepth));
    ADD_FAILURE() << "a tree nesting past the limit was written";
  } catch (const EStorageResultError& e) {
    EXPECT_EQ(e.ErrorCode(), STG_E_INVALIDPARAMETER);
  }

  auto deep = NestedTree(200000);
  // An element still held (an open stream) outlives its tree.
  std::shared_ptr<TCompoundEntry> held = deep->Children[0];
  deep.reset();
  EXPECT_EQ(held->Children.size(), 1u);
}

TEST(CompoundFile, StorageResultMessages) {
  struct {
    HRESULT Code;
    const char* Text;
  } cases[] = {
      {STG_E_REVERTED, "Storage был возвращен в исходное состояние командой возврата в режиме транзакции"},
      {STG_E_SHAREVIOLATION, "Ошибка доступа к файлу. Файл (поток) уже занят"},
      {STG_E_FILENOTFOUND, "Каталога (потока) с указанным именем не существует"},
      {HRESULT(-2147024882), "Неизвестная ошибка с кодом -2147024882"},
  };
  for (const auto& c : cases) {
    try {
      CheckStorageResult(c.Code);
      ADD_FAILURE() << c.Text;
    } catch (const EStorageResultError& e) {
      EXPECT_EQ(e.ErrorCode(), c.Code);
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Text));
    }
  }
  EXPECT_NO_THROW(CheckStorageResult(S_OK));
  EXPECT_NO_THROW(CheckStorageResult(S_FALSE));
}

}  // namespace
}  // namespace tavex
