/*
 * Blends, adds, subtracts and completes poses entry by entry, writing set flags beside the values.
 * The public blends check the additive flags, then hand over to blendInto or addOnto, which treat
 * writing into the left pose separately from writing to another output. A plain blend takes over
 * an entry that only one side has, while an additive blend onto a plain pose needs a set base
 * entry. Poses of different sizes are refused before a blend writes anything. Rotations are
 * gathered into runs or batches so that the kernels can interpolate several at once.
 */
#include "animation/pose_operations.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "animation/exact_slerp.h"
#include "animation/flag_bytes.h"
#include "animation/flagged_entries.h"
#include "animation/hierarchy.h"
#include "animation/transform_kernels.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

const glm::quat kIdentityRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Logs the text the first time it is visible; later calls stay silent.
void errorOnce(std::atomic<bool>& armed, const char* text) {
  // The level is tested first, so that a message nobody could see does not use up the single
  // report. The atomic exchange lets just one of several threads log it.
  if (logger::isLevelEnabled(logger::Level::Critical) && armed.exchange(false)) {
    logger::report(logger::Level::Critical, "PoseOperations", __LINE__, "%s", text);
  }
}

// One flag per operation, so that an error in one does not silence the same text from another.
std::atomic<bool> blendArmed{true};
std::atomic<bool> perJointArmed{true};
std::atomic<bool> additiveArmed{true};
std::atomic<bool> legacyArmed{true};
std::atomic<bool> invertArmed{true};
std::atomic<bool> worldArmed{true};
std::atomic<bool> characterArmed{true};

constexpr const char* kNonAdditiveText = "Both poses need to be non additive for slerp blend";
constexpr const char* kRightAdditiveText = "Right pose must be additive for blending";

// Sets w to 1 whatever the inputs held, so the arithmetic on translations and scales can leave w
// out.
glm::vec4 point(const glm::vec3& v) { return glm::vec4(v, 1.0f); }

// The additive combinations of one joint; turn is glm::slerp(identity, delta.rotation, w).
math::Transform applyAdditive(const math::Transform& base, const math::Transform& delta, const glm::quat& turn,
                              float w) {
  math::Transform t;
  // The turn is multiplied on the right, which matches difference(): b * (conjugate(b) * s) gives
  // s back at weight 1.
  t.rotation = base.rotation * turn;
  t.translation = point(w * glm::vec3(delta.translation) + glm::vec3(base.translation));
  // The scale factor is weighted from 1, its neutral value: a delta of 1.5 at w = 0.5 gives 1.25,
  // which makes a base of 2 into 2.5.
  t.scale = point(((glm::vec3(delta.scale) - 1.0f) * w + 1.0f) * glm::vec3(base.scale));
  return t;
}

// Equals applyAdditive on an identity base. It serves joints that an additive left pose lacks, and
// its result is again a delta.
math::Transform scaleAdditive(const math::Transform& delta, const glm::quat& turn, float w) {
  math::Transform t;
  t.rotation = turn;
  t.translation = point(w * glm::vec3(delta.translation));
  t.scale = point((glm::vec3(delta.scale) - 1.0f) * w + 1.0f);
  return t;
}

math::Transform applyLegacy(const math::Transform& base, const math::Transform& delta, const glm::quat& turn,
                            float w) {
  math::Transform t;
  // Here the turn goes on the left of the base rotation, the reverse of applyAdditive.
  t.rotation = turn * base.rotation;
  t.translation = point(w * glm::vec3(delta.translation) + glm::vec3(base.translation));
  // The scale is added rather than multiplied, so a delta's neutral scale is 0: base 1 and delta
  // 0.5 at w = 0.5 give 1.25.
  t.scale = point(w * glm::vec3(delta.scale) + glm::vec3(base.scale));
  return t;
}

// Equals applyLegacy on a base with identity rotation, zero translation and zero scale.
math::Transform scaleLegacy(const math::Transform& delta, const glm::quat& turn, float w) {
  math::Transform t;
  t.rotation = turn;
  t.translation = point(w * glm::vec3(delta.translation));
  t.scale = point(w * glm::vec3(delta.scale));
  return t;
}

