/*
 * Writes and reads the per-figure data of renderers as one sequential stream: a header with
 * signature, version, identifier and file stamp, then a block for each kind. The number of kinds
 * is not stored, so the reader must be given the same kinds in the same order as the writer. A
 * file that does not belong to the layer's state gives false, while a short or damaged one raises.
 * RenderersDataFileTarget picks the name such a file is written under.
 */
#include "framework/vectors/renderer_data_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QDir>

#include <cstring>

#include "platform/automation/stream.h"
#include "framework/streams/stream_primitives.h"

namespace tavex {

const char* const RenderersDataSignature = "TavexGIS Renderers Data";
const char* const RenderersDataOldSignature = "Torvink Renderers Data File";

namespace {

// The identifier is stored as its 16 bytes in memory order, and ReadGuid copies them back the same
// way.
void WriteGuid(QIODevice& S, const TGUID& G) {
  const QByteArray Bytes(reinterpret_cast<const char*>(&G), sizeof(TGUID));
  if (S.write(Bytes) != Bytes.size()) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
}

TGUID ReadGuid(QIODevice& S) {
  static_assert(sizeof(TGUID) == 16);
  const QByteArray Bytes = S.read(sizeof(TGUID));
  if (Bytes.size() != int(sizeof(TGUID))) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
  TGUID G;
  std::memcpy(&G, Bytes.constData(), sizeof(TGUID));
  return G;
}

}  // namespace

void WriteRenderersData(QIODevice& S, const TRenderersDataStamp& Stamp, const std::vector<TRenderersDataKind>& Kinds) {
  StreamWriteSignature(S, QString::fromLatin1(RenderersDataSignature));
  StreamWriteInteger(S, RenderersDataVersion);
  WriteGuid(S, Stamp.ID);
  StreamWriteDouble(S, Stamp.FileTime);
  StreamWriteInteger(S, Stamp.FileSize);
  for (const TRenderersDataKind& Kind : Kinds) {
    static const TFigureArray NoFigures;
    // A kind without figures is written and compared as one with a count of 0.
    const TFigureArray& Figures = Kind.Figures ? *Kind.Figures : NoFigures;
    StreamWriteInteger(S, int32_t(Figures.size()));
    StreamWriteInteger(S, int32_t(Kind.Renderers.size()));
    for (TRenderer* R : Kind.Renderers) {
      // The class name is written even when no record follows, so each renderer keeps its slot and
      // the reader can match by position.
      StreamWriteString(S, R->ClassName());
      // A hidden renderer stores no record, even if its data is valid.
      const bool HasData = R->ValidFigureData() && R->Visible();
      StreamWriteBoolean(S, HasData);
      if (!HasData) continue;
      // The record is built in memory first because its size goes in front of it.
      QByteArray Record;
      QBuffer B(&Record);
      B.open(QIODevice::WriteOnly);
      R->SaveDataToStream(B, Figures);
      StreamWriteInteger(S, int32_t(Record.size()));
      if (S.write(Record) != Record.size()) throw EWriteError(QStringLiteral("Ошибка записи в поток"));
    }
  }
}

bool ReadRenderersData(QIODevice& S, const TRenderersDataStamp& Stamp, const std::vector<TRenderersDataKind>& Kinds) {
  if (!StreamCheckSignature(S, QString::fromLatin1(RenderersDataSignature),
                            QString::fromLatin1(RenderersDataOldSignature)))
    return false;
  const int32_t Version = StreamReadInteger(S);
  if (Version < 1 || Version > RenderersDataVersion) return false;
  if (!(ReadGuid(S) == Stamp.ID)) return false;
  // Version 1 has no time and size, so its data is accepted for any state of the layer file.
  if (Version >= 2) {
    const double Time = StreamReadDouble(S);
    const int32_t Size = StreamReadInteger(S);
    if (Time != Stamp.FileTime || Size != Stamp.FileSize) return false;
  }
  for (const TRenderersDataKind& Kind : Kinds) {
    static const TFigureArray NoFigures;
    const TFigureArray& Figures = Kind.Figures ? *Kind.Figures : NoFigures;
    // This refusal can come after earlier kinds were already loaded into their renderers.
    if (StreamReadInteger(S) != int32_t(Figures.size())) return false;
    // Versions 1 and 2 store a record for each renderer, version 3 puts a flag before it. None
    // stores a size, so each renderer reads straight from the stream and must consume exactly its
    // own data.
    if (Version < 4) {
      // Older files store no renderer count: the list must be the one
      // that wrote them.
      for (TRenderer* R : Kind.Renderers)
        if (Version < 3 || StreamReadBoolean(S)) R->LoadDataFromStream(S, Figures);
      continue;
    }
    // A damaged count is caught before the loop: 1000 renderers need at least 5000 bytes still to
    // come. The product is taken in 64 bits so that a large count cannot overflow.
    const int32_t Stored = StreamReadInteger(S);
    // Each stored renderer takes at least five bytes.
    if (Stored < 0 || int64_t(Stored) * 5 > S.bytesAvailable()) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
    for (int32_t i = 0; i < Stored; ++i) {
      const QString ClassName = StreamReadString(S);
      if (!StreamReadBoolean(S)) continue;
      const int32_t Size = StreamReadInteger(S);
      if (Size < 0 || Size > S.bytesAvailable()) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
      // Slots beyond the current list get no renderer, and their records are skipped.
      TRenderer* R = i < int32_t(Kind.Renderers.size()) ? Kind.Renderers[i] : nullptr;
      if (!R || R->ClassName().compare(ClassName, Qt::CaseInsensitive) != 0 ||
          R->DataRecordSize(int64_t(Figures.size())) != Size) {
        StreamSkip(S, Size);
        continue;
      }
      // The renderer gets a buffer holding just its record, so it cannot read into the next slot,
      // and the stream stands at that slot however much it consumes.
      QByteArray Record = S.read(Size);
      if (Record.size() != Size) throw EReadError(QStringLiteral("Ошибка чтения из потока"));
      QBuffer B(&Record);
      B.open(QIODevice::ReadOnly);
      R->LoadDataFromStream(B, Figures);
    }
  }
  return true;
}

QString RenderersDataFileTarget(const QString& LayerFileName, const QString& DataFileName) {
  const QFileInfo Layer(LayerFileName);
  const QDir Folder = Layer.absoluteDir();
  if (!DataFileName.isEmpty()) return Folder.filePath(QFileInfo(DataFileName).fileName());
  QString Base = Layer.absoluteFilePath();
  const int Dot = Base.lastIndexOf(QLatin1Char('.'));
  const int Slash = Base.lastIndexOf(QLatin1Char('/'));
  // The last dot counts only when it is in the file name. "/d/roads.tst" becomes "/d/roads." and
  // gives "roads.RN1", while "/d.x/noext" stays whole and gives "noextRN1".
  if (Dot > Slash) Base.truncate(Dot + 1);
  QString Name;
  for (int j = 1; j <= 98; ++j) {
    Name = Base + QLatin1Char('R') + (j < 10 ? QStringLiteral("N%1").arg(j) : QString::number(j));
    if (!QFileInfo::exists(Name)) break;
  }
  return Name;
}

}  // namespace tavex
