/*
 * Opens a zip archive from memory and gathers the items of its entries into one collection. Each
 * delivered entry goes to the first sub-parser that accepts its name, and the kind supplies the
 * item types to merge, the test for success and the messages. Log lines carry the redacted URI.
 */
#include "loading/loaders/zipped_asset_walk.h"

#include "logger/logger.h"
#include "assets/item_collection.h"
#include "loading/loaders/asset_loader_zip.h"
#include "loading/loaders/uri_redaction.h"

namespace loading::loaders {

// A type without a container adds nothing to the count.
std::size_t countItems(const asset::ItemCollection& collection, std::span<const std::type_index> types) {
  std::size_t count = 0;
  for (std::type_index type : types)
    if (auto container = collection.findContainer(type)) count += container->ids.size();
  return count;
}

std::shared_ptr<asset::ItemCollection> walkZippedAsset(std::string_view uri, const std::uint8_t* data,
                                                       std::size_t size, const LoadInfo& loadInfo,
                                                       const ParserList& subParsers, const ZippedAssetKind& kind,
                                                       const std::function<std::shared_ptr<asset::ItemCollection>()>& makeCollection) {
  const std::string redacted = avatar::redactUri(uri);
  std::shared_ptr<AssetLoaderZip> zip = openZipFromMemory(std::string(uri), "", data, size, true);
  if (!zip) {
    KYX_LOG(logger::Level::Error, kind.openFailureMessage, redacted.c_str());
    return {};
  }
  std::shared_ptr<asset::ItemCollection> target = makeCollection();
  bool anyCounted = false;
  for (const std::string& name : zip->entryNames()) {
    LoadResult entry = zip->load(name, {});
    // Entries that were not delivered are passed over without the warning below.
    if (entry.status != LoadResult::kDelivered) continue;
    bool counted = false;
    for (const auto& parser : subParsers) {
      if (!parser->supportsExtension(name)) continue;
      if (auto parsed = parser->parse(name, entry.data.data(), entry.data.size(), loadInfo)) {
        // Must be taken before the copying, as entryCounts may compare it with the count
        // afterwards.
        std::size_t before = countItems(*target, kind.mergedTypes);
        for (std::type_index type : kind.mergedTypes) target->copyItemsOfType(*parsed, type);
        counted = kind.entryCounts(*target, before, *parsed);
      }
      // The first parser to accept the name is the only one tried, even if its parse fails, so the
      // order of subParsers matters.
      break;
    }
    if (!counted) KYX_LOG(logger::Level::Warn, kind.entryMessage, name.c_str(), redacted.c_str());
    anyCounted = anyCounted || counted;
  }
  return anyCounted || kind.answerWithoutMerges ? target : nullptr;
}

}  // namespace loading::loaders
