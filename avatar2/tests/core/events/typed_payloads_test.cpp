/*
 * Checks that texts, vectors and quaternions are taken over as they stand, while positions, scales
 * and transforms go through the client axes, which are global state set at the start of a
 * conversion test.
 */
#include "core/events/typed_payloads.h"

#include <gtest/gtest.h>

#include "core/math/client_space.h"

namespace {

namespace client_space = math::client_space;
using namespace events;

TEST(TypedPayloadsTest, TextsOfEmptyViewsAreEmpty) {
  // The count decides, not the terminator: two of three characters are taken. A null pointer gives
  // an empty text even with a count of 5.
  EXPECT_EQ(textOf({"abc", 2}), "ab");
  EXPECT_EQ(textOf({nullptr, 5}), "");
  EXPECT_EQ(textOf({"abc", 0}), "");
}

TEST(TypedPayloadsTest, RecordsBecomeValuesInTheirFieldOrder) {
  EXPECT_EQ(vectorOf(kyxAvatar2Vector2f{1, 2}), glm::vec2(1, 2));
  EXPECT_EQ(vectorOf(kyxAvatar2Vector4f{1, 2, 3, 4}), glm::vec4(1, 2, 3, 4));
  // The record is ordered x, y, z, w, unlike glm's constructor, which takes w first.
  const glm::quat q = quaternionOf({0.1f, 0.2f, 0.3f, 0.9f});
  EXPECT_EQ(q.x, 0.1f);
  EXPECT_EQ(q.w, 0.9f);
}

class ClientAxesTest : public ::testing::Test {
 protected:
  ~ClientAxesTest() override { client_space::reset(); }
};

TEST_F(ClientAxesTest, SpatialValuesAreConvertedOnlyWhenTheAxesDiffer) {
  client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  EXPECT_EQ(positionOf({1, 2, 3}), glm::vec3(1, 2, 3));

  client_space::setAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});  // forward along +Z: z mirrored
  EXPECT_EQ(positionOf({1, 2, 3}), glm::vec3(1, 2, -3));
  EXPECT_EQ(scaleOf({1, 2, 3}), glm::vec3(1, 2, 3));  // magnitudes, never mirrored or moved
  const math::Transform t = transformOf({{1, 2, 3}, {0, 0, 0, 1}, {2, 2, 2}});
  EXPECT_EQ(glm::vec3(t.translation), glm::vec3(1, 2, -3));
  EXPECT_EQ(t.translation.w, 1.0f);
  EXPECT_EQ(t.scale, glm::vec4(2, 2, 2, 1));
}

}  // namespace
