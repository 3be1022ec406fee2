// The binary stream form of a triangulation ("TRNG", version 9 written,
// 1-9 read) and the previous generation's format, read only.
//
// The body is parsed from memory: an uncompressed body is read to the end of
// the stream, a compressed one inflated chunk by chunk. Every count is
// bounded by the bytes left (each record has a least size), every index is
// checked against its list, so a damaged or hostile file can neither crash
// the reader nor make it allocate beyond the input's worth.

#include <QBuffer>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <limits>
#include <zlib.h>

#include "core/progress/progress.h"
#include "framework/streams/stream_primitives.h"
#include "platform/automation/stream.h"
#include "framework/triangulation/triangulation.h"

namespace tavex {

namespace {

// Turns a triangulation into a byte stream and back. Save numbers the surviving network records
// through their tags, lays out the whole body in a TOut, then writes the header and the plain or
// deflated body. Load reads the header and gives ReadBody a TIn over plain memory or a TInflater;
// any other signature goes to LoadOld, which keeps the source points and rebuilds the network.
// Fields carry no names or lengths, so Save and ReadBody must agree on order, widths and flag
// bits. LoadFromStream adds loading state, update bracket and undo; the copy methods run a save
// and a load through a memory buffer.
constexpr int32_t kWriteVersion = 9;
constexpr uint32_t kSignature = 0x474E5254u;     // "TRNG"
// Load accepts this signature only together with version 8; the rest of the header is then read
// the same way as for the usual one.
constexpr uint32_t kWideSignature = 0x00520054u;  // 54 00 52 00
constexpr int32_t kMaxGridSize = 256;
// The largest body a compressed file may unpack to: many times a real
// network, and a bound to what a small file of repeated bytes can make the
// reader hold.
constexpr uint64_t kMaxTrnBodySize = uint64_t(512) << 20;

// The largest value of each width is kept free to mean no record. With 65534 records the indexes
// run to 65533, so two bytes do and 65535 stays free; 65535 records already take three bytes. The
// width is not stored: ReadBody derives it from the stored counts with this same function.
int IndexWidth(int64_t Count) { return Count < 65535 ? 2 : Count < 16777215 ? 3 : 4; }

QString VersionText(const QString& Name) {
  return QStringLiteral("Необходимо обновить версию программы, т.к. произошла ошибка версии при считывании %1").arg(Name);
}

// Within a body this unwinds to the catch blocks of Load and LoadOld, which clear the half-filled
// model before passing the exception on.
[[noreturn]] void Damaged(const QString& What) {
  throw ETrnException(QStringLiteral("Файл триангуляции повреждён: %1").arg(What));
}

// Little-endian output into a growing buffer.
class TOut {
 public:
  QByteArray B;
  // Appends bytes as they lie in memory, with no change of byte order, unlike the numeric writers
  // below.
  void Raw(const void* P, size_t N) { B.append(static_cast<const char*>(P), qsizetype(N)); }
  void U8(uint8_t V) { B.append(char(V)); }
  void U16(uint16_t V) {
    U8(uint8_t(V));
    U8(uint8_t(V >> 8));
  }
  void I32(int32_t V) {
    // Shifting the unsigned form gives the same bytes for negative values on any host; -2 goes out
    // as FE FF FF FF.
    const uint32_t u = uint32_t(V);
    for (int i = 0; i < 4; ++i) U8(uint8_t(u >> (8 * i)));
  }
  void F32(float V) {
    // Copies the bit pattern instead of converting the number, so NaN payloads and negative zero
    // survive; F32 in TIn does the reverse.
    uint32_t u;
    std::memcpy(&u, &V, 4);
    I32(int32_t(u));
  }
  void F64(double V) {
    uint64_t u;
    std::memcpy(&u, &V, 8);
    for (int i = 0; i < 8; ++i) U8(uint8_t(u >> (8 * i)));
  }
  void Index(int Width, int32_t V) {
    // A negative index becomes all ones, cut to the width: -1 at width 2 is written as FF FF,
    // which TIn::Index turns back into -1.
    const uint32_t u = V < 0 ? 0xFFFFFFFFu : uint32_t(V);
    for (int i = 0; i < Width; ++i) U8(uint8_t(u >> (8 * i)));
  }
};

// A compressed body, inflated only as far as the reader asks: what a file
// holds after its last record, or a count it cannot back, costs no memory.
class TInflater {
 public:
  explicit TInflater(QIODevice& S) : FS(S) {
    // If this throws, the destructor does not run, which is right because there is no zlib state
    // to release yet.
    if (inflateInit(&FZ) != Z_OK) throw ETrnException(QStringLiteral("Ошибка инициализации zlib"));
  }
  ~TInflater() { inflateEnd(&FZ); }
  // The zlib state belongs to one object; a copy would call inflateEnd on the same state a second
  // time.
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;

  // Grow may reallocate this array, so a pointer taken from it is good only until the next Grow;
  // TIn::Refresh takes it anew.
  const QByteArray& Bytes() const { return FOut; }
  // Inflates until at least N bytes are out or the data ends; beyond
  // kMaxTrnBodySize the body is refused.
  void Grow(uint64_t N) {
    // Works in whole chunks, so more than N bytes may come out. Grow(70000) on an empty buffer
    // needs at least two steps, as one yields at most 65536. If the data ends first the buffer
    // simply stays shorter, and the caller has to compare sizes, as TIn::Has does.
    while (uint64_t(FOut.size()) < N && !FEnded) {
      if (uint64_t(FOut.size()) >= kMaxTrnBodySize)
        Damaged(QStringLiteral("сжатые данные длиннее %1 МБ").arg(kMaxTrnBodySize >> 20));
      const qsizetype at = FOut.size();
      FOut.resize(at + kChunk);
      // The buffer was enlarged by a full chunk to give zlib room; this second resize cuts it back
      // to the bytes really produced, so no filler is ever read as data.
      FOut.resize(at + qsizetype(Step(FOut.data() + at, size_t(kChunk))));
    }
  }
  // Inflates what the reader left (a short tail only) to find the data's
  // end, and gives back to the device the bytes read beyond it.
  void Finish(size_t Used) {
    // Starts from bytes already inflated but not consumed: with 65536 out and 60000 used the tail
    // is 5536. What follows goes to the scratch buffer, so the body does not grow while the end is
    // sought.
    uint64_t tail = uint64_t(FOut.size()) - Used;
    char scratch[4096];
    while (!FEnded) {
      tail += Step(scratch, sizeof scratch);
      if (tail > kMaxTail) Damaged(QStringLiteral("лишние данные после триангуляции"));
    }
    if (tail > kMaxTail) Damaged(QStringLiteral("лишние данные после триангуляции"));
    // The device is read in blocks of up to 65536 bytes and may have run past the zlib stream.
    // Stepping back by the unused input leaves it right after this triangulation, so a caller can
    // read on. A sequential device cannot step back, and those bytes are lost to it.
    if (FZ.avail_in > 0 && !FS.isSequential()) FS.seek(FS.pos() - FZ.avail_in);
  }

