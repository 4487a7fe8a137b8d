#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "behavior/graph_ports.h"
#include "core/names/string_table.h"

namespace avatar::behavior {

class BehaviorDefBuilder;
class DataflowGraphDef;

// Whatever contributes one graph to a behaviour definition.
class IDataflowGraphDefBuilder {
 public:
  virtual ~IDataflowGraphDefBuilder() = default;
  virtual StringTable::Id name() const = 0;
  // Whether the graph is the behaviour's main graph ("main").
  virtual bool isMain() const = 0;
  // 1 for a plain dataflow graph, 2 for a state machine.
  virtual int graphKind() const = 0;
  virtual void addGraphInput(std::string_view name, const DataType* type, std::string_view defaultLink) = 0;
  virtual void addGraphOutput(std::string_view name, const DataType* type) = 0;
  virtual std::span<const GraphInput> graphInputs() const = 0;
  virtual std::span<const GraphOutput> graphOutputs() const = 0;
  // The new definition, or null after logging why.
  virtual std::shared_ptr<DataflowGraphDef> build(BehaviorDefBuilder& behaviorBuilder) = 0;
};

}  // namespace avatar::behavior
