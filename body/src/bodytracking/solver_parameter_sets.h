#pragma once

#include "bodytracking/body_tracking_config.h"

#include "kinetra/character.h"

#include <vector>

namespace KYXBodyTracking {

// The subsets of model parameters the tracker's solves and smoothness terms use.
struct SolverParameterSets {
  kinetra::ParameterSet rigid;
  kinetra::ParameterSet headNeck;
  kinetra::ParameterSet spine;
  kinetra::ParameterSet arms;
  kinetra::ParameterSet leftForearm;
  kinetra::ParameterSet rightForearm;
  kinetra::ParameterSet legs;
  kinetra::ParameterSet root;
  kinetra::VectorXf parameterWeights;
};

// Throws "No parameters found for joint" when a limb drives no parameter.
SolverParameterSets buildSolverParameterSets(const BodyTrackingConfig& config, const kinetra::Character& character);
// Joints whose chain of parents, themselves included, holds one of the given joints.
std::vector<size_t> jointSubtree(const kinetra::Character& character, const std::vector<size_t>& joints);
kinetra::ParameterSet parametersOfJoints(const kinetra::Character& character, const std::vector<size_t>& joints);

}  // namespace KYXBodyTracking
