#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "assets/gltf/gltf_model.h"

namespace gltf {

// Binaries that a GLB document may carry, each as an accessor named after it.
enum BinaryName : std::int32_t {
  Invalid = 0,
  RuntimeRigRetargeting = 1,
};

std::optional<std::string_view> getBinaryName(std::int32_t name);
// The bytes of an embedded binary; empty when there is none or it does not lie
// wholly inside its buffer view.
std::vector<std::uint8_t> getBinary(const Model& model, std::int32_t name);

}  // namespace gltf
