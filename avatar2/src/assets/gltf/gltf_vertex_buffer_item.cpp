/*
 * Serves the vertex attributes of one glTF primitive as strided copies in the caller's buffers.
 * The attribute copies share one path: preamble settles the cases that need no data, then
 * attribute finds the accessor in the requested form, and a helper copies or widens its elements.
 * Positions, normals and tangents may also come from quantized data and are converted to client
 * space after the copy. The compact mesh calls pack colour, texture coordinates and ORMT into
 * interleaved 4-byte fields, and both take their layout from compactStride. After
 * releaseSourceData the count, bounds and presence flags remain, but attribute data does not.
 */
#include "assets/gltf/gltf_vertex_buffer_item.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/gltf/gltf_quantized_readers.h"
#include "assets/gltf/gltf_readers.h"
#include "core/math/client_space.h"
#include "logger/logger.h"
#include "core/profiling/named_scope.h"

namespace asset {
namespace {

constexpr std::int32_t kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr std::int32_t kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr std::int32_t kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;

// The index is widened before the product, so offsets into large buffers do not wrap at 32 bits.
std::byte* slot(void* destination, std::uint32_t stride, std::uint32_t index) {
  return static_cast<std::byte*>(destination) + std::size_t{index} * stride;
}

template <std::size_t Size>
void copyEach(const gltf::AccessorData& data, std::uint32_t count, void* destination, std::uint32_t stride) {
  for (std::uint32_t v = 0; v < count; ++v) std::memcpy(slot(destination, stride, v), data.element(v), Size);
}

// Copies count elements of size bytes (8, 12 or 16) to the strided destination: in one
// block when both sides are packed.
void copyElements(const gltf::AccessorData& data, std::uint32_t count, std::size_t size, void* destination,
                  std::uint32_t stride) {
  if (data.stride == size && stride == size) {
    std::memcpy(destination, data.data, std::size_t{count} * size);
  } else if (size == 8) {
    copyEach<8>(data, count, destination, stride);
  } else if (size == 12) {
    copyEach<12>(data, count, destination, stride);
  } else {
    copyEach<16>(data, count, destination, stride);
  }
}

float srgbToLinear(float c) {
  return c <= 0.04045f ? c * 0.07739938f : std::pow((c + 0.055f) * 0.9478673f, 2.4f);
}

// Copied bytewise because an element in an interleaved buffer need not be aligned for T.
template <typename T>
T component(const gltf::AccessorData& data, std::uint32_t vertex, int index) {
  T value;
  std::memcpy(&value, data.element(vertex) + index * sizeof(T), sizeof(T));
  return value;
}

std::uint8_t unitToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

std::uint16_t unitToShort(float value) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 65535.0f));
}

AssetResult dataNotAvailable() { return AssetResult::fail(AssetError::DataNotAvailable); }

}  // namespace

// Count, bounds and presence flags are taken now because they must outlive the model.
// Initialisation follows the order in which the class declares its members, so model_ has to be
// declared after those that read the model parameter, which is moved into it. The primitive is
// only pointed to and must live until releaseSourceData.
GltfVertexBufferItem::GltfVertexBufferItem(std::uint32_t assetId, std::shared_ptr<gltf::Model> model,
                                           const tinygltf::Primitive* primitive)
    : VertexBufferItem(assetId),
      minPosition_(model->getPositionMin(*primitive)),
      maxPosition_(model->getPositionMax(*primitive)),
      vertexCount_(model->getVertexCount(*primitive)),
      hasPosition_(gltf::hasAttribute(*primitive, gltf::attribute::Position)),
      hasNormal_(gltf::hasAttribute(*primitive, gltf::attribute::Normal)),
      hasTangent_(gltf::hasAttribute(*primitive, gltf::attribute::Tangent)),
      hasColor_(gltf::hasAttribute(*primitive, gltf::attribute::Color0)),
      hasColorOrmt_(gltf::hasAttribute(*primitive, gltf::attribute::Color1)),
      hasTexCoord_(gltf::hasAttribute(*primitive, gltf::attribute::TexCoord0)),
      hasJoints_(gltf::hasAttribute(*primitive, gltf::attribute::Joints0)),
      hasWeights_(gltf::hasAttribute(*primitive, gltf::attribute::Weights0)),
      model_(std::move(model)),
      primitive_(primitive) {}

// Afterwards a copy of a present attribute to a real buffer gives DataNotAvailable, while the fill
// methods still work, as they need only vertexCount_. Clearing primitive_ also keeps
// getGltfVertexBufferItem from matching this item again.
void GltfVertexBufferItem::releaseSourceData() {
  model_.reset();
  primitive_ = nullptr;
}

