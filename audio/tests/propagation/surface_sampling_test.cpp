/*
 * Checks how points are drawn on meshes and spheres and how material curves turn into per-band
 * values. The sampling tests feed a fixed-seed kyxa::Random to one sampler and compare the
 * returned density with one over the surface area. The band tests share a fixture that builds the
 * frequency bands and empties the curves; a test then fills the curves it needs and reads the
 * resulting record. The last two tests use the fixture only for its bands, to turn curves into
 * gains and late reverb parameters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometric/context_settings.h"
#include "geometric/material.h"
#include "geometric/mesh_data.h"
#include "mesh_simplification/area_table.h"
#include "platform/random.h"
#include "propagation/curve_bands.h"
#include "propagation/material_response.h"
#include "rendering/late_reverb_estimate.h"
#include "propagation/surface_samplers.h"
#include "support/test_geometry.h"

namespace {

TEST(SurfaceSamplingTest, TrianglePickIsClampedToTheLastTriangle) {
  struct Case {
    std::vector<float> cumulative;
    float u;
    std::uint32_t triangle;
  };
  // In the last row no entry is strictly greater than 0.99995, since the table ends at 0.9999, so
  // the pick falls back to index 2 instead of running past the table. The all-zero row ends there
  // the same way.
  const Case cases[] = {
      {{0.25f, 0.5f, 1.0f}, 0.1f, 0},
      {{0.25f, 0.5f, 1.0f}, 0.25f, 1},  // the first strictly greater
      {{0.25f, 0.5f, 1.0f}, 0.99f, 2},
      {{0.0f, 0.0f, 0.0f}, 0.5f, 2},        // all areas zero
      {{0.3f, 0.6f, 0.9999f}, 0.99995f, 2},  // a sum rounded below the draw
  };
  for (const Case& c : cases)
    EXPECT_EQ(kyxa::pickTriangle(c.cumulative.data(), std::uint32_t(c.cumulative.size()), c.u), c.triangle) << c.u;
}

// Repacks a TestMesh, which stores four floats per vertex, into the tight three-float layout of
// MeshData and groups its flat index list by threes. Vertex 2 is read from positions[8..10] and
// written to vertices[6..8].
kyxa::MeshData meshOf(const TestMesh& test) {
  kyxa::MeshData mesh;
  mesh.vertices.resize(test.vertexCount() * 3);
  for (std::uint32_t v = 0; v < test.vertexCount(); ++v)
    for (int i = 0; i < 3; ++i) mesh.vertices[v * 3 + i] = test.positions[v * 4 + i];
  mesh.triangles.resize(test.triangleCount());
  for (std::uint32_t t = 0; t < test.triangleCount(); ++t)
    mesh.triangles[t] = {test.triangles[t * 3], test.triangles[t * 3 + 1], test.triangles[t * 3 + 2]};
  return mesh;
}

TEST(SurfaceSamplingTest, MeshSamplesLieOnTheSurface) {
  // The box measures 2 x 1 x 1, so its area is 2 * (2 + 2 + 1) = 10, and a uniform draw has
  // density 1/10 whichever triangle was picked.
  const float lo[3] = {0, 0, 0}, hi[3] = {2, 1, 1};
  kyxa::MeshData mesh = meshOf(closedBox(lo, hi, 1));
  kyxa::math::AreaTable areas;
  ASSERT_TRUE(areas.build(mesh, 1));
  // The surface refers to the mesh and the table by address, so both have to outlive the draws
  // made through it.
  kyxa::MeshSurface surface{&mesh, &areas};
  kyxa::Random random(7);
  for (int i = 0; i < 200; ++i) {
    float p[4], n[4], densities[4], density = 0;
    kyxa::sampleMeshSurface(&surface, random, p, n, densities, &density);
    EXPECT_NEAR(density, 1.0f / 10.0f, 1e-6f);
    const bool onFace = std::fabs(p[0]) < 1e-5f || std::fabs(p[0] - 2) < 1e-5f || std::fabs(p[1]) < 1e-5f ||
                        std::fabs(p[1] - 1) < 1e-5f || std::fabs(p[2]) < 1e-5f || std::fabs(p[2] - 1) < 1e-5f;
    ASSERT_TRUE(onFace) << p[0] << " " << p[1] << " " << p[2];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-5f);
  }
}

// The three vertices lie on the x axis, so both triangles have zero area and one over the area
// does not exist. The table still builds, the density becomes 1, and the point stays between the
// ends x = 0 and x = 2.
TEST(SurfaceSamplingTest, FlatMeshWithoutAreaStaysInBounds) {
  TestMesh flat;
  const std::uint32_t a = flat.addVertex(0, 0, 0), b = flat.addVertex(1, 0, 0), c = flat.addVertex(2, 0, 0);
  flat.addTriangle(a, b, c);
  flat.addTriangle(c, b, a);
  kyxa::MeshData mesh = meshOf(flat);
  kyxa::math::AreaTable areas;
  ASSERT_TRUE(areas.build(mesh, 1));
  kyxa::MeshSurface surface{&mesh, &areas};
  kyxa::Random random(3);
  float p[4], n[4], densities[4], density = 0;
  kyxa::sampleMeshSurface(&surface, random, p, n, densities, &density);
  EXPECT_EQ(density, 1.0f);
  EXPECT_GE(p[0], 0.0f);
  EXPECT_LE(p[0], 2.0f);
}

TEST(SurfaceSamplingTest, SphereDensity) {
  kyxa::Random random(1);
  float p[4], n[4], densities[4], density = 0;
  // With the radius left at its default the sample is the centre itself, and the density is that
  // of a unit sphere, 1 / (4 pi) = 0.0796.
  kyxa::SphereSurface point;
  point.centre[1] = 3.0f;
  kyxa::sampleSphereSurface(&point, random, p, n, densities, &density);
  EXPECT_NEAR(density, 0.07957747f, 1e-7f);
  EXPECT_EQ(p[1], 3.0f);
  kyxa::SphereSurface sphere;
  // Radius 2 gives the area 4 * pi * 2 * 2 = 16 pi. The centre stays at its default, so the
  // distance from the origin is the radius.
  sphere.radius = 2.0f;
  kyxa::sampleSphereSurface(&sphere, random, p, n, densities, &density);
  EXPECT_NEAR(density, 1.0f / (16.0f * float(M_PI)), 1e-7f);
  EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 2.0f, 1e-5f);
  EXPECT_EQ(densities[3], density);
}

struct MaterialBandsTest : ::testing::Test {
  MaterialBandsTest() : material(nullptr) {
    // A constructor cannot use ASSERT_TRUE, because the fatal form returns from the function. The
    // bands have to exist before bands() passes them on.
    EXPECT_TRUE(settings.buildBands());
    // With the curves emptied, a test starts from the defaults and not from what the material's
    // constructor put there.
    material.absorption.clear();
    material.scattering.clear();
    material.transmission.clear();
  }
  // Evaluates the curves as they are at the time of the call, so a test changes the material first
  // and calls again for a new record. The default flags carry the transmission bit 0x800.
  kyxa::MaterialResponse bands(std::uint32_t flags = 0x800) {
    kyxa::MaterialResponse out;
    kyxa::computeMaterialBands(material, settings.bands.data(), settings.bands.size(), flags, out);
    return out;
  }
  kyxa::EngineSettings settings;
  kyxa::Material material;
};

TEST_F(MaterialBandsTest, CurvesWithoutPointsTakeTheDefaults) {
  const kyxa::MaterialResponse r = bands();
  for (int b = 0; b < 4; ++b) {
    EXPECT_NEAR(r.reflectance[b], 0.9f, 1e-6f);
    EXPECT_EQ(r.scattering[b], 0.5f);
    EXPECT_EQ(r.lobeExponent[b], 2.0f);
    EXPECT_EQ(r.transmission[b], 0.0f);
  }
}

TEST_F(MaterialBandsTest, LobeExponentIsClamped) {
  // Full scattering gives exponent 0, and 0.1 reaches the upper limit of 16; the default
  // scattering of 0.5 gives 2 in the test above. The curve is the same in all bands, so the mean
  // has to equal the band value.
  for (auto [s, lobe] : {std::pair{1.0f, 0.0f}, std::pair{0.1f, 16.0f}}) {
    material.scattering = kyxa::FrequencyResponse(s);
    EXPECT_NEAR(bands().lobeExponent[2], lobe, 1e-5f);
    EXPECT_NEAR(bands().meanLobeExponent, lobe, 1e-5f);
  }
}

TEST_F(MaterialBandsTest, TransmissionRescalesWhenTheSumExceedsOne) {
  // Absorption 0.3 leaves 0.7 to reflect; with 0.5 transmitted the sum is 1.2, so both are divided
  // by it: 0.7 / 1.2 = 0.5833 and 0.5 / 1.2 = 0.4167.
  material.absorption = kyxa::FrequencyResponse(0.3f);
  material.transmission = kyxa::FrequencyResponse(0.5f);
  kyxa::MaterialResponse r = bands();
  EXPECT_NEAR(r.reflectance[1], 0.5833333f, 1e-5f);
  EXPECT_NEAR(r.transmission[1], 0.4166667f, 1e-5f);
  EXPECT_NEAR(r.meanTransmission, 0.4166667f, 1e-5f);
  r = bands(0);  // without the transmission flag nothing passes
  EXPECT_EQ(r.transmission[1], 0.0f);
  EXPECT_NEAR(r.reflectance[1], 0.7f, 1e-6f);
}

// The inside's medium reaches the band record only through a transmitting surface,
// and its attenuation only with the extra-attenuation flag (0x80000).
TEST_F(MaterialBandsTest, TheInsideMediumFillsTheExtraAttenuationFields) {
  material.transmission = kyxa::FrequencyResponse(0.3f);
  material.medium.attenuation = kyxa::FrequencyResponse(0.5f);  // dB per metre
  material.medium.speedOfSound = 1500.0f;
  material.medium.density = 1000.0f;
  struct Case {
    std::uint32_t flags;
    bool transmitting;
    float exponent;
  };
  // 0.23025851 is ln(10) / 10, which turns decibels into a natural exponent of energy. At 0.5 dB
  // per metre that is -0.1151 per metre, negative because the energy falls with distance.
  for (const Case& c : {Case{0x800 | 0x80000, true, -0.5f * 0.23025851f}, Case{0x800, true, 0.0f},
                        Case{0x80000, false, 0.0f}}) {
    const kyxa::MaterialResponse r = bands(c.flags);
    const float s1 = c.transmitting ? 1500.0f : 0.0f;
    EXPECT_EQ(r.s1, s1) << c.flags;
    // Without transmission the speed is 0, and the record then holds 0 here, not one over zero.
    EXPECT_NEAR(r.inside.secondsPerMetre, c.transmitting ? 1.0f / 1500.0f : 0.0f, 1e-9f) << c.flags;
    EXPECT_NEAR(r.inside.energyScale, s1 * (c.transmitting ? 1000.0f : 0.0f), 1e-3f) << c.flags;
    for (int b = 0; b < 4; ++b) {
      EXPECT_NEAR(r.inside.attenuation[b], c.exponent, 1e-7f) << c.flags << " band " << b;
      EXPECT_NEAR(r.inside.wavelength[b], s1 / settings.bands[b].centre, 1e-6f) << c.flags << " band " << b;
    }
  }
  material.transmission.clear();  // no curve: nothing passes, nothing inside
  const kyxa::MaterialResponse r = bands(0x800 | 0x80000);
  EXPECT_EQ(r.s1, 0.0f);
  EXPECT_EQ(r.inside.secondsPerMetre, 0.0f);
  EXPECT_EQ(r.inside.attenuation[0], 0.0f);
}

}  // namespace

namespace {

TEST_F(MaterialBandsTest, DecibelCurvesGiveBandGains) {
  kyxa::FrequencyResponse level(-6.0f);
  float gains[4];
  // A sum of 20 dB gives 10, so these gains apply to amplitude; an energy gain would be 100.
  kyxa::bandGains(level, 26.0f, settings.bands.data(), 4, gains);
  for (float g : gains) EXPECT_NEAR(g, 10.0f, 1e-4f);  // (-6 + 26) dB
  kyxa::FrequencyResponse huge(2000.0f);
  kyxa::bandGains(huge, 0.0f, settings.bands.data(), 4, gains);
  for (float g : gains) EXPECT_TRUE(std::isfinite(g));  // the exponent stays in range
}

TEST_F(MaterialBandsTest, LateReverbFromCurvesKeepsTheControlVolumeTerms) {
  kyxa::AlignedArray<kyxa::LateReverbParameters> record;
  // Called with an empty array, this creates the single record. Its direction is the same all
  // round: only row 0 is filled, with 1 / sqrt(4 pi).
  ASSERT_TRUE(kyxa::setLateReverbFromCurves(kyxa::FrequencyResponse(1.5f), kyxa::FrequencyResponse(0.25f), settings.bands.data(), 4,
                                            record));
  ASSERT_EQ(record.size(), 1u);
  kyxa::LateReverbParameters& r = record[0];
  for (int b = 0; b < 4; ++b) {
    EXPECT_FLOAT_EQ(r.decay[b], 1.5f);
    EXPECT_FLOAT_EQ(r.energy[b], 0.25f);
    EXPECT_EQ(r.energyScale[b], 1.0f);  // a new record
    EXPECT_NEAR(r.direction[0][b], 1 / std::sqrt(4 * M_PI), 1e-6);
    for (int row = 1; row < 4; ++row) EXPECT_EQ(r.direction[row][b], 0.0f);
  }
  // The second call may rewrite only what comes from the curves, so these two edits have to
  // survive it. The checks below index the record again and do not rely on r still pointing at
  // live storage.
  r.decayOffset[0] = 0.5f;
  r.energyScale[1] = 2.0f;
  ASSERT_TRUE(kyxa::setLateReverbFromCurves(kyxa::FrequencyResponse(3.0f), kyxa::FrequencyResponse(0.5f), settings.bands.data(), 4,
                                            record));
  EXPECT_FLOAT_EQ(record[0].decay[2], 3.0f);
  EXPECT_EQ(record[0].decayOffset[0], 0.5f);
  EXPECT_EQ(record[0].energyScale[1], 2.0f);
}

}  // namespace
