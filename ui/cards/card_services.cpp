/*
 * Sends the three requests of ICardWindows to the free functions that do the work, through a
 * stateless object handed to SetCardWindows.
 */
#include "ui/cards/card_services.h"

#include <memory>

#include "plugin/core/power_services.h"
#include "ui/cards/lines/line_pieces_import.h"
#include "ui/cards/lines/line_topology.h"
#include "ui/cards/switching/switch_reason_dialog.h"

namespace tavex {
namespace {

class TCardWindows : public ICardWindows {
 public:
  bool ShowSwitchReasonForm(IPowerCommutator* Commutator) override { return ShowSwitchReason(Commutator); }
  // Without the tavex:: the name would find this member first and call itself without end.
  void CalculateLineTopology(IPowerObject* Line) override { tavex::CalculateLineTopology(Line); }
  void ImportLinePieces(IPowerObject* Line) override { tavex::ImportLinePieces(Line); }
};

}  // namespace

void InstallCardServices() { SetCardWindows(std::make_unique<TCardWindows>()); }

void UninstallCardServices() { SetCardWindows(nullptr); }

}  // namespace tavex
