/*
 * Traces rays and box queries through scenes and compares the results with brute force over
 * world-space triangles or with distances worked out by hand. Each test follows the same path:
 * upload a geometry, place it as an object in the scene, call updateScene so that the ray
 * hierarchy takes it in, then trace. The ray record is both input and output: a hit shortens its
 * maximumDistance and fills in the hit fields, so a ray has to be made anew before an independent
 * trace. The last tests swap the hierarchy for outside callbacks and reach it through the direct
 * renderer's room rays.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/room_ray_queries.h"
#include "triangle_oracle.h"

namespace {

using kyxa::GeometricAudioContext;
using kyxa::MeshGeometry;
using kyxa::SphereGeometry;
using kyxa::oracle::Mesh;

// The description only points into mesh and indices, so both must stay alive and unchanged for as
// long as it is used. The caller supplies indices for that reason: a local array here would be
// gone on return.
kyxAudioMesh describe(const Mesh& mesh, std::vector<std::uint32_t>& indices, const kyxAudioMeshGroup* groups,
                      std::uint64_t groupCount) {
  indices.clear();
  for (const auto& t : mesh.triangles)
    for (auto i : t) indices.push_back(std::uint32_t(i));
  kyxAudioMesh description{};
  // The count is in vertices, not floats, hence the division by three. The index count below is in
  // single indices, three for each triangle.
  description.vertices = {mesh.vertices.data(), 0, mesh.vertices.size() / 3, 0, KYX_AUDIO_SCALAR_FLOAT32};
  description.indices = {indices.data(), 0, indices.size(), KYX_AUDIO_SCALAR_UINT32};
  description.groups = groups;
  description.groupCount = groupCount;
  return description;
}

// A context with one scene and helpers to place geometries in it.
struct SceneFixture : ::testing::Test {
  GeometricAudioContext context{nullptr};
  // Must be declared after context, because members are initialised in order and this one calls
  // into it.
  kyxAudioScene_* scene = context.createScene(nullptr);

  // Puts the whole mesh in one group without a material. The index array, the group and the
  // description end with this call, so nothing that outlives it may point to them. The check is an
  // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
  kyxAudioGeometry_* uploadMesh(const Mesh& mesh) {
    kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    std::vector<std::uint32_t> indices;
    const kyxAudioMeshGroup group{0, mesh.triangles.size(), 0, nullptr};
    const kyxAudioMesh description = describe(mesh, indices, &group, 1);
    EXPECT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &description));
    return geometry;
  }
  // The object has no effect on rays until the next updateScene. Its position in scene->objects is
  // the number the tests expect in hitInstance, so the order of the calls matters. The returned
  // object lets a test move or disable it later.
  kyxAudioObject_* place(kyxAudioGeometry_* geometry, const float matrix[16]) {
    kyxAudioObject_* object = context.createObject(nullptr);
    object->geometry = geometry;
    object->transform.write(matrix);
    scene->objects.push_back(object);
    return object;
  }
};

// Column-major placement: a rotation about an axis, a uniform scale and a position.
std::vector<float> placement(std::mt19937& rng, float scale) {
  std::uniform_real_distribution<float> angle(0, 6.2831853f), where(-8, 8);
  std::normal_distribution<float> n;
  // The elements of a braced list are evaluated from left to right, so the three draws have a
  // fixed order and the same seed gives the same axis again.
  float axis[3] = {n(rng), n(rng), n(rng)};
  const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // The rotation formula below holds only for an axis of length one.
  for (float& a : axis) a /= length;
  const float t = angle(rng), c = std::cos(t), s = std::sin(t), k = 1 - c;
  const float x = axis[0], y = axis[1], z = axis[2];
  // Rotation by the angle t about the axis, written row by row. For the axis (0, 0, 1) and a
  // quarter turn, c = 0, s = 1 and k = 1, so r[1][0] = 1 and r[0][1] = -1: x turns into y.
  const float r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                         {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                         {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
  std::vector<float> m(16, 0.0f);
  // Stores the rows of r as columns: r[0][1] goes to m[4], not m[1]. The scale multiplies just
  // these nine elements, so the position in m[12] to m[14] stays unscaled.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) m[4 * column + row] = scale * r[row][column];
  for (int row = 0; row < 3; ++row) m[12 + row] = where(rng);
  m[15] = 1;
  return m;
}

// The triangles of every instance in world space, with the instance each came from.
struct WorldMesh {
  Mesh mesh;
  // Runs parallel to mesh.triangles, as primitive does: entry t tells which instance world
  // triangle t came from, and primitive which triangle of the local mesh it was. Together they
  // turn a brute-force index into the hit a scene trace should report.
  std::vector<std::uint32_t> instance;
  std::vector<std::uint32_t> primitive;

  void add(const Mesh& local, const std::vector<float>& m, std::uint32_t index) {
    // Has to be read before the new vertices are added. If 120 vertices are already there, local
    // vertex 0 becomes 120, and the triangles below are shifted by that much.
    const std::uint64_t base = mesh.vertices.size() / 3;
    for (std::size_t v = 0; v < local.vertices.size(); v += 3) {
      // Applies the column-major matrix to a point: the columns start at 0, 4 and 8, and the
      // translation at 12. The bottom row is ignored, which is right for matrices that end in (0,
      // 0, 0, 1).
      for (int row = 0; row < 3; ++row)
        mesh.vertices.push_back(m[row] * local.vertices[v] + m[4 + row] * local.vertices[v + 1] +
                                m[8 + row] * local.vertices[v + 2] + m[12 + row]);
    }
    for (std::size_t t = 0; t < local.triangles.size(); ++t) {
      const auto& tri = local.triangles[t];
      mesh.triangles.push_back({base + tri[0], base + tri[1], base + tri[2]});
      instance.push_back(index);
      primitive.push_back(std::uint32_t(t));
    }
  }
};

// The direction is taken as given and not normalised, so distances along the ray count in lengths
// of the direction. Fields not set here are zero, among them minimumDistance.
kyxAudioRayData makeRay(const float origin[3], const float direction[3], std::uint32_t mask = 0) {
  kyxAudioRayData ray{};
  for (int a = 0; a < 3; ++a) ray.origin[a] = origin[a], ray.direction[a] = direction[a];
  ray.maximumDistance = 3.4028235e38f;
  ray.mask = mask;
  // Marks a miss. Zero would not do, since it is the number of a mesh's first triangle.
  ray.hitPrimitive = -1;
  return ray;
}

// Instances alternate between two meshes, and every ray is checked twice: by the scene's hierarchy
// and by brute force over the same triangles moved to world space.
TEST_F(SceneFixture, RaysThroughInstancedMeshesEqualBruteForceOnTheWorldTriangles) {
  const Mesh first = kyxa::oracle::scatter(40, 11), second = kyxa::oracle::scatter(30, 12);
  kyxAudioGeometry_* meshes[2] = {uploadMesh(first), uploadMesh(second)};
  meshes[1]->query->mask = 2;  // rays with mask bit 1 skip the second mesh
  std::mt19937 rng(13);
  // The expected world for rays with mask 0 and the one for rays with mask 2, which lacks the
  // second mesh.
  WorldMesh all, unmasked;
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Instances 0, 3, 6 and 9 are doubled in size. Two of them are even and two odd, so both
    // meshes occur scaled as well as unscaled.
    const std::vector<float> m = placement(rng, i % 3 == 0 ? 2.0f : 1.0f);
    place(meshes[i % 2], m.data());
    all.add(i % 2 ? second : first, m, i);
    // The original number i is passed on, so instances keep the numbers 0, 2, 4 and so on that the
    // scene gives them, although this world skips the odd ones.
    if (i % 2 == 0) unmasked.add(first, m, i);
  }
  ASSERT_TRUE(context.updateScene(0.0, scene));
  std::normal_distribution<float> n;
  int hits = 0;
  for (int r = 0; r < 400; ++r) {
    const std::uint32_t mask = r % 2 ? 2u : 0u;
    const WorldMesh& expected = mask ? unmasked : all;
    const float origin[3] = {3 * n(rng), 3 * n(rng), 3 * n(rng)}, direction[3] = {n(rng), n(rng), n(rng)};
    kyxAudioRayData ray = makeRay(origin, direction, mask);
    // A finite limit shared by the trace and the brute force, which the miss branch below can
    // compare exactly.
    ray.maximumDistance = 100;
    int index = -1;
    const float distance = kyxa::oracle::bruteForce(expected.mesh, ray, index);
    // Copied before the first trace, which shortens maximumDistance. An any-hit query starting
    // from that shortened ray could miss the very triangle it should find.
    kyxAudioRayData any = ray;
    context.traceRayFirstHit(scene, &ray);
    context.traceRayAnyHit(scene, &any);
    // Stops the test on a mismatch, because the lines below use index to look into the expected
    // arrays, where -1 would be out of range.
    ASSERT_EQ(ray.hitPrimitive >= 0, index >= 0) << r;
    EXPECT_EQ(any.hitPrimitive >= 0, index >= 0) << r;
    if (index < 0) {
      // A miss must leave the distance limit as it was.
      EXPECT_EQ(ray.maximumDistance, 100.0f);
      continue;
    }
    ++hits;
    // The tolerance grows with the distance, because the two sides compute it in different spaces
    // and round differently.
    EXPECT_NEAR(ray.maximumDistance, distance, 1e-4f * distance) << r;
    EXPECT_EQ(ray.hitInstance, expected.instance[std::size_t(index)]) << r;
    EXPECT_EQ(ray.hitPrimitive, std::int32_t(expected.primitive[std::size_t(index)])) << r;
    // Instance i was placed with meshes[i % 2], so the parity of the instance number gives the
    // geometry.
    EXPECT_EQ(ray.hitGeometry, meshes[ray.hitInstance % 2]);
    // The world normal is the world face normal, up to its length.
    const auto& tri = expected.mesh.triangles[std::size_t(index)];
    const float* a = &expected.mesh.vertices[3 * tri[0]];
    const float* b = &expected.mesh.vertices[3 * tri[1]];
    const float* c = &expected.mesh.vertices[3 * tri[2]];
    const float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const float face[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    // Cosine of the angle between the two normals. Both may have any length, so the dot product is
    // divided by the root of the product of their squared lengths. The expected value is +1, so a
    // normal that points the opposite way, giving -1, fails too.
    float dot = 0, lengths[2] = {0, 0};
    for (int k = 0; k < 3; ++k) {
      dot += face[k] * ray.hitNormal[k];
      lengths[0] += face[k] * face[k];
      lengths[1] += ray.hitNormal[k] * ray.hitNormal[k];
    }
    EXPECT_NEAR(dot / std::sqrt(lengths[0] * lengths[1]), 1.0f, 1e-3f) << r;
  }
  // Guards against a test that passes because nearly every ray misses and few hits are ever
  // compared.
  EXPECT_GT(hits, 30);
}

TEST_F(SceneFixture, SpheresAreHitFromInsideAndOnlyAhead) {
  auto* sphere = static_cast<SphereGeometry*>(context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE));
  const float centre[3] = {0, 0, 0};
  // With the placement below, the sphere spans x from 9.5 to 10.5.
  sphere->upload(centre, 0.5f);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};  // placed at x = 10
  place(sphere, identity);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  struct Case {
    float origin[3], direction[3], maximum;
    bool hit;
    float distance, normalX;
    // Comes last and has a default, so just the row that needs a minimum has to name one.
    float minimum = 0.0f;
  };
  // The expected normals are the hit point less the centre, not unit vectors: 10.5 - 10 = 0.5 on
  // the far side and 9.5 - 10 = -0.5 on the near side. From x = 8 the near side is 9.5 - 8 = 1.5
  // away, which is why a maximum of 1 turns that ray into a miss.
  const Case cases[] = {
      {{10, 0, 0}, {1, 0, 0}, 1e30f, true, 0.5f, 0.5f},     // from inside: the far side
      // Leaving the surface inwards past a ray offset, as a reflected ray does: the
      // near side lies before the minimum, the far side is hit.
      {{9.5f, 0, 0}, {1, 0, 0}, 1e30f, true, 1.0f, 0.5f, 1e-4f},
      {{8, 0, 0}, {1, 0, 0}, 1e30f, true, 1.5f, -0.5f},     // from outside, towards it
      {{12, 0, 0}, {1, 0, 0}, 1e30f, false, 0, 0},          // the sphere lies behind
      {{8, 0, 0}, {1, 0, 0}, 1.0f, false, 0, 0},            // beyond the maximum
      {{8, 2, 0}, {1, 0, 0}, 1e30f, false, 0, 0},           // passes beside it
  };
  for (const Case& c : cases) {
    kyxAudioRayData ray = makeRay(c.origin, c.direction);
    ray.maximumDistance = c.maximum;
    ray.minimumDistance = c.minimum;
    context.traceRayFirstHit(scene, &ray);
    // A sphere has no triangles and reports its hit as primitive 0.
    ASSERT_EQ(ray.hitPrimitive == 0, c.hit) << c.origin[0] << " " << c.origin[1];
    if (!c.hit) continue;
    EXPECT_FLOAT_EQ(ray.maximumDistance, c.distance);
    EXPECT_FLOAT_EQ(ray.hitNormal[0], c.normalX);
    EXPECT_EQ(ray.hitGeometry, sphere);
  }
  // A sphere never passes a box query; a mesh does.
  const kyxa::InstanceBVH* hierarchy = context.getSceneGeometry(scene);
  ASSERT_NE(hierarchy, nullptr);
  const kyxa::BVH::Box around{{9, -1, -1}, {11, 1, 1}};
  // The box encloses the whole sphere, and still the answer is no.
  EXPECT_FALSE(hierarchy->overlapsBox(around));
  Mesh quad;
  // Despite the name this is a single triangle. Placed at x = 10 in the plane z = 0, it lies
  // across the box.
  quad.vertices = {-1, -1, 0, 1, -1, 0, 1, 1, 0};
  quad.triangles = {{0, 1, 2}};
  place(uploadMesh(quad), identity);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  // The pointer was fetched before the second update and is used again here, so an update has to
  // refresh the hierarchy in place and not replace it.
  EXPECT_TRUE(hierarchy->overlapsBox(around));
  std::vector<std::uint32_t> found;
  hierarchy->collectBox(around, found);
  // Holds instance 1, the mesh. The sphere is instance 0 and is left out although it overlaps the
  // box.
  EXPECT_EQ(found, std::vector<std::uint32_t>{1});
}

TEST_F(SceneFixture, HierarchyFollowsAddedAndMovedObjectsWithinTheInterval) {
  Mesh wall;
  wall.vertices = {-1, -1, 0, 1, -1, 0, 0, 2, 0};
  wall.triangles = {{0, 1, 2}};
  kyxAudioGeometry_* geometry = uploadMesh(wall);
  const float origin[3] = {0, 0, 10}, forward[3] = {0, 0, -1};
  // The ray starts at z = 10 and runs towards -z, so a wall at height z is hit at the distance 10
  // - z.
  kyxAudioRayData ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  EXPECT_EQ(ray.hitPrimitive, -1);  // never updated: nothing is hit

  // Element 14 is the z position: this wall stands at z = 5, a distance of 5, and the far one at z
  // = -5, a distance of 15.
  float near[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  const float far[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
  place(geometry, far);
  ASSERT_TRUE(context.updateScene(0.01, scene));
  // Needs a fresh ray, since a trace leaves its distance and hit fields in the record.
  ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  EXPECT_FLOAT_EQ(ray.maximumDistance, 15.0f);

  kyxAudioObject_* added = place(geometry, near);  // rebuilt at once, though within the second
  ASSERT_TRUE(context.updateScene(0.01, scene));
  ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  EXPECT_FLOAT_EQ(ray.maximumDistance, 5.0f);
  EXPECT_EQ(ray.hitInstance, 1u);
  // A second trace with the distance left finds only nearer hits: none.
  context.traceRayFirstHit(scene, &ray);
  EXPECT_FLOAT_EQ(ray.maximumDistance, 5.0f);
  // The hit fields of the first trace survive a second one that finds nothing nearer.
  EXPECT_EQ(ray.hitPrimitive, 0);

  near[14] = 8;  // moved closer: refitted
  // Changing the transform alone does not move the wall for rays; the update that follows brings
  // the new position into the hierarchy.
  added->transform.write(near);
  ASSERT_TRUE(context.updateScene(0.01, scene));
  ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  EXPECT_FLOAT_EQ(ray.maximumDistance, 2.0f);

  added->flags = 0;  // disabled objects leave the hierarchy
  ASSERT_TRUE(context.updateScene(0.01, scene));
  ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  // With the nearer wall gone, the far one at 10 + 5 = 15 is hit again.
  EXPECT_FLOAT_EQ(ray.maximumDistance, 15.0f);
}

TEST_F(SceneFixture, HitMaterialsComeFromGroupsOrTheirCopies) {
  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  kyxAudioMaterial_* material = context.materials().slot(context.materials().acquire(&context));
  material->absorption.setPoint(500.0f, 0.9f);
  Mesh two;
  // Two parallel triangles, at z = 0 and z = -4. From the ray's origin at z = 5 the first hides
  // the second.
  two.vertices = {-1, -1, 0, 1, -1, 0, 0, 1, 0, -1, -1, -4, 1, -1, -4, 0, 1, -4};
  two.triangles = {{0, 1, 2}, {3, 4, 5}};
  // The second group starts at 3 because the indices of its triangle follow the three of the
  // first. Its count of 1 is in triangles.
  const kyxAudioMeshGroup groups[2] = {{0, 1, 0, material}, {3, 1, 0, nullptr}};
  std::vector<std::uint32_t> indices;
  const kyxAudioMesh description = describe(two, indices, groups, 2);
  ASSERT_TRUE(context.meshPreprocessor().uploadMesh(geometry, &description));
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  place(geometry, identity);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  const auto& copies = static_cast<MeshGeometry*>(geometry)->mesh.materialCopies;
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].material.absorption.points().size(), 2u);  // copied from the group's material

  const float origin[3] = {0, 0, 5}, forward[3] = {0, 0, -1};
  kyxAudioRayData ray = makeRay(origin, forward);
  context.traceRayFirstHit(scene, &ray);
  // The two lookups differ for a group with a material: this one returns the caller's own object,
  // the internal one the mesh's copy. For a group without one, both return the copy.
  EXPECT_EQ(context.getRayMaterial(scene, &ray), material);
  EXPECT_EQ(context.getRayInternalMaterial(scene, &ray), &copies[0].material);
  // Set by hand because no ray from this origin can reach the hidden triangle. The other hit
  // fields stay valid, as both triangles belong to the same instance.
  ray.hitPrimitive = 1;  // the second group has no material of its own
  EXPECT_EQ(context.getRayMaterial(scene, &ray), &copies[1].material);
  EXPECT_EQ(context.getRayInternalMaterial(scene, &ray), &copies[1].material);
  ray = makeRay(origin, origin);  // pointing away: no hit, no material
  context.traceRayFirstHit(scene, &ray);
  EXPECT_EQ(context.getRayMaterial(scene, &ray), nullptr);
}

TEST_F(SceneFixture, ScenesOfAnotherContextAreLeftAlone) {
  Mesh wall;
  wall.vertices = {-1, -1, 0, 1, -1, 0, 0, 2, 0};
  wall.triangles = {{0, 1, 2}};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  place(uploadMesh(wall), identity);
  ASSERT_TRUE(context.updateScene(0.0, scene));
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.updateScene(0.0, scene));
  EXPECT_EQ(other.getSceneGeometry(scene), nullptr);
  const float origin[3] = {0, 0, 5}, forward[3] = {0, 0, -1};
  kyxAudioRayData ray = makeRay(origin, forward);
  // Both traces through the foreign context must leave the ray untouched, which lets the owning
  // context use the same ray afterwards.
  other.traceRayFirstHit(scene, &ray);
  other.traceRayAnyHit(scene, &ray);
  EXPECT_EQ(ray.hitPrimitive, -1);
  context.traceRayFirstHit(scene, &ray);
  // The ray now holds a real hit, so the null results below come from the foreign context and not
  // from a miss.
  ASSERT_EQ(ray.hitPrimitive, 0);
  EXPECT_EQ(other.getRayMaterial(scene, &ray), nullptr);
  EXPECT_EQ(other.getRayInternalMaterial(scene, &ray), nullptr);
}

// An outside caster that reports every ray as a hit at distance 1.
struct Caster {
  // Counts the calls to each trace callback, to show which routine the context used.
  int closest = 0, any = 0;
  kyxa::Material* material = nullptr;
};

TEST(SceneQueries, AnOutsideCasterReplacesTheSceneHierarchy) {
  GeometricAudioContext context(nullptr);
  Caster caster;
  // The lambdas capture nothing, so that they convert to plain function pointers. Their state
  // travels through the user pointer, the last member, and caster must therefore outlive the
  // traces.
  kyxAudioSceneConfiguration configuration{
      [](void* user, kyxAudioRayData* ray) {
        ++static_cast<Caster*>(user)->closest;
        ray->hitPrimitive = 7;
        ray->maximumDistance = 1;
      },
      [](void* user, kyxAudioRayData* ray) {
        ++static_cast<Caster*>(user)->any;
        ray->hitPrimitive = 7;
      },
      [](void* user, const kyxAudioRayData*) -> void* { return static_cast<Caster*>(user)->material; }, &caster};
  // Can be set after the configuration is filled in, because the callback reads it through the
  // user pointer when it is called.
  caster.material = context.materials().slot(context.materials().acquire(&context));
  kyxAudioScene_* outside = context.createScene(&configuration);
  ASSERT_TRUE(context.updateScene(0.0, outside));
  const float origin[3] = {0, 0, 0}, forward[3] = {0, 0, -1};
  kyxAudioRayData ray = makeRay(origin, forward);
  context.traceRayFirstHit(outside, &ray);
  context.traceRayAnyHit(outside, &ray);
  EXPECT_EQ(caster.closest, 1);
  EXPECT_EQ(caster.any, 1);
  EXPECT_EQ(ray.hitPrimitive, 7);
  EXPECT_EQ(context.getRayMaterial(outside, &ray), caster.material);
  EXPECT_EQ(context.getRayInternalMaterial(outside, &ray), caster.material);

  // A configuration with a routine missing is ignored.
  configuration.getHitMaterial = nullptr;
  kyxAudioScene_* own = context.createScene(&configuration);
  // Null updates every scene of the context, the new one included.
  ASSERT_TRUE(context.updateScene(0.0, nullptr));
  ray = makeRay(origin, forward);
  context.traceRayFirstHit(own, &ray);
  // The count has not moved, so the trace went to the scene's own hierarchy, which is empty and
  // gives a miss.
  EXPECT_EQ(caster.closest, 1);
  EXPECT_EQ(ray.hitPrimitive, -1);
}

TEST_F(SceneFixture, RoomRaysOfTheDirectRendererReachTheScene) {
  Mesh floor;
  // One triangle in the plane y = 0 that contains the origin. Its winding gives a face normal
  // along -y.
  floor.vertices = {-10, 0, -10, 10, 0, -10, 0, 0, 20};
  floor.triangles = {{0, 1, 2}};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  place(uploadMesh(floor), identity);
  // Made before the first update and used both before and after it, so the queries must look at
  // the scene's state when called and not when created.
  const KyxHQ::SceneRayQueries queries = kyxa::sceneRayQueries(scene);
  const float origin[3] = {0, 2, 0}, down[3] = {0, -1, 0}, up[3] = {0, 1, 0};
  float hit[3], normal[3], bands[4];
  EXPECT_EQ(KyxHQ::traceRoomRay(origin, down, queries, hit, normal, bands), 0);  // not updated yet
  ASSERT_TRUE(context.updateScene(0.0, scene));
  ASSERT_EQ(KyxHQ::traceRoomRay(origin, down, queries, hit, normal, bands), 1);
  EXPECT_FLOAT_EQ(hit[1], 0.0f);
  // The winding alone would give -1, the same way the ray runs, so this also checks that the
  // normal is turned towards the side the ray came from.
  EXPECT_FLOAT_EQ(normal[1], 1.0f);  // facing against the ray
  for (float band : bands) EXPECT_FLOAT_EQ(band, 0.9f);  // a default material absorbs 0.1
  EXPECT_EQ(KyxHQ::traceRoomRay(origin, up, queries, hit, normal, bands), 0);
}

}  // namespace
