#pragma once

#include "kyxAvatar2TrackingRecords.h"
#include "plugin_api.h"

namespace tracking {

// Hand k of the runtime's record from the plug-in's state of that hand.
void fillHand(const kyxpHandState& hand, int k, kyxAvatar2HandTrackingState& state);

}  // namespace tracking
