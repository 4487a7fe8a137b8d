/*
 * Builds rotation matrices for spherical-harmonic channels and applies them order by order.
 * computeSHRotation reorders the 3 x 3 rotation into block 1, then computeBlock derives block l
 * from block 1 and block l - 1, so blocks must be filled in ascending order. They lie back to back
 * in one array, which createSHRotation allocates, applySHRotation reads and releaseSHRotation
 * frees.
 */
#include "dsp/sh/sh_rotation.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dsp/simd/kernels.h"
#include "platform/memory.h"

namespace kyxa {
namespace {

// Non-owning view of one block in the shared array; m and n run from -l to l, and with l = 1,
// at(-1, 0) is element 3.
struct Block {
  float* data;
  int l;
  float& at(int m, int n) const { return data[(m + l) + (n + l) * (2 * l + 1)]; }
};

// The term P(i, a, b) of the recurrence, from block 1 and block l - 1.
float recurrenceTerm(const Block& r1, const Block& previous, int l, int i, int a, int b) {
  // The previous block has no columns beyond l - 1, so the edge columns combine its two outermost
  // ones.
  if (b == l) return r1.at(i, 1) * previous.at(a, l - 1) - r1.at(i, -1) * previous.at(a, -l + 1);
  if (b == -l) return r1.at(i, 1) * previous.at(a, -l + 1) + r1.at(i, -1) * previous.at(a, l - 1);
  return r1.at(i, 0) * previous.at(a, b);
}

void computeBlock(const Block& r1, const Block& previous, const Block& block) {
  const int l = block.l;
  for (int m = -l; m <= l; ++m) {
    for (int n = -l; n <= l; ++n) {
      const float delta = m == 0 ? 1.0f : 0.0f;
      const int am = std::abs(m);
      // At |n| = l the product (l + n)(l - n) would be 0, hence the other divisor: for l = 2, n =
      // 2 gives 12 and n = 1 gives 3.
      const float d = std::abs(n) == l ? float(2 * l * (2 * l - 1)) : float((l + n) * (l - n));
      const float u = std::sqrt(float((l + m) * (l - m)) / d);
      const float v = 0.5f * std::sqrt((1.0f + delta) * float((l + am - 1) * (l + am)) / d) * (1.0f - 2.0f * delta);
      const float w = -0.5f * std::sqrt(float((l - am - 1) * (l - am)) / d) * (1.0f - delta);
      float value = 0.0f;
      // Skipping a zero weight also guards the read: at |m| = l, u is 0 and the previous block has
      // no row m.
      if (u != 0.0f) value += u * recurrenceTerm(r1, previous, l, 0, m, n);
      if (v != 0.0f) {
        float term;
        if (m == 0) {
          term = recurrenceTerm(r1, previous, l, 1, 1, n) + recurrenceTerm(r1, previous, l, -1, -1, n);
        } else if (m > 0) {
          float d1 = m == 1 ? 1.0f : 0.0f;
          term = recurrenceTerm(r1, previous, l, 1, m - 1, n) * std::sqrt(1.0f + d1) -
                 recurrenceTerm(r1, previous, l, -1, -m + 1, n) * (1.0f - d1);
        } else {
          float d1 = m == -1 ? 1.0f : 0.0f;
          term = recurrenceTerm(r1, previous, l, 1, m + 1, n) * (1.0f - d1) +
                 recurrenceTerm(r1, previous, l, -1, -m - 1, n) * std::sqrt(1.0f + d1);
        }
        value += v * term;
      }
      // w is 0 from |m| = l - 1 upwards, where one row further out would leave the previous block.
      if (w != 0.0f) {
        float term = m > 0 ? recurrenceTerm(r1, previous, l, 1, m + 1, n) + recurrenceTerm(r1, previous, l, -1, -m - 1, n)
                           : recurrenceTerm(r1, previous, l, 1, m - 1, n) - recurrenceTerm(r1, previous, l, -1, -m + 1, n);
        value += w * term;
      }
      block.at(m, n) = value;
    }
  }
}

}  // namespace

std::uint64_t shRotationBlockOffset(int order) {
  // Orders 1, 2 and 3 give 0, 9 and 34; the value for order + 1 is the size of the whole array.
  std::uint64_t offset = 0;
  for (int k = 1; k < order; ++k) offset += std::uint64_t(2 * k + 1) * (2 * k + 1);
  return offset;
}

void computeSHRotation(int order, const float matrix[9], float* blocks) {
  if (order < 1) return;
  // Axis map: channel -1 is y, 0 is z, 1 is x.
  static constexpr int kAxis[3] = {1, 2, 0};
  Block r1{blocks, 1};
  for (int m = -1; m <= 1; ++m) {
    for (int n = -1; n <= 1; ++n) r1.at(m, n) = matrix[3 * kAxis[n + 1] + kAxis[m + 1]];
  }
  for (int l = 2; l <= order; ++l) {
    computeBlock(r1, {blocks + shRotationBlockOffset(l - 1), l - 1}, {blocks + shRotationBlockOffset(l), l});
  }
}

float* createSHRotation(int order, const float matrix[9]) {
  if (order < 0 || order > kMaxSHRotationOrder) return nullptr;
  std::uint64_t floats = shRotationBlockOffset(order + 1);
  // Order 0 needs no floats, but one byte is requested so that null still means failure.
  auto* blocks = static_cast<float*>(allocate(floats ? floats * sizeof(float) : 1));
  if (blocks) computeSHRotation(order, matrix, blocks);
  return blocks;
}

void applySHRotation(int order, const float* blocks, const float* source, float* destination, std::uint64_t count,
                     std::uint64_t stride) {
  std::memcpy(destination, source, count * sizeof(float));
  for (int l = 1; l <= order; ++l) {
    const float* block = blocks + shRotationBlockOffset(l);
    const std::uint64_t base = std::uint64_t(l) * l;
    const int size = 2 * l + 1;
    for (int i = 0; i < size; ++i) {
      for (int j = 0; j < size; ++j) {
        float g = block[i * size + j];
        const float* in = source + (base + i) * stride;
        float* out = destination + (base + j) * stride;
        // The first source channel sets the output and the others add to it, so destination needs
        // no clearing. Working in place would destroy channels still to be read.
        if (i == 0) {
          simd::multiply(out, in, g, count);
        } else {
          simd::multiplyAdd(out, in, g, count);
        }
      }
    }
  }
}

void releaseSHRotation(float* blocks) {
  // SHRotationHolder passes null here when its creation failed.
  if (blocks) free(blocks);
}

}  // namespace kyxa