 private:
  static constexpr qsizetype kChunk = 65536;
  // Bytes after the last record that are passed over.
  static constexpr uint64_t kMaxTail = 65536;

  // One call of inflate into To, fed from the device only when the previous input is used up.
  // Returns the number of bytes produced, which can be less than Size or even 0, so callers loop
  // until FEnded.
  size_t Step(char* To, size_t Size) {
    if (FZ.avail_in == 0) {
      const qint64 n = FS.read(FIn, sizeof FIn);
      // Running out of input before Z_STREAM_END means a cut file; a read error on the device ends
      // here too.
      if (n <= 0) Damaged(QStringLiteral("сжатые данные обрываются"));
      FZ.next_in = reinterpret_cast<Bytef*>(FIn);
      FZ.avail_in = uInt(n);
    }
    FZ.next_out = reinterpret_cast<Bytef*>(To);
    FZ.avail_out = uInt(Size);
    const int rc = inflate(&FZ, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) Damaged(QStringLiteral("ошибка сжатых данных (zlib %1)").arg(rc));
    FEnded = rc == Z_STREAM_END;
    return Size - FZ.avail_out;
  }

  QIODevice& FS;
  z_stream FZ{};
  char FIn[65536];
  QByteArray FOut;
  bool FEnded = false;
};

// Little-endian input from memory, or from a body inflated as it is read;
// every read checks the bytes left.
class TIn {
 public:
  // Reads straight from the caller's memory without copying, so that memory must outlive this
  // object. FSource stays null and Has never tries to get more.
  TIn(const char* P, size_t N) : FBase(P), FSize(N) {}
  explicit TIn(TInflater& Source) : FSource(&Source) { Refresh(); }
  size_t Used() const { return FPos; }
  // Whether N more bytes are there (inflating up to them).
  bool Has(uint64_t N) {
    // FPos never passes FSize, so the subtraction cannot wrap. More data is inflated only when
    // what is already out falls short.
    if (FSize - FPos < N && FSource) {
      // Refuses a request that could not be met under the size limit before any inflating is done
      // for it, so an absurd count fails at once.
      if (uint64_t(FPos) + N > kMaxTrnBodySize) return false;
      FSource->Grow(uint64_t(FPos) + N);
      Refresh();
    }
    return FSize - FPos >= N;
  }
  void Need(size_t N) {
    if (!Has(N)) Damaged(QStringLiteral("данные обрываются"));
  }
  void Skip(size_t N) {
    Need(N);
    FPos += N;
  }
  uint8_t U8() {
    // Grow may move the buffer, so Need comes before FBase is touched, here and in the other
    // readers.
    Need(1);
    return uint8_t(FBase[FPos++]);
  }
  uint16_t U16() {
    Need(2);
    const uint16_t v = uint16_t(uint8_t(FBase[FPos]) | (uint8_t(FBase[FPos + 1]) << 8));
    FPos += 2;
    return v;
  }
  int32_t I32() {
    Need(4);
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(uint8_t(FBase[FPos + i])) << (8 * i);
    FPos += 4;
    return int32_t(u);
  }
  float F32() {
    const uint32_t u = uint32_t(I32());
    float v;
    std::memcpy(&v, &u, 4);
    return v;
  }
  double F64() {
    Need(8);
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= uint64_t(uint8_t(FBase[FPos + i])) << (8 * i);
    FPos += 8;
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  // -1 for the none value of the width.
  int32_t Index(int Width) {
    Need(size_t(Width));
    uint32_t u = 0;
    for (int i = 0; i < Width; ++i) u |= uint32_t(uint8_t(FBase[FPos + i])) << (8 * i);
    FPos += size_t(Width);
    // Gives 65535 for width 2 and 16777215 for width 3. Width 4 is a case of its own because
    // shifting a 32-bit value by 32 is undefined.
    const uint32_t none = Width == 4 ? 0xFFFFFFFFu : (1u << (8 * Width)) - 1;
    // At width 4 a value of 2^31 or more comes out negative without being -1; CheckedItem refuses
    // negative indexes.
    return u == none ? -1 : int32_t(u);
  }
  // A count of records of at least MinSize bytes each that must still fit.
  int32_t Count(size_t MinSize, const QString& What) {
    // The product is formed in 64 bits and cannot overflow. With 100 bytes left and records of 24,
    // a count of 4 passes (96) and 5 is refused (120), so callers may size their vectors by the
    // result.
    const int32_t n = I32();
    if (n < 0 || !Has(uint64_t(n) * MinSize))
      Damaged(QStringLiteral("неверное число элементов (%1: %2)").arg(What).arg(n));
    return n;
  }

 private:
  void Refresh() {
    FBase = FSource->Bytes().constData();
    FSize = size_t(FSource->Bytes().size());
  }

  const char* FBase = nullptr;
  size_t FSize = 0;
  size_t FPos = 0;
  TInflater* FSource = nullptr;
};

template <class T>
T* CheckedItem(const std::vector<T*>& List, int32_t Index, const QString& What) {
  // The sign is tested first, since a negative index cast to size_t would turn into a huge one.
  // The none value -1 is refused as well, so callers that allow it must test for it before
  // calling.
  if (Index < 0 || size_t(Index) >= List.size())
    Damaged(QStringLiteral("индекс %1 вне списка (%2)").arg(Index).arg(What));
  return List[size_t(Index)];
}

QByteArray Deflate(const QByteArray& Body) {
  // compressBound gives the worst case size, so compress2 has room enough; it then sets size to
  // the real length, to which the array is cut.
  uLongf size = compressBound(uLong(Body.size()));
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(Body.constData()),
                uLong(Body.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw ETrnException(QStringLiteral("Ошибка сжатия триангуляции"));
  out.resize(qsizetype(size));
  return out;
}

void ReadExact(QIODevice& S, void* P, qint64 N) {
  // A short read counts as an error, not as a partial result; a device that delivers its data
  // piecemeal must have the N bytes ready.
  if (S.read(static_cast<char*>(P), N) != N) throw EStreamError(QStringLiteral("Ошибка чтения из потока"));
}

}  // namespace

// The reader and writer, with access to the model's extent, scales and grid.
class TTriangulation::TStreamIO {
 public:
  explicit TStreamIO(TTriangulation& T) : M(T) {}

