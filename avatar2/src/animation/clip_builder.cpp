/*
 * Collects poses as one sample list per joint and per float, then sorts the recorded tracks into
 * constant and varying ones when the clip is built. Frames are stored whatever the mask says and
 * only build applies it, so setMask may come before or after addFrame. build changes nothing in
 * the builder, so more frames can be added afterwards and a longer clip built.
 */
#include "animation/clip_builder.h"

#include <cmath>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

constexpr float kStillTolerance = 1e-5f;

// Compares raw components, so q and -q count as different although they are the same rotation. The
// negated test makes a NaN difference count as a change too.
bool sameTransform(const math::Transform& a, const math::Transform& b) {
  const float av[12] = {a.rotation.x, a.rotation.y, a.rotation.z, a.rotation.w, a.translation.x, a.translation.y,
                        a.translation.z, a.translation.w, a.scale.x, a.scale.y, a.scale.z, a.scale.w};
  const float bv[12] = {b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w, b.translation.x, b.translation.y,
                        b.translation.z, b.translation.w, b.scale.x, b.scale.y, b.scale.z, b.scale.w};
  for (int i = 0; i < 12; ++i) {
    if (!(std::abs(av[i] - bv[i]) <= kStillTolerance)) return false;
  }
  return true;
}

// Each sample is held against the first, not against its neighbour, so slow drift is noticed: with
// steps of 0.000006 the second sample passes, but the third is 0.000012 away and makes the track
// varying.
template <typename T, typename Same>
bool isStill(const std::vector<T>& samples, Same same) {
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (!same(samples[i], samples[0])) return false;
  }
  return true;
}

}  // namespace

// Members are initialised in the order they are declared, so hierarchy_ is filled before the masks
// and list sizes are read through it; the parameter has been moved from by then. Until setMask is
// called, the default pose's set mask decides which tracks are recorded.
ClipBuilder::ClipBuilder(std::string name, std::shared_ptr<const Hierarchy> hierarchy, bool additive, bool looping,
                         float frameTime)
    : name_(std::move(name)),
      hierarchy_(std::move(hierarchy)),
      recordJoints_(hierarchy_->defaultPose->setMask.jointMask),
      recordFloats_(hierarchy_->defaultPose->setMask.floatMask),
      additive_(additive),
      looping_(looping),
      frameTime_(frameTime),
      jointFrames_(hierarchy_->getJointCount()),
      floatFrames_(hierarchy_->defaultPose->floatValues.size()) {}

void ClipBuilder::setMask(const PoseMask& mask) {
  recordJoints_ = mask.jointMask;
  recordFloats_ = mask.floatMask;
}

void ClipBuilder::addFrame(const Pose& pose) {
  for (std::size_t f = 0; f < floatFrames_.size() && f < pose.floatValues.size(); ++f) {
    floatFrames_[f].push_back(pose.floatValues[f]);
  }
  for (std::size_t j = 0; j < jointFrames_.size() && j < pose.jointTransforms.size(); ++j) {
    jointFrames_[j].push_back(pose.jointTransforms[j]);
  }
}

std::unique_ptr<Clip> ClipBuilder::build() const {
  auto clip = std::make_unique<Clip>();
  clip->name = name_;
  clip->hierarchyName = hierarchy_->name;
  clip->hierarchyVersion = hierarchy_->version;
  clip->numJoints = static_cast<std::int32_t>(hierarchy_->getJointCount());
  clip->numFloats = static_cast<std::int32_t>(floatFrames_.size());
  clip->frameTime = frameTime_;
  clip->looping = looping_ ? 1 : 0;
  clip->additive = additive_ ? 1 : 0;
  clip->jointFlags = recordJoints_;
  clip->floatFlags = recordFloats_;

  // A mask shorter than the track list leaves the tracks beyond its end out.
  const auto recorded = [](const std::vector<std::uint8_t>& flags, std::size_t i) {
    return i < flags.size() && flags[i] != 0;
  };
  for (std::size_t f = 0; f < floatFrames_.size(); ++f) {
    if (!recorded(recordFloats_, f)) continue;
    const auto& samples = floatFrames_[f];
    // A recorded float without samples still gets a constant track, of value 0. That keeps one
    // index for each recorded flag, which Clip::isValid counts on; joints do the same with the
    // identity.
    if (samples.size() < 2 || isStill(samples, [](float a, float b) { return std::abs(a - b) <= kStillTolerance; })) {
      clip->constantFloatIndices.push_back(static_cast<std::int32_t>(f));
      clip->constantFloatValues.push_back(samples.empty() ? 0.0f : samples[0]);
    } else {
      clip->varyingFloatIndices.push_back(static_cast<std::int32_t>(f));
    }
  }
  const std::size_t floatFrames = floatFrames_.empty() ? 0 : floatFrames_[0].size();
  // Frames outside and tracks inside give the order that Clip's sampling reads: varying tracks 2
  // and 5 over two frames are stored as 2, 5, 2, 5. The joints below follow the same pattern.
  for (std::size_t frame = 0; frame < floatFrames; ++frame) {
    for (std::int32_t f : clip->varyingFloatIndices) {
      clip->varyingFloatValues.push_back(floatFrames_[static_cast<std::size_t>(f)][frame]);
    }
  }
  for (std::size_t j = 0; j < jointFrames_.size(); ++j) {
    if (!recorded(recordJoints_, j)) continue;
    const auto& samples = jointFrames_[j];
    if (samples.size() < 2 || isStill(samples, sameTransform)) {
      clip->constantJointIndices.push_back(static_cast<std::int32_t>(j));
      clip->constantJointTransforms.push_back(samples.empty() ? math::Transform::identity() : samples[0]);
    } else {
      clip->varyingJointIndices.push_back(static_cast<std::int32_t>(j));
    }
  }
  const std::size_t frames = jointFrames_.empty() ? 0 : jointFrames_[0].size();
  clip->numFrames = static_cast<std::int32_t>(frames);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (std::int32_t j : clip->varyingJointIndices) {
      clip->varyingJointTransforms.push_back(jointFrames_[static_cast<std::size_t>(j)][frame]);
    }
  }
  KYX_LOG_AS(logger::Level::Info, "ClipBuilder",
      "ClipBuilder: Num joints: %d Num floats: %d\n", clip->numJoints, clip->numFloats);
  KYX_LOG_AS(logger::Level::Info, "ClipBuilder",
          "ClipBuilder: varying joints: %u constant joint: %u varying floats: %u constant floats: %u\n",
          static_cast<unsigned>(clip->varyingJointIndices.size()),
          static_cast<unsigned>(clip->constantJointIndices.size()),
          static_cast<unsigned>(clip->varyingFloatIndices.size()),
          static_cast<unsigned>(clip->constantFloatIndices.size()));
  return clip;
}

}  // namespace animation
