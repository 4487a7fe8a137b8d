#pragma once

#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "kyxAvatar2TrackingRecords.h"

// What the two-process test and its receiver say over their pipes: for every frame the
// test sends a request and the bytes it carries, the receiver feeds them, runs the frame
// and replies.
namespace streaming_test {

struct ReceiverRequest {
  float seconds;       // the frame's time
  std::uint32_t bytes; // bytes that follow; 0 feeds nothing
};

inline constexpr std::uint32_t kMaxReportedJoints = 128;

struct ReceiverReply {
  std::int32_t fed;    // the feed's result; -1 when nothing was fed
  std::int32_t shown;  // the playback state's result
  kyxAvatar2StreamingPlaybackState state;
  std::uint32_t jointCount;  // of the receiving avatar's model, at most kMaxReportedJoints
  kyxAvatar2Vector3f joints[kMaxReportedJoints];  // their local positions
};

}  // namespace streaming_test
