/*
 * Derives late-reverb parameters per band from an energy histogram. estimateLateReverb first takes
 * each band's energy and decay time, the latter from reverberationTime, which turns the bins into
 * a backward-summed level curve and keeps the best of several line fits. It then averages the
 * directional components from the latest fit start among the bands, so the direction pass has to
 * follow the decay pass over all four bands. Decay carries over between calls through smoothing,
 * while energy and direction are replaced.
 */
#include "rendering/late_reverb_estimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/memory.h"

namespace kyxa {
namespace {

constexpr float kSilent = 1e-15f;
constexpr float kMinimumDecay = 1.1920929e-7f;
constexpr float kMaximumDecay = 10.0f;
// Compares below any finite target level, so the search for the end of a span stops at it.
constexpr double kInvalid = -std::numeric_limits<double>::infinity();

// The backward-integrated level of every bin in dB; minus infinity once nothing is
// left. False when memory is short.
bool schroederLevels(const ReverbHistogramBin* bins, std::uint64_t count, std::uint32_t band,
                     AlignedArray<double>& levels) {
  if (!levels.resize(count)) return false;
  double sum = 0.0;
  for (std::uint64_t k = count; k-- > 0;) {
    sum += bins[k][0][band];
    // Energies 9, 0.9 and 0.1 sum from the back to 10, 1 and 0.1, giving levels of 10, 0 and -10
    // dB. The levels never rise with k.
    levels[k] = sum > 0.0 ? 10.0 * std::log10(sum) : kInvalid;
  }
  return true;
}

struct Fit {
  double slope = 0.0;
  // Below any real squared correlation, so it marks a missing fit and loses to the first valid
  // one.
  double quality = -1.0;
};

// Level against bin-centre time over bins [first, last], the slope weighted by the
// squared bin energy, the quality the unweighted squared correlation.
Fit fitLine(const ReverbHistogramBin* bins, const double* levels, std::uint32_t band, std::uint64_t first,
            std::uint64_t last, float binsPerSecond) {
  double w = 0, wx = 0, wy = 0, n = 0, x = 0, y = 0;
  for (std::uint64_t k = first; k <= last; ++k) {
    // The centre of bin 3 at 100 bins per second lies at 0.035 s.
    const double t = (double(k) + 0.5) / binsPerSecond;
    const double weight = double(bins[k][0][band]) * double(bins[k][0][band]);
    w += weight;
    wx += weight * t;
    wy += weight * levels[k];
    n += 1;
    x += t;
    y += levels[k];
  }
  Fit fit;
  // Without energy in the range the weighted means would divide by zero.
  if (w <= 0.0) return fit;
  const double mx = wx / w, my = wy / w, ux = x / n, uy = y / n;
  double sxy = 0, sxx = 0, cxy = 0, cxx = 0, cyy = 0;
  for (std::uint64_t k = first; k <= last; ++k) {
    const double t = (double(k) + 0.5) / binsPerSecond;
    const double weight = double(bins[k][0][band]) * double(bins[k][0][band]);
    sxy += weight * (t - mx) * (levels[k] - my);
    sxx += weight * (t - mx) * (t - mx);
    cxy += (t - ux) * (levels[k] - uy);
    cxx += (t - ux) * (t - ux);
    cyy += (levels[k] - uy) * (levels[k] - uy);
  }
  // All the weight sits on one point in time, which gives no slope.
  if (sxx <= 0.0) return fit;
  fit.slope = sxy / sxx;
  // A perfectly flat level counts as a perfect fit; its slope of 0 then makes the time unbounded.
  fit.quality = cxx > 0.0 && cyy > 0.0 ? cxy * cxy / (cxx * cyy) : 1.0;
  return fit;
}

}  // namespace

float reverberationTime(const ReverbHistogramBin* bins, std::uint64_t count, std::uint32_t band, float binsPerSecond,
                        std::uint64_t& fitStart) {
  fitStart = 0;
  std::uint64_t first = count, last = 0;
  for (std::uint64_t k = 0; k < count; ++k) {
    if (bins[k][0][band] <= kSilent) continue;
    first = std::min(first, k);
    last = k;
  }
  if (first == count) return 0.0f;
  // The fit begins one bin after the first audible one.
  const std::uint64_t start = first + 1;
  fitStart = start;
  // The first test keeps the unsigned subtraction from wrapping. With the first audible bin at 5
  // and the last at 7, start is 6 and the result is 0; a last bin of 8 is enough.
  if (start > last || last - start < 2) return 0.0f;
  AlignedArray<double> levels;
  if (!schroederLevels(bins, count, band, levels)) return 0.0f;
  const double* level = levels.data();

  Fit best;
  const std::uint64_t binsLeft = last - start + 1;
  // Kept across the spans: each target is lower than the one before and the levels never rise, so
  // the search need not go back.
  std::uint64_t position = start + 1;
  for (const double span : {20.0, 25.0, 30.0, 40.0, 60.0}) {
    const double target = level[start] - span;
    while (position < count && level[position] >= target) ++position;
    // The curve ends before this span is reached, so the longer ones cannot be reached either.
    if (position >= count) break;
    std::uint64_t end = position;
    if (position - 1 > start && std::fabs(level[position - 1] - target) < std::fabs(level[position] - target))
      end = position - 1;
    // An infinite level would spoil the sums of the fit; the bin before it is still at or above
    // the finite target.
    if (level[end] == kInvalid) end = position - 1;
    // A fit needs four bins, or three when no more are left.
    if (end - start + 1 < std::min<std::uint64_t>(4, binsLeft)) continue;
    const Fit fit = fitLine(bins, level, band, start, end, binsPerSecond);
    // On equal quality the shorter span stays.
    if (fit.quality > best.quality) best = fit;
  }
  if (best.quality < 0.0 || best.slope >= 0.0) return std::numeric_limits<float>::infinity();
  // The slope is in dB per second: -30 gives 2 s for a fall of 60 dB.
  return float(-60.0 / best.slope);
}

void estimateLateReverb(const ReverbHistogramBin* bins, std::uint64_t count, float binsPerSecond, float weight,
                        bool firstEstimate, LateReverbParameters& parameters) {
  const float w = firstEstimate ? 1.0f : weight;
  std::uint64_t latestStart = 0;
  for (std::uint32_t b = 0; b < 4; ++b) {
    double total = 0.0;
    for (std::uint64_t k = 0; k < count; ++k) total += bins[k][0][b];
    parameters.energy[b] = float(std::sqrt(total));
    std::uint64_t start = 0;
    const float time = reverberationTime(bins, count, b, binsPerSecond, start);
    latestStart = std::max(latestStart, start);
    // With weight 0.25, an old decay of 2 s and a new time of 4 s give 2.5 s. The cap is applied
    // before smoothing, so an unbounded time cannot make the stored decay infinite.
    const float smoothed = (1.0f - w) * parameters.decay[b] + w * std::min(time, kMaximumDecay);
    parameters.decay[b] = std::max(smoothed, kMinimumDecay);
  }
  for (std::uint32_t b = 0; b < 4; ++b) {
    double amplitude = 0.0, components[4] = {0, 0, 0, 0};
    for (std::uint64_t k = latestStart; k < count; ++k) {
      const double energy = bins[k][0][b];
      if (energy < kSilent) continue;
      const double root = std::sqrt(energy);
      amplitude += root;
      // Each bin's component-to-energy ratio counts with the root of its energy. Energies 4 and 1
      // with components 2 and 1 give (1 + 1) / (2 + 1), about 0.67.
      for (int r = 0; r < 4; ++r) components[r] += double(bins[k][1 + r][b]) / root;
    }
    for (int r = 0; r < 4; ++r)
      parameters.direction[r][b] = amplitude < kSilent ? 0.0f : float(components[r] / amplitude);
  }
}

}  // namespace kyxa
