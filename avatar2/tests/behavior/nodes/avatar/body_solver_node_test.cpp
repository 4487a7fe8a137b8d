#include <gmock/gmock.h>

#include <string>

#include "assets/constraint_solver_data_item.h"
#include "behavior/nodes/avatar/body_solver_node.h"
#include "core/events/event.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"
#include "constraints/constraint_solver.h"
#include "constraints/constraint_solver_managers.h"
#include "tracking_fixture.h"

namespace {

using tracking_test::hostTransform;
using tracking_test::Near;
using tracking_test::position;

// One dynamic body that the runtime rig's root drives, its centre beside the root.
std::string rootBody(float x) {
  return R"({"BodyData": {"Version": 0, "Bodies": [{"Id": 0, "ParentJoint": "RTRig_Root", "InverseMass": 1,
      "DriveWithJoint": true, "CenterOfMass": {"X": )" +
         std::to_string(x) + R"(, "Y": 0.5, "Z": 0}}]}})";
}

// The tracker's pose through a body solver whose URI the "solverUri" event changes.
class BodySolverNodeTest : public tracking_test::TrackingTest {
 protected:
  BodySolverNodeTest() : entity(create()) {
    addData("body_a", rootBody(0.3f));
    addData("body_b", rootBody(0.1f));
    track(entity);
    state.headsetTransform = hostTransform(0.0f, 1.6f, 0.0f);
    component = &runBehavior(entity, poseBehavior(R"([{"type": "trackerNode", "name": "t"},
                                  {"type": "bodySolverNode", "name": "b", "solverUriDefault": "body_a",
                                   "solverUriEventKey": "solverUri"}])",
                                                  R"([["t:outputPose", "b:inputPose"], ["b:outputPose", ":pose"]])"));
  }
  static void addData(const std::string& name, const std::string& json) {
    auto* data = avatarSystem::getContext()->getOptionalFacet<constraints::IConstraintSolverDataManager>();
    ASSERT_NE(data, nullptr);
    data->addData(asset::makeConstraintSolverDataItem(json.data(), json.size(), name, 1));
  }
  // The node's solver: the only one the manager holds.
  constraints::ConstraintSolver& solver() {
    constraints::IConstraintSolver* found = nullptr;
    avatarSystem::getContext()->getFacet<constraints::IConstraintSolverManager>().forEachSolver(
        [&](std::uint32_t, constraints::IConstraintSolver& s) { found = &s; });
    return dynamic_cast<constraints::ConstraintSolver&>(*found);
  }
  constraints::Body& body() { return *solver().bindings().at(0).body.get(); }
  // One frame with the head tracked or not, after the body was pushed away by dx.
  const animation::Pose& frame(bool head, float dx = 0.0f) {
    state.headsetActive = head;
    poll();
    body().centerOfMass.x += dx;
    component->update(1.0f / 60.0f);
    return *component->outputPose(0);
  }

  avatar::Entity& entity;
  avatar::behavior::system::BehaviorComponent* component = nullptr;
};

TEST_F(BodySolverNodeTest, TheFirstPoseWithAHeadResetsTheSolverAndLaterFramesStep) {
  EXPECT_EQ(solver().dataName(), "body_a");
  frame(false);
  // Without the head the solver steps: the body was driven from where the data put it
  // (0.3 beside the rest root) to the turned root, with the velocity of that move.
  EXPECT_NEAR(body().linearVelocity.x, -0.6f * 60.0f, 0.1f);
  frame(true, 0.2f);
  EXPECT_EQ(body().linearVelocity, glm::vec3(0.0f)) << "reset";
  EXPECT_NEAR(body().centerOfMass.x, -0.3f, 1e-5f);
  frame(true, 0.2f);
  EXPECT_NEAR(body().linearVelocity.x, -0.2f * 60.0f, 0.1f) << "stepped again";
}

