/*
 * Finds the glTF data that the compact skinning buffers are filled from. Each lookup goes from an
 * attribute name to its accessor and from there to a span of elements, with an empty span standing
 * for missing or unsuitable data. The neutral pose sources also give the offset and scale that
 * belong to the stored values, and they depend on the model's quantization settings being
 * readable.
 */
#include "assets/gltf/gltf_compact_skinning_sources.h"

#include "assets/gltf/gltf_mesh_quantization.h"
#include "assets/gltf/gltf_quantized_forms.h"
#include "assets/gltf/gltf_readers.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace gltf {
namespace {

// Returns null for an absent attribute and for an accessor index outside the document. The pointer
// refers into the model's accessor list, so it must not outlive the model.
const tinygltf::Accessor* attributeAccessor(const Model& model, const tinygltf::Primitive& primitive,
                                            const char* name) {
  const int index = getAttributeAccessorIndex(primitive.attributes, name);
  if (index < 0 || static_cast<std::size_t>(index) >= model.document.accessors.size()) return nullptr;
  return &model.document.accessors[static_cast<std::size_t>(index)];
}

AccessorData attributeElements(const Model& model, const tinygltf::Primitive& primitive, const char* name) {
  const tinygltf::Accessor* accessor = attributeAccessor(model, primitive, name);
  return accessor ? model.accessorElements(*accessor) : AccessorData{};
}

// Joint weights and indices are read four components to an element.
AccessorData jointElements(const Model& model, const tinygltf::Accessor& accessor) {
  // Other element types give an empty span, since callers copy or scan four components per vertex
  // and would read into the next element.
  return accessor.type == TINYGLTF_TYPE_VEC4 ? model.accessorElements(accessor) : AccessorData{};
}

// Logs the attribute name on failure, so the callers just return an empty span.
bool neutralSettings(const Model& model, const char* name, MeshQuantizationSettings& settings) {
  if (readMeshQuantizationSettings(model, settings)) return true;
  KYX_LOG_AS(logger::Level::Error, "GltfCompactSkinningSources",
      "No quantization settings for vertex attribute: %s", name);
  return false;
}

// Normals and tangents need no box, so offset 0 and scale 1 apply. The settings serve as a
// condition here: if they cannot be read, the span is empty and offset and scale are left
// untouched.
AccessorData unitSource(const Model& model, const tinygltf::Primitive& primitive, const char* name,
                        std::array<float, 4>& offset, std::array<float, 4>& scale) {
  MeshQuantizationSettings settings;
  if (!neutralSettings(model, name, settings)) return {};
  offset = {0.0f, 0.0f, 0.0f, 0.0f};
  scale = {1.0f, 1.0f, 1.0f, 0.0f};
  return attributeElements(model, primitive, name);
}

}  // namespace

// componentType is written as soon as the accessor exists, even if the span comes back empty
// because it is not a VEC4. Without the attribute the caller's value is kept, which setupJoints
// uses for its float default.
AccessorData jointWeightsSource(const Model& model, const tinygltf::Primitive& primitive, std::int32_t& componentType) {
  const tinygltf::Accessor* accessor = attributeAccessor(model, primitive, attribute::Weights0);
  if (!accessor) return {};
  componentType = accessor->componentType;
  return jointElements(model, *accessor);
}

// For copying, where the component type is already fixed in the record and can be ignored.
AccessorData jointWeightsSpan(const Model& model, const tinygltf::Primitive& primitive) {
  std::int32_t componentType = 0;
  return jointWeightsSource(model, primitive, componentType);
}

AccessorData jointIndicesSpan(const Model& model, const tinygltf::Primitive& primitive) {
  const tinygltf::Accessor* accessor = attributeAccessor(model, primitive, attribute::Joints0);
  return accessor ? jointElements(model, *accessor) : AccessorData{};
}

std::uint32_t attributeElementSize(const Model& model, const tinygltf::Primitive& primitive, const char* name) {
  const tinygltf::Accessor* accessor = attributeAccessor(model, primitive, name);
  const std::int32_t size = accessor ? elementSize(*accessor) : 0;
  // Missing accessors and sizes that are not positive both become 0, so a negative size cannot
  // turn into a huge unsigned one.
  return size > 0 ? static_cast<std::uint32_t>(size) : 0;
}

std::int32_t jointIndicesComponentType(const Model& model, const tinygltf::Primitive& primitive) {
  const tinygltf::Accessor* accessor = attributeAccessor(model, primitive, attribute::Joints0);
  // 0 is none of the glTF component types, so callers can handle it in their default branch.
  return accessor ? accessor->componentType : 0;
}

AccessorData neutralPositionSource(const Model& model, const tinygltf::Primitive& primitive,
                                   std::array<float, 4>& offset, std::array<float, 4>& scale) {
  MeshQuantizationSettings settings;
  // Returns before offset and scale are written, so the caller must not use them when the span is
  // empty.
  if (!neutralSettings(model, attribute::Position, settings)) return {};
  // The scale the stored values were normalised by: the full extent before
  // version 2, the half extent from it on.
  for (int i = 0; i < 3; ++i) {
    // Each axis is handled separately, because the box can have a different centre and extent
    // along x, y and z.
    const BoxAxis axis = boxAxis(settings.meshBox, i, settings.meshMethodPosition, settings.version);
    offset[static_cast<std::size_t>(i)] = axis.centre;
    scale[static_cast<std::size_t>(i)] = axis.scale;
  }
  // Positions have three components; the unused fourth gets offset and scale 0, as in unitSource.
  offset[3] = 0.0f;
  scale[3] = 0.0f;
  return attributeElements(model, primitive, attribute::Position);
}

AccessorData neutralNormalSource(const Model& model, const tinygltf::Primitive& primitive,
                                 std::array<float, 4>& offset, std::array<float, 4>& scale) {
  return unitSource(model, primitive, attribute::Normal, offset, scale);
}

AccessorData neutralTangentSource(const Model& model, const tinygltf::Primitive& primitive,
                                  std::array<float, 4>& offset, std::array<float, 4>& scale) {
  return unitSource(model, primitive, attribute::Tangent, offset, scale);
}

}  // namespace gltf
