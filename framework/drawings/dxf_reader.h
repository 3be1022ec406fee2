#pragma once
// Reads a DXF file (outside input) into the drawing model: dxflib parses the
// layers (in table order), text styles, blocks and entities the renderer
// draws (an insert's attributes as texts, polylines with their arcs), and
// the reader's own scan of the group codes gives each hatch its boundary
// loops, each point its place and each text what dxflib reads by a state of
// its own or not at all (an MTEXT's turn, a TEXT's or an attribute's
// alignment, slant and flags), handed to the entities dxflib reports.
// Entities in a plane of their own (an extrusion other than 0, 0, 1) are
// placed in the drawing's by the arbitrary-axis rule; splines become 3D
// polylines of their curve (see SplinePoints); a hatch keeps every kind of
// boundary edge and, when not solid, its pattern's lines.
// Texts and names are decoded from UTF-8 (2007 and later) or the 1251 code
// page, with \U+XXXX escapes, and read whole however long their line (a
// text past 64 KB is cut); counts and indexes from the file are checked
// before use. Entities the model has no kind for are skipped.

#include <QByteArray>
#include <QString>
#include <memory>

#include "framework/drawings/dwg_model.h"
#include "framework/drawings/dwg_work.h"

namespace tavex {

// Nil when the data is not a DXF file dxflib reads, or when Work was
// cancelled. EDwgError, naming the entity and the count, for a file that
// declares more items than the rest of it can hold. Work, when given,
// counts the bytes read (its limit must hold them) and calls its progress
// with Expected() the size of the data.
std::unique_ptr<TDwgDatabase> ReadDxfFile(const QString& FileName, TDrawingWork* Work = nullptr);
std::unique_ptr<TDwgDatabase> ReadDxfData(const QByteArray& Data, TDrawingWork* Work = nullptr);

// For tests: ReadDxfData with dxflib left to read the boundaries of hatches
// or the places of points itself (to compare the two), and the count of
// lines handed to dxflib.
struct TDxfReadingForTest {
  bool DxflibHatchBoundaries = false;
  bool DxflibPoints = false;
  qsizetype LinesHandedOver = 0;
};
std::unique_ptr<TDwgDatabase> ReadDxfDataForTest(const QByteArray& Data, TDxfReadingForTest& Reading);

// Whether the data begins as a DWG file does ("AC1" and a version digit).
bool IsDwgData(const QByteArray& Head);

}  // namespace tavex
