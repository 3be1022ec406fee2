#pragma once
// Menu verbs that make the map window flash what a row describes: a point, a
// polyline or a direction.

#include <QList>

#include "controls/properties/actions.h"

namespace tavex {

class TPropertyVerbContainerProc : public TPropertyVerbProc {
 public:
  void Assign(const TPropertyVerb* Source) override;
  ComPtr<IContainer> Container;

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override {
    return std::make_unique<TPropertyVerbContainerProc>();
  }
};

class TPropertyVerbModelPointProc : public TPropertyVerbContainerProc {
 public:
  void Assign(const TPropertyVerb* Source) override;
  TModelPoint Point{UndefinedValue, UndefinedValue};
  QList<TModelPoint> Polyline;
  TFlashPointsMode FlashMode = fpmPoints;

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override {
    return std::make_unique<TPropertyVerbModelPointProc>();
  }
};

class TPropertyVerbDirectionProc : public TPropertyVerbContainerProc {
 public:
  void Assign(const TPropertyVerb* Source) override;
  TModelPoint Point{0, 0};
  double Direction = 0;  // radians, counter-clockwise from +X

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override {
    return std::make_unique<TPropertyVerbDirectionProc>();
  }
};

// The verbs' procedures.
void FlashRowPoint(TProperty* Prop, TPropertyVerbProc* Verb);
void FlashVerbPoints(TProperty* Prop, TPropertyVerbProc* Verb);
void FlashVerbDirection(TProperty* Prop, TPropertyVerbProc* Verb);

}  // namespace tavex
