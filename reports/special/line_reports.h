#pragma once
// What the two line reports share: the line classes and the scope, the
// lines of a class, the class row text, the cell writer and the per-line
// statements.

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "db/types/type_library.h"
#include "reports/standard/scope/report_scope.h"

namespace tavex {

class TVariant;
class TSpecialReportFrame;
namespace spreadsheet {
class IWorkSheet;
}

struct TLineScope {
  QList<PowerObjectTypesConstants> Classes;  // line object types, in report order
  TReportScope Scope;
  int32_t Single = 0;  // the one current line (kind 70)
};

// A current net: the line kinds of its voltage classes, each once, the net
// as scope (cleared from the context when ClearNet); another current
// object: its type as the class (the line alone when SingleLine, else every
// line of the type); a list: every line kind; else the kinds chosen in
// dialog 70. Kinds go from the highest voltage down. False when the dialog
// was left.
bool TakeLineScope(TSpecialReportFrame& Frame, bool ClearNet, bool SingleLine, TLineScope& Scope);
// The line ids of a class in the scope.
QList<int32_t> LineIDsOfClass(const TLineScope& Scope, PowerObjectTypesConstants Class);
// The title: the line itself, the base for a list, else the scope pieces.
QString LineReportTitle(const TLineScope& Scope, const QString& Base, const QString& LineName);

// "110 кВ" for a line type (the kV of its class for types 15 to 18).
QString LineClassText(PowerObjectTypesConstants LineType);
// One cell: a text with one apostrophe through the text setter, other
// values as values; then merged to MergeColumn (> 0), italic (Font 1) or
// bold (2), fill index 35 (Fill 1) or 34 (2).
void WriteLineReportCell(spreadsheet::IWorkSheet* Sheet, int32_t Row, int32_t Column, const TVariant& Value,
                         int32_t Fill, int32_t Font, int32_t MergeColumn);

// The statements over one line.
QString LineOwnerCondition(const QString& Column, int32_t Line);
QString LineGradeStatement(const QString& Table, const QString& Type, const QString& Dictionary, const QString& Key,
                           int32_t Line);
QString LineInsulatorStatement(int32_t Line);
// The year of the line's putting into service (works of class 2).
std::optional<int32_t> LineServiceYear(int32_t Line);

}  // namespace tavex
