/*
 * Tests the building blocks under the stacks: LayerList ordering and blending, CompositeLayer, the
 * phase and clip lookup of ClipLayer, and debug drawing of lines and poses. MarkLayer stands in
 * for real animation by writing one joint and logging its id, so results can be worked out by
 * hand; slide gives clip layers a simple motion. The drawing tests install plain callbacks that
 * record into globals. Because the callbacks, the queue and the thread's root transform outlast a
 * test, these tests clear or restore what they use.
 */
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "animation/asset_resolver.h"
#include "animation/clip.h"
#include "animation/pose.h"
#include "animation/pose_pool.h"
#include "animation/layers/clip_layer.h"
#include "animation/layers/composite_layer.h"
#include "animation/debug/debug_draw.h"
#include "animation/debug/debug_draw_pose.h"
#include "test_rigs.h"

namespace {

using animation::ClipLayer;
using animation::LayerList;
using animation::Pose;
using animation_test::at;
using animation_test::near;

// Writes joint `joint` at x = value and records its evaluations.
class MarkLayer : public animation::MixerLayer {
 public:
  // The log may be null and is not owned, so it has to outlive the layer's evaluations. The layer
  // starts at full weight.
  MarkLayer(std::int32_t order, std::int32_t joint, float value, std::vector<int>* log = nullptr, int id = 0)
      : MixerLayer(order, 1), joint_(joint), value_(value), log_(log), id_(id) {
    setWeight(1.0f);
  }
  int steps = 0;

 protected:
  void doStep(float) override { ++steps; }
  void doEvaluation(const animation::PoseMask*, Pose& out, const Pose&, animation::PosePool&) override {
    // The flags are cleared first because out may carry marks from an earlier evaluation; after
    // this the layer claims its one joint alone.
    out.clearFlags();
    out.jointTransforms[static_cast<std::size_t>(joint_)] = at(value_, 0, 0);
    out.setMask.jointMask[static_cast<std::size_t>(joint_)] = 1;
    if (log_) log_->push_back(id_);
  }
  void doResolveAssets(const std::shared_ptr<animation::IAssetResolver>&) override {}

 private:
  std::int32_t joint_;
  float value_;
  std::vector<int>* log_;
  int id_;
};

class MapResolver : public animation::IAssetResolver {
 public:
  // Open to the tests, which add clips and take them away to see how layers react to the next
  // lookup.
  std::map<std::string, std::shared_ptr<const animation::Clip>> clips;
  std::shared_ptr<const animation::Clip> findClip(const std::string& name) const override {
    auto found = clips.find(name);
    return found == clips.end() ? nullptr : found->second;
  }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return nullptr; }
};

// Joint 1 moves along x through 0, 1 and 2 in three frames. With one second between frames the
// clip lasts two seconds, so phase 0.5 falls on the middle frame, x = 1.
std::shared_ptr<animation::Clip> slide(bool looping, bool additive = false) {
  auto clip = std::make_shared<animation::Clip>();
  clip->numJoints = 4;
  clip->numFloats = 2;
  clip->numFrames = 3;
  clip->frameTime = 1.0f;
  clip->looping = looping;
  clip->additive = additive;
  clip->jointFlags = {0, 1, 0, 0};
  clip->floatFlags = {0, 0};
  clip->varyingJointIndices = {1};
  clip->varyingJointTransforms = {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)};
  return clip;
}

struct Layers : ::testing::Test {
  // Declared first because the pool and both poses are built from it, and members are initialised
  // in the order of declaration.
  std::shared_ptr<animation::Hierarchy> rig = animation_test::smallRig();
  animation::PosePool pool{rig};
  Pose in{rig};
  Pose out{rig};
};

TEST_F(Layers, ListKeepsOrderAndMovesLayers) {
  std::vector<int> log;
  LayerList list;
  auto a = std::make_shared<MarkLayer>(1, 0, 0, &log, 1);
  auto b = std::make_shared<MarkLayer>(1, 0, 0, &log, 2);
  auto c = std::make_shared<MarkLayer>(0, 0, 0, &log, 3);
  list.addLayer(a);
  list.addLayer(b);
  list.addLayer(c);
  list.evaluate(nullptr, out, in, pool);
  // The lower order runs first, and equal orders keep the order in which they were added: c, then
  // a, then b.
  EXPECT_EQ(log, (std::vector<int>{3, 1, 2}));
  // Adding a layer that is already in the list moves it behind its equals, so a now comes after b
  // and is still evaluated once.
  list.addLayer(a);
  log.clear();
  list.evaluate(nullptr, out, in, pool);
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));

  LayerList other;
  // Joining another list takes the layer out of the first one, since a layer has one parent.
  other.addLayer(b);
  EXPECT_EQ(list.layers().size(), 2u);
  EXPECT_EQ(b->parent(), &other);
  // The given pointer comes back even though the layer is no longer in this list, so the return
  // value does not tell whether anything was removed.
  EXPECT_EQ(list.removeLayer(b.get()), b.get());
  EXPECT_EQ(b->parent(), &other);
  EXPECT_EQ(list.removeLayer(nullptr), nullptr);
}