// Needs model_ and primitive_, so callers check them first. An empty result converts to false,
// which lets callers try one component type after another.
gltf::AccessorData GltfVertexBufferItem::attribute(const char* name, std::int32_t componentType,
                                                   std::int32_t type) const {
  gltf::AccessorData data = model_->getAttributeData(*primitive_, name, componentType, type);
  // Each accessor is bounded by its own count: one that holds fewer elements than
  // the primitive has vertices cannot fill the host's buffer.
  return data && data.count >= vertexCount_ ? data : gltf::AccessorData{};
}

// True means result is final and the caller returns it; false means it must go on to copy. The
// order decides the answer: an absent attribute fails even for a null destination, and a null
// destination succeeds even after the source was released, so callers can ask for presence without
// a buffer.
bool GltfVertexBufferItem::preamble(bool present, const void* destination, AssetResult& result) const {
  if (!present) {
    result = dataNotAvailable();
  } else if (!destination) {
    result = AssetResult::ok();
  } else if (!model_ || !primitive_) {
    result = dataNotAvailable();
  } else {
    return false;
  }
  return true;
}

// Tries the float form first. The quantized path has its own stride rules, so there a stride that
// is no multiple of 4 or is below 12 bytes (16 for tangents) ends as DataNotAvailable.
AssetResult GltfVertexBufferItem::copyVectors(const char* name, int components, float* destination,
                                              std::uint32_t stride) const {
  const std::int32_t type = components == 3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4;
  const gltf::AccessorData data = attribute(name, kFloat, type);
  if (!data) {
    // Not stored as floats: the document's quantization tells how to decode it.
    // It decodes the item's vertices only: the destination holds no more.
    const int accessor = gltf::getAttributeAccessorIndex(primitive_->attributes, name);
    return gltf::readQuantizedVertexAttribute(*model_, name, accessor, destination, stride, vertexCount_)
               ? AssetResult::ok()
               : dataNotAvailable();
  }
  copyElements(data, vertexCount_, sizeof(float) * static_cast<std::size_t>(components), destination, stride);
  return AssetResult::ok();
}

AssetResult GltfVertexBufferItem::copyPositions(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasPosition_, destination, result)) return result;
  result = copyVectors(gltf::attribute::Position, 3, destination, stride);
  // Conversion follows the copy, so it applies alike to float and quantized sources.
  if (result.isOk() && math::client_space::isConversionNeeded()) {
    // The strided converter takes packed triples and writes to slots, so the copied positions are
    // gathered into a separate array first.
    std::vector<float> packed(std::size_t{vertexCount_} * 3);
    for (std::uint32_t v = 0; v < vertexCount_; ++v) std::memcpy(&packed[v * 3], slot(destination, stride, v), 12);
    math::client_space::convertVerticesStrided(packed.data(), vertexCount_, reinterpret_cast<std::byte*>(destination),
                                               stride);
  }
  return result;
}

AssetResult GltfVertexBufferItem::copyNormals(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasNormal_, destination, result)) return result;
  result = copyVectors(gltf::attribute::Normal, 3, destination, stride);
  // Normals use the inverse variant of the conversion, where positions use the direct one; merging
  // the two methods must keep that difference.
  if (result.isOk() && math::client_space::isConversionNeeded()) {
    std::vector<float> packed(std::size_t{vertexCount_} * 3);
    for (std::uint32_t v = 0; v < vertexCount_; ++v) std::memcpy(&packed[v * 3], slot(destination, stride, v), 12);
    math::client_space::convertVerticesStridedInverse(packed.data(), vertexCount_,
                                                      reinterpret_cast<std::byte*>(destination), stride);
  }
  return result;
}

AssetResult GltfVertexBufferItem::copyTangents(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasTangent_, destination, result)) return result;
  result = copyVectors(gltf::attribute::Tangent, 4, destination, stride);
  if (result.isOk() && math::client_space::isConversionNeeded()) {
    // Converted in place, one vertex per call, because the tangents lie stride bytes apart.
    for (std::uint32_t v = 0; v < vertexCount_; ++v) {
      math::client_space::convertDirections(reinterpret_cast<float*>(slot(destination, stride, v)), 1);
    }
  }
  return result;
}

