/*
 * Writes a pose frame to a bit stream and reads it back, both steered by a SkeletonPacking. The
 * body carries no tags or counts, so the two directions stay in step only by walking the packing's
 * joints and float runs in the same order with the same skips; a change to one needs its match in
 * the other. The header goes first because its level of detail picks the modes for everything
 * after it.
 */
#include <span>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "core/profiling/source_log.h"
#include "streaming/bit_stream.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"

namespace avatar::streaming {

// The source stem these messages are reported under.
constexpr const char* kLogSource = "Data";

namespace {

// 2^42 microseconds is about 50.9 days; later times wrap, so 2^42 + 5 travels as 5.
constexpr std::uint64_t kTimeMask = (std::uint64_t{1} << 42) - 1;

// Calls visit(mode, first channel, count) for each run of channels of equal mode.
template <typename Visit>
void forEachFloatRun(const std::vector<PackFloat>& modes, Visit&& visit) {
  // Modes {Half, Half, None, Float} give the visits (Half, 0, 2), (None, 2, 1) and (Float, 3, 1);
  // an empty list gives no visit.
  std::size_t begin = 0;
  while (begin < modes.size()) {
    std::size_t end = begin + 1;
    while (end < modes.size() && modes[end] == modes[begin]) ++end;
    visit(modes[begin], begin, end - begin);
    begin = end;
  }
}

// A joint the pose has not set takes the default pose's transform, and one beyond the mask's end
// counts as unset. The last return indexes the pose unchecked, so the caller must have tested the
// joint against jointTransforms.
const math::Transform& sourceTransform(const animation::Pose& pose, const animation::Pose* defaults,
                                       std::size_t joint) {
  const auto& mask = pose.setMask.jointMask;
  const bool set = joint < mask.size() && mask[joint] != 0;
  if (!set && defaults != nullptr && joint < defaults->jointTransforms.size()) return defaults->jointTransforms[joint];
  return pose.jointTransforms[joint];
}

StreamingResult overflowed() {
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Failed to deserialize streaming packet: Buffer overflow");
  return std::unexpected(StreamingError::BufferTooSmall);
}

}  // namespace

void serializePose(BitWriter& writer, const SkeletonPacking& packing, const PoseFrame& frame) {
  writer.write(1, frame.isSnapshot ? 1 : 0);
  writer.write(42, frame.timeUs & kTimeMask);
  writer.write(3, static_cast<std::uint64_t>(frame.lod) & 7);
  // Without a pose, or with a level outside 0 to 3, the frame ends after its header. A level of -1
  // travels as 7, which the reader refuses.
  if (frame.pose == nullptr || frame.lod < 0 || frame.lod >= kNumRecordingLods) return;
  const animation::Pose& pose = *frame.pose;
  // Held to the end of the function because defaults is a raw pointer to a pose the hierarchy
  // owns.
  const auto hierarchy = pose.hierarchy.lock();
  const animation::Pose* defaults = hierarchy != nullptr ? hierarchy->defaultPose.get() : nullptr;
  const auto lod = static_cast<std::size_t>(frame.lod);
  for (const JointPacking& joint : packing.joints) {
    const auto index = static_cast<std::size_t>(joint.jointIndex);
    if (joint.jointIndex < 0 || index >= pose.jointTransforms.size()) continue;
    const math::Transform& transform = sourceTransform(pose, defaults, index);
    const JointLodModes& modes = joint.modes[lod];
    Streaming::packVector(writer, modes.translation, transform.translation, joint.referenceTranslation);
    Streaming::packQuaternion(writer, modes.rotation, transform.rotation, joint.twistAxis);
    Streaming::packVector(writer, modes.scale, transform.scale, glm::vec4(0.0f));
  }
  const std::span<const float> values(pose.floatValues);
  forEachFloatRun(packing.lodFloatModes[lod], [&](PackFloat mode, std::size_t first, std::size_t count) {
    if (first + count <= values.size()) Streaming::packFloats(writer, mode, values.subspan(first, count));
  });
}

StreamingResult deserializePoseHeader(BitReader& reader, PoseFrame& frame) {
  frame.isSnapshot = reader.read(1) != 0;
  frame.timeUs = reader.read(42);
  frame.lod = static_cast<std::int32_t>(reader.read(3));
  // Tested before the level, since bits taken past the end say nothing about it.
  if (reader.overflow()) return overflowed();
  // Three bits can hold 4 to 7, which have no modes; refusing them here lets deserializePose index
  // its mode arrays by lod without a check.
  if (frame.lod >= kNumRecordingLods) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Failed to deserialize streaming packet: invalid level of detail %d", frame.lod);
    return std::unexpected(StreamingError::InvalidData);
  }
  return {};
}

StreamingResult deserializePose(BitReader& reader, const SkeletonPacking& packing, PoseFrame& frame) {
  const std::size_t poseJoints = frame.pose != nullptr ? frame.pose->jointTransforms.size() : 0;
  const std::size_t poseFloats = frame.pose != nullptr ? frame.pose->floatValues.size() : 0;
  // A null pose is a mismatch even against a packing with no joints.
  if (frame.pose == nullptr || poseJoints != packing.joints.size()) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource,
            "Failed to deserialize streaming packet: Mismatch between number of skeleton(%zu) and packet(%zu) joints",
            poseJoints, packing.joints.size());
    return std::unexpected(StreamingError::SkeletonMismatch);
  }
  if (poseFloats != packing.floatNames.size()) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource,
            "Failed to deserialize streaming packet: Mismatch between number of skeleton(%zu) and packet(%zu) params",
            poseFloats, packing.floatNames.size());
    return std::unexpected(StreamingError::SkeletonMismatch);
  }
  if (auto header = deserializePoseHeader(reader, frame); !header) return header;
  animation::Pose& pose = *frame.pose;
  const auto lod = static_cast<std::size_t>(frame.lod);
  for (const JointPacking& joint : packing.joints) {
    const auto index = static_cast<std::size_t>(joint.jointIndex);
    // Mirrors the writer's skip: such a joint has no bits in the stream, and reading some for it
    // would shift all that follows.
    if (joint.jointIndex < 0 || index >= poseJoints) continue;
    math::Transform& transform = pose.jointTransforms[index];
    const JointLodModes& modes = joint.modes[lod];
    const glm::vec4 reference(glm::vec3(joint.referenceTranslation), 1.0f);
    Streaming::unpackVector(reader, modes.translation, transform.translation, reference);
    Streaming::unpackQuaternion(reader, modes.rotation, transform.rotation, joint.twistAxis);
    Streaming::unpackVector(reader, modes.scale, transform.scale, glm::vec4(0.0f));
  }
  const std::span<float> values(pose.floatValues);
  forEachFloatRun(packing.lodFloatModes[lod], [&](PackFloat mode, std::size_t first, std::size_t count) {
    Streaming::unpackFloats(reader, mode, values.subspan(first, count));
  });
  // One check covers the whole body. The pose is filled in place and is not restored on this
  // error.
  if (reader.overflow()) return overflowed();
  return {};
}

}  // namespace avatar::streaming
