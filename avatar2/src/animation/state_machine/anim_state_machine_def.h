#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "animation/state_machine/anim_tree_defs.h"

namespace animation {

// A range test on a float parameter (or on the state's phase); both ends included.
struct AnimTransitionCondition {
  float minValue = std::numeric_limits<float>::lowest();
  float maxValue = std::numeric_limits<float>::max();
  std::uint64_t parameter = 0;
};

struct AnimTransitionDef {
  std::uint64_t name = 0;
  std::uint64_t destState = 0;
  float blendTime = 0.2f;
  std::vector<AnimTransitionCondition> conditions;
  // Carried only: a destination always starts at phase 0.
  float startPhase = 0.0f;
  // Tests "phase" as it will be when the cross-fade ends.
  bool startBlendEarly = false;
};

struct AnimStateDef {
  std::uint64_t name = 0;
  std::unique_ptr<AnimNodeBaseDef> tree;
  // Grouped by name id; inside a group in document order.
  std::unordered_map<std::uint64_t, std::vector<AnimTransitionDef>> transitions;
  std::optional<std::uint64_t> phaseParameter;
  // Carried only.
  std::optional<std::uint64_t> speedParameter;
  std::optional<std::string> phaseAnimName;
  std::optional<std::uint64_t> phaseAnimNameParameter;
};

// An animation state machine: immutable once read, shared by every layer running it.
struct AnimStateMachineDef {
  std::unordered_map<std::uint64_t, AnimStateDef> states;
  std::uint64_t initialState = 0;
};

}  // namespace animation
