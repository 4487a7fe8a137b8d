/*
 * Gives each test the loaded library, a table from source names to exported symbols, and two
 * contexts to work in. The table has to be filled before the first KYXA call, since that macro
 * looks names up in it; SetUp itself then uses it to make the contexts. TearDown destroys them
 * through the same lookups while the base fixture is still up.
 */
#include "object_api/api_fixture.h"

#include "support/test_geometry.h"
#include "testkit/export_check.h"
#include "built_paths.h"

ObjectApi::ObjectApi() : LibraryFixture(testkit::builtPath(AUDIO_LIBRARY)) {}

void ObjectApi::SetUp() {
  LibraryFixture::SetUp();
  auto symbols = testkit::exportedSymbols(path());
  ASSERT_TRUE(symbols) << symbols.error();
  for (const auto& symbol : *symbols) symbols_[testkit::sourceName(symbol)] = symbol;

  kyxAudioContextConfiguration configuration;
  ASSERT_EQ(KYXA(kyxAudio_InitializeContextConfiguration)(&configuration), 0);
  configuration.flags |= KYX_AUDIO_CONTEXT_DEFER_POOLS;
  ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&context, &configuration), 0);
  ASSERT_EQ(KYXA(kyxAudio_CreateContext2)(&other, &configuration), 0);
}

void ObjectApi::TearDown() {
  // A handle is still null if SetUp stopped before creating it.
  if (context) KYXA(kyxAudio_DestroyContext2)(context);
  if (other) KYXA(kyxAudio_DestroyContext2)(other);
  LibraryFixture::TearDown();
}

// Both handles go back to the caller, and nothing here destroys them. A failed step ends only this
// helper, leaving later handles as they were.
void ObjectApi::addMeshObject(kyxAudioContext_* owner, kyxAudioScene_* scene, const TestMesh& mesh,
                              kyxAudioMaterial_* material, kyxAudioGeometry_*& geometry, kyxAudioObject_*& object) {
  ASSERT_EQ(KYXA(kyxAudio_CreateGeometry)(owner, 0, &geometry), 0);
  kyxa::kyxAudioMeshSimplificationParameters parameters;
  ASSERT_EQ(KYXA(kyxAudio_GeometryInitializeMeshSimplificationParameters)(&parameters), 0);
  const kyxAudioMeshGroup group{0, mesh.triangleCount(), 0, material};
  ASSERT_EQ(KYXA(kyxAudio_GeometryUploadMeshArrays)(geometry, mesh.positions.data(), 0, mesh.vertexCount(),
                                                     4 * sizeof(float), KYX_AUDIO_SCALAR_FLOAT32,
                                                     mesh.triangles.data(), 0, mesh.triangles.size(),
                                                     KYX_AUDIO_SCALAR_UINT32, &group, 1, &parameters),
            0);
  ASSERT_EQ(KYXA(kyxAudio_CreateObject)(owner, &object, nullptr), 0);
  ASSERT_EQ(KYXA(kyxAudio_ObjectSetGeometry)(object, geometry), 0);
  ASSERT_EQ(KYXA(kyxAudio_SceneAddObject)(scene, object), 0);
}
