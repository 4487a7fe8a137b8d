#pragma once

#include <map>
#include <memory>
#include <string>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/pose_mask.h"
#include "test_rigs.h"

namespace animation_test {

// Clips and masks by name, for the small rig.
class NamedAssets final : public animation::IAssetResolver {
 public:
  std::map<std::string, std::shared_ptr<const animation::Clip>> clips;
  std::map<std::string, std::shared_ptr<animation::PoseMask>> masks;

  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    auto found = clips.find(name);
    return found == clips.end() ? nullptr : found->second;
  }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string& name) const override {
    auto found = masks.find(name);
    return found == masks.end() ? nullptr : found->second;
  }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return nullptr; }
};

// A clip of the small rig that moves one joint from x = from to x = to over `seconds`
// (two frames), so the sampled x tells the phase.
inline std::shared_ptr<animation::Clip> sweep(std::int32_t joint, float from, float to, float seconds,
                                              bool looping = false, bool additive = false) {
  auto clip = std::make_shared<animation::Clip>();
  clip->numJoints = 4;
  clip->numFloats = 2;
  clip->numFrames = 2;
  clip->frameTime = seconds;
  clip->looping = looping;
  clip->additive = additive;
  clip->jointFlags.assign(4, 0);
  clip->jointFlags[static_cast<std::size_t>(joint)] = 1;
  clip->floatFlags = {0, 0};
  clip->varyingJointIndices = {joint};
  clip->varyingJointTransforms = {at(from, 0, 0), at(to, 0, 0)};
  return clip;
}

}  // namespace animation_test
