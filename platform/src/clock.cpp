#include "platform/clock.h"

#include <thread>

namespace platform {
namespace {

class MonotonicClock final : public Clock {
 public:
  Duration now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
  void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

Clock& monotonicClock() {
  static MonotonicClock clock;
  return clock;
}

}  // namespace platform
