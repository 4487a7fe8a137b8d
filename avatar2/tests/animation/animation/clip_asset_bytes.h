/*
 * Builds serialized clips and a hierarchy in memory, in a versioned clip layout and in unversioned
 * legacy ones. Each function writes its strings and vectors into a FlatBuffers builder, finishes
 * the root table and returns a copy of the bytes. Nothing here compares counts with array lengths,
 * so a caller can produce inconsistent buffers as well as consistent ones.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/animation_assets_generated.h"
#include "animation/serialization/serialization_common.h"

// Clip asset buffers built the way the asset writer builds them.
namespace animation_test {

namespace fb = animation::fb;
using Bytes = std::vector<std::uint8_t>;

// An identity rotation with w last, then the translation (x, 0, 0) and unit scale, each padded to
// four floats with a 1.
inline fb::TransformData transformAt(float x) { return fb::TransformData(0, 0, 0, 1, x, 0, 0, 1, 1, 1, 1, 1); }

// Call this only after the builder's Finish, which completes the buffer. The copy is needed
// because the builder frees its memory when the calling function returns.
inline Bytes finish(flatbuffers::FlatBufferBuilder& builder) {
  return Bytes(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
}

inline std::int32_t sizeOf(const Bytes& bytes) { return static_cast<std::int32_t>(bytes.size()); }

// A versioned clip of two joints and one channel: joint 0 still, joint 1 over two frames.
struct ClipSpec {
  std::uint16_t type = animation::kAssetTypeClip;
  std::uint16_t version = 0;
  std::int32_t numJoints = 2;
  std::int32_t numFrames = 2;
  std::vector<std::int32_t> constantJoints{0};
  // One transform per varying joint and frame: joint 1 over 2 frames needs 2 entries, so changing
  // numFrames alone makes the clip inconsistent.
  std::vector<fb::TransformData> varyingTransforms{transformAt(0), transformAt(1)};
};

inline Bytes clipAsset(const ClipSpec& spec) {
  flatbuffers::FlatBufferBuilder b;
  auto header = fb::CreateAssetHeader(b, spec.type, spec.version);
  // There is one constant transform whatever constantJoints holds, so a spec with two constant
  // joints has fewer transforms than indices.
  std::vector<fb::TransformData> constant{transformAt(3)};
  // FlatBuffers forbids creating a string or vector while a table is being built. As arguments
  // they are all finished before the call starts its table, though their order in the buffer is up
  // to the compiler.
  auto clip = fb::CreateClipAsset(b, header, b.CreateString("walk"), b.CreateString("rig"), 0x10007, spec.numJoints,
                                  1, spec.numFrames, 0.5f, true, false, b.CreateVector(spec.constantJoints),
                                  b.CreateVectorOfStructs(constant), b.CreateVector(std::vector<std::int32_t>{0}),
                                  b.CreateVector(std::vector<float>{0.25f}),
                                  b.CreateVector(std::vector<std::int32_t>{1}),
                                  b.CreateVectorOfStructs(spec.varyingTransforms),
                                  b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{}));
  b.Finish(clip);
  return finish(b);
}

// An unversioned clip of the named hierarchy with float channels only.
inline Bytes legacyClip(const char* hierarchy, std::vector<std::int32_t> constantChannels,
                        std::vector<float> constantValues, std::vector<std::int32_t> varyingChannels = {},
                        std::vector<float> varyingValues = {}) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> none;
  // Both transform lists are empty, and the channel and value lists are written as given, even if
  // their lengths differ.
  auto clip = fb::CreateLegacyClip(b, b.CreateString("old"), b.CreateString(hierarchy), 0, 0, 0, 2, 0.1f, false,
                                   false, b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                                   b.CreateVector(constantChannels), b.CreateVector(constantValues),
                                   b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                                   b.CreateVector(varyingChannels), b.CreateVector(varyingValues));
  b.Finish(clip);
  return finish(b);
}

// A hierarchy in the format of ".bin" files: "root" at the origin, "child" at x = 1,
// float channel "f".
inline Bytes legacyHierarchyAsset() {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> rest{transformAt(0), transformAt(1)};
  // Names, parents and rest transforms share one joint order, so a new joint needs an entry in all
  // three.
  b.Finish(fb::CreateLegacyHierarchy(b, b.CreateString("h"), 0,
                                     b.CreateVectorOfStrings(std::vector<std::string>{"root", "child"}),
                                     b.CreateVector(std::vector<std::int32_t>{-1, 0}), b.CreateVectorOfStructs(rest),
                                     b.CreateVectorOfStrings(std::vector<std::string>{"f"})));
  return finish(b);
}

}  // namespace animation_test
