/*
 * Tests the name and content type matching that the parser base class derives from the lists a
 * subclass returns. A stub parser supplies those lists and never reads data. Legacy endings are
 * accepted like current ones but log a warning, so a log capture accompanies the ending tests.
 */
#include "loading/parsers/asset_parser_base.h"

#include <gtest/gtest.h>

#include <array>

#include "../../core/core/log_capture.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"

namespace {

// A parser serving ".anim.zip" and ".zip", with the legacy ending ".azip" and one
// content type.
class NamedParser final : public loading::parsers::AssetParserBase {
 public:
  using AssetParserBase::AssetParserBase;
  std::shared_ptr<asset::ItemCollection> parse(std::string_view, const std::uint8_t*, std::size_t,
                                               const loading::LoadInfo&) const override {
    return {};
  }
  loading::parsers::NameList extensions() const override { return kExtensions; }
  loading::parsers::NameList contentTypes() const override { return kTypes; }
  loading::parsers::NameList legacyExtensions() const override { return kLegacy; }

 private:
  static constexpr std::array<std::string_view, 2> kExtensions = {".anim.zip", ".zip"};
  static constexpr std::array<std::string_view, 1> kTypes = {"application/zip"};
  // ".zip" is on both lists on purpose: the current list has to win, so that "x.zip" matches
  // without a legacy warning.
  static constexpr std::array<std::string_view, 2> kLegacy = {".azip", ".zip"};
};

class ParserBaseTest : public testing::Test {
 protected:
  asset::AssetIdCounter ids;
  NamedParser parser{ids};
};

TEST_F(ParserBaseTest, MatchesNameEndingsByteWise) {
  LogCapture log;
  EXPECT_TRUE(parser.supportsExtension("pack.anim.zip"));
  EXPECT_TRUE(parser.supportsExtension("x.zip"));  // also a legacy ending: no warning
  // Case counts, and the ending must close the name, so ".zip" in the middle of "x.zip.bak" does
  // not match.
  EXPECT_FALSE(parser.supportsExtension("x.ZIP"));
  EXPECT_FALSE(parser.supportsExtension("x.zip.bak"));
  EXPECT_FALSE(log.contains("legacy"));
}

TEST_F(ParserBaseTest, LegacyEndingWarnsWithTheWholeNameEachCall) {
  LogCapture log;
  EXPECT_TRUE(parser.supportsExtension("dir/old.azip"));
  EXPECT_TRUE(parser.supportsExtension("dir/old.azip"));
  int warnings = 0;
  // Compares the end of the line, which allows for text in front of the message, and the level
  // too. Two calls must give two warnings, so the warning is not limited to the first use.
  for (const auto& line : log.lines())
    if (line.text.ends_with("Loading via legacy extension dir/old.azip") && line.level == logger::Level::Warn)
      ++warnings;
  EXPECT_EQ(warnings, 2);
}

TEST_F(ParserBaseTest, ContentTypesMatchExactly) {
  EXPECT_TRUE(parser.supportsContentType("application/zip"));
  EXPECT_FALSE(parser.supportsContentType("application/ZIP"));
  EXPECT_FALSE(parser.supportsContentType(""));
}

}  // namespace
