#pragma once

#include <functional>

namespace tacx::core {

// One clock in seconds for everything time-dependent in the library.
class TimeProvider {
 public:
  explicit TimeProvider(std::function<float()> clock) : clock_(std::move(clock)) {}
  virtual ~TimeProvider() = default;

  float getTime() const { return clock_(); }

  // Seconds since the library was loaded, on the steady clock.
  static TimeProvider* defaultProvider();

 private:
  std::function<float()> clock_;
};

}  // namespace tacx::core
