#pragma once

#include <cstdint>

#include "core/facet.h"
#include "logger/logger.h"

namespace avatarSystem {

// The facade level that a host's log level asks for.
logger::Level toLoggerLevel(std::int32_t hostLevel);
// The host's level for a facade level, as the host's log callback receives it.
std::int32_t toHostLevel(logger::Level level);

// Records an error in analytics when an analytics logger exists.
void recordErrorLog(const char* text, const char* file, std::int32_t line);

// Starts the logging facade and routes it to the host while the system runs.
class Logger_facetBridge final : public avatar::Facet<Logger_facetBridge> {
 public:
  explicit Logger_facetBridge(std::int32_t hostLogLevel);
  ~Logger_facetBridge() override;

  // The facade's sink: the host's log callback once start-up has completed, the console before.
  static void forwardLog(logger::Level level, const char* text, const char* file, std::int32_t line);
};

}  // namespace avatarSystem