TEST_F(Layers, BlendsByWeightAndSkipsWeightlessLayers) {
  LayerList list;
  auto base = std::make_shared<MarkLayer>(0, 1, 0.0f);
  auto over = std::make_shared<MarkLayer>(1, 1, 4.0f);
  auto fresh = std::make_shared<MarkLayer>(2, 2, 8.0f);
  auto off = std::make_shared<MarkLayer>(3, 3, 5.0f);
  over->setWeight(0.25f);
  fresh->setWeight(0.5f);
  off->setWeight(0.0f);
  for (auto& layer : {base, over, fresh, off}) list.addLayer(layer);
  list.step(0.1f);
  // Weight 0 skips evaluation but not stepping, so a faded-out layer keeps its time.
  EXPECT_EQ(off->steps, 1);
  list.evaluate(nullptr, out, in, pool);
  // Joint 1 goes from 0 a quarter of the way to 4, which gives 1.
  EXPECT_TRUE(near(out.jointTransforms[1], at(1, 0, 0)));
  EXPECT_TRUE(near(out.jointTransforms[2], at(8, 0, 0))) << "entries no earlier layer set come in whole";
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{0, 1, 1, 0}));

  // The mask lets joint 2 through alone, so joint 1 loses its mark although two layers write it.
  // The second list covers the rig's two floats.
  animation::PoseMask mask({0, 0, 1, 0}, {0, 0});
  list.evaluate(&mask, out, in, pool);
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{0, 0, 1, 0}));

  LayerList empty;
  // Marks are set by hand so that the empty list has something to clear.
  out.setMask.jointMask = {1, 1, 1, 1};
  empty.evaluate(&mask, out, in, pool);
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));
}

TEST_F(Layers, WeightTakesAnyNumberButNaN) {
  MarkLayer layer(0, 0, 0);
  layer.setWeight(NAN);
  // The layer was built with weight 1, so 0 shows that NaN is turned into zero and not just
  // ignored.
  EXPECT_EQ(layer.weight(), 0.0f);
  layer.setWeight(2.5f);
  // Weights above 1 are kept as they are, without clamping.
  EXPECT_EQ(layer.weight(), 2.5f);
}

TEST_F(Layers, CompositeLayerBlendsItsChildren) {
  auto composite = std::make_shared<animation::CompositeLayer>(0, 1);
  composite->setWeight(1.0f);
  // The child writes joint 3 in the composite's own list, and the mark must come through to the
  // outer one at full weight.
  composite->addChildLayer(std::make_shared<MarkLayer>(0, 3, 6.0f));
  LayerList list;
  list.addLayer(composite);
  list.evaluate(nullptr, out, in, pool);
  EXPECT_TRUE(near(out.jointTransforms[3], at(6, 0, 0)));
}

TEST(ClipLayer, StepsPhaseByLoopingAndRate) {
  struct Case {
    bool looping;
    float rate;
    float phase;
    float expected;
  };
  // Each step moves the phase by rate * 0.5. Looping wraps, 0.8 + 0.5 = 1.3 to 0.3 and 0.25 - 0.5
  // = -0.25 to 0.75; without looping the phase stops at 1 or 0.
  for (const Case& c : {Case{true, 1, 0.8f, 0.3f}, Case{false, 1, 0.8f, 1.0f}, Case{true, -1, 0.25f, 0.75f},
                        Case{false, -1, 0.25f, 0.0f}}) {
    ClipLayer layer(0);
    auto clip = slide(c.looping);
    clip->frameTime = 1.0f;  // three frames: two seconds, clip rate 0.5
    layer.setClip(animation::NamedClipRef(std::shared_ptr<const animation::Clip>(clip)));
    ASSERT_FLOAT_EQ(layer.clipRate(), 0.5f);
    layer.setPhase(c.phase);
    layer.setRate(c.rate);
    layer.step(1.0f);
    EXPECT_NEAR(layer.phase(), c.expected, 1e-6f) << c.looping << " " << c.rate;
  }
}

