/*
 * Computes triangular weights as a dense filter-by-bin table, then packs the non-zero run of each
 * row so that apply skips the empty bins. packed_ holds the runs back to back in filter order,
 * with first_ and end_ giving their bin ranges; the three must stay in step because apply reads
 * packed_ with a single advancing pointer.
 */
#include "parlon/frontend/filter_bank.h"

#include <algorithm>
#include <cmath>

#include "parlon/frontend/spectral_ops.h"

namespace lumora::parlon::frontend {

void FilterBank::build(int numBins, int numFilters, double lowHz, double highHz, double sampleRate,
                       FrequencyScale scale, bool normalise) {
  const bool mel = scale == FrequencyScale::Mel;
  const auto warp = [mel](double hz) { return mel ? hzToMel(hz) : hz; };
  const auto unwarp = [mel](double v) { return mel ? melToHz(v) : v; };
  const int edges = mel ? 1 : 0;

  numBins_ = std::max(numBins, 0);
  numFilters_ = std::max(numFilters, 0);
  weights_.assign(static_cast<std::size_t>(numBins_) * numFilters_, 0.0);
  const double o = warp(lowHz);
  // Mel banks divide the range into numFilters_ + 1 steps, so the outer triangles end at the
  // limits. Linear banks centre the first filter on lowHz: 4 filters over 0 to 8000 Hz have
  // centres at 0, 2000, 4000 and 6000.
  const double u = (warp(highHz) - o) / (numFilters_ + edges);
  const double hzPerBin = sampleRate * 0.5 / numBins_;

  for (int f = 0; f < numFilters_; ++f) {
    const double b = f + edges + 1;
    const double left = unwarp((b - 2) * u + o) / hzPerBin;
    const double centre = unwarp((b - 1) * u + o) / hzPerBin;
    const double right = unwarp(b * u + o) / hzPerBin;
    // Slopes are at least one bin wide, so a very narrow filter still catches a bin: left 2.1 and
    // centre 2.3 give bin 2 a weight of 0.7.
    const double rise = std::max(centre - left, 1.0);
    const double fall = std::max(right - centre, 1.0);
    double* row = weights_.data() + static_cast<std::size_t>(f) * numBins_;
    const double from = std::max(std::trunc(left), 0.0);
    const double to = std::min(std::trunc(right) + 1.0, numBins_ - 1.0);
    for (double jd = from; jd <= to; jd += 1.0) {
      const int j = static_cast<int>(jd);
      const double w = centre > jd ? 1.0 - (centre - jd) / rise : 1.0 - (jd - centre) / fall;
      // The scan can start or end just outside the triangle, where w is negative; such bins stay
      // at 0.
      if (w >= 0.000001) row[j] = w;
    }
    if (normalise) {
      double sum = 0.0;
      for (int j = 0; j < numBins_; ++j) sum += row[j];
      if (sum != 0.0) {
        for (int j = 0; j < numBins_; ++j) row[j] /= sum;
      }
    }
  }

  packed_.clear();
  first_.assign(numFilters_, 0);
  end_.assign(numFilters_, 0);
  for (int f = 0; f < numFilters_; ++f) {
    const double* row = weights_.data() + static_cast<std::size_t>(f) * numBins_;
    int lo = 0;
    while (lo < numBins_ && row[lo] == 0.0) ++lo;
    // A filter without weights keeps an empty range and packs nothing, so apply outputs 0 for it.
    if (lo == numBins_) continue;
    // Needs no lower bound, as row[lo] is known to be non-zero.
    int hi = numBins_;
    while (row[hi - 1] == 0.0) --hi;
    first_[f] = lo;
    end_[f] = hi;
    packed_.insert(packed_.end(), row + lo, row + hi);
  }
}

void FilterBank::apply(const double* input, double* output) const {
  const double* w = packed_.data();
  for (int f = 0; f < numFilters_; ++f) {
    double sum = 0.0;
    for (int k = first_[f]; k < end_[f]; ++k) sum += *w++ * input[k];
    output[f] = sum;
  }
}

}  // namespace lumora::parlon::frontend
