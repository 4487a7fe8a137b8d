#pragma once

#include <cstddef>
#include <cstdint>

#include <enet/enet.h>

namespace KyxHQ {

struct RoomParameters;

// What the link publishes, by parameter id.
enum ProfilerParameter : std::int32_t {
  kProfilerVersionMajor = 2,
  kProfilerVersionMinor = 3,
  kProfilerVersionPatch = 4,
  kProfilerCpuLoad = 10,
  kProfilerVoiceCount = 11,
  kProfilerReleasedVoiceCount = 12,
  kProfilerReflections = 16,
  kProfilerReverb = 17,
  kProfilerRoomDepth = 26,  // then width, height and the six wall reflections (27 .. 34)
};

// Publishes the engine's state to a remote profiler: an ENet server on a loopback
// port whose one peer receives "id:value" texts. Off until enabled; the audio
// thread services it with a zero time-out once per block and never waits.
class ProfilerLink {
 public:
  static constexpr std::int32_t kPendingLimit = 32;

  ProfilerLink() = default;
  ProfilerLink(const ProfilerLink&) = delete;
  ProfilerLink& operator=(const ProfilerLink&) = delete;
  ~ProfilerLink() { shutdown(); }

  void enable(bool on);
  std::int32_t send(std::int32_t id, float value);
  std::int32_t sendVersion(std::int32_t major, std::int32_t minor, std::int32_t patch);
  std::int32_t setVoiceCount(std::int32_t count) { return sendChanged(kProfilerVoiceCount, float(count)); }
  std::int32_t setReleasedVoiceCount(std::int32_t count) {
    return sendChanged(kProfilerReleasedVoiceCount, float(count));
  }
  // Once per block: the two switches, the room, one queued message, one network event.
  std::int32_t service(bool reflections, bool reverb, const RoomParameters& room);
  void beginTiming();
  void endTiming();
  void shutdown() { enable(false); }

  std::uint16_t port = 2121;
  bool enabled = false;
  bool connected = false;
  std::int32_t serviceTimeout = 0;
  float reportInterval = 500;
  std::size_t pendingCount() const { return std::size_t(pendingCount_); }

 private:
  struct Message {
    std::int32_t id;
    float value;
  };
  static constexpr int kParameterSlots = 35;

  std::int32_t sendChanged(std::int32_t id, float value);
  std::int32_t sendRoom(const RoomParameters& room);

  ENetHost* host_ = nullptr;
  ENetPeer* peer_ = nullptr;
  bool enetStarted_ = false;
  float sent_[kParameterSlots] = {};
  // Messages waiting for a peer: a ring of fixed size, the oldest at pendingOldest_.
  Message pending_[kPendingLimit] = {};
  std::int32_t pendingOldest_ = 0;
  std::int32_t pendingCount_ = 0;
  std::int64_t timerStack_[8] = {};
  std::int32_t timerDepth_ = 0;
  std::int64_t lastReport_ = 0;
  float busyMilliseconds_ = 0;
};

}  // namespace KyxHQ
