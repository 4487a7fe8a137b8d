#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "geometric/diffraction_graph.h"
#include "mesh_simplification/editable_mesh.h"
#include "support/test_geometry.h"

// Builds an editable mesh from a test mesh with its coinciding vertices welded.
void weldInto(kyxa::math::EditableMesh& mesh, const TestMesh& input);
// The mesh edge between the vertices at two positions.
std::uint32_t edgeBetween(const kyxa::math::EditableMesh& mesh, std::initializer_list<float> p,
                          std::initializer_list<float> q);

// Closed boxes standing on y = 0, 3 high, with their vertical edges as candidates,
// turned into diffraction edges with quads 0.3 wide and the two hierarchies.
struct EdgeScene {
  TestMesh solids;
  std::unique_ptr<kyxa::math::EditableMesh> mesh = std::make_unique<kyxa::math::EditableMesh>();
  kyxa::TriangleQuery tracer;
  kyxa::TriangleQuery edgeQuery;
  std::vector<kyxa::DiffractionEdge> edges;
  kyxa::DiffractionMesh quads;

  // The vertical edge standing at (x, z).
  std::uint32_t edgeAt(float x, float z) const;
};

// Boxes given as (x0, z0, x1, z1) footprints.
EdgeScene boxScene(const std::vector<std::vector<float>>& footprints);
// An L-shaped wall and a doorway between two pillars (16 edges).
EdgeScene wallAndDoorway();
// n x n pillars of 1 x 1 on a grid of pitch 3 (4 n^2 edges).
EdgeScene boxGrid(std::uint32_t n);
// Settings that shoot many rays.
kyxa::DiffractionGraph denseGraph();
