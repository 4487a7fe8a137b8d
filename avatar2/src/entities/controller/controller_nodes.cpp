/*
 * Helpers for preparing a controller model: one reads the node names given in the manifest, the
 * other gathers a node and its descendants from an array of parent indices.
 */
#include "entities/controller/controller_nodes.h"

#include <utility>

namespace avatar::controller {

std::set<std::string, std::less<>> splitNodeNames(std::string_view list) {
  std::set<std::string, std::less<>> names;
  // Each round takes the text up to the next comma: "a,,b" yields a, an empty field that is
  // dropped, and b. The set also removes repeated names.
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    const std::string_view field = list.substr(0, comma);
    if (!field.empty()) names.emplace(field);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

void collectSubtree(std::span<const std::int32_t> parents, std::int32_t root, std::vector<std::int32_t>& out) {
  const auto count = static_cast<std::int32_t>(parents.size());
  if (root < 0 || root >= count) return;
  std::vector<std::vector<std::int32_t>> children(parents.size());
  for (std::int32_t node = 0; node < count; ++node) {
    const std::int32_t parent = parents[static_cast<std::size_t>(node)];
    // Out-of-range parents and nodes that are their own parent add no child link.
    if (parent >= 0 && parent < count && parent != node) children[static_cast<std::size_t>(parent)].push_back(node);
  }
  // Each node is listed once, even when the parent indices form a loop.
  std::vector<bool> listed(parents.size(), false);
  std::vector<std::pair<std::int32_t, std::size_t>> stack{{root, 0}};
  listed[static_cast<std::size_t>(root)] = true;
  out.push_back(root);
  // With parents {-1, 0, 0, 1} and root 0, the output is 0, 1, 3, 2. An explicit stack replaces
  // recursion, so a deep hierarchy cannot exhaust the call stack.
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    const auto& below = children[static_cast<std::size_t>(node)];
    if (next == below.size()) {
      stack.pop_back();
      continue;
    }
    // next must advance before emplace_back, which may reallocate the stack and invalidate the
    // references to its top entry.
    const std::int32_t child = below[next++];
    if (listed[static_cast<std::size_t>(child)]) continue;
    listed[static_cast<std::size_t>(child)] = true;
    out.push_back(child);
    stack.emplace_back(child, 0);
  }
}

}  // namespace avatar::controller