// Undoes applyAdditive at weight 1: adding the result back onto b gives s, except where the scale
// divisor below was clamped.
math::Transform difference(const math::Transform& s, const math::Transform& b) {
  glm::vec3 c(b.scale);
  for (int i = 0; i < 3; ++i) {
    // Keeps the division away from zero while preserving the sign: a base scale of 0 under a
    // source scale of 1 yields 100, and -0.004 is treated as -0.01.
    if (std::abs(c[i]) < 0.01f) c[i] = c[i] < 0.0f ? -0.01f : 0.01f;
  }
  math::Transform t;
  t.rotation = glm::conjugate(b.rotation) * s.rotation;
  t.translation = point(glm::vec3(s.translation) - glm::vec3(b.translation));
  t.scale = point(glm::vec3(s.scale) / c);
  return t;
}

using JointApply = math::Transform (*)(const math::Transform&, const math::Transform&, const glm::quat&, float);
using JointScale = math::Transform (*)(const math::Transform&, const glm::quat&, float);

// The joints an additive blend combines, gathered in batches whose rotations' slerps from
// the identity run together on the exact lanes; each joint is written when its batch is
// full or at finish(), from base (its entry when set, else the delta scaled) and delta.
class AdditiveJoints {
 public:
  AdditiveJoints(const Pose& base, const Pose& delta, Pose& out, float weight, JointApply apply, JointScale scale)
      : base_(base), delta_(delta), out_(out), weight_(weight), apply_(apply), scale_(scale) {}
  AdditiveJoints(const AdditiveJoints&) = delete;
  AdditiveJoints& operator=(const AdditiveJoints&) = delete;

  // Whether the base entry is set is recorded now, since finish() writes the flag later. The base
  // transform itself is read only in finish(), which works in place as long as a joint is added
  // once per blend.
  void add(std::size_t joint, bool set) {
    joints_[count_] = static_cast<std::uint32_t>(joint);
    set_[count_] = set;
    to_[count_] = delta_.jointTransforms[joint].rotation;
    // Emptying a full batch keeps the arrays from overflowing. The caller must still call finish()
    // at the end, as no destructor does it: of 70 joints, 64 are written here and 6 by that last
    // call.
    if (++count_ == kBatch) finish();
  }

  void finish() {
    std::fill(from_, from_ + count_, kIdentityRotation);
    std::fill(weights_, weights_ + count_, weight_);
    kernels::slerps(from_, to_, weights_, turns_, count_);
    for (std::size_t k = 0; k < count_; ++k) {
      const std::size_t j = joints_[k];
      const math::Transform& delta = delta_.jointTransforms[j];
      // A joint without a base entry gets the weighted delta alone, because whatever its base
      // transform holds does not count.
      out_.jointTransforms[j] =
          set_[k] ? apply_(base_.jointTransforms[j], delta, turns_[k], weight_) : scale_(delta, turns_[k], weight_);
      out_.setMask.jointMask[j] = 1;
    }
    count_ = 0;
  }

 private:
  // The batch lives in arrays inside the object, so gathering joints needs no heap allocation.
  static constexpr std::size_t kBatch = 64;
  const Pose& base_;
  const Pose& delta_;
  Pose& out_;
  float weight_;
  JointApply apply_;
  JointScale scale_;
  std::size_t count_ = 0;
  std::uint32_t joints_[kBatch];
  bool set_[kBatch];
  glm::quat from_[kBatch], to_[kBatch], turns_[kBatch];
  float weights_[kBatch];
};

