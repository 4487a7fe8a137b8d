#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_body_control.h"
#include "core/object.h"
#include "platform/dynamic_library.h"
#include "tracking/body/body_tracking_provider.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"
#include "core/tasks/task_system.h"
#include "avatar2_body_fakes.h"

namespace {

constexpr const char* kEvents[] = {"OnTrackingLost", "OnTrackingFound", "OnBeginHandTracking",
                                   "OnBeginControllerTracking"};

struct Journal : events::EventSink {
  std::vector<std::string> names;
  bool handle(const events::Event& event) override {
    for (const char* name : kEvents)
      if (events::getEventRegistry()->getEventId(name) == event.id) names.emplace_back(name);
    return true;
  }
};

struct Host {
  kyxAvatar2HandTrackingState hands{};
  static bool tracking(kyxAvatar2InputTrackingState* state, void*) {
    *state = kyxAvatar2InputTrackingState{};
    state->headsetActive = 1;
    state->controllerActive[0] = state->controllerActive[1] = 1;
    state->headsetTransform = {{0, 1.6f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    return true;
  }
  static bool handReport(kyxAvatar2HandTrackingState* state, void* context) {
    *state = static_cast<Host*>(context)->hands;
    return true;
  }
};

// The provider over the stand-in library, with the event system running.
class ProviderEventsTest : public ::testing::Test {
 protected:
  ProviderEventsTest() : tasks_(0, 0, 16) {
    events::initializeEventSystem();
    object::initializeObjectRegistry();
    fake_ = platform::DynamicLibrary::open(testkit::builtPath(FAKE_BODY_PATH)).value();
    fake_.function<void (*)()>("fakeBody_reset").value()();
    control_ = fake_.function<FakeBodyControl* (*)()>("fakeBody_control").value()();
    EXPECT_EQ(body_shim::Initialize(), 0u);
  }
  ~ProviderEventsTest() override {
    body_shim::Shutdown();
    object::shutdownObjectRegistry();
    events::shutdownEventSystem();
  }

  platform::DynamicLibrary fake_;
  FakeBodyControl* control_ = nullptr;
  avatar::tasks::TaskSystem tasks_;
};

TEST_F(ProviderEventsTest, EachSideReportsItsTrackingModeChanges) {
  Journal journal;
  for (const char* name : kEvents) {
    const events::EventId id = events::getEventRegistry()->getEventId(name);
    events::getEventRegistry()->registerEventDefaultPayload(id);
    ASSERT_TRUE(events::subscribe(id, &journal));
  }
  Host host;
  tracking::BodyTrackingProvider provider(0, tasks_);
  provider.setInputTrackingContext({&host, Host::tracking});
  provider.setHandTrackingContext({&host, Host::handReport});
  control_->armSource[1] = 0;
  kyxAvatar2TrackingState state{};
  ASSERT_TRUE(provider.updateTrackingState(state));
  EXPECT_EQ(journal.names, (std::vector<std::string>{"OnTrackingFound", "OnBeginControllerTracking"}))
      << "left from none to controller; right stays at none";

  journal.names.clear();
  host.hands.isTracked[0] = 1;
  host.hands.handScales[0] = host.hands.handScales[1] = 1.0f;
  for (int report = 0; report < 4; ++report) ASSERT_TRUE(provider.updateTrackingState(state));
  EXPECT_EQ(journal.names, (std::vector<std::string>{"OnBeginHandTracking"}));

  journal.names.clear();
  host.hands.isTracked[0] = 0;
  control_->armSource[0] = 0;
  ASSERT_TRUE(provider.updateTrackingState(state));
  EXPECT_EQ(journal.names, (std::vector<std::string>{"OnTrackingLost"}));
}

}  // namespace
