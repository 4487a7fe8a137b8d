#include "core/configuration.h"

namespace avatar::configuration {

bool DefaultConfiguration::getBool(std::string_view, bool defaultValue) const { return defaultValue; }

}  // namespace avatar::configuration

namespace avatarSystem {

std::unique_ptr<avatar::configuration::DefaultConfiguration> createDefaultConfiguration() {
  return std::make_unique<avatar::configuration::DefaultConfiguration>();
}

}  // namespace avatarSystem
