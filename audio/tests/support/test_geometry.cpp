/*
 * Builds the meshes that tests use as input, from single boxes and floors to whole rooms. Nearly
 * all shapes come from addGrid or closedBox, joined with append, which renumbers the added
 * corners. Winding sets the front side: a triangle faces along the cross product of its first two
 * edges, outwards for boxes and spheres, inwards for rooms. Grids do not share vertices with each
 * other, so faces that meet hold duplicate positions until something welds them.
 */
#include "support/test_geometry.h"

#include <algorithm>
#include <cmath>

std::uint32_t TestMesh::addVertex(float x, float y, float z) {
  // Four floats per vertex, the last unused and zero; code that indexes positions must step by 4.
  positions.insert(positions.end(), {x, y, z, 0.0f});
  return vertexCount() - 1;
}

void TestMesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::int32_t material) {
  triangles.insert(triangles.end(), {a, b, c});
  // One material per triangle, so the list stays as long as the triangle count.
  materials.push_back(material);
}

void TestMesh::append(const TestMesh& other) {
  // Read before the vertices are inserted, since the added corners must move by the old count:
  // onto a box of 24 vertices, corner 0 becomes 24. The other mesh must be a different object,
  // because its triangles are read while this list grows.
  const std::uint32_t base = vertexCount();
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  for (std::uint32_t i : other.triangles) triangles.push_back(i + base);
  materials.insert(materials.end(), other.materials.begin(), other.materials.end());
}

namespace {

// An n x n grid of quads from origin along u and v (front = u x v).
void addGrid(TestMesh& mesh, const float origin[3], const float u[3], const float v[3], std::uint32_t n,
             std::uint32_t nv, std::int32_t material) {
  const std::uint32_t base = mesh.vertexCount();
  for (std::uint32_t j = 0; j <= nv; ++j) {
    for (std::uint32_t i = 0; i <= n; ++i) {
      // Both counts must be at least 1, or this divides zero by zero.
      const float a = float(i) / float(n), b = float(j) / float(nv);
      mesh.addVertex(origin[0] + a * u[0] + b * v[0], origin[1] + a * u[1] + b * v[1], origin[2] + a * u[2] + b * v[2]);
    }
  }
  for (std::uint32_t j = 0; j < nv; ++j) {
    for (std::uint32_t i = 0; i < n; ++i) {
      // Rows hold n + 1 vertices. With n = 2 and base 0, the quad at i = 1, j = 0 has p = 1 and
      // gives the triangles (1, 2, 5) and (1, 5, 4).
      const std::uint32_t p = base + j * (n + 1) + i;
      mesh.addTriangle(p, p + 1, p + n + 2, material);
      mesh.addTriangle(p, p + n + 2, p + n + 1, material);
    }
  }
}

}  // namespace

TestMesh closedBox(const float lo[3], const float hi[3], std::uint32_t n) {
  TestMesh mesh;
  const float d[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  for (int axis = 0; axis < 3; ++axis) {
    // Taking the next two axes in cyclic order makes a x b point along +axis, which fixes the
    // winding of both faces. For axis 1, a is z and b is x.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    float u[3] = {0, 0, 0}, v[3] = {0, 0, 0}, origin[3] = {lo[0], lo[1], lo[2]};
    // Low face: front along -axis, so u x v points down the axis.
    v[a] = d[a];
    u[b] = d[b];
    addGrid(mesh, origin, u, v, n, n, 0);
    // High face: u along a, v along b gives u x v along +axis.
    float u2[3] = {0, 0, 0}, v2[3] = {0, 0, 0}, origin2[3] = {lo[0], lo[1], lo[2]};
    origin2[axis] = hi[axis];
    u2[a] = d[a];
    v2[b] = d[b];
    addGrid(mesh, origin2, u2, v2, n, n, 0);
  }
  return mesh;
}

namespace {

const float kGolden = 1.6180340f;
// Corners lie about 1.902 from the centre, not 1; onSphere scales each point to the radius asked
// for. The faces are wound to look outwards.
const float kIcoVertices[12][3] = {{-1, kGolden, 0}, {1, kGolden, 0}, {-1, -kGolden, 0}, {1, -kGolden, 0},
                                   {0, -1, kGolden}, {0, 1, kGolden}, {0, -1, -kGolden}, {0, 1, -kGolden},
                                   {kGolden, 0, -1}, {kGolden, 0, 1}, {-kGolden, 0, -1}, {-kGolden, 0, 1}};
const std::uint32_t kIcoFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};

void onSphere(const float* a, const float* b, const float* c, float s, float t, float radius, float out[3]) {
  float p[3];
  for (int k = 0; k < 3; ++k) p[k] = a[k] + s * (b[k] - a[k]) + t * (c[k] - a[k]);
  // Scales the point on the flat face out from the centre, so it lies on the sphere whatever the
  // size of the corner table.
  const float r = radius / std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
  for (int k = 0; k < 3; ++k) out[k] = p[k] * r;
}

}  // namespace