TEST(ClipLayer, RefusesNonFinitePhaseAndRate) {
  ClipLayer layer(0);
  layer.setClip(animation::NamedClipRef(std::shared_ptr<const animation::Clip>(slide(true))));
  layer.setPhase(0.5f);
  EXPECT_FALSE(layer.setPhase(NAN));
  EXPECT_FALSE(layer.setRate(INFINITY));
  EXPECT_FALSE(layer.setRate(NAN));
  // The refused calls must leave phase 0.5 and the initial rate of 1 in place: 0.5 + 1 * 0.5 * 0.5
  // = 0.75.
  layer.step(0.5f);
  EXPECT_NEAR(layer.phase(), 0.75f, 1e-6f);
}

TEST_F(Layers, ClipLayerResolvesItsClipByName) {
  auto layer = std::make_shared<ClipLayer>(0);
  layer->setWeight(1.0f);
  layer->setClip(animation::NamedClipRef(std::string("slide")));
  // Until the name is resolved the layer has no clip, so its clip rate is 0 and evaluating it
  // marks no joint.
  EXPECT_EQ(layer->clipRate(), 0.0f);
  layer->evaluate(nullptr, out, in, pool);
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));

  auto resolver = std::make_shared<MapResolver>();
  resolver->clips["slide"] = slide(true, true);
  LayerList list;
  list.setAssetResolver(resolver);
  list.addLayer(layer);
  EXPECT_TRUE(layer->clip().clip);
  // Blend mode, looping and the additive flag of the output all come from the clip that was found,
  // not from calls on the layer.
  EXPECT_EQ(layer->blendMode(), 0);
  EXPECT_TRUE(layer->looping());
  layer->setPhase(0.5f);
  layer->evaluate(nullptr, out, in, pool);
  EXPECT_TRUE(near(out.jointTransforms[1], at(1, 0, 0)));
  EXPECT_TRUE(out.additive);

  resolver->clips.clear();
  // Setting the same resolver again still repeats the lookup. The name is now unknown, so the
  // layer drops its old clip, and looping with it.
  list.setAssetResolver(resolver);
  EXPECT_FALSE(layer->clip().clip);
  EXPECT_FALSE(layer->looping());
}

// A global, because the callback is a plain function pointer and cannot capture a local.
std::vector<float> drawnAt;
void recordLine(const float* start, const float*, const float*, const animation::debug::DebugLineContext* context) {
  // Adding the line id to the start's x checks both in one number: id 10 and x = 1 give 11.
  drawnAt.push_back(start[0] + static_cast<float>(context->lineId));
}

TEST(DebugDraw, QueuedLinesAgeAndGo) {
  animation::debug::DebugDrawCallbackInfo info{nullptr, recordLine, nullptr};
  animation::debug::setDebugDrawCallbackInfo(&info);
  auto& queue = animation::debug::getDebugDrawQueue();
  // The queue is shared by the process, so lines queued elsewhere would be counted too.
  queue.clear();
  drawnAt.clear();
  const float start[3] = {1, 0, 0}, end[3] = {0, 0, 0}, colour[4] = {1, 1, 1, 1};
  animation::debug::drawLine(10, start, end, colour, 1.0f);
  for (int frame = 0; frame < 4; ++frame) queue.update(0.5f);
  // One line with a life of one second is drawn four times in all over these updates of half a
  // second, and then leaves the queue.
  EXPECT_EQ(drawnAt.size(), 4u);
  EXPECT_EQ(drawnAt[0], 11.0f);
  EXPECT_EQ(queue.size(), 0u);
  animation::debug::setDebugDrawCallbackInfo(nullptr);
  // With the callbacks taken off, a line reaches nobody and the count stays at four.
  animation::debug::drawLine(1, start, end, colour, 0.0f);
  EXPECT_EQ(drawnAt.size(), 4u);
}

struct DrawnLine {
  glm::vec3 start, end;
  bool set;  // drawn in the colour of set joints
};
std::vector<DrawnLine> drawnLines;
std::vector<animation::debug::DrawnJoint> drawnJoints;

