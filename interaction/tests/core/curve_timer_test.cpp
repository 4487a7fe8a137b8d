/*
 * Checks eased timing at its edges, together with the rotation and pose arithmetic it is used
 * beside. The timer tests run on a manual clock: a timer is given the clock's provider, started,
 * and read at chosen times, so nothing waits. The curve and geometry tests compare results for
 * fixed inputs, and the last test reads the default clock twice.
 */
#include "core/curve_timer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/kyx_math.h"
#include "support/manual_time.h"

namespace {

using tacx::core::CurveTimer;
using tacx::core::LinearCurve;
using tacx::core::SmoothstepCurve;

TEST(CurveTimer, ReportsEasedProgressOfItsInterval) {
  tacx::testing::ManualTime time;
  time.set(10);
  CurveTimer timer(1, time.provider());
  timer.start();
  struct Case {
    float at;
    float progress;
  };
  // The quarter point gives 3 * 0.25² - 2 * 0.25³ = 0.15625. Past the end the result stays at 1,
  // and a reading before the start also counts as finished instead of giving a negative progress.
  for (Case c : {Case{10.5f, 0.5f}, {10.25f, 0.15625f}, {11, 1}, {12, 1}, {9.5f, 1}}) {
    time.set(c.at);
    EXPECT_NEAR(timer.progress(), c.progress, 1e-5) << "at " << c.at;
  }
}

TEST(CurveTimer, FinishAndCopiesAreIndependent) {
  tacx::testing::ManualTime time;
  time.set(5);
  CurveTimer timer(2, time.provider());
  CurveTimer copy = timer;
  timer.finish();
  EXPECT_EQ(timer.progress(), 1);
  // The copy was taken before finish(), so finishing the original must not mark it finished too.
  copy.start();
  EXPECT_EQ(copy.progress(), 0);
}

TEST(CurveTimer, ZeroOrNegativeDurationReadsFinishedEvenAtItsStart) {
  tacx::testing::ManualTime time;
  time.set(3);
  for (float duration : {0.0f, -1.0f}) {
    CurveTimer timer(duration, time.provider());
    timer.start();
    EXPECT_EQ(timer.progress(), 1) << duration;
  }
}

TEST(Curves, SmoothstepAndLinearFollowTheirEndpoints) {
  // The fields are start time, start value, end time and end value, so 0.6 is half way from 0.2 to
  // 1.
  SmoothstepCurve pin{0.2f, 0, 1, 1};
  EXPECT_NEAR(pin(0.6f), 0.5f, 1e-6);
  EXPECT_EQ(pin(0.1f), 0);
  // A curve may fall: half way it reads 50 + 0.5 * (0.5 - 50) = 25.25, and outside its times it
  // holds the end values.
  LinearCurve rate{0, 50, 1, 0.5f};
  EXPECT_NEAR(rate(0.5f), 25.25f, 1e-5);
  EXPECT_EQ(rate(2), 0.5f);
  EXPECT_EQ(rate(-1), 50);
  EXPECT_EQ(tacx::core::defaultEasing(0.5f), 0.5f);
}

TEST(LookRotation, TurnsMinusZOntoTheDirection) {
  KYX::Quaternion identity = KYX::Quaternion::lookRotation({0, 0, -1}, {0, 1, 0});
  EXPECT_NEAR(identity.w, 1, 1e-6);
  KYX::Quaternion right = KYX::Quaternion::lookRotation({1, 0, 0}, {0, 1, 0});
  EXPECT_NEAR(right.x, 0, 1e-6);
  // Turning -Z onto +X is -90 degrees about y, so y is sin(-45°).
  EXPECT_NEAR(right.y, -0.70710677f, 1e-6);
  EXPECT_NEAR(right.z, 0, 1e-6);
  EXPECT_NEAR(right.w, 0.70710677f, 1e-6);
  // Every case of the extraction turns -Z onto the direction.
  for (KYX::Vector3 d : {KYX::Vector3{0, 0, 1}, {0, -1, 0.2f}, {-1, 0, 0}, {0.3f, 0.4f, 0.5f}}) {
    KYX::Quaternion q = KYX::Quaternion::lookRotation(d, {0, 1, 0});
    KYX::Vector3 forward = q.rotate({0, 0, -1});
    KYX::Vector3 expected = d.normalized();
    EXPECT_NEAR(forward.x, expected.x, 1e-5);
    EXPECT_NEAR(forward.y, expected.y, 1e-5);
    EXPECT_NEAR(forward.z, expected.z, 1e-5);
  }
}

TEST(PoseInverse, UndoesThePose) {
  KYX::Pose pose{KYX::Quaternion::lookRotation({1, 2, 3}, {0, 1, 0}), {1, -2, 0.5f}};
  KYX::Pose inverse = pose.inverse();
  KYX::Vector3 p{0.3f, 0.1f, -4};
  KYX::Vector3 back = inverse.rotation.rotate(pose.rotation.rotate(p) + pose.position) + inverse.position;
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.y, p.y, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
}

TEST(DefaultTimeProvider, NeverGoesBack) {
  auto* provider = tacx::core::TimeProvider::defaultProvider();
  float a = provider->getTime();
  float b = provider->getTime();
  EXPECT_GE(a, 0);
  EXPECT_GE(b, a);
}

}  // namespace