// The additive blend shared by the current and the legacy combination of joints.
bool addOnto(const Pose& left, const Pose& right, Pose& out, float weight, const PoseMask* mask, JointApply apply,
             JointScale scale) {
  // A NaN weight would spread into the values it touches; 0 adds nothing instead. Other weights
  // are not clamped here.
  if (std::isnan(weight)) weight = 0.0f;
  // An entry takes part when the right pose has set it and the mask, if there is one, includes it.
  // Without a mask the callers pass the right pose's flags as maskBytes, which are then not read.
  const auto included = [&](const std::vector<std::uint8_t>& maskBytes, const std::vector<std::uint8_t>& rightSet,
                            std::size_t i) { return (mask == nullptr || maskBytes[i] != 0) && rightSet[i] != 0; };
  // In place, the entries that take no part already hold the left pose's values and flags, so only
  // the flagged ones are visited.
  if (&out == &left) {
    if (!out.isCompatible(right) || (mask != nullptr && !out.isCompatible(*mask))) return false;
    AdditiveJoints joints(out, right, out, weight, apply, scale);
    forEachFlagged(right.setMask.jointMask.data(), mask ? mask->jointMask.data() : nullptr, out.jointTransforms.size(),
                   [&](std::size_t j) {
                     const bool set = out.setMask.jointMask[j] != 0;
                     // A plain pose that lacks the joint offers no base, so the joint stays unset;
                     // an additive one can take the delta by itself.
                     if (out.additive || set) joints.add(j, set);
                   });
    joints.finish();
    forEachFlagged(right.setMask.floatMask.data(), mask ? mask->floatMask.data() : nullptr, out.floatValues.size(),
                   [&](std::size_t f) {
                     const bool set = out.setMask.floatMask[f] != 0;
                     if (!out.additive && !set) return;
                     // An unset channel counts as 0, not as the value left in it. With weight 0.5,
                     // a right value of 0.4 and a set value of 0.3, the result is 0.5.
                     out.floatValues[f] = weight * right.floatValues[f] + (set ? out.floatValues[f] : 0.0f);
                     out.setMask.floatMask[f] = 1;
                   });
    return true;
  }
  if (!left.isCompatible(right) || !left.isCompatible(out) || (mask != nullptr && !left.isCompatible(*mask))) {
    return false;
  }
  AdditiveJoints joints(left, right, out, weight, apply, scale);
  for (std::size_t j = 0; j < left.jointTransforms.size(); ++j) {
    const bool set = left.setMask.jointMask[j] != 0;
    if (!included(mask ? mask->jointMask : right.setMask.jointMask, right.setMask.jointMask, j)) {
      // Entries left out of the addition pass through from the left pose, flag included, so that
      // out does not keep its former ones.
      out.setMask.jointMask[j] = left.setMask.jointMask[j];
      if (set) out.jointTransforms[j] = left.jointTransforms[j];
    } else if (left.additive || set) {
      joints.add(j, set);
    } else {
      // The right pose has the joint but a plain left pose does not: clearing the flag keeps an
      // old value in out from counting.
      out.setMask.jointMask[j] = 0;
    }
  }
  joints.finish();
  for (std::size_t f = 0; f < left.floatValues.size(); ++f) {
    const bool set = left.setMask.floatMask[f] != 0;
    if (!included(mask ? mask->floatMask : right.setMask.floatMask, right.setMask.floatMask, f)) {
      out.setMask.floatMask[f] = left.setMask.floatMask[f];
      if (set) out.floatValues[f] = left.floatValues[f];
    } else if (left.additive || set) {
      out.floatValues[f] = weight * right.floatValues[f] + (set ? left.floatValues[f] : 0.0f);
      out.setMask.floatMask[f] = 1;
    } else {
      out.setMask.floatMask[f] = 0;
    }
  }
  // Adding a delta onto deltas gives deltas again.
  if (left.additive && !out.additive) out.additive = true;
  return true;
}

// Reads four flags from j on, so j + 3 must be in range; the run search checks this before
// calling.
bool allSet(const std::vector<std::uint8_t>& flags, std::size_t j) {
  return flags[j] != 0 && flags[j + 1] != 0 && flags[j + 2] != 0 && flags[j + 3] != 0;
}

