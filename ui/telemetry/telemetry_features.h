#pragma once
// Telemetered map features: the figures of the active map whose objects
// carry a telemetry code, found by a rescan, and the application of each
// received message's values to them (switch states, signal colours, value
// texts, meters out of bounds marked). Both run on the UI thread, which owns
// the host's figures; the telemetry thread hands each decoded message over.

#include <QList>
#include <QString>
#include <cstdint>
#include <mutex>
#include <vector>

#include "db/types/type_library.h"
#include "objects/typelib/interfaces.h"
#include "platform/host/interfaces.h"

namespace tavex {

class TFDSTMessage;

struct TFeatureLink {
  ComPtr<host::IFeature> Feature;
  bool IsSignal = false;
  bool IsCommutator = false;
  int32_t CommType = 3;
  int32_t FDSTCode = 0;
  QList<int32_t> OnStates, OffStates, UnknownStates, ErrorStates;
};

// The meter type code, and the telemetered object types in the order the
// rescan asks for them.
inline constexpr PowerObjectTypesConstants kTeleMeterType = potMeter;
inline constexpr PowerObjectTypesConstants kTelemeteredTypes[] = {potMeter,      potOilSwitch,  potVacuumSwitch,          potAirSwitch,
                                                potGasSwitch,  potAutoSwitch, potElectromagneticSwitch, potSwitch};
// How a switch value maps to a state, from the object's telemetry settings.
int32_t CommTypeOf(const QString& TelemetrySettings);

// One parameter of a message as the map needs it.
struct TTelemetryValue {
  uint16_t Id = 0;
  uint8_t Type = 0;
  int32_t Integer = 0;  // types 1, 2, 3 and 5
  bool Boolean = false;
  QString Text;         // the value text of the map
};
struct TTelemetryValues {
  uint8_t Ident = 0;
  std::vector<TTelemetryValue> Values;
};
// Read on the telemetry thread, applied on the UI thread.
TTelemetryValues DecodeTelemetryValues(const TFDSTMessage& Message);

class TTelemetryFeatures {
 public:
  static constexpr uint32_t kNoLink = 0xFFFFFFFF;
  TTelemetryFeatures();

  // Rebuilds the links of the active map (FType names the caller in the
  // progress caption); nothing but the log lines when the map's settings
  // ask for no automatic rescan.
  void RescanFeatures(IPowerInfoSystem* InfoSystem, const QString& FType);
  // Applies one message whole; the view is redrawn once.
  void ApplyTelemetryStates(IPowerInfoSystem* InfoSystem, const TTelemetryValues& Message);
  void Clear();

  int32_t NLinks() const { return int32_t(FLinks.size()); }
  const TFeatureLink& Link(int32_t Index) const { return FLinks.at(size_t(Index)); }
  // The link index of a code; kNoLink when none.
  uint32_t CodeLink(uint16_t Code) const { return FCodes[Code]; }

 private:
  std::mutex FeatureListCS;
  std::vector<TFeatureLink> FLinks;
  // Link indices in 32 bits: more links than a 16-bit entry can name never wrap.
  std::vector<uint32_t> FCodes;
};

// The module's telemetered features.
TTelemetryFeatures& TelemetryFeatures();

// Fills the services of the telemetered features.

}  // namespace tavex
