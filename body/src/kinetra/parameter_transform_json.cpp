/*
 * Reads the parameter transform, the parameter sets and the pose constraints from JSON,
 * translating names into indices. The transform needs a character whose skeleton is filled, and
 * the other two look names up in its parameterTransform, so that has to be stored in the character
 * before they run. Unknown names make the transform reader throw, whereas the other two skip them.
 */
#include "kinetra/parameter_transform_json.h"

#include "kinetra/json_values.h"

#include <stdexcept>
#include <string>

namespace kinetra {
namespace {

// Visits the members of an object in key order, or the elements of an array keyed
// by their decimal positions; any other non-null value is one member with an empty key.
template <typename Visit>
void forEachMember(const nlohmann::json& value, Visit&& visit) {
  if (value.is_null()) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) visit(it.key(), it.value());
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) visit(std::to_string(i), value[i]);
  } else {
    visit(std::string(), value);
  }
}

}  // namespace

ParameterTransform parameterTransformFromJson(const nlohmann::json& value, const Character& character) {
  const Skeleton& skeleton = character.skeleton;
  const size_t rows = skeleton.joints.size() * kParametersPerJoint;
  ParameterTransform result;
  result.activeJointParams.assign(rows, 0);
  result.offsets = VectorXf::Zero(static_cast<Eigen::Index>(rows));

  if (!value.is_object() || !value.contains("parameters"))
    throw std::runtime_error("No 'parameters' found in parameter transform.");
  // The names fix the column order and have to be read before the joints, whose terms are looked
  // up in this list. A repeated name gets a column of its own, but lookups find the first, so the
  // later column stays empty.
  for (const nlohmann::json& name : value.at("parameters")) result.name.push_back(name.get<std::string>());
  if (!value.contains("joints")) throw std::runtime_error("No 'joints' found in parameter transform.");

  std::vector<Eigen::Triplet<float>> entries;
  const nlohmann::json& joints = value.at("joints");
  for (auto joint = joints.begin(); joint != joints.end(); ++joint) {
    const size_t jointIndex = skeleton.getJointIndex(joint.key());
    if (jointIndex == kInvalidIndex) throw std::runtime_error("Unknown joint name in expression : " + joint.key());
    for (auto channel = joint.value().begin(); channel != joint.value().end(); ++channel) {
      size_t channelIndex = kInvalidIndex;
      for (size_t c = 0; c < kParametersPerJoint; ++c)
        if (kChannelNames[c] == channel.key()) channelIndex = c;
      if (channelIndex == kInvalidIndex)
        throw std::runtime_error("Unknown channel name in expression : " + channel.key());
      // Joint 2 with channel rz gives row 2 * 7 + 5 = 19.
      const size_t row = jointIndex * kParametersPerJoint + channelIndex;
      // Set as soon as the channel is listed, even if it has no terms.
      result.activeJointParams[row] = 1;
      for (auto term = channel.value().begin(); term != channel.value().end(); ++term) {
        const float coefficient = numberFromJson(term.value());
        const size_t column = result.getParameterIndex(term.key());
        if (column == kInvalidIndex) throw std::runtime_error("Unknown parameter name in expression : " + term.key());
        entries.emplace_back(static_cast<int>(row), static_cast<int>(column), coefficient);
      }
    }
  }
  result.transform.resize(static_cast<Eigen::Index>(rows), static_cast<Eigen::Index>(result.name.size()));
  result.transform.setFromTriplets(entries.begin(), entries.end());
  return result;
}

ParameterSets parameterSetsFromJson(const nlohmann::json& value, const Character& character) {
  ParameterSets sets;
  forEachMember(value, [&](const std::string& name, const nlohmann::json& names) {
    // Creates the entry up front, so a set whose names are all unknown still exists, with no bits
    // on.
    ParameterSet& set = sets[name];
    for (const nlohmann::json& parameter : names) {
      const size_t index = character.parameterTransform.getParameterIndex(parameter.get<std::string>());
      if (index != kInvalidIndex) set.set(index);
    }
  });
  return sets;
}

PoseConstraints poseConstraintsFromJson(const nlohmann::json& value, const Character& character) {
  PoseConstraints constraints;
  forEachMember(value, [&](const std::string& name, const nlohmann::json& values) {
    PoseConstraint& constraint = constraints[name];
    // If values is an array, its positions become the parameter names to look up.
    forEachMember(values, [&](const std::string& parameter, const nlohmann::json& number) {
      const size_t index = character.parameterTransform.getParameterIndex(parameter);
      // Converted before the index is tested, so the value of an unknown parameter is read as
      // well.
      const float v = numberFromJson(number);
      if (index != kInvalidIndex) constraint.parameterIdValue.emplace_back(index, v);
    });
  });
  return constraints;
}

}  // namespace kinetra
