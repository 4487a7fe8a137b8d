/*
 * Evaluates the nodes that run a state machine as a sub-graph, look a clip up by name, and sample
 * a clip into a pose. Each keeps its running data in a per-instance State that initState prepares
 * and the evaluation reads. For sampling, a clip is chosen first, then the phase advances, then
 * the pose, its tags and its events are produced from that phase. Events go out twice, once sent
 * through the context and once recorded on the pose. The register functions at the end describe
 * the ports and properties by member offset.
 */
#include "behavior/nodes/clip_nodes.h"

#include <algorithm>
#include <cmath>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/tagged_clip.h"
#include "behavior/animation_context.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/port_arrays.h"
#include "behavior/nodes/node_class.h"
#include "behavior/nodes/pose_node_context.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;
using PosePointer = std::shared_ptr<BehaviorPose>;
using ClipPointer = std::shared_ptr<const animation::Clip>;

constexpr const char* kSource = "AnimationNodes";

// The behaviour's clip entry of an index the table holds, else null.
const AnimationBehaviorContext::AnimClipEntry* clipEntry(const AnimationBehaviorContext& clips, AnimClipIndex index) {
  // The sign is tested before the cast, as a negative index would otherwise turn into a huge
  // unsigned one.
  if (index.index < 0 || static_cast<std::size_t>(index.index) >= clips.clips().size()) return nullptr;
  return &clips.clips()[static_cast<std::size_t>(index.index)];
}

void appendEvent(BehaviorPose& pose, std::uint64_t eventId) {
  BehaviorEvent event;
  event.eventId = eventId;
  event.payloadTypeId = ::events::kVoidPayload;
  pose.events.push_back(std::move(event));
}

// --- animStateMachine

bool evaluateStateMachine(NodeEvalContext& context, const AnimStateMachineNode& node) {
  const AnimStateMachineNode::State& state = stateOf(context, node);
  // The graph is empty when initState found no behaviour, definition or state machine; the node
  // then has no output to give.
  if (!state.graph) return false;
  return context.evaluateSubGraphOutput(node.output, state.graph.get(), 0);
}

// --- lookUpAnimClip

bool evaluateLookUp(NodeEvalContext& context, const LookUpAnimClipNode& node) {
  std::string name = node.animClipName;
  std::string linkedName;
  // A linked name replaces the property even when it is empty, and an empty name gives a null
  // clip.
  if (context.getInputValue(node.inputAnimClipName, &linkedName)) name = std::move(linkedName);
  LookUpAnimClipNode::State& state = stateOf(context, node);
  AnimationEvalContext* animation = nodes::poseNodeContext(context).animation;
  const animation::IAssetResolver* resolver = animation != nullptr ? animation->assetResolver().get() : nullptr;
  if (!name.empty() && resolver != nullptr) {
    const StringTable::Id id = getStringId(name);
    // The resolver is asked only when the name changes or after a refresh has reset the id to 0. A
    // failed lookup is remembered as well, so a missing clip is not searched for at every
    // evaluation.
    if (id != state.cachedNameId) {
      state.clip = resolver->findClip(name);
      state.cachedNameId = id;
    }
  } else {
    state.cachedNameId = 0;
    state.clip = nullptr;
  }
  context.setOutputValue(node.outputAnimClip, state.clip);
  return true;
}

// --- sampleAnimClip

// The clip to play and the tagged clips that come with it; no clip when there is none.
struct ChosenClip {
  const animation::Clip* clip = nullptr;
  ClipPointer linked;  // keeps a clip read from the input alive
  std::vector<const animation::TaggedClip*> tagged;
};

