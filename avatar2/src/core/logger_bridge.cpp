/*
 * Connects the logging facade to the host. The bridge installs forwardLog as the sink; each
 * message first raises an event for warnings and errors, then goes to the host's callback or,
 * without one, to the console. Critical and fatal messages are also recorded in analytics. A
 * per-thread flag keeps logging done during the event step from raising further events.
 */
#include "core/logger_bridge.h"

#include "core/jansson_allocator.h"
#include "core/log_message.h"
#include "core/module_events.h"
#include "core/system_state.h"
#include "core/events/event_system.h"
#include "core/names/global_names.h"
#include "core/analytics/analytics_logger.h"

#include <string>

namespace avatarSystem {

// Host level 6 asks for errors, and the facade's errors reach the host as level 6, so
// it lets facade level 6 through as well as 7.
logger::Level toLoggerLevel(std::int32_t hostLevel) {
  if (hostLevel >= 1 && hostLevel <= 6) return static_cast<logger::Level>(hostLevel);
  if (hostLevel == 7) return logger::Level::Fatal;
  // One above Fatal, so that a threshold of host level 8 lies beyond even fatal messages. Values
  // outside 1 to 8 give Unknown.
  if (hostLevel == 8) return static_cast<logger::Level>(static_cast<std::int32_t>(logger::Level::Fatal) + 1);
  return logger::Level::Unknown;
}

std::int32_t toHostLevel(logger::Level level) {
  const auto value = static_cast<std::int32_t>(level);
  if (value >= 1 && value <= 5) return value;
  // Facade levels 6 and 7 share host level 6, so the levels after them shift down by one: 8
  // becomes 7 and 9 becomes 8.
  if (value == 6 || value == 7) return 6;
  if (value == 8) return 7;
  if (value == 9) return 8;
  return 0;
}

Logger_facetBridge::Logger_facetBridge(std::int32_t hostLogLevel) {
  // The sink and threshold are set only when start() reports success; the module is announced
  // either way.
  if (logger::start()) {
    logger::setSink(&Logger_facetBridge::forwardLog);
    logger::setThresholdIfStarted(toLoggerLevel(hostLogLevel));
  }
  announceModule(moduleInitializedEvent(), Module::Logger);
}

Logger_facetBridge::~Logger_facetBridge() {
  logger::stop();
  announceModule(moduleShutdownEvent(), Module::Logger);
}

namespace {

thread_local bool insideEventStep = false;

// The event is registered on demand, and nothing is sent if that fails. LogMessage copies the
// text, so the payload does not depend on the logger's buffer.
void send(::events::EventDeclaration& declaration, const char* text) {
  if (declaration.ensureRegistered())
    declaration.send(declaration.newEvent(logger::events::LogMessage{text}));
}

// Raises "OnWarning" or "OnError" for the message, unless a subscriber of those is logging.
void raiseLogEvent(logger::Level level, const char* text, const char* file, std::int32_t line) {
  avatar::context::Context* context = getContext();
  // A subscriber that logs while handling "OnError" comes back here on the same thread and stops,
  // which prevents endless recursion; its message still reaches the callback or console through
  // forwardLog. Other threads have their own flag and raise events as usual.
  if (context == nullptr || !::events::isEventSystemInitialized() || insideEventStep) return;
  insideEventStep = true;
  switch (level) {
    case logger::Level::Warn:
      send(context->events().onWarning, text);
      break;
    case logger::Level::Error:
      send(context->events().onError, text);
      break;
    case logger::Level::Critical:
    case logger::Level::Fatal:
      // Recorded while the flag is set, so messages logged by analytics on this thread raise no
      // events either.
      recordErrorLog(text, file, line);
      send(context->events().onError, text);
      break;
    default:
      break;
  }
  insideEventStep = false;
}

}  // namespace

// Does nothing without a context or an analytics facet, which is optional.
void recordErrorLog(const char* text, const char* file, std::int32_t line) {
  const avatar::context::Context* context = getContext();
  if (context == nullptr) return;
  auto* analytics = context->getOptionalFacet<avatar::analytics::IAnalyticsLogger>();
  if (analytics == nullptr) return;
  const std::string_view path = file != nullptr ? file : "";
  const std::size_t slash = path.find_last_of("\\/");
  // Keeps the part after the last slash of either kind, at most 127 characters: "src/core/a.cpp"
  // gives "a.cpp", a path without a slash stays whole, and a null file gives an empty name.
  const std::string_view name = (slash == std::string_view::npos ? path : path.substr(slash + 1)).substr(0, 127);
  auto event = analytics->createEvent("velmon_avatar_sdk_logger");
  event->addString("category", std::string(names::errorCategory));
  event->addString("file", std::string(name));
  event->addInt("line", line);
  event->addCString("message", text);
  analytics->logEvent(std::move(event), 1);
}

void Logger_facetBridge::forwardLog(logger::Level level, const char* text, const char* file,
                                    std::int32_t line) {
  // A message may come from inside the runtime's own jansson use.
  jansson_allocator::Outside host;
  raiseLogEvent(level, text, file, line);
  const avatar::context::Context* context = getContext();
  // The callback is used only while the system is initialised, so messages logged during start-up
  // before that point go to the console.
  if (isInitialized() && context != nullptr && context->callbacks().logCallback != nullptr) {
    context->callbacks().logCallback(toHostLevel(level), text, context->callbacks().logUserData);
    return;
  }
  logger::consoleSink(level, text);
}

}  // namespace avatarSystem
