/*
 * Validates clips and writes a clip's state, at a phase or at a whole frame, into a caller's pose.
 * Both sampling calls check the sizes and the mask first, then write the constant tracks, the
 * varying tracks and lastly the set flags, so a call refused for its sizes, phase or frame leaves
 * the pose as it was. The track indices and value counts are checked by isValid alone, so it has
 * to pass before a clip is sampled. Track k of frame n lies at n * tracks + k in the varying
 * arrays.
 */
#include "animation/clip.h"

#include <cmath>
#include <string_view>

#include "animation/pose.h"
#include "animation/pose_mask.h"
#include "animation/pose_operations.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

std::size_t countSet(const std::vector<std::uint8_t>& flags) {
  std::size_t count = 0;
  for (std::uint8_t flag : flags) count += flag != 0 ? 1 : 0;
  return count;
}

bool indicesBelow(const std::vector<std::int32_t>& indices, std::int32_t count) {
  for (std::int32_t index : indices) {
    if (index < 0 || index >= count) return false;
  }
  return true;
}

void repair(math::Transform& t, std::string_view kind, const std::string& clip, bool additive) {
  // A string_view need not end in a null, so the logs print it with %.*s, whose precision argument
  // must be an int.
  const int length = static_cast<int>(kind.size());
  glm::quat& r = t.rotation;
  // Mended on its own before the length test: a NaN w beside zero x, y and z simply becomes the
  // identity.
  if (!std::isfinite(r.w)) {
    KYX_LOG_AS(logger::Level::Warn, "Clip", "Invalid %.*s rot.w in clip %s, (%f)", length, kind.data(), clip.c_str(),
            static_cast<double>(r.w));
    r.w = 1.0f;
  }
  if (!isNormalizedQuaternion(r)) {
    KYX_LOG_AS(logger::Level::Warn, "Clip", "Invalid %.*s rotation in clip %s, (%f, %f, %f, %f)", length, kind.data(),
            clip.c_str(), static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.z),
            static_cast<double>(r.w));
    // Non-finite parts must go before the length is taken, or one NaN would spread to all four
    // through the division. For example x, y, z, w of (0, 0, 3, 4) has length 5 and becomes (0, 0,
    // 0.6, 0.8).
    for (float* c : {&r.x, &r.y, &r.z}) {
      if (!std::isfinite(*c)) *c = 0.0f;
    }
    const float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    // Below a length of 1/128 the identity is used instead of dividing by a value near zero.
    // glm::quat takes w first.
    r = l < 0.0078125f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : r / l;
  }
  glm::vec4& p = t.translation;
  // A NaN w differs from 1 and is caught here too, so after this only x, y or z can still be
  // non-finite.
  if (p.w != 1.0f) {
    KYX_LOG_AS(logger::Level::Warn, "Clip", "Invalid %.*s pos.w in clip %s, (%f)", length, kind.data(), clip.c_str(),
            static_cast<double>(p.w));
    p.w = 1.0f;
  }
  if (!isFiniteVector4(p.x, p.y, p.z, p.w)) {
    KYX_LOG_AS(logger::Level::Warn, "Clip", "Invalid %.*s position in clip %s, (%f, %f, %f, %f)", length, kind.data(),
            clip.c_str(), static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z),
            static_cast<double>(p.w));
    for (int i = 0; i < 3; ++i) {
      if (!std::isfinite(p[i])) p[i] = 0.0f;
    }
  }
  glm::vec4& s = t.scale;
  if (s.w != 1.0f) {
    KYX_LOG_AS(logger::Level::Warn, "Clip", "Invalid %.*s scale.w in clip %s, (%f)", length, kind.data(), clip.c_str(),
            static_cast<double>(s.w));
    s.w = 1.0f;
  }
  if (!isFiniteVector4(s.x, s.y, s.z, s.w)) {
    KYX_LOG_AS(logger::Level::Warn, "Clip",
            additive ? "Invalid Additive %.*s scale in clip %s, (%f, %f, %f, %f)"
                     : "Invalid %.*s scale in clip %s, (%f, %f, %f, %f)",
            length, kind.data(), clip.c_str(), static_cast<double>(s.x), static_cast<double>(s.y),
            static_cast<double>(s.z), static_cast<double>(s.w));
    for (int i = 0; i < 3; ++i) {
      float v = s[i];
      if (!std::isfinite(v)) {
        v = 1.0f;
      } else if (std::abs(v) <= 0.0001220703125f) {
        v = 0.0001220703125f;
      } else if (v < 0.0f) {
        v = -v;
      }
      s[i] = v;
    }
  }
}

