#pragma once

#include "core/ref_count.h"

namespace kyxavatar {

// An avatar's look, as the web service or the built-in fallback describes it.
class AvatarSpecification : public AvatarRefCount {};

}  // namespace kyxavatar
