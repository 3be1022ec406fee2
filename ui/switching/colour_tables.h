#pragma once
// The colour tables of the map colourings: the working table that the
// colouring dialog fills and the colourings read (entry 0 the colour of
// unconnected, unsupplied or unknown parts, entry k that of label k), the
// voltage and feeder defaults, and the tables kept as map properties
// ("UnomColors", "FeederColors": "N:" and entries 0 to N, each with ";").

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "core/colours/colours.h"

namespace tavex {

namespace host {
class IPropertyCollection;
}

using TColorTable = std::vector<TColor>;

// The process-wide working table.
TColorTable& WorkingColorTable();
// Whether parts of class 0 (voltage colouring) and features of no known
// organisation are painted: on unless "Оставить прежним" was ticked.
bool& ColorUnconnectedUnom();
bool& ColorUnknownUsers();

// The voltage classes' rows and table (10 entries after entry 0).
inline constexpr int32_t kUnomColorCount = 10;
const QStringList& UnomColorRowNames();
void SetDefaultUColors(TColorTable& Table);
// Entry 0 grey, entry k one of twelve colours by k mod 12, for N feeders.
void SetDefaultFeedersColors(TColorTable& Table, int32_t N);

// Reads a stored table into the first min(N', size - 1) + 1 entries (N' the
// stored count); entries past the end of the text stay. False, with the
// table untouched, when the text is no such table (a count or a colour that
// is no number, a count below 0).
bool ReadColorTableText(const QString& Text, TColorTable& Table);
QString ColorTableText(const TColorTable& Table);
// The mode's table from the map property: the defaults when the map has
// none, and also (with one log line) when the stored text is damaged. The
// table has its N + 1 entries when called.
void LoadColorTable(host::IPropertyCollection* Properties, const QString& Name, bool Unom, TColorTable& Table);

}  // namespace tavex
