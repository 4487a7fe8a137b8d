#include "parlon/visemes/viseme_decoder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumora::parlon::visemes {

const std::array<int, kClassCount> kClassToViseme = {
    0,  0,  12, 12, 11, 11, 12, 12, 10, 14, 14, 13, 10, 11, 10, 13, 10, 13, 8,  9,  12, 14, 13, 9,
    1,  8,  5,  6,  6,  3,  1,  4,  5,  1,  4,  5,  7,  6,  2,  2,  3,  7,  6,  5,  8,  1,  8};

VisemeDecoder::VisemeDecoder(double sampleRate, double halfLifeSeconds)
    : sampleRate_(sampleRate), halfLifeSeconds_(halfLifeSeconds) {}

void VisemeDecoder::doProcess(frontend::ContextLink<frontend::FloatFrame>*, std::uint64_t position,
                              const frontend::FloatFrame& frame) {
  std::array<double, kVisemeCount> acc{};
  const std::size_t classes = std::min<std::size_t>(frame.size, kClassCount);
  for (std::size_t i = 1; i < classes; ++i) acc[kClassToViseme[i]] += std::exp(-frame.data[i]);

  std::array<int, kVisemeCount> order;
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return acc[a] > acc[b]; });
  double kept = 0.0;
  for (int rank = 0; rank < kVisemeCount; ++rank) {
    const int v = order[rank];
    if (kept <= 0.5 && rank < 3) {
      kept += acc[v];
    } else {
      acc[v] = 0.0;
    }
  }
  if (kept > 0.0) {
    for (double& a : acc) a /= kept;
  }

  double g = 1.0;
  const double dt = static_cast<double>(position - lastPosition_) / sampleRate_;
  if (halfLifeSeconds_ > 0.0 && dt > 0.0) g = 1.0 - std::exp2(-dt / halfLifeSeconds_);
  active_.clear();
  for (int k = 0; k < kVisemeCount; ++k) {
    double s = g * acc[k] + (1.0 - g) * smoothed_[k];
    if (!(s > 0.0001)) s = 0.0;
    smoothed_[k] = s;
    if (s > 0.0) active_.emplace_hint(active_.end(), k, s);
  }
  lastPosition_ = position;
}

}  // namespace lumora::parlon::visemes