// Blends the joints where both sides are set in runs of whole groups of four whose
// weights (weights[j * weightStep]) lie in [0, 1], on the vector kernels; calls `single`
// for every other joint.
template <typename Single>
void blendJointRuns(const Pose& left, const Pose& right, Pose& out, const float* weights, std::size_t weightStep,
                    Single single) {
  const std::size_t n = out.jointTransforms.size();
  const float uniform[4] = {*weights, *weights, *weights, *weights};
  // One weight for all joints is tested once here, while per-joint weights are tested group by
  // group in inRun.
  const bool uniformInRange = weightStep != 0 || kernels::weightsInUnitRange(uniform);
  const auto inRun = [&](std::size_t j) {
    return allSet(left.setMask.jointMask, j) && allSet(right.setMask.jointMask, j) &&
           (weightStep == 0 ? uniformInRange : kernels::weightsInUnitRange(weights + j));
  };
  std::size_t j = 0;
  // Extends a run by fours as far as possible. With 10 joints that all qualify, 0 to 7 form one
  // run and 8 and 9 go through single; if joint 5 is unset, the run is 0 to 3 and the rest go
  // singly.
  while (j + 4 <= n) {
    std::size_t end = j;
    while (end + 4 <= n && inRun(end)) end += 4;
    if (end == j) {
      // One unfit joint sends its whole group through single, which handles unset sides and
      // weights outside the range.
      for (std::size_t k = j; k < j + 4; ++k) single(k);
      j += 4;
      continue;
    }
    kernels::blendRun(&left.jointTransforms[j], &right.jointTransforms[j], weights + j * weightStep, weightStep,
                      &out.jointTransforms[j], end - j);
    // A separate output may not have these flags yet; both inputs do.
    for (std::size_t k = j; k < end; ++k) out.setMask.jointMask[k] = 1;
    j = end;
  }
  for (; j < n; ++j) single(j);
}

// The blend of two non-additive poses with a weight per joint (or one for all).
bool blendInto(const Pose& left, const Pose& right, Pose& out, const float* weights, std::size_t weightStep,
               float floatWeight) {
  // A step of 0 makes all joints read weights[0]; a step of 1 gives each its own.
  const auto jointWeight = [&](std::size_t j) { return weights[j * weightStep]; };
  if (&out == &left) {
    if (!out.isCompatible(right)) return false;
    blendJointRuns(out, right, out, weights, weightStep, [&](std::size_t j) {
      // What the right pose lacks stays as the left pose has it, whatever the weight.
      if (right.setMask.jointMask[j] == 0) return;
      if (out.setMask.jointMask[j] != 0) {
        out.jointTransforms[j] = blendTransforms(out.jointTransforms[j], right.jointTransforms[j], jointWeight(j));
      } else {
        // With nothing to blend from, the right transform is taken whole, even at a weight of 0.1.
        out.jointTransforms[j] = right.jointTransforms[j];
        out.setMask.jointMask[j] = 1;
      }
    });
    for (std::size_t f = 0; f < out.floatValues.size(); ++f) {
      if (right.setMask.floatMask[f] == 0) continue;
      if (out.setMask.floatMask[f] != 0) {
        // At weight 0.25, the values 2 and 4 give 2.5.
        out.floatValues[f] = (right.floatValues[f] - out.floatValues[f]) * floatWeight + out.floatValues[f];
      } else {
        out.floatValues[f] = right.floatValues[f];
        out.setMask.floatMask[f] = 1;
      }
    }
    return true;
  }
  if (!left.isCompatible(right) || !left.isCompatible(out)) return false;
  blendJointRuns(left, right, out, weights, weightStep, [&](std::size_t j) {
    const bool l = left.setMask.jointMask[j] != 0;
    const bool r = right.setMask.jointMask[j] != 0;
    if (l && r) {
      out.jointTransforms[j] = blendTransforms(left.jointTransforms[j], right.jointTransforms[j], jointWeight(j));
    } else {
      // If neither side is set, the left value is copied but the flag below stays 0, so it does
      // not count.
      out.jointTransforms[j] = r ? right.jointTransforms[j] : left.jointTransforms[j];
    }
    out.setMask.jointMask[j] = (l || r) ? 1 : 0;
  });
  for (std::size_t f = 0; f < out.floatValues.size(); ++f) {
    const bool l = left.setMask.floatMask[f] != 0;
    const bool r = right.setMask.floatMask[f] != 0;
    if (l && r) {
      out.floatValues[f] = (right.floatValues[f] - left.floatValues[f]) * floatWeight + left.floatValues[f];
    } else {
      out.floatValues[f] = r ? right.floatValues[f] : left.floatValues[f];
    }
    out.setMask.floatMask[f] = (l || r) ? 1 : 0;
  }
  return true;
}

