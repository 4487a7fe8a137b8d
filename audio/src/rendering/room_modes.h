#pragma once

#include <cstdint>

#include "dsp/filters/resonance_filter_bank.h"
#include "mesh_simplification/record_array.h"

namespace kyxa {

// The context's room-mode settings: level (dB) and damping of a mode, the frequency
// range, the grid the room box snaps to (metres) and the highest mode index.
struct RoomModeSettings {
  float level = 6.0f;
  float damping = 0.5f;
  float lowerFrequency = 20.0f;
  float upperFrequency = 200.0f;
  float gridSize = 0.1f;
  float maximumIndex = 8.0f;
  std::uint64_t maximumModes = 16;  // handed to a listener's bank per update
};

// A listener's room-mode resonators: they colour the late reverberation.
using RoomModeBank = ResonanceFilterBank;

// The bank's configuration for a listener's reverberation channels.
inline RoomModeBank::Config roomModeBankConfig(std::uint64_t channels, float sampleRate) {
  return {channels, sampleRate, 0.05f, 0.2f, 0.5f, 1.0f / 6.0f};
}

struct RoomModeCandidate {
  float frequency;
  float level;  // dB
  float damping;
};

// A listener's room: its box in scene units, the walls' reflectance and the coupling
// to the outside.
struct RoomBox {
  float minimum[3];
  float maximum[3];
  float reflectance;
  float coupling;
};

// The axial, tangential and oblique modes of the box below the smaller of the upper
// limit and the room's Schroeder frequency, with their level at the listener's
// position. Modes whose level is not finite (a node of the listener, or a level
// taper without range) are left out. False when the list cannot grow.
bool computeRoomModes(const RoomBox& room, const float listener[3], float unitsPerMetre,
                      const RoomModeSettings& settings, math::RecordArray<RoomModeCandidate>& candidates);

// Hands the bank, within the update it has begun, the loudest candidates, at most
// `limit` (ties in any order), reordering the candidates; the bank's modes not
// handed over in the update fade out. False when the bank cannot take a mode.
bool selectRoomModes(math::RecordArray<RoomModeCandidate>& candidates, std::uint64_t limit, RoomModeBank& bank);

// A full update's room modes of a listener at `position`: the bank's update begins;
// when enabled and the listener is inside its room, the room's modes become the
// candidates and the loudest go to the bank, otherwise the candidates are emptied.
bool refreshRoomModes(const RoomBox& room, const float position[3], float unitsPerMetre,
                      const RoomModeSettings& settings, bool enabled,
                      math::RecordArray<RoomModeCandidate>& candidates, RoomModeBank& bank);

}  // namespace kyxa
