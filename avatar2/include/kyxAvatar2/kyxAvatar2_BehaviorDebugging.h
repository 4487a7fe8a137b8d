#ifndef KYXAVATAR2_BEHAVIOR_DEBUGGING_H
#define KYXAVATAR2_BEHAVIOR_DEBUGGING_H

#ifndef __cplusplus
#error "this header is C++"
#endif

/* C++ functions for debugging tools: an entity's behaviours, their definitions, the
 * value texts and evaluation trace of the last update, and rig-graph generation. They
 * take no lock and check nothing about the system's state: call them on the main thread
 * while the system runs. A missing entity, behaviour component or named object gives an
 * empty answer (0, null, an empty view). Views point into the entity's behaviour objects
 * and stay valid until they change (value texts: until the entity's next update). */

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kyxAvatar2TrackingRecords.h"
#include "kyxAvatar2_Entity.h"
#include "kyxAvatar2_Export.h"

namespace avatar::behavior {
class BehaviorDef;
class DataflowGraphDef;
struct SubGraphDefIndex;
}  // namespace avatar::behavior

namespace animation {
class Hierarchy;
class Pose;
}  // namespace animation

namespace runtime_rig {
class RigGraphRetargeter;
}  // namespace runtime_rig

/* Bytes the caller owns: capacity in bytes, size the bytes filled. */
struct kyxAvatar2DataBuffer_ {
  std::uint8_t* data;
  std::uint64_t capacity;
  std::uint64_t size;
};

namespace kyxAvatar2::behavior {

/* One node of an evaluation trace: the node's name in its graph (empty when it has
 * none), its type, the nodes it read (with the index of the input through which, -1 for
 * none) and its value texts as (text, name) pairs. */
struct GraphEvaluationTraceNode {
  using Text = std::pair<std::string, std::string>;

  std::string name;
  std::string nodeTypeName;
  std::vector<std::pair<std::shared_ptr<const GraphEvaluationTraceNode>, std::int32_t>> children;
  std::vector<Text> properties;
  std::vector<Text> inputs;
  std::vector<Text> outputs;
};

/* Every behaviour name the entity's linker has seen, in the order it first saw them; the main thread. */
KYXAVATAR2_API std::size_t getNumBehaviors(kyxAvatar2EntityId entity);
/* The behaviour name at index of that list; empty past its end; the main thread. */
KYXAVATAR2_API std::string_view getBehaviorDefName(kyxAvatar2EntityId entity, std::size_t index);
/* The loaded definition behind a behaviour name; the behaviour's item keeps it alive; the main thread. */
KYXAVATAR2_API const avatar::behavior::BehaviorDef* getBehaviorDef(kyxAvatar2EntityId entity,
                                                                   std::string_view behaviorName);
/* A definition built from a behaviour file's text; empty after logging why; the main thread. */
KYXAVATAR2_API std::shared_ptr<const avatar::behavior::BehaviorDef> buildBehaviorFromJson(std::string_view json);
/* The main graph of the named behaviour's definition; null when there is none; the main thread. */
KYXAVATAR2_API const avatar::behavior::DataflowGraphDef* getMainGraphDef(kyxAvatar2EntityId entity,
                                                                         std::string_view behaviorName);
/* The sub-graph at index of the named behaviour's definition; null when there is none; the main
 * thread. */
KYXAVATAR2_API const avatar::behavior::DataflowGraphDef* getSubGraphDef(
    kyxAvatar2EntityId entity, const avatar::behavior::SubGraphDefIndex& index, std::string_view behaviorName);
/* The name under which the behaviour holds the graph definition; the main thread. */
KYXAVATAR2_API std::string_view getGraphDefName(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                                const avatar::behavior::DataflowGraphDef& graph);

/* Stops an attached debugger when the node at nodeIndex of the named graph evaluates
 * (one node per entity: a new call moves it; no debugger, no stop); the main thread. */
KYXAVATAR2_API void setGraphNodeToDebugBreak(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                             std::string_view graphName, std::uint64_t nodeIndex);
/* Draws, through the debug-draw callbacks, the pose of one node output (arrayIndex for
 * one element of an array output) placed by the transforms, which are copied; the main thread. */
KYXAVATAR2_API void setGraphNodeOutputToDebugDraw(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                                  std::string_view graphName, std::uint64_t nodeIndex,
                                                  std::uint64_t outputIndex, std::optional<std::size_t> arrayIndex,
                                                  const std::vector<kyxAvatar2Transform>& transforms);
/* Records the value texts of every later update; the main thread. */
KYXAVATAR2_API void setNodeDebuggingStringsEnabled(kyxAvatar2EntityId entity, bool enabled);
/* Drops the kept trace; when requested, the next update takes a new one; the main thread. */
KYXAVATAR2_API void setGraphEvaluationTraceRequested(kyxAvatar2EntityId entity, bool requested);
/* A fresh copy of the kept trace on every call; empty when none was taken; the main thread. */
KYXAVATAR2_API std::shared_ptr<const GraphEvaluationTraceNode> getGraphEvaluationTrace(kyxAvatar2EntityId entity);
/* The value text of one node input or output at the last update (arrayIndex for one
 * element of an array); needs setNodeDebuggingStringsEnabled, else empty; the main thread. */
KYXAVATAR2_API std::string_view getNodeInputValueString(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                                        std::string_view graphName, std::uint64_t nodeIndex,
                                                        std::uint64_t inputIndex,
                                                        std::optional<std::size_t> arrayIndex);
/* The same for one node output; the main thread. */
KYXAVATAR2_API std::string_view getNodeOutputValueString(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                                         std::string_view graphName, std::uint64_t nodeIndex,
                                                         std::uint64_t outputIndex,
                                                         std::optional<std::size_t> arrayIndex);
/* Copies the property's value text, NUL-terminated, into the buffer and sets its size to
 * the capacity; a text that does not fit ends in "..." (capacity 4 or more). Nothing
 * for a capacity below 2; the main thread. */
KYXAVATAR2_API void getNodePropertyValueString(kyxAvatar2EntityId entity, std::string_view behaviorName,
                                               std::string_view graphName, std::uint64_t nodeIndex,
                                               std::uint64_t propertyIndex, std::optional<std::size_t> arrayIndex,
                                               kyxAvatar2DataBuffer_& buffer);

}  // namespace kyxAvatar2::behavior

namespace kyxAvatar2::runtime_rig {

/* An executable rig graph mapping poses of the source hierarchy onto the target; empty
 * after logging why; the main thread. */
KYXAVATAR2_API std::shared_ptr<::runtime_rig::RigGraphRetargeter> GenerateRigGraph(
    std::shared_ptr<const avatar::behavior::BehaviorDef> rigGraph, const animation::Hierarchy& source,
    const animation::Hierarchy& target, std::shared_ptr<const animation::Pose> pose);

}  // namespace kyxAvatar2::runtime_rig

#endif
