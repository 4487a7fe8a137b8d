// One frame of the IK context's update on the synthetic user's scripted motion
// (headset and controllers at 90 Hz), against the 11.1 ms of a 90 Hz frame. The
// kinetra body solve benchmark is the floor. The frame-times benchmark plays the
// whole motion per iteration and reports the median and 95th percentile of its
// frames in microseconds.
#include "bodytracking/tracking_context_ik.h"

#include "synthetic_user.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace KYXBodyTracking {
namespace {

// Copies the three tracked markers into the record the context takes. The two arrays are paired by
// index, so their order must stay the same: slot 1 is the left hand in both.
ThreePointInput toRecord(const TrackingInputs& inputs) {
  ThreePointInput record{};
  TrackedPose* poses[] = {&record.head, &record.leftHand, &record.rightHand};
  const MarkerType types[] = {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand};
  for (int i = 0; i < 3; ++i) {
    std::memcpy(poses[i]->position, inputs.at(types[i]).position.data(), sizeof(float) * 3);
    // Four floats in Eigen's storage order x, y, z, w.
    std::memcpy(poses[i]->orientation, inputs.at(types[i]).orientation.coeffs().data(), sizeof(float) * 4);
    poses[i]->status = 2;
  }
  return record;
}

// Mean time of one update, run once per body model. The benchmark argument is the enum value, and
// both the synthetic user and the configuration take it, so the inputs come from the body model
// being solved.
void BM_IkContextUpdate(benchmark::State& state) {
  const auto version = static_cast<BodyModelVersion>(state.range(0));
  bodytest::SyntheticUser user(version);
  std::vector<ThreePointInput> frames;
  // The records are made before the loop, so only the update is timed.
  for (const auto& frame : bodytest::scriptedMotion(user)) frames.push_back(toRecord(user.inputs(frame.parameters)));
  BodyTrackingConfig config;
  config.bodyModelVersion = version;
  // The context lives across iterations, so each update follows on from the one before, as in a
  // running session.
  KYXBodyTrackingContextIK context;
  if (context.configure(config) != kResultOk) {
    state.SkipWithError("configure failed");
    return;
  }
  BodyPoseOutput out{};
  SolverDebugRecord debug{};
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(context.update(out, debug, frames[next], true, kIdentityTransform));
    // Wraps to the first frame, where the pose may jump from the motion's end.
    next = (next + 1) % frames.size();
  }
  state.counters["budget_ms"] = 11.1;
}
BENCHMARK(BM_IkContextUpdate)
    ->Arg(static_cast<int>(BodyModelVersion::SUPERSIMPLE))
    ->Arg(static_cast<int>(BodyModelVersion::COBALT))
    ->Unit(benchmark::kMicrosecond);

// Times each frame by itself, since a mean would hide the slow ones. The benchmark's own time
// covers the entire motion plus building the context; the counters cover the updates alone.
void BM_IkContextFrameTimes(benchmark::State& state) {
  bodytest::SyntheticUser user(BodyModelVersion::COBALT);
  std::vector<ThreePointInput> frames;
  for (const auto& frame : bodytest::scriptedMotion(user)) frames.push_back(toRecord(user.inputs(frame.parameters)));
  BodyTrackingConfig config;
  config.bodyModelVersion = BodyModelVersion::COBALT;
  std::vector<double> micros;
  micros.reserve(frames.size());
  for (auto _ : state) {
    // A new context for each pass, so the first frames are measured from a cold start.
    KYXBodyTrackingContextIK context;
    if (context.configure(config) != kResultOk) {
      state.SkipWithError("configure failed");
      return;
    }
    BodyPoseOutput out{};
    SolverDebugRecord debug{};
    for (const ThreePointInput& frame : frames) {
      // The steady clock never runs backwards, so a change of the system time can't spoil a
      // sample. The push into the vector happens after the second reading and is not counted.
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(context.update(out, debug, frame, true, kIdentityTransform));
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // Both picks index the sorted samples and need at least one. With 200 samples they are entries
  // 100 and 190.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p95_us"] = micros[micros.size() * 95 / 100];
  state.counters["budget_us"] = 11100.0;
}
// A fixed single pass matches the space reserved for the samples and keeps the library from
// repeating the long motion.
BENCHMARK(BM_IkContextFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace KYXBodyTracking
