/*
 * Queues finished loads and received specifications, first in, first out, until the host takes
 * them. The push functions wrap an object in a message and append it; PopMessage does pending work
 * before it hands over the front message, and ClearMessageQueue drains through that same path. All
 * of them share one deque, which has no lock.
 */
#include "messages/avatar_message.h"

#include <deque>

#include "assets/avatar_asset.h"
#include "core/log_message.h"
#include "face/debug_draw.h"
#include "messages/avatar_specification.h"
#include "platform/no_destructor.h"
#include "tasks/task_thread.h"

namespace kyxavatar {
namespace {

std::deque<std::unique_ptr<AvatarMessage>>& messageQueue() {
  static platform::NoDestructor<std::deque<std::unique_ptr<AvatarMessage>>> queue;
  return *queue;
}

}  // namespace

// The record's raw pointer stays usable because asset_ holds its reference for as long as the
// message lives.
AssetLoadedMessage::AssetLoadedMessage(std::uint64_t assetId, std::int32_t levelOfDetail, AvatarAsset* asset)
    : AvatarMessage(AvatarMessageType_AssetLoaded),
      asset_(asset),
      record_{assetId, reinterpret_cast<::AvatarAsset*>(asset), levelOfDetail} {}

AvatarSpecificationMessage::AvatarSpecificationMessage(std::uint64_t userId, AvatarSpecification* specification)
    : AvatarMessage(AvatarMessageType_AvatarSpecification),
      specification_(specification),
      record_{reinterpret_cast<::AvatarSpecification*>(specification), userId} {}

void PushAssetLoadedMessage(std::uint64_t assetId, std::int32_t levelOfDetail, AvatarAsset* asset) {
  messageQueue().push_back(std::make_unique<AssetLoadedMessage>(assetId, levelOfDetail, asset));
}

void PushAvatarSpecificationMessage(std::uint64_t userId, AvatarSpecification* specification) {
  messageQueue().push_back(std::make_unique<AvatarSpecificationMessage>(userId, specification));
}

std::size_t QueuedMessageCount() { return messageQueue().size(); }

std::unique_ptr<AvatarMessage> PopMessage() {
  RunCompletedTasks();
  FlushLogMessages();
  ClearDebugDraw();
  auto& queue = messageQueue();
  if (queue.empty()) return nullptr;
  // Ownership moves out first, so pop_front destroys just an emptied pointer.
  std::unique_ptr<AvatarMessage> message = std::move(queue.front());
  queue.pop_front();
  return message;
}

void ClearMessageQueue() {
  LogMessage(kLogInfo, kUnitAvatar, "kyxAvatarClearMessageQueue - Clearing %d messages",
             static_cast<int>(QueuedMessageCount()));
  // Each pass runs task completions too, so a message pushed by one of them is also freed, beyond
  // the number logged.
  while (PopMessage() != nullptr) {
  }
}

}  // namespace kyxavatar
