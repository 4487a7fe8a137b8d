#pragma once

#include "bodytracking/tracking_context.h"

#include <cstdint>
#include <memory>

namespace KYXBodyTracking {

struct CreatedContext {
  std::unique_ptr<kyxBodyTrackingContextBase> context;
  int32_t result = kResultInvalidArgument;
};

// Builds and sets up a context of a kind: 0 IK (configured from the text), 1
// modality, 2 static baseline. An unreadable configuration answers -2202; the
// context is then not handed out.
CreatedContext createTrackingContext(int32_t kind, const char* configuration);

// The configuration a text names: "" the defaults, "PRESET:<n>" a preset, else a
// JSON file's path (UTF-8). Throws when the text cannot be read as either.
BodyTrackingConfig configurationFromText(const char* text);

}  // namespace KYXBodyTracking
