/*
 * Splits one run among writers of falling width: each vector writer returns how many words it
 * wrote, and the next starts there.
 */
#include "morph/packed_run.h"

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"
#include "morph/packed_blocks.h"
#include "platform/cpu_features.h"

namespace KYX::GpuSkinning {
namespace {

// Sixteen words at a time where the processor has AVX-512, then eight at a time
// with AVX2, then one by one.
template <class Index>
void writePacked(std::byte* out, std::size_t stride, const float scale[3], const float* deltas, const Index* vertices,
                 std::size_t count) {
  const platform::CpuFeatures& cpu = platform::cpuFeatures();
  // i is both the words done and the next word's place. With both instruction sets, 45 words split
  // into 32, then 8, then 5 in the loop.
  std::size_t i = cpu.avx512f ? writePackedBlocksAvx512(out, stride, scale, deltas, vertices, count) : 0;
  if (cpu.avx2) i += writePackedBlocksAvx2(out + i * stride, stride, scale, deltas, vertices + i, count - i);
  // Widening the index before multiplying by 3 keeps a large 32-bit index from wrapping.
  for (; i < count; ++i) storeWord(out + i * stride, packSnorm10x3Exp2(deltas + std::size_t{vertices[i]} * 3, scale));
}

}  // namespace

void writePackedRun(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                    const std::uint16_t* vertices, std::size_t count) {
  writePacked(out, stride, scale, deltas, vertices, count);
}

void writePackedRun(std::byte* out, std::size_t stride, const float scale[3], const float* deltas,
                    const std::uint32_t* vertices, std::size_t count) {
  writePacked(out, stride, scale, deltas, vertices, count);
}

}  // namespace KYX::GpuSkinning
