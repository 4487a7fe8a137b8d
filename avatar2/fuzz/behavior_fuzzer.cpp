// Behaviour graph JSON, through the parser the asset loader picks for
// "default.behavior", with every node type of the behaviour system registered.
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseBehaviorAsset("zip://behaviors/default.behavior", data, size);
  return 0;
}
