#include "morph/affected_vertices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "random_deltas.h"

namespace {

using namespace KYX::GpuSkinning;

// Five targets of three attributes over 1003 vertices (not a whole number of
// vector groups), most deltas zero or under the threshold, one plane missing.
struct SparseTargets {
  static constexpr std::uint32_t kVertices = 1003, kTargets = 5;

  SparseTargets() {
    for (std::uint32_t a = 0; a < 3; ++a) {
      for (std::uint32_t t = 0; t < kTargets; ++t) {
        std::vector<float> plane = gpu_skinning_test::randomDeltas(kVertices, 100 + a * kTargets + t);
        for (std::uint32_t v = 0; v < kVertices; ++v) {
          const std::uint32_t kind = (v * 7 + t * 3 + a) % 41;
          for (int c = 0; c < 3; ++c) {
            float& d = plane[std::size_t{v} * 3 + c];
            if (kind > 0) d = kind % 2 ? 0.0f : -1e-5f;  // zero, or exactly the threshold
          }
        }
        planes[a].push_back(std::move(plane));
        pointers[a].push_back(a == 2 && t == 1 ? nullptr : planes[a].back().data());
      }
      deltas.attributes[a] = pointers[a].data();
    }
    deltas.attributeCount = 3;
    deltas.targetCount = kTargets;
  }

  std::vector<std::vector<float>> planes[3];
  std::vector<const float*> pointers[3];
  MorphDeltas deltas;
};

// The scan's flags, span and magnitudes equal those found vertex by vertex, with
// and without magnitudes.
TEST(AffectedVertices, ScanMatchesTheVertexByVertexCount) {
  const SparseTargets fixture;
  std::vector<bool> expected(SparseTargets::kVertices, false);
  float largest[3][3] = {};
  for (std::uint32_t a = 0; a < 3; ++a) {
    for (std::uint32_t t = 0; t < SparseTargets::kTargets; ++t) {
      for (std::uint32_t v = 0; v < SparseTargets::kVertices; ++v) {
        const float* d = fixture.deltas.delta(a, t, v);
        if (!d || !deltaIsNonzero(d)) continue;
        expected[v] = true;
        for (int c = 0; c < 3; ++c) {
          if (!std::isnan(d[c])) largest[a][c] = std::max(largest[a][c], std::fabs(d[c]));
        }
      }
    }
  }
  const auto first = std::find(expected.begin(), expected.end(), true) - expected.begin();
  const auto last = expected.rend() - std::find(expected.rbegin(), expected.rend(), true) - 1;
  ASSERT_LT(std::count(expected.begin(), expected.end(), true), SparseTargets::kVertices / 2);

  // Scratch lent at an odd address, as a caller's 16-bit output may be, or none.
  std::vector<std::byte> lent(affectedScanScratchBytes(SparseTargets::kVertices) + 1, std::byte{0x5a});
  for (const auto& [magnitudes, scratch] : {std::pair{true, lent.data() + 1}, std::pair{false, lent.data() + 1},
                                           std::pair{true, static_cast<std::byte*>(nullptr)}}) {
    AffectedVertices scan;
    scanAffectedVertices(fixture.deltas, SparseTargets::kVertices, magnitudes, scratch, scan);
    for (std::uint32_t v = 0; v < SparseTargets::kVertices; ++v) {
      ASSERT_EQ(scan.affected(v), expected[v])
          << "vertex " << v << (magnitudes ? " with magnitudes" : "") << (scratch ? "" : " without scratch");
    }
    EXPECT_EQ(scan.first, first);
    EXPECT_EQ(scan.last, last);
    for (int a = 0; a < 3; ++a) {
      for (int c = 0; c < 3; ++c) EXPECT_EQ(scan.largest[a][c], magnitudes ? largest[a][c] : 0.0f) << a << c;
    }
  }
}

}  // namespace
