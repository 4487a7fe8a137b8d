#pragma once

#include <string_view>

namespace avatar::behavior {

// Registers the experimental node types: feather blend, angles, events, smoothing,
// spline, animation tag, float array and sample-and-hold. Runs once per process; a
// later call finds them registered.
void registerExperimentalNodeTypes();

void registerFeatherBlendNodeType();
void registerHermiteSplineNodeType();
void registerGetFloatAnimTagFromPoseNodeType();
template <int N, int S>
void registerAngleBetweenNodeType();
template <typename P>
void registerEventNodeType(std::string_view name);
template <typename T>
void registerSmoothDampNodeType(std::string_view name);
template <typename T>
void registerArrayNodeType(std::string_view name);
template <typename T>
void registerSampleAndHoldNodeType(std::string_view name);

}  // namespace avatar::behavior
