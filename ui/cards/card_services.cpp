#include "ui/cards/card_services.h"

#include "objects/model/object_services.h"
#include "plugin/core/power_services.h"
#include "ui/cards/card_host_window.h"
#include "ui/cards/lines/line_pieces_import.h"
#include "ui/cards/lines/line_topology.h"
#include "ui/cards/switching/switch_reason_dialog.h"

namespace tavex {

void InstallCardServices() {
  PowerObjectServices().ShowDataForm = &ShowCardHostWindow;
  PowerServices().ShowSwitchReasonForm = &ShowSwitchReason;
  PowerServices().CalculateLineTopology = &CalculateLineTopology;
  PowerServices().ImportLinePieces = &ImportLinePieces;
}

void UninstallCardServices() {
  PowerObjectServices().ShowDataForm = nullptr;
  PowerServices().ShowSwitchReasonForm = nullptr;
  PowerServices().CalculateLineTopology = nullptr;
  PowerServices().ImportLinePieces = nullptr;
}

}  // namespace tavex
