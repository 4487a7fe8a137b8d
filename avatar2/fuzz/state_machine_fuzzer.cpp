// Animation state machines (JSON), through the parser the asset loader picks for
// "mood.animstatemachine".
#include "asset_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::parseAsset("zip://animations/mood.animstatemachine", data, size);
  return 0;
}
