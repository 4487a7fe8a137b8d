#pragma once

#include "xrlog/log.h"

namespace kinetra {

// Channels of the kinematics library, registered during static initialisation.
extern xrlog::LogChannel gltfIoChannel;
extern xrlog::LogChannel gltfBuilderChannel;
extern xrlog::LogChannel characterUtilityChannel;

}  // namespace kinetra
