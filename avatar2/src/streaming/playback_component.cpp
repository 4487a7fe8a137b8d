/*
 * Receives pose packets, queues their frames and shows the entity a pose for the current playback
 * time. feed splits the bytes into packets, and consumePacket stores a frame decoded or, when its
 * packing is not registered, as raw bytes that ensureDecoded tries again later. Stored frames
 * drive stepClock, which estimates the sender's time; update subtracts the delay, drops frames
 * that are past and gives one pose or a blend of two to a retargeter. A remoteTimeUs_ of 0 means
 * that recording time applies instead. words_ is scratch space that each decoding overwrites.
 */
#include "streaming/playback_component.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/debug/debug_draw.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "core/profiling/source_log.h"
#include "animation/service/assets_component.h"
#include "assets/animation_items.h"
#include "entities/animation_output_data_component.h"
#include "entities/entity.h"
#include "streaming/bit_stream.h"
#include "streaming/packet.h"
#include "streaming/pose_frame.h"
#include "streaming/skeleton_packing.h"
#include "streaming/streaming_events.h"

namespace avatar::streaming {

namespace {

constexpr const char* kLogSource = "Streaming";
constexpr std::int64_t kJumpThresholdUs = 1'000'000;
// Share of the relative clock error that one snapshot adds to the rate; being small, it keeps
// uneven arrival from swinging the playback speed.
constexpr double kRateGain = 0.0024999999441206455;
constexpr float kMinRate = 0.98f;
constexpr float kMaxRate = 1.02f;

std::unexpected<StreamingError> failure(StreamingError error) { return std::unexpected(error); }

// Local microseconds scaled by the rate, in single precision, rounded half away from zero.
std::int64_t scaled(std::int64_t elapsedUs, float rate) {
  return std::llround(static_cast<float>(elapsedUs) * rate);
}

// Decodes the words into a pooled pose of the packing's hierarchy, its joints not sent
// left at the rest pose.
std::expected<PlaybackFrame::Decoded, StreamingError> decode(const SkeletonPacking& packing,
                                                             const std::vector<std::uint64_t>& words) {
  if (!packing.hierarchy) return failure(StreamingError::InvalidData);
  PoseFrame header;
  header.pose = packing.hierarchy->acquirePooledPose();
  if (!header.pose) return failure(StreamingError::InvalidData);
  header.pose->resetToDefault();
  // Starts at the first bit again, so the words must include the pose header even if the caller
  // has already read it with a reader of its own.
  BitReader reader(words.data(), static_cast<std::uint32_t>(words.size()));
  if (StreamingResult read = deserializePose(reader, packing, header); !read) return failure(read.error());
  return PlaybackFrame::Decoded{std::move(header.pose), packing.hierarchyItem ? packing.hierarchyItem->assetId() : 0};
}

}  // namespace

Streaming::PlaybackComponent::PlaybackComponent(Entity& entity, Streaming& streaming)
    : entities::Component(entity), streaming_(&streaming) {
  streaming.addPlayback(this);
}

// Pairs with addPlayback in the constructor; Streaming therefore has to outlive this component.
Streaming::PlaybackComponent::~PlaybackComponent() { streaming_->removePlayback(this); }

// Expects whole packets in each call. The loop ends with an empty queue or clears it on an error,
// so the start of a packet whose rest has not arrived is dropped with BufferTooSmall instead of
// waiting for the next call. Frames stored from earlier packets stay.
StreamingResult Streaming::PlaybackComponent::feed(const std::uint8_t* data, std::uint64_t count) {
  received_.push(data, static_cast<std::size_t>(count));
  bool pending = false;
  while (received_.size() > 0) {
    const StreamingResult consumed = consumePacket();
    if (consumed) continue;
    // A pending packet has been consumed and kept as a raw frame, so the loop goes on and the
    // result is reported once at the end.
    if (consumed.error() == StreamingError::DeserializationPending) {
      pending = true;
      continue;
    }
    received_.clear();
    return consumed;
  }
  if (pending) return failure(StreamingError::DeserializationPending);
  return {};
}

StreamingResult Streaming::PlaybackComponent::consumePacket() {
  const auto chunk = locatePoseChunk(received_);
  if (!chunk) return failure(chunk.error());
  // A null destination skips the headers, which locatePoseChunk has only peeked at.
  received_.read(chunk->dataOffset, nullptr);
  chunkData_.resize(chunk->dataSize);
  received_.read(chunk->dataSize, chunkData_.data());
  wordsFromBytes(chunkData_.data(), chunkData_.size(), words_);

  PlaybackFrame frame;
  PoseFrame header;
  BitReader reader(words_.data(), static_cast<std::uint32_t>(words_.size()));
  // The header can be read without a packing, so even a frame that stays raw has the time and
  // level needed for ordering and for the clock.
  if (StreamingResult read = deserializePoseHeader(reader, header); !read) return read;
  frame.timeUs = static_cast<std::int64_t>(header.timeUs);
  frame.lod = header.lod;
  frame.isSnapshot = header.isSnapshot;
  if (const auto decoder = streaming_->findEncoderByHash(chunk->packingHash)) {
    auto decoded = decode(*decoder, words_);
    if (!decoded) return failure(decoded.error());
    frame.data = std::move(*decoded);
  } else {
    frame.data = PlaybackFrame::Raw{std::move(chunkData_), chunk->packingHash};
    // Gives the moved-from buffer a defined empty state before the next packet resizes it.
    chunkData_ = {};
  }

  bool replacement = false;
  if (!frames_.empty() && frames_.back().timeUs == frame.timeUs) {
    // A lower number means more detail. With level 2 stored for this time, an arriving level 0
    // takes its place, while another 2 or a 3 is dropped, and the answer then tells whether the
    // frame that was kept is decoded.
    if (frame.lod >= frames_.back().lod) {
      if (frames_.back().decoded() != nullptr) return {};
      return failure(StreamingError::DeserializationPending);
    }
    frames_.pop_back();
    replacement = true;
  }
  const bool raw = frame.decoded() == nullptr;
  frames_.push_back(std::move(frame));
  // The frame has been moved into the queue, so the clock has to read it from there.
  stepClock(frames_.back(), replacement);
  if (raw) return failure(StreamingError::DeserializationPending);
  return {};
}

void Streaming::PlaybackComponent::stepClock(const PlaybackFrame& frame, bool replacement) {
  const std::int64_t now = streaming_->clock();
  if (!frame.isSnapshot) {
    // A recording frame switches off the snapshot clock, and the zero in remoteTimeUs_ makes
    // update advance recording time instead.
    syncLocalTimeUs_ = now;
    remoteTimeUs_ = 0;
    clockRate_ = 1.0f;
    lastSnapshotArrivalUs_ = 0;
    autoDelayUs_ = 0;
    // Only the first frame sets the start; later ones must not pull back the time that update has
    // advanced.
    if (recordingTimeUs_ == 0) recordingTimeUs_ = frame.timeUs;
    return;
  }
  // The first snapshot has nothing to be compared with, so its time is taken as it is.
  if (remoteTimeUs_ == 0) {
    remoteTimeUs_ = frame.timeUs;
  } else {
    const std::int64_t elapsed = now - syncLocalTimeUs_;
    remoteTimeUs_ += scaled(elapsed, clockRate_);
    // Two snapshots within one host frame say nothing about the rate.
    if (elapsed != 0) {
      // The estimate is not set to the frame's time but steered towards it by the rate. If 100000
      // us passed at rate 1 and the frame is 10000 us ahead of the prediction, the relative error
      // is 0.1 and the rate rises by 0.00025.
      const double step = static_cast<double>(frame.timeUs - remoteTimeUs_) / static_cast<double>(elapsed) * kRateGain;
      clockRate_ = std::clamp(static_cast<float>(step + clockRate_), kMinRate, kMaxRate);
    }
  }
  syncLocalTimeUs_ = now;
  // A rate limited to 2 percent would need more than 50 seconds to make up for one second, so
  // larger gaps are jumped and the measured delay starts over.
  if (std::llabs(remoteTimeUs_ - frame.timeUs) > kJumpThresholdUs) {
    KYX_LOG_AS(logger::Level::Warn, kLogSource, "Snapshot remote time prediction exceeds one second. Jumping to new time.");
    remoteTimeUs_ = frame.timeUs;
    clockRate_ = 1.0f;
    lastSnapshotArrivalUs_ = 0;
    autoDelayUs_ = 0;
  }
  // A replacement is a second packet for the same moment, and its arrival would falsify the
  // measured interval.
  if (replacement) return;
  if (lastSnapshotArrivalUs_ == 0) lastSnapshotArrivalUs_ = now;
  const std::int64_t interval = now - lastSnapshotArrivalUs_;
  if (interval <= 0) return;
  // The delay aims at two arrival intervals. A first interval of 50000 us sets it to 100000; if
  // 66000 follows, it moves by a sixteenth of the 32000 difference to 102000.
  autoDelayUs_ = autoDelayUs_ == 0 ? 2 * interval : autoDelayUs_ + (2 * interval - autoDelayUs_) / 16;
  lastSnapshotArrivalUs_ = now;
}

StreamingResult Streaming::PlaybackComponent::update(std::int64_t elapsedUs) {
  if (frames_.empty()) return failure(StreamingError::DataNotAvailable);
  const std::int64_t delay = autoDelay_ ? autoDelayUs_ : timeDelayUs_;
  if (remoteTimeUs_ != 0) {
    // Extrapolates from the last snapshot by local time, so elapsedUs counts only for recordings.
    // An estimate of 5000000 us, 20000 us later at rate 1 and with a delay of 100000, gives
    // 4920000.
    playbackTimeUs_ = remoteTimeUs_ + scaled(streaming_->clock() - syncLocalTimeUs_, clockRate_) - delay;
  } else {
    recordingTimeUs_ += elapsedUs;
    playbackTimeUs_ = recordingTimeUs_ - delay;
  }
  while (frames_.size() > 2 && playbackTimeUs_ >= frames_[1].timeUs) frames_.pop_front();
  // Time and queue have moved on by now, so an entity that becomes active again does not resume
  // with old frames; lastUpdateApplied_ keeps its value.
  if (!entity().isActive()) return {};
  // Whatever the retargeting draws is placed at this entity.
  const RootRecord root = entity().getRootTransform();
  animation::debug::setThreadDebugRootTransform({root.transform, root.skeletonDrawingFlags});

  StreamingResult shown;
  PlaybackFrame& first = frames_.front();
  // With a single frame, or before the first one is due, that frame is shown without blending.
  if (frames_.size() > 1 && first.timeUs < playbackTimeUs_) {
    PlaybackFrame& second = frames_[1];
    const std::int64_t span = second.timeUs - first.timeUs;
    const double x = span != 0 ? static_cast<double>(playbackTimeUs_ - first.timeUs) / static_cast<double>(span) : 1.0;
    // Stored unclamped for fillState. With frames at 1000 and 2000 and playback at 2500 it is 1.5,
    // while the weight stops at 1 and holds the newer pose.
    interpolationFactor_ = static_cast<float>(x);
    const float weight = std::clamp(interpolationFactor_, 0.0f, 1.0f);
    shown = ensureDecoded(first);
    // An undecodable second frame does not stop playback: the first is shown alone.
    if (shown && !ensureDecoded(second)) {
      shown = apply(first, first.lod);
    } else if (shown && first.decoded()->sourceAssetId == second.decoded()->sourceAssetId) {
      shown = interpolate(first, second, weight);
    } else if (shown) {
      // Poses of different source skeletons cannot be blended, so the newer one is shown at once,
      // with the older as fallback. Both pass the first frame's level, which selects the
      // retargeter slot.
      shown = apply(second, first.lod);
      if (!shown) shown = apply(first, first.lod);
    }
  } else {
    shown = ensureDecoded(first);
    if (shown) shown = apply(first, first.lod);
  }
  lastUpdateApplied_ = shown.has_value();
  return shown;
}

StreamingResult Streaming::PlaybackComponent::ensureDecoded(PlaybackFrame& frame) {
  if (frame.decoded() != nullptr) return {};
  const auto* raw = std::get_if<PlaybackFrame::Raw>(&frame.data);
  if (raw == nullptr) return failure(StreamingError::InvalidData);
  const auto decoder = streaming_->findEncoderByHash(raw->packingHash);
  // The raw bytes stay in place, so the next update can try again once a packing with this hash is
  // registered.
  if (!decoder) return failure(StreamingError::DeserializationPending);
  if (raw->bytes.size() % 8 != 0) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Streaming: invalid pose packet size: %zu", raw->bytes.size());
    return failure(StreamingError::InvalidData);
  }
  wordsFromBytes(raw->bytes.data(), raw->bytes.size(), words_);
  auto decoded = decode(*decoder, words_);
  if (!decoded) {
    // Marks the frame as unusable: later calls find neither a decoded pose nor raw bytes and
    // answer InvalidData without decoding again. raw points into this data and is invalid from
    // here on.
    frame.data = std::monostate{};
    return failure(decoded.error());
  }
  frame.data = std::move(*decoded);
  return {};
}

