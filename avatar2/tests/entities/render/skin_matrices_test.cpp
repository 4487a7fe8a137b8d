/*
 * Checks the two steps that turn joint poses into skinning matrices. computeSkinMatrices
 * multiplies each joint's world matrix by its inverse bind matrix, relative to an anchor joint if
 * one is given; writeSkinTransforms then puts the results into an output buffer, in client axes
 * and with optional normal matrices. The world lists hold one extra entry at the front, so node n
 * sits at index n + 1, and an anchor of -1 means none. The client axes are shared state that
 * outlives a test, so the fixture for the writing tests puts them back.
 */
#include "entities/render/skin_matrices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "core/math/client_space.h"
#include "core/math/quaternion.h"
#include "render_fixtures.h"
#include "entities/render/render_math.h"

namespace {

using avatar::render::RenderErrorKind;

constexpr float kTolerance = 1e-4f;

void expectMatrixNear(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], kTolerance) << "column " << c << " row " << r;
}

asset::Matrix4 flat(const glm::mat4& m) {
  asset::Matrix4 out;
  // Keeps glm's column-major order, so a translation ends up in floats 12 to 14.
  std::memcpy(out.data(), glm::value_ptr(m), sizeof out);
  return out;
}

const glm::quat kTurn = math::quatFromEuler(0.3f, 0.9f, -0.2f);
const kyxAvatar2Transform kAnchor{{0, 1, 0}, {kTurn.x, kTurn.y, kTurn.z, kTurn.w}, {2, 2, 2}};
const kyxAvatar2Transform kJoint{{3, 0, 1}, {0, 0, 0, 1}, {1, 2, 3}};
// The shift makes the multiplication order visible: in kAnchor * kBind it is applied first and
// then doubled by the anchor's scale, moving the origin by 2 instead of 1.
const glm::mat4 kBind = math::toMatrix(kyxAvatar2Transform{{-1, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}});

TEST(SkinMatrices, JointMatricesTimesInverseBind) {
  const render_test::Skin skin(1, {0, 1, 4}, {flat(kBind), flat(kBind), flat(kBind)});
  const std::vector<kyxAvatar2Transform> world{{}, kAnchor, kJoint};
  // Filled with 5 so that the identity expected for the third joint must have been written by the
  // call.
  std::vector<glm::mat4> matrices(3, glm::mat4(5.0f));
  avatar::render::computeSkinMatrices(skin, world, -1, matrices);
  expectMatrixNear(matrices[0], math::toMatrix(kAnchor) * kBind);
  expectMatrixNear(matrices[1], math::toMatrix(kJoint) * kBind);
  expectMatrixNear(matrices[2], glm::mat4(1.0f));  // node 4 is outside the instance
}

TEST(SkinMatrices, AnchoredSkinIsRelativeToTheAnchor) {
  const render_test::Skin skin(1, {0, 1}, {flat(kBind), flat(kBind)});
  const std::vector<kyxAvatar2Transform> world{{}, kAnchor, kJoint};
  std::vector<glm::mat4> matrices(2);
  avatar::render::computeSkinMatrices(skin, world, 0, matrices);
  // Joint 0 is the anchor itself, so its world matrix cancels out and the bind matrix is left.
  expectMatrixNear(matrices[0], kBind);
  expectMatrixNear(matrices[1], glm::inverse(math::toMatrix(kAnchor)) * math::toMatrix(kJoint) * kBind);
}

// Random joints, scales negative and zero among them: the matrices are glm's
// toMatrix(joint) * inverse bind, times the anchor's inverse matrix when anchored, bit for bit.
TEST(SkinMatrices, JointMatricesAreGlmsProductsBitForBit) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
  // Starts with the extra front entry, so that joint j lands at index j + 1.
  std::vector<kyxAvatar2Transform> world{{}};
  std::vector<std::int32_t> joints;
  std::vector<asset::Matrix4> binds;
  for (int j = 0; j < 40; ++j) {
    const glm::quat turn = glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    // The x scale cycles through these by j % 4. Anchor 5 gets 5 % 4 = 1, a scale of 1, which
    // keeps the zero x scale out of the matrix that is inverted below.
    const float scales[] = {unit(random), 1.0f, 0.0f, -1.5f};
    world.push_back({{unit(random), unit(random), unit(random)},
                     {turn.x, turn.y, turn.z, turn.w},
                     {scales[j % 4], unit(random), unit(random)}});
    joints.push_back(j);
    binds.push_back(flat(math::toMatrix(kyxAvatar2Transform{
        {unit(random), unit(random), unit(random)}, {0, 0, 0, 1}, {unit(random), 1.0f, unit(random)}})));
  }
  const render_test::Skin skin(1, joints, binds);
  for (const std::int32_t anchor : {-1, 5}) {
    std::vector<glm::mat4> matrices(joints.size());
    avatar::render::computeSkinMatrices(skin, world, anchor, matrices);
    const glm::mat4 toAnchor =
        anchor < 0 ? glm::mat4(1.0f)
                   : math::inverseTransformMatrix(math::fromHostTransform(world[static_cast<std::size_t>(anchor) + 1]));
    for (std::size_t j = 0; j < joints.size(); ++j) {
      const glm::mat4 skinned = math::toMatrix(world[j + 1]) * glm::make_mat4(binds[j].data());
      // Grouping matters for a bitwise match, because float products are not associative: joint
      // times bind comes first, then the anchor. The unanchored case skips the identity product,
      // which could turn -0 into +0.
      const glm::mat4 expected = anchor < 0 ? skinned : toAnchor * skinned;
      EXPECT_EQ(std::memcmp(&matrices[j], &expected, sizeof(glm::mat4)), 0) << "anchor " << anchor << " joint " << j;
    }
  }
}

