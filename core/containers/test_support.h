#pragma once
// An object that records its destruction, for the ownership tests of packs.

#include <set>

#include "core/containers/object.h"

namespace tavex {

struct TTracked : TObject {
  TTracked(std::multiset<int>* ALog, int AId) : Log(ALog), Id(AId) {}
  ~TTracked() override { Log->insert(Id); }
  std::multiset<int>* Log;
  int Id;
};

}  // namespace tavex
