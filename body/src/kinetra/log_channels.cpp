/*
 * Defines three log channels and registers them during static initialisation.
 */
#include "kinetra/log_channels.h"

namespace kinetra {

xrlog::LogChannel gltfIoChannel{"gltf_io", 7, xrlog::kDefaultLevelWord};
xrlog::LogChannel gltfBuilderChannel{"gltf_builder", 12, xrlog::kDefaultLevelWord};
xrlog::LogChannel characterUtilityChannel{"character_utility", 17, xrlog::kDefaultLevelWord};

namespace {
// Must stay below the channel definitions, since statics in one source file initialise in order. A
// registration returning false stops the later ones.
[[maybe_unused]] const bool registered = xrlog::registerLogChannel(gltfIoChannel) &&
                                         xrlog::registerLogChannel(gltfBuilderChannel) &&
                                         xrlog::registerLogChannel(characterUtilityChannel);
}

}  // namespace kinetra