class SkinTransformsOut : public ::testing::Test {
 protected:
  // Runs even after a failed ASSERT. These are the axes under which matrices are copied unchanged,
  // as RuntimeAxesCopyTheMatricesAsTheyAre expects.
  void TearDown() override { math::client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1}); }

  std::vector<glm::mat4> matrices{math::toMatrix(kAnchor) * kBind, math::toMatrix(kJoint)};
  // Room for two matrices and their two normal matrices, 4 * 64 = 256 bytes.
  std::vector<glm::mat4> out = std::vector<glm::mat4>(4, glm::mat4(0.0f));
};

TEST_F(SkinTransformsOut, BufferSizeCountsNormalMatrices) {
  struct Case {
    bool normals;
    std::uint32_t bytes;
    bool fits;
  };
  // Two matrices take 2 * 64 = 128 bytes, and normals double that to 256. One byte less, 127, must
  // already be refused.
  for (const Case& c : {Case{false, 128, true}, Case{false, 127, false}, Case{true, 256, true}, Case{true, 128, false}}) {
    const auto result = avatar::render::writeSkinTransforms(matrices, out.data(), c.bytes, c.normals);
    ASSERT_EQ(result.has_value(), c.fits) << c.bytes;
    if (!c.fits) {
      EXPECT_EQ(result.error().kind, RenderErrorKind::BufferTooSmall);
      // The error carries the full size required, not the shortfall.
      EXPECT_EQ(result.error().needed, c.normals ? 256u : 128u);
    }
  }
}

TEST_F(SkinTransformsOut, RuntimeAxesCopyTheMatricesAsTheyAre) {
  ASSERT_TRUE(avatar::render::writeSkinTransforms(matrices, out.data(), 128, false));
  EXPECT_EQ(std::memcmp(out.data(), matrices.data(), 128), 0);
  ASSERT_TRUE(avatar::render::writeSkinTransforms(matrices, out.data(), 256, true));
  // With normals the output is interleaved: matrix 0, normal 0, matrix 1, normal 1.
  EXPECT_EQ(out[0], matrices[0]);
  expectMatrixNear(out[1], glm::transpose(glm::inverse(matrices[0])));
  EXPECT_EQ(out[2], matrices[1]);
  // The inverse transpose keeps normals perpendicular under uneven scale: the joint's scales 1, 2,
  // 3 become 1, 1/2, 1/3.
  expectMatrixNear(out[3], glm::transpose(glm::inverse(matrices[1])));
}

TEST_F(SkinTransformsOut, ClientAxesSkinClientVertices) {
  math::client_space::setAxes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  const glm::mat4 toClient = math::client_space::getMatrix();
  ASSERT_TRUE(avatar::render::writeSkinTransforms(matrices, out.data(), 256, true));
  const glm::vec4 vertex(0.5f, -1.0f, 2.0f, 1.0f);
  for (int i = 0; i < 2; ++i) {
    // Skinning and then converting must equal converting and then skinning. This holds when the
    // written matrix is toClient * matrix * inverse(toClient), so vertices already in client axes
    // can be used directly.
    const glm::vec4 expected = toClient * (matrices[i] * vertex);
    const glm::vec4 got = out[2 * i] * (toClient * vertex);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], expected[k], kTolerance) << i;
    // The normal matrix has to match the converted matrix next to it, not the runtime one it came
    // from.
    expectMatrixNear(out[2 * i + 1], glm::transpose(glm::inverse(out[2 * i])));
  }
}

}  // namespace
