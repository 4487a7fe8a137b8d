#pragma once

#include <cstdint>
#include <memory>

#include "streaming/streaming.h"

namespace animation {
class Pose;
}

namespace avatar::streaming {

class BitReader;
class BitWriter;
struct SkeletonPacking;

// One captured pose: the record the serializer reads and the deserializer fills.
struct PoseFrame {
  bool isSnapshot = false;
  std::uint64_t timeUs = 0;  // only the low 42 bits travel
  std::int32_t lod = 0;
  std::shared_ptr<animation::Pose> pose;
};

inline constexpr std::uint32_t kFrameHeaderBits = 46;

// The header bits, then each joint's translation, rotation and scale in the modes of
// the frame's level of detail, then the float channels in runs of equal mode.
void serializePose(BitWriter& writer, const SkeletonPacking& packing, const PoseFrame& frame);
// SkeletonMismatch, with nothing read, when the pose does not have the packing's joint
// and channel counts; InvalidData for a level of detail without modes; BufferTooSmall
// when the stream ends early (what was read stays in the pose).
StreamingResult deserializePose(BitReader& reader, const SkeletonPacking& packing, PoseFrame& frame);
// Only isSnapshot, timeUs and lod.
StreamingResult deserializePoseHeader(BitReader& reader, PoseFrame& frame);

}  // namespace avatar::streaming
