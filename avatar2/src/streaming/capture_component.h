#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "entities/component.h"
#include "streaming/bit_stream.h"
#include "streaming/byte_queue.h"
#include "streaming/streaming.h"

namespace avatar::streaming {

// The packets an entity's pose was captured into, one byte stream per level of detail.
class Streaming::CaptureComponent : public entities::Component {
 public:
  CaptureComponent(Entity& entity, Streaming& streaming);

  // Writes one packet of the entity's current output pose into the level's stream.
  // DataNotAvailable when the entity does not animate, its pose has lost its hierarchy
  // or no packing is registered for its current hierarchy.
  StreamingResult capture(bool isSnapshot, std::int64_t timeUs, std::int32_t lod);

  std::array<ByteQueue, kNumRecordingLods> lodStreams;

 protected:
  Streaming& streaming() const { return *streaming_; }

 private:
  BitWriter writer_;
  std::vector<std::uint8_t> packet_;
  Streaming* streaming_;
};

// Captured at full detail by every postUpdate while it lives.
class Streaming::RecordingComponent final : public CaptureComponent {
 public:
  RecordingComponent(Entity& entity, Streaming& streaming);
  ~RecordingComponent() override;
};

// Filled on demand, one packet per level; lives as long as its entity.
class Streaming::SnapshotComponent final : public CaptureComponent {
 public:
  using CaptureComponent::CaptureComponent;
};

}  // namespace avatar::streaming
