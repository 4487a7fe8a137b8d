#pragma once
// The network pairs and normalisation tables the library carries.

#include <vector>

#include "lipsync/predictor.h"

namespace LipSync {

struct BuiltinNormalisation {
  std::vector<float> mean;
  std::vector<float> std;
};

NetDefBuffers builtinVisemeNetwork();
NetDefBuffers builtinLaughterNetwork();
const BuiltinNormalisation& builtinVisemeNormalisation();
const BuiltinNormalisation& builtinLaughterNormalisation();

}  // namespace LipSync
