/*
 * Compares two ways of writing the same morph deltas: one writeDeltaElement call per vertex, and
 * one writeDeltaRun call for a whole index list. The per-vertex bytes are the reference for two
 * runs, one with 32-bit and one with 16-bit indices. The comparison is made with a delta array and
 * again with a null source.
 */
#include "morph/delta_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "random_deltas.h"

namespace {

using namespace KYX::GpuSkinning;
using gpu_skinning_test::randomDeltas;

struct RunCase {
  std::uint32_t format;
  bool fourth;
  // Bytes from one element to the next; format 2 runs with 4 and with 12, so the wider case has
  // gaps between elements.
  std::size_t stride;
};

class DeltaRun : public ::testing::TestWithParam<RunCase> {};

// The run writer's bytes equal those of the element writer, for gathered vertex
// lists of both index widths, with and without a delta array.
TEST_P(DeltaRun, WritesTheElementWritersBytes) {
  const RunCase c = GetParam();
  const std::size_t vertices = 1003;
  const std::vector<float> deltas = randomDeltas(vertices, 11 + c.format);
  DeltaElementFormat format{c.format, c.fourth, {1, 1, 1}};
  const float range[3] = {0.05f, 0.02f, 3.0f};
  reciprocalScale(range, format.scale);

  std::mt19937 random(5);
  std::uniform_int_distribution<std::uint32_t> vertex(0, vertices - 1);
  std::vector<std::uint32_t> wide(999);
  // The first 500 entries are consecutive and the other 499 random, so one call meets dense and
  // scattered indices, possibly with repeats.
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = i < 500 ? std::uint32_t(i) : vertex(random);
  // Narrowing loses nothing, since the largest index is 1002.
  const std::vector<std::uint16_t> narrow(wide.begin(), wide.end());

  for (const float* source : {deltas.data(), static_cast<const float*>(nullptr)}) {
    // Bytes nobody writes keep 0xEE in all three arrays, so a stray write into a gap shows up as a
    // difference.
    std::vector<std::byte> expected(wide.size() * c.stride, std::byte{0xEE});
    for (std::size_t i = 0; i < wide.size(); ++i) {
      writeDeltaElement(expected.data() + i * c.stride, format, source ? source + wide[i] * 3 : nullptr);
    }
    std::vector<std::byte> fromWide(expected.size(), std::byte{0xEE}), fromNarrow(expected.size(), std::byte{0xEE});
    writeDeltaRun(fromWide.data(), c.stride, format, source, wide.data(), wide.size());
    writeDeltaRun(fromNarrow.data(), c.stride, format, source, narrow.data(), narrow.size());
    for (std::size_t b = 0; b < expected.size(); ++b) {
      ASSERT_EQ(fromWide[b], expected[b]) << "byte " << b << (source ? "" : " of zero deltas");
      ASSERT_EQ(fromNarrow[b], expected[b]) << "byte " << b << (source ? "" : " of zero deltas");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, DeltaRun,
                         ::testing::Values(RunCase{0, false, 16}, RunCase{0, true, 16}, RunCase{1, false, 8},
                                           RunCase{2, false, 4}, RunCase{2, false, 12}));

}  // namespace
