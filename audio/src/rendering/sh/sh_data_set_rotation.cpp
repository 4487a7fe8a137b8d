/*
 * Rotates a whole SHDataSet into another, mixing the coefficients of one order only among
 * themselves. SHDataSet::rotate checks the order and picks a table by layout; the chosen entry
 * sizes the output, copies the describing fields, computes the rotation blocks once and applies
 * them across all channels. The weights are real, so real and imaginary lanes count as plain
 * floats and the layouts differ only in floats per coefficient.
 */
#include <cstring>

#include "dsp/sh/sh_rotation.h"
#include "rendering/sh/sh_bands.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/sh/sh_rotation_records.h"

namespace kyxa {

namespace sh {
void applyBands1(const float* b, const float* s, float* d, std::uint64_t p, std::uint64_t st) {
  applySHRotation(1, b, s, d, p, st);
}
void applyBands2(const float* b, const float* s, float* d, std::uint64_t p, std::uint64_t st) {
  applySHRotation(2, b, s, d, p, st);
}
void applyBands3(const float* b, const float* s, float* d, std::uint64_t p, std::uint64_t st) {
  applySHRotation(3, b, s, d, p, st);
}
void applyBands4(const float* b, const float* s, float* d, std::uint64_t p, std::uint64_t st) {
  applySHRotation(4, b, s, d, p, st);
}
void applyBands5(const float* b, const float* s, float* d, std::uint64_t p, std::uint64_t st) {
  applySHRotation(5, b, s, d, p, st);
}
}  // namespace sh

namespace {

using ApplyBands = void (*)(const float*, const float*, float*, std::uint64_t, std::uint64_t);
// Entry 0 stays null because rotateSet copies order 0 and never looks it up.
constexpr ApplyBands kApply[6] = {nullptr,          sh::applyBands1, sh::applyBands2,
                                  sh::applyBands3, sh::applyBands4, sh::applyBands5};

template <int Order, bool Complex>
bool rotateSet(const SHDataSet& set, const float rotation[12], SHDataSet& out) {
  // Floats of one coefficient over all channels: count 2 and length 512 give 1024 real samples, or
  // 256 * 2 * 8 = 4096 lane floats.
  const std::uint64_t p = Complex ? set.length / 2 * set.count * 8 : set.count * set.length;
  const std::uint64_t g = std::uint64_t(Order + 1) * (Order + 1);
  // Comes before the fields are set, so a failed resize leaves out's order, count, length and
  // layout as they were.
  if (!out.resize(g * p)) return false;
  out.order = set.order;
  out.count = set.count;
  out.length = set.length;
  out.layout = set.layout;
  if constexpr (Order == 0) {
    if (p) std::memcpy(out.data(), set.data(), p * sizeof(float));
  } else {
    // Floats 3, 7 and 11 end the three rows and are dropped.
    const float matrix[9] = {rotation[0], rotation[1], rotation[2], rotation[4], rotation[5],
                             rotation[6], rotation[8], rotation[9], rotation[10]};
    SHRotation blocks;
    blocks.compute(Order, matrix);
    kApply[Order](blocks.blocks, set.data(), out.data(), p, p);
  }
  return true;
}

using RotateSet = bool (*)(const SHDataSet&, const float*, SHDataSet&);
constexpr RotateSet kRealTable[6] = {rotateSet<0, false>, rotateSet<1, false>, rotateSet<2, false>,
                                     rotateSet<3, false>, rotateSet<4, false>, rotateSet<5, false>};
constexpr RotateSet kComplexTable[6] = {rotateSet<0, true>, rotateSet<1, true>, rotateSet<2, true>,
                                        rotateSet<3, true>, rotateSet<4, true>, rotateSet<5, true>};

}  // namespace

bool SHDataSet::rotate(const float rotation[12], SHDataSet& out) const {
  // The order indexes tables of six, and out must be another set because resizing or writing it
  // would destroy coefficients still to be read.
  if (order > 5 || &out == this) return false;
  const RotateSet* table = layout == kRealSamples ? kRealTable : kComplexTable;
  return table[order](*this, rotation, out);
}

}  // namespace kyxa
