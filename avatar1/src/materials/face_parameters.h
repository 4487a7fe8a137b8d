#pragma once

#include "kyxAvatar.h"

typedef struct json_t json_t;

namespace kyxavatar {

// Fills every field of the face from the object where it holds a valid value, else from
// the default; a missing object gives the defaults.
void ParseFaceParameters(AvatarFaceParameters& face, const json_t* object);

}  // namespace kyxavatar
