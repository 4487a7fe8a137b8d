#pragma once

#include <memory>
#include <string_view>

#include "core/facet.h"

namespace avatar::configuration {

// Options of the runtime, looked up by key.
class IConfiguration {
 public:
  virtual ~IConfiguration() = default;
  // The option's value, or defaultValue when it has none.
  virtual bool getBool(std::string_view key, bool defaultValue) const = 0;
};

// The configuration of this runtime: it holds no options, so every query answers
// the caller's default.
class DefaultConfiguration final : public IConfiguration, public Facet<IConfiguration> {
 public:
  bool getBool(std::string_view key, bool defaultValue) const override;
};

}  // namespace avatar::configuration

namespace avatarSystem {

// The first facet start-up adds to the context.
std::unique_ptr<avatar::configuration::DefaultConfiguration> createDefaultConfiguration();

}  // namespace avatarSystem
