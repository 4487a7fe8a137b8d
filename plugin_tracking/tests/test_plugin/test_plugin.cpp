// A stand-in for the headset runtime plug-in. Built in variants that leave functions
// out (KYXP_WITHOUT_<function>); every answer comes from the script.
#include "test_plugin_script.h"

// C linkage keeps the names unmangled, so they can be looked up by their plain text, and default
// visibility exports them even in a build that hides symbols.
#define KYXP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// One instance per loaded library, shared by all the functions below without a lock.
TestPluginScript script;
}

// Hands out the live object, not a copy, so a test's edit shows in the next call.
KYXP_EXPORT TestPluginScript* testkyxp_Script() { return &script; }

KYXP_EXPORT std::int32_t kyxp_GetInitialized() { return script.initialized; }

#ifndef KYXP_WITHOUT_VERSION
// Passes on the script's own pointer, so the text must outlive its readers. On failure the output
// stays untouched, as in the other queries.
KYXP_EXPORT std::int32_t kyxp_GetVersion2(const char** version) {
  if (script.versionResult == 0) *version = script.version;
  return script.versionResult;
}
#endif

KYXP_EXPORT std::int32_t kyxp_GetFaceTrackingEnabled(std::int32_t* enabled) {
  if (script.faceEnabledResult == 0) *enabled = script.faceEnabled;
  return script.faceEnabledResult;
}

#ifndef KYXP_WITHOUT_FACE_STATE
KYXP_EXPORT std::int32_t kyxp_GetFaceState(std::int32_t, std::int32_t, kyxpFaceState* state) {
  if (script.faceStateResult == 0) *state = script.face;
  return script.faceStateResult;
}
#endif

KYXP_EXPORT std::int32_t kyxp_GetEyeTrackingEnabled(std::int32_t* enabled) {
  if (script.eyeEnabledResult == 0) *enabled = script.eyeEnabled;
  return script.eyeEnabledResult;
}

KYXP_EXPORT std::int32_t kyxp_GetEyeGazesState(std::int32_t, std::int32_t, kyxpEyeGazesState* state) {
  if (script.eyeGazesResult == 0) *state = script.eyes;
  return script.eyeGazesResult;
}

#ifndef KYXP_WITHOUT_NODE_POSE
// The node is noted before the result is considered, so a test can see what was asked even when
// the call fails.
KYXP_EXPORT std::int32_t kyxp_GetNodePoseState3(std::int32_t, std::int32_t, std::int32_t node,
                                                 kyxpNodePoseState* state) {
  script.lastNodeAsked = node;
  if (script.nodePoseResult == 0) *state = script.head;
  return script.nodePoseResult;
}
#endif

#ifndef KYXP_WITHOUT_HAND_STATE
KYXP_EXPORT std::int32_t kyxp_GetHandState2(std::int32_t, std::int32_t, std::int32_t hand,
                                             kyxpHandState* state) {
  // Keeps the index inside the two-element arrays: hand 2 answers -1 and leaves state alone.
  if (hand < 0 || hand > 1) return -1;
  if (script.handResult[hand] == 0) *state = script.hands[hand];
  return script.handResult[hand];
}
#endif
