/*
 * Works out a source's or listener's energy gain per band towards a direction. A world direction
 * is first turned into the entry's frame; the local evaluator then normalises it and picks
 * harmonic data, an analytic pattern or unit gain by the entry's mode.
 */
#include "propagation/directivity.h"

#include <cmath>

#include "propagation/sh_evaluators.h"
#include "rendering/shared_records.h"
#include "propagation/snapshot_entries.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

// c is the cosine to the front: directly behind, at -1, modes 2 to 5 give 0, 0.5, 0.5 and 1.
float patternValue(std::uint32_t mode, float c) {
  switch (mode) {
    case 2: return std::fmax(0.0f, 0.5f * c + 0.5f);
    case 3: return std::fmax(0.0f, 0.25f * c + 0.75f);
    case 4: return std::fabs(0.75f * c + 0.25f);
    case 5: return std::fabs(c);
    default: return 1.0f;
  }
}

}  // namespace

DirectivityPattern patternOf(const InternalDTF* record) {
  // A refused record yields a pattern without coefficients, which the evaluator answers with gains
  // of 1.
  if (!record || !record->prepared() || record->data.count != 4 || !record->data.data()) return {};
  return {reinterpret_cast<const float(*)[4]>(record->data.data()), record->data.order};
}

float* evaluateDirectivity(const PointEntry& entry, const float direction[3], float out[4]) {
  float local[4];
  const float d[4] = {direction[0], direction[1], direction[2], 0.0f};
  entry.toLocalDirection(d, local);
  return evaluateLocalDirectivity(entry, local, out);
}

float* evaluateLocalDirectivity(const PointEntry& entry, const float direction[3], float out[4]) {
  float local[4] = {direction[0], direction[1], direction[2], 0.0f};
  prop::normalise3(local);
  if (entry.directivityMode == 1) {
    if (!entry.pattern.coefficients) {
      for (int b = 0; b < 4; ++b) out[b] = 1.0f;
      return out;
    }
    return sh::evaluate(out, entry.pattern.order, local[0], local[1], local[2], entry.pattern.coefficients);
  }
  if (entry.directivityMode < 2 || entry.directivityMode > 5) {
    for (int b = 0; b < 4; ++b) out[b] = 1.0f;
    return out;
  }
  // Negated because the front is the entry's negative Z axis.
  const float c = -prop::dot3(local, entry.axes[2]);
  const float p = patternValue(entry.directivityMode, c);
  for (int b = 0; b < 4; ++b) {
    if (p <= 1e-15f) {
      out[b] = 0.0f;
      continue;
    }
    // Raises p to the band's shape, then squares it to an energy gain: p 0.5 with shape 1 gives
    // 0.25.
    const float g = prop::clampedExp(entry.directivityShape[b] * std::log(p));
    out[b] = g * g;
  }
  return out;
}

}  // namespace kyxa
