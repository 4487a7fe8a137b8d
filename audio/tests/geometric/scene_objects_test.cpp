/*
 * Follows the context's records from creation to destruction: scenes, objects, geometries,
 * materials, control volumes and, for resets, sources. Counts and return values show the outcome,
 * and a second context stands in for a caller that does not own the record. Materials, objects and
 * scenes leave the count at once, while geometries and control volumes pass through the update
 * pool, so those tests block its worker to look at the state in between. The last test writes an
 * empty scene to files and queries its mesh size.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "geometric/geometric_audio_context.h"
#include "pool_blocker.h"
#include "testkit/temp_dir.h"

namespace {

using kyxa::GeometricAudioContext;

TEST(SceneObjects, NewScenesHaveTheirDefaultsAndTwoShareABlock) {
  GeometricAudioContext context(nullptr);
  kyxAudioScene_* scenes[3] = {context.createScene(nullptr), context.createScene(nullptr), context.createScene(nullptr)};
  EXPECT_EQ(context.getSceneCount(), 3u);
  const kyxAudioScene_& scene = *scenes[0];
  EXPECT_EQ(scene.context, &context);
  EXPECT_EQ(scene.unitScale, 1.0f);
  EXPECT_EQ(scene.air.attenuation.points().size(), 31u);
  EXPECT_NEAR(scene.air.speedOfSound, 344.0f, 0.5f);  // humid air at 20 °C
  for (const auto* curve : {&scene.reverbTime, &scene.reverbLevel}) {
    ASSERT_EQ(curve->points().size(), 2u);
    EXPECT_EQ(curve->points().front().frequency, 20.0f);
    EXPECT_EQ(curve->points().back().value, 1.0f);
  }
  EXPECT_EQ(scene.update.material.changes, 6u);
  EXPECT_EQ(scene.update.queries.traceClosestHit, nullptr);
  EXPECT_EQ(scenes[2]->poolIndex, 2u);  // the third scene opens a second block

  // A zeroed configuration is not the same as none: it sets no outside caster, and the update then
  // hands the scene's own instances to the queries as their user data.
  kyxAudioSceneConfiguration zeroed{};
  kyxAudioScene_* own = context.createScene(&zeroed);
  EXPECT_FALSE(own->update.outsideCaster);
  ASSERT_TRUE(context.updateScene(0.0, own));
  EXPECT_EQ(own->update.queries.userData, &own->update.instances);

  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.destroyScene(scenes[1]));
  EXPECT_TRUE(context.destroyScene(scenes[1]));
  EXPECT_FALSE(context.destroyScene(scenes[1]));
  // Four scenes were made and one destroyed; the two refused calls change nothing.
  EXPECT_EQ(context.getSceneCount(), 3u);
  EXPECT_EQ(context.createScene(nullptr), scenes[1]);  // the freed slot first
}

TEST(SceneObjects, ObjectsTakeTheirFlagsFromTheConfiguration) {
  GeometricAudioContext context(nullptr);
  // The configured flags replace the default 1 and are not combined with it, so 6 stays 6 and does
  // not become 7.
  const kyxAudioObjectConfiguration configuration{6};
  kyxAudioObject_* configured = context.createObject(&configuration);
  kyxAudioObject_* plain = context.createObject(nullptr);
  EXPECT_EQ(configured->flags, 6u);
  EXPECT_EQ(plain->flags, 1u);
  EXPECT_EQ(context.getObjectCount(), 2u);
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.destroyObject(plain));
  EXPECT_FALSE(context.destroyObject(nullptr));
  EXPECT_TRUE(context.destroyObject(plain));
  EXPECT_FALSE(context.destroyObject(plain));
  EXPECT_EQ(context.getObjectCount(), 1u);
}

TEST(SceneObjects, GeometriesOfBothKindsAndTheirDefaults) {
  GeometricAudioContext context(nullptr);
  // A type that is neither mesh nor sphere gives null and leaves the count at zero.
  EXPECT_EQ(context.createGeometry(2), nullptr);
  EXPECT_EQ(context.getGeometryCount(), 0u);
  kyxAudioGeometry_* mesh = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  // createGeometry returns the base type, so this cast is valid only because a sphere was asked
  // for.
  auto* sphere = static_cast<kyxa::SphereGeometry*>(context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE));
  EXPECT_EQ(context.getGeometryCount(), 2u);
  EXPECT_EQ(mesh->type, KYX_AUDIO_GEOMETRY_MESH);
  EXPECT_EQ(mesh->flags, 3u);
  EXPECT_EQ(mesh->query->identifier, mesh);
  EXPECT_EQ(static_cast<kyxa::MeshGeometry*>(mesh)->mesh.ready.load(), 0u);
  EXPECT_EQ(sphere->type, KYX_AUDIO_GEOMETRY_SPHERE);
  // The radius is held twice, in the geometry and in its sphere shape, and both copies have to
  // start out equal.
  EXPECT_EQ(sphere->radius, 0.5f);
  EXPECT_EQ(sphere->sphere.radius, 0.5f);
  EXPECT_EQ(sphere->query->identifier, sphere);
  EXPECT_EQ(sphere->material, nullptr);
}

TEST(SceneObjects, GeometriesAreReleasedByTheUpdatePoolAfterEarlierJobs) {
  GeometricAudioContext context(nullptr);
  kyxAudioGeometry_* mesh = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  kyxAudioGeometry_* sphere = context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE);
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.destroyGeometry(mesh));
  EXPECT_FALSE(context.destroyGeometry(nullptr));

  // The pool works with the blocker's address, so the blocker must be released and the pool idle
  // before this object goes out of scope.
  kyxa::oracle::PoolBlocker blocker;
  // Returns once the worker is inside the blocking job, so the two release jobs queued next are
  // sure to wait.
  blocker.holdPool(context.updatePool());
  EXPECT_TRUE(context.destroyGeometry(mesh));
  EXPECT_TRUE(context.destroyGeometry(sphere));
  // A geometry waiting for its release still counts and still occupies its slot, but a second
  // destroy must be refused or the slot would be released twice.
  EXPECT_FALSE(context.destroyGeometry(mesh));  // already on its way
  EXPECT_EQ(context.getGeometryCount(), 2u);
  blocker.release = true;
  context.updatePool().waitIdle();
  EXPECT_EQ(context.getGeometryCount(), 0u);
  EXPECT_EQ(context.createGeometry(KYX_AUDIO_GEOMETRY_SPHERE), sphere);  // the slot is free again
}

TEST(SceneObjects, WithStoppedPoolsGeometriesAreReleasedAtOnce) {
  kyxAudioContextConfiguration configuration{};
  // With the pools deferred no worker is running, and a queued release would not be carried out
  // until they start. The context therefore releases the geometry inside the call, and the count
  // is checked without waiting.
  configuration.flags = KYX_AUDIO_CONTEXT_DEFAULT_FLAGS | KYX_AUDIO_CONTEXT_DEFER_POOLS;
  GeometricAudioContext context(&configuration);
  ASSERT_FALSE(context.poolsStarted());
  kyxAudioGeometry_* mesh = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  EXPECT_TRUE(context.destroyGeometry(mesh));
  EXPECT_EQ(context.getGeometryCount(), 0u);
}

TEST(SceneObjects, MaterialsAndControlVolumesComeAndGo) {
  GeometricAudioContext context(nullptr);
  GeometricAudioContext other(nullptr);
  kyxAudioMaterial_* material = context.createMaterial();
  EXPECT_EQ(material->changes, 6u);
  EXPECT_EQ(context.getMaterialCount(), 1u);
  EXPECT_FALSE(other.destroyMaterial(material));
  // Materials are released inside the call, so the count drops without waiting for the update
  // pool, unlike the control volume below.
  EXPECT_TRUE(context.destroyMaterial(material));
  EXPECT_FALSE(context.destroyMaterial(material));
  EXPECT_EQ(context.getMaterialCount(), 0u);

  kyxAudioControlVolume_* volume = context.createControlVolume();
  EXPECT_EQ(context.getControlVolumeCount(), 1u);
  EXPECT_FALSE(other.destroyControlVolume(volume));
  kyxa::oracle::PoolBlocker blocker;
  blocker.holdPool(context.updatePool());
  EXPECT_TRUE(context.destroyControlVolume(volume));
  EXPECT_FALSE(context.destroyControlVolume(volume));  // a second destroy is refused
  // The volume is still counted while its release waits behind the blocker, although a second
  // destroy is already refused.
  EXPECT_EQ(context.getControlVolumeCount(), 1u);
  blocker.release = true;
  context.updatePool().waitIdle();
  EXPECT_EQ(context.getControlVolumeCount(), 0u);
}

TEST(SceneObjects, ResetSourceGivesANewIdToTheSourceAndItsState) {
  GeometricAudioContext context(nullptr);
  kyxAudioSource2_* source = context.createSource(nullptr);
  kyxa::SourceRenderState* state = context.sourceRenderState(source->renderStateIndex);
  // A value other than zero, so that the check below proves the reset cleared it.
  state->pairReferences = 7;
  // Copied because the reset changes the same state in place, and the old value would be lost.
  const std::uint32_t generation = state->generation;
  ASSERT_TRUE(context.resetSource(source));
  // The source was created with id 1, and the reset takes the next number from the count.
  EXPECT_EQ(source->id, 2);
  EXPECT_GT(state->generation, generation);
  EXPECT_EQ(state->pairReferences, 0u);
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.resetSource(source));
  EXPECT_FALSE(context.resetSource(nullptr));
}

TEST(SceneObjects, SceneMeshFilesAreWrittenOnlyForOwnScenes) {
  GeometricAudioContext context(nullptr);
  kyxAudioScene_* scene = context.createScene(nullptr);
  testkit::TempDir temp;
  const std::string obj = (temp.path() / "scene.obj").string(), mesh = (temp.path() / "scene.mesh").string();
  ASSERT_TRUE(context.writeSceneMeshObj(scene, obj.c_str()));
  ASSERT_TRUE(context.writeSceneMeshInternal(scene, mesh.c_str()));
  std::stringstream text;
  text << std::ifstream(obj).rdbuf();
  // An empty scene gives just the three section headings, in this order.
  EXPECT_EQ(text.str(), "# Objects\n# Listeners\n# Sources\n");
  EXPECT_EQ(std::filesystem::file_size(mesh), 16u + 12u);
  // The folder "no" does not exist, so the file cannot be opened and the call reports failure.
  const std::string missing = (temp.path() / "no" / "such.obj").string();
  EXPECT_FALSE(context.writeSceneMeshObj(scene, missing.c_str()));
  GeometricAudioContext other(nullptr);
  EXPECT_FALSE(other.writeSceneMeshObj(scene, obj.c_str()));
  // Start at 5 so that the zero checked at the end must have been written by the call.
  std::uint32_t vertices = 5, triangles = 5;
  EXPECT_FALSE(other.getSceneMesh(scene, nullptr, &vertices, nullptr, &triangles));
  // Null arrays ask for the counts alone, so a caller can size its buffers before fetching the
  // mesh.
  ASSERT_TRUE(context.getSceneMesh(scene, nullptr, &vertices, nullptr, &triangles));
  EXPECT_EQ(vertices, 0u);
}

}  // namespace
