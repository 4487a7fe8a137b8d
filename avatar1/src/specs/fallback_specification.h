#pragma once

#include "messages/avatar_specification.h"

namespace kyxavatar {

struct SpecificationRequest;

// Builds the process-wide fallback specification from built-in assets, replacing the
// previous one. A built-in asset the archive lacks is logged: a missing material
// becomes the default layered material, a missing asset id stays 0. Worker only.
void BuildFallbackSpecification();
const AvatarSpecification& FallbackSpecification();
// Drops the fallback specification (its holder is made first, so that it outlives the
// worker at exit).
void ReleaseFallbackSpecification();

// The request's default specification, made from the fallback: level of detail 5,
// no specification of the user's own.
AvatarSpecification* CreateDefaultSpecification(const SpecificationRequest& request);

}  // namespace kyxavatar