// A linked clip takes the place of the clip property and does not bring that property's tagged
// clip along. A link that delivers null fails the choice; it does not fall back to the property.
bool chooseClip(NodeEvalContext& context, const SampleAnimClipNode& node, const AnimationBehaviorContext& clips,
                ChosenClip& chosen) {
  ClipPointer linked;
  if (context.getInputValue(node.inputAnimClip, &linked)) {
    if (!linked) return false;
    chosen.clip = linked.get();
    // Moving the pointer passes on ownership without touching the clip, so the raw pointer taken
    // above stays valid as long as chosen lives.
    chosen.linked = std::move(linked);
  } else {
    const AnimationBehaviorContext::AnimClipEntry* entry = clipEntry(clips, node.clip);
    if (entry == nullptr || !entry->clip) return false;
    chosen.clip = entry->clip.get();
    if (entry->taggedClip) chosen.tagged.push_back(entry->taggedClip.get());
  }
  // Indices outside the table and entries without tags are skipped. Duplicates are kept, so a clip
  // listed twice is sampled twice.
  for (AnimClipIndex index : node.taggedClips) {
    const AnimationBehaviorContext::AnimClipEntry* entry = clipEntry(clips, index);
    if (entry != nullptr && entry->taggedClip) chosen.tagged.push_back(entry->taggedClip.get());
  }
  return true;
}

void sampleTags(const std::vector<const animation::TaggedClip*>& tagged, float phase, BehaviorPose& pose) {
  for (const animation::TaggedClip* clip : tagged) clip->sampleTags(phase, pose.floatTags);
}

// Events whose frame the phase passed since the last evaluation, going either way; a
// jump of more than half the clip is a wrap, which fires the frames outside the jump.
void fireTimelineEvents(NodeEvalContext& context, const SampleAnimClipNode& node,
                        const SampleAnimClipNode::State& state, float lastPhase, float frames, BehaviorPose& pose) {
  // The last frame is frames - 1, so for 31 frames a phase of 0.5 lies at frame 15. A one-frame
  // clip gives 0 for both positions and returns below without firing.
  const float t = frames - 1.0f;
  const float u = t * state.phase;
  const float v = t * lastPhase;
  if (u == v) return;
  // With 31 frames, going from frame 27 to frame 3 is a jump of 24, more than 15, and counts as a
  // wrap. Events above 27 or at 3 and below then fire.
  const bool wrapped = std::abs(u - v) > 0.5f * t;
  const float lo = std::min(u, v);
  const float hi = std::max(u, v);
  for (std::size_t i = 0; i < node.events.size(); ++i) {
    const float f = node.events[i].frame;
    // The lower bound is left out so that forward play does not fire an event twice: after a step
    // from 6 to 9 fires frame 9, the step from 9 to 12 passes it over.
    const bool inside = f > lo && f <= hi;
    if (inside == wrapped) continue;
    const std::uint64_t id = i < state.eventIds.size() ? state.eventIds[i] : 0;
    // An id of 0 means the name was not resolved, so there is nothing to send.
    if (id == 0) continue;
    context.sendEvent(id);
    appendEvent(pose, id);
  }
}

