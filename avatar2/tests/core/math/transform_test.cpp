/*
 * Checks composing transforms, undoing a composition from either side, and the JSON text.
 * a.compose(b) applies b first; inverseTimes removes the left factor of a product and timesInverse
 * the right one, so the tests compose and undo in pairs. Rotation, translation and scale are
 * separate parts, compared one by one within 1e-5 except in the zero-rotation, infinity and text
 * tests.
 */
#include "core/math/transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "core/math/quaternion.h"

namespace {

// The fourth component of translation and scale is set to 1. expectNear compares it too, so
// results must keep it at 1.
math::Transform make(glm::quat rotation, glm::vec3 translation, glm::vec3 scale) {
  return {rotation, glm::vec4(translation, 1), glm::vec4(scale, 1)};
}

void expectNear(const math::Transform& a, const math::Transform& b) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(a.rotation[i], b.rotation[i], 1e-5f) << "rotation " << i;
    EXPECT_NEAR(a.translation[i], b.translation[i], 1e-5f) << "translation " << i;
    EXPECT_NEAR(a.scale[i], b.scale[i], 1e-5f) << "scale " << i;
  }
}

// The three scales differ, so a result that mixes up the axes cannot pass by accident.
const math::Transform kT = make(math::quatFromEuler(0.3f, -1.1f, 0.5f), {1, -2, 3}, {2, 0.5f, 1.5f});

TEST(Transform, IdentityIsShared) {
  const math::Transform& identity = math::Transform::identity();
  // The addresses are compared: each call must return the same object, not an equal copy.
  EXPECT_EQ(&identity, &math::Transform::identity());
  expectNear(identity, make(math::quat(0, 0, 0, 1), {0, 0, 0}, {1, 1, 1}));
}

TEST(Transform, ComposeAppliesOtherThenThis) {
  const math::Transform parent = make(math::quat(0, 0, 0.70710677f, 0.70710677f), {10, 0, 0}, {2, 2, 2});
  const math::Transform child = make(math::quat(0, 0, 0, 1), {1, 0, 0}, {1, 1, 1});
  // The child's offset is scaled by 2, turned a quarter about z and moved by 10.
  expectNear(parent.compose(child), make(parent.rotation, {10, 2, 0}, {2, 2, 2}));
}

TEST(Transform, InverseTimesUndoesCompose) {
  expectNear(kT.inverseTimes(kT), math::Transform::identity());
  const math::Transform u = make(math::quatFromEuler(-0.4f, 0.2f, 2.0f), {-5, 4, 0.5f}, {1, 3, 0.25f});
  // The round trip holds although kT scales its axes differently, because each axis's factor
  // cancels on its own.
  expectNear(kT.compose(kT.inverseTimes(u)), u);
}

TEST(Transform, InverseTimesWithZeroRotationGivesIdentityRotation) {
  const math::Transform zero = make(math::quat(0, 0, 0, 0), {0, 0, 0}, {1, 1, 1});
  const math::Transform result = zero.inverseTimes(kT);
  // A zero quaternion has no inverse, and normalizing it would divide by zero. The answer is
  // exactly the identity, so kT's own rotation does not come through either.
  EXPECT_EQ(result.rotation, math::quat(0, 0, 0, 1));
}

TEST(Transform, TimesInverseUndoesComposeOnTheRight) {
  // Uniform scales, for which a transform's inverse is itself a transform.
  const math::Transform a = make(math::quatFromEuler(0.3f, -1.1f, 0.5f), {1, -2, 3}, {2, 2, 2});
  const math::Transform b = make(math::quatFromEuler(-0.4f, 0.2f, 2.0f), {-5, 4, 0.5f}, {0.5f, 0.5f, 0.5f});
  expectNear(a.timesInverse(a), math::Transform::identity());
  // The product's scale is 2 * 0.5 = 1, and dividing by b's 0.5 brings back a's 2.
  expectNear(a.compose(b).timesInverse(b), a);
}

TEST(Transform, TimesInverseOfAZeroScaleGivesInfinities) {
  const math::Transform flat = make(math::quat(0, 0, 0, 1), {1, 0, 0}, {0, 1, 1});
  // kT's x scale of 2 divided by 0 gives infinity; a zero scale is not replaced by some other
  // value.
  EXPECT_TRUE(std::isinf(kT.timesInverse(flat).scale.x));
}

TEST(Transform, JsonText) {
  // The scale is written as one number when x, y and z agree, otherwise as a list. In (1, 2, 1)
  // only y differs, so comparing x with z alone would not be enough. One third comes out with six
  // significant digits.
  struct Case {
    math::Transform transform;
    const char* text;
  } cases[] = {
      {math::Transform::identity(), R"({"rotation": [0, 0, 0, 1], "position": [0, 0, 0], "scale": 1})"},
      {make(math::quat(0, 0, 0, 1), {0.5f, -2, 3}, {1, 2, 1}),
       R"({"rotation": [0, 0, 0, 1], "position": [0.5, -2, 3], "scale": [1, 2, 1]})"},
      {make(math::quat(0, 0, 0, 1), {0, 0, 0}, {2, 2, 2}),
       R"({"rotation": [0, 0, 0, 1], "position": [0, 0, 0], "scale": 2})"},
      {make(math::quat(0, 0, 0, 1), {1.0f / 3, 0, 0}, {1, 1, 1}),
       R"({"rotation": [0, 0, 0, 1], "position": [0.333333, 0, 0], "scale": 1})"},
  };
  for (const Case& c : cases) {
    std::ostringstream text;
    math::Transform::writeJsonText(text, c.transform);
    EXPECT_EQ(text.str(), c.text);
  }
}

}  // namespace
