/*
 * Turns an entity's current output pose into a packet and appends it to the byte stream of the
 * requested level. The writer and the packet buffer are members reused from capture to capture,
 * while the pose and its packing are looked up anew each time. A recording component additionally
 * registers itself with Streaming for as long as it lives.
 */
#include "streaming/capture_component.h"

#include "animation/pose.h"
#include "core/profiling/source_log.h"
#include "animation/service/update_component.h"
#include "entities/entity.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"

namespace avatar::streaming {

namespace {
constexpr std::size_t kReservedWords = 1024;
}

Streaming::CaptureComponent::CaptureComponent(Entity& entity, Streaming& streaming)
    : entities::Component(entity), streaming_(&streaming) {
  writer_.reserve(kReservedWords);
  packet_.reserve(kReservedWords * sizeof(std::uint64_t));
}

StreamingResult Streaming::CaptureComponent::capture(bool isSnapshot, std::int64_t timeUs, std::int32_t lod) {
  const auto* update = entity().getComponent<animation::UpdateComponent>();
  const animation::Pose* pose = update != nullptr ? update->getOutputPose() : nullptr;
  if (pose == nullptr) return std::unexpected(StreamingError::DataNotAvailable);
  const std::shared_ptr<const SkeletonPacking> packing =
      streaming_->findEncoderByAssetId(update->getCurrentHierarchyAssetId());
  if (!packing) {
    KYX_LOG_AS(logger::Level::Warn, "Streaming",
               "Entity %p has no packing associated with it's anim package, can't serve the serialization request",
               static_cast<const void*>(&entity()));
    return std::unexpected(StreamingError::DataNotAvailable);
  }
  // The pose refers to its hierarchy weakly, so the hierarchy can be gone while the pose is still
  // there.
  if (pose->hierarchy.expired()) return std::unexpected(StreamingError::DataNotAvailable);
  // The serializer reads the pose through a shared reference it does not keep.
  const PoseFrame frame{isSnapshot, static_cast<std::uint64_t>(timeUs), lod,
                        std::shared_ptr<animation::Pose>(std::shared_ptr<void>(), const_cast<animation::Pose*>(pose))};
  // The buffer still holds the previous packet, which would otherwise be pushed again in front of
  // the new one.
  packet_.clear();
  // A failed write returns before the push, so the stream receives a whole packet or nothing.
  if (StreamingResult written = writePosePacket(writer_, *packing, frame, packet_); !written) return written;
  lodStreams[static_cast<std::size_t>(lod)].push(packet_.data(), packet_.size());
  return {};
}

Streaming::RecordingComponent::RecordingComponent(Entity& entity, Streaming& streaming)
    : CaptureComponent(entity, streaming) {
  streaming.addRecording(this);
}

// Undoes the constructor's registration, so that Streaming is not left with a pointer to a
// destroyed component.
Streaming::RecordingComponent::~RecordingComponent() { streaming().removeRecording(this); }

}  // namespace avatar::streaming
