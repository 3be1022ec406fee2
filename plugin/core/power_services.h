#pragma once
// What the information system asks of the subsystems beside it: windows,
// imports and checks that those subsystems fill in when they start. Each
// entry may be empty; a member that needs an empty entry fails with
// EPowerServiceMissing, naming the service.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/system/exception.h"

class QWidget;

namespace tavex {

class IPowerInfoSystem;

TAVEX_EXCEPTION(EPowerServiceMissing, Exception);

struct TPowerServices {
  // The shared progress window, made once by Init.
  std::function<std::unique_ptr<QWidget>()> CreateProgressWindow;
  // Overdue works in the database, and the work plans on a page.
  std::function<bool()> HasRetardedWorks;
  std::function<void(int Page)> ShowWorkPlans;
  // Compares the module and database versions (messages when asked).
  std::function<void(bool ShowMessages)> CheckModuleVersions;

  // The system set-up dialog; true when it was confirmed.
  std::function<bool(bool IsNewMap)> ShowSetupForm;
  // The dictionary editor on a dictionary, with a record preselected (-1
  // for none); the key of the record chosen, -1 when none.
  std::function<int32_t(int32_t DictionaryType, int32_t RecordID)> EditDictionary;
  // The report selector, and the export to the calculation program.
  std::function<void(IPowerInfoSystem* InfoSystem)> ShowReports;
  std::function<void(IPowerInfoSystem* InfoSystem)> ExportToCircuit;
  // The equipment inventory and the consumers windows.
  std::function<void(IPowerInfoSystem* InfoSystem)> ShowInventoryForm;
  std::function<void(IPowerInfoSystem* InfoSystem)> ShowConsumerForm;
  // The XML import of network objects, given the file's text.
  std::function<void(const QString& Text, IPowerInfoSystem* InfoSystem)> ImportXML;
  std::function<void(IPowerInfoSystem* InfoSystem)> CalcConsumedElectricity;
  // The chooser over the consumers of a consuming object; the id chosen, -1 when none.
  std::function<int32_t(int32_t ConsumingObjectID)> ShowMeterSelectionForm;
  // The module's About window for the module file.
  std::function<void(const QString& ModuleFileName)> ShowAboutForm;
  // The use-map question (true when the map is used) and the layer set-up
  // dialog for a layer's sequence number.
  std::function<bool(IPowerInfoSystem* InfoSystem)> ShowUseMapForm;
  std::function<void(IPowerInfoSystem* InfoSystem, int32_t SeqID)> ShowSetLayersForm;
  // Refreshes the status text of the map tools after a window closed.
  std::function<void()> UpdateStatusText;
};
TPowerServices& PowerServices();

// The entry, or EPowerServiceMissing naming it.
template <class F>
const F& RequiredService(const F& Entry, const char* Name) {
  if (!Entry)
    throw EPowerServiceMissing(QStringLiteral("Служба \"%1\" не подключена").arg(QString::fromLatin1(Name)));
  return Entry;
}

}  // namespace tavex
