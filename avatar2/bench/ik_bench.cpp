// IK solves and an IK-driven layer stack on a 100-joint humanoid. Budgets: a limb solve
// under 1 us, the head-spine solve under 2 us.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "animation/asset_resolver.h"
#include "animation/hierarchy.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_layers.h"
#include "animation/ik/ik_math.h"
#include "animation/ik/simple_head_spine_ik_solver.h"
#include "animation/ik/simple_limb_ik_solver.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/layers/layer_stack.h"
#include "ik_test_rig.h"
#include "logger/logger.h"
#include "core/math/matrix.h"
#include "platform/clock.h"

namespace {

using animation::ik::matrixOf;
using animation::ik::positionOf;

// The humanoid padded to 100 joints, at rest, with its matrices.
struct Humanoid {
  // The rig's initializer has run before this body, which reads it to resolve the joints and copy
  // the default pose.
  Humanoid() {
    joints.resolve(*rig);
    pose = rig->defaultPose->jointTransforms;
    matrices.resize(pose.size());
    for (std::size_t j = 0; j < pose.size(); ++j) {
      const std::int32_t parent = rig->parents[j];
      // Character-space matrices are accumulated in one pass, so a parent must come before its
      // children in the rig's order; otherwise a child would multiply by a matrix not yet
      // computed. A negative parent marks a root, whose local matrix is used as it is.
      matrices[j] = parent < 0 ? matrixOf(pose[j]) : matrices[static_cast<std::size_t>(parent)] * matrixOf(pose[j]);
    }
    // The body frame sits at the chest with no rotation, so the chest joint must have been
    // resolved: a negative index would turn into a huge one.
    frames.body = matrixOf(glm::quat(1, 0, 0, 0), positionOf(matrices[static_cast<std::size_t>(joints.chest)]));
    frames.inverseBody = math::inverse(frames.body);
  }
  // The index is not checked, so it must be a resolved joint. The benchmarks write their targets
  // through this reference.
  glm::mat4& matrix(std::int32_t joint) { return matrices[static_cast<std::size_t>(joint)]; }

  std::shared_ptr<animation::Hierarchy> rig = animation_test::ikRig({}, 43);
  animation::IkJointIndices joints;
  std::vector<math::Transform> pose;
  // The solvers are handed this array's address, so it must not be resized once one has been made.
  std::vector<glm::mat4> matrices;
  animation::IkReferenceFrames frames;
};

// Moves the left hand's target a little before each solve, so the same problem is not solved over
// and over. The pose is not reset between iterations.
void BM_LimbSolve(benchmark::State& state) {
  Humanoid h;
  animation::SimpleLimbIkSolver arm(h.joints, h.rig, h.matrices.data(), 0, 0);
  const glm::vec3 shoulder = positionOf(h.matrix(h.joints.leftArm.upper));
  float t = 0.0f;
  for (auto _ : state) {
    // t climbs by 0.01 and returns to 0 once it has passed 1, giving a repeating sweep of about a
    // hundred targets.
    t = t > 1.0f ? 0.0f : t + 0.01f;
    // The offset is taken from the fixed shoulder position, so the target's distance stays between
    // about 0.36 at t = 0 and 0.41 at t = 1.
    h.matrix(h.joints.leftArm.end) = matrixOf(glm::quat(1, 0, 0, 0), shoulder + glm::vec3(0.3f, -0.2f * t, 0.2f));
    arm.solve(h.pose, h.frames);
    benchmark::DoNotOptimize(h.pose.data());
  }
}
BENCHMARK(BM_LimbSolve);

void BM_HeadSpineSolve(benchmark::State& state) {
  Humanoid h;
  animation::SimpleHeadSpineIkSolver solver(h.joints, h.rig, h.matrices.data(), platform::monotonicClock());
  const glm::vec3 head = positionOf(h.matrix(h.joints.head));
  float t = 0.0f;
  for (auto _ : state) {
    t = t > 1.0f ? 0.0f : t + 0.01f;
    // The head turns about y by up to about one radian and moves forward by up to about 0.05,
    // measured from the position saved before the loop, so offsets do not build up.
    h.matrix(h.joints.head) = matrixOf(glm::angleAxis(t, glm::vec3(0, 1, 0)), head + glm::vec3(0.0f, 0.0f, 0.05f * t));
    solver.solve(h.pose, h.frames);
    benchmark::DoNotOptimize(h.pose.data());
  }
}
BENCHMARK(BM_HeadSpineSolve);

// Gives a layer stack its hierarchy and nothing else. Lookups of clips and masks return null, so
// it suits only layers that need no such asset.
class RigResolver final : public animation::IAssetResolver {
 public:
  explicit RigResolver(std::shared_ptr<const animation::Hierarchy> rig) : rig_(std::move(rig)) {}
  std::shared_ptr<const animation::Clip> findClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> findTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::TaggedClip> tryFindTaggedClip(const std::string&) const override { return nullptr; }
  std::shared_ptr<animation::PoseMask> findMask(const std::string&) const override { return nullptr; }
  std::shared_ptr<const animation::Hierarchy> getHierarchy() const override { return rig_; }

 private:
  std::shared_ptr<const animation::Hierarchy> rig_;
};

// A layer stack with the three-point IK layer: head, spine, shoulders and arms.
void BM_EntityUpdateThreePointIk(benchmark::State& state) {
  logger::setThreshold(logger::Level::Fatal);  // layer events have no event system here
  Humanoid h;
  animation::LayerStack stack(std::make_shared<RigResolver>(h.rig));
  auto ik = std::make_shared<animation::SimpleThreePointIk>(0, h.rig, h.joints);
  ik->setWeight(1.0f);
  stack.addLayer(ik);
  animation::Pose rest(h.rig);
  rest.resetToDefault();
  // This is called for both hands inside the timed loop, so those conversions to character space
  // are part of the measured time.
  const auto restOf = [&](std::int32_t joint) { return animation::getCharacterSpaceJointTransform(rest, joint); };
  math::Transform head = restOf(h.joints.headTarget);
  float t = 0.0f;
  for (auto _ : state) {
    t = t > 1.0f ? 0.0f : t + 0.01f;
    // Only the rotation changes, by up to about 0.3 radians; the translation stays that of the
    // rest pose.
    head.rotation = glm::angleAxis(0.3f * t, glm::vec3(0, 1, 0));
    ik->setTargets(head, restOf(h.joints.leftHandTarget), restOf(h.joints.rightHandTarget));
    // The stack is stepped by one frame at 90 Hz and then evaluated, and the output pose is read
    // after both.
    stack.step(1.0f / 90.0f);
    stack.evaluate(nullptr);
    benchmark::DoNotOptimize(stack.outputPose().jointTransforms.data());
  }
}
BENCHMARK(BM_EntityUpdateThreePointIk);

}  // namespace

