#pragma once

#include "testkit/glb_writer.h"

namespace kinetra::testing {

// A GLB character: joints shoulder -> elbow -> wrist (with the kinematics extension
// types), a capsule under the elbow, a locator under the wrist, and a skinned mesh
// node of four vertices and two triangles.
struct ArmGlb {
  testkit::GlbWriter writer;
  int meshNode = -1;
  int wristNode = -1;
  int positions = -1;
  int indices = -1;
};

// jointBits 16 or 8 for the JOINTS_ accessors; twoSets adds JOINTS_1 and WEIGHTS_1.
ArmGlb makeArmGlb(int jointBits = 16, bool twoSets = false);

}  // namespace kinetra::testing