bool evaluateSample(NodeEvalContext& context, const SampleAnimClipNode& node) {
  const nodes::PoseNodeContext found = nodes::poseNodeContext(context);
  if (found.animation == nullptr || found.clips == nullptr) {
    context.setOutputValue(node.outputPose, nullptr);
    return false;
  }
  ChosenClip chosen;
  if (!chooseClip(context, node, *found.clips, chosen)) return false;
  const animation::Clip& clip = *chosen.clip;
  // Also keeps the divisions by the frame count below from dividing by zero.
  if (clip.numFrames <= 0) return false;
  const auto frames = static_cast<float>(clip.numFrames);
  const float start = node.startFrame ? static_cast<float>(*node.startFrame) / frames : 0.0f;
  const float end = node.endFrame ? static_cast<float>(*node.endFrame) / frames : 1.0f;
  // Makes up for a shortened range. Frames 30 to 60 of 120 give 0.25 to 0.5 and a factor of 4: the
  // phase runs four times as fast over a quarter of the clip, so the clip keeps its own speed. An
  // empty range gives 0, which holds the phase still.
  const float rangeFactor = end != start ? 1.0f / (end - start) : 0.0f;

  SampleAnimClipNode::State& state = stateOf(context, node);
  // Taken before the phase changes, since the timeline events need both ends of the step.
  const float lastPhase = state.phase;
  PosePointer pose = found.animation->allocBehaviorPose(false);
  if (!pose) {
    KYX_LOG_AS(logger::Level::Critical, kSource,
                 "[SampleAnimClipNode] evaluateOutputs(): invalid pose from AnimationEvalContext");
    return false;
  }
  float phase = 0.0f;
  // A linked phase is used as it comes, with no wrapping or clamping, and it does not raise the
  // finished event. Rate and looping play no part in that case.
  if (context.getInputValue(node.inputPhase, &phase)) {
    state.phase = phase;
  } else {
    float rate = node.rate;
    context.getInputValue(node.inputRate, &rate);
    state.phase += clip.inverseDuration() * context.deltaTime() * rate * rangeFactor;
    // The node's setting, when present, overrides the clip's own flag.
    const bool looping = node.looping ? *node.looping : clip.looping != 0;
    if (looping) {
      // Keeps the phase in the range from 0 to 1 in both directions: 1.2 becomes 0.2 and -0.1
      // becomes 0.9.
      state.phase -= std::floor(state.phase);
    } else {
      state.phase = std::clamp(state.phase, 0.0f, 1.0f);
      // The phase stays at 1 once it gets there, so the flag is what keeps the event from being
      // sent at every later evaluation. Reaching 0 in backward play does not count as finished.
      if (state.phase >= 1.0f && !state.finished) {
        context.sendEvent(node.animationFinishedEventId);
        appendEvent(*pose, node.animationFinishedEventId);
        state.finished = true;
      }
    }
  }
  // Maps the phase into the chosen range: 0.5 between 0.25 and 0.5 samples the clip at 0.375. The
  // tags are sampled at the same point so that they match the pose.
  const float q = (1.0f - state.phase) * start + state.phase * end;
  clip.sample(q, *pose->pose);
  sampleTags(chosen.tagged, q, *pose);
  fireTimelineEvents(context, node, state, lastPhase, frames, *pose);
  context.setOutputValue(node.outputPose, pose);
  return true;
}

}  // namespace

// The state machine gets a graph of its own, run for the same behaviour. An index of -1 means none
// is set, and the state then stays without a graph.
void AnimStateMachineNode::initState(State& state, DataflowGraph& graph, const AnimStateMachineNode& node) {
  Behavior* behavior = graph.behavior();
  if (node.stateMachine.index == -1 || behavior == nullptr || !behavior->definition()) return;
  if (std::shared_ptr<const DataflowGraphDef> definition = behavior->definition()->getSubGraphDef(node.stateMachine))
    state.graph = std::make_shared<DataflowGraph>(std::move(definition), behavior);
}

void LookUpAnimClipNode::initState(State& state, DataflowGraph& graph, const LookUpAnimClipNode&) {
  Behavior* behavior = graph.behavior();
  if (behavior == nullptr) return;
  // The listener holds a plain pointer to the state, so the state must not move while it is
  // subscribed.
  State* self = &state;
  state.refreshListener =
      behavior->addRefreshAnimAssetsListener([self](const ::events::EventId&, const Behavior::ResolverPayload&) {
        // Only the id is reset; the old clip is held until the next evaluation looks the name up
        // again.
        self->cachedNameId = 0;
        return true;
      });
}

// Registers the finished event without a payload. If there is no registry the id keeps its
// default.
SampleAnimClipNode::SampleAnimClipNode() {
  if (::events::EventRegistry* registry = ::events::getEventRegistry()) {
    animationFinishedEventId = registry->getEventId("animationFinished");
    registry->registerEvent(animationFinishedEventId, ::events::kVoidPayload);
  }
}

