#pragma once

#include "kyxAvatar2TrackingRecords.h"
#include "plugin_api.h"

namespace tracking {

// Turns both gazes into the head's frame in place: conjugate(head) * gaze, with the
// head orientation taken as given (not normalised).
void rotateGazesIntoHead(kyxpEyeGazesState& gazes, const float head[4]);

// Orientation, position and validity of both eyes; the confidence is not copied.
void fillEyePose(const kyxpEyeGazesState& gazes, kyxAvatar2EyePose& pose);

}  // namespace tracking
