// The rig resolver's debug drawings: each standard-skeleton drawing flag draws its pose
// in its colours, at its placement, through the host's line callback.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/debug/debug_draw.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig/resolver/rig_resolver.h"
#include "rig/rig_graph_retargeter.h"

namespace {

using Colour = std::array<float, 4>;

struct Line {
  glm::vec3 start;
  Colour colour;
  std::int32_t id;
};

std::vector<Line> drawn;

void recordLine(const float* start, const float*, const float* colour,
                const animation::debug::DebugLineContext* context) {
  drawn.push_back({{start[0], start[1], start[2]}, {colour[0], colour[1], colour[2], colour[3]}, context->lineId});
}

constexpr std::int32_t kEntity = 7;

class RigResolverDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_test::registerRigTypes();
    const animation::debug::DebugDrawCallbackInfo info{nullptr, &recordLine, nullptr};
    animation::debug::setDebugDrawCallbackInfo(&info);
  }
  void TearDown() override {
    animation::debug::setThreadDebugRootTransform({math::Transform::identity(), 0});
    animation::debug::setDebugDrawCallbackInfo(nullptr);
    drawn.clear();
  }
  // Retargets the source and draws under the flags; the lines drawn.
  std::vector<Line> drawWith(runtime_rig::resolver::RigResolver& resolver, std::uint32_t flags) {
    drawn.clear();
    animation::debug::setThreadDebugRootTransform({math::Transform::identity(), flags});
    resolver.retarget(source, target);
    resolver.drawDebug(source, target, kEntity);
    return drawn;
  }
  // Lines drawPose makes for a pose of the hierarchy: the reference-axis arrow's three,
  // then one per joint below a joint other than the root.
  static std::size_t linesOf(const animation::Hierarchy& hierarchy) {
    std::size_t count = 3;
    for (const std::int32_t parent : hierarchy.parents) count += parent > 0 ? 1 : 0;
    return count;
  }

  std::shared_ptr<animation::Hierarchy> rig = animation::getRtRigHierarchy();
  std::shared_ptr<animation::Hierarchy> avatar = rig_test::twoArmRig("avatar");
  animation::Pose source{rig};
  animation::Pose target{avatar};
};

TEST_F(RigResolverDrawing, EachFlagDrawsItsPoseInItsColoursAndPlacement) {
  auto offset = std::make_shared<animation::Pose>(rig);
  offset->makeAdditiveIdentity();
  offset->jointTransforms[0].translation = glm::vec4(0.2f, 0.1f, 0.3f, 0.0f);
  runtime_rig::resolver::RigResolver resolver(rig, avatar);
  resolver.setRigGraph(avatar::behavior::buildBehaviorDefFromJson(rig_test::rigGraphJson("", "")), offset);
  ASSERT_EQ(resolver.retargeter()->offsetPose(), offset) << "the graph compiled";
  source.copyFrom(*rig->defaultPose);
  source.jointTransforms[0].translation = glm::vec4(0.05f, 0.0f, 0.02f, 1.0f);
  target.copyFrom(*avatar->defaultPose);

  animation::Pose offsetRest(rig);
  ASSERT_TRUE(animation::blendAdditive(*rig->defaultPose, *offset, offsetRest, 1.0f));
  struct Case {
    std::uint32_t flag;
    Colour set, unset;
    const animation::Pose* pose;  // what is drawn (the source buffer and target after the retarget)
    bool halfTurn;
  };
  const Case cases[] = {
      {0x4, {0.24f, 0.3f, 0, 1}, {0.12f, 0.15f, 0, 1}, rig->defaultPose.get(), true},
      {0x8, {0, 0, 0.3f, 1}, {0, 0, 0.15f, 1}, &offsetRest, true},
      {0x10, {0.3f, 0, 0.3f, 1}, {0.15f, 0, 0.15f, 1}, avatar->defaultPose.get(), true},
      {0x100, {0, 1, 0, 1}, {0, 0.15f, 0, 1}, &source, false},
      {0x200, {0, 0, 1, 1}, {0, 0, 0.15f, 1}, &resolver.retargeter()->sourceBuffer(), false},
      {0x400, {1, 0, 1, 1}, {0.15f, 0, 0.15f, 1}, &target, false},
  };
  for (const Case& c : cases) {
    const std::vector<Line> lines = drawWith(resolver, c.flag);
    const std::shared_ptr<const animation::Hierarchy> hierarchy = c.pose->hierarchy.lock();
    ASSERT_EQ(lines.size(), linesOf(*hierarchy)) << c.flag;
    std::size_t inFirstColour = 0;
    for (const Line& line : lines) {
      EXPECT_TRUE(line.colour == c.set || line.colour == c.unset) << c.flag;
      EXPECT_EQ(line.id, kEntity) << c.flag;
      inFirstColour += line.colour == c.set ? 1 : 0;
    }
    EXPECT_GT(inFirstColour, 0u) << c.flag;
    // The arrow starts at the root joint, each bone line at its joint; the half turn
    // about Y negates x and z.
    const auto placed = [&](std::int32_t joint) {
      const glm::vec3 p(animation::getCharacterSpaceJointTransform(*c.pose, joint).translation);
      return c.halfTurn ? glm::vec3(-p.x, p.y, -p.z) : p;
    };
    EXPECT_LT(glm::length(lines.front().start - placed(0)), 1e-5f) << c.flag;
    std::size_t next = 3;
    for (std::int32_t joint = 0; joint < static_cast<std::int32_t>(hierarchy->parents.size()); ++joint) {
      if (hierarchy->parents[static_cast<std::size_t>(joint)] <= 0) continue;
      EXPECT_LT(glm::length(lines[next++].start - placed(joint)), 1e-5f) << c.flag << " joint " << joint;
    }
  }
  EXPECT_EQ(drawWith(resolver, 0x100 | 0x400).size(), linesOf(*rig) + linesOf(*avatar));
}

TEST_F(RigResolverDrawing, DrawsNothingForOtherFlagsOrAnOffsetOfAnotherSkeleton) {
  source.copyFrom(*rig->defaultPose);
  runtime_rig::resolver::RigResolver resolver(rig, avatar);
  // The retarget layer's drawings, and no flag at all.
  EXPECT_TRUE(drawWith(resolver, 0).empty());
  EXPECT_TRUE(drawWith(resolver, 0x1 | 0x2 | 0x20 | 0x40 | 0x80).empty());
  // The built-in retargeter has no offset pose; nor has one of the avatar's skeleton.
  EXPECT_TRUE(drawWith(resolver, 0x8).empty());
  auto avatarOffset = std::make_shared<animation::Pose>(avatar);
  avatarOffset->makeAdditiveIdentity();
  resolver.setRigGraph(avatar::behavior::buildBehaviorDefFromJson(rig_test::rigGraphJson("", "")), avatarOffset);
  ASSERT_EQ(resolver.retargeter()->offsetPose(), avatarOffset);
  EXPECT_TRUE(drawWith(resolver, 0x8).empty());
}

}  // namespace