// Checks sizes; with a mask sharing nothing with the clip, clears the pose's flags.
enum class Preparation { Refused, Empty, Ready };

// Runs before any track is written. A negative count becomes a huge size_t in the cast and so
// matches no pose.
Preparation prepare(const Clip& clip, Pose& pose, const PoseMask* mask) {
  if (pose.jointTransforms.size() != static_cast<std::size_t>(clip.numJoints) ||
      pose.floatValues.size() != static_cast<std::size_t>(clip.numFloats) ||
      clip.jointFlags.size() != pose.jointTransforms.size() || clip.floatFlags.size() != pose.floatValues.size()) {
    return Preparation::Refused;
  }
  if (mask == nullptr) return Preparation::Ready;
  if (!pose.isCompatible(*mask)) return Preparation::Refused;
  // Overlap in either joints or floats is enough to go on; only when both miss is there nothing to
  // sample.
  if (!masksOverlap(mask->jointMask, clip.jointFlags) && !masksOverlap(mask->floatMask, clip.floatFlags)) {
    pose.clearFlags();
    return Preparation::Empty;
  }
  return Preparation::Ready;
}

// Writes the constant tracks, then the flags and the additive flag.
void writeConstants(const Clip& clip, Pose& pose, const PoseMask* mask) {
  for (std::size_t k = 0; k < clip.constantFloatIndices.size(); ++k) {
    const auto f = static_cast<std::size_t>(clip.constantFloatIndices[k]);
    // Floats the mask leaves out keep whatever value the pose held before.
    if (mask == nullptr || mask->floatMask[f] != 0) pose.floatValues[f] = clip.constantFloatValues[k];
  }
  writeTransformsByIndex(clip.constantJointIndices, clip.constantJointTransforms.data(), pose.jointTransforms, mask);
}

// Without a mask the clip's flags replace the pose's instead of being merged in: a track set by an
// earlier sample but absent from this clip stops counting as set, though its old value stays in
// the pose.
void writeFlags(const Clip& clip, Pose& pose, const PoseMask* mask) {
  if (mask != nullptr) {
    intersectMasks(mask->jointMask, clip.jointFlags, pose.setMask.jointMask);
    intersectMasks(mask->floatMask, clip.floatFlags, pose.setMask.floatMask);
  } else {
    pose.setMask.jointMask = clip.jointFlags;
    pose.setMask.floatMask = clip.floatFlags;
  }
  pose.additive = clip.additive != 0;
}

}  // namespace

// The frames span one interval fewer than their count: 5 frames with a frameTime of 0.25 give 1.
// Zero or one frame gives 0.
float Clip::duration() const { return static_cast<float>(std::max(numFrames - 1, 0)) * frameTime; }

float Clip::inverseDuration() const {
  const float d = duration();
  // A clip without length gives 0 instead of an infinite factor.
  return d > 0.0f ? 1.0f / d : 0.0f;
}

