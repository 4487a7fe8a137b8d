#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace avatar::controller {

// The names of a comma-separated list: every non-empty field, untrimmed.
std::set<std::string, std::less<>> splitNodeNames(std::string_view list);

// Appends root and, depth first in increasing index, every node below it; parents
// holds each node's parent index (-1 for a top-level node).
void collectSubtree(std::span<const std::int32_t> parents, std::int32_t root, std::vector<std::int32_t>& out);

}  // namespace avatar::controller
