/*
 * Turns a raw raster file and its description into heights. The description comes from an INI
 * file, a property stream or the setters; LoadData then reads the bytes into FData, at once or,
 * after LoadFrom, on first access. Cell is the gate for single cells: it runs a deferred load,
 * checks the bounds and finds the offset, and the accessors convert what it points to with Raw or
 * StoreRaw. The numeric accessors apply factor and offset, the boolean ones work on the stored
 * value. GetHeight blends four scaled cells.
 */
#include "framework/triangulation/trn_grids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include "core/product/paths.h"
#include "core/progress/progress.h"
#include "core/text/versions.h"
#include "framework/streams/property_stream.h"

namespace tavex {

namespace {
// What a cell beyond the end of a short data file reads as.
constexpr char kZeroCell[16] = {};
}  // namespace

int32_t GridCellSize(TGridDataType Type) {
  static constexpr int32_t kSizes[] = {1, 2, 4, 4, 8, 10};
  return Type <= gdExtended ? kSizes[Type] : 0;
}

TCustomGridData::~TCustomGridData() {
  if (FCom) FCom->GridDataDestroyed();
}

namespace {

// A small INI reader: sections and keys without regard to case, the first
// "=" splits, blanks around names and values dropped.
using TIniSections = std::map<QString, std::map<QString, QString>>;

// The first of two equal keys in a section wins, because emplace does not overwrite. Keys ahead of
// the first section header land under an empty section name.
TIniSections ReadIni(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    throw EGridDataError(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(FileName, f.errorString()));
  TIniSections ini;
  QString section;
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      section = line.mid(1, line.size() - 2).trimmed().toLower();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    ini[section].emplace(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
  }
  return ini;
}

// The default stands in for a missing section or key, not for an empty value: "CountX=" yields an
// empty string, which IniInt then refuses.
QString IniValue(const TIniSections& Ini, const char* Section, const char* Key, const QString& Default) {
  const auto s = Ini.find(QString::fromLatin1(Section).toLower());
  if (s == Ini.end()) return Default;
  const auto k = s->second.find(QString::fromLatin1(Key).toLower());
  return k == s->second.end() ? Default : k->second;
}

int32_t IniInt(const TIniSections& Ini, const char* Key) {
  const QString text = IniValue(Ini, "Grid", Key, QStringLiteral("0"));
  bool ok = false;
  const int32_t v = text.toInt(&ok);
  if (!ok) throw EGridDataError(QStringLiteral("\"%1\" не является целым числом (%2)").arg(text, QLatin1String(Key)));
  return v;
}

// Numbers are accepted with "." or "," whatever the locale.
double IniFloat(const TIniSections& Ini, const char* Key, const QString& Default) {
  return StrToFloatDotOrComma(IniValue(Ini, "Grid", Key, Default));
}

// Round half to even, as the stored integer cells expect; false when the
// value does not fit the type.
bool RoundToInt64(double V, int64_t Min, int64_t Max, int64_t& Out) {
  // Casting NaN, an infinity or a double out of range to int64_t is undefined, so these are turned
  // away first and Out keeps its value. The range is tested after rounding: for 16 bits 32767.4
  // becomes 32767 and passes, 32767.5 becomes 32768 and fails.
  if (!std::isfinite(V)) return false;
  const double r = std::nearbyint(V);
  if (r < double(Min) || r > double(Max)) return false;
  Out = int64_t(r);
  return true;
}

}  // namespace

int64_t TCustomGridData::DataSize() const {
  if (FCountX < 0 || FCountY < 0)
    throw EGridDataError(QStringLiteral("Неверные размеры регулярной сети: %1 x %2").arg(FCountX).arg(FCountY));
  // The size is a 32-bit count of bytes: a description beyond it is refused
  // (checked before multiplying, since the counts come from the file).
  const int64_t cells = int64_t(FCountX) * int64_t(FCountY);
  // Dividing the limit keeps the test free of overflow: gdDouble allows 2147483647 / 8 = 268435455
  // cells, so 16000 x 16000 passes and 60000 x 60000 throws.
  const int64_t cell = GridCellSize(FDataType);
  if (cell == 0 || cells > std::numeric_limits<int32_t>::max() / cell)
    throw EGridDataError(QStringLiteral("Неверный размер данных регулярной сети"));
  return cells * cell;
}

QString TCustomGridData::GetCaption() const { return FileNameToCaption(FFileName, true); }

// Old cells go first, and cells go again on an exception, so a failed read leaves none.
// Description fields assigned before the failure keep their new values.
void TCustomGridData::ReadConfigFile(const QString& IniFileName) {
  DiscardData();
  try {
    const TIniSections ini = ReadIni(IniFileName);
    const QFileInfo iniInfo(IniFileName);
    const QString folder = iniInfo.absolutePath();
    const QString defaultName = QDir(folder).filePath(iniInfo.completeBaseName() + QStringLiteral(".ggg"));
    const QString asRead = IniValue(ini, "Common", "FileName", defaultName);
    const QString candidates[] = {asRead, MakeAbsolutePath(folder, asRead), folder + QLatin1Char('/') + asRead,
                                  QDir(folder).filePath(QFileInfo(asRead).fileName())};
    FFileName.clear();
    // Tried in order: the name as written (a relative one against the current directory), then
    // under the INI's folder, last its bare file name there, so "/nowhere/h.ggg" is found as
    // "h.ggg" beside the INI. Without a hit FFileName is left at the last candidate and the check
    // below throws.
    for (const QString& c : candidates) {
      FFileName = c;
      if (QFileInfo(c).isFile()) break;
    }
    if (!QFileInfo(FFileName).isFile())
      throw EGridDataError(QStringLiteral("Файл данных регулярной сети не найден (%1, %2, %3, %4)")
                               .arg(asRead, candidates[1], candidates[2], candidates[3]));
    const int32_t type = IniInt(ini, "DataType");
    if (type < gdByte || type > gdExtended) throw EGridDataError(QStringLiteral("Неверный тип данных регулярной сети: %1").arg(type));
    FDataType = TGridDataType(type);
    FCountX = IniInt(ini, "CountX");
    FCountY = IniInt(ini, "CountY");
    FStepX = IniFloat(ini, "StepX", QString());
    FStepY = IniFloat(ini, "StepY", QString());
    FLeft = IniFloat(ini, "Left", QString());
    FTop = IniFloat(ini, "Top", QString());
    FCellFactor = IniFloat(ini, "CellFactor", QStringLiteral("1"));
    FCellOffset = IniFloat(ini, "CellOffset", QStringLiteral("0"));
    // Negative counts pass here and are refused by DataSize during the load.
    if (FFileName.isEmpty() || FCountX == 0 || FCountY == 0 || FStepX == 0 || FStepY == 0) throw EAbort();
    LoadData(true);
  } catch (...) {
    DiscardData();
    throw;
  }
}

void TCustomGridData::LoadData(bool NeedLoadedItems) {
  if (!NeedLoadedItems) return;
  // Set before anything can fail: a load that throws is not repeated by the next cell access,
  // which finds no cells and answers 0.
  FItemsLoaded = true;
  DiscardData();
  TProgressScope progress(40, QStringLiteral("Загрузка \"%1\"...").arg(GetCaption()), 150);
  QFile f(FFileName);
  if (!f.open(QIODevice::ReadOnly))
    throw EGridDataError(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(FFileName, f.errorString()));
  const int64_t size = DataSize();
  // Only the bytes the file holds are kept: the description may claim far
  // more cells than the file has, and the missing tail reads as 0 through
  // Cell().
  const int64_t held = std::min<int64_t>(size, std::max<qint64>(f.size(), 0));
  QByteArray data;
  try {
    data = QByteArray(qsizetype(held), '\0');
  } catch (const std::bad_alloc&) {
    throw EGridDataError(QStringLiteral("Недостаточно памяти для данных регулярной сети (%1 байт)").arg(held));
  }
  SetProgressPosition(0);
  const int32_t blocks = size < 50000 ? 1 : size < 500000 ? 10 : 40;
  // Rounded up so that the blocks cover the size: 50001 bytes in 10 blocks make nine of 5001 and a
  // last one of 4992.
  const int64_t block = (size + blocks - 1) / blocks;
  FLastBlockCount = 0;
  int64_t done = 0;
  for (int32_t i = 0; i < blocks && done < size; ++i) {
    // n is what the description asks for, room what the buffer still takes. Ten bytes described as
    // ten Smallint cells give n = 20 and room = 10; the read returns 10, less than n, and the loop
    // ends with five cells held.
    const int64_t n = std::min(block, size - done);
    const int64_t room = std::min(n, held - done);
    const qint64 got = room > 0 ? f.read(data.data() + done, room) : 0;
    ++FLastBlockCount;
    IncProgress(40 / blocks);
    if (got > 0) done += got;
    if (got < n) break;  // a short file leaves the tail cells 0
  }
  // Bytes that were not read are cut off, so the size of FData alone tells which cells are held.
  // An empty file still counts as loaded.
  data.truncate(qsizetype(done));
  FData = std::move(data);
  FHasCells = true;
}

QByteArray TCustomGridData::Data() {
  if (!FItemsLoaded) LoadData(true);
  return FData;
}

// The pointer holds until FData next changes. The offset uses the current counts and type, so
// setting new ones after a load reads the same bytes in another layout until LoadData runs again.
const char* TCustomGridData::Cell(int32_t Col, int32_t Row) {
  if (!FItemsLoaded) {
    FItemsLoaded = true;
    LoadData(true);
  }
  if (!FHasCells || Col < 0 || Row < 0 || Col >= FCountX || Row >= FCountY) return nullptr;
  const int64_t at = (int64_t(Row) * FCountX + Col) * GridCellSize(FDataType);
  // A cell cut off in the middle by the end of the file also reads as zero, which keeps Raw within
  // the held bytes. kZeroCell must stay at least as long as the largest cell, 10 bytes.
  if (at + GridCellSize(FDataType) > FData.size()) return kZeroCell;
  return FData.constData() + at;
}

char* TCustomGridData::WritableCell(int32_t Col, int32_t Row) {
  if (!Cell(Col, Row)) return nullptr;
  // A cell past the end of a short file is given its bytes when first
  // written; the counts were checked against the 32-bit size on loading.
  const int64_t at = (int64_t(Row) * FCountX + Col) * GridCellSize(FDataType);
  const int64_t end = at + GridCellSize(FDataType);
  // The cells in between are added as well: with 1 byte held, writing Double cell 3 needs bytes up
  // to 32 and appends 31 zeros.
  if (end > FData.size()) FData.append(QByteArray(qsizetype(end - FData.size()), '\0'));
  return FData.data() + at;
}

// P need not be aligned for the type, hence the memcpy. Bytes are taken in the host's order, so
// the little-endian files need a little-endian host.
double TCustomGridData::Raw(const char* P) const {
  switch (FDataType) {
    case gdByte:
      return uint8_t(*P);
    case gdSmallInt: {
      int16_t v;
      std::memcpy(&v, P, 2);
      return v;
    }
    case gdInteger: {
      int32_t v;
      std::memcpy(&v, P, 4);
      return v;
    }
    case gdSingle: {
      float v;
      std::memcpy(&v, P, 4);
      return v;
    }
    case gdDouble: {
      double v;
      std::memcpy(&v, P, 8);
      return v;
    }
    case gdExtended: {
      long double v = 0;
      std::memcpy(&v, P, 10);
      return double(v);
    }
  }
  return 0;
}

void TCustomGridData::StoreRaw(char* P, double Value) {
  int64_t i = 0;
  switch (FDataType) {
    case gdByte:
      // A byte takes the low eight bits of a value in the 32-bit range, so 300 is stored as 44;
      // the 16-bit case below leaves the cell alone beyond its own range.
      if (RoundToInt64(Value, INT32_MIN, INT32_MAX, i)) *P = char(uint8_t(i & 0xFF));
      break;
    case gdSmallInt:
      if (RoundToInt64(Value, INT16_MIN, INT16_MAX, i)) {
        const int16_t v = int16_t(i);
        std::memcpy(P, &v, 2);
      }
      break;
    case gdInteger:
      if (RoundToInt64(Value, INT32_MIN, INT32_MAX, i)) {
        const int32_t v = int32_t(i);
        std::memcpy(P, &v, 4);
      }
      break;
    case gdSingle: {
      const float v = float(Value);
      std::memcpy(P, &v, 4);
      break;
    }
    case gdDouble:
      std::memcpy(P, &Value, 8);
      break;
    case gdExtended: {
      char buf[sizeof(long double)] = {};
      const long double v = Value;
      std::memcpy(buf, &v, sizeof v);
      std::memcpy(P, buf, 10);
      break;
    }
  }
}

double TCustomGridData::GetCellDouble(int32_t Col, int32_t Row) {
  const char* p = Cell(Col, Row);
  // No cell gives a plain 0, whereas the zero tail of a short file is scaled like other cells:
  // with offset 100 it reads 100.
  return p ? Raw(p) * FCellFactor + FCellOffset : 0;
}

void TCustomGridData::SetCellDouble(int32_t Col, int32_t Row, double Value) {
  // Undoes the scaling of GetCellDouble: with factor 0.5 and offset 100, 100.75 becomes 1.5 and an
  // integer cell stores 2. A cell past the held bytes is added even when StoreRaw then refuses the
  // value.
  if (char* p = WritableCell(Col, Row)) StoreRaw(p, (Value - FCellOffset) / FCellFactor);
}

int32_t TCustomGridData::GetCellInteger(int32_t Col, int32_t Row) {
  int64_t v = 0;
  return RoundToInt64(GetCellDouble(Col, Row), INT32_MIN, INT32_MAX, v) ? int32_t(v) : 0;
}

void TCustomGridData::SetCellInteger(int32_t Col, int32_t Row, int32_t Value) { SetCellDouble(Col, Row, Value); }

bool TCustomGridData::GetCellBoolean(int32_t Col, int32_t Row) {
  const char* p = Cell(Col, Row);
  return p && Raw(p) != 0;
}

void TCustomGridData::SetCellBoolean(int32_t Col, int32_t Row, bool Value) {
  if (char* p = WritableCell(Col, Row)) StoreRaw(p, Value ? 1 : 0);
}

bool TCustomGridData::GetHeight(double X, double Y, double& Height) {
  Height = 0;
  if (FStepX == 0 || FStepY == 0) return false;
  const double fc = std::floor((X - FLeft) / FStepX), fr = std::floor((FTop - Y) / FStepY);
  // Written as a negation so that NaN fails too, and tested in double before the casts to int32_t.
  // Both neighbours must exist: 3 columns allow an fc of 0 or 1.
  if (!(fc >= 0 && fc + 1 <= FCountX - 1 && fr >= 0 && fr + 1 <= FCountY - 1)) return false;
  const int32_t c = int32_t(fc), r = int32_t(fr);
  // Fractions of the way to the next column and the next row down. With Left 0, Top 10 and steps
  // 1, the point (0.25, 9.5) gives fx 0.25 and fy 0.5, so the weights below are 0.375, 0.375,
  // 0.125 and 0.125.
  const double fx = (X - (c * FStepX + FLeft)) / FStepX;
  const double fy = ((FTop - r * FStepY) - Y) / FStepY;
  Height = GetCellDouble(c, r) * (1 - fx) * (1 - fy) + GetCellDouble(c, r + 1) * (1 - fx) * fy +
           GetCellDouble(c + 1, r) * fx * (1 - fy) + GetCellDouble(c + 1, r + 1) * fx * fy;
  return true;
}

// Writes the description, not the cells. The defaults match those LoadFrom passes for the same
// names.
void TCustomGridData::SaveTo(TPropertyStream& Stream, const QString& RootPath) {
  Stream.WriteByte(QStringLiteral("DataType"), FDataType, 0);
  Stream.WriteString(QStringLiteral("FileName"), MakeRelativePath(RootPath, FFileName), QString());
  Stream.WriteInteger(QStringLiteral("CountX"), FCountX, 0);
  Stream.WriteInteger(QStringLiteral("CountY"), FCountY, 0);
  Stream.WriteDouble(QStringLiteral("StepX"), FStepX, 0);
  Stream.WriteDouble(QStringLiteral("StepY"), FStepY, 0);
  Stream.WriteDouble(QStringLiteral("Left"), FLeft, 0);
  Stream.WriteDouble(QStringLiteral("Top"), FTop, 0);
  Stream.WriteDouble(QStringLiteral("CellOffset"), FCellOffset, 0);
  Stream.WriteDouble(QStringLiteral("CellFactor"), FCellFactor, 1);
}

void TCustomGridData::LoadFrom(TPropertyStream& Stream, const QString& RootPath) {
  DiscardData();
  const uint8_t type = Stream.ReadByte(QStringLiteral("DataType"), 0);
  FDataType = type <= gdExtended ? TGridDataType(type) : gdByte;
  const QString name = Stream.ReadString(QStringLiteral("FileName"), QString());
  FFileName = name.isEmpty() ? name : MakeAbsolutePath(RootPath, name);
  FCountX = Stream.ReadInteger(QStringLiteral("CountX"), 0);
  FCountY = Stream.ReadInteger(QStringLiteral("CountY"), 0);
  FStepX = Stream.ReadDouble(QStringLiteral("StepX"), 0);
  FStepY = Stream.ReadDouble(QStringLiteral("StepY"), 0);
  FLeft = Stream.ReadDouble(QStringLiteral("Left"), 0);
  FTop = Stream.ReadDouble(QStringLiteral("Top"), 0);
  FCellOffset = Stream.ReadDouble(QStringLiteral("CellOffset"), 0);
  FCellFactor = Stream.ReadDouble(QStringLiteral("CellFactor"), 1);
  // Defers the cells: the data file is opened on the first Cell or Data call, and its errors come
  // up there.
  FItemsLoaded = false;
}

}  // namespace tavex
