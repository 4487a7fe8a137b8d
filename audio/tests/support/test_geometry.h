#pragma once

#include <cstdint>
#include <vector>

// Test geometry for the acoustic mesh code: positions are four floats a vertex
// (w = 0), triangles three indices each, counter-clockwise seen from the front.
struct TestMesh {
  std::vector<float> positions;
  std::vector<std::uint32_t> triangles;
  std::vector<std::int32_t> materials;  // one per triangle, or empty

  std::uint32_t vertexCount() const { return std::uint32_t(positions.size() / 4); }
  std::uint32_t triangleCount() const { return std::uint32_t(triangles.size() / 3); }
  std::uint32_t addVertex(float x, float y, float z);
  void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t material = 0);
  // Appends another mesh, its indices shifted.
  void append(const TestMesh& other);
};

// A closed axis-aligned box from lo to hi, each face an n x n grid of quads facing
// out (12 n^2 triangles). The faces do not share vertices: welding joins them.
TestMesh closedBox(const float lo[3], const float hi[3], std::uint32_t n);
// A sphere of the given radius: each icosahedron face cut into n^2 triangles
// (20 n^2), the faces again welded together by the preparation.
TestMesh icosphere(float radius, std::uint32_t n);
// The angle subtended by the longest edge of icosphere(radius, n), for the sagitta.
float icosphereLongestEdge(float radius, std::uint32_t n);
// A flat terrain of tiles x tiles square tiles of the given size in the plane
// z = 0, facing +z, tiles alternately cut into m and 2m quads per side: every
// border between two tiles is a T-junction crack.
TestMesh crackedTerrain(std::uint32_t tiles, float tileSize, std::uint32_t m);
// A flat square floor of side `size`, an n x n grid of quads facing +z.
TestMesh flatFloor(float size, std::uint32_t n);
// A rough floor facing +y: an nx x nz grid of quads over width (x) by depth (z),
// centred on the y axis at height `base`, each vertex raised by a pseudo-random
// height in [0, relief] (2 nx nz triangles, which simplification keeps for a relief
// well above its tolerance).
TestMesh roughFloor(float width, float depth, std::uint32_t nx, std::uint32_t nz, float relief, float base);
// Two closed unit cubes that share one edge (x = 1, y = 1), welded like the boxes.
TestMesh cubesSharingEdge();
// A room from lo to hi: a closed box whose faces look inwards (12 triangles).
TestMesh shoebox(const float lo[3], const float hi[3]);
// An L-shaped room of the given height on the floor z = 0, faces looking inwards: one
// arm along x from (0, 0) to (length, width), the other along y from (0, 0) to
// (width, length).
TestMesh lShapedRoom(float length, float width, float height);
// A closed unit-high box (-0.5 .. 0.5 across, 0 .. 1 up) resting on a closed floor
// slab 10 wide and 0.005 thick whose top is at y = 0; the two share no vertex.
TestMesh boxOnFloor();
// A closed wall 2 long (x), 1 high (y) and `thickness` thick (z), centred on z = 0.
TestMesh thinWall(float thickness);
// A flat strip in the plane y = 0 bent at a right angle: along x from 0 to 2 at
// z in [-0.1, 0], then along z from 0 to 2 at x in [2, 2.1]; its outer border runs
// x = 0 .. 2 on z = 0, then z = 0 .. 2 on x = 2, in steps of 0.5.
TestMesh lShapedRun();
// Two rooms side by side along x, each 4.1 x 3 x 4 inside (x in [-4.2, -0.1] and
// [0.1, 4.2], y in [0, 3], z in [-2, 2]), walls 0.2 thick, joined by a door 1 wide
// (z in [-0.5, 0.5]) and 2 high in the shared wall (filled when `closed`).
TestMesh twoRoomsWithDoor(bool closed = false);
// The 10 x 7 x 3 m shoebox (faces looking inwards, z up) furnished with an 8 x 6 grid
// of closed boxes on its floor, 0.5 x 0.4 m and 0.4 to 1.2 m high, each face a 6 x 6
// grid of quads: 20,748 triangles.
TestMesh furnishedRoom();
