#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "behavior/node_instance.h"
#include "behavior/node_type.h"

namespace avatar::behavior {

// A link record with the port that declares it; both null when there is no such link.
template <typename Link, typename Port>
struct NodeLinkView {
  explicit operator bool() const { return link != nullptr; }

  Link* link = nullptr;
  const Port* port = nullptr;
};

using InputLinkView = NodeLinkView<NodeInputLink, NodeTypeInput>;
using ConstInputLinkView = NodeLinkView<const NodeInputLink, NodeTypeInput>;
using OutputLinkView = NodeLinkView<NodeOutputLink, NodeTypeOutput>;

// A typed property's value: its bytes and type; empty when there is none.
struct PropertyValue {
  explicit operator bool() const { return data != nullptr; }

  void* data = nullptr;
  std::int32_t size = 0;
  const DataType* type = nullptr;
};

// A view of a node object, or of a compound property value inside one, laid out by its
// descriptor. Port indices count in declaration order; an array index of -1 means none.
class NodeRef {
 public:
  static constexpr std::int32_t kNoIndex = -1;

  NodeRef() = default;
  explicit NodeRef(NodeInstance& node);
  NodeRef(std::byte* data, std::int32_t size, const NodeTypeMembers& members, const NodeType& nodeType);

  explicit operator bool() const { return data_ != nullptr && members_ != nullptr; }
  std::byte* data() const { return data_; }
  std::int32_t size() const { return size_; }
  const NodeTypeMembers& members() const { return *members_; }
  const NodeType& nodeType() const { return *nodeType_; }
  // The member at an offset inside the viewed bytes.
  template <typename T>
  T* at(std::int32_t offset) const {
    return reinterpret_cast<T*>(data_ + offset);
  }

  std::int32_t inputCount() const;
  std::int32_t outputCount() const;
  std::int32_t propertyCount() const;
  std::int32_t findInput(std::string_view name) const;
  std::int32_t findOutput(std::string_view name) const;
  std::int32_t findProperty(std::string_view name) const;
  bool isInputArray(std::int32_t index) const;
  bool isOutputArray(std::int32_t index) const;

  InputLinkView inputLink(std::int32_t index, std::int32_t arrayIndex = kNoIndex) const;
  OutputLinkView outputLink(std::int32_t index, std::int32_t arrayIndex = kNoIndex) const;
  InputLinkView inputLinkByKey(std::int32_t index, std::string_view key) const;
  std::int32_t inputArraySize(std::int32_t index) const;
  std::int32_t outputArraySize(std::int32_t index) const;

  PropertyValue property(std::int32_t index, std::int32_t arrayIndex = kNoIndex) const;
  NodeRef propertyGroup(std::int32_t index, std::int32_t arrayIndex = kNoIndex) const;
  std::int32_t propertyByKey(std::int32_t index, std::string_view key) const;
  std::int32_t propertyArraySize(std::int32_t index) const;
  std::string propertyValueText(std::int32_t index) const;

  bool resizeInputArray(std::int32_t index, std::int32_t count) const;
  bool resizeOutputArray(std::int32_t index, std::int32_t count) const;
  bool resizePropertyArray(std::int32_t index, std::int32_t count) const;

  // Every non-empty link: ports in order (array elements, keyed entries), then the
  // links inside compound properties, recursively.
  void forEachInputLink(const std::function<void(const InputLinkView&)>& visit) const;
  void forEachOutputLink(const std::function<void(const OutputLinkView&)>& visit) const;

 private:
  NodeRef nested(const NodeTypeProperty& property, std::byte* value) const;

  std::byte* data_ = nullptr;
  std::int32_t size_ = 0;
  const NodeTypeMembers* members_ = nullptr;
  const NodeType* nodeType_ = nullptr;
};

}  // namespace avatar::behavior
