#pragma once

#include "kyxAvatar2TrackingRecords.h"
#include "plugin_api.h"

namespace tracking {

// The plug-in's 63 weights and two confidences spread over the runtime's 72 expressions;
// expressions the plug-in does not track get weight 0 and confidence 0.
void fillFacePose(const kyxpFaceState& face, kyxAvatar2FacePose& pose);

}  // namespace tracking
