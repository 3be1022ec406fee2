#pragma once
// The electricity a meter counted over a period, from its stored readings:
// the last reading before the period, those inside it and the first after
// it, with a register that wrapped past its last digit, and the two ends
// interpolated to the period's bounds. And the forest of objects by
// ownership that the calculation for one object hangs its meters on.

#include <QList>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "db/types/type_library.h"

namespace tavex {

using TDateTime = double;

struct TMeterReading {
  double Value = 0;
  TDateTime Date = 0;
};

struct TMeterConsumption {
  double Consumption = 0;
  double FirstValue = 0;
  double LastValue = 0;
  int LongIntervals = 0;
  int ReadingCount = 0;
  int WrapCount = 0;
  // The moduli of the wraps, "10000; 100000", each once.
  QString WrapModuli;
};

// The minimum interval between readings of an item of the interval list
// (0 a month of 31 days, 1 a week, 2 a day; none: 386 days), in days.
double MinReadingInterval(int ItemIndex);

// A reading or a consumption as the lists show it ("1500", "12.5").
QString ReadingText(double Value);

// A stored reading value: a number, or a text with "," or "." as its
// decimal separator. False when it is neither.
bool ReadingValue(const QVariant& Stored, double& Value);

// The consumption over [Start, End] of readings in date order.
TMeterConsumption ComputeMeterConsumption(const QList<TMeterReading>& Readings, TDateTime Start, TDateTime End,
                                          double DTmin);

// The same from the readings of the meter in the database. False when a
// reading's value or date cannot be read: the result is then no
// consumption.
bool ReadMeterConsumption(int32_t MeterID, TDateTime Start, TDateTime End, double DTmin, TMeterConsumption& Result);

class TObjectGraphNode {
 public:
  TObjectGraphNode(int32_t ID, PowerObjectTypesConstants Type) : FID(ID), FType(Type) {}
  TObjectGraphNode* Parent() const { return FParent; }
  int32_t ID() const { return FID; }
  PowerObjectTypesConstants Type() const { return FType; }
  void SetType(PowerObjectTypesConstants Value) { FType = Value; }
  int ChildCount() const { return int(FChilds.size()); }
  TObjectGraphNode* Childs(int Index) const { return FChilds[size_t(Index)]; }
  TObjectGraphNode* ChildByID(int32_t ID) const;
  void AddChild(TObjectGraphNode* Node);
  void DelChild(TObjectGraphNode* Node);
  double Value = 0;

 private:
  friend class TObjectGraph;
  TObjectGraphNode* FParent = nullptr;
  std::vector<TObjectGraphNode*> FChilds;
  int32_t FID;
  PowerObjectTypesConstants FType;
};

// Nodes in the order they were added; the graph owns them.
class TObjectGraph {
 public:
  int NodeCount() const { return int(FNodes.size()); }
  TObjectGraphNode* Nodes(int Index) const { return FNodes[size_t(Index)].get(); }
  TObjectGraphNode* NodeByID(int32_t ID) const;
  bool NodeIsInGraph(int32_t ID) const { return NodeByID(ID) != nullptr; }
  // The node of the id (made with the type when absent) under the node of
  // ParentID (made as a placeholder of type potUnknown when absent and above 0).
  TObjectGraphNode* AddNode(int32_t ID, int32_t ParentID, PowerObjectTypesConstants Type);
  // Removes a node; its children move to its parent, or become roots.
  void DeleteNode(int Index);
  // Leaves only meters, each under the nearest meter above it.
  void CleanForMeters();
  // Makes the node a root (detached from its parent).
  void MakeRoot(TObjectGraphNode* Node);

 private:
  TObjectGraphNode* Make(int32_t ID, PowerObjectTypesConstants Type);
  std::vector<std::unique_ptr<TObjectGraphNode>> FNodes;
  std::unordered_map<int32_t, TObjectGraphNode*> FIndex;
};

}  // namespace tavex