AssetResult GltfVertexBufferItem::copyNormalised(const char* name, int components, std::int32_t type,
                                                 bool srgbBytes, float* destination, std::uint32_t stride) const {
  if (const auto data = attribute(name, kFloat, type)) {
    copyElements(data, vertexCount_, sizeof(float) * static_cast<std::size_t>(components), destination, stride);
    return AssetResult::ok();
  }
  if (const auto data = attribute(name, kUShort, type)) {
    for (std::uint32_t v = 0; v < vertexCount_; ++v) {
      auto* out = reinterpret_cast<float*>(slot(destination, stride, v));
      for (int c = 0; c < components; ++c) out[c] = static_cast<float>(component<std::uint16_t>(data, v, c)) / 65535.0f;
    }
    return AssetResult::ok();
  }
  if (const auto data = attribute(name, kUByte, type)) {
    for (std::uint32_t v = 0; v < vertexCount_; ++v) {
      auto* out = reinterpret_cast<float*>(slot(destination, stride, v));
      for (int c = 0; c < components; ++c) {
        const float value = static_cast<float>(component<std::uint8_t>(data, v, c)) / 255.0f;
        out[c] = srgbBytes && c < 3 ? srgbToLinear(value) : value;
      }
    }
    return AssetResult::ok();
  }
  return dataNotAvailable();
}

AssetResult GltfVertexBufferItem::copyColors(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasColor_, destination, result)) return result;
  // A three-component colour writes 12 bytes per vertex and leaves a fourth float in the caller's
  // slot untouched.
  const bool vec3 = model_->isColor0Vec3(*primitive_);
  return copyNormalised(gltf::attribute::Color0, vec3 ? 3 : 4, vec3 ? TINYGLTF_TYPE_VEC3 : TINYGLTF_TYPE_VEC4, true,
                        destination, stride);
}

AssetResult GltfVertexBufferItem::copyColorsORMT(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasColorOrmt_, destination, result)) return result;
  return copyNormalised(gltf::attribute::Color1, 4, TINYGLTF_TYPE_VEC4, false, destination, stride);
}

AssetResult GltfVertexBufferItem::copyTexCoord0(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasTexCoord_, destination, result)) return result;
  return copyNormalised(gltf::attribute::TexCoord0, 2, TINYGLTF_TYPE_VEC2, false, destination, stride);
}

AssetResult GltfVertexBufferItem::copyJointWeights(float* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasWeights_, destination, result)) return result;
  return copyNormalised(gltf::attribute::Weights0, 4, TINYGLTF_TYPE_VEC4, false, destination, stride);
}

AssetResult GltfVertexBufferItem::copyJointIndices(std::uint16_t* destination, std::uint32_t stride) const {
  AssetResult result;
  if (preamble(hasJoints_, destination, result)) return result;
  if (const auto data = attribute(gltf::attribute::Joints0, kUShort, TINYGLTF_TYPE_VEC4)) {
    copyElements(data, vertexCount_, 8, destination, stride);
    return AssetResult::ok();
  }
  if (const auto data = attribute(gltf::attribute::Joints0, kUByte, TINYGLTF_TYPE_VEC4)) {
    // Indices are widened, not normalised: byte 5 becomes 5, whereas a weight would become a
    // fraction.
    for (std::uint32_t v = 0; v < vertexCount_; ++v) {
      auto* out = reinterpret_cast<std::uint16_t*>(slot(destination, stride, v));
      for (int c = 0; c < 4; ++c) out[c] = component<std::uint8_t>(data, v, c);
    }
    return AssetResult::ok();
  }
  return dataNotAvailable();
}

// destination is the slot of vertex 0, not of firstVertex. The end is summed in 64 bits, so a
// firstVertex of 4294967295 with count 1 fails the check instead of wrapping to 0.
AssetResult GltfVertexBufferItem::fillFloat(float value, float* destination, std::uint32_t stride,
                                            std::uint32_t firstVertex, std::uint32_t count) const {
  if (!destination) return AssetResult::ok();
  if (std::uint64_t{firstVertex} + count > vertexCount_) return AssetResult::fail(AssetError::BadParameter);
  for (std::uint32_t k = 0; k < count; ++k) std::memcpy(slot(destination, stride, firstVertex + k), &value, 4);
  return AssetResult::ok();
}

AssetResult GltfVertexBufferItem::fillUInt(std::uint16_t value, std::uint32_t* destination, std::uint32_t stride,
                                           std::uint32_t firstVertex, std::uint32_t count) const {
  if (!destination) return AssetResult::ok();
  if (std::uint64_t{firstVertex} + count > vertexCount_) return AssetResult::fail(AssetError::BadParameter);
  const std::uint32_t wide = value;
  for (std::uint32_t k = 0; k < count; ++k) std::memcpy(slot(destination, stride, firstVertex + k), &wide, 4);
  return AssetResult::ok();
}

