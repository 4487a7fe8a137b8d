/*
 * Fills a PortArrayAccess with functions that count, resize and index a std::vector at a member
 * offset of a node, hiding the element type behind void pointers.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "behavior/node_ref.h"

namespace avatar::behavior {

// Array access to a std::vector<Element> member of a node object (or compound value).
template <typename Element>
PortArrayAccess vectorArrayAccess(std::int32_t memberOffset) {
  PortArrayAccess access;
  // The lambdas capture nothing and read the offset back through self.
  access.memberOffset = memberOffset;
  access.count = [](const PortArrayAccess& self, const NodeRef& node) {
    return static_cast<std::int32_t>(node.at<std::vector<Element>>(self.memberOffset)->size());
  };
  access.resize = [](const PortArrayAccess& self, const NodeRef& node, std::int32_t count) {
    // A negative count would become a huge size_t in the cast below.
    if (count < 0) return false;
    node.at<std::vector<Element>>(self.memberOffset)->resize(static_cast<std::size_t>(count));
    return true;
  };
  access.element = [](const PortArrayAccess& self, const NodeRef& node, std::int32_t index) -> void* {
    // Indexing is unchecked, so callers keep 0 <= index < count; a later resize can invalidate the
    // pointer.
    return &(*node.at<std::vector<Element>>(self.memberOffset))[static_cast<std::size_t>(index)];
  };
  access.constElement = [](const PortArrayAccess& self, const NodeRef& node, std::int32_t index) -> const void* {
    return &(*node.at<const std::vector<Element>>(self.memberOffset))[static_cast<std::size_t>(index)];
  };
  return access;
}

}  // namespace avatar::behavior
