/*
 * Stores the two handed-over parameters, capping the first, and leaves the pair's audio untouched
 * when processing.
 */
#include "rendering/reflection_renderer.h"

#include <algorithm>

namespace kyxa {

void ReflectionRenderer::handOver(bool present, float t2, float t3) {
  first = present ? std::min(t2, firstLimit) : 0.0f;
  second = present ? t3 : 0.0f;
}

void ReflectionRenderer::process(RenderPair&, std::uint64_t) {}

}  // namespace kyxa
