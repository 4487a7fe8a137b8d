#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/layers/step_notes.h"
#include "animation/named_clip_ref.h"
#include "core/events/event_declaration.h"

namespace animation {

class AnimTreeNode;
class IAnimTreeInitializationContext;
class IAssetResolver;
class Pose;
class PoseMask;
class PosePool;
struct AnimStateDef;
struct AnimStateMachineDef;
struct AnimTransitionDef;

// One active state: its tree, its phase and its blend-in.
struct AnimStateInstance {
  AnimStateInstance(const AnimStateDef& state, std::shared_ptr<IAnimTreeInitializationContext> treeContext,
                    std::uint64_t phaseName);
  ~AnimStateInstance();
  AnimStateInstance(const AnimStateInstance&) = delete;
  AnimStateInstance& operator=(const AnimStateInstance&) = delete;

  // Advances the phase and the tree; answers the seconds the phase ran past its end.
  float advance(float seconds);
  // Moves the blend-in on by dt and sets the weight.
  void updateWeight(float dt);
  void resolveAssets(const IAssetResolver* resolver);

  std::unique_ptr<AnimTreeNode> root;
  const AnimStateDef* definition;
  std::shared_ptr<IAnimTreeInitializationContext> context;
  NamedClipRef phaseClip;
  float phase = 0.0f;
  float duration = 0.0f;
  float inverseDuration = 0.0f;
  std::uint64_t phaseId;
  float weight = 0.0f;
  float elapsed = 0.0f;
  float blendTime = 0.0f;
  float startWeight = 0.0f;
  float targetWeight = 1.0f;
  // 0 linear, 1 smoothstep; anything else blends by 0.
  std::int32_t curve = 1;

 private:
  void takeClipDuration();
};

namespace events {
// Payload of "OnStateTransitionStarted" and "OnStateTransitionFinished".
struct StateTransitionInfo {
  const AnimStateInstance* state = nullptr;
  float blendTime = 0.0f;
};
}  // namespace events

// The running state machine of one layer: the current state first, then the states
// still fading out, and the requests waiting for the next step.
class AnimStateMachineInstance {
 public:
  struct Request {
    std::uint64_t id = 0;
    float blendTime = 0.0f;
    // 0 take a transition of the current state by name, 1 fade to a state.
    std::uint8_t kind = 0;
  };

  // Queues the fade to the initial state; nothing is active before the first step.
  AnimStateMachineInstance(std::shared_ptr<const AnimStateMachineDef> definition,
                           std::shared_ptr<IAnimTreeInitializationContext> context);
  ~AnimStateMachineInstance();
  AnimStateMachineInstance(const AnimStateMachineInstance&) = delete;
  AnimStateMachineInstance& operator=(const AnimStateMachineInstance&) = delete;

  void requestTransition(std::uint64_t transitionName) { requests_.push_back({transitionName, 0.0f, 0}); }
  void requestFadeToState(std::uint64_t state, float blendTime) { requests_.push_back({state, blendTime, 1}); }

  void step(float dt);
  // Notes the active states and their trees, for the walk over the avatars to load ahead.
  void noteFor(StepNotes& notes) const;
  // Without an active state the output's flags are cleared.
  void evaluate(const PoseMask* mask, Pose& out, PosePool& pool);
  // The resolver must be the context's own.
  void resolveAssets(const std::shared_ptr<IAssetResolver>& resolver);

  const std::vector<std::unique_ptr<AnimStateInstance>>& activeStates() const { return activeStates_; }
  const std::shared_ptr<IAnimTreeInitializationContext>& context() const { return context_; }
  const std::shared_ptr<const AnimStateMachineDef>& definition() const { return definition_; }

 private:
  void processRequests();
  const AnimTransitionDef* findTransition(const AnimStateInstance& state, std::uint64_t name) const;
  void startTransition(const AnimStateDef& state, float blendTime);
  void announce(::events::EventDeclaration& declaration, const AnimStateInstance& state, float blendTime);

  std::vector<std::unique_ptr<AnimStateInstance>> activeStates_;
  std::shared_ptr<IAnimTreeInitializationContext> context_;
  std::shared_ptr<const AnimStateMachineDef> definition_;
  // First in, first out: handled from nextRequest_ on, emptied once all are handled, so
  // that its storage serves every step.
  std::vector<Request> requests_;
  std::size_t nextRequest_ = 0;
  std::uint64_t autoTransitionId_;
  std::uint64_t phaseId_;
  std::int32_t pendingFinished_ = 0;
  ::events::EventDeclaration transitionStarted_;
  ::events::EventDeclaration transitionFinished_;
};

}  // namespace animation
