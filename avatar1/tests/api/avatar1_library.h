/*
 * Gives the API tests a fixture that resolves the message and runtime functions by name for every
 * test and shuts the runtime down afterwards. Derived fixtures call SetUp first, then initialize
 * the runtime themselves. Messages come out of one queue through pop, and whoever pops a message
 * must free it.
 */
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kyxAvatar.h"
#include "testkit/library_fixture.h"
#include "built_paths.h"

namespace avatar1_test {

// libkyxavatar loaded as a host loads it, with its exports at hand. Every test leaves
// the runtime shut down.
class Avatar1Library : public testkit::LibraryFixture {
 protected:
  Avatar1Library() : LibraryFixture(testkit::builtPath(AVATAR1_LIBRARY)) {}

  void SetUp() override {
    LibraryFixture::SetUp();
    initialize = exported<decltype(&kyxAvatar_Initialize)>("kyxAvatar_Initialize");
    shutdown = exported<decltype(&kyxAvatar_Shutdown)>("kyxAvatar_Shutdown");
    registerCallback = exported<decltype(&kyxAvatar_RegisterLoggingCallback)>("kyxAvatar_RegisterLoggingCallback");
    setLoggingLevel = exported<decltype(&kyxAvatar_SetLoggingLevel)>("kyxAvatar_SetLoggingLevel");
    pop = exported<decltype(&kyxAvatarMessage_Pop)>("kyxAvatarMessage_Pop");
    getType = exported<decltype(&kyxAvatarMessage_GetType)>("kyxAvatarMessage_GetType");
    getAssetLoaded = exported<decltype(&kyxAvatarMessage_GetAssetLoaded)>("kyxAvatarMessage_GetAssetLoaded");
    getSpecification =
        exported<decltype(&kyxAvatarMessage_GetAvatarSpecification)>("kyxAvatarMessage_GetAvatarSpecification");
    freeMessage = exported<decltype(&kyxAvatarMessage_Free)>("kyxAvatarMessage_Free");
    beginLoading = exported<decltype(&kyxAvatarAsset_BeginLoading)>("kyxAvatarAsset_BeginLoading");
    // The collected lines outlive a test, so they are emptied before the next one begins.
    lines().clear();
  }

  void TearDown() override {
    // The pointers are null when SetUp failed before resolving them. Both calls go through the
    // library, so they come before the base's TearDown.
    if (shutdown) shutdown();
    if (setLoggingLevel) setLoggingLevel(8);
    LibraryFixture::TearDown();
  }

  // A function-local static, because collect receives only the line and has no fixture object to
  // store it in.
  static std::vector<std::string>& lines() {
    static std::vector<std::string> collected;
    return collected;
  }
  static void collect(const char* line) { lines().push_back(line); }

  // Pops until the asset-loaded message of each id has arrived; answers the messages in
  // arrival order, for the caller to free.
  std::vector<AvatarMessage*> popLoads(std::size_t count) {
    // Counts messages of whatever type, so nothing but the awaited loads should be due. After 20
    // seconds it answers what has arrived, possibly fewer than count, and callers must check the
    // size.
    std::vector<AvatarMessage*> loads;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loads.size() < count && std::chrono::steady_clock::now() < deadline) {
      if (AvatarMessage* message = pop())
        loads.push_back(message);
      else
        std::this_thread::yield();
    }
    return loads;
  }

  // Null until SetUp; a test must not call them from its constructor.
  decltype(&kyxAvatar_Initialize) initialize = nullptr;
  decltype(&kyxAvatar_Shutdown) shutdown = nullptr;
  decltype(&kyxAvatar_RegisterLoggingCallback) registerCallback = nullptr;
  decltype(&kyxAvatar_SetLoggingLevel) setLoggingLevel = nullptr;
  decltype(&kyxAvatarMessage_Pop) pop = nullptr;
  decltype(&kyxAvatarMessage_GetType) getType = nullptr;
  decltype(&kyxAvatarMessage_GetAssetLoaded) getAssetLoaded = nullptr;
  decltype(&kyxAvatarMessage_GetAvatarSpecification) getSpecification = nullptr;
  decltype(&kyxAvatarMessage_Free) freeMessage = nullptr;
  decltype(&kyxAvatarAsset_BeginLoading) beginLoading = nullptr;
};

}  // namespace avatar1_test