// blendTransforms(a, b, weight) given its rotation, glm::slerp(a.rotation, b.rotation, weight).
math::Transform blendedWith(const math::Transform& a, const math::Transform& b, float weight,
                            const glm::quat& rotation) {
  // Taking the rotation ready-made lets callers compute many slerps together and still get the
  // same translation and scale formula as blendTransforms.
  math::Transform t;
  t.rotation = rotation;
  t.translation = point(glm::vec3(a.translation) * (1.0f - weight) + glm::vec3(b.translation) * weight);
  t.scale = point(glm::vec3(a.scale) * (1.0f - weight) + glm::vec3(b.scale) * weight);
  return t;
}

}  // namespace

// The slerp follows the shorter arc between the rotations. The weight is not clamped, so values
// outside [0, 1] extrapolate translation and scale.
math::Transform blendTransforms(const math::Transform& a, const math::Transform& b, float weight) {
  return blendedWith(a, b, weight, glm::slerp(a.rotation, b.rotation, weight));
}

bool blendPoses(const Pose& left, const Pose& right, Pose& out, float weight) {
  if (left.additive || right.additive) {
    errorOnce(blendArmed, kNonAdditiveText);
    return false;
  }
  // NaN becomes 0, which keeps the left value wherever both sides are set.
  if (std::isnan(weight)) weight = 0.0f;
  // Close to full weight the right entries are copied outright, sparing the slerps. This holds
  // only in place: a separate out would miss the entries that the left pose alone has set.
  if (&out == &left && weight >= 0.999f) return out.overlaySetEntries(right);
  return blendInto(left, right, out, &weight, 0, weight);
}

// jointWeights needs one weight per joint, and the float channels share floatWeight. Null weights
// are refused without a log entry.
bool blendPosesPerJoint(const Pose& left, const Pose& right, Pose& out, const float* jointWeights,
                        float floatWeight) {
  if (left.additive || right.additive) {
    errorOnce(perJointArmed, kNonAdditiveText);
    return false;
  }
  if (jointWeights == nullptr) return false;
  if (std::isnan(floatWeight)) floatWeight = 0.0f;
  return blendInto(left, right, out, jointWeights, 1, floatWeight);
}

// The left pose may be of either kind: onto a plain pose the deltas change only what it has set,
// while with an additive one they combine into further deltas. A null mask includes all entries.
bool blendAdditive(const Pose& left, const Pose& right, Pose& out, float weight, const PoseMask* mask) {
  if (!right.additive) {
    errorOnce(additiveArmed, kRightAdditiveText);
    return false;
  }
  return addOnto(left, right, out, weight, mask, applyAdditive, scaleAdditive);
}

// Expects deltas whose neutral scale is 0. One from makeAdditive, neutral at 1, would raise the
// base scale by the weight even where nothing differs.
bool blendAdditiveLegacy(const Pose& left, const Pose& right, Pose& out, float weight) {
  if (!right.additive) {
    errorOnce(legacyArmed, kRightAdditiveText);
    return false;
  }
  return addOnto(left, right, out, weight, nullptr, applyLegacy, scaleLegacy);
}

