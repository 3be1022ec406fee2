#pragma once
// The statements and texts of the overhead line passport, one per
// characteristic or table, for the line (or a branch: its lines by
// GetOwnerLine) or for a section (its own objects).

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "db/types/type_library.h"
#include "platform/automation/unknown.h"

namespace tavex {

class IPowerLine;
class TSpecialReportFrame;

// The overhead line of the line passport and card: the current object, or
// the chooser's choice (kept as the current object); nil, after telling the
// user, for a cable or mostly cable line and for a line whose spans lack
// their end supports; nil without a word when nothing was chosen or the
// object is no line.
ComPtr<IPowerLine> TakeOverheadLine(TSpecialReportFrame& Frame, const QString& Caption);

}  // namespace tavex

namespace tavex::olp {

// The lines that own spans of the line without both end supports.
QString TopologyStatement(int32_t Line);
QString OperationYearStatement(int32_t Line);
QString ChildOperationYearsStatement(int32_t Line);
QString SupportTypesStatement(int32_t ID, bool Section);
QString SupportIDsStatement(int32_t ID, bool Section);
QString CrossingSupportsStatement(int32_t ID, bool Section);
QString WireModelStatement(int32_t ID, bool Section);
QString RopeModelStatement(int32_t ID, bool Section);
QString RopeFasteningStatement(int32_t ID, bool Section);
QString StayRopeStatement(int32_t ID, bool Section);
QString BranchSupportStatement(int32_t Line, int32_t Branch);
QString SupportsTableStatement(int32_t Line);
QString BasisStatement(int32_t Line);
QString FittingsStatement(int32_t Line);
QString ChainSpansStatement(int32_t Line);
QString DamperPlacementStatement(int32_t Line);
QString InsulatorsStatement(int32_t Line);
QString RopeSupportsStatement(int32_t Line);
QString DischargersStatement(int32_t Line);
QString TransitionsStatement(int32_t Line);
// The defects and the works (with their operations) of the line (group 0),
// its supports (1) or its spans (2).
QString DefectsStatement(int32_t Group, int32_t Line);
QString WorksStatement(int32_t Group, int32_t Line);

// The supports of the line in the order its spans (support 1, support 2)
// chain them, from the last support no span leads to; a ring ends at the
// first support met again.
std::vector<int32_t> SupportChain(const std::vector<std::array<int32_t, 2>>& Spans);

// The card's statements: the segments of the line and its branch lines,
// the supports of a segment by material for a purpose condition, the
// discharger types of a support, the owners of the type 3 lines through a
// support, their cables and wires.
QString CardSegmentsStatement(int32_t Line, PowerObjectTypesConstants LineType);
QString CardSupportCountStatement(int32_t Segment, const QString& Purpose);
QString CardDischargerStatement(int32_t Support);
QString CardOwnerStatement(int32_t Support);
QString CardCableStatement(int32_t Support);
QString CardWireStatement(int32_t Support);

// "одинарных - 2 шт.; двойных - 1 шт.; " (counts below 1 left out).
QString CarrierText(int32_t Singles, int32_t Doubles, int32_t Triples);

}  // namespace tavex::olp