// Copies the frame into the retargeter's own source pose and retargets from there, so the stored
// frame stays unchanged and can be shown again. The frame must already be decoded.
StreamingResult Streaming::PlaybackComponent::apply(const PlaybackFrame& frame, std::int32_t lod) {
  const PlaybackFrame::Decoded& decoded = *frame.decoded();
  IStreamingRetarget& retargeter = retargeterFor(lod, decoded.sourceAssetId);
  auto* output = entity().getComponent<entities::AnimationOutputDataComponent>();
  // An id of 0 stands for a missing hierarchy. The comparison with the frame's id also catches a
  // retargeter that was set up for another source.
  if (retargeter.sourceHierarchyId() == 0 || retargeter.targetHierarchyId() == 0 ||
      retargeter.sourceHierarchyId() != static_cast<std::int32_t>(decoded.sourceAssetId) || output == nullptr)
    return failure(StreamingError::SkeletonMismatch);
  animation::Pose& destination = retargeter.sourcePose();
  const animation::Pose& pose = *decoded.pose;
  // A frame of another skeleton than the pose it lands in is not copied at all.
  if (destination.jointTransforms.size() != pose.jointTransforms.size() ||
      destination.floatValues.size() != pose.floatValues.size())
    return failure(StreamingError::SkeletonMismatch);
  std::copy(pose.jointTransforms.begin(), pose.jointTransforms.end(), destination.jointTransforms.begin());
  std::copy(pose.floatValues.begin(), pose.floatValues.end(), destination.floatValues.begin());
  (void)retargeter.retarget(*output);
  return {};
}

