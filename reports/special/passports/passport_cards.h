#pragma once
// The passport cards: the card of 10(6)/0.4 kV substations (one workbook
// per substation: title, general data with buildings, transformers and
// grounding, equipment by voltage, loads with their measured currents,
// works) and the card of a cable line (cover, card with the cable and muff
// tables, works). Their statements are built per SQL dialect, so the texts
// of every server can be checked.

#include <QList>
#include <QString>
#include <cstdint>

namespace tavex {

struct TSQLDialect;
struct TReportScope;
namespace spreadsheet {
class IApplication;
}

void GenerateTPPassportCard(spreadsheet::IApplication* Application);
void GenerateCableLinePassportCard(spreadsheet::IApplication* Application);

// Puts both cards into the special reports' dispatch (and takes them out).
void InstallPassportCardServices();
void UninstallPassportCardServices();

namespace passportcard {

// The substation card's statements.
// The scope condition follows the current dialect.
QString SubstationsSql(const TReportScope& Scope);
QString TransformersSql(const TSQLDialect& D, int32_t SubstationID);
QString CellsSql(const TSQLDialect& D, int32_t SubstationID);
// The equipment of all the given owners (cells or cell groups) at once.
QString EquipmentSql(const TSQLDialect& D, const QList<int32_t>& Owners);
// The loads with their consuming object, cell, group and technical
// conditions; the measured values of all the loads.
QString LoadsSql(const TSQLDialect& D, int32_t SubstationID);
QString MeasurementsSql(const TSQLDialect& D, int32_t SubstationID);
QString WorksSql(const TSQLDialect& D, int32_t SubstationID);

// The sheet column of a measured value by its name: 12 to 15 for the
// phases a, b, c and the neutral (the last pattern matching decides), 0
// when none matches.
int32_t PhaseColumn(const QString& Name);

// The cable line card's statements.
QString ConsumerTypesSql(const TSQLDialect& D, int32_t LineID);
QString PartiesListSql(const TSQLDialect& D, const char* Function, int32_t LineID);
QString CablesSql(const TSQLDialect& D, int32_t LineID);
QString MuffsSql(const TSQLDialect& D, int32_t LineID);

}  // namespace passportcard
}  // namespace tavex
