#pragma once

#include <cstdint>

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
};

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

}  // namespace kyxa