TEST_F(BodySolverNodeTest, AUriEventLoadsOtherDataAndResetsAgain) {
  frame(true);
  const std::int32_t loaded = solver().generation();
  const events::EventId uriEvent = events::getEventRegistry()->getEventId("solverUri");
  const events::Event event(uriEvent, events::kExperimentalPayload, std::any(std::string("body_b")));
  component->linker().forEachBehavior([&](avatar::behavior::Behavior& behavior, bool) { behavior.handle(event); });
  EXPECT_EQ(solver().dataName(), "body_b");
  EXPECT_GT(solver().generation(), loaded);
  frame(true, 0.2f);
  EXPECT_EQ(body().linearVelocity, glm::vec3(0.0f)) << "reset after the new data";
  EXPECT_NEAR(body().centerOfMass.x, -0.1f, 1e-5f);

  // A payload that is not text changes nothing.
  component->linker().forEachBehavior([&](avatar::behavior::Behavior& behavior, bool) {
    behavior.handle(events::Event(uriEvent, events::kExperimentalPayload, std::any(3.0f)));
  });
  EXPECT_EQ(solver().dataName(), "body_b");
  EXPECT_TRUE(log.contains("Unexpected payload type for eventId"));
}

TEST_F(BodySolverNodeTest, HeadAndHandsEndWhereTheSolverPutThem) {
  resolveRig(entity);
  state.controllerActive[0] = state.controllerActive[1] = 1;
  state.controllerTransforms[0] = hostTransform(-0.3f, 1.1f, -0.3f);
  state.controllerTransforms[1] = hostTransform(0.3f, 1.1f, -0.3f);
  const animation::Pose tracked = frame(true);
  for (const char* name : {"RTRig_Head", "RTRig_L_Wrist", "RTRig_R_Wrist"}) {
    const glm::vec3 solved = position(characterSpace(tracked, name));
    EXPECT_THAT(position(characterSpace(frame(true), name)), Near(solved)) << name;
  }
  for (std::size_t j = 0; j < tracked.setMask.jointMask.size(); ++j) EXPECT_EQ(tracked.setMask.jointMask[j], 1) << j;
}

// The left arm is skipped silently without its wrist; the right arm reports it.
TEST_F(BodySolverNodeTest, OnlyAMissingRightWristIsReported) {
  constexpr const char* kMissing =
      "The constraint solver behavior node config is invalid as at least one joint does not exist.";
  const std::vector<std::string> arms[] = {{"RTRig_L_Shoulder", "RTRig_L_Wrist", "RTRig_R_Shoulder"},
                                           {"RTRig_L_Shoulder", "RTRig_R_Shoulder", "RTRig_R_Wrist"}};
  const std::size_t reported[] = {1, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    std::vector<std::string> names{"RTRig_Root", "RTRig_Pelvis", "RTRig_Head"};
    names.insert(names.end(), arms[i].begin(), arms[i].end());
    const std::size_t before = count(kMissing);
    runBehavior(create(),
                poseBehavior(R"([{"type": "bodySolverNode", "name": "b"}])", R"([["b:outputPose", ":pose"]])"),
                tracking_test::rigAssets(tracking_test::flatRig(names)));
    EXPECT_EQ(count(kMissing) - before, reported[i]) << i;
  }
}

// The reproportioning mask reaches from the root through the head and down both arms
// to the wrists; hands and legs stay out.
TEST(BodySolverIkPoseMask, CoversTheHeadAndBothArms) {
  const auto rig = animation::getRtRigHierarchy();
  const auto mask = animation::makeBodySolverIkPoseMask(*rig);
  ASSERT_NE(mask, nullptr);
  const std::vector<std::uint8_t>& joints = mask->mask->jointMask;
  auto covered = [&](const char* name) {
    const std::int32_t joint = rig->findJointIndex(name);
    EXPECT_GE(joint, 0) << name;
    return joint >= 0 && joints[static_cast<std::size_t>(joint)] != 0;
  };
  for (const char* name : {"RTRig_Root", "RTRig_Head", "RTRig_L_Clavicle", "RTRig_L_Shoulder", "RTRig_L_Wrist",
                           "RTRig_R_Clavicle", "RTRig_R_Shoulder", "RTRig_R_Wrist"})
    EXPECT_TRUE(covered(name)) << name;
  for (const char* name : {"RTRig_L_Hip", "RTRig_R_Ankle", "RTRig_L_IndexMeta"}) EXPECT_FALSE(covered(name)) << name;
}

}  // namespace
