#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "behavior/behavior_def.h"
#include "behavior/behavior_library.h"
#include "rig/rig_graph_retargeter.h"
#include "rig/nodes/rig_node_types.h"

namespace rig_test {

// The behaviour library with the rig types, as start-up leaves it.
inline void registerRigTypes() {
  avatar::behavior::initializeBehaviorLibrary();
  runtime_rig::registerRigGraphTypes();
}

// A rig graph: one dataflow graph of the nodes and links (JSON arrays' contents) and
// the metadata object's members.
inline std::string rigGraphJson(std::string_view nodes, std::string_view links,
                                std::string_view metadata = R"("rigGraphVersion": 2)") {
  return R"({"metadata": {)" + std::string(metadata) + R"(}, "graphs": [{"type": "dataflow", "nodes": [)" +
         std::string(nodes) + R"(], "links": [)" + std::string(links) + "]}]}";
}

// The describe texts of the retargeter's commands, in order.
inline std::vector<std::string> describeCommands(const runtime_rig::RigGraphRetargeter& retargeter) {
  std::vector<std::string> texts;
  for (const auto& command : retargeter.commands())
    texts.push_back(command->describe(retargeter.sourceBuffer(), retargeter.targetBuffer()));
  return texts;
}

}  // namespace rig_test
