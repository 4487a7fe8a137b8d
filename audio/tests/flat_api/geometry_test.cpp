/*
 * Checks the flat interface for scene objects: geometries, materials, control volumes and sets of
 * scene impulse responses. Each test creates its objects in a context from the fixture, sends them
 * valid and refused calls, and reads the state back to see what was kept. The fixture destroys
 * contexts only, so a test has to destroy the other objects itself before it ends. Two tests also
 * follow how the existence of a geometry decides which reflection model is in use, seen through
 * the settings that model accepts.
 */
#include <cmath>

#include "flat_fixture.h"

namespace {

using GeometryApi = FlatApi;

// A closed box of twelve triangles, two metres a side.
struct Box {
  float vertices[8 * 3];
  // Two triangles a face, and by the right-hand rule all of them are wound so that their normals
  // point into the box.
  uint32_t indices[36] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                          1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
  // The 12 counts triangles, while the uploads pass the 36 indices. The null leaves the group
  // without a material.
  kyxAudioMeshGroup group{0, 12, 0, nullptr};
  Box() {
    for (int v = 0; v < 8; ++v) {
      // The exclusive or makes corners 0 to 3 run round the face at z = -1: (-1,-1), (1,-1),
      // (1,1), (-1,1). Corners 4 to 7 repeat this at z = 1. With v & 1 alone, corners 2 and 3
      // would swap places and the index list would no longer describe a box.
      vertices[3 * v] = (v & 1) ^ ((v >> 1) & 1) ? 1.0f : -1.0f;
      vertices[3 * v + 1] = v & 2 ? 1.0f : -1.0f;
      vertices[3 * v + 2] = v & 4 ? 1.0f : -1.0f;
    }
  }
};

// No model is set, so the context decides by itself: the same two calls, a directivity pattern and
// the box room's settings, get different treatment before, during and after the life of one
// geometry.
TEST_F(GeometryApi, AFirstGeometryTurnsTheAutomaticModelToPropagation) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  auto pattern = FLAT(kyxAudio_SetSourceDirectivityPattern);
  const kyxAudioBoxRoomParameters room{40, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 6, 3, 4};
  auto boxRoom = FLAT(kyxAudio_SetSimpleBoxRoomParameters);
  EXPECT_EQ(boxRoom(context, &room), 0);
  kyxAudioFlatGeometry* geometry = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);
  EXPECT_EQ(logging([&] { return pattern(context, 0, 3); }), 0);
  EXPECT_EQ(logged(), "");  // propagation renders the pattern
  EXPECT_EQ(boxRoom(context, &room), 2001);
  std::vector<float> left(256), right(256), input(256, 0.2f);
  uint32_t status = 0;
  ASSERT_EQ(FLAT(kyxAudio_SetAudioSourcePos)(context, 0, 0, 0, -2), 0);
  // Renders a few blocks while the geometry exists, with the source two metres from the origin.
  for (int b = 0; b < 3; ++b)
    EXPECT_EQ(FLAT(kyxAudio_SpatializeMonoSourceLR)(context, 0, &status, left.data(), right.data(), input.data()), 0);
  ASSERT_EQ(FLAT(kyxAudio_DestroyAudioGeometry)(geometry), 0);
  // With the last geometry gone the pattern call still answers 0, but now warns, and the box room
  // takes settings again.
  EXPECT_EQ(logging([&] { return pattern(context, 0, 3); }), 0);
  EXPECT_NE(logged().find("This pattern will be bypassed"), std::string::npos);
  EXPECT_EQ(boxRoom(context, &room), 0);
}

// The static box takes settings in model 0, with or without a geometry, and in the
// automatic model while no geometry exists; the other models refuse them unlogged.
TEST_F(GeometryApi, TheStaticBoxTakesSettingsWhereItIsTheRoom) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  const kyxAudioBoxRoomParameters room{40, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 6, 3, 4};
  struct Case {
    std::uint32_t model;
    bool geometry;
    std::int32_t answer;
  };
  // Model 2 is the automatic one, the only model whose answer depends on the geometry: 0 without,
  // 2001 with.
  const Case cases[] = {{0, false, 0},    {0, true, 0},    {1, false, 2001}, {1, true, 2001},
                        {2, false, 0},    {2, true, 2001}, {3, false, 2001}, {3, true, 2001}};
  for (const Case& c : cases) {
    ASSERT_EQ(FLAT(kyxAudio_SetReflectionModel)(context, c.model), 0);
    kyxAudioFlatGeometry* geometry = nullptr;
    if (c.geometry) {
      ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);
    }
    EXPECT_EQ(logging([&] { return FLAT(kyxAudio_SetSimpleBoxRoomParameters)(context, &room); }), c.answer)
        << c.model << " " << c.geometry;
    EXPECT_EQ(logged(), "");
    if (geometry) {
      // A geometry left over from the row {1, true} would turn the answer for {2, false} from 0
      // into 2001.
      ASSERT_EQ(FLAT(kyxAudio_DestroyAudioGeometry)(geometry), 0);
    }
  }
}

