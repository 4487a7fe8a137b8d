#pragma once

#include <cstdint>

namespace runtime_rig::compiler {
// The rig compiler's evaluation context.
class EvalContext;
}  // namespace runtime_rig::compiler

namespace avatar::behavior {

class AnimationEvalContext;
class AnimationBehaviorContext;

// Slots of the sub-contexts an evaluation carries.
enum class EvalSubContexts : std::int32_t { Animation = 0, RigCompiler = 1 };
// Slots of the contexts a behaviour carries.
enum class BehaviorContext : std::int32_t { Animation = 0 };

// The type each slot holds.
template <typename Slots, Slots slot>
struct ContextSlot;
template <>
struct ContextSlot<EvalSubContexts, EvalSubContexts::Animation> {
  using Type = AnimationEvalContext;
};
template <>
struct ContextSlot<EvalSubContexts, EvalSubContexts::RigCompiler> {
  using Type = ::runtime_rig::compiler::EvalContext;
};
template <>
struct ContextSlot<BehaviorContext, BehaviorContext::Animation> {
  using Type = AnimationBehaviorContext;
};

// Base of the contexts attached by slot.
template <typename Slots, Slots slot, typename Stored>
class ContextBase {
 public:
  virtual ~ContextBase() = default;
};

}  // namespace avatar::behavior
