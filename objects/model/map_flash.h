#pragma once
// Highlighting a network object on the host's active map: the features
// that the active map settings show for the object's type and whose link
// names the object's GUID (or, for a line, the GUID of one of its
// segments, pieces and cable segments) are marked and flashed.

#include <QString>
#include <QStringList>
#include <cstdint>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

namespace tavex {

class IPowerInfoSystem;
namespace host {
class IApplication;
class IFeature;
class IProject;
}  // namespace host

// The subtree types of a line whose features are flashed with the line.
inline constexpr PowerObjectTypesConstants kLineSubtreeFlashTypes[] = {potLineSegment, potAirLinePiece, potCableSegment};
// The feature types a figure layer is searched by when the subtree is.
inline constexpr PowerObjectTypesConstants kLineSubtreeFeatureTypes[] = {potLineSegment, potAirSpan, potAirLinePiece, potCableSegment};

struct TMapFlashTarget {
  PowerObjectTypesConstants ObjectTypeID = potUnknown;
  QString GUID;
  // GUIDs of the line's subtree objects; empty for other objects.
  QStringList SubtreeGUIDs;
};

// The GUID texts of the objects in the subtree of the line ObjectID whose
// type is the line's own type or one of kLineSubtreeFlashTypes.
QStringList GetLineSubtreeGUIDs(int32_t ObjectID, PowerObjectTypesConstants ObjectTypeID);

// The host project the information system works in and its application;
// empty when it knows none (or its project is not a host project).
ComPtr<host::IProject> HostProject(IPowerInfoSystem& InfoSystem);
ComPtr<host::IApplication> HostApplication(IPowerInfoSystem& InfoSystem);

// The link text of a figure: its own link object, else its "_Link" field.
QString FigureLinkText(host::IFeature& Figure);

// Whether the information system knows a host project whose application
// has an active map window (nothing else is asked of the host).
bool HostMapWindowAvailable(IPowerInfoSystem& InfoSystem);

// Marks and flashes the target's features on the host's active map window,
// layer by layer in the order of the active map settings, stopping at the
// first layer where something was marked; then redraws the map. True when a
// feature was marked. False, touching nothing, when the information system
// knows no host project or the host has no active map window.
bool FlashObjectOnMap(IPowerInfoSystem& InfoSystem, const TMapFlashTarget& Target, bool CheckInView);

}  // namespace tavex
