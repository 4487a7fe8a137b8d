#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "animation/hierarchy.h"
#include "behavior/dataflow_graph.h"
#include "behavior/dataflow_graph_def.h"
#include "behavior/node_instance.h"
#include "behavior/node_type.h"
#include "node_fixture.h"

namespace experimental_test {

using nodes_test::PosePtr;

// "uniformPose": properties "x", "angle" (radians about Z), "tag" (float tag "t") and
// "event" (an event name, none when empty); output "output": a pooled pose with every
// joint set at translation (x, 0, 0) and that local rotation, float channel 0 set to x.
struct UniformPoseNode : avatar::behavior::NodeInstance {
  avatar::behavior::NodeOutputLink output;
  float x = 0.0f;
  float angle = 0.0f;
  float tag = 0.0f;
  std::string event;
};

// A chain root - j1 - j2 - j3 - j4 - j5, and "side" under the root.
std::shared_ptr<animation::Hierarchy> chainRig();

// The behaviour fixture with the experimental node types registered and the dyno domain
// up (event payloads are dyno values).
class ExperimentalFixture : public nodes_test::NodeFixture {
 protected:
  ExperimentalFixture();
  ~ExperimentalFixture() override;

  // A node JSON object of the type and name with further members.
  static std::string node(const std::string& type, const std::string& name, const std::string& members = "");
  // The first node of the main graph of that class, and its state in the main graph.
  template <typename Node>
  Node* mainNode() const {
    for (const auto& each : behavior->mainGraph()->definition()->nodes())
      if (typeid(*each) == typeid(Node)) return static_cast<Node*>(each.get());
    return nullptr;
  }
  template <typename Node>
  typename Node::State* mainState() const {
    Node* found = mainNode<Node>();
    if (found == nullptr || found->stateOffsetValue < 0) return nullptr;
    return reinterpret_cast<typename Node::State*>(behavior->mainGraph()->stateMemory().data() +
                                                   found->stateOffsetValue);
  }

 private:
  bool domainStarted_ = false;
};

}  // namespace experimental_test
