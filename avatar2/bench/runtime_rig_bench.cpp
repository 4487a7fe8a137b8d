// Retargeting the runtime rig onto a second skeleton of its shape through a hand-built
// command list (parent constraints on the body's main joints, two-joint IK on both arms,
// completion of the rest), beside a plain loop doing the same on flat arrays, and the
// same constraints written as a rig graph, compiled and run. Budgets: under 20 us per
// avatar per frame; compiling under 5 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "logger/logger.h"
#include "core/math/quaternion.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_node_types.h"

namespace {

// Times the retargeting of one pose between two skeletons by three routes, and the compilation of
// the graph that one of them uses. The joints listed here drive all the routes: buildRetargeter()
// turns them into commands, BM_RetargetPlainLoop into an array of offsets, and rigGraphJson() into
// nodes and links. Rigs supplies the skeletons and the input pose for each benchmark. The arms' IK
// is part of the graph and of the command list run with argument 1, but not of the plain loop, so
// timings compare only between like sets of constraints.
const char* const kFollowed[] = {"RTRig_Root",     "RTRig_Pelvis",     "RTRig_Chest",   "RTRig_Head",
                                 "RTRig_L_Clavicle", "RTRig_R_Clavicle", "RTRig_L_Wrist", "RTRig_R_Wrist",
                                 "RTRig_L_Ankle",  "RTRig_R_Ankle"};

struct Rigs {
  std::shared_ptr<animation::Hierarchy> source = animation::getRtRigHierarchy();
  std::shared_ptr<animation::Hierarchy> target = animation::buildRtRigHierarchy();
  // Built from source, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  animation::Pose in{source};
  Rigs() {
    in.copyFrom(*source->defaultPose);
    in.jointTransforms[static_cast<std::size_t>(source->findJointIndex("RTRig_L_Shoulder"))].rotation =
        math::quatMultiply(math::quat(0, 0, 0.2f, 0.98f), in.jointTransforms[14].rotation);
  }
};

// Parent constraints on the followed joints; with arms, a two-joint IK from each
// clavicle over the shoulder toward the source wrist as well.
std::unique_ptr<runtime_rig::RigGraphRetargeter> buildRetargeter(const Rigs& rigs, bool arms) {
  auto retargeter = std::make_unique<runtime_rig::RigGraphRetargeter>(*rigs.source, *rigs.target, nullptr);
  for (const char* joint : kFollowed) {
    auto out = retargeter->getPoseOutput(joint);
    retargeter->addParentConstraint(out, retargeter->getPoseInput(joint), true);
  }
  // Both branches of the conditional need one type, hence the vectors; without arms the empty one
  // makes the loop run zero times.
  for (const char* side : arms ? std::vector<const char*>{"L", "R"} : std::vector<const char*>{}) {
    const std::string prefix = std::string("RTRig_") + side + "_";
    auto clavicle = retargeter->getPoseOutput(prefix + "Clavicle");
    // Narrows the clavicle's output to its rotation: the reference points at the rotation inside
    // the joint's transform and keeps the joint's index.
    runtime_rig::IndexedValueRef<glm::quat> startRotation;
    startRotation.value = &clavicle.value->rotation;
    startRotation.index = clavicle.index;
    const auto start = retargeter->getPoseInput(prefix + "Clavicle");
    const auto goal = retargeter->getPoseInput(prefix + "Wrist");
    // The head's position serves as the pole for both arms.
    const auto pole = retargeter->getPoseInput("RTRig_Head");
    auto shoulder = retargeter->getPoseOutput(prefix + "Shoulder");
    // The end transform and the goal position both come from the source wrist. The wrist's own
    // output is not passed here, since the parent constraints above already cover it.
    auto end = retargeter->getPoseInput(prefix + "Wrist");
    retargeter->addTwoJointIKConstraint(&start.value->translation, startRotation, shoulder, end,
                                        &goal.value->translation, &pole.value->translation);
  }
  return retargeter;
}

void BM_RetargetCommands(benchmark::State& state) {
  logger::setThreshold(logger::Level::Fatal);
  Rigs rigs;
  auto retargeter = buildRetargeter(rigs, state.range(0) != 0);
  // Made once outside the loop, so building the output pose is not timed.
  animation::Pose out(rigs.target);
  for (auto _ : state) {
    retargeter->retarget(rigs.in, out);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  }
}
// Argument 0 runs the parent constraints alone and 1 adds the IK of both arms.
BENCHMARK(BM_RetargetCommands)->Arg(0)->Arg(1);

// The same parent constraints and completion written as one loop over flat arrays.
void BM_RetargetPlainLoop(benchmark::State& state) {
  Rigs rigs;
  std::vector<std::int32_t> joints;
  std::vector<math::Transform> offsets;
  animation::Pose source(rigs.source);
  source.copyFrom(*rigs.source->defaultPose);
  // The offsets below relate whole joint positions, so both default poses are first brought into
  // character space.
  source.convertToSpace(animation::PoseSpace::Character);
  animation::Pose target(rigs.target);
  target.copyFrom(*rigs.target->defaultPose);
  target.convertToSpace(animation::PoseSpace::Character);
  animation::PoseMask driven(static_cast<std::int32_t>(rigs.target->parents.size()), 0);
  for (const char* name : kFollowed) {
    // The index found in the target is used for the source as well, which requires both skeletons
    // to order their joints alike. It is not checked, so each followed name must exist in the rig.
    const std::int32_t j = rigs.target->findJointIndex(name);
    joints.push_back(j);
    // The offset is the target joint as seen from the source joint in the default poses. With no
    // rotation and unit scale, a source at x = 1 and a target at x = 1.5 give 0.5; when the source
    // moves to 3, composing puts the target at 3.5.
    offsets.push_back(source.jointTransforms[static_cast<std::size_t>(j)].inverseTimes(
        target.jointTransforms[static_cast<std::size_t>(j)]));
    driven.jointMask[static_cast<std::size_t>(j)] = 1;
  }
  animation::Pose out(rigs.target);
  for (auto _ : state) {
    // The conversion works in place, so the source is loaded again from the local-space input on
    // each pass.
    source.copyFrom(rigs.in);
    source.convertToSpace(animation::PoseSpace::Character);
    for (std::size_t i = 0; i < joints.size(); ++i) {
      const auto j = static_cast<std::size_t>(joints[i]);
      target.jointTransforms[j] = source.jointTransforms[j].compose(offsets[i]);
    }
    // The loop above wrote only the followed joints. The mask tells them from the rest, which are
    // completed from the target's default pose.
    animation::completeCharacterSpacePose(target, *rigs.target->defaultPose, &driven, &driven);
    // The conversion to local space is done on a copy. Target has to remain in character space,
    // because the next pass writes character-space transforms into it.
    out.copyFrom(target);
    out.convertToSpace(animation::PoseSpace::Local);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  }
}
BENCHMARK(BM_RetargetPlainLoop);

// The followed joints' parent constraints and each arm's two-joint IK as a rig graph.
std::string rigGraphJson() {
  std::string nodes;
  std::string links;
  const auto add = [](std::string& list, const std::string& item) { list += (list.empty() ? "" : ", ") + item; };
  // Leaves out the jointName key when no joint is given, as for the constraint nodes. With one, it
  // yields {"type": "inputJoint", "name": "inRTRig_Head", "jointName": "RTRig_Head"}.
  const auto node = [](const std::string& type, const std::string& name, const std::string& jointName = "") {
    return R"({"type": ")" + type + R"(", "name": ")" + name + "\"" +
           (jointName.empty() ? "" : R"(, "jointName": ")" + jointName + "\"") + "}";
  };
  const auto link = [](const std::string& from, const std::string& to) { return "[\"" + from + "\", \"" + to + "\"]"; };
  // The loop variable is a std::string so that a literal can be joined to it with +. Each joint
  // adds three nodes and two links, 30 and 20 for the ten joints.
  for (const std::string joint : kFollowed) {
    add(nodes, node("inputJoint", "in" + joint, joint));
    add(nodes, node("parentConstraintV2", "pc" + joint));
    add(nodes, node("outputJoint", "out" + joint, joint));
    add(links, link("in" + joint + ":transform", "pc" + joint + ":in"));
    add(links, link("pc" + joint + ":out", "out" + joint + ":transform"));
  }
  for (const std::string side : {"L", "R"}) {
    const std::string prefix = "RTRig_" + side + "_";
    add(nodes, node("twoJointIKConstraintV2", "ik" + side));
    // The clavicle already has an output node from the loop above; this second one for the same
    // joint needs a node name of its own.
    add(nodes, node("outputJoint", "ikStart" + side, prefix + "Clavicle"));
    add(nodes, node("outputJoint", "ikMid" + side, prefix + "Shoulder"));
    // The IK links reuse the input nodes made by the first loop, so both clavicles, both wrists
    // and the head must stay in kFollowed, or these links would name nodes that do not exist.
    add(links, link("in" + prefix + "Clavicle:pos", "ik" + side + ":startPos"));
    add(links, link("in" + prefix + "Wrist:pos", "ik" + side + ":endPos"));
    add(links, link("inRTRig_Head:pos", "ik" + side + ":polePos"));
    add(links, link("in" + prefix + "Wrist:transform", "ik" + side + ":endTransform"));
    add(links, link("ik" + side + ":startRotTransform", "ikStart" + side + ":transform"));
    add(links, link("ik" + side + ":midTransform", "ikMid" + side + ":transform"));
  }
  return R"({"metadata": {"rigGraphVersion": 2}, "graphs": [{"type": "dataflow", "nodes": [)" + nodes +
         R"(], "links": [)" + links + "]}]}";
}

