#pragma once

#include "avatar/avatar.h"
#include "kyxAvatar.h"
#include "packets/pose_packet.h"
#include "render/render_part.h"

// The C++ objects behind the host's handles; handles are not validated.
namespace kyxavatar {

inline Avatar* cast(::Avatar* avatar) { return reinterpret_cast<Avatar*>(avatar); }
inline const Avatar* cast(const ::Avatar* avatar) { return reinterpret_cast<const Avatar*>(avatar); }
inline AvatarRenderPart* cast(::AvatarRenderPart* part) { return reinterpret_cast<AvatarRenderPart*>(part); }
inline const AvatarRenderPart* cast(const ::AvatarRenderPart* part) {
  return reinterpret_cast<const AvatarRenderPart*>(part);
}
inline PosePacket* cast(::AvatarPacket* packet) { return reinterpret_cast<PosePacket*>(packet); }
inline const PosePacket* cast(const ::AvatarPacket* packet) { return reinterpret_cast<const PosePacket*>(packet); }

}  // namespace kyxavatar
