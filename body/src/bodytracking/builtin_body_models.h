#pragma once

#include "bodytracking/body_tracking_config.h"

#include <cstdint>
#include <span>

namespace KYXBodyTracking {

// One built-in body model as the tracker loads it.
struct BuiltinBodyModel {
  const char* loadMessage;
  std::span<const uint8_t> glb;
  std::span<const uint8_t> posePrior;
  int32_t rightArmBlock;  // first model parameter of each arm's seven
  int32_t leftArmBlock;
  bool renamesTorso;  // parameters 6 to 8 become "spine_twist0", "spine_lean0", "spine_bend0"
};

// Any version beyond the four loads the cobalt model.
BuiltinBodyModel builtinBodyModel(BodyModelVersion version);

}  // namespace KYXBodyTracking

namespace kinetra {
struct Character;
}

namespace KYXBodyTracking {

// The model's character with the tracker's names (torso parameters renamed where
// the model asks for it). Throws on a malformed document.
kinetra::Character loadBuiltinCharacter(const BuiltinBodyModel& model);

}  // namespace KYXBodyTracking
