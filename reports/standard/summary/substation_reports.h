#pragma once
// Summary reports on substations: kind 121 "Подстанции по типам" (by type
// with counts) and kind 122 "Подстанции и оборудование" (each substation
// with the models of its transformers, breakers and other apparatus).

namespace tavex {

class IPowerInfoSystem;
namespace spreadsheet {
class IApplication;
}

void ReportSubstationsByType(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);
void ReportSubstationsAndEquipment(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem);

}  // namespace tavex
