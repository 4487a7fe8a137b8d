/*
 * Holds the test plug-in's answers, with defaults that describe a working plug-in, so a test sets
 * only what should differ. A result of 0 lets the matching value be written out.
 */
#pragma once

#include <cstdint>

#include "plugin_api.h"

// What the test headset plug-in answers; tests reach it through testkyxp_Script().
struct TestPluginScript {
  std::int32_t initialized = 1;
  const char* version = "1.80.2";
  std::int32_t versionResult = 0;

  std::int32_t faceEnabledResult = 0;
  std::int32_t faceEnabled = 1;
  std::int32_t faceStateResult = 0;
  kyxpFaceState face{};

  std::int32_t eyeEnabledResult = 0;
  std::int32_t eyeEnabled = 1;
  std::int32_t eyeGazesResult = 0;
  kyxpEyeGazesState eyes{};
  std::int32_t nodePoseResult = 0;
  kyxpNodePoseState head{};
  // Filled in by the plug-in; -1 until a node is asked for.
  std::int32_t lastNodeAsked = -1;

  std::int32_t handResult[2] = {0, 0};
  kyxpHandState hands[2]{};
};

using TestPluginScriptFn = TestPluginScript* (*)();
