/*
 * Packs positions, normals, tangents and morph deltas into signed 16-bit normalised integers and
 * writes them into a glTF document. A caller measures the ranges first, with positionBox and
 * deltaExtent, then passes the same ranges to the functions that write the data and to
 * declareMeshQuantization. They have to match, because the integers alone carry no scale. The
 * writer's JSON document is the shared state, edited in place and linked by index.
 */
#include "quantized_accessors.h"

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr int kGltfShort = 5122;
constexpr int kGltfArrayBuffer = 34962;
constexpr int kQuantizeVersion = 2;  // values normalised by the half extent of their box
constexpr int kQuantizeShort = 2;

// A value in [low, high] as a signed 16-bit integer normalised to [-1, 1] by the box's
// centre and half extent, the way the runtime decodes it.
std::int16_t quantize(float value, float low, float high) {
  // A range of 0 to 2 gives half 1 and centre 1, so 1.5 normalises to 0.5, and 16383.5 rounds away
  // from zero to 16384.
  const float half = (high - low) * 0.5f;
  const float centre = half + low;
  // A flat axis has half 0 and stores 0, which avoids the division and decodes to the centre. The
  // clamp keeps the result within 32767 either way, so the cast cannot overflow.
  const float normalised = half > 0.0f ? std::clamp((value - centre) / half, -1.0f, 1.0f) : 0.0f;
  return static_cast<std::int16_t>(std::lround(normalised * 32767.0f));
}

// Sets an accessor's bounds to those of its stored components (bounds of integer
// accessors are given as stored, also when they are normalised).
void setBounds(testkit::GlbWriter& writer, int accessor, const std::vector<std::int16_t>& values,
               std::size_t components) {
  std::array<int, 3> low{}, high{};
  low.fill(std::numeric_limits<int>::max());
  high.fill(std::numeric_limits<int>::lowest());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::size_t c = i % components;
    // The fourth component is padding and has no slot in the three-element bounds.
    if (c >= 3) continue;
    low[c] = std::min<int>(low[c], values[i]);
    high[c] = std::max<int>(high[c], values[i]);
  }
  auto& entry = writer.document()["accessors"][static_cast<std::size_t>(accessor)];
  entry["min"] = low;
  entry["max"] = high;
}

// A normalised 16-bit vertex attribute of four components a vertex (of which a VEC3
// leaves the fourth as padding).
int addVertexAttribute(testkit::GlbWriter& writer, const std::vector<std::int16_t>& padded, const char* type) {
  const int accessor = writer.addAccessor(padded, kGltfShort, type, 4);
  auto& document = writer.document();
  auto& entry = document["accessors"][static_cast<std::size_t>(accessor)];
  entry["normalized"] = true;
  auto& view = document["bufferViews"][entry["bufferView"].get<std::size_t>()];
  // Four 16-bit components take 8 bytes. A VEC3 of shorts is only 6, so without the stride a
  // reader would take the padding for the next vertex's x.
  view["byteStride"] = 8;
  view["target"] = kGltfArrayBuffer;
  return accessor;
}

std::vector<std::int16_t> quantizeVertexVec3(const std::vector<float>& values, const glm::vec3& low,
                                             const glm::vec3& high) {
  std::vector<std::int16_t> padded;
  padded.reserve(values.size() / 3 * 4);
  for (std::size_t i = 0; i < values.size(); i += 3) {
    for (int c = 0; c < 3; ++c) padded.push_back(quantize(values[i + static_cast<std::size_t>(c)], low[c], high[c]));
    padded.push_back(0);
  }
  return padded;
}

// A buffer view of its own holding the values (made through an accessor that is dropped).
template <typename T>
int addBufferView(testkit::GlbWriter& writer, const std::vector<T>& values, int componentType) {
  const int accessor = writer.addAccessor(values, componentType, "SCALAR", 1);
  auto& accessors = writer.document()["accessors"];
  // The view index must be read before the accessor goes. Erasing moves later accessors down by
  // one, so this relies on the new one being last.
  const int view = accessors[static_cast<std::size_t>(accessor)]["bufferView"].get<int>();
  accessors.erase(static_cast<std::size_t>(accessor));
  return view;
}

}  // namespace

