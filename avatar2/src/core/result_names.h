#pragma once

#include <string_view>

#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace avatarSystem {

// The name of a result ("Success", "BadParameter" ...); out of range values answer
// "<<unknown value>>" after an error message.
std::string_view toString(kyxAvatar2Result result);

}  // namespace avatarSystem
