/*
 * Checks how the registry picks a parser for a name and content type, translates between
 * extensions and content types, and rejects faulty parser lists. Tests start from the list built
 * by makeParsers and call registerParsers before the lookups. List order is part of the behaviour,
 * because several parsers can match the same request and the first one wins. Stub parsers appended
 * to the real list provoke the registration errors.
 */
#include "loading/parsers/parser_registry.h"

#include <gtest/gtest.h>

#include <array>

#include "../../core/core/log_capture.h"
#include "assets/asset_id_source.h"

namespace {

class ParserRegistryTest : public testing::Test {
 protected:
  // Identifies a parser by its first extension, which spares the tables from comparing types. A
  // null parser reads as "none". The extension list must not be empty, as its front is taken
  // directly.
  std::string firstExtensionOf(const std::shared_ptr<const loading::parsers::AssetParserBase>& parser) {
    return parser ? std::string(parser->extensions().front()) : std::string("none");
  }

  asset::AssetIdCounter ids;
  loading::parsers::ParserRegistry registry{loading::parsers::makeParsers(ids, {1, 1, 1}, false)};
};

TEST_F(ParserRegistryTest, ChoosesTheFirstParserByEndingThenContentType) {
  ASSERT_TRUE(registry.registerParsers());
  // Rows named "download" match no ending and so exercise the content type. For "skeleton.hier"
  // with "model/gltf-binary" the GLB parser comes earlier in the list and matches by type, so it
  // wins although the hierarchy parser would match the ending.
  struct Case {
    const char* name;
    const char* contentType;
    const char* parser;  // by its first extension
  } cases[] = {
      {"a.glb.zst", "", ".glb"},
      {"a.gltfModel", "", ".glb"},
      {"pack.anim.zip", "", ".anim.zip"},
      {"rig.rig.zip", "", ".rig.zip"},
      {"arms.rig", "", ".rig"},
      {"runtime_rig_to_avatar.riggraph", "", ".riggraph"},
      {"body.reproportion", "", ".riggraph"},
      {"walk.behavior", "", ".behavior"},
      {"bundle.behavior.zip", "", "behavior.zip"},
      {"download", "behavior/zip", "behavior.zip"},
      {"arms.constraints", "", ".constraints"},
      {"arms.constraints.zip", "", "constraints.zip"},
      {"download", "constraints/zip", "constraints.zip"},
      {"old.bin", "", ".hier"},  // the hierarchy parser's legacy ending comes first
      {"walk.anm", "", ".anim"},
      {"animations/mood.animstatemachine", "", ".animstatemachine"},
      {"download", "application/zip", ".anim.zip"},
      {"download", "model/gltf-binary", ".glb"},
      {"skeleton.hier", "model/gltf-binary", ".glb"},  // each parser is tried whole before the next
      {"download", "text/plain", "none"},
      {"A.GLB", "", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstExtensionOf(registry.chooseParser(c.name, c.contentType)), c.parser) << c.name;
  // Without a content type there is nothing to fall back on, so a name with no known ending finds
  // no parser.
  EXPECT_EQ(firstExtensionOf(registry.chooseParserByName("download")), "none");
  EXPECT_EQ(firstExtensionOf(registry.chooseParserByName("x.anim.zip")), ".anim.zip");
}

TEST_F(ParserRegistryTest, LooksUpContentTypesAndExtensions) {
  ASSERT_TRUE(registry.registerParsers());
  // The lookup needs the ending alone, so full addresses work as well as bare file names.
  EXPECT_EQ(registry.contentTypeForName("https://h/a.glb"), "model/gltf-binary");
  EXPECT_EQ(registry.contentTypeForName("a.glb.zst"), "model/gltf-binary");
  EXPECT_EQ(registry.contentTypeForName("x.anim.zip"), "application/zip");
  EXPECT_EQ(registry.contentTypeForName("skeleton.hier"), "");
  EXPECT_EQ(registry.extensionForContentType("rig/zip"), ".rig.zip");
  EXPECT_EQ(registry.extensionForContentType("constraints/zip"), "constraints.zip");
  EXPECT_EQ(registry.contentTypeForName("x.constraints.zip"), "constraints/zip");
  // A content type leads back to the first extension of its parser, ".anim.zip" here, even though
  // other names ending in .zip exist.
  EXPECT_EQ(registry.extensionForContentType("application/zip"), ".anim.zip");
  EXPECT_EQ(registry.extensionForContentType("text/plain"), "");
  // The set also holds endings beyond a parser's first one; the GLB parser is listed under ".glb"
  // first.
  EXPECT_TRUE(registry.extensions().contains(".gltfModel"));
}

// A parser serving one given extension and content type.
class FixedParser final : public loading::parsers::AssetParserBase {
 public:
  // The string views are stored as given without copying characters, so the text passed in must
  // outlive the parser. The string literals used below do.
  FixedParser(asset::IAssetIdSource& ids, std::string_view extension, std::string_view contentType)
      : AssetParserBase(ids), extensions_{extension}, contentTypes_{contentType} {}
  std::shared_ptr<asset::ItemCollection> parse(std::string_view, const std::uint8_t*, std::size_t,
                                               const loading::LoadInfo&) const override {
    return {};
  }
  // A blank extension turns into an empty list and not a list with one blank name, which is how
  // the missing extension case is produced.
  loading::parsers::NameList extensions() const override {
    return extensions_[0].empty() ? loading::parsers::NameList{} : loading::parsers::NameList(extensions_);
  }
  loading::parsers::NameList contentTypes() const override { return contentTypes_; }

 private:
  std::array<std::string_view, 1> extensions_;
  std::array<std::string_view, 1> contentTypes_;
};

TEST_F(ParserRegistryTest, RefusesFaultyListsKeepingWhatCameBefore) {
  struct Case {
    const char* extension;
    const char* contentType;
    loading::parsers::ParserRegistrationError error;
    const char* message;
  } cases[] = {
      {"", "x/y", loading::parsers::ParserRegistrationError::MissingExtension,
       "Must have at least one extension for each parser"},
      {".glb", "x/y", loading::parsers::ParserRegistrationError::DuplicateExtension,
       "Duplicate parsers found for extension: .glb"},
      {".new", "rig/zip", loading::parsers::ParserRegistrationError::DuplicateContentType,
       "Duplicate parsers found for content type: rig/zip"},
  };
  for (const Case& c : cases) {
    // A fresh capture per case keeps messages of earlier cases from satisfying the check.
    LogCapture log;
    // The registry takes the list over by move, so it has to be rebuilt each time round.
    loading::loaders::ParserList parsers = loading::parsers::makeParsers(ids, {1, 1, 1}, false);
    // The faulty parser goes after the regular ones and before a valid one, so both sides of the
    // stopping point can be examined.
    parsers.push_back(std::make_shared<FixedParser>(ids, c.extension, c.contentType));
    parsers.push_back(std::make_shared<FixedParser>(ids, ".later", "later/type"));
    loading::parsers::ParserRegistry faulty(std::move(parsers));
    auto result = faulty.registerParsers();
    ASSERT_FALSE(result) << c.message;
    EXPECT_EQ(result.error(), c.error);
    EXPECT_TRUE(log.contains(c.message));
    // Registration stops at the first fault without rolling back: types registered earlier still
    // resolve, while the valid parser behind the fault was never reached.
    EXPECT_EQ(faulty.extensionForContentType("model/gltf-binary"), ".glb");
    EXPECT_EQ(faulty.extensionForContentType("later/type"), "");
  }
}

}  // namespace