// Subtracts the base from the source, so that blendAdditive onto that base at weight 1 restores
// the source's entries set in both, as far as the base scale was not clamped.
bool makeAdditive(const Pose& source, const Pose& base, Pose& out, const PoseMask* mask) {
  // The member pointer selects the joint or the float bytes, so one test serves both loops.
  const auto included = [mask](const std::vector<std::uint8_t> PoseMask::*bytes, std::size_t i) {
    return mask == nullptr || (mask->*bytes)[i] != 0;
  };
  if (&out == &source) {
    if (!out.isCompatible(base) || (mask != nullptr && !out.isCompatible(*mask))) return false;
    for (std::size_t j = 0; j < out.jointTransforms.size(); ++j) {
      if (included(&PoseMask::jointMask, j) && out.setMask.jointMask[j] != 0 && base.setMask.jointMask[j] != 0) {
        out.jointTransforms[j] = difference(out.jointTransforms[j], base.jointTransforms[j]);
      }
    }
    for (std::size_t f = 0; f < out.floatValues.size(); ++f) {
      if (included(&PoseMask::floatMask, f) && out.setMask.floatMask[f] != 0 && base.setMask.floatMask[f] != 0) {
        out.floatValues[f] -= base.floatValues[f];
      }
    }
    // The whole pose becomes additive, including entries that the mask excludes or the base lacks,
    // which keep their source values.
    out.additive = true;
    return true;
  }
  if (!source.isCompatible(base) || !source.isCompatible(out) || (mask != nullptr && !source.isCompatible(*mask))) {
    return false;
  }
  for (std::size_t j = 0; j < source.jointTransforms.size(); ++j) {
    out.setMask.jointMask[j] = source.setMask.jointMask[j];
    if (source.setMask.jointMask[j] == 0) continue;
    // A source joint without a usable base is copied unchanged and stays set; unset ones only pass
    // on their cleared flag.
    out.jointTransforms[j] = base.setMask.jointMask[j] != 0 && included(&PoseMask::jointMask, j)
                                 ? difference(source.jointTransforms[j], base.jointTransforms[j])
                                 : source.jointTransforms[j];
  }
  for (std::size_t f = 0; f < source.floatValues.size(); ++f) {
    const bool set = source.setMask.floatMask[f] != 0;
    if (set && base.setMask.floatMask[f] != 0 && included(&PoseMask::floatMask, f)) {
      // A source of 0.7 over a base of 0.2 gives a delta of 0.5.
      out.floatValues[f] = source.floatValues[f] - base.floatValues[f];
      out.setMask.floatMask[f] = 1;
    } else {
      if (set) out.floatValues[f] = source.floatValues[f];
      out.setMask.floatMask[f] = source.setMask.floatMask[f];
    }
  }
  out.additive = true;
  return true;
}

bool Pose::invertAdditive(const Pose& input) {
  if (!input.additive) {
    errorOnce(invertArmed, "In pose must be additive to invert");
    return false;
  }
  // This pose may be larger than the input; entries past the input's count keep their values and
  // flags.
  if (jointTransforms.size() < input.jointTransforms.size() || floatValues.size() < input.floatValues.size()) {
    return false;
  }
  for (std::size_t j = 0; j < input.jointTransforms.size(); ++j) {
    const bool set = input.setMask.jointMask[j] != 0;
    // The inverse times the identity is the inverse itself.
    if (set) jointTransforms[j] = input.jointTransforms[j].inverseTimes(math::Transform::identity());
    setMask.jointMask[j] = set ? 1 : 0;
  }
  for (std::size_t f = 0; f < input.floatValues.size(); ++f) {
    const bool set = input.setMask.floatMask[f] != 0;
    if (set) floatValues[f] = -input.floatValues[f];
    setMask.floatMask[f] = set ? 1 : 0;
  }
  additive = true;
  return true;
}

// Gives nullopt for an additive pose, a lost hierarchy, or a chain with an unset joint, so a
// result rests on set entries alone when it is composed from local transforms.
std::optional<math::Transform> getWorldSpaceJointTransform(const Pose& pose, std::int32_t joint) {
  if (pose.additive) {
    errorOnce(worldArmed, "The pose should not be additive to compute the world space transform");
    return std::nullopt;
  }
  if (pose.space == PoseSpace::Character) return pose.jointTransforms[static_cast<std::size_t>(joint)];
  auto hierarchy = pose.hierarchy.lock();
  math::Transform accumulated = math::Transform::identity();
  if (joint < 0) return accumulated;
  if (!hierarchy || static_cast<std::size_t>(joint) >= pose.jointTransforms.size()) return std::nullopt;
  // Climbs from the joint to its root with parents multiplied on the left: for the chain 2, 1, 0
  // the result is T0 * (T1 * T2).
  for (std::int32_t k = joint; k >= 0; k = hierarchy->parents[static_cast<std::size_t>(k)]) {
    if (pose.setMask.jointMask[static_cast<std::size_t>(k)] == 0) return std::nullopt;
    accumulated = pose.jointTransforms[static_cast<std::size_t>(k)].compose(accumulated);
  }
  return accumulated;
}

