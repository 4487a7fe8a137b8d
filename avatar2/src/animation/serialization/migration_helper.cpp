/*
 * Converts a clip in the legacy layout into a current clip asset. Joint data is copied as it
 * stands, while float channels are renumbered and their values multiplied by a factor per channel.
 * All float channels are checked and converted before the output buffer is started, so a clip that
 * cannot be carried over yields an empty result and no half-written asset.
 */
#include "animation/serialization/migration_helper.h"

#include <array>
#include <vector>

#include "animation/animation_assets_generated.h"
#include "animation/serialization/serialization_common.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation::migration {
namespace {

// Written into each migrated asset, so it must stay equal to the number of rows in the runtime
// rig's joint table.
constexpr std::int32_t kRigJointCount = 61;
constexpr std::int32_t kRigFloatCount = 95;

// Both ends are inclusive, so {27, 27, ...} covers one channel.
struct FactorRange {
  std::int32_t first;
  std::int32_t last;
  float factor;
};

// The ranges must cover 0 to 94 without a gap, because a channel left out keeps the factor 0 and
// its values would be wiped. An end beyond 94 would write outside the array.
constexpr FactorRange kFactorRanges[] = {
    {0, 1, 0.740741f},   {2, 3, 0.4f},        {4, 5, 0.714286f},   {6, 7, 0.5f},        {8, 9, 0.606061f},
    {10, 11, 0.5f},      {12, 13, 0.909091f}, {14, 21, 1.0f},      {22, 24, 0.666667f}, {25, 26, 0.5f},
    {27, 27, 0.666667f}, {28, 29, 0.769231f}, {30, 31, 0.363636f}, {32, 37, 0.666667f}, {38, 39, 1.0f},
    {40, 41, 0.769231f}, {42, 43, 0.5f},      {44, 44, 0.833333f}, {45, 45, 1.0f},      {46, 46, 0.833333f},
    {47, 47, 1.0f},      {48, 49, 0.5f},      {50, 53, 0.666667f}, {54, 55, 1.0f},      {56, 57, 0.5f},
    {58, 59, 0.666667f}, {60, 61, 0.5f},      {62, 63, 5.0f},      {64, 65, 0.5f},      {66, 67, 0.333333f},
    {68, 69, 0.784314f}, {70, 76, 1.0f},      {77, 80, 0.5f},      {81, 94, 1.0f},
};

// Indexed by the current channel number, so a legacy number has to pass through remapLegacyChannel
// first.
const std::array<float, kRigFloatCount> kModifiers = [] {
  std::array<float, kRigFloatCount> factors{};
  for (const FactorRange& range : kFactorRanges) {
    for (std::int32_t c = range.first; c <= range.last; ++c) factors[static_cast<std::size_t>(c)] = range.factor;
  }
  return factors;
}();

// Renumbers the channels and scales the values; false when a channel has no current
// counterpart or the values do not fill whole rows of the channels.
bool migrateChannels(const flatbuffers::Vector<std::int32_t>& legacyIndices,
                     const flatbuffers::Vector<float>& legacyValues, std::vector<std::int32_t>& indices,
                     std::vector<float>& values) {
  // A single channel without a counterpart rejects the list. The outputs may then be partly
  // filled, and the caller discards them.
  for (std::int32_t legacy : legacyIndices) {
    const std::int32_t channel = remapLegacyChannel(legacy);
    if (channel < 0) {
      KYX_LOG_AS(logger::Level::Error, "MigrationHelper",
          "Legacy float channel %d has no counterpart in the runtime rig", legacy);
      return false;
    }
    indices.push_back(channel);
  }
  // Three channels take 12 values as four rows but not 13. The empty case is split off because the
  // remainder would divide by zero, and it accepts no values at all.
  if (indices.empty() ? legacyValues.size() != 0 : legacyValues.size() % indices.size() != 0) return false;
  values.reserve(legacyValues.size());
  for (std::size_t h = 0; h < legacyValues.size(); ++h) {
    // Values lie row by row, so with three channels value 7 belongs to the channel at position 1.
    // Legacy channel 60 has by now become 62, and its values are multiplied by 5.
    values.push_back(legacyValues[static_cast<flatbuffers::uoffset_t>(h)] *
                     kModifiers[static_cast<std::size_t>(indices[h % indices.size()])]);
  }
  return true;
}

// FlatBuffers stores structs inline, so the vector's bytes can be read as one array of them
// despite the pointer in its element type.
const fb::TransformData* structs(const flatbuffers::Vector<const fb::TransformData*>& vector) {
  return reinterpret_cast<const fb::TransformData*>(vector.Data());
}

}  // namespace