StreamingResult Streaming::PlaybackComponent::interpolate(const PlaybackFrame& first, const PlaybackFrame& second,
                                                          float weight) {
  const std::uint32_t source = first.decoded()->sourceAssetId;
  IStreamingRetarget& retargeter = retargeterFor(first.lod, source);
  auto* output = entity().getComponent<entities::AnimationOutputDataComponent>();
  if (retargeter.sourceHierarchyId() == 0 || retargeter.targetHierarchyId() == 0 ||
      retargeter.sourceHierarchyId() != static_cast<std::int32_t>(source) || output == nullptr)
    return failure(StreamingError::SkeletonMismatch);
  // The blend is written straight into the retargeter's source pose, which saves a temporary pose;
  // retargeting follows only if the blend succeeded.
  StreamingResult blended =
      interpolatePoses(*first.decoded()->pose, *second.decoded()->pose, retargeter.sourcePose(), weight);
  if (blended) (void)retargeter.retarget(*output);
  return blended;
}

IStreamingRetarget& Streaming::PlaybackComponent::retargeterFor(std::int32_t lod, std::uint32_t sourceAssetId) {
  const auto* assets = entity().getComponent<animation::AssetsComponent>();
  const std::uint32_t target = assets != nullptr && assets->hierarchyItem() ? assets->hierarchyItem()->assetId() : 0;
  // Level 0 has a slot of its own and the other levels share one, so switching between full and
  // reduced detail does not rebuild a retargeter each time. The returned reference is valid until
  // its slot is rebuilt.
  std::unique_ptr<IStreamingRetarget>& slot = lod == 0 ? retargetLod0_ : retargetLowerLods_;
  if (slot && !retargetDirty_ && slot->sourceHierarchyId() == static_cast<std::int32_t>(sourceAssetId) &&
      slot->targetHierarchyId() == static_cast<std::int32_t>(target))
    return *slot;
  slot = createStreamingRetarget(*streaming_, entity(), sourceAssetId, target, lod == 0);
  retargetDirty_ = false;
  return *slot;
}

