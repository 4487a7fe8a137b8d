/*
 * C entry points through which a host creates, configures, feeds and destroys lip sync providers.
 * A handle is the address of an item that owns its provider, and every export but the creating one
 * turns it back into the item through liveItem before doing anything else. Calls that need the
 * provider go through withProvider, and those with a single checked number go through signalEntry
 * on top of it. To drive an entity, the host has a context record filled from the handle and binds
 * that record to the entity.
 */
#include <memory>

#include "core/entry_frame.h"
#include "core/profiling/source_log.h"
#include "tracking/body/external_item.h"
#include "tracking/body/lip_sync_provider.h"

namespace {

using Item = tracking::ExternalItem<tracking::BodyAPIVisemeProvider>;
using tracking::BodyAPIVisemeProvider;

constexpr const char* kSource = "LipSync";

// Logs the refusal itself, so callers just return BadParameter. The second test covers an item
// that holds no provider, which lets withProvider dereference the pointer without a check of its
// own.
Item* liveItem(kyxAvatar2LipSyncProviderHandle handle) {
  Item* item = Item::fromHandle(handle);
  if (item == nullptr || !item->provider) {
    KYX_LOG_AS(logger::Level::Error, kSource, "Invalid viseme object");
    return nullptr;
  }
  return item;
}

bool validMode(const kyxAvatar2LipSyncProviderConfig& config) {
  // Modes are taken as a run that ends at NetworkWithLaughter, so a mode added after it is refused
  // until this bound moves.
  if (config.mode <= kyxAvatar2LipSyncMode_NetworkWithLaughter) return true;
  KYX_LOG_AS(logger::Level::Error, kSource, "%d is not a valid lip sync mode", config.mode);
  return false;
}

// The entry frame, the handle check, then work(provider).
template <class Work>
kyxAvatar2Result withProvider(const char* exportName, kyxAvatar2LipSyncProviderHandle handle,
                              avatarSystem::Frame frame, Work&& work) {
  return avatarSystem::runEntry(exportName, frame, [&]() -> kyxAvatar2Result {
    Item* item = liveItem(handle);
    if (item == nullptr) return kyxAvatar2Result_BadParameter;
    // Work checks its remaining arguments itself, after the handle: a dead handle passed with a
    // null config is reported as a bad handle.
    return work(*item->provider);
  });
}

// Both ends are allowed: 100 passes and 101 fails. A negative number from the host arrives as a
// large unsigned one, -1 as 4294967295, and fails too.
bool checkValidParamter0100(std::uint32_t value) { return value <= 100; }
// Visemes are numbered from 0, so kVisemeCount itself is already out of range.
bool validateViseme(std::uint32_t viseme) { return viseme < BodyAPIVisemeProvider::kVisemeCount; }

// A signal export: the handle, then its one range check (condition names it), then the signal.
kyxAvatar2Result signalEntry(const char* exportName, kyxAvatar2LipSyncProviderHandle handle, bool inRange,
                             const char* condition,
                             tracking::ProviderStatus (BodyAPIVisemeProvider::*signal)(std::uint32_t),
                             std::uint32_t value) {
  return withProvider(exportName, handle, avatarSystem::Frame::Full,
                      [&](BodyAPIVisemeProvider& lipSync) -> kyxAvatar2Result {
                        // The caller worked out inRange before the entry frame was entered, but it
                        // is acted on only here, so a dead handle is reported ahead of a bad
                        // value.
                        if (!inRange) return avatarSystem::badParameter(exportName, condition);
                        return tracking::toKyxAvatar2Result((lipSync.*signal)(value));
                      });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_CreateProvider(
    const kyxAvatar2LipSyncProviderConfig* config, kyxAvatar2LipSyncProviderHandle* visemeContext) {
  constexpr const char* kName = "kyxAvatar2LipSync_CreateProvider";
  return avatarSystem::runEntry(kName, avatarSystem::Frame::Full, [&]() -> kyxAvatar2Result {
    if (config == nullptr) return avatarSystem::badParameter(kName, "config");
    if (visemeContext == nullptr) return avatarSystem::badParameter(kName, "visemeContext");
    if (!validMode(*config)) return kyxAvatar2Result_BadParameter;
    // Runs after the argument checks, so a refused call doesn't start the library, and before the
    // provider is built, so a failed start ends the call with its own status.
    if (auto started = tracking::ensureBodyLibraryInitialized(); !started) return tracking::toKyxAvatar2Result(started);
    // The unique_ptr owns the item until release, so an earlier return frees it and leaves the
    // host's handle unwritten. After release the host holds the item, and DestroyProvider ends it.
    auto item = std::make_unique<Item>(std::make_unique<BodyAPIVisemeProvider>(*config));
    if (!item->provider) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Cannot initialize viseme provider");
      return kyxAvatar2Result_OutOfMemory;
    }
    *visemeContext = static_cast<kyxAvatar2LipSyncProviderHandle>(item.release()->handle());
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_ReconfigureProvider(
    kyxAvatar2LipSyncProviderHandle provider, const kyxAvatar2LipSyncProviderConfig* config) {
  constexpr const char* kName = "kyxAvatar2LipSync_ReconfigureProvider";
  return withProvider(kName, provider, avatarSystem::Frame::Full, [&](BodyAPIVisemeProvider& lipSync) -> kyxAvatar2Result {
    if (config == nullptr) return avatarSystem::badParameter(kName, "config");
    if (!validMode(*config)) return kyxAvatar2Result_BadParameter;
    // The provider is changed in place, so its handle and the contexts already filled from it
    // still refer to the same item. A refused config returns before this and leaves the old
    // settings.
    lipSync.reconfigure(*config);
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_DestroyProvider(kyxAvatar2LipSyncProviderHandle provider) {
  return avatarSystem::runEntry("kyxAvatar2LipSync_DestroyProvider", avatarSystem::Frame::Full,
                                [&]() -> kyxAvatar2Result {
                                  // Uses liveItem directly because the item itself has to be
                                  // deleted, not just the provider that withProvider would pass.
                                  Item* item = liveItem(provider);
                                  if (item == nullptr) return kyxAvatar2Result_BadParameter;
                                  // Frees the provider along with the item. The handle then names
                                  // no live item, which is what liveItem tests, but contexts
                                  // filled earlier still hold a copy of it.
                                  delete item;
                                  return kyxAvatar2Result_Success;
                                });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_FeedAudio(kyxAvatar2LipSyncProviderHandle provider,
                                                                      kyxAvatar2AudioFormat format, const void* data,
                                                                      uint32_t sampleCount) {
  // Enters with Frame::Init, where the other exports here use Frame::Full. The format, pointer and
  // count are passed straight on, and feedAudio's status becomes the result.
  return withProvider("kyxAvatar2LipSync_FeedAudio", provider, avatarSystem::Frame::Init,
                      [&](BodyAPIVisemeProvider& lipSync) -> kyxAvatar2Result {
                        return tracking::toKyxAvatar2Result(lipSync.feedAudio(format, data, sampleCount));
                      });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetLaughter(kyxAvatar2LipSyncProviderHandle provider,
                                                                        uint32_t amount) {
  // The string repeats the text of the check for the error report, so a renamed check or parameter
  // has to be changed in both places.
  return signalEntry("kyxAvatar2LipSync_SetLaughter", provider, checkValidParamter0100(amount),
                     "checkValidParamter0100(amount)", &BodyAPIVisemeProvider::setLaughter, amount);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetSmoothing(kyxAvatar2LipSyncProviderHandle provider,
                                                                         uint32_t smoothing) {
  return signalEntry("kyxAvatar2LipSync_SetSmoothing", provider, checkValidParamter0100(smoothing),
                     "checkValidParamter0100(smoothing)", &BodyAPIVisemeProvider::setSmoothing, smoothing);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_EnableViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                                         uint32_t viseme) {
  return signalEntry("kyxAvatar2LipSync_EnableViseme", provider, validateViseme(viseme), "validateViseme(viseme)",
                     &BodyAPIVisemeProvider::enableViseme, viseme);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_DisableViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                                          uint32_t viseme) {
  return signalEntry("kyxAvatar2LipSync_DisableViseme", provider, validateViseme(viseme), "validateViseme(viseme)",
                     &BodyAPIVisemeProvider::disableViseme, viseme);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_SetViseme(kyxAvatar2LipSyncProviderHandle provider,
                                                                      uint32_t viseme, uint32_t amount) {
  constexpr const char* kName = "kyxAvatar2LipSync_SetViseme";
  return withProvider(kName, provider, avatarSystem::Frame::Full, [&](BodyAPIVisemeProvider& lipSync) -> kyxAvatar2Result {
    // Two values need two checks, which signalEntry can't carry, as it takes one condition and a
    // one-argument method. The viseme is tested first, so it is the one reported when both are out
    // of range.
    KYXA_REQUIRE(kName, validateViseme(viseme));
    KYXA_REQUIRE(kName, checkValidParamter0100(amount));
    return tracking::toKyxAvatar2Result(lipSync.setVisemeAmount(viseme, amount));
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2LipSync_InitializeContext(
    kyxAvatar2LipSyncProviderHandle provider, kyxAvatar2LipSyncContext* lipSyncContext) {
  constexpr const char* kName = "kyxAvatar2LipSync_InitializeContext";
  // The provider goes unused: the lookup is there so that a record is never filled from a dead
  // handle.
  return withProvider(kName, provider, avatarSystem::Frame::Full, [&](BodyAPIVisemeProvider&) -> kyxAvatar2Result {
    if (lipSyncContext == nullptr) return avatarSystem::badParameter(kName, "lipSyncContext");
    // Stores the handle, not the provider's address, so visemeCallback has to read its context as
    // a handle. The record takes no ownership, and the host has to keep the provider for as long
    // as the record is in use.
    lipSyncContext->context = provider;
    lipSyncContext->visemeCallback = &BodyAPIVisemeProvider::visemeCallback;
    return kyxAvatar2Result_Success;
  });
}
