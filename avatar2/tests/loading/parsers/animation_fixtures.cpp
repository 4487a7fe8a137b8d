/*
 * Builds small animation assets in memory as FlatBuffers, in the current and the legacy layouts,
 * for parser tests. Each function fills one builder, finishes it with a root table and returns a
 * copy of the bytes. The current layouts begin with an asset header; the legacy ones have none.
 */
#include "animation_fixtures.h"

#include "animation/animation_assets_generated.h"
#include "animation/serialization/serialization_common.h"

namespace animation_fixtures {

namespace {

namespace fb = animation::fb;

fb::TransformData identity() { return fb::TransformData(0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 1); }

// Copies the bytes out because the builder frees its buffer when the caller returns. Call it only
// after b.Finish, since the buffer is not readable before.
Bytes finish(flatbuffers::FlatBufferBuilder& b) { return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()); }

}  // namespace

Bytes hierarchy() {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> rest(2, identity());
  // FlatBuffers forbids creating strings or vectors while a table is open. Nesting the calls as
  // arguments keeps to that, as they all finish before the outer table starts. Their order is
  // unspecified, so the exact byte layout may vary between compilers.
  b.Finish(fb::CreateHierarchyAsset(b, fb::CreateAssetHeader(b, 0x99E6, 3), b.CreateString("skeleton"),
                                    b.CreateVectorOfStrings(std::vector<std::string>{"root", "child"}),
                                    b.CreateVector(std::vector<std::int32_t>{-1, 0}),
                                    b.CreateVectorOfStrings(std::vector<std::string>{}), b.CreateVectorOfStructs(rest)));
  return finish(b);
}

Bytes legacyHierarchy() {
  flatbuffers::FlatBufferBuilder b;
  // The names, parent indices and transforms must have equal lengths. Here there are two: root
  // with parent -1, and child with parent 0.
  std::vector<fb::TransformData> rest(2, identity());
  b.Finish(fb::CreateLegacyHierarchy(b, b.CreateString("old skeleton"), 0,
                                     b.CreateVectorOfStrings(std::vector<std::string>{"root", "child"}),
                                     b.CreateVector(std::vector<std::int32_t>{-1, 0}), b.CreateVectorOfStructs(rest),
                                     b.CreateVectorOfStrings(std::vector<std::string>{})));
  return finish(b);
}

Bytes clipAsset(const std::string& name, std::int32_t hierarchyVersion) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> constant{identity()};
  std::vector<fb::TransformData> none;
  // Index 0 pairs with the one constant transform. The other lists are written empty rather than
  // left out, so a reader finds a vector of length 0 instead of null.
  b.Finish(fb::CreateClipAsset(b, fb::CreateAssetHeader(b, animation::kAssetTypeClip, 0), b.CreateString(name),
                               b.CreateString("StaticRuntimeRig"), hierarchyVersion, 1, 0, 2, 0.5f, false, false,
                               b.CreateVector(std::vector<std::int32_t>{0}), b.CreateVectorOfStructs(constant),
                               b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{}),
                               b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                               b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{})));
  return finish(b);
}

Bytes legacyClip(bool additive) {
  flatbuffers::FlatBufferBuilder b;
  std::vector<fb::TransformData> none;
  // The only data is index 10 paired with the value 0.5; the caller chooses the additive flag.
  b.Finish(fb::CreateLegacyClip(b, b.CreateString("old"), b.CreateString("StaticRuntimeRig"), 0, 0, 0, 2, 0.1f, false,
                                additive, b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                                b.CreateVector(std::vector<std::int32_t>{10}), b.CreateVector(std::vector<float>{0.5f}),
                                b.CreateVector(std::vector<std::int32_t>{}), b.CreateVectorOfStructs(none),
                                b.CreateVector(std::vector<std::int32_t>{}), b.CreateVector(std::vector<float>{})));
  return finish(b);
}

}  // namespace animation_fixtures
