/*
 * Turns a numeric kind and a configuration text into a tracking context paired with its setup
 * result. The text matters for kind 0 alone; the other known kinds are initialized without it. A
 * context whose setup reports an error is still returned, so callers must look at the result as
 * well as the pointer.
 */
#include "bodyapi/tracking_context_factory.h"

#include "bodytracking/tracking_context_ik.h"
#include "bodytracking/tracking_context_modality.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace KYXBodyTracking {
namespace {

constexpr std::string_view kPresetPrefix = "PRESET:";

// Decimal, leading blanks and a sign allowed, stopping at the first non-digit.
int32_t presetNumber(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The explicit bounds matter where long is wider than 32 bits; end == text means no digits were
  // found.
  if (end == text || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw std::invalid_argument("unreadable preset number");
  return static_cast<int32_t>(value);
}

}  // namespace

BodyTrackingConfig configurationFromText(const char* text) {
  BodyTrackingConfig config;
  // A null text counts as empty and so yields the defaults.
  const std::string_view view = text == nullptr ? std::string_view() : std::string_view(text);
  if (view.starts_with(kPresetPrefix)) {
    const int32_t preset = presetNumber(text + kPresetPrefix.size());
    // Other preset numbers leave the defaults in place.
    if (preset == 1) config = BodyTrackingConfig::cobaltPreset();
    if (preset == 2) config = BodyTrackingConfig::miraPreset();
  } else if (!view.empty()) {
    // The char8_t string makes the path read the bytes as UTF-8 instead of the platform's narrow
    // encoding.
    const std::u8string utf8(view.begin(), view.end());
    config.loadFromWidePath(std::filesystem::path(utf8));
  }
  // Set last, so it overrides presets and files alike.
  config.upperBodyOnly = false;
  return config;
}

CreatedContext createTrackingContext(int32_t kind, const char* configuration) {
  CreatedContext created;
  switch (kind) {
    case 0: {
      auto context = std::make_unique<KYXBodyTrackingContextIK>();
      BodyTrackingConfig config;
      try {
        config = configurationFromText(configuration);
      } catch (const std::exception&) {
        // Returns no context, with the result still at its invalid argument default.
        return created;
      }
      created.result = context->configure(config);
      created.context = std::move(context);
      return created;
    }
    case 1:
      created.context = std::make_unique<KYXBodyTrackingContextModality>();
      break;
    case 2:
      created.context = std::make_unique<KYXBodyTrackingContextStaticBaseline>();
      break;
    default:
      return created;
  }
  created.result = created.context->initialize();
  return created;
}

}  // namespace KYXBodyTracking
