/*
 * Feeds serialized hierarchies, clips and zip archives to the animation parsers and checks the
 * items, names and log lines that come back. The name passed with the bytes matters as much as the
 * bytes, because its ending picks the format that is read. A fixture lends the tests one id
 * source, one set of load options and one log capture, and a parser is built on the id source
 * inside the test. Refused input shows as a null collection, which the tests pair with a log
 * message.
 */
#include <gtest/gtest.h>

#include "../../core/core/log_capture.h"
#include "animation/clip.h"
#include "animation/hierarchy.h"
#include "animation_fixtures.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_anim.h"
#include "loading/parsers/asset_parser_anim_zip.h"
#include "loading/parsers/asset_parser_hierarchy.h"
#include "zip_fixture.h"

namespace {

namespace fixtures = animation_fixtures;
using fixtures::Bytes;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The log capture is a member, so it is in place before a test body builds its parser. The load
// options are mutable state that a test may change between two parses.
class AnimationParsersTest : public testing::Test {
 protected:
  // Callers often pass a temporary buffer that is gone once the statement ends, yet they read the
  // items afterwards. A parser therefore has to copy what its items need.
  std::shared_ptr<asset::ItemCollection> parse(const loading::parsers::AssetParserBase& parser, const std::string& uri,
                                               const Bytes& bytes) {
    return parser.parse(uri, bytes.data(), bytes.size(), info);
  }
  // Gives null for no item and also for two or more, so a non-null result proves there is exactly
  // one. The collection itself must not be null, since it is dereferenced without a check.
  template <typename T>
  std::shared_ptr<T> only(const std::shared_ptr<asset::ItemCollection>& collection) {
    const auto& items = collection->getItemsOfType<T>();
    return items.size() == 1 ? std::static_pointer_cast<T>(items.front()) : nullptr;
  }

  asset::AssetIdCounter ids;
  loading::LoadInfo info;
  LogCapture log;
};

TEST_F(AnimationParsersTest, HierarchyFormatFollowsTheNameEnding) {
  loading::parsers::AssetParserHierarchy parser(ids);
  auto current = parse(parser, "zip://rig/skeleton.hier", fixtures::hierarchy());
  ASSERT_TRUE(current);
  auto item = only<asset::ModelAnimationHierarchy>(current);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->hierarchy()->version, 3);
  // The item and the collection around it draw separate ids from the source.
  EXPECT_NE(item->assetId(), current->assetId());

  auto legacy = parse(parser, "file:///old/skeleton.bin", fixtures::legacyHierarchy());
  ASSERT_TRUE(legacy);
  EXPECT_TRUE(only<asset::ModelAnimationHierarchy>(legacy));

  // The same bytes under the other ending are read in the other format and refused.
  EXPECT_FALSE(parse(parser, "file:///home/someone/skeleton.bin", fixtures::hierarchy()));
  // The log puts "..." in place of the folders and keeps the file name, so "home/someone" does not
  // appear in the expected text.
  EXPECT_TRUE(log.contains(R"(Failed to parse hierarchy asset: "...\\skeleton.bin")"));
}

TEST_F(AnimationParsersTest, RuntimeRigClipsReadTheHeaderUnlessNamedAnim) {
  loading::parsers::AssetParserRtRigAnim parser(ids);
  // Taking the version from the loaded rig keeps the header matching when the rig's version
  // changes.
  const std::int32_t rigVersion = animation::getRtRigHierarchy()->version;
  auto withHeader = parse(parser, "zip://walk.anm", fixtures::clipAsset("walk", rigVersion));
  ASSERT_TRUE(withHeader);
  ASSERT_TRUE(only<asset::ModelAnimationRtRigClip>(withHeader));
  EXPECT_EQ(only<asset::ModelAnimationRtRigClip>(withHeader)->clip()->name, "walk");
  EXPECT_TRUE(parse(parser, "zip://old.anim", fixtures::legacyClip(false)));

  // The bytes that loaded as walk.anm fail as walk.anim, because that ending is read without the
  // asset header. Two messages follow, one about the clip and one about the asset.
  EXPECT_FALSE(parse(parser, "zip://walk.anim", fixtures::clipAsset("walk", rigVersion)));
  EXPECT_TRUE(log.contains(R"(Failed to load clip "...\\walk.anim")"));
  EXPECT_TRUE(log.contains(R"(Failed to parse animation asset: "...\\walk.anim")"));
}

