/*
 * Sorts the model's parameters into the groups the solver works with, and gives each one a
 * smoothness weight. Head, spine, leg and root groups come from substrings of parameter names,
 * while the arm groups follow the skeleton: joint names become a subtree of joints, and the
 * parameter transform tells which parameters move them. Scale parameters are then taken out of the
 * limb, spine and head groups.
 */
#include "bodytracking/solver_parameter_sets.h"

#include "bodytracking/body_names.h"

#include <algorithm>
#include <stdexcept>

namespace KYXBodyTracking {
namespace {

kinetra::ParameterSet without(kinetra::ParameterSet set, const kinetra::ParameterSet& removed) {
  for (size_t i = 0; i < kinetra::ParameterSet::kSize; ++i)
    if (removed.test(i)) set.reset(i);
  return set;
}

kinetra::ParameterSet subtreeParameters(const kinetra::Character& character, std::initializer_list<const char*> joints) {
  std::vector<size_t> indices;
  // A name the skeleton lacks yields the invalid index, which matches no joint in jointSubtree;
  // the lookup fails only if no parameter is found for the whole list.
  for (const char* joint : joints) indices.push_back(character.skeleton.getJointIndex(joint));
  return parametersOfJoints(character, jointSubtree(character, indices));
}

}  // namespace

std::vector<size_t> jointSubtree(const kinetra::Character& character, const std::vector<size_t>& joints) {
  std::vector<size_t> result;
  const auto& skeleton = character.skeleton.joints;
  // Each joint climbs its own parents until it meets a given joint or runs out, so the result is
  // in index order without duplicates. In a chain 0, 1, 2 with joint 1 given, the result is 1 and
  // 2.
  for (size_t j = 0; j < skeleton.size(); ++j)
    for (size_t k = j; k != kinetra::kInvalidIndex; k = skeleton[k].parent)
      if (std::find(joints.begin(), joints.end(), k) != joints.end()) {
        result.push_back(j);
        break;
      }
  return result;
}

kinetra::ParameterSet parametersOfJoints(const kinetra::Character& character, const std::vector<size_t>& joints) {
  kinetra::ParameterSet set;
  const kinetra::SparseRowMatrixf& transform = character.parameterTransform.transform;
  for (size_t joint : joints)
    for (size_t channel = 0; channel < kinetra::kParametersPerJoint; ++channel) {
      // The transform has one row per joint channel and one column per model parameter, so the
      // non-zero columns of a joint's rows are the parameters that drive it.
      const auto row = static_cast<Eigen::Index>(joint * kinetra::kParametersPerJoint + channel);
      if (row >= transform.outerSize()) continue;
      for (kinetra::SparseRowMatrixf::InnerIterator it(transform, row); it; ++it)
        if (it.value() != 0.0f) set.set(static_cast<size_t>(it.col()));
    }
  if (set.none()) throw std::runtime_error("No parameters found for joint");
  return set;
}

SolverParameterSets buildSolverParameterSets(const BodyTrackingConfig& config, const kinetra::Character& character) {
  const kinetra::ParameterTransform& transform = character.parameterTransform;
  SolverParameterSets sets;
  // Both lookups throw if the model does not define the set.
  sets.rigid = transform.parameterSets.at("rigid");
  const kinetra::ParameterSet& scale = transform.parameterSets.at("scale");
  sets.parameterWeights = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(transform.name.size()));
  for (size_t i = 0; i < transform.name.size(); ++i) {
    const std::string& n = transform.name[i];
    auto has = [&](std::string_view part) { return n.find(part) != std::string::npos; };
    // Neck parameters belong to two groups, so headNeck and spine overlap.
    if (has("neck_")) {
      sets.headNeck.set(i);
      sets.spine.set(i);
    }
    if (has("head_")) sets.headNeck.set(i);
    if (has("spine_")) sets.spine.set(i);
    if (!config.upperBodyOnly && (has("leg") || has("talocrural"))) sets.legs.set(i);
    if (has("root_t") || has("root_rx")) sets.root.set(i);
    float& weight = sets.parameterWeights[static_cast<Eigen::Index>(i)];
    weight = sets.rigid.test(i) ? config.rootParamSmoothnessWeight : config.paramSmoothnessWeight;
    // An entry overrides the smoothness weight of each parameter whose name contains the key minus
    // its first two characters: "b_head" matches any name with "head". If several entries match,
    // the last in map order wins.
    for (const auto& [joint, target] : config.nontrivialStateErrorTargetWeightsMap)
      if (has(std::string_view(joint).substr(2))) weight = target;
  }
  sets.arms = without(subtreeParameters(character, {names::kLeftShoulder, names::kRightShoulder}), scale);
  sets.leftForearm = without(subtreeParameters(character, {names::kLeftForearm}), scale);
  sets.rightForearm = without(subtreeParameters(character, {names::kRightForearm}), scale);
  sets.headNeck = without(sets.headNeck, scale);
  sets.spine = without(sets.spine, scale);
  sets.legs = without(sets.legs, scale);
  return sets;
}

}  // namespace KYXBodyTracking
