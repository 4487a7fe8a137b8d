#pragma once

#include <cstdint>
#include <memory>

#include "core/ref_count.h"
#include "kyxAvatar.h"

namespace kyxavatar {

class AvatarAsset;
class AvatarSpecification;

// What the host pops: a finished load or a received avatar specification. A message
// holds a reference to the object it carries until the host frees it.
class AvatarMessage {
 public:
  explicit AvatarMessage(std::uint32_t type) : type_(type) {}
  AvatarMessage(const AvatarMessage&) = delete;
  AvatarMessage& operator=(const AvatarMessage&) = delete;
  virtual ~AvatarMessage() = default;

  virtual const AvatarSpecificationMessageRecord* SpecificationRecord() const { return nullptr; }
  virtual const AvatarAssetLoaded* AssetLoadedRecord() const { return nullptr; }
  std::uint32_t type() const { return type_; }

 private:
  std::uint32_t type_;
};

class AssetLoadedMessage final : public AvatarMessage {
 public:
  AssetLoadedMessage(std::uint64_t assetId, std::int32_t levelOfDetail, AvatarAsset* asset);
  const AvatarAssetLoaded* AssetLoadedRecord() const override { return &record_; }

 private:
  RefPtr<AvatarAsset> asset_;
  AvatarAssetLoaded record_;
};

class AvatarSpecificationMessage final : public AvatarMessage {
 public:
  AvatarSpecificationMessage(std::uint64_t userId, AvatarSpecification* specification);
  const AvatarSpecificationMessageRecord* SpecificationRecord() const override { return &record_; }

 private:
  RefPtr<AvatarSpecification> specification_;
  AvatarSpecificationMessageRecord record_;
};

// The host's message queue; used on the host thread only.
void PushAssetLoadedMessage(std::uint64_t assetId, std::int32_t levelOfDetail, AvatarAsset* asset);
void PushAvatarSpecificationMessage(std::uint64_t userId, AvatarSpecification* specification);
std::size_t QueuedMessageCount();

// Runs finished tasks' completions, delivers queued log lines, then takes the front
// message (null when there is none).
std::unique_ptr<AvatarMessage> PopMessage();

// Pops and frees every message, logging how many were queued.
void ClearMessageQueue();

}  // namespace kyxavatar
