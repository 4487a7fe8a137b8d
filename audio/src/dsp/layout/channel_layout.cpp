/*
 * Describes loudspeaker layouts and derives panning gains and spherical-harmonic decoders from
 * them. initialize sets the directions, prepare turns them into the sorted azimuths_, and
 * computePanningGains searches those for the pair around a direction. computeDecoderMatrix samples
 * these gains over a fixed set of directions and projects them onto the basis, and buildSHMatrix
 * packs the result into an SHDataSet. prepare must run again after directions change, as azimuths_
 * does not follow them; type 7 prepares no azimuths and gets an identity decoder.
 */
#include "dsp/layout/channel_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometric/direction_sets.h"
#include "rendering/sh/sh_data_set.h"
#include "geometric/sh_basis.h"

namespace kyxa {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Angle 0 points along -z and positive angles turn towards +x, so a30 gives about (0.5, 0,
// -0.866).
ChannelLayout::Direction horizontal(float angle) { return {std::sin(angle), 0.0f, -std::cos(angle)}; }

// Raises a count too small for the fixed entries initialize writes: type 5 with count 2 gives 6,
// while a count of 8 stays 8.
std::uint64_t channelsFor(std::int32_t type, std::uint64_t count) {
  switch (type) {
    case 1: return std::max<std::uint64_t>(count, 1);
    case 2:
    case 3: return std::max<std::uint64_t>(count, 2);
    case 4: return std::max<std::uint64_t>(count, 4);
    case 5: return std::max<std::uint64_t>(count, 6);
    case 6: return std::max<std::uint64_t>(count, 8);
    case 7: return count == 0 ? 4 : count;
    default: return count;
  }
}

}  // namespace

void ChannelLayout::initialize(std::int32_t type, std::uint64_t count) {
  type_ = type;
  directions_.resize(channelsFor(type, count), Direction{0, 0, 0});
  const float a30 = 0.5235988f, a95 = 1.6580628f, a110 = 1.9198622f, a135 = 2.3561945f;
  const Direction centre{0, 0, -1}, zero{0, 0, 0}, left{-1, 0, 0}, right{1, 0, 0};
  auto& d = directions_;
  switch (type) {
    case 1: d[0] = zero; break;
    case 2:
    case 3:
      d[0] = left;
      d[1] = right;
      break;
    case 4:
      d[0] = horizontal(-a30);
      d[1] = horizontal(a30);
      d[2] = horizontal(-a95);
      d[3] = horizontal(a95);
      break;
    case 5:
      d[0] = horizontal(-a30);
      d[1] = horizontal(a30);
      d[2] = centre;
      // A zero direction keeps this channel out of azimuths_, so its panning gain stays 0.
      d[3] = zero;
      d[4] = horizontal(-a110);
      d[5] = horizontal(a110);
      break;
    case 6:
      d[0] = horizontal(-a30);
      d[1] = horizontal(a30);
      d[2] = centre;
      d[3] = zero;
      d[4] = left;
      d[5] = right;
      d[6] = horizontal(-a135);
      d[7] = horizontal(a135);
      break;
    default: break;
  }
}

void ChannelLayout::assign(const ChannelLayout& other) {
  if (&other != this) *this = other;
}

void ChannelLayout::clear() {
  type_ = 0;
  std::vector<Direction>().swap(directions_);
  azimuths_.reset();
}

bool ChannelLayout::buildSHMatrix(std::uint64_t order, SHDataSet& matrix) const {
  const auto width = [](std::uint64_t n) { return ((n + 1) * (n + 1) + 3) / 4 * 4; };
  const std::uint64_t rows = directions_.size();
  const std::uint64_t c = width(order);
  matrix.count = rows;
  if (!matrix.resize(rows * c)) return false;
  std::uint64_t reached = 0;
  if (rows && !computeDecoderMatrix(order, c, matrix.data(), reached)) return false;
  matrix.order = reached;
  const std::uint64_t w = width(reached);
  matrix.length = w;
  if (w != c) {
    // The decoder may stop early, so rows move from stride c to the narrower w, for example 16 to
    // 12 when order 3 ends at 2. Rows must go in ascending order, or a move could overwrite one
    // not yet read.
    for (std::uint64_t i = 1; i < rows; ++i) std::copy_n(matrix.data() + i * c, w, matrix.data() + i * w);
  }
  return true;
}

float ChannelLayout::azimuthOf(const float d[3]) {
  // Measured from -z and growing towards -x, the reverse of horizontal's sense: left gives pi / 2
  // and right 3 pi / 2. Height is ignored.
  float a = std::atan2(-d[2], d[0]) - kPi / 2;
  return a < 0 ? a + 2 * kPi : a;
}

bool ChannelLayout::prepare() {
  if (directions_.empty()) return false;
  if (type_ == 7) return true;
  std::vector<Azimuth> list;
  list.reserve(directions_.size());
  for (std::uint64_t c = 0; c < directions_.size(); ++c) {
    const Direction& d = directions_[c];
    if (d[0] == 0.0f && d[1] == 0.0f && d[2] == 0.0f) continue;
    list.push_back({c, azimuthOf(d.data())});
  }
  std::sort(list.begin(), list.end(), [](const Azimuth& a, const Azimuth& b) { return a.azimuth < b.azimuth; });
  azimuths_ = std::move(list);
  return true;
}

bool ChannelLayout::computePanningGains(const float direction[3], float* gains) const {
  const std::uint64_t q = directions_.size();
  if (q == 0 || !azimuths_) return false;
  // Tested before the empty list, because a mono layout has a zero direction and so no azimuths.
  if (q == 1) {
    gains[0] = 1.0f;
    return true;
  }
  std::fill(gains, gains + q, 0.0f);
  const auto& list = *azimuths_;
  if (list.empty()) return false;
  float a = azimuthOf(direction);
  const Azimuth& last = list.back();
  // Brings a into the turn that ends at the last azimuth, so the gap between the last and first
  // speaker is searched like the others.
  if (a >= last.azimuth) a -= 2 * kPi;
  const Azimuth* previous = &last;
  float previousAzimuth = last.azimuth - 2 * kPi;
  for (const Azimuth& entry : list) {
    // With a half-open interval, equal azimuths form no pair and the divisor below is not 0. For
    // stereo at pi / 2 and 3 pi / 2, a = 0 lies halfway from -pi / 2 to pi / 2: t = pi / 4 and
    // both gains are 0.707.
    if (previousAzimuth <= a && entry.azimuth > a) {
      // directions() lets callers shrink the vector after prepare, so an old channel number could
      // index past gains.
      if (previous->channel >= q || entry.channel >= q) return false;
      float t = (a - previousAzimuth) / (entry.azimuth - previousAzimuth) * (kPi / 2);
      gains[previous->channel] = std::cos(t);
      gains[entry.channel] = std::sin(t);
      return true;
    }
    previous = &entry;
    previousAzimuth = entry.azimuth;
  }
  return false;
}

bool ChannelLayout::computeDecoderMatrix(std::uint64_t order, std::uint64_t stride, float* matrix,
                                         std::uint64_t& reached) const {
  const std::uint64_t q = directions_.size();
  if (type_ == 7) {
    const std::uint64_t columns = shCount(int(order));
    for (std::uint64_t c = 0; c < q; ++c) {
      for (std::uint64_t k = 0; k < columns; ++k) matrix[c * stride + k] = c == k ? 1.0f : 0.0f;
    }
    reached = order;
    return true;
  }
  if (!azimuths_) return false;
  std::uint64_t designCount = 0;
  const float* design = directionSet(10, designCount);
  std::vector<float> gains(designCount * q);
  for (std::uint64_t d = 0; d < designCount; ++d) {
    if (!computePanningGains(design + 3 * d, gains.data() + d * q)) std::fill_n(gains.data() + d * q, q, 0.0f);
  }
  std::vector<float> basis(shCount(int(order)));
  const float weight = 1.0f / (240.0f * 0.07957747f);
  float best = 3.4028235e+38f;
  std::uint64_t n = 0;
  for (;;) {
    // Order n adds columns n^2 to (n + 1)^2 - 1, which is 4 to 8 for n = 2; the lower columns are
    // final and stay untouched.
    const std::uint64_t lo = n * n, hi = (n + 1) * (n + 1);
    for (std::uint64_t c = 0; c < q; ++c) std::fill(matrix + c * stride + lo, matrix + c * stride + hi, 0.0f);
    for (std::uint64_t d = 0; d < designCount; ++d) {
      evaluateSHBasis(int(n), design[3 * d], design[3 * d + 1], design[3 * d + 2], basis.data());
      for (std::uint64_t c = 0; c < q; ++c) {
        for (std::uint64_t k = lo; k < hi; ++k) matrix[c * stride + k] += gains[d * q + c] * basis[k];
      }
    }
    for (std::uint64_t c = 0; c < q; ++c) {
      for (std::uint64_t k = lo; k < hi; ++k) matrix[c * stride + k] *= weight;
    }
    float error = 0.0f;
    for (std::uint64_t d = 0; d < designCount; ++d) {
      evaluateSHBasis(int(n), design[3 * d], design[3 * d + 1], design[3 * d + 2], basis.data());
      for (std::uint64_t c = 0; c < q; ++c) {
        float e = gains[d * q + c];
        for (std::uint64_t k = 0; k < hi; ++k) e -= matrix[c * stride + k] * basis[k];
        error += e * e;
      }
    }
    float rms = std::sqrt(error / float(q * designCount));
    // The rms test precedes the division, which thus never divides by 0. A fall from 0.200 to
    // 0.199 improves by about 0.5 % and ends the loop, with order n still kept.
    if (n == order || rms < 1.1920929e-07f || best / rms - 1.0f < 0.01f) break;
    best = rms;
    ++n;
  }
  reached = n;
  return true;
}

}  // namespace kyxa
