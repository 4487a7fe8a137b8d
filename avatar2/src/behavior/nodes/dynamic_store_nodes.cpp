/*
 * Evaluates and registers the nodes that read an entity's dynamic store by key. The key text is
 * turned into an event id when the properties are parsed, and evaluation looks the entry up by
 * that id. Both kinds of reader go through readStoredValue, which also accepts the host's maths
 * types, and fall back to the node's default when it finds nothing. The plain reader keeps no
 * state, while the cached one remembers its last output per graph instance and repeats it while
 * the holding flag is set.
 */
#include "behavior/nodes/dynamic_store_nodes.h"

#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "behavior/data_type.h"
#include "behavior/nodes/node_class.h"
#include "core/events/dynamic_store.h"
#include "core/events/event_registry.h"
#include "core/events/event_system.h"

namespace avatar::behavior {

std::uint64_t dynamicStoreKeyId(const std::string& key) {
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  return registry != nullptr ? registry->getEventId(key) : 0;
}

namespace {

using nodes::evaluateAs;
using nodes::registerNodeClass;
using nodes::stateOf;

// Bit mask tested against the evaluation flags; while it is set, the cached readers keep their
// remembered value.
constexpr std::uint8_t kHolding = 2;

// The host's sends store vectors and quaternions as the plain maths types; values a
// graph sent keep the graph's own types. A reader takes either.
template <typename T>
struct HostStoredType {
  using type = T;
};
template <>
struct HostStoredType<Vec3f> {
  using type = glm::vec3;
};
template <>
struct HostStoredType<Quat> {
  using type = glm::quat;
};

// Calls back with the entry of the key as a T, converting a host-stored value.
template <typename T, typename Callback>
bool readStoredValue(const events::DynamicStore& store, std::uint64_t keyId, Callback&& callback) {
  using Stored = typename HostStoredType<T>::type;
  // For types without a specialisation above, Stored equals T and this first lookup is compiled
  // out. A Vec3f reader asks for a glm::vec3 first and then for a Vec3f.
  if constexpr (!std::is_same_v<Stored, T>) {
    if (store.getValue<Stored>(keyId, [&](const Stored& value) { callback(T(value)); })) return true;
  }
  return store.getValue<T>(keyId, callback);
}

template <typename T>
bool evaluatePlain(NodeEvalContext& context, const GetDynamicStoreValueNode<T>& node) {
  // A missing store counts as a missing entry and leads to the default below.
  const bool found = context.dynamicStore != nullptr &&
                     readStoredValue<T>(*context.dynamicStore, node.keyId, [&context, &node](const T& value) {
                       context.setOutputValue(node.outputValue, value);
                     });
  if (!found) context.setOutputValue(node.outputValue, node.defaultValue);
  return true;
}

// While the flag is clear, the remembered value follows the store. Say 0.4 is remembered and the
// store changes to 0.9: with the flag set the node still gives 0.4, and once it is clear it
// remembers and gives 0.9.
template <typename T>
bool evaluateCached(NodeEvalContext& context, const GetDynamicStoreValueCachedNode<T>& node) {
  std::optional<T>& held = stateOf(context, node);
  const bool holding = (*context.evaluationFlags() & kHolding) != 0;
  const bool found = context.dynamicStore != nullptr &&
                     readStoredValue<T>(*context.dynamicStore, node.keyId, [&](const T& value) {
                       // An instance that is first evaluated while holding has nothing remembered
                       // yet, so it takes the current value.
                       if (!holding || !held) held = value;
                       context.setOutputValue(node.outputValue, *held);
                     });
  if (found) return true;
  // The default is remembered like a stored value. While holding, an entry that has gone missing
  // does not replace the value already held.
  if (!holding || !held) held = node.defaultValue;
  context.setOutputValue(node.outputValue, *held);
  return true;
}

// Shared by both readers, whose members have the same names. The offsets are taken from the given
// Node, as the two layouts may differ.
template <typename Node>
NodeTypeMembers readerMembers(const char* name, const DataType* type) {
  NodeTypeMembers members;
  members.name = name;
  members.outputs.emplace_back("outputValue", type, KYX_NODE_MEMBER_OFFSET(Node, outputValue));
  members.properties.emplace_back("key", dataTypeOf<std::string>, KYX_NODE_MEMBER_OFFSET(Node, key));
  members.properties.emplace_back("defaultValue", type, KYX_NODE_MEMBER_OFFSET(Node, defaultValue));
  return members;
}

template <typename T>
void registerPlain(const char* name) {
  using Node = GetDynamicStoreValueNode<T>;
  registerNodeClass<Node>(readerMembers<Node>(name, dataTypeOf<T>), evaluateAs<Node, evaluatePlain<T>>);
}

template <typename T>
void registerCached(const char* name) {
  using Node = GetDynamicStoreValueCachedNode<T>;
  registerNodeClass<Node>(readerMembers<Node>(name, dataTypeOf<T>), evaluateAs<Node, evaluateCached<T>>);
}

}  // namespace

namespace nodes {

// The type is part of the node name, so a graph picks the payload type it reads by picking the
// node.
void registerDynamicStoreNodes() {
  registerPlain<bool>("getDynamicStoreValueBool");
  registerPlain<float>("getDynamicStoreValueFloat");
  registerPlain<std::int32_t>("getDynamicStoreValueInt32");
  registerPlain<Vec3f>("getDynamicStoreValueVec3");
  registerPlain<Quat>("getDynamicStoreValueQuat");
  registerPlain<std::string>("getDynamicStoreValueString");
  registerPlain<math::Transform>("getDynamicStoreValueTransform");
  registerCached<bool>("getDynamicStoreValueCachedBool");
  registerCached<float>("getDynamicStoreValueCachedFloat");
  registerCached<std::int32_t>("getDynamicStoreValueCachedInt32");
  registerCached<Vec3f>("getDynamicStoreValueCachedVec3");
  registerCached<Quat>("getDynamicStoreValueCachedQuat");
  registerCached<std::string>("getDynamicStoreValueCachedString");
  registerCached<math::Transform>("getDynamicStoreValueCachedTransform");
}

}  // namespace nodes
}  // namespace avatar::behavior
