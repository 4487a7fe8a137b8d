// kyxBody_GetPoseV3 per frame against the IK context's update alone, on the synthetic
// user's scripted motion at 90 Hz in the avatar runtime's coordinate system (3). The
// body API's share is the difference; the budget is the 11.1 ms of a 90 Hz frame. Its
// worst frames: p99_wall_us and p99_cpu_us.
#include "bodyapi/body_context.h"
#include "bodyapi/coordinate_conversion.h"
#include "bodyapi/quillet_integration.h"
#include "bodytracking/tracking_context_ik.h"

#include "synthetic_user.h"
#include "testkit/iteration_times.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using KYXBodyTracking::MarkerType;

// Turns a synthetic marker into the record a caller of the API would send. Eigen keeps quaternion
// coefficients as x, y, z, w, and they are copied in that order; the scale is set to one because
// the marker has none.
kyxBodyTransform apiTransform(const KYXBodyTracking::TrackingInput& input) {
  kyxBodyTransform t{};
  std::memcpy(t.position, input.position.data(), sizeof t.position);
  std::memcpy(t.orientation, input.orientation.coeffs().data(), sizeof t.orientation);
  t.scale[0] = t.scale[1] = t.scale[2] = 1.0f;
  return KYXBody::convertTransform(t, kyxBodyCoordinateSystem_HalfTurnY, KYXBody::kFromInternal);
}

// Builds the whole motion up front, so neither the synthetic user nor the conversion to API
// coordinates counts in the timed loops. All three benchmarks draw on it, which keeps their inputs
// comparable.
std::vector<kyxBodyThreePointInput> motion() {
  bodytest::SyntheticUser user(KYXBodyTracking::BodyModelVersion::SUPERSIMPLE);
  std::vector<kyxBodyThreePointInput> frames;
  for (const auto& frame : bodytest::scriptedMotion(user)) {
    const auto inputs = user.inputs(frame.parameters);
    kyxBodyThreePointInput in{};
    in.head = apiTransform(inputs.at(MarkerType::Head));
    in.headValid = 1;
    in.leftController = apiTransform(inputs.at(MarkerType::LeftHand));
    in.rightController = apiTransform(inputs.at(MarkerType::RightHand));
    in.leftState.active = in.rightState.active = 1;
    frames.push_back(in);
  }
  return frames;
}

// Times a full request as a caller makes it: feed one three-point sample, then ask for the pose.
// The options must name the same coordinate system that motion() converted to.
void BM_BodyApiGetPoseV3(benchmark::State& state) {
  const auto frames = motion();
  kyxBodyOptions options{};
  options.bodyTrackingType = 1;
  options.coordinateSystem = kyxBodyCoordinateSystem_HalfTurnY;
  KYXBody::KYXBodyContext context;
  if (context.initialize(options) != 0) {
    state.SkipWithError("initialize failed");
    // After SkipWithError the function must return before the timed part, as the context is not
    // usable.
    return;
  }
  kyxBodyPoseV3 pose;
  size_t next = 0;
  const auto frame = [&] {
    // The sample goes in before the pose is requested, so each request has new input to work on.
    context.feedInput(kyxBodyInputKind_ThreePoint, &frames[next], sizeof frames[next]);
    benchmark::DoNotOptimize(context.tracking().getPoseV3(pose));
    // One context serves the whole run, and the motion starts again from its first frame when it
    // ends.
    next = (next + 1) % frames.size();
  };
  testkit::timeIterations(state, frame);
  // 1000 ms / 90 is about 11.1 ms, shown beside the measured time for comparison.
  state.counters["budget_ms"] = 11.1;
}
BENCHMARK(BM_BodyApiGetPoseV3)->Unit(benchmark::kMicrosecond);

// The hand synthesis' share of a request: one controller step and what the context reads back.
void BM_QuilletControllerStep(benchmark::State& state) {
  const auto frames = motion();
  KYXBody::KYXBodyQuilletIntegration integration;
  kyxBodyTransform wrist;
  size_t next = 0;
  for (auto _ : state) {
    // The step is 1/90 s because the motion is scripted at 90 Hz; another step would make the same
    // positions mean other speeds.
    integration.updateFromControllerInput(frames[next], kyxBodyCoordinateSystem_HalfTurnY, 1.0f / 90.0f);
    integration.getWristPose(wrist, 0, kyxBodyCoordinateSystem_HalfTurnY);
    integration.getWristPose(wrist, 1, kyxBodyCoordinateSystem_HalfTurnY);
    benchmark::DoNotOptimize(integration.getHandFlags(0.998f, 0.25f));
    next = (next + 1) % frames.size();
  }
}
BENCHMARK(BM_QuilletControllerStep)->Unit(benchmark::kMicrosecond);

// The same frames straight into an IK context configured as the body API configures it.
void BM_IkContextUpdateAlone(benchmark::State& state) {
  // Converted before the loop, so this benchmark leaves out the coordinate conversion that the API
  // benchmark pays for on each sample.
  std::vector<KYXBodyTracking::ThreePointInput> frames;
  for (const auto& in : motion()) {
    KYXBodyTracking::ThreePointInput record{};
    // The coordinate system has to match the one in apiTransform, or the tracker would get a
    // differently oriented motion and the two timings could not be compared.
    record.head = KYXBody::toTrackerInput(in.head, kyxBodyCoordinateSystem_HalfTurnY);
    record.leftHand = KYXBody::toTrackerInput(in.leftController, kyxBodyCoordinateSystem_HalfTurnY);
    record.rightHand = KYXBody::toTrackerInput(in.rightController, kyxBodyCoordinateSystem_HalfTurnY);
    frames.push_back(record);
  }
  KYXBodyTracking::BodyTrackingConfig config;
  config.setBodyApiOptions(false, 0.998f);
  KYXBodyTracking::KYXBodyTrackingContextIK context;
  // Unlike initialize, which is compared with 0, configure reports through a named result code.
  if (context.configure(config) != KYXBodyTracking::kResultOk) {
    state.SkipWithError("configure failed");
    return;
  }
  KYXBodyTracking::BodyPoseOutput out{};
  KYXBodyTracking::SolverDebugRecord debug{};
  size_t next = 0;
  for (auto _ : state) {
    // The result is passed to DoNotOptimize so that the compiler can't drop the update.
    benchmark::DoNotOptimize(context.update(out, debug, frames[next], true, KYXBodyTracking::kIdentityTransform));
    next = (next + 1) % frames.size();
  }
  state.counters["budget_ms"] = 11.1;
}
BENCHMARK(BM_IkContextUpdateAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
