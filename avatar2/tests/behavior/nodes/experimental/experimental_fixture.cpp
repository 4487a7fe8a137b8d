/*
 * Provides the uniform pose node, a small chain rig and the fixture that the experimental node
 * tests build on. The fixture brings up the dyno domain, then the experimental node types, then
 * its own test node, after which a JSON graph can name "uniformPose". Teardown releases the
 * behaviour and animation context before the domain.
 */
#include "experimental_fixture.h"

#include <cmath>
#include <mutex>

#include "animation/pose.h"
#include "behavior/animation_context.h"
#include "behavior/data_type.h"
#include "behavior/node_eval_context.h"
#include "behavior/nodes/node_class.h"
#include "behavior/string_ids.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "core/dyno/domain.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace experimental_test {
namespace {

using namespace avatar::behavior;

// Fails without writing the output if there is no animation context or no pose can be allocated.
bool evaluateUniformPose(NodeEvalContext* context, NodeInstance* instance) {
  const auto& node = static_cast<const UniformPoseNode&>(*instance);
  AnimationEvalContext* animation = context->evalSubContext<EvalSubContexts::Animation>();
  PosePtr pose = animation != nullptr ? animation->allocBehaviorPose(false) : nullptr;
  if (!pose) return false;
  const glm::quat rotation = glm::angleAxis(node.angle, glm::vec3(0.0f, 0.0f, 1.0f));
  for (std::size_t joint = 0; joint < pose->pose->jointTransforms.size(); ++joint) {
    pose->pose->jointTransforms[joint].rotation = rotation;
    pose->pose->jointTransforms[joint].translation = glm::vec4(node.x, 0.0f, 0.0f, 1.0f);
    // The mask entry marks the joint as set by this pose, alongside its values.
    pose->pose->setMask.jointMask[joint] = 1;
  }
  // A rig may have no float channels, in which case there is no element 0 to write.
  if (!pose->pose->floatValues.empty()) {
    pose->pose->floatValues[0] = node.x;
    pose->pose->setMask.floatMask[0] = 1;
  }
  // Written even when the property is left at 0, so the tag is present on every pose from this
  // node.
  pose->floatTags[getStringId("t")] = node.tag;
  if (!node.event.empty()) {
    BehaviorEvent event;
    event.eventId = ::events::getEventRegistry()->getEventId(node.event);
    pose->events.push_back(std::move(event));
  }
  return context->setOutputValue(node.output, pose);
}

// Ties each JSON name to a field by its offset, so the data type given here has to match the
// field's type exactly.
void registerUniformPose() {
  NodeTypeMembers members;
  members.name = "uniformPose";
  members.outputs.emplace_back("output", dataTypeOf<PosePtr>, KYX_NODE_MEMBER_OFFSET(UniformPoseNode, output));
  members.properties.emplace_back("x", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(UniformPoseNode, x));
  members.properties.emplace_back("angle", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(UniformPoseNode, angle));
  members.properties.emplace_back("tag", dataTypeOf<float>, KYX_NODE_MEMBER_OFFSET(UniformPoseNode, tag));
  members.properties.emplace_back("event", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(UniformPoseNode, event));
  nodes::registerNodeClass<UniformPoseNode>(std::move(members), evaluateUniformPose);
}

math::Transform at(float x, float y, float z) {
  math::Transform transform;
  transform.translation = glm::vec4(x, y, z, 1.0f);
  return transform;
}

}  // namespace

std::shared_ptr<animation::Hierarchy> chainRig() {
  // Names, parents and local transforms run in parallel, seven of each. "side" comes last with
  // parent 0, so it hangs from the root and not from j5.
  return animation::Hierarchy::create("chain", 1, {"root", "j1", "j2", "j3", "j4", "j5", "side"}, {"f0"},
                                      {-1, 0, 1, 2, 3, 4, 0},
                                      {at(0, 1, 0), at(0, 1, 0), at(0, 1, 0), at(0, 1, 0), at(0, 1, 0), at(0, 1, 0),
                                       at(1, 0, 0)},
                                      animation::PoseSpace::Local);
}

ExperimentalFixture::ExperimentalFixture() {
  // The result tells whether this fixture started the domain; only then does the destructor shut
  // it down.
  domainStarted_ = dyno::Domain::initializeWithDefaults();
  registerExperimentalNodeTypes();
  static std::once_flag once;
  // A fixture is constructed for every test, while the node type may be registered only once per
  // process.
  std::call_once(once, registerUniformPose);
}

ExperimentalFixture::~ExperimentalFixture() {
  // These members belong to the base class and would otherwise live past this destructor body, so
  // any event payloads they hold would outlast the domain.
  behavior.reset();
  animation.reset();
  if (domainStarted_) dyno::Domain::shutdown();
}

std::string ExperimentalFixture::node(const std::string& type, const std::string& name, const std::string& members) {
  // The members are raw JSON, and the comma before them is left out when there are none.
  return R"({"type": ")" + type + R"(", "name": ")" + name + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

}  // namespace experimental_test
