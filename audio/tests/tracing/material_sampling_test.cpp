#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "propagation/material_response.h"
#include "propagation/tracing/diffraction_path.h"
#include "propagation/tracing/material_sampling.h"
#include "propagation/tracing/walk_steps.h"
#include "propagation/tracing/walk_surface.h"

namespace {

using kyxa::MaterialResponse;
using kyxa::PropagationMedium;
using kyxa::Random;
using kyxa::tracing::TraceRay;

constexpr float kPi = std::numbers::pi_v<float>;

MaterialResponse material(float scattering, float transmission, float exponent) {
  MaterialResponse m;
  for (int b = 0; b < 4; ++b) {
    m.reflectance[b] = 0.4f + 0.1f * float(b);
    m.scattering[b] = scattering;
    m.transmission[b] = transmission * (0.7f + 0.2f * float(b));
  }
  m.meanScattering = scattering;
  m.meanTransmission = (m.transmission[0] + m.transmission[1] + m.transmission[2] + m.transmission[3]) * 0.25f;
  m.meanLobeExponent = exponent;
  return m;
}

// A ray at a hit with an upward normal, in the outer medium, after `segments` casts.
struct RayAtHit {
  explicit RayAtHit(std::uint64_t segments, bool closed = true) {
    ray.normal[2] = 1.0f;
    ray.segments = segments;
    ray.medium = ray.outerMedium = &outer;
    ray.closedHit = closed;
  }
  PropagationMedium outer;
  TraceRay ray{};
};

void unit(float v[4]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

// The state of a generator after n further draws.
Random advanced(Random random, int n) {
  for (int i = 0; i < n; ++i) random.uniform(0.0f, 1.0f);
  return random;
}

TEST(MaterialEvaluate, OppositeSidesGiveThePassThroughShareWhateverTheLobe) {
  const float in[4] = {0.3f, 0.0f, 0.95393920f, 0.0f};
  const float below[4] = {-0.2f, 0.1f, -0.97467943f, 0.0f};
  for (float exponent : {0.0f, 2.0f, 16.0f}) {
    for (float t : {0.0f, 0.3f}) {
      const MaterialResponse m = material(0.5f, t, exponent);
      EXPECT_EQ(m.evaluate(in, below), m.meanTransmission) << exponent << " " << t;
      EXPECT_EQ(m.evaluate(below, in), m.meanTransmission) << exponent << " " << t;
    }
  }
}

TEST(MaterialEvaluate, DiffuseAndGlossyShares) {
  const float normal[4] = {0, 0, 1, 0};
  // Along the mirror direction the lobe is 1: (s / pi + (1 - s)(n + 1) / (2 pi)) (1 - T).
  const MaterialResponse m = material(0.25f, 0.2f, 6.0f);
  const float expected = (0.25f / kPi + 0.75f * 7.0f / (2.0f * kPi)) * (1.0f - m.meanTransmission);
  EXPECT_NEAR(m.evaluate(normal, normal), expected, 1e-6f);
  // Away from the lobe (mirror cosine 0) only the diffuse share times the cosine.
  float out[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  unit(out);
  const float* in = out;  // the mirror image of in is orthogonal to out
  EXPECT_NEAR(m.evaluate(in, out), 0.25f / kPi * out[2] * (1.0f - m.meanTransmission), 1e-6f);
  // Both below the surface on the same side: the diffuse term alone, not above 0.
  const float down[4] = {0.0f, 0.6f, -0.8f, 0.0f};
  const float downToo[4] = {0.0f, -0.6f, -0.8f, 0.0f};
  const float value = m.evaluate(down, downToo);
  EXPECT_LE(value, 0.0f);
  EXPECT_NEAR(value, 0.25f / kPi * -0.8f * (1.0f - m.meanTransmission), 1e-6f);
}

// At normal incidence the reflection sends over the hemisphere exactly the share
// that does not pass through, whatever the lobe: the glossy lobe is the density of
// the directions the sampling draws, which the sampling reports at each draw.
TEST(MaterialEvaluate, ReflectionSendsTheReflectedShareOverTheHemisphere) {
  const float normal[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  struct Case {
    float scattering, transmission, exponent;
  };
  for (const Case c : {Case{0.0f, 0.0f, 2.0f}, Case{0.0f, 0.0f, 16.0f}, Case{0.5f, 0.2f, 2.0f}, Case{0.1f, 0.0f, 16.0f}}) {
    const MaterialResponse m = material(c.scattering, c.transmission, c.exponent);
    // Simpson's rule over the angle from the normal, the lobe being symmetric about it.
    const int steps = 2000;
    const double h = 0.5 * std::numbers::pi / steps;
    double sum = 0.0;
    for (int i = 0; i <= steps; ++i) {
      const double t = i * h;
      const float out[4] = {float(std::sin(t)), 0.0f, float(std::cos(t)), 0.0f};
      const double f = double(m.evaluate(normal, out)) * 2.0 * std::numbers::pi * std::sin(t);
      sum += f * (i == 0 || i == steps ? 1.0 : i % 2 ? 4.0 : 2.0);
    }
    EXPECT_NEAR(sum * h / 3.0, 1.0 - m.meanTransmission, 2e-4) << c.scattering << " " << c.exponent;
    if (c.scattering == 0.0f && c.transmission == 0.0f) {
      Random random(3);
      for (int draw = 0; draw < 50; ++draw) {
        RayAtHit hit(1);
        float out[4], weight[4], density = 0.0f;
        m.sample(hit.ray, true, normal, out, weight, density, random);
        EXPECT_NEAR(density, m.evaluate(normal, out), 1e-4f * m.evaluate(normal, out)) << c.exponent;
      }
    }
  }
}

// Each band scatters with its own share and glossy exponent: at the mirror
// direction and 10 degrees off it, (1/pi - L) s + L times the reflectance with the
// lobe L = (n + 1) / (2 pi) c^n / cos(out); the density from the third band.
TEST(MaterialEvaluateBands, EachBandKeepsItsOwnLobe) {
  MaterialResponse m = material(0.5f, 0.0f, 2.0f);
  const float shares[4] = {1.0f, 0.5f, 0.25f, 0.1f};
  const float exponents[4] = {0.0f, 2.0f, 6.0f, 16.0f};
  for (int b = 0; b < 4; ++b) m.scattering[b] = shares[b], m.lobeExponent[b] = exponents[b];
  const float in[4] = {0.5f, 0.0f, 0.8660254f, 0.0f};
  struct Case {
    float out[4];
    float bands[4];
    float density;
  };
  const Case cases[] = {
      {{-0.5f, 0.0f, 0.8660254f, 0.0f}, {0.127324f, 0.217410f, 0.626642f, 1.990526f}, 0.9044795f},
      {{-0.64278761f, 0.0f, 0.76604444f, 0.0f}, {0.127324f, 0.230700f, 0.644762f, 1.764004f}, 0.8231936f},
  };
  for (const Case& c : cases) {
    float bands[4];
    float density = 0.0f;
    m.evaluateBands(in, c.out, bands, density);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(bands[b], c.bands[b], 2e-5f * c.bands[b]) << b;
    EXPECT_NEAR(density, c.density, 2e-6f);
  }
  const float below[4] = {-0.2f, 0.1f, -0.97467943f, 0.0f};
  float bands[4];
  float density = 0.0f;
  const MaterialResponse through = material(0.5f, 0.4f, 2.0f);
  through.evaluateBands(in, below, bands, density);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(bands[b], through.transmission[b]);
  EXPECT_EQ(density, through.meanTransmission);
}

// The response a connection reads at a hit agrees with the material's density on
// the first two casts and is the plain diffuse reflectance after.
TEST(MaterialEvaluateBands, ConnectionsReadTheMaterialOnTheFirstTwoCastsAndTheDiffuseShareAfter) {
  kyxa::SurfaceHit hit;
  for (int b = 0; b < 4; ++b) hit.reflectance[b] = 0.4f + 0.1f * float(b), hit.scattering[b] = 0.2f;
  hit.normal[2] = 2.0f;
  const float n[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const float arriving[4] = {0.6f, 0.0f, -0.8f, 0.0f};
  float out[4] = {-0.5f, 0.1f, 0.8f, 0.0f};
  unit(out);
  MaterialResponse m;
  kyxa::tracing::hitMaterial(hit, m);
  const float in[4] = {-arriving[0], -arriving[1], -arriving[2], 0.0f};
  const float evaluated = m.evaluate(in, out);
  kyxa::tracing::VertexSurface surface;
  kyxa::tracing::hitMaterial(hit, surface.material);
  std::copy_n(n, 4, surface.normal);
  float response[4];
  for (std::uint64_t segments : {1u, 2u}) {
    const float density = kyxa::tracing::surfaceResponse(surface, arriving, out, segments, response);
    EXPECT_NEAR(density, evaluated, 1e-5f * evaluated);
    for (int b = 0; b < 4; ++b) EXPECT_NEAR(response[b] * out[2], evaluated * hit.reflectance[b], 1e-5f) << b;
  }
  const float density = kyxa::tracing::surfaceResponse(surface, arriving, out, 3, response);
  EXPECT_NEAR(density, out[2] / kPi, 1e-6f);
  for (int b = 0; b < 4; ++b) EXPECT_NEAR(response[b], hit.reflectance[b] / kPi, 1e-6f) << b;
}

TEST(MaterialSample, TransmissionGoesStraightOnIntoClosedBodies) {
  struct Case {
    bool closed, frontFace;
    bool inside;  // the new medium is the material's inside
  };
  MaterialResponse m = material(0.5f, 1.0f, 2.0f);
  m.meanTransmission = 1.0f;  // every draw passes through
  const float in[4] = {0.6f, 0.0f, 0.8f, 0.0f};
  for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
    RayAtHit hit(1, c.closed);
    Random random(7);
    for (int draw = 0; draw < 50; ++draw) {
      hit.ray.medium = hit.ray.outerMedium;
      hit.ray.normal[2] = 1.0f;
      const Random before = random;
      float out[4], weight[4], density = 0.0f;
      m.sample(hit.ray, c.frontFace, in, out, weight, density, random);
      EXPECT_EQ(hit.ray.event, 3u);
      EXPECT_EQ(hit.ray.normal[2], -1.0f);
      EXPECT_EQ(density, 1.0f);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], -in[i]);
      for (int b = 0; b < 4; ++b)
        EXPECT_FLOAT_EQ(weight[b], c.closed ? std::sqrt(m.transmission[b]) : m.transmission[b]);
      EXPECT_EQ(hit.ray.medium, c.inside ? &m.inside : hit.ray.outerMedium);
      const Random once = advanced(before, 1);  // one draw only
      EXPECT_EQ(random.first(), once.first());
    }
  }
}

TEST(MaterialSample, ReflectionsCarryTheReflectanceOverTheReflectedShare) {
  const float in[4] = {0.0f, 0.8f, 0.6f, 0.0f};
  struct Case {
    float scattering, transmission;
    std::uint64_t segments;
    int draws;
  };
  for (const Case c : {Case{0.5f, 0.0f, 1, 4}, Case{0.1f, 0.3f, 2, 4}, Case{1.0f, 0.0f, 2, 4}, Case{0.5f, 0.3f, 3, 3},
                       Case{0.0f, 0.0f, 7, 3}}) {
    const MaterialResponse m = material(c.scattering, c.transmission, std::fmin(2.0f / c.scattering - 2.0f, 16.0f));
    Random random(99);
    int reflected = 0;
    for (int draw = 0; draw < 400; ++draw) {
      RayAtHit hit(c.segments);
      const Random before = random;
      float out[4], weight[4], density = 0.0f;
      m.sample(hit.ray, true, in, out, weight, density, random);
      if (hit.ray.event == 3) continue;
      ++reflected;
      EXPECT_EQ(hit.ray.event, 1u);
      EXPECT_EQ(hit.ray.normal[2], 1.0f);
      EXPECT_GE(out[2], 0.0f);  // a lobe dipping under the surface is mirrored back
      EXPECT_NEAR(out[0] * out[0] + out[1] * out[1] + out[2] * out[2], 1.0f, 1e-5f);
      EXPECT_EQ(random.first(), advanced(before, c.draws).first());
      if (!(density > 0.0f)) continue;
      for (int b = 0; b < 4; ++b)
        EXPECT_NEAR(weight[b] / density, m.reflectance[b] / (1.0f - m.meanTransmission), 1e-4f);
      // From the third cast on: the cosine lobe alone.
      if (c.segments > 2) {
        EXPECT_NEAR(density, out[2] / kPi * (1.0f - m.meanTransmission), 1e-5f);
      }
    }
    EXPECT_GT(reflected, 0);
    if (c.transmission == 0.0f) {
      EXPECT_EQ(reflected, 400);  // no pass-through share, no transmission
    }
  }
}

TEST(MaterialSample, GlossyLobeGathersAboutTheMirrorDirection) {
  // No scattering: every early sample is glossy (exponent 16) about (-in.x, -in.y, in.z).
  const MaterialResponse m = material(0.0f, 0.0f, 16.0f);
  const float in[4] = {0.0f, 0.6f, 0.8f, 0.0f};
  Random random(5);
  float mean = 0.0f;
  for (int draw = 0; draw < 2000; ++draw) {
    RayAtHit hit(1);
    float out[4], weight[4], density = 0.0f;
    m.sample(hit.ray, true, in, out, weight, density, random);
    mean += (-in[1] * out[1] + in[2] * out[2]) / 2000.0f;
  }
  EXPECT_NEAR(mean, 17.0f / 18.0f, 0.01f);  // E[cos] of a cos^16 lobe
}

TEST(ResampleAfterDiffraction, LeavesBehindTheHitWithTheDrawnDensity) {
  kyxa::PathTracingTask task;
  task.rayOffset = 0.01f;
  kyxa::DiffractionVertex vertex;
  vertex.hitPoint[0] = 1.0f, vertex.hitPoint[1] = 2.0f, vertex.hitPoint[2] = 3.0f;
  Random random(11);
  for (int draw = 0; draw < 200; ++draw) {
    RayAtHit hit(1);
    hit.ray.normal[0] = 0.6f, hit.ray.normal[2] = 0.8f;
    float direction[4] = {-0.6f, 0.0f, -0.8f, 0.0f};
    const float old[4] = {direction[0], direction[1], direction[2], 0.0f};
    const float h = Random(random).uniform(0.0f, 1.0f);
    kyxa::resampleAfterDiffraction(task, hit.ray, direction, vertex, random);
    EXPECT_LT(direction[0] * 0.6f + direction[2] * 0.8f, -1e-4f);
    EXPECT_FLOAT_EQ(vertex.density, std::sqrt(1.0f - h) / kPi);
    EXPECT_GE(vertex.bendAngle, 0.0f);
    EXPECT_LE(vertex.bendAngle, kPi);
    // The bend is measured before any nudge away from the normal, which moves it little.
    const float bend = std::acos(std::fmax(-1.0f, std::fmin(1.0f, direction[0] * old[0] + direction[2] * old[2] +
                                                                      direction[1] * old[1])));
    EXPECT_NEAR(vertex.bendAngle, bend, 0.05f);
    EXPECT_FLOAT_EQ(hit.ray.position[0], 1.0f - 0.02f * 0.6f);
    EXPECT_FLOAT_EQ(hit.ray.position[1], 2.0f);
    EXPECT_FLOAT_EQ(hit.ray.position[2], 3.0f - 0.02f * 0.8f);
  }
}

}  // namespace
