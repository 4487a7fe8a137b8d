#pragma once

#include <cstdint>

namespace kyxa {

struct RenderPair;

// A pair's early-reflection renderer: its construction settings and the two
// parameters that the publish pass hands over before each update's rendering.
// Processing passes the pair's mix through unchanged.
struct ReflectionRenderer {
  std::uint64_t length = 1024;
  float firstLimit = 0.2f;  // the renderer's own upper limit of the first parameter
  float step = 0.005f;
  float first = 0.0f;
  float second = 0.0f;

  // With the parameters present, the first is min(t2, the limit) and the second t3;
  // otherwise both are 0.
  void handOver(bool present, float t2, float t3);
  static void process(RenderPair& pair, std::uint64_t frames);
};

}  // namespace kyxa
