#include "loading/asset_api/compact_mesh_api.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "assets/gltf/gltf_mesh_item.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "core/entry_frame.h"
#include "logger/logger.h"
#include "loading/asset_api/result_mapping.h"
#include "loading/asset_api/vertex_buffer_api.h"

static_assert(sizeof(kyxAvatar2CompactMeshAttributeMetaData) == sizeof(asset::CompactMeshAttributeMetaData));

namespace asset_api {
namespace {

// The number of set bits, as the host's record count is measured.
template <class Bits>
std::uint64_t PopCount(Bits bits) {
  return static_cast<std::uint64_t>(std::popcount(bits));
}

kyxAvatar2Result vertexBufferNotFound(std::uint32_t id) {
  KYX_LOG(logger::Level::Error, "Could not find vertex buffer for id [%u]", id);
  return kyxAvatar2Result_NotFound;
}

}  // namespace

std::vector<asset::VertexRange> materialTypeRanges(const std::vector<asset::SubMesh>& subMeshes,
                                                   std::uint32_t vertexCount) {
  struct Range {
    std::uint32_t first, end, type;
  };
  std::vector<Range> own;
  for (const asset::SubMesh& subMesh : subMeshes) {
    const std::uint32_t end = std::uint32_t{subMesh.vertexStart} + subMesh.vertexCount;
    // Past the vertices: nothing covers 0 to the vertex count (and 16 bits would wrap).
    if (end > vertexCount) return {};
    own.push_back({subMesh.vertexStart, end, materialTypeOf(subMesh.type)});
  }
  std::stable_sort(own.begin(), own.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<asset::VertexRange> ranges;
  auto push = [&ranges](std::uint32_t first, std::uint32_t end, std::uint32_t type) {
    ranges.push_back({static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(end), type});
  };
  std::uint32_t runningEnd = 0;
  for (const Range& range : own) {
    if (range.first != runningEnd) push(runningEnd, range.first, 1);
    push(range.first, range.end, range.type);
    runningEnd = range.end;
  }
  if (runningEnd < vertexCount) push(runningEnd, vertexCount, 1);
  return ranges;
}

kyxAvatar2Result getCompactMeshMetaData(const asset::VertexBufferItem* vertexBuffer, std::uint32_t id,
                                        std::uint32_t attributes, kyxAvatar2CompactMeshAttributeMetaData* metaData,
                                        std::uint64_t metaDataSize, std::uint64_t* dataBufferSizeBytes) {
  constexpr const char* kName = "kyxCompactMeshData_GetMetaData";
  if (vertexBuffer == nullptr) return vertexBufferNotFound(id);
  KYXA_REQUIRE(kName, attributes != kyxAvatar2CompactMeshAttributes_None);
  KYXA_REQUIRE(kName, metaData != nullptr);
  KYXA_REQUIRE(kName, dataBufferSizeBytes != nullptr);
  KYXA_REQUIRE(kName, PopCount<uint32_t>(attributes) == metaDataSize);
  std::uint32_t size = 0;
  const asset::AssetResult result =
      vertexBuffer->getCompactMeshMetaData(attributes, static_cast<std::uint32_t>(metaDataSize),
                                           reinterpret_cast<asset::CompactMeshAttributeMetaData*>(metaData), &size);
  if (result.isOk()) *dataBufferSizeBytes = size;
  return assetErrorToResult(result);
}

kyxAvatar2Result copyCompactMesh(const asset::GltfMeshPrimitiveItem* primitive, std::uint32_t primitiveId,
                                 const asset::VertexBufferItem* vertexBuffer, std::uint32_t vertexBufferId,
                                 std::uint32_t attributes, void* data, std::uint64_t size) {
  constexpr const char* kName = "kyxCompactMeshData_CopyBuffer";
  if (vertexBuffer == nullptr) return vertexBufferNotFound(vertexBufferId);
  if (primitive == nullptr) {
    KYX_LOG(logger::Level::Error, "Could not find primitive for id [%u].", primitiveId);
    return kyxAvatar2Result_NotFound;
  }
  const struct {
    void* data;
    std::uint64_t size;
  } dataBuffer{data, size};
  KYXA_REQUIRE(kName, attributes != kyxAvatar2CompactMeshAttributes_None);
  KYXA_REQUIRE(kName, dataBuffer.data != nullptr);
  KYXA_REQUIRE(kName, dataBuffer.size != 0);
  // A primitive whose mesh is gone reads as one without sub-meshes.
  const auto mesh = primitive->mesh();
  const std::vector<asset::VertexRange> ranges =
      materialTypeRanges(mesh ? mesh->subMeshes() : std::vector<asset::SubMesh>{}, vertexBuffer->vertexCount());
  // The item measures the buffer in 32 bits; a larger one holds every vertex anyway.
  const auto measured = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::numeric_limits<std::uint32_t>::max()));
  return assetErrorToResult(vertexBuffer->copyCompactMesh(attributes, static_cast<std::uint32_t>(ranges.size()),
                                                          ranges.data(), data, measured));
}

}  // namespace asset_api