TEST_F(GeometryApi, UploadsTransformsAndSimplificationRecords) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  kyxAudioFlatGeometry* geometry = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioGeometry)(context, &geometry), 0);
  Box box;
  auto upload = FLAT(kyxAudio_AudioGeometryUploadSimplifiedMeshArrays);
  // All fields but the angle of 181 are acceptable. Each refusal below has a single cause, as the
  // angle is put right before the size is made wrong.
  kyxAudioFlatSimplificationParameters parameters{40, 0, 1.0f, 0.1f, 181, 0.1f, 0.5f, 0};
  EXPECT_EQ(logging([&] {
              return upload(geometry, box.vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32, box.indices, 0, 36,
                            KYX_AUDIO_SCALAR_UINT32, &box.group, 1, &parameters);
            }),
            2001);
  EXPECT_EQ(logged(), "kyxAudio_AudioGeometryUploadSimplifiedMeshArrays: Invalid parameter\n");
  parameters.angleDegrees = 60;
  // The record carries its own size, and 32 in place of 40 is refused even though the other fields
  // are now valid.
  parameters.size = 32;
  EXPECT_EQ(upload(geometry, box.vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32, box.indices, 0, 36,
                   KYX_AUDIO_SCALAR_UINT32, &box.group, 1, &parameters),
            2001);
  parameters.size = 40;
  EXPECT_EQ(upload(geometry, box.vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32, box.indices, 0, 36,
                   KYX_AUDIO_SCALAR_UINT32, &box.group, 1, &parameters),
            0);
  uint32_t vertexCount = 0, indexCount = 0;
  // Null arrays ask for the counts alone. The box has nothing to simplify away here, so all 8
  // corners and 36 / 3 = 12 triangles remain.
  ASSERT_EQ(FLAT(kyxAudio_AudioGeometryGetSimplifiedMesh)(geometry, nullptr, &vertexCount, nullptr, &indexCount), 0);
  EXPECT_EQ(vertexCount, 8u);
  EXPECT_EQ(indexCount, 12u);  // triangles
  // A geometry that already holds a mesh accepts another upload.
  EXPECT_EQ(FLAT(kyxAudio_AudioGeometryUploadMeshArrays)(geometry, box.vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32,
                                                         box.indices, 0, 36, KYX_AUDIO_SCALAR_UINT32, &box.group, 1),
            0);
  // The translation (3, 0, -1) sits in elements 12 to 14, so back[12] is its x.
  const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, -1, 1};
  float back[16] = {};
  ASSERT_EQ(FLAT(kyxAudio_AudioGeometrySetTransform)(geometry, moved), 0);
  ASSERT_EQ(FLAT(kyxAudio_AudioGeometryGetTransform)(geometry, back), 0);
  EXPECT_EQ(back[12], 3.0f);
  // The pointer is valid, so it is the length of 0 that is refused.
  EXPECT_EQ(FLAT(kyxAudio_AudioGeometryReadMeshMemory)(geometry, box.vertices, 0), 2001);
  ASSERT_EQ(FLAT(kyxAudio_DestroyAudioGeometry)(geometry), 0);
}

