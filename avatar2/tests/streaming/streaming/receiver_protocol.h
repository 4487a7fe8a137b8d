#pragma once

#include <algorithm>
#include <cstdint>

#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "kyxAvatar2/kyxAvatar2_Render.h"
#include "kyxAvatar2/kyxAvatar2_Streaming.h"
#include "kyxAvatar2TrackingRecords.h"

// What the two-process test and its receiver say over their pipes: for every frame the
// test sends a request and the bytes it carries, the receiver feeds them, runs the frame
// and replies.
namespace streaming_test {

struct ReceiverRequest {
  float seconds;       // the frame's time
  std::uint32_t bytes; // bytes that follow; 0 feeds nothing
};

inline constexpr std::uint32_t kMaxReportedJoints = 128;

struct ReceiverReply {
  std::int32_t fed;    // the feed's result; -1 when nothing was fed
  std::int32_t shown;  // the playback state's result
  kyxAvatar2StreamingPlaybackState state;
  std::uint32_t jointCount;  // of the receiving avatar's model, at most kMaxReportedJoints
  kyxAvatar2Transform joints[kMaxReportedJoints];  // their local transforms
};

// The default avatar, drawn with skinning matrices at every level of detail and view.
inline kyxAvatar2EntityCreateInfo drawnAvatar() {
  kyxAvatar2EntityCreateInfo create{};
  create.features = kyxAvatar2EntityFeature_DefaultAnimationPackages | kyxAvatar2EntityFeature_LoadDefaultModel |
                    kyxAvatar2EntityFeature_Rendering_Prims | kyxAvatar2EntityFeature_Rendering_SkinningMatrices;
  create.lodFlags = 0x1F;
  create.manifestationFlags = 0x1F;
  create.viewFlags = 0x1F;
  create.subMeshInclusionFlags = 0x7FF;
  return create;
}

// The avatar's posed nodes as drawn: the local node transforms of its first primitive,
// which an entity with skinning matrices takes from its animation output. At most
// kMaxReportedJoints; 0 before the avatar is drawn.
inline std::uint32_t drawnJoints(decltype(&kyxAvatar2Render_GetPrimitiveRenderStateByIndex) getPrimitive,
                                 kyxAvatar2EntityId entity, kyxAvatar2Transform* out) {
  kyxAvatar2PrimitiveRenderState primitive{};
  if (getPrimitive(entity, 0, &primitive) != kyxAvatar2Result_Success || primitive.nodeLocalTransforms == nullptr)
    return 0;
  const std::uint32_t count = std::min(primitive.nodeCount, kMaxReportedJoints);
  std::copy(primitive.nodeLocalTransforms, primitive.nodeLocalTransforms + count, out);
  return count;
}

}  // namespace streaming_test