// Answers with the identity where it cannot compute a result, so callers cannot tell a failure
// from a joint at the origin.
math::Transform getCharacterSpaceJointTransform(const Pose& pose, std::int32_t joint) {
  if (pose.additive) {
    errorOnce(characterArmed, "The pose should not be additive to compute the character space transform");
    return math::Transform::identity();
  }
  if (joint < 0) return math::Transform::identity();
  if (static_cast<std::size_t>(joint) >= pose.jointTransforms.size()) {
    KYX_LOG_AS(logger::Level::Error, "PoseOperations", "Joint index out of range %d", joint);
    return math::Transform::identity();
  }
  if (pose.space == PoseSpace::Character) return pose.jointTransforms[static_cast<std::size_t>(joint)];
  auto hierarchy = pose.hierarchy.lock();
  if (!hierarchy || !hierarchy->defaultPose) return math::Transform::identity();
  const Pose& rest = *hierarchy->defaultPose;
  math::Transform accumulated = math::Transform::identity();
  for (std::int32_t k = joint; k >= 0; k = hierarchy->parents[static_cast<std::size_t>(k)]) {
    const auto i = static_cast<std::size_t>(k);
    // An unset joint falls back to its default transform, whereas getWorldSpaceJointTransform
    // gives up there.
    accumulated = (pose.setMask.jointMask[i] != 0 ? pose.jointTransforms[i] : rest.jointTransforms[i])
                      .compose(accumulated);
  }
  return accumulated;
}

// The masks name the joints whose position or rotation in characterPose is already final; what is
// missing is derived from the parent and the local pose. Without masks the pose's own set flags
// serve as both, so set joints are kept and the others composed. The flags themselves are not
// updated.
void completeCharacterSpacePose(Pose& characterPose, const Pose& localPose, const PoseMask* positionMask,
                                const PoseMask* rotationMask) {
  auto hierarchy = characterPose.hierarchy.lock();
  if (!hierarchy) return;
  const auto& positions = positionMask ? positionMask->jointMask : characterPose.setMask.jointMask;
  const auto& rotations = rotationMask ? rotationMask->jointMask : characterPose.setMask.jointMask;
  const std::size_t n = localPose.jointTransforms.size();
  std::vector<std::uint8_t> keep(n, 0);
  // Masks of another size leave keep at 0, so no joint is skipped as complete.
  if (positions.size() == n && rotations.size() == n) {
    for (std::size_t j = 0; j < n; ++j) keep[j] = positions[j] & rotations[j];
  }
  const std::size_t count = std::min({n, characterPose.jointTransforms.size(), hierarchy->parents.size()});
  // Ascending order finishes a parent before its children are derived from it, given that parents
  // have lower indexes.
  for (std::size_t j = 0; j < count; ++j) {
    const std::int32_t parent = hierarchy->parents[j];
    // A root has no parent to be derived from and stays as it is.
    if (keep[j] != 0 || parent < 0) continue;
    const math::Transform& p = characterPose.jointTransforms[static_cast<std::size_t>(parent)];
    const math::Transform& b = localPose.jointTransforms[j];
    math::Transform& a = characterPose.jointTransforms[j];
    if (j < positions.size() && positions[j] != 0) {
      // Only the position is given: the rotation follows the parent, and translation and scale
      // stay.
      a.rotation = p.rotation * b.rotation;
    } else if (j < rotations.size() && rotations[j] != 0) {
      // Only the rotation is given: the local offset is scaled and turned by the parent, then
      // added to its position. A parent at (0, 1, 0) with scale 2 and no rotation puts an offset
      // of (1, 0, 0) at (2, 1, 0).
      a.translation = point(b.translation.w * glm::vec3(p.translation) +
                            math::rotateVector(p.rotation, glm::vec3(p.scale) * glm::vec3(b.translation)));
    } else {
      a = p.compose(b);
    }
  }
}

