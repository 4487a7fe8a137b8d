/*
 * Lays out and fills a texture with the deltas of affected vertices, each of which owns one slot,
 * numbered in mesh order. planMorphTargetTexture writes the vertex-to-slot map and the record of
 * dimensions and ranges; encodeMorphTargetTexture takes both back and recounts the slots from the
 * map. The encoder walks the mesh in stretches, and for each stretch writes all targets and
 * attributes through TexturePlanes, which splits the slots into texture rows. Both functions must
 * be given the same format and attributes for the layout to agree.
 */
#include "morph/morph_texture.h"

#include <algorithm>
#include <cstddef>

#include "encoding/formats.h"
#include "encoding/texel_layout.h"
#include "morph/affected_vertices.h"
#include "morph/affected_windows.h"
#include "morph/delta_element.h"
#include "morph/delta_run.h"

namespace KYX::GpuSkinning {
namespace {

// Formats 0 and 1 are kept and all others become packed words; the false leaves out the fourth
// float that the buffer's elements have.
DeltaElementFormat texelFormat(std::uint32_t format) {
  const std::uint32_t f = effectiveFormat(format);
  return DeltaElementFormat{f <= 1 ? f : 2, false, {1, 1, 1}};
}

// Where each attribute plane of each target lies in the texture.
struct TexturePlanes {
  std::byte* out;
  std::uint64_t width;
  std::uint64_t rowsPerTarget;
  // A band is one row per attribute, together holding `width` slots; a target's slots continue in
  // its next band.
  std::uint64_t rowsPerBand;
  std::uint64_t texelBytes;

  // Writes the texels of slots firstSlot to firstSlot + count - 1 of attribute a in
  // target t, band by band: slot firstSlot + i holds the delta at deltas + 3 * vertices[i].
  void write(std::uint32_t t, std::uint32_t a, const DeltaElementFormat& format, const float* deltas,
             std::uint64_t firstSlot, const std::uint16_t* vertices, std::size_t count) const {
    // Each pass writes up to the end of a row. With width 8, two rows per band, firstSlot 6 and
    // count 5, the first pass writes slots 6 and 7 at columns 6 and 7, and the second writes slots
    // 8 to 10 from column 0, two rows further down.
    for (std::size_t i = 0; i < count;) {
      const std::uint64_t slot = firstSlot + i;
      const std::uint64_t column = slot % width;
      const std::uint64_t row = t * rowsPerTarget + slot / width * rowsPerBand + a;
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(width - column, count - i));
      writeDeltaRun(out + (row * width + column) * texelBytes, texelBytes, format, deltas, vertices + i, n);
      i += n;
    }
  }
};

}  // namespace

