/*
 * Turns animation clip bytes into a collection with a single clip item, for legacy clips and for
 * runtime-rig clips. Both parsers take an asset id, deserialize the clip, log and answer nothing
 * if that fails, and otherwise pass the clip to clipCollection. They differ in the reader they
 * use, in the checks on the clip and in the item type that wraps it.
 */
#include "loading/parsers/asset_parser_anim.h"

#include <array>

#include "animation/hierarchy.h"
#include "animation/serialization/serialization.h"
#include "logger/logger.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "loading/parsers/clip_load_settings.h"
#include "loading/loaders/uri_redaction.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kLegacyClipExtensions = {".bin"};
constexpr std::array<std::string_view, 2> kRtRigClipExtensions = {".anim", ".anm"};

// ClipItem decides under which type the clip can be found later. The load settings are applied
// first, because the clip is moved into the item right after.
template <typename ClipItem>
std::shared_ptr<asset::ItemCollection> clipCollection(asset::IAssetIdSource& ids, std::unique_ptr<animation::Clip> clip,
                                                      std::uint32_t id, const LoadInfo& loadInfo) {
  applyClipLoadSettings(*clip, loadInfo);
  auto item = std::make_shared<ClipItem>(std::move(clip), id);
  auto collection = std::make_shared<asset::ItemCollection>(&ids);
  collection->addTypedItem(item);
  return collection;
}

}  // namespace

NameList AssetParserAnim::extensions() const { return kLegacyClipExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserAnim::parse(std::string_view uri, const std::uint8_t* data,
                                                              std::size_t size, const LoadInfo& loadInfo) const {
  // Taken before the bytes are read, so a failed parse uses up an id too.
  std::uint32_t id = idSource().nextAssetId();
  // fitsReader is asked before the size is narrowed to the signed 32-bit count the deserializer
  // takes; a size it refuses ends as a failed parse.
  std::unique_ptr<animation::Clip> clip =
      fitsReader(size) ? animation::deserializeClip(data, static_cast<std::int32_t>(size)) : nullptr;
  // Clips that are not additive keep their mark unchanged even with the flag set.
  if (clip && legacyAdditive_ && clip->additive) clip->legacyAdditive = 1;
  if (!clip) {
    KYX_LOG(logger::Level::Warn, "Failed to parse legacy animation asset: %s", avatar::redactUri(uri).c_str());
    return {};
  }
  return clipCollection<asset::ModelAnimationClip>(idSource(), std::move(clip), id, loadInfo);
}

NameList AssetParserRtRigAnim::extensions() const { return kRtRigClipExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserRtRigAnim::parse(std::string_view uri, const std::uint8_t* data,
                                                                   std::size_t size, const LoadInfo& loadInfo) const {
  std::uint32_t id = idSource().nextAssetId();
  std::unique_ptr<animation::Clip> clip;
  if (fitsReader(size)) {
    auto count = static_cast<std::int32_t>(size);
    // The name alone selects the reader; the bytes are not examined to tell the two layouts apart.
    clip = uri.ends_with(".anim") ? animation::deserializeClip(data, count)
                                  : animation::deserializeClipAsset(data, count);
  }
  if (!clip) {
    const std::string redacted = avatar::redactUri(uri);
    KYX_LOG(logger::Level::Warn, "Failed to load clip %s", redacted.c_str());
    KYX_LOG(logger::Level::Warn, "Failed to parse animation asset: %s", redacted.c_str());
    return {};
  }
  std::uint16_t rigVersion = animation::getRtRigHierarchy()->version;
  // A version mismatch is only logged. The clip is still answered, with its data as read, so
  // callers can receive clips made for another rig version.
  if (clip->hierarchyVersion != rigVersion) {
    KYX_LOG(logger::Level::Warn,
            "Clip %s has the wrong version (%d). RT rig's version is: %d. Version conversion is not yet implemented.",
            clip->name.c_str(), clip->hierarchyVersion, rigVersion);
  }
  return clipCollection<asset::ModelAnimationRtRigClip>(idSource(), std::move(clip), id, loadInfo);
}

}  // namespace loading::parsers
