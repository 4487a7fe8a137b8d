#pragma once

#include <cstdint>
#include <expected>

namespace input {

enum class PoseError : std::int32_t { DataNotAvailable = 1 };

using PoseResult = std::expected<void, PoseError>;

// The pose a host callback fills once per frame. Valid reflects only the latest
// poll; a refused poll keeps the last good pose in the buffer.
template <class Pose>
class PolledPose {
 public:
  using Callback = bool (*)(Pose* pose, void* context);

  PolledPose() : pose_{} {}

  // Calls the callback with a scratch pose and takes it only when the callback answers true.
  void poll(Callback callback, void* context) {
    Pose scratch{};
    valid_ = callback != nullptr && callback(&scratch, context);
    if (valid_) pose_ = scratch;
  }

  PoseResult getPose(Pose& out) const {
    if (!valid_) return std::unexpected(PoseError::DataNotAvailable);
    out = pose_;
    return {};
  }

  bool isValid() const { return valid_; }
  const Pose& pose() const { return pose_; }

 private:
  Pose pose_;
  bool valid_ = false;
};

}  // namespace input