kyxGpuSkinningResult planMorphTargetTexture(std::uint32_t maxTextureWidth, std::uint32_t vertexCount,
                                            std::uint32_t format, const MorphDeltas& deltas,
                                            std::uint32_t* meshVertToAffectedVert,
                                            kyxGpuSkinningMorphTargetTextureInfo& info) {
  const DeltaElementFormat texel = texelFormat(format);
  const bool packed = texel.format == 2;
  const std::uint64_t planes = std::uint64_t{deltas.targetCount} * deltas.attributeCount;
  // The map is lent to the scan only when no count of affected vertices makes a size
  // that is refused after it.
  const bool mapIsFree = narrowSize(mostLayoutTexels(vertexCount, planes, maxTextureWidth) * texel.bytes()).has_value();
  AffectedVertices scan;
  scanAffectedVertices(deltas, vertexCount, packed,
                       mapIsFree ? reinterpret_cast<std::byte*>(meshVertToAffectedVert) : nullptr, scan);
  const auto affectedCount = static_cast<std::uint32_t>(scan.flags.count());

  // With no affected vertex the layout and size stay zero, and the plan still succeeds with every
  // map entry marked unaffected.
  TexelLayout layout{0, 0};
  std::uint32_t sizeInBytes = 0;
  if (affectedCount > 0) {
    layout = computeTexelLayout(affectedCount, planes, maxTextureWidth);
    const auto size = narrowSize(layout.height * layout.width * texel.bytes());
    if (!size) return kyxGpuSkinningResult_InvalidArgument;
    sizeInBytes = *size;
  }

  std::uint32_t rank = 0;
  // Ranks rise with the vertex index: if only vertices 2, 5 and 6 are affected, they get 0, 1 and
  // 2. The encoder relies on this, since it counts slots in mesh order and never reads the rank
  // itself.
  for (std::uint32_t v = 0; v < vertexCount; ++v) {
    meshVertToAffectedVert[v] = scan.affected(v) ? rank++ : KYX_GPU_SKINNING_UNAFFECTED_VERTEX;
  }

  info = {};
  info.textureDataSizeInBytes = sizeInBytes;
  info.vertexCount = vertexCount;
  info.affectedVertexCount = affectedCount;
  info.firstAffectedVertex = scan.first;
  info.lastAffectedVertex = scan.last;
  info.textureWidth = layout.width;
  info.textureHeight = static_cast<std::uint32_t>(layout.height);
  // The target count must not be zero here.
  info.rowsPerMorphTarget = info.textureHeight / deltas.targetCount;
  info.morphTargetCount = deltas.targetCount;
  if (affectedCount > 0) {
    for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
      // Formats that are not packed pass zeros, so their recorded range is just the floor that
      // flooredRange applies.
      const float floorOnly[3] = {0, 0, 0};
      flooredRange(packed ? scan.largest[a] : floorOnly, rangeOf(info, a));
    }
  }
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult encodeMorphTargetTexture(const kyxGpuSkinningMorphTargetTextureInfo& info,
                                              const std::uint32_t* meshVertToAffectedVert, std::uint32_t format,
                                              const MorphDeltas& deltas, void* textureData) {
  const std::uint32_t first = info.firstAffectedVertex;
  const std::uint32_t last = info.lastAffectedVertex;
  const std::uint32_t targets = info.morphTargetCount;
  // An empty vertex interval means nothing to write; ruling out zero targets also keeps targets -
  // 1 below from wrapping.
  if (first > last || targets == 0) return kyxGpuSkinningResult_Success;

  std::uint64_t slots = 0;
  // The 64-bit counter lets the loop end even if last is the largest 32-bit value.
  for (std::uint64_t v = first; v <= last; ++v) slots += meshVertToAffectedVert[v] != KYX_GPU_SKINNING_UNAFFECTED_VERTEX;
  if (slots == 0) return kyxGpuSkinningResult_Success;

  const std::uint64_t width = info.textureWidth;
  const std::uint64_t rowsPerTarget = info.rowsPerMorphTarget;
  const std::uint64_t rowsPerBand = deltas.attributeCount;
  // This must come before the divisions by width below.
  if (width == 0) return kyxGpuSkinningResult_InvalidArgument;

  const DeltaElementFormat texel = texelFormat(format);
  // Finds the end of the last texel to be written, before any is. With 2 targets of 4 rows, 2
  // attributes, width 8 and 10 slots, the last row is 4 + 2 * 1 + 1 = 7 and the end is 7 * 8 + 1 +
  // 1 = 58 texels. The unused tail of the last row is not required.
  const std::uint64_t lastRow = (targets - 1) * rowsPerTarget + rowsPerBand * ((slots - 1) / width) + rowsPerBand - 1;
  const std::uint64_t end = (lastRow * width + (slots - 1) % width + 1) * texel.bytes();
  if (end > info.textureDataSizeInBytes) return kyxGpuSkinningResult_BufferTooSmall;

  DeltaElementFormat perAttribute[3] = {texel, texel, texel};
  for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) reciprocalScale(rangeOf(info, a), perAttribute[a].scale);

  const TexturePlanes planes{static_cast<std::byte*>(textureData), width, rowsPerTarget, rowsPerBand, texel.bytes()};
  AffectedWindows windows;
  // Flagging a stretch once serves every target and attribute, so the map is not searched again
  // for each plane.
  for (std::uint64_t start = first, firstSlot = 0; start <= last; start += AffectedWindows::kStretch) {
    windows.flag(meshVertToAffectedVert, start,
                 static_cast<std::uint32_t>(std::min<std::uint64_t>(AffectedWindows::kStretch, last - start + 1)));
    for (std::uint32_t t = 0; t < targets; ++t) {
      for (std::uint32_t a = 0; a < deltas.attributeCount; ++a) {
        const float* plane = deltas.attributes[a][t];
        // Every plane holds the same vertices in the same slots, so each starts again from the
        // stretch's first slot.
        std::uint64_t slot = firstSlot;
        for (std::uint32_t w = 0; w < windows.windowCount(); ++w) {
          std::size_t count = 0;
          const std::uint16_t* vertices = windows.window(w, count);
          const std::uint64_t windowStart = start + std::uint64_t{w} * AffectedWindows::kWindow;
          // Window indices count from the window's start, so the delta pointer is moved there to
          // match. A null plane must stay null, as an offset would hide that its deltas are zero.
          planes.write(t, a, perAttribute[a], plane ? plane + windowStart * 3 : nullptr, slot, vertices, count);
          slot += count;
        }
      }
    }
    // The next stretch continues after this one's affected vertices, which keeps slots equal to
    // the planned ranks.
    firstSlot += windows.affectedCount();
  }
  return kyxGpuSkinningResult_Success;
}

}  // namespace KYX::GpuSkinning
