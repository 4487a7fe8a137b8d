#include "morph/packed_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "encoding/packed1010102.h"
#include "morph/packed_blocks.h"
#include "platform/cpu_features.h"
#include "random_deltas.h"

namespace {

using namespace KYX::GpuSkinning;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Components that lie on the packer's edges: the doubling thresholds and their
// neighbours, zeros, subnormals, the bound of the vector rounding (2^19) and of
// 32-bit integers, infinities and NaNs of both signs and kinds.
std::vector<float> edgeComponents() {
  std::vector<float> edges = {0.0f, -0.0f, 1.0f, 0.0625f, std::numeric_limits<float>::denorm_min(), -1e-40f,
                              std::numeric_limits<float>::min(), 524288.0f, -524288.0f, 4.2e6f, 4.21e6f, 1e30f,
                              std::numeric_limits<float>::max(), kInf, -kInf,
                              std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::signaling_NaN()};
  for (float threshold : {0.5f, 0.25f, 0.125f, 524288.0f}) {
    edges.push_back(std::nextafter(threshold, 0.0f));
    edges.push_back(-std::nextafter(threshold, 1e9f));
    edges.push_back(-threshold);
  }
  return edges;
}

// With scale 1, components c that are their vector's largest and make c * 511 * 2^e
// a half (e the doublings their magnitude takes): the rounding's ties.
std::vector<float> tieComponents() {
  std::vector<float> ties;
  for (int e = 0; e <= 3; ++e) {
    const float k = 511.0f * float(1 << e);
    for (int n = e == 3 ? 0 : 256; n <= 510; n += 3) {
      for (float half : {n + 0.5f, -(n + 0.5f)}) {
        float c = float(double(half) / k);
        for (int step = 0; step < 6 && c * k != half; ++step) c = std::nextafter(c, c * k < half ? kInf : -kInf);
        if (c * k == half) ties.push_back(c);
      }
    }
  }
  return ties;
}

// Deltas mixing the kinds of vectors: edges in any place, ties in any place next
// to smaller components, and random ones (randomDeltas).
std::vector<float> packerDeltas() {
  std::mt19937 random(23);
  const std::vector<float> edges = edgeComponents(), ties = tieComponents();
  std::vector<float> deltas;
  auto pick = [&](const std::vector<float>& from) { return from[random() % from.size()]; };
  for (int i = 0; i < 1500; ++i) {
    for (int c = 0; c < 3; ++c) {
      deltas.push_back(random() % 3 == 0 ? pick(edges) : std::ldexp(float(random() % 2000) - 1000.0f, -12));
    }
  }
  for (float tie : ties) {
    for (float largest : {tie, std::nextafter(tie, 0.0f)}) {  // the tie, and the float just inside it
      const unsigned place = random() % 3;
      for (unsigned c = 0; c < 3; ++c) deltas.push_back(c == place ? largest : tie * (float(random() % 100) / 128.0f));
    }
  }
  const std::vector<float> more = gpu_skinning_test::randomDeltas(1500, 31);
  deltas.insert(deltas.end(), more.begin(), more.end());
  return deltas;
}

// Runs of consecutive vertices of every length and start, between single vertices
// anywhere.
std::vector<std::uint32_t> mixedVertices(std::uint32_t vertexCount) {
  std::mt19937 random(3);
  std::vector<std::uint32_t> vertices;
  while (vertices.size() < 6000) {
    const std::uint32_t length = random() % 3 == 0 ? 1 : 1 + random() % 40;
    const std::uint32_t first = random() % (vertexCount - length);
    for (std::uint32_t v = first; v < first + length; ++v) vertices.push_back(v);
  }
  for (std::uint32_t v = 0; v < vertexCount; ++v) vertices.push_back(v);  // the whole mesh in order
  vertices.push_back(0);  // a count that is no multiple of eight
  return vertices;
}

struct ScaleCase {
  float scale[3];
};

// The run writer and each vector block writer the processor can run, with the
// words each must write (the vector writers: whole blocks only).
struct Packer {
  const char* name;
  bool available;
  std::size_t block;
  std::size_t (*wide)(std::byte*, std::size_t, const float*, const float*, const std::uint32_t*, std::size_t);
  std::size_t (*narrow)(std::byte*, std::size_t, const float*, const float*, const std::uint16_t*, std::size_t);
};

template <class Index>
std::size_t wholeRun(std::byte* out, std::size_t stride, const float* scale, const float* deltas, const Index* vertices,
                     std::size_t count) {
  writePackedRun(out, stride, scale, deltas, vertices, count);
  return count;
}

std::vector<Packer> packers() {
  const platform::CpuFeatures& cpu = platform::cpuFeatures();
  return {{"run", true, 1, wholeRun<std::uint32_t>, wholeRun<std::uint16_t>},
          {"AVX2 blocks", cpu.avx2, 8, writePackedBlocksAvx2<std::uint32_t>, writePackedBlocksAvx2<std::uint16_t>},
          {"AVX-512 blocks", cpu.avx512f, 16, writePackedBlocksAvx512<std::uint32_t>,
           writePackedBlocksAvx512<std::uint16_t>}};
}

class PackedRun : public ::testing::TestWithParam<ScaleCase> {};

// Word by word the scalar packer's bits, for both index widths and strides of one
// word and more.
TEST_P(PackedRun, WritesTheScalarPackersBits) {
  const ScaleCase c = GetParam();
  const std::vector<float> deltas = packerDeltas();
  const std::vector<std::uint32_t> wide = mixedVertices(std::uint32_t(deltas.size() / 3));
  const std::vector<std::uint16_t> narrow(wide.begin(), wide.end());
  for (const Packer& packer : packers()) {
    if (!packer.available) continue;
    SCOPED_TRACE(packer.name);
    const std::size_t words = wide.size() / packer.block * packer.block;
    for (const std::size_t stride : {4, 12}) {
      std::vector<std::byte> fromWide(wide.size() * stride, std::byte{0xEE}), fromNarrow = fromWide;
      ASSERT_EQ(packer.wide(fromWide.data(), stride, c.scale, deltas.data(), wide.data(), wide.size()), words);
      ASSERT_EQ(packer.narrow(fromNarrow.data(), stride, c.scale, deltas.data(), narrow.data(), narrow.size()), words);
      for (std::size_t i = 0; i < words; ++i) {
        const float* d = deltas.data() + std::size_t{wide[i]} * 3;
        const std::uint32_t expected = packSnorm10x3Exp2(d, c.scale);
        std::uint32_t gotWide, gotNarrow;
        std::memcpy(&gotWide, fromWide.data() + i * stride, 4);
        std::memcpy(&gotNarrow, fromNarrow.data() + i * stride, 4);
        ASSERT_EQ(gotWide, expected) << "word " << i << " of (" << d[0] << ", " << d[1] << ", " << d[2] << ")";
        ASSERT_EQ(gotNarrow, expected) << "word " << i << " of (" << d[0] << ", " << d[1] << ", " << d[2] << ")";
      }
      for (std::size_t b = 0; b < fromWide.size(); ++b) {
        if (b % stride >= 4 || b >= words * stride) {
          ASSERT_EQ(fromWide[b], std::byte{0xEE}) << "byte " << b;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, PackedRun,
                         ::testing::Values(ScaleCase{{1, 1, 1}}, ScaleCase{{1 / 0.05f, 1 / 0.02f, 1 / 3.0f}},
                                           ScaleCase{{1e5f, 1e5f, 1e5f}}, ScaleCase{{1 / 1e30f, 3.0f, -1.0f}},
                                           ScaleCase{{1e38f, 1e-38f, 1e20f}}));

TEST(PackedRunFixture, HoldsTiesOfEveryDoublingCount) {
  EXPECT_GT(tieComponents().size(), 4 * 100u);
}

}  // namespace
