#pragma once

#include "formats/byte_reader.h"
#include "kyxAvatar.h"

namespace kyxavatar {

// Reads a joint count of at most 64, the transforms, the parents and the names into the
// pose; names point into the reader's bytes, entries past the count stay zero.
bool ReadSkeleton(ByteReader& reader, AvatarSkinnedBindPose& pose);

}  // namespace kyxavatar
