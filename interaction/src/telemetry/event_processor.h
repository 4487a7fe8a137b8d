#pragma once

#include <cstdint>
#include <string_view>

#include "data_source/attribute_value.h"

namespace tacx::telemetry {

// Receives one report event at a time.
class IEventProcessor {
 public:
  virtual ~IEventProcessor() = default;
  virtual void beginEvent(std::string_view name) = 0;
  virtual void addValue(std::string_view attribute, data_source::AttributeValue value) = 0;
  // 1 when the event was processed.
  virtual std::int32_t endEvent() = 0;
};

}  // namespace tacx::telemetry
