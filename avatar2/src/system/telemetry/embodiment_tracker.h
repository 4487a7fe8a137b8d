#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace avatar::telemetry {

// Whether an entity's face, eye and body-tracking providers are active.
struct TrackingStates {
  bool face = false;
  bool eye = false;
  bool body = false;
};

// Samples the tracking states of an entity; none while the system shuts down.
using TrackingStatesQuery = std::function<std::optional<TrackingStates>(std::int32_t entityId)>;

// Follows the one entity whose body-tracking context the host bound last: how long
// it was embodied as each kind of avatar, and how often its tracking switched.
class EmbodimentTracker {
 public:
  enum Kind : std::int32_t { NoKind = 0, DefaultAvatar = 1, PresetAvatar = 2, UserAvatar = 3 };

  explicit EmbodimentTracker(std::chrono::nanoseconds now) : clock_(now) {}

  // Credits the time since the last accrual to the current kind and samples the
  // tracking states of the followed entity.
  void update(std::chrono::nanoseconds now, const TrackingStatesQuery& query);

  void follow(std::int32_t entityId, std::int32_t kind) {
    entity_ = entityId;
    kind_ = kind;
  }
  void setKind(std::int32_t kind) { kind_ = kind; }
  void letGo() { entity_.reset(); }
  bool follows(std::int32_t entityId) const { return entity_ == entityId; }

  struct Switches {
    std::int64_t enabled = 0;
    std::int64_t disabled = 0;
  };
  // Milliseconds embodied as each kind 1 to 3 (index 0 is kind 1).
  const std::int64_t (&embodiedMilliseconds() const)[3] { return milliseconds_; }
  const Switches& face() const { return face_.switches; }
  const Switches& eye() const { return eye_.switches; }
  const Switches& body() const { return body_.switches; }

 private:
  struct Sampled {
    bool on = false;
    Switches switches;
    void sample(bool state);
  };

  std::optional<std::int32_t> entity_;
  std::int32_t kind_ = NoKind;
  std::chrono::nanoseconds clock_;
  std::int64_t milliseconds_[3] = {0, 0, 0};
  Sampled face_, eye_, body_;
};

}  // namespace avatar::telemetry
