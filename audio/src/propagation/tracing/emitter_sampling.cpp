/*
 * Draws points on emitters and gives the densities that weigh them as seen from another point.
 * sampleEmitterPoint is the entry: shapes come first, then a zero radius counts as a point, and
 * for a sphere viewSphere decides between the centre, the cap facing the point and the whole
 * surface. Each branch fills the same set of outputs, so a caller need not know which one ran.
 * Shapes and whole spheres are drawn by area and converted to solid angle by solidAngleDensity,
 * while the cap is drawn by solid angle directly.
 */
#include "propagation/tracing/emitter_sampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "propagation/snapshot_entries.h"
#include "propagation/tracing/material_sampling.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kInversePointArea = 0.07957747f;  // 1 / (4 pi)

// The density d^2 / cos of a surface point seen from `point` times the area density:
// 0 when the point lies behind the surface's direction there.
float solidAngleDensity(const float point[4], const float at[4], const float direction[4], float areaDensity) {
  float e[4] = {point[0] - at[0], point[1] - at[1], point[2] - at[2], 0.0f};
  const float d = prop::normalise3(e);
  const float c = prop::dot3(e, direction);
  // The test also keeps a cosine of 0 out of the division. At distance 2, cosine 0.5 and area
  // density 0.25 the result is 4 / 0.5 * 0.25 = 2.
  return c <= 0.0f ? 0.0f : d * d / c * areaDensity;
}

void pointEmitter(const PointEntry& emitter, const float point[4], float samplePoint[4], float sampleDirection[4],
                  float emission[4], float& density, float& inverseArea) {
  for (int i = 0; i < 4; ++i) samplePoint[i] = emitter.localCentre[i];
  float e[4] = {point[0] - samplePoint[0], point[1] - samplePoint[1], point[2] - samplePoint[2], 0.0f};
  const float d = std::sqrt(prop::dot3(e, e));
  // When the point lies on the centre there is no direction to give, so it is zero, and the
  // density d * d is 0 too.
  for (int i = 0; i < 4; ++i) sampleDirection[i] = d > 0.0f ? e[i] / d : 0.0f;
  // The four bands share an emission of 1 equally.
  for (int b = 0; b < 4; ++b) emission[b] = 0.25f;
  density = d * d;
  inverseArea = kInversePointArea;
}

void shapeEmitter(const PointEntry& emitter, const float point[4], Random& random, float samplePoint[4],
                  float sampleDirection[4], float emission[4], float& density, float& inverseArea) {
  const std::uint32_t count = emitter.primitiveCount;
  std::uint32_t index = 0;
  // The cap at count - 1 covers a draw of 1, or one that rounds up to count. A single shape uses
  // no draw, which matters to the random sequence.
  if (count > 1) index = std::min(std::uint32_t(random.uniform(0.0f, 1.0f) * float(count)), count - 1);
  const ObjectPrimitive& shape = emitter.primitives[index];
  float local[4];
  float direction[4];
  float shapeDensity = 0.0f;
  shape.sample(shape.data, random, local, direction, emission, &shapeDensity);
  const auto& m = shape.transform;
  for (int i = 0; i < 3; ++i) {
    // Rows 0 to 2 of the matrix carry the axes and row 3 the translation, which is left out for
    // the direction.
    samplePoint[i] = local[0] * m[0][i] + local[1] * m[1][i] + local[2] * m[2][i] + m[3][i];
    sampleDirection[i] = direction[0] * m[0][i] + direction[1] * m[1][i] + direction[2] * m[2][i];
  }
  samplePoint[3] = sampleDirection[3] = 0.0f;
  // The transform may scale the direction, and solidAngleDensity needs a unit vector for its
  // cosine.
  prop::normalise3(sampleDirection);
  for (int b = 0; b < 4; ++b) emission[b] *= shape.weight;
  density = solidAngleDensity(point, samplePoint, sampleDirection, shapeDensity);
  // A shape without a positive area gets 1 instead of a division by zero.
  inverseArea = shape.area > 0.0f ? 1.0f / shape.area : 1.0f;
}

}  // namespace

SphereView viewSphere(const float centre[4], float radius, const float point[4]) {
  const float c[4] = {centre[0] - point[0], centre[1] - point[1], centre[2] - point[2], 0.0f};
  const float d = std::sqrt(prop::dot3(c, c));
  // Covers the centre and the surface itself, so d is above the radius in the division below.
  if (d <= radius) return {SphereView::kWhole, -1.0f, 0.0f};
  const float q = (radius / d) * (radius / d);
  // True from about 1000 radii away. There 1 - cosMax is near 5e-7, just a few float steps from 0,
  // and the cap's density would be mostly rounding error.
  if (q <= 1e-6f) return {SphereView::kAsPoint, 1.0f, 0.0f};
  const float cosMax = std::sqrt(std::max(1.0f - q, 0.0f));
  // For radius 1 at distance 2, q is 0.25, cosMax about 0.866 and the density about 1.19.
  return {SphereView::kCap, cosMax, 1.0f / (2.0f * kPi * (1.0f - cosMax))};
}

