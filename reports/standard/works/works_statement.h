#pragma once
// Report kind 401, "Ведомость работ на ВЛЭП": the works recorded on lines
// and their parts in the chosen period, one row per work, in a workbook made
// from "Ведомость работ на ВЛ.xls"; and the test protocols (411 to 418),
// which produce nothing.

#include <QString>
#include <cstdint>

namespace tavex {

class IPowerInfoSystem;
class IPowerObject;
namespace spreadsheet {
class IApplication;
}

void RunWorksStatement(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem,
                       IPowerObject* CurrentObject, const QString& ObjIDList);
void RunEventReport(spreadsheet::IApplication* Application, IPowerInfoSystem* InfoSystem, int32_t Kind,
                    IPowerObject* CurrentObject, const QString& ObjIDList);
// The unit's kept object and list, released at shutdown.
void ReleaseEventReportState();

}  // namespace tavex
