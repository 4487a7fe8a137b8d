#include "assets/images/bc7_block_writer.h"

#include <utility>

#include "assets/images/astc_integer_sequence.h"
#include "assets/images/bc7_tables.h"
#include "assets/images/block_bits.h"

namespace images {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// Mode 5: one subset, 7-bit colour endpoints with 2-bit weights and 8-bit alpha
// endpoints with their own 2-bit weights. Every texel takes colour weight 1, where
// the table's endpoint pair decodes exactly to the channel's value, and alpha weight
// 0 with the alpha as its first endpoint.
void writeSolid(const Rgba& colour, std::uint8_t* out) {
  BlockWriter writer;
  writer.write(1u << 5, 6);
  writer.write(0, 2);  // no channel rotation
  for (unsigned channel = 0; channel < 3; ++channel) {
    const Bc7EndpointPair pair = bc7SolidEndpoints(colour[channel]);
    writer.write(pair.low, 7);
    writer.write(pair.high, 7);
  }
  writer.write(colour[3], 8);
  writer.write(colour[3], 8);
  writer.write(1, 1);  // the first texel's index has its top bit implied 0
  for (unsigned texel = 1; texel < 16; ++texel) writer.write(1, 2);
  // The alpha indices stay 0.
  writer.block.store(out);
}

// The block's endpoints as 8-bit rgba, per UASTC subset, low then high.
void endpointColours(const UastcBlock& block, Rgba (&out)[3][2]) {
  const UastcMode& info = block.info();
  const unsigned perSubset = info.components * 2u;
  for (unsigned subset = 0; subset < info.subsets; ++subset) {
    for (unsigned end = 0; end < 2; ++end) {
      auto value = [&](unsigned component) {
        return astcUnquantizeEndpoint(info.endpointRange, block.endpoints[subset * perSubset + 2 * component + end]);
      };
      switch (info.components) {
        case 2: out[subset][end] = {value(0), value(0), value(0), value(1)}; break;
        case 3: out[subset][end] = {value(0), value(1), value(2), 255}; break;
        default: out[subset][end] = {value(0), value(1), value(2), value(3)}; break;
      }
    }
  }
}

// The BC7 modes the UASTC modes map to: subsets by partition, endpoint bits of
// colour and alpha, p-bits and index bits.
enum class PBits : std::uint8_t { None, PerSubset, PerEndpoint };
struct Layout {
  std::uint8_t mode;
  std::uint8_t partitionBits;
  std::uint8_t colourBits;
  std::uint8_t alphaBits;  // 0: no alpha endpoints
  PBits pBits;
  std::uint8_t indexBits;
};
constexpr Layout kMode1{1, 6, 6, 0, PBits::PerSubset, 3};
constexpr Layout kMode2{2, 6, 5, 0, PBits::None, 2};
constexpr Layout kMode3{3, 6, 7, 0, PBits::PerEndpoint, 2};
constexpr Layout kMode6{6, 0, 7, 7, PBits::PerEndpoint, 4};
constexpr Layout kMode7{7, 6, 5, 5, PBits::PerEndpoint, 2};

// Quantises the endpoints of one p-bit group (one endpoint, or a subset's two),
// taking the p-bit with the smaller error.
void quantizeGroup(const Layout& layout, const Rgba* ends, unsigned count, std::uint8_t (*out)[4], std::uint8_t& pBit) {
  const unsigned channels = layout.alphaBits ? 4 : 3;
  const bool withPBit = layout.pBits != PBits::None;
  unsigned bestError = ~0u;
  for (unsigned p = 0; p < (withPBit ? 2u : 1u); ++p) {
    unsigned error = 0;
    for (unsigned e = 0; e < count; ++e) {
      for (unsigned c = 0; c < channels; ++c) {
        error += bc7Quantize(c < 3 ? layout.colourBits : layout.alphaBits, withPBit, p, ends[e][c]).error;
      }
    }
    if (error >= bestError) continue;
    bestError = error;
    pBit = static_cast<std::uint8_t>(p);
    for (unsigned e = 0; e < count; ++e) {
      for (unsigned c = 0; c < channels; ++c) {
        out[e][c] = bc7Quantize(c < 3 ? layout.colourBits : layout.alphaBits, withPBit, p, ends[e][c]).value;
      }
    }
  }
}

// One weight plane: the UASTC partition as a BC7 partition (a subset may be split in
// two BC7 subsets of the same endpoints), the weights as the nearest BC7 indices.
void writeSinglePlane(const UastcBlock& block, const Layout& layout, std::uint8_t* out) {
  const UastcMode& info = block.info();
  const UastcPattern* pattern = block.pattern;
  const unsigned subsets = pattern ? pattern->bc7Subsets : 1;
  const unsigned partition = pattern ? pattern->bc7Partition : 0;
  Rgba colours[3][2];
  endpointColours(block, colours);
  Rgba ends[3][2];
  for (unsigned k = 0; k < subsets; ++k) {
    const unsigned subset = pattern ? pattern->uastcSubsetOfBc7[k] : 0;
    ends[k][0] = colours[subset][0];
    ends[k][1] = colours[subset][1];
  }
  std::uint8_t index[16];
  std::uint8_t subsetOf[16];
  for (unsigned t = 0; t < 16; ++t) {
    index[t] = static_cast<std::uint8_t>(bc7IndexOfWeight(info.weightBits, block.weights[t], layout.indexBits));
    subsetOf[t] = pattern ? pattern->bc7SubsetOf[t] : 0;
  }
  // A subset whose anchor index has its top bit set is stored the other way round.
  const unsigned top = (1u << layout.indexBits) - 1;
  unsigned anchors = 0;
  for (unsigned k = 0; k < subsets; ++k) {
    const unsigned anchor = subsets == 1 ? 0 : bc7Anchor(subsets, partition, k);
    anchors |= 1u << anchor;
    if (index[anchor] <= top >> 1) continue;
    std::swap(ends[k][0], ends[k][1]);
    for (unsigned t = 0; t < 16; ++t) {
      if (subsetOf[t] == k) index[t] = static_cast<std::uint8_t>(top - index[t]);
    }
  }
  std::uint8_t quantized[3][2][4] = {};
  std::uint8_t pBits[3][2] = {};
  for (unsigned k = 0; k < subsets; ++k) {
    if (layout.pBits == PBits::PerSubset) {
      quantizeGroup(layout, ends[k], 2, quantized[k], pBits[k][0]);
    } else {
      quantizeGroup(layout, &ends[k][0], 1, &quantized[k][0], pBits[k][0]);
      quantizeGroup(layout, &ends[k][1], 1, &quantized[k][1], pBits[k][1]);
    }
  }
  BlockWriter writer;
  writer.write(1u << layout.mode, layout.mode + 1u);
  writer.write(partition, layout.partitionBits);
  const unsigned channels = layout.alphaBits ? 4 : 3;
  for (unsigned c = 0; c < channels; ++c) {
    for (unsigned k = 0; k < subsets; ++k) {
      for (unsigned e = 0; e < 2; ++e) writer.write(quantized[k][e][c], c < 3 ? layout.colourBits : layout.alphaBits);
    }
  }
  for (unsigned k = 0; k < subsets; ++k) {
    if (layout.pBits == PBits::PerSubset) writer.write(pBits[k][0], 1);
    if (layout.pBits == PBits::PerEndpoint) {
      writer.write(pBits[k][0], 1);
      writer.write(pBits[k][1], 1);
    }
  }
  for (unsigned t = 0; t < 16; ++t) writer.write(index[t], layout.indexBits - ((anchors >> t) & 1u));
  writer.block.store(out);
}

// Two weight planes: mode 5, its channel rotation moving the second plane's channel
// into the alpha slot, 7-bit colour and 8-bit alpha endpoints with 2-bit indices each.
void writeDualPlane(const UastcBlock& block, std::uint8_t* out) {
  const UastcMode& info = block.info();
  Rgba colours[3][2];
  endpointColours(block, colours);
  Rgba ends[2] = {colours[0][0], colours[0][1]};
  const unsigned channel = block.planeChannel;
  const unsigned rotation = channel == 3 ? 0 : channel + 1;
  if (rotation) {
    for (Rgba& end : ends) std::swap(end[channel], end[3]);
  }
  std::uint8_t indices[2][16];
  for (unsigned t = 0; t < 16; ++t) {
    for (unsigned plane = 0; plane < 2; ++plane) {
      indices[plane][t] = static_cast<std::uint8_t>(bc7IndexOfWeight(info.weightBits, block.weights[2 * t + plane], 2));
    }
  }
  // Texel 0 anchors both index sets: a set whose first index has its top bit set is
  // stored the other way round.
  for (unsigned plane = 0; plane < 2; ++plane) {
    if (indices[plane][0] < 2) continue;
    for (unsigned c = plane == 0 ? 0 : 3; c < (plane == 0 ? 3u : 4u); ++c) std::swap(ends[0][c], ends[1][c]);
    for (auto& index : indices[plane]) index = static_cast<std::uint8_t>(3 - index);
  }
  BlockWriter writer;
  writer.write(1u << 5, 6);
  writer.write(rotation, 2);
  for (unsigned c = 0; c < 3; ++c) {
    for (const Rgba& end : ends) writer.write(bc7Quantize(7, false, 0, end[c]).value, 7);
  }
  for (const Rgba& end : ends) writer.write(end[3], 8);
  for (const auto& plane : indices) {
    for (unsigned t = 0; t < 16; ++t) writer.write(plane[t], t == 0 ? 1 : 2);
  }
  writer.block.store(out);
}

const Layout& singlePlaneLayout(const UastcMode& info) {
  switch (info.patternSet) {
    case kNoPatterns: return kMode6;
    case kTwoSubsets:
      if (info.components != 3) return kMode7;
      return info.weightBits == 3 ? kMode1 : kMode3;
    default: return kMode2;
  }
}

}  // namespace

void writeBc7Block(const UastcBlock& block, std::uint8_t* out) {
  if (block.solid()) {
    writeSolid(block.solidColour, out);
  } else if (block.info().planes == 2) {
    writeDualPlane(block, out);
  } else {
    writeSinglePlane(block, singlePlaneLayout(block.info()), out);
  }
}

}  // namespace images
