#include <gtest/gtest.h>

#include <cmath>

#include "geometric/geometry.h"
#include "geometric/object_placement.h"
#include "propagation/object_snapshot.h"
#include "propagation/scene_snapshot.h"
#include "tracing/meshed_scene.h"

namespace {

constexpr std::uint32_t kTransmission = 0x800;

// Meshes placed through the context's records, snapshot by hand.
struct ObjectSnapshotTest : ::testing::Test, kyxa::testing::MeshedScene {
  ObjectSnapshotTest() { context.appliedParameters() = context.currentParameters(); }

  const kyxa::PropagationSnapshot& snapshot(bool full, bool forceMaterials = false) {
    kyxa::snapshotScene(context, *scene, state(), full, forceMaterials);
    return state().publish;
  }
  // The reflectance in band 0 that a hit on the first triangle of entry e reads.
  float reflectance(const kyxa::PropagationSnapshot& s, std::uint32_t e = 0) {
    return kyxa::objectMaterial(s, e, 0).reflectance[0];
  }
  // An enabled sphere of radius 0.5 at the origin, without material.
  kyxAudioGeometry_* addSphere() {
    kyxAudioGeometry_* ball = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
    geometries.push_back(ball);
    kyxAudioObject_* sphere = context.createObject(nullptr);
    objects.push_back(sphere);
    sphere->geometry = ball;
    scene->objects.push_back(sphere);
    return ball;
  }
  kyxa::MeshGeometryData& meshOf(kyxAudioObject_* object) {
    return static_cast<kyxa::MeshGeometry*>(object->geometry)->mesh;
  }
};

TEST_F(ObjectSnapshotTest, ObjectsTakeTheirWorldPlacementAndOnlyTheUsableOnesCount) {
  kyxAudioObject_* wall = addMesh(thinWall(0.2f), 0.3f, false);
  ASSERT_NE(wall, nullptr);
  // The wall hangs from a parent turned a quarter about z and moved 5 along x.
  kyxAudioObject_* parent = context.createObject(nullptr);
  objects.push_back(parent);
  parent->transform.columns[0][0] = 0.0f;
  parent->transform.columns[0][1] = 1.0f;
  parent->transform.columns[1][0] = -1.0f;
  parent->transform.columns[1][1] = 0.0f;
  parent->transform.columns[3][0] = 5.0f;
  wall->transform.columns[3][0] = 1.0f;
  wall->parent = parent;
  // Skipped: a disabled object, a disabled geometry, an object without geometry.
  kyxAudioObject_* disabled = addMesh(thinWall(0.2f), 0.3f, false);
  disabled->flags = 0;
  kyxAudioObject_* hidden = addMesh(thinWall(0.2f), 0.3f, false);
  hidden->geometry->flags &= ~1u;
  scene->objects.push_back(parent);
  addSphere();  // taken

  const kyxa::PropagationSnapshot& s = snapshot(true);
  ASSERT_EQ(s.objects.size(), 2u);
  ASSERT_EQ(s.objectReferences.size(), 2u);
  EXPECT_EQ(s.objectsTaken, 2u);
  EXPECT_EQ(s.objects[0].object, wall);
  EXPECT_EQ(s.objects[0].shape, wall->geometry->query);
  EXPECT_EQ(s.objects[1].object, objects.back());
  const kyxa::ObjectReference& placed = s.objectReferences[0];
  EXPECT_EQ(placed.objectId, wall->poolIndex);
  kyxa::Affine expected;
  kyxa::worldPlacement(*wall, expected);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(placed.localToWorld[r][c], expected[r][c], 1e-6f) << r << c;
  EXPECT_NEAR(placed.localToWorld[3][0], 5.0f, 1e-6f);  // own offset turned onto y
  EXPECT_NEAR(placed.localToWorld[3][1], 1.0f, 1e-6f);
  const float origin[4] = {5, 1, 0, 0};
  float local[4];
  kyxa::transformPoint(placed.worldToLocal, origin, local);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(local[i], 0.0f, 1e-6f) << i;
}

TEST_F(ObjectSnapshotTest, MaterialCopiesFollowTheHostOnFullSnapshotsOnly) {
  kyxAudioObject_* wall = addMesh(thinWall(0.2f), 0.3f, false);
  ASSERT_NE(wall, nullptr);
  EXPECT_NEAR(reflectance(snapshot(true)), 0.7f, 1e-6f);
  material->absorption = kyxa::FrequencyResponse(0.6f);
  ++material->changes;
  EXPECT_NEAR(reflectance(snapshot(false)), 0.7f, 1e-6f);  // quick: the copy as it was
  EXPECT_NEAR(reflectance(snapshot(true)), 0.4f, 1e-6f);

  // The transmission flag changes the bands without changing the material: only a
  // forced refresh sees it. 0.4 + 0.8 is rescaled to 1 with the flag.
  material->transmission = kyxa::FrequencyResponse(0.8f);
  ++material->changes;
  context.appliedParameters().flags &= ~kTransmission;
  EXPECT_NEAR(reflectance(snapshot(true)), 0.4f, 1e-6f);
  context.appliedParameters().flags |= kTransmission;
  EXPECT_NEAR(reflectance(snapshot(true)), 0.4f, 1e-6f);
  EXPECT_NEAR(reflectance(snapshot(true, true)), 0.4f / 1.2f, 1e-6f);

  // A material of another context reads the default one (absorption 0.1).
  kyxa::GeometricAudioContext other{nullptr};
  kyxAudioMaterial_* foreign = other.createMaterial();
  foreign->absorption = kyxa::FrequencyResponse(0.5f);
  meshOf(wall).groupMaterials[0] = foreign;
  EXPECT_NEAR(reflectance(snapshot(true)), 0.9f, 1e-6f);
  meshOf(wall).groupMaterials[0] = material;
  other.destroyMaterial(foreign);
}

TEST_F(ObjectSnapshotTest, AMaterialCopyCountsItsOwnChanges) {
  ASSERT_NE(addMesh(thinWall(0.2f), 0.3f, false), nullptr);
  kyxa::MaterialCopy copy{&context};
  const std::uint64_t made = copy.material.changes;
  EXPECT_EQ(context.updateMaterialCopy(*material, false, copy), made + 4);  // four curves copied
  EXPECT_EQ(context.updateMaterialCopy(*material, false, copy), made + 4);  // unchanged source: nothing
  material->changes += 10;
  EXPECT_EQ(context.updateMaterialCopy(*material, false, copy), made + 8);
  EXPECT_EQ(context.updateMaterialCopy(copy.material, true, copy), made + 8);  // its own curves: none copied
}

TEST_F(ObjectSnapshotTest, HitsOutsideTheGroupsAndOnSpheresReadTheRightMaterial) {
  kyxAudioObject_* wall = addMesh(thinWall(0.2f), 0.3f, false);
  ASSERT_NE(wall, nullptr);
  kyxAudioGeometry_* ball = addSphere();
  const kyxa::PropagationSnapshot& bare = snapshot(true);
  EXPECT_NEAR(reflectance(bare, 1), 0.9f, 1e-6f);  // a sphere without material: the default
  EXPECT_NEAR(kyxa::objectMaterial(bare, 0, -1).reflectance[0], 0.9f, 1e-6f);
  EXPECT_NEAR(kyxa::objectMaterial(bare, 0, 1 << 20).reflectance[0], 0.9f, 1e-6f);
  EXPECT_NEAR(kyxa::objectMaterial(bare, 7, 0).reflectance[0], 0.9f, 1e-6f);
  static_cast<kyxa::SphereGeometry*>(ball)->material = material;
  EXPECT_NEAR(reflectance(snapshot(true), 1), 0.7f, 1e-6f);
}

TEST_F(ObjectSnapshotTest, MovingObjectsAreCarriedAheadOverTheLatency) {
  kyxAudioObject_* wall = addMesh(thinWall(0.2f), 0.3f, false);
  ASSERT_NE(wall, nullptr);
  kyxa::ContextParameters& p = context.appliedParameters();
  p.value17 = p.value18 = 0.01f;
  p.value19 = 0.05f;
  state().publishTime = 0.002f;
  wall->vectors[0].values[0] = 10.0f;  // 10 units per second along x
  wall->vectors[1].values[2] = 1.0f;   // 1 radian per second about z
  p.flags &= ~0x400000u;
  EXPECT_EQ(snapshot(true).objectReferences[0].localToWorld[3][0], 0.0f);
  p.flags |= 0x400000u;
  const kyxa::ObjectReference& placed = snapshot(true).objectReferences[0];
  EXPECT_NEAR(placed.localToWorld[3][0], 0.22f, 1e-6f);
  EXPECT_NEAR(placed.localToWorld[0][1], 0.022f, 1e-6f);  // x axis turned by 0.022 rad
  EXPECT_NEAR(placed.localToWorld[1][0], -0.022f, 1e-6f);
}

TEST_F(ObjectSnapshotTest, AMeshWithEdgesAddsItsQuadsWhenTheContextDiffracts) {
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  kyxAudioObject_* box = addMesh(closedBox(lo, hi, 1), 0.3f, true);
  ASSERT_NE(box, nullptr);
  kyxa::ContextParameters& p = context.appliedParameters();
  p.flags |= 0x2u | 0x1000u;
  p.count14 = 2;
  const kyxa::PropagationSnapshot& s = snapshot(true);
  ASSERT_EQ(s.objects.size(), 2u);
  EXPECT_EQ(s.objectsTaken, 1u);
  EXPECT_EQ(s.objects[1].shape, &meshOf(box).edgeQuads);
  EXPECT_EQ(s.objects[1].materialCount, 0u);
  EXPECT_EQ(s.objectReferences[1].geometryFlags, kyxa::ObjectReference::kDiffractionEdges);
  p.count14 = 0;
  EXPECT_EQ(snapshot(true).objects.size(), 1u);
}

// The update stage's casts read the materials the last full update took, whatever the
// host does to its material meanwhile.
TEST_F(ObjectSnapshotTest, UpdateSideHitsReadTheMaterialsOfTheirSnapshot) {
  ASSERT_NE(addMesh(thinWall(0.2f), 0.3f, false), nullptr);
  auto cast = [&] {
    kyxa::RayQuery ray;
    ray.origin[1] = 0.5f;
    ray.origin[2] = -2.0f;
    ray.direction[2] = 1.0f;
    ray.maximum = 10.0f;
    kyxa::SurfaceHit surface;
    const kyxa::SceneCaster& caster = state().update.caster;
    caster.castNearest(caster.context, ray, surface);
    EXPECT_GE(ray.hitIndex, 0);
    EXPECT_NEAR(ray.maximum, 1.9f, 1e-4f);
    EXPECT_EQ(surface.reference, 0u);
    EXPECT_TRUE(surface.material && surface.material->reflectance[0] == surface.reflectance[0]);
    return surface.reflectance[0];
  };
  ASSERT_TRUE(context.updateScene(0.05, scene));
  EXPECT_NEAR(cast(), 0.7f, 1e-6f);
  material->absorption = kyxa::FrequencyResponse(0.6f);
  ++material->changes;
  EXPECT_NEAR(cast(), 0.7f, 1e-6f);
  ASSERT_TRUE(context.updateScene(0.05, scene));
  EXPECT_NEAR(cast(), 0.4f, 1e-6f);
}

}  // namespace
