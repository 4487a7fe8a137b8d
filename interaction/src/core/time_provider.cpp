/*
 * Supplies the library's default clock, which counts seconds from load.
 */
#include "core/time_provider.h"

#include <chrono>
#include <cstdint>

#include "platform/no_destructor.h"

namespace tacx::core {
namespace {

std::int64_t steadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

const std::int64_t loadTimestamp = steadyNanoseconds();

float secondsSinceLoad() {
  // Subtracting as integers first keeps precision that large float timestamps would lose;
  // 1,500,000,000 ns gives 1.5.
  return static_cast<float>(steadyNanoseconds() - loadTimestamp) / 1'000'000'000.0f;
}

}  // namespace

TimeProvider* TimeProvider::defaultProvider() {
  static platform::NoDestructor<TimeProvider> provider(&secondsSinceLoad);
  return provider.get();
}

}  // namespace tacx::core
