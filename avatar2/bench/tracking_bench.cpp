// Goals: the input step with one body-tracking record (a 70-joint skeleton and pose)
// bound to 16 entities stays under 20 us a frame; an asynchronous body-tracking
// provider's frame stays under 20 us while each pose query takes 2 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "anchor_timing.h"
#include "core/system_state.h"
#include "fake_body_control.h"
#include "kyxAvatar2/kyxAvatar2_Body.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "platform/dynamic_library.h"
#include "running_system.h"
#include "tracking/input/input.h"
#include "avatar2_body_fakes.h"

namespace {

constexpr std::uint32_t kJoints = 70;

struct SeventyJointHost {
  static bool state(kyxAvatar2TrackingState* state, void*) {
    state->skeletonVersion = 1;
    state->jointCount = kJoints;
    return true;
  }
  static bool skeleton(kyxAvatar2TrackingSkeleton* skeleton, void*) {
    for (std::uint32_t i = 0; i < skeleton->jointCount; ++i) {
      skeleton->joints[i] = {static_cast<std::int32_t>(i % 64), static_cast<std::int16_t>(static_cast<int>(i) - 1), {}};
      skeleton->restPose.transforms[i] = {{0, 0.01f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    }
    skeleton->restPose.state = 0;
    return true;
  }
  static bool pose(kyxAvatar2TrackingPose* pose, void*) {
    for (std::uint32_t i = 0; i < pose->jointCount; ++i) pose->transforms[i] = {{0, 0.01f, 0}, {0, 0, 0, 1}, {1, 1, 1}};
    pose->state = 0;
    return true;
  }
};

void BM_InputStepOneBodyRecordSixteenEntities(benchmark::State& state) {
  bench_support::RunningSystem system;
  SeventyJointHost host;
  const kyxAvatar2TrackingDataContext record{&host, SeventyJointHost::state, SeventyJointHost::skeleton,
                                             SeventyJointHost::pose};
  for (int i = 0; i < 16; ++i) {
    kyxAvatar2EntityCreateInfo info{};
    info.features = kyxAvatar2EntityFeature_Animation;
    kyxAvatar2EntityId entity = 0;
    kyxAvatar2Entity_Create(&info, &entity);
    kyxAvatar2Tracking_SetBodyTrackingContext(entity, &record);
  }
  auto& input = avatarSystem::getContext()->getFacet<input::IInput>();
  auto& updateable = dynamic_cast<avatar::updateable::IUpdateable&>(input);
  updateable.update(1.0f / 90.0f);
  if (state.range(0) == 0) {
    for (auto _ : state) updateable.update(1.0f / 90.0f);
    return;
  }
  // The plain floor: the record's state and pose asked once, and the pose copied to
  // each of the 16 entities.
  std::vector<kyxAvatar2Transform> transforms(kJoints);
  std::vector<std::vector<kyxAvatar2Transform>> entities(16, std::vector<kyxAvatar2Transform>(kJoints));
  avatar_bench::timeAgainstAnchor(state, [&] { updateable.update(1.0f / 90.0f); }, [&] {
    kyxAvatar2TrackingState tracking{};
    record.trackingStateCallback(&tracking, record.context);
    kyxAvatar2TrackingPose pose{kJoints, 0, transforms.data(), {1, 1}};
    record.poseCallback(&pose, record.context);
    for (auto& entity : entities) std::copy(transforms.begin(), transforms.end(), entity.begin());
    benchmark::DoNotOptimize(entities.back().data());
  });
}
// anchored:1 times it against its plain floor in the same iterations ("ratio").
BENCHMARK(BM_InputStepOneBodyRecordSixteenEntities)->ArgName("anchored")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AsyncProviderFrameWhilePoseQueriesTakeTwoMilliseconds(benchmark::State& state) {
  static platform::DynamicLibrary fake = platform::DynamicLibrary::open(testkit::builtPath(FAKE_BODY_PATH)).value();
  FakeBodyControl& control = *fake.function<FakeBodyControl* (*)()>("fakeBody_control").value()();
  bench_support::RunningSystem system;
  control.poseQueryMicros = 0;
  kyxAvatar2BodyProviderHandle provider = nullptr;
  if (kyxAvatar2Body_CreateProvider(kyxAvatar2BodyProviderCreateFlag_RunAsync, &provider) != kyxAvatar2Result_Success) {
    state.SkipWithError("no provider");
    return;
  }
  control.poseQueryMicros = 2000;
  kyxAvatar2TrackingDataContext record{};
  kyxAvatar2Body_InitializeDataContext(provider, &record);
  kyxAvatar2TrackingState tracking{};
  const auto frame = [&] { benchmark::DoNotOptimize(record.trackingStateCallback(&tracking, record.context)); };
  if (state.range(0) == 0) {
    for (auto _ : state) frame();
  } else {
    // The plain floor of handing over a state another thread writes: a lock taken and
    // the state copied.
    std::mutex lock;
    const kyxAvatar2TrackingState latest{};
    avatar_bench::timeAgainstAnchor(state, frame, [&] {
      std::lock_guard held(lock);
      tracking = latest;
      benchmark::DoNotOptimize(&tracking);
    }, 16);
  }
  state.counters["pose queries"] = static_cast<double>(control.poseCalls.load());
  kyxAvatar2Body_DestroyProvider(provider);
  control.poseQueryMicros = 0;
}
// anchored:1 times it against its plain floor in the same iterations ("ratio").
BENCHMARK(BM_AsyncProviderFrameWhilePoseQueriesTakeTwoMilliseconds)
    ->ArgName("anchored")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
