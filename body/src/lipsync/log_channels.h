#pragma once

#include "xrlog/log.h"

namespace LipSync {

// The settings readers' channel, registered during static initialisation.
extern xrlog::LogChannel rapidJsonChannel;

}  // namespace LipSync
