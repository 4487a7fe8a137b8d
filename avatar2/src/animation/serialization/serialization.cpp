/*
 * Turns FlatBuffers bytes into clips and hierarchies that own their data. Versioned clips pass a
 * header check and a verification before clipFromBuffer copies them; unversioned ones are first
 * migrated to the same table and then copied the same way. Both hierarchy readers share
 * createHierarchy and differ in where the version comes from and in the extra lists read. Vectors
 * are copied out, so a result does not depend on the input bytes. A failed check gives a null
 * pointer, not a partly filled object.
 */
#include "animation/serialization/serialization.h"

#include <string>
#include <string_view>
#include <vector>

#include "animation/animation_assets_generated.h"
#include "animation/hash_name.h"
#include "animation/hierarchy.h"
#include "animation/serialization/migration_helper.h"
#include "animation/serialization/serialization_common.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

constexpr std::string_view kRuntimeRigName = "StaticRuntimeRig";

template <typename Root>
const Root* verifiedRoot(const std::uint8_t* bytes, std::int32_t size) {
  // Sizes below 4 cannot hold a FlatBuffers root offset, and the test also stops a negative size,
  // which the cast would turn into a huge one.
  if (bytes == nullptr || size < 4) return nullptr;
  flatbuffers::Verifier verifier(bytes, static_cast<std::size_t>(size));
  // The null argument means no file identifier is checked, so a pass shows that the bytes can be
  // read as this table, not that they were written as one.
  return verifier.VerifyBuffer<Root>(nullptr) ? flatbuffers::GetRoot<Root>(bytes) : nullptr;
}

template <typename T>
std::vector<T> copyScalars(const flatbuffers::Vector<T>* source) {
  return source ? std::vector<T>(source->begin(), source->end()) : std::vector<T>{};
}

std::vector<math::Transform> copyTransforms(const flatbuffers::Vector<const fb::TransformData*>* source) {
  std::vector<math::Transform> transforms;
  if (source == nullptr) return transforms;
  transforms.reserve(source->size());
  for (const fb::TransformData* data : *source) transforms.push_back(toTransform(data));
  return transforms;
}

std::vector<std::string> copyStrings(const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* source) {
  std::vector<std::string> strings;
  if (source == nullptr) return strings;
  strings.reserve(source->size());
  for (const flatbuffers::String* text : *source) strings.emplace_back(text->string_view());
  return strings;
}

// Stops at the first index outside the flags and leaves earlier ones set, so the flags are usable
// only after true. With 3 flags, {0, 2} sets the first and last, while {0, 3} sets the first and
// fails. Repeated indices are accepted.
bool flagIndices(const std::vector<std::int32_t>& indices, std::vector<std::uint8_t>& flags) {
  for (std::int32_t index : indices) {
    if (index < 0 || static_cast<std::size_t>(index) >= flags.size()) return false;
    flags[static_cast<std::size_t>(index)] = 1;
  }
  return true;
}

std::uint64_t hashOrZero(const flatbuffers::String* text) {
  return text ? hashName(text->string_view()) : 0;
}

// Works for both hierarchy tables because they share these accessor names. The result can be null,
// so callers test it before use.
template <typename Root>
std::shared_ptr<Hierarchy> createHierarchy(const Root& root, std::uint16_t version) {
  auto hierarchy = Hierarchy::create(std::string(root.name()->string_view()), version, copyStrings(root.jointNames()),
                                     copyStrings(root.floatNames()), copyScalars(root.parents()),
                                     copyTransforms(root.restPose()), PoseSpace::Local);
  return hierarchy;
}

}  // namespace

std::unique_ptr<Clip> clipFromBuffer(const fb::ClipAsset& asset) {
  auto clip = std::make_unique<Clip>();
  clip->name = asset.name()->string_view();
  clip->hierarchyName = asset.hierarchyName()->string_view();
  // Keeps the low 16 bits only: 0x10001 becomes 1.
  clip->hierarchyVersion = static_cast<std::uint16_t>(asset.hierarchyVersion() & 0xFFFF);
  clip->numJoints = asset.numJoints();
  clip->numFloats = asset.numFloats();
  clip->numFrames = asset.numFrames();
  clip->frameTime = asset.frameTime();
  clip->additive = asset.additive() ? 1 : 0;
  clip->looping = asset.looping() ? 1 : 0;
  // Must come before the flag arrays are sized: a count of -1 cast to size_t would ask for an
  // enormous allocation. Zero counts pass.
  if (clip->numJoints < 0 || clip->numFloats < 0 || clip->numFrames < 0) {
    KYX_LOG_AS(logger::Level::Error, "Serialization",
        "Clip %s has a negative joint, float or frame count", clip->name.c_str());
    return nullptr;
  }
  clip->constantJointIndices = copyScalars(asset.constantJointIndices());
  clip->constantJointTransforms = copyTransforms(asset.constantJointTransforms());
  clip->constantFloatIndices = copyScalars(asset.constantFloatIndices());
  clip->constantFloatValues = copyScalars(asset.constantFloatValues());
  clip->varyingJointIndices = copyScalars(asset.varyingJointIndices());
  clip->varyingJointTransforms = copyTransforms(asset.varyingJointTransforms());
  clip->varyingFloatIndices = copyScalars(asset.varyingFloatIndices());
  clip->varyingFloatValues = copyScalars(asset.varyingFloatValues());
  clip->jointFlags.assign(static_cast<std::size_t>(clip->numJoints), 0);
  clip->floatFlags.assign(static_cast<std::size_t>(clip->numFloats), 0);
  // Constant and varying indices mark the same array, so a flag tells that the clip drives the
  // joint or float, not in which way.
  if (!flagIndices(clip->constantJointIndices, clip->jointFlags) ||
      !flagIndices(clip->varyingJointIndices, clip->jointFlags) ||
      !flagIndices(clip->constantFloatIndices, clip->floatFlags) ||
      !flagIndices(clip->varyingFloatIndices, clip->floatFlags)) {
    return nullptr;
  }
  if (!clip->isValid()) return nullptr;
  return clip;
}

