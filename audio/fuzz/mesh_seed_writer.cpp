// mesh_seed_writer <folder>: writes a closed box as a "KYXAMESH" file: its floor a
// quad with a material, its other sides bare triangles.
#include <cstdio>
#include <string>

#include "geometric/geometric_audio_context.h"
#include "geometric/serializer.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  kyxa::GeometricAudioContext context{nullptr};
  kyxAudioMaterial_* carpet = context.materials().slot(context.materials().acquire(&context));
  carpet->absorption.setPoint(250.0f, 0.4f);

  // Corners 0 to 3 lie at z = 0 and 4 to 7 directly above them at z = 1, so corner n + 4 sits over
  // corner n.
  static const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  // The first four indices are the floor quad, the other 30 ten triangles; all faces wind
  // outwards.
  static const std::uint16_t indices[] = {0, 3, 2, 1, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 1, 2,
                                          6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
  // The second group starts at index 4, just past the quad, and its 10 triangles end at 4 + 10 x 3
  // = 34, the index count below.
  const kyxAudioMeshGroup groups[] = {{0, 1, 1, carpet}, {4, 10, 0, nullptr}};
  kyxAudioMesh box{};
  box.vertices = {vertices, 0, 8, 0, KYX_AUDIO_SCALAR_FLOAT32};
  box.indices = {indices, 0, 34, KYX_AUDIO_SCALAR_UINT16};
  box.groups = groups;
  box.groupCount = 2;

  kyxAudioGeometry_* geometry = context.createGeometry(KYX_AUDIO_GEOMETRY_MESH);
  const std::string path = std::string(argv[1]) + "/box.mesh";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file && context.meshPreprocessor().uploadMesh(geometry, &box);
  if (file) {
    const kyxAudioSerializer serializer = kyxa::fileSerializer(file, true);
    // The call stands left of && so that it runs even after a failed upload; likewise fclose
    // below, which must release the file and can still report a failed flush.
    written = context.meshPreprocessor().writeMeshData(geometry, &serializer) && written;
    written = std::fclose(file) == 0 && written;
  }
  context.destroyGeometry(geometry);
  return written ? 0 : 1;
}
