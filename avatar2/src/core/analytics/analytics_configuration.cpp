#include "core/analytics/analytics_configuration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/runtime_version.h"
#include "core/uuid.h"
#include "core/profiling/vr_subsystem.h"

namespace avatar::analytics {
namespace {

std::string dottedVersion(const std::int32_t (&numbers)[5]) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d.%d", numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]);
  return text;
}

// A component times 255, truncated toward zero; a value no integer holds counts as 0
// or the nearest end.
int colourComponent(float value) {
  const float scaled = value * 255.0f;
  if (!std::isfinite(scaled)) return 0;
  return static_cast<int>(std::clamp(scaled, -2147483648.0f, 2147483520.0f));
}

std::string colourText(const float (&colour)[3]) {
  std::string text = "#";
  char component[16];
  for (float value : colour) {
    std::snprintf(component, sizeof component, "%x", static_cast<unsigned>(colourComponent(value)));
    text += component;
  }
  return text;
}

}  // namespace

AnalyticsConfiguration makeAnalyticsConfiguration(const kyxAvatar2InitializeInfo& init) {
  AnalyticsConfiguration configuration;
  configuration.clientSdkVersion = dottedVersion(init.clientSdkVersion);
  const auto& runtime = avatarSystem::kRuntimeVersion;
  const std::int32_t runtimeNumbers[5] = {runtime[0], runtime[1], runtime[2], runtime[3], runtime[4]};
  configuration.runtimeSdkVersion = dottedVersion(runtimeNumbers);
  configuration.clientVersion = init.clientVersion != nullptr ? init.clientVersion : "";
  configuration.clientInfo = init.clientInfo != nullptr ? init.clientInfo : "";
  configuration.normalWorkerCount = init.normalWorkerCount;
  configuration.clientColor = colourText(init.clientColor);
  configuration.startupFlags = init.flags;
  configuration.runIdentifier = Uuid::generate(Uuid::SharedGenerator).text;
  configuration.vrSubsystem = std::string(avatarSystem::vrSubsystemName(avatarSystem::detectVrSubsystem()));
  return configuration;
}

}  // namespace avatar::analytics
