#include "loading/parsers/clip_load_settings.h"

#include "animation/clip.h"
#include "loading/load_info.h"

namespace asset_loader {

void applyClipLoadSettings(animation::Clip& clip, const LoadInfo& loadInfo) {
  const auto* settings = dynamic_cast<const ClipLoadSettings*>(loadInfo.customLoadSettings.get());
  if (settings != nullptr && !settings->options.empty()) clip.name = settings->options;
}

}  // namespace asset_loader