// Sums the bytes per vertex for the requested attributes and, when records is given, writes one
// record per set bit from lowest to highest. Colour takes 4 bytes even when the primitive has
// none; the other two take none when absent but still keep a zeroed record. With attributes 7,
// texture coordinates present and no ORMT data, the stride is 4 + 4 + 0 = 8.
std::uint32_t GltfVertexBufferItem::compactStride(std::uint32_t attributes,
                                                  CompactMeshAttributeMetaData* records) const {
  auto anyForm = [this](const char* name, std::int32_t type) {
    return attribute(name, kFloat, type) || attribute(name, kUShort, type) || attribute(name, kUByte, type);
  };
  std::uint32_t stride = 0;
  std::uint32_t next = 0;
  for (std::uint32_t bit = 1; bit < 8; bit <<= 1) {
    if (!(attributes & bit)) continue;
    CompactMeshAttributeMetaData record{};
    if (bit == kCompactMeshColor) {
      record = {static_cast<std::uint32_t>(CompactDataFormat::UNorm8), 4, 0, 4};
    } else if (bit == kCompactMeshTexCoord && anyForm(gltf::attribute::TexCoord0, TINYGLTF_TYPE_VEC2)) {
      record = {static_cast<std::uint32_t>(CompactDataFormat::UNorm16), 4, 0, 2};
    } else if (bit == kCompactMeshColorOrmt && anyForm(gltf::attribute::Color1, TINYGLTF_TYPE_VEC4)) {
      record = {static_cast<std::uint32_t>(CompactDataFormat::UNorm8), 4, 0, 4};
    }
    stride += record.elementSizeBytes;
    if (records) records[next] = record;
    ++next;
  }
  if (records) {
    // The full stride is known only after the last attribute, so a second pass fills it in.
    for (std::uint32_t i = 0; i < next; ++i) records[i].strideBytes = stride;
  }
  return stride;
}

AssetResult GltfVertexBufferItem::getCompactMeshMetaData(std::uint32_t attributes, std::uint32_t recordCount,
                                                         CompactMeshAttributeMetaData* records,
                                                         std::uint32_t* bufferSize) const {
  if (vertexCount_ == 0 || !model_ || !primitive_) return dataNotAvailable();
  // The record array must match the set bits exactly: attributes 5 needs recordCount 2. That also
  // rules out attributes 0, since a recordCount of 0 is refused.
  if (recordCount == 0 || !records || !bufferSize || attributes >= 8 ||
      recordCount != static_cast<std::uint32_t>(std::popcount(attributes))) {
    return AssetResult::fail(AssetError::BadParameter);
  }
  *bufferSize = compactStride(attributes, records) * vertexCount_;
  return AssetResult::ok();
}

