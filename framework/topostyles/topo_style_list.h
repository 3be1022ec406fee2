#pragma once
// The preview-size verbs of the sign styles' preview rows: each verb keeps
// its size and the setting of its kind (symbols, lines or fills), which
// choosing it sets for every style of that kind.

#include <cstdint>
#include <memory>

#include "controls/properties/actions.h"

namespace tavex {

class TProperty;

// The id of every preview row (it carries no value).
int32_t TopoPreviewPropertyId();

class TPropertyVerbPreviewProc : public TPropertyVerbProc {
 public:
  void Assign(const TPropertyVerb* Source) override;
  int PreviewScale() const { return FPreviewScale; }
  void SetPreviewScale(int Value) { FPreviewScale = Value; }
  int* Setting() const { return FSetting; }
  void SetSetting(int* Value) { FSetting = Value; }

 protected:
  std::unique_ptr<TPropertyVerb> NewInstance() const override { return std::make_unique<TPropertyVerbPreviewProc>(); }

 private:
  int FPreviewScale = 2;
  int* FSetting = nullptr;
};

// The verbs' click: the kind's setting takes the verb's size and exactly
// that verb of the row's menu is checked.
void SetPreviewScale(TProperty* Prop, TPropertyVerbProc* Verb);

}  // namespace tavex
