#pragma once

namespace test_support {

// The least behaviour document that builds: an empty main dataflow graph.
inline constexpr const char* kMinimalBehavior = R"({"graphs": [{"type": "dataflow", "nodes": [], "links": []}]})";

}  // namespace test_support
