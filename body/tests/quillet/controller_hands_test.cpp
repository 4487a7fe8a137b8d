/*
 * Checks the built-in hand poses, four per side, and the synthesizer that turns controller state
 * into them. Poses that went through blending are compared within a tolerance, joints that must be
 * copied untouched byte by byte. Curl is judged by distance, so wristDistance composes local joint
 * transforms from the wrist outward. The tests read pose 0 as rest, 1 as the fist, 2 as the result
 * of the first analog value alone and 3 as the extended pose that the flags copy from.
 */
#include "quillet/controller_hand_synthesizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using quillet::HandPose;
using quillet::kControllerHandPoses;

// Stricter than float equality: 0.0 and -0.0 differ here, so it suits joints that are copied, not
// computed.
bool same(const kyxBodyTransform& a, const kyxBodyTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Orientations are compared component by component, so q and -q count as different although they
// are the same rotation. Scale is not compared.
void expectPose(const HandPose& got, const HandPose& expected, float tolerance) {
  for (size_t j = 0; j < got.size(); ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[j].position[i], expected[j].position[i], tolerance) << j;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[j].orientation[i], expected[j].orientation[i], tolerance) << j;
  }
}

kyxBodyControllerState state(bool active, float first, float second, bool index = false, bool thumb = false) {
  kyxBodyControllerState s{};
  s.active = active;
  s.analog0 = first;
  s.analog1 = second;
  s.flag0 = index;
  s.flag1 = thumb;
  return s;
}

// Both hands get the same state. The left result is returned because the tests compare it with
// kControllerHandPoses[0].
HandPose leftHand(const kyxBodyControllerState& s) {
  HandPose out[2];
  EXPECT_EQ(quillet::ControllerHandSynthesizer{}.synthesize(s, s, out), 0);
  return out[0];
}

// Global position of a joint, composing the chain from the wrist.
void rotate(const float q[4], const float v[3], float out[3]) {
  // Rotates without building a matrix: t = 2 (q.xyz x v), result v + w t + q.xyz x t, with w last
  // and q of unit length. For q = (0, 0, 0.7071, 0.7071) and v = (1, 0, 0), t is (0, 1.4142, 0)
  // and the result (0, 1, 0), a quarter turn about z.
  const float t[3] = {2 * (q[1] * v[2] - q[2] * v[1]), 2 * (q[2] * v[0] - q[0] * v[2]), 2 * (q[0] * v[1] - q[1] * v[0])};
  out[0] = v[0] + q[3] * t[0] + (q[1] * t[2] - q[2] * t[1]);
  out[1] = v[1] + q[3] * t[1] + (q[2] * t[0] - q[0] * t[2]);
  out[2] = v[2] + q[3] * t[2] + (q[0] * t[1] - q[1] * t[0]);
}

