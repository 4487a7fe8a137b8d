// Scenes: their member lists, properties, curves, updates, meshes and ray queries.

#include <algorithm>
#include <vector>

#include "geometric/geometric_audio_context.h"
#include "geometric/scene_result.h"
#include "object_api/api_support.h"

namespace kyxa {

using namespace api;

namespace {

// The five member lists share one family: plain handles, duplicates allowed, no
// check of the member's context.
template <class Item>
using SceneList = std::vector<Item*> kyxAudioScene_::*;

// Appends the handle to whichever member list the pointer-to-member selects, which lets one
// template serve lists of different item types. The scene stores only the pointer, so adding the
// same item twice gives two entries, and both count towards the size and the indices.
template <class Item>
std::int32_t addTo(kyxAudioScene_* scene, SceneList<Item> list, Item* item) {
  if (!scene || !item) return kInvalid;
  try {
    (scene->*list).push_back(item);
  } catch (const std::bad_alloc&) {
    // A push_back that fails to allocate leaves the vector as it was, so the scene keeps its
    // earlier members when this code is returned.
    return kNoMemory;
  }
  return kOk;
}

template <class Item>
std::int32_t removeFrom(kyxAudioScene_* scene, SceneList<Item> list, Item* item) {
  if (!scene || !item) return kInvalid;
  auto& items = scene->*list;
  // Only the first match goes: removing A from A, B, A leaves B, A. The order of the rest is kept,
  // but every later index drops by one, so a caller that removes while walking by index must allow
  // for the shift. An item that is not in the list still yields kOk.
  if (auto found = std::find(items.begin(), items.end(), item); found != items.end()) items.erase(found);
  return kOk;
}

// Empties the list without touching the objects behind the handles, since the vector holds plain
// pointers.
template <class Item>
std::int32_t clearList(kyxAudioScene_* scene, SceneList<Item> list) {
  if (!scene) return kInvalid;
  (scene->*list).clear();
  return kOk;
}

template <class Item>
std::int32_t getFrom(kyxAudioScene_* scene, SceneList<Item> list, std::uint64_t index, Item** out) {
  // Valid indices run from 0 to size minus one, so a list of three accepts 0, 1 and 2, and an
  // empty list refuses every index. On refusal the caller's output is not written.
  if (!scene || !out || index >= (scene->*list).size()) return kInvalid;
  *out = (scene->*list)[index];
  return kOk;
}

template <class Item>
std::int32_t countOf(kyxAudioScene_* scene, SceneList<Item> list, std::uint64_t* out) {
  if (!scene || !out) return kInvalid;
  *out = (scene->*list).size();
  return kOk;
}

// Builds the whole curve in a local and moves it into the scene only when all points are in, so
// running out of memory midway leaves the previous curve intact. A count of zero replaces the
// curve with a default-constructed one, though both arrays must still be non-null.
std::int32_t setCurve(kyxAudioScene_* scene, FrequencyResponse kyxAudioScene_::*curve, const float* frequencies,
                      const float* values, std::uint64_t count) {
  if (!scene || !frequencies || !values) return kInvalid;
  FrequencyResponse replaced;
  try {
    // Negative inputs are raised to zero, so the pair (-100, 0.5) is stored as a point at
    // frequency 0 with value 0.5.
    for (std::uint64_t i = 0; i < count; ++i)
      replaced.setPoint(std::max(frequencies[i], 0.0f), std::max(values[i], 0.0f));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  scene->*curve = std::move(replaced);
  return kOk;
}

// The public handle is the material's own address with const dropped, so no object is made for the
// caller to release, and a null material stays a null handle.
kyxAudioMaterial_* materialHandle(const Material* material) {
  return reinterpret_cast<kyxAudioMaterial_*>(const_cast<Material*>(material));
}

// A host's ray query walks meshes that uploads and mesh reads on other threads swap
// under the publish lock: it holds that lock for the query (the engine's own casts
// hold it already).
template <class Query>
auto underPublishLock(kyxAudioScene_* scene, Query query) {
  // The lock belongs to the context, so callers must have checked that scene->context is not null
  // before coming here.
  Mutex& lock = scene->context->publishLock();
  lock.lock();
  MutexUnlockGuard unlock(lock);
  // The return value is formed before the locals are destroyed, so the query runs to its end while
  // the guard is still in place.
  return query();
}

}  // namespace

// Name and Plural are pasted into the public function names, and member picks the vector inside
// the scene. All the checks live in the templates above, so a change to one of those changes the
// behaviour of all the lists at once.
#define KYXA_SCENE_LIST(Name, Plural, Item, member)                                                   \
  std::int32_t kyxAudio_SceneAdd##Name(kyxAudioScene_* scene, Item* item) {                          \
    return addTo<Item>(scene, &kyxAudioScene_::member, item);                                        \
  }                                                                                                  \
  std::int32_t kyxAudio_SceneRemove##Name(kyxAudioScene_* scene, Item* item) {                       \
    return removeFrom<Item>(scene, &kyxAudioScene_::member, item);                                   \
  }                                                                                                  \
  std::int32_t kyxAudio_SceneClear##Plural(kyxAudioScene_* scene) {                                  \
    return clearList<Item>(scene, &kyxAudioScene_::member);                                          \
  }                                                                                                  \
  std::int32_t kyxAudio_SceneGet##Name(kyxAudioScene_* scene, std::uint64_t index, Item** out) {     \
    return getFrom<Item>(scene, &kyxAudioScene_::member, index, out);                                \
  }                                                                                                  \
  std::int32_t kyxAudio_SceneGet##Name##Count(kyxAudioScene_* scene, std::uint64_t* out) {           \
    return countOf<Item>(scene, &kyxAudioScene_::member, out);                                       \
  }