// The output must already have the inputs' size and may be one of them, as VisemeLayer uses it. On
// a mismatch neither out nor anySet is written.
bool intersectMasks(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                    std::vector<std::uint8_t>& out, bool* anySet) {
  if (a.size() != b.size() || a.size() != out.size()) return false;
  const bool any = andFlags(a.data(), b.data(), out.data(), a.size());
  if (anySet != nullptr) *anySet = any;
  return true;
}

bool masksOverlap(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Masks of different sizes count as not overlapping, just like empty ones.
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != 0 && b[i] != 0) return true;
  }
  return false;
}

// The transforms are packed in the order of the joint list: for joints {3, 7}, transforms[1] goes
// to pose joint 7. The indexes must fit the pose and the mask, and set flags are left to the
// caller.
void writeTransformsByIndex(const std::vector<std::int32_t>& joints, const math::Transform* transforms,
                            std::vector<math::Transform>& poseTransforms, const PoseMask* mask) {
  for (std::size_t e = 0; e < joints.size(); ++e) {
    const auto j = static_cast<std::size_t>(joints[e]);
    if (mask == nullptr || mask->jointMask[j] != 0) poseTransforms[j] = transforms[e];
  }
}

void writeInterpolatedTransformsByIndex(const std::vector<std::int32_t>& joints, const math::Transform* frameA,
                                        const math::Transform* frameB, float fraction,
                                        std::vector<math::Transform>& poseTransforms, const PoseMask* mask) {
  std::size_t e = 0;
  const float fractions[4] = {fraction, fraction, fraction, fraction};
  // The run kernel is used only for fractions within [0, 1]; otherwise e stays 0 and the slerp
  // loop below handles all joints.
  if (kernels::weightsInUnitRange(fractions)) {
    math::Transform blended[8];
    for (; e + 4 <= joints.size(); e += 4) {
      // Takes eight joints while they last, then four: of 14 joints, 8 and 4 are blended here and
      // 2 remain for the loop below.
      const std::size_t count = e + 8 <= joints.size() ? 8 : 4;
      // Blends into a local array first, since the listed joints need not be neighbours in the
      // pose and the mask may exclude some.
      kernels::blendRun(frameA + e, frameB + e, &fraction, 0, blended, count);
      for (std::size_t k = 0; k < count; ++k) {
        const auto j = static_cast<std::size_t>(joints[e + k]);
        if (mask == nullptr || mask->jointMask[j] != 0) poseTransforms[j] = blended[k];
      }
      // The loop header adds 4 itself, so only the surplus of a group of eight is added here.
      e += count - 4;
    }
  }
  // The rest (the last few, or all where the fraction leaves [0, 1]) as blendTransforms
  // gives them, their slerps together on the exact lanes.
  constexpr std::size_t kBatch = 32;
  glm::quat from[kBatch], to[kBatch], turns[kBatch];
  float weights[kBatch];
  while (e < joints.size()) {
    const std::size_t count = std::min(kBatch, joints.size() - e);
    for (std::size_t k = 0; k < count; ++k) {
      from[k] = frameA[e + k].rotation;
      to[k] = frameB[e + k].rotation;
      weights[k] = fraction;
    }
    kernels::slerps(from, to, weights, turns, count);
    // Advancing e together with k moves the outer loop on to the next batch.
    for (std::size_t k = 0; k < count; ++k, ++e) {
      const auto j = static_cast<std::size_t>(joints[e]);
      if (mask == nullptr || mask->jointMask[j] != 0) {
        poseTransforms[j] = blendedWith(frameA[e], frameB[e], fraction, turns[k]);
      }
    }
  }
}

bool isFiniteVector4(float x, float y, float z, float w) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
}

// The tolerance applies to the squared length: 1.003 passes and 1.005 does not, so the length may
// be off by about 0.002. NaN and infinite components are rejected.
bool isNormalizedQuaternion(const glm::quat& q) {
  return isFiniteVector4(q.x, q.y, q.z, q.w) &&
         std::abs(1.0f - (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w)) <= 0.00390625f;
}

}  // namespace animation
