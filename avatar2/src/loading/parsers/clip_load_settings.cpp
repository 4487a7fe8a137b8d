/*
 * Names a clip from the load's custom settings; the cast yields null both for absent settings and
 * for another settings type.
 */
#include "loading/parsers/clip_load_settings.h"

#include "animation/clip.h"
#include "loading/load_info.h"

namespace loading::parsers {

void applyClipLoadSettings(animation::Clip& clip, const LoadInfo& loadInfo) {
  const auto* settings = dynamic_cast<const ClipLoadSettings*>(loadInfo.customLoadSettings.get());
  if (settings != nullptr && !settings->options.empty()) clip.name = settings->options;
}

}  // namespace loading::parsers