TEST_F(AnimationParsersTest, ClipOfAnotherRigVersionIsWarnedAboutAndKept) {
  loading::parsers::AssetParserRtRigAnim parser(ids);
  const std::int32_t rigVersion = animation::getRtRigHierarchy()->version;
  // One above the rig's version is enough to mismatch. The clip is still answered, so the warning
  // is the sole sign of it.
  EXPECT_TRUE(parse(parser, "zip://run.anm", fixtures::clipAsset("run", rigVersion + 1)));
  EXPECT_TRUE(log.contains("Clip run has the wrong version (" + std::to_string(rigVersion + 1) +
                           "). RT rig's version is: " + std::to_string(rigVersion)));
}

TEST_F(AnimationParsersTest, ClipOptionsTextRenamesTheClip) {
  loading::parsers::AssetParserRtRigAnim parser(ids);
  const std::int32_t rigVersion = animation::getRtRigHierarchy()->version;
  info.customLoadSettings = std::make_shared<loading::ClipLoadSettings>("renamed");
  auto renamed = parse(parser, "memory.anm", fixtures::clipAsset("walk", rigVersion));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(only<asset::ModelAnimationRtRigClip>(renamed)->clip()->name, "renamed");
  // Replaces the earlier settings object, as the options are shared by both parses. The clip then
  // comes out under its stored name.
  info.customLoadSettings = std::make_shared<loading::ClipLoadSettings>("");
  EXPECT_EQ(only<asset::ModelAnimationRtRigClip>(parse(parser, "memory.anm", fixtures::clipAsset("walk", rigVersion)))
                ->clip()
                ->name,
            "walk");
}

TEST_F(AnimationParsersTest, LegacyAdditiveFlagMarksAdditiveClipsOnly) {
  // The mark needs both the parser's flag and an additive clip: true with true marks, while either
  // one alone leaves legacyAdditive at zero.
  struct Case {
    bool flag;
    bool additive;
    bool marked;
  } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    loading::parsers::AssetParserAnim parser(ids, c.flag);
    auto collection = parse(parser, "clip.bin", fixtures::legacyClip(c.additive));
    ASSERT_TRUE(collection);
    EXPECT_EQ(only<asset::ModelAnimationClip>(collection)->clip()->legacyAdditive != 0, c.marked);
  }
  loading::parsers::AssetParserAnim parser(ids, true);
  EXPECT_FALSE(parse(parser, "x/broken.bin", bytesOf("not a clip")));
  EXPECT_TRUE(log.contains("Failed to parse legacy animation asset: x/broken.bin"));
}

TEST_F(AnimationParsersTest, ZippedSetMergesWhatItsSubParsersRead) {
  loading::parsers::AssetParserAnimZip parser(ids, true);
  // One entry for each outcome: a hierarchy that is merged, a clip that its first parser refuses,
  // and a text file that yields nothing.
  const Bytes archive = zip_fixture::archive({{"skeleton.hier", textOf(fixtures::hierarchy())},
                                              {"walk.bin", textOf(fixtures::legacyClip(true))},
                                              {"readme.txt", "notes"}});
  auto collection = parse(parser, "https://cdn.example.net/pack.anim.zip?token=abc", archive);
  ASSERT_TRUE(collection);
  // The collection keeps the full address including its query, whereas the log lines checked below
  // show the token masked, "abc" becoming "xxx".
  EXPECT_EQ(collection->name(), "https://cdn.example.net/pack.anim.zip?token=abc");
  EXPECT_EQ(collection->getItemsOfType<asset::ModelAnimationHierarchy>().size(), 1u);
  // ".bin" goes to the hierarchy parser first, which refuses a clip; it is not offered on.
  EXPECT_TRUE(collection->getItemsOfType<asset::ModelAnimationClip>().empty());
  for (const char* entry : {"walk.bin", "readme.txt"})
    EXPECT_TRUE(log.contains(std::string("Could not merge '") + entry +
                             "' from anim zip 'https://cdn.example.net/pack.anim.zip?token=xxx'."))
        << entry;
}

TEST_F(AnimationParsersTest, ZippedSetWithoutItemsAnswersNothing) {
  loading::parsers::AssetParserAnimZip parser(ids, true);
  // An archive that opens but yields no item is answered with null, just like bytes that are not
  // an archive. The behaviour zip parser differs here and answers an empty collection.
  EXPECT_FALSE(parse(parser, "empty.anim.zip", zip_fixture::archive({{"readme.txt", "notes"}})));
  EXPECT_FALSE(parse(parser, "none.anim.zip", zip_fixture::archive({})));
  EXPECT_FALSE(parse(parser, "junk.anim.zip", bytesOf("not a zip")));
  EXPECT_TRUE(log.contains(R"(Could not load anim zip file: junk.anim.zip)"));
}

}  // namespace
