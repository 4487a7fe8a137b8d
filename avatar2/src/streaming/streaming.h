#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "core/facet.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "loading/asset_api/result_mapping.h"
#include "core/events/event_declaration.h"
#include "streaming/skeleton_encoding.h"

namespace asset {
class ItemCollection;
class ModelAnimationHierarchy;
}  // namespace asset

namespace avatar::streaming {

class BitReader;
class BitWriter;

// The codes a status carries; 2 is not used. avatar::streaming::toKyxAvatar2Result
// (the shared result tables) answers the results of the same names.
enum class StreamingError : std::int32_t {
  DataNotAvailable = 0,
  BufferTooSmall = 1,
  InvalidData = 3,
  SkeletonMismatch = 4,
  DeserializationPending = 5,
};
using StreamingResult = std::expected<void, StreamingError>;

}  // namespace avatar::streaming

struct kyxAvatar2StreamingPlaybackState;

namespace avatar {
class Entity;
}

namespace avatar::streaming {

struct SkeletonPacking;

class IStreaming {
 public:
  virtual ~IStreaming() = default;
  // Advances the clock and plays every receiving entity, before the entities animate.
  virtual StreamingResult preUpdate(float frameTime) = 0;
  // Captures every recording entity at full detail, after render.
  virtual StreamingResult postUpdate(float frameTime) = 0;
  virtual bool isRecording(const Entity& entity) const = 0;
  // A recording or a snapshot.
  virtual bool hasCapture(const Entity& entity) const = 0;
  // Each answers whether its event was sent.
  virtual bool recordStart(Entity& entity) = 0;
  virtual bool recordStop(Entity& entity) = 0;
  // One packet per level of detail, all of the same time, replacing the last snapshot.
  virtual StreamingResult recordSnapshot(Entity& entity) = 0;
  // Moves the level's bytes out when they fit the capacity in *size (then *size is their
  // count); otherwise *size is 0, the capacity zeroed and the bytes stay.
  virtual bool serializeRecording(const Entity& entity, std::uint32_t lod, std::uint8_t* destination,
                                  std::uint64_t* size) = 0;
  virtual std::uint64_t recordingSize(const Entity& entity, std::uint32_t lod) const = 0;
  virtual std::int64_t clock() const = 0;
  virtual bool isPlayingBack(const Entity& entity) const = 0;
  virtual bool playbackStart(Entity& entity) = 0;
  virtual bool playbackStop(Entity& entity) = 0;
  virtual StreamingResult feed(Entity& entity, const std::uint8_t* data, std::uint64_t count) = 0;
  virtual bool setPlaybackTimeDelay(Entity& entity, std::int64_t delayUs) = 0;
  virtual bool setAutoPlaybackTimeDelay(Entity& entity) = 0;
  virtual StreamingResult getPlaybackState(const Entity& entity, kyxAvatar2StreamingPlaybackState& state) const = 0;
  // Builds the packing of the collection's hierarchy and skeleton encoding under the
  // collection's asset id, and likewise for the collection its first original item holds;
  // an id registered before is skipped.
  virtual void registerPackings(const ::asset::ItemCollection& collection) = 0;
  // The entity's playback builds its retargeters anew at its next update.
  virtual void invalidateRetarget(Entity& entity) = 0;
};

class Streaming final : public IStreaming, public Facet<IStreaming> {
 public:
  class CaptureComponent;
  class RecordingComponent;
  class SnapshotComponent;
  class PlaybackComponent;

  Streaming();
  ~Streaming() override;

  StreamingResult preUpdate(float frameTime) override;
  StreamingResult postUpdate(float frameTime) override;
  bool isRecording(const Entity& entity) const override;
  bool hasCapture(const Entity& entity) const override;
  bool recordStart(Entity& entity) override;
  bool recordStop(Entity& entity) override;
  StreamingResult recordSnapshot(Entity& entity) override;
  bool serializeRecording(const Entity& entity, std::uint32_t lod, std::uint8_t* destination,
                          std::uint64_t* size) override;
  std::uint64_t recordingSize(const Entity& entity, std::uint32_t lod) const override;
  std::int64_t clock() const override { return clockUs_; }
  bool isPlayingBack(const Entity& entity) const override;
  bool playbackStart(Entity& entity) override;
  bool playbackStop(Entity& entity) override;
  StreamingResult feed(Entity& entity, const std::uint8_t* data, std::uint64_t count) override;
  bool setPlaybackTimeDelay(Entity& entity, std::int64_t delayUs) override;
  bool setAutoPlaybackTimeDelay(Entity& entity) override;
  StreamingResult getPlaybackState(const Entity& entity, kyxAvatar2StreamingPlaybackState& state) const override;
  void registerPackings(const ::asset::ItemCollection& collection) override;
  void invalidateRetarget(Entity& entity) override;

  // Null when nothing is registered under the key.
  std::shared_ptr<const SkeletonPacking> findEncoderByHash(std::uint32_t hash) const;
  std::shared_ptr<const SkeletonPacking> findEncoderByAssetId(std::uint32_t collectionAssetId) const;
  std::shared_ptr<const ::asset::ModelAnimationHierarchy> findHierarchyByAssetId(std::uint32_t assetId) const;

  // The components announce themselves while they live.
  void addRecording(RecordingComponent* recording) { recordings_.insert(recording); }
  void removeRecording(RecordingComponent* recording) { recordings_.erase(recording); }
  void addPlayback(PlaybackComponent* playback) { playbacks_.insert(playback); }
  void removePlayback(PlaybackComponent* playback) { playbacks_.erase(playback); }
  ::events::EventDeclaration& playbackTimeDelaySetEvent() { return onPlaybackTimeDelaySet_; }

  // Quantisers of one value each. The reference is a translation's reference vector
  // (the zero vector for a scale); an unknown mode is logged and neither writes nor reads.
  static void packVector(BitWriter& writer, PackVector mode, const glm::vec4& vector, const glm::vec4& reference);
  static void unpackVector(BitReader& reader, PackVector mode, glm::vec4& out, const glm::vec4& reference);
  static void packQuaternion(BitWriter& writer, PackQuat mode, const glm::quat& rotation, const glm::vec4& twistAxis);
  static void unpackQuaternion(BitReader& reader, PackQuat mode, glm::quat& out, const glm::vec4& twistAxis);
  static void packFloats(BitWriter& writer, PackFloat mode, std::span<const float> run);
  static void unpackFloats(BitReader& reader, PackFloat mode, std::span<float> run);

 private:
  // Whether a packing exists for the collection afterwards.
  bool registerCollection(const ::asset::ItemCollection& collection);
  // The recording, else the snapshot; null with neither.
  CaptureComponent* captureOf(const Entity& entity) const;

  std::unordered_map<std::uint32_t, std::shared_ptr<const SkeletonPacking>> encodersByHash_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const SkeletonPacking>> encodersByAssetId_;
  std::int64_t clockUs_ = 0;
  std::unordered_set<PlaybackComponent*> playbacks_;
  std::unordered_set<RecordingComponent*> recordings_;
  std::unordered_map<std::uint32_t, std::shared_ptr<const ::asset::ModelAnimationHierarchy>> hierarchiesByAssetId_;
  ::events::EventDeclaration onPlaybackStart_;
  ::events::EventDeclaration onPlaybackStop_;
  ::events::EventDeclaration onRecordStart_;
  ::events::EventDeclaration onRecordStop_;
  ::events::EventDeclaration onPlaybackTimeDelaySet_;
};

}  // namespace avatar::streaming
