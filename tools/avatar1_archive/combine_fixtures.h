#pragma once

#include "asset_files.h"

// Part meshes for the tests of a body's mesh combine: a body with blend shapes and two
// submeshes, clothing, beards with and without the body's blend-shape count, and parts
// that together pass the combine's vertex and joint limits.
namespace avatar1_files {

struct CombineFixtures {
  MeshFile body;           // 5 joints, 3 blend shapes, 2 submeshes
  MeshFile clothing;       // the body's skeleton, no blend shapes
  MeshFile eyewear;        // 1 joint
  MeshFile beard;          // 1 joint, the body's 3 blend shapes
  MeshFile beardMismatch;  // 1 joint, 2 blend shapes
  MeshFile wideBody;       // 40,000 vertices
  MeshFile wideClothing;   // 30,000 vertices: 70,000 together
  MeshFile jointyBody;     // 40 joints
  MeshFile jointyEyewear;  // 30 joints: 70 together
};

CombineFixtures combineFixtures();

}  // namespace avatar1_files
