#pragma once

#include <vector>

#include "QuenbyXRAudioObjects.h"
#include "geometric/geometric_audio_context.h"
#include "support/test_geometry.h"

namespace kyxa::testing {

// A context with one scene, a point listener and point sources, and meshes of one
// material placed through the context's own records; full updates run the update
// stage inline. The walks repeat (flag 0x200), and the quality scales stay at 1 (flag
// 0x10 clear): ray and sample counts do not follow how long the last update took, so
// a slow or loaded run traces what a quick one does.
struct MeshedScene {
  MeshedScene() {
    context.currentParameters().flags = (context.currentParameters().flags | 0x200u) & ~0x10u;
    listener = context.createListener(nullptr);
    listener->radius = 0.0f;
    scene->listeners.push_back(listener);
  }
  ~MeshedScene() {
    scene->objects.clear();
    context.updateScene(0.0, scene);
    for (kyxAudioObject_* object : objects) context.destroyObject(object);
    for (kyxAudioGeometry_* geometry : geometries) context.destroyGeometry(geometry);
    if (material) context.destroyMaterial(material);
    for (kyxAudioSource2_* source : sources) context.destroySource(source);
    context.destroyListener(listener);
    context.destroyScene(scene);
  }
  MeshedScene(const MeshedScene&) = delete;
  MeshedScene& operator=(const MeshedScene&) = delete;

  static void place(Transform& transform, const float (&p)[3]) {
    for (int i = 0; i < 3; ++i) transform.columns[3][i] = p[i];
  }
  kyxAudioSource2_* addSource(const float (&at)[3]) {
    kyxAudioSource2_* source = context.createSource(nullptr);
    source->radius = 0.0f;
    place(source->transform, at);
    scene->sources.push_back(source);
    sources.push_back(source);
    return source;
  }

  // A mesh placed at the origin, its material absorbing `absorption` in every band
  // and scattering half; `edges` asks the upload for its diffraction edges with
  // their neighbour lists. Null when the upload fails.
  kyxAudioObject_* addMesh(const TestMesh& mesh, float absorption, bool edges) {
    if (!material) {
      material = context.createMaterial();
      material->absorption = FrequencyResponse(absorption);
      material->scattering = FrequencyResponse(0.5f);
      material->transmission = FrequencyResponse(0.0f);
    }
    kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
    geometries.push_back(geometry);
    const kyxAudioMeshGroup group{0, mesh.triangleCount(), 0, material};
    kyxAudioMesh description{};
    description.vertices = {mesh.positions.data(), 0, mesh.vertexCount(), 16, KYX_AUDIO_SCALAR_FLOAT32};
    description.indices = {mesh.triangles.data(), 0, mesh.triangles.size(), KYX_AUDIO_SCALAR_UINT32};
    description.groups = &group;
    description.groupCount = 1;
    kyxAudioMeshSimplificationParameters parameters;
    kyxAudio_GeometryInitializeMeshSimplificationParameters(&parameters);
    parameters.flags = edges ? 2u | 16u : 0u;
    if (!context.meshPreprocessor().uploadMesh(geometry, &description, &parameters)) return nullptr;
    kyxAudioObject_* object = context.createObject(nullptr);
    object->geometry = geometry;
    scene->objects.push_back(object);
    objects.push_back(object);
    return object;
  }

  // The scene's listener made again with the configuration (a point, as before).
  void replaceListener(const kyxAudioListenerConfiguration& configuration) {
    scene->listeners.clear();
    context.destroyListener(listener);
    listener = context.createListener(&configuration);
    listener->radius = 0.0f;
    scene->listeners.push_back(listener);
  }

  PropagationState& state() { return scene->update.propagation; }
  const SourceGroup* group() {
    const auto& groups = state().update.activeGroups;
    return groups.empty() ? nullptr : groups[0];
  }

  GeometricAudioContext context{nullptr};
  kyxAudioScene_* scene = context.createScene(nullptr);
  kyxAudioListener_* listener = nullptr;
  std::vector<kyxAudioSource2_*> sources;
  kyxAudioMaterial_* material = nullptr;
  std::vector<kyxAudioGeometry_*> geometries;
  std::vector<kyxAudioObject_*> objects;
};

}  // namespace kyxa::testing
