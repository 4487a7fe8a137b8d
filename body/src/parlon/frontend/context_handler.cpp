/*
 * Collects frames in a ring until a full window of left, centre and right frames is there, then
 * passes on one output per further frame. The output is either the whole window or three feature
 * sets computed from it. Frames must keep one size between resets, because the window is cut by
 * the size of the current frame.
 */
#include "parlon/frontend/context_handler.h"

#include <stdexcept>

namespace lumora::parlon::frontend {

namespace {
constexpr const char* kNoDeltaContext = "Not enough left/right context to compute delta features";
}

ContextHandler::ContextHandler(std::uint64_t left, std::uint64_t right, std::uint64_t shift, bool delta)
    : left_(left), right_(right), shift_(shift), width_(left + right + 1), delta_(delta) {
  // The narrowest delta window reads two frames to each side of the centre.
  if (delta && (left <= 1 || right <= 1)) throw std::runtime_error(kNoDeltaContext);
}

void ContextHandler::doProcess(ContextLink<FloatFrame>* next, std::uint64_t position, const FloatFrame& frame) {
  const std::uint64_t n = frame.size;
  ring_.reserve(n);
  ring_.append(frame.data, n);
  // An empty frame must not enter the loop: its window size is 0 and drop(0) would never end it.
  while (n != 0 && ring_.size() >= n * width_) {
    const float* window = ring_.front(n * width_);
    FloatFrame out{window, n * width_};
    if (delta_) {
      std::uint64_t spread = 0;
      // The second difference reaches twice the spread, so spread 2 needs four frames on each
      // side.
      if (left_ >= 4 && right_ >= 4) {
        spread = 2;
      } else if (left_ >= 2 && right_ >= 2) {
        spread = 1;
      } else {
        throw std::runtime_error(kNoDeltaContext);
      }
      if (deltaOutput_.size() < 3 * n) deltaOutput_.resize(3 * n);
      const auto at = [&](std::int64_t offset, std::uint64_t k) {
        return window[(static_cast<std::int64_t>(left_) + offset) * static_cast<std::int64_t>(n) +
                      static_cast<std::int64_t>(k)];
      };
      const auto s = static_cast<std::int64_t>(spread);
      for (std::uint64_t k = 0; k < n; ++k) {
        deltaOutput_[k] = at(0, k);
        // With spread 2 and centre t, the delta is x[t+2] - x[t-2] and the next line gives x[t+4]
        // - 2x[t] + x[t-4].
        deltaOutput_[n + k] = at(s, k) - at(-s, k);
        deltaOutput_[2 * n + k] = at(2 * s, k) - 2.0f * at(0, k) + at(-2 * s, k);
      }
      out = FloatFrame{deltaOutput_.data(), 3 * n};
    }
    if (next != nullptr) next->process(position - shift_ * left_, out);
    // Dropped only after the call to next, since out may point into the ring; the other frames
    // stay for the next window.
    ring_.drop(n);
  }
}

void ContextHandler::doReset() { ring_.clear(); }

}  // namespace lumora::parlon::frontend
