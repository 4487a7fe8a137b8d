#pragma once

#include <cstdint>
#include <vector>

#include "kyxAvatar.h"

// The process-wide debug-draw context and the lines and transforms added since the
// last message pop. Host thread only.
namespace kyxavatar {

inline constexpr std::int32_t kDebugDrawGaze = 1;

void SetDebugDrawContext(std::int32_t context);
bool DebugDrawEnabled(std::int32_t bit);
void AddDebugLine(const float start[3], const float end[3], const float color[3]);
void AddDebugTransform(const AvatarTransform& transform, const char* name);
const std::vector<AvatarDebugLine>& DebugLines();
const std::vector<AvatarDebugTransform>& DebugTransforms();
// Called by every message pop.
void ClearDebugDraw();

}  // namespace kyxavatar
