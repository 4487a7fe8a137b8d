#pragma once

#include "kinetra/character.h"

#include <cstdint>

namespace KYXBodyTracking {

// Forward kinematics of model parameters: parameter transform, then skeleton state.
kinetra::SkeletonState skeletonStateOf(const kinetra::Character& character, const kinetra::VectorXf& modelParameters);

// The joint's global transform; an index past the joints logs "Unknown joint {}"
// and throws "Unknown joint idx".
const kinetra::Affine3f& jointTransform(const kinetra::SkeletonState& state, int64_t jointIndex);
kinetra::Vector3f jointPosition(const kinetra::SkeletonState& state, int64_t jointIndex);

// The joint's index as the marker records hold it: -1 when the model lacks it.
int64_t jointIndexOf(const kinetra::Character& character, const char* name);

}  // namespace KYXBodyTracking
