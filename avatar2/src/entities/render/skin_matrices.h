#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "kyxAvatar2/kyxAvatar2_Values.h"
#include "entities/render/render_error.h"

namespace asset {
class SkinItem;
}

namespace avatar::render {

// matrix i = toMatrix(world[joint i + 1]) * inverse bind matrix i, made relative to the
// anchor node when anchorNode is not negative. A joint outside the instance keeps
// an identity matrix. matrices has one entry per skin joint.
void computeSkinMatrices(const ::asset::SkinItem& skin, std::span<const kyxAvatar2Transform> world,
                         std::int32_t anchorNode, std::span<glm::mat4> matrices);

// Writes the matrices in the host's axes, each followed by its normal matrix (the
// transpose of its inverse) when withNormalMatrices is set.
RenderResult writeSkinTransforms(std::span<const glm::mat4> matrices, void* output, std::uint32_t byteSize,
                                 bool withNormalMatrices);

}  // namespace avatar::render
