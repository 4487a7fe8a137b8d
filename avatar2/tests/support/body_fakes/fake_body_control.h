#pragma once

#include <atomic>
#include <cstdint>

#include "kyxBodyRecords.h"

// What a test scripts and reads of the fake body library. The fake keeps one of these;
// fakeBody_control() hands it out. Counters count calls since the last reset.
struct FakeBodyControl {
  std::atomic<int> failPoseQueries{0};  // the next this many GetPoseV3 calls answer 0x10001
  std::atomic<int> invalidPoses{0};     // the next this many poses carry pose-valid 0
  std::int32_t armSource[2] = {1, 1};
  std::int32_t skeletonVersion = 1;
  std::uint64_t skeletonJointCount = 70;
  std::int32_t skeletonParentOverride = 0;  // non-zero: joint 5's parent is this value
  const char* const* visemeNames = nullptr;  // null: the library's own 15
  std::uint64_t visemeCount = 15;
  float visemes[15] = {};
  float laughter = 0.0f;
  kyxBodyStatus getVisemesStatus = 0;
  kyxBodyStatus restartStatus = 0;
  kyxBodyStatus setOffsetStatus = 0;
  std::atomic<bool> gatePoseQueries{false};  // GetPoseV3 waits until fakeBody_openGate
  std::atomic<int> poseQueryMicros{0};       // GetPoseV3 takes at least this long (benchmarks)

  std::atomic<int> initializeCalls{0}, shutdownCalls{0}, createCalls{0}, destroyCalls{0}, hipLockCalls{0};
  std::atomic<int> feedCalls[2] = {0, 0};
  std::atomic<int> poseCalls{0}, skeletonCalls{0}, offsetCalls{0}, restartCalls{0};
  std::atomic<int> audioCalls{0}, visemeCalls{0}, signalCalls{0};
  std::atomic<int> liveContexts{0};
  std::atomic<int> posesInFlight{0};
  std::atomic<int> callsDuringPose{0};  // restarts and destroys while a pose query ran
  kyxBodyThreePointInput lastThreePoint{};
  kyxBodyHandTrackingInput lastHandInput{};
  kyxBodyOptions lastOptions{};
  std::int32_t lastSignal[3] = {-1, -1, -1};
};

extern "C" {
FakeBodyControl* fakeBody_control(void);
// Everything back to the defaults; contexts stay.
void fakeBody_reset(void);
// Lets gated pose queries go on and holds the next ones again.
void fakeBody_openGate(void);
// Waits until a pose query is waiting at the gate.
void fakeBody_waitAtGate(void);
}
