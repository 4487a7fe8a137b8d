/*
 * Steps a pool of bodies: integration predicts where the velocities carry them, then the solve
 * graph corrects that prediction. The variant with statistics copies the predicted placements
 * between the two stages and measures how far the solve moved each counted body. Slots are walked
 * by index, so each has to be checked for use first.
 */
#include "constraints/body_collection.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "constraints/constraint_math.h"
#include "constraints/solve_graph.h"

namespace constraints {

BodyHandle BodyCollection::create() { return createInPool<Body>(*this, Body{}); }

void BodyCollection::clear() {
  releaseAll();
  items.clear();
}

void BodyCollection::integrate(const glm::vec3& acceleration, float inverseTimeStep) {
  // A reset steps with r = 0: the bodies are placed, not moved over an unbounded time.
  if (inverseTimeStep > 65536.0f || inverseTimeStep <= 0.0f) return;
  const float h = 1.0f / inverseTimeStep;
  // The loss per step grows with h up to a limit: the factor is 0.995 at h = 1/60 and 0.99 from h
  // = 1/30 on.
  const float damping = 1.0f - 0.01f * std::min(1.0f, 30.0f * h);
  for (std::size_t slot = 0; slot < items.size(); ++slot) {
    Body& body = items[slot];
    if (!isInUse(slot) || !body.enabled || !body.integrated) continue;
    body.linearVelocity += h * acceleration;
    body.centerOfMass += h * body.linearVelocity;
    body.angularVelocity *= damping;
    const float w = glm::length(body.angularVelocity);
    if (w == 0.0f) continue;
    // Half the angle of this step, as the quaternion needs. The cap of 3 pi radians per second
    // limits the turn only, not the stored velocity.
    const float a = std::min(w, 3.0f * kPi) * h * 0.5f;
    const glm::vec3 v = body.angularVelocity / w * std::sin(a);
    body.rotation = glm::quat(std::cos(a), v.x, v.y, v.z) * body.rotation;
  }
}

void BodyCollection::step(SolveGraph& graph, float inverseTimeStep) {
  integrate(glm::vec3(0.0f), inverseTimeStep);
  graph.solve(inverseTimeStep);
}

void BodyCollection::stepWithStatistics(SolveGraph& graph, float inverseTimeStep, SolveStatistics& statistics) {
  integrate(glm::vec3(0.0f), inverseTimeStep);
  std::vector<Predicted> predicted;
  for (std::size_t slot = 0; slot < items.size(); ++slot) {
    const Body& body = items[slot];
    // The work below is divided by the inverse mass, so immovable and nearly immovable bodies are
    // left out.
    if (isInUse(slot) && body.enabled && body.inverseMass >= kMinInertia)
      predicted.push_back({slot, body.centerOfMass, body.rotation});
  }
  graph.solve(inverseTimeStep);
  // Opposite extremes, so that the first body replaces both. With no body counted they remain, and
  // only the average becomes 0.
  statistics = {0, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 0.0f};
  float sum = 0.0f;
  for (const Predicted& before : predicted) {
    const Body& body = items[before.slot];
    const glm::vec3 dx = body.centerOfMass - before.position;
    const glm::quat& q = body.rotation;
    const glm::quat relative = q * glm::conjugate(before.rotation);
    // This is the w of the relative rotation, the cosine of half its angle.
    const float s = glm::dot(q, before.rotation);
    const glm::vec3 v(relative.x, relative.y, relative.z);
    float angle;
    if (std::fabs(s) <= kCosHalfRadian) {
      angle = 2.0f * std::acos(std::clamp(s, -1.0f, 1.0f));
    } else {
      angle = 2.0f * std::asin(std::min(1.0f, glm::length(v)));
      // asin of the length cannot tell s from -s; a negative s means an angle beyond pi.
      if (s < 0.0f) angle = kTwoPi - angle;
    }
    const float sine2 = 1.0f - s * s;
    const glm::vec3 axis = sine2 > 0.0f ? v / std::sqrt(sine2) : glm::vec3(0.0f, 0.0f, 1.0f);
    // With no turn, a dx of length 0.1, r = 60 and inverse mass 1, the work is 0.01 * 60 = 0.6.
    const float work = (body.momentOfInertia * angle * angle * glm::dot(axis, axis) + glm::dot(dx, dx)) *
                       inverseTimeStep / body.inverseMass;
    statistics.minWorkDone = std::min(statistics.minWorkDone, work);
    statistics.maxWorkDone = std::max(statistics.maxWorkDone, work);
    sum += work;
    ++statistics.bodyCount;
  }
  statistics.avgWorkDone = statistics.bodyCount == 0 ? 0.0f : sum / static_cast<float>(statistics.bodyCount);
}

BodyHandle JsonToBodyMappings::findBody(std::int32_t id) const {
  auto found = bodies.find(id);
  return found == bodies.end() ? BodyHandle{} : found->second;
}

}  // namespace constraints
