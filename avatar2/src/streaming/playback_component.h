#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <variant>
#include <vector>

#include "entities/component.h"
#include "streaming/byte_queue.h"
#include "streaming/streaming.h"
#include "streaming/streaming_retarget.h"

namespace animation {
class Pose;
}

namespace avatar::streaming {

// A received pose, decoded once its packing is known.
struct PlaybackFrame {
  struct Decoded {
    std::shared_ptr<animation::Pose> pose;
    std::uint32_t sourceAssetId = 0;
  };
  struct Raw {
    std::vector<std::uint8_t> bytes;
    std::uint32_t packingHash = 0;
  };
  // Empty: the late decoding failed.
  using Data = std::variant<std::monostate, Decoded, Raw>;

  std::int64_t timeUs = 0;
  std::int32_t lod = 0;
  bool isSnapshot = false;
  Data data;

  const Decoded* decoded() const { return std::get_if<Decoded>(&data); }
};

// Turns the bytes fed to a receiving entity into frames and writes, at every update, the
// pose of the playback time into the entity's animation output. Its clock follows the
// sender's through snapshots, with a delay.
class Streaming::PlaybackComponent final : public entities::Component {
 public:
  PlaybackComponent(Entity& entity, Streaming& streaming);
  ~PlaybackComponent() override;

  // Whole packets: a trailing part fails with BufferTooSmall and is dropped with the
  // rest of the receive buffer; the frames queued before stay.
  StreamingResult feed(const std::uint8_t* data, std::uint64_t count);
  StreamingResult update(std::int64_t elapsedUs);
  bool setPlaybackTimeDelay(std::int64_t delayUs);
  bool setAutoPlaybackTimeDelay();
  void fillState(kyxAvatar2StreamingPlaybackState& state) const;
  void invalidateRetarget() { retargetDirty_ = true; }

  std::size_t frameCount() const { return frames_.size(); }

 private:
  StreamingResult consumePacket();
  void stepClock(const PlaybackFrame& frame, bool replacement);
  StreamingResult ensureDecoded(PlaybackFrame& frame);
  StreamingResult apply(const PlaybackFrame& frame, std::int32_t lod);
  StreamingResult interpolate(const PlaybackFrame& first, const PlaybackFrame& second, float weight);
  IStreamingRetarget& retargeterFor(std::int32_t lod, std::uint32_t sourceAssetId);
  bool sendDelayEvent(std::int64_t delayUs, bool automatic);

  std::int64_t playbackTimeUs_ = 0;
  std::int64_t recordingTimeUs_ = 0;
  std::int64_t syncLocalTimeUs_ = 0;
  std::int64_t remoteTimeUs_ = 0;
  float clockRate_ = 1.0f;
  std::int64_t lastSnapshotArrivalUs_ = 0;
  std::int64_t autoDelayUs_ = 0;
  bool autoDelay_ = true;
  std::int64_t timeDelayUs_ = 0;
  ByteQueue received_;
  std::deque<PlaybackFrame> frames_;
  float interpolationFactor_ = 0.0f;
  std::vector<std::uint8_t> chunkData_;
  std::vector<std::uint64_t> words_;
  bool lastUpdateApplied_ = false;
  std::unique_ptr<IStreamingRetarget> retargetLod0_;
  std::unique_ptr<IStreamingRetarget> retargetLowerLods_;
  Streaming* streaming_;
  bool retargetDirty_ = false;
};

}  // namespace avatar::streaming
