/*
 * Holds the references the specification module runs with and chooses the asset profile name for a
 * load. Initializing and shutting down swap the module state under an exclusive lock; the queries
 * read it under a shared one. Choosing a profile also works without a state, since the platform
 * then reads as 0 and falls back like any other value out of range.
 */
#include "sdk/asset/specification.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "core/context_info.h"
#include "logger/logger.h"

namespace asset::specification {

namespace {

// Only references are kept, so all four objects must outlive the state, until shutdown or the next
// initialize.
struct ModuleState {
  avatar::http_request::IManager& http;
  avatar::task::ITaskSystem& tasks;
  avatar::request::IRequestController& requests;
  const avatar::context::ContextInfo& client;
};

// Guards the module state.
std::shared_mutex& moduleLock() {
  static std::shared_mutex lock;
  return lock;
}

// Callers must hold moduleLock(): exclusively to replace or reset the pointer, shared to read it.
std::unique_ptr<ModuleState>& moduleState() {
  static std::unique_ptr<ModuleState> state;
  return state;
}

// Asset profiles by quality (rows) and platform 1, 2, then 3 to 5 (columns).
constexpr std::array<std::array<std::string_view, 3>, 3> kProfiles{{
    {"brunt_h06", "tarrow1_h06", "tarrow2_h06"},
    {"brunt_v06", "tarrow1_v06", "tarrow2_v06"},
    {"fastload_v06", "fastload_v06", "fastload_v06"},
}};
constexpr std::int32_t kFirstPlatform = 1;
constexpr std::int32_t kLastPlatform = 5;
constexpr std::int32_t kFallbackPlatform = 3;

// Copies the number out while the lock is held, so the client context is not touched after a
// shutdown. The 0 for no state lies below kFirstPlatform and so leads to the fallback.
std::int32_t clientPlatform() {
  std::shared_lock lock(moduleLock());
  return moduleState() != nullptr ? moduleState()->client.platform : 0;
}

}  // namespace

void initialize(avatar::http_request::IManager& http, avatar::task::ITaskSystem& tasks,
                avatar::request::IRequestController& requests, const avatar::context::ContextInfo& client) {
  std::unique_lock lock(moduleLock());
  moduleState() = std::make_unique<ModuleState>(ModuleState{http, tasks, requests, client});
}

void shutdown() {
  std::unique_lock lock(moduleLock());
  moduleState().reset();
}

bool isInitialized() {
  std::shared_lock lock(moduleLock());
  return moduleState() != nullptr;
}

std::uint32_t countOutstandingRequests() {
  if (!isInitialized()) KYX_LOG(logger::Level::Critical, "State violation");
  return 0;
}

bool hasOutstandingRequest(std::int32_t) { return false; }

std::string_view profileNameForQuality(const kyxAvatar2EntityLoadSettings& settings) {
  // Held unsigned, so a negative setting would turn into a huge value and be caught by the same
  // upper bound check.
  std::uint32_t quality = settings.quality;
  if (quality >= kProfiles.size()) {
    KYX_LOG(logger::Level::Warn, "Invalid kyxAvatar2EntityQuality %d for avatar specification. Using Standard.",
            static_cast<int>(quality));
    quality = kyxAvatar2EntityQuality_Standard;
  }
  std::int32_t platform = clientPlatform();
  if (platform < kFirstPlatform || platform > kLastPlatform) {
    KYX_LOG(logger::Level::Warn, "Invalid platform (%d) for specification. Defaulting to Tarrow 2", platform);
    platform = kFallbackPlatform;
  }
  // Platforms 3 to 5 share the last column. Platform 5 with quality 1 gives min(5, 3) - 1 = 2,
  // hence "tarrow2_v06"; platform 2 with quality 0 gives column 1, "tarrow1_h06".
  const std::size_t column = static_cast<std::size_t>(std::min(platform, kFallbackPlatform) - kFirstPlatform);
  return kProfiles[quality][column];
}

}  // namespace asset::specification
