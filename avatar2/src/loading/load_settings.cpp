/*
 * Builds the default and the minimum load settings and checks settings against fixed bounds. The
 * minimum is the default with four fields lowered, so a change to the default reaches it too.
 */
#include "loading/load_settings.h"

#include <cstddef>
#include <cstdint>

namespace loading {

// These pin the record's layout: adding or moving a field in a way that shifts these offsets or
// the size stops the build.
static_assert(sizeof(kyxAvatar2EntityLoadSettings) == 88);
static_assert(offsetof(kyxAvatar2EntityLoadSettings, specificationTimeoutMs) == 52);
static_assert(offsetof(kyxAvatar2EntityLoadSettings, maxTextureMemoryBytes) == 76);

kyxAvatar2EntityLoadSettings defaultLoadSettings() {
  // The braces zero the fields that are not set below.
  kyxAvatar2EntityLoadSettings settings{};
  settings.lodFlags = 0x1F;
  settings.manifestationFlags = 0x1F;
  settings.viewFlags = 0x3;
  settings.subMeshInclusionFlags = 0x7FF;
  settings.quality = 0;
  settings.specificationTimeoutMs = 0;
  settings.specificationLowSpeedTimeSeconds = 30;
  settings.specificationLowSpeedLimitBytesPerSecond = 60;
  settings.assetTimeoutMs = 0;
  settings.assetLowSpeedTimeSeconds = 30;
  settings.assetLowSpeedLimitBytesPerSecond = 60;
  settings.maxTextureMemoryBytes = 0xFFFFFFFFu;
  settings.numLodsWithMorphs = 5;
  return settings;
}

kyxAvatar2EntityLoadSettings minimumLoadSettings() {
  kyxAvatar2EntityLoadSettings settings = defaultLoadSettings();
  settings.lodFlags = 0x14;
  settings.quality = 2;
  // A budget of zero passes isValid only because quality is 2 here.
  settings.maxTextureMemoryBytes = 0;
  settings.numLodsWithMorphs = 1;
  return settings;
}

namespace {
constexpr std::uint32_t kLowestQuality = 2;
constexpr std::uint32_t kMinimumTextureBudget = 81920;
constexpr std::uint32_t kMostLodsWithMorphs = 5;
}  // namespace

// At quality 0 a texture budget of 81920 passes and 81919 fails; at quality 2 the budget is not
// looked at. An empty subMeshInclusionFlags is accepted, as it is not tested.
bool isValid(const kyxAvatar2EntityLoadSettings& settings) {
  return settings.lodFlags != 0 && settings.manifestationFlags != 0 && settings.viewFlags != 0 &&
         settings.quality <= kLowestQuality &&
         (settings.quality == kLowestQuality || settings.maxTextureMemoryBytes >= kMinimumTextureBudget) &&
         settings.numLodsWithMorphs <= kMostLodsWithMorphs;
}

bool isValid(const kyxAvatar2EntityLoadSettings* settings) { return settings != nullptr && isValid(*settings); }

}  // namespace loading
