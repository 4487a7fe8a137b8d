// A plan whose texture or buffer would pass the 32 bits of its size field is refused,
// and the refusal leaves the host's vertex map or vertex order as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "initialised_library.h"
#include "kyx_gpu_skinning.h"

namespace {

using gpu_skinning_test::InitialisedLibrary;

// 5,500 targets of three attributes over 65,536 vertices, every one of them moved by
// the first target (the others have no deltas): in a packed format (four bytes a
// delta) that is 4.3 GB of deltas. One array serves every attribute.
class RefusedSize : public InitialisedLibrary {
 protected:
  static constexpr uint32_t kVertices = 65536;
  static constexpr uint32_t kTargets = 5500;

  RefusedSize() : deltas(std::size_t{kVertices} * 3, 0.25f), targets(kTargets, nullptr) { targets[0] = deltas.data(); }

  std::vector<float> deltas;
  std::vector<const float*> targets;
};

TEST_F(RefusedSize, LeavesTheVertexMapAsItWas) {
  std::vector<uint32_t> map(kVertices);
  for (uint32_t v = 0; v < kVertices; ++v) map[v] = 0xA5000000u + v;
  const std::vector<uint32_t> before = map;
  kyxGpuSkinningMorphTargetTextureInfo info{};
  EXPECT_EQ(kyxGpuSkinning_MorphTargetEncodeMeshVertToAffectedVertWithTangents(
                4096, kVertices, kTargets, kyxGpuSkinningFormat_Packed1010102, targets.data(), targets.data(),
                targets.data(), map.data(), &info),
            kyxGpuSkinningResult_InvalidArgument);
  EXPECT_TRUE(map == before) << "a refused call wrote the vertex map";
}

TEST_F(RefusedSize, LeavesTheVertexOrderAsItWas) {
  const std::vector<float> weights(std::size_t{kVertices} * 4, 0.25f);
  std::vector<uint16_t> order(kVertices);
  for (uint32_t v = 0; v < kVertices; ++v) order[v] = static_cast<uint16_t>(0xA5A5u ^ v);
  const std::vector<uint16_t> before = order;
  kyxGpuSkinningMorphTargetBufferMetaData meta{};
  EXPECT_EQ(kyxGpuSkinning_MorphTargetGetBufferMetaDataWithTangents(
                kVertices, kTargets, kyxGpuSkinningFormat_Packed1010102, targets.data(), targets.data(),
                targets.data(), weights.data(), order.data(), &meta),
            kyxGpuSkinningResult_InvalidArgument);
  EXPECT_TRUE(order == before) << "a refused call wrote the vertex order";
}

}  // namespace
