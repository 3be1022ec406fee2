#pragma once
// The topology of an overhead line from its drawing: which supports each
// span lies between. The map's span and support figures are joined into a
// graph, the line's spans are checked to be drawn and connected, and the
// line is walked from a first span the user chooses, each span getting the
// supports at its two ends. TSpanChoiceForm asks for that span and the join
// tolerance.

#include <QDialog>
#include <QList>

#include "objects/typelib/interfaces.h"

class QCheckBox;
class QComboBox;

namespace tavex {

class TFloatEdit;

// The join tolerance in metres offered for a line of that type code.
double DefaultTopologyTolerance(PowerObjectTypesConstants LineType);
// Metres to map units by the map's coordinate unit code (2: mm, 3: cm, 5: km).
double MapUnitsPerMetre(int32_t UnitCode);

// A span of the line as the calculation reads it.
struct TLineSpan {
  int32_t Id = 0;
  QString Name;
  QString GUID;
  int32_t Support1 = 0;
  int32_t Support2 = 0;
  PowerObjectTypesConstants OwnerType = potUnknown;
};

class TSpanChoiceForm : public QDialog {
 public:
  TSpanChoiceForm(const QList<TLineSpan>& Spans, double Tolerance, QWidget* Parent = nullptr);
  QComboBox* SpanEdit() const { return FSpanEdit; }
  TFloatEdit* GraphDeltaEdit() const { return FDelta; }
  QCheckBox* IncludeSublinesCheck() const { return FSublines; }
  // The index of the span chosen; -1 while "<не задано>" is chosen.
  int SpanIndex() const;

  // OK is refused while no span is chosen.
  void accept() override;

 private:
  QList<TLineSpan> FSpans;
  QComboBox* FSpanEdit;
  TFloatEdit* FDelta;
  QCheckBox* FSublines;
};

// The whole calculation for the line (a line of a voltage class): the
// refusals and the question are shown; a failure while storing leaves every
// span as stored and is raised.
void CalculateLineTopology(IPowerObject* Line);

}  // namespace tavex
