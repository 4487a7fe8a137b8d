/*
 * Builds the GLB in memory. binaryChunk writes normals, positions and indices from the face table,
 * document describes the same bytes in glTF JSON, and cubeModelGlb puts a header and two chunks
 * around them. Apart from the buffer length, the counts, offsets and bounds in document are
 * literals, so a change to the face table or to the write order has to be matched there.
 */
#include "cube_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Vec3 = std::array<float, 3>;

// A minimum, not a limit, and a multiple of four as GLB chunks need: a text of 937 bytes would be
// padded to 940 instead.
constexpr std::size_t kJsonChunkBytes = 936;
constexpr float h = 0.5f;

// The corners run so that 0, 1, 2 and 3, 2, 1 are both counter-clockwise seen from outside;
// corners 1 and 2 end the shared diagonal.
struct Face {
  Vec3 normal;
  std::array<Vec3, 4> corners;
};

// Faces in the order +z, -y, +x, +y, -x, -z; each owns four vertices.
constexpr std::array<Face, 6> kFaces = {{
    {{0, 0, 1}, {{{-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h}}}},
    {{0, -1, 0}, {{{h, -h, h}, {-h, -h, h}, {h, -h, -h}, {-h, -h, -h}}}},
    {{1, 0, 0}, {{{h, h, h}, {h, -h, h}, {h, h, -h}, {h, -h, -h}}}},
    {{0, 1, 0}, {{{-h, h, h}, {h, h, h}, {-h, h, -h}, {h, h, -h}}}},
    {{-1, 0, 0}, {{{-h, -h, h}, {-h, h, h}, {-h, -h, -h}, {-h, h, -h}}}},
    {{0, 0, -1}, {{{-h, -h, -h}, {-h, h, -h}, {h, -h, -h}, {h, h, -h}}}},
}};

template <typename T>
void append(std::vector<std::uint8_t>& out, const T& value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// 24 normals, 24 positions, then 36 indices.
std::vector<std::uint8_t> binaryChunk() {
  std::vector<std::uint8_t> bin;
  // At twelve bytes a vector, normals fill bytes 0 to 287, positions 288 to 575 and the two-byte
  // indices 576 to 647.
  for (const Face& face : kFaces)
    for (int i = 0; i < 4; ++i) append(bin, face.normal);
  for (const Face& face : kFaces)
    for (const Vec3& corner : face.corners) append(bin, corner);
  // Face 2 gives 8, 9, 10 and 11, 10, 9; the last face reaches vertex 23, the max of the index
  // accessor.
  for (std::uint16_t f = 0; f < 6; ++f) {
    std::uint16_t v = static_cast<std::uint16_t>(4 * f);
    for (std::uint16_t index : {v, std::uint16_t(v + 1), std::uint16_t(v + 2), std::uint16_t(v + 3),
                                std::uint16_t(v + 2), std::uint16_t(v + 1)})
      append(bin, index);
  }
  return bin;
}

nlohmann::ordered_json document(std::size_t binaryBytes) {
  using json = nlohmann::ordered_json;
  json gltf;
  gltf["asset"] = {{"generator", "COLLADA2GLTF"}, {"version", "2.0"}};
  gltf["scene"] = 0;
  gltf["scenes"] = json::array({{{"nodes", {0}}}});
  // The matrix is column-major: it sends +z to +y and +y to -z, a quarter turn about x that leaves
  // the cube's shape in place.
  gltf["nodes"] = json::array({{{"children", {1}}, {"matrix", {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}}},
                               {{"mesh", 0}}});
  gltf["meshes"] = json::array(
      {{{"primitives",
         json::array({{{"attributes", {{"NORMAL", 1}, {"POSITION", 2}}}, {"indices", 0}, {"mode", 4}, {"material", 0}}})},
        {"name", "Cube"}}});
  gltf["accessors"] = json::array({
      {{"bufferView", 0}, {"byteOffset", 0}, {"componentType", 5123}, {"count", 36}, {"max", {23}}, {"min", {0}},
       {"type", "SCALAR"}},
      {{"bufferView", 1}, {"byteOffset", 0}, {"componentType", 5126}, {"count", 24}, {"max", {1, 1, 1}},
       {"min", {-1, -1, -1}}, {"type", "VEC3"}},
      {{"bufferView", 1}, {"byteOffset", 288}, {"componentType", 5126}, {"count", 24}, {"max", {0.5, 0.5, 0.5}},
       {"min", {-0.5, -0.5, -0.5}}, {"type", "VEC3"}},
  });
  gltf["materials"] = json::array(
      {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.800000011920929, 0, 0, 1}}, {"metallicFactor", 0}}},
        {"name", "Red"}}});
  gltf["bufferViews"] = json::array({
      {{"buffer", 0}, {"byteOffset", 576}, {"byteLength", 72}, {"target", 34963}},
      {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 576}, {"byteStride", 12}, {"target", 34962}},
  });
  gltf["buffers"] = json::array({{{"byteLength", binaryBytes}}});
  return gltf;
}

// The length field counts the data alone. The data must already be a multiple of four bytes long:
// the caller pads the JSON, and the 648 binary bytes need no padding.
void appendChunk(std::vector<std::uint8_t>& glb, std::uint32_t type, const std::vector<std::uint8_t>& data) {
  append(glb, static_cast<std::uint32_t>(data.size()));
  append(glb, type);
  glb.insert(glb.end(), data.begin(), data.end());
}

}  // namespace

std::vector<std::uint8_t> cubeModelGlb() {
  const std::vector<std::uint8_t> bin = binaryChunk();
  std::string text = document(bin.size()).dump();
  // The JSON chunk is padded with blanks to its fixed length (at least to four bytes).
  std::size_t padded = std::max(kJsonChunkBytes, (text.size() + 3) / 4 * 4);
  text.resize(padded, ' ');

  std::vector<std::uint8_t> glb;
  append(glb, std::uint32_t{0x46546C67});  // "glTF"
  append(glb, std::uint32_t{2});
  append(glb, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  appendChunk(glb, 0x4E4F534A, std::vector<std::uint8_t>(text.begin(), text.end()));  // "JSON"
  appendChunk(glb, 0x004E4942, bin);                                                    // "BIN\0"
  return glb;
}
