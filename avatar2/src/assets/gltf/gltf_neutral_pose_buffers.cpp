/*
 * Prepares and fills the neutral-pose vertex buffers of compact skinning. Setup picks an output
 * format and an element copier per attribute from the mesh's quantization methods; the copy later
 * walks the vertex order and runs that copier on the stored elements. Setup has to come first,
 * because a buffer without a copier is not copied. The caller's offset and scale change after the
 * whole copy has succeeded.
 */
#include "assets/gltf/gltf_neutral_pose_buffers.h"

#include <cstring>

#include "assets/gltf/gltf_compact_skinning_sources.h"
#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_quantized_forms.h"
#include "assets/gltf/gltf_readers.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace avatar::asset {
namespace {

using ::asset::CompactDataFormat;

// Turns three 16-bit values, 6 bytes, into one 4-byte word. Going through locals means neither
// pointer has to be aligned.
void copySnorm10x3(const std::uint8_t* source, std::uint8_t* destination) {
  std::int16_t xyz[3];
  std::memcpy(xyz, source, sizeof(xyz));
  const std::uint32_t packed = gltf::packSnorm10x3(xyz);
  std::memcpy(destination, &packed, sizeof(packed));
}

void copySnorm10x4(const std::uint8_t* source, std::uint8_t* destination) {
  std::int16_t xyzw[4];
  std::memcpy(xyzw, source, sizeof(xyzw));
  const std::uint32_t packed = gltf::packSnorm10x4(xyzw);
  std::memcpy(destination, &packed, sizeof(packed));
}

// Fills the metadata with format, total bytes, element bytes and count: 1000 Short positions give
// 6-byte elements and 6000 bytes in total, 1000 Short tangents 8 and 8000.
void setupBuffer(NeutralPoseBuffer& buffer, std::int32_t method, std::uint32_t components,
                 std::uint32_t vertexCount) {
  const bool four = components == 4;
  CompactDataFormat format = CompactDataFormat::None;
  std::uint32_t size = 0;
  switch (method) {
    case gltf::Float:
      format = CompactDataFormat::Float32, size = four ? 16 : 12;
      buffer.copyElement = four ? copy16Bytes : copy12Bytes, buffer.sourceBytes = size;
      break;
    case gltf::Short:
      format = CompactDataFormat::SNorm16, size = four ? 8 : 6;
      buffer.copyElement = four ? copy8Bytes : copy6Bytes, buffer.sourceBytes = size;
      break;
    case gltf::Snorm10:
      format = CompactDataFormat::Packed1010102, size = 4;
      // Input and output sizes differ here: the stored components are 16 bits wide, so 6 or 8
      // bytes are read for the 4 written.
      buffer.copyElement = four ? copySnorm10x4 : copySnorm10x3, buffer.sourceBytes = four ? 8 : 6;
      break;
    // These still get metadata, with no format and zero sizes, but no copier, so copyNeutralPose
    // copies nothing for them.
    case gltf::Byte:
    case gltf::Half:
      KYX_LOG_AS(logger::Level::Warn, "GltfNeutralPoseBuffers", "Unsupported quantization method: %d", method);
      break;
    default:
      KYX_LOG_AS(logger::Level::Warn, "GltfNeutralPoseBuffers",
          "Unhandled quantization method, a data format may be incorrect");
      return;
  }
  buffer.metaData = {static_cast<std::uint32_t>(format), size * vertexCount, size, vertexCount};
}

gltf::AccessorData neutralSource(int attribute, const gltf::Model& model, const tinygltf::Primitive& primitive,
                                 Float4& offset, Float4& scale) {
  switch (attribute) {
    case 0: return gltf::neutralPositionSource(model, primitive, offset, scale);
    case 1: return gltf::neutralNormalSource(model, primitive, offset, scale);
    default: return gltf::neutralTangentSource(model, primitive, offset, scale);
  }
}

const char* const kNames[3] = {gltf::attribute::Position, gltf::attribute::Normal, gltf::attribute::Tangent};

}  // namespace

void setupNeutralPoseBuffers(NeutralPoseBuffers& buffers, const gltf::Model& model,
                             const tinygltf::Primitive& primitive, std::uint32_t vertexCount) {
  if (vertexCount == 0) return;
  gltf::MeshQuantizationSettings settings;
  if (!gltf::readMeshQuantizationSettings(model, settings)) {
    KYX_LOG_AS(logger::Level::Warn, "GltfNeutralPoseBuffers", "No quantization settings for neutral pose buffers");
    return;
  }
  for (int a = 0; a < 3; ++a) {
    // The buffer of an absent attribute is left alone, so its copier stays null by default.
    if (!gltf::hasAttribute(primitive, kNames[a])) continue;
    // Normals and tangents share one method, and tangents alone have a fourth component.
    setupBuffer(buffers[static_cast<std::size_t>(a)], a == 0 ? settings.meshMethodPosition
                                                             : settings.meshMethodNormalTangent,
                a == 2 ? 4 : 3, vertexCount);
  }
}

::asset::AssetResult copyNeutralPose(const NeutralPoseBuffer& buffer, int attribute, const gltf::VertexOrder& order,
                                     const gltf::Model& model, const tinygltf::Primitive& primitive,
                                     const CompactDestination& destination, std::uint32_t stride, Float4& offset,
                                     Float4& scale) {
  using ::asset::AssetError;
  using ::asset::AssetResult;
  if (auto refused = checkCompactCopy(destination, stride, buffer.metaData.count, buffer.metaData.elementSizeBytes)) {
    return *refused;
  }
  // The order must cover exactly the vertices the buffer was set up for, since its length drives
  // the copy loop.
  if (!buffer.copyElement || order.reorder.size() != buffer.metaData.count) {
    return AssetResult::fail(AssetError::DataNotAvailable);
  }
  // Working on copies leaves the caller's values alone if a check below fails; starting from those
  // values also passes on whatever the source lookup does not set.
  Float4 sourceOffset = offset;
  Float4 sourceScale = scale;
  // Stride and element size are both tested below. For a 12-byte Float read, a 6-byte element
  // interleaved at stride 16 passes the stride test but not the size test.
  const gltf::AccessorData source = neutralSource(attribute, model, primitive, sourceOffset, sourceScale);
  // Every element read must lie inside the stored data.
  if (!source || source.count < buffer.metaData.count || source.stride < buffer.sourceBytes ||
      gltf::attributeElementSize(model, primitive, kNames[attribute]) < buffer.sourceBytes) {
    return AssetResult::fail(AssetError::DataNotAvailable);
  }
  auto* out = static_cast<std::uint8_t*>(destination.data);
  // Output slot k takes glTF vertex reorder[k]. The order's entries must be below the vertex
  // count, as they are not tested one by one.
  for (std::size_t k = 0; k < order.reorder.size(); ++k) {
    buffer.copyElement(source.element(order.reorder[k]), out + k * stride);
  }
  offset = sourceOffset;
  scale = sourceScale;
  return AssetResult::ok();
}

}  // namespace avatar::asset
