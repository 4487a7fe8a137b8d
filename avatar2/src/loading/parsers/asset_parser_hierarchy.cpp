/*
 * Decodes one serialized animation hierarchy and wraps it in an unnamed collection. The ending of
 * the URI alone picks between the current and the legacy decoder, and a failure gives a warning
 * and null.
 */
#include "loading/parsers/asset_parser_hierarchy.h"

#include <array>

#include "animation/serialization/serialization.h"
#include "logger/logger.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "loading/loaders/uri_redaction.h"

namespace loading::parsers {

namespace {

constexpr std::array<std::string_view, 1> kExtensions = {".hier"};
constexpr std::array<std::string_view, 1> kLegacyExtensions = {".bin"};

}  // namespace

NameList AssetParserHierarchy::extensions() const { return kExtensions; }
NameList AssetParserHierarchy::legacyExtensions() const { return kLegacyExtensions; }

std::shared_ptr<asset::ItemCollection> AssetParserHierarchy::parse(std::string_view uri, const std::uint8_t* data,
                                                                   std::size_t size, const LoadInfo&) const {
  // Requested before decoding, so input that turns out unreadable has asked for an id too.
  std::uint32_t id = idSource().nextAssetId();
  std::shared_ptr<animation::Hierarchy> hierarchy;
  if (fitsReader(size)) {
    auto count = static_cast<std::int32_t>(size);
    // "body.bin" goes to the legacy decoder; a name with another ending, not only ".hier", goes to
    // the current one.
    hierarchy = uri.ends_with(".bin") ? animation::deserializeLegacyHierarchy(data, count)
                                      : animation::deserializeHierarchy(data, count);
  }
  // Oversized input skips both decoders and arrives here still null, so it shares this warning.
  if (!hierarchy) {
    KYX_LOG(logger::Level::Warn, "Failed to parse hierarchy asset: %s", avatar::redactUri(uri).c_str());
    return {};
  }
  auto collection = std::make_shared<asset::ItemCollection>(&idSource());
  collection->addTypedItem(std::make_shared<asset::ModelAnimationHierarchy>(std::move(hierarchy), id));
  return collection;
}

}  // namespace loading::parsers
