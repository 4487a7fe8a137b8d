/*
 * Turns JSON limit objects into typed limit records, with joint and parameter names resolved to
 * indices through the character. The type string picks the one record that is filled; the rest
 * keep their defaults. A name that is not found is stored as kInvalidIndex, while an unknown type
 * or a missing required key throws and so ends the whole read without a partial list.
 */
#include "kinetra/parameter_limits_json.h"

#include "kinetra/json_values.h"

#include <stdexcept>

namespace kinetra {
namespace {

// Lengths are divided by this, so an offset of 0.05 in the JSON is stored as 5.
constexpr float kLengthUnit = 0.01f;

size_t channelIndex(const std::string& name) {
  for (size_t i = 0; i < kParametersPerJoint; ++i)
    if (kChannelNames[i] == name) return i;
  return kInvalidIndex;
}

// A required key must be present; a missing one is refused instead of read as null.
const nlohmann::json& required(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw std::invalid_argument(std::string("parameter limit without '") + key + "'");
  return *it;
}

ParameterLimit readLimit(const nlohmann::json& object, const Character& character) {
  const std::string type = object.value("type", std::string());
  ParameterLimit limit;
  // A limit without a weight gets 0 instead of being refused.
  limit.weight = object.contains("weight") ? numberFromJson(object.at("weight")) : 0.0f;
  const Skeleton& skeleton = character.skeleton;
  const ParameterTransform& transform = character.parameterTransform;
  if (type == "minmax") {
    limit.type = LimitType::MinMax;
    limit.data.minMax.parameterIndex = transform.getParameterIndex(stringOr(object, "parameter"));
    limit.data.minMax.limits = vectorFromJson<2>(required(object, "limits"));
  } else if (type == "minmax_joint" || type == "minmax_joint_passive") {
    limit.type = type == "minmax_joint" ? LimitType::MinMaxJoint : LimitType::MinMaxJointPassive;
    limit.data.minMaxJoint.jointIndex = skeleton.getJointIndex(stringOr(object, "jointIndex"));
    limit.data.minMaxJoint.jointParameter = channelIndex(stringOr(object, "jointParameter"));
    limit.data.minMaxJoint.limits = vectorFromJson<2>(required(object, "limits"));
  } else if (type == "linear") {
    limit.type = LimitType::Linear;
    limit.data.linear.referenceIndex = transform.getParameterIndex(stringOr(object, "referenceParameter"));
    limit.data.linear.targetIndex = transform.getParameterIndex(stringOr(object, "targetParameter"));
    limit.data.linear.scale = numberFromJson(required(object, "scale"));
    limit.data.linear.offset = numberFromJson(required(object, "offset"));
  } else if (type == "elipsoid") {
    limit.type = LimitType::Ellipsoid;
    LimitEllipsoid& e = limit.data.ellipsoid;
    e.parent = skeleton.getJointIndex(stringOr(object, "parent"));
    // The JSON keys are looked up with a single l, unlike the field names.
    e.ellipsoidParent = skeleton.getJointIndex(stringOr(object, "elipsoidParent"));
    e.offset = vectorFromJson<3>(required(object, "offset")) / kLengthUnit;
    e.ellipsoid = Affine3f(matrix4FromJson(required(object, "elipsoid")));
    // Only the translation is converted, and it has to be scaled before the inverse is taken, or
    // the two transforms would no longer undo each other.
    e.ellipsoid.translation() /= kLengthUnit;
    e.ellipsoidInv = e.ellipsoid.inverse(Eigen::Affine);
  } else {
    throw std::runtime_error("Unknown parameter limit type: '" + type + "'");
  }
  return limit;
}

}  // namespace

ParameterLimits parameterLimitsFromJson(const nlohmann::json& value, const Character& character) {
  ParameterLimits limits;
  if (value.is_null()) return limits;
  if (!value.is_array() && !value.is_object()) value.value("type", std::string());  // the library's type error
  for (const nlohmann::json& element : value) {
    // value() throws on anything but an object, so a null or a number inside the list is refused
    // here.
    if (!element.is_object()) element.value("type", std::string());
    limits.push_back(readLimit(element, character));
  }
  return limits;
}

}  // namespace kinetra
