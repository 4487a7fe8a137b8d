#include "entities/render/skin_matrices.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include "core/math/client_space.h"
#include "core/math/matrix.h"
#include "assets/skin_item.h"
#include "entities/render/load_ahead.h"
#include "entities/render/render_math.h"

namespace avatar::render {
namespace {

constexpr std::uint32_t kMatrixBytes = sizeof(glm::mat4);

bool inRange(std::span<const kyxAvatar2Transform> world, std::int64_t entry) {
  return entry >= 0 && entry < static_cast<std::int64_t>(world.size());
}

using Columns = __m128[4];

void loadColumns(const float* matrix, Columns& columns) {
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) columns[c] = _mm_loadu_ps(matrix + 4 * c);
}

// a * b with glm's sums, column c = ((a0 b[c][0] + a1 b[c][1]) + a2 b[c][2]) + a3 b[c][3],
// four rows at once from a's columns: the same bits as glm's product, which the compiler
// leaves scalar here once the joint matrix is inlined. Both operands and the product in
// registers: a product stored and read back for the next would wait on every column.
void multiplyColumns(const Columns& a, const Columns& b, Columns& product) {
#pragma GCC unroll 4
  for (int c = 0; c < 4; ++c) {
    const __m128 column = b[c];
    const __m128 sum01 = _mm_add_ps(_mm_mul_ps(a[0], _mm_shuffle_ps(column, column, _MM_SHUFFLE(0, 0, 0, 0))),
                                    _mm_mul_ps(a[1], _mm_shuffle_ps(column, column, _MM_SHUFFLE(1, 1, 1, 1))));
    const __m128 sum012 = _mm_add_ps(sum01, _mm_mul_ps(a[2], _mm_shuffle_ps(column, column, _MM_SHUFFLE(2, 2, 2, 2))));
    product[c] = _mm_add_ps(sum012, _mm_mul_ps(a[3], _mm_shuffle_ps(column, column, _MM_SHUFFLE(3, 3, 3, 3))));
  }
}

// The columns of math::toMatrix(t), each element by the same operations (glm's rotation
// matrix of the orientation, its axes scaled, the position), put together in registers:
// a matrix written element by element and read back by columns waits on every column.
void jointColumns(const kyxAvatar2Transform& t, Columns& columns) {
  const float x = t.orientation.x, y = t.orientation.y, z = t.orientation.z, w = t.orientation.w;
  const float xx = x * x, yy = y * y, zz = z * z;
  const float xz = x * z, xy = x * y, yz = y * z;
  const float wx = w * x, wy = w * y, wz = w * z;
  const float sx = t.scale.x, sy = t.scale.y, sz = t.scale.z;
  columns[0] = _mm_set_ps(0.0f * sx, 2.0f * (xz - wy) * sx, 2.0f * (xy + wz) * sx, (1.0f - 2.0f * (yy + zz)) * sx);
  columns[1] = _mm_set_ps(0.0f * sy, 2.0f * (yz + wx) * sy, (1.0f - 2.0f * (xx + zz)) * sy, 2.0f * (xy - wz) * sy);
  columns[2] = _mm_set_ps(0.0f * sz, (1.0f - 2.0f * (xx + yy)) * sz, 2.0f * (yz - wx) * sz, 2.0f * (xz + wy) * sz);
  columns[3] = _mm_set_ps(1.0f, t.position.z, t.position.y, t.position.x);
}

}  // namespace

// Flattened: in a large translation unit the compiler may stop inlining glm's matrix
// products, which then cost a call per column.
[[gnu::flatten]] void computeSkinMatrices(const ::asset::SkinItem& skin, std::span<const kyxAvatar2Transform> world,
                                          std::int32_t anchorNode, std::span<glm::mat4> matrices) {
  const std::vector<std::int32_t>& joints = skin.joints();
  const std::vector<::asset::Matrix4>& inverseBinds = skin.inverseBindMatrices();
  const std::int64_t anchorEntry = std::int64_t{anchorNode} + 1;
  const bool anchored = anchorNode >= 0 && inRange(world, anchorEntry);
  const glm::mat4 toAnchor =
      anchored ? math::inverseTransformMatrix(math::fromHostTransform(world[static_cast<std::size_t>(anchorEntry)]))
               : glm::mat4(1.0f);
  Columns anchorColumns;
  loadColumns(&toAnchor[0][0], anchorColumns);
  const std::size_t count = std::min({joints.size(), inverseBinds.size(), matrices.size()});
  for (std::size_t i = 0; i < count; ++i) {
    loadAheadEvery(i);
    const std::int64_t entry = std::int64_t{joints[i]} + 1;
    if (joints[i] < 0 || !inRange(world, entry)) {
      matrices[i] = glm::mat4(1.0f);
      continue;
    }
    Columns joint, inverseBind, skinned;
    jointColumns(world[static_cast<std::size_t>(entry)], joint);
    loadColumns(inverseBinds[i].data(), inverseBind);
    multiplyColumns(joint, inverseBind, skinned);
    if (anchored) {
      Columns anchoredSkinned;
      multiplyColumns(anchorColumns, skinned, anchoredSkinned);
#pragma GCC unroll 4
      for (int c = 0; c < 4; ++c) skinned[c] = anchoredSkinned[c];
    }
#pragma GCC unroll 4
    for (int c = 0; c < 4; ++c) _mm_storeu_ps(&matrices[i][c][0], skinned[c]);
  }
}

RenderResult writeSkinTransforms(std::span<const glm::mat4> matrices, void* output, std::uint32_t byteSize,
                                 bool withNormalMatrices) {
  const std::uint64_t written = withNormalMatrices ? 2 * matrices.size() : matrices.size();
  const std::uint64_t needed = written * kMatrixBytes;
  if (byteSize < needed)
    return std::unexpected(RenderError{RenderErrorKind::BufferTooSmall, static_cast<std::uint32_t>(needed)});
  const bool convert = math::client_space::isConversionNeeded();
  if (!convert && !withNormalMatrices) {
    if (!matrices.empty()) std::memcpy(output, matrices.data(), matrices.size_bytes());
    return {};
  }
  auto* out = static_cast<std::byte*>(output);
  for (const glm::mat4& stored : matrices) {
    glm::mat4 matrix = stored;
    if (convert) math::client_space::convertMatrix(matrix, stored);
    std::memcpy(out, glm::value_ptr(matrix), kMatrixBytes);
    out += kMatrixBytes;
    if (!withNormalMatrices) continue;
    const glm::mat4 normal = glm::transpose(math::inverse(matrix));
    std::memcpy(out, glm::value_ptr(normal), kMatrixBytes);
    out += kMatrixBytes;
  }
  return {};
}

}  // namespace avatar::render
