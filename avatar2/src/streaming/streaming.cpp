/*
 * Runs the streaming clock and drives the components that capture and play back an entity's pose.
 * Each frame, preUpdate advances the clock and updates the playbacks, and postUpdate then stamps
 * the captures with the same time. Whether an entity records, holds a snapshot or plays back is
 * read from the component it carries, so starting and stopping just add and remove one. Captured
 * bytes wait in one queue per level of detail until serializeRecording drains them. A separate
 * registry keeps skeleton packings and hierarchies, which the retargeting looks up by asset id.
 */
#include "streaming/streaming.h"

#include <cstring>

#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "assets/original_item_collection.h"
#include "entities/entity.h"
#include "streaming/capture_component.h"
#include "streaming/playback_component.h"
#include "streaming/skeleton_packing.h"
#include "streaming/streaming_events.h"

namespace avatar::streaming {

namespace {

constexpr const char* kLogSource = "Streaming";

// Keeps the last failure of a walk over several components.
void keepFailure(StreamingResult& kept, const StreamingResult& result) {
  // A later success does not clear an earlier failure. The callers walk unordered sets, so with
  // several failures it is unspecified which one is returned.
  if (!result) kept = result;
}

template <class Component>
bool removeAndSend(Entity& entity, ::events::EventDeclaration& event) {
  (void)entity.removeComponent<Component>();
  // Sent after the removal, with the id read from the entity, which outlives its component.
  return event.sendWithPayload(events::PlaybackInfo{entity.id()});
}

}  // namespace

Streaming::Streaming()
    : onPlaybackStart_("OnPlaybackStart", events::kPlaybackInfoPayload),
      onPlaybackStop_("OnPlaybackStop", events::kPlaybackInfoPayload),
      onRecordStart_("OnRecordStart", events::kPlaybackInfoPayload),
      onRecordStop_("OnRecordStop", events::kPlaybackInfoPayload),
      onPlaybackTimeDelaySet_("OnPlaybackTimeDelaySet", events::kPlaybackInfoPayload) {}

Streaming::~Streaming() = default;

StreamingResult Streaming::preUpdate(float frameTime) {
  const avatarSystem::profiling::NamedScope scope("Streaming::preUpdate", __FILE__, __LINE__);
  // Truncated to whole microseconds: a frame of 1/72 s is about 13888.9 us and counts as 13888.
  const auto elapsedUs = static_cast<std::int64_t>(frameTime * 1000000.0f);
  clockUs_ += elapsedUs;
  StreamingResult result;
  // The clock has already moved, so a playback that reads clock() sees this frame's time. An
  // update must not start or stop a playback, as that would change the set during the walk.
  for (PlaybackComponent* playback : playbacks_) keepFailure(result, playback->update(elapsedUs));
  return result;
}

StreamingResult Streaming::postUpdate(float) {
  const avatarSystem::profiling::NamedScope scope("Streaming::postUpdate", __FILE__, __LINE__);
  StreamingResult result;
  // Level 0 only; the reduced levels are captured by recordSnapshot alone.
  for (RecordingComponent* recording : recordings_) keepFailure(result, recording->capture(false, clockUs_, 0));
  return result;
}

bool Streaming::isRecording(const Entity& entity) const { return entity.getComponent<RecordingComponent>() != nullptr; }

bool Streaming::hasCapture(const Entity& entity) const { return captureOf(entity) != nullptr; }

Streaming::CaptureComponent* Streaming::captureOf(const Entity& entity) const {
  // A recording hides a snapshot: while both exist, the size and the bytes come from the
  // recording, and the snapshot's become reachable once the recording stops.
  if (auto* recording = entity.getComponent<RecordingComponent>()) return recording;
  return entity.getComponent<SnapshotComponent>();
}

bool Streaming::recordStart(Entity& entity) {
  // Callers check isRecording first. The new component enters itself in recordings_, which is how
  // postUpdate finds it.
  entity.addComponent(std::make_unique<RecordingComponent>(entity, *this));
  return onRecordStart_.sendWithPayload(events::PlaybackInfo{entity.id()});
}

bool Streaming::recordStop(Entity& entity) { return removeAndSend<RecordingComponent>(entity, onRecordStop_); }

StreamingResult Streaming::recordSnapshot(Entity& entity) {
  auto* snapshot = entity.getComponent<SnapshotComponent>();
  if (snapshot == nullptr) snapshot = &entity.addComponent(std::make_unique<SnapshotComponent>(entity, *this));
  // All levels are emptied before the first capture, so a failure part way leaves the later levels
  // empty rather than holding packets of an older snapshot.
  for (ByteQueue& stream : snapshot->lodStreams) stream.clear();
  for (std::int32_t lod = 0; lod < kNumRecordingLods; ++lod) {
    if (StreamingResult captured = snapshot->capture(true, clockUs_, lod); !captured) return captured;
  }
  return {};
}

bool Streaming::serializeRecording(const Entity& entity, std::uint32_t lod, std::uint8_t* destination,
                                   std::uint64_t* size) {
  // The caller must have checked hasCapture and the range of lod, as the exports do.
  ByteQueue& stream = captureOf(entity)->lodStreams[lod];
  const std::uint64_t waiting = stream.size();
  // All or nothing: with 300 bytes waiting and a capacity of 256, the 256 bytes are zeroed and the
  // 300 stay for a later call. An empty stream succeeds with a size of 0.
  if (waiting > *size) {
    std::memset(destination, 0, static_cast<std::size_t>(*size));
    *size = 0;
    return false;
  }
  *size = waiting;
  stream.read(static_cast<std::size_t>(waiting), destination);
  return true;
}

std::uint64_t Streaming::recordingSize(const Entity& entity, std::uint32_t lod) const {
  return captureOf(entity)->lodStreams[lod].size();
}

bool Streaming::isPlayingBack(const Entity& entity) const {
  return entity.getComponent<PlaybackComponent>() != nullptr;
}

bool Streaming::playbackStart(Entity& entity) {
  entity.addComponent(std::make_unique<PlaybackComponent>(entity, *this));
  return onPlaybackStart_.sendWithPayload(events::PlaybackInfo{entity.id()});
}

bool Streaming::playbackStop(Entity& entity) { return removeAndSend<PlaybackComponent>(entity, onPlaybackStop_); }

StreamingResult Streaming::feed(Entity& entity, const std::uint8_t* data, std::uint64_t count) {
  // Needs a running playback, unlike the two delay setters below, which answer false without one.
  return entity.getComponent<PlaybackComponent>()->feed(data, count);
}

bool Streaming::setPlaybackTimeDelay(Entity& entity, std::int64_t delayUs) {
  auto* playback = entity.getComponent<PlaybackComponent>();
  return playback != nullptr && playback->setPlaybackTimeDelay(delayUs);
}

bool Streaming::setAutoPlaybackTimeDelay(Entity& entity) {
  auto* playback = entity.getComponent<PlaybackComponent>();
  return playback != nullptr && playback->setAutoPlaybackTimeDelay();
}

StreamingResult Streaming::getPlaybackState(const Entity& entity, kyxAvatar2StreamingPlaybackState& state) const {
  entity.getComponent<PlaybackComponent>()->fillState(state);
  return {};
}

void Streaming::invalidateRetarget(Entity& entity) {
  if (auto* playback = entity.getComponent<PlaybackComponent>()) playback->invalidateRetarget();
}

void Streaming::registerPackings(const ::asset::ItemCollection& collection) {
  (void)registerCollection(collection);
  const auto& originals = collection.getItemsOfType<::asset::OriginalItemCollection>();
  if (originals.empty()) return;
  // Only the first original item counts, and it may hold no collection.
  const auto* original = dynamic_cast<const ::asset::OriginalItemCollection*>(originals.front().get());
  if (original != nullptr && original->original()) (void)registerCollection(*original->original());
}

bool Streaming::registerCollection(const ::asset::ItemCollection& collection) {
  const std::uint32_t key = collection.assetId();
  // Only a success is remembered; a collection that lacked an item is tried again on the next
  // call.
  if (encodersByAssetId_.contains(key)) return true;
  const auto& hierarchies = collection.getItemsOfType<::asset::ModelAnimationHierarchy>();
  const auto& encodings = collection.getItemsOfType<::asset::SkeletonEncodingItem>();
  if (hierarchies.empty() || encodings.empty()) return false;
  auto hierarchy = std::dynamic_pointer_cast<const ::asset::ModelAnimationHierarchy>(hierarchies.front());
  const auto* encoding = dynamic_cast<const ::asset::SkeletonEncodingItem*>(encodings.front().get());
  if (!hierarchy || encoding == nullptr || !encoding->definition()) return false;
  auto packing = std::make_shared<const SkeletonPacking>(buildSkeletonPacking(hierarchy, *encoding->definition()));
  // Collections with equal packings share a hash, and the first packing stays in place. If the
  // contents differ, the clash is logged: lookups by hash keep finding the first packing, while
  // lookups by asset id find each collection's own.
  const auto [held, inserted] = encodersByHash_.try_emplace(packing->hash(), packing);
  if (!inserted && !(*held->second == *packing))
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Hash collision in streaming encoders. %u", packing->hash());
  encodersByAssetId_.emplace(key, packing);
  // Keyed by the hierarchy's own asset id, not the collection's. The id is read before try_emplace
  // can move the pointer.
  hierarchiesByAssetId_.try_emplace(hierarchy->assetId(), std::move(hierarchy));
  return true;
}

std::shared_ptr<const SkeletonPacking> Streaming::findEncoderByHash(std::uint32_t hash) const {
  const auto found = encodersByHash_.find(hash);
  return found != encodersByHash_.end() ? found->second : nullptr;
}

std::shared_ptr<const SkeletonPacking> Streaming::findEncoderByAssetId(std::uint32_t collectionAssetId) const {
  const auto found = encodersByAssetId_.find(collectionAssetId);
  return found != encodersByAssetId_.end() ? found->second : nullptr;
}

std::shared_ptr<const ::asset::ModelAnimationHierarchy> Streaming::findHierarchyByAssetId(std::uint32_t assetId) const {
  const auto found = hierarchiesByAssetId_.find(assetId);
  return found != hierarchiesByAssetId_.end() ? found->second : nullptr;
}

}  // namespace avatar::streaming
