/*
 * Registers the node types that have no inputs and output one fact about the entity whose
 * behaviour is being evaluated. One evaluator template and one registration template serve them,
 * and an implementation struct supplies the value type and the function that reads the value. The
 * function is asked again at each evaluation.
 */
#include "behavior/nodes/avatar/entity_data_nodes.h"

#include "behavior/nodes/behavior_entity.h"
#include "behavior/nodes/node_class.h"
#include "animation/service/tracking_inputs.h"
#include "behavior/legacy/legacy_behavior_component.h"
#include "entities/entity.h"

namespace animation {
namespace {

using avatar::behavior::nodes::evaluateAs;
using avatar::behavior::nodes::registerNodeClass;

template <typename Impl>
bool evaluateEntityData(avatar::behavior::NodeEvalContext& context, const GetEntityDataNode<Impl>& node) {
  // The entity can be null here; each implementation tests for that and answers 0 or false, so the
  // output is still written.
  const typename Impl::Value value = Impl::value(avatar::behavior::nodes::evaluatedEntity(context));
  context.setOutputValue(node.output, value);
  return true;
}

template <typename Impl>
void registerEntityDataNode(const char* name) {
  using Node = GetEntityDataNode<Impl>;
  avatar::behavior::NodeTypeMembers members;
  members.name = name;
  // The declared type and the type written by evaluateEntityData both come from Impl::Value, which
  // keeps them in step.
  members.outputs.emplace_back("output", avatar::behavior::dataTypeOf<typename Impl::Value>,
                               KYX_NODE_MEMBER_OFFSET(Node, output));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateEntityData<Impl>>);
}

}  // namespace

float GetEntityDataImplBlinkValue::value(const avatar::Entity* entity) {
  const auto* legacy = entity != nullptr ? entity->getComponent<avatar::behavior::legacy::Component>() : nullptr;
  return legacy != nullptr ? legacy->blinkValue() : 0.0f;
}

bool GetEntityDataImplAreEyePosesProvided::value(const avatar::Entity* entity) {
  // The null test has to come first, because the query takes the entity by reference.
  return entity != nullptr && eyePosesProvided(requireInputFacet(), *entity);
}

bool GetEntityDataImplIsFacePoseProvided::value(const avatar::Entity* entity) {
  return entity != nullptr && facePoseProvided(requireInputFacet(), *entity);
}

void registerEntityDataNodes() {
  registerEntityDataNode<GetEntityDataImplBlinkValue>("getBlinkValue");
  registerEntityDataNode<GetEntityDataImplAreEyePosesProvided>("areEyePosesProvided");
  registerEntityDataNode<GetEntityDataImplIsFacePoseProvided>("isFacePoseProvided");
}

}  // namespace animation
