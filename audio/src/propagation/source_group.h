#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/memory.h"
#include "propagation/direct_response.h"
#include "propagation/energy_response.h"
#include "propagation/room_estimate.h"
#include "rendering/late_reverb_estimate.h"

struct kyxAudioListener_;

namespace kyxa {

struct SourceEntry;
struct ListenerState;
struct SourceGroup;

// A source's place in one listener's group: the group, the listener and the index
// of the matching member record in the group.
struct GroupMembership {
  SourceGroup* group = nullptr;
  const void* listener = nullptr;
  std::uint32_t member = 0;
};

// What persists of a source between updates.
struct alignas(16) SourceState {
  float boundsMin[4] = {0, 0, 0, 0};
  float boundsMax[4] = {0, 0, 0, 0};
  RoomEstimate room;
  float estimate = 1.0f;
  float pendingEstimate = 1.0f;
  std::uint32_t stamp = 0;
  std::vector<GroupMembership> memberships;
  SourceEntry* entry = nullptr;
  std::uint32_t id = 0;  // the source's identifier
};

// What persists of a listener between updates.
struct alignas(16) ListenerState {
  float boundsMin[4] = {0, 0, 0, 0};
  float boundsMax[4] = {0, 0, 0, 0};
  RoomEstimate room;
  float estimate = 1.0f;
  float pendingEstimate = 1.0f;
  std::uint32_t stamp = 0;
  struct ListenerEntry* entry = nullptr;
};

// One member of a group: the source's id, its state and the index of the matching
// membership record in that state.
struct GroupMember {
  std::uint32_t sourceId = 0;
  SourceState* state = nullptr;
  std::uint32_t membership = 0;
};

// The sources that one listener renders together as one virtual source, with their
// energy response and direct responses.
struct SourceGroup {
  SourceGroup() { response.flags = 2; }

  EnergyResponse response;
  std::uint32_t budgetShare = 2;
  DirectResponse direct;      // this update's evaluation
  DirectResponse published;   // what the renderer reads
  DirectResponse second;      // the early-path response copied in for the blend
  DirectResponse earlyPath;   // the direct sound around obstacles of cached paths
  float smoothedGains[4] = {0, 0, 0, 0};
  std::uint64_t pathCount = 0;
  float maximumDelay = 0.0f;
  float maximumDelayTarget = 0.0f;
  float totalPower = 0.0f;
  float listenerFactor = 0.0f;
  std::vector<GroupMember> members;
  ListenerState* listenerState = nullptr;
  kyxAudioListener_* listener = nullptr;
  float boundsMin[4] = {0, 0, 0, 0};  // the union of the members' boxes
  float boundsMax[4] = {0, 0, 0, 0};
  float roomMin[4] = {0, 0, 0, 0};  // the mean of the members' room boxes
  float roomMax[4] = {0, 0, 0, 0};
  float meanReflectance[4] = {0, 0, 0, 0};
  std::uint32_t refreshCount = 0;
  std::uint32_t flags = 0;
  std::uint8_t pinned = 0;
  std::uint8_t retired = 0;
  std::atomic<std::uint8_t> isNew{1};  // cleared by a publish while the update stage may read it
  std::uint8_t gainsInitialised = 0;
  std::uint32_t slot = ~0u;
  std::uint32_t renderPair = ~0u;  // the listener's render pair of the group, once made
  // The late reverberation a scene impulse-response lookup found (decay from value
  // A, energy from value E, the first-order directions), one record taken on first
  // use; until the first lookup has written it, it is not smoothed.
  AlignedArray<LateReverbParameters> sceneIRReverb;
  static_assert(sizeof(LateReverbParameters) == 128);
  std::uint8_t sceneIRFirstUse = 1;
  // The traced late reverberation (estimated from the coarse histogram, with the
  // control volumes' modifiers) and how long the response must last to stay audible.
  LateReverbParameters lateReverb;
  std::uint8_t lateReverbFirstEstimate = 1;
  float requiredDuration = 0.0f;

  std::uint32_t memberCount() const { return std::uint32_t(members.size()); }
};

}  // namespace kyxa
