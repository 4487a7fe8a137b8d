/*
 * Layers any number of input poses onto one base pose, each over the joints below a chosen blend
 * joint and weighted by depth there. A refresh listener registered at state creation fits the
 * per-entry state to the skeleton through prepare; evaluation skips an entry whose state does not
 * match the base pose's joint count. Evaluation walks the entries in order and passes each to
 * blendEntry, which renews the cached joint weights when needed and then blends in local or
 * character space. The base pose is changed in place and put out by the same pointer, so a later
 * entry blends onto the result of the earlier ones.
 */
#include "behavior/nodes/experimental/feather_blend_node.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "animation/asset_resolver.h"
#include "animation/exact_slerp.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/transform_kernels.h"
#include "behavior/behavior_pose.h"
#include "behavior/data_type.h"
#include "core/profiling/source_log.h"
#include "behavior/port_arrays.h"
#include "behavior/value_types.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/experimental/node_state.h"
#include "platform/target_clones.h"

namespace avatar::behavior {
namespace {

namespace kernels = animation::kernels;

using nodes::evaluateAs;
using nodes::registerNodeClass;
using PosePointer = std::shared_ptr<BehaviorPose>;
using Entry = FeatherBlendNode::BlendPoseEntry;
using EntryState = FeatherBlendNode::EntryState;

constexpr const char* kSource = "FeatherBlendNode";
// Marks the cached base weight as not yet computed. It is the lowest finite float, so an ordinary
// weight such as 0 or 1 compares as different and the first blend after prepare computes the joint
// weights.
constexpr float kUnsetWeight = std::numeric_limits<float>::lowest();

// An empty name means local space without a log; a name that does not parse also gives local
// space, but with a warning, so a bad name never stops the preparation.
animation::PoseSpace blendSpaceOf(const std::string& text) {
  if (text.empty()) return animation::PoseSpace::Local;
  if (const std::optional<animation::PoseSpace> space = animation::parsePoseSpace(text)) return *space;
  KYX_LOG_AS(logger::Level::Warn, kSource,
               "Failed to parse blend space name for FeatherBlendNode. Fall back to local blend-space.");
  return animation::PoseSpace::Local;
}

// Depth of every joint below the blend joint, walking its subtree depth first.
void markSubtreeDepths(const animation::Hierarchy& skeleton, std::int32_t blendJoint, std::vector<std::int32_t>& depths) {
  // Joints the walk does not reach keep -1, which computeJointWeights turns into weight 0. The
  // blend joint must be a valid index; prepare checks that before calling.
  depths.assign(skeleton.getJointCount(), -1);
  std::vector<std::int32_t> pending{blendJoint};
  depths[static_cast<std::size_t>(blendJoint)] = 0;
  while (!pending.empty()) {
    // The list works as a stack. A child's depth is written from its parent's before the child is
    // pushed, so the visiting order does not affect the result: a chain of blend joint, child and
    // grandchild gets 0, 1 and 2.
    const std::int32_t joint = pending.back();
    pending.pop_back();
    const animation::ChildRange range = skeleton.childRanges[static_cast<std::size_t>(joint)];
    for (std::int32_t c = range.begin; c < range.end; ++c) {
      const std::int32_t child = skeleton.childIndices[static_cast<std::size_t>(c)];
      depths[static_cast<std::size_t>(child)] = depths[static_cast<std::size_t>(joint)] + 1;
      pending.push_back(child);
    }
  }
}

// Copies the feather weights into the cache; true when they, or the base weight, differ
// from the last computation (NaN always differs).
bool featherWeightsChanged(EntryState& entry, std::span<const float> weights, float baseWeight) {
  entry.cachedFeatherWeights.resize(weights.size(), 0.0f);
  bool changed = !(entry.cachedBaseWeight == baseWeight);
  for (std::size_t k = 0; k < weights.size(); ++k) {
    // Once one value differs, the rest are copied without comparing, so the cache ends up holding
    // the complete new list. The base weight is not stored here; computeJointWeights does that, so
    // a true result has to be followed by that call.
    if (changed || !(entry.cachedFeatherWeights[k] == weights[k])) {
      changed = true;
      entry.cachedFeatherWeights[k] = weights[k];
    }
  }
  return changed;
}

// With weights {0, 0.5} and base weight 0.8, the blend joint gets 0, its children 0.4, joints two
// or more levels down 0.8, and joints outside the subtree 0. An empty list gives the whole subtree
// the base weight.
void computeJointWeights(EntryState& entry, std::span<const float> weights, float baseWeight) {
  entry.cachedBaseWeight = baseWeight;
  entry.jointWeights.resize(entry.jointDepths.size());
  for (std::size_t n = 0; n < entry.jointDepths.size(); ++n) {
    const std::int32_t depth = entry.jointDepths[n];
    // The negative case has to come first: cast to an unsigned size, -1 would be larger than any
    // list and would take the full base weight.
    if (depth < 0)
      entry.jointWeights[n] = 0.0f;
    else if (static_cast<std::size_t>(depth) >= weights.size())
      entry.jointWeights[n] = baseWeight;
    else
      entry.jointWeights[n] = weights[static_cast<std::size_t>(depth)] * baseWeight;
  }
}

// A linked input that delivers a value wins; otherwise a negative depth selects the default list
// and any other depth the ramp built by prepare. The result is only a view, so the node, the state
// or the linked data behind it must stay alive while it is used.
std::span<const float> featherWeightsOf(NodeEvalContext& context, const Entry& element, const EntryState& entry) {
  SpanFloat linked;
  if (element.featherWeights.isLinked() && context.getInputValue(element.featherWeights, &linked)) return linked;
  if (element.depth < 0) return element.featherWeightsDefault;
  return entry.depthRamp;
}

// Fails, with no output set, when there is no state, no entry or no base pose. An unusable entry
// is only skipped and does not fail the node.
bool evaluateFeatherBlend(NodeEvalContext& context, const FeatherBlendNode& node) {
  FeatherBlendNode::State* state = experimental::stateIfAny(context, node);
  if (state == nullptr || node.blendPoses.empty()) return false;
  PosePointer base;
  context.getInputValue(node.inputPose, &base);
  if (!base || !base->pose) return false;
  const std::size_t jointCount = base->pose->jointTransforms.size();
  // Until prepare has run, the state holds no entries, so the count is 0 and the base pose goes
  // out unchanged.
  const std::size_t count = std::min(node.blendPoses.size(), state->entries.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& element = node.blendPoses[i];
    EntryState& entry = state->entries[i];
    // The pose and the base weight must both be linked for an entry to take part; the float and
    // event weights are optional and start from 0.
    if (!element.inputPose.isLinked() || !element.jointBaseWeight.isLinked()) continue;
    // An entry not prepared for this skeleton has nothing to blend with.
    if (entry.jointDepths.empty() || entry.jointDepths.size() != jointCount) continue;
    PosePointer other;
    context.getInputValue(element.inputPose, &other);
    // The blend addresses both poses by the same joint index, so their joint counts must agree.
    if (!other || !other->pose || other->pose->jointTransforms.size() != jointCount) continue;
    float weight = 0.0f;
    float floatWeight = 0.0f;
    float eventWeight = 0.0f;
    context.getInputValue(element.jointBaseWeight, &weight);
    context.getInputValue(element.floatWeight, &floatWeight);
    context.getInputValue(element.eventWeight, &eventWeight);
    const std::span<const float> feather = featherWeightsOf(context, element, entry);
    // The pose refers to its hierarchy weakly. The locked pointer keeps the skeleton alive during
    // the blend, and if it has already expired, blendEntry receives null and leaves the pose as it
    // is. Local blending needs no skeleton, so it does not lock one.
    const std::shared_ptr<const animation::Hierarchy> skeleton =
        entry.blendSpace == animation::PoseSpace::Character ? base->pose->hierarchy.lock() : nullptr;
    FeatherBlendNode::blendEntry(entry, *base, *other, skeleton.get(), feather, weight, floatWeight, eventWeight);
  }
  context.setOutputValue(node.outputPose, base);
  return true;
}

// The weight matters only for channels set in both poses: base 2, other 6 and weight 0.25 give 3.
// A channel set only in the other pose is taken whole, whatever the weight, and one the other pose
// does not set keeps the base's value.
void blendFloatChannels(animation::Pose& base, const animation::Pose& other, float weight) {
  // Channels are matched by index, so with differing counts none is blended.
  if (base.floatValues.size() != other.floatValues.size() ||
      base.setMask.floatMask.size() != other.setMask.floatMask.size())
    return;
  for (std::size_t c = 0; c < base.floatValues.size(); ++c) {
    if (other.setMask.floatMask[c] == 0) continue;
    if (base.setMask.floatMask[c] != 0) {
      base.floatValues[c] += (other.floatValues[c] - base.floatValues[c]) * weight;
    } else {
      base.floatValues[c] = other.floatValues[c];
      // Marking the channel as set makes a following entry interpolate from this value instead of
      // replacing it.
      base.setMask.floatMask[c] = 1;
    }
  }
}

// Whether a joint's blended rotation interpolates between the two poses' (set in both,
// weighed neither 0 nor 1: NaN interpolates too); otherwise it is one of them.
bool interpolates(std::uint8_t baseSet, std::uint8_t otherSet, float weight) {
  return baseSet != 0 && otherSet != 0 && weight != 0.0f && weight != 1.0f;
}

}  // namespace

// Also built for AVX2, taken where the processor has it (the loop runs about a tenth
// faster in its encodings); not for FMA, so every product still rounds on its own.
KYX_TARGET_CLONES("avx2", "default") void FeatherBlendNode::blendInCharacterSpace(
    BehaviorPose& basePose, const BehaviorPose& otherPose, const animation::Hierarchy& skeleton, EntryState& entry,
    float floatWeight, float eventWeight) {
  // No size is tested in this function. The parents and the rotation array must match the base's
  // joint count, which blendEntry verifies before calling.
  animation::Pose& base = *basePose.pose;
  const animation::Pose& other = *otherPose.pose;
  const std::size_t jointCount = base.jointTransforms.size();
  const std::int32_t* const parents = skeleton.parents.data();
  math::Transform* const mine = base.jointTransforms.data();
  const math::Transform* const theirs = other.jointTransforms.data();
  const std::uint8_t* const baseSet = base.setMask.jointMask.data();
  const std::uint8_t* const otherSet = other.setMask.jointMask.data();
  const float* const weights = entry.jointWeights.data();
  CharacterRotations* const rotations = entry.characterRotations.data();
  // The parent chains of both poses joint by joint (parents come before their children;
  // a parent just before its child hands its rotations on without a round trip through
  // memory), with the translations and scales that do not wait on rotations; the
  // interpolated joints gathered, up to 64, for the exact slerps, which then run on
  // their own one group of eight beside the next; and after them the local rotations
  // under the blended parents of the joints so far.
  constexpr std::size_t kGathered = 64;
  // Joint index for each slot of the batch; the from, to, blended and weight arrays run parallel
  // to it.
  std::size_t pending[kGathered];
  glm::quat from[kGathered], to[kGathered], blended[kGathered];
  float pendingWeights[kGathered];
  std::size_t count = 0;
  // Runs the slerps for the gathered joints, hands each result back to its joint and empties the
  // batch so that gathering can go on.
  const auto interpolatePending = [&] {
    if (count == 0) return;
    kernels::normalizedSlerps(from, to, pendingWeights, blended, count);
    for (std::size_t k = 0; k < count; ++k) rotations[pending[k]].blended = blended[k];
    count = 0;
  };
  std::size_t settled = 0;  // the joints below have their local rotations
  // Turns blended character rotations back into local ones: the inverse of the parent's rotation
  // times the joint's own, the conjugate being the inverse for unit quaternions. A parent at 30
  // degrees and a joint at 50 about the same axis give a local 20. A root's rotation is already
  // local. This overwrites the base's local rotations, so a joint may be settled only after its
  // chain has been read and its blended rotation is known.
  const auto settle = [&](std::size_t end) {
    for (std::size_t n = settled; n < end; ++n) {
      const std::int32_t parent = parents[n];
      const __m128 mineBlended = _mm_loadu_ps(&rotations[n].blended.x);
      _mm_store_ps(&mine[n].rotation.x,
                   parent >= 0 ? kernels::conjugateTimes(
                                     _mm_loadu_ps(&rotations[static_cast<std::size_t>(parent)].blended.x),
                                     mineBlended)
                               : mineBlended);
    }
    settled = end;
  };
  // Each pass advances until 64 joints wait for a slerp or the joints run out. With 150 joints
  // that all interpolate, the passes gather 64, 64 and 22.
  for (std::size_t n = 0; n < jointCount;) {
    // The chains start from memory after each call for the slerps: held in registers
    // over it, they would wait on the stack at every joint.
    __m128 chainBase = n > 0 ? _mm_loadu_ps(&rotations[n - 1].base.x) : _mm_setzero_ps();
    __m128 chainOther = n > 0 ? _mm_loadu_ps(&rotations[n - 1].other.x) : _mm_setzero_ps();
    for (; n < jointCount && count < kGathered; ++n) {
      const std::int32_t parent = parents[n];
      // This is still the base's own local rotation, because settle has not yet reached joint n.
      const __m128 baseLocal = _mm_load_ps(&mine[n].rotation.x);
      const __m128 otherLocal = _mm_load_ps(&theirs[n].rotation.x);
      if (parent < 0) {
        chainBase = baseLocal;
        chainOther = otherLocal;
      } else if (static_cast<std::size_t>(parent) + 1 == n) {
        // The parent is the joint handled just before, so the chain variables already hold its
        // character rotations.
        chainBase = kernels::hamiltonProduct(chainBase, baseLocal);
        chainOther = kernels::hamiltonProduct(chainOther, otherLocal);
      } else {
        // The parent lies further back, as for the second child of a joint that already had a
        // child with descendants, so its rotations come from the array.
        const CharacterRotations& up = rotations[static_cast<std::size_t>(parent)];
        chainBase = kernels::hamiltonProduct(_mm_loadu_ps(&up.base.x), baseLocal);
        chainOther = kernels::hamiltonProduct(_mm_loadu_ps(&up.other.x), otherLocal);
      }
      CharacterRotations& r = rotations[n];
      _mm_storeu_ps(&r.base.x, chainBase);
      _mm_storeu_ps(&r.other.x, chainOther);
      // The blended character rotation (interpolated ones normalised) and the other's
      // translation and scale where the joint takes them.
      if (interpolates(baseSet[n], otherSet[n], weights[n])) {
        // Translation and scale are mixed linearly in local space: 4 and 8 at weight 0.25 give 5.
        const __m128 h = _mm_set1_ps(weights[n]);
        const __m128 rest = _mm_set1_ps(1.0f - weights[n]);
        const auto lerp = [&](const glm::vec4& a, const glm::vec4& b) {
          return _mm_add_ps(_mm_mul_ps(_mm_load_ps(&a.x), rest), _mm_mul_ps(_mm_load_ps(&b.x), h));
        };
        _mm_store_ps(&mine[n].translation.x, lerp(mine[n].translation, theirs[n].translation));
        _mm_store_ps(&mine[n].scale.x, lerp(mine[n].scale, theirs[n].scale));
        // The rotation has to wait for the batch. Until interpolatePending runs, this joint's
        // blended rotation is not valid, and neither it nor its descendants may be settled.
        pending[count] = n;
        _mm_storeu_ps(&from[count].x, chainBase);
        _mm_storeu_ps(&to[count].x, chainOther);
        pendingWeights[count++] = weights[n];
      } else if (otherSet[n] != 0 && (baseSet[n] == 0 || weights[n] == 1.0f)) {
        // The other pose is taken whole, either at weight 1 or because the base does not set the
        // joint, in which case even weight 0 ends up here.
        r.blended = r.other;
        mine[n].translation = theirs[n].translation;
        mine[n].scale = theirs[n].scale;
      } else {
        // The joint keeps the base's rotation in character space, not its local one. If its parent
        // was turned by the blend, settle gives it a new local rotation that makes up for the
        // turn.
        r.blended = r.base;
      }
      // With no slerp outstanding, all blended rotations up to this joint are final and it can be
      // settled at once. With a batch open, a parent may still be waiting, so settling is put off
      // to the end of the pass.
      if (count == 0) settle(n + 1);
    }
    // The slerps must finish first, since settle reads the blended rotations they write.
    interpolatePending();
    settle(n);
  }
  blendFloatChannels(base, other, floatWeight);
  basePose.mergeExtraData(otherPose, eventWeight);
}

// The weights are brought up to date before the choice of space, because both ways of blending
// read them from the entry.
void FeatherBlendNode::blendEntry(EntryState& entry, BehaviorPose& base, const BehaviorPose& other,
                                  const animation::Hierarchy* skeleton, std::span<const float> featherWeights,
                                  float weight, float floatWeight, float eventWeight) {
  if (featherWeightsChanged(entry, featherWeights, weight)) computeJointWeights(entry, featherWeights, weight);
  if (entry.blendSpace != animation::PoseSpace::Character) {
    base.blendPerJoint(other, entry.jointWeights.data(), floatWeight, eventWeight);
    return;
  }
  // Without the base's skeleton, or sized for another one, there are no parents to
  // blend through.
  const std::size_t jointCount = base.pose->jointTransforms.size();
  if (skeleton == nullptr || skeleton->parents.size() != jointCount || entry.characterRotations.size() != jointCount)
    return;
  blendInCharacterSpace(base, other, *skeleton, entry, floatWeight, eventWeight);
}

bool FeatherBlendNode::prepare(State& state, const std::vector<BlendPoseEntry>& blendPoses,
                               const animation::Hierarchy& skeleton) {
  state.entries.resize(blendPoses.size());
  // All entries are reset before any is fitted. If a blend joint is then missing, the entries
  // after it have empty depths, which evaluation recognises and skips, rather than data from an
  // earlier skeleton.
  for (EntryState& entry : state.entries) {
    entry.jointDepths.clear();
    entry.jointWeights.clear();
    entry.characterRotations.clear();
    entry.cachedBaseWeight = kUnsetWeight;
  }
  for (std::size_t i = 0; i < blendPoses.size(); ++i) {
    const BlendPoseEntry& element = blendPoses[i];
    EntryState& entry = state.entries[i];
    entry.blendSpace = blendSpaceOf(element.blendSpace);
    const std::int32_t joint = skeleton.findJointIndex(element.blendJoint);
    if (joint < 0) {
      KYX_LOG_AS(logger::Level::Critical, kSource, "Failed to retrieve joint index for '%s' in FeatherBlendNode.",
                   element.blendJoint.c_str());
      return false;
    }
    // Only character-space entries need the rotation buffer; allocating it here spares the blend
    // an allocation per evaluation.
    if (entry.blendSpace == animation::PoseSpace::Character)
      entry.characterRotations.resize(skeleton.getJointCount());
    markSubtreeDepths(skeleton, joint, entry.jointDepths);
    entry.cachedBaseWeight = kUnsetWeight;
    // Depth 4 gives the ramp 0, 0.25, 0.5, 0.75; joints four or more levels down lie past its end
    // and take the full base weight. Depth 0 gives an empty ramp, so the blend joint itself has
    // the full weight and nothing is divided by zero.
    if (element.depth >= 0) {
      const auto depth = static_cast<std::size_t>(element.depth);
      entry.depthRamp.resize(depth);
      for (std::size_t k = 0; k < depth; ++k)
        entry.depthRamp[k] = std::clamp(static_cast<float>(k) / static_cast<float>(depth), 0.0f, 1.0f);
    }
  }
  return true;
}

void FeatherBlendNode::initState(State& state, DataflowGraph& graph, const FeatherBlendNode& node) {
  Behavior* behavior = graph.behavior();
  // Without a behavior no listener is registered, the entries stay empty and the node passes its
  // base pose through.
  if (behavior == nullptr) return;
  State* self = &state;
  // The callback holds a raw pointer to the state, so the state must stay at its address while the
  // listener exists. The state owns the listener, and as its last member the listener is destroyed
  // before the entries it writes to. The blend poses are captured by copy, so the callback does
  // not depend on the node.
  state.resolverListener = behavior->addRefreshAnimAssetsListener(
      [self, blendPoses = node.blendPoses](const ::events::EventId&, const Behavior::ResolverPayload& resolver) {
        // A refresh without a resolver or hierarchy reports false and leaves the entries as they
        // were.
        std::shared_ptr<const animation::Hierarchy> skeleton = resolver ? resolver->getHierarchy() : nullptr;
        return skeleton != nullptr && prepare(*self, blendPoses, *skeleton);
      });
}

void registerFeatherBlendNodeType() {
  using Node = FeatherBlendNode;
  NodeTypeMembers members;
  members.name = "featherBlend";
  members.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, inputPose));
  members.outputs.emplace_back("outputPose", dataTypeOf<PosePointer>, KYX_NODE_MEMBER_OFFSET(Node, outputPose));
  NodeTypeProperty blendPoses;
  blendPoses.name = "blendPoses";
  blendPoses.valueSize = sizeof(Entry);
  blendPoses.array = vectorArrayAccess<Entry>(KYX_NODE_MEMBER_OFFSET(Node, blendPoses));
  // Offsets of the element's members count from the start of an Entry, whereas those of inputPose,
  // outputPose and blendPoses count from the node.
  const auto at = [](std::size_t offset) { return static_cast<std::int32_t>(offset); };
  blendPoses.inputs.emplace_back("inputPose", dataTypeOf<PosePointer>, at(offsetof(Entry, inputPose)));
  blendPoses.inputs.emplace_back("jointBaseWeight", dataTypeOf<float>, at(offsetof(Entry, jointBaseWeight)));
  blendPoses.inputs.emplace_back("floatWeight", dataTypeOf<float>, at(offsetof(Entry, floatWeight)));
  blendPoses.inputs.emplace_back("eventWeight", dataTypeOf<float>, at(offsetof(Entry, eventWeight)));
  blendPoses.inputs.emplace_back("featherWeights", dataTypeOf<SpanFloat>, at(offsetof(Entry, featherWeights)));
  blendPoses.properties.emplace_back("blendJoint", dataTypeOf<std::string>, at(offsetof(Entry, blendJoint)));
  blendPoses.properties.emplace_back("blendSpace", dataTypeOf<std::string>, at(offsetof(Entry, blendSpace)));
  blendPoses.properties.emplace_back("depth", dataTypeOf<std::int32_t>, at(offsetof(Entry, depth)));
  // The list has no plain value offset, hence -1; its floats are reached through the array access
  // set on the next line.
  NodeTypeProperty defaults("featherWeightsDefault", dataTypeOf<float>, -1);
  defaults.array = vectorArrayAccess<float>(at(offsetof(Entry, featherWeightsDefault)));
  blendPoses.properties.push_back(std::move(defaults));
  members.properties.push_back(std::move(blendPoses));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateFeatherBlend>);
}

}  // namespace avatar::behavior
