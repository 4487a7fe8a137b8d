// Zipped behaviour bundles (behaviours with their clips, tag documents and event
// definitions), through the parser the asset loader picks for "default.behavior.zip",
// with every node type of the behaviour system registered.
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseBehaviorAsset("zip://behaviors/default.behavior.zip", data, size);
  return 0;
}
