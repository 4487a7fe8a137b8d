/*
 * Feeds a body provider from plain fields: each context pairs this object's address with a static
 * callback, which turns the address back into the host and copies the matching field out. Tests
 * change the fields between frames to script what the provider sees next.
 */
#pragma once

#include <cstring>

#include "kyxAvatar2/kyxAvatar2_Body.h"

// A host that reports a headset and two controllers and, when told, hand tracking;
// its callbacks hand over whatever the fields hold.
struct BodyHost {
  kyxAvatar2InputTrackingState tracking{};
  kyxAvatar2InputControlState control{};
  kyxAvatar2HandTrackingState hands{};
  bool handAnswer = false;
  int handReports = 0;

  BodyHost() {
    tracking.headsetActive = 1;
    tracking.controllerActive[0] = tracking.controllerActive[1] = 1;
    tracking.headsetTransform = {{0, 1.6f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    tracking.controllerTransforms[0] = {{-0.3f, 1.2f, -0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
    tracking.controllerTransforms[1] = {{0.3f, 1.2f, -0.2f}, {0, 0, 0, 1}, {1, 1, 1}};
    control.left.buttonBits = 1u << 6;
    control.left.inputValues[0] = 0.25f;
    // A zeroed quaternion is not a rotation, so every bone starts at the identity.
    for (auto& side : hands.boneRotations)
      for (auto& bone : side) bone = {0, 0, 0, 1};
    hands.wristTransforms[0] = hands.wristTransforms[1] = {{0, 1, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    hands.handScales[0] = hands.handScales[1] = 1.0f;
  }
  static BodyHost& of(void* context) { return *static_cast<BodyHost*>(context); }
  static bool onTracking(kyxAvatar2InputTrackingState* state, void* context) {
    *state = of(context).tracking;
    return true;
  }
  static bool onControl(kyxAvatar2InputControlState* state, void* context) {
    *state = of(context).control;
    return true;
  }
  static bool onHands(kyxAvatar2HandTrackingState* state, void* context) {
    BodyHost& host = of(context);
    // Counted before the answer is known, so refused reports count too; the state is also copied
    // out either way.
    ++host.handReports;
    *state = host.hands;
    return host.handAnswer;
  }
  // The context holds a raw pointer, so the host must stay at its address for as long as a
  // provider may call back.
  kyxAvatar2InputTrackingContext trackingContext() { return {this, onTracking}; }
  kyxAvatar2InputControlContext controlContext() { return {this, onControl}; }
  kyxAvatar2HandTrackingDataContext handContext() { return {this, onHands}; }
};
