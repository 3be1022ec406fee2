#pragma once
// Wire models: material, breaking force, mass and cross-section. A model
// needs a material and a cross-section other than 0 (a negative one is
// accepted).

#include <QString>

namespace tavex {

class TActiveDict;

struct TWireModelEdit {
  QString Material;
  double BreakingForce = 0;
  double Weight = 0;
  double Section = 0;
};

bool PostWireModel(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TWireModelEdit& Edit);

}  // namespace tavex