  void Save(QIODevice& S, TTriangulationSaveMode Mode);
  void Load(QIODevice& S);
  void LoadOld(QIODevice& S);

 private:
  TTriangulation& M;

  // Each coordinate takes 4 bytes in the integer and single formats and 8 otherwise, which gives
  // the 12 or 24 bytes per point that ReadBody uses as its least size.
  void WritePoint(TOut& O, TTriangulationFormat F, const TDoublePoint3D& P) {
    switch (F) {
      case tfInteger:
        O.I32(TrnRound(P.X));
        O.I32(TrnRound(P.Y));
        O.I32(TrnRound(P.Z));
        break;
      case tfSingle:
        O.F32(float(P.X));
        O.F32(float(P.Y));
        O.F32(float(P.Z));
        break;
      default:
        O.F64(P.X);
        O.F64(P.Y);
        O.F64(P.Z);
    }
  }
  static TDoublePoint3D ReadPoint(TIn& I, TTriangulationFormat F) {
    switch (F) {
      case tfInteger: {
        // Separate declarators are evaluated left to right, which fixes the order x, y, z; as
        // function arguments the three reads could happen in any order.
        const double x = I.I32(), y = I.I32(), z = I.I32();
        return {x, y, z};
      }
      case tfSingle: {
        const double x = I.F32(), y = I.F32(), z = I.F32();
        return {x, y, z};
      }
      default: {
        const double x = I.F64(), y = I.F64(), z = I.F64();
        return {x, y, z};
      }
    }
  }
  void ReadBody(TIn& I, int32_t Version);
};

void TTriangulation::TStreamIO::Save(QIODevice& S, TTriangulationSaveMode Mode) {
  // tsmModelOnly drops the input figures, tsmSourceOnly drops the network, and other modes write
  // both.
  const bool input = Mode != tsmModelOnly, model = Mode != tsmSourceOnly;
  const TTriangulationFormat f = M.FDataFormat;
  // Network records marked for a deferred deletion are not part of the model.
  std::vector<TTrnNode*> nodes;
  std::vector<TTrnRib*> ribs;
  std::vector<TTrnTriangle*> triangles;
  if (model) {
    for (int32_t i = 0; i < M.FNodes->Count(); ++i) {
      TTrnNode* n = M.FNodes->GetItem(i);
      // Tags serve as file indexes below. Resetting each one to -1, skipped records included, lets
      // a later test of Tag() >= 0 tell whether a linked record is in the file. Saving therefore
      // overwrites the tags of the network records.
      n->SetTag(-1);
      if (!n->MarkedForDeletion()) nodes.push_back(n);
    }
    for (int32_t i = 0; i < M.FRibs->Count(); ++i) {
      TTrnRib* r = M.FRibs->GetItem(i);
      r->SetTag(-1);
      if (!r->MarkedForDeletion()) ribs.push_back(r);
    }
    for (int32_t i = 0; i < M.FTriangles->Count(); ++i) {
      TTrnTriangle* t = M.FTriangles->GetItem(i);
      t->SetTag(-1);
      if (!t->MarkedForDeletion() && !t->Deleted()) triangles.push_back(t);
    }
  }
  // Widths come from the filtered lists, whose sizes are the counts written below; using the full
  // lists could give the reader a different width.
  const int nw = IndexWidth(int64_t(nodes.size())), rw = IndexWidth(int64_t(ribs.size())),
            tw = IndexWidth(int64_t(triangles.size()));

  std::optional<TProgressScope> progress;
  if (M.FUseProgress) {
    int64_t total = int64_t(nodes.size()) + int64_t(ribs.size()) + int64_t(triangles.size());
    if (input)
      total += int64_t(M.FSources->Count()) + M.FBreaks->Count() + M.FAreas->Count() + M.FFlips->Count() +
               M.FModifiers->Count();
    progress.emplace(int(std::min<int64_t>(total, INT32_MAX)), QStringLiteral("Сохранение триангуляции..."), 150);
  }
  auto advance = [&](int64_t N) {
    if (progress) IncProgress(int(std::min<int64_t>(N, INT32_MAX)));
  };

  // The whole body is built in memory first, so an exception while collecting it leaves the device
  // untouched.
  TOut O;
  O.U8(uint8_t(f));
  O.U8(M.FBuilt ? 1 : 0);
  O.I32(M.FDefaultColor);
  for (int32_t v : {M.FMinX, M.FMaxX, M.FMinY, M.FMaxY, M.FMinZ, M.FMaxZ}) O.I32(v);
  // The integer format has no origins and scales. ReadBody makes the same test; the block is 3 * 4
  // + 12 * 8 = 108 bytes.
  if (f != tfInteger) {
    O.I32(M.FIntOrgX);
    O.I32(M.FIntOrgY);
    O.I32(M.FIntOrgZ);
    for (double v : {M.FModelOrgX, M.FModelOrgY, M.FModelOrgZ, M.FModelMaxX, M.FModelMaxY, M.FModelMaxZ, M.FMIScaleX,
                     M.FMIScaleY, M.FMIScaleZ, M.FIMScaleX, M.FIMScaleY, M.FIMScaleZ})
      O.F64(v);
  }
  // Parts left out by the mode are written with a count of zero, so the layout stays the same and
  // the reader need not know the mode.
  O.I32(input ? M.FSources->Count() : 0);
  O.I32(input ? M.FBreaks->Count() : 0);
  O.I32(input ? M.FAreas->Count() : 0);
  O.I32(input ? M.FFlips->Count() : 0);
  O.I32(input ? M.FModifiers->Count() : 0);
  O.I32(int32_t(nodes.size()));
  O.I32(int32_t(ribs.size()));
  O.I32(int32_t(triangles.size()));
  // Bit value 2 means hidden. The reader only ever hides a figure for it and otherwise leaves the
  // visibility of the new figure alone.
  auto hidden = [](TFigure* F) -> uint8_t { return F->Visible() ? 0 : 2; };

  if (input) {
    for (int32_t i = 0; i < M.FSources->Count(); ++i) {
      TTrnSource* s = M.FSources->GetItem(i);
      uint8_t flags = uint8_t(hidden(s) | (1 << 2));
      if (s->WithoutZ()) flags |= 0x40;
      // The id is optional: bit 0x80 announces four extra bytes between the flags and the point,
      // so a source without one costs nothing more.
      if (s->Id() != 0) flags |= 0x80;
      O.U8(flags);
      if (s->Id() != 0) O.I32(s->Id());
      WritePoint(O, f, s->Position3D());
    }
    advance(M.FSources->Count());
    for (int32_t i = 0; i < M.FBreaks->Count(); ++i) {
      TTrnBreak* b = M.FBreaks->GetItem(i);
      // The tag becomes the line's index in the file, which ribs write further down; areas get
      // theirs the same way, so both lists must be written before the network.
      b->SetTag(i);
      O.I32(b->Id());
      O.U8(uint8_t(hidden(b) | (2 << 2)));
      O.U8(b->Options());
      const TModelRect r = b->GetBounds();
      // These four doubles are the 32 bytes that ReadBody skips; they still have to be written to
      // keep the layout.
      for (double v : {r.Xmin, r.Ymax, r.Xmax, r.Ymin}) O.F64(v);
      O.I32(b->PointCount());
      for (int32_t k = 0; k < b->PointCount(); ++k) WritePoint(O, f, b->GetPoint3D(k));
    }
    for (int32_t i = 0; i < M.FAreas->Count(); ++i) {
      TTrnArea* a = M.FAreas->GetItem(i);
      a->SetTag(i);
      O.I32(a->Id());
      O.U8(uint8_t(hidden(a) | (uint8_t(a->Kind()) << 2)));
      O.U8(a->Options());
      O.I32(a->Color());
      const TModelRect r = a->GetBounds();
      for (double v : {r.Xmin, r.Ymax, r.Xmax, r.Ymin}) O.F64(v);
      O.F64(a->CommonZ());
      O.I32(a->PartNumber());
      for (int32_t p = 0; p < a->PartNumber(); ++p) {
        O.I32(a->GetPartPointCount(p));
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) WritePoint(O, f, a->GetPoint3D(p, k));
      }
    }
    for (int32_t i = 0; i < M.FFlips->Count(); ++i) {
      TTrnFlip* fl = M.FFlips->GetItem(i);
      O.U8(uint8_t(hidden(fl) | (7 << 2)));
      for (const TModelPoint& c : fl->Quadrangle()) {
        O.F64(c.X);
        O.F64(c.Y);
      }
      O.U8(fl->Applied() ? 1 : 0);
      // For flips and modifiers the tag is stored data, not an index, so Save must not renumber
      // these two lists.
      O.I32(fl->Tag());
    }
    for (int32_t i = 0; i < M.FModifiers->Count(); ++i) {
      TTrnModifier* md = M.FModifiers->GetItem(i);
      O.U8(uint8_t(hidden(md) | (8 << 2)));
      O.U8(uint8_t(md->Kind()));
      O.I32(md->Color());
      O.I32(md->Tag());
      O.I32(md->PointCount());
      for (int32_t k = 0; k < md->PointCount(); ++k) {
        const TModelPoint p = md->GetPoint(k);
        O.F64(p.X);
        O.F64(p.Y);
      }
    }
  }

