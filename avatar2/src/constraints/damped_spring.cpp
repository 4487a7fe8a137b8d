/*
 * Moves or turns bodies to reduce a constraint error e, one correction per call. The correct
 * functions derive alpha, gamma and the inverse denominator, except correctLinearPair, which takes
 * them ready-made. The apply functions then add the multiplier change to the accumulator, the
 * body's position or rotation, and its velocity. Callers must carry the accumulator between
 * passes, since the softness term reads it.
 */
#include "constraints/damped_spring.h"

#include <glm/geometric.hpp>

namespace constraints {
namespace {

// Products of vectors here are per axis, so damping on x depends on the x velocity alone.
glm::vec3 multiplierChange(const glm::vec3& accumulator, const glm::vec3& velocity, const glm::vec3& n, float e,
                           float alpha, float gamma, float inverse) {
  return (n * e - accumulator * alpha - n * gamma * n * velocity) * inverse;
}

void applyLinear(glm::vec3& accumulator, Body& body, float w, const glm::vec3& n, float e, float r, float alpha,
                 float gamma, float inverse) {
  const glm::vec3 delta = multiplierChange(accumulator, body.linearVelocity, n, e, alpha, gamma, inverse);
  accumulator += delta;
  body.centerOfMass += w * delta;
  // Velocity gains the move divided by the time step: a move of 0.1 at r = 60 adds 6.
  body.linearVelocity += w * delta * r;
}

}  // namespace

// With zero weight and zero softness the denominator is 0. The 1 avoids a division by zero, and
// the body still stays put because its move is scaled by w = 0.
float inverseDenominator(float denominator) { return denominator == 0.0f ? 1.0f : 1.0f / denominator; }

void DampedSpring::applyAngular(glm::vec3& accumulator, Body& body, float w, const glm::vec3& n, float e, float r,
                                float alpha, float gamma, float inverse) {
  const glm::vec3 delta = multiplierChange(accumulator, body.angularVelocity, n, e, alpha, gamma, inverse);
  accumulator += delta;
  const glm::vec3 move = w * delta;
  body.rotateBy(move);
  body.angularVelocity += move * r;
}

void DampedSpring::correctAngular(glm::vec3& accumulator, Body& body, float weight, const glm::vec3& n, float e,
                                  float r, float s, float t) {
  const float alpha = r * r * s;
  const float gamma = s * t;
  const float w = body.inverseMass * weight * inverseInertia(body);
  // For r = 60, s = 0.001, t = 10, w = 1 and a unit n, alpha is 3.6 and gamma 0.01, so the
  // denominator is 1.6 + 3.6 = 5.2.
  const float inverse = inverseDenominator((1.0f + gamma * r) * (glm::dot(n, n) * w) + alpha);
  applyAngular(accumulator, body, w, n, e, r, alpha, gamma, inverse);
}

void DampedSpring::correctAngularPair(glm::vec3& accumulatorA, glm::vec3& accumulatorB, Body& bodyA, Body& bodyB,
                                      float weightA, float weightB, const glm::vec3& nA, const glm::vec3& nB, float e,
                                      float r, float s, float t) {
  const float alpha = r * r * s;
  const float gamma = s * t;
  const float wA = bodyA.inverseMass * weightA * inverseInertia(bodyA);
  const float wB = bodyB.inverseMass * weightB * inverseInertia(bodyB);
  // One denominator for both bodies splits the correction by weight: with s = 0, unit gradients,
  // wA = 1, wB = 3, e = 0.4 and no accumulated multiplier, A turns by 0.1 and B by 0.3.
  const float inverse =
      inverseDenominator((1.0f + gamma * r) * (glm::dot(nA, nA) * wA + glm::dot(nB, nB) * wB) + alpha);
  applyAngular(accumulatorA, bodyA, wA, nA, e, r, alpha, gamma, inverse);
  applyAngular(accumulatorB, bodyB, wB, nB, e, r, alpha, gamma, inverse);
}

void DampedSpring::correctLinear(glm::vec3& accumulator, Body& body, float weight, const glm::vec3& n, float e, float r,
                                 float s, float t) {
  const float alpha = r * r * s;
  const float gamma = s * t;
  const float w = body.inverseMass * weight;
  const float inverse = inverseDenominator((1.0f + gamma * r) * (glm::dot(n, n) * w) + alpha);
  applyLinear(accumulator, body, w, n, e, r, alpha, gamma, inverse);
}

// Unlike the angular pair, the weights are used as passed, without multiplying by inverse mass.
// The inverse must come from these same weights and gradients.
void DampedSpring::correctLinearPair(glm::vec3& accumulatorA, glm::vec3& accumulatorB, Body& bodyA, Body& bodyB,
                                     float wA, float wB, const glm::vec3& nA, const glm::vec3& nB, float e, float r,
                                     float alpha, float gamma, float inverse) {
  applyLinear(accumulatorA, bodyA, wA, nA, e, r, alpha, gamma, inverse);
  applyLinear(accumulatorB, bodyB, wB, nB, e, r, alpha, gamma, inverse);
}

}  // namespace constraints
