/*
 * Builds the loader's parser list and answers which parser, content type or extension fits a given
 * name or content type. registerParsers walks the list and fills three lookup tables; the table
 * lookups find nothing before it has run, while the two choose methods ask the parsers directly
 * and need only the list. Order matters throughout: the earlier parser wins a choice, and a
 * parser's first extension stands for its content types.
 */
#include "loading/parsers/parser_registry.h"

#include "logger/logger.h"
#include "loading/parsers/asset_parser_anim.h"
#include "loading/parsers/asset_parser_anim_state_machine.h"
#include "loading/parsers/asset_parser_anim_zip.h"
#include "loading/parsers/asset_parser_behavior.h"
#include "loading/parsers/asset_parser_constraint_solver.h"
#include "loading/parsers/asset_parser_glb.h"
#include "loading/parsers/asset_parser_hierarchy.h"
#include "loading/parsers/asset_parser_procedural_joints.h"
#include "loading/parsers/asset_parser_rt_rig.h"
#include "loading/parsers/asset_parser_skeleton_encoding.h"

namespace loading::parsers {

loaders::ParserList makeParsers(asset::IAssetIdSource& idSource, const asset::TintColor& tint, bool useDefaultImage) {
  return {
      std::make_shared<AssetParserGlb>(idSource, tint, useDefaultImage),
      std::make_shared<AssetParserHierarchy>(idSource),
      std::make_shared<AssetParserAnim>(idSource, false),
      std::make_shared<AssetParserRtRigAnim>(idSource),
      std::make_shared<AssetParserProceduralJoints>(idSource),
      std::make_shared<AssetParserSkeletonEncoding>(idSource),
      std::make_shared<AssetParserAnimStateMachine>(idSource),
      std::make_shared<AssetParserAnimZip>(idSource, true),
      std::make_shared<AssetParserBehavior>(idSource),
      std::make_shared<AssetParserBehaviorZip>(idSource),
      std::make_shared<AssetParserConstraintSolver>(idSource),
      std::make_shared<AssetParserConstraintSolverZip>(idSource),
      std::make_shared<AssetParserRtRig>(idSource),
      std::make_shared<AssetParserRtRigZip>(idSource),
  };
}

std::expected<void, ParserRegistrationError> ParserRegistry::registerParsers() {
  extensionByContentType_.clear();
  contentTypeByExtension_.clear();
  extensions_.clear();
  for (const auto& parser : parsers_) {
    NameList extensions = parser->extensions();
    // The content type rows below take extensions.front(), so an empty list has to be turned away
    // first.
    if (extensions.empty()) {
      KYX_LOG(logger::Level::Critical, "Must have at least one extension for each parser");
      return std::unexpected(ParserRegistrationError::MissingExtension);
    }
    for (std::string_view extension : extensions) {
      // The set spans the whole list, so an extension repeated within one parser is refused just
      // like one shared by two.
      if (!extensions_.emplace(extension).second) {
        KYX_LOG(logger::Level::Critical, "Duplicate parsers found for extension: %.*s",
                static_cast<int>(extension.size()), extension.data());
        return std::unexpected(ParserRegistrationError::DuplicateExtension);
      }
    }
    for (std::string_view contentType : parser->contentTypes()) {
      if (!extensionByContentType_.emplace(contentType, extensions.front()).second) {
        KYX_LOG(logger::Level::Critical, "Duplicate parsers found for content type: %.*s",
                static_cast<int>(contentType.size()), contentType.data());
        return std::unexpected(ParserRegistrationError::DuplicateContentType);
      }
      // emplace keeps the first entry: a parser with content types A and B maps its extensions to
      // A, while both A and B map to its first extension.
      for (std::string_view extension : extensions) contentTypeByExtension_.emplace(extension, contentType);
    }
  }
  return {};
}

std::shared_ptr<const AssetParserBase> ParserRegistry::chooseParser(std::string_view name,
                                                                    std::string_view contentType) const {
  // One pass tests both conditions, so an earlier parser matching only the content type beats a
  // later one matching the name.
  for (const auto& parser : parsers_)
    if (parser->supportsExtension(name) || parser->supportsContentType(contentType)) return parser;
  return {};
}

std::shared_ptr<const AssetParserBase> ParserRegistry::chooseParserByName(std::string_view name) const {
  for (const auto& parser : parsers_)
    if (parser->supportsExtension(name)) return parser;
  return {};
}

std::string ParserRegistry::contentTypeForName(std::string_view name) const {
  // Where two extensions both end the name, byte order settles it: with .a.zip and .zip
  // registered, x.a.zip matches .a.zip first because 'a' sorts before 'z'.
  for (const auto& [extension, contentType] : contentTypeByExtension_)
    if (name.ends_with(extension)) return contentType;
  return {};
}

std::string ParserRegistry::extensionForContentType(std::string_view contentType) const {
  // This map has no transparent hash, so the lookup needs a std::string key.
  auto found = extensionByContentType_.find(std::string(contentType));
  return found == extensionByContentType_.end() ? std::string{} : found->second;
}

}  // namespace loading::parsers
