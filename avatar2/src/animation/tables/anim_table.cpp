/*
 * Stores clips, masks and tagged clips in three separate maps, each keyed by name, hierarchy name
 * and hierarchy version. The get methods go through find and the register methods through insert,
 * so the three kinds share the same rules. A lookup succeeds only when all parts of the key match
 * exactly, and the hash covers the same parts as that comparison.
 */
#include "animation/tables/anim_table.h"

#include "animation/clip.h"
#include "animation/hash_name.h"
#include "animation/hierarchy_mask.h"
#include "animation/tagged_clip.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {
namespace {

template <typename Object>
AnimTableKey keyOf(const Object& object) {
  return {object.name, object.hierarchyVersion, object.hierarchyName};
}

template <typename Map>
typename Map::mapped_type find(const Map& map, const std::string& hierarchyName, std::uint16_t version,
                               const std::string& name) {
  // A miss gives an empty pointer and logs nothing, which lets a caller go on to another table.
  auto found = map.find(AnimTableKey{name, version, hierarchyName});
  return found == map.end() ? nullptr : found->second;
}

template <typename Map, typename Pointer>
bool insert(Map& map, Pointer object, const char* nullText, const char* duplicateText) {
  // Must come before keyOf, which reads the object.
  if (!object) {
    KYX_LOG_AS(logger::Level::Critical, "AnimTable", "%s", nullText);
    return false;
  }
  AnimTableKey key = keyOf(*object);
  // try_emplace leaves an existing entry untouched. object is copied in, not moved, because the
  // warning below still reads it.
  auto [position, inserted] = map.try_emplace(std::move(key), object);
  if (!inserted) {
    KYX_LOG_AS(logger::Level::Warn, "AnimTable", duplicateText, object->name.c_str(), object->hierarchyName.c_str());
  }
  return inserted;
}

constexpr const char* kNullClip = "Trying to register null animation clip.";
constexpr const char* kDuplicateClip = "Animation clip with name '%s' for hierarchy '%s' already registered.";

}  // namespace

std::size_t AnimTableKeyHash::operator()(const AnimTableKey& key) const {
  // The version is split by shifts, low byte first, so 0x0102 gives 02 01 on a machine of either
  // byte order.
  const std::uint8_t version[2] = {static_cast<std::uint8_t>(key.hierarchyVersion & 0xFF),
                                   static_cast<std::uint8_t>(key.hierarchyVersion >> 8)};
  const std::uint64_t parts[3] = {
      hashName(key.hierarchyName),
      hashName(reinterpret_cast<const char*>(version), 2, kStandardSeed),
      hashName(key.name),
  };
  std::uint64_t seed = 0;
  // Each part is mixed into the seed of those before it, so order matters: swapping name and
  // hierarchy name generally gives another hash.
  for (std::uint64_t h : parts) seed ^= h + 0x9e3779b9ULL + (seed << 6) + (seed >> 2);
  return static_cast<std::size_t>(seed);
}

std::shared_ptr<const Clip> AnimTable::getClip(const std::string& hierarchyName, std::uint16_t version,
                                               const std::string& name) const {
  return find(clips_, hierarchyName, version, name);
}

std::shared_ptr<HierarchyMask> AnimTable::getMask(const std::string& hierarchyName, std::uint16_t version,
                                                  const std::string& name) const {
  return find(masks_, hierarchyName, version, name);
}

std::shared_ptr<TaggedClip> AnimTable::getTaggedClip(const std::string& hierarchyName, std::uint16_t version,
                                                     const std::string& name) const {
  return find(taggedClips_, hierarchyName, version, name);
}

bool AnimTable::registerClip(std::shared_ptr<const Clip> clip) {
  return insert(clips_, std::move(clip), kNullClip, kDuplicateClip);
}

bool AnimTable::registerMask(std::shared_ptr<HierarchyMask> mask) {
  return insert(masks_, std::move(mask), "Trying to register null animation mask.",
                "Animation mask with name '%s' for hierarchy '%s' already registered.");
}

bool AnimTable::registerTaggedClip(std::shared_ptr<TaggedClip> taggedClip) {
  // Tagged clips have a map of their own, so one may share its key with a plain clip.
  return insert(taggedClips_, std::move(taggedClip), kNullClip, kDuplicateClip);
}

}  // namespace animation
