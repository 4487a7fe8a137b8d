/*
 * Fills the shared parts of a constraint from JSON, adds the matching properties to a schema
 * document, and computes the terms of a two-body linear correction. Each reader and its schema
 * function name the same members, so a renamed or added member has to change in both. Body members
 * go through readBodyMember, which needs the id mappings to be on the blackboard before a
 * constraint is read.
 */
#include "constraints/mixins.h"

#include <glm/geometric.hpp>

#include "constraints/body_collection.h"
#include "constraints/schema_builders.h"

namespace constraints {

// Without mappings the result is a default handle rather than an error; the constraints test their
// handles with isValid before they project.
BodyHandle readBodyMember(const JsonValue& object, std::string_view pointer, const Blackboard& blackboard) {
  const JsonToBodyMappings* mappings = blackboard.find<JsonToBodyMappings>();
  return mappings == nullptr ? BodyHandle{} : mappings->findBody(readInt(object, pointer, -1));
}

// Missing members get these constants, not the spring's previous values, so a second read resets
// them. Zero softness makes both alpha and gamma zero in linearPairTerms.
void readDampedSpring(DampedSpring& spring, const JsonValue& object) {
  spring.damping = readFloat(object, "/Damping", 0.0f);
  spring.softness = readFloat(object, "/Softness", 0.0f);
  spring.correctionWeighting = readFloat(object, "/CorrectionWeighting", 1.0f);
}

// The empty pointer addresses the document itself. Several of these schema functions can run on
// one document, since setting "object" again just overwrites the same type.
void addDampedSpringSchema(JsonDocument& document) {
  addObjectProperty(document, document, "");
  addNumberProperty(document, document, "/properties/Damping");
  addNumberProperty(document, document, "/properties/Softness");
  addNumberProperty(document, document, "/properties/CorrectionWeighting");
}

void readTwoBodyConstraint(TwoBodyConstraint& data, const JsonValue& object, const Blackboard& blackboard) {
  data.bodyA = readBodyMember(object, "/BodyA", blackboard);
  data.bodyB = readBodyMember(object, "/BodyB", blackboard);
}

void addTwoBodyConstraintSchema(JsonDocument& document) {
  addObjectProperty(document, document, "");
  addIntegerProperty(document, document, "/properties/BodyA");
  addIntegerProperty(document, document, "/properties/BodyB");
}

void readInverseMassWeights(InverseMassWeights& weights, const JsonValue& object) {
  weights.inverseMassWeightA = readFloat(object, "/InverseMassWeightA", 1.0f);
  weights.inverseMassWeightB = readFloat(object, "/InverseMassWeightB", 1.0f);
}

void addInverseMassWeightsSchema(JsonDocument& document) {
  addObjectProperty(document, document, "");
  addNumberProperty(document, document, "/properties/InverseMassWeightA");
  addNumberProperty(document, document, "/properties/InverseMassWeightB");
}

void readInterpConstraint(InterpConstraint& data, const JsonValue& object, const Blackboard& blackboard) {
  data.endBodyA = readBodyMember(object, "/EndBodyA", blackboard);
  data.endBodyB = readBodyMember(object, "/EndBodyB", blackboard);
  data.interpBody = readBodyMember(object, "/InterpBody", blackboard);
  data.interpFactor = readFloat(object, "/InterpFactor", 0.0f);
}

void addInterpConstraintSchema(JsonDocument& document) {
  addObjectProperty(document, document, "");
  addIntegerProperty(document, document, "/properties/EndBodyA");
  addIntegerProperty(document, document, "/properties/EndBodyB");
  addIntegerProperty(document, document, "/properties/InterpBody");
  addNumberProperty(document, document, "/properties/InterpFactor");
}

LinearPairTerms linearPairTerms(const Body& bodyA, const Body& bodyB, const InverseMassWeights& weights,
                                const DampedSpring& spring, const glm::vec3& nA, const glm::vec3& nB, float r) {
  LinearPairTerms terms;
  terms.wA = bodyA.inverseMass * weights.inverseMassWeightA;
  terms.wB = bodyB.inverseMass * weights.inverseMassWeightB;
  terms.alpha = spring.softness * r * r;
  terms.gamma = spring.softness * spring.damping;
  // With r = 60, softness 0.001, damping 10, wA = 1, wB = 0.5 and unit gradients, alpha is 3.6 and
  // gamma 0.01, so inverseDenominator gets 1.6 * 1.5 + 3.6 = 6.
  terms.inverse = inverseDenominator(
      (1.0f + terms.gamma * r) * (glm::dot(nA, nA) * terms.wA + glm::dot(nB, nB) * terms.wB) + terms.alpha);
  return terms;
}

}  // namespace constraints
