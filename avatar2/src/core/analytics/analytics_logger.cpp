#include "core/analytics/analytics_logger.h"

namespace avatar::analytics {

std::unique_ptr<IAnalyticsLogger> createAnalyticsLogger(const std::string&,
                                                        std::unique_ptr<AnalyticsConfiguration> configuration,
                                                        bool) {
  configuration.reset();
  return nullptr;
}

}  // namespace avatar::analytics
