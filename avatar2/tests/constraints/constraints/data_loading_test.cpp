/*
 * Tests how solver data gets from JSON text into pools of bodies, solve passes and constraints,
 * and which errors come back when it cannot. The Loaded and LoadedGraph helpers parse a text, run
 * the matching loader and keep the pool together with the mappings from JSON ids to handles.
 * Handles stand for a slot index plus a generation, so many checks ask whether a handle is still
 * valid after destroy or clear. Broken documents instead go through a whole ConstraintSolver, and
 * its error text is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "constraints/body_collection.h"
#include "constraints/constraint_solver.h"
#include "constraints/constraint_type.h"
#include "constraints/solve_graph.h"

namespace {

using namespace constraints;

TEST(HandlePoolTest, ReusesSlotsOldestFirstWithRisingGenerations) {
  auto bodies = makePool<BodyCollection>();
  BodyHandle first = bodies->create();
  BodyHandle second = bodies->create();
  BodyHandle third = bodies->create();
  // This copy is not the handle that destroy is called on, so it shows that every handle to the
  // slot goes stale, not just the one used.
  BodyHandle staleSecond = second;
  second.destroy();
  first.destroy();
  EXPECT_FALSE(staleSecond.isValid());
  EXPECT_TRUE(third.isValid());
  BodyHandle reused = bodies->create();
  // Slot 1 was freed before slot 0, so it is reused first, now with generation 1; the next create
  // gets slot 0. The raised generation keeps old handles to the slot invalid.
  EXPECT_EQ(reused.index, 1);
  EXPECT_EQ(reused.generation, 1u);
  EXPECT_EQ(bodies->create().index, 0);

  bodies->clear();
  EXPECT_FALSE(third.isValid());
  EXPECT_TRUE(bodies->items.empty());
  // After clear the pool starts over, so the new body gets index 0 and is the only item.
  BodyHandle afterClear = bodies->create();
  EXPECT_EQ(afterClear.index, 0);
  EXPECT_EQ(bodies->items.size(), 1u);
}

TEST(HandlePoolTest, PoolOutsideSharedOwnershipThrows) {
  // The pool lives on the stack, with no shared_ptr owning it. Creating a handle needs shared
  // ownership, so create must throw instead of handing out a handle that could not track the pool.
  BodyCollection unowned;
  EXPECT_THROW(unowned.create(), std::bad_weak_ptr);
}

struct Loaded {
  std::shared_ptr<BodyCollection> bodies = makePool<BodyCollection>();
  JsonToBodyMappings mappings;
  std::string error;
  JsonDocument document;

  bool load(std::string_view text) {
    // A parse failure is recorded as a test failure but loading still goes on, so tests should
    // pass well-formed text.
    EXPECT_TRUE(parseConstraintSolverJson(text.data(), text.size(), document, error)) << error;
    return loadBodyData(*bodies, mappings, document, error);
  }
  // The result is dereferenced unchecked, so the id must belong to a loaded body.
  const Body& body(int id) { return *mappings.findBody(id).get(); }
};

TEST(BodyDataTest, ReadsBodiesWithDefaults) {
  Loaded data;
  ASSERT_TRUE(data.load(R"({"Version": 0, "Bodies": [
      {"CenterOfMass": {"X": 1, "Y": 2, "Z": 3}, "Scale": {"X": 2, "Y": 3, "Z": 4}, "Enabled": false},
      {"Rotation": {"X": 1}, "InverseMass": 0.5, "Integrated": true}]})"))
      << data.error;
  // Neither body has an Id, so their array positions 0 and 1 serve as ids.
  const Body& first = data.body(0);
  EXPECT_EQ(first.centerOfMass, glm::vec3(1, 2, 3));
  EXPECT_EQ(first.rotation, glm::quat(1, 0, 0, 0));
  // Scale is a single number in a body: X is taken, and Y and Z are ignored.
  EXPECT_EQ(first.scale, 2.0f);
  EXPECT_FALSE(first.enabled);
  EXPECT_EQ(first.inverseMass, 0.0f);
  EXPECT_EQ(first.momentOfInertia, 1.0f);
  const Body& second = data.body(1);
  // A Rotation that is present but lacks W gets 0 for it, while a body without any Rotation gets
  // the identity with w = 1.
  EXPECT_EQ(second.rotation.w, 0.0f);
  EXPECT_EQ(second.rotation.x, 1.0f);
  EXPECT_EQ(second.inverseMass, 0.5f);
  EXPECT_TRUE(second.enabled && second.integrated);
}

TEST(BodyDataTest, EmptyOrMissingBodiesLoadNothing) {
  // A missing list and an empty one must both count as success, not as an error.
  for (const char* text : {R"({"Version": 0})", R"({"Version": 0, "Bodies": []})"}) {
    Loaded data;
    EXPECT_TRUE(data.load(text)) << data.error;
    EXPECT_TRUE(data.bodies->items.empty());
  }
}

TEST(BodyTest, AngularVelocityTowardsTakesTheShorterArc) {
  Body body;
  body.setAngularVelocityTowards(body.rotation, 60.0f);
  EXPECT_EQ(body.angularVelocity, glm::vec3(0.0f));
  const glm::quat quarter = constraint_fixtures::about({0, 1, 0}, 1.5707964f);
  body.setAngularVelocityTowards(quarter, 60.0f);
  // A quarter turn of 1.5708 rad at a rate of 60 gives 94.25 rad per second. Only the velocity is
  // set; the rotation stays at the identity for the checks that follow.
  EXPECT_NEAR(body.angularVelocity.y, 94.25f, 0.01f);
  EXPECT_NEAR(body.angularVelocity.x, 0.0f, 1e-5f);
  // The same rotation with the opposite sign: nothing to turn.
  body.setAngularVelocityTowards(-body.rotation, 60.0f);
  EXPECT_NEAR(glm::length(body.angularVelocity), 0.0f, 1e-4f);
  // Three quarters of a turn the one way is a quarter the other way.
  body.setAngularVelocityTowards(constraint_fixtures::about({0, 1, 0}, 4.712389f), 60.0f);
  EXPECT_NEAR(body.angularVelocity.y, -94.25f, 0.01f);
}

TEST(BodyTest, DriveToAndRotateBy) {
  Body body;
  // Moving by 1 and turning by 0.5 at a rate of 10 gives velocities of 10 and 5. The pose itself
  // jumps to the target at once.
  body.driveTo({0.0f, 1.0f, 0.0f}, constraint_fixtures::about({0, 0, 1}, 0.5f), 10.0f);
  EXPECT_EQ(body.linearVelocity, glm::vec3(0.0f, 10.0f, 0.0f));
  EXPECT_EQ(body.centerOfMass, glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_NEAR(body.angularVelocity.z, 5.0f, 1e-4f);
  const glm::quat before = body.rotation;
  // A rotation this small is skipped altogether, so the quaternion must stay equal bit for bit in
  // value, not just nearly so.
  body.rotateBy({1e-6f, 0.0f, 0.0f});
  EXPECT_EQ(body.rotation, before);
  // Turning back by 0.5 undoes the rotation set by driveTo, so w returns to 1.
  body.rotateBy({0.0f, 0.0f, -0.5f});
  EXPECT_NEAR(body.rotation.w, 1.0f, 1e-6f);
}

// Runs text through a solver bound to the upper body, as data added to it.
std::string addDataError(std::string_view text) {
  // A new solver for each text keeps ids from an earlier document from causing duplicates in the
  // next one.
  constraints::ConstraintSolver solver;
  solver.setHierarchy(constraint_fixtures::makeUpperBodyHierarchy());
  std::string error;
  EXPECT_FALSE(solver.addData(text, error)) << text;
  return error;
}

TEST(DataLoadingTest, BrokenDocumentsFailWithTheirTexts) {
  // Without this even "Aim" and "Axle" would be unknown, and the cases that use them would fail
  // with the wrong text.
  registerConstraintTypes();
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the whole text, or its start for schema violations
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF{\n,}",
       "Failed to parse constraint solver json, error at line 1 col 1: "
       "Missing a name for object member."},
      {"syntax error on line 2", "{\"BodyData\":\n{\"Version\" 0}}",
       "Failed to parse constraint solver json, error at line 1 col 12: Missing a colon after a name of object "
       "member."},
      {"empty", "", "Failed to parse constraint solver json, error at line 0 col 0: The document is empty."},
      {"two roots", "{}{}",
       "Failed to parse constraint solver json, error at line 0 col 0: The document root must not be followed by "
       "other values."},
      {"schema violation", R"({"BodyData": {"Version": 0, "Bodies": [{"InverseMass": "heavy"}]}})",
       "\nConstraint solver schema violation:\n"},
      {"missing version", R"({"SolvePassData": {}})", "\nConstraint solver schema violation:\n"},
      {"body version", R"({"BodyData": {"Version": 1}})",
       "Version of serialized body data is 1, expecting 0. Run the avatar_body_data_converter."},
      {"pass version", R"({"SolvePassData": {"Version": -2}})",
       "Version of serialized solve graph data is -2, expecting 0. Run the avatar_solve_graph_data_converter."},
      {"duplicate body", R"({"BodyData": {"Version": 0, "Bodies": [{"Id": 1}, {}]}})",
       "Duplicate body IDs (1) found in serialized data. Note: Id defaults to data array index."},
      {"duplicate pass", R"({"SolvePassData": {"Version": 0, "SolvePasses": [{"Id": 4}, {"Id": 4}]}})",
       "Duplicate solve pass IDs (4) found in serialized data. Note: Id defaults to data array index."},
      {"duplicate constraint",
       R"({"SolvePassData": {"Version": 0, "SolvePasses": [{"Constraints": [{"Type": "Aim", "Id": 1},
          {"Type": "Aim"}]}]}})",
       "Duplicate constraint IDs (1) found in serialized data. Note: ID defaults to data array index."},
      {"unregistered type",
       R"({"SolvePassData": {"Version": 0, "SolvePasses": [{"Constraints": [{"Type": "Rope"}]}]}})",
       "Constraint type (Rope) not registered"},
      {"missing type", R"({"SolvePassData": {"Version": 0, "SolvePasses": [{"Constraints": [{"Id": 0}]}]}})",
       "\nConstraint solver schema violation:\n"},
      {"type schema", R"({"SolvePassData": {"Version": 0, "SolvePasses": [{"Constraints": [
          {"Type": "Axle", "ConeMaxAngle": true}]}]}})",
       "\nConstraint solver schema violation:\n"},
      {"unknown joint", R"({"BodyData": {"Version": 0, "Bodies": [{"ParentJoint": "Tail"}]}})",
       "Tail not present in hierarchy: UpperBody"},
      // A million nested arrays exhausted the stack of the recursive parse.
      {"nested past the limit", std::string(1'000'000, '['),
       "Failed to parse constraint solver json, error at line 0 col 0: Terminate parsing due to Handler error."},
  };
  for (const Case& c : cases) {
    const std::string error = addDataError(c.text);
    EXPECT_TRUE(error.starts_with(c.expected)) << c.name << ": " << error;
    // Expected texts that begin with a newline are schema violations, of which just the heading is
    // compared; all others must match in full.
    if (!c.expected.starts_with("\n")) {
      EXPECT_EQ(error, c.expected) << c.name;
    }
  }
}

struct LoadedGraph {
  LoadedGraph() {
    // This runs for each instance, so registering the types repeatedly has to be harmless.
    registerConstraintTypes();
    // The blackboard gets an empty set of body mappings, so constraints can look up bodies while
    // loading although no body data was loaded.
    blackboard.add(std::make_unique<JsonToBodyMappings>());
  }
  bool load(std::string_view text) {
    EXPECT_TRUE(parseConstraintSolverJson(text.data(), text.size(), document, error)) << error;
    return loadSolveGraphData(*graph, mappings, document, blackboard, error);
  }
  std::shared_ptr<SolveGraph> graph = makePool<SolveGraph>();
  JsonToSolvePassMappings mappings;
  Blackboard blackboard;
  JsonDocument document;
  std::string error;
};

TEST(SolveGraphTest, PassesKeepTheirOrderAndIterationCounts) {
  LoadedGraph data;
  ASSERT_TRUE(data.load(R"({"Version": 0, "SolvePasses": [{}, {"IterationCount": 4,
      "Constraints": [{"Type": "Aim"}, {"Type": "Aim", "Id": 5}]}, {"Id": 7, "Constraints": [{"Type": "Aim", "Id": 5}]}]})"))
      << data.error;
  // The order lists slot indices, not JSON ids: the pass with Id 7 shows up as 2.
  EXPECT_EQ(data.graph->passOrder, (std::list<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(data.mappings.findPass(0).get()->iterationCount, 1);
  EXPECT_EQ(data.mappings.findPass(1).get()->iterationCount, 4);
  EXPECT_TRUE(data.mappings.findConstraint(1, 0).isValid());
  EXPECT_TRUE(data.mappings.findConstraint(1, 5).isValid());
  // Constraint ids need to be unique only within their pass, so 5 can occur in both pass 1 and
  // pass 7.
  EXPECT_TRUE(data.mappings.findConstraint(7, 5).isValid());
  EXPECT_FALSE(data.mappings.findConstraint(0, 0).isValid());

  SolvePassHandle middle = data.mappings.findPass(1);
  ConstraintHandle constraint = data.mappings.findConstraint(1, 5);
  // Destroying the pass takes slot 1 out of the order. The next create reuses that slot but
  // appends it at the end, giving {0, 2, 1}, so a slot index says nothing about solving order.
  middle.destroy();
  EXPECT_EQ(data.graph->passOrder, (std::list<std::int32_t>{0, 2}));
  EXPECT_FALSE(data.mappings.findPass(1).isValid());
  SolvePassHandle added = data.graph->create();
  EXPECT_EQ(added.index, 1);
  EXPECT_EQ(data.graph->passOrder, (std::list<std::int32_t>{0, 2, 1}));

  // Clearing the graph must invalidate the constraints inside the passes as well as the passes
  // themselves.
  data.graph->clear();
  EXPECT_FALSE(data.mappings.findPass(0).isValid());
  EXPECT_FALSE(data.mappings.findConstraint(7, 5).isValid());
  EXPECT_FALSE(constraint.isValid());
}

}  // namespace
