/*
 * Checks how rig graphs and reproportion poses become named items, both from single files and from
 * a zipped rig. The file name selects the kind of item and supplies its name, while the bytes must
 * also build for a collection to be returned. The zip test gives identical archive bytes to two
 * different zip parsers, so any difference in the result comes from the parser and not from the
 * data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../animation/animation/clip_asset_bytes.h"
#include "../../core/core/log_capture.h"
#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "loading/parsers/asset_parser_anim_zip.h"
#include "loading/parsers/asset_parser_rt_rig.h"
#include "zip_fixture.h"

namespace {

// A graph with no nodes and no links that the parser still accepts.
const std::string kGraph =
    R"({"metadata": {"rigGraphVersion": 2}, "graphs": [{"type": "animGraph", "nodes": [], "links": []}]})";

// Copies the names of the items of one type, in collection order, and ignores items of other
// types.
template <typename Item>
std::vector<std::string> namesOf(const asset::ItemCollection& collection) {
  std::vector<std::string> names;
  for (const auto& item : collection.getItemsOfType<Item>()) names.emplace_back(item->name());
  return names;
}

TEST(RigParser, NamesItemsAfterTheFilesBaseName) {
  asset::AssetIdCounter ids;
  const loading::LoadInfo info;
  loading::parsers::AssetParserRtRig parser(ids);
  const std::vector<std::uint8_t> clip = animation_test::legacyClip("StaticRuntimeRig", {10}, {0.5f});
  // The folder is dropped, then the name is cut. For a graph everything from ".riggraph" on goes,
  // so "arms.riggraph.v2" gives "arms". A final ".reproportion" takes precedence and is the only
  // part removed, so "legs.riggraph.reproportion" gives "legs.riggraph".
  const struct {
    const char* uri;
    bool reproportion;
    const char* name;
  } cases[] = {
      {"avatars/a/body.reproportion", true, "body"},
      {"body.reproportion", true, "body"},
      {"x/runtime_rig_to_avatar.riggraph", false, "runtime_rig_to_avatar"},
      {"x/arms.riggraph.v2", false, "arms"},
      {"x/legs.riggraph.reproportion", true, "legs.riggraph"},
  };
  for (const auto& c : cases) {
    // The content has to match the kind that the name announces: clip bytes for a pose, JSON text
    // for a graph.
    const std::vector<std::uint8_t> bytes =
        c.reproportion ? clip : std::vector<std::uint8_t>(kGraph.begin(), kGraph.end());
    auto collection = parser.parse(c.uri, bytes.data(), bytes.size(), info);
    ASSERT_NE(collection, nullptr) << c.uri;
    if (c.reproportion) {
      EXPECT_EQ(namesOf<asset::ReproportionItem>(*collection), std::vector<std::string>{c.name}) << c.uri;
      const auto& item = static_cast<const asset::ReproportionItem&>(*collection->getItemsOfType<asset::ReproportionItem>()[0]);
      ASSERT_NE(item.pose(), nullptr);
      // The pose refers to its hierarchy weakly. The comparison is by identity: it must be the
      // shared runtime rig hierarchy, not an equal copy.
      EXPECT_EQ(item.pose()->hierarchy.lock(), animation::getRtRigHierarchy());
    } else {
      EXPECT_EQ(namesOf<asset::RigGraphItem>(*collection), std::vector<std::string>{c.name}) << c.uri;
    }
  }
  // These bytes loaded under other names above, so the refusal is due to the extension alone.
  EXPECT_EQ(parser.parse("x/notes.txt", clip.data(), clip.size(), info), nullptr);
}

TEST(RigParser, RefusesWhatDoesNotBuild) {
  asset::AssetIdCounter ids;
  const loading::LoadInfo info;
  loading::parsers::AssetParserRtRig parser(ids);
  // Must exist before the parse calls in order to catch their messages.
  LogCapture log;
  EXPECT_EQ(parser.parse("x/empty.riggraph", nullptr, 0, info), nullptr);
  EXPECT_TRUE(log.contains("RigGraphItem::Failed to load a rig graph item: empty"));
  const std::vector<std::uint8_t> junk{1, 2, 3, 4};
  EXPECT_EQ(parser.parse("x/junk.reproportion", junk.data(), junk.size(), info), nullptr);
}

TEST(RigParser, AZippedRigHoldsItsRigFilesButAZippedAnimationSetDoesNot) {
  asset::AssetIdCounter ids;
  const loading::LoadInfo info;
  const std::vector<std::uint8_t> zipped = zip_fixture::archive({{"runtime_rig_to_avatar.riggraph", kGraph}});
  loading::parsers::AssetParserRtRigZip rigZip(ids);
  auto fromRig = rigZip.parse("avatar/body.rig.zip", zipped.data(), zipped.size(), info);
  ASSERT_NE(fromRig, nullptr);
  EXPECT_EQ(namesOf<asset::RigGraphItem>(*fromRig), std::vector<std::string>{"runtime_rig_to_avatar"});
  loading::parsers::AssetParserAnimZip animZip(ids, false);
  auto fromAnim = animZip.parse("avatar/body.anim.zip", zipped.data(), zipped.size(), info);
  // Either no collection or one without rig graphs is accepted; the test does not fix which.
  EXPECT_TRUE(fromAnim == nullptr || fromAnim->getItemsOfType<asset::RigGraphItem>().empty());
}

}  // namespace
