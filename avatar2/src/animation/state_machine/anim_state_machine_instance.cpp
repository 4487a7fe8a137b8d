/*
 * Queues requests, turns them into active states at each step, and blends those states into one
 * pose. The list runs newest first: a started state goes in at the front, and a step cuts off
 * whatever lies behind a state of nearly full weight. Evaluation walks the other way, laying each
 * newer state over the result by its weight, so nothing here fades an old state down.
 */
#include "animation/state_machine/anim_state_machine_instance.h"

#include <algorithm>
#include <cmath>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/pose_pool.h"
#include "animation/state_machine/anim_state_machine_def.h"
#include "animation/state_machine/anim_tree_context.h"
#include "animation/state_machine/anim_tree_nodes.h"
#include "animation/state_machine/state_machine_ids.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

// A state this close to full weight hides every older one.
constexpr float kVisibleWeight = 0.99f;
constexpr dyno::SystemTypeId kTransitionPayload =
    ::events::cppPayloadTypeId(::events::CppPayloadType::StateTransitionInfo);

// Maps blend progress from 0 to 1 onto a share: smoothstep turns 0.25 into (3 - 0.5) * 0.0625 =
// 0.156. An unknown curve answers 0, so updateWeight holds the start weight until the blend time
// is over and then jumps to the target.
float blendCurve(std::int32_t curve, float x) {
  switch (curve) {
    case 0:
      return x;
    case 1:
      return (3.0f - 2.0f * x) * x * x;
    default:
      return 0.0f;
  }
}

}  // namespace

AnimStateInstance::AnimStateInstance(const AnimStateDef& state,
                                     std::shared_ptr<IAnimTreeInitializationContext> treeContext,
                                     std::uint64_t phaseName)
    : definition(&state), context(std::move(treeContext)), phaseId(phaseName) {
  if (state.tree) root = createTreeNode(*state.tree, *context);
  if (state.phaseAnimName) phaseClip.name = *state.phaseAnimName;
  if (state.phaseAnimNameParameter) {
    if (const std::string* name = context->getNameParameter(*state.phaseAnimNameParameter)) phaseClip.name = *name;
  }
  // With no clip name both durations stay 0, so only a phase parameter can move the phase.
  if (!phaseClip.name) return;
  phaseClip.resolve(context->getAssetResolver());
  takeClipDuration();
}

AnimStateInstance::~AnimStateInstance() = default;

void AnimStateInstance::takeClipDuration() {
  if (!phaseClip.clip) return;
  duration = phaseClip.clip->duration();
  inverseDuration = phaseClip.clip->inverseDuration();
}

// The phase stops at 1 and does not wrap. With a 2 s clip, phase 0.9 and 0.5 s to advance, next is
// 1.15: the phase becomes 1 and 0.15 * 2 = 0.3 s is answered. A phase read from a parameter is
// taken unclamped and answers 0.
float AnimStateInstance::advance(float seconds) {
  float overflow = 0.0f;
  if (definition->phaseParameter) {
    phase = context->getFloatParameter(*definition->phaseParameter);
  } else {
    const float next = phase + seconds * inverseDuration;
    overflow = std::max(0.0f, (next - 1.0f) * duration);
    phase = std::clamp(next, 0.0f, 1.0f);
  }
  if (root) root->advance(seconds, *context);
  return overflow;
}

void AnimStateInstance::updateWeight(float dt) {
  // Also keeps a zero blend time out of the division. With blendTime 0.2 and dt 0.05 the first
  // call reaches progress 0.25 and, by smoothstep from 0 to 1, weight 0.156.
  if (blendTime > elapsed) {
    elapsed = std::min(elapsed + dt, blendTime);
    const float c = blendCurve(curve, elapsed / blendTime);
    weight = (1.0f - c) * startWeight + c * targetWeight;
  } else {
    weight = targetWeight;
  }
}

void AnimStateInstance::resolveAssets(const IAssetResolver* resolver) {
  if (root) root->resolveAssets(resolver);
  if (!phaseClip.name) return;
  phaseClip.resolve(resolver);
  takeClipDuration();
}

AnimStateMachineInstance::AnimStateMachineInstance(std::shared_ptr<const AnimStateMachineDef> definition,
                                                   std::shared_ptr<IAnimTreeInitializationContext> context)
    : context_(std::move(context)),
      definition_(std::move(definition)),
      autoTransitionId_(stateMachineStringId("auto")),
      phaseId_(stateMachineStringId("phase")),
      transitionStarted_("OnStateTransitionStarted", kTransitionPayload),
      transitionFinished_("OnStateTransitionFinished", kTransitionPayload) {
  if (definition_) requestFadeToState(definition_->initialState, 0.0f);
}

AnimStateMachineInstance::~AnimStateMachineInstance() = default;

// Picks the first transition of the group whose conditions all hold; one without conditions always
// holds and hides those listed after it. With startBlendEarly, a blendTime of 0.2 on a 2 s clip
// adds 0.1, so a minValue of 1 is met from about phase 0.9.
const AnimTransitionDef* AnimStateMachineInstance::findTransition(const AnimStateInstance& state,
                                                                  std::uint64_t name) const {
  auto group = state.definition->transitions.find(name);
  if (group == state.definition->transitions.end()) return nullptr;
  for (const AnimTransitionDef& transition : group->second) {
    const bool holds = std::ranges::all_of(transition.conditions, [&](const AnimTransitionCondition& condition) {
      const float value = condition.parameter == phaseId_
                              ? state.phase + (transition.startBlendEarly ? transition.blendTime * state.inverseDuration
                                                                          : 0.0f)
                              : context_->getFloatParameter(condition.parameter);
      return condition.minValue <= value && value <= condition.maxValue;
    });
    if (holds) return &transition;
  }
  return nullptr;
}

