#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/gltf/gltf_document.h"
#include "assets/gltf/gltf_vendor_metadata.h"

namespace gltf {

inline constexpr std::uint32_t kInvalidStride = 0xFFFFFFFFu;

// Where the elements of an accessor lie: count elements, stride bytes apart, every
// one of them inside its buffer. Empty (null data) when the accessor is unusable.
struct AccessorData {
  const std::uint8_t* data = nullptr;
  std::uint32_t count = 0;
  std::uint32_t stride = 0;
  explicit operator bool() const { return data != nullptr; }
  const std::uint8_t* element(std::uint32_t index) const { return data + std::size_t{index} * stride; }
};

std::int32_t componentSize(const tinygltf::Accessor& accessor);
std::int32_t elementSize(const tinygltf::Accessor& accessor);
std::uint32_t elementCount(const tinygltf::Accessor& accessor);
std::int64_t byteLength(const tinygltf::Accessor& accessor);
std::uint32_t byteStride(const tinygltf::Accessor& accessor, const tinygltf::BufferView& view);
std::int32_t sparseIndexComponentType(const tinygltf::Accessor& accessor);

// The parsed document with the error and warning texts of its load.
class Model {
 public:
  tinygltf::Model document;
  std::string sourceText;

  void addError(std::string_view text);
  void addWarning(std::string_view text);
  bool hasErrors() const { return !errorText_.empty(); }
  bool hasWarnings() const { return !warningText_.empty(); }
  std::string errorText() const { return errorText_; }
  std::string warningText() const { return warningText_; }
  // The texts themselves, for the parser to append to.
  std::string& errorOutput() { return errorText_; }
  std::string& warningOutput() { return warningText_; }

  // Format versions in the asset record's vendor metadata (1 when absent).
  std::int32_t meshFormatVersion() const;
  std::int32_t imageFormatVersion() const;
  bool checkFormatVersions();

  // Decodes every image in document order (four components); false at the first failure.
  bool decodeAllImages();
  // Transcodes UASTC images to BC7: one image, or every image of the document.
  bool transcodeUastcImage(tinygltf::Image& image);
  bool transcodeUastcImages();

  std::uint32_t accessorByteStride(const tinygltf::Accessor& accessor) const;
  // The first element (the sparse values of a sparse accessor), or null. Null too
  // when any element would lie outside its buffer view or buffer.
  const std::uint8_t* accessorData(const tinygltf::Accessor& accessor) const;
  // The elements with their count and stride, all checked to lie inside the buffer.
  AccessorData accessorElements(const tinygltf::Accessor& accessor) const;
  const std::uint8_t* sparseIndices(const tinygltf::Accessor& accessor) const;
  // The first element when byteCount bytes from it lie inside the view and buffer
  // (the sparse values of a sparse accessor), whatever the view's stride.
  const std::uint8_t* packedElements(const tinygltf::Accessor& accessor, std::uint64_t byteCount) const;
  const std::uint8_t* bufferViewData(const tinygltf::BufferView& view, std::size_t offset) const;
  void copyAccessor(const tinygltf::Accessor& accessor, std::vector<std::uint8_t>& out) const;
  bool readFloat3Accessor(const tinygltf::Accessor& accessor, std::uint32_t vertexCount,
                          std::vector<std::uint8_t>& out) const;

  std::uint32_t materialCount() const { return static_cast<std::uint32_t>(document.materials.size()); }
  const tinygltf::Material* material(std::int32_t index) const;
  std::int32_t materialAlphaMode(std::int32_t index) const;
  std::int32_t baseColorTextureIndex(std::int32_t index) const;
  std::int32_t normalTextureIndex(std::int32_t index) const;
  std::int32_t occlusionTextureIndex(std::int32_t index) const;
  std::int32_t metallicRoughnessTextureIndex(std::int32_t index) const;
  std::int32_t emissiveTextureIndex(std::int32_t index) const;
  std::array<float, 4> baseColorFactor(std::int32_t index) const;
  float normalScale(std::int32_t index) const;
  float occlusionStrength(std::int32_t index) const;
  float metallicFactor(std::int32_t index) const;
  float roughnessFactor(std::int32_t index) const;
  std::array<float, 3> emissiveFactor(std::int32_t index) const;
  bool scaleBaseColor(std::int32_t index, const std::array<float, 3>& rgb);

  // Primitive questions (indices, counts, declared ranges).
  const tinygltf::Accessor* indexAccessor(const tinygltf::Primitive& primitive) const;
  const tinygltf::Accessor* attributeAccessor(const tinygltf::Primitive& primitive, const std::string& name) const;
  std::uint32_t getIndexCount(const tinygltf::Primitive& primitive) const;
  std::int32_t getMinIndex(const tinygltf::Primitive& primitive) const;
  std::int32_t getMaxIndex(const tinygltf::Primitive& primitive) const;
  std::uint32_t getVertexCount(const tinygltf::Primitive& primitive) const;
  AccessorData getIndices8(const tinygltf::Primitive& primitive) const;
  AccessorData getIndices16(const tinygltf::Primitive& primitive) const;
  AccessorData getIndices32(const tinygltf::Primitive& primitive) const;
  std::array<float, 3> getPositionMin(const tinygltf::Primitive& primitive) const;
  std::array<float, 3> getPositionMax(const tinygltf::Primitive& primitive) const;
  bool isColor0Vec3(const tinygltf::Primitive& primitive) const;
  // The attribute's elements when its accessor has exactly this component and element type.
  AccessorData getAttributeData(const tinygltf::Primitive& primitive, const std::string& name,
                                std::int32_t componentType, std::int32_t type) const;
  bool isExtensionUsed(std::string_view name) const;
  bool isExtensionRequired(std::string_view name) const;

  // The colliders of the nodes whose names contain the mesh name, in node order,
  // each with its node's local matrix.
  std::vector<RawCollider> collectColliders(std::string_view meshName) const;

  // Nodes.
  std::int32_t findNodesByName(std::string_view text, std::set<std::int32_t>& nodes) const;
  std::array<float, 16> nodeLocalMatrix(std::int32_t nodeIndex) const;
  // The inverse bind matrices of a skin: count matrices of 64 bytes, all inside the buffer.
  bool inverseBindMatrixData(const tinygltf::Skin& skin, std::uint32_t& count, const std::uint8_t*& data) const;

 private:
  AccessorData indicesOfType(const tinygltf::Primitive& primitive, std::int32_t componentType) const;
  // The bytes [view offset + offset, + length) of a view, checked against view and buffer.
  const std::uint8_t* viewRange(std::int32_t viewIndex, std::uint64_t offset, std::uint64_t length) const;

  std::string errorText_;
  std::string warningText_;
};

}  // namespace gltf