TEST_F(GeometryApi, MaterialsAndControlVolumes) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  kyxAudioMaterial material = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioMaterial)(context, &material), 0);
  EXPECT_EQ(FLAT(kyxAudio_AudioMaterialSetFrequency)(material, 0, 1000, 0.25f), 0);
  EXPECT_EQ(FLAT(kyxAudio_AudioMaterialSetFrequency)(material, 0, 25000, 0.25f), 2001);
  EXPECT_EQ(FLAT(kyxAudio_AudioMaterialSetFrequency)(material, 0, 1000, 1.5f), 2001);
  float value = 0;
  // Still 0.25, so the refused 1.5 for the same frequency was not stored.
  ASSERT_EQ(FLAT(kyxAudio_AudioMaterialGetFrequency)(material, 0, 1000, &value), 0);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(FLAT(kyxAudio_AudioMaterialReset)(material, 0), 0);
  EXPECT_EQ(FLAT(kyxAudio_DestroyAudioMaterial)(material), 0);

  kyxAudioFlatControlVolume* volume = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateControlVolume)(context, &volume), 0);
  ASSERT_EQ(FLAT(kyxAudio_ControlVolumeSetEnabled)(volume, 1), 0);
  int32_t enabled = 0;
  ASSERT_EQ(FLAT(kyxAudio_ControlVolumeGetEnabled)(volume, &enabled), 0);
  EXPECT_EQ(enabled, 1);
  // One negative extent is enough to refuse the box.
  EXPECT_EQ(FLAT(kyxAudio_ControlVolumeSetBox)(volume, 1, -1, 1), 2001);
  ASSERT_EQ(FLAT(kyxAudio_ControlVolumeSetBox)(volume, 1, 2, 3), 0);
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(FLAT(kyxAudio_ControlVolumeGetBox)(volume, &x, &y, &z), 0);
  EXPECT_EQ(z, 3.0f);
  EXPECT_EQ(FLAT(kyxAudio_ControlVolumeReset)(volume, 2), 2001);
  EXPECT_EQ(FLAT(kyxAudio_DestroyControlVolume)(volume), 0);
}

// Follows one set from empty to holding a point. The outputs start at values such as 9 or -1 that
// the checks reject, so a getter that writes nothing is noticed.
TEST_F(GeometryApi, SceneImpulseResponseSets) {
  kyxAudioFlatContext* context = createContext();
  ASSERT_NE(context, nullptr);
  kyxAudioSceneIRParameters parameters{};
  ASSERT_EQ(FLAT(kyxAudio_InitializeAudioSceneIRParameters)(&parameters), 0);
  EXPECT_EQ(parameters.size, 72u);
  EXPECT_EQ(FLAT(kyxAudio_InitializeAudioSceneIRParameters)(nullptr), 2001);

  kyxAudioFlatSceneIR* set = nullptr;
  ASSERT_EQ(FLAT(kyxAudio_CreateAudioSceneIR)(context, &set), 0);
  // The refused call gets a copy of the handle, so whatever it does to its argument, set stays
  // usable below.
  kyxAudioFlatSceneIR* held = set;
  EXPECT_EQ(FLAT(kyxAudio_CreateAudioSceneIR)(context, &held), 2001);  // the handle already holds a set
  int32_t enabled = -1;
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetEnabled)(set, &enabled), 0);
  EXPECT_EQ(enabled, 0);  // created disabled
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRSetEnabled)(set, 2), 2001);
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRSetEnabled)(set, 1), 0);
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetEnabled)(set, &enabled), 0);
  EXPECT_EQ(enabled, 1);
  uint32_t status = 9;
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetStatus)(set, &status), 0);
  EXPECT_EQ(status, 0u);
  uint64_t count = 9;
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetPointCount)(set, &count), 0);
  EXPECT_EQ(count, 0u);
  // The translation (4, 5, 6) fills elements 12 to 14, which puts its y in back[13].
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
  float back[16] = {};
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRSetTransform)(set, matrix), 0);
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetTransform)(set, back), 0);
  EXPECT_EQ(back[13], 5.0f);
  const unsigned char bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRReadMemory)(set, bytes, 0), 2001);
  EXPECT_NE(FLAT(kyxAudio_AudioSceneIRReadMemory)(set, bytes, sizeof(bytes)), 0);  // not a set file
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRReadFile)(set, nullptr), 2001);
  // Computed over the context's scene: without geometry nothing is placed
  // automatically, a given point still makes one.
  const float point[3] = {0, 1, 0};
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRCompute)(nullptr, nullptr), 2001);
  // A point array with a count of 0 is refused, although the set and the pointer are valid.
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRComputeCustomPoints)(set, point, 0, nullptr), 2001);
  // A valid set with nothing to place gives 2000, a different code from the 2001 for bad
  // arguments.
  EXPECT_EQ(FLAT(kyxAudio_AudioSceneIRCompute)(set, nullptr), 2000);
  // Added to the flags that the initialising call filled in, so the other defaults stay as they
  // are.
  parameters.flags |= 4;  // points only
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRComputeCustomPoints)(set, point, 1, &parameters), 0);
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetStatus)(set, &status), 0);
  // Status and point count were both 0 before, so the change to 1 comes from this computation.
  EXPECT_EQ(status, 1u);
  ASSERT_EQ(FLAT(kyxAudio_AudioSceneIRGetPointCount)(set, &count), 0);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(FLAT(kyxAudio_DestroyAudioSceneIR)(set), 0);
  EXPECT_EQ(FLAT(kyxAudio_DestroyAudioSceneIR)(nullptr), 2001);
}

}  // namespace