float wristDistance(const HandPose& pose, int joint) {
  int chain[18];
  int n = 0;
  // Collects the joints from the given one up to, but without, joint 0, so the chain is stored tip
  // first and has to be walked backwards below.
  for (int j = joint; j > 0; j = quillet::handJointParent(j)) chain[n++] = j;
  float position[3] = {0, 0, 0}, orientation[4] = {0, 0, 0, 1};
  for (int i = n - 1; i >= 0; --i) {
    const kyxBodyTransform& local = pose[static_cast<size_t>(chain[i])];
    float offset[3];
    // The offset is turned by the orientation accumulated so far, before this joint's own rotation
    // is multiplied in: a joint's rotation moves its children, not itself.
    rotate(orientation, local.position, offset);
    for (int k = 0; k < 3; ++k) position[k] += offset[k];
    const float* a = orientation;
    const float* b = local.orientation;
    const float q[4] = {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
                        a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
                        a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
                        a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
    // The product is built in q first because a points into orientation; writing in place would
    // corrupt the later components.
    std::memcpy(orientation, q, sizeof q);
  }
  return std::sqrt(position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
}

TEST(ControllerHandPoses, WristIsIdentityAndTheRightHandMirrorsTheLeft) {
  const kyxBodyTransform identity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  for (int pose = 0; pose < 4; ++pose) {
    for (int hand = 0; hand < 2; ++hand) EXPECT_TRUE(same(kControllerHandPoses[hand][pose][0], identity));
    for (int j = 1; j < 18; ++j) {
      const auto& l = kControllerHandPoses[0][pose][static_cast<size_t>(j)];
      const auto& r = kControllerHandPoses[1][pose][static_cast<size_t>(j)];
      // All three axes are negated while the orientations stay equal, so each right joint ends up
      // at the negated left position and wrist distances agree between the hands. The float
      // comparison lets 0 match -0.
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r.position[i], -l.position[i]);
      EXPECT_EQ(std::memcmp(r.orientation, l.orientation, sizeof l.orientation), 0);
      // Every pose keeps the rest pose's bone lengths.
      EXPECT_EQ(std::memcmp(l.position, kControllerHandPoses[0][0][static_cast<size_t>(j)].position, sizeof l.position), 0);
    }
  }
  // Fixed values anchor the table, since the relations above would also hold for wrong but
  // consistent numbers.
  EXPECT_FLOAT_EQ(kControllerHandPoses[0][1][1].orientation[0], 0.409816682f);
  EXPECT_FLOAT_EQ(kControllerHandPoses[0][3][1].orientation[3], 0.8238644f);
}

// Bone lengths are the same in the poses compared, so a shorter wrist distance can only come from
// bent joints.
TEST(ControllerHandPoses, TheFistCurlsEveryFingerTowardThePalm) {
  const HandPose& rest = kControllerHandPoses[0][0];
  const HandPose& fist = kControllerHandPoses[0][1];
  for (int distal : {7, 10, 13, 17}) EXPECT_LT(wristDistance(fist, distal), wristDistance(rest, distal) - 0.02f) << distal;
  EXPECT_LT(wristDistance(fist, 4), wristDistance(rest, 4));
  // The extended pose opens the index finger beyond the rest pose.
  EXPECT_GT(wristDistance(kControllerHandPoses[0][3], 7), wristDistance(rest, 7));
}

TEST(ControllerHandSynthesizer, AnalogValuesBlendThePoses) {
  const auto& poses = kControllerHandPoses[0];
  struct Case {
    kyxBodyControllerState s;
    int expected;
  };
  // The analog values sit at 0 or 1, so the blend must land on a single table pose. The inactive
  // case sets both flags as well, which shows that they are ignored too.
  const Case cases[] = {
      {state(false, 1.0f, 1.0f, true, true), 0},  // inactive: rest, whatever the values
      {state(true, 0.0f, 0.0f), 0},
      {state(true, 1.0f, 0.0f), 2},
      {state(true, 1.0f, 1.0f), 1},  // final weight max(1 - 2, 0) = 0: the fist
      {state(true, 0.0f, 1.0f), 1},
  };
  for (const Case& c : cases) expectPose(leftHand(c.s), poses[c.expected], 1e-6f);
}

TEST(ControllerHandSynthesizer, FlagsCopyTheExtendedChains) {
  const auto& poses = kControllerHandPoses[0];
  // The second analog value alone gives the fist, so joints 0 to 4 matching pose 3 exactly can
  // only come from the thumb flag.
  const HandPose thumb = leftHand(state(true, 0.0f, 1.0f, false, true));
  for (int j = 0; j < 18; ++j) EXPECT_TRUE(same(thumb[static_cast<size_t>(j)], j <= 4 ? poses[3][static_cast<size_t>(j)] : thumb[static_cast<size_t>(j)]));
  // Joints not listed have the same initial value on both sides, so only the listed ones are
  // really compared.
  expectPose(HandPose{thumb[5], thumb[6], thumb[7]}, HandPose{poses[1][5], poses[1][6], poses[1][7]}, 1e-6f);
  const HandPose both = leftHand(state(true, 0.0f, 1.0f, true, true));
  for (int j : {0, 1, 2, 3, 4, 5, 6, 7}) EXPECT_TRUE(same(both[static_cast<size_t>(j)], poses[3][static_cast<size_t>(j)])) << j;
  expectPose(HandPose{both[8], both[17]}, HandPose{poses[1][8], poses[1][17]}, 1e-6f);
}

TEST(ControllerHandSynthesizer, RotationsBlendAlongTheShorterArc) {
  HandPose a{}, b{};
  for (auto& j : a) j = {{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};
  // This is the same rotation as +90 degrees about z, but its dot product with the identity is
  // negative. The blend has to flip one sign first; halfway is then 45 degrees, with z = sin 22.5
  // and w = cos 22.5 degrees.
  for (auto& j : b) j = {{2, 0, 0}, {0, 0, -0.70710678f, -0.70710678f}, {1, 1, 1}};  // -90 degrees written as its negative
  const HandPose half = quillet::blendHandPoses(a, b, 0.5f);
  EXPECT_FLOAT_EQ(half[3].position[0], 1.0f);
  EXPECT_NEAR(half[3].orientation[2], 0.38268343f, 1e-6f);
  EXPECT_NEAR(half[3].orientation[3], 0.92387953f, 1e-6f);
}

}  // namespace
