#pragma once

#include "kinetra/collision_geometry.h"
#include "kinetra/mesh.h"
#include "kinetra/parameter_limits.h"
#include "kinetra/parameter_transform.h"
#include "kinetra/skeleton.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kinetra {

// A complete parametric body: skeleton, parameter transform, limits, locators,
// optional skinned mesh and collision capsules.
struct Character {
  Skeleton skeleton;
  ParameterTransform parameterTransform;
  ParameterLimits parameterLimits;
  LocatorList locators;
  std::optional<Mesh> mesh;
  std::optional<SkinWeights> skinWeights;
  std::optional<CollisionCapsuleList> collision;
  std::vector<Affine3f> inverseBindPose;
  std::vector<size_t> jointMap;
  std::string name;

  Character() = default;
  // Mesh and skin weights are taken only together.
  Character(const Skeleton& skeleton, const ParameterTransform& parameterTransform,
            const ParameterLimits& parameterLimits = {}, const LocatorList& locators = {},
            const Mesh* mesh = nullptr, const SkinWeights* skinWeights = nullptr,
            const CollisionCapsuleList* collision = nullptr, std::string name = {});

  void initInverseBindPose();
  void resetJointMap();

  std::vector<bool> jointsOfParameters(const ParameterSet& set) const;
  Character simplified(const ParameterSet& set) const;
  Character simplifySkeleton(const std::vector<bool>& enabledJoints) const;

  // Called on a simplified character with a member of its source character.
  SkinWeights remapSkinWeights(const SkinWeights& skinWeights, const Character& originalCharacter) const;
  ParameterLimits remapParameterLimits(const ParameterLimits& limits, const Character& originalCharacter) const;
  LocatorList remapLocators(const LocatorList& locators, const Character& originalCharacter) const;

 private:
  void checkRemapSource(const Character& originalCharacter) const;
};

// Clamps model parameters to the character's MinMax limits, in list order.
void clampToParameterLimits(const ParameterLimits& limits, VectorXf& modelParameters);

}  // namespace kinetra