bool Streaming::PlaybackComponent::setPlaybackTimeDelay(std::int64_t delayUs) {
  // False without an event means that nothing changed; coming from the automatic delay, even an
  // equal number counts as a change.
  if (!autoDelay_ && delayUs == timeDelayUs_) return false;
  timeDelayUs_ = delayUs;
  lastSnapshotArrivalUs_ = 0;
  autoDelayUs_ = 0;
  autoDelay_ = false;
  return sendDelayEvent(delayUs, false);
}

bool Streaming::PlaybackComponent::setAutoPlaybackTimeDelay() {
  if (autoDelay_) return false;
  autoDelay_ = true;
  timeDelayUs_ = 0;
  lastSnapshotArrivalUs_ = 0;
  // The automatic delay is 0 until two snapshots have arrived at different local times, as
  // stepClock needs an interval to measure.
  autoDelayUs_ = 0;
  return sendDelayEvent(0, true);
}

bool Streaming::PlaybackComponent::sendDelayEvent(std::int64_t delayUs, bool automatic) {
  return streaming_->playbackTimeDelaySetEvent().sendWithPayload(
      events::PlaybackTimeDelayInfo{entity().id(), delayUs, automatic});
}

void Streaming::PlaybackComponent::fillState(kyxAvatar2StreamingPlaybackState& state) const {
  state.frameCount = static_cast<std::uint32_t>(frames_.size());
  // Without frames the two frame times in state keep what the caller put there, so frameCount has
  // to be checked first.
  if (!frames_.empty()) {
    state.oldestFrameTimeUs = frames_.front().timeUs;
    state.newestFrameTimeUs = frames_.back().timeUs;
  }
  state.remoteTimeUs = remoteTimeUs_;
  state.syncLocalTimeUs = syncLocalTimeUs_;
  state.recordingTimeUs = recordingTimeUs_;
  state.interpolationFactor = interpolationFactor_;
  state.lastUpdateApplied = lastUpdateApplied_ ? 1 : 0;
  state.playbackTimeUs = playbackTimeUs_;
}

}  // namespace avatar::streaming
