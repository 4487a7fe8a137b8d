#include "platform/clock.h"

#include <thread>

#include "platform/no_destructor.h"

namespace platform {
namespace {

class MonotonicClock final : public Clock {
 public:
  Duration now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
  void sleepFor(Duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

// Never destroyed: threads that time their waits may still read it while the process ends.
Clock& monotonicClock() {
  static NoDestructor<MonotonicClock> clock;
  return *clock;
}

}  // namespace platform
