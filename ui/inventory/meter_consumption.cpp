/*
 * Works out what a meter counted in a period from its stored readings, and keeps a tree of network
 * objects that can be reduced to its meters. ReadMeterConsumption fetches the readings in date
 * order and passes them to ComputeMeterConsumption, which interpolates at the ends of the period
 * and allows for a register that began again from zero. In the tree, TObjectGraph owns the nodes
 * through FNodes, while the index and the parent and child links are bare pointers, so a node has
 * to be unlinked before it is destroyed.
 */
#include "ui/inventory/meter_consumption.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "platform/automation/variant.h"
#include "platform/system/datetime.h"

namespace tavex {

double MinReadingInterval(int ItemIndex) {
  switch (ItemIndex) {
    case 0: return 31;
    case 1: return 7;
    case 2: return 1;
    default: return 386;
  }
}

QString ReadingText(double Value) { return QLocale::c().toString(Value, 'g', 15); }

bool ReadingValue(const QVariant& Stored, double& Value) {
  if (Stored.isNull() || !Stored.isValid()) return false;
  bool ok = false;
  // Text may carry a decimal comma: "12,5" is read as 12.5. Value can be overwritten even when the
  // result is false, so callers go by the result.
  if (Stored.typeId() == QMetaType::QString || Stored.typeId() == QMetaType::QByteArray) {
    QString text = Stored.toString().trimmed();
    text.replace(u',', u'.');
    Value = text.toDouble(&ok);
  } else {
    Value = Stored.toDouble(&ok);
  }
  return ok && std::isfinite(Value);
}

namespace {
// 10 to the power of the number of decimal digits of the value's whole part.
double WrapModulus(double Value) {
  // 9990 is cut to 999, 99 and 9, so m ends at 10000; a value below 10 gives 10. The argument must
  // be finite, as infinity divided by 10 stays infinite and the loop would not end.
  double m = 10;
  for (double whole = std::floor(std::fabs(Value)); whole >= 10; whole = std::floor(whole / 10)) m *= 10;
  return m;
}
}  // namespace

TMeterConsumption ComputeMeterConsumption(const QList<TMeterReading>& Readings, TDateTime Start, TDateTime End,
                                          double DTmin) {
  TMeterConsumption r;
  r.ReadingCount = int(Readings.size());
  if (Readings.size() < 2) return r;
  double vp = Readings[0].Value;
  TDateTime tp = Readings[0].Date;
  QStringList moduli;
  for (qsizetype i = 1; i < Readings.size(); ++i) {
    double v = Readings[i].Value;
    const TDateTime t = Readings[i].Date;
    double m = 0;
    if (t - tp > DTmin) ++r.LongIntervals;
    if (t - tp > 0) {
      if (v < vp) {
        // From 9990 to 15 the modulus is 10000: v becomes 10015 and the interval counts 25.
        // Subtracting m at the end of the step brings vp back to 15 for the next interval.
        m = WrapModulus(vp);
        const QString text = QString::number(qint64(m));
        if (!moduli.contains(text)) moduli << text;
        v += m;
        ++r.WrapCount;
      }
      // Take readings of 100 on day 0 and 200 on day 10, and a period from day 4 to day 8. vp
      // moves to 140 at day 4, then v to 140 + 60 * 4 / 6 = 180, and 40 is counted. The end is
      // worked out from the moved start, so the two steps keep this order.
      if (tp < Start) {
        vp = std::round(vp + (v - vp) * (Start - tp) / (t - tp));
        tp = Start;
      }
      if (t > End) v = std::round(vp + (v - vp) * (End - tp) / (t - tp));
      if (i == 1) r.FirstValue = vp;
      r.Consumption += v - vp;
    }
    r.LastValue = v;
    vp = v - m;
    tp = t;
  }
  r.WrapModuli = moduli.join(QStringLiteral("; "));
  return r;
}

bool ReadMeterConsumption(int32_t MeterID, TDateTime Start, TDateTime End, double DTmin, TMeterConsumption& Result) {
  Result = TMeterConsumption();
  try {
    TRowsQuery q;
    TQueryGuard close{q};
    const QDateTime start = DateTimeToQDateTime(Start), end = DateTimeToQDateTime(End);
    // Besides the period itself, the query takes the last date before it and the first one after
    // it, which the interpolation at the two ends needs.
    OpenRows(q,
             QStringLiteral("SELECT Значение, Дата, Код_показания_прибора FROM Архив_показаний_приборов\r\n"
                            "WHERE (Код_прибора = :Meter1)\r\n"
                            "AND (Дата IN (SELECT Max(Дата) FROM Архив_показаний_приборов WHERE (Код_прибора = "
                            ":Meter2) AND (Дата < :Start1))\r\n"
                            "OR Дата IN (SELECT MIN(Дата) FROM Архив_показаний_приборов WHERE (Код_прибора = :Meter3) "
                            "AND (Дата > :End1))\r\n"
                            "OR (Дата >= :Start2 AND Дата <= :End2)) ORDER BY Дата"),
             {{QStringLiteral("Meter1"), MeterID},
              {QStringLiteral("Meter2"), MeterID},
              {QStringLiteral("Start1"), start},
              {QStringLiteral("Meter3"), MeterID},
              {QStringLiteral("End1"), end},
              {QStringLiteral("Start2"), start},
              {QStringLiteral("End2"), end}});
    QList<TMeterReading> readings;
    for (q.First(); !q.Eof(); q.Next()) {
      TMeterReading reading;
      // A reading that cannot be read fails the meter: as 0 at date 0 it
      // would make a wrap or a jump of the whole register.
      if (q.Fields(1).IsNull() || !ReadingValue(VariantToQVariant(q.Fields(0).AsVariant()), reading.Value)) return false;
      reading.Date = q.Fields(1).AsDateTime();
      readings << reading;
    }
    Result = ComputeMeterConsumption(readings, Start, End, DTmin);
    return true;
  } catch (const std::exception&) {
    Result = TMeterConsumption();
    return false;
  }
}

// ---- Object graph ----

TObjectGraphNode* TObjectGraphNode::ChildByID(int32_t ID) const {
  for (TObjectGraphNode* c : FChilds)
    if (c->FID == ID) return c;
  return nullptr;
}

void TObjectGraphNode::AddChild(TObjectGraphNode* Node) {
  FChilds.push_back(Node);
  Node->FParent = this;
}

void TObjectGraphNode::DelChild(TObjectGraphNode* Node) {
  FChilds.erase(std::remove(FChilds.begin(), FChilds.end(), Node), FChilds.end());
  if (Node->FParent == this) Node->FParent = nullptr;
}

TObjectGraphNode* TObjectGraph::NodeByID(int32_t ID) const {
  const auto it = FIndex.find(ID);
  return it == FIndex.end() ? nullptr : it->second;
}

TObjectGraphNode* TObjectGraph::Make(int32_t ID, PowerObjectTypesConstants Type) {
  // Held through unique_ptr, a node keeps its address when FNodes grows, so the bare pointers to
  // it stay valid.
  FNodes.push_back(std::make_unique<TObjectGraphNode>(ID, Type));
  FIndex[ID] = FNodes.back().get();
  return FNodes.back().get();
}

TObjectGraphNode* TObjectGraph::AddNode(int32_t ID, int32_t ParentID, PowerObjectTypesConstants Type) {
  TObjectGraphNode* node = NodeByID(ID);
  if (!node) node = Make(ID, Type);
  // A ParentID of 0 or less leaves the node's present parent alone. Otherwise the node leaves its
  // old parent's list before it joins the new one, as AddChild does not unlink it.
  if (ParentID > 0) {
    TObjectGraphNode* parent = NodeByID(ParentID);
    if (!parent) parent = Make(ParentID, potUnknown);
    if (node->Parent() != parent) {
      if (node->Parent()) node->Parent()->DelChild(node);
      parent->AddChild(node);
    }
  }
  return node;
}

void TObjectGraph::MakeRoot(TObjectGraphNode* Node) {
  if (Node && Node->Parent()) Node->Parent()->DelChild(Node);
}

void TObjectGraph::DeleteNode(int Index) {
  TObjectGraphNode* node = Nodes(Index);
  TObjectGraphNode* parent = node->Parent();
  if (parent) parent->DelChild(node);
  for (TObjectGraphNode* child : std::vector<TObjectGraphNode*>(node->FChilds)) {
    child->FParent = nullptr;
    if (parent) parent->AddChild(child);
  }
  // The ID is read from the node, so the index entry goes before the node is destroyed.
  FIndex.erase(node->ID());
  FNodes.erase(FNodes.begin() + Index);
}

void TObjectGraph::CleanForMeters() {
  // Children move up first, from the last node down; then one pass drops
  // the nodes that are no meters.
  for (int i = NodeCount() - 1; i >= 0; --i) {
    // With a line between two meters, the lower meter becomes a child of the upper one; without a
    // parent above, it becomes a root. Nodes are destroyed only after the loop, so the positions
    // counted down here hold.
    TObjectGraphNode* node = Nodes(i);
    if (node->Type() == potMeter) continue;
    TObjectGraphNode* parent = node->Parent();
    if (parent) parent->DelChild(node);
    for (TObjectGraphNode* child : std::vector<TObjectGraphNode*>(node->FChilds)) {
      child->FParent = nullptr;
      if (parent) parent->AddChild(child);
    }
    node->FChilds.clear();
    FIndex.erase(node->ID());
  }
  FNodes.erase(std::remove_if(FNodes.begin(), FNodes.end(), [](const auto& n) { return n->Type() != potMeter; }),
               FNodes.end());
}

}  // namespace tavex