std::unique_ptr<Clip> deserializeClipAsset(const std::uint8_t* bytes, std::int32_t size) {
  AssetHeader header;
  if (!readAssetHeader(bytes, size, header)) {
    KYX_LOG_AS(logger::Level::Error, "Serialization", "Failed to parse the header for the clip asset.");
    return nullptr;
  }
  // readAssetHeader accepts other asset types too, so a readable header alone does not make this a
  // clip.
  if (header.assetType != kAssetTypeClip) {
    KYX_LOG_AS(logger::Level::Error, "Serialization", "Assest is not of type clip.");
    return nullptr;
  }
  if (header.version != 0) {
    KYX_LOG_AS(logger::Level::Error, "Serialization",
            "The clip to parse is not on the current asset version. Version upgrade is not yet supported.");
    return nullptr;
  }
  // The header check verified the bytes only as a generic asset, so the clip's own fields need
  // this second pass before they are read.
  const fb::ClipAsset* root = verifiedRoot<fb::ClipAsset>(bytes, size);
  return root ? clipFromBuffer(*root) : nullptr;
}

std::unique_ptr<Clip> deserializeClip(const std::uint8_t* bytes, std::int32_t size) {
  const fb::LegacyClip* root = verifiedRoot<fb::LegacyClip>(bytes, size);
  if (root == nullptr) return nullptr;
  if (root->hierarchyName()->string_view() != kRuntimeRigName) {
    KYX_LOG_AS(logger::Level::Warn, "Serialization",
        "Clip %s is not supported as it is an unversioned clip not based on the rtrig hierarchy.",
            root->name()->c_str());
    return nullptr;
  }
  const migration::MigratedBuffer migrated = migration::migrateUnversionedClip(*root);
  if (migrated.data == nullptr || migrated.size == 0) {
    KYX_LOG_AS(logger::Level::Error, "Serialization", "Unable to migrate unversioned clip");
    return nullptr;
  }
  return clipFromBuffer(*flatbuffers::GetRoot<fb::ClipAsset>(migrated.data));
}

std::shared_ptr<Hierarchy> deserializeHierarchy(const std::uint8_t* bytes, std::int32_t size) {
  const fb::HierarchyAsset* root = verifiedRoot<fb::HierarchyAsset>(bytes, size);
  if (root == nullptr) return nullptr;
  auto hierarchy = createHierarchy(*root, root->header()->version());
  if (!hierarchy) return nullptr;
  // A stored list, even an empty one, replaces what create left; an absent list leaves it alone.
  if (const auto* named = root->namedTransforms()) {
    hierarchy->namedTransforms.clear();
    for (const fb::NamedTransformData* entry : *named) {
      NamedTransform transform;
      if (entry->transform() != nullptr) {
        transform.transform = toTransform(entry->transform());
      } else {
        // A missing transform gets zero in all four components, unlike toTransform, which sets w
        // to 1.
        transform.transform.translation = glm::vec4(0.0f);
        transform.transform.scale = glm::vec4(0.0f);
      }
      transform.nameHash = hashOrZero(entry->name());
      transform.jointHash = hashOrZero(entry->jointName());
      hierarchy->namedTransforms.push_back(transform);
    }
  }
  if (const auto* types = root->retargetJointTypes()) {
    for (flatbuffers::uoffset_t i = 0; i < types->size(); ++i) {
      // The list position is the first argument and 255 entries are skipped: {4, 255, 7} makes the
      // calls (0, 4) and (2, 7).
      if (types->Get(i) != 255) hierarchy->indexer.setRetargetJointIndex(static_cast<std::int32_t>(i), types->Get(i));
    }
  }
  return hierarchy->isValid() ? hierarchy : nullptr;
}

std::shared_ptr<Hierarchy> deserializeLegacyHierarchy(const std::uint8_t* bytes, std::int32_t size) {
  const fb::LegacyHierarchy* root = verifiedRoot<fb::LegacyHierarchy>(bytes, size);
  if (root == nullptr) return nullptr;
  // No version is read from this table; every legacy hierarchy gets 0xFFFF.
  auto hierarchy = createHierarchy(*root, 0xFFFF);
  return hierarchy && hierarchy->isValid() ? hierarchy : nullptr;
}

}  // namespace animation
