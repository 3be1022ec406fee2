/*
 * Turns one power object into the named field values of a feature. WriteLineObject picks a path by
 * type id and interface: WriteWholeLine for lines and line segments, PieceFields for air line
 * pieces, SegmentFields for cable segments. Pieces and segments scale per-kilometre values by
 * their length and form a list of one insertion, while a whole line supplies its own totals and
 * gets its list from AddLineInsertions. Each path collects its fields first and hands them to
 * WriteObjectFields at the end, so a rejected line leaves before anything is written.
 */
#include "reports/export/line_export.h"

#include "db/services/cable_imax.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/lines_interfaces.h"
#include "reports/export/line_insertions.h"

namespace tavex {

// The index in the table is the code, so reordering the texts changes the exported values. The
// comparison is exact, including case: "в воде" gives -1, not 3.
int32_t CableLayingCode(const QString& Laying) {
  static const char* const codes[] = {"В земле", "По воздуху", "В трубе", "В воде"};
  for (int32_t i = 0; i < 4; ++i)
    if (Laying == QString::fromUtf8(codes[i])) return i;
  return -1;
}

namespace {

// Every value followed by ";", the last one too.
QString InsertionText(const QList<QString>& Values) {
  QString text;
  // The closing separator means that splitting on ";" yields one empty part more than there are
  // values: twelve values give thirteen parts.
  for (const QString& v : Values) text += v + u';';
  return text;
}

// "Name" and "ShortName" of a piece or segment: named after the line that
// owns it (a line segment's own owner first), else after itself. Nothing
// when the layer has no "Name".
void AddDisplayName(host::IFeature* Feature, IPowerObject* Object, const QString& Word, TExportFields& Fields) {
  if (!Feature->FieldByName(QStringLiteral("Name"))) return;
  ComPtr<IPowerObject> owner = Object->OwnerObject();
  // An object without an owner and one whose owner is not a line both end up with a null line
  // here. They get their own name and no "ShortName".
  ComPtr<IPowerLine> line = owner ? owner.As<IPowerLine>() : nullptr;
  if (!line) {
    Fields.push_back({QStringLiteral("Name"), TVariant(Object->Name())});
    return;
  }
  // A piece "Отрезок" in segment "Уч.1" of line "Л-12" becomes "Л-12(Уч.1 отрезок Отрезок)";
  // directly under the line it becomes "Л-12(отрезок Отрезок)".
  const QString name =
      owner->ObjectTypeID() == potLineSegment
          ? owner->OwnerName() + u'(' + owner->Name() + u' ' + Word + u' ' + Object->Name() + u')'
          : owner->Name() + u'(' + Word + u' ' + Object->Name() + u')';
  Fields.push_back({QStringLiteral("Name"), TVariant(name)});
  Fields.push_back({QStringLiteral("ShortName"), TVariant(owner->AlternativeName())});
}

// The electrical fields shared by pieces and segments.
void AddParameters(IPowerObject* Object, double R0, double X0, double g0, double b0, double Length, double Imax,
                   TExportFields& Fields) {
  Fields.push_back({QStringLiteral("U"), TVariant(VoltageClassToKV(Object->UnomID()))});
  // The values are per kilometre and Length is in metres, hence the division: R0 0.2 over 1500 m
  // gives R 0.3. Imax is a limit and does not grow with length, so it goes through unscaled.
  Fields.push_back({QStringLiteral("R"), TVariant(R0 * Length / 1000)});
  Fields.push_back({QStringLiteral("X"), TVariant(X0 * Length / 1000)});
  Fields.push_back({QStringLiteral("G"), TVariant(g0 * Length / 1000)});
  Fields.push_back({QStringLiteral("B"), TVariant(b0 * Length / 1000)});
  Fields.push_back({QStringLiteral("Imax"), TVariant(Imax)});
}

// For an object that is its own single insertion, so the count is fixed at 1. Values must follow
// the column order of InsertionParameterText; with one entry its column by column layout is the
// same as a plain row. The length in "Type" is in kilometres here, while whole lines list metres.
void AddInsertion(const QString& Model, double Length, const QList<QString>& Values, TExportFields& Fields) {
  Fields.push_back({QStringLiteral("WithParams"), TVariant(true)});
  Fields.push_back({QStringLiteral("InsCount"), TVariant(int32_t{1})});
  Fields.push_back({QStringLiteral("InsParameters"), TVariant(InsertionText(Values))});
  Fields.push_back(
      {QStringLiteral("Type"), TVariant(Model + QStringLiteral(" - ") + ExportNumberText(Length / 1000) + QStringLiteral(" км"))});
}

TExportFields PieceFields(host::IFeature* Feature, IPowerAirLinePiece* Piece) {
  TExportFields fields;
  const double length = Piece->Length();
  AddParameters(Piece, Piece->R0(), Piece->X0(), Piece->g0(), Piece->b0(), length, Piece->Imax(), fields);
  AddDisplayName(Feature, Piece, QStringLiteral("отрезок"), fields);
  const QString model = Piece->WireTypeDesc();
  // The last four columns are fixed for a wire: laying code 1 as for "По воздуху", wire flag 1,
  // winter limit 0 and parallel count 0. b0 stands before g0, the reverse of the order in
  // AddParameters.
  AddInsertion(model, length,
               {QString::number(Piece->Id()), model, ExportNumberText(length / 1000), ExportNumberText(Piece->Imax()),
                ExportNumberText(Piece->R0()), ExportNumberText(Piece->X0()), ExportNumberText(Piece->b0()),
                ExportNumberText(Piece->g0()), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
                QStringLiteral("0")},
               fields);
  return fields;
}

// The electrical fields use the segment's own values, the insertion text
// those of its cable type (its own limits where it has them).
TExportFields SegmentFields(host::IFeature* Feature, IPowerCableSegment* Segment) {
  TExportFields fields;
  const double length = Segment->Length();
  AddParameters(Segment, Segment->R0(), Segment->X0(), Segment->g0(), Segment->b0(), length, Segment->Imax(), fields);
  AddDisplayName(Feature, Segment, QStringLiteral("кабель"), fields);
  const CableTypeRecord cable = Segment->CableType();
  const QString model = Segment->CableTypeDesc();
  // An own limit counts only above zero, so an unset 0 falls back to the cable type's. The "Imax"
  // field above is not replaced: it can read 0 while the list says 999.
  const double imax = Segment->Imax() > 0 ? Segment->Imax() : cable.Imax;
  const double imaxW = Segment->ImaxW() > 0 ? Segment->ImaxW() : cable.ImaxW;
  AddInsertion(model, length,
               {QString::number(Segment->Id()), model, ExportNumberText(length / 1000), ExportNumberText(imax),
                ExportNumberText(cable.R0), ExportNumberText(cable.X0), ExportNumberText(cable.b0),
                ExportNumberText(cable.g0), QString::number(CableLayingCode(Segment->LayoutTypeString())),
                QStringLiteral("0"), ExportNumberText(imaxW), QString::number(Segment->ParallelCount())},
               fields);
  return fields;
}

bool IsWholeLineType(PowerObjectTypesConstants Type) {
  return std::ranges::find(kLineKindsAndSegment, Type) != kLineKindsAndSegment.end();
}

TExportStep WriteWholeLine(host::IFeature* Feature, IPowerLine* Line, TCableImaxCalculator& Imax) {
  // Has to stay ahead of the reads of R, X, g, b and Imax below.
  Line->RecomputeParams();
  const PowerObjectTypesConstants type = Line->ObjectTypeID();
  if (Line->ChildrenCount(type) > 0 || Line->ChildrenCount(potLineSegment) > 0)
    return TExportStep::Rejected;
  TExportFields fields{{QStringLiteral("U"), TVariant(Line->UnomValue())}, {QStringLiteral("R"), TVariant(Line->R())},
                       {QStringLiteral("X"), TVariant(Line->X())},         {QStringLiteral("G"), TVariant(Line->g())},
                       {QStringLiteral("B"), TVariant(Line->b())},         {QStringLiteral("Imax"), TVariant(Line->Imax())}};
  if (type == potLineSegment) {
    fields.push_back({QStringLiteral("Name"), TVariant(Line->Name())});
    // A segment with no line above it gets its name only; "LineName" and "ShortName" are left out
    // of the list, not added as empty texts.
    ComPtr<IPowerObject> owner = Line->OwnerObject();
    if (ComPtr<IPowerLine> ownerLine = owner ? owner.As<IPowerLine>() : nullptr) {
      fields.push_back({QStringLiteral("LineName"), TVariant(ownerLine->Name())});
      fields.push_back({QStringLiteral("ShortName"), TVariant(ownerLine->AlternativeName())});
    }
  } else {
    fields.push_back({QStringLiteral("LineName"), TVariant(Line->Name())});
    fields.push_back({QStringLiteral("ShortName"), TVariant(Line->AlternativeName())});
    // The name of a whole line goes to "LineName", so "Name" is filled only for line segments and
    // is an empty text here.
    fields.push_back({QStringLiteral("Name"), TVariant(QString())});
  }
  fields.push_back({QStringLiteral("WithParams"), TVariant(true)});
  AddLineInsertions(Feature, Line, Imax, fields);
  return WriteObjectFields(Feature, Line, fields);
}

}  // namespace

TExportStep WriteLineObject(host::IFeature* Feature, IPowerObject* Object, TCableImaxCalculator* Imax) {
  const ComPtr<IPowerObject> object(Object);
  // The type id and the interface must both fit. An object with a matching id but without the
  // interface falls through to the end and is only counted.
  if (IsWholeLineType(Object->ObjectTypeID()))
    if (auto line = object.As<IPowerLine>()) {
      if (Imax) return WriteWholeLine(Feature, line.get(), *Imax);
      TCableImaxCalculator own;
      return WriteWholeLine(Feature, line.get(), own);
    }
  if (Object->ObjectTypeID() == potAirLinePiece)
    if (auto piece = object.As<IPowerAirLinePiece>()) {
      return WriteObjectFields(Feature, Object, PieceFields(Feature, piece.get()));
    }
  if (Object->ObjectTypeID() == potCableSegment)
    if (auto segment = object.As<IPowerCableSegment>()) {
      return WriteObjectFields(Feature, Object, SegmentFields(Feature, segment.get()));
    }
  return TExportStep::Counted;
}

}  // namespace tavex