float getChannelModifier(std::int32_t channel) {
  if (channel < 0 || channel >= kRigFloatCount) {
    KYX_LOG_AS(logger::Level::Error, "MigrationHelper",
        "The channel index provided is not on the channel modifiers map.");
    return 1.0f;
  }
  return kModifiers[static_cast<std::size_t>(channel)];
}

// The pieces do not overlap in their results: 54..67 become 56..69, 68..71 become 77..80, and
// 74..80 become 70..76. Legacy 72, 73 and numbers above 80 have no target. Each valid result lies
// in 0..80, inside kModifiers.
std::int32_t remapLegacyChannel(std::int32_t legacy) {
  if (legacy >= 0 && legacy <= 53) return legacy;
  if (legacy >= 54 && legacy <= 67) return legacy + 2;
  if (legacy >= 68 && legacy <= 71) return legacy + 9;
  if (legacy >= 74 && legacy <= 80) return legacy - 4;
  return -1;
}

MigratedBuffer migrateUnversionedClip(const fb::LegacyClip& legacy) {
  std::vector<std::int32_t> constantIndices, varyingIndices;
  std::vector<float> constantValues, varyingValues;
  // Constant channels hold exactly one value each. migrateChannels alone would accept 6 values for
  // 3 channels as two rows, which is right only for the varying ones.
  if (legacy.constantFloatValues()->size() != legacy.constantFloatIndices()->size() ||
      !migrateChannels(*legacy.constantFloatIndices(), *legacy.constantFloatValues(), constantIndices,
                       constantValues) ||
      !migrateChannels(*legacy.varyingFloatIndices(), *legacy.varyingFloatValues(), varyingIndices, varyingValues)) {
    return {};
  }
  auto builder = std::make_shared<flatbuffers::FlatBufferBuilder>(1024);
  // Fields equal to their schema default are left out of the buffer, and readers get the default
  // back.
  builder->ForceDefaults(false);
  // FlatBuffers cannot nest objects under construction, so strings and vectors are finished before
  // the clip table begins. Those created within the CreateClipAsset call are arguments and so also
  // come first.
  auto header = fb::CreateAssetHeader(*builder, kAssetTypeClip, 0);
  auto name = builder->CreateString(legacy.name()->string_view());
  auto hierarchyName = builder->CreateString(legacy.hierarchyName()->string_view());
  // Joint indices are taken over without renumbering; only float channels go through a remap.
  auto constantJointIndices = builder->CreateVector(legacy.constantJointIndices()->data(),
                                                    legacy.constantJointIndices()->size());
  auto constantJointTransforms = builder->CreateVectorOfStructs(structs(*legacy.constantJointTransforms()),
                                                                legacy.constantJointTransforms()->size());
  auto varyingJointIndices = builder->CreateVector(legacy.varyingJointIndices()->data(),
                                                   legacy.varyingJointIndices()->size());
  auto varyingJointTransforms = builder->CreateVectorOfStructs(structs(*legacy.varyingJointTransforms()),
                                                               legacy.varyingJointTransforms()->size());
  auto clip = fb::CreateClipAsset(*builder, header, name, hierarchyName, 0, kRigJointCount, kRigFloatCount,
                                  legacy.numFrames(), legacy.frameTime(), legacy.looping(), legacy.additive(),
                                  constantJointIndices, constantJointTransforms,
                                  builder->CreateVector(constantIndices), builder->CreateVector(constantValues),
                                  varyingJointIndices, varyingJointTransforms, builder->CreateVector(varyingIndices),
                                  builder->CreateVector(varyingValues));
  builder->Finish(clip);
  // The data pointer leads into the builder's own memory, so the builder travels along as owner
  // and must be kept as long as the bytes are read.
  return {builder->GetBufferPointer(), builder, builder->GetSize()};
}

}  // namespace animation::migration
