/*
 * Checks the conversion of positions, scales, rotations, matrices and vertex buffers from the
 * runtime's axes to the client's. setAxes builds one global matrix from the client's right, up and
 * forward, and the convert functions then work in place or into a given buffer according to it.
 * Some tests trace fixed numbers through a chosen set of axes; the parameterized ones require that
 * the different kinds of value agree with each other. Since the matrix is shared, the fixture puts
 * the runtime's axes back after a test.
 */
#include "core/math/client_space.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/math/quaternion.h"

namespace cs = math::client_space;

namespace {

constexpr float kTolerance = 1e-5f;

struct Axes {
  kyxAvatar2Vector3f right, up, forward;
};

// The matrix columns are right, up and the negated forward, so a forward of -Z gives exactly the
// identity.
constexpr Axes kRuntime{{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
constexpr Axes kZForward{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
// The columns become (0, 1, 0), (0, 0, 1) and (-1, 0, 0), whose determinant is -1: this set both
// permutes and mirrors.
constexpr Axes kPermuted{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
// A quarter turn about the forward axis: no mirror, though M * (1, 1, 1) has a
// negative component.
constexpr Axes kTurned{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}};

class ClientSpace : public ::testing::Test {
 protected:
  // reset() alone would leave the last conversion in force, so the runtime's axes are set again to
  // keep one test from affecting the next.
  void TearDown() override { use(kRuntime); }
  static void use(const Axes& axes) { cs::setAxes(axes.right, axes.up, axes.forward); }
};

void expectVec(const kyxAvatar2Vector3f& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, kTolerance);
  EXPECT_NEAR(v.y, y, kTolerance);
  EXPECT_NEAR(v.z, z, kTolerance);
}

void expectVec(const float* v, float x, float y, float z) { expectVec({v[0], v[1], v[2]}, x, y, z); }

kyxAvatar2Transform makeTransform(kyxAvatar2Vector3f position, glm::quat q, kyxAvatar2Vector3f scale) {
  return {position, {q.x, q.y, q.z, q.w}, scale};
}

TEST_F(ClientSpace, AxesWithinToleranceNeedNoConversion) {
  // An error of 0.000009 in one component still counts as the runtime's own axes, so the convert
  // calls below must leave their input as it is.
  use({{1, 0, 0.000009f}, {0, 1, 0}, {0, 0, -1}});
  EXPECT_FALSE(cs::isConversionNeeded());
  EXPECT_FALSE(cs::isMirrored());
  kyxAvatar2Vector3f position{1, 2, 3}, scale{1, 2, 3};
  kyxAvatar2Quatf orientation{0.1f, 0.2f, 0.3f, 0.9f};
  kyxAvatar2Transform transform = makeTransform({1, 2, 3}, math::quat(0, 0, 1, 0), {2, 5, 7});
  cs::convertPosition(position);
  cs::convertScale(scale);
  cs::convertOrientation(orientation);
  cs::convertTransformIfNeeded(transform);
  glm::mat4 matrix(2.0f);
  matrix[3] = glm::vec4(1, 2, 3, 1);
  const glm::mat4 before = matrix;
  cs::convertMatrixIfNeeded(matrix);
  expectVec(position, 1, 2, 3);
  expectVec(scale, 1, 2, 3);
  EXPECT_EQ(orientation.z, 0.3f);
  expectVec(transform.position, 1, 2, 3);
  expectVec(transform.scale, 2, 5, 7);
  // The matrix is compared exactly, so even a change of a few millionths would show.
  EXPECT_EQ(matrix, before);
}

TEST_F(ClientSpace, EachStartUpRebuildsFromIdentity) {
  use(kZForward);
  EXPECT_TRUE(cs::isConversionNeeded());
  cs::reset();
  EXPECT_TRUE(cs::isConversionNeeded());  // stays in force until the next start-up
  use(kRuntime);
  EXPECT_FALSE(cs::isConversionNeeded());
  // setAxes replaces the old matrix instead of multiplying onto it; otherwise the z flip from
  // before would still be here.
  EXPECT_EQ(cs::getMatrix(), glm::mat4(1.0f));
}

TEST_F(ClientSpace, ZForwardFlipsZ) {
  use(kZForward);
  EXPECT_TRUE(cs::isMirrored());
  kyxAvatar2Vector3f position{1, 2, 3}, scale{1, 2, 3};
  cs::convertPosition(position);
  cs::convertScale(scale);
  expectVec(position, 1, 2, -3);
  expectVec(scale, 1, 2, 3);  // a scale is a magnitude per axis: it never turns negative
  float tangent[4] = {0, 0, 1, 1};
  cs::convertDirections(tangent, 1);
  EXPECT_EQ(tangent[2], -1);
  // The fourth float is the handedness sign of the tangent. A mirror swaps handedness, so it turns
  // from 1 to -1 along with z.
  EXPECT_EQ(tangent[3], -1);
  // Non-uniform scale survives a transform's conversion.
  kyxAvatar2Transform transform = makeTransform({1, 2, 3}, math::quat(0, 0, 0, 1), {2, 5, 7});
  EXPECT_TRUE(cs::convertTransform(transform));
  expectVec(transform.position, 1, 2, -3);
  expectVec(transform.scale, 2, 5, 7);
}

TEST_F(ClientSpace, PermutedAxesMatchTheMatrixColumns) {
  use(kPermuted);
  const glm::mat4 m = cs::getMatrix();
  // The runtime's right, up and back (+Z) become the client's right, up and back.
  EXPECT_EQ(m[0], glm::vec4(0, 1, 0, 0));
  EXPECT_EQ(m[1], glm::vec4(0, 0, 1, 0));
  // The third column is back, not forward: the client's forward (1, 0, 0) is negated.
  EXPECT_EQ(m[2], glm::vec4(-1, 0, 0, 0));
  EXPECT_EQ(m[3], glm::vec4(0, 0, 0, 1));
  EXPECT_TRUE(cs::isMirrored());
  // The inverse transpose of a signed permutation is the permutation itself.
  EXPECT_EQ(cs::getInverseTransposeMatrix(), m);
}

TEST_F(ClientSpace, RotatedAxesDoNotMirror) {
  use(kTurned);
  EXPECT_TRUE(cs::isConversionNeeded());
  EXPECT_FALSE(cs::isMirrored());
  float tangent[4] = {1, 0, 0, 1};
  cs::convertDirections(tangent, 1);
  expectVec(tangent, 0, 1, 0);
  EXPECT_EQ(tangent[3], 1);  // the handedness sign stays without a mirror
}

// The name becomes the suffix of the generated test's name, so it has to be unique within the set
// and made of letters, digits or underscores.
struct CheckedAxes {
  const char* name;
  Axes axes;
  cs::AxesCheck expected;
};

class AxesCheck : public ::testing::TestWithParam<CheckedAxes> {};

TEST_P(AxesCheck, RefusesAxesWithoutAnInverse) {
  const Axes& axes = GetParam().axes;
  EXPECT_EQ(cs::checkAxes(axes.right, axes.up, axes.forward), GetParam().expected);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// NearlyParallel has a determinant of 1e-7, not zero, and is still refused, so the check works
// with a threshold. NaN and infinity get an answer of their own instead of being reported as
// dependent axes.
INSTANTIATE_TEST_SUITE_P(
    Sets, AxesCheck,
    ::testing::Values(CheckedAxes{"Runtime", kRuntime, cs::AxesCheck::Usable},
                      CheckedAxes{"ZForward", kZForward, cs::AxesCheck::Usable},
                      CheckedAxes{"Permuted", kPermuted, cs::AxesCheck::Usable},
                      CheckedAxes{"Turned", kTurned, cs::AxesCheck::Usable},
                      CheckedAxes{"Zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, cs::AxesCheck::Dependent},
                      CheckedAxes{"UpEqualToRight", {{1, 0, 0}, {1, 0, 0}, {0, 0, -1}}, cs::AxesCheck::Dependent},
                      // Forward lies in the plane of right and up.
                      CheckedAxes{"Coplanar", {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, cs::AxesCheck::Dependent},
                      CheckedAxes{"NearlyParallel", {{1, 0, 0}, {1, 1e-7f, 0}, {0, 0, -1}}, cs::AxesCheck::Dependent},
                      CheckedAxes{"NaN", {{kNaN, 0, 0}, {0, 1, 0}, {0, 0, -1}}, cs::AxesCheck::NotFinite},
                      CheckedAxes{"Infinite", {{1, 0, 0}, {0, kInfinity, 0}, {0, 0, -1}}, cs::AxesCheck::NotFinite}),
    [](const auto& info) { return std::string(info.param.name); });

// Every kind of value follows one convention, so a vertex, the joint that skins it
// and the pose that places it agree for any client axes.
class OneConvention : public ClientSpace, public ::testing::WithParamInterface<Axes> {};

TEST_P(OneConvention, VerticesPositionsAndMatricesAgree) {
  use(GetParam());
  const glm::vec3 vertex(1, 2, 3);
  kyxAvatar2Vector3f position{vertex.x, vertex.y, vertex.z};
  // This converted position is the reference that the vertex, matrix, pose and morph results below
  // are measured against.
  cs::convertPosition(position);

  float inPlace[3] = {vertex.x, vertex.y, vertex.z};
  cs::convertVertices(inPlace, 1);
  expectVec(inPlace, position.x, position.y, position.z);

  // Strided into an interleaved buffer: only three floats per stride are written.
  std::vector<float> interleaved(8, -7.0f);
  const float source[6] = {vertex.x, vertex.y, vertex.z, vertex.x, vertex.y, vertex.z};
  // The source is tightly packed, three floats per vertex, while the target stride is 16 bytes.
  // The two vertices therefore start at floats 0 and 4, and the fillers at 3 and 7 must survive.
  cs::convertVerticesStrided(source, 2, reinterpret_cast<std::byte*>(interleaved.data()), 4 * sizeof(float));
  expectVec(&interleaved[0], position.x, position.y, position.z);
  expectVec(&interleaved[4], position.x, position.y, position.z);
  EXPECT_EQ(interleaved[3], -7.0f);
  EXPECT_EQ(interleaved[7], -7.0f);

  // A skinning matrix moves the converted vertex where it moves the vertex.
  const glm::quat rotation = math::quatFromEuler(0.4f, -0.9f, 1.3f);
  glm::mat4 joint = glm::mat4_cast(rotation);
  joint[3] = glm::vec4(4, -5, 6, 1);
  glm::mat4 converted;
  // With M as the client matrix, the check below holds for any vertex when the result is M * joint
  // * inverse(M): the inverse brings the client vertex back, the joint moves it, and M converts it
  // again. M * joint alone would fail, since the vertex is already converted.
  cs::convertMatrix(converted, joint);
  const glm::vec4 skinned = joint * glm::vec4(vertex, 1);
  kyxAvatar2Vector3f skinnedPosition{skinned.x, skinned.y, skinned.z};
  cs::convertPosition(skinnedPosition);
  const glm::vec4 convertedSkinned = converted * glm::vec4(position.x, position.y, position.z, 1);
  expectVec(skinnedPosition, convertedSkinned.x, convertedSkinned.y, convertedSkinned.z);

  // So does the transform the pose gives the joint.
  kyxAvatar2Transform pose = makeTransform({4, -5, 6}, rotation, {1, 1, 1});
  EXPECT_TRUE(cs::convertTransform(pose));
  const glm::quat q = math::quat(pose.orientation.x, pose.orientation.y, pose.orientation.z, pose.orientation.w);
  // The pose has a scale of 1, so rotating and then adding the position is the whole transform.
  const glm::vec3 placed = math::rotateVector(q, glm::vec3(position.x, position.y, position.z)) +
                           glm::vec3(pose.position.x, pose.position.y, pose.position.z);
  expectVec(skinnedPosition, placed.x, placed.y, placed.z);

  // Morph offsets are directions; normals stay perpendicular to converted tangents.
  float offset[3] = {0, 0, 0};
  const float delta[3] = {vertex.x, vertex.y, vertex.z};
  // The delta has the vertex's own numbers, and the client matrix has no translation, so the
  // result must equal the converted position.
  cs::convertMorphVectorsStrided(delta, 1, reinterpret_cast<std::byte*>(offset), 3 * sizeof(float));
  expectVec(offset, position.x, position.y, position.z);
  float normal[3] = {0, 0, 1};
  float tangent[4] = {1, 1, 0, 1};
  cs::convertVerticesInverse(normal, 1);
  cs::convertDirections(tangent, 1);
  // The two start at right angles, 0 * 1 + 0 * 1 + 1 * 0 = 0, and must stay so although they go
  // through different functions. tangent[3] is a sign and takes no part.
  EXPECT_NEAR(normal[0] * tangent[0] + normal[1] * tangent[1] + normal[2] * tangent[2], 0, kTolerance);
}

// The three sets cover a plain mirror, a mirror combined with a permutation, and a rotation
// without a mirror.
INSTANTIATE_TEST_SUITE_P(ClientAxes, OneConvention, ::testing::Values(kZForward, kPermuted, kTurned));

TEST_F(ClientSpace, PermutedAxesCarryMagnitudesWithTheirAxes) {
  use(kPermuted);
  kyxAvatar2Vector3f position{1, 2, 3}, scale{1, 2, 3};
  float vertex[3] = {1, 2, 3};
  // Position (1, 2, 3) becomes 1 * (0, 1, 0) + 2 * (0, 0, 1) + 3 * (-1, 0, 0) = (-3, 1, 2). The
  // scale takes the same route without the sign and ends as (3, 1, 2).
  cs::convertPosition(position);
  cs::convertScale(scale);
  cs::convertVertices(vertex, 1);
  // 2 up stays 2 up, and 3 back is 3 against the client's forward.
  expectVec(position, -3, 1, 2);
  expectVec(vertex, -3, 1, 2);
  expectVec(scale, 3, 1, 2);
  kyxAvatar2Transform transform = makeTransform({1, 2, 3}, math::quat(0, 0, 0, 1), {2, 5, 7});
  EXPECT_TRUE(cs::convertTransform(transform));
  // The x scale 2 moves to y, 5 moves to z and 7 moves to x, as the matrix columns send their
  // axes.
  expectVec(transform.scale, 7, 2, 5);
}

TEST_F(ClientSpace, ZeroScaleKeepsItsPositionAndAnswersFalse) {
  use(kZForward);
  kyxAvatar2Transform transform = makeTransform({1, 2, 3}, math::quat(0, 0, 0, 1), {0, 0, 0});
  // False does not mean that the transform was left alone: its position has been converted, with z
  // going from 3 to -3, and its scale stays zero.
  EXPECT_FALSE(cs::convertTransform(transform));
  expectVec(transform.position, 1, 2, -3);
  expectVec(transform.scale, 0, 0, 0);
}

TEST_F(ClientSpace, OrientationIsConjugated) {
  use(kZForward);
  // A quarter turn about x in the runtime is a quarter turn the other way once z flips.
  const glm::quat q = math::quatFromEuler(1.5707964f, 0, 0);
  kyxAvatar2Quatf orientation{q.x, q.y, q.z, q.w};
  cs::convertOrientation(orientation);
  // Only the sign of x changes: about (0.707, 0, 0, 0.707) becomes (-0.707, 0, 0, 0.707), the same
  // angle turned the other way.
  EXPECT_NEAR(orientation.x, -q.x, kTolerance);
  EXPECT_NEAR(orientation.w, q.w, kTolerance);
}

TEST_F(ClientSpace, TransformArraysAndHandRecords) {
  use(kZForward);
  std::array<kyxAvatar2Transform, 2> transforms{makeTransform({1, 2, 3}, math::quat(0, 0, 0, 1), {1, 1, 1}),
                                                makeTransform({4, 5, 6}, math::quat(0, 0, 0, 1), {1, 1, 1})};
  // A count of zero touches nothing, although the pointer is valid.
  cs::convertTransforms(transforms.data(), 0);
  expectVec(transforms[0].position, 1, 2, 3);
  cs::convertTransforms(transforms.data(), transforms.size());
  expectVec(transforms[0].position, 1, 2, -3);
  expectVec(transforms[1].position, 4, 5, -6);
  // Flipping z is its own inverse, so converting the first transform again brings z back from -3
  // to 3. The count of 1 leaves the second at -6.
  cs::convertHandPose(transforms.data(), 1);
  expectVec(transforms[0].position, 1, 2, 3);
  kyxAvatar2Vector3f axis{0, 0, 1};
  // Both transforms flip once more, the first from 3 to -3 and the second from -6 to 6, and the
  // axis is converted in place with them.
  cs::convertHandSkeleton(axis, transforms.data(), 2);
  expectVec(axis, 0, 0, -1);
  expectVec(transforms[0].position, 1, 2, -3);
  expectVec(transforms[1].position, 4, 5, 6);
}

}  // namespace
