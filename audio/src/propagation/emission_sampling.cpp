/*
 * Draws random starting points and outgoing directions on a source or listener. Entries with
 * shapes delegate to one shape's sampler and carry the result through its transform; the rest draw
 * one uniform direction and use it for both the point on their sphere and the way out.
 */
#include "propagation/emission_sampling.h"

#include <cmath>

#include "platform/random.h"
#include "propagation/snapshot_entries.h"
#include "propagation/vector_math.h"

namespace kyxa {

void uniformDirection(Random& random, float direction[4]) {
  const float u1 = random.uniform(0.0f, 1.0f);
  const float u2 = random.uniform(0.0f, 1.0f);
  const float phi = 6.2831855f * u1;
  // A height uniform in -1 to 1 covers the sphere evenly, since slices of equal height have equal
  // area; a uniform polar angle would crowd the poles.
  const float z = 2.0f * u2 - 1.0f;
  const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
  direction[0] = r * std::cos(phi);
  direction[1] = r * std::sin(phi);
  direction[2] = z;
  direction[3] = 0.0f;
}

void sampleEmission(const PointEntry& entry, Random& random, float point[4], float direction[4], float weight[4],
                    float* density, float* areaDensity) {
  constexpr float kQuarterOverPi = 0.07957747f;
  if (entry.primitiveCount > 0 && entry.primitives) {
    std::uint32_t index = 0;
    if (entry.primitiveCount > 1) {
      index = std::uint32_t(random.uniform(0.0f, 1.0f) * float(entry.primitiveCount));
      // A draw of 0.6 among 4 shapes picks index 2; the limit catches a product that reaches the
      // count.
      if (index >= entry.primitiveCount) index = entry.primitiveCount - 1;
    }
    const ObjectPrimitive& shape = entry.primitives[index];
    float p[4] = {0, 0, 0, 0}, d[4] = {0, 0, 0, 0}, w[4] = {1, 1, 1, 1};
    float shapeDensity = 1.0f;
    if (shape.sample) shape.sample(shape.data, random, p, d, w, &shapeDensity);
    for (int i = 0; i < 4; ++i) {
      // Row 3 of the transform is the translation, so it moves points but not directions.
      point[i] = p[0] * shape.transform[0][i] + p[1] * shape.transform[1][i] + p[2] * shape.transform[2][i] +
                 shape.transform[3][i];
      direction[i] = d[0] * shape.transform[0][i] + d[1] * shape.transform[1][i] + d[2] * shape.transform[2][i];
      weight[i] = w[i] * shape.weight;
    }
    point[3] = 0.0f;
    prop::normalise3(direction);
    *density = shapeDensity;
    *areaDensity = shapeDensity;
    return;
  }
  uniformDirection(random, direction);
  for (int i = 0; i < 3; ++i) point[i] = entry.localCentre[i] + entry.radius * direction[i];
  point[3] = 0.0f;
  for (int b = 0; b < 4; ++b) weight[b] = kQuarterOverPi;
  *density = kQuarterOverPi;
  *areaDensity = entry.radius != 0.0f || std::isnan(entry.radius) ? kQuarterOverPi : 1.0f;
}

}  // namespace kyxa
