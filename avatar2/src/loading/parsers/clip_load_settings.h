#pragma once

namespace animation {
struct Clip;
}

namespace loading {
struct LoadInfo;
}

namespace loading::parsers {

// Renames the clip to the load's clip options text, when the load carries clip load
// settings with a non-empty text.
void applyClipLoadSettings(animation::Clip& clip, const LoadInfo& loadInfo);

}  // namespace loading::parsers