void AnimStateMachineInstance::processRequests() {
  while (nextRequest_ < requests_.size()) {
    // Taken by copy: a request queued while this one is handled may move the vector's storage, and
    // is handled in this same pass.
    const Request request = requests_[nextRequest_++];
    std::uint64_t destination = request.id;
    float blendTime = request.blendTime;
    if (request.kind == 0) {
      const AnimTransitionDef* transition =
          activeStates_.empty() ? nullptr : findTransition(*activeStates_.front(), request.id);
      if (transition == nullptr) continue;
      destination = transition->destState;
      blendTime = transition->blendTime;
    } else if (request.kind != 1) {
      continue;
    }
    auto state = definition_->states.find(destination);
    if (state != definition_->states.end()) startTransition(state->second, blendTime);
  }
  requests_.clear();
  nextRequest_ = 0;
}

// Makes a fresh record even for a state that is already active, so one state can fade in over its
// own older run.
void AnimStateMachineInstance::startTransition(const AnimStateDef& state, float blendTime) {
  auto record = std::make_unique<AnimStateInstance>(state, context_, phaseId_);
  announce(transitionStarted_, *record, blendTime);
  ++pendingFinished_;
  record->elapsed = 0.0f;
  record->startWeight = 0.0f;
  record->targetWeight = 1.0f;
  record->curve = 1;
  record->blendTime = blendTime;
  record->weight = blendTime > 0.0f ? 0.0f : 1.0f;
  activeStates_.insert(activeStates_.begin(), std::move(record));
}

void AnimStateMachineInstance::noteFor(StepNotes& notes) const {
  if (context_) context_->noteFor(notes);
  notes.note(activeStates_.data(), activeStates_.size() * sizeof(activeStates_[0]));
  // Each step queues its automatic transition here.
  notes.note(requests_.data(), requests_.capacity() * sizeof(requests_[0]));
  for (const auto& state : activeStates_) {
    notes.note(state.get(), sizeof(AnimStateInstance));
    if (state->root) state->root->noteFor(notes);
  }
}

void AnimStateMachineInstance::step(float dt) {
  if (!definition_ || !context_) return;
  processRequests();
  if (activeStates_.empty()) return;
  // Stays valid while processRequests inserts in front: the vector moves its pointers, not the
  // records.
  const AnimStateInstance* stepped = activeStates_.front().get();
  const float overflow = activeStates_.front()->advance(dt);
  // Queued after the front state has advanced, so that phase conditions see this step's phase.
  requests_.push_back({autoTransitionId_, 0.0f, 0});
  processRequests();

  // States started since stepped was taken lie before it and get only the time left past its end,
  // 0.3 s in the example at advance; the older states behind it get the full dt.
  float advanceBy = overflow;
  for (std::size_t i = 0; i < activeStates_.size(); ++i) {
    AnimStateInstance& record = *activeStates_[i];
    if (&record == stepped) {
      advanceBy = dt;
    } else {
      record.advance(advanceBy);
    }
    record.updateWeight(dt);
    if (record.weight >= kVisibleWeight) {
      if (pendingFinished_ > 0) {
        --pendingFinished_;
        announce(transitionFinished_, record, 0.0f);
      }
      activeStates_.erase(activeStates_.begin() + static_cast<std::ptrdiff_t>(i) + 1, activeStates_.end());
      break;
    }
  }
}

void AnimStateMachineInstance::evaluate(const PoseMask* mask, Pose& out, PosePool& pool) {
  if (activeStates_.empty()) {
    out.clearFlags();
    return;
  }
  auto evaluateState = [&](const AnimStateInstance& state, Pose& pose) {
    if (state.root) {
      state.root->evaluate(mask, pose, pool);
    } else {
      pose.clearFlags();
    }
  };
  // The oldest state fills the output whole, its weight unused. With weights 0.5 and then 0.2
  // above it, the three end up with shares of about 0.4, 0.4 and 0.2.
  evaluateState(*activeStates_.back(), out);
  if (activeStates_.size() == 1) return;
  std::unique_ptr<Pose> statePose = pool.acquire();
  for (std::size_t i = activeStates_.size() - 1; i-- > 0;) {
    // The one scratch pose serves each state in turn, so the flags of the state before must go.
    statePose->clearFlags();
    evaluateState(*activeStates_[i], *statePose);
    blendPoses(out, *statePose, out, activeStates_[i]->weight);
  }
  pool.release(std::move(statePose));
}

void AnimStateMachineInstance::resolveAssets(const std::shared_ptr<IAssetResolver>& resolver) {
  // States started later resolve through the context, so another resolver here would split the
  // states between two.
  if (context_ && context_->getAssetResolver() != resolver.get())
    KYX_FATAL_AS("AnimStateMachineInstance", "AnimStateMachineInstance got unexpected asset resolver");
  for (const auto& state : activeStates_) state->resolveAssets(resolver.get());
}

void AnimStateMachineInstance::announce(::events::EventDeclaration& declaration, const AnimStateInstance& state,
                                        float blendTime) {
  declaration.sendWithPayload(events::StateTransitionInfo{&state, blendTime});
}

}  // namespace animation