  if (input) advance(int64_t(M.FBreaks->Count()) + M.FAreas->Count() + M.FFlips->Count() + M.FModifiers->Count());
  if (model) {
    // Nodes and triangles are numbered before any is written, because a duplicate link or a
    // neighbour may point to a record further down the list.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->SetTag(int32_t(i));
    for (size_t i = 0; i < triangles.size(); ++i) triangles[i]->SetTag(int32_t(i));
    for (TTrnNode* n : nodes) {
      O.I32(n->FX);
      O.I32(n->FY);
      O.I32(n->FZ);
      // A duplicate that is itself left out of the file has tag -1, and the link is then dropped
      // instead of writing an index that leads nowhere.
      const TTrnNode* dup = n->FDuplicate && n->FDuplicate->Tag() >= 0 ? n->FDuplicate : nullptr;
      // The kind sits in bits 2 to 4 and the upper bits announce optional fields. A hidden node of
      // kind 1 with an id gives 2 + 4 + 0x20 = 0x26. The fields follow in the order Z error,
      // duplicate, id, which is not the order of the bits.
      uint8_t flags = uint8_t(hidden(n) | ((uint8_t(n->FKind) & 7) << 2));
      if (n->FId != 0) flags |= 0x20;
      if (dup) flags |= 0x40;
      if (n->FZError != 0) flags |= 0x80;
      O.U8(flags);
      if (n->FZError != 0) O.I32(n->FZError);
      if (dup) O.I32(dup->Tag());
      if (n->FId != 0) O.I32(n->FId);
    }
    for (size_t i = 0; i < ribs.size(); ++i) {
      TTrnRib* r = ribs[i];
      r->SetTag(int32_t(i));
      O.I32(r->P[0] ? r->P[0]->Tag() : -1);
      O.I32(r->P[1] ? r->P[1]->Tag() : -1);
      std::vector<int32_t> lines, areas;
      // Without the input figures in the file their indexes would point into empty lists, so both
      // lists are written empty then.
      if (input && r->FStructs)
        for (TTrnFigure* s : *r->FStructs) {
          if (!s) continue;
          if (s->GetElementKind() == 2) lines.push_back(s->Tag());
          if (s->GetElementKind() == 3) areas.push_back(s->Tag());
        }
      O.I32(int32_t(lines.size()));
      for (int32_t v : lines) O.I32(v);
      O.I32(int32_t(areas.size()));
      for (int32_t v : areas) {
        O.I32(v);
        // Each area entry is two words; the reader takes the first and discards this one.
        O.I32(0);
      }
      O.U8(r->FOptions & 3);
      O.U8(uint8_t(hidden(r) | (5 << 2)));
    }
    for (TTrnTriangle* t : triangles) {
      O.I32(t->FColor);
      for (TTrnNode* p : t->P) O.Index(nw, p ? p->Tag() : -1);
      const bool withAreas = input && t->FAreas;
      // Bits 15, 14, 13 announce ribs 0, 1, 2 and bits 12, 11, 10 neighbours 0, 1, 2. A visible
      // triangle of kind 0 with all ribs and only neighbour 0 has 0xF000, followed by three rib
      // indexes and one triangle index.
      uint16_t flags = uint16_t(hidden(t) | ((t->FOptions & TTrnTriangle::kKindMask) << 2));
      if (withAreas) flags |= 1u << 8;
      if (t->NoIsolines()) flags |= 1u << 9;
      for (int k = 0; k < 3; ++k) {
        if (t->T[size_t(k)] && t->T[size_t(k)]->Tag() >= 0) flags |= uint16_t(1u << (12 - k));
        if (t->R[size_t(k)] && t->R[size_t(k)]->Tag() >= 0) flags |= uint16_t(1u << (15 - k));
      }
      O.U16(flags);
      for (int k = 0; k < 3; ++k)
        if (flags & (1u << (15 - k))) O.Index(rw, t->R[size_t(k)]->Tag());
      for (int k = 0; k < 3; ++k)
        if (flags & (1u << (12 - k))) O.Index(tw, t->T[size_t(k)]->Tag());
      if (withAreas) {
        for (TTrnArea* a : *t->FAreas) O.I32(a->Tag());
        // The area list has no count; -1 ends it, and an empty list is just this word.
        O.I32(-1);
      }
    }
  }
  advance(int64_t(nodes.size()) + int64_t(ribs.size()) + int64_t(triangles.size()));
  // The grid is written only when its array really holds FCacheSize squared cells; otherwise a
  // size of 0 says there is none. A cell whose triangle is not in the file becomes the none value.
  if (model && M.FCacheSize > 0 && M.FCache.size() == size_t(M.FCacheSize) * size_t(M.FCacheSize)) {
    O.I32(M.FCacheSize);
    for (TTrnTriangle* t : M.FCache) O.Index(tw, t && t->Tag() >= 0 ? t->Tag() : -1);
  } else {
    O.I32(0);
  }

