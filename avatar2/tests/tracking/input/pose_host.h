#pragma once

#include "kyxAvatar2TrackingRecords.h"
#include "tracking/tracking_records.h"

// A host whose callbacks fill their records from its fields, answer as told and
// count their calls.
struct PoseHost {
  bool answer = true;
  float value = 0.25f;
  int calls = 0;

  static PoseHost& of(void* context) {
    auto& host = *static_cast<PoseHost*>(context);
    ++host.calls;
    return host;
  }
  static bool face(kyxAvatar2FacePose* pose, void* context) {
    PoseHost& host = of(context);
    for (float& w : pose->expressionWeights) w = host.value;
    return host.answer;
  }
  static bool eyes(kyxAvatar2EyePose* pose, void* context) {
    PoseHost& host = of(context);
    pose->eyes[0].isValid = 1;
    pose->eyes[1].isValid = 1;
    pose->eyes[1].position.x = host.value;
    pose->eyes[1].orientation = {1.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, w
    return host.answer;
  }
  static bool visemes(kyxAvatar2Visemes* out, void* context) {
    PoseHost& host = of(context);
    out->visemes[3] = host.value;
    out->laughter = 0.5f;
    return host.answer;
  }
  static bool state(kyxAvatar2TrackingState* state, void* context) {
    PoseHost& host = of(context);
    state->controllerActive[1] = 1;
    state->input.controllerType = 2;
    state->input.controllerInactive[0] = 1;
    state->input.controllerInactive[1] = 0;
    return host.answer;
  }
};
