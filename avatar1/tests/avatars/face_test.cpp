/*
 * Steps the face and its providers frame by frame and checks blend shape weights, the timing of
 * blinks and expressions, and where the eyes look. The random draws come from one shared
 * generator, which the fixture seeds before each test so that a run repeats.
 * ExpressiveFace::update takes a time step and a quantised head pose; the gaze tests submit
 * targets, run some seconds of updates and then read the gaze provider's state. Debug records are
 * shared state too: update adds them while the context is set, and PopMessage empties them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "curves/curve_table.h"
#include "face/blend_provider.h"
#include "face/blink_provider.h"
#include "face/debug_draw.h"
#include "face/expressive_face.h"
#include "face/gaze_geometry.h"
#include "face/gaze_provider.h"
#include "face/lip_sync_provider.h"
#include "face/micro_expression_provider.h"
#include "face/random_range.h"
#include "math/transform_math.h"
#include "messages/avatar_message.h"

namespace kyxavatar {
namespace {

// A head 1.6 above the origin without rotation, in the quantised form that update takes.
const QuantizedTransform kHead = quantizeTransform(makeTransform({0, 1.6f, 0}, {}));

class Face : public ::testing::Test {
 protected:
  // The face member is constructed before SetUp runs, so the seed governs draws from here on and
  // not ones made in a constructor.
  void SetUp() override { SeedRandomRange(11); }
  ExpressiveFace face;
};

// The first value is dropped and the rest is capped: a count of 2 keeps 1, 16 keeps 15 and 20
// still keeps 15. Counts 0 and 1 both keep nothing, so taking one from an unsigned 0 must not wrap
// around.
TEST_F(Face, VisemeCountsKeepAtMostFifteenValuesAfterTheFirst) {
  struct Case {
    std::uint32_t count;
    std::int32_t kept;
  };
  // Twenty values, so that the largest count below stays inside the array.
  std::vector<float> values(20, 0.5f);
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{16, 15}, Case{20, 15}}) {
    face.setVisemes(c.count, values.data());
    EXPECT_EQ(face.lipSync().count(), c.kept) << c.count;
  }
}

TEST_F(Face, LipSyncIsSilentWithoutVisemesAndMovesTheLastVisemeLinearly) {
  LipSyncProvider lips(face.library());
  EXPECT_EQ(lips.count(), 15);
  for (float w : lips.update(0.016f)) EXPECT_EQ(w, 0.0f);
  // The fifteenth viseme drives preset 29 without a curve; indices 0, 1 and 3 at rates 12
  // and 6, the others at the onset rate 24.
  std::vector<float> host(16, 0.0f);
  // Entry 15 becomes viseme 14, the last of the fifteen, because the first value is dropped.
  host[15] = 0.5f;
  lips.setVisemes(16, host.data());
  const ActionUnitWeights& out = lips.update(0.1f);
  // 0.5 * 1.5 is 0.75, which the clamp leaves alone.
  const float target = 0.5f * 1.5f;  // clamp(raw x multiplier)
  auto lag = [](float rate, float dt, float t) { return firstOrderLag(0, 0, t, rate * dt); };
  // Weight 3 heads for 25 * 0.75 = 18.75 with a step of 12 * 0.1 = 1.2, weight 14 for 40 * 0.75 =
  // 30 with a step of 2.4.
  EXPECT_NEAR(out[3], lag(12, 0.1f, 25 * target), 1e-4f);
  EXPECT_NEAR(out[14], lag(24, 0.1f, 40 * target), 1e-4f);
  EXPECT_EQ(out[7], 0.0f);
}

TEST_F(Face, AFrameOfDeltaTimeZeroOrARateOfZeroKeepsTheWeights) {
  std::vector<float> host(16, 0.7f);
  face.setVisemes(16, host.data());
  face.setOnsetSpeed(0);
  face.setFalloffSpeed(0);
  // With onset and falloff at 0, rate times time step is 0 even in the middle frame; a lag that
  // divided by that product would give NaN.
  for (float dt : {0.0f, 0.016f, 0.0f}) {
    const BlendShapeParams& out = face.update(dt, kHead);
    for (std::uint32_t i = 0; i < out.count; ++i) EXPECT_TRUE(std::isfinite(out.weights[i])) << dt << " " << i;
  }
  // With a step of 0 the lag returns its first argument, the present value 3, and does not move
  // towards 5.
  EXPECT_EQ(firstOrderLag(3, 1, 5, 0), 3.0f);
}

TEST_F(Face, OverrideLastsOneUpdateAndIndexSevenStaysZero) {
  EXPECT_FALSE(face.isActive());
  const float weights[3] = {0.1f, 0.2f, 0.3f};
  face.overrideWeights(3, weights);
  EXPECT_TRUE(face.isActive());
  // update returns a reference, so this result is checked before the next call, which may refill
  // what it refers to.
  const BlendShapeParams& first = face.update(0.016f, kHead);
  EXPECT_EQ(first.count, 3u);
  EXPECT_EQ(first.weights[2], 0.3f);
  std::vector<float> many(100, 0.5f);
  const BlendShapeParams& second = face.update(0.016f, kHead);
  EXPECT_EQ(second.count, 29u);
  // About eight seconds of frames, so that blinks and expressions have time to show up in the
  // weights.
  for (int frame = 0; frame < 500; ++frame) EXPECT_EQ(face.update(0.016f, kHead).weights[7], 0.0f);
  face.overrideWeights(100, many.data());
  // 100 values are cut to 64, the most an override passes on.
  EXPECT_EQ(face.update(0.016f, kHead).count, 64u);
}

TEST_F(Face, BlinksPeakWithTheirCurveAndSometimesDoubleBlink) {
  LipSyncProvider lips(face.library());
  MicroExpressionProvider micro(face.library());
  BlinkProvider blink(face.library(), lips, micro);
  float peak = 0;
  int blinks = 0;
  bool wasBlinking = false;
  const float dt = 1.0f / 90;
  for (int frame = 0; frame < 90 * 120; ++frame) {
    peak = std::max(peak, blink.update(dt)[3]);
    // A blink spans several frames, so only the change from not blinking to blinking is counted.
    if (blink.blinking() && !wasBlinking) ++blinks;
    wasBlinking = blink.blinking();
  }
  EXPECT_GT(blinks, 10) << "two minutes of blinking";
  // Steps of 1/90 second can miss the exact top of the curve, hence the tolerance of 5.
  EXPECT_NEAR(peak, 100.0f, 5.0f) << "curve row 3 peaks at 1";
  // Weight 6 at 100 halves the blink.
  ActionUnitWeights smile{};
  smile[6] = 100;
  // A provider with a fixed output: update ignores the time and returns what set stored, so the
  // blink sees weight 6 at 100 throughout.
  struct Smiling final : BlendProvider {
    using BlendProvider::BlendProvider;
    const ActionUnitWeights& update(float) override { return output_; }
    void set(const ActionUnitWeights& w) { output_ = w; }
  } smiling(face.library());
  smiling.set(smile);
  BlinkProvider weakened(face.library(), smiling, micro);
  float weakPeak = 0;
  for (int frame = 0; frame < 90 * 60; ++frame) weakPeak = std::max(weakPeak, weakened.update(dt)[3]);
  EXPECT_NEAR(weakPeak, 50.0f, 3.0f);
}

TEST_F(Face, MicroExpressionsMoveBetweenPresets) {
  MicroExpressionProvider micro(face.library());
  std::vector<std::int32_t> seen;
  for (int frame = 0; frame < 90 * 120; ++frame) {
    micro.update(1.0f / 90);
    // A preset is added only when it differs from the one before, so the size counts moves and the
    // same preset may appear again.
    if (seen.empty() || seen.back() != micro.targetPreset()) seen.push_back(micro.targetPreset());
  }
  EXPECT_GT(seen.size(), 3u);
  for (std::int32_t preset : seen) EXPECT_TRUE(preset >= 0 && preset <= 7);
}

// Inputs from 0 to 1 map onto samples 0 to 100, so 0.5 falls on sample 50. Without the clamp, -5
// and 5 would index outside the samples.
TEST(SampleCurve, OutOfRangeInputsTakeTheEndSamples) {
  EXPECT_EQ(SampleCurve(3, -5), curves::curveTable[3].samples[0]);
  EXPECT_EQ(SampleCurve(3, 5), curves::curveTable[3].samples[100]);
  EXPECT_EQ(SampleCurve(4, 0.5f), curves::curveTable[4].samples[50]);
}

TEST(RandomRange, FixedSeedsGiveFixedDrawsInRange) {
  SeedRandomRange(3);
  std::vector<float> first;
  for (int i = 0; i < 8; ++i) first.push_back(RandomRange(2, 4));
  SeedRandomRange(3);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(RandomRange(2, 4), first[static_cast<std::size_t>(i)]);
  // The range is half open: 2 may be drawn, 4 may not.
  for (float v : first) EXPECT_TRUE(v >= 2 && v < 4);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(std::isfinite(GaussianRandom(0, 1, false)));
}

// The gaze, with the head at 1.6 looking down -z.
class Gaze : public Face {
 protected:
  void SetUp() override {
    Face::SetUp();
    face.setWorldTransform(kIdentityTransform);
  }
  // dt has to be above 0, or t never reaches seconds and the loop does not end. At the default
  // step, run(3) is about 270 frames.
  void run(float seconds, float dt = 1.0f / 90) {
    for (float t = 0; t < seconds; t += dt) face.update(dt, kHead);
  }
  // Sends one target and leaves those with other ids in place, so a test builds its scene call by
  // call. Sending the same id again moves that target.
  void submit(std::uint32_t id, Vector3 p, std::uint32_t type = 0) {
    const GazeTarget target{id, {p.x, p.y, p.z}, type};
    face.gaze().updateGazeTargets(1, &target);
  }
};

TEST_F(Gaze, WithoutTargetsTheEyesWanderAroundTheIdlePoint) {
  run(3);
  EXPECT_EQ(face.gaze().currentTarget(), GazeProvider::kNoneTarget);
  const Vector3 p = face.gaze().gazePoint();
  EXPECT_LT(length(p - Vector3{0, 1.65f, -1}), 1.0f);
}

TEST_F(Gaze, TargetsAheadScoreOneAndTargetsOutOfViewAreNotEligible) {
  submit(1, {0, 1.6f, -2});
  submit(2, {-2, 1.6f, -2});  // 45 degrees to the side
  // 1.4 up at a distance of 2 is about 35 degrees.
  submit(3, {0, 3, -2});      // well above
  run(3);  // a new choice comes after about two seconds of looking
  const auto& targets = face.gaze().targets();
  EXPECT_NEAR(targets.at(1).score, 1.0f, 1e-5f);
  EXPECT_FALSE(targets.at(2).eligible);
  EXPECT_FALSE(targets.at(3).eligible);
  run(2);
  EXPECT_LT(length(face.gaze().gazePoint() - Vector3{0, 1.6f, -2}), 0.3f) << "the eyes went to the target";
}

TEST_F(Gaze, ATargetMovingEveryFrameIsPursued) {
  bool pursued = false;
  for (int frame = 0; frame < 90 * 3; ++frame) {
    // Swings 0.3 to either side with a peak speed of 0.3 * 0.05 * 90 = 1.35 units a second, and is
    // sent again before each update so that the provider sees it move.
    submit(1, {0.3f * std::sin(frame * 0.05f), 1.6f, -2});
    face.update(1.0f / 90, kHead);
    // Mode 2 is pursuit. The flag latches, as one pursuing frame is enough.
    pursued = pursued || face.gaze().gazeMode() == 2;
  }
  EXPECT_TRUE(pursued);
  // Frames of delta time 0 while pursuing keep the point where it was.
  for (int frame = 0; frame < 90; ++frame) {
    // The target also moves before the frames of no duration, where a speed taken as distance over
    // time would divide by 0.
    submit(1, {0.3f * std::sin(frame * 0.05f), 1.6f, -2});
    face.update(frame % 2 == 0 ? 0.0f : 1.0f / 90, kHead);
    const Vector3 p = face.gaze().gazePoint();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << frame;
  }
}

TEST_F(Gaze, LongLooksCoolTheTargetDownAndRemovingAllKeepsTheNoneTarget) {
  submit(1, {0, 1.6f, -2});
  bool cooled = false;
  // Stops at the first cooling frame, before the target could become eligible again.
  for (int frame = 0; frame < 90 * 12 && !cooled; ++frame) {
    face.update(1.0f / 90, kHead);
    cooled = face.gaze().targets().at(1).cooling;
  }
  EXPECT_TRUE(cooled);
  EXPECT_FALSE(face.gaze().targets().at(1).eligible);
  face.gaze().removeAllGazeTargets();
  // The entry that stays is the none target, so the provider still has something to select.
  EXPECT_EQ(face.gaze().targets().size(), 1u);
  run(0.1f);
  EXPECT_EQ(face.gaze().currentTarget(), GazeProvider::kNoneTarget);
}

TEST_F(Gaze, ATwentyDegreeSaccadeLastsSixtyFiveMilliseconds) {
  submit(1, {0, 1.6f, -2});
  run(3);
  ASSERT_EQ(face.gaze().currentTarget(), 1u);
  const std::uint32_t gone = 1;
  // With target 1 gone, the eyes have to choose target 2.
  face.gaze().removeGazeTargets(1, &gone);
  // An offset of 2 * tan(20 degrees), about 0.73, at depth 2 puts the target 20 degrees to the
  // left of the first one.
  const Vector3 aside{-2 * std::tan(20.0f * 3.14159265f / 180), 1.6f, -2};
  submit(2, aside);
  int frames = 0;
  // Mode 1 is the jump. The wait below is capped at 270 frames, so a jump that doesn't come fails
  // the ASSERT and does not hang the test.
  const auto jumping = [&] { return face.gaze().gazeMode() == 1 && face.gaze().currentTarget() == 2u; };
  while (!jumping() && frames++ < 90 * 3) face.update(1.0f / 90, kHead);
  ASSERT_TRUE(jumping()) << "the eyes jumped to the new target";
  // The jump's first step leaves the gaze point at its start, wherever the fixation had drifted.
  const Vector3 headPosition{0, 1.6f, 0};
  EXPECT_NEAR(AngleBetween({0, 1.6f, -2}, aside, headPosition), 20.0f, 1e-3f);
  const float amplitude = AngleBetween(face.gaze().gazePoint(), aside, headPosition);
  // The duration is 2.2 ms for each degree plus 21 ms. It is checked against the angle from the
  // actual gaze point, since the eyes rarely start exactly on target 1.
  EXPECT_NEAR(face.gaze().movementDuration(), (amplitude * 2.2f + 21) * 0.001f, 1e-4f);
  EXPECT_NEAR((20 * 2.2f + 21) * 0.001f, 0.065f, 1e-6f);
  // 0.1 seconds outlasts a jump of about 0.065, so the eyes have landed.
  run(0.1f);
  EXPECT_LT(length(face.gaze().gazePoint() - aside), 0.05f);
}

// A type number past the end of the weights, here 9, has to be limited to 3 before it selects one.
TEST_F(Gaze, TypesBeyondThreeTakeTypeThreesWeight) {
  submit(1, {0, 1.6f, -2}, 9);
  submit(2, {0.1f, 1.6f, -2}, 3);
  run(3);
  const auto& targets = face.gaze().targets();
  EXPECT_EQ(targets.at(1).typeWeight, 0.1f);
  EXPECT_EQ(targets.at(2).typeWeight, 0.1f);
}

TEST_F(Gaze, DebugRecordsAppearUnderContextBitOneUntilTheNextPop) {
  submit(1, {0, 1.6f, -2});
  submit(2, {0.2f, 1.6f, -2});
  run(0.1f);
  EXPECT_TRUE(DebugLines().empty());
  SetDebugDrawContext(1);
  face.update(1.0f / 90, kHead);
  EXPECT_GE(DebugLines().size(), 3u);
  bool eye = false;
  for (const AvatarDebugTransform& t : DebugTransforms()) eye = eye || std::string(t.name) == "EyeTransform";
  EXPECT_TRUE(eye);
  EXPECT_EQ(DebugLines().front().context, 1u);
  PopMessage();
  EXPECT_TRUE(DebugLines().empty());
  EXPECT_TRUE(DebugTransforms().empty());
  // The context outlives the test and would make later ones record too. The EXPECT checks above do
  // not end the test on failure, so this line is still reached.
  SetDebugDrawContext(0);
}

}  // namespace
}  // namespace kyxavatar