TestMesh icosphere(float radius, std::uint32_t n) {
  TestMesh mesh;
  for (const auto& face : kIcoFaces) {
    const float *a = kIcoVertices[face[0]], *b = kIcoVertices[face[1]], *c = kIcoVertices[face[2]];
    const std::uint32_t base = mesh.vertexCount();
    // Row j is one vertex shorter than the row before it, hence the subtracted j * (j - 1) / 2.
    // With n = 2 the rows start at 0, 3 and 5. For j = 0 the unsigned j - 1 wraps, but the product
    // is still zero.
    auto index = [&](std::uint32_t i, std::uint32_t j) { return base + j * (n + 1) - j * (j - 1) / 2 + i; };
    for (std::uint32_t j = 0; j <= n; ++j) {
      for (std::uint32_t i = 0; i + j <= n; ++i) {
        float p[3];
        onSphere(a, b, c, float(i) / float(n), float(j) / float(n), radius, p);
        mesh.addVertex(p[0], p[1], p[2]);
      }
    }
    for (std::uint32_t j = 0; j < n; ++j) {
      for (std::uint32_t i = 0; i + j < n; ++i) {
        mesh.addTriangle(index(i, j), index(i + 1, j), index(i, j + 1));
        // The triangle pointing the other way exists only where the row has room for it. With n =
        // 2 a face gets three upright ones and one of these, so n * n in all.
        if (i + j + 1 < n) mesh.addTriangle(index(i + 1, j), index(i + 1, j + 1), index(i, j + 1));
      }
    }
  }
  return mesh;
}

float icosphereLongestEdge(float radius, std::uint32_t n) {
  // Measured on the built mesh because projection stretches edges unevenly: those near the middle
  // of a face come out longer than those near its corners.
  const TestMesh mesh = icosphere(radius, n);
  float longest = 0;
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const float* p = &mesh.positions[4 * mesh.triangles[3 * t + k]];
      const float* q = &mesh.positions[4 * mesh.triangles[3 * t + (k + 1) % 3]];
      longest = std::max(longest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
    }
  }
  return longest;
}

TestMesh crackedTerrain(std::uint32_t tiles, float tileSize, std::uint32_t m) {
  TestMesh mesh;
  for (std::uint32_t ty = 0; ty < tiles; ++ty) {
    for (std::uint32_t tx = 0; tx < tiles; ++tx) {
      // Tiles alternate like a chessboard, so neighbours disagree along their border. With m = 2
      // one side has vertices at 0, 1/2 and 1, the other also at 1/4 and 3/4, which fall inside
      // the coarser side's edges.
      const std::uint32_t cuts = (tx + ty) % 2 ? 2 * m : m;
      const float origin[3] = {float(tx) * tileSize, float(ty) * tileSize, 0};
      const float u[3] = {tileSize, 0, 0}, v[3] = {0, tileSize, 0};
      addGrid(mesh, origin, u, v, cuts, cuts, 0);
    }
  }
  return mesh;
}

TestMesh flatFloor(float size, std::uint32_t n) {
  TestMesh mesh;
  const float origin[3] = {-size / 2, -size / 2, 0};
  const float u[3] = {size, 0, 0}, v[3] = {0, size, 0};
  addGrid(mesh, origin, u, v, n, n, 0);
  return mesh;
}

