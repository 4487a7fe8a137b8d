/*
 * Checks the arguments of scene mesh exports and passes the work to the mesh preprocessor; both
 * file formats share one routine, which takes the format's writer as a member pointer.
 */
#include <cstdio>

#include "geometric/atomic_file.h"
#include "geometric/geometric_audio_context.h"

namespace kyxa {

bool GeometricAudioContext::getSceneMesh(kyxAudioScene_* scene, float* vertices, std::uint32_t* vertexCount,
                                         std::uint32_t* indices, std::uint32_t* triangleCount) {
  if (!scene || scene->context != this) return false;
  return meshPreprocessor_.getSceneMesh(scene, vertices, vertexCount, indices, triangleCount);
}

bool GeometricAudioContext::writeSceneMeshObj(kyxAudioScene_* scene, const char* path) {
  return writeSceneFile(scene, path, "w", &GeometricAudioMeshPreprocessor::writeSceneMeshObj);
}

bool GeometricAudioContext::writeSceneMeshInternal(kyxAudioScene_* scene, const char* path) {
  return writeSceneFile(scene, path, "wb", &GeometricAudioMeshPreprocessor::writeSceneMeshInternal);
}

bool GeometricAudioContext::writeSceneFile(kyxAudioScene_* scene, const char* path, const char* mode,
                                           SceneWriter write) {
  // Checked before the file is opened, so a refused call never gets as far as the path.
  if (!scene || scene->context != this || !path) return false;
  AtomicFile file(path, mode);
  if (!file) return false;
  const kyxAudioSerializer serializer = fileSerializer(file.get(), true);
  // The order matters: commit runs only after the writer has reported success, so a failed write
  // isn't committed.
  return (meshPreprocessor_.*write)(scene, &serializer) && file.commit();
}

}  // namespace kyxa
