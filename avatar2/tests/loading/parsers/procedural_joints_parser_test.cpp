/*
 * Feeds hand-built flatbuffer rigs to parseProceduralJoints and to the two asset parsers that
 * accept such bytes, and checks the typed joint definitions that come out. RigWriter produces the
 * bytes, parse turns them into an item, and entries exposes the item's list for comparison. The
 * tests separate three outcomes: an item whose list may be empty, an item from which some entries
 * were dropped, and no item at all. The last test goes through file names and a zip archive
 * instead of calling the parse function directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "animation/procedural_joint.h"
#include "rig_buffers.h"
#include "loading/load_info.h"
#include "assets/animation_items.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "assets/procedural_joints_parser.h"
#include "loading/parsers/asset_parser_anim_zip.h"
#include "loading/parsers/asset_parser_procedural_joints.h"
#include "zip_fixture.h"

namespace {

using rig_buffers::RigWriter;

// The fixed id 42 is what the first test expects back from assetId().
std::shared_ptr<asset::ProceduralJointsItem> parse(const std::vector<std::uint8_t>& bytes) {
  return asset::parseProceduralJoints(bytes.data(), bytes.size(), 42);
}

// Returns a reference into the item's own data, so callers hold the item in a variable for as long
// as they use the list.
const std::vector<animation::ProceduralJointDef>& entries(const asset::ProceduralJointsItem& item) {
  return item.entries()->list;
}

TEST(ProceduralJointsParser, ReadsTheEntriesInOrderWithoutThoseOfNoKind) {
  auto empty = parse(RigWriter().finish());
  ASSERT_NE(empty, nullptr) << "a root without entries";
  EXPECT_TRUE(entries(*empty).empty());
  EXPECT_EQ(empty->assetId(), 42u);
  EXPECT_EQ(empty->name(), "");

  // Six entries are written and four survive: the one of kind 0 and the twist distribution without
  // a table disappear. The indices below therefore count survivors, and list[1] is the rotation
  // blend that was written third.
  auto item = parse(RigWriter()
                        .twistTransfer("upper", std::nullopt, rig_buffers::Axis{1, 0, 0})
                        .bareEntry(0)
                        .rotationBlend("a", "b", "c", std::nullopt)
                        .bareEntry(RigWriter::kTwistDistribution)
                        .twistDistribution("fore", rig_buffers::Axis{0, 2, 0}, std::vector<std::string>{})
                        .twistDistribution("shin", rig_buffers::Axis{0, 0, 1}, std::vector<std::string>{"t1", "t2"})
                        .finish());
  ASSERT_NE(item, nullptr);
  const auto& list = entries(*item);
  ASSERT_EQ(list.size(), 4u) << "entries of no kind, or of a kind without its table, are left out";
  // std::get throws when the variant holds another alternative, so each of these reads also checks
  // the kind of the entry.
  const auto& transfer = std::get<animation::TwistTransferDef>(list[0]);
  EXPECT_EQ(transfer.a, "upper");
  EXPECT_EQ(transfer.b, "") << "an absent name is empty";
  EXPECT_EQ(transfer.axis, glm::vec3(1, 0, 0));
  const auto& blend = std::get<animation::BlendJointDef>(list[1]);
  EXPECT_EQ(blend.a + blend.b + blend.c, "abc");
  EXPECT_EQ(blend.weight, 0.0f) << "an absent weight is 0";
  // The joint list was written as a present vector of length zero, which is accepted just like a
  // filled one. The axis of this entry has length 2, so unit length is not required either.
  EXPECT_TRUE(std::get<animation::TwistDistributionDef>(list[2]).twistJoints.empty());
  const auto& shin = std::get<animation::TwistDistributionDef>(list[3]);
  EXPECT_EQ(shin.joint, "shin");
  EXPECT_EQ(shin.twistJoints, (std::vector<std::string>{"t1", "t2"}));
}

TEST(ProceduralJointsParser, BuffersThatDoNotVerifyGiveNoItem) {
  // Serves as the base for the cut cases below. It is parsed unchanged first, so that a null
  // result there can only come from the cut.
  const std::vector<std::uint8_t> valid =
      RigWriter().twistDistribution("driver", rig_buffers::Axis{1, 0, 0}, std::vector<std::string>{"twist"}).finish();
  ASSERT_NE(parse(valid), nullptr);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Kind 0 is merely dropped, but kind 4 rejects the whole buffer, even beside a valid blend. The
  // cut case works because the builder fills its buffer from the back: "driver" was created first
  // and lies last, as six letters, a terminator and one padding byte, so losing three bytes
  // removes its final letter too. Three bytes cannot even hold the four-byte root offset.
  const std::vector<Case> cases = {
      {"an unknown kind among valid ones",
       RigWriter().rotationBlend("a", "b", "c", 0.5f).bareEntry(4).finish()},
      {"a twist transfer without its axis", RigWriter().twistTransfer("a", "b", std::nullopt).finish()},
      {"a twist distribution without its axis",
       RigWriter().twistDistribution("a", std::nullopt, std::nullopt).finish()},
      {"a buffer cut inside a string", std::vector<std::uint8_t>(valid.begin(), valid.end() - 3)},
      {"fewer than four bytes", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 3)},
      {"no bytes", {}},
      {"zeros", std::vector<std::uint8_t>(64, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.bytes), nullptr) << c.name;
  // A null pointer is refused even when the size claims 16 bytes.
  EXPECT_EQ(asset::parseProceduralJoints(nullptr, 16, 1), nullptr);

  // A buffer at an odd address reads as well.
  std::vector<std::uint8_t> shifted(valid.size() + 1);
  // Vector storage starts at an aligned address, so copying to index 1 misaligns every offset and
  // float in the buffer.
  std::copy(valid.begin(), valid.end(), shifted.begin() + 1);
  auto item = asset::parseProceduralJoints(shifted.data() + 1, valid.size(), 1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(entries(*item).size(), 1u);
}

TEST(ProceduralJointsParser, RigFilesLoadAloneAndFromAZippedRig) {
  asset::AssetIdCounter ids;
  const loading::LoadInfo info;
  const std::vector<std::uint8_t> rig = RigWriter().twistTransfer("a", "b", rig_buffers::Axis{0, 1, 0}).finish();
  loading::parsers::AssetParserProceduralJoints alone(ids);
  auto collection = alone.parse("avatar/arms.rig", rig.data(), rig.size(), info);
  ASSERT_NE(collection, nullptr);
  ASSERT_EQ(collection->getItemsOfType<asset::ProceduralJointsItem>().size(), 1u);
  // Eight bytes keep the root offset but cut off the table it leads to.
  const std::vector<std::uint8_t> broken(rig.begin(), rig.begin() + 8);
  EXPECT_EQ(alone.parse("avatar/arms.rig", broken.data(), broken.size(), info), nullptr);

  const std::vector<std::uint8_t> zipped =
      zip_fixture::archive({{"arms.rig", std::string(rig.begin(), rig.end())}});
  loading::parsers::AssetParserRtRigZip parser(ids);
  auto fromZip = parser.parse("avatar/body.rig.zip", zipped.data(), zipped.size(), info);
  ASSERT_NE(fromZip, nullptr);
  const auto& items = fromZip->getItemsOfType<asset::ProceduralJointsItem>();
  ASSERT_EQ(items.size(), 1u);
  // The collection hands out base-class items; the cast relies on the type filter of
  // getItemsOfType.
  const auto& joints = static_cast<const asset::ProceduralJointsItem&>(*items.front());
  ASSERT_EQ(entries(joints).size(), 1u);
  EXPECT_EQ(std::get<animation::TwistTransferDef>(entries(joints)[0]).b, "b");
}

}  // namespace
