#pragma once

#include <unordered_map>
#include <vector>

#include "data_source/data_source.h"
#include "data_source/one_euro_filter.h"

namespace tacx::data_source {

// Smooths the root position, the root rotation and every joint rotation with the
// one-euro filter at a fixed update rate (attribute 7).
class OneEuroHandFilter final : public HandDataModifier {
 public:
  OneEuroHandFilter(const std::shared_ptr<IHandDataSource>& source, bool propagateUpdate);

  // Ids 1 to 10 take a float; 3 for another id, 4 for another value type.
  std::int32_t setAttribute(std::int32_t id, AttributeValue value) override;
  std::int32_t modify(std::int32_t upstream) override;

 private:
  RotationOneEuroFilter rootRotationFilter_;
  VectorOneEuroFilter positionFilter_;
  std::vector<RotationOneEuroFilter> jointFilters_;
  OneEuroParameters positionParameters_{2.0f, 10.0f, 1.0f};
  OneEuroParameters rootRotationParameters_{2.0f, 3.0f, 1.0f};
  OneEuroParameters jointParameters_{1.0f, 2.0f, 1.0f};
  float frequency_ = 50.0f;
  std::unordered_map<std::int32_t, float*> attributes_;
};

}  // namespace tacx::data_source