TestMesh roughFloor(float width, float depth, std::uint32_t nx, std::uint32_t nz, float relief, float base) {
  TestMesh mesh;
  const float origin[3] = {-width / 2, base, depth / 2};
  // Depth runs along -z so that u x v points to +y and the floor faces up.
  const float u[3] = {width, 0, 0}, v[3] = {0, 0, -depth};
  addGrid(mesh, origin, u, v, nx, nz, 0);
  std::uint32_t state = 12345;
  for (std::uint32_t i = 0; i < mesh.vertexCount(); ++i) {
    // A fixed start makes the relief the same on each call. The shift drops the low bits, which
    // repeat soonest in such a generator, and leaves 24 that a float holds exactly: the first
    // vertex rises by 342300 / 2^24, about 0.02 of the relief.
    state = state * 1664525u + 1013904223u;
    mesh.positions[4 * std::size_t(i) + 1] += relief * float(state >> 8) / float(1u << 24);
  }
  return mesh;
}

TestMesh cubesSharingEdge() {
  TestMesh mesh;
  for (int cube = 0; cube < 2; ++cube) {
    // The cubes touch only along x = 1, y = 1. Once welded, that edge has four triangles, two from
    // each cube.
    const float lo[3] = {float(cube), float(cube), 0}, hi[3] = {lo[0] + 1, lo[1] + 1, 1};
    mesh.append(closedBox(lo, hi, 1));
  }
  return mesh;
}

TestMesh shoebox(const float lo[3], const float hi[3]) {
  TestMesh mesh = closedBox(lo, hi, 1);
  // Swapping two corners reverses the winding, so the box faces inwards like a room seen from
  // inside.
  for (std::uint32_t t = 0; t < mesh.triangleCount(); ++t) std::swap(mesh.triangles[3 * t + 1], mesh.triangles[3 * t + 2]);
  return mesh;
}

TestMesh lShapedRoom(float length, float width, float height) {
  TestMesh mesh;
  // The L's outline, counter-clockwise seen from above.
  const float outline[6][2] = {{0, 0}, {length, 0}, {length, width}, {width, width}, {width, length}, {0, length}};
  std::uint32_t low[6], high[6];
  for (int i = 0; i < 6; ++i) {
    low[i] = mesh.addVertex(outline[i][0], outline[i][1], 0);
    high[i] = mesh.addVertex(outline[i][0], outline[i][1], height);
  }
  // Walls: seen from inside the outline runs clockwise.
  for (int i = 0; i < 6; ++i) {
    const int j = (i + 1) % 6;
    mesh.addTriangle(low[i], high[i], low[j]);
    mesh.addTriangle(low[j], high[i], high[j]);
  }
  // Floor facing up and ceiling facing down, as two rectangles: (0, 0)-(length, width)
  // and (0, width)-(width, length).
  const std::uint32_t corner = mesh.addVertex(0, width, 0), cornerHigh = mesh.addVertex(0, width, height);
  mesh.addTriangle(low[0], low[1], low[2]);
  mesh.addTriangle(low[0], low[2], corner);
  mesh.addTriangle(corner, low[3], low[4]);
  mesh.addTriangle(corner, low[4], low[5]);
  mesh.addTriangle(high[0], high[2], high[1]);
  mesh.addTriangle(high[0], cornerHigh, high[2]);
  mesh.addTriangle(cornerHigh, high[4], high[3]);
  mesh.addTriangle(cornerHigh, high[5], high[4]);
  return mesh;
}

TestMesh boxOnFloor() {
  // The slab's top and the box's underside both lie at y = 0 and face each other; the two stay
  // separate closed surfaces.
  const float floorLo[3] = {-5, -0.005f, -5}, floorHi[3] = {5, 0, 5};
  const float boxLo[3] = {-0.5f, 0, -0.5f}, boxHi[3] = {0.5f, 1, 0.5f};
  TestMesh mesh = closedBox(floorLo, floorHi, 1);
  mesh.append(closedBox(boxLo, boxHi, 1));
  return mesh;
}

