#pragma once

#include <glm/vec3.hpp>

#include "constraints/body.h"

namespace constraints {

// Stiffness, damping and error scale of a constraint, with the XPBD correction steps
// through which the constraints move their bodies. s is the compliance (softness),
// t the damping, r the inverse time step; accumulators hold the per-axis multipliers.
struct DampedSpring {
  float softness = 0.0f;
  float damping = 0.0f;
  float correctionWeighting = 1.0f;

  static void correctAngular(glm::vec3& accumulator, Body& body, float weight, const glm::vec3& n, float e, float r,
                             float s, float t);
  static void correctAngularPair(glm::vec3& accumulatorA, glm::vec3& accumulatorB, Body& bodyA, Body& bodyB,
                                 float weightA, float weightB, const glm::vec3& nA, const glm::vec3& nB, float e,
                                 float r, float s, float t);
  static void correctLinear(glm::vec3& accumulator, Body& body, float weight, const glm::vec3& n, float e, float r,
                            float s, float t);
  // wA and wB are the effective inverse masses; inverseDenominator is 1 / D (1 for D = 0).
  static void correctLinearPair(glm::vec3& accumulatorA, glm::vec3& accumulatorB, Body& bodyA, Body& bodyB, float wA,
                                float wB, const glm::vec3& nA, const glm::vec3& nB, float e, float r, float alpha,
                                float gamma, float inverseDenominator);
  // Turns one body by the multiplier change of gradient n (the second half of an angular step).
  static void applyAngular(glm::vec3& accumulator, Body& body, float w, const glm::vec3& n, float e, float r,
                           float alpha, float gamma, float inverseDenominator);
};

// 1 / D, or 1 when D is 0.
float inverseDenominator(float denominator);

}  // namespace constraints
