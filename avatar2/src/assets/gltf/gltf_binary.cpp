/*
 * Extracts files embedded in a glTF document by looking up an accessor with a known name and
 * copying its bytes out. An unknown number is logged by the name lookup and gives an empty result.
 */
#include "assets/gltf/gltf_binary.h"

#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace gltf {

std::optional<std::string_view> getBinaryName(std::int32_t name) {
  if (name == RuntimeRigRetargeting) return "runtime_rig_retargeting.zip";
  if (name == Invalid) {
    KYX_LOG_AS(logger::Level::Error, "GltfBinary", "Invalid BinaryName");
  } else {
    KYX_LOG_AS(logger::Level::Error, "GltfBinary", "Unimplemented binary name (%d)", name);
  }
  return std::nullopt;
}

std::vector<std::uint8_t> getBinary(const Model& model, std::int32_t name) {
  const auto binaryName = getBinaryName(name);
  if (!binaryName) return {};
  // The first accessor with the name decides; a later namesake is not tried when it turns out
  // unusable.
  for (const auto& accessor : model.document.accessors) {
    if (accessor.name != *binaryName) continue;
    if (accessor.count == 0) return {};
    // The bytes are the accessor's count bytes of its view, all of which must lie
    // inside the view and its buffer.
    tinygltf::Accessor bytes = accessor;
    // Reinterpreted on a copy as unsigned byte scalars, so count means bytes and the model stays
    // unchanged.
    bytes.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    bytes.type = TINYGLTF_TYPE_SCALAR;
    bytes.sparse.isSparse = false;
    const AccessorData data = model.accessorElements(bytes);
    // A stride other than 1 means interleaved bytes, which one contiguous range copy cannot take.
    if (!data || data.stride != 1) return {};
    return std::vector<std::uint8_t>(data.data, data.data + data.count);
  }
  return {};
}

}  // namespace gltf