// Writes the vertices interleaved in the layout that getCompactMeshMetaData describes. The ranges
// have to start at vertex 0 and end at vertexCount_, and the caller must give them in ascending
// order, because the walk over them never goes back.
AssetResult GltfVertexBufferItem::copyCompactMesh(std::uint32_t attributes, std::uint32_t rangeCount,
                                                  const VertexRange* ranges, void* destination,
                                                  std::uint32_t destinationSize) const {
  if (vertexCount_ == 0 || !model_ || !primitive_) return dataNotAvailable();
  if (!destination || destinationSize == 0 || attributes >= 8) return AssetResult::fail(AssetError::BadParameter);
  if (rangeCount == 0 || !ranges || ranges[0].firstVertex != 0 || ranges[rangeCount - 1].endVertex != vertexCount_) {
    return AssetResult::fail(AssetError::Unknown);
  }
  if (attributes == 0) return AssetResult::fail(AssetError::BadParameter);
  // Three suffice, since a value below 8 has at most three bits set.
  CompactMeshAttributeMetaData records[3];
  const std::uint32_t stride = compactStride(attributes, records);
  if (std::uint64_t{destinationSize} < std::uint64_t{stride} * vertexCount_) {
    return AssetResult::fail(AssetError::BufferTooSmall);
  }
  // The forms are looked up once, before the vertex loop; an absent one is an empty view that
  // tests false.
  const auto colorF = attribute(gltf::attribute::Color0, kFloat, TINYGLTF_TYPE_VEC4);
  const auto colorS = attribute(gltf::attribute::Color0, kUShort, TINYGLTF_TYPE_VEC4);
  const auto colorB = attribute(gltf::attribute::Color0, kUByte, TINYGLTF_TYPE_VEC4);
  const auto uvF = attribute(gltf::attribute::TexCoord0, kFloat, TINYGLTF_TYPE_VEC2);
  const auto uvS = attribute(gltf::attribute::TexCoord0, kUShort, TINYGLTF_TYPE_VEC2);
  const auto uvB = attribute(gltf::attribute::TexCoord0, kUByte, TINYGLTF_TYPE_VEC2);
  const auto ormtF = attribute(gltf::attribute::Color1, kFloat, TINYGLTF_TYPE_VEC4);
  const auto ormtS = attribute(gltf::attribute::Color1, kUShort, TINYGLTF_TYPE_VEC4);
  const auto ormtB = attribute(gltf::attribute::Color1, kUByte, TINYGLTF_TYPE_VEC4);
  // Four bytes of colour from whichever form the attribute has; channels past `count` stay 0.
  auto colorBytes = [](const gltf::AccessorData& f, const gltf::AccessorData& s, const gltf::AccessorData& b,
                       std::uint32_t v, int count, std::uint8_t* out) {
    // The first form present wins. Shorts keep their high byte, so 32768 becomes 128, and no sRGB
    // decoding takes place.
    for (int c = 0; c < count; ++c) {
      if (f) out[c] = unitToByte(component<float>(f, v, c));
      else if (s) out[c] = static_cast<std::uint8_t>(component<std::uint16_t>(s, v, c) >> 8);
      else if (b) out[c] = component<std::uint8_t>(b, v, c);
    }
  };
  std::uint32_t range = 0;
  for (std::uint32_t v = 0; v < vertexCount_; ++v) {
    while (range + 1 < rangeCount && v >= ranges[range].endVertex) ++range;
    std::uint8_t* out = static_cast<std::uint8_t*>(destination) + std::size_t{v} * stride;
    // Bits are walked in the same order as in compactStride, so record stays in step; an attribute
    // without data advances it but writes no bytes.
    std::uint32_t record = 0;
    for (std::uint32_t bit = 1; bit < 8; bit <<= 1) {
      if (!(attributes & bit)) continue;
      if (records[record++].elementSizeBytes == 0) continue;
      std::uint8_t field[4] = {0, 0, 0, 0};
      if (bit == kCompactMeshColor) {
        if (colorF || colorS || colorB) {
          colorBytes(colorF, colorS, colorB, v, 3, field);
          // The fourth byte carries the low 8 bits of the range's value instead of the colour's
          // alpha.
          field[3] = static_cast<std::uint8_t>(ranges[range].value);
        }
      } else if (bit == kCompactMeshTexCoord) {
        std::uint16_t uv[2] = {0, 0};
        // Bytes are scaled by 257 to span 16 bits exactly: 255 becomes 65535 and 128 becomes
        // 32896.
        for (int c = 0; c < 2; ++c) {
          if (uvF) uv[c] = unitToShort(component<float>(uvF, v, c));
          else if (uvS) uv[c] = component<std::uint16_t>(uvS, v, c);
          else if (uvB) uv[c] = static_cast<std::uint16_t>(component<std::uint8_t>(uvB, v, c) * 257);
        }
        std::memcpy(field, uv, 4);
      } else {
        colorBytes(ormtF, ormtS, ormtB, v, 4, field);
      }
      std::memcpy(out, field, 4);
      out += 4;
    }
  }
  return AssetResult::ok();
}

// Shares one item between primitives whose attribute maps name the same accessors, even if their
// indices or materials differ; the given model and assetId are then unused. Accessor indices have
// meaning only within one document, so the comparison holds only among items of the same document.
std::shared_ptr<VertexBufferItem> getGltfVertexBufferItem(ItemCollection& collection,
                                                          std::shared_ptr<gltf::Model> model,
                                                          const tinygltf::Primitive& primitive,
                                                          std::uint32_t assetId) {
  KYX_NAMED_SCOPE("Assets: glTF vertex buffer get");
  for (const auto& item : collection.getItemsOfType<VertexBufferItem>()) {
    auto* existing = dynamic_cast<GltfVertexBufferItem*>(item.get());
    if (existing && existing->primitive() && existing->primitive()->attributes == primitive.attributes) {
      return std::static_pointer_cast<VertexBufferItem>(item);
    }
  }
  auto created = std::make_shared<GltfVertexBufferItem>(assetId, std::move(model), &primitive);
  collection.addTypedItem<VertexBufferItem>(created);
  return created;
}

}  // namespace asset
