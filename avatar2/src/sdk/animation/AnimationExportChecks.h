#pragma once

#include "kyxAvatar2/kyxAvatar2_Types.h"

// What the exported animation functions share.
namespace animation::api {

// The source stem of their log lines.
inline constexpr const char* kAnimationSource = "Animation";

// Logs "Bad parameter in <exportName>. Required <condition>" and answers BadParameter.
kyxAvatar2Result require(const char* exportName, const char* condition);

}  // namespace animation::api
