/*
 * Checks which asset profile is chosen for a platform and quality, and how long a request URI may
 * get. The fixture owns the services the module needs, and startFor hands them over after setting
 * the platform. Fallbacks are recognised by their logged warnings as well as by the profile name.
 * RequestBuffers adds a real specification task, run for a single step, on top of the same
 * services.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/avatar_id_provider.h"
#include "core/context_info.h"
#include "log_capture.h"
#include "core/request_controller.h"
#include "loading/specification/specification.h"
#include "loading/specification/specification_request_text.h"
#include "loading/specification/specification_task.h"
#include "loading/http/manager.h"
#include "core/tasks/task_system.h"

namespace {

// The module over real services, for a client on the given platform.
class AssetProfile : public ::testing::Test {
 protected:
  // The body of a destructor runs before the members are destroyed, so the module is shut down
  // while the services it was given still exist.
  ~AssetProfile() override { asset::specification::shutdown(); }

  // The platform is set before initialize. Tests call this repeatedly without a shutdown in
  // between, each call starting the module anew for another platform.
  void startFor(std::int32_t platform) {
    client_.platform = platform;
    asset::specification::initialize(*http_, tasks_, requests_, client_);
  }

  static std::string profileFor(std::uint32_t quality) {
    kyxAvatar2EntityLoadSettings settings{};
    settings.quality = quality;
    return std::string(asset::specification::profileNameForQuality(settings));
  }

  // The module's warnings (the HTTP manager has its own).
  std::vector<std::string> warnings() const {
    std::vector<std::string> found;
    // Two phrases are needed: the quality warning says "for avatar specification" and the platform
    // warning "for specification", and neither contains the other.
    for (const std::string& text : log_.texts(logger::Level::Warn))
      if (text.find("for avatar specification") != std::string::npos ||
          text.find("for specification") != std::string::npos)
        found.push_back(text);
    return found;
  }

  // Declared first, so it captures messages from the construction of the services below and
  // outlives them.
  LogCapture log_;
  avatar::tasks::TaskSystem tasks_{0, 0, avatar::tasks::kDefaultDurationBuckets};
  std::unique_ptr<avatar::http::Manager> http_ = avatar::http::createManager("test", {}, 1, 0, 0, 0);
  // Has to precede requests_, whose constructor takes it.
  avatar::id::AvatarIdProvider ids_;
  avatar::request::RequestController requests_{nullptr, ids_};
  avatar::context::ContextInfo client_;
};

TEST_F(AssetProfile, EachPlatformAndQualityHasItsProfile) {
  // Columns are indexed by quality. Quality 2 gives the same profile on every platform, and
  // platforms 3 to 5 share one row of values.
  const struct {
    std::int32_t platform;
    const char* byQuality[3];
  } rows[] = {
      {1, {"brunt_h06", "brunt_v06", "fastload_v06"}},     {2, {"tarrow1_h06", "tarrow1_v06", "fastload_v06"}},
      {3, {"tarrow2_h06", "tarrow2_v06", "fastload_v06"}}, {4, {"tarrow2_h06", "tarrow2_v06", "fastload_v06"}},
      {5, {"tarrow2_h06", "tarrow2_v06", "fastload_v06"}},
  };
  for (const auto& row : rows) {
    startFor(row.platform);
    for (std::uint32_t quality = 0; quality < 3; ++quality)
      EXPECT_EQ(profileFor(quality), row.byQuality[quality]) << "platform " << row.platform << " quality " << quality;
  }
  EXPECT_TRUE(warnings().empty());
}

TEST_F(AssetProfile, AnUnknownQualityIsTakenAsStandard) {
  startFor(2);
  // Quality 3 is one past the last known value and gives the same profile as quality 0 on this
  // platform.
  EXPECT_EQ(profileFor(3), "tarrow1_h06");
  const auto found = warnings();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(found[0].find("Invalid kyxAvatar2EntityQuality 3 for avatar specification. Using Standard."),
            std::string::npos);
}

TEST_F(AssetProfile, AnUnknownPlatformIsTakenAsTheThird) {
  // 0 and 6 lie directly outside the known range of 1 to 5, and -1 covers negative values.
  for (const std::int32_t platform : {0, 6, -1}) {
    startFor(platform);
    EXPECT_EQ(profileFor(1), "tarrow2_v06") << platform;
    // The log keeps growing over the loop, so the warning for the current platform is the last
    // one, not the first.
    const auto found = warnings();
    ASSERT_FALSE(found.empty());
    EXPECT_NE(found.back().find("Invalid platform (" + std::to_string(platform) +
                                ") for specification. Defaulting to Tarrow 2"),
              std::string::npos);
  }
}

// startFor is never called here. The lookup still answers, with the third platform's profile and
// one warning, and the fixture's destructor still calls shutdown.
TEST_F(AssetProfile, WithoutTheModuleThePlatformIsUnknown) {
  EXPECT_EQ(profileFor(0), "tarrow2_h06");
  EXPECT_EQ(warnings().size(), 1u);
}

// A task's first step over the same services, for a GET URI of a given length.
class RequestBuffers : public AssetProfile {
 protected:
  // Reaches an exact URI length by padding the client version, then runs the task once and returns
  // it for inspection.
  std::shared_ptr<asset::specification::LoadSpecificationTask> firstStepFor(std::size_t uriLength) {
    namespace spec = asset::specification;
    // Overwrites any existing value and stays set for the rest of the process.
    setenv("KYX_AVATAR2_GRAPH2_ENDPOINT", "127.0.0.1:9/graph2", 1);
    client_.platformName = "pc";
    client_.clientVersion.clear();
    startFor(1);
    spec::TaskTarget target{0, 42, 2, "brunt_h06", kyxAvatar2EntityLoadSettings{}, 0};
    // These inputs must mirror what the task will use, with an empty client version, because the
    // length of their URI is the base for the padding.
    const spec::RequestInputs inputs{2, 42, "127.0.0.1:9/graph2", "", "brunt_h06", "pc", "", "", ""};
    const auto same = [](std::string_view text) { return std::string(text); };
    // Letters are escaped as they are.
    client_.clientVersion.assign(uriLength - spec::requestUri(inputs, same).size(), 'a');
    auto task = std::make_shared<spec::LoadSpecificationTask>(std::move(target), nullptr);
    // The task is bound to its own shared pointer before its first step.
    spec::SpecificationBaseTask::bindSelf(task);
    (void)task->process();
    return task;
  }
};

TEST_F(RequestBuffers, AUriOf2048CharactersDoesNotFitAndCancelsTheTask) {
  namespace spec = asset::specification;
  // 2047 and 2048 bracket the limit: one character more turns a sent request into a cancelled
  // task.
  EXPECT_EQ(firstStepFor(2047)->state(), spec::TaskState::AwaitingResponse);
  const auto task = firstStepFor(2048);
  EXPECT_EQ(task->state(), spec::TaskState::Done);
  EXPECT_EQ(task->outcome().result, spec::TaskResult::Cancelled);
  const auto lines = log_.lines();
  // Matches the end of the line only, so whatever precedes the message does not matter.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogCapture::Line& line) {
    return line.level == logger::Level::Error &&
           line.text.ends_with("Uri buffer length exceeded (requested: 2048 bytes)");
  }));
}

}  // namespace
