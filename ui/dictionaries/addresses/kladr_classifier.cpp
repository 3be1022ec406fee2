/*
 * Reads the SOCRBASE, KLADR and STREET tables of a folder and serves them as a four-level tree of
 * localities with their streets. The constructor does all the checking and throws on a missing
 * file or a malformed record. It also groups record numbers by code prefix. Children, StreetCount
 * and Streets then look up a prefix and read the field texts from the two tables kept open, so the
 * record numbers in the indexes stay meaningful as long as the object lives.
 */
#include "ui/dictionaries/addresses/kladr_classifier.h"

#include <QDir>
#include <QFileInfo>

#include "platform/system/oem_codec.h"

namespace tavex {
namespace {

// An empty view passes as well; CheckedCode rules that case out by comparing the length first.
bool AllDigits(QByteArrayView Bytes) {
  for (char c : Bytes)
    if (c < '0' || c > '9') return false;
  return true;
}

bool AllZeros(QByteArrayView Bytes) {
  for (char c : Bytes)
    if (c != '0') return false;
  return true;
}

// The file in the folder, whatever the letter case of its name.
QString FindFile(const QDir& Folder, const QString& Name) {
  // QDir name filters ignore case by default but treat the name as a wildcard pattern, so the loop
  // below confirms a full match.
  const QStringList found = Folder.entryList({Name}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  for (const QString& f : found)
    if (f.compare(Name, Qt::CaseInsensitive) == 0) return Folder.filePath(f);
  return QString();
}

// The code of a record, checked: Length digits (padding removed).
QByteArray CheckedCode(const TDbfTable& Table, int32_t Record, int32_t Field, int Length, const QString& FileName) {
  QByteArrayView raw = Table.Raw(Record, Field);
  while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\0')) raw.chop(1);
  // The exact length matters beyond the message: the constructor slices the codes at fixed
  // positions and relies on it.
  if (raw.size() != Length || !AllDigits(raw))
    throw Exception(QStringLiteral("%1, запись %2: код \"%3\" не состоит из %4 цифр")
                        .arg(FileName)
                        .arg(Record + 1)
                        .arg(QString::fromLatin1(raw.toByteArray()))
                        .arg(Length));
  return raw.toByteArray();
}

// Parent prefix lengths of the levels 1 to 4.
constexpr int kPrefix[4] = {0, 2, 5, 8};

}  // namespace

// Cuts the code by position into 2, 3, 3 and 3 digits, so "50001000002" gives 50, 1, 0 and 2.
// Further digits are ignored, and a part that is absent or not a number becomes 0.
TLocalityCodes SplitLocalityCode(const QString& Code) {
  return {Code.mid(0, 2).toInt(), Code.mid(2, 3).toInt(), Code.mid(5, 3).toInt(), Code.mid(8, 3).toInt()};
}

TKladrClassifier::TKladrClassifier(const QString& Folder) {
  const QDir dir(Folder);
  // An empty path is tested separately because QDir would take it for the current directory, which
  // exists.
  if (Folder.isEmpty() || !dir.exists())
    throw Exception(QStringLiteral("Указанный путь к КЛАДР (") + Folder + QStringLiteral(") не существует"));
  const QString socrName = FindFile(dir, QStringLiteral("SOCRBASE.DBF"));
  const QString kladrName = FindFile(dir, QStringLiteral("KLADR.DBF"));
  const QString streetName = FindFile(dir, QStringLiteral("STREET.DBF"));
  if (socrName.isEmpty() || kladrName.isEmpty() || streetName.isEmpty())
    throw Exception(QStringLiteral("Не все необходимые файлы базы КЛАДР найдены по указанному пути (") + Folder +
                    QStringLiteral(")"));
  // The classifier is CP866 whatever its language driver byte declares.
  {
    // The type table is needed only while its records are copied into FKinds, so it is closed at
    // the end of this block.
    const TDbfTable socr = TDbfTable::Open(socrName, OemToString);
    const QString file = QStringLiteral("SOCRBASE.DBF");
    const int32_t level = socr.RequiredField(QStringLiteral("LEVEL"), file);
    const int32_t scname = socr.RequiredField(QStringLiteral("SCNAME"), file);
    const int32_t socrname = socr.RequiredField(QStringLiteral("SOCRNAME"), file);
    const int32_t kod = socr.RequiredField(QStringLiteral("KOD_T_ST"), file);
    for (int32_t r = 0; r < socr.RecordCount(); ++r) {
      if (socr.IsDeleted(r)) continue;
      bool levelOk = false, kodOk = false;
      TKladrKind k{socr.Value(r, level).toInt(&levelOk), socr.Value(r, scname), socr.Value(r, socrname),
                   socr.Value(r, kod).toInt(&kodOk)};
      if (!levelOk || !kodOk || k.Level < 1 || k.Level > 5)
        throw Exception(QStringLiteral("%1, запись %2: неверный уровень или код типа").arg(file).arg(r + 1));
      FKinds.push_back(std::move(k));
    }
  }
  // Opens a table and resolves its columns once; the field numbers are reused for each later read.
  auto open = [](const QString& Name, const QString& File) {
    TIndexedFile f;
    f.Table = std::make_unique<TDbfTable>(TDbfTable::Open(Name, OemToString));
    f.Code = f.Table->RequiredField(QStringLiteral("CODE"), File);
    f.Name = f.Table->RequiredField(QStringLiteral("NAME"), File);
    f.Socr = f.Table->RequiredField(QStringLiteral("SOCR"), File);
    return f;
  };
  FLocalities = open(kladrName, QStringLiteral("KLADR.DBF"));
  FStreets = open(streetName, QStringLiteral("STREET.DBF"));

  const TDbfTable& k = *FLocalities.Table;
  for (int32_t r = 0; r < k.RecordCount(); ++r) {
    if (k.IsDeleted(r)) continue;
    const QByteArray code = CheckedCode(k, r, FLocalities.Code, 13, QStringLiteral("KLADR.DBF"));
    // Only records whose code ends in 00 enter the tree.
    if (!AllZeros(QByteArrayView(code).sliced(11, 2))) continue;
    const QByteArrayView c(code);
    // The level is the last part of the code that isn't zero, so the widest zero run is tested
    // first. "5000100000000" is level 2, while "5000100000200" is level 4 even though its third
    // part is zero.
    const int level = AllZeros(c.sliced(2, 9)) ? 1 : AllZeros(c.sliced(5, 6)) ? 2 : AllZeros(c.sliced(8, 3)) ? 3 : 4;
    // The key is the parent's part of the code: the level 4 example goes under "50001000", and
    // level 1 records share the empty key.
    FLevels[level - 1][code.left(kPrefix[level - 1])].push_back(r);
  }
  const TDbfTable& s = *FStreets.Table;
  for (int32_t r = 0; r < s.RecordCount(); ++r) {
    if (s.IsDeleted(r)) continue;
    const QByteArray code = CheckedCode(s, r, FStreets.Code, 17, QStringLiteral("STREET.DBF"));
    // The first 11 digits of a street code are those of its locality, which makes them the key.
    if (code.endsWith("00")) FStreetsOf[code.left(11)].push_back(r);
  }
}

// A null Parent asks for level 1. Level 4 nodes have no children, and records come in file order.
std::vector<TKladrNode> TKladrClassifier::Children(const TKladrNode* Parent) const {
  std::vector<TKladrNode> nodes;
  const int level = Parent ? Parent->Level + 1 : 1;
  if (level > 4) return nodes;
  const QByteArray prefix = Parent ? Parent->Code.left(kPrefix[level - 1]).toLatin1() : QByteArray();
  // The extra node keeps its parent's code, which leads to places that skip a level. Under
  // "5000100000000" the unspecified level 3 node yields the prefix "50001000", and so finds the
  // level 4 records directly below that district. It is added even when no real records follow.
  if (Parent && level <= 3) {
    TKladrNode u;
    u.Code = Parent->Code;
    u.Name = QStringLiteral("<не указано>");
    u.Level = level;
    u.Unspecified = true;
    nodes.push_back(std::move(u));
  }
  const auto it = FLevels[level - 1].constFind(prefix);
  if (it == FLevels[level - 1].constEnd()) return nodes;
  const TDbfTable& t = *FLocalities.Table;
  for (int32_t r : *it)
    nodes.push_back({t.Value(r, FLocalities.Code), t.Value(r, FLocalities.Name), t.Value(r, FLocalities.Socr), level, false});
  return nodes;
}

// Takes a full 13-digit code or just its first 11 digits. An unspecified node shares its parent's
// code and so reports the parent's streets.
size_t TKladrClassifier::StreetCount(const QString& LocalityCode) const {
  const auto it = FStreetsOf.constFind(LocalityCode.left(11).toLatin1());
  return it == FStreetsOf.constEnd() ? 0 : it->size();
}

// Uses the same key as StreetCount, so the result has exactly that many entries; a locality
// without streets gives an empty list.
std::vector<TKladrStreet> TKladrClassifier::Streets(const QString& LocalityCode) const {
  std::vector<TKladrStreet> streets;
  const auto it = FStreetsOf.constFind(LocalityCode.left(11).toLatin1());
  if (it == FStreetsOf.constEnd()) return streets;
  const TDbfTable& t = *FStreets.Table;
  streets.reserve(it->size());
  for (int32_t r : *it) streets.push_back({t.Value(r, FStreets.Code), t.Value(r, FStreets.Name), t.Value(r, FStreets.Socr)});
  return streets;
}

}  // namespace tavex