  // The header, then the body as it is or as one zlib stream.
  TOut H;
  H.I32(int32_t(kSignature));
  H.I32(kWriteVersion);
  H.U8(uint8_t(M.FCompressionLevel));
  // The level itself is only recorded in the header: any level but clNone is packed with the same
  // zlib setting in Deflate.
  const QByteArray body = M.FCompressionLevel == TCompressionLevel::clNone ? O.B : Deflate(O.B);
  if (S.write(H.B) != H.B.size() || S.write(body) != body.size())
    throw EStreamError(QStringLiteral("Ошибка записи в поток"));
}

void TTriangulation::TStreamIO::Load(QIODevice& S) {
  const qint64 start = S.pos();
  uint32_t sig = 0;
  ReadExact(S, &sig, 4);
  sig = qFromLittleEndian(sig);
  if (sig != kSignature && sig != kWideSignature) {
    // The four bytes read may be the start of the previous format, which needs them again; a
    // device that cannot go back gets the signature error instead.
    if (S.isSequential()) throw ETrnInvalidSignature(TrnInvalidSignatureText());
    S.seek(start);
    LoadOld(S);
    return;
  }
  int32_t version = 0;
  ReadExact(S, &version, 4);
  version = qFromLittleEndian(version);
  if (sig == kWideSignature && version != 8) throw EVersionMismatch(VersionText(QStringLiteral("триангуляция")));
  if (version > kWriteVersion) throw EVersionMismatch(VersionText(QStringLiteral("[триангуляция]")));
  if (version < 1) throw EVersionMismatch(VersionText(QStringLiteral("[триангуляция]")));
  uint8_t compression = 0;
  ReadExact(S, &compression, 1);
  // The header is fully read and checked by now, so a wrong signature or version leaves the
  // current content as it was. From here on a failure leaves the model empty.
  M.Clear();
  try {
    const qint64 bodyStart = S.pos();
    if (compression != 0) {
      TInflater inflater(S);
      TIn in(inflater);
      ReadBody(in, version);
      inflater.Finish(in.Used());
    } else {
      const QByteArray body = S.readAll();
      TIn in(body.constData(), size_t(body.size()));
      ReadBody(in, version);
      // readAll took everything to the end of the stream, so the position is set back to just
      // behind the bytes the body used, for whatever is stored after it.
      if (!S.isSequential()) S.seek(bodyStart + qint64(in.Used()));
    }
    // Any nonzero byte is read as a zlib stream; values above 3 are brought down to 3 before the
    // cast.
    M.FCompressionLevel = TCompressionLevel(std::min<uint8_t>(compression, 3));
  } catch (...) {
    M.Clear();
    throw;
  }
}

// Fills a cleared model from the body. Older versions lack some fields, and each test of Version
// marks where one is absent. Errors leave by exception with the lists half filled, and Load clears
// them.
void TTriangulation::TStreamIO::ReadBody(TIn& I, int32_t Version) {
  const uint8_t format = I.U8();
  if (format > tfDouble) Damaged(QStringLiteral("неизвестный формат данных %1").arg(format));
  M.SetDataFormat(TTriangulationFormat(format));
  const TTriangulationFormat f = M.FDataFormat;
  const size_t pointSize = f == tfDouble ? 24 : 12;
  const bool built = I.U8() != 0;
  if (Version >= 3) M.FDefaultColor = I.I32();
  M.FMinX = I.I32();
  M.FMaxX = I.I32();
  M.FMinY = I.I32();
  M.FMaxY = I.I32();
  M.FMinZ = I.I32();
  M.FMaxZ = I.I32();
  if (f != tfInteger) {
    M.FIntOrgX = I.I32();
    M.FIntOrgY = I.I32();
    M.FIntOrgZ = I.I32();
    for (double* v : {&M.FModelOrgX, &M.FModelOrgY, &M.FModelOrgZ, &M.FModelMaxX, &M.FModelMaxY, &M.FModelMaxZ,
                      &M.FMIScaleX, &M.FMIScaleY, &M.FMIScaleZ, &M.FIMScaleX, &M.FIMScaleY, &M.FIMScaleZ})
      *v = I.F64();
  }
  // The counts are checked against the bytes left as each list is read.
  int32_t counts[8] = {};
  for (int k = 0; k < 8; ++k) {
    // Flip counts exist from version 2 and modifier counts from version 7. In older files the
    // position is missing altogether, so nothing is read and the count stays 0.
    if ((k == 3 && Version < 2) || (k == 4 && Version < 7)) continue;
    counts[k] = I.I32();
    if (counts[k] < 0) Damaged(QStringLiteral("отрицательное число элементов"));
  }
  // Tests a count with the least size of its record just before the list is read. For five flips
  // of 70 bytes, 350 bytes must still be there, or nothing is created.
  auto bounded = [&](int k, size_t MinSize, const QString& What) {
    if (!I.Has(uint64_t(counts[k]) * MinSize))
      Damaged(QStringLiteral("неверное число элементов (%1: %2)").arg(What).arg(counts[k]));
    return counts[k];
  };
  const int nw = IndexWidth(counts[5]), rw = IndexWidth(counts[6]), tw = IndexWidth(counts[7]);
  std::optional<TProgressScope> progress;
  if (M.FUseProgress) {
    int64_t total = 0;
    for (int32_t c : counts) total += c;
    progress.emplace(int(std::min<int64_t>(total, INT32_MAX)), QStringLiteral("Загрузка триангуляции..."), 150);
  }
  auto advance = [&](int32_t N) {
    if (progress) IncProgress(N);
  };
  auto visible = [](TFigure* F, uint32_t Flags) {
    if (Flags & 2) F->SetVisible(false);
  };

  const int32_t sourceCount = bounded(0, 1 + pointSize, QStringLiteral("исходные точки"));
  for (int32_t i = 0; i < sourceCount; ++i) {
    const uint8_t flags = I.U8();
    const int32_t id = (flags & 0x80) ? I.I32() : 0;
    const TDoublePoint3D p = ReadPoint(I, f);
    auto* s = static_cast<TTrnSource*>(M.FSources->Add());
    s->StoreX(p.X);
    s->StoreY(p.Y);
    s->StoreZ(p.Z);
    s->SetId(id);
    s->SetWithoutZ(Version >= 4 && (flags & 0x40));
    visible(s, flags);
  }

  advance(sourceCount);
  std::vector<TTrnBreak*> lines;
  // The least line is id 4, flags 1, options 1, bounds 32 and point count 4, together 42 bytes.
  // The least sizes of the other lists are sums of the same kind and must not exceed the smallest
  // record of any version.
  const int32_t lineCount = bounded(1, 42, QStringLiteral("структурные линии"));
  std::vector<TDoublePoint3D> points;
  for (int32_t i = 0; i < lineCount; ++i) {
    auto* b = static_cast<TTrnBreak*>(M.FBreaks->Add());
    lines.push_back(b);
    b->SetTag(i);
    b->SetId(I.I32());
    const uint8_t flags = I.U8();
    const uint8_t options = I.U8();
    I.Skip(32);
    const int32_t n = I.Count(pointSize, QStringLiteral("точки линии"));
    points.resize(size_t(n));
    for (auto& p : points) p = ReadPoint(I, f);
    b->SetAllPoints(points);
    b->SetOptions(options);
    visible(b, flags);
  }

  advance(lineCount);
  std::vector<TTrnArea*> areas;
  const int32_t areaCount = bounded(2, 50, QStringLiteral("регионы"));
  std::vector<TModelPoint> plan;
  std::vector<double> zs;
  std::vector<int32_t> partCounts;
  for (int32_t i = 0; i < areaCount; ++i) {
    auto* a = static_cast<TTrnArea*>(M.FAreas->Add());
    areas.push_back(a);
    a->SetTag(i);
    a->SetId(I.I32());
    const uint8_t flags = I.U8();
    uint8_t options = 0;
    if (Version >= 6) {
      // From version 6 the kind comes from the flags and the other options from their own byte.
      // Before that the byte is the kind alone, and versions 3 to 5 add one more byte for
      // kCutTriangles.
      options = uint8_t((I.U8() & ~TTrnArea::kKindMask) | ((flags >> 2) & TTrnArea::kKindMask));
    } else {
      options = uint8_t(I.U8() & TTrnArea::kKindMask);
      if (Version >= 3 && I.U8() != 0) options |= TTrnArea::kCutTriangles;
    }
    if ((options & TTrnArea::kKindMask) > takEqualZ) Damaged(QStringLiteral("неизвестный вид региона"));
    if (Version >= 3) a->SetColor(I.I32());
    I.Skip(32);
    a->SetCommonZ(I.F64());
    // A contour may have no points but still takes the 4 bytes of its own count, hence the least
    // size.
    const int32_t parts = I.Count(4, QStringLiteral("контуры региона"));
    plan.clear();
    zs.clear();
    partCounts.clear();
    for (int32_t p = 0; p < parts; ++p) {
      const int32_t n = I.Count(pointSize, QStringLiteral("точки региона"));
      partCounts.push_back(n);
      for (int32_t k = 0; k < n; ++k) {
        const TDoublePoint3D q = ReadPoint(I, f);
        plan.push_back({q.X, q.Y});
        zs.push_back(q.Z);
      }
    }
    a->SetPartNumber(parts);
    a->SetAllPoints(plan, partCounts, zs);
    a->SetOptions(options);
    visible(a, flags);
  }

  advance(areaCount);
  const int32_t flipCount = bounded(3, 70, QStringLiteral("переброски"));
  for (int32_t i = 0; i < flipCount; ++i) {
    auto* fl = static_cast<TTrnFlip*>(M.FFlips->Add());
    const uint8_t flags = I.U8();
    TModelQuadrangle q{};
    for (auto& c : q) {
      c.X = I.F64();
      c.Y = I.F64();
    }
    fl->SetQuadrangle(q);
    fl->SetApplied(I.U8() != 0);
    fl->SetTag(I.I32());
    visible(fl, flags);
  }

  advance(flipCount);
  const int32_t modifierCount = bounded(4, 13, QStringLiteral("модификаторы"));
  for (int32_t i = 0; i < modifierCount; ++i) {
    auto* md = static_cast<TTrnModifier*>(M.FModifiers->Add());
    const uint8_t flags = I.U8();
    if (Version >= 8) {
      const uint8_t kind = I.U8();
      if (kind > tmkBergstrich) Damaged(QStringLiteral("неизвестный вид модификатора"));
      md->SetKind(TTrnModifierKind(kind));
    }
    md->SetColor(I.I32());
    md->SetTag(I.I32());
    const int32_t n = I.Count(16, QStringLiteral("точки модификатора"));
    plan.resize(size_t(n));
    for (auto& p : plan) {
      p.X = I.F64();
      p.Y = I.F64();
    }
    md->SetModelPoints(n, plan);
    visible(md, flags);
  }

  advance(modifierCount);
  // The network: created in the order of the file, its links by index.
  std::vector<TTrnNode*> nodes;
  std::vector<int32_t> duplicates;
  const int32_t nodeCount = bounded(5, 13, QStringLiteral("узлы"));
  nodes.reserve(size_t(nodeCount));
  for (int32_t i = 0; i < nodeCount; ++i) {
    const int32_t x = I.I32(), y = I.I32(), z = I.I32();
    const uint8_t flags = I.U8();
    const uint8_t kind = (flags >> 2) & 7;
    // The kind is checked before the node is created, so a refused value leaves no node outside
    // the list.
    if (kind > tpkThickness) Damaged(QStringLiteral("неизвестный вид узла"));
    auto* n = new TTrnNode(M.FNodes.get());
    n->FX = x;
    n->FY = y;
    n->FZ = z;
    n->FKind = TTrnNodeKind(kind);
    M.FNodes->Append(n);
    nodes.push_back(n);
    if (flags & 0x80) n->FZError = I.I32();
    // The index is only noted, since it may name a node not read yet. One entry is pushed for
    // every node, which keeps this vector parallel to nodes.
    if (flags & 0x40) duplicates.push_back(I.I32()); else duplicates.push_back(-1);
    if (flags & 0x20) n->FId = I.I32();
    visible(n, flags);
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (duplicates[i] >= 0) nodes[i]->FDuplicate = CheckedItem(nodes, duplicates[i], QStringLiteral("узлы"));
  // A chain of duplicates must end: three colours over the chains.
  {
    std::vector<uint8_t> state(nodes.size(), 0);
    // State 0 is unseen, 1 is on the current chain, 2 is known to end. For links 0 to 1 to 2 the
    // walk marks 0 and 1, stops at 2, and all three become 2. For 0 to 1 to 0 it comes back to a
    // node in state 1, which is a cycle. No link is followed more than twice, so the cost stays
    // linear.
    for (size_t i = 0; i < nodes.size(); ++i) {
      size_t k = i;
      while (state[k] == 0 && duplicates[k] >= 0) {
        state[k] = 1;
        k = size_t(duplicates[k]);
      }
      if (state[k] == 1) Damaged(QStringLiteral("цикл дубликатов узлов"));
      for (k = i; state[k] == 1; k = size_t(duplicates[k])) state[k] = 2;
      state[k] = 2;
    }
  }

  advance(nodeCount);
  std::vector<TTrnRib*> ribs;
  const int32_t ribCount = bounded(6, Version >= 5 ? 18 : 14, QStringLiteral("рёбра"));
  ribs.reserve(size_t(ribCount));
  for (int32_t i = 0; i < ribCount; ++i) {
    auto* r = new TTrnRib(M.FRibs.get());
    M.FRibs->Append(r);
    ribs.push_back(r);
    r->SetTag(i);
    // Both ends are required: a stored -1 is refused here, so no loaded rib has a null node.
    r->P[0] = CheckedItem(nodes, I.I32(), QStringLiteral("узлы ребра"));
    r->P[1] = CheckedItem(nodes, I.I32(), QStringLiteral("узлы ребра"));
    const int32_t nl = I.Count(4, QStringLiteral("линии ребра"));
    for (int32_t k = 0; k < nl; ++k) r->EnsureStructs().push_back(CheckedItem(lines, I.I32(), QStringLiteral("линии")));
    if (Version >= 5) {
      const int32_t na = I.Count(8, QStringLiteral("регионы ребра"));
      for (int32_t k = 0; k < na; ++k) {
        r->EnsureStructs().push_back(CheckedItem(areas, I.I32(), QStringLiteral("регионы")));
        I.I32();
      }
    }
    // From version 6 the byte holds two option bits; before that any nonzero value meant kCutted.
    r->FOptions = Version >= 6 ? uint8_t(I.U8() & 3) : (I.U8() ? TTrnRib::kCutted : 0);
    visible(r, I.U8());
  }

  advance(ribCount);
  std::vector<TTrnTriangle*> triangles;
  // Six bytes of colour and flags plus three node indexes: with 1000 nodes the width is 2 and a
  // triangle takes at least 12 bytes. Versions before 3 have no colour.
  const int32_t triangleCount = bounded(7, size_t(Version >= 3 ? 6 : 2) + 3 * size_t(nw), QStringLiteral("треугольники"));
  triangles.reserve(size_t(triangleCount));
  // All triangles are created before any is filled, because a neighbour index may point forward in
  // the list.
  for (int32_t i = 0; i < triangleCount; ++i) {
    auto* t = new TTrnTriangle(M.FTriangles.get());
    M.FTriangles->Append(t);
    triangles.push_back(t);
  }
  for (TTrnTriangle* t : triangles) {
    if (Version >= 3) t->FColor = I.I32();
    for (auto& p : t->P) p = CheckedItem(nodes, I.Index(nw), QStringLiteral("узлы треугольника"));
    const uint16_t flags = I.U16();
    if (flags & (1u << 4)) Damaged(QStringLiteral("неизвестный вид треугольника"));
    t->FOptions = uint8_t((flags >> 2) & TTrnTriangle::kKindMask);
    t->SetNoIsolines(flags & (1u << 9));
    // Ribs come first, then neighbours, and only those whose bit is set have an index in the
    // stream; an unset bit gives a null link.
    for (int k = 0; k < 3; ++k)
      t->R[size_t(k)] = (flags & (1u << (15 - k))) ? CheckedItem(ribs, I.Index(rw), QStringLiteral("рёбра")) : nullptr;
    for (int k = 0; k < 3; ++k)
      t->T[size_t(k)] =
          (flags & (1u << (12 - k))) ? CheckedItem(triangles, I.Index(tw), QStringLiteral("треугольники")) : nullptr;
    if (flags & (1u << 8)) {
      t->FAreas = std::make_unique<std::vector<TTrnArea*>>();
      // No count bounds this list, but every turn uses up four bytes, so without an end mark it
      // stops with the error for cut data.
      for (;;) {
        const int32_t a = I.I32();
        if (a < 0) break;
        t->FAreas->push_back(CheckedItem(areas, a, QStringLiteral("регионы треугольника")));
      }
    }
    visible(t, flags);
  }
  advance(triangleCount);
  M.FNodes->Flush();
  M.FRibs->Flush();
  M.FTriangles->Flush();

  const int32_t grid = I.I32();
  if (grid < 0 || grid > kMaxGridSize) Damaged(QStringLiteral("неверный размер сетки %1").arg(grid));
  // The cells are checked before the array is allocated. A grid of 16 with two-byte indexes needs
  // 16 * 16 * 2 = 512 bytes.
  if (!I.Has(uint64_t(grid) * uint64_t(grid) * uint64_t(tw))) Damaged(QStringLiteral("данные обрываются"));
  M.FCacheSize = grid;
  M.FCache.assign(size_t(grid) * size_t(grid), nullptr);
  for (auto& c : M.FCache) {
    const int32_t k = I.Index(tw);
    c = k < 0 ? nullptr : CheckedItem(triangles, k, QStringLiteral("сетка"));
  }
  if (grid > 0 && triangles.empty()) Damaged(QStringLiteral("сетка без треугольников"));

  // A network is trusted only when it is sound.
  if (built && !triangles.empty()) {
    try {
      M.Verify(true);
    } catch (const Exception& E) {
      Damaged(E.Message());
    }
  }
  // Set last, after Verify has passed a network with triangles, so a body that fails on the way
  // never marks the model as built.
  M.FBuilt = built;
}

void TTriangulation::TStreamIO::LoadOld(QIODevice& S) {
  int32_t len = 0;
  ReadExact(S, &len, 4);
  len = qFromLittleEndian(len);
  if (len < 0 || len > MaxStreamStringLength) throw EStreamError(QStringLiteral("Ошибка чтения из потока"));
  static const QByteArray kText = QByteArrayLiteral("Torvink Triangulation File. Version 1.0");
  // The length is compared before the buffer is made, so a foreign file costs no more than its
  // first four bytes.
  if (len != kText.size()) throw ETrnInvalidSignature(TrnInvalidSignatureText());
  QByteArray text(len, Qt::Uninitialized);
  ReadExact(S, text.data(), len);
  if (text != kText) throw ETrnInvalidSignature(TrnInvalidSignatureText());
  int32_t version = 0;
  ReadExact(S, &version, 4);
  version = qFromLittleEndian(version);
  if (version > 3) throw EVersionMismatch(VersionText(QStringLiteral("[триангуляция старого формата]")));
  M.Clear();
  // Coordinates of this format are doubles, so a model set to integers is switched to doubles
  // first; a single format is kept.
  if (M.FDataFormat == tfInteger) M.SetDataFormat(tfDouble);
  try {
    const QByteArray rest = S.readAll();
    TIn I(rest.constData(), size_t(rest.size()));
    I.U8();
    if (version < 3) I.I32();
    I.Skip(32);
    if (version < 3) I.I32();
    I.Skip(32);
    I.Skip(16);
    if (version < 3) I.I32();
    // The source points are the only data kept. The fields before them, the triangles and the grid
    // are read past, and Build makes the network again from the points.
    const int32_t n = I.Count(24, QStringLiteral("исходные точки"));
    for (int32_t i = 0; i < n; ++i) {
      const double x = I.F64(), y = I.F64(), z = I.F64();
      auto* s = static_cast<TTrnSource*>(M.FSources->Add());
      s->StoreX(x);
      s->StoreY(y);
      s->StoreZ(z);
    }
    const int32_t triangles = I.Count(version >= 3 ? 27 : 24, QStringLiteral("треугольники"));
    I.Skip(size_t(triangles) * (version >= 3 ? 27 : 24));
    if (version >= 2) {
      const int32_t g = I.I32();
      // Even for the largest g the product stays just below 2^64, so the test cannot wrap round.
      if (g < 0 || !I.Has(uint64_t(g) * uint64_t(g) * 4)) Damaged(QStringLiteral("неверный размер сетки"));
      I.Skip(size_t(g) * size_t(g) * 4);
    }
    M.Build(false);
  } catch (...) {
    M.Clear();
    throw;
  }
}

// ---------------------------------------------------------------------------

void TTriangulation::SaveToStream(QIODevice& S, TTriangulationSaveMode SaveMode) {
  // Must come first, since Save goes straight to the lists and would write whatever they hold at
  // that moment.
  EnsureDataLoaded();
  TStreamIO(*this).Save(S, SaveMode);
}

void TTriangulation::LoadFromStream(QIODevice& S) {
  // Every list is in the loading state for the time of the load. The
  // outermost load (its lists found in the normal state) is one update, and
  // with a journal open to it keeps the old content as the step's undo.
  TTrnFigureList* lists[] = {FSources.get(), FBreaks.get(), FAreas.get(), FFlips.get(),
                             FModifiers.get(), FNodes.get(),  FRibs.get(),  FTriangles.get()};
  // The state of one list stands for all eight, since they are switched together. A nested load
  // finds it already changed and leaves state, update and undo to the outer one.
  const bool outer = FSources->State() == fssNormal;
  struct TLoadingScope {
    TTrnFigureList* const (&Lists)[8];
    bool Outer;
    // Runs on an exception too. The scopes end in reverse order: the journal is unlocked, then the
    // update bracket closes, and the lists leave the loading state last.
    ~TLoadingScope() {
      if (Outer)
        for (TTrnFigureList* l : Lists) l->SetLoading(false);
    }
  } loading{lists, outer};
  if (outer)
    for (TTrnFigureList* l : lists) l->SetLoading(true);
  const QString caption = QStringLiteral("Загрузка триангуляции");
  TUpdateBracket bracket(outer ? this : nullptr, caption);
  struct TLockScope {
    TUndoManager* M = nullptr;
    ~TLockScope() {
      if (M) TUndoManager::Unlock(M);
    }
  } lock;
  TUndoManager* m = GetUndoManager();
  if (outer && TUndoManager::Enabled(m)) {
    TUndoBlob blob = TUndoManager::RememberBlob(
        m, [this](TFileStream& Stream) { LoadFromStream(Stream); }, TUndoCaption(caption));
    // Has to happen before Load clears the model, as this is the last moment the old content
    // exists. The lambda given above loads it back through this same method when the step is
    // undone.
    if (blob.Kept()) SaveToStream(*blob.Stream(), tsmNormal);
    // Locked only after the blob is recorded; the blob already covers the whole change, so the
    // single steps of the load need no records of their own.
    TUndoManager::Lock(m);
    lock.M = m;
  }
  TStreamIO(*this).Load(S);
}

void TTriangulation::LoadFromOldStream(QIODevice& S) {
  TUpdateBracket bracket(this, QStringLiteral("Загрузка триангуляции"));
  TStreamIO(*this).LoadOld(S);
}

std::unique_ptr<TTriangulation> TTriangulation::MakeCopy(TTriangulationSaveMode SaveMode) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  SaveToStream(buffer, SaveMode);
  // Saving leaves the position at the end of the buffer; without going back the load would find no
  // signature.
  buffer.seek(0);
  auto copy = std::make_unique<TTriangulation>();
  copy->SetUseProgress(UseProgress());
  // A new model: its content is no step of its journal.
  TUndoManager* m = copy->GetUndoManager();
  // The lock must be in place before LoadFromStream asks whether the journal is enabled, and it is
  // released on both the normal and the failing path.
  TUndoManager::Lock(m);
  try {
    copy->LoadFromStream(buffer);
  } catch (...) {
    TUndoManager::Unlock(m);
    throw;
  }
  TUndoManager::Unlock(m);
  return copy;
}

void TTriangulation::CreateCopy(TTriangulation& Source) {
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // The source is written out in full before this model is touched, so passing the model itself
  // also works. The load goes through LoadFromStream and can be undone like any other.
  Source.SaveToStream(buffer, tsmNormal);
  buffer.seek(0);
  LoadFromStream(buffer);
}

}  // namespace tavex
