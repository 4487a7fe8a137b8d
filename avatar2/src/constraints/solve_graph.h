#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "constraints/blackboard.h"
#include "constraints/constraint.h"
#include "constraints/constraint_json.h"
#include "constraints/handle_pool.h"

namespace constraints {

// The constraints of one pass; each slot owns its constraint.
class ConstraintCollection final : public HandlePool<std::unique_ptr<IConstraint>> {
 public:
  Handle<std::unique_ptr<IConstraint>> add(std::unique_ptr<IConstraint> constraint);
};

using ConstraintHandle = Handle<std::unique_ptr<IConstraint>>;

// One pass: its constraints relaxed iterationCount times per solve.
struct SolvePass {
  std::int32_t iterationCount = 1;
  std::shared_ptr<ConstraintCollection> constraints = makePool<ConstraintCollection>();

  void clear();
  void solve(float inverseTimeStep);
};

using SolvePassHandle = Handle<SolvePass>;

// The passes of one solver in their solve order.
class SolveGraph final : public HandlePool<SolvePass> {
 public:
  SolvePassHandle create();
  void clear();
  void remove(const SolvePassHandle& pass);
  void solve(float inverseTimeStep);
  void destroyElement(std::int32_t index) override;

  std::list<std::int32_t> passOrder;
};

// JSON pass and constraint ids to the handles made for them.
class JsonToSolvePassMappings final : public BlackboardComponent {
 public:
  using ConstraintIds = std::unordered_map<std::int32_t, ConstraintHandle>;

  SolvePassHandle findPass(std::int32_t passId) const;
  ConstraintHandle findConstraint(std::int32_t passId, std::int32_t constraintId) const;
  void clear();

  std::unordered_map<std::int32_t, SolvePassHandle> passes;
  std::unordered_map<std::int32_t, ConstraintIds> constraints;
};

bool loadSolveGraphData(SolveGraph& graph, JsonToSolvePassMappings& mappings, const JsonValue& value,
                        const Blackboard& blackboard, std::string& error);
bool loadSolvePass(SolvePass& pass, JsonToSolvePassMappings::ConstraintIds& constraintIds, const JsonValue& object,
                   const Blackboard& blackboard, std::string& error);
const SchemaDocument& solvePassSchema();
const SchemaDocument& solveGraphDataSchema();

}  // namespace constraints
