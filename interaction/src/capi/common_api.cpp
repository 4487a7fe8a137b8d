/*
 * Hands the host a version string and keeps one process-wide log callback, which is sent a
 * greeting as soon as it is set.
 */
#include <string_view>

#include "capi/guarded.h"
#include "platform/console.h"
#include "tacx_kit.h"
#include "telemetry/telemetry.h"

namespace {

tacx_NativeLogCallback nativeLogCallback = nullptr;

}  // namespace

extern "C" {

int32_t tacx_Common_GetVersion(const char** version) {
  if (!version) return tacx::capi::kFailed;
  *version = tacx::telemetry::kVersion;
  return tacx::capi::kOk;
}

void tacx_SetNativeLogCallback(tacx_NativeLogCallback callback) {
  nativeLogCallback = callback;
  constexpr std::string_view message = "NativeLog: connection established!";
  // A null callback clears the stored one and gets no greeting. The text's length, 34, is passed
  // next to the pointer.
  if (nativeLogCallback) nativeLogCallback(message.data(), 5, static_cast<int32_t>(message.size()));
  try {
    platform::debugOutput(message);
  } catch (...) {
    // Debugger output is best effort.
  }
}

}  // extern "C"
