#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "avatar/avatar.h"
#include "avatar/live_avatars.h"
#include "core/ref_count.h"
#include "core/runtime_lifecycle.h"
#include "face/random_range.h"
#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"
#include "poses/builtin_poses.h"
#include "specs/fallback_specification.h"
#include "specs/specification_reply.h"
#include "specs/specification_request.h"
#include "tasks/get_avatar_specification_task.h"

namespace avatar1_test {

// The runtime started once for the suite, with its built-in poses loaded, so that
// avatars can be made from the fallback's default specifications.
class AvatarRuntime : public ::testing::Test {
 protected:
  // The worker builds the fallback specification when it starts and loads the poses
  // first: a specification request queued behind them answers once both are done.
  static void SetUpTestSuite() {
    kyxavatar::InitializeRuntime("app");
    kyxavatar::EnqueueGetAvatarSpecificationTask(kyxavatar::SpecificationRequest{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
      if (auto message = kyxavatar::PopMessage())
        answered = message->type() == AvatarMessageType_AvatarSpecification;
      else
        std::this_thread::yield();
    }
    ASSERT_TRUE(answered);
    ASSERT_TRUE(posesLoaded());
  }
  static void TearDownTestSuite() { kyxavatar::ShutdownRuntime(); }

  void SetUp() override { kyxavatar::SeedRandomRange(7); }
  void TearDown() override {
    while (!kyxavatar::LiveAvatars().empty()) kyxavatar::DestroyAvatar(*kyxavatar::LiveAvatars().begin());
    kyxavatar::RemoveAllGazeTargets();
    kyxavatar::RemoveAllLights();
  }

  static bool posesLoaded() {
    for (const kyxavatar::BuiltinPoseLoad& load : kyxavatar::BuiltinPoseLoads())
      if (*load.slot == nullptr) return false;
    return true;
  }

  struct SpecOptions {
    explicit SpecOptions(std::int32_t v = 0) : version(v) {}
    SpecOptions& combined() { return combine = true, *this; }
    SpecOptions& expressiveFace() { return expressive = true, *this; }
    SpecOptions& withControllers(bool on) { return controllers = on, *this; }
    SpecOptions& reply(std::string text) { return json = std::move(text), *this; }

    std::int32_t version = 0;
    bool combine = false;
    bool expressive = false;
    bool controllers = true;
    std::string json;
  };
  using Spec = SpecOptions;

  // A specification held for the test: the default one of the options, or the one the
  // JSON reply describes.
  kyxavatar::AvatarSpecification& specification(const SpecOptions& options) {
    kyxavatar::SpecificationRequest request;
    request.userId = options.json.empty() ? 0 : 42;
    request.lookAndFeelVersion = options.version;
    request.combineMeshes = options.combine;
    request.expressive = options.expressive;
    request.controllers = options.controllers;
    kyxavatar::AvatarSpecification* made =
        options.json.empty() ? kyxavatar::CreateDefaultSpecification(request)
                             : kyxavatar::ReadSpecificationReply(options.json, request);
    held_.push_back(kyxavatar::RefPtr<kyxavatar::AvatarSpecification>(made));
    return *made;
  }

  kyxavatar::Avatar& create(const SpecOptions& options, std::uint32_t capabilities) {
    return *kyxavatar::CreateAvatar(specification(options), capabilities);
  }

  // Pops until the condition holds or a few seconds pass; answers the messages popped.
  template <class Condition>
  std::vector<std::unique_ptr<kyxavatar::AvatarMessage>> popUntil(Condition done,
                                                                  std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::vector<std::unique_ptr<kyxavatar::AvatarMessage>> popped;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done(popped) && std::chrono::steady_clock::now() < deadline) {
      if (auto message = kyxavatar::PopMessage())
        popped.push_back(std::move(message));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return popped;
  }

  std::vector<kyxavatar::RefPtr<kyxavatar::AvatarSpecification>> held_;
};

inline constexpr std::uint32_t kAllCapabilities = 1 | 2 | 4 | 8 | 16 | 32;

}  // namespace avatar1_test
