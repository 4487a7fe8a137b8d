#include "web/low_speed_clock.h"

#include <chrono>

namespace kyxavatar {
namespace {

// Samples a window keeps: the rule holds to within this share of the window.
constexpr int kSamplesPerWindow = 8;

}  // namespace

LowSpeedClock::LowSpeedClock(long bytesPerSecond, long seconds, Duration now)
    : bytesPerSecond_(bytesPerSecond),
      seconds_(seconds),
      window_(std::chrono::seconds(seconds)),
      floor_(static_cast<std::size_t>(bytesPerSecond) * static_cast<std::size_t>(seconds)) {
  if (floor_ == 0) return;
  since_ = now;
  samples_.push_back({Duration{}, 0});
}

void LowSpeedClock::stop(Duration now) {
  if (!since_) return;
  ran_ += now - *since_;
  since_.reset();
}

void LowSpeedClock::run(Duration now) {
  if (floor_ != 0 && !since_) since_ = now;
}

bool LowSpeedClock::tooSlow(Duration now, std::size_t received) {
  if (floor_ == 0) return false;
  const Duration ran = ranBy(now);
  // The newest sample at least one window old is the start of the window that ends now.
  while (samples_.size() > 1 && samples_[1].ran <= ran - window_) samples_.pop_front();
  if (samples_.front().ran <= ran - window_ && received - samples_.front().received < floor_) return true;
  if (ran - samples_.back().ran >= window_ / kSamplesPerWindow) samples_.push_back({ran, received});
  return false;
}

}  // namespace kyxavatar
