#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <typeindex>
#include <vector>

#include "loading/parsers/asset_parser_base.h"

namespace loading::loaders {

// What tells the zipped asset kinds apart in the walk over their entries.
struct ZippedAssetKind {
  const char* openFailureMessage;  // printf format taking the redacted URI
  const char* entryMessage;        // printf format taking the entry name and the redacted URI
  std::span<const std::type_index> mergedTypes;
  // Whether an entry whose sub-parse answered this collection counts as merged;
  // itemsBefore is the number of merged-type items the target held before the merge.
  bool (*entryCounts)(const asset::ItemCollection& target, std::size_t itemsBefore,
                      const asset::ItemCollection& parsed);
  // Whether the collection is answered even when no entry counted.
  bool answerWithoutMerges;
};

using ParserList = std::vector<std::shared_ptr<const parsers::AssetParserBase>>;

// Opens the bytes as a zip archive and parses each entry with the first sub-parser whose
// name endings accept it, merging the kind's item types into the collection that
// makeCollection makes once the archive is open. Answers it, or empty by the kind's rule.
std::shared_ptr<asset::ItemCollection> walkZippedAsset(std::string_view uri, const std::uint8_t* data,
                                                       std::size_t size, const LoadInfo& loadInfo,
                                                       const ParserList& subParsers, const ZippedAssetKind& kind,
                                                       const std::function<std::shared_ptr<asset::ItemCollection>()>& makeCollection);

// The number of items of these types in the collection.
std::size_t countItems(const asset::ItemCollection& collection, std::span<const std::type_index> types);

}  // namespace loading::loaders
