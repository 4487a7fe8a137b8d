/*
 * Fits the body model to a given headset height and arm length by changing four named parameters
 * in a copy of the model parameters. The height goes first, through the global scale; the arm
 * segments are then measured on the model that already has that scale. Both measurements pose the
 * skeleton afresh from the vector they are given, so they reflect any scale written just before.
 */
#include "bodytracking/body_model_scaling.h"

#include "bodytracking/body_names.h"
#include "bodytracking/log_channels.h"
#include "bodytracking/tracker_kinematics.h"

#include <cmath>
#include <stdexcept>

namespace KYXBodyTracking {

size_t findScaleParameter(const kinetra::Character& character, const char* name) {
  const size_t index = character.parameterTransform.getParameterIndex(name);
  // The lookup signals a missing name with a sentinel index, which has to stop here because
  // callers use the result directly as a vector position.
  if (index == kinetra::kInvalidIndex) {
    XRLOG_LOG(kinetraUtilsChannel, 0, "Couldn't find scale param in body model.");
    throw std::runtime_error("Couldn't find scale param in body model.");
  }
  return index;
}

float modelHeadsetHeight(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                         const MarkerDefinitions& markers) {
  const MarkerDefinition& head = markers.at(MarkerType::Head);
  const kinetra::SkeletonState state = skeletonStateOf(character, modelParameters);
  // The offset is in the head joint's frame, so the joint transform has to carry it into model
  // space before its y means a height.
  return (jointTransform(state, head.jointIndex) * head.positionOffset).y();
}

std::array<float, 3> modelArmSegments(const kinetra::Character& character, const kinetra::VectorXf& modelParameters) {
  const kinetra::SkeletonState state = skeletonStateOf(character, modelParameters);
  const kinetra::Vector3f a = jointPosition(state, jointIndexOf(character, names::kLeftArm));
  const kinetra::Vector3f b = jointPosition(state, jointIndexOf(character, names::kLeftForearm));
  const kinetra::Vector3f w = jointPosition(state, jointIndexOf(character, names::kLeftWrist));
  const kinetra::Vector3f d = jointPosition(state, jointIndexOf(character, names::kRightArm));
  return {(a - d).norm() * 0.5f, (a - b).norm(), (b - w).norm()};
}

kinetra::VectorXf scaleModelParameters(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                                       const MarkerDefinitions& markers, float height, float armLength) {
  kinetra::VectorXf result = modelParameters;
  // The scales go into an otherwise zero vector, so bent arms or a crouch in modelParameters don't
  // affect the measured lengths.
  kinetra::VectorXf scales = kinetra::VectorXf::Zero(modelParameters.size());
  const size_t global = findScaleParameter(character, names::kScaleGlobal);
  const size_t shoulders = findScaleParameter(character, names::kScaleShoulderWidth);
  const size_t arms = findScaleParameter(character, names::kScaleArms);
  const size_t forearms = findScaleParameter(character, names::kScaleForearms);
  for (size_t index : {global, shoulders, arms, forearms}) scales[static_cast<Eigen::Index>(index)] = result[static_cast<Eigen::Index>(index)];
  auto at = [](kinetra::VectorXf& v, size_t i) -> float& { return v[static_cast<Eigen::Index>(i)]; };
  if (height > 0.0f) {
    const float current = modelHeadsetHeight(character, scales, markers);
    // The global scale is a base-2 exponent, so a ratio becomes a sum: going from 150 to 165 adds
    // log2(1.1), about 0.1375.
    at(scales, global) += std::log2(height / current);
    at(result, global) = at(scales, global);
  }
  if (armLength > 0.0f) {
    const auto [s, u, f] = modelArmSegments(character, scales);
    const float e = s + u + f;
    const float step = (armLength - e) * 0.1f;
    at(scales, shoulders) += s / e * step;
    at(scales, arms) += u / e * step;
    at(scales, forearms) += f / e * step;
    for (size_t index : {shoulders, arms, forearms}) at(result, index) = at(scales, index);
  }
  return result;
}

}  // namespace KYXBodyTracking
