#pragma once
// An enhanced metafile turned into drawing entities: fitted into a model
// parallelogram (C1 the corner between the metafile's X side C1–C2 and its
// Y side C1–C0, upwards), its records converted one by one into polylines,
// solid hatches, lines, points and single-character texts. The drawing
// state (mapping mode, window and viewport, world transform, saved states,
// the object table, current position, path, text alignment and colour) is
// kept by the converter as a device context would. Bitmaps leave a black
// outline. The bytes come from outside: every count, offset and size is
// checked against its record and every record against the bytes left; a
// record that does not fit is skipped with a log line.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/geometry/records.h"

namespace tavex {

class TDwgBlock;
class TDrawingWork;

// The pixels per inch of the converter's reference device.
inline constexpr double MetafileParserDpi = 96;

// Nothing for empty data; EDwgError "Неверный формат метафайла" when the
// header does not fit. AsBlock: the content goes into a new block
// (BlockPrefix, or "Metafile", + "_" + n) inserted at the parallelogram.
// Work, when given, counts each record before it is converted (its bytes,
// MetafileRecordWork more, and what is below); past its limit, or
// cancelled, the records left are not converted (Work tells which).
void ParseMetafile(TDwgBlock& Entities, const QString& DwgLayer, const QByteArray& Metafile,
                   const TModelParallelogram& MetafileParallelogram, bool AsBlock, const QString& BlockPrefix,
                   TDrawingWork* Work = nullptr);
inline constexpr int64_t MetafileRecordWork = 16;
// Besides: each point a Bézier is sampled into (at most MaxBezierPoints a
// record), each character of a text and each part of a poly-polygon or
// poly-polyline, which become entities of their own.
inline constexpr int64_t MetafilePointWork = 16;
inline constexpr int64_t MetafileCharacterWork = 32;
inline constexpr int64_t MetafilePartWork = 16;
inline constexpr int64_t MaxBezierPoints = 65536;

}  // namespace tavex
