#pragma once

#include <expected>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "assets/gltf/gltf_tint.h"
#include "loading/loaders/zipped_asset_walk.h"

namespace loading::parsers {

// The parser list in its fixed order, which decides every tie: models, hierarchies,
// legacy clips, runtime-rig clips, animation state machines, zipped animation sets,
// behaviours, zipped behaviours, constraint-solver data, zipped constraint-solver data,
// zipped rigs.
loaders::ParserList makeParsers(asset::IAssetIdSource& idSource, const asset::TintColor& tint, bool useDefaultImage);

enum class ParserRegistrationError {
  MissingExtension = 0,
  DuplicateExtension = 1,
  DuplicateContentType = 2,
};

// The loader's parsers with the tables derived from them: content type to extension and
// extension to content type. Built on the main thread at start, read-only afterwards.
class ParserRegistry {
 public:
  explicit ParserRegistry(loaders::ParserList parsers) : parsers_(std::move(parsers)) {}

  // Checks the list and rebuilds both tables; an error leaves them as far as they were
  // built and is logged.
  std::expected<void, ParserRegistrationError> registerParsers();

  // The first parser, in list order, that serves the name's ending or the content type.
  std::shared_ptr<const AssetParserBase> chooseParser(std::string_view name, std::string_view contentType) const;
  // The first parser, in list order, that serves the name's ending.
  std::shared_ptr<const AssetParserBase> chooseParserByName(std::string_view name) const;
  // The content type of the first extension (in byte order) that ends the name; empty when none.
  std::string contentTypeForName(std::string_view name) const;
  // The first extension of the parser that declared the content type; empty when none did.
  std::string extensionForContentType(std::string_view contentType) const;

  const loaders::ParserList& parsers() const { return parsers_; }
  // Every extension of every registered parser, for naming cached files.
  const std::set<std::string, std::less<>>& extensions() const { return extensions_; }

 private:
  loaders::ParserList parsers_;
  std::unordered_map<std::string, std::string> extensionByContentType_;
  std::map<std::string, std::string, std::less<>> contentTypeByExtension_;
  std::set<std::string, std::less<>> extensions_;
};

}  // namespace loading::parsers
