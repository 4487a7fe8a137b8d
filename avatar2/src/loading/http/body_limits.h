#pragma once

#include <cstdint>

namespace avatar::http {

// How many body bytes transfers may hold, so that no server can make the runtime keep
// more. One record, so that tests can lower it.
struct BodyLimits {
  // One body: nothing larger parses. A larger body, or a larger announced length, fails
  // the transfer without a retry, since a retry brings the same body.
  std::uint64_t perTransfer = std::uint64_t{1} << 30;
  // All bodies in flight together. The transfer whose bytes would pass it fails, and is
  // retried as any failure is: room comes back as other transfers end.
  std::uint64_t shared = std::uint64_t{2} << 30;
};

// The body bytes every transfer in flight holds, against the limits. Used only on the
// thread of the manager's pass, with its lock held.
class BodyBudget {
 public:
  enum class Verdict { Taken, OverLimit, OverShared };

  explicit BodyBudget(const BodyLimits& limits) : limits_(limits) {}

  const BodyLimits& limits() const { return limits_; }
  std::uint64_t held() const { return held_; }
  // Takes more bytes for a body that holds bodySize already, unless that passes a limit.
  Verdict take(std::uint64_t bodySize, std::uint64_t more) {
    if (more > limits_.perTransfer - bodySize) return Verdict::OverLimit;
    if (more > limits_.shared - held_) return Verdict::OverShared;
    held_ += more;
    return Verdict::Taken;
  }
  void giveBack(std::uint64_t bytes) { held_ -= bytes; }

 private:
  BodyLimits limits_;
  std::uint64_t held_ = 0;
};

}  // namespace avatar::http
