#pragma once
// The renderer data file: the per-figure data of a layer's renderers kept
// beside the layer's data file, tied to one state of that file by its time
// stamp and size and to its layer by an identifier the caller gives.
//
// Version 4 (written): per kind the figure count, the renderer count and per
// renderer its class name, a byte telling whether a record follows and the
// record's size, so a reader whose renderer list changed skips what is not
// its own. Versions 1 to 3 (renderer count not stored) are still read.

#include <QString>
#include <cstdint>
#include <vector>

#include "framework/vectors/renderers.h"
#include "platform/automation/guid.h"

class QIODevice;

namespace tavex {

inline constexpr int32_t RenderersDataVersion = 4;
extern const char* const RenderersDataSignature;     // "TavexGIS Renderers Data"
extern const char* const RenderersDataOldSignature;  // "Torvink Renderers Data File"

struct TRenderersDataStamp {
  TGUID ID;
  // The layer file's last write (0 when unknown) and its size (low 32 bits).
  double FileTime = 0;
  int32_t FileSize = 0;
};

// One kind's figures and renderers, in renderer order.
struct TRenderersDataKind {
  const TFigureArray* Figures = nullptr;
  std::vector<TRenderer*> Renderers;
};

// The whole file. Raises on a write failure.
void WriteRenderersData(QIODevice& S, const TRenderersDataStamp& Stamp, const std::vector<TRenderersDataKind>& Kinds);
// False when the file is not one (signature), is newer than version 4, was
// made for another identifier or another state of the layer file, or a
// kind's figure count differs. A record whose class or size does not match
// its renderer is skipped. Raises on a damaged or short file. Renderers read
// before a refusal keep what they read: the caller invalidates them.
bool ReadRenderersData(QIODevice& S, const TRenderersDataStamp& Stamp, const std::vector<TRenderersDataKind>& Kinds);

// The target of a write: the file-name part of DataFileName in the layer
// file's folder; without one, the layer file's name cut after its last "."
// plus "R" and the first free number (N1 .. N9, then 10 .. 98; 98 is taken
// again when every one exists).
QString RenderersDataFileTarget(const QString& LayerFileName, const QString& DataFileName);

}  // namespace tavex
