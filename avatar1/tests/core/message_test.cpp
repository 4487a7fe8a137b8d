#include <gtest/gtest.h>

#include "assets/avatar_asset.h"
#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"

namespace kyxavatar {
namespace {

TEST(MessageQueue, EmptyQueuePopsNull) { EXPECT_EQ(PopMessage(), nullptr); }

TEST(MessageQueue, MessagesHoldTheirObjectUntilFreed) {
  auto* material = new AvatarMaterial(AvatarMaterialData{});
  material->retain();
  PushAssetLoadedMessage(77, 3, material);
  PushAvatarSpecificationMessage(9, nullptr);
  EXPECT_EQ(material->referenceCount(), 2);

  std::unique_ptr<AvatarMessage> first = PopMessage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->type(), AvatarMessageType_AssetLoaded);
  EXPECT_EQ(first->SpecificationRecord(), nullptr);
  const AvatarAssetLoaded* loaded = first->AssetLoadedRecord();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->assetID, 77u);
  EXPECT_EQ(loaded->levelOfDetail, 3);
  EXPECT_EQ(loaded->asset, reinterpret_cast<::AvatarAsset*>(static_cast<AvatarAsset*>(material)));

  std::unique_ptr<AvatarMessage> second = PopMessage();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->type(), AvatarMessageType_AvatarSpecification);
  EXPECT_EQ(second->AssetLoadedRecord(), nullptr);
  ASSERT_NE(second->SpecificationRecord(), nullptr);
  EXPECT_EQ(second->SpecificationRecord()->userID, 9u);

  first.reset();
  EXPECT_EQ(material->referenceCount(), 1);
  material->release();
}

TEST(MessageQueue, FailedLoadsCarryANullAsset) {
  PushAssetLoadedMessage(5, 5, nullptr);
  std::unique_ptr<AvatarMessage> message = PopMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->AssetLoadedRecord()->asset, nullptr);
}

}  // namespace
}  // namespace kyxavatar
