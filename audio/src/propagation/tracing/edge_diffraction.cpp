/*
 * Computes the energy, delay and length that a diffraction chain carries between its two ends.
 * evaluateChain walks the vertices from the start, adding each leg's loss and delay and
 * multiplying the bands by the factor of the edge just reached; spreading is applied once at the
 * end, over the whole length. The factor comes from edgeFactor, which turns directions into angles
 * around the edge and blends a sum of four coefficient terms towards 1 at the shadow boundary. The
 * public functions choose the direction of the walk and the face from which the angles are
 * measured.
 */
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "propagation/directivity.h"
#include "propagation/propagation_medium.h"
#include "propagation/propagation_snapshot.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/vector_math.h"

namespace kyxa {
namespace {

using Complex = std::complex<float>;
constexpr float kPi = std::numbers::pi_v<float>;

float dot4(const float a[4], const float b[4]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

float safeAcos(float x) { return x > 1.0f ? 0.0f : x < -1.0f ? kPi : std::acos(x); }

// The unit direction from the edge line towards a point, perpendicular to the edge.
void fromEdge(const DiffractionVertex& v, const float point[4], float out[4]) {
  float rel[4];
  for (int i = 0; i < 4; ++i) rel[i] = point[i] - v.a[i];
  const float along = dot4(rel, v.direction);
  for (int i = 0; i < 4; ++i) out[i] = rel[i] - along * v.direction[i];
  prop::normalise3(out);
}

// One term of the coefficient for the angle beta, with the term's N and the sign
// (+1 for the "+" term, -1 for the "-" term).
Complex term(float beta, float n, float kl, float sign) {
  float bigN;
  if (sign > 0.0f) {
    // N picks the boundary that the angle is measured against: with n = 1.5 the plus term changes
    // from 0 to 1 above pi / 2.
    bigN = beta > (n - 1.0f) * kPi ? 1.0f : 0.0f;
  } else {
    bigN = beta < (1.0f - n) * kPi ? -1.0f : beta <= (1.0f + n) * kPi ? 0.0f : 1.0f;
  }
  const float eps = sign > 0.0f ? kPi + beta - 2.0f * kPi * n * bigN : kPi - beta + 2.0f * kPi * n * bigN;
  const Complex quarter = std::polar(1.0f, -kPi / 4.0f);
  // Near a boundary the tangent in the last line tends to 0, so a finite limit form replaces the
  // division. In the minus term, beta = pi gives N = 0 and eps = 0.
  if (std::fabs(eps) < 0.1f) {
    const float sgn = std::signbit(eps) ? -1.0f : 1.0f;
    return n * quarter * (sgn * std::sqrt(2.0f * kPi * kl) - 2.0f * kl * eps * quarter);
  }
  const float c = std::cos((2.0f * kPi * n * bigN - beta) * 0.5f);
  const float x = 2.0f * c * c * kl;
  // Two fits of the amplitude meet here: at x = 0.8 both give about 0.81.
  const float amplitude =
      x < 0.8f ? std::sqrt(kPi * x) * (1.0f - std::sqrt(x) / (0.7f * std::sqrt(x) + 1.2f))
               : 1.0f - 0.8f / ((x + 1.25f) * (x + 1.25f));
  const Complex f = amplitude * std::polar(1.0f, kPi / 4.0f * std::sqrt(x / (x + 1.4f)));
  return f / std::tan((kPi + sign * beta) / (2.0f * n));
}

float magnitude(float phi, float phiS, float n, float k, float sb) {
  const float kl = k * sb * sb;
  Complex sum = 0.0f;
  // The difference of the angles belongs to the boundary of the direct field, the sum to that of
  // the reflected field.
  for (float beta : {phi - phiS, phi + phiS}) sum += term(beta, n, kl, 1.0f) + term(beta, n, kl, -1.0f);
  return std::abs(sum) / (2.0f * n * std::sqrt(std::max(2.0f * kPi * k * sb, 0.001f)));
}

// The coefficient with the wedge frame taken from one face.
void edgeFactor(const DiffractionVertex& v, const float* face, const float towardSource[4],
                const float towardListener[4], const float wavelengths[4], float out[4]) {
  float s[4];
  float r[4];
  fromEdge(v, towardSource, s);
  fromEdge(v, towardListener, r);
  float normal[4] = {v.direction[1] * face[2] - v.direction[2] * face[1],
                     v.direction[2] * face[0] - v.direction[0] * face[2],
                     v.direction[0] * face[1] - v.direction[1] * face[0], 0.0f};
  // The cross product may point either way along the face; the flip puts it on the same side as
  // the face normal, as seen along the binormal.
  if (dot4(v.binormal, face) * dot4(v.binormal, normal) < 0.0f) {
    for (float& c : normal) c = -c;
  }
  float phiS = safeAcos(dot4(normal, s));
  float phiR = kPi + safeAcos(-dot4(normal, r));
  const float omega = v.wedgeAngle;
  phiR = std::min(phiR, omega);
  // Holds the listener at or past the shadow boundary: for a lit position phiS drops to phiR - pi,
  // which gives w = 1 and a factor of 1 below.
  phiS = std::min(phiS, phiR - kPi);
  const float t = dot4(v.direction, s);
  float beta0 = t > 1.0f || t < -1.0f ? 0.0f : std::acos(t);
  if (beta0 > 1.5707964f) beta0 = kPi - beta0;
  const float sb = std::sin(beta0);
  const float n = omega / kPi;
  const float phiSb = phiS + kPi + 0.001f;
  // w falls from 1 at the shadow boundary to 0 at the far face. With omega 4.71, phiS 0.5 and phiR
  // 4.2, phiSb is about 3.643 and w about 0.48.
  const float w = omega > phiSb ? std::clamp((omega - phiR) / (omega - phiSb), 0.0f, 1.0f) : 1.0f;
  for (int b = 0; b < 4; ++b) {
    if (w >= 1.0f) {
      out[b] = 1.0f;
      continue;
    }
    const float k = 2.0f * kPi / wavelengths[b];
    const float d = magnitude(phiR, phiS, n, k, sb);
    const float reference = magnitude(phiSb, phiS, n, k, sb);
    // Close to w = 1 this tends to d / reference, which nears 1 at the boundary, and at w = 0 it
    // is plain d, so the factor does not jump where the edge begins to shade.
    const float g = std::clamp(d + w * (d / reference - d), 0.0f, 1.0f);
    out[b] = g * g;
  }
}

// The chain from its start over the apexes to the end point: per vertex the
// incoming length, the delay check and the wedge factor; the directivity of the
// entry (when it has a pattern) after the last vertex towards the source, or at the
// first vertex for the listener of a chain stored from the source end.
bool evaluateChain(const PropagationSnapshot& snapshot, const DiffractionPath& path, const PointEntry& entry,
                   bool fromSource, const float endPoint[4], float energy[4], float* delay, float* length) {
  const float m = snapshot.metresPerUnit;
  // Vertex 0 is read without a test, so the chain needs at least one vertex, and a medium on each;
  // connect turns empty chains away beforehand.
  const float p0 = path.vertices[0].medium->energyScale;
  float attenuation[4] = {0, 0, 0, 0};
  for (int b = 0; b < 4; ++b) energy[b] = p0 * 0.07957747f;
  *delay = 0.0f;
  *length = 0.0f;
  auto applyDirectivity = [&](const float* from, const float* to) {
    if (!entry.pattern.coefficients) return;
    float toward[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
    prop::normalise3(toward);
    float gains[4];
    evaluateDirectivity(entry, toward, gains);
    for (int b = 0; b < 4; ++b) energy[b] *= gains[b];
  };
  const float* previous = path.start;
  for (std::uint32_t i = 0; i < path.count; ++i) {
    const DiffractionVertex& v = path.vertices[i];
    const PropagationMedium& medium = *v.medium;
    const bool last = i + 1 == path.count;
    const float* next = last ? endPoint : path.vertices[i + 1].apex;
    // A leg is charged to the medium of the vertex it arrives at; the final leg to the end point
    // uses the last vertex's medium.
    auto advance = [&](const float* from, const float* to) {
      const float d[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 0.0f};
      const float l = m * std::sqrt(prop::dot3(d, d));
      for (int b = 0; b < 4; ++b) attenuation[b] += l * medium.attenuation[b];
      *delay += l * medium.secondsPerMetre;
      *length += l;
    };
    advance(v.apex, previous);
    // Tested before the wedge factor, so a late chain costs no further work. The outputs then hold
    // partial sums, which connect ignores.
    if (*delay > entry.maximumDelay) return false;
    float factor[4];
    if (fromSource) {
      if (i == 0) applyDirectivity(path.start, v.apex);
      computeEdgeDiffractionMirrored(v, previous, next, medium.wavelength, factor);
    } else {
      computeEdgeDiffraction(v, next, previous, medium.wavelength, factor);
    }
    for (int b = 0; b < 4; ++b) energy[b] *= factor[b];
    if (last) {
      advance(v.apex, endPoint);
      if (!fromSource) applyDirectivity(endPoint, v.apex);
    }
    previous = v.apex;
  }
  // The added 1 keeps the factor finite for very short paths: 0 m gives 1 and 3 m gives 0.1.
  const float spread = 1.0f / (*length * *length + 1.0f);
  for (int b = 0; b < 4; ++b) energy[b] *= prop::clampedExp(attenuation[b]) * spread;
  return true;
}

}  // namespace

// Both variants measure from the face on the source's side. Here the chain runs towards the
// source, so that is the face admits calls leaving.
void computeEdgeDiffraction(const DiffractionVertex& v, const float towardSource[4], const float towardListener[4],
                            const float wavelengths[4], float out[4]) {
  edgeFactor(v, v.faceNormal[v.side ? 1 : 0], towardSource, towardListener, wavelengths, out);
}

// The chain runs away from the source here, so the source's side is the face admits calls
// arriving.
void computeEdgeDiffractionMirrored(const DiffractionVertex& v, const float towardSource[4],
                                    const float towardListener[4], const float wavelengths[4], float out[4]) {
  edgeFactor(v, v.faceNormal[v.side ? 0 : 1], towardSource, towardListener, wavelengths, out);
}

bool evaluateDiffractedPath(const PropagationSnapshot& snapshot, const DiffractionPath& path,
                            const SourceEntry& source, const float sourcePosition[4], float energy[4], float* delay,
                            float* length) {
  return evaluateChain(snapshot, path, source, false, sourcePosition, energy, delay, length);
}

bool evaluateDiffractedPathToListener(const PropagationSnapshot& snapshot, const DiffractionPath& path,
                                      const ListenerEntry& listener, const float listenerPosition[4], float energy[4],
                                      float* delay, float* length) {
  return evaluateChain(snapshot, path, listener, true, listenerPosition, energy, delay, length);
}

}  // namespace kyxa
