/*
 * Checks the queue that PopMessage empties: messages come out in the order they were pushed, each
 * carries the record that fits its type, and an asset message keeps its asset alive until it is
 * destroyed. A pop also runs the completions of finished tasks, which the last test shows with a
 * real task thread and a task that draws a debug line.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "assets/avatar_asset.h"
#include "face/debug_draw.h"
#include "messages/avatar_message.h"
#include "messages/avatar_specification.h"
#include "tasks/task_thread.h"

namespace kyxavatar {
namespace {

TEST(MessageQueue, EmptyQueuePopsNull) { EXPECT_EQ(PopMessage(), nullptr); }

TEST(MessageQueue, MessagesHoldTheirObjectUntilFreed) {
  auto* material = new AvatarMaterial(AvatarMaterialData{});
  // The count goes from 1 for the test to 2 while the message exists, back to 1 when the message
  // is destroyed, and the release at the end of the test drops the last reference.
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
  // The inner cast comes first because it may adjust the address to the AvatarAsset base; the
  // outer one only relabels that address as the public handle type of the same name.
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

// A completion that draws a line, as the face does while a frame is built.
class DrawingHandler final : public ITaskResultHandler {
 public:
  explicit DrawingHandler(std::atomic<bool>& ran) : ran_(ran) {}
  void OnTaskComplete(AvatarRefCount*) override {
    const float from[3] = {0, 0, 0}, to[3] = {0, 1, 0}, color[3] = {1, 0, 0};
    AddDebugLine(from, to, color);
    // Set after the line is drawn, so a true flag means the line had already been added.
    ran_ = true;
  }

 private:
  std::atomic<bool>& ran_;
};

class OnePassTask final : public Task {
 public:
  explicit OnePassTask(std::atomic<bool>& ran) : Task(std::make_unique<DrawingHandler>(ran)) {}
  // Returning true ends the task at its first update.
  bool Update() override { return true; }
};

// A pop runs the completions before it empties the debug-draw lists, so lines drawn by
// a completion are gone once the pop returns.
TEST(MessageQueue, APopEmptiesTheDebugDrawAfterTheCompletions) {
  StartTaskThread();
  std::atomic<bool> ran{false};
  EnqueueTask(std::make_unique<OnePassTask>(ran));
  // The loop ends right after the pop that ran the completion, so no later pop can be the one that
  // emptied the list. The bound of 5000 rounds with 1 ms sleeps stops it from hanging.
  for (int i = 0; i < 5000 && !ran; ++i) {
    PopMessage();
    if (!ran) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  StopTaskThread();
  ASSERT_TRUE(ran);
  EXPECT_TRUE(DebugLines().empty());
}

}  // namespace
}  // namespace kyxavatar
