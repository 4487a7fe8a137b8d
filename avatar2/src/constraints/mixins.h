/*
 * Gives constraint classes their common data through base structs, with free functions that read
 * that data and describe it in a schema. The mixin templates wrap these functions as static
 * members, so a constraint inherits the data and calls each part's readJson and addSchema by
 * qualified name. The qualification is needed because the constraint's own functions of those
 * names hide the inherited ones.
 */
#pragma once

#include "constraints/blackboard.h"
#include "constraints/body.h"
#include "constraints/constraint_json.h"
#include "constraints/damped_spring.h"

// The parts constraint types are assembled from, each with its JSON reader and schema.
namespace constraints {

struct TwoBodyConstraint {
  BodyHandle bodyA;
  BodyHandle bodyB;
};

// Factors on each body's own inverse mass: 1 leaves it unchanged, 0 gives the body an effective
// inverse mass of 0 in linearPairTerms.
struct InverseMassWeights {
  float inverseMassWeightA = 1.0f;
  float inverseMassWeightB = 1.0f;
};

struct InterpConstraint {
  BodyHandle endBodyA;
  BodyHandle endBodyB;
  BodyHandle interpBody;
  // Share of end body B in the blend: 0 is A's pose, 1 is B's, and 0.25 weighs the points 0.75 to
  // 0.25.
  float interpFactor = 0.0f;
};

// The body of a JSON body id member (-1 when missing), through the blackboard's mappings.
BodyHandle readBodyMember(const JsonValue& object, std::string_view pointer, const Blackboard& blackboard);

void readDampedSpring(DampedSpring& spring, const JsonValue& object);
void addDampedSpringSchema(JsonDocument& document);
void readTwoBodyConstraint(TwoBodyConstraint& data, const JsonValue& object, const Blackboard& blackboard);
void addTwoBodyConstraintSchema(JsonDocument& document);
void readInverseMassWeights(InverseMassWeights& weights, const JsonValue& object);
void addInverseMassWeightsSchema(JsonDocument& document);
void readInterpConstraint(InterpConstraint& data, const JsonValue& object, const Blackboard& blackboard);
void addInterpConstraintSchema(JsonDocument& document);

// T is not used in the body; it gives each constraint class a distinct base type.
template <typename T>
struct DampedSpringMixin : DampedSpring {
  static void readJson(DampedSpring& spring, const JsonValue& object) { readDampedSpring(spring, object); }
  static void addSchema(JsonDocument& document) { addDampedSpringSchema(document); }
};

template <typename T>
struct TwoBodyConstraintMixin : TwoBodyConstraint {
  static void readJson(TwoBodyConstraint& data, const JsonValue& object, const Blackboard& blackboard) {
    readTwoBodyConstraint(data, object, blackboard);
  }
  static void addSchema(JsonDocument& document) { addTwoBodyConstraintSchema(document); }
};

template <typename T>
struct InverseMassWeightsMixin : InverseMassWeights {
  static void readJson(InverseMassWeights& weights, const JsonValue& object) {
    readInverseMassWeights(weights, object);
  }
  static void addSchema(JsonDocument& document) { addInverseMassWeightsSchema(document); }
};

template <typename T>
struct InterpConstraintMixin : InterpConstraint {
  static void readJson(InterpConstraint& data, const JsonValue& object, const Blackboard& blackboard) {
    readInterpConstraint(data, object, blackboard);
  }
  static void addSchema(JsonDocument& document) { addInterpConstraintSchema(document); }
};

// The linear pair step of two bodies with inverse-mass weights: effective inverse
// masses and the pair denominator for gradients nA and nB.
struct LinearPairTerms {
  float wA;
  float wB;
  // Softness times the squared inverse time step.
  float alpha;
  float gamma;
  // Covers the whole denominator, with alpha and gamma already in it, so they must come from the
  // same r and spring.
  float inverse;
};
LinearPairTerms linearPairTerms(const Body& bodyA, const Body& bodyB, const InverseMassWeights& weights,
                                const DampedSpring& spring, const glm::vec3& nA, const glm::vec3& nB, float r);

}  // namespace constraints