void sampleSphereSurface(const float centre[4], float radius, const float point[4], Random& random,
                         float samplePoint[4], float normal[4], float emission[4], float& density, float& areaDensity) {
  const float phi = 2.0f * kPi * random.uniform(0.0f, 1.0f);
  // Slices of equal height on a sphere have equal area, so a uniform z with a uniform angle gives
  // a uniform point.
  const float z = 2.0f * random.uniform(0.0f, 1.0f) - 1.0f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  normal[0] = r * std::cos(phi), normal[1] = r * std::sin(phi), normal[2] = z, normal[3] = 0.0f;
  for (int i = 0; i < 3; ++i) samplePoint[i] = centre[i] + radius * normal[i];
  samplePoint[3] = 0.0f;
  // The radius must not be 0; sampleEmitterPoint has sent that case to pointEmitter.
  areaDensity = 1.0f / (4.0f * kPi * radius * radius);
  for (int b = 0; b < 4; ++b) emission[b] = areaDensity;
  density = solidAngleDensity(point, samplePoint, normal, areaDensity);
}

void sampleEmitterPoint(const PointEntry& emitter, const float point[4], Random& random, float samplePoint[4],
                        float sampleDirection[4], float emission[4], float& density, float& inverseArea) {
  if (emitter.primitiveCount > 0 && emitter.primitives)
    return shapeEmitter(emitter, point, random, samplePoint, sampleDirection, emission, density, inverseArea);
  const float r = emitter.radius;
  if (r == 0.0f) return pointEmitter(emitter, point, samplePoint, sampleDirection, emission, density, inverseArea);
  const float* centre = emitter.localCentre;
  // Passes inverseArea as the area density, as both are 1 / (4 pi r^2) for a uniform draw.
  auto uniform = [&] {
    sampleSphereSurface(centre, r, point, random, samplePoint, sampleDirection, emission, density, inverseArea);
  };
  const SphereView view = viewSphere(centre, r, point);
  if (view.kind == SphereView::kWhole) return uniform();
  if (view.kind == SphereView::kAsPoint)
    return pointEmitter(emitter, point, samplePoint, sampleDirection, emission, density, inverseArea);
  float c[4] = {centre[0] - point[0], centre[1] - point[1], centre[2] - point[2], 0.0f};
  const float d = std::sqrt(prop::dot3(c, c));
  const float cosMax = view.cosMax;
  // A cosine uniform between cosMax and 1 spreads the directions evenly over the cap's solid
  // angle, which is why the density is one constant.
  const float cosine = cosMax + random.uniform(0.0f, 1.0f) * (1.0f - cosMax);
  const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
  const float phi = 2.0f * kPi * random.uniform(0.0f, 1.0f);
  const float axis[4] = {c[0] / d, c[1] / d, c[2] / d, 0.0f};
  float n[4];
  float b[4];
  tracing::perpendicularFrame(axis, n, b);
  float g[4];
  for (int i = 0; i < 3; ++i) g[i] = sine * std::sin(phi) * b[i] + sine * std::cos(phi) * n[i] + cosine * axis[i];
  g[3] = 0.0f;
  const float i0 = prop::dot3(g, c);
  const float j = i0 * i0 + r * r - d * d;
  // At the cap's rim j is 0 in exact terms and rounding can take it below, so the root is not
  // taken and a whole-sphere draw replaces all outputs.
  if (i0 < 0.0f || j < 0.0f) return uniform();
  // The smaller root is the near side of the sphere. With r = 1, d = 2 and a ray through the
  // centre, i0 is 2, j is 1 and t is 1.
  const float t = i0 - std::sqrt(j);
  for (int i = 0; i < 3; ++i) sampleDirection[i] = point[i] + t * g[i] - centre[i];
  sampleDirection[3] = 0.0f;
  prop::normalise3(sampleDirection);
  // Placed from the unit normal and not from t, so rounding in t does not move the point off the
  // sphere.
  for (int i = 0; i < 3; ++i) samplePoint[i] = centre[i] + r * sampleDirection[i];
  samplePoint[3] = 0.0f;
  inverseArea = 1.0f / (4.0f * kPi * r * r);
  for (int k = 0; k < 4; ++k) emission[k] = inverseArea;
  density = view.capDensity;
}

}  // namespace kyxa