// The result covers counts and indices only. Transforms are repaired whatever it is, and a clip
// that needed repairs can still return true.
bool Clip::isValid() {
  const auto frames = static_cast<std::size_t>(std::max(numFrames, 0));
  // Each set flag must be matched by one track: 5 set joint flags go with, say, 2 constant and 3
  // varying indices. Over 4 frames those 3 varying joints need 12 stored transforms.
  bool valid = numFrames >= 0 && numJoints >= 0 && numFloats >= 0 &&
               constantJointTransforms.size() == constantJointIndices.size() &&
               varyingJointTransforms.size() == frames * varyingJointIndices.size() &&
               varyingFloatValues.size() == frames * varyingFloatIndices.size() &&
               constantFloatValues.size() == constantFloatIndices.size() &&
               jointFlags.size() == static_cast<std::size_t>(numJoints) &&
               floatFlags.size() == static_cast<std::size_t>(numFloats) &&
               countSet(jointFlags) == constantJointIndices.size() + varyingJointIndices.size() &&
               countSet(floatFlags) == constantFloatIndices.size() + varyingFloatIndices.size();
  // Sampling uses these indices on the pose and the mask without a range check of its own.
  valid = valid && indicesBelow(constantJointIndices, numJoints) && indicesBelow(varyingJointIndices, numJoints) &&
          indicesBelow(constantFloatIndices, numFloats) && indicesBelow(varyingFloatIndices, numFloats);
  for (auto& t : constantJointTransforms) repair(t, "constant joint", name, additive != 0);
  for (auto& t : varyingJointTransforms) repair(t, "varying joint", name, additive != 0);
  return valid;
}

bool Clip::sample(float phase, Pose& pose, const PoseMask* mask) const {
  const Preparation preparation = prepare(*this, pose, mask);
  if (preparation != Preparation::Ready) return false;
  // Written as a negated range test so that a NaN phase is refused as well.
  if (!(phase >= 0.0f && phase <= 1.0f)) return false;
  // With 5 frames, phase 0.6 gives p = 2.4, so frames 2 and 3 are blended with t = 0.4. Phase 1
  // lands on the last frame with lo equal to hi, so no frame past the end is read.
  const float p = phase * static_cast<float>(std::max(numFrames - 1, 0));
  const auto lo = static_cast<std::size_t>(p);
  const auto hi = static_cast<std::size_t>(std::ceil(p));
  const float t = p - std::floor(p);
  writeConstants(*this, pose, mask);
  // Without frames there are no varying values to index; the constant tracks and the flags are
  // still written.
  if (numFrames > 0) {
    const std::size_t w = varyingFloatIndices.size();
    for (std::size_t k = 0; k < w; ++k) {
      const auto f = static_cast<std::size_t>(varyingFloatIndices[k]);
      if (mask != nullptr && mask->floatMask[f] == 0) continue;
      const float a = varyingFloatValues[lo * w + k];
      pose.floatValues[f] = a + (varyingFloatValues[hi * w + k] - a) * t;
    }
    const std::size_t v = varyingJointIndices.size();
    // An empty vector has no element whose address could be passed on.
    if (v > 0) {
      writeInterpolatedTransformsByIndex(varyingJointIndices, &varyingJointTransforms[lo * v],
                                         &varyingJointTransforms[hi * v], t, pose.jointTransforms, mask);
    }
  }
  writeFlags(*this, pose, mask);
  return true;
}

bool Clip::sampleFrame(std::int32_t frame, Pose& pose, const PoseMask* mask) const {
  const Preparation preparation = prepare(*this, pose, mask);
  if (preparation != Preparation::Ready) return preparation == Preparation::Empty;
  // A clip without frames fails here for any index, even if it has constant tracks that sample
  // would write.
  if (frame < 0 || frame >= numFrames) return false;
  const auto row = static_cast<std::size_t>(frame);
  writeConstants(*this, pose, mask);
  // The stored row is copied without blending: with 3 varying floats, frame 2 is read from
  // elements 6 to 8.
  const std::size_t w = varyingFloatIndices.size();
  for (std::size_t k = 0; k < w; ++k) {
    const auto f = static_cast<std::size_t>(varyingFloatIndices[k]);
    if (mask == nullptr || mask->floatMask[f] != 0) pose.floatValues[f] = varyingFloatValues[row * w + k];
  }
  const std::size_t v = varyingJointIndices.size();
  if (v > 0) writeTransformsByIndex(varyingJointIndices, &varyingJointTransforms[row * v], pose.jointTransforms, mask);
  writeFlags(*this, pose, mask);
  return true;
}

}  // namespace animation