TEST(DebugDraw, PosesDrawTheirAxisBonesAndListedJoints) {
  const auto recordBone = [](const float* start, const float* end, const float* colour,
                             const animation::debug::DebugLineContext* context) {
    EXPECT_EQ(context->lineId, 7);
    // Red is 1 in the set colour and 0 in the unset one, so this channel alone tells them apart.
    drawnLines.push_back({{start[0], start[1], start[2]}, {end[0], end[1], end[2]}, colour[0] == 1.0f});
  };
  const auto recordJoint = [](const animation::debug::DrawnJoint* joint, float size,
                              const animation::debug::DebugLineContext* context) {
    EXPECT_EQ(size, 0.05f);
    // Joints arrive with line id 0, while the lines carry the id given to drawPose.
    EXPECT_EQ(context->lineId, 0);
    drawnJoints.push_back(*joint);
  };
  animation::debug::DebugDrawCallbackInfo info{nullptr, recordBone, recordJoint};
  animation::debug::setDebugDrawCallbackInfo(&info);
  // The thread's root transform is applied on top of the offset given to drawPose: z = 5 here and
  // x = 10 there make up the shift used below.
  animation::debug::setThreadDebugRootTransform({animation_test::at(0, 0, 5), 0});
  drawnLines.clear();
  drawnJoints.clear();

  // root (0, 1, 0) -> a (1, 1, 0) turned a quarter about z -> b (1, 2, 0); root -> c (0, 1, 2).
  const auto rig = animation_test::smallRig();
  animation::Pose pose(rig);
  pose.copyFrom(*rig->defaultPose);
  // Written after the copy, so that these marks stand whatever flags came with the default pose.
  // Joint 2, called b above, is the unset one.
  pose.setMask.jointMask = {1, 1, 0, 1};
  const float set[4] = {1, 0, 0, 1}, unset[4] = {0, 0, 1, 1};
  // The list asks for joints 2, -1 and 9, and the rig has four, so only joint 2 is drawn.
  animation::debug::drawPose(7, pose, set, unset, 0.0f, animation_test::at(10, 0, 0), {2, -1, 9});
  EXPECT_EQ(pose.space, animation::PoseSpace::Local) << "drawn from a copy in character space";

  const glm::vec3 shift(10, 0, 5);
  // Hides the transform version of near inside this test, as positions are compared here as plain
  // vectors.
  const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-5f; };
  // Three lines for the arrow, one bone and three axes. The bones from a and c end at the root and
  // are left out.
  ASSERT_EQ(drawnLines.size(), 7u) << "the axis arrow, the one bone below a non-root parent, the listed joint's axes";
  EXPECT_TRUE(near(drawnLines[0].start, shift + glm::vec3(0, 1, 0)));
  EXPECT_TRUE(near(drawnLines[0].end, shift + glm::vec3(0, 1, 1))) << "along the reference axis";
  // The arrow's first barb ends 0.1 to the side and 0.1 short of the tip.
  EXPECT_TRUE(near(drawnLines[1].end, shift + glm::vec3(0.1f, 1, 0.9f)));
  EXPECT_TRUE(drawnLines[0].set && drawnLines[1].set && drawnLines[2].set);
  // The bone runs from the child to its parent and takes the child's colour.
  EXPECT_TRUE(near(drawnLines[3].start, shift + glm::vec3(1, 2, 0)));
  EXPECT_TRUE(near(drawnLines[3].end, shift + glm::vec3(1, 1, 0)));
  EXPECT_FALSE(drawnLines[3].set) << "joint b is not set";
  EXPECT_TRUE(near(drawnLines[5].end - drawnLines[5].start, glm::vec3(-0.04f, 0, 0))) << "b's y axis, turned";
  ASSERT_EQ(drawnJoints.size(), 1u) << "entries outside the pose are passed over";
  EXPECT_TRUE(near(glm::vec3(drawnJoints[0].position[0], drawnJoints[0].position[1], drawnJoints[0].position[2]),
                   shift + glm::vec3(1, 2, 0)));
  // Joint b inherits a's quarter turn, and the z part of that quaternion is sin(45°), about
  // 0.7071.
  EXPECT_NEAR(drawnJoints[0].rotation[2], 0.7071068f, 1e-6f);

  // Put back because the root transform stays with the thread and would shift whatever is drawn on
  // it later.
  animation::debug::setThreadDebugRootTransform({math::Transform::identity(), 0});
  animation::debug::setDebugDrawCallbackInfo(nullptr);
}

}  // namespace
