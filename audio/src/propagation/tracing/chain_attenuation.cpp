/*
 * Applies the effect of a chain's bends to a ray that goes on to an ordinary surface. For each
 * vertex it adds the loss and delay of the way from the chain's start, works out the incidence
 * angle from the hit data that appendHitEdge stored, and reweights the band energies through
 * deflectionDensity.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "propagation/propagation_medium.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/deflection_density.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

// The unit part of a vector perpendicular to the edge direction.
void across(const float v[4], const float d[4], float out[4]) {
  const float along = prop::dot3(v, d);
  for (int i = 0; i < 3; ++i) out[i] = v[i] - along * d[i];
  out[3] = 0.0f;
  prop::normalise3(out);
}

float separation(const float a[4], const float b[4]) {
  const float d[4] = {a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0f};
  return std::sqrt(prop::dot3(d, d));
}

}  // namespace

void DiffractionPath::attenuateRay(const PropagationSnapshot& snapshot, float energy[4], float attenuation[4],
                                   float* delay) const {
  constexpr float kPi = std::numbers::pi_v<float>;
  const float m = snapshot.metresPerUnit;
  for (std::uint32_t i = 0; i < count; ++i) {
    const DiffractionVertex& v = vertices[i];
    const PropagationMedium* medium = v.medium ? v.medium : snapshot.medium;
    // With neither a vertex medium nor a snapshot medium the loop ends, and the vertices handled
    // so far keep their effect.
    if (!medium) return;
    const float l = separation(v.edgePoint, start) * m;
    for (int b = 0; b < 4; ++b) attenuation[b] += l * medium->attenuation[b];
    *delay += l * medium->secondsPerMetre;
    float c[4] = {v.hitPoint[0] - start[0], v.hitPoint[1] - start[1], v.hitPoint[2] - start[2], 0.0f};
    prop::normalise3(c);
    float p[4];
    float q[4];
    across(c, v.direction, p);
    across(v.binormal, v.direction, q);
    float phi = std::acos(std::clamp(prop::dot3(q, p), -1.0f, 1.0f));
    // The surface normal may face either way, so the angle is folded to at most a right angle: 120
    // degrees becomes 60.
    if (phi > 0.5f * kPi) phi = kPi - phi;
    if (prop::dot3(v.wedgeNormal, p) < 0.0f) phi = -phi;
    const float reach = 6.0f * std::cos(phi) * separation(v.hitPoint, v.edgePoint) * m;
    float x[4];
    // An edge 0.5 m away met at phi 0 gives reach 3, so a 1 m wavelength has x = 3 and a 0.25 m
    // one x = 12, where the ray no longer bends.
    for (int b = 0; b < 4; ++b) x[b] = std::max(1e-4f, medium->wavelength[b] > 0.0f ? reach / medium->wavelength[b] : 0.0f);
    float density[4];
    deflectionDensity(density, x, phi, v.bendAngle);
    for (int b = 0; b < 4; ++b) energy[b] = v.density > 0.0f ? energy[b] * density[b] / v.density : 0.0f;
  }
}

}  // namespace kyxa
