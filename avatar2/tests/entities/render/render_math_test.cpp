/*
 * Checks the conversions between position, orientation and scale transforms and 4x4 matrices, in
 * both directions. Results are compared within kTolerance against glm products, the identity or
 * the starting transform. Matrices that cannot be split back into a transform must give a fixed
 * result with zero scale.
 */
#include "entities/render/render_math.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "core/math/quaternion.h"

namespace {

constexpr float kTolerance = 1e-5f;

void expectMatrixNear(const glm::mat4& a, const glm::mat4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], kTolerance) << "column " << c << " row " << r;
}

void expectTransformNear(const kyxAvatar2Transform& a, const kyxAvatar2Transform& b) {
  // Walks all ten floats from position.x: 3 of position, 4 of orientation, 3 of scale. This needs
  // the struct to be tightly packed in that order.
  const float* x = &a.position.x;
  const float* y = &b.position.x;
  for (int i = 0; i < 10; ++i) EXPECT_NEAR(x[i], y[i], kTolerance) << "float " << i;
}

const glm::quat kTurn = math::quatFromEuler(0.4f, -1.2f, 0.7f);
const kyxAvatar2Transform kHost{{1, -2, 3}, {kTurn.x, kTurn.y, kTurn.z, kTurn.w}, {2, 3, 4}};

TEST(RenderMath, ToMatrixIsTranslationRotationScale) {
  const glm::mat4 expected = glm::translate(glm::mat4(1.0f), glm::vec3(1, -2, 3)) * glm::mat4_cast(kTurn) *
                             glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));
  expectMatrixNear(math::toMatrix(kHost), expected);
  expectMatrixNear(math::toMatrix(math::fromHostTransform(kHost)), expected);
}

TEST(RenderMath, InverseTransformMatrixUndoesNonUniformScale) {
  const math::Transform t = math::fromHostTransform(kHost);
  // The inverse applies the reciprocal scale last, which a transform of scale, then rotation, then
  // translation cannot express when the scales differ; hence a matrix.
  expectMatrixNear(math::inverseTransformMatrix(t) * math::toMatrix(t), glm::mat4(1.0f));
}

TEST(RenderMath, ToTransformRecoversTheTransform) {
  expectTransformNear(math::toTransform(math::toMatrix(kHost)), kHost);
}

TEST(RenderMath, MatricesThatDoNotDecomposeGiveZeroScale) {
  const kyxAvatar2Transform presets{{0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}};
  glm::mat4 projective = math::toMatrix(kHost);
  projective[3][3] = 0.0f;
  expectTransformNear(math::toTransform(projective), presets);
  glm::mat4 singular = math::toMatrix(kHost);
  // A zero third column flattens the local z axis, so the determinant is 0.
  singular[2] = glm::vec4(0.0f);
  expectTransformNear(math::toTransform(singular), presets);
}

}  // namespace
