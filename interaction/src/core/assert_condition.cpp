#include "core/assert_condition.h"

namespace tacx::core {

std::function<void(bool)> assertHandler = [](bool) {};

void assertCondition(bool condition) { assertHandler(condition); }

}  // namespace tacx::core
