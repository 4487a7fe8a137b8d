/*
 * Keeps process-wide settings that several threads may use. The app id is text, so it is copied in
 * and out under a mutex; the version and the ASTC flag are relaxed atomics, which order no other
 * data.
 */
#include "core/runtime_settings.h"

#include <atomic>
#include <mutex>

#include "core/log_message.h"
#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

struct AppId {
  std::mutex mutex;
  std::string text;
};

// Built on first use; the language runs the initialisation once even when threads race here.
AppId& appId() {
  static platform::NoDestructor<AppId> id;
  return *id;
}

std::atomic<std::int32_t> sdkVersion{10};
std::atomic<bool> forceAstcTextures{false};

}  // namespace

void SetAppId(std::string text) {
  AppId& id = appId();
  std::lock_guard lock(id.mutex);
  id.text = std::move(text);
}

std::string GetAppId() {
  std::string copy;
  {
    AppId& id = appId();
    std::lock_guard lock(id.mutex);
    copy = id.text;
  }
  // Logged after the lock is released; the caller still gets the empty string.
  if (copy.empty()) LogMessage(kLogError, kUnitAvatar, "Uninitialized App ID, all server requests will fail");
  return copy;
}

void SetSdkVersion(std::int32_t version) { sdkVersion.store(version, std::memory_order_relaxed); }
std::int32_t GetSdkVersion() { return sdkVersion.load(std::memory_order_relaxed); }

void SetForceAstcTextures(bool force) { forceAstcTextures.store(force, std::memory_order_relaxed); }
bool GetForceAstcTextures() { return forceAstcTextures.load(std::memory_order_relaxed); }

}  // namespace kyxavatar