std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph() {
  // The library and the rig's node types are registered before the JSON is turned into a
  // definition, as the graph refers to those types by name.
  avatar::behavior::initializeBehaviorLibrary();
  runtime_rig::registerRigGraphTypes();
  return avatar::behavior::buildBehaviorDefFromJson(rigGraphJson());
}

// Each re-initialisation compiles the graph again.
void BM_CompileRigGraph(benchmark::State& state) {
  logger::setThreshold(logger::Level::Fatal);
  Rigs rigs;
  // The definition is built once, so parsing the JSON is left out of the time. Destroying each
  // retargeter at the end of its iteration is included.
  const auto definition = rigGraph();
  for (auto _ : state) {
    auto retargeter = runtime_rig::createRigGraphRetargeter(definition, *rigs.source, *rigs.target, nullptr, false);
    if (!retargeter) state.SkipWithError("the rig graph did not compile");
    benchmark::DoNotOptimize(retargeter.get());
  }
}
BENCHMARK(BM_CompileRigGraph)->Unit(benchmark::kMillisecond);

// Compiles once before the loop and times only the retargeting. The graph holds the IK of both
// arms, so its counterpart is BM_RetargetCommands with argument 1.
void BM_RetargetCompiledGraph(benchmark::State& state) {
  logger::setThreshold(logger::Level::Fatal);
  Rigs rigs;
  auto retargeter = runtime_rig::createRigGraphRetargeter(rigGraph(), *rigs.source, *rigs.target, nullptr, false);
  if (!retargeter) {
    state.SkipWithError("the rig graph did not compile");
    return;
  }
  animation::Pose out(rigs.target);
  for (auto _ : state) {
    retargeter->retarget(rigs.in, out);
    benchmark::DoNotOptimize(out.jointTransforms.data());
  }
}
BENCHMARK(BM_RetargetCompiledGraph);

}  // namespace
