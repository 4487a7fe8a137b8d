/*
 * Writes one delta as floats, halves or a packed word, with a null delta read from a static zero
 * array so every format shares one path.
 */
#include "morph/delta_element.h"

#include "encoding/element_writer.h"
#include "encoding/packed1010102.h"

namespace KYX::GpuSkinning {

void reciprocalScale(const float range[3], float scale[3]) {
  for (int c = 0; c < 3; ++c) scale[c] = 1.0f / range[c];
}

void writeDeltaElement(std::byte* out, const DeltaElementFormat& format, const float* delta) {
  static constexpr float zero[4] = {0, 0, 0, 0};
  const float* d = delta ? delta : zero;
  switch (format.format) {
    case 0:
      storeFloats(out, d, 3);
      // Without the flag, bytes 12 to 15 of the element keep what they held.
      if (format.writeFourthFloat) storeFloats(out + 12, zero, 1);
      break;
    case 1: storeHalf4(out, d, 3); break;
    default: storeWord(out, packSnorm10x3Exp2(d, format.scale)); break;
  }
}

}  // namespace KYX::GpuSkinning
