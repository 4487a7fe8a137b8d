#pragma once

namespace animation {
struct Clip;
}

namespace asset_loader {

struct LoadInfo;

// Renames the clip to the load's clip options text, when the load carries clip load
// settings with a non-empty text.
void applyClipLoadSettings(animation::Clip& clip, const LoadInfo& loadInfo);

}  // namespace asset_loader
