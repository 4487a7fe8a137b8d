#pragma once

#include <cstdint>

#include "platform/random.h"

namespace kyxa {

struct PropagationSnapshot;
struct ListenerEntry;
struct SourceEntry;
struct SourceGroup;
struct GroupTotals;

// One evaluation of the direct sound from a group's member sources to a listener.
struct DirectSoundTask {
  // Fills the group's direct response (and the own responses of members that ask for
  // one), smooths the group's occlusion gains and blends with its second response.
  void run();

  const PropagationSnapshot* snapshot = nullptr;
  const ListenerEntry* listener = nullptr;
  const SourceEntry* virtualSource = nullptr;
  SourceGroup* group = nullptr;
  std::uint64_t bandCount = 4;
  std::uint64_t setting = 0;
  std::uint64_t sampleCount = 0;  // base of the extended sources' sample counts
  float rayOffset = 0.0f;         // world units
  float responseLength = 1.0f;
  float binLength = 1.0f;
  float gainRise = 1.0f;
  float gainFall = 1.0f;
  std::uint8_t blend = 0;
  std::uint8_t warp = 0;

 private:
  // Smooths the mean gain, writes the summary, normalises and applies the gain or
  // blends with the second response.
  void finish(const float mean[4], const GroupTotals& totals, float secondsPerMetre, float binsPerLength);
};

// The coefficient 1 - 0.0001^(dt / time constant) that leaves the old value a weight
// of 1e-4 after one time constant; 1 for a time constant of 0.
float smoothingCoefficient(float dt, float timeConstant);

}  // namespace kyxa