// Each line expands to five functions. The IR line, for example, defines kyxAudio_SceneAddIR,
// SceneRemoveIR, SceneClearIRs, SceneGetIR and SceneGetIRCount, all working on impulseResponses.
KYXA_SCENE_LIST(Object, Objects, kyxAudioObject_, objects)
KYXA_SCENE_LIST(Source, Sources, kyxAudioSource2_, sources)
KYXA_SCENE_LIST(Listener, Listeners, kyxAudioListener_, listeners)
KYXA_SCENE_LIST(IR, IRs, kyxAudioSceneIR_, impulseResponses)
KYXA_SCENE_LIST(ControlVolume, ControlVolumes, kyxAudioControlVolume_, controlVolumes)

#undef KYXA_SCENE_LIST

std::int32_t kyxAudio_SceneGetPropertyf(kyxAudioScene_* scene, std::int32_t property, float* value) {
  // Property 0, the unit scale, is the only one accepted; any other number is refused and the
  // output is left alone.
  if (!scene || !value || property != 0) return kInvalid;
  *value = scene->unitScale;
  return kOk;
}

std::int32_t kyxAudio_SceneSetPropertyf(kyxAudioScene_* scene, std::int32_t property, float value) {
  if (!scene || property != 0) return kInvalid;
  // A negative scale is stored as zero rather than refused, so setting -2 returns kOk and reads
  // back as 0.
  scene->unitScale = std::max(value, 0.0f);
  return kOk;
}

std::int32_t kyxAudio_SceneGetUserData(kyxAudioScene_* scene, void** userData) { return getUserData(scene, userData); }

std::int32_t kyxAudio_SceneSetUserData(kyxAudioScene_* scene, void* userData) { return setUserData(scene, userData); }

// Yields null together with kOk when no result has been set, so the caller must test the pointer
// as well as the return code.
std::int32_t kyxAudio_SceneGetResult(kyxAudioScene_* scene, kyxAudioSceneResult_** result) {
  if (!scene || !result) return kInvalid;
  *result = static_cast<kyxAudioSceneResult_*>(scene->result);
  return kOk;
}

// Swaps the scene's result in an order that survives failure: the new result is attached first,
// and the old one is detached only once that has worked. A null result is refused, so this call
// can replace a binding but not clear it.
std::int32_t kyxAudio_SceneSetResult(kyxAudioScene_* scene, kyxAudioSceneResult_* result) {
  if (!scene || !result) return kInvalid;
  auto* previous = static_cast<kyxAudioSceneResult_*>(scene->result);
  // Setting the same result again must stop here, because going on would attach the scene to it
  // and then detach the scene from that very object.
  if (previous == result) return kOk;
  if (!result->attach(scene)) return kNoMemory;
  if (previous) previous->detach(scene);
  // With a context, the change of binding goes through the context; a scene that has none gets the
  // pointer stored directly.
  if (scene->context) {
    scene->context->bindSceneResult(*scene, result);
  } else {
    scene->result = result;
  }
  return kOk;
}