void SampleAnimClipNode::initState(State& state, DataflowGraph&, const SampleAnimClipNode& node) {
  state.phase = node.phase;
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  state.eventIds.reserve(node.events.size());
  for (const TimelineEvent& event : node.events) {
    const std::uint64_t id = registry != nullptr ? registry->findEventId(event.name) : 0;
    // An unregistered event is only warned about, and its id is still stored: eventIds must match
    // node.events index for index. Without a registry every id is 0 and no timeline event fires.
    if (registry == nullptr || !registry->isRegisteredWithPayload(id, ::events::kVoidPayload)) {
      KYX_LOG_AS(logger::Level::Warn, kSource,
                   "Event id of timeline event '%s' is invalid. Probably it was not registered as part of "
                   "'event_definitions.json'. Please consider adding it.",
                   event.name.c_str());
    }
    state.eventIds.push_back(id);
  }
}

namespace nodes {

void registerAnimStateMachineNode() {
  using Node = AnimStateMachineNode;
  NodeTypeMembers members;
  members.name = "animStateMachine";
  members.outputs.emplace_back("output", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, output));
  members.properties.emplace_back("stateMachine", dataTypeOf<SubGraphDefIndex>,
                                  KYX_NODE_MEMBER_OFFSET(Node, stateMachine));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateStateMachine>);
}

void registerLookUpAnimClipNode() {
  using Node = LookUpAnimClipNode;
  NodeTypeMembers members;
  members.name = "lookUpAnimClip";
  members.inputs.emplace_back("inputAnimClipName", dataTypeOf<std::string>,
                              KYX_NODE_MEMBER_OFFSET(Node, inputAnimClipName));
  members.outputs.emplace_back("outputAnimClip", dataTypeOf<ClipPointer>, KYX_NODE_MEMBER_OFFSET(Node, outputAnimClip));
  members.properties.emplace_back("animClipName", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, animClipName));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateLookUp>);
}

void registerSampleAnimClipNode() {
  using Node = SampleAnimClipNode;
  using Event = Node::TimelineEvent;
  NodeTypeMembers members;
  members.name = "sampleAnimClip";
  members.inputs.emplace_back("inputAnimClip", dataTypeOf<ClipPointer>, KYX_NODE_MEMBER_OFFSET(Node, inputAnimClip));
  members.inputs.emplace_back("inputPhase", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, inputPhase));
  members.inputs.emplace_back("inputRate", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, inputRate));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  members.properties.emplace_back("clip", dataTypeOf<AnimClipIndex>, KYX_NODE_MEMBER_OFFSET(Node, clip));
  // The offset is -1 because the elements are reached through the array access below, not at a
  // fixed place in the node.
  NodeTypeProperty tagged("taggedClips", dataTypeOf<AnimClipIndex>, -1);
  tagged.array = vectorArrayAccess<AnimClipIndex>(KYX_NODE_MEMBER_OFFSET(Node, taggedClips));
  members.properties.push_back(std::move(tagged));
  members.properties.emplace_back("phase", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, phase));
  members.properties.emplace_back("rate", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(Node, rate));
  // The optional types keep an unset frame apart from frame 0: unset means the start or the end of
  // the clip.
  members.properties.emplace_back("startFrame", dataTypeOf<std::optional<std::int32_t>>,
                                  KYX_NODE_MEMBER_OFFSET(Node, startFrame));
  members.properties.emplace_back("endFrame", dataTypeOf<std::optional<std::int32_t>>,
                                  KYX_NODE_MEMBER_OFFSET(Node, endFrame));
  members.properties.emplace_back("looping", dataTypeOf<std::optional<bool>>, KYX_NODE_MEMBER_OFFSET(Node, looping));
  // Each element is a struct, so the name and frame offsets below count from the start of an
  // Event, not of the node.
  NodeTypeProperty events;
  events.name = "events";
  events.valueSize = sizeof(Event);
  events.array = vectorArrayAccess<Event>(KYX_NODE_MEMBER_OFFSET(Node, events));
  events.properties.emplace_back("name", dataTypeOf<std::string>, static_cast<std::int32_t>(offsetof(Event, name)));
  events.properties.emplace_back("frame", dataTypeOf<float>, static_cast<std::int32_t>(offsetof(Event, frame)));
  members.properties.push_back(std::move(events));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateSample>);
}

}  // namespace nodes
}  // namespace avatar::behavior