PositionBox positionBox(const std::vector<const MeshBuilder*>& meshes) {
  // Inverted limits let the first vertex set both corners; with no vertices the box is returned
  // inverted.
  PositionBox box{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
  for (const MeshBuilder* mesh : meshes)
    for (std::size_t i = 0; i < mesh->positions.size(); i += 3) {
      const glm::vec3 p(mesh->positions[i], mesh->positions[i + 1], mesh->positions[i + 2]);
      box.low = glm::min(box.low, p);
      box.high = glm::max(box.high, p);
    }
  return box;
}

// Components of -0.03 and 0.02 give 0.03, so both signs fit one symmetric range. Without targets
// the extent is 0, for which quantize stores zeros.
float deltaExtent(const std::vector<SparseDeltas>& targets) {
  float extent = 0.0f;
  for (const SparseDeltas& target : targets)
    for (const glm::vec3& delta : target.deltas)
      for (int c = 0; c < 3; ++c) extent = std::max(extent, std::abs(delta[c]));
  return extent;
}

nlohmann::json quantizedAttributes(testkit::GlbWriter& writer, const MeshBuilder& mesh, const PositionBox& box) {
  const std::vector<std::int16_t> positions = quantizeVertexVec3(mesh.positions, box.low, box.high);
  const int position = addVertexAttribute(writer, positions, "VEC3");
  // glTF requires min and max on POSITION; the 4 is the padded component count.
  setBounds(writer, position, positions, 4);
  nlohmann::json result = skinAndTexCoordAttributes(writer, mesh);
  result["POSITION"] = position;
  result["NORMAL"] =
      addVertexAttribute(writer, quantizeVertexVec3(mesh.normals, glm::vec3(-1.0f), glm::vec3(1.0f)), "VEC3");
  std::vector<std::int16_t> tangents;
  tangents.reserve(mesh.tangents.size());
  for (float value : mesh.tangents) tangents.push_back(quantize(value, -1.0f, 1.0f));
  result["TANGENT"] = addVertexAttribute(writer, tangents, "VEC4");
  return result;
}

int addSparseDeltas(testkit::GlbWriter& writer, std::size_t vertexCount, const SparseDeltas& target, float extent) {
  std::vector<std::int16_t> values;
  values.reserve(3 * target.deltas.size());
  for (const glm::vec3& delta : target.deltas)
    for (int c = 0; c < 3; ++c) values.push_back(quantize(delta[c], -extent, extent));
  const int indexView = addBufferView(writer, target.vertices, kGltfUnsignedShort);
  const int valueView = addBufferView(writer, values, kGltfShort);
  // Having no bufferView of its own, the accessor starts as zeros and the sparse entries replace
  // the listed vertices. One count covers both views, so vertices and deltas must be equally long.
  nlohmann::json accessor = {
      {"componentType", kGltfShort},
      {"normalized", true},
      {"type", "VEC3"},
      {"count", vertexCount},
      {"sparse",
       {{"count", target.vertices.size()},
        {"indices", {{"bufferView", indexView}, {"componentType", kGltfUnsignedShort}}},
        {"values", {{"bufferView", valueView}}}}}};
  auto& accessors = writer.document()["accessors"];
  accessors.push_back(std::move(accessor));
  const int index = static_cast<int>(accessors.size() - 1);
  // Vertices the target leaves keep a zero delta.
  if (target.vertices.size() < vertexCount) values.insert(values.end(), {0, 0, 0});
  // The zeros were appended after the value view was made, so they reach only the bounds: stored x
  // values of 100 and 200 give a minimum of 0 when some vertex is unmoved.
  setBounds(writer, index, values, 3);
  return index;
}

void declareMeshQuantization(testkit::GlbWriter& writer, const PositionBox& box, float deltaExtent) {
  auto& document = writer.document();
  for (const char* list : {"extensionsUsed", "extensionsRequired"})
    document[list] = {"KHR_mesh_quantization", "QVX_mesh_quantization"};
  // The names without "mesh" hold the range of the morph deltas, those with it the box of the base
  // positions.
  document["extensions"]["QVX_mesh_quantization"] = {
      {"quantize_version", kQuantizeVersion},
      {"quantize_method", kQuantizeShort},
      {"quantize_mesh_method_POSITION", kQuantizeShort},
      {"quantize_mesh_method_NORMAL_TANGENT", kQuantizeShort},
      {"quantize_min_POSITION", {-deltaExtent, -deltaExtent, -deltaExtent}},
      {"quantize_max_POSITION", {deltaExtent, deltaExtent, deltaExtent}},
      {"quantize_mesh_min_POSITION", {box.low.x, box.low.y, box.low.z}},
      {"quantize_mesh_max_POSITION", {box.high.x, box.high.y, box.high.z}}};
}
