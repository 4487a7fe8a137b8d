#pragma once

#include <cstdint>

namespace KyxHQ {

// One axis-aligned box room and the acoustics derived from it: per-band Eyring
// absorption with air absorption, the reverberant-to-direct level and the
// first-order direction of the reverberant field. Walls 2a and 2a + 1 are the
// faces on the positive and negative side of axis a (x, y, z).
struct RoomParameters {
  float position[3] = {};
  float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  bool positionGiven = false;
  float dimensions[3] = {8, 3, 5};
  float wallReflection[6] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
  float bandReflection[6][4] = {};
  bool followListener = true;
  bool dirty = true;
  float absorptionArea[4] = {};
  float airAbsorption[4] = {};
  float reverbReference[4] = {};
  float clutter[4] = {};

  // The values a new context starts from: reflective walls with the engine's
  // default band reflections.
  void setContextDefaults();
  void updateDerived();
  // The reverberant-to-direct level per band of a source at the distance, relative
  // to the room's reference.
  void computeReverbSend(float distance, const float power[4], float out[4]);
  // Any output may be null: reverberation times (s), reference levels, and the
  // sixteen first-order weights (four channels of four bands).
  void computeReverbParameters(const float listener[3], float times[4], float levels[4], float weights[16]);
  // The centre the box is placed around for a listener.
  const float* centre(const float listener[3]) const { return followListener ? listener : position; }
};

// The reverberant-to-direct level per band of a source of the given band powers.
// A band whose absorption is not positive (a room without volume, reflections
// above 1) has level 0.
void computeReverbLevels(const RoomParameters& room, float distance, const float power[4], float out[4]);

}  // namespace KyxHQ
