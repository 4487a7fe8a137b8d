#include <new>

#include "geometric/geometric_audio_context.h"
#include "geometric/object_placement.h"

namespace kyxa {
namespace {

bool takesPart(const kyxAudioObject_* object) {
  if (!object || !(object->flags & 1u) || !object->geometry) return false;
  const kyxAudioGeometry_& geometry = *object->geometry;
  if (!(geometry.flags & 1u)) return false;
  return geometry.type != KYX_AUDIO_GEOMETRY_MESH || static_cast<const MeshGeometry&>(geometry).mesh.ready.load();
}

}  // namespace

void GeometricAudioContext::countUpdate(kyxAudioScene_& scene) {
  SceneUpdateState& state = scene.update;
  state.lastFullUpdate = ++state.updateCount;
  state.objectList.clear();
  state.instances.instances.clear();
  state.instances.transforms.clear();
  for (kyxAudioObject_* object : scene.objects) {
    state.objectList.push_back(object);
    if (!takesPart(object)) continue;
    Affine placement;
    worldPlacement(*object, placement);
    state.instances.instances.push_back(object->geometry->query);
    state.instances.transforms.push_back(TransformPair::fromAxes(placement));
  }
}

void GeometricAudioContext::runSyncUpdateStep(kyxAudioScene_& scene, float elapsed) {
  SceneUpdateState& state = scene.update;
  if (state.outsideCaster) return;
  state.instances.refresh(elapsed, std::uint32_t(scene.objects.size()), settings_.hierarchyRebuildInterval());
  state.queries.traceClosestHit = InstanceBVH::traceClosest;
  state.queries.traceAnyHit = InstanceBVH::traceAny;
  state.queries.userData = &state.instances;
}

bool GeometricAudioContext::updateScene(double elapsed, kyxAudioScene_* scene) {
  if (scene && scene->context != this) return false;
  auto update = [&](kyxAudioScene_& each) {
    try {
      countUpdate(each);
    } catch (const std::bad_alloc&) {
      each.update.instances.instances.clear();
      each.update.instances.transforms.clear();
    }
    runSyncUpdateStep(each, float(elapsed));
  };
  if (scene) {
    update(*scene);
  } else {
    scenes_.forEachLive(update);
  }
  return true;
}

}  // namespace kyxa
