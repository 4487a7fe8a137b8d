#pragma once

#include "bodytracking/marker_definitions.h"

#include "kinetra/character.h"

#include <array>

namespace KYXBodyTracking {

// The model parameters with the four scale parameters set so that the model's
// headset height is height and its arm length armLength (cm); a value of zero or
// less leaves that part as it is. Other parameters are never changed.
kinetra::VectorXf scaleModelParameters(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                                       const MarkerDefinitions& markers, float height, float armLength);

// The y of the head marker on the model.
float modelHeadsetHeight(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                         const MarkerDefinitions& markers);
// Half the shoulder width, the upper arm and the forearm of the left side.
std::array<float, 3> modelArmSegments(const kinetra::Character& character, const kinetra::VectorXf& modelParameters);
// Throws (and logs) "Couldn't find scale param in body model." when absent.
size_t findScaleParameter(const kinetra::Character& character, const char* name);

}  // namespace KYXBodyTracking
