#include "kyxAvatar.h"
#include "messages/avatar_message.h"

using kyxavatar::PopMessage;

namespace {

const kyxavatar::AvatarMessage* cast(const AvatarMessage* message) {
  return reinterpret_cast<const kyxavatar::AvatarMessage*>(message);
}

}  // namespace

extern "C" {

KYX_AVATAR_API AvatarMessage* kyxAvatarMessage_Pop(void) {
  return reinterpret_cast<AvatarMessage*>(PopMessage().release());
}

KYX_AVATAR_API uint32_t kyxAvatarMessage_GetType(const AvatarMessage* message) { return cast(message)->type(); }

KYX_AVATAR_API const AvatarAssetLoaded* kyxAvatarMessage_GetAssetLoaded(const AvatarMessage* message) {
  return cast(message)->AssetLoadedRecord();
}

KYX_AVATAR_API const AvatarSpecificationMessageRecord* kyxAvatarMessage_GetAvatarSpecification(
    const AvatarMessage* message) {
  return cast(message)->SpecificationRecord();
}

KYX_AVATAR_API void kyxAvatarMessage_Free(AvatarMessage* message) {
  delete reinterpret_cast<kyxavatar::AvatarMessage*>(message);
}

}  // extern "C"
