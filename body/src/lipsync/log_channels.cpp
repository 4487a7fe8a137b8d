/*
 * Creates the channel that the JSON readers log to and registers it.
 */
#include "lipsync/log_channels.h"

namespace LipSync {

xrlog::LogChannel rapidJsonChannel{"RapidJsonWrapper", 16, xrlog::kDefaultLevelWord};

namespace {
// Stays below the channel, so that it is constructed before it is registered.
[[maybe_unused]] const bool registered = xrlog::registerLogChannel(rapidJsonChannel);
}

}  // namespace LipSync
