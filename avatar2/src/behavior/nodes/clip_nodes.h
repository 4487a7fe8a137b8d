#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behavior/behavior.h"
#include "behavior/node_instance.h"
#include "behavior/string_ids.h"
#include "behavior/value_types.h"

namespace animation {
struct Clip;
}

namespace avatar::behavior {

class DataflowGraph;

// Runs a state machine of the behaviour (a sub-graph) and passes its pose on.
class AnimStateMachineNode : public NodeInstanceStateful {
 public:
  struct State {
    std::shared_ptr<DataflowGraph> graph;
  };
  static void initState(State& state, DataflowGraph& graph, const AnimStateMachineNode& node);

  NodeOutputLink output;
  SubGraphDefIndex stateMachine;
};

// Finds a clip of the avatar by name; the clip is kept until the name changes or the
// behaviour's animation assets are refreshed.
class LookUpAnimClipNode : public NodeInstanceStateful {
 public:
  struct State {
    StringTable::Id cachedNameId = 0;
    std::shared_ptr<const animation::Clip> clip;
    std::unique_ptr<Behavior::RefreshSink> refreshListener;
  };
  static void initState(State& state, DataflowGraph& graph, const LookUpAnimClipNode& node);

  NodeInputLink inputAnimClipName;
  NodeOutputLink outputAnimClip;
  std::string animClipName;
};

// Plays a clip over time into a pose, with its float tags, raising "animationFinished"
// and its timeline events.
class SampleAnimClipNode : public NodeInstanceStateful {
 public:
  struct TimelineEvent {
    std::string name;
    float frame = 0.0f;
  };
  struct State {
    float phase = 0.0f;
    bool finished = false;
    std::vector<std::uint64_t> eventIds;
  };
  SampleAnimClipNode();
  static void initState(State& state, DataflowGraph& graph, const SampleAnimClipNode& node);

  NodeInputLink inputAnimClip;
  NodeInputLink inputPhase;
  NodeInputLink inputRate;
  NodeOutputLink outputPose;
  AnimClipIndex clip;
  std::vector<AnimClipIndex> taggedClips;
  float phase = 0.0f;
  float rate = 1.0f;
  std::optional<std::int32_t> startFrame;
  std::optional<std::int32_t> endFrame;
  std::optional<bool> looping;
  std::vector<TimelineEvent> events;
  std::uint64_t animationFinishedEventId = 0;
};

namespace nodes {
void registerAnimStateMachineNode();
void registerLookUpAnimClipNode();
void registerSampleAnimClipNode();
}  // namespace nodes

}  // namespace avatar::behavior
