#pragma once

#include "testkit/glb_writer.h"

#include <string>
#include <vector>

namespace body_models {

// The three built-in body models: a "supersimple" document (shared by the first
// two tracker versions, with three torso parameters the tracker renames), and the
// "cobalt" and "mira" documents.
enum class Model { Supersimple, Cobalt, Mira };

// The model as a GLB document with the kinematics extension: skeleton, parameter
// transform, named sets "rigid" and "scale", MinMax limits, capsules and a small
// skinned mesh. Lengths in the document are metres, as glTF has them.
testkit::GlbWriter writeBodyModel(Model model);

// The model's parameter names in index order.
std::vector<std::string> parameterNames(Model model);

}  // namespace body_models
