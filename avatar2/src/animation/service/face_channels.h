#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace animation {

// The avatar's face channels (blendshapes), in table order.
inline constexpr std::size_t kFaceChannelCount = 81;
extern const std::array<std::string_view, kFaceChannelCount> kFaceChannelNames;

// The face channels that face tracking delivers weights for, each row numbered by its
// position: the face channels without the lower-lid depressors and the tongue.
struct TrackedFaceChannel {
  std::int32_t channel;
  std::string_view name;
};
inline constexpr std::size_t kTrackedFaceChannelCount = 72;
extern const std::array<TrackedFaceChannel, kTrackedFaceChannelCount> kTrackedFaceChannels;

}  // namespace animation
