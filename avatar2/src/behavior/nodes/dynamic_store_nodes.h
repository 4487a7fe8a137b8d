#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "behavior/node_instance.h"
#include "behavior/value_types.h"
#include "behavior/nodes/zero_scale_transform.h"

namespace avatar::behavior {

// The readers' default value; the Transform readers' default has a zero scale.
template <typename T>
T readerDefault() {
  return T{};
}
template <>
inline math::Transform readerDefault<math::Transform>() {
  return nodes::zeroScaleTransform();
}

// The event id of a reader's "key"; 0 without an event registry.
std::uint64_t dynamicStoreKeyId(const std::string& key);

// Puts out the entity's latest payload of the event "key" when it is a T, else
// "defaultValue".
template <typename T>
class alignas(alignof(T) > 8 ? alignof(T) : 8) GetDynamicStoreValueNode : public NodeInstance {
 public:
  bool onPropertiesParsed(BehaviorDefBuilder&) {
    keyId = dynamicStoreKeyId(key);
    return true;
  }
  NodeOutputLink outputValue;
  std::string key;
  std::uint64_t keyId = 0;
  T defaultValue = readerDefault<T>();
};

// The same, remembering what it put out per graph instance and holding it while its
// graph is the state being left.
template <typename T>
class alignas(alignof(T) > 8 ? alignof(T) : 8) GetDynamicStoreValueCachedNode : public NodeInstanceStateful {
 public:
  using State = std::optional<T>;

  bool onPropertiesParsed(BehaviorDefBuilder&) {
    keyId = dynamicStoreKeyId(key);
    return true;
  }
  NodeOutputLink outputValue;
  std::string key;
  std::uint64_t keyId = 0;
  T defaultValue = readerDefault<T>();
};

namespace nodes {
void registerDynamicStoreNodes();
}  // namespace nodes

}  // namespace avatar::behavior
