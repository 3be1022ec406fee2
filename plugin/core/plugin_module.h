#pragma once
// The plug-in module as the host loads it: what loading and unloading do,
// the bodies of the five exported entry points, the class factories of the
// plug-in core, and the single information system of the process.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/startup/startup.h"
#include "platform/automation/factory.h"

namespace tavex {

class TPowerInfoSystem;

// Every creation request for the class PowerInfoSystem: the single instance
// when it exists; otherwise a new one, kept as the single instance and
// registered (weakly) in the running-object table under IPowerInfoSystem.
class TInfoSystemFactory : public TAutoObjectFactory {
 public:
  using TAutoObjectFactory::TAutoObjectFactory;
  ComPtr<IUnknown> CreateComObject(IUnknown* controller) override;
};

// The information system of the process; null until it is created.
TPowerInfoSystem* PowerInfoSystemInstance();
// The cookie of its running-object-table registration; 0 when none.
uint32_t PowerInfoSystemRegistration();

// Loading: the log file, "Запуск Orvista/Power", the five class factories,
// the layers' start-up lists (RegisterUnits, when given), the start-up
// procedures, 96 pixels per inch. Never raises.
void PluginLoad(TProcedure RegisterUnits = nullptr);
// Unloading: the registration revoked, the information system released,
// the closing log lines. Never raises.
void PluginUnload();

void PluginInfo(const char** HostText, const char** Name, const char** Description, const char** Copyright,
                const char** Requires, int32_t* Value1, int32_t* Value2);
// -1 when the plug-in started, 0 when not (the reason is logged and shown).
int32_t PluginInit(IUnknown* Application);
void PluginDone();
void PluginHelp();
void PluginAbout();


}  // namespace tavex
