#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "constraints/blackboard.h"
#include "constraints/body.h"
#include "constraints/constraint_json.h"

namespace constraints {

class SolveGraph;

// The work measures of one step.
struct SolveStatistics {
  std::int32_t bodyCount = 0;
  float maxWorkDone = 0.0f;
  float minWorkDone = 0.0f;
  float avgWorkDone = 0.0f;
};

// The bodies of one solver, a shared pool.
class BodyCollection final : public HandlePool<Body> {
 public:
  BodyHandle create();
  void clear();

  // Moves every enabled, integrated body by its velocities over 1 / r.
  void integrate(const glm::vec3& acceleration, float inverseTimeStep);
  void step(SolveGraph& graph, float inverseTimeStep);
  void stepWithStatistics(SolveGraph& graph, float inverseTimeStep, SolveStatistics& statistics);

 private:
  struct Predicted {
    std::size_t slot;
    glm::vec3 position;
    glm::quat rotation;
  };
};

// JSON body ids to the bodies made for them.
class JsonToBodyMappings final : public BlackboardComponent {
 public:
  BodyHandle findBody(std::int32_t id) const;
  void clear() { bodies.clear(); }

  std::unordered_map<std::int32_t, BodyHandle> bodies;
};

bool loadBodyData(BodyCollection& collection, JsonToBodyMappings& mappings, const JsonValue& value, std::string& error);
void readBody(Body& body, const JsonValue& object);
const SchemaDocument& bodySchema();
const SchemaDocument& bodyDataSchema();

}  // namespace constraints
