/*
 * Evaluates and registers the nodes that raise a named event as a side effect of their output
 * being read. Setting up a graph instance resolves the event name to an id and registers its
 * payload type. Evaluation then passes the input through, reads the payload and wraps it in a
 * std::any. The event goes first to the current graph context, if there is one, and then to the
 * animation context.
 */
#include "behavior/nodes/experimental/event_node.h"

#include <any>

#include "behavior/animation_context.h"
#include "behavior/data_type.h"
#include "behavior/nodes/experimental/experimental_node_types.h"
#include "behavior/nodes/experimental/node_state.h"
#include "core/dyno/type.h"
#include "core/dyno/type_table.h"
#include "core/events/event_registry.h"
#include "core/events/event_sink.h"
#include "core/events/event_system.h"
#include "core/profiling/source_log.h"

namespace avatar::behavior {
namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;

constexpr const char* kSource = "EventNode";

// Anything but bool maps to Float, so P must be bool or float for the bytes read in evaluateEvent
// to match the type.
template <typename P>
constexpr dyno::SystemTypeId payloadTypeOf() {
  return {std::is_same_v<P, bool> ? dyno::TypeID::Bool : dyno::TypeID::Float, dyno::SystemId::Dyno};
}

template <typename P>
bool evaluateEvent(NodeEvalContext& context, const EventNode<P>& node) {
  const ::events::EventId* state = experimental::stateIfAny(context, node);
  if (state == nullptr) return false;
  // Read before the graph context hears the event: a transition it takes may end the
  // graph instance that holds the state.
  const ::events::EventId id = *state;
  // The pass-through comes first, so the output is served even when the event cannot be raised
  // further down.
  context.evaluateInput(node.output, node.input);
  // Starts as false or 0, which is the payload sent when the read writes nothing.
  P value{};
  context.getInputValue(node.inputPayload, &value);
  constexpr dyno::SystemTypeId payloadType = payloadTypeOf<P>();
  const dyno::Type* type = dyno::tryGetType(payloadType.typeId);
  // The type builds the std::any from the raw bytes of value. Without a type the payload stays
  // empty and the node stops at the check below, raising nothing.
  std::any payload = type != nullptr ? type->toAny(reinterpret_cast<const std::byte*>(&value)) : std::any();
  if (!payload.has_value()) return false;
  if (void* graphContext = context.currentGraphContext(); graphContext != nullptr) {
    ::events::EventRegistry* defined = ::events::getDefinedEventRegistry();
    // The payload is passed here without a move because addEvent still needs it; that last use may
    // move it.
    const ::events::Event event = defined != nullptr ? defined->newEvent(id, payloadType, payload) : ::events::Event();
    // A state machine enters its state graphs with its instance, an event handler first.
    static_cast<::events::IEventHandler*>(graphContext)->handle(event);
  }
  AnimationEvalContext* animation = context.evalSubContext<EvalSubContexts::Animation>();
  if (animation == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kSource, "Event node can only be evaluated for animation eval contexts.");
    return false;
  }
  animation->addEvent(id, payloadType, std::move(payload));
  return true;
}

}  // namespace

template <typename P>
void EventNode<P>::initState(State& state, DataflowGraph&, const EventNode& node) {
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  // Without a registry the state keeps its initial id and nothing is registered.
  if (registry == nullptr) return;
  state = registry->getEventId(node.event);
  // Registered with the same payload type that evaluateEvent sends, since both take it from
  // payloadTypeOf.
  registry->registerEvent(state, payloadTypeOf<P>());
}

template <typename P>
void registerEventNodeType(std::string_view name) {
  using Node = EventNode<P>;
  NodeTypeMembers members;
  members.name = std::string(name);
  // Input and output are typed as a runtime-resolved value, so the pass-through is not tied to the
  // payload type P.
  members.inputs.emplace_back("input", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, input));
  members.inputs.emplace_back("inputPayload", dataTypeOf<P>, KYX_NODE_MEMBER_OFFSET(Node, inputPayload));
  members.outputs.emplace_back("output", dataTypeOf<RuntimeResolvedValue>, KYX_NODE_MEMBER_OFFSET(Node, output));
  members.properties.emplace_back("event", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, event));
  registerNodeClass<Node>(std::move(members), evaluateAs<Node, evaluateEvent<P>>);
}

template class EventNode<bool>;
template class EventNode<float>;
template void registerEventNodeType<bool>(std::string_view name);
template void registerEventNodeType<float>(std::string_view name);

}  // namespace avatar::behavior
