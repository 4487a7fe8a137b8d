/*
 * Parses one encoding file into a collection and checks the item's type, name and decoded joint
 * data. The parser is const and takes the id source by reference, so ids is declared first.
 */
#include <gtest/gtest.h>

#include "encoding_builder.h"
#include "assets/animation_items.h"
#include "assets/asset_id_source.h"
#include "assets/item_collection.h"
#include "loading/load_info.h"
#include "loading/parsers/asset_parser_skeleton_encoding.h"

namespace {

TEST(SkeletonEncodingParser, WrapsTheDefinitionInAnItemNamedAfterTheAsset) {
  asset::AssetIdCounter ids;
  const loading::parsers::AssetParserSkeletonEncoding parser(ids);
  EXPECT_TRUE(parser.supportsExtension("avatar/body.encoding"));
  const auto bytes = streaming_test::buildEncoding({{{"A"}, {}, {1, 0, 0}, {{0, 2, 4, 2}}}});
  const loading::LoadInfo info(0);
  const auto collection = parser.parse("avatar/body.encoding", bytes.data(), bytes.size(), info);
  ASSERT_NE(collection, nullptr);
  const auto& items = collection->getItemsOfType<asset::SkeletonEncodingItem>();
  ASSERT_EQ(items.size(), 1u);
  // Confirms the item's real type at run time before its definition is read.
  const auto* item = dynamic_cast<const asset::SkeletonEncodingItem*>(items[0].get());
  ASSERT_NE(item, nullptr);
  // The name is the whole path with its extension, unlike rig items, which keep only the base
  // name.
  EXPECT_EQ(item->name(), "avatar/body.encoding");
  ASSERT_NE(item->definition(), nullptr);
  EXPECT_EQ(item->definition()->getJointEncoding("A").modes[0].rotation, avatar::streaming::PackQuat::Float4);
  // Only the length differs from the successful call: three bytes of the same buffer give no
  // collection.
  EXPECT_EQ(parser.parse("bad.encoding", bytes.data(), 3, info), nullptr);
}

}  // namespace