TestMesh thinWall(float thickness) {
  const float lo[3] = {-1, 0, -thickness / 2}, hi[3] = {1, 1, thickness / 2};
  return closedBox(lo, hi, 1);
}

TestMesh lShapedRun() {
  TestMesh mesh;
  const std::uint32_t steps = 4;
  for (std::uint32_t k = 0; k <= steps; ++k) {
    const float x = 0.5f * float(k);
    mesh.addVertex(x, 0, 0);
    mesh.addVertex(x, 0, -0.1f);
  }
  // The corner square, then the leg along z.
  const std::uint32_t corner = mesh.addVertex(2.1f, 0, -0.1f);
  const std::uint32_t cornerTop = mesh.addVertex(2.1f, 0, 0);
  for (std::uint32_t k = 0; k < steps; ++k) {
    // Even indices run along z = 0 and odd ones along z = -0.1, and this winding makes the strip
    // face +y. Vertices are shared along the whole run, so it is connected without welding.
    mesh.addTriangle(2 * k, 2 * k + 2, 2 * k + 1);
    mesh.addTriangle(2 * k + 1, 2 * k + 2, 2 * k + 3);
  }
  mesh.addTriangle(2 * steps + 1, 2 * steps, corner);
  mesh.addTriangle(corner, 2 * steps, cornerTop);
  // The leg starts from the corner square's edge at z = 0, and each step then hands its far edge
  // on to the next.
  std::uint32_t inner = 2 * steps, outer = cornerTop;
  for (std::uint32_t k = 1; k <= steps; ++k) {
    const float z = 0.5f * float(k);
    const std::uint32_t a = mesh.addVertex(2, 0, z), b = mesh.addVertex(2.1f, 0, z);
    mesh.addTriangle(inner, a, outer);
    mesh.addTriangle(outer, a, b);
    inner = a;
    outer = b;
  }
  return mesh;
}

TestMesh twoRoomsWithDoor(bool closed) {
  TestMesh mesh;
  auto box = [&](float x0, float y0, float z0, float x1, float y1, float z1) {
    const float lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
    // Boxes are only placed against each other, so faces hidden where two of them touch stay in
    // the mesh.
    mesh.append(closedBox(lo, hi, 1));
  };
  box(-4.4f, -0.2f, -2.2f, 4.4f, 0, 2.2f);  // floor
  box(-4.4f, 3, -2.2f, 4.4f, 3.2f, 2.2f);   // ceiling
  box(-4.4f, 0, -2.2f, -4.2f, 3, 2.2f);     // outer walls along x
  box(4.2f, 0, -2.2f, 4.4f, 3, 2.2f);
  box(-4.2f, 0, -2.2f, 4.2f, 3, -2.0f);     // walls along z
  box(-4.2f, 0, 2.0f, 4.2f, 3, 2.2f);
  // The shared wall with its door between z = -0.5 and 0.5 up to y = 2.
  box(-0.1f, 0, -2.0f, 0.1f, 3, -0.5f);
  box(-0.1f, 0, 0.5f, 0.1f, 3, 2.0f);
  box(-0.1f, 2, -0.5f, 0.1f, 3, 0.5f);
  // Fills the doorway exactly, in the thickness of the wall and up to the lintel at y = 2.
  if (closed) box(-0.1f, 0, -0.5f, 0.1f, 2, 0.5f);
  return mesh;
}

TestMesh furnishedRoom() {
  const float lo[3] = {0, 0, 0}, hi[3] = {10, 7, 3};
  TestMesh room = shoebox(lo, hi);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 6; ++j) {
      const float x = 0.6f + 1.2f * float(i), y = 0.5f + 1.1f * float(j);
      // The boxes stay clear of the walls, ending at x = 9.5 and y = 6.4, and are 0.4 to 1.2 high.
      // Each has 6 * 2 * 36 = 432 triangles, so 48 of them and the room's 12 make 20748.
      const float boxLo[3] = {x, y, 0.0f}, boxHi[3] = {x + 0.5f, y + 0.4f, 0.4f + 0.1f * float((i + j) % 9)};
      room.append(closedBox(boxLo, boxHi, 6));
    }
  return room;
}