std::int32_t kyxAudio_SceneSetDefaultReverbTime(kyxAudioScene_* scene, const float* frequencies, const float* values,
                                                std::uint64_t count) {
  return setCurve(scene, &kyxAudioScene_::reverbTime, frequencies, values, count);
}

std::int32_t kyxAudio_SceneSetDefaultReverbLevel(kyxAudioScene_* scene, const float* frequencies, const float* values,
                                                 std::uint64_t count) {
  return setCurve(scene, &kyxAudioScene_::reverbLevel, frequencies, values, count);
}

std::int32_t kyxAudio_SceneUpdate(kyxAudioScene_* scene, float elapsed) {
  if (!scene) return kInvalid;
  if (!scene->context) return kNoContext;
  return result(scene->context->updateScene(elapsed, scene), kFailed);
}

// Takes the same arguments and checks as the synchronous update, but kOk here speaks only for the
// call to updateSceneAsync; kyxAudio_SceneFinishUpdate is the matching call that finishes the
// update.
std::int32_t kyxAudio_SceneUpdateAsync(kyxAudioScene_* scene, float elapsed) {
  if (!scene) return kInvalid;
  if (!scene->context) return kNoContext;
  return result(scene->context->updateSceneAsync(elapsed, scene), kFailed);
}

std::int32_t kyxAudio_SceneFinishUpdate(kyxAudioScene_* scene) {
  if (!scene) return kInvalid;
  if (!scene->context) return kNoContext;
  // No outcome is taken from this call, so the kOk that follows says only that the scene and its
  // context were present.
  scene->context->finishSceneUpdate(scene);
  return kOk;
}

std::int32_t kyxAudio_SceneGetMesh(kyxAudioScene_* scene, float* vertices, std::uint32_t* vertexCount,
                                   std::uint32_t* indices, std::uint32_t* indexCount) {
  if (!scene) return kInvalid;
  if (!scene->context) return kFailed;
  // The four output pointers go on unexamined, so what a null one means is decided by
  // getSceneMesh. A failure there comes back as kInvalid, while kFailed is kept for a scene
  // without a context.
  return result(scene->context->getSceneMesh(scene, vertices, vertexCount, indices, indexCount), kInvalid);
}

std::int32_t kyxAudio_SceneWriteMeshFileObj(kyxAudioScene_* scene, const char* path) {
  if (!scene || !path) return kInvalid;
  if (!scene->context) return kFailed;
  return result(scene->context->writeSceneMeshObj(scene, path), kInvalid);
}

std::int32_t kyxAudio_SceneWriteMeshFileInternal(kyxAudioScene_* scene, const char* path) {
  if (!scene || !path) return kInvalid;
  if (!scene->context) return kFailed;
  return result(scene->context->writeSceneMeshInternal(scene, path), kInvalid);
}

// There is no return code, so when the scene, the ray or the context is missing the call does
// nothing and the ray data stays as the caller left it.
void kyxAudio_SceneTraceRayFirstHit(kyxAudioScene_* scene, kyxAudioRayData* ray) {
  if (!scene || !ray || !scene->context) return;
  underPublishLock(scene, [&] { scene->context->traceRayFirstHit(scene, ray); });
}

void kyxAudio_SceneTraceRayAnyHit(kyxAudioScene_* scene, kyxAudioRayData* ray) {
  if (!scene || !ray || !scene->context) return;
  underPublishLock(scene, [&] { scene->context->traceRayAnyHit(scene, ray); });
}

kyxAudioMaterial_* kyxAudio_SceneGetRayMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) {
  if (!scene || !ray || !scene->context) return nullptr;
  // The lambda's pointer passes out through the auto return type, and the conversion to a handle
  // happens after the guarded query has ended.
  return materialHandle(underPublishLock(scene, [&] { return scene->context->getRayMaterial(scene, ray); }));
}

kyxAudioMaterial_* kyxAudio_SceneGetRayInternalMaterial(kyxAudioScene_* scene, const kyxAudioRayData* ray) {
  if (!scene || !ray || !scene->context) return nullptr;
  return materialHandle(underPublishLock(scene, [&] { return scene->context->getRayInternalMaterial(scene, ray); }));
}

}  // namespace kyxa
